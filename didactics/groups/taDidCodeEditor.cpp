/*
 * Edits one record identified by CODE, with its name and its university, faculty and institute;
 * Shape and the "Extra" calls supply what differs between tables. ReadFromTable loads a record
 * before the window is shown, FormShow then settles the starting state, and Save validates,
 * renames the key if needed and writes. FRecPresent decides between insert and update, and FKey
 * keeps the code as stored. FPainting is raised while the code itself fills controls, so that
 * their change handlers do nothing.
 */
#include "didactics/groups/taDidCodeEditor.h"

#include "didactics/units/taDidText.h"

#include <QScopeGuard>
#include <QStringList>

#include "Components/controls/LigPlace.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/filters/LigComboBox.h"
#include "Components/grids/LigGrid.h"
#include "didactics/offer/taDidOfferCombos.h"
#include "foundation/link/DbAP_Functions.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/table/DbTable.h"
#include "platform/core/Messages.h"
#include "platform/ui/PageControl.h"
#include "security/taDBAccess.h"

// The three combo wrappers are created with plain new in AfterConstruction and are given only
// their combo, not an owner, so they are deleted here.
TDidCodeEditor::~TDidCodeEditor() {
  delete FUnv;
  delete FFac;
  delete FIns;
}

TTabSheet* TDidCodeEditor::AddPage(const char* AName, const char* ACaption) {
  auto* t = Make<TTabSheet>(this);
  t->SetName(QString::fromLatin1(AName));
  t->SetPageControl(pcMain);
  t->SetCaption(QString::fromUtf8(ACaption));
  return t;
}

void TDidCodeEditor::AfterConstruction() {
  TLigForm::AfterConstruction();
  const TShape& s = Shape();
  const TDidEditorShell shell = BuildDidEditor(this, s.Name, s.Width, s.Height);
  lHeader = shell.Header;
  lHeader->SetCaption(QStringLiteral("Kod / nazwa : - - -"));
  btnSave = shell.Save;
  btnSave->OnClick = [this](TObject*) { Save(); };
  btnClose = shell.Close;
  pcMain = shell.Pages;
  tsData = AddPage("tsData", s.DataPage);

  eCode = PlaceControl<TLigEdit>(this, tsData, "eCode", 10, 12, s.CodeLength > 20 ? 420 : 220, 22);
  eCode->SetCaption(QStringLiteral("Kod :"));
  eCode->SetMaxLength(s.CodeLength);
  eCode->SetCharCase(ecUpperCase);
  eCode->OnChange = [this](TObject*) { SetModified(true); };
  eCode->OnExit = [this](TObject*) { CodeExit(); };
  // Placed from the real edge of the code field, whose width depends on the code length: 10 + 220
  // + 6 puts it at 236 for codes of up to 20 characters.
  btnUnlock = PlaceControl<TLigBitBtn>(this, tsData, "btnUnlock", eCode->Left() + eCode->Width() + 6, 11, 24, 24);
  btnUnlock->SetHint(QStringLiteral("Odblokuj edycję pól kluczowych"));
  // Works as a toggle: locking the code again is immediate, unlocking it asks first.
  btnUnlock->OnClick = [this](TObject*) {
    if (eCode->Enabled()) {
      eCode->SetEnabled(false);
      return;
    }
    if (MsgQuestion(DidUnlockQuestion)) eCode->SetEnabled(true);
  };
  const auto combo = [this](const char* AName, const char* ACaption, int ATop) {
    auto* c = PlaceControl<TLigComboBox>(this, tsData, AName, 10, ATop, 420, 22);
    c->SetCaption(QString::fromUtf8(ACaption));
    c->SetDropDownCount(12);
    // UnitChange lowers FPainting again before it returns, so the SetModified after it still takes
    // effect for a user's change. During painting both return at once.
    c->OnChange = [this](TObject*) {
      UnitChange();
      SetModified(true);
    };
    return c;
  };
  cbUnv = combo("cbUnv", "Uczelnia :", 42);
  cbFac = combo("cbFac", "Wydział :", 70);
  cbIns = combo("cbIns", "Jednostka :", 98);
  eName = PlaceControl<TLigEdit>(this, tsData, "eName", 10, 130, 600, 22);
  eName->SetCaption(QStringLiteral("Nazwa :"));
  eName->SetMaxLength(s.NameLength);
  eName->OnChange = [this](TObject*) { SetModified(true); };

  FUnv = new TLigVectorCombo(cbUnv);
  FFac = new TLigVectorCombo(cbFac);
  FIns = new TLigVectorCombo(cbIns);
  // Without the flag, filling the combos could run their OnChange before the window is ready and
  // mark the record as changed.
  FPainting = true;
  FillDidUniversities(cbUnv);
  cbUnv->SetItemIndex(-1);
  FUnitKeys = TDidUnitKeys{};
  TOOL_DidUnitCombosChange(FUnv, FFac, FIns, FUnitKeys);
  FPainting = false;
  OnShow = [this](TObject*) { FormShow(); };
}

// The flag also stops recursion: a combo changed by the call below would otherwise come back here
// through its own OnChange.
void TDidCodeEditor::UnitChange() {
  if (FPainting) return;
  FPainting = true;
  TOOL_DidUnitCombosChange(FUnv, FFac, FIns, FUnitKeys);
  FPainting = false;
}

// Ignored while painting. Saving needs both a change and the edit right, so a record without that
// right can be viewed but its button stays disabled.
void TDidCodeEditor::SetModified(bool AValue) {
  if (FPainting) return;
  FModified = AValue;
  btnSave->SetEnabled(FModified && FEditAccessRight);
}

void TDidCodeEditor::UpdateCaption(bool AEditing) {
  SetCaption(QString::fromUtf8(AEditing ? Shape().EditCaption : Shape().AddCaption));
}

// For an edit, ReadFromTable must have run before the window is shown, because only an add without
// a loaded record is cleared here. The change mark is reset last, after the controls have been
// set.
void TDidCodeEditor::FormShow() {
  if (WinType == wtAdd && !FRecPresent) {
    btnUnlock->SetVisible(false);
    eCode->SetEnabled(true);
    ClearControls();
  } else {
    eCode->SetEnabled(false);
  }
  UpdateCaption(WinType == wtEdit || FRecPresent);
  FModified = false;
  btnSave->SetEnabled(false);
}

// Lowers FPainting at the end whatever it was before, so it should not be called in the middle of
// another painting section.
void TDidCodeEditor::ClearControls() {
  FPainting = true;
  for (TLigEdit* e : {eCode, eName}) e->SetText(QString());
  FUnitKeys = TDidUnitKeys{};
  cbUnv->SetItemIndex(-1);
  TOOL_DidUnitCombosChange(FUnv, FFac, FIns, FUnitKeys);
  ClearExtra();
  FPainting = false;
}

// Also called by CodeExit and Save to switch an open window to a stored record. When the record is
// not found the controls keep their values and FRecPresent is false, which makes a later Save
// insert.
void TDidCodeEditor::ReadFromTable(const QString& AKey) {
  // Runs on each way out, so a freshly read record never counts as changed.
  auto clear = qScopeGuard([this] {
    FModified = false;
    btnSave->SetEnabled(false);
  });
  const QString table = QString::fromLatin1(Shape().Table);
  const QString where = QStringLiteral("CODE=%1").arg(DidQuoted(AKey.trimmed()));
  FEditAccessRight = DBAccessCUBE().OperationGranted(TRecordOperationType::rotEdit, table, where, false);
  // The cells below are read by position: 0 is the code, 1 to 3 the units, 4 the name, and the
  // extra fields follow from 5. A field added here must go after them or shift those numbers.
  QString fields = QStringLiteral("CODE,DUNV,DFAC,DINS,NAME");
  if (!ExtraFields().isEmpty()) fields += u',' + ExtraFields();
  TDbTable t(table, fields, QStringLiteral("CODE"), where, QString());
  t.SetTableMode(tmSimple);
  FRecPresent = t.SilientReadFromTable() && t.Count() > 0;
  if (!FRecPresent) return;
  FKey = DidTableCell(t, 0, 0);
  FPainting = true;
  eCode->SetText(FKey);
  eName->SetText(DidTableCell(t, 0, 4));
  // Goes from the university down and updates the combos after each key, so that a lower combo is
  // brought into line with the unit above it before its own key is set.
  for (const auto& [combo, col] : {std::pair{cbUnv, 1}, std::pair{cbFac, 2}, std::pair{cbIns, 3}}) {
    combo->SetSelectedKey(DidTableCell(t, 0, col));
    TOOL_DidUnitCombosChange(FUnv, FFac, FIns, FUnitKeys);
  }
  QStringList extra;
  for (int c = 5; c < t.FieldCount(); ++c) extra << DidTableCell(t, 0, c);
  PaintExtra(extra);
  FPainting = false;
  lHeader->SetCaption(QStringLiteral("Kod / nazwa : %1 / %2").arg(FKey, eName->Text().trimmed()));
  ShowRecord();
}

// Typing an existing code while adding turns the window into an edit of that record, and the
// stored values replace those typed so far. Once the record is loaded, FRecPresent makes further
// calls return at once.
void TDidCodeEditor::CodeExit() {
  if (WinType != wtAdd || FRecPresent) return;
  const QString code = eCode->Text().trimmed();
  if (code.isEmpty()) return;
  if (SQL::Count(QStringLiteral("CODE"), QString::fromLatin1(Shape().Table),
                 QStringLiteral("CODE=%1").arg(DidQuoted(code))) > 0) {
    ReadFromTable(code);
    WinType = wtEdit;
    eCode->SetEnabled(false);
    btnUnlock->SetVisible(true);
    UpdateCaption(true);
  } else {
    UpdateCaption(false);
  }
}

// True means that Save may go on, also when there was nothing to rename. A refusal or a failed
// rename puts the stored code back in the field and stops the save.
bool TDidCodeEditor::ChangeKey() {
  const QString typed = eCode->Text().trimmed();
  if (!FRecPresent || typed == FKey) return true;
  if (!MsgQuestion(DidKeyQuestion)) {
    eCode->SetText(FKey);
    return false;
  }
  QString reply;
  if (SQLChangeCode(QString::fromLatin1(Shape().Table), FKey, typed, reply) <= 0) {
    eCode->SetText(FKey);
    return false;
  }
  // Kept in step with the table, so a repeated Save does not try the same rename again.
  FKey = typed;
  return true;
}

void TDidCodeEditor::Save() {
  if (!FModified || !FEditAccessRight) return;
  // The first failing check gives the warning and the focus, so the order here is the order the
  // user sees. Only the university is required; faculty and institute may be left out.
  const struct {
    bool Empty;
    const char* Warning;
    TLigFocusable* Focus;
  } checks[] = {
      {eCode->Text().trimmed().isEmpty(), "Pole 'Kod' musi być wypełnione!", eCode},
      {cbUnv->ItemIndex() < 0 || cbUnv->SelectedKey().toInt() <= 0, "Wybierz uczelnię!", cbUnv},
      {eName->Text().trimmed().isEmpty(), "Pole 'Nazwa' musi być wypełnione!", eName},
  };
  for (const auto& c : checks)
    if (c.Empty) {
      MsgWarning(QString::fromUtf8(c.Warning));
      if (c.Focus->CanFocus()) c.Focus->SetFocus();
      return;
    }
  if (!ChangeKey()) return;
  const TShape& s = Shape();
  const QString table = QString::fromLatin1(s.Table);
  const QString code = eCode->Text().trimmed();
  TUpdateInsertSQL uis;
  // With PadCode the code is stored at full width: "AB1" with a length of 6 gets three trailing
  // blanks, and anything longer than 6 is cut.
  uis.Put(QStringLiteral("CODE"), s.PadCode ? code.leftJustified(s.CodeLength, u' ', true) : eCode->Text());
  uis.Put(QStringLiteral("NAME"), eName->Text());
  uis.Put(QStringLiteral("DUNV"), cbUnv->SelectedKey().toInt());
  uis.Put(QStringLiteral("DFAC"), cbFac->SelectedKey().toInt());
  uis.Put(QStringLiteral("DINS"), cbIns->SelectedKey().toInt());
  PutExtra(uis);
  const bool inserting = !FRecPresent;
  // The update can look for the new code because ChangeKey has already renamed the record.
  const bool ok = inserting ? uis.Insert(table, tfWithFooter)
                            : uis.Update(table, QStringLiteral("CODE=%1").arg(DidQuoted(code)), tfWithFooter);
  if (!ok) return;  // the foundation said why; the window keeps its values
  if (LigGrid) LigGrid->Refresh();
  if (!inserting) {
    SetModalResult(mrOk);
    return;
  }
  // After an insert the window stays open on the new record. Reading it back sets FKey,
  // FRecPresent and the edit right, so the next Save updates this row, whereas a successful update
  // closes the window.
  WinType = wtEdit;
  ReadFromTable(code);
  eCode->SetEnabled(false);
  btnUnlock->SetVisible(true);
  UpdateCaption(true);
}
