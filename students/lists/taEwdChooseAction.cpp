/*
 * Asks the user to pick one of several operations and gives back its code; a separate function
 * tests whether an operation may run in a given status. ChooseRegistryOperation makes the form,
 * fills it, runs it modally and reads the code before the form is destroyed. ChosenCode is the one
 * test of a valid choice: the state of OK, its click and CloseQuery go by it.
 */
#include "students/lists/taEwdChooseAction.h"

#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigLabel.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigListBox.h"
#include "dictionaries/DataModel.ActionsDef.h"
#include "dictionaries/DataModel.DicLibrary.h"

#include <memory>

TfrmChooseAction::TfrmChooseAction(TComponent* AOwner) : TLigForm(AOwner) {}

void TfrmChooseAction::AfterConstruction() {
  TLigForm::AfterConstruction();
  SetName(QStringLiteral("frmChooseAction"));
  SetCaption(QStringLiteral("Ewidencja: wybór operacji"));
  BorderStyle = bsDialog;
  Position = poScreenCenter;
  SetBounds(0, 0, 400, 300);
  lblChoose = Make<TLigLabel>(this);
  lblChoose->SetName(QStringLiteral("lblChoose"));
  lblChoose->SetParent(this);
  lblChoose->SetBounds(12, 10, 370, 18);
  lblChoose->SetCaption(QStringLiteral("Wybierz operację:"));
  lbActions = Make<TLigListBox>(this);
  lbActions->SetName(QStringLiteral("lbActions"));
  lbActions->SetParent(this);
  lbActions->SetBounds(12, 32, 370, 180);
  lbActions->OnChange = [this](TObject*) { UpdateButtons(); };
  btnOK = Make<TLigBitBtn>(this);
  btnOK->SetName(QStringLiteral("btnOK"));
  btnOK->SetParent(this);
  btnOK->SetBounds(289, 225, 93, 31);
  btnOK->SetCaption(QStringLiteral("OK"));
  btnOK->SetDefault(true);
  btnOK->OnClick = [this](TObject*) {
    if (!ChosenCode().isEmpty()) SetModalResult(mrOk);
  };
  UpdateButtons();
}

void TfrmChooseAction::SetActions(const QStringList& ACodes, const QStringList& ANames) {
  // The codes are stored before the list is filled, because a change event of the list runs
  // UpdateButtons, which reads them.
  FCodes = ACodes;
  TStringList names;
  for (const QString& n : ANames) names.Add(n);
  lbActions->SetItems(names);
  lbActions->SetItemIndex(-1);
  UpdateButtons();
}

QString TfrmChooseAction::ChosenCode() const {
  const int i = lbActions ? lbActions->ItemIndex() : -1;
  // The row picks the code at the same position: with codes "5" and " 7 " row 1 gives "7". A row
  // beyond the codes, or one with a blank code, counts as no choice.
  return i >= 0 && i < FCodes.size() ? FCodes[i].trimmed() : QString();
}

bool TfrmChooseAction::CloseQuery() { return !ChosenCode().isEmpty() && TLigForm::CloseQuery(); }

void TfrmChooseAction::UpdateButtons() {
  if (btnOK) btnOK->SetEnabled(!ChosenCode().isEmpty());
}

QString ChooseRegistryOperation(const QStringList& ACodes, const QStringList& ANames) {
  std::unique_ptr<TfrmChooseAction> form(Make<TfrmChooseAction>(nullptr));
  form->SetActions(ACodes, ANames);
  form->ShowModal();
  return form->ChosenCode();
}

bool IsActionEnabledInStatus(const TLigComboBox& ACombo, const QString& AStatus) {
  if (ACombo.ItemIndex() < 0) return false;
  bool ok = false;
  const int code = ACombo.SelectedKey().trimmed().toInt(&ok);
  if (!ok) return false;
  const TTAEwdActionsDef* defs = TPDictionary::GetPDicActionsDef();
  if (!defs) return false;
  bool isNumber = false;
  // Text such as " 3 " is read as 3, while an empty text or "3a" is tested as status 0 and not
  // refused, unlike a bad operation code above.
  int status = AStatus.trimmed().toInt(&isNumber);
  if (!isNumber) status = 0;
  // A code without a definition is reported and refused.
  return defs->ActionEnabled(code, status);
}
