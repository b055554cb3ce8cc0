/*
 * Lets the user choose, add, delete and set as default the signature a message is shown under.
 * LoadSignatures fills the combo and, in step with it, FOwners, so one item index reads both the
 * text and the owner of a signature. Adding and deleting change the table and then load the list
 * again, while a new default only updates the setting and the buttons. cbSignatureChange sets the
 * buttons from the chosen item and FDefSigKey, and runs after each load. AfterConstruction has to
 * run before LoadSignatures, since it creates the combo and the buttons.
 */
#include "messaging/MsgSignature.h"

#include "Components/controls/LigPlace.h"
#include "Components/edits/LigSpeedButton.h"
#include "Components/filters/LigComboBox.h"
#include "Components/grids/DialogMultiType.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/table/DbTable.h"
#include "foundation/text/LibStrings.h"
#include "middletier/DataModel.G.Settings.h"
#include "platform/core/Messages.h"
#include "security/taUser.h"

namespace Messaging {

namespace {
const QString kTable = QStringLiteral("G_MESSAGES_SIGNATURE");
}

TframeMsgSignature::TframeMsgSignature(TComponent* AOwner) : TLigFrame(AOwner) {}

void TframeMsgSignature::AfterConstruction() {
  TLigFrame::AfterConstruction();
  SetBounds(0, 0, 420, 30);
  cbSignature = PlaceControl<TLigComboBox>(this, this, "cbSignature", 70, 4, 260, 22);
  cbSignature->SetCaption(QStringLiteral("Podpis :"));
  cbSignature->OnChange = [this](TObject*) { cbSignatureChange(); };
  // One row per button: where it stands, the member that receives the pointer and the method a
  // click runs.
  const struct {
    const char* Name;
    const char* Caption;
    const char* Hint;
    int Left;
    TLigSpeedButton** Button;
    void (TframeMsgSignature::*Click)();
  } buttons[] = {{"btnSigAdd", "+", "Dodaj", 334, &btnSigAdd, &TframeMsgSignature::btnSigAddClick},
                 {"btnSigDel", "-", "Usuń", 360, &btnSigDel, &TframeMsgSignature::btnSigDelClick},
                 {"btnSigDef", "*", "Ustaw jako domyślny", 386, &btnSigDef, &TframeMsgSignature::btnSigDefClick}};
  for (const auto& b : buttons) {
    TLigSpeedButton* button = PlaceControl<TLigSpeedButton>(this, this, b.Name, b.Left, 3, 24, 24);
    button->SetCaption(QString::fromUtf8(b.Caption));
    button->SetHint(QString::fromUtf8(b.Hint));
    button->SetShowHint(true);
    // The method pointer is captured by value, because the table it comes from is gone once
    // AfterConstruction returns.
    button->OnClick = [this, click = b.Click](TObject*) { (this->*click)(); };
    *b.Button = button;
  }
}

QString TframeMsgSignature::OwnName() {
  const TUser& u = CurrentUser();
  return StrAsSurname(u.FirstName) + QLatin1Char(' ') + StrAsSurname(u.SurName);
}

void TframeMsgSignature::LoadSignatures() {
  cbSignature->Clear();
  // FOwners is cleared and filled together with the combo; an item added to one and not the other
  // would give later items the wrong owner.
  FOwners.clear();
  cbSignature->AddItem(OwnName(), QStringLiteral("0"));
  FOwners << 0;
  FDefSigKey = TSettings::IntDef(kDefaultSignatureSetting, 0);
  const int user = CurrentUser().UserCode();
  auto rows = QuickSELECTToTable(kTable, QStringLiteral("ID|SIGNATURE, USER_CD"),
                                 QStringLiteral("USER_CD=0 OR USER_CD=%1").arg(user), 500, 0,
                                 QStringLiteral("USER_CD, ID"));
  if (rows)
    for (rows->First(); !rows->Eof(); rows->NextRow()) {
      cbSignature->AddItem(rows->GetFieldCurRecNoNull(2).trimmed(), rows->GetFieldCurRec(1).trimmed());
      FOwners << rows->GetFieldCurRec(3).trimmed().toInt();
    }
  // The default may name a row that is no longer there; the own name at index 0 is chosen then.
  // FDefSigKey keeps the old key in that case, so the default button stays enabled and the user
  // can store 0 instead.
  cbSignature->SelectItemByKey(FDefSigKey);
  if (cbSignature->ItemIndex() < 0) cbSignature->SetItemIndex(0);
  cbSignatureChange();
}

// An owner of 0 stands both for the own-name item and for a signature for everybody, so callers
// also look at the key to tell them apart.
int TframeMsgSignature::ChosenOwner() const {
  const int i = cbSignature->ItemIndex();
  return i >= 0 && i < FOwners.size() ? FOwners[i] : -1;
}

bool TframeMsgSignature::SignatureChosen() const { return cbSignature->ItemIndex() > 0; }

QString TframeMsgSignature::ChosenText() const {
  const int i = cbSignature->ItemIndex();
  return i > 0 ? cbSignature->Items()[i] : OwnName();
}

void TframeMsgSignature::cbSignatureChange() {
  const int key = cbSignature->iKey();
  // A signature for everybody is deleted only by an administrator.
  const bool mayDelete = key != 0 && cbSignature->ItemIndex() > 0 && (ChosenOwner() != 0 || CurrentUser().IsAdmin());
  btnSigDel->SetEnabled(mayDelete);
  // Disabled while the chosen item is the default already: with FDefSigKey 7, item 7 turns the
  // button off and item 0 turns it on.
  btnSigDef->SetEnabled(cbSignature->ItemIndex() >= 0 && key != FDefSigKey);
}

void TframeMsgSignature::btnSigAddClick() {
  TEditDialogComponent text(QStringLiteral("SIGNATURE"));
  text.Caption = QStringLiteral("Podpis");
  text.MaxLength = 50;
  TCheckBoxDialogComponent global(QStringLiteral("GLOBAL"));
  global.Caption = QStringLiteral("Dla wszystkich");
  global.State = false;
  const auto answers = TDialogMultiType::GetParams(QStringLiteral("Proszę dodać podpis"), {&text, &global},
                                                   QStringLiteral("OK"), QStringLiteral("Anuluj"));
  if (!answers || !answers->isOK) return;
  const QString signature = answers->GetEditParams(QStringLiteral("SIGNATURE")).Text.trimmed();
  if (signature.isEmpty()) {
    MsgWarning(QStringLiteral("Podpis nie może być pusty."));
    return;
  }
  TUpdateInsertSQL uis;
  // Owner 0 makes the signature visible to everybody, as LoadSignatures selects rows of owner 0
  // along with the user's own.
  uis.Put(QStringLiteral("USER_CD"), answers->GetCheckBoxParams(QStringLiteral("GLOBAL")).Checked
                                         ? 0
                                         : CurrentUser().UserCode());
  uis.Put(QStringLiteral("SIGNATURE"), signature.left(50));
  uis.Insert(kTable, tfNoFooter);
  LoadSignatures();
}

void TframeMsgSignature::btnSigDelClick() {
  const int key = cbSignature->iKey();
  const int owner = ChosenOwner();
  // The same rule that enables the button is checked again before anything is deleted; the
  // own-name item has key 0 and no row to delete.
  if (key == 0 || owner < 0 || (owner == 0 && !CurrentUser().IsAdmin())) return;
  if (!MsgQuestion(QStringLiteral("Czy na pewno usunąć wybrany podpis?"))) return;
  // The owner is part of the condition: a user deletes only the user's own
  // rows (and an administrator those for everybody).
  if (!SQL::Delete(kTable, QStringLiteral("ID=%1 AND USER_CD=%2").arg(key).arg(owner))) return;
  // Deleting the default would leave the setting pointing at a missing row, so it goes back to 0,
  // the own name. Only the current user's setting is changed; for another user with that default,
  // LoadSignatures falls back to the first item.
  if (key == FDefSigKey) {
    FDefSigKey = 0;
    TSettings::SetValue(kDefaultSignatureSetting, 0, CurrentUser().UserCode());
  }
  LoadSignatures();
}

void TframeMsgSignature::btnSigDefClick() {
  const int key = cbSignature->iKey();
  TSettings::SetValue(kDefaultSignatureSetting, key, CurrentUser().UserCode());
  // FDefSigKey has to follow the setting before the buttons are refreshed, or the default button
  // would stay enabled.
  FDefSigKey = key;
  cbSignatureChange();
}

}  // namespace Messaging
