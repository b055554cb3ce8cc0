// The grid's keys: moves, the current column, selection, the cell action,
// the navigator's insert and delete, copying a cell and opening its editor.
#include "Components/grids/LigGrid.h"

#include "Components/filters/LigDatePicker.h"
#include "Components/grids/LigNav.h"
#include "platform/ui/Clipbrd.h"

namespace {

bool CalendarOpen(const TLigDatePicker* APicker) { return APicker && APicker->Visible() && APicker->Calendar(); }

}  // namespace

void TLigGrid::KeyDown(Word& Key, TShiftState Shift) {
  if (!Enabled() || FBeforeFirstPaint || IsGridDestroying()) return;
  // A key pressed while rows are being read is dropped.
  if (RequestingRows()) {
    Key = 0;
    return;
  }
  const std::weak_ptr<bool> alive = AliveToken();
  const bool ctrl = Shift.Contains(ssCtrl);
  auto pressNav = [this](TLigNavBtn AButton) {
    if (auto* nav = dynamic_cast<TLigNav*>(FLigNavigator)) nav->ButtonClick(nav, AButton);
  };
  auto nearestColumn = [this](int AStep) {
    for (int c = FCurrentCol + AStep; c >= FmInd && c < FColCount; c += AStep)
      if (IsShownPosition(c)) {
        SelectCell(c, CurrentRow());
        return;
      }
  };
  const int row = CurrentRow();
  const bool dataRow = row >= 1 && row <= FCachedRowsCurrent;
  // A move paints the grid as the row changes (the row change lets the
  // messages through before and after its handler): the whole grid is
  // marked for that paint, not for one more after the move.
  const bool move = !ctrl && (Key == VK_PRIOR || Key == VK_NEXT || Key == VK_END || Key == VK_HOME ||
                              Key == VK_UP || Key == VK_DOWN);
  if (move) Invalidate();
  bool handled = true;
  switch (Key) {
    case VK_TAB:
      if (!CalendarOpen(FDatePick)) HideCellEditor(false);
      handled = false;
      break;
    case VK_RETURN:
      if (dataRow) CellAction();
      break;
    case VK_ESCAPE: FocusGrid(); break;
    case VK_SPACE:
      if (dataRow) AddSelectedRows(FCurrentRowOnGrid, FCurrentRowOnGrid);
      break;
    case VK_PRIOR:
      if (ctrl) {
        if (FCachedRowsCurrent > 0) SelectCell(FCurrentCol, DataRowOfGridRow(FTopGridRow));
      } else {
        MoveCursorUp(std::max(1, VisibleRowCount()));
      }
      break;
    case VK_NEXT:
      if (ctrl) {
        if (FCachedRowsCurrent > 0)
          SelectCell(FCurrentCol, DataRowOfGridRow(FTopGridRow + std::max(1, VisibleRowCount()) - 1));
      } else {
        MoveCursorDown(std::max(1, VisibleRowCount()));
      }
      break;
    case VK_END:
      // Ctrl+End: the last row's last column.
      Last();
      if (ctrl && !alive.expired()) GoLastColumn();
      break;
    case VK_HOME:
      if (ctrl) GoFirstColumn();
      else First();
      break;
    case VK_LEFT: nearestColumn(-1); break;
    case VK_RIGHT: nearestColumn(1); break;
    case VK_UP: Prior(); break;
    case VK_DOWN: Next(); break;
    case VK_INSERT: pressNav(onbInsert); break;
    case VK_DELETE: pressNav(onbDelete); break;
    case VK_F1 + 1: ShowCellEditor(FCurrentCol, row); break;
    default:
      if (ctrl && Key == 'C') {
        if (dataRow) Clipboard()->SetAsText(CellDisplayText(DescIndexByOrderOnGridQuiet(FCurrentCol), row));
      } else {
        handled = false;
      }
      break;
  }
  if (alive.expired()) return;
  if (handled) {
    if (!move) Invalidate();
    Key = 0;
    return;
  }
  TCustomLigScrollBox::KeyDown(Key, Shift);
}

void TLigGrid::KeyPress(QChar& Key) {
  if (IsGridDestroying() || !Enabled() || FBeforeFirstPaint) return;
  TCustomLigScrollBox::KeyPress(Key);
}

void TLigGrid::KeyUp(Word& Key, TShiftState Shift) {
  const Word key = Key;
  TCustomLigScrollBox::KeyUp(Key, Shift);
  if ((key == VK_UP || key == VK_DOWN) && !IsGridDestroying() && !FBeforeFirstPaint) CurrentRowChange();
}
