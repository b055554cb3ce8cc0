// The register's student list on both databases: the filter text of the
// controls (nothing chosen, a faculty and its major, only "Nie dotyczy" of
// the group semester, the table modes, archival, dormitory and finishing
// dates, quoted group codes) and the grid reading under it; the delete of a
// student with every dependant through "08" (charges keep every row,
// album 0 is never deleted); the album range and the selection files; the
// group adding in one transaction; the list opening at the last album; F2
// opening the list (grabbed to a PNG) and the comparative edit's refusal.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigFilter.h"
#include "Components/filters/LigPickFilter.h"
#include "Components/filters/LigRangeFilter.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/UniversalReader.h"
#include "dictionaries/DataModel.DicLibrary.h"
#include "dictionaries/DataModel.Dictionaries.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "foundation/link/DbAP_Functions.h"
#include "foundation/sql/DbSQL.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/UiTest.h"
#include "shell/main/taMain.h"
#include "shell/tools/taSelectRows.h"
#include "shell/tools/taStatistics.h"
#include "students/lists/taEwdStudentsList.h"
#include "students/lists/taFrameEwdStudentsList.h"
#include "students/lists/taPickListEwdStudent.h"
#include "security/DataShare.GUI.Frame.h"
#include "shell/tools/taTools_PrintStudents.h"
#include "middletier/DataModel.Generic.User.h"
#include "Components/grids/LigNav.h"
#include "Components/edits/LigSpeedButton.h"
#include "tests/security/SearchBarCheck.h"
#include "tests/support/LoggedInFixture.h"

namespace {

// Fixture for cases that drive the real list window against a logged-in server. A case sets
// controls on the frame that ShownList returns, re-reads the grid with Apply, and compares it with
// the database through Ids and Count. Hooks, dictionaries and the last album are process-wide, so
// SetUp and TearDown both reset shared state; a value left behind would change the next case.
class StudentsListServerTest : public LoggedInTest {
protected:
  void SetUp() override {
    LoggedInTest::SetUp();
    // A fatal assertion in the base SetUp returns from that function alone, so without this check
    // the lines below would go on with no working login or database.
    if (HasFatalFailure()) return;
    InstallUniversalGridHooks();
    TDicLibrary::Instance().Clear();
    TPseudoDicLibrary::Instance().Refresh();
    TTDictionary::Refresh();
    // A new list opens at this album, as ANewListOpensAtTheLastAlbum shows, so a value from an
    // earlier case would move the starting row.
    CurrentStudentAlbum.clear();
    // The generated students are current records, as the list lists them
    // (the demo leaves their kind empty); this binary's own database.
    DirectOk("UPDATE E_STUDENTS SET REC_KIND = 1 WHERE REC_KIND IS NULL");
  }
  // Runs after a failed assertion too, so it must cope with a half-built case: each window pointer
  // may still be null. Hooks go first because several hold references to local variables of a test
  // body that has already returned.
  void TearDown() override {
    PickStudentGroupsHook = nullptr;
    AddStudentToGroupHook = nullptr;
    GetPluginParamValues = nullptr;
    OpenMergeStudentsHook = nullptr;
    SetSaveDialogHook(nullptr);
    GlobalReadCachedRows = nullptr;
    GlobalFillCachedRows = nullptr;
    if (Main) {
      // The application lets go of the main form before the form is destroyed, so it is not left
      // pointing at a freed window.
      Application->SetMainForm(nullptr);
      Main->Free();
    }
    Main = nullptr;
    // Null unless the case called ShownList. The F2 case opens its list through the main window's
    // action and leaves this pointer unset.
    if (List) List->Free();
    List = nullptr;
    UnregisterMainWindowEntries();
    CurrentStudentAlbum.clear();
    TPseudoDicLibrary::Instance().Refresh();
    TTDictionary::Refresh();
    LoggedInTest::TearDown();
  }
  // Stores the window in List, which TearDown frees, and returns its frame, which lives as long as
  // that window. Call it once per case: a second call overwrites List, and TearDown would free the
  // second window alone. The wait for the grid matters because the cases read its cached rows
  // straight afterwards.
  TFrameEwdStudentsList* ShownList() {
    List = Make<TfrmEwdStudentsList>(nullptr);
    UiTest::ShowAndWait(List);
    SettleGrid(List->FrameEwdStudentsList->gStudents);
    return List->FrameEwdStudentsList;
  }
  // Runs the filter action itself rather than a click. PrepareFilter gives a case the filter text;
  // this is the step that makes the grid show the rows for it, so call it before looking at cells.
  void Apply(TFrameEwdStudentsList* AFrame) {
    AFrame->acApplyFilterExecute();
    SettleGrid(AFrame->gStudents);
  }
  // The data rows' values of a column.
  QStringList Column(TLigGrid* AGrid, const char* AColumn) {
    QStringList out;
    // Data rows follow the fixed header rows: with 1 fixed row and 6 cached ones the loop reads
    // rows 1 to 6. It sees cached rows and nothing beyond them, so compare whole columns just for
    // results small enough to be cached in full.
    for (int r = AGrid->FixedRows(); r < AGrid->FixedRows() + AGrid->CachedRowsCurrent(); ++r)
      out << AGrid->GetCell(QString::fromLatin1(AColumn), r).trimmed();
    return out;
  }
  void GoTo(TLigGrid* AGrid, const QString& AColumn, const QString& AValue) {
    for (int r = AGrid->FixedRows(); r < AGrid->FixedRows() + AGrid->CachedRowsCurrent(); ++r)
      if (AGrid->GetCell(AColumn, r).trimmed() == AValue) {
        AGrid->GoToDataRow(r);
        return;
      }
    ADD_FAILURE() << "no row " << AColumn.toStdString() << "=" << AValue.toStdString();
  }
  // Checks a faculty of university 1 and one of its majors in the majors
  // filter; their codes come back.
  void CheckFacultyAndMajor(TLigFilter* AFilter, int& AFac, int& AMjr) {
    const auto majors = TPseudoDicLibrary::Instance().MajorsDictionary();
    // An assertion here leaves this helper but not the calling test, which then goes on with the
    // codes it passed in.
    ASSERT_TRUE(majors);
    const TMajorsEntry* major = nullptr;
    // The test on the pointer keeps the first match. A major's own entry has a major code and
    // speciality 0; entries with a speciality lie below it and would add a further condition to
    // the expected text.
    for (const TMajorsEntry* e : *majors)
      if (!major && e->StudyVector.FUniversity == 1 && e->StudyVector.FMajor != 0 && e->StudyVector.FSpeciality == 0 &&
          !e->Archival)
        major = e;
    ASSERT_NE(major, nullptr);
    // The faculty's own entry carries the same faculty code with major 0. It is selected by entry
    // ID, like the major, while the codes handed back are those the filter text is built from.
    for (const TMajorsEntry* e : *majors)
      if (e->StudyVector.FUniversity == 1 && e->StudyVector.FFaculty == major->StudyVector.FFaculty &&
          e->StudyVector.FMajor == 0)
        AFilter->SelectKey(QString::number(e->ID));
    AFilter->SelectKey(QString::number(major->ID));
    AFac = major->StudyVector.FFaculty;
    AMjr = major->StudyVector.FMajor;
  }
  // Joins the IDs with commas in ascending order, so a selection compared with it must hold the
  // same IDs in the same order. No match gives an empty string.
  QString Ids(const QString& AWhere) {
    QStringList ids;
    for (const auto& row : BodyRows(Server->Sql("SELECT ID FROM E_STUDENTS WHERE " + AWhere.toStdString() + " ORDER BY ID")))
      if (!row.empty()) ids << QString::fromStdString(row[0]).trimmed();
    return ids.join(u',');
  }
  // Keeps the order in which the selection holds its keys, so comparisons with this list check
  // order as well as content.
  QStringList Selected(TLigGrid* AGrid) {
    QStringList out;
    for (int i = 0; i < AGrid->SelectedRows->Count(); ++i) out << (*AGrid->SelectedRows)[i].trimmed();
    return out;
  }
  // Asks the database through DirectValue instead of the server connection that Ids uses, so a
  // stored result is checked by another route. Text that is not a number counts as 0.
  int Count(const QString& ATable, const QString& AWhere) {
    return DirectValue(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(ATable, AWhere)).toInt();
  }

  // Set by the F2 case alone; TearDown detaches it from the application and frees it.
  TfrmMain* Main = nullptr;
  TfrmEwdStudentsList* List = nullptr;
};

TEST_P(StudentsListServerTest, TheFilterTextFollowsTheControls) {
  TFrameEwdStudentsList* f = ShownList();
  TLigGrid* g = f->gStudents;
  // Current records have kind 1 and archival ones 101, so this part stays in each text below. The
  // archival choice narrows it further: REC_KIND>=100 together with in (1,101) leaves 101.
  const QString base = QStringLiteral(" and (S.REC_KIND in (1,101))");
  // Nothing chosen: the first university and the base filter.
  EXPECT_EQ(f->PrepareFilter(fmNormal, {}, {}, false), "(S.UNV=1)" + base);
  // PrepareFilter returns the condition and also sets the grid's table and distinct mode, so these
  // fields describe the latest call. Check them before calling it again.
  EXPECT_EQ(g->SQL_Table, "E_STUDENTS S");
  const int all = g->CachedRowsCurrent();
  EXPECT_GT(all, 50);

  // A faculty and one of its majors: two alternatives in one pair of parentheses.
  int fac = 0, mjr = 0;
  CheckFacultyAndMajor(f->ofMajors, fac, mjr);
  // With faculty 2 and major 3 the expected part is (S.FAC=2) or (S.FAC=2 and S.MJR=3). The first
  // alternative already covers the second, so the rows read are those of the whole faculty. The
  // inner parentheses keep the "or" from escaping the university condition.
  EXPECT_EQ(f->PrepareFilter(fmNormal, {}, {}, false),
            QStringLiteral("(S.UNV=1 and ((S.FAC=%1) or (S.FAC=%1 and S.MJR=%2)))").arg(fac).arg(mjr) + base)
      << f->ofMajors->IDsForSelectedItems().toStdString();
  Apply(f);
  EXPECT_GT(g->CachedRowsCurrent(), 0);
  // Passes when the cached rows do not exceed the faculty's students. With 120 students, 40 cached
  // rows give min 40 and pass, while 130 would give 120 and fail. Equality cannot be asked for,
  // since the count ignores the record kind and the grid may have cached just a part.
  EXPECT_EQ(g->CachedRowsCurrent(), std::min(g->CachedRowsCurrent(), Count("E_STUDENTS", QStringLiteral("UNV = 1 AND FAC = %1").arg(fac))));
  // The majors must be cleared, or their condition would stay in each text that follows.
  f->ofMajors->ResetAll(true);

  // Only "Nie dotyczy": the group join with the semester key -1; the
  // demo's membership of semester -1 is read.
  f->ocbGroupSem->SelectItemByKey("-1");
  EXPECT_EQ(f->PrepareFilter(fmNormal, {}, {}, false), "(S.UNV=1 and (SG.SEM=-1))" + base);
  // The membership table leads this join, so a student without a membership row cannot appear. A
  // membership without a student gives nulls in S and falls out through S.UNV=1.
  EXPECT_EQ(g->SQL_Table, "D_STDGRP SG left join E_STUDENTS S on SG.UNV=S.UNV and SG.ALBUM=S.ALBUM and  SG.DEGNO=S.DEGNO");
  Apply(f);
  EXPECT_EQ(Column(g, "ALBUM"), QStringList{"100006"});

  // Group codes, each quoted; with the semester.
  f->opfGroup->SetText("INF1B, O'X");
  f->ocbGroupSem->SelectItemByKey("20251");
  // The typed text is split at the comma, the blank after it dropped and the apostrophe doubled:
  // O'X becomes 'O''X'. Without the doubling the quote would end the string early and break the
  // statement.
  EXPECT_EQ(f->PrepareFilter(fmNormal, {}, {}, false),
            "(S.UNV=1 and (SG.GRP_CD in ('INF1B','O''X') and (SG.SEM=20251)))" + base);
  Apply(f);
  EXPECT_EQ(Column(g, "ALBUM"), (QStringList{"100150", "100151", "100152", "100153", "100154", "100155"}));

  // The table modes and the applications' join.
  const struct {
    // The group codes and the semester from above are still set, so each expected table contains
    // the D_STDGRP join. Joining from charges or applications gives one row per charge or
    // application, so a student with three charges would come three times; those modes expect
    // sdAlways.
    TEwdStdFilterMode Mode;
    bool App;
    const char* Table;
    TSQLDistinct Distinct;
  } modes[] = {
      {fmNormal, false, "D_STDGRP SG left join E_STUDENTS S on SG.UNV=S.UNV and SG.ALBUM=S.ALBUM and  SG.DEGNO=S.DEGNO",
       sdOnlyForJoins},
      {fmChargesAll, false, "E_STUDENTS S left join D_STDGRP SG on S.UNV=SG.UNV and S.ALBUM=SG.ALBUM and  S.DEGNO=SG.DEGNO",
       sdOnlyForJoins},
      {fmChargesFiltered, false,
       "C_DETAILS DET left join E_STUDENTS S on (DET.WHO_ID=S.ID) left join D_STDGRP SG on S.ALBUM=SG.ALBUM and "
       "S.UNV=SG.UNV and S.DEGNO=SG.DEGNO",
       sdAlways},
      {fmChargesAll, true,
       "E_STUDENTS S left join D_STDGRP SG on S.UNV=SG.UNV and S.ALBUM=SG.ALBUM and  S.DEGNO=SG.DEGNO LEFT JOIN "
       "C_APPLICATION A ON A.WHO_ID = S.ID",
       sdAlways},
  };
  for (const auto& m : modes) {
    SCOPED_TRACE(m.Table);
    // Called for the table and the distinct mode it leaves on the grid; the returned text is not
    // looked at here.
    f->PrepareFilter(m.Mode, {}, {}, m.App);
    EXPECT_EQ(g->SQL_Table, m.Table);
    EXPECT_EQ(g->SQL_Distinct, m.Distinct);
  }
  f->opfGroup->Reset();
  // Key 0 means no semester condition, unlike -1, which is a real value to search for. With the
  // codes cleared too, nothing needs the membership table and its join must disappear.
  f->ocbGroupSem->SelectItemByKey("0");
  f->PrepareFilter(fmChargesFiltered, {}, {}, false);
  // The blank at the end belongs to the expected text, since the comparison is exact.
  EXPECT_EQ(g->SQL_Table, "C_DETAILS DET left join E_STUDENTS S on (DET.WHO_ID=S.ID) ");
  f->PrepareFilter(fmNormal, {}, {}, true);
  EXPECT_EQ(g->SQL_Table, "E_STUDENTS S LEFT JOIN C_APPLICATION A ON A.WHO_ID = S.ID");
  EXPECT_EQ(g->SQL_Distinct, sdAlways);

  // Archival, dormitory (negated) and the finishing dates, read by the server.
  f->cbArchival->SetItemIndex(2);
  f->ofDorm->SelectKey("1");
  // Turns the dormitory choice round, so picking 1 gives not in (1). In SQL a null dormitory code
  // does not satisfy not in, so such students drop out as well.
  f->ofDorm->SetFilterNegative(true);
  f->orfFinishDate->SetDateFrom(EncodeDate(2020, 1, 1));
  f->orfFinishDate->SetDateTo(EncodeDate(2030, 12, 31));
  f->orfFinishDate->SetFullRange(false);
  EXPECT_EQ(f->PrepareFilter(fmNormal, {}, {}, false),
            "(S.UNV=1 and REC_KIND>=100 and DORM_CD not in (1) and (FINISH_DATE>='2020-01-01') and "
            "(FINISH_DATE<='2030-12-31'))" + base);
  // Makes one student meet each condition: 2025-07-01 lies between the two dates and dormitory 0
  // is not 1. The dormitory must be written because a null would fail the negated test. The record
  // kind is not touched, so the demo's student has to be archival already.
  DirectOk("UPDATE E_STUDENTS SET FINISH_DATE = '2025-07-01', DORM_CD = 0 WHERE UNV = 1 AND ALBUM = 100114 AND DEGNO = 1");
  Apply(f);
  EXPECT_EQ(Column(g, "ALBUM"), QStringList{"100114"});
  DirectOk("UPDATE E_STUDENTS SET FINISH_DATE = NULL WHERE UNV = 1 AND ALBUM = 100114 AND DEGNO = 1");
}

TEST_P(StudentsListServerTest, DeletingAStudentTakesEveryDependantAndChargesKeepIt) {
  // A student of its own with a row in every dependant table.
  DirectOk("INSERT INTO E_PHOTO (PHOTO_SIZE) VALUES (3)");
  // The new photo has the highest number as long as nothing else inserts one in between. The ID is
  // kept because the student row that refers to it will be gone when the photo is checked.
  const QString photo = DirectValue("SELECT MAX(ID) FROM E_PHOTO");
  DirectOk(QStringLiteral("INSERT INTO E_STUDENTS (UNV, ALBUM, DEGNO, NAME, FORENAME, SEX, FAC, MJR, SPC, SPZ, BRANCH, STYP, "
                          "SSYS, SEMNO, SEM, REC_KIND, STATUS, PHOTO_ID) VALUES (1, 100991, 1, 'Usuwany', 'Adam', 'M', 1, 1, 0, "
                          "0, 0, 1, 1, 1, 20251, 1, 2, %1)")
               .arg(photo));
  // The database gives this ID. The tables D_STDSEM, D_STDGRP and D_COURSES are tied to the
  // student by university, album and degree number, while the E_ tables and the charges use the
  // ID, so the test needs both forms.
  const QString id = DirectValue("SELECT ID FROM E_STUDENTS WHERE ALBUM = 100991");
  const QString key = "UNV = 1 AND ALBUM = 100991 AND DEGNO = 1";
  DirectOk("INSERT INTO D_STDSEM (UNV, ALBUM, DEGNO, SEM, SEMNO) VALUES (1, 100991, 1, 20251, 1)");
  DirectOk("INSERT INTO D_STDGRP (UNV, ALBUM, DEGNO, SEM, GRP_CD) VALUES (1, 100991, 1, 20251, 'INF1A')");
  DirectOk("INSERT INTO D_COURSES (UNV, ALBUM, DEGNO, SEM, OFR_CD) VALUES (1, 100991, 1, 20251, 'K1')");
  // Marks know their course and not the student, so this number must be read before the delete
  // removes the course row that leads to them.
  const QString course = DirectValue("SELECT ID FROM D_COURSES WHERE ALBUM = 100991");
  DirectOk("INSERT INTO D_CRSMRK (CRS_ID, MARK_NO, MARK) VALUES (" + course + ", 1, 5)");
  DirectOk("INSERT INTO E_STUDY_COURSE (STUDENT_ID, UNV, ALBUM, DEGNO, ACTION_CD) VALUES (" + id + ", 1, 100991, 1, 2)");
  DirectOk("INSERT INTO E_PRACTICES (STUD_ID, KIND) VALUES (" + id + ", 1)");
  DirectOk("INSERT INTO E_STUDENT_INFO (STUD_ID, KIND) VALUES (" + id + ", 1)");
  // A teacher's charge with the same number does not count.
  DirectOk("INSERT INTO C_DETAILS (WHO, WHO_ID, CHRG_TYPE, AMOUNT) VALUES (4, " + id + ", 1, 10)");

  TFrameEwdStudentsList* f = ShownList();
  TLigGrid* g = f->gStudents;
  CurrentStudentAlbum = "100991";
  f->eAlbum->SetText("100991");
  QChar enter(13);
  // Character 13 is Enter, handed straight to the handler, so the search runs without the edit
  // having the keyboard focus.
  f->eAlbum->OnKeyPress(f->eAlbum, enter);
  SettleGrid(g);
  // Fatal on purpose: the deletes below act on the current row, and on another row they would
  // remove a demo student.
  ASSERT_EQ(g->GetCurrentRowCell("ALBUM").trimmed(), "100991");

  // A student's charge keeps every row.
  DirectOk("INSERT INTO C_DETAILS (WHO, WHO_ID, CHRG_TYPE, AMOUNT) VALUES (1, " + id + ", 1, 10)");
  Msgs->Clear();
  // The queued answer says yes to the confirmation, so what stops this attempt is the charge and
  // not the user.
  Msgs->Answers = {true};
  f->DeleteCurrentStudent();
  EXPECT_TRUE(Msgs->Of("warning").contains("Usunięcie rekordu nie powiodło się!")) << Msgs->Boxes().join('\n').toStdString();
  EXPECT_TRUE(Msgs->Boxes().join('\n').contains("Student ma naliczone opłaty")) << Msgs->Boxes().join('\n').toStdString();
  EXPECT_EQ(Count("E_STUDENTS", key), 1);
  // The mark is the dependant furthest from the student. Finding it, the semester and the student
  // still there shows that a refused delete leaves no half-finished work.
  EXPECT_EQ(Count("D_CRSMRK", "CRS_ID = " + course), 1);
  EXPECT_EQ(Count("D_STDSEM", key), 1);
  // Takes the obstacle away, so the next two attempts differ in the user's answer alone.
  DirectOk("DELETE FROM C_DETAILS WHERE WHO = 1 AND WHO_ID = " + id);

  // A No keeps it too.
  Msgs->Answers = {false};
  // Empties the request log, so the check after the refusal sees requests of this attempt only. An
  // answer of No has to stop before "08" is sent.
  ClearLog();
  f->DeleteCurrentStudent();
  EXPECT_TRUE(Log("08").isEmpty());
  EXPECT_EQ(Count("E_STUDENTS", key), 1);

  Msgs->Clear();
  Msgs->Answers = {true};
  f->DeleteCurrentStudent();
  EXPECT_TRUE(Msgs->Of("warning").isEmpty()) << Msgs->Boxes().join('\n').toStdString();
  // Fatal, because the next line takes the first entry of the log.
  ASSERT_EQ(Log("08").size(), 1);
  // The body is the table, {#}, then the key parts joined with {$}: university 1, album 100991,
  // degree number 1. The dependants are not listed, so finding them is up to the server.
  EXPECT_EQ(Log("08").first().Body, "E_STUDENTS{#}1{$}100991{$}1");
  // Each table comes with the condition that used to find its row, since the tables are tied to
  // the student in different ways.
  const struct {
    const char* Table;
    QString Where;
  } gone[] = {{"E_STUDENTS", key},
              {"D_STDSEM", key},
              {"D_STDGRP", key},
              {"D_COURSES", key},
              {"D_CRSMRK", "CRS_ID = " + course},
              {"E_STUDY_COURSE", "STUDENT_ID = " + id},
              {"E_PRACTICES", "STUD_ID = " + id},
              {"E_STUDENT_INFO", "STUD_ID = " + id},
              {"E_PHOTO", "ID = " + photo}};
  for (const auto& t : gone) EXPECT_EQ(Count(t.Table, t.Where), 0) << t.Table;
  // WHO_ID identifies a person only together with WHO: 1 is a student and 4 a teacher. A delete
  // that went by the number alone would take this charge too.
  EXPECT_EQ(Count("C_DETAILS", "WHO = 4 AND WHO_ID = " + id), 1);
  DirectOk("DELETE FROM C_DETAILS WHERE WHO = 4 AND WHO_ID = " + id);

  // Album 0: the list asks and stops; the server refuses it from elsewhere.
  DirectOk("INSERT INTO E_STUDENTS (UNV, ALBUM, DEGNO, NAME, FORENAME, FAC, MJR, REC_KIND) VALUES (1, 0, 7, 'Kandydat', "
           "'Bez', 1, 1, 1)");
  // The row was inserted after the list had been read, so the list is put into sort scheme 0 and
  // read again. Album 0 must then be the first row, which is asserted before the delete acts on
  // it.
  g->QuietChangeSortScheme(0);
  g->Refresh();
  SettleGrid(g);
  g->First();
  SettleGrid(g);
  ASSERT_EQ(g->GetCurrentRowCell("ALBUM").trimmed(), "0");
  Msgs->Answers = {true};
  ClearLog();
  f->DeleteCurrentStudent();
  EXPECT_TRUE(Log("08").isEmpty());
  QString reply;
  Msgs->Clear();
  // Sends the key straight to the cascade call, past the list's own check. A result of 0 or less
  // means that nothing was deleted, and the count after it confirms that the row stayed.
  EXPECT_LE(SQLDeleteCascade("E_STUDENTS", "1{$}0{$}7", reply), 0);
  EXPECT_EQ(Count("E_STUDENTS", "ALBUM = 0 AND DEGNO = 7"), 1);
  DirectOk("DELETE FROM E_STUDENTS WHERE ALBUM = 0 AND DEGNO = 7");
}

TEST_P(StudentsListServerTest, TheAlbumRangeAndTheSelectionFiles) {
  TFrameEwdStudentsList* f = ShownList();
  TLigGrid* g = f->gStudents;
  // A marker that shows whether a refused range touches the selection: it must still be the only
  // entry after both calls below.
  g->SelectedRows->Add("7");
  // Equal ends: the warning, nothing else; an empty end: nothing.
  Msgs->Clear();
  f->SelectAlbumRange("100010", "100010");
  EXPECT_EQ(Msgs->Of("warning"), QStringList{"Numer kończący zakres musi być większy niż początkowy!"});
  f->SelectAlbumRange("100010", "");
  EXPECT_EQ(Selected(g), QStringList{"7"});

  // Under "all rows" the range leaves that mode and selects its rows.
  g->SelectAllRows();
  // While AllRowsSelected is set, SelectedRows holds the rows taken out of the selection. A range
  // has to switch the mode off, or the same IDs would mean the opposite.
  ASSERT_TRUE(g->AllRowsSelected);
  f->SelectAlbumRange("100010", "100013");
  EXPECT_FALSE(g->AllRowsSelected);
  EXPECT_EQ(Selected(g).join(u','), Ids("UNV = 1 AND ALBUM BETWEEN 100010 AND 100013 AND REC_KIND IN (1, 101)"));

  // Under the group filter the range reads over the group join.
  f->opfGroup->SetText("INF1B");
  f->ocbGroupSem->SelectItemByKey("0");
  Apply(f);
  Msgs->Clear();
  f->SelectAlbumRange("100140", "100153");
  // The range starts at 100140 but group INF1B begins at 100150, so 100150 to 100153 remain. The
  // rows of the range before are gone, so a new range replaces the selection instead of adding to
  // it.
  EXPECT_EQ(Selected(g).join(u','), Ids("UNV = 1 AND ALBUM BETWEEN 100150 AND 100153")) << Msgs->Boxes().join('\n').toStdString();

  // The files: the selection and the deselection round trip; the kind by
  // the extension in any case; anything else refused, the selection kept.
  QTemporaryDir dir;
  const QString tsl = dir.filePath("zaznaczenie.TsL"), txl = dir.filePath("odznaczenie.txl");
  ASSERT_TRUE(f->SaveSelectionFile(tsl));
  QFile file(tsl);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QStringList ids = Selected(g);
  // The format is one ID per line with CR LF after each, the last one included. Selected rows 12
  // and 15 would give "12\r\n15\r\n".
  EXPECT_EQ(file.readAll(), (ids.join("\r\n") + "\r\n").toLatin1());
  file.close();
  // Emptied first, so the IDs compared below can only have come from the file.
  g->SelectedRows->Clear();
  ASSERT_TRUE(f->LoadSelectionFile(tsl));
  EXPECT_FALSE(g->AllRowsSelected);
  EXPECT_EQ(Selected(g), ids);
  // Saved while the grid is in ordinary mode, yet loading it turns AllRowsSelected on. The
  // extension decides the meaning; the IDs inside are the same in both kinds of file.
  ASSERT_TRUE(f->SaveSelectionFile(txl));
  ASSERT_TRUE(f->LoadSelectionFile(txl));
  EXPECT_TRUE(g->AllRowsSelected);
  EXPECT_EQ(Selected(g), ids);

  // Each file has one reason to be refused. The .txt is a copy of a good selection, so its
  // extension alone is wrong. The .tsl has a valid first line, 12, and a second one that is not a
  // number, so the whole file must be rejected and not loaded up to the bad line.
  const QString txt = dir.filePath("inne.txt"), bad = dir.filePath("zly.tsl");
  QFile::copy(tsl, txt);
  {
    // The inner block closes the file, so its text is written out before the list reads it.
    QFile b(bad);
    ASSERT_TRUE(b.open(QIODevice::WriteOnly));
    b.write("12\r\n1 OR 1=1\r\n");
  }
  for (const QString& refused : {txt, bad}) {
    SCOPED_TRACE(refused.toStdString());
    Msgs->Clear();
    EXPECT_FALSE(f->LoadSelectionFile(refused));
    EXPECT_EQ(Msgs->Of("warning").size(), 1);
    EXPECT_TRUE(g->AllRowsSelected);
    EXPECT_EQ(Selected(g), ids);
  }
  // The messages are cleared in each round, so this is the warning for the last file. It must open
  // with "Plik " and the path: for a path starting with "/" the first six characters are "Plik /".
  EXPECT_EQ(Msgs->Of("warning").value(0).left(6), "Plik " + bad.left(1));

  // The save dialog proposes the deselection file while all rows are selected.
  QStringList proposed;
  SetSaveDialogHook([&proposed](QFileDialog&, TSaveDialog& ASource) { proposed << ASource.DefaultExt + "|" + ASource.Filter + "|" + ASource.FileName; });
  f->mniSaveSelectionClick();
  // Switches the mode between the two clicks, so the second proposal differs from the first in
  // extension and filter while the file name stays the same.
  g->AllRowsSelected = false;
  f->mniSaveSelectionClick();
  EXPECT_EQ(proposed, (QStringList{"txl|Plik odznaczeń Tarvo|*.txl|zaznaczenie_tarvo",
                                   "tsl|Plik zaznaczeń Tarvo|*.tsl|zaznaczenie_tarvo"}));
}

TEST_P(StudentsListServerTest, GroupAddingIsAllOrNothing) {
  TFrameEwdStudentsList* f = ShownList();
  TLigGrid* g = f->gStudents;
  int asked = 0;
  // Stands in for the parameter window: it checks what the list asks for and answers with a shown
  // text and the code 20251. The code is what must arrive in the membership rows.
  GetPluginParamValues = [&asked](const QString& ACaption, const QString& ANames, const QString& ATypes,
                                  const QString& ADefaults, const QString& ATables, const QString&, const QString&,
                                  const QString&, QString& AShown, QString& AResults) {
    ++asked;
    EXPECT_EQ(ACaption, "Podaj semestr");
    EXPECT_EQ(ANames + "|" + ATypes + "|" + ADefaults + "|" + ATables, "Semestr|DB_COMBO|0|DIC_SEM");
    AShown = "2025/2026 zimowy";
    AResults = "20251";
    return true;
  };
  // No group chosen: nothing asked, nothing added.
  PickStudentGroupsHook = [](TComponent*, QStringList&) { return false; };
  for (const char* album : {"100020", "100021", "100022"})
    g->SelectedRows->Add(DirectValue(QStringLiteral("SELECT ID FROM E_STUDENTS WHERE UNV = 1 AND DEGNO = 1 AND ALBUM = %1").arg(album)));
  ASSERT_EQ(g->SelectedRows->Count(), 3);
  f->btnAddToGroupClick();
  // The group is picked before the semester is asked for, so cancelling the group must end the
  // action without a second window.
  EXPECT_EQ(asked, 0);

  PickStudentGroupsHook = [](TComponent*, QStringList& ACodes) {
    ACodes = {"MAT1"};
    return true;
  };
  const QString members = "GRP_CD = 'MAT1' AND SEM = 20251 AND ALBUM BETWEEN 100020 AND 100022";
  // Each add writes in the list's transaction; the second one fails.
  int adds = 0;
  // Fails on the second call without writing. By then the first student's row has been inserted,
  // so the list must roll it back, and the third student must not be tried: two calls and no rows.
  AddStudentToGroupHook = [&adds](int AUnv, int AAlbum, int ADegno, bool, const QString&, int ASem, const QString& AGroup) {
    if (++adds == 2) return false;
    TUpdateInsertSQL row;
    row.Put("UNV", AUnv);
    row.Put("ALBUM", AAlbum);
    row.Put("DEGNO", ADegno);
    row.Put("SEM", ASem);
    row.Put("GRP_CD", AGroup);
    return row.Insert("D_STDGRP", tfWithFooter, false);
  };
  f->btnAddToGroupClick();
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(adds, 2);
  EXPECT_EQ(Count("D_STDGRP", members), 0);

  // All three go in together.
  adds = 10;
  // The counter starts at 10, so the three calls count 11, 12 and 13, never reach 2, and the hook
  // inserts each time.
  f->btnAddToGroupClick();
  EXPECT_EQ(Count("D_STDGRP", members), 3);
  DirectOk("DELETE FROM D_STDGRP WHERE " + members);
}

TEST_P(StudentsListServerTest, ANewListOpensAtTheLastAlbum) {
  // Must be set before the window is created, because the list reads it while opening.
  CurrentStudentAlbum = "100150";
  TFrameEwdStudentsList* f = ShownList();
  TLigGrid* g = f->gStudents;
  EXPECT_EQ(g->GetCurrentRowCell("ALBUM").trimmed(), "100150");
  EXPECT_EQ(CurrentStudentAlbum, "100150");
  g->Next();
  // With the details panel open, a row change writes the new row's album here, so the next list to
  // open would start at that row.
  EXPECT_EQ(CurrentStudentAlbum, g->GetCurrentRowCell("ALBUM").trimmed());
  // The details show the student; without the panel a row change clears the album.
  EXPECT_FALSE(f->lIdent->Caption().trimmed().isEmpty());
  f->SetPanelDetails(false);
  g->Next();
  EXPECT_TRUE(CurrentStudentAlbum.isEmpty());

  TStudentBasicData data;
  // The data comes from the current row and not from the remembered album, which is empty at this
  // point.
  f->GetStudentBasicData(data);
  EXPECT_EQ(data.ID, g->GetCurrentRowCell("ID").trimmed().toInt());
  EXPECT_EQ(data.Album, g->GetCurrentRowCell("ALBUM").trimmed().toInt());
  EXPECT_EQ(data.StudentVector.FUniversity, 1);
}

TEST_P(StudentsListServerTest, TheSurnameSearchLandsOnTheNameWhateverItsLetterCase) {
  // One surname written two ways (the edit window stores it in capitals)
  // and a surname with a Polish first letter.
  const struct {
    const char* Album;
    const char* Name;
  } students[] = {{"990001", "Radka"}, {"990002", "RADKA"}, {"990003", "Łęcka"}};
  for (const auto& s : students)
    DirectOk(QStringLiteral("INSERT INTO E_STUDENTS (UNV, ALBUM, DEGNO, NAME, FORENAME, SEX, FAC, MJR, SPC, SPZ, BRANCH, "
                            "STYP, SSYS, PROFILE, SEMNO, SEM, REC_KIND, STATUS) VALUES (1, %1, 1, '%2', 'ANNA', 'K', 1, 1, "
                            "0, 0, 1, 1, 1, 1, 1, 20251, 1, 2)")
                 .arg(QString::fromLatin1(s.Album), QString::fromUtf8(s.Name)));
  TFrameEwdStudentsList* f = ShownList();
  TLigGrid* g = f->gStudents;
  // The list's rows in the database's own order of the surname scheme.
  const QString filter = g->SQL_Filter.trimmed().isEmpty() ? QStringLiteral("1=1") : g->SQL_Filter;
  QStringList order;
  // The expected order is asked from the server itself, because two databases may sort letters and
  // capitals differently. The keys after the surname end with the ID, so no two rows tie and each
  // row has definite neighbours.
  for (const auto& row : BodyRows(Server->Sql(("SELECT S.ID FROM " + g->SQL_Table + " WHERE " + filter +
                                               " ORDER BY S.NAME, S.FORENAME, S.ALBUM, S.DEGNO, S.UNV, S.ID")
                                                  .toStdString())))
    if (!row.empty()) order << QString::fromStdString(row[0]).trimmed();
  ASSERT_GT(order.size(), 3);
  // The first three spellings must all reach 990001. Both records have the same forename, so where
  // case is ignored the lower album comes first; typing RADKA must not jump to 990002, although
  // that one matches exactly.
  const struct {
    const char* Typed;
    const char* Album;
  } cases[] = {{"radka", "990001"}, {"RADKA", "990001"}, {"Radka", "990001"}, {"łęcka", "990003"}, {"ŁĘCKA", "990003"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Typed);
    f->eName->SetText(QString::fromUtf8(c.Typed));
    QChar enter(13);
    f->eName->OnKeyPress(f->eName, enter);
    SettleGrid(g);
    EXPECT_EQ(g->GetCurrentRowCell("ALBUM").trimmed(), QString::fromLatin1(c.Album))
        << g->GetCurrentRowCell("NAME").toStdString();
    // The rows before and after are the order's neighbours: the paging's
    // conditions compare as the order sorts.
    const qsizetype at = order.indexOf(g->GetCurrentRowCell("ID").trimmed());
    // indexOf gives -1 for a row that is not in the list, which this stops as well. Together the
    // two checks make sure that a row exists on both sides before order[at - 1] and order[at + 1]
    // are read.
    ASSERT_GE(at, 1);
    ASSERT_LT(at, order.size() - 1);
    g->Prior();
    SettleGrid(g);
    EXPECT_EQ(g->GetCurrentRowCell("ID").trimmed(), order[at - 1]);
    // One step returns to the row that was found and the second goes past it: from position 10,
    // Prior goes to 9 and the two steps end at 11.
    g->Next();
    g->Next();
    SettleGrid(g);
    EXPECT_EQ(g->GetCurrentRowCell("ID").trimmed(), order[at + 1]);
  }
  DirectOk("DELETE FROM E_STUDENTS WHERE UNV = 1 AND ALBUM BETWEEN 990001 AND 990003");
}

TEST_P(StudentsListServerTest, F2OpensTheListAndTheComparisonWantsTwoStudents) {
  // The list's entry is registered before the main window is built, and the action looked up below
  // depends on it.
  RegisterEwdStudentsListWindow();
  Main = Make<TfrmMain>(nullptr);
  Application->SetMainForm(Main);
  UiTest::ShowAndWait(Main);
  Main->ActionUpdate();
  TAction* action = Main->FindAction("acEwdStudentsList");
  ASSERT_NE(action, nullptr);
  EXPECT_EQ(action->ShortCut, TextToShortCut("F2"));
  EXPECT_TRUE(action->Enabled());
  action->Execute();
  // The action returns no window, so the form is searched for by its kind. The cast gives null
  // both when nothing opened and when the form has another type, and the next line stops on
  // either.
  auto* form = dynamic_cast<TfrmEwdStudentsList*>(TOOL_FindOpenFormByKind(EwdStudentsListFormKind));
  ASSERT_NE(form, nullptr);
  TFrameEwdStudentsList* f = form->FrameEwdStudentsList;
  TLigGrid* g = f->gStudents;
  SettleGrid(g);
  EXPECT_EQ(form->Caption(), "Lista studentów");
  EXPECT_EQ(form->WindowState(), wsMaximized);
  EXPECT_GT(g->CachedRowsCurrent(), 50);
  // SetUp cleared the remembered album, so the list opens from its beginning, with the lowest
  // album in the first data row.
  EXPECT_EQ(g->GetCell("ALBUM", g->FixedRows()).trimmed(),
            DirectValue("SELECT MIN(ALBUM) FROM E_STUDENTS WHERE UNV = 1 AND REC_KIND IN (1, 101)"));
  // The frame's keys reach it through its window: Ctrl+2 opens the search
  // bar, Esc closes it, Ctrl+3 hides the filters.
  UiTest::KeyClick(form, Qt::Key_2, Qt::ControlModifier);
  EXPECT_TRUE(f->pSearching->Visible());
  UiTest::KeyClick(form, Qt::Key_Escape);
  EXPECT_FALSE(f->pSearching->Visible());
  UiTest::KeyClick(form, Qt::Key_3, Qt::ControlModifier);
  EXPECT_FALSE(f->pFilters->Visible());
  UiTest::KeyClick(form, Qt::Key_3, Qt::ControlModifier);
  EXPECT_TRUE(f->pFilters->Visible());
  // The statistics of the module.
  EXPECT_TRUE(f->btnStats->Enabled());
  const QImage shot = UiTest::Grab(form);
  EXPECT_FALSE(shot.isNull());
  // The picture is saved only when the variable names a directory; an ordinary run checks just
  // that the grab is not empty.
  if (const QByteArray dir = qgetenv("TARVO_GRAB_DIR"); !dir.isEmpty())
    shot.save(QDir(QString::fromLocal8Bit(dir)).filePath(QStringLiteral("frmEwdStudentsList.png")));

  int opened = 0;
  // Takes the place of the comparison window and counts its openings. It must be handed exactly
  // the two marked rows.
  OpenMergeStudentsHook = [&opened](TComponent*, TDbTable& ARows) {
    ++opened;
    EXPECT_EQ(ARows.Count(), 2);
  };
  Msgs->Clear();
  form->btnCompareClick();
  EXPECT_EQ(Msgs->Of("warning"), QStringList{"Proszę najpierw zaznaczyć dokładnie 2 osoby do edycji porównawczej."});
  for (const char* album : {"100030", "100031"})
    g->SelectedRows->Add(DirectValue(QStringLiteral("SELECT ID FROM E_STUDENTS WHERE UNV = 1 AND DEGNO = 1 AND ALBUM = %1").arg(album)));
  form->btnCompareClick();
  // One opening after two clicks also shows that the refused click did not reach the hook.
  EXPECT_EQ(opened, 1);
}

TEST_P(StudentsListServerTest, ThePickListRemembersTheLastPickAndFeedsEveryHook) {
  InstallStudentPickHooks();
  // Removes the hooks even when a fatal assertion ends the case early; TearDown does not do it.
  auto unhook = qScopeGuard([] { RemoveStudentPickHooks(); });
  // Both remembered values outlive a window, so they are emptied to let the first opening start
  // without a previous choice.
  LastPickedAlbum().clear();
  LastPickedKeys().clear();
  // Cancel: nothing chosen, a condition that selects nobody.
  {
    auto* pick = Make<TfrmPickListEwdStudent>(nullptr);
    auto free = qScopeGuard([pick] { pick->Free(); });
    // Has to exist before ShowModal, which does not return until the window is closed. The
    // responder then acts as the user from inside that call.
    UiTest::ModalResponder cancel([](TCustomForm& AForm) {
      if (auto* p = dynamic_cast<TfrmPickListEwdStudent*>(&AForm)) {
        SettleGrid(p->FrameEwdStudentsList->gStudents);
        p->btnCancelClick();
      }
    });
    pick->ShowModal(false);
    EXPECT_FALSE(pick->Choosen);
    // This condition is false for each row, so a caller that uses it without looking at Choosen
    // reads nobody instead of everybody.
    EXPECT_EQ(pick->SelectionWhere, "1=-1");
    EXPECT_EQ(pick->SimpleCode, "-1");
    EXPECT_EQ(pick->Caption(), "Lista wyboru studenta (Ewidencja)");
  }

  // Several: the choice and the selected rows are remembered at close.
  const QString a = DirectValue("SELECT ID FROM E_STUDENTS WHERE UNV = 1 AND DEGNO = 1 AND ALBUM = 100152");
  const QString b = DirectValue("SELECT ID FROM E_STUDENTS WHERE UNV = 1 AND DEGNO = 1 AND ALBUM = 100153");
  {
    auto* pick = Make<TfrmPickListEwdStudent>(nullptr);
    auto free = qScopeGuard([pick] { pick->Free(); });
    UiTest::ModalResponder choose([&](TCustomForm& AForm) {
      auto* p = dynamic_cast<TfrmPickListEwdStudent*>(&AForm);
      if (!p) return;
      TFrameEwdStudentsList* f = p->FrameEwdStudentsList;
      SettleGrid(f->gStudents);
      f->eAlbum->SetText("100153");
      QChar enter(13);
      f->eAlbum->OnKeyPress(f->eAlbum, enter);
      SettleGrid(f->gStudents);
      // The current row is 100153, and both students are marked as well. The choice therefore has
      // a current album and a set of keys, which are remembered separately.
      f->gStudents->SelectedRows->Add(a);
      f->gStudents->SelectedRows->Add(b);
      p->btnChooseClick();
    });
    pick->ShowModal(true);
    EXPECT_TRUE(pick->Choosen);
    EXPECT_EQ(pick->Caption(), "Lista wyboru studentów (Ewidencja)");
    EXPECT_TRUE(pick->SelectionWhere.contains(a)) << pick->SelectionWhere.toStdString();
    // With several rows marked there is no single code to give, so the value stays at -1 and the
    // condition carries the choice.
    EXPECT_EQ(pick->SimpleCode, "-1");
  }
  EXPECT_EQ(LastPickedAlbum(), "100153");
  EXPECT_EQ(LastPickedKeys(), a + "," + b);

  // The next opening starts there with the same rows selected.
  {
    auto* pick = Make<TfrmPickListEwdStudent>(nullptr);
    auto free = qScopeGuard([pick] { pick->Free(); });
    QString album;
    QStringList selected;
    // Looks at the state the window opens with and then cancels, touching neither the row nor the
    // selection, so what is seen comes from memory alone.
    UiTest::ModalResponder look([&](TCustomForm& AForm) {
      auto* p = dynamic_cast<TfrmPickListEwdStudent*>(&AForm);
      if (!p) return;
      TLigGrid* g = p->FrameEwdStudentsList->gStudents;
      SettleGrid(g);
      album = g->GetCurrentRowCell("ALBUM").trimmed();
      selected = Selected(g);
      p->btnCancelClick();
    });
    pick->ShowModal(true);
    EXPECT_EQ(album, "100153");
    EXPECT_EQ(selected, (QStringList{a, b}));
  }

  // Each hook gives the student chosen.
  UiTest::ModalResponder chooseCurrent([](TCustomForm& AForm) {
    // One responder serves the three windows opened below, one per hook. It never moves the row,
    // so each choice is the row at which the window opened.
    if (auto* p = dynamic_cast<TfrmPickListEwdStudent*>(&AForm)) {
      SettleGrid(p->FrameEwdStudentsList->gStudents);
      p->btnChooseClick();
    }
  });
  QString code, ident;
  ASSERT_TRUE(TOOL_PickEwdStudent(nullptr, code, ident));
  // The remembered album 100153 places the window on student b, which is why the hooks return b
  // without a search.
  EXPECT_EQ(code, b);
  TStudentBasicData data;
  ASSERT_TRUE(PickDataShareStudentHook(nullptr, data));
  EXPECT_EQ(data.ID, b.toInt());
  EXPECT_EQ(data.Album, 100153);
  std::vector<std::unique_ptr<TGenericUser>> users;
  ASSERT_TRUE(ChooseStudentsThroughHook(nullptr, users));
  // The single picks before left no selected rows: the current student.
  ASSERT_EQ(users.size(), 1u);
  EXPECT_EQ(users[0]->UserKey.WhoID, b.toInt());
  // Who 1 marks a student, the same code that WHO has in the charges.
  EXPECT_EQ(users[0]->UserKey.Who, 1);
  EXPECT_EQ(users[0]->Descriptor.IDFiled, "100153");
}

TEST_P(StudentsListServerTest, TheDataShareRegistersInsertOpensThePickList) {
  InstallStudentPickHooks();
  auto unhook = qScopeGuard([] { RemoveStudentPickHooks(); });
  auto* window = Make<TfrmDataShare>(nullptr);
  auto free = qScopeGuard([window] { window->Free(); });
  UiTest::ShowAndWait(window);
  TframeDataShare* frame = window->frameDataShare;
  // Checked first, because a click on a disabled button would open nothing and the failure would
  // then point to the wrong place.
  ASSERT_TRUE(frame->navDataShare->Button(onbInsert)->Enabled());
  // "+" opens the pick list first; a cancel there opens nothing else.
  QStringList shown;
  // Records the class of each modal window in the order of opening. A window other than the pick
  // list is cancelled too, so an unexpected one fails the comparison at the end instead of holding
  // up the run.
  UiTest::ModalResponder pick([&shown](TCustomForm& AForm) {
    shown << AForm.ClassName();
    if (auto* p = dynamic_cast<TfrmPickListEwdStudent*>(&AForm)) {
      SettleGrid(p->FrameEwdStudentsList->gStudents);
      p->btnCancelClick();
    } else {
      AForm.SetModalResult(mrCancel);
    }
  });
  frame->navDataShare->Button(onbInsert)->Click();
  // Lets pending events run, so a window opened shortly after the cancel would still be recorded.
  UiTest::ProcessEvents();
  EXPECT_EQ(shown, QStringList{"TfrmPickListEwdStudent"});
}

// Every column the comparative edit of two records reads, per category,
// over the demo's pair (albums 100401 and 100402).
TEST_P(StudentsListServerTest, ThePairsCategoriesReadOnBothDatabases) {
  const QString a = DirectValue("SELECT ID FROM E_STUDENTS WHERE UNV = 1 AND ALBUM = 100401 AND DEGNO = 1");
  const QString b = DirectValue("SELECT ID FROM E_STUDENTS WHERE UNV = 1 AND ALBUM = 100402 AND DEGNO = 1");
  // An empty ID would turn conditions such as "ID=" into broken SQL, so a missing demo student is
  // reported here and not as a failed category.
  ASSERT_FALSE(a.isEmpty());
  ASSERT_FALSE(b.isEmpty());
  // The columns have no table prefix, so this key suits reads where a single table has them. The
  // group category spells its condition out with the S prefix.
  const QString keyA = "UNV=1 and ALBUM=100401 and DEGNO=1", keyB = "UNV=1 and ALBUM=100402 and DEGNO=1";
  // Each entry has its own condition and expected row count for either student. A count of 0 is
  // still a useful read: the server must accept each column and join even when no row comes back.
  const struct {
    const char* Table;
    const char* Fields;
    QString WhereA, WhereB;
    int RowsA, RowsB;
  } categories[] = {
      {"E_STUDENTS",
       "ALBUM,DEGNO,NAME,FORENAME,STATUS,REC_KIND,UNV,FAC,MJR,SPC,SPZ,BRANCH,STYP,SSYS,SEMNO,SEMBEG_STATUS,SEM_STATUS,"
       "SEMEND_STATUS,SEX,ITS,UNV_REGPOS,UNV_REGLAB,UNV_REGTS,FAC_REGPOS,FAC_REGLAB,FAC_REGTS,MEAN6,MEAN7,MEAN8,MEAN_DID,"
       "MEAN_STIP,GCSE_TYPE",
       "ID=" + a, "ID=" + b, 1, 1},
      {"E_PRACTICES P left join C_FIRMS F on P.FIRM_ID=F.ID", "P.ID,NAME1,KIND,DATE_FROM,DATE_TO,MARK,COMMENTS",
       "STUD_ID='" + a + "'", "STUD_ID='" + b + "'", 0, 0},
      {"E_STUDY_COURSE",
       "ACTION_CD,ORDINAL_NO,START_DATE,END_DATE,BRANCH,FAC,MJR,SPC,SPZ,SSYS,STYP,YEARNO,SEMNO,NAME,FORENAME,REASON_DIC,"
       "REASON_TXT,NOTES_DIC,NOTES_TXT,DEGREE_MARK,STUDY_PLACE,UNV_TXT,FAC_TXT,MJR_TXT,TRANSF_BRANCH,TRANSF_YEAR,"
       "TRANSF_SEM,TRANSF_SSYS,TRANSF_STYP,TRANSF_FAC,TRANSF_MJR,TRANSF_SPC,TRANSF_SPZ,ID,UNV,ALBUM,DEGNO",
       "STUDENT_ID='" + a + "'", "STUDENT_ID='" + b + "'", 0, 0},
      {"D_STDSEM",
       "SEM,FAC,MJR,SPC,SPZ,BRANCH,STYP,SSYS,SEMNO,REGDATE,SEMBEG_STATUS,SEM_STATUS,SEMEND_STATUS,ENDDATE,ITS,HR_REG,HR,"
       "CP_REG,CP,CP_EXCEPT,CP_ALL,HR_ALL,MEAN1,MEAN2,MEAN3,MEAN4,MEAN5,ID,UNV,ALBUM,DEGNO",
       keyA, keyB, 2, 1},
      {"D_STDGRP S left join D_GROUPS G on (S.GRP_CD=G.CODE)", "S.ID,GRP_CD,G.NAME", "S.UNV=1 and S.ALBUM=100401 and S.DEGNO=1",
       "S.UNV=1 and S.ALBUM=100402 and S.DEGNO=1", 1, 1},
      {"D_COURSES D left join D_OFFER O on O.CODE=D.OFR_CD",
       "SEM,OFR_CD,FRM_CD,DEL,UTS_CD,D.ID,NAME,D.COST,HR,CP,CP_EXCEPT,TCH_CD,TDEG,FAC,MJR,SPC,SPZ,BRANCH,STYP,SSYS,"
       "YEARNO,SEMNO,MARKS,D.REM,REGKIND,REPOFR_CD",
       keyA, keyB, 3, 2},
      {"C_DETAILS",
       "ID,CHRG_TYPE,PAY_METH,DATE_TO,DATE_INTEREST,DATE_PAYMENT,AMOUNT,AMOUNT_UNPAID,AMOUNT_DEDUCTED,AMOUNT_TOTAL,"
       "SURCHARGE,PAYED,DESCR",
       "WHO=1 and WHO_ID=" + a, "WHO=1 and WHO_ID=" + b, 1, 0},
      {"C_BANKREP_DET", "ID,POSNO,POSDATE,FROM_ACC,CHRG_TYPE,AMOUNT,DOCUMENT,DONE,DOCNO", "WHO=1 and WHO_ID=" + a,
       "WHO=1 and WHO_ID=" + b, 0, 0},
      {"C_USERSACC", "ID,NUMBER,BANK_ID", "WHO=1 and WHO_ID=" + a, "WHO=1 and WHO_ID=" + b, 0, 0},
      {"C_INCOMES",
       "ID,I_YEAR,I_NAME,I_KINSHIP,TAX1,TAX1BRUTTO,TAX1TAX,TAX1SKL1,TAX1SKL2,TAX1SKL1RAW,TAX2,TAXFREE,I_SUM,PERIOD",
       "STUD_ID=" + a, "STUD_ID=" + b, 0, 1},
      {"ENR_POINTS P LEFT JOIN V_EXAMS E  ON (P.CD_EXAM_NAME = E.CD_EXAM_NAME AND P.CD_EXAM_TYPE = E.CD_EXAM_TYPE AND "
       "E.CD_GCSE_TYPE=1)",
       "P.ID, P.POINTS, E.EXAM_NAME", "ENR_CAND_ID=" + a, "ENR_CAND_ID=" + b, 0, 0},
      {"E_STUDENT_INFO", "ID,KIND,SUBKIND,DESCR1,DESCR2,DESCR3,DESCR4,AMOUNT1,AMOUNT2,DATE1,DATE2", "STUD_ID=" + a,
       "STUD_ID=" + b, 0, 1},
      {"C_APPLICATION", "ID,CHRG_TYPE,SEM,APP_DATE,POSITIVE,PERIOD_FROM,PERIOD_TO,CYCLE", "WHO_ID=" + a, "WHO_ID=" + b, 0,
       0},
      {"C_VIRTUAL_ACC", "ID,CK,BANKNO,SCHOOLNO,FAC,ACCTYPE,STUDCODE,ACC_STATUS", "OWNER=" + a, "OWNER=" + b, 0, 0},
      {"D_CRSMRK", "ID,MARK,KIND,MARK_NO,DEL,PDATE,MARK_INPUT",
       "CRS_ID IN (SELECT ID FROM D_COURSES WHERE " + keyA + ")", "CRS_ID IN (SELECT ID FROM D_COURSES WHERE " + keyB + ")",
       1, 1},
  };
  for (const auto& c : categories) {
    SCOPED_TRACE(c.Table);
    for (const auto& [where, rows] : {std::pair{c.WhereA, c.RowsA}, std::pair{c.WhereB, c.RowsB}}) {
      const std::string reply = Server->Sql(QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(c.Fields, c.Table, where).toStdString());
      // rfind with position 0 tests whether the reply starts with OK. A column missing in one of
      // the databases makes the reply an error, which is printed, and the case ends before rows
      // are counted.
      ASSERT_EQ(reply.rfind("OK", 0), 0u) << reply;
      EXPECT_EQ(int(BodyRows(reply).size()), rows) << where.toStdString();
    }
  }
  // The teacher's charge of the same number is no student's.
  EXPECT_EQ(Count("C_DETAILS", "WHO=4 and WHO_ID=" + a), 1);
  // Entries with code 0 or below are left out of the count, so each dictionary needs at least two
  // real codes.
  for (const char* dic : {"DIC_SEMBEGSTATUS", "DIC_SEMSTATUS", "DIC_SEMENDSTATUS", "DIC_MJR_NUMBER", "DIC_REGKIND",
                          "DIC_MRKINPUT", "DIC_PAYMETH"})
    EXPECT_GE(Count(dic, "CD > 0"), 2) << dic;
}

// Bool() runs each case twice, with false and with true, once per database. Expected texts and
// counts must therefore hold on both.
INSTANTIATE_TEST_SUITE_P(Db, StudentsListServerTest, ::testing::Bool(), LoggedInTest::Name);

}  // namespace
