// The teaching-duty calculator against the stand-in server on both
// databases: loads and overtime against hand-computed figures, the plan rows
// and the printout lists, and a teacher list longer than one IN list takes.
#include "tests/support/LoggedInFixture.h"

#include "dictionaries/Gateway.Dictionary.h"
#include "middletier/Gateway.D.DutyDiff.Factory.h"
#include "middletier/Gateway.E.Teacher.Factory.h"
#include "teachers/duty/Duty.Calculator.h"

#include <QFile>
#include <cmath>

namespace {

// Two semesters of their own. Engagement 2 has a base duty of 240 hours;
// assignment weight 2 counts an hour as 1.5.
//   DCA: factor 1, correction 10: required 230 a year; stored load 11, overtime 12.
//   DCB: factor 0, correction 4, lowering 2: required -6.
//   DCC: factor -1: required -240.
//   DCD: assigned to DCU1, never asked for.
// 20301: DCU1 (form 1) DCA 30 h, DCB 20 h weighted 1.5, DCD 10 h; DCU2 (form 2)
// DCA 10 h, DCC 8 h. 20302: DCU1 DCA 20 h.
// Modifications in 20301, by ID: DCA absent 2 h on DCU1, DCC substitutes 2 h;
// DCA 1 h of reason 0 on DCU2; DCA 4 h deleted; DCB absent 1.5 h on DCU1;
// DCA absent 1 h on DCU1 (reason 3), DCB substitutes 1 h.
class DutyCalculatorTest : public LoggedInTest {
protected:
  void SetUp() override {
    // The fixture sets up the gateways the calculator reads through, as the
    // login does.
    LoggedInTest::SetUp();
    // Rows left by an interrupted run would clash with the inserts or add to the sums, so the data
    // is cleared before each test as well as after it.
    Clean();
    // The columns are code, name, forename, factor, correction, lowering and degree; the degree
    // fills %7, which stands ahead of the factor in the SQL. The required load is 240 x factor -
    // correction - lowering, so DCA has 240 - 10 = 230 and DCB has 0 - 4 - 2 = -6.
    const char* teachers[][7] = {{"DCA", "Adamski", "Adam", "1", "10", "0", "3"},
                                 {"DCB", "Bielska", "Beata", "0", "4", "2", "1"},
                                 {"DCC", "Cichy", "Cezary", "-1", "0", "0", "0"},
                                 {"DCD", "Dudek", "Dorota", "1", "0", "0", "0"}};
    // The stored load 11 and overtime 12 differ from the figures the tests calculate, so a result
    // shows which of the two it came from.
    for (const auto& t : teachers)
      DirectOk(QStringLiteral("INSERT INTO E_TEACHERS (CODE, NAME, FORENAME, DEGREE, ENG, DUTY_CX, DUTY_COR, DUTY_LOW, "
                              "DUTY, OVERDUTY) VALUES ('%1', '%2', '%3', %7, 2, %4, %5, %6, 11, 12)")
                   .arg(t[0], t[1], t[2], t[3], t[4], t[5], t[6]));
    DirectOk("INSERT INTO D_OFFER (CODE, NAME) VALUES ('DC01', 'Analiza')");
    // DCU1 exists in both semesters, so a unit is identified by code and semester together.
    // Matching on the code alone would mix DCA's 30 hours of 20301 with the 20 of 20302.
    const char* units[][4] = {{"DCU1", "20301", "1"}, {"DCU2", "20301", "2"}, {"DCU1", "20302", "1"}};
    // The three owner columns get different values, so that a mixed-up column shows; PlanRows
    // reads DFAC back as faculty 2.
    for (const auto& u : units)
      DirectOk(QStringLiteral("INSERT INTO D_UNITS (CODE, SEM, OFR_CD, FRM_CD, DUNV, DFAC, DINS) "
                              "VALUES ('%1', %2, 'DC01', %3, 1, 2, 3)")
                   .arg(u[0], u[1], u[2]));
    // The last column is the key of a weight, not the weight itself: key 2 turns DCB's 20 hours
    // into 30.
    const char* hours[][5] = {{"DCU1", "20301", "DCA", "30", "1"}, {"DCU1", "20301", "DCB", "20", "2"},
                              {"DCU1", "20301", "DCD", "10", "1"}, {"DCU2", "20301", "DCA", "10", "1"},
                              {"DCU2", "20301", "DCC", "8", "1"},  {"DCU1", "20302", "DCA", "20", "1"}};
    for (const auto& h : hours)
      DirectOk(QStringLiteral("INSERT INTO D_UTSTCH (UTS_CD, SEM, TCH_CD, HR, CX) VALUES ('%1', %2, '%3', %4, %5)")
                   .arg(h[0], h[1], h[2], h[3], h[4]));
    // The order of these calls matters. The rows of the teachers interleave, so ManyTeacherCodes
    // can tell a list merged by ID from the rows of single teachers put end to end.
    Diff("DCA", 1, "DCU1", "2030-10-01 10:00", "2030-10-01 11:30", "2", false);
    Diff("DCC", -1, "DCU1", "2030-10-01 10:00", "2030-10-01 11:30", "2", false);
    Diff("DCA", 0, "DCU2", "2030-10-02 08:00", "2030-10-02 08:45", "1", false);
    // If this deleted row were counted, DCA would come to 32 hours instead of 36.
    Diff("DCA", 1, "DCU1", "2030-10-08 10:00", "2030-10-08 13:00", "4", true);
    Diff("DCB", 2, "DCU1", "2030-10-09 12:00", "2030-10-09 13:10", "1.5", false);
    Diff("DCA", 3, "DCU1", "2030-10-15 10:00", "2030-10-15 10:45", "1", false);
    Diff("DCB", -1, "DCU1", "2030-10-15 10:00", "2030-10-15 10:45", "1", false);
  }
  void TearDown() override {
    Clean();
    LoggedInTest::TearDown();
  }
  void Clean() {
    // The deletes run in the reverse order of the inserts, so no row is left naming a unit, course
    // or teacher that has already gone.
    DirectOk("DELETE FROM D_DUTY_DIFF WHERE SEM IN (20301, 20302)");
    DirectOk("DELETE FROM D_UTSTCH WHERE SEM IN (20301, 20302)");
    DirectOk("DELETE FROM D_UNITS WHERE SEM IN (20301, 20302)");
    DirectOk("DELETE FROM D_OFFER WHERE CODE = 'DC01'");
    DirectOk("DELETE FROM E_TEACHERS WHERE CODE IN ('DCA', 'DCB', 'DCC', 'DCD')");
  }
  // Adds one modification to semester 20301. AHours is given apart from the times and is what the
  // sums use. A reason of -1 marks a substitution, whose hours are added; with other reasons the
  // hours are subtracted. SUBSTITUTION is -1 throughout, so no absence points at its substitute's
  // row.
  void Diff(const char* ACode, int AReason, const char* AUnit, const char* AFrom, const char* ATo, const char* AHours,
            bool ADeleted) {
    DirectOk(QStringLiteral("INSERT INTO D_DUTY_DIFF (SUBSTITUTION, CODE, DIFF_REASON, DIFF_FROM, DIFF_TO, HR, SEM, "
                            "UTS_CD, DELETED) VALUES (-1, '%1', %2, '%3:00', '%4:00', %5, 20301, '%6', %7)")
                 .arg(QLatin1String(ACode))
                 .arg(AReason)
                 .arg(QLatin1String(AFrom), QLatin1String(ATo), QLatin1String(AHours), QLatin1String(AUnit),
                      ADeleted ? (Postgres() ? "TRUE" : "'T'") : (Postgres() ? "FALSE" : "'N'")));
  }
  // "code duty/overtime" of every teacher, sorted.
  static QStringList Figures(const TTeacherList& ATeachers) {
    // Whole numbers print without decimals, so 36 hours read "36" and not "36.00". Sorting keeps
    // the comparison free of the order in which the calculator returns the teachers.
    QStringList out;
    for (const auto& t : ATeachers)
      out << QStringLiteral("%1 %2/%3").arg(t->Code.trimmed()).arg(t->Duty.Duty).arg(t->Duty.Overbase);
    out.sort();
    return out;
  }
};

}  // namespace

// Without the gateways the login sets up the calculation says which one is
// missing and reads nothing; it does not crash.
TEST_P(DutyCalculatorTest, WithoutItsGatewaysTheCalculatorSaysSoAndReadsNothing) {
  ASSERT_NE(TTeacherGatewayFactory::GetGateway(), nullptr);
  ASSERT_NE(TDutyDiffGatewayFactory::GetGateway(), nullptr);
  TDutyCalculator calc;
  // Shows that this calculator works before the gateways go; otherwise the empty results below
  // would prove nothing.
  EXPECT_FALSE(calc.CalculateDuty({20301}, {"DCA"}).empty());
  TTeacherGatewayFactory::Finalize();
  TDutyDiffGatewayFactory::Finalize();
  // Cleared so that the boxes read below come from the next two calls only.
  Msgs->Clear();
  EXPECT_TRUE(calc.CalculateDuty({20301}, {"DCA", "DCB"}).empty());
  EXPECT_TRUE(calc.GetDutyDiff({20301}, {"DCA"}).empty());
  const QString boxes = Msgs->Boxes().join('\n');
  EXPECT_TRUE(boxes.contains("(TDutyCalculator.GetPlanHours) Brama prowadzących nie została utworzona !")) << boxes.toStdString();
  EXPECT_TRUE(boxes.contains("(TDutyCalculator.GetDutyDiff) Brama modyfikacji terminów nie została utworzona !"))
      << boxes.toStdString();
  // The same calculator object works again once the factories are set up, so it must look the
  // gateways up at each call and not keep them from its construction.
  TTeacherGatewayFactory::SetUp("TTeacherGateway");
  TDutyDiffGatewayFactory::SetUp("TDutyDiffGateway");
  EXPECT_FALSE(calc.CalculateDuty({20301}, {"DCA"}).empty());
}

// Overtime is the load less the required load, halved for one semester. DCA in 20301 has 30 + 10 -
// 4 = 36 hours against 230 / 2 = 115, which gives -79; over both semesters it is 56 - 230 = -174.
TEST_P(DutyCalculatorTest, LoadsAndOvertime) {
  TDutyCalculator calc;
  struct TCase {
    const char* What;
    QList<int> Semesters;
    QStringList Codes;
    QStringList Expected;
  } cases[] = {
      {"one semester: half the yearly duty; DCA 40 h less 2 + 1 + 1 absent (reason 0 counts, the deleted row not); "
       "DCB 30 weighted hours less 1.5 absent plus 1 substituted, factor 0: no overtime; DCC 8 h plus a 2 h "
       "substitution outside its unit, factor -1: no overtime",
       {20301},
       {"DCA", "DCB", "DCC"},
       {"DCA 36/-79", "DCB 29.5/0", "DCC 10/0"}},
      {"two semesters: the whole yearly duty", {20301, 20302}, {"DCA"}, {"DCA 56/-174"}},
      {"the factor follows the count of semesters, not which: one semester with no modification",
       {20302},
       {"DCA"},
       {"DCA 20/-95"}},
      {"a teacher with modifications but no planned hours gets no entry", {20302}, {"DCB", "DCC"}, {}},
      {"the same code twice counts once", {20301}, {"DCC", "DCC"}, {"DCC 10/0"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    EXPECT_EQ(Figures(calc.CalculateDuty(c.Semesters, c.Codes)), c.Expected);
  }
  // The single-teacher call returns the load alone, and 0 where CalculateDuty would give no entry.
  EXPECT_FLOAT_EQ(calc.CalculateDutySingle(20301, "DCA"), 36);
  EXPECT_FLOAT_EQ(calc.CalculateDutySingle(20302, "DCB"), 0) << "no planned hours in that semester";

  // CalculateOverbase is called directly, with a teacher that is not in the database; the
  // engagement key 2 still brings in the base duty of 240 hours.
  TTeacher t;
  t.Engagement = 2;
  t.Duty.Correction = 10;
  t.Duty.Lowering = 0;
  // A factor of zero or below gives no overtime however high the load is, here 300 hours.
  for (double cx : {0.0, -1.0}) {
    t.Duty.CX = cx;
    EXPECT_EQ(calc.CalculateOverbase(t, 300, 2), 0) << cx;
  }
  // The required load is 240 x 0.5 - 10 = 110 a year, 55 for the one semester, so 100 hours leave
  // 45 of overtime.
  t.Duty.CX = 0.5;
  EXPECT_FLOAT_EQ(calc.CalculateOverbase(t, 100, 1), 100 - 110 * 0.5f);

  // The sums are signed: DCA has -2 - 1 - 1 = -4, DCB has -1.5 + 1 = -0.5. DCD has no modification
  // and so no key, which needs contains(), as value() would return 0 for it too.
  const QMap<QString, float> diffs = calc.GetDutyDiffHours({20301}, {"DCA", "DCB", "DCC", "DCD"});
  EXPECT_FLOAT_EQ(diffs.value("DCA"), -4);
  EXPECT_FLOAT_EQ(diffs.value("DCB"), -0.5);
  EXPECT_FLOAT_EQ(diffs.value("DCC"), 2);
  EXPECT_FALSE(diffs.contains("DCD"));
  EXPECT_TRUE(Msgs->Boxes().isEmpty()) << Msgs->Boxes().join("\n").toStdString();
}

TEST_P(DutyCalculatorTest, PlanRows) {
  TDutyCalculator calc;
  // The codes are asked for out of order to show that the plan sorts its rows itself.
  const TUnitDayList plan = calc.GetPlan({20301, 20302}, {"DCC", "DCA", "DCB"}, false);
  QStringList rows;
  for (const auto& r : plan)
    rows << QStringLiteral("%1 %2 %3 %4 %5/%6").arg(r->Teacher->Code.trimmed()).arg(r->Semester).arg(r->UnitCode.trimmed())
                .arg(r->PlanHours).arg(r->Teacher->Duty.Duty).arg(r->Teacher->Duty.Overbase);
  // DCB's row shows 20 hours, not 30: PlanHours is unweighted, and the weight enters only the
  // calculated load.
  EXPECT_EQ(rows, (QStringList{"DCA 20301 DCU1 30 11/12", "DCA 20301 DCU2 10 11/12", "DCA 20302 DCU1 20 11/12",
                               "DCB 20301 DCU1 20 11/12", "DCC 20301 DCU2 8 11/12"}))
      << "sorted by teacher, semester and unit; the unit of three teachers gives the two asked for; the stored "
         "figures without calculating";
  // With the last argument true the calculated figures replace the stored 11/12. Overtime here
  // skips the check of the factor, so DCB's required -6 a year adds 3 hours for one semester,
  // where CalculateDuty gives 0.
  const TUnitDayList calculated = calc.GetPlan({20301}, {"DCB"}, true);
  ASSERT_EQ(calculated.size(), 1u);
  EXPECT_DOUBLE_EQ(calculated[0]->Teacher->Duty.Duty, 29.5);
  EXPECT_DOUBLE_EQ(calculated[0]->Teacher->Duty.Overbase, 32.5) << "no test of the factor: 29.5 + 6 x 0.5";
  EXPECT_EQ(calculated[0]->DidVector.FFaculty, 2);
  // An empty code list means no teachers, not all of them.
  EXPECT_TRUE(calc.GetPlan({20301}, {}, true).empty());
}

TEST_P(DutyCalculatorTest, ReportAgainstGoldenText) {
  TDutyCalculator calc;
  const auto report = calc.GetDutyReport({20301}, {"DCA", "DCB", "DCC"}, true, true, true);
  ASSERT_TRUE(report);
  // The report is held by columns, one list of lines for each key, and a row is read across them.
  // A column of another length would shift the values under the wrong rows.
  for (const QString& key : TDutyReport::Keys()) EXPECT_EQ(report->Lines(key).size(), report->RowCount()) << key.toStdString();
  QString text;
  // Each row ends with a line feed, the last one too, and the golden file is read without newline
  // translation, so it must have the same endings.
  for (int i = 0; i < report->RowCount(); ++i) text += report->RowText(i) + u'\n';
  QFile golden(TARVO_GOLDEN_DIR "/duty-report.txt");
  ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
  EXPECT_EQ(text.toStdString(), QString::fromUtf8(golden.readAll()).toStdString());

  // With the three flags off the four rows are DCA twice, DCB and DCC.
  const auto plain = calc.GetDutyReport({20301}, {"DCA", "DCB", "DCC"}, false, false, false);
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->Lines("DUTY_DIFF_REASON"), QStringList(4, "0")) << "plan rows only";
  EXPECT_EQ(plain->Lines("DUTY_TEACHER_DUTY"), QStringList(4, "11,00")) << "the stored load";
  // The flag is 1 where the teacher differs from the row before, and 0 on the first row.
  EXPECT_EQ(plain->Lines("DUTY_NEXT_TEACHER"), (QStringList{"0", "0", "1", "1"}));
  // The first flag alone adds absences: DCB's plan row has reason 0 and the absence reason 2,
  // while the substitution of 1 hour stays out.
  const auto absences = calc.GetDutyReport({20301}, {"DCB"}, true, false, false);
  ASSERT_TRUE(absences);
  EXPECT_EQ(absences->Lines("DUTY_DIFF_REASON"), (QStringList{"0", "2"}));

  // Neither teacher has planned hours in 20302, and without plan rows there is no report at all,
  // so callers must check for null.
  EXPECT_EQ(calc.GetDutyReport({20302}, {"DCB", "DCC"}, true, true, true), nullptr) << "an empty plan";
  EXPECT_EQ(calc.GetDutyReport({20301}, {}, true, true, true), nullptr);
  EXPECT_TRUE(Msgs->Boxes().isEmpty()) << Msgs->Boxes().join("\n").toStdString();
}

TEST_P(DutyCalculatorTest, ManyTeacherCodes) {
  QStringList codes;
  for (int i = 0; i < 1600; ++i) codes << QStringLiteral("Z%1").arg(i, 5, 10, QChar('0'));
  // The three real codes stand far apart among 1600 that match nobody, at positions 700, 1500 and
  // 1602, so a part of the list that was dropped would lose a teacher.
  codes.insert(700, "DCA");
  codes.insert(1500, "DCC");
  codes << "DCB";
  TDutyCalculator calc;
  EXPECT_EQ(Figures(calc.CalculateDuty({20301}, codes)), (QStringList{"DCA 36/-79", "DCB 29.5/0", "DCC 10/0"}));
  // Six of the seven stored rows come back: the deleted one is left out, the row of reason 0 is
  // kept.
  const TDutyDiffList diffs = calc.GetDutyDiff({20301}, codes);
  ASSERT_EQ(diffs.size(), 6u);
  for (size_t i = 1; i < diffs.size(); ++i) EXPECT_LT(diffs[i - 1]->ID, diffs[i]->ID) << "merged in ID order";
  // The report leaves out the row of reason 0 as well, hence five modifications here against six
  // above.
  const auto report = calc.GetDutyReport({20301}, codes, true, true, true);
  ASSERT_TRUE(report);
  EXPECT_EQ(report->RowCount(), 4 + 5) << "four plan rows, five absences and substitutions of DCA, DCB and DCC";
  EXPECT_TRUE(Msgs->Boxes().isEmpty()) << Msgs->Boxes().join("\n").toStdString();
}

// Bool() supplies false and true, so every test runs once on each database.
INSTANTIATE_TEST_SUITE_P(Db, DutyCalculatorTest, ::testing::Bool(), LoggedInTest::Name);
