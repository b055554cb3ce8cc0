// The user accounts' operations against the stand-in server on both
// databases: the history check, the rule that a usable administrator always
// remains (oneself included), the deletion of an account with its portal
// permissions and functions in one transaction, and group activation.
#include "tests/support/LoggedInFixture.h"

#include "security/User.Accounts.h"

namespace {

// Calls the UserAccounts operations in a logged-in session and judges each by the messages
// gathered in Msgs and by SQL sent straight to the server, so that a wrong answer and a wrong row
// both show. SetUp leaves the logged-in administrator as the one active administrator, which the
// last-administrator test builds on, and TearDown makes the others active again. MakeUser enters
// the accounts it creates in Made, from which TearDown removes them even when a test stopped
// halfway. The statements differ between the databases only in details such as flag literals,
// which Flag supplies.
class AccountsTest : public LoggedInTest {
protected:
  void SetUp() override {
    // The base set-up has to run first, because the lines below read its Session and send SQL
    // through its Server.
    LoggedInTest::SetUp();
    Me = Session->FUserCode.toInt();
    // Only the logged-in administrator stays usable; the others come back after.
    Others = DirectValues("SELECT CODE FROM G_USERS WHERE USRTYPE = 1 AND CODE <> " + QString::number(Me));
    SetFlags(Others, "ACCOUNT_ACTIVE", false);
  }
  void TearDown() override {
    SetFlags(Others, "ACCOUNT_ACTIVE", true);
    // An account that the test itself has already deleted may still be listed here; its DELETE
    // then simply matches no row.
    for (int code : Made) {
      // Rows that name the account as their creator go before the account itself.
      Direct(QStringLiteral("DELETE FROM D_UNITS WHERE CREATE_USER = %1").arg(code));
      Direct(QStringLiteral("DELETE FROM E_TEACHERS WHERE CREATE_USER = %1").arg(code));
      Direct(QStringLiteral("DELETE FROM G_USERS WHERE CODE = %1").arg(code));
    }
    // The base tear-down comes last, since the statements above still need the server.
    LoggedInTest::TearDown();
  }

  // Runs a query and gives the first column of each row as a number. Rows without columns are
  // skipped, and a result without rows gives an empty list. The column must be numeric, as
  // std::stoi throws on other text.
  QList<int> DirectValues(const QString& ASql) {
    QList<int> out;
    for (const auto& row : BodyRows(Server->Sql(ASql.toStdString())))
      if (!row.empty()) out << std::stoi(row[0]);
    return out;
  }
  // Gives the SQL literal of a flag, with its quotes where the database needs them, so callers
  // paste it into a statement without quoting it again.
  QString Flag(bool AValue) const {
    return Postgres() ? (AValue ? QStringLiteral("TRUE") : QStringLiteral("FALSE"))
                      : (AValue ? QStringLiteral("'T'") : QStringLiteral("'N'"));
  }
  // Sends one UPDATE per code, so an empty list sends nothing. On PostgreSQL, code 7 with "ARC"
  // and false becomes UPDATE G_USERS SET ARC = FALSE WHERE CODE = 7.
  void SetFlags(const QList<int>& ACodes, const char* AField, bool AValue) {
    for (int code : ACodes)
      DirectOk(QStringLiteral("UPDATE G_USERS SET %1 = %2 WHERE CODE = %3").arg(QString::fromLatin1(AField), Flag(AValue)).arg(code));
  }
  // A new account; an administrator when AAdmin, active unless AInactive.
  int MakeUser(const QString& ALogin, bool AAdmin, bool AInactive = false) {
    // ARC and DESKTOP_ACCESS are not given here, so they take whatever the table sets by default;
    // the last-administrator test relies on this making an activated administrator usable.
    DirectOk(QStringLiteral("INSERT INTO G_USERS (LOGIN, NAME, FORENAME, USRTYPE, ACCOUNT_ACTIVE) VALUES ('%1', 'Test', 'Konto', %2, %3)")
                 .arg(ALogin)
                 .arg(AAdmin ? 1 : 2)
                 .arg(Flag(!AInactive)));
    // The database assigns CODE, so it is read back by login. Each login must therefore be used
    // once only.
    const int code = DirectValue(QStringLiteral("SELECT CODE FROM G_USERS WHERE LOGIN = '%1'").arg(ALogin)).toInt();
    Made << code;
    return code;
  }
  bool Exists(int ACode) { return DirectValue(QStringLiteral("SELECT COUNT(*) FROM G_USERS WHERE CODE = %1").arg(ACode)) == "1"; }
  // Asks for the fields on which the last-administrator rule depends. The result is only compared
  // before and after a refused change, so its format does not matter.
  QString Usable(int ACode) {
    return DirectValue(QStringLiteral("SELECT USRTYPE, ACCOUNT_ACTIVE, ARC, DESKTOP_ACCESS FROM G_USERS WHERE CODE = %1").arg(ACode));
  }

  // Code of the logged-in administrator, taken from the session in SetUp.
  int Me = 0;
  // Others are the administrators switched off for the test; Made are the accounts to delete
  // afterwards.
  QList<int> Others, Made;
};

TEST_P(AccountsTest, EveryHistoryTableCanBeCountedAndTheFirstWithRowsIsNamed) {
  const int u = MakeUser("HIST_USER", false);
  EXPECT_TRUE(UserAccounts::FindHistory(u).Table.isEmpty());  // all 41 counts answer
  // One row in D_UNITS through CREATE_USER, then two in E_TEACHERS through CHANGE_USER: both
  // columns count as history.
  DirectOk(QStringLiteral("INSERT INTO D_UNITS (CODE, SEM, CREATE_USER) VALUES ('HIST1', 20251, %1)").arg(u));
  for (const char* code : {"HIST_T1", "HIST_T2"})
    DirectOk(QStringLiteral("INSERT INTO E_TEACHERS (CODE, NAME, CHANGE_USER) VALUES ('%1', 'X', %2)").arg(QLatin1String(code)).arg(u));
  const auto history = UserAccounts::FindHistory(u);
  // The result is D_UNITS with 1, not E_TEACHERS with 2 and not a sum of 3, so the search ends at
  // the first table that has rows.
  EXPECT_EQ(history.Table, QStringLiteral("D_UNITS"));
  EXPECT_EQ(history.Count, 1);
  Msgs->Clear();
  EXPECT_FALSE(UserAccounts::DeleteUser(u));
  // Comparing the whole list also proves that no second warning was shown.
  EXPECT_EQ(Msgs->Of("warning"),
            QStringList{"Nie można skasować tego użytkownika ponieważ zmieniał i/lub dodał on w przeszłości 1 rekord(ów) w tabeli D_UNITS"});
  EXPECT_TRUE(Exists(u));
}

TEST_P(AccountsTest, AFailedHistoryCountStopsTheDeletion) {
  const int u = MakeUser("HIST_FAIL", false);
  // (the PostgreSQL dialect sends table names in lower case)
  Script("02", Postgres() ? "*FROM d_labs*" : "*FROM D_LABS*", "ERROR{#}B021:odmowa{#}", true);
  Msgs->Clear();
  // A count that fails must not pass for a count of zero. The account stays and the error names
  // the table that could not be counted.
  EXPECT_FALSE(UserAccounts::DeleteUser(u));
  EXPECT_TRUE(Exists(u));
  const QString errors = Msgs->Of("error").join('\n');
  EXPECT_TRUE(errors.contains("D_LABS")) << errors.toStdString();
}

TEST_P(AccountsTest, TheLastUsableAdministratorIsNeverTakenAway) {
  // The demo's registry operations of the exports were recorded by the
  // administrator; here he has recorded nothing, so that a delete is refused
  // for being the last administrator, not for his history.
  DirectOk(QStringLiteral("UPDATE E_STUDY_COURSE SET CREATE_USER = NULL WHERE CREATE_USER = %1").arg(Me));
  // Both columns are cleared because a row counts as history through either of them.
  DirectOk(QStringLiteral("UPDATE E_STUDY_COURSE SET CHANGE_USER = NULL WHERE CHANGE_USER = %1").arg(Me));
  ASSERT_TRUE(UserAccounts::FindHistory(Me).Table.isEmpty()) << UserAccounts::FindHistory(Me).Table.toStdString();
  // This account is an administrator by type but not active, so it must not count as the one who
  // remains.
  const int inactive = MakeUser("ADM_NIEAKT", true, true);
  // Only the logged-in administrator can log in: the refusals below must come.
  ASSERT_EQ(DirectValue("SELECT COUNT(*) FROM G_USERS WHERE USRTYPE = 1 AND ACCOUNT_ACTIVE = " + Flag(true) +
                        " AND ARC = " + Flag(false) + " AND DESKTOP_ACCESS = " + Flag(true)),
            "1");
  // Taken before the attempts, so each refusal can be shown to have left the row as it was.
  const QString before = Usable(Me);
  // Run tries one change and returns its result; Change selects the refusal text expected for it.
  struct TCase {
    const char* Name;
    std::function<bool()> Run;
    UserAccounts::TAccountChange Change;
  };
  // Deactivation is tried on a group, so the rule has to look at who remains after the whole group
  // is changed. Taking away desktop access is refused with the deactivation text, because such an
  // administrator can no longer log in here.
  const std::vector<TCase> refused = {
      {"delete", [&] { return UserAccounts::DeleteUser(Me); }, UserAccounts::TAccountChange::Delete},
      {"deactivate", [&] { return UserAccounts::SetAccountsActive({Me, inactive}, false, "Zablokuj &konto"); },
       UserAccounts::TAccountChange::Deactivate},
      {"archive", [&] { return UserAccounts::CheckAccountEdit(Me, "ARC", "T"); }, UserAccounts::TAccountChange::Archive},
      {"no desktop", [&] { return UserAccounts::CheckAccountEdit(Me, "DESKTOP_ACCESS", "N"); },
       UserAccounts::TAccountChange::Deactivate},
      {"demote", [&] { return UserAccounts::CheckAccountEdit(Me, "USRTYPE", "2"); }, UserAccounts::TAccountChange::Demote},
  };
  for (const TCase& c : refused) {
    SCOPED_TRACE(c.Name);
    Msgs->Clear();
    EXPECT_FALSE(c.Run());
    EXPECT_EQ(Msgs->Of("warning"), QStringList{UserAccounts::LastAdminMessage(c.Change)});
    EXPECT_EQ(Usable(Me), before);
  }

  // With a second active administrator the same changes pass.
  SetFlags({inactive}, "ACCOUNT_ACTIVE", true);
  // CheckAccountEdit only answers whether the edit may be made and leaves the row alone. The
  // deactivation below passes because the logged-in administrator is still usable.
  EXPECT_TRUE(UserAccounts::CheckAccountEdit(Me, "ARC", "T"));
  EXPECT_TRUE(UserAccounts::CheckAccountEdit(Me, "USRTYPE", "2"));
  Msgs->Clear();
  EXPECT_TRUE(UserAccounts::SetAccountsActive({inactive}, false, "Zablokuj &konto"));
  // The menu caption's accelerator mark is dropped: "Zablokuj &konto" appears as "Zablokuj konto".
  EXPECT_EQ(Msgs->Of("info"), QStringList{"Operacja [b]Zablokuj konto[/b] zakończona powodzeniem."});
  // Deactivating an account also archives it.
  EXPECT_EQ(DirectValue(QStringLiteral("SELECT ARC FROM G_USERS WHERE CODE = %1").arg(inactive)), True());
  // Both flags must be put back before the account is a usable administrator again; its deletion
  // then passes because another one remains.
  SetFlags({inactive}, "ACCOUNT_ACTIVE", true);
  SetFlags({inactive}, "ARC", false);
  EXPECT_TRUE(UserAccounts::DeleteUser(inactive));
  EXPECT_FALSE(Exists(inactive));
  // Ordinary accounts are never held back by the rule.
  const int plain = MakeUser("ZWYKLE_KONTO", false);
  EXPECT_TRUE(UserAccounts::SetAccountsActive({plain}, false, "Zablokuj konto"));
}

TEST_P(AccountsTest, DeletionTakesThePermissionsAndFunctionsAlongOrNothing) {
  const int u = MakeUser("Z_UPRAWN", false);
  // Both counts are read after the failed and after the successful deletion.
  const QString perms = QStringLiteral("SELECT COUNT(*) FROM AUTH_USER_PERMS WHERE WHO = 4 AND WHO_ID = %1").arg(u);
  const QString funcs = QStringLiteral("SELECT COUNT(*) FROM G_USERS_ASSIGNED_FUNCTION WHERE WHO = 4 AND WHO_ID = %1").arg(u);
  // MIN(ID) picks a permission that exists, without relying on a fixed number.
  DirectOk(QStringLiteral("INSERT INTO AUTH_USER_PERMS (PERMISSION_ID, WHO, WHO_ID) SELECT MIN(ID), 4, %1 FROM AUTH_PERM").arg(u));
  DirectOk(QStringLiteral("INSERT INTO G_USERS_ASSIGNED_FUNCTION (WHO, WHO_ID, FUNCTION_ID, DUNV, DFAC, DINS) VALUES (4, %1, 1, 1, 0, 0)").arg(u));
  // The row itself fails last: the permissions and functions stay too.
  Script("02", "DELETE FROM G_USERS WHERE*", "ERROR{#}B021:odmowa{#}", true);
  Msgs->Clear();
  EXPECT_FALSE(UserAccounts::DeleteUser(u));
  EXPECT_TRUE(Msgs->Of("error").contains("Niepowodzenie podczas usuwania wybranego rekordu!"));
  EXPECT_TRUE(Exists(u));
  EXPECT_EQ(DirectValue(perms), "1");
  EXPECT_EQ(DirectValue(funcs), "1");

  // The scripted refusal was used up by the first attempt, so the same call now goes through.
  EXPECT_TRUE(UserAccounts::DeleteUser(u));
  EXPECT_FALSE(Exists(u));
  EXPECT_EQ(DirectValue(perms), "0");
  EXPECT_EQ(DirectValue(funcs), "0");
}

TEST_P(AccountsTest, GroupActivationSendsLongListsInGroups) {
  QList<int> codes;
  // Codes 900000 to 901399 only make the list long; they are not accounts made by this test.
  for (int i = 0; i < 1400; ++i) codes << 900000 + i;
  const int u = MakeUser("GRUPA_KONT", false, true);
  // The real account comes last of 1401 codes, so it becomes active only if the final group is
  // sent too.
  codes << u;
  ClearLog();
  EXPECT_TRUE(UserAccounts::SetAccountsActive(codes, true, "Odblokuj konto"));
  EXPECT_EQ(DirectValue(QStringLiteral("SELECT ACCOUNT_ACTIVE FROM G_USERS WHERE CODE = %1").arg(u)), True());
  int updates = 0;
  for (const auto& l : Log("02"))
    if (l.Body.startsWith("UPDATE G_USERS")) ++updates;
  // Two statements for 1401 codes mean that a group holds at least 701 and at most 1400 of them.
  EXPECT_EQ(updates, 2);
  EXPECT_EQ(UserAccounts::InConditions("CODE", {1, 2, 3}, 2), (QStringList{"CODE IN (1,2)", "CODE IN (3)"}));
}

TEST_P(AccountsTest, ACorrectedAddressIsStoredAsTextOnlyInAnAddressColumn) {
  const int u = MakeUser("ADRES_KONTA", false);
  const int other = MakeUser("ADRES_INNY", false);
  // The placeholder stays open, as the query is filled once for each of the two accounts.
  const QString email = QStringLiteral("SELECT EMAIL FROM G_USERS WHERE CODE = %1");
  struct TCase {
    const char* Field;
    QString Address;
    bool Stored;
  };
  // Quotes must come back exactly as typed, and the column name is accepted in lower case. A
  // column that holds no address, or a name with more SQL in it, is refused.
  const std::vector<TCase> cases = {
      {"EMAIL", "o'brien@uczelnia.example", true},
      {"EMAIL", "'w apostrofach'@uczelnia.example'", true},
      {"email", "a@b.example', USRTYPE = '1", true},  // stays one text
      {"USRTYPE", "1", false},
      {"EMAIL = 'x', USRTYPE", "1", false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Field);
    Msgs->Clear();
    EXPECT_EQ(UserAccounts::UpdateUserAddress(u, c.Field, c.Address), c.Stored);
    if (c.Stored) EXPECT_EQ(DirectValue(email.arg(u)), c.Address);
    else EXPECT_EQ(Msgs->Of("error").size(), 1);
    // MakeUser gave type 2, and no case may change it, whatever the address or field contains.
    EXPECT_EQ(DirectValue(QStringLiteral("SELECT USRTYPE FROM G_USERS WHERE CODE = %1").arg(u)), "2");
  }
  // The second account shows that the updates were limited to the first one's row.
  EXPECT_FALSE(DirectValue(email.arg(other)).contains('@'));
}

INSTANTIATE_TEST_SUITE_P(Db, AccountsTest, ::testing::Bool(), LoggedInTest::Name);

}  // namespace
