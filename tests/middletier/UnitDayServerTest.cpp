// Unit days against the stand-in server on both databases: patterns read in
// packages and expanded over the academic calendar of the semester 20261,
// with their duty differences.
#include "tests/support/LoggedInFixture.h"

#include "dictionaries/Gateway.Dictionary.h"
#include "foundation/tools/Tools.Calendar.h"
#include "middletier/Gateway.D.DutyDiff.Factory.h"
#include "middletier/Gateway.D.UnitDay.Factory.h"

namespace {

// The helpers insert units, patterns and differences for the semester 20261 by direct SQL; the
// tests then read them through a TUnitDayManager and compare the days as short texts.
class UnitDayServerTest : public LoggedInTest {
protected:
  void SetUp() override {
    LoggedInTest::SetUp();
    TDictionaryGatewayFactory::SetUp("TDictionaryGateway");
    TUnitDayGatewayFactory::SetUp("TUnitDayGateway");
    TDutyDiffGatewayFactory::SetUp("TDutyDiffGateway");
    // October 2026: Mondays 5, 12 and 26 and Wednesday 7 are teaching days;
    // Monday 19 is missing (a day off the calendar does not hold).
    DirectOk("DELETE FROM D_CALENDAR WHERE SEM = 20261");
    // The values are parity, day of week and date. Mondays of both parities are present, so a
    // weekly pattern has to pick up 5 October (2) as well as 12 and 26 October (3). The rows must
    // be in place before TCalendar::Load below reads them.
    for (const char* row : {"2, 1, '2026-10-05'", "2, 3, '2026-10-07'", "3, 1, '2026-10-12'", "3, 1, '2026-10-26'"})
      DirectOk(QStringLiteral("INSERT INTO D_CALENDAR (SEM, PARITY, DOW, UDATE) VALUES (20261, %1)").arg(row));
    // Leftovers of other tests in this semester would add days to the lists, so the tables are
    // cleared for the whole semester and not per unit.
    for (const char* table : {"D_UTSDAY", "D_UNITS", "D_UTSTCH", "D_DUTY_DIFF"})
      DirectOk(QStringLiteral("DELETE FROM %1 WHERE SEM = 20261").arg(table));
    TCalendar::Load(20261);  // the calendar of this database, not of the other one's run
  }

  // AFaculty goes into DFAC, the column that the filter's didFaculty selects by. The 30 hours
  // written for each teacher come back as PlanHours.
  void Unit(const QString& ACode, int AFaculty, const QStringList& ATeachers) {
    DirectOk(QStringLiteral("INSERT INTO D_UNITS (CODE, SEM, OFR_CD, FRM_CD, DUNV, DFAC, DINS) "
                            "VALUES ('%1', 20261, 'INF01', 1, 1, %2, 0)")
                 .arg(ACode)
                 .arg(AFaculty));
    // An empty code is stored as NULL. The quotes belong to the argument and not to the SQL text,
    // since a quoted NULL would be an ordinary word.
    for (const QString& t : ATeachers)
      DirectOk(QStringLiteral("INSERT INTO D_UTSTCH (UTS_CD, SEM, TCH_CD, HR, CX) VALUES ('%1', 20261, %2, 30, 1)")
                   .arg(ACode, t.isEmpty() ? QStringLiteral("NULL") : "'" + t + "'"));
  }
  // Without ADate the pattern repeats over the calendar by its day of week; with one it is a
  // single meeting on that date. The remarks, building and room are the same for all patterns,
  // which lets the test check them on any day.
  void Pattern(const QString& AUnit, int AParity, int ADow, const char* AFrom, const char* ATo, const char* ADate) {
    DirectOk(QStringLiteral("INSERT INTO D_UTSDAY (SEM, UTS_CD, IDX, PARITY, DOW, TMFROM, TMTO, UDATE, REM, OBJ_CD, "
                            "PLC_CD) VALUES (20261, '%1', 1, %2, %3, '%4', '%5', %6, 'uwagi', 'A1', '204')")
                 .arg(AUnit)
                 .arg(AParity)
                 .arg(ADow)
                 .arg(AFrom, ATo, ADate ? QStringLiteral("'%1'").arg(ADate) : QStringLiteral("NULL")));
  }
  // To belong to a meeting, a difference needs its unit, teacher and exact start and end. The
  // DELETED column takes a boolean on one database and a letter on the other, hence the two
  // spellings.
  void Difference(const QString& AUnit, const QString& ATeacher, const char* AFrom, const char* ATo, int AReason) {
    DirectOk(QStringLiteral("INSERT INTO D_DUTY_DIFF (SUBSTITUTION, CODE, DIFF_REASON, DIFF_FROM, DIFF_TO, HR, SEM, "
                            "UTS_CD, DELETED) VALUES (-1, '%1', %2, '%3', '%4', 2, 20261, '%5', %6)")
                 .arg(ATeacher)
                 .arg(AReason)
                 .arg(AFrom, ATo, AUnit, Postgres() ? "FALSE" : "'N'"));
  }
  static TUnitDayFilter Filter(int AFaculty) {
    // One semester and one owner keep the filter narrow enough for GetDaysForRange, which refuses
    // a filter without an owner. Both end dates belong to the range.
    TUnitDayFilter f;
    f.semesters = {20261};
    f.didFaculty = {AFaculty};
    f.dateFrom = EncodeDate(2026, 10, 1);
    f.dateTo = EncodeDate(2026, 10, 31);
    return f;
  }
  // "yyyy-mm-dd hh:nn unit teacher reason" of every listed day.
  static QStringList Texts(const std::vector<TUnitDay*>& ADays) {
    // The texts keep the order of the list, so comparing them checks the sorting too. A teacher
    // without a code leaves two blanks in a row before the reason.
    QStringList out;
    for (const TUnitDay* d : ADays)
      out << FormatDateTime("yyyy-mm-dd hh:nn ", d->FullTimeFrom()) + d->UnitCode + " " + d->Teacher->Code + " " +
                 QString::number(d->DutyDiff()->DiffReason);
    return out;
  }
};

}  // namespace

TEST_P(UnitDayServerTest, WeeklyAndDatedMeetingsOverTheCalendar) {
  Unit("UDW1", 7, {"T001"});
  Unit("UDW2", 7, {"T002"});
  Pattern("UDW1", 1, 1, "08:00", "09:30", nullptr);
  Pattern("UDW2", 5, 6, "12:00", "13:30", "2026-10-31");  // on dateTo: stays
  Pattern("UDW2", 5, 1, "12:00", "13:30", "2026-11-02");  // after dateTo
  Difference("UDW1", "T001", "2026-10-12 08:00:00", "2026-10-12 09:30:00", 2);
  Difference("UDW1", "T001", "2026-10-05 10:00:00", "2026-10-05 11:30:00", 3);  // other times: not this meeting's

  // One manager serves all the reads below: every read replaces the days and the error of the one
  // before.
  TUnitDayManager manager;
  TUnitDayFilter all = Filter(7);
  // The weekly pattern gives three days, with no 19 October because the calendar lacks it. The
  // dated meeting of 31 October appears although the calendar has no row for that day, so dated
  // meetings do not depend on it.
  EXPECT_EQ(Texts(manager.GetDaysForRange(all)),
            (QStringList{"2026-10-05 08:00 UDW1 T001 0", "2026-10-12 08:00 UDW1 T001 2", "2026-10-26 08:00 UDW1 T001 0",
                         "2026-10-31 12:00 UDW2 T002 0"}));
  EXPECT_EQ(manager.Error, "");
  EXPECT_EQ(manager.GetItem(0)->Remarks, "uwagi") << "every meeting keeps the pattern's remarks";
  EXPECT_EQ(manager.GetItem(0)->Place(), "A1 / 204");
  EXPECT_FLOAT_EQ(manager.GetItem(0)->PlanHours, 30);

  TUnitDayFilter withDiff = Filter(7);
  // Keeps the days that carry a difference: of the four above just 12 October remains.
  withDiff.diffMode = 1;
  EXPECT_EQ(Texts(manager.GetDaysForRange(withDiff)), QStringList{"2026-10-12 08:00 UDW1 T001 2"});

  TUnitDayFilter limited = Filter(7);
  // The limit is checked between patterns, not between days: the first pattern brings three days,
  // passes the limit of 1 and is kept whole, while the second unit is not reached.
  limited.unitDayLimit = 1;
  EXPECT_EQ(manager.GetDaysForRange(limited).size(), 3u) << "stops after the pattern that passed the limit";
  EXPECT_EQ(manager.Error, "Przekroczono limit odpowiedzi (1). Lista wyników została skrócona, proszę zmienić "
                           "zakres filtrowania.");

  TUnitDayFilter whole = Filter(7);
  // -1 in both dates means that no range is given. The call writes the range it used back into the
  // filter, which is why it needs a variable of its own.
  whole.dateFrom = TDateTime(-1.0);
  whole.dateTo = TDateTime(-1.0);
  manager.PopulateUnitDays(whole);
  EXPECT_EQ(whole.dateFrom, EncodeDate(2026, 10, 1)) << "the range of the loaded semester";
  EXPECT_EQ(whole.dateTo, EncodeDate(2027, 2, 19));
  // Three weekly days and both dated meetings: 2 November, cut off by the October range before,
  // now falls inside.
  EXPECT_EQ(manager.GetCount(), 5);

  // GetDaysForRange would refuse this filter for lack of an owner, but PopulateUnitDays reads it.
  // T002 has the two dated meetings.
  TUnitDayFilter teachersOnly;
  teachersOnly.semesters = {20261};
  teachersOnly.teacherCodes = {"T002"};
  manager.PopulateUnitDays(teachersOnly);
  EXPECT_EQ(manager.GetCount(), 2) << "read directly, the owner is not required";
  EXPECT_TRUE(Msgs->Boxes().isEmpty()) << Msgs->Boxes().join("\n").toStdString();
}

// A unit of three teachers (one without a code) and two differences of one
// of them: every read row is a pattern once per teacher and difference, so
// reading in packages of two must give what one read gives.
TEST_P(UnitDayServerTest, PackagesAgreeWithOneRead) {
  Unit("UDP1", 8, {"T001", "T002", ""});
  // By the rule above, T001 with two differences comes twice and the other teachers once, so one
  // pattern takes four read rows and cannot fit in a package of two.
  Pattern("UDP1", 1, 1, "08:00", "09:30", nullptr);
  Pattern("UDP1", 5, 3, "08:00", "09:30", "2026-10-07");
  Difference("UDP1", "T001", "2026-10-05 08:00:00", "2026-10-05 09:30:00", 2);
  Difference("UDP1", "T001", "2026-10-12 08:00:00", "2026-10-12 09:30:00", 3);
  QStringList results[2];
  int i = 0;
  // Size 2 reads in packages and 0 reads everything at once. The results land in this order in the
  // array.
  for (int size : {2, 0}) {
    TUnitDayManager manager(size);
    TUnitDayFilter f = Filter(8);
    results[i++] = Texts(manager.GetDaysForRange(f));
  }
  EXPECT_EQ(results[0], results[1]);
  // Two equal lists could still be wrong alike, so the number is fixed as well: three Mondays and
  // one Wednesday make 4 meetings, times 3 teachers is 12.
  EXPECT_EQ(results[1].size(), 12) << results[1].join("\n").toStdString();
  // T001's rows offer both Mondays once with each difference. A day has to end up with the
  // difference of its own date, whichever row was read first.
  EXPECT_TRUE(results[1].contains("2026-10-05 08:00 UDP1 T001 2"));
  EXPECT_TRUE(results[1].contains("2026-10-12 08:00 UDP1 T001 3"));
  EXPECT_TRUE(results[1].contains("2026-10-12 08:00 UDP1  0")) << "the teacher without a code";
  EXPECT_TRUE(Msgs->Boxes().isEmpty()) << Msgs->Boxes().join("\n").toStdString();
}

INSTANTIATE_TEST_SUITE_P(Db, UnitDayServerTest, ::testing::Bool(), LoggedInTest::Name);
