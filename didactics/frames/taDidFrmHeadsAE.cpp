/*
 * Edits one study-plan frame head and, for a stored head, hosts the lists of its definitions and
 * semester loads. In edit mode ReadFromTable must run before the form is shown: it loads the
 * record, hands the frame's code and owner to both lists and fills the controls; in add mode
 * FormShow empties them instead. Edits pass through SetModified, which is mute while FPainting is
 * set, so filling the controls does not count as a change. Saving runs from the checks through a
 * possible server-side rename to copying the controls into the record and writing it.
 */
#include "didactics/frames/taDidFrmHeadsAE.h"

#include <algorithm>

#include "Components/controls/LigPanel.h"
#include "Components/controls/LigPlace.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigCheckBox.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/edits/LigSpeedButton.h"
#include "Components/filters/LigComboBox.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigNav.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "didactics/frames/taFrameFramesList.h"
#include "didactics/frames/taFrameSemCtrlList.h"
#include "didactics/offer/taDidOfferCombos.h"
#include "didactics/units/taDidText.h"
#include "foundation/link/DbAP_Functions.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/utils/DbConvert.h"
#include "platform/core/Messages.h"
#include "platform/ui/Forms.h"
#include "platform/ui/PageControl.h"
#include "security/taDBAccess.h"

namespace {

const QString kHeadFields = QStringLiteral("CODE,DUNV,DFAC,DINS,NAME,DEFLT,ARC");
const QString kHeadOblig = QStringLiteral("UNV,FAC,MJR,SPC,SPZ,BRANCH,STYP,SSYS,SEMNO,DUNV,DFAC,DINS,SEM");

QString HeadKey(const QString& ACode) { return QStringLiteral("CODE=%1").arg(DidQuoted(ACode)); }

}  // namespace

// Takes the first match in dictionary order; a dictionary that is not available also gives 0.
int DidUnvOfFaculty(int AFac) {
  if (const auto dic = TPseudoDicLibrary::Instance().DidUnitsDictionary())
    for (const TDidUnitsEntry* e : *dic)
      if (e->DidUnitVector.FFaculty == AFac) return e->DidUnitVector.FUniversity;
  return 0;
}

TfrmDidFrmHeadsAE::TfrmDidFrmHeadsAE(TComponent* AOwner) : TLigForm(AOwner) {}

TfrmDidFrmHeadsAE::~TfrmDidFrmHeadsAE() = default;

// Builds the controls, then the two list frames, then the record; ReloadConfig comes after them
// because it fills the owner combo and calls into both frames.
void TfrmDidFrmHeadsAE::AfterConstruction() {
  TLigForm::AfterConstruction();
  const TDidEditorShell shell = BuildDidEditor(this, "frmDidFrmHeadsAE", 760, 520);
  SetCaption(QStringLiteral("Dydaktyka: edycja nagłówka ramówki programowej"));
  Constraints().MinWidth = 633;
  Constraints().MinHeight = 468;
  KeyPreview = true;
  shell.Header->SetCaption(QStringLiteral("Kod / nazwa :"));
  shell.Header->SetWidth(90);
  olCodeName = PlaceControl<TLigLabel>(this, this, "olCodeName", 100, 8, 640, 18);
  olCodeName->SetCaption(QStringLiteral("- - - / - - -"));
  btnSave = shell.Save;
  btnSave->SetName(QStringLiteral("btnSave"));
  btnSave->OnClick = [this](TObject*) { aSaveExecute(); };
  btnClose = shell.Close;
  pcPages = shell.Pages;
  pcPages->SetName(QStringLiteral("pcPages"));
  tsHeader = AddDidEditorPage(this, pcPages, "tsHeader", "Nagłówek");
  tsDefinitions = AddDidEditorPage(this, pcPages, "tsDefinitions", "Definicje");
  tsSemCtrls = AddDidEditorPage(this, pcPages, "tsSemCtrls", "Obciążenia semestralne");
  AddDidSaveShortcut(this, btnSave, [this] { aSaveExecute(); });

  oeCode = DidCaptioned<TLigEdit>(this, tsHeader, "oeCode", "Kod :", 20, 20, 160);
  oeCode->SetDataType(edtCode);
  oeCode->SetCharCase(ecUpperCase);
  oeCode->SetMaxLength(12);
  oeCode->SetEnabled(false);
  // The caption follows the text even while the form is painting; only the modified flag is held
  // back then.
  oeCode->OnChange = [this](TObject*) {
    UpdateCodeName();
    SetModified(true);
  };
  // A button alone in its group with AllowAllUp acts as a toggle. It starts down, which matches
  // the disabled code field.
  sbKeyEdit = PlaceControl<TLigSpeedButton>(this, tsHeader, "sbKeyEdit", 266, 19, 24, 24);
  sbKeyEdit->SetHint(QStringLiteral("Odblokuj edycję pól kluczowych"));
  sbKeyEdit->SetGroupIndex(1);
  sbKeyEdit->SetAllowAllUp(true);
  sbKeyEdit->SetDown(true);
  sbKeyEdit->OnClick = [this](TObject*) { sbKeyEditClick(); };
  oeName = DidCaptioned<TLigEdit>(this, tsHeader, "oeName", "Nazwa :", 20, 50, 400);
  oeName->SetMaxLength(30);
  oeName->OnChange = [this](TObject*) {
    UpdateCodeName();
    SetModified(true);
  };
  ocbOwner = DidCaptioned<TLigComboBox>(this, tsHeader, "ocbOwner", "Wydział :", 20, 80, 400);
  ocbOwner->NotNull = true;
  ocbOwner->OnChange = [this](TObject*) { SetModified(true); };
  chbDeflt = PlaceControl<TLigCheckBox>(this, tsHeader, "chbDeflt", 100, 112, 200, 20);
  chbDeflt->SetCaption(QStringLiteral("Domyślna ramówka"));
  chbDeflt->OnClick = [this](TObject*) { SetModified(true); };
  ocbArc = PlaceControl<TLigCheckBox>(this, tsHeader, "ocbArc", 100, 136, 200, 20);
  ocbArc->SetCaption(QStringLiteral("Archiwalny"));
  ocbArc->OnClick = [this](TObject*) { SetModified(true); };

  FrameFramesList = Make<TFrameFramesList>(this);
  FrameFramesList->SetName(QStringLiteral("FrameFramesList"));
  FrameFramesList->SetParent(tsDefinitions);
  FrameFramesList->SetAlign(alClient);
  FrameSemCtrlList = Make<TFrameSemCtrlList>(this);
  FrameSemCtrlList->SetName(QStringLiteral("FrameSemCtrlList"));
  FrameSemCtrlList->SetParent(tsSemCtrls);
  FrameSemCtrlList->SetAlign(alClient);
  // The lists live inside this editor, so their own close buttons are hidden and disabled.
  for (TDidListFrame* f : std::initializer_list<TDidListFrame*>{FrameFramesList, FrameSemCtrlList}) {
    f->btnClose->SetVisible(false);
    f->btnClose->SetEnabled(false);
  }

  FDBRec = std::make_unique<TDbRecord>(QStringLiteral("D_FRMHEAD"), kHeadFields, wtNone, true, kHeadOblig);
  ReloadConfig();
  // Set directly, since a new head never passes through ReadFromTable and aSaveExecute returns at
  // once on an unmodified form.
  FModified = true;
  OnShow = [this](TObject*) { FormShow(); };
}

// Keeps the page and control for the next editor, in statics shared by all instances. An active
// page index of -1 is stored as 0.
void TfrmDidFrmHeadsAE::BeforeDestruction() {
  LastPage = pcPages ? std::max(0, pcPages->ActivePageIndex()) : 0;
  if (TControl* c = ActiveControl()) {
    const QString name = c->Name();
    // Buttons are skipped by name: closing with the focus on btnSave leaves the LastControl stored
    // before.
    if (!name.contains(QLatin1String("bb")) && !name.contains(QLatin1String("btn"))) LastControl = name;
  }
  TLigForm::BeforeDestruction();
}

// Refills the owner list with faculty entries, those that have a faculty but no institute, behind
// one blank item with key 0. FPainting covers the refill so that it does not mark the form as
// modified.
void TfrmDidFrmHeadsAE::ReloadConfig() {
  FPainting = true;
  ocbOwner->Clear();
  ocbOwner->AddItem(QString(), QStringLiteral("0"));
  if (const auto dic = TPseudoDicLibrary::Instance().DidUnitsDictionary())
    for (const TDidUnitsEntry* e : *dic)
      if (e->DidUnitVector.FFaculty != 0 && e->DidUnitVector.FInstitute == 0)
        ocbOwner->AddItem(e->Name.trimmed(), QString::number(e->DidUnitVector.FFaculty));
  ocbOwner->SetDropDownCount(std::min(12, ocbOwner->Items().Count()));
  // No owner is selected after a reload, and aSaveExecute refuses an index below 0 until a
  // selection is made or FormShow picks the blank item.
  ocbOwner->SetItemIndex(-1);
  FPainting = false;
  FrameFramesList->DoCreate(false);
  FrameSemCtrlList->DoCreate(true);
  TLigForm::ReloadConfig();
}

// Without the edit right the flag still changes, but the save button stays disabled.
void TfrmDidFrmHeadsAE::SetModified(bool AValue) {
  if (FPainting) return;
  FModified = AValue;
  btnSave->SetEnabled(FModified && FEditAccessRight);
}

void TfrmDidFrmHeadsAE::UpdateCodeName() {
  olCodeName->SetCaption(oeCode->Text().trimmed() + QStringLiteral(" / ") + oeName->Text().trimmed());
}

// Asks for the edit right first, since the lists' ReadOnly, the enabled controls and the save
// button all depend on it.
void TfrmDidFrmHeadsAE::ReadFromTable(const QString& AKey) {
  const QString key = HeadKey(AKey);
  FEditAccessRight = DBAccessCUBE().OperationGranted(TRecordOperationType::rotEdit, QStringLiteral("D_FRMHEAD"), key, true);
  FDBRec = std::make_unique<TDbRecord>(QStringLiteral("D_FRMHEAD"), kHeadFields, wtNone, true, kHeadOblig);
  // A successful read with a blank CODE still counts as no record; the two list pages then stay
  // hidden.
  FRecPresent = FDBRec->ReadFromTable(key, QString()) && !FDBRec->GetValue(QStringLiteral("CODE")).trimmed().isEmpty();
  if (FRecPresent) {
    // The lists need the frame's code and owner before acApplyFilterExecute runs on them below.
    FrameFramesList->FrameCODE = FDBRec->GetValue(QStringLiteral("CODE")).trimmed();
    FrameFramesList->FrameName = FDBRec->GetValue(QStringLiteral("NAME"));
    FrameFramesList->FrameDUnv = FDBRec->GetValue(QStringLiteral("DUNV")).trimmed().toInt();
    FrameFramesList->FrameDFac = FDBRec->GetValue(QStringLiteral("DFAC")).trimmed().toInt();
    FrameFramesList->FrameDIns = FDBRec->GetValue(QStringLiteral("DINS")).trimmed().toInt();
    FrameSemCtrlList->FrameCODE = FDBRec->GetValue(QStringLiteral("CODE")).trimmed();
    FrameSemCtrlList->FrameUnv = QString::number(FrameFramesList->FrameDUnv);
    FrameSemCtrlList->FrameFac = QString::number(FrameFramesList->FrameDFac);
  }
  FrameFramesList->ReadOnly = !FEditAccessRight;
  FrameSemCtrlList->ReadOnly = !FEditAccessRight;
  tsDefinitions->SetTabVisible(FRecPresent);
  tsSemCtrls->SetTabVisible(FRecPresent);
  RecordToControls();
  if (FRecPresent) {
    FrameFramesList->acApplyFilterExecute();
    FrameSemCtrlList->acApplyFilterExecute();
  }
  // The code field is left out of this loop because the key lock governs it.
  for (TControl* c : std::initializer_list<TControl*>{oeName, ocbOwner, chbDeflt, ocbArc, sbKeyEdit})
    c->SetEnabled(FEditAccessRight);
  // A head that was not found counts as modified, so it can be saved at once if the right is
  // there.
  FModified = !FRecPresent;
  btnSave->SetEnabled(FModified && FEditAccessRight);
}

void TfrmDidFrmHeadsAE::RecordToControls() {
  FPainting = true;
  const TDbRecord& r = *FDBRec;
  ocbOwner->SetSelectedKey(r.GetValue(QStringLiteral("DFAC")).trimmed());
  oeCode->SetText(r.GetValue(QStringLiteral("CODE")).trimmed());
  // aSaveExecute asks about a key change only when this flag is set, so loading the text must not
  // leave it on.
  oeCode->SetModified(false);
  oeName->SetText(r.GetValue(QStringLiteral("NAME")));
  chbDeflt->SetChecked(r.GetAsBoolean(QStringLiteral("DEFLT")));
  ocbArc->SetChecked(r.GetAsBoolean(QStringLiteral("ARC")));
  UpdateCodeName();
  FPainting = false;
}

// The code goes through PadRightTo with 12, the same form ChangeCode uses for the key, so both
// name the same row.
void TfrmDidFrmHeadsAE::ControlsToRecord() {
  TDbRecord& r = *FDBRec;
  r.SetValue(QStringLiteral("CODE"), PadRightTo(oeCode->Text(), 12));
  r.SetValue(QStringLiteral("NAME"), oeName->Text());
  const int fac = ocbOwner->SelectedKey().toInt();
  r.SetValue(QStringLiteral("DFAC"), QString::number(fac));
  // The university is derived from the chosen faculty and not chosen itself: faculty 5, first
  // found under university 1, gives DFAC 5, DUNV 1 and DINS 0.
  r.SetValue(QStringLiteral("DUNV"), QString::number(DidUnvOfFaculty(fac)));
  r.SetValue(QStringLiteral("DINS"), QStringLiteral("0"));
  r.SetValue(QStringLiteral("DEFLT"), chbDeflt->IBBool());
  r.SetValue(QStringLiteral("ARC"), ocbArc->IBBool());
}

// WinType must be set before showing, as it decides here whether the record is inserted or
// updated.
void TfrmDidFrmHeadsAE::FormShow() {
  FDBRec->SetSQLWriteType(WinType);
  pcPages->SetActivePage(tsHeader);
  // A new head has no key to protect, so the lock is hidden and the code is open for typing. The
  // list pages are hidden too, as there is no stored code to filter by.
  if (WinType == wtAdd) {
    sbKeyEdit->SetVisible(false);
    oeCode->SetEnabled(true);
    SetCaption(QStringLiteral("Dydaktyka: dodawanie nowego nagłówka ramówki programowej"));
    FPainting = true;
    for (TLigEdit* e : {oeCode, oeName}) e->SetText(QString());
    ocbOwner->SetItemIndex(0);
    chbDeflt->SetChecked(false);
    ocbArc->SetChecked(false);
    FPainting = false;
    tsDefinitions->SetTabVisible(false);
    tsSemCtrls->SetTabVisible(false);
    if (oeCode->CanFocus()) oeCode->SetFocus();
    return;
  }
  SetCaption(QStringLiteral("Dydaktyka: edycja nagłówka ramówki programowej"));
  // The remembered page may be out of range or hidden for this record; the header page then takes
  // its place.
  TTabSheet* page = LastPage >= 0 && LastPage < pcPages->PageCount() ? pcPages->Pages(LastPage) : tsHeader;
  pcPages->SetActivePage(page && page->TabVisible() ? page : tsHeader);
  if (auto* c = dynamic_cast<TControl*>(FindComponent(LastControl)); c && c->CanFocus()) c->SetFocus();
}

// Down() already shows the state after the click, so an up button means that unlocking was
// requested.
void TfrmDidFrmHeadsAE::sbKeyEditClick() {
  if (sbKeyEdit->Down()) {
    oeCode->SetEnabled(false);
    return;
  }
  if (MsgQuestion(DidUnlockQuestion)) {
    oeCode->SetEnabled(true);
    return;
  }
  // The question was refused, so the button is pressed back to agree with the locked field.
  oeCode->SetEnabled(false);
  sbKeyEdit->SetDown(true);
}

// Compares trimmed texts, so a difference in padding alone does not start a rename.
bool TfrmDidFrmHeadsAE::ChangeCode() {
  const QString stored = FDBRec->GetValue(QStringLiteral("CODE"));
  const QString typed = oeCode->Text().trimmed();
  if (stored.trimmed() == typed) return true;
  const TCursor saved = Screen->Cursor();
  Screen->SetCursor(crHourGlass);
  QString reply;
  const int n = SQLChangeCode(QStringLiteral("D_FRMHEAD"), stored, PadRightTo(typed, 12), reply);
  Screen->SetCursor(saved);
  // The rename failed: the old code returns under FPainting and the field's own flag is cleared,
  // so the next save does not ask about the key again.
  if (n <= 0) {
    FPainting = true;
    oeCode->SetText(stored.trimmed());
    FPainting = false;
    oeCode->SetModified(false);
    return false;
  }
  // The row now carries the new code, so the record must look for it under that key; with the old
  // key the following update would find no row.
  FDBRec->SetKey(HeadKey(PadRightTo(typed, 12)));
  FDBRec->SetValue(QStringLiteral("CODE"), PadRightTo(typed, 12));
  FDBRec->SetNeedUpdate(QStringLiteral("CODE"), false);
  return true;
}

// Stops at the first failed step with the form still open; mrOk is set only after the record is
// written.
void TfrmDidFrmHeadsAE::aSaveExecute() {
  if (!FModified || !FEditAccessRight) return;
  const struct {
    bool Failed;
    const char* Warning;
    TLigCustomFocusable* Focus;
  } checks[] = {
      {oeCode->Text().trimmed().isEmpty(), "Pole <b>Kod</b> nie może być puste!", oeCode},
      {oeName->Text().trimmed().isEmpty(), "Pole <b>Nazwa</b> nie może być puste!", oeName},
      {ocbOwner->ItemIndex() < 0, "Wybierz właściciela ramówki!", ocbOwner},
  };
  for (const auto& c : checks)
    if (c.Failed) {
      // The header page comes to the front first, because a control on an inactive page cannot
      // take the focus.
      pcPages->SetActivePage(tsHeader);
      MsgWarning(QString::fromUtf8(c.Warning));
      if (c.Focus->CanFocus()) c.Focus->SetFocus();
      return;
    }
  const bool editing = FDBRec->SQLWriteType() == wtEdit;
  // Asks only when the user has touched the field and the trimmed code really differs. Refusing
  // restores the old code and ends this save, with the other edits left in the controls.
  if (editing && oeCode->Modified() && oeCode->Text().trimmed() != FDBRec->GetValue(QStringLiteral("CODE")).trimmed()) {
    if (!MsgQuestion(DidKeyQuestion)) {
      if (FRecPresent) {
        FPainting = true;
        oeCode->SetText(FDBRec->GetValue(QStringLiteral("CODE")).trimmed());
        FPainting = false;
        oeCode->SetModified(false);
      }
      return;
    }
  }
  // Must precede ControlsToRecord, which overwrites the stored CODE that ChangeCode compares with
  // and sends as the old one.
  if (editing && FRecPresent && !ChangeCode()) return;
  ControlsToRecord();
  if (FDBRec->SQLWriteType() == wtAdd) FDBRec->MarkAllFields();
  if (!FDBRec->InsertUpdateRecord()) return;
  if (LigGrid) LigGrid->Refresh();
  FModified = false;
  SetModalResult(mrOk);
}
