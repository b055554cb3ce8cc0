// Creation, destruction, the small setters and the default bodies of the
// grid's virtual operations.
#include "Components/grids/LigGrid.h"

#include <array>
#include <typeinfo>

#include "Components/controls/LigPanel.h"
#include "Components/edits/LibMenu2007.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigDatePicker.h"
#include "Components/filters/LigListBox.h"
#include "Components/grids/LigGridGlyphs.h"
#include "Components/grids/LigGridSortSchemes.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Menus.h"

// DoCreate copies this into ForceCountRecords, so a new value affects grids created afterwards and
// leaves existing ones as they are.
bool DefaultForceCountRecords = false;

// The reader a grid starts with: the process-wide one, through the grid.
struct TLigGrid::TDefaultReader {
  // The grid whose default read is called. It is separate from the AGrid argument, so a copy of
  // this reader still calls the grid it was made for.
  TLigGrid* Grid;
  void operator()(TLigGrid* AGrid, int& ReturnedRowCount, bool& EndOfList, int ARowsLimit, TQueryOptions AOptions,
                  const QString& AStartCondition) const {
    Grid->DefaultReadCachedRows(AGrid, ReturnedRowCount, EndOfList, ARowsLimit, AOptions, AStartCondition);
  }
};

// The target call gives a pointer when the stored callable is exactly a TDefaultReader, which is
// why that reader is a named type and not a lambda. A reader set by the caller makes this false
// even when there is no global one, and so does an empty hook.
bool TLigGrid::NothingToReadWith() const {
  return !GlobalReadCachedRows && FUNCT_ReadCachedRows.target<TDefaultReader>() != nullptr;
}

// ---------------------------------------------------------------- TColumnDesc

TColumnDesc::TColumnDesc()
    : BmpKeysList(std::make_unique<TStringList>()),
      KeysList(std::make_unique<TStringList>()),
      PickList(std::make_unique<TStringList>()),
      AuxList(std::make_unique<TStringList>()),
      TransKey(std::make_unique<TStringList>()),
      TransDEST(std::make_unique<TStringList>()) {}

TColumnDesc::~TColumnDesc() = default;

// ---------------------------------------------------------------- TLigGrid

TLigGrid::TLigGrid(TComponent* AOwner) : TCustomLigScrollBox(AOwner) {}

TLigGrid::~TLigGrid() = default;

// Builds the prefix of the grid's messages: Place("AutoDestroy") on a grid named Orders gives
// "(TLigGrid.AutoDestroy [Orders]) ". The trailing space lets the caller append its text directly.
// Passing both values in one arg call keeps a percent sign in the grid name from being taken as a
// placeholder.
QString TLigGrid::Place(const char* AOperation) const {
  return QStringLiteral("(TLigGrid.%1 [%2]) ").arg(QLatin1String(AOperation), GridName());
}

// Leaves the FUNCT_ReadCachedRows and FUNCT_FillCachedRows hooks alone, so a grid without events
// can still read its rows.
void TLigGrid::ClearAllEvents() {
  OnBeforeRequestRows = OnAfterRequestRows = nullptr;
  OnSortColumns = nullptr;
  OnColumnWidthChanged = nullptr;
  OnBeforeCellChange = nullptr;
  OnAfterCellChange = nullptr;
  OnDataCountRecords = nullptr;
  OnDataEdit = OnDataInsert = OnDataAbort = nullptr;
  OnDataValidation = nullptr;
  OnSQLInsert = nullptr;
  OnSQLUpdate = OnSQLDelete = nullptr;
  OnCurrentRowChange = nullptr;
  OnGridStateChange = nullptr;
  OnSelectedRowsChanged = nullptr;
  OnAfterFirstRequest = OnBeforeFirstRequest = OnAfterRefresh = OnBeforeRefresh = nullptr;
}

// The base class is created first because the steps below use its font, bounds and owner services.
// Within the try block the order matters too: lists come before the code that fills them, and the
// defaults come before SetAColCount builds the first columns. A standard exception there is
// reported, and creation carries on with the bounds and the row count.
void TLigGrid::DoCreate() {
  TCustomLigScrollBox::DoCreate();
  // 1. Geometry defaults, hooks, events and the first-read state.
  FDefaultRowHeight = 21;
  FDefaultColWidth = 120;
  FTopGridRow = 1;
  FReadData_RESULT.clear();
  FFirstError.fill(true);
  // Each hook captures this grid. NothingToReadWith looks for the type of the read hook, so
  // replacing it with an equivalent lambda would change that answer.
  FUNCT_ReadCachedRows = TDefaultReader{this};
  FUNCT_FillCachedRows = [this](TLigGrid* g, TQueryOptions o) { DefaultFillCachedRows(g, o); };
  ClearAllEvents();
  FBeforeFirstPaint = true;
  FFirstRequest = true;
  try {
    // 2. Fonts and lists.
    FFixedFont = Font();
    FFixedFont.SetCharset(238);
    FFixedFont.SetStyle(fsBold);
    // Copied after the charset and the bold style are set, so the spacer rows inherit both. The
    // disabled-rows font below starts again from the grid's font and stays free of the bold.
    FSpacerRowFont = FFixedFont;
    FDisabledRowsFont = Font();
    FDisabledRowsFont.SetCharset(238);
    FDisabledRowsFont.SetColor(0x808080);
    FColNames = std::make_unique<TStringList>();
    FColNamesEx = std::make_unique<TStringList>();
    FColTitles = std::make_unique<TStringList>();
    FColWidths = std::make_unique<TStringList>();
    // The three handlers capture this grid, which is why AutoDestroy detaches them before it frees
    // the lists.
    FColNames->OnChange = [this](TObject*) { OnColNamesChanged(); };
    FColNamesEx->OnChange = [this](TObject*) { OnColNamesExChanged(); };
    FColTitles->OnChange = [this](TObject*) { OnColTitlesChanged(); };
    KeyColumns = std::make_unique<TStringList>();
    SelectedRows = std::make_unique<TStringList>();
    FScratchList = std::make_unique<TStringList>();
    FLayoutBuffer = std::make_unique<TStringList>();
    FDataLink = std::make_unique<TLigGridDataLink>(this);
    LocateKey.clear();
    // 3. Glyphs.
    LoadGlyphs();
    // 4, 5. The cell editors and the sort-scheme chooser.
    CreateEditors();
    CreateSchemeChooser();
    // 6. Sort schemes.
    FSortSchemeList = std::make_unique<TSortSchemeList>(this);
    // 9, 10. Popup menus.
    CreatePopups();
    // 11. The first-read timer.
    FFirstReadTimer = Make<TTimer>(this);
    // Stays off until DoFirstPaintTasks starts it. The tick switches it off again, so it works as
    // a one-shot.
    FFirstReadTimer->SetEnabled(false);
    FFirstReadTimer->SetInterval(1);
    FFirstReadTimer->OnTimer = [this](TObject*) { FirstReadTimerTick(); };
    // 12. Defaults.
    AnimatedColumns = false;
    DefaultMinColWidth = 32;
    ConfirmDelete = true;
    DisabledDuringSorting = true;
    FInplaceEditing = false;
    SetupPopupEnabled = true;
    FreeSorting = false;
    FIndicatorWidth = 20;
    IndicatorSelects = true;
    SelectingAllowed = true;
    SortSchemesEnabled = true;
    SortSchemeRequired = true;
    FDarkenGrid = false;
    FFixedColor = 0x63BEA8;
    FFixedLineColor = 0;
    FColorRow1 = 0xEDF8F5;
    FColorRow2 = 0xCEF2E8;
    FColorRowAnch1 = 0xDFF2ED;
    FColorRowAnch2 = 0xABE9D8;
    FColorSelectRow1 = FColorSelectRow2 = 0xF2CD9F;
    FAnchorFrameColor = 0xFF0000;
    FSortArrowColor = 0xFFFFFF;
    SetColorSlider(0xB6EFDE);
    SetColorButtons(0x63BEA8);
    SetColorThumb(0x63BEA8);
    SetColorThumbFrame(0x63BEA8);
    SetColorBtnFrame(0x346B5F);
    FDisabledRowsEnabled = false;
    FDisabledRowsColValue = GetCharTrue();
    FDisabledRowsColName.clear();
    DisabledRowErasable = DisabledRowEditable = false;
    FSpacerRowsEnabled = false;
    FSpacerRowsGenCol.clear();
    SpacerRowPrefix.clear();
    SpacerRowSufix.clear();
    FSpacerRowColor = RGB(170, 255, 195);
    // This colour and the height below are taken from FFixedColor and FDefaultRowHeight, so both
    // lines must stay after those are set; the height comes out as 21.
    FSpacerRowFrameColor = FFixedColor;
    FSpacerRowHeight = FDefaultRowHeight;
    FSpacerRowAligment = taCenter;
    SetTabStop(true);
    SetBorderStyle(bsNone);
    FOptions = goRemoveNullString;
    FCachedRows = 150;
    FSimpleMode = false;
    AutoClearSelection = true;
    FGridState = gsBrowsing;
    // No column or row has the index -1, so the editor starts on no cell.
    FEditorCol = FEditorRow = -1;
    LastRecordCount = -1;
    FRecordNumber = -1;
    FMouseLeftClickCol = FMouseLeftClickRow = FMouseRightClickCol = FMouseRightClickRow = -1;
    FCurrentRowOnGrid = FFixedRows;
    FCurrentCol = 1;
    ForceCountRecords = DefaultForceCountRecords;
    FCustomRowColor = std::make_unique<TCustomRowColor>();
    // The indicator occupies column 0, so FmInd, FFixedCols and FCurrentCol are all 1 here. The
    // fields are written directly because SetIndicator returns early on an equal value and
    // otherwise shifts the counts; a different starting state needs all four changed together.
    FIndicator = true;
    FmInd = 1;
    FFixedCols = 1;
    SQL_Distinct = sdOnlyForJoins;
    SQL_Filter.clear();
    SQL_BaseFilter.clear();
    SQL_Table.clear();
    SQL_GroupBy.clear();
    SQL_Having.clear();
    // 13. Three columns whose descriptors take their names at the first paint.
    SetAColCount(3);
    for (auto& d : FColumnsDesc) d->ColName.clear();
    FCachedRowsCurrent = 0;
  } catch (const std::exception&) {
    MsgError(QStringLiteral("(TLigGrid.DoCreate) Component creating error"));
  }
  // 15.
  SetBounds(Left(), Top(), 300, 200);
  SetRowCount(1);
  // Set last, because Resize leaves UpdateRanges alone until then; a resize during construction
  // therefore does not compute ranges for a half-built grid.
  FCreated = true;
}

void TLigGrid::LoadGlyphs() {
  // The flag columns' tick and cross (bdGlyphs).
  FGlyphYes = GridGlyph(QStringLiteral("GLYPH_YES"));
  FGlyphNo = GridGlyph(QStringLiteral("GLYPH_NO"));
  FGlyphSortScheme = GridGlyph(QStringLiteral("GLYPH_SORT_SCHEME"));
  FGlyphSelectRow = GridGlyph(QStringLiteral("GLYPH_SELECT_ROW"));
  // The position here is the index into FPopupGlyphs and the one SetPopupGlyph takes. The loop
  // below runs to the size of FPopupGlyphs, so that array must not grow beyond these six names
  // without adding to them.
  const char* popupNames[] = {"COLUMNS", "SORT_ASC", "SORT_DESC", "SHOW_ALL_COLS", "HIDECOL", "ANCHOR"};
  for (size_t i = 0; i < FPopupGlyphs.size(); ++i) FPopupGlyphs[i] = GridGlyph(QLatin1String(popupNames[i]));
  // The list holds pointers so that the loop changes the members themselves; a list of bitmaps
  // would hold copies.
  for (TBitmap* b : {&FGlyphYes, &FGlyphNo, &FGlyphSortScheme, &FGlyphSelectRow}) b->Transparent = true;
  for (TBitmap& b : FPopupGlyphs) b.Transparent = true;
}

// Makes the editors hidden and without a parent; DoAfterSetParent puts them on the grid's parent
// later. They share EditorExit, so leaving any of the three arrives at the same handler.
void TLigGrid::CreateEditors() {
  FPanel = Make<TLigPanel>(this);
  FPanel->BevelOuter = bvNone;
  FPanel->BevelInner = bvNone;
  FPanel->SetCaption(QString());
  // One pixel in size at -2, -2, the panel lies wholly outside its parent's visible area until it
  // is placed over a cell.
  FPanel->SetBounds(-2, -2, 1, 1);
  FPanel->SetVisible(false);
  auto prepare = [this](TLigEdit* AEdit) {
    AEdit->SetFont(Font());
    AEdit->AutoSize = false;
    AEdit->SetEnableCaption(false);
    AEdit->SetCaption(QString());
    AEdit->SetCtPaneled(false);
    AEdit->EnterAsTab = false;
    AEdit->SetVisible(false);
    AEdit->OnExit = [this](TObject* s) { EditorExit(s); };
  };
  FEdit = MakeGridCellEdit(this);
  prepare(FEdit);
  FEdit->OnKeyDown = [this](TObject* s, Word& k, TShiftState sh) { EditorKeyDown(s, k, sh); };
  FCombo = Make<TLigComboBox>(this);
  prepare(FCombo);
  FCombo->OnChange = [this](TObject* s) { ComboChange(s); };
  FDatePick = Make<TLigDatePicker>(this);
  prepare(FDatePick);
  // Replaces the font prepare has just given the date picker, so it must come after that call. The
  // picker is one size smaller than the combo: 10 becomes 9.
  TFont f = FCombo->Font();
  f.SetSize(f.Size() - 1);
  FDatePick->SetFont(f);
  FDatePick->SetNullString(QString());
}

void TLigGrid::CreateSchemeChooser() {
  FPanelSS = Make<TLigPanel>(this);
  FPanelSS->SetVisible(false);
  FPanelSS->SetFont(Font());
  FPanelSS->BorderWidth = 6;
  // Keeps the top of the panel free for the label, since the list box is aligned to fill the
  // client area and would otherwise cover it.
  FPanelSS->Padding().SetTop(13);
  FPanelSS->SetFrameStyle(fsLine);
  FPanelSS->SetFrameColor(clBlack);
  FLabel = Make<TLigLabel>(this);
  FLabel->SetParent(FPanelSS);
  TFont bold = Font();
  bold.SetStyle(fsBold);
  FLabel->SetFont(bold);
  FLabel->SetCaption(QStringLiteral("Wybierz schemat sortowania:"));
  // Moves the label while handing back its own width and height. It comes after the font and the
  // caption, so the size passed is the one the label has with them.
  FLabel->SetBounds(7, 3, FLabel->Width(), FLabel->Height());
  FSortSchemesLBox = Make<TLigListBox>(this);
  FSortSchemesLBox->SetParent(FPanelSS);
  FSortSchemesLBox->SetAlign(alClient);
  FSortSchemesLBox->OnClick = [this](TObject* s) { SchemeListClick(s); };
  FSortSchemesLBox->OnDblClick = [this](TObject* s) { SchemeListDblClick(s); };
  FSortSchemesLBox->OnExit = [this](TObject* s) { SchemeListExit(s); };
}

// Each menu has its own try block, so a failure in the column menu does not stop the indicator
// menu from being built.
void TLigGrid::CreatePopups() {
  auto addItems = [](TPopupMenu* AMenu, std::initializer_list<const char*> ACaptions) {
    for (const char* caption : ACaptions) {
      auto* item = Make<TMenuItem>(AMenu);
      // The captions hold Polish letters that take two bytes each in UTF-8; reading them as
      // Latin-1 would show two wrong characters for each such letter.
      item->SetCaption(QString::fromUtf8(caption));
      AMenu->Items()->Add(item);
    }
  };
  try {
    FPopup = Make<TPopupMenu>(this);
    addItems(FPopup, {"Kolumny...", "-", "Sortuj rosnąco", "Sortuj malejąco", "-", "Pokaż wszystkie kolumny",
                      "Ukryj kolumnę", "-", "Blokada kolumny"});
    // Takes the last of the nine items, index 8, "Blokada kolumny". An item added to the end of
    // the list would take its place here.
    FAnchorItem = FPopup->Items()->Items(FPopup->Items()->Count() - 1);
    FAnchorItem->RadioItem = true;
    FAnchorItem->Checked = false;
    // Separators count as items: "Kolumny..." is 0, the first "-" is 1, the two sort items are 2
    // and 3, the second "-" is 4, and "Pokaż wszystkie kolumny" is 5. Inserting a caption before
    // it means changing this index.
    FPopup->Items()->Items(5)->OnClick = [this](TObject*) { ShowAllColumns(); };
    ApplyMenu2007(FPopup, false);
  } catch (const std::exception&) {
    MsgError(QStringLiteral("Error during creating TLigGrid"));
  }
  try {
    FPopupIndicator = Make<TPopupMenu>(this);
    addItems(FPopupIndicator, {"Zaznacz wszystko", "Odznacz wszystko"});
    ApplyMenu2007(FPopupIndicator, false);
  } catch (const std::exception&) {
    MsgError(QStringLiteral("(TLigGrid.DoCreate) Error during creating PopupIndicator"));
  }
}

// At design time, or when the parent becomes null, the editors and the chooser keep the parent
// they had.
void TLigGrid::DoAfterSetParent() {
  TCustomLigScrollBox::DoAfterSetParent();
  // The editors and the chooser are windowless like the grid: they live on
  // the grid's parent, over the grid.
  if (Designing() || !Parent()) return;
  // The element type is spelled out because the pointers are of different classes and a plain
  // braced list could not deduce a common one. The null test covers a creation that stopped early.
  for (TControl* c : std::initializer_list<TControl*>{FCombo, FEdit, FDatePick, FPanelSS, FPanel})
    if (c) c->SetParent(Parent());
}

void TLigGrid::DoDestroy() {
  // Set before anything is freed, so IsGridDestroying answers true from here on, and Resize and
  // FocusGrid hold back while the parts go.
  FbDestroyed = true;
  // Stops a pending first read from reaching a grid whose lists are about to go.
  if (FFirstReadTimer) FFirstReadTimer->SetEnabled(false);
  // Whatever AutoDestroy throws is swallowed, so the pointers below are cleared and the base class
  // still gets its DoDestroy.
  try {
    AutoDestroy();
  } catch (...) {
  }
  FColumnsSLs.clear();
  FTempColumns.clear();
  // Owned components: they go with the grid.
  FEdit = nullptr;
  FCombo = nullptr;
  FDatePick = nullptr;
  // DoAfterSetParent and ApplySchemeChoice test these pointers, so clearing them turns a late call
  // into a no-op.
  FPanel = FPanelSS = nullptr;
  FLabel = nullptr;
  FSortSchemesLBox = nullptr;
  FfrmLigGridSetup = nullptr;
  TCustomLigScrollBox::DoDestroy();
}

namespace {
// Runs one group of the cleanup. Any exception ends that group with a message and goes no further,
// so the next groups are still freed.
template <class F>
void FreeGroup(const QString& AText, F&& AWork) {
  try {
    AWork();
  } catch (...) {
    MsgError(AText);
  }
}
}  // namespace

// The navigator is told first, while the columns and lists it might ask for still exist. The
// groups follow, each guarded by FreeGroup.
void TLigGrid::AutoDestroy() {
  try {
    if (TComponent* nav = FLigNavigator) {
      // The window is the outermost owner below the application (a window
      // being freed is no longer of its class while it frees its children).
      TComponent* form = Owner();
      while (form && form->Owner() && form->Owner() != Application) form = form->Owner();
      auto* ligForm = dynamic_cast<TLigForm*>(form);
      // With the window going, the navigator is unlinked but not called. The cast gives null for
      // an owner that is not, or is no longer, a TLigForm, and then Destroying alone decides. A
      // grid without an owner counts as having no window going, so its navigator is told.
      const bool formGoing = form && (form->Destroying() || (ligForm && ligForm->FDestroyed));
      // Cleared before GridGone is called, so a navigator that answers with
      // SetLigNavigator(nullptr) finds an equal value and returns at once. The local nav keeps the
      // pointer for the call.
      FLigNavigator = nullptr;
      RemoveFreeNotification(nav);
      if (!formGoing)
        FreeGroup(Place("AutoDestroy") + QStringLiteral("Error during assigning nil to LigNav"), [&] {
          if (auto* n = dynamic_cast<ILigGridNavigator*>(nav)) n->GridGone(this);
        });
    }
    FreeGroup(Place("AutoDestroy") + QStringLiteral("Error #002 in grid with name: ") + GridName(), [this] {
      FColumnsDesc.clear();
      FIsSpacerRow.clear();
      FRowColors.clear();
      FMarkedRows.clear();
      FDataRowNoArray.clear();
      KeyColumns.reset();
      SelectedRows.reset();
    });
    FreeGroup(QStringLiteral("(TLigGrid.AutoDestroy) Error #003 in grid with name: ") + GridName(), [this] {
      // Detached before the resets, so no change to the lists can call back into a half-freed
      // grid. The null tests cover a creation that failed before the lists were made.
      if (FColNames) FColNames->OnChange = nullptr;
      if (FColNamesEx) FColNamesEx->OnChange = nullptr;
      if (FColTitles) FColTitles->OnChange = nullptr;
      FColNames.reset();
      FColNamesEx.reset();
      FColTitles.reset();
      FColWidths.reset();
      FCustomRowColor.reset();
    });
    FreeGroup(QStringLiteral("(TLigGrid.AutoDestroy) Error #004 in grid with name:") + GridName(), [this] {
      FGlyphYes = FGlyphNo = FGlyphSortScheme = FGlyphSelectRow = TBitmap();
      for (TBitmap& b : FPopupGlyphs) b = TBitmap();
    });
    FreeGroup(QStringLiteral("(TLigGrid.AutoDestroy) Error #005 in grid with name: ") + GridName(),
              [this] { FSortSchemeList.reset(); });
    FDataLink.reset();
    FLayoutBuffer.reset();
    FDACDescriptorList.clear();
  } catch (...) {
    MsgError(QStringLiteral("(TLigGrid.AutoDestroy) Error during destrying LigGrid, name: ") + GridName());
  }
}

void TLigGrid::Notification(TComponent* AComponent, TOperation AOperation) {
  TCustomLigScrollBox::Notification(AComponent, AOperation);
  // The field is cleared directly and not through SetLigNavigator, which would go on to use the
  // component being removed.
  if (AOperation == opRemove && AComponent == FLigNavigator) FLigNavigator = nullptr;
  // The test of AComponent matters when no data source is set: two nulls would otherwise compare
  // equal.
  if (AOperation == opRemove && AComponent && AComponent == DataSource()) SetDataSource(nullptr);
}

// Keeps one free notification for the current navigator, so that Notification can drop the pointer
// when the navigator is freed. The early return avoids removing and registering the same one
// again. The grid does not own the navigator.
void TLigGrid::SetLigNavigator(TComponent* AValue) {
  if (AValue == FLigNavigator) return;
  if (FLigNavigator) RemoveFreeNotification(FLigNavigator);
  FLigNavigator = AValue;
  if (FLigNavigator) FreeNotification(FLigNavigator);
}

namespace {

// The component as dynamic_cast<const TLigForm*> gives it. The answer is
// the same for every object of one class, so the classes met last keep
// theirs and are not cast again (a window being freed has become another
// class by then, and is cast as that one).
const TLigForm* AsLigForm(const TComponent* AComponent) {
  // Must come before typeid, which needs an object to look at.
  if (!AComponent) return nullptr;
  struct TKnown {
    const std::type_info* Type = nullptr;
    bool Form = false;
  };
  // Shared by all grids and used without a lock, so the calls belong on one thread.
  static std::array<TKnown, 16> known;
  static size_t next = 0;
  const std::type_info* type = &typeid(*AComponent);
  // Compares addresses of type_info objects. A class that shows up under a second address is
  // simply cast again, so a miss costs time and not correctness.
  for (const TKnown& k : known)
    if (k.Type == type) return k.Form ? static_cast<const TLigForm*>(AComponent) : nullptr;
  const TLigForm* form = dynamic_cast<const TLigForm*>(AComponent);
  known[next] = {type, form != nullptr};
  // Runs round the 16 places: after 15 comes 0, and the oldest class is overwritten.
  next = (next + 1) % known.size();
  return form;
}

}  // namespace

// True when the grid, an owner on the way up or its window is being destroyed. The owners are
// tried first, then the window found through the parents, for a grid whose owners include no
// TLigForm.
bool TLigGrid::IsGridDestroying() const {
  if (FbDestroyed || Destroying()) return true;
  try {
    for (const TComponent* c = Owner(); c; c = c->Owner()) {
      if (c->Destroying()) return true;
      // The nearest TLigForm among the owners settles the answer, and owners above it are not
      // looked at.
      if (auto* f = AsLigForm(c)) return f->FDestroyed;
    }
    if (auto* f = AsLigForm(GetParentForm(this))) return f->FDestroyed;
  } catch (...) {
    // An owner chain that cannot be walked counts as destruction, so callers such as Resize and
    // FocusGrid leave the grid alone.
    return true;
  }
  return false;
}

// The cheap tests come first, so the walk over the owners happens just for a painted, visible
// grid.
bool TLigGrid::CreatedAndShowed() const { return FPainted && Visible() && !IsGridDestroying(); }

void TLigGrid::DoFirstPaintTasks() {
  try {
    StepHor = 40;
    CheckColumnDescriptors();
    FBeforeFirstPaint = false;
    // The first read is left to the timer, so it runs from the message loop and not in the middle
    // of painting.
    if (FFirstRequest && FFirstReadTimer) FFirstReadTimer->SetEnabled(true);
    UpdateAfterRowCountChange();
    // The column may be in either name list. If it is in neither, the user is warned and the name
    // is cleared, so later code does not look for a column that does not exist.
    if (!FSpacerRowsGenCol.isEmpty() && FColNames->IndexOf(FSpacerRowsGenCol) < 0 &&
        FColNamesEx->IndexOf(FSpacerRowsGenCol) < 0) {
      MsgWarning(Place("DoFirstPaintTasks") +
                 QStringLiteral("Zdefiniowano nieistniejącą kolumnę (%1) do generowania wierszy separujących")
                     .arg(FSpacerRowsGenCol));
      FSpacerRowsGenCol.clear();
    }
    FCurrentRowOnGrid = FFixedRows;
    // FmInd is the first data column: 1 with the indicator shown, 0 without it.
    FCurrentCol = FmInd;
    const TGridState state = FGridState;
    FGridState = state == gsBrowsing ? gsInserting : gsBrowsing;  // so the setter sees a change
    SetGridState(gsBrowsing);
    FFontDescentY = 0;
  } catch (const std::exception&) {
    MsgError(Place("DoFirstPaintTasks") + QStringLiteral("General error!"));
  }
}

void TLigGrid::FirstReadTimerTick() {
  // Switched off before the read: at an interval of 1 ms, a read that lets messages through would
  // otherwise be entered again by the next tick.
  if (FFirstReadTimer) FFirstReadTimer->SetEnabled(false);
  // With a key to locate, the first read starts from that key; otherwise it starts from the first
  // row.
  if (!LocateKey.isEmpty())
    RequestRows(rrScrollDown, LocateKey, 1);
  else
    RequestRows(rrFirst, QString(), 1);
}

// Without a global reader it returns with ReturnedRowCount and EndOfList untouched, so the caller
// must give them values beforehand. The query parts come from this grid, while AGrid is passed on
// as received.
void TLigGrid::DefaultReadCachedRows(TLigGrid* AGrid, int& ReturnedRowCount, bool& EndOfList, int ARowsLimit,
                                     TQueryOptions AQueryOption, const QString& AStartCondition) {
  if (!GlobalReadCachedRows) return;
  GlobalReadCachedRows(AGrid, ReturnedRowCount, EndOfList, ARowsLimit, AQueryOption, SQL_Fields(), SQL_Table,
                       SQL_Filter, AStartCondition, SQL_Order(), SQL_GroupBy, SQL_Having);
}

void TLigGrid::DefaultFillCachedRows(TLigGrid* AGrid, TQueryOptions AQueryOptions) {
  if (GlobalFillCachedRows) GlobalFillCachedRows(AGrid, AQueryOptions);
}

void TLigGrid::Resize() {
  // A resize raised by the work below comes back here and returns at once, which stops the
  // recursion.
  if (FDontInvokeResize) return;
  FDontInvokeResize = true;
  TCustomLigScrollBox::Resize();
  if (FCreated && !IsGridDestroying()) UpdateRanges();
  if (FEditorVisible) PlaceEditorPanel();
  FDontInvokeResize = false;
}

void TLigGrid::FocusGrid() {
  if (IsGridDestroying()) return;
  TCustomForm* form = GetParentForm(this);
  // The window is activated first if another one is active; a grid without a window skips this
  // step.
  if (form && Screen->ActiveForm() != form) form->TakeWidgetFocus(true);
  if (CanFocus()) SetFocus();
}

// ---------------------------------------------------------------- small setters

void TLigGrid::SetFixedFont(const TFont& AValue) {
  FFixedFont = AValue;
  Invalidate();
}

// Showing or hiding the indicator moves the data columns by one place, so the fixed columns, the
// column order, FmInd and the current column have to change together. The equal-value return is
// essential: a second call with the same value would shift them again.
void TLigGrid::SetIndicator(bool AValue) {
  if (AValue == FIndicator) return;
  FIndicator = AValue;
  const int shift = AValue ? 1 : -1;
  if (AValue) {
    FFixedCols += 1;
  } else {
    FFixedCols = std::max(0, FFixedCols - 1);
  }
  FColCount = FAColCount + 1;
  ResizeArrays(FColCount, FRowCount);
  SetColWidthAt(0, AValue ? FIndicatorWidth : FDefaultColWidth);
  // Columns with a negative order are not on the grid and keep their value: when the indicator is
  // hidden, order 2 becomes 1 and -1 stays -1. The DescCount test covers a moment when there are
  // fewer descriptors than columns.
  for (int i = 0; i < FAColCount && i < DescCount(); ++i)
    if (FColumnsDesc[size_t(i)]->OrderOnGrid >= 0) FColumnsDesc[size_t(i)]->OrderOnGrid += shift;
  FmInd = AValue ? 1 : 0;
  FCurrentCol = FmInd;
  RecalcColumnWidths();
  Invalidate();
}

void TLigGrid::SetIndicatorWidth(int AValue) {
  if (AValue == FIndicatorWidth) return;
  FIndicatorWidth = AValue;
  // While the indicator is hidden, column 0 is not its column, so the width is just stored;
  // SetIndicator applies it when the indicator returns.
  if (FIndicator) SetColWidthAt(0, AValue);
  Invalidate();
}

void TLigGrid::SetInplaceEditing(bool AValue) {
  FInplaceEditing = AValue;
  FOptions &= ~unsigned(goEditing);
}

namespace {
// The flag is set after the assignment, which could otherwise bring in the setting of the given
// bitmap.
void TakeGlyph(TBitmap& AField, const TBitmap& AValue) {
  AField = AValue;
  AField.Transparent = true;
}
}  // namespace

void TLigGrid::SetGlyphYes(const TBitmap& AValue) { TakeGlyph(FGlyphYes, AValue); Invalidate(); }
void TLigGrid::SetGlyphNo(const TBitmap& AValue) { TakeGlyph(FGlyphNo, AValue); Invalidate(); }
void TLigGrid::SetGlyphSortScheme(const TBitmap& AValue) { TakeGlyph(FGlyphSortScheme, AValue); Invalidate(); }
// The index follows the order of the names in LoadGlyphs. One outside the array throws
// std::out_of_range, and so does a negative one, which turns into a huge size_t.
void TLigGrid::SetPopupGlyph(int AIndex, const TBitmap& AValue) { FPopupGlyphs.at(size_t(AIndex)) = AValue; }

// Replaces the whole key list. Spaces are removed everywhere, also inside a name, and empty parts
// are skipped: ",ID, NR,,DATA" gives ID, NR and DATA. An empty text leaves no keys but still marks
// them as defined.
void TLigGrid::DefineKeyColumns(const QString& AKeys) {
  QString keys = RemoveChar(AKeys, QLatin1Char(' '));
  while (keys.startsWith(QLatin1Char(','))) keys.remove(0, 1);
  KeyColumns->Clear();
  for (const QString& k : keys.split(QLatin1Char(','), Qt::SkipEmptyParts)) KeyColumns->Add(k);
  FKeyColsDefined = true;
}

// ---------------------------------------------------------------- default bodies
// Filled by paging, painting, editing, sorting and the layout store.

bool TLigGrid::BeforeCellChange(const QString& ANewText, const QString& AColName, int ARow) {
  bool allow = true;
  if (OnBeforeCellChange) OnBeforeCellChange(this, ANewText, AColName, ARow, allow);
  return allow;
}

// A handler that changes another cell would raise the event again; the flag drops such nested
// events, so the handler sees the outer change alone.
void TLigGrid::AfterCellChange(const QString& ANewText, const QString& AColName, int ARow) {
  if (!OnAfterCellChange || FInsideAfterCellChange) return;
  FInsideAfterCellChange = true;
  // Clears the flag on leaving the scope, also when the handler throws; otherwise the event would
  // stay silent from then on.
  struct TReset {
    bool& F;
    ~TReset() { F = false; }
  } reset{FInsideAfterCellChange};
  OnAfterCellChange(this, ANewText, AColName, ARow);
}

void TLigGrid::ColumnWidthChanged(int ACol) {
  if (OnColumnWidthChanged) OnColumnWidthChanged(this, ACol);
}

void TLigGrid::DoSelectedRowsChanged() {
  if (OnSelectedRowsChanged) OnSelectedRowsChanged(this);
}

void TLigGrid::SchemeListClick(TObject*) {}
void TLigGrid::SchemeListDblClick(TObject*) { ApplySchemeChoice(); }
void TLigGrid::SchemeListExit(TObject*) {}
void TLigGrid::ApplySchemeChoice() {
  if (FPanelSS) FPanelSS->SetVisible(false);
}
void TLigGrid::GoFirstColumn() {
  FCurrentCol = FmInd;
  SetPosHor(0);
}
// With 4 columns this gives 3. The lower bound matters when the indicator is the sole column: 1 -
// 1 would select column 0, and FmInd keeps it at 1.
void TLigGrid::GoLastColumn() { FCurrentCol = std::max(FmInd, FColCount - 1); }

