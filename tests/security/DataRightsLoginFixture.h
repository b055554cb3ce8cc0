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
    RemoveDataRights();
    DataRightsSettings() = {};
    LoggedInTest::TearDown();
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
};
