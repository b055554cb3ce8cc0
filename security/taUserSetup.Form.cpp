/*
 * Builds the user settings window in code and moves values between its controls and the current
 * user. AfterConstruction creates the controls and fills the look and the mail separator once;
 * FormShow loads the photo option, the login and the lock time at each showing. On OK, btnOKClick
 * packs the controls' contents into a TUserSetupValues and passes it to SaveUserSetup, which does
 * the checking and storing. The window closes with mrOk only when that call returns true.
 */
#include "security/taUserSetup.Form.h"

#include "Components/controls/LigGroupBox.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigCheckBox.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/filters/LigComboBox.h"
#include "Components/grids/LigGrid.h"
#include "middletier/DataModel.G.Settings.h"
#include "platform/core/Classes.h"
#include "platform/core/IniFiles.h"
#include "platform/ui/Forms.h"
#include "security/Security.Controls.h"
#include "security/taUser.h"
#include "security/taUserSetup.h"

namespace {

using SecurityControls::AddLabel;
using SecurityControls::Place;
using SecurityControls::PlaceField;

// Names and keys are parallel lists: the same index in both must describe the same colour, because
// SelectedKey is what gets stored while the user sees the name.
void FillColours(TLigComboBox* ACombo) {
  TStringList names, keys;
  for (const TSkinColour& c : SkinColours()) {
    names.Add(c.Name);
    keys.Add(c.Key);
  }
  ACombo->SetItems(names);
  ACombo->SetKeyItems(keys);
}

// Selects the key of AColour, or the item AFallback when none matches.
void SelectColour(TLigComboBox* ACombo, int AColour, int AFallback) {
  // Rebuilds the palette's key format, "$" and eight upper-case hex digits: 13296600 becomes
  // "$00CAE3D8", the first palette entry. Without the padding or the upper case the text would
  // differ from the stored keys. Reading the selection back shows whether the key was found.
  const QString key = QStringLiteral("$%1").arg(quint32(AColour), 8, 16, QLatin1Char('0')).toUpper();
  ACombo->SetSelectedKey(key);
  if (ACombo->SelectedKey() != key) ACombo->SetItemIndex(AFallback);
}

}  // namespace

// The control pointers stay null until AfterConstruction has run.
TfrmUserSetup::TfrmUserSetup(TComponent* AOwner) : TLigForm(AOwner) {}

// Empty when the shell has installed no hook; FormShow then skips reading the login.
QString TfrmUserSetup::IniPath() const { return WorkstationIniHook ? WorkstationIniHook() : QString(); }

void TfrmUserSetup::AfterConstruction() {
  TLigForm::AfterConstruction();
  SetName(QStringLiteral("frmUserSetup"));
  SetCaption(QStringLiteral("Ustawienia użytkownika"));
  BorderStyle = bsDialog;
  Position = poMainFormCenter;
  SetBounds(0, 0, 760, 420);
  AddLabel(this, this, QStringLiteral("Ustawienia użytkownika"), 12, 6, 400);

  gbBasic = Place<TLigGroupBox>(this, this, "gbBasic", 8, 32, 360, 330);
  gbBasic->SetCaption(QStringLiteral("Podstawowe"));
  AddLabel(this, gbBasic, QStringLiteral("Domyślny login :"), 12, 24);
  eLogin = PlaceField<TLigEdit>(this, gbBasic, "eLogin", 170, 24, 170, 22);
  eLogin->SetCharCase(ecUpperCase);
  AddLabel(this, gbBasic, QStringLiteral("Blokada po :"), 12, 54);
  eLockScreenMins = PlaceField<TLigEdit>(this, gbBasic, "eLockScreenMins", 170, 54, 60, 22);
  // Digits only and at most three of them match the 0 to 999 range that SaveUserSetup checks
  // again.
  eLockScreenMins->SetDataType(edtCardinal);
  eLockScreenMins->SetMaxLength(3);
  eLockScreenMins->SetHint(QStringLiteral(
      "Jeśli użytkownik nie rusza myszką przez powyżej określony czas to ekran Tarvo jest blokowany hasłem (ale "
      "tylko wtedy gdy blokowanie ekranu jest włączone przez administratora)."));
  labMins = AddLabel(this, gbBasic, QStringLiteral("minut"), 236, 54, 80);
  chbPhotoAutoShow = Place<TLigCheckBox>(this, gbBasic, "chbPhotoAutoShow", 12, 90, 330, 20);
  chbPhotoAutoShow->SetCaption(QStringLiteral("Auto-pokazywanie zdjęć studentów"));
  AddLabel(this, gbBasic, QStringLiteral("i kandydatów"), 30, 110);
  AddLabel(this, gbBasic, QStringLiteral("Separator adresów e-mail :"), 12, 150, 160);
  eMailSeparator = PlaceField<TLigEdit>(this, gbBasic, "eMailSeparator", 170, 150, 60, 22);
  eMailSeparator->SetDataType(edtASCII);
  eMailSeparator->SetHint(QStringLiteral(
      "Separator adresów dla zewnętrznego programu pocztowego (np. MS Outlook). Domyślnie przecinek."));

  gbLook = Place<TLigGroupBox>(this, this, "gbLook", 376, 32, 376, 330);
  gbLook->SetCaption(QStringLiteral("Wygląd aplikacji"));
  AddLabel(this, gbLook, QStringLiteral("Przykład wyglądu listy:"), 12, 20);
  ogExample = Place<TLigGrid>(this, gbLook, "ogExample", 12, 42, 350, 110);
  ogExample->SetSimpleMode(true);
  ogExample->SetGridColumns(QStringLiteral("COL1,COL2,COL3"), QString(), QStringLiteral("Kolumna 1,Kolumna 2,Kolumna 3"));
  AddLabel(this, gbLook, QStringLiteral("Schemat kolorów :"), 12, 166);
  cmbColorScheme = PlaceField<TLigComboBox>(this, gbLook, "cmbColorScheme", 140, 166, 220, 22);
  AddLabel(this, gbLook, QStringLiteral("Kolory list :"), 12, 196);
  cmbGrid = PlaceField<TLigComboBox>(this, gbLook, "cmbGrid", 140, 196, 220, 22);
  // Both lists must be filled before SelectColour runs below, since it can only select a key that
  // is already there.
  FillColours(cmbColorScheme);
  FillColours(cmbGrid);
  chbDisableGradients = Place<TLigCheckBox>(this, gbLook, "chbDisableGradients", 12, 232, 340, 20);
  chbDisableGradients->SetCaption(QStringLiteral("Wyłącz płynne przejścia kolorów"));
  chbDisableNewSkin = Place<TLigCheckBox>(this, gbLook, "chbDisableNewSkin", 12, 258, 340, 20);
  chbDisableNewSkin->SetCaption(QStringLiteral("Wyłącz nowy wygląd Tarvo"));

  btnOK = Place<TLigBitBtn>(this, this, "btnOK", 548, 374, 96, 31);
  btnOK->SetCaption(QStringLiteral("&Zapisz"));
  btnOK->SetDefault(true);
  // The button gets no ModalResult of its own, unlike btnCancel: a refused save must leave the
  // window open with the input intact.
  btnOK->OnClick = [this](TObject*) { btnOKClick(); };
  btnCancel = Place<TLigBitBtn>(this, this, "btnCancel", 652, 374, 96, 31);
  btnCancel->SetCaption(QStringLiteral("Z&amknij"));
  btnCancel->Cancel = true;
  btnCancel->ModalResult = mrCancel;

  const TUser& user = CurrentUser();
  SelectColour(cmbColorScheme, user.SkinMainColor, 0);
  // A SkinGridColor of 0, its initial value, gives "$00000000", which is not in the palette, so
  // the list falls back to item 8, "Morski". The fallbacks are positions and depend on the order
  // in SkinColours.
  SelectColour(cmbGrid, user.SkinGridColor, 8);
  // From here on the look and the separator are set for the window's lifetime; showing the same
  // window again does not reload them.
  chbDisableGradients->SetChecked(user.NoGradients);
  chbDisableNewSkin->SetChecked(user.OldSkin);
  eMailSeparator->SetText(TSettings::StrDef(QStringLiteral("MAIL_CLIENT_SEPARATOR"), QStringLiteral(",")));
  OnShow = [this](TObject*) { FormShow(); };
}

void TfrmUserSetup::FormShow() {
  TUser& user = CurrentUser();
  // The result is not needed: if reading fails, the window shows what the user object already
  // holds.
  user.ReadSetup();
  chbPhotoAutoShow->SetChecked(user.PhotoAutoShow);
  // Cleared first so that a window shown again without an ini path does not keep the earlier
  // login. The value is also the reference by which SaveUserSetup sees whether the login was
  // edited.
  FShownLogin.clear();
  if (const QString ini = IniPath(); !ini.isEmpty())
    FShownLogin = TIniFile(ini).ReadString(QStringLiteral("USER"), QStringLiteral("LOGIN"), QString());
  eLogin->SetText(FShownLogin);
  eLockScreenMins->SetText(QString::number(user.LockScreenMins));
  labMins->SetCaption(MinutesWord(user.LockScreenMins));
}

void TfrmUserSetup::btnOKClick() {
  TUserSetupValues v;
  v.PhotoAutoShow = chbPhotoAutoShow->Checked();
  v.LayoutColor = cmbColorScheme->SelectedKey();
  v.LayoutGrid = cmbGrid->SelectedKey();
  v.NoGradients = chbDisableGradients->Checked();
  v.OldSkin = chbDisableNewSkin->Checked();
  v.MailSeparator = eMailSeparator->Text();
  // Lock time and separator go over as typed; trimming, range checks and defaults belong to
  // SaveUserSetup.
  v.LockScreenMins = eLockScreenMins->Text();
  v.Login = eLogin->Text();
  v.ShownLogin = FShownLogin;
  if (SaveUserSetup(v, IniPath())) SetModalResult(mrOk);
}
