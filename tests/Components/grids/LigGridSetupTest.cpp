// The column setup window of a shown grid, driven inside its modal loop:
// showing, hiding and anchoring columns by cell clicks and the check box,
// widths typed with Enter, sort types in the in-cell pick list and their
// validity, the scheme chosen with OK, and the sort types the grid takes
// when the window closes.

#include <QDir>
#include <QMenu>
#include <QFileInfo>
#include <functional>
#include <vector>

#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigCheckBox.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/filters/LigComboBox.h"
#include "Components/grids/LigGridSetup.h"
#include "Components/grids/LigGridSortSchemes.h"
#include "Components/grids/LigStringGrid.h"
#include "platform/core/Classes.h"
#include "platform/ui/PageControl.h"
#include "tests/Components/grids/LigGridFixture.h"

namespace {

// Drives the setup window as a user would and checks both what it shows and what it leaves in the
// grid. The window runs in a modal loop, so each test that opens it passes its steps to a callback
// that runs while the window is up. Many changes, such as anchoring, hiding and widths, reach the
// grid at once, while the chosen scheme and the read of the data wait until the window closes.
// Sort types are numbers here: 0 is no sort, 1 and 2 are the main position ascending and
// descending, 3 and 4 the first auxiliary one, and so on.
const QString GridColumns = "ID,NAME,CITY,YEAR,GRP,NOTE,PHONE,MAIL";

class LigGridSetupTest : public LigGridTest {
protected:
  void SetUp() override {
    LigGridTest::SetUp();
    // FULL is passed apart from the eight shown columns. It has a field and can take part in the
    // sort, but has no place among the visible columns.
    Grid->SetGridColumns(GridColumns, "FULL", QString());
    Grid->SetSimpleMode(true);
    Grid->SetRowCount(Grid->FixedRows() + 3);
    const QStringList names = GridColumns.split(',');
    for (int r = 1; r <= 3; ++r)
      for (const QString& n : names) Grid->SetCell(n, r, n.toLower() + QString::number(r));
    Grid->DefineKeyColumns("ID");
    // Joining with ",T." puts the prefix before every name but the first, which gets its own:
    // T.ID,T.NAME and so on up to T.FULL.
    Grid->DefineSQL_Fields("T." + GridColumns.split(',').join(",T.") + ",T.FULL", GridColumns + ",FULL");
    Grid->SortSchemeList()->AddScheme("Nazwisko", {"NAME"}, {"T.NAME"}, {" "}, {dtString}, {sdAsc}, true);
    Grid->SortSchemeList()->AddScheme("Miasto", {"CITY"}, {"T.CITY"}, {" "}, {dtString}, {sdDesc}, true);
    // Index 0 sorts by NAME ascending and index 1 by CITY descending; the tests below count on
    // NAME starting with sort type 1.
    Grid->SetCurrentSortSchemeIndex(0);
    // Keeps the sort text of each read the grid asks for, or an empty text when there is no
    // scheme.
    Grid->OnSortColumns = [this](TObject*, TSortScheme* s) { Reads << (s ? s->SortSQL() : QString()); };
    Show();
    UiTest::ProcessEvents();
    // Showing the grid can cause reads of its own, so they are dropped once the waiting events are
    // done.
    Reads.clear();
  }
  // Opens the window for the grid and runs AWork in it; the window is
  // closed afterwards unless AWork closed it.
  int RunSetup(const std::function<void(TfrmLigGridSetup&)>& AWork) {
    // The responder must be in place before ShowColumnSetup, which does not return until the
    // window is closed.
    UiTest::ModalResponder responder([&](TCustomForm& F) {
      auto* f = dynamic_cast<TfrmLigGridSetup*>(&F);
      ASSERT_NE(f, nullptr);
      UiTest::ProcessEvents();
      AWork(*f);
      // A test may have closed the window with OK; without a result the modal loop would go on, so
      // it is cancelled here.
      if (f->ModalResult() == mrNone) f->SetModalResult(mrCancel);
    });
    Grid->ShowColumnSetup();
    return responder.Calls();
  }
  // Row 0 is the heading, so the order is shifted by one. The row is looked up afresh on each call
  // and follows a column that was moved.
  int RowOf(const char* AName) { return Grid->GetColDesc(QString::fromLatin1(AName))->SetupOrder + 1; }
  // A real click in the middle of a cell of the columns grid.
  static void ClickCell(TfrmLigGridSetup& F, int ACol, int ARow) {
    const TRect r = F.sgColumns->CellRect(ACol, ARow);
    UiTest::MouseClick(F.sgColumns, TPoint{F.sgColumns->CtLeft() + (r.Left + r.Right) / 2,
                                           F.sgColumns->CtTop() + (r.Top + r.Bottom) / 2});
  }
  // The sort type picked for a row through its in-cell list.
  static void PickSort(TfrmLigGridSetup& F, int ARow, int AValue) {
    ClickCell(F, 2, ARow);
    ASSERT_TRUE(F.cbPickList->Visible());
    ASSERT_EQ(F.PickListRow(), ARow);
    F.cbPickList->SetItemIndexCh(AValue);
  }
  QStringList Reads;
};

// A type t above 0 stands at position (t + 1) / 2. The used positions must run from 1 without a
// gap, in whatever order the columns have them: {1, 3, 7} uses 1, 2 and 4 and fails, while {0, 4,
// 1, 6, 5} uses 2, 1, 3 and 3 and passes.
TEST_F(LigGridSetupTest, ValidityOfSortTypes) {
  struct Case {
    std::vector<int> Types;
    bool Valid;
  } cases[] = {
      {{}, true},
      {{0, 0, 0}, true},
      {{1, 0}, true},
      {{2, 3}, true},
      {{1, 5}, false},  // position 2 is missing
      {{3}, false},
      {{0, 4, 1, 6, 5}, true},
      {{1, 3, 5, 7, 9, 11}, true},
      {{1, 3, 5, 7, 9, 13}, true},  // positions above 6 are not counted
      {{1, 3, 7}, false},
      {{1, 2}, true},  // both on the main position
  };
  for (const Case& c : cases) {
    QStringList text;
    for (int v : c.Types) text << QString::number(v);
    EXPECT_EQ(TfrmLigGridSetup::SortTypesValid(c.Types), c.Valid) << text.join(",").toStdString();
  }
  EXPECT_EQ(TfrmLigGridSetup::SortTypeName(4), "Pomocnicze 1 malająco");
  EXPECT_EQ(TfrmLigGridSetup::SortTypeName(11), "Pomocnicze 5 rosnąco");
}

TEST_F(LigGridSetupTest, OpeningFillsTheRowsAndTheLayout) {
  // A sort type on FULL is what brings it into the window as an extra row after the eight columns.
  Grid->GetColDesc("FULL")->SortType = 3;
  Grid->SetColVisible("NOTE", false);
  struct Case {
    bool Schemes, Creating;
    int GridHeight, WidthTop;
  } cases[] = {{true, true, 263, 227}, {false, true, 283, 266}};
  for (const Case& c : cases) {
    // The three switches are set before the window opens, as its layout is checked right after
    // opening.
    Grid->SortSchemesEnabled = c.Schemes;
    Grid->FreeSorting = c.Creating;
    Grid->SetSortSchemesCreating(c.Creating);
    RunSetup([&](TfrmLigGridSetup& f) {
      EXPECT_EQ(f.Caption(), "Ustawienia kolumn");
      EXPECT_EQ(f.sgColumns->Height(), c.GridHeight);
      EXPECT_EQ(f.eColWidth->Top(), c.WidthTop);
      EXPECT_EQ(f.cbSortSchemes->Visible(), c.Schemes);
      // The scheme page needs free sorting and schemes.
      EXPECT_EQ(f.tsSortSchemes->TabVisible(), c.Creating && c.Schemes);
      EXPECT_EQ(f.cbSortSchemes->ItemIndex(), 0);
      // The heading, the eight grid columns and the extra one, which is therefore row 9.
      ASSERT_EQ(f.sgColumns->RowCount(), 1 + 8 + 1);
      EXPECT_EQ(f.sgColumns->Cells(0, RowOf("NAME")), "T");
      EXPECT_EQ(f.sgColumns->Cells(0, RowOf("NOTE")), "");
      EXPECT_EQ(f.sgColumns->Cells(2, RowOf("NAME")), "1");
      // The extra column in the sort: shown only, with X marks.
      EXPECT_EQ(f.sgColumns->Cells(0, 9), "X");
      EXPECT_EQ(f.sgColumns->Cells(1, 9), "X");
      EXPECT_EQ(f.sgColumns->Cells(2, 9), "3");
      EXPECT_EQ(f.sgColumns->Cells(3, 9), "FULL");
      // Clicks on the extra row must change nothing: no toggled mark, no pick list and no hide
      // button.
      ClickCell(f, 0, 9);
      ClickCell(f, 2, 9);
      EXPECT_EQ(f.sgColumns->Cells(0, 9), "X");
      EXPECT_FALSE(f.cbPickList->Visible());
      EXPECT_FALSE(f.bHide->Enabled());
      // The mouse over a data cell names what the column means.
      const TRect anchorCell = f.sgColumns->CellRect(1, 2);
      UiTest::MouseMove(f.sgColumns, TPoint{f.sgColumns->CtLeft() + anchorCell.Left + 5,
                                            f.sgColumns->CtTop() + anchorCell.Top + 5});
      EXPECT_EQ(f.sgColumns->Hint(), "Czy pozycja kolumny ma być stała podczas przewijania poziomego listy");
      // The first row is selected and its buttons set.
      ClickCell(f, 3, 1);
      EXPECT_FALSE(f.bMoveUp->Enabled());
      EXPECT_TRUE(f.bMoveDown->Enabled());
      EXPECT_TRUE(f.bHide->Enabled());
      EXPECT_FALSE(f.bShow->Enabled());
    });
  }
  EXPECT_TRUE(Boxes.Calls().empty());
}

TEST_F(LigGridSetupTest, TheFifthAnchorIsRefusedByCellAndBox) {
  RunSetup([&](TfrmLigGridSetup& f) {
    // Four anchors are the limit; this fills it, with every click toggling the mark of its row.
    for (const char* n : {"NAME", "CITY", "YEAR", "GRP"}) ClickCell(f, 1, RowOf(n));
    EXPECT_EQ(f.AnchoredCols(), 4);
    for (const char* n : {"NAME", "CITY", "YEAR", "GRP"}) {
      EXPECT_GT(Grid->GetColDesc(n)->FixedPos, 0) << n;
      EXPECT_EQ(f.sgColumns->Cells(1, RowOf(n)), "T") << n;
    }
    const int note = RowOf("NOTE");
    ClickCell(f, 1, note);
    EXPECT_EQ(Grid->GetColDesc("NOTE")->FixedPos, 0) << "by the cell";
    EXPECT_EQ(f.sgColumns->Cells(1, note), "");
    // The check box works on the selected row, so NOTE is selected before the box is clicked.
    ClickCell(f, 3, note);
    EXPECT_FALSE(f.cbAnchored->Checked());
    UiTest::MouseClick(f.cbAnchored, TPoint{6, 8});
    EXPECT_EQ(Grid->GetColDesc("NOTE")->FixedPos, 0) << "by the box";
    EXPECT_FALSE(f.cbAnchored->Checked());
    EXPECT_EQ(f.AnchoredCols(), 4);
    // Freeing one lets the box anchor the fifth column.
    ClickCell(f, 1, RowOf("CITY"));
    EXPECT_EQ(Grid->GetColDesc("CITY")->FixedPos, 0);
    // Freeing CITY moved the selection there, so NOTE has to be selected again.
    ClickCell(f, 3, note);
    UiTest::MouseClick(f.cbAnchored, TPoint{6, 8});
    EXPECT_GT(Grid->GetColDesc("NOTE")->FixedPos, 0);
    EXPECT_EQ(f.sgColumns->Cells(1, note), "T");
    EXPECT_EQ(f.AnchoredCols(), 4);
  });
}

TEST_F(LigGridSetupTest, HidingAnAnchoredColumnClearsItsMark) {
  RunSetup([&](TfrmLigGridSetup& f) {
    const int city = RowOf("CITY");
    ClickCell(f, 1, city);
    ASSERT_EQ(f.sgColumns->Cells(1, city), "T");
    // One click on the visibility mark must undo both settings, or a hidden column would still
    // count as anchored.
    ClickCell(f, 0, city);
    EXPECT_FALSE(Grid->GetColDesc("CITY")->Visible());
    EXPECT_EQ(Grid->GetColDesc("CITY")->FixedPos, 0);
    EXPECT_EQ(f.sgColumns->Cells(0, city), "");
    EXPECT_EQ(f.sgColumns->Cells(1, city), "");
    EXPECT_EQ(f.AnchoredCols(), 0);
    EXPECT_TRUE(f.bShow->Enabled());
    // A hidden column is not anchored; shown again it is free.
    ClickCell(f, 1, city);
    EXPECT_EQ(Grid->GetColDesc("CITY")->FixedPos, 0);
    // Works on CITY, still selected after the click on its anchor cell.
    f.bShow->Click();
    EXPECT_TRUE(Grid->GetColDesc("CITY")->Visible());
    EXPECT_EQ(f.sgColumns->Cells(0, city), "T");
  });
}

TEST_F(LigGridSetupTest, WidthTypedWithEnter) {
  Grid->GetColDesc("YEAR")->MinWidth = 40;
  RunSetup([&](TfrmLigGridSetup& f) {
    const int year = RowOf("YEAR");
    ClickCell(f, 3, year);
    // Enter is taken as a width only while the edit has the focus; otherwise the OK button could
    // get it and close the window.
    f.eColWidth->SetFocus();
    UiTest::ProcessEvents();
    EXPECT_FALSE(f.bOK->Default()) << "Enter in the edit is not OK";
    struct Case {
      const char* Typed;
      int Want;
    } cases[] = {{"77", 77}, {"abc", 40}, {"5", 40}, {" 130 ", 130}};
    for (const Case& c : cases) {
      f.eColWidth->SetText(QString::fromLatin1(c.Typed));
      UiTest::KeyClick(&f, Qt::Key_Return);
      EXPECT_EQ(Grid->GetColWidth("YEAR"), c.Want) << c.Typed;
      // Both the stored width and the one in use on the grid must change, and the edit shows the
      // corrected value.
      EXPECT_EQ(Grid->ColWidthAt(Grid->OrderOnGridByColName("YEAR")), c.Want) << c.Typed;
      EXPECT_EQ(f.eColWidth->Text(), QString::number(c.Want)) << c.Typed;
      EXPECT_EQ(f.ModalResult(), mrNone) << c.Typed;
    }
    // Without a number the width is 32, not below the column's minimum.
    Grid->GetColDesc("YEAR")->MinWidth = 0;
    f.eColWidth->SetText("x");
    UiTest::KeyClick(&f, Qt::Key_Return);
    EXPECT_EQ(Grid->GetColWidth("YEAR"), 32);
  });
}

TEST_F(LigGridSetupTest, MovingRowsSwapsSetupOrder) {
  RunSetup([&](TfrmLigGridSetup& f) {
    // Holds the starting row, while RowOf gives the present one. One step up and two down end at
    // city + 1.
    const int city = RowOf("CITY");
    ClickCell(f, 3, city);
    f.bMoveUp->Click();
    EXPECT_EQ(RowOf("CITY"), city - 1);
    EXPECT_EQ(f.sgColumns->Row(), city - 1);
    EXPECT_EQ(f.sgColumns->Cells(3, city - 1), Grid->GetColDesc("CITY")->Title);
    f.bMoveDown->Click();
    // The selection moves along with the column, so the second click moves CITY again and not its
    // neighbour.
    f.bMoveDown->Click();
    EXPECT_EQ(RowOf("CITY"), city + 1);
  });
}

TEST_F(LigGridSetupTest, OKAppliesTheChosenScheme) {
  RunSetup([&](TfrmLigGridSetup& f) {
    // Choosing a scheme only previews its types in the cells: NAME drops from 1 to 0 and CITY
    // becomes 2.
    f.cbSortSchemes->SetItemIndexCh(1);
    EXPECT_EQ(f.sgColumns->Cells(2, RowOf("NAME")), "0");
    EXPECT_EQ(f.sgColumns->Cells(2, RowOf("CITY")), "2");
    EXPECT_EQ(Grid->CurrentSortSchemeIndex(), 0) << "only OK makes it current";
    f.bOK->Click();
    EXPECT_EQ(f.ModalResult(), mrOk);
  });
  EXPECT_EQ(Grid->CurrentSortSchemeIndex(), 1);
  // One read, with the sort text of the scheme itself. A temporary scheme would also end with the
  // key field, as the next test shows.
  EXPECT_EQ(Reads, QStringList{"T.CITY DESC"}) << "types equal to the chosen scheme are no change";
  EXPECT_EQ(Grid->GetColDesc("NAME")->SortType, 0);
  EXPECT_EQ(Grid->GetColDesc("CITY")->SortType, 2);
}

TEST_F(LigGridSetupTest, ChangedSortTypesAreReadOnceInTheirOrder) {
  Grid->FreeSorting = true;
  QStringList warnings;
  RunSetup([&](TfrmLigGridSetup& f) {
    PickSort(f, RowOf("CITY"), 3);
    // Five items are the types 0 to 4: none, main and auxiliary 1, the last two in both
    // directions.
    EXPECT_EQ(f.cbPickList->Items().Count(), 5) << "auxiliary 1 offered while the main position is used";
    // A main sort for YEAR takes the position from NAME.
    PickSort(f, RowOf("YEAR"), 2);
    EXPECT_EQ(f.sgColumns->Cells(2, RowOf("NAME")), "0");
    // Auxiliary 2 with auxiliary 1 present is fine; then a gap.
    PickSort(f, RowOf("GRP"), 6);
    // YEAR holds position 1 and CITY position 2, so auxiliary 2 is offered as well, giving the
    // types 0 to 6.
    EXPECT_EQ(f.cbPickList->Items().Count(), 7);
    // YEAR stays at position 1 and GRP at 3, so OK has to warn and keep the window open.
    PickSort(f, RowOf("CITY"), 0);
    f.bOK->Click();
    EXPECT_EQ(f.ModalResult(), mrNone) << "position 2 is missing";
    // Copied here, before the set is made valid and OK is clicked again, to be compared once the
    // window is closed.
    for (const auto& c : Boxes.Calls()) warnings << c.Text;
    PickSort(f, RowOf("CITY"), 3);
    f.bOK->Click();
    EXPECT_EQ(f.ModalResult(), mrOk);
    EXPECT_TRUE(Reads.isEmpty()) << "nothing is read before the window closes";
  });
  EXPECT_EQ(warnings, QStringList{"Nieprawidłowe ustawienia typów sortowania"});
  // The fields go by sort position, not by column order: YEAR (2), CITY (3), GRP (6). The key
  // field T.ID comes last, which gives equal rows a fixed order.
  EXPECT_EQ(Reads, QStringList{"T.YEAR DESC,T.CITY,T.GRP DESC,T.ID"});
  // The edited types match no listed scheme, so the grid makes a temporary one current.
  const TSortScheme* s = Grid->SortSchemeList()->Items(Grid->CurrentSortSchemeIndex());
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->Name(), "Tymczasowy");
  std::vector<int> types;
  for (const char* n : {"NAME", "CITY", "YEAR", "GRP"}) types.push_back(Grid->GetColDesc(n)->SortType);
  EXPECT_EQ(types, (std::vector<int>{0, 3, 2, 6}));
}

TEST_F(LigGridSetupTest, TheSchemePageListsSchemes) {
  Grid->FreeSorting = true;
  Grid->SetSortSchemesCreating(true);
  QStringList warnings;
  RunSetup([&](TfrmLigGridSetup& f) {
    // With NAME still at 1 this gives a valid set of two, so the page shows both titles in sort
    // order.
    PickSort(f, RowOf("CITY"), 3);
    f.pcPages->SetActivePage(f.tsSortSchemes);
    EXPECT_EQ(f.eCurrentScheme->Text(), Grid->GetColDesc("NAME")->Title + "," + Grid->GetColDesc("CITY")->Title);
    f.bAddCurrentScheme->Click();
    // The second click adds nothing and warns, since the same scheme is already there. The list
    // then holds the base row and the added one.
    f.bAddCurrentScheme->Click();
    EXPECT_EQ(f.sgSortSchemes->RowCount(), 2);
    // Row 0 is the base entry without a sort and cannot be removed; row 1, added above, can.
    f.sgSortSchemes->SetRow(0);
    f.bRemoveScheme->Click();
    f.sgSortSchemes->SetRow(1);
    f.bRemoveScheme->Click();
    EXPECT_EQ(f.sgSortSchemes->RowCount(), 1);
    EXPECT_EQ(f.sgSortSchemes->Cells(0, 0), "Brak sortowania");
    f.pcPages->SetActivePage(f.tsColumns);
    // CITY keeps type 3 with no main sort before it, so the current scheme is not valid.
    PickSort(f, RowOf("NAME"), 0);
    f.pcPages->SetActivePage(f.tsSortSchemes);
    EXPECT_EQ(f.eCurrentScheme->Text(), "Błędny schemat sortowania !");
    for (const auto& c : Boxes.Calls()) warnings << c.Text;
    f.pcPages->SetActivePage(f.tsColumns);
    // Puts the main sort back, so that the window closes with a valid set of types.
    PickSort(f, RowOf("NAME"), 1);
  });
  EXPECT_EQ(warnings, (QStringList{"Bieżący schemat sortowania jest już na liście",
                                   "Nie można usunąć bazowego schemtu sortowania"}));
}

TEST_F(LigGridSetupTest, OpenedFromTheTitleMenu) {
  QString caption;
  // Both responders must exist before the right click: the menu opens inside it, and its first
  // item opens the window.
  UiTest::ModalResponder dialog([&](TCustomForm& F) {
    caption = F.Caption();
    F.SetModalResult(mrOk);
  });
  UiTest::PopupResponder menu([&](QMenu&, TPopupMenu& P) { P.Items()->Items(0)->Click(); });
  // Row 0 is the title row, and the column is found by its present place on the grid.
  const TRect r = Grid->CellRect(Grid->OrderOnGridByColName("NAME"), 0);
  UiTest::MouseClick(Grid, TPoint{Grid->CtLeft() + (r.Left + r.Right) / 2, Grid->CtTop() + (r.Top + r.Bottom) / 2},
                     Qt::RightButton);
  EXPECT_EQ(menu.Calls(), 1);
  EXPECT_EQ(dialog.Calls(), 1);
  EXPECT_EQ(caption, "Ustawienia kolumn");
}

TEST_F(LigGridSetupTest, GrabOfTheWindow) {
  // NAME, CITY and FULL all carry a sort type and YEAR gets an anchor, so the picture shows each
  // kind of mark and the extra row.
  Grid->GetColDesc("FULL")->SortType = 3;
  Grid->GetColDesc("CITY")->SortType = 4;
  QImage image;
  RunSetup([&](TfrmLigGridSetup& f) {
    ClickCell(f, 1, RowOf("YEAR"));
    ClickCell(f, 3, RowOf("YEAR"));
    UiTest::ProcessEvents();
    const QString file = QDir::current().filePath("LigGridSetup.png");
    UiTest::GrabToPng(&f, file);
    EXPECT_TRUE(QFileInfo::exists(file));
    // Taken while the window is still open; the size is checked after it has closed.
    image = UiTest::Grab(&f);
  });
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.width(), 560);
  EXPECT_EQ(image.height(), 380);
}

}  // namespace
