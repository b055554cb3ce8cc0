// The charge routines against the stand-in server on both databases: the
// settlement of new charges against overpayments read back from C_DETAILS
// and C_MAIN, its rollback when a statement fails midway, the automatic
// state, and deleting charges with their interest and extra rows.

#include "Components/filters/LigComboBox.h"
#include "Components/grids/LigStringGrid.h"
#include "dictionaries/Gateway.Dictionary.h"
#include "foundation/sql/DbSQL.h"
#include "platform/ui/Forms.h"
#include "platform/ui/TreeView.h"
#include "platform/ui/UiTest.h"
#include "platform/core/SysUtils.h"
#include "foundation/table/DbRecord.h"
#include "foundation/utils/DbConvert.h"
#include "middletier/DataModel.E.Dissertation.h"
#include "shell/tools/taTools_Charges.h"
#include "tests/support/LoggedInFixture.h"

#include <gtest/gtest.h>

#include <QDate>

namespace {

// Payers of these tests: WHO 1 with an id no demo student has, one per test.
int NextPayer() {
  // The first id is 970001 and the counter only rises, so rows left by one test never match the
  // WHO_ID of a later one in the same run. Tests that loop over cases take a further id for each
  // case, which keeps the cases apart as well.
  static int id = 970000;
  return ++id;
}

// The type AddRow, MainValue and NewCharge use unless a test names another. Each type has its own
// summary row in C_MAIN, so tests that mix types must pass the second one to MainValue too.
const QString KType = QStringLiteral("10");

// Rows are prepared and read back with direct statements, past the routines under test, so a check
// sees what the database holds and not what a routine reports. The helpers all work on the current
// Payer.
class ChargesServerTest : public LoggedInTest {
protected:
  void SetUp() override {
    LoggedInTest::SetUp();
    // A payer of its own for each test; the ledger tables are shared, and the helpers select by
    // WHO_ID alone.
    Payer = QString::number(NextPayer());
    ChargeHistorySaveByIDHook = nullptr;
    ChargeHistorySaveByRecordHook = nullptr;
  }
  void TearDown() override {
    // The hook set in AFailureMidwayLeavesTheLedgerAsItWas refers to local variables of the test.
    // A failed ASSERT returns before the test's own reset, so without this line the hook would
    // outlive those variables and be called by a later test.
    ChargeHistorySaveByIDHook = nullptr;
    LoggedInTest::TearDown();
  }

  // The ISO form serves twice: as a date literal in the statements of both databases and as the
  // text that dates read back are compared with.
  QString Today() const { return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")); }
  QString DaysFromToday(int ADays) const {
    return QDate::currentDate().addDays(ADays).toString(QStringLiteral("yyyy-MM-dd"));
  }

  // A row of the payer written directly; its ID.
  QString AddRow(const QString& AColumns, const QString& AValues, const QString& AType = KType) {
    // AColumns and AValues must name the same fields in the same order; payer and type are put in
    // front of both. The four texts are filled in by one arg call, so a percent sign inside a
    // value isn't taken for a further placeholder.
    DirectOk(QStringLiteral("INSERT INTO C_DETAILS (WHO, WHO_ID, CHRG_TYPE, %1) VALUES (1, %2, %3, %4)")
                 .arg(AColumns, Payer, AType, AValues));
    // The newest row has the payer's highest ID as long as the generator gives the IDs. The states
    // test, which writes some rows with falling IDs of its own, therefore ignores this result.
    return DirectValue(QStringLiteral("SELECT MAX(ID) FROM C_DETAILS WHERE WHO_ID = %1").arg(Payer));
  }
  // An overpayment kept on a paid row of amount 0, due and paid today, made AMinutes after 8:00.
  QString AddOverpayment(const QString& AAmount, int AMinutes) {
    // The money sits in both AMOUNT_PAYED and SURCHARGE while AMOUNT stays 0; SURCHARGE is the
    // part still free to cover charges. The first arg call fills %1 to %3 and leaves %4 for the
    // minute, padded to two digits: 1 becomes 08:01:00. Callers pass rising minutes so that age
    // and ID agree.
    return AddRow(QStringLiteral("AMOUNT, AMOUNT_TOTAL, AMOUNT_PAYED, SURCHARGE, PAYED, DATE_TO, DATE_PAYMENT, "
                                 "BANKREP_ID, BANKREP_POS_ID, BANKREP_DESCR, CREATE_TIME"),
                  QStringLiteral("0, 0, %1, %1, %2, '%3', '%3', 7, 70, 'Wyciąg 7', '%3 08:%4:00'")
                      .arg(AAmount, Postgres() ? QStringLiteral("TRUE") : QStringLiteral("'T'"), Today())
                      .arg(AMinutes, 2, 10, QChar(u'0')));
  }

  // An unpaid row due in May 2020 and a summary row whose stored range is
  // the year 2021, with 15 as the default day.
  void AddRowOutsideTheStoredRange() {
    // The row lies outside the stored range on purpose. A refresh over 2021 counts nothing and
    // gives state 2, while a range that covers May 2020 finds the overdue row and gives state 3,
    // so the state tells which range was used.
    AddRow(QStringLiteral("AMOUNT, AMOUNT_TOTAL, PAYED, DATE_TO"),
           QStringLiteral("10, 10, %1, '2020-05-05'").arg(Postgres() ? QStringLiteral("FALSE") : QStringLiteral("'N'")));
    DirectOk(QStringLiteral("INSERT INTO C_MAIN (WHO, WHO_ID, CHRG_TYPE, DEFAULT_DAY, AUTOFILTER_D1, AUTOFILTER_D2) "
                            "VALUES (1, %1, %2, 15, '2021-01-01', '2021-12-31')")
                 .arg(Payer, KType));
  }

  // A new charge of the payer as a charges window fills it.
  std::unique_ptr<TDbRecord> NewCharge(const QString& AAmount) {
    // The record is in add mode, with ID -1 for a row not stored yet. State 5 is only the starting
    // value: a settled charge ends with 0 and an unpaid rest with 6. Tests that try again after a
    // failure build a new record instead of passing on the one the failed call worked with.
    auto r = std::make_unique<TDbRecord>(
        QStringLiteral("C_DETAILS"),
        QStringLiteral("ID,WHO,WHO_ID,CHRG_TYPE,AMOUNT,AMOUNT_TOTAL,PAYED,STATE,DATE_TO,DESCR"), wtAdd, true,
        QString());
    r->SetValue(QStringLiteral("ID"), QStringLiteral("-1"));
    r->SetValue(QStringLiteral("WHO"), QStringLiteral("1"));
    r->SetValue(QStringLiteral("WHO_ID"), Payer);
    r->SetValue(QStringLiteral("CHRG_TYPE"), KType);
    r->SetValue(QStringLiteral("AMOUNT"), AAmount);
    r->SetValue(QStringLiteral("AMOUNT_TOTAL"), AAmount);
    r->SetValue(QStringLiteral("PAYED"), Bool2Char(false));
    r->SetValue(QStringLiteral("STATE"), QStringLiteral("5"));
    r->SetValue(QStringLiteral("DATE_TO"), Today());
    r->SetValue(QStringLiteral("DESCR"), QStringLiteral("Opłata"));
    return r;
  }

  struct TRow {
    QString ID;
    // Amounts are whole units of a ten-thousandth, so they compare exactly, without the rounding
    // of floating point.
    qint64 Amount, Total, Surcharge;
    bool Paid;
    QString State, Descr;
  };
  static qint64 Units(const std::string& AText) {
    const auto a = TChargeAmount::Parse(QString::fromStdString(AText));
    // Text that can't be read as an amount gives -999999999 and not 0, so a missing value can't
    // pass for an amount of nothing. The settlement cases use the same number to mean that a
    // surcharge isn't compared.
    return a ? a->Units() : -999999999;
  }
  QList<TRow> Rows() {
    QList<TRow> rows;
    // Ordering by ID puts reused overpayment rows before rows the settlement adds, which is the
    // order the expected lists rely on. Rows marked as deleted are included. A true flag is
    // accepted in either case of the letter, since the tests run on two databases.
    for (const auto& r : BodyRows(Server->Sql(
             QStringLiteral("SELECT ID, AMOUNT, AMOUNT_TOTAL, SURCHARGE, PAYED, STATE, DESCR FROM C_DETAILS "
                            "WHERE WHO_ID = %1 ORDER BY ID")
                 .arg(Payer)
                 .toStdString())))
      rows << TRow{QString::fromStdString(r[0]), Units(r[1]), Units(r[2]), Units(r[3]),
                   r[4] == "T" || r[4] == "t", QString::fromStdString(r[5]), QString::fromStdString(r[6])};
    return rows;
  }
  // Everything the ledger holds for the payer, as text.
  QString Ledger() {
    // All columns are taken, so a comparison of the text before and after a call shows any change
    // to either table, including columns no test names. The fixed order keeps an untouched ledger
    // equal to itself.
    return Direct(QStringLiteral("SELECT * FROM C_DETAILS WHERE WHO_ID = %1 ORDER BY ID").arg(Payer)) +
           Direct(QStringLiteral("SELECT * FROM C_MAIN WHERE WHO_ID = %1 ORDER BY CHRG_TYPE").arg(Payer));
  }
  QString MainValue(const QString& AField, const QString& AType = KType) {
    // The payer's own summary row for one type. Refreshes write it, so a test reads it after the
    // call under test to see the stored sums, state and range.
    return DirectValue(
        QStringLiteral("SELECT %1 FROM C_MAIN WHERE WHO = 1 AND WHO_ID = %2 AND CHRG_TYPE = %3").arg(AField, Payer, AType));
  }

  // Kept as text because it goes straight into statements. Giving it a new value turns AddRow,
  // NewCharge, Rows, Ledger and MainValue to another payer at once, which the tests use between
  // cases.
  QString Payer;
};

// With this scale 0.3 zł is 3000 and 12.3456 zł is 123456.
constexpr qint64 U = 10000;  // units of one zł

// ------------------------------------------------------------- settlement

struct TSettleCase {
  const char* Name;
  QStringList Overpayments;  // oldest first
  QString Charge;
  struct TExpect {
    // A Surcharge of -999999999 is skipped in the comparison, for rows where the settlement's
    // value isn't fixed by the test.
    qint64 Amount, Surcharge;
    bool Paid;
    // An empty text means the state isn't compared; it stands for an overpayment row that is only
    // reduced.
    const char* State;
    const char* Descr;
  };
  QList<TExpect> Rows;  // every row of the payer afterwards, by ID
  int ResultRow;        // the row whose ID comes back; -1: "-3"
  // Expected SUM_PAYED and SUM_ALL of the payer's summary row. They are compared only when a row
  // came back, so their zeros in the case of a charge of nothing are not checked.
  qint64 SumPaid, SumAll;
};

const QString KRealised = QStringLiteral("Zrealizowane z nadpłaty");
const QString KUnderpaid = QStringLiteral("Niedopłata z naliczania odsetek");

// A charge of 100 against 30 and 50 turns both overpayment rows into paid charges of 30 and 50 and
// adds an unpaid row of 20. An overpayment of 100 against a charge of 40 stays as a row of amount
// 0 with 60 left, and the charge gets a paid row of its own.
TEST_P(ChargesServerTest, SettlesNewChargesAgainstOverpaymentsOldestFirst) {
  const QList<TSettleCase> cases = {
      {"two overpayments and an unpaid rest",
       {"30", "50"},
       "100",
       {{30 * U, 0, true, "0", "Zrealizowane z nadpłaty"},
        {50 * U, 0, true, "0", "Zrealizowane z nadpłaty"},
        {20 * U, -999999999, false, "6", "Niedopłata z naliczania odsetek"}},
       2,
       80 * U,
       100 * U},
      {"one overpayment of the whole amount", {"100"}, "100", {{100 * U, 0, true, "0", "Zrealizowane z nadpłaty"}}, 0,
       100 * U, 100 * U},
      {"an overpayment larger than the charge",
       {"100"},
       "40",
       {{0, 60 * U, true, "", "Wyciąg"}, {40 * U, -999999999, true, "0", "Zrealizowane z nadpłaty"}},
       1,
       100 * U,
       100 * U},
      {"a charge of nothing", {}, "0", {}, -1, 0, 0},
      // The rest of a tenth is still a charge of its own.
      {"0.40 against an overpayment of 0.30",
       {"0.3"},
       "0.4",
       {{3000, 0, true, "0", "Zrealizowane z nadpłaty"}, {1000, -999999999, false, "6", "Niedopłata z naliczania odsetek"}},
       1,
       3000,
       4000},
      {"tenths that add up exactly",
       {"0.1", "0.2"},
       "0.3",
       {{1000, 0, true, "0", "Zrealizowane z nadpłaty"}, {2000, 0, true, "0", "Zrealizowane z nadpłaty"}},
       1,
       3000,
       3000},
  };
  for (const TSettleCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Payer = QString::number(NextPayer());
    int minute = 0;
    // The minutes rise with the list, so the first entry is the oldest overpayment and also has
    // the lowest ID.
    for (const QString& o : c.Overpayments) AddOverpayment(o, ++minute);
    Msgs->Clear();
    // Cleared after the overpayments are in place, so the search for RETURNING further down sees
    // only the statements of this settlement.
    ClearLog();
    auto charge = NewCharge(c.Charge);
    QString id;
    ASSERT_TRUE(TOOL_AddChargeRecHandleSurCharges(id, *charge));
    EXPECT_TRUE(Msgs->Boxes().isEmpty()) << Msgs->Boxes().join(u'\n').toStdString();
    const QList<TRow> rows = Rows();
    // The rows are read by index below, so a wrong count has to end the test here.
    ASSERT_EQ(rows.size(), c.Rows.size());
    for (int i = 0; i < rows.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(rows[i].Amount, c.Rows[i].Amount);
      if (c.Rows[i].Surcharge != -999999999) {
        EXPECT_EQ(rows[i].Surcharge, c.Rows[i].Surcharge);
      }
      EXPECT_EQ(rows[i].Paid, c.Rows[i].Paid);
      if (*c.Rows[i].State) {
        EXPECT_EQ(rows[i].State, QLatin1String(c.Rows[i].State));
      }
      // The text Wyciąg in the table marks a row whose description isn't compared, the overpayment
      // that remains after covering a smaller charge.
      if (QLatin1String(c.Rows[i].Descr) != QLatin1String("Wyciąg")) {
        EXPECT_EQ(rows[i].Descr, QString::fromUtf8(c.Rows[i].Descr));
      }
      // None of these cases has deductions or additions, so the total must equal the amount on
      // reused and new rows alike.
      EXPECT_EQ(rows[i].Total, c.Rows[i].Amount);
    }
    // A charge of nothing succeeds but stores no row; the caller learns this from the ID -3, not
    // from the return value.
    EXPECT_EQ(id, c.ResultRow < 0 ? QStringLiteral("-3") : rows[c.ResultRow].ID);
    if (c.ResultRow >= 0) {
      EXPECT_EQ(Units(MainValue(QStringLiteral("SUM_PAYED")).toStdString()), c.SumPaid);
      EXPECT_EQ(Units(MainValue(QStringLiteral("SUM_ALL")).toStdString()), c.SumAll);
    }
    // The new row's ID comes with its INSERT; no stamp is written or read.
    bool returning = false;
    for (const auto& e : Log(QStringLiteral("02"))) {
      EXPECT_FALSE(e.Body.contains(QLatin1String("TEMP_TS"))) << e.Body.toStdString();
      if (e.Body.startsWith(QLatin1String("INSERT INTO C_DETAILS"), Qt::CaseInsensitive) &&
          e.Body.contains(QLatin1String("RETURNING ID"), Qt::CaseInsensitive))
        returning = true;
    }
    // A row is added only when the payer ends with more rows than overpayments: 30 and 50 against
    // 100 leave three rows, so an INSERT is expected. An overpayment of exactly 100 becomes the
    // charge itself, one row stays one row, and no RETURNING may appear in the log.
    const bool inserted = c.Rows.size() > c.Overpayments.size();
    EXPECT_EQ(returning, inserted);
  }
}

TEST_P(ChargesServerTest, TheNewChargeTakesTheStatementOfTheOverpaymentThatCoversIt) {
  // The overpayment must be larger than the charge. With equal amounts its own row would become
  // the charge, and there would be no new row to carry the statement's details over to.
  AddOverpayment(QStringLiteral("100"), 1);
  auto charge = NewCharge(QStringLiteral("40"));
  QString id;
  ASSERT_TRUE(TOOL_AddChargeRecHandleSurCharges(id, *charge));
  // The ID handed back is that of the added row, not of the overpayment, so the values 7, 70 and
  // Wyciąg 7 can only be there because the settlement copied them.
  const auto rows = BodyRows(Server->Sql(
      QStringLiteral("SELECT BANKREP_ID, BANKREP_POS_ID, BANKREP_DESCR, DATE_TO, DATE_PAYMENT, STATE FROM C_DETAILS "
                     "WHERE ID = %1")
          .arg(id)
          .toStdString()));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][0], "7");
  EXPECT_EQ(rows[0][1], "70");
  EXPECT_EQ(QString::fromStdString(rows[0][2]), QStringLiteral("Wyciąg 7"));
  EXPECT_EQ(QString::fromStdString(rows[0][3]), Today());
  EXPECT_EQ(QString::fromStdString(rows[0][4]), Today());
  EXPECT_EQ(rows[0][5], "0");  // state 5 of the new charge becomes 0
}

// The third statement of the settlement of 100 against 30 and 50 (the read,
// the first overpayment, then the second) fails; nothing of it stays.
TEST_P(ChargesServerTest, AFailureMidwayLeavesTheLedgerAsItWas) {
  // One round lets the server refuse a statement over a working connection, the other drops the
  // connection itself. Both must end with the same ledger and no open transaction.
  for (const char* how : {"error", "reset"}) {
    SCOPED_TRACE(how);
    Payer = QString::number(NextPayer());
    AddOverpayment(QStringLiteral("30"), 1);
    // The ID is kept so that the scripted refusal fits the update of this row alone. The update of
    // the first overpayment has then already gone through, and the rollback has something to undo.
    const QString second = AddOverpayment(QStringLiteral("50"), 2);
    // A summary row exists beforehand, so the comparison of the ledger also covers C_MAIN. Its 80
    // is the sum of the two overpayments.
    DirectOk(QStringLiteral("INSERT INTO C_MAIN (WHO, WHO_ID, CHRG_TYPE, SUM_ALL, SUM_PAYED, DEFAULT_DAY) VALUES "
                            "(1, %1, %2, 0, 80, 5)")
                 .arg(Payer, KType));
    const QString before = Ledger();
    int updates = 0;
    if (QLatin1String(how) == QLatin1String("error")) {
      Script(QStringLiteral("02"), QStringLiteral("UPDATE C_DETAILS*ID=") + second + u'*',
             QStringLiteral("ERROR{#}B021:odmowa{#}"), true);
    } else {
      // The history of each overpayment is kept just before its update:
      // the connection drops at the second one.
      ChargeHistorySaveByIDHook = [&](int) {
        // The counter lets the first overpayment through and cuts the connection just ahead of the
        // second, the same point at which the scripted error strikes.
        if (++updates == 2) Server->Control("reset");
        return true;
      };
    }
    auto charge = NewCharge(QStringLiteral("100"));
    QString id;
    EXPECT_FALSE(TOOL_AddChargeRecHandleSurCharges(id, *charge));
    // After a failure the ID is -1, so a caller can't take an overpayment's ID for that of a
    // stored charge.
    EXPECT_EQ(id, QStringLiteral("-1"));
    EXPECT_FALSE(SQL::TransactionActive());
    EXPECT_EQ(Ledger(), before);
    // Hook and script are both removed before the second attempt, which has to run against a
    // server that answers normally.
    ChargeHistorySaveByIDHook = nullptr;
    Server->Control("script-clear");
    // The link works on: the same charge settles now.
    ASSERT_TRUE(TOOL_AddChargeRecHandleSurCharges(id, *NewCharge(QStringLiteral("100"))));
    // The rows of 30 and 50 and the unpaid rest of 20; a leftover of the failed attempt would
    // change the count.
    EXPECT_EQ(Rows().size(), 3);
  }
}

// The last statement of a settlement, the INSERT ... RETURNING of the rest
// left unpaid or of the charge an overpayment covers, fails; nothing of the
// settlement stays.
TEST_P(ChargesServerTest, AFailedInsertOfTheLastRowLeavesTheLedgerAsItWas) {
  const struct {
    const char* Name;
    QStringList Overpayments;
    const char* Charge;
    int Rows;  // of the payer once the same charge settles
  } cases[] = {{"the rest left unpaid", {"30", "50"}, "100", 3}, {"the covered charge", {"100"}, "40", 2}};
  // In both cases the updates of the overpayments have been sent by the time the INSERT is
  // refused, so a ledger equal to the one before proves that they were taken back too.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Payer = QString::number(NextPayer());
    int minute = 0;
    for (const QString& o : c.Overpayments) AddOverpayment(o, ++minute);
    const QString before = Ledger();
    // Removes the script of the case before, so that only the refusal set next is in force.
    Server->Control("script-clear");
    // PostgreSQL's driver writes the names in lower case.
    Script(QStringLiteral("02"), Postgres() ? QStringLiteral("INSERT INTO c_details*") : QStringLiteral("INSERT INTO C_DETAILS*"),
           QStringLiteral("ERROR{#}B021:odmowa{#}"), true);
    QString id;
    EXPECT_FALSE(TOOL_AddChargeRecHandleSurCharges(id, *NewCharge(QLatin1String(c.Charge))));
    // Only the sign is checked: whichever negative value comes back, it can't be the ID of a
    // stored row.
    EXPECT_TRUE(id.startsWith(u'-')) << id.toStdString();
    EXPECT_FALSE(SQL::TransactionActive());
    EXPECT_EQ(Ledger(), before);
    Server->Control("script-clear");
    ASSERT_TRUE(TOOL_AddChargeRecHandleSurCharges(id, *NewCharge(QLatin1String(c.Charge))));
    // The retry gives three rows for 30 and 50 against 100, and two for 100 against 40, where the
    // reduced overpayment stays beside the new charge.
    EXPECT_EQ(Rows().size(), c.Rows);
  }
}

// A charge statement and the payer's state go together: when either fails
// nothing of them stays.
TEST_P(ChargesServerTest, AChargeStatementIsStoredWithItsStateOrNotAtAll) {
  // TOOL_ExecChargeSQL runs the statement it is given and then refreshes the payer's state for the
  // type. It returns 0 when both are stored and 2 for each of the failures tried here, whether in
  // the statement, the read or the write of the state.
  const QString f = Postgres() ? QStringLiteral("FALSE") : QStringLiteral("'N'");
  const QString refused = QStringLiteral("ERROR{#}B021:odmowa{#}");
  const struct {
    const char* Name;
    const char* FailOn;  // the statement that fails, or none
    int Result;
    QString Reply;       // what comes back for it
  } cases[] = {
      {"both stored", nullptr, 0, refused},
      {"the statement fails", "UPDATE C_DETAILS*", 2, refused},
      {"the state's write fails", "UPDATE C_MAIN*", 2, refused},
      // No statement fails: the state's read brings a flag that is none.
      {"the state's rows cannot be read", "SELECT AMOUNT_TOTAL, PAYED, SURCHARGE*", 2,
       QStringLiteral("OK{#}25{#}X{#}{#}{|}NONEXT{#}")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Payer = QString::number(NextPayer());
    const QString id = AddRow(QStringLiteral("AMOUNT, AMOUNT_TOTAL, PAYED, DATE_TO"),
                              QStringLiteral("10, 10, %1, '%2'").arg(f, Today()));
    // The stored sum of 10 agrees with the row. If the new amount of 25 stayed without the
    // refresh, row and sum would differ, and the comparison of the ledger would show it.
    DirectOk(QStringLiteral("INSERT INTO C_MAIN (WHO, WHO_ID, CHRG_TYPE, SUM_ALL, SUM_PAYED) VALUES (1, %1, %2, 10, 0)")
                 .arg(Payer, KType));
    const QString before = Ledger();
    Server->Control("script-clear");
    // PostgreSQL's driver writes the selected names in lower case.
    QString failOn = QLatin1String(c.FailOn);
    // Only the part after the first seven characters, the word SELECT and its space, is lowered,
    // giving a pattern that begins SELECT amount_total, payed, surcharge.
    if (Postgres() && failOn.startsWith(QLatin1String("SELECT "))) failOn = "SELECT " + failOn.mid(7).toLower();
    if (c.FailOn) Script(QStringLiteral("02"), failOn, c.Reply, true);
    EXPECT_EQ(TOOL_ExecChargeSQL(QStringLiteral("UPDATE C_DETAILS SET AMOUNT = 25, AMOUNT_TOTAL = 25 WHERE ID = ") + id,
                                 QStringLiteral("1"), Payer, KType),
              c.Result);
    EXPECT_FALSE(SQL::TransactionActive());
    // On success the sum has to follow the row from 10 to 25; on failure both must still hold 10,
    // which the comparison of the whole ledger covers.
    if (c.Result == 0) {
      EXPECT_EQ(Units(MainValue(QStringLiteral("SUM_ALL")).toStdString()), 25 * U);
      EXPECT_EQ(Rows()[0].Amount, 25 * U);
    } else {
      EXPECT_EQ(Ledger(), before);
    }
  }
}

TEST_P(ChargesServerTest, TheSettlementJoinsTheCallersTransaction) {
  AddOverpayment(QStringLiteral("30"), 1);
  const QString before = Ledger();
  // The caller opens the transaction, so the settlement may neither commit nor end it. It is still
  // active after the call, and the caller's rollback removes the settled row and the new one; a
  // commit inside the routine would leave them behind.
  ASSERT_TRUE(SQL::BeginTransaction());
  QString id;
  ASSERT_TRUE(TOOL_AddChargeRecHandleSurCharges(id, *NewCharge(QStringLiteral("100"))));
  EXPECT_TRUE(SQL::TransactionActive());
  ASSERT_TRUE(SQL::RollBack());
  EXPECT_EQ(Ledger(), before);
}

TEST_P(ChargesServerTest, AnEditedChargeIsOnlySaved) {
  // An overpayment is there to be used, which makes the check meaningful: a record in edit mode
  // must leave its surcharge of 30 alone.
  AddOverpayment(QStringLiteral("30"), 1);
  const QString row = AddRow(QStringLiteral("AMOUNT, AMOUNT_TOTAL, PAYED, DATE_TO"),
                             QStringLiteral("10, 10, %1, '%2'")
                                 .arg(Postgres() ? QStringLiteral("FALSE") : QStringLiteral("'N'"), Today()));
  TDbRecord edit(QStringLiteral("C_DETAILS"), QStringLiteral("ID,WHO,WHO_ID,CHRG_TYPE,AMOUNT,AMOUNT_TOTAL"), wtEdit,
                 false, QString());
  // The record is filled from the stored row first, so the edit changes just the two amounts and
  // carries the row's ID, which comes back as the result.
  ASSERT_TRUE(edit.ReadFromTable(QStringLiteral("ID=") + row, QString()));
  edit.SetValue(QStringLiteral("AMOUNT"), QStringLiteral("12.3456"));
  edit.SetValue(QStringLiteral("AMOUNT_TOTAL"), QStringLiteral("12.3456"));
  QString id;
  ASSERT_TRUE(TOOL_AddChargeRecHandleSurCharges(id, edit));
  EXPECT_EQ(id, row);
  const QList<TRow> rows = Rows();
  ASSERT_EQ(rows.size(), 2);
  EXPECT_EQ(rows[0].Surcharge, 30 * U);  // the overpayment is untouched
  // The row keeps all four decimals, 12.3456, while the sum checked next counts it rounded to
  // 12.35: 300000 and 123500 units make 423500.
  EXPECT_EQ(rows[1].Amount, 123456);
  EXPECT_EQ(Units(MainValue(QStringLiteral("SUM_ALL")).toStdString()), 42 * U + 3500);  // 30 + 12.35
}

// ------------------------------------------------------------------ states

TEST_P(ChargesServerTest, TheStateFollowsTheRowsInTheOrderOfTheirIDs) {
  const QString f = Postgres() ? QStringLiteral("FALSE") : QStringLiteral("'N'");
  const QString t = Postgres() ? QStringLiteral("TRUE") : QStringLiteral("'T'");
  // States 3 and 4 are decided by the first row, by ID, that is overdue or an overpayment: overdue
  // gives 3, an overpayment 4. Without such a row the state is 2 when all rows are settled or
  // there are none, 1 when some are and 0 when none is. An unpaid row of amount 0 counts as
  // settled, but gives 4 when it belongs to a statement.
  struct TCase {
    const char* Name;
    // Each text is the complete list of values for one INSERT, in the column order given here. The
    // flags and dates are filled in beforehand, as the two databases write booleans differently.
    QStringList Rows;  // AMOUNT, AMOUNT_TOTAL, PAYED, SURCHARGE, DATE_TO, BANKREP_ID
    const char* State;
    bool StoredBackwards = false;  // the rows written last ID first
  };
  // One date is past and the other still to come, and both lie within the 30 days either side that
  // the test asks for, so no row drops out because of its date.
  const QString yesterday = DaysFromToday(-1), later = DaysFromToday(5);
  const QList<TCase> cases = {
      {"no rows", {}, "2"},
      {"one unpaid row due yesterday", {QStringLiteral("10, 10, %1, NULL, '%2', NULL").arg(f, yesterday)}, "3"},
      {"an overpayment before the overdue row",
       {QStringLiteral("0, 0, %1, 5, '%2', NULL").arg(t, later), QStringLiteral("10, 10, %1, NULL, '%2', NULL").arg(f, yesterday)},
       "4"},
      {"the overdue row before the overpayment",
       {QStringLiteral("10, 10, %1, NULL, '%2', NULL").arg(f, yesterday), QStringLiteral("0, 0, %1, 5, '%2', NULL").arg(t, later)},
       "3"},
      {"an overpayment before the overdue row, stored after it",
       {QStringLiteral("0, 0, %1, 5, '%2', NULL").arg(t, later), QStringLiteral("10, 10, %1, NULL, '%2', NULL").arg(f, yesterday)},
       "4", true},
      {"the overdue row before the overpayment, stored after it",
       {QStringLiteral("10, 10, %1, NULL, '%2', NULL").arg(f, yesterday), QStringLiteral("0, 0, %1, 5, '%2', NULL").arg(t, later)},
       "3", true},
      {"a statement payment of nothing", {QStringLiteral("0, 0, %1, NULL, '%2', 7").arg(f, later)}, "4"},
      {"every row settled",
       {QStringLiteral("10, 10, %1, NULL, '%2', NULL").arg(t, yesterday), QStringLiteral("0, 0, %1, NULL, '%2', NULL").arg(f, later)},
       "2"},
      {"some rows settled",
       {QStringLiteral("10, 10, %1, NULL, '%2', NULL").arg(t, yesterday), QStringLiteral("10, 10, %1, NULL, '%2', NULL").arg(f, later)},
       "1"},
      {"none settled", {QStringLiteral("10, 10, %1, NULL, '%2', NULL").arg(f, later)}, "0"},
  };
  const TDateTime from = TDateTime::FromQDate(QDate::currentDate().addDays(-30));
  const TDateTime to = TDateTime::FromQDate(QDate::currentDate().addDays(30));
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Payer = QString::number(NextPayer());
    if (c.StoredBackwards) {
      // IDs of the payer's own, far above the generator's.
      const int base = 500000000 + 2 * Payer.toInt();
      // Writing the higher ID first makes the order of storage the reverse of the order by ID. A
      // state worked out in the order the rows were stored would come out as 3 instead of 4, or 4
      // instead of 3.
      for (int k = int(c.Rows.size()) - 1; k >= 0; --k)
        AddRow(QStringLiteral("ID, AMOUNT, AMOUNT_TOTAL, PAYED, SURCHARGE, DATE_TO, BANKREP_ID"),
               QString::number(base + k) + QStringLiteral(", ") + c.Rows[k]);
    } else {
      for (const QString& r : c.Rows)
        AddRow(QStringLiteral("AMOUNT, AMOUNT_TOTAL, PAYED, SURCHARGE, DATE_TO, BANKREP_ID"), r);
    }
    QString state;
    // The end of the range comes before its start in these calls. Both are of the same type, so
    // swapping them would still compile.
    TOOL_CountChargeAutoState(QStringLiteral("1"), Payer, KType, state, to, from);
    EXPECT_EQ(state, QLatin1String(c.State));
    // Counting only hands the state back, while this call stores it. The payer has no summary row
    // yet, so the checks that follow also show that the refresh creates one, with the range and
    // today's date.
    ASSERT_TRUE(TOOL_RefreshChargeAutoState(QStringLiteral("1"), Payer, KType, to, from));
    EXPECT_EQ(MainValue(QStringLiteral("AUTOSTATE")), QLatin1String(c.State));
    EXPECT_EQ(MainValue(QStringLiteral("AUTOFILTER_D1")), SQLDate(from));
    EXPECT_EQ(MainValue(QStringLiteral("AUTOFILTER_D2")), SQLDate(to));
    EXPECT_EQ(MainValue(QStringLiteral("AUTODATE")), Today());
  }
  EXPECT_TRUE(Msgs->Boxes().isEmpty()) << Msgs->Boxes().join(u'\n').toStdString();
}

TEST_P(ChargesServerTest, TheRangeStoredInTheSummaryRowIsUsedWhenNoneIsGiven) {
  AddRowOutsideTheStoredRange();
  TDateTime to, from;
  // True means that the range came from the summary row. The end of the range is again the first
  // of the two results.
  EXPECT_TRUE(TOOL_GetChargeAutoFilterDates(QStringLiteral("1"), Payer, KType, to, from));
  EXPECT_EQ(SQLDate(from), QStringLiteral("2021-01-01"));
  EXPECT_EQ(SQLDate(to), QStringLiteral("2021-12-31"));
  QString day;
  TOOL_GetChargeDefaultDay(QStringLiteral("1"), Payer, KType, day);
  EXPECT_EQ(day, QStringLiteral("15"));
  // No range is passed, so the stored year 2021 applies. The row of May 2020 falls outside it: the
  // state is 2, as for no rows, and the sum is 0.
  ASSERT_TRUE(TOOL_RefreshChargeAutoState(QStringLiteral("1"), Payer, KType));
  EXPECT_EQ(MainValue(QStringLiteral("AUTOSTATE")), QStringLiteral("2"));
  EXPECT_EQ(Units(MainValue(QStringLiteral("SUM_ALL")).toStdString()), 0);
  // A refresh rewrites state, sums and range but has to leave the default day as it was set.
  EXPECT_EQ(MainValue(QStringLiteral("DEFAULT_DAY")), QStringLiteral("15"));
  // A payer without a summary row: the current month, and day 1.
  Payer = QString::number(NextPayer());
  // False here means that a default was given. Both variables still hold the dates of 2021 from
  // the call above, so the checks also prove that they are overwritten.
  EXPECT_FALSE(TOOL_GetChargeAutoFilterDates(QStringLiteral("1"), Payer, KType, to, from));
  const QDate today = QDate::currentDate();
  EXPECT_EQ(from.ToQDate(), QDate(today.year(), today.month(), 1));
  EXPECT_EQ(to.ToQDate(), QDate(today.year(), today.month(), today.daysInMonth()));
  TOOL_GetChargeDefaultDay(QStringLiteral("1"), Payer, KType, day);
  EXPECT_EQ(day, QStringLiteral("1"));
}

// ---------------------------------------------------------------- deleting

TEST_P(ChargesServerTest, ADeletedChargeTakesItsInterestRow) {
  const QString f = Postgres() ? QStringLiteral("FALSE") : QStringLiteral("'N'");
  const QString interestType = QStringLiteral("11");
  // A setting shared by the whole program, returned by reference. It must name the type of the
  // interest row before the deletion, and the end of the test puts -1 back so that later tests
  // don't find type 11 in it.
  InterestChargeTypeCD() = interestType;
  // Written before the charge, which needs its ID for INTEREST_CHRG_ID. It therefore has the
  // lowest ID and is the first of the rows read back.
  const QString interest = AddRow(QStringLiteral("AMOUNT, AMOUNT_TOTAL, PAYED, DATE_TO"),
                                  QStringLiteral("2, 2, %1, '%2'").arg(f, Today()), interestType);
  const QString charge = AddRow(QStringLiteral("AMOUNT, AMOUNT_TOTAL, PAYED, DATE_TO, INTEREST_CHRG_ID"),
                                QStringLiteral("10, 10, %1, '%2', %3").arg(f, Today(), interest));
  const QString other = AddRow(QStringLiteral("AMOUNT, AMOUNT_TOTAL, PAYED, DATE_TO"),
                               QStringLiteral("7, 7, %1, '%2'").arg(f, Today()));
  ASSERT_TRUE(TOOL_DeleteCharges(QStringLiteral("ID=") + charge));
  const auto rows = BodyRows(Server->Sql(
      QStringLiteral("SELECT ID, DELETED, INTEREST_CHRG_ID FROM C_DETAILS WHERE WHO_ID = %1 ORDER BY ID")
          .arg(Payer)
          .toStdString()));
  // Deleting sets the DELETED flag and removes nothing, so all three rows are still there.
  ASSERT_EQ(rows.size(), 3u);
  const auto deleted = [](const std::string& A) { return A == "T" || A == "t"; };
  EXPECT_TRUE(deleted(rows[0][1]));   // the interest row
  EXPECT_TRUE(deleted(rows[1][1]));   // the charge
  // The charge's link to the interest row is cleared as well, although both rows are marked as
  // deleted.
  EXPECT_EQ(rows[1][2], "null");
  EXPECT_FALSE(deleted(rows[2][1]));  // another charge of the payer
  // Both types' summaries were refreshed: only the other charge is left.
  EXPECT_EQ(Units(MainValue(QStringLiteral("SUM_ALL")).toStdString()), 7 * U);
  // The condition named only a charge of type 10, yet the sum of type 11 falls to 0 too. Without a
  // refresh of that second summary it would go on counting the deleted interest of 2.
  EXPECT_EQ(Units(MainValue(QStringLiteral("SUM_ALL"), interestType).toStdString()), 0);
  InterestChargeTypeCD() = QStringLiteral("-1");
  (void)other;
}

TEST_P(ChargesServerTest, ExtrasAreDeletedOnceEvenInACycle) {
  const QString f = Postgres() ? QStringLiteral("FALSE") : QStringLiteral("'N'");
  // The rows form a ring: b is an extra of a, c an extra of b, and the update below makes a an
  // extra of c. In addition c is the interest of a, so it can be reached from a in two ways.
  const QString a = AddRow(QStringLiteral("AMOUNT, AMOUNT_TOTAL, PAYED"), QStringLiteral("10, 10, %1").arg(f));
  const QString b = AddRow(QStringLiteral("AMOUNT, AMOUNT_TOTAL, PAYED, EX_PAYM_FROM_CHRG"),
                           QStringLiteral("3, 3, %1, %2").arg(f, a));
  const QString c = AddRow(QStringLiteral("AMOUNT, AMOUNT_TOTAL, PAYED, EX_PAYM_FROM_CHRG, INTEREST_FROM_CHRG"),
                           QStringLiteral("1, 1, %1, %2, %3").arg(f, b, a));
  DirectOk(QStringLiteral("UPDATE C_DETAILS SET EX_PAYM_FROM_CHRG = %1, INTEREST_CHRG_ID = %2 WHERE ID = %3").arg(c, c, a));
  // Only a is named; b and c are found by following the links. The walk has to remember the rows
  // it has met, since a comes up again after c and the search would otherwise not end.
  ASSERT_TRUE(TOOL_DeleteChargesWithExtras(QStringLiteral("ID=") + a));
  EXPECT_EQ(DirectValue(QStringLiteral("SELECT COUNT(*) FROM C_DETAILS WHERE WHO_ID = %1 AND DELETED = %2")
                            .arg(Payer, Postgres() ? QStringLiteral("TRUE") : QStringLiteral("'T'"))),
            QStringLiteral("3"));
  // The interest row's origin no longer points at it.
  EXPECT_EQ(DirectValue(QStringLiteral("SELECT INTEREST_CHRG_ID FROM C_DETAILS WHERE ID = %1").arg(a)),
            QStringLiteral("null"));
}

TEST_P(ChargesServerTest, AFailedReadDeletesNothingAndSaysSo) {
  const QString f = Postgres() ? QStringLiteral("FALSE") : QStringLiteral("'N'");
  AddRow(QStringLiteral("AMOUNT, AMOUNT_TOTAL, PAYED"), QStringLiteral("10, 10, %1").arg(f));
  const QString before = Ledger();
  // The unknown column makes the read that collects the rows fail, before anything is marked. Both
  // ways of deleting must then return false, leave no transaction open, change nothing and show a
  // message.
  EXPECT_FALSE(TOOL_DeleteCharges(QStringLiteral("NO_SUCH_COLUMN=1")));
  EXPECT_FALSE(SQL::TransactionActive());
  EXPECT_FALSE(TOOL_DeleteChargesWithExtras(QStringLiteral("NO_SUCH_COLUMN=1")));
  EXPECT_FALSE(SQL::TransactionActive());
  EXPECT_EQ(Ledger(), before);
  EXPECT_FALSE(Msgs->Boxes().isEmpty());
}

// ---------------------------------------------------------- interest type

TEST_P(ChargesServerTest, ExactlyOneInterestChargeTypeIsExpected) {
  const QString t = Postgres() ? QStringLiteral("TRUE") : QStringLiteral("'T'");
  const QString f = Postgres() ? QStringLiteral("FALSE") : QStringLiteral("'N'");
  struct TCase {
    const char* Name;
    QString Set;
    const char* CD;
    const char* Warning;
  };
  const QList<TCase> cases = {
      {"one", QStringLiteral("CASE WHEN CD = 11 THEN %1 ELSE %2 END").arg(t, f), "11", nullptr},
      {"two", QStringLiteral("CASE WHEN CD IN (2, 11) THEN %1 ELSE %2 END").arg(t, f), "-1",
       "Jeden typ opłaty powinien być oznaczony"},
      {"none", f, "-1", "Żaden typ opłaty nie jest oznaczony"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // The statement has no WHERE, so each case sets the flag of every type anew and doesn't depend
    // on the case before. The table is shared by all tests, which is why the last statement marks
    // type 11 alone again.
    DirectOk(QStringLiteral("UPDATE C_CHRG_TYPE_MAIN SET INTEREST = ") + c.Set);
    Msgs->Clear();
    QString cd;
    TOOL_GetInterestChargeType(cd);
    // The code is usable only when exactly one type is marked. With none or two it is -1, and the
    // user is shown a single warning.
    EXPECT_EQ(cd, QLatin1String(c.CD));
    if (c.Warning) {
      ASSERT_EQ(Msgs->Boxes().size(), 1);
      EXPECT_TRUE(Msgs->Boxes()[0].contains(QString::fromUtf8(c.Warning))) << Msgs->Boxes()[0].toStdString();
    } else {
      EXPECT_TRUE(Msgs->Boxes().isEmpty());
    }
  }
  // The demo marks one type.
  DirectOk(QStringLiteral("UPDATE C_CHRG_TYPE_MAIN SET INTEREST = CASE WHEN CD = 11 THEN %1 ELSE %2 END").arg(t, f));
}

// ---------------------------------------------------- amounts and lookups

TEST_P(ChargesServerTest, BalancesCountOnlyWhatIsStillOpen) {
  const QString t = Postgres() ? QStringLiteral("TRUE") : QStringLiteral("'T'");
  const QString f = Postgres() ? QStringLiteral("FALSE") : QStringLiteral("'N'");
  const QString cols = QStringLiteral("AMOUNT, AMOUNT_TOTAL, AMOUNT_PAYED, ADVP, DELETED, PAYED");
  AddRow(cols, QStringLiteral("10, 10, 2.25, %1, %2, %2").arg(t, f));        // open: 7.75
  AddRow(cols, QStringLiteral("5, 5, 3, %1, %2, %1").arg(t, f));             // paid, 2 left on it
  AddRow(cols, QStringLiteral("40, 40, 0, %1, %1, %2").arg(t, f));           // deleted
  AddRow(cols, QStringLiteral("50, 50, 0, %1, %1, %1").arg(f));              // no advance payment
  AddRow(cols, QStringLiteral("1, 1, 0, %1, %2, %2").arg(t, f), QStringLiteral("11"));  // another type
  // A second payer with 100 open. It should count only in the case that lists both ids; in the
  // other cases it would show up at once if the condition on the payer were lost.
  const QString other = QString::number(NextPayer());
  DirectOk(QStringLiteral("INSERT INTO C_DETAILS (WHO, WHO_ID, CHRG_TYPE, %1) VALUES (1, %2, 10, 100, 100, 0, %3, %4, %4)")
               .arg(cols, other, t, f));
  struct TCase {
    const char* Name;
    TCalcBalanceParams Params;
    bool OldPaidValue;
    qint64 Expected;
  };
  // The first payer has 7.75 open in type 10 and 1 in type 11, so 87500 units. With the hook on,
  // the 2 left on the paid row are added, making 107500. The deleted row and the one without ADVP
  // never count, and the same id under WHO 4 finds nothing.
  const QList<TCase> cases = {
      {"unpaid rows", {1, Payer, QString()}, false, 77500 + 10000},
      {"paid rows too", {1, Payer, QString()}, true, 77500 + 20000 + 10000},
      {"one type", {1, Payer, QStringLiteral("CHRG_TYPE=11")}, false, 10000},
      {"two payers", {1, Payer + QStringLiteral(", ") + other, QStringLiteral("CHRG_TYPE=10")}, false, 77500 + 1000000},
      {"a candidate of the same id", {4, Payer, QString()}, false, 0},
      {"a list that is no list of ids", {1, Payer + QStringLiteral(") OR (1=1"), QString()}, false, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // The hook decides whether what is left on paid rows is included; it is set anew for each case
    // because it refers to that case.
    SchoolIsVariant2Hook = [&] { return c.OldPaidValue; };
    EXPECT_EQ(TOOL_CalcBalance(c.Params).Units(), c.Expected);
  }
  // The hook refers to variables of the loop that no longer exist, so it has to go before anything
  // else asks for it.
  SchoolIsVariant2Hook = nullptr;
  EXPECT_EQ(Msgs->Of(QStringLiteral("error")).size(), 1);  // the refused list
}

TEST_P(ChargesServerTest, MoneyToDisposeIsWhatStatementsHoldUnused) {
  const QString t = Postgres() ? QStringLiteral("TRUE") : QStringLiteral("'T'");
  const QString f = Postgres() ? QStringLiteral("FALSE") : QStringLiteral("'N'");
  DirectOk(QStringLiteral("INSERT INTO C_BANKREP_MAIN (ADVP) VALUES (%1)").arg(t));
  const QString advance = DirectValue(QStringLiteral("SELECT MAX(ID) FROM C_BANKREP_MAIN"));
  DirectOk(QStringLiteral("INSERT INTO C_BANKREP_MAIN (ADVP) VALUES (%1)").arg(f));
  const QString ordinary = DirectValue(QStringLiteral("SELECT MAX(ID) FROM C_BANKREP_MAIN"));
  // AValues holds AMOUNT, CHARGEBACK and USED in that order, and ADone is the DONE flag. The ADVP
  // flag belongs to the statement, so it is chosen through AMain.
  const auto pos = [&](const QString& AMain, const QString& AValues, const QString& ADone) {
    DirectOk(QStringLiteral("INSERT INTO C_BANKREP_DET (BANKREP_ID, WHO, WHO_ID, CHRG_TYPE, AMOUNT, CHARGEBACK, USED, "
                            "DONE) VALUES (%1, 1, %2, 10, %3, %4)")
                 .arg(AMain, Payer, AValues, ADone));
  };
  pos(advance, QStringLiteral("100, 10, 30.5"), t);
  pos(advance, QStringLiteral("-5, 0, 0"), t);
  pos(advance, QStringLiteral("70, 0, 0"), f);   // not cashed
  pos(ordinary, QStringLiteral("80, 0, 0"), t);  // no advance payment
  // Only the first position counts: 100 less 10 charged back and 30.5 used leaves 59.5, or 595000
  // units. The position of -5 adds nothing and isn't taken off either, as that would give 545000.
  EXPECT_EQ(TOOL_CalcToDispose({1, Payer, QString()}).Units(), 595000);
}

TEST_P(ChargesServerTest, OpenAmountsAndMoneyToDisposePerStudent) {
  const QString t = Postgres() ? QStringLiteral("TRUE") : QStringLiteral("'T'");
  const QString f = Postgres() ? QStringLiteral("FALSE") : QStringLiteral("'N'");
  const QString cols = QStringLiteral("AMOUNT, AMOUNT_TOTAL, AMOUNT_PAYED, ADVP, PAYED");
  const QString first = Payer, second = QString::number(NextPayer());
  AddRow(cols, QStringLiteral("10, 10, 4, %1, %2").arg(t, f), QStringLiteral("77"));
  AddRow(cols, QStringLiteral("5, 5, 0, %1, %2").arg(t, f), QStringLiteral("78"));
  AddRow(cols, QStringLiteral("6, 6, 0, %1, %2").arg(t, f), QStringLiteral("79"));  // a type not asked for
  // From here AddRow writes for the second student; the id of the first is kept in its own
  // variable for the lookups.
  Payer = second;
  AddRow(cols, QStringLiteral("3, 3, 1, %1, %1").arg(t), QStringLiteral("77"));     // paid
  DirectOk(QStringLiteral("INSERT INTO C_BANKREP_MAIN (ADVP) VALUES (%1)").arg(t));
  const QString statement = DirectValue(QStringLiteral("SELECT MAX(ID) FROM C_BANKREP_MAIN"));
  DirectOk(QStringLiteral("INSERT INTO C_BANKREP_DET (BANKREP_ID, WHO, WHO_ID, CHRG_TYPE, AMOUNT, CHARGEBACK, USED, DONE) "
                          "VALUES (%1, 1, %2, 78, 50, 5, 20, %3)")
               .arg(statement, second, t));
  const auto unpaid = TOOL_UnpaidByStudent(QStringLiteral("77, 78"));
  ASSERT_TRUE(unpaid);
  // For the first student 10 less 4 in type 77 and 5 in type 78 make 11. The 6 of type 79 would
  // raise this to 17 if the list of types were ignored.
  EXPECT_EQ(Units(unpaid->GetValueByKey(first, QStringLiteral("UNPAID")).toStdString()), 11 * U);
  EXPECT_EQ(unpaid->Count(), 1);  // the second student has only paid rows
  const auto dispose = TOOL_ToDisposeByStudent(QStringLiteral("78"));
  ASSERT_TRUE(dispose);
  // The amount of 50 less 5 charged back and 20 used.
  EXPECT_EQ(Units(dispose->GetValueByKey(second, QStringLiteral("TO_DISPOSE")).toStdString()), 25 * U);
  // The list of types goes into a statement, so a text that isn't a list of numbers is refused,
  // and so is an empty one. Each gives no result and one error message, hence the two counted
  // below.
  EXPECT_FALSE(TOOL_UnpaidByStudent(QStringLiteral("77) OR (1=1")));
  EXPECT_FALSE(TOOL_ToDisposeByStudent(QString()));
  EXPECT_EQ(Msgs->Of(QStringLiteral("error")).size(), 2);
}

TEST_P(ChargesServerTest, SettingAnAmountKeepsDeductionsAndRefreshesTheState) {
  const QString f = Postgres() ? QStringLiteral("FALSE") : QStringLiteral("'N'");
  // The total of 9.5 is 10 less the deducted 2 plus the unpaid 1.5. With the new amount it has to
  // become 20 less 2 plus 1.5, which is 19.5; a routine that copied the amount into the total
  // would give 20.
  const QString id = AddRow(QStringLiteral("AMOUNT, AMOUNT_TOTAL, AMOUNT_DEDUCTED, AMOUNT_UNPAID, PAYED, DATE_TO"),
                            QStringLiteral("10, 9.5, 2, 1.5, %1, '%2'").arg(f, Today()));
  ASSERT_TRUE(TOOL_SetChargeAmount(id, *TChargeAmount::Parse(QStringLiteral("20"))));
  const QList<TRow> rows = Rows();
  ASSERT_EQ(rows.size(), 1);
  EXPECT_EQ(rows[0].Amount, 20 * U);
  EXPECT_EQ(rows[0].Total, 19 * U + 5000);
  EXPECT_EQ(Units(MainValue(QStringLiteral("SUM_ALL")).toStdString()), 19 * U + 5000);
  // An ID without a row and a text that is no ID both return false.
  EXPECT_FALSE(TOOL_SetChargeAmount(QStringLiteral("999999999"), TChargeAmount()));
  EXPECT_FALSE(TOOL_SetChargeAmount(QStringLiteral("1 OR 1=1"), TChargeAmount()));
}

TEST_P(ChargesServerTest, ExtraChargesOfAChargeAreListed) {
  const QString f = Postgres() ? QStringLiteral("FALSE") : QStringLiteral("'N'");
  const QString t = Postgres() ? QStringLiteral("TRUE") : QStringLiteral("'T'");
  const QString charge = AddRow(QStringLiteral("AMOUNT, AMOUNT_TOTAL"), QStringLiteral("10, 10"));
  const QString extra = AddRow(QStringLiteral("AMOUNT, AMOUNT_TOTAL, EX_PAYM_FROM_CHRG, DELETED"),
                               QStringLiteral("3, 3.25, %1, %2").arg(charge, f));
  const QString interest = AddRow(QStringLiteral("AMOUNT, AMOUNT_TOTAL, INTEREST_FROM_CHRG, DELETED"),
                                  QStringLiteral("0.5, 0.5, %1, %2").arg(charge, f), QStringLiteral("11"));
  AddRow(QStringLiteral("AMOUNT, AMOUNT_TOTAL, EX_PAYM_FROM_CHRG, DELETED"), QStringLiteral("9, 9, %1, %2").arg(charge, t));
  // The lists start with an entry of their own to show that the call replaces their contents and
  // doesn't add to them.
  QStringList ids = {"x"}, types = {"x"}, amounts = {"x"};
  TOOL_GetExtraCharges(charge, ids, types, true, amounts);
  EXPECT_EQ(ids, QStringList({extra, interest}));
  EXPECT_EQ(types, QStringList({"10", "11"}));
  // The amounts are the totals, written with four decimals: the first extra has an amount of 3 but
  // a total of 3.25. The row of 9 is missing because it is marked as deleted.
  EXPECT_EQ(amounts, QStringList({"3.2500", "0.5000"}));
  // A blank ID returns at once and leaves the lists as they were, so the two entries of the call
  // before remain. Callers who want empty lists for a charge without an ID must pass empty ones.
  TOOL_GetExtraCharges(QStringLiteral(" "), ids, types, false, amounts);
  EXPECT_EQ(ids.size(), 2);
}

TEST_P(ChargesServerTest, ThePayerAndStudyVectorOfAChargeAreCopied) {
  const QString id = AddRow(QStringLiteral("UNV, FAC, MJR, SPC, SPZ, BRANCH, STYP, SSYS, SEMNO, SEM, SEMNUMBER"),
                            QStringLiteral("1, 2, 3, 4, 5, 6, 7, 8, 9, 20251, 3"));
  // The record is made with only UNV and FAC of the study vector. The copy must still supply the
  // other fields, which are read back below with a separator after each value, the last one
  // included.
  TDbRecord rec(QStringLiteral("C_DETAILS"), QStringLiteral("ID,WHO,WHO_ID,CHRG_TYPE,UNV,FAC"), wtAdd, false, QString());
  ASSERT_TRUE(TOOL_CopyChargePayerVector(rec, id, QString()));
  EXPECT_EQ(rec.GetValue(QStringLiteral("WHO,WHO_ID,UNV,FAC,MJR,SPC,SPZ,BRANCH,STYP,SSYS,SEMNO,SEM,SEMNUMBER")),
            QStringLiteral("1{#}%1{#}1{#}2{#}3{#}4{#}5{#}6{#}7{#}8{#}9{#}20251{#}3{#}").arg(Payer));
  Msgs->Clear();
  // When the charge isn't found, the text given as the last argument becomes the error message.
  EXPECT_FALSE(TOOL_CopyChargePayerVector(rec, QStringLiteral("999999999"), QStringLiteral("Brak opłaty")));
  EXPECT_EQ(Msgs->Of(QStringLiteral("error")), QStringList({"Brak opłaty"}));
}

TEST_P(ChargesServerTest, TheStudentsVectorIsGivenAsAnInsertTail) {
  // The expected values are read from student 1 instead of being written into the test, so it
  // doesn't depend on what the student studies.
  const auto rows = BodyRows(
      Server->Sql("SELECT UNV, ALBUM, DEGNO, FAC, MJR, SPC, SPZ, BRANCH, STYP, SSYS, SEMNO FROM E_STUDENTS WHERE ID = 1"));
  ASSERT_EQ(rows.size(), 1u);
  QStringList v;
  // A null column must appear in the tail as an empty pair of quotes, so it is turned into empty
  // text here.
  for (const auto& x : rows[0]) v << (x == "null" ? QString() : QString::fromStdString(x));
  QString text;
  // The extra field is given as its value first and its name second. The quote in the value is
  // doubled in the result, as a text literal needs. Album and degree number only find the student
  // and don't appear in the tail.
  TOOL_GetStudentVectorValues(v[0], v[1], v[2], text, QStringLiteral("O'K"), QStringLiteral("DESCR"));
  EXPECT_EQ(text, QStringLiteral("(UNV,FAC,MJR,SPC,SPZ,BRANCH,STYP,SSYS,SEMNO,DESCR) VALUES ('%1', '%2', '%3', '%4', "
                                 "'%5', '%6', '%7', '%8', '%9','O''K')")
                      .arg(v[0], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10]));
  // Without a matching student the text from the call above must be emptied, so that a caller
  // can't use the vector of somebody else.
  TOOL_GetStudentVectorValues(v[0], QStringLiteral("no such album"), v[2], text);
  EXPECT_TRUE(text.isEmpty());
}

// ------------------------------------------------- charge types into controls

TEST_P(ChargesServerTest, ChargeTypesOfAPayerKindFillTreesAndCombos) {
  // The gateway supplies the dictionary of type names and has to be set up before the first fill
  // and taken down after the form is deleted.
  TDictionaryGatewayFactory::SetUp(QStringLiteral("TDictionaryGateway"));
  TForm* form = Make<TForm>(nullptr);
  TTreeView* tree = Make<TTreeView>(form);
  TLigComboBox* combo = Make<TLigComboBox>(form);
  const auto names = [&] {
    QStringList out;
    for (int i = 0; i < tree->Items()->Count(); ++i) out << tree->Items()->Item(i)->Text;
    return out;
  };
  const QString fee = QStringLiteral("Opłata za legitymację"), interest = QStringLiteral("Odsetki od legitymacji"),
                grant = QStringLiteral("Stypendium socjalne"), tuition = QStringLiteral("Czesne"),
                handling = QStringLiteral("Opłata manipulacyjna"), rector = QStringLiteral("Stypendium rektora"),
                dorm = QStringLiteral("Potrącenie za dom studencki"), hostel = QStringLiteral("Potrącenie za akademik"),
                disability = QStringLiteral("Stypendium dla osób niepełnosprawnych");
  // Type 10 isn't a cost type. A limit of 10 and 12 therefore leaves 12, and a limit of 10 alone
  // leaves nothing; that result must not be confused with an empty or missing limit, which lets
  // all cost types through.
  const QStringList limit = {"10", "12"}, feeOnly = {"10"}, none;
  struct TCase {
    const char* Name;
    std::function<void(QStringList&)> Fill;
    QStringList Names, IDs;
  };
  // Income and cost divide the nine types of students between them, four and five, with none in
  // both. A payer kind that is unknown or no number gives an empty tree.
  const QList<TCase> cases = {
      {"all of students", [&](QStringList& A) { TOOL_FillChargeTypesTree(tree, A, QStringLiteral("1")); },
       {fee, interest, grant, tuition, handling, rector, dorm, hostel, disability},
       {"10", "11", "12", "13", "14", "15", "41", "46", "47"}},
      {"income", [&](QStringList& A) { TOOL_FillIncomeChargeTypesTree(tree, A, QStringLiteral("1")); },
       {fee, interest, tuition, handling}, {"10", "11", "13", "14"}},
      {"cost", [&](QStringList& A) { TOOL_FillCostChargeTypesTree(tree, nullptr, A, QStringLiteral("1")); },
       {grant, rector, dorm, hostel, disability}, {"12", "15", "41", "46", "47"}},
      {"cost, empty limit", [&](QStringList& A) { TOOL_FillCostChargeTypesTree(tree, &none, A, QStringLiteral("1")); },
       {grant, rector, dorm, hostel, disability}, {"12", "15", "41", "46", "47"}},
      {"cost in the limit", [&](QStringList& A) { TOOL_FillCostChargeTypesTree(tree, &limit, A, QStringLiteral("1")); },
       {grant}, {"12"}},
      {"cost outside the limit",
       [&](QStringList& A) { TOOL_FillCostChargeTypesTree(tree, &feeOnly, A, QStringLiteral("1")); }, {}, {}},
      {"no such kind", [&](QStringList& A) { TOOL_FillChargeTypesTree(tree, A, QStringLiteral("9")); }, {}, {}},
      {"a kind that is no number", [&](QStringList& A) { TOOL_FillChargeTypesTree(tree, A, QStringLiteral("1 or 1")); },
       {}, {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Tree and list both start with an old entry, so every case also shows that the fill clears
    // them first, even when it finds no types.
    QStringList ids = {"stale"};
    tree->Items()->AddChild(nullptr, QStringLiteral("stale"));
    c.Fill(ids);
    EXPECT_EQ(names(), c.Names);
    EXPECT_EQ(ids, c.IDs);
  }
  // Filled twice in a row: names and keys must be replaced together, since a second set of nine
  // added to either would break the match between them by position.
  TOOL_FillChargeTypesCombo(combo, QStringLiteral("1"));
  TOOL_FillChargeTypesCombo(combo, QStringLiteral("1"));
  EXPECT_EQ(combo->Items().Text(), QStringList({fee, interest, grant, tuition, handling, rector, dorm, hostel, disability})
                                         .join(QStringLiteral("\r\n")) +
                                     QStringLiteral("\r\n"));
  EXPECT_EQ(combo->KeyItems().Text(), QStringLiteral("10\r\n11\r\n12\r\n13\r\n14\r\n15\r\n41\r\n46\r\n47\r\n"));
  delete form;
  TDictionaryGatewayFactory::TearDown();
}

// The extra rows of a charge as the charge window lists them: read, then
// shown as type names and amounts, and an empty list after a full one.
TEST_P(ChargesServerTest, ExtraChargesShowAsTypeNamesAndAmounts) {
  TDictionaryGatewayFactory::SetUp(QStringLiteral("TDictionaryGateway"));
  const QString f = Postgres() ? QStringLiteral("FALSE") : QStringLiteral("'N'");
  const QString charge = AddRow(QStringLiteral("AMOUNT, AMOUNT_TOTAL, PAYED"), QStringLiteral("10, 10, %1").arg(f));
  AddRow(QStringLiteral("AMOUNT, AMOUNT_TOTAL, PAYED, INTEREST_FROM_CHRG"), QStringLiteral("0.4512, 0.4512, %1, %2").arg(f, charge),
         QStringLiteral("11"));
  AddRow(QStringLiteral("AMOUNT, AMOUNT_TOTAL, PAYED, EX_PAYM_FROM_CHRG"), QStringLiteral("1234.5, 1234.5, %1, %2").arg(f, charge));
  TForm* form = Make<TForm>(nullptr);
  form->SetBounds(0, 0, 400, 200);
  TLigStringGrid* grid = Make<TLigStringGrid>(form);
  grid->SetParent(form);
  grid->SetBounds(5, 5, 300, 120);
  UiTest::ShowAndWait(form);
  // Each row is written as name, amount and height, so a row hidden by a height of 0 can be told
  // from a visible empty one.
  const auto rows = [&] {
    QStringList out;
    for (int r = 0; r < grid->RowCount(); ++r)
      out << grid->Cells(0, r) + u'|' + grid->Cells(1, r) + u'|' + QString::number(grid->RowHeights(r));
    return out;
  };
  // The grid writes amounts with the separator of the current format settings, so the expected
  // texts are built with the same one. Stored values of 0.4512 and 1234.5 show two decimals.
  const QString d = FormatSettings().DecimalSeparator;
  const struct {
    const char* Name;
    QString Charge;
    QStringList Rows;
  } cases[] = {
      {"two extras", charge,
       {QStringLiteral("Odsetki od legitymacji|0") + d + QStringLiteral("45|18"),
        QStringLiteral("Opłata za legitymację|1234") + d + QStringLiteral("50|18")}},
      {"none", QString(), {QStringLiteral("||0")}},
      {"two again", charge,
       {QStringLiteral("Odsetki od legitymacji|0") + d + QStringLiteral("45|18"),
        QStringLiteral("Opłata za legitymację|1234") + d + QStringLiteral("50|18")}},
  };
  // The order matters: the grid goes from full to empty to full. When empty it keeps one blank row
  // of height 0, and the last case shows that this row gets its height of 18 back.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    QStringList ids, types, amounts;
    TOOL_GetExtraCharges(c.Charge, ids, types, true, amounts);
    TOOL_ShowChargeAmountsGrid(grid, types, amounts);
    EXPECT_EQ(rows(), c.Rows);
    EXPECT_EQ(grid->ColCount(), 2);
    EXPECT_EQ(grid->FixedRows(), 0);
    EXPECT_EQ(grid->FixedCols(), 0);
    // The name column takes the grid's width of 300 less 95, and the amount column has a fixed 70.
    EXPECT_EQ(grid->ColWidths(0), 300 - 95);
    EXPECT_EQ(grid->ColWidths(1), 70);
    EXPECT_FALSE(UiTest::Grab(grid).isNull());
  }
  // A type the dictionary does not know, an amount that is no number, a
  // missing amount.
  TOOL_ShowChargeAmountsGrid(grid, {QStringLiteral("999"), QStringLiteral("x")}, {QStringLiteral("abc")});
  EXPECT_EQ(rows(), QStringList({QStringLiteral("---|abc|18"), QStringLiteral("||18")}));
  delete form;
  TDictionaryGatewayFactory::TearDown();
}

// ------------------------------------------------------ windows and ranges

// Stands for the charges list: a window of its class.
class TChargesListStandIn : public TForm {
public:
  using TForm::TForm;
  QString ClassName() const override { return QStringLiteral("TfrmChargesMainList"); }
};

TEST_P(ChargesServerTest, TheOpenChargesListGivesTheRange) {
  AddRowOutsideTheStoredRange();
  TChargesListStandIn* list = Make<TChargesListStandIn>(nullptr);
  const TDateTime from = TDateTime::FromQDate(QDate(2020, 5, 1)), to = TDateTime::FromQDate(QDate(2020, 5, 31));
  TCustomForm* asked = nullptr;
  bool isList = true;
  // The hook notes which window it was asked about and, while isList holds, supplies May 2020.
  // Returning false makes the caller fall back on the stored range.
  ChargesListDateRangeHook = [&](TCustomForm* AForm, TDateTime& AFrom, TDateTime& ATo) {
    asked = AForm;
    if (!isList) return false;
    AFrom = from;
    ATo = to;
    return true;
  };
  TDateTime gotTo, gotFrom;
  // False although a range was found: the result is true only when the dates come from the summary
  // row, and here the open list takes precedence over it.
  EXPECT_FALSE(TOOL_GetChargeAutoFilterDates(QStringLiteral("1"), Payer, KType, gotTo, gotFrom));
  EXPECT_EQ(asked, list);
  EXPECT_EQ(SQLDate(gotFrom), QStringLiteral("2020-05-01"));
  EXPECT_EQ(SQLDate(gotTo), QStringLiteral("2020-05-31"));
  // Without a range of its own the refresh also uses the list's dates, and it stores them in the
  // summary row in place of the year 2021.
  ASSERT_TRUE(TOOL_RefreshChargeAutoState(QStringLiteral("1"), Payer, KType));
  EXPECT_EQ(MainValue(QStringLiteral("AUTOSTATE")), QStringLiteral("3"));  // the row of 2020 is overdue
  EXPECT_EQ(MainValue(QStringLiteral("AUTOFILTER_D1")), QStringLiteral("2020-05-01"));
  // A window of that kind that is not the list: the stored range.
  isList = false;
  // The stored range is now the one the refresh has just written, which is why the start is 1 May
  // 2020 and not 1 January 2021.
  EXPECT_TRUE(TOOL_GetChargeAutoFilterDates(QStringLiteral("1"), Payer, KType, gotTo, gotFrom));
  EXPECT_EQ(SQLDate(gotFrom), QStringLiteral("2020-05-01"));
  // Removed while the variables it refers to still exist, and before the window is deleted.
  ChargesListDateRangeHook = nullptr;
  delete list;
}

TEST_P(ChargesServerTest, APersonsStatesAreRefreshedUnlessDoneTodayForTheRange) {
  const QString f = Postgres() ? QStringLiteral("FALSE") : QStringLiteral("'N'");
  AddRow(QStringLiteral("AMOUNT, AMOUNT_TOTAL, PAYED, DATE_TO"), QStringLiteral("10, 10, %1, '%2'").arg(f, Today()));
  AddRow(QStringLiteral("AMOUNT, AMOUNT_TOTAL, PAYED, DATE_TO"), QStringLiteral("4, 4, %1, '%2'").arg(f, Today()),
         QStringLiteral("11"));
  const TDateTime from = TDateTime::FromQDate(QDate::currentDate().addDays(-3));
  const TDateTime to = TDateTime::FromQDate(QDate::currentDate().addDays(3));
  // Type 10 was refreshed today for this range (its sums are stale on
  // purpose); type 11 yesterday.
  DirectOk(QStringLiteral("INSERT INTO C_MAIN (WHO, WHO_ID, CHRG_TYPE, SUM_ALL, AUTODATE, AUTOFILTER_D1, AUTOFILTER_D2) "
                          "VALUES (1, %1, 10, 1, '%2', '%3', '%4')")
               .arg(Payer, Today(), SQLDate(from), SQLDate(to)));
  DirectOk(QStringLiteral("INSERT INTO C_MAIN (WHO, WHO_ID, CHRG_TYPE, SUM_ALL, AUTODATE, AUTOFILTER_D1, AUTOFILTER_D2) "
                          "VALUES (1, %1, 11, 1, '%2', '%3', '%4')")
               .arg(Payer, DaysFromToday(-1), SQLDate(from), SQLDate(to)));
  TOOL_RefreshPersonAutoStates(1, Payer.toInt(), to, from);
  // The sum stays at the stale 1 although the row holds 10, which proves that type 10 was passed
  // over. Type 11, last refreshed yesterday, goes from 1 to 4 in the same call.
  EXPECT_EQ(Units(MainValue(QStringLiteral("SUM_ALL")).toStdString()), 1 * U);
  EXPECT_EQ(Units(MainValue(QStringLiteral("SUM_ALL"), QStringLiteral("11")).toStdString()), 4 * U);
  // Another range refreshes both.
  TOOL_RefreshPersonAutoStates(1, Payer.toInt(), to, TDateTime::FromQDate(QDate::currentDate().addDays(-2)));
  // The start of the range moved by one day, so the stored dates no longer match and today's
  // refresh doesn't count. The row is due today and lies in both ranges, so its 10 replaces the
  // stale sum.
  EXPECT_EQ(Units(MainValue(QStringLiteral("SUM_ALL")).toStdString()), 10 * U);
}

TEST_P(ChargesServerTest, TheChargeWindowsOpenThroughTheLedger) {
  struct TCall {
    QString ID;
    bool Adv;
    QString Object;
  };
  QList<TCall> calls;
  bool saved = true;
  // Stands in for the charge window: it notes what it was called with and returns whether the user
  // saved, which TOOL_EditCharge passes on.
  EditChargeHook = [&](const QString& AID, bool AAdv, TLigGrid*, const QString& AObject, const QString&) {
    calls << TCall{AID, AAdv, AObject};
    return saved;
  };
  const QString id = AddRow(QStringLiteral("AMOUNT, AMOUNT_TOTAL"), QStringLiteral("10, 10"));
  EXPECT_TRUE(TOOL_EditCharge(id, true, nullptr, QStringLiteral("Jan Kowalski")));
  saved = false;
  EXPECT_FALSE(TOOL_EditCharge(id, false, nullptr, QString()));
  // A text that is no ID is refused before the window is asked for, so only two calls are
  // recorded.
  EXPECT_FALSE(TOOL_EditCharge(QStringLiteral("1 or 1=1"), false, nullptr, QString()));
  ASSERT_EQ(calls.size(), 2);
  EXPECT_EQ(calls[0].ID, id);
  EXPECT_TRUE(calls[0].Adv);
  EXPECT_EQ(calls[0].Object, QStringLiteral("Jan Kowalski"));
  EXPECT_FALSE(calls[1].Adv);
  EditChargeHook = nullptr;
  // With no window registered the call returns false instead of failing.
  EXPECT_FALSE(TOOL_EditCharge(id, false, nullptr, QString()));
  QStringList entity;
  EditChargeEntityHook = [&](const QString& AWho, const QString& AWhoID, TLigGrid*) {
    entity << AWho + u'/' + AWhoID;
    return true;
  };
  // The payer's kind and id must reach the window unchanged and in this order.
  TOOL_EditChargeEntity(QStringLiteral("1"), Payer, nullptr, nullptr);
  EXPECT_EQ(entity, QStringList({QStringLiteral("1/") + Payer}));
  EditChargeEntityHook = nullptr;
}

// Runs every test twice, once for each database. Postgres() tells the tests which one is in use,
// and they choose their boolean literals and statement patterns by it.
INSTANTIATE_TEST_SUITE_P(Db, ChargesServerTest, ::testing::Bool(), LoggedInTest::Name);

}  // namespace
