#pragma once
// The class units of a semester (D_UNITS), read page by page through the
// server's units query: the list frame with its filters, details pane,
// search, count and printout; the list window of the main menu; and the
// close check of the unit editor.

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "didactics/offer/taDidListFrame.h"
#include "didactics/units/taDidUnitsFilter.h"
#include "shell/tools/taMessageHandling.h"

class TLigBitBtn;
class TLigCheckBox;
class TLigComboBox;
class TLigDatePicker;
class TLigEdit;
class TLigFilter;
class TLigStringGrid;
class TPageControl;
class TPopupMenu;
class TUnitsParams;

// The window kind of the units list.
constexpr int DidUnitsListFormKind = 28;
// The rows the grid of units caches.
constexpr int UnitsListCachedRows = 110;

class TFrameUnitsList : public TDidListFrame, public IMessageHandling {
public:
  explicit TFrameUnitsList(TComponent* AOwner) : TDidListFrame(AOwner) {}
  QString ClassName() const override { return QStringLiteral("TFrameUnitsList"); }

  // Grids, filters and navigator; then ReloadConfig, which sets the first filter.
  void DoCreate();
  void ReloadConfig();
  void DoDestroy() {}
  // The WHERE text; the side conditions go into the members below.
  QString PrepareFilter() const override;
  // The values of the filter panel.
  TUnitsFilterInput FilterInput() const;
  // One page of units for the grid (its row hook).
  void ReadUnitRows(TLigGrid* AGrid, int& AReturned, bool& AEndOfList, int ARowsLimit, bool ABackward,
                    const QString& AStartCondition);
  // The record count; unless AQuiet also the statistics.
  int CountUnits(bool AQuiet);
  // The selected units (the current one when none is selected), read anew
  // with every filter; the caller owns the list.
  std::unique_ptr<TUnitCodeDataList> ExtractSelectedUnitCodesData();
  QString GetSelectedUnitCodes();
  // The selected units (the current one when none is selected) with their
  // teachers and meetings, read anew with every filter of the list but the
  // virtual-units one, which stays on "Nie": virtual units are left out.
  std::unique_ptr<TUnitList> ReadSelectedUnits();
  void ChangeActualSemeser(int ASemester);
  void PrintUnits();
  void Print() override { PrintUnits(); }
  void DeleteCurrentUnit();
  // The mail manager's corrected address of a student (E_STUDENTS by ID).
  bool AddressModification(int AID, const QString& AAddress, const QString& AAddressField) override;
  void MessagesGenerator() override {}
  void MessagePreparation(TObject*) override {}
  void ShowDetails() override;
  void OpenEditor(bool AInsert) override;
  // Enter in the two search fields.
  void SearchUnitCode();
  void SearchCourseCode();
  // A pick button: the chosen codes into the filter (rooms joined by ", ",
  // others by ","); nothing chosen leaves it.
  void PickInto(TLigEdit* AEdit, const std::function<bool(QStringList&)>& APick);
  // The grid's semester: the semester combo's key.
  int Semester() const;

  TLigGrid*& gUnits = Grid;
  TLigNav*& navUnits = Nav;
  TLigEdit*& eCourseCode = eSearchName;
  TLigComboBox *cbSemester = nullptr, *cbDestination = nullptr, *cbKind = nullptr, *cbLock = nullptr,
               *cbMainUnits = nullptr, *cbVirtual = nullptr, *cbNoTeacher = nullptr;
  TLigFilter *ofForm = nullptr, *ofDay = nullptr, *ofMajors = nullptr, *ofBranch = nullptr, *ofSemNo = nullptr,
             *ofSSys = nullptr, *ofSTyp = nullptr;
  TLigEdit *eGroup = nullptr, *eGroupSet = nullptr, *eMajorSet = nullptr, *eRoom = nullptr, *eBlock = nullptr,
           *eCourse = nullptr, *eTeacher = nullptr, *eCourseName = nullptr;
  // The pick buttons beside them.
  TLigBitBtn *btnGroup = nullptr, *btnGroupSet = nullptr, *btnMajorSet = nullptr, *btnRoom = nullptr,
             *btnBlock = nullptr, *btnCourse = nullptr, *btnTeacher = nullptr;
  TLigDatePicker* dpDate = nullptr;
  TLigCheckBox* chbNameStart = nullptr;
  TLigStringGrid* gDetails = nullptr;
  TLigBitBtn *btnOperations = nullptr, *btnQuickMarks = nullptr, *btnMail = nullptr;
  TPopupMenu *pmOperations = nullptr, *pmMail = nullptr;
  // The side conditions of the last PrepareFilter, sent with every query.
  mutable QString FutsTch, FutsDay, Fgroups, FmjrSetDef, FofrBlk, Fstrategy;
  bool FEnterPressed = false;

protected:
  const TDidListShape& Shape() const override;
  void AddFilters() override;
  void AddBottomButtons() override;
  void AddDetails() override;
  void DeleteCurrent() override { DeleteCurrentUnit(); }

private:
  // The units query of the current filters and the condition AWhere.
  void FillParams(TUnitsParams& AParams, const QString& AWhere) const;
  void FillFilters();
};

// "Dydaktyka - plan zajęć": the units list as a child of the main window.
class TfrmDidUnitsList : public TLigForm {
public:
  TfrmDidUnitsList(TComponent* AOwner, bool AAsReportFilter, TFormStyle AStyle = fsMDIChild);
  QString ClassName() const override { return QStringLiteral("TfrmDidUnitsList"); }
  void AfterConstruction() override;
  void DoShow() override;
  void AddSemesterToCaption();
  TFrameUnitsList* FrameUnitsList = nullptr;
  bool FAsReportFilter = false;
};

// The pick lists behind the pick buttons of the list's filters, each in
// multiple choice: true with the chosen codes (rooms as "BUILDING/ROOM").
// Rooms and teachers come with the planner's and the teachers' pick lists,
// which install them; while one is unset its button is disabled.
struct TUnitsListPicks {
  std::function<bool(QStringList&)> Group, GroupSet, MajorSet, Room, Block, Course, Teacher;
};
TUnitsListPicks& UnitsListPicks();

// Opens the unit editor for the list (AInsert: a new unit of the list's
// semester, else the current one); installed by the editor's unit.
inline std::function<void(TFrameUnitsList* AFrame, bool AInsert)> UnitEditorHook;

// "Szybka edycja ocen z zajęć" for the list's current unit; installed by
// the marks' unit. While none is, the button is disabled.
inline std::function<void(TFrameUnitsList* AFrame)> UnitQuickMarksHook;

// The unit editor's close check: with FORCE_ONE_UTSDAY on and AAsk, a unit
// without meetings either goes back to its meetings page (false) or is
// deleted (then the grid refreshed) and may close. True when the editor
// may close.
bool CheckUnitMeetingsOnClose(bool AAsk, const QString& ACode, int ASemester, TPageControl* APages, TLigGrid* AGrid);
