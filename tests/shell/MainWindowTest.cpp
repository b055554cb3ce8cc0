// The login window without a server (ini, logs, TLS set-up, no connection)
// and the main window: its menu, the kinds, the login window's fade and the
// version check.
#include "Components/controls/LigPanel.h"
#include "Components/edits/LibGlyphs.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "foundation/link/DbAP.h"
#include "foundation/sql/Core.DB.h"
#include "foundation/utils/Logger.Factory.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/UiTest.h"
#include "shell/login/taSplash.h"
#include "shell/main/taMain.h"
#include "shell/settings/taSettings.h"
#include "shell/settings/taVersionMismatch.h"
#include "shell/settings/taVersions.h"
#include "shell/startup/Core.Initialize.h"
#include "shell/startup/Units.h"
#include "shell/startup/taProgram.h"
#include "shell/tools/taTools.h"
#include "tests/shell/ShellStart.h"
#include "tests/support/TestEnv.h"
#include "tests/support/Tooltip.h"

#include <QDir>
#include <QFile>
#include <QMenuBar>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Exercises the login window and the main window without a working server. The fixture starts the
// shell in a temporary folder; login tests write an ini file there, call LoadIni and compare the
// connection settings and log files that result, and two go on to ConnectToServer to see it fail.
// The main-window tests create TfrmMain directly, with no login before it, and check its menu,
// child windows, fading login window, version check and appearance. Settings, registrations and
// the version hook are global, so TearDown puts them back, and tests that loop over cases reset
// what the previous case left.
class ShellWindowTest : public ::testing::Test {
protected:
  void SetUp() override {
    // If the folder could not be made, the test stops here and the shell is not started.
    ASSERT_TRUE(FDir.isValid());
    StartShell(FDir.path());
  }
  // Resets what single tests change globally: registered kinds, the program version used for the
  // check, and logging, which the "logging off" case turns off. The shell is ended last, since the
  // others belong to it.
  void TearDown() override {
    UnregisterMainWindowEntries();
    ProgramVersionForCheck = nullptr;
    SetLoggingEnabled(true);
    EndShell();
  }
  // Replaces the whole file, so nothing of a longer earlier text remains. A failed assertion
  // leaves just this helper and not the calling test.
  void WriteIni(const QString& AText) {
    QFile f(IniPath);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(AText.toUtf8());
  }
  // Creates an empty log file. The folder is made first because tests delete it between cases.
  void Touch(const QString& AName) {
    QDir().mkpath(LogFolder);
    QFile f(LogFolder + AName);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  // Sorted by name. As the names contain the date and time, this is also the order of age for one
  // kind of log.
  QStringList Logs(const QString& APattern) const {
    return QDir(LogFolder).entryList({APattern}, QDir::Files, QDir::Name);
  }
  QStringList Texts() const {
    QStringList out;
    for (const auto& c : FMsgs.Calls()) out << c.Function + ": " + c.Text;
    return out;
  }

  // Deleted with its contents when the fixture is destroyed, which is after TearDown has ended the
  // shell.
  QTemporaryDir FDir;
  // Collects messages for the whole test and is not emptied between cases, so loops remember the
  // count first and look at what was added after it.
  UiTest::MessageCapture FMsgs;
};

// ---------------------------------------------------------------- ini and logs

TEST_F(ShellWindowTest, IniKeysReachTheLinkTheDialectAndTheLogs) {
  struct TCase {
    const char* Name;
    const char* Ini;  // nullptr: no file
    QString Host, Port;
    int Timeout;
    QString CharFalse;
    bool Queries, Responses, LogFile;
    QString Login;
  };
  // The first row shows the defaults. DRIVER=1 changes the text for false from "N" to "f", while
  // the unknown number 7 falls back to the default. In the last row QUERIES is still read as true
  // although no log file is written.
  const TCase cases[] = {
      {"no file", nullptr, "127.0.0.1", "1100", 6000, "N", false, false, true, ""},
      {"postgres", "[HOST]\nNAME=10.1.2.3\nPORT=1200\nTIMEOUT=3000\nDRIVER=1\n", "10.1.2.3", "1200", 3000, "f", false,
       false, true, ""},
      {"other driver", "[HOST]\nDRIVER=7\n", "127.0.0.1", "1100", 6000, "N", false, false, true, ""},
      {"logging", "[LOG_FILE]\nQUERIES=yes\nRESPONSES=tak\n[USER]\nLOGIN=  JAN  \n", "127.0.0.1", "1100", 6000, "N",
       true, true, true, "JAN"},
      {"logging off", "[LOG_FILE]\nLOG_ENABLED=no\nQUERIES=yes\n", "127.0.0.1", "1100", 6000, "N", true, false, false,
       ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Logs and ini are removed, so neither a file nor a setting of the previous row can satisfy
    // this one.
    QDir(LogFolder).removeRecursively();
    QFile::remove(IniPath);
    if (c.Ini) WriteIni(c.Ini);
    const std::size_t before = FMsgs.Calls().size();
    TfrmSplash* splash = Make<TfrmSplash>(nullptr);
    splash->LoadIni();
    EXPECT_EQ(AP::Host, c.Host);
    EXPECT_EQ(AP::Port, c.Port);
    EXPECT_EQ(AP::Timeout, c.Timeout);
    EXPECT_EQ(AP::Session().CharFalse(), c.CharFalse);
    EXPECT_EQ(AP::LogQueries, c.Queries);
    EXPECT_EQ(AP::LogResponses, c.Responses);
    EXPECT_EQ(splash->eUser->Text(), c.Login);
    // Writes one line, so that a log file would appear if logging is on; with LOG_ENABLED=no none
    // may exist.
    GetLogger("TarvoLog").Info("a line", "test");
    EXPECT_EQ(Logs("tarvo_*.log").size(), c.LogFile ? 1 : 0) << Logs("*").join(",").toStdString();
    // The count is compared first. This keeps back() from being called on an empty list and from
    // returning a message of an earlier row.
    const bool warned = FMsgs.Calls().size() > before &&
                        FMsgs.Calls().back().Text.startsWith("Brak pliku INI:" + IniPath + "||Zostaną użyte");
    EXPECT_EQ(warned, c.Ini == nullptr);
    splash->Free();
  }
}

TEST_F(ShellWindowTest, OldSessionLogsGoOldestFirstAndTheOpenOneStays) {
  struct TCase {
    const char* Name;
    const char* Ini;
    // A missing MAX_LOGS keeps ten old logs, and a negative number counts as zero.
    int Kept;  // old session logs left
  };
  const TCase cases[] = {{"default", "", 10}, {"five", "[LOG_FILE]\nMAX_LOGS=5\n", 5},
                         {"zero", "[LOG_FILE]\nMAX_LOGS=0\n", 0}, {"negative", "[LOG_FILE]\nMAX_LOGS=-3\n", 0}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    QDir(LogFolder).removeRecursively();
    QStringList old;
    // Pads the number to four digits, giving tarvo_20200101120001.log up to
    // tarvo_20200101120012.log, so that sorting by name follows the age.
    for (int i = 1; i <= 12; ++i) old << QString("tarvo_2020010112%1.log").arg(i, 4, 10, QChar('0'));
    for (const QString& name : old) Touch(name);
    Touch("error_20200101.log");
    Touch("error_20200102.log");
    WriteIni(c.Ini);
    TfrmSplash* splash = Make<TfrmSplash>(nullptr);
    splash->LoadIni();
    // LoadIni opens a log for the new session. It is kept in addition to the allowed number of old
    // ones, even when that number is 0.
    const QString current = QFileInfo(splash->SessionLogFile).fileName();
    splash->Free();
    // Drops the oldest from the front. With 10 kept, mid(2) leaves out the files ending in 0001
    // and 0002; with 0 kept, mid(12) is empty.
    QStringList expected = old.mid(12 - c.Kept);
    expected << current;
    // The directory listing is sorted by name, so the expected list must be too.
    expected.sort();
    EXPECT_EQ(Logs("tarvo_*.log"), expected);
    EXPECT_EQ(Logs("error_*.log").size(), 3) << "error logs are never deleted (today's is new)";
  }
}

TEST_F(ShellWindowTest, IniYesNoValues) {
  struct TCase {
    const char* Text;
    bool Default, Expected;
  };
  // English and Polish words are accepted in any of the letter cases tried here, as are 1 and 0.
  // Texts that are not recognised, such as "maybe", "2" or an empty one, give the default.
  const TCase cases[] = {{"yes", false, true}, {"TAK", false, true}, {"1", false, true},  {"true", false, true},
                         {"no", true, false},  {"Nie", true, false}, {"0", true, false},  {"", true, true},
                         {"", false, false},   {"maybe", true, true}, {"2", false, false}};
  for (const TCase& c : cases) EXPECT_EQ(ReadIniYesNo(c.Text, c.Default), c.Expected) << c.Text;
}

TEST_F(ShellWindowTest, NoServerShowsTheConnectionErrorAndOffersRetry) {
  // A port that nothing listens on.
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  // Zeroing the address leaves the port at 0, which asks the system to pick a free one.
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a)), 0);
  socklen_t len = sizeof(a);
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  // The port the system chose, converted from network byte order. The socket is closed right
  // after, so connections to this port are refused.
  const int port = ntohs(a.sin_port);
  ::close(fd);
  // A short time-out runs out while the link still tries: the server is
  // taken as overloaded. A long one outlasts the link's tries: no connection.
  struct TCase {
    int Timeout;
    const char* Label;
  };
  // The time-outs are in milliseconds. The manual clock is not used here, so the second row takes
  // real time.
  const TCase cases[] = {{300, "labOverload"}, {13000, "labNoConnection"}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Label);
    WriteIni(QString("[HOST]\nPORT=%1\nTIMEOUT=%2\n").arg(port).arg(c.Timeout));
    TfrmSplash* splash = Make<TfrmSplash>(nullptr);
    splash->LoadIni();
    splash->ConnectToServer();
    // Checks all three labels, so the right one must be shown and the other two hidden.
    for (TLigLabel* l : {splash->labNoConnection, splash->labOverload, splash->labNoDLL})
      EXPECT_EQ(l->Visible(), l->Name() == c.Label) << l->Name().toStdString();
    // The two buttons change their roles: btnAbort offers the retry and btnOK closes the window.
    EXPECT_EQ(splash->btnAbort->Caption(), "&Ponów");
    EXPECT_EQ(splash->btnOK->Caption(), "Zamknij");
    EXPECT_TRUE(splash->btnOK->Visible());
    // The outcome is first kept in SplashResult; clicking the closing button then hands it on as
    // the modal result.
    EXPECT_EQ(splash->SplashResult, mrAbort);
    EXPECT_FALSE(splash->eUser->Visible());
    splash->bOKClick();
    EXPECT_EQ(splash->ModalResult(), mrAbort);
    splash->Free();
  }
}

TEST_F(ShellWindowTest, UnreadableTrustedCertificatesShowTheLibraryProblem) {
  const UiTest::ManualClock clock;  // the 35 tries pass at once
  WriteIni("[HOST]\nCAFILE=/nonexistent/ca.pem\n");
  TfrmSplash* splash = Make<TfrmSplash>(nullptr);
  splash->LoadIni();
  splash->ConnectToServer();
  EXPECT_TRUE(splash->labNoDLL->Visible());
  EXPECT_EQ(splash->labNoDLL->Caption(), "Problem z odczytem plików DLL!");
  EXPECT_EQ(splash->btnAbort->Caption(), "&Ponów");
  // The caption still names the loading step, which shows that the attempt ended before
  // connecting.
  EXPECT_EQ(splash->labConnecting->Caption(), "Wczytywanie DLL: ") << "no connection is tried";
  splash->Free();
}

// ---------------------------------------------------------------- main window

TEST_F(ShellWindowTest, MenuDumpMatchesTheGoldenList) {
  TfrmMain* main = Make<TfrmMain>(nullptr);
  // Called before the window is shown, to bring the actions into their hidden state.
  main->ActionUpdate();
  // While the main window is hidden (during the login) nothing is enabled.
  for (const QString& line : main->MenuDump())
    if (line.contains(" | ")) {
      // Lines with the separator describe entries that have a state; the others are skipped.
      EXPECT_TRUE(line.contains(" | disabled | ")) << line.toStdString();
    }
  UiTest::ShowAndWait(main);
  // Called by hand because the test does not wait for the loop to become idle. Without it the dump
  // could still show the states from before the window was visible.
  TActionList::UpdateAll();  // the idle update of the message loop
  const QString diff = UiTest::CompareWithGolden(main->MenuDump(), TestEnv::SourceDir() + "/tests/shell/golden/main-menu.txt");
  EXPECT_TRUE(diff.isEmpty()) << diff.toStdString();
  main->Free();
}

// A window standing in for a domain list that is not built yet.
class TKindWindow : public TLigForm {
public:
  // The class name and mode are given by the creator, so one type can stand for the students list
  // as well as the charges list.
  TKindWindow(TComponent* AOwner, QString AClass, int AMode)
      : TLigForm(AOwner, fsMDIChild), Mode(AMode), FClass(std::move(AClass)) {}
  QString ClassName() const override { return FClass; }
  int Mode;

private:
  QString FClass;
};

// The class name is copied into the creator, which is stored by the registration and called later.
TFormCreator KindWindow(const QString& AClass) {
  return [AClass](TComponent* AOwner, int AMode) -> TLigForm* { return Make<TKindWindow>(AOwner, AClass, AMode); };
}

TEST_F(ShellWindowTest, KindsFindOpenAndReplaceChildWindows) {
  TfrmMain* main = Make<TfrmMain>(nullptr);
  // Child windows live in the program's main window.
  Application->SetMainForm(main);
  UiTest::ShowAndWait(main);
  main->ActionUpdate();
  EXPECT_FALSE(main->FindAction("acEwdStudentsList")->Enabled()) << "nothing registered for kind 1";
  RegisterFormKind(1, KindWindow("TfrmDidStudentsList"));
  // Registering the class once serves both kinds that share it, 31 and 39.
  RegisterFormClass("TfrmChargesMainList", KindWindow("TfrmChargesMainList"));
  // Enabled states are computed by this call, so a registration shows in the menu only after it.
  main->ActionUpdate();
  ASSERT_TRUE(main->FindAction("acEwdStudentsList")->Enabled());
  EXPECT_TRUE(main->FindAction("acChrgPayments")->Enabled()) << "kinds 31 and 39 are one class";

  // F2 twice: one list, brought to the front the second time.
  main->FindAction("acEwdStudentsList")->Execute();
  main->FindAction("acEwdStudentsList")->Execute();
  EXPECT_EQ(main->MDIChildCount(), 1);
  TCustomForm* list = TOOL_FindOpenFormByKind(1);
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(IsFormOfKind(list, 1));
  EXPECT_FALSE(IsFormOfKind(list, 3));

  // The obligations list, then the charges list: the same class, so the
  // first is closed and a list in mode 0 opens.
  main->FindAction("acChrgPayments")->Execute();
  auto* payments = dynamic_cast<TKindWindow*>(TOOL_FindOpenFormByKind(39));
  ASSERT_NE(payments, nullptr);
  EXPECT_EQ(payments->Mode, 1);
  main->FindAction("acChrgMainList")->Execute();
  // The obligations list finishes closing in the event loop. Before that, the count and the lookup
  // could still meet the old window.
  UiTest::ProcessEvents();
  auto* charges = dynamic_cast<TKindWindow*>(TOOL_FindOpenFormByKind(31));
  ASSERT_NE(charges, nullptr);
  EXPECT_EQ(charges->Mode, 0);
  EXPECT_EQ(main->MDIChildCount(), 2) << "the students list and the new charges list";

  CloseFormByKind(1);
  UiTest::ProcessEvents();
  EXPECT_EQ(TOOL_FindOpenFormByKind(1), nullptr);
  // The kind is still registered, but no window of it is open. False shows that this function
  // brings windows forward and does not create them.
  EXPECT_FALSE(ShowFormByKind(1));
  EXPECT_FALSE(ShowFormByKind(13)) << "a number that stands for no class";
  // Detached before it is freed, so Application keeps no pointer to a destroyed window.
  Application->SetMainForm(nullptr);
  main->Free();
}

TEST_F(ShellWindowTest, TheLoginWindowFadesOutOnTheMainWindowsTimer) {
  UiTest::ManualClock clock;
  TfrmSplash* splash = Make<TfrmSplash>(nullptr);
  splash->Mode = 1;
  TfrmMain* main = Make<TfrmMain>(nullptr);
  // Hands the login window over: the main window fades it and lets it go, so the test does not
  // free it.
  main->SetSplash(splash);
  UiTest::ShowAndWait(main);
  ASSERT_TRUE(main->TimerCloseSplash->Enabled());
  // One opacity value for each tick that the login window survives; 255 stands for a window that
  // is not blended yet.
  QList<int> seen;
  int goneAt = 0;
  // Stops as soon as the window is gone. The limit of 14 leaves two ticks to spare, so a late end
  // shows as a wrong number and not as an endless loop.
  for (int tick = 1; tick <= 14 && !goneAt; ++tick) {
    clock.Advance(100);
    // Asks the main window and not the local pointer, which must not be used once the login window
    // has been let go.
    if (!main->Splash())
      goneAt = tick;
    else
      seen << (splash->AlphaBlend() ? splash->AlphaBlendValue() : 255);
  }
  // Three ticks at full opacity, then eight steps of 25: 255 - 25 = 230 down to 255 - 8 * 25 = 55.
  // On the twelfth tick the window closes instead of going to 30.
  EXPECT_EQ(seen, (QList<int>{255, 255, 255, 230, 205, 180, 155, 130, 105, 80, 55}));
  EXPECT_EQ(goneAt, 12);
  EXPECT_FALSE(main->TimerCloseSplash->Enabled());
  main->Free();
}

TEST_F(ShellWindowTest, DatabaseVersionAgainstTheProgramVersion) {
  struct TCase {
    const char* Database;
    int MismatchMode;  // 0: no mismatch window
    bool EndRequested;
    bool Warning;
  };
  // Measured against program version 4.29.0. An older database, 4.28.0, blocks the program, and a
  // newer one, 4.30.0, shows the window but lets it run. 4.29.7 differs in the last part only and
  // counts as a match. An empty version gives a warning and no window.
  const TCase cases[] = {{"4.28.0", 255, true, false},
                         {"4.30.0", 1, false, false},
                         {"4.29.7", 0, false, false},
                         {"", 0, false, true}};
  ProgramVersionForCheck = [] { return QString("4.29.0"); };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Database);
    // The end request is global, so the one made by the first row would otherwise be seen in the
    // rows after it.
    ClearProgramEndRequest();
    TAVersions()->Clear();
    TAVersions()->Add("alter", c.Database, 1);
    int mode = 0;
    // Must exist before the main window is shown, because the check opens its window during the
    // show. Any modal window is answered with OK, and mode stays 0 if no mismatch window came.
    const UiTest::ModalResponder responder([&](TCustomForm& AForm) {
      if (auto* w = dynamic_cast<TfrmVersionMismatch*>(&AForm)) mode = w->Mode();
      AForm.SetModalResult(mrOk);
    });
    const std::size_t before = FMsgs.Calls().size();
    TfrmMain* main = Make<TfrmMain>(nullptr);
    UiTest::ShowAndWait(main);
    EXPECT_EQ(mode, c.MismatchMode);
    EXPECT_EQ(ProgramEndRequested(), c.EndRequested);
    if (c.EndRequested) {
      EXPECT_EQ(RequestedExitCode(), TExitCode::Fatal);
      EXPECT_TRUE(main->VersionBlocked);
    }
    bool warned = false;
    // Starts at the count taken before the show, so warnings from earlier rows are not found
    // again.
    for (std::size_t i = before; i < FMsgs.Calls().size(); ++i)
      warned = warned || FMsgs.Calls()[i].Text == "OSTRZEŻENIE: G_Versions[DATABASE] jest puste";
    EXPECT_EQ(warned, c.Warning);
    // When the program is blocked the panel stays empty. Otherwise it shows the version after "DB:
    // ", so an empty version leaves just the prefix.
    EXPECT_EQ(main->StatusBar->Panels(6)->Text(), c.EndRequested ? QString() : "DB: " + QString(c.Database));
    main->Free();
  }
}

// The window's picture, as the scripted run saves it, has the menu bar with
// its seven menus on top of the client area.
TEST_F(ShellWindowTest, ThePictureOfTheMainWindowHasItsMenuBar) {
  TfrmMain* main = Make<TfrmMain>(nullptr);
  UiTest::ShowAndWait(main);
  QMenuBar* bar = main->MenuBar();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->actions().size(), 7);
  const QImage shot = UiTest::Grab(main);
  // The form's Height does not include the menu bar, so the picture is taller by exactly the bar.
  ASSERT_EQ(shot.height(), main->Height() + bar->height());
  ASSERT_GE(shot.width(), bar->width());
  // QImage comparison also takes the pixel format into account, so the bar is converted to the
  // format expected of the picture.
  const QImage own = bar->grab().toImage().convertToFormat(QImage::Format_RGB32);
  EXPECT_EQ(shot.copy(0, 0, own.width(), own.height()), own) << "the picture begins with the bar";
  // The client area follows the bar: the panel above the child windows.
  const QImage client = UiTest::Grab(main->StatusBar);
  // Compares the lower left corner of the picture with the status bar drawn on its own, so the
  // bottom is covered as well as the top.
  EXPECT_EQ(shot.copy(0, shot.height() - client.height(), client.width(), client.height()), client);
  main->Free();
}

// The buttons above the child windows show their icons and their hints as
// tooltips.
TEST_F(ShellWindowTest, TheWindowButtonsShowTheirIconsAndHints) {
  TfrmMain* main = Make<TfrmMain>(nullptr);
  UiTest::ShowAndWait(main);
  const struct {
    TLigBitBtn* Button;
    const char* Hint;
  } cases[] = {{main->btnCheckMsg, "Wiadomości"},
               {main->btnCloseActiveWnd, "Zamknij aktywne okno"},
               {main->btnTileVert, "Ustaw dwa okna sąsiadująco w pionie"},
               {main->btnTileHor, "Ustaw dwa okna sąsiadująco w poziomie"}};
  // The panel is hidden while no child window is open, so it and its buttons are shown by hand
  // here.
  main->pWindowButtons->SetVisible(true);
  for (const auto& c : cases) {
    c.Button->SetVisible(true);
    const TBitmap icon = NamedGlyph(c.Button->Name(), 16);
    // Without this check an unknown glyph name could pass, as two empty pictures would be equal.
    ASSERT_FALSE(icon.Empty()) << c.Button->Name().toStdString();
    TBitmap first;
    // Compares just the first 16 by 16 square, so further pictures beside it in the glyph do not
    // matter.
    first.AssignPixels(c.Button->Glyph(), Bounds(0, 0, 16, 16));
    EXPECT_EQ(first.Image(), icon.Image()) << c.Button->Name().toStdString();
    EXPECT_EQ(TooltipOver(c.Button), QString::fromUtf8(c.Hint));
  }
  main->Free();
}

TEST_F(ShellWindowTest, EndAndAboutWork) {
  TfrmMain* main = Make<TfrmMain>(nullptr);
  UiTest::ShowAndWait(main);
  main->ActionUpdate();
  int about = 0;
  {
    // Lives in its own block, so it no longer answers modal windows when the exit entry is run
    // below.
    const UiTest::ModalResponder responder([&](TCustomForm& AForm) {
      if (dynamic_cast<TfrmAbout*>(&AForm)) ++about;
      AForm.SetModalResult(mrOk);
    });
    ASSERT_TRUE(main->FindAction("acHelpAbout")->Enabled());
    main->FindAction("acHelpAbout")->Execute();
  }
  EXPECT_EQ(about, 1);
  ASSERT_TRUE(main->FindAction("acExitPelko")->Enabled());
  main->FindAction("acExitPelko")->Execute();
  UiTest::ProcessEvents();
  // The entry closes the window without destroying the object, so the test still has to free it.
  EXPECT_FALSE(main->Visible()) << "Konie&c closes the main window";
  main->Free();
}

}  // namespace
