/*
 * Turns parallel lists of items, groups, codes, images and keys into rows of a string grid, and
 * folds the rows under a group header by their height alone. Prepare is the one place where rows
 * are built: it writes the row kind into column 3, and painting, focus and mouse code ask
 * IsHeader, which reads that cell back. Whether a group is open is not stored anywhere; it is read
 * from the height of the row below its header. Changes to the image list reach the cells through
 * its change handler, without a rebuild. FChanging keeps the focus code from answering its own row
 * moves.
 */
#include "Components/grids/LigTree.h"

#include <QStringList>
#include <algorithm>

#include "Components/colour/LibColors.h"
#include "Components/edits/LibHints.h"
#include "Components/edits/LibMenu2007.h"
#include "Components/edits/LigMenuItem.h"
#include "Components/controls/LigMessages.h"
#include "foundation/text/LibStrings.h"
#include "platform/core/SysUtils.h"
#include "platform/ui/Forms.h"
#include "platform/ui/ImgList.h"

namespace {
const QString HeaderKind = QStringLiteral("H");
const QString ItemKind = QStringLiteral("N");
const QString OtherGroup = QStringLiteral("Pozostałe");

// Gives an item past the end of the group list, or with a blank group, the shared fallback group.
// With three items and one group entry, items 1 and 2 both land there. The result is never blank.
QString GroupOf(const TStringList& AGroups, int AItem) {
  if (AItem < AGroups.Count() && !AGroups[AItem].trimmed().isEmpty()) return AGroups[AItem];
  return OtherGroup;
}
}  // namespace

TLigTree::TLigTree(TComponent* AOwner)
    : TLigStringGrid(AOwner),
      FItemsGroup(std::make_unique<TStringList>()),
      FItemsKeys(std::make_unique<TStringList>()),
      FItems(std::make_unique<TStringList>()),
      FItemsCodes(std::make_unique<TStringList>()),
      FItemsImgIndx(std::make_unique<TStringList>()) {}

TLigTree::~TLigTree() = default;

void TLigTree::DoCreate() {
  TLigStringGrid::DoCreate();
  try {
    FColorHeader = 0xF7B6AC;
    FColorHeader2 = 0xC60000;
    FHeaderHeight = 23;
    FFontHeader.SetName(QStringLiteral("Trebuchet MS"));
    FFontHeader.SetSize(10);
    FFontHeader.SetStyle(fsBold);
    FFontHeader.SetColor(clWhite);
    FImageList = nullptr;
    FMaxGoodRow = -1;
    FHighLight = -1;
    // Any edit of the image list then updates column 0 directly, so a changed icon neither
    // rebuilds the rows nor reopens collapsed groups.
    FItemsImgIndx->OnChange = [this](TObject*) { ImgIndxChanged(); };
    FMenu = Make<TPopupMenu2007>(this);
    const struct {
      const char16_t* Caption;
      bool Collapse;
    } entries[] = {{u"Zwiń wszystko", true}, {u"Rozwiń wszystko", false}};
    for (const auto& entry : entries) {
      auto* item = Make<TLigMenuItem>(FMenu);
      item->SetCaption(QString::fromUtf16(entry.Caption));
      // The click handler holds a weak reference and tests it, so a click that comes after the
      // tree is gone does nothing.
      TWeakRef<TLigTree> self(this);
      const bool collapse = entry.Collapse;
      item->OnClick = [self, collapse](TObject* Sender) {
        if (TLigTree* t = self.Get()) collapse ? t->CollapseAll(Sender) : t->ExpandAll(Sender);
      };
      FMenu->Items()->Add(item);
    }
    // Only a font still at this face and size is replaced; any other font is left as it was set.
    if (Font().Name() == QStringLiteral("MS Sans Serif") && Font().Size() == 8) {
      Font().SetName(QStringLiteral("Tahoma"));
      Font().SetSize(10);
    }
    SetFixedCols(0);
    SetFixedRows(0);
    // Prepare writes columns 0 to 4 by fixed number, so the grid needs all five.
    SetColCount(5);
    SetRowCount(10);
    SetDefaultRowHeight(18);
    SetDefaultColWidth(80);
    SetColor(clWhite);
    SetFixedColor(MakeColor(120, 120, 120));
  } catch (const std::exception& e) {
    MsgError(QStringLiteral("Error in TLigTree.DoCreate: ") + QString::fromUtf8(e.what()));
  }
}

void TLigTree::DoDestroy() {
  // Detached before the base class tears down, so that a late change of the list cannot call into
  // a grid being destroyed.
  FItemsImgIndx->OnChange = nullptr;
  TLigStringGrid::DoDestroy();
}

// ------------------------------------------------------------------ lists

void TLigTree::SetItems(const TStrings& AValue) {
  FItems->Assign(AValue);
  // Cleared before Prepare, which may report again for the new items. Prepare runs at once against
  // the codes held at that moment, so a caller that sets longer items before their codes gets the
  // report.
  FCodeErrorReported = false;
  Prepare();
}

void TLigTree::SetItemsGroup(const TStrings& AValue) {
  FItemsGroup->Assign(AValue);
  Prepare();
}

void TLigTree::SetItemsCodes(const TStrings& AValue) {
  FItemsCodes->Assign(AValue);
  FCodeErrorReported = false;
  Prepare();
}

void TLigTree::SetItemsImgIndx(const TStrings& AValue) {
  FItemsImgIndx->Assign(AValue);
  Prepare();
}

// Builds no rows, so new keys show up in column 4 only at the next Prepare.
void TLigTree::SetItemsKeys(const TStrings& AValue) { FItemsKeys->Assign(AValue); }

// Hands out the image entries in order to the item rows, skipping headers: with rows header, A, B,
// header, C, entry 2 goes to row 4. Rows beyond the end of the list keep the text they have.
void TLigTree::ImgIndxChanged() {
  int n = 0;
  for (int r = 0; r < RowCount() && n < FItemsImgIndx->Count(); ++r) {
    if (IsHeader(r)) continue;
    FCells[0][r] = (*FItemsImgIndx)[n++];
  }
  Invalidate();
}

// False for a row outside the grid, so callers may ask about the row after the last one.
bool TLigTree::IsHeader(int ARow) const { return ARow >= 0 && ARow < RowCount() && SameText(Cells(3, ARow), HeaderKind); }

// One row per group entry, one for the first header and one more for each change of group: X, X, Y
// gives 3 + 1 + 1 = 5. A group that comes back later, as in X, Y, X, counts again.
int TLigTree::RowsCount() const {
  if (FItemsGroup->Count() == 0) return 0;
  int n = FItemsGroup->Count() + 1;
  for (int i = 1; i < FItemsGroup->Count(); ++i)
    if (!SameText((*FItemsGroup)[i], (*FItemsGroup)[i - 1])) ++n;
  return n;
}

// Repeats the walk of Prepare without touching cells, so the two must open headers by the same
// rule. For groups X, X, Y, row 3 is the header of Y and gives -1, and row 4 gives item 2.
int TLigTree::ItemOfRow(int ARow) const {
  QString prev;
  bool first = true;
  int r = 0;
  for (int j = 0; j < FItems->Count(); ++j) {
    const QString g = GroupOf(*FItemsGroup, j);
    if (first || !SameText(g, prev)) {
      if (r == ARow) return -1;
      ++r;
      prev = g;
      first = false;
    }
    if (r == ARow) return j;
    ++r;
  }
  return -1;
}

QString TLigTree::GetItemImageIndex(int ARow) const {
  const int j = ItemOfRow(ARow);
  return j >= 0 && j < FItemsImgIndx->Count() ? (*FItemsImgIndx)[j] : QString();
}

void TLigTree::SetItemImageIndex(int ARow, const QString& AValue) {
  const int j = ItemOfRow(ARow);
  // The change handler of the list carries the new value on to the cell. An item without an image
  // entry is left alone; the list is not extended.
  if (j >= 0 && j < FItemsImgIndx->Count()) FItemsImgIndx->Put(j, AValue);
}

// Speaks up once, for the first item found without a code, since Prepare calls it for each such
// item. SetItems and SetItemsCodes arm it again.
void TLigTree::ReportMissingCode(int AItem) {
  if (FCodeErrorReported) return;
  FCodeErrorReported = true;
  const QString text = QStringLiteral("Brak kodu dla pozycji drzewa: <b>%1</b> (%2)")
                           .arg(AItem < FItems->Count() ? (*FItems)[AItem] : QString(), Name());
  // Never from inside painting: the box waits until the paint is over.
  if (Application) Application->PostAfterPaint(this, [text] { MsgError(text); });
  else MsgError(text);
}

// Rebuilds all rows from the lists. Row heights are set anew as well, so every collapsed group
// comes out open.
void TLigTree::Prepare() {
  const int oldRows = RowCount();
  int r = 0;
  QString prev;
  bool first = true;
  std::vector<bool> headers;
  // Grows the grid when needed and wipes the row, because a reused row may hold the icon, code or
  // key of an earlier item.
  auto ensureRow = [&] {
    if (r >= RowCount()) SetRowCount(r + 1);
    for (int c = 0; c < ColCount(); ++c) FCells[c][r].clear();
  };
  for (int j = 0; j < FItems->Count(); ++j) {
    const QString g = GroupOf(*FItemsGroup, j);
    // Groups are compared only with the item before, ignoring case, so items of one group must
    // stand together to share a header.
    if (first || !SameText(g, prev)) {
      ensureRow();
      FCells[2][r] = g;
      FCells[1][r] = g;
      FCells[3][r] = HeaderKind;
      headers.push_back(true);
      ++r;
      prev = g;
      first = false;
    }
    ensureRow();
    FCells[2][r] = (*FItems)[j];
    if (j < FItemsCodes->Count()) FCells[1][r] = (*FItemsCodes)[j];
    else ReportMissingCode(j);
    FCells[3][r] = ItemKind;
    if (j < FItemsImgIndx->Count()) FCells[0][r] = (*FItemsImgIndx)[j];
    if (j < FItemsKeys->Count()) FCells[4][r] = (*FItemsKeys)[j];
    headers.push_back(false);
    ++r;
  }
  // ensureRow only grows the grid; rows left over from a longer list are cut off here.
  if (r < RowCount() || oldRows != RowCount()) SetRowCount(r);
  if (ColCount() > 4) {
    FColWidths[3] = 0;
    FColWidths[4] = 0;
  }
  // The flags hold one entry for each row written, in row order, so they match the rows 0 to r -
  // 1.
  for (int i = 0; i < r; ++i) FRowHeights[i] = headers[i] ? FHeaderHeight : FDefaultRowHeight;
  Resize();
  Invalidate();
}

// ------------------------------------------------------- collapse, expand

void TLigTree::FocusVisibleItem() {
  if (RowCount() <= 0) return;
  int found = -1;
  for (int i = std::min(Row(), RowCount() - 1); i >= 1; --i) {
    if (RowHeights(i) > 0 && !IsHeader(i)) {
      found = i;
      break;
    }
  }
  if (found < 0) found = std::min(1, RowCount() - 1);
  if (RowHeights(found) <= 0) {
    for (int i = found; i < RowCount(); ++i) {
      if (RowHeights(i) > 0 && !IsHeader(i)) {
        found = i;
        break;
      }
    }
  }
  // Keeps FocusCell from redirecting the row chosen here.
  FChanging = true;
  SetRow(found);
  FChanging = false;
}

// Does nothing on a row that is no header, which lets CollapseAll offer it row after row.
void TLigTree::CollapseRows(int ARow) {
  if (!IsHeader(ARow)) return;
  FBlockPaint = true;
  // While this is set, DrawCell skips the rows up to and including the header, whose place does
  // not change. It must be -1 again before the final Invalidate, or those rows would stay
  // unpainted.
  FMaxGoodRow = ARow + 1;
  for (int r = ARow + 1; r < RowCount() && !IsHeader(r); ++r)
    if (FRowHeights[r] > 0) FRowHeights[r] = 0;
  Resize();
  // Comes after the heights are changed, because the search for a visible row goes by them.
  FocusVisibleItem();
  FMaxGoodRow = -1;
  FBlockPaint = false;
  Invalidate();
}

void TLigTree::ExpandRows(int ARow) {
  if (!IsHeader(ARow)) return;
  FBlockPaint = true;
  FMaxGoodRow = ARow + 1;
  int step = 5;
  bool changed = true;
  // Each pass adds a smaller step until it stays at 1: a row going from 0 to 18 passes 5, 9, 12,
  // 14, 15, 16, 17, 18. The minimum prevents overshooting, and the loop ends with a pass that
  // changes nothing.
  while (changed) {
    changed = false;
    for (int r = ARow + 1; r < RowCount() && !IsHeader(r); ++r) {
      const int natural = IsHeader(r) ? FHeaderHeight : FDefaultRowHeight;
      if (FRowHeights[r] < natural) {
        FRowHeights[r] = std::min(natural, FRowHeights[r] + step);
        changed = true;
      }
    }
    if (step > 1) --step;
  }
  Resize();
  FocusVisibleItem();
  FMaxGoodRow = -1;
  FBlockPaint = false;
  Invalidate();
}

void TLigTree::CollapseAll(TObject*) {
  const int n = RowsCount();
  for (int r = 0; r < n; ++r) CollapseRows(r);
  FocusCell(0, 0);
}

void TLigTree::ExpandAll(TObject*) {
  const int n = RowsCount();
  for (int r = 0; r < n; ++r) ExpandRows(r);
}

// Heights as one comma-separated line, such as "23,0,0,23,18" with the first group collapsed,
// which makes it a record of the open and closed groups.
QString TLigTree::StrRowHeights() const {
  QStringList parts;
  for (int r = 0; r < RowCount(); ++r) parts << QString::number(RowHeights(r));
  return parts.join(QLatin1Char(','));
}

// Takes the heights by row position, so the rows must already be built from the same lists; a
// later Prepare overwrites them. A token that is no number gives the default row height.
void TLigTree::SetStrRowHeights(const QString& AValue) {
  for (int r = 0; r < RowCount(); ++r) {
    bool ok = false;
    const int h = GetToken(AValue, QStringLiteral(","), r + 1).trimmed().toInt(&ok);
    FRowHeights[r] = ok ? h : FDefaultRowHeight;
  }
  Resize();
  Invalidate();
}

// ----------------------------------------------------------------- focus

void TLigTree::FocusCell(int ACol, int ARow) {
  TLigStringGrid::FocusCell(ACol, ARow);
  // A header never keeps the cursor: it moves on in the direction it came from. With a header in
  // row 3, coming up from 4 leads to 2 and coming down from 2 leads to 4. Above the header in row
  // 0 there is nothing, so the cursor turns back to row 1.
  if (FChanging || !IsHeader(Row())) return;
  FChanging = true;
  int target;
  if (Row() < PrevRow()) {
    target = Row() - 1;
    if (target <= 0) target = 1;
  } else {
    target = std::min(Row() + 1, RowCount() - 1);
  }
  SetRow(target);
  FChanging = false;
}

// Only the code and name columns take the cursor.
bool TLigTree::CanSelectCell(int ACol, int) { return ACol == 1 || ACol == 2; }

// ----------------------------------------------------------------- mouse

void TLigTree::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TLigStringGrid::MouseDown(Button, Shift, X, Y);
  const int x = X - CtLeft(), y = Y - CtTop();
  if (Button == mbRight) {
    const TPoint p = ClientToScreen(TPoint{X, Y});
    FMenu->Popup(p.X, p.Y);
    return;
  }
  if (Button != mbLeft || x >= WidthReal() - 2 || y >= HeightReal() - 2 || x < 0 || y < 0) return;
  int col = -1, row = -1;
  MouseToCell(x, y, col, row);
  // The last row is left out because the next line reads the row below to tell open from closed.
  if (row < 0 || row >= RowCount() - 1 || !IsHeader(row)) return;
  if (RowHeights(row + 1) <= 0) ExpandRows(row);
  else CollapseRows(row);
}

void TLigTree::MouseMove(TShiftState Shift, int X, int Y) {
  TLigStringGrid::MouseMove(Shift, X, Y);
  const int x = X - CtLeft(), y = Y - CtTop();
  int col = -1, row = -1;
  MouseToCell(x, y, col, row);
  SetCursor(row >= 0 && IsHeader(row) ? crHandPoint : crDefault);
  int hot = -1;
  if (row >= 0 && col == 0 && IsHeader(row)) {
    const TRect r = CellRect(col, row);
    // The hot zone lies within the arrow box that DrawHeaderCell paints. For a header from 0 to 23
    // it covers y from 7 to 16.
    if (x >= r.Left + 5 && x <= r.Left + 17 && y > r.Top + 6 && y < r.Bottom - 6) hot = row;
  }
  // Repaints only when the lit arrow changes, not on every mouse move.
  if (hot != FHighLight) {
    FHighLight = hot;
    Invalidate();
  }
  // A text wider than its cell shows whole as a hint at the mouse.
  QString text;
  if (row >= 0 && col >= 0) {
    const bool header = IsHeader(row);
    const QString cell = Cells(header && col == 1 ? 2 : col, row);
    if (col > 0 && col < 3 && GetTextWidth(header ? FFontHeader : Font(), cell) > ColWidths(col) - 4) text = cell;
  }
  // The hint stays as it is while the text is the same; otherwise the old one is closed first,
  // also when nothing takes its place.
  if (text == FHintText) return;
  FHintText = text;
  if (TLigHintWindow* old = CurrentHintWindow()) old->CloseHint();
  if (text.isEmpty()) return;
  THintParams params;
  params.Text = text;
  if (TLigHintWindow* hint = ShowHintAt(this, params)) {
    const TPoint p = ClientToParent(TPoint{X + 12, Y + 16}, hint->Parent());
    hint->ActivateHint(p.X, p.Y);
  }
}

// -------------------------------------------------------------- painting

void TLigTree::DoFirstPaint() {
  try {
    TLigStringGrid::DoFirstPaint();
    // Lists filled through the accessors, such as Items(), cause no rebuild, so their rows are
    // made here at the latest.
    Prepare();
    if (ColCount() >= 2) SetCol(1);
    if (RowCount() >= 2) SetRow(1);
    if (OnAfterFirstPaint) OnAfterFirstPaint(this);
  } catch (const std::exception& e) {
    const QString text = QStringLiteral("Error in TLigTree.DoFirstPaint: ") + QString::fromUtf8(e.what());
    if (Application) Application->PostAfterPaint(this, [text] { MsgError(text); });
  }
}

void TLigTree::DrawCell(int ACol, int ARow, TGridDrawState AState, const TRect& ARect) {
  if (ColWidths(ACol) == 0 || RowHeights(ARow) == 0) return;
  if (FMaxGoodRow >= 0 && ARow < FMaxGoodRow) return;
  if (ARect.Left > WidthReal() || ARect.Top > HeightReal()) return;
  try {
    TCanvas& c = Canvas();
    c.Pen().SetStyle(psSolid);
    c.Brush().SetStyle(bsSolid);
    c.Pen().SetColor(Color());
    c.Brush().SetColor(Color());
    if (IsHeader(ARow)) DrawHeaderCell(ACol, ARow, AState, ARect);
    else DrawItemCell(ACol, ARow, AState, ARect);
  } catch (const std::exception& e) {
    const QString text = QStringLiteral("Error in TLigTree.DrawCell: ") + QString::fromUtf8(e.what());
    if (Application) Application->PostAfterPaint(this, [text] { MsgError(text); });
  }
}

void TLigTree::DrawHeaderCell(int ACol, int ARow, TGridDrawState, const TRect& ARect) {
  TCanvas& c = Canvas();
  // Cell rectangles count from the grid's content corner, while the canvas needs that corner's
  // offset added.
  const TRect r = Rect(ARect.Left + CtLeft(), ARect.Top + CtTop(), ARect.Right + CtLeft(), ARect.Bottom + CtTop());
  DrawGradientVertical(c, r, FColorHeader, FColorHeader2);
  if (ACol == 0 && ARow < RowCount() - 1) {
    const bool open = RowHeights(ARow + 1) > 0;
    DrawArrowBox(c, Rect(r.Left + 5, r.Top + 4, r.Left + 20, r.Bottom - 5), open ? 2 : 1,
                 FHighLight == ARow ? TColor(clWhite) : TColor(clBlack), 0x808080, 0xC0C0C0, clYellow, clBlack);
  }
  if (ACol == 1) {
    c.SetFont(FFontHeader);
    c.Brush().SetStyle(bsClear);
    const int y = (r.Top + r.Bottom) / 2 - c.TextHeight(QStringLiteral("|")) / 2;
    const QString text = Cells(2, ARow);
    TRect clip = r;
    // The name is painted from the code column, so its clip reaches on across column 2, but not
    // past the visible width.
    clip.Right = CtLeft() + std::min(WidthReal(), ARect.Right + ColWidths(2));
    c.Font().SetColor(MakeColor(60, 60, 60));
    // Four dark copies, at offsets (1,0), (0,0), (1,1) and (0,1), form a shadow; the text itself
    // must follow, on top of them.
    for (int i = 1; i <= 4; ++i) c.TextRect(clip, r.Left + 3 + (i % 2), y + (i / 3), text);
    c.Font().SetColor(FFontHeader.Color());
    c.TextRect(clip, r.Left + 3, y, text);
    c.Brush().SetStyle(bsSolid);
    c.SetFont(Font());
  }
  c.Pen().SetColor(clBlack);
  c.MoveTo(r.Left, r.Bottom - 1);
  c.LineTo(r.Right, r.Bottom - 1);
  if (ACol == 2) {
    c.MoveTo(r.Right - 1, r.Top);
    c.LineTo(r.Right - 1, r.Bottom);
  }
}

void TLigTree::DrawItemCell(int ACol, int ARow, TGridDrawState, const TRect& ARect) {
  TCanvas& c = Canvas();
  const TRect r = Rect(ARect.Left + CtLeft(), ARect.Top + CtTop(), ARect.Right + CtLeft(), ARect.Bottom + CtTop());
  const TColor base = ColorToRGB(Color());
  DrawGradientVertical(c, r, base, AdjustColorRGB(base, -30, -30, -30));
  c.SetFont(Font());
  c.Brush().SetStyle(bsClear);
  // Centred by the height of a fixed character, so the cells of a row share one text line whatever
  // they hold.
  const int y = (r.Top + r.Bottom) / 2 - c.TextHeight(QStringLiteral("|")) / 2;
  if (ACol == 2) c.TextRect(r, r.Left + 2, y, Cells(2, ARow));
  if (ACol == 1) {
    c.Font().SetColor(0x808080);
    c.TextRect(r, r.Left + 2, y, Cells(1, ARow));
    c.Font().SetColor(Font().Color());
  }
  if (ACol == 0 && FImageList) {
    bool ok = false;
    const int index = Cells(0, ARow).toInt(&ok);
    // An icon is drawn only for a valid index and only if the row is tall enough to hold it whole.
    if (ok && index >= 0 && index < FImageList->Count() && RowHeights(ARow) >= FImageList->Height())
      FImageList->Draw(c, r.Left + (ColWidths(0) - FImageList->Width()) / 2,
                       r.Top + (RowHeights(ARow) - FImageList->Height()) / 2, index);
  }
  c.Brush().SetStyle(bsSolid);
  c.Pen().SetColor(FixedColor());
  c.MoveTo(r.Right - 1, r.Top);
  c.LineTo(r.Right - 1, r.Bottom);
  // The last item above a header gets a black line; under the last row of the grid IsHeader is
  // false and the line keeps the fixed colour.
  c.Pen().SetColor(IsHeader(ARow + 1) ? TColor(clBlack) : FixedColor());
  c.MoveTo(r.Left, r.Bottom - 1);
  c.LineTo(r.Right, r.Bottom - 1);
  // The frame round the current row is made by two cell paints: column 1 adds the left side,
  // column 2 the right, and both their part of top and bottom. It comes last so that it covers the
  // grid lines.
  if (ARow == Row() && (ACol == 1 || ACol == 2)) {
    c.Pen().SetColor(clRed);
    const int left = CtLeft() + CellRect(1, ARow).Left, right = CtLeft() + CellRect(2, ARow).Right - 1;
    if (ACol == 1) {
      c.MoveTo(left, r.Top);
      c.LineTo(left, r.Bottom - 1);
    } else {
      c.MoveTo(right - 1, r.Top);
      c.LineTo(right - 1, r.Bottom - 1);
    }
    c.MoveTo(r.Left, r.Top);
    c.LineTo(std::min(r.Right, right), r.Top);
    c.MoveTo(r.Left, r.Bottom - 1);
    c.LineTo(std::min(r.Right, right), r.Bottom - 1);
  }
}

void TLigTree::SetColorHeader(TColor AValue) {
  FColorHeader = AValue;
  Invalidate();
}

void TLigTree::SetColorHeader2(TColor AValue) {
  FColorHeader2 = AValue;
  Invalidate();
}

void TLigTree::SetFontHeader(const TFont& AValue) {
  FFontHeader.Assign(AValue);
  Invalidate();
}

// Changes header rows only, so collapsed items keep their zero height.
void TLigTree::SetHeaderHeight(int AValue) {
  FHeaderHeight = AValue;
  for (int r = 0; r < RowCount(); ++r)
    if (IsHeader(r)) FRowHeights[r] = AValue;
  Resize();
  Invalidate();
}

// Held as a plain pointer and not deleted here: the image list must outlive the tree or be set
// back to null first.
void TLigTree::SetImageList(TCustomImageList* AValue) {
  FImageList = AValue;
  Invalidate();
}
