// TLigGrid: the mouse (column sizing and moving, selection clicks, the
// editor on a second click, double clicks, sorting by titles), the wheel,
// cell hints, the two popup menus and the sort-scheme chooser.

#include <algorithm>

#include "Components/colour/LibColors.h"
#include "Components/controls/LigPanel.h"
#include "Components/edits/LibHints.h"
#include "Components/edits/LigEdit.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigDatePicker.h"
#include "Components/edits/LigLabel.h"
#include "Components/filters/LigListBox.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigGridSetup.h"
#include "Components/grids/LigGridSortSchemes.h"
#include "platform/core/Classes.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Timers.h"

namespace {
// Two button-ups at most this far apart make a double click.
constexpr std::uint64_t DoubleClickMs = 300;
// The least time between two cell hints.
constexpr std::uint64_t HintPauseMs = 100;

// Items of the column-title menu, in the order the grid creates them.
enum TTitleMenuItem {
  // The values are indexes straight into the popup's items, so adding or reordering an item where
  // the menu is built means changing them here too. PrepareTitleMenu relies on tmAnchor being the
  // highest.
  tmColumns = 0, tmSortAsc = 2, tmSortDesc = 3, tmShowAll = 5, tmHide = 6, tmAnchor = 8
};
}  // namespace

// ---------------------------------------------------------------- hit tests

TGridCoord TLigGrid::MouseCell(int X, int Y) const {
  TGridCoord g = MouseCoord(X, Y);
  // A point right of the last column counts as that column, so clicks in the empty space after it
  // still hit a row. The row part stays as MouseCoord gave it.
  if (g.X < 0 && FColCount > 0 && X >= 0) {
    const TRect last = CellRect(FColCount - 1, 0);
    if (X > last.Right) g.X = FColCount - 1;
  }
  return g;
}

// Data rows are counted from 1 up to FCachedRowsCurrent, so an empty cache lets no row pass.
// Spacer rows are turned away first, because DataRowOfGridRow also gives a data row for rows that
// hold none.
bool TLigGrid::IsDataGridRow(int ARow) const {
  if (ARow < FFixedRows || ARow >= FRowCount || IsSpacerRow(ARow)) return false;
  const int dataRow = DataRowOfGridRow(ARow);
  return dataRow >= FFixedRows && dataRow <= FCachedRowsCurrent;
}

// ---------------------------------------------------------------- mouse down

void TLigGrid::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // A one-shot flag: it swallows a single press, including the user's event, and clears itself.
  if (FIgnoreMouseDown) {
    FIgnoreMouseDown = false;
    return;
  }
  if (FBeforeFirstPaint || IsGridDestroying()) return;
  // While the chooser is open a press just closes it, which also applies the choice; the cell
  // under the mouse and OnMouseDown do not see the press.
  if (SchemeChooserOpen()) {
    CloseSchemeChooser();
    return;
  }
  // The scrolling base records the press and works its sliders; the focus
  // and the user's event are the grid's own business below.
  UpdateMouseDown(Button, X, Y);
  // Must be cleared before the hit test: the cell handling below runs while this is still
  // negative, so a press taken by a slider does not also select a cell.
  FLastButton = -1;
  if (Button == mbLeft) {
    if (FRepeatTimer) FRepeatTimer->SetInterval(500);
    HitTest(X, Y);
    Step();
  }
  // Setting the focus and handling the click can run user code that frees the grid, so this is
  // asked before members are used again.
  const TWeakRef<TLigGrid> alive(this);
  // The cell handlers take coordinates relative to the content area, while OnMouseDown gets the
  // original ones.
  const int cx = X - CtLeft(), cy = Y - CtTop();
  const bool inside = cx >= 0 && cy >= 0 && cx < WidthReal() && cy < HeightReal();
  if (inside && FLastButton < 0 && (FGridState == gsBrowsing || FInplaceEditing) && Enabled()) {
    // An in-place editor that has the focus keeps it; otherwise the grid takes the focus before
    // the click is handled.
    const bool editorFocused = (FEdit && FEdit->Focused()) || (FCombo && FCombo->Focused()) ||
                               (FDatePick && FDatePick->Focused());
    if (!Focused() && !editorFocused) SetFocus();
    if (alive) {
      if (Button == mbLeft) MouseDownLeft(Shift, cx, cy);
      else if (Button == mbRight) MouseDownRight(cx, cy);
    }
  }
  if (alive && OnMouseDown) OnMouseDown(this, Button, Shift, X, Y);
}

// The cases go from special to plain: the corner cell opens the scheme chooser, the indicator
// column and Ctrl or Shift mark rows, and a plain click moves the current cell or opens the
// editor. X and Y are relative to the content area.
void TLigGrid::MouseDownLeft(TShiftState Shift, int X, int Y) {
  HideCellHint();
  // Decides whether the press starts sizing or moving a column; the next line reads the result.
  UpdateMouseOperation(X, Y, false);
  // The grip point inside the title: with the column's left edge at 100 and the press at 130 it is
  // 30, so at mouse position 180 the outline starts at 150.
  if (FGridMouseOperation == gmoColMoving) FColMoveDiff = X - CellRect(FColumnOperation, 0).Left;
  const TGridCoord g = MouseCell(X, Y);
  // Noted ahead of the early returns below, because MouseUp compares it for title clicks too.
  FMouseLeftClickBegin = true;
  FMouseLeftClickCol = g.X;
  FMouseLeftClickRow = g.Y;
  if (g.X < 0 || g.Y < 0) return;
  if (FIndicator && g.X == 0 && g.Y < FFixedRows) {
    if (SortSchemesEnabled && FSortSchemeList && FSortSchemeList->Count() > 0) OpenSchemeChooser();
    return;
  }
  if (!IsDataGridRow(g.Y)) return;
  const int dataRow = DataRowOfGridRow(g.Y);
  const bool onIndicator = IndicatorSelects && FIndicator && g.X == 0;
  const bool ctrl = Shift.Contains(ssCtrl), shift = Shift.Contains(ssShift);
  if (onIndicator || ctrl || shift) {
    IndicatorClick = onIndicator;
    // Without key columns no rows are marked. Shift wins over Ctrl and marks the span from the
    // current row to the clicked one in either direction: current row 7 and a click on 3 give 3 to
    // 7. A plain indicator click marks the row if it is already current, otherwise it just moves
    // there.
    if (KeyColumns->Count() > 0) {
      if (shift) AddSelectedRows(std::min(FCurrentRowOnGrid, g.Y), std::max(FCurrentRowOnGrid, g.Y));
      else if (ctrl) AddSelectedRows(g.Y, g.Y);
      else if (g.Y == FCurrentRowOnGrid) AddSelectedRows(g.Y, g.Y);
    }
    // Comes after the marking, which needs the old current row as one end of its span. A click on
    // column 0 keeps the current column.
    SelectCell(g.X == 0 ? FCurrentCol : g.X, dataRow);
    return;
  }
  if (g.X < FmInd) return;
  // Read before SelectCell changes the current row. The editor opens on a click in the row that
  // was already current, even if the click goes to another column of it.
  const bool wasCurrentRow = dataRow == CurrentRow();
  if (g.X != FCurrentCol || !wasCurrentRow) SelectCell(g.X, dataRow);
  if (wasCurrentRow) ShowCellEditor();
}

// Remembers the clicked cell, then shows one of two menus: the row-marking menu on the indicator
// of a data row, or the column menu on a title.
void TLigGrid::MouseDownRight(int X, int Y) {
  HideCellHint();
  const TGridCoord g = MouseCell(X, Y);
  FMouseRightClickCol = g.X;
  FMouseRightClickRow = g.Y;
  if (g.X < 0 || g.Y < 0) return;
  // ClientToScreen works from the control's own corner, so the content offset taken off in
  // MouseDown is added back.
  const TPoint at = ClientToScreen(TPoint{X + CtLeft(), Y + CtTop()});
  if (FIndicator && g.X == 0 && IsDataGridRow(g.Y)) {
    if (BlockPopupIndicator || !FPopupIndicator) return;
    FPopupIndicator->Items()->Items(0)->OnClick = [this](TObject*) { SelectAllRows(); };
    FPopupIndicator->Items()->Items(1)->OnClick = [this](TObject*) { DeselectAllRows(); };
    FPopupIndicator->SetPopupComponent(this);
    FPopupIndicator->Popup(at.X, at.Y);
    return;
  }
  if (g.Y >= FFixedRows || g.X < FmInd || !SetupPopupEnabled || !FPopup) return;
  const int desc = DescIndexByOrderOnGridQuiet(g.X);
  if (!Desc(desc)) return;
  PrepareTitleMenu(desc);
  FPopup->SetPopupComponent(this);
  FPopup->Popup(at.X, at.Y);
}

// Binds the shared title menu to one column before it pops up. The handlers capture the column's
// name and look up its index when clicked, so they do not depend on an index taken earlier.
void TLigGrid::PrepareTitleMenu(int ADescIndex) {
  TMenuItem* items = FPopup->Items();
  // Covers the whole enum, since tmAnchor is its highest index: a menu with fewer than nine items
  // is left as it is.
  if (items->Count() <= tmAnchor) return;
  const TColumnDesc* d = Desc(ADescIndex);
  // A descriptor without a name of its own falls back to the name list at the same index.
  const QString name = d->ColName.isEmpty() ? (*FColNames)[ADescIndex] : d->ColName;
  const bool anchored = d->FixedPos > 0;
  items->Items(tmColumns)->OnClick = [this](TObject*) { ShowColumnSetup(); };
  items->Items(tmSortAsc)->SetVisible(FreeSorting);
  items->Items(tmSortDesc)->SetVisible(FreeSorting);
  items->Items(tmSortAsc)->OnClick = [this, name](TObject*) { SortByColumn(name, tsPopupAsc, false); };
  items->Items(tmSortDesc)->OnClick = [this, name](TObject*) { SortByColumn(name, tsPopupDesc, false); };
  items->Items(tmHide)->OnClick = [this, name](TObject*) { HideColumn(DescIndexByColName(name)); };
  FAnchorItem->Checked = anchored;
  // The state is captured when the menu opens, so the click reverses what the check mark showed.
  FAnchorItem->OnClick = [this, name, anchored](TObject*) {
    if (anchored) UnAnchorColumn(name);
    else AnchorColumn(name);
  };
}

// ---------------------------------------------------------------- mouse up

void TLigGrid::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // The base still gets the release in these states, so its own record of the pressed button does
  // not go stale.
  if (IsGridDestroying() || !Enabled() || FBeforeFirstPaint) {
    TCustomLigScrollBox::MouseUp(Button, Shift, X, Y);
    return;
  }
  // Read before the base handles the release, as it asks for the button's pressed state.
  const bool leftWasDown = Button == mbLeft && MouseBtnLeft();
  const TWeakRef<TLigGrid> alive(this);
  TCustomLigScrollBox::MouseUp(Button, Shift, X, Y);
  if (!alive) return;
  const int cx = X - CtLeft(), cy = Y - CtTop();
  const bool inside = cx >= 0 && cy >= 0 && cx < WidthReal() && cy < HeightReal();
  // A release outside the cells still ends a column drag, but it is not recorded as a click.
  if (!inside || !(FGridState == gsBrowsing || FInplaceEditing)) {
    if (leftWasDown) EndColumnOperation();
    return;
  }
  const TGridCoord g = MouseCell(cx, cy);
  const std::uint64_t now = TimerService().Now();
  // FHadMouseUp keeps the first release from being compared with a time that was not set yet.
  // Releases at 1000 and 1250 are quick, at 1000 and 1301 they are not.
  const bool quick = FHadMouseUp && now - FiLastMouseUpTime <= DoubleClickMs;
  // Copied because the flag is cleared just below, before the title test needs it.
  const bool clickBegan = FMouseLeftClickBegin;
  if (leftWasDown) {
    FMouseLeftClickBegin = false;
    EndColumnOperation();
    if (!alive) return;
  }
  // Two quick clicks on one title sort by its column.
  if (leftWasDown && FreeSorting && quick && clickBegan && g.Y >= 0 && g.Y < FFixedRows && g.X >= FmInd &&
      FMouseLeftClickRow == g.Y && FMouseLeftClickCol == g.X && FiLastMouseUpRow == g.Y &&
      FiLastMouseUpColumn == g.X) {
    const TRect r = CellRect(g.X, g.Y);
    // Clicks within 5 pixels of either edge do not sort, as that is where columns are sized. For a
    // title from 100 to 180 the sorting span is 106 to 174.
    if (cx > r.Left + 5 && cx < r.Right - 5) {
      // Shift or Ctrl is passed on as the last argument; the title menu passes false there.
      SortByColumn(ColNameByOrderOnGrid(g.X), tsTitleClick, Shift.Contains(ssShift) || Shift.Contains(ssCtrl));
      if (!alive) return;
    }
  }
  // Two quick button-ups on the current cell: the cell action.
  else if (quick && g.X >= FmInd && g.X == FCurrentCol && g.Y == FCurrentRowOnGrid && FiLastMouseUpColumn == g.X &&
           FiLastMouseUpRow == g.Y && !FEditorVisible && IsDataGridRow(g.Y) && !(FOptions & goBlockDblClickEdits)) {
    CellAction();
    if (!alive) return;
  }
  // Stored last, so the tests above compare this release with the one before it.
  FHadMouseUp = true;
  FiLastMouseUpTime = now;
  FiLastMouseUpColumn = g.X;
  FiLastMouseUpRow = g.Y;
}

// Ends a drag begun by a press; it does nothing when no column is being sized or moved.
void TLigGrid::EndColumnOperation() {
  // Both are copied first because the state is reset before the width is stored, so code run by
  // the storing sees a grid with no drag going on.
  const TGridMouseOperation op = FGridMouseOperation;
  const int col = FColumnOperation;
  if (op != gmoColSizing && op != gmoColMoving) return;
  FGridMouseOperation = gmoSelecting;
  FShowColMoveRect = false;
  SetCursor(crDefault);
  Invalidate();
  // A move needs nothing more: DragColumnOperation has already moved the column along the way.
  if (op != gmoColSizing || col < FmInd || col >= FColCount) return;
  // The width is kept, not below the column's minimum, and stored in its
  // descriptor and the width list. (Only a shown column can be sized.)
  const QString name = ColNameByOrderOnGrid(col);
  if (Desc(DescIndexByColName(name))) SetColWidth(name, ColWidthAt(col));
  ColumnWidthChanged(col);
}

// ---------------------------------------------------------------- mouse move

void TLigGrid::MouseMove(TShiftState Shift, int X, int Y) {
  TCustomLigScrollBox::MouseMove(Shift, X, Y);
  if (IsGridDestroying() || !Enabled() || FBeforeFirstPaint) return;
  const int cx = X - CtLeft(), cy = Y - CtTop();
  const bool left = MouseBtnLeft();
  UpdateMouseOperation(cx, cy, left);
  if (left && (FGridMouseOperation == gmoColSizing || FGridMouseOperation == gmoColMoving)) {
    DragColumnOperation(cx);
    return;
  }
  // With the button held for something other than a column, hints stay as they are.
  if (left) return;
  if (FGridMouseOperation == gmoSelecting) UpdateCellHint(cx, cy);
  else HideCellHint();
}

// Works on a column chosen at the press. Sizing changes the width by position as the mouse moves
// and leaves the storing to EndColumnOperation; moving reorders the columns during the drag.
void TLigGrid::DragColumnOperation(int X) {
  const int col = FColumnOperation;
  if (col < FmInd || col >= FColCount) return;
  if (FGridMouseOperation == gmoColSizing) {
    const int indicatorEdge = iBorder() + (FIndicator ? ColWidthAt(0) : 0);
    if (X <= indicatorEdge) return;
    const int left = CellRect(col, 0).Left;
    // With the left edge at 100 and a minimum of 20, the mouse at 180 gives 80 and at 110 gives
    // 20.
    const int w = std::max(FColumnOpMinWid, X - left);
    FColumnBoundaryX1 = left;
    FColumnBoundaryX2 = left + w;
    PutPosWidth(col, w);
    RecalcColumnWidths();
    Invalidate();
    return;
  }
  // Moving: the outline follows the mouse; leaving the starting span moves
  // the column under the mouse and goes on from there.
  const int w = ColWidthAt(col);
  FShowColMoveRect = true;
  FColumnBoundaryX1 = X - FColMoveDiff;
  FColumnBoundaryX2 = FColumnBoundaryX1 + w;
  if (X < FColumnBoundaryX1_org || X > FColumnBoundaryX2_org) {
    // The row is fixed just inside the title, so drifting up or down during the drag does not lose
    // the column.
    const TGridCoord g = MouseCell(X, CellRect(col, 0).Top + 1);
    if (g.X >= FmInd && g.X != col) {
      MoveGridColumn(col, g.X);
      // The drag goes on with the column at its new place. Without the new span the mouse would
      // still count as outside, and the next movement would test for another move.
      FColumnOperation = g.X;
      const TRect r = CellRect(g.X, 0);
      FColumnBoundaryX1_org = r.Left;
      FColumnBoundaryX2_org = r.Right;
    }
  }
  Invalidate();
}

// Otherwise a sizing cursor could stay on after the mouse has left.
void TLigGrid::MouseLeave() {
  TCustomLigScrollBox::MouseLeave();
  if (!FBeforeFirstPaint && !IsGridDestroying()) SetCursor(crDefault);
}

// ---------------------------------------------------------------- hints

void TLigGrid::UpdateCellHint(int X, int Y) {
  const TGridCoord g = MouseCell(X, Y);
  const int desc = g.X >= FmInd ? DescIndexByOrderOnGridQuiet(g.X) : -1;
  const TColumnDesc* d = Desc(desc);
  if (!d || g.Y < 0 || !(g.Y < FFixedRows || IsDataGridRow(g.Y))) {
    HideCellHint();
    return;
  }
  const int row = g.Y < FFixedRows ? g.Y : DataRowOfGridRow(g.Y);
  const QString text = g.Y < FFixedRows ? d->Title : CellDisplayText(desc, row);
  // The 4 pixels are slack for the cell's margins: a text of 97 in a column of 100 counts as cut
  // off.
  const bool fits = GetTextWidth(g.Y < FFixedRows ? FFixedFont : Font(), text) + 4 <= ColWidthAt(g.X);
  if (fits && !d->AlwaysShowHint) {
    HideCellHint();
    return;
  }
  // The hint for this cell is already up, so small movements inside the cell do not rebuild it.
  if (g == FCellHintAt && !FCellHint.isEmpty()) return;
  const std::uint64_t now = TimerService().Now();
  // Zero means no hint has been shown yet, so the first one does not wait.
  if (FHintTime != 0 && now - FHintTime < HintPauseMs) return;
  QString hint = text;
  if (!d->ExColAsHint.isEmpty()) {
    const int ex = DescIndexByColName(d->ExColAsHint);
    if (ex >= FAColCount && g.Y >= FFixedRows) hint = CellDisplayText(ex, row);
  }
  // Hints are for data cells; a title or an empty text closes whatever hint is still up.
  if (g.Y < FFixedRows || hint.isEmpty()) {
    HideCellHint();
    return;
  }
  FHintTime = now;
  FCellHint = hint;
  FCellHintAt = g;
  THintParams params;
  params.Text = hint;
  if (TLigHintWindow* w = ShowHintAt(this, params)) {
    // The point is 12 right of and 16 below the mouse, so the window does not lie under it, and it
    // is converted to the coordinates of the hint window's parent.
    const TPoint p = ClientToParent(TPoint{X + CtLeft() + 12, Y + CtTop() + 16}, w->Parent());
    w->ActivateHint(p.X, p.Y);
  }
}

// FCellHint doubles as the mark that this grid has a hint up. The early return makes frequent
// calls cheap and leaves alone a hint that this grid did not show.
void TLigGrid::HideCellHint() {
  if (FCellHint.isEmpty()) return;
  FCellHint.clear();
  FCellHintAt = TGridCoord{};
  if (TLigHintWindow* w = CurrentHintWindow()) w->CloseHint();
}

// ---------------------------------------------------------------- wheel

bool TLigGrid::DoMouseWheelDown(TShiftState Shift, TPoint) {
  if (!Enabled() || FBeforeFirstPaint || IsGridDestroying()) return true;
  // Ctrl or Alt turns the wheel sideways; otherwise it moves the current row, which can read a new
  // page.
  if (Shift.Contains(ssCtrl) || Shift.Contains(ssAlt)) SetPosHor(PosHor() + StepHor);
  else Next();
  return true;
}

bool TLigGrid::DoMouseWheelUp(TShiftState Shift, TPoint) {
  if (!Enabled() || FBeforeFirstPaint || IsGridDestroying()) return true;
  // Stops at the left edge, since the step may be longer than what is left.
  if (Shift.Contains(ssCtrl) || Shift.Contains(ssAlt)) SetPosHor(std::max(0, PosHor() - StepHor));
  else Prior();
  return true;
}

// ---------------------------------------------------------------- the sort-scheme chooser

bool TLigGrid::SchemeChooserOpen() const { return FPanelSS && FPanelSS->Visible(); }

void TLigGrid::OpenSchemeChooser() {
  if (!FPanelSS || !FSortSchemesLBox || !FSortSchemeList) return;
  if (FEditorVisible) HideCellEditor();
  FChooserSchemes.clear();
  FSortSchemesLBox->Items().Clear();
  int selected = -1;
  for (int i = 0; i < FSortSchemeList->Count(); ++i) {
    const TSortScheme* s = FSortSchemeList->Items(i);
    if (!s || !s->Visible() || s->FreeSorting()) continue;
    // The size before the push is the number of the line about to be added. If the current scheme
    // is not listed, nothing is selected.
    if (i == FCurrentSortSchemeIndex) selected = int(FChooserSchemes.size());
    FChooserSchemes.push_back(i);
    FSortSchemesLBox->Items().Add(s->Name());
  }
  // The list's own click handler stays quiet while the selection is set.
  const auto click = FSortSchemesLBox->OnClick;
  FSortSchemesLBox->OnClick = nullptr;
  FSortSchemesLBox->SetItemIndex(selected);
  FSortSchemesLBox->OnClick = click;
  FSortSchemesLBox->OnDblClick = [this](TObject*) { CloseSchemeChooser(); };
  FPanelSS->SetColor(FixedColor());
  FLabel->SetColor(FixedColor());
  const int count = int(FChooserSchemes.size());
  // The height has room for at least three lines of 18 plus 37 for the rest: five schemes give
  // 127, one gives 91, but no more than the grid's height less 50.
  FPanelSS->SetBounds(Left() + 22, Top() + 11, std::min(Width() - 30, 550),
                      std::min(Height() - 50, std::max(count, 3) * 18 + 37));
  FPanelSS->SetVisible(true);
  FPanelSS->BringToFront();
  FSortSchemesLBox->SetFocus();
}

// The panel is hidden before the scheme is set, so SchemeChooserOpen already answers false to code
// run by the change. An unchanged choice is not set again, which spares a needless change.
void TLigGrid::CloseSchemeChooser() {
  if (!FPanelSS) return;
  FPanelSS->SetVisible(false);
  const int chosen = FSortSchemesLBox ? FSortSchemesLBox->ItemIndex() : -1;
  const TWeakRef<TLigGrid> alive(this);
  if (chosen >= 0 && chosen < int(FChooserSchemes.size()) && FChooserSchemes[size_t(chosen)] != FCurrentSortSchemeIndex)
    SetCurrentSortSchemeIndex(FChooserSchemes[size_t(chosen)]);
  if (alive && CanFocus()) SetFocus();
}

// ---------------------------------------------------------------- the column setup dialog

void TLigGrid::ShowColumnSetup() {
  // The pointer marks a dialog that is already open, so a second call during the modal loop does
  // nothing.
  if (FfrmLigGridSetup) return;
  const TWeakRef<TLigGrid> alive(this);
  auto* form = Make<TfrmLigGridSetup>(nullptr);
  FfrmLigGridSetup = form;
  // The grid may be freed while the dialog runs, so its pointer is cleared only if it is still
  // alive; the form is freed here on both ways out.
  try {
    form->ShowModal(this);
  } catch (...) {
    if (alive) FfrmLigGridSetup = nullptr;
    form->Free();
    throw;
  }
  if (alive) FfrmLigGridSetup = nullptr;
  form->Free();
}
