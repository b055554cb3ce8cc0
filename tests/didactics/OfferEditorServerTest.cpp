// The course editor offscreen against the stand-in on both databases: a
// typed existing code turning the window into an edit, the key change
// through "07" with everything that holds the code (and none for a code
// equal after trimming), the main-form rule, a form that students' entries
// use, the weights test, the ECTS sum, the copy with both answers, the
// close check of a course without forms, a changed closing form checked
// by "43", and the course list's insert and edit opening the editor.

#include <QElapsedTimer>

#include "Components/controls/LigGroupBox.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigCheckBox.h"
#include "Components/edits/LigEdit.h"
#include "Components/filters/LigComboBox.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigMemo.h"
#include "Components/grids/LigNav.h"
#include "Components/grids/UniversalReader.h"
#include "Components/monit/Monit.h"
#include "dictionaries/DataModel.DicLibrary.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "didactics/offer/taDidOfferAE.h"
#include "didactics/offer/taDidOfferList.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/UiTest.h"
#include "shell/tools/LogViewer.h"
#include "shell/tools/taStatistics.h"
#include "tests/support/LoggedInFixture.h"
#include "tests/support/TestEnv.h"

namespace {

// Drives the real editor window through its controls. SetUp stores course KRX01 and block BLXA; a
// test then adds forms or entries with SQL, fills Answers, calls Open and acts on the window. What
// the user would have been told is read from Said, what was stored comes from DirectValue, and the
// commands sent come from Log.
class OfferEditorServerTest : public LoggedInTest {
protected:
  // The base's SetUp goes first, since the inserts below need its connection. The message capture
  // is in place before a window opens, so that no dialog waits for a user.
  void SetUp() override {
    LoggedInTest::SetUp();
    InstallUniversalGridHooks();
    TPseudoDicLibrary::Instance().Refresh();
    InstallOfferEditor();
    // The ECTS and copy tests rely on these questions being asked. One still marked as ignored
    // would not reach the Responder, and its answer in Answers would have no effect.
    RemoveIgnoredMessage(QStringLiteral("SaveNewECTS"));
    RemoveIgnoredMessage(QStringLiteral("CPYOFR_OFRFRM"));
    RemoveIgnoredMessage(QStringLiteral("CPYOFR_OFRBLK"));
    Capture = std::make_unique<UiTest::MessageCapture>();
    // Stands in for the user at message boxes. Each text is kept in Said, then the first pair of
    // Answers whose text it contains decides: true is Yes, false is No. With no match the answer
    // is OK, so a question that needs Yes or No has to be listed by the test.
    Capture->Responder = [this](const TMessageCall& ACall) {
      Said << ACall.Text;
      for (auto it = Answers.begin(); it != Answers.end(); ++it)
        if (ACall.Text.contains(it->first)) return it->second ? int(mrYes) : int(mrNo);
      return int(mrOk);
    };
    // The creator 7 and the old dates are there for the copy test: a copy that took them over
    // could be told from one stamped with the present user and time.
    DirectOk("INSERT INTO D_OFFER (CODE, NAME, SNAME, DUNV, DFAC, DINS, SEMKIND, CREATE_USER, CREATE_TIME, CHANGE_USER, "
             "CHANGE_TIME) VALUES ('KRX01', 'Kurs pierwszy', 'Kurs pierwszy', 1, 1, 0, 3, 7, '2020-01-01 10:00:00', 7, "
             "'2021-01-01 10:00:00')");
    DirectOk("INSERT INTO D_BLOCKS (CODE, DUNV, DFAC, DINS, NAME, SNAME, SEMBEG, SEMEND) VALUES ('BLXA', 1, 0, 0, "
             "'Blok A', 'Blok A', 20231, 0)");
  }
  // The windows are freed while the capture still listens, so a message sent on closing is caught
  // as well. Its errors are reported before it is dropped, and the rows are deleted before the
  // base's TearDown.
  void TearDown() override {
    if (Editor) Editor->Free();
    if (List) List->Free();
    if (Capture)
      for (const QString& e : Capture->Errors()) ADD_FAILURE() << "error: " << e.toStdString();
    Capture.reset();
    // A test may have set these two hooks to lambdas that refer to its own local variables. Left
    // in place, they would point to variables that no longer exist.
    GetPluginParamValues = nullptr;
    ShowLogViewerHook = nullptr;
    if (Server) {
      // KRY codes are cleared as well, because the key change and the copy turn KRX01 into courses
      // with that prefix.
      for (const char* t : {"D_OFRFRM", "D_OFRBLK", "D_UNITS"})
        Direct(QString("DELETE FROM %1 WHERE OFR_CD LIKE 'KRX%' OR OFR_CD LIKE 'KRY%'").arg(t));
      // Marks are found through the entries' IDs, so they have to go before the entries do.
      Direct("DELETE FROM D_CRSMRK WHERE CRS_ID IN (SELECT ID FROM D_COURSES WHERE OFR_CD LIKE 'KRX%' OR OFR_CD LIKE 'KRY%')");
      Direct("DELETE FROM D_COURSES WHERE OFR_CD LIKE 'KRX%' OR OFR_CD LIKE 'KRY%'");
      Direct("DELETE FROM D_OFFER WHERE CODE LIKE 'KRX%' OR CODE LIKE 'KRY%'");
      Direct("DELETE FROM D_OFRBLK WHERE BLK_CD LIKE 'BLX%'");
      Direct("DELETE FROM D_BLOCKS WHERE CODE LIKE 'BLX%'");
    }
    LoggedInTest::TearDown();
  }
  // A boolean as an SQL literal: true and false on PostgreSQL, the quoted letters T and N on the
  // other database.
  QString B(bool AValue) const {
    return Postgres() ? (AValue ? "true" : "false") : (AValue ? "'T'" : "'N'");
  }
  // Adds a form straight to the table, past the editor's rules, so the caller must see to it that
  // one form is the main one. The closing form is 1, and unless told otherwise the weight is 1 and
  // the points are 2.
  void AddForm(const char* ACourse, int ACode, bool AMain, double AWeight = 1, bool AAuto = false, double ACp = 2) {
    DirectOk(QString("INSERT INTO D_OFRFRM (OFR_CD, CODE, CP, HR, CLOSING, MAIN_FORM, MARK_WEIGHT, MARK_AUTO, SELF_CP, "
                     "SELF_HR) VALUES ('%1', %2, %3, 30, 1, %4, %5, %6, 1, 10)")
                 .arg(ACourse)
                 .arg(ACode)
                 .arg(ACp)
                 .arg(B(AMain))
                 .arg(AWeight)
                 .arg(B(AAuto)));
  }
  // A student's entry of the course without a class, since UTS_CD is NULL. DEL is false, so the
  // entry counts as being in use.
  void AddEntry(const char* ACourse, int AForm, int AAlbum, int AClosing = 1) {
    DirectOk(QString("INSERT INTO D_COURSES (UTS_CD, SEM, DEL, OFR_CD, FRM_CD, UNV, ALBUM, DEGNO, CLOSING) VALUES "
                     "(NULL, 20262, %1, '%2', %3, 1, %4, 1, %5)")
                 .arg(B(false))
                 .arg(ACourse)
                 .arg(AForm)
                 .arg(AAlbum)
                 .arg(AClosing));
  }
  // Lets events run until the grid has the rows, for at most five seconds. Running out of time is
  // not reported here: the caller goes on, and RowOfForm may then give -1.
  static void WaitForRows(TLigGrid* AGrid, int ARows = 1) {
    QElapsedTimer t;
    t.start();
    while (AGrid->CachedRowsCurrent() < ARows && t.elapsed() < 5000) UiTest::ProcessEvents();
  }
  // An empty code opens the window to add a course, any other reads that course before the window
  // is shown. Editor is simply overwritten, so a test that opens a second window frees the first
  // one itself.
  TfrmDidOfferAE* Open(const QString& ACode) {
    Editor = Make<TfrmDidOfferAE>(nullptr);
    Editor->WinType = ACode.isEmpty() ? wtAdd : wtEdit;
    if (!ACode.isEmpty()) Editor->ReadFromTable(ACode);
    UiTest::ShowAndWait(Editor);
    // The forms grid reads its rows once its page is shown.
    if (Editor->tsForms->TabVisible()) Editor->pcMain->SetActivePage(Editor->tsForms);
    UiTest::ProcessEvents();
    return Editor;
  }
  // Filters by part of the text, so it is empty when the weights warning was not shown since Said
  // was last cleared.
  QStringList Warnings() const { return Said.filter("Uwaga, suma wag form kursu jest różna od 1."); }
  // Finds the row by the form's code, so the tests do not depend on the grid's sorting. Rows count
  // from 1, and -1 means the form is not there.
  int RowOfForm(int ACode) {
    TLigGrid* g = Editor->gForms;
    for (int r = 1; r <= g->CachedRowsCurrent(); ++r)
      if (g->GetCell("CODE", r).trimmed().toInt() == ACode) return r;
    return -1;
  }
  // Fills the forms box as the user would.
  void FillForm(int ACode, bool AMain, const QString& AWeight = "1") {
    Editor->cbForm->SetSelectedKey(QString::number(ACode));
    Editor->cbClosing->SetSelectedKey("1");
    // Each amount is 2, the ECTS points included. Three forms filled this way add up to the 6
    // expected in the main form test.
    for (TLigEdit* e : {Editor->eCP, Editor->eHR, Editor->eSelfCP, Editor->eSelfHR}) e->SetText("2");
    Editor->eWeight->SetText(AWeight);
    Editor->chbMain->SetChecked(AMain);
  }

  std::unique_ptr<UiTest::MessageCapture> Capture;
  // Order matters, since the first matching pair wins. The tests replace the whole list between
  // steps to change an answer.
  std::vector<std::pair<QString, bool>> Answers;
  QStringList Said;
  // TearDown frees both windows when they are set. A test that frees one earlier must set its
  // pointer back to null, or the window would be freed twice.
  TfrmDidOfferAE* Editor = nullptr;
  TfrmDidOfferList* List = nullptr;
};

TEST_P(OfferEditorServerTest, ATypedExistingCodeBecomesAnEdit) {
  Open(QString());
  EXPECT_EQ(Editor->Caption(), "Dydaktyka: dodawanie nowego kursu");
  EXPECT_EQ(Editor->cbKind->SelectedKey(), "3");
  EXPECT_TRUE(Editor->chbCost->Checked());
  EXPECT_FALSE(Editor->tsForms->TabVisible());
  Editor->eCode->SetText("KRX01");
  // Called directly, so the test does not depend on where the focus is in an offscreen window.
  Editor->CodeExit();
  EXPECT_EQ(Editor->Caption(), "Dydaktyka: edycja danych kursu");
  EXPECT_EQ(Editor->eSName->Text(), "Kurs pierwszy");
  EXPECT_TRUE(Editor->tsForms->TabVisible());
  EXPECT_TRUE(Editor->tsBlocks->TabVisible());
  // A new code again: a new course, its pages hidden.
  Editor->eCode->SetText("KRX02");
  Editor->CodeExit();
  EXPECT_FALSE(Editor->tsForms->TabVisible());
  EXPECT_EQ(Editor->Caption(), "Dydaktyka: dodawanie nowego kursu");
  // Saved, it is inserted and the window edits it.
  Editor->eSName->SetText("Kurs drugi");
  Editor->Save();
  EXPECT_EQ(DirectValue("SELECT COUNT(*) FROM D_OFFER WHERE CODE = 'KRX02'"), "1");
  EXPECT_EQ(DirectValue("SELECT NAME FROM D_OFFER WHERE CODE = 'KRX02'"), "Kurs drugi") << "the short title was copied";
  EXPECT_EQ(Editor->WinType, wtEdit);
  EXPECT_TRUE(Editor->tsForms->TabVisible());
  EXPECT_TRUE(Warnings().isEmpty()) << "no forms, no weights to sum";
}

TEST_P(OfferEditorServerTest, TheKeyChangeRenamesWhatHoldsTheCode) {
  // One row in each table that holds the course code, so after the key change a count of 1 in each
  // proves that none was left out.
  AddForm("KRX01", 1, true);
  DirectOk("INSERT INTO D_OFRBLK (OFR_CD, BLK_CD, SEMBEG, SEMEND) VALUES ('KRX01', 'BLXA', 20231, 0)");
  DirectOk("INSERT INTO D_UNITS (CODE, SEM, OFR_CD, FRM_CD) VALUES ('KRXU 1', 20262, 'KRX01', 1)");
  AddEntry("KRX01", 1, 900001);
  Open("KRX01");
  EXPECT_FALSE(Editor->eCode->Enabled()) << "locked";
  // Two questions are expected: one for unlocking the code field, one for changing the key when
  // the course is saved.
  Answers = {{"odblokować", true}, {"pole kluczowe", true}};
  Editor->UnlockClick();
  // The steps below type into this field, so there is no point in going on if it stayed locked.
  ASSERT_TRUE(Editor->eCode->Enabled());

  // Equal after trimming: no "07", the rest is written.
  ClearLog();
  // The code differs just by a trailing space. The short title is changed along with it, to show
  // that the save did take place although no "07" was sent.
  Editor->eCode->SetText("KRX01 ");
  Editor->eSName->SetText("Kurs 1");
  Editor->Save();
  EXPECT_TRUE(Log("07").isEmpty());
  EXPECT_EQ(DirectValue("SELECT SNAME FROM D_OFFER WHERE CODE = 'KRX01'").trimmed(), "Kurs 1");

  // No to the key question: the stored code is back, nothing written.
  Answers = {{"pole kluczowe", false}};
  Editor->eCode->SetText("KRY01");
  Editor->Save();
  EXPECT_EQ(Editor->eCode->Text(), "KRX01");
  EXPECT_TRUE(Log("07").isEmpty());

  Answers = {{"pole kluczowe", true}};
  Editor->eCode->SetText("KRY01");
  Editor->Save();
  // The log was last cleared before the first save, and the two saves since then sent no "07", so
  // this one belongs to the save above.
  EXPECT_EQ(Log("07").size(), 1);
  EXPECT_EQ(DirectValue("SELECT COUNT(*) FROM D_OFFER WHERE CODE = 'KRY01'"), "1");
  EXPECT_EQ(DirectValue("SELECT COUNT(*) FROM D_OFFER WHERE CODE = 'KRX01'"), "0");
  for (const char* t : {"D_OFRFRM", "D_OFRBLK", "D_UNITS", "D_COURSES"})
    EXPECT_EQ(DirectValue(QString("SELECT COUNT(*) FROM %1 WHERE OFR_CD = 'KRY01'").arg(t)), "1") << t;
  // The window has to go on with the new key, or its next save would look for a course that is
  // gone.
  EXPECT_EQ(Editor->FKey, "KRY01");
  // A taken code is refused: the stored one comes back.
  DirectOk("INSERT INTO D_OFFER (CODE, NAME, SNAME) VALUES ('KRX09', 'Zajęty', 'Zajęty')");
  // The key question is still answered Yes, so it is the taken code that stops the change and not
  // the user.
  Editor->eCode->SetText("KRX09");
  Editor->Save();
  EXPECT_EQ(Editor->eCode->Text(), "KRY01");
  EXPECT_EQ(DirectValue("SELECT COUNT(*) FROM D_OFRFRM WHERE OFR_CD = 'KRY01'"), "1");
}

TEST_P(OfferEditorServerTest, TheMainFormRule) {
  Open("KRX01");
  TLigGrid* g = Editor->gForms;
  // Said.contains compares whole messages, so this text must equal the one shown letter for
  // letter.
  const QString broken = "Bład, jedna forma kursu musi być formą wiodąca.";
  const QString main = QString("SELECT CODE FROM D_OFRFRM WHERE OFR_CD = 'KRX01' AND MAIN_FORM = %1").arg(B(true));
  // The cases build on each other and must stay in this order. The refused first insert leaves no
  // form, the second makes form 1 the main one, and the last inserts form 3 as main, which takes
  // the role from form 1.
  const struct {
    const char* What;
    bool Edit;       // edit the form of code 1, else insert Code
    int Code;
    bool Ticked;
    bool Posted;
    const char* MainAfter;
  } cases[] = {
      {"the first form not main", false, 1, false, false, ""},
      {"the first form main", false, 1, true, true, "1"},
      {"another form not main", false, 2, false, true, "1"},
      {"the main form unticked", true, 1, false, false, "1"},
      {"another form made main", false, 3, true, true, "3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    Said.clear();
    // Edit works on the current row, so the form's row is waited for and selected first. An insert
    // needs no row, which lets the first two cases run on an empty grid.
    if (c.Edit) {
      WaitForRows(g);
      g->SelectCell(1, RowOfForm(c.Code));
      g->Edit();
      ASSERT_EQ(g->GridState(), gsEditing);
      Editor->chbMain->SetChecked(c.Ticked);
    } else {
      g->Insert();
      ASSERT_EQ(g->GridState(), gsInserting);
      EXPECT_TRUE(Editor->cbForm->Enabled()) << "the box opens for the insert";
      FillForm(c.Code, c.Ticked);
    }
    g->Post();
    // Checks both directions: the message has to appear when the post is refused and must be
    // missing when it goes through.
    EXPECT_EQ(Said.contains(broken), !c.Posted) << Said.join('\n').toStdString();
    // A refused post leaves the grid in its edit or insert state. It is given up here so that the
    // next case starts from browsing.
    if (g->GridState() != gsBrowsing) g->Abort();
    EXPECT_EQ(DirectValue(main), c.MainAfter);
  }
  // Forms 1, 2 and 3: of the four inserts one was refused, and the edit added nothing.
  EXPECT_EQ(DirectValue("SELECT COUNT(*) FROM D_OFRFRM WHERE OFR_CD = 'KRX01'"), "3");
  // The main form cannot be deleted.
  WaitForRows(g, 3);
  g->SelectCell(1, RowOfForm(3));
  Said.clear();
  g->Delete();
  EXPECT_TRUE(Said.contains("Nie można usunąć formy głównej kursu."));
  EXPECT_EQ(DirectValue("SELECT COUNT(*) FROM D_OFRFRM WHERE OFR_CD = 'KRX01'"), "3");
  // The forms summary lists them.
  EXPECT_EQ(Editor->eSumECTS->Text(), "6");
  UiTest::GrabToPng(Editor, TestEnv::BinaryDir() + QString("/tests/didactics/offer-editor-forms-%1.png").arg(Postgres() ? "pg" : "fb"));
}

TEST_P(OfferEditorServerTest, AFormTheEntriesUseKeepsItsCodeAndStays) {
  AddForm("KRX01", 1, true);
  AddForm("KRX01", 2, false);
  // The entry uses form 2, which is not the main one, so the refusals below come from the entry
  // and not from the main-form rule.
  AddEntry("KRX01", 2, 900001);
  Open("KRX01");
  TLigGrid* g = Editor->gForms;
  WaitForRows(g, 2);
  g->SelectCell(1, RowOfForm(2));
  g->Edit();
  Editor->cbForm->SetSelectedKey("3");
  g->Post();
  EXPECT_TRUE(Said.contains("Nie można zmienić tej formy kursu bo studenci wykorzystują ją w indeksie."));
  EXPECT_EQ(DirectValue("SELECT COUNT(*) FROM D_OFRFRM WHERE OFR_CD = 'KRX01' AND CODE = 2"), "1");
  WaitForRows(g, 2);
  g->SelectCell(1, RowOfForm(2));
  // The confirmation is answered Yes, so it is the entry that stops the delete. The same answer
  // serves the last delete, which succeeds.
  Answers = {{"Na pewno chcesz usunąć", true}};
  g->Delete();
  EXPECT_TRUE(Said.contains("Nie można usunąć formy kursu bo studenci wykorzystują ją w indeksie."));
  EXPECT_EQ(DirectValue("SELECT COUNT(*) FROM D_OFRFRM WHERE OFR_CD = 'KRX01' AND CODE = 2"), "1");
  // Deleted by a student, the entry no longer holds it.
  DirectOk(QString("UPDATE D_COURSES SET DEL = %1 WHERE OFR_CD = 'KRX01'").arg(B(true)));
  WaitForRows(g, 2);
  g->SelectCell(1, RowOfForm(2));
  g->Delete();
  EXPECT_EQ(DirectValue("SELECT COUNT(*) FROM D_OFRFRM WHERE OFR_CD = 'KRX01' AND CODE = 2"), "0");
}

TEST_P(OfferEditorServerTest, TheWeightsAreComparedToFourDecimals) {
  // Automatic forms are left out of the sum: 0.5 with an automatic 0.5 still warns, while 1 with
  // an automatic 2 does not. With automatic forms alone there is no weight to compare and no
  // warning.
  const struct {
    const char* What;
    std::vector<std::pair<double, bool>> Forms;  // weight, automatic mark
    bool Warned;
  } cases[] = {
      {"0.3 + 0.3 + 0.4", {{0.3, false}, {0.3, false}, {0.4, false}}, false},
      {"0.5", {{0.5, false}}, true},
      {"0.5 and an automatic 0.5", {{0.5, false}, {0.5, true}}, true},
      {"1 and an automatic 2", {{1, false}, {2, true}}, false},
      {"automatic only", {{0.2, true}}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    // The course is shared by the cases, so the forms of the one before must go or their weights
    // would be added in.
    Direct("DELETE FROM D_OFRFRM WHERE OFR_CD = 'KRX01'");
    int code = 1;
    // Codes run from 1 and the first form is made the main one, so that the main-form rule stays
    // satisfied.
    for (const auto& [weight, automatic] : c.Forms) AddForm("KRX01", code, code == 1, weight, automatic), ++code;
    Open("KRX01");
    // Cleared after opening, so that just the messages of the save are judged.
    Said.clear();
    const QString title = QString("Kurs wag %1").arg(code);
    Editor->eSName->SetText(title);
    Editor->Save();
    EXPECT_EQ(!Warnings().isEmpty(), c.Warned);
    // The warning does not stop the save. The first case ends with the title "Kurs wag 4", and the
    // 0.5 case, which warns, still stores "Kurs wag 2".
    EXPECT_EQ(DirectValue("SELECT SNAME FROM D_OFFER WHERE CODE = 'KRX01'").trimmed(), title);
    Editor->Free();
    Editor = nullptr;
  }
}

TEST_P(OfferEditorServerTest, AChangedECTSSumGoesToTheFirstForm) {
  // The forms are added as 3, 1, 2, so the form that gets the new sum is not simply the one
  // inserted first. Their points are 2, 3 and 1, which gives the 6 shown on opening; the automatic
  // form counts here, unlike in the weights.
  AddForm("KRX01", 3, false, 0.5, false, 2);
  AddForm("KRX01", 1, true, 0.5, false, 3);
  AddForm("KRX01", 2, false, 0, true, 1);
  Open("KRX01");
  EXPECT_EQ(Editor->eSumECTS->Text(), "6");
  Answers = {{"Zmieniono sumę punktów ECTS", true}};
  Editor->eSumECTS->SetText("7.5");
  Editor->Save();
  // With Yes the whole 7.5 goes to form 1 and the others drop to 0, so the sum of the forms equals
  // the typed one.
  EXPECT_EQ(DirectValue("SELECT CP FROM D_OFRFRM WHERE OFR_CD = 'KRX01' AND CODE = 1"), "7.5");
  EXPECT_EQ(DirectValue("SELECT SUM(CP) FROM D_OFRFRM WHERE OFR_CD = 'KRX01' AND CODE <> 1"), "0");
  EXPECT_EQ(Editor->eSumECTS->Text(), "7.5");
  // No: the typed sum is dropped.
  Answers = {{"Zmieniono sumę punktów ECTS", false}};
  Editor->eSumECTS->SetText("9");
  Editor->Save();
  EXPECT_EQ(Editor->eSumECTS->Text(), "7.5");
  EXPECT_EQ(DirectValue("SELECT CP FROM D_OFRFRM WHERE OFR_CD = 'KRX01' AND CODE = 1"), "7.5");
}

TEST_P(OfferEditorServerTest, TheCopyTakesWhatItIsToldAndIsNew) {
  AddForm("KRX01", 1, true);
  AddForm("KRX01", 2, false);
  // The membership carries creator 7, so a copy that kept the old stamp would show.
  DirectOk("INSERT INTO D_OFRBLK (OFR_CD, BLK_CD, SEMBEG, SEMEND, CREATE_USER) VALUES ('KRX01', 'BLXA', 20231, 0, 7)");
  // The same answer is given to both questions: No copies the course alone, Yes brings its two
  // forms and one block along.
  const struct {
    const char* Code;
    bool Yes;
    const char* Forms;
    const char* Blocks;
  } cases[] = {{"KRY01", false, "0", "0"}, {"KRY02", true, "2", "1"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Code);
    Open("KRX01");
    Answers = {{"Skopiować również formy", c.Yes}, {"Skopiować również bloki", c.Yes}};
    EXPECT_TRUE(Editor->Copy(c.Code));
    // After the copy the window holds the new course, which is why the next case opens KRX01
    // again.
    EXPECT_EQ(Editor->FKey, c.Code);
    EXPECT_TRUE(Said.contains(QString("<big>Skopiowano kurs. Nowy kod: <b>%1</b></big>").arg(c.Code)));
    const QString where = QString(" WHERE OFR_CD = '%1'").arg(c.Code);
    EXPECT_EQ(DirectValue("SELECT COUNT(*) FROM D_OFRFRM" + where), c.Forms);
    EXPECT_EQ(DirectValue("SELECT COUNT(*) FROM D_OFRBLK" + where), c.Blocks);
    const QString row = QString(" FROM D_OFFER WHERE CODE = '%1'").arg(c.Code);
    EXPECT_EQ(DirectValue("SELECT SNAME" + row), "Kurs pierwszy");
    EXPECT_EQ(DirectValue("SELECT CREATE_USER" + row), Session->FUserCode);
    // The source has a change user and time from SetUp. Both must be empty in the copy, which has
    // not been changed yet.
    EXPECT_EQ(DirectValue("SELECT COUNT(*)" + row + " AND CHANGE_USER IS NULL AND CHANGE_TIME IS NULL"), "1");
    EXPECT_EQ(DirectValue("SELECT COUNT(*)" + row + " AND CREATE_TIME > '2026-01-01'"), "1") << "created now";
    // With No there is no membership to look at, so the stamp is checked just in the case that
    // copied one.
    if (c.Yes)
      EXPECT_EQ(DirectValue("SELECT COUNT(*) FROM D_OFRBLK" + where + " AND CHANGE_USER IS NULL AND CREATE_USER = " +
                            Session->FUserCode),
                "1");
    Editor->Free();
    Editor = nullptr;
  }
  // A taken code copies nothing.
  Open("KRX01");
  // KRY01 exists since the first case above, which makes it a taken code here.
  EXPECT_FALSE(Editor->Copy("KRY01"));
  EXPECT_TRUE(Said.contains("<big>Podany kod jest już zajęty.</big>"));
}

TEST_P(OfferEditorServerTest, ClosingACourseWithoutFormsReturnsOrDeletes) {
  DirectOk("INSERT INTO D_OFRBLK (OFR_CD, BLK_CD) VALUES ('KRX01', 'BLXA')");
  Open("KRX01");
  // Yes means going back to add a form: the close is refused and the forms page is brought to the
  // front.
  Answers = {{"Nie określono żadnej formy", true}};
  EXPECT_FALSE(Editor->CloseQuery());
  EXPECT_EQ(Editor->pcMain->ActivePage(), Editor->tsForms);
  // No to the first question leads to a second one about deleting the course. No to that as well
  // keeps both the window and the course.
  Answers = {{"Nie określono żadnej formy", false}, {"zostanie skasowany wraz z powiązaniami", false}};
  EXPECT_FALSE(Editor->CloseQuery());
  EXPECT_EQ(DirectValue("SELECT COUNT(*) FROM D_OFFER WHERE CODE = 'KRX01'"), "1");
  // Cleared so that the single "08" counted below belongs to the confirmed delete.
  ClearLog();
  Answers = {{"Nie określono żadnej formy", false}, {"zostanie skasowany wraz z powiązaniami", true}};
  EXPECT_TRUE(Editor->CloseQuery());
  EXPECT_EQ(Log("08").size(), 1);
  EXPECT_EQ(DirectValue("SELECT COUNT(*) FROM D_OFFER WHERE CODE = 'KRX01'"), "0");
  EXPECT_EQ(DirectValue("SELECT COUNT(*) FROM D_OFRBLK WHERE OFR_CD = 'KRX01'"), "0");
  // With a form nothing is asked.
  Editor->Free();
  // The next window is about another course, so the old one is freed and the pointer cleared
  // before Open sets it again.
  Editor = nullptr;
  DirectOk("INSERT INTO D_OFFER (CODE, NAME, SNAME) VALUES ('KRX02', 'Kurs', 'Kurs')");
  AddForm("KRX02", 1, true);
  Open("KRX02");
  Said.clear();
  EXPECT_TRUE(Editor->CloseQuery());
  EXPECT_TRUE(Said.isEmpty()) << Said.join('\n').toStdString();
}

TEST_P(OfferEditorServerTest, AChangedClosingFormIsCheckedFirst) {
  AddForm("KRX01", 1, true);
  AddEntry("KRX01", 1, 900001, 1);
  AddEntry("KRX01", 1, 900002, 1);
  int asked = 0;
  // Takes the place of the parameter dialog. It counts the calls, checks the text shown and
  // answers with semester 20262, the one AddEntry uses, and a false flag in the database's own
  // spelling: "20262||f" on PostgreSQL, "20262||N" on the other.
  GetPluginParamValues = [&](const QString& ADescriptions, const QString&, const QString&, const QString&,
                             const QString&, const QString&, const QString&, const QString&, QString& AShown,
                             QString& AResults) {
    ++asked;
    EXPECT_TRUE(ADescriptions.startsWith("Wykryto zmianę formy zakończenia"));
    AResults = AShown = "20262||" + (Postgres() ? QString("f") : QString("N"));
    return true;
  };
  QString report;
  // Keeps the report's text where a viewer window would open. An empty report then means that
  // nothing was shown.
  ShowLogViewerHook = [&](const QString&, const QString& AText, int) { report = AText; };
  Open("KRX01");
  TLigGrid* g = Editor->gForms;
  // Picks the closing form by its key through SetItemIndexCh, the call that stands for a choice
  // made in the list, and posts the row. The grid may stay in edit when the post is refused.
  const auto changeClosing = [&](const char* AClosing) {
    WaitForRows(g);
    g->SelectCell(1, RowOfForm(1));
    g->Edit();
    TLigComboBox* c = Editor->cbClosing;
    for (int i = 0; i < c->Items().Count(); ++i)
      if (c->GetKey(i) == AClosing) c->SetItemIndexCh(i);
    g->Post();
  };
  // An exam mark contradicts "Zaliczenie": refused with the report.
  DirectOk("INSERT INTO D_CRSMRK (CRS_ID, MARK_NO, MARK, KIND) SELECT ID, 10, 5, 2 FROM D_COURSES WHERE ALBUM = 900002 "
           "AND OFR_CD = 'KRX01'");
  // AddForm and AddEntry stored closing form 1. The form and its entries are moved to 2 here, so
  // that choosing 1 below is a real change.
  DirectOk("UPDATE D_OFRFRM SET CLOSING = 2 WHERE OFR_CD = 'KRX01'");
  DirectOk("UPDATE D_COURSES SET CLOSING = 2 WHERE OFR_CD = 'KRX01'");
  // The grid read its rows when the window opened and would still hold the old closing form.
  g->Refresh();
  changeClosing("1");
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(report.contains("900002")) << report.toStdString();
  EXPECT_FALSE(report.contains("900001")) << "errors only: the entry without marks fits";
  EXPECT_EQ(DirectValue("SELECT CLOSING FROM D_OFRFRM WHERE OFR_CD = 'KRX01'"), "2");
  EXPECT_EQ(Editor->cbClosing->SelectedKey(), "2") << "the combo gets the row's form back";
  // Without the mark it goes through, to the entries too.
  Direct("DELETE FROM D_CRSMRK WHERE CRS_ID IN (SELECT ID FROM D_COURSES WHERE OFR_CD = 'KRX01')");
  // The refused change left its text here, which would be taken for a report on the next one.
  report.clear();
  changeClosing("3");
  EXPECT_TRUE(report.isEmpty()) << report.toStdString();
  EXPECT_EQ(DirectValue("SELECT CLOSING FROM D_OFRFRM WHERE OFR_CD = 'KRX01'"), "3");
  // Both entries followed the form to 3, also the one whose mark had blocked the change before.
  EXPECT_EQ(DirectValue("SELECT COUNT(*) FROM D_COURSES WHERE OFR_CD = 'KRX01' AND CLOSING = 3"), "2");
}

TEST_P(OfferEditorServerTest, TheListsInsertAndEditOpenTheEditor) {
  AddForm("KRX01", 1, true);
  List = Make<TfrmDidOfferList>(nullptr, false, fsNormal);
  UiTest::ShowAndWait(List);
  TFrameOfferList* f = List->FrameOfferList;
  // Narrows the list to the one course, so the edit button below cannot act on some other row.
  f->SetBaseFilter("O.CODE = 'KRX01'");
  f->ApplyFilter();
  WaitForRows(f->ogDidOffer);
  QStringList seen;
  bool saveEnabled = false;
  {
    // Called for a window opened modally, while the list's button click is still waiting for it.
    // Other windows are left alone.
    UiTest::ModalResponder responder([&](TCustomForm& AForm) {
      auto* e = dynamic_cast<TfrmDidOfferAE*>(&AForm);
      if (!e) return;
      // Caption and key are noted together. A new course has no key yet, so its text ends right
      // after the bar.
      seen << e->Caption() + "|" + e->FKey;
      if (e->WinType == wtEdit) {
        // A kind chosen in the list is a change to save.
        TLigComboBox* kind = e->cbKind;
        for (int i = 0; i < kind->Items().Count(); ++i)
          if (kind->GetKey(i) == "2") kind->SetItemIndexCh(i);
        // Goes through the five pages and takes a picture of each. The forms page has to wait for
        // its rows, or the picture could show an empty grid.
        for (TTabSheet* page : {e->tsForms, e->tsBasic, e->tsDescr, e->tsBlocks, e->tsSuppl}) {
          e->pcMain->SetActivePage(page);
          if (page == e->tsForms) WaitForRows(e->gForms);
          UiTest::GrabToPng(e, TestEnv::BinaryDir() + QString("/tests/didactics/offer-editor-%1-%2.png")
                                                          .arg(page->Name(), Postgres() ? "pg" : "fb"));
        }
        // Still a change after the window was painted.
        saveEnabled = e->btnSave->Enabled();
        EXPECT_TRUE(e->CourseModification.Modified);
      }
      // Closes the editor from inside, since the list's click does not return until the window is
      // gone.
      e->btnClose->Click();
    });
    f->LigNavButtonClick(onbEdit);
    f->LigNavButtonClick(onbInsert);
  }
  // The order shows that the first click opened the stored course and the second an empty one.
  EXPECT_EQ(seen, QStringList({"Dydaktyka: edycja danych kursu|KRX01", "Dydaktyka: dodawanie nowego kursu|"}));
  // The flag starts as false and is set in the edit branch alone, so this also fails if the editor
  // was not opened for an edit.
  EXPECT_TRUE(saveEnabled);
}

// Runs each editor test twice, with false and with true, to cover both databases.
INSTANTIATE_TEST_SUITE_P(Db, OfferEditorServerTest, ::testing::Bool(), LoggedInTest::Name);

}  // namespace
