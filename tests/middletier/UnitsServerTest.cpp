// The units of a semester read through "15" from the stand-in (keyset pages,
// counts), units saved through the units gateway, their teacher and meeting
// texts, the printout variables of a unit list and a teacher's history row
// through "51", on both databases.
#include "tests/support/LoggedInFixture.h"

#include "dictionaries/Gateway.Dictionary.h"
#include "foundation/sql/DbSQL.h"
#include "middletier/DataModel.D.StudentCourse.h"
#include "middletier/DataModel.D.Unit.h"
#include "middletier/Gateway.D.Units.Factory.h"
#include "middletier/MiddleTier.Functions.h"
#include "printouts/engine/Variable.h"
#include "printouts/engine/VariableCUBE.h"
#include "tests/platform/sql/QStringPrint.h"

#include <QSet>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

class UnitsTest : public LoggedInTest {
protected:
  void SetUp() override {
    LoggedInTest::SetUp();
    TDictionaryGatewayFactory::SetUp("TDictionaryGateway");
    TUnitsGatewayFactory::SetUp("TUnitsGateway");
    TBaseStudentCourse::ResetCodeTexts();
    // The tests that write units use semesters from this range, and since there is no TearDown
    // their rows stay until the next SetUp. A new test that saves units should keep to the range
    // too.
    for (const char* table : {"D_UNITS", "D_UTSTCH", "D_UTSDAY"})
      DirectOk(QStringLiteral("DELETE FROM %1 WHERE SEM BETWEEN 20263 AND 20269").arg(table));
  }

  // Sets no Where, so the semester alone chooses the units. A limit of 0 reads page after page to
  // the end, while a positive one is answered by a single request.
  std::unique_ptr<TUnitList> Read(int ASemester, int ARowsLimit = 0, bool AHideEmpty = false) {
    TUnitsParams p;
    p.Semester = ASemester;
    p.RowsLimit = ARowsLimit;
    return TFunctions::GetUnits(p, QString(), AHideEmpty);
  }

  // A unit of three teachers (added A main, C teaching, B main) and two
  // meetings, the second one dated.
  static std::unique_ptr<TUnit> NewUnit(int ASemester, const QString& ACode) {
    auto u = std::make_unique<TUnit>();
    u->Semester = ASemester;
    u->Code = ACode;
    u->OfferCode = "MAT01";
    u->FormCode = 2;
    u->Closing = 1;
    u->Kind = 1;
    u->Sex = 0;
    u->StudentsCount = 17;  // not saved: a new unit has no students
    u->StudentsMin = 5;
    u->StudentsMax = 25;
    u->FemaleMax = 12;
    u->DidUnitVector.SetUniversity(1);
    u->DidUnitVector.SetFaculty(1);
    u->DidUnitVector.SetInstitute(0);
    u->DestinationGroups = "GRP1";
    // The adding order T001, T003, T002 differs from the order read back, T002, T001, T003, so a
    // list that merely kept its input order would be noticed.
    const struct {
      const char* Code;
      bool Main, Teaches;
      double Hours, Overbase;
    } teachers[] = {{"T001", true, true, 30, 2.5}, {"T003", false, true, 15, 0}, {"T002", true, false, 10, 3.5}};
    for (const auto& t : teachers) {
      auto teacher = std::make_unique<TTeacher>();
      teacher->Code = t.Code;
      teacher->Main = t.Main;
      teacher->Teaches = t.Teaches;
      u->AddTeacher(std::move(teacher));
      // The hours are kept apart from the teacher, under the same code, and Insert fails for a
      // teacher without them. The code is taken from the table because teacher has been moved from
      // by now.
      u->Assignation[t.Code] = {t.Hours, t.Overbase};
    }
    TUnitDaySimple weekly;
    weekly.DayOfWeek = 1;
    weekly.Parity = 1;
    weekly.TimeFrom = QTime(8, 15);
    weekly.TimeTo = QTime(9, 45);
    weekly.ObjectID = "A1";
    weekly.PlaceID = "204";
    weekly.Remarks = "pierwsze";
    // Starts as a copy, so the place 204 carries over; the date, times, building and remark are
    // what tell the two meetings apart in the texts.
    TUnitDaySimple dated = weekly;
    dated.Parity = 5;
    dated.Udate = "2026-03-05";
    dated.TimeFrom = QTime(10, 0);
    dated.TimeTo = QTime(11, 30);
    dated.ObjectID = "B4";
    dated.Remarks = "drugie";
    u->UnitDays << weekly << dated;
    return u;
  }

  // The units table calls its code column CODE and the other two UTS_CD. ACode goes into the
  // statement unescaped, so it must not contain a quote.
  QString Count(const QString& ATable, const QString& ACode) {
    return DirectValue(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = '%3'")
                           .arg(ATable, ATable == "D_UNITS" ? "CODE" : "UTS_CD", ACode));
  }
};

TEST_P(UnitsTest, PagedReadOfASemester) {
  ClearLog();
  auto list = Read(20252);
  ASSERT_EQ(list->Count(), 600);
  // Pages hold 250 units, so 600 take three requests: 250, 250 and 100.
  EXPECT_EQ(Log("15").size(), 3);
  EXPECT_TRUE(list->EndOfList);
  // The count alone would not notice a unit read twice in place of a skipped one; 600 different
  // codes do.
  QSet<QString> codes;
  for (int i = 0; i < list->Count(); ++i) codes.insert(list->Item(i).Code);
  EXPECT_EQ(codes.size(), 600);
  EXPECT_EQ(list->Item(0).Code, "GEN001");
  EXPECT_EQ(list->Last().Code, "GEN600");
  // Positions 249 and 250 lie on either side of the first page break, where a wrong continuation
  // key would repeat or skip a unit.
  EXPECT_EQ(list->Item(249).Code, "GEN250");
  EXPECT_EQ(list->Item(250).Code, "GEN251");

  // The printout variables: one item a unit in every one of the 30.
  const auto cube = list->BuildVariableCube();
  EXPECT_EQ(cube.size(), 30u);
  // The lists run in parallel: position i must be the same unit in each, which requires equal
  // lengths.
  for (const auto& [name, items] : cube) EXPECT_EQ(items.size(), 600) << name.toStdString();
  EXPECT_EQ(cube.at("FORM_UTS_CD").value(0), "GEN-001");
  EXPECT_EQ(cube.at("HR").value(0), "30.0");
  TVariableCUBE store;
  list->PublishVariables(store);
  for (const char* name : {"CODE", "TCH_MAIN", "UTSDAY"}) {
    TVariable* v = store.FindVariable(name);
    ASSERT_NE(v, nullptr) << name;
    EXPECT_EQ(v->SL->Count(), 600) << name;
  }
  EXPECT_EQ(store.FindVariable("CODE")->SL->Get(599), "GEN600");
  EXPECT_TRUE(Msgs->Boxes().isEmpty()) << Msgs->Boxes().join('\n').toStdString();
}

TEST_P(UnitsTest, ReadsThatMustEnd) {
  // Two semesters: the pages key on the last unit's own semester.
  TUnitsParams two;
  two.RowsLimit = 0;
  two.Where = "SEM IN (20251, 20252)";
  auto both = TFunctions::GetUnits(two, QString(), false);
  EXPECT_EQ(both->Count(), 603);
  // GetUnits fills an empty Order with the key it pages by. SEM has to lead because a code can
  // occur in more than one semester.
  EXPECT_EQ(two.Order, "SEM, CODE, ID");

  // An order naming neither key: one page.
  ClearLog();
  TUnitsParams other;
  other.Semester = 20252;
  other.RowsLimit = 0;
  other.Order = "NMAX DESC";
  // Without a key in the order there is nothing to continue from, so the read stops after the
  // first 250 of the 600 units instead of asking for the same page again.
  EXPECT_EQ(TFunctions::GetUnits(other, QString(), false)->Count(), 250);
  EXPECT_EQ(Log("15").size(), 1);

  // Without paging and with the empty units left out: one request.
  ClearLog();
  auto page = Read(20252, 100, true);
  // The result is shorter than the limit of 100 because the empty units are left out, and that
  // must not set off another request.
  EXPECT_EQ(page->Count(), 75);
  EXPECT_EQ(Log("15").size(), 1);

  // A Where that begins with AND is sent with one AND.
  ClearLog();
  TUnitsParams withAnd;
  withAnd.Semester = 20252;
  withAnd.RowsLimit = 0;
  withAnd.Where = "AND CODE LIKE 'GEN0%'";
  // GEN0% covers GEN001 to GEN099; from GEN100 on the codes no longer match.
  EXPECT_EQ(TFunctions::GetUnits(withAnd, QString(), false)->Count(), 99);
  ASSERT_FALSE(Log("15").isEmpty());
  // Sections count from 0, so this is the fifth field of the request. The double blank expected
  // below is the one added after the new AND plus the one that followed the caller's own AND.
  const QString addition = Log("15")[0].Body.section("{#}", 4, 4);
  EXPECT_EQ(addition, " AND  CODE LIKE 'GEN0%'");
  EXPECT_TRUE(Msgs->Boxes().isEmpty()) << Msgs->Boxes().join('\n').toStdString();
}

// The terms' lines join with line breaks; a text with line breaks of its
// own at an end joins as the delimited append always joined it (the break
// it ends with goes, one it starts with stays after the first).
TEST(UnitDaysList, TermsJoinAsDelimitedTexts) {
  // The terms differ in their place alone, which ends a term's line, so a break inside it lands
  // exactly where two terms are joined. No server is needed: the unit exists only in memory.
  const auto day = [](const char* APlace) {
    TUnitDaySimple d;
    d.Parity = 5;
    d.Udate = QStringLiteral("2026-03-05");
    d.TimeFrom = QTime(10, 0);
    d.TimeTo = QTime(11, 30);
    d.ObjectID = QStringLiteral("B4");
    d.PlaceID = QString::fromUtf8(APlace);
    return d;
  };
  struct TCase {
    std::vector<const char*> Places;
    const char* Text;
  };
  for (const TCase& c : {TCase{{}, ""}, TCase{{"204"}, "2026-03-05  10:00-11:30 B4/204"},
                          TCase{{"204", "205"}, "2026-03-05  10:00-11:30 B4/204\r\n2026-03-05  10:00-11:30 B4/205"},
                          TCase{{"204\r\n", "205"}, "2026-03-05  10:00-11:30 B4/204\r\n2026-03-05  10:00-11:30 B4/205"},
                          TCase{{"204", "205\r\n"}, "2026-03-05  10:00-11:30 B4/204\r\n2026-03-05  10:00-11:30 B4/205"}}) {
    TUnit u;
    for (const char* place : c.Places) u.UnitDays.append(day(place));
    EXPECT_EQ(u.GetUnitDaysList(), QString::fromUtf8(c.Text)) << c.Places.size();
  }
}

TEST_P(UnitsTest, Statistics) {
  TUnitsParams p;
  p.Semester = 20252;
  const TUnitsStatistics s = TFunctions::GetUnitsStatistics(p);
  EXPECT_EQ(s.UnitsCount, 600);
  EXPECT_EQ(s.StudentCount, 900);
  EXPECT_EQ(s.FemaleCount, 0);
  // 12000 places over 600 units make 20 for each.
  EXPECT_EQ(s.AvailableUnits, 12000);
  // The statistics travel through the same request as the lists, with -1 in the first field.
  // value(0) gives a default entry when the log is empty, so the check then fails instead of
  // reading past the end.
  EXPECT_EQ(Log("15").value(0).Body.section("{#}", 0, 0), "-1");

  const struct {
    int Students, Places;
    const char* Text;
  } cases[] = {{45, 60, "75,00%"}, {0, 10, "0,00%"}, {5, 0, "??"}};
  for (const auto& c : cases) {
    TUnitsStatistics t;
    t.StudentCount = c.Students;
    t.AvailableUnits = c.Places;
    EXPECT_EQ(t.GetTakenPlacesPercent(), c.Text);
  }
}

TEST_P(UnitsTest, CreatedUnitReadsBackAndCopies) {
  auto unit = NewUnit(20263, "TST001");
  ASSERT_TRUE(unit->Insert()) << Msgs->Boxes().join('\n').toStdString();
  EXPECT_EQ(DirectValue("SELECT CX FROM D_UTSTCH WHERE UTS_CD = 'TST001' AND TCH_CD = 'T001'"), "2");
  // Of the two meetings only the weekly one has no date, so exactly one row with a NULL date shows
  // that an empty date is not stored as a text.
  EXPECT_EQ(DirectValue("SELECT COUNT(*) FROM D_UTSDAY WHERE UTS_CD = 'TST001' AND UDATE IS NULL"), "1");

  auto list = Read(20263);
  ASSERT_EQ(list->Count(), 1);
  // A reference into list, which therefore has to stay alive until the last comparison of this
  // test.
  const TUnit& back = list->Item(0);
  EXPECT_EQ(back.StudentsCount, 0);
  EXPECT_EQ(back.DestinationGroups, "GRP1");
  // NewUnit sets no name, so this one was supplied by the read.
  EXPECT_EQ(back.Name, "Analiza matematyczna");
  // Main teachers on top in reverse order, then the teaching one.
  EXPECT_EQ(back.GetTeachersList("$NAME", ""), "Nowak\r\nKowalski\r\nWiśniewski\r\n");
  EXPECT_EQ(back.GetTeachersMainFlag(), "M\r\nM\r\n-\r\n");
  // The hours follow the teachers, T002 with 10, T001 with 30 and T003 with 15, so line n of each
  // of these texts speaks of the same teacher.
  EXPECT_EQ(back.GetAssignedHoursList(), "10.0\r\n30.0\r\n15.0\r\n");
  EXPECT_EQ(back.GetUnitDaysList(), "pn T 08:15-09:45 A1/204\r\n2026-03-05  10:00-11:30 B4/204");
  EXPECT_EQ(back.GetUnitRemarks(), "pierwsze\r\ndrugie");

  // Copied into another semester it reads back the same.
  auto copy = Read(20263);
  // Item hands out a const reference. The unit comes from a second read, so changing it leaves
  // back as it was for the comparison.
  TUnit& moved = const_cast<TUnit&>(copy->Item(0));
  moved.Semester = 20264;
  ASSERT_TRUE(moved.Insert());
  auto again = Read(20264);
  ASSERT_EQ(again->Count(), 1);
  // The ID and the semester are the two lines in which a copy may differ, so they are taken out
  // before comparing everything else.
  auto normal = [](const TUnit& U) {
    QStringList lines = U.Serialize(";").split(';');
    lines.removeIf([](const QString& l) { return l.startsWith("ID: ") || l.startsWith("Semester: "); });
    return lines.join(';');
  };
  EXPECT_EQ(normal(again->Item(0)), normal(back));

  // Read in one request, the two units of one code keep their own
  // semester's teachers and meetings.
  TUnitsParams both;
  // Leaves the choice of semesters to the Where text.
  both.Semester = -1;
  both.RowsLimit = 0;
  both.Where = "SEM IN (20263, 20264) AND CODE = 'TST001'";
  ClearLog();
  auto pair = TFunctions::GetUnits(both, QString(), false);
  EXPECT_EQ(Log("15").size(), 1);
  ASSERT_EQ(pair->Count(), 2);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(pair->Item(i).Semester, 20263 + i);
    // If teachers were matched by code alone, each unit would get those of both semesters and show
    // six lines instead of three.
    EXPECT_EQ(pair->Item(i).GetTeachersList("$NAME", ""), "Nowak\r\nKowalski\r\nWiśniewski\r\n");
    EXPECT_EQ(pair->Item(i).GetUnitDaysList(), back.GetUnitDaysList());
  }
  EXPECT_TRUE(Msgs->Boxes().isEmpty()) << Msgs->Boxes().join('\n').toStdString();
}

TEST_P(UnitsTest, FailedInsertLeavesNothing) {
  // The pattern needs the remark of the second meeting, so the error meets the save of the last
  // detail added to the unit. No unit, teacher or meeting may remain after it.
  Script("02", "*INSERT*drugie*", "ERROR{#}B021:zapis odrzucony{#}", true);
  auto unit = NewUnit(20265, "TST002");
  EXPECT_FALSE(unit->Insert());
  for (const char* table : {"D_UNITS", "D_UTSTCH", "D_UTSDAY"}) EXPECT_EQ(Count(table, "TST002"), "0") << table;

  // A teacher without assigned hours cannot be saved either.
  auto bad = NewUnit(20265, "TST003");
  // T003 is still among the unit's teachers, so the two collections no longer agree.
  bad->Assignation.remove("T003");
  EXPECT_FALSE(bad->Insert());
  for (const char* table : {"D_UNITS", "D_UTSTCH", "D_UTSDAY"}) EXPECT_EQ(Count(table, "TST003"), "0") << table;
}

TEST_P(UnitsTest, FieldsQuoteInnerQuotes) {
  DirectOk("INSERT INTO D_UNITS (CODE, SEM, OFR_CD, FRM_CD) VALUES ('O''B01', 20266, 'MAT01', 1)");
  DirectOk("INSERT INTO D_UNITS (CODE, SEM, OFR_CD, FRM_CD) VALUES ('PLAIN1', 20266, 'MAT01', 1)");
  auto list = Read(20266);
  ASSERT_EQ(list->Count(), 2);
  // Fields puts the quote round each code and doubles a quote inside it, so the text can go
  // straight into the IN list below, where both codes are found.
  EXPECT_EQ(list->Fields(TUnitList::Code, ",", "'"), "'O''B01','PLAIN1'");
  const QString condition = "SEM = 20266 AND CODE IN (" + list->Fields(TUnitList::Code, ",", "'") + ")";
  EXPECT_EQ(SQL::Count("ID", "D_UNITS", condition), 2);
  // The key is the semester, an underscore and the plain code, with its quote not doubled.
  EXPECT_EQ(list->GetByKey("20266_O'B01").Code, "O'B01");
  // A key that is not found gives a unit with ID -1 instead of a null or an exception, as Last
  // does on an empty list; callers have to test the ID.
  EXPECT_EQ(list->GetByKey("20265_O'B01").ID, -1);
  EXPECT_EQ(TUnitList().Fields(TUnitList::Code, ",", "'"), "");
  EXPECT_EQ(TUnitList().Last().ID, -1);
  EXPECT_EQ(TUnit::FormatCode("INF010203"), "INF-010203");
  // The dash goes in after the third character, and a shorter code gets it at its end.
  EXPECT_EQ(TUnit::FormatCode("AB"), "AB-");
}

TEST_P(UnitsTest, TeacherHistoryByDate) {
  // T001 has one history row per semester here, and the date passed lies in the period of the row
  // expected.
  auto late = TFunctions::GetTeacherHistory("T001", 20251, TDateTime::FromQDate(QDate(2025, 12, 1)));
  EXPECT_EQ(late->Sem, 20251);
  EXPECT_EQ(late->Degree, 3);
  EXPECT_EQ(late->Footer.ChangeUser, 1);
  EXPECT_NE(late->Footer.ChangeTime.Value(), 0);
  // The earlier row was never changed: no change time.
  auto early = TFunctions::GetTeacherHistory("T001", 20241, TDateTime::FromQDate(QDate(2025, 1, 1)));
  EXPECT_EQ(early->Sem, 20241);
  EXPECT_EQ(early->Footer.ChangeTime.Value(), 0);
  ClearLog();
  // A blank code is answered with a null record without sending a request. An unknown code gives
  // the same result, and neither shows a message.
  EXPECT_TRUE(TFunctions::GetTeacherHistory("  ", 20241, TDateTime(0))->IsNull());
  EXPECT_TRUE(Log("51").isEmpty());
  EXPECT_TRUE(TFunctions::GetTeacherHistory("NOONE", 20241, TDateTime(0))->IsNull());
  EXPECT_TRUE(Msgs->Boxes().isEmpty()) << Msgs->Boxes().join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Db, UnitsTest, ::testing::Bool(), LoggedInTest::Name);

}  // namespace
