// The in-place editors, the record operations (Edit, Insert, Post, Abort,
// Delete), the WHERE text of a row, manual rows and what the navigator asks
// before it enables its buttons. The grid writes nothing itself: every
// change goes to the window through the events.
#include "Components/grids/LigGrid.h"

#include "Components/controls/LigPanel.h"
#include "Components/edits/LigEdit.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigDatePicker.h"
#include "Components/grids/LigNav.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"

// Delete passes this to MsgQuestion when ConfirmDelete is set; the bracket tags and double bars
// are part of the text.
const QString GridDeleteConfirmText = QStringLiteral(
    "[b]UWAGA: [/b] Na pewno chcesz usunąć zaznaczone rekordy?||Operacja jest [red][b]nieodwracalna[/b][/red]!");

namespace {

// True once the object that issued the token is destroyed. Whatever runs window code (an event, a
// message loop, a dialog) can free the grid, so the methods here take a token first and test it
// before they touch a member again.
bool Gone(const std::weak_ptr<bool>& AToken) { return AToken.expired(); }

// Doubles apostrophes for use inside a quoted SQL literal: O'Neil becomes O''Neil.
QString Doubled(QString AText) { return AText.replace(QLatin1Char('\''), QStringLiteral("''")); }

// Sets a flag for the life of the scope; the grid may be gone at its end.
class TGridFlag {
public:
  // The flag is only set here and its former value is not kept, so two nested scopes on one flag
  // would clear it when the inner one ends.
  TGridFlag(bool& AFlag, const std::weak_ptr<bool>& AAlive) : FFlag(AFlag), FAlive(AAlive) { FFlag = true; }
  ~TGridFlag() {
    // FFlag refers to a member of the grid, so after the grid's death writing to it would hit
    // freed memory.
    if (!FAlive.expired()) FFlag = false;
  }
  // A copy would clear the flag at its own end, while the first scope still runs.
  TGridFlag(const TGridFlag&) = delete;
  TGridFlag& operator=(const TGridFlag&) = delete;

private:
  bool& FFlag;
  std::weak_ptr<bool> FAlive;
};

// Null both for a missing navigator and for a component of another class, so callers test the
// result.
TLigNav* NavOf(TComponent* ANavigator) { return dynamic_cast<TLigNav*>(ANavigator); }

// Runs a copy of the window's event: the event may free the window, and
// the grid holding the event with it.
template <class TEvent, class... TArgs>
void Fire(const TEvent& AEvent, TArgs&&... AArgs) {
  // An unassigned event is skipped without a word; callers that cannot do without a handler test
  // for it themselves.
  if (!AEvent) return;
  const TEvent event = AEvent;
  // Lvalues stay lvalues when forwarded, which lets a handler with reference parameters write into
  // the caller's variables, as Post needs for allowed and keys.
  event(std::forward<TArgs>(AArgs)...);
}

}  // namespace

// ---------------------------------------------------------------- the text editor

// The grid's filter sees every typed character before the edit inserts it.
class TLigGridCellEdit : public TLigEdit {
public:
  TLigGridCellEdit(TComponent* AOwner, TLigGrid* AGrid) : TLigEdit(AOwner), FGrid(AGrid) {}
  // Code that asks for the class name sees a plain TLigEdit, not this subclass.
  QString ClassName() const override { return QStringLiteral("TLigEdit"); }
  void KeyPress(QChar& Key) override {
    // This token belongs to the edit, not to the grid: the filter may end with the edit destroyed.
    const std::weak_ptr<bool> alive = AliveToken();
    FGrid->EditorKeyPress(this, Key);
    // A null key means the grid refused the character or, for a Boolean column, has already
    // replaced the whole text; the base must not insert it as well.
    if (Gone(alive) || Key.isNull()) return;
    TLigEdit::KeyPress(Key);
  }

private:
  TLigGrid* FGrid;
};

// The grid is passed twice, once as the owner and once as the filter that sees the keys.
TLigEdit* MakeGridCellEdit(TLigGrid* AGrid) { return Make<TLigGridCellEdit>(AGrid, AGrid); }

// ---------------------------------------------------------------- showing and hiding

void TLigGrid::ShowCellEditor() { ShowCellEditor(FCurrentCol, CurrentRow()); }

// Opens the editor the column's EditorType asks for over one cell. A click-to-change Boolean is
// flipped at once with no control shown; the other types get the host panel and one of three
// controls shared by all columns, which are therefore set up anew each time.
void TLigGrid::ShowCellEditor(int AColOnGrid, int ADataRow) {
  if (AColOnGrid < 0 || ADataRow < 0 || IsGridDestroying()) return;
  const int descIndex = DescIndexByOrderOnGridQuiet(AColOnGrid);
  TColumnDesc* d = Desc(descIndex);
  if (!d) return;
  // Three ways in: in-place editing with a record open, in-place editing in simple mode, and a
  // QuickEdit column. The last two work without an open record but refuse a read-only column.
  const bool allowed = (FInplaceEditing && FGridState != gsBrowsing) ||
                       (FInplaceEditing && FSimpleMode && !d->ReadOnly) || (d->QuickEdit && !d->ReadOnly);
  if (!allowed) return;
  const std::weak_ptr<bool> alive = AliveToken();
  // Commits an editor that is still open. It has to come before the new cell is stored, since it
  // resets FEditorCol and FEditorRow, and before the showing flag, which would make it return at
  // once.
  HideCellEditor(false);
  if (Gone(alive)) return;
  FEditorCol = AColOnGrid;
  FEditorRow = ADataRow;
  // While this is set HideCellEditor does nothing, so focus changes caused by the showing cannot
  // close the new editor.
  TGridFlag showing(FShowingEditor, alive);
  Invalidate();
  const QString display = CellDisplayText(descIndex, ADataRow);
  const QString raw = CellByDesc(descIndex, ADataRow);
  // Escape writes this stored text back to the cell.
  FUndoCellRaw = raw;

  if (d->EditorType == etClickChangeBool) {
    const QString yes = GetCharTrue();
    // Either the true character or BoolYesStr counts as true and flips to false; everything else
    // flips to true. With "1" as the true character, "0" and an empty cell both become "1".
    const QString value = raw != yes && raw != d->BoolYesStr ? yes : GetCharFalse();
    // No control opens for this type, so no editor cell may remain behind.
    FEditorCol = FEditorRow = -1;
    if (!BeforeCellChange(value, d->ColName, ADataRow) || Gone(alive)) return;
    SetCellByDesc(descIndex, ADataRow, value);
    // The grid state is left as it was, whereas a commit through HideCellEditor returns it to
    // browsing.
    AfterCellChange(value, d->ColName, ADataRow);
    if (!Gone(alive)) Invalidate();
    return;
  }

  PlaceEditorPanel();
  FPanel->BringToFront();
  // Shown only after it was placed, so it does not appear over the previous cell first.
  FPanel->SetVisible(true);
  auto place = [this](TLigEdit* AEditor) {
    AEditor->SetParent(FPanel);
    // Needed a second time: PlaceEditorPanel sizes only the controls whose parent is the panel,
    // and this one has just become such.
    PlaceEditorPanel();
    AEditor->SetFont(Font());
    AEditor->BringToFront();
  };
  // From here on HideCellEditor can commit and the panel follows scrolling and resizing of the
  // grid.
  FEditorVisible = true;
  switch (d->EditorType) {
    case etEdit: {
      place(FEdit);
      // Written even without a limit, as 0, or the limit of the column edited before would stay on
      // the shared edit.
      FEdit->SetMaxLength(d->EditMaxLength > 0 ? d->EditMaxLength : 0);
      switch (d->ColumnDataType) {
        case cdtInteger: FEdit->SetDataType(edtInteger); break;
        case cdtFloat: FEdit->SetDataType(edtFloat); break;
        case cdtMoney: FEdit->SetDataType(edtMoney); break;
        // Takes the edit back to plain text after a numeric column.
        default: FEdit->SetDataType(edtString); break;
      }
      FEdit->SetText(display);
      FEdit->SetVisible(true);
      FEdit->SetFocus();
      FEdit->SelectAll();
      // The shown text, which Escape puts back into the edit; the stored one is in FUndoCellRaw.
      FUndoCellStr = display;
      break;
    }
    case etDatePicker:
      place(FDatePick);
      FDatePick->SetDateText(display);
      FDatePick->SetVisible(true);
      FDatePick->SetFocus();
      FUndoCellStr = display;
      break;
    case etPickList: {
      place(FCombo);
      // Filling the list and choosing an item could raise ComboChange, which would commit the
      // value and close the editor.
      FComboChangeOff = true;
      FCombo->Clear();
      for (int i = 0; i < d->PickList->Count(); ++i) FCombo->AddItem((*d->PickList)[i], QString::number(i));
      FCombo->SetDropDownCount(10);
      FCombo->SetText(QString());
      // With keys the cell stores a key and the user picks a text at the same index: keys 1, 2, 3
      // and a stored 2 give index 1. A value not found gives -1, so no item is chosen.
      int index = d->KeysList->IndexOf(raw);
      if (d->KeysList->Count() == 0) {
        // The item the value names: its text, or the yes or no text of a Boolean.
        QString shown = raw;
        if (d->ColumnDataType == cdtBoolean) shown = raw == GetCharTrue() ? d->BoolYesStr : d->BoolNoStr;
        index = d->PickList->IndexOf(shown);
      }
      FCombo->SetItemIndex(index);
      FComboChangeOff = false;
      FCombo->SetVisible(true);
      FCombo->SetFocus();
      FCombo->SetSelStart(FCombo->Text().size());
      FUndoCellStr = raw;
      break;
    }
    // Handled above, where the method has already returned.
    case etClickChangeBool: break;
  }
}

// The host panel over the editor's cell, two pixels larger.
void TLigGrid::PlaceEditorPanel() {
  if (!FPanel || FEditorCol < 0 || FEditorRow < 0) return;
  // FEditorRow is a data row, while CellRect expects a grid row. The panel lies in the coordinates
  // of the grid's parent, hence the added Left and Top: a grid at 100 with a cell from 40 to 90
  // gives a panel at 140, 52 wide.
  const TRect cell = CellRect(FEditorCol, GridRowOfDataRow(FEditorRow));
  FPanel->SetBounds(Left() + cell.Left, Top() + cell.Top, cell.Right - cell.Left + 2, cell.Bottom - cell.Top + 2);
  for (TLigEdit* e : {static_cast<TLigEdit*>(FEdit), static_cast<TLigEdit*>(FCombo), static_cast<TLigEdit*>(FDatePick)})
    if (e && e->Parent() == FPanel) e->SetBounds(0, 0, FPanel->Width(), FPanel->Height());
}

void TLigGrid::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  TCustomLigScrollBox::SetBounds(ALeft, ATop, AWidth, AHeight);
  // The panel does not move along with the grid by itself, because its position is counted from
  // the grid's parent.
  if (FEditorVisible) PlaceEditorPanel();
}

void TLigGrid::HideCellEditor() { HideCellEditor(false); }

void TLigGrid::HideEditorControls() {
  // Cleared first: hiding a focused control can raise its exit event, and HideCellEditor must then
  // find nothing to commit. Escape and Abort rely on this to drop the typed text.
  FEditorVisible = false;
  for (TLigEdit* e : {static_cast<TLigEdit*>(FEdit), static_cast<TLigEdit*>(FCombo), static_cast<TLigEdit*>(FDatePick)}) {
    if (!e) continue;
    if (e->Visible()) e->SetBounds(e->Left(), e->Top(), 5, e->Height());
    e->SetVisible(false);
  }
  if (FPanel) FPanel->SetVisible(false);
}

// Reads the new cell value from whichever control is visible and returns false when there is
// nothing to store. ADesc must be a valid descriptor index, which HideCellEditor checks before the
// call.
bool TLigGrid::EditorNewValue(int ADesc, const QString& ADisplay, QString& AValue) {
  const TColumnDesc* d = Desc(ADesc);
  if (FEdit->Visible()) {
    AValue = FEdit->Text();
    // Compared with the shown text, not the stored one, so opening and leaving a cell does not
    // replace 1.2345 by its shown 1.23.
    return AValue != ADisplay;
  }
  if (FCombo->Visible()) {
    const int index = FCombo->ItemIndex();
    // No item chosen: the cell keeps its value.
    if (index < 0) return false;
    if (d->KeysList->Count() > 0) {
      // A pick list may be longer than its key list; an item without a key yields no value.
      if (index >= d->KeysList->Count()) return false;
      AValue = (*d->KeysList)[index];
      // A chosen item always counts as new, even when it is the one the cell already holds.
      return true;
    }
    // No keys: the item's text, or the Boolean's true or false character.
    const QString item = FCombo->Items()[index];
    // With an empty BoolYesStr the position decides: the first item means true, the others false.
    if (d->ColumnDataType == cdtBoolean)
      AValue = item == d->BoolYesStr || (d->BoolYesStr.isEmpty() && index == 0) ? GetCharTrue() : GetCharFalse();
    else
      AValue = item;
    return true;
  }
  if (FDatePick->Visible()) {
    AValue = FDatePick->Text();
    return AValue != ADisplay;
  }
  return false;
}

// Commits the visible editor's value to the current cell, asking OnBeforeCellChange first, and
// then closes the editor. The target comes from FCurrentCol and CurrentRow(), so this must run
// before the current cell moves. With AKeepEditorCell the value is stored but the controls stay.
void TLigGrid::HideCellEditor(bool AKeepEditorCell) {
  // Besides a closed editor this stops re-entry: closing moves the focus, and the exit event of
  // the control calls this method again.
  if (!FEditorVisible || FShowingEditor || FEditorCol < 0 || FHidingEditors || IsGridDestroying()) return;
  const std::weak_ptr<bool> alive = AliveToken();
  {
    TGridFlag hiding(FHidingEditors, alive);
    if (!AKeepEditorCell) FEditorCol = FEditorRow = -1;
    const int row = CurrentRow();
    const int descIndex = DescIndexByOrderOnGridQuiet(FCurrentCol);
    // Data rows count from 1; outside the cached rows there is no cell to write to, and the editor
    // just closes.
    if (row >= 1 && row <= FCachedRowsCurrent && Desc(descIndex)) {
      const QString display = CellDisplayText(descIndex, row);
      QString value;
      if (EditorNewValue(descIndex, display, value)) {
        const QString colName = Desc(descIndex)->ColName;
        bool allow = true;
        try {
          if (OnBeforeCellChange) allow = BeforeCellChange(value, colName, row);
        } catch (...) {
          // The handler may have freed the grid before it threw, and then there is no grid left to
          // report for.
          if (Gone(alive)) return;
          MsgError(QStringLiteral("OnBeforeCellChange event raised an exception!"));
        }
        if (Gone(alive)) return;
        if (allow) {
          SetCellByDesc(descIndex, row, value);
          try {
            AfterCellChange(value, colName, row);
          } catch (...) {
            if (Gone(alive)) return;
            MsgError(QStringLiteral("OnBeforeCellChange event raised an exception!"));
          }
          if (Gone(alive)) return;
          // A stored change ends the editing state; Post has to allow for that.
          SetGridState(gsBrowsing);
        }
      }
    }
  }
  if (Gone(alive)) return;
  // FDontHideEditor holds for a single call: it keeps the controls open now and is cleared below.
  if (!AKeepEditorCell && !FDontHideEditor) {
    HideEditorControls();
    FocusGrid();
  }
  FDontHideEditor = false;
}

// Leaving the control by any route commits, like Return and Tab.
void TLigGrid::EditorExit(TObject*) { HideCellEditor(false); }

// ---------------------------------------------------------------- editor keys

void TLigGrid::EditorKeyDown(TObject*, Word& Key, TShiftState) {
  // Only the text edit is served; with the combo or the date picker open the key passes through
  // unchanged.
  if (!FEdit || !FEdit->Visible() || !Enabled()) return;
  if (Key == VK_ESCAPE) {
    const int descIndex = DescIndexByOrderOnGridQuiet(FEditorCol >= 0 ? FEditorCol : FCurrentCol);
    const int row = FEditorRow >= 0 ? FEditorRow : CurrentRow();
    FEdit->SetText(FUndoCellStr);
    // The stored value goes back, not its shown form ("1,23" of 1.2345).
    SetCellByDesc(descIndex, row, FUndoCellRaw);
    SetGridState(gsBrowsing);
    // With no editor cell set, a late exit event cannot commit the text Escape has just discarded.
    FEditorCol = FEditorRow = -1;
    HideEditorControls();
    Invalidate();
    Key = 0;
    FocusGrid();
  } else if (Key == VK_RETURN) {
    Key = 0;
    HideCellEditor(false);
  } else if (Key == VK_TAB) {
    // Tab commits as Return does; the current cell is not moved here.
    Key = 0;
    HideCellEditor(false);
  }
}

void TLigGrid::EditorKeyPress(TObject*, QChar& Key) {
  // Characters below 32, such as backspace, pass for every column type.
  if (!FEdit || !FEdit->Visible() || !Enabled() || Key.unicode() < 32) return;
  const TColumnDesc* d = Desc(DescIndexByOrderOnGridQuiet(FEditorCol >= 0 ? FEditorCol : FCurrentCol));
  if (!d) return;
  switch (d->ColumnDataType) {
    case cdtDigit:
      if (!Key.isDigit()) Key = QChar();
      break;
    case cdtBoolean: {
      const QChar c = Key.toUpper();
      // These two display kinds work with the stored character itself; the others use the column's
      // yes or no text where it is defined.
      const bool plainChars = d->BoolDisplay == bdOriginal || d->BoolDisplay == bdGlyphs;
      if (c == u'0' || c == u'F' || c == u'N')
        FEdit->SetText(plainChars || d->BoolNoStr.isEmpty() ? GetCharFalse() : d->BoolNoStr);
      else if (c == u'1' || c == u'T' || c == u'Y')
        FEdit->SetText(plainChars || d->BoolYesStr.isEmpty() ? GetCharTrue() : d->BoolYesStr);
      FEdit->SetSelStart(FEdit->Text().size());
      FEdit->SetSelLength(0);
      // Cleared for every key: 0, F, N and 1, T, Y have replaced the whole text already, and any
      // other character is dropped.
      Key = QChar();
      break;
    }
    case cdtAllowedChars:
      // An empty AllowedChars thus refuses every printable character.
      if (!d->AllowedChars.contains(Key)) Key = QChar();
      break;
    default: break;
  }
}

void TLigGrid::ComboChange(TObject*) {
  if (FComboChangeOff || !FCombo) return;
  const int index = FCombo->ItemIndex();
  // Typed text that matches no item is put back to the chosen item, or emptied when none is
  // chosen, and the editor stays open. A matching text commits at once.
  if (FCombo->Items().IndexOf(FCombo->Text()) < 0) {
    FComboChangeOff = true;
    FCombo->SetText(index >= 0 ? FCombo->Items()[index] : QString());
    FComboChangeOff = false;
    return;
  }
  HideCellEditor(false);
}

// ---------------------------------------------------------------- record operations

void TLigGrid::Edit() {
  // On a row that may not be edited not even OnDataEdit is raised.
  if (IsGridDestroying() || !IsEditableRow(CurrentRow())) return;
  const std::weak_ptr<bool> alive = AliveToken();
  const int row = CurrentRow();
  // With a record already open, or no data row, only the event at the end runs.
  if (!FEditing && row >= 1 && row <= FCachedRowsCurrent) {
    SetGridState(gsEditing);
    if (Gone(alive)) return;
    // Must follow SetGridState, which has just switched goEditing on.
    if (!FInplaceEditing) FOptions &= ~unsigned(goEditing);
    FEditedRecordID = KeyValuesOfRow(row);
    // Must follow SetGridState too: ShowCellEditor refuses most columns while the grid is
    // browsing.
    if (FInplaceEditing) ShowCellEditor(FCurrentCol, row);
    if (Gone(alive)) return;
  }
  Fire(OnDataEdit, this);
}

void TLigGrid::Insert() {
  if (IsGridDestroying()) return;
  const std::weak_ptr<bool> alive = AliveToken();
  if (!FEditing) {
    if (FSpacerRowsEnabled) {
      AddRow();  // refused with its message
    } else {
      FEditing = true;
      if (FInplaceEditing) FOptions |= goEditing;
      AddRow();
      // One title row and five data rows make FRowCount 6; after AddRow it is 7 and the new row
      // has index 6.
      const int last = FRowCount - 1;
      for (int i = 0; i < DescCount(); ++i) SetCellByDesc(i, last, QString());
      FCurrentRowOnGrid = last;
      GoToDataRow(DataRowOfGridRow(last));
      ShowCellEditor(FCurrentCol, CurrentRow());
      if (Gone(alive)) return;
      SetGridState(gsInserting);
      if (Gone(alive)) return;
      // SetGridState has switched goEditing on again, so without in-place editing it is removed
      // last.
      if (!FInplaceEditing) FOptions &= ~unsigned(goEditing);
    }
  }
  Fire(OnDataInsert, this);
}

void TLigGrid::Post() {
  if (IsGridDestroying()) return;
  // A validation handler is mandatory, since it alone can permit the post.
  if (!OnDataValidation) {
    MsgError(Place("Post") + QStringLiteral("OnDataValidation event isn't assigned !"));
    return;
  }
  const std::weak_ptr<bool> alive = AliveToken();
  // Starts as refused: a handler that does not set it to true stops the post.
  bool allowed = false;
  Fire(OnDataValidation, this, allowed);
  if (Gone(alive) || !allowed || !FEditing) return;
  // Kept aside because HideCellEditor below can turn the state to browsing, and the insert or
  // update must still be told apart.
  const TGridState state = FGridState;
  // The record counts as closed while the writer runs; both lambdas below open it again when
  // nothing was saved.
  FEditing = false;
  FOptions &= ~unsigned(goEditing);
  {
    TGridFlag noGlass(FbDontPaintGlass, alive);
    // A writer that fails leaves the record open, so that it can be posted
    // again or aborted.
    auto failed = [&](const char* AEvent, const QString& AWhat) {
      MsgError(QStringLiteral("(LigGrid.Post [%1]) Błąd w zdarzeniu %2.||||Typ błędu: <i>%3</i>")
                   .arg(GridName(), QLatin1String(AEvent), AWhat));
      if (Gone(alive)) return;
      FEditing = true;
      if (FInplaceEditing) FOptions |= goEditing;
    };
    // Without a writer the bar's window may have saved the record in its
    // button event; otherwise nothing was saved and the record stays open.
    auto unhandled = [&](const char* AEvent) {
      if (NavOf(FLigNavigator) && !NavOf(FLigNavigator)->DefaultActionPost) {
        Refresh();
        return true;
      }
      MsgError(Place("Post") + QStringLiteral("Zdarzenie %1 nie obsłużone!!").arg(QLatin1String(AEvent)));
      if (!Gone(alive)) {
        FEditing = true;
        if (FInplaceEditing) FOptions |= goEditing;
      }
      return false;
    };
    switch (state) {
      case gsInserting:
        if (!OnSQLInsert) {
          if (!unhandled("OnSQLInsert")) return;
          break;
        }
        // Stores the text still in the editor, so OnSQLInsert reads complete cells.
        HideCellEditor(false);
        if (Gone(alive)) return;
        try {
          QString keys;
          Fire(OnSQLInsert, this, keys);
          if (Gone(alive)) return;
          // The new row must be loaded before it can be looked up by the keys the handler
          // returned. Without keys no row is selected here.
          DoRefresh(true, QString());
          if (Gone(alive)) return;
          if (!keys.isEmpty()) SelectRowWithKeyValues(keys);
        } catch (const std::exception& e) {
          if (Gone(alive)) return;
          failed("OnSQLInsert", QString::fromUtf8(e.what()));
          return;
        }
        break;
      case gsEditing:
        if (!OnSQLUpdate) {
          if (!unhandled("OnSQLUpdate")) return;
          break;
        }
        try {
          // The condition is built from the key columns with table aliases cut, so k.ID becomes
          // ID.
          Fire(OnSQLUpdate, this, SQLWhereForRow(CurrentRow(), ctKeyColumns, true));
          if (Gone(alive)) return;
          DoRefresh(true, QString());
        } catch (const std::exception& e) {
          if (Gone(alive)) return;
          failed("OnSQLUpdate", QString::fromUtf8(e.what()));
          return;
        }
        break;
      case gsBrowsing:
        // Reached when FEditing is set but the state is not yet changed, as between the first
        // steps of Insert and its SetGridState.
        MsgError(Place("Post") + QStringLiteral("Post invoked in wrong GridState !"));
        break;
    }
    if (Gone(alive)) return;
  }
  if (Gone(alive)) return;
  SetGridState(gsBrowsing);
}

void TLigGrid::Abort() {
  if (IsGridDestroying()) return;
  const std::weak_ptr<bool> alive = AliveToken();
  // With no open record only OnDataAbort is raised.
  if (FEditing) {
    try {
      FEditing = false;
      // The open editor goes without a commit.
      FEditorCol = FEditorRow = -1;
      HideEditorControls();
      if (FGridState == gsInserting) {
        TGridFlag noGlass(FbDontPaintGlass, alive);
        SetVisible(false);
        if (Application) Application->ProcessMessages();
        // ProcessMessages runs pending window code, which may close the window, so the grid is
        // tested after each of the two calls.
        if (Gone(alive) || IsGridDestroying()) return;
        // -1 names no row, so nothing is shifted and just the last row goes, which is the one
        // Insert appended.
        DeleteRow(-1);
        SetVisible(true);
        if (Application) Application->ProcessMessages();
        if (Gone(alive) || IsGridDestroying()) return;
        GoToDataRow(FCachedRowsCurrent);
      } else if (FGridState == gsEditing) {
        CurrentRowChange();
        if (Gone(alive) || IsGridDestroying()) return;
      }
      SetGridState(gsBrowsing);
      if (Gone(alive)) return;
      // SetGridState returns early when the state is already browsing, so the option is cleared
      // here as well.
      FOptions &= ~unsigned(goEditing);
    } catch (...) {
      if (Gone(alive)) return;
      MsgError(Place("Abort") + QStringLiteral("Error during aborting !"));
    }
  }
  Fire(OnDataAbort, this);
}

void TLigGrid::Delete() {
  if (IsGridDestroying() || !IsErasableRow(CurrentRow())) return;
  if (FGridState != gsBrowsing) {
    MsgWarning(Place("Delete") + QStringLiteral("You should invoke Delete method only in gsBrowsing state!"));
    return;
  }
  if (KeyColumns->Count() == 0) {
    MsgWarning(Place("Delete") + QStringLiteral("Key columns not defined !!!"));
    return;
  }
  // All conditions are checked before the question, so the user does not confirm a deletion that
  // cannot run.
  if (!OnSQLDelete) {
    MsgWarning(Place("Delete") + QStringLiteral("OnSQLDelete event isn't assigned!"));
    return;
  }
  const std::weak_ptr<bool> alive = AliveToken();
  if (ConfirmDelete && !MsgQuestion(GridDeleteConfirmText)) return;
  // The dialog runs window code, and the grid may be gone when it closes.
  if (Gone(alive)) return;
  Fire(OnSQLDelete, this, SQL_SelectionWhere());
  if (Gone(alive)) return;
  DoRefresh(false, QString());
}

// ---------------------------------------------------------------- the WHERE text of a row

QString TLigGrid::SQLWhereForRow(int ADataRow, TColumnsType AColumnsType, bool ACutAliases) {
  // Joins one quoted term per column with " and ". It returns an empty text on failure, so callers
  // must not take empty for a valid condition.
  if (AColumnsType == ctKeyColumns && KeyColumns->Count() == 0) {
    MsgWarning(Place("SQLWhereForRow") + QStringLiteral("Key columns not defined !!!"));
    return QString();
  }
  // A row below the fixed rows stands for the current one.
  const int row = ADataRow < FFixedRows ? CurrentRow() : ADataRow;
  const TStringList& columns = AColumnsType == ctKeyColumns ? *KeyColumns : *FColNames;
  QStringList terms;
  for (int k = 0; k < columns.Count(); ++k) {
    const int descIndex = DescIndexByColName(columns[k].trimmed());
    // One unusable column discards the whole text; leaving out its term would give a condition
    // that matches more rows.
    if (row < FFixedRows || row > FCachedRowsCurrent || descIndex < 0) {
      MsgError(Place("SQLWhereForRow") + QStringLiteral("Error on getting values of key columns !"));
      return QString();
    }
    QString field = GetSQL_FieldByColName(columns[k].trimmed()).trimmed();
    if (ACutAliases) {
      // Cuts up to the first dot only: dbo.k.ID becomes k.ID.
      const int dot = field.indexOf(QLatin1Char('.'));
      if (dot >= 0) field = field.mid(dot + 1).trimmed();
    }
    // Every value is quoted, numbers included: ID 7 and NAME O'Neil give (ID='7') and
    // (NAME='O''Neil').
    terms << QStringLiteral("(") + field + QStringLiteral("='") + Doubled(CellByDesc(descIndex, row)) +
                 QStringLiteral("')");
  }
  return terms.join(QStringLiteral(" and "));
}

// ---------------------------------------------------------------- manual rows

void TLigGrid::AddRow() { AddRows(1); }

void TLigGrid::AddRows(int ACount) {
  if (FSpacerRowsEnabled) {
    MsgInfo(Place("AddRow") + QStringLiteral("W trybie nie można dodawać/usuwać ręcznie wierszy."));
    return;
  }
  if (ACount <= 0) return;
  // With one title row and three data rows, adding two takes FRowCount from 4 to 6 and
  // FCachedRowsCurrent to 5.
  SetRowCount(FRowCount + ACount);
  FCachedRowsCurrent = FRowCount - FFixedRows;
  if (FSimpleMode) UpdateAll4Rows();
  // A grid that had no current data row gets its first one.
  if (CurrentRow() < 1) FCurrentRowOnGrid = GridRowOfDataRow(1);
  UpdateRanges();
}

void TLigGrid::DeleteRow(int ARow) {
  if (FSpacerRowsEnabled) {
    MsgInfo(Place("DeleteRow") + QStringLiteral("W trybie nie można dodawać/usuwać ręcznie wierszy."));
    return;
  }
  if (FRowCount <= FFixedRows) return;
  // Moves the texts below ARow up by one, then the last row is cut: deleting 2 of 1 to 4 copies 3
  // to 2 and 4 to 3. An ARow outside the range skips the shift, which removes the last row.
  if (ARow >= FFixedRows && ARow < FRowCount)
    for (int i = 0; i < DescCount(); ++i)
      for (int r = ARow; r < FRowCount - 1; ++r) SetCellByDesc(i, r, CellByDesc(i, r + 1));
  const bool old = FRowCountChanging;
  // Keeps SetRowCount from updating the data row count and the navigator itself; the former value
  // returns afterwards, so nested use works.
  FRowCountChanging = true;
  SetRowCount(FRowCount - 1);
  FRowCountChanging = old;
  FCachedRowsCurrent = FRowCount - FFixedRows;
  if (FSimpleMode) UpdateAll4Rows();
  // Needs the new FCachedRowsCurrent, or the current row could stay on the removed one.
  if (CurrentRow() > FCachedRowsCurrent) FCurrentRowOnGrid = GridRowOfDataRow(FCachedRowsCurrent);
  UpdateRanges();
  Invalidate();
}

// ---------------------------------------------------------------- the cell action

void TLigGrid::CellAction() {
  if (IsGridDestroying()) return;
  const TColumnDesc* d = Desc(DescIndexByOrderOnGridQuiet(FCurrentCol));
  // Tries in order the in-place editor, the navigator's edit button, and the window's double-click
  // event.
  if ((FSimpleMode && FInplaceEditing) || (d && d->QuickEdit)) {
    ShowCellEditor(FCurrentCol, CurrentRow());
    return;
  }
  if (TLigNav* nav = NavOf(FLigNavigator)) {
    TNavButton* edit = nav->Button(onbEdit);
    // A hidden or disabled button counts as absent, and the action falls through to OnDblClick.
    if (edit && edit->Visible() && edit->Enabled()) {
      nav->ButtonClick(nav, onbEdit);
      return;
    }
  }
  Fire(OnDblClick, this);
}

// ---------------------------------------------------------------- added popup items

void TLigGrid::AddPopupOption(const QString& AOptionCaption, TPopupOptionProc AHandleProc) {
  if (!FPopupIndicator) return;
  auto* item = Make<TMenuItem>(FPopupIndicator);
  item->SetCaption(AOptionCaption);
  // The item captures the index, not a reference to its procedure, because the vector moves its
  // elements as it grows.
  const int index = int(FPopupOptionProcs.size());
  FPopupOptionProcs.push_back(std::move(AHandleProc));
  item->OnClick = [this, index](TObject*) { HandleAdditionalPopupOption(index); };
  FPopupIndicator->Items()->Add(item);
}

void TLigGrid::HandleAdditionalPopupOption(int AIndex) {
  try {
    if (AIndex < 0 || size_t(AIndex) >= FPopupOptionProcs.size() || !FPopupOptionProcs[size_t(AIndex)]) return;
    // The row under the right click wins over the current row.
    const int row = FMouseRightClickRow >= FFixedRows ? DataRowOfGridRow(FMouseRightClickRow) : CurrentRow();
    QString where = SQLWhereForRow(row, ctKeyColumns, false).trimmed();
    // Adds each filter that is not blank: (ID='7') with the filter ACTIVE=1 becomes (ID='7') and
    // (ACTIVE=1).
    for (const QString& filter : {SQL_Filter.trimmed(), SQL_BaseFilter.trimmed()}) {
      if (filter.isEmpty()) continue;
      where = where.isEmpty() ? filter : where + QStringLiteral(" and (") + filter + QStringLiteral(")");
    }
    // Without any condition the procedure is not called, so it never receives an empty text.
    if (!where.isEmpty()) FPopupOptionProcs[size_t(AIndex)](this, SQL_Table, where);
  } catch (...) {
    MsgError(Place("HandleAdditionalPopupOption") +
             QStringLiteral("Błąd obsługi opcji dodatkowej dla menu kontekstowego !"));
  }
}

// ---------------------------------------------------------------- what the navigator asks

bool TLigGrid::CanEditRecord() {
  return !IsGridDestroying() && FGridState == gsBrowsing && FCachedRowsCurrent > 0 && IsEditableRow(CurrentRow());
}
bool TLigGrid::CanDeleteRecord() {
  return !IsGridDestroying() && FGridState == gsBrowsing && FCachedRowsCurrent > 0 && IsErasableRow(CurrentRow());
}
// No row is needed, so an empty grid still allows an insert.
bool TLigGrid::CanInsertRecord() { return !IsGridDestroying() && FGridState == gsBrowsing; }
bool TLigGrid::CanPostRecord() { return !IsGridDestroying() && FGridState != gsBrowsing; }
bool TLigGrid::CanAbortRecord() { return !IsGridDestroying() && FGridState != gsBrowsing; }
bool TLigGrid::CanSearchRecord() { return !IsGridDestroying() && FGridState == gsBrowsing && FCachedRowsCurrent > 0; }
bool TLigGrid::CanRefresh() {
  const TLigNav* nav = NavOf(FLigNavigator);
  // A grid without a navigator can always refresh.
  return !nav || nav->Refreshable();
}
