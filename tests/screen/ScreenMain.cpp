// Main of the screen tests: the program on the GUI thread, the tests on a
// driver thread (tests/screen/ScreenProgram.h).
#include <QCoreApplication>
#include <QEventLoop>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <thread>

#include "tests/screen/ScreenProgram.h"
#include "tests/support/TestEnv.h"

// The program (shell/main.cpp, built here without its main()).
int RunTarvo(int& argc, char** argv, const std::function<int(const std::function<int()>&)>& AAround);

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // The entry's own tests (TARVO_TEST_SOURCES: the binary holds every
  // screen test file); a listing needs neither the display nor the program.
  TestEnv::SelectTestsOfSources();
  if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
  if (!std::getenv("DISPLAY")) {
    std::fprintf(stderr, "screen tests need an X display: run them through tests/support/screen-session\n");
    return 1;
  }
  TestEnv::Prepare(false);

  Desktop::TProgram& program = Desktop::TProgram::Instance();
  try {
    program.Prepare();
  } catch (const std::exception& E) {
    std::fprintf(stderr, "screen tests: %s\n", E.what());
    return 1;
  }
  std::vector<QByteArray> args{QByteArray(argv[0])};
  for (const QString& a : program.Arguments()) args.push_back(a.toLocal8Bit());
  std::vector<char*> pargv;
  for (QByteArray& a : args) pargv.push_back(a.data());
  pargv.push_back(nullptr);
  int pargc = int(args.size());

  int result = 1;
  RunTarvo(pargc, pargv.data(), [&](const std::function<int()>& ARun) {
    std::thread driver([&] { result = program.DriveTests(); });
    const int code = ARun();
    program.SetEnded();
    // What the driver still asks is answered until it has finished.
    while (!program.DriverDone()) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    driver.join();
    return code;
  });
  TServerFixture::StopAll();
  return result;
}
