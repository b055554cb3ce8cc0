// The quick marks editor offscreen against the stand-in on both databases:
// the student view (mark columns in the mark numbers' order, no marks, the
// key formats, the sort setting), the class and course views (the header
// texts, the hidden columns), typing and picking marks (the other decimal
// sign, a current and an archival mark of one name, a wrong mark, clearing,
// "Bez klasyfikacji"), the group fill, saving mark by mark read back from
// D_CRSMRK (and a second save sending nothing), a "29" that fails at the
// second mark, unregistering through "28", and the server's refusal of another user's template from
// outside. Pictures of the three views.

#include <QScopeGuard>
#include <algorithm>

#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigCheckBox.h"
#include "Components/edits/LigLabel.h"
#include "Components/edits/LigRadioButton.h"
#include "Components/controls/LigPanel.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigDatePicker.h"
#include "Components/filters/LigFilter.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigStringGrid.h"
#include "didactics/courses/taDidCoursesList.h"
#include "didactics/students/taDidStudentsList.h"
#include "didactics/students/taFrameDidStudentsList.h"
#include "Components/controls/LigPanel.h"
#include "tests/security/SearchBarCheck.h"
#include "dictionaries/Gateway.Dictionary.h"
#include "didactics/offer/taDidOfferCombos.h"
#include "didactics/offer/taDidOfferList.h"
#include "marks/Marks.Units.h"
#include "marks/taDidGetOfferQMEOptions.h"
#include "marks/taDidQuickMarksEdit.h"
#include "middletier/DataModel.G.Settings.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/UiTest.h"
#include "foundation/tools/Tools.Security.h"
#include "security/taDBAccess.h"
#include "security/taDBAccessDenied.h"
#include "security/taUser.h"
#include "shell/tools/taTools_Finance.h"
#include "shell/main/taMain.h"
#include "tests/didactics/DidListFixture.h"
#include "tests/marks/MarksMessages.h"
#include "tests/support/TestEnv.h"

namespace {

// The two students differ on purpose: kAlbum has a sex code and a semester header for 20251,
// kAlbum2 has neither. The refusal to unregister and the message about missing headers both depend
// on that.
constexpr int kAlbum = 9811, kAlbum2 = 9812;

// Each test gets its own rows, a main window and a message capture, and opens at most one editor
// at a time through Open. The course codes start with "QME" and the class code with "QM", and
// TearDown deletes by these patterns, so a new row has to keep to them or it stays in the
// database.
class QuickMarksServerTest : public DidListTest {
protected:
  void SetUp() override {
    DidListTest::SetUp();
    // A failed ASSERT in the base class leaves only that function, so without this check the
    // inserts would run with no usable server behind them.
    if (HasFatalFailure()) return;
    TDictionaryGatewayFactory::SetUp("TDictionaryGateway");
    InstallMarksUnitHooks();
    // From here on the message boxes land in Msgs, and the questions take their replies from
    // Msgs->Answers. The capture has to live as long as the windows do, so TearDown drops it after
    // they are freed.
    Capture = CaptureMarksMessages(Msgs);
    // The demo's marks: 2 "3", 4 "4", 5 "4.5", 6 "5"; and an archival "5".
    DirectOk("INSERT INTO DIC_MARK (CD, IDX, NME, SHT, ARC, VAL, IS_PASS) VALUES (907, 907, 'bardzo dobry (stara skala)', "
             "'5', " + B(true) + ", 5, " + B(true) + ")");
    // Number 3 gets index 5 and number 7 below gets index 4, so ordering by index and ordering by
    // number give different results. MARK_TYPE 1 puts a number among the passes, 2 among the
    // exams.
    DirectOk("INSERT INTO DIC_MRKNO (CD, IDX, NME, NME_EN, SHT, ARC, MARK_TYPE) VALUES (3, 5, 'Zaliczenie 3', '', 'Z3', " +
             B(false) + ", 1)");
    DirectOk("INSERT INTO DIC_MRKNO (CD, IDX, NME, NME_EN, SHT, ARC, MARK_TYPE) VALUES (7, 4, 'Egzamin 7', '', 'E7', " +
             B(false) + ", 2)");
    // The empty sex code of the second student is needed by the unregistering test, which expects
    // him to be named in a warning and no request to be sent.
    for (const auto& [album, name, sex] : {std::tuple{kAlbum, "Ocenna", "K"}, std::tuple{kAlbum2, "Bezpłci", ""}})
      DirectOk(QString("INSERT INTO E_STUDENTS (UNV, ALBUM, DEGNO, NAME, FORENAME, SEX, FAC, MJR, SPC, SPZ, BRANCH, STYP, "
                       "SSYS, PROFILE, SEMNO, SEM, REC_KIND, STATUS) VALUES (1, %1, 1, '%2', 'Ewa', '%3', 1, 1, 0, 0, 1, 1, "
                       "1, 1, 3, 20251, 1, 2)")
                   .arg(album)
                   .arg(name, sex));
    // Only the first student gets this header row. The list's button test counts on the second one
    // having none.
    DirectOk(QString("INSERT INTO D_STDSEM (UNV, ALBUM, DEGNO, SEM, FAC, MJR, SPC, SPZ, BRANCH, STYP, SSYS, PROFILE, SEMNO) "
                     "VALUES (1, %1, 1, 20251, 1, 1, 0, 0, 1, 1, 1, 1, 3)")
                 .arg(kAlbum));
    for (const char* offer : {"QME01", "QME02", "QME03"})
      DirectOk(QString("INSERT INTO D_OFFER (CODE, NAME, SNAME, DUNV, DFAC, DINS, SEMKIND) VALUES ('%1', 'Kurs %1', '%1', 1, "
                       "1, 0, 3)")
                   .arg(offer));
    // The last value, CLOSING, steers several tests: 9 on form 2 of QME02 brings up the "Bez
    // klasyfikacji" question, the others do not. QME03 gets form 1 only, which later gives the
    // options dialog a form without its row.
    DirectOk("INSERT INTO D_OFRFRM (OFR_CD, CODE, CP, HR, CLOSING) VALUES ('QME01', 1, 2, 15, 1)");
    DirectOk("INSERT INTO D_OFRFRM (OFR_CD, CODE, CP, HR, CLOSING) VALUES ('QME01', 2, 2, 30, 1)");
    DirectOk("INSERT INTO D_OFRFRM (OFR_CD, CODE, CP, HR, CLOSING) VALUES ('QME02', 2, 1, 15, 9)");
    DirectOk("INSERT INTO D_OFRFRM (OFR_CD, CODE, CP, HR, CLOSING) VALUES ('QME03', 1, 3, 30, 2)");
    // The code is stored with padding as "QM   1" and shown in the grid as "QM-1". NSTUD starts at
    // 2 for the two students of the class, and unregistering one of them must bring it down to 1.
    DirectOk("INSERT INTO D_UNITS (CODE, SEM, OFR_CD, FRM_CD, DUNV, DFAC, DINS, CLOSING, KIND, SEX, NMIN, NMAX, MAXASS, "
             "NSTUD, NASS) VALUES ('QM   1', 20251, 'QME01', 1, 1, 1, 0, 1, 1, 0, 1, 20, 20, 2, 1)");
    // Entries: the class of QME01 (both students), QME02 closing 9, QME03
    // with an exam mark, and QME01's second form without a teacher.
    EntryA = Entry(kAlbum, "'QM   1'", "QME01", 1, "'T001'");
    EntryB = Entry(kAlbum, "NULL", "QME02", 2, "'T001'");
    EntryC = Entry(kAlbum, "NULL", "QME03", 1, "'T001'");
    EntryD = Entry(kAlbum2, "'QM   1'", "QME01", 1, "'T001'");
    EntryE = Entry(kAlbum2, "NULL", "QME01", 2, "NULL");
    // The third argument is the mark's code and not its text: code 4 shows as "4", code 2 as "3"
    // and code 6 as "5". The second mark has no date, so both dated and undated marks are read.
    Mark(EntryA, 1, 4, 1, "'2025-12-01'");
    Mark(EntryA, 3, 2, 1, "NULL");
    Mark(EntryC, 7, 6, 2, "'2026-01-20'");
    Main = Make<TfrmMain>(nullptr);
    Application->SetMainForm(Main);
    UiTest::ShowAndWait(Main);
    // Whatever was said while the main window came up must not count in a test's message checks.
    Msgs->Clear();
  }
  void TearDown() override {
    // The editor goes before the main window that was passed as its owner. A test that frees the
    // editor itself has to set Editor to nullptr, or this line would free it a second time.
    if (Editor) Editor->Free();
    Editor = nullptr;
    if (Main) {
      // The application lets go of the main form first, so it does not keep a pointer to a freed
      // window.
      Application->SetMainForm(nullptr);
      Main->Free();
    }
    Main = nullptr;
    if (Server) {
      // The marks are found through their entries, so they are deleted first; once the D_COURSES
      // rows are gone the subselect would be empty and the marks would stay behind.
      Direct("DELETE FROM D_CRSMRK WHERE CRS_ID IN (SELECT ID FROM D_COURSES WHERE OFR_CD LIKE 'QME%')");
      Direct("DELETE FROM D_COURSES WHERE OFR_CD LIKE 'QME%'");
      for (int album : {kAlbum, kAlbum2})
        for (const char* t : {"D_STDSEM", "E_STUDENTS"}) Direct(QString("DELETE FROM %1 WHERE ALBUM = %2").arg(t).arg(album));
      Direct("DELETE FROM D_UNITS WHERE CODE LIKE 'QM%'");
      Direct("DELETE FROM D_OFRFRM WHERE OFR_CD LIKE 'QME%'");
      Direct("DELETE FROM D_OFFER WHERE CODE LIKE 'QME%'");
      Direct("DELETE FROM DIC_MARK WHERE CD = 907");
      Direct("DELETE FROM DIC_MRKNO WHERE CD IN (3, 7)");
      // One test stores this setting, and left in place it would change the row order for the
      // tests after it.
      Direct("DELETE FROM G_CONFIG WHERE NAME = 'STUD_MARKS_SORT'");
    }
    UnregisterFormKinds();
    Capture.reset();
    DidListTest::TearDown();
  }
  QString B(bool AValue) const { return Postgres() ? (AValue ? "true" : "false") : (AValue ? "'T'" : "'N'"); }
  // AUnit and ATeacher go into the SQL as they are, so the caller passes either NULL or a text
  // with its quotes. %2 stands for both DEL and MARKS, which therefore both start as false.
  QString Entry(int AAlbum, const QString& AUnit, const QString& AOffer, int AForm, const QString& ATeacher) {
    DirectOk(QString("INSERT INTO D_COURSES (UTS_CD, SEM, DEL, OFR_CD, FRM_CD, TCH_CD, UNV, ALBUM, DEGNO, FAC, MJR, SPC, "
                     "SPZ, BRANCH, STYP, SSYS, SEMNO, YEARNO, HR, CP, REM, MARKS) VALUES (%1, 20251, %2, '%3', %4, %5, 1, %6, "
                     "1, 1, 1, 0, 0, 1, 1, 1, 3, 2, 15, 2, '0', %2)")
                 .arg(AUnit, B(false), AOffer)
                 .arg(AForm)
                 .arg(ATeacher)
                 .arg(AAlbum));
    // The new entry is taken as the highest ID of this student, which holds because the tests add
    // entries one after another and read the ID straight after each insert.
    return DirectValue(QString("SELECT MAX(ID) FROM D_COURSES WHERE ALBUM = %1").arg(AAlbum)).trimmed();
  }
  // ADate is a piece of SQL like the unit above: a quoted date or NULL.
  void Mark(const QString& AEntry, int ANumber, int AMark, int AKind, const QString& ADate) {
    DirectOk(QString("INSERT INTO D_CRSMRK (CRS_ID, MARK_NO, MARK, KIND, DEL, PDATE) VALUES (%1, %2, %3, %4, %5, %6)")
                 .arg(AEntry)
                 .arg(ANumber)
                 .arg(AMark)
                 .arg(AKind)
                 .arg(B(false), ADate));
  }
  // The live marks of an entry as "number=mark@date" in number order.
  QStringList Stored(const QString& AEntry) {
    QStringList out;
    const QString rows = Direct(QString("SELECT MARK_NO, MARK, PDATE FROM D_CRSMRK WHERE CRS_ID = %1 AND DEL = %2 ORDER BY "
                                        "MARK_NO")
                                    .arg(AEntry, B(false)));
    QStringList r = rows.split("{|}", Qt::SkipEmptyParts);
    for (const QString& row : r) {
      QStringList f = row.split("{#}");
      // The reply's status shares the first row with its data. "OK{#}1{#}5{#}2026-01-30 00:00:00"
      // loses its "OK" and becomes "1=5@2026-01-30"; a reply with no rows has fewer than three
      // fields left and is skipped.
      if (f.value(0) == "OK") f.removeFirst();
      if (f.size() < 3) continue;
      // Ten characters keep the date and drop the time of day, so a test that cares about the time
      // has to look at the request sent instead.
      out << f[0].trimmed() + "=" + f[1].trimmed() + "@" + f[2].trimmed().left(10);
    }
    return out;
  }
  // A failed read frees the window and gives nullptr, so callers need no clean-up after a refusal.
  // A successful call overwrites Editor, so an editor opened before must have been freed by then.
  TfrmDidQuickMarksEdit* Open(const QString& AKey, TQuickMarksEditMode AMode) {
    Editor = Make<TfrmDidQuickMarksEdit>(Main, AKey, AMode);
    if (!Editor->ReadData()) {
      Editor->Free();
      Editor = nullptr;
      return nullptr;
    }
    UiTest::ShowAndWait(Editor);
    return Editor;
  }
  TfrmDidQuickMarksEdit* OpenStudent() {
    // The key is university, album, degree number and semester, in that order; for the first
    // student it reads "1{#}9811{#}1{#}20251".
    return Open(QString("1{#}%1{#}1{#}20251").arg(kAlbum), qmemStudent);
  }
  QStringList ShownColumns(TLigGrid* AGrid) {
    QStringList out;
    for (int i = 0; i < AGrid->ColNames()->Count(); ++i) {
      const QString name = AGrid->ColNames()->Strings(i);
      if (AGrid->GetColDesc(name) && AGrid->GetColDesc(name)->Visible()) out << name;
    }
    return out;
  }
  // The data row (1-based) whose column holds the text.
  int RowOf(const QString& AColumn, const QString& AText) {
    for (int g = 1; g <= Editor->RowCountData(); ++g)
      if (Editor->ogMarks->GetCell(AColumn, g).trimmed().startsWith(AText)) return g;
    return -1;
  }
  // Types a text into a cell as the grid's editor hands it over.
  void Type(int ARow, const QString& AColumn, const QString& AText) {
    // A cell editor still open on an earlier cell is closed before the selection moves.
    if (Editor->ogMarks->EditorVisible()) Editor->ogMarks->HideCellEditor(false);
    Editor->ogMarks->SelectCell(Editor->ogMarks->OrderOnGridByColName(AColumn), ARow);
    Editor->ogMarks->SetCell(AColumn, ARow, AText);
    // The text is put into the cell by code and not by keys, so the handler is called by hand. The
    // dictionary check, the questions and the fill date that the tests expect are observed after
    // this call.
    Editor->CellChanged(AText, AColumn, ARow);
  }
  QString Png(const char* AName) const {
    // The database is part of the name, so the run on one does not overwrite the picture of the
    // other.
    return TestEnv::BinaryDir() + QString("/tests/marks/%1-%2.png").arg(AName, Postgres() ? "pg" : "fb");
  }
  QStringList Fields(const QString& ABody) const { return ABody.split(QStringLiteral("{#}")); }

  QString EntryA, EntryB, EntryC, EntryD, EntryE;
  TfrmMain* Main = nullptr;
  TfrmDidQuickMarksEdit* Editor = nullptr;
  std::unique_ptr<UiTest::MessageCapture> Capture;
};

TEST_P(QuickMarksServerTest, TheStudentViewShowsTheMarkNumbersInTheirOrder) {
  TfrmDidQuickMarksEdit* w = OpenStudent();
  ASSERT_TRUE(w) << Msgs->Boxes().join('\n').toStdString();
  EXPECT_TRUE(w->opStdHdr->Visible());
  EXPECT_FALSE(w->opUnitHdr->Visible());
  EXPECT_FALSE(w->ofMajors->Enabled());
  EXPECT_FALSE(w->pSmallNavig->Visible());
  // Number 1 (index 1) and 3 (index 5) are passes, 7 (index 4) an exam.
  EXPECT_EQ(w->PassMarks, (QList<int>{1, 3}));
  EXPECT_EQ(w->ExamMarks, (QList<int>{7}));
  // Columns exist only for numbers that have a mark. Within the passes and the exams each number
  // brings its mark and then its date, so number 3 without a date still gets "ZAL_PDATE3".
  EXPECT_EQ(ShownColumns(w->ogMarks), (QStringList{"UTS_CD", "OFR_CD", "FRM_CD", "MERG_CLOSING", "ZAL_1", "ZAL_PDATE1",
                                                  "ZAL_3", "ZAL_PDATE3", "EGZ_7", "EGZ_PDATE7"}));
  const int a = RowOf("OFR_CD", "QME01"), c = RowOf("OFR_CD", "QME03");
  ASSERT_GT(a, 0);
  EXPECT_EQ(w->ogMarks->GetCell("ZAL_1", a), "4");
  EXPECT_EQ(w->ogMarks->GetCell("ZAL_PDATE1", a), "2025-12-01");
  EXPECT_EQ(w->ogMarks->GetCell("ZAL_3", a), "3");
  EXPECT_EQ(w->ogMarks->GetCell("EGZ_7", c), "5");
  EXPECT_EQ(w->ogMarks->GetCell("UTS_CD", a), "QM-1");
  // One letter per data row: this student has the three entries A, B and C, and none is changed
  // right after reading. D and E belong to the other student.
  EXPECT_EQ(w->ModifiedRows(), "NNN");
  EXPECT_FALSE(w->Modified());
  EXPECT_EQ(w->ofZalCols->Items().Count(), 2);
  EXPECT_EQ(w->ocbMarkNo->Items().Count(), 3) << "the shown numbers, passes first";
  // These two bounds separate the kinds of number: up to 3 is a pass, from 7 on an exam. The group
  // fill test relies on the same split when it fills number 7.
  EXPECT_EQ(w->MarkConf().MaxPassID, 3);
  EXPECT_EQ(w->MarkConf().MinExamID, 7);
  // Hiding number 3 hides its two columns and drops it from the fill.
  w->ofZalCols->SetItemChecked(1, false);
  // The list is never really dropped down here, so its closing, where the choice is applied to the
  // columns, is called by hand.
  w->ofZalCols->OnCloseUp(w->ofZalCols);
  EXPECT_FALSE(ShownColumns(w->ogMarks).contains("ZAL_3"));
  EXPECT_EQ(w->ocbMarkNo->Items().Count(), 2);
  w->Repaint();
  UiTest::GrabToPng(w, Png("quickmarks-student"));
}

// "Szybka edycja ocen" of the didactic student list: a student without
// headers is told so; at "Wszystkie" with the details hidden the semester is
// asked for first; at a semester the editor opens on the student's key.
TEST_P(QuickMarksServerTest, TheStudentListsButtonOpensTheEditorOfTheCurrentStudent) {
  auto* list = Make<TfrmDidStudentsList>(nullptr, false);
  // The editor opened by the button is not kept in Editor, so TearDown would not free it by
  // itself. It goes before the list because it holds a pointer to the list's grid, and the guard
  // also covers an ASSERT that leaves the test early.
  auto free = qScopeGuard([list] {
    if (TCustomForm* open = TOOL_FindOpenFormByKind(QuickMarksFormKind)) open->Free();
    list->Free();
  });
  UiTest::ShowAndWait(list);
  TFrameDidStudentsList* f = list->FrameDidStudentsList;
  TLigGrid* g = f->gStudents;
  // The album condition is added after the form's own filter has been applied, and the grid is
  // settled after each load so that the row count is final. The ASSERT inside leaves only this
  // lambda, not the whole test.
  const auto show = [&](const QString& ASem, int AAlbum) {
    f->ocbSem->SelectItemByKey(ASem);
    f->acApplyFilterExecute();
    SettleGrid(g);
    g->SetSQL_Filter(g->SQL_Filter + QString(" and S.ALBUM = %1").arg(AAlbum));
    g->Refresh();
    SettleGrid(g);
    ASSERT_EQ(g->CachedRowsCurrent(), 1);
  };
  f->pDetails->SetVisible(false);
  show("0", kAlbum2);
  Msgs->Calls.clear();
  ASSERT_TRUE(f->obbQuickMarksEdit->Enabled());
  f->obbQuickMarksEdit->Click();
  // The second student has no D_STDSEM row, so this message comes before any talk of choosing a
  // semester.
  EXPECT_EQ(Msgs->Of("info"), QStringList{"Student nie posiada żadnych nagłówków semestru."});
  show("0", kAlbum);
  Msgs->Calls.clear();
  f->obbQuickMarksEdit->Click();
  EXPECT_EQ(Msgs->Of("warning"), QStringList{"Proszę najpierw wybrać semestr dla którego oceny mają być edytowane."});
  // The warning alone is not enough: the button must also have opened nothing.
  EXPECT_EQ(TOOL_FindOpenFormByKind(QuickMarksFormKind), nullptr);
  show("20251", kAlbum);
  Msgs->Calls.clear();
  f->obbQuickMarksEdit->Click();
  auto* w = dynamic_cast<TfrmDidQuickMarksEdit*>(TOOL_FindOpenFormByKind(QuickMarksFormKind));
  ASSERT_NE(w, nullptr) << Msgs->Boxes().join('\n').toStdString();
  EXPECT_EQ(w->FMode, qmemStudent);
  EXPECT_EQ(w->FKey, QString("1{#}%1{#}1{#}20251").arg(kAlbum));
  EXPECT_EQ(w->StudentSEX, "K");
  // The editor remembers the grid it was called from, and this is the very grid of the list.
  EXPECT_EQ(w->LigGrid, g);
}

TEST_P(QuickMarksServerTest, WrongKeysNoEntriesAndTheSortSetting) {
  struct {
    const char* What;
    QString Key;
    TQuickMarksEditMode Mode;
    const char* Box;
  } cases[] = {
      {"a student key of three fields", "1{#}9811{#}1", qmemStudent,
       "error: (TfrmDidQuickMarksEdit.ReadStudentMarks) Błędny format klucza!"},
      {"a unit key of four fields", "QM   1{#}20251{#}QME01{#}1", qmemUnit,
       "error: (TfrmDidQuickMarksEdit.ReadUnitMarks) Błędny format klucza!"},
      {"an offer key of four fields", "QME01{#}0{#}0{#}0", qmemOffer,
       "error: (TfrmDidQuickMarksEdit.ReadOfferMarks) Błędny format klucza!"},
      {"a semester without entries", "1{#}9811{#}1{#}20242", qmemStudent, "warning: Brak wpisów dla wybranego studenta"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    Msgs->Clear();
    // Open has already freed the failed window and reset Editor, so the loop can go straight on to
    // the next key.
    EXPECT_EQ(Open(c.Key, c.Mode), nullptr);
    // Exactly one box: a refused key must not be followed by a second message about missing
    // entries.
    ASSERT_EQ(Msgs->Boxes().size(), 1) << Msgs->Boxes().join('\n').toStdString();
    EXPECT_TRUE(Msgs->Boxes()[0].startsWith(QString::fromUtf8(c.Box))) << Msgs->Boxes()[0].toStdString();
  }
  // "1": by course code, form and entry, the second scheme current.
  TSettings::SetValue("STUD_MARKS_SORT", "1", -1);
  TfrmDidQuickMarksEdit* w = OpenStudent();
  ASSERT_TRUE(w);
  EXPECT_EQ(w->FStdMarksSort, "C.OFR_CD, C.FRM_CD, C.ID");
  EXPECT_EQ(w->ogMarks->CurrentSortSchemeIndex(), 1);
  // Value counts rows from 0 and takes the column's full name here. Sorted by course code, the
  // three entries stand as QME01, QME02, QME03, so rows 0 and 2 show both ends of the order.
  EXPECT_EQ(w->Value(0, "C.OFR_CD").trimmed(), "QME01");
  EXPECT_EQ(w->Value(2, "C.OFR_CD").trimmed(), "QME03");
}

TEST_P(QuickMarksServerTest, AStudentWithoutMarksHasNoMarkColumns) {
  // Just the marks go; the entries stay, so the editor still opens but has no number to make a
  // column for.
  Direct("DELETE FROM D_CRSMRK WHERE CRS_ID IN (SELECT ID FROM D_COURSES WHERE OFR_CD LIKE 'QME%')");
  TfrmDidQuickMarksEdit* w = OpenStudent();
  ASSERT_TRUE(w);
  EXPECT_EQ(ShownColumns(w->ogMarks), (QStringList{"UTS_CD", "OFR_CD", "FRM_CD", "MERG_CLOSING"}));
  EXPECT_FALSE(w->ofZalCols->Enabled());
  EXPECT_FALSE(w->ofEgzCols->Enabled());
  EXPECT_EQ(w->ofZalCols->CaptionAll(), "---");
  ASSERT_EQ(w->ocbMarkNo->Items().Count(), 1);
  // With no number shown, the fill's list still holds one line, and its key "0" is not the number
  // of any mark column.
  EXPECT_EQ(w->ocbMarkNo->Key(), "0");
  // Adding a pass column: the lowest number first, then the next one, and
  // no more than there are pass numbers.
  for (int i = 0; i < 3; ++i) w->AddPassColumn();
  EXPECT_EQ(w->PassMarks, (QList<int>{1, 3}));
  w->AddExamColumn();
  EXPECT_EQ(w->ExamMarks, (QList<int>{7}));
  EXPECT_TRUE(ShownColumns(w->ogMarks).contains("EGZ_PDATE7"));
}

TEST_P(QuickMarksServerTest, TheClassAndCourseViewsAndTheirHeaders) {
  TfrmDidQuickMarksEdit* w = Open("QM   1{#}20251{#}QME01{#}1{#}Kurs QME01{#}QME01", qmemUnit);
  ASSERT_TRUE(w) << Msgs->Boxes().join('\n').toStdString();
  EXPECT_TRUE(w->opUnitHdr->Visible());
  // Entries A and D carry the class code. E belongs to the same course but has no class, so it is
  // not read.
  EXPECT_EQ(w->RowCountData(), 2);
  EXPECT_TRUE(w->olUnit->Caption().startsWith("QM-1 / QME01 Kurs QME01 / ")) << w->olUnit->Caption().toStdString();
  EXPECT_EQ(ShownColumns(w->ogMarks).mid(0, 2), (QStringList{"ALBUM", "MERGED_NAME"}));
  w->Repaint();
  UiTest::GrabToPng(w, Png("quickmarks-unit"));
  w->Free();
  // The offer cases below open new editors, and TearDown frees whatever Editor points to, so the
  // freed window must be forgotten here.
  Editor = nullptr;

  // The key is course, semester, form, teacher and branch, where "0" means all and "NULL" an entry
  // without a teacher. All choices open gives A, D and E, so 3 rows; form 2 without a teacher
  // leaves just E; branch 7 has no entry. A column is hidden once its choice is fixed to one
  // value, but with "NULL" the teacher column stays.
  struct {
    const char* What;
    QString Key;
    int Rows;
    const char *Sem, *Form, *Teacher;
    bool SemShown, FormShown, TeacherShown;
  } cases[] = {
      {"all semesters, forms and teachers", "QME01{#}0{#}0{#}0{#}0", 3, "wszystkie", "wszystkie", "wszyscy", true, true, true},
      {"one form, no teacher", "QME01{#}20251{#}2{#}NULL{#}0", 1, "", "", "", false, false, true},
      {"one teacher, another branch", "QME01{#}0{#}0{#}T001{#}7", 0, "", "", "", true, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    Msgs->Clear();
    TfrmDidQuickMarksEdit* o = Open(c.Key, qmemOffer);
    if (c.Rows == 0) {
      EXPECT_EQ(o, nullptr);
      EXPECT_EQ(Msgs->Boxes(), QStringList{"warning: Brak wpisów na wybrane zajęcia"});
      continue;
    }
    ASSERT_TRUE(o) << Msgs->Boxes().join('\n').toStdString();
    EXPECT_EQ(o->RowCountData(), c.Rows);
    EXPECT_EQ(o->olOfr->Caption(), "Kurs QME01 - QME01");
    // An empty text in the table means that the label is not checked in that case, not that it
    // should be empty.
    if (*c.Sem) EXPECT_EQ(o->olSem3->Caption(), c.Sem);
    if (*c.Form) EXPECT_EQ(o->olFrm->Caption(), c.Form);
    if (*c.Teacher) EXPECT_EQ(o->olTch->Caption(), c.Teacher);
    const QStringList shown = ShownColumns(o->ogMarks);
    EXPECT_EQ(shown.contains("SEM"), c.SemShown);
    EXPECT_EQ(shown.contains("FRM_CD"), c.FormShown);
    EXPECT_EQ(shown.contains("MERGED_TEACHER"), c.TeacherShown);
    if (c.Rows == 3) {
      o->Repaint();
      UiTest::GrabToPng(o, Png("quickmarks-offer"));
    }
    o->Free();
    Editor = nullptr;
  }
}

TEST_P(QuickMarksServerTest, TypedMarksAreCheckedAgainstTheDictionary) {
  TfrmDidQuickMarksEdit* w = OpenStudent();
  ASSERT_TRUE(w);
  const int a = RowOf("OFR_CD", "QME01"), b = RowOf("OFR_CD", "QME02"), c = RowOf("OFR_CD", "QME03");
  // The cases share one editor and run in order, so a later one sees what earlier ones left. "7+"
  // is refused: the cell keeps the typed text but the code stays at the old "4", and only the
  // clearing after it turns the code into "0".
  struct {
    const char* What;
    int Row;
    const char *Column, *Typed;
    std::deque<bool> Answers;
    const char *Shown, *Code, *Box;
  } cases[] = {
      {"the other decimal sign", a, "ZAL_3", "4,5", {}, "4.5", "5", ""},
      {"a current and an archival five, the current one", c, "EGZ_7", "5", {true}, "5", "6", "question: <b>UWAGA:</b>Podana ocena (5)"},
      {"a current and an archival five, the archival one", c, "EGZ_7", "5", {false}, "5", "907", "question: <b>UWAGA:</b>Podana ocena (5)"},
      {"a mark not in the dictionary", a, "ZAL_1", "7+", {}, "7+", "4", "warning: Nieprawidłowa ocena."},
      {"clearing", a, "ZAL_1", "", {}, "", "0", ""},
      {"Bez klasyfikacji, refused", b, "ZAL_1", "4", {false}, "", "", "question: <b>UWAGA:</b> Forma zakończenia"},
      {"Bez klasyfikacji, written", b, "ZAL_3", "4", {true}, "4", "4", "question: <b>UWAGA:</b> Forma zakończenia"},
  };
  // Ticked before the first case, so the accepted marks also get a date. No fill date is chosen,
  // so today's is expected at the end.
  w->chbFillDate->SetChecked(true);
  for (const auto& k : cases) {
    SCOPED_TRACE(k.What);
    Msgs->Clear();
    Msgs->Answers = k.Answers;
    Type(k.Row, k.Column, k.Typed);
    EXPECT_EQ(w->ogMarks->GetCell(k.Column, k.Row), k.Shown);
    // The shown text and the stored code are checked separately, as "5" alone does not tell the
    // current mark, code 6, from the archival one, code 907.
    EXPECT_EQ(w->Value(k.Row - 1, k.Column), k.Code);
    if (*k.Box) {
      ASSERT_EQ(Msgs->Boxes().size(), 1) << Msgs->Boxes().join('\n').toStdString();
      EXPECT_TRUE(Msgs->Boxes()[0].startsWith(QString::fromUtf8(k.Box))) << Msgs->Boxes()[0].toStdString();
    } else {
      EXPECT_TRUE(Msgs->Boxes().isEmpty()) << Msgs->Boxes().join('\n').toStdString();
    }
  }
  // Clearing took the date too; a typed mark with "Wpisuj datę" got one.
  EXPECT_EQ(w->Value(a - 1, "ZAL_PDATE1"), "");
  EXPECT_EQ(w->Value(a - 1, "ZAL_PDATE3"), QDate::currentDate().toString("yyyy-MM-dd"));
  EXPECT_TRUE(w->Modified());
  // Each of the three rows took at least one accepted change in the cases above: A by clearing, B
  // by the confirmed "4", C by its fives.
  EXPECT_EQ(w->ModifiedRows(), "TTT");
}

TEST_P(QuickMarksServerTest, APickedMarkMovesOnAndAskNothingOnBezKlasyfikacji) {
  TfrmDidQuickMarksEdit* w = OpenStudent();
  ASSERT_TRUE(w);
  // The quick pick: current marks only, archival ones with their box ticked.
  EXPECT_EQ(w->sgMarks->Cells(0, 0), "2");
  w->chbArchivalMarks->SetChecked(true);
  // The list of marks is refilled by hand after the tick changes, since the test does not wait for
  // the box to do it.
  w->FillQuickPick();
  EXPECT_TRUE(w->slMarkARC.contains("T"));
  w->chbArchivalMarks->SetChecked(false);
  w->FillQuickPick();
  const int b = RowOf("OFR_CD", "QME02");
  // Not on a mark column: a hint and nothing written.
  w->ogMarks->SelectCell(w->ogMarks->OrderOnGridByColName("OFR_CD"), b);
  Msgs->Clear();
  w->PickMark(0, 1);
  EXPECT_EQ(Msgs->Boxes(), QStringList{"info: Ustaw się najpierw na kolumnie z ocenami."});
  // On the closing-9 row: written without the question, then down a row.
  w->ogMarks->SelectCell(w->ogMarks->OrderOnGridByColName("ZAL_1"), b);
  Msgs->Clear();
  // The text is read from the list before the pick, so the test does not depend on which mark
  // happens to stand in that place.
  const QString picked = w->sgMarks->Cells(0, 1);
  w->PickMark(0, 1);
  // Typing a mark on the same kind of row asks about "Bez klasyfikacji"; picking one must write it
  // with no box at all.
  EXPECT_TRUE(Msgs->Boxes().isEmpty()) << Msgs->Boxes().join('\n').toStdString();
  EXPECT_EQ(w->ogMarks->GetCell("ZAL_1", b), picked);
  EXPECT_EQ(w->ogMarks->CurrentRow(), b + 1);
  // On the last row the cursor stays.
  w->PickMark(0, 1);
  EXPECT_EQ(w->ogMarks->CurrentRow(), 3);
}

TEST_P(QuickMarksServerTest, TheGroupFillWithAndWithoutOverwrite) {
  // Nothing is saved in either round, so the second one opens on the stored marks again and the
  // two can be compared.
  for (bool overwrite : {false, true}) {
    SCOPED_TRACE(overwrite ? "overwrite" : "empty cells only");
    TfrmDidQuickMarksEdit* w = Open("QM   1{#}20251{#}QME01{#}1{#}Kurs QME01{#}QME01", qmemUnit);
    ASSERT_TRUE(w);
    const int own = RowOf("ALBUM", QString::number(kAlbum)), other = RowOf("ALBUM", QString::number(kAlbum2));
    // The key is the mark's code, so "5" fills in the mark shown as "4.5".
    w->ocbMark->SelectItemByKey("5");
    w->ocbMarkNo->SelectItemByKey("1");
    w->ocbOverwrite->SetChecked(overwrite);
    w->odpPDate->SetDate(TDateTime::FromQDate(QDate(2026, 2, 1)));
    w->GroupFill();
    EXPECT_EQ(w->Value(own - 1, "ZAL_1"), overwrite ? "5" : "4");
    // The student's own date comes from the database unless overwritten and may carry a time, so
    // only its date part is compared.
    EXPECT_EQ(w->Value(own - 1, "ZAL_PDATE1").left(10), overwrite ? "2026-02-01" : "2025-12-01");
    EXPECT_EQ(w->Value(other - 1, "ZAL_1"), "5");
    EXPECT_EQ(w->Value(other - 1, "ZAL_PDATE1"), "2026-02-01");
    // Without overwriting, the first student keeps the mark 4 of 2025-12-01 and just the second
    // row changes; with it both rows change.
    EXPECT_EQ(w->ModifiedRows().count('T'), overwrite ? 2 : 1);
    // Number 7 lies above the highest pass number: the exam columns.
    w->AddExamColumn();
    // Nobody in this class has an exam mark, so number 7 has no column at first and has to be
    // added before the fill can offer it.
    ASSERT_EQ(w->ExamMarks, QList<int>{7});
    w->ocbMarkNo->SelectItemByKey("7");
    // Checked before filling: if the list had not taken the key, the fill would run on another
    // number and the failure below would be hard to place.
    ASSERT_EQ(w->ocbMarkNo->Key(), "7");
    w->GroupFill();
    EXPECT_EQ(w->Value(other - 1, "EGZ_7"), "5");
    w->Free();
    Editor = nullptr;
  }
}

TEST_P(QuickMarksServerTest, MarksAreSavedOneByOneAndReadBack) {
  TfrmDidQuickMarksEdit* w = OpenStudent();
  ASSERT_TRUE(w);
  const int a = RowOf("OFR_CD", "QME01"), c = RowOf("OFR_CD", "QME03");
  // With the fill date on, each mark typed below gets 2026-01-30 by itself, while the exam's date
  // is typed by hand and must win for that column.
  w->chbFillDate->SetChecked(true);
  w->dpFillDate->SetDate(TDateTime::FromQDate(QDate(2026, 1, 30)));
  Type(a, "ZAL_1", "4,5");
  Type(a, "ZAL_3", "");
  Type(c, "ZAL_1", "3");
  // A typed date keeps its time of day when it has one.
  Type(c, "EGZ_PDATE7", "2026-01-21 10:30:00");
  // Only what the save itself sends may count, so the requests of opening and reading are dropped
  // first.
  ClearLog();
  EXPECT_TRUE(w->SaveMarks()) << Msgs->Boxes().join('\n').toStdString();
  const auto sent = Log("29");
  // Four cells groups changed: A's number 1 became 4.5 and its number 3 was cleared, C got a new
  // number 1 and a new date for number 7. Entry B was not touched and sends nothing.
  ASSERT_EQ(sent.size(), 4);
  QStringList bodies;
  // The first field is the data-access template and is left out. The next four are entry, number,
  // mark code and date; a cleared mark goes out as code 0 with an empty date.
  for (const auto& s : sent) bodies << Fields(s.Body).mid(1, 4).join('|');
  EXPECT_EQ(bodies, (QStringList{EntryA + "|1|5|2026-01-30 00:00:00.0", EntryA + "|3|0|",
                                 EntryC + "|7|6|2026-01-21 10:30:00", EntryC + "|1|2|2026-01-30 00:00:00.0"}))
      << "an entry's stored marks first, in their numbers' order, then the new ones";
  for (const auto& s : sent) EXPECT_EQ(Fields(s.Body).mid(5), QStringList(7, "-1"));
  // Stored reads live marks only, so the cleared number 3 has disappeared from the list.
  EXPECT_EQ(Stored(EntryA), QStringList{"1=5@2026-01-30"});
  EXPECT_EQ(Stored(EntryC), (QStringList{"1=2@2026-01-30", "7=6@2026-01-21"}));
  // A second save compares again and sends nothing new.
  ClearLog();
  EXPECT_TRUE(w->SaveMarks());
  // After a successful save the written marks become the new state to compare with, otherwise the
  // same four would go out again.
  EXPECT_TRUE(Log("29").isEmpty());
}

TEST_P(QuickMarksServerTest, AFailedMarkStaysUnsavedAndIsNamed) {
  TfrmDidQuickMarksEdit* w = OpenStudent();
  ASSERT_TRUE(w);
  const int a = RowOf("OFR_CD", "QME01"), c = RowOf("OFR_CD", "QME03");
  Type(a, "ZAL_1", "3");
  Type(c, "ZAL_1", "4");
  Type(c, "EGZ_7", "4,5");
  // The pattern fits just entry C's mark number 1, so the other marks are still written by the
  // server. It is set again before each later save that has to fail.
  Script("29", "*{#}" + EntryC + "{#}1{#}*", "ERROR{#}B009:Ocena odrzucona{#}", true);
  ClearLog();
  Msgs->Clear();
  // The single "yes" is the user's wish to go on after the refused mark.
  Msgs->Answers = {true};
  w->SaveExecute();
  EXPECT_EQ(Log("29").size(), 3) << "the user went on after the failure";
  EXPECT_TRUE(w->Modified()) << "the mark not written is still a change";
  // Only the refused mark is named, and by its course, so the user can find the row again.
  ASSERT_EQ(w->FailedMarks.size(), 1);
  EXPECT_TRUE(w->FailedMarks[0].contains("QME03")) << w->FailedMarks[0].toStdString();
  EXPECT_TRUE(Msgs->Of("warning").join('|').contains("Nie zapisano ocen:")) << Msgs->Boxes().join('\n').toStdString();
  // The exam mark of the same entry was written all the same, as code 5, and it keeps its old date
  // because the fill date is not ticked here.
  EXPECT_EQ(Stored(EntryC), (QStringList{"7=5@2026-01-20"}));
  // Stopping at the failure sends nothing more.
  Script("29", "*{#}" + EntryC + "{#}1{#}*", "ERROR{#}B009:Ocena odrzucona{#}", true);
  Type(a, "ZAL_3", "5");
  Msgs->Answers = {true, false};
  ClearLog();
  EXPECT_FALSE(w->SaveMarks());
  // Closing after a failed save keeps the window open.
  Script("29", "*{#}" + EntryC + "{#}1{#}*", "ERROR{#}B009:Ocena odrzucona{#}", true);
  // The first answer asks for saving, the second stops at the refused mark. The save then counts
  // as failed and the window must not close.
  Msgs->Answers = {true, false};
  bool canClose = true;
  w->OnCloseQuery(w, canClose);
  EXPECT_FALSE(canClose);
  // Without saving it closes only after the second answer.
  Msgs->Answers = {false, false};
  w->OnCloseQuery(w, canClose);
  EXPECT_FALSE(canClose);
  Msgs->Answers = {false, true};
  w->OnCloseQuery(w, canClose);
  EXPECT_TRUE(canClose);
}

TEST_P(QuickMarksServerTest, UnregisteringOneAndSeveralStudents) {
  TfrmDidQuickMarksEdit* w = Open("QM   1{#}20251{#}QME01{#}1{#}Kurs QME01{#}QME01", qmemUnit);
  ASSERT_TRUE(w);
  const int other = RowOf("ALBUM", QString::number(kAlbum2));
  // The responder acts inside the dialog that Unregister opens, so the caller has to keep the
  // returned object alive during that call. The two choices are captured by value because they are
  // used after this lambda has returned.
  const auto answer = [](bool ACheckMarks, bool AYes) {
    return std::make_unique<UiTest::ModalResponder>([=](TCustomForm& F) {
      auto* box = UiTest::Find<TLigCheckBox>(&F, QStringLiteral("pMain.CHECK_MARKS"));
      EXPECT_NE(box, nullptr);
      if (box) box->SetChecked(ACheckMarks);
      F.SetModalResult(AYes ? mrOk : mrCancel);
    });
  };
  // A student without a sex code is named and nothing is sent.
  w->ogMarks->GoToDataRow(other);
  ClearLog();
  Msgs->Clear();
  {
    auto r = answer(true, true);
    w->Unregister();
  }
  // The missing sex code is noticed before sending, although the dialog was confirmed with OK.
  EXPECT_TRUE(Log("28").isEmpty());
  EXPECT_TRUE(Msgs->Of("warning").join('|').contains("Bezpłci")) << Msgs->Boxes().join('\n').toStdString();
  // The one with marks stays while they are checked, goes without the check.
  const int own = RowOf("ALBUM", QString::number(kAlbum));
  w->ogMarks->GoToDataRow(own);
  // The order matters: the checked round must leave the entry in place, because the unchecked
  // round then removes it for good.
  for (bool check : {true, false}) {
    SCOPED_TRACE(check ? "marks checked" : "marks not checked");
    ClearLog();
    auto r = answer(check, true);
    w->Unregister();
    const auto sent = Log("28");
    ASSERT_EQ(sent.size(), 1);
    // After the template come the entry, the student's sex code and two flags. The last one
    // carries the tick for checking marks, in the form that the database in use writes true and
    // false.
    EXPECT_EQ(Fields(sent[0].Body).mid(1), (QStringList{EntryA, "K", Postgres() ? "f" : "N", check ? True() : (Postgres() ? "f" : "N")}));
  }
  EXPECT_EQ(w->RowCountData(), 1) << "the unregistered row left the grid";
  // The entry is not erased but marked as deleted, so it must still be found with DEL set to true.
  EXPECT_EQ(DirectValue("SELECT COUNT(*) FROM D_COURSES WHERE ID = " + EntryA + " AND DEL = " + B(true)), "1");
  // Set-up wrote 2 into the class's student count, so one removed student leaves 1.
  EXPECT_EQ(DirectValue("SELECT NSTUD FROM D_UNITS WHERE CODE = 'QM   1'").trimmed(), "1");
}

// "29" and "28" take only the user's own data-access template.
TEST_P(QuickMarksServerTest, AnotherUsersTemplateIsRefusedFromOutside) {
  // This link talks to the server without the editor, so a refusal here is the server's own and
  // not a check made by the client.
  TRawLink link(Server->Host(), Server->Port(), Server->CaFile());
  ASSERT_TRUE(link.Connect());
  ASSERT_TRUE(link.LoginAs(Server->Login(), Server->Password()));
  // The login is the user's own and valid; the template code alone is different from his.
  const std::string other = std::to_string(Session->FVerTemplCD + 1000);
  const std::string id = EntryC.toStdString();
  // The request has the same shape as the one the editor sends: template, entry, number, mark
  // code, date and seven times -1. If accepted it would turn code 6 into 4 and empty the date,
  // which the stored marks below would show.
  const std::string mark = link.Request("29", other + "{#}" + id + "{#}7{#}4{#}{#}-1{#}-1{#}-1{#}-1{#}-1{#}-1{#}-1").Text();
  // Searching backwards from position 0 can match only at the start, so this means "begins with
  // ERROR".
  EXPECT_TRUE(mark.rfind("ERROR", 0) == 0) << mark;
  const std::string unreg = link.Request("28", other + "{#}" + id + "{#}K{#}N{#}N").Text();
  EXPECT_TRUE(unreg.rfind("ERROR", 0) == 0) << unreg;
  EXPECT_EQ(Stored(EntryC), QStringList{"7=6@2026-01-20"});
  EXPECT_EQ(DirectValue("SELECT COUNT(*) FROM D_COURSES WHERE ID = " + EntryC + " AND DEL = " + B(false)), "1");
  // The own template writes.
  const std::string own = std::to_string(Session->FVerTemplCD);
  // The counter-check: a request of the same form with the own template goes through, so the
  // refusals above were not caused by a badly built message.
  EXPECT_EQ(link.Request("29", own + "{#}" + id + "{#}7{#}4{#}2026-01-22 00:00:00.0{#}-1{#}-1{#}-1{#}-1{#}-1{#}-1{#}-1").Text(),
            "OK{#}");
  EXPECT_EQ(Stored(EntryC), QStringList{"7=4@2026-01-22"});
}

// ------------------------------------------------------------ the course's options

// The options dialog of a course prepared as its entry function does it.
TfrmDidGetOfferQMEMOptions* Options(TComponent* AOwner, const QString& AOffer, const QString& ASem) {
  auto* f = Make<TfrmDidGetOfferQMEMOptions>(AOwner);
  // The course has to be known before Prepare, which fills the lists from the course's entries.
  f->OfrCD = AOffer;
  f->Prepare(ASem, QString(), QString());
  return f;
}

// Inside the dialog's modal loop: the semester of the entries, then OK.
void ChooseSemesterAndOK(TfrmDidGetOfferQMEMOptions* AForm) {
  // The semester is picked by its key and not by its place, as the list holds all semesters of the
  // dictionary. An absent key would give the index -1.
  AForm->ocbSem->SetItemIndexCh(AForm->ocbSem->KeyItems().IndexOf("20251"));
  AForm->aOK->Execute();
}

// Key and text are joined as "key=text", so one comparison checks both and their order.
QStringList Items(const TLigComboBox* ACombo) {
  QStringList out;
  for (int i = 0; i < ACombo->Items().Count(); ++i) out << ACombo->KeyItems().Strings(i) + "=" + ACombo->Items().Strings(i);
  return out;
}

// Each list holds what the entries above it hold: the forms of the
// semester, the teachers of the form (" - brak wpisu - " for entries
// without one, counted as the editor reads them, not with every teacher's),
// the branches of the teacher; a semester without entries leaves nothing
// to choose and OK disabled.
TEST_P(QuickMarksServerTest, TheCourseOptionsNarrowTheirListsAndCount) {
  // Two more entries make the numbers differ: form 1 now has one entry without a teacher and three
  // of T001, namely A, D and this one moved to branch 2.
  const QString noTeacher = Entry(kAlbum, "NULL", "QME01", 1, "NULL");
  const QString otherBranch = Entry(kAlbum, "NULL", "QME01", 1, "'T001'");
  DirectOk("UPDATE D_COURSES SET BRANCH = 2 WHERE ID = " + otherBranch);
  TfrmDidGetOfferQMEMOptions* f = Options(Main, "QME01", "20251");
  // The guard frees the dialog on every way out, including an ASSERT in the loop below.
  const auto guard = qScopeGuard([f] { f->Free(); });
  const QString teacher = TOOL_GetDegreeName("3") + " Kowalski Jan";
  const QString form1 = DidDicName("DIC_CRSFRM", 1), form2 = DidDicName("DIC_CRSFRM", 2);
  EXPECT_EQ(f->ocbSem->SelectedKey(), "20251");
  EXPECT_GT(f->ocbSem->KeyItems().IndexOf("20242"), -1) << "every semester of the dictionary";
  EXPECT_EQ(Items(f->ocbFrmCD), (QStringList{"1=" + form1, "2=" + form2}));
  EXPECT_EQ(Items(f->ocbTchCD), (QStringList{"NULL= - brak wpisu - ", "T001=" + teacher}));
  // The line without a teacher comes first and is preselected, so the count starts at its 1 entry
  // and the branch list does not yet show Legnica, which only T001's entries reach.
  EXPECT_EQ(f->ocbTchCD->SelectedKey(), "NULL");
  EXPECT_EQ(Items(f->ocbBranch), (QStringList{"0=Wszystkie", "1=Wrocław"}));
  EXPECT_EQ(f->Count, 1);
  EXPECT_EQ(f->olCount->Caption(), "Obecnie wybrane opcje obejmują 1 rekordów (wpisów)");
  EXPECT_TRUE(f->aOK->Enabled());

  // The steps build on each other in one dialog. An empty list in a row means that this list is
  // not checked. T001 in form 1 gives 3 entries, his branch 2 gives 1, form 2 gives just E, and
  // the last semester gives 0, so no result is asked for there.
  struct {
    const char* What;
    const char *Combo, *Key;
    QStringList Teachers, Branches;
    int Count;
    const char* Result;
  } steps[] = {
      {"the teacher of form 1", "ocbTchCD", "T001", {}, {"0=Wszystkie", "1=Wrocław", "2=Legnica"}, 3,
       "20251{#}1{#}T001{#}0"},
      {"one branch of his", "ocbBranch", "2", {}, {}, 1, "20251{#}1{#}T001{#}2"},
      {"form 2: its entry has no teacher", "ocbFrmCD", "2", {"NULL= - brak wpisu - "}, {"0=Wszystkie", "1=Wrocław"}, 1,
       "20251{#}2{#}NULL{#}0"},
      {"a semester without entries", "ocbSem", "20242", {}, {"0=Wszystkie"}, 0, nullptr},
  };
  for (const auto& c : steps) {
    SCOPED_TRACE(c.What);
    auto* combo = UiTest::Find<TLigComboBox>(f, QString::fromLatin1(c.Combo));
    ASSERT_NE(combo, nullptr);
    combo->SetItemIndexCh(combo->KeyItems().IndexOf(QString::fromLatin1(c.Key)));
    if (!c.Teachers.isEmpty()) EXPECT_EQ(Items(f->ocbTchCD), c.Teachers);
    if (!c.Branches.isEmpty()) EXPECT_EQ(Items(f->ocbBranch), c.Branches);
    EXPECT_EQ(f->Count, c.Count);
    EXPECT_EQ(f->aOK->Enabled(), c.Count > 0);
    if (c.Result) EXPECT_EQ(f->Result(), c.Result);
  }
  // With no entries in the semester there is no form left, and without a form there is no teacher
  // either.
  EXPECT_EQ(f->ocbFrmCD->KeyItems().Count(), 0);
  EXPECT_FALSE(f->ocbFrmCD->Enabled());
  EXPECT_EQ(f->ocbTchCD->KeyItems().Count(), 0);
  // Back to a semester with entries, so that the picture shows filled lists.
  f->ocbSem->SetItemIndexCh(f->ocbSem->KeyItems().IndexOf("20251"));
  f->ocbFrmCD->SetItemIndexCh(0);
  UiTest::ShowAndWait(f);
  f->Repaint();
  UiTest::GrabToPng(f, Png("quickmarks-offer-options"));
}

// OK by the form's closing: an ordinary one closes at once, "Bez
// klasyfikacji" asks first (No keeps the dialog), a form the course does not
// have gives no result; the entry function gives the keys or "NULL", and
// the course list's button opens the editor on them.
TEST_P(QuickMarksServerTest, TheCourseOptionsCloseByTheFormsClosing) {
  // QME03 has an entry in form 2 but only form 1 in D_OFRFRM. The dialog offers the form because
  // of the entry and then finds no closing for it.
  const QString unlisted = Entry(kAlbum, "NULL", "QME03", 2, "'T001'");
  struct {
    const char *What, *Offer;
    std::deque<bool> Answers;
    int Questions;
    TModalResult Result;
  } cases[] = {
      {"closing 1", "QME01", {}, 0, mrOk},
      {"closing 9, answered No", "QME02", {false}, 1, mrNone},
      {"closing 9, answered Yes", "QME02", {true}, 1, mrOk},
      {"a form without its row", "QME03", {}, 0, mrAbort},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    TfrmDidGetOfferQMEMOptions* f = Options(Main, c.Offer, "20251");
    const auto guard = qScopeGuard([f] { f->Free(); });
    // Form 1 stands first and is preselected, so the form without its row has to be chosen
    // explicitly.
    if (QString(c.Offer) == "QME03") f->ocbFrmCD->SetItemIndexCh(f->ocbFrmCD->KeyItems().IndexOf("2"));
    ASSERT_TRUE(f->aOK->Enabled());
    Msgs->Clear();
    Msgs->Answers = c.Answers;
    // The dialog is not shown modally in these cases, so its result is reset here and read after
    // OK; mrNone afterwards means that the dialog would stay open.
    f->SetModalResult(mrNone);
    f->aOK->Execute();
    EXPECT_EQ(Msgs->Of("question").size(), c.Questions);
    if (c.Questions)
      EXPECT_TRUE(Msgs->Of("question")[0].contains("Bez klasyfikacji")) << Msgs->Of("question")[0].toStdString();
    EXPECT_EQ(f->ModalResult(), c.Result);
  }

  // The entry function: "Anuluj" gives "NULL", OK the four keys.
  for (bool ok : {false, true}) {
    UiTest::ModalResponder responder([ok](TCustomForm& F) {
      auto* f = dynamic_cast<TfrmDidGetOfferQMEMOptions*>(&F);
      // The responder may be handed some other dialog, which is left alone.
      if (!f) return;
      if (ok) ChooseSemesterAndOK(f);
      // If OK did not close the dialog, it is cancelled, so that a broken choice gives "NULL" and
      // a failed check rather than a modal loop without end.
      if (f->ModalResult() == mrNone) f->bbCancel->Click();
    });
    // The keys come in the order semester, form, teacher, branch. Here form 1 has no entry without
    // a teacher, so T001 is first in his list and preselected.
    EXPECT_EQ(GetOfferQMEOptions(Main, "QME01", "QME01"), ok ? "20251{#}1{#}T001{#}0" : "NULL");
  }
  // The course list's hook: the editor on the course and the chosen keys.
  UiTest::ModalResponder responder([](TCustomForm& F) {
    auto* f = dynamic_cast<TfrmDidGetOfferQMEMOptions*>(&F);
    if (!f) return;
    ChooseSemesterAndOK(f);
    if (f->ModalResult() == mrNone) f->bbCancel->Click();
  });
  // An empty hook cannot be called, so the test stops here if it was not installed.
  ASSERT_TRUE(bool(OfferQuickMarksHook));
  OfferQuickMarksHook("QME01", "QME01");
  // The hook opens the editor by itself, so it is looked up and stored in Editor, which lets
  // TearDown free it.
  Editor = dynamic_cast<TfrmDidQuickMarksEdit*>(TOOL_FindOpenFormByKind(QuickMarksFormKind));
  ASSERT_NE(Editor, nullptr) << Msgs->Boxes().join('\n').toStdString();
  // The editor's key is the course code put in front of the four keys from the dialog.
  EXPECT_EQ(Editor->FKey, "QME01{#}20251{#}1{#}T001{#}0");
  EXPECT_EQ(Editor->FMode, qmemOffer);
  EXPECT_EQ(Editor->RowCountData(), 2);
}

// A user whose data rights reach the course's entries of faculty 1 only
// sees what the choice covers for him: the server reads him no other
// entry, the count past the client's filter included, so the entries he
// may not see are not told either.
TEST_P(QuickMarksServerTest, TheCourseOptionsCountOnlyWhatTheUserMaySee) {
  // The login carries a letter for the database, so the two runs do not share a name.
  const QString login = QStringLiteral("R_QME_FAC1_%1").arg(Postgres() ? 'P' : 'F');
  const QString sht = login + "_T";
  // Run both before and after the test, so that rows left by an interrupted run do not get in the
  // way. The rights are found through the template's code and must be deleted before the template
  // itself.
  const auto cleanUp = [&] {
    Direct(QString("DELETE FROM G_USERS WHERE LOGIN = '%1'").arg(login));
    Direct(QString("DELETE FROM G_DB_ACCESS WHERE VERACCTMPL_CD IN (SELECT CD FROM DIC_ACCTEMPL WHERE SHT = '%1' AND "
                   "KIND = 0)")
               .arg(sht));
    Direct(QString("DELETE FROM DIC_ACCTEMPL WHERE SHT = '%1' AND KIND = 0").arg(sht));
  };
  cleanUp();
  // This entry fits the choice below in course, form, teacher and semester; just its faculty, set
  // to 2 in the next statement, keeps it out of the user's reach.
  const QString hidden = Entry(kAlbum2, "NULL", "QME01", 1, "'T001'");
  DirectOk("UPDATE D_COURSES SET FAC = 2 WHERE ID = " + hidden);
  DirectOk(QString("INSERT INTO DIC_ACCTEMPL (IDX, NME, SHT, KIND) SELECT MAX(IDX) + 1, 'Wpisy wydziału 1', '%1', 0 FROM "
                   "DIC_ACCTEMPL")
               .arg(sht));
  // The first insert opens all tables except D_COURSES without naming a faculty; the next one
  // gives D_COURSES with university 1 and faculty 1. Both are needed, as the dialog reads other
  // tables too.
  DirectOk(QString("INSERT INTO G_DB_ACCESS (VERACCTMPL_CD, TAB_CD, KIND, SEMACC, CHRG_TYPES) SELECT a.CD, t.CD, 4, 6, '-1' "
                   "FROM DIC_ACCTEMPL a, G_DB_TABLES t WHERE a.SHT = '%1' AND a.KIND = 0 AND t.TABNAME <> 'D_COURSES'")
               .arg(sht));
  DirectOk(QString("INSERT INTO G_DB_ACCESS (VERACCTMPL_CD, TAB_CD, KIND, UNV, FAC, SEMACC, CHRG_TYPES) SELECT a.CD, t.CD, "
                   "4, 1, 1, 6, '-1' FROM DIC_ACCTEMPL a, G_DB_TABLES t WHERE a.SHT = '%1' AND a.KIND = 0 AND t.TABNAME = "
                   "'D_COURSES'")
               .arg(sht));
  DirectOk(QString("INSERT INTO G_USERS (LOGIN, FORENAME, NAME, USRTYPE, VER_TEMPL_CD, HOR_TEMPL_CD) SELECT '%1', 'Wpisy', "
                   "'Wydział 1', 0, a.CD, f.CD FROM DIC_ACCTEMPL a, DIC_ACCTEMPL f WHERE a.SHT = '%2' AND a.KIND = 0 AND "
                   "f.SHT = 'DZIEKANAT' AND f.KIND = 1")
               .arg(login, sht));
  const QString t = True();
  // The settings are in place before the filter is installed and before the user logs in, so his
  // rights are worked out with the semesters given here.
  DataRightsSettings() = {[] { return QStringLiteral("20251"); }, [] { return QStringLiteral("20242"); },
                          [t] { return t; }};
  InstallDataRightsFilter();
  // The guards run in reverse order of their declaration: the dialog is freed first, while the
  // rights still apply, then the filter goes and the user's rows last.
  const auto restore = qScopeGuard([&] {
    RemoveDataRights();
    DataRightsSettings() = {};
    cleanUp();
  });
  // The password is made up for each run, and the table gets only the key derived from it.
  const QString password = RandomPassword(16);
  DirectOk(QString("UPDATE G_USERS SET PASSKEY = '%1' WHERE LOGIN = '%2'").arg(MakePasswordKey(password), login));
  ASSERT_TRUE(CurrentUser().DoLogin(login, password)) << Msgs->Boxes().join('\n').toStdString();
  // Without the loaded rights the count below would say nothing about them, so the test stops here
  // if they are missing.
  ASSERT_TRUE(DBAccessCUBE().Loaded());
  TfrmDidGetOfferQMEMOptions* f = Options(Main, "QME01", "20251");
  const auto guard = qScopeGuard([f] { f->Free(); });
  f->ocbTchCD->SetItemIndexCh(f->ocbTchCD->KeyItems().IndexOf("T001"));
  // Three entries match the choice: A, D and the one of faculty 2. A count of 3 would tell the
  // user about an entry he may not see.
  EXPECT_EQ(f->Count, 2);
  EXPECT_EQ(f->olCount->Caption(), "Obecnie wybrane opcje obejmują 2 rekordów (wpisów)");
}

// The Boolean parameter chooses the database, so each test above runs once against each of the
// two.
INSTANTIATE_TEST_SUITE_P(Db, QuickMarksServerTest, ::testing::Bool(), LoggedInTest::Name);

}  // namespace
