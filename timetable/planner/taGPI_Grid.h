#pragma once
// TGPIGrid: the planner's grid engine. It decides what the columns are
// (rooms, days, groups or teachers), reads the units whose terms fall on the
// shown day, turns every term into drawn items, arranges the items of each
// column into 10-minute cells with overlapping items stacked into layers,
// paints the grid, its header, its day tabs and its hour axis, and runs the
// pointer: hit tests, selection, layers, free blocks, dragging and resizing.
// Writing what the pointer changed is the editing operations' part, reached
// through TGPIGridHooks (no-ops until they are installed).

#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "platform/ui/Controls.h"
#include "timetable/planner/taGPI_Engine.h"

class TPaintBox;
class TImage;
class TScrollBox;
class TTimer;
class TBitmap;
class TLigComboBox;
class TAction;
class TUnitList;
class TCustomForm;
class TLigReport;

// What the editing operations install: committing a dragged term, the
// served targets of a move, a copy and a free-room search, and the unit
// editor.
struct TGPIGridHooks {
  static inline std::function<void(TGPIGrid&, TUDI&)> CommitTermDrag;
  static inline std::function<void(TGPIGrid&, TTimeRect&)> MoveTerm;
  static inline std::function<void(TGPIGrid&, TTimeRect&)> CopyTerm;
  static inline std::function<void(TGPIGrid&, TTimeRect&)> ShowFreePlaces;
  static inline std::function<void(TGPIGrid&, TGPIUnit&)> OpenUnitEditor;
};

// Unit colour by owning faculty.
TColor FacultyColor(int ADFAC);

class TGPIGrid {
public:
  // AReadTables false: no table is read (the time grid is filled by the caller).
  TGPIGrid(TPaintBox* APaintBox, TPaintBox* APaintBoxTabs, TImage* AImageHead, TImage* AImageHours,
           bool AReadTables = true);
  ~TGPIGrid();
  TGPIGrid(const TGPIGrid&) = delete;
  TGPIGrid& operator=(const TGPIGrid&) = delete;

  // Controls (not owned).
  TPaintBox* PaintBox = nullptr;
  TPaintBox* PaintBoxTabs = nullptr;
  TImage* ImageHead = nullptr;
  TImage* ImageHours = nullptr;
  TScrollBox* ScrollBox = nullptr;
  TBitmap *ImgAdm = nullptr, *ImgLock = nullptr, *ImgSexMan = nullptr, *ImgSexWoman = nullptr,
          *ImgSexPair = nullptr;
  TBitmap *ImgAdmGray = nullptr, *ImgLockGray = nullptr, *ImgSexManGray = nullptr, *ImgSexWomanGray = nullptr,
          *ImgSexPairGray = nullptr;
  TAction* ActionRemove = nullptr;
  TCustomForm* UnitInfoForm = nullptr;

  std::unique_ptr<TGPITimeGrid> TimeGrid;
  TGPILayout FLayout = gplPlaces;
  int FColumns = 0;

  QStringList SLPlaces, SLDayNames, SLDayNamesExist, SLGroups, SLTeachers, SLColNamesExt, SLDegrees;
  // The list naming the columns of the current layout.
  const QStringList* SLColNames = &SLPlaces;
  // The week view: the day (position in the time grid's day list, from 1) of
  // each column, the days that have blocks.
  std::vector<int> ColumnDays;
  QString SelectedSchemeID;

  std::unique_ptr<TDbTable> FDBTabGrpSets, FDBGroups, FDBTeachers;

  QString F15Sem, F15strategy, F15destination, F15utsTch, F15utsDay, F15ofrBlk, F15mjrSetDef, F15groups,
      F15MainFilter;

  std::vector<std::unique_ptr<TGPIUnit>> GPIUnits;
  TListOfUDI ListOfUDI;
  std::vector<std::vector<TListOfBLEM>> FBlocks;
  std::vector<TUDI*> SelectedUDIs;
  std::vector<std::unique_ptr<TGPISelectBlock>> ListOfSelectBlock;
  std::unique_ptr<TGPIUnit> ClipboardUnit;

  bool BlockDraw = false, CheckConflicts = false, AutoNumbers = false;
  int AutoNumber = 0, PrevAutoNumber = 0;
  QString FLastPasteUtsCD;

  TMouseOperation FOperation = opSelect;
  TGPISelectBlock* FOperationBlock = nullptr;
  TUDI* FOperationUDI = nullptr;
  int FOperationBlockDX = 0, FOperationBlockDY = 0;
  int FMouseX = 0, FMouseY = 0, FMouseBtnX = 0, FMouseBtnY = 0;
  TShiftState FShift;
  // The dragged term's times and column when its drag started.
  QString FDragFrom, FDragTo;
  int FDragColumn = 0;
  int DragDiffX = 0, DragDiffY = 0;
  // The cursor the pointer state asks for.
  TCursor FCursor = crDefault;

  std::vector<TRect> TabRects;
  std::vector<bool> TabMouseOver;
  int TabMouseOverIdx = -1;
  bool ScrollDayOver1 = false, ScrollDayOver2 = false;
  int ScrollDayPos = 0;
  TTimer* FTimer = nullptr;
  QString FPrevActiveDay = QStringLiteral("1");
  // Height of the day-tab strip the time grid asks for (24 week, 38 dates).
  int TabsHeight = 24;

  TColor FTitleColEdge = RGB(170, 180, 190), FTitleColCenter = RGB(210, 220, 230);
  TColor ColorActTab1 = RGB(224, 60, 60), ColorActTab2 = RGB(255, 255, 98);
  TColor ColorInactTab1 = RGB(176, 176, 176), ColorInactTab2 = RGB(222, 222, 222);
  TColor ColorDisTab1 = RGB(205, 205, 205), ColorDisTab2 = RGB(240, 240, 240);
  TColor Color1SelBlock = 0, Color2SelBlock = 0;
  int FLastTopY = 0, FLastLeftX = 0;
  bool FAltRuleRunning = false;
  // "set{US}group" of every group-set row, for the groups view.
  QSet<QString> FGrpSetPairs;

  std::function<void(TUDI*)> FOnSelectionChange;
  // Short names of the week periods (DIC_UTSPERIOD), read once.
  std::map<int, QString> FParityShorts;
  bool FParityShortsRead = false;
  QString ParityShort(int AParity);
  // The name of F15Sem in the semester dictionary.
  QString SemesterName() const;

  // -------------------------------------------------------------- columns
  TGPILayout Layout() const { return FLayout; }
  void SetLayout(TGPILayout AValue);
  int Columns() const { return FColumns; }
  void SetColumns(int AValue);
  void Prepare();
  void PrepareSchemeCombo(QChar AKind, TLigComboBox* ACombo);
  void PrepareTimeGrids(TLigComboBox* AcbTimeGrid);
  void SchemeComboChange(const QString& ASelectedKey, bool AReadUnits);
  void PrepareAxisX();
  void RefreshAxisX();
  // The time grid's list index of a column's time scale: the column's day in
  // the week view, the active list otherwise.
  int ColumnListIndex(int AColumn) const;
  int ColumnCells(int AColumn) const;

  // --------------------------------------------------------------- units
  void ResetLoadedDays();
  void ReadUnits();
  // The day condition of the next read (not stored in F15utsDay).
  QString DayCondition() const;
  int RowsLimit() const;
  void ProcessUnits(const TUnitList& AUnitList);
  void PrepareUnits();
  void OverlapRun(int AColumn, int ACell, int& AFirst, int& ALast) const;
  int OverlapDepth(int AColumn, int ACell) const;
  static int FreeLayer(const TListOfBLEM& ACell);
  static void ShowLayer(int ALayer, TListOfBLEM& ACell);
  bool HasUnitCode(const QString& ACode) const;
  // Forgets the drawn items of a term that goes.
  void ForgetUnitDay(TGPIUnitDay* AUD);
  int SelectedCount() const;
  void DeselectAllUnits();
  void DeselectAllBlocks();
  void ClearUnits();

  // ------------------------------------------------------------ painting
  void Draw(int AColumn, int ARow1, int ARow2);
  void DrawOn(TCanvas& ACanvas, int AColumn, int ARow1, int ARow2);
  void DrawMainGrid(TCanvas& ACanvas, int AColumn, int AY1, int AY2);
  void DrawTitleRow();
  void PaintTabs(TCanvas& ACanvas);
  // The paint box's canvas while it paints, else null (the box is then
  // invalidated and painted whole by its next paint event).
  TCanvas* LiveCanvas();
  TColor BackColor() const;

  // ------------------------------------------------------------ printing
  // (taGPI_Print) The plan onto the canvas as one landscape document, in the
  // layout of its code: 1 normal, 21-23 compact, 31-33 compact for
  // extramural studies (by the data printed in a term).
  void DoPrint(TLigReport* AReport, const QString& AHeader, int ALayout);

  // ------------------------------------------------------------- pointer
  int YToMinutes(int AColumn, int Y, bool AWarn = true);
  TUDI* HitTest(int X, int Y, QString& AFrom, QString& ATo, int& AColumn, int& ATop, int& ABottom);
  TMouseOperation Operation() const { return FOperation; }
  void SetOperation(TMouseOperation AValue);
  TGPISelectBlock* OperationBlock() const { return FOperationBlock; }
  void SetOperationBlock(TGPISelectBlock* A) { FOperationBlock = A; }
  TUDI* OperationUDI() const { return FOperationUDI; }
  void SetOperationUDI(TUDI* A) { FOperationUDI = A; }
  void CycleLayer(TUDI* AUDI, TMultiButton AButton);
  void SetBlockContext(TGPISelectBlock* ABlock);
  void RemoveSelectBlock(TGPISelectBlock* ABlock);
  bool RemoveSelectBlockAt(int AColumn, const QString& AFrom, const QString& ATo);
  void GridClick();
  void GridDblClick();
  void GridMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
  void GridMouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
  void GridMouseMove(TShiftState Shift, int X, int Y);
  void TabsMouseMove(TShiftState Shift, int X, int Y);
  void TabsMouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
  void TabHoverTimer();
  void ServeAwaitedTarget(TTimeRect& ATarget);

  // ------------------------------------------------------------- editing
  // (taGPI_GridEdit). Every write reads the unit back and redraws it.
  // The group set of an operation: empty outside the groups view,
  // "*cancel*" when the user cancelled.
  QString ResolveGroupSet(TAddUnitType AMode, const QString& AGrpSetCD, QString& ACode,
                          const QString& ANewGroup = QString(), const QString& AOldGroup = QString());
  void AddUnit(TAddUnitType AType);
  void EditSelUnit();
  void OpenUnitEditor(int X, int Y, const QString& AProposedCode, const QString& AHiddenCode, TGPIUnit* AUnit);
  void RemoveSelUnits();
  void MoveUtsDay();
  void CopyUtsDay();
  // ATarget 0: the selected block, 1: the second selected item.
  void MoveTerm(int ATarget);
  void CopyTerm(int AMode, int AIndex);
  bool DoCopyUnit();
  void DoPasteUnit(int AType);
  void CommitTermDrag(TUDI& AUDI);
  void ShowFreePlaces();
  bool CheckNewTermConflicts(const TGPISelectBlock& ABlock);
  bool CheckRoomConflicts(const QString& AObjCD, const QString& APlcCD, const QString& AParity, const QString& ADow,
                          const QString& ADate, const QString& AFrom, const QString& ATo,
                          const QString& AOwnCode = QString());
  bool CheckTeacherConflicts(const QString& ATeacherCD, const QString& AParity, const QString& ADow,
                             const QString& ADate, const QString& AFrom, const QString& ATo,
                             const QString& AOwnCode = QString());
  // True: go on.
  static bool AskConflicts(const QString& AReply, const QString& ATitle, const QString& AOwnCode, int AMode);
  // The first selected item's term row updated by ASetText.
  bool UpdateMeeting(const QString& ASetText);
  void RefreshUnit(TUDI* AItem, bool ASelect = true);
  bool InsertUnitCopy(const QString& ACode, const TGPIUnit& AUnit);
  TGPIUnit* FindUnitByCode(const QString& ACode) const;
  // A unit read again by a condition and added or rebuilt; null when not read.
  TGPIUnit* ReadUnit(const QString& ACondition);

private:
  // The block context (place, group, teacher, day) of a column.
  void ColumnContext(int AColumn, TGPISelectBlock& AOut);
  bool IsDragState() const;
  void DragTo(int X, int Y);
  int SnapMinutes(int AColumn, int Y);
};
