// The service ticket and the query log against the stand-in server, on
// Firebird and on PostgreSQL.

#include "foundation/link/DbAP.h"
#include "foundation/utils/Logger.Factory.h"
#include "foundation/tools/Tools.Security.h"
#include "platform/core/CodePages.h"
#include "tests/foundation/sql/SqlServerFixture.h"
#include "tests/support/TestEnv.h"

#include <QFile>
#include <gtest/gtest.h>

#include "tests/platform/sql/QStringPrint.h"

namespace {

class TicketServerTest : public SqlServerTest {};

TEST_P(TicketServerTest, TicketIsInsertedForTheUserAndReadBack) {
  const int code = Session->FUserCode.toInt();
  // The code is captured by value because the hook is global and may outlive this scope. It has to
  // be in place before the ticket is requested, or the request is refused.
  TicketOwnerSource() = [code] { return TTicketOwner{4, code}; };
  QString ticket;
  CreateServiceTicket("tarvo", 4, code, ticket, 1);
  ASSERT_FALSE(ticket.isEmpty()) << Msgs->Boxes().join("\n").toStdString();
  EXPECT_TRUE(ticket.startsWith("ST-"));
  EXPECT_TRUE(Msgs->Boxes().isEmpty()) << Msgs->Boxes().join("\n").toStdString();

  const QString reply = Direct("SELECT SERVICE, IS_PRIMARY, WHO, WHO_ID FROM AUTH_CAS_TICKET_SERVICE WHERE TICKET = '" +
                               ticket + "'");
  // The reply starts with OK, each field ends with {#} and the record with {|}. The values are the
  // service, primary 1, user kind 4 and the user's code.
  EXPECT_EQ(reply, QStringLiteral("OK{#}tarvo{#}1{#}4{#}%1{#}{|}NONEXT{#}").arg(code)) << reply.toStdString();
  EXPECT_EQ(DirectCount("AUTH_CAS_TICKET_SERVICE", "TICKET = '" + ticket + "' AND CREATED IS NOT NULL"), 1);

  // Someone else's key is refused before anything is sent.
  ClearLog();
  QString other = "x";
  CreateServiceTicket("tarvo", 4, code + 1, other, 1);
  EXPECT_EQ(other, "");
  EXPECT_TRUE(Statements().isEmpty());
  TicketOwnerSource() = nullptr;
}

TEST_P(TicketServerTest, LogWithQueriesAndResponsesHoldsNoSecret) {
  TempDir dir;
  const QString path = dir.File(SessionLogFileName(Now()));
  // The appender and both switches come before the new connection, so that the login request also
  // lands in this file.
  GetLogger("TarvoLog").AddAppender(std::make_unique<TAppenderTxt>(path, AllLogLevels));
  AP::LogQueries = true;
  AP::LogResponses = true;
  // Connecting again logs the user in again: the "01" request is logged.
  ASSERT_EQ(AP::Connect(), TConnectionStatus::csConnected);
  const QString where = "CODE='" + Session->FUserCode + "'";
  ASSERT_TRUE(QUICK_Select("PASSKEY", "G_USERS", where));
  // The columns are counted from 1. The old key is kept to be restored below and to be searched
  // for in the log.
  const QString oldKey = QUICK_AsString(1);
  const QString key = MakePasswordKey(QStringLiteral("Nowe-Hasło1"));
  TUpdateInsertSQL st;
  st.Put("PASSKEY", key);
  EXPECT_TRUE(st.Update("G_USERS", where));
  ASSERT_TRUE(QUICK_Select("PASSKEY", "G_USERS", where));
  EXPECT_EQ(QUICK_AsString(1), key);
  // The demo user logs in with its own password again afterwards.
  st.Put("PASSKEY", oldKey);
  EXPECT_TRUE(st.Update("G_USERS", where));
  const int code = Session->FUserCode.toInt();
  TicketOwnerSource() = [code] { return TTicketOwner{4, code}; };
  QString ticket;
  CreateServiceTicket("moodle", 4, code, ticket, 0);
  ASSERT_FALSE(ticket.isEmpty());
  TicketOwnerSource() = nullptr;
  // The switches are global, so they are turned off again for the tests that follow.
  AP::LogQueries = false;
  AP::LogResponses = false;

  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QString log = FromAnsi(f.readAll());
  // Proves that the queries were really logged. With an empty file the search for secrets below
  // would pass without testing anything.
  EXPECT_TRUE(log.contains("QUERY [RizER] 01{#}")) << log.toStdString();
  // The parts are searched for as well as the whole: mid(9) is the hash behind the salt and the
  // dollar sign, and right(32) the random end of the ticket. A log that masked just the beginning
  // would still be caught. Empty texts are skipped because contains() is true for them.
  for (const QString& secret :
       {QString::fromStdString(Server->Password()), key, key.mid(9), oldKey.mid(9), ticket, ticket.right(32)})
    if (!secret.isEmpty()) {
      EXPECT_FALSE(log.contains(secret)) << secret.toStdString() << "\n" << log.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Dialects, TicketServerTest, ::testing::Values(false, true), DialectName);

}  // namespace
