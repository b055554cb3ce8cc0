/*
 * Builds the dialog that enters or changes one disclosure of a student's data, and holds the
 * dictionary reader that fills its lists. The constructor copies the record, FormShow puts it on
 * the controls, and btnSaveClick writes a changed copy that replaces the held record only after
 * SaveDataShare succeeds. ReloadConfig resets both lists and the date, so whatever has to survive
 * it is set again afterwards, by FormShow for a stored entry and by btnEditDicClick for the user's
 * current choices.
 */
#include "security/DataShare.GUI.AE.h"

#include "Components/controls/LigGroupBox.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigDatePicker.h"
#include "Components/grids/LigMemo.h"
#include "foundation/table/DbRecord.h"
#include "foundation/table/DbTable.h"
#include "middletier/Gateway.RequestParams.h"
#include "platform/core/Classes.h"
#include "platform/core/Messages.h"
#include "platform/core/SysUtils.h"
#include "platform/ui/Forms.h"
#include "security/Security.Controls.h"

// The join finds the values by the dictionary's name, so callers need no dictionary ID. IDX gives
// the order and CD settles ties. A failed read returns an empty list, which callers cannot tell
// from a dictionary without entries.
QList<QPair<int, QString>> ConfigDictionaryEntries(const QString& ADictionary) {
  QList<QPair<int, QString>> out;
  TNoDataRightsScope noRights;
  TDbTable t(QStringLiteral("G_DIC_VALUES V JOIN G_DICTIONARIES D ON (D.ID = V.GDICTIONARIES_ID)"),
             QStringLiteral("V.CD, V.NME, V.IDX"), QStringLiteral("V.CD"),
             QStringLiteral("D.NAME = ") + QuotedStr(ADictionary), QStringLiteral("V.IDX, V.CD"));
  if (!t.ReadFromTable_Limit(0, QString(), QString(), drmNormal, false)) return out;
  for (TDbRecord* r : t) out.append({r->GetAsInteger(QStringLiteral("CD")), r->GetValue(QStringLiteral("NME"))});
  return out;
}

namespace {

using SecurityControls::AddLabel;
using SecurityControls::Place;
using SecurityControls::PlaceField;

// Names and keys are collected in the same pass because they belong together by position: the
// third name has the third key. The first entry becomes the selection, so earlier choices are
// lost; with an empty dictionary nothing is selected here.
void FillCombo(TLigComboBox* ACombo, const QString& ADictionary) {
  TStringList names, keys;
  for (const auto& [cd, name] : ConfigDictionaryEntries(ADictionary)) {
    keys.Add(QString::number(cd));
    names.Add(name);
  }
  ACombo->SetItems(names);
  ACombo->SetKeyItems(keys);
  if (names.Count() > 0) ACombo->SetItemIndex(0);
}

// Selects the item of AKey when the list has one; otherwise the selection stays.
void SelectKeyIfListed(TLigComboBox* ACombo, const QString& AKey) {
  // When the key is gone from the list, the first entry that FillCombo selected remains.
  if (!AKey.isEmpty() && ACombo->KeyItems().IndexOf(AKey) >= 0) ACombo->SetSelectedKey(AKey);
}

}  // namespace

// Only stores the record; the controls do not exist until AfterConstruction has run and have no
// values until FormShow.
TfrmDataShareAE::TfrmDataShareAE(TComponent* AOwner, const TDataShareRecord& ARecord)
    : TLigForm(AOwner), FDSRecord(ARecord) {}

void TfrmDataShareAE::AfterConstruction() {
  TLigForm::AfterConstruction();
  SetName(QStringLiteral("frmDataShareAE"));
  SetCaption(QStringLiteral("Udostępnianie danych osobowych"));
  BorderStyle = bsDialog;
  Position = poOwnerFormCenter;
  SetBounds(0, 0, 520, 470);

  gbStudent = Place<TLigGroupBox>(this, this, "gbStudent", 8, 8, 496, 112);
  gbStudent->SetCaption(QStringLiteral("Dane studenta"));
  AddLabel(this, gbStudent, QStringLiteral("Imię i nazwisko :"), 12, 24);
  eStudent = PlaceField<TLigEdit>(this, gbStudent, "eStudent", 150, 24, 330, 22);
  AddLabel(this, gbStudent, QStringLiteral("Nr albumu/fak :"), 12, 52);
  eAlbum = PlaceField<TLigEdit>(this, gbStudent, "eAlbum", 150, 52, 200, 22);
  AddLabel(this, gbStudent, QStringLiteral("PESEL :"), 12, 80);
  ePesel = PlaceField<TLigEdit>(this, gbStudent, "ePesel", 150, 80, 200, 22);
  // The student cannot be changed here. These edits are for display, and btnSaveClick does not
  // read them back.
  for (TLigEdit* e : {eStudent, eAlbum, ePesel}) e->SetReadOnly(true);

  AddLabel(this, this, QStringLiteral("Odbiorca :"), 20, 132);
  cbDataRecipient = PlaceField<TLigComboBox>(this, this, "cbDataRecipient", 158, 132, 300, 22);
  btnEditDic = Place<TLigBitBtn>(this, this, "btnEditDic", 464, 131, 40, 24);
  btnEditDic->SetCaption(QStringLiteral("..."));
  btnEditDic->OnClick = [this](TObject*) { btnEditDicClick(); };
  AddLabel(this, this, QStringLiteral("Decyzja :"), 20, 162);
  cbShareDecision = PlaceField<TLigComboBox>(this, this, "cbShareDecision", 158, 162, 300, 22);
  AddLabel(this, this, QStringLiteral("Data :"), 20, 192);
  dpShareDate = PlaceField<TLigDatePicker>(this, this, "dpShareDate", 158, 192, 120, 22);

  gbInfo = Place<TLigGroupBox>(this, this, "gbInfo", 8, 224, 496, 170);
  gbInfo->SetCaption(QStringLiteral("Zakres danych / uwagi"));
  mShareInfo = Place<TLigMemo>(this, gbInfo, "mShareInfo", 10, 22, 476, 138);
  mShareInfo->SetMaxLength(2000);
  mShareInfo->SetWordWrap(true);

  btnSave = Place<TLigBitBtn>(this, this, "btnSave", 304, 404, 96, 31);
  btnSave->SetCaption(QStringLiteral("Zapisz"));
  btnSave->SetDefault(true);
  btnSave->OnClick = [this](TObject*) { btnSaveClick(); };
  btnCancel = Place<TLigBitBtn>(this, this, "btnCancel", 408, 404, 96, 31);
  btnCancel->SetCaption(QStringLiteral("Anuluj"));
  btnCancel->Cancel = true;
  // Cancel needs no handler: the modal result ends the dialog and FDSRecord keeps the values it
  // was built with.
  btnCancel->ModalResult = mrCancel;
  // The record is loaded at each show, so showing the dialog again drops unsaved input and starts
  // from FDSRecord.
  OnShow = [this](TObject*) { FormShow(); };
}

void TfrmDataShareAE::ReloadConfig() {
  FillCombo(cbDataRecipient, QStringLiteral("DIC_DATA_RECIPIENT"));
  FillCombo(cbShareDecision, QStringLiteral("DIC_SHARE_DECISION"));
  dpShareDate->SetDate(Date());
  TLigForm::ReloadConfig();
}

void TfrmDataShareAE::btnEditDicClick() {
  // The editor changes the lists, not this entry: what the user has chosen
  // and typed stays through the reload, a recipient the editor deleted
  // excepted.
  const QString recipient = cbDataRecipient->SelectedKey(), decision = cbShareDecision->SelectedKey();
  const TDateTime date = dpShareDate->Date();
  // With no hook installed the lists are still read again and the choices put back. The remarks
  // need no saving, as ReloadConfig does not touch them.
  if (EditConfigDictionaryHook) EditConfigDictionaryHook(QStringLiteral("DIC_DATA_RECIPIENT"), cbDataRecipient->iKey());
  ReloadConfig();
  SelectKeyIfListed(cbDataRecipient, recipient);
  SelectKeyIfListed(cbShareDecision, decision);
  dpShareDate->SetDate(date);
}

void TfrmDataShareAE::FormShow() {
  // Has to come first. It leaves the first recipient, the first decision and today's date, which
  // are the defaults of a new entry; for a stored one the lines below overwrite them, and in the
  // other order the stored values would be lost.
  ReloadConfig();
  const TStudentBasicData& s = FDSRecord.Student;
  // Both texts go into one arg call, which replaces the markers in a single pass, so a "%2" inside
  // a forename is not taken for a marker.
  eStudent->SetText(QStringLiteral("%1 %2").arg(s.Forename, s.Name));
  eAlbum->SetText(QStringLiteral("%1/%2").arg(s.Album).arg(s.Degno));
  ePesel->SetText(s.Pesel);
  mShareInfo->SetText(FDSRecord.ShareInfo);
  // An ID of 0 or less means a new entry, which keeps the defaults.
  if (FDSRecord.ID > 0) {
    dpShareDate->SetDate(FDSRecord.ShareDate);
    cbDataRecipient->SetiKey(FDSRecord.DataRecipientCD);
    cbShareDecision->SetiKey(FDSRecord.ShareDecisionCD);
  }
}

void TfrmDataShareAE::btnSaveClick() {
  // Checked before anything is copied or written, so a refused date leaves the dialog open and the
  // record as it was.
  if (!DataShareDateAllowed(dpShareDate->Date())) {
    MsgWarning(QStringLiteral("Nie można wpisać przyszłej daty"));
    return;
  }
  // Starting from the held record carries over the fields that have no input here, such as ID and
  // Student. Working on a copy means a failed save leaves FDSRecord unchanged.
  TDataShareRecord r = FDSRecord;
  r.DataRecipientCD = cbDataRecipient->iKey();
  r.ShareDecisionCD = cbShareDecision->iKey();
  r.ShareDate = dpShareDate->Date();
  r.ShareInfo = mShareInfo->Text();
  QString error;
  if (!SaveDataShare(r, error)) {
    // The dialog stays open with what was typed.
    MsgError(QStringLiteral("Błąd zapisu rekordu udostępniania danych||%1").arg(error));
    return;
  }
  // From here Record() returns the saved values. This has to precede the modal result only in the
  // sense that the caller reads the record after the dialog ends.
  FDSRecord = r;
  SetModalResult(mrOk);
}
