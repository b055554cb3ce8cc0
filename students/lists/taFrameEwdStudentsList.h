#pragma once

#include <map>
// The student register's list (E_STUDENTS): a grid with a filter panel, a
// search panel, a details panel (the student's data, or the bank account in
// the charges windows), a navigator and the extra buttons (statistics,
// selection operations, adding to groups, registry exports). The student
// pick list and the charges windows embed it; it edits no student itself.

#include <QString>
#include <QStringList>
#include <functional>

#include "Components/controls/LigForm.h"
#include "foundation/table/DbRecordFwd.h"
#include "middletier/DataModel.E.Student.h"

class TAction;
class TErrorMap;
class TActionList;
class TLigBitBtn;
class TLigCheckBox;
class TLigComboBox;
class TLigEdit;
class TLigFilter;
class TLigGrid;
class TLigGroupBox;
class TLigLabel;
class TLigNav;
class TLigPanel;
class TLigPickFilter;
class TLigRangeFilter;
class TPopupMenu;

// What the frame shows beside its grid.
enum TDetailsType { dtEwd, dtBankAccounts, dtDid };
enum TAccountsMode { amRecordWithAccountOnly, amAccountsDisabled };
using TAccountsModes = unsigned;  // bit n: mode n
constexpr TAccountsModes AccountsModeBit(TAccountsMode AMode) { return 1u << unsigned(AMode); }
// The table the filter is written for: the students, the students with
// any charges' view, or the charges joined with their students.
enum TEwdStdFilterMode { fmNormal, fmChargesAll, fmChargesFiltered };

// The seams to the subsystems built after this one; null until they
// install them (the buttons then do nothing, or say so).
// The student group pick list, several groups: their codes; false when
// nothing was chosen.
inline std::function<bool(TComponent* AOwner, QStringList& ACodes)> PickStudentGroupsHook;
// Adds the student to the group for the semester unless a member already;
// false on a failure (the run then stops).
inline std::function<bool(int AUnv, int AAlbum, int ADegno, bool AWarn, const QString& AIdent, int ASem,
                          const QString& AGroup)>
    AddStudentToGroupHook;
// The group virtual-account window for the account mode over the grid's
// selected rows, shown modally; with AAllRows every selected row gets an
// account, else only the accepted candidates among them.
inline std::function<void(TComponent* AOwner, const QString& AMode, TLigGrid* AGrid, bool AAllRows)>
    GroupVAccCreateHook;
// The student edit window in add (empty condition) or edit mode ("ID=n")
// bound to the grid, shown modally; AErrorMap (not owned, may be null): the
// errors of an imported registry report, shown on the window's error page.
inline std::function<void(TComponent* AOwner, TAEWinType AType, TLigGrid* AGrid, const QString& AIdent,
                          const QString& ACondition, const TErrorMap* AErrorMap)>
    StudentEditHook;
// "Eksport danych studentów": the export window bound to the grid, modal.
inline std::function<void(TComponent* AOwner, TLigGrid* AGrid)> StudentDataExportHook;

// The E_STUDENTS columns the student lists' printouts publish, each
// qualified by the alias S.
QString EwdStudentPrintFields();

class TFrameEwdStudentsList : public TLigFrame {
public:
  explicit TFrameEwdStudentsList(TComponent* AOwner);
  QString ClassName() const override { return QStringLiteral("TFrameEwdStudentsList"); }
  void AfterConstruction() override;
  void BeforeDestruction() override;

  void DoCreate(TDetailsType ADetailsType, TAccountsModes AAccountsModes, bool AIgnoreREC_KIND);
  void DoDestroy() {}
  void ReloadConfig() override;
  // The WHERE text of the filter controls; sets the grid's table and
  // DISTINCT mode for the mode. The two texts are not used.
  QString PrepareFilter(TEwdStdFilterMode AMode, const QString& AFilterDates, const QString& AFilterChrgT,
                        bool AAppFilter);
  void LigNavButtonClick(TObject* Sender, int ANavBtn);
  void gStudentsDataCountRecords(TObject* Sender, int& ACountResult);
  void gStudentsCurrentRowChange(TObject* Sender);
  void gStudentsBeforeFirstRequest(TObject* Sender);
  void gStudentsAfterRequestRows(TObject* Sender);
  void GetSelectedStudentIdentStr(QString& AText);
  void GetStudentBasicData(TStudentBasicData& AData);
  void ChangeExtendedLayout(bool AEnable);
  void DoShow();
  void FrameResize();
  // The frame's own keys (search, panels, filter); its window asks it from
  // its IsShortCut. Esc is the frame's only while the search bar shows.
  bool IsShortCut(Word AKey, TShiftState AShift);

  void DeleteCurrentStudent();
  void PrintStudentList();
  void btnAddToGroupClick();
  void btnStatsClick();
  void StatisticsItemClick(TObject* Sender);
  void btnSelectionsClick();
  // "Zaznacz zakres numerów albumów": the range asked, then selected.
  void mniSelectRangeClick();
  // The range's students selected: both ends needed; an end not above the
  // start is refused with the warning.
  void SelectAlbumRange(const QString& AFrom, const QString& ATo);
  void mniLoadSelectionClick();
  void mniSaveSelectionClick();
  // A selection (".tsl") or deselection (".txl") file by its extension;
  // false, the selection unchanged, for any other extension or a line that
  // is no ID.
  bool LoadSelectionFile(const QString& AFileName);
  bool SaveSelectionFile(const QString& AFileName);
  void bbEwdActionsClick();
  void Importieksportstudentw1Click();
  void Grupowedodawaniekontwirtualnych1Click();
  void acApplyFilterExecute();
  void ModifiedChanged();
  void acSearch1Execute();
  void acSearch2Execute();
  void acCloseSearchExecute();
  void acToggleFiltersExecute();
  void acToggleDetailsExecute();
  void opfGroupHandlePickList(QString& AText, QString& AKeys);
  void opfGroupExit();

  bool PanelFilters() const { return FPanelFilters; }
  void SetPanelFilters(bool AValue);
  bool PanelSearching() const { return FPanelSearching; }
  void SetPanelSearching(bool AValue);
  bool PanelDetails() const { return FPanelDetails; }
  void SetPanelDetails(bool AValue);
  bool ColStatus() const { return FColStatus; }
  void SetColStatus(bool AValue);
  bool FilterModified() const { return FFilterModified; }
  void SetFilterModified(bool AValue);
  TDetailsType DetailsType() const { return FDetailsType; }

  TLigGrid* gStudents = nullptr;
  TLigNav* LigNav = nullptr;
  TLigPanel *pFilters = nullptr, *pSearching = nullptr, *pAddictionalBts = nullptr, *pButtons = nullptr,
            *pNavigator = nullptr, *pDetails = nullptr, *pExtended = nullptr, *pDetailsExt = nullptr,
            *pRightMargin = nullptr;
  TLigBitBtn *btnClose = nullptr, *btnApplyFilter = nullptr, *btnCloseSearch = nullptr, *btnStats = nullptr,
             *btnSelections = nullptr, *btnAddToGroup = nullptr, *bbEwdActions = nullptr;
  TLigComboBox *ocbUnv = nullptr, *ocbGroupSem = nullptr, *ocbSex = nullptr, *cbArchival = nullptr,
               *ocbAuditing = nullptr;
  TLigFilter *ofStatus = nullptr, *ofMajors = nullptr, *ofBranch = nullptr, *ofDegree = nullptr, *ofSystem = nullptr,
             *ofSemester = nullptr, *ofDorm = nullptr;
  TLigPickFilter* opfGroup = nullptr;
  TLigRangeFilter* orfFinishDate = nullptr;
  TLigEdit *eAlbum = nullptr, *eName = nullptr, *ePESEL = nullptr;
  TLigCheckBox* chbPrevName = nullptr;
  TLigGroupBox *gbEwdStudent = nullptr, *gbBankAccount = nullptr;
  // The student box's labels, in the order they are filled.
  TLigLabel *lIdent = nullptr, *lAlbum = nullptr, *lEmail = nullptr, *lPhone = nullptr, *lPrevName = nullptr,
            *lPesel = nullptr, *lNip = nullptr, *lFinno = nullptr, *lFatherName = nullptr, *lForename2 = nullptr,
            *lAddress = nullptr;
  // The account box's labels.
  TLigLabel *lAccStudent = nullptr, *lAccFinno = nullptr, *lAccBank = nullptr, *lAccNumber = nullptr;
  TPopupMenu *pmStatistics = nullptr, *pmSelections = nullptr, *pmEwdOperations = nullptr;
  TActionList* ActionList = nullptr;
  TAction *acSearch1 = nullptr, *acSearch2 = nullptr, *acCloseSearch = nullptr, *acToggleFilters = nullptr,
          *acToggleDetails = nullptr, *acApplyFilter = nullptr;

private:
  void BuildFilters();
  void BuildDetails();
  void AddSortSchemes();
  void SetUpColumns();
  void FillFilters();
  void ShowStudentDetails(const QString& AIdent);
  void ShowAccountDetails(const QString& AIdent);
  // The first bank account (its ID, bank and number) of each student of the
  // rows read, read with them; bank names as they were asked. A move along
  // those rows reads nothing more; emptied at the next read of rows.
  void ReadRowsAccounts();
  std::map<QString, QStringList> FAccounts;
  std::map<QString, QString> FBankNames;
  void PopupAbove(TPopupMenu* AMenu, TLigBitBtn* AButton, int ALess);

  TDetailsType FDetailsType = dtEwd;
  TAccountsModes FAccountsModes = 0;
  bool FIgnoreRecKind = false;
  bool FbCreating = false;
  bool FDestroying = false;
  bool FFilling = false;
  bool FPanelFilters = true, FPanelSearching = true, FPanelDetails = true, FColStatus = true,
       FFilterModified = false;
};
