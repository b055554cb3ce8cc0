/*
 * Fills in and closes three kinds of modal dialog for a test. Each function probes the form with
 * dynamic_cast and returns false, leaving it untouched, when it is another kind, so a responder
 * can try them in turn. Otherwise it sets the controls and the modal result and returns true, also
 * after a cancel: true means recognised, not accepted.
 */
#include "tests/didactics/GroupOpsDialogs.h"

#include "Components/edits/LigCheckBox.h"
#include "Components/edits/LigLabel.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigDatePicker.h"
#include "Components/grids/DialogMultiType.h"
#include "Components/controls/LigPanel.h"
#include "dictionaries/dialogs/UI.Dialogs.h"
#include "dictionaries/windows/DialogDictPick.h"

bool AnswerDictCombo(TCustomForm& AForm, const QString& AKey, QString* AFirstKey, QString* AChosen) {
  auto* d = dynamic_cast<TfrmDialogDictCombo*>(&AForm);
  if (!d) return false;
  // Read before any choice is made, so the caller gets the preselected key even when the dialog is
  // then cancelled.
  if (AFirstKey) *AFirstKey = d->cbDict->SelectedKey();
  if (AKey.isEmpty()) {
    AForm.SetModalResult(mrCancel);
    return true;
  }
  if (AKey == QLatin1String("last")) d->cbDict->SetItemIndex(d->cbDict->Items().Count() - 1);
  else d->cbDict->SetSelectedKey(AKey);
  if (AChosen) *AChosen = d->cbDict->SelectedKey();
  AForm.SetModalResult(mrOk);
  return true;
}

bool AnswerDefenceDialog(TCustomForm& AForm, TDateTime ADate, QString& AHeader, QString& AOK, bool& AChecked) {
  auto* d = dynamic_cast<TfrmDialogMultiType*>(&AForm);
  if (!d) return false;
  AHeader = d->headerCaption->Caption();
  AOK = d->bbOK->Caption();
  auto* box = dynamic_cast<TLigCheckBox*>(d->pMain->FindComponent(QStringLiteral("DEFENCE_POSTPONED")));
  auto* date = dynamic_cast<TLigDatePicker*>(d->pMain->FindComponent(QStringLiteral("DEFENCE_DATE")));
  // With either field missing, AHeader and AOK are already filled but AChecked keeps the caller's
  // value.
  if (!box || !date) {
    AForm.SetModalResult(mrCancel);
    return true;
  }
  AChecked = box->Checked();
  date->SetDate(ADate);
  AForm.SetModalResult(mrOk);
  return true;
}

bool AnswerExamVectorDialog(TCustomForm& AForm, const QStringList& AKeys) {
  auto* d = dynamic_cast<TfrmChooseExamVectorDialog*>(&AForm);
  if (!d) return false;
  if (AKeys.isEmpty()) {
    AForm.SetModalResult(mrCancel);
    return true;
  }
  TLigComboBox* combos[] = {d->cbUnv, d->cbFac, d->cbMjr, d->cbSem, d->cbSemno, d->cbSsys, d->cbStyp};
  // QStringList::value gives an empty string past the end, so a shorter list passes an empty key
  // to the remaining combos.
  for (int i = 0; i < 7; ++i) combos[i]->SetSelectedKey(AKeys.value(i));
  AForm.SetModalResult(mrOk);
  return true;
}
