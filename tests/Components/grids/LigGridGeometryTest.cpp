// The grid's geometry on a real offscreen window: cell rectangles against
// the hit test over random widths, anchors and scroll positions, the
// ranges handed to the scrolling base, the dimension rules, and which
// columns the mouse may size or move.
#include <gtest/gtest.h>

#include <random>

#include "tests/Components/grids/LigGridFixture.h"

namespace {

TEST_F(LigGridTest, TheCentreOfEveryCellRectMapsBackToItsCell) {
  Show();
  for (unsigned seed : {3u, 11u, 99u, 2024u, 77777u}) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::mt19937 rnd(seed);
    auto any = [&](int n) { return int(rnd() % unsigned(n)); };
    Grid->SetIndicator(any(4) != 0);
    Grid->SetGridColumns(QStringLiteral("A,B,C,D,E,F,G"), QString(), QString());
    Fill(QStringLiteral("A,B,C,D,E,F,G"), {{QStringLiteral("A"), QStringList(40, QStringLiteral("v"))}});
    for (const QString& n : Grid->ColNames()->ToQStringList()) Grid->SetColWidth(n, 32 + any(90));
    for (int k = any(3); k > 0; --k) Grid->AnchorColumn((*Grid->ColNames())[any(7)]);
    Grid->SetPosHor(any(200));
    Grid->SetTopGridRow(1 + any(30));
    const int fixedRight = Grid->CellRect(Grid->FixedCols() - 1, 0).Right;
    int checked = 0;
    for (int c = 0; c < Grid->ColCount(); ++c) {
      for (int r = 0; r < Grid->RowCount(); ++r) {
        if (r >= Grid->FixedRows() && r < Grid->TopGridRow()) continue;
        const TRect rect = Grid->CellRect(c, r);
        // Scrolled under the anchored columns: the anchored one is hit there.
        if (rect.Width() < 2 || (c >= Grid->FixedCols() && rect.Left < fixedRight)) continue;
        const TGridCoord got = Grid->MouseCoord((rect.Left + rect.Right) / 2, (rect.Top + rect.Bottom) / 2);
        EXPECT_EQ(got, (TGridCoord{c, r})) << "cell " << c << "," << r;
        int col = -9, row = -9;
        Grid->MouseToCell((rect.Left + rect.Right) / 2, (rect.Top + rect.Bottom) / 2, col, row);
        EXPECT_EQ(col, c);
        EXPECT_EQ(row, r);
        ++checked;
        if (HasFailure()) return;
      }
    }
    EXPECT_GT(checked, 40);
  }
  // Nothing under a point outside every cell.
  EXPECT_EQ(Grid->MouseCoord(100000, 100000), (TGridCoord{-1, -1}));
}

TEST_F(LigGridTest, AllCachedRowsGiveTheVerticalRange) {
  Grid->SetDefaultRowHeight(18);
  Fill(QStringLiteral("A"), {{QStringLiteral("A"), QStringList(30, QStringLiteral("x"))}});
  EXPECT_EQ(Grid->CachedRowsCurrent(), 30);
  EXPECT_EQ(Grid->VerticalItemCount(), 30);
  EXPECT_EQ(Grid->VerticalRange(), 545);
  EXPECT_EQ(Grid->RangeY(), 545);
  // A page of a longer list: the rows that fit.
  Grid->SetSimpleMode(false);
  Grid->SetCacheEnds(true, false);
  EXPECT_EQ(Grid->VerticalItemCount(), 1);
  EXPECT_EQ(Grid->VerticalRange(), (Grid->HeightReal() - 3) / 18 - 1);
  EXPECT_EQ(Grid->VerVisibleItems, Grid->VerticalRange() - 1);
}

TEST_F(LigGridTest, DimensionRules) {
  Fill(QStringLiteral("A,B"), {{QStringLiteral("A"), QStringList(10, QStringLiteral("x"))}});
  const int fixed = Grid->FixedCols();
  Grid->SetFixedCols(Grid->ColCount());
  EXPECT_EQ(Grid->FixedCols(), fixed);
  Grid->SetFixedCols(-1);
  EXPECT_EQ(Grid->FixedCols(), fixed);
  Grid->SetFixedRows(Grid->RowCount());
  EXPECT_EQ(Grid->FixedRows(), 1);
  // Row heights: the title row 3 higher; the last entries of both arrays are never read.
  EXPECT_EQ(Grid->RowHeightAt(0), 24);
  EXPECT_EQ(Grid->RowHeightAt(5), 21);
  EXPECT_EQ(Grid->RowHeightAt(Grid->RowCount()), 21);
  EXPECT_EQ(Grid->RowHeightAt(-3), 21);
  Grid->SetColWidthAt(Grid->ColCount(), 5);  // outside: ignored
  EXPECT_EQ(Grid->ColWidthAt(Grid->ColCount()), Grid->DefaultColWidth());
  Grid->SetColWidthAt(2, 55);
  EXPECT_EQ(Grid->ColWidths()->CommaText(), QStringLiteral("120,55"));
  // The top row keeps the current row in view.
  Grid->SetCurrentRowOnGrid(1);
  Grid->SetTopGridRow(4);
  EXPECT_EQ(Grid->CurrentRowOnGrid(), 4);
  Grid->SetTopGridRow(-2);
  EXPECT_EQ(Grid->TopGridRow(), 1);
  // Fewer rows than the top row: back to the first data row.
  Grid->SetTopGridRow(8);
  Grid->SetRowCount(3);
  EXPECT_EQ(Grid->TopGridRow(), 1);
  EXPECT_EQ(Grid->CurrentRowOnGrid(), 1);
  EXPECT_EQ(Grid->CachedRowsCurrent(), 2);
  EXPECT_EQ(Grid->RecordNumberText(), QStringLiteral("1"));
}

TEST_F(LigGridTest, WhichColumnsTheMouseMaySizeOrMove) {
  Fill(QStringLiteral("A,B,C"), {{QStringLiteral("A"), {QStringLiteral("x")}}});
  Show();
  struct TCase {
    const char* What;
    int Width;                 // of column B
    int Dx;                    // from B's title left edge (-1: its right edge)
    TGridOptions Options;
    TGridMouseOperation Want;
  } cases[] = {
      {"right edge of a wide column sizes it", 60, -1, 0, gmoColSizing},
      {"right edge of a 1-pixel column", 1, -1, 0, gmoSelecting},
      {"inside a wide column moves it", 60, 30, 0, gmoColMoving},
      {"inside a 6-pixel column", 6, 3, 0, gmoSelecting},
      {"inside a 7-pixel column", 7, 3, 0, gmoColMoving},
      {"moving blocked", 60, 30, goBlockColMoving, gmoSelecting},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    Grid->SetOptions(c.Options);
    Grid->SetColWidth(QStringLiteral("A"), 80);
    Grid->GetColDesc(QStringLiteral("B"))->MinWidth = 0;
    Grid->SetColWidth(QStringLiteral("B"), c.Width);
    Grid->UpdateMouseOperation(0, 0, false);  // above the grid: selecting
    ASSERT_EQ(Grid->GridMouseOperation(), gmoSelecting);
    const TRect r = Grid->CellRect(2, 0);
    const int x = c.Dx < 0 ? r.Right : r.Left + c.Dx;
    // A 1-pixel column's right edge lies within 2 pixels of A's: A is sized there.
    Grid->UpdateMouseOperation(x, r.Top + 5, false);
    const bool onB = Grid->ColumnOperation() == 2;
    EXPECT_EQ(onB ? Grid->GridMouseOperation() : gmoSelecting, c.Want);
    if (c.Want == gmoColSizing) {
      EXPECT_EQ(Grid->ColumnOpMinWid(), 10);
      EXPECT_EQ(Grid->ColumnBoundaryX2(), r.Right);
    }
    if (c.Want == gmoColMoving && c.Width == 7) {
      // The drop span reaches as far as the wider neighbours.
      EXPECT_EQ(Grid->ColumnBoundaryX2(), r.Left + Grid->ColWidthAt(3));
      EXPECT_EQ(Grid->ColumnBoundaryX1(), r.Right - Grid->ColWidthAt(1));
    }
    Grid->UpdateMouseOperation(0, 0, false);
  }
}

}  // namespace
