/*
 * Shows and saves the settings of the charges module: the user's default date range and mean
 * precision, and the school's data for the bank export. AfterConstruction builds the controls and
 * loads the stored values, DoShow hands the account to the bank account frame, and Save validates
 * that frame before it writes anything. The date range is kept twice, as stored settings and in
 * the object TASettings() returns, and the window reads it back from that object.
 */
#include "charges/plugins/taChrgConfig.h"

#include "Components/controls/LigGroupBox.h"
#include "Components/controls/LigPanel.h"
#include "Components/controls/LigPlace.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigCheckBox.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/filters/LigRangeFilter.h"
#include "charges/bank/taFrameBankAccount.h"
#include "middletier/DataModel.G.Settings.h"
#include "platform/core/DateTime.h"
#include "shell/main/taMain.h"
#include "shell/settings/taSettings.h"

namespace {

// The caption's part and the input's part of a control, its width their
// sum; its left edge stays (a new caption part moves the control).
void Parts(TLigEdit* AControl, int ACtX, int ACtWidth) {
  const int left = AControl->Left();
  AControl->SetCtX(ACtX);
  AControl->SetCtWidth(ACtWidth);
  AControl->SetBounds(left, AControl->Top(), ACtX + ACtWidth, AControl->Height());
}

}  // namespace

TfrmChrgConfig::TfrmChrgConfig(TComponent* AOwner) : TLigForm(AOwner, fsNormal) {}

void TfrmChrgConfig::AfterConstruction() {
  TLigForm::AfterConstruction();
  SetName(QStringLiteral("frmChrgConfig"));
  SetCaption(QStringLiteral("Konfiguracja modułu opłat"));
  SetBounds(0, 0, 503, 433);
  Position = poMainFormCenter;

  pBottom = PlaceControl<TLigPanel>(this, this, "pBottom", 0, 393, 503, 40);
  pBottom->SetAlign(alBottom);
  btnSave = PlaceControl<TLigBitBtn>(this, pBottom, "btnSave", 282, 5, 100, 30);
  btnSave->SetCaption(QStringLiteral("&Zapisz"));
  // The result can be ignored: when Save refuses, it sets no modal result and the window stays
  // open.
  btnSave->OnClick = [this](TObject*) { Save(); };
  btnClose = PlaceControl<TLigBitBtn>(this, pBottom, "btnClose", 392, 5, 100, 30);
  btnClose->SetCaption(QStringLiteral("Z&amknij"));
  btnClose->Cancel = true;
  btnClose->OnClick = [this](TObject*) { SetModalResult(mrCancel); };

  gbUser = PlaceControl<TLigGroupBox>(this, this, "gbUser", 6, 4, 491, 84);
  gbUser->SetCaption(QStringLiteral("Ustawienia użytkownika"));
  orfDefDates = PlaceControl<TLigRangeFilter>(this, gbUser, "orfDefDates", 10, 20, 460, 22);
  orfDefDates->SetCaption(QStringLiteral("Domyślny zakres dat:"));
  orfDefDates->SetCaptionAll(QStringLiteral("Wszystko"));
  orfDefDates->SetFilterRangeType(frDate);
  Parts(orfDefDates, 210, 266);
  orfDefDates->SetFullRange(true);
  eMeanPrec = PlaceControl<TLigEdit>(this, gbUser, "eMeanPrec", 10, 50, 205, 22);
  eMeanPrec->SetCaption(QStringLiteral("Cyfry po przecinku :"));
  Parts(eMeanPrec, 210, 40);
  eMeanPrec->SetDataType(edtCardinal);
  eMeanPrec->SetMaxLength(1);
  lMeanNote = PlaceControl<TLigLabel>(this, gbUser, "lMeanNote", 266, 53, 220, 16);
  lMeanNote->SetCaption(QStringLiteral("(dotyczy średniej na liście opłat)"));

  gbExport = PlaceControl<TLigGroupBox>(this, this, "gbExport", 6, 92, 491, 296);
  gbExport->SetCaption(QStringLiteral("Dane do eksportu opłat do banku"));
  // AWidth is the width of the whole control: 136 go to the caption and the rest to the input, so
  // eCity with 300 gets 164.
  const auto edit = [this](TLigEdit*& AEdit, const char* AName, const char* ACaption, int ALeft, int ATop,
                           int AWidth, TEditDataType AType, int AMax) {
    AEdit = PlaceControl<TLigEdit>(this, gbExport, AName, ALeft, ATop, AWidth, 22);
    AEdit->SetCaption(QString::fromUtf8(ACaption));
    Parts(AEdit, 136, AWidth - 136);
    AEdit->SetDataType(AType);
    AEdit->SetMaxLength(AMax);
  };
  edit(eSchoolName, "eSchoolName", "Nazwa uczelni :", 10, 20, 462, edtString, 200);
  edit(eStreet, "eStreet", "Adres uczelni :", 10, 46, 462, edtString, 200);
  edit(eCity, "eCity", "Miasto :", 10, 72, 300, edtString, 100);
  edit(eZip, "eZip", "Kod :", 10, 98, 196, edtZIP, 6);
  edit(eNIP, "eNIP", "NIP :", 220, 98, 260, edtString, 13);
  // Has to follow edit, which has just set the caption part to 136; 50 and 210 keep the total of
  // 260.
  Parts(eNIP, 50, 210);
  eNIP->OnKeyPress = [](TObject*, QChar& AKey) {
    // A null character replaces the refused key. Codes below 32 pass, so Backspace is not blocked.
    if (!AKey.isDigit() && AKey.unicode() >= 32) AKey = QChar();
  };
  frameBankAccount = Make<TframeBankAccount>(this);
  frameBankAccount->SetName(QStringLiteral("frameBankAccount"));
  frameBankAccount->SetParent(gbExport);
  frameBankAccount->SetBounds(8, 124, 476, 168);
  frameBankAccount->DoCreate();
  // The school's own account: no other owner.
  for (TControl* c : {static_cast<TControl*>(frameBankAccount->cbOtherOwner), static_cast<TControl*>(frameBankAccount->oeOwnerData1),
                      static_cast<TControl*>(frameBankAccount->oeOwnerData2), static_cast<TControl*>(frameBankAccount->oeOwnerData3),
                      static_cast<TControl*>(frameBankAccount->oeOwnerData4)})
    if (c) c->SetVisible(false);

  const auto read = [](const char* AKey) { return TSettings::GetStr(QLatin1String(AKey)).trimmed(); };
  // The keys have to match those in Save, or a saved value would not come back at the next
  // opening.
  FSchoolName = read("SCHOOL_NAME_EXP_CHRG");
  FSchoolBankAccNo = read("SCHOOL_BANKACC_NO");
  FSchoolBankAccBID = read("SCHOOL_BANKACC_BID");
  FSchoolCity = read("SCHOOL_UNV_CITY");
  FSchoolStreet = read("SCHOOL_UNV_STREET");
  FSchoolZip = read("SCHOOL_UNV_ZIP");
  FSchoolNIP = read("SCHOOL_NIP");
  FMeanPrecision = read("SN_MEAN_PREC");
  eSchoolName->SetText(FSchoolName);
  eStreet->SetText(FSchoolStreet);
  eCity->SetText(FSchoolCity);
  eZip->SetText(FSchoolZip);
  eNIP->SetText(FSchoolNIP);
  eMeanPrec->SetText(FMeanPrecision);
  const TTASettings* s = TASettings();
  // Without the settings object, or with a start date of 0 or less, the filter keeps the full
  // range set above.
  if (s && s->ChrgDefDateFrom.Value() > 0) {
    orfDefDates->SetFullRange(false);
    orfDefDates->SetDateFrom(s->ChrgDefDateFrom);
    orfDefDates->SetDateTo(s->ChrgDefDateTo);
  }
}

void TfrmChrgConfig::DoShow() {
  TLigForm::DoShow();
  frameBankAccount->DoShow(wtEdit);
  // The account is passed here, after the frame's own DoShow, and not in AfterConstruction.
  // Showing the same window again puts back the values read at construction.
  frameBankAccount->SetAccount(FSchoolBankAccBID, FSchoolBankAccNo);
}

void TfrmChrgConfig::BeforeDestruction() {
  // Pairs with DoCreate and runs before the base class does its part; the test covers a form
  // destroyed before the frame was made.
  if (frameBankAccount) frameBankAccount->DoDestroy();
  TLigForm::BeforeDestruction();
}

bool TfrmChrgConfig::Save() {
  // Comes first, so a refused account leaves every setting unwritten.
  if (!frameBankAccount->ValidateAccount()) return false;
  QString account = frameBankAccount->GetAccount();
  // An account of nothing but slashes and blanks counts as empty and is stored as empty text. The
  // test works on a copy, because a filled-in account keeps its slashes.
  if (QString(account).remove(u'/').trimmed().isEmpty()) account.clear();
  TSettings::SetValue(QStringLiteral("SCHOOL_NAME_EXP_CHRG"), eSchoolName->Text().trimmed());
  TSettings::SetValue(QStringLiteral("SCHOOL_BANKACC_NO"), account);
  TSettings::SetValue(QStringLiteral("SCHOOL_BANKACC_BID"), frameBankAccount->GetFBankCD());
  TSettings::SetValue(QStringLiteral("SCHOOL_UNV_STREET"), eStreet->Text().trimmed());
  TSettings::SetValue(QStringLiteral("SCHOOL_UNV_CITY"), eCity->Text().trimmed());
  TSettings::SetValue(QStringLiteral("SCHOOL_UNV_ZIP"), eZip->Text().trimmed());
  TSettings::SetValue(QStringLiteral("SCHOOL_NIP"), eNIP->Text().trimmed());
  TSettings::SetValue(QStringLiteral("SN_MEAN_PREC"), eMeanPrec->Text().trimmed());
  TTASettings* s = TASettings();
  if (orfDefDates->FullRange()) {
    TSettings::SetValue(QStringLiteral("CHRG_DEFDATE_HI"), QString());
    TSettings::SetValue(QStringLiteral("CHRG_DEFDATE_LO"), QString());
    // The object is reset too; otherwise the next opening would still show the old range.
    if (s) s->ChrgDefDateFrom = s->ChrgDefDateTo = TDateTime();
  } else {
    const TDateTime from = orfDefDates->DateFrom(), to = orfDefDates->DateTo();
    TSettings::SetValue(QStringLiteral("CHRG_DEFDATE_LO"), FormatDateTime(QStringLiteral("yyyy-mm-dd"), from));
    TSettings::SetValue(QStringLiteral("CHRG_DEFDATE_HI"), FormatDateTime(QStringLiteral("yyyy-mm-dd"), to));
    // AfterConstruction reads this same object, so the new range shows at the next opening without
    // the stored texts being read again.
    if (s) {
      s->ChrgDefDateFrom = from;
      s->ChrgDefDateTo = to;
    }
  }
  // Set last, once the values are written, since it ends the modal display.
  SetModalResult(mrOk);
  return true;
}

void ShowChargesConfig(TComponent* AOwner) {
  auto* w = Make<TfrmChrgConfig>(AOwner);
  // ShowModal returns only after the window is closed, so it can be freed next. Its result is
  // dropped: the caller does not learn whether anything was saved.
  w->ShowModal();
  w->Free();
}

void RegisterChargesConfigWindow() {
  // The registered function only makes the window; unlike ShowChargesConfig it neither shows nor
  // frees it.
  RegisterModalWindow(QStringLiteral("TfrmChrgConfig"),
                      [](TComponent* AOwner) -> TCustomForm* { return Make<TfrmChrgConfig>(AOwner); });
}
