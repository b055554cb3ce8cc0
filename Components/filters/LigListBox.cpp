/*
 * Shows and edits a scrolling list of text rows with one current row and, depending on mode, check
 * boxes or multiple selection. The item list changes its strings first and then notifies the box,
 * which keeps two parallel lists of "T"/"N" flags, the current index and the scroll range in step.
 * Keyboard, mouse, wheel and slider input mostly ends in SetItemIndex, which clamps the index,
 * scrolls it into view and raises the events. Painting starts at FFirstVisible and shares its row
 * and box rectangles with mouse hit testing.
 */
#include "Components/filters/LigListBox.h"

#include <algorithm>
#include <cmath>

#include "Components/colour/LibColorConv.h"
#include "Components/colour/LibColors.h"
#include "platform/ui/Clipbrd.h"
#include "platform/ui/Timers.h"

// ---------------------------------------------------------------- items

TLigListBoxItems::TLigListBoxItems(TLigListBox* AOwner) : FOwner(AOwner) { SetAutoTrim(false); }

// Insert does the notifying, so an appended item is reported to the owner once.
int TLigListBoxItems::Add(const QString& S) {
  const int i = Count();
  Insert(i, S);
  return i;
}

void TLigListBoxItems::Insert(int AIndex, const QString& S) {
  TStringListEx::Insert(AIndex, S);
  if (FOwner) FOwner->ItemsInserted(AIndex);
}

void TLigListBoxItems::Delete(int AIndex) {
  TStringListEx::Delete(AIndex);
  if (FOwner) FOwner->ItemsDeleted(AIndex);
}

void TLigListBoxItems::Clear() {
  TStringListEx::Clear();
  if (FOwner) FOwner->ItemsCleared();
}

void TLigListBoxItems::Exchange(int AIndex1, int AIndex2) {
  TStringListEx::Exchange(AIndex1, AIndex2);
  if (FOwner) FOwner->ItemsExchanged(AIndex1, AIndex2);
}

void TLigListBoxItems::Move(int ACurIndex, int ANewIndex) {
  TStringListEx::Move(ACurIndex, ANewIndex);
  if (FOwner) FOwner->ItemsMoved(ACurIndex, ANewIndex);
}

// ---------------------------------------------------------------- list box

TLigListBox::TLigListBox(TComponent* AOwner) : TCustomLigScrollBox(AOwner) {
  FItems = std::make_unique<TLigListBoxItems>(this);
}

TLigListBox::~TLigListBox() = default;

void TLigListBox::DoCreate() {
  TCustomLigScrollBox::DoCreate();
  FItemIndex = -1;
  FBevelKind = bkDefault;
  FBevelSize = 2;
  SetBorderStyle(bsNone);
  FItemHeight = 18;
  FFirstVisible = 0;
  FMultiSelect = false;
  FCheckBoxes = false;
  FIntegralHeight = false;
  WheelLaunchesClick = true;
  SmoothScrollHor = true;
  SmoothScrollVer = false;
  LongStepHor = LongStepVer = 4;
  SetBounds(Left(), Top(), 200, 180);
}

void TLigListBox::DoDestroy() {
  TCustomLigScrollBox::DoDestroy();
}

// Only grows the flag lists, never trims them. They may be longer than Count(), so code that
// counts or joins flags has to cut them at Count().
void TLigListBox::ExtendFlags() {
  while (FChecked.size() < Count()) FChecked.append(QStringLiteral("N"));
  while (FSelected.size() < Count()) FSelected.append(QStringLiteral("N"));
}

void TLigListBox::ItemsInserted(int AIndex) {
  // A new item comes unchecked and unselected; the flags of the items after
  // it move along with them.
  ExtendFlags();
  // Count() already includes the new item, so ExtendFlags has padded the end before this insert.
  // Flags T,N,T with an item inserted at 1 become T,N,T,N and then T,N,N,T,N: the old flags keep
  // their items and one spare N stays at the end.
  if (AIndex < FChecked.size()) FChecked.insert(AIndex, QStringLiteral("N"));
  if (AIndex < FSelected.size()) FSelected.insert(AIndex, QStringLiteral("N"));
  ExtendFlags();
  // The current row follows its item without Click or OnChange: with 4 items and current 2, an
  // insert at 1 makes it 3.
  if (FItemIndex >= AIndex && FItemIndex >= 0 && FItemIndex < Count() - 1) ++FItemIndex;
  SetVer(Count() * FItemHeight, std::max(1, Count()));
  Invalidate();
}

void TLigListBox::ItemsDeleted(int AIndex) {
  if (AIndex >= 0 && AIndex < FChecked.size()) FChecked.removeAt(AIndex);
  if (AIndex >= 0 && AIndex < FSelected.size()) FSelected.removeAt(AIndex);
  ExtendFlags();
  // An item deleted above the current row pulls the index up by one. If the current item itself
  // goes, the index stays and names its successor, or the new last item; an emptied list gives -1.
  // No event is raised.
  if (FItemIndex > AIndex) --FItemIndex;
  if (FItemIndex >= Count()) FItemIndex = Count() - 1;
  SetVer(Count() * FItemHeight, std::max(1, Count()));
  Invalidate();
}

void TLigListBox::ItemsCleared() {
  FChecked.clear();
  FSelected.clear();
  FItemIndex = -1;
  FFirstVisible = 0;
  SetVer(FItemHeight, 1);
  Invalidate();
}

void TLigListBox::ItemsExchanged(int AIndex1, int AIndex2) {
  ExtendFlags();
  FChecked.swapItemsAt(AIndex1, AIndex2);
  FSelected.swapItemsAt(AIndex1, AIndex2);
  Invalidate();
}

// The flags travel with the item, while FItemIndex stays a position and may name another item
// afterwards.
void TLigListBox::ItemsMoved(int ACurIndex, int ANewIndex) {
  ExtendFlags();
  FChecked.move(ACurIndex, ANewIndex);
  FSelected.move(ACurIndex, ANewIndex);
  Invalidate();
}

// AItems must not be the box's own list, which is emptied before AItems is read. Each Add passes
// through ItemsInserted, so all items arrive unchecked and unselected, with no current row.
void TLigListBox::SetItems(const TStrings& AItems) {
  FItems->Clear();
  for (int i = 0; i < AItems.Count(); ++i) FItems->Add(AItems.Get(i));
  ExtendFlags();
  Relayout();
  Invalidate();
}

void TLigListBox::Loaded() {
  TCustomLigScrollBox::Loaded();
  ExtendFlags();
}

void TLigListBox::DoFirstPaint() {
  TCustomLigScrollBox::DoFirstPaint();
  ExtendFlags();
  Relayout();
}

void TLigListBox::FontChanged() {
  TCustomLigScrollBox::FontChanged();
  SetItemHeight(std::abs(Font().Height()) * 2 - std::abs(Font().Size()) - 1);
  Relayout();
}

// Recomputes the scroll ranges and the number of whole rows that fit. FBlockBounds stops a nested
// run when setting the ranges leads back here through Resize.
void TLigListBox::Relayout() {
  if (!FbCreated || FBlockBounds > 0) return;
  ++FBlockBounds;
  if (!Loading()) UpdateCtRect();
  int widest = 0;
  // Only the first 301 items are measured, which bounds the cost on long lists; a wider text
  // further down does not extend the horizontal range.
  for (int i = 0; i < std::min(Count(), 301); ++i) widest = std::max(widest, GetTextWidth(Font(), FItems->Get(i)));
  const int rangeX = widest + 2 * FBevelSize + 4 + (FCheckBoxes ? 22 : 0);
  SetAll(rangeX, Count() * FItemHeight, CtWidth() - 2 * FBevelSize, std::max(1, Count()));
  // Whole rows only: a real height of 180 with a bevel of 2 and rows of 18 gives 176 / 18 = 9.
  VerVisibleItems = std::max(0, (HeightReal() - 2 * FBevelSize) / std::max(1, FItemHeight));
  --FBlockBounds;
}

void TLigListBox::Resize() {
  TCustomLigScrollBox::Resize();
  Relayout();
}

void TLigListBox::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  const int oldHeight = Height();
  TCustomLigScrollBox::SetBounds(ALeft, ATop, AWidth, AHeight);
  // AdjustHeight sets the bounds again through the base class; the raised FBlockBounds keeps the
  // Resize this may cause from running Relayout.
  if (Height() != oldHeight && FBlockBounds == 0 && !IsFormCreating()) {
    ++FBlockBounds;
    AdjustHeight(oldHeight);
    --FBlockBounds;
  }
}

// Snaps the height to whole rows, in the direction of the change. With a bevel of 2 and rows of
// 18, shrinking from 180 to 170 gives 4 + 9 * 18 = 166, and growing to 190 gives 4 + 11 * 18 =
// 202. An equal old height, as SetIntegralHeight passes, counts as growing.
void TLigListBox::AdjustHeight(int AOldHeight) {
  if (!FIntegralHeight || Loading() || FItemHeight <= 0) return;
  const int inner = (Height() - 2 * FBevelSize) / FItemHeight;
  const int h = Height() < AOldHeight ? 2 * FBevelSize + FItemHeight * inner : 2 * FBevelSize + FItemHeight * (inner + 1);
  if (h != Height()) TCustomLigScrollBox::SetBounds(Left(), Top(), Width(), h);
}

void TLigListBox::SetIntegralHeight(bool AValue) {
  FIntegralHeight = AValue;
  ++FBlockBounds;
  AdjustHeight(Height());
  --FBlockBounds;
}

void TLigListBox::SetBevelKind(TLigBevelKind AValue) {
  FBevelKind = AValue;
  FBevelSize = AValue == bkNone ? 0 : 2;
  Invalidate();
}

void TLigListBox::SetItemHeight(int AValue) {
  if (FCheckBoxes) FItemHeight = std::max(AValue, 20);
  // The font sets a lower bound of 1.2 times its height: a height of 16 gives 19.2, rounded to 19.
  FItemHeight = std::max(FItemHeight, int(std::lround(std::abs(Font().Height()) * 1.2)));
  SetRangeY(Count() * FItemHeight);
  Invalidate();
}

void TLigListBox::SetCheckBoxes(bool AValue) {
  if (AValue == FCheckBoxes) return;
  FCheckBoxes = AValue;
  if (AValue && FItemHeight < 20) {
    SetItemHeight(20);
  } else {
    Relayout();
    Invalidate();
  }
}

void TLigListBox::SetFirstVisible(int AValue) {
  FFirstVisible = AValue;
  Invalidate();
}

void TLigListBox::SetItemIndex(int AValue) {
  if (AValue == FItemIndex) return;
  // Any index may be passed in: it is clamped to -1 (no current row) up to the last item, and an
  // empty list gives -1. The comparison is repeated because clamping may lead back to the current
  // index, which must raise no events.
  AValue = Count() == 0 ? -1 : std::clamp(AValue, -1, Count() - 1);
  if (AValue == FItemIndex) return;
  FItemIndex = AValue;
  if (FItemIndex >= 0) {
    // Scrolls just far enough to show the row: with 9 visible rows from 0, index 12 gives 12 - 9 +
    // 1 = 4, so rows 4 to 12 show.
    if (FItemIndex < FFirstVisible)
      FFirstVisible = FItemIndex;
    else if (VerVisibleItems > 0 && FItemIndex >= FFirstVisible + VerVisibleItems)
      FFirstVisible = FItemIndex - VerVisibleItems + 1;
  }
  // FItemIndex is already set, so a Click handler sees the new row. Hovering suppresses Click, and
  // so does the wheel when WheelLaunchesClick is off; OnChange below fires in either case.
  if (!FNoClick && !(FWheelChange && !WheelLaunchesClick)) Click();
  // Without this flag, moving the slider would come back through DoPosVerChanged and set the index
  // or first row again.
  FSettingSlider = true;
  SetPosVer(std::max(0, VerScrollMode == vsmCursor ? FItemIndex : FFirstVisible));
  FSettingSlider = false;
  Invalidate();
  if (OnChange) OnChange(this);
}

// Y counts from the top of the content area, so callers subtract CtTop(). With rows of 18, a bevel
// of 2 and FFirstVisible 4, Y = 40 gives 38 / 18 + 4 = 6. Below the last item the result is -1, or
// Count() when AExisting is false.
int TLigListBox::ItemAtPos(int X, int Y, bool AExisting) const {
  (void)X;
  const int i = (Y - FBevelSize) / std::max(1, FItemHeight) + FFirstVisible;
  if (i >= Count()) return AExisting ? -1 : Count();
  return i;
}

TRect TLigListBox::ItemRect(int AIndex) const {
  if (AIndex < 0) return Rect(0, 0, 0, 0);
  TRect r;
  r.Left = CtLeft() + FBevelSize - PosHor();
  r.Right = FbVerSlider ? CtRight() - 18 : CtRight() - FBevelSize;
  // Rows are placed relative to FFirstVisible, so a row scrolled off the top gets a rectangle
  // above the content area.
  r.Top = CtTop() + FBevelSize + (AIndex - FFirstVisible) * FItemHeight;
  r.Bottom = r.Top + FItemHeight;
  return r;
}

// A 14 by 14 box, centred in the row and lowered by one pixel: in a row of 20 it starts 4 below
// the top. DrawItem and MouseDown both use it, so the painted box and the clickable one stay
// together.
TRect TLigListBox::CheckBoxRect(int AIndex) const {
  const TRect r = ItemRect(AIndex);
  const int top = r.Top + (FItemHeight - 14) / 2 + 1;
  return Rect(r.Left + 4, top, r.Left + 18, top + 14);
}

int TLigListBox::CheckedCount() const {
  if (!FCheckBoxes) return 0;
  int n = 0;
  for (int i = 0; i < std::min<int>(Count(), FChecked.size()); ++i)
    if (FChecked[i] == QLatin1String("T")) ++n;
  return n;
}

// One flag per item in item order, such as "T,N,T". Missing flags are filled in first, hence the
// const_cast, and spare ones are cut off.
QString TLigListBox::GetCheckedStr() const {
  const_cast<TLigListBox*>(this)->ExtendFlags();
  return FChecked.mid(0, Count()).join(u',');
}

bool TLigListBox::IsItemChecked(int AIndex) const {
  return AIndex >= 0 && AIndex < Count() && AIndex < FChecked.size() && FChecked[AIndex] == QLatin1String("T");
}

// OnCheckChange fires even when the value stays the same; an index out of range changes nothing
// and fires nothing.
void TLigListBox::SetItemChecked(int AIndex, bool AValue) {
  if (AIndex < 0 || AIndex >= Count() || AIndex >= FChecked.size()) return;
  FChecked[AIndex] = AValue ? QStringLiteral("T") : QStringLiteral("N");
  Invalidate();
  if (OnCheckChange) OnCheckChange(this);
}

// AValue is stored as given, and only "T" reads as checked. OnCheckChange fires once for the whole
// list, not per item.
void TLigListBox::CheckAll(const QString& AValue) {
  if (!FCheckBoxes) return;
  ExtendFlags();
  for (auto& f : FChecked) f = AValue;
  Invalidate();
  if (OnCheckChange) OnCheckChange(this);
}

bool TLigListBox::IsItemSelected(int AIndex) const {
  // In single selection the current row is the selection and the flags are not consulted.
  if (!FMultiSelect) return AIndex == FItemIndex;
  return AIndex >= 0 && AIndex < FSelected.size() && FSelected[AIndex] == QLatin1String("T");
}

void TLigListBox::SetItemSelected(int AIndex, bool AValue) {
  if (!FMultiSelect || AIndex < 0 || AIndex >= FSelected.size()) return;
  FSelected[AIndex] = AValue ? QStringLiteral("T") : QStringLiteral("N");
  Invalidate();
}

// Does not repaint; callers that need it call Invalidate themselves.
void TLigListBox::SelectAll(const QString& AValue) {
  ExtendFlags();
  for (auto& f : FSelected) f = AValue;
}

int TLigListBox::SelectedCount() const {
  if (!FMultiSelect) return 0;
  int n = 0;
  for (int i = 0; i < std::min<int>(Count(), FSelected.size()); ++i)
    if (FSelected[i] == QLatin1String("T")) ++n;
  return n;
}

// ---------------------------------------------------------------- positions

void TLigListBox::DoPosHorChanged() {
  TCustomLigScrollBox::DoPosHorChanged();
  Invalidate();
}

void TLigListBox::DoPosVerChanged() {
  if (FSettingSlider) return;
  TCustomLigScrollBox::DoPosVerChanged();
  // In cursor mode the slider position is the current index; otherwise it is the first row shown,
  // at most Count() - VerVisibleItems, so 20 items with 9 visible stop at 11.
  if (VerScrollMode == vsmCursor)
    SetItemIndex(PosVer());
  else
    FFirstVisible = std::clamp(PosVer(), 0, std::max(0, Count() - VerVisibleItems));
  Invalidate();
}

// ---------------------------------------------------------------- input

void TLigListBox::MoveCurrent(int AIndex) {
  // The flag is up while SetItemIndex raises Click and OnChange, and marks the change as coming
  // from the keyboard.
  FItemChangeByKey = true;
  SetItemIndex(AIndex);
  FItemChangeByKey = false;
}

void TLigListBox::KeyDown(Word& Key, TShiftState Shift) {
  const int before = FItemIndex;
  const int v = VerVisibleItems;
  const bool ctrl = Shift.Contains(ssCtrl);
  switch (Key) {
    case VK_SPACE:
      if (FCheckBoxes && FItemIndex >= 0) SetItemChecked(FItemIndex, !IsItemChecked(FItemIndex));
      break;
    // Paging moves one row less than a page: with 9 visible rows, 20 goes to 12 or 28.
    // SetItemIndex clamps the downward step.
    case VK_PRIOR: MoveCurrent(std::max(0, FItemIndex - v + 1)); break;
    case VK_NEXT: MoveCurrent(FItemIndex + v - 1); break;
    case VK_HOME: MoveCurrent(0); break;
    case VK_END: MoveCurrent(Count() - 1); break;
    case VK_LEFT:
    case VK_UP:
      if (FItemIndex > 0) MoveCurrent(FItemIndex - 1);
      break;
    case VK_RIGHT:
    case VK_DOWN:
      if (FItemIndex < Count() - 1) MoveCurrent(FItemIndex + 1);
      break;
    case VK_INSERT:
    case 'C':
      if (ctrl && FItemIndex >= 0 && FItemIndex < Count()) {
        // Copies the text as stored, including a grey prefix that DrawItem leaves out.
        Clipboard()->SetAsText(FItems->Get(FItemIndex));
      } else if (Key == 'C') {
        TCustomLigScrollBox::KeyDown(Key, Shift);
      }
      break;
    case 'A':
      // With check boxes the letter needs Ctrl; in multiple selection it works alone. 'N' below
      // follows the same rule.
      if (FCheckBoxes) {
        if (ctrl) CheckAll(QStringLiteral("T"));
      } else if (FMultiSelect) {
        SelectAll(QStringLiteral("T"));
        Invalidate();
      }
      break;
    case 'N':
      if (FCheckBoxes) {
        if (ctrl) CheckAll(QStringLiteral("N"));
      } else if (FMultiSelect) {
        SelectAll(QStringLiteral("N"));
        Invalidate();
      }
      break;
    default: TCustomLigScrollBox::KeyDown(Key, Shift); return;
  }
  // Moving without Shift drops the multiple selection; with Shift the flags stay as they were.
  if (FItemIndex != before && !Shift.Contains(ssShift)) {
    SelectAll(QStringLiteral("N"));
    Invalidate();
  }
}

void TLigListBox::KeyPress(QChar& Key) {
  TCustomLigScrollBox::KeyPress(Key);
  const std::uint32_t now = GetTickCount();
  // Keys typed within a second of each other build one search string; a longer pause starts anew.
  // The unsigned subtraction stays right when the tick counter wraps.
  if (now - FSearchTime > 1000) FSearchString.clear();
  FSearchTime = now;
  const ushort code = Key.unicode();
  if (code >= 33 && code <= 127)
    FSearchString += Key;
  else if (code == 32 && !FSearchString.trimmed().isEmpty())
    FSearchString += Key;
  else
    return;
  // A space joins the string only after another character, since alone it toggles the check box in
  // KeyDown. When nothing matches, the current row stays.
  const int i = FItems->PartialMatch(FSearchString);
  if (i >= 0) MoveCurrent(i);
}

void TLigListBox::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomLigScrollBox::MouseDown(Button, Shift, X, Y);
  if (X < CtLeft() || X > CtRight() || Y < CtTop() || Y > CtBottom()) DoExit();
  if (!Visible() || X >= WidthReal() || Y >= HeightReal()) return;
  if (X >= ClientWidth() - 2 || Y >= ClientHeight() - 2) return;
  const int i = ItemAtPos(X, Y - CtTop(), true);
  if (i < 0) return;
  ExtendFlags();
  if (FCheckBoxes) {
    TRect cb = CheckBoxRect(i);
    cb = Rect(cb.Left - 2, cb.Top - 2, cb.Right + 2, cb.Bottom + 2);
    // The box reacts two pixels beyond its edge on each side; with ItemFollowMouse the whole row
    // toggles. A click elsewhere in the row only makes it current.
    if (ItemFollowMouse || (X >= cb.Left && X < cb.Right && Y >= cb.Top && Y < cb.Bottom))
      SetItemChecked(i, !IsItemChecked(i));
  } else if (!FMultiSelect) {
    SelectAll(QStringLiteral("N"));
  } else if (Shift.Contains(ssShift) && FItemIndex >= 0) {
    // Inverts the rows between the current one and the clicked one, leaving the current one alone:
    // current 2 and a click on 5 flip 3, 4 and 5.
    const int a = std::min(FItemIndex, i), b = std::max(FItemIndex, i);
    for (int k = a; k <= b; ++k)
      if (k != FItemIndex) SetItemSelected(k, !IsItemSelected(k));
  } else if (Shift.Contains(ssCtrl)) {
    SetItemSelected(i, !IsItemSelected(i));
  } else {
    SelectAll(QStringLiteral("N"));
    SetItemSelected(i, true);
  }
  // Comes last because the Shift range above needs the old index, and so that handlers of Click
  // and OnChange find the flags already updated.
  SetItemIndex(i);
}

void TLigListBox::MouseMove(TShiftState Shift, int X, int Y) {
  TCustomLigScrollBox::MouseMove(Shift, X, Y);
  if (!ItemFollowMouse || ThumbDragged()) return;
  if (X > 0 && Y > 0 && X < WidthReal() - 2 && Y < HeightReal() - 2) {
    const int i = ItemAtPos(X, Y - CtTop(), true);
    // Hovering takes whole visible rows only; a partly shown bottom row would make SetItemIndex
    // scroll under the mouse.
    if (i >= 0 && i < FFirstVisible + std::max(1, VerVisibleItems)) {
      FNoClick = true;
      SetItemIndex(i);
      FNoClick = false;
    }
  }
}

bool TLigListBox::DoMouseWheelDown(TShiftState Shift, TPoint MousePos) {
  (void)Shift;
  (void)MousePos;
  // Lets SetItemIndex tell wheel moves from others when it decides about Click.
  FWheelChange = true;
  if (VerScrollMode == vsmCursor) {
    if (FItemIndex < Count() - 1) SetItemIndex(FItemIndex + 1);
  } else {
    SetPosVer(PosVer() + 1);
  }
  FWheelChange = false;
  return true;
}

bool TLigListBox::DoMouseWheelUp(TShiftState Shift, TPoint MousePos) {
  (void)Shift;
  (void)MousePos;
  FWheelChange = true;
  if (VerScrollMode == vsmCursor) {
    if (FItemIndex > 0) SetItemIndex(FItemIndex - 1);
  } else {
    SetPosVer(PosVer() - 1);
  }
  FWheelChange = false;
  return true;
}

// ---------------------------------------------------------------- painting

void TLigListBox::DoPaint() {
  TCustomLigScrollBox::DoPaint();
  if (Loading() || !FbCreated) return;
  TCanvas& c = Canvas();
  const TColor back = GetScrollBoxColor(this, FBevelKind);
  const int right = CtRight() - (FbVerSlider ? 17 : 0);
  const int bottom = CtBottom() - (FbHorSlider ? 17 : 0);
  c.Brush().SetStyle(bsSolid);
  c.Brush().SetColor(back);
  c.FillRect(Rect(CtLeft(), CtTop(), right + 1, bottom + 1));
  // One row more than fits whole, so that a partly visible last row is painted too.
  const int visible = std::max(1, VerVisibleItems + 1);
  for (int i = FFirstVisible; i < std::min(Count(), FFirstVisible + visible); ++i) DrawItem(i);
}

void TLigListBox::DrawItem(int AIndex) {
  TCanvas& c = Canvas();
  const TRect r = ItemRect(AIndex);
  // A handler takes over the entire row, including check box and frame.
  if (OnDrawItem) {
    OnDrawItem(this, c, AIndex, r);
    return;
  }
  TColor bg = GetScrollBoxColor(this, FBevelKind);
  if (AIndex == FItemIndex || IsItemSelected(AIndex))
    bg = Enabled() ? TColor(clHighlight) : AdjustColorHLS(clHighlight, 0, 0, -150);
  TFont font;
  font.Assign(Font());
  const TColor fontColor = font.Color();
  if (OnItemFontAndColor) OnItemFontAndColor(AIndex, font, bg);
  c.SetFont(font);
  // The current row of an enabled box takes its shade from Color(), so a background chosen by
  // OnItemFontAndColor does not show there.
  c.Brush().SetColor(AIndex == FItemIndex && Enabled() ? AdjustColorRGB(Color(), -10, -8, 5) : bg);
  c.FillRect(r);
  const QString text = FItems->Get(AIndex);
  // Grey for the archival prefix; a colour the event chose stands.
  if (font.Color() == fontColor) c.Font().SetColor(HasGreyPrefix(text) ? GreyTextColor : TColor(clBlack));
  if (!Enabled()) {
    const TColor fc = c.Font().Color();
    c.Font().SetColor(IsDarkColor(fc) ? AdjustColor(fc, 110) : AdjustColor(fc, -110));
  }
  c.Brush().SetStyle(bsClear);
  const int x = r.Left + 3 + (FCheckBoxes ? 22 : 0);
  const int y = r.Top + (FItemHeight - std::abs(font.Height()) - 1) / 2 - 1;
  c.TextRect(r, x, y, RemoveGreyPrefix(text));
  c.Brush().SetStyle(bsSolid);
  if (FCheckBoxes) {
    const TRect cb = CheckBoxRect(AIndex);
    c.Brush().SetColor(clWindow);
    c.FillRect(cb);
    c.Brush().SetColor(clWindowText);
    c.FrameRect(cb);
    if (IsItemChecked(AIndex))
      DrawCheckGlyph(c, 14, cb.Left, cb.Top, true, SkinSettings().SkinType == skinModern);
  }
  if (AIndex == FItemIndex) {
    c.Brush().SetColor(clBtnShadow);
    c.FrameRect(r);
  }
}

void TLigListBox::DoAfterPaint() {
  if (Loading() || !FbCreated) return;
  TCanvas& c = Canvas();
  const TColor light = FBevelKind == bkModern ? GetBackgroundColorAt(this, 0, Height() - 1) : TColor(clWhite);
  const TColor dark = FBevelKind == bkModern ? GetBackgroundColorAt(this, Width() - 1, 0) : TColor(clWhite);
  // Drawn after the rows, so the bevel covers whatever they painted on the edge.
  if (FBevelKind != bkNone)
    DrawBevel(c, CtLeft(), CtTop(), CtRight(), CtBottom(), clRed, false, light, dark, Color(), Enabled(), FBevelKind);
  TCustomLigScrollBox::DoAfterPaint();
}
