// The string grid on a real offscreen window: focus clamping, keys, the
// Shift/Ctrl click selection, the two meanings of an empty selection, the
// CellStr text, row removal and the clipboard.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include "Components/grids/LigStringGrid.h"
#include "foundation/tools/Tools.TableCSV.h"
#include "platform/ui/Clipbrd.h"
#include "tests/Components/grids/GridsFixture.h"

namespace {

using TCells = std::set<std::pair<int, int>>;

// The tests use a grid of 4 columns and 8 rows unless they change it. Its first column and first
// row are fixed, so keys and clicks work on columns 1..3 and rows 1..7.
class StringGridTest : public WindowTest {
protected:
  // The base set-up runs first because the grid is placed on its Form. Show comes last, so clicks
  // and cell rectangles belong to a grid already in a visible window.
  void SetUp() override {
    WindowTest::SetUp();
    Grid = PlaceControl<TLigStringGrid>(Form, QStringLiteral("sgData"), 10, 10, 320, 220);
    Show();
  }
  // The middle of a cell, in the grid's client coordinates.
  TPoint CellCenter(int ACol, int ARow) const {
    // The cell's rectangle starts at the grid's client area, so CtLeft and CtTop are added. A cell
    // from 64 to 128 has its middle at CtLeft + 96.
    const TRect r = Grid->CellRect(ACol, ARow);
    return TPoint{Grid->CtLeft() + (r.Left + r.Right) / 2, Grid->CtTop() + (r.Top + r.Bottom) / 2};
  }
  void Click(int ACol, int ARow, Qt::KeyboardModifiers AMods = Qt::NoModifier) {
    UiTest::MouseClick(Grid, CellCenter(ACol, ARow), Qt::LeftButton, AMods);
  }
  // Turned into a set so that the order in which cells were selected does not matter. A cell
  // listed twice would vanish here, which is why the click test also compares SelectedCount with
  // the size of the wanted set.
  TCells Selected() const {
    TCells s;
    for (const TPoint& p : Grid->SelectedCells()) s.insert({p.X, p.Y});
    return s;
  }
  TLigStringGrid* Grid = nullptr;
};

TEST_F(StringGridTest, FocusIsClampedIntoTheScrollableCells) {
  struct TCase {
    int Rows, FixedRows;
    int SetRow, WantRow;
    int SetCol, WantCol;
  } cases[] = {
      {8, 1, 0, 1, 0, 0},       // a fixed row is never focused; a column may be
      {8, 1, 100, 7, 100, 3},   // past the end: the last row and column
      {8, 1, -5, 1, -7, -1},    // before the start: the first scrollable row, no column
      {8, 0, 0, 0, 2, 2},
      {0, 0, 3, -1, 1, 1},      // no rows at all: no focused row
  };
  // The cases share one grid, so each sets its row count and fixed rows before touching the focus.
  // With 8 rows and 1 fixed the row is held to 1..7, while the column is held to -1..3.
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "rows " << c.Rows << " fixed " << c.FixedRows << " row " << c.SetRow);
    Grid->SetRowCount(c.Rows);
    Grid->SetFixedRows(c.FixedRows);
    Grid->SetRow(c.SetRow == 1 ? 2 : 1);  // start elsewhere so the write is a change
    Grid->SetRow(c.SetRow);
    Grid->SetCol(c.SetCol);
    EXPECT_EQ(Grid->Row(), c.WantRow);
    EXPECT_EQ(Grid->Col(), c.WantCol);
  }
}

// The steps form one walk: each key starts from the cell where the previous one ended, so changing
// a step shifts the expectations of those after it.
TEST_F(StringGridTest, ArrowKeysStayOutOfTheFixedCellsAndInsideTheTable) {
  Grid->SetFocus();
  Grid->FocusCell(1, 1);
  const struct {
    int Key;
    int WantCol, WantRow;
  } steps[] = {
      {Qt::Key_Up, 1, 1},   {Qt::Key_Left, 1, 1}, {Qt::Key_Down, 1, 2}, {Qt::Key_Right, 2, 2},
      {Qt::Key_End, 3, 2},  {Qt::Key_Right, 3, 2}, {Qt::Key_Home, 1, 2}, {Qt::Key_PageDown, 1, 7},
      {Qt::Key_Down, 1, 7}, {Qt::Key_PageUp, 1, 1},
  };
  int focusEvents = 0;
  // Hooked up after the opening FocusCell, so that the starting position is not counted as a move.
  Grid->OnFocusCell = [&](TObject*, int, int) { ++focusEvents; };
  int moves = 0;
  for (const auto& s : steps) {
    const int col = Grid->Col(), row = Grid->Row();
    Key(s.Key);
    // A step counts as a move only if the wanted cell differs from the one before the key. That
    // makes 6 of the 10 steps; the 4 keys stopped at an edge must not fire OnFocusCell.
    if (col != s.WantCol || row != s.WantRow) ++moves;
    EXPECT_EQ(Grid->Col(), s.WantCol) << "key " << s.Key;
    EXPECT_EQ(Grid->Row(), s.WantRow) << "key " << s.Key;
  }
  EXPECT_EQ(focusEvents, moves);
}

// A Shift range runs in reading order, not as a rectangle. From (2,1) to (2,3) it takes columns
// 2..3 of row 1, all of row 2 and columns 1..2 of row 3. An upward range covers the same kind of
// run, and fixed column 0 stays out.
TEST_F(StringGridTest, ShiftAndCtrlClicksBuildTheSelection) {
  Grid->SetMultiSelect(true);
  struct TCase {
    const char* Name;
    int FromCol, FromRow, ToCol, ToRow;
    TCells Want;
  } cases[] = {
      {"same row", 1, 1, 3, 1, {{1, 1}, {2, 1}, {3, 1}}},
      {"two rows below",
       2, 1, 2, 3,
       {{2, 1}, {3, 1}, {1, 2}, {2, 2}, {3, 2}, {1, 3}, {2, 3}}},
      {"two rows above",
       2, 4, 1, 2,
       {{1, 4}, {2, 4}, {1, 3}, {2, 3}, {3, 3}, {1, 2}, {2, 2}, {3, 2}}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // The plain click drops the previous case's selection and sets the start of the next range,
    // which keeps the cases independent.
    Click(c.FromCol, c.FromRow);
    EXPECT_TRUE(Grid->SelectedCells().empty());
    Click(c.ToCol, c.ToRow, Qt::ShiftModifier);
    EXPECT_EQ(Selected(), c.Want);
    EXPECT_EQ(Grid->Col(), c.ToCol);
    EXPECT_EQ(Grid->Row(), c.ToRow);
    EXPECT_EQ(Grid->SelectedCount(), int(c.Want.size()));
  }
  // Ctrl toggles one cell, Ctrl+Shift toggles a range without clearing, a plain
  // click clears.
  Click(1, 5);
  // The first Ctrl click adds the cell and the second removes it, so only (2,6) is left after the
  // third. The focused cell (1,5) is not pulled in.
  Click(3, 6, Qt::ControlModifier);
  Click(3, 6, Qt::ControlModifier);
  Click(2, 6, Qt::ControlModifier);
  EXPECT_EQ(Selected(), (TCells{{2, 6}}));
  Click(3, 6, Qt::ControlModifier | Qt::ShiftModifier);  // toggles 2..3 of the row
  // Cell 2 was selected and goes off, cell 3 was not and comes on.
  EXPECT_EQ(Selected(), (TCells{{3, 6}}));
  Click(1, 1);
  EXPECT_TRUE(Selected().empty());
}

TEST_F(StringGridTest, ClickOnAFixedCellChangesNothing) {
  Grid->SetMultiSelect(true);
  Click(2, 3);
  // Leaves (3,4) both selected and focused, so the clicks on fixed cells can be checked for
  // disturbing either.
  Click(3, 4, Qt::ControlModifier);
  const TCells before = Selected();
  Click(0, 2);                       // fixed column
  Click(2, 0, Qt::ShiftModifier);    // fixed row
  EXPECT_EQ(Selected(), before);
  EXPECT_EQ(Grid->Col(), 3);
  EXPECT_EQ(Grid->Row(), 4);
}

// No cell is ever selected explicitly here, so what IsSelected and SelectedCount report comes from
// EmptySelectionBhv and the focus alone.
TEST_F(StringGridTest, EmptySelectionMeansTheFocusedCellOrNothing) {
  Grid->SetMultiSelect(true);
  Grid->FocusCell(2, 2);
  Grid->SetFocus();
  struct TCase {
    TEmptySelectionBhv Bhv;
    bool WantSelected;
    int WantCount;
  } cases[] = {{esbFocusedAsSelected, true, 1}, {esbNoneSelected, false, 0}};
  for (const TCase& c : cases) {
    Grid->EmptySelectionBhv = c.Bhv;
    EXPECT_EQ(Grid->IsSelected(2, 2), c.WantSelected);
    EXPECT_FALSE(Grid->IsSelected(1, 2));
    EXPECT_EQ(Grid->SelectedCount(), c.WantCount);
    // Drawn: the empty focused cell is white unless it shows as selected.
    const QImage img = UiTest::Grab(Grid);
    const TPoint p = CellCenter(2, 2);
    EXPECT_EQ(UiTest::PixelAt(img, p.X, p.Y) != TColor(0xFFFFFF), c.WantSelected);
  }
  // Without multi-selection the count is always 1.
  Grid->SetMultiSelect(false);
  // The loop ended with esbNoneSelected, which gave 0 a moment ago, so this 1 comes from switching
  // multi-selection off.
  EXPECT_EQ(Grid->SelectedCount(), 1);
}

// In the text ";" ends a cell and "^" ends a row. "x^^;;y" is therefore x in row 0, an empty row
// 1, and y in column 2 of row 2.
TEST_F(StringGridTest, CellStrRoundTrip) {
  struct TCase {
    QString Text;
    std::vector<std::pair<std::pair<int, int>, QString>> Cells;
  } cases[] = {
      {"a;b^c", {{{0, 0}, "a"}, {{1, 0}, "b"}, {{0, 1}, "c"}}},
      {"Rodzaj;Ocena;Data;Wpis", {{{0, 0}, "Rodzaj"}, {{3, 0}, "Wpis"}}},
      {"x^^;;y", {{{0, 0}, "x"}, {{0, 1}, ""}, {{2, 2}, "y"}}},
      {"", {{{0, 0}, ""}}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Text.toStdString());
    // A leftover in the last cell, which no case's text reaches: setting the text must empty the
    // cells it does not mention.
    Grid->SetCells(3, 7, QStringLiteral("old"));
    Grid->SetCellStr(c.Text);
    for (const auto& [cell, want] : c.Cells) EXPECT_EQ(Grid->Cells(cell.first, cell.second), want);
    EXPECT_EQ(Grid->Cells(3, 7), QString());
    // Trailing empty cells and rows are not written out, otherwise the 4 by 8 grid would pad
    // "a;b^c" with separators.
    EXPECT_EQ(Grid->CellStr(), c.Text);
  }
  // Written while the window loads, the text waits for the end of loading.
  Grid->BeginLoading();
  Grid->SetCellStr(QStringLiteral("p;q"));
  // The last case of the loop left the grid empty, so an empty cell here means the new text has
  // not been applied yet.
  EXPECT_EQ(Grid->Cells(0, 0), QString());
  Grid->EndLoading();
  EXPECT_EQ(Grid->Cells(1, 0), QStringLiteral("q"));
  // Cells outside the table read empty and take no writes.
  Grid->SetCells(9, 9, QStringLiteral("lost"));
  EXPECT_EQ(Grid->Cells(9, 9), QString());
  EXPECT_EQ(Grid->ColWidths(-1), 0);
  EXPECT_EQ(Grid->RowHeights(99), 0);
}

TEST_F(StringGridTest, RemovingRowsMovesTextsAndStopsAtTheFixedRows) {
  Grid->SetRowCount(5);
  // Each row is labelled with its original number, so the labels show which rows moved: after
  // removing row 2 they read 0, 1, 3, 4.
  for (int r = 0; r < 5; ++r) Grid->SetCells(1, r, QString::number(r));
  Grid->RemoveRow(0);  // fixed: refused
  Grid->RemoveRow(2);
  EXPECT_EQ(Grid->RowCount(), 4);
  EXPECT_EQ(Grid->Cells(1, 2), QStringLiteral("3"));
  EXPECT_EQ(Grid->Cells(1, 3), QStringLiteral("4"));
  Grid->RemoveAllRows();
  EXPECT_EQ(Grid->RowCount(), 1);
  EXPECT_EQ(Grid->Cells(1, 0), QStringLiteral("0"));
  // RemoveAllRows kept the one fixed row above. With no fixed rows it can empty the grid, and the
  // focus then has no row to stand on.
  Grid->SetFixedRows(0);
  Grid->RemoveAllRows();
  EXPECT_EQ(Grid->RowCount(), 0);
  EXPECT_EQ(Grid->Row(), -1);
}

TEST_F(StringGridTest, CtrlCCopiesTheFocusedCellOnly) {
  Grid->SetMultiSelect(true);
  Grid->SetCells(1, 1, QStringLiteral("pierwsza"));
  Grid->SetCells(2, 1, QStringLiteral("druga"));
  Click(1, 1);
  Click(2, 1, Qt::ShiftModifier);
  ASSERT_EQ(Grid->SelectedCount(), 2);
  Grid->FocusCell(1, 1);
  Grid->SetFocus();
  // A known text first, so that a key which copies nothing is noticed.
  Clipboard()->SetAsText(QStringLiteral("before"));
  Key(Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(Clipboard()->AsText(), QStringLiteral("pierwsza"));
  Grid->FocusCell(2, 1);
  Key(Qt::Key_Insert, Qt::ControlModifier);
  EXPECT_EQ(Clipboard()->AsText(), QStringLiteral("druga"));
}

TEST_F(StringGridTest, FillsFromACSVTableByColumnNames) {
  TTableCSV t(QStringLiteral("OCENY"));
  t.SetSeparator(QLatin1Char(';'));
  // Three lines give two records because the first one supplies the column names.
  t.LoadFromText(QStringLiteral("RODZAJ;OCENA;DATA\r\negz;5;2024-01-02\r\nzal;4;2024-02-03\r\n"), true);
  ASSERT_EQ(t.RecordCount(), 2);
  // The names are matched without regard to letter case or the blank after the comma. The last
  // argument is the grid row of the first record, so two records fill rows 1 and 2 and row 0
  // stays: 3 rows.
  Grid->FillFromCSV(&t, QStringLiteral("OCENA, rodzaj"), 1);
  EXPECT_EQ(Grid->RowCount(), 3);
  EXPECT_EQ(Grid->Cells(0, 1), QStringLiteral("5"));
  EXPECT_EQ(Grid->Cells(1, 2), QStringLiteral("zal"));
  Grid->SetCells(2, 2, QString());
  // Record 1 with first row 1 lands in grid row 2, the one whose DATA cell was just emptied.
  Grid->FillRowFromCSV(1, &t, QStringLiteral("OCENA,RODZAJ,DATA"), 1);
  EXPECT_EQ(Grid->Cells(2, 2), QStringLiteral("2024-02-03"));
  Grid->FillRowFromCSV(5, &t, QStringLiteral("DATA"), 1);  // no such record: rows only
  EXPECT_EQ(Grid->RowCount(), 3);
  Grid->FillRowFromCSV(0, nullptr, QStringLiteral("DATA"), 1);
  // A name the table lacks fails with the table's error, the grid untouched.
  EXPECT_ANY_THROW(Grid->FillFromCSV(&t, QStringLiteral("OCENA,BRAK"), 0));
  EXPECT_EQ(Grid->RowCount(), 3);
  EXPECT_EQ(Grid->Cells(1, 2), QStringLiteral("zal"));
  // The caller owns the returned list, hence the unique_ptr. It has one entry for each grid row
  // including the fixed one, so index 1 is the first record.
  std::unique_ptr<TStringList> col(Grid->CreateColSL(1));
  ASSERT_EQ(col->Count(), Grid->RowCount());
  EXPECT_EQ((*col)[1], QStringLiteral("egz"));
  Grid->ClearCells();
  // List index and grid row are the same number, which brings "zal" back from entry 2 to row 2.
  Grid->FillCol(1, *col);
  EXPECT_EQ(Grid->Cells(1, 2), QStringLiteral("zal"));
}

}  // namespace
