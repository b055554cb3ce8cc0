#pragma once
// TLigGrid: the list grid of every list window. An owner-drawn control on
// the scrolling base that keeps a window of rows of a database list in
// per-column value lists, shows grid columns (ColNames) and carries extra,
// never shown columns (ColNamesEx), each with one column descriptor; it
// colours rows in bands, anchors columns at the left edge, hides, shows,
// moves and sizes them, and measures its cells for the painting and the
// mouse. Paging, painting, editing and the mouse build on the model here.
//
// Split over LigGrid.cpp (creation, destruction, small setters, the
// virtual operations' default bodies), LigGridColumns.cpp (descriptors,
// lookups, anchors, moves, data types), LigGridColors.cpp (colours and row
// maps) and LigGridGeometry.cpp (cells, display texts, geometry).

#include <QHash>
#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "Components/controls/LigForm.h"
#include "Components/filters/LigScrollBox.h"
#include "foundation/sql/QueryOptions.h"
#include "foundation/text/LibStrings.h"
#include "platform/ui/Graphics.h"
#include "platform/core/DateTime.h"
#include "platform/core/Messages.h"
#include "platform/data/DataSet.h"
#include "platform/ui/StdCtrls.h"

class TLigGrid;
class TLigEdit;
class TLigComboBox;
class TLigDatePicker;
class TLigListBox;
class TLigLabel;
class TLigPanel;
class TPopupMenu;
class TMenuItem;
class TTimer;
class TStringList;
class TSortScheme;
class TSortSchemeList;

// ---------------------------------------------------------------- small types

enum TGridState { gsBrowsing, gsInserting, gsEditing };
enum TGridMouseOperation { gmoSelecting, gmoColSizing, gmoColMoving };
enum TScrollDirection { sdScrollUp, sdScrollDown, sdStrickSearch, sdCorect, sdSearch };
enum TRequestRowsType { rrFirst, rrLast, rrScrollUp, rrScrollDown, rrSearch, rrStrictSearch };
enum TColumnSortDir { sdAsc, sdDesc, sdAscNullFirst, sdDescNullFirst, sdDescNullLast };
enum TTAColDataType { dtString, dtInteger, dtDict, dtBoolean };
enum TColJustification { cjLeft, cjRight, cjCenter, cjCurrency };
enum TEditorType { etEdit, etDatePicker, etPickList, etClickChangeBool };
enum TColumnDataType {
  cdtString, cdtStringAsSurname, cdtMerged, cdtInteger, cdtBoolean, cdtFloat, cdtMoney, cdtDateTime, cdtDigit,
  cdtBitmaps, cdtPickList, cdtDictionary, cdtKeysAndValues, cdtAllowedChars
};
enum TDictionaryColumnDisplay { dcdShowKeysListItems, dcdShowPickListItems, dcdShowAuxListItems };
enum TColumnsType { ctKeyColumns, ctAllColumns };
enum TSQLDistinct { sdNever, sdAlways, sdOnlyForJoins };
enum TGridOption : unsigned {
  goCutZeroTimeString = 1u << 0,
  goEditing = 1u << 1,
  goBlockColMoving = 1u << 2,
  goRemoveNullString = 1u << 3,
  goBlockDblClickEdits = 1u << 4,
  goDontFollowEditedRow = 1u << 5,
  goDontStoreLayout = 1u << 6,
};
using TGridOptions = unsigned;
enum TComparisonOperator { coEqual, coLower, coGreater, coLowerEqu, coGreaterEqu, coNotEqual };
enum TComparedValueType { cvtString, cvtNumeric, cvtDate, cvt2ColsString, cvt2ColsNumeric };
enum TColTranslateStrings { ctsNone, ctsBeforeDict, ctsAfterDict };
enum TColumnGrayMode { cgmNone, cgmGray1, cgmGray2, cgmGray3, cgmMoreRed, cgmMoreGreen, cgmMoreBlue };
enum TDACColoringMode { cmWholeRow, cmSingleCells };
enum TCellMergeMode { cmmNormal, cmmMoney };
enum TBoolDisplay { bdGlyphs, bdStrings, bdOriginal };

struct TGridCoord {
  int X = -1;  // column
  int Y = -1;  // row
  bool operator==(const TGridCoord&) const = default;
};

// The marking colour of a row without one.
constexpr TColor clNoMark = 0x1FFFFFFF;

// ---------------------------------------------------------------- events

using TBeforeRequestRowsEvent = std::function<void(TObject* Sender)>;
using TSortColumnEvent = std::function<void(TObject* Sender, TSortScheme* ASortInfo)>;
using TColumnWidthChangedEvent = std::function<void(TObject* Sender, int ACol)>;
using TBeforeCellChangeEvent =
    std::function<void(TObject* Sender, const QString& ANewText, const QString& AColName, int ARow, bool& Allow)>;
using TAfterCellChangeEvent =
    std::function<void(TObject* Sender, const QString& ANewText, const QString& AColName, int ARow)>;
using TCountRecordsEvent = std::function<void(TObject* Sender, int& ACountResult)>;
using TGridStateChangeEvent = std::function<void(TObject* Sender, TGridState AGridState)>;
using TSQLUpdateEvent = std::function<void(TObject* Sender, const QString& AWhere)>;
using TSQLInsertEvent = std::function<void(TObject* Sender, QString& AKeyValues)>;
using TDataValidationEvent = std::function<void(TObject* Sender, bool& APostAllowed)>;
using TFUNCT_ReadCachedRows = std::function<void(TLigGrid* AGrid, int& ReturnedRowCount, bool& EndOfList,
                                                 int ARowsLimit, TQueryOptions AQueryOption,
                                                 const QString& AStartCondition)>;
using TFUNCT_FillCachedRows = std::function<void(TLigGrid* AGrid, TQueryOptions AQueryOptions)>;

// The grid's side of a navigator bar: the bar implements it and learns of
// state changes and of the grid going away.
class ILigGridNavigator {
public:
  virtual ~ILigGridNavigator() = default;
  virtual void GridStateChanged(TLigGrid* AGrid) = 0;
  virtual void GridGone(TLigGrid* AGrid) = 0;
};

// The question asked before a grid (or a window) deletes rows.
extern const QString GridDeleteConfirmText;
// The grid's text editor: the grid filters its keys before the edit takes them.
TLigEdit* MakeGridCellEdit(TLigGrid* AGrid);
// The process-wide default of ForceCountRecords taken by each new grid.
extern bool DefaultForceCountRecords;
// Titles of columns whose sort priority is at most this show a sort arrow.
extern int SortArrowPriorities;
// The labels over a grid that is reading its first rows or has none.
extern QString GridWaitLabelText, GridEmptyLabelText;
// Text widths the grids measured while painting (for the benchmarks).
extern long long GridTextMeasurements;

// The text as a left-aligned cell of that width shows it: as it is when it
// fits in the width less 5 pixels, else the longest prefix within the width
// less 12 followed by "..."; empty in a cell under 10 pixels or when "..."
// does not fit.
QString FitCellText(const TCanvas& ACanvas, const QString& AText, int ACellWidth);

// The process-wide row reader and filler behind every grid's default hooks;
// empty until the program installs its own at start.
using TGlobalReadCachedRows = void (*)(TLigGrid* AGrid, int& ReturnedRowCount, bool& EndOfList, int ARowsLimit,
                                       TQueryOptions AQueryOption, const QString& AFields, const QString& ATable,
                                       const QString& AFilter, const QString& AStartCondition,
                                       const QString& AOrder, const QString& AGroupBy, const QString& AHaving);
using TGlobalFillCachedRows = void (*)(TLigGrid* AGrid, TQueryOptions AQueryOptions);
extern TGlobalReadCachedRows GlobalReadCachedRows;
extern TGlobalFillCachedRows GlobalFillCachedRows;
// The depth of the requests that grids run now (nested ones counted):
// windows refuse to close while it is above 0.
extern int GridRequestInProgress;

// ---------------------------------------------------------------- column descriptor

class TColumnDesc {
public:
  TColumnDesc();
  ~TColumnDesc();
  TColumnDesc(const TColumnDesc&) = delete;
  TColumnDesc& operator=(const TColumnDesc&) = delete;

  bool Visible() const { return FVisible; }
  // Stays false while the column is blocked.
  void SetVisible(bool AValue) { FVisible = BlockedVis ? false : AValue; }

  bool FVisible = true;
  QString ColName;
  QString Title;
  QString ExColAsHint;
  bool AlwaysShowHint = false;
  int OrderOnGrid = -1;
  int SetupOrder = -1;
  bool CanBeSorted = true;
  int FixedPos = 0;
  bool BlockedVis = false;
  int Width = 0;
  int MinWidth = 0;
  int SortType = 0;
  bool NullFirst = false;
  bool ReadOnly = false;
  TEditorType EditorType = etEdit;
  TColumnDataType ColumnDataType = cdtString;
  TCellMergeMode CellMergeMode = cmmNormal;
  int EditMaxLength = -1;
  int FloatPrecision = 2;
  TRoundPolicy RoundPolicy = rpDefault;
  TBoolDisplay BoolDisplay = bdStrings;
  QString BoolYesStr, BoolNoStr;
  std::unique_ptr<TStringList> BmpKeysList, KeysList, PickList, AuxList;
  TColumnGrayMode ForceGray = cgmNone;
  bool UseBitmaps = false;
  std::vector<std::unique_ptr<TBitmap>> Bitmaps;
  bool BitmapsTransparent = false;
  TDictionaryColumnDisplay DictColDisplay = dcdShowPickListItems;
  QString AllowedChars;
  bool AllowNulls = false;
  QString DateTimeFormating;
  TColTranslateStrings TranslateStrings = ctsNone;
  std::unique_ptr<TStringList> TransKey, TransDEST;
  bool UseDefaultValue = false;
  QString DefaultValue;
  bool QuickEdit = false;
  QString ExceptColName, ExceptValue;
  TColJustification Justification = cjLeft;
  int JustifMargin = 0;
  QString DataSwitch;
};

// ---------------------------------------------------------------- row colouring

class TCustomRowColor {
public:
  virtual ~TCustomRowColor() = default;
  // The columns whose values decide the colour.
  virtual QStringList GetCustomColorColumns();
  virtual TColor GetCustomColor(const QString& AColName, const QString& AValue);
  virtual bool IsColoredValue(const QString& AColName, const QString& AValue);
};

// Grey for rows whose MARKED column holds the dialect's TRUE.
class TMarkedRowColor : public TCustomRowColor {
public:
  QStringList GetCustomColorColumns() override;
  TColor GetCustomColor(const QString& AColName, const QString& AValue) override;
  bool IsColoredValue(const QString& AColName, const QString& AValue) override;
};

struct TDACDescriptor {
  TDACColoringMode ColoringMode = cmWholeRow;
  QString ColName;
  QString ColName2;
  TComparisonOperator ComparisonOperator = coEqual;
  QString ComparedValue;
  TComparedValueType ComparedValueType = cvtString;
  TColor RowColor = 0;
  TColor AnchoredRowColor = 0;
  double dComparedValue = 0;
};
using TDACDescriptorList = std::vector<std::unique_ptr<TDACDescriptor>>;

// ---------------------------------------------------------------- the grid's data link

// Binds a data-aware grid to a data source: the grid reloads when the data
// set opens, follows its cursor and repaints when its records change.
class TLigGridDataLink : public TDataLink {
public:
  explicit TLigGridDataLink(TLigGrid* AGrid) : FLigGrid(AGrid) { VisualControl = true; }
  void ActiveChanged() override;
  void DataSetScrolled(int ADistance) override;
  void RecordChanged(TField* AField) override;

private:
  TLigGrid* FLigGrid;  // not owned
};

// ---------------------------------------------------------------- the grid

class TLigGrid : public TCustomLigScrollBox, public ILigFormGrid, public ILayoutParticipant {
public:
  explicit TLigGrid(TComponent* AOwner);
  ~TLigGrid() override;
  QString ClassName() const override { return QStringLiteral("TLigGrid"); }

  // ------------------------------------------------ new virtual operations, in slot order
  virtual void SortColumns();
  virtual bool BeforeCellChange(const QString& ANewText, const QString& AColName, int ARow);
  virtual void AfterCellChange(const QString& ANewText, const QString& AColName, int ARow);
  virtual void ColumnWidthChanged(int ACol);
  virtual void DoSelectedRowsChanged();
  virtual void UpdateSpacerRows();
  virtual void UpdateRowColoring();
  virtual void UpdateMarkedRows();
  virtual void EditorExit(TObject* Sender);
  virtual void HideCellEditor();
  virtual QString DictionaryCellText(int ADescIndex, int ARow, const QString& AText);
  virtual QString TranslateCellText(int ADescIndex, const QString& AText);
  virtual QString MergeColumnsStrings(int ADescIndex, int ARow);
  virtual void EditorKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  virtual void EditorKeyPress(TObject* Sender, QChar& Key);
  virtual void ComboChange(TObject* Sender);
  virtual void SchemeListClick(TObject* Sender);
  virtual void SchemeListDblClick(TObject* Sender);
  virtual void SchemeListExit(TObject* Sender);
  virtual void ApplySchemeChoice();
  virtual void ApplySchemeSortTypes();
  virtual void ClearSchemeSortTypes();
  virtual void GoFirstColumn();
  virtual void GoLastColumn();
  virtual TColor AdjustColorForState(TColor AColor) const;
  void SaveLayout(QString& ALayout) override;
  void LoadLayout(const QString& ALayout) override;
  virtual void LoadColorSetup(const QString& sConfigString, int iColorScheme);
  // Keeps the current layout under a name, in memory only.
  virtual void StoreLayout(const QString& AName);
  virtual void RestoreLayout(const QString& AName);
  virtual void ShowCellEditor();
  virtual void AnchorColumn(const QString& AColName);
  virtual void UnAnchorColumn(const QString& AColName);
  virtual bool CanEditRecord();
  virtual bool CanDeleteRecord();
  virtual bool CanInsertRecord();
  virtual bool CanPostRecord();
  virtual bool CanAbortRecord();
  virtual bool CanSearchRecord();
  virtual bool CanRefresh();
  virtual void DefineKeyColumns(const QString& AKeys);

  // ------------------------------------------------ the window's view (ILigFormGrid)
  bool CreatedAndShowed() const override;
  bool EditingRow() const override { return FGridState != gsBrowsing; }
  void RefreshRows() override { Refresh(); }
  void PostRow() override {}
  void FocusGrid() override;

  // ------------------------------------------------ lifecycle
  bool IsGridDestroying() const;
  void DoFirstPaintTasks();
  bool BeforeFirstPaint() const { return FBeforeFirstPaint; }
  bool FirstRequestPending() const { return FFirstRequest; }
  TTimer* FirstReadTimer() const { return FFirstReadTimer; }
  TComponent* LigNavigator() const { return FLigNavigator; }
  void SetLigNavigator(TComponent* AValue);

  // ------------------------------------------------ columns (LigGridColumns.cpp)
  TStringList* ColNames() const { return FColNames.get(); }
  TStringList* ColNamesEx() const { return FColNamesEx.get(); }
  TStringList* ColTitles() const { return FColTitles.get(); }
  TStringList* ColWidths() const { return FColWidths.get(); }
  void SetColNames(const TStrings& AValue);
  void SetColNamesEx(const TStrings& AValue);
  void SetColTitles(const TStrings& AValue);
  void SetColWidths(const TStrings& AValue);
  int AColCount() const { return FAColCount; }
  void SetAColCount(int AValue);
  int DescCount() const { return int(FColumnsDesc.size()); }
  TColumnDesc* Desc(int AIndex) const;
  void CheckColumnDescriptors();
  void UpdateAfterRowCountChange();

  TStringList* ColByName(const QString& AColName);
  QString ColByNameSel(const QString& AColName);
  QString ColByNameSelCorrected(const QString& AColName);
  int DescIndexByColName(const QString& AColName) const;
  int OrderOnGridByColName(const QString& AColName);
  QString ColNameByOrderOnGrid(int AGrOrd);
  int DescIndexByOrderOnGrid(int AGrOrd);
  int DescIndexBySetupOrder(int ASetupOrder);

  int GetColWidth(const QString& AColName) const;
  void SetColWidth(const QString& AColName, int AWidth);
  int GetColWidthBySetupOrder(int ASetupOrder);
  void SetColWidthBySetupOrder(int ASetupOrder, int AWidth);
  QString GetColTitle(const QString& AColName) const;
  void SetColTitle(const QString& AColName, const QString& ATitle);
  void SetColVisible(const QString& AColName, bool AVisible);
  void SetColBlockedVis(const QString& AColName, bool ABlocked);
  void SetColQuickEdit(const QString& AColName, bool AOn);
  void SetColTranslateStrings(const QString& AColName, TColTranslateStrings AMode);
  void SetColReadOnly(const QString& AColName, bool AReadOnly);
  void ShowColumn(int ADescIndex);
  void HideColumn(int ADescIndex);
  void ShowAllColumns();
  int MaxFixedPos() const { return FMaxFixedPos; }

  void SwapColumns(int AFrom, int ATo);
  void MoveColumn(int AFrom, int ATo);
  void SwapColumnsBySetupOrder(int A, int B);

  void SetColumnDataType(const QString& AColName, TColumnDataType ACdt, int AMaxLength = -1, int AFloatPrec = 2,
                         TRoundPolicy ARoundPolicy = rpDefault);
  void SetColumnDataTypeDateTime(const QString& AColName, const QString& ADateTimeFormating);
  void SetColumnDataSwitch(const QString& AColName, const QString& SwitchingColumn);
  void SetColumnDataTypeBool(const QString& AColName, TBoolDisplay ABoolDisplay, TEditorType AEditorType,
                             const QString& AYesStr, const QString& ANoStr);
  void SetColumnDataTypeAllowedChars(const QString& AColName, const QString& AChars, int AMaxLength);
  void SetColumnDataTypePickList(const QString& AColName, const TStrings& APickList);
  void SetColumnDataTypeKeysAndValues(const QString& AColName, const TStrings& AKeysList,
                                      const TStrings& AValuesList);
  void SetColumnDataTypeKeysAndValues(const QString& AColName, const QString& AKeys, const QString& AValues);
  void SetColumnDataTypeDictionary(const QString& AColName, const TStrings& AKeysList, const TStrings& APickList,
                                   const TStrings& AAuxList, TDictionaryColumnDisplay ADCDisplay);
  void SetColumnDataTypeDictionary(const QString& AColName, const QString& AKeys, const QString& APicks,
                                   const QString& AAux, TDictionaryColumnDisplay ADCDisplay);
  void SetColumnDataTypeMerged(const QString& ADestColName, const QString& AColNames, const QString& ASeparators,
                               TCellMergeMode AMergeMode);
  void SetColumnDataTypeBitmaps(const QString& AColName, bool AbTransparent, const QString& HintCol);
  void SetColumnDataTypeUseBitmaps(const QString& AColName, bool AbTransparent);
  void AddBitmap(const QString& CN, const QString& AKeyString, const TBitmap& ADestBitmap);
  void SetDicColException(const QString& CN, const QString& AExceptColName, const QString& AExceptValue);
  QString KeysAndValuesText(int ADescIndex, const QString& AText) const;
  QString DateTimeText(int ADescIndex, const QString& AText) const;

  // ------------------------------------------------ colours (LigGridColors.cpp)
  TColor FixedColor() const;
  void SetFixedColor(TColor AValue);
  TColor ColorRow1() const;
  TColor ColorRow2() const;
  void SetColorRow1(TColor AValue);
  void SetColorRow2(TColor AValue);
  TColor ColorRowAnch1() const;
  TColor ColorRowAnch2() const;
  void SetColorRowAnch1(TColor AValue);
  void SetColorRowAnch2(TColor AValue);
  TColor ColorSelectRow1() const { return AdjustColorForState(FColorSelectRow1); }
  TColor ColorSelectRow2() const { return AdjustColorForState(FColorSelectRow2); }
  void SetColorSelectRow1(TColor AValue);
  void SetColorSelectRow2(TColor AValue);
  TColor AnchorFrameColor() const { return AdjustColorForState(FAnchorFrameColor); }
  void SetAnchorFrameColor(TColor AValue);
  TColor SortArrowColor() const { return AdjustColorForState(FSortArrowColor); }
  void SetSortArrowColor(TColor AValue);
  TColor FixedLineColor() const { return AdjustColorForState(FFixedLineColor); }
  void SetFixedLineColor(TColor AValue);
  TColor SpacerRowColor() const { return AdjustColorForState(FSpacerRowColor); }
  void SetSpacerRowColor(TColor AValue);
  TColor SpacerRowFrameColor() const { return FSpacerRowFrameColor; }
  void SetSpacerRowFrameColor(TColor AValue);
  int SpacerRowHeight() const { return FSpacerRowHeight; }
  void SetSpacerRowHeight(int AValue);
  TAlignment SpacerRowAligment() const { return FSpacerRowAligment; }
  void SetSpacerRowAligment(TAlignment AValue);
  const TFont& SpacerRowFont() const { return FSpacerRowFont; }
  void SetSpacerRowFont(const TFont& AValue);
  const TFont& DisabledRowsFont() const { return FDisabledRowsFont; }
  void SetDisabledRowsFont(const TFont& AValue);
  bool DarkenGrid() const { return FDarkenGrid; }
  void SetDarkenGrid(bool AValue);
  const QString& RowColoringCol() const { return FRowColoringCol; }
  void SetRowColoringCol(const QString& AValue);
  TCustomRowColor* CustomRowColor() const { return FCustomRowColor.get(); }
  void SetCustomRowColor(std::unique_ptr<TCustomRowColor> AValue);
  const QString& DisabledRowsColValue() const { return FDisabledRowsColValue; }
  void SetDisabledRowsColValue(const QString& AValue);
  bool DisabledRowsEnabled() const { return FDisabledRowsEnabled; }
  void SetDisabledRowsEnabled(bool AValue);
  const QString& DisabledRowsColName() const { return FDisabledRowsColName; }
  void SetDisabledRowsColName(const QString& AValue);
  bool DisabledRowErasable = false;
  bool DisabledRowEditable = false;
  bool SpacerRowsEnabled() const { return FSpacerRowsEnabled; }
  void SetSpacerRowsEnabled(bool AValue);
  const QString& SpacerRowsGenCol() const { return FSpacerRowsGenCol; }
  void SetSpacerRowsGenCol(const QString& AValue);
  QString SpacerRowPrefix, SpacerRowSufix;
  int SpacerRowCount() const { return FSpacerRowCount; }
  void SetSkinPaintMode(TSkinPaintMode AValue) override;
  void SetEnabled(bool AValue) override;

  // The background of a data cell (grid position ACol, grid row ARow).
  TColor DataCellColor(int ACol, int ARow);
  TColor ApplyGrayMode(TColor AColor, TColumnGrayMode AMode) const;
  void UpdateAll4Rows();
  bool IsSpacerRow(int ARowOnGrid) const;
  bool IsDisabledRow(int ADataRow);
  bool IsEditableRow(int ADataRow);
  bool IsErasableRow(int ADataRow);
  void SetDataAwareColoring(const QString& AColName, TDACColoringMode AColoringMode,
                            TComparisonOperator AComparisonOperator, const QString& AComparedValue,
                            TComparedValueType AComparedValueType, TColor ARowColor, TColor AAnchoredRowColor,
                            const QString& AColName2 = QString());
  void ClearDataAwareColoring();
  void DisableDataAwareColoring() { FDACEnabled = false; }
  void EnableDataAwareColoring() { FDACEnabled = true; }
  const TDACDescriptorList& DACDescriptors() const { return FDACDescriptorList; }
  void SetForceGray(const QString& AColName, TColumnGrayMode AGrayMode);
  void SetColorSetup(const QString& sColors);
  // The row maps, bounds-checked: a row outside the map reads as none.
  int RowColorAt(int ADataRow) const;
  TColor MarkedRowAt(int ADataRow) const;
  int DataRowNoAt(int AGridRow) const;
  int RowMapSize() const { return int(FRowColors.size()); }

  // ------------------------------------------------ cells and geometry (LigGridGeometry.cpp)
  QString GetCurrentRowCell(const QString& AColName);
  void SetCurrentRowCell(const QString& AColName, const QString& AText);
  bool GetCurrentRowCellAsBool(const QString& AColName);
  void SetCurrentRowCellAsBool(const QString& AColName, bool AValue);
  int GetCurrentRowCellAsInt(const QString& AColName);
  void SetCurrentRowCellAsInt(const QString& AColName, int AValue);
  TDateTime GetCurrentRowCellAsDate(const QString& AColName);
  QString GetCurrentRowCellDisplayText(const QString& AColName);
  bool GetCurrentRowCellBool(const QString& AColName, const QString& ATrueText);
  QString GetCell(const QString& AColName, int ARow);
  bool GetCellAsBool(const QString& AColName, int ARow);
  int GetCellAsInt(const QString& AColName, int ARow);
  void SetCell(const QString& AColName, int ARow, const QString& AText);
  void SetCellAsBool(const QString& AColName, int ARow, bool AValue);
  void SetCellAsInt(const QString& AColName, int ARow, int AValue);
  QString CellByDesc(int ADescIndex, int ARow) const;
  void SetCellByDesc(int ADescIndex, int ARow, const QString& AText);
  QString CellByPos(int ACol, int ARow) const;
  QString GetCellDisplayText(const QString& AColName, int ARow);
  QString CellDisplayText(int ADescIndex, int ARow);
  // As CellDisplayText, for a caller that knows the grid is not going away.
  QString ShownCellText(int ADescIndex, int ARow);
  void AddTranslatedString(const QString& CN, const QString& AKeyString, const QString& ATranslation);
  void DefineDefaultValue(const QString& CN, const QString& ADefaultValue);
  TColumnDesc* GetColDesc(const QString& AColName);
  QString RecordNumberText() const;
  void SetGridColumns(const QString& AColNames, const QString& AColNamesEx, const QString& AColTitles);
  void AddColumn(const QString& AColName, const QString& AColTitle, bool IsEx);
  void SetColumnJustification(const QString& AColName, TColJustification AColJust, int AJustifMargin);

  int ColCount() const { return FColCount; }
  void SetColCount(int AValue);
  int RowCount() const { return FRowCount; }
  void SetRowCount(int AValue);
  int FixedCols() const { return FFixedCols; }
  void SetFixedCols(int AValue);
  int FixedRows() const { return FFixedRows; }
  void SetFixedRows(int AValue);
  int DefaultColWidth() const { return FDefaultColWidth; }
  void SetDefaultColWidth(int AValue);
  int DefaultRowHeight() const { return FDefaultRowHeight; }
  void SetDefaultRowHeight(int AValue);
  int GridLineWidth() const { return FGridLineWidth; }
  void SetGridLineWidth(int AValue) { FGridLineWidth = AValue; }
  TGridOptions Options() const { return FOptions; }
  void SetOptions(TGridOptions AValue) { FOptions = AValue; }
  int TopGridRow() const { return FTopGridRow; }
  void SetTopGridRow(int AValue);
  int ColWidthAt(int ACol) const;
  void SetColWidthAt(int ACol, int AWidth);
  int RowHeightAt(int ARow) const;
  void SetRowHeightAt(int ARow, int AHeight);
  void ResetRowHeights();
  TRect CellRect(int ACol, int ARow) const;
  TGridCoord MouseCoord(int X, int Y) const;
  void MouseToCell(int X, int Y, int& ACol, int& ARow) const;
  int VisibleRowCount() const;
  int VerticalItemCount() const;
  int VerticalRange();
  void UpdateRanges();
  void RecalcColumnWidths();
  int CurrentRow() const;
  int CurrentRowOnGrid() const { return FCurrentRowOnGrid; }
  void SetCurrentRowOnGrid(int AValue) { FCurrentRowOnGrid = AValue; }
  int CurrentCol() const { return FCurrentCol; }
  void SetCurrentCol(int AValue) { FCurrentCol = AValue; }
  int CachedRows() const { return FCachedRows; }
  void SetCachedRows(int AValue);
  int CachedRowsCurrent() const { return FCachedRowsCurrent; }
  void SetCachedRowsCurrent(int AValue);
  bool CacheBOF() const { return FCacheBOF; }
  bool CacheEOF() const { return FCacheEOF; }
  void SetCacheBOF(bool AValue);
  void SetCacheEOF(bool AValue);
  void SetCacheEnds(bool ABOF, bool AEOF) { FCacheBOF = ABOF; FCacheEOF = AEOF; }
  int RecordNumber() const { return FRecordNumber; }
  TGridState GridState() const { return FGridState; }
  void SetGridState(TGridState AValue);
  bool Editing() const { return FEditing; }
  bool SimpleMode() const { return FSimpleMode; }
  void SetSimpleMode(bool AValue);
  // Works out what the left button does at (X, Y) with the button held or not.
  void UpdateMouseOperation(int X, int Y, bool ALeftHeld);
  TGridMouseOperation GridMouseOperation() const { return FGridMouseOperation; }
  int ColumnOperation() const { return FColumnOperation; }
  int ColumnOpMinWid() const { return FColumnOpMinWid; }
  int ColumnBoundaryX1() const { return FColumnBoundaryX1; }
  int ColumnBoundaryX2() const { return FColumnBoundaryX2; }
  void MoveGridColumn(int AFrom, int ATo);
  int FixedColsWidth() const { return FFixedColsWidth; }
  int AllColsWidth() const { return FAllColsWidth; }

  // ------------------------------------------------ paging (LigGridPaging.cpp)
  void RequestRows(TRequestRowsType AType, const QString& AStartCondition, int ANewCurrentRow);
  void Refresh();
  void DoRefresh(bool AKeepPosition, const QString& AStartCondition);
  void First();
  void Last();
  void Next();
  void Prior();
  void MoveCursorDown(int ADiff);
  void MoveCursorUp(int ADiff);
  // The first cached data row whose key values joined by "," equal
  // AKeyValues (both trimmed unless AKeyValues is blank); -1 for none.
  int FindRowWithKeyValues(const QString& AKeyValues);
  int SelectRowWithKeyValues(const QString& AKeyValues);
  QString KeyValuesOfRow(int ADataRow);
  int CountRecords(bool AForcedCount);
  void UpdateAfterRequest(int ANewCachedRows, int ANewCurrentRow, TScrollDirection AScrollDir);
  void ForceFirstRefresh();
  void SetLastRecordCount(int AValue);
  void BeginTempColumns();
  void EndTempColumns();
  bool TempColumnsMode() const { return FTempColumnsMode; }
  // The current-row notification: OnCurrentRowChange between message pumps.
  void CurrentRowChange();
  bool RequestingRows() const { return FRequestingRows > 0; }
  int StrictSearchCount() const { return FStrictSearchCount; }
  // Whether a sort scheme is current (scheme 0 becomes current when none
  // is); false, with the message when one is required, when none can be.
  bool CheckSortScheme();
  int DataRowOfGridRow(int AGridRow) const;
  int GridRowOfDataRow(int ADataRow) const;
  // Makes data row ADataRow current in the current column and keeps the
  // record number in step.
  void GoToDataRow(int ADataRow);

  // ------------------------------------------------ data-aware mode (LigGridDataAware.cpp)
  // In data-aware mode the grid shows the records of a data set through its
  // data link instead of reading rows: the fields become columns by name,
  // the link's buffered records are the cached rows (record i in grid row
  // i + FixedRows), and the moves move the data set.
  bool DataAware() const { return FDataAware; }
  // Setting it true also clears SortSchemeRequired.
  void SetDataAware(bool AValue);
  TDataSource* DataSource() const;
  // Only on a data-aware grid, and only for another source: the old data
  // set's columns go, the new one's are added (and its records shown when
  // it is open).
  void SetDataSource(TDataSource* AValue);
  TLigGridDataLink* DataLink() const { return FDataLink.get(); }
  // Removes the names of the data set's fields from ColNames and ColNamesEx;
  // AddDataSetColumns appends those in neither. A closed data set is opened
  // for the time of the step.
  void ReleaseDataSetColumns();
  void AddDataSetColumns();
  // Binds each field, by index, to the value list of the column of its
  // name; once, unless forced or the columns changed since.
  void PrepareFieldBindings(bool AForce);
  // Writes the display texts of the link's active record into its grid row.
  void CopyActiveRecordToRow();
  // Shows the data set's first records again (six, the link's buffer).
  void ReloadFromDataSet();

  // ------------------------------------------------ search (LigGridSearch.cpp)
  void Search(TSortScheme* AScheme, const QStringList& AValues);
  void SelectRowByPK(int APK);
  int Locate(const QString& AColumn, const QString& AValue, bool ACaseSensitive);

  // ------------------------------------------------ sort schemes (LigGridSort.cpp)
  // The current scheme; with schemes and none current, scheme 0 becomes
  // current first (which reads the rows again).
  TSortScheme* CurrentSortScheme();
  // Changes the current scheme and the columns' sort marks without reading.
  bool QuietChangeSortScheme(int AIndex);
  // QuietChangeSortScheme, and SortColumns when it changed.
  void SetCurrentSortSchemeIndex(int AIndex);
  QString SQL_Order() const;
  bool SortSchemesCreating() const { return FSortSchemesCreating; }
  void SetSortSchemesCreating(bool AValue);
  // Sorting on column titles: a title click (AShift: Shift or Ctrl held)
  // or the title popup's ascending and descending items.
  enum TTitleSort { tsTitleClick, tsPopupAsc, tsPopupDesc };
  void SortByColumn(const QString& AColName, TTitleSort AHow, bool AShift);
  // Builds the temporary scheme "Tymczasowy" from the columns' sort marks
  // and makes it current (which reads the rows).
  void UseTemporarySortScheme();

  // ------------------------------------------------ mouse, wheel, hints, menus and the scheme chooser (LigGridMouse.cpp)
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseLeave() override;
  // The grid tells double clicks by the times of its button-ups, not by
  // the window system's double-click event.
  void DblClick() override {}
  bool DoMouseWheelDown(TShiftState Shift, TPoint MousePos) override;
  bool DoMouseWheelUp(TShiftState Shift, TPoint MousePos) override;
  // The sort-scheme chooser over the grid; closing applies the choice.
  void OpenSchemeChooser();
  void CloseSchemeChooser();
  bool SchemeChooserOpen() const;
  // The column setup dialog ("Kolumny..." of the title menu).
  void ShowColumnSetup();
  // The cell hint shown now (empty when none).
  const QString& CellHint() const { return FCellHint; }

  // ------------------------------------------------ selection and SQL fragments (LigGridSelection.cpp)
  bool IsAnyRowSelected();
  bool IsAnyRowSelectedCorrected();
  bool RowIsSelected(int ARowOnGrid);
  void SelectAllRows();
  void DeselectAllRows();
  void AddSelectedRows(int AFirst, int ALast);
  int GetSelectedRecordsCount(bool ACountIfUnknown);
  void SetSelectingAllowed(bool AValue);
  void SetGlyphSelectRow(const TBitmap& AValue);
  bool GlyphSelectRowModified() const { return FGlyphSelectRowMDF; }
  QString ValuesFromColumns(TColumnsType AColumnsType, const QString& ASepar, int ADataRow);
  void DefineSQL_Fields(const QString& ASQL_Fields, const QString& ASQL_GridColumns);
  QString GetSQL_FieldByColName(const QString& AColName);
  QString GetSQL_GridColumn(int AIndex) const;
  QString GetSQL_Field(int AIndex) const;
  QString SQL_Fields() const;
  int SQL_FieldCount() const { return int(FSQL_FieldsSL.size()); }
  int SQL_GridColumnCount() const { return int(FSQL_GridColumnsSL.size()); }
  QString SQL_KeyFields();
  bool SQL_IsDistinct() const;
  // Stores a new filter: clears the selection (AutoClearSelection), goes
  // to the top and forgets the record count.
  void SetSQL_Filter(const QString& AValue);
  QString SQL_ForSelectedRows();
  QString SQL_SelectionWhere();
  QString GetSQL_GridValues();
  QString GetSQL_GridValuesExcept(const QString& AFieldNameToSkip);
  QString GetSQL_UpdateFromGridExcept(const QString& AFieldNameToSkip);
  QString GetSQL_FieldsExcept(const QString& AFieldName);
  void ChangeEditedKeyCols(const QStringList& AColNames, const QStringList& AValues);
  const QString& EditedRecordID() const { return FEditedRecordID; }

  // ------------------------------------------------ cell editor and record editing (LigGridEdit.cpp)
  // Opens the column's editor on a cell (grid position, data row).
  void ShowCellEditor(int AColOnGrid, int ADataRow);
  // Commits the open editor's value and hides it; AKeepEditorCell keeps
  // the editor's cell and the editor shown.
  void HideCellEditor(bool AKeepEditorCell);
  bool EditorVisible() const { return FEditorVisible; }
  int EditorCol() const { return FEditorCol; }
  int EditorRow() const { return FEditorRow; }
  void Edit();
  void Insert();
  void Post();
  void Abort();
  void Delete();
  // "(FIELD='value') and ..." of a row's key values (a row below the first
  // data row: the current row); ACutAliases drops "A." from the fields.
  QString SQLWhereForRow(int ADataRow, TColumnsType AColumnsType, bool ACutAliases);
  void AddRow();
  void AddRows(int ACount);
  // Removes data row ARow (a negative ARow: the last row).
  void DeleteRow(int ARow);
  // What a double click (or Enter) on the current cell does: the editor in
  // simple in-place mode or on a quick-edit column, else the navigator's
  // edit button, else OnDblClick.
  void CellAction();
  // An item of the row-indicator popup whose handler gets the grid, the
  // table and the WHERE text of the right-clicked row.
  using TPopupOptionProc = std::function<void(TLigGrid* AGrid, const QString& ATable, const QString& AWhere)>;
  void AddPopupOption(const QString& AOptionCaption, TPopupOptionProc AHandleProc);
  void HandleAdditionalPopupOption(int AIndex);
  // Moves an open editor along with the grid.
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  // Keys (LigGridKeys.cpp).
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(QChar& Key) override;
  void KeyUp(Word& Key, TShiftState Shift) override;

  // ------------------------------------------------ painting and the current cell (LigGridPaint.cpp)
  // Makes a cell current: the nearest shown column (a tie goes right), a
  // row beyond the cache the last cached one.
  void SelectCell(int ANewCol, int ANewDataRow);
  void ShowWaitLabel(bool AOn);
  bool WaitLabelShown() const { return FPaintWaitLabel; }
  // The point size of the wait and empty labels on a grid of that size.
  static int LabelFontSize(int AWidth, int AHeight);

  // ------------------------------------------------ layout (LigGridLayout.cpp)
  // Replaces the grid's "[owner.grid]" section of a settings list with the lines of slSettings.
  void InsertSettingsToList(const TStrings& slSettings, TStrings& slDestList);
  void Loaded() override;

  // ------------------------------------------------ small properties (LigGrid.cpp)
  const TFont& FixedFont() const { return FFixedFont; }
  void SetFixedFont(const TFont& AValue);
  bool Indicator() const { return FIndicator; }
  void SetIndicator(bool AValue);
  int IndicatorWidth() const { return FIndicatorWidth; }
  void SetIndicatorWidth(int AValue);
  int mInd() const { return FmInd; }
  bool InplaceEditing() const { return FInplaceEditing; }
  void SetInplaceEditing(bool AValue);
  void SetGlyphYes(const TBitmap& AValue);
  void SetGlyphNo(const TBitmap& AValue);
  void SetGlyphSortScheme(const TBitmap& AValue);
  const TBitmap& GlyphYes() const { return FGlyphYes; }
  const TBitmap& GlyphNo() const { return FGlyphNo; }
  const TBitmap& GlyphSortScheme() const { return FGlyphSortScheme; }
  const TBitmap& GlyphSelectRow() const { return FGlyphSelectRow; }
  const TBitmap& PopupGlyph(int AIndex) const { return FPopupGlyphs.at(size_t(AIndex)); }
  void SetPopupGlyph(int AIndex, const TBitmap& AValue);
  TSortSchemeList* SortSchemeList() const { return FSortSchemeList.get(); }
  int CurrentSortSchemeIndex() const { return FCurrentSortSchemeIndex; }
  TPopupMenu* Popup() const { return FPopup; }
  TPopupMenu* PopupIndicator() const { return FPopupIndicator; }
  TLigEdit* CellEdit() const { return FEdit; }
  TLigComboBox* CellCombo() const { return FCombo; }
  TLigDatePicker* CellDatePick() const { return FDatePick; }
  TLigPanel* EditorPanel() const { return FPanel; }
  TLigPanel* SchemePanel() const { return FPanelSS; }
  TLigLabel* SchemeLabel() const { return FLabel; }
  TLigListBox* SchemeListBox() const { return FSortSchemesLBox; }
  int PosHorGrid() const { return PosHor(); }
  bool bDestroyed() const { return FbDestroyed; }
  bool FirstError(int AIndex) const { return FFirstError.at(size_t(AIndex)); }

  bool AnimatedColumns = false;
  bool ConfirmDelete = true;
  int DefaultMinColWidth = 32;
  bool DisabledDuringSorting = true;
  bool FreeSorting = false;
  bool SortSchemesEnabled = true;
  bool SortSchemeRequired = true;
  bool ShowLabels = true;
  bool BlockPopupIndicator = false;
  bool IndicatorSelects = true;
  bool SetupPopupEnabled = true;
  bool AutoClearSelection = true;
  bool SelectingAllowed = true;
  bool IndicatorClick = false;
  bool ForceCountRecords = false;
  bool BlockPaint = false;
  bool AllRowsSelected = false;
  TSQLDistinct SQL_Distinct = sdOnlyForJoins;
  QString SQL_Filter, SQL_BaseFilter, SQL_Table, SQL_GroupBy, SQL_Having;
  QString LocateKey;
  QString FReadData_RESULT;
  std::unique_ptr<TStringList> KeyColumns;
  std::unique_ptr<TStringList> SelectedRows;
  int LastRecordCount = -1;

  TFUNCT_ReadCachedRows FUNCT_ReadCachedRows;
  TFUNCT_FillCachedRows FUNCT_FillCachedRows;

  // ------------------------------------------------ events
  TBeforeRequestRowsEvent OnBeforeRequestRows, OnAfterRequestRows;
  TSortColumnEvent OnSortColumns;
  TColumnWidthChangedEvent OnColumnWidthChanged;
  TBeforeCellChangeEvent OnBeforeCellChange;
  TAfterCellChangeEvent OnAfterCellChange;
  TCountRecordsEvent OnDataCountRecords;
  TNotifyEvent OnDataEdit, OnDataInsert, OnDataAbort;
  TDataValidationEvent OnDataValidation;
  TSQLInsertEvent OnSQLInsert;
  TSQLUpdateEvent OnSQLUpdate, OnSQLDelete;
  TNotifyEvent OnCurrentRowChange;
  TGridStateChangeEvent OnGridStateChange;
  TNotifyEvent OnSelectedRowsChanged;
  TNotifyEvent OnAfterFirstRequest, OnBeforeFirstRequest, OnAfterRefresh, OnBeforeRefresh;

protected:
  void DoCreate() override;
  void DoDestroy() override;
  void DoPaint() override;
  void DoAfterPaint() override;
  void DoAfterSetParent() override;
  void DoPosHorChanged() override;
  void DoPosVerChanged() override;
  void Notification(TComponent* AComponent, TOperation AOperation) override;
  void Resize() override;

  void AutoDestroy();
  void ClearAllEvents();
  void DefaultReadCachedRows(TLigGrid* AGrid, int& ReturnedRowCount, bool& EndOfList, int ARowsLimit,
                             TQueryOptions AQueryOption, const QString& AStartCondition);
  void DefaultFillCachedRows(TLigGrid* AGrid, TQueryOptions AQueryOptions);
  // The grid's own reader is in place and no process-wide one is installed:
  // a request reads nothing.
  bool NothingToReadWith() const;
  struct TDefaultReader;
  void FirstReadTimerTick();
  void CreateEditors();
  void CreateSchemeChooser();
  void CreatePopups();
  void LoadGlyphs();
  QString GridName() const { return Name(); }
  // "(TLigGrid.AOperation [name]) " joined with the text.
  QString Place(const char* AOperation) const;

  // Columns.
  // Trims the names, drops repeated ones and those that stand in AOther too.
  void DropNamesOfOtherList(TStringList& AList, const TStringList& AOther, const char* AOperation,
                            const QString& AListName);
  void OnColNamesChanged();
  void OnColNamesExChanged();
  void OnColTitlesChanged();
  void OnColWidthsChanged();
  void ApplyTitles();
  void FreeSpareDescriptors(int AFrom);
  void ResetDescriptor(int AIndex);
  void RecomputeMaxFixedPos();
  int DescIndexOrWarn(const QString& AColName, const QString& AMessage, TMsgKind AKind);
  void AnimateColumnWidth(int APos, int AFrom, int ATo, bool AGrow);
  bool IsGridColumn(const QString& AColName) const;
  void ResizeValueLists();
  int DescIndexByOrderOnGridQuiet(int AGrOrd) const;
  // Stores a position's pixel width, nothing more.
  void PutPosWidth(int ACol, int AWidth);

  // Painting.
  virtual void DoSelectCell(int ANewCol, int ANewDataRow);
  void DrawCell(int ACol, int ARow);
  // Whether DrawCell draws anything of the cell at all, with its rectangle.
  bool CellShown(int ACol, int ARow, TRect& ACell) const;
  // The backgrounds of the data rows' cells, filled a row at a time before
  // the cells are drawn: each row's runs of neighbouring cells of one
  // colour that DrawDataCell would fill whole (all but the current row's),
  // in the canvas's coordinates. DrawDataCell then only draws on them, and
  // PaintGridLines leaves out the stretches of lines they cover.
  struct TRowFills {
    std::vector<std::pair<int, int>> Runs;  // left and right edges
    std::vector<TColor> Colors;             // each run's colour
  };
  std::vector<TRowFills> FRowFills;  // by row from FTopGridRow, while painting
  std::vector<signed char> FCellFilled;  // by row from FTopGridRow and column from FmInd
  std::vector<TColor> FCellFill;
  int FCellFillCols = 0;
  void PlanRowFills(int ALastRow, int AColEnd);
  void FillRows();
  bool CellPrefilled(int ACol, int ARow, TColor& AColor) const;
  void DrawSpacerRow(int ARow, const TRect& ARect);
  void DrawIndicatorCell(int ARow, const TRect& ARect);
  void DrawCurrentRowBackground(const TRect& ARect, TColor ARowColor);
  void DrawDataCell(int ADesc, int ACol, int ARow, int ADataRow, const TRect& ARect, const TRect& AClip,
                    const QString& AText, int AWidth, int ATextY);
  void FrameCurrentCell(int ACol, int ARow, const TRect& ARect);
  void DrawSortArrow(TCanvas& ACanvas, int ADesc, const TRect& ARect);
  // A title cell: the gradient, the shadowed text cut to AClip, the sort arrow.
  void DrawTitleCell(TCanvas& ACanvas, int ADesc, const TRect& ARect, const TRect& AClip, const QString& AText,
                     int AWidth, int ATextY);
  // The title cells drawn once and kept as images, by column descriptor:
  // every paint repeats them (see DrawCell).
  struct TKeptTitle;
  std::vector<std::shared_ptr<TKeptTitle>> FKeptTitles;
  bool DrawKeptTitle(int ADesc, const TRect& ARect, const TRect& AClip, const QString& AText, int AWidth,
                     int ATextY);
  void PaintGridLines();
  void PaintFreeArea(int ALastRow);
  void PaintMouseOperation();
  int LastVisibleGridRow() const;
  bool IsShownPosition(int APos) const;

  // Geometry.
  void ResizeArrays(int ANewColCount, int ANewRowCount);
  int ScrollableWidth() const;
  // The cells' left and top edges while the grid paints (nothing changes
  // them then): CellRect reads them instead of summing widths and heights.
  // The column descriptor at each grid position too (as
  // DescIndexByOrderOnGridQuiet finds it), for DescIndexByOrderOnGridQuiet.
  void KeepPaintGeometry();
  std::vector<int> FPaintColLefts, FPaintRowTops, FPaintDescs;
  bool FPaintGeometry = false;
  int FixedRowsHeight() const;

  // Colours.
  bool CellRuleColor(const TDACDescriptor& ARule, int ADescIndex, int ADataRow, bool AAnchored, TColor& AColor);
  void ResizeRowMaps();

  // ------------------------------------------------ fields
  TColor FAnchorFrameColor = 0xFF0000;
  TColor FColorRowAnch1 = 0xDFF2ED, FColorRowAnch2 = 0xABE9D8;
  TColor FColorRow1 = 0xEDF8F5, FColorRow2 = 0xCEF2E8;
  int FAColCount = 0;
  std::unique_ptr<TStringList> FColNames, FColNamesEx, FColTitles, FColWidths;
  TFont FFixedFont;
  TColor FFixedLineColor = 0;
  TBitmap FGlyphYes, FGlyphNo, FGlyphSortScheme, FGlyphSelectRow;
  // Columns, sort ascending, sort descending, show all, hide, anchor.
  std::array<TBitmap, 6> FPopupGlyphs;
  bool FIndicator = true;
  int FmInd = 1;
  int FIndicatorWidth = 20;
  TColor FSortArrowColor = 0xFFFFFF;
  int FCurrentSortSchemeIndex = -1;
  std::unique_ptr<TSortSchemeList> FSortSchemeList;
  int FCachedRows = 150, FCachedRowsCurrent = 0;
  bool FInplaceEditing = false;
  TGridState FGridState = gsBrowsing;
  bool FRowCountChanging = false;
  bool FDontHideEditor = false;
  bool FInsideAfterCellChange = false;
  TLigPanel* FPanel = nullptr;
  TLigEdit* FEdit = nullptr;
  TLigComboBox* FCombo = nullptr;
  TLigDatePicker* FDatePick = nullptr;
  TPopupMenu* FPopup = nullptr;
  TPopupMenu* FPopupIndicator = nullptr;
  TMenuItem* FAnchorItem = nullptr;
  TLigPanel* FPanelSS = nullptr;
  TLigLabel* FLabel = nullptr;
  TLigListBox* FSortSchemesLBox = nullptr;
  TComponent* FfrmLigGridSetup = nullptr;
  std::vector<TNotifyEvent> FPopupOptionsProc;
  std::unique_ptr<TStringList> FLayoutBuffer;
  TTimer* FFirstReadTimer = nullptr;
  bool FDontInvokeResize = false;
  bool FIgnoreMouseDown = false;
  bool FbGenerateRowChangeEvent = true;
  bool FShowingEditor = false;
  int FEditorCol = -1, FEditorRow = -1;
  bool FComboChangeOff = false;
  bool FbDontSwapSetupOrder = false;
  bool FFirstRequest = true, FBeforeFirstPaint = true;
  bool FbDontPaintGlass = false;
  QString FUndoCellStr;
  int FShowingColumn = -1, FShowingColumnDestWidth = 0;
  bool FEditing = false;
  int FRequestingRows = 0;  // depth: an end-of-list branch nests requests
  bool FRequestFailed = false;  // the last request ended with its error box
  int FiChangingRow = 0, FiCountingRows = 0;
  bool FKeyColsDefined = false;
  std::uint64_t FiLastMouseUpTime = 0;
  int FiLastMouseUpColumn = -1, FiLastMouseUpRow = -1;
  bool FTempColumnsMode = false;
  std::vector<std::unique_ptr<TStringList>> FTempColumns;
  int FStrictSearchCount = 0;
  std::array<bool, 20> FFirstError{};
  bool FPaintWaitLabel = false;
  int FMaxFixedPos = 0;
  int FFontHeight = 0, FFixedColsWidth = 0, FAllColsWidth = 0, FAllColsWidth_SC = 0;
  int FFontDescentY = 0;
  int FMouseLeftClickCol = -1, FMouseLeftClickRow = -1, FMouseRightClickCol = -1, FMouseRightClickRow = -1;
  bool FMouseLeftClickBegin = false;
  int FCurrentCol = 1;
  bool FCacheBOF = false, FCacheEOF = false;
  QString FEditedRecordID;
  TColor FFixedColor = 0x63BEA8;
  int FRecordNumber = -1, FTopGridRow = 1;
  TColor FColorSelectRow1 = 0xF2CD9F, FColorSelectRow2 = 0xF2CD9F;
  bool FDarkenGrid = false;
  bool FDisabledRowsEnabled = false;
  QString FDisabledRowsColValue, FDisabledRowsColName;
  TFont FDisabledRowsFont;
  bool FSpacerRowsEnabled = false;
  int FSpacerRowHeight = 21;
  TAlignment FSpacerRowAligment = taCenter;
  QString FSpacerRowsGenCol;
  TColor FSpacerRowFrameColor = 0x63BEA8, FSpacerRowColor = 0;
  TFont FSpacerRowFont;
  std::vector<bool> FIsSpacerRow;
  std::vector<std::int16_t> FRowColors;
  std::vector<TColor> FMarkedRows;
  std::vector<int> FDataRowNoArray;
  int FSpacerRowCount = 0;
  bool FSimpleMode = false;
  TGridMouseOperation FGridMouseOperation = gmoSelecting;
  std::uint64_t FHintTime = 0;
  int FColumnOperation = -1, FColumnOpMinWid = 0;
  int FColumnBoundaryX1 = 0, FColumnBoundaryX2 = 0, FColumnBoundaryX1_org = 0, FColumnBoundaryX2_org = 0;
  int FColMoveDiff = 0;
  int FColCount = 0;
  std::vector<int> FColWidthsArr, FRowHeights;
  int FDefaultColWidth = 120, FDefaultRowHeight = 21, FFixedCols = 1, FFixedRows = 1, FGridLineWidth = 0,
      FRowCount = 1;
  TGridOptions FOptions = goRemoveNullString;
  int FCurrentRowOnGrid = 1;
  QString FRowColoringCol;
  TDACDescriptorList FDACDescriptorList;
  bool FDACEnabled = false;
  bool FDontResetColDescr = false;
  std::unique_ptr<TCustomRowColor> FCustomRowColor;
  std::vector<std::unique_ptr<TColumnDesc>> FColumnsDesc;
  TComponent* FLigNavigator = nullptr;
  std::vector<std::unique_ptr<TStringList>> FColumnsSLs;
  // What ColByName hands back for an unknown column; emptied on each such call.
  std::unique_ptr<TStringList> FScratchList;
  // The names' lists' answers by the name asked (DescIndexByColName before
  // its count check): emptied by every change of either list, and taken only
  // while both lists are out of an update and compare as when it was filled.
  struct TColNameIndex {
    QHash<QString, int> Positions;
    const TStringList* Names = nullptr;
    const TStringList* NamesEx = nullptr;
    bool NamesCase = false, NamesExCase = false, NamesSorted = false, NamesExSorted = false;
  };
  mutable TColNameIndex FColNameIndex;
  bool ColNameIndexHolds() const;
  bool FEditorVisible = false;
  bool FHidingEditors = false;
  bool FShowColMoveRect = false;
  bool FCreated = false;
  bool FPainted = false;
  bool FSortSchemesCreating = false;
  bool FGlyphSelectRowMDF = false;
  QStringList FSQL_FieldsSL, FSQL_GridColumnsSL;

  // ------------------------------------------------ data-aware mode (LigGridDataAware.cpp)
  friend class TLigGridDataLink;
  bool FDataAware = false;
  std::unique_ptr<TLigGridDataLink> FDataLink;
  std::vector<TStringList*> FDA_ColFieldBinding;
  bool FDA_ColFieldBindingsPrepared = false;
  // A closed data set is open only to read its field names: the link ignores it.
  bool FDA_ReadingFields = false;
  // The data-aware branches of the moves and the refresh: false on a grid
  // that is not data-aware (the normal path runs), else true once done.
  bool DataAwareFirst();
  bool DataAwareLast();
  bool DataAwareStep(bool ANext);
  bool DataAwareMoveDown(int ADiff);
  bool DataAwareMoveUp(int ADiff);
  bool DataAwareRefresh();
  void DataAwareActiveChanged();
  void DataAwareScrolled(int ADistance);
  // Widens the link's buffer to at least ABufferCount and copies the records
  // it brings in as new rows.
  void DataAwareGrow(int ABufferCount);
  // Copies every record of the link's window into the rows.
  void DataAwareCopyWindow();
  void DataAwareUpdateEnds();
  void DataAwareSelectActive();
  // The active record's row current, the ends in step, and the current-row
  // notification when the row is another than ARowBefore.
  void DataAwareMoved(int ARowBefore);
  void DropFieldBindings();
  QStringList DataSetFieldNames();

  // Mouse (LigGridMouse.cpp).
  void MouseDownLeft(TShiftState Shift, int X, int Y);
  void MouseDownRight(int X, int Y);
  void PrepareTitleMenu(int ADescIndex);
  void EndColumnOperation();
  void DragColumnOperation(int X);
  void UpdateCellHint(int X, int Y);
  void HideCellHint();
  // The mouse cell as a position and grid row; a point right of the last
  // column counts as the last column.
  TGridCoord MouseCell(int X, int Y) const;
  bool IsDataGridRow(int ARow) const;
  QString FCellHint;
  TGridCoord FCellHintAt;
  bool FHadMouseUp = false;
  std::vector<int> FChooserSchemes;

  // Cell editor and record editing (LigGridEdit.cpp).
  QString FUndoCellRaw;  // the stored value of the cell when its editor opened
  std::vector<TPopupOptionProc> FPopupOptionProcs;
  void HideEditorControls();
  // Keeps the open editor over its cell (after scrolls and resizes).
  void PlaceEditorPanel();
  // The value the open editor commits; false when it has none.
  bool EditorNewValue(int ADesc, const QString& ADisplay, QString& AValue);
  friend class TLigGridCellEdit;

  friend class TSortSchemeList;
  // Sorting and selection helpers.
  void SetSortSchemeIndexDirect(int AIndex) { FCurrentSortSchemeIndex = AIndex; }
  QString RowKey(int ADataRow);
  void HandleRequestRows(TRequestRowsType AType, const QString& AStartCondition, int ANewCurrentRow);
  // Places the view around grid row ARow after a read or a move.
  void PlaceView(int ARow, TScrollDirection AScrollDir);
  int KnownRecordCount(bool ACount);
  void SelectionChanged();
  // The current row's cell of bound field AIndex as a quoted value.
  QString QuotedGridValue(int AIndex);
};
