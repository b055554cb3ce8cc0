#pragma once
// The planner's model: the time grid (hour blocks of a week or of meeting
// dates mapped to pixels of the grid), the planner units with their terms,
// the drawn items, the selected free blocks and the cell lists the grid
// engine (TGPIGrid, taGPI_Grid) keeps them in.
//
// Units of measure: clock times are "HH:MM" texts, minutes of the day for
// arithmetic; a cell is a 10-minute slot of the active day; an ordinary hour
// block is 67 pixels high and a gap between blocks that do not touch 7.

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "platform/ui/Graphics.h"

class TGPIGrid;
class TGPIUnit;
class TGPISelectBlock;
class TUDI;
class TLigEdit;
class TDbTable;
class TCanvas;
class TUnit;

enum TGPILayout { gplPlaces, gplDOW_UDATE, gplGroups, gplTeachers };
enum TGPITimeGridType { tgtWeek, tgtConvent };
enum TUtsDayMultiple { udmSingle, udmMultiOnTop, udmMultiHidden };
enum TMultiButton { mbPrev, mbNext, mbNone };
enum TAddUnitType { autBlue, autRed, autBoth, autGivenUDI, autGrpSetDelete, autGrpSetChange };
enum TMouseOperation {
  opSelect, opSelectPlaceMoveUts, opSelectPlaceCopyUts, opSelectPlaceFreePlaces, opResizeTopBlock,
  opResizeBottomBlock, opMoveBlock, opDragTopBlock, opDragBottomBlock, opDragBlock, opResizeTopUDI,
  opResizeBottomUDI, opMoveUDI, opDragTopUDI, opDragBottomUDI, opDragUDI
};

// Pixels of the scale.
constexpr int GPIBlockHeight = 67;
constexpr int GPIGapHeight = 7;
constexpr int GPIColumnWidth = 124;

// The time texts. HourStr2Min: minutes of a trimmed and padded "HH:MM",
// else the error box "(HourStr2Min) Zła godzina: " and -1.
int HourStr2Min(const QString& S);
// "0" put before an "H:MM" text (4 characters, ":" second).
QString PadHour(const QString& S);
QString MinutesToHourStr(int M);
// The fixed Polish long day names, Monday first (ADay 1..7); empty otherwise.
QString GPIDayName(int ADay);

// One hour block of a grid (a row of G_TIMEGRID_DEF).
class TGPITimeGridDef {
public:
  TGPITimeGridDef(const QString& ADOW, const QString& ATmFrom, const QString& ATmTo, const QString& AUDate);
  QString DOW, TMFROM, TMTO, UDATE;
};

// The selected time grid.
class TGPITimeGrid {
public:
  // Reads the three time-grid tables and the engine's group sets when
  // AReadTables, then selects the first grid.
  explicit TGPITimeGrid(TGPIGrid* AOwner, bool AReadTables = true);
  ~TGPITimeGrid();
  TGPITimeGrid(const TGPITimeGrid&) = delete;
  TGPITimeGrid& operator=(const TGPITimeGrid&) = delete;

  TGPIGrid* GPIGrid = nullptr;
  std::vector<std::unique_ptr<TGPITimeGridDef>> FItems;
  QString FActiveDay = QStringLiteral("1");
  int ActiveDayIndx = 1;
  QStringList slDays;
  // Index 0: the merged list of all days; d: the blocks of day d.
  std::vector<QStringList> slTmFrom, slTmTo;
  int FMinHour = 1440, FMaxHour = 0;
  int FLastBlock = 0;
  int FLastMeanLen = 90;
  int CorrBeg = 0, CorrEnd = 0;
  std::vector<bool> ExistingDays, LoadedDays;
  QString FFilterUDate;
  QString Name;
  TGPITimeGridType Kind = tgtWeek;
  QString SelectedID = QStringLiteral("-1");
  bool Loaded = false;
  bool DontDraw = false;
  TColor FHRColEdge = RGB(180, 180, 180), FHRColCenter = RGB(215, 215, 215);
  bool FCanScrollDays = false;
  int FScrollDaysX2 = 0;
  TRect FScrollDayRect1, FScrollDayRect2;
  std::unique_ptr<TDbTable> FDBTabTG, FDBTabTGDef, FDBTabTGSchemes;

  int Count() const { return int(FItems.size()); }
  const QString& ActiveDay() const { return FActiveDay; }
  void SetActiveDay(const QString& AValue);

  void Select(const QString& sID);
  void FirstPrepare();
  void Prepare();
  int HourStr2Y(QString s, bool AOneMinutCorr);
  void ChooseActiveDay();
  int BlockTopY(int n);
  int BlockBottomY(int n);
  void RefreshHourAxis();
  void DrawHourAxis();
  void FreeHoursLists();
  void SortHoursLists();
  void FreeItems();

  // The block lists of the active day (ActiveDayIndx), or of another index.
  const QStringList& ActiveFrom() const { return ListAt(slTmFrom, ActiveDayIndx); }
  const QStringList& ActiveTo() const { return ListAt(slTmTo, ActiveDayIndx); }
  const QStringList& FromAt(int AIndex) const { return ListAt(slTmFrom, AIndex); }
  const QStringList& ToAt(int AIndex) const { return ListAt(slTmTo, AIndex); }
  int DayCount() const { return int(slDays.size()); }
  // Position (from 1) of a day in slDays, 0 when absent.
  int DayPos(const QString& ADay) const;
  // Block tops and bottoms of any list index (the engine's week view asks
  // for the column's own day).
  int BlockTopYOf(int AIndex, int n);
  int BlockBottomYOf(int AIndex, int n);

private:
  static const QStringList& ListAt(const std::vector<QStringList>& AList, int AIndex);
  int BlockHeight(int AIndex, int n, double AMean) const;
};

// The base of a term.
class TGPIRect {
public:
  virtual ~TGPIRect() = default;
  TGPIUnit* GPIUnit = nullptr;
  bool Invalid = false;
  int Y_BlockBeg = 0, Y_BlockEnd = 0;
  int Y1 = 0, Y2 = 0;
  int TempColumn = 0;
};

// A term (a D_UTSDAY row).
class TGPIUnitDay : public TGPIRect {
public:
  explicit TGPIUnitDay(TGPIUnit* AUnit) { GPIUnit = AUnit; }
  // Frees the drawn items made of it and takes them out of the selection.
  ~TGPIUnitDay() override;
  QString OBJ_CD, PLC_CD;
  int PARITY = 1;
  QString DOW, UDATE, TMFROM, TMTO, REM, PLACE, DEGREE, TEACHERS;
  // The teacher codes of the unit (for the teachers view).
  QStringList TeacherCodes;
};

// A class unit with its terms.
class TGPIUnit {
public:
  explicit TGPIUnit(TGPIGrid* AGPIGrid) : GPIGrid(AGPIGrid) {}
  ~TGPIUnit();
  TGPIUnit(const TGPIUnit&) = delete;
  TGPIUnit& operator=(const TGPIUnit&) = delete;

  TGPIGrid* GPIGrid = nullptr;
  std::vector<std::unique_ptr<TGPIUnitDay>> UtsDay;
  QString ID;
  int SEM = 0;
  QString CODE;
  int DUNV = 0, DFAC = 0, DINS = 0;
  QString OFR_CD;
  int FRM_CD = 0;
  int CLOSING = 0, KIND = 0;
  bool LOCK = false;
  int SEX = 0, NSTUD = 0, NMIN = 0, NMAX = 0, NASS = 0, MAXASS = 0;
  QString MJRSET_DEST, MJRSET_REST, GRPSET_DEST, GRPSET_REST;
  bool UNV_LINE = false;
  QString SHT_TITLE;
  int HR = 0;
  QString TCHRS, DAYS, REM, FORM_CODE;
  QString OFR_FULL, OFR_TITLE, TEACHERS;
  TColor Color = clWhite;

  void ClearDays();
  TGPIUnitDay* AddDay();
  // Prepares the texts and makes the drawn items (taGPI_Grid).
  void Prepare();
  // The clipboard unit takes this unit's fields and one copy of the term.
  void Copy(const TGPIUnitDay* ACopiedUD);
};

// A rectangle of the grid with its time span.
class TTimeRect {
public:
  explicit TTimeRect(TGPIGrid* AGrid) : GPIGrid(AGrid) {}
  virtual ~TTimeRect();
  TTimeRect(const TTimeRect&) = delete;
  TTimeRect& operator=(const TTimeRect&) = delete;

  TGPIGrid* GPIGrid = nullptr;
  TGPISelectBlock* OwnerSB = nullptr;
  TUDI* OwnerUDI = nullptr;
  int Column = 0;
  int X1 = 0, X2 = 0, Y1 = 0, Y2 = 0;
  QString TMFROM, TMTO;
  TLigEdit* eTmFrom = nullptr;
  TLigEdit* eTmTo = nullptr;

  void SyncFromUD();
  void SyncToUD();
  // Keeps the length: TMTO := the new start + the old length.
  void CountEnding(const QString& ANewTmFrom);
  void CreateTimeEdits();
  void FreeTimeEdits();
  void TimeEditChange(TLigEdit* AEdit);
  // The time part (edits and their texts) shown, or the rectangle erased.
  void Draw(bool AShow, TCanvas& ACanvas);
};

// A drawn item: one term in one column.
class TUDI : public TTimeRect {
public:
  explicit TUDI(TGPIUnitDay* AUnitDay);
  ~TUDI() override;
  TUtsDayMultiple FMultiple = udmSingle;
  bool FSelected = false, FDragMode = false;
  TGPIUnitDay* UD = nullptr;
  int Layer = -1;
  int MultiCount = 0;
  bool Drawn = false;
  QString TCH_CD, GROUP_CD;

  TUtsDayMultiple Multiple() const { return FMultiple; }
  void SetMultiple(TUtsDayMultiple A) { FMultiple = A; }
  bool Selected() const { return FSelected; }
  void SetSelected(bool AValue);
  bool DragMode() const { return FDragMode; }
  void SetDragMode(bool AValue);
  void Draw(bool AShow, TCanvas& ACanvas);
  TMultiButton MultiBtnOver(int AX, int AY) const;
};

// A free hour block the user selected as a target.
class TGPISelectBlock : public TTimeRect {
public:
  explicit TGPISelectBlock(TGPIGrid* AOwner);
  QString Place, Group, TeacherCD, Day, UDate;
  void Draw(bool AShow, TCanvas& ACanvas);
};

// The drawn items; owns them.
class TListOfUDI {
public:
  std::vector<std::unique_ptr<TUDI>> Items;
  TGPIGrid* GPIGrid = nullptr;
  // Appends the item and lists it in the cells its term covers.
  void AddUDI(std::unique_ptr<TUDI> AUDI);
  int Count() const { return int(Items.size()); }
  TUDI* operator[](int I) const { return Items[size_t(I)].get(); }
};

// The items covering one cell; does not own them.
class TListOfBLEM {
public:
  std::vector<TUDI*> Items;
  int VisibleBLEM_Indx = -1;
  TUDI* VisibleUDI() const {
    return VisibleBLEM_Indx >= 0 && VisibleBLEM_Indx < int(Items.size()) ? Items[size_t(VisibleBLEM_Indx)] : nullptr;
  }
  // Index of the first item painted in the current pass, -1 none.
  int DrawnUDI() const;
  int Count() const { return int(Items.size()); }
  bool IsEmpty() const { return Items.empty(); }
};

// A model unit as a new planner unit of the engine; null for a code the
// engine already holds (ASkipDuplicateCode) or a failure.
std::unique_ptr<TGPIUnit> UnitFromModel(TGPIGrid* AGrid, const TUnit& AModel, bool ASkipDuplicateCode);
// The same into a given unit (its terms cleared by the caller); false on a failure.
bool UnitFromModel(TGPIUnit& AUnit, const TUnit& AModel);
