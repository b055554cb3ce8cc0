// The main window's timers and the server's notices on a manual clock,
// logged in to the stand-in server on both databases: the transfer rate,
// message polling only while the user works, the workstation lock, the
// restart countdown, and the system update and restart notices.

#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigLabel.h"
#include "foundation/link/DbAP.h"
#include "foundation/sql/DbSQL.h"
#include "middletier/DataModel.G.Settings.h"
#include "platform/core/SysUtils.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/UiTest.h"
#include "security/taPasswordLockApp.h"
#include "security/taPasswordSettings.h"
#include "shell/main/taMain.h"
#include "shell/settings/taSettings.h"
#include "shell/startup/taProgram.h"
#include "tests/support/LoggedInFixture.h"

#include <chrono>
#include <thread>

namespace {

// Each test gets a logged-in session, a fresh main window and a clock that moves only by
// Clock.Advance. A notice from the server rides on a reply, so a test first sets it with
// Server->Control and then calls Ordinary to fetch it.
class MainWindowTimersTest : public LoggedInTest {
protected:
  // The hooks go in before the window is made, so that its timers find them from the first tick.
  // The messages are cleared last, after login and startup, so a test sees just its own boxes.
  void SetUp() override {
    LoggedInTest::SetUp();
    // The expected rate texts, such as "19,53 KB/s", are written with a comma.
    FormatSettings().DecimalSeparator = u',';
    // The field is read at each call, so a test moves the pointer by assigning to FPointer.
    PointerPositionHook = [this] { return FPointer; };
    BeepHook = [this](int AFrequency, int AMs) { Beeps << QStringLiteral("%1/%2").arg(AFrequency).arg(AMs); };
    Main = Make<TfrmMain>(nullptr);
    UiTest::ShowAndWait(Main);
    Msgs->Clear();
  }
  // The window goes first, while the hooks it may call still point at a live fixture. The hooks,
  // the password source and the end request are global state, so each is reset here and cannot
  // reach into the next test.
  void TearDown() override {
    if (Main) Main->Free();
    Main = nullptr;
    PointerPositionHook = nullptr;
    BeepHook = nullptr;
    RestartProgramHook = nullptr;
    NewMessageAlertHook = nullptr;
    PasswordSettingsSource() = nullptr;
    CurrentUser().LockScreenMins = 0;
    Server->Control("clear");
    // The countdown, update and restart tests leave an end request behind, and other tests assert
    // that there is none.
    ClearProgramEndRequest();
    FreeTASettings();
    LoggedInTest::TearDown();
  }
  // The requests on the message tables in the log.
  int MessageRequests() {
    // Counts since the last ClearLog. The match on G_MESSAGE also takes in G_MESSAGE_STATUS,
    // whatever the letter case.
    int n = 0;
    FLogged.clear();
    for (const TLogged& l : Log()) {
      FLogged << l.Code + " " + l.Body;
      if (l.Body.contains("G_MESSAGE", Qt::CaseInsensitive)) ++n;
    }
    return n;
  }
  // Refilled by each MessageRequests call and kept so that a failed count can print the whole log.
  QStringList FLogged;
  // One request of the user's own, straight through the link (a notice that
  // ends the program unwinds out of it).
  static QString Ordinary() {
    // The query reads E_STUDENTS, so MessageRequests does not count it, while the link still
    // treats it as the user's work and takes any notice from its reply.
    QString reply;
    AP::SQLSend("ID99000001", "02", AP::MakeRequestStream("SELECT COUNT(*) FROM E_STUDENTS"), "0", 0, 1, false,
                reply);
    return reply;
  }
  TDateTime ServerNow() { return AP::Session().GetServerTime(); }
  // A TDateTime counts days, hence the division: -178 seconds is about -0.00206 of a day.
  static TDateTime Seconds(TDateTime AFrom, double ASeconds) { return TDateTime(AFrom.Value() + ASeconds / 86400); }

  UiTest::ManualClock Clock;
  TfrmMain* Main = nullptr;
  TPoint FPointer{100, 100};
  QStringList Beeps;
};

TEST_P(MainWindowTimersTest, TransferRateOfTheLastSecond) {
  Clock.Advance(400);  // the fourth splash tick starts the rate
  ASSERT_TRUE(Main->TimerCountBPS->Enabled());
  Clock.Advance(1000);  // the sum so far becomes the base
  // Kilobytes are 1024 bytes: 20000 / 1024 gives 19,53 and 10000 / 1024 gives 9,77. The rows 10000
  // and 9999 sit on both sides of the change from KB/s to B/s.
  const struct {
    qint64 Bytes;
    const char* Shown;
  } cases[] = {{20000, "19,53 KB/s"}, {10000, "9,77 KB/s"}, {9999, "9999 B/s"}, {0, "0 B/s"}};
  for (const auto& c : cases) {
    // The counter is a running total and the panel shows its growth since the last tick. After the
    // first row the base is 20000 higher, so adding 10000 shows 9,77 KB/s and not the sum.
    AP::BytesSent += c.Bytes;
    Clock.Advance(1000);
    EXPECT_EQ(Main->StatusBar->Panels(2)->Text(), c.Shown) << c.Bytes;
  }
  EXPECT_EQ(AP::BytesSent + AP::BytesReceived, 0) << "a second without traffic sets the counters back";
}

TEST_P(MainWindowTimersTest, AnIdleWorkstationIsNotPolledUntilTheUserWorksAgain) {
  ASSERT_EQ(Main->TimerCheckMessages->Interval(), 120000);
  // Two seconds short of the idle span: this tick polls.
  AP::LastRequestTime = Seconds(ServerNow(), -178);
  // Idle time is measured in server time, which the manual clock does not move. It is about 178 s
  // at the first tick, and the real sleep of 2.1 s then carries it past 180 s.
  ClearLog();
  Clock.Advance(120000);
  EXPECT_EQ(MessageRequests(), 1);
  // The poll itself must not count as the user's work: past the span, no poll.
  std::this_thread::sleep_for(std::chrono::milliseconds(2100));
  ClearLog();
  Clock.Advance(120000);
  EXPECT_EQ(MessageRequests(), 0) << FLogged.join("\n").toStdString() << " last "
                                  << FormatDateTime("hh:nn:ss.zzz", AP::LastRequestTime).toStdString();
  // Shows that the timer did fire and left out just the message query; a stopped timer would also
  // give a count of 0.
  ASSERT_FALSE(Log("42").isEmpty()) << "the server time is still asked";
  ClearLog();
  Clock.Advance(120000);
  EXPECT_EQ(MessageRequests(), 0);
  // An ordinary request: polling goes on.
  Ordinary();
  ClearLog();
  Clock.Advance(120000);
  EXPECT_EQ(MessageRequests(), 1);
}

TEST_P(MainWindowTimersTest, AMessageArrivingWhileACheckRunsIsAnnouncedOnce) {
  QList<int> alerts;
  // Takes the place of the alert and keeps the count passed to it, one entry per announcement.
  NewMessageAlertHook = [&](int ACount, std::function<void()>) { alerts << ACount; };
  const TDateTime now = ServerNow();
  const QString user = Session->FUserCode;
  // The check's server time is ten seconds old; the message came five
  // seconds ago, after the count but before the check ended.
  Script("42", "*", "OK{#}" + FormatDateTime("yyyy-mm-dd hh:nn:ss", Seconds(now, -10)) + "{#}", true);
  DirectOk("INSERT INTO G_MESSAGE_STATUS (MESSAGE_ID, STATUS, USER_ID, USER_TYPE, CHANGE_TIME) VALUES (999001, 1, " + user +
           ", 4, '" + FormatDateTime("yyyy-mm-dd hh:nn:ss", Seconds(now, -5)) + "')");
  // A student's row of the same number is the student's, never counted.
  DirectOk("INSERT INTO G_MESSAGE_STATUS (MESSAGE_ID, STATUS, USER_ID, USER_TYPE, CHANGE_TIME) VALUES (999001, 1, " + user +
           ", 1, '" + FormatDateTime("yyyy-mm-dd hh:nn:ss", Seconds(now, -5)) + "')");
  // The last check lies a minute back, so the message from five seconds ago is newer than it and
  // counts as new.
  Main->FLastCheck = Seconds(now, -60).Value();
  // Marks the user as active; otherwise the ticks below could be skipped as idle and nothing would
  // be announced.
  Ordinary();
  const int before = NewMessageCount;
  // The first tick finds the message. The next two would announce it again if the check had kept
  // its old server time, ten seconds back, as the new starting point.
  for (int tick = 0; tick < 3; ++tick) Clock.Advance(120000);
  EXPECT_EQ(alerts, QList<int>{before + 1});
  EXPECT_EQ(NewMessageCount, before + 1);
  EXPECT_EQ(Main->MessageCheckInfo, QStringLiteral("Nowych wiadomości: %1").arg(before + 1));
  EXPECT_EQ(Main->StatusBar->Panels(3)->Text(), Main->MessageCheckInfo);
  EXPECT_TRUE(Main->btnCheckMsg->Enabled());
  // Without a condition on USER_TYPE this removes both rows, the user's and the student's.
  DirectOk("DELETE FROM G_MESSAGE_STATUS WHERE MESSAGE_ID=999001 AND USER_ID=" + user);
}

TEST_P(MainWindowTimersTest, ReadingTheMessagesCountsTheUnreadAnewEvenWhenTheWindowFails) {
  // The expected count comes straight from the database, with the same three limits the window
  // must apply: unread, user type 4 and this user's number.
  const int unread = DirectValue("SELECT COUNT(ID) FROM G_MESSAGE_STATUS WHERE STATUS=1 AND USER_TYPE=4 AND USER_ID=" +
                                 Session->FUserCode)
                         .toInt();
  ASSERT_GT(unread, 0) << "the demo has an unread message";
  // A student's unread row of the user's number is not the user's.
  DirectOk("INSERT INTO G_MESSAGE_STATUS (MESSAGE_ID, STATUS, USER_ID, USER_TYPE, CHANGE_TIME) VALUES (999002, 1, " +
           Session->FUserCode + ", 1, '2026-01-12 09:00:00')");
  // Closes the modal form at once, so that acEwdMessagesExecute returns.
  UiTest::ModalResponder responder([](TCustomForm& AForm) { AForm.SetModalResult(mrOk); });
  for (const bool fails : {false, true}) {
    SCOPED_TRACE(fails);
    // The first pass opens an empty form; the second throws while the form is being made, before
    // anything is shown.
    RegisterModalWindow("TfrmInternalMessages", [fails](TComponent* AOwner) -> TLigForm* {
      if (fails) throw Exception("okno wiadomości nie powstało");
      return Make<TLigForm>(AOwner);
    });
    // Both values are deliberately wrong before each pass. Without this the second pass could
    // succeed on what the first one left behind.
    NewMessageCount = 99;
    Main->FLastCheck = -1.0;
    try {
      Main->acEwdMessagesExecute();
    } catch (const Exception&) {
      // An exception may come out on the failing pass, but it does not have to; the recount below
      // is checked either way.
      EXPECT_TRUE(fails);
    }
    EXPECT_EQ(NewMessageCount, unread);
    EXPECT_EQ(Main->labMsgCount->Caption(), QString::number(unread));
    EXPECT_GT(Main->FLastCheck, 0.0);
  }
  DirectOk("DELETE FROM G_MESSAGE_STATUS WHERE MESSAGE_ID=999002");
  UnregisterMainWindowEntries();
}

TEST_P(MainWindowTimersTest, AStillPointerLocksAfterTheUsersMinutes) {
  PasswordSettingsSource() = [] {
    TPasswordSettings s;
    s.AutoLockApp = true;
    return s;
  };
  CurrentUser().LockScreenMins = 5;
  std::vector<std::uint64_t> lockedAt;
  // Notes the clock time at which the lock form opens, then answers mrOk, which stands for the
  // unlock.
  UiTest::ModalResponder responder([&](TCustomForm& AForm) {
    if (AForm.ClassName() == "TfrmPasswordLock") lockedAt.push_back(Clock.Now());
    AForm.SetModalResult(mrOk);
  });
  Clock.Advance(5000);
  FPointer = {120, 100};  // the last move
  Clock.Advance(1000);
  // Taken after the tick that sees the new position, since the still time is counted from there
  // and not from the assignment.
  const std::uint64_t moved = Clock.Now();
  Clock.Advance(300000);
  EXPECT_TRUE(lockedAt.empty()) << "300 s still";
  Clock.Advance(1000);
  ASSERT_EQ(lockedAt.size(), 1u);
  // Five minutes are 300 s, and the lock comes when the still time exceeds them: not at 300000 ms
  // but at the next one-second tick, 301000.
  EXPECT_EQ(lockedAt[0] - moved, 301000u);
  EXPECT_TRUE(Main->IdleLock()->TimerRunning()) << "the lock timer runs again after the unlock";
  EXPECT_EQ(Main->IdleLock()->IdleSeconds(), 0);
}

TEST_P(MainWindowTimersTest, RestartCountdownBlinksBeepsAndEnds) {
  Main->SoundNotify = true;
  Server->Control("restart-time 65");
  Ordinary();
  ASSERT_TRUE(Main->TimerCloseApp->Enabled());
  EXPECT_EQ(Msgs->Of("info"), QStringList{"[b][red]UWAGA:[/red][/b] Włączono aktualizację systemu Tarvo.||"
                                          "System zostanie zamknięty za: [b]00:01:05[/b]"});
  // A second announcement changes the time but shows no second box.
  Server->Control("restart-time 66");
  Ordinary();
  EXPECT_EQ(Msgs->Of("info").size(), 1);
  EXPECT_EQ(AP::Session().TimeToRestart(), "66");
  // Undoes the 66 from the second announcement, so that the first tick below shows 00:01:04.
  AP::Session().SetTimeToRestart("65");
  Msgs->Clear();

  QStringList shown;
  int firstRed = 0;
  QList<bool> visible;
  // Ticks 1 to 65 show 00:01:04 down to 00:00:00 and tick 66 ends the program. The break keeps
  // that last tick out of the lists, and the bound stops the loop if no end request comes.
  for (int tick = 1; tick <= 66 && !ProgramEndRequested(); ++tick) {
    Clock.Advance(1000);
    if (ProgramEndRequested()) break;
    shown << Main->labCloseAppTime->Caption();
    if (!firstRed && Main->labCloseAppTime->Font().Color() == clRed) firstRed = tick;
    if (firstRed) visible << Main->labCloseAppTime->Visible();
  }
  ASSERT_EQ(shown.size(), 65);
  EXPECT_EQ(shown.first(), "00:01:04");
  EXPECT_EQ(shown[55], "00:00:09");
  EXPECT_EQ(shown.last(), "00:00:00");
  EXPECT_EQ(Main->labCloseAppCaption->Caption(), "Wyjście z programu za:");
  // After tick n the label shows 65 - n seconds, so tick 56 is the first with 9 left; shown[55] is
  // the same tick counted from zero.
  EXPECT_EQ(firstRed, 56) << "red from 00:00:09";
  EXPECT_NE(visible.value(0), visible.value(1)) << "the label blinks";
  EXPECT_NE(visible.value(1), visible.value(2));
  QStringList expectedBeeps;
  // Ten short beeps, as many as the red ticks 56 to 65, then one long beep. The list checks number
  // and order, not the tick each came on.
  for (int i = 0; i < 10; ++i) expectedBeeps << "1000/100";
  expectedBeeps << "1000/1000";
  EXPECT_EQ(Beeps, expectedBeeps);
  ASSERT_TRUE(ProgramEndRequested());
  EXPECT_EQ(int(RequestedExitCode()), 4);
  EXPECT_FALSE(Main->TimerCloseApp->Enabled());
  EXPECT_EQ(Msgs->Of("info"), QStringList{"Trwa aktualizacja systemu.||[b]Nastąpi wyjście z programu![/b]"});
}

TEST_P(MainWindowTimersTest, RepliesWithoutATimeLeaveTheCountdownRunning) {
  Server->Control("restart-time 65");
  Ordinary();
  Server->Control("clear");
  Clock.Advance(1000);
  ASSERT_EQ(Main->labCloseAppTime->Caption(), "00:01:04");
  Ordinary();  // no time in this reply
  // The session takes over the empty value from the reply, so the countdown cannot depend on the
  // session's text alone.
  EXPECT_EQ(AP::Session().TimeToRestart(), "");
  Clock.Advance(1000);
  EXPECT_EQ(Main->labCloseAppTime->Caption(), "00:01:03");
  EXPECT_FALSE(ProgramEndRequested());
  // A new announcement takes over.
  Server->Control("restart-time 30");
  Ordinary();
  Server->Control("clear");
  Clock.Advance(1000);
  EXPECT_EQ(Main->labCloseAppTime->Caption(), "00:00:29");
}

TEST_P(MainWindowTimersTest, TimeToRestartForms) {
  // A bare number is seconds, two parts are hours and minutes, three add seconds. So 12.30 is
  // twelve and a half hours, and 12:75 is refused for its 75 minutes.
  const struct {
    const char* Announced;
    bool Starts;
    const char* FirstTick;
  } cases[] = {
      {"65", true, "00:01:04"},
      {"12.30", true, "12:29:59"},  // the link turns the dot into a colon
      {"0:01:05", true, "00:01:04"},
      {"abc", false, ""},
      {"12:75", false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Announced);
    // A countdown already running would keep the next announcement from showing its box, so each
    // case starts with the timer off.
    Main->TimerCloseApp->SetEnabled(false);
    Main->labCloseAppTime->SetCaption(QString());
    Msgs->Clear();
    Server->Control(std::string("restart-time ") + c.Announced);
    Ordinary();
    Server->Control("clear");
    EXPECT_EQ(Main->TimerCloseApp->Enabled(), c.Starts);
    EXPECT_EQ(Msgs->Of("info").size(), c.Starts ? 1 : 0);
    if (!c.Starts) continue;
    // Calls the handler directly for exactly one tick, without moving the other timers.
    Main->TimerCloseAppTimer();
    EXPECT_EQ(Main->labCloseAppTime->Caption(), c.FirstTick);
  }
  EXPECT_FALSE(ProgramEndRequested());
}

TEST_P(MainWindowTimersTest, SystemUpdateEndsTheProgram) {
  Server->Control("alter");
  // The notice is handled inside the request, and EAbort unwinds out of the link to the caller, so
  // Ordinary never returns a reply.
  EXPECT_THROW(Ordinary(), EAbort);
  Server->Control("clear");
  EXPECT_EQ(Msgs->Of("info"), QStringList{"Trwa aktualizacja systemu.||[b]Nastąpi wyjście z programu![/b]"});
  EXPECT_TRUE(Msgs->Of("error").isEmpty()) << "the link adds no message of its own";
  ASSERT_TRUE(ProgramEndRequested());
  EXPECT_EQ(int(RequestedExitCode()), 4);
}

TEST_P(MainWindowTimersTest, ChangedServerConfigurationRestartsWithTheSameIni) {
  CreateTASettings();
  TASettings()->Params->SetValues("-ini", "/etc/tarvo/wydzial.ini");
  QStringList started;
  // Records the program and its arguments instead of starting a second process.
  RestartProgramHook = [&](const QString& AProgram, const QStringList& AArguments) {
    started << AProgram << AArguments;
  };
  Server->Control("restart");
  EXPECT_THROW(Ordinary(), EAbort);
  Server->Control("clear");
  ASSERT_EQ(started.size(), 3);
  // The first entry is the program's own path, which depends on where the test was built, so only
  // the arguments are compared.
  EXPECT_EQ(started.mid(1), (QStringList{"-ini", "/etc/tarvo/wydzial.ini"}));
  EXPECT_EQ(Msgs->Of("info"), QStringList{"Wykryto zmianę konfiguracji serwera||[b]Nastąpi restart programu![/b]"});
  EXPECT_EQ(RequestedExitCode(), TExitCode::Restart);
}

// Bool() runs each test twice, once for each database.
INSTANTIATE_TEST_SUITE_P(Db, MainWindowTimersTest, ::testing::Bool(), LoggedInTest::Name);

}  // namespace
