/*
 * Adds or edits one charge in a dialog, or adds the same charge for a list of students. FDBRecord
 * carries the row: reading paints it into the controls, and saving puts the controls back into it
 * before the shared save call. The free functions hold the date and amount rules and need no
 * window. ReloadConfig must fill the boxes before ReadFromTable selects keys in them, and Prepare
 * completes the form when it is first shown. Three flags, FPaintingDBRec, FbMainChanged and
 * FInnerDateChange, keep handlers from answering the form's own writes. A save can open further
 * editors of this class for attached charges.
 */
#include "charges/ledger/taChargesChargeAE.h"

#include <QScopeGuard>

#include "charges/bank/taFinAccounts.h"
#include "charges/ledger/Charge.History.UpdateSQL.h"
#include "charges/ledger/taChargesGroupRemove.h"
#include "Components/controls/LibGeneral.h"
#include "Components/controls/LigPanel.h"
#include "Components/controls/LigPlace.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigCheckBox.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigDatePicker.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigGridSortSchemes.h"
#include "Components/grids/LigStringGrid.h"
#include "Components/monit/LibProgressBar.h"
#include "dictionaries/DataModel.DicLibrary.h"
#include "dictionaries/DataModel.DicManager.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/utils/DbConvert.h"
#include "middletier/DataModel.G.Settings.h"
#include "platform/core/Messages.h"
#include "platform/core/SysUtils.h"
#include "platform/sql/DB.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/MakeAction.h"
#include "printouts/engine/VariableCUBE.h"
#include "security/taDBAccess.h"
#include "shell/settings/taSettings.h"
#include "shell/tools/taSelectRows.h"
#include "shell/tools/taTools.h"
#include "shell/tools/taTools_Fillers.h"
#include "shell/tools/taTools_Finance.h"
#include "shell/tools/taTools_Grid.h"
#include "shell/tools/taTools_Keys.h"
#include "shell/tools/taTools_Print.h"

namespace {

// Two groups of print variables. The dates have a group of their own because acButtonSaveExecute
// alters that group as a whole with dbloCutTime before printing; both groups are removed again
// after the run.
const QString KAddGroup = QStringLiteral("VARGRP_ADD_CHRG_GRP");
const QString KAddGroupDate = QStringLiteral("VARGRP_ADD_CHRG_GRP_DATE");
// Stands in the four amount edits while amounts are to be counted student by student during the
// save. AutoCalculateChanged also compares with it to tell whether typed amounts are put aside at
// the moment.
const QString KAutoText = QStringLiteral("Auto...");
// The row's ID is read with it: the shared save gives an edited row's ID back
// from this field (a new row drops the empty one and takes the table's).
const QString KChargeFields = QStringLiteral(
    "ID,WHO,WHO_ID,CHRG_TYPE,UNV,FAC,MJR,SPC,SPZ,BRANCH,STYP,SSYS,SEMNO,DATE_TO,DATE_INTEREST,DATE_PAYMENT,SURCHARGE,"
    "AMOUNT,AMOUNT_UNPAID,AMOUNT_DEDUCTED,AMOUNT_TOTAL,DEDUCTION_REASON,PAYED,STATE,DESCR,PERIOD_FROM,PERIOD_TO,"
    "BANKREP_ID,BANKREP_POS_ID,BANKREP_DESCR,PAY_METH,PLUGIN_DATA,ACC_CUR_ID,ACC_FUT_ID,INVOICE_ID,TEMP_TS,"
    "EX_PAYM_FROM_CHRG,ADVP,AMOUNT_PAYED,FK_CORRECTION,FK_EXPORTED,FK_CORR_EXP,SEM,SEMNUMBER,CORRECTED_ID");
const QString KChargeOblig = QStringLiteral("UNV,FAC,MJR,SPC,SPZ,BRANCH,STYP,SSYS,SEMNO,SURCHARGE");

QString AEDateText(const QDate& ADate) { return ADate.isValid() ? ADate.toString(QStringLiteral("yyyy-MM-dd")) : QString(); }
// Cutting to ten characters lets a stored date followed by a time read as its date. A text that
// does not parse gives an invalid QDate, which callers have to test before using it.
QDate AETextDate(const QString& AText) {
  QDate d;
  return ParseDateText(AText.trimmed().left(10), d) ? d : QDate();
}
// No value means an empty or unreadable text, which is kept apart from a zero amount. Blanks
// inside the number are dropped first, so "1 250,50" reads as 1250.50.
std::optional<TChargeAmount> AEAmount(const QString& AText) {
  QString t = AText.trimmed();
  t.remove(u' ');
  if (t.isEmpty()) return std::nullopt;
  return TChargeAmount::Parse(t);
}
// For places where an empty or unreadable text may count as zero, such as stored columns and sums.
// Input that must be refused when it does not parse goes through AEAmount instead.
TChargeAmount AEAmountOr0(const QString& AText) { return AEAmount(AText).value_or(TChargeAmount()); }

std::shared_ptr<const TChargeTypeDictionary> AEChargeTypes() {
  return TPseudoDicLibrary::Instance().ChargeTypeDictionary();
}
// Null when the text is no integer, when there is no dictionary, or when the entry found has a
// negative ID, which counts as not found. Callers have to test the result.
const TChargeTypeEntry* AEChargeType(const QString& AType) {
  bool ok = false;
  const int id = AType.trimmed().toInt(&ok);
  const auto types = AEChargeTypes();
  if (!ok || !types) return nullptr;
  const TChargeTypeEntry* e = types->GetByID(id);
  return e && e->ID >= 0 ? e : nullptr;
}
QStringList AELines(const QString& AText) { return AText.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts); }

// The query gives the code first and the name second, while AddItem takes the shown text before
// the key, hence the crossed indexes. With AZero false the entry with code 0 is left out. The box
// is cleared before the read, so a failed read leaves it empty rather than with old entries.
void AEFillFromTable(TLigComboBox* ABox, const QString& ATable, bool AZero) {
  ABox->Clear();
  TRows rows;
  if (!TOOL_SelectRows(QStringLiteral("ID00690010"), QStringLiteral("CD,NME"), ATable,
                       AZero ? QString() : QStringLiteral("CD <> 0"), QStringLiteral("IDX, CD"), rows))
    return;
  for (const QStringList& r : rows) ABox->AddItem(r.value(1).trimmed(), r.value(0).trimmed());
}

}  // namespace

// ------------------------------------------------------------- the rules

int ChargeTypePluginID(const QString& AChargeType) {
  // 0 stands for no plug-in, and it is also the answer for a text that is no number and while no
  // hook is installed. Callers therefore test for a value above 0.
  bool ok = false;
  const int type = AChargeType.trimmed().toInt(&ok);
  return ok && ChargePluginIDHook ? ChargePluginIDHook(type) : 0;
}

// Drops trailing zeros but keeps at least two decimals, then writes a comma. 12.5000 loses two
// zeros and becomes "12,50", while 12.3456 keeps its four decimals as "12,3456". Nothing is
// rounded, so the text can be parsed back to the same amount.
QString ChargeAmountText(TChargeAmount AAmount) {
  QString t = AAmount.SQL4();
  while (t.endsWith(u'0') && t.indexOf(u'.') < t.size() - 3) t.chop(1);
  return t.replace(u'.', u',');
}

// Meant for showing: it uses the two-decimal form, the separator of the format settings and the
// currency sign. The amount edits use ChargeAmountText, whose text can be read back.
QString ChargeMoneyText(TChargeAmount AAmount) {
  QString text = AAmount.SQL2();
  text.replace(u'.', FormatSettings().DecimalSeparator);
  return text + u' ' + FormatSettings().CurrencyString;
}

// Derives the other dates from the due date, except those marked as changed. A due date of 15
// April gives payment on 15 April, interest from 30 April and a period from 1 to 30 April. If the
// due date does not parse, nothing is altered.
void ApplyDueDateRule(TChargeDates& ADates, const TChargeDateFlags& AChanged) {
  const QDate due = AETextDate(ADates.DateTo);
  if (!due.isValid()) return;
  const QDate first(due.year(), due.month(), 1), last = first.addMonths(1).addDays(-1);
  if (!AChanged.Payment) ADates.DatePayment = AEDateText(due);
  if (!AChanged.Interest) ADates.DateInterest = AEDateText(last);
  if (!AChanged.RangeFrom) ADates.RangeFrom = AEDateText(first);
  if (!AChanged.RangeTo) ADates.RangeTo = AEDateText(last);
  const QDate interest = AETextDate(ADates.DateInterest);
  // This also moves an interest date the user set himself, because interest may not start before
  // the due date: with interest from 10 April and a due date of 15 April it becomes 15 April. The
  // length test holds this back until the date is typed in full.
  if (ADates.DateTo.trimmed().size() == 10 && interest.isValid() && due > interest)
    ADates.DateInterest = AEDateText(due);
}

// Arrears plus amount minus deduction: 20 + 100 - 15 gives "105,00". Empty arrears count as 0, but
// an empty amount or deduction gives "?". The deduction must also begin with a digit, so "-5"
// gives "?" as well. In a group counted automatically there is no total yet, and the placeholder
// is returned.
QString ChargeTotalText(const QString& AArrears, const QString& AAmount, const QString& ADeduction, bool AAutoGroup) {
  if (AAutoGroup) return KAutoText;
  const QString d = ADeduction.trimmed();
  if (d.isEmpty() || !d[0].isDigit()) return QStringLiteral("?");
  const auto arrears = AEAmount(AArrears.trimmed().isEmpty() ? QStringLiteral("0") : AArrears), amount = AEAmount(AAmount),
             deduction = AEAmount(d);
  if (!arrears || !amount || !deduction) return QStringLiteral("?");
  return ChargeAmountText(*arrears + *amount - *deduction);
}

// The inverse of ChargeTotalText: arrears 20, amount 100 and a wanted total of 105 give a
// deduction of "15,00". An empty result means that one of the texts could not be read, and
// TotalTyped then leaves the deduction as it is.
QString ChargeDeductionFromTotal(const QString& AArrears, const QString& AAmount, const QString& ATotal) {
  const auto arrears = AEAmount(AArrears.trimmed().isEmpty() ? QStringLiteral("0") : AArrears), amount = AEAmount(AAmount),
             total = AEAmount(ATotal);
  if (!arrears || !amount || !total) return QString();
  return ChargeAmountText(*arrears + *amount - *total);
}

// Adds to the stored correction whatever the deduction has dropped by: correction 5 with the
// deduction going from 20 to 15 gives 5 + 20 - 15 = 10. Callers pass the stored pair and not the
// previous result, so typing several values in a row does not add them up.
TChargeAmount ChargeCorrection(TChargeAmount AStoredCorrection, TChargeAmount AStoredDeduction,
                               TChargeAmount ANewDeduction) {
  return AStoredCorrection + AStoredDeduction - ANewDeduction;
}

// A multiplier that is missing, unreadable, zero or negative leaves the amount unchanged, as does
// exactly 1, which is 10000 units. The product is formed in 128 bits because two counts of 1/10000
// units multiplied can exceed 64 bits. For 0.0001 times 1.5, 1 x 15000 + 5000 divided by 10000
// gives 2 units, or 0.0002.
TChargeAmount ApplyChargeMultiplier(TChargeAmount AAmount, const QString& AMultiplier) {
  const auto m = AEAmount(AMultiplier);
  if (!m || m->Units() <= 0 || m->Units() == 10000) return AAmount;
  // Units of 1/10000 times units of 1/10000: back to 1/10000, half away from zero.
  const __int128 p = __int128(AAmount.Units()) * m->Units();
  const __int128 q = (p >= 0 ? p + 5000 : p - 5000) / 10000;
  return TChargeAmount::FromUnits(qint64(q));
}

// Returns the part of the amount that still fits under the maximum. With a maximum of 1000 and 900
// already charged, 150 is cut to 100; with 1100 already charged the rest would be -100, so the
// result is 0.
TChargeAmount CapChargeToLimit(TChargeAmount AAmount, TChargeAmount ACharged, TChargeAmount AMax) {
  if (ACharged + AAmount <= AMax) return AAmount;
  const TChargeAmount rest = AMax - ACharged;
  return rest < TChargeAmount() ? TChargeAmount() : rest;
}

// Moves the date to the wanted day within its own month. The day is clamped to the month's length,
// so day 31 in April gives the 30th and day 0 gives the 1st. An invalid date is returned as it
// came.
QDate ChargeDateOnDay(const QDate& ADue, int ADay) {
  if (!ADue.isValid()) return ADue;
  const int day = std::clamp(ADay, 1, ADue.daysInMonth());
  return QDate(ADue.year(), ADue.month(), day);
}

// Extends the student's key, a column list followed by its values, with the charge type and
// SEMACC. The columns go in after SEMNO, and the final bracket is chopped so that the two values
// can follow before a new one: for type 12 the text then ends in ", '12', '0')". An empty result
// means that no usable key was found, and the save treats that as a refusal.
QString ChargeInsertRightsKey(const QString& AUnv, const QString& AAlbum, const QString& ADegno,
                              const QString& AChargeType) {
  QString vector;
  TOOL_GetStudentVectorValues(AUnv, AAlbum, ADegno, vector);
  if (vector.isEmpty() || !vector.endsWith(u')')) return QString();
  vector.replace(QStringLiteral("SEMNO)"), QStringLiteral("SEMNO,CHRG_TYPE,SEMACC)"));
  vector.chop(1);
  return vector + QStringLiteral(", '%1', '0')").arg(AChargeType.trimmed().toInt());
}

// One set of dates for the whole run of the program, shared by the editors. DoClose of a single
// add stores its dates here and Prepare of the next one starts from them.
TChargeDates& LastAddDates() {
  static TChargeDates dates;
  return dates;
}

// ------------------------------------------------------------ the editor

TfrmChargeAE::TfrmChargeAE(TComponent* AOwner, TUser*, const QString& AsWho, const QString& AsWhoID,
                           const QString& AsChrgType)
    : TLigForm(AOwner, fsNormal), sWho(AsWho), sWhoID(AsWhoID), sInitChrgType(AsChrgType) {}

// The print lists belong to this editor only after its own group save has made them. An editor for
// an attached charge writes into its owner's lists and must not delete those, which is why the
// flag decides.
TfrmChargeAE::~TfrmChargeAE() {
  if (FOwnsLists)
    for (TStringList* l : {slFullNames, slChrgType, slChrgAmount, slChrgAmountTotal, slChrgAccCur, slChrgAccFut,
                           slChrgAccCurNo, slChrgAccFutNo, slBankAccounts})
      delete l;
}

void TfrmChargeAE::AfterConstruction() {
  TLigForm::AfterConstruction();
  SetName(QStringLiteral("frmChargeAE"));
  SetCaption(QStringLiteral("Edycja / dodanie opłaty"));
  Position = poMainFormCenter;
  BorderStyle = bsDialog;
  FsAmount = FsAmountTotal = FsAmountUnpayed = FsAmountDeducted = ChargeAmountText(TChargeAmount());
  FDBRecord = std::make_unique<TDbRecord>(QStringLiteral("C_DETAILS"), KChargeFields, wtNone, true, KChargeOblig);
  FDBRecord_OMain = std::make_unique<TDbRecord>(QStringLiteral("C_MAIN"),
                                                QStringLiteral("WHO,WHO_ID,CHRG_TYPE,SUM_PAYED,SUM_ALL"), wtNone, false,
                                                QStringLiteral("UNV,FAC,MJR,SPC,SPZ,BRANCH,STYP,SSYS,SEMNO,DUNV,DFAC,DINS,SEM"));
  // The boxes have to exist before ReloadConfig fills them. ReloadConfig is called again from
  // outside when the payer or AdvPayments is set after construction, since the list of charge
  // types depends on both.
  Build();
  ReloadConfig();
}

// Makes the controls and connects them to the handlers. Enabled and visible states set here are
// provisional: Prepare and ApplyChargeType decide them once the mode and the charge type are
// known.
void TfrmChargeAE::Build() {
  SetClientWidth(640);
  SetClientHeight(520);
  labExtraPaymInfo = PlaceControl<TLigLabel>(this, this, "labExtraPaymInfo", 0, 0, 640, 30);
  labExtraPaymInfo->SetCaption(QStringLiteral("Opłata dodatkowa dla opłaty typu ??? w wysokości X zł"));
  labExtraPaymInfo->SetColor(RGB(255, 255, 180));
  labExtraPaymInfo->SetVisible(false);
  const auto edit = [this](TLigEdit*& AEdit, const char* AName, const char* ACaption, int ALeft, int ATop, int AWidth,
                           TEditDataType AType) {
    AEdit = PlaceControl<TLigEdit>(this, this, AName, ALeft, ATop, AWidth, 22);
    AEdit->SetCaption(QString::fromUtf8(ACaption));
    AEdit->SetCtX(130);
    // Amounts stay texts of exact decimals: the money types would round
    // them through a double; the decimal key filter takes their keys.
    const bool money = AType == edtMoney || AType == edtMoneyPositive;
    AEdit->SetDataType(money ? edtString : AType);
    // The capture copies the pointer that the reference parameter stands for, so the handler still
    // has its edit after Build has returned.
    if (money)
      AEdit->OnKeyPress = [AEdit, AType](TObject*, QChar& AKey) { KeyFilterDecimal(AEdit, AKey, AType == edtMoney); };
  };
  const auto combo = [this](TLigComboBox*& ABox, const char* AName, const char* ACaption, int ALeft, int ATop,
                            int AWidth) {
    ABox = PlaceControl<TLigComboBox>(this, this, AName, ALeft, ATop, AWidth, 22);
    ABox->SetCaption(QString::fromUtf8(ACaption));
    ABox->SetCtX(130);
    ABox->OnChange = [this](TObject*) { Changed(); };
  };
  const auto date = [this](TLigDatePicker*& APicker, const char* AName, const char* ACaption, int ALeft, int ATop) {
    APicker = PlaceControl<TLigDatePicker>(this, this, AName, ALeft, ATop, 240, 22);
    APicker->SetCaption(QString::fromUtf8(ACaption));
    APicker->SetCtX(130);
  };
  edit(eFinObjName, "eFinObjName", "Dodaj opłatę dla :", 10, 36, 620, edtString);
  eFinObjName->SetReadOnly(true);
  eFinObjName->Tag = 1000;
  combo(ocbChargeType, "ocbChargeType", "Typ opłaty :", 10, 62, 620);
  ocbChargeType->SetRequired(true);
  ocbChargeType->Tag = 1000;
  // Replaces the plain handler that combo() has just set, because a new type does more than mark
  // the form as changed: ApplyChargeType picks accounts, the plug-in buttons and the payout
  // controls anew. It stays quiet while ReloadConfig or PaintDBRec selects an entry.
  ocbChargeType->OnChange = [this](TObject*) {
    if (FPaintingDBRec) return;
    FModified = true;
    sInitChrgType = ocbChargeType->SelectedKey();
    ApplyChargeType();
    acButtonSaveUpdate();
  };
  date(dtDateTo, "dtDateTo", "Data płatności :", 10, 90);
  dtDateTo->SetRequired(true);
  dtDateTo->OnChange = [this](TObject*) { DueDateChanged(); };
  cboxPayed = PlaceControl<TLigCheckBox>(this, this, "cboxPayed", 270, 92, 200, 20);
  cboxPayed->SetCaption(QStringLiteral("Zapłacone / Zrealizowane"));
  cboxPayed->OnClick = [this](TObject*) { PayedChanged(); };
  date(dtDatePayment, "dtDatePayment", "Data realizacji :", 10, 116);
  // The argument names the flag to raise, so that one handler serves the four dates the due date
  // rule may fill in.
  dtDatePayment->OnChange = [this](TObject*) { OtherDateChanged(&TChargeDateFlags::Payment); };
  edit(eAmount, "eAmount", "Kwota :", 10, 144, 240, edtMoney);
  eAmount->SetRequired(true);
  eAmount->OnChange = [this](TObject*) { AmountChanged(); };
  edit(eAmountUnpayed, "eAmountUnpayed", "Kwota zaległa :", 10, 170, 240, edtMoney);
  eAmountUnpayed->OnChange = [this](TObject*) { AmountChanged(); };
  edit(eAmountDeducted, "eAmountDeducted", "Zniżka/potrącenie :", 10, 196, 240, edtMoney);
  eAmountDeducted->OnChange = [this](TObject*) { DeductionChanged(); };
  edit(eAmountTotal, "eAmountTotal", "Suma :", 10, 222, 240, edtMoney);
  eAmountTotal->SetRequired(true);
  eAmountTotal->OnChange = [this](TObject*) { TotalTyped(); };
  edit(eMulti, "eMulti", "Mnożnik*", 270, 144, 120, edtFloatPositive);
  eMulti->SetCtX(60);
  btnCountAmount = PlaceControl<TLigBitBtn>(this, this, "btnCountAmount", 400, 142, 90, 26);
  btnCountAmount->SetCaption(QStringLiteral("Oblicz"));
  btnCountAmount->SetHint(QStringLiteral("Wykonaj automatyczne wyliczenie kwot"));
  // True marks a press of the button, which starts the plug-in's iteration number at 0 again. A
  // group save and an attached charge pass false to keep the running number.
  btnCountAmount->OnClick = [this](TObject*) { btnCountAmountClick(true); };
  btnShowPluginConfig = PlaceControl<TLigBitBtn>(this, this, "btnShowPluginConfig", 494, 142, 30, 26);
  btnShowPluginConfig->SetCaption(QStringLiteral("..."));
  btnShowPluginConfig->SetHint(QStringLiteral("Pokazuje aktualną konfigurację funkcji obliczającej wysokość opłaty"));
  btnShowPluginConfig->OnClick = [this](TObject*) {
    if (ChargePluginConfigHook) ChargePluginConfigHook(ChargeTypePluginID(ocbChargeType->SelectedKey()), this);
  };
  lNote = PlaceControl<TLigLabel>(this, this, "lNote", 270, 172, 360, 30);
  lNote->SetCaption(QStringLiteral("*) Mnożnik jest brany pod uwagę przy automatycznym\r\n    obliczaniu kwoty przy "
                                   "pomocy wtyczki"));
  edit(eReportDescr, "eReportDescr", "Wyciąg bankowy :", 10, 250, 580, edtString);
  eReportDescr->SetReadOnly(true);
  btnClearBankReportInfo = PlaceControl<TLigBitBtn>(this, this, "btnClearBankReportInfo", 596, 248, 34, 26);
  btnClearBankReportInfo->SetCaption(QStringLiteral("X"));
  btnClearBankReportInfo->SetHint(QStringLiteral("Czyść informację o wyciągu bankowym"));
  btnClearBankReportInfo->OnClick = [this](TObject*) { btnClearBankReportInfoClick(); };
  edit(eDescr, "eDescr", "Tytułem :", 10, 276, 620, edtString);
  // The same length as the cut SaveCharge makes before it writes DESCR; the two have to change
  // together.
  eDescr->SetMaxLength(70);
  eDescr->OnChange = [this](TObject*) { Changed(); };
  edit(eInvoiceID, "eInvoiceID", "Nr dok. kasowego :", 10, 302, 240, edtInteger);
  eInvoiceID->OnChange = [this](TObject*) { Changed(); };
  edit(eSurcharge, "eSurcharge", "Nadpłata :", 270, 302, 240, edtMoneyPositive);
  eSurcharge->SetCtX(80);
  eSurcharge->OnChange = [this](TObject*) { Changed(); };
  pTax = PlaceControl<TLigPanel>(this, this, "pTax", 270, 222, 250, 24);
  pTax->Tag = 2;
  eBenefitTax = PlaceControl<TLigEdit>(this, pTax, "eBenefitTax", 0, 0, 240, 22);
  eBenefitTax->SetCaption(QStringLiteral("Podatek (0 %) :"));
  eBenefitTax->SetCtX(120);
  eBenefitTax->SetReadOnly(true);
  pInterest = PlaceControl<TLigPanel>(this, this, "pInterest", 10, 328, 620, 26);
  pInterest->Tag = 2;
  dtDateInterest = PlaceControl<TLigDatePicker>(this, pInterest, "dtDateInterest", 0, 2, 240, 22);
  dtDateInterest->SetCaption(QStringLiteral("Data liczenia ods. :"));
  dtDateInterest->SetCtX(130);
  dtDateInterest->OnChange = [this](TObject*) { OtherDateChanged(&TChargeDateFlags::Interest); };
  eInterestAmount = PlaceControl<TLigEdit>(this, pInterest, "eInterestAmount", 260, 2, 240, 22);
  eInterestAmount->SetCaption(QStringLiteral("Odsetki/Kara :"));
  eInterestAmount->SetCtX(100);
  eInterestAmount->SetEnabled(false);
  btnCountIntrest = PlaceControl<TLigBitBtn>(this, pInterest, "btnCountIntrest", 510, 0, 90, 26);
  btnCountIntrest->SetCaption(QStringLiteral("Oblicz"));
  btnCountIntrest->OnClick = [this](TObject*) { acCountInterests(true); };
  date(dtRangeFrom, "dtRangeFrom", "Za okres od :", 10, 358);
  dtRangeFrom->OnChange = [this](TObject*) { OtherDateChanged(&TChargeDateFlags::RangeFrom); };
  date(dtRangeTo, "dtRangeTo", "Za okres do :", 270, 358);
  dtRangeTo->SetCtX(90);
  dtRangeTo->OnChange = [this](TObject*) { OtherDateChanged(&TChargeDateFlags::RangeTo); };
  combo(ocbAccountCurrent, "ocbAccountCurrent", "Konto bieżące :", 10, 384, 300);
  ocbAccountCurrent->Tag = 1000;
  combo(ocbAccountFuture, "ocbAccountFuture", "Konto przyszłe :", 320, 384, 310);
  ocbAccountFuture->SetCtX(100);
  ocbAccountFuture->Tag = 1000;
  combo(ocbState, "ocbState", "Stan opłaty :", 10, 410, 300);
  combo(ocbDeduction, "ocbDeduction", "Opis zniżki :", 320, 410, 310);
  ocbDeduction->SetCtX(100);
  ocbDeduction->SetRequired(true);
  combo(cbSemAk, "cbSemAk", "Sem. akad.:", 10, 436, 300);
  combo(cbSemNo, "cbSemNo", "Nr semestru :", 320, 436, 310);
  cbSemNo->SetCtX(100);
  combo(ocbPayMeth, "ocbPayMeth", "Sposób wypłaty :", 10, 462, 300);
  pGroupOptions = PlaceControl<TLigPanel>(this, this, "pGroupOptions", 320, 462, 310, 130);
  cbDefaultDay = PlaceControl<TLigCheckBox>(this, pGroupOptions, "cbDefaultDay", 0, 0, 300, 20);
  cbDefaultDay->SetCaption(QStringLiteral("Dzień domyślny"));
  cbDefaultDay->SetHint(QStringLiteral("Wypełniaj datę płatności wg dnia domyślnego dla danej osoby"));
  cbAutoCalculate = PlaceControl<TLigCheckBox>(this, pGroupOptions, "cbAutoCalculate", 0, 22, 300, 20);
  cbAutoCalculate->SetCaption(QStringLiteral("Wylicz kwoty automatycznie"));
  cbAutoCalculate->SetHint(QStringLiteral("Kwota opłaty będzie wyliczana automatycznie dla każdej osoby"));
  cbAutoCalculate->OnClick = [this](TObject*) { AutoCalculateChanged(); };
  chbBankAccOnReport = PlaceControl<TLigCheckBox>(this, pGroupOptions, "chbBankAccOnReport", 0, 44, 300, 20);
  chbBankAccOnReport->SetCaption(QStringLiteral("Konta bank. na raporcie szczeg."));
  cbSameMeth = PlaceControl<TLigCheckBox>(this, pGroupOptions, "cbSameMeth", 0, 66, 300, 20);
  cbSameMeth->SetCaption(QStringLiteral("Taki sam sposób dla wierzycieli z kontem i bez konta"));
  cbSameMeth->OnClick = [this](TObject*) { SameMethChanged(); };
  ocbAltMeth = PlaceControl<TLigComboBox>(this, pGroupOptions, "ocbAltMeth", 0, 88, 300, 22);
  ocbAltMeth->SetCaption(QStringLiteral("Wierzyciele z kontem :"));
  ocbAltMeth->SetCtX(150);
  ocbWOAcc = PlaceControl<TLigComboBox>(this, pGroupOptions, "ocbWOAcc", 0, 112, 300, 22);
  ocbWOAcc->SetCaption(QStringLiteral("Wierzyciele bez konta :"));
  ocbWOAcc->SetCtX(150);
  pGroupOptions->SetVisible(false);
  pExtra = PlaceControl<TLigPanel>(this, this, "pExtra", 10, 490, 300, 90);
  auto* extraCaption = PlaceControl<TLigLabel>(this, pExtra, "lExtra", 0, 0, 300, 18);
  extraCaption->SetCaption(QStringLiteral(" Opłaty dołączone:"));
  SG_ExtraPaymList = PlaceControl<TLigStringGrid>(this, pExtra, "SG_ExtraPaymList", 0, 20, 300, 68);
  // Opens the attached charge of the clicked row in a child editor, for a single stored charge
  // only. The row number is used directly as the index into the parallel lists, hence the range
  // test. The child gets this charge's ID as its MasterChrgID, and a value other than "0" there
  // makes Prepare treat it as attached.
  SG_ExtraPaymList->OnDblClick = [this](TObject*) {
    if (WindowType != wtEdit || GroupAdd) return;
    const int row = SG_ExtraPaymList->Row();
    if (row < 0 || row >= slExtraChrgIDs.size()) return;
    try {
      std::unique_ptr<TfrmChargeAE> child(
          Make<TfrmChargeAE>(this, nullptr, sWho, sWhoID, slExtraChrgTypeCDs.value(row)));
      child->WindowType = wtEdit;
      child->AdvPayments = AdvPayments;
      child->LigGrid = LigGrid;
      child->SQL_TableSelect = SQL_TableSelect;
      child->MasterChrgID = FsChargeID;
      child->MasterChrgAmuntTotal = AEAmountOr0(eAmountTotal->Text());
      child->eFinObjName->SetText(eFinObjName->Text());
      child->labExtraPaymInfo->SetCaption(QStringLiteral("Opłata dodatkowa dla opłaty typu ") +
                                          ocbChargeType->Text().toUpper() + QStringLiteral(" w wysokości ") +
                                          eAmountTotal->Text());
      child->ReadFromTable(slExtraChrgIDs.value(row));
      child->ShowModal();
    } catch (const std::exception&) {
    }
  };
  pExtra->SetVisible(false);
  pGroupList = PlaceControl<TLigPanel>(this, this, "pGroupList", 0, 30, 640, 440);
  ogGroup = PlaceControl<TLigGrid>(this, pGroupList, "ogGroup", 4, 24, 632, 380);
  auto* groupCaption = PlaceControl<TLigLabel>(this, pGroupList, "lGroupList", 4, 2, 500, 18);
  groupCaption->SetCaption(QStringLiteral("Lista studentów do grupowego dodania opłaty"));
  btnCloseGroupList = PlaceControl<TLigBitBtn>(this, pGroupList, "btnCloseGroupList", 530, 408, 100, 28);
  btnCloseGroupList->SetCaption(QStringLiteral("Z&amknij"));
  btnCloseGroupList->OnClick = [this](TObject*) {
    pGroupList->SetVisible(false);
    btnCancel->SetEnabled(true);
    acButtonSaveUpdate();
  };
  pGroupList->SetVisible(false);
  SetUpChargeGroupGrid(ogGroup);
  ogGroup->OnSelectedRowsChanged = [this](TObject*) { GroupSelectionChanged(); };

  pBottom = PlaceControl<TLigPanel>(this, this, "pBottom", 0, 470, 640, 50);
  pBottom->SetAlign(alBottom);
  btnShowList = PlaceControl<TLigBitBtn>(this, pBottom, "btnShowList", 10, 10, 140, 31);
  btnShowList->SetCaption(QStringLiteral("Lista studentów"));
  btnShowList->SetHint(QStringLiteral("Pokaż/ukryj listę studentów do grupowego dodania opłaty"));
  // While the list lies over the form the close button is off, and acButtonSaveUpdate keeps the
  // save button off too. The list has to be hidden first, by this button or its own, and both
  // bring the two buttons back.
  btnShowList->OnClick = [this](TObject*) {
    const bool show = !pGroupList->Visible();
    pGroupList->SetVisible(show);
    pGroupList->BringToFront();
    btnCancel->SetEnabled(!show);
    acButtonSaveUpdate();
  };
  btnEditEntity = PlaceControl<TLigBitBtn>(this, pBottom, "btnEditEntity", 10, 10, 140, 31);
  btnEditEntity->SetCaption(QStringLiteral("Dane finansowe"));
  btnEditEntity->SetHint(QStringLiteral("Edycja i podgląd danych finansowych osoby / firmy"));
  btnEditEntity->OnClick = [this](TObject*) {
    TOOL_EditChargeEntity(sWho, sWhoID, LigGrid, LigGrid);
    BringToFront();
  };
  btnSave = PlaceControl<TLigBitBtn>(this, pBottom, "btnSave", 420, 10, 100, 31);
  btnSave->SetCaption(QStringLiteral("&OK"));
  btnSave->SetHint(QStringLiteral("Zapisz dane"));
  btnSave->OnClick = [this](TObject*) {
    if (btnSave->Enabled()) acButtonSaveExecute();
  };
  btnCancel = PlaceControl<TLigBitBtn>(this, pBottom, "btnCancel", 530, 10, 100, 31);
  btnCancel->SetCaption(QStringLiteral("Z&amknij"));
  btnCancel->OnClick = [this](TObject*) { SetModalResult(mrCancel); };
  ActionList = Make<TActionList>(this);
  // The shortcut does not go through the button, so the button's state is brought up to date and
  // tested here before anything is saved.
  acButtonSave = MakeAction(this, ActionList, "acButtonSave", "Ctrl+Enter", "", [this] {
    acButtonSaveUpdate();
    if (btnSave->Enabled()) acButtonSaveExecute();
  });
}

// Fills the boxes from dictionaries and tables and leaves them without a choice, so earlier
// selections are lost. Call it before ReadFromTable, which selects stored keys in them. The
// painting flag is up for the whole run, since filling must not count as a change by the user.
void TfrmChargeAE::ReloadConfig() {
  FPaintingDBRec = true;
  auto done = qScopeGuard([this] { FPaintingDBRec = false; });
  TOOL_FillComboFromGenericDicByKey(ocbDeduction, TDicManager::GetInstance().GetByName(QStringLiteral("DIC_DEDUCTIONREASON")),
                                    false, QString(), QString());
  AEFillFromTable(ocbState, QStringLiteral("DIC_CHRGSTATE"), true);
  for (TLigComboBox* b : {ocbPayMeth, ocbWOAcc, ocbAltMeth}) AEFillFromTable(b, QStringLiteral("DIC_PAYMETH"), true);
  for (TLigComboBox* b : {ocbAccountCurrent, ocbAccountFuture}) {
    b->Clear();
    TRows rows;
    if (TOOL_SelectRows(QStringLiteral("ID00690011"), QStringLiteral("ID,NAME"), QStringLiteral("C_FINACC"), QString(),
                        QStringLiteral("NAME"), rows))
      for (const QStringList& r : rows) b->AddItem(r.value(1).trimmed(), r.value(0).trimmed());
  }
  ocbChargeType->Clear();
  if (const auto types = AEChargeTypes()) {
    // Payers of kind 6 are offered the charge types of kind 1.
    const int who = sWho.trimmed() == QLatin1String("6") ? 1 : sWho.trimmed().toInt();
    // Liabilities are paid in: the payment types. Ordinary charges hold the
    // fees settled whole as well as the payouts, so every type of the kind.
    const QStringList names = AELines(AdvPayments ? types->PaymentNamesByWho(who) : types->NamesByWho(who)),
                      ids = AELines(AdvPayments ? types->PaymentIDsByWho(who) : types->IDsByWho(who));
    // The IDs lead the loop. value() gives an empty text where a name is absent, so a shorter name
    // list does not read past its end.
    for (int i = 0; i < ids.size(); ++i) ocbChargeType->AddItem(names.value(i), ids[i]);
  }
  cbSemAk->Clear();
  if (const auto sem = TDicLibrary::Instance().GetDictionary(QStringLiteral("DIC_SEM"))) {
    const QStringList ids = AELines(sem->IDs(WithoutZero, Actual)), names = AELines(sem->Names(WithoutZero, Actual, false));
    for (int i = 0; i < ids.size(); ++i) cbSemAk->AddItem(names.value(i), ids[i]);
  }
  TOOL_FillComboFromGenericDicByKey(cbSemNo, TDicManager::GetInstance().GetByName(QStringLiteral("DIC_SEMNO")), false,
                                    QString(), QString());
  // Index -1 means nothing chosen. Saving stays off until a charge type and a deduction reason are
  // selected, and Prepare or PaintDBRec makes those selections.
  for (TLigComboBox* b : {ocbDeduction, ocbState, ocbPayMeth, ocbWOAcc, ocbAltMeth, ocbAccountCurrent,
                          ocbAccountFuture, ocbChargeType, cbSemAk, cbSemNo})
    b->SetItemIndex(-1);
  TLigForm::ReloadConfig();
}

// Reads one charge into the record and paints it. Turning the ID into a number first means that
// only an integer gets into the condition. The answer about the edit right is just noted in
// FEditAccessRight; the row is read and painted either way. Failures end in a message here and do
// not reach the caller.
void TfrmChargeAE::ReadFromTable(const QString& AsID) {
  FsChargeID = AsID.trimmed();
  try {
    bool ok = false;
    const qint64 id = FsChargeID.toLongLong(&ok);
    if (!ok) throw EConvertError(QStringLiteral("ID = ") + FsChargeID);
    FEditAccessRight = DBAccessCUBE().OperationGranted(TRecordOperationType::rotEdit, QStringLiteral("C_DETAILS DET"),
                                                       QStringLiteral("(ID='%1')").arg(id), false);
    if (!FDBRecord->ReadFromTable(QStringLiteral("(ID='%1')").arg(id), QString()))
      throw EDatabaseError(QStringLiteral("Nie odczytano opłaty ID=%1").arg(id));
    // The record keeps the condition of its row. ResetRecords carries it over to the fresh record
    // it makes after a save.
    FDBRecord->SetKey(QStringLiteral("(ID='%1')").arg(id));
    PaintDBRec();
    ShowExtraCharges();
  } catch (const std::exception& E) {
    MsgError(QStringLiteral("Błąd podczas pobierania danych!||||Typ błędu: <i>%1</i>").arg(QString::fromUtf8(E.what())));
  }
}

// Copies the record into the controls while the change handlers are muted, and the guard lowers
// the flag again even if something raises. It also notes the stored figures against which later
// changes are measured.
void TfrmChargeAE::PaintDBRec() {
  FPaintingDBRec = true;
  auto done = qScopeGuard([this] { FPaintingDBRec = false; });
  TDbRecord& r = *FDBRecord;
  const auto amount = [&](TLigEdit* AEdit, const char* AField) {
    AEdit->SetText(ChargeAmountText(AEAmountOr0(r.GetValue(QLatin1String(AField)))));
  };
  amount(eAmount, "AMOUNT");
  amount(eAmountDeducted, "AMOUNT_DEDUCTED");
  amount(eAmountUnpayed, "AMOUNT_UNPAID");
  amount(eAmountTotal, "AMOUNT_TOTAL");
  amount(eSurcharge, "SURCHARGE");
  eDescr->SetText(r.GetValue(QStringLiteral("DESCR")).trimmed());
  eInvoiceID->SetText(r.GetValue(QStringLiteral("INVOICE_ID")).trimmed());
  eReportDescr->SetText(r.GetValue(QStringLiteral("BANKREP_DESCR")).trimmed());
  TRows interest;
  // Interest on a charge is a charge row of its own that points back through INTEREST_FROM_CHRG.
  // The one with the lowest ID that is not deleted is shown. Without one the edit shows dashes,
  // which do not read as an amount, so the later tests for interest pass over it, and the ID
  // becomes "-1".
  if (TOOL_SelectRows(QStringLiteral("ID00690001"), QStringLiteral("AMOUNT_TOTAL, ID"), QStringLiteral("C_DETAILS"),
                      QStringLiteral("DELETED='%1' and INTEREST_FROM_CHRG=%2")
                          .arg(Bool2Char(false), QString::number(FsChargeID.toLongLong())),
                      QStringLiteral("ID"), interest) &&
      !interest.isEmpty()) {
    eInterestAmount->SetText(ChargeAmountText(AEAmountOr0(interest.front().value(0))));
    FsInterestChrgID = interest.front().value(1).trimmed();
  } else {
    eInterestAmount->SetText(QStringLiteral("---"));
    FsInterestChrgID = QStringLiteral("-1");
  }
  cboxPayed->SetChecked(Char2Bool(r.GetValue(QStringLiteral("PAYED"))));
  // A due, interest or payment date that cannot be read is shown as today, whereas the two period
  // dates below stay empty.
  const auto dateOrToday = [&](const char* AField) {
    const QDate d = AETextDate(r.GetValue(QLatin1String(AField)));
    return AEDateText(d.isValid() ? d : QDate::currentDate());
  };
  dtDateTo->SetDateText(dateOrToday("DATE_TO"));
  dtDateInterest->SetDateText(dateOrToday("DATE_INTEREST"));
  dtDatePayment->SetDateText(dateOrToday("DATE_PAYMENT"));
  dtRangeFrom->SetDateText(AEDateText(AETextDate(r.GetValue(QStringLiteral("PERIOD_FROM")))));
  dtRangeTo->SetDateText(AEDateText(AETextDate(r.GetValue(QStringLiteral("PERIOD_TO")))));
  // Starting points for later comparison. HandleExtraCharges recounts attached charges only if the
  // total differs from this one, and the stored correction and deduction with the two export flags
  // decide what goes into FK_CORRECTION.
  FStartingAMOUNT_TOTAL = AEAmountOr0(r.GetValue(QStringLiteral("AMOUNT_TOTAL")));
  FStoredCorrection = AEAmountOr0(r.GetValue(QStringLiteral("FK_CORRECTION")));
  FStoredDeduction = AEAmountOr0(r.GetValue(QStringLiteral("AMOUNT_DEDUCTED")));
  FExported = Char2Bool(r.GetValue(QStringLiteral("FK_EXPORTED")));
  FCorrExported = Char2Bool(r.GetValue(QStringLiteral("FK_CORR_EXP")));
  const auto key = [&](TLigComboBox* ABox, const char* AField) {
    ABox->SelectItemByKey(r.GetValue(QLatin1String(AField)).trimmed());
  };
  key(ocbChargeType, "CHRG_TYPE");
  key(ocbDeduction, "DEDUCTION_REASON");
  key(ocbState, "STATE");
  key(ocbPayMeth, "PAY_METH");
  key(ocbAccountCurrent, "ACC_CUR_ID");
  key(ocbAccountFuture, "ACC_FUT_ID");
  key(cbSemAk, "SEM");
  key(cbSemNo, "SEMNUMBER");
  sInitChrgType = r.GetValue(QStringLiteral("CHRG_TYPE")).trimmed();
  const QString corrected = r.GetValue(QStringLiteral("CORRECTED_ID")).trimmed();
  // An empty link is held as "0", because SetValue would write an empty text as NULL.
  CorrectedId = corrected.isEmpty() ? QStringLiteral("0") : corrected;
}

// Loads the charges attached to FsChargeID, which must be set before. The three lists run in
// parallel: one position gives the ID, type and amount of the same charge, and both the double
// click in the grid and the recount in HandleExtraCharges rely on that. A group has no single
// charge to show them for.
void TfrmChargeAE::ShowExtraCharges() {
  if (GroupAdd) return;
  TOOL_GetExtraCharges(FsChargeID, slExtraChrgIDs, slExtraChrgTypeCDs, true, slExtraChrgAmounts);
  pExtra->SetVisible(!slExtraChrgIDs.isEmpty());
  if (!slExtraChrgIDs.isEmpty()) TOOL_ShowChargeAmountsGrid(SG_ExtraPaymList, slExtraChrgTypeCDs, slExtraChrgAmounts);
}

void TfrmChargeAE::DoShow() {
  TLigForm::DoShow();
  // Prepare raises FbShowed when it completes, so showing the window again does not reset what has
  // been entered. HandleExtraCharges calls Prepare itself for an editor that is never shown.
  if (!FbShowed) Prepare();
}

// Completes the form once its creator has set the public fields: mode, table, grid and master
// charge. It has three courses, for a group, a single new charge and an edited one. Values are set
// first, then the parts that depend on the charge type and the paid box, and the change marks are
// reset last, because the steps before may raise them.
void TfrmChargeAE::Prepare() {
  if (SQL_TableSelect.trimmed().isEmpty()) {
    MsgError(QStringLiteral("Błąd krytyczny! Nie ustawiono pola publicznego SQL_TableSelect dla TfrmChargeAE!!!"));
    return;
  }
  // A MasterChrgID other than "0" marks a charge attached to another one. Such a window shows the
  // yellow line about its master, grows by 38 to make up for it and is shifted by 45 from its
  // owner so that both can be seen.
  const bool extra = MasterChrgID != QLatin1String("0");
  labExtraPaymInfo->SetVisible(extra);
  if (extra) {
    SetClientHeight(ClientHeight() + 38);
    if (auto* owner = dynamic_cast<TfrmChargeAE*>(Owner())) {
      SetLeft(owner->Left() + 45);
      SetTop(owner->Top() + 45);
    }
  }
  FPaintingDBRec = true;
  // These two lines fill gaps only: a choice that PaintDBRec took from a stored charge is kept.
  // The first deduction reason serves as the default because nothing can be saved without one.
  if (ocbChargeType->ItemIndex() < 0) ocbChargeType->SelectItemByKey(sInitChrgType);
  if (ocbDeduction->ItemIndex() < 0 && ocbDeduction->Items().Count() > 0) ocbDeduction->SetItemIndex(0);
  FPaintingDBRec = false;
  if (!Editable())
    for (int i = 0; i < ControlCount(); ++i) Controls(i)->SetEnabled(false);
  if (GroupAdd) {
    FDBRecord->SetSQLWriteType(wtAdd);
    // The table and filter have to be in place before Refresh, and the rows must be loaded before
    // they can be selected. The group thus starts with the listed students chosen, and the user
    // takes out those who do not belong.
    ogGroup->SQL_Table = SQL_TableSelect;
    ogGroup->SetSQL_Filter(SQL_GroupSelect);
    ogGroup->Refresh();
    ogGroup->SelectAllRows();
    for (TLigEdit* e : {eDescr, eInvoiceID, eSurcharge, eMulti}) e->SetText(QString());
    for (TLigComboBox* b : {ocbState, ocbDeduction, cbSemAk, cbSemNo, ocbPayMeth, ocbAltMeth})
      if (b->Items().Count() > 0) b->SetItemIndex(0);
    for (TLigCheckBox* c : {cboxPayed, cbDefaultDay, cbAutoCalculate, chbBankAccOnReport}) c->SetChecked(false);
    pGroupOptions->SetVisible(true);
    cboxPayed->SetVisible(false);
    btnShowList->SetVisible(true);
    btnEditEntity->SetVisible(false);
    SetCaption(QStringLiteral("Grupowe dodawanie opłat"));
    // A group starts with one payment method for everybody, and SameMethChanged sets the captions
    // and boxes to match.
    cbSameMeth->SetChecked(true);
    SameMethChanged();
    for (TLigEdit* e : {eAmount, eAmountUnpayed, eAmountDeducted, eAmountTotal})
      e->SetText(ChargeAmountText(TChargeAmount()));
    btnSave->SetCaption(QStringLiteral("&Wykonaj"));
    GroupSelectionChanged();
  } else {
    FDBRecord->SetSQLWriteType(WindowType);
    cboxPayed->SetVisible(true);
    btnShowList->SetVisible(false);
    btnEditEntity->SetVisible(true);
    if (WindowType == wtAdd) {
      SetCaption(QStringLiteral("Dodanie opłaty"));
      eFinObjName->SetCaption(QStringLiteral("Dodaj opłatę dla:"));
      eSurcharge->SetVisible(false);
      if (const TTASettings* s = TASettings()) cbSemAk->SelectItemByKey(s->CurSem.trimmed());
      // The dates of the previous single add come first; without them the due date is today and
      // the interest date lies 15 days ahead.
      const TChargeDates kept = LastAddDates();
      const QString today = AEDateText(QDate::currentDate());
      dtDateTo->SetDateText(kept.DateTo.isEmpty() ? today : kept.DateTo);
      dtDateInterest->SetDateText(kept.DateInterest.isEmpty() ? AEDateText(QDate::currentDate().addDays(15))
                                                              : kept.DateInterest);
      if (!kept.DatePayment.isEmpty()) dtDatePayment->SetDateText(kept.DatePayment);
      DueDateChanged();
      // The kept period is written after DueDateChanged, since the rule run there may set the
      // period to the month of the due date.
      if (!kept.RangeFrom.isEmpty()) dtRangeFrom->SetDateText(kept.RangeFrom);
      if (!kept.RangeTo.isEmpty()) dtRangeTo->SetDateText(kept.RangeTo);
      // An attached charge gets its amount from the plug-in, based on the master's ID and total,
      // which must be set before Prepare runs. It then takes over the master's dates, payment
      // method, paid mark, document number, state and semester, so the user starts from matching
      // values.
      if (extra) {
        btnCountAmountClick(false);
        if (auto* master = dynamic_cast<TfrmChargeAE*>(Owner())) {
          try {
            SetDates(master->Dates());
            // A box the master left without a choice stays without one here.
            const auto copy = [](TLigComboBox* ATo, TLigComboBox* AFrom) {
              if (AFrom->ItemIndex() >= 0) ATo->SelectItemByKey(AFrom->SelectedKey());
              else ATo->SetItemIndex(-1);
            };
            copy(ocbPayMeth, master->ocbPayMeth);
            cboxPayed->SetChecked(master->cboxPayed->Checked());
            eInvoiceID->SetText(master->eInvoiceID->Text());
            copy(ocbState, master->ocbState);
            copy(cbSemAk, master->cbSemAk);
            copy(cbSemNo, master->cbSemNo);
          } catch (const std::exception&) {
          }
        }
      } else {
        for (TLigEdit* e : {eAmount, eAmountUnpayed, eAmountDeducted, eAmountTotal})
          e->SetText(ChargeAmountText(TChargeAmount()));
      }
      btnSave->SetCaption(QStringLiteral("&Dodaj"));
      btnClearBankReportInfo->SetVisible(false);
    } else {
      SetCaption(QStringLiteral("Opłata - Edycja danych"));
      eFinObjName->SetCaption(QStringLiteral("Edytuj opłatę dla:"));
      btnSave->SetCaption(QStringLiteral("&Zapisz"));
      // The button to clear the bank report is offered only when the charge is linked to one; both
      // an empty ID and "0" mean that it is not.
      const QString rep = FDBRecord->GetValue(QStringLiteral("BANKREP_ID")).trimmed();
      btnClearBankReportInfo->SetVisible(cboxPayed->Visible() && !rep.isEmpty() && rep != QLatin1String("0"));
      // The edit appears when the surcharge is more than 0.01 away from zero, 100 units being
      // 0.01. This is not just a matter of looks: SaveCharge writes 0 for the surcharge when the
      // edit is hidden.
      eSurcharge->SetVisible(AEAmountOr0(FDBRecord->GetValue(QStringLiteral("SURCHARGE"))).Abs() >
                             TChargeAmount::FromUnits(100));
    }
  }
  for (TControl* c : std::initializer_list<TControl*>{ocbAccountCurrent, ocbAccountFuture, eInvoiceID, dtDatePayment,
                                                      eReportDescr})
    c->SetVisible(cboxPayed->Visible());
  UpdateInterestAction();
  ApplyChargeType();
  FPaintingDBRec = true;
  eAmountTotal->SetText(eAmountTotal->Text());
  FPaintingDBRec = false;
  PayedChanged();
  AutoCalculateChanged();
  // Set at the end because the handlers called above can raise FModified. An attached charge
  // counts as modified from the start, so its counted amount can be saved without typing anything.
  // Clearing FChanged lets the other dates follow the due date until the user sets them.
  FModified = extra;
  FChanged = TChargeDateFlags();
  FbShowed = true;
  acButtonSaveUpdate();
}

// A type the dictionary does not know is no payout. The answer decides whether payment methods and
// benefit tax apply at all.
bool TfrmChargeAE::TypeIsPayout() const {
  const TChargeTypeEntry* e = AEChargeType(ocbChargeType->SelectedKey());
  return e && !e->Income && e->BenefitType == cbtBenefit;
}

bool TfrmChargeAE::IsInterestType() const {
  const QString k = ocbChargeType->SelectedKey().trimmed();
  // The test for an empty key matters: with no type chosen and no interest type defined, two empty
  // texts would otherwise count as a match.
  return !k.isEmpty() && k == InterestChargeTypeCD().trimmed();
}

// True while each student's amount is to be counted at the moment of saving. The four amount edits
// then hold the placeholder and no numbers, so code that reads them has to ask this first.
bool TfrmChargeAE::AutoGroup() const {
  return GroupAdd && cbAutoCalculate->Enabled() && cbAutoCalculate->Checked();
}

// Fits the form to the chosen type: the suggested accounts, the plug-in controls, the interest
// panel and the payout parts. It runs on each choice by the user and once from Prepare.
void TfrmChargeAE::ApplyChargeType() {
  const QString type = ocbChargeType->SelectedKey();
  // No type chosen: no accounts to look up.
  if (!GroupAdd && ocbChargeType->ItemIndex() >= 0 && !type.isEmpty()) {
    QString future, current;
    // Accounts are suggested for a new charge only, as an edited one keeps those stored with it.
    // For a group they are looked up per student in SaveCharge. Mind the order of the last two
    // arguments: the future account comes before the current one.
    if (GetChargeFinAccounts(sWho, sWhoID, type, future, current) && WindowType == wtAdd) {
      ocbAccountCurrent->SelectItemByKey(current);
      ocbAccountFuture->SelectItemByKey(future);
    }
  }
  // Counting needs both the right to edit and a plug-in for the type. When either is lacking, the
  // automatic box is unticked as well as switched off.
  const bool plugin = Editable() && ChargeTypePluginID(type) > 0;
  cbAutoCalculate->SetEnabled(plugin);
  if (!plugin) cbAutoCalculate->SetChecked(false);
  btnCountAmount->SetEnabled(plugin);
  eMulti->SetEnabled(plugin);
  pInterest->SetVisible(!IsInterestType());
  const bool payout = TypeIsPayout();
  // A single payout takes its method from this box, a group from the two boxes below. SaveCharge
  // reads this box's visibility and the enabled state of cbSameMeth to tell the cases apart, so
  // changing these lines changes what is stored.
  ocbPayMeth->SetVisible(payout && !GroupAdd);
  cbSameMeth->SetEnabled(payout);
  ocbWOAcc->SetEnabled(payout);
  ocbAltMeth->SetEnabled(payout && !cbSameMeth->Checked());
  if (payout) {
    const TChargeTypeEntry* e = AEChargeType(type);
    // The type's usual payment method is preset, except for an edited row, which keeps its stored
    // one.
    if (FDBRecord->SQLWriteType() != wtEdit && e) ocbPayMeth->SelectItemByKey(QString::number(e->PaymentMethod));
    // Rounds the rate to two decimals: 12.346 becomes 1234.6, then 1235, then 12.35.
    FdBenefitTax = e ? std::round(e->BenefitTax * 100) / 100 : 0;
    pTax->SetVisible(!GroupAdd);
    eBenefitTax->SetCaption(QStringLiteral("Podatek (") + QString::number(FdBenefitTax) + QStringLiteral(" %)"));
  } else {
    FdBenefitTax = 0;
    pTax->SetVisible(false);
  }
  // A group has no count button because its amounts are counted student by student during the
  // save. The configuration button stays available in both cases.
  btnCountAmount->SetVisible(!pGroupOptions->Visible() && Editable() && !IsInterestType());
  btnShowPluginConfig->SetVisible(btnCountAmount->Visible() || pGroupOptions->Visible());
  btnShowPluginConfig->SetEnabled(bool(ChargePluginConfigHook));
}

void TfrmChargeAE::Changed() {
  if (FPaintingDBRec) return;
  FModified = true;
  acButtonSaveUpdate();
}

// Works out the total from the other three edits. FbMainChanged is up while the total is written,
// otherwise TotalTyped would take it for typing and work the deduction out again. Before Prepare
// has finished the call does nothing, so starting values can be set in any order.
void TfrmChargeAE::AmountChanged() {
  if (FPaintingDBRec || !FbShowed) return;
  FModified = true;
  FbMainChanged = true;
  auto done = qScopeGuard([this] { FbMainChanged = false; });
  eAmountTotal->SetText(ChargeTotalText(eAmountUnpayed->Text(), eAmount->Text(), eAmountDeducted->Text(), AutoGroup()));
  // A total of "?" or the automatic placeholder is no amount, and in that case the tax shown stays
  // as it was.
  if (const auto total = AEAmount(eAmountTotal->Text()); total && FdBenefitTax > 0)
    eBenefitTax->SetText(ChargeAmountText(total->PercentOf(TChargeAmount::FromRate(FdBenefitTax))));
  acButtonSaveUpdate();
}

void TfrmChargeAE::DeductionChanged() {
  if (FPaintingDBRec) return;
  // While the charge has been exported but its correction has not, a new deduction also changes
  // the correction. It is worked out from the stored values at each change, so the last readable
  // text decides. A text that does not parse leaves the correction alone.
  if (FExported && !FCorrExported)
    if (const auto d = AEAmount(eAmountDeducted->Text()))
      FDBRecord->SetValue(QStringLiteral("FK_CORRECTION"), ChargeCorrection(FStoredCorrection, FStoredDeduction, *d).SQL4());
  AmountChanged();
}

// The way back from the total: with arrears 20 and amount 100, typing 105 sets the deduction to
// 15,00. It returns at once when AmountChanged is the one writing the total. While the typed text
// is not yet a readable amount, the deduction and the correction stay as they were.
void TfrmChargeAE::TotalTyped() {
  if (FPaintingDBRec || FbMainChanged || !FbShowed) return;
  const QString d = ChargeDeductionFromTotal(eAmountUnpayed->Text(), eAmount->Text(), eAmountTotal->Text());
  if (!d.isEmpty()) {
    FbMainChanged = true;
    eAmountDeducted->SetText(d);
    FbMainChanged = false;
    if (FExported && !FCorrExported)
      FDBRecord->SetValue(QStringLiteral("FK_CORRECTION"),
                          ChargeCorrection(FStoredCorrection, FStoredDeduction, AEAmountOr0(d)).SQL4());
  }
  FModified = true;
  acButtonSaveUpdate();
}

// The accounts, document number and payment date belong to a settled charge and are open only
// while the box is ticked. This also affects saving: SaveCharge writes DATE_PAYMENT only when its
// picker is enabled. Ticking the box with no payment date fills in today.
void TfrmChargeAE::PayedChanged() {
  if (!FPaintingDBRec) FModified = true;
  const bool on = Editable() && cboxPayed->Checked();
  for (TControl* c : std::initializer_list<TControl*>{ocbAccountCurrent, ocbAccountFuture, eInvoiceID, dtDatePayment})
    c->SetEnabled(on);
  if (cboxPayed->Checked() && dtDatePayment->Text().trimmed().isEmpty())
    dtDatePayment->SetDateText(AEDateText(QDate::currentDate()));
  UpdateInterestAction();
  acButtonSaveUpdate();
}

TChargeDates TfrmChargeAE::Dates() const {
  return {dtDateTo->Text().trimmed(), dtDateInterest->Text().trimmed(), dtDatePayment->Text().trimmed(),
          dtRangeFrom->Text().trimmed(), dtRangeTo->Text().trimmed()};
}

void TfrmChargeAE::SetDates(const TChargeDates& ADates) {
  // The due date goes first because its handler may derive the other four; the values given here
  // are then written over the derived ones.
  dtDateTo->SetDateText(ADates.DateTo);
  dtDateInterest->SetDateText(ADates.DateInterest);
  dtDatePayment->SetDateText(ADates.DatePayment);
  dtRangeFrom->SetDateText(ADates.RangeFrom);
  dtRangeTo->SetDateText(ADates.RangeTo);
}

void TfrmChargeAE::DueDateChanged() {
  if (FPaintingDBRec) return;
  FModified = true;
  // The other dates follow the due date only in a new charge. FInnerDateChange is up while they
  // are written, because OtherDateChanged would otherwise take them for the user's own and raise
  // their flags, and they would no longer follow the next due date.
  if (WindowType == wtAdd && !FInnerDateChange) {
    TChargeDates d = Dates();
    ApplyDueDateRule(d, FChanged);
    FInnerDateChange = true;
    auto done = qScopeGuard([this] { FInnerDateChange = false; });
    dtDatePayment->SetDateText(d.DatePayment);
    dtDateInterest->SetDateText(d.DateInterest);
    dtRangeFrom->SetDateText(d.RangeFrom);
    dtRangeTo->SetDateText(d.RangeTo);
  }
  UpdateInterestAction();
  acButtonSaveUpdate();
}

// Handles the four dates that can be derived, with AFlag naming the one that changed. Writes made
// by DueDateChanged are ignored.
void TfrmChargeAE::OtherDateChanged(bool TChargeDateFlags::*AFlag) {
  if (FPaintingDBRec || FInnerDateChange) return;
  if (AFlag == &TChargeDateFlags::Payment && FbShowed) {
    const QString interest = eInterestAmount->Text().trimmed();
    // Interest already counted depends on the payment date, so a change sets it back to 0,00 and
    // the user is told. As acButtonSaveExecute skips a zero amount, no outdated interest is handed
    // on with the save.
    if (const auto a = AEAmount(interest); a && !a->IsZero()) {
      MsgInfo(QStringLiteral("Zmiana daty płatności - zerowanie kwoty odsetek.||W razie potrzeby proszę ponownie "
                             "obliczyć odsetki."));
      eInterestAmount->SetText(ChargeAmountText(TChargeAmount()));
    }
  }
  // Keeps the period in order by moving its other end: a start of 10 May with an end of 30 April
  // makes the end 10 May, and an end before the start pulls the start back in the same way. The
  // length test waits for a date typed in full, and the inner flag keeps the moved end from
  // counting as changed by the user.
  if (AFlag == &TChargeDateFlags::RangeFrom || AFlag == &TChargeDateFlags::RangeTo) {
    const QString from = dtRangeFrom->Text().trimmed(), to = dtRangeTo->Text().trimmed();
    const QDate f = AETextDate(from), t = AETextDate(to);
    FInnerDateChange = true;
    if (AFlag == &TChargeDateFlags::RangeFrom && from.size() == 10 && f.isValid() && t.isValid() && f > t)
      dtRangeTo->SetDateText(from);
    if (AFlag == &TChargeDateFlags::RangeTo && to.size() == 10 && f.isValid() && t.isValid() && t < f)
      dtRangeFrom->SetDateText(to);
    FInnerDateChange = false;
  }
  // From here on ApplyDueDateRule leaves this date to the user, apart from an interest date that
  // falls before the due date.
  FChanged.*AFlag = true;
  FModified = true;
  UpdateInterestAction();
  acButtonSaveUpdate();
}

// With one method for everybody, the box for payers without an account serves them all and takes a
// matching caption, while the other box is off. The second entry of the list is preselected,
// provided there is one.
void TfrmChargeAE::SameMethChanged() {
  ocbAltMeth->SetEnabled(!cbSameMeth->Checked() && cbSameMeth->Enabled());
  if (cbSameMeth->Checked()) {
    ocbWOAcc->SetCaption(QStringLiteral("Wszyscy wierzyciele :"));
    if (ocbWOAcc->Items().Count() > 1) ocbWOAcc->SetItemIndex(1);
  } else {
    ocbWOAcc->SetCaption(QStringLiteral("Wierzyciele bez konta :"));
  }
  Changed();
}

// Switches the four amount edits between typed amounts and the placeholder. Outside a group it
// only sets whether they can be edited.
void TfrmChargeAE::AutoCalculateChanged() {
  if (GroupAdd) {
    FPaintingDBRec = true;
    auto done = qScopeGuard([this] { FPaintingDBRec = false; });
    if (AutoGroup()) {
      // The typed texts are put aside only while the edits still show them. On a second call in
      // the automatic state the placeholder would otherwise be stored over them and could never be
      // turned back into amounts.
      if (eAmount->Text() != KAutoText) {
        FsAmount = eAmount->Text();
        FsAmountTotal = eAmountTotal->Text();
        FsAmountUnpayed = eAmountUnpayed->Text();
        FsAmountDeducted = eAmountDeducted->Text();
      }
      for (TLigEdit* e : {eAmount, eAmountUnpayed, eAmountDeducted, eAmountTotal}) e->SetText(KAutoText);
    } else if (eAmount->Text() == KAutoText) {
      eAmount->SetText(FsAmount);
      eAmountTotal->SetText(FsAmountTotal);
      eAmountUnpayed->SetText(FsAmountUnpayed);
      eAmountDeducted->SetText(FsAmountDeducted);
    }
  }
  const bool on = Editable() && !AutoGroup();
  for (TLigEdit* e : {eAmount, eAmountUnpayed, eAmountDeducted, eAmountTotal}) e->SetEnabled(on);
  // The guard ended with the block above, so the painting flag is up here only if the caller
  // raised it.
  if (!FPaintingDBRec && FbShowed) FModified = true;
  acButtonSaveUpdate();
}

// Shows how many students the charge will be added for. A negative count is taken as none, and
// none is shown in bold red while the save button goes off.
void TfrmChargeAE::GroupSelectionChanged() {
  if (!GroupAdd) return;
  const int n = std::max(0, ogGroup->GetSelectedRecordsCount(true));
  eFinObjName->SetText(n == 1 ? QStringLiteral("1 studenta") : QString::number(n) + QStringLiteral(" studentów"));
  eFinObjName->Font().SetStyle(n == 0 ? fsBold : TFontStyles());
  eFinObjName->Font().SetColor(n == 0 ? clRed : clWindowText);
  acButtonSaveUpdate();
}

void TfrmChargeAE::UpdateInterestAction() {
  const bool visible = cboxPayed->Visible() && Editable() && !IsInterestType();
  const QDate interest = AETextDate(dtDateInterest->Text()), payment = AETextDate(dtDatePayment->Text());
  btnCountIntrest->SetVisible(visible);
  // Interest can be counted once the charge is marked as paid, both dates can be read and the
  // payment comes after the interest date. With equal dates the button stays off.
  btnCountIntrest->SetEnabled(visible && cboxPayed->Checked() && interest.isValid() && payment.isValid() &&
                              interest < payment);
}

// Decides in one place whether the charge can be saved, and is called after each change that could
// matter. The null test covers calls made before Build has created the button. A group with
// automatic amounts needs no further change by the user, but it does need at least one selected
// student and a closed student list.
void TfrmChargeAE::acButtonSaveUpdate() {
  if (!btnSave) return;
  const int selected = GroupAdd ? std::max(0, ogGroup->GetSelectedRecordsCount(true)) : 0;
  btnSave->SetEnabled(Editable() && (FModified || AutoGroup()) && (!GroupAdd || selected > 0) &&
                      !pGroupList->Visible() && ocbChargeType->ItemIndex() >= 0 && ocbDeduction->ItemIndex() >= 0 &&
                      (!eAmount->Text().trimmed().isEmpty() || AutoGroup()));
}

// ------------------------------------------------------------ amounts

void TfrmChargeAE::btnCountAmountClick(bool AFromButton) {
  // Counts the amount with the type's plug-in, then applies the multiplier and the limit, and
  // writes the result into the edits. The amount starts at zero and stays there when the plug-in
  // refuses or no hook is installed.
  TChargeAmount amount;
  try {
    // The edits are off while the plug-in runs. Both the early return and the normal end call
    // AutoCalculateChanged, which sets their state again.
    for (TLigEdit* e : {eAmount, eAmountUnpayed, eAmountDeducted, eAmountTotal}) {
      e->SetText(QStringLiteral("Obliczanie..."));
      e->SetEnabled(false);
    }
    const int plugin = ChargeTypePluginID(ocbChargeType->SelectedKey());
    if (plugin <= 0) {
      // The check box the text names is the one the dialog shows.
      const bool box = cbAutoCalculate->Visible() && pGroupOptions->Visible();
      MsgWarning(QStringLiteral("Wybrany typ opłaty nie posiada procedury dołączanej więc automatyczne wyliczenie "
                                "wysokości opłaty nie jest możliwe.||Należy wybrać typ opłaty z procedurą dołączaną") +
                 (box ? QStringLiteral(" albo odznaczyć pole <BB>") + cbAutoCalculate->Caption() + QStringLiteral("</BB>")
                      : QStringLiteral(".")));
      FPaintingDBRec = true;
      for (TLigEdit* e : {eAmount, eAmountUnpayed, eAmountDeducted, eAmountTotal}) e->SetText(QString());
      FPaintingDBRec = false;
      AutoCalculateChanged();
      return;
    }
    if (AFromButton) FAddChargeIteration = 0;
    // The plug-in gets the payer's ID. For an attached charge the master's ID and total follow, as
    // in "77{#}1234{#}150,00", so that the amount can depend on the master's.
    const QString fixed = MasterChrgID != QLatin1String("0")
                              ? sWhoID + QStringLiteral("{#}") + MasterChrgID + QStringLiteral("{#}") +
                                    ChargeAmountText(MasterChrgAmuntTotal)
                              : sWhoID;
    TChargeAmount result;
    if (ChargeRunPluginHook && ChargeRunPluginHook(FAddChargeIteration, plugin, ocbChargeType->SelectedKey(),
                                                   cbSemAk->SelectedKey(), QString(), fixed, result))
      amount = result;
    amount = ApplyChargeMultiplier(amount, eMulti->Text());
    // The limit applies only when it is switched on in the settings and the chosen type is the one
    // the settings name.
    if (TSettings::BoolDef(QStringLiteral("LIMIT_STIP"), false) &&
        ocbChargeType->SelectedKey().trimmed().compare(TSettings::StrDef(QStringLiteral("LIMIT_CHRG"), QString()).trimmed(),
                                                       Qt::CaseInsensitive) == 0) {
      // The month of the period's end is the one checked, or the current month when no end is
      // given: an end on 20 May gives 1 to 31 May. The sum below takes in charges that are not
      // deleted and whose period lies wholly within that month.
      QDate to = AETextDate(dtRangeTo->Text());
      if (!to.isValid()) to = QDate::currentDate();
      const QDate first(to.year(), to.month(), 1), last = first.addMonths(1).addDays(-1);
      TRows sum;
      bool okId = false;
      const qint64 who = sWhoID.trimmed().toLongLong(&okId);
      if (okId && TOOL_SelectRows(QStringLiteral("ID00690007"), QStringLiteral("SUM(AMOUNT_TOTAL)"),
                                  QStringLiteral("C_DETAILS"),
                                  QStringLiteral("WHO_ID=%1 and PERIOD_FROM>='%2' and PERIOD_TO<='%3' and DELETED='%4'")
                                      .arg(QString::number(who), AEDateText(first), AEDateText(last), Bool2Char(false)),
                                  QString(), sum)) {
        const TChargeAmount charged = sum.isEmpty() ? TChargeAmount() : AEAmountOr0(sum.front().value(0));
        // A maximum that is absent or unreadable counts as 0, and CapChargeToLimit then cuts a
        // positive amount to 0.
        const auto max = AEAmount(TSettings::StrDef(QStringLiteral("MAX_STIP_VAL"), QStringLiteral("0")));
        amount = CapChargeToLimit(amount, charged, max.value_or(TChargeAmount()));
      }
    }
  } catch (const std::exception&) {
    MsgError(QStringLiteral("Błąd podczas obliczania kwoty dla opłaty !"));
  }
  // SaveCharge takes the amount from here. In an automatic group the edits cannot serve for that,
  // as AutoCalculateChanged puts the placeholder back into them.
  FCountedAmount = amount;
  FPaintingDBRec = true;
  eAmount->SetText(ChargeAmountText(amount));
  eAmountDeducted->SetText(ChargeAmountText(TChargeAmount()));
  eAmountUnpayed->SetText(ChargeAmountText(TChargeAmount()));
  eAmountTotal->SetText(ChargeAmountText(amount));
  FPaintingDBRec = false;
  const bool showed = FbShowed;
  FbShowed = false;
  AutoCalculateChanged();
  FbShowed = showed;
  // A count made while Prepare is still setting up the form does not mark it as changed, one made
  // on the open form does. FbShowed is lowered around the call above and then restored so that
  // this difference holds.
  if (showed) FModified = true;
  acButtonSaveUpdate();
}

// Serves two purposes. From the button it counts interest on the total and just shows the result.
// After a save it hands the plug-in the interest amount with the ID of the saved charge and that
// of its existing interest charge, "-1" if there is none, and then updates the automatic state of
// the interest type. FsAddedChrgID must be set before that second use.
void TfrmChargeAE::acCountInterests(bool AFromButton) {
  try {
    const int plugin = ChargeInterestPluginHook ? ChargeInterestPluginHook() : 0;
    if (plugin <= 0 || !ChargeRunPluginHook) return;
    const QString dates = dtDateInterest->Text().trimmed() + QStringLiteral("{#}") + dtDatePayment->Text().trimmed();
    const QString fixed =
        AFromButton ? QStringList{eAmountTotal->Text(), QStringLiteral("0"), QStringLiteral("-1"), QStringLiteral("-1"),
                                  QString(), QString()}
                          .join(QStringLiteral("{#}"))
                    : QStringList{eInterestAmount->Text(), QStringLiteral("1"), FsAddedChrgID, FsInterestChrgID,
                                  QString(), QString()}
                          .join(QStringLiteral("{#}"));
    TChargeAmount result;
    if (!ChargeRunPluginHook(AFromButton ? 0 : 1, plugin, QStringLiteral("0"), cbSemAk->SelectedKey(), dates, fixed,
                             result))
      return;
    if (AFromButton) {
      eInterestAmount->SetText(ChargeAmountText(result));
      return;
    }
    TDateTime to, from;
    const QString interestType = InterestChargeTypeCD();
    TOOL_GetChargeAutoFilterDates(sWho, sWhoID, interestType, to, from);
    TOOL_UpdateChargeAutoState(sWho, sWhoID, interestType, to, from);
  } catch (const std::exception&) {
    MsgError(QStringLiteral("Błąd podczas obliczania wysokości odsetek"));
  }
}

// ------------------------------------------------------------ saving

void TfrmChargeAE::ResetRecords() {
  // Makes a fresh record that keeps only the write type and the key. In a group the values of one
  // student would otherwise carry over into the next row, for instance the bank report numbers,
  // which SaveCharge fills in only when they are empty.
  const TAEWinType type = FDBRecord->SQLWriteType();
  const QString key = FDBRecord->Key();
  FDBRecord = std::make_unique<TDbRecord>(QStringLiteral("C_DETAILS"), KChargeFields, type, true, KChargeOblig);
  FDBRecord->SetKey(key);
  FDBRecord_OMain->ResetAll();
}

void TfrmChargeAE::SetValue(const QString& AField, const QString& AValue) {
  // An empty code or date is no value at all; only the title is a text.
  FDBRecord->SetValue(AField, AValue.trimmed().isEmpty() && AField != QLatin1String("DESCR") ? QStringLiteral("NULL")
                                                                                             : AValue);
}

// Tells whether an attached charge of this type is saved without showing its window. If the type
// is no number or the read fails the answer is false, and the user gets to see the window.
bool TfrmChargeAE::AutorunPlugin(const QString& AType) const {
  TRows rows;
  bool ok = false;
  const int type = AType.trimmed().toInt(&ok);
  if (!ok || !TOOL_SelectRows(QStringLiteral("ID00690002"), QStringLiteral("AUTORUN_PLUGIN"),
                              QStringLiteral("C_CHRG_TYPE_MAIN"), QStringLiteral("IDX=%1").arg(type), QString(), rows))
    return false;
  return !rows.isEmpty() && Char2Bool(rows.front().value(0));
}

// Runs the whole save. A group writes a row per selected student and then prints a summary; a
// single charge first passes the bank account test and the data rights. Both ways end by
// refreshing the grid and setting the modal result.
void TfrmChargeAE::acButtonSaveExecute() {
  if (!ValidateAllControls(this)) return;
  FModified = false;
  acButtonSaveUpdate();
  slNoBankAcc.clear();
  bool closeOk = false;
  if (GroupAdd) {
    FOwnsLists = true;
    // Each run starts with empty lists, so a second one from the same window does not print the
    // rows of the first. AddGroupPrintRow fills them as the charges are saved.
    for (TStringList** l : {&slFullNames, &slChrgType, &slChrgAmount, &slChrgAmountTotal, &slChrgAccCur,
                            &slChrgAccFut, &slChrgAccCurNo, &slChrgAccFutNo, &slBankAccounts}) {
      delete *l;
      *l = new TStringList;
    }
    const QStringList ids = ChargeGroupPayerIDs(ogGroup);
    ProgressStart(QStringLiteral("Grupowe dodawanie opłat..."), true, ids.size());
    FAddChargeIteration = 0;
    bool failed = false;
    for (const QString& id : ids) {
      // The counting in btnCountAmountClick reads sWhoID for the plug-in and for the limit, so it
      // has to point at the current student before SaveCharge runs.
      sWhoID = id;
      QString saved;
      if (!SaveCharge(QStringLiteral("1"), id, saved)) {
        ProgressFinish();
        MsgError(QStringLiteral("Przerwanie procesu grupowego dodawania opłat z powodu błędu!"));
        failed = true;
        break;
      }
      ResetRecords();
      ProgressStep();
      // Stopping by the user is not a failure: the summary is still printed and covers the
      // students saved up to then. After an error it is left out.
      if (ProgressAborted()) break;
      ++FAddChargeIteration;
    }
    ProgressFinish();
    TVariableCUBE& store = TVariableCUBE::Instance();
    if (!failed) {
      SetGroupSummary(true);
      store.AlterVariablesInGroup(KAddGroupDate, dbloCutTime, QString());
      TOOL_ChooseTemplAndPrint(this, QStringLiteral("2"), QStringLiteral("2"), 0);
    }
    // Removed after a failed run as well, since AddGroupPrintRow has already stored variables for
    // the students saved before the error.
    store.RemoveVariablesInGroup(KAddGroup);
    store.RemoveVariablesInGroup(KAddGroupDate);
    sWhoID = QStringLiteral("-1");
    closeOk = true;
  } else {
    // Payment method "1" is a bank transfer and needs an account; an account ID below 1 means that
    // the payer has none. IgnorePayMeth is set for attached charges saved without a window, where
    // nobody could choose another method.
    if (ocbPayMeth->Visible() && ocbPayMeth->SelectedKey() == QLatin1String("1") && !IgnorePayMeth) {
      QString number, bank, accID;
      TOOL_GetBankAccount(sWho, sWhoID, number, bank, accID);
      if (accID.toInt() < 1) {
        MsgWarning(QStringLiteral("Osoba nie ma określonego konta bankowego a sposób wypłaty wskazuje na przelew na "
                                  "ROR.||Zmień sposób wypłaty lub wpisz tej osobie konto bankowe."));
        return;
      }
    }
    bool granted = true;
    bool okId = false;
    const qint64 who = sWhoID.trimmed().toLongLong(&okId);
    // The rights depend on the charge type, so they are asked for the type now chosen in the box.
    // For a new charge of a student the question uses the key the row will have, and when no key
    // can be built that counts as refused.
    if (FDBRecord->SQLWriteType() == wtEdit) {
      granted = DBAccessCUBE().OperationGranted_ExV(
          TRecordOperationType::rotEdit, QStringLiteral("C_DETAILS"), QStringLiteral("E_STUDENTS"),
          QStringLiteral("ID='%1'").arg(who), true, QStringLiteral("CHRG_TYPE,SEMACC"),
          QString::number(ocbChargeType->SelectedKey().toInt()) + QStringLiteral(",0"));
    } else if (sWho.trimmed() == QLatin1String("1")) {
      QString album, degno, unv;
      TOOL_GetStudentKeyByID(QString::number(who), album, degno, unv);
      const QString vector = ChargeInsertRightsKey(unv, album, degno, ocbChargeType->SelectedKey());
      granted = !vector.isEmpty() &&
                DBAccessCUBE().OperationGranted(TRecordOperationType::rotInsert, QStringLiteral("C_DETAILS"), vector, true);
    }
    if (!okId || !granted) return;
    FAddChargeIteration = 0;
    QString saved;
    // The outcome is read from the ID text: SaveCharge leaves "-1" there when it fails, and a
    // leading minus means that no row ID exists.
    SaveCharge(sWho, sWhoID, saved);
    FsAddedChrgID = saved;
    ResetRecords();
    // Interest comes after the save because it refers to the charge by its ID. The edit holds
    // dashes when there is no interest, which does not read as an amount and is passed over.
    if (const auto interest = AEAmount(eInterestAmount->Text()); interest && !interest->IsZero() &&
                                                                !saved.startsWith(u'-')) {
      FsChargeID = saved;
      acCountInterests(false);
    }
    // "-3" is let through as a finished save without a row: the window may close, but no interest
    // and no attached charges follow, since there is no ID to link them to.
    closeOk = !saved.startsWith(u'-') || saved == QLatin1String("-3");
  }
  if (LigGrid) LigGrid->Refresh();
  // mrOk is given for a new charge that is not itself attached, or when attached charges were
  // recounted. A plain edit ends with mrCancel even after a successful save, which is why
  // InstallChargeEditor looks at FsAddedChrgID and not at the modal result.
  if (FExtraChargeChanged || (WindowType != wtEdit && MasterChrgID == QLatin1String("0") && closeOk)) {
    BringToFront();
    ShowExtraCharges();
    SetModalResult(mrOk);
  } else {
    SetModalResult(mrCancel);
  }
}

// Fills the record from the controls for one payer, sends it and then deals with what hangs on it:
// the old type's C_MAIN row, the print lists and the attached charges. AID stays "-1" until the
// returned ID has been accepted. Exceptions end here in a message and a false result, so the group
// loop can stop in an orderly way.
bool TfrmChargeAE::SaveCharge(const QString& AWho, const QString& AWhoID, QString& AID) {
  AID = QStringLiteral("-1");
  try {
    TDbRecord& r = *FDBRecord;
    const bool insert = r.SQLWriteType() != wtEdit;
    SetValue(QStringLiteral("WHO"), AWho);
    SetValue(QStringLiteral("WHO_ID"), AWhoID);
    SetValue(QStringLiteral("ADVP"), Bool2Char(AdvPayments));
    SetValue(QStringLiteral("CORRECTED_ID"), CorrectedId);
    TOOL_FillVertAccess(&r, AWho, AWhoID);
    const bool counted = AutoGroup();
    // Has to run before the money fields are filled, since it sets the FCountedAmount they are
    // taken from.
    if (counted) btnCountAmountClick(false);
    const auto money = [counted, this](TLigEdit* AEdit, const char* AWhat) {
      // Counted per payer: the amount and total are the plugin's, arrears and deduction 0.
      if (counted)
        return (AEdit == eAmount || AEdit == eAmountTotal ? FCountedAmount : TChargeAmount()).SQL4();
      // An empty edit counts as 0, but a text that is no amount raises and stops the save, so a
      // typing error is not stored as zero.
      const auto a = AEAmount(AEdit->Text().trimmed().isEmpty() ? QStringLiteral("0") : AEdit->Text());
      if (!a) throw EConvertError(QStringLiteral("%1: %2").arg(QLatin1String(AWhat), AEdit->Text()));
      return a->SQL4();
    };
    SetValue(QStringLiteral("AMOUNT"), money(eAmount, "AMOUNT"));
    SetValue(QStringLiteral("AMOUNT_DEDUCTED"), money(eAmountDeducted, "AMOUNT_DEDUCTED"));
    // A new charge starts without a correction. For an edited one the field is left alone, because
    // DeductionChanged or TotalTyped may have set it.
    if (insert) SetValue(QStringLiteral("FK_CORRECTION"), QStringLiteral("0"));
    SetValue(QStringLiteral("AMOUNT_UNPAID"), money(eAmountUnpayed, "AMOUNT_UNPAID"));
    SetValue(QStringLiteral("AMOUNT_TOTAL"), money(eAmountTotal, "AMOUNT_TOTAL"));
    if (insert) SetValue(QStringLiteral("AMOUNT_PAYED"), QStringLiteral("0"));
    SetValue(QStringLiteral("SURCHARGE"), eSurcharge->Visible() ? money(eSurcharge, "SURCHARGE") : QStringLiteral("0"));
    SetValue(QStringLiteral("DESCR"), eDescr->Text().left(70));
    SetValue(QStringLiteral("INVOICE_ID"), QString::number(eInvoiceID->Text().trimmed().toInt()));
    SetValue(QStringLiteral("PAYED"), Bool2Char(cboxPayed->Visible() && cboxPayed->Checked()));
    QDate due = AETextDate(dtDateTo->Text());
    // The default day replaces the day of the due date within the same month and is asked for each
    // payer. If no positive number comes back, day 1 is used.
    if (pGroupOptions->Visible() && cbDefaultDay->Checked()) {
      QString day = QStringLiteral("1");
      TOOL_GetChargeDefaultDay(AWho, AWhoID, ocbChargeType->SelectedKey(), day);
      due = ChargeDateOnDay(due, day.trimmed().toInt() > 0 ? day.trimmed().toInt() : 1);
    }
    SetValue(QStringLiteral("DATE_TO"), AEDateText(due));
    // The interest and payment dates are written only when their controls are in use; otherwise
    // the record keeps the values it was read with.
    if (pInterest->Visible()) SetValue(QStringLiteral("DATE_INTEREST"), dtDateInterest->Text().trimmed());
    if (dtDatePayment->Enabled()) SetValue(QStringLiteral("DATE_PAYMENT"), dtDatePayment->Text().trimmed());
    SetValue(QStringLiteral("PERIOD_FROM"), dtRangeFrom->Text().trimmed());
    SetValue(QStringLiteral("PERIOD_TO"), dtRangeTo->Text().trimmed());
    // The old type has to be noted before CHRG_TYPE is overwritten just below. It stays empty for
    // a new charge and for an unchanged type, and the clean-up after the save is then skipped.
    FOldType.clear();
    if (!insert && r.GetValue(QStringLiteral("CHRG_TYPE")).trimmed() != ocbChargeType->SelectedKey().trimmed())
      FOldType = r.GetValue(QStringLiteral("CHRG_TYPE")).trimmed();
    SetValue(QStringLiteral("CHRG_TYPE"), ocbChargeType->SelectedKey());
    SetValue(QStringLiteral("DEDUCTION_REASON"), ocbDeduction->SelectedKey());
    SetValue(QStringLiteral("STATE"), ocbState->SelectedKey().isEmpty() ? QStringLiteral("0") : ocbState->SelectedKey());
    SetValue(QStringLiteral("SEM"), cbSemAk->SelectedKey());
    SetValue(QStringLiteral("SEMNUMBER"), cbSemNo->SelectedKey());
    QString accNo, bankID, accID = QStringLiteral("-1");
    if (GroupAdd && cbSameMeth->Enabled()) TOOL_GetBankAccount(AWho, AWhoID, accNo, bankID, accID);
    QString payMeth;
    // A visible box decides for a single payout. Charges that are no payout get "0". In a group of
    // payouts one box serves everybody if the same method was asked for; otherwise payers with a
    // bank account take the method from ocbAltMeth and those without from ocbWOAcc.
    if (ocbPayMeth->Visible()) payMeth = ocbPayMeth->SelectedKey();
    else if (!(GroupAdd && cbSameMeth->Enabled())) payMeth = QStringLiteral("0");
    else if (cbSameMeth->Checked()) payMeth = ocbWOAcc->SelectedKey();
    else payMeth = accID != QLatin1String("-1") ? ocbAltMeth->SelectedKey() : ocbWOAcc->SelectedKey();
    SetValue(QStringLiteral("PAY_METH"), payMeth.isEmpty() ? QStringLiteral("0") : payMeth);
    SetValue(QStringLiteral("EX_PAYM_FROM_CHRG"), MasterChrgID);
    QString cur, fut;
    if (GroupAdd) {
      // A student to be paid by transfer who has no bank account is still charged, but the name is
      // noted once for the printed summary.
      if (cbSameMeth->Enabled() && payMeth == QLatin1String("1") && accID.toInt() < 1) {
        QString name;
        TOOL_GetFinObjectFullName(AWho, AWhoID, QStringLiteral("$DEGREE $NAME $FORENAME"), name);
        if (!slNoBankAcc.contains(name)) slNoBankAcc << name;
      }
      if (!GetChargeFinAccounts(AWho, AWhoID, ocbChargeType->SelectedKey(), fut, cur)) {
        MsgError(QStringLiteral("Problem podczas określania konta przyszłego i bieżącego dla studenta !"));
        return false;
      }
    } else {
      cur = ocbAccountCurrent->SelectedKey();
      fut = ocbAccountFuture->SelectedKey();
    }
    // Account lookups can give an empty text or the word "null". Both are stored as "0", because
    // SetValue would turn an empty text into NULL.
    const auto account = [](const QString& A) {
      return A.trimmed().isEmpty() || A.trimmed().compare(QLatin1String("null"), Qt::CaseInsensitive) == 0
                 ? QStringLiteral("0")
                 : A.trimmed();
    };
    SetValue(QStringLiteral("ACC_CUR_ID"), account(cur));
    SetValue(QStringLiteral("ACC_FUT_ID"), account(fut));
    for (const char* f : {"BANKREP_ID", "BANKREP_POS_ID"})
      if (r.GetValue(QLatin1String(f)).trimmed().isEmpty()) SetValue(QLatin1String(f), QStringLiteral("0"));
    FsChargeID.clear();
    QString id;
    const bool ok = TOOL_AddChargeRecHandleSurCharges(id, r);
    // Needed by what follows: HandleExtraCharges passes this ID to the attached charges as that of
    // their master.
    FsChargeID = id;
    bool okNumber = false;
    const qint64 n = id.toLongLong(&okNumber);
    if (!ok || !okNumber || (n < 0 && n != -3)) return false;
    AID = id;
    // After a change of type the old type's C_MAIN row may have no charges left. If the count is 0
    // the row is deleted, if some remain its state is refreshed, and a negative count changes
    // nothing.
    if (!FOldType.isEmpty()) {
      const QString where = QStringLiteral("(WHO='%1') and (WHO_ID='%2') and (CHRG_TYPE='%3')")
                                .arg(AWho.toInt())
                                .arg(AWhoID.toLongLong())
                                .arg(FOldType.toInt());
      const int left = SQL::Count(QStringLiteral("ID"), QStringLiteral("C_DETAILS"),
                                  QStringLiteral("ADVP='%1' and DELETED='%1' and ").arg(Bool2Char(false)) + where);
      if (left == 0) {
        if (!SQL::Delete_Ign(QStringLiteral("C_MAIN"), where))
          MsgError(QStringLiteral("Nie powiodło się usunięcie rekordu z tabeli C_MAIN!"));
      } else if (left > 0) {
        TOOL_RefreshChargeAutoState(AWho, AWhoID, FOldType);
      }
    }
    // Print rows and attached charges need a real ID, so the "-3" result does not get here.
    if (n >= 0) {
      AddGroupPrintRow();
      HandleExtraCharges(AWho, AWhoID, AEAmountOr0(r.GetValue(QStringLiteral("AMOUNT_TOTAL"))));
    }
    return true;
  } catch (const std::exception&) {
    MsgError(QStringLiteral("Błąd krytyczny podczas dodawania danych o opłacie do bazy danych !"));
    return false;
  }
}

void TfrmChargeAE::AddGroupPrintRow() {
  // The charge is already stored at this point. An error is therefore reported here and not passed
  // on, as SaveCharge would otherwise return false and stop the group.
  try {
    // An attached charge saved during a group run adds its row to the owner's lists, so that the
    // summary shows it beside its master. Without lists, as after a single save, there is nothing
    // to do.
    TfrmChargeAE* lists = this;
    if (OwnerGroupAdd)
      if (auto* owner = dynamic_cast<TfrmChargeAE*>(Owner())) lists = owner;
    if (!lists->slFullNames) return;
    TDbRecord& r = *FDBRecord;
    QString name;
    TOOL_GetFinObjectFullName(r.GetValue(QStringLiteral("WHO")), r.GetValue(QStringLiteral("WHO_ID")),
                              QStringLiteral("$DEGREE $NAME $FORENAME"), name);
    // Current account first, future account second: the numbers and names are picked by the same
    // positions below.
    const QStringList ids{r.GetValue(QStringLiteral("ACC_CUR_ID")), r.GetValue(QStringLiteral("ACC_FUT_ID"))};
    QStringList numbers, names;
    TOOL_EX_GetFinAccParams(ids, numbers, names);
    QString accNo, bank, accID;
    if (chbBankAccOnReport->Checked())
      TOOL_GetBankAccount(r.GetValue(QStringLiteral("WHO")), r.GetValue(QStringLiteral("WHO_ID")), accNo, bank, accID);
    // The nine lists must grow together, because one position across them forms one printed line.
    // That is why an empty bank account is added too.
    lists->slFullNames->Add(name);
    lists->slChrgType->Add(r.GetValue(QStringLiteral("CHRG_TYPE")));
    lists->slChrgAmount->Add(ChargeAmountText(AEAmountOr0(r.GetValue(QStringLiteral("AMOUNT")))));
    lists->slChrgAmountTotal->Add(ChargeAmountText(AEAmountOr0(r.GetValue(QStringLiteral("AMOUNT_TOTAL")))));
    lists->slChrgAccCur->Add(names.value(0));
    lists->slChrgAccFut->Add(names.value(1));
    lists->slChrgAccCurNo->Add(numbers.value(0));
    lists->slChrgAccFutNo->Add(numbers.value(1));
    lists->slBankAccounts->Add(accNo.replace(u'/', u' '));
    TVariableCUBE& store = TVariableCUBE::Instance();
    store.AddVariableString(QStringLiteral("CHRG_GR_ADD_DESCR"), r.GetValue(QStringLiteral("DESCR")), KAddGroup);
    store.AddVariableString(QStringLiteral("CHRG_GR_ADD_PAYED"),
                            (Char2Bool(r.GetValue(QStringLiteral("PAYED"))) ? QString() : QStringLiteral("Nie ")) +
                                QStringLiteral("Zapłacone / Zrealizowane"),
                            KAddGroup);
    store.AddVariableString(QStringLiteral("CHRG_GR_ADD_DEDUCTION_REASON"), ocbDeduction->Text(), KAddGroup);
    for (const char* d : {"DATE_TO", "DATE_INTEREST", "DATE_PAYMENT", "PERIOD_FROM", "PERIOD_TO"})
      store.AddVariableString(QStringLiteral("CHRG_GR_ADD_") + QLatin1String(d), r.GetValue(QLatin1String(d)),
                              KAddGroupDate);
  } catch (const std::exception&) {
    MsgError(QStringLiteral("Błąd podczas przygotowywania danych do zbiorczego wydruku !"));
  }
}

void TfrmChargeAE::SetGroupSummary(bool) {
  TVariableCUBE& store = TVariableCUBE::Instance();
  const std::pair<const char*, TStringList*> lists[] = {
      {"CHRG_GR_ADD_FULLNAME", slFullNames},       {"CHRG_GR_ADD_CHRG_TYPE", slChrgType},
      {"CHRG_GR_ADD_AMOUNT", slChrgAmount},         {"CHRG_GR_ADD_AMOUNT_TOTAL", slChrgAmountTotal},
      {"CHRG_GR_ADD_ACC_CUR", slChrgAccCur},        {"CHRG_GR_ADD_ACC_FUT", slChrgAccFut},
      {"CHRG_GR_ADD_ACC_CUR_NO", slChrgAccCurNo},   {"CHRG_GR_ADD_ACC_FUT_NO", slChrgAccFutNo},
      {"CHRG_GR_ADD_BANK_ACC", slBankAccounts}};
  for (const auto& [name, list] : lists)
    if (list) store.AddVariableDBList(QLatin1String(name), *list, KAddGroup, false);
  store.AddVariableString(QStringLiteral("NO_BANK_ACCOUNT_COUNT"), QString::number(slNoBankAcc.size()), KAddGroup);
  TStringList noAcc;
  for (const QString& n : slNoBankAcc) noAcc.Add(n);
  // With no such student the list gets one blank line, so the template's variable has an entry to
  // show.
  if (noAcc.Count() == 0) noAcc.Add(QStringLiteral("  "));
  store.AddVariableDBList(QStringLiteral("NO_BANK_ACCOUNT"), noAcc, KAddGroup, false);
}

// Brings the attached charges in line after a save. For a new charge it adds those its type calls
// for; for an edited one it recounts those already there if the total has changed.
bool TfrmChargeAE::HandleExtraCharges(const QString& AWho, const QString& AWhoID, TChargeAmount ATotal) {
  const bool edit = FDBRecord->SQLWriteType() == wtEdit;
  if (!edit) {
    QStringList extras;
    if (const auto types = AEChargeTypes()) types->GetExtraCharges(ocbChargeType->SelectedKey().toInt(), &extras, true);
    for (const QString& type : extras) {
      // This editor is the owner, which Prepare uses to find the master's values, but the pointer
      // deletes the child at the end of each pass.
      std::unique_ptr<TfrmChargeAE> child(Make<TfrmChargeAE>(this, nullptr, AWho, AWhoID, type));
      child->WindowType = wtAdd;
      child->AdvPayments = AdvPayments;
      // The constructor filled the type list before AdvPayments was known, and that field decides
      // which types are offered.
      child->ReloadConfig();
      child->LigGrid = LigGrid;
      child->SQL_TableSelect = SQL_TableSelect;
      child->OwnerGroupAdd = GroupAdd || OwnerGroupAdd;
      child->MasterChrgID = FsChargeID;
      child->MasterChrgAmuntTotal = ATotal;
      child->labExtraPaymInfo->SetCaption(QStringLiteral("Opłata dodatkowa dla opłaty typu ") +
                                          ocbChargeType->Text().toUpper() + QStringLiteral(" w wysokości ") +
                                          ChargeAmountText(ATotal) + QStringLiteral(" zł"));
      QString name = eFinObjName->Text();
      // In a group the edit shows the number of students, so the single payer's name has to be
      // looked up for the child.
      if (GroupAdd) TOOL_GetFinObjectFullName(AWho, AWhoID, QStringLiteral("$DEGREE $NAME $FORENAME"), name);
      child->eFinObjName->SetText(name);
      ProgressHide();
      // Without a window DoShow never runs, so Prepare is called by hand to count the amount and
      // copy the master's values before the save. In the other case the user confirms the charge
      // in its own window.
      if (AutorunPlugin(type)) {
        child->IgnorePayMeth = true;
        child->Prepare();
        child->acButtonSaveExecute();
      } else {
        child->ShowModal();
      }
      ProgressShow();
    }
    ShowExtraCharges();
    return true;
  }
  FExtraChargeChanged = false;
  // Recounting is needed only if the total differs from the one noted at reading and there are
  // attached charges. The noted total is then replaced, so that another save with the same total
  // does not recount them.
  if (ATotal == FStartingAMOUNT_TOTAL || slExtraChrgIDs.isEmpty()) return true;
  FStartingAMOUNT_TOTAL = AEAmountOr0(eAmountTotal->Text());
  for (int i = 0; i < slExtraChrgIDs.size(); ++i) {
    const int plugin = ChargeTypePluginID(slExtraChrgTypeCDs.value(i));
    // An attached charge whose type has no plug-in keeps its amount, since there is nothing to
    // derive a new one from.
    if (plugin < 1 || !ChargeRunPluginHook) continue;
    FAddChargeIteration = 0;
    TChargeAmount result;
    if (!ChargeRunPluginHook(0, plugin, slExtraChrgTypeCDs.value(i), cbSemAk->SelectedKey(), QString(),
                             sWhoID + QStringLiteral("{#}") + FsChargeID + QStringLiteral("{#}") +
                                 ChargeAmountText(ATotal),
                             result))
      continue;
    // The first amount that cannot be stored ends the loop. The flag tells acButtonSaveExecute to
    // close with mrOk, and the caller of the editor that something changed.
    if (!TOOL_SetChargeAmount(slExtraChrgIDs[i], result)) break;
    FExtraChargeChanged = true;
  }
  ShowExtraCharges();
  return true;
}

// Removes the link to the bank report at once, without waiting for the save button.
void TfrmChargeAE::btnClearBankReportInfoClick() {
  if (!MsgQuestion(QStringLiteral("<B>UWAGA:</B> Na pewno usunąć informację o wyciągu bankowym związanym z tą opłatą?")))
    return;
  ChargeUpdateSQL().Put(QStringLiteral("BANKREP_DESCR"), QStringLiteral(" "));
  ChargeUpdateSQL().Put(QStringLiteral("BANKREP_ID"), 0);
  ChargeUpdateSQL().Put(QStringLiteral("BANKREP_POS_ID"), 0);
  // The form changes only after the row has been updated; on failure the link stays visible. The
  // same three values then go into the record, because a later save would otherwise write the old
  // link back.
  if (!ChargeUpdateSQL().Update(FsChargeID.toInt())) return;
  FDBRecord->SetValue(QStringLiteral("BANKREP_DESCR"), QStringLiteral(" "));
  FDBRecord->SetValue(QStringLiteral("BANKREP_ID"), QStringLiteral("0"));
  FDBRecord->SetValue(QStringLiteral("BANKREP_POS_ID"), QStringLiteral("0"));
  eReportDescr->SetText(QString());
  btnClearBankReportInfo->SetVisible(false);
  MsgInfo(QStringLiteral("Informacja o wyciągu bankowym została wyczyszczona."));
}

void TfrmChargeAE::DoClose(TCloseAction& AAction) {
  // FbShowed leaves out a form that Prepare never completed, whose dates would be no useful start
  // for the next add.
  if (WindowType == wtAdd && !GroupAdd && FbShowed) LastAddDates() = Dates();
  TLigForm::DoClose(AAction);
}

// ------------------------------------------------------------ installing

void InstallChargeEditor() {
  // Gives the rest of the program its way to the editor. The order of steps matters: the payer
  // first, then ReloadConfig, whose type list depends on the payer, then ReadFromTable, which
  // selects the stored keys in the filled boxes.
  EditChargeHook = [](const QString& AChargeID, bool AAdvPayments, TLigGrid* AGrid, const QString& AObjectName,
                      const QString& ASelectTable) {
    std::unique_ptr<TfrmChargeAE> editor(Make<TfrmChargeAE>(nullptr, nullptr, QString(), QString(), QString()));
    editor->WindowType = wtEdit;
    editor->AdvPayments = AAdvPayments;
    // The type list is the payer kind's: the payer is known before it is filled.
    TRows payer;
    if (TOOL_SelectRows(QStringLiteral("ID00690012"), QStringLiteral("WHO, WHO_ID"), QStringLiteral("C_DETAILS"),
                        QStringLiteral("ID=%1").arg(AChargeID.trimmed().toLongLong()), QString(), payer) &&
        !payer.isEmpty()) {
      editor->sWho = payer.front().value(0).trimmed();
      editor->sWhoID = payer.front().value(1).trimmed();
    }
    editor->ReloadConfig();
    editor->LigGrid = AGrid;
    // Prepare refuses to set up a form without this table, so the students' table stands in when
    // none is given.
    editor->SQL_TableSelect = ASelectTable.isEmpty() ? QStringLiteral("E_STUDENTS S") : ASelectTable;
    editor->ReadFromTable(AChargeID);
    // The record just read has the final word on the payer, also when the short query above gave
    // nothing.
    editor->sWho = editor->FDBRecord->GetValue(QStringLiteral("WHO")).trimmed();
    editor->sWhoID = editor->FDBRecord->GetValue(QStringLiteral("WHO_ID")).trimmed();
    editor->eFinObjName->SetText(AObjectName);
    editor->ShowModal();
    // A save happened when the row is no longer the one read.
    return editor->FsAddedChrgID != QLatin1String("-1") || editor->FExtraChargeChanged;
  };
}

void UninstallChargeEditor() { EditChargeHook = nullptr; }
