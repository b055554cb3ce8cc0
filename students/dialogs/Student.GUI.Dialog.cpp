/*
 * Builds the shared frame of the student parameter dialogs, a button bar and an empty pMain for
 * derived classes to fill, and maps the two buttons to modal results.
 */
#include "students/dialogs/Student.GUI.Dialog.h"

#include "Components/controls/LigPanel.h"
#include "Components/controls/LigPlace.h"
#include "Components/edits/LigBitBtn.h"
#include "platform/core/DateTime.h"

TfrmStudentParamsDialog::TfrmStudentParamsDialog(TComponent* AOwner) : TLigForm(AOwner) {}

// Derived classes call this before placing their own controls, because pMain does not exist until
// it has run.
void TfrmStudentParamsDialog::AfterConstruction() {
  TLigForm::AfterConstruction();
  BorderStyle = bsDialog;
  Position = poScreenCenter;
  SetBounds(0, 0, 480, 300);
  pButtons = PlaceControl<TLigPanel>(this, this, "pButtons", 0, 260, 480, 40);
  pButtons->SetAlign(alBottom);
  auto* right = PlaceControl<TLigPanel>(this, pButtons, "pButtonsRight", 250, 0, 230, 40);
  right->SetAlign(alRight);
  right->BevelOuter = bvNone;
  btnOK = PlaceControl<TLigBitBtn>(this, right, "btnOK", 6, 4, 106, 31);
  btnOK->SetCaption(QStringLiteral("OK"));
  btnOK->OnClick = [this](TObject*) { btnOKClick(); };
  btnCancel = PlaceControl<TLigBitBtn>(this, right, "btnCancel", 118, 4, 106, 31);
  btnCancel->SetCaption(QStringLiteral("Anuluj"));
  btnCancel->OnClick = [this](TObject*) { btnCancelClick(); };
  pMain = PlaceControl<TLigPanel>(this, this, "pMain", 0, 0, 480, 260);
  // Takes the space left above the bottom-aligned button panel.
  pMain->SetAlign(alClient);
  pMain->BevelOuter = bvNone;
}

void TfrmStudentParamsDialog::btnOKClick() {
  if (CheckOK()) SetModalResult(mrOk);
}

void TfrmStudentParamsDialog::btnCancelClick() { SetModalResult(mrCancel); }

// In this pattern mm is the month and nn the minutes.
QString StudentDialogDateTime(TDateTime ADate) { return FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss.z"), ADate); }
