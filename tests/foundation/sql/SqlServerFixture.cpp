/*
 * Brings the SQL layer up against a running test server before each test and takes it down
 * afterwards. SetUp picks the server by the test's dialect, fills in the link settings, installs
 * session, messages, application and driver, and connects last. Direct and DirectCount bypass the
 * client's link, so they show what the database has really stored, while Statements and ClearLog
 * work on the server's own request log.
 */
#include "tests/foundation/sql/SqlServerFixture.h"

#include "foundation/link/DbAP.h"

void SqlServerTest::SetUp() {
  Server = &TServerFixture::Get(Postgres() ? TServerFixture::TDialect::PostgreSQL : TServerFixture::TDialect::Firebird);
  AP::Reset();
  AP::Host = QString::fromStdString(Server->Host());
  AP::Port = QString::number(Server->Port());
  AP::CAFile = QString::fromStdString(Server->CaFile());
  AP::Timeout = 10000;
  Msgs = std::make_shared<TMessageRecorder>();
  Session = std::make_shared<TTestSession>();
  Session->FLogin = QString::fromStdString(Server->Login());
  Session->FPassword = QString::fromStdString(Server->Password());
  Session->FCharTrue = Postgres() ? QStringLiteral("t") : QStringLiteral("T");
  Session->FCharFalse = Postgres() ? QStringLiteral("f") : QStringLiteral("N");
  SetMessages(Msgs);
  AP::SetSession(Session);
  AP::SetApplication(std::make_shared<TTestApplication>());
  Driver = std::make_unique<DriverScope>(Postgres());
  SetTransactionAborted(false);
  // The hook captures this fixture, so TearDown has to clear it before the object is gone.
  SQLUserCodeHook = [this] { return Session->FUserCode; };
  AP::CreateSocket();
  // A fatal failure here makes gtest skip the test body, but TearDown still runs.
  ASSERT_EQ(AP::Connect(), TConnectionStatus::csConnected);
  ASSERT_FALSE(Session->FUserCode.isEmpty()) << "the demo user did not log in";
  // Drops the requests of the login, so a test's log starts empty.
  Server->Control("log-clear");
}

void SqlServerTest::TearDown() {
  // The rollback needs the link, so it comes before FreeSocket.
  if (AP::InTransaction) SQL::RollBack();
  SetTransactionAborted(false);
  SQLUserCodeHook = nullptr;
  AP::FreeSocket();
  AP::Reset();
  SetMessages(nullptr);
  AP::SetSession(nullptr);
  AP::SetApplication(nullptr);
  Driver.reset();
}

QString SqlServerTest::Direct(const QString& ASql) { return QString::fromStdString(Server->Sql(ASql.toStdString())); }

int SqlServerTest::DirectCount(const QString& ATable, const QString& AWhere) {
  const QString reply = Direct(QStringLiteral("SELECT COUNT(*) FROM ") + ATable +
                               (AWhere.isEmpty() ? QString() : QStringLiteral(" WHERE ") + AWhere));
  const auto fields = BodyFields(reply.toStdString());
  // A good reply holds "OK" and then the count. Anything else gives -1, which keeps a failed query
  // apart from zero rows.
  return fields.size() >= 2 && fields[0] == "OK" ? std::stoi(fields[1]) : -1;
}

void SqlServerTest::CreateTable(const QString& AName, const QString& AColumns) {
  Direct(QStringLiteral("DROP TABLE ") + AName);  // fails harmlessly when there is none
  const QString reply = Direct(QStringLiteral("CREATE TABLE ") + AName + QStringLiteral(" (") + AColumns + u')');
  // The assertion leaves this helper only; the calling test goes on.
  ASSERT_TRUE(reply.startsWith(QLatin1String("OK"))) << reply.toStdString();
}

QStringList SqlServerTest::Statements() {
  QStringList out;
  for (const auto& e : Server->RequestLog())
    if (e.Code == "02") out << QString::fromStdString(e.Body);
  return out;
}

void SqlServerTest::ClearLog() { Server->Control("log-clear"); }

std::string DialectName(const ::testing::TestParamInfo<bool>& AInfo) { return AInfo.param ? "PostgreSQL" : "Firebird"; }
