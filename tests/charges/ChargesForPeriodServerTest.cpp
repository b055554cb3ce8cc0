// The data of the charges printouts on both databases: the query
// description of the charges of a period (against a golden, and as the
// stand-in evaluates it: a charge changed inside and after the period in
// its state inside, a firm's statement money apart from a student's), and
// the students' charges list with its totals (one bank position paying
// three charges, the state at the period's end, a missing date).

#include "charges/Charges.Units.h"
#include "charges/reports/Printouts.ChargesList.h"
#include "charges/reports/Printouts.ChargesListForPeriod.h"
#include "platform/ui/UiTest.h"
#include "tests/support/LoggedInFixture.h"

namespace {

// Gives its tests a logged-in session, the charges unit and one student to hang rows on. The tests
// write straight to the tables and then read through the printout classes. Each works in a year of
// its own (2029, 2030, 2031), so the rows of one stay out of the periods of another.
class ChargesForPeriodServerTest : public LoggedInTest {
protected:
  void SetUp() override {
    LoggedInTest::SetUp();
    // A fatal failure in the base SetUp only leaves that function, so without this check the code
    // below would go on without a usable session.
    if (HasFatalFailure()) return;
    InitializeChargesUnit();
    // Trimmed because the ID is pasted into further SQL and compared as text.
    Student = DirectValue(QStringLiteral("SELECT MIN(ID) FROM E_STUDENTS WHERE ID > 1")).trimmed();
  }
  void TearDown() override {
    // Released in the reverse order of SetUp, while the session of the base class still exists.
    FinalizeChargesUnit();
    LoggedInTest::TearDown();
  }
  // The text that stands for false in a logical column: f on Postgres, N on the other database. It
  // is put between quotes in the SQL.
  QString False() const { return Postgres() ? QStringLiteral("f") : QStringLiteral("N"); }
  static TDateTime Day(int AYear, int AMonth, int ADay) { return EncodeDate(AYear, AMonth, ADay); }
  // A charge of the student; its ID.
  QString AddCharge(const QString& AColumns, const QString& AValues) {
    // Columns and values must be listed in the same order. The three texts go into one arg call,
    // which replaces all markers in a single pass; chained calls would also replace a percent
    // marker found inside the values.
    DirectOk(QStringLiteral("INSERT INTO C_DETAILS (WHO, WHO_ID, %1) VALUES (1, %2, %3)").arg(AColumns, Student, AValues));
    // The row just added is taken to be the one with the highest ID for this student, so read it
    // before adding another.
    return DirectValue(QStringLiteral("SELECT MAX(ID) FROM C_DETAILS WHERE WHO = 1 AND WHO_ID = %1").arg(Student))
        .trimmed();
  }
  // Returns the ID of the new statement, again as the highest one, for use as BANKREP_ID in
  // positions and charges.
  QString AddStatement(const QString& ANumber, const QString& ADay) {
    DirectOk(QStringLiteral("INSERT INTO C_BANKREP_MAIN (NUMBER, REPDATE, TOTAL, ADVP) VALUES ('%1', '%2', 0, '%3')")
                 .arg(ANumber, ADay, True()));
    return DirectValue(QStringLiteral("SELECT MAX(ID) FROM C_BANKREP_MAIN")).trimmed();
  }
  // AWho tells a student (1) from a firm (2), while WHO_ID is the same number in both cases.
  // Nothing is used or charged back yet, so the full amount is still to be disposed of.
  QString AddPosition(const QString& AStatement, int AWho, const QString& AAmount, const QString& ADay) {
    DirectOk(QStringLiteral("INSERT INTO C_BANKREP_DET (BANKREP_ID, WHO, WHO_ID, AMOUNT, CHARGEBACK, USED, DONE, "
                            "POSDATE, DESCR) VALUES (%1, %2, %3, %4, 0, 0, '%5', '%6', 'Wpłata')")
                 .arg(AStatement, QString::number(AWho), Student, AAmount, True(), ADay));
    return DirectValue(QStringLiteral("SELECT MAX(ID) FROM C_BANKREP_DET")).trimmed();
  }
  // Turns the chosen columns into one line of text per row, the values parted by blanks. The first
  // column gives the number of rows, and if it is missing the result is empty. The other names
  // must exist, as their columns are dereferenced unchecked.
  static QStringList Lines(const TChargesContext& AContext, const QStringList& ANames) {
    QStringList out;
    const QStringList* first = AContext.Find(ANames.first());
    for (int r = 0; first && r < first->size(); ++r) {
      QStringList row;
      // value(r) gives an empty text where a column is shorter than the first; indexing would run
      // past its end.
      for (const QString& n : ANames) row << AContext.Find(n)->value(r);
      out << row.join(u' ');
    }
    return out;
  }

  QString Student;
};

// Sets nearly all options at once, so that one golden covers the parts they add, then lets the
// printout evaluate the same parameters.
TEST_P(ChargesForPeriodServerTest, TheDescriptionOfEveryOptionIsWrittenAndEvaluated) {
  auto params = std::make_unique<TChargesListForPeriodParams>();
  // A reference to the object the pointer owns. It keeps the checks short, and is not used after
  // the pointer has been moved into the printout below.
  TChargesListForPeriodParams& p = *params;
  // Filters as a caller would hand them over, including a charge type, 9, which differs from the
  // types 1 and 3 set afterwards.
  TQueryFilterList caller;
  caller.Add(QStringLiteral("c_details.chrg_type__in"), QList<int>{9});
  caller.Add(QStringLiteral("d_stdgrp.sem"), 20251);
  caller.Add(QStringLiteral("e_students.id"), QList<int>{Student.toInt()});
  p.SetFilters(std::move(caller));
  p.SetChargeTypes({1, 3});
  p.SetBillType(QStringLiteral("w"));
  p.FGetEwdEvents = true;
  p.EwdEventType = 4;
  p.DateRange = {Day(2030, 1, 1), Day(2030, 1, 31)};
  p.GetBankAccounts = p.GetVirtualAccounts = p.GeStudentToDispose = true;
  p.ChargeStatus = csPaidOrPartiallyPaid;
  p.ChargeFilter = cdfPayment;
  p.AdvancedPayments = true;
  p.ExtraOrder = QStringLiteral("S.NAME, det.date_to,brm.number");
  // Must run before the check of ExtraOrder below, which expects the short table names already
  // replaced by the full ones.
  const TJSON doc = p.BuildJSON();
  // Dumped with an indent, so that the comparison goes line by line. Each database has its own
  // golden, and an empty result means no difference.
  EXPECT_EQ(UiTest::CompareWithGolden(QString::fromStdString(doc.dump(1)).split(u'\n'),
                                      QStringLiteral(TARVO_CHARGES_GOLDEN_DIR "/charges-for-period-") +
                                          (Postgres() ? QStringLiteral("pg.json") : QStringLiteral("fb.json"))),
            QString());
  // S, det and brm are replaced whatever their case, and the spacing after the commas stays as it
  // was given.
  EXPECT_EQ(p.ExtraOrder, QStringLiteral("e_students.name, c_details.date_to,c_bankrep_main.number"));
  // The filters asked for again are the same filters.
  EXPECT_EQ(p.Filters().BuildJSON(), doc["filters"]);
  // The stand-in takes every part of it (nothing of 2030 is there).
  TChargesListForPeriod period(std::move(params));
  const auto context = period.GetContext();
  // No rows, yet the context still has its columns, as the next checks show.
  EXPECT_EQ(period.ContextCount(), 0);
  EXPECT_TRUE(Msgs->Of(QStringLiteral("error")).isEmpty()) << Msgs->Of(QStringLiteral("error")).join(u'\n').toStdString();
  // The column belongs to the GeStudentToDispose option set above.
  ASSERT_TRUE(context->Find(QStringLiteral("TO_DISP")));
  EXPECT_EQ(context->Names().first(), QStringLiteral("UNV"));
  EXPECT_TRUE(context->Names().contains(QStringLiteral("DET_ID")));

  // Arrears at a day send the period as parameters only; no extra order
  // orders by the charge.
  TChargesListForPeriodParams arrears;
  arrears.ChargeStatus = csDayArrears;
  arrears.DateRange = {Day(2030, 1, 1), Day(2030, 1, 31)};
  const TJSON a = arrears.BuildJSON();
  EXPECT_EQ(a["order"], TJSON::parse(R"(["c_details.id"])"));
  // Exactly these two filters: the dates must not turn up here as a condition on the charge.
  EXPECT_EQ(a["filters"].dump(), TJSON::parse(R"([{"c_details.advp": false}, {"c_details.who": 1}])").dump());
  EXPECT_EQ(a["params"][2].dump(), R"({"date_from":"2030-01-01"})");
  EXPECT_EQ(a["params"][3].dump(), R"({"date_to":"2030-01-31"})");
  EXPECT_FALSE(a["distinct"].get<bool>());
}

TEST_P(ChargesForPeriodServerTest, AChargeChangedInsideAndAfterThePeriodShowsItsStateInside) {
  // Created in December, changed on 10 January and on 5 February.
  const QString id = AddCharge(
      QStringLiteral("CHRG_TYPE, AMOUNT, AMOUNT_TOTAL, AMOUNT_PAYED, DATE_TO, DESCR, ADVP, CREATE_USER, CREATE_TIME, "
                     "CHANGE_USER, CHANGE_TIME"),
      QStringLiteral("3, 300, 300, 0, '2029-01-10', 'Luty', '%1', 1, '2028-12-01 08:00:00', 1, '2029-02-05 08:00:00'")
          .arg(False()));
  // The last value is the time of the change and decides which version a period sees. In the
  // statement below %3 fills both the amount and the total, and %6 both ADVP and DELETED.
  for (const auto& [descr, amount, paid, at] :
       {std::tuple<const char*, const char*, const char*, const char*>{"Grudzień", "100", "0", "2028-12-01 08:00:00"},
        {"Styczeń", "200", "50", "2029-01-10 08:00:00"}})
    DirectOk(QStringLiteral("INSERT INTO C_DETAILS_HISTORY (C_DETAILS_ID, WHO, WHO_ID, CHRG_TYPE, AMOUNT, AMOUNT_TOTAL, "
                            "AMOUNT_PAYED, DATE_TO, DESCR, ADVP, DELETED, CREATE_USER, CREATE_TIME, CHANGE_USER, "
                            "CHANGE_TIME) VALUES (%1, 1, %2, 3, %3, %3, %4, '2029-01-10', '%5', '%6', '%6', 1, "
                            "'2028-12-01 08:00:00', 1, '%7')")
                 .arg(id, Student, QLatin1String(amount), QLatin1String(paid), QString::fromUtf8(descr), False(),
                      QLatin1String(at)));
  // The student's statement money to dispose of in January, and a firm's of the same number.
  const QString statement = AddStatement(QStringLiteral("W/2029/1"), QStringLiteral("2029-01-12"));
  // The two positions differ in WHO and amount only. A query that compared WHO_ID alone would
  // report 570 instead of 70.
  AddPosition(statement, 1, QStringLiteral("70"), QStringLiteral("2029-01-12"));
  AddPosition(statement, 2, QStringLiteral("500"), QStringLiteral("2029-01-12"));
  // Paid in part from that statement since 10 January.
  DirectOk(QStringLiteral("UPDATE C_DETAILS SET BANKREP_ID = %1 WHERE ID = %2").arg(statement, id));
  // Only the January version has something paid, so the December version stays without a statement
  // and prints null for its number and date.
  DirectOk(QStringLiteral("UPDATE C_DETAILS_HISTORY SET BANKREP_ID = %1 WHERE C_DETAILS_ID = %2 AND AMOUNT_PAYED > 0")
               .arg(statement, id));

  struct TCase {
    TDateTime From, To;
    QString Want;
    // Most cases select by the due date, 10 January 2029; one selects by the time of creation
    // instead.
    TChargeDateFilter Filter = cdfDateTo;
  };
  // The version shown is the last one changed up to the end of the period. To 31 January that is
  // 200 with 50 paid, so 200 - 50 = 150 is left to pay; to 28 February it is the current row with
  // 300. A period ending on 10 January includes the change made at 08:00 that day. One ending on
  // the 9th misses the due date, so nothing is listed unless the creation time is asked for.
  const TCase cases[] = {
      {Day(2029, 1, 1), Day(2029, 1, 31),
       id + QStringLiteral(" Styczeń 200.0000 150.0000 50.0000 70.0000 W/2029/1 2029-01-12")},
      // The change of 10 January on the period's last day belongs to it (the money of the 12th does not).
      {Day(2029, 1, 1), Day(2029, 1, 10),
       id + QStringLiteral(" Styczeń 200.0000 150.0000 50.0000 0 W/2029/1 2029-01-12")},
      // Before that change: the version of December, without a statement.
      {Day(2029, 1, 1), Day(2029, 1, 9), QString()},
      {Day(2028, 12, 1), Day(2029, 1, 9), id + QStringLiteral(" Grudzień 100.0000 0 0.0000 0 null null"),
       cdfCreateTime},
      {Day(2029, 1, 1), Day(2029, 2, 28),
       id + QStringLiteral(" Luty 300.0000 300.0000 0.0000 70.0000 W/2029/1 2029-01-12")},
      // Nothing begun in March.
      {Day(2029, 3, 1), Day(2029, 3, 31), QString()},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(DateToStr(c.To).toStdString());
    auto params = std::make_unique<TChargesListForPeriodParams>();
    params->DateRange = {c.From, c.To};
    params->GeStudentToDispose = true;
    params->ChargeFilter = c.Filter;
    TQueryFilterList only;
    // Limits the query to this charge, so that other rows in the database cannot change the lines
    // or the count.
    only.Add(QStringLiteral("c_details.id"), QList<int>{id.toInt()});
    params->SetFilters(std::move(only));
    TChargesListForPeriod period(std::move(params));
    const auto context = period.GetContext();
    QStringList lines = Lines(*context, {QStringLiteral("DET_ID"), QStringLiteral("DESCR"), QStringLiteral("AMOUNT_TOTAL"),
                                         QStringLiteral("TO_PAY"), QStringLiteral("AMOUNT_PAYED"), QStringLiteral("TO_DISP"),
                                         QStringLiteral("BANKREP_NO"), QStringLiteral("BANKREP_DATE")});
    EXPECT_EQ(lines.join(u'\n'), c.Want);
    // One charge must give one row, even though it has three versions and its statement has two
    // positions.
    EXPECT_EQ(period.ContextCount(), c.Want.isEmpty() ? 0 : 1);
  }
  EXPECT_TRUE(Msgs->Of(QStringLiteral("error")).isEmpty()) << Msgs->Of(QStringLiteral("error")).join(u'\n').toStdString();
}

TEST_P(ChargesForPeriodServerTest, TheChargesListCountsAPositionOnceAndTakesTheStateAtThePeriodsEnd) {
  // Holds its own quotes, because it is put into the SQL as it stands. The day lies before the
  // period, so these charges exist at its end.
  const QString made = QStringLiteral("'2031-02-01 08:00:00'");
  // Adds a charge of type 10, the type the list asks for later. APayment steers two columns: with
  // a date the charge is marked as paid, with a null pointer DATE_PAYMENT is NULL and PAYED is
  // false.
  auto charge = [&](const char* AAmount, const char* APaid, const char* ADateTo, const char* APayment,
                    const QString& ACreated) {
    return AddCharge(QStringLiteral("CHRG_TYPE, AMOUNT, AMOUNT_TOTAL, AMOUNT_PAYED, DATE_TO, DATE_PAYMENT, DESCR, "
                                    "ADVP, DELETED, PAYED, CREATE_USER, CREATE_TIME"),
                     QStringLiteral("10, %1, %1, %2, '%3', %4, 'Opłata', '%5', '%6', '%7', 1, %8")
                         .arg(QLatin1String(AAmount), QLatin1String(APaid), QLatin1String(ADateTo),
                              APayment ? QStringLiteral("'%1'").arg(QLatin1String(APayment)) : QStringLiteral("NULL"),
                              True(), False(), QLatin1String(APayment ? "T" : "F") == QLatin1String("T") ? True() : False(),
                              ACreated));
  };
  // One position of 300 pays three charges of 100.
  const QString statement = AddStatement(QStringLiteral("W/2031/3"), QStringLiteral("2031-03-10"));
  const QString position = AddPosition(statement, 1, QStringLiteral("300"), QStringLiteral("2031-03-10"));
  QStringList paid;
  for (int i = 0; i < 3; ++i) {
    paid << charge("100", "100", "2031-03-15", "2031-03-10", made);
    // All three payments point at the same position. Adding up the position's amount per charge
    // would give 900, while 300 is the money that came in.
    DirectOk(QStringLiteral("INSERT INTO C_PAYMENTS (C_CHRG_ID, C_REPDET_ID, AMOUNT) VALUES (%1, %2, 100)")
                 .arg(paid.last(), position));
  }
  // Unpaid, without a payment date; and one made after the period.
  const QString unpaid = charge("100", "0", "2031-03-20", nullptr, made);
  // Due on 25 March, inside the period, but created on 5 April, so only the history setting can
  // keep it out.
  const QString late = charge("40", "0", "2031-03-25", nullptr, QStringLiteral("'2031-04-05 08:00:00'"));

  struct TCase {
    bool History;
    const char* Amount;
    int Rows;
  };
  // Without history all five charges count: 3 × 100 + 100 + 40 = 440. With it the one created
  // after 31 March drops out, which leaves four rows and 400.
  for (const TCase& c : {TCase{false, "440.0000", 5}, TCase{true, "400.0000", 4}}) {
    SCOPED_TRACE(c.History);
    TChargesListParams params;
    // The "x" and the empty last entry must be skipped without an error; only the student's ID is
    // left.
    params.WhoIDs = Student + QStringLiteral(", x, ");
    params.DateFrom = Day(2031, 3, 1);
    params.DateTo = Day(2031, 3, 31);
    params.ChargeTypes = {10};
    params.HistoryEnabled = c.History;
    TChargesListPrintout printout;
    const auto context = printout.GetContext(params);
    EXPECT_EQ(context->Names().size(), 30);
    EXPECT_EQ(context->Names().first(), QStringLiteral("STUD_ID"));
    EXPECT_EQ(context->Names().last(), QStringLiteral("TOTAL_SURCHARGE"));
    // Checked on a total column: totals are repeated on every row, so this is also the number of
    // charges. It stops the test before the rows are read.
    ASSERT_EQ(context->Find(QStringLiteral("TOTAL_STUDENTS"))->size(), c.Rows);
    const QStringList lines = Lines(*context, {QStringLiteral("ID"), QStringLiteral("AMOUNT"), QStringLiteral("PAID"),
                                               QStringLiteral("TO_PAY"), QStringLiteral("DATE_TO"),
                                               QStringLiteral("DATE_PAYMENT"), QStringLiteral("POSID")});
    EXPECT_EQ(lines.value(0), paid[0] + QStringLiteral(" 100.0000 100.0000 0.0000 2031-03-15 2031-03-10 0"));
    // A missing payment date prints empty.
    EXPECT_EQ(lines.value(3), unpaid + QStringLiteral(" 100.0000 0.0000 100.0000 2031-03-20  0"));
    EXPECT_EQ(lines.join(u'\n').contains(late), !c.History);
    // Reads a total from the first row, which is enough because the totals do not differ by row.
    auto total = [&](const char* AName) { return context->Find(QString::fromLatin1(AName))->value(0); };
    // The position counted once: 300, equal to what is marked as paid on the three charges, so the
    // surcharge below is 0.
    EXPECT_EQ(total("TOTAL_STUDENT_INCOME"), QStringLiteral("300.0000"));
    EXPECT_EQ(total("TOTAL_INCOME"), QStringLiteral("300.0000"));
    EXPECT_EQ(total("TOTAL_PAID"), QStringLiteral("300.0000"));
    EXPECT_EQ(total("TOTAL_AMOUNT"), QString::fromLatin1(c.Amount));
    EXPECT_EQ(total("TOTAL_SURCHARGE"), QStringLiteral("0.0000"));
    EXPECT_EQ(total("TOTAL_STUDENTS"), QStringLiteral("1"));
  }
  EXPECT_TRUE(Msgs->Of(QStringLiteral("error")).isEmpty()) << Msgs->Of(QStringLiteral("error")).join(u'\n').toStdString();
}

}  // namespace

// Bool() supplies false and true, so each test of the fixture runs twice, and LoggedInTest::Name
// gives the two runs their names.
INSTANTIATE_TEST_SUITE_P(Db, ChargesForPeriodServerTest, ::testing::Bool(), LoggedInTest::Name);
