#pragma once
// The bursar's workspace (window kinds 31 and 39): the payers of one kind
// (students, teachers, firms, candidates) on the left and, beside the
// current payer, the payer's charges summed per charge type from C_MAIN
// (ordinary charges) or the payer's liabilities against the statement money
// at their disposal (advance-payment mode). The windows it opens (the charge
// editor, the detailed list, the payment details, the finance data, the
// group operations, the statistics) are hooks their own folders install;
// until then their buttons stay disabled.

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "Components/controls/LigForm.h"
#include "Components/grids/LigGrid.h"
#include "foundation/tools/Tools.QueryJSON.h"
#include "platform/core/DateTime.h"
#include "shell/tools/taMessageHandling.h"
#include "shell/tools/taTools_Charges.h"

class TAction;
class TActionList;
class TChargesGroupOperations;
class TFrameEnrCandidates;
class TFrameEwdStudentsList;
class TLigBitBtn;
class TLigComboBox;
class TLigFilter;
class TLigGrid;
class TLigLabel;
class TLigMemo;
class TLigNav;
class TLigPanel;
class TLigRangeFilter;
class TPopupMenu;

constexpr int ChargesMainListFormKind = 31;
constexpr int ChargesPaymentsFormKind = 39;

// The firm list (C_FIRMS) and the teacher list (E_TEACHERS) of the payer
// kinds 3 and 2: their folders install a frame built into APanel that gives
// its grid. Until then the window shows a plain grid of their rows.
inline std::function<TLigGrid*(TComponent* AOwner, TWinControl* APanel)> ChargesFirmsFrameHook;
inline std::function<TLigGrid*(TComponent* AOwner, TWinControl* APanel)> ChargesTeachersFrameHook;
// The detailed charges list of one payer and charge type, modal; the
// payment details of a payer in advance-payment mode, modal.
inline std::function<void(TComponent* AOwner, TLigGrid* ACharges, TLigGrid* APayers, int AWho, int AWhoID,
                          const QString& APayerName, const QString& AChargeType, bool ADatesFull, TDateTime AFrom,
                          TDateTime ATo)>
    ChargesDetailedListHook;
inline std::function<void(TComponent* AOwner, TLigGrid* APayers, int AWhoID, bool ACandidate)> ChargePaymentsDetailsHook;
// The payer's summary of the charges per payout method, modal.
inline std::function<void(TComponent* AOwner, int AWho, int AWhoID, const QString& APayerName, bool ADatesFull,
                          TDateTime AFrom, TDateTime ATo)>
    ChargePayMethInfoHook;

// The AUTOSTATE pictures (0 minus, 1 plus, 2 check mark, 3 exclamation
// mark, 4 overpayment sign) ASize pixels square.
TBitmap ChargeStateGlyph(int AState, int ASize = 16);
// The legend lines of the pictures, in their order.
QStringList ChargeStateLegend();
// The C_MAIN condition of the "Bilans:" items chosen (0 "Wszystkie zapł.",
// 1 "Nadpłata", 2 "Niedopłata"): empty for none or all three.
QString ChargeBalanceCondition(bool AAll, bool AOver, bool AUnder);

// "Statystyki GUS": the statistics office's scholarship statistics over the
// payer grid and the date range (the whole range when the filter is full).
inline std::function<void(TComponent* AOwner, TLigGrid* APayers, bool ADatesFull, TDateTime AFrom, TDateTime ATo)>
    ChargesGusStatisticsHook;

class TfrmChargesMainList;
// The charges window whose printout runs now: the printouts' data builders
// take its GetCurrentFilters and GetCurrentOrder; none between printouts.
inline const TfrmChargesMainList* ChargesListBeingPrinted = nullptr;

class TfrmChargesMainList : public TLigForm, public IMessageHandling {
public:
  TfrmChargesMainList(TComponent* AOwner, bool ADVP, TFormStyle AStyle = fsMDIChild);
  ~TfrmChargesMainList() override;
  QString ClassName() const override { return QStringLiteral("TfrmChargesMainList"); }
  void AfterConstruction() override;
  void BeforeDestruction() override;
  bool IsShortCut(Word AKey, TShiftState AShift) override;
  void ReloadConfig() override;

  // The condition of ogCharges for the current payer.
  QString ChargesFilter() const;
  // Brings the payer's stale C_MAIN rows up to date for the date filter.
  void RefreshStaleRows();
  // The same for the rows ogCharges has just read: recomputes the stale ones
  // and reads again; false when every row read was current.
  bool RefreshStaleRowsRead();
  // The date range the rows are recomputed for, whole days.
  void StaleCheckRange(TDateTime& AFrom, TDateTime& ATo) const;
  // Whether the charges' condition chooses rows by their sums or state.
  bool ChargesFilterNeedsCurrentSums() const;
  // Whether the user may view the current student's charges.
  bool StudentChargesViewGranted();
  // The student list's condition of the main bar; applies it.
  void PrepareStudentFilter();
  // The student list read through FStudentRead (AUse) or the grid's own way.
  void UseOwnStudentRead(bool AUse);
  // The balance filter's condition on S.ID: with chosen types one grouped
  // subquery of the students' balances; empty without a balance filter, or
  // when AJoin takes the grouped SELECT of the balances to join to the
  // list's charges.
  QString BalanceCondition(QString& AJoin);
  // The same as one condition on S.ID, whatever the engine.
  QString BalanceCondition();
  void ApplyMainFilter();
  void acApplyFilterExecute();
  void SetPayerKind(int AIndex);
  void CurrentPayerChanged();
  void RecalcAdvPanel();
  // The student list's printout: false (after the warning) while a filter
  // panel has changes not applied. The quick printouts go without the
  // students' rows; the messages' templates give CSV.
  bool PrintStudents();
  bool PrintFastPrintouts();
  // A statistic of the menu (its tag the statistic's id): refused while the
  // main filter narrows the charges or the list filters by groups.
  void StatisticsItemClick(TObject* Sender);
  // Puts the album last made current in another student list into the
  // album search when it is not the current student's.
  void FollowSharedAlbum();
  void Activate() override;
  void AfterLoadFilters() override;

  // What the mail manager calls back.
  bool AddressModification(int AID, const QString& AAddress, const QString& AAddressField) override;
  void MessagesGenerator() override;
  void MessagePreparation(TObject* AInnerClient) override;
  // The conditions of the additional panel on the students (and their
  // scholarship applications, A); empty when none is set.
  QString AdditionalFilter() const;
  bool ScholarshipChosen() const;
  void ApplyAdditionalFilters();
  void ToggleAdditionalFilters();
  // The student list's filters and its sort order as a query description
  // for the charges printouts.
  TQueryFilterList GetCurrentFilters() const;
  TQueryOrderList GetCurrentOrder() const;
  // The window's date filter: false when it is full.
  bool DateRange(TDateTime& AFrom, TDateTime& ATo) const;
  void OpenDetails();
  // The charge editor adding a charge to the current payer.
  void AddCharge();

  int Who() const { return FWho; }
  int WhoID() const { return FWhoID; }
  bool AdvPaymentMode() const { return FAdvPaymentMode; }
  // The students of the balance filter with chosen types (those not 0 for
  // "Zerowe"), read when first asked after the filter was built.
  const QStringList& BilanceIDs() const;
  TLigGrid* PayerGrid() const;
  // The current payer's finance data, of the payer's own kind; a payer
  // navigator's edit opens them.
  void EditPayerEntity();
  void EditEntityFromNavigator(TLigNav* ANav);

  // Fields of the window.
  int FWho = 1;
  int FWhoID = -1;
  TLigForm* frmChargesDetailedList = nullptr;
  bool FFilterModified = false, FAdditionalFilterModified = false, FMainFilterModified = false;
  bool FAdvPaymentMode = false;
  QString FApplicationFilters;
  mutable QStringList FBilanceIDs;
  // The reads of ogCharges so far; true during the read after a recomputation.
  int FChargesReads = 0;
  bool FRereadingCharges = false;
  // The balance filter's types and choice whose students FBilanceIDs is to
  // hold; no types: nothing to read.
  QString FBilanceTypes;
  int FBilanceChoice = 0;
  mutable bool FBilanceIDsRead = true;
  // The student list's read of the same students by another table and
  // filter, for the list's table and filter it was made for; Previous: the
  // grid's own reader while this one is installed.
  struct TStudentRead {
    QString Table, Filter, ForTable, ForFilter;
    TFUNCT_ReadCachedRows Previous;
    bool Installed = false;
  } FStudentRead;

  TLigPanel *pMainFilter = nullptr, *pPayers = nullptr, *pSide = nullptr, *pCharges = nullptr, *pFilters = nullptr,
            *pChargesNav = nullptr, *pLegend = nullptr, *pAdvPDetails = nullptr, *pButtons = nullptr,
            *pTeachers = nullptr, *pFirms = nullptr, *pGroupOperations = nullptr, *pAdditionalFilters = nullptr,
            *pAdditionalFilterWarning = nullptr;
  TLigComboBox *cbChargesWHO = nullptr, *ocbFilterPayed = nullptr, *cbBalance = nullptr, *cbDegnos = nullptr;
  TLigRangeFilter* orfDates = nullptr;
  // The additional filters of the students.
  TLigRangeFilter *orfStipMean = nullptr, *orfIncomeRange = nullptr, *rfAppDate = nullptr, *rfStipPoints = nullptr;
  TLigComboBox *ocbIncome = nullptr, *ocbDorm = nullptr, *cbAppStip = nullptr, *cbStipSemester = nullptr,
               *ocbDisabilityDegree = nullptr;
  TLigBitBtn *btnExtraFilters = nullptr, *btnClearApplicationFilters = nullptr;
  TLigFilter *ofMainChrgTypes = nullptr, *ofBilans = nullptr, *ofChargeTypes = nullptr, *fSumChrg = nullptr;
  TLigBitBtn *btnApplyMainFilter = nullptr, *btnApplyFilter = nullptr, *btnLegend = nullptr,
             *btnPayMethTable = nullptr, *btnClose = nullptr, *btnDebug = nullptr, *btnChrgOpers = nullptr, *btnToggleCharges = nullptr,
             *btnStats = nullptr, *btnEmails = nullptr, *btnFastPrintouts = nullptr, *btnSMS = nullptr,
             *btnDetails = nullptr, *btnAddPayment = nullptr, *btnReturn = nullptr;
  TLigGrid *ogCharges = nullptr, *gTeachers = nullptr, *gFirms = nullptr;
  TLigNav* LigNav = nullptr;
  TLigLabel *labNoAccess = nullptr, *lSaldo0 = nullptr, *lToDispose0 = nullptr, *lRazem0 = nullptr;
  TLigMemo* mHelp = nullptr;
  TFrameEwdStudentsList* FrameEwdStudentsList = nullptr;
  TFrameEnrCandidates* FrameEnrCandidates = nullptr;
  TActionList* ActionList = nullptr;
  TAction *acApplyFilter = nullptr, *acToggleCharges = nullptr, *acToggleChargeFilters = nullptr, *acClose = nullptr;
  TPopupMenu *pmChrgOpers = nullptr, *pmStats = nullptr, *pmSMS = nullptr;
  // The operations of pmChrgOpers, the refund and the adding of a payment.
  std::unique_ptr<TChargesGroupOperations> GroupOperations;

protected:
  void DoShow() override;

private:
  void BuildMainFilter();
  void BuildPayers();
  void BuildCharges();
  void BuildAdvPanel();
  void BuildAdditionalFilters();
  void FillAdditionalDictionaries();
  void AdditionalFilterChanged();
  void ShowApplicationFiltersWarning();
  void FillTypeFilters();
  void MainFilterChanged();
  void ChargesFilterChanged();
  bool CanCloseNow() const;
  QString PayerName() const;
  // False (after the warning) while a filter panel has changes not applied,
  // and for the payer kinds other than students.
  bool CanPrint() const;
  bool PrintList(const QString& ASubtype, bool AWithStudents, int APrintMode);

  bool FCreating = false;
  bool FDestroying = false;
  // StudentChargesViewGranted's judgements by the student's vector, while
  // the rights' rows and template stay those they were judged by.
  QHash<QString, bool> FViewGranted;
  quint64 FViewGrantedGeneration = 0;
  QString FViewGrantedTemplate;
  // The layout's filters were loaded (an MDI child loads them as its
  // style is set, before its controls exist).
  bool FFiltersLoaded = false;
};

// The window's due-date range for the shell's charge routines: true for a
// charges window (its range, the whole range when the filter is full).
bool ChargesListDateRange(TCustomForm* AForm, TDateTime& AFrom, TDateTime& ATo);
void RegisterChargesMainListWindow();
