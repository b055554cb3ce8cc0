// The teacher entry wizard of manual course entries offscreen against the
// stand-in on both databases: the count text, the two steps over the chosen
// students' manual entries only, both save modes (what each writes and what
// stays: plan entries, deleted entries, other students, semesters and
// courses), the unknown teacher, the pick list, no manual entries, and the
// student list's operation that opens it. A picture of step 2.

#include <QScopeGuard>

#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/edits/LigRadioButton.h"
#include "Components/grids/LigGrid.h"
#include "Components/controls/LigPanel.h"
#include "didactics/courses/taDidChangeTch.h"
#include "didactics/offer/taDidOfferAE.h"
#include "didactics/students/taDidStudentsList.h"
#include "didactics/students/taFrameDidStudentsList.h"
#include "dictionaries/Gateway.Dictionary.h"
#include "platform/ui/UiTest.h"
#include "shell/main/taMain.h"
#include "tests/didactics/DidListFixture.h"
#include "tests/security/SearchBarCheck.h"
#include "tests/support/ServerFixture.h"
#include "tests/support/TestEnv.h"

// One alone takes kurs. Numbers ending in 2, 3 or 4 take kursy unless they end in 12, 13 or 14, so
// 22 and 104 give kursy but 112 gives kursów. 21 takes kursów as well, since the singular belongs
// to 1 and not to a final digit 1.
TEST(TeacherWizardCountText, PolishPluralOfCourses) {
  const std::pair<int, const char*> cases[] = {
      {0, "0 kursów"},   {1, "1 kurs"},     {2, "2 kursy"},    {4, "4 kursy"},     {5, "5 kursów"},
      {11, "11 kursów"}, {12, "12 kursów"}, {13, "13 kursów"}, {14, "14 kursów"},  {22, "22 kursy"},
      {21, "21 kursów"}, {104, "104 kursy"}, {112, "112 kursów"}, {1003, "1003 kursy"},
  };
  for (const auto& [n, text] : cases) EXPECT_EQ(TfrmDidChangeTch::CountText(n), QString::fromUtf8(text)) << n;
}

namespace {

// Students 9721 and 9722 are chosen, 9723 is not.
constexpr int kA = 9721, kB = 9722, kOther = 9723;

// Seeds three students with entries of every sort the wizard must tell apart. An entry is manual
// when its unit is NULL or blank, and a plan entry when a unit is filled in. The tests open the
// wizard through Run, or through the student list, act inside its modal loop and compare the
// entries by direct SQL.
class TeacherWizardServerTest : public DidListTest {
protected:
  void SetUp() override {
    DidListTest::SetUp();
    if (HasFatalFailure()) return;
    TDictionaryGatewayFactory::SetUp("TDictionaryGateway");
    // The three differ in the album alone, so nothing but the condition handed to the wizard can
    // separate the chosen ones from the third.
    for (int album : {kA, kB, kOther})
      DirectOk(QString("INSERT INTO E_STUDENTS (UNV, ALBUM, DEGNO, NAME, FORENAME, SEX, FAC, MJR, SPC, SPZ, BRANCH, "
                       "STYP, SSYS, PROFILE, SEMNO, SEM, REC_KIND, STATUS) VALUES (1, %1, 1, 'Wizard', 'Ola', 'K', 1, 1, "
                       "0, 0, 1, 1, 1, 1, 4, 20252, 1, 2)")
                   .arg(album));
    for (const char* code : {"KTW01", "KTW02"})
      DirectOk(QString("INSERT INTO D_OFFER (CODE, NAME, SNAME, DUNV, DFAC, DINS, SEMKIND, COST) VALUES ('%1', 'Kurs "
                       "%1', 'Tytuł %1', 1, 1, 0, 3, %2)")
                   .arg(code, B(true)));
    // Degree 3 comes back in the tests as FTchDeg, as the title doktor in front of the name and as
    // TDEG in the written entries.
    DirectOk("INSERT INTO E_TEACHERS (CODE, NAME, FORENAME, DEGREE, REC_KIND) VALUES ('TWZ01', 'Wpisowy', 'Adam', 3, 1)");
    // Semester 20251, KTW01 form 1: A without a teacher, A with a blank
    // one, B with a teacher, the other student, a plan entry and a deleted
    // manual entry of A. KTW02 form 2 of A. Semester 20252, KTW01 of A.
    Entry(kA, 20251, "KTW01", 1, "NULL", "NULL");
    // Blank instead of NULL in both columns: this must still count as a manual entry and as one
    // without a teacher.
    Entry(kA, 20251, "KTW01", 1, "''", "'      '");
    Entry(kB, 20251, "KTW01", 1, "'OLD01'", "''");
    Entry(kOther, 20251, "KTW01", 1, "NULL", "NULL");
    // The filled unit makes this a plan entry. Its teacher must survive both save modes.
    Entry(kA, 20251, "KTW01", 1, "'PLAN01'", "'KTW  1'");
    Entry(kA, 20251, "KTW01", 1, "NULL", "NULL", true);
    Entry(kA, 20251, "KTW02", 2, "NULL", "NULL");
    // The same course and student in another semester, to show that saving stays within the chosen
    // one.
    Entry(kA, 20252, "KTW01", 1, "NULL", "NULL");
  }
  void TearDown() override {
    // The windows are freed before the base class ends the session they work with.
    if (Wizard) Wizard->Free();
    Wizard = nullptr;
    if (List) List->Free();
    List = nullptr;
    if (Main) {
      // The application must let go of the main form before it is freed, or it would keep a
      // pointer to a deleted window.
      Application->SetMainForm(nullptr);
      Main->Free();
    }
    Main = nullptr;
    // The hook is global, so a pick list answer set by one test would otherwise reach the next.
    PickTeacherHook = nullptr;
    if (Server) {
      Direct(QString("DELETE FROM D_COURSES WHERE ALBUM IN (%1, %2, %3)").arg(kA).arg(kB).arg(kOther));
      Direct(QString("DELETE FROM E_STUDENTS WHERE ALBUM IN (%1, %2, %3)").arg(kA).arg(kB).arg(kOther));
      Direct("DELETE FROM D_OFFER WHERE CODE LIKE 'KTW%'");
      Direct("DELETE FROM E_TEACHERS WHERE CODE = 'TWZ01'");
    }
    DidListTest::TearDown();
  }
  // A boolean as an SQL literal: true or false on PostgreSQL, the quoted letter T or N on the
  // other database.
  QString B(bool AValue) const { return Postgres() ? (AValue ? "true" : "false") : (AValue ? "'T'" : "'N'"); }
  // ATeacher and AUnit are pasted in as SQL, so the caller writes the quotes or NULL itself. That
  // is how NULL, an empty text and blanks can all be seeded.
  void Entry(int AAlbum, int ASem, const char* ACourse, int AForm, const QString& ATeacher, const QString& AUnit,
             bool ADeleted = false) {
    DirectOk(QString("INSERT INTO D_COURSES (UTS_CD, SEM, DEL, OFR_CD, FRM_CD, UNV, ALBUM, DEGNO, FAC, MJR, SPC, SPZ, "
                     "BRANCH, STYP, SSYS, SEMNO, HR, CP, REM, TCH_CD, TDEG) VALUES (%1, %2, %3, '%4', %5, 1, %6, 1, 1, 1, "
                     "0, 0, 1, 1, 1, 3, 15, 2, '0', %7, 0)")
                 .arg(AUnit)
                 .arg(ASem)
                 .arg(B(ADeleted))
                 .arg(ACourse)
                 .arg(AForm)
                 .arg(AAlbum)
                 .arg(ATeacher));
  }
  // The students' condition as the student list's operation builds it.
  QString Students(const QList<int>& AAlbums) const {
    QStringList items;
    for (int a : AAlbums) items << QString("(UNV=1 and ALBUM=%1 and DEGNO=1)").arg(a);
    // For album 9721 alone on PostgreSQL this gives ((UNV=1 and ALBUM=9721 and DEGNO=1)) and
    // (ALBUM > 0) and (C.DEL='f'). The outer brackets matter with several students: without them
    // the conditions at the end would bind to the last student only. The query that takes this
    // must call the entries table C.
    return "(" + items.join(" or ") + ") and (ALBUM > 0) and (C.DEL='" + QString(Postgres() ? "f" : "N") + "')";
  }
  // Every entry of the three students: album, semester, course, form,
  // unit, deleted, teacher, degree.
  QStringList Entries() {
    // ID closes the sort order, so two calls list the entries in the same sequence and can be
    // compared index by index.
    return DirectRows(QString("SELECT ALBUM, SEM, OFR_CD, FRM_CD, UTS_CD, DEL, TCH_CD, TDEG FROM D_COURSES WHERE ALBUM "
                              "IN (%1, %2, %3) ORDER BY ALBUM, SEM, OFR_CD, ID")
                          .arg(kA)
                          .arg(kB)
                          .arg(kOther));
  }
  QStringList DirectRows(const QString& ASql) {
    QStringList out;
    for (const auto& r : BodyRows(Direct(ASql).toStdString())) {
      QStringList t;
      // Trimmed because fixed-width columns come back padded with blanks.
      for (const std::string& v : r) t << QString::fromStdString(v).trimmed();
      out << t.join('|');
    }
    return out;
  }
  // Reads the rows the grid has already fetched, so the grid has to be settled first. Data rows
  // start after the fixed heading rows.
  QStringList Column(TLigGrid* AGrid, const char* AColumn) {
    QStringList out;
    for (int r = AGrid->FixedRows(); r < AGrid->FixedRows() + AGrid->CachedRowsCurrent(); ++r)
      out << AGrid->GetCell(QString::fromLatin1(AColumn), r).trimmed();
    return out;
  }
  // The wizard shown over the condition; ARun acts inside its modal loop,
  // which then closes.
  void Run(const QString& AWhere, std::function<void(TfrmDidChangeTch&)> ARun) {
    // The wizard of the previous call is kept after its loop ends and freed here or in TearDown.
    if (Wizard) Wizard->Free();
    Wizard = Make<TfrmDidChangeTch>(nullptr);
    UiTest::ModalResponder r([&](TCustomForm& AForm) {
      auto* w = dynamic_cast<TfrmDidChangeTch*>(&AForm);
      // Other windows that open meanwhile are left alone.
      if (!w) return;
      SettleGrid(w->ogSem);
      ARun(*w);
      // Ends the modal loop after ARun. Without it ShowModal would not return, because saving
      // leaves the wizard open.
      w->SetModalResult(mrCancel);
    });
    EXPECT_EQ(Wizard->ShowModal(AWhere), mrCancel);
    // Exactly one window may have opened, so an additional dialog during ARun fails the test.
    EXPECT_EQ(r.Calls(), 1);
  }
  // Steps to the semester and course rows named, the teacher typed.
  void Choose(TfrmDidChangeTch& W, const QString& ASem, const QStringList& ACourses, const QString& ATeacher) {
    const QStringList sems = Column(W.ogSem, "SEM");
    ASSERT_TRUE(sems.contains(ASem)) << sems.join(',').toStdString();
    W.ogSem->GoToDataRow(W.ogSem->FixedRows() + int(sems.indexOf(ASem)));
    W.btnNext->Click();
    SettleGrid(W.ogOffer);
    const QStringList codes = Column(W.ogOffer, "OFR_CD");
    for (const QString& c : ACourses) {
      ASSERT_TRUE(codes.contains(c)) << codes.join(',').toStdString();
      const int row = W.ogOffer->FixedRows() + int(codes.indexOf(c));
      // Several courses are marked, while a single one merely becomes the current row. The tests
      // thus cover saving with marks and without.
      if (ACourses.size() > 1) W.ogOffer->AddSelectedRows(row, row);
      else W.ogOffer->GoToDataRow(row);
    }
    // Setting the text does not look the teacher up. That happens on leaving the field, on
    // TeacherCodeEntered or on saving.
    W.eTchCd->SetText(ATeacher);
  }

  // The student list's item opens the wizard once, step 1 showing these
  // semesters and counts.
  void OpensWithSemesters(TFrameDidStudentsList* AList, const QStringList& ASems, const QStringList& ACounts) {
    // Counts the wizards shown, because the expectations inside the responder would pass unnoticed
    // if none opened.
    int shown = 0;
    UiTest::ModalResponder r([&](TCustomForm& AForm) {
      auto* w = dynamic_cast<TfrmDidChangeTch*>(&AForm);
      if (!w) return;
      ++shown;
      SettleGrid(w->ogSem);
      EXPECT_EQ(Column(w->ogSem, "SEM"), ASems);
      EXPECT_EQ(Column(w->ogSem, "COUNT"), ACounts);
      w->btnClose->Click();
    });
    // The click returns once the wizard has been closed by the responder.
    AList->FindFunctionsItem("mniWpisProwadzacegoKurs")->Click();
    EXPECT_EQ(shown, 1);
  }

  TfrmDidChangeTch* Wizard = nullptr;
  TfrmDidStudentsList* List = nullptr;
  TfrmMain* Main = nullptr;
};

// Walks forward and back through both steps and checks the counts, the buttons and the label that
// follows the current course.
TEST_P(TeacherWizardServerTest, TheStepsCountTheChosenStudentsManualEntries) {
  Run(Students({kA, kB}), [&](TfrmDidChangeTch& W) {
    EXPECT_EQ(W.Step(), 1);
    EXPECT_FALSE(W.btnBack->Enabled());
    EXPECT_TRUE(W.btnNext->Enabled());
    EXPECT_FALSE(W.btnSave->Visible());
    EXPECT_TRUE(W.rbOverwrite->Checked());
    // Plan and deleted entries and the other student do not count.
    EXPECT_EQ(Column(W.ogSem, "SEM"), QStringList({"20251", "20252"}));
    // For 20251 these are A's NULL and blank entries of KTW01, B's entry of KTW01 and A's entry of
    // KTW02, together 4. In 20252 there is A's single one.
    EXPECT_EQ(Column(W.ogSem, "COUNT"), QStringList({"4", "1"}));
    W.ogSem->First();
    W.btnNext->Click();
    SettleGrid(W.ogOffer);
    EXPECT_EQ(W.Step(), 2);
    EXPECT_EQ(W.FSem, "20251");
    EXPECT_TRUE(W.btnBack->Enabled());
    EXPECT_FALSE(W.btnNext->Enabled());
    EXPECT_TRUE(W.btnSave->Visible());
    EXPECT_FALSE(W.btnSave->Enabled()) << "no teacher code yet";
    EXPECT_EQ(Column(W.ogOffer, "OFR_CD"), QStringList({"KTW01", "KTW02"}));
    EXPECT_EQ(Column(W.ogOffer, "FRM_CD"), QStringList({"1", "2"}));
    EXPECT_EQ(Column(W.ogOffer, "SNAME"), QStringList({"Tytuł KTW01", "Tytuł KTW02"}));
    // The 4 entries of the semester split by course: 3 for KTW01, two of A and one of B, and 1 for
    // KTW02.
    EXPECT_EQ(Column(W.ogOffer, "COUNT"), QStringList({"3", "1"}));
    EXPECT_EQ(W.lCount->Caption(), "3 kursy");
    // The label shows the count of the current row, so moving to KTW02 changes it to 1 and moving
    // back restores 3.
    W.ogOffer->Next();
    EXPECT_EQ(W.lCount->Caption(), "1 kurs");
    W.ogOffer->First();
    EXPECT_EQ(W.lCount->Caption(), "3 kursy");
    W.eTchCd->SetText("TWZ01");
    // Any text in the field enables saving. Whether the teacher exists is checked later.
    EXPECT_TRUE(W.btnSave->Enabled());
    UiTest::GrabToPng(&W, TestEnv::BinaryDir() +
                              QString("/tests/didactics/teacher-wizard-%1.png").arg(Postgres() ? "pg" : "fb"));
    W.btnBack->Click();
    EXPECT_EQ(W.Step(), 1);
    EXPECT_FALSE(W.btnSave->Visible());
  });
}

// Saves in both modes from the same starting state, comparing all entries of the three students
// before and after. The rows are put back between the modes, so the second does not build on the
// first.
TEST_P(TeacherWizardServerTest, OverwriteAndSkipWriteOnlyTheChosenManualEntries) {
  const QStringList before = Entries();
  // Each mode over KTW01 of 20251 for A and B: the rows that change.
  struct TCase {
    bool Skip;
    int Written;
    QStringList Changed;  // ALBUM|TCH_CD of the changed rows, in Entries() order
  };
  // A's NULL and empty teacher both count as not set, so skipping writes 2 rows. Overwriting adds
  // B's row, which held OLD01, and makes it 3.
  const TCase cases[] = {
      {true, 2, {"9721|TWZ01", "9721|TWZ01"}},                 // the set teacher of B stays
      {false, 3, {"9721|TWZ01", "9721|TWZ01", "9722|TWZ01"}},  // B's teacher too
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Skip ? "skip" : "overwrite");
    Msgs->Clear();
    Run(Students({kA, kB}), [&](TfrmDidChangeTch& W) {
      Choose(W, "20251", {"KTW01"}, "TWZ01");
      // Plays leaving the field, which looks the code up and fills in the degree and the caption.
      W.eTchCd->OnExit(W.eTchCd);
      EXPECT_EQ(W.FTchDeg, "3");
      EXPECT_EQ(W.lTeacher->Caption(), "doktor Wpisowy Adam");
      (c.Skip ? W.rbSkip : W.rbOverwrite)->SetChecked(true);
      // Save returns the number of entries written, the same number the message names.
      EXPECT_EQ(W.Save(), c.Written);
      EXPECT_EQ(W.Step(), 2) << "the wizard stays open";
    });
    EXPECT_EQ(Msgs->Boxes(), QStringList{QString("info: Wpisano prowadzącego w %1 rekordach.").arg(c.Written)});
    const QStringList after = Entries();
    ASSERT_EQ(after.size(), before.size());
    QStringList changed;
    for (int i = 0; i < after.size(); ++i) {
      // An unchanged row needs no further check. Whatever did change must lie in the chosen
      // semester and course.
      if (after[i] == before[i]) continue;
      const QStringList f = after[i].split('|');
      // Field 0 is the album and field 6 the teacher, in the column order of Entries.
      changed << f[0] + "|" + f[6];
      EXPECT_EQ(f[1], "20251");
      EXPECT_EQ(f[2], "KTW01");
      EXPECT_EQ(f[7], "3") << "the teacher's degree";
    }
    EXPECT_EQ(changed, c.Changed);
    // The audit and address columns of the written rows.
    EXPECT_EQ(DirectValue(QString("SELECT COUNT(*) FROM D_COURSES WHERE ALBUM IN (%1, %2) AND TCH_CD = 'TWZ01' AND "
                                  "(CHANGE_USER IS NULL OR CHANGE_TIME IS NULL OR CHANGE_IP IS NULL OR CHANGE_IP_X IS NULL)")
                              .arg(kA)
                              .arg(kB))
                  .trimmed(),
              "0");
    // Back to the seeded teachers for the next mode.
    DirectOk(QString("UPDATE D_COURSES SET TCH_CD = NULL, TDEG = 0 WHERE ALBUM = %1 AND TCH_CD = 'TWZ01'").arg(kA));
    DirectOk(QString("UPDATE D_COURSES SET TCH_CD = 'OLD01', TDEG = 0 WHERE ALBUM = %1").arg(kB));
    DirectOk(QString("UPDATE D_COURSES SET TCH_CD = '' WHERE ALBUM = %1 AND UTS_CD = '      '").arg(kA));
  }
  // Two courses marked: both written, the plan entry still untouched.
  Msgs->Clear();
  Run(Students({kA}), [&](TfrmDidChangeTch& W) {
    Choose(W, "20251", {"KTW01", "KTW02"}, "TWZ01");
    // Two entries of KTW01 and one of KTW02, all of A.
    EXPECT_EQ(W.Save(), 3);
  });
  EXPECT_EQ(DirectValue(QString("SELECT TCH_CD FROM D_COURSES WHERE ALBUM = %1 AND UTS_CD = 'KTW  1'").arg(kA)).trimmed(),
            "PLAN01");
  // Nothing with this teacher may be found in another semester, at another student or on a deleted
  // entry. B's rows were put back above, so a hit here would come from the last save.
  EXPECT_EQ(DirectValue(QString("SELECT COUNT(*) FROM D_COURSES WHERE TCH_CD = 'TWZ01' AND (SEM <> 20251 OR ALBUM <> %1 "
                                "OR DEL = %2)")
                            .arg(kA)
                            .arg(B(true)))
                .trimmed(),
            "0");
}

TEST_P(TeacherWizardServerTest, AnUnknownTeacherWarnsAndWritesNothingThePickListGivesOne) {
  const QStringList before = Entries();
  Run(Students({kA}), [&](TfrmDidChangeTch& W) {
    Choose(W, "20251", {"KTW01"}, "NIEMA");
    Msgs->Clear();
    EXPECT_FALSE(W.TeacherCodeEntered());
    // A failed lookup falls back to degree 0, so the degree of a teacher found earlier cannot stay
    // behind.
    EXPECT_EQ(W.FTchDeg, "0");
    EXPECT_EQ(Msgs->Boxes(), QStringList{"warning: Nie znaleziono prowadzącego o podanym kodzie."});
    Msgs->Clear();
    // -1 means that saving was refused. 0 is a different result: saving ran and found no entries,
    // as in NoManualEntriesShowEmptyStepsAndWriteNone.
    EXPECT_EQ(W.Save(), -1);
    EXPECT_EQ(Msgs->Boxes(), QStringList{"warning: Nie znaleziono prowadzącego o podanym kodzie."});
    // A hostile code is a literal.
    W.eTchCd->SetText("X' OR '1'='1");
    Msgs->Clear();
    EXPECT_EQ(W.Save(), -1);
    EXPECT_EQ(Msgs->Of("warning").size(), 1);
    W.eTchCd->SetText(QString());
    // An empty field is not an error and gives no warning, but there is nothing to save, so the
    // button is off.
    EXPECT_TRUE(W.TeacherCodeEntered());
    EXPECT_FALSE(W.btnSave->Enabled());
    // Replaces the pick list. The code comes padded with blanks, as from a fixed-width column, and
    // must arrive trimmed in the field. Returning true means that a teacher was picked.
    PickTeacherHook = [](QString& ACode) {
      ACode = "TWZ01   ";
      return true;
    };
    W.btnTeacher->Click();
    EXPECT_EQ(W.eTchCd->Text(), "TWZ01");
    EXPECT_EQ(W.FTchDeg, "3");
    EXPECT_EQ(W.lTeacher->Caption(), "doktor Wpisowy Adam");
    EXPECT_TRUE(W.btnSave->Enabled());
  });
  // Picking a teacher fills the field but writes nothing until the user saves.
  EXPECT_EQ(Entries(), before);
}

TEST_P(TeacherWizardServerTest, NoManualEntriesShowEmptyStepsAndWriteNone) {
  const QStringList before = Entries();
  Msgs->Clear();
  // Only the plan entry of the student: nothing manual.
  DirectOk(QString("DELETE FROM D_COURSES WHERE ALBUM = %1 AND UTS_CD IS NULL").arg(kOther));
  Run(Students({kOther}), [&](TfrmDidChangeTch& W) {
    EXPECT_EQ(W.ogSem->CachedRowsCurrent(), 0);
    // Step 2 can be reached with no semester to choose, and has to cope with an empty grid.
    W.btnNext->Click();
    SettleGrid(W.ogOffer);
    EXPECT_EQ(W.ogOffer->CachedRowsCurrent(), 0);
    EXPECT_EQ(W.lCount->Caption(), "0 kursów");
    W.eTchCd->SetText("TWZ01");
    // The teacher is valid, so this is not a refusal: saving runs, writes 0 entries and says so.
    EXPECT_EQ(W.Save(), 0);
  });
  EXPECT_EQ(Msgs->Boxes(), QStringList{"info: Wpisano prowadzącego w 0 rekordach."});
  EXPECT_EQ(DirectValue("SELECT COUNT(*) FROM D_COURSES WHERE TCH_CD = 'TWZ01'").trimmed(), "0");
}

// Goes through the menu item of the real student list: first with one student marked, then with
// none, and last with a student who has nothing to edit.
TEST_P(TeacherWizardServerTest, TheStudentListOpensItForTheChosenStudentsOnly) {
  Main = Make<TfrmMain>(nullptr);
  Application->SetMainForm(Main);
  UiTest::ShowAndWait(Main);
  List = Make<TfrmDidStudentsList>(nullptr, false);
  UiTest::ShowAndWait(List);
  TFrameDidStudentsList* f = List->FrameDidStudentsList;
  // Limits the list to the three seeded students, so the row count and positions below do not
  // depend on other data.
  f->gStudents->SetSQL_Filter(QString("(S.ALBUM IN (%1, %2, %3))").arg(kA).arg(kB).arg(kOther));
  f->gStudents->Refresh();
  SettleGrid(f->gStudents);
  ASSERT_EQ(f->gStudents->CachedRowsCurrent(), 3);
  const QStringList albums = Column(f->gStudents, "ALBUM");
  const int rowB = f->gStudents->FixedRows() + int(albums.indexOf(QString::number(kB)));
  f->gStudents->AddSelectedRows(rowB, rowB);
  // B has one manual entry, in 20251. A's entries would raise the count and add 20252.
  OpensWithSemesters(f, {"20251"}, {"1"});  // B's manual entries only
  // No student marked: the current one only.
  f->gStudents->DeselectAllRows();
  f->gStudents->GoToDataRow(int(albums.indexOf(QString::number(kA))) + 1);
  ASSERT_EQ(f->gStudents->GetCurrentRowCell("ALBUM").trimmed(), QString::number(kA));
  // Without a mark the current row counts. A has 3 manual entries in 20251, two of KTW01 and one
  // of KTW02, and 1 in 20252.
  OpensWithSemesters(f, {"20251", "20252"}, {"3", "1"});  // A's manual entries only
  // A student whose entries are all plan entries: the information, no wizard.
  DirectOk(QString("DELETE FROM D_COURSES WHERE ALBUM = %1").arg(kB));
  f->gStudents->Refresh();
  SettleGrid(f->gStudents);
  f->gStudents->DeselectAllRows();
  // rowB is still valid after the refresh, because B's entries were deleted and not the student.
  f->gStudents->AddSelectedRows(rowB, rowB);
  Msgs->Clear();
  {
    UiTest::ModalResponder r([&](TCustomForm& AForm) {
      // A window here is a failure, but it is still closed, since an open modal loop would hang
      // the test.
      ADD_FAILURE() << "a window opened: " << AForm.ClassName().toStdString();
      AForm.SetModalResult(mrCancel);
    });
    // The item stays enabled for such a student. The missing entries are noticed on the click,
    // which answers with a message.
    EXPECT_TRUE(f->FindFunctionsItem("mniWpisProwadzacegoKurs")->Enabled());
    f->FindFunctionsItem("mniWpisProwadzacegoKurs")->Click();
  }
  EXPECT_EQ(Msgs->Boxes(), QStringList{"info: Zaznaczeni studenci nie mają żadnych \"ręcznych\" wpisów."});
}

INSTANTIATE_TEST_SUITE_P(Db, TeacherWizardServerTest, ::testing::Bool(), LoggedInTest::Name);

}  // namespace
