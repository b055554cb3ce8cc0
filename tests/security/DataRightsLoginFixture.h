#pragma once
// Server tests that log in as the demo rights templates' accounts: the real
// request filter installed with fixed settings (current semester 20251,
// last 20242), and a login that sets a fresh password directly and checks
// that the account's data rights loaded.
#include "tests/support/LoggedInFixture.h"

#include "foundation/tools/Tools.Security.h"
#include "security/taDBAccess.h"
#include "security/taDBAccessDenied.h"
#include "security/taUser.h"

class DataRightsLoginTest : public LoggedInTest {
protected:
  void SetUp() override {
    LoggedInTest::SetUp();
    if (HasFatalFailure()) return;
    const QString t = True();
    DataRightsSettings() = {[] { return QStringLiteral("20251"); }, [] { return QStringLiteral("20242"); },
                            [t] { return t; }};
    InstallDataRightsFilter();
  }
  void TearDown() override {
    if (!FHidden.isEmpty()) DirectOk(QStringLiteral("DROP POLICY IF EXISTS tarvo_test_hidden ON ") + FHidden);
    RemoveDataRights();
    DataRightsSettings() = {};
    LoggedInTest::TearDown();
  }
  // From here to the end of the test the users' reads of E_STUDENTS see no
  // record of the condition, as the server's read rights keep from a user
  // the records outside them. PostgreSQL: a restrictive read policy of the
  // test. Firebird, which limits no read by row: the users' statements that
  // would read such a record (APatterns, globs of "02" bodies) answered as
  // if it were not there (AReplies).
  void HideStudentsFromUsers(const QString& ACondition, const QStringList& APatterns, const QStringList& AReplies) {
    HideRowsFromUsers(QStringLiteral("E_STUDENTS"), ACondition, APatterns, AReplies);
  }
  // The same for the rows of another table (one table a test).
  void HideRowsFromUsers(const QString& ATable, const QString& ACondition, const QStringList& APatterns,
                         const QStringList& AReplies) {
    if (Postgres()) {
      FHidden = ATable;
      DirectOk(QStringLiteral("CREATE POLICY tarvo_test_hidden ON %1 AS RESTRICTIVE FOR SELECT TO PUBLIC "
                              "USING (NOT COALESCE((%2), FALSE))")
                   .arg(ATable, ACondition));
      return;
    }
    for (int i = 0; i < APatterns.size(); ++i) Script(QStringLiteral("02"), APatterns[i], AReplies.value(i));
  }
  // Logs in as a demo account with a fresh password set directly.
  void LoginAs(const QString& ALogin) {
    const QString password = RandomPassword(16);
    DirectOk(QStringLiteral("UPDATE G_USERS SET PASSKEY = '%1' WHERE LOGIN = '%2'")
                 .arg(MakePasswordKey(password), ALogin));
    Msgs->Clear();
    ASSERT_TRUE(CurrentUser().DoLogin(ALogin, password)) << Msgs->Boxes().join('\n').toStdString();
    ASSERT_TRUE(DBAccessCUBE().Loaded());
    Msgs->Clear();
  }

private:
  QString FHidden;  // the table of the test's hiding policy
};
