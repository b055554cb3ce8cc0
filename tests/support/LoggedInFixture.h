#pragma once
// A client logged in to the stand-in server as the demo administrator, with
// the gateway factories set up as the login window does it, on Firebird
// (param false) or PostgreSQL (true):
//
//   class MyTest : public LoggedInTest {};
//   TEST_P(MyTest, ...) { ... Server->Sql(...); Msgs->Boxes(); ... }
//   INSTANTIATE_TEST_SUITE_P(Db, MyTest, ::testing::Bool(), LoggedInTest::Name);
//
// The factories keep their gateways for the whole binary, as the program
// does; the settings cache is emptied around every test.

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <memory>

#include "foundation/link/DbAP_Hooks.h"
#include "security/taUser.h"
#include "tests/foundation/link/MessageRecorder.h"
#include "tests/support/ServerFixture.h"

#include "tests/foundation/sql/DriverScope.h"

// The logged-in user of the tests: the program's own user session (the
// login of "01" through TUser), with the user's code and data-rights
// template kept at hand.
class TLoggedInSession : public TUserSession {
public:
  QString FUserCode;
  int FVerTemplCD = 0;
  bool DoLogin(const QString& ALogin, const QString& APassword) override;
};

// The gateway class names in the order the login window sets them up; a
// name whose factory the fixture does not set up (its tests set it up
// themselves) changes nothing.
const QStringList& GatewaySetUpOrder();
// Calls every factory's SetUp with the names of GatewaySetUpOrder, in order.
void SetUpGatewayFactories();

class LoggedInTest : public ::testing::TestWithParam<bool> {
public:
  static std::string Name(const ::testing::TestParamInfo<bool>& AInfo) {
    return AInfo.param ? "PostgreSQL" : "Firebird";
  }

protected:
  void SetUp() override;
  void TearDown() override;

  bool Postgres() const { return GetParam(); }
  QString True() const { return Postgres() ? QStringLiteral("t") : QStringLiteral("T"); }
  // SQL in a session of its own; the reply body (UTF-8).
  QString Direct(const QString& ASql);
  // The first field of the first row of a direct query; empty when none.
  QString DirectValue(const QString& ASql);
  // Runs a statement directly and fails the test when it is refused.
  void DirectOk(const QString& ASql);
  // The request log since the last ClearLog: code and body of each request.
  struct TLogged {
    QString Code, Body;
  };
  QList<TLogged> Log();
  QList<TLogged> Log(const QString& ACode);
  void ClearLog();
  void Script(const QString& ACode, const QString& APattern, const QString& AReply, bool AOnce = false);

  TServerFixture* Server = nullptr;
  std::shared_ptr<TMessageRecorder> Msgs;
  std::shared_ptr<TLoggedInSession> Session;
  std::unique_ptr<DriverScope> Driver;
};
