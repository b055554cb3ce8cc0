/*
 * Asks for the options of the student import in a modal window and copies them into the caller's
 * structure. AfterConstruction builds the controls with their starting values, and GetOptions
 * reads them back once the window has closed with OK. AskImportStudOptions ties the two together
 * and owns the form meanwhile. After a cancel nothing is copied, so the caller's options stay as
 * they were.
 */
#include "didactics/students/taDidImportStudOptions.h"

#include <QStringList>
#include <algorithm>

#include "Components/controls/LigPanel.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigCheckBox.h"
#include "Components/edits/LigLabel.h"
#include "Components/filters/LigComboBox.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "dictionaries/windows/WindowParts.h"
#include "didactics/students/taDidImportStud.h"
#include "didactics/students/taDidRecOptions.h"
#include "platform/core/Messages.h"
#include "shell/settings/taSettings.h"

// Builds the window in code. The semester combo is filled here, before the window can be shown or
// read.
void TfrmMonitImportStud::AfterConstruction() {
  TLigForm::AfterConstruction();
  SetName(QStringLiteral("frmMonitImportStud"));
  BorderStyle = bsDialog;
  Position = poOwnerFormCenter;
  Font().SetName(QStringLiteral("Tahoma"));
  Font().SetHeight(-11);
  SetCaption(QStringLiteral("Dydaktyka: Import studentów i wpisów"));
  SetWidth(460);
  SetHeight(300);

  TLigPanel* bottom = MakeChild<TLigPanel>(this, this, "pBottom", alBottom);
  bottom->SetHeight(45);
  btnOK = MakeChild<TLigBitBtn>(this, bottom, "btnOK");
  btnOK->SetBounds(ClientWidth() - 200, 6, 93, 31);
  btnOK->SetCaption(QStringLiteral("&OK"));
  btnOK->SetGlyphKind(gkOK);
  // Enter presses OK and Escape presses Cancel; each button closes the window through its modal
  // result, so neither needs a handler.
  btnOK->SetDefault(true);
  btnOK->ModalResult = mrOk;
  btnCancel = MakeChild<TLigBitBtn>(this, bottom, "btnCancel");
  btnCancel->SetBounds(ClientWidth() - 103, 6, 93, 31);
  btnCancel->SetCaption(QStringLiteral("&Anuluj"));
  btnCancel->SetGlyphKind(gkCancel);
  btnCancel->Cancel = true;
  btnCancel->ModalResult = mrCancel;

  TLigPanel* main = MakeChild<TLigPanel>(this, this, "pMain", alClient);
  main->BevelOuter = bvNone;
  lHeader = MakeChild<TLigLabel>(this, main, "lHeader");
  lHeader->SetBounds(12, 8, ClientWidth() - 24, 18);
  lHeader->SetCaption(QStringLiteral("Import studentów i wpisów z CSV"));
  lHeader->Font().SetStyle(fsBold);
  lInfo = MakeChild<TLigLabel>(this, main, "lInfo");
  lInfo->SetBounds(12, 30, ClientWidth() - 24, 16);
  lInfo->SetCaption(QStringLiteral("Określ sposób działania operacji"));

  TLigLabel* lSemTitle = MakeChild<TLigLabel>(this, main, "lSemTitle");
  lSemTitle->SetBounds(12, 56, ClientWidth() - 24, 16);
  lSemTitle->SetCaption(QStringLiteral("Do którego semestru importować wpisy:"));
  lSem = MakeChild<TLigLabel>(this, main, "lSem");
  lSem->SetBounds(20, 81, 70, 16);
  lSem->SetCaption(QStringLiteral("Semestr :"));
  ocbSem = MakeChild<TLigComboBox>(this, main, "ocbSem");
  ocbSem->SetBounds(96, 78, 220, 22);
  FillSemesterCombo(ocbSem);

  // Creates a box, stores it in the form's field passed by reference and ticks it. All four
  // options therefore start switched on.
  const auto box = [&](TLigCheckBox*& ABox, const char* AName, const char* ACaption, int ATop) {
    ABox = MakeChild<TLigCheckBox>(this, main, AName);
    ABox->SetBounds(20, ATop, ClientWidth() - 70, 19);
    ABox->SetCaption(QString::fromUtf8(ACaption));
    ABox->SetChecked(true);
  };
  box(chbMakeMissingSemHead, "chbMakeMissingSemHead", "Generuj brakujące nagłówki semestrów", 112);
  box(chbModifySemHead, "chbModifySemHead", "Modyfikuj nagłówki semestrów", 134);
  box(chbOverwriteMJR, "chbOverwriteMJR", "Aktualizuj kierunek, specjalność, specjalizację", 156);
  box(cbAddNewOnly, "cbAddNewOnly", "Dodaj tylko studentów, których nie ma w bazie", 178);
  // Generating the missing headers means writing into them.
  chbMakeMissingSemHead->OnClick = [this](TObject*) {
    if (chbMakeMissingSemHead->Checked()) chbModifySemHead->SetChecked(true);
  };
  btnHintOverwriteMJR = MakeChild<TLigBitBtn>(this, main, "btnHintOverwriteMJR");
  btnHintOverwriteMJR->SetBounds(ClientWidth() - 44, 154, 24, 22);
  btnHintOverwriteMJR->SetCaption(QStringLiteral("?"));
  // The button only shows a text and sets no modal result, so the options window stays open. The
  // text tells what chbOverwriteMJR decides when the major vector alone differs: overwrite it from
  // the file, or stop and let the user choose.
  btnHintOverwriteMJR->OnClick = [](TObject*) {
    MsgInfo(QStringLiteral(
        "Jeśli to pole bedzie zaznaczone, to wtedy gdy wszystkie inne porównywane parametry (wydział, semestr "
        "studiów, typ studiów, nazwisko,....) będą takie same, to przy niezgodnosci wektora (mjr, spc, spz) "
        "nadpisujemy cały ten wektor danymi z pliku CSV.||||Jesli pole nie będzie zaznaczone, to wektor (mjr, spc, "
        "spz) traktujemy jak inne i przy niezgodności zatrzymujemy program i użytkownik wybiera co wpisać."));
  };
}

// Fills the five members that this window decides and leaves the rest of AOptions untouched. It
// reads the live controls, so the form must still exist.
void TfrmMonitImportStud::GetOptions(TStudentCSVImportOptions& AOptions) const {
  // The tick on header changes is passed on as a level in text form, "3" when set and "1" when
  // not, unlike the other boxes, which are passed as booleans.
  AOptions.Level = chbModifySemHead->Checked() ? QStringLiteral("3") : QStringLiteral("1");
  AOptions.MakeMissingSemHead = chbMakeMissingSemHead->Checked();
  AOptions.OverwriteMJR = chbOverwriteMJR->Checked();
  AOptions.AddNewOnly = cbAddNewOnly->Checked();
  // The key arrives as text; with no usable number in it, the semester becomes 0.
  AOptions.Semester = ocbSem->SelectedKey().trimmed().toInt();
}

// False means the user did not confirm, and AOptions is then unchanged. The guard frees the form
// on both ways out, so the options are copied out before the return.
bool AskImportStudOptions(TComponent* AOwner, TStudentCSVImportOptions& AOptions) {
  TFreeOnExit<TfrmMonitImportStud> guard(Make<TfrmMonitImportStud>(AOwner));
  if (guard.Form->ShowModal() != mrOk) return false;
  guard.Form->GetOptions(AOptions);
  return true;
}
