// Virtual accounts through the stand-in server's command "31" (scripted) on
// both databases, the accounts' deletes, and the moving of unclaimed
// statement payments to the owners of the accounts they were sent to.

#include "dictionaries/DataModel.DicLibrary.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "dictionaries/Gateway.Dictionary.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/utils/Core.Exceptions.h"
#include "platform/sql/DB.h"
#include "middletier/DataModel.G.Settings.h"
#include "shell/settings/taSettings.h"
#include "shell/tools/taTools_Bank.h"
#include "shell/tools/taTools_Charges.h"
#include "tests/support/LoggedInFixture.h"

#include <QDate>
#include <gtest/gtest.h>

namespace {

// Checks the bank side of the charges against a server whose replies can be scripted and whose
// request log can be read. Tests insert rows directly, call a TOOL_ routine, then compare the
// rows, the messages shown and the requests sent. Rows are tied to an owner number that is new for
// each test, so counts stay apart. The candidates' fixture builds on the bank fixture and adds a
// candidate, preferences and statement positions. Hooks stand in for the statement gateway and
// window, and checks of SQL::TransactionActive show who ends a transaction.
int NextOwner() {
  // Static, so the number keeps rising through the whole run: the first test gets 980001, the next
  // 980002, and rows left by one test are not counted by another.
  static int id = 980000;
  return ++id;
}

class ChargesBankServerTest : public LoggedInTest {
protected:
  void SetUp() override {
    LoggedInTest::SetUp();
    Owner = QString::number(NextOwner());
  }
  void TearDown() override {
    // The settings go from the table first and from the cache second, so that the next read cannot
    // bring the test's values back.
    Direct(QStringLiteral("DELETE FROM G_SETTINGS WHERE SETT_NAME IN ('BANKNO', 'SCHOOLNO', 'VACC_MODE')"));
    TSettings::Clear();
    LoggedInTest::TearDown();
  }
  // Deletes before inserting, so a name has one row for user 0 whatever was stored before.
  // Clearing the cache makes the next read see the new value.
  void Setting(const QString& AName, const QString& AValue) {
    Direct(QStringLiteral("DELETE FROM G_SETTINGS WHERE SETT_NAME = '%1'").arg(AName));
    DirectOk(QStringLiteral("INSERT INTO G_SETTINGS (USER_CD, SETT_NAME, SETT_VALUE) VALUES (0, '%1', '%2')")
                 .arg(AName, AValue));
    TSettings::Clear();
  }
  QString Count(const QString& ATable, const QString& AWhere) {
    return DirectValue(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(ATable, AWhere));
  }
  QString Owner;
};

TEST_P(ChargesBankServerTest, VirtualAccountsComeFromTheServersCommand) {
  // Any request for command 31 gets this reply. In mode xr its fields frame the number: PL61, the
  // bank 10203040, then school 1234, 0001, account 00012345 and the closing 7.
  Script(QStringLiteral("31"), QStringLiteral("*"), QStringLiteral("OK{#}1{#}PL61{#}0001{#}7{#}"));
  const struct {
    const char* Name;
    const char* Bank;
    const char* Mode;
    const char* Type;
    const char* Sent;    // the request, empty when nothing may be sent
    const char* Number;  // empty: no number
  } cases[] = {
      {"a bank number of 7", "1020304", "xr", "01", "", ""},
      {"a bank number of 9", "102030405", "xr", "01", "", ""},
      {"a blank inside", "1020 304", "xr", "01", "1020304{#}1234{#}00012345{#}%1{#}xr{#}01", ""},
      {"eight characters", "10203040", "xr", "00", "10203040{#}1234{#}00012345{#}%1{#}xr{#}99",
       "PL61 10203040 12340001000123457"},
      {"mode vq", "10203040", "vq", "**", "10203040{#}1234{#}00012345{#}%1{#}vq{#}0", "PL61 10203040 12340001017"},
  };
  // The requests show how the type is translated: 01 goes out unchanged, 00 becomes 99 in mode xr,
  // and ** becomes 0 in mode vq. Blanks in the account and school number are dropped, so "12 34"
  // is sent as 1234.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Setting(QStringLiteral("BANKNO"), QLatin1String(c.Bank));
    ClearLog();
    Msgs->Clear();
    // A leftover value proves that a refusal empties the output instead of leaving it untouched.
    QString number = QStringLiteral("stale");
    TOOL_AddVirtualAccount(QLatin1String(c.Type), QStringLiteral("0001 2345"), QLatin1String(c.Mode), number,
                           QStringLiteral("12 34"), Owner);
    const auto sent = Log(QStringLiteral("31"));
    // Bank numbers of seven and nine digits stop before any request: one error message, no number.
    if (!*c.Sent) {
      EXPECT_TRUE(sent.isEmpty());
      EXPECT_TRUE(number.isEmpty());
      ASSERT_EQ(Msgs->Of(QStringLiteral("error")).size(), 1);
      EXPECT_TRUE(Msgs->Of(QStringLiteral("error"))[0].contains(QStringLiteral("numer rozliczeniowy banku")));
      continue;
    }
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].Body, QString::fromUtf8(c.Sent).arg(Owner));
    if (*c.Number) {
      EXPECT_EQ(number, QString::fromUtf8(c.Number));
    }
  }
  // A refusal gives no number; so does a missing school number.
  Setting(QStringLiteral("BANKNO"), QStringLiteral("10203040"));
  // The successful reply has to be removed first, or it could still answer in place of the
  // refusal.
  Server->Control("script-clear");
  Script(QStringLiteral("31"), QStringLiteral("*"), QStringLiteral("ERROR{#}B031:odmowa{#}"));
  QString number = QStringLiteral("stale");
  TOOL_AddVirtualAccount(QStringLiteral("01"), QStringLiteral("00012345"), QStringLiteral("xr"), number,
                         QStringLiteral("1234"), Owner);
  EXPECT_TRUE(number.isEmpty());
  // The demo's school number would stand in for the missing one.
  Direct(QStringLiteral("DELETE FROM G_SETTINGS WHERE SETT_NAME = 'SCHOOLNO'"));
  // With the row deleted, the cache cleared and an empty argument passed, no school number is left
  // to fall back on.
  TSettings::Clear();
  ClearLog();
  Msgs->Clear();
  TOOL_AddVirtualAccount(QStringLiteral("01"), QStringLiteral("00012345"), QStringLiteral("xr"), number, QString(),
                         Owner);
  EXPECT_TRUE(Log(QStringLiteral("31")).isEmpty());
  ASSERT_EQ(Msgs->Of(QStringLiteral("error")).size(), 1);
  EXPECT_TRUE(Msgs->Of(QStringLiteral("error"))[0].contains(QStringLiteral("numer szkoły")));
  // A field that would cut the request into other fields is not sent.
  TOOL_AddVirtualAccount(QStringLiteral("01"), QStringLiteral("0001{#}2345"), QStringLiteral("xr"), number,
                         QStringLiteral("1234"), Owner);
  // The log was last cleared before the previous call, so this covers both refused calls.
  EXPECT_TRUE(Log(QStringLiteral("31")).isEmpty());
}

TEST_P(ChargesBankServerTest, AnOwnersAccountsAreDeletedByTypeOrAll) {
  for (const char* type : {"01", "02", "03"})
    DirectOk(QStringLiteral("INSERT INTO C_VIRTUAL_ACC (OWNER, FAC, ACCTYPE, STUDCODE) VALUES (%1, '05', '%2', '1')")
                 .arg(Owner, QLatin1String(type)));
  const QString mine = QStringLiteral("OWNER = ") + Owner;
  // Deactivates type 02 alone; the count of one below shows that 01 and 03 stayed active. The flag
  // is a boolean on one database and a letter on the other.
  ASSERT_TRUE(TOOL_SetVirtualAccountsActive(QStringLiteral("02"), Owner, false));
  EXPECT_EQ(Count(QStringLiteral("C_VIRTUAL_ACC"), mine + QStringLiteral(" AND ACCOUNT_ACTIVE = ") +
                                                       (Postgres() ? "FALSE" : "'N'")),
            QStringLiteral("1"));
  ASSERT_TRUE(TOOL_DeleteVirtualAccount(QStringLiteral("01"), Owner));
  EXPECT_EQ(Count(QStringLiteral("C_VIRTUAL_ACC"), mine), QStringLiteral("2"));
  // An owner that is not a plain number is refused with false, even though ** asks for every type.
  // The two accounts left are deleted by the next call.
  EXPECT_FALSE(TOOL_DeleteVirtualAccount(QStringLiteral("**"), QStringLiteral("1 OR 1=1")));
  ASSERT_TRUE(TOOL_DeleteVirtualAccount(QStringLiteral("**"), Owner));
  EXPECT_EQ(Count(QStringLiteral("C_VIRTUAL_ACC"), mine), QStringLiteral("0"));
}

TEST_P(ChargesBankServerTest, UnclaimedPaymentsMoveToTheOwnersOfTheirAccounts) {
  DirectOk(QStringLiteral("INSERT INTO C_VIRTUAL_ACC (OWNER, FAC, ACCTYPE, STUDCODE) VALUES (%1, '01', '02', '%2')")
               .arg(Owner, Owner.rightJustified(14, u'0')));
  const auto orphan = [&](const QString& AFromID, const QString& AAmount, const QString& ADoc) {
    DirectOk(QStringLiteral("INSERT INTO C_ORPHAN_CHARGES (REP_ID, POSNO, DOCNO, POSDATE, AMOUNT, FROMACC, FROMID, "
                            "FROMNAME, TONAME, DESCRIPTION) VALUES (7, 3, '%1', '2026-11-02', %2, '', '%3', 'Jan "
                            "Kowalski', 'Uczelnia', 'Opłata')")
                 .arg(ADoc, AAmount, AFromID));
  };
  // A payment finds its account by FAC, ACCTYPE and STUDCODE joined together: for owner 980001
  // that is 01, 02 and 00000000980001, giving 010200000000980001.
  const QString code = QStringLiteral("0102") + Owner.rightJustified(14, u'0');
  orphan(code, QStringLiteral("120.5"), QStringLiteral("D-") + Owner);
  orphan(code, QStringLiteral("30"), QStringLiteral("E-") + Owner);
  // Type 99 has no account, so this payment matches the conditions below but can never be moved.
  orphan(QStringLiteral("0199") + Owner.rightJustified(14, u'0'), QStringLiteral("9"), QStringLiteral("F-") + Owner);
  EXPECT_EQ(TOOL_MoveOrphanCharges(QStringLiteral("a.DOCNO = 'D-%1'").arg(Owner)), 1);
  // D has already left the table, so of the two payments that match only E moves. The third call
  // finds F alone and returns 0, which shows that nothing is moved twice.
  EXPECT_EQ(TOOL_MoveOrphanCharges(QStringLiteral("a.DOCNO LIKE '%-%1'").arg(Owner)), 1);
  EXPECT_EQ(TOOL_MoveOrphanCharges(QStringLiteral("a.DOCNO LIKE '%-%1'").arg(Owner)), 0);
  EXPECT_EQ(Count(QStringLiteral("C_ORPHAN_CHARGES"), QStringLiteral("DOCNO LIKE '%-%1'").arg(Owner)),
            QStringLiteral("1"));  // the payment to no account stays
  const auto rows = BodyRows(Server->Sql(
      QStringLiteral("SELECT WHO, CHRG_TYPE, AMOUNT, USED, CHARGEBACK, DONE, BANKREP_ID, POSNO, POSDATE, FROM_ACC, "
                     "FROM_NAME, TO_NAME, DESCR FROM C_BANKREP_DET WHERE WHO_ID = %1 ORDER BY DOCNO")
          .arg(Owner)
          .toStdString()));
  ASSERT_EQ(rows.size(), 2u);
  // Compares units instead of text, since the databases may print decimals differently: 120.5 is
  // 1205000 units however many zeros follow.
  const auto amount = [](const std::string& A) { return TChargeAmount::Parse(QString::fromStdString(A))->Units(); };
  EXPECT_EQ(rows[0][0], "1");
  EXPECT_EQ(rows[0][1], "0");
  EXPECT_EQ(amount(rows[0][2]), 1205000);
  EXPECT_EQ(amount(rows[0][3]), 0);
  EXPECT_EQ(amount(rows[0][4]), 0);
  EXPECT_TRUE(rows[0][5] == "N" || rows[0][5] == "f");
  EXPECT_EQ(rows[0][6], "7");
  EXPECT_EQ(rows[0][7], "3");
  EXPECT_EQ(rows[0][8], "2026-11-02");
  EXPECT_EQ(rows[0][9], "null");  // an empty sender account is not written
  EXPECT_EQ(QString::fromStdString(rows[0][10]), QStringLiteral("Jan Kowalski"));
  EXPECT_EQ(QString::fromStdString(rows[0][12]), QStringLiteral("Opłata"));
  EXPECT_EQ(amount(rows[1][2]), 300000);
}

TEST_P(ChargesBankServerTest, AStatementsHeaderWithItsAccountAndBank) {
  // The bank's names come through the dictionaries, so the gateway is set up and the dictionaries
  // refreshed here; the same is undone at the end, after the test's bank has been used.
  TDictionaryGatewayFactory::SetUp(QStringLiteral("TDictionaryGateway"));
  TPseudoDicLibrary::Instance().Refresh();
  TTDictionary::Refresh();
  // The IDs are fixed, so rows from an earlier run have to go before the inserts. The account goes
  // first because it refers to the bank.
  Direct(QStringLiteral("DELETE FROM C_FINACC WHERE ID = 9901"));
  Direct(QStringLiteral("DELETE FROM DIC_BANKS WHERE CD = 9901"));
  DirectOk(QStringLiteral("INSERT INTO DIC_BANKS (CD, IDX, SHT, NME, NUMBER) VALUES (9901, 9901, 'PKO', 'PKO Bank "
                          "Polski', '10201010')"));
  DirectOk(QStringLiteral("INSERT INTO C_FINACC (ID, NUMBER, NAME, BANK_ID) VALUES (9901, '11', 'Rachunek czesnego', 9901)"));
  DirectOk(QStringLiteral("INSERT INTO C_BANKREP_MAIN (NUMBER, FINACC_ID, REPDATE, NPOS, TOTAL) VALUES ('W/%1', 9901, "
                          "'2026-11-30', 12, 1234.5)")
               .arg(Owner));
  const int id = DirectValue(QStringLiteral("SELECT MAX(ID) FROM C_BANKREP_MAIN")).toInt();
  QString number, account, total, positions, date, bankShort, bankName;
  ASSERT_TRUE(TOOL_GetReportDetails(id, number, account, total, positions, date, bankShort, bankName));
  // The total is normalised to two decimals, 1234.5 becoming "1234.50", and the account and bank
  // are given by name, not by ID.
  EXPECT_EQ(QStringList({number, account, total, positions, date, bankShort, bankName}),
            QStringList({QStringLiteral("W/") + Owner, QStringLiteral("Rachunek czesnego"), QStringLiteral("1234.50"),
                         QStringLiteral("12"), QStringLiteral("2026-11-30"), QStringLiteral("PKO"),
                         QStringLiteral("PKO Bank Polski")}));
  // A header without a date, and none at all.
  DirectOk(QStringLiteral("INSERT INTO C_BANKREP_MAIN (NUMBER, FINACC_ID, NPOS, TOTAL) VALUES ('X', 9901, 1, 1)"));
  Msgs->Clear();
  // The header exists but has no date, which counts as a failure with its own message. The unknown
  // ID below gets a different one that names the ID.
  EXPECT_FALSE(TOOL_GetReportDetails(DirectValue(QStringLiteral("SELECT MAX(ID) FROM C_BANKREP_MAIN")).toInt(), number,
                                     account, total, positions, date, bankShort, bankName));
  EXPECT_EQ(Msgs->Of(QStringLiteral("error")),
            QStringList({"(TOOL_GetReportDetails) Problem z pobieraniem informacji o wyciągu bankowym [2] !"}));
  Msgs->Clear();
  EXPECT_FALSE(TOOL_GetReportDetails(999999, number, account, total, positions, date, bankShort, bankName));
  EXPECT_EQ(Msgs->Of(QStringLiteral("error")),
            QStringList({"(TOOL_GetReportDetails) Problem z pobieraniem informacji o wyciągu bankowym [ID=999999] !"}));
  // After a failure the outputs do not keep the values of the successful call: the number is empty
  // and the positions are "0".
  EXPECT_TRUE(number.isEmpty());
  EXPECT_EQ(positions, QStringLiteral("0"));
  EXPECT_FALSE(TOOL_GetReportDetails(0, number, account, total, positions, date, bankShort, bankName));
  TPseudoDicLibrary::Instance().Refresh();
  TTDictionary::Refresh();
  TDictionaryGatewayFactory::TearDown();
}

// Stands for the statement gateway of the bank statements' side: cashing
// marks the position done, and a scripted outcome per position.
class TPositionsStandIn : public IBankReportPositions {
public:
  void SetAutodispose(bool AValue) override { Autodispose = AValue; }
  bool GetBankReportPosition(int AID) override { return !Missing.contains(AID); }
  void Cash(int AID) override {
    // The row is written before either exception is thrown, so the test can tell a committed
    // position from one rolled back. Cashed also records the ID first and therefore lists failed
    // attempts too.
    UPDATE_1Bool(QStringLiteral("C_BANKREP_DET"), QStringLiteral("DONE"), true, QStringLiteral("ID=%1").arg(AID));
    Cashed << AID;
    if (Warn.contains(AID)) throw EWarningException(QStringLiteral("Pozycja rozliczona częściowo"));
    if (Fail.contains(AID)) throw EDatabaseError(QStringLiteral("Nie udało się rozliczyć pozycji"));
  }
  bool Autodispose = false;
  QList<int> Missing, Warn, Fail, Cashed;
};

TEST_P(ChargesBankServerTest, StatementPositionsAreCashedEachInItsTransaction) {
  QList<int> ids;
  for (int i = 0; i < 5; ++i) {
    DirectOk(QStringLiteral("INSERT INTO C_BANKREP_DET (WHO, WHO_ID, AMOUNT) VALUES (1, %1, 10)").arg(Owner));
    ids << DirectValue(QStringLiteral("SELECT MAX(ID) FROM C_BANKREP_DET")).toInt();
  }
  auto gateway = std::make_shared<TPositionsStandIn>();
  // The five positions play different parts: the first is not found and is skipped, the second
  // warns, the third passes, the fourth fails, and the fifth is never reached.
  gateway->Missing = {ids[0]};
  gateway->Warn = {ids[1]};
  gateway->Fail = {ids[3]};
  // The lambda refers to a local of this test, so the hook has to be reset before the test ends.
  BankReportGatewayHook = [&] { return gateway; };
  Setting(QStringLiteral("PAYM_AUTO_DISPOSE"), True());
  // One failure makes the whole result false, although the positions cashed before it remain done.
  EXPECT_FALSE(TOOL_ApproveBankReports(ids));
  EXPECT_TRUE(gateway->Autodispose);
  EXPECT_EQ(gateway->Cashed, QList<int>({ids[1], ids[2], ids[3]}));
  EXPECT_EQ(Msgs->Of(QStringLiteral("warning")), QStringList({"Pozycja rozliczona częściowo"}));
  EXPECT_EQ(Msgs->Of(QStringLiteral("error")), QStringList({"Nie udało się rozliczyć pozycji"}));
  QStringList done;
  // The databases spell the flag differently, so only its first letter in upper case is compared:
  // true is T on both, false is F or N.
  for (const auto& r : BodyRows(Server->Sql(
           QStringLiteral("SELECT DONE FROM C_BANKREP_DET WHERE WHO_ID = %1 ORDER BY ID").arg(Owner).toStdString())))
    done << QString::fromStdString(r[0]).toUpper().left(1);
  // The warned position stays cashed, the failed one is rolled back, the run ends there.
  const QString y = QStringLiteral("T"), n = Postgres() ? QStringLiteral("F") : QStringLiteral("N");
  EXPECT_EQ(done, QStringList({n, y, y, n, n}));
  EXPECT_FALSE(SQL::TransactionActive());
  // An empty list is a success with nothing to do.
  EXPECT_TRUE(TOOL_ApproveBankReports({}));
  BankReportGatewayHook = nullptr;
  Direct(QStringLiteral("DELETE FROM G_SETTINGS WHERE SETT_NAME = 'PAYM_AUTO_DISPOSE'"));
}

TEST_P(ChargesBankServerTest, TheStatementWindowOpensThroughItsSide) {
  QStringList opened;
  EditBankReportHook = [&](const QString& AKey, bool AAdvance) { opened << AKey + (AAdvance ? "+" : "-"); };
  TOOL_EditBankReport(QStringLiteral("17"), nullptr, true);
  TOOL_EditBankReport(QStringLiteral("18"), nullptr, false);
  EXPECT_EQ(opened, QStringList({"17+", "18-"}));
  EditBankReportHook = nullptr;
  // Without a hook the call must simply return.
  TOOL_EditBankReport(QStringLiteral("19"), nullptr, false);
}

INSTANTIATE_TEST_SUITE_P(Db, ChargesBankServerTest, ::testing::Bool(), LoggedInTest::Name);

// ------------------------------------------------- candidates' payments

// A candidate with preferences of the given prices in semester 20261,
// made on 2026-10-01; the preferences' IDs.
class CandidatePaymentsTest : public ChargesBankServerTest {
protected:
  void SetUp() override {
    ChargesBankServerTest::SetUp();
    // Built from the owner number, CP/980001 for instance, so each test has a candidate of its
    // own.
    RegNo = QStringLiteral("CP/") + Owner;
    DirectOk(QStringLiteral("INSERT INTO REG_CANDIDATE (REGNO, NAME, FORENAME) VALUES ('%1', 'Wpłacająca', 'Ewa')")
                 .arg(RegNo));
    CreateTASettings();
  }
  void TearDown() override {
    // The settings are freed before the base teardown, in reverse order of their creation.
    FreeTASettings();
    ChargesBankServerTest::TearDown();
  }
  // Nothing is paid at first. The creation time matters to the sums: payments dated before it do
  // not count.
  int Preference(const char* AToPay) {
    DirectOk(QStringLiteral("INSERT INTO REG_PREFERENCE (CAND_REGNO, ENR_SEM, TO_PAY, PAID, CREATE_TIME) VALUES "
                            "('%1', 20261, %2, 0, '2026-10-01 12:00:00')")
                 .arg(RegNo, QLatin1String(AToPay)));
    return DirectValue(QStringLiteral("SELECT MAX(ID) FROM REG_PREFERENCE")).toInt();
  }
  // A statement position of the candidate's preference; ADone: cashed before.
  int Position(int APreference, const char* AAmount, const char* ADate, bool ADone) {
    // USED starts at 5 so that a test can see cashing set it to 0.
    DirectOk(QStringLiteral("INSERT INTO C_BANKREP_DET (WHO, WHO_ID, PREF_ID, AMOUNT, POSDATE, USED, DONE) VALUES "
                            "(4, %1, %2, %3, '%4', 5, '%5')")
                 .arg(Owner)
                 .arg(APreference)
                 .arg(QLatin1String(AAmount), QLatin1String(ADate), ADone ? True() : (Postgres() ? QStringLiteral("f") : QStringLiteral("N"))));
    return DirectValue(QStringLiteral("SELECT MAX(ID) FROM C_BANKREP_DET")).toInt();
  }
  // PAID, PAYMENT_DATE and SELF_CONFIRM_PAY of the preference.
  QStringList Paid(int APreference) {
    const auto rows = BodyRows(Server->Sql(
        QStringLiteral("SELECT PAID, PAYMENT_DATE, SELF_CONFIRM_PAY FROM REG_PREFERENCE WHERE ID = %1")
            .arg(APreference)
            .toStdString()));
    // With no row, or more than one, the result is empty and differs from any expected list.
    if (rows.size() != 1) return {};
    // An amount that cannot be parsed is passed on as raw text, so the failed comparison shows
    // what the server sent.
    const auto paid = TChargeAmount::Parse(QString::fromStdString(rows[0][0]));
    return {paid ? paid->SQL2() : QString::fromStdString(rows[0][0]), QString::fromStdString(rows[0][1]),
            QString::fromStdString(rows[0][2]).toUpper().left(1)};
  }
  QString IsPaid() {
    return DirectValue(QStringLiteral("SELECT IS_PAID FROM REG_CANDIDATE WHERE REGNO = '%1'").arg(RegNo)).toUpper().left(1);
  }
  QString Done(int APosition) {
    return DirectValue(QStringLiteral("SELECT DONE FROM C_BANKREP_DET WHERE ID = %1").arg(APosition)).toUpper().left(1);
  }
  QString T() const { return QStringLiteral("T"); }
  QString F() const { return Postgres() ? QStringLiteral("F") : QStringLiteral("N"); }
  static TChargeAmount Amount(const char* A) { return *TChargeAmount::Parse(QLatin1String(A)); }
  QString RegNo;
};

TEST_P(CandidatePaymentsTest, EarlierPaymentsAndTheNewOneMakeThePaidSum) {
  const struct {
    const char* Name;
    const char* ToPay;
    const char* Paid;
    const char* PaymentDate;  // "null": not paid in full
    bool CandidatePaid;
  } cases[] = {
      {"50 + 30 of 80", "80", "80.00", "2026-11-20", true},
      {"50 + 30 of 100", "100", "80.00", "null", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // Each case gets a new preference with a new ID, so positions of the previous case no longer
    // count.
    Direct(QStringLiteral("DELETE FROM REG_PREFERENCE WHERE CAND_REGNO = '%1'").arg(RegNo));
    const int pref = Preference(c.ToPay);
    // Of the four positions only this 50 and the new 30 count, which makes 80: the 7 is older than
    // the preference and the 11 is not cashed. The payment date is the latest among those counted,
    // 2026-11-20, not that of the payment being cashed.
    Position(pref, "50", "2026-11-20", true);    // cashed before, the latest date
    Position(pref, "7", "2026-09-30", true);     // before the preference was made
    Position(pref, "11", "2026-11-21", false);   // not cashed yet
    const int now = Position(pref, "30", "2026-11-05", false);
    Msgs->Clear();
    ASSERT_TRUE(TOOL_UpdateCandidatePayments(now, pref, TDateTime::FromQDate(QDate(2026, 11, 5)), Amount("30")))
        << Msgs->Boxes().join('\n').toStdString();
    // At a price of 80 the sum is enough and the date is written; at 100 the same 80 is stored but
    // the date stays null.
    EXPECT_EQ(Paid(pref), QStringList({QLatin1String(c.Paid), QLatin1String(c.PaymentDate), F()}));
    EXPECT_EQ(Done(now), T());
    EXPECT_EQ(DirectValue(QStringLiteral("SELECT USED FROM C_BANKREP_DET WHERE ID = %1").arg(now)).toDouble(), 0.0);
    EXPECT_EQ(IsPaid(), c.CandidatePaid ? T() : F());
    EXPECT_EQ(TOOL_CandidateHasPaidPreference(RegNo, 20261), c.CandidatePaid);
    // The paid state belongs to a semester: the same candidate has paid nothing for 20262.
    EXPECT_FALSE(TOOL_CandidateHasPaidPreference(RegNo, 20262));
    EXPECT_FALSE(SQL::TransactionActive());
  }
}

TEST_P(CandidatePaymentsTest, RecruitmentTypeTwoPaysTheOtherPreferencesThatCostAsMuch) {
  const struct {
    const char* RecrType;
    const char* OtherPaid[3];  // the preferences of 80, 60 and 120
  } cases[] = {
      {"2", {"80.00", "0.00", "80.00"}},
      {"1", {"80.00", "0.00", "0.00"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.RecrType);
    Direct(QStringLiteral("DELETE FROM REG_PREFERENCE WHERE CAND_REGNO = '%1'").arg(RegNo));
    // Decides whether one payment also counts for other preferences. With 2 the dearer one, at
    // 120, receives the 80 as well, while the one at 60 gets nothing; with 1 only the chosen
    // preference is paid.
    TASettings()->RecrType = QLatin1String(c.RecrType);
    const int pref = Preference("80"), cheaper = Preference("60"), dearer = Preference("120");
    const int now = Position(pref, "80", "2026-11-05", false);
    ASSERT_TRUE(TOOL_UpdateCandidatePayments(now, pref, TDateTime::FromQDate(QDate(2026, 11, 5)), Amount("80")));
    EXPECT_EQ(Paid(pref).value(0), QLatin1String(c.OtherPaid[0]));
    EXPECT_EQ(Paid(cheaper).value(0), QLatin1String(c.OtherPaid[1]));
    EXPECT_EQ(Paid(dearer).value(0), QLatin1String(c.OtherPaid[2]));
    // 80 of 120 is only part of the price, so no payment date is set in either case.
    EXPECT_EQ(Paid(dearer).value(1), QStringLiteral("null"));
  }
}

TEST_P(CandidatePaymentsTest, AFailedStepLeavesThePaymentsAsTheyWere) {
  const int pref = Preference("80");
  Position(pref, "50", "2026-11-02", true);
  const int now = Position(pref, "30", "2026-11-05", false);
  const struct {
    const char* Name;
    int Position;
    // The patterns stop the routine at successive steps: reading the sum, writing it to the
    // preference, marking the position. The last case refuses nothing, but its UPDATE matches no
    // row, and that counts as a failure too.
    const char* FailOn;  // a request pattern the server refuses
    const char* Message;
  } cases[] = {
      {"the sum", now, "* AND PREF_ID = *", "Błąd zliczania sumy wpłat kandydata!"},
      {"the paid sum", now, "UPDATE REG_PREFERENCE*", "Błąd aktualizacji sumy wpłat kandydata!"},
      {"the position", now, "UPDATE C_BANKREP_DET*", "Błąd aktualizacji rekordu wyciągu bankowego!"},
      {"no such position", 999999, nullptr, "Błąd aktualizacji rekordu wyciągu bankowego!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // Removes the previous case's refusal, which would otherwise stop this case at the wrong step.
    Server->Control("script-clear");
    if (c.FailOn) Script(QStringLiteral("02"), QLatin1String(c.FailOn), QStringLiteral("ERROR{#}B021:odmowa{#}"), true);
    Msgs->Clear();
    EXPECT_FALSE(TOOL_UpdateCandidatePayments(c.Position, pref, TDateTime::FromQDate(QDate(2026, 11, 5)), Amount("30")));
    EXPECT_TRUE(Msgs->Of(QStringLiteral("error")).contains(QString::fromUtf8(c.Message)))
        << Msgs->Boxes().join('\n').toStdString();
    EXPECT_FALSE(SQL::TransactionActive());
    // Later steps fail after the paid sum has been written, so the zero here shows a rollback and
    // not merely that nothing was done.
    EXPECT_EQ(Paid(pref), QStringList({QStringLiteral("0.00"), QStringLiteral("null"), F()}));
    EXPECT_EQ(Done(now), F());
    EXPECT_EQ(IsPaid(), F());
  }
  Server->Control("script-clear");
}

TEST_P(CandidatePaymentsTest, CashingInsideTheStatementsTransactionJoinsIt) {
  const int pref = Preference("30");
  const int now = Position(pref, "30", "2026-11-05", false);
  // With a transaction already open, the routine must neither commit nor roll back by itself. The
  // rollback below then takes back both the paid sum and the done mark.
  ASSERT_TRUE(SQL::BeginTransaction());
  ASSERT_TRUE(TOOL_UpdateCandidatePayments(now, pref, TDateTime::FromQDate(QDate(2026, 11, 5)), Amount("30")));
  EXPECT_TRUE(SQL::TransactionActive()) << "the caller's transaction is the caller's to end";
  ASSERT_TRUE(SQL::RollBack());
  EXPECT_EQ(Paid(pref).value(0), QStringLiteral("0.00"));
  EXPECT_EQ(Done(now), F());
  // A failure after the paid sum was written: the caller cannot commit it.
  ASSERT_TRUE(SQL::BeginTransaction());
  EXPECT_FALSE(TOOL_UpdateCandidatePayments(999999, pref, TDateTime::FromQDate(QDate(2026, 11, 5)), Amount("30")));
  // The failed call leaves the transaction open but refusing to commit, so a caller that ignores
  // the false result still cannot keep half of the work. Rolling back is the only way out.
  EXPECT_FALSE(SQL::Commit());
  ASSERT_TRUE(SQL::RollBack());
  EXPECT_FALSE(SQL::TransactionActive());
  EXPECT_EQ(Paid(pref).value(0), QStringLiteral("0.00"));
}

INSTANTIATE_TEST_SUITE_P(Db, CandidatePaymentsTest, ::testing::Bool(), LoggedInTest::Name);

}  // namespace
