/*
 * Brings the client's global state up for one test and takes it down again: the server for the
 * chosen dialect, the connection settings, the message recorder, the session and the SQL driver,
 * then a real connect that logs the user in. The order in SetUp matters, because connecting uses
 * what was installed before it, and the gateways are set up only after the login. During a test
 * the Direct methods send SQL straight to the server object, past the client's connection, while
 * the log and script methods steer the server through its control commands.
 */
#include "tests/support/LoggedInFixture.h"

#include "foundation/link/DbAP.h"
#include "foundation/link/DbAP_Functions.h"
#include "foundation/sql/DbSQL.h"
#include "dictionaries/Gateway.Dictionary.h"
#include "middletier/DataModel.G.Settings.h"
#include "middletier/Gateway.D.DutyDiff.Factory.h"
#include "middletier/Gateway.D.GroupSet.Factory.h"
#include "middletier/Gateway.E.Teacher.Factory.h"
#include "middletier/Gateway.G.MarkConfig.Factory.h"
#include "middletier/Gateway.G.Settings.Factory.h"
#include "middletier/Gateway.G.User.Factory.h"
#include "middletier/Gateway.G.UserFunctions.Factory.h"
#include "middletier/Gateway.SELS.Legitimation.Factory.h"
#include "tests/foundation/sql/DriverScope.h"

#include <functional>

bool TLoggedInSession::DoLogin(const QString& ALogin, const QString& APassword) {
  // The code and the template are copied only after a successful login and emptied after a failed
  // one, so no values of an earlier login remain and SetUp can tell from an empty FUserCode that
  // it failed.
  const bool done = TUserSession::DoLogin(ALogin, APassword);
  FUserCode = done ? CurrentUser().sUserCode : QString();
  FVerTemplCD = done ? CurrentUser().VerTempl_CD.toInt() : 0;
  return done;
}

const QStringList& GatewaySetUpOrder() {
  // Built on the first call and kept to the end of the program, so the returned reference stays
  // valid.
  static const QStringList order = {
      "TDictionaryGateway",   "TUnitsGateway",         "TGroupSetGateway", "TSettingsGateway",
      "TMarkConfigGateway",   "TDissertationGateway",  "TTeacherGateway",  "TLegitimationGateway", "TUnitDayGateway",
      "TDutyDiffGateway",     "TUserFunctionsGateway", "TUserGateway",     "TDutyCloseGateway",
      "TStudentGateway",      "TExamGateway"};
  return order;
}

void SetUpGatewayFactories() {
  // The names drive the outer loop, so the order of this array doesn't decide the order of the
  // gateways. A further factory has to be added here, and its class name has to be in
  // GatewaySetUpOrder.
  const std::function<void(const QString&)> factories[] = {
      TDictionaryGatewayFactory::SetUp,   TGroupSetGatewayFactory::SetUp,      TSettingsGatewayFactory::SetUp,
      TMarkConfigGatewayFactory::SetUp,   TTeacherGatewayFactory::SetUp,       TLegitimationGatewayFactory::SetUp,
      TDutyDiffGatewayFactory::SetUp,     TUserFunctionsGatewayFactory::SetUp, TUserGatewayFactory::SetUp};
  // Each name goes to every factory; only the factory of that class takes it.
  for (const QString& name : GatewaySetUpOrder())
    for (const auto& setUp : factories) setUp(name);
}

void LoggedInTest::SetUp() {
  Server = &TServerFixture::Get(Postgres() ? TServerFixture::TDialect::PostgreSQL : TServerFixture::TDialect::Firebird);
  AP::Reset();
  AP::Host = QString::fromStdString(Server->Host());
  AP::Port = QString::number(Server->Port());
  AP::CAFile = QString::fromStdString(Server->CaFile());
  AP::Timeout = 10000;
  Msgs = std::make_shared<TMessageRecorder>();
  ResetCurrentUser();
  Session = std::make_shared<TLoggedInSession>();
  // The login and password are put in after the user was reset and before the connect.
  CurrentUser().Login = QString::fromStdString(Server->Login());
  CurrentUser().Password = QString::fromStdString(Server->Password());
  SetMessages(Msgs);
  AP::SetSession(Session);
  AP::SetApplication(std::make_shared<IAPApplication>());
  Driver = std::make_unique<DriverScope>(Postgres());
  InstallUserHooks();
  AP::CreateSocket();
  // A failed assertion here ends SetUp and skips the test's body, but TearDown still runs, so it
  // has to cope with a half-built fixture.
  ASSERT_EQ(AP::Connect(), TConnectionStatus::csConnected);
  // Being connected doesn't prove the login, so the user code is checked as well.
  ASSERT_FALSE(Session->FUserCode.isEmpty()) << "the demo user did not log in";
  SetUpGatewayFactories();
  TSettings::Clear();
  // Drops replies scripted by an earlier test. The log is cleared last, so that the requests of
  // the login don't show up in a test's Log().
  Server->Control("script-clear");
  ClearLog();
}

void LoggedInTest::TearDown() {
  TSettings::Clear();
  if (Server) Server->Control("script-clear");
  // A transaction left open by a failed test is rolled back while the socket still exists;
  // FreeSocket below takes it away.
  if (AP::InTransaction) SQL::RollBack();
  RemoveUserHooks();
  AP::FreeSocket();
  AP::Reset();
  SetMessages(nullptr);
  AP::SetSession(nullptr);
  AP::SetApplication(nullptr);
  Driver.reset();
  ResetCurrentUser();
}

QString LoggedInTest::Direct(const QString& ASql) { return QString::fromStdString(Server->Sql(ASql.toStdString())); }

QString LoggedInTest::DirectValue(const QString& ASql) {
  const auto rows = BodyRows(Server->Sql(ASql.toStdString()));
  // No row and a row without fields both give an empty string, so a test can't tell them apart by
  // this value.
  return rows.empty() || rows[0].empty() ? QString() : QString::fromStdString(rows[0][0]);
}

void LoggedInTest::DirectOk(const QString& ASql) {
  const QString reply = Direct(ASql);
  // The assertion leaves only this function: the test is marked as failed, but its body goes on
  // after the call.
  ASSERT_TRUE(reply.startsWith(QLatin1String("OK"))) << ASql.toStdString() << "\n" << reply.toStdString();
}

QList<LoggedInTest::TLogged> LoggedInTest::Log() {
  QList<TLogged> out;
  for (const auto& e : Server->RequestLog())
    out.append({QString::fromStdString(e.Code), QString::fromStdString(e.Body)});
  return out;
}

QList<LoggedInTest::TLogged> LoggedInTest::Log(const QString& ACode) {
  QList<TLogged> out;
  // Fetches the whole log on each call and keeps the entries whose code is exactly ACode, in their
  // order.
  for (const TLogged& e : Log())
    if (e.Code == ACode) out << e;
  return out;
}

void LoggedInTest::ClearLog() { Server->Control("log-clear"); }

void LoggedInTest::Script(const QString& ACode, const QString& APattern, const QString& AReply, bool AOnce) {
  // The fields are joined by tabs. With AOnce two more follow, "0" and "once"; without it the
  // command ends at the reply.
  Server->Control((QStringLiteral("script ") + ACode + u'\t' + APattern + u'\t' + AReply +
                   (AOnce ? QStringLiteral("\t0\tonce") : QString()))
                      .toStdString());
}
