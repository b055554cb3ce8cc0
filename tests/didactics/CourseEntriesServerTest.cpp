// A student's course entries offscreen against the stand-in on both
// databases: the entry editor (the year of study from the header, no header
// no window, plan and manual modes, the course's COST for a NULL one, a
// class whose form left its course, the manual registration's empty form,
// a deleted entry read-only, the marks through "29" with the next-number
// proposal, the edit's "29" with its "-1" fields), the entries list (an
// empty student, the deleted filter, the semester proposed for a new entry,
// the removal's forced retry after a leave and its stop without one, the
// group enrolment into classes after cancelled options, the steps through
// the student list), and the student list's header pane (no student, a
// modified filter, one entries window at a time), and the semester header
// editor (the proposed semester, a major without fees, the synchronisation
// box, the level of a stored header's change, the totals, the hours lock, a
// refused change leaving the header saved but not synchronised, previous
// and next over the header grid, "Synchronizacja"), the string grid's cell
// button, and the synchronisation window (the shown semester, the question
// before dropping changes, no headers and the first one added, the copies
// each way, save with its concurrent-change check, deleting the last and
// the only header). Pictures of the pane, the list, the two editors and the
// synchronisation window.

#include <QScopeGuard>
#include <functional>

#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigCheckBox.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/edits/LigRadioButton.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigDatePicker.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigNav.h"
#include "Components/controls/LigPanel.h"
#include "Components/controls/LigPlace.h"
#include "didactics/courses/taDidCoursesAE.h"
#include "didactics/courses/taDidCoursesList.h"
#include "Components/grids/LigStringGrid.h"
#include "didactics/students/taDidStdSemAE.h"
#include "didactics/students/taDidRecOptions.h"
#include "didactics/students/taStudSynchr.h"
#include "didactics/units/taPickListUnit.h"
#include "didactics/offer/taDidOfferList.h"
#include "platform/ui/Menus.h"
#include "didactics/students/taDidStudentsList.h"
#include "students/frames/taEwdFrameGeneral.h"
#include "didactics/students/taFrameDidStudentsList.h"
#include "dictionaries/Gateway.Dictionary.h"
#include "middletier/DataModel.E.Student.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/UiTest.h"
#include "shell/main/taMain.h"
#include "shell/settings/taSettings.h"
#include "shell/tools/taTools.h"
#include "tests/didactics/DidListFixture.h"
#include "tests/security/SearchBarCheck.h"
#include "tests/support/TestEnv.h"

namespace {

// TearDown deletes the student, headers and entries by this number alone, so it must not belong to
// a student whose rows other tests need.
constexpr int kAlbum = 9711;
// University, album and degree number, each closed by the separator. The album is written out
// again here, so it has to change together with kAlbum.
const QString kKey = QStringLiteral("1{#}9711{#}1{#}");

// One student with four semester headers, a course with two forms, two of its classes, and three
// entries: one through a class in 20251, one without a class in 20252 and a deleted one in 20251.
// Windows that a test keeps in the pointer members are freed in TearDown.
class CourseEntriesServerTest : public DidListTest {
protected:
  void SetUp() override {
    DidListTest::SetUp();
    // A fatal assertion in the base set-up leaves only that function, so it has to be asked for
    // here before more rows are inserted.
    if (HasFatalFailure()) return;
    TDictionaryGatewayFactory::SetUp("TDictionaryGateway");
    DirectOk(QString("INSERT INTO E_STUDENTS (UNV, ALBUM, DEGNO, NAME, FORENAME, SEX, FAC, MJR, SPC, SPZ, BRANCH, STYP, "
                     "SSYS, PROFILE, SEMNO, SEM, REC_KIND, STATUS) VALUES (1, %1, 1, 'Wpisowa', 'Ewa', 'K', 1, 1, 0, 0, 1, "
                     "1, 1, 1, 4, 20252, 1, 2)")
                 .arg(kAlbum));
    // Counts up along with the semesters, giving 20241 the semester of study 1, 20242 2, 20251 3
    // and 20252 4. The year of study, the copies and the synchronisation window are checked
    // against these pairs.
    int semno = 1;
    for (int sem : {20241, 20242, 20251, 20252})
      DirectOk(QString("INSERT INTO D_STDSEM (UNV, ALBUM, DEGNO, SEM, FAC, MJR, SPC, SPZ, BRANCH, STYP, SSYS, PROFILE, "
                       "SEMNO) VALUES (1, %1, 1, %2, 1, 1, 0, 0, 1, 1, 1, 1, %3)")
                   .arg(kAlbum)
                   .arg(sem)
                   .arg(semno++));
    DirectOk(QString("INSERT INTO D_OFFER (CODE, NAME, SNAME, DUNV, DFAC, DINS, SEMKIND, COST) VALUES ('KCE01', 'Kurs "
                     "wpisów', 'Wpisy', 1, 1, 0, 3, %1)")
                 .arg(B(true)));
    // Form 1 gets 3 - 1 = 2 credit points and 15 hours, form 2 gets 1 credit point and 30 hours.
    // There is deliberately no form 3.
    for (int form : {1, 2})
      DirectOk(QString("INSERT INTO D_OFRFRM (OFR_CD, CODE, CP, HR, CLOSING) VALUES ('KCE01', %1, %2, %3, 1)")
                   .arg(form)
                   .arg(3 - form)
                   .arg(form * 15));
    // The first class has a form its course offers. The second has form 3, which has no D_OFRFRM
    // row, and so stands for a class whose form has left the course. The two blanks belong to the
    // stored code; on screen it is "KCE-1".
    for (const auto& [code, form] : {std::pair{"KCE  1", 1}, std::pair{"KCE  2", 3}})
      DirectOk(QString("INSERT INTO D_UNITS (CODE, SEM, OFR_CD, FRM_CD, DUNV, DFAC, DINS, CLOSING, KIND, SEX, NMIN, NMAX, "
                       "MAXASS) VALUES ('%1', 20251, 'KCE01', %2, 1, 1, 0, 1, 1, 0, 1, 20, 20)")
                   .arg(code)
                   .arg(form));
    DirectOk("INSERT INTO D_UTSTCH (UTS_CD, SEM, TCH_CD, HR, CX, MAIN, TEACHES) VALUES ('KCE  1', 20251, 'T001', 15, 1, " +
             B(true) + ", " + B(true) + ")");
    Entry("'KCE  1'", 20251, false, "NULL");
    Entry("NULL", 20252, false, "NULL");
    Entry("NULL", 20251, true, B(false));
    // Comes after the entries, because the mark needs the ID the database gave to the live entry
    // of 20251.
    DirectOk(QString("INSERT INTO D_CRSMRK (CRS_ID, MARK_NO, MARK, KIND, DEL, PDATE) VALUES (%1, 1, 4, 1, %2, '2025-12-01')")
                 .arg(EntryID(20251, false))
                 .arg(B(false)));
  }
  void TearDown() override {
    if (Main) {
      // The application lets go of the main form before it is freed, so its pointer does not
      // outlive the form.
      Application->SetMainForm(nullptr);
      Main->Free();
    }
    Main = nullptr;
    if (Editor) Editor->Free();
    Editor = nullptr;
    if (Window) Window->Free();
    Window = nullptr;
    if (List) List->Free();
    List = nullptr;
    if (Server) {
      // Marks go first: they are found through the D_COURSES rows that the next loop deletes.
      Direct(QString("DELETE FROM D_CRSMRK WHERE CRS_ID IN (SELECT ID FROM D_COURSES WHERE ALBUM = %1)").arg(kAlbum));
      for (const char* t : {"D_COURSES", "D_STDSEM", "E_STUDY_COURSE", "E_STUDENTS"})
        Direct(QString("DELETE FROM %1 WHERE ALBUM = %2").arg(t).arg(kAlbum));
      Direct("DELETE FROM D_UTSTCH WHERE UTS_CD LIKE 'KCE%'");
      Direct("DELETE FROM D_UNITS WHERE CODE LIKE 'KCE%'");
      Direct("DELETE FROM D_OFRFRM WHERE OFR_CD LIKE 'KCE%'");
      Direct("DELETE FROM D_OFFER WHERE CODE LIKE 'KCE%'");
    }
    UnregisterFormKinds();
    DidListTest::TearDown();
  }
  // A boolean as SQL text for the database in use, so it can be pasted into a statement without
  // further quoting.
  QString B(bool AValue) const { return Postgres() ? (AValue ? "true" : "false") : (AValue ? "'T'" : "'N'"); }
  // AUnit and ACost are pasted as SQL text, so the caller quotes a class code or passes NULL. The
  // rest is fixed: course KCE01, form 1, 15 hours, 2 credit points, and semester of study 3
  // whatever ASem is.
  void Entry(const QString& AUnit, int ASem, bool ADeleted, const QString& ACost) {
    DirectOk(QString("INSERT INTO D_COURSES (UTS_CD, SEM, DEL, OFR_CD, FRM_CD, UNV, ALBUM, DEGNO, FAC, MJR, SPC, SPZ, "
                     "BRANCH, STYP, SSYS, SEMNO, HR, CP, REM, COST, CP_EXCEPT, OVERFRAME, TO_PAY, MARKS) VALUES (%1, %2, %3, "
                     "'KCE01', 1, 1, %4, 1, 1, 1, 0, 0, 0, 1, 1, 3, 15, 2, '0', %5, %6, %6, %6, %6)")
                 .arg(AUnit)
                 .arg(ASem)
                 .arg(B(ADeleted))
                 .arg(kAlbum)
                 .arg(ACost, B(false)));
  }
  // Semester and deleted flag together tell the fixture's three entries apart, two of which share
  // 20251. MIN keeps the answer to a single row if a test has added more.
  QString EntryID(int ASem, bool ADeleted) {
    return DirectValue(QString("SELECT MIN(ID) FROM D_COURSES WHERE ALBUM = %1 AND SEM = %2 AND DEL = %3")
                           .arg(kAlbum)
                           .arg(ASem)
                           .arg(B(ADeleted)))
        .trimmed();
  }
  // An empty AKey opens the editor for a new entry, otherwise AKey is the condition that finds the
  // stored one. A refused read gives nullptr, but Editor stays set, so TearDown still frees the
  // window. A test that opens a second editor has to free the first itself, as the pointer is
  // overwritten.
  TfrmDidCoursesAE* OpenEditor(const QString& AKey, const QString& ASem, bool ACanEdit = true) {
    Msgs->Clear();
    Editor = Make<TfrmDidCoursesAE>(nullptr);
    EXPECT_TRUE(Msgs->Of("error").isEmpty()) << "the editor builds without a message: "
                                             << Msgs->Boxes().join('\n').toStdString();
    // Both are set before the read, so that the window comes up with them already in force.
    Editor->canEdit = ACanEdit;
    Editor->chbShowDeleted->SetChecked(!ACanEdit);
    if (!Editor->ReadFromTable(AKey, ASem, kKey)) return nullptr;
    UiTest::ShowAndWait(Editor);
    return Editor;
  }
  // Semester "0" lists the entries of all semesters. The grid is settled before the frame is
  // returned, because callers read the count and the rows at once. Window is overwritten, so a
  // second call needs the first window freed.
  TFrameCoursesList* OpenList(const QString& ASem) {
    Window = Make<TfrmPickListCourses>(nullptr, ASem.toInt(), StudentRecord());
    UiTest::ShowAndWait(Window);
    SettleGrid(Window->FrameCoursesList->gCourses);
    return Window->FrameCoursesList;
  }
  // The caller owns the record; OpenList hands it straight on to the window.
  std::unique_ptr<TDbRecord> StudentRecord() {
    auto r = std::make_unique<TDbRecord>("E_STUDENTS", "ID,UNV,ALBUM,DEGNO,NAME,FORENAME,SEX,FAC,BRANCH", wtEdit, false,
                                         QString());
    r->ReadFromTable(QString("ALBUM=%1 and UNV=1 and DEGNO=1").arg(kAlbum), QString());
    return r;
  }
  // Reads the rows the grid has in its cache, starting below the fixed ones. Settle the grid
  // first, or rows that have not arrived yet are missing from the result.
  QStringList Column(TLigGrid* AGrid, const char* AColumn) {
    QStringList out;
    for (int r = AGrid->FixedRows(); r < AGrid->FixedRows() + AGrid->CachedRowsCurrent(); ++r)
      out << AGrid->GetCell(QString::fromLatin1(AColumn), r).trimmed();
    return out;
  }
  QString Png(const char* AName) const {
    return TestEnv::BinaryDir() + QString("/tests/didactics/%1-%2.png").arg(AName, Postgres() ? "pg" : "fb");
  }
  // Indexes into the result count from 0. The tests read it with value(), which gives an empty
  // string past the end, so a body that is too short fails a comparison and does not crash the
  // test.
  QStringList Fields(const QString& ABody) const { return ABody.split(QStringLiteral("{#}")); }

  // A null pointer means there is nothing to free. A test that frees one of these itself must also
  // set it to nullptr, or TearDown would free it a second time.
  TfrmDidCoursesAE* Editor = nullptr;
  TfrmPickListCourses* Window = nullptr;
  TfrmDidStudentsList* List = nullptr;
  TfrmMain* Main = nullptr;
};

TEST_P(CourseEntriesServerTest, TheYearOfStudyFollowsTheHeaderAndNoHeaderNoWindow) {
  struct TCase {
    const char* Sem;
    const char* Year;
  };
  // Two semesters of study make a year: 1 and 2 give year 1, 3 and 4 give year 2, which is (SEMNO
  // + 1) / 2 in whole numbers.
  for (const TCase& c : {TCase{"20241", "1"}, TCase{"20242", "1"}, TCase{"20251", "2"}, TCase{"20252", "2"}}) {
    auto* ed = Make<TfrmDidCoursesAE>(nullptr);
    // Frees the editor also when the assertion below leaves the test early.
    auto done = qScopeGuard([ed] { ed->Free(); });
    ASSERT_TRUE(ed->ReadFromTable(QString(), c.Sem, kKey)) << c.Sem;
    EXPECT_EQ(ed->FDBRec->GetValue("YEARNO").trimmed(), c.Year) << c.Sem;
    EXPECT_EQ(ed->Mode(), wmAddPlan);
  }
  Msgs->Clear();
  auto* ed = Make<TfrmDidCoursesAE>(nullptr);
  auto done = qScopeGuard([ed] { ed->Free(); });
  // The student's first header is 20241, so 20231 has none to take the year of study from.
  EXPECT_FALSE(ed->ReadFromTable(QString(), "20231", kKey));
  ASSERT_FALSE(Msgs->Of("error").isEmpty());
  EXPECT_TRUE(Msgs->Of("error").last().startsWith("Brak nagłówka dla danego semestru!"))
      << Msgs->Of("error").join("|").toStdString();
  EXPECT_FALSE(ed->ReadFromTable(QString(), "20251", QString())) << "no student";
}

TEST_P(CourseEntriesServerTest, PlanAndManualEntriesOpenInTheirModes) {
  // This entry names the class KCE 1, which is what makes the editor open it in the plan mode.
  ASSERT_NE(OpenEditor(QString("ID='%1'").arg(EntryID(20251, false)), "20251"), nullptr);
  EXPECT_EQ(Editor->Mode(), wmEditPlan);
  EXPECT_FALSE(Editor->pTeacher->Enabled()) << "a plan entry's teacher comes from its class";
  EXPECT_FALSE(Editor->pLeft->Enabled());
  EXPECT_TRUE(Editor->eCP->CanFocus()) << "an edit changes the credit points";
  EXPECT_TRUE(Editor->tsMarks->TabVisible());
  UiTest::GrabToPng(Editor, Png("course-entry-editor"));
  // Freed by hand, because the next OpenEditor overwrites the pointer.
  Editor->Free();
  Editor = nullptr;

  // No class: manual; the NULL COST shows the course's.
  ASSERT_NE(OpenEditor(QString("ID='%1'").arg(EntryID(20252, false)), "20252"), nullptr);
  EXPECT_EQ(Editor->Mode(), wmEditManual);
  // The fixture stored NULL as this entry's COST and true as that of KCE01, so a checked box can
  // come from the course alone.
  EXPECT_TRUE(Editor->chbCost->Checked());
  EXPECT_TRUE(Editor->pTeacher->Enabled());
  EXPECT_FALSE(Editor->eUnitCode->Enabled());
}

TEST_P(CourseEntriesServerTest, AClassWhoseFormLeftItsCourseWarnsOnce) {
  ASSERT_NE(OpenEditor(QString(), "20251"), nullptr);
  Msgs->Clear();
  // The display form has to find the stored "KCE  2". That class has form 3, while KCE01 offers
  // forms 1 and 2.
  Editor->eUnitCode->SetText("KCE-2");
  Editor->UnitLookup();
  const QStringList warnings = Msgs->Of("warning");
  ASSERT_EQ(warnings.size(), 1) << warnings.join("|").toStdString();
  EXPECT_TRUE(warnings[0].contains("już nie ma formy zajęć")) << warnings[0].toStdString();
  EXPECT_EQ(Editor->FDBRec->GetValue("FRM_CD").trimmed(), "3") << "the class's form stays";

  // A class found: its course, form, hours and teacher.
  Msgs->Clear();
  Editor->eUnitCode->SetText("KCE-1");
  Editor->UnitLookup();
  EXPECT_TRUE(Msgs->Of("warning").isEmpty());
  // The teacher comes from the class's D_UTSTCH row.
  EXPECT_EQ(Editor->FDBRec->GetValue("TCH_CD").trimmed(), "T001");
  EXPECT_EQ(Editor->FDBRec->GetValue("HR").trimmed(), "15");

  Msgs->Clear();
  Editor->eUnitCode->SetText("XYZ-9");
  Editor->UnitLookup();
  ASSERT_EQ(Msgs->Of("warning").size(), 1);
  EXPECT_TRUE(Msgs->Of("warning")[0].startsWith("Nie istnieją zajęcia o kodzie"));
}

TEST_P(CourseEntriesServerTest, AManualEntryWithoutTheFormBoxSendsAllForms) {
  // 20241 has a header but no entry, so the count at the end sees just what this save wrote.
  ASSERT_NE(OpenEditor(QString(), "20241"), nullptr);
  Editor->rbManual->SetChecked(true);
  // The manual mode is set before the course is chosen, since a manual entry starts from a course
  // and not from a class.
  Editor->SetMode(wmAddManual);
  Editor->OfferChosen("KCE01");
  ASSERT_FALSE(Editor->saveAllForms->Checked());
  ClearLog();
  Editor->Save();
  const auto sent = Log("17");
  ASSERT_EQ(sent.size(), 1);
  const QStringList f = Fields(sent[0].Body);
  // The first field is the mode of the entry; "2" is the manual one.
  EXPECT_EQ(f.value(0), "2") << sent[0].Body.toStdString();
  EXPECT_EQ(f.value(6).trimmed(), "KCE01");
  EXPECT_EQ(f.value(7), ":") << "an empty form key before the colon: every form";
  // One request makes two entries, because KCE01 has the forms 1 and 2.
  EXPECT_EQ(DirectValue(QString("SELECT COUNT(*) FROM D_COURSES WHERE ALBUM = %1 AND SEM = 20241").arg(kAlbum)).trimmed(),
            "2");
}

TEST_P(CourseEntriesServerTest, ADeletedEntryOpensReadOnly) {
  ASSERT_NE(OpenEditor(QString("ID='%1'").arg(EntryID(20251, true)), "20251", false), nullptr);
  EXPECT_FALSE(Editor->tsCourse->Enabled());
  EXPECT_FALSE(Editor->tsStudent->Enabled());
  EXPECT_FALSE(Editor->chbShowDeleted->Enabled());
  EXPECT_TRUE(Editor->chbShowDeleted->Checked());
  // Marking the entry as changed must not bring the save button back in a read-only window.
  Editor->SetModified();
  EXPECT_FALSE(Editor->btnSave->Enabled());
}

TEST_P(CourseEntriesServerTest, MarksGoThroughTheServerWithTheNextNumberProposed) {
  const QString id = EntryID(20251, false);
  ASSERT_NE(OpenEditor(QString("ID='%1'").arg(id), "20251"), nullptr);
  Editor->pcMain->SetActivePage(Editor->tsMarks);
  UiTest::ProcessEvents();
  // Refreshed and settled by hand, so that the steps below do not run ahead of the loading marks.
  Editor->gMarks->Refresh();
  SettleGrid(Editor->gMarks);

  // The number after the highest (1) is 10; after the last one the first.
  EXPECT_EQ(Editor->ProposedMarkNo(), "10");
  DirectOk(QString("UPDATE D_CRSMRK SET MARK_NO = 10 WHERE CRS_ID = %1").arg(id));
  // The number was changed straight in the table and the test did not refresh the grid, so the
  // proposal has to follow the stored marks.
  EXPECT_EQ(Editor->ProposedMarkNo(), "1");
  // Puts the old number back, which leaves 10 free for the mark added below.
  DirectOk(QString("UPDATE D_CRSMRK SET MARK_NO = 1 WHERE CRS_ID = %1").arg(id));

  // Posting without a number sends nothing. The bar's insert opens the
  // grid's insert, and with it the bar's post.
  ClearLog();
  Msgs->Clear();
  TLigNav* nav = Editor->navMarks;
  nav->ButtonClick(nav, onbInsert);
  EXPECT_EQ(Editor->gMarks->GridState(), gsInserting);
  ASSERT_TRUE(nav->Button(onbPost)->Enabled());
  EXPECT_TRUE(Editor->pMarkEdit->Enabled());
  // Index -1 clears the number while a mark stays chosen, so the number is the one thing the
  // warning can be about.
  Editor->ocbMarkNo->SetItemIndex(-1);
  Editor->ocbMark->SetItemIndex(0);
  nav->ButtonClick(nav, onbPost);
  EXPECT_EQ(Msgs->Of("warning"), QStringList{"Wybierz numer oceny!"});
  EXPECT_TRUE(Log("29").isEmpty());

  // A new mark of number 10; the grid leaves its insert.
  Editor->ocbMarkNo->SelectItemByKey("10");
  Editor->ocbMark->SelectItemByKey(Editor->ocbMark->KeyItems()[0]);
  Editor->dpMarkDate->SetIBDate("2026-01-20");
  // No second insert is clicked: the refused post has left the first one open, and this post
  // completes it.
  nav->ButtonClick(nav, onbPost);
  EXPECT_EQ(Editor->gMarks->GridState(), gsBrowsing);
  auto sent = Log("29");
  ASSERT_EQ(sent.size(), 1);
  QStringList f = Fields(sent[0].Body);
  EXPECT_EQ(f.value(1), id);
  EXPECT_EQ(f.value(2), "10");
  EXPECT_TRUE(f.value(4).startsWith("2026-01-20 ")) << f.value(4).toStdString();
  // "-1" stands for a value to be left as it is. Posting a mark therefore does not touch the
  // entry's own fields, such as the credit points in field 5.
  for (int i = 5; i <= 11; ++i) EXPECT_EQ(f.value(i), "-1") << i;
  EXPECT_EQ(DirectValue(QString("SELECT COUNT(*) FROM D_CRSMRK WHERE CRS_ID = %1 AND MARK_NO = 10 AND PDATE = "
                                "'2026-01-20'").arg(id)).trimmed(), "1");
  EXPECT_EQ(DirectValue(QString("SELECT KIND FROM D_CRSMRK WHERE CRS_ID = %1 AND MARK_NO = 10").arg(id)).trimmed(), "2")
      << "the kind follows the number's mark type";

  // Deleting a mark sends mark "0" and flags the row.
  ClearLog();
  Editor->gMarks->Refresh();
  SettleGrid(Editor->gMarks);
  Editor->gMarks->First();
  // The answer to the question that DeleteMark asks is laid ready before the call.
  Msgs->Answers = {true};
  Editor->DeleteMark();
  sent = Log("29");
  ASSERT_EQ(sent.size(), 1);
  f = Fields(sent[0].Body);
  EXPECT_EQ(f.value(3), "0");
  EXPECT_EQ(f.value(4), "");
  // The deleted mark keeps its row with DEL set. Of the two marks, one is now flagged and the
  // other is still live.
  EXPECT_EQ(DirectValue(QString("SELECT COUNT(*) FROM D_CRSMRK WHERE CRS_ID = %1 AND DEL = %2").arg(id, B(true))).trimmed(),
            "1");
  EXPECT_EQ(DirectValue(QString("SELECT COUNT(*) FROM D_CRSMRK WHERE CRS_ID = %1 AND DEL = %2").arg(id, B(false))).trimmed(),
            "1");
}

TEST_P(CourseEntriesServerTest, AnEditSendsTheEntrysFieldsWithTheMarksKept) {
  const QString id = EntryID(20252, false);
  ASSERT_NE(OpenEditor(QString("ID='%1'").arg(id), "20252"), nullptr);
  // Typed with a decimal comma; the request below has to carry it with a point.
  Editor->eCP->SetText("4,5");
  Editor->chbOverframe->SetChecked(true);
  Editor->SetModified();
  ClearLog();
  Editor->Save();
  const auto sent = Log("29");
  ASSERT_EQ(sent.size(), 1);
  const QStringList f = Fields(sent[0].Body);
  // Fields 2 and 3 are the number and value of a mark. Here they hold "-1" and the date after them
  // is empty, so the edit leaves the marks alone.
  EXPECT_EQ(f.value(2), "-1");
  EXPECT_EQ(f.value(3), "-1");
  EXPECT_EQ(f.value(4), "");
  EXPECT_EQ(f.value(5), "4.5");
  // Multiplied by 10 and cast, 4.5 reads as 45 on both databases, however they print decimals.
  EXPECT_EQ(DirectValue(QString("SELECT CAST(CP * 10 AS INTEGER) FROM D_COURSES WHERE ID = %1").arg(id)).trimmed(), "45");
  EXPECT_EQ(DirectValue(QString("SELECT COUNT(*) FROM D_COURSES WHERE ID = %1 AND OVERFRAME = %2").arg(id, B(true))).trimmed(),
            "1");
}

TEST_P(CourseEntriesServerTest, TheListCountsFiltersAndProposesTheRowsSemester) {
  TFrameCoursesList* f = OpenList("0");
  // The table holds three entries; the deleted one is left out until the filter asks for it.
  EXPECT_EQ(f->FCount, 2);
  EXPECT_EQ(Column(f->gCourses, "SEM"), (QStringList{"20252", "20251"})) << "the newest semester first";
  UiTest::GrabToPng(Window, Png("course-entries-list"));
  // Key "0" shows the deleted entries, key "1" further down goes back to the live ones.
  f->ocbDeleted->SelectItemByKey("0");
  f->ApplyFilters();
  SettleGrid(f->gCourses);
  EXPECT_EQ(f->FCount, 1) << "only the deleted entry";
  EXPECT_EQ(f->gCourses->GetCurrentRowCell("ID").trimmed(), EntryID(20251, true));

  // Removing a deleted row sends nothing.
  ClearLog();
  Msgs->Answers = {true};
  // The answer is yes, so the zero comes from the row being deleted already and not from a refusal
  // by the user.
  EXPECT_EQ(f->RemoveRows(true), 0);
  EXPECT_TRUE(Log("28").isEmpty());
  // The list's own question, about one student; "Nie" removes nothing.
  {
    QString question;
    // This question comes in a window of its own and not as a message box, so a responder reads
    // its label and answers. The block ends the responder before the test goes on.
    UiTest::ModalResponder responder([&](TCustomForm& F) {
      if (auto* l = dynamic_cast<TLigLabel*>(F.FindComponent("headerCaption"))) question = l->Caption();
      F.SetModalResult(mrCancel);
    });
    EXPECT_EQ(f->RemoveEntries(), 0);
    EXPECT_EQ(question, "Czy wypisać studenta z zaznaczonych zajęć?");
    EXPECT_TRUE(Log("28").isEmpty());
  }

  // A student without entries.
  DirectOk(QString("DELETE FROM D_COURSES WHERE ALBUM = %1").arg(kAlbum));
  f->ocbDeleted->SelectItemByKey("1");
  f->ApplyFilters();
  SettleGrid(f->gCourses);
  EXPECT_EQ(f->FCount, 0);
}

TEST_P(CourseEntriesServerTest, ARefusedRemovalIsResentForcedAfterALeaveOnly) {
  const QString studentID =
      DirectValue(QString("SELECT ID FROM E_STUDENTS WHERE ALBUM = %1").arg(kAlbum)).trimmed();
  // The round without a leave comes first because it removes nothing, which leaves the single
  // entry of 20251 for the second round.
  for (bool leave : {false, true}) {
    SCOPED_TRACE(leave ? "leave" : "no leave");
    if (leave)
      DirectOk(QString("INSERT INTO E_STUDY_COURSE (STUDENT_ID, ALBUM, DEGNO, UNV, ACTION_CD, START_DATE, END_DATE) "
                       "VALUES (%1, %2, 1, 1, 10, '2025-11-01', '2026-01-31')")
                   .arg(studentID)
                   .arg(kAlbum));
    TFrameCoursesList* f = OpenList("20251");
    ASSERT_EQ(f->FCount, 1);
    // The refusal meets the first request only. The forced one sent after it gets through, which
    // is why the round with a leave ends with one entry removed.
    Script("28", "*", "ERROR{#}B009:Semestr wpisu jest zakończony{#}", true);
    ClearLog();
    Msgs->Clear();
    Msgs->Answers = {true};
    const int removed = f->RemoveRows(false);
    const auto sent = Log("28");
    if (leave) {
      ASSERT_EQ(sent.size(), 2);
      // Field 3 of the removal request carries the force flag.
      EXPECT_EQ(Fields(sent[1].Body).value(3), True()) << "forced";
      EXPECT_EQ(removed, 1);
    } else {
      EXPECT_EQ(sent.size(), 1);
      EXPECT_EQ(removed, 0);
      EXPECT_TRUE(Msgs->Of("error").contains("Błąd podczas usuwania wpisu studenta!"))
          << Msgs->Of("error").join("|").toStdString();
    }
    // Each round opens its own window, so this one is freed before OpenList overwrites the
    // pointer.
    Window->Free();
    Window = nullptr;
  }
}

TEST_P(CourseEntriesServerTest, ANewEntryProposesTheRowsSemesterThenTheFramesThenTheCurrent) {
  TFrameCoursesList* f = OpenList("20241");
  EXPECT_EQ(f->FCount, 0);
  EXPECT_EQ(f->AddSemester(), "20241") << "no row: the frame's semester";
  Window->Free();
  Window = nullptr;
  f = OpenList("0");
  // The list runs from the newest semester down, so the last row is 20251. The frame itself stands
  // on "0" here, which leaves the row as the source of the proposal.
  f->gCourses->Last();
  EXPECT_EQ(f->AddSemester(), f->gCourses->GetCurrentRowCell("SEM").trimmed());
}

// The group enrolment into classes: a cancelled options dialog skips no
// check and still leads to the pick list; a cancelled pick list ends it;
// a chosen class is written through "17" in the plan mode.
TEST_P(CourseEntriesServerTest, TheGroupEnrolmentIntoClassesGoesOnAfterCancelledOptions) {
  // A class of a course the student has no entry of.
  DirectOk(QString("INSERT INTO D_OFFER (CODE, NAME, SNAME, DUNV, DFAC, DINS, SEMKIND, COST) VALUES ('KCE02', 'Kurs "
                   "drugi', 'Drugi', 1, 1, 0, 3, %1)")
               .arg(B(false)));
  DirectOk("INSERT INTO D_OFRFRM (OFR_CD, CODE, CP, HR, CLOSING) VALUES ('KCE02', 1, 2, 15, 1)");
  // The class lies in 20251, a semester the student has a header for, and the pick list is moved
  // to that semester below.
  DirectOk("INSERT INTO D_UNITS (CODE, SEM, OFR_CD, FRM_CD, DUNV, DFAC, DINS, CLOSING, KIND, SEX, NMIN, NMAX, MAXASS) "
           "VALUES ('KCE  3', 20251, 'KCE02', 1, 1, 1, 0, 1, 1, 0, 1, 20, 20)");
  TFrameCoursesList* f = OpenList("0");
  ASSERT_EQ(f->FCount, 2);
  // The pick list finds its row by the class's ID and not by its code.
  const QString unit = DirectValue("SELECT ID FROM D_UNITS WHERE CODE = 'KCE  3' AND SEM = 20251").trimmed();
  // The cancelled round runs first: it writes nothing, so the second round still starts with a
  // student who is not in the class.
  for (bool choose : {false, true}) {
    SCOPED_TRACE(choose ? "a class chosen" : "the pick list cancelled");
    QStringList seen;
    // Called for each dialog in turn. The names gathered in seen prove both that the dialogs
    // opened and in which order.
    UiTest::ModalResponder responder([&](TCustomForm& AForm) {
      if (auto* o = dynamic_cast<TfrmDidGetRecOptions*>(&AForm)) {
        seen << "options";
        o->bbZamknij->Click();
      } else if (auto* p = dynamic_cast<TfrmPickListUnit*>(&AForm)) {
        seen << "units";
        p->FrameUnitsList->ChangeActualSemeser(20251);
        p->FrameUnitsList->ApplyFilter();
        // The rows have to be loaded before the search for the key below can find the class.
        SettleGrid(p->FrameUnitsList->gUnits);
        TLigGrid* g = p->FrameUnitsList->gUnits;
        const int row = g->FindRowWithKeyValues(unit);
        // A class missing from the list cancels the dialog too, so the test then fails on its
        // counts and does not hang in an open window.
        if (!choose || row < 0) {
          p->CancelChoice();
          return;
        }
        g->SelectCell(1, row);
        p->Choose();
      }
    });
    ClearLog();
    Msgs->Clear();
    Msgs->Answers = {true};
    const int written = f->GroupEnrolUnits();
    EXPECT_EQ(seen, (QStringList{"options", "units"}));
    const auto sent = Log("17");
    if (!choose) {
      EXPECT_EQ(written, 0);
      EXPECT_TRUE(sent.isEmpty());
      // Yes was laid ready for a question, yet none may come once the pick list is cancelled.
      EXPECT_TRUE(Msgs->Of("question").isEmpty()) << "nothing asked";
      continue;
    }
    EXPECT_EQ(Msgs->Of("question"), QStringList{"Kontynuować zapis studenta na zajęcia (<bb>1</bb>))?"});
    ASSERT_EQ(sent.size(), 1) << Msgs->Boxes().join('\n').toStdString();
    // Album, degree number, semester and the class code in its stored form, with both blanks.
    EXPECT_TRUE(sent[0].Body.contains(QString("{#}%1{#}1{#}20251{#}KCE  3{#}").arg(kAlbum))) << sent[0].Body.toStdString();
    EXPECT_EQ(written, 1) << Msgs->Boxes().join('\n').toStdString();
    EXPECT_EQ(DirectValue(QString("SELECT COUNT(*) FROM D_COURSES WHERE ALBUM = %1 AND UTS_CD = 'KCE  3'").arg(kAlbum)).trimmed(),
              "1");
    SettleGrid(f->gCourses);
    EXPECT_EQ(f->FCount, 3) << "the list read again";
  }
}

// The group enrolment into courses: the chosen course of the offer in the
// semester asked for, through "17" in the manual mode with all its forms.
TEST_P(CourseEntriesServerTest, TheGroupEnrolmentIntoCoursesAsksTheSemester) {
  DirectOk(QString("INSERT INTO D_OFFER (CODE, NAME, SNAME, DUNV, DFAC, DINS, SEMKIND, COST) VALUES ('KCE03', 'Kurs "
                   "trzeci', 'Trzeci', 1, 1, 0, 3, %1)")
               .arg(B(false)));
  // Two forms, so that one chosen course has to make two entries.
  for (int form : {1, 2})
    DirectOk(QString("INSERT INTO D_OFRFRM (OFR_CD, CODE, CP, HR, CLOSING) VALUES ('KCE03', %1, 1, 15, 1)").arg(form));
  TFrameCoursesList* f = OpenList("0");
  ASSERT_EQ(f->FCount, 2);
  QStringList seen;
  UiTest::ModalResponder responder([&](TCustomForm& AForm) {
    if (auto* o = dynamic_cast<TfrmDidGetRecOptions*>(&AForm)) {
      seen << "options";
      o->bbZamknij->Click();
    } else if (auto* p = dynamic_cast<TfrmPickListOffer*>(&AForm)) {
      seen << "courses";
      // Narrows the offer to the one course, which keeps its row among those the grid loads.
      p->FrameOfferList->SetBaseFilter("O.CODE LIKE 'KCE03%'");
      p->FrameOfferList->ApplyFilter();
      TLigGrid* g = p->FrameOfferList->ogDidOffer;
      SettleGrid(g);
      g->SelectCell(1, g->FindRowWithKeyValues("KCE03"));
      p->btnChoose->Click();
    } else if (AForm.ClassName() == "TfrmDialogDictCombo") {
      seen << "semester";
      // The semester dialog is known here by class name only, so its box and button are looked up
      // by their component names.
      auto* combo = dynamic_cast<TLigComboBox*>(AForm.FindComponent("cbDict"));
      auto* ok = dynamic_cast<TLigBitBtn*>(AForm.FindComponent("bbOK"));
      ASSERT_TRUE(combo && ok);
      combo->SetSelectedKey("20252");
      ok->Click();
    }
  });
  ClearLog();
  Msgs->Clear();
  Msgs->Answers = {true};
  // The result counts the one course that was sent, although the check at the end finds two
  // entries.
  EXPECT_EQ(f->GroupEnrolCourses(), 1) << Msgs->Boxes().join('\n').toStdString();
  EXPECT_EQ(seen, (QStringList{"options", "courses", "semester"}));
  EXPECT_EQ(Msgs->Of("question"), QStringList{"Kontynuować zapis studenta na kursy (<bb>1</bb>)?"});
  const auto sent = Log("17");
  ASSERT_EQ(sent.size(), 1);
  EXPECT_TRUE(sent[0].Body.startsWith("2{#}")) << "the manual mode: " << sent[0].Body.toStdString();
  EXPECT_TRUE(sent[0].Body.contains(QString("{#}%1{#}1{#}20252{#}KCE03").arg(kAlbum))) << sent[0].Body.toStdString();
  EXPECT_EQ(DirectValue(QString("SELECT COUNT(*) FROM D_COURSES WHERE ALBUM = %1 AND OFR_CD = 'KCE03' AND SEM = 20252")
                            .arg(kAlbum))
                .trimmed(),
            "2")
      << "one entry per form";
}

// The entries window steps through the student list with the iterator it
// was given: the next student's entries, then back.
TEST_P(CourseEntriesServerTest, TheEntriesWindowStepsThroughTheStudentList) {
  // The entries window below is made with the main form as its owner, so that form has to exist
  // first.
  Main = Make<TfrmMain>(nullptr);
  Application->SetMainForm(Main);
  UiTest::ShowAndWait(Main);
  List = Make<TfrmDidStudentsList>(nullptr, false);
  UiTest::ShowAndWait(List);
  TFrameDidStudentsList* f = List->FrameDidStudentsList;
  // Two students are enough to step forward once and back once.
  f->gStudents->SetSQL_Filter(QString("(S.ALBUM IN (100411, %1))").arg(kAlbum));
  f->gStudents->Refresh();
  SettleGrid(f->gStudents);
  ASSERT_EQ(f->gStudents->CachedRowsCurrent(), 2);
  f->gStudents->First();
  const QString first = f->gStudents->GetCurrentRowCell("ALBUM").trimmed();
  // The order of the two rows is not taken for granted: the second student is whichever one the
  // first row does not show.
  const QString second = first == "100411" ? QString::number(kAlbum) : QStringLiteral("100411");
  // The iterator works on the student list's grid, so the list must outlive this window. The guard
  // frees the window when the test ends, before TearDown frees the list and the main form.
  auto* w = Make<TfrmDidCoursesList>(Main, "0", std::make_unique<TStudentGridIterator>(f->gStudents), false);
  auto done = qScopeGuard([w] { w->Free(); });
  UiTest::ShowAndWait(w);
  // Asks the frame for its student anew on each call, since a step puts another one in its place.
  const auto album = [w] { return w->FrameCoursesList->DBStudent()->GetValue("ALBUM").trimmed(); };
  EXPECT_EQ(album(), first);
  w->NextStudent();
  SettleGrid(w->FrameCoursesList->gCourses);
  EXPECT_EQ(album(), second);
  w->PreviousStudent();
  SettleGrid(w->FrameCoursesList->gCourses);
  EXPECT_EQ(album(), first);
}

// The small routines of the student windows over the entries list: the
// rows a batch touches and the navigator's record buttons.
TEST_P(CourseEntriesServerTest, TheBatchCountAndTheRecordButtons) {
  TFrameCoursesList* f = OpenList("0");
  TLigGrid* g = f->gCourses;
  ASSERT_EQ(f->FCount, 2);
  // Rows can be marked only after the grid allows it.
  g->SetSelectingAllowed(true);
  const int first = g->FixedRows();
  struct TCase {
    const char* Name;
    std::function<void()> Select;
    int Count;
  };
  // After SelectAllRows, the rows given to AddSelectedRows are the exceptions. Two rows less one
  // give 1; two less two give 0, which counts as one row just as an empty selection does.
  const TCase cases[] = {
      {"none: still one", [] {}, 1},
      {"two marked", [&] { g->AddSelectedRows(first, first + 1); }, 2},
      {"all", [&] { g->SelectAllRows(); }, 2},
      {"all but one", [&] { g->SelectAllRows(); g->AddSelectedRows(first, first); }, 1},
      {"all but both: still one", [&] { g->SelectAllRows(); g->AddSelectedRows(first, first + 1); }, 1},
  };
  for (const TCase& c : cases) {
    // Clears what the case before left marked.
    g->DeselectAllRows();
    c.Select();
    EXPECT_EQ(GridSelectedCount(g), c.Count) << c.Name;
  }
  g->DeselectAllRows();

  TLigNav* nav = f->LigNav;
  const TLigButtonSet was = nav->EnabledButtons();
  SetNavEditButtonsBlocked(nav, true);
  for (TLigNavBtn b : {onbInsert, onbDelete, onbEdit, onbPost, onbAbort, onbTool})
    EXPECT_EQ(nav->EnabledButtons() & NavBit(b), 0u) << int(b);
  EXPECT_NE(nav->EnabledButtons() & NavBit(onbRefresh), 0u) << "the moves and the refresh stay";
  SetNavEditButtonsBlocked(nav, false);
  // Unblocking brings back the buttons enabled before the block and adds the read-only ones,
  // whether or not they were on earlier.
  EXPECT_EQ(nav->EnabledButtons(), was | ReadOnlyNavButtons);
}

TEST_P(CourseEntriesServerTest, ThePaneFollowsTheStudentAndOpensOneEntriesWindow) {
  List = Make<TfrmDidStudentsList>(nullptr, false);
  UiTest::ShowAndWait(List);
  TFrameDidStudentsList* f = List->FrameDidStudentsList;
  SettleGrid(f->gStudents);
  // An empty list: no headers, nothing to do.
  f->ocbUnv->SelectItemByKey("1");
  f->eAlbum->SetText("999999999");
  // No student has this album, so the list comes up empty.
  f->gStudents->SetSQL_Filter("(S.ALBUM=-5)");
  f->gStudents->Refresh();
  SettleGrid(f->gStudents);
  f->FilterSemHeadersByStudent();
  // Without a student the header grid gets a condition that matches nothing; with no condition it
  // would show the headers of other students.
  EXPECT_EQ(f->ogSemHeaders->SQL_Filter, "(UNV=-1)");
  for (TAction* a : {f->aSemInsert, f->aSemEdit, f->aSemDelete, f->aCourses}) EXPECT_FALSE(a->Enabled()) << a->Name().toStdString();

  f->gStudents->SetSQL_Filter(QString("(S.ALBUM=%1)").arg(kAlbum));
  f->gStudents->Refresh();
  SettleGrid(f->gStudents);
  f->FilterSemHeadersByStudent();
  SettleGrid(f->ogSemHeaders);
  EXPECT_EQ(f->ogSemHeaders->SQL_Filter, QString("UNV='1' AND ALBUM='%1' AND DEGNO='1'").arg(kAlbum));
  EXPECT_EQ(f->ogSemHeaders->GetCurrentRowCell("SEM").trimmed(), "20252") << "the newest first";
  TStudentKey key;
  StudentKeyFromGrid(f->gStudents, key);
  EXPECT_TRUE(key.Equals(TStudentKey::Create(1, kAlbum, 1))) << key.Album;
  // The search by the pane's scheme (its semester) moves to the header.
  for (const QString sem : {QStringLiteral("20242"), QStringLiteral("20251")}) {
    // A search moves the current row and leaves the filter alone, so the same grid can be searched
    // again for the next semester.
    GridSearchByScheme(f->ogSemHeaders, 0, {sem});
    SettleGrid(f->ogSemHeaders);
    EXPECT_EQ(f->ogSemHeaders->GetCurrentRowCell("SEM").trimmed(), sem);
  }
  GridSearchByScheme(f->ogSemHeaders, 0, {QStringLiteral("20252")});
  EXPECT_TRUE(f->aCourses->Enabled());
  EXPECT_TRUE(f->aSemDelete->Enabled());
  UiTest::GrabToPng(List, Png("semester-header-pane"));
  // A modified filter disables them all.
  f->SetFilterModified(true);
  for (TAction* a : {f->aSemInsert, f->aSemEdit, f->aSemDelete, f->aCourses}) EXPECT_FALSE(a->Enabled());
  // Cleared again, so the entries windows below open from an unmodified filter.
  f->SetFilterModified(false);

  // A second entries window closes the first (both children of the main window).
  Main = Make<TfrmMain>(nullptr);
  Application->SetMainForm(Main);
  UiTest::ShowAndWait(Main);
  Msgs->Clear();
  f->aCoursesExecute();
  UiTest::ProcessEvents();
  auto* first = dynamic_cast<TfrmDidCoursesList*>(TOOL_FindOpenFormByKind(DidCoursesListFormKind));
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(Msgs->Of("error").isEmpty()) << "the window builds without a message: "
                                           << Msgs->Boxes().join('\n').toStdString();
  SettleGrid(first->FrameCoursesList->gCourses);
  // The action opens the window on both live entries; OpenCourses with a semester below narrows it
  // to one.
  EXPECT_EQ(first->FrameCoursesList->FCount, 2);
  // From here on first must not be used: opening the second window closes the one it points to.
  f->OpenCourses("20251");
  // Runs the waiting events, so a close still in the queue is done before the windows are counted.
  UiTest::ProcessEvents();
  int open = 0;
  for (int i = 0; i < Screen->FormCount(); ++i)
    if (dynamic_cast<TfrmDidCoursesList*>(Screen->Forms(i))) ++open;
  EXPECT_EQ(open, 1);
  auto* second = dynamic_cast<TfrmDidCoursesList*>(TOOL_FindOpenFormByKind(DidCoursesListFormKind));
  ASSERT_NE(second, nullptr);
  SettleGrid(second->FrameCoursesList->gCourses);
  EXPECT_EQ(second->FrameCoursesList->FCount, 1);
  // Freed here, since no member of the fixture holds this window.
  second->Free();
}

// Adds to the entries fixture the settings, with 20251 as the current semester, and a header
// editor that is freed in TearDown.
class SemesterHeaderServerTest : public CourseEntriesServerTest {
protected:
  void SetUp() override {
    CourseEntriesServerTest::SetUp();
    if (HasFatalFailure()) return;
    // Settings that exist already are used as they are. FOwnSettings records that they were made
    // here, so TearDown frees no one else's.
    if (!TASettings()) {
      CreateTASettings();
      FOwnSettings = true;
    }
    TASettings()->CurSem = "20251";
  }
  bool FOwnSettings = false;
  // An empty AID opens a new header filled from values; otherwise the stored header is read and
  // values stay out of it. Header is overwritten, so free the editor before opening another.
  TfrmDidStdSemAE* OpenHeader(const QString& AID, const QString& ASem) {
    Header = Make<TfrmDidStdSemAE>(nullptr);
    // The booleans in this list are plain values, "f" or "N", and not the SQL literals that B()
    // makes.
    const QString values = QString("%1{#}1{#}1{#}1{#}1{#}0{#}0{#}1{#}1{#}1{#}1{#}1{#}%2{#}%2{#}%2{#}1{#}1{#}1{#}%2{#}%2")
                               .arg(kAlbum)
                               .arg(Postgres() ? "f" : "N");
    Header->ReadFromTable(ASem, AID, AID.isEmpty() ? values : QString());
    UiTest::ShowAndWait(Header);
    return Header;
  }
  QString HeaderID(int ASem) {
    return DirectValue(QString("SELECT ID FROM D_STDSEM WHERE ALBUM = %1 AND SEM = %2").arg(kAlbum).arg(ASem)).trimmed();
  }
  void TearDown() override {
    // The editor is freed first, while the settings and the student's rows are still there.
    if (Header) Header->Free();
    Header = nullptr;
    if (FOwnSettings) FreeTASettings();
    CourseEntriesServerTest::TearDown();
  }
  TfrmDidStdSemAE* Header = nullptr;
};

TEST_P(SemesterHeaderServerTest, AnUnusableSemesterGivesTheCurrentOne) {
  const QString was = TASettings()->CurSem;
  TASettings()->CurSem = "20251";
  auto restore = qScopeGuard([was] { TASettings()->CurSem = was; });
  // Of the five digits the last one names the semester within the year. 19900 and 20503 are
  // refused while 19901 and 20502 pass, so it has to be 1 or 2. An empty or non-numeric text falls
  // back as well.
  for (const char* s : {"19900", "20503", "", "x"}) EXPECT_EQ(HeaderSemester(s), "20251") << s;
  for (const char* s : {"19901", "20502"}) EXPECT_EQ(HeaderSemester(s), s);
}

TEST_P(SemesterHeaderServerTest, ANewHeaderOfAMajorWithoutFeesIsExemptAndTheCurrentSemesterSynchronises) {
  // Changed before the editor opens, because the exemption is settled when the student is read.
  DirectOk(QString("UPDATE E_STUDENTS SET MJR_FEE = %1 WHERE ALBUM = %2").arg(B(false)).arg(kAlbum));
  // There is no header for 20231, so the editor comes up for a new one.
  ASSERT_NE(OpenHeader(QString(), "20231"), nullptr);
  EXPECT_EQ(Header->WinType, wtAdd);
  EXPECT_TRUE(Header->cbStudyFree->Checked());
  EXPECT_FALSE(Header->cbStudyFree->Enabled());
  const QString current = TASettings()->CurSem.trimmed();
  Header->ocbSem->SelectItemByKey(current);
  // Called by hand after the choice, so that the synchronisation box is set for the chosen
  // semester: on for the current one, off for another.
  Header->SemesterChanged();
  EXPECT_TRUE(Header->chbSynchronize->Checked());
  Header->ocbSem->SelectItemByKey("20231");
  Header->SemesterChanged();
  EXPECT_FALSE(Header->chbSynchronize->Checked());
  UiTest::GrabToPng(Header, Png("semester-header-editor"));
}

TEST_P(SemesterHeaderServerTest, AStoredHeaderWithoutSynchronisationSendsLevelTwo) {
  ASSERT_NE(OpenHeader(HeaderID(20242), "20242"), nullptr);
  EXPECT_EQ(Header->WinType, wtEdit);
  Header->chbSynchronize->SetChecked(false);
  Header->eMean[0]->SetText("4,25");
  ClearLog();
  Msgs->Clear();
  ASSERT_TRUE(Header->Save()) << Msgs->Boxes().join('\n').toStdString();
  const auto sent = Log("27");
  ASSERT_EQ(sent.size(), 1);
  // Field 26 is the level of the change: "2" writes the semester header, "1" the student.
  EXPECT_EQ(Fields(sent[0].Body).value(26), "2") << sent[0].Body.toStdString();
  // FSaved tells how far a save got: 1 for the header alone, 2 when the student was synchronised
  // too.
  EXPECT_EQ(Header->FSaved, 1);
  EXPECT_EQ(DirectValue(QString("SELECT CAST(MEAN1 * 100 AS INTEGER) FROM D_STDSEM WHERE ID = %1").arg(HeaderID(20242)))
                .trimmed(),
            "425");
}

TEST_P(SemesterHeaderServerTest, ARefusedChangeLeavesTheHeaderSavedButNotSynchronised) {
  ASSERT_NE(OpenHeader(HeaderID(20251), "20251"), nullptr);
  Header->chbSynchronize->SetChecked(true);
  Header->eMean[1]->SetText("3,5");
  // Refuses the next "27" once. The second save below meets no script and goes through.
  Script("27", "*", "ERROR{#}B009:Odmowa zmiany danych{#}", true);
  Msgs->Clear();
  ASSERT_TRUE(Header->Save());
  EXPECT_EQ(Header->FSaved, 1) << "the student was not synchronised";
  EXPECT_FALSE(Msgs->Of("error").isEmpty());
  EXPECT_EQ(DirectValue(QString("SELECT CAST(MEAN2 * 10 AS INTEGER) FROM D_STDSEM WHERE ID = %1").arg(HeaderID(20251)))
                .trimmed(),
            "35")
      << "the header is written all the same";
  // A fresh change gives the second save something to write, now with the server accepting it.
  Header->eMean[1]->SetText("3,6");
  ASSERT_TRUE(Header->Save());
  EXPECT_EQ(Header->FSaved, 2);
}

TEST_P(SemesterHeaderServerTest, TotalsAndTheHoursLock) {
  ASSERT_NE(OpenHeader(HeaderID(20241), "20241"), nullptr);
  EXPECT_FALSE(Header->eHr->Enabled()) << "locked at start";
  // Unlocking the hours asks first, so the yes is laid ready.
  Msgs->Answers = {true};
  ASSERT_TRUE(Header->ToggleHoursLock());
  EXPECT_TRUE(Header->eHr->Enabled());
  Header->eHr->SetText("12");
  // The label adds the typed hours to those of earlier semesters. 20241 is the first header, so
  // the sum is 0 + 12; an empty field counts as 0.
  EXPECT_EQ(Header->lHrSum->Caption(), "12.0") << "no earlier semesters";
  Header->eHr->SetText("");
  EXPECT_EQ(Header->lHrSum->Caption(), "0.0");
  EXPECT_FALSE(Header->ToggleHoursLock()) << "edited hours stay unlocked";
  EXPECT_TRUE(Header->eHr->Enabled());
  Header->Free();
  Header = nullptr;
  // Gives the earlier semester 30 hours, so that 10 typed into 20242 must show 40.
  DirectOk(QString("UPDATE D_STDSEM SET HR = 30, CP = 5 WHERE ALBUM = %1 AND SEM = 20241").arg(kAlbum));
  ASSERT_NE(OpenHeader(HeaderID(20242), "20242"), nullptr);
  // Lifts the lock directly, which spares this part the question.
  Header->FHoursLocked = false;
  Header->eHr->SetText("10");
  EXPECT_EQ(Header->lHrSum->Caption(), "40.0");
}

TEST_P(SemesterHeaderServerTest, PreviousAndNextFollowTheHeaderGridAndSynchronisationOpensTheWindow) {
  List = Make<TfrmDidStudentsList>(nullptr, false);
  UiTest::ShowAndWait(List);
  TFrameDidStudentsList* f = List->FrameDidStudentsList;
  f->gStudents->SetSQL_Filter(QString("(S.ALBUM=%1)").arg(kAlbum));
  f->gStudents->Refresh();
  SettleGrid(f->gStudents);
  f->FilterSemHeadersByStudent();
  f->ogSemHeaders->Refresh();
  SettleGrid(f->ogSemHeaders);
  ASSERT_EQ(f->ogSemHeaders->CachedRowsCurrent(), 4);
  Header = Make<TfrmDidStdSemAE>(nullptr);
  // The grid is set before the read, since the read is what moves it to the header's row.
  Header->LigGridSem = f->ogSemHeaders;
  Header->ReadFromTable("20251", HeaderID(20251), QString());
  UiTest::ShowAndWait(Header);
  const auto sem = [&] { return Header->FDBRec->GetValue("SEM").trimmed(); };
  const auto row = [&] { return f->ogSemHeaders->GetCurrentRowCell("SEM").trimmed(); };
  EXPECT_EQ(row(), "20251") << "the grid follows the header read";
  EXPECT_TRUE(Header->btnPrev->Enabled());
  EXPECT_TRUE(Header->btnNext->Enabled());
  // The grid runs from the newest semester down, so -1 steps to a newer header and 1 to an older
  // one.
  ASSERT_TRUE(Header->Step(-1));
  EXPECT_EQ(sem(), "20252");
  EXPECT_EQ(row(), "20252");
  EXPECT_FALSE(Header->btnPrev->Enabled()) << "the first row";
  EXPECT_FALSE(Header->Step(-1));
  EXPECT_EQ(sem(), "20252");
  // A modified header asks; No leaves the edit unsaved.
  Header->eMean[2]->SetText("4,5");
  Msgs->Clear();
  // No drops the edit but does not stop the step.
  Msgs->Answers = {false};
  ASSERT_TRUE(Header->Step(1));
  EXPECT_EQ(Msgs->Of("question"), QStringList{"Zapisać zmiany przed zmianą semestru?"});
  EXPECT_EQ(sem(), "20251");
  // A mean never entered may be NULL, and the databases may print zero differently; COALESCE and
  // the conversion to a number cover both.
  EXPECT_EQ(DirectValue(QString("SELECT COALESCE(MEAN3, 0) FROM D_STDSEM WHERE ID = %1").arg(HeaderID(20252))).trimmed().toDouble(), 0.0);
  // Yes saves before the step.
  Header->eMean[2]->SetText("3,5");
  Msgs->Answers = {true};
  ASSERT_TRUE(Header->Step(1));
  EXPECT_EQ(sem(), "20242");
  EXPECT_EQ(DirectValue(QString("SELECT CAST(MEAN3 * 10 AS INTEGER) FROM D_STDSEM WHERE ID = %1").arg(HeaderID(20251))).trimmed(), "35");
  ASSERT_TRUE(Header->Step(1));
  EXPECT_EQ(sem(), "20241");
  EXPECT_FALSE(Header->btnNext->Enabled()) << "the last cached row";
  EXPECT_FALSE(Header->Step(1));

  // "Synchronizacja" opens the window on the header's semester and student.
  QString shownSem, key;
  {
    UiTest::ModalResponder responder([&](TCustomForm& AForm) {
      auto* w = dynamic_cast<TfrmStudSynchr*>(&AForm);
      // Other windows that may open on the way are left alone; just the synchronisation window is
      // read and closed.
      if (!w) return;
      shownSem = w->FSemCD;
      key = w->StudentKey;
      w->btnClose->Click();
    });
    EXPECT_TRUE(Header->btnSynchr->Enabled());
    Header->btnSynchr->Click();
    EXPECT_EQ(responder.Calls(), 1);
  }
  EXPECT_EQ(shownSem, "20241");
  EXPECT_EQ(key, QString("UNV='1' and ALBUM='%1' and DEGNO='1'").arg(kAlbum));
  EXPECT_EQ(sem(), "20241") << "the header read again";
}

TEST_P(SemesterHeaderServerTest, ACellButtonRunsItsEntrysActionOrStaysDisabled) {
  auto* owner = Make<TLigForm>(nullptr);
  // Frees the form and, with it, the grid, menu and actions it owns.
  auto done = qScopeGuard([owner] { owner->Free(); });
  auto* grid = PlaceControl<TLigStringGrid>(owner, owner, "sgTest", 10, 20, 200, 100);
  grid->SetColCount(2);
  grid->SetRowCount(3);
  auto* actions = Make<TActionList>(owner);
  auto* action = Make<TAction>(actions);
  action->SetActionList(actions);
  int runs = 0;
  action->OnExecute = [&](TObject*) { ++runs; };
  auto* menu = Make<TPopupMenu>(owner);
  // Two entries, one with an action and one without, give the two kinds of button to compare.
  auto* withAction = Make<TMenuItem>(menu);
  withAction->SetAction(action);
  auto* without = Make<TMenuItem>(menu);
  PutCellButton(grid, 1, 1, withAction);
  PutCellButton(grid, 1, 2, without);
  TLigBitBtn* b1 = CellButton(grid, 1);
  TLigBitBtn* b2 = CellButton(grid, 2);
  ASSERT_NE(b1, nullptr);
  ASSERT_NE(b2, nullptr);
  EXPECT_EQ(b1->Caption(), "Przypisz");
  EXPECT_TRUE(b1->Enabled());
  EXPECT_EQ(b1->Tag, 1);
  EXPECT_EQ(b2->Caption(), "-");
  EXPECT_FALSE(b2->Enabled());
  const TRect cell = grid->CellRect(1, 1);
  // The cell's rectangle is relative to the grid while the button is placed beside the grid on the
  // form, so the grid's own left edge is added.
  EXPECT_EQ(b1->Left(), grid->Left() + cell.Left);
  EXPECT_EQ(b1->Width(), cell.Right - cell.Left + grid->GridLineWidth()) << "widened by the grid line";
  b1->Click();
  EXPECT_EQ(runs, 1);
  // A second button on the row takes the first one's place.
  PutCellButton(grid, 1, 1, without);
  // Looked up again, since b1 points to the button that has just been replaced.
  EXPECT_EQ(CellButton(grid, 1)->Caption(), "-");
}

// Needed for each fixture class: the tests of a derived suite do not run through the instantiation
// of its base.
INSTANTIATE_TEST_SUITE_P(Db, SemesterHeaderServerTest, ::testing::Bool(), LoggedInTest::Name);

// The synchronisation window over the fixture's student and his four
// headers (20241 to 20252, semesters of study 1 to 4; the student in 4).
class StudSynchrServerTest : public SemesterHeaderServerTest {
protected:
  void SetUp() override {
    SemesterHeaderServerTest::SetUp();
    if (HasFatalFailure()) return;
    // The names the program's units give the semesters and the student.
    SetSemesterNameHook([](int ACode, QString& AName) {
      AName = TOOL_SemNameBySemCode(QString::number(ACode));
      return true;
    });
    // The old text is kept before it is replaced, because settings made elsewhere outlive this
    // test.
    FIdent = TASettings()->StudentIdentStr;
    // The last two names become the bracket at the end of the caption, here (9711/1).
    TASettings()->StudentIdentStr = "$NAZWISKO $IMIE ($ALBUM/$FAKULTET)";
  }
  void TearDown() override {
    // The window is freed before the name hook and the student text are put back, as it shows
    // both.
    if (Sync) Sync->Free();
    Sync = nullptr;
    SetSemesterNameHook(nullptr);
    // Put back before the base TearDown, which may free the settings.
    if (TASettings()) TASettings()->StudentIdentStr = FIdent;
    SemesterHeaderServerTest::TearDown();
  }
  QString FIdent;
  TfrmStudSynchr* OpenSync(const QString& ASem) {
    // Frees the window of an earlier call, so a test may open several in a row. Pointers taken
    // from the earlier one are dead afterwards.
    if (Sync) Sync->Free();
    Msgs->Clear();
    Sync = Make<TfrmStudSynchr>(nullptr);
    // The wanted semester and the key are set before the read, which picks the starting row by
    // them.
    Sync->StartSemCD = ASem;
    Sync->StudentKey = StudentKey();
    Sync->ReadFromTable(Sync->StudentKey);
    UiTest::ShowAndWait(Sync);
    EXPECT_TRUE(Msgs->Of("error").isEmpty()) << Msgs->Boxes().join('\n').toStdString();
    return Sync;
  }
  QString StudentKey() const { return QString("UNV='1' and ALBUM='%1' and DEGNO='1'").arg(kAlbum); }
  // AColumn is pasted into the SELECT, so an expression such as COUNT(*) works as well as a column
  // name.
  QString HeaderValue(int ASem, const char* AColumn) {
    return DirectValue(QString("SELECT %1 FROM D_STDSEM WHERE ALBUM = %2 AND SEM = %3").arg(AColumn).arg(kAlbum).arg(ASem))
        .trimmed();
  }
  QString StudentValue(const char* AColumn) {
    return DirectValue(QString("SELECT %1 FROM E_STUDENTS WHERE ALBUM = %2").arg(AColumn).arg(kAlbum)).trimmed();
  }
  TfrmStudSynchr* Sync = nullptr;
};

TEST_P(StudSynchrServerTest, TheWantedSemesterElseTheNewestAndTheQuestionBeforeChangesAreDropped) {
  ASSERT_NE(OpenSync("20242"), nullptr);
  EXPECT_EQ(Sync->FslSEMCDs, (QStringList{"20252", "20251", "20242", "20241"})) << "newest first";
  // The semesters grid has no heading row, so rows and list indexes agree: 20252 is 0 and 20242 is
  // 2.
  EXPECT_EQ(Sync->FLastRow, 2);
  EXPECT_EQ(Sync->sgSemesters->Row(), 2);
  EXPECT_EQ(Sync->FSemCD, "20242");
  EXPECT_EQ(Sync->FSemHeaderMode, shmOK);
  // Header and student differ, 2 against 4, which lets the copies and the dropped edits be told
  // apart.
  EXPECT_EQ(Sync->frameStdSemVector->eSemester->Text(), "2");
  EXPECT_EQ(Sync->frameStudentVector->eSemester->Text(), "4");
  EXPECT_TRUE(Sync->btnSyncToStdSem->Visible() && Sync->btnSyncToStdSem->Enabled());
  EXPECT_TRUE(Sync->btnSyncToStudent->Visible() && Sync->btnSyncToStudent->Enabled());
  EXPECT_TRUE(Sync->btnSemHdrDelete->Enabled());
  EXPECT_FALSE(Sync->pStdSemNA->Visible());
  EXPECT_FALSE(Sync->frameStdSemVector->ocbUnv->Enabled()) << "the university is the student's";
  EXPECT_FALSE(Sync->btnSave->Enabled()) << "nothing changed";
  EXPECT_EQ(Sync->lStudentIdent->Caption(), QString("Student : Wpisowa Ewa (%1/1)").arg(kAlbum));
  EXPECT_EQ(Sync->sgSemesters->Cells(0, 0), TOOL_SemNameBySemCode("20252"));
  UiTest::GrabToPng(Sync, Png("sync-window"));

  ASSERT_NE(OpenSync("20231"), nullptr);
  EXPECT_EQ(Sync->FSemCD, "20252") << "no header of the wanted semester: the newest";
  EXPECT_EQ(Sync->FLastRow, 0);

  // An edited header: No keeps the shown one and its row.
  Sync->frameStdSemVector->eSemester->SetText("5");
  EXPECT_TRUE(Sync->FSemHeaderModified);
  EXPECT_TRUE(Sync->btnSave->Enabled());
  Msgs->Clear();
  Msgs->Answers = {false};
  // A click moves the selection before the handler runs. The test does the same, and after No the
  // handler has to bring the selection back.
  Sync->sgSemesters->SetRow(1);
  Sync->SemesterRowClicked(1);
  ASSERT_EQ(Msgs->Of("question").size(), 1);
  EXPECT_TRUE(Msgs->Of("question")[0].startsWith("<b>UWAGA:</b> Dane nagłówka semestru były zmieniane."));
  EXPECT_EQ(Sync->FSemCD, "20252");
  EXPECT_EQ(Sync->FLastRow, 0);
  EXPECT_EQ(Sync->sgSemesters->Row(), 0) << "the selection returns";
  EXPECT_EQ(Sync->frameStdSemVector->eSemester->Text(), "5") << "the edit stays";

  // Both sides edited: Yes drops them both.
  Sync->frameStudentVector->eSemester->SetText("6");
  // Both sides now carry an edit, 5 in the header and 6 in the student, and the question has to
  // name them both.
  Msgs->Clear();
  Msgs->Answers = {true};
  Sync->sgSemesters->SetRow(2);
  Sync->SemesterRowClicked(2);
  ASSERT_EQ(Msgs->Of("question").size(), 1);
  EXPECT_TRUE(Msgs->Of("question")[0].startsWith("<b>UWAGA:</b> Dane studenta i dane nagłówka semestru były zmieniane."));
  EXPECT_EQ(Sync->FSemCD, "20242");
  EXPECT_EQ(Sync->FLastRow, 2);
  EXPECT_FALSE(Sync->FModified || Sync->FSemHeaderModified);
  EXPECT_EQ(Sync->frameStudentVector->eSemester->Text(), "4") << "the student's dropped edit leaves the screen";
  EXPECT_EQ(Sync->frameStdSemVector->eSemester->Text(), "2");
  // The database still holds 4, so the edit was dropped and not quietly saved.
  EXPECT_EQ(StudentValue("SEMNO"), "4");
}

TEST_P(StudSynchrServerTest, AStudentWithoutHeadersGetsHisFirst) {
  DirectOk(QString("DELETE FROM D_STDSEM WHERE ALBUM = %1").arg(kAlbum));
  ASSERT_NE(OpenSync(""), nullptr);
  EXPECT_EQ(Sync->FSemHeaderMode, shmNoHeaders);
  // "-1" stands for no semester, so the window has no header to work on.
  EXPECT_EQ(Sync->FSemCD, "-1");
  EXPECT_TRUE(Sync->pStdSemNA->Visible());
  EXPECT_EQ(Sync->pStdSemNA->Caption(), "Brak nagłówków semestrów");
  EXPECT_FALSE(Sync->sgSemesters->Visible());
  EXPECT_FALSE(Sync->btnSyncToStdSem->Visible());
  EXPECT_FALSE(Sync->btnSyncToStudent->Visible());
  EXPECT_TRUE(Sync->pSemHeadNav->Visible());
  EXPECT_TRUE(Sync->btnSemHdrAdd->Enabled());
  EXPECT_FALSE(Sync->btnSemHdrDelete->Enabled());
  UiTest::GrabToPng(Sync, Png("sync-window-no-headers"));
  // The student's own data cannot be saved without a header to name.
  Sync->frameStudentVector->eSemester->SetText("3");
  EXPECT_FALSE(Sync->SaveStudentData());

  QString proposed;
  {
    UiTest::ModalResponder responder([&](TCustomForm& AForm) {
      auto* h = dynamic_cast<TfrmDidStdSemAE*>(&AForm);
      if (!h) return;
      proposed = h->ocbSem->SelectedKey();
      EXPECT_EQ(h->WinType, wtAdd);
      // The header is saved and its editor closed while AddHeader waits for that dialog, so the
      // new row is there when the window reads the semesters again.
      EXPECT_TRUE(h->Save()) << Msgs->Boxes().join('\n').toStdString();
      h->btnClose->Click();
    });
    Msgs->Clear();
    EXPECT_TRUE(Sync->AddHeader());
  }
  EXPECT_EQ(proposed, "20251") << "the current semester";
  EXPECT_EQ(Sync->FslSEMCDs, QStringList{"20251"});
  EXPECT_EQ(Sync->FLastRow, 0) << "the current semester's header selected";
  EXPECT_EQ(Sync->FSemHeaderMode, shmOK);
  EXPECT_FALSE(Sync->pStdSemNA->Visible());
  EXPECT_TRUE(Sync->sgSemesters->Visible());
  // The new header takes its semester of study from the student, who is in 4.
  EXPECT_EQ(HeaderValue(20251, "SEMNO"), "4");
}

TEST_P(StudSynchrServerTest, ACopyGoesEachWayThroughTheServersChange) {
  // Before the copy the header of 20251 holds semester of study 3 and the student 4, so the
  // direction of the copy shows in the values.
  ASSERT_NE(OpenSync("20251"), nullptr);
  ClearLog();
  Msgs->Clear();
  Msgs->Answers = {true};
  ASSERT_TRUE(Sync->CopyStudentToHeader()) << Msgs->Boxes().join('\n').toStdString();
  EXPECT_EQ(Msgs->Of("question"), QStringList{"Chcesz wpisać dane studenta do nagłówka semestru?"});
  EXPECT_EQ(Msgs->Of("info"), QStringList{"Zapisano zmiany w bazie danych."});
  EXPECT_EQ(Msgs->Of("wait").value(0), "Synchronizacja danych...");
  auto sent = Log("27");
  ASSERT_EQ(sent.size(), 1);
  EXPECT_EQ(Fields(sent[0].Body).value(26), "2") << sent[0].Body.toStdString();
  // Field 27 names the semester whose header is changed, which keeps the other headers as they
  // are.
  EXPECT_EQ(Fields(sent[0].Body).value(27), "20251");
  EXPECT_EQ(HeaderValue(20251, "SEMNO"), "4") << "the student's semester of study in the header";
  EXPECT_EQ(HeaderValue(20242, "SEMNO"), "2") << "no other header";
  EXPECT_EQ(Sync->FSemCD, "20251");
  EXPECT_EQ(Sync->frameStdSemVector->eSemester->Text(), "4");

  // No to the question sends nothing.
  ClearLog();
  Msgs->Answers = {false};
  EXPECT_FALSE(Sync->CopyHeaderToStudent());
  EXPECT_TRUE(Log("27").isEmpty());

  // Opened on another header for the way back: 20242 has 2, so the student must go from 4 to 2.
  ASSERT_NE(OpenSync("20242"), nullptr);
  ClearLog();
  Msgs->Answers = {true};
  ASSERT_TRUE(Sync->CopyHeaderToStudent()) << Msgs->Boxes().join('\n').toStdString();
  sent = Log("27");
  ASSERT_EQ(sent.size(), 1);
  EXPECT_EQ(Fields(sent[0].Body).value(26), "1");
  EXPECT_EQ(StudentValue("SEMNO"), "2") << "the header's semester of study in the student";
  EXPECT_EQ(Sync->frameStudentVector->eSemester->Text(), "2");
}

TEST_P(StudSynchrServerTest, SaveWritesTheStudentThenTheHeader) {
  ASSERT_NE(OpenSync("20242"), nullptr);
  // Two different values, 5 for the student and 3 for the header, so a mix-up of the two sides
  // would show.
  Sync->frameStudentVector->eSemester->SetText("5");
  Sync->frameStdSemVector->eSemester->SetText("3");
  ClearLog();
  Msgs->Clear();
  ASSERT_TRUE(Sync->Save()) << Msgs->Boxes().join('\n').toStdString();
  const auto sent = Log("27");
  ASSERT_EQ(sent.size(), 2);
  // The student goes first with level "1", then the header with level "2" and its semester.
  EXPECT_EQ(Fields(sent[0].Body).value(26), "1");
  EXPECT_EQ(Fields(sent[1].Body).value(26), "2");
  EXPECT_EQ(Fields(sent[1].Body).value(27), "20242");
  EXPECT_EQ(StudentValue("SEMNO"), "5");
  EXPECT_EQ(HeaderValue(20242, "SEMNO"), "3");
  EXPECT_FALSE(Sync->FModified || Sync->FSemHeaderModified);
  EXPECT_FALSE(Sync->btnSave->Enabled());

  // A header changed at another workstation: nothing is sent.
  Sync->frameStdSemVector->eSemester->SetText("4");
  // Changes the row behind the window's back. The window still knows the 3 it saved, finds 6 in
  // the table and refuses, so the other workstation's value stays.
  DirectOk(QString("UPDATE D_STDSEM SET SEMNO = 6 WHERE ALBUM = %1 AND SEM = 20242").arg(kAlbum));
  ClearLog();
  Msgs->Clear();
  EXPECT_FALSE(Sync->Save());
  EXPECT_TRUE(Log("27").isEmpty());
  EXPECT_FALSE(Msgs->Of("error").isEmpty());
  EXPECT_EQ(HeaderValue(20242, "SEMNO"), "6");
}

TEST_P(StudSynchrServerTest, DeletingTheLastThenTheOnlyHeader) {
  ASSERT_NE(OpenSync("20241"), nullptr);
  // The oldest semester is the last of four rows, so after the delete there is no row 3 left to
  // stay on.
  EXPECT_EQ(Sync->FLastRow, 3);
  Msgs->Clear();
  Msgs->Answers = {true};
  ASSERT_TRUE(Sync->DeleteHeader()) << Msgs->Boxes().join('\n').toStdString();
  EXPECT_EQ(HeaderValue(20241, "COUNT(*)"), "0");
  EXPECT_EQ(Sync->FslSEMCDs, (QStringList{"20252", "20251", "20242"}));
  EXPECT_EQ(Sync->FSemCD, "20242") << "the row before the deleted last one";
  EXPECT_EQ(Sync->FLastRow, 2);

  // Removes the two newer headers and leaves 20242 as the only one.
  DirectOk(QString("DELETE FROM D_STDSEM WHERE ALBUM = %1 AND SEM > 20242").arg(kAlbum));
  ASSERT_NE(OpenSync(""), nullptr);
  ASSERT_EQ(Sync->FslSEMCDs, QStringList{"20242"});
  Msgs->Answers = {true};
  ASSERT_TRUE(Sync->DeleteHeader()) << Msgs->Boxes().join('\n').toStdString();
  EXPECT_EQ(Sync->FSemHeaderMode, shmNoHeaders);
  EXPECT_TRUE(Sync->FslSEMCDs.isEmpty());
  EXPECT_TRUE(Sync->pStdSemNA->Visible());
  EXPECT_TRUE(Sync->btnSemHdrAdd->Enabled());
}

INSTANTIATE_TEST_SUITE_P(Db, StudSynchrServerTest, ::testing::Bool(), LoggedInTest::Name);

INSTANTIATE_TEST_SUITE_P(Db, CourseEntriesServerTest, ::testing::Bool(), LoggedInTest::Name);

}  // namespace
