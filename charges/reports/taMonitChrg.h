#pragma once
// The parameter window of every charges printout (a template's MONIT_CHRG
// tag) and of the charges window's scholarship-list exports: the tag's TYPE
// names one of the report kinds; the window asks what the kind needs (a
// period, the charge types, a status, a list number), prepares the kind's
// data and puts it into the printout variable store. Twelve kinds run at
// once without showing the window.

#include <QString>
#include <QStringList>
#include <functional>

#include "Components/controls/LigForm.h"
#include "platform/core/DateTime.h"

class TLigBitBtn;
class TLigCheckBox;
class TLigComboBox;
class TLigDatePicker;
class TLigEdit;
class TLigLabel;
class TLigPanel;
class TLigRadioButton;
class TPopupMenu;
class TTreeView;
class TfrmChargesMainList;

enum TMonitChrgType {
  mctUnknown, mctChargesWithinPeriod, mctChargesForPeriod, mctChargesList, mctListaStypendialna, mctStudenciKonta,
  mctStudenciBezKonta, mctStudenciDochod, mctSyntetycznieOplaty, mctVAD_Report1, mctVAD_Report2, mctVAD_Report3,
  mctPonaglenia, mctBilans, mctBilansEnr, mctSaldo, mctWnioski, mctOrphanCharges, mctInvoicesList, mctBankrepList
};
enum TMonitChrgMode { mcmPrint, mcmOther };
enum TExportFormat {
  efUnknown, efListaStypJXq, efListaStypVQZ, efListaDS, efListaPrzelewPKOBP, efListaPrzelewMultiCash
};

// The kind of a TYPE value (compared exactly); mctUnknown for any other.
TMonitChrgType MonitChrgTypeByName(const QString& AType);
// The format of an EXPORT_FORMAT value (trimmed, upper-cased).
TExportFormat MonitChrgExportFormat(const QString& AValue);
// A parameter "NAME=value" of the tag (the name matched ignoring case, a
// quoted value without its quotes); APresent tells whether the tag has it.
QString MonitChrgParam(const QStringList& AParams, const QString& AName, bool* APresent = nullptr);
// An id list of a parameter: blanks and double quotes removed, ";" as ",",
// split at the commas.
QStringList MonitChrgIDList(const QString& AValue);

// The scholarship list number of a month: the faculty (14 for branch 2,
// else AForceFac when above 0, else ACurrentFac; one character gets a
// leading 0), then "yymm", then "01".
QString ScholarshipListNumber(const QString& ABranch, int AForceFac, const QString& ACurrentFac, int AYear,
                              int AMonth);

// The selection's charge-type condition (a blank, "and", CHRG_TYPE IN with
// or without an alias, up to its closing parenthesis) cut out, ignoring case.
QString StripChargeTypeCondition(const QString& AWhere);
// The selection's own DELETED = false conditions (bare or of DET) made to let
// deleted charges pass too; subqueries, literals and other tables' DELETED
// columns are left as they stand.
QString NeutraliseDeletedCondition(const QString& AWhere);
// The condition of the students selection with the three switches (keep
// the deleted filter, outer join, keep the charge-type filter).
QString SelectionWhereText(const QString& ASelection, bool AKeepDeleted, bool AOuterJoin, bool AKeepTypeFilter);

// What the monitor reads of the charges window: whether it shows students,
// the students grid's table, selection condition and sort order.
struct TMonitChrgSelection {
  bool Students = false;
  QString Table;
  QString Where;
  QString Order;
};
TMonitChrgSelection ChargesWindowSelection(const TfrmChargesMainList* AWindow);

// The dates kept for the whole session and restored at every creation.
struct TMonitChrgDates {
  TDateTime From, To, SyntFrom, SyntTo, LSFrom, LSTo;
  int Filtering = 0;
  bool Set = false;
};
TMonitChrgDates& RememberedDates();

class TfrmMonitChrg : public TLigForm {
public:
  explicit TfrmMonitChrg(TComponent* AOwner);
  ~TfrmMonitChrg() override;
  QString ClassName() const override { return QStringLiteral("TfrmMonitChrg"); }
  void ReloadConfig() override;

  // The parameters, the layout, then the kind: 1 when its data were
  // prepared (or its export written), 2 when that failed or the user
  // cancelled, 0 for an unknown kind.
  int ShowModal() override;

  // The charges window's debug call: the charges list of AWindow's
  // students prepared at once, without parameters and without showing.
  bool PrepareChargesListOf(TfrmChargesMainList* AWindow);

  TMonitChrgMode MonitMode() const { return FMonitMode; }
  void SetMonitMode(TMonitChrgMode AMode) { FMonitMode = AMode; }
  QStringList& MonitParams() { return FMonitParams; }
  void SetMonitParams(const QStringList& AParams) { FMonitParams = AParams; }

  // The selection condition of the students, the chosen charge types and
  // the order; false (after the warning) when the charges window shows
  // teachers or firms, or is not open.
  bool BuildSelectionWhere(TTreeView* ATree, bool AKeepDeleted, bool AOuterJoin, bool AKeepTypeFilter,
                           QString& AWhere, QString& AChargeTypes, QString& AOrder);
  // The ids of the checked nodes of the charge-type tree, or the combo's
  // id when the tree is hidden.
  QList<int> GetCheckedChargeTypes() const;
  // The ids of a tree's checked nodes joined by ",".
  QString CheckedIDs(TTreeView* ATree, const QStringList& AIDs) const;

  // "OK": the kind's preparation; the window closes with 1 or 2.
  void acBtnOKExecute();
  void acBtnOKUpdate();
  void cbChrgStatusChange();
  void YearMonthChange();
  void LSDateFromChange();
  void rbtnLS_PeriodClick();
  void ToggleNode(TTreeView* ATree, class TTreeNode* ANode);
  void CheckAll(TTreeView* ATree, bool AChecked);

  // The kind's data preparation: true on success.
  bool RunPreparation();
  bool InitChargesWithinPeriod();
  // OPLATY_ZA_OKRES_2: the charges as they stood in the period; _3: the
  // students' charges list with its totals.
  bool InitChargesForPeriod();
  bool InitChargesList();
  bool InitSyntheticReport();
  bool InitPonaglenia();
  bool InitBilans();
  // The same balance for the online-registration list's preferences.
  bool InitBilansEnr();
  bool InitSaldo();
  bool InitWnioski();
  // STUDENCI_KONTA, STUDENCI_BEZ_KONTA and STUDENCI_DOCHOD.
  bool InitStudentList();
  bool InitInvoicesList();
  // The statements window's printouts: the store's RID, or its statements
  // list's description; a missing variable warns and fails.
  bool InitVADReport1();
  bool InitVADReport2();
  bool InitVADReport3();
  bool InitOrphanCharges();
  bool InitBankrepList();
  // The scholarship payout list: its printout variables, or its bank file
  // in the export mode.
  bool InitListaStypendialna();
  // The students of the charges window (false, after the warning, when it
  // is not open).
  bool SelectedStudents(TMonitChrgSelection& ASelection);
  // The balance's period asked in the parameter window: dates or empty;
  // false when cancelled.
  bool AskBalancePeriod(QString& AFrom, QString& ATo);
  // The title, header and period of the charges lists.
  void PutPeriodHeader();

  // Fields of the window.
  TMonitChrgMode FMonitMode = mcmPrint;
  TExportFormat FExportFormat = efUnknown;
  bool FAddAppInfo = false;
  QStringList FMonitParams;
  TMonitChrgType FMonitType = mctUnknown;
  QString FSort, FBillType, FADVPIgn;
  TfrmChargesMainList* FfrmChargesMainList = nullptr;
  TCustomForm* FfrmRegList = nullptr;
  QString FsSubtitle;
  bool FSubtitleGiven = false;
  QStringList FslPayMethGr1, FslPayMethROR, FslPayMethBank, FslChrgTypesOthers, FslChrgTypeCDsStSoc,
      FslChrgTypeCDsPotr, FslAllowChrgTypes;
  QStringList FslChrgTypeCDsInTree, FslPonagTypeCDsInTree;
  QString FVQZ_ChooseKind;
  bool FGetBankAccounts = false, FGetVirtAccounts = false, FGetInterestsFT = false, FGetStuToDisp = false;
  bool FHistoryEnabled = false, FGetEwdEvents = false;
  int FEwdEventType = 0, FChrgType = 0;
  // Whether a selection was given by the test or the caller, not read from
  // the charges window.
  bool FSelectionGiven = false;
  TMonitChrgSelection FSelection;

  // Controls.
  TLigPanel *pMain = nullptr, *pMainSynt = nullptr, *pPonaglenia = nullptr, *pButtons = nullptr;
  TLigPanel *pListNo = nullptr, *pTitle = nullptr, *pListStypDescr = nullptr, *pYearMonth = nullptr,
            *pDates = nullptr, *pFiltering = nullptr, *pStatus = nullptr, *pChargeTypes = nullptr, *pSort = nullptr,
            *pDSSort = nullptr, *pGrouping = nullptr, *pVQZ_Kind = nullptr, *pTransferTitle = nullptr;
  TLigEdit *eNrListyStyp = nullptr, *eTitle = nullptr, *eSubTitle = nullptr, *eYear = nullptr,
           *eTransferTitle = nullptr, *eSyntTitle = nullptr;
  TLigBitBtn *btnYearPrev = nullptr, *btnYearNext = nullptr;
  TLigRadioButton *rbtnLS_FullMonth = nullptr, *rbtnLS_Period = nullptr;
  TLigComboBox *ocbMonth = nullptr, *ocbFiltering = nullptr, *cbChrgStatus = nullptr, *ocbChargeTypes = nullptr,
               *ocbSort = nullptr, *ocbVQZ_Kind = nullptr, *cbCharset = nullptr;
  TLigDatePicker *dpLS_DateFrom = nullptr, *dpLS_DateTo = nullptr, *dpFrom = nullptr, *dpTo = nullptr,
                 *dpSyntFrom = nullptr, *dpSyntTo = nullptr;
  TLigBitBtn *btnExplainChrgStatus = nullptr, *btnOK = nullptr, *btnCancel = nullptr;
  TTreeView *tvChargeTypes = nullptr, *tvPonagChrTyp = nullptr;
  TPopupMenu* pmTree = nullptr;
  TLigCheckBox *cdDSSortByDormRoom = nullptr, *cbNoPayMethGroups = nullptr;
  TLigLabel *lPonagHeader = nullptr, *lChargeTypes = nullptr;
  TLigPanel* pSplits = nullptr;
  TLigCheckBox *cbSplitChrgType = nullptr, *cbSplitPayed = nullptr, *cbSplitPayMeth = nullptr, *cbSplitFac = nullptr,
               *cbSplitMjr = nullptr, *cbSplitSemNo = nullptr, *cbSplitSSys = nullptr, *cbSplitStyp = nullptr;
  QStringList FVQZTitles;
  class TImageList* FCheckImages = nullptr;

private:
  void ParseMonitParams();
  void ReadRemainingParams();
  void LayoutMain();
  void ShowPanel(TLigPanel* APanel);
  TTreeView* MakeTree(TWinControl* AParent, const char* AName, int ATop, int AHeight);
  bool FShown = false;
};

// Sets the parameters the interest plugin's next run reuses (its prompt's
// values, "{#}"-separated), so that the runs for each charge ask nothing.
// Installed by the charge plugins.
inline std::function<void(const QString& AValues)> MonitChrgPluginParamsHook;

// The semester of the applications' printout, asked in the semester
// dictionary's dialog (the current semester first); false when cancelled.
bool AskApplicationSemester(int& ASemester);

// Opens the window for a printout (the report runner's MONIT_CHRG tag) or
// for an export: the result of ShowModal.
int ShowMonitChrg(TComponent* AOwner, TMonitChrgMode AMode, const QStringList& AParams);
// The debug call of the charges window: a window owned by it prepares the
// charges list of its students.
bool MonitChrgDebugChargesList(TfrmChargesMainList* AWindow);
void InstallMonitChrgWindow();
void UninstallMonitChrgWindow();
