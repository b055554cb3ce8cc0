#pragma once
// The SQL layer against the running stand-in server: the link connected and
// logged in, the dialect's driver set, the message functions recorded. The
// same tests run on Firebird and on PostgreSQL.

#include <gtest/gtest.h>

#include <memory>

#include "foundation/sql/DbSQL.h"
#include "tests/foundation/link/LinkServices.h"
#include "tests/foundation/link/MessageRecorder.h"
#include "tests/foundation/sql/DriverScope.h"
#include "tests/support/ServerFixture.h"

class SqlServerTest : public ::testing::TestWithParam<bool> {
protected:
  void SetUp() override;
  void TearDown() override;

  bool Postgres() const { return GetParam(); }
  // Runs SQL in a session of its own, beside the client's; the reply body.
  QString Direct(const QString& ASql);
  // The number of rows of ATable that AWhere selects, counted in that other session.
  int DirectCount(const QString& ATable, const QString& AWhere);
  // Creates a table of this test (dropped first when a test before left it).
  void CreateTable(const QString& AName, const QString& AColumns);
  // The "02" statements the server received since the last ClearLog.
  QStringList Statements();
  void ClearLog();

  TServerFixture* Server = nullptr;
  std::shared_ptr<TMessageRecorder> Msgs;
  std::shared_ptr<TTestSession> Session;
  std::unique_ptr<DriverScope> Driver;
};

// Both dialects by name in the test list.
std::string DialectName(const ::testing::TestParamInfo<bool>& AInfo);
