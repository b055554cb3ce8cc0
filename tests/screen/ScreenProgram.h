#pragma once
// The program of the screen tests: the real tarvo program, run in the test
// binary on the GUI thread against a stand-in server on its own database
// (the dialect from TARVO_SCREEN_DIALECT: firebird, the default, or
// postgresql), logged in through its login window as the demo administrator
// by real typing. The tests of the binary then run on the driver thread, one
// after the other, on the same running program; a test leaves it as it found
// it (its windows closed). A failing test leaves a picture of the screen, and
// any modal window it left open is cancelled.

#include <gtest/gtest.h>

#include <QString>
#include <atomic>
#include <string>

#include "tests/screen/ScreenDriver.h"
#include "tests/support/ServerFixture.h"

namespace Desktop {

class TProgram {
public:
  static TProgram& Instance();
  // Starts the server and writes the client's folder and ini file.
  void Prepare();
  // The program's command line.
  QStringList Arguments() const;
  // On the driver thread: logs in, runs every test, ends the program; the
  // tests' result.
  int DriveTests();
  // The GUI thread's program has returned (nothing of it may be touched).
  bool Ended() const { return FEnded.load(); }
  void SetEnded() { FEnded.store(true); }
  bool DriverDone() const { return FDriverDone.load(); }

  TServerFixture& Server() const { return *FServer; }
  bool Postgres() const { return FServer->Dialect() == TServerFixture::TDialect::PostgreSQL; }

private:
  bool LogIn();
  TServerFixture* FServer = nullptr;
  QString FFolder, FIni;
  std::atomic<bool> FEnded{false}, FDriverDone{false};
};

// The base of the screen tests.
class ScreenTest : public ::testing::Test {
protected:
  TServerFixture& Server() const { return TProgram::Instance().Server(); }
  bool Postgres() const { return TProgram::Instance().Postgres(); }
  // SQL in a session of its own (read-back of what a window saved); the rows'
  // fields (the status field left out).
  std::vector<std::vector<std::string>> Rows(const std::string& ASql) const;
  std::string Value(const std::string& ASql) const;
  TCustomForm* MainForm() const;
};

}  // namespace Desktop

// Skips the test on the second database, for tests where nothing of the
// database is involved.
#define SCREEN_ONE_DATABASE_ONLY()                                     \
  do {                                                                 \
    if (::Desktop::TProgram::Instance().Postgres())                     \
      GTEST_SKIP() << "the same on both databases; run on Firebird";   \
  } while (0)
