// The class editor offscreen against the stand-in on both databases: the
// course, form and closing changes written into the students' entries in
// the save's transaction (a refused closing check losing nothing, a typed
// code change included), the code change through "07" moving teachers,
// meetings and entries (a refused one restoring the code), a new class
// refused without destinations and for a code its semester holds, its
// limits and marks-entry hours read back, a record write refused for a
// change made meanwhile keeping what was typed, "Dodaj podobne" copying
// values unchanged and leaving nothing when closed unsaved, the planner's
// temporary class, previous and next along the list, the units list
// opening the editor, and the pick buttons of the list's filters filling
// them with the codes chosen.

#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigCheckBox.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigDatePicker.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigNav.h"
#include "Components/grids/UniversalReader.h"
#include "Components/monit/Monit.h"
#include "dictionaries/DataModel.DicLibrary.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "didactics/offer/taDidListFrame.h"
#include "didactics/units/taDidUnitsAE.h"
#include "didactics/units/taDidUnitsList.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/UiTest.h"
#include "shell/tools/LogViewer.h"
#include "tests/didactics/DidListFixture.h"
#include "tests/support/TestEnv.h"

namespace {

// The semester of each class the fixture inserts, and the default for Id and Unit. A test that
// needs the same code elsewhere passes another semester, as ANewClass does with 20251.
constexpr int kEditorSem = 20262;

// Each test starts from two classes of one semester, with a teacher, a meeting and three entries
// under the first. The tests drive the editor through its fields and methods, then read the tables
// directly, so what the editor shows and what was stored are checked apart.
class UnitEditorServerTest : public DidListTest {
protected:
  void SetUp() override {
    DidListTest::SetUp();
    // A fatal assertion in the base SetUp returns only from that function, so without this test
    // the inserts below would still run on a failed setup.
    if (HasFatalFailure()) return;
    InstallUnitEditor();
    Capture = std::make_unique<UiTest::MessageCapture>();
    // Stands in for the user at message boxes. The first pair in Answers whose text occurs in the
    // message decides yes or no, so order matters when two could match. A message matching none
    // gets mrOk, which is neither answer.
    Capture->Responder = [this](const TMessageCall& ACall) {
      Said << ACall.Text;
      for (auto it = Answers.begin(); it != Answers.end(); ++it)
        if (ACall.Text.contains(it->first)) return it->second ? int(mrYes) : int(mrNo);
      return int(mrOk);
    };
    // Keeps only the header of a report that would open the log viewer, so a test can tell that a
    // check reported something and for which code.
    ShowLogViewerHook = [this](const QString& AHeader, const QString&, int) { Reports << AHeader; };
    for (const char* c : {"KRU01", "KRU02"})
      DirectOk(QString("INSERT INTO D_OFFER (CODE, NAME, SNAME, DUNV, DFAC, DINS, SEMKIND) VALUES ('%1', 'Kurs %1', "
                       "'Kurs %1', 1, 1, 0, 3)")
                   .arg(c));
    // KRU01 has forms 1 and 2 while KRU02 has only form 1. A course change can therefore keep form
    // 1, and a form change can stay within KRU01.
    for (const auto& [course, form] : {std::pair{"KRU01", 1}, std::pair{"KRU01", 2}, std::pair{"KRU02", 1}})
      DirectOk(QString("INSERT INTO D_OFRFRM (OFR_CD, CODE, CP, HR, CLOSING) VALUES ('%1', %2, 2, 30, 1)")
                   .arg(course)
                   .arg(form));
    // Codes are stored padded to six characters and shown with a dash: 'KRU  1' here is "KRU-1" in
    // the editor's field. SQL in these tests needs the padded form, the field's text the dashed
    // one.
    DirectOk(QString("INSERT INTO D_UNITS (CODE, SEM, OFR_CD, FRM_CD, DUNV, DFAC, DINS, CLOSING, KIND, SEX, NMIN, NMAX, "
                     "MAXASS, GRPSET_DEST, LOCK, UNV_LINE) VALUES ('KRU  1', %1, 'KRU01', 1, 1, 1, 0, 1, 1, 1, 1, 20, 20, "
                     "'INF1', %2, %3)")
                 .arg(kEditorSem)
                 .arg(B(false), B(true)));
    // A second class in the same semester. It holds the code that the key change must be refused
    // for.
    DirectOk(QString("INSERT INTO D_UNITS (CODE, SEM, OFR_CD, FRM_CD, DUNV, DFAC, DINS, CLOSING, KIND, SEX, NMIN, NMAX, "
                     "MAXASS, GRPSET_DEST) VALUES ('KRU  2', %1, 'KRU01', 1, 1, 1, 0, 1, 1, 1, 1, 20, 20, 'INF1')")
                 .arg(kEditorSem));
    DirectOk(QString("INSERT INTO D_UTSTCH (UTS_CD, SEM, TCH_CD, HR) VALUES ('KRU  1', %1, 'T1', 30)").arg(kEditorSem));
    // The values are picked for the copying test: a comma inside the remark, a NULL place and a
    // user number already set, each of which must arrive unchanged in the copy.
    DirectOk(QString("INSERT INTO D_UTSDAY (UTS_CD, SEM, IDX, DOW, TMFROM, TMTO, REM, OBJ_CD, PLC_CD, CHANGE_USER) "
                     "VALUES ('KRU  1', %1, 1, 2, '08:00', '09:30', 'sala, parter', 'A1', NULL, 3)")
                 .arg(kEditorSem));
    // Album 9003 is the entry marked deleted. CHANGE_USER is left NULL in all three, so a test can
    // count which of them a save has touched.
    for (int album : {9001, 9002, 9003})
      DirectOk(QString("INSERT INTO D_COURSES (UTS_CD, SEM, DEL, OFR_CD, FRM_CD, CLOSING, UNV, ALBUM, DEGNO) VALUES "
                       "('KRU  1', %1, %2, 'KRU01', 1, 1, 1, %3, 1)")
                   .arg(kEditorSem)
                   .arg(B(album == 9003))
                   .arg(album));
  }
  void TearDown() override {
    // Freed while the capture is still in place, so that a message raised on the way out is
    // answered and an error is still seen by the check below.
    if (Editor) Editor->Free();
    // ASimilarClass drops the capture on purpose, so it may be null here.
    if (Capture)
      for (const QString& e : Capture->Errors()) ADD_FAILURE() << "error: " << e.toStdString();
    Capture.reset();
    // The hook's lambda holds this fixture's pointer and must not outlive it.
    ShowLogViewerHook = nullptr;
    if (Server) {
      // Marks go first because they are found through their entries. Once the D_COURSES rows were
      // deleted, the subquery would match nothing and the marks would stay behind.
      Direct("DELETE FROM D_CRSMRK WHERE CRS_ID IN (SELECT ID FROM D_COURSES WHERE UTS_CD LIKE 'KRU%')");
      for (const char* t : {"D_UTSTCH", "D_UTSDAY", "D_COURSES"}) Direct(QString("DELETE FROM %1 WHERE UTS_CD LIKE 'KRU%'").arg(t));
      // The prefix is matched in any semester, which also takes the classes the tests add or
      // rename, such as 'KRU  9' or 'KRUXXX'.
      Direct("DELETE FROM D_UNITS WHERE CODE LIKE 'KRU%'");
      Direct("DELETE FROM D_OFRFRM WHERE OFR_CD LIKE 'KRU%'");
      Direct("DELETE FROM D_OFFER WHERE CODE LIKE 'KRU%'");
    }
    DidListTest::TearDown();
  }
  // Gives a boolean as SQL text for the database under test: true or false on PostgreSQL, 'T' or
  // 'N' in quotes on the other. It is pasted in as it is, so callers add no quotes.
  QString B(bool AValue) const { return Postgres() ? (AValue ? "true" : "false") : (AValue ? "'T'" : "'N'"); }
  QString Id(const char* ACode, int ASem = kEditorSem) {
    return DirectValue(QString("SELECT ID FROM D_UNITS WHERE CODE = '%1' AND SEM = %2").arg(ACode).arg(ASem)).trimmed();
  }
  // An empty key opens the editor for adding, any other for editing, and WinType is set before the
  // read. The pointer in Editor is overwritten, so a test opening a second editor must free the
  // first: TearDown knows only the latest.
  TfrmDidUnitsAE* Open(const QString& AKey) {
    Editor = Make<TfrmDidUnitsAE>(nullptr);
    Editor->WinType = AKey.isEmpty() ? wtAdd : wtEdit;
    Editor->ReadFromTable(AKey, QString::number(kEditorSem));
    UiTest::ShowAndWait(Editor);
    return Editor;
  }
  TfrmDidUnitsAE* OpenUnit(const char* ACode = "KRU  1") { return Open("ID=" + Id(ACode)); }
  // The entries of the class, not deleted first, as "album:course:form:closing".
  QStringList Entries(const char* ACode = "KRU  1") {
    // The albums are asked for one by one, which fixes the order of the result without an ORDER
    // BY. An untouched fixture gives "9001:KRU01:1:1" and the same for 9002 and 9003.
    QStringList out;
    for (int album : {9001, 9002, 9003})
      out << QString::number(album) + ":" +
                 DirectValue(QString("SELECT TRIM(OFR_CD) || ':' || CAST(FRM_CD AS VARCHAR(5)) || ':' || "
                                     "CAST(CLOSING AS VARCHAR(5)) FROM D_COURSES WHERE ALBUM = %1 AND UTS_CD = '%2'")
                                 .arg(album)
                                 .arg(ACode))
                     .trimmed();
    return out;
  }
  // AColumns is any SQL expression giving one value, so the same helper serves for a count, a cast
  // column or several columns joined with ':'. A count of "0" is how the tests show that a class
  // does not exist.
  QString Unit(const char* AColumns, const char* ACode = "KRU  1", int ASem = kEditorSem) {
    return DirectValue(QString("SELECT %1 FROM D_UNITS WHERE CODE = '%2' AND SEM = %3").arg(AColumns, ACode).arg(ASem))
        .trimmed();
  }
  // The text alone is not enough: CourseEntered is called by hand to have the editor take the
  // course over, which is also what the title check in ANewClass depends on.
  void TypeCourse(const QString& ACode) {
    Editor->eCourse->SetText(ACode);
    Editor->CourseEntered();
  }

  // TearDown resets it explicitly. Members are destroyed in reverse order, so Answers and Said,
  // which its responder uses, would otherwise be gone before it.
  std::unique_ptr<UiTest::MessageCapture> Capture;
  std::vector<std::pair<QString, bool>> Answers;
  // Both grow through the whole test and are not cleared between steps, so a check on the number
  // of messages counts from the start of the test.
  QStringList Said, Reports;
  // Freed by TearDown when not null. A test that frees it must set it to null or open another
  // editor, or it would be freed twice.
  TfrmDidUnitsAE* Editor = nullptr;
};

// Runs each case from the same rows: open, change one field, save, compare the entries and the
// class, then put the rows back.
TEST_P(UnitEditorServerTest, ChangesReachTheEntriesInTheSaveTransaction) {
  struct TCase {
    const char* Name;
    std::function<void(TfrmDidUnitsAE*)> Change;
    QStringList Entries;  // albums 9001, 9002 (not deleted), 9003 (deleted)
    const char* Unit;     // OFR_CD:FRM_CD:CLOSING of the class afterwards
  };
  // Each case changes one of the three values, so the expected strings also show that the other
  // two stay. The closing case passes its check with no marks entered;
  // ARefusedClosingCheckLosesNothing adds a mark to make the same change fail.
  const TCase cases[] = {
      {"a course change rewrites the course of entries not deleted",
       [this](TfrmDidUnitsAE*) { TypeCourse("KRU02"); },
       {"9001:KRU02:1:1", "9002:KRU02:1:1", "9003:KRU01:1:1"}, "KRU02:1:1"},
      {"a form change rewrites the form only",
       [](TfrmDidUnitsAE* E) { E->ocbFrmCD->SetSelectedKey("2"); E->FormChanged(); },
       {"9001:KRU01:2:1", "9002:KRU01:2:1", "9003:KRU01:1:1"}, "KRU01:2:1"},
      {"a closing change that passes the check rewrites the closing",
       [](TfrmDidUnitsAE* E) { E->ocbClosing->SetSelectedKey("2"); E->SetModified(); },
       {"9001:KRU01:1:2", "9002:KRU01:1:2", "9003:KRU01:1:1"}, "KRU01:1:2"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    OpenUnit();
    c.Change(Editor);
    EXPECT_TRUE(Editor->btnSave->Enabled());
    Editor->Save();
    EXPECT_EQ(Entries(), c.Entries);
    EXPECT_EQ(Unit("TRIM(OFR_CD) || ':' || CAST(FRM_CD AS VARCHAR(5)) || ':' || CAST(CLOSING AS VARCHAR(5))"), c.Unit);
    EXPECT_FALSE(Editor->FModified) << "read again after the save";
    // CHANGE_USER started as NULL, so the count of 2 means that 9001 and 9002 were written and the
    // deleted 9003 was left alone.
    EXPECT_EQ(DirectValue("SELECT COUNT(*) FROM D_COURSES WHERE UTS_CD = 'KRU  1' AND CHANGE_USER IS NOT NULL").trimmed(),
              "2");
    Editor->Free();
    Editor = nullptr;
    // CHANGE_USER goes back to NULL as well. Otherwise the count of 2 in the next case would hold
    // even if its save wrote no entry.
    DirectOk("UPDATE D_COURSES SET OFR_CD = 'KRU01', FRM_CD = 1, CLOSING = 1, CHANGE_USER = NULL WHERE UTS_CD = 'KRU  1'");
    DirectOk("UPDATE D_UNITS SET OFR_CD = 'KRU01', FRM_CD = 1, CLOSING = 1 WHERE CODE = 'KRU  1'");
  }
}

// One save carries two changes, the code to KRU-7 and the closing to 2. The second fails, and the
// checks show that the first was undone with it in the database while both stay on screen.
TEST_P(UnitEditorServerTest, ARefusedClosingCheckLosesNothing) {
  // A marked entry without an exam's mark: "43" reports it for a closing
  // with an exam, and the save is rolled back with the code typed over in
  // the same save.
  DirectOk(QString("INSERT INTO D_CRSMRK (CRS_ID, MARK_NO, MARK, KIND, DEL) SELECT ID, 1, 4, 1, %1 FROM D_COURSES "
                   "WHERE ALBUM = 9001 AND UTS_CD = 'KRU  1'")
               .arg(B(false)));
  OpenUnit();
  // Enabled directly, leaving out the unlocking question that TheCodeChangeMovesWhatHoldsTheClass
  // goes through.
  Editor->eCode->SetEnabled(true);
  Editor->eCode->SetText("KRU-7");
  Editor->eCode->SetModified(true);
  Editor->ocbClosing->SetSelectedKey("2");
  Answers = {{"Zostało zmienione pole kluczowe", true}};
  Editor->Save();
  // The header names KRU-7, so the check already worked with the new code when it failed.
  EXPECT_EQ(Reports, QStringList({"Raport sprawdzania poprawności formy zakończenia zajęć KRU-7"}));
  EXPECT_TRUE(Said.contains("Błąd podczas aktualizacji zapisów na kurs (forma zakończenia)"));
  EXPECT_EQ(Unit("CAST(CLOSING AS VARCHAR(5))"), "1");
  EXPECT_EQ(Unit("COUNT(*)", "KRU  7"), "0") << "the code change went back too";
  // The teacher's row is still under the old code, so the rows that hang on the class were rolled
  // back with it.
  EXPECT_EQ(DirectValue("SELECT COUNT(*) FROM D_UTSTCH WHERE UTS_CD = 'KRU  1'").trimmed(), "1");
  EXPECT_EQ(Entries(), QStringList({"9001:KRU01:1:1", "9002:KRU01:1:1", "9003:KRU01:1:1"}));
  EXPECT_EQ(Editor->eCode->Text(), "KRU-7") << "what was typed stays";
  EXPECT_EQ(Editor->ocbClosing->SelectedKey(), "2");
  EXPECT_TRUE(Editor->FModified);
}

// Three attempts on one open editor: a code already taken, a free one, and one declined at the
// question. Each starts from the state the last one left, so their order matters.
TEST_P(UnitEditorServerTest, TheCodeChangeMovesWhatHoldsTheClass) {
  OpenUnit();
  Answers = {{"odblokować", true}, {"Zostało zmienione pole kluczowe", true}};
  // Asks whether to unlock the code field; the first answer above says yes, and the field is then
  // enabled.
  Editor->UnlockClick();
  ASSERT_TRUE(Editor->eCode->Enabled());
  // A code another class of the semester holds: "07" refuses, the code
  // comes back and nothing moved.
  Editor->eCode->SetText("KRU-2");
  Editor->eCode->SetModified(true);
  Editor->Save();
  EXPECT_EQ(Editor->eCode->Text(), "KRU-1");
  EXPECT_EQ(DirectValue("SELECT COUNT(*) FROM D_UTSTCH WHERE UTS_CD = 'KRU  1'").trimmed(), "1");
  // A free code: the class, its teacher, meeting and entries move.
  Editor->eCode->SetText("KRU-9");
  Editor->eCode->SetModified(true);
  Editor->Save();
  EXPECT_EQ(Unit("COUNT(*)", "KRU  9"), "1");
  EXPECT_EQ(Unit("COUNT(*)", "KRU  1"), "0");
  for (const char* t : {"D_UTSTCH", "D_UTSDAY"})
    EXPECT_EQ(DirectValue(QString("SELECT COUNT(*) FROM %1 WHERE UTS_CD = 'KRU  9'").arg(t)).trimmed(), "1") << t;
  // Unlike a course, form or closing change, the new code reaches the deleted entry 9003 too. Left
  // behind, it would point to a class that no longer exists.
  EXPECT_EQ(Entries("KRU  9"), QStringList({"9001:KRU01:1:1", "9002:KRU01:1:1", "9003:KRU01:1:1"}));
  EXPECT_EQ(Editor->eCode->Text(), "KRU-9");
  // The record's key has to follow the rename in the stored form, since a later save with the old
  // key would find no row.
  EXPECT_EQ(Editor->FDBRec->Key(), QString("SEM='%1' and CODE='KRU  9'").arg(kEditorSem));
  // Refused at the question: the record's code back in the field.
  Answers = {{"Zostało zmienione pole kluczowe", false}};
  Editor->eCode->SetEnabled(true);
  Editor->eCode->SetText("KRU-8");
  Editor->eCode->SetModified(true);
  Editor->Save();
  EXPECT_EQ(Editor->eCode->Text(), "KRU-9");
  EXPECT_EQ(Unit("COUNT(*)", "KRU  8"), "0");
}

// Saves three times: refused for the missing destination, refused for the code, then accepted in
// another semester. The editor keeps its values between the attempts, so only what was refused is
// put right each time.
TEST_P(UnitEditorServerTest, ANewClass) {
  Open(QString());
  EXPECT_EQ(Editor->Caption(), "Dydaktyka: dodawanie nowych zajęć");
  EXPECT_FALSE(Editor->tsTeachers->TabVisible());
  EXPECT_TRUE(Editor->chbUnvLine->Checked());
  EXPECT_EQ(Editor->ocbClosing->SelectedKey(), "2");
  Editor->eCode->SetText("KRU-1");
  TypeCourse("KRU02");
  EXPECT_EQ(Editor->lCourseTitle->Caption(), "Kurs KRU02");
  Editor->eNMin->SetText("2");
  Editor->eNMax->SetText("35");
  EXPECT_EQ(Editor->eMaxAss->Text(), "35") << "the maximum copied into the women's";
  Editor->dpMarksFrom->SetDateText("2026-06-01");
  // An entered date brings its own hour, 0:00 for the start and 23:59 for the end, so that the
  // range covers both days whole.
  EXPECT_EQ(Editor->eHourFrom->Text(), "0:00");
  Editor->dpMarksTo->SetDateText("2026-06-30");
  EXPECT_EQ(Editor->eHourTo->Text(), "23:59");
  // Set and then cleared, so that the save must write NULL to MARKS_END rather than a leftover
  // date or hour.
  Editor->dpMarksEnd->SetDateText("2026-07-10");
  Editor->dpMarksEnd->SetDateText("");
  EXPECT_EQ(Editor->eHourEnd->Text(), "") << "a cleared date clears its hour";

  Editor->Save();
  EXPECT_TRUE(Said.contains("Musi być wypełnione przynajmniej jedno z pól <b>Przeznaczenie</b>!"));
  Editor->eGrpSetDest->SetText("INF1");
  // The destination is now filled, so the save gets as far as the code, which the fixture's class
  // holds in the editor's semester.
  Editor->Save();
  ASSERT_TRUE(Said.filter("Istnieją już w semestrze").size() == 1) << "the code its semester holds";
  EXPECT_EQ(Unit("COUNT(*)", "KRU  1"), "1");

  // The same code in another semester.
  Editor->FDBRec->SetValue("SEM", "20251");
  // The record now carries semester 20251, where KRU-1 is free, so the same values pass.
  Editor->Save();
  ASSERT_EQ(Unit("COUNT(*)", "KRU  1", 20251), "1");
  EXPECT_EQ(Unit("TRIM(OFR_CD) || ':' || CAST(NMIN AS VARCHAR(5)) || ':' || CAST(NMAX AS VARCHAR(5)) || ':' || "
                 "CAST(MAXASS AS VARCHAR(5)) || ':' || TRIM(GRPSET_DEST)",
                 "KRU  1", 20251),
            "KRU02:2:35:35:INF1");
  // The field shows 23:59 but the stored time ends in 59 seconds, which keeps the last minute
  // inside the range. The first 19 characters are the date and time to the second; a fraction
  // after them is cut off.
  EXPECT_EQ(Unit("CAST(MARKS_TO AS VARCHAR(30))", "KRU  1", 20251).left(19), "2026-06-30 23:59:59");
  EXPECT_EQ(Unit("CAST(MARKS_FROM AS VARCHAR(30))", "KRU  1", 20251).left(19), "2026-06-01 00:00:00");
  EXPECT_EQ(Unit("COUNT(*)", "KRU  1", 20251) , "1");
  EXPECT_EQ(DirectValue("SELECT COUNT(*) FROM D_UNITS WHERE CODE = 'KRU  1' AND SEM = 20251 AND MARKS_END IS NULL").trimmed(),
            "1");
  EXPECT_EQ(Editor->WinType, wtEdit) << "an edit of the saved class";
  EXPECT_EQ(Editor->Caption(), "Dydaktyka: edycja zajęć");
  EXPECT_EQ(Editor->eHourTo->Text(), "23:59");
  EXPECT_FALSE(Editor->FModified);
  Direct("DELETE FROM D_UNITS WHERE CODE = 'KRU  1' AND SEM = 20251");
}

// The editor read NMIN as 1, the user types 7 and the row meanwhile becomes 3. The save must
// neither overwrite the 3 nor lose the 7, and saving must stay possible.
TEST_P(UnitEditorServerTest, ARefusedRecordWriteKeepsWhatWasTyped) {
  OpenUnit();
  Editor->eNMin->SetText("7");
  // Changed meanwhile by someone else: the record writer refuses.
  DirectOk("UPDATE D_UNITS SET NMIN = 3 WHERE CODE = 'KRU  1'");
  Editor->Save();
  EXPECT_EQ(Unit("CAST(NMIN AS VARCHAR(5))"), "3");
  EXPECT_EQ(Editor->eNMin->Text(), "7");
  EXPECT_TRUE(Editor->FModified);
  EXPECT_TRUE(Editor->btnSave->Enabled());
}

TEST_P(UnitEditorServerTest, ASimilarClass) {
  // The new code is typed into the question's box (the fixture's message
  // capture would answer it unseen).
  const auto addSimilar = [this](const QString& ACode) {
    // From here on the test has no message capture, so Said and Answers play no part in the rest
    // of it.
    Capture.reset();
    QStringList typed{ACode};
    UiTest::ModalResponder responder([&](TCustomForm& F) {
      auto* box = dynamic_cast<TfrmMonit*>(&F);
      if (!box) return;
      // The one code has been used, so a box that comes back is answered no. This ends the
      // question instead of repeating it endlessly.
      if (typed.isEmpty()) return F.SetModalResult(mrNo);
      box->eValue->SetText(typed.takeFirst());
      F.SetModalResult(mrYes);
    });
    // Called while the responder is still alive, since the question is asked inside this call.
    Editor->AddSimilar();
  };
  OpenUnit();
  addSimilar("KRU-5");
  ASSERT_TRUE(Editor->FAddedSimilar);
  EXPECT_EQ(Editor->eCode->Text(), "KRU-5");
  EXPECT_FALSE(Editor->eCode->Enabled());
  // The meeting is in the database before any save: the teachers and meetings are copied at once,
  // which is why closing unsaved has to remove them.
  EXPECT_EQ(DirectValue("SELECT REM FROM D_UTSDAY WHERE UTS_CD = 'KRU  5'").trimmed(), "sala, parter")
      << "a comma copied as it is";
  EXPECT_EQ(DirectValue("SELECT COUNT(*) FROM D_UTSDAY WHERE UTS_CD = 'KRU  5' AND PLC_CD IS NULL AND CHANGE_USER = 3")
                .trimmed(),
            "1");
  EXPECT_EQ(DirectValue("SELECT COUNT(*) FROM D_UTSTCH WHERE UTS_CD = 'KRU  5' AND TCH_CD = 'T1'").trimmed(), "1");
  // Closed unsaved: the copies go.
  EXPECT_TRUE(Editor->CloseQuery());
  for (const char* t : {"D_UTSTCH", "D_UTSDAY"})
    EXPECT_EQ(DirectValue(QString("SELECT COUNT(*) FROM %1 WHERE UTS_CD = 'KRU  5'").arg(t)).trimmed(), "0") << t;

  // Saved: the copy is a class with the source's values.
  Editor->Free();
  OpenUnit();
  addSimilar("KRU-6");
  Editor->Save();
  EXPECT_EQ(Unit("TRIM(OFR_CD) || ':' || TRIM(GRPSET_DEST)", "KRU  6"), "KRU01:INF1");
  // The save clears the flag, and with it cleared the CloseQuery below leaves the copied meeting
  // in place.
  EXPECT_FALSE(Editor->FAddedSimilar);
  EXPECT_TRUE(Editor->CloseQuery());
  EXPECT_EQ(DirectValue("SELECT COUNT(*) FROM D_UTSDAY WHERE UTS_CD = 'KRU  6'").trimmed(), "1") << "kept when saved";
}

TEST_P(UnitEditorServerTest, ThePlannersTemporaryClass) {
  DirectOk(QString("INSERT INTO D_UNITS (CODE, SEM, OFR_CD, FRM_CD, DUNV, DFAC, DINS, GRPSET_DEST) VALUES ('KRUXXX', "
                   "%1, 'KRU01', 1, 1, 1, 0, 'INF1')")
               .arg(kEditorSem));
  // Built by hand instead of through Open, because the mode, the hidden code and the temporary
  // flag have to be set before the record is read.
  Editor = Make<TfrmDidUnitsAE>(nullptr);
  Editor->UnitWinMode = uwmGPI;
  Editor->WinType = wtEdit;
  Editor->HiddenCODE = "KRUXXX";
  Editor->EditTmpCode = true;
  Editor->ReadFromTable(QString("SEM='%1' and CODE='KRUXXX'").arg(kEditorSem), QString::number(kEditorSem), "KRU  4");
  UiTest::ShowAndWait(Editor);
  // The third argument of ReadFromTable, "KRU  4", is what appears, in its dashed form. The window
  // also calls itself an adding one although WinType is wtEdit.
  EXPECT_EQ(Editor->eCode->Text(), "KRU-4") << "the proposed code, never the temporary one";
  EXPECT_EQ(Editor->Caption(), "Dydaktyka: dodawanie nowych zajęć");
  EXPECT_TRUE(Editor->eCode->Enabled());
  EXPECT_FALSE(Editor->btnSimilar->Visible());
  EXPECT_TRUE(Editor->CloseQuery());
  EXPECT_EQ(Unit("COUNT(*)", "KRUXXX"), "0") << "deleted on close";
}

TEST_P(UnitEditorServerTest, TheListOpensTheEditor) {
  auto* list = Make<TfrmDidUnitsList>(nullptr, false, fsNormal);
  UiTest::ShowAndWait(list);
  TFrameUnitsList* f = list->FrameUnitsList;
  f->ChangeActualSemeser(kEditorSem);
  f->ApplyFilter();
  // Rows arrive while events are processed, so the loop pumps them until one is there. The limit
  // of 100 rounds lets a list that stays empty fail at the assertion below rather than hang.
  for (int i = 0; i < 100 && f->gUnits->CachedRowsCurrent() == 0; ++i) UiTest::ProcessEvents();
  ASSERT_GT(f->gUnits->CachedRowsCurrent(), 0);
  QStringList seen;
  {
    // Acts on each editor as it opens: notes the caption and semester, saves a picture, then
    // closes it so that the list's call can return.
    UiTest::ModalResponder responder([&](TCustomForm& AForm) {
      auto* e = dynamic_cast<TfrmDidUnitsAE*>(&AForm);
      if (!e) return;
      seen << e->Caption() + "|" + e->FDBRec->GetValue("SEM").trimmed();
      UiTest::GrabToPng(e, TestEnv::BinaryDir() + QString("/tests/didactics/unit-editor-%1-%2.png")
                                                      .arg(e->WinType == wtAdd ? "add" : "edit", Postgres() ? "pg" : "fb"));
      // Not the meetings' close check of the class shown: only the opening counts here.
      e->FSaved = false;
      e->btnClose->Click();
    });
    f->LigNavButtonClick(onbEdit);
    f->LigNavButtonClick(onbInsert);
  }
  // Edit first, then add, in the order of the two calls. The new class takes its semester from the
  // list.
  EXPECT_EQ(seen, QStringList({QString("Dydaktyka: edycja zajęć|%1").arg(kEditorSem),
                               QString("Dydaktyka: dodawanie nowych zajęć|%1").arg(kEditorSem)}));
  list->Free();
}

TEST_P(UnitEditorServerTest, TheListsPickButtonsFillTheFilters) {
  auto* list = Make<TfrmDidUnitsList>(nullptr, false, fsNormal);
  UiTest::ShowAndWait(list);
  TFrameUnitsList* f = list->FrameUnitsList;
  // Table is where the expected number of codes comes from, and Contains is one code that must be
  // among those chosen.
  struct TCase {
    const char* Name;
    TLigBitBtn* Button;
    TLigEdit* Edit;
    const char* Table;
    const char* Contains;
  };
  const TCase cases[] = {
      {"group sets", f->btnGroupSet, f->eGroupSet, "D_GRPSET", "INF1"},
      {"groups", f->btnGroup, f->eGroup, "D_GROUPS", "INF1A"},
      {"courses, each once", f->btnCourse, f->eCourse, "D_OFFER", "KRU01"},
  };
  EXPECT_FALSE(f->btnRoom->Enabled()) << "no room pick list yet";
  EXPECT_FALSE(f->btnTeacher->Enabled()) << "no teacher pick list yet";
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    ASSERT_TRUE(c.Button->Enabled());
    {
      // Every row of the pick list chosen.
      UiTest::ModalResponder responder([&](TCustomForm& AForm) {
        auto* pick = dynamic_cast<TDidPickList*>(&AForm);
        if (!pick) return;
        TDidListFrame* frame = nullptr;
        // The frame is looked for among the dialog's components by type, stopping at the first
        // match.
        for (int i = 0; i < pick->ComponentCount() && !frame; ++i)
          frame = dynamic_cast<TDidListFrame*>(pick->Components(i));
        ASSERT_NE(frame, nullptr);
        for (int i = 0; i < 200 && frame->Grid->CachedRowsCurrent() == 0; ++i) UiTest::ProcessEvents();
        frame->Grid->SelectAllRows();
        pick->btnChoose->Click();
      });
      c.Button->Click();
    }
    const QStringList codes = c.Edit->Text().split(',');
    EXPECT_TRUE(codes.contains(c.Contains)) << c.Edit->Text().toStdString();
    // A set drops repeats, so equal sizes mean that no code was written into the filter twice,
    // even if it stood on several rows.
    EXPECT_EQ(codes.size(), QSet<QString>(codes.begin(), codes.end()).size()) << c.Edit->Text().toStdString();
    EXPECT_EQ(QString::number(codes.size()),
              DirectValue(QString("SELECT COUNT(DISTINCT CODE) FROM %1").arg(c.Table)).trimmed());
  }
  list->Free();
}

TEST_P(UnitEditorServerTest, PreviousAndNextFollowTheList) {
  auto* list = Make<TfrmDidUnitsList>(nullptr, false, fsNormal);
  UiTest::ShowAndWait(list);
  TFrameUnitsList* f = list->FrameUnitsList;
  f->ChangeActualSemeser(kEditorSem);
  f->ApplyFilter();
  TLigGrid* g = f->gUnits;
  // Two rows are needed here, as the test steps from the first class to the second.
  for (int i = 0; i < 200 && g->CachedRowsCurrent() < 2; ++i) UiTest::ProcessEvents();
  ASSERT_GE(g->CachedRowsCurrent(), 2);
  const auto id = [g](int ARow) { return g->GetCell("ID", ARow).trimmed(); };
  g->SelectCell(1, 1);
  Editor = Make<TfrmDidUnitsAE>(nullptr);
  Editor->WinType = wtEdit;
  // Gives the editor the grid that Step moves along; the row selected above is its starting place.
  Editor->LigGrid = g;
  Editor->ReadFromTable("ID=" + id(1), QString::number(kEditorSem));
  UiTest::ShowAndWait(Editor);
  const auto shown = [this] { return Editor->FDBRec->GetValue("ID").trimmed(); };

  // True steps back and false steps forward. At the first row the step back changes nothing and
  // shows no message, while the end of the list gives a warning.
  Editor->Step(true);
  EXPECT_EQ(shown(), id(1)) << "nothing before the list's first class";
  EXPECT_TRUE(Said.filter("początek zbioru").isEmpty());
  Editor->Step(false);
  EXPECT_EQ(shown(), id(2));
  // The grid's own selection moves with the editor, so the next step starts from the class now
  // shown.
  EXPECT_EQ(g->CurrentRow(), 2);
  EXPECT_EQ(Editor->FDBRec->SQLWriteType(), wtEdit);
  // A change kept when the question is answered no.
  Editor->eNMin->SetText("9");
  Answers = {{"Dane były zmieniane. Anulować zmiany?", false}};
  Editor->Step(true);
  EXPECT_EQ(shown(), id(2));
  EXPECT_EQ(Editor->eNMin->Text(), "9");
  // The last class in memory: the warning, nothing loaded.
  Answers = {{"Dane były zmieniane. Anulować zmiany?", true}};
  const int last = g->CachedRowsCurrent();
  g->SelectCell(1, last);
  Editor->ReadFromTable("ID=" + id(last), QString::number(kEditorSem));
  Editor->Step(false);
  EXPECT_EQ(shown(), id(last));
  // Exactly one such message since the test began, so the earlier steps did not raise it.
  EXPECT_EQ(Said.filter("koniec zbioru rekordów przechowywanych w pamięci").size(), 1);
  // The editor goes before the list because it holds the list's grid, and the pointer is cleared
  // so that TearDown does not free it again.
  Editor->Free();
  Editor = nullptr;
  list->Free();
}

// Bool() runs every test of the fixture twice, once for each database.
INSTANTIATE_TEST_SUITE_P(Db, UnitEditorServerTest, ::testing::Bool(), LoggedInTest::Name);

}  // namespace
