// Painting the grid cell by cell and keeping its current cell: the order of
// painting, texts placed by their column's justification and cut with
// "..." when too wide, glyphs and bitmaps, title gradients with shadowed
// text, sort arrows, row marks, the current-row gradient, the grid lines,
// the wait and empty labels, and the moves of the current cell.
//
// One bad cell never stops a paint: each cell swallows its own failure.

#include <algorithm>
#include <map>
#include <memory>
#include <tuple>

#include "Components/colour/LibColorConv.h"
#include "Components/colour/LibColors.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigGridSortSchemes.h"
#include "platform/core/Classes.h"
#include "platform/core/SysUtils.h"

// Highest sort priority that still gets an arrow. DrawSortArrow takes the priority as (SortType +
// 1) / 2, so with 1 here SortType 1 and 2 show an arrow and 3, of priority 2, shows none.
int SortArrowPriorities = 1;
QString GridWaitLabelText = QStringLiteral("Proszę czekać, odczyt danych...");
QString GridEmptyLabelText = QStringLiteral("Brak danych");

// Raised by Measure and, through the pointer FitCellText hands over, by TextFitLength; it steers
// nothing in the painting.
long long GridTextMeasurements = 0;

namespace {

// Gap between the cell's edge and its text, used from the left edge and, for right and currency
// justification, from the right edge too.
constexpr int TextOffsetX = 3;

int Measure(const TCanvas& ACanvas, const QString& AText) {
  ++GridTextMeasurements;
  return ACanvas.TextWidth(AText);
}
const QString Dots = QStringLiteral("...");

// The width of "..." in the canvas's font, measured again only when the font
// changes shape.
int DotsWidth(const TCanvas& ACanvas) {
  // One font and one width are remembered for all callers, so two fonts used in turn are measured
  // again at each change. A width of -1 means nothing has been measured yet.
  static TFont font;
  static int width = -1;
  if (width < 0 || !font.SameShape(ACanvas.Font())) {
    width = Measure(ACanvas, Dots);
    font.Assign(ACanvas.Font());
  }
  return width;
}

// Control characters other than CR and LF become blanks.
QString PrintableText(QString AText) {
  auto control = [](QChar ch) { return ch.unicode() < 32 && ch != QLatin1Char('\r') && ch != QLatin1Char('\n'); };
  // Most texts have none: left shared, not copied.
  if (std::none_of(AText.cbegin(), AText.cend(), control)) return AText;
  // AText is the function's own copy, so writing to it detaches it and leaves the caller's string
  // as it was.
  for (QChar& ch : AText)
    if (control(ch)) ch = QLatin1Char(' ');
  return AText;
}

// The current row's gradient from the edges and the row marks' horizontal
// one, kept as bitmaps per size and colours: every paint repeats a few of
// them. A bitmap holds exactly the pixels its gradient sets: from the edges
// all of the rectangle but its last column, horizontally one column beyond.
enum TKeptGradient { kgFromEdges, kgHorizontal };

// The reference points into the static map and holds only until a later call empties it, so
// callers draw the bitmap at once and don't store it.
const TBitmap& KeptGradient(TKeptGradient AKind, int AWidth, int AHeight, TColor A, TColor B) {
  using TKey = std::tuple<int, int, int, TColor, TColor>;
  static std::map<TKey, std::unique_ptr<TBitmap>> kept;
  const TKey key{AKind, AWidth, AHeight, A, B};
  auto it = kept.find(key);
  if (it == kept.end()) {
    // The 65th distinct key drops all 64 kept bitmaps before its own is added. This bounds the
    // memory while column widths or colours keep changing.
    if (kept.size() >= 64) kept.clear();
    std::unique_ptr<TBitmap> bitmap;
    if (AKind == kgFromEdges) {
      // One column less than the rectangle, so AWidth must be at least 2; KeepsGradient checks
      // that before a caller gets here.
      bitmap = std::make_unique<TBitmap>(AWidth - 1, AHeight);
      DrawGradientFromEdges(bitmap->Canvas(), Rect(0, 0, AWidth, AHeight), A, B, 0);
    } else {
      bitmap = std::make_unique<TBitmap>(AWidth + 1, AHeight);
      DrawGradientHorizontal(bitmap->Canvas(), Rect(0, 0, AWidth, AHeight), A, B);
    }
    it = kept.emplace(key, std::move(bitmap)).first;
  }
  return *it->second;
}

// Sizes a kept gradient is used for (the gradients leave out larger runs).
bool KeepsGradient(const TCanvas& ACanvas, int AWidth, int AHeight) {
  // A recording canvas gets the gradient's own lines instead of a bitmap. The lower limit of 2
  // also keeps the narrower edge bitmap from having no width.
  return !ACanvas.Recording() && AWidth >= 2 && AWidth <= 2000 && AHeight >= 2 && AHeight <= 2000;
}

// As DrawGradientFromEdges from the first row 0.
void DrawRowGradient(TCanvas& C, const TRect& R, TColor AEdge, TColor AMiddle) {
  const int w = R.Right - R.Left, h = R.Bottom - R.Top;
  // Lines of a thin pen in copy mode, every row drawn: the kept bitmap's pixels.
  if (KeepsGradient(C, w, h) && R.Top >= 0 && C.Pen().Width() <= 1 && C.Pen().Mode() == pmCopy) {
    C.Draw(R.Left, R.Top, KeptGradient(kgFromEdges, w, h, AEdge, AMiddle));
    // Copying a bitmap draws no lines, so the pen is put where the line-by-line gradient would
    // leave it. For a row from 0 to 20 that is y = 20 - 10 - 1 = 9.
    C.MoveTo(R.Right - 1, R.Bottom - h / 2 - 1);  // where the last line ends
    return;
  }
  DrawGradientFromEdges(C, R, AEdge, AMiddle, 0);
}

void DrawMarkGradient(TCanvas& C, const TRect& R, TColor ALeft, TColor ARight) {
  const int w = R.Right - R.Left, h = R.Bottom - R.Top;
  if (KeepsGradient(C, w, h)) {
    C.Draw(R.Left, R.Top, KeptGradient(kgHorizontal, w, h, ALeft, ARight));
    return;
  }
  DrawGradientHorizontal(C, R, ALeft, ARight);
}

// Blanks at the end would use up width and push centred text to the left. Blanks at the start
// stay, and a text of blanks alone comes out empty.
QString WithoutTrailingBlanks(const QString& AText) {
  int n = AText.size();
  while (n > 0 && AText[n - 1] == QLatin1Char(' ')) --n;
  return AText.left(n);
}

}  // namespace

// In a cell 100 pixels wide a text of up to 95 pixels is returned whole. A wider one is cut to the
// longest beginning within 88 pixels, followed by the dots. Below 10 pixels, or where the dots
// alone don't fit, the result is empty and callers draw no text.
QString FitCellText(const TCanvas& ACanvas, const QString& AText, int ACellWidth) {
  if (ACellWidth < 10) return QString();
  if (Measure(ACanvas, AText) <= ACellWidth - 5) return AText;
  if (DotsWidth(ACanvas) > ACellWidth - TextOffsetX) return QString();
  // The longest beginning within the cell less 12 pixels.
  const int len = ACanvas.TextFitLength(AText, ACellWidth - 12, &GridTextMeasurements);
  return AText.left(len) + Dots;
}

// ---------------------------------------------------------------- paint

void TLigGrid::DoPaint() {
  if (Loading() || !FbCreated || IsFormCreating() || IsGridDestroying() || !Visible() || BlockPaint) return;
  // The first paint needs its ranges and column widths before any cell rectangle is asked for. The
  // wait flag raised here is the one DoAfterPaint reads when it picks a label.
  if (FBeforeFirstPaint) {
    FPaintWaitLabel = true;
    UpdateRanges();
    RecalcColumnWidths();
    DoFirstPaintTasks();
  }
  TCustomLigScrollBox::DoPaint();
  TCanvas& c = Canvas();
  // The destructor runs on every way out of the paint, an exception included, so neither the fills
  // nor the geometry flag outlives it. With FCellFilled empty, CellPrefilled answers false until
  // the next plan.
  struct TGeometryScope {
    TLigGrid* Grid;
    ~TGeometryScope() {
      Grid->FPaintGeometry = false;
      Grid->FRowFills.clear();
      Grid->FCellFilled.clear();
    }
  } geometry{this};
  try {
    KeepPaintGeometry();
    c.SetFont(Font());
    // Measured in the data font, which must be set first. DrawCell centres titles and data texts
    // alike with this height.
    FFontHeight = c.TextHeight(QStringLiteral("S")) - 1;
    const int lastRow = LastVisibleGridRow();
    const int firstCol = FmInd;
    // The scrollable columns from the first one wholly right of the visible
    // width on draw nothing.
    int colEnd = FColCount;
    while (colEnd > std::max(firstCol, FFixedCols) && CellRect(colEnd - 1, 0).Left >= WidthReal()) --colEnd;
    // The plan must come before the lines: PaintGridLines leaves out the stretches the fills will
    // cover, and FillRows lays those fills only later. Cells then find their background through
    // CellPrefilled and draw just their content on it.
    PlanRowFills(lastRow, colEnd);
    PaintGridLines();
    for (int r = 0; r < FFixedRows && r < FRowCount; ++r)
      for (int col = firstCol; col < colEnd; ++col) DrawCell(col, r);
    if (FIndicator) {
      for (int r = 0; r < FFixedRows && r < FRowCount; ++r) DrawCell(0, r);
      for (int r = FTopGridRow; r <= lastRow; ++r) DrawCell(0, r);
    }
    // The fills go over the grid lines and under the cell contents. Moved after the cell loop
    // below, they would wipe out the texts.
    FillRows();
    for (int col = firstCol; col < colEnd; ++col)
      for (int r = FTopGridRow; r <= lastRow; ++r) DrawCell(col, r);
    PaintFreeArea(lastRow);
    PaintMouseOperation();
  } catch (const std::exception&) {
    // The next paint tries again.
  }
  // Reached after a caught failure as well, so it tells that a paint was gone through, not that it
  // succeeded.
  FPainted = true;
}

// A row only partly in view counts as visible. With no data row in view the result is FTopGridRow
// - 1, for instance 2 for a top row of 3, so loops running up to it do nothing.
int TLigGrid::LastVisibleGridRow() const {
  const int limit = HeightReal();
  int last = FTopGridRow - 1;
  for (int r = FTopGridRow; r < FRowCount && CellRect(0, r).Top < limit; ++r) last = r;
  return last;
}

// Fills what the cells leave as two rectangles: the strip right of the last column over the full
// height, then the space under the last row up to that strip. With a border of 1, columns of 300
// in all, a scroll of 50 and a width of 500, the strip runs from 251 to 500.
void TLigGrid::PaintFreeArea(int ALastRow) {
  TCanvas& c = Canvas();
  const int border = iBorder();
  const int right = std::min(WidthReal(), border + FAllColsWidth - PosHor());
  // Without a visible data row the free area starts directly under the fixed rows.
  const int bottom = ALastRow >= FTopGridRow ? CellRect(0, ALastRow).Bottom : border + FixedRowsHeight();
  c.Brush().SetStyle(bsSolid);
  c.Brush().SetColor(AdjustColorForState(ColorBase()));
  const int w = WidthReal(), h = HeightReal();
  if (right < w) c.FillRect(Rect(CtLeft() + std::max(border, right), CtTop() + border, CtLeft() + w, CtTop() + h));
  if (bottom < h) c.FillRect(Rect(CtLeft() + border, CtTop() + bottom, CtLeft() + std::min(right, w), CtTop() + h));
}

// Runs after the cells and the free area, so its marks lie on top of both. Sizing a column shows
// one vertical line, and only while the mouse button is down; moving one shows a frame between the
// two boundaries.
void TLigGrid::PaintMouseOperation() {
  TCanvas& c = Canvas();
  const int top = iBorder(), bottom = HeightReal() - 1;
  c.Pen().SetWidth(1);
  c.Pen().SetStyle(psSolid);
  c.Pen().SetColor(clBlack);
  if (FGridMouseOperation == gmoColSizing && FColumnOperation >= 0 && MouseBtnLeft()) {
    c.MoveTo(CtLeft() + FColumnBoundaryX2, CtTop() + top);
    c.LineTo(CtLeft() + FColumnBoundaryX2, CtTop() + bottom);
  } else if (FGridMouseOperation == gmoColMoving && FShowColMoveRect) {
    c.Brush().SetColor(clBlack);
    c.FrameRect(Rect(CtLeft() + FColumnBoundaryX1, CtTop() + top, CtLeft() + FColumnBoundaryX2, CtTop() + bottom));
  }
}

// Each line lies on the last pixel row or column of its cell. The part belonging to the fixed
// columns or fixed rows takes FixedLineColor, and the pen then goes on in FixedColor.
void TLigGrid::PaintGridLines() {
  TCanvas& c = Canvas();
  const int border = iBorder();
  const int lastRow = LastVisibleGridRow();
  const int right = std::min(WidthReal(), border + FAllColsWidth - PosHor());
  const int fixedRight = std::min(right, border + FFixedColsWidth);
  c.Pen().SetWidth(1);
  c.Pen().SetStyle(psSolid);
  // The rows' fills (PlanRowFills) cover their stretches of the lines:
  // only what they leave is drawn, as LineTo from the pen's place would
  // draw it.
  const auto fillsOf = [this](int ARow) -> const TRowFills* {
    return ARow >= FTopGridRow && size_t(ARow - FTopGridRow) < FRowFills.size() ? &FRowFills[size_t(ARow - FTopGridRow)]
                                                                                 : nullptr;
  };
  // Draws from the pen's place to the given point, leaving out the covered stretches. From 0 to
  // 100 with 20-50 and 50-60 covered, it draws 0-20 and 60-100.
  const auto lineTo = [&c](int AX, int AY, const std::vector<std::pair<int, int>>& ACovered) {
    const TPoint from = c.PenPos();
    const bool across = from.Y == AY;
    const int start = across ? from.X : from.Y, end = across ? AX : AY;
    // Only a line drawn forwards along a row or a column is cut.
    if (ACovered.empty() || start >= end || (!across && from.X != AX)) {
      c.LineTo(AX, AY);
      return;
    }
    int at = start;
    // Relies on stretches sorted by their start and not overlapping. PlanRowFills adds them from
    // left to right, and the column loop below collects its own from top to bottom.
    for (const auto& [a, b] : ACovered) {
      if (b <= at) continue;
      if (a >= end) break;
      if (a > at) {
        c.MoveTo(across ? at : AX, across ? AY : at);
        c.LineTo(across ? a : AX, across ? AY : a);
      }
      at = std::max(at, b);
    }
    if (at < end) {
      c.MoveTo(across ? at : AX, across ? AY : at);
      c.LineTo(AX, AY);
    }
    // The pen ends at the target even if the last stretch was covered, because the next call takes
    // its start from the pen's place.
    c.MoveTo(AX, AY);
  };
  const std::vector<std::pair<int, int>> none;
  // Fixed rows have no planned fills, so their lines are drawn whole. The second colour starts
  // where the first stopped, at the right edge of the fixed columns.
  auto rowLine = [&](int ARow) {
    const int y = CtTop() + CellRect(0, ARow).Bottom - 1;
    const TRowFills* fills = fillsOf(ARow);
    const auto& covered = fills ? fills->Runs : none;
    c.Pen().SetColor(FixedLineColor());
    c.MoveTo(CtLeft() + border, y);
    lineTo(CtLeft() + fixedRight, y, covered);
    c.Pen().SetColor(FixedColor());
    lineTo(CtLeft() + right, y, covered);
  };
  for (int r = 0; r < FFixedRows && r < FRowCount; ++r) rowLine(r);
  for (int r = FTopGridRow; r <= lastRow; ++r) rowLine(r);
  const int titleBottom = CtTop() + border + FixedRowsHeight();
  const int gridBottom = lastRow >= FTopGridRow ? CtTop() + CellRect(0, lastRow).Bottom : titleBottom;
  std::vector<std::pair<int, int>> covered;
  for (int col = 0; col < FColCount; ++col) {
    // Columns without width, those whose right edge lies beyond the visible width, and scrolled
    // ones hidden under the fixed columns get no line.
    const TRect r = CellRect(col, 0);
    if (r.Right - r.Left < 1 || r.Right > WidthReal() || (col >= FFixedCols && r.Right <= border + FFixedColsWidth))
      continue;
    const int x = CtLeft() + r.Right - 1;
    // The data rows whose fills take in the column's line.
    covered.clear();
    for (int row = FTopGridRow; row <= lastRow && !FRowFills.empty(); ++row) {
      const TRowFills* fills = fillsOf(row);
      if (!fills || std::none_of(fills->Runs.begin(), fills->Runs.end(),
                                 [x](const auto& ARun) { return ARun.first <= x && x < ARun.second; }))
        continue;
      const TRect cell = CellRect(col, row);
      const int top = CtTop() + cell.Top, bottom = CtTop() + cell.Bottom;
      // Rows that touch are joined, so 40-60 and 60-80 become one stretch 40-80 and the line is
      // cut as seldom as possible.
      if (!covered.empty() && covered.back().second == top)
        covered.back().second = bottom;
      else
        covered.emplace_back(top, bottom);
    }
    // The title part is drawn whole, as fills cover data rows only. It leaves the pen at
    // titleBottom, where the next part begins.
    c.Pen().SetColor(FixedLineColor());
    c.MoveTo(x, CtTop() + border);
    c.LineTo(x, titleBottom);
    c.Pen().SetColor(FixedColor());
    lineTo(x, gridBottom, covered);
  }
}

// ---------------------------------------------------------------- row fills

void TLigGrid::PlanRowFills(int ALastRow, int AColEnd) {
  // Cleared before the early returns below, so giving up the plan leaves both lists empty and each
  // cell then fills its own background.
  FRowFills.clear();
  FCellFilled.clear();
  TCanvas& c = Canvas();
  // A recorded paint keeps every cell's own fill.
  if (c.Recording() || ALastRow < FTopGridRow || AColEnd <= FmInd) return;
  const int rows = ALastRow - FTopGridRow + 1;
  // Row length of the flat arrays: a cell's index is (row - FTopGridRow) * FCellFillCols + (column
  // - FmInd). With top row 5, FmInd 1 and 4 columns, column 3 of row 7 has index 2 * 4 + 2 = 10.
  // CellPrefilled counts the same way.
  FCellFillCols = AColEnd - FmInd;
  // Only texts and pictures cut to their cells are drawn on the fills. A
  // glyph of a yes/no column larger than its cell spills over its
  // neighbours, which must then be filled after it, cell by cell.
  const int glyphWidth = std::max(FGlyphYes.Width(), FGlyphNo.Width());
  const int glyphHeight = std::max(FGlyphYes.Height(), FGlyphNo.Height());
  for (int col = FmInd; col < AColEnd; ++col) {
    const TColumnDesc* desc = Desc(DescIndexByOrderOnGridQuiet(col));
    if (!desc || desc->ColumnDataType != cdtBoolean || desc->BoolDisplay != bdGlyphs) continue;
    // One column too narrow for its glyphs gives up the plan for the whole paint, not just for
    // that column. DrawDataCell draws these glyphs without a clip.
    if (ColWidthAt(col) < glyphWidth) return;
    for (int r = FTopGridRow; r <= ALastRow; ++r)
      if (RowHeightAt(r) < glyphHeight) return;
  }
  FRowFills.assign(size_t(rows), {});
  FCellFilled.assign(size_t(rows) * size_t(FCellFillCols), 0);
  FCellFill.assign(FCellFilled.size(), 0);
  const int border = iBorder();
  for (int r = FTopGridRow; r <= ALastRow; ++r) {
    // The same test as for a current row in DrawDataCell, which draws the gradient itself. If the
    // two differed, a cell could be filled twice or not at all.
    if (r == FCurrentRowOnGrid && r < FFixedRows + FCachedRowsCurrent) continue;  // its gradient
    // DrawSpacerRow fills such a row across all columns by itself.
    if (IsSpacerRow(r)) continue;
    TRowFills& fills = FRowFills[size_t(r - FTopGridRow)];
    for (int col = FmInd; col < AColEnd; ++col) {
      TRect cell;
      if (!CellShown(col, r, cell)) continue;
      // A scrollable cell partly under the fixed columns is filled over
      // them after they are drawn.
      if (col >= FFixedCols && cell.Left < border + FFixedColsWidth) continue;
      const TColumnDesc* desc = Desc(DescIndexByOrderOnGridQuiet(col));
      // DrawCell leaves out the same columns, so no background is planned for a cell that will
      // have no content drawn.
      if (!desc || !desc->Visible() || desc->BlockedVis) continue;
      const TColor color = DataCellColor(col, r);
      const size_t at = size_t(r - FTopGridRow) * size_t(FCellFillCols) + size_t(col - FmInd);
      FCellFilled[at] = 1;
      FCellFill[at] = color;
      const int left = CtLeft() + cell.Left, right = CtLeft() + cell.Right;
      // A cell extends the last run only if it starts exactly where that run ends and has the same
      // colour: 10-60 and 60-90 become one rectangle 10-90. Runs are kept in canvas coordinates,
      // with CtLeft already added.
      if (!fills.Runs.empty() && fills.Runs.back().second == left && fills.Colors.back() == color)
        fills.Runs.back().second = right;
      else {
        fills.Runs.emplace_back(left, right);
        fills.Colors.push_back(color);
      }
    }
  }
}

// The plan holds only left and right edges; top and bottom come from the row's rectangle. Rows
// left out of the plan have no runs and are passed over.
void TLigGrid::FillRows() {
  TCanvas& c = Canvas();
  c.Brush().SetStyle(bsSolid);
  for (size_t i = 0; i < FRowFills.size(); ++i) {
    const TRowFills& fills = FRowFills[i];
    if (fills.Runs.empty()) continue;
    const TRect row = CellRect(FmInd, FTopGridRow + int(i));
    for (size_t k = 0; k < fills.Runs.size(); ++k) {
      c.Brush().SetColor(fills.Colors[k]);
      c.FillRect(Rect(fills.Runs[k].first, CtTop() + row.Top, fills.Runs[k].second, CtTop() + row.Bottom));
    }
  }
}

// AColor is set only when the answer is true. Fixed rows and the row marks' column are outside the
// plan, and their answer is false.
bool TLigGrid::CellPrefilled(int ACol, int ARow, TColor& AColor) const {
  if (FCellFilled.empty() || ARow < FTopGridRow || ACol < FmInd || ACol - FmInd >= FCellFillCols) return false;
  const size_t at = size_t(ARow - FTopGridRow) * size_t(FCellFillCols) + size_t(ACol - FmInd);
  if (at >= FCellFilled.size() || !FCellFilled[at]) return false;
  AColor = FCellFill[at];
  return true;
}

// ---------------------------------------------------------------- one cell

bool TLigGrid::CellShown(int ACol, int ARow, TRect& ACell) const {
  // The rectangle is set whatever the answer, relative to the control and not to the canvas, so
  // callers add CtLeft and CtTop.
  ACell = CellRect(ACol, ARow);
  if (ACell.Right - ACell.Left < 2 || ACell.Left >= WidthReal() || ACell.Top >= HeightReal()) return false;
  // A scrolled column wholly behind the fixed ones is not shown; one that sticks out by even a
  // pixel is.
  if (ACol >= FFixedCols && ACell.Right <= iBorder() + FFixedColsWidth) return false;
  if (ARow >= FFixedRows && ARow < FTopGridRow) return false;
  // The cell under the open editor is left out, so painting doesn't draw its text a second time
  // beneath the editor.
  return !(FEditorVisible && ACol == FEditorCol && ARow == FEditorRow);
}

// Sorts a cell by kind and hands it on. Spacer rows and row marks are settled first because they
// need no column description; titles and data cells share the text, width and clip worked out
// here.
void TLigGrid::DrawCell(int ACol, int ARow) {
  try {
    TRect cell;
    if (!CellShown(ACol, ARow, cell)) return;
    const int border = iBorder();
    const bool scrollable = ACol >= FFixedCols;
    TCanvas& c = Canvas();
    const TRect r = Rect(CtLeft() + cell.Left, CtTop() + cell.Top, CtLeft() + cell.Right, CtTop() + cell.Bottom);
    // The clip leaves out the cell's first pixel column and stops at the visible width. For
    // scrollable cells it also starts no earlier than the fixed columns' right edge, so their text
    // can't run over those.
    TRect clip = Rect(r.Left + 1, r.Top, std::min(r.Right, CtLeft() + WidthReal()), r.Bottom);
    if (scrollable) clip.Left = std::max(clip.Left, CtLeft() + border + FFixedColsWidth);
    const bool title = ARow < FFixedRows;
    // Set for each cell, because the cell before may have left a disabled-row font, a blended
    // colour or the small font of a sort arrow's digit.
    c.SetFont(title ? FFixedFont : Font());
    // Centres the text by the height DoPaint measured: a row of 20 and a font height of 12 give 4
    // pixels above it, plus FFontDescentY. Row 0 sits one pixel lower.
    const int textY =
        r.Top + (RowHeightAt(ARow) - FFontHeight) / 2 + FFontDescentY + (ARow == 0 ? 1 : 0);
    if (!title && IsSpacerRow(ARow)) {
      // The whole spacer row is drawn once, at its first column; the other columns have nothing to
      // add.
      if (ACol == FmInd) DrawSpacerRow(ARow, r);
      return;
    }
    if (ACol < FmInd) {
      DrawIndicatorCell(ARow, r);
      return;
    }
    const int d = DescIndexByOrderOnGridQuiet(ACol);
    const TColumnDesc* desc = Desc(d);
    if (!desc || !desc->Visible() || desc->BlockedVis) return;
    const int dataRow = FSpacerRowsEnabled ? DataRowNoAt(ARow) : ARow;
    // DoPaint, the only caller, has found the grid alive.
    const QString text = PrintableText(title ? desc->Title : ShownCellText(d, dataRow));
    // While a column is being opened its text is fitted to the width it will end with, so the cut
    // doesn't change at each step. The clip still holds the text to the present width.
    const int width = ACol == FShowingColumn && FShowingColumnDestWidth > 0 ? FShowingColumnDestWidth
                                                                              : r.Right - r.Left;
    if (title) {
      // The kept image is tried first; false means it can't be used for this cell, and the title
      // is then drawn directly.
      if (!DrawKeptTitle(d, r, clip, text, width, textY)) DrawTitleCell(c, d, r, clip, text, width, textY);
      return;
    }
    DrawDataCell(d, ACol, ARow, dataRow, r, clip, text, width, textY);
  } catch (const std::exception&) {
    // A bad cell stays unpainted.
  }
}

void TLigGrid::DrawSpacerRow(int ARow, const TRect& ARect) {
  TCanvas& c = Canvas();
  const int border = iBorder();
  // Covers all columns up to the visible width, not just the cell the call was made for.
  const TRect r = Rect(CtLeft() + border, ARect.Top, CtLeft() + std::min(WidthReal(), border + FAllColsWidth - PosHor()),
                       ARect.Bottom);
  c.Brush().SetStyle(bsSolid);
  c.Brush().SetColor(SpacerRowColor());
  c.FillRect(r);
  c.SetFont(FSpacerRowFont);
  const int d = DescIndexByColName(FSpacerRowsGenCol);
  const QString text = d >= 0 ? PrintableText(CellDisplayText(d, ARow)) : QString();
  const int tw = Measure(c, text);
  // The text is placed within the width of all columns and then moved by PosHor, so it scrolls
  // with them. With 600 in all and a text of 100 it starts at 15, at 485 for right or at 250 for
  // centre.
  const int total = FAllColsWidth;
  int x = 15;
  if (FSpacerRowAligment == taRightJustify) x = total - 15 - tw;
  else if (FSpacerRowAligment == taCenter) x = (total - tw) / 2;
  c.Brush().SetStyle(bsClear);
  c.TextRect(r, CtLeft() + border + x - PosHor(), ARect.Top + (ARect.Bottom - ARect.Top - c.TextHeight(text)) / 2,
             text);
  c.Brush().SetStyle(bsSolid);
}

void TLigGrid::DrawIndicatorCell(int ARow, const TRect& ARect) {
  TCanvas& c = Canvas();
  const TColor fixed = FixedColor();
  DrawMarkGradient(c, ARect, AdjustColorRGB(fixed, 50, 50, 70), fixed);
  if (ARow < FFixedRows) {
    if (SortSchemesEnabled && !FGlyphSortScheme.Empty())
      c.Draw(ARect.Left + (ARect.Right - ARect.Left - FGlyphSortScheme.Width()) / 2,
             ARect.Top + (ARect.Bottom - ARect.Top - FGlyphSortScheme.Height()) / 2, FGlyphSortScheme);
    return;
  }
  // Rows past the cached data keep the plain gradient, without a selection glyph or a current-row
  // frame.
  if (ARow >= FFixedRows + FCachedRowsCurrent) return;
  if (RowIsSelected(ARow) && !FGlyphSelectRow.Empty()) c.Draw(ARect.Left + 2, ARect.Top + 2, FGlyphSelectRow);
  if (ARow == FCurrentRowOnGrid) {
    // With no grid lines both frames move in by one pixel. The second lies directly inside the
    // first, which makes a border two pixels thick.
    const int in = FGridLineWidth == 0 ? 1 : 0;
    c.Brush().SetColor(clBlack);
    c.FrameRect(Rect(ARect.Left + in, ARect.Top + in, ARect.Right - in, ARect.Bottom - in));
    c.FrameRect(Rect(ARect.Left + in + 1, ARect.Top + in + 1, ARect.Right - in - 1, ARect.Bottom - in - 1));
  }
}

void TLigGrid::DrawCurrentRowBackground(const TRect& ARect, TColor ARowColor) {
  // The gradient's colours, worked out again only for another row colour
  // or focus: each cell of the current row asks for the same.
  static struct {
    // Shared by all grids. Known stays false until the first call, so the zero colours are never
    // taken for worked-out ones.
    bool Known = false, Focused = false;
    TColor Row = 0, Edge = 0, Middle = 0;
  } last;
  const bool focused = Focused();
  if (!last.Known || last.Row != ARowColor || last.Focused != focused) {
    last.Known = true;
    last.Row = ARowColor;
    last.Focused = focused;
    // With focus, edge and middle move 22 to either side of the row's colour and the gradient
    // stands out. Without it they move by only -10 and -5 while the last component drops sharply,
    // so the row looks faint and greyish.
    last.Edge = focused ? AdjustColorHLS(ARowColor, 0, -22, 0) : AdjustColorHLS(ARowColor, 0, -10, -160);
    last.Middle = focused ? AdjustColorHLS(ARowColor, 0, 22, 0) : AdjustColorHLS(ARowColor, 0, -5, -130);
  }
  DrawRowGradient(Canvas(), ARect, last.Edge, last.Middle);
}

// Works from back to front: font, background, then bitmap, glyph or text, and the current cell's
// frame last so nothing covers it. Bitmap and yes/no cells return before the text part.
void TLigGrid::DrawDataCell(int ADesc, int ACol, int ARow, int ADataRow, const TRect& ARect, const TRect& AClip,
                            const QString& AText, int AWidth, int ATextY) {
  TCanvas& c = Canvas();
  const TColumnDesc* desc = Desc(ADesc);
  if (FDisabledRowsEnabled && IsDisabledRow(ADataRow)) c.SetFont(FDisabledRowsFont);
  // Mixed into whichever font is set by now, so a disabled row's font in a disabled grid is toned
  // down too.
  if (!Enabled()) c.Font().SetColor(BlendColors(c.Font().Color(), ColorBase()));
  const bool hasData = ARow < FFixedRows + FCachedRowsCurrent;
  const bool current = hasData && ARow == FCurrentRowOnGrid;
  c.Brush().SetStyle(bsSolid);
  if (TColor filled; !current && CellPrefilled(ACol, ARow, filled)) {
    // The background is already there; only the brush gets the colour it would have after a fill.
    c.Brush().SetColor(filled);
  } else {
    const TColor back = DataCellColor(ACol, ARow);
    if (current) {
      DrawCurrentRowBackground(ARect, back);
    } else {
      c.Brush().SetColor(back);
      c.FillRect(ARect);
    }
  }
  // Text drawn with a solid brush would put a box over the gradient or fill just laid.
  c.Brush().SetStyle(bsClear);
  const bool bitmaps = desc->ColumnDataType == cdtBitmaps || desc->UseBitmaps;
  int indent = 0;
  if (bitmaps && hasData) {
    const QString key = CellByDesc(ADesc, ADataRow);
    // The key list and the bitmaps go by the same index. A missing list, an unknown key or an
    // empty slot just means no bitmap.
    const int k = desc->BmpKeysList ? desc->BmpKeysList->IndexOf(key) : -1;
    if (k >= 0 && size_t(k) < desc->Bitmaps.size() && desc->Bitmaps[size_t(k)]) {
      const TBitmap& b = *desc->Bitmaps[size_t(k)];
      const int x = desc->ColumnDataType == cdtBitmaps ? ARect.Left + (ARect.Right - ARect.Left - b.Width()) / 2
                                                       : ARect.Left + 4;
      c.SaveClip();
      c.IntersectClipRect(AClip);
      c.Draw(x, ARect.Top + (ARect.Bottom - ARect.Top - b.Height()) / 2, b);
      c.RestoreClip();
    }
    // A pure bitmap column shows no text, even when no bitmap was found for its value.
    if (desc->ColumnDataType == cdtBitmaps) {
      FrameCurrentCell(ACol, ARow, ARect);
      return;
    }
    // Moves left-justified text past the bitmap, and does so without a matching bitmap too, which
    // keeps the column's texts in line. The other justifications work out x anew.
    indent = desc->JustifMargin;
  }
  if (desc->ColumnDataType == cdtBoolean && desc->BoolDisplay == bdGlyphs && hasData) {
    // Compares the stored value, not the displayed text. An empty value doesn't match an empty
    // BoolYesStr, because that comparison is made only for a value with content.
    const QString stored = CellByDesc(ADesc, ADataRow);
    // Either dialect's true character ("T" of Firebird, "t" of PostgreSQL)
    // is a yes, whichever the grid was given.
    const bool yes = (!stored.isEmpty() && stored.compare(desc->BoolYesStr, Qt::CaseInsensitive) == 0) ||
                     stored.compare(GetCharTrue(), Qt::CaseInsensitive) == 0;
    const TBitmap& g = yes ? FGlyphYes : FGlyphNo;
    if (!g.Empty())
      c.Draw(ARect.Left + (ARect.Right - ARect.Left - g.Width()) / 2,
             ARect.Top + (ARect.Bottom - ARect.Top - g.Height()) / 2, g);
    FrameCurrentCell(ACol, ARow, ARect);
    return;
  }
  QString text = AText;
  int x = ARect.Left + TextOffsetX + indent;
  switch (desc->Justification) {
    // Right and currency texts are not shortened with dots: a text that is too wide starts left of
    // the cell and the clip cuts its beginning.
    case cjRight: x = ARect.Right - TextOffsetX - Measure(c, text); break;
    case cjCurrency: {
      const int sep = text.lastIndexOf(FormatSettings().DecimalSeparator);
      // Measures up to and including the decimal separator, so the separators of a column stand
      // under each other. With a right edge of 200, a margin of 20 and a head of 40, the text
      // starts at 137 and the separator ends at 177. Without a separator the whole text ends
      // there.
      const int head = Measure(c, sep >= 0 ? text.left(sep + 1) : text);
      x = ARect.Right - TextOffsetX - desc->JustifMargin - head;
      break;
    }
    case cjCenter:
    case cjLeft:
      text = FitCellText(c, WithoutTrailingBlanks(text), AWidth);
      // Centred by the text as shown, dots included, so a shortened text is centred as well.
      if (desc->Justification == cjCenter) x = ARect.Left + (AWidth - Measure(c, text)) / 2;
      break;
  }
  if (!text.isEmpty()) c.TextRect(AClip, x, ATextY, text);
  c.Brush().SetStyle(bsSolid);
  FrameCurrentCell(ACol, ARow, ARect);
}

// Called at the end of each kind of data cell. Rows past the cached data get no frame, so an empty
// grid shows none.
void TLigGrid::FrameCurrentCell(int ACol, int ARow, const TRect& ARect) {
  if (ACol != FCurrentCol || ARow != FCurrentRowOnGrid || ARow >= FFixedRows + FCachedRowsCurrent) return;
  TCanvas& c = Canvas();
  c.Brush().SetStyle(bsSolid);
  c.Brush().SetColor(0x808080);
  c.FrameRect(ARect);
}

// Takes its canvas as a parameter because it draws either on the grid itself or into the image
// DrawKeptTitle keeps. The arrow comes last and lies over the end of a long text.
void TLigGrid::DrawTitleCell(TCanvas& ACanvas, int ADesc, const TRect& ARect, const TRect& AClip,
                             const QString& AText, int AWidth, int ATextY) {
  DrawGradientVerticalLimited(ACanvas, ARect, AdjustColor(FixedColor(), -60), AdjustColor(FixedColor(), 10));
  const QString shown = FitCellText(ACanvas, WithoutTrailingBlanks(AText), AWidth);
  if (!shown.isEmpty())
    DrawShadowedText(ACanvas, AClip, ARect.Left + TextOffsetX, shown, MakeColor(255, 255, 240), ATextY);
  DrawSortArrow(ACanvas, ADesc, ARect);
}

// A title cell's image: the cell's pixels and the one row below it that its
// gradient sets, for as long as what they are drawn from stays the same.
struct TLigGrid::TKeptTitle {
  // Text and clip places are relative to the cell, so an image still fits after its column has
  // moved on the screen. Anything new that changes how a title looks must be added here, or an
  // outdated image would be found equal.
  struct TKey {
    int Width = 0, Height = 0, TextWidth = 0, TextY = 0, ClipLeft = 0, ClipRight = 0, SortType = 0;
    TColor Fixed = 0, Arrow = 0;
    QString Text;
    bool operator==(const TKey&) const = default;
  } Key;
  TFont Font;
  TBitmap Image;
};

// Looks first in the grid's own slot for the column, then in the store shared by all grids, and
// draws a new image only if both fail. False means nothing was drawn and the caller must draw the
// title itself.
bool TLigGrid::DrawKeptTitle(int ADesc, const TRect& ARect, const TRect& AClip, const QString& AText, int AWidth,
                             int ATextY) {
  TCanvas& c = Canvas();
  const TColumnDesc* desc = Desc(ADesc);
  const int w = ARect.Right - ARect.Left, h = ARect.Bottom - ARect.Top;
  // The sizes the gradient draws from a kept bitmap of its own (every pixel
  // it sets inside its columns and rows).
  if (!desc || ADesc < 0 || c.Recording() || w < 8 || w > 2000 || h < 4 || ARect.Left < -1000 ||
      ARect.Top < -1000 || ARect.Right > 3000 || ARect.Bottom > 2000 || c.Pen().Width() != 1 ||
      c.Pen().Mode() != pmCopy || AClip.Top != ARect.Top || AClip.Bottom != ARect.Bottom)
    return false;
  // The arrow drawn, if any: wholly inside the cell, without a priority digit.
  const int sortType = desc->SortType > 0 && (desc->SortType + 1) / 2 <= SortArrowPriorities ? desc->SortType : 0;
  // A higher priority adds a digit and leaves another font on the canvas. Below 15 by 12 pixels
  // the arrow would reach out of the cell and be cut off in the image.
  if (sortType > 0 && ((sortType + 1) / 2 > 1 || w < 15 || h < 12)) return false;
  // The text's clip (the cell less its left column, narrowed by the fixed
  // columns and the visible width) as it lies in the cell.
  const TKeptTitle::TKey key{w,
                             h,
                             AWidth,
                             ATextY - ARect.Top,
                             AClip.Left - ARect.Left,
                             AClip.Right - ARect.Left,
                             sortType,
                             FixedColor(),
                             sortType > 0 ? SortArrowColor() : TColor(0),
                             AText};
  if (FKeptTitles.size() <= size_t(ADesc)) FKeptTitles.resize(size_t(ADesc) + 1);
  // A reference into the vector, so FKeptTitles must not be resized again before the function is
  // done with it.
  std::shared_ptr<TKeptTitle>& kept = FKeptTitles[size_t(ADesc)];
  auto same = [&](const std::shared_ptr<TKeptTitle>& AKept) {
    return AKept && AKept->Key == key && AKept->Font.SameShape(c.Font()) && AKept->Font.Color() == c.Font().Color();
  };
  if (!same(kept)) {
    // The images of every grid's titles, the oldest given up first: a list
    // opened again finds its titles drawn.
    static std::vector<std::shared_ptr<TKeptTitle>> store;
    const auto found = std::find_if(store.begin(), store.end(), same);
    if (found != store.end()) {
      // The image is shared: a slot holding it keeps it alive after the store has given it up.
      kept = *found;
    } else {
      auto image = std::make_shared<TKeptTitle>();
      image->Key = key;
      image->Font.Assign(c.Font());
      // The extra row takes the line the gradient sets below the cell.
      image->Image = TBitmap(w, h + 1);
      image->Image.SetPixelFormat(pf24bit);
      TCanvas& ic = image->Image.Canvas();
      // DrawTitleCell measures and draws with the font of the canvas it is given, so the grid's
      // current one has to be passed on first.
      ic.SetFont(c.Font());
      DrawTitleCell(ic, ADesc, Rect(0, 0, w, h), Rect(key.ClipLeft, 0, key.ClipRight, h), AText, AWidth, key.TextY);
      // Goes by the time of adding, not of last use; the new image then brings the store back to
      // at most 128.
      if (store.size() >= 128) store.erase(store.begin());
      store.push_back(image);
      kept = std::move(image);
    }
  }
  c.Draw(ARect.Left, ARect.Top, kept->Image);
  // The canvas as the drawn title leaves it.
  c.MoveTo(ARect.Right, ARect.Bottom);
  if (sortType > 0) {
    c.Brush().SetStyle(bsSolid);
    c.Brush().SetColor(key.Arrow);
    c.Pen().SetColor(clBlack);
  }
  return true;
}

// SortType holds direction and priority together: 1 and 2 are priority 1, 3 and 4 priority 2, and
// so on. Odd values draw a triangle pointing down, even ones an arrow pointing up.
void TLigGrid::DrawSortArrow(TCanvas& ACanvas, int ADesc, const TRect& ARect) {
  const TColumnDesc* desc = Desc(ADesc);
  if (!desc || desc->SortType <= 0) return;
  const int priority = (desc->SortType + 1) / 2;
  if (priority > SortArrowPriorities) return;
  TCanvas& c = ACanvas;
  // The arrow's box starts 15 pixels from the right edge and is 12 high, centred: in a cell of
  // height 20 it begins 4 pixels down.
  const int left = ARect.Right - 15, top = ARect.Top + (ARect.Bottom - ARect.Top - 12) / 2;
  c.Brush().SetStyle(bsSolid);
  c.Brush().SetColor(SortArrowColor());
  c.Pen().SetColor(clBlack);
  c.Pen().SetWidth(1);
  if (desc->SortType % 2 == 1)
    c.Polygon({{left, top + 2}, {left + 11, top + 2}, {left + 5, top + 11}});
  else
    c.Polygon({{left + 5, top}, {left + 11, top + 6}, {left + 8, top + 6}, {left + 8, top + 11}, {left + 3, top + 11},
               {left + 3, top + 6}, {left, top + 6}});
  // The digit stands left of the arrow. Its small font stays on the canvas, and DrawCell sets its
  // own for the next cell.
  if (priority > 1) {
    TFont f;
    f.SetName(QStringLiteral("Arial"));
    f.SetSize(7);
    f.SetColor(clBlack);
    c.SetFont(f);
    c.Brush().SetStyle(bsClear);
    c.TextOut(left - 7, top, IntAsStr(priority));
    c.Brush().SetStyle(bsSolid);
  }
}

// ---------------------------------------------------------------- after paint

void TLigGrid::DoAfterPaint() {
  if (Loading() || !FbCreated || IsGridDestroying() || !Visible() || BlockPaint) return;
  try {
    // The wait text goes before the empty one, so a grid still loading doesn't claim to have no
    // data. Otherwise the label stays empty as soon as there are rows.
    const QString label = FPaintWaitLabel ? GridWaitLabelText : FCachedRowsCurrent == 0 ? GridEmptyLabelText : QString();
    if (!FSimpleMode && ShowLabels && !label.isEmpty()) {
      TCanvas& c = Canvas();
      TFont f;
      f.SetName(QStringLiteral("Trebuchet MS"));
      f.SetSize(LabelFontSize(Width(), Height()));
      f.SetColor(0x808080);
      c.SetFont(f);
      c.Brush().SetStyle(bsSolid);
      c.Brush().SetColor(ColorBase());
      c.TextOut(CtLeft() + (Width() - Measure(c, label)) / 2, CtTop() + Height() / 2, label);
    }
  } catch (const std::exception&) {
  }
  TCustomLigScrollBox::DoAfterPaint();
  // Puts the mark column back to its fixed width if something has changed it; the comparison
  // avoids setting it after every paint.
  if (FIndicator && ColWidthAt(0) != FIndicatorWidth) SetColWidthAt(0, FIndicatorWidth);
}

// The width picks a size and a low height takes some of it away: 400 by 140 gives 17 - 3 = 14. The
// result doesn't fall below 9, so a width under 176 gives 9 at any height.
int TLigGrid::LabelFontSize(int AWidth, int AHeight) {
  int size = AWidth >= 451 ? 20 : AWidth >= 351 ? 17 : AWidth >= 251 ? 14 : AWidth < 176 ? 9 : 11;
  if (AHeight <= 99) size -= 4;
  else if (AHeight < 150) size -= 3;
  else if (AHeight < 200) size -= 2;
  return std::max(9, size);
}

void TLigGrid::ShowWaitLabel(bool AOn) {
  // No change means no repaint, so repeated calls cost nothing.
  if (AOn == FPaintWaitLabel) return;
  FPaintWaitLabel = AOn;
  Invalidate();
}

// ---------------------------------------------------------------- the current cell

void TLigGrid::SelectCell(int ANewCol, int ANewDataRow) {
  if (IsGridDestroying() || !Parent()) return;
  // The editor belongs to the old cell and is closed before the move; choosing the same cell again
  // leaves it open.
  if (FEditorVisible && (ANewCol != FCurrentCol || ANewDataRow != CurrentRow())) HideCellEditor();
  // A spacer row can't stay current. It is given up before the comparison below, which asks
  // CurrentRow again.
  if (IsSpacerRow(FCurrentRowOnGrid)) FCurrentRowOnGrid = -1;
  if (ANewCol != FCurrentCol || ANewDataRow != CurrentRow()) DoSelectCell(ANewCol, ANewDataRow);
}

// Positions outside the grid answer false, which lets DoSelectCell probe past either end in its
// search.
bool TLigGrid::IsShownPosition(int APos) const {
  if (APos < FmInd || APos >= FColCount || ColWidthAt(APos) <= 0) return false;
  const TColumnDesc* d = Desc(DescIndexByOrderOnGridQuiet(APos));
  return d && d->Visible();
}

// Settles the column, then the data row and its grid row, then scrolls until the cell is in view.
// The current cell is already set when the navigator and the row-change event are told.
void TLigGrid::DoSelectCell(int ANewCol, int ANewDataRow) {
  try {
    if (ANewCol < FmInd || ANewDataRow < FFixedRows) return;
    int col = -1;
    // Looks outwards from the wanted column, the right side first at equal distance: with 5 and 6
    // hidden and 4 shown, asking for 5 gives 4. It stops with no result once both sides have run
    // out.
    for (int k = 0; col < 0 && (ANewCol + k < FColCount || ANewCol - k >= FmInd); ++k) {
      if (IsShownPosition(ANewCol + k)) col = ANewCol + k;
      else if (IsShownPosition(ANewCol - k)) col = ANewCol - k;
    }
    if (col < 0) return;
    // With one fixed row and 10 data rows the last is 10, so asking for 50 gives 10. Without data
    // the row becomes FFixedRows, the first place under the titles.
    const int lastData = FFixedRows + std::max(0, FCachedRowsCurrent) - 1;
    const int dataRow = std::max(FFixedRows, std::min(ANewDataRow, lastData));
    // Grid row and data row are the same unless spacer rows lie between them; then the grid row
    // showing the wanted data row is searched for.
    int gridRow = dataRow;
    if (FSpacerRowsEnabled)
      for (int r = FFixedRows; r < FRowCount; ++r)
        if (!IsSpacerRow(r) && DataRowNoAt(r) == dataRow) {
          gridRow = r;
          break;
        }
    // Must be read before FCurrentRowOnGrid changes: both the step of the record number and the
    // test for the event depend on the old row.
    const int oldRow = CurrentRow();
    // The record number moves by as many rows as the selection does; -1 is left untouched.
    if (FRecordNumber != -1) FRecordNumber += dataRow - oldRow;
    FCurrentCol = col;
    FCurrentRowOnGrid = gridRow;
    if (auto* nav = dynamic_cast<ILigGridNavigator*>(FLigNavigator)) nav->GridStateChanged(this);
    const int visible = std::max(1, VisibleRowCount());
    // Scrolls just far enough: with top row 3 and 5 visible rows, going to row 10 makes 6 the top
    // row. A row above the view becomes the top row itself.
    if (gridRow >= FTopGridRow + visible) SetTopGridRow(gridRow - visible + 1);
    else if (gridRow < FTopGridRow) SetTopGridRow(gridRow);
    // For the first data row the view goes right to the top, so that the spacer row above it can
    // be seen too.
    if (dataRow == FFixedRows && gridRow > FFixedRows && IsSpacerRow(gridRow - 1)) SetTopGridRow(FFixedRows);
    // Set again after the scrolling, so the event below finds the chosen row as current.
    FCurrentRowOnGrid = gridRow;
    if (dataRow != oldRow && FbGenerateRowChangeEvent && OnCurrentRowChange) OnCurrentRowChange(this);
    // Taken only now because the scrolling above changes where the row lies.
    const TRect r = CellRect(col, gridRow);
    const int fixedEdge = iBorder() + FFixedColsWidth;
    // Scrolls by the hidden part and 5 pixels more: a right edge of 520 in a width of 500 adds 25.
    // To the left it goes the same way, but not below 0, and only for scrollable columns.
    if (r.Right > WidthReal()) SetPosHor(PosHor() + r.Right - WidthReal() + 5);
    else if (col >= FFixedCols && r.Left < fixedEdge) SetPosHor(std::max(0, PosHor() - (fixedEdge - r.Left) - 5));
    SetPosVer(dataRow - 1);
    FCurrentRowOnGrid = gridRow;
    Invalidate();
    // Reached for any completed selection, also when the row stayed the same, whereas
    // OnCurrentRowChange needs a new row.
    Click();
  } catch (const std::exception&) {
    // Failures of the event handlers called above end here too, if they derive from
    // std::exception. The user gets a message and the caller goes on.
    MsgError(QStringLiteral("(TLigGrid.DoSelectCell [%1]) General error!").arg(GridName()));
  }
}
