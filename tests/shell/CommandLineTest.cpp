// The command line, the folders and ini path, and the program's run from
// start to end: in process and as the tarvo program itself.
#include "platform/sys/InstanceLock.h"
#include "platform/ui/UiTest.h"
#include "shell/settings/taSettings.h"
#include "shell/startup/Core.Initialize.h"
#include "shell/startup/taProgram.h"
#include "shell/tools/taTools.h"
#include "tests/platform/sql/QStringPrint.h"
#include "tests/support/TestEnv.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

#include "Components/grids/LigGrid.h"
#include "Components/grids/UniversalReader.h"

namespace {

struct TCommandLineCase {
  const char* Name;
  QStringList Arguments;
  QStringList Expected;  // the list's items, name=value
};

class CommandLineTest : public ::testing::TestWithParam<TCommandLineCase> {};

TEST_P(CommandLineTest, ReadsPairs) {
  const auto list = TOOL_ReadCommandLine(GetParam().Arguments);
  QStringList items;
  for (int i = 0; i < list->Count(); ++i) items << list->Get(i);
  EXPECT_EQ(items, GetParam().Expected);
  EXPECT_EQ(list->Delimiter(), u' ');
  for (const QString& item : GetParam().Expected) {
    const QString name = item.section('=', 0, 0);
    EXPECT_EQ(list->Values(name.toUpper()), item.section('=', 1)) << "lookups ignore case";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineTest,
    ::testing::Values(
        TCommandLineCase{"IniAloneIsOddAndReadsNothing", {"-ini"}, {}},
        TCommandLineCase{"CdAndIni", {"-cd", "1", "-ini", "site.ini"}, {"-cd=1", "-ini=site.ini"}},
        TCommandLineCase{"IniTwiceLaterWins", {"-ini", "a.ini", "-ini", "b.ini"}, {"-ini=b.ini"}},
        TCommandLineCase{"ValueWithDashIsANameToo", {"-ini", "-x", "y", "z"}, {"-ini=-x", "-x=y"}},
        TCommandLineCase{"EmptyValueRemovesTheName", {"-cd", "1", "-cd", ""}, {}},
        TCommandLineCase{"NamesIgnoreCase", {"-INI", "a.ini", "-ini", "b.ini"}, {"-ini=b.ini"}},
        TCommandLineCase{"NoArguments", {}, {}}),
    [](const auto& AInfo) { return std::string(AInfo.param.Name); });

// Runs with TTASettings made and freed around each test.
class CoreTest : public ::testing::Test {
protected:
  void SetUp() override {
    CreateTASettings();
    FOldCurrent = QDir::currentPath();
  }
  void TearDown() override {
    QDir::setCurrent(FOldCurrent);
    FreeTASettings();
  }
  void Params(const QStringList& AArguments) { TASettings()->Params = TOOL_ReadCommandLine(AArguments); }
  QString FOldCurrent;
};

TEST_F(CoreTest, DefaultIniInProgramFolder) {
  Params({});
  InitializeCore();
  EXPECT_EQ(ProgramFolder, QCoreApplication::applicationDirPath() + "/");
  EXPECT_EQ(LogFolder, ProgramFolder + "log/");
  EXPECT_EQ(IniPath, ProgramFolder + "tarvo.ini");
}

TEST_F(CoreTest, CdTakesCurrentFolderAndIniNameInsideIt) {
  TempDir dir;
  QFile f(dir.File("site.ini"));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();
  QDir::setCurrent(dir.Path());
  Params({"-cd", "1", "-ini", "site.ini"});
  InitializeCore();
  EXPECT_EQ(ProgramFolder, QDir::currentPath() + "/");
  EXPECT_EQ(IniPath, QDir::currentPath() + "/site.ini");
}

TEST_F(CoreTest, MissingIniRaisesWithItsPath) {
  Params({"-ini", "/nonexistent"});
  try {
    InitializeCore();
    FAIL() << "no exception";
  } catch (const EInitializationException& E) {
    EXPECT_EQ(E.Message(), "Brak pliku INI: /nonexistent");
  }
  // A bare name that is not there is looked for in the program folder.
  Params({"-ini", "missing.ini"});
  EXPECT_THROW(InitializeCore(), EInitializationException);
  EXPECT_EQ(IniPath, QCoreApplication::applicationDirPath() + "/missing.ini");
}

TEST(ProgramTest, MissingIniShowsTheErrorBoxAndEndsWithInitFailure) {
  UiTest::MessageCapture capture;
  EXPECT_EQ(RunProgram({"-ini", "/nonexistent"}), int(TExitCode::InitFailure));
  ASSERT_EQ(capture.Calls().size(), 1u);
  EXPECT_EQ(capture.Calls()[0].Function, "MsgError");
  EXPECT_EQ(capture.Calls()[0].Text, "Brak pliku INI: /nonexistent");
  EXPECT_EQ(TASettings(), nullptr) << "the units were not finalized";
}

TEST(ProgramTest, WithoutLoginEndsWithNoLoginAfterTheUnits) {
  UiTest::MessageCapture capture;
  EXPECT_EQ(RunProgram({}), int(TExitCode::NoLogin));
  EXPECT_TRUE(capture.Calls().empty());
}

TEST(ProgramTest, LoginHookDecidesAndEndRequestWins) {
  UiTest::MessageCapture capture;
  OnLogin = [] {
    EXPECT_NE(TASettings(), nullptr);
    EXPECT_EQ(GlobalReadCachedRows, &UNIVERSAL_ReadCachedRows) << "lists read through the universal reader";
    EXPECT_EQ(GlobalFillCachedRows, &UNIVERSAL_FillCachedRows);
    return TExitCode::Normal;
  };
  EXPECT_EQ(RunProgram({}), int(TExitCode::Normal));
  EXPECT_EQ(GlobalReadCachedRows, nullptr) << "the units were finalized";
  // A fatal path asks for the end and unwinds with EAbort: no box.
  OnLogin = []() -> TExitCode { TOOL_ExitProgram(); };
  EXPECT_EQ(RunProgram({}), int(TExitCode::Normal));
  EXPECT_TRUE(capture.Calls().empty());
  // Any other failure of the login is the fatal start error.
  OnLogin = []() -> TExitCode { throw Exception("broken"); };
  EXPECT_EQ(RunProgram({}), int(TExitCode::Fatal));
  ASSERT_EQ(capture.Calls().size(), 1u);
  EXPECT_EQ(capture.Calls()[0].Text, "Błąd krytyczny podczas inicjacji programu!");
  OnLogin = nullptr;
}

// The tarvo program, started as a process.
class TarvoProcess : public ::testing::Test {
protected:
  static QString Program() { return TestEnv::BinaryDir() + "/shell/tarvo"; }
  int Run(const QStringList& AArguments, QString* AStderr = nullptr) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(ScriptedRunVariable, "1");
    env.insert("XDG_RUNTIME_DIR", FRuntime.Path());
    if (!FLeakCheck) env.insert("ASAN_OPTIONS", env.value("ASAN_OPTIONS") + QStringLiteral(":detect_leaks=0"));
    p.setProcessEnvironment(env);
    p.start(Program(), AArguments);
    EXPECT_TRUE(p.waitForFinished(60000)) << "tarvo did not end";
    if (AStderr) *AStderr = QString::fromUtf8(p.readAllStandardError());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  }
  TempDir FRuntime;
  bool FLeakCheck = true;
};

TEST_F(TarvoProcess, MissingIniPrintsTheMessageAndExitsOne) {
  QString err;
  EXPECT_EQ(Run({"-ini", "/nonexistent", "-platform", "offscreen"}, &err), 1) << err.toStdString();
  EXPECT_TRUE(err.contains("Brak pliku INI: /nonexistent")) << err.toStdString();
}

TEST_F(TarvoProcess, SecondCopyStartsWhileTheFirstHoldsTheLock) {
  // This run reaches the login window, whose connection attempt may still be
  // in its worker thread when the program ends; that thread's OpenSSL error
  // state is then reported as a leak and changes the exit code this test
  // reads. Leaks are not what it is about.
  FLeakCheck = false;
  const QByteArray old = qgetenv("XDG_RUNTIME_DIR");
  qputenv("XDG_RUNTIME_DIR", FRuntime.Path().toUtf8());
  TInstanceLock first;
  ASSERT_TRUE(first.Acquire("Tarvo_Client"));
  EXPECT_TRUE(first.Path().startsWith(FRuntime.Path()));
  QString err;
  EXPECT_EQ(Run({"-platform", "offscreen"}, &err), int(TExitCode::NoLogin)) << err.toStdString();
  // Another holder in this process too: the lock is shared.
  TInstanceLock second;
  EXPECT_TRUE(second.Acquire("Tarvo_Client"));
  if (old.isNull()) qunsetenv("XDG_RUNTIME_DIR");
  else qputenv("XDG_RUNTIME_DIR", old);
}

}  // namespace
