#pragma once
// The teacher register's list (E_TEACHERS): a grid with a filter panel of
// two pages, a search panel, a details box (the teacher's duty figures, or
// the bank account in the charges windows), a navigator, the operations
// menu and the communication panel. The teacher list window, the teacher
// pick list and the charges windows embed it; the charges windows call the
// public handlers below directly.

#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>

#include "Components/controls/LigForm.h"
#include "students/exchange/Polon.ReportEntries.h"
#include "students/lists/taFrameEwdStudentsList.h"

class TAction;
class TActionList;
class TLigAdvPage;
class TLigAdvPages;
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
class TMenuItem;
class TPopupMenu;

// The seams of the windows and operations built after the frame; null
// until they are installed (their buttons and items then do nothing).
// The teacher edit window in add or edit mode over the grid (edit: the
// current row's CODE), shown modally.
inline std::function<void(TComponent* AOwner, TAEWinType AType, TLigGrid* AGrid, const QString& ACode)>
    TeacherEditHook;
// An operation of the operations menu, the communication panel, the delete
// and the print button over the frame's grid, by the handler's name.
class TFrameTeachersList;
inline std::function<void(TFrameTeachersList* AFrame, const QString& AOperation)> TeacherOperationHook;

// The errors per teacher of an e-mail generation report.
using TTeacherErrorMap = TErrorMap;

class TFrameTeachersList : public TLigFrame {
public:
  explicit TFrameTeachersList(TComponent* AOwner);
  QString ClassName() const override { return QStringLiteral("TFrameTeachersList"); }
  void AfterConstruction() override;
  void BeforeDestruction() override;

  void DoCreate(TDetailsType ADetailsType, TAccountsModes AAccountsModes, bool AIgnoreREC_KIND);
  void DoDestroy();
  void ReloadConfig() override;
  // The WHERE text of the filter controls; sets the grid's base condition
  // (the record and payer kind, and the exclusion of the teachers busy in
  // the class term when that box is ticked).
  QString PrepareFilter();
  void BuildPermissionFilter(QString& AWhere, const QString& APermIDs);
  QString GetConsultationFilter(bool AHasConsultation, int ASemester);
  void UnlockConsulations(bool AActive);
  void ChangeExtendedLayout(bool AEnable);
  void LigNavButtonClick(TObject* Sender, int ANavBtn);
  void gTeachersCurrentRowChange(TObject* Sender);
  void gTeachersDataCountRecords(TObject* Sender, int& ACountResult);
  void bbEwdActionsClick();
  void btnEmailsClick();
  void btnSMSClick();
  void acInternalMessageExecute();
  void acApplyFilterExecute();
  void acClearFiltersExecute();
  void acSearch1Execute();
  void acSearch2Execute();
  void acCloseSearchExecute();
  void acToggleFiltersExecute();
  void acToggleDetailsExecute();
  void ModifiedChanged();
  void FrameResize();
  void DoShow();
  // The frame's own keys (search, panels, filter); its window asks it from
  // its IsShortCut. Esc is the frame's only while the search bar shows.
  bool IsShortCut(Word AKey, TShiftState AShift);
  // Runs an operation of the operations menu through its seam.
  void RunOperation(const QString& AOperation);

  bool PanelFilters() const { return FPanelFilters; }
  void SetPanelFilters(bool AValue);
  bool PanelSearching() const { return FPanelSearching; }
  void SetPanelSearching(bool AValue);
  bool PanelDetails() const { return FPanelDetails; }
  void SetPanelDetails(bool AValue);
  bool PanelGPI() const { return FPanelGPI; }
  void SetPanelGPI(bool AValue);
  bool FilterModified() const { return FFilterModified; }
  void SetFilterModified(bool AValue);
  bool DefaultActual() const { return FDefaultActual; }
  void SetDefaultActual(bool AValue);
  TDetailsType DetailsType() const { return FDetailsType; }
  TAccountsModes AccountsModes() const { return FAccountsModes; }
  // The condition every list keeps: the record kinds and, over the account
  // join, the payer kind of a teacher.
  const QString& KindCondition() const { return FKindCondition; }
  TTeacherErrorMap* ErrorMap() const { return FErrorMap.get(); }
  void SetErrorMap(std::unique_ptr<TTeacherErrorMap> AMap) { FErrorMap = std::move(AMap); }

  // The class term of the free-teachers filter, set by the caller.
  QString SEM, UDATE, DOW, PARITY, TMFROM, TMTO;

  TLigGrid* gTeachers = nullptr;
  TLigNav* LigNav = nullptr;
  TLigPanel *pFilters = nullptr, *pSearching = nullptr, *pNavigator = nullptr, *pDetails = nullptr,
            *pExtended = nullptr, *pGPI = nullptr, *pButtons = nullptr, *pCommunication = nullptr,
            *pBasic = nullptr, *pSpecial = nullptr, *pFilterButtons = nullptr;
  TLigAdvPages* pcFilters = nullptr;
  TLigAdvPage *tsBasic = nullptr, *tsSpecial = nullptr;
  TLigBitBtn *btnClose = nullptr, *btnApplyFilter = nullptr, *btnClearFilters = nullptr, *btnCloseSearch = nullptr,
             *bbEwdActions = nullptr, *btnEmails = nullptr, *btnMessage = nullptr, *btnSMS = nullptr;
  TLigComboBox *cbArchival = nullptr, *ocbDutyCX = nullptr, *cbServiceAccount = nullptr, *cbConsultationCheck = nullptr,
               *cbSem = nullptr;
  TLigFilter *ofStatus = nullptr, *ofPosition = nullptr, *ofUnit = nullptr, *ofDegree = nullptr,
             *lfPermissions = nullptr;
  TLigCheckBox* chbFreeTeachers = nullptr;
  TLigLabel* lFreeTerm = nullptr;
  TLigEdit *edtCode = nullptr, *edtName = nullptr, *edtPesel = nullptr;
  TLigGroupBox *gbPersonal = nullptr, *gbBankAccount = nullptr;
  TLigLabel *lTeacher = nullptr, *lPosition = nullptr, *lConsult = nullptr, *lDuty = nullptr, *lDutyCX = nullptr,
            *lDutyCor = nullptr, *lDutyLow = nullptr, *lOverduty = nullptr, *lNote = nullptr;
  TLigLabel *lAccTeacher = nullptr, *lAccFinno = nullptr, *lAccNumber = nullptr, *lAccBank = nullptr,
            *lAccConsult = nullptr;
  TPopupMenu *pmOperations = nullptr, *pmSMS = nullptr;
  TMenuItem *mniConsultations = nullptr, *mniPortal = nullptr, *mniQuorvel = nullptr, *mniEmailSeparator = nullptr,
            *mniEmailAddressGenerate = nullptr;
  TActionList* ActionList = nullptr;
  TAction *acSearch1 = nullptr, *acSearch2 = nullptr, *acCloseSearch = nullptr, *acToggleFilters = nullptr,
          *acToggleDetails = nullptr, *acApplyFilter = nullptr, *acClearFilters = nullptr,
          *acInternalMessage = nullptr;

private:
  void BuildFilters();
  void BuildDetails();
  void BuildButtons();
  void AddSortSchemes();
  void FillFilters();
  // The exclusion of the teachers busy in the class term; false when the
  // term is undetermined.
  bool BusyTeachersCondition(QString& ACondition);
  void SearchOnEnter(TLigEdit* AEdit);

  TDetailsType FDetailsType = dtEwd;
  TAccountsModes FAccountsModes = 0;
  QString FKindCondition;
  std::unique_ptr<TTeacherErrorMap> FErrorMap;
  bool FbCreating = false;
  bool FDestroying = false;
  bool FExtended = false;
  bool FPanelFilters = true, FPanelSearching = true, FPanelDetails = true, FPanelGPI = false,
       FFilterModified = false, FDefaultActual = false;
};

// The state of the "Pokaż wolnych prowadz. w terminie:" box remembered
// until the program ends.
bool& RememberedFreeTeachers();
