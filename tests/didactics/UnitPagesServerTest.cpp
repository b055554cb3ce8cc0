// The class editor's teachers and meetings pages offscreen against the
// stand-in on both databases: a second main teacher taking the flag and
// rewriting the entries in one transaction, the main teacher's delete
// promoting the first remaining and the last one's clearing the entries,
// the only main teacher kept, the semester's surname, the hours offered
// after a form change; the meetings' parity rules, "+90 min", a taken L.p.
// warned, a copy of a meeting, the place pick asked for the meeting's term,
// and a delete without the right said.

#include <QScopeGuard>

#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigCheckBox.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigDatePicker.h"
#include "Components/grids/LigGrid.h"
#include "didactics/units/taDidUnitPages.h"
#include "didactics/units/taDidUnitStudents.h"
#include "foundation/table/DbTable.h"
#include "foundation/tools/Tools.Generator.h"
#include "didactics/students/taDidRecError.h"
#include "Components/edits/LigRadioButton.h"
#include "platform/ui/ComCtrls.h"
#include "didactics/units/taDidUnitsAE.h"
#include "platform/ui/PageControl.h"
#include "dictionaries/Gateway.Dictionary.h"
#include "middletier/Gateway.D.Units.Factory.h"
#include "platform/ui/UiTest.h"
#include "tests/didactics/DidListFixture.h"
#include "tests/support/TestEnv.h"

namespace {

// Drives the class editor's pages against a database: a fixture seeds one class with an offer, two
// teachers and three entries, opens the editor on it, and the tests then work the page controls
// and read the tables back with SQL. Messages are caught by a capture that logs the text into Said
// and answers questions from Answers, so a test sets the answers before the action that asks. A
// derived fixture adds students and a second class for the student and link pages. Pages stays
// null until Open has run, and a grid must be brought up with ShowPage before it is used. One test
// checks the parity and time rules alone, without a database.
constexpr int kPagesSem = 20263;

class UnitPagesServerTest : public DidListTest {
protected:
  void SetUp() override {
    DidListTest::SetUp();
    // A fatal assertion in the base SetUp only leaves that function, so without this check the
    // seeding would go on over a failed start.
    if (HasFatalFailure()) return;
    TDictionaryGatewayFactory::SetUp("TDictionaryGateway");
    TUnitsGatewayFactory::SetUp("TUnitsGateway");
    InstallUnitEditor();
    InstallUnitEditorPages();
    Capture = std::make_unique<UiTest::MessageCapture>();
    // The text is logged first, then the first fragment in Answers found in it decides between Yes
    // and No. With no match the answer is OK, so plain warnings need no entry. The order of
    // Answers matters when two fragments fit one text.
    Capture->Responder = [this](const TMessageCall& ACall) {
      Said << ACall.Text;
      for (auto it = Answers.begin(); it != Answers.end(); ++it)
        if (ACall.Text.contains(it->first)) return it->second ? int(mrYes) : int(mrNo);
      return int(mrOk);
    };
    DirectOk("INSERT INTO D_OFFER (CODE, NAME, SNAME, DUNV, DFAC, DINS, SEMKIND) VALUES ('KRP01', 'Kurs', 'Kurs', 1, 1, 0, 3)");
    // The hours follow the form's number: form 1 has 30 and form 2 has 60. The hours test relies
    // on the two being different.
    for (int form : {1, 2})
      DirectOk(QString("INSERT INTO D_OFRFRM (OFR_CD, CODE, CP, HR, CLOSING) VALUES ('KRP01', %1, 2, %2, 1)")
                   .arg(form)
                   .arg(form * 30));
    DirectOk(QString("INSERT INTO D_UNITS (CODE, SEM, OFR_CD, FRM_CD, DUNV, DFAC, DINS, CLOSING, KIND, SEX, NMIN, NMAX, "
                     "MAXASS, GRPSET_DEST) VALUES ('KRP  1', %1, 'KRP01', 1, 1, 1, 0, 1, 1, 1, 1, 20, 20, 'INF1')")
                 .arg(kPagesSem));
    // The degrees differ on purpose of the checks: an entry rewritten to TP2 must carry 5, and one
    // given back to TP1 must carry 3.
    for (const auto& [code, name, degree] : {std::tuple{"TP1", "Pierwszy", 3}, std::tuple{"TP2", "Drugi", 5}})
      DirectOk(QString("INSERT INTO E_TEACHERS (CODE, NAME, FORENAME, DEGREE, REC_KIND) VALUES ('%1', '%2', 'Jan', %3, 1)")
                   .arg(code, name)
                   .arg(degree));
    // TP1 starts as the only teacher. The repeated %2 is filled by a single arg call, so MAIN and
    // TEACHES get the same literal.
    DirectOk(QString("INSERT INTO D_UTSTCH (UTS_CD, SEM, TCH_CD, HR, CX, MAIN, TEACHES) VALUES ('KRP  1', %1, 'TP1', 30, "
                     "1, %2, %2)")
                 .arg(kPagesSem)
                 .arg(B(true)));
    // 9101 and 9102 are live entries, 9103 is a deleted one. The tests count two live entries from
    // here and use 9103 to see that deleted ones are left alone.
    for (int album : {9101, 9102, 9103})
      DirectOk(QString("INSERT INTO D_COURSES (UTS_CD, SEM, DEL, OFR_CD, FRM_CD, UNV, ALBUM, DEGNO, TCH_CD, TDEG) VALUES "
                       "('KRP  1', %1, %2, 'KRP01', 1, 1, %3, 1, 'TP1', 3)")
                   .arg(kPagesSem)
                   .arg(B(album == 9103))
                   .arg(album));
  }
  void TearDown() override {
    // The editor goes while the message capture is still installed, so a message raised during its
    // destruction is still caught. Editor is null when a test failed before Open.
    if (Editor) Editor->Free();
    Capture.reset();
    UnitEditorPageHooks = {};
    if (Server) {
      // Rows that refer to the class go before the class, and the offer's forms before the offer,
      // the reverse of the order in SetUp. The LIKE patterns also take the classes that a test
      // itself has added.
      for (const char* t : {"D_UTSTCH", "D_UTSDAY", "D_COURSES"})
        Direct(QString("DELETE FROM %1 WHERE UTS_CD LIKE 'KRP%'").arg(t));
      Direct("DELETE FROM D_UNITS WHERE CODE LIKE 'KRP%'");
      Direct("DELETE FROM D_OFRFRM WHERE OFR_CD LIKE 'KRP%'");
      Direct("DELETE FROM D_OFFER WHERE CODE LIKE 'KRP%'");
      Direct("DELETE FROM D_TCHSEM WHERE CODE LIKE 'TP%'");
      Direct("DELETE FROM E_TEACHERS WHERE CODE LIKE 'TP%'");
    }
    DidListTest::TearDown();
  }
  // A boolean as an SQL literal: true or false on PostgreSQL, 'T' or 'N' on the other database.
  // The quotes are part of the result, so callers put it into the statement without their own.
  QString B(bool AValue) const { return Postgres() ? (AValue ? "true" : "false") : (AValue ? "'T'" : "'N'"); }
  TUnitEditorPages* Open() {
    Editor = Make<TfrmDidUnitsAE>(nullptr);
    Editor->WinType = wtEdit;
    // SetUp's insert names no ID, so the value is read back by code and semester before the editor
    // can be pointed at the row.
    const QString id =
        DirectValue(QString("SELECT ID FROM D_UNITS WHERE CODE = 'KRP  1' AND SEM = %1").arg(kPagesSem)).trimmed();
    Editor->ReadFromTable("ID=" + id, QString::number(kPagesSem));
    UiTest::ShowAndWait(Editor);
    // Looked up only after the editor has been read and shown. Tests reach the controls through
    // Pages, so nothing may use it before this line.
    Pages = TUnitEditorPages::Of(*Editor);
    return Pages;
  }
  // A grid reads its rows once its page shows.
  void ShowPage(TTabSheet* APage, TLigGrid* AGrid) {
    // The page is made active and the pending events are run before the refresh; refreshing a grid
    // whose page is not showing yet would leave it without rows.
    Editor->pcMain->SetActivePage(APage);
    UiTest::ProcessEvents();
    AGrid->Refresh();
  }
  // The teachers as "code:main", main first; the entries' teacher as "code/degree".
  QString Teachers() {
    QStringList out;
    // The output order is fixed, TP1 then TP2, whoever is main: after TP2 takes the flag the text
    // is "TP1:-,TP2:M". A teacher with no row gives an empty value and is left out, so no teachers
    // at all gives "".
    for (const char* code : {"TP1", "TP2"}) {
      const QString main = DirectValue(QString("SELECT CASE WHEN MAIN = %1 THEN 'M' ELSE '-' END FROM D_UTSTCH WHERE "
                                               "UTS_CD = 'KRP  1' AND TCH_CD = '%2'")
                                           .arg(B(true), code))
                               .trimmed();
      if (!main.isEmpty()) out << QString(code) + ":" + main;
    }
    return out.join(",");
  }
  QString EntryTeachers() {
    // 9101 stands for the live entries. COALESCE keeps a null from making the whole concatenation
    // null, and it tells two states apart: a null degree would end in "/", a stored zero ends in
    // "/0".
    return DirectValue(QString("SELECT COALESCE(TRIM(TCH_CD), '') || '/' || COALESCE(CAST(TDEG AS VARCHAR(5)), '') FROM "
                               "D_COURSES WHERE ALBUM = 9101 AND UTS_CD = 'KRP  1'"))
        .trimmed();
  }
  // Fills and posts a teacher row as the page would. The code's handler is called here explicitly
  // after the text is set. The assertion leaves only this helper, not the calling test, which then
  // fails at its own checks.
  void AddTeacher(const char* ACode, bool AMain) {
    Pages->gTeachers->Insert();
    ASSERT_EQ(Pages->gTeachers->GridState(), gsInserting);
    Pages->eTeacher->SetText(ACode);
    Pages->TeacherCodeEntered();
    Pages->ocbCx->SetSelectedKey("1");
    Pages->chbMain->SetChecked(AMain);
    Pages->gTeachers->Post();
  }

  // Its responder reaches Said and Answers through the fixture, and TearDown resets it while those
  // members still exist.
  std::unique_ptr<UiTest::MessageCapture> Capture;
  // Pairs of a text fragment and the answer, true for Yes. An empty fragment is contained in any
  // text, so {"", true} says Yes to whatever is asked.
  std::vector<std::pair<QString, bool>> Answers;
  // Whole message texts, collected until a test clears them. Checks with Said.contains compare a
  // complete text, not a fragment, so a changed full stop or tag fails them.
  QStringList Said;
  TfrmDidUnitsAE* Editor = nullptr;
  TUnitEditorPages* Pages = nullptr;
};

TEST(UnitPagesRules, ParityAndNinetyMinutes) {
  struct TCase {
    const char *Parity, *Dow;
    bool Day, Date;
  };
  // Parities 1 to 3 open the day, 4 opens neither field, and 5 opens the date unless the day key
  // is "8". The three rows for parity 5 show that an empty day or "3" does not close the date.
  for (const TCase& c : {TCase{"1", "2", true, false}, TCase{"2", "3", true, false}, TCase{"3", "", true, false},
                         TCase{"4", "", false, false}, TCase{"5", "8", false, false}, TCase{"5", "", false, true},
                         TCase{"5", "3", false, true}}) {
    const TParityState s = ParityRules(c.Parity, c.Dow);
    EXPECT_EQ(s.DayEnabled, c.Day) << c.Parity << "/" << c.Dow;
    EXPECT_EQ(s.DateEnabled, c.Date) << c.Parity << "/" << c.Dow;
  }
  // One stored form, "HH:MM": one-digit hours padded, texts that are no
  // time of day refused (empty).
  const struct {
    // Ninety wraps past midnight: 23:00 is 1380 minutes, plus 90 is 1470, less the day's 1440
    // leaves 30, so "00:30". Surrounding spaces and a one-digit hour are accepted, but minutes
    // need exactly two digits, as "9:5" and "9:455" show. A refused start gives an empty end too.
    const char *Typed, *Stored, *Ninety;
  } times[] = {
      {"7:30", "07:30", "09:00"}, {"08:15", "08:15", "09:45"}, {" 8:15 ", "08:15", "09:45"},
      {"23:00", "23:00", "00:30"}, {"0:00", "00:00", "01:30"},  {"10:99", "", ""},
      {"24:00", "", ""},           {"9:5", "", ""},              {"915", "", ""},
      {"9:455", "", ""},           {"x", "", ""},                {"", "", ""},
      {"-1:30", "", ""},           {"12:3a", "", ""},
  };
  for (const auto& t : times) {
    EXPECT_EQ(MeetingTimeText(t.Typed), t.Stored) << t.Typed;
    EXPECT_EQ(NinetyMinutesAfter(t.Typed), t.Ninety) << t.Typed;
  }
}

// The steps build on each other: TP1 is main, TP2 takes over, a refused edit changes nothing, TP2
// is deleted and TP1 returns, then TP1 is deleted as well. Moving a step changes what the later
// ones expect.
TEST_P(UnitPagesServerTest, ASecondMainTeacherTakesTheFlagAndTheEntries) {
  Open();
  ASSERT_NE(Pages, nullptr);
  ShowPage(Editor->tsTeachers, Pages->gTeachers);
  EXPECT_FALSE(Editor->tsCalendar->TabVisible()) << "the calendar waits for the planner";
  // The rates on offer: the current ones, without the zero entry and the
  // archival "Pół".
  QStringList rates;
  for (int i = 0; i < Pages->ocbCx->KeyItems().Count(); ++i) rates << Pages->ocbCx->KeyItems().Get(i);
  EXPECT_EQ(rates, (QStringList{"1", "2"}));
  // One post has three effects checked below: TP2's row gets the flag, TP1's loses it, and the
  // live entries take TP2 with degree 5.
  AddTeacher("TP2", true);
  EXPECT_EQ(Teachers(), "TP1:-,TP2:M");
  EXPECT_EQ(EntryTeachers(), "TP2/5");
  EXPECT_EQ(DirectValue("SELECT COALESCE(TRIM(TCH_CD), '') FROM D_COURSES WHERE ALBUM = 9103").trimmed(), "TP1")
      << "a deleted entry keeps its teacher";
  EXPECT_TRUE(Editor->RelationsChanged);
  // The main teacher comes first in the grid.
  EXPECT_EQ(Pages->gTeachers->GetCell("TCH_CD", Pages->gTeachers->FixedRows()).trimmed(), "TP2");
  // The database's suffix in the name keeps the second run from overwriting the first run's
  // picture.
  UiTest::GrabToPng(Editor, TestEnv::BinaryDir() + QString("/tests/didactics/unit-teachers-%1.png").arg(Postgres() ? "pg" : "fb"));

  // Unchecking the only main teacher is refused.
  Said.clear();
  // The edit falls on TP2's row, the only one with the flag at this point, so unchecking it would
  // leave the class without a main teacher.
  Pages->gTeachers->Edit();
  Pages->chbMain->SetChecked(false);
  Pages->gTeachers->Post();
  EXPECT_TRUE(Said.contains("Błąd walidacji pola [b]Wpisany do indeksu[/b].")) << Said.join("|").toStdString();
  // Drops the refused change, so that the delete below does not start from a row still being
  // edited.
  Pages->gTeachers->Abort();
  EXPECT_EQ(Teachers(), "TP1:-,TP2:M");

  // Deleting the main teacher promotes the first remaining one.
  Answers = {{"", true}};
  // Removes TP2. The flag and the entries both return to TP1, the entries with his own degree 3.
  Pages->gTeachers->Delete();
  EXPECT_EQ(Teachers(), "TP1:M");
  EXPECT_EQ(EntryTeachers(), "TP1/3");
  // Deleting the last one clears the entries.
  Pages->gTeachers->Delete();
  EXPECT_EQ(Teachers(), "");
  // The cleared entry has no teacher code and a degree of zero, hence "/0" and not "/".
  EXPECT_EQ(EntryTeachers(), "/0");
}

TEST_P(UnitPagesServerTest, TheSemestersSurnameAndTheFormsHours) {
  // Two surnames on record for TP1 besides "Pierwszy" in E_TEACHERS: this one for the class's
  // semester, the next for a semester numbered 10 higher. The page must show this one, not the
  // base name and not the later one.
  DirectOk(QString("INSERT INTO D_TCHSEM (CODE, SEM, DEGREE, NAME, OP_DATE) VALUES ('TP1', %1, 3, 'Zmieniony', '2026-01-01')")
               .arg(kPagesSem));
  DirectOk(QString("INSERT INTO D_TCHSEM (CODE, SEM, DEGREE, NAME, OP_DATE) VALUES ('TP1', %1, 3, 'Późniejszy', '2027-01-01')")
               .arg(kPagesSem + 10));
  Open();
  ShowPage(Editor->tsTeachers, Pages->gTeachers);
  EXPECT_EQ(Pages->gTeachers->GetCell("NAME", Pages->gTeachers->FixedRows()).trimmed(), "Zmieniony");
  EXPECT_TRUE(Pages->lTeacherName->Caption().endsWith("Jan Zmieniony")) << Pages->lTeacherName->Caption().toStdString();

  // A form of other hours: "Nie" leaves them, "Tak" sets them.
  for (bool yes : {false, true}) {
    Said.clear();
    // Only this question gets the round's Yes or No; any other message is answered OK.
    Answers = {{"Uaktualnić prowadzącym", yes}};
    Editor->ocbFrmCD->SetSelectedKey("2");
    Editor->FormChanged();
    EXPECT_TRUE(Said.contains("Uaktualnić prowadzącym ilość godzin za te zajęcia?")) << Said.join("|").toStdString();
    // "No" keeps the 30 hours of form 1, "Yes" writes the 60 of form 2. The query can do without a
    // teacher code because the class has a single teacher row here.
    EXPECT_EQ(DirectValue("SELECT CAST(HR AS INTEGER) FROM D_UTSTCH WHERE UTS_CD = 'KRP  1'").trimmed(), yes ? "60" : "30");
    // Back to form 1 under the same answer, then the hours are set to 30 directly, so the second
    // round starts from the same state as the first.
    Editor->ocbFrmCD->SetSelectedKey("1");
    Editor->FormChanged();
    DirectOk("UPDATE D_UTSTCH SET HR = 30 WHERE UTS_CD = 'KRP  1'");
  }
}

TEST_P(UnitPagesServerTest, MeetingsParityNinetyMinutesTakenNumberAndCopy) {
  Open();
  ShowPage(Editor->tsDays, Pages->gDays);
  TLigGrid* g = Pages->gDays;
  // The place pick list (the planner installs it) plans for the meeting as
  // its controls hold it and fills "Miejsce :" with the chosen room.
  TPlacePickTerm asked;
  // Stands in for the pick list: it records the term it was asked for and returns a fixed room. It
  // holds a reference to the local variable above, so it must not outlive this test.
  UnitPlacePickHook() = [&](const TPlacePickTerm& ATerm, QString& AKey) {
    asked = ATerm;
    AKey = QStringLiteral("A1/101");
    return true;
  };
  // Declared after the recorded term, so it runs before that variable is destroyed, and it also
  // runs when an ASSERT leaves the test early.
  auto unhook = qScopeGuard([] { UnitPlacePickHook() = nullptr; });
  // A new meeting comes with defaults: 07:30 to 09:00, which is ninety minutes, and parity 1 with
  // the day open and the date closed.
  g->Insert();
  ASSERT_EQ(g->GridState(), gsInserting);
  EXPECT_EQ(Pages->eFrom->Text(), "07:30");
  EXPECT_EQ(Pages->eTo->Text(), "09:00");
  EXPECT_EQ(Pages->ocbParity->SelectedKey(), "1");
  EXPECT_TRUE(Pages->ocbDow->Enabled());
  EXPECT_FALSE(Pages->dpDate->Enabled()) << "parity 1 takes no date";
  Pages->ocbParity->SetSelectedKey("5");
  // The rules are applied by an explicit call after each change of the key; the enabled states are
  // checked only after it.
  Pages->ApplyParityRules();
  EXPECT_FALSE(Pages->ocbDow->Enabled());
  EXPECT_TRUE(Pages->dpDate->Enabled());
  // A date is entered while parity 5 allows it, so that the return to parity 1 has something to
  // clear.
  Pages->dpDate->SetIBDate("2026-03-04");
  Pages->ocbParity->SetSelectedKey("1");
  Pages->ApplyParityRules();
  EXPECT_TRUE(Pages->dpDate->Text().trimmed().isEmpty()) << "parity 1 clears the date";
  Pages->eFrom->SetText("10:15");
  Pages->PlusNinety();
  EXPECT_EQ(Pages->eTo->Text(), "11:45");
  Pages->ocbDow->SetSelectedKey("2");
  ASSERT_TRUE(Pages->btnPlace->Enabled());
  // The meeting has not been posted yet, so the term checked below can only come from the
  // controls: parity 1, day 2, 10:15 to 11:45, and no date since it was cleared.
  Pages->btnPlace->Click();
  EXPECT_EQ(Pages->ePlace->Text(), "A1/101");
  EXPECT_EQ(asked.Semester, Editor->SemCODE);
  EXPECT_EQ(asked.Parity, "1");
  EXPECT_EQ(asked.Dow, "2");
  EXPECT_TRUE(asked.Date.isEmpty());
  EXPECT_EQ(asked.From, "10:15");
  EXPECT_EQ(asked.To, "11:45");
  g->Post();
  EXPECT_FALSE(Pages->btnPlace->Enabled()) << "no pick while browsing";
  // The place typed as one text is stored in two columns: "A1/101" becomes building code A1 in
  // OBJ_CD and 101 in PLC_CD. The slashes between the other values come from the query.
  EXPECT_EQ(DirectValue(QString("SELECT IDX || '/' || TRIM(OBJ_CD) || '/' || TRIM(PLC_CD) || '/' || TMFROM || '/' || TMTO "
                                "FROM D_UTSDAY WHERE UTS_CD = 'KRP  1'"))
                .trimmed(),
            "1/A1/101/10:15/11:45");
  EXPECT_TRUE(Editor->RelationsChanged);

  // A copy keeps the meeting's values under a new number.
  Pages->AddMeetingCopy();
  // The copy is an unposted insert; the table still holds one meeting until Post succeeds. Its
  // number is the next one, 2 after 1.
  ASSERT_EQ(g->GridState(), gsInserting);
  EXPECT_EQ(Pages->ePlace->Text(), "A1/101");
  EXPECT_EQ(Pages->eFrom->Text(), "10:15");
  EXPECT_EQ(Pages->eIdx->Text(), "2");
  // A number the class has already: said, nothing written.
  Said.clear();
  Pages->eIdx->SetText("1");
  // The refused post leaves the row open for input, which is why correcting the number and posting
  // again below is enough, without a new insert.
  g->Post();
  EXPECT_TRUE(Said.contains("Termin o numerze 1 już istnieje.")) << Said.join("|").toStdString();
  EXPECT_EQ(DirectValue("SELECT COUNT(*) FROM D_UTSDAY WHERE UTS_CD = 'KRP  1'").trimmed(), "1");
  Pages->eIdx->SetText("2");
  g->Post();
  EXPECT_EQ(DirectValue("SELECT COUNT(*) FROM D_UTSDAY WHERE UTS_CD = 'KRP  1'").trimmed(), "2");
  UiTest::GrabToPng(Editor, TestEnv::BinaryDir() + QString("/tests/didactics/unit-meetings-%1.png").arg(Postgres() ? "pg" : "fb"));
}

TEST_P(UnitPagesServerTest, MeetingTimesAreStoredAsHoursAndMinutesAndBadOnesRefused) {
  Open();
  ShowPage(Editor->tsDays, Pages->gDays);
  TLigGrid* g = Pages->gDays;
  // The whole row as one text, so that an unexpected change in any listed column shows. UDATE and
  // REM are coalesced because one null would blank the result. In "1|A1|101|1|2|08:15|09:45|-|"
  // the "-" is a null UDATE, and the nothing after the last bar is an empty, not null, REM.
  const QString rowSql =
      "SELECT IDX || '|' || TRIM(OBJ_CD) || '|' || TRIM(PLC_CD) || '|' || PARITY || '|' || DOW || '|' || TMFROM || '|' "
      "|| TMTO || '|' || COALESCE(CAST(UDATE AS VARCHAR(30)), '-') || '|' || COALESCE(REM, '-') FROM D_UTSDAY WHERE "
      "UTS_CD = 'KRP  1' ORDER BY IDX";
  // A typed one-digit hour, then "+90 min": both stored "HH:MM".
  g->Insert();
  ASSERT_EQ(g->GridState(), gsInserting);
  Pages->ePlace->SetText("A1/101");
  Pages->ocbDow->SetSelectedKey("2");
  Pages->eFrom->SetText("8:15");
  // The end is computed from the unpadded "8:15" and shown padded as "09:45"; the start is checked
  // in its padded form after the post.
  Pages->btn90->Click();
  EXPECT_EQ(Pages->eTo->Text(), "09:45");
  g->Post();
  EXPECT_EQ(DirectValue(rowSql).trimmed(), "1|A1|101|1|2|08:15|09:45|-|");
  // Each bad time: the program's warning, the row still being written and
  // nothing more in the table.
  const struct {
    // The last row needs a comparison of times, since as plain text "9:30" would sort after
    // "10:00". In the third row the start is no time either, yet the message expected is the one
    // about the missing end.
    const char *From, *To, *Said;
  } bad[] = {
      {"10:99", "11:30", "Niepoprawna godzina: 10:99 (wpisz GG:MM)."},
      {"10:00", "25:00", "Niepoprawna godzina: 25:00 (wpisz GG:MM)."},
      {"8:15-9:45", "", "Wprowadź czas zakończenia zajęć!"},
      {"10:00", "9:30", "Czas zakończenia zajęć musi być późniejszy niż czas rozpoczęcia!"},
  };
  for (const auto& c : bad) {
    SCOPED_TRACE(c.From);
    // Only the first round inserts. A refused post keeps the grid inserting, so later rounds
    // overwrite the fields of the same row.
    if (g->GridState() == gsBrowsing) g->Insert();
    ASSERT_EQ(g->GridState(), gsInserting);
    Pages->ePlace->SetText("A1/101");
    Pages->ocbDow->SetSelectedKey("3");
    Pages->eFrom->SetText(c.From);
    Pages->eTo->SetText(c.To);
    Said.clear();
    g->Post();
    EXPECT_TRUE(Said.contains(c.Said)) << Said.join("|").toStdString();
    EXPECT_EQ(g->GridState(), gsInserting);
    EXPECT_EQ(DirectValue("SELECT COUNT(*) FROM D_UTSDAY WHERE UTS_CD = 'KRP  1'").trimmed(), "1");
  }
  // Leaves the row that was refused last; the edit that follows then works on the one stored
  // meeting.
  g->Abort();
  // An edit of the stored row keeps the form.
  g->Edit();
  ASSERT_EQ(g->GridState(), gsEditing);
  Pages->eFrom->SetText("9:00");
  Pages->eTo->SetText("9:45");
  g->Post();
  // Only the two times differ from the first check: "9:00" is stored as "09:00", while number,
  // place, parity and day stay as they were.
  EXPECT_EQ(DirectValue(rowSql).trimmed(), "1|A1|101|1|2|09:00|09:45|-|");
}

// ---------------------------------------------------------------- students and links

class UnitStudentsServerTest : public UnitPagesServerTest {
protected:
  // Adds to the class from the base fixture, so the base must run first: the second class below
  // refers to the offer KRP01 seeded there.
  void SetUp() override {
    UnitPagesServerTest::SetUp();
    if (HasFatalFailure()) return;
    InstallRegistrationErrorHandling();
    // 9104 gets a student and a semester record but no entry in the class, which makes him the one
    // who can be enrolled. 9101 and 9102 are in it already, and 9103 has only a deleted entry.
    for (int album : {9101, 9102, 9103, 9104}) {
      DirectOk(QString("INSERT INTO E_STUDENTS (UNV, ALBUM, DEGNO, NAME, FORENAME, SEX, FAC, MJR, REC_KIND, EMAIL) VALUES "
                       "(1, %1, 1, 'Student%1', 'Jan', 'M', 1, 1, 1, 's%1@x.pl')")
                   .arg(album));
      DirectOk(QString("INSERT INTO D_STDSEM (UNV, ALBUM, DEGNO, SEM, FAC, MJR, SEMNO) VALUES (1, %1, 1, %2, 1, 1, 1)")
                   .arg(album)
                   .arg(kPagesSem));
    }
    DirectOk(QString("UPDATE D_UNITS SET GRPSET_DEST = NULL WHERE CODE = 'KRP  1' AND SEM = %1").arg(kPagesSem));
    // Another class's entry of 9101: left alone by what this class does.
    DirectOk(QString("INSERT INTO D_UNITS (CODE, SEM, OFR_CD, FRM_CD, DUNV, DFAC, DINS) VALUES ('KRP  2', %1, 'KRP01', 2, 1, "
                     "1, 0)")
                 .arg(kPagesSem));
    DirectOk(QString("INSERT INTO D_COURSES (UTS_CD, SEM, DEL, OFR_CD, FRM_CD, UNV, ALBUM, DEGNO) VALUES ('KRP  2', %1, %2, "
                     "'KRP01', 2, 1, 9101, 1)")
                 .arg(kPagesSem)
                 .arg(B(false)));
  }
  void TearDown() override {
    // The error hook is taken off first; the rows added here, and the links made by the tests, go
    // before the base removes the classes.
    SetDidRecErrorHook(nullptr);
    if (Server) {
      Direct("DELETE FROM D_STDSEM WHERE ALBUM BETWEEN 9101 AND 9104");
      Direct("DELETE FROM E_STUDENTS WHERE ALBUM BETWEEN 9101 AND 9104");
      Direct("DELETE FROM D_UTSSUB WHERE MAIN_CODE LIKE 'KRP%'");
    }
    UnitPagesServerTest::TearDown();
  }
  // Needs Open first, because it dereferences Editor.
  TUnitStudentPages* Students() { return TUnitStudentPages::Of(*Editor); }
  // Counts entries, not students: someone with two live entries in the class counts twice.
  QString Live(const char* AUnit = "KRP  1") {
    return DirectValue(QString("SELECT COUNT(*) FROM D_COURSES WHERE UTS_CD = '%1' AND DEL = %2").arg(AUnit, B(false))).trimmed();
  }
};

TEST_P(UnitStudentsServerTest, EnrolmentAsksAtARefusalAndUnregisteringActsOnTheChoice) {
  Open();
  TUnitStudentPages* st = Students();
  ShowPage(Editor->tsStudents, st->gStudents);
  ASSERT_NE(st, nullptr);
  // 9101 is registered already: the dialog asks; skipping him goes on.
  int asked = 0;
  // Must exist before the enrolment starts, because the dialog is modal and the call returns only
  // once it has been closed. The cast makes another dialog fail the test instead of being answered
  // by mistake.
  UiTest::ModalResponder responder([&](TCustomForm& AForm) {
    auto* e = dynamic_cast<TfrmDidRecError*>(&AForm);
    ASSERT_NE(e, nullptr) << AForm.ClassName().toStdString();
    auto& f = *e;
    ++asked;
    EXPECT_TRUE(f.reMessage->Text().contains("9101")) << f.reMessage->Text().toStdString();
    EXPECT_TRUE(f.orbSkipStd->Enabled()) << "more than one student";
    f.orbSkipStd->SetChecked(true);
    f.bbOK->Click();
  });
  // Of the two keys, 9101 is skipped in the dialog and 9104 is added, so the result is 1. Live
  // entries go from 2 to 3, and the grid shows 3 rows because the deleted 9103 is not among them.
  EXPECT_EQ(st->EnrolKeys({{"1", "9101", "1"}, {"1", "9104", "1"}}), 1);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(Live(), "3");
  EXPECT_EQ(st->gStudents->CachedRowsCurrent(), 3) << "the grid read again";
  UiTest::GrabToPng(Editor, TestEnv::BinaryDir() + QString("/tests/didactics/unit-students-%1.png").arg(Postgres() ? "pg" : "fb"));

  // Nothing chosen: the current student only.
  TLigGrid* g = st->gStudents;
  g->DeselectAllRows();
  // Read before unregistering, since afterwards the grid's current row is a different one.
  const QString current = g->GetCurrentRowCell("ALBUM").trimmed();
  EXPECT_EQ(st->UnregisterSelected(true), 1);
  EXPECT_EQ(DirectValue(QString("SELECT COUNT(*) FROM D_COURSES WHERE UTS_CD = 'KRP  1' AND DEL = %1 AND ALBUM = %2")
                            .arg(B(false), current))
                .trimmed(),
            "0");
  EXPECT_EQ(Live(), "2");
  // All chosen: the rest.
  g->SelectAllRows();
  // The two entries left of three are taken together, down to zero.
  EXPECT_EQ(st->UnregisterSelected(true), 2);
  EXPECT_EQ(Live(), "0");
  EXPECT_EQ(Live("KRP  2"), "1") << "another class's entry stays";
}

TEST_P(UnitStudentsServerTest, OverFrameMailLinksAndSimilarClasses) {
  Open();
  TUnitStudentPages* st = Students();
  ShowPage(Editor->tsStudents, st->gStudents);
  st->gStudents->SelectAllRows();
  // Both live entries, 9101 and 9102, are chosen, hence 2. The student 9101 also has an entry in
  // KRP  2, which must stay unmarked.
  EXPECT_TRUE(st->MarkOverFrame(true));
  EXPECT_EQ(DirectValue(QString("SELECT COUNT(*) FROM D_COURSES WHERE UTS_CD = 'KRP  1' AND OVERFRAME = %1").arg(B(true))).trimmed(),
            "2")
      << "the live entries of this class";
  EXPECT_EQ(DirectValue(QString("SELECT COUNT(*) FROM D_COURSES WHERE UTS_CD = 'KRP  2' AND OVERFRAME = %1").arg(B(true))).trimmed(),
            "0");

  // A student with two entries of the class is mailed once.
  DirectOk(QString("INSERT INTO D_COURSES (UTS_CD, SEM, DEL, OFR_CD, FRM_CD, UNV, ALBUM, DEGNO) VALUES ('KRP  1', %1, %2, "
                   "'KRP01', 2, 1, 9101, 1)")
               .arg(kPagesSem)
               .arg(B(false)));
  // The new entry was written behind the grid's back, so the grid is read again before choosing.
  // Three rows are then chosen, but 9101 holds two of them, leaving 2 recipients.
  st->gStudents->Refresh();
  st->gStudents->SelectAllRows();
  const auto mail = st->MailRecipients();
  ASSERT_NE(mail, nullptr);
  EXPECT_EQ(mail->Count(), 2);

  // Linking never offers the class or its links.
  ShowPage(Editor->tsSubUnits, st->gSubUnits);
  // The class excludes itself even with no links. Once KRP  2 is linked, its code is placed before
  // the class's own.
  EXPECT_EQ(st->LinkExclusion(), "CODE not in ('KRP  1')");
  EXPECT_TRUE(st->AddSubUnitCodes({"KRP  2"}));
  EXPECT_EQ(st->LinkExclusion(), "CODE not in ('KRP  2', 'KRP  1')");
  EXPECT_EQ(st->gSubUnits->CachedRowsCurrent(), 1);
  // The grid's formatted code differs from the stored one: "KRP  2" is shown as "KRP-2".
  EXPECT_EQ(st->gSubUnits->GetCell("FORMAT_CODE", st->gSubUnits->FixedRows()).trimmed(), "KRP-2");
  st->SetAutoEnroll(true);
  EXPECT_EQ(DirectValue(QString("SELECT COUNT(*) FROM D_UTSSUB WHERE MAIN_CODE = 'KRP  1' AND AUTO_ENROLL = %1").arg(B(true))).trimmed(),
            "1");

  // Five similar classes, two codes taken: three made, "3 z 5".
  for (const char* code : {"KRP  4", "KRP  6"})
    DirectOk(QString("INSERT INTO D_UNITS (CODE, SEM, OFR_CD, FRM_CD, DUNV, DFAC, DINS) VALUES ('%1', %2, 'KRP01', 1, 1, 1, 0)")
                 .arg(code)
                 .arg(kPagesSem));
  TFormatData pattern;
  // Values and params pair up by position: five characters stay as given, the sixth counts up from
  // 3.
  pattern.values = {"K", "R", "P", " ", " ", "3"};
  pattern.params = {TFormatOptions::foOriginal, TFormatOptions::foOriginal, TFormatOptions::foOriginal,
                    TFormatOptions::foOriginal, TFormatOptions::foOriginal, TFormatOptions::foAutoInc};
  Said.clear();
  // Five tries give the endings 3, 4, 5, 6 and 7. 4 and 6 are taken, so 3, 5 and 7 are made. With
  // classes 1, 2, 4 and 6 already there, the total becomes 7.
  EXPECT_EQ(st->AddSimilarUnits(kPagesSem, 5, pattern), 3);
  EXPECT_EQ(DirectValue(QString("SELECT COUNT(*) FROM D_UNITS WHERE SEM = %1 AND CODE LIKE 'KRP%'").arg(kPagesSem)).trimmed(), "7");
  bool summary = false;
  // Searched text by text, because the summary is only part of a longer message and Said.contains
  // would want the whole.
  for (const QString& t : Said) summary = summary || t.contains("Dodano [b]3[/b] z [b]5[/b]");
  EXPECT_TRUE(summary) << Said.join("|").toStdString();
  // The new class takes its offer and its limit of 20 from the open one, KRP  1; the classes
  // inserted directly above were given no limit.
  EXPECT_EQ(DirectValue(QString("SELECT TRIM(OFR_CD) || '/' || CAST(NMAX AS VARCHAR(5)) FROM D_UNITS WHERE SEM = %1 AND CODE = 'KRP  3'")
                            .arg(kPagesSem))
                .trimmed(),
            "KRP01/20");
}

// Runs the suite twice, once for each database. Deriving the fixture does not bring the base
// suite's tests along, so the two suites are instantiated separately.
INSTANTIATE_TEST_SUITE_P(Db, UnitStudentsServerTest, ::testing::Bool(), LoggedInTest::Name);

}  // namespace

INSTANTIATE_TEST_SUITE_P(Db, UnitPagesServerTest, ::testing::Bool(), LoggedInTest::Name);
