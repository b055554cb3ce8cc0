/*
 * Builds and runs the form that adds or edits one row of D_PLACES, a teaching place keyed by its
 * object and code. Init creates the controls, fills their lists and binds them to the table's
 * fields, so it has to come before the other methods. University, faculty and unit form a cascade
 * that shares FUnitKeys, with FFilling raised while code rather than the user changes the combos.
 * OnLoad also remembers the stored key, and OnValidate ends in ChangeKey, which compares the typed
 * code with it and renames the record in the database before the other fields are saved.
 */
#include "timetable/places/taDidPlacesAE.h"

#include "Components/controls/LigPanel.h"
#include "Components/controls/LigPlace.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigCheckBox.h"
#include "Components/edits/LigEdit.h"
#include "Components/filters/LigComboBox.h"
#include "didactics/offer/taDidOfferCombos.h"
#include "didactics/units/taDidText.h"
#include "foundation/link/DbAP_Functions.h"
#include "foundation/table/DbTable.h"
#include "platform/core/Messages.h"
#include "platform/ui/Forms.h"

namespace {

const QString kPlaces = QStringLiteral("D_PLACES");
const QString kKeyQuestion = QStringLiteral(
    "[big]Zostało zmienione pole kluczowe.[/big]||Operacja zmiany tego pola może potrwać kilka minut.||||Czy chcesz "
    "kontynuować?");

}  // namespace

// Init creates these three combo wrappers with plain new and gives them no owner, so they are
// released here.
TfrmDidPlacesAE::~TfrmDidPlacesAE() {
  delete FUnv;
  delete FFac;
  delete FIns;
}

void TfrmDidPlacesAE::Init() {
  SetName(QStringLiteral("frmDidPlacesAE"));
  SetCaptionAdd(QStringLiteral("Dydaktyka: dodawanie miejsca zajęć"));
  SetCaptionEdit(QStringLiteral("Dydaktyka: edycja miejsca zajęć"));
  const auto combo = [this](const char* AName, const char* ACaption, int ATop, int AWidth) {
    auto* c = PlaceControl<TLigComboBox>(this, pMain, AName, 150, ATop, AWidth, 22);
    c->SetCaption(QString::fromUtf8(ACaption));
    c->SetDropDownCount(12);
    return c;
  };
  const auto edit = [this](const char* AName, const char* ACaption, int ALeft, int ATop, int AWidth, int ALength) {
    auto* e = PlaceControl<TLigEdit>(this, pMain, AName, ALeft, ATop, AWidth, 22);
    e->SetCaption(QString::fromUtf8(ACaption));
    e->SetMaxLength(ALength);
    return e;
  };
  ocbObject = combo("ocbObject", "Obiekt :", 60, 480);
  ocbObject->SetDropDownCount(15);
  eCode = edit("eCode", "Kod :", 150, 90, 200, 20);
  eCode->SetCharCase(ecUpperCase);
  btnUnlock = PlaceControl<TLigBitBtn>(this, pMain, "btnUnlock", 356, 89, 24, 24);
  btnUnlock->SetHint(QStringLiteral("Odblokuj edycję pól kluczowych"));
  btnUnlock->OnClick = [this](TObject*) { UnlockKeyClick(); };
  eName = edit("eName", "Nazwa :", 150, 120, 480, 100);
  ocbDUnv = combo("ocbDUnv", "Uczelnia :", 150, 420);
  ocbDFac = combo("ocbDFac", "Wydział :", 178, 420);
  ocbDIns = combo("ocbDIns", "Jednostka :", 206, 420);
  ocbKind = combo("ocbKind", "Rodzaj :", 236, 300);
  eNMax = edit("eNMax", "Max. liczba miejsc :", 150, 266, 120, 3);
  eRem = edit("eRem", "Uwagi :", 150, 296, 480, 200);
  chbArc = PlaceControl<TLigCheckBox>(this, pMain, "chbArc", 150, 328, 160, 18);
  chbArc->SetCaption(QStringLiteral("Archiwalne"));

  // The buildings: code / name / city / address.
  TDbTable objects(QStringLiteral("D_OBJECTS"), QStringLiteral("CODE,NAME,CITY,ADDRESS"), QStringLiteral("CODE"),
                   QString(), QStringLiteral("CODE"));
  objects.SetTableMode(tmSimple);
  // The item shows all four columns but its key is the code alone. If the read fails the list
  // stays empty, and OnValidate then refuses the form for want of an object.
  if (objects.SilientReadFromTable())
    for (int r = 0; r < objects.Count(); ++r)
      ocbObject->AddItem(QStringLiteral("%1 / %2 / %3 / %4")
                             .arg(DidTableCell(objects, r, 0), DidTableCell(objects, r, 1), DidTableCell(objects, r, 2),
                                  DidTableCell(objects, r, 3)),
                         DidTableCell(objects, r, 0));
  FillDictionaryCombo(ocbKind, QStringLiteral("DIC_PLCKIND"));
  FUnv = new TLigVectorCombo(ocbDUnv);
  FFac = new TLigVectorCombo(ocbDFac);
  FIns = new TLigVectorCombo(ocbDIns);
  // The universities must be in the list before the cascade runs, since the lower levels depend on
  // the one chosen.
  FFilling = true;
  FillDidUniversities(ocbDUnv);
  TOOL_DidUnitCombosChange(FUnv, FFac, FIns, FUnitKeys);
  FFilling = false;
  for (TLigComboBox* c : {ocbDUnv, ocbDFac, ocbDIns})
    c->OnChange = [this](TObject*) {
      UnitChange();
      AnyChange();
    };
  for (TLigComboBox* c : {ocbObject, ocbKind}) c->OnChange = [this](TObject*) { AnyChange(); };

  // Fields and controls are paired by position, ten of each, from OBJ_CD with ocbObject to ARC
  // with chbArc. A field added to one list needs its control at the same place in the other.
  LinkDB(kPlaces, QStringLiteral("OBJ_CD,CODE,NAME,DUNV,DFAC,DINS,KIND,NMAX,REM,ARC"), aiCloseAfterInsert,
         {ocbObject, eCode, eName, ocbDUnv, ocbDFac, ocbDIns, ocbKind, eNMax, eRem, chbArc});
  CheckAccessRight = true;
}

// Refilling the lower combos can raise their own OnChange, which leads back here; the flag stops
// that nested call from restarting the cascade.
void TfrmDidPlacesAE::UnitChange() {
  if (FFilling) return;
  FFilling = true;
  TOOL_DidUnitCombosChange(FUnv, FFac, FIns, FUnitKeys);
  FFilling = false;
}

void TfrmDidPlacesAE::OnShowInsert() {
  TFormBaseAE::OnShowInsert();
  UnitChange();
  ocbObject->SetEnabled(true);
  eCode->SetEnabled(true);
  btnUnlock->SetVisible(false);
}

// Object and code form the key, so an existing record opens with both locked and the unlock button
// in view.
void TfrmDidPlacesAE::OnShowEdit() {
  TFormBaseAE::OnShowEdit();
  ocbObject->SetEnabled(false);
  eCode->SetEnabled(false);
  btnUnlock->SetVisible(true);
}

void TfrmDidPlacesAE::OnLoad() {
  // The cascade: each level is refilled for the one above before its key.
  FFilling = true;
  const auto value = [this](const char* AField) { return DBRec->GetValue(QString::fromLatin1(AField)).trimmed(); };
  // Cleared so that the keys of a previously loaded record do not carry over into this cascade.
  FUnitKeys = TDidUnitKeys{};
  ocbDUnv->SetSelectedKey(value("DUNV"));
  TOOL_DidUnitCombosChange(FUnv, FFac, FIns, FUnitKeys);
  // A level of key 0 (none) stays as the cascade left it.
  if (value("DFAC").toInt() != 0) ocbDFac->SetSelectedKey(value("DFAC"));
  TOOL_DidUnitCombosChange(FUnv, FFac, FIns, FUnitKeys);
  if (value("DINS").toInt() != 0) ocbDIns->SetSelectedKey(value("DINS"));
  TOOL_DidUnitCombosChange(FUnv, FFac, FIns, FUnitKeys);
  FFilling = false;
  // Kept trimmed, like the typed text in ChangeKey, so that padding alone never looks like a
  // changed key.
  FStoredObject = value("OBJ_CD");
  FStoredCode = value("CODE");
  eCode->SetText(FStoredCode);
}

// Works as a toggle: an open code field is locked at once, a locked one opens only after a
// confirmed question. Locking keeps the typed text, and ChangeKey goes by that text, not by
// whether the field is enabled.
void TfrmDidPlacesAE::UnlockKeyClick() {
  if (eCode->Enabled()) {
    eCode->SetEnabled(false);
    ocbObject->SetEnabled(false);
    return;
  }
  if (MsgQuestion(DidUnlockQuestion)) eCode->SetEnabled(true);
}

bool TfrmDidPlacesAE::OnValidate() {
  bool seatsOk = false;
  const int seats = eNMax->Text().trimmed().toInt(&seatsOk);
  // All conditions are evaluated up front, but only the first bad one is reported, in the order of
  // the fields on the form. For the seats, "120" and "0" pass, while an empty field, "-1" and
  // "1000" are refused.
  const struct {
    bool Bad;
    const char* Warning;
    TLigFocusable* Focus;
  } checks[] = {
      {ocbObject->SelectedKey().trimmed().isEmpty(), "Wybierz obiekt!", ocbObject},
      {eCode->Text().trimmed().isEmpty(), "Pole 'Kod' musi być wypełnione!", eCode},
      {ocbDUnv->ItemIndex() < 0 || ocbDUnv->SelectedKey().toInt() <= 0, "Wybierz uczelnię!", ocbDUnv},
      {ocbKind->ItemIndex() < 0, "Wybierz rodzaj miejsca zajęć!", ocbKind},
      {!seatsOk || seats < 0 || eNMax->Text().trimmed().size() > 3,
       "Pole 'Max. liczba miejsc' musi zawierać liczbę całkowitą (najwyżej 3 cyfry)!", eNMax},
  };
  for (const auto& c : checks)
    if (c.Bad) {
      MsgWarning(QString::fromUtf8(c.Warning));
      // A locked field, such as the object while editing, may be unable to take the focus; the
      // warning is shown all the same.
      if (c.Focus->CanFocus()) c.Focus->SetFocus();
      return false;
    }
  // Comes last because it writes to the database, which must not happen while another field is
  // still invalid.
  return ChangeKey();
}

// Returns true when saving may go on: for a new record, an unchanged code or a completed rename.
// Refusal or failure puts the stored code back and fails the validation.
bool TfrmDidPlacesAE::ChangeKey() {
  if (WindowType != wtEdit) return true;
  const QString typed = eCode->Text().trimmed();
  if (typed == FStoredCode) return true;
  if (!MsgQuestion(kKeyQuestion)) {
    eCode->SetText(FStoredCode);
    return false;
  }
  const TCursor saved = Screen->Cursor();
  Screen->SetCursor(crHourGlass);
  QString reply;
  // Both keys carry the stored object, so only the code part changes: object "A" with code "101"
  // retyped as "102" goes from "A{$}101" to "A{$}102".
  const int n = SQLChangeCode(kPlaces, FStoredObject + QStringLiteral("{$}") + FStoredCode,
                              FStoredObject + QStringLiteral("{$}") + typed, reply);
  // Restored before the result is tested, so that both outcomes get the old cursor back.
  Screen->SetCursor(saved);
  if (n <= 0) {
    eCode->SetText(FStoredCode);
    return false;
  }
  // From here the new code is the stored one, so validating again does not repeat the rename.
  FStoredCode = typed;
  // The record as stored now: the save writes only the other changes.
  if (DBRec) DBRec->ReadFromTable(RecordWhere(), QString());
  return true;
}
