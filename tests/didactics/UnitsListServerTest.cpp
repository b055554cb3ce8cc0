// The units list: its WHERE text and side conditions built from the filter's
// values (no server), and the list window offscreen against the stand-in on
// both databases: the units of a semester paged both ways under both sort
// schemes, the two searches, the count with and without a selection, the
// row text and details of a class of three meetings and one teacher, the
// editor's close check, and the window opened from the main menu.

#include <QElapsedTimer>
#include <QScopeGuard>

#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigEdit.h"
#include "Components/filters/LigComboBox.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigStringGrid.h"
#include "Components/grids/UniversalReader.h"
#include "dictionaries/DataModel.DicLibrary.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "didactics/Didactics.Units.h"
#include "didactics/units/taDidUnitsList.h"
#include "didactics/units/taPickListUnit.h"
#include "middletier/DataModel.G.Settings.h"
#include "platform/ui/Menus.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/UiTest.h"
#include "shell/main/taMain.h"
#include "shell/tools/taTools.h"
#include "tests/didactics/DidListFixture.h"
#include "tests/security/SearchBarCheck.h"
#include "tests/support/ServerFixture.h"
#include "tests/support/TestEnv.h"

namespace {

// ---------------------------------------------------------------- the filter, no server

TStudyVector Vector(int U, int F, int M, int S, int Z) {
  // A zero level sets no condition of its own: in the cases below (1, 2, 0, 0, 0) asks for
  // university and faculty and stops there.
  TStudyVector v;
  v.FUniversity = U;
  v.FFaculty = F;
  v.FMajor = M;
  v.FSpeciality = S;
  v.FSpecialization = Z;
  return v;
}

// Gives ACount distinct codes joined by commas, zero-padded to three digits: Codes(30) runs from
// T000 to T029. It serves the cases on both sides of the 30-teacher bound.
QString Codes(int ACount) {
  QStringList out;
  for (int i = 0; i < ACount; ++i) out << QStringLiteral("T%1").arg(i, 3, 10, QLatin1Char('0'));
  return out.join(u',');
}

// A case fills a fresh input through Set, and the three side conditions and the strategy text are
// then compared whole, so a changed blank or bracket in the SQL fails here.
TEST(UnitsFilterTest, SideConditionsAndStrategy) {
  struct TCase {
    const char* Name;
    std::function<void(TUnitsFilterInput&)> Set;
    // A null here means the text is not compared, which spares the 30- and 31-teacher cases their
    // long lists; an empty string does demand an empty condition.
    const char* UtsTch;
    const char* UtsDay;
    const char* MjrSetDef;
    // A text, not a number: the case with five blocks and MainUnits expects two characters, "65".
    // An empty text means that no strategy was picked.
    const char* Strategy;
  };
  // The cases sit in pairs around the bounds of the strategy: 30 teachers still give "1" and 31
  // give none, one faculty-level major gives "4" and two give none. A zero in a row's column
  // passes beside the wanted value, so UNV=1 becomes (UNV=0 OR UNV=1), and SEMNO_HI=0 leaves a
  // semester range open at the top. A date becomes a span from midnight to 23:59:59.999 of that
  // day.
  const TCase cases[] = {
      {"no teacher wins over the codes", [](TUnitsFilterInput& I) { I.NoTeacher = true; I.Teachers = "T001"; }, "NULL", "", "", ""},
      {"teacher codes", [](TUnitsFilterInput& I) { I.Teachers = "T001,T002"; }, "('T001','T002')", "", "", "1"},
      {"30 teachers", [](TUnitsFilterInput& I) { I.Teachers = Codes(30); }, nullptr, "", "", "1"},
      {"31 teachers", [](TUnitsFilterInput& I) { I.Teachers = Codes(31); }, nullptr, "", "", ""},
      {"a blank inside a building code", [](TUnitsFilterInput& I) { I.Rooms = "A 1/101, B2/L1"; }, "",
       "((OBJ_CD='A1' AND PLC_CD='101') OR (OBJ_CD='B2' AND PLC_CD='L1'))", "", "2"},
      {"date and days", [](TUnitsFilterInput& I) { I.Date = "2026-01-09"; I.Days = {"2", "4"}; }, "",
       "UDATE>='2026-01-09 00:00:00.000' AND UDATE<='2026-01-09 23:59:59.999' AND (DOW IN (2, 4))", "", "2"},
      {"a university major", [](TUnitsFilterInput& I) { I.Majors = {Vector(1, 0, 0, 0, 0)}; }, "", "",
       "((UNV=0 OR UNV=1))", ""},
      {"one faculty-level major", [](TUnitsFilterInput& I) { I.Majors = {Vector(1, 2, 0, 0, 0)}; }, "", "",
       "(((UNV=0 OR UNV=1) AND (FAC=0 OR FAC=2)))", "4"},
      {"two faculty-level majors", [](TUnitsFilterInput& I) { I.Majors = {Vector(1, 2, 0, 0, 0), Vector(1, 3, 0, 0, 0)}; },
       "", "", "(((UNV=0 OR UNV=1) AND (FAC=0 OR FAC=2)) OR ((UNV=0 OR UNV=1) AND (FAC=0 OR FAC=3)))", ""},
      {"a specialization", [](TUnitsFilterInput& I) { I.Majors = {Vector(1, 2, 3, 4, 5)}; }, "", "",
       "(((UNV=0 OR UNV=1) AND (FAC=0 OR FAC=2) AND (MJR=0 OR MJR=3) AND (SPC=0 OR SPC=4) AND (SPZ=0 OR SPZ=5)))", "4"},
      {"vector lists and semester numbers",
       [](TUnitsFilterInput& I) { I.Branches = {"1"}; I.StudySystems = {"2", "3"}; I.SemesterNumbers = {2}; }, "", "",
       "(BRANCH IN (0, 1)) AND (SSYS IN (0, 2, 3)) AND (((SEMNO_LO<=2 AND (SEMNO_HI=0 OR SEMNO_HI>=2))))", ""},
      {"5 blocks", [](TUnitsFilterInput& I) { I.Blocks = "A,B,C,D,E"; I.MainUnits = true; }, "", "", "", "65"},
      {"6 blocks", [](TUnitsFilterInput& I) { I.Blocks = "A,B,C,D,E,F"; }, "", "", "", ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Made anew in the loop, so a field set by one case cannot reach the next.
    TUnitsFilterInput in;
    c.Set(in);
    const TUnitsFilter f = PrepareUnitsFilter(in, {});
    if (c.UtsTch) EXPECT_EQ(f.UtsTch, c.UtsTch);
    EXPECT_EQ(f.UtsDay, c.UtsDay);
    EXPECT_EQ(f.MjrSetDef, c.MjrSetDef);
    EXPECT_EQ(f.Strategy, c.Strategy);
    // With no base filter and no field of the main table set, the main WHERE has to stay empty:
    // teachers, days, majors and blocks must not leak into it.
    EXPECT_TRUE(f.Where.isEmpty()) << f.Where.toStdString();
  }
}

// One input with many fields set pins the order and the brackets of the joined parts. "NIE" turns
// into LOCK='N', the blank after the comma in Courses is dropped, and the alternatives in
// KindCondition and Owners get brackets so that their OR cannot swallow the neighbouring
// conditions. The base filter comes last.
TEST(UnitsFilterTest, TheWhereText) {
  TUnitsFilterInput in;
  in.KindCondition = "KIND = 1 or KIND = 3";
  in.Lock = "NIE";
  in.Forms = {"1", "3"};
  in.Courses = "MAT01, FIZ01";
  in.Restrictions = true;
  in.GroupSets = "LAB";
  in.Owners = "(DUNV=1 and DFAC=2)";
  in.BaseFilter = "ID > 0";
  EXPECT_EQ(PrepareUnitsFilter(in, {}).Where,
            "(KIND = 1 or KIND = 3) AND LOCK='N' AND (FRM_CD IN (1, 3)) AND OFR_CD IN ('MAT01','FIZ01') AND "
            "GRPSET_REST IN ('LAB') AND ((DUNV=1 and DFAC=2)) and ID > 0");
  // The base filter alone must come out without a leading "and", which would break the statement
  // it is put into.
  TUnitsFilterInput base;
  base.BaseFilter = "ID > 0";
  EXPECT_EQ(PrepareUnitsFilter(base, {}).Where, "ID > 0");
  // Restrictions is left at its default here, and the set is looked up in a _DEST column; the
  // input above had it on and got a _REST column.
  base.MajorSets = "WYDZ1";
  EXPECT_EQ(PrepareUnitsFilter(base, {}).Where, "MJRSET_DEST IN ('WYDZ1') and ID > 0");
}

// The flag chooses between a match at the start of the name (true) and one anywhere in it (false).
// An apostrophe in the typed text is doubled so that it stays inside the SQL literal.
TEST(UnitsFilterTest, CourseNames) {
  EXPECT_EQ(UnitsCourseNameCondition("O'BR", true), "upper(NAME) like 'O''BR%'");
  EXPECT_EQ(UnitsCourseNameCondition("ANAL", false), "upper(NAME) like '%ANAL%'");
  TUnitsFilterInput in;
  in.CourseName = "KURS";
  QStringList codes;
  // 301 codes, one past the limit: the list is cut to the first 300 and a warning is added, yet
  // the filter is still built.
  for (int i = 1; i <= 301; ++i) codes << QStringLiteral("K%1").arg(i);
  const TUnitsFilter over = PrepareUnitsFilter(in, codes);
  ASSERT_EQ(over.Warnings.size(), 1);
  EXPECT_TRUE(over.Warnings[0].startsWith("Podany fragment nazwy kursów posiada więcej niż 300"));
  // The closing bracket in the searched text shows that K300 ends the list, not just that it
  // occurs in it.
  EXPECT_TRUE(over.Where.contains("'K300')")) << "the first 300";
  EXPECT_FALSE(over.Where.contains("'K301'"));
  // Exactly 300 codes remain, which is still within the limit and gives no warning.
  codes.removeLast();
  const TUnitsFilter exact = PrepareUnitsFilter(in, codes);
  EXPECT_TRUE(exact.Warnings.isEmpty());
  EXPECT_TRUE(exact.Where.startsWith("OFR_CD in ('K1','K2',")) << exact.Where.left(40).toStdString();
  // No code matched the typed name: the WHERE gets no course condition at all, so the warning is
  // what tells this result from a filter without a course name.
  const TUnitsFilter none = PrepareUnitsFilter(in, {});
  ASSERT_EQ(none.Warnings.size(), 1);
  EXPECT_TRUE(none.Warnings[0].startsWith("Brak kursów w których występuje podane słowo"));
  EXPECT_TRUE(none.Where.isEmpty());
}

// The three getters keep the order of adding, so the nth code, semester and ID belong to the same
// unit. Add takes code, semester, ID, while the record given to Contains starts with the ID.
TEST(UnitsFilterTest, SelectedUnits) {
  TUnitCodeDataList list;
  list.Add("GEN001", 20252, 7);
  list.Add("O'K  1", 20251, 9);
  EXPECT_EQ(list.GetCodes("'"), "'GEN001','O'K  1'");
  EXPECT_EQ(list.GetSemesters(), "20252,20251");
  EXPECT_EQ(list.GetIDs(), "7,9");
  EXPECT_TRUE(list.Contains({99, "GEN001", 20252})) << "the ID is not compared";
  EXPECT_FALSE(list.Contains({7, "GEN001", 20251}));
}

// ---------------------------------------------------------------- the list against the stand-in

class UnitsListServerTest : public DidListTest {
protected:
  // Runs after a failed assertion or a failed SetUp too, hence the null checks. The windows go
  // before the base class's TearDown, and the main form is taken from Application before it is
  // freed, so that no pointer to a dead form stays there.
  void TearDown() override {
    if (Form) Form->Free();
    if (Main) {
      Application->SetMainForm(nullptr);
      Main->Free();
      UnregisterMainWindowEntries();
      FinalizeDidacticsUnit();
    }
    if (Server) {
      Direct("DELETE FROM D_UNITS WHERE CODE LIKE 'NOM%'");
      // The close check test sets this to "N". Deleting the row before inserting it restores "T"
      // without a duplicate, whether or not a test changed it.
      Direct("DELETE FROM G_SETTINGS WHERE SETT_NAME = 'FORCE_ONE_UTSDAY'");
      Direct("INSERT INTO G_SETTINGS (USER_CD, SETT_NAME, SETT_VALUE) VALUES (0, 'FORCE_ONE_UTSDAY', 'T')");
    }
    DidListTest::TearDown();
  }
  // Shows the list, switches it to the semester, applies the filter and waits for rows. The window
  // is kept in Form, so TearDown frees it even if the test stops halfway.
  TFrameUnitsList* Open(int ASemester) {
    Form = Make<TfrmDidUnitsList>(nullptr, false, fsNormal);
    UiTest::ShowAndWait(Form);
    TFrameUnitsList* f = Form->FrameUnitsList;
    f->ChangeActualSemeser(ASemester);
    f->ApplyFilter();
    WaitForRows(f->gUnits);
    return f;
  }
  // Runs the event loop until the grid holds a row, for five seconds at the most. A timeout is not
  // reported here; the caller's next expectation on the rows fails instead. If rows are already
  // cached it returns at once.
  static void WaitForRows(TLigGrid* AGrid) {
    QElapsedTimer t;
    t.start();
    while (AGrid->CachedRowsCurrent() == 0 && t.elapsed() < 5000) UiTest::ProcessEvents();
  }
  static int CurrentId(TLigGrid* AGrid) { return AGrid->GetCell("ID", AGrid->CurrentRow()).toInt(); }
  // The expected order, asked from the database past the list's own paging. COALESCE makes a unit
  // whose IS_VIRTUAL is null count as not virtual; the literal for false differs between the two
  // databases.
  QList<int> Ids(const QString& AOrder, int ASemester) {
    QList<int> out;
    const QString sql = QString("SELECT ID FROM D_UNITS WHERE SEM = %1 AND COALESCE(IS_VIRTUAL, %2) = %2 ORDER BY %3")
                            .arg(ASemester)
                            .arg(Postgres() ? "false" : "'N'")
                            .arg(AOrder);
    for (const auto& row : BodyRows(Server->Sql(sql.toStdString()))) out << std::stoi(row.at(0));
    return out;
  }
  TfrmDidUnitsList* Form = nullptr;
  TfrmMain* Main = nullptr;
};

TEST_P(UnitsListServerTest, TheUnitsArePagedBothWaysUnderBothSchemes) {
  TFrameUnitsList* f = Open(20252);
  TLigGrid* g = f->gUnits;
  // Drops the requests logged while the window opened, so that the pages counted at the end come
  // from what follows.
  ClearLog();
  EXPECT_EQ(Form->Caption().left(22), "Dydaktyka - plan zajęć");
  EXPECT_EQ(g->CachedRowsCurrent(), UnitsListCachedRows);
  UiTest::GrabToPng(Form, TestEnv::BinaryDir() + QString("/tests/didactics/units-list-%1.png").arg(Postgres() ? "pg" : "fb"));
  // Unpainted: the grid reads its pages all the same, and a repaint at each
  // of the walk's 2,400 steps was most of its time.
  Form->Hide();
  // Both orders end with ID, which settles ties; without it, units of equal course and form could
  // come in a different order from the two sources.
  const struct {
    int Scheme;
    const char* Order;
  } schemes[] = {{0, "SEM, CODE, ID"}, {1, "SEM, OFR_CD, FRM_CD, ID"}};
  for (const auto& s : schemes) {
    SCOPED_TRACE(s.Order);
    const QList<int> ids = Ids(s.Order, 20252);
    // Stops before the walks if the data is not what the page count below relies on.
    ASSERT_EQ(ids.size(), 600);
    g->SetCurrentSortSchemeIndex(s.Scheme);
    WaitForRows(g);
    g->First();
    // The starting row is recorded first, so 599 steps down give 600 IDs. A row skipped or
    // repeated at a page border shows up as a difference from the expected list.
    QList<int> down{CurrentId(g)};
    for (int i = 1; i < ids.size(); ++i) {
      g->MoveCursorDown(1);
      down << CurrentId(g);
    }
    EXPECT_EQ(down, ids);
    // The walk back starts on the last row and puts each ID in front, so the result can be
    // compared with the same ascending list.
    QList<int> up{CurrentId(g)};
    for (int i = 1; i < ids.size(); ++i) {
      g->MoveCursorUp(1);
      up.prepend(CurrentId(g));
    }
    EXPECT_EQ(up, ids);
  }
  // Pages of 110 units of the semester; the counts ask with "-1".
  int pages = 0;
  for (const TLogged& l : Log("15")) {
    if (l.Body.startsWith("-1{#}")) continue;
    ++pages;
    EXPECT_TRUE(l.Body.startsWith("110{#}20252{#}")) << l.Body.left(40).toStdString();
  }
  // Two schemes walked in two directions make four walks. 600 units in pages of 110 fill five
  // pages and part of a sixth, so five a walk is the lower bound.
  EXPECT_GE(pages, 4 * 5);
  EXPECT_TRUE(Msgs->Boxes().isEmpty()) << Msgs->Boxes().join('\n').toStdString();
}

TEST_P(UnitsListServerTest, BothSearches) {
  DirectOk("INSERT INTO D_OFFER (CODE, NAME, SNAME) VALUES ('KURS007', 'Kurs siedmioznakowy', 'Kurs 7')");
  // Two units of the same course that differ in the form, 1 and 2, so that the search by course
  // and the search by course and form must land on different rows.
  DirectOk("INSERT INTO D_UNITS (CODE, SEM, OFR_CD, FRM_CD, DUNV, DFAC, DINS) VALUES ('NOM  1', 20252, 'KURS007', 1, 1, 1, 0)");
  DirectOk("INSERT INTO D_UNITS (CODE, SEM, OFR_CD, FRM_CD, DUNV, DFAC, DINS) VALUES ('NOM  2', 20252, 'KURS007', 2, 1, 1, 0)");
  TFrameUnitsList* f = Open(20252);
  TLigGrid* g = f->gUnits;
  // Typed as displayed, with the hyphen; the search has to find the stored code GEN250, which has
  // none.
  f->eCode->SetText("GEN-250");
  f->SearchUnitCode();
  EXPECT_EQ(g->GetCurrentRowCell("CODE"), "GEN250");
  EXPECT_EQ(g->GetCurrentRowCell("FORMCODE"), "GEN-250");
  // Eight characters: the course of seven and the form whose short name
  // begins with the eighth ("C", Ćwiczenia).
  f->eCourseCode->SetText("KURS007c");
  f->SearchCourseCode();
  EXPECT_EQ(g->GetCurrentRowCell("CODE"), "NOM  2");
  f->eCourseCode->SetText("KURS007");
  f->SearchCourseCode();
  EXPECT_EQ(g->GetCurrentRowCell("CODE"), "NOM  1") << "form 0: the course's first unit";
  DirectOk("DELETE FROM D_UNITS WHERE CODE LIKE 'NOM%'");
  DirectOk("DELETE FROM D_OFFER WHERE CODE = 'KURS007'");
}

TEST_P(UnitsListServerTest, CountsWithAndWithoutASelection) {
  TFrameUnitsList* f = Open(20252);
  TLigGrid* g = f->gUnits;
  ClearLog();
  // Without a selection the count covers the whole filtered semester, not just the cached rows. On
  // failure the logged request and the boxes are printed.
  EXPECT_EQ(f->CountUnits(false), 600) << (Log("15").isEmpty() ? std::string("no 15") : Log("15")[0].Body.toStdString()) << Msgs->Boxes().join("\n").toStdString();
  ASSERT_EQ(Msgs->Of("info").size(), 1);
  const QString info = Msgs->Of("info")[0];
  EXPECT_TRUE(info.startsWith("<B>Liczba zajęć:</B> 600||<B>Liczba wpisów:</B> ")) << info.toStdString();
  EXPECT_TRUE(info.contains("<B>Liczba miejsc:</B> 12000||<B>Miejsc zajętych: </B>")) << info.toStdString();
  // Both ends belong to the range, so rows 1 and 2 give two units, and the codes follow in grid
  // order.
  g->AddSelectedRows(1, 2);
  EXPECT_EQ(f->CountUnits(true), 2);
  const auto selected = f->ExtractSelectedUnitCodesData();
  EXPECT_EQ(selected->GetCodes("'"), "'GEN001','GEN002'");
  EXPECT_EQ(f->GetSelectedUnitCodes(), f->GetSelectedUnitCodes());
  g->DeselectAllRows();
  // No places at all.
  Msgs->Clear();
  f->ChangeActualSemeser(20262);
  f->ApplyFilter();
  WaitForRows(g);
  f->CountUnits(false);
  EXPECT_TRUE(Msgs->Of("info").value(0).endsWith("<B>Miejsc zajętych: </B>??")) << Msgs->Of("info").value(0).toStdString();
}

TEST_P(UnitsListServerTest, TheRowAndDetailsOfAClass) {
  TFrameUnitsList* f = Open(20251);
  TLigGrid* g = f->gUnits;
  // Data rows start at 1. The assertion ends the test if the unit is not among the rows read,
  // before its row number is used.
  ASSERT_GE(g->FindRowWithKeyValues(DirectValue("SELECT ID FROM D_UNITS WHERE CODE = 'INF103'")), 1);
  const int row = g->FindRowWithKeyValues(DirectValue("SELECT ID FROM D_UNITS WHERE CODE = 'INF103'"));
  g->SelectCell(1, row);
  // The details are read further down; the events let the grid's reaction to the new current row
  // run first.
  UiTest::ProcessEvents();
  EXPECT_EQ(g->GetCell("TCH_NAMES", row), "mgr inż. P. Wiśniewski");
  EXPECT_EQ(g->GetCell("DAYS", row),
            "wt T 08:15-09:45 B2/L1, cz T 10:00-11:30 A1/102, 2026-01-09  12:00-15:00 A1/101");
  // The raw cell holds both remarks in one text with a line break and an end mark; the details
  // grid below shows them split over rows.
  EXPECT_EQ(g->GetCell("REMS", row), "Laboratorium\r\nKolokwium{$}");
  EXPECT_EQ(g->GetCell("MARKS_FROM", row), "2026-01-15 08:00:00") << "the hour is stored";
  // GetCell gives the value as stored, with seconds, while GetCellDisplayText gives what the user
  // sees, here cut to the minute.
  EXPECT_EQ(g->GetCellDisplayText("MARKS_TO", row), "2026-02-10 23:59");
  EXPECT_EQ(g->GetCellDisplayText("MERG_NSTUD", row), "12/ 30");
  EXPECT_EQ(g->GetCellDisplayText("MERG_OFFER", row), "INF01L");
  const int inf102 = g->FindRowWithKeyValues(DirectValue("SELECT ID FROM D_UNITS WHERE CODE = 'INF102'"));
  EXPECT_EQ(g->GetCell("MARKS_FROM", inf102), "") << "not set";
  EXPECT_EQ(g->GetCell("TCH_NAMES", inf102), "dr J. Kowalski");
  // Three meetings and one teacher: three rows, the teacher on the first.
  TLigStringGrid* d = f->gDetails;
  // One header row and three rows for the longest list, the meetings. The columns fill from row 1
  // independently of each other: one teacher leaves column 10 blank from row 2, two remarks leave
  // column 12 blank in row 3, and the unit's code stands in row 1 alone.
  ASSERT_EQ(d->RowCount(), 4);
  EXPECT_EQ(d->Cells(0, 1), "INF-103");
  EXPECT_EQ(d->Cells(10, 1), "mgr inż. P. Wiśniewski");
  EXPECT_EQ(d->Cells(10, 2), "");
  EXPECT_EQ(d->Cells(6, 2), "cz");
  EXPECT_EQ(d->Cells(6, 3), "2026-01-09");
  EXPECT_EQ(d->Cells(12, 3), "") << "two remarks";
  EXPECT_EQ(d->Cells(12, 2), "Kolokwium");
  EXPECT_EQ(d->Cells(0, 2), "");
}

// The return value tells whether the editor may close. The scripted answers go to the questions in
// order: first whether to return to the meetings, then whether to delete the unit that has none.
TEST_P(UnitsListServerTest, TheEditorsCloseCheck) {
  DirectOk("INSERT INTO D_UNITS (CODE, SEM, OFR_CD, FRM_CD, DUNV, DFAC, DINS) VALUES ('NOM  1', 20251, 'INF01', 1, 1, 1, 0)");
  auto* pages = Make<TPageControl>(nullptr);
  // Three tabs, so that page index 1, to which the check switches, exists.
  for (int i = 0; i < 3; ++i) Make<TTabSheet>(pages)->SetPageControl(pages);
  // With meetings, or not asked: no question.
  EXPECT_TRUE(CheckUnitMeetingsOnClose(true, "INF103", 20251, pages, nullptr));
  // This unit has no meetings, but the first argument is false, so the check passes without a
  // question.
  EXPECT_TRUE(CheckUnitMeetingsOnClose(false, "NOM  1", 20251, pages, nullptr));
  EXPECT_TRUE(Msgs->Boxes().isEmpty());
  // Back to the meetings.
  Msgs->Answers = {true};
  // "Yes" to the first question keeps the editor open and brings the page of the meetings to the
  // front; the second question is not reached.
  EXPECT_FALSE(CheckUnitMeetingsOnClose(true, "NOM  1", 20251, pages, nullptr));
  EXPECT_EQ(pages->ActivePageIndex(), 1);
  // Deleting refused, then done.
  Msgs->Answers = {false, false};
  // Refusing both the return and the deletion leaves the unit in the database and the editor open.
  EXPECT_FALSE(CheckUnitMeetingsOnClose(true, "NOM  1", 20251, pages, nullptr));
  EXPECT_EQ(DirectValue("SELECT COUNT(*) FROM D_UNITS WHERE CODE = 'NOM  1'"), "1");
  Msgs->Answers = {false, true};
  // Once the deletion is accepted and done, closing is allowed; the row count below confirms that
  // the unit is gone.
  EXPECT_TRUE(CheckUnitMeetingsOnClose(true, "NOM  1", 20251, pages, nullptr)) << Msgs->Boxes().join('\n').toStdString();
  EXPECT_TRUE(Msgs->Of("question").last().startsWith("<b>UWAGA:</b> Zajęcia <bb>NOM-1</bb> zostaną skasowane"));
  EXPECT_EQ(DirectValue("SELECT COUNT(*) FROM D_UNITS WHERE CODE = 'NOM  1'"), "0");
  // The setting off.
  DirectOk("INSERT INTO D_UNITS (CODE, SEM, OFR_CD, FRM_CD, DUNV, DFAC, DINS) VALUES ('NOM  1', 20251, 'INF01', 1, 1, 1, 0)");
  // The unit was inserted again because the last step deleted it. With the setting at "N" the same
  // unit without meetings now closes unasked.
  TSettings::SetValue("FORCE_ONE_UTSDAY", "N");
  Msgs->Clear();
  EXPECT_TRUE(CheckUnitMeetingsOnClose(true, "NOM  1", 20251, pages, nullptr));
  EXPECT_TRUE(Msgs->Boxes().isEmpty());
  pages->Free();
}

TEST_P(UnitsListServerTest, TheListOpensFromTheMainMenu) {
  InitializeDidacticsUnit();
  // From here on Main is set, which makes TearDown detach and free it and undo the registrations.
  Main = Make<TfrmMain>(nullptr);
  Application->SetMainForm(Main);
  UiTest::ShowAndWait(Main);
  Main->ActionUpdate();
  TMenuItem* item = Main->FindItem("acDidUnitsList");
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->Caption(), "Lista &Zajęć");
  item->Click();
  UiTest::ProcessEvents();
  // Looked up among the open forms and kept in a local, not in Form: the close button ends this
  // window further down, and TearDown would otherwise free it a second time.
  auto* list = dynamic_cast<TfrmDidUnitsList*>(TOOL_FindOpenFormByKind(DidUnitsListFormKind));
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->FormStyle(), fsMDIChild);
  EXPECT_TRUE(list->Caption().contains(";  Bieżący semestr: ")) << list->Caption().toStdString();
  list->FrameUnitsList->ChangeActualSemeser(20251);
  list->FrameUnitsList->ApplyFilter();
  WaitForRows(list->FrameUnitsList->gUnits);
  EXPECT_GE(list->FrameUnitsList->gUnits->CachedRowsCurrent(), 3);
  UiTest::GrabToPng(Main, TestEnv::BinaryDir() + QString("/tests/didactics/units-list-menu-%1.png").arg(Postgres() ? "pg" : "fb"));
  list->FrameUnitsList->btnClose->Click();
  // Lets the closing started by the click finish before the form is looked up again.
  UiTest::ProcessEvents();
  EXPECT_EQ(TOOL_FindOpenFormByKind(DidUnitsListFormKind), nullptr);
}

// A unit pick list shown on semester 20251; ARespond runs in its modal loop
// once the grid has read; AAfter before the window is freed.
void ShowUnitPick(bool AMulti, const QString& AExclude, const std::function<void(TfrmPickListUnit&)>& ARespond,
                  const std::function<void(TfrmPickListUnit&)>& AAfter) {
  auto* pick = Make<TfrmPickListUnit>(nullptr);
  // Frees the window when the function returns, so AAfter can still read the choice from it.
  auto free = qScopeGuard([pick] { pick->Free(); });
  pick->FrameUnitsList->ChangeActualSemeser(20251);
  pick->FilterExclude = AExclude;
  // With an exclusion the filter is not applied here, and the rows seen in the modal loop must
  // honour FilterExclude all the same.
  if (AExclude.isEmpty()) pick->FrameUnitsList->ApplyFilter();
  // Set up before ShowModal, which does not return until the window closes. Another form that
  // turns up in the loop is left alone.
  UiTest::ModalResponder respond([&](TCustomForm& AForm) {
    auto* p = dynamic_cast<TfrmPickListUnit*>(&AForm);
    if (!p) return;
    SettleGrid(p->FrameUnitsList->gUnits);
    ARespond(*p);
  });
  pick->ShowModal(AMulti);
  AAfter(*pick);
}

TEST_P(UnitsListServerTest, TheUnitPickList) {
  // LastKey is static and outlives the windows, so a choice from an earlier run could otherwise
  // decide the starting row.
  TfrmPickListUnit::LastKey.clear();
  ShowUnitPick(
      false, QString(), [](TfrmPickListUnit& P) { P.CancelChoice(); },
      [](TfrmPickListUnit& P) {
        EXPECT_FALSE(P.Choosen);
        EXPECT_EQ(P.SimpleCode, "NULL");
        // A condition that no row meets: a caller who uses it after a cancelled choice selects
        // nothing.
        EXPECT_EQ(P.SelectionWhere, "1=-1");
        EXPECT_EQ(P.Caption(), "Lista wyboru zajęć");
        EXPECT_TRUE(P.GetSelectedCodes().isEmpty());
      });
  // Single: the current row's code whatever else is selected.
  const QString inf102 = DirectValue("SELECT ID FROM D_UNITS WHERE CODE = 'INF102'");
  ShowUnitPick(
      false, QString(),
      [&](TfrmPickListUnit& P) {
        TLigGrid* g = P.FrameUnitsList->gUnits;
        // A decoy: row 1 is selected while INF102 is the current row, and single choice must
        // return the current one.
        g->AddSelectedRows(1, 1);
        g->SelectCell(1, g->FindRowWithKeyValues(inf102));
        UiTest::GrabToPng(&P, TestEnv::BinaryDir() + QString("/tests/didactics/unit-pick-list.png"));
        P.Choose();
      },
      [&](TfrmPickListUnit& P) {
        EXPECT_TRUE(P.Choosen);
        EXPECT_EQ(P.SimpleCode, "INF102");
        EXPECT_EQ(P.GetSelectedCodes(), QStringList{"INF102"}) << P.SelectionWhere.toStdString();
        EXPECT_EQ(P.GetSelectedCodes(), QStringList{"INF102"}) << "read once";
      });
  // Checked after the window is freed, since the next list starts from this key.
  EXPECT_EQ(TfrmPickListUnit::LastKey, inf102);
  // Reopened on the unit chosen last; several units; a filter that hides.
  ShowUnitPick(
      true, "CODE not in ('INF101')",
      [&](TfrmPickListUnit& P) {
        TLigGrid* g = P.FrameUnitsList->gUnits;
        EXPECT_EQ(g->GetCurrentRowCell("ID").trimmed(), inf102);
        // The excluded unit must be missing from the rows themselves; selecting everything below
        // then yields the remaining two.
        for (int r = 1; r <= g->CachedRowsCurrent(); ++r) EXPECT_NE(g->GetCell("CODE", r), "INF101");
        g->SelectAllRows();
        P.Choose();
      },
      [&](TfrmPickListUnit& P) {
        // A multiple choice gives no single code, so SimpleCode stays at "NULL" and the units are
        // read from the list. The empty argument to GetCodes leaves the codes unquoted, and the
        // semester is repeated for each unit.
        EXPECT_EQ(P.SimpleCode, "NULL");
        const auto units = P.GetSelectedUnitData();
        EXPECT_EQ(units->GetCodes(""), "INF102,INF103");
        EXPECT_EQ(units->GetSemesters(), "20251,20251");
      });
}

// Bool runs the tests of the suite twice, once for each database.
INSTANTIATE_TEST_SUITE_P(Db, UnitsListServerTest, ::testing::Bool(), LoggedInTest::Name);

}  // namespace
