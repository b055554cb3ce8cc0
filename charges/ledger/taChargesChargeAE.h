#pragma once
// The charge editor "Edycja / dodanie opłaty": adds or edits one charge of
// one payer, adds one charge to every student selected in the opener's list
// (group add, with its summary printout), and adds or recomputes the extra
// charges that follow a charge of a type. The rules that tie its fields
// together (the dates that follow the due date, total and deduction, the
// correction of an exported charge, the scholarship cap) are free functions
// below, so they can be checked without a window.

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "Components/controls/LigForm.h"
#include "foundation/table/DbRecord.h"
#include "shell/tools/taTools_Charges.h"

class TAction;
class TActionList;
class TLigBitBtn;
class TLigCheckBox;
class TLigComboBox;
class TLigDatePicker;
class TLigEdit;
class TLigGrid;
class TLigLabel;
class TLigPanel;
class TLigStringGrid;
class TStringList;
class TUser;

// ------------------------------------------------------------ plugin seam

// The charge plugins install these; until then no charge type has a plugin,
// so "Oblicz" and the automatic calculation stay disabled.
//   ChargePluginIDHook: the plugin of the charge type, 0 or less for none.
//   ChargeRunPluginHook: runs the plugin (iteration, plugin, charge type,
//     semester, defaults of its prompt, fixed parameter part); false when
//     the run failed.
//   ChargeInterestPluginHook: the interest plugin's id, 0 or less (after
//     its own warning) when there is none or more than one.
//   ChargePluginConfigHook: the plugin configuration window, modally,
//     starting at the plugin given.
inline std::function<int(int AChargeType)> ChargePluginIDHook;
inline std::function<bool(int AIteration, int APluginID, const QString& AChargeType, const QString& ASemester,
                          const QString& ADefaults, const QString& AFixedParams, TChargeAmount& AResult)>
    ChargeRunPluginHook;
inline std::function<int()> ChargeInterestPluginHook;
inline std::function<void(int APluginID, TComponent* AOwner)> ChargePluginConfigHook;
int ChargeTypePluginID(const QString& AChargeType);

// ------------------------------------------------------------ the rules

// "1 200,50"-free amount text of the editor: "," and two decimals, more
// when the amount has them ("0,4512").
QString ChargeAmountText(TChargeAmount AAmount);
// The amount as users see money: two decimals, the decimal separator and
// the currency of the program's format ("12,50 zł").
QString ChargeMoneyText(TChargeAmount AAmount);

// The five dates of a charge as the editor shows them ("yyyy-MM-dd" or
// empty) and which of the four that follow the due date the user changed.
struct TChargeDates {
  QString DateTo, DateInterest, DatePayment, RangeFrom, RangeTo;
};
struct TChargeDateFlags {
  bool Payment = false, Interest = false, RangeFrom = false, RangeTo = false;
};
// A new due date: each date not changed by the user follows it (payment
// date the due date, interest date the last of its month, the period its
// month); then an interest date before a full due date becomes the due date.
void ApplyDueDateRule(TChargeDates& ADates, const TChargeDateFlags& AChanged);
// The total of arrears + amount - deduction: "?" unless the deduction
// begins with a digit (or an amount is no number), "Auto..." while the
// group add computes the amounts.
QString ChargeTotalText(const QString& AArrears, const QString& AAmount, const QString& ADeduction,
                        bool AAutoGroup);
// The deduction that gives the total typed; empty when a text is no amount.
QString ChargeDeductionFromTotal(const QString& AArrears, const QString& AAmount, const QString& ATotal);
// The correction an exported charge keeps for accounting when its
// deduction changes: what it held plus what the deduction lost since the
// stored version, so a second change before the next export adds up.
TChargeAmount ChargeCorrection(TChargeAmount AStoredCorrection, TChargeAmount AStoredDeduction,
                               TChargeAmount ANewDeduction);
// The plugin's amount times the multiplier text (empty, invalid, 0 or less
// count as 1), rounded to four decimals.
TChargeAmount ApplyChargeMultiplier(TChargeAmount AAmount, const QString& AMultiplier);
// The scholarship cap: what is left of AMax after ACharged, never below 0.
TChargeAmount CapChargeToLimit(TChargeAmount AAmount, TChargeAmount ACharged, TChargeAmount AMax);
// The due date with its day replaced by the payer's default day; a day the
// month lacks becomes its last day.
QDate ChargeDateOnDay(const QDate& ADue, int ADay);

// The key the data rights check an insert into C_DETAILS against: the
// student's study vector with the charge type (and no semester account);
// empty when the student is not found.
QString ChargeInsertRightsKey(const QString& AUnv, const QString& AAlbum, const QString& ADegno,
                              const QString& AChargeType);

// The dates kept from the add dialog that closed last, for the next one.
TChargeDates& LastAddDates();

// ----------------------------------------------------------- the editor

class TfrmChargeAE : public TLigForm {
public:
  TfrmChargeAE(TComponent* AOwner, TUser* AUser, const QString& AsWho, const QString& AsWhoID,
               const QString& AsChrgType);
  ~TfrmChargeAE() override;
  QString ClassName() const override { return QStringLiteral("TfrmChargeAE"); }
  void AfterConstruction() override;
  void ReloadConfig() override;

  // Loads the charge before the modal show.
  void ReadFromTable(const QString& AsID);
  void PaintDBRec();
  void ShowExtraCharges();
  void ApplyChargeType();
  // The showing steps (done by the modal show; an extra charge saved
  // without a show runs them itself).
  void Prepare();

  // The save and its parts.
  void acButtonSaveUpdate();
  void acButtonSaveExecute();
  bool SaveCharge(const QString& AWho, const QString& AWhoID, QString& AID);
  void AddGroupPrintRow();
  bool HandleExtraCharges(const QString& AWho, const QString& AWhoID, TChargeAmount ATotal);
  void btnCountAmountClick(bool AFromButton);
  void acCountInterests(bool AFromButton);
  void btnClearBankReportInfoClick();

  // Public fields of the opener.
  TAEWinType WindowType = wtAdd;
  bool GroupAdd = false;
  bool AdvPayments = false;
  QString sWho, sWhoID, sInitChrgType;
  TLigGrid* LigGrid = nullptr;
  QString SQL_TableSelect, SQL_GroupSelect;
  QString MasterChrgID = QStringLiteral("0");
  TChargeAmount MasterChrgAmuntTotal;
  bool IgnorePayMeth = false;
  QString CorrectedId = QStringLiteral("0");
  bool OwnerGroupAdd = false;
  TStringList *slFullNames = nullptr, *slChrgType = nullptr, *slChrgAmount = nullptr,
              *slChrgAmountTotal = nullptr, *slChrgAccCur = nullptr, *slChrgAccFut = nullptr,
              *slChrgAccCurNo = nullptr, *slChrgAccFutNo = nullptr, *slBankAccounts = nullptr;

  // State the tests and the extra-charge children read.
  bool FModified = false;
  QString FsChargeID, FsInterestChrgID = QStringLiteral("-1"), FsAddedChrgID = QStringLiteral("-1");
  bool FEditAccessRight = true;
  bool FExtraChargeChanged = false;
  int FAddChargeIteration = 0;
  TChargeAmount FStartingAMOUNT_TOTAL;
  // The amount "Oblicz" counted last; a group add with automatic amounts
  // saves it while its fields read "Auto...".
  TChargeAmount FCountedAmount;
  QStringList slExtraChrgIDs, slExtraChrgTypeCDs, slExtraChrgAmounts, slNoBankAcc;
  std::unique_ptr<TDbRecord> FDBRecord, FDBRecord_OMain;

  // Controls.
  TLigLabel *labExtraPaymInfo = nullptr, *lNote = nullptr;
  TLigEdit *eFinObjName = nullptr, *eAmount = nullptr, *eAmountUnpayed = nullptr, *eAmountDeducted = nullptr,
           *eAmountTotal = nullptr, *eMulti = nullptr, *eReportDescr = nullptr, *eDescr = nullptr,
           *eInvoiceID = nullptr, *eBenefitTax = nullptr, *eSurcharge = nullptr, *eInterestAmount = nullptr;
  TLigComboBox *ocbChargeType = nullptr, *ocbAccountCurrent = nullptr, *ocbAccountFuture = nullptr,
               *ocbState = nullptr, *ocbDeduction = nullptr, *cbSemAk = nullptr, *cbSemNo = nullptr,
               *ocbPayMeth = nullptr, *ocbAltMeth = nullptr, *ocbWOAcc = nullptr;
  TLigDatePicker *dtDateTo = nullptr, *dtDatePayment = nullptr, *dtDateInterest = nullptr, *dtRangeFrom = nullptr,
                 *dtRangeTo = nullptr;
  TLigCheckBox *cboxPayed = nullptr, *cbDefaultDay = nullptr, *cbAutoCalculate = nullptr,
               *chbBankAccOnReport = nullptr, *cbSameMeth = nullptr;
  TLigStringGrid* SG_ExtraPaymList = nullptr;
  TLigGrid* ogGroup = nullptr;
  TLigPanel *pGroupOptions = nullptr, *pInterest = nullptr, *pTax = nullptr, *pExtra = nullptr, *pGroupList = nullptr,
            *pBottom = nullptr;
  TLigBitBtn *btnSave = nullptr, *btnCancel = nullptr, *btnCountAmount = nullptr, *btnShowPluginConfig = nullptr,
             *btnCountIntrest = nullptr,
             *btnShowList = nullptr, *btnCloseGroupList = nullptr, *btnEditEntity = nullptr,
             *btnClearBankReportInfo = nullptr;
  TActionList* ActionList = nullptr;
  TAction *acButtonSave = nullptr, *acCountInterestsAction = nullptr;

protected:
  void DoShow() override;
  void DoClose(TCloseAction& AAction) override;

private:
  void Build();
  void AmountChanged();
  void DeductionChanged();
  void TotalTyped();
  void PayedChanged();
  void DueDateChanged();
  void OtherDateChanged(bool TChargeDateFlags::*AFlag);
  void SameMethChanged();
  void AutoCalculateChanged();
  void GroupSelectionChanged();
  void Changed();
  void UpdateInterestAction();
  TChargeDates Dates() const;
  void SetDates(const TChargeDates& ADates);
  bool Editable() const { return FEditAccessRight; }
  bool AutoGroup() const;
  bool TypeIsPayout() const;
  bool IsInterestType() const;
  void ResetRecords();
  void SetValue(const QString& AField, const QString& AValue);
  bool AutorunPlugin(const QString& AType) const;
  void SetGroupSummary(bool ADates);

  bool FbShowed = false, FPaintingDBRec = false, FInnerDateChange = false, FbMainChanged = false;
  TChargeDateFlags FChanged;
  double FdBenefitTax = 0;
  QString FsAmount, FsAmountTotal, FsAmountUnpayed, FsAmountDeducted;
  TChargeAmount FStoredCorrection, FStoredDeduction;
  bool FExported = false, FCorrExported = false;
  QString FOldType;
  bool FOwnsLists = false;
};

// Installs the editor as the shell's charge editor (edit mode, modal; true
// when a save happened) and the charges window's add dialog.
void InstallChargeEditor();
void UninstallChargeEditor();
