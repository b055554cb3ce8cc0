/*
 * Keeps a table of text cells in memory and handles its layout, focus, selection, input and
 * painting. The size setters change counts, widths or heights and call Resize, which works out the
 * scroll ranges; painting and mouse hits then read the same vectors together with PosHor() and
 * FTopRow. Navigation keys and clicks on cells end in FocusCell, which asks the handler and moves
 * the focus through SetCol and SetRow. The vertical slider and the focused row drive each other,
 * and FMovingSlider breaks that circle. Cell rectangles are relative to the content area; CtLeft()
 * and CtTop() are added when drawing.
 */
#include "Components/grids/LigStringGrid.h"

#include <QStringList>
#include <algorithm>

#include "Components/colour/LibColorConv.h"
#include "Components/colour/LibColors.h"
#include "foundation/tools/Tools.TableCSV.h"
#include "platform/core/Classes.h"
#include "platform/ui/Clipbrd.h"

TLigStringGrid::TLigStringGrid(TComponent* AOwner) : TCustomLigScrollBox(AOwner) {}

TLigStringGrid::~TLigStringGrid() = default;

void TLigStringGrid::DoCreate() {
  TCustomLigScrollBox::DoCreate();
  FFixedFont.Assign(Font());
  FFixedFont.SetStyle(FFixedFont.Style() | fsBold);
  FBevelKind = bkDefault;
  FBevelSize = 2;
  SetBorderStyle(bsNone);
  FCol = FRow = 1;
  FPrevCol = FPrevRow = 1;
  FFixed3D = true;
  FTransparent = false;
  FDefaultRowHeight = 18;
  FDefaultColWidth = 60;
  FColCount = FRowCount = 0;
  // The default sizes must be set before this call, because ResizeCells gives them to the new
  // columns and rows.
  ResizeCells(4, 8);
  FFixedCols = 1;
  FFixedRows = 1;
  // One column and one row are fixed, so the sizes of the first ones are the whole fixed width and
  // height, here 60 and 18.
  FFixedColsWidth = FColWidths[0];
  FFixedRowsHeight = FRowHeights[0];
  FTopRow = 1;
  FFixedColor = clBtnFace;
  FGridLineWidth = 1;
  FGridLineColor = clBtnShadow;
  FSelectionColor = clHighlight;
  EmptySelectionBhv = esbFocusedAsSelected;
  FMultiSelect = false;
  SetParentColor(false);
  SetColor(clWhite);
  SmoothScrollHor = true;
  SmoothScrollVer = false;
  LongStepHor = LongStepVer = 4;
  SetBounds(Left(), Top(), 200, 180);
}

void TLigStringGrid::DoDestroy() {
  FCells.clear();
  FSelectedCells.clear();
  TCustomLigScrollBox::DoDestroy();
}

// Applies the text that SetCellStr put aside during loading. The base call comes first, because
// SetCellStr would only store the text again if Loading() still held. The flag, not the text,
// tells whether something was stored, so a stored empty text still clears the cells.
void TLigStringGrid::Loaded() {
  TCustomLigScrollBox::Loaded();
  if (FHasLoadedCellStr) {
    FHasLoadedCellStr = false;
    SetCellStr(FLoadedCellStr);
    FLoadedCellStr.clear();
  }
}

// ------------------------------------------------------------------ cells

void TLigStringGrid::ResizeCells(int ACols, int ARows) {
  ACols = std::max(0, ACols);
  ARows = std::max(0, ARows);
  // The default goes only to entries that are added. Columns and rows that remain keep their sizes
  // and text, and whatever lies past the new counts is lost.
  FColWidths.resize(ACols, FDefaultColWidth);
  FRowHeights.resize(ARows, FDefaultRowHeight);
  FCells.resize(ACols);
  for (auto& col : FCells) col.resize(ARows);
  FColCount = ACols;
  FRowCount = ARows;
}

QString TLigStringGrid::Cells(int ACol, int ARow) const {
  if (!CellInTable(ACol, ARow)) return QString();
  return FCells[ACol][ARow];
}

void TLigStringGrid::SetCells(int ACol, int ARow, const QString& AValue) {
  if (!CellInTable(ACol, ARow)) return;
  FCells[ACol][ARow] = AValue;
  Invalidate();
}

int TLigStringGrid::ColWidths(int ACol) const {
  return ACol >= 0 && ACol < FColCount ? FColWidths[ACol] : 0;
}

void TLigStringGrid::SetColWidths(int ACol, int AValue) {
  if (ACol < 0 || ACol >= FColCount) return;
  FColWidths[ACol] = AValue;
  // A fixed column also counts in FFixedColsWidth, so SetFixedCols adds the sum up again and does
  // the Resize itself.
  if (ACol < FFixedCols) SetFixedCols(FFixedCols);
  else if (!Loading()) Resize();
}

int TLigStringGrid::RowHeights(int ARow) const {
  return ARow >= 0 && ARow < FRowCount ? FRowHeights[ARow] : 0;
}

void TLigStringGrid::SetRowHeights(int ARow, int AValue) {
  if (ARow < 0 || ARow >= FRowCount) return;
  FRowHeights[ARow] = AValue;
  // The fixed height is summed here rather than through SetFixedRows, which would also scroll back
  // to the first scrollable row.
  if (ARow < FFixedRows) {
    FFixedRowsHeight = 0;
    for (int i = 0; i < FFixedRows; ++i) FFixedRowsHeight += FRowHeights[i];
  }
  if (!Loading()) Resize();
}

void TLigStringGrid::ClearCells() {
  for (auto& col : FCells)
    for (auto& cell : col) cell.clear();
  Invalidate();
}

// An ACol outside the table gives a list of FRowCount empty strings, since Cells reads empty
// there.
TStringList* TLigStringGrid::CreateColSL(int ACol) const {
  auto* sl = new TStringList();
  for (int r = 0; r < FRowCount; ++r) sl->Add(Cells(ACol, r));
  return sl;
}

// Filling starts at row 0, fixed rows included, and ends with the shorter of list and column.
// Cells below a short list keep their text, and surplus list entries are dropped.
void TLigStringGrid::FillCol(int ACol, const TStrings& AList) {
  const int n = std::min(AList.Count(), FRowCount);
  for (int i = 0; i < n; ++i) SetCells(ACol, i, AList[i]);
}

// Empty rows at the end and empty cells at the end of a row are left out, while gaps before them
// keep their separators. A row holding "a", "", "b", "" becomes "a;;b", and an empty table gives
// an empty string.
QString TLigStringGrid::CellStr() const {
  int lastRow = -1;
  for (int r = 0; r < FRowCount; ++r)
    for (int c = 0; c < FColCount; ++c)
      if (!FCells[c][r].isEmpty()) lastRow = r;
  QStringList rows;
  for (int r = 0; r <= lastRow; ++r) {
    int lastCol = -1;
    for (int c = 0; c < FColCount; ++c)
      if (!FCells[c][r].isEmpty()) lastCol = c;
    QStringList cells;
    for (int c = 0; c <= lastCol; ++c) cells << FCells[c][r];
    rows << cells.join(QLatin1Char(';'));
  }
  return rows.join(QLatin1Char('^'));
}

// Replaces the text of the whole table without changing its size: cells the text does not mention
// become empty, and parts that fall outside the table are dropped. While loading, the text is only
// stored, and Loaded applies it once the table has its final counts.
void TLigStringGrid::SetCellStr(const QString& AValue) {
  if (Loading()) {
    FLoadedCellStr = AValue;
    FHasLoadedCellStr = true;
    return;
  }
  for (auto& col : FCells)
    for (auto& cell : col) cell.clear();
  int c = 0, r = 0;
  QString part;
  // The text "a;b^c" puts "a" in column 0 and "b" in column 1 of row 0, then "c" in column 0 of
  // row 1.
  for (QChar ch : AValue) {
    if (ch == QLatin1Char(';')) {
      if (CellInTable(c, r)) FCells[c][r] = part;
      part.clear();
      ++c;
    } else if (ch == QLatin1Char('^')) {
      if (CellInTable(c, r)) FCells[c][r] = part;
      part.clear();
      c = 0;
      ++r;
    } else {
      part += ch;
    }
  }
  // The last part has no separator after it, so the loop leaves it in part and it is written here.
  if (CellInTable(c, r)) FCells[c][r] = part;
  Invalidate();
}

// Moves the text of the rows below up by one and lets SetRowCount cut off the last row. Selected
// cells in the removed row and below it are deselected rather than moved. Finding one index per
// cell is enough, because the selection list holds no duplicates.
void TLigStringGrid::RemoveRow(int ARow) {
  if (ARow < FFixedRows || ARow >= FRowCount) return;
  for (int r = ARow; r < FRowCount - 1; ++r) {
    for (int c = 0; c < FColCount; ++c) {
      FCells[c][r] = FCells[c][r + 1];
      const int i = IndexOfSelected(c, r);
      if (i >= 0) FSelectedCells.erase(FSelectedCells.begin() + i);
    }
  }
  SetRowCount(FRowCount - 1);
}

void TLigStringGrid::RemoveAllRows() {
  // Removing stops at the fixed rows, which RemoveRow refuses.
  while (FRowCount > FFixedRows) {
    const int before = FRowCount;
    RemoveRow(FFixedRows);
    // Ends the loop if a call removed nothing, which would otherwise repeat forever.
    if (FRowCount == before) break;
  }
}

// Column k of the grid takes the k-th name in the comma-separated list, and names beyond the last
// grid column are not read. Rows above AFirstRow keep their text.
void TLigStringGrid::FillFromCSV(const TTableCSV* ATableCSV, const QString& AColumnsCSV, int AFirstRow) {
  if (!ATableCSV) return;
  const QStringList names = AColumnsCSV.split(QLatin1Char(','));
  // A name the table lacks fails before anything changes.
  if (ATableCSV->RecordCount() > 0)
    for (int k = 0; k < names.size() && k < FColCount; ++k) ATableCSV->GetAsString(names[k], 0);
  // The row count is made to fit exactly, so older rows beyond the records disappear: 5 records
  // from row 1 on give 6 rows.
  SetRowCount(AFirstRow + ATableCSV->RecordCount());
  for (int k = 0; k < names.size() && k < FColCount; ++k)
    for (int j = 0; j < ATableCSV->RecordCount(); ++j)
      SetCells(k, AFirstRow + j, ATableCSV->GetAsString(names[k], j));
  Invalidate();
}

void TLigStringGrid::FillRowFromCSV(int ARecNo, const TTableCSV* ATableCSV, const QString& AColumnsCSV,
                                    int AFirstRow) {
  if (!ATableCSV) return;
  // The row count follows the record count even when ARecNo turns out to be invalid and no text is
  // written.
  SetRowCount(ATableCSV->RecordCount() + AFirstRow);
  if (!ATableCSV->IsGoodRecNo(ARecNo)) return;
  const QStringList names = AColumnsCSV.split(QLatin1Char(','));
  for (int k = 0; k < names.size(); ++k)
    SetCells(k, ARecNo + AFirstRow, ATableCSV->GetAsString(names[k], ARecNo));
}

// ------------------------------------------------------------- properties

void TLigStringGrid::SetColCount(int AValue) {
  ResizeCells(AValue, FRowCount);
  if (FFixedCols > FColCount) SetFixedCols(FColCount);
  // With no columns left this gives -1, which stands for no focused column.
  if (FCol >= FColCount) FCol = FColCount - 1;
  Resize();
}

void TLigStringGrid::SetRowCount(int AValue) {
  ResizeCells(FColCount, AValue);
  // The fixed rows are clamped first, because the focus and the top row below are derived from
  // FFixedRows.
  if (FFixedRows > FRowCount) SetFixedRows(FRowCount);
  for (auto it = FSelectedCells.begin(); it != FSelectedCells.end();)
    it = it->Y >= FRowCount ? FSelectedCells.erase(it) : it + 1;
  // A focus that is no longer valid goes to the first scrollable row, not to the nearest one: with
  // one fixed row, cutting 8 rows to 5 moves it from row 7 to row 1. If only fixed rows remain it
  // takes the last of them, and with no rows it becomes -1. No focus handler is called.
  if (FRow >= FRowCount || FRow < FFixedRows) FRow = FRowCount > FFixedRows ? FFixedRows : FRowCount - 1;
  if (FTopRow >= FRowCount) FTopRow = std::max(FFixedRows, FRowCount - 1);
  Resize();
}

void TLigStringGrid::SetFixedCols(int AValue) {
  FFixedCols = std::clamp(AValue, 0, FColCount);
  FFixedColsWidth = 0;
  for (int i = 0; i < FFixedCols; ++i) FFixedColsWidth += FColWidths[i];
  Resize();
}

void TLigStringGrid::SetFixedRows(int AValue) {
  FFixedRows = std::clamp(AValue, 0, FRowCount);
  FFixedRowsHeight = 0;
  for (int i = 0; i < FFixedRows; ++i) FFixedRowsHeight += FRowHeights[i];
  // The old top row may now be a fixed one, so vertical scrolling starts again at the first row
  // below the fixed rows.
  FTopRow = FFixedRows;
  Resize();
}

// Overwrites the width of every existing column, including those set one by one, and then renews
// the fixed width through SetFixedCols.
void TLigStringGrid::SetDefaultColWidth(int AValue) {
  FDefaultColWidth = AValue;
  std::fill(FColWidths.begin(), FColWidths.end(), AValue);
  SetFixedCols(FFixedCols);
}

void TLigStringGrid::SetDefaultRowHeight(int AValue) {
  FDefaultRowHeight = AValue;
  std::fill(FRowHeights.begin(), FRowHeights.end(), AValue);
  SetFixedRows(FFixedRows);
}

void TLigStringGrid::SetGridLineWidth(int AValue) {
  FGridLineWidth = AValue;
  Resize();
}

// Keeps the top row between the first scrollable row and the last row. It moves neither the focus
// nor the slider.
void TLigStringGrid::SetTopRow(int AValue) {
  AValue = std::max(AValue, FFixedRows);
  if (AValue > FRowCount - 1) AValue = std::max(FRowCount - 1, FFixedRows);
  FTopRow = AValue;
  Invalidate();
}

void TLigStringGrid::SetMultiSelect(bool AValue) {
  FMultiSelect = AValue;
  if (!AValue) FSelectedCells.clear();
}

void TLigStringGrid::SetBevelKind(TLigBevelKind AValue) {
  FBevelKind = AValue;
  // The bevel size is the offset at which cells start, so CellRect and ColLeft shift by 2 pixels
  // when the bevel appears or goes.
  FBevelSize = AValue == bkNone ? 0 : 2;
  Invalidate();
}

void TLigStringGrid::SetFixedFont(const TFont& AValue) {
  FFixedFont.Assign(AValue);
  Invalidate();
}

void TLigStringGrid::SetFixed3D(bool AValue) {
  FFixed3D = AValue;
  Invalidate();
}

void TLigStringGrid::SetTransparent(bool AValue) {
  FTransparent = AValue;
  Invalidate();
}

void TLigStringGrid::SetFixedColor(TColor AValue) {
  FFixedColor = AValue;
  Invalidate();
}

void TLigStringGrid::SetGridLineColor(TColor AValue) {
  FGridLineColor = AValue;
  Invalidate();
}

void TLigStringGrid::SetSelectionColor(TColor AValue) {
  FSelectionColor = AValue;
  Invalidate();
}

// While FBlocked holds, the control stays disabled whatever value is passed. A call made from
// within this one returns at once.
void TLigStringGrid::SetEnabled(bool AValue) {
  if (FBlockRecurse) return;
  FBlockRecurse = true;
  FEnabled = AValue && !FBlocked;
  FBlockRecurse = false;
}

void TLigStringGrid::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  TCustomLigScrollBox::SetBounds(ALeft, ATop, AWidth, AHeight);
  Resize();
}

void TLigStringGrid::FontChanged() {
  TCustomLigScrollBox::FontChanged();
  Resize();
}

// ---------------------------------------------------------------- layout

void TLigStringGrid::Resize() {
  if (Creating() || FInResize) return;
  // Nested calls return at once while the flag is set. It is also cleared when an exception
  // passes, as the grid would otherwise never update its layout again.
  FInResize = true;
  try {
    if (!Loading()) UpdateCtRect();
    // Only the scrollable part counts. Four columns of 60 with one fixed give a rangeX of 180, and
    // eight rows of 18 with one fixed give a rangeY of 126.
    int rangeX = 0, rangeY = 0;
    for (int c = FFixedCols; c < FColCount; ++c) rangeX += FColWidths[c];
    for (int r = FFixedRows; r < FRowCount; ++r) rangeY += FRowHeights[r];
    SetAll(rangeX, rangeY, CtWidth() - 2 * FBevelSize - FFixedColsWidth, std::max(1, FRowCount - FFixedRows));
    // The count assumes rows of the default height, so it is an estimate when rows have heights of
    // their own. A default height of 0 gives 0 instead of a division by zero.
    VerVisibleItems = FDefaultRowHeight > 0 ? HeightReal() / FDefaultRowHeight : 0;
    TCustomLigScrollBox::Resize();
  } catch (...) {
    FInResize = false;
    throw;
  }
  FInResize = false;
}

// Subtracts the scroll position for every column, unlike CellRect, which leaves fixed columns in
// place.
int TLigStringGrid::ColLeft(int ACol) const {
  int x = FBevelSize;
  for (int c = 0; c < ACol && c < FColCount; ++c) x += FColWidths[c];
  return x - PosHor();
}

// With a bevel of 2, columns of 60, rows of 18, one fixed row and column, PosHor() 10 and FTopRow
// 2, cell (2, 3) starts at 2 + 60 + 60 - 10 = 112 and 2 + 18 + 18 = 38.
TRect TLigStringGrid::CellRect(int ACol, int ARow) const {
  TRect r;
  int left = FBevelSize;
  for (int c = 0; c < ACol && c < FColCount; ++c) left += FColWidths[c];
  if (ACol >= FFixedCols) left -= PosHor();
  int top = FBevelSize;
  for (int i = 0; i < std::min(ARow, FFixedRows); ++i) top += FRowHeights[i];
  // Rows between the fixed rows and FTopRow take no space. A row scrolled out above gets the same
  // top as FTopRow, so callers must rule such rows out first.
  for (int i = std::max(FTopRow, FFixedRows); i < ARow && i < FRowCount; ++i) top += FRowHeights[i];
  r.Left = left;
  r.Right = left + ColWidths(ACol);
  r.Top = top;
  r.Bottom = top + RowHeights(ARow);
  r.Bottom = std::min(r.Bottom, HeightReal() - 1);
  // Only the right and bottom edges are cut, so a cell beyond the visible area can have Right less
  // than Left.
  r.Right = std::min(r.Right, WidthReal() - 1);
  return r;
}

// Expects a point relative to the content area and leaves -1 for a direction in which nothing is
// hit. Fixed rows are reported, so the caller has to filter them out.
void TLigStringGrid::MouseToCell(int X, int Y, int& ACol, int& ARow) const {
  ACol = -1;
  ARow = -1;
  int x = FFixedColsWidth - PosHor();
  // A point over the fixed columns hits no column: those are never reported.
  for (int c = FFixedCols; c < FColCount && X >= FFixedColsWidth; ++c) {
    // x is the right edge of column c. With a fixed width of 60, PosHor() 10 and columns of 60,
    // the edges are 110 and 170, so X = 115 hits column 2.
    x += FColWidths[c];
    if (x >= X) {
      ACol = c;
      break;
    }
  }
  int y = 0;
  for (int r = 0; r < FFixedRows; ++r) {
    y += FRowHeights[r];
    if (y > Y) {
      ARow = r;
      return;
    }
  }
  for (int r = std::max(FTopRow, FFixedRows); r < FRowCount; ++r) {
    y += FRowHeights[r];
    if (y >= Y) {
      ARow = r;
      return;
    }
  }
}

// ---------------------------------------------------------------- focus

void TLigStringGrid::SetRow(int AValue) {
  if (AValue == FRow) return;
  // FocusCell has already asked about the whole move when it sets FSkipFocusCheck, so the handler
  // is not asked again for the row alone.
  if (!FSkipFocusCheck && OnCanFocusCell) {
    bool allow = true;
    OnCanFocusCell(this, FCol, AValue, allow);
    if (!allow) return;
  }
  FPrevRow = FRow;
  if (FRowCount <= 0) FRow = -1;
  else FRow = std::clamp(AValue, std::min(FFixedRows, FRowCount - 1), FRowCount - 1);
  // Scrolling up must come before the loop, because CellRect gives no usable top for a row above
  // FTopRow.
  if (FRow >= 0 && FRow < FTopRow) FTopRow = std::max(FRow, FFixedRows);
  // Scrolls down until the row starts at least one default row height above the bottom. With
  // HeightReal() 100, a bevel of 2, rows of 18 and one fixed row, row 6 starts at 110, 92 and 74
  // as FTopRow goes from 1 to 3; 74 is within the limit of 82. Stopping at FRow keeps the focused
  // row from being scrolled out.
  while (FRow >= 0 && CellRect(FCol < 0 ? 0 : FCol, FRow).Top > HeightReal() - FDefaultRowHeight &&
         FTopRow < FRowCount - 1 && FTopRow < FRow) {
    ++FTopRow;
  }
  // Moving the slider can call DoPosVerChanged, which would set the row again; the flag makes it
  // return.
  FMovingSlider = true;
  SetPosVer(std::max(0, FRow - FFixedRows));
  FMovingSlider = false;
  Invalidate();
}

void TLigStringGrid::SetCol(int AValue) {
  if (AValue == FCol) return;
  if (!FSkipFocusCheck && OnCanFocusCell) {
    bool allow = true;
    OnCanFocusCell(this, AValue, FRow, allow);
    if (!allow) return;
  }
  FPrevCol = FCol;
  FCol = FColCount <= 0 ? -1 : std::clamp(AValue, -1, FColCount - 1);
  if (FCol >= 0) {
    const int x = ColLeft(FCol);
    const int w = FColWidths[FCol];
    // Leaves 5 pixels between the cell and the edge it was hidden behind. With WidthReal() 196 and
    // PosHor() 0, a column at 182 of width 60 gives a position of 51, so its right edge lands at
    // 191.
    if (x < FFixedColsWidth + 5) SetPosHor(PosHor() - (FFixedColsWidth + 5 - x));
    else if (x + w + 5 > WidthReal()) SetPosHor(x + w + PosHor() - WidthReal() + 5);
  }
  Invalidate();
}

// Asks the handler once about the target cell. SetCol and SetRow on their own would ask about the
// cell in the new column and the old row, which may be refused although the target is allowed.
void TLigStringGrid::FocusCell(int ACol, int ARow) {
  if (OnCanFocusCell) {
    bool allow = true;
    OnCanFocusCell(this, ACol, ARow, allow);
    if (!allow) return;
  }
  FSkipFocusCheck = true;
  try {
    SetCol(ACol);
    SetRow(ARow);
  } catch (...) {
    FSkipFocusCheck = false;
    throw;
  }
  FSkipFocusCheck = false;
  // Fires even if the cell already had the focus, and passes the requested cell, not the clamped
  // one.
  if (OnFocusCell) OnFocusCell(this, ACol, ARow);
}

bool TLigStringGrid::CanSelectCell(int ACol, int ARow) {
  bool allow = true;
  if (OnCanSelectCell) OnCanSelectCell(this, ACol, ARow, allow);
  return allow;
}

int TLigStringGrid::IndexOfSelected(int ACol, int ARow) const {
  for (size_t i = 0; i < FSelectedCells.size(); ++i)
    if (FSelectedCells[i].X == ACol && FSelectedCells[i].Y == ARow) return int(i);
  return -1;
}

// With MultiSelect, a list that is not empty decides alone, so a focused cell missing from it is
// not selected. With an empty list EmptySelectionBhv decides, and without MultiSelect the focused
// cell is the selected one.
bool TLigStringGrid::IsSelected(int ACol, int ARow) {
  if (!CanSelectCell(ACol, ARow)) return false;
  if (FMultiSelect && !FSelectedCells.empty()) return IndexOfSelected(ACol, ARow) >= 0;
  if (FMultiSelect && EmptySelectionBhv == esbNoneSelected) return false;
  return IsFocused(ACol, ARow);
}

// Follows the same cases as IsSelected but does not ask OnCanSelectCell.
int TLigStringGrid::SelectedCount() const {
  if (!FMultiSelect) return 1;
  if (!FSelectedCells.empty()) return int(FSelectedCells.size());
  return EmptySelectionBhv == esbFocusedAsSelected ? 1 : 0;
}

// The result tells whether the cell may be selected, not its new state, so deselecting returns
// true as well. It does not repaint; MouseDown calls Invalidate after its changes.
bool TLigStringGrid::ToggleSelectedCell(int ACol, int ARow) {
  if (!CanSelectCell(ACol, ARow)) return false;
  const int i = IndexOfSelected(ACol, ARow);
  if (i >= 0) FSelectedCells.erase(FSelectedCells.begin() + i);
  else FSelectedCells.push_back(TPoint{ACol, ARow});
  return true;
}

bool TLigStringGrid::AddSelectedCell(int ACol, int ARow) {
  if (!CanSelectCell(ACol, ARow)) return false;
  if (IndexOfSelected(ACol, ARow) < 0) FSelectedCells.push_back(TPoint{ACol, ARow});
  return true;
}

// ----------------------------------------------------------------- input

void TLigStringGrid::KeyDown(Word& Key, TShiftState Shift) {
  int col = FCol, row = FRow;
  // A page is the visible rows less the fixed ones and one more: 10 visible rows with one fixed
  // move the focus by 8.
  const int p = VerVisibleItems - FFixedRows - 1;
  const bool ctrl = Shift.Contains(ssCtrl);
  switch (Key) {
    case VK_PRIOR: row = std::max(FFixedRows, row - p); break;
    case VK_NEXT: row = std::min(FRowCount - 1, row + p); break;
    case VK_END: col = FColCount - 1; break;
    case VK_HOME: col = FFixedCols; break;
    case VK_LEFT: if (col > FFixedCols) --col; break;
    case VK_RIGHT: if (col < FColCount - 1) ++col; break;
    case VK_UP: if (row > FFixedRows) --row; break;
    case VK_DOWN: if (row < FRowCount - 1) ++row; break;
    default:
      // Copies the text of the focused cell, whatever else is selected.
      if ((Key == 'C' || Key == VK_INSERT) && ctrl) {
        if (FCol >= 0 && FRow >= 0) Clipboard()->SetAsText(Cells(FCol, FRow));
        return;
      }
      TCustomLigScrollBox::KeyDown(Key, Shift);
      return;
  }
  if ((col != FCol || row != FRow) && CanSelectCell(col, row)) {
    SetCol(col);
    SetRow(row);
    // The focus has moved by now if the handler allowed it, so this call serves to report the cell
    // where it ended up through OnFocusCell.
    FocusCell(FCol, FRow);
  }
}

void TLigStringGrid::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomLigScrollBox::MouseDown(Button, Shift, X, Y);
  const int x = X - CtLeft(), y = Y - CtTop();
  if (x < 0 || y < 0 || x >= CtWidth() || y >= CtHeight()) {
    DoExit();
    return;
  }
  if (Button != mbLeft || LastButton() >= 0 || ThumbDragged() || x >= WidthReal() || y >= HeightReal()) return;
  int col = -1, row = -1;
  MouseToCell(x, y, col, row);
  // A miss is -1 and fails this test even when nothing is fixed.
  if (col < FFixedCols || row < FFixedRows) return;
  if (FMultiSelect) {
    const bool shift = Shift.Contains(ssShift), ctrl = Shift.Contains(ssCtrl);
    // Selects in reading order, like text, from the focused cell to the clicked one. With columns
    // 1 to 3 scrollable, focus at (2, 1) and a click at (1, 3), it covers columns 2 to 3 of row 1,
    // all of row 2 and column 1 of row 3. Without Ctrl the list is emptied first, so toggling
    // selects; with Ctrl, cells already selected in the range are deselected.
    if (shift) {
      if (!ctrl) FSelectedCells.clear();
      const int last = FColCount - 1;
      auto toggleRange = [&](int ARow, int AFrom, int ATo) {
        for (int c = std::max(AFrom, FFixedCols); c <= ATo; ++c) ToggleSelectedCell(c, ARow);
      };
      if (row == FRow) {
        toggleRange(row, std::min(col, FCol), std::max(col, FCol));
      } else if (row > FRow) {
        toggleRange(FRow, FCol, last);
        for (int r = FRow + 1; r < row; ++r) toggleRange(r, 0, last);
        toggleRange(row, 0, col);
      } else {
        toggleRange(FRow, 0, FCol);
        for (int r = row + 1; r < FRow; ++r) toggleRange(r, 0, last);
        toggleRange(row, col, last);
      }
    } else if (ctrl) {
      ToggleSelectedCell(col, row);
    } else {
      FSelectedCells.clear();
    }
    Invalidate();
  }
  // The focus moves last, because the ranges above start from the old FCol and FRow.
  FocusCell(col, row);
}

void TLigStringGrid::DoPosHorChanged() {
  TCustomLigScrollBox::DoPosHorChanged();
  Invalidate();
}

void TLigStringGrid::DoPosVerChanged() {
  if (FMovingSlider) return;
  TCustomLigScrollBox::DoPosVerChanged();
  // The slider counts scrollable rows only, so position 0 is the first row below the fixed ones.
  // Dragging it moves the focus, and SetRow does the scrolling.
  SetRow(PosVer() + FFixedRows);
  Invalidate();
}

// -------------------------------------------------------------- painting

void TLigStringGrid::DoFirstPaint() {
  TCustomLigScrollBox::DoFirstPaint();
  // Resize does nothing while Creating(), so the fixed sizes and scroll ranges are worked out
  // again before the first painting.
  SetFixedRows(FFixedRows);
  SetFixedCols(FFixedCols);
  FTopRow = FFixedRows;
}

void TLigStringGrid::DoPaint() {
  if (Destroying() || FbDestroyed) return;
  SetBorderStyle(FBevelSize > 0 ? bsSingle : bsNone);
  TCustomLigScrollBox::DoPaint();
  TCanvas& c = Canvas();
  c.SetFont(Font());
  if (!Enabled()) {
    const TColor fc = Font().Color();
    c.Font().SetColor(IsDarkColor(fc) ? AdjustColor(fc, 110) : AdjustColor(fc, -110));
  }
  // The area right of the last column and below the last row.
  int right = FBevelSize, bottom = FBevelSize;
  for (int i = 0; i < FColCount; ++i) right += FColWidths[i];
  right -= PosHor();
  for (int i = 0; i < FFixedRows; ++i) bottom += FRowHeights[i];
  for (int i = std::max(FTopRow, FFixedRows); i < FRowCount; ++i) bottom += FRowHeights[i];
  const int w = CtWidth() - (VerSliderShown() ? 18 : 0), h = CtHeight() - (HorSliderShown() ? 18 : 0);
  if (!FTransparent) {
    c.Brush().SetStyle(bsSolid);
    c.Brush().SetColor(DrawColor());
    if (right < w) c.FillRect(Rect(CtLeft() + std::max(right, 0), CtTop(), CtLeft() + w, CtTop() + h));
    if (bottom < h) c.FillRect(Rect(CtLeft(), CtTop() + bottom, CtLeft() + w, CtTop() + h));
  }
  // IsSelected calls OnCanSelectCell for each of these cells at every painting, even for rows
  // below the visible area, so that handler should be quick and change nothing.
  for (int r = std::max(FTopRow, FFixedRows); r < FRowCount; ++r) {
    for (int col = FFixedCols; col < FColCount; ++col) {
      TGridDrawState st = 0;
      if (IsSelected(col, r)) st |= gdSelected;
      if (IsFocused(col, r)) st |= gdFocused;
      DrawCell(col, r, st, CellRect(col, r));
    }
  }
  // Fixed cells are drawn after the scrollable ones to cover the parts that slide beneath them.
  // The fixed rows come last and so also own the corner.
  c.SetFont(FFixedFont);
  for (int r = std::max(FTopRow, FFixedRows); r < FRowCount; ++r)
    for (int col = 0; col < FFixedCols; ++col) DrawCell(col, r, gdFixed, CellRect(col, r));
  for (int r = 0; r < FFixedRows; ++r)
    for (int col = 0; col < FColCount; ++col) DrawCell(col, r, gdFixed, CellRect(col, r));
  c.SetFont(Font());
}

void TLigStringGrid::DrawCell(int ACol, int ARow, TGridDrawState AState, const TRect& ARect) {
  // These tests use coordinates relative to the content area, so they must come before the shift
  // to canvas coordinates.
  if (ARect.Top < FBevelSize && ARow >= FFixedRows) return;
  if (ARect.Right < FBevelSize) return;
  if (ARect.Left > WidthReal() || ARect.Top > HeightReal()) return;
  if (!OnDrawCell) {
    DrawCellDef(ACol, ARow, ARect, AState);
    return;
  }
  const TRect r = Rect(ARect.Left + CtLeft(), ARect.Top + CtTop(), ARect.Right + CtLeft(), ARect.Bottom + CtTop());
  // The handler gets canvas coordinates, while DrawCellDef expects the unshifted rectangle and
  // adds CtLeft() and CtTop() itself.
  OnDrawCell(this, ACol, ARow, r, AState);
  if (FGridLineWidth >= 1) {
    TCanvas& c = Canvas();
    c.Pen().SetColor(FGridLineColor);
    c.Pen().SetWidth(FGridLineWidth);
    // Keeps the line of a partly scrolled column from running across the fixed columns.
    const int left = ACol >= FFixedCols ? std::max(r.Left, CtLeft() + FFixedColsWidth) : r.Left;
    c.MoveTo(left, r.Bottom - 1);
    c.LineTo(r.Right, r.Bottom - 1);
    if (ACol < FColCount - 1) {
      c.MoveTo(r.Right - 1, r.Top);
      c.LineTo(r.Right - 1, r.Bottom);
    }
  }
}

void TLigStringGrid::DrawCellDef(int ACol, int ARow, const TRect& ARect, TGridDrawState AState) {
  TCanvas& c = Canvas();
  TRect r = Rect(ARect.Left + CtLeft(), ARect.Top + CtTop(), ARect.Right + CtLeft(), ARect.Bottom + CtTop());
  const bool selected = (AState & gdSelected) != 0, fixed = (AState & gdFixed) != 0;
  const TColor selColor = Enabled() ? FSelectionColor : AdjustColorHLS(FSelectionColor, 0, -10, -30);
  c.Brush().SetStyle(bsSolid);
  if (selected) c.Brush().SetColor(selColor);
  else if (fixed) {
    c.Brush().SetColor(FFixedColor);
    c.Font().SetColor(FFixedFont.Color());
  } else c.Brush().SetColor(DrawColor());
  if (FTransparent && !selected) c.Brush().SetStyle(bsClear);
  TRect clip = r;
  // Text and lines of a partly scrolled column start at the right edge of the fixed columns.
  if (!fixed && ACol >= FFixedCols) clip.Left = std::max(clip.Left, CtLeft() + FBevelSize + FFixedColsWidth);
  if (selected && Enabled() && !FTransparent) {
    if (Focused())
      DrawGradientFromEdges(c, r, AdjustColorRGB(FSelectionColor, 8, 8, 8), AdjustColorRGB(FSelectionColor, -12, -12, -12), 0);
    else
      DrawGradientFromEdges(c, r, AdjustColorHLS(FSelectionColor, 0, -10, -30), AdjustColorHLS(FSelectionColor, 0, -20, -45), 0);
    // The gradient is the background now, so the text must not fill its own behind it.
    c.Brush().SetStyle(bsClear);
  } else if (fixed && !FTransparent) {
    if (FFixed3D) {
      DrawGradientVertical(c, r, AdjustColor(FFixedColor, 25), AdjustColor(FFixedColor, -15));
      c.Brush().SetStyle(bsClear);
    } else {
      c.FillRect(r);
    }
  }
  // A font height can be negative, hence abs. In a row of 18 with a height of -11 the text starts
  // (18 - 11 - 1) / 2 - 1 = 2 pixels below the top of the cell.
  const int th = std::abs(c.Font().Height());
  c.TextRect(clip, r.Left + 3, r.Top + (RowHeights(ARow) - th - 1) / 2 - 1, Cells(ACol, ARow));
  c.Brush().SetStyle(bsSolid);
  if (!FTransparent) {
    c.Pen().SetColor(FGridLineColor);
    c.Pen().SetWidth(1);
    c.MoveTo(clip.Left, r.Bottom - 1);
    c.LineTo(r.Right, r.Bottom - 1);
    c.MoveTo(r.Right - 1, r.Top);
    c.LineTo(r.Right - 1, r.Bottom);
    // The focus mark runs along the right and bottom edges, one pixel inside the grid lines, and
    // shows only while the control itself has the focus.
    if ((AState & gdFocused) && Focused()) {
      c.Pen().SetColor(0x800000);
      c.MoveTo(r.Right - 2, r.Top);
      c.LineTo(r.Right - 2, r.Bottom - 2);
      c.LineTo(clip.Left - 1, r.Bottom - 2);
    }
  }
}

void TLigStringGrid::DoAfterPaint() {
  // The bevel is drawn after the cells so that it lies on top of their edges.
  if (!FTransparent && FBevelSize > 0)
    DrawBevel(Canvas(), CtLeft(), CtTop(), CtRight(), CtBottom(), clRed, false, clWhite, clWhite, ColorEn(), Enabled(),
              FBevelKind);
  TCustomLigScrollBox::DoAfterPaint();
}
