// The electronic ID cards on both databases: "Lista &ELS" of the main menu
// opens the list maximized (grabbed to a PNG); a card whose holder is not in
// the register lists with empty names; a student with two records lists
// each card once; the embedded list shows one student's cards without
// album and names; unapplied filters darken the grid; the card dialog
// selects the first status for a code the dictionary does not know and is
// 445 pixels wide, 893 with the chip data.

#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigEdit.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigFilter.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigNav.h"
#include "Components/grids/LigStringGrid.h"
#include "Components/grids/UniversalReader.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/UiTest.h"
#include "shell/main/taMain.h"
#include "students/exchange/taSELS.h"
#include "tests/support/LoggedInFixture.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Main stays null unless a test goes through OpenFromMenu; the other tests open the list on its
// own with ShownList and free it themselves.
class SELSServerTest : public LoggedInTest {
protected:
  void SetUp() override {
    LoggedInTest::SetUp();
    InstallUniversalGridHooks();
  }
  void TearDown() override {
    // These pointers are global, so they are cleared here to keep the grid hooks from reaching
    // into the next test.
    GlobalReadCachedRows = nullptr;
    GlobalFillCachedRows = nullptr;
    if (Main) {
      // The application lets go of the main form before it is freed, so it never points at a
      // destroyed window.
      Application->SetMainForm(nullptr);
      Main->Free();
    }
    Main = nullptr;
    UnregisterMainWindowEntries();
    LoggedInTest::TearDown();
  }
  // Registers the window before the main form is built, then runs the menu action and looks the
  // opened form up by its kind. Returns null if no such form is open, so the caller must check.
  // Messages are cleared just before the action, so what Msgs holds afterwards comes from opening
  // the list or later.
  TfrmSELS* OpenFromMenu() {
    RegisterSELSWindow();
    Main = Make<TfrmMain>(nullptr);
    Application->SetMainForm(Main);
    UiTest::ShowAndWait(Main);
    Main->ActionUpdate();
    Msgs->Clear();
    Main->FindAction("acELS")->Execute();
    auto* form = dynamic_cast<TfrmSELS*>(TOOL_FindOpenFormByKind(SELSFormKind));
    if (form) WaitForRows(form->FrameSELS->gSELS);
    return form;
  }
  // Pumps events until the first rows arrive, for at most 200 rounds. A grid that stays empty ends
  // the wait without a failure, so the caller's own expectations have to notice it.
  static void WaitForRows(TLigGrid* AGrid) {
    for (int i = 0; i < 200 && AGrid->CachedRowsCurrent() == 0; ++i) UiTest::ProcessEvents();
  }
  // A list window of its own, shown, its grid read.
  static TfrmSELS* ShownList() {
    TfrmSELS* form = Make<TfrmSELS>(nullptr);
    UiTest::ShowAndWait(form);
    WaitForRows(form->FrameSELS->gSELS);
    return form;
  }
  // Every row of the grid: the columns asked, joined by "|".
  static QStringList Rows(TLigGrid* AGrid, const QStringList& AColumns) {
    QStringList out;
    AGrid->First();
    // The end is found by Next leaving the current row where it was: with five rows the fifth Next
    // does not move. The row is added before that test, so the result has at least one entry, and
    // the walk leaves the grid on its last row. The guard stops a grid that keeps moving after
    // 1000 rows.
    for (int guard = 0; guard < 1000; ++guard) {
      QStringList cells;
      for (const QString& c : AColumns) cells << AGrid->GetCell(c, AGrid->CurrentRow());
      out << cells.join(u'|');
      const int before = AGrid->CurrentRow();
      AGrid->Next();
      if (AGrid->CurrentRow() == before) break;
    }
    return out;
  }
  // Names come in the order of the column descriptors, so comparing the list checks the order as
  // well as the visibility.
  static QStringList VisibleColumns(TLigGrid* AGrid) {
    QStringList out;
    for (int i = 0; i < AGrid->DescCount(); ++i)
      if (const TColumnDesc* d = AGrid->Desc(i); d && d->Visible()) out << d->ColName;
    return out;
  }
  TfrmMain* Main = nullptr;
};

TEST_P(SELSServerTest, TheListOpensFromTheMenuWithEveryCardOnce) {
  TfrmSELS* form = OpenFromMenu();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->Caption(), "Lista SELS");
  EXPECT_EQ(form->WindowState(), wsMaximized);
  TFrameSELS* frame = form->FrameSELS;
  EXPECT_EQ(frame->StudentAlbum, -1);
  EXPECT_EQ(VisibleColumns(frame->gSELS),
            QStringList({"STUDENT_NUMBER", "FORENAME", "NAME", "ISSUE_DATE", "DUE_DATE", "EDITION_NUMBER", "STATUS",
                         "STATUS_DATE", "STATUS_ADDITIONAL_DATA"}));
  const TLigButtonSet shown = frame->navSELS->VisibleButtons();
  for (TLigNavBtn b : {onbInsert, onbDelete, onbPost, onbAbort}) EXPECT_FALSE(shown & NavBit(b)) << int(b);
  EXPECT_TRUE(shown & NavBit(onbEdit));

  // This student has two records, so DEGNO=1 picks one of them for the name; the grid must still
  // list the card once.
  const QString name = DirectValue("SELECT NAME FROM E_STUDENTS WHERE UNV=1 AND ALBUM=100102 AND DEGNO=1");
  const QStringList rows = Rows(frame->gSELS, {"STUDENT_NUMBER", "NAME", "EDITION_NUMBER", "STATUS_DATE"});
  const QStringList expected = {"100000|" + DirectValue("SELECT NAME FROM E_STUDENTS WHERE UNV=1 AND ALBUM=100000") +
                                    "|A1|2025-10-01",
                                "100001|" + DirectValue("SELECT NAME FROM E_STUDENTS WHERE UNV=1 AND ALBUM=100001") +
                                    "|A1|2025-11-15",
                                "100102|" + name + "|A|2025-10-01",
                                "100103|" + DirectValue("SELECT NAME FROM E_STUDENTS WHERE UNV=1 AND ALBUM=100103") +
                                    "|A|2025-10-05",
                                "999001||A|2025-01-10"};
  EXPECT_EQ(rows, expected);
  int count = 0;
  // The count handler is called directly and must agree with the five rows listed above.
  frame->gSELS->OnDataCountRecords(frame->gSELS, count);
  EXPECT_EQ(count, 5);

  // Filters changed and not applied darken the grid.
  frame->ofStatus->ChooseOne("1");
  // The modified flag and the change event are raised by hand, as a user's choice would, so the
  // frame sees a filter that is pending but not applied.
  frame->ofStatus->SetModified(true);
  frame->ofStatus->OnChange(frame->ofStatus);
  EXPECT_TRUE(frame->FilterModified());
  EXPECT_TRUE(frame->acApplyFilter->Enabled());
  frame->acApplyFilter->Execute();
  EXPECT_FALSE(frame->FilterModified());
  // Applying status 1 leaves two of the five cards; a failure prints the filter text.
  EXPECT_EQ(Rows(frame->gSELS, {"STUDENT_NUMBER"}), QStringList({"100000", "100102"})) << frame->PrepareFilter().toStdString();

  // The database is part of the name, so the second run does not overwrite the first one's
  // picture.
  const QString png = QDir::currentPath() + QStringLiteral("/sels_list_%1.png").arg(Postgres() ? "pg" : "fb");
  UiTest::GrabToPng(form, png);
  EXPECT_GT(QFileInfo(png).size(), 0);
  EXPECT_EQ(Msgs->Boxes(), QStringList());
}

TEST_P(SELSServerTest, EmbeddedTheListShowsOneStudentsCards) {
  TfrmSELS* form = ShownList();
  TFrameSELS* frame = form->FrameSELS;
  frame->SetEmbeddedMode(true);
  frame->StudentAlbum = 100102;
  // The filter leaves a single card, so the current row read by BuildLegitimationFromGrid below is
  // that card.
  frame->ChangeSQLFilter("STUDENT_NUMBER='100102'");
  EXPECT_FALSE(frame->pFilters->Visible());
  EXPECT_FALSE(frame->btnClose->Visible());
  EXPECT_FALSE(frame->acApplyFilter->Enabled());
  EXPECT_FALSE(frame->acShowFilters->Enabled());
  // Compared with the standalone list, STUDENT_NUMBER, FORENAME and NAME are gone.
  EXPECT_EQ(VisibleColumns(frame->gSELS), QStringList({"ISSUE_DATE", "DUE_DATE", "EDITION_NUMBER", "STATUS",
                                                       "STATUS_DATE", "STATUS_ADDITIONAL_DATA"}));
  for (TLigNavBtn b : {onbSearch, onbFilters, onbDetails, onbTool})
    EXPECT_FALSE(frame->navSELS->VisibleButtons() & NavBit(b)) << int(b);
  EXPECT_EQ(Rows(frame->gSELS, {"EDITION_NUMBER", "CHIP_SERIAL"}), QStringList({"A|04A1B2C3"}));
  const auto card = frame->BuildLegitimationFromGrid();
  EXPECT_EQ(card->Album, 100102);
  EXPECT_EQ(card->Card.CardMcpID, 17);
  EXPECT_EQ(card->Card.StructureVersion, 2);
  EXPECT_EQ(card->Card.Barcode, "5901234123457");
  // Leaving the embedded mode must bring back the same four buttons and the filter panel.
  frame->SetEmbeddedMode(false);
  for (TLigNavBtn b : {onbSearch, onbFilters, onbDetails, onbTool})
    EXPECT_TRUE(frame->navSELS->VisibleButtons() & NavBit(b)) << int(b);
  EXPECT_TRUE(frame->pFilters->Visible());
  form->Free();
}

TEST_P(SELSServerTest, TheCardDialogShowsTheCardAndItsChip) {
  TfrmSELS* form = ShownList();
  TFrameSELS* frame = form->FrameSELS;
  // A null Status marks a short case: only the album and the edition are checked, then the dialog
  // is closed.
  struct {
    const char* Filter;
    const char* Album;
    const char* Edition;
    const char* Status;  // the status shown
    const char* Chip;    // the chip serial row
  } cases[] = {
      {"L.STUDENT_NUMBER = 100103", "100103", "A", "Wydana", ""},  // status 9 unknown: the first entry
      {"L.STUDENT_NUMBER = 999001", "999001", "A", "Unieważniona", ""},
      {"L.STUDENT_NUMBER = 100102", "100102", "A", "Wydana", "04A1B2C3"},
      // An edition of two characters is shown whole.
      {"L.STUDENT_NUMBER = 100000", "100000", "A1", nullptr, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Filter);
    frame->ChangeSQLFilter(c.Filter);
    // Counts the dialogs answered; without it a dialog that never opened would skip all the checks
    // in the responder and still pass.
    int shown = 0;
    UiTest::ModalResponder responder([&](TCustomForm& AForm) {
      auto& d = dynamic_cast<TfrmELSAE&>(AForm);
      ++shown;
      EXPECT_EQ(d.Caption(), "Okno szczegółów rekordu legitymacji");
      EXPECT_EQ(d.eAlbum->Text(), c.Album);
      EXPECT_EQ(d.eEdition->Text(), c.Edition);
      if (!c.Status) {
        // Each path through the responder closes the dialog, as the modal call would not return
        // otherwise.
        d.btnClose->Click();
        return;
      }
      EXPECT_EQ(d.cbStatus->Text(), c.Status);
      EXPECT_FALSE(d.cbStatus->Enabled());
      EXPECT_FALSE(d.btnSave->Enabled());
      EXPECT_EQ(d.Width(), 445);
      EXPECT_FALSE(d.sgChip->Visible());
      // The button toggles: the first click widens the dialog from 445 to 893 and shows the chip
      // grid, the second one restores 445.
      d.btnShowDetails->Click();
      EXPECT_EQ(d.Width(), 893);
      EXPECT_TRUE(d.sgChip->Visible());
      // Cells takes the column first: column 0 holds the field names and column 1 their values, so
      // (1, 2) is the value in the row below CARD_MPC_ID.
      EXPECT_EQ(d.sgChip->Cells(0, 1), "CARD_MPC_ID");
      EXPECT_EQ(d.sgChip->Cells(1, 2), c.Chip);
      EXPECT_EQ(d.sgChip->ColWidths(0), 200);
      EXPECT_EQ(d.sgChip->ColWidths(1), 230);
      d.btnShowDetails->Click();
      EXPECT_EQ(d.Width(), 445);
      d.btnClose->Click();
    });
    // Returns only after the responder has closed the dialog, so the counter can be checked right
    // away.
    frame->LigNavButtonClick(onbEdit);
    EXPECT_EQ(shown, 1);
  }
  // Without a card the dialog refuses to show.
  std::unique_ptr<TfrmELSAE> empty(Make<TfrmELSAE>(nullptr));
  EXPECT_THROW(empty->FormShow(), Exception);
  form->Free();
}

// Bool runs each test twice, with false and with true, and LoggedInTest::Name labels the two runs.
INSTANTIATE_TEST_SUITE_P(Db, SELSServerTest, ::testing::Bool(), LoggedInTest::Name);

}  // namespace
