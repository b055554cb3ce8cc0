// The link against the running stand-in server: frames, reply headers,
// notices, faults injected through the control channel.

#include "apserver/Wire.h"
#include "foundation/link/DbAP_Functions.h"
#include "foundation/utils/Logger.Factory.h"
#include "platform/core/CodePages.h"
#include "platform/net/TlsSocket.h"
#include "tests/foundation/link/LinkFixture.h"
#include "tests/platform/net/TlsPeer.h"
#include "tests/support/TestEnv.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QThread>
#include <QTimer>

namespace {

// The usual harmless statement. It selects LOGIN, so a good reply holds the name of the user who
// logged in, and its exact text is what CountBody looks for in the log.
const QString KSelect = QStringLiteral("SELECT CODE, LOGIN FROM G_USERS ORDER BY CODE");

// Counts exact matches of the body, which tells how often one statement was sent apart from the
// configuration and login requests a reconnect adds.
int CountBody(const QList<TLogged>& ALog, const QString& ABody) {
  int n = 0;
  for (const TLogged& e : ALog) n += e.Body == ABody ? 1 : 0;
  return n;
}

QStringList Codes(const QList<TLogged>& ALog) {
  QStringList out;
  for (const TLogged& e : ALog) out << e.Code;
  return out;
}

}  // namespace

// ---------------------------------------------------------------- frames

TEST_P(LinkBothTest, StatementTravelsWithItsHeadAndComesBackOK) {
  AP::BytesSent = AP::BytesReceived = 0;
  const QString reply = Send("02", KSelect, 0, 1, "ID00000007", "150");
  // Header text, body and line end count as sent, the 21 bytes ahead of them do not: 24 + 45 + 2 =
  // 71.
  EXPECT_EQ(AP::BytesSent, QString("02{#}ID00000007{#}150{#}").size() + KSelect.size() + 2);
  // The count equals the text handed back, so the header fields cut off the reply are not in it.
  EXPECT_EQ(AP::BytesReceived, reply.size());
  EXPECT_TRUE(reply.startsWith("OK{#}")) << reply.toStdString();
  const QList<TLogged> log = Log();
  ASSERT_EQ(log.size(), 1);
  EXPECT_EQ(log[0].Code, "02");
  EXPECT_EQ(log[0].StatementID, "ID00000007");
  EXPECT_EQ(log[0].RowLimit, "150");
  EXPECT_EQ(log[0].Body, KSelect);
  EXPECT_TRUE(reply.contains(Login)) << reply.toStdString();
  EXPECT_TRUE(Msgs->Boxes().isEmpty()) << Msgs->Boxes().join('\n').toStdString();
}

TEST_P(LinkBothTest, SixtyThousandBytesPassAndOneMoreIsRefusedUnsent) {
  const QString head = "02{#}ID00000001{#}0{#}";
  const QString base = "SELECT COUNT(*) FROM G_USERS";
  // Blanks after the statement change nothing for the database but fill the request up to the
  // limit: 60000 - 22 - 2 - 28 = 59948 of them.
  const QString fits = base + QString(60000 - head.size() - 2 - base.size(), ' ');
  AP::InTransaction = false;
  EXPECT_TRUE(Send("02", fits, 0, 1, "ID00000001").startsWith("OK{#}"));
  EXPECT_EQ(Log().size(), 1);

  ClearLog();
  Msgs->Clear();
  const QString over = fits + ' ';
  // Raised without a real transaction on the server, just to see whether the error path would
  // clear it.
  AP::InTransaction = true;
  EXPECT_EQ(Send("02", over, 0, 1, "ID00000001"), "ERROR");
  EXPECT_TRUE(Log().isEmpty());
  ASSERT_EQ(Msgs->Of("warning").size(), 1);
  EXPECT_TRUE(Msgs->Of("warning")[0].startsWith(
      "Przekroczona dozwolona długość zapytania do AP.||Proszę skontaktować się z producentem Tarvo.||||SELECT"));
  EXPECT_TRUE(AP::InTransaction);  // the length error rolls nothing back
  EXPECT_TRUE(Msgs->Of("error").isEmpty());
  AP::InTransaction = false;
}

TEST_P(LinkBothTest, CompressedAndPlainRepliesReadAlike) {
  // The demo's students ten times over: long enough for the server to compress it.
  const QString sql =
      "SELECT s.ID, s.UNV, s.ALBUM, s.NAME, s.FORENAME, s.EMAIL, s.PESEL FROM E_STUDENTS s, E_STUDENTS t "
      "WHERE t.ID <= 10 ORDER BY s.ID, t.ID";
  // The two calls differ only in the compression flag. The ORDER BY over both tables fixes the
  // order of the rows, so the replies can be compared as text.
  const QString packed = Send("02", sql, 0, 1, "ID1", "0", true);
  const QString plain = Send("02", sql, 0, 1, "ID1", "0", false);
  EXPECT_TRUE(plain.startsWith("OK{#}"));
  // Below the threshold both replies would come plain and their being equal would prove nothing.
  EXPECT_GT(plain.size(), qsizetype(apserver::kCompressThreshold));
  EXPECT_EQ(packed, plain);
}

TEST_P(LinkBothTest, ConfigurationReplyHasTwoHeaderFieldsAndLeavesTheRequestTimeAlone) {
  // A marker far from the present: if it still reads 1 afterwards, the request has not touched the
  // time.
  AP::LastRequestTime = TDateTime(1);
  QString config;
  SQLGetServerConfig(config);
  EXPECT_TRUE(config.startsWith("OK{#}")) << config.toStdString();
  EXPECT_TRUE(config.contains("SCHOOL:")) << config.toStdString();
  EXPECT_EQ(AP::LastRequestTime.Value(), 1.0);
  // value(0) gives an empty entry when nothing was logged, so a missing request fails the
  // comparison instead of reading past the list.
  EXPECT_EQ(Log().value(0).Body, Session->FCharFalse);

  // Messages polls do not count as the user's requests, in any letter case.
  for (const QString& sql : {QString("SELECT COUNT(*) FROM g_messages"), QString("SELECT COUNT(*) FROM G_Messages")}) {
    EXPECT_TRUE(Send("02", sql).startsWith("OK{#}"));
    EXPECT_EQ(AP::LastRequestTime.Value(), 1.0) << sql.toStdString();
  }
  EXPECT_TRUE(Send("02", KSelect).startsWith("OK{#}"));
  // Dates count in days, so 1.0 / 24 allows a difference of one hour.
  EXPECT_LT(std::abs(DaySpan(Now(), AP::LastRequestTime)), 1.0 / 24);
}

// The marker is set anew for each statement, so no case leans on the one before it. Lower case
// spelling and the message status table must be recognised as polls too, while a count over
// another table is the user's own request.
TEST_P(LinkBothTest, OnlyTheUsersOwnRequestsMoveTheLastRequestTime) {
  const struct {
    const char* Sql;
    bool Moves;
  } cases[] = {
      {"SELECT COUNT(ID) FROM G_MESSAGE_STATUS WHERE STATUS=1", false},
      {"select count(id) from g_message_status where status=1", false},
      {"SELECT COUNT(*) FROM G_MESSAGES", false},
      {"SELECT COUNT(*) FROM E_STUDENTS", true},
  };
  for (const auto& c : cases) {
    AP::LastRequestTime = TDateTime(1);
    EXPECT_TRUE(Send("02", c.Sql).startsWith("OK{#}")) << c.Sql;
    if (c.Moves)
      EXPECT_LT(std::abs(DaySpan(Now(), AP::LastRequestTime)), 1.0 / 24) << c.Sql;
    else
      EXPECT_EQ(AP::LastRequestTime.Value(), 1.0) << c.Sql;
  }
}

TEST_P(LinkBothTest, TimeToRestartIsStoredWithColonsAndNotifiedOnce) {
  // The time travels in the header of the next reply, not as a message of its own, so a request is
  // needed before it shows in the session. The dot becomes a colon on the way: 12.30 is stored as
  // 12:30.
  Control("restart-time 12.30");
  EXPECT_TRUE(Send("02", KSelect).startsWith("OK{#}"));
  EXPECT_EQ(Session->TimeToRestart(), "12:30");
  ASSERT_EQ(Notices.Notices.size(), 1u);
  EXPECT_EQ(Notices.Notices[0], TUpdateType::utNotify);

  // With no time after the blank the header field comes empty. That clears the stored time but
  // must not notify the observers.
  Control("restart-time ");
  Notices.Notices.clear();
  EXPECT_TRUE(Send("02", KSelect).startsWith("OK{#}"));
  EXPECT_EQ(Session->TimeToRestart(), "");
  EXPECT_TRUE(Notices.Notices.empty());
}

TEST_P(LinkBothTest, CommitWhoseReplyIsLostIsReportedAsUnknownNotRolledBack) {
  TempDir dir;
  GetLogger("TarvoLog").AddAppender(std::make_unique<TAppenderTxt>(dir.File("tarvo.log"), AllLogLevels));
  // The milliseconds make the setting's name new on each run, so a row left by a broken run cannot
  // be mistaken for this one.
  const QString name = "COMMIT" + QString::number(QDateTime::currentMSecsSinceEpoch());
  const QString where = " FROM G_SETTINGS WHERE USER_CD = 0 AND SETT_NAME = '" + name + "'";
  EXPECT_TRUE(Send("03", QString()).startsWith("OK{#}"));
  // Send passes code 03 as it stands, so the test raises the flag itself to make the link treat
  // what follows as part of a transaction.
  AP::InTransaction = true;
  EXPECT_TRUE(Send("02", "INSERT INTO G_SETTINGS (USER_CD, SETT_NAME, SETT_VALUE) VALUES (0, '" + name + "', 'x')")
                  .startsWith("OK{#}"));
  ClearLog();
  // The server carries out the next request and then drops the connection instead of answering.
  // The commit is therefore done, though the link has no means of knowing it.
  Control("reset-after");
  const QString reply = Send("04", QString());

  const QString unknown =
      "Połączenie z serwerem zostało przerwane w trakcie zatwierdzania transakcji.||Nie wiadomo, czy transakcja "
      "została zapisana. Przed ponownym wykonaniem operacji sprawdź dane w systemie.";
  // The caller and the user get the same text. It promises neither a commit nor a rollback,
  // because a new session cannot tell how the old one ended.
  EXPECT_EQ(reply, "ERROR{#}" + unknown);
  EXPECT_EQ(Msgs->Boxes(), QStringList({"error: " + unknown}));
  EXPECT_FALSE(AP::InTransaction);
  EXPECT_FALSE(AP::TransactionLost);
  const QList<TLogged> log = Log();
  EXPECT_EQ(Codes(log).count(QStringLiteral("04")), 1);  // never sent again
  EXPECT_FALSE(Codes(log).contains("05"));
  EXPECT_TRUE(Codes(log).contains("01"));  // the link is restored for what comes next
  QFile f(dir.File("tarvo.log"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_TRUE(FromAnsi(f.readAll()).contains("ERROR [RizER] COMMIT OUTCOME UNKNOWN"));

  // The server did commit: a fresh read finds the row.
  EXPECT_TRUE(Send("02", "SELECT COUNT(*)" + where).startsWith("OK{#}1{#}"));
  // Removes the row again, so the test leaves the settings as it found them.
  EXPECT_TRUE(Send("02", "DELETE" + where).startsWith("OK{#}1"));
}

TEST_P(LinkBothTest, EmptyReplyRollsBackSilently) {
  EXPECT_TRUE(Send("03", QString()).startsWith("OK{#}"));
  AP::InTransaction = true;
  ClearLog();
  Control("zero");
  EXPECT_EQ(Send("02", KSelect), "");
  EXPECT_FALSE(AP::InTransaction);
  // The link sends the rollback on its own, as a second request right after the empty reply. The
  // user sees nothing here because replies are not being logged; with LogResponses on, the same
  // empty reply opens an error box.
  EXPECT_EQ(Codes(Log()), QStringList({"02", "05"}));
  EXPECT_TRUE(Msgs->Boxes().isEmpty()) << Msgs->Boxes().join('\n').toStdString();
}

// The database name becomes part of the test name, so a failure shows at once which server it came
// from. Googletest accepts only letters, digits and underscores there.
INSTANTIATE_TEST_SUITE_P(Databases, LinkBothTest,
                         ::testing::Values(TLinkDialect::Firebird, TLinkDialect::PostgreSQL),
                         [](const auto& AInfo) {
                           return AInfo.param == TLinkDialect::Firebird ? std::string("Firebird")
                                                                        : std::string("PostgreSQL");
                         });

// ---------------------------------------------------------------- faults

TEST_F(LinkTest, ResetDuringAWaitReconnectsLogsInAgainAndResends) {
  const int logins = Session->Logins;
  // The connection drops on the next request and only on that one, so the resend after the new
  // login is answered.
  Control("reset");
  const QString reply = Send("02", KSelect);
  EXPECT_TRUE(reply.startsWith("OK{#}")) << reply.toStdString();
  const QList<TLogged> log = Log();
  // Once before the loss and once after it. Between the two the link asks for the configuration
  // with 00 and logs in with 01, and all of this must stay hidden behind a single reply.
  EXPECT_EQ(CountBody(log, KSelect), 2);
  EXPECT_TRUE(Codes(log).contains("00"));
  EXPECT_TRUE(Codes(log).contains("01"));
  EXPECT_EQ(Session->Logins, logins + 1);
  EXPECT_EQ(Msgs->Of("wait"), QStringList({"Ponowne nawiązywanie połączenia z serwerem..."}));
  EXPECT_EQ(Msgs->Of("hide").size(), 1);
  EXPECT_EQ(App->Locks, 1);
  EXPECT_EQ(App->Unlocks, 1);
  EXPECT_EQ(AP::PendingRequests(), 0);
  EXPECT_TRUE(Msgs->Boxes().isEmpty()) << Msgs->Boxes().join('\n').toStdString();
}

// A refused frame is an answer, not a lost connection: one error, no
// reconnect, and the link goes on. Bounded by a clock in the pump of the
// reconnect loop, so a loop ends the test instead of hanging it.
TEST_P(LinkBothTest, RefusedFrameIsReportedOnceWithoutReconnecting) {
  QElapsedTimer clock;
  clock.start();
  // Runs while the link waits in its reconnect loop. Terminating makes the loop give up after 20
  // seconds, and the check that it is still false shows that this way out was not taken.
  App->OnProcessMessages = [&] {
    if (clock.elapsed() > 20000) AP::Terminating = true;
  };
  const int logins = Session->Logins;
  // A row limit of -1 is well formed for the frame but refused by the server, which answers with
  // an error and keeps the connection.
  const QString reply = Send("02", KSelect, 0, 1, "ID00000001", "-1");
  // The handler refers to the local clock while App outlives the test body, so it is taken out as
  // soon as the request is over.
  App->OnProcessMessages = {};
  EXPECT_FALSE(AP::Terminating);
  EXPECT_TRUE(reply.startsWith("ERROR{#}B009:Nieprawidłowa postać zapytania: row limit")) << reply.toStdString();
  ASSERT_EQ(Msgs->Boxes().size(), 1) << Msgs->Boxes().join('\n').toStdString();
  EXPECT_TRUE(Msgs->Boxes()[0].contains("row limit is not a decimal number")) << Msgs->Boxes()[0].toStdString();
  EXPECT_TRUE(Msgs->Of("wait").isEmpty());
  EXPECT_EQ(Session->Logins, logins);
  EXPECT_EQ(AP::PendingRequests(), 0);
  EXPECT_TRUE(Send("02", KSelect).startsWith("OK{#}"));
}

// A server that drops the connection on one request each time it comes:
// the request is sent again after a restored connection only a few times,
// then ends with one error; the next request restores the link.
TEST_P(LinkBothTest, RequestThatKeepsLosingTheConnectionEndsWithOneError) {
  // The word DROPPED is there for the script's pattern to match. The other statements lack it and
  // pass untouched.
  const QString dropped = "SELECT CODE FROM G_USERS WHERE LOGIN <> 'DROPPED' ORDER BY CODE";
  // The script's fields are parted by tabs: the request code, a pattern for the body and the
  // reply, which here drops the connection each time.
  Control("script 02\t*'DROPPED'*\t{reset}");
  QElapsedTimer clock;
  clock.start();
  App->OnProcessMessages = [&] {
    if (clock.elapsed() > 20000) AP::Terminating = true;
  };
  const int logins = Session->Logins;
  const QString reply = Send("02", dropped);
  App->OnProcessMessages = {};
  EXPECT_FALSE(AP::Terminating);
  EXPECT_TRUE(reply.startsWith("ERROR{#}Serwer ponownie przerwał połączenie")) << reply.toStdString();
  ASSERT_EQ(Msgs->Boxes().size(), 1) << Msgs->Boxes().join('\n').toStdString();
  EXPECT_TRUE(Msgs->Boxes()[0].contains("nie zostanie wysłane kolejny raz")) << Msgs->Boxes()[0].toStdString();
  EXPECT_EQ(CountBody(Log(), dropped), 3);  // the first send and two after a restore
  // Each of the two resends needed a login. The third loss ends the request without restoring the
  // link, so it is the next request that logs in for the third time and brings the count to logins
  // + 3 below.
  EXPECT_EQ(Session->Logins, logins + 2);
  // Each wait message must have been taken down and each lock released, even though the request
  // ended in an error.
  EXPECT_EQ(Msgs->Of("wait").size(), Msgs->Of("hide").size());
  EXPECT_EQ(App->Locks, App->Unlocks);
  EXPECT_EQ(AP::PendingRequests(), 0);
  Control("script-clear");
  EXPECT_TRUE(Send("02", KSelect).startsWith("OK{#}"));
  EXPECT_EQ(Session->Logins, logins + 3);
}

// The two upload codes are exempt from resending. The caller gets an empty reply without an error
// text and has to start the upload again itself, over a link that is already restored.
TEST_F(LinkTest, ResetDuringAnUploadEndsItEmptyWithoutResending) {
  const std::pair<QString, QString> uploads[] = {
      {"33", "0{#}E_STUDENTS{#}PHOTO{#}ID=1{#}"},
      {"49", "0{#}a.txt{#}up/a.txt{#}3{#}"},
  };
  for (const auto& [code, body] : uploads) {
    SCOPED_TRACE(code.toStdString());
    ClearLog();
    Control("reset");
    EXPECT_EQ(Send(code, body), "");
    const QList<TLogged> log = Log();
    EXPECT_EQ(CountBody(log, body), 1);
    EXPECT_TRUE(Codes(log).contains("01"));  // the link itself is restored
    EXPECT_TRUE(AP::SocketAP()->Connected());
  }
}

TEST_F(LinkTest, ResetInsideATransactionFailsTheRequestInsteadOfResending) {
  const QString key = QString::number(QDateTime::currentMSecsSinceEpoch());
  const QString insert = "INSERT INTO G_SETTINGS (USER_CD, SETT_NAME, SETT_VALUE) VALUES (0, 'LOST" + key + "', 'x')";
  EXPECT_TRUE(Send("03", QString()).startsWith("OK"));
  AP::InTransaction = true;
  Control("reset");
  // The new session has no transaction, so a resent INSERT would stand alone while the statements
  // before it were gone. The link must fail the request and lower the flag instead.
  const QString reply = Send("02", insert);
  EXPECT_TRUE(reply.startsWith("ERROR{#}Połączenie z serwerem zostało przerwane w trakcie transakcji."))
      << reply.toStdString();
  EXPECT_FALSE(AP::InTransaction);
  EXPECT_FALSE(AP::TransactionLost);
  const QList<TLogged> log = Log();
  EXPECT_EQ(CountBody(log, insert), 1);
  EXPECT_FALSE(Codes(log).contains("05"));  // nothing left to roll back on the new session
  ASSERT_EQ(Msgs->Of("error").size(), 1);
  EXPECT_TRUE(Msgs->Of("error")[0].contains("Transakcja została wycofana"));

  // The half-done transaction left nothing behind.
  const QString count = Send("02", "SELECT COUNT(*) FROM G_SETTINGS WHERE SETT_NAME = 'LOST" + key + "'");
  // A count of 0 shows both that the server dropped the open transaction with the connection and
  // that the INSERT did not slip through afterwards.
  EXPECT_TRUE(count.startsWith("OK{#}0{#}")) << count.toStdString();
}

// A request started from the event loop while a reconnect logs in again:
// from the events the reconnect pumps, or from a modal loop that the login
// itself runs (as a message box of the user layer would).
TEST_P(LinkBothTest, RequestFromTheEventLoopDuringTheReloginSendsNothing) {
  const QString other = "SELECT 3 FROM G_CONFIG";
  for (const bool fromModalLoop : {false, true}) {
    SCOPED_TRACE(fromModalLoop ? "modal loop of the login" : "events pumped by the reconnect");
    ClearLog();
    Msgs->Clear();
    const int logins = Session->Logins;
    struct TAttempt {
      QString Reply;
      bool LinkUp;  // the new connection was already open
    };
    std::vector<TAttempt> attempts;
    bool armed = true;
    QObject context;
    // Tries a request of its own from inside the reconnect and notes whether the new socket was
    // already open. The reply starts as unset, so an emptied reply can be told from one that was
    // not touched.
    auto intrude = [&] {
      if (!armed) return;
      const bool up = AP::SocketAP()->Connected();
      QString nested = "unset";
      AP::SQLSend("", "02", AP::MakeRequestStream(other), "", 0, 1, true, nested);
      attempts.push_back({nested, up});
    };
    if (fromModalLoop) {
      // The timer fires only once loop.exec runs, so the request is made while the login is still
      // on the stack. The loop ends right after it and lets the login go on.
      Session->OnLogin = [&] {
        QEventLoop loop;
        QTimer::singleShot(0, &context, [&] {
          intrude();
          loop.quit();
        });
        loop.exec();
      };
    } else {
      // Every pump delivers the event posted at the one before it.
      App->OnProcessMessages = [&] { QMetaObject::invokeMethod(&context, intrude, Qt::QueuedConnection); };
    }
    Control("reset");
    const QString reply = Send("02", KSelect);
    // Calls may still be queued after the reply. Disarmed, they return at once, and processEvents
    // below delivers them while the locals they refer to still exist.
    armed = false;
    App->OnProcessMessages = {};
    Session->OnLogin = {};
    QCoreApplication::processEvents();

    EXPECT_TRUE(reply.startsWith("OK{#}")) << reply.toStdString();
    ASSERT_FALSE(attempts.empty());
    bool duringRelogin = false;
    for (const TAttempt& a : attempts) {
      EXPECT_EQ(a.Reply, "");
      duringRelogin = duringRelogin || a.LinkUp;
    }
    // At least one attempt must fall after the socket opened and before the login was done.
    // Without it the test would pass merely because there was no connection to send on.
    EXPECT_TRUE(duringRelogin);
    const QList<TLogged> log = Log();
    EXPECT_EQ(CountBody(log, other), 0);
    // The interrupted request must still finish as usual, with one send before the loss and one
    // after it.
    EXPECT_EQ(CountBody(log, KSelect), 2);
    EXPECT_TRUE(Codes(log).contains("00"));
    EXPECT_EQ(Session->Logins, logins + 1);
    EXPECT_TRUE(Msgs->Boxes().isEmpty()) << Msgs->Boxes().join('\n').toStdString();
    EXPECT_EQ(AP::PendingRequests(), 0);

    // Logged in again: the next request goes out and is served.
    ClearLog();
    EXPECT_TRUE(Send("02", other).startsWith("OK{#}"));
    EXPECT_EQ(CountBody(Log(), other), 1);
  }
}

// How many breaks the server gives in a row, and whether the user must be asked before they end.
struct TFbBreakCase {
  int Breaks;
  bool Asked;
};

// Five breaks are met by five silent resends, which makes six sends in the log. With six breaks
// the fifth resend fails as well, so the question comes, and the yes leads to a seventh send that
// succeeds.
TEST_F(LinkTest, FbBreakIsResentUntilItClearsAndAsksAfterFiveResends) {
  for (const TFbBreakCase& c : {TFbBreakCase{5, false}, TFbBreakCase{6, true}}) {
    SCOPED_TRACE(c.Breaks);
    ClearLog();
    Msgs->Clear();
    // The list is set again in each round, so an answer left over from the case that asks nothing
    // cannot serve the next one.
    Msgs->Answers = {true};
    Control(QString("fbbreak %1").arg(c.Breaks));
    const QString reply = Send("02", KSelect);
    EXPECT_TRUE(reply.startsWith("OK{#}")) << reply.toStdString();
    EXPECT_EQ(CountBody(Log(), KSelect), c.Breaks + 1);
    const QStringList asked = Msgs->Of("question");
    EXPECT_EQ(asked.size(), c.Asked ? 1 : 0);
    if (c.Asked)
      EXPECT_EQ(asked[0], "Minął czas oczekiwania na odpowiedź serwera||Czy wykonać ponowną próbę połączenia?");
    EXPECT_EQ(Msgs->Of("info"), QStringList({"Przywrócono połączenie z serwerem"}));
    EXPECT_EQ(Msgs->Of("wait").value(0), "Nawiązywanie połączenia z serwerem");
    EXPECT_EQ(Msgs->Of("wait").size(), Msgs->Of("hide").size());
  }
}

TEST_F(LinkTest, FbBreakDeclinedEndsTheProgram) {
  Msgs->Answers = {false};
  // Ten breaks are more than the silent resends can outlast, so the question is sure to come.
  Control("fbbreak 10");
  QString reply;
  // Called directly and not through Send because the call must end in an exception and return no
  // reply.
  EXPECT_THROW(AP::SQLSend("", "02", AP::MakeRequestStream(KSelect), "", 0, 1, true, reply), EAbort);
  EXPECT_TRUE(AP::Terminating);
  EXPECT_EQ(App->Terminations, 1);
  EXPECT_TRUE(Msgs->Of("error").value(0).startsWith("Brak łączności z serwerem!"));
  EXPECT_EQ(AP::PendingRequests(), 0);
  // The same value as after a request that ends normally in the nested request test below, so
  // leaving by exception keeps no wait open.
  EXPECT_EQ(AP::WaitIndicator().Counter(), 2);
  // From now on nothing travels.
  ClearLog();
  // Once Terminating is set, a request returns empty without raising again, and Connect does not
  // open a new link.
  EXPECT_EQ(Send("02", KSelect), "");
  EXPECT_TRUE(Log().isEmpty());
  EXPECT_EQ(AP::Connect(), TConnectionStatus::csDisconnected);
}

TEST_F(LinkTest, AlterAndRestartReachTheObserver) {
  const std::pair<QString, TUpdateType> cases[] = {{"alter", TUpdateType::utSystemUpdate},
                                                   {"restart", TUpdateType::utTimestampChange}};
  // The reply itself begins with the command's word in capitals and reaches the caller as it is.
  // The notice comes in addition to it, once per reply.
  for (const auto& [command, type] : cases) {
    SCOPED_TRACE(command.toStdString());
    Notices.Notices.clear();
    Control(command);
    const QString reply = Send("02", KSelect);
    EXPECT_TRUE(reply.startsWith(command.toUpper())) << reply.toStdString();
    ASSERT_EQ(Notices.Notices.size(), 1u);
    EXPECT_EQ(Notices.Notices[0], type);
  }
}

TEST_F(LinkTest, RequestMadeWhileAnotherWaitsGetsNothingAndLeavesItAlone) {
  QString nested = "unset";
  int pendingInside = -1;
  bool waitingInside = false, stillWaiting = false;
  // Runs from the pump of the waiting request. The check on nested lets only the first call
  // through, since a later one would overwrite what was recorded.
  App->OnProcessMessages = [&] {
    if (nested != "unset") return;
    pendingInside = AP::PendingRequests();
    waitingInside = AP::WaitIndicator().TimerActive();
    AP::SQLSend("", "02", AP::MakeRequestStream("SELECT 2 FROM G_CONFIG"), "", 0, 1, true, nested);
    // Looked at right after the refusal: the outer request must still be the one pending, with its
    // timer running.
    stillWaiting = AP::WaitIndicator().TimerActive() && AP::PendingRequests() == 1;
  };
  EXPECT_TRUE(Send("03", QString()).startsWith("OK{#}"));
  // Raised to catch a rollback: an empty reply normally brings one, but the empty reply of a
  // refused nested request must not end the outer request's transaction.
  AP::InTransaction = true;
  ClearLog();
  // One break makes the link wait and pump events, which gives the nested request its chance.
  Control("fbbreak 1");
  const QString reply = Send("02", KSelect);
  App->OnProcessMessages = {};
  // The refused request rolled nothing back under the one in flight.
  EXPECT_TRUE(AP::InTransaction);
  EXPECT_FALSE(Codes(Log()).contains("05"));
  // Ends the transaction that code 03 opened on the server; the flag is then lowered by hand.
  EXPECT_TRUE(Send("05", QString()).startsWith("OK{#}"));
  AP::InTransaction = false;
  EXPECT_EQ(nested, "");
  EXPECT_EQ(pendingInside, 1);
  EXPECT_TRUE(waitingInside);
  EXPECT_TRUE(stillWaiting);
  EXPECT_TRUE(reply.startsWith("OK{#}")) << reply.toStdString();
  EXPECT_EQ(CountBody(Log(), "SELECT 2 FROM G_CONFIG"), 0);
  EXPECT_EQ(AP::PendingRequests(), 0);
  EXPECT_EQ(AP::WaitIndicator().Counter(), 2);
  EXPECT_FALSE(AP::WaitIndicator().TimerActive());
}

TEST_F(LinkTest, TimeoutQuestionComesAfterAllWaitsAndYesWaitsOnce) {
  QElapsedTimer clock;
  qint64 askedAt = -1;
  struct TTimedRecorder : TMessageRecorder {
    QElapsedTimer* Clock;
    qint64* AskedAt;
    // Notes when the question was put, then leaves the answer to the list of the base recorder.
    bool Answer(const QString& AText) override {
      *AskedAt = Clock->elapsed();
      return TMessageRecorder::Answer(AText);
    }
  };
  auto timed = std::make_shared<TTimedRecorder>();
  timed->Clock = &clock;
  timed->AskedAt = &askedAt;
  timed->Answers = {true};
  // Replaces the fixture's recorder, so the questions of this test are found in timed and not in
  // Msgs.
  SetMessages(timed);
  std::vector<int> progress;
  AP::OnConnectProgress = [&](int AWait) { progress.push_back(AWait); };

  Control("delay 7500 1");
  clock.start();
  // One repeat means two waits of 3000 ms before the question, which therefore comes at about 6000
  // ms. The yes allows 3000 more, up to 9000, and the reply delayed by 7500 falls inside that
  // third wait.
  const QString reply = Send("02", KSelect, 3000, 1);
  const qint64 total = clock.elapsed();
  EXPECT_TRUE(reply.startsWith("OK{#}")) << reply.toStdString();
  // 50 ms are allowed for clocks and timers that run slightly early.
  EXPECT_GE(askedAt, 6000 - 50);
  EXPECT_LT(askedAt, 7500);
  EXPECT_GE(total, 7500 - 50);
  EXPECT_EQ(timed->Of("question"),
            QStringList({"Minął czas oczekiwania na odpowiedź z serwera.||Czekać kolejne 3 sekund?||||"
                         "<B>[NIE]</B> - awaryjne wyjście z programu."}));
  EXPECT_EQ(progress, std::vector<int>({1, 2}));
  EXPECT_EQ(CountBody(Log(), KSelect), 1);  // waiting never resends
}

TEST_F(LinkTest, TimeoutDeclinedEndsTheProgram) {
  Msgs->Answers = {false};
  // The reply would come at 7000 ms, a second after both waits are over, so the question is
  // reached first.
  Control("delay 7000 1");
  QString reply;
  EXPECT_THROW(AP::SQLSend("", "02", AP::MakeRequestStream(KSelect), "", 3000, 1, true, reply), EAbort);
  EXPECT_TRUE(AP::Terminating);
  EXPECT_EQ(App->Terminations, 1);
}

TEST_F(LinkTest, DataRightsFilterRewritesOrRefuses) {
  int calls = 0;
  // The filter may hand back another text to be sent in place of the first, or a null string to
  // stop the request.
  AP::OnRequestFilter = [&](const QString& AStatement) {
    ++calls;
    return AStatement.contains("G_CONFIG") ? QString() : AStatement + " ";
  };
  // Rewritten: the server sees the filter's statement.
  EXPECT_TRUE(Send("02", KSelect).startsWith("OK{#}"));
  // Trimmed because the filter added a blank to the statement.
  EXPECT_EQ(Log().value(0).Body.trimmed(), KSelect);
  EXPECT_EQ(calls, 1);

  // Refused: nothing is sent, nothing is rolled back or shown, the count stays.
  ClearLog();
  AP::InTransaction = true;
  // The refused request looks like an empty reply to the caller, but unlike a real one from the
  // server it must not trigger a rollback, so the flag is up while it runs.
  EXPECT_EQ(Send("02", "SELECT * FROM G_CONFIG"), "");
  EXPECT_TRUE(Log().isEmpty());
  EXPECT_TRUE(AP::InTransaction);
  EXPECT_TRUE(Msgs->Boxes().isEmpty());
  EXPECT_EQ(AP::PendingRequests(), 0);
  AP::InTransaction = false;

  // Bypassed, and never asked for other codes.
  AP::BypassDataRights = true;
  // The filter would refuse this text because it names G_CONFIG; the OK shows that it was not
  // asked.
  EXPECT_TRUE(Send("02", "SELECT COUNT(*) FROM G_CONFIG").startsWith("OK{#}"));
  AP::BypassDataRights = false;
  QString time;
  SQLGetServerTime(time);
  // One call for the rewritten statement and one for the refused one. Neither the bypassed
  // statement nor the server time request adds to them.
  EXPECT_EQ(calls, 2);
}

TEST_F(LinkTest, LinkLinesGoToTheLogWithThePasswordMasked) {
  TempDir dir;
  GetLogger("TarvoLog").AddAppender(std::make_unique<TAppenderTxt>(dir.File("tarvo.log"), AllLogLevels));
  AP::LogQueries = true;
  AP::LogResponses = true;
  // The fixture logged in before the appender was added, so a second login is made to get its
  // lines into this file.
  ASSERT_TRUE(Session->DoLogin(Login, Password));
  QFile f(dir.File("tarvo.log"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QString text = FromAnsi(f.readAll());
  EXPECT_TRUE(text.contains("QUERY [RizER] 01{#}" + Login + "{#}***{#}1.0.0{#}FP-TEST{#}0")) << text.toStdString();
  // Searched in the whole text and not just in the query line, so a reply that repeated the
  // password would be caught as well.
  EXPECT_FALSE(text.contains(Password)) << text.toStdString();
  EXPECT_TRUE(text.contains("RESPONSE [RizER] OK{#}"));

  // Replies to statements that read secrets keep only their status word.
  EXPECT_TRUE(Send("02", "SELECT LOGIN, PASSKEY FROM G_USERS").startsWith("OK{#}"));
  // The file stays open while the logger appends to it; going back to the start reads it again
  // with the new lines.
  f.seek(0);
  EXPECT_TRUE(FromAnsi(f.readAll()).contains("RESPONSE [RizER] OK{#}***\r\n"));

  // An empty reply while replies are logged is reported.
  Control("zero");
  EXPECT_EQ(Send("02", KSelect), "");
  // The box quotes the statement, so the user can report which request went unanswered.
  EXPECT_EQ(Msgs->Of("error"),
            QStringList({"(SQLSend) Aplikacja pośrednia nic nie zwróciła w odpowiedzi !||Pytanie: " + KSelect}));
  f.seek(0);
  EXPECT_TRUE(FromAnsi(f.readAll()).contains("ERROR [RizER] NO RESPONSE for query: " + KSelect + "!"));
}

TEST_F(LinkTest, UnreachableServerDuringReconnectAsksWithGrowingLimits) {
  Msgs->Answers = {true, false};
  // Changed after the fixture has connected, so the running link stays up until the reset and only
  // the reconnect meets the dead port.
  AP::Port = "1";  // the server is gone for the link
  Control("reset");
  QString reply;
  EXPECT_THROW(AP::SQLSend("", "02", AP::MakeRequestStream(KSelect), "", 0, 1, true, reply), EAbort);
  // The yes to the first question buys another 10 seconds of attempts. When they fail too, the
  // next question offers 30, and the no ends the program.
  EXPECT_EQ(Msgs->Of("question"),
            QStringList({"Nieudana próba połaczenia z serwerem.||Próbować ponownie przez 10 sekund?",
                         "Nieudana próba połaczenia z serwerem.||Próbować ponownie przez 30 sekund?"}));
  EXPECT_TRUE(Msgs->Of("error").value(0).startsWith("Brak łączności z serwerem!"));
  EXPECT_EQ(Msgs->Of("wait").size(), Msgs->Of("hide").size());
  EXPECT_EQ(App->Locks, App->Unlocks);
  EXPECT_EQ(AP::PendingRequests(), 0);
  EXPECT_TRUE(AP::Terminating);
}

TEST_F(LinkTest, ConnectReportsAnUnreachableServerAndRecovers) {
  const QString port = AP::Port;
  AP::Port = "1";  // nothing listens there
  AP::Timeout = 3000;
  const TConnectionStatus down = AP::Connect();
  // Only the lack of a connection is checked, since a failed attempt may end in more than one
  // status.
  EXPECT_NE(down, TConnectionStatus::csConnected);
  EXPECT_FALSE(AP::SocketAP()->Connected());
  AP::Port = port;
  EXPECT_EQ(AP::Connect(), TConnectionStatus::csConnected);
  EXPECT_TRUE(Send("02", KSelect).startsWith("OK{#}"));
  // The threads of the failed attempts go on trying for a while on their own
  // sockets; they never touch the link's.
  QThread::msleep(2500);
  // Looked at after the pause, when a late attempt on the dead port would have had time to disturb
  // the restored link.
  EXPECT_TRUE(AP::SocketAP()->Connected());
  EXPECT_TRUE(Send("02", KSelect).startsWith("OK{#}"));
}

TEST_F(LinkTest, ServerCertificateMustChainToTheConfiguredCA) {
  const TTestPki pki;
  // A CA that did not sign the server's certificate. The server is the same one the fixture has
  // just reached, so nothing but the check of the chain can make Connect fail.
  AP::CAFile = pki.UntrustedCAFile();
  AP::Timeout = 3000;
  EXPECT_NE(AP::Connect(), TConnectionStatus::csConnected);
  // The connection the fixture had opened must not survive the failed attempt, or requests would
  // go on over the old link.
  EXPECT_FALSE(AP::SocketAP()->Connected());
}

TEST_F(LinkTest, DateTimeFieldWithoutDefaultTakesTheServerTime) {
  // A single mark stands for one empty field, and with an empty default there is nothing local to
  // fill it with.
  QString text = "{#}", none;
  TDateTime when;
  AP::CutFieldAsDateTime(text, when, TDateTime());
  EXPECT_LT(std::abs(DaySpan(Now(), when)), 1.0 / 24);
  // Exactly one request, code 42, shows that the time was asked from the server and not taken from
  // the local clock.
  EXPECT_EQ(Codes(Log()), QStringList({"42"}));
}

TEST_F(LinkTest, ArgumentWithASeparatorIsRefusedUnsent) {
  QString reply;
  // Inside an argument such a mark would be read as the end of a field, so that a{#}b would arrive
  // as two arguments and shift the ones after it.
  for (const QString& key : {QString("a{#}b"), QString("a{|}b"), QString("a{$}b")}) {
    EXPECT_THROW(SQLCache("GET", key, "", 0, reply), EArgumentException) << key.toStdString();
  }
  // One bad name refuses the whole call, although the first name is fine; otherwise part of the
  // files would be deleted.
  EXPECT_THROW(SQLDeleteFiles({"a.txt", "b{#}.txt"}, reply), EArgumentException);
  EXPECT_TRUE(Log().isEmpty());
}

// Filler marks carry nothing: they leave the reply, short or long, one after
// another as they stand, and the bytes received still count them.
TEST_F(LinkTest, FillerMarksLeaveTheReply) {
  const QString tail = QString(5000, u'x');
  // The text is gone through once. In {{~}~} the inner mark is taken out, and the {~} that then
  // closes up from the rest stays, because the result is not searched again.
  const std::pair<QString, QString> cases[] = {
      {"OK{#}a{~}b{#}{|}", "OK{#}ab{#}{|}"},
      {"OK{#}{{~}~}{#}{~}", "OK{#}{~}{#}"},
      {"OK{#}żółć{~}{#}" + tail + "{~}{#}", "OK{#}żółć{#}" + tail + "{#}"},
      {"OK{#}none{#}", "OK{#}none{#}"},
  };
  for (const auto& [scripted, expected] : cases) {
    SCOPED_TRACE(scripted.left(40).toStdString());
    // Played for one matching request only, so each case gets its own reply and not the one
    // before.
    Control(QStringLiteral("script 02\t*FILLER*\t") + scripted + QStringLiteral("\t0\tonce"));
    const qint64 before = AP::BytesReceived;
    EXPECT_EQ(Send("02", QStringLiteral("SELECT 'FILLER' FROM G_USERS")), expected);
    // Counted before the marks are removed: the first case brings 16 and returns 13.
    EXPECT_EQ(AP::BytesReceived - before, scripted.size());
  }
}
