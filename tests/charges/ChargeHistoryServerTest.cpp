// The history of charge rows against the stand-in server on both
// databases: what an update keeps of the version it replaces, what it
// sends when nothing changes, a failure on either side of it, the caller's
// transaction, the shell's routines through the installed hooks, and the
// version of a day read back through "67".

#include "charges/Charges.Units.h"
#include "charges/ledger/Charge.Details.h"
#include "charges/ledger/Charge.History.UpdateSQL.h"
#include "charges/ledger/Charge.History.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/table/DbRecord.h"
#include "foundation/utils/Core.Exceptions.h"
#include "middletier/MiddleTier.Functions.h"
#include "platform/sql/DB.h"
#include "shell/tools/taTools_Charges.h"
#include "tests/support/LoggedInFixture.h"

#include <gtest/gtest.h>

#include <QDate>

namespace {

int NextPayer() {
  static int id = 986000;
  return ++id;
}

// The user who created the charges of these tests, not the one logged in.
const QString KCreator = QStringLiteral("7");

class ChargeHistoryServerTest : public LoggedInTest {
protected:
  void SetUp() override {
    LoggedInTest::SetUp();
    Payer = QString::number(NextPayer());
    ChargeUpdateSQL().Init();
  }
  void TearDown() override {
    FinalizeChargesUnit();
    ChargeUpdateSQL().Init();
    Server->Control("script-clear");
    LoggedInTest::TearDown();
  }

  // A charge never changed: amount 100, created by KCreator on 5 January.
  int AddCharge() {
    DirectOk(QStringLiteral("INSERT INTO C_DETAILS (WHO, WHO_ID, CHRG_TYPE, AMOUNT, AMOUNT_TOTAL, DATE_TO, DESCR, "
                            "CREATE_USER, CREATE_TIME) VALUES (1, %1, 10, 100, 100, '2026-01-31', 'Czesne', %2, "
                            "'2026-01-05 09:00:00')")
                 .arg(Payer, KCreator));
    return DirectValue(QStringLiteral("SELECT MAX(ID) FROM C_DETAILS WHERE WHO = 1 AND WHO_ID = %1").arg(Payer))
        .toInt();
  }
  QString Value(const QString& ASql, int AId) { return DirectValue(ASql.arg(AId)); }
  int HistoryRows(int AId) {
    return Value(QStringLiteral("SELECT COUNT(*) FROM C_DETAILS_HISTORY WHERE C_DETAILS_ID = %1"), AId).toInt();
  }
  // The requests of "02" since the log was cleared that begin with AHead.
  int Sent(const QString& AHead) {
    int n = 0;
    for (const auto& e : Log(QStringLiteral("02")))
      if (e.Body.trimmed().startsWith(AHead, Qt::CaseInsensitive)) ++n;
    return n;
  }
  // Scripted replies match the statement as sent: PostgreSQL's in lower case.
  QString AsSent(const QString& AText) const { return Postgres() ? AText.toLower() : AText; }
  void ScriptError(const QString& APattern) {
    Script(QStringLiteral("02"), APattern, QStringLiteral("ERROR{#}B021:odmowa{#}"));
  }
  void ScriptHistoryReadError() { ScriptError(QStringLiteral("SELECT*") + AsSent(QStringLiteral("CHANGE_TIME_VAL")) + u'*'); }

  QString Payer;
};

TEST_P(ChargeHistoryServerTest, NothingPutSendsNothing) {
  const int id = AddCharge();
  ClearLog();
  EXPECT_TRUE(ChargeUpdateSQL().Update(id));
  EXPECT_EQ(ChargeUpdateSQL().UpdateE(id, QStringLiteral("nie")), 0);
  EXPECT_TRUE(Log(QStringLiteral("02")).isEmpty());
  EXPECT_EQ(HistoryRows(id), 0);
}

TEST_P(ChargeHistoryServerTest, ANeverChangedRowKeepsItsCreationAsTheVersionsAuthor) {
  const int id = AddCharge();
  ChargeUpdateSQL().Put(QStringLiteral("DESCR"), QStringLiteral("Czesne, marzec"));
  EXPECT_EQ(ChargeUpdateSQL().UpdateE(id), 1);
  ASSERT_EQ(HistoryRows(id), 1);
  EXPECT_EQ(Value(QStringLiteral("SELECT CHANGE_USER FROM C_DETAILS_HISTORY WHERE C_DETAILS_ID = %1"), id), KCreator);
  EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM C_DETAILS_HISTORY H JOIN C_DETAILS D ON D.ID = H.C_DETAILS_ID "
                                 "WHERE H.C_DETAILS_ID = %1 AND H.CHANGE_TIME = D.CREATE_TIME AND "
                                 "H.CREATE_TIME = D.CREATE_TIME AND H.CREATE_USER = D.CREATE_USER"),
                  id),
            QStringLiteral("1"));
  // The version as it was; empty dates stay empty.
  EXPECT_EQ(Value(QStringLiteral("SELECT DESCR FROM C_DETAILS_HISTORY WHERE C_DETAILS_ID = %1"), id),
            QStringLiteral("Czesne"));
  EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM C_DETAILS_HISTORY WHERE C_DETAILS_ID = %1 AND "
                                 "DATE_PAYMENT IS NULL AND PERIOD_FROM IS NULL AND DATE_TO = '2026-01-31'"),
                  id),
            QStringLiteral("1"));
  // The row itself took the footer of the user logged in.
  EXPECT_EQ(Value(QStringLiteral("SELECT CHANGE_USER FROM C_DETAILS WHERE ID = %1"), id), Session->FUserCode);
}

TEST_P(ChargeHistoryServerTest, TwoUpdatesGiveTwoChainedVersions) {
  const int id = AddCharge();
  ChargeUpdateSQL().Put(QStringLiteral("AMOUNT"), QStringLiteral("200.5"), true);
  ASSERT_TRUE(ChargeUpdateSQL().Update(id));
  const QString firstChange = Value(QStringLiteral("SELECT CHANGE_TIME FROM C_DETAILS WHERE ID = %1"), id);
  ChargeUpdateSQL().Put(QStringLiteral("AMOUNT"), QStringLiteral("300"), true);
  ASSERT_TRUE(ChargeUpdateSQL().Update(id));
  const auto rows = BodyRows(Server->Sql(
      QStringLiteral("SELECT AMOUNT, CHANGE_USER, CHANGE_TIME FROM C_DETAILS_HISTORY WHERE C_DETAILS_ID = %1 "
                     "ORDER BY ID")
          .arg(id)
          .toStdString()));
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(TChargeAmount::Parse(QString::fromStdString(rows[0][0]))->Units(), 1000000);
  EXPECT_EQ(QString::fromStdString(rows[0][1]), KCreator);
  EXPECT_EQ(TChargeAmount::Parse(QString::fromStdString(rows[1][0]))->Units(), 2005000);
  EXPECT_EQ(QString::fromStdString(rows[1][1]), Session->FUserCode);
  EXPECT_EQ(QString::fromStdString(rows[1][2]), firstChange);
}

// The history insert fails: its error leaves the update, which is never
// sent, and the builder is empty for the next caller.
TEST_P(ChargeHistoryServerTest, AFailedHistoryInsertSendsNoUpdate) {
  const int id = AddCharge();
  ScriptError(QStringLiteral("INSERT INTO ") + AsSent(QStringLiteral("C_DETAILS_HISTORY")) + u'*');
  for (const bool raising : {false, true}) {
    SCOPED_TRACE(raising);
    ClearLog();
    ChargeUpdateSQL().Put(QStringLiteral("AMOUNT"), QStringLiteral("999"), true);
    if (raising) EXPECT_THROW(ChargeUpdateSQL().UpdateE(id), EDatabaseError);
    else EXPECT_THROW(ChargeUpdateSQL().Update(id), EDatabaseError);
    EXPECT_EQ(Sent(QStringLiteral("INSERT INTO C_DETAILS_HISTORY")), 1);
    EXPECT_EQ(Sent(QStringLiteral("UPDATE C_DETAILS")), 0);
    EXPECT_TRUE(ChargeUpdateSQL().SetList().isEmpty());
    EXPECT_FALSE(SQL::TransactionActive());
  }
  EXPECT_EQ(TChargeAmount::Parse(Value(QStringLiteral("SELECT AMOUNT FROM C_DETAILS WHERE ID = %1"), id))->Units(),
            1000000);
  EXPECT_EQ(HistoryRows(id), 0);
}

// An error reply while the stored version is read stops the update: the
// version is not lost silently. A charge that is not there writes no
// history, and its update goes on (and changes no row).
TEST_P(ChargeHistoryServerTest, AnErrorReadingTheVersionStopsTheUpdateAMissingRowDoesNot) {
  const int id = AddCharge();
  ScriptHistoryReadError();
  ClearLog();
  ChargeUpdateSQL().Put(QStringLiteral("AMOUNT"), QStringLiteral("999"), true);
  EXPECT_FALSE(ChargeUpdateSQL().Update(id));
  ChargeUpdateSQL().Put(QStringLiteral("AMOUNT"), QStringLiteral("999"), true);
  EXPECT_THROW(ChargeUpdateSQL().UpdateE(id, QStringLiteral("Nie zmieniono opłaty")), EDatabaseError);
  EXPECT_EQ(Sent(QStringLiteral("UPDATE")), 0);
  EXPECT_EQ(HistoryRows(id), 0);
  Server->Control("script-clear");

  const int missing = id + 100000;
  ClearLog();
  ChargeUpdateSQL().Put(QStringLiteral("AMOUNT"), QStringLiteral("999"), true);
  EXPECT_EQ(ChargeUpdateSQL().UpdateE(missing), 0);
  EXPECT_EQ(Sent(QStringLiteral("UPDATE C_DETAILS")), 1);
  EXPECT_EQ(Sent(QStringLiteral("INSERT")), 0);
}

// Inside the caller's transaction the version and the change go together:
// rolled back, neither stays.
TEST_P(ChargeHistoryServerTest, TheCallersTransactionHoldsTheVersionAndTheChange) {
  const int id = AddCharge();
  ASSERT_TRUE(SQL::BeginTransaction());
  ChargeUpdateSQL().Put(QStringLiteral("AMOUNT"), QStringLiteral("400"), true);
  EXPECT_TRUE(ChargeUpdateSQL().Update(id));
  EXPECT_TRUE(SQL::TransactionActive());
  ASSERT_TRUE(SQL::RollBack());
  EXPECT_EQ(HistoryRows(id), 0);
  EXPECT_EQ(TChargeAmount::Parse(Value(QStringLiteral("SELECT AMOUNT FROM C_DETAILS WHERE ID = %1"), id))->Units(),
            1000000);
}

// A record about to be written keeps a version only when it was read from
// the table.
TEST_P(ChargeHistoryServerTest, ARecordKeepsAVersionOnlyWhenReadFromTheTable) {
  const int id = AddCharge();
  TChargeHistory& history = TChargeHistory::GetInstance();
  TDbRecord fresh(QStringLiteral("C_DETAILS"), QStringLiteral("ID,WHO,WHO_ID,CHRG_TYPE,AMOUNT"), wtAdd, true, QString());
  fresh.SetValue(QStringLiteral("AMOUNT"), QStringLiteral("5"));
  fresh.MarkFilledFields();
  EXPECT_TRUE(history.SaveByRecord(fresh));
  EXPECT_EQ(HistoryRows(id), 0);
  TDbRecord read(QStringLiteral("C_DETAILS"), QStringLiteral("ID,AMOUNT,DESCR"), wtEdit, true, QString());
  ASSERT_TRUE(read.ReadFromTable(QStringLiteral("ID=%1").arg(id), QString()));
  read.SetValue(QStringLiteral("DESCR"), QStringLiteral("Zmienione"));
  EXPECT_TRUE(history.SaveByRecord(read));
  EXPECT_EQ(HistoryRows(id), 1);
  EXPECT_TRUE(history.SaveByID(0));
  EXPECT_EQ(HistoryRows(id), 1);
}

// The shell's charge routines keep the history through the hooks the unit
// installs, and stop when the version cannot be read.
TEST_P(ChargeHistoryServerTest, TheShellsRoutinesKeepTheHistoryThroughTheHooks) {
  InitializeChargesUnit();
  const int id = AddCharge();
  ASSERT_TRUE(TOOL_SetChargeAmount(QString::number(id), TChargeAmount::FromUnits(1500000)));
  EXPECT_EQ(HistoryRows(id), 1);
  ScriptHistoryReadError();
  EXPECT_FALSE(TOOL_SetChargeAmount(QString::number(id), TChargeAmount::FromUnits(9990000)));
  Server->Control("script-clear");
  EXPECT_EQ(HistoryRows(id), 1);
  EXPECT_EQ(TChargeAmount::Parse(Value(QStringLiteral("SELECT AMOUNT FROM C_DETAILS WHERE ID = %1"), id))->Units(),
            1500000);
}

// Three versions a month apart (the caller names the author and time of
// each change); "67" gives the one of each day.
TEST_P(ChargeHistoryServerTest, TheVersionOfADayComesBackThroughTheServer) {
  InitializeChargesUnit();
  const int id = AddCharge();
  const struct {
    const char* Amount;
    const char* Time;
  } changes[] = {{"200", "2026-02-01 10:00:00"}, {"300", "2026-03-01 10:00:00"}};
  for (const auto& c : changes) {
    ChargeUpdateSQL().Put(QStringLiteral("AMOUNT"), QString::fromLatin1(c.Amount), true);
    ChargeUpdateSQL().Put(QStringLiteral("CHANGE_USER"), 8);
    ChargeUpdateSQL().Put(QStringLiteral("CHANGE_TIME"), QString::fromLatin1(c.Time));
    ASSERT_EQ(ChargeUpdateSQL().UpdateE(id), 1);
  }
  const struct {
    QDate Day;
    qint64 Amount;  // -1: no version yet
    int Author;
  } cases[] = {
      {QDate(2026, 1, 4), -1, 0},
      {QDate(2026, 1, 6), 1000000, 7},
      {QDate(2026, 2, 15), 2000000, 8},
      {QDate(2026, 3, 2), 3000000, 8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Day.toString(Qt::ISODate).toStdString());
    auto made = TFunctions::GetChargeHistory({id, TDateTime::FromQDate(c.Day)});
    if (c.Amount < 0) {
      EXPECT_EQ(made, nullptr);
      continue;
    }
    const auto* d = dynamic_cast<const TChargeDetails*>(made.get());
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->ID, id);
    EXPECT_EQ(d->who, 1);
    EXPECT_EQ(d->whoID, Payer.toInt());
    EXPECT_EQ(d->chargeType, 10);
    EXPECT_EQ(d->amount.Units(), c.Amount);
    EXPECT_EQ(d->amountTotal.Units(), 1000000);
    EXPECT_EQ(d->createUser, 7);
    EXPECT_EQ(d->changeUser, c.Author);
    EXPECT_EQ(d->description, QStringLiteral("Czesne"));
    EXPECT_EQ(d->dateTo.ToQDate(), QDate(2026, 1, 31));
    EXPECT_FALSE(d->deleted);
  }
  EXPECT_TRUE(Msgs->Boxes().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Db, ChargeHistoryServerTest, ::testing::Bool(), LoggedInTest::Name);

}  // namespace
