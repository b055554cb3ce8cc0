/*
 * Builds two small fixed-size dialogs in code, one comparing two version texts and one showing the
 * program's own. Both follow the same path: the form is made without an owner, its
 * AfterConstruction sets up the window and creates the labels and the OK button, and ShowAndFree
 * runs it modally and releases it. The mismatch dialog needs one more step in between, SetMode,
 * which fills in the texts that depend on the case.
 */
#include "shell/settings/taVersionMismatch.h"

#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigLabel.h"
#include "shell/tools/taTools.h"


#ifndef TARVO_MAKER_CONTACT
// Used only when the build defines no value of its own. A replacement must be a string literal,
// because QStringLiteral cannot take a variable.
#define TARVO_MAKER_CONTACT "Velmo Comp."
#endif
#ifndef TARVO_MAKER_WEB
#define TARVO_MAKER_WEB ""
#endif

namespace {

// Automatic sizing is switched off before the bounds are set, so a caption assigned later cannot
// change the label's place or size.
TLigLabel* MakeLabel(TLigForm* AForm, const QString& AName, int X, int Y, int W, int H, bool AWrap = false) {
  auto* l = Make<TLigLabel>(AForm);
  l->SetName(AName);
  l->SetParent(AForm);
  l->SetAutoSize(false);
  l->SetWordWrap(AWrap);
  l->SetBounds(X, Y, W, H);
  return l;
}

// With both Default and Cancel set, Enter and Esc alike close the dialog with mrOk. The callers
// centre the 93-pixel button: (420 - 93) / 2 is 163.5, hence X = 164, and (360 - 93) / 2 gives
// 134.
TLigBitBtn* MakeOK(TLigForm* AForm, int X, int Y) {
  auto* b = Make<TLigBitBtn>(AForm);
  b->SetName(QStringLiteral("bbOK"));
  b->SetParent(AForm);
  b->SetBounds(X, Y, 93, 31);
  b->SetCaption(QStringLiteral("&OK"));
  b->SetDefault(true);
  b->Cancel = true;
  b->ModalResult = mrOk;
  return b;
}

// Shows the window modally and frees it, whatever happens meanwhile.
void ShowAndFree(TLigForm* AForm) {
  // The destructor also runs when ShowModal throws. The forms passed in have no owner that would
  // free them, so this is their one release, and AForm must not be used after the call.
  struct TGuard {
    TLigForm* Form;
    ~TGuard() { Form->Free(); }
  } guard{AForm};
  AForm->ShowModal();
}

void PrepareDialog(TLigForm* AForm, const QString& AName, const QString& ACaption, int AWidth, int AHeight) {
  AForm->SetName(AName);
  AForm->SetCaption(ACaption);
  AForm->BorderStyle = bsDialog;
  AForm->Position = poScreenCenter;
  AForm->Font().SetName(QStringLiteral("Tahoma"));
  AForm->Font().SetHeight(-11);
  AForm->SetClientWidth(AWidth);
  AForm->SetClientHeight(AHeight);
}

}  // namespace

TfrmVersionMismatch::TfrmVersionMismatch(TComponent* AOwner) : TLigForm(AOwner) {}

// The base class goes first, then the window, then its controls. SetMode writes to labels created
// here, so it can be called only after this has run.
void TfrmVersionMismatch::AfterConstruction() {
  TLigForm::AfterConstruction();
  PrepareDialog(this, QStringLiteral("frmVersionMismatch"), QStringLiteral("Niezgodność wersji"), 420, 200);
  lMain = MakeLabel(this, QStringLiteral("lMain"), 12, 12, 396, 56, true);
  lMain->Font().SetStyle(fsBold);
  lDbCaption = MakeLabel(this, QStringLiteral("lDbCaption"), 12, 76, 140, 16);
  lDbCaption->SetCaption(QStringLiteral("Wersja bazy danych:"));
  lDbVersion = MakeLabel(this, QStringLiteral("lDbVersion"), 160, 76, 248, 16);
  lAppCaption = MakeLabel(this, QStringLiteral("lAppCaption"), 12, 96, 140, 16);
  lAppCaption->SetCaption(QStringLiteral("Wersja aplikacji:"));
  lAppVersion = MakeLabel(this, QStringLiteral("lAppVersion"), 160, 96, 248, 16);
  lNote = MakeLabel(this, QStringLiteral("lNote"), 12, 122, 396, 32, true);
  lNote->SetCaption(QStringLiteral("Proszę zgłosić problem administratorowi celem wykonania odpowiedniego skryptu."));
  bbOK = MakeOK(this, 164, 160);
}

// Only 255 selects the text saying the program will close; any other value gives the warning that
// work may go on. This sets texts and the stored mode only: ending the program is left to
// CheckDatabaseVersion.
void TfrmVersionMismatch::SetMode(quint8 AMode, const QString& ADatabaseVersion, const QString& AProgramVersion) {
  FMode = AMode;
  lMain->SetCaption(AMode == 255
                        ? QStringLiteral("Wykryto niezgodność wersji programu i bazy danych. Kontynuowanie pracy jest "
                                         "niemożliwe. Program zostanie zamiknięty.")
                        : QStringLiteral("Wykryto niezgodność wersji programu i bazy danych. Kontynuowanie pracy jest "
                                         "możliwe ale może wiązać się z błędnym działaniem niektórych funkcji "
                                         "programu."));
  lDbVersion->SetCaption(ADatabaseVersion);
  lAppVersion->SetCaption(AProgramVersion);
}

void ShowVersionMismatch(quint8 AMode, const QString& ADatabaseVersion, const QString& AProgramVersion) {
  auto* form = Make<TfrmVersionMismatch>(nullptr);
  form->SetMode(AMode, ADatabaseVersion, AProgramVersion);
  ShowAndFree(form);
}

TfrmAbout::TfrmAbout(TComponent* AOwner) : TLigForm(AOwner) {}

void TfrmAbout::AfterConstruction() {
  TLigForm::AfterConstruction();
  PrepareDialog(this, QStringLiteral("frmAbout"), QStringLiteral("O programie"), 360, 150);
  lName = MakeLabel(this, QStringLiteral("lName"), 12, 12, 336, 20);
  lName->Font().SetStyle(fsBold);
  lName->SetCaption(QStringLiteral("Tarvo Klient"));
  QString version;
  lVersion = MakeLabel(this, QStringLiteral("lVersion"), 12, 36, 336, 16);
  lVersion->SetCaption(QStringLiteral("Wersja: ") + TOOL_GetVersionText(version));
  lContact = MakeLabel(this, QStringLiteral("lContact"), 12, 56, 336, 16);
  lContact->SetCaption(QStringLiteral(TARVO_MAKER_CONTACT));
  lWeb = MakeLabel(this, QStringLiteral("lWeb"), 12, 76, 336, 16);
  lWeb->SetCaption(QStringLiteral(TARVO_MAKER_WEB));
  bbOK = MakeOK(this, 134, 110);
}

void ShowAbout() {
  ShowAndFree(Make<TfrmAbout>(nullptr));
}
