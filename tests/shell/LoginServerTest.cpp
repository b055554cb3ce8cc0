// The login window against the stand-in server, on both databases: the
// requests of a login, what a login sets up and what a refused or stopped
// one leaves alone, the retry and the cancel, and that no password reaches
// a log.
#include "Components/controls/LigPanel.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "dictionaries/DataModel.DicLibrary.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "dictionaries/Gateway.Dictionary.h"
#include "foundation/link/DbAP.h"
#include "foundation/sql/Core.DB.h"
#include "foundation/tools/Tools.Security.h"
#include "foundation/utils/Logger.Factory.h"
#include "middletier/Gateway.EL.Exam.Factory.h"
#include "middletier/Gateway.G.Settings.Factory.h"
#include "middletier/Gateway.G.User.Factory.h"
#include "platform/ui/UiTest.h"
#include "security/taDBAccess.h"
#include "security/taUser.h"
#include "shell/login/taSplash.h"
#include "shell/main/taMain.h"
#include "shell/settings/taSettings.h"
#include "shell/startup/Core.Initialize.h"
#include "shell/startup/Units.h"
#include "shell/startup/taProgram.h"
#include "shell/tools/taTools.h"
#include "shell/tools/taTools_Charges.h"
#include "tests/support/LayoutCheck.h"
#include "tests/shell/ShellStart.h"
#include "tests/support/ServerFixture.h"
#include "tests/support/TestEnv.h"

#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>

namespace {

// Drives the login window through complete logins against the server fixture, once on Firebird and
// once on PostgreSQL. SetUp drops old scripted replies, starts the shell in a temporary folder,
// writes the ini file, resets the user and the dictionaries, and clears the request log last.
// RunSplash shows the window modally, connects and hands it to the test's step. The tests then
// judge the modal result, the captured boxes, the printout variables and the server's request log.
// The user, the hooks and the rights filter are program-wide, so TearDown resets them for the next
// test.
class LoginServerTest : public ::testing::TestWithParam<bool> {
protected:
  void SetUp() override {
    // Server is set before the first assertion because TearDown uses it even when SetUp stops
    // early.
    Server = &TServerFixture::Get(GetParam() ? TServerFixture::TDialect::PostgreSQL
                                             : TServerFixture::TDialect::Firebird);
    ASSERT_TRUE(FDir.isValid());
    // The server outlives a single test, so a reply scripted by an earlier one could answer this
    // test's requests.
    Server->Control("script-clear");
    StartShell(FDir.path());
    WriteIni(Server->Port());
    ResetCurrentUser();
    // The dictionaries as a fresh program has them.
    TPseudoDicLibrary::Instance().Refresh();
    TDicLibrary::Instance().Clear();
    // The hook holds a pointer to this fixture, so TearDown has to remove it before the fixture is
    // destroyed.
    PrintoutVariableHook = [this](const QString& AName, const QString& AValue) { Variables[AName] = AValue; };
    // Clearing the log as the last step makes the counts and the golden list start with the
    // login's own requests.
    Server->Control("log-clear");
  }
  void TearDown() override {
    PrintoutVariableHook = nullptr;
    // After a login this points at the rights object held by the current user, so it is cleared
    // before ResetCurrentUser.
    UserFuncRights = nullptr;
    FuncRightsHook = nullptr;
    UserLayout.clear();
    DBAccessCUBE().Clear();
    EndShell();
    ResetCurrentUser();
    Server->Control("script-clear");
  }
  void WriteIni(int APort) {
    // Truncate lets a test call this again with another port and replace what SetUp wrote.
    QFile f(IniPath);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Query and response logging is switched on so that the password test has full logs to search.
    // DRIVER is 1 for PostgreSQL and 0 for Firebird, and LOGIN becomes the name the window
    // proposes. The last two texts go in with one call, so a percent sign in the path is not taken
    // for a placeholder.
    f.write(QString("[HOST]\nNAME=127.0.0.1\nPORT=%1\nTIMEOUT=10000\nDRIVER=%2\nCAFILE=%3\n"
                    "[LOG_FILE]\nQUERIES=yes\nRESPONSES=yes\n[USER]\nLOGIN=%4\n")
                .arg(APort)
                .arg(GetParam() ? 1 : 0)
                .arg(QString::fromStdString(Server->CaFile()), QString::fromStdString(Server->Login()))
                .toUtf8());
  }
  // Runs the login window modally; AStep runs once the connection step is
  // done and may type and click. The modal result.
  int RunSplash(const std::function<void(TfrmSplash&)>& AStep) {
    TfrmSplash* splash = Make<TfrmSplash>(nullptr);
    splash->FFirstActivate = false;  // the test starts the connection itself
    // The responder works while it is in scope, so it has to exist before ShowModal. Modal forms
    // other than the login window are left alone.
    const UiTest::ModalResponder responder([&](TCustomForm& AForm) {
      auto* s = dynamic_cast<TfrmSplash*>(&AForm);
      if (!s) return;
      try {
        s->ConnectToServer();
      } catch (const EAbort&) {
        // AStep is skipped here, so a test can tell this ending by its step not having run.
        return;  // the program ends
      }
      AStep(*s);
      // A step that leaves the window open would block ShowModal for good, so the run is ended
      // with mrAbort. A result already set by the login, such as mrOk, is kept.
      if (s->ModalResult() == mrNone) s->SetModalResult(mrAbort);
    });
    const int result = splash->ShowModal();
    splash->Free();
    return result;
  }
  static void LogIn(TfrmSplash& ASplash, const QString& ALogin, const QString& APassword) {
    // The login goes through the fields and the button, so the window's own click handling is
    // tested too.
    ASplash.eUser->SetText(ALogin);
    ASplash.ePass->SetText(APassword);
    ASplash.btnLogin->Click();
  }
  QString SetPassword(const QString& ALogin) {
    // The user gets a new random password; the database stores only the key made from it, and the
    // plain text is returned for typing into the window.
    const QString password = RandomPassword(16);
    Passwords << password;
    const std::string r = Server->Sql(QString("UPDATE G_USERS SET PASSKEY = '%1' WHERE LOGIN = '%2'")
                                          .arg(MakePasswordKey(password), ALogin)
                                          .toStdString());
    // Searching backwards from position 0 can match only at the start, so the reply has to begin
    // with "OK".
    EXPECT_EQ(r.rfind("OK", 0), 0u) << r;
    return password;
  }
  int Count(const std::string& AText) {
    // Counts requests, not occurrences: a body that holds the text twice adds 1. Letter case is
    // ignored because the PostgreSQL driver writes names in lower case.
    int n = 0;
    for (const auto& e : Server->RequestLog())
      if (QString::fromStdString(e.Body).contains(QString::fromStdString(AText), Qt::CaseInsensitive)) ++n;
    return n;
  }
  // Counts requests by code; an empty statement id accepts any. Calls with two literals, such as
  // Count("01", ""), come here.
  int Count(const char* ACode, const char* AStatementId) {
    int n = 0;
    for (const auto& e : Server->RequestLog()) n += e.Code == ACode && (!*AStatementId || e.StatementId == AStatementId);
    return n;
  }
  // One line per captured box, used both for searching and as the explanation of a failed check.
  QString Boxes() const {
    QStringList out;
    for (const auto& c : FMsgs.Calls()) out << c.Function + ": " + c.Text;
    return out.join("\n");
  }

  TServerFixture* Server = nullptr;
  // The folder is removed with the fixture, after TearDown has ended the shell that works in it.
  QTemporaryDir FDir;
  UiTest::MessageCapture FMsgs;
  std::map<QString, QString> Variables;
  QStringList Passwords;
};

TEST_P(LoginServerTest, AdministratorLogsInAndTheSessionIsSetUp) {
  const QString password = QString::fromStdString(Server->Password());
  const int result = RunSplash([&](TfrmSplash& S) {
    // A failed ASSERT in this lambda leaves only the lambda. RunSplash then closes the window with
    // mrAbort, and the check for mrOk after it stops the test.
    ASSERT_TRUE(S.btnLogin->Visible()) << Boxes().toStdString();
    EXPECT_EQ(S.eUser->Text(), QString::fromStdString(Server->Login())) << "the proposed login";
    EXPECT_EQ(S.ActiveControl(), S.ePass) << "a proposed login puts the focus on the password";
    LogIn(S, S.eUser->Text(), password);
    EXPECT_TRUE(S.labLoginOK->Visible());
    EXPECT_TRUE(S.labLoadDicOK->Visible()) << Boxes().toStdString();
  });
  ASSERT_EQ(result, mrOk) << Boxes().toStdString();

  // The requests of the login, in order, each statement once.
  QStringList lines, statements;
  for (const auto& e : Server->RequestLog()) {
    QString line = QString::fromStdString(e.Code + " " + e.StatementId);
    // Only "00" requests enter the golden list with their body; the others are compared by code
    // and statement id.
    if (e.Code == "00") line += " " + QString::fromStdString(e.Body);
    lines << line;
    if (e.Code == "02") {
      // Full statement texts are compared, so two different queries under one statement id are
      // allowed but the same query sent again is not.
      EXPECT_FALSE(statements.contains(QString::fromStdString(e.Body))) << "sent twice: " << e.Body;
      statements << QString::fromStdString(e.Body);
    }
  }
  const QString golden =
      TestEnv::SourceDir() + "/tests/shell/golden/login-requests-" + QString(Server->DialectName()) + ".txt";
  const QString diff = UiTest::CompareWithGolden(lines, golden);
  EXPECT_TRUE(diff.isEmpty()) << diff.toStdString();
  // The dialect's letters in "00": the configuration, then the versions.
  const auto log = Server->RequestLog();
  // The next check reads the first two entries, so the log must hold at least two.
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(log[0].Code + log[0].Body + log[1].Code + log[1].Body, GetParam() ? "00f00t" : "00N00T");

  EXPECT_EQ(Variables["USER_LOGIN"], QString::fromStdString(Server->Login()));
  EXPECT_EQ(Variables["USER_NAME"], CurrentUser().FirstName);
  EXPECT_EQ(Variables["USER_SURNAME"], CurrentUser().SurName);
  // Two empty names would pass the comparisons above, so the surname must also have content.
  EXPECT_FALSE(Variables["USER_SURNAME"].isEmpty());
  EXPECT_NE(TUserGatewayFactory::GetGateway(), nullptr);
  EXPECT_NE(TSettingsGatewayFactory::GetGateway(), nullptr);
  EXPECT_NE(TExamGatewayFactory::GetGateway(), nullptr);
  EXPECT_NE(TDictionaryGatewayFactory::GetGateway(), nullptr);
  // The pointers are compared: the program must use the user's own rights object and not a copy.
  EXPECT_EQ(UserFuncRights, CurrentUser().FuncRights.get());
  EXPECT_TRUE(bool(FuncRightsHook));
  EXPECT_TRUE(DBAccessCUBE().Loaded()) << "the data-rights filter has its rows";
  EXPECT_TRUE(bool(AP::OnRequestFilter));
  EXPECT_FALSE(TASettings()->CurSem.isEmpty()) << "G_CONFIG was read";
  // The status bar's "Baza:" names the database the server runs on.
  const std::string db = BodyRows(Server->Sql(GetParam() ? "SELECT current_database()"
                                                         : "SELECT RDB$GET_CONTEXT('SYSTEM', 'DB_NAME') FROM RDB$DATABASE"))
                             .at(0)
                             .at(0);
  // On Firebird the expected name is the database path behind the host from the ini file; on
  // PostgreSQL it is the database name alone.
  EXPECT_EQ(TASettings()->DbName().toStdString(), GetParam() ? db : "127.0.0.1:" + db);
  EXPECT_EQ(Count("UPDATE G_DB_ACCESS SET CHRG_TYPES"), 1) << "the administrator fills the empty limits once";
  EXPECT_EQ(InterestChargeTypeCD(), QStringLiteral("11")) << "the demo's one interest charge type";
}

TEST_P(LoginServerTest, OrdinaryUserNeverWritesTheChargeTypeLimits) {
  const QString password = SetPassword("DZIEKANAT");
  const int result = RunSplash([&](TfrmSplash& S) { LogIn(S, "DZIEKANAT", password); });
  ASSERT_EQ(result, mrOk) << Boxes().toStdString();
  EXPECT_FALSE(CurrentUser().IsAdmin());
  // The shorter text matches an update of this table whatever column it sets first, so it is
  // stricter than the administrator's check for CHRG_TYPES.
  EXPECT_EQ(Count("G_DB_ACCESS SET"), 0);
  EXPECT_TRUE(DBAccessCUBE().Loaded());
}

TEST_P(LoginServerTest, ThreeRefusalsSetNothingUp) {
  const int result = RunSplash([&](TfrmSplash& S) {
    for (int i = 0; i < 3; ++i) {
      LogIn(S, QString::fromStdString(Server->Login()), "zle-haslo-" + QString::number(i));
      // A refusal must not set a modal result. The mrAbort expected below therefore comes from
      // RunSplash closing the window after the third try.
      EXPECT_EQ(S.ModalResult(), mrNone) << "the window stays";
      EXPECT_TRUE(S.btnLogin->Visible());
      EXPECT_TRUE(S.ePass->Text().isEmpty());
    }
  });
  EXPECT_EQ(result, mrAbort);
  // One "01" request per try: a refused login is not repeated behind the user's back.
  EXPECT_EQ(Count("01", ""), 3);
  // Nothing may have been passed to the printout hook, not even the login name.
  EXPECT_TRUE(Variables.empty());
  EXPECT_EQ(UserFuncRights, nullptr);
  EXPECT_FALSE(bool(FuncRightsHook));
  // This is the state SetUp left with ResetCurrentUser, so a refusal must not fill in any user
  // data.
  EXPECT_EQ(CurrentUser().UserIDF, "0");
  EXPECT_EQ(Count("FROM G_CONFIG"), 0) << "no settings read";
  EXPECT_EQ(Count("DIC_ACCTEMPL"), 0) << "no dictionaries read";
}

TEST_P(LoginServerTest, AFailedConfigurationReadStopsTheLogin) {
  // The PostgreSQL driver writes the names in lower case.
  Server->Control(std::string("script 02\t") + (GetParam() ? "*FROM g_config*" : "*FROM G_CONFIG*") +
                  "\tERROR{#}-901{#}Odmowa testowa{#}");
  const int result = RunSplash([&](TfrmSplash& S) {
    LogIn(S, QString::fromStdString(Server->Login()), QString::fromStdString(Server->Password()));
    // The password is right here, so the stop comes after the login is accepted, when reading
    // G_CONFIG fails.
    EXPECT_FALSE(S.labLoadDicOK->Visible());
  });
  EXPECT_EQ(result, mrAbort);
  EXPECT_TRUE(Boxes().contains("G_CONFIG")) << Boxes().toStdString();
  EXPECT_EQ(Count("DIC_ACCTEMPL"), 0) << "the login went no further";
}

TEST_P(LoginServerTest, AnEmptyConfigurationReplyShowsTheErrorAndClose) {
  // The request letter is "f" on PostgreSQL and "N" on Firebird, as in the first test; nothing
  // follows the last tab, so the reply is empty.
  Server->Control(std::string("script 00\t") + (GetParam() ? "f" : "N") + "\t");
  const int result = RunSplash([&](TfrmSplash& S) {
    EXPECT_TRUE(S.labError->Visible());
    EXPECT_EQ(S.labError->Caption(), "Błąd!");
    EXPECT_EQ(S.btnOK->Caption(), "Zamknij");
    EXPECT_FALSE(S.btnLogin->Visible());
    S.bOKClick();
  });
  EXPECT_EQ(result, mrAbort);
  // With the login button hidden, no login request may have gone out.
  EXPECT_EQ(Count("01", ""), 0);
}

TEST_P(LoginServerTest, AnErrorConfigurationReplyIsShownAndEndsTheProgram) {
  // The same request as in the empty-reply test, but an error text ends the connection step with
  // EAbort, so RunSplash returns before its step.
  Server->Control(std::string("script 00\t") + (GetParam() ? "f" : "N") + "\tERROR{#}Serwer w konserwacji{#}");
  bool stepped = false;
  const int result = RunSplash([&](TfrmSplash&) { stepped = true; });
  EXPECT_EQ(result, mrAbort);
  EXPECT_FALSE(stepped) << "no login step after the error";
  EXPECT_TRUE(ProgramEndRequested());
  EXPECT_TRUE(Boxes().contains("Serwer w konserwacji")) << Boxes().toStdString();
  EXPECT_EQ(Count("01", ""), 0);
}

TEST_P(LoginServerTest, RetryConnectsOnceTheServerIsThere) {
  WriteIni(1);  // nothing listens there
  const int result = RunSplash([&](TfrmSplash& S) {
    // One button serves as retry and as cancel; its caption tells which, and it must change back
    // once the connection works.
    EXPECT_EQ(S.btnAbort->Caption(), "&Ponów");
    ASSERT_FALSE(S.btnLogin->Visible());
    // Only the value in memory is changed. The ini file still names port 1, so the retry succeeds
    // only by using AP::Port.
    AP::Port = QString::number(Server->Port());
    S.btnAbort->Click();
    EXPECT_TRUE(S.btnLogin->Visible()) << Boxes().toStdString();
    EXPECT_FALSE(S.labNoConnection->Visible() || S.labOverload->Visible());
    EXPECT_EQ(S.btnAbort->Caption(), "&Anuluj");
  });
  EXPECT_EQ(result, mrAbort);
}

TEST_P(LoginServerTest, TheWindowFitsTheScreenWithEveryTextWholeOnItsNavyPicture) {
  // The screen size has to be in force before the window is created, and it holds until the end of
  // the test.
  const UiTest::ScreenMetrics screen(1024, 768);
  // The title the program's start gives the application.
  const QString title = Application->Title;
  // The window takes its caption from the application title, so this is set first; the old title
  // is put back below because other tests share it.
  Application->Title = QStringLiteral("Tarvo Klient");
  const int result = RunSplash([&](TfrmSplash& S) {
    ASSERT_TRUE(S.btnLogin->Visible());
    EXPECT_EQ(S.labApplication->Caption(), "Tarvo Klient");
    // The layout checks return lists of offenders, so a failure shows which controls are wrong.
    EXPECT_EQ(LayoutCheck::OutsideTheScreen(&S, Screen->WorkAreaRect()), QStringList());
    EXPECT_EQ(LayoutCheck::ClippedTexts(&S), QStringList());
    // The picture is navy whatever the skin, its texts white on it.
    const QImage picture = UiTest::Grab(S.pnlPicture);
    EXPECT_EQ(UiTest::PixelAt(picture, 4, 4), TColor(clNavy));
    const QImage title = UiTest::Grab(S.labApplication);
    int white = 0, navy = 0;
    for (int y = 0; y < title.height(); ++y)
      for (int x = 0; x < title.width(); ++x) {
        const TColor c = UiTest::PixelAt(title, x, y);
        white += c == TColor(clWhite);
        navy += c == TColor(clNavy);
      }
    // White pixels show that the text was drawn, and more navy than white shows that it stands on
    // the picture's colour. Blended edge pixels count for neither.
    EXPECT_GT(white, 50);
    EXPECT_GT(navy, white);
    // Each database gets its own picture name, so the second run does not overwrite the first.
    LayoutCheck::SavePicture(&S, GetParam() ? "frmSplash-pg" : "frmSplash-fb");
  });
  Application->Title = title;
  EXPECT_EQ(result, mrAbort);
}

TEST_P(LoginServerTest, ASlowConfigurationReplyAddsDotsPerRetry) {
  // The configuration request waits 7 s on the socket: the first wait fails.
  Server->Control("delay 7600 1");
  const int result = RunSplash([&](TfrmSplash& S) {
    // The reply comes about 0.6 s after the 7 s wait has run out, so one wait fails, the caption
    // gets its dots, and the login fields still appear.
    EXPECT_EQ(S.lDBConnection->Caption(), "Testowanie połączenia z bazą: ..");
    EXPECT_TRUE(S.btnLogin->Visible()) << "the reply came in the end";
  });
  EXPECT_EQ(result, mrAbort);
}

TEST_P(LoginServerTest, CancelEndsTheProgramWithoutALogin) {
  // The whole run: the login window, cancelled at the login fields.
  const UiTest::ModalResponder responder([&](TCustomForm& AForm) {
    auto* s = dynamic_cast<TfrmSplash*>(&AForm);
    if (!s) return;
    s->FFirstActivate = false;
    s->ConnectToServer();
    ASSERT_TRUE(s->btnLogin->Visible());
    // Cancel leaves the click by EAbort, which is caught here so that it does not escape through
    // the responder.
    try {
      s->btnAbort->Click();
    } catch (const EAbort&) {
    }
  });
  EXPECT_EQ(RunLoginAndMainWindow(), int(TExitCode::NoLogin));
  EXPECT_EQ(Count("01", ""), 0);
}

TEST_P(LoginServerTest, NoPasswordReachesAClientLogOrTheServerLog) {
  const QString good = QString::fromStdString(Server->Password());
  // The random part makes a chance match in a log practically impossible, so any hit is the typed
  // password.
  const QString wrong = "Zle" + RandomPassword(12);
  ASSERT_EQ(RunSplash([&](TfrmSplash& S) {
              // The wrong password goes first because the window stays open after a refusal; one
              // run thus covers the logs of both outcomes.
              LogIn(S, QString::fromStdString(Server->Login()), wrong);
              LogIn(S, QString::fromStdString(Server->Login()), good);
            }),
            mrOk);
  int files = 0;
  for (QDirIterator it(LogFolder, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
    QFile f(it.next());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    ++files;
    EXPECT_FALSE(text.contains(good.toUtf8())) << f.fileName().toStdString();
    EXPECT_FALSE(text.contains(wrong.toUtf8())) << f.fileName().toStdString();
  }
  // Without a lower limit the search would also pass if no log had been written at all.
  EXPECT_GE(files, 2) << "the session and the error log";
  // The request bodies are searched as well, so neither password may appear in plain text in what
  // the client sends.
  for (const auto& e : Server->RequestLog()) {
    EXPECT_EQ(e.Body.find(good.toStdString()), std::string::npos) << e.Code;
    EXPECT_EQ(e.Body.find(wrong.toStdString()), std::string::npos) << e.Code;
  }
}

INSTANTIATE_TEST_SUITE_P(Db, LoginServerTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& AInfo) {
                           // The parameter becomes part of the test name, so a failure names its
                           // database.
                           return AInfo.param ? std::string("PostgreSQL") : std::string("Firebird");
                         });

}  // namespace
