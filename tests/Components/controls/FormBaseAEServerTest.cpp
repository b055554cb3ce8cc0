// The add/edit window against the stand-in server on Firebird and
// PostgreSQL, opened from a paged list of the demo students: an edit sends
// one UPDATE with the audit columns and the list keeps the row; an add
// sends an INSERT and the next save an UPDATE of the same row; answering
// Cancel on closing keeps the changes; a failed save after "Yes" keeps the
// window open; stepping stops at the ends of the cached rows; a refusing
// (or missing) rights check blocks the save.

#include <QStringList>

#include "Components/controls/FormBaseAE.h"
#include "Components/controls/FormHelpers.h"
#include "Components/controls/LigPanel.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigEdit.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigGridSortSchemes.h"
#include "Components/grids/UniversalReader.h"
#include "Components/monit/Monit.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/UiTest.h"
#include "tests/Components/grids/BindingsServerEnv.h"
#include "tests/Components/grids/GridsFixture.h"

#include <gtest/gtest.h>

namespace {

// The window under test: three edits bound to columns of E_STUDENTS, and a count of completed
// saves.
class TfrmStudentAE : public TFormBaseAE {
public:
  using TFormBaseAE::TFormBaseAE;
  TLigEdit* edName = nullptr;
  TLigEdit* edForename = nullptr;
  TLigEdit* edAlbum = nullptr;
  int Saves = 0;

  void Init() override {
    SetName(QStringLiteral("frmStudentAE"));
    edName = Place("edName", 60);
    edForename = Place("edForename", 90);
    edAlbum = Place("edAlbum", 120);
    // LinkDB names the table and the edited columns before Bind ties a column to its control. With
    // aiSwitchToEdit the window goes on in edit mode after an insert, which the add test checks
    // through WindowType.
    LinkDB(QStringLiteral("E_STUDENTS"), QStringLiteral("NAME, FORENAME, ALBUM, UNV"), aiSwitchToEdit);
    Bind(QStringLiteral("NAME"), edName);
    Bind(QStringLiteral("FORENAME"), edForename);
    Bind(QStringLiteral("ALBUM"), edAlbum);
    // UNV has no control and gets the constant 1, matching the list's filter UNV = 1; a row added
    // with another value would not show in the list.
    Bind(QStringLiteral("UNV"), 1);
  }
  void AfterSave() override { ++Saves; }

private:
  TLigEdit* Place(const char* AName, int ATop) {
    TLigEdit* e = Make<TLigEdit>(this);
    e->SetName(QLatin1String(AName));
    // Placed on pMain, so a block on that panel covers the edits.
    e->SetParent(pMain);
    e->SetBounds(20, ATop, 300, 24);
    return e;
  }
};

class FormBaseAEServerTest : public ::testing::TestWithParam<bool> {
protected:
  void SetUp() override {
    Env.Start();
    // A failed ASSERT inside Start returns from Start alone, so SetUp has to check for it.
    // TearDown still runs after this return, hence its test of Form.
    if (HasFatalFailure()) return;
    InstallUniversalGridHooks();
    // Notes what was asked and returns Grant as it stands at the time of the call, so a test can
    // change the answer later. The lambda holds this, so TearDown must clear the hook before the
    // fixture goes away.
    OperationGrantedHook = [this](const QString& ATable, const QString& AWhere, bool) {
      Checks << ATable + u'|' + AWhere;
      return Grant;
    };
    Form = Make<TLigForm>(nullptr);
    Form->SetName("frmStudents");
    Form->SetBounds(0, 0, 500, 400);
    Grid = PlaceControl<TLigGrid>(Form, "gStudents", 0, 0, 480, 360);
    Grid->SetGridColumns("ID,NAME,FORENAME,ALBUM", QString(), QString());
    Grid->DefineSQL_Fields("ID, NAME, FORENAME, ALBUM", "ID,NAME,FORENAME,ALBUM");
    Grid->SQL_Table = "E_STUDENTS";
    Grid->SQL_Filter = "UNV = 1";
    Grid->DefineKeyColumns("ID");
    Grid->SortSchemeList()->AddPKScheme("ID", "ID");
    Grid->QuietChangeSortScheme(0);
    Grid->SetCachedRows(20);
    UiTest::ShowAndWait(Form);
    // Rows arrive while events are processed, so the test waits for them, giving up after 500
    // rounds. The tests rely on the cache of 20 rows being smaller than the list.
    for (int i = 0; i < 500 && Grid->CachedRowsCurrent() == 0; ++i) UiTest::ProcessEvents();
    ASSERT_EQ(Grid->CachedRowsCurrent(), 20);
  }
  void TearDown() override {
    // The hooks are global and would outlive the fixture, so they are cleared here. The window is
    // freed while the server still runs.
    OperationGrantedHook = nullptr;
    if (Form) Form->Free();
    GlobalReadCachedRows = nullptr;
    GlobalFillCachedRows = nullptr;
    Env.Stop();
  }
  int CurrentId() { return Grid->GetCell("ID", Grid->CurrentRow()).toInt(); }
  QStringList Written(const char* AVerb) {
    QStringList out;
    // Matches the verb at the start of a statement, ignoring case and leading blanks, so the same
    // word further inside a statement does not count.
    for (const auto& s : Env.Statements())
      if (s.Body.trimmed().startsWith(QLatin1String(AVerb), Qt::CaseInsensitive)) out << s.Body;
    return out;
  }
  // Asks the database directly, so a check does not depend on what the window or the grid holds.
  QString Value(const QString& AColumn, int AId) {
    return Env.DirectValue(QStringLiteral("SELECT %1 FROM E_STUDENTS WHERE ID = %2").arg(AColumn).arg(AId));
  }
  // A window in edit mode on the list's current row, shown without a modal loop.
  TfrmStudentAE* OpenOnCurrentRow() {
    // Mode, list and record are set before the window is shown. The caller has to free the window.
    auto* f = Make<TfrmStudentAE>(nullptr);
    f->WindowType = wtEdit;
    f->ListGrid = Grid;
    f->EditedID = QString::number(CurrentId());
    f->btnPrev->SetVisible(true);
    f->btnNext->SetVisible(true);
    UiTest::ShowAndWait(f);
    return f;
  }

  TBindingsServerEnv Env;
  TLigForm* Form = nullptr;
  TLigGrid* Grid = nullptr;
  QStringList Checks;
  bool Grant = true;
};

std::string Dialect(const ::testing::TestParamInfo<bool>& AInfo) { return AInfo.param ? "PostgreSQL" : "Firebird"; }

TEST_P(FormBaseAEServerTest, AnEditFromThePagedListSendsOneUpdateWithTheAuditColumns) {
  // 25 rows down is past the 20 cached ones, so the cache no longer starts at the top of the list,
  // and the reread after the save has to find the row again from there.
  Grid->MoveCursorDown(25);
  ASSERT_FALSE(Grid->CacheBOF());
  const int id = CurrentId();
  const QString forename = Value("FORENAME", id);
  Env.ClearLog();
  UiTest::MessageCapture boxes;
  // ShowEdit does not return until the window closes, so the checks run inside the responder;
  // shown tells whether they ran at all.
  bool shown = false;
  UiTest::ModalResponder responder([&](TCustomForm& AForm) {
    auto* f = dynamic_cast<TfrmStudentAE*>(&AForm);
    if (!f) return;
    shown = true;
    EXPECT_EQ(f->Caption(), "Edycja rekordu");
    EXPECT_EQ(f->edForename->Text(), forename);
    EXPECT_FALSE(f->acSave->Enabled());
    // The apostrophe tests quoting: left single, it would end the SQL text early.
    f->edName->ChangeText(QStringLiteral("O'Zmieniony"));
    EXPECT_TRUE(f->Modified());
    EXPECT_TRUE(f->acSave->Enabled());
    f->btnSave->OnClick(f->btnSave);
    EXPECT_FALSE(f->Modified());
    f->SetModalResult(mrOk);
  });
  TFormBaseAE::ShowEdit<TfrmStudentAE>(Grid, QString::number(id), nullptr);
  ASSERT_TRUE(shown);
  EXPECT_TRUE(boxes.Calls().empty()) << boxes.Calls()[0].Text.toStdString();
  const QStringList updates = Written("UPDATE");
  ASSERT_EQ(updates.size(), 1);
  EXPECT_TRUE(updates[0].contains("CHANGE_USER", Qt::CaseInsensitive)) << updates[0].toStdString();
  EXPECT_TRUE(updates[0].contains("CHANGE_TIME", Qt::CaseInsensitive)) << updates[0].toStdString();
  EXPECT_TRUE(Written("INSERT").isEmpty());
  EXPECT_EQ(Value("NAME", id), "O'Zmieniony");
  EXPECT_NE(Value("CHANGE_USER", id), "");
  // The list was read again and stays on the row, with its new value.
  EXPECT_EQ(CurrentId(), id);
  EXPECT_EQ(Grid->GetCell("NAME", Grid->CurrentRow()), "O'Zmieniony");
}

TEST_P(FormBaseAEServerTest, AnAddInsertsTheRowAndTheNextSaveUpdatesIt) {
  Env.ClearLog();
  UiTest::MessageCapture boxes;
  QString newId;
  UiTest::ModalResponder responder([&](TCustomForm& AForm) {
    auto* f = dynamic_cast<TfrmStudentAE*>(&AForm);
    if (!f) return;
    EXPECT_EQ(f->Caption(), "Dodanie nowego rekordu");
    EXPECT_EQ(f->edName->Text(), "Nowak-Nowy");
    EXPECT_EQ(f->edAlbum->Text(), "77");
    // The new key is known before the first save, so the INSERT and the later UPDATE can name the
    // same row.
    newId = f->EditedID;
    EXPECT_GT(newId.toInt(), 0);
    f->edForename->ChangeText(QStringLiteral("Ala"));
    // The INSERT turns the window into an editor of the same record, so the second save sends an
    // UPDATE; staying in add mode would send a second INSERT.
    EXPECT_TRUE(f->acSaveExecute());
    EXPECT_EQ(f->WindowType, wtEdit);
    EXPECT_EQ(f->Caption(), "Edycja rekordu");
    EXPECT_EQ(f->EditedID, newId);
    f->edForename->ChangeText(QStringLiteral("Ola"));
    EXPECT_TRUE(f->acSaveExecute());
    EXPECT_EQ(f->Saves, 2);
    f->SetModalResult(mrOk);
  });
  // Presets are separated by semicolons and may be quoted as a whole; a name without a matching
  // control is passed over without a message.
  TFormBaseAE::ShowAdd<TfrmStudentAE>(Grid, QStringLiteral("edName=Nowak-Nowy;\"edAlbum=77\";noSuchControl=1"),
                                      nullptr);
  EXPECT_TRUE(boxes.Calls().empty()) << boxes.Calls()[0].Text.toStdString();
  const QStringList inserts = Written("INSERT"), updates = Written("UPDATE");
  ASSERT_EQ(inserts.size(), 1);
  ASSERT_EQ(updates.size(), 1);
  EXPECT_TRUE(inserts[0].contains("CREATE_USER", Qt::CaseInsensitive)) << inserts[0].toStdString();
  EXPECT_TRUE(updates[0].contains(newId)) << updates[0].toStdString();
  EXPECT_EQ(Value("FORENAME", newId.toInt()), "Ola");
  EXPECT_EQ(Value("ALBUM", newId.toInt()), "77");
  EXPECT_EQ(Env.DirectValue("SELECT COUNT(*) FROM E_STUDENTS WHERE NAME = 'Nowak-Nowy'"), "1");
  // The list shows the new row as the current one.
  EXPECT_EQ(CurrentId(), newId.toInt());
}

TEST_P(FormBaseAEServerTest, ClosingAsksAndCancelKeepsTheChanges) {
  const int id = CurrentId();
  const QString name = Value("NAME", id);
  UiTest::MessageCapture boxes;
  // Answers are handed out in order, one per box. After the third the responder falls back to No,
  // so an extra question cannot take from an empty list.
  QList<int> answers = {mrCancel, 3 /* the header close button */, mrNo};
  boxes.Responder = [&](const TMessageCall&) { return answers.isEmpty() ? int(mrNo) : answers.takeFirst(); };
  TfrmStudentAE* f = OpenOnCurrentRow();
  f->edName->ChangeText(QStringLiteral("Zmiana"));
  EXPECT_FALSE(f->CloseQuery());
  ASSERT_EQ(boxes.Calls().size(), 1u);
  EXPECT_EQ(boxes.Calls()[0].Text, SaveChangesQuestion);
  EXPECT_TRUE(f->Modified());
  EXPECT_EQ(f->edName->Text(), "Zmiana");
  // The header button: the window closes, nothing saved.
  EXPECT_TRUE(f->CloseQuery());
  EXPECT_TRUE(f->CloseQuery());
  EXPECT_EQ(Value("NAME", id), name);
  f->Free();
}

TEST_P(FormBaseAEServerTest, YesOnClosingClosesOnlyAfterASuccessfulSave) {
  // Moves off the first row so that there is a row above to borrow an album number from.
  Grid->Next();
  const int id = CurrentId();
  const QString otherAlbum = Grid->GetCell("ALBUM", Grid->CurrentRow() - 1);
  UiTest::MessageCapture boxes;
  boxes.Answer = mrYes;
  TfrmStudentAE* f = OpenOnCurrentRow();
  // Another student's album: the key (UNV, ALBUM, DEGNO) refuses the write.
  f->edAlbum->ChangeText(otherAlbum);
  EXPECT_FALSE(f->CloseQuery());
  EXPECT_TRUE(f->Modified());
  // At least two boxes: the question whether to save, then word of the failed write.
  EXPECT_GE(boxes.Calls().size(), 2u);
  f->edAlbum->ChangeText(QStringLiteral("977001"));
  EXPECT_TRUE(f->CloseQuery());
  EXPECT_EQ(Value("ALBUM", id), "977001");
  f->Free();
}

TEST_P(FormBaseAEServerTest, SteppingFollowsTheListAndStopsAtTheCachedEnds) {
  Grid->First();
  ASSERT_TRUE(Grid->CacheBOF());
  UiTest::MessageCapture boxes;
  TfrmStudentAE* f = OpenOnCurrentRow();
  // At the first row of the list: no step back, no warning.
  f->btnPrevClick();
  EXPECT_TRUE(boxes.Calls().empty());
  EXPECT_EQ(Grid->CurrentRow(), 1);
  // Starts at 2 because the window opened on row 1. Window and list must move together, and ASSERT
  // stops at the first mismatch instead of repeating it for the remaining rows.
  for (int r = 2; r <= 20; ++r) {
    f->btnNextClick();
    ASSERT_EQ(Grid->CurrentRow(), r);
    ASSERT_EQ(f->EditedID, Grid->GetCell("ID", r));
    ASSERT_EQ(f->edName->Text(), Grid->GetCell("NAME", r));
  }
  ASSERT_TRUE(boxes.Calls().empty());
  // The last cached row is not the list's last: warned, and nothing moves.
  f->btnNextClick();
  ASSERT_EQ(boxes.Calls().size(), 1u);
  EXPECT_EQ(boxes.Calls()[0].Text, ScrollEndWarning);
  EXPECT_EQ(f->EditedID, Grid->GetCell("ID", 20));
  // A changed row: No stays on it; Yes saves and steps.
  f->edForename->ChangeText(QStringLiteral("Krok"));
  boxes.Answer = mrNo;
  f->btnPrevClick();
  EXPECT_EQ(f->EditedID, Grid->GetCell("ID", 20));
  EXPECT_TRUE(f->Modified());
  boxes.Answer = mrYes;
  // Remembered before the step, since EditedID then moves on to row 19.
  const int saved = f->EditedID.toInt();
  f->btnPrevClick();
  EXPECT_EQ(Value("FORENAME", saved), "Krok");
  EXPECT_EQ(f->EditedID, Grid->GetCell("ID", 19));
  EXPECT_FALSE(f->Modified());
  f->Free();
}

TEST_P(FormBaseAEServerTest, ARefusingOrMissingRightsCheckBlocksTheSave) {
  const int id = CurrentId();
  const QString name = Value("NAME", id);
  UiTest::MessageCapture boxes;
  // Both passes must refuse the save: first with a hook that answers no, then with no hook at all.
  for (bool installed : {true, false}) {
    SCOPED_TRACE(installed ? "a refusing check" : "no check installed");
    Grant = false;
    if (!installed) OperationGrantedHook = nullptr;
    Env.ClearLog();
    auto* f = Make<TfrmStudentAE>(nullptr);
    f->WindowType = wtEdit;
    f->EditedID = QString::number(id);
    f->CheckAccessRight = true;
    UiTest::ShowAndWait(f);
    EXPECT_FALSE(f->EditAccessRight());
    EXPECT_TRUE(f->pMain->Blocked());
    // Code can still change the text of an edit on the blocked panel, so the save itself has to
    // refuse; acSaveExecute is called directly to get past the disabled action.
    f->edName->ChangeText(QStringLiteral("Nie wolno"));
    EXPECT_FALSE(f->acSave->Enabled());
    EXPECT_FALSE(f->acSaveExecute());
    EXPECT_TRUE(Written("UPDATE").isEmpty());
    f->SetModified(false);
    f->Free();
  }
  // One check in all: the first pass asked once, and the second had no hook to ask.
  ASSERT_EQ(Checks.size(), 1);
  EXPECT_EQ(Checks[0], QStringLiteral("E_STUDENTS|(ID = '%1')").arg(id));
  EXPECT_EQ(Value("NAME", id), name);
}

TEST_P(FormBaseAEServerTest, TheRecordConditionDoublesApostrophes) {
  UiTest::MessageCapture boxes;
  // The window is not shown in this test, so it relies on Init having run by the time Make
  // returns.
  auto* f = Make<TfrmStudentAE>(nullptr);
  f->EditedID = QStringLiteral("1' OR '1'='1");
  EXPECT_EQ(f->RecordWhere(), "(ID = '1'' OR ''1''=''1')");
  // Once set, MultiKeyWhere replaces the key condition and is returned as it is, with its
  // apostrophes left single.
  f->MultiKeyWhere = QStringLiteral("UNV = 1 AND ALBUM = '100001'");
  EXPECT_EQ(f->RecordWhere(), f->MultiKeyWhere);
  // LinkDB added the key column to the edited ones.
  EXPECT_EQ(f->SQL_Fields(), "NAME, FORENAME, ALBUM, UNV,ID");
  f->Free();
}

// Runs the tests once per server; the parameter false is reported as Firebird and true as
// PostgreSQL.
INSTANTIATE_TEST_SUITE_P(Dialects, FormBaseAEServerTest, ::testing::Values(false, true), Dialect);

}  // namespace
