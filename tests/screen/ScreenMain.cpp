// Main of the screen tests: the program on the GUI thread, the tests on a
// driver thread (tests/screen/ScreenProgram.h).
#include <QCoreApplication>
#include <QEventLoop>
#include <gtest/gtest.h>

#include <execinfo.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <thread>

#include "tests/screen/ScreenProgram.h"
#include "tests/support/TestEnv.h"

// The program (shell/main.cpp, built here without its main()).
int RunTarvo(int& argc, char** argv, const std::function<int(const std::function<int()>&)>& AAround);

namespace {

// A crash of the program or a test prints the stack of the thread that
// crashed (each frame as "binary(+offset)"; `addr2line -f -C -e BINARY
// OFFSET...` names the functions), then ends by the same signal as before.
void PrintStackAndDie(int ASignal) {
  static const char head[] = "screen tests: fatal signal; the stack:\n";
  [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, head, sizeof head - 1);
  void* frames[64];
  backtrace_symbols_fd(frames, backtrace(frames, 64), STDERR_FILENO);
  std::signal(ASignal, SIG_DFL);
  std::raise(ASignal);
}

void PrintStackOnCrash() {
  // The first backtrace() loads the unwinder, which allocates: not in the handler.
  void* frame[1];
  backtrace(frame, 1);
  for (const int s : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) std::signal(s, PrintStackAndDie);
}

}  // namespace

int main(int argc, char** argv) {
  PrintStackOnCrash();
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
