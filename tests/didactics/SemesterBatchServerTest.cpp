// The semester batch operations of the didactic student list on both
// databases: the option dialogs (what enables OK, the remembered recount
// boxes, the status box following the semester), the recount's sums over
// entries and headers, the registration making the missing headers and
// setting the statuses by the flags, the completion by its two bases over
// a student with a failed course, the means from the marks' values by
// their options and the means log, the frame's courses of a semester, a
// refused request asked with the student's identification (No goes on,
// Yes stops at once), another user's template refused from the client and
// from a raw link, an empty selection's zero counts, and the programme
// shortfalls of the current student in their window.

#include "Components/controls/LigPanel.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigLabel.h"
#include "Components/edits/LigCheckBox.h"
#include "Components/edits/LigRadioButton.h"
#include "Components/filters/LigComboBox.h"
#include "Components/grids/LigGrid.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "didactics/offer/taDidOfferList.h"
#include "didactics/students/taDidCheckStdPrgResume.h"
#include "didactics/students/taDidFrameCheck.h"
#include "foundation/tools/Tools.TableCSV.h"
#include "didactics/students/taDidRecError.h"
#include "didactics/students/taDidRecOptions.h"
#include "didactics/students/taDidRegList.h"
#include "didactics/students/taDidRegStudents.h"
#include "didactics/students/taDidSemBatch.h"
#include "didactics/units/taDidSemMonit.h"
#include "didactics/units/taDidUnitsAE.h"
#include "didactics/units/taPickListUnit.h"
#include "shell/tools/taTools_Didactic.h"
#include "didactics/students/taDidStudentsList.h"
#include "didactics/students/taFrameDidStudentsList.h"
#include "foundation/link/DbAP.h"
#include "foundation/link/DbAP_Functions.h"
#include "foundation/sql/DbSQL.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/Menus.h"
#include "printouts/engine/VariableCUBE.h"
#include "shell/tools/taTools.h"
#include "platform/ui/UiTest.h"
#include "shell/settings/taSettings.h"
#include "students/numbering/Tools.Common.h"
#include "tests/didactics/DidListFixture.h"
#include "tests/security/SearchBarCheck.h"
#include "tests/support/TestEnv.h"

#include <QScopeGuard>
#include <QDir>
#include <QFile>
#include <QTimer>
#include <functional>
#include <map>

#include "Components/monit/LibProgressBar.h"

namespace {

// Both codes are kept as text because they are spliced into SQL and compared with combo keys.
// TearDown deletes every unit row of semester 20982, so the code must be one that no other data in
// the database uses.
constexpr const char* kEarlier = "20981";
constexpr const char* kCurrent = "20982";

// The fixture behind the batch tests. SetUp writes three students, two semesters and two courses
// directly into the database; each test adds the headers, entries and marks it needs, opens the
// list through Students(), answers the modal windows through a responder and then checks the
// message boxes, the server's request log and the tables. Rows are found again by the albums 97101
// to 97103 and the codes beginning with SB, so data added outside those ranges needs a cleanup of
// its own.
class SemesterBatchServerTest : public DidListTest {
protected:
  // A fatal assertion in the base's SetUp leaves only that function, so the failure has to be
  // asked for here. Without the early return the inserts would run without a working server.
  void SetUp() override {
    DidListTest::SetUp();
    if (HasFatalFailure()) return;
    DirectOk("INSERT INTO DIC_SEM (CD, IDX, NME, SHT) VALUES (20981, 20981, '2098/2099 zimowy', '20981')");
    DirectOk("INSERT INTO DIC_SEM (CD, IDX, NME, SHT) VALUES (20982, 20982, '2098/2099 letni', '20982')");
    // The two semesters were inserted by plain SQL, past the library, so it is refreshed before a
    // dialog asks it for the semester list.
    TPseudoDicLibrary::Instance().Refresh();
    CreateTASettings();
    // The semester dialogs open on this semester, and the box that changes the status on the
    // student list is ticked just while it is the selected one. Several tests rely on that without
    // choosing a semester.
    TASettings()->CurSem = kCurrent;
    // The students differ in album and surname alone, so name order equals album order. Their
    // semester number 3 is what a newly made header takes when the student has no earlier one, and
    // SBR01 is the frame the D_FRAMES and D_SEMCTRL rows of the tests refer to.
    for (int album : {97101, 97102, 97103})
      DirectOk(QString("INSERT INTO E_STUDENTS (UNV, ALBUM, DEGNO, NAME, FORENAME, SEX, FAC, MJR, SPC, SPZ, SEMNO, "
                       "REC_KIND, FRM_CD) VALUES (1, %1, 1, 'Semestralny%1', 'Jan', 'M', 1, 1, 0, 0, 3, 1, 'SBR01')")
                   .arg(album));
    DirectOk("INSERT INTO D_OFFER (CODE, NAME, SNAME, DUNV, DFAC, DINS, SEMKIND) VALUES ('SB01', 'Semestr A', 'A', 1, 1, 0, 3)");
    DirectOk("INSERT INTO D_OFFER (CODE, NAME, SNAME, DUNV, DFAC, DINS, SEMKIND) VALUES ('SB02', 'Semestr B', 'B', 1, 1, 0, 3)");
    // Form 1 of SB01 is worth 4 points and 30 hours, form 1 of SB02 2 points and 15 hours. The
    // recount copies these into the entries, so the expected sums, such as 75/10, change with
    // them.
    DirectOk("INSERT INTO D_OFRFRM (OFR_CD, CODE, CP, HR, CLOSING) VALUES ('SB01', 1, 4, 30, 1)");
    DirectOk("INSERT INTO D_OFRFRM (OFR_CD, CODE, CP, HR, CLOSING) VALUES ('SB02', 1, 2, 15, 1)");
    // Mark codes are looked up by short name rather than written as constants, so the tests do not
    // depend on how a database numbers its marks. MIN gives one value if several marks share the
    // name.
    Pass = DirectValue("SELECT MIN(CD) FROM DIC_MARK WHERE SHT='5'");
    Fail = DirectValue("SELECT MIN(CD) FROM DIC_MARK WHERE SHT='2'");
    // The template of the logged-in session goes first in most batch requests. Template + 1 later
    // serves as one belonging to somebody else.
    Template = AP::Session().VerTemplCD();
  }
  // The list window goes first, while its connection still exists. The rows are deleted only if a
  // server was started, since a failed SetUp may leave none.
  void TearDown() override {
    if (List) List->Free();
    List = nullptr;
    if (Server) {
      // The marks go before their entries: they carry no album and are found through D_COURSES, so
      // with the entries gone the subquery would match nothing.
      Direct("DELETE FROM D_CRSMRK WHERE CRS_ID IN (SELECT ID FROM D_COURSES WHERE ALBUM BETWEEN 97101 AND 97103)");
      Direct("DELETE FROM D_COURSES WHERE ALBUM BETWEEN 97101 AND 97103");
      Direct("DELETE FROM D_STDSEM WHERE ALBUM BETWEEN 97101 AND 97103");
      Direct("DELETE FROM E_STUDENTS WHERE ALBUM BETWEEN 97101 AND 97103");
      Direct("DELETE FROM D_OFRFRM WHERE OFR_CD IN ('SB01', 'SB02', 'SB03')");
      Direct("DELETE FROM D_OFFER WHERE CODE IN ('SB01', 'SB02', 'SB03')");
      // SB03 and the units, frames and point limits are made by single tests but cleared here for
      // all; deleting rows that were not made does no harm.
      Direct(QString("DELETE FROM D_UTSTCH WHERE SEM=%1").arg(kCurrent));
      Direct(QString("DELETE FROM D_UNITS WHERE SEM=%1").arg(kCurrent));
      Direct("DELETE FROM D_FRAMES WHERE FRM_CD='SBR01'");
      Direct("DELETE FROM D_SEMCTRL WHERE FRM_CD='SBR01'");
      Direct("DELETE FROM DIC_SEM WHERE CD IN (20981, 20982)");
    }
    SetDidRecErrorHook(nullptr);
    // The hooks are global and tests set them to lambdas that capture their own locals by
    // reference. Left in place, they would be called by a later test after those locals are gone.
    GenRegTimeAndPlcHook = nullptr;
    CountMeanOptionsHook = nullptr;
    // The semesters have just been deleted, so the library is refreshed again and the next test
    // does not see them.
    TPseudoDicLibrary::Instance().Refresh();
    FreeTASettings();
    DidListTest::TearDown();
  }
  // A boolean as an SQL literal of the database under test: true or false on PostgreSQL, 'T' or
  // 'N' on the other. It already carries its quotes, so it is spliced in as it is. Request fields
  // use Bool2Char instead.
  QString B(bool AValue) const { return Postgres() ? (AValue ? "true" : "false") : (AValue ? "'T'" : "'N'"); }
  // Inserts a semester header for a student. ABegStatus is raw SQL text, which is why the default
  // is the word NULL and a status is passed as "5". The points, means and closing status are left
  // unset for the operations to fill.
  void Header(int AAlbum, const char* ASem, int ASemNo, const QString& ABegStatus = "NULL") {
    DirectOk(QString("INSERT INTO D_STDSEM (UNV, ALBUM, DEGNO, SEM, FAC, MJR, SPC, SPZ, SEMNO, SEMBEG_STATUS) VALUES "
                     "(1, %1, 1, %2, 1, 1, 0, 0, %3, %4)")
                 .arg(AAlbum)
                 .arg(ASem)
                 .arg(ASemNo)
                 .arg(ABegStatus));
  }
  // An entry of a course's form 1; a mark when given; CP of its own when
  // ACpExcept (the form's points must not reach it).
  void Entry(int AAlbum, const char* ASem, const char* ACourse, const QString& AMark, bool ACpExcept = false,
             const char* AHr = "NULL", const char* ACp = "NULL") {
    // HR and CP default to NULL, so a value found later was written by the operation under test.
    // The arg calls with several strings replace their placeholders in one pass; the calls must
    // stay in this order, because each fills the lowest numbers still open.
    DirectOk(QString("INSERT INTO D_COURSES (SEM, DEL, OFR_CD, FRM_CD, UNV, ALBUM, DEGNO, HR, CP, CP_EXCEPT) VALUES "
                     "(%1, %2, '%3', 1, 1, %4, 1, %5, %6, %7)")
                 .arg(ASem, B(false), ACourse)
                 .arg(AAlbum)
                 .arg(AHr, ACp, B(ACpExcept)));
    // AMark is the numeric code of a mark as text, normally Pass or Fail. Empty means an entry
    // without any mark row, which is not the same as a failed one.
    if (AMark.isEmpty()) return;
    // The new entry's id is taken as the highest one of the album, so this has to follow the
    // insert directly and relies on ids growing.
    DirectOk(QString("INSERT INTO D_CRSMRK (CRS_ID, MARK_NO, MARK, DEL) SELECT MAX(ID), 1, %1, %2 FROM D_COURSES WHERE "
                     "ALBUM=%3")
                 .arg(AMark, B(false))
                 .arg(AAlbum));
  }
  // Trimmed because fixed-width columns come back padded with blanks, which would break the
  // comparisons.
  QString Value(const QString& ASql) { return DirectValue(ASql).trimmed(); }
  // The student list showing the three students.
  TLigGrid* Students(const QString& AAlbums = "S.ALBUM BETWEEN 97101 AND 97103") {
    // The window belongs to the fixture and TearDown frees only the one List points to. A test
    // that needs a second list must free the first and clear List before calling this again.
    List = Make<TfrmDidStudentsList>(nullptr, false);
    UiTest::ShowAndWait(List);
    TLigGrid* g = List->FrameDidStudentsList->gStudents;
    SettleGrid(g);
    // The condition is added to the list's own filter, not put in its place. The second settling
    // waits for the reload, so a selection made afterwards covers just the test's students.
    g->SetSQL_Filter(g->SQL_Filter + " and " + AAlbums);
    SettleGrid(g);
    return g;
  }
  // Takes the texts of the question boxes from the recorder, in the order shown. The record grows
  // through the whole test, so a test with several runs clears Msgs->Calls between them.
  QStringList Questions() {
    QStringList out;
    for (const auto& c : Msgs->Calls)
      if (c.Kind == "question") out << c.Text;
    return out;
  }
  QStringList Infos() {
    QStringList out;
    for (const auto& c : Msgs->Calls)
      if (c.Kind == "info") out << c.Text;
    return out;
  }
  // The students and classes of the registration into courses: a header
  // of the current semester each, three classes of three courses.
  void RegistrationData() {
    InstallUnitEditor();
    InstallRegistrationErrorHandling();
    // The headers say semester 1 although the students themselves carry 3. The frame tests depend
    // on this: courses are chosen by the number in the header.
    for (int album : {97101, 97102, 97103}) Header(album, kCurrent, 1);
    DirectOk("INSERT INTO D_OFFER (CODE, NAME, SNAME, DUNV, DFAC, DINS, SEMKIND) VALUES ('SB03', 'Semestr C', 'C', 1, 1, 0, 3)");
    DirectOk("INSERT INTO D_OFRFRM (OFR_CD, CODE, CP, HR, CLOSING) VALUES ('SB03', 1, 1, 10, 1)");
    // Unit n belongs to course SB0n, and its code starts with a blank, as in " SB001". The blank
    // is part of the key and must reach the server unchanged.
    for (int u : {1, 2, 3})
      DirectOk(QString("INSERT INTO D_UNITS (CODE, SEM, OFR_CD, FRM_CD, CLOSING, DUNV, DFAC, DINS, NMAX) VALUES "
                       "(' SB00%1', %2, 'SB0%1', 1, 1, 1, 1, 0, 0)")
                   .arg(u)
                   .arg(kCurrent));
  }
  // The course entries the run wrote, "album:course" in the order written.
  QStringList Written() {
    // In the body of request "17" field 3 is the album and field 6 the course, counted from 0.
    // Refused requests are listed as well, since the log records what was sent, not what was
    // stored.
    QStringList out;
    for (const auto& l : Log("17")) {
      const QStringList f = l.Body.split("{#}");
      out << f.value(3) + ":" + f.value(6).trimmed();
    }
    return out;
  }
  // Keeps just the four codes of the semester batch: "18" recounts the entries, "19" the headers,
  // "23" registers for a semester and "24" completes it. Other requests the client makes on the
  // way would disturb the comparison of the order.
  QStringList Codes() {
    QStringList out;
    for (const auto& l : Log())
      if (l.Code == "18" || l.Code == "19" || l.Code == "23" || l.Code == "24") out << l.Code;
    return out;
  }
  // The means 1 to 8 of the configurable dictionary, when the database has
  // none.
  void MeanDictionary() {
    // An existing dictionary is left as it is, so the tests may count on the codes 1 to 8 but not
    // on the names given here.
    if (Value("SELECT COUNT(*) FROM G_DICTIONARIES WHERE NAME='DIC_MEAN'") != "0") return;
    DirectOk(QString("INSERT INTO G_DICTIONARIES (NAME, DESCR, CAPTION, DESCRIPTION, VIRTUAL, ARC, DISPLAY_FIELD) VALUES "
                     "('DIC_MEAN', 'Średnie', 'Średnie', 'Średnie', %1, %2, 'nme')")
                 .arg(B(true), B(false)));
    // Each arg call replaces every occurrence of its placeholder, so one m gives the code, the
    // index and both names of the row.
    for (int m = 1; m <= 8; ++m)
      DirectOk(QString("INSERT INTO G_DIC_VALUES (GDICTIONARIES_ID, CD, IDX, NME, SHT, ARC) SELECT ID, %1, %1, "
                       "'średnia %1', 'S%1', %2 FROM G_DICTIONARIES WHERE NAME = 'DIC_MEAN'")
                   .arg(m)
                   .arg(B(false)));
    // The dictionary was added by direct SQL; clearing the library makes it read the rows instead
    // of an earlier answer without them.
    TDicLibrary::Instance().Clear();
  }
  // A mark of the student's entry of a course in a semester: its number
  // (1 a pass, 10 an exam) and the mark's short name.
  void Mark(int AAlbum, const char* ASem, const char* ACourse, int AMarkNo, const char* AShort) {
    // Unlike Entry, this takes the mark by its short name, such as "3.5" or "zal", and finds the
    // entry by album, semester and course. With several matching entries the newest gets the mark,
    // and calling it again adds a further mark to the same one.
    DirectOk(QString("INSERT INTO D_CRSMRK (CRS_ID, MARK_NO, MARK, DEL) SELECT MAX(C.ID), %1, (SELECT MIN(K.CD) FROM DIC_MARK "
                     "K WHERE K.SHT='%2'), %3 FROM D_COURSES C WHERE C.ALBUM=%4 AND C.SEM=%5 AND C.OFR_CD='%6'")
                 .arg(AMarkNo)
                 .arg(AShort, B(false))
                 .arg(AAlbum)
                 .arg(ASem, ACourse));
  }
  // The options "25" takes with the defaults of the means window, mean 1 of
  // the current semester; AChanges by field (from 0, the use of the frame).
  QString MeanOptions(const std::map<int, QString>& AChanges = {}) {
    // Seventeen fields, numbered 0 to 16. The tests change these: 0 use of the frame, 1 the mean,
    // 3 the semester whose header receives it, 4 the range of semesters, 10 the forms, 11 which
    // kinds of mark, 12 which mark of an entry, 13 the weighting, 14 stopping at an entry without
    // a mark, 15 one mark per entry, 16 the components in the text. Field 4 has two parts: a flag,
    // then after {$} a list of codes or, with the flag false, of semester numbers.
    QStringList f = {"N", "1", "0", kCurrent, Bool2Char(true) + "{$}", "", "", "N", "N", "T", "", "1", "1", "1", "N", "N", "N"};
    for (const auto& [i, v] : AChanges) f[i] = v;
    return f.join("{#}");
  }
  // Codes from DIC_MARK as text, ready to be spliced into SQL or compared with a request body.
  QString Pass, Fail;
  int Template = 0;
  // The list window now open, or null. TearDown frees it if it is set.
  TfrmDidStudentsList* List = nullptr;
};

// ---------------------------------------------------------------- dialogs

TEST_P(SemesterBatchServerTest, RecountOkOnlyWithABoxAndTheSemesterOnlyForTheEntries) {
  struct TCase {
    bool Courses, Sems;
    bool OK, SemEnabled;
    const char* Result;  // with "t" / "f" for the dialect's characters
  };
  // All four states of the two boxes. In the third the semester combo is disabled, yet its value
  // 20982 is still part of the result, so whoever reads the result has to look at the first flag.
  const TCase cases[] = {
      {true, true, true, true, "t{#}20982{#}t"},
      {true, false, true, true, "t{#}20982{#}f"},
      {false, true, true, false, "f{#}20982{#}t"},
      {false, false, false, false, nullptr},
  };
  const QString t = Bool2Char(true), f = Bool2Char(false);
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.Courses) + std::to_string(c.Sems));
    // The responder is called while AskCountCrsCPOptions is blocked in its modal loop, so every
    // check and click on the dialog has to happen inside it.
    UiTest::ModalResponder responder([&](TCustomForm& AForm) {
      auto& d = dynamic_cast<TfrmDidCountCrsCPMonit&>(AForm);
      EXPECT_EQ(d.Caption(), "Dydaktyka: opcje przeliczania PK/godz.");
      EXPECT_EQ(d.ocbSem->Items()[0], "Wszystkich");
      // Both boxes are expected ticked on each opening, although the round before may have
      // unticked one: the dialog does not carry its state over.
      EXPECT_TRUE(d.ocbCourses->Checked() && d.ocbSems->Checked() && d.bbOK->Enabled());
      // SetChecked sets the state and Click runs the handler that enables OK and the combo. Click
      // does not toggle the box here, otherwise the results below would come out reversed.
      d.ocbCourses->SetChecked(c.Courses);
      d.ocbCourses->Click();
      d.ocbSems->SetChecked(c.Sems);
      d.ocbSems->Click();
      EXPECT_EQ(d.bbOK->Enabled(), c.OK);
      EXPECT_EQ(d.ocbSem->Enabled(), c.SemEnabled);
      if (c.Courses && c.Sems)
        UiTest::GrabToPng(&d, TestEnv::BinaryDir() + QString("/tests/didactics/sem-recount-%1.png").arg(Postgres() ? "pg" : "fb"));
      (c.OK ? d.bbOK : d.obbCancel)->Click();
    });
    // The letters t and f in the table are replaced by the characters of the database in use. A
    // null Result stands for the text "NULL", which is what the function returns for a cancelled
    // dialog.
    const QString expected = c.Result ? QString(c.Result).replace("t", t).replace("f", f) : QString("NULL");
    EXPECT_EQ(AskCountCrsCPOptions(nullptr), expected);
  }
}

TEST_P(SemesterBatchServerTest, RegistrationAndCompletionDialogs) {
  // The status on the list follows whether the semester is the current one.
  UiTest::ModalResponder beg([&](TCustomForm& AForm) {
    // The cast is to a reference, so another form showing up throws instead of being passed over.
    auto& d = dynamic_cast<TfrmDidStdSemBegMonit&>(AForm);
    EXPECT_EQ(d.ocbSem->SelectedKey(), kCurrent);
    EXPECT_TRUE(d.chbChngStatusESTUD->Checked());
    EXPECT_FALSE(d.ocbRunCountCrsCP->Checked() || d.ocbRunCountSemCP->Checked() || d.ocbControlRegs->Checked() ||
                 d.ocbOverwriteSemBegStatus->Checked());
    // Moving to the earlier semester, back and away again shows that the box is set on every
    // change and not just once. The last move leaves the earlier semester selected, which the
    // results below expect.
    d.ocbSem->SetItemIndexCh(d.ocbSem->KeyItems().IndexOf(kEarlier));
    EXPECT_FALSE(d.chbChngStatusESTUD->Checked());
    d.ocbSem->SetItemIndexCh(d.ocbSem->KeyItems().IndexOf(kCurrent));
    EXPECT_TRUE(d.chbChngStatusESTUD->Checked());
    d.ocbSem->SetItemIndexCh(d.ocbSem->KeyItems().IndexOf(kEarlier));
    d.ocbOverwriteSemBegStatus->SetChecked(true);
    d.ocbRunCountSemCP->SetChecked(true);
    UiTest::GrabToPng(&d, TestEnv::BinaryDir() + QString("/tests/didactics/sem-beg-%1.png").arg(Postgres() ? "pg" : "fb"));
    d.bbOK->Click();
  });
  // Each variable starts at the opposite of the value expected from the dialog, for example crs
  // true and then false. A result the function forgot to write would therefore be noticed.
  bool crs = true, sems = false, control = true, overwrite = false, change = true;
  QString sem;
  ASSERT_TRUE(AskSemBegOptions(nullptr, crs, sems, sem, control, overwrite, change));
  EXPECT_EQ(sem, kEarlier);
  EXPECT_FALSE(crs || control || change);
  EXPECT_TRUE(sems && overwrite);

  // "tylko wpisane kursy" clears the recount boxes; the frame gives them back.
  UiTest::ModalResponder end([&](TCustomForm& AForm) {
    auto& d = dynamic_cast<TfrmDidStdSemEndMonit&>(AForm);
    EXPECT_TRUE(d.rbtnExecuteF24->Checked());
    // Ticking one of the two recount boxes before changing the basis shows that both states are
    // remembered: coming back to the frame ticks this one again and leaves the other empty.
    d.ocbRunCountCrsCP->SetChecked(true);
    d.rbtnExecuteF11->SetChecked(true);
    d.rbtnExecuteF11->Click();
    EXPECT_FALSE(d.ocbRunCountCrsCP->Checked() || d.ocbRunCountSemCP->Checked());
    d.rbtnExecuteF24->SetChecked(true);
    d.rbtnExecuteF24->Click();
    EXPECT_TRUE(d.ocbRunCountCrsCP->Checked());
    EXPECT_FALSE(d.ocbRunCountSemCP->Checked());
    UiTest::GrabToPng(&d, TestEnv::BinaryDir() + QString("/tests/didactics/sem-end-%1.png").arg(Postgres() ? "pg" : "fb"));
    d.bbOK->Click();
  });
  QString basis;
  ASSERT_TRUE(AskSemEndOptions(nullptr, basis, crs, sems, sem, overwrite, change));
  // Basis "2" is the frame, "1" the entered courses. The other variables still hold the first
  // dialog's results, and the values expected here are again the opposite: crs goes from false to
  // true, overwrite from true to false, sem from the earlier semester to the current one.
  EXPECT_EQ(basis, "2");
  EXPECT_TRUE(crs && change);
  EXPECT_FALSE(sems || overwrite);
  EXPECT_EQ(sem, kCurrent);
  // Cancelled: false.
  UiTest::ModalResponder cancel([&](TCustomForm& AForm) {
    if (auto* d = dynamic_cast<TfrmDidSemMonitBase*>(&AForm)) d->bbZamknij->Click();
  });
  EXPECT_FALSE(AskSemEndOptions(nullptr, basis, crs, sems, sem, overwrite, change));
  EXPECT_FALSE(AskSemBegOptions(nullptr, crs, sems, sem, control, overwrite, change));
}

// ---------------------------------------------------------------- through the stand-in

TEST_P(SemesterBatchServerTest, RecountSumsOverEntriesAndHeaders) {
  // 97101 takes SB01 twice, passed in neither case twice: a pass in the earlier semester and a
  // fail in the current one, plus SB02 passed now. 97103 gets nothing but is still counted as a
  // student.
  Header(97101, kEarlier, 1);
  Header(97101, kCurrent, 2);
  Entry(97101, kEarlier, "SB01", Pass);
  Entry(97101, kCurrent, "SB01", Fail);
  Entry(97101, kCurrent, "SB02", Pass);
  // This entry has its own 7 hours and 9 points with CP_EXCEPT set, where the form of SB02 would
  // give 15 and 2.
  Entry(97102, kCurrent, "SB02", "", true, "7", "9");
  TLigGrid* g = Students();
  // Loading the list sends requests too, so the log is cleared just before the run.
  ClearLog();
  UiTest::ModalResponder responder([&](TCustomForm& AForm) {
    if (auto* d = dynamic_cast<TfrmDidCountCrsCPMonit*>(&AForm)) {
      // Key "0" is the entry for all semesters. It travels as the last field of "18", which is why
      // the logged body must end with {#}0.
      d->ocbSem->SetItemIndexCh(d->ocbSem->KeyItems().IndexOf("0"));
      d->bbOK->Click();
    }
  });
  RunRecountCP(g);
  // The three courses in the message are entries: SB01 counts twice for 97101 and SB02 once.
  ASSERT_EQ(Infos().size(), 1);
  // Three entries with forms (the one with its own points not), the two
  // headers of 97101.
  EXPECT_EQ(Infos()[0], "Przeliczanie zakończone.||Przeliczono punkty dla 3 studentów i 3 kursów oraz 2 semestrów.");
  // The work goes student by student, entries before headers. The order matters because the sums
  // of "19" are taken from the hours and points that "18" has just written.
  EXPECT_EQ(Codes(), QStringList({"18", "19", "18", "19", "18", "19"}));
  EXPECT_TRUE(Log("18")[0].Body.endsWith("{#}0")) << Log("18")[0].Body.toStdString();
  // 30 + 30 + 15 hours and 4 + 4 + 2 points. The casts to INTEGER remove decimals, so both
  // databases return the same text.
  EXPECT_EQ(Value("SELECT CAST(SUM(HR) AS INTEGER) || '/' || CAST(SUM(CP) AS INTEGER) FROM D_COURSES WHERE ALBUM=97101"),
            "75/10");
  EXPECT_EQ(Value("SELECT CAST(HR AS INTEGER) || '/' || CAST(CP AS INTEGER) FROM D_COURSES WHERE ALBUM=97102"), "7/9");
  // Registered, passed and passed up to the semester.
  EXPECT_EQ(Value(QString("SELECT CAST(HR_REG AS INTEGER) || '/' || CAST(CP_REG AS INTEGER) || '/' || CAST(HR AS INTEGER) "
                          "|| '/' || CAST(CP AS INTEGER) || '/' || CAST(HR_ALL AS INTEGER) || '/' || CAST(CP_ALL AS INTEGER) "
                          "FROM D_STDSEM WHERE ALBUM=97101 AND SEM=%1")
                      .arg(kCurrent)),
            "45/6/15/2/45/6");
  // The running sum of the earlier semester stops at that semester: 4 points from SB01, without
  // the 2 earned later.
  EXPECT_EQ(Value(QString("SELECT CAST(CP_ALL AS INTEGER) FROM D_STDSEM WHERE ALBUM=97101 AND SEM=%1").arg(kEarlier)), "4");

  // Only the headers: "19" alone, whatever the combo held.
  ClearLog();
  // Cleared so that Infos() holds the second run's message alone.
  Msgs->Calls.clear();
  UiTest::ModalResponder onlySems([&](TCustomForm& AForm) {
    if (auto* d = dynamic_cast<TfrmDidCountCrsCPMonit*>(&AForm)) {
      // With the entries switched off no "18" is sent and the message counts 0 courses, while the
      // students and the two headers are counted as before.
      d->ocbCourses->SetChecked(false);
      d->ocbCourses->Click();
      d->bbOK->Click();
    }
  });
  RunRecountCP(g);
  EXPECT_EQ(Codes(), QStringList({"19", "19", "19"}));
  ASSERT_EQ(Infos().size(), 1);
  EXPECT_TRUE(Infos()[0].endsWith("3 studentów i 0 kursów oraz 2 semestrów."));
}

TEST_P(SemesterBatchServerTest, RegistrationMakesTheMissingHeadersAndSetsTheStatusesByTheFlags) {
  // Three starting points: 97101 already has a current header with number 4 and status 5, 97102
  // has just an earlier header with number 1, and 97103 has none.
  Header(97101, kCurrent, 4, "5");
  Header(97102, kEarlier, 1);
  TLigGrid* g = Students();
  ClearLog();
  // The responder lives inside the lambda, so each run gets a fresh one and none is left behind to
  // answer a later dialog.
  const auto run = [&](bool AOverwrite) {
    UiTest::ModalResponder responder([&](TCustomForm& AForm) {
      if (auto* d = dynamic_cast<TfrmDidStdSemBegMonit*>(&AForm)) {
        d->ocbRunCountCrsCP->SetChecked(true);
        d->ocbRunCountSemCP->SetChecked(true);
        d->ocbOverwriteSemBegStatus->SetChecked(AOverwrite);
        d->bbOK->Click();
      }
    });
    RunSemesterEntry(g);
  };
  run(false);
  // For each student the two recounts come before the registration, and a student is finished
  // before the next one starts.
  EXPECT_EQ(Codes(), QStringList({"18", "19", "23", "18", "19", "23", "18", "19", "23"}));
  // The recount of the entries goes over all semesters, never the dialog's.
  for (const auto& l : Log("18")) EXPECT_TRUE(l.Body.endsWith("{#}0")) << l.Body.toStdString();
  EXPECT_TRUE(Log("23")[0].Body.startsWith(QString::number(Template) + "{#}" + kCurrent + "{#}")) << Log("23")[0].Body.toStdString();
  // An existing status stays; the made headers count on from the newest
  // earlier one, else take the student's number.
  EXPECT_EQ(Value(QString("SELECT SEMNO || '/' || SEMBEG_STATUS FROM D_STDSEM WHERE ALBUM=97101 AND SEM=%1").arg(kCurrent)), "4/5");
  // The newest earlier header has number 1, so the new one gets 1 + 1 = 2, with the starting
  // status 1.
  EXPECT_EQ(Value(QString("SELECT SEMNO || '/' || SEMBEG_STATUS FROM D_STDSEM WHERE ALBUM=97102 AND SEM=%1").arg(kCurrent)), "2/1");
  // Without an earlier header the number 3 comes from the student's own row in E_STUDENTS.
  EXPECT_EQ(Value(QString("SELECT SEMNO || '/' || SEMBEG_STATUS FROM D_STDSEM WHERE ALBUM=97103 AND SEM=%1").arg(kCurrent)), "3/1");
  EXPECT_EQ(Value(QString("SELECT COUNT(*) FROM D_STDSEM WHERE ALBUM=97103 AND REGDATE IS NOT NULL")), "1");
  // The current semester changes the status on the list.
  EXPECT_EQ(Value("SELECT SEM || '/' || SEMNO || '/' || SEMBEG_STATUS FROM E_STUDENTS WHERE ALBUM=97102"), "20982/2/1");
  // What reaches the student list is the header's final status. For 97101 that is the kept 5, not
  // the 1 the operation would otherwise have set.
  EXPECT_EQ(Value("SELECT SEM || '/' || SEMNO || '/' || SEMBEG_STATUS FROM E_STUDENTS WHERE ALBUM=97101"), "20982/4/5");
  // Overwritten.
  run(true);
  // With the overwrite flag the same run replaces the kept status 5 by 1.
  EXPECT_EQ(Value(QString("SELECT SEMBEG_STATUS FROM D_STDSEM WHERE ALBUM=97101 AND SEM=%1").arg(kCurrent)), "1");
  // Still one header per student: the second run changed the existing rows and made no new ones.
  EXPECT_EQ(Value(QString("SELECT COUNT(*) FROM D_STDSEM WHERE ALBUM BETWEEN 97101 AND 97103 AND SEM=%1").arg(kCurrent)), "3");
  EXPECT_TRUE(Questions().isEmpty()) << Questions().join("\n").toStdString();

  // The control of the current entries refuses a student without any.
  QString reply;
  // Called directly, past the dialog, with the control of current entries switched on. 97103 has
  // no entry, so the reply is an error and, as the count below shows, no header of the earlier
  // semester is left behind.
  SQLSemesterEntry(Template, kEarlier, true, false, "1", "97103", "1", false, reply);
  EXPECT_TRUE(reply.startsWith("ERROR{#}B009:Student nie ma bieżących wpisów")) << reply.toStdString();
  EXPECT_EQ(Value(QString("SELECT COUNT(*) FROM D_STDSEM WHERE ALBUM=97103 AND SEM=%1").arg(kEarlier)), "0");
}

TEST_P(SemesterBatchServerTest, CompletionByTheEnteredCoursesAndByTheFrame) {
  // Both headers have semester number 1. The frame and the point limit are judged against this
  // number.
  for (int album : {97101, 97102}) Header(album, kCurrent, 1);
  Entry(97101, kCurrent, "SB01", Pass, false, "30", "4");
  Entry(97101, kCurrent, "SB02", Fail, false, "15", "2");
  Entry(97102, kCurrent, "SB01", Pass, false, "30", "4");
  // SB01 belongs to the frame of faculty 1 and must be passed by semester 1, its SEMNO_LAST.
  DirectOk(QString("INSERT INTO D_FRAMES (FRM_CD, UNV, FAC, MJR, OFR_CD, SEMNO_LO, SEMNO_HI, SEMNO_LAST) VALUES "
                   "('SBR01', 1, 1, 0, 'SB01', 1, 1, 1)"));
  // FAC 0 applies to every faculty. SEMNO_LAST is 3, so a failed SB02 does not yet block the
  // completion of semester 1.
  DirectOk(QString("INSERT INTO D_FRAMES (FRM_CD, UNV, FAC, MJR, OFR_CD, SEMNO_LO, SEMNO_HI, SEMNO_LAST) VALUES "
                   "('SBR01', 1, 0, 0, 'SB02', 1, 3, 3)"));
  // A row for faculty 2. The students are of faculty 1, so SB03 must not turn up among their frame
  // courses.
  DirectOk(QString("INSERT INTO D_FRAMES (FRM_CD, UNV, FAC, MJR, OFR_CD, SEMNO_LO, SEMNO_HI, SEMNO_LAST) VALUES "
                   "('SBR01', 1, 2, 0, 'SB03', 1, 1, 1)"));
  struct TCase {
    const char* What;
    const char* Basis;
    const char* CpSem;  // D_SEMCTRL's limit, or none
    const char* Album;
    const char* Status;
  };
  // 97101 passed SB01 and failed SB02: status 2 by the entered courses, but 1 by the frame. 97102
  // earned the 4 points of SB01, which meets a limit of 4 and falls short of 5. The rounds repeat
  // students, so each call has to overwrite the status left by the one before.
  const TCase cases[] = {
      {"a failed entered course", "1", nullptr, "97101", "2"},
      {"every entered course passed", "1", nullptr, "97102", "1"},
      {"the frame's due course passed, SB02 not due yet", "2", nullptr, "97101", "1"},
      {"the semester's points reached", "2", "4", "97102", "1"},
      {"the semester's points not reached", "2", "5", "97102", "2"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    // Removed first so that a limit from the previous round does not count in one that should have
    // none.
    Direct("DELETE FROM D_SEMCTRL WHERE FRM_CD='SBR01'");
    if (c.CpSem)
      DirectOk(QString("INSERT INTO D_SEMCTRL (FRM_CD, UNV, SEMNO, CP_SEM) VALUES ('SBR01', 1, 1, %1)").arg(c.CpSem));
    QString reply;
    // The first flag allows overwriting the closing status, the later one carries it over to the
    // student list; both are on, and both tables are checked below.
    SQLSemesterPass(Template, kCurrent, true, "1", c.Album, "1", true, c.Basis, reply);
    EXPECT_EQ(reply, "OK{#}");
    EXPECT_EQ(Value(QString("SELECT SEMEND_STATUS FROM D_STDSEM WHERE ALBUM=%1 AND SEM=%2").arg(c.Album, kCurrent)), c.Status);
    EXPECT_EQ(Value(QString("SELECT SEMEND_STATUS FROM E_STUDENTS WHERE ALBUM=%1").arg(c.Album)), c.Status);
    // A closing date goes with status 1 alone. For 97102 it is set in the earlier rounds and must
    // be gone after the last one, where the status falls back to 2.
    EXPECT_EQ(Value(QString("SELECT COUNT(*) FROM D_STDSEM WHERE ALBUM=%1 AND SEM=%2 AND ENDDATE IS NOT NULL").arg(c.Album, kCurrent)),
              QString(c.Status) == "1" ? "1" : "0");
  }
  // Without the overwrite a status stays.
  QString reply;
  // The status is 1 from the frame round, while the entered courses would now give 2. That it is
  // still 1 shows the old value was kept.
  SQLSemesterPass(Template, kCurrent, false, "1", "97101", "1", false, "1", reply);
  EXPECT_EQ(Value(QString("SELECT SEMEND_STATUS FROM D_STDSEM WHERE ALBUM=97101 AND SEM=%1").arg(kCurrent)), "1");
  // No header of the semester.
  SQLSemesterPass(Template, kEarlier, false, "1", "97101", "1", false, "1", reply);
  EXPECT_TRUE(reply.startsWith("ERROR{#}B030:")) << reply.toStdString();

  // Through the list: the dialog's basis; "18" over all semesters.
  TLigGrid* g = Students("S.ALBUM = 97101");
  ClearLog();
  UiTest::ModalResponder responder([&](TCustomForm& AForm) {
    if (auto* d = dynamic_cast<TfrmDidStdSemEndMonit*>(&AForm)) {
      // The basis is chosen before the recount box is ticked, because choosing the entered courses
      // clears both recount boxes.
      d->rbtnExecuteF11->SetChecked(true);
      d->rbtnExecuteF11->Click();
      d->ocbRunCountCrsCP->SetChecked(true);
      d->ocbOverwriteSemEndStatus->SetChecked(true);
      d->bbOK->Click();
    }
  });
  RunSemesterPass(g);
  // There is no "19", since the box for the headers stayed empty.
  EXPECT_EQ(Codes(), QStringList({"18", "24"}));
  EXPECT_TRUE(Log("18")[0].Body.endsWith("{#}0"));
  EXPECT_TRUE(Log("24")[0].Body.endsWith("{#}1")) << Log("24")[0].Body.toStdString();
  // This time overwriting was asked for, so the failed SB02 turns the 1 into 2.
  EXPECT_EQ(Value(QString("SELECT SEMEND_STATUS FROM D_STDSEM WHERE ALBUM=97101 AND SEM=%1").arg(kCurrent)), "2");

  // The frame's courses of a semester: the standard semester's, of the
  // student's vector.
  SQLRegisterByFrames(kCurrent, "1", "97101", "1", reply);
  // SB02 is listed because its range 1 to 3 covers semester 1, even though it need not be passed
  // yet. The course of the other faculty is absent.
  EXPECT_EQ(reply, "OK{#}SB01{#}SB02{#}");
  // A student without a frame is not an error for this request: the reply is OK with no codes, and
  // a run over several students can go on.
  DirectOk("UPDATE E_STUDENTS SET FRM_CD=NULL WHERE ALBUM=97102");
  SQLRegisterByFrames(kCurrent, "1", "97102", "1", reply);
  EXPECT_EQ(reply, "OK{#}");
}

TEST_P(SemesterBatchServerTest, TheMeanFromTheMarksValuesByTheOptions) {
  MeanDictionary();
  Header(97101, kEarlier, 1);
  Header(97101, kCurrent, 2);
  // The points 4, 2 and 3 are the weights for the weighted means. They are given on the entries
  // themselves and no recount runs in this test, so they stay as written.
  Entry(97101, kCurrent, "SB01", "", false, "30", "4");
  Mark(97101, kCurrent, "SB01", 1, "4");
  Mark(97101, kCurrent, "SB01", 10, "5");
  Entry(97101, kCurrent, "SB02", "", false, "15", "2");
  Mark(97101, kCurrent, "SB02", 1, "3.5");
  Mark(97101, kCurrent, "SB02", 10, "2");
  Entry(97101, kEarlier, "SB01", "", false, "30", "3");
  Mark(97101, kEarlier, "SB01", 1, "4.5");
  // A pass without a value counts as no mark.
  Mark(97101, kEarlier, "SB01", 1, "zal");
  const QString f = Bool2Char(false);
  struct TCase {
    const char* What;
    // The keys are field numbers of MeanOptions; an empty map uses the defaults.
    std::map<int, QString> Options;
    const char* Mean;  // MEAN1 of the current semester times 100, "-" none
  };
  // The marks are SB01 4 and 5, SB02 3.5 and 2, and 4.5 for the earlier SB01. All five: 19 / 5 =
  // 3.80. Exam or else pass: (5 + 2 + 4.5) / 3 = 3.83. The last mark when passing drops SB02 with
  // its 2: (5 + 4.5) / 2 = 4.75. Weighted: 60.5 / 15 = 4.03. With one mark per entry each is first
  // averaged, 4.5, 2.75 and 4.5, then weighted: 37 / 9 = 4.11.
  const TCase cases[] = {
      {"every mark of every semester", {}, "380"},
      {"the current semester by its code", {{4, Bool2Char(true) + "{$}(" + kCurrent + ")"}}, "363"},
      {"the first semester by its number", {{4, f + "{$}(1)"}}, "450"},
      {"only the exams", {{11, "2"}}, "350"},
      {"the exam, else the pass", {{11, "3"}}, "383"},
      {"the first mark of each entry", {{12, "2"}}, "400"},
      {"the last mark when passing", {{12, "4"}}, "475"},
      {"weighted by the credit points", {{13, "2"}}, "403"},
      {"weighted, one mark per entry", {{13, "2"}, {15, "T"}}, "411"},
      {"a form without entries", {{10, "(2)"}}, "-"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    QString reply;
    SQLCountAverages(Template, "1", "97101", "1", MeanOptions(c.Options), reply);
    EXPECT_TRUE(reply.startsWith("OK{#}Semestralny97101 Jan (1/97101/1): ")) << reply.toStdString();
    // The mean is compared as a whole number of hundredths to avoid differences in decimal
    // formatting. The case before the last leaves 411 in the header, so the final "-" also shows
    // that a mean without marks clears the stored value.
    EXPECT_EQ(Value(QString("SELECT COALESCE(CAST(CAST(MEAN1 * 100 AS INTEGER) AS VARCHAR(10)), '-') FROM D_STDSEM WHERE "
                            "ALBUM=97101 AND SEM=%1")
                        .arg(kCurrent)),
              c.Mean);
  }
  // The components go into the text; the semester's mean is in its header.
  QString reply;
  // Field 16 adds a line per mark to the reply. The mean itself is the default one, and the 3.80
  // stored here is what the refused calculation below must leave alone.
  SQLCountAverages(Template, "1", "97101", "1", MeanOptions({{16, "T"}}), reply);
  EXPECT_TRUE(reply.contains(" (semestr 20982) = 3.80\r\n  SB01 forma 1 (20981): 4.5 = 4.50, waga 1.00")) << reply.toStdString();
  // Marks of the earlier semester were used, but the result goes just to the header named in field
  // 3.
  EXPECT_EQ(Value(QString("SELECT COUNT(*) FROM D_STDSEM WHERE ALBUM=97101 AND MEAN1 IS NOT NULL AND SEM=%1").arg(kEarlier)), "0");
  // An entry without a mark stops the mean when asked; the stored one stays.
  Entry(97101, kCurrent, "SB03", "");
  // With field 14 set, the one entry without a mark prevents the whole mean, and the reply names
  // its course, form and semester.
  SQLCountAverages(Template, "1", "97101", "1", MeanOptions({{14, "T"}}), reply);
  EXPECT_TRUE(reply.contains("nie obliczona, kursy bez oceny: SB03 forma 1 (20982)")) << reply.toStdString();
  EXPECT_EQ(Value(QString("SELECT CAST(MEAN1 * 100 AS INTEGER) FROM D_STDSEM WHERE ALBUM=97101 AND SEM=%1").arg(kCurrent)), "380");
  // A mean of the student record: the semester is not needed.
  SQLCountAverages(Template, "1", "97101", "1", MeanOptions({{1, "6"}, {3, "0"}}), reply);
  EXPECT_EQ(Value("SELECT CAST(MEAN_DID * 100 AS INTEGER) FROM E_STUDENTS WHERE ALBUM=97101"), "380");
  // Options the stand-in cannot take are refused, nothing written.
  struct TBad {
    const char* What;
    std::map<int, QString> Options;
    const char* Error;
  };
  // Lists must be numbers in parentheses and not empty, field 4 needs its flag in front, the mean
  // must be in the dictionary, and a semester mean needs a header to be stored in. Each case
  // breaks one of these rules and keeps the other fields at their defaults.
  const TBad bad[] = {
      {"a list with a statement", {{5, "(1); DELETE FROM D_STDSEM"}}, "ERROR{#}B009:Błędne parametry"},
      {"an empty list", {{10, "()"}}, "ERROR{#}B009:Błędne parametry"},
      {"a semester range without its flag", {{4, "(1)"}}, "ERROR{#}B009:Błędne parametry"},
      {"no such mean", {{1, "40"}}, "ERROR{#}B009:Brak średniej"},
      {"a semester mean without the semester's header", {{3, "20971"}}, "ERROR{#}B030:"},
      {"the frame of a student without one", {{0, "T"}}, "ERROR{#}B031:"},
  };
  // Needed by the last case, which asks for the frame. The others are refused before or without
  // looking at it.
  DirectOk("UPDATE E_STUDENTS SET FRM_CD=NULL WHERE ALBUM=97101");
  for (const TBad& b : bad) {
    SCOPED_TRACE(b.What);
    SQLCountAverages(Template, "1", "97101", "1", MeanOptions(b.Options), reply);
    EXPECT_TRUE(reply.startsWith(b.Error)) << reply.toStdString();
  }
  // Both headers are still there, so the statement placed inside the list text was not run.
  EXPECT_EQ(Value(QString("SELECT COUNT(*) FROM D_STDSEM WHERE ALBUM=97101")), "2");
}

TEST_P(SemesterBatchServerTest, TheMeansLogIsWrittenOnlyAfterAWholeRun) {
  MeanDictionary();
  // 97101 has a header and a mark, 97102 has no header and 97103 a header but no marks. The log
  // thus gets a mean, a refusal and a student without marks.
  Header(97101, kCurrent, 1);
  Header(97103, kCurrent, 1);
  Entry(97101, kCurrent, "SB01", Pass);
  TLigGrid* g = Students();
  TempDir dir;
  QString file = dir.File("srednie.txt");
  // The hook takes the place of the options window and returns the log's file name in front of the
  // options. It captures file by reference, so changing the variable later changes the name for
  // the next run.
  CountMeanOptionsHook = [&](TComponent*) { return file + "{#}" + MeanOptions(); };
  // 97102 has no header of the semester: asked, No goes on, his refusal is
  // in the log too.
  ClearLog();
  // The prepared answers are used up in order, one for each question. The single No belongs to the
  // refusal of 97102.
  Msgs->Answers = {false};
  RunCountMeans(g);
  ASSERT_EQ(Log("25").size(), 3);
  // The student's key stands between the template and the options, so the fields of MeanOptions
  // begin at field 4 of the body.
  EXPECT_TRUE(Log("25")[0].Body.startsWith(QString::number(Template) + "{#}1{#}97101{#}1{#}N{#}1{#}0{#}20982{#}"))
      << Log("25")[0].Body.toStdString();
  EXPECT_EQ(Questions().size(), 1);
  TStringList saved;
  saved.LoadFromFile(file);
  const QString dashes(71, u'-');
  // Three lines for each student: the text, 71 dashes and a blank line. The texts are therefore at
  // 0, 3 and 6.
  ASSERT_EQ(saved.Count(), 9) << saved.Text().toStdString();
  EXPECT_TRUE(saved[0].startsWith("Semestralny97101 Jan (1/97101/1): ") && saved[0].endsWith(" = 5.00")) << saved[0].toStdString();
  EXPECT_EQ(saved[3], "B030:Brak nagłówka semestru 20982{#}");
  EXPECT_TRUE(saved[6].endsWith(" = brak ocen")) << saved[6].toStdString();
  for (int i : {1, 4, 7}) EXPECT_EQ(saved[i], dashes);
  for (int i : {2, 5, 8}) EXPECT_EQ(saved[i], "");
  EXPECT_EQ(Value(QString("SELECT CAST(MEAN1 AS INTEGER) FROM D_STDSEM WHERE ALBUM=97101 AND SEM=%1").arg(kCurrent)), "5");

  // Ended by Yes, by the abort, or without a file name: no file.
  struct TCase {
    const char* What;
    bool Yes, Abort, Named;
  };
  // Yes ends the run at the refusal of 97102, after two requests. The abort ends it from the
  // progress window. Without a file name all three students are calculated, but there is nowhere
  // to write the log.
  for (const TCase& c : {TCase{"Yes", true, false, true}, TCase{"abort", false, true, true},
                         TCase{"no file name", false, false, false}}) {
    SCOPED_TRACE(c.What);
    // A name of its own for each round, so the check for the file cannot be answered by one from
    // another round.
    file = c.Named ? dir.File(QString("srednie-%1.txt").arg(c.What)) : QString();
    Msgs->Answers = {c.Yes};
    // With interval 0 the timer fires whenever the run lets the event loop work. It presses abort
    // as soon as the progress window exists, and the second condition keeps it from pressing
    // again.
    QTimer watch;
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [] {
      if (ProgressWindow() && !ProgressAborted()) ProgressAbort();
    });
    if (c.Abort) watch.start();
    ClearLog();
    RunCountMeans(g);
    watch.stop();
    if (c.Abort) {
      // How many students get through depends on when the timer fires, so just the upper bound is
      // checked.
      EXPECT_LT(Log("25").size(), 3);
    } else {
      EXPECT_EQ(Log("25").size(), c.Yes ? 2 : 3);
    }
    if (c.Named) {
      EXPECT_FALSE(QFile::exists(file));
    }
  }
  // Nothing but the log of the first, complete run is in the directory.
  EXPECT_EQ(QDir(dir.Path()).entryList(QDir::Files), QStringList({"srednie.txt"}));
  // Cancelled: nothing sent.
  CountMeanOptionsHook = [](TComponent*) { return QString("NULL"); };
  ClearLog();
  RunCountMeans(g);
  EXPECT_TRUE(Log("25").isEmpty());
}

TEST_P(SemesterBatchServerTest, ARefusalIsAskedWithTheStudentAndYesStopsAtOnce) {
  TLigGrid* g = Students();
  // The server is told to answer any "23" whose body matches the pattern with this error. The
  // other two students are handled normally.
  Script("23", "*97102*", "ERROR{#}B009:Nie można{#}wpisać{#}");
  ClearLog();
  Msgs->Answers = {false};
  UiTest::ModalResponder responder([&](TCustomForm& AForm) {
    if (auto* d = dynamic_cast<TfrmDidStdSemBegMonit*>(&AForm)) d->bbOK->Click();
  });
  RunSemesterEntry(g);
  ASSERT_EQ(Questions().size(), 1);
  // The parts of the error text are joined without a separator, so "Nie można" and "wpisać" run
  // together. The student's identification stands between the error and the question.
  EXPECT_EQ(Questions()[0], "B009:Nie możnawpisać||Student: <b>" + GetStudentIdent(1, 97102, 1) +
                                "</b>||Czy chcesz przerwać operację?");
  // After No the run goes on to 97103, and the count of 2 below confirms that both students around
  // the refused one got their header.
  EXPECT_EQ(Codes(), QStringList({"23", "23", "23"}));
  EXPECT_EQ(Value(QString("SELECT COUNT(*) FROM D_STDSEM WHERE ALBUM IN (97101, 97103) AND SEM=%1").arg(kCurrent)), "2");

  // Yes after the first student's "18": nothing more for him or the others.
  Script("18", "*", "ERROR{#}B009:Błąd{#}", true);
  ClearLog();
  Msgs->Calls.clear();
  Msgs->Answers = {true};
  // The earlier responder is still alive but would just press OK; this newer one ticks the
  // recounts so that "18" is the first request for each student.
  UiTest::ModalResponder withRecounts([&](TCustomForm& AForm) {
    if (auto* d = dynamic_cast<TfrmDidStdSemBegMonit*>(&AForm)) {
      d->ocbRunCountCrsCP->SetChecked(true);
      d->ocbRunCountSemCP->SetChecked(true);
      d->bbOK->Click();
    }
  });
  RunSemesterEntry(g);
  EXPECT_EQ(Questions().size(), 1);
  // Yes ends everything at the first refusal: no "19" or "23" for the same student, and nothing
  // for the next ones.
  EXPECT_EQ(Codes(), QStringList({"18"}));
}

TEST_P(SemesterBatchServerTest, AnotherUsersTemplateIsRefused) {
  // One above the session's own number, used as a template the logged-in user does not hold.
  const QString other = QString::number(Template + 1);
  Header(97101, kCurrent, 1);
  QString reply;
  // The semester is one without a header, so a row found afterwards could only come from this
  // call.
  SQLSemesterEntry(Template + 1, kEarlier, false, false, "1", "97101", "1", true, reply);
  EXPECT_TRUE(reply.contains("Szablon uprawnień")) << reply.toStdString();
  EXPECT_EQ(Value(QString("SELECT COUNT(*) FROM D_STDSEM WHERE ALBUM=97101 AND SEM=%1").arg(kEarlier)), "0");
  // From a raw link of its own, every command of the batch.
  TRawLink link(Server->Host(), Server->Port(), Server->CaFile());
  ASSERT_TRUE(link.Connect());
  ASSERT_TRUE(link.LoginAs(Server->Login(), Server->Password()));
  const std::string t = other.toStdString(), f = Bool2Char(false).toStdString(), tr = Bool2Char(true).toStdString();
  // Each body is complete and well formed apart from the template, so the refusal cannot be put
  // down to a wrong field. "24" and "19" aim at the existing header, "23" at a semester without
  // one.
  const std::pair<const char*, std::string> requests[] = {
      {"18", t + "{#}1{#}97101{#}1{#}0"},
      {"19", t + "{#}1{#}97101{#}1"},
      {"23", t + "{#}" + kEarlier + "{#}" + f + "{#}" + tr + "{#}1{#}97101{#}1{#}" + tr},
      {"24", t + "{#}" + kCurrent + "{#}" + tr + "{#}1{#}97101{#}1{#}" + tr + "{#}1"},
      {"25", t + "{#}1{#}97101{#}1{#}" + MeanOptions().toStdString()},
  };
  for (const auto& [code, body] : requests) {
    SCOPED_TRACE(code);
    const std::string text = link.Request(code, body).Text();
    EXPECT_NE(text.find("Szablon uprawnień"), std::string::npos) << text;
  }
  // One query covers both possible effects: a closing status written by "24" or a header of the
  // earlier semester made by "23".
  EXPECT_EQ(Value(QString("SELECT COUNT(*) FROM D_STDSEM WHERE ALBUM=97101 AND (SEMEND_STATUS IS NOT NULL OR SEM=%1)")
                      .arg(kEarlier)),
            "0");
}

TEST_P(SemesterBatchServerTest, AnEmptySelectionGivesTheZeroCounts) {
  // No student has a negative album, so the grid is empty.
  TLigGrid* g = Students("S.ALBUM = -5");
  ClearLog();
  UiTest::ModalResponder responder([&](TCustomForm& AForm) {
    if (auto* d = dynamic_cast<TfrmDidCountCrsCPMonit*>(&AForm)) d->bbOK->Click();
  });
  RunRecountCP(g);
  // Nothing was sent, yet the closing message still appears, with zeros.
  EXPECT_TRUE(Codes().isEmpty());
  ASSERT_EQ(Infos().size(), 1);
  EXPECT_EQ(Infos()[0], "Przeliczanie zakończone.||Przeliczono punkty dla 0 studentów i 0 kursów oraz 0 semestrów.");
}

// ---------------------------------------------------------------- registration into courses

TEST_P(SemesterBatchServerTest, ByUnitsAnswerThreeSkipsTheStudentsRemainingUnits) {
  RegistrationData();
  // 97101 already has SB02 in this semester, so his second unit is refused while the first goes
  // through.
  Entry(97101, kCurrent, "SB02", "");
  TLigGrid* g = Students();
  ClearLog();
  int errors = 0;
  // The operation opens up to three kinds of window: the choice of units, the options and the
  // error. One responder tells them apart by type.
  UiTest::ModalResponder responder([&](TCustomForm& AForm) {
    if (auto* p = dynamic_cast<TfrmPickListUnit*>(&AForm)) {
      // Changing the semester reloads the units, so the grid has to settle before all its rows are
      // selected.
      p->FrameUnitsList->ChangeActualSemeser(QString(kCurrent).toInt());
      SettleGrid(p->FrameUnitsList->gUnits);
      p->FrameUnitsList->gUnits->SelectAllRows();
      p->Choose();
    } else if (auto* o = dynamic_cast<TfrmDidGetRecOptions*>(&AForm)) {
      o->bbZapisz->Click();
    } else if (auto* e = dynamic_cast<TfrmDidRecError*>(&AForm)) {
      ++errors;
      e->orbSkipStd->SetChecked(true);
      e->bbOK->Click();
    }
  });
  RegisterStudentsByUnits(nullptr, g);
  EXPECT_EQ(errors, 1);
  const QStringList sent = [&] {
    QStringList out;
    for (const auto& l : Log("17")) {
      const QStringList f = l.Body.split("{#}");
      // The unit code is not trimmed here, unlike in Written(), so the expected values also check
      // that its leading blank is sent.
      out << f.value(3) + ":" + f.value(6);
    }
    return out;
  }();
  // 97101 stops after the refused SB002 and his SB003 is not sent. The skip holds for him alone;
  // the next two students send all three.
  EXPECT_EQ(sent, QStringList({"97101: SB001", "97101: SB002", "97102: SB001", "97102: SB002", "97102: SB003",
                               "97103: SB001", "97103: SB002", "97103: SB003"}));
  // The SB02 he had before and the new SB01.
  EXPECT_EQ(Value(QString("SELECT COUNT(*) FROM D_COURSES WHERE ALBUM=97101 AND SEM=%1").arg(kCurrent)), "2");
  EXPECT_EQ(Value(QString("SELECT COUNT(*) FROM D_COURSES WHERE ALBUM=97103 AND SEM=%1").arg(kCurrent)), "3");
}

// The practices linked to courses: each not copied enters its kind's
// course; a marked one gives the entry its mark ("29", number 1, the
// practice's end date) and every entered one is marked copied. A refusal
// answered "Pomiń studenta" passes over the student's other practices,
// "Przerwij" ends the run; cancelled options send nothing. A kind whose
// course is blank enters nothing.
TEST_P(SemesterBatchServerTest, ThePracticesEnterTheirCoursesWithTheirMarks) {
  RegistrationData();
  DirectOk("INSERT INTO DIC_PRACTKIND (CD, IDX, NME, SHT, PRACT_OFFER) VALUES (901, 901, 'Praktyka A', 'PA', 'SB01')");
  DirectOk("INSERT INTO DIC_PRACTKIND (CD, IDX, NME, SHT, PRACT_OFFER) VALUES (902, 902, 'Praktyka B', 'PB', 'SB02')");
  // The course of this kind is a single blank, so its practice has nowhere to go, although it has
  // a mark.
  DirectOk("INSERT INTO DIC_PRACTKIND (CD, IDX, NME, SHT, PRACT_OFFER) VALUES (903, 903, 'Praktyka bez kursu', 'PC', ' ')");
  // TearDown does not know these tables. The guard runs at the end of the test body, so the
  // practices are gone before TearDown deletes the students they point to, and before the kinds
  // they refer to.
  auto cleanup = qScopeGuard([this] {
    Direct("DELETE FROM E_PRACTICES WHERE KIND IN (901, 902, 903)");
    Direct("DELETE FROM DIC_PRACTKIND WHERE CD IN (901, 902, 903)");
  });
  // Puts the practices back to their start and removes all entries with their marks, so that each
  // case begins alike whatever the one before has entered or marked as copied.
  const auto practices = [&] {
    Direct("DELETE FROM E_PRACTICES WHERE KIND IN (901, 902, 903)");
    Direct("DELETE FROM D_CRSMRK WHERE CRS_ID IN (SELECT ID FROM D_COURSES WHERE ALBUM BETWEEN 97101 AND 97103)");
    Direct("DELETE FROM D_COURSES WHERE ALBUM BETWEEN 97101 AND 97103");
    // 97101 has one practice without a mark, one with a mark and one of the kind without a course.
    // The practice of 97102 is already copied and must not be sent again. 97103 has one without a
    // mark.
    const struct {
      int Album, Kind;
      QString Mark;
      bool Copied;
    } rows[] = {{97101, 901, "", false},  {97101, 902, Pass, false}, {97101, 903, Pass, false},
                {97102, 901, "", true},   {97103, 902, "", false}};
    for (const auto& r : rows)
      DirectOk(QString("INSERT INTO E_PRACTICES (STUD_ID, KIND, DATE_TO, MARK, COPIED_TO_CRS) SELECT ID, %1, "
                       "'2099-06-30', %2, %3 FROM E_STUDENTS WHERE ALBUM = %4")
                   .arg(r.Kind)
                   .arg(r.Mark.isEmpty() ? QString("NULL") : "'" + r.Mark + "'", B(r.Copied))
                   .arg(r.Album));
  };
  struct TCase {
    const char* What;
    bool Cancel;           // the options dialog cancelled
    const char* Refused;   // the "17" refused, or ""
    bool Abort;            // the refusal answered "Przerwij", else "Pomiń studenta"
    QStringList Entered;   // the entries sent, "album:course"
    const char* Copied;    // the practices marked copied afterwards, "album:kind"
  };
  // 97102:901 is in every result because it was marked copied at the start. When SB01 of 97101 is
  // refused, "Pomiń studenta" drops his SB02 too but still enters 97103, while "Przerwij" leaves
  // 97103 out as well.
  const std::vector<TCase> cases = {
      {"cancelled", true, "", false, {}, "97102:901"},
      {"entered", false, "", false, {"97101:SB01", "97101:SB02", "97103:SB02"}, "97101:901,97101:902,97102:901,97103:902"},
      {"the student passed over", false, "*97101*SB01*", false, {"97101:SB01", "97103:SB02"}, "97102:901,97103:902"},
      {"the run ended", false, "*97101*SB01*", true, {"97101:SB01"}, "97102:901"},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.What);
    practices();
    // Students() makes a new window in each round and TearDown frees the last one alone, so the
    // earlier ones are freed here.
    if (List) List->Free();
    List = nullptr;
    TLigGrid* g = Students();
    // The pattern needs the album followed by the course, so it hits just the first practice of
    // 97101.
    if (*k.Refused) Script("17", k.Refused, "ERROR{#}Z000:{$}Z008:0{#}");
    ClearLog();
    Msgs->Calls.clear();
    {
      UiTest::ModalResponder responder([&](TCustomForm& AForm) {
        if (auto* d = dynamic_cast<TfrmDidGetRecOptions*>(&AForm)) {
          d->ocbSem->SelectItemByKey(kCurrent);
          if (k.Cancel) d->SetModalResult(mrCancel);
          else d->bbZapisz->Click();
        } else if (auto* e = dynamic_cast<TfrmDidRecError*>(&AForm)) {
          (k.Abort ? e->orbAbort : e->orbSkipStd)->SetChecked(true);
          e->bbOK->Click();
        } else {
          // A window that was not expected fails the test and is closed at once; otherwise the
          // modal loop would wait for good.
          ADD_FAILURE() << AForm.ClassName().toStdString();
          AForm.SetModalResult(mrCancel);
        }
      });
      // Run through the menu rather than by a direct call, so the item's presence and its enabled
      // state are tested too.
      TMenuItem* mi = List->FrameDidStudentsList->FindFunctionsItem("mniWpisPractOffer");
      ASSERT_TRUE(mi && mi->Enabled());
      mi->Click();
    }
    // The scripted refusal would otherwise stay on the server and reach the next case.
    Server->Control("script-clear");
    EXPECT_EQ(Written(), k.Entered) << Msgs->Boxes().join('\n').toStdString();
    for (const auto& l : Log("17")) EXPECT_TRUE(l.Body.startsWith("2{#}")) << l.Body.toStdString();
    QStringList copied;
    for (const auto& row : BodyRows(Server->Sql("SELECT S.ALBUM, P.KIND FROM E_PRACTICES P JOIN E_STUDENTS S ON S.ID = "
                                                "P.STUD_ID WHERE P.KIND IN (901, 902, 903) AND P.COPIED_TO_CRS = " +
                                                B(true).toStdString() + " ORDER BY S.ALBUM, P.KIND")))
      if (row.size() > 1) copied << QString::fromStdString(row[0]).trimmed() + ":" + QString::fromStdString(row[1]).trimmed();
    EXPECT_EQ(copied.join(","), k.Copied);
    // Only the marked practice of 97101 gives its entry a mark.
    const bool marked = k.Entered.contains("97101:SB02");
    ASSERT_EQ(Log("29").size(), marked ? 1 : 0);
    if (marked) {
      // The id is given by the database, so it is read back to check that the mark went to the
      // very entry made for this practice.
      const QString entry = Value(QString("SELECT ID FROM D_COURSES WHERE ALBUM=97101 AND OFR_CD='SB02' AND SEM=%1").arg(kCurrent));
      EXPECT_TRUE(Log("29")[0].Body.startsWith(QString("%1{#}%2{#}1{#}%3{#}2099-06-30").arg(Template).arg(entry, Pass)))
          << Log("29")[0].Body.toStdString();
      EXPECT_EQ(Value(QString("SELECT COUNT(*) FROM D_CRSMRK WHERE CRS_ID = %1 AND MARK_NO = 1 AND MARK = %2").arg(entry, Pass)),
                "1");
    }
    if (k.Cancel) EXPECT_TRUE(Msgs->Boxes().isEmpty()) << Msgs->Boxes().join('\n').toStdString();
  }
}

TEST_P(SemesterBatchServerTest, ByOfferEveryChosenCourseInNameOrderAndAnswerThreeGoesOn) {
  RegistrationData();
  // 97102 already has SB01, the first course by name, so his run is refused at its start.
  Entry(97102, kCurrent, "SB01", "");
  TLigGrid* g = Students();
  ClearLog();
  QString semShown;
  UiTest::ModalResponder responder([&](TCustomForm& AForm) {
    if (auto* p = dynamic_cast<TfrmPickListOffer*>(&AForm)) {
      TLigGrid* o = p->FrameOfferList->ogDidOffer;
      SettleGrid(o);
      // The codes are given in the opposite order, so the expected order SB01, SB02 comes from the
      // sorting by name and not from this condition.
      o->SetSQL_Filter("O.CODE in ('SB02', 'SB01')");
      SettleGrid(o);
      o->SelectAllRows();
      p->Choose();
    } else if (auto* d = dynamic_cast<TfrmDidGetRecOptions*>(&AForm)) {
      // Read before OK is pressed, without touching the combo: the options open on the current
      // semester.
      semShown = d->ocbSem->SelectedKey();
      d->bbZapisz->Click();
    } else if (auto* e = dynamic_cast<TfrmDidRecError*>(&AForm)) {
      e->orbSkipStd->SetChecked(true);
      e->bbOK->Click();
    }
  });
  RegisterStudentsByOffer(nullptr, g);
  EXPECT_EQ(semShown, kCurrent);
  // 97102 has the first course: his second is not sent.
  EXPECT_EQ(Written(), QStringList({"97101:SB01", "97101:SB02", "97102:SB01", "97103:SB01", "97103:SB02"}));
  for (const auto& l : Log("17")) EXPECT_TRUE(l.Body.startsWith("2{#}")) << l.Body.toStdString();
  // A registration by offer names no unit, so UTS_CD stays empty.
  EXPECT_EQ(Value(QString("SELECT COUNT(*) FROM D_COURSES WHERE ALBUM=97103 AND SEM=%1 AND UTS_CD IS NULL").arg(kCurrent)), "2");
}

TEST_P(SemesterBatchServerTest, ByFramesTheFramesCoursesOfTheSemester) {
  RegistrationData();
  // The headers have semester 1. SB01 covers 1 to 1 and SB03 1 to 2, so both are due; SB02 with 2
  // to 2 is not.
  DirectOk("INSERT INTO D_FRAMES (FRM_CD, UNV, FAC, MJR, OFR_CD, SEMNO_LO, SEMNO_HI, SEMNO_LAST) VALUES "
           "('SBR01', 1, 1, 0, 'SB01', 1, 1, 1)");
  DirectOk("INSERT INTO D_FRAMES (FRM_CD, UNV, FAC, MJR, OFR_CD, SEMNO_LO, SEMNO_HI, SEMNO_LAST) VALUES "
           "('SBR01', 1, 0, 0, 'SB03', 1, 2, 2)");
  DirectOk("INSERT INTO D_FRAMES (FRM_CD, UNV, FAC, MJR, OFR_CD, SEMNO_LO, SEMNO_HI, SEMNO_LAST) VALUES "
           "('SBR01', 1, 0, 0, 'SB02', 2, 2, 2)");
  // 97102 has no frame: "OK" without codes, and the run goes on.
  DirectOk("UPDATE E_STUDENTS SET FRM_CD=NULL WHERE ALBUM=97102");
  TLigGrid* g = Students();
  struct TCase {
    const char* What;
    bool NoSemester;
    QStringList Frames, Written;
  };
  const TCase cases[] = {
      {"no semester: nothing sent", true, {}, {}},
      {"each student's frame courses", false, {"97101", "97102", "97103"},
       {"97101:SB01", "97101:SB03", "97103:SB01", "97103:SB03"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    ClearLog();
    bool frameCheckShown = true;
    UiTest::ModalResponder responder([&](TCustomForm& AForm) {
      if (auto* d = dynamic_cast<TfrmDidGetRecOptions*>(&AForm)) {
        // When registering by frames the options window must hide this check; it is read into a
        // variable that starts as true, so a window that never opened would fail the test.
        frameCheckShown = d->ocbErr[3]->Visible();
        // Index -1 means no semester chosen. OK is then pressed all the same, and nothing may be
        // sent.
        if (c.NoSemester) d->ocbSem->SetItemIndex(-1);
        d->bbZapisz->Click();
      }
    });
    RegisterStudentsByFrames(nullptr, g);
    EXPECT_FALSE(frameCheckShown);
    QStringList frames;
    // Field 2 of request "20" is the album. All three students are asked for, including 97102
    // without a frame, for whom no "17" follows.
    for (const auto& l : Log("20")) frames << l.Body.split("{#}").value(2);
    EXPECT_EQ(frames, c.Frames);
    EXPECT_EQ(Written(), c.Written);
  }
  // A refused "20" ends the run with its error.
  Script("20", "*", "ERROR{#}B009:nie{#}");
  ClearLog();
  Msgs->Calls.clear();
  UiTest::ModalResponder responder([&](TCustomForm& AForm) {
    if (auto* d = dynamic_cast<TfrmDidGetRecOptions*>(&AForm)) d->bbZapisz->Click();
  });
  RegisterStudentsByFrames(nullptr, g);
  // Just the first student was asked. A refusal of the frame's courses ends the whole run without
  // a question, unlike a refused registration.
  EXPECT_EQ(Log("20").size(), 1);
  EXPECT_TRUE(Log("17").isEmpty());
  bool named = false;
  for (const auto& m : Msgs->Calls)
    named |= m.Text.contains("Błąd podczas pobierania kursów dla zaznaczonych studentów na podstawie ramówek");
  EXPECT_TRUE(named);
}

// ---------------------------------------------------------------- the registration list

TEST_P(SemesterBatchServerTest, TheListsConditionOfTheThreeOperations) {
  TLigGrid* g = Students();
  TFrameDidStudentsList* f = List->FrameDidStudentsList;
  // The grid's filter starts with "and " because it is normally added to another condition. After
  // WHERE it has to lose that word.
  const QString filter = g->SQL_Filter.trimmed();
  const QString bare = filter.startsWith("and ") ? filter.mid(4) : filter;
  // No selection: the list's filter alone.
  EXPECT_EQ(RegistrationListCondition(f, 0), " WHERE " + bare);
  // The second argument chooses the operation: 0 the reset, 1 the list, 2 the terms. The last two
  // add a condition on REC_KIND, each in its own spelling.
  EXPECT_EQ(RegistrationListCondition(f, 1), " WHERE " + bare + " and REC_KIND in (1, 1)");
  EXPECT_EQ(RegistrationListCondition(f, 2), " WHERE " + bare + " and REC_KIND = 1");
  // A condition on the header: the join of the list's semester once.
  f->ocbSem->SelectItemByKey(kCurrent);
  // The filter now uses the alias SEM twice, which needs the join, and it contains an empty pair
  // of parentheses for the check on the terms.
  g->SetSQL_Filter(g->SQL_Filter + " and (SEM.SEMNO=1 or SEM.SEMNO=2) and ( )");
  // The reset writes the join in capitals and the list in small letters, so the wording is a
  // parameter.
  const QString join = QString(" %1 D_STDSEM SEM on S.UNV=SEM.UNV and S.ALBUM=SEM.ALBUM and S.DEGNO=SEM.DEGNO and "
                               "SEM.SEM='%2' ");
  const QString reset = RegistrationListCondition(f, 0), list = RegistrationListCondition(f, 1),
                terms = RegistrationListCondition(f, 2);
  EXPECT_TRUE(reset.startsWith(join.arg("LEFT JOIN", kCurrent) + " WHERE ")) << reset.toStdString();
  EXPECT_TRUE(list.startsWith(join.arg("left join", kCurrent) + " WHERE ")) << list.toStdString();
  // Two uses of the alias must still give one join, or the alias would be ambiguous in the
  // statement.
  for (const QString& c : {reset, list, terms}) EXPECT_EQ(c.count("D_STDSEM"), 1) << c.toStdString();
  // The terms' text without double blanks and empty parentheses.
  EXPECT_FALSE(terms.contains("  ") || terms.contains("( )") || terms.contains("()")) << terms.toStdString();
  // Just the terms' text is tidied; the reset passes the parentheses on as they are.
  EXPECT_TRUE(reset.contains("( )"));
}

TEST_P(SemesterBatchServerTest, TheListByEachCriterionTheResetAndTheTerms) {
  MeanDictionary();
  for (int album : {97101, 97102, 97103}) Header(album, kCurrent, 1);
  // 97101 gets 5 - 0.5 = 4.5 and 97102 gets 4.0. 97103 keeps no mean and has to come last.
  DirectOk(QString("UPDATE D_STDSEM SET MEAN2 = 5 - (ALBUM - 97100) * 0.5 WHERE ALBUM=97102 OR ALBUM=97101"));
  TLigGrid* g = Students();
  // Gives the albums at positions 1 to 3, separated by commas. MIN makes sure of one value for a
  // position. The prefix chooses the university's or the faculty's column, and the whole table is
  // searched, so no student outside the test may hold these positions.
  const auto positions = [&](const char* APrefix) {
    return Value(QString("SELECT MIN(ALBUM) FROM E_STUDENTS WHERE %1_REGPOS=1").arg(APrefix)) + "," +
           Value(QString("SELECT MIN(ALBUM) FROM E_STUDENTS WHERE %1_REGPOS=2").arg(APrefix)) + "," +
           Value(QString("SELECT MIN(ALBUM) FROM E_STUDENTS WHERE %1_REGPOS=3").arg(APrefix));
  };
  struct TCase {
    const char* What;
    std::function<void(TfrmDidBuildRegListMonit&)> Set;
    const char* Extra;
    const char* Prefix;
    const char* Order;  // albums at positions 1..3, "" not checked
  };
  // The third case passes the mean and its semester on as "2{$}20982"; the others leave that field
  // empty. The ranking has no order here and is checked after the loop.
  const TCase cases[] = {
      {"names descending", [](TfrmDidBuildRegListMonit& d) { d.orbAlfaDesc->SetChecked(true); }, "", "UNV",
       "97103,97102,97101"},
      {"names ascending, faculty",
       [](TfrmDidBuildRegListMonit& d) {
         d.orbAlfaAsc->SetChecked(true);
         d.rbFac->SetChecked(true);
       },
       "", "FAC", "97101,97102,97103"},
      {"the second mean of the semester",
       [](TfrmDidBuildRegListMonit& d) {
         d.orbMean->SetChecked(true);
         d.orbMean->Click();
         EXPECT_TRUE(d.ocbMean->Enabled());
         // The dictionary holds at least the means 1 to 8, but just five of them can be chosen for
         // the list.
         EXPECT_EQ(d.ocbMean->KeyItems().Count(), 5);
         d.ocbMean->SelectItemByKey("2");
         d.ocbSemCode->SelectItemByKey(kCurrent);
       },
       "2{$}20982", "UNV", "97101,97102,97103"},
      {"the recruitment's ranking", [](TfrmDidBuildRegListMonit& d) { d.orbScoreTotal->SetChecked(true); }, "", "UNV",
       ""},
  };
  // The scores become 101, 102 and 103. The highest comes first, so the ranking must give 97103,
  // 97102, 97101.
  DirectOk("UPDATE E_STUDENTS SET ENR_SCORE_TOTAL = ALBUM - 97000 WHERE ALBUM BETWEEN 97101 AND 97103");
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    ClearLog();
    Msgs->Calls.clear();
    UiTest::ModalResponder responder([&](TCustomForm& AForm) {
      auto& d = dynamic_cast<TfrmDidBuildRegListMonit&>(AForm);
      EXPECT_TRUE(d.orbRandom->Checked());
      EXPECT_FALSE(d.ocbMean->Enabled());
      c.Set(d);
      if (QString(c.Extra).isEmpty() && QString(c.Prefix) == "UNV")
        UiTest::GrabToPng(&d, TestEnv::BinaryDir() + QString("/tests/didactics/reg-list-%1.png").arg(Postgres() ? "pg" : "fb"));
      d.bbOK->Click();
    });
    RunBuildRegList(List->FrameDidStudentsList);
    ASSERT_EQ(Log("30").size(), 1);
    EXPECT_EQ(Log("30")[0].Body.split("{#}").value(3), c.Extra);
    ASSERT_EQ(Infos().size(), 1);
    // The first number counts the rows the condition matches, the second the rows changed within
    // the user's rights. Here both are 3.
    EXPECT_EQ(Infos()[0], "<b>Zakończono operację.</b>||Liczba rekordow objętych warunkiem WHERE: 3||Liczba rekordow "
                          "zmodyfikowanych (uwzgl. upraw.): 3");
    if (*c.Order) EXPECT_EQ(positions(c.Prefix), c.Order);
  }
  EXPECT_EQ(positions("UNV"), "97103,97102,97101");
  // At random: the same request draws the same order, a permutation.
  QString reply, first;
  const QString where = RegistrationListCondition(List->FrameDidStudentsList, 1);
  for (int i = 0; i < 2; ++i) {
    // Criterion "10" is the random order. Sending it twice and comparing shows that the draw can
    // be repeated for the same request.
    SQLGenRegistrationPosition(QString::number(Template), Bool2Char(true), "10", "", where, reply);
    EXPECT_EQ(reply, "OK{#}3{#}3{#}");
    if (i == 0) first = positions("UNV");
  }
  EXPECT_EQ(positions("UNV"), first);
  QStringList drawn = first.split(",");
  // Sorted, the three albums must all be there: each student got one position and none was given
  // twice.
  drawn.sort();
  EXPECT_EQ(drawn, QStringList({"97101", "97102", "97103"}));

  // Terms and places by the groups of the positions.
  SQLGenRegistrationPosition(QString::number(Template), Bool2Char(true), "11", "", where, reply);
  // The generator's texts as its dialog codes them: windows, groups (share,
  // grain), laboratories (code, workstations). Students in position order
  // 97101, 97102, 97103.
  struct TGen {
    // Three parts separated by {$}, with ^ between the values inside each: the windows as pairs of
    // start and end, the groups as share and minutes, the laboratories as code and number of
    // workstations.
    const char* Params;
    const char* Sittings;  // the reply's sittings and mean, or empty: refused
    std::vector<std::tuple<int, int, const char*>> Seats;  // album, laboratory, term
  };
  // First: one sitting of two at 8:00; the next at 8:30 lies past 8:20, so it moves to the second
  // window at 9:00. Second: one student in each group, and each start follows the one before by
  // that group's own grain, 8:00, 8:10 and 8:30. Last: two laboratories with one workstation each
  // are filled in the order given, 2 and then 1, and the third student comes at 8:30. The mean is
  // the students divided by the sittings, 3 / 2 = 1.50.
  const std::vector<TGen> gens = {
      // A sitting past its window's end starts the next window.
      {"2099-01-10 08:00:00^2099-01-10 08:20:00^2099-01-11 09:00:00^2099-01-11 10:00:00{$}100^30{$}5^2",
       "2||Średnia wielkość grupy studenckiej: 1.50",
       {{97101, 5, "2099-01-10 08:00:00"}, {97102, 5, "2099-01-10 08:00:00"}, {97103, 5, "2099-01-11 09:00:00"}}},
      // Shares 33/33/33: each group its own sitting with its own grain.
      {"2099-01-10 08:00:00^2099-01-10 10:00:00{$}33^10^33^20^33^5{$}3^4",
       "3||Średnia wielkość grupy studenckiej: 1.00",
       {{97101, 3, "2099-01-10 08:00:00"}, {97102, 3, "2099-01-10 08:10:00"}, {97103, 3, "2099-01-10 08:30:00"}}},
      // The windows cannot hold every sitting: refused, nothing written.
      {"2099-01-10 08:00:00^2099-01-10 08:20:00{$}100^30{$}1^1", "", {}},
      // Texts the generator never makes.
      {"2099-01-10 08:00{$}30{$}2", "", {}},
      {"2099-01-10 08:00:00^2099-01-10 07:00:00{$}100^30{$}1^1", "", {}},
      {"2099-01-10 08:00:00^2099-01-10 10:00:00{$}100^999999999999999{$}1^1", "", {}},
      {"2099-01-10 08:00:00^2099-01-10 10:00:00{$}101^30{$}1^1", "", {}},
      // Two workstations a sitting: the third student one grain later (the
      // reset below starts from these places).
      {"2099-01-10 08:00:00^2099-01-10 10:00:00{$}100^30{$}2^1^1^1",
       "2||Średnia wielkość grupy studenckiej: 1.50",
       {{97101, 2, "2099-01-10 08:00:00"}, {97102, 1, "2099-01-10 08:00:00"}, {97103, 2, "2099-01-10 08:30:00"}}},
  };
  // This g is the case and hides the grid of the same name inside the loop.
  for (const TGen& g : gens) {
    SCOPED_TRACE(g.Params);
    // The hook takes the place of the generator's dialog: it fills in the flag and the parameters,
    // and true means confirmed.
    GenRegTimeAndPlcHook = [&](TComponent*, QString& AFlag, QString& AParams) {
      AFlag = Bool2Char(true);
      AParams = QString::fromUtf8(g.Params);
      return true;
    };
    // The places are cleared before each round, so that what is found afterwards was written by
    // it, and a refused round must leave none.
    DirectOk("UPDATE E_STUDENTS SET UNV_REGTS = NULL, UNV_REGLAB = NULL WHERE ALBUM IN (97101, 97102, 97103)");
    Msgs->Calls.clear();
    RunGenRegTerms(List->FrameDidStudentsList);
    if (!*g.Sittings) {
      EXPECT_TRUE(Infos().isEmpty());
      EXPECT_EQ(Value("SELECT COUNT(*) FROM E_STUDENTS WHERE ALBUM IN (97101, 97102, 97103) AND UNV_REGTS IS NOT NULL"),
                "0");
      continue;
    }
    ASSERT_EQ(Infos().size(), 1);
    EXPECT_TRUE(Infos()[0].endsWith(QStringLiteral("||Liczba grup studenckich (całe zapisy): ") + QString::fromUtf8(g.Sittings)))
        << Infos()[0].toStdString();
    // All three columns are in the condition, so the count is 1 just when the student has both
    // this laboratory and this term.
    for (const auto& [album, lab, term] : g.Seats)
      EXPECT_EQ(Value(QString("SELECT COUNT(*) FROM E_STUDENTS WHERE ALBUM=%1 AND UNV_REGLAB=%2 AND UNV_REGTS='%3'")
                          .arg(album)
                          .arg(lab)
                          .arg(term)),
                "1")
          << album;
  }
  // A blank field: the critical error, nothing sent.
  GenRegTimeAndPlcHook = [](TComponent*, QString& AFlag, QString& AParams) {
    AFlag.clear();
    AParams = "x";
    return true;
  };
  ClearLog();
  Msgs->Calls.clear();
  RunGenRegTerms(List->FrameDidStudentsList);
  EXPECT_TRUE(Log("30").isEmpty());
  EXPECT_TRUE(Infos().isEmpty());
  ASSERT_FALSE(Msgs->Calls.empty());
  bool critical = false;
  for (const auto& m : Msgs->Calls)
    critical |= m.Kind == "error" && m.Text == "Błąd krytyczny!||(SQLGenRegistrationPosition) Pusty parametr AUnvReg!!!";
  EXPECT_TRUE(critical);

  // The reset by its scope.
  struct TReset {
    bool Pos, Place;
    const char* Left;  // REGPOS/REGLAB of 97103 afterwards
  };
  // The order of the two rounds matters. The first clears the position and leaves laboratory 2
  // from the last generator case; the second clears the place, and the position is still 0 from
  // the first.
  for (const TReset& r : {TReset{true, false, "0/2"}, TReset{false, true, "0/-"}}) {
    UiTest::ModalResponder responder([&](TCustomForm& AForm) {
      auto& d = dynamic_cast<TfrmDidResetRegDataMonit&>(AForm);
      // The window opens with the university and the place and time chosen and the positions
      // unticked, so resetting positions has to be asked for.
      EXPECT_TRUE(d.rbUnv->Checked() && d.chbRstPlaceAndTime->Checked() && !d.chbRstPos->Checked());
      if (r.Pos) UiTest::GrabToPng(&d, TestEnv::BinaryDir() + QString("/tests/didactics/reg-reset-%1.png").arg(Postgres() ? "pg" : "fb"));
      d.chbRstPos->SetChecked(r.Pos);
      d.chbRstPos->Click();
      d.chbRstPlaceAndTime->SetChecked(r.Place);
      d.chbRstPlaceAndTime->Click();
      d.btnOK->Click();
    });
    RunResetRegData(List->FrameDidStudentsList);
    EXPECT_EQ(Value("SELECT UNV_REGPOS || '/' || COALESCE(CAST(UNV_REGLAB AS VARCHAR(5)), '-') FROM E_STUDENTS WHERE "
                    "ALBUM=97103"),
              r.Left);
  }
  (void)g;
}

TEST_P(SemesterBatchServerTest, TheRegistrationListsConditionGoesThroughTheGate) {
  // The client builds the condition itself, so a free text can be sent only over a raw link.
  TRawLink link(Server->Host(), Server->Port(), Server->CaFile());
  ASSERT_TRUE(link.Connect());
  ASSERT_TRUE(link.LoginAs(Server->Login(), Server->Password()));
  const std::string t = std::to_string(Template), tr = Bool2Char(true).toStdString();
  struct TCase {
    const char* What;
    std::string Body;
    const char* Expect;
  };
  // The condition arrives as text and must start with WHERE and hold a single statement. The plain
  // case uses criterion 11, the names ascending; it runs first and gives the positions checked at
  // the end.
  const TCase cases[] = {
      {"a plain condition", t + "{#}" + tr + "{#}11{#}{#} WHERE S.ALBUM BETWEEN 97101 AND 97103", "OK{#}3{#}3{#}"},
      {"a second statement", t + "{#}" + tr + "{#}1{#}{#} WHERE 1=1; DELETE FROM E_STUDENTS", "ERROR{#}B009:"},
      {"no WHERE", t + "{#}" + tr + "{#}1{#}{#}S.ALBUM = 1", "ERROR{#}B009:"},
      {"another user's template", std::to_string(Template + 1) + "{#}" + tr + "{#}1{#}{#} WHERE 1=1", "ERROR{#}B009:Szablon"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    const std::string text = link.Request("30", c.Body).Text();
    // rfind from position 0 finds the text at the very start or not at all, so this tests how the
    // reply begins.
    EXPECT_EQ(text.rfind(c.Expect, 0), 0u) << text;
  }
  // The three students are still there with their positions, so the DELETE behind the semicolon
  // was not carried out.
  EXPECT_EQ(Value("SELECT COUNT(*) FROM E_STUDENTS WHERE ALBUM BETWEEN 97101 AND 97103 AND UNV_REGPOS > 0"), "3");
}

// ---------------------------------------------------------------- the frame check

TEST_P(SemesterBatchServerTest, TheFrameCheckReportAgainstItsGoldenFile) {
  RegistrationData();
  // Without his header 97103 cannot be checked. He is the one error in the closing message, which
  // counts 2 students as checked.
  Direct("DELETE FROM D_STDSEM WHERE ALBUM=97103");
  // The frame asks for SB01 and SB02. 97101 has SB03 in place of SB02, so he deviates in both
  // directions, while 97102 matches.
  for (const char* course : {"SB01", "SB03"}) Entry(97101, kCurrent, course, "");
  for (const char* course : {"SB01", "SB02"}) Entry(97102, kCurrent, course, "");
  DirectOk("INSERT INTO D_FRAMES (FRM_CD, UNV, FAC, MJR, OFR_CD, SEMNO_LO, SEMNO_HI, SEMNO_LAST) VALUES "
           "('SBR01', 1, 1, 0, 'SB01', 1, 1, 1)");
  DirectOk("INSERT INTO D_FRAMES (FRM_CD, UNV, FAC, MJR, OFR_CD, SEMNO_LO, SEMNO_HI, SEMNO_LAST) VALUES "
           "('SBR01', 1, 0, 0, 'SB02', 1, 2, 2)");
  TLigGrid* g = Students();
  TempDir dir;
  const QString file = dir.File("ramowka.csv");
  {
    // A report of the same name already exists, so the run has to move it to ramowka.bak before
    // writing the new one.
    QFile old(file);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("stary raport\r\n");
  }
  UiTest::ModalResponder responder([&](TCustomForm& AForm) {
    if (auto* d = dynamic_cast<TfrmDidSemMonit*>(&AForm)) {
      d->cbSemester->SelectItemByKey(kCurrent);
      d->bbOK->Click();
    }
  });
  QString filter;
  // Answers the save dialog with the file in the temporary directory, and keeps the filter and the
  // default extension for the check below.
  const UiTest::SaveDialogResponder dialog([&](const TSaveDialog& D) {
    filter = D.Filter + "|" + D.DefaultExt;
    return file;
  });
  ClearLog();
  RunFrameCoursesCheck(g);
  EXPECT_EQ(filter, "Plik CSV|*.csv|csv");
  EXPECT_EQ(Log("22").size(), 3);
  QFile saved(file), golden(TestEnv::SourceDir() + "/tests/didactics/golden/frame-check.csv"), bak(dir.File("ramowka.bak"));
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
  // The whole file is compared byte by byte, so line ends, separators and encoding count as well
  // as the content.
  EXPECT_EQ(saved.readAll().toStdString(), golden.readAll().toStdString());
  ASSERT_TRUE(bak.open(QIODevice::ReadOnly));
  EXPECT_EQ(bak.readAll(), "stary raport\r\n");
  bool warned = false;
  for (const auto& m : Msgs->Calls)
    warned |= m.Kind == "warning" &&
              m.Text == "Zakończono sprawdzanie zgodności wpisów z ramówką dla 2 studentów.||Wystąpiły błędy: 1";
  EXPECT_TRUE(warned);
  // An item without a colon is all code.
  TTableCSV t("FRAME_CHECK");
  for (int c = 0; c < 9; ++c) t.AddColumn(QString("K%1").arg(c), "");
  // The last argument is split at the colon: the code goes to column K7, trimmed, and the text to
  // K8. Without a colon K8 stays empty.
  AddFrameCheckRow(t, "1", "2", "3", "I", "N", "4", "Brak wpisu", "  KOD01 ");
  AddFrameCheckRow(t, "1", "2", "3", "I", "N", "4", "Brak wpisu", "B009: tekst: dalej");
  EXPECT_EQ(t.GetAsString("K7", 0) + "|" + t.GetAsString("K8", 0), "KOD01|");
  // Just the part between the first and the second colon becomes the text, so "dalej" is dropped.
  EXPECT_EQ(t.GetAsString("K7", 1) + "|" + t.GetAsString("K8", 1), "B009|tekst");
  // No semester: nothing asked further, nothing sent.
  ClearLog();
  UiTest::ModalResponder cancel([&](TCustomForm& AForm) {
    if (auto* d = dynamic_cast<TfrmDidSemMonit*>(&AForm)) d->bbCancel->Click();
  });
  RunFrameCoursesCheck(g);
  EXPECT_TRUE(Log("22").isEmpty());
}

// ---------------------------------------------------------------- the programme shortfalls

TEST(ProgrammeShortfalls, PanelHeightsAndLines) {
  struct TCase {
    int Lines, All, Height;
  };
  // The height is 58 plus the panel's share of 211, rounded down. For 5 of 10 lines that is 58 +
  // 105 = 163, for 2 of 3 it is 58 + 140 = 198. With no lines at all it stays at 58, without a
  // division by zero.
  for (const TCase& c : {TCase{0, 10, 58}, TCase{0, 0, 58}, TCase{5, 10, 163}, TCase{10, 10, 269}, TCase{1, 3, 128},
                         TCase{2, 3, 198}}) {
    SCOPED_TRACE(std::to_string(c.Lines) + "/" + std::to_string(c.All));
    EXPECT_EQ(ShortfallPanelHeight(c.Lines, c.All), c.Height);
  }
  // Both || and {$} start a new line. The lines are trimmed, and the empty one after the last {$}
  // is dropped.
  EXPECT_EQ(ShortfallLines(" A01: Analiza||brak form: W{$}B02: Bazy{$} "),
            QStringList({"A01: Analiza", "brak form: W", "B02: Bazy"}));
  EXPECT_TRUE(ShortfallLines("  ").isEmpty());
}

TEST_P(SemesterBatchServerTest, TheShortfallsOfTheStudentUpToTheSemester) {
  Header(97101, kEarlier, 1);
  Header(97101, kCurrent, 2);
  DirectOk("INSERT INTO D_OFFER (CODE, NAME, SNAME, DUNV, DFAC, DINS, SEMKIND) VALUES ('SB03', 'Semestr C', 'C', 1, 1, 0, 3)");
  // The second form makes SB01 incomplete: the student will have passed form 1 alone.
  DirectOk("INSERT INTO D_OFRFRM (OFR_CD, CODE, CP, HR, CLOSING) VALUES ('SB01', 2, 1, 15, 1)");
  DirectOk("INSERT INTO D_OFRFRM (OFR_CD, CODE, CP, HR, CLOSING) VALUES ('SB03', 1, 1, 10, 1)");
  // The last number is the semester by which the course is due: SB01 by 1, SB02 and SB03 by 2.
  for (const char* row : {"'SB01', 1, 1", "'SB02', 1, 2", "'SB03', 2, 2"})
    DirectOk(QString("INSERT INTO D_FRAMES (FRM_CD, UNV, FAC, MJR, OFR_CD, SEMNO_LO, SEMNO_LAST) VALUES ('SBR01', 1, 0, 0, %1)")
                 .arg(row));
  // Semester 2 requires 5 points. The student's header for the current semester has that number,
  // and a failed course brings him none.
  DirectOk("INSERT INTO D_SEMCTRL (FRM_CD, UNV, SEMNO, CP_SEM) VALUES ('SBR01', 1, 2, 5)");
  // SB01 passed in its lecture only, SB02 failed, SB03 never entered.
  Entry(97101, kEarlier, "SB01", Pass, false, "30", "4");
  Entry(97101, kCurrent, "SB02", Fail, false, "15", "2");
  // The name of form 2 as the dictionary has it, or the bare "2" if it has none, so the expected
  // text fits either database.
  const QString classes = Value("SELECT COALESCE(MIN(NME), '2') FROM DIC_CRSFRM WHERE CD=2");
  QString reply;
  SQLGenerateMissing(kCurrent, "1", "97101", "1", reply);
  // Three fields: courses with forms not passed, courses not credited, and other demands. SB03,
  // which was not entered, comes with the demands and its due semester, next to the points: 0.00,
  // as the 2 points of the failed SB02 do not count.
  EXPECT_EQ(reply, "OK{#}SB01: Semestr A||brak form: " + classes + "{#}SB02: Semestr B{#}SB03: Semestr C||termin: semestr "
                   "2{$}Punkty kredytowe w semestrze: 0.00 z wymaganych 5.00{#}");
  // Up to the first semester only its own course is due.
  SQLGenerateMissing(kEarlier, "1", "97101", "1", reply);
  EXPECT_EQ(reply, "OK{#}SB01: Semestr A||brak form: " + classes + "{#}{#}{#}");
  // A passed repetition credits the course.
  Entry(97101, kCurrent, "SB03", Pass, false, "10", "5");
  // The passed SB03 is marked as a repetition of SB02. It settles three shortfalls at once: SB03
  // itself, the failed SB02 and, with its 5 points, the limit of the semester.
  DirectOk("UPDATE D_COURSES SET REPOFR_CD='SB02' WHERE ALBUM=97101 AND OFR_CD='SB03'");
  SQLGenerateMissing(kCurrent, "1", "97101", "1", reply);
  EXPECT_EQ(reply, "OK{#}SB01: Semestr A||brak form: " + classes + "{#}{#}{#}");

  // From the list: the current row's student, the window with the lists.
  TLigGrid* g = Students("S.ALBUM = 97101");
  // The operation takes the student of the current row, not the selection, so the grid must have
  // settled on a row first.
  g->Refresh();
  SettleGrid(g);
  ASSERT_EQ(g->GetCurrentRowCell("ALBUM").trimmed(), "97101");
  TDicLibrary::Instance().Clear();
  // Taking the entry away brings back the shortfalls of the first request, so that all three lists
  // of the window have content.
  Direct("DELETE FROM D_COURSES WHERE ALBUM=97101 AND OFR_CD='SB03'");
  ClearLog();
  bool shown = false;
  UiTest::ModalResponder responder([&](TCustomForm& AForm) {
    if (auto* d = dynamic_cast<TfrmDidSemMonit*>(&AForm)) {
      d->cbSemester->SelectItemByKey(kCurrent);
      d->bbOK->Click();
    } else if (auto* w = dynamic_cast<TfrmDidCheckStdPrgResume*>(&AForm)) {
      shown = true;
      const QString ident = GetStudentIdent(1, 97101, 1);
      // The identification may be empty; the caption then falls back to the student's key in
      // brackets.
      EXPECT_EQ(w->olStudent->Caption(), ident.isEmpty() ? "[1,97101,1]" : ident);
      EXPECT_EQ(w->olSem->Caption(), TOOL_GetSemesterNameStr(kCurrent));
      EXPECT_EQ(w->reForms->Lines(), QStringList({"SB01: Semestr A", "brak form: " + classes}));
      EXPECT_EQ(w->reCredit->Lines(), QStringList({"SB02: Semestr B"}));
      EXPECT_EQ(w->reDemands->LineCount(), 3);
      // 2, 1 and 3 of 6 lines.
      EXPECT_EQ(w->pForms->Height(), 128);
      EXPECT_EQ(w->pCredit->Height(), 93);
      // While the window is open its data can be used by printouts as a group of variables. The
      // check after the click expects the group to be gone again, so it must not be relied on once
      // the window is closed.
      TVariable* types = VariableCUBE().FindVariable("MISS_TYPE");
      ASSERT_NE(types, nullptr);
      EXPECT_NE(VariableCUBE().FindVariable("MISS_NAME"), nullptr);
      EXPECT_TRUE(VariableCUBE().HasGroup(DidMissingCrsGroup));
      UiTest::GrabToPng(w, TestEnv::BinaryDir() + QString("/tests/didactics/shortfalls-%1.png").arg(Postgres() ? "pg" : "fb"));
      w->bbOK->Click();
    }
  });
  TMenuItem* item = List->FrameDidStudentsList->FindFunctionsItem("mniGenerowanieBrakow");
  ASSERT_TRUE(item->Enabled());
  item->Click();
  EXPECT_TRUE(shown);
  ASSERT_EQ(Log("21").size(), 1);
  EXPECT_EQ(Log("21")[0].Body, QString(kCurrent) + "{#}1{#}97101{#}1");
  EXPECT_FALSE(VariableCUBE().HasGroup(DidMissingCrsGroup));

  // Refused: the server's text, no window.
  DirectOk("UPDATE E_STUDENTS SET FRM_CD=NULL WHERE ALBUM=97101");
  shown = false;
  Msgs->Calls.clear();
  // The responder from above is still active and chooses the semester again, so a result window
  // would set shown.
  item->Click();
  EXPECT_FALSE(shown);
  bool told = false;
  for (const auto& m : Msgs->Calls) told |= m.Text.contains("Student nie ma ramówki programowej");
  EXPECT_TRUE(told);
  (void)g;
}

// The list's functions menu runs them.
TEST_P(SemesterBatchServerTest, TheMenuItemsAreEnabled) {
  Students();
  TFrameDidStudentsList* f = List->FrameDidStudentsList;
  for (const char* name : {"mniPrzeliczanieCP", "mniWpisNaSemestr", "mniZaliczanieSemestru", "RegisterStudentsByUnits",
                           "RegisterStudentsByOffer", "RegisterStudentsByFrames", "mniZerowanieDanychZapis",
                           "mniBudowaListyZapisowej", "mniFrameCoursesCheck", "mniGenerowanieBrakow"}) {
    TMenuItem* mi = f->FindFunctionsItem(name);
    ASSERT_NE(mi, nullptr) << name;
    EXPECT_TRUE(mi->Enabled()) << name;
  }
  // These two items depend on hooks for windows installed from outside. None is set at this point,
  // so they stay disabled.
  EXPECT_FALSE(f->FindFunctionsItem("mniObliczanieSrednich")->Enabled());
  EXPECT_FALSE(f->FindFunctionsItem("mniGenerowanieTermMiej")->Enabled());
  // With the means window installed the means are offered.
  List->Free();
  List = nullptr;
  // The hook is set before the list is made anew, and the item is looked up in the new window.
  CountMeanOptionsHook = [](TComponent*) { return QString("NULL"); };
  Students();
  EXPECT_TRUE(List->FrameDidStudentsList->FindFunctionsItem("mniObliczanieSrednich")->Enabled());
}

}  // namespace

// Bool runs every TEST_P twice, once for each database, and LoggedInTest::Name labels the two
// runs. The plain TEST of the panel heights needs no server and runs once.
INSTANTIATE_TEST_SUITE_P(Db, SemesterBatchServerTest, ::testing::Bool(), LoggedInTest::Name);
