/*
 * Keeps the table G_MJR_TRANS, which pairs codes from DBF files with the program's own faculty,
 * course, speciality, branch, study system and diploma keys. One function sets up the grid and its
 * navigator, whose insert and edit buttons open a modal window for a single row. That window works
 * through a TDbRecord: an edit loads the row before the window is shown, and a save copies the
 * controls back into the record, writes it and refreshes the grid. WinType chooses between adding
 * and editing, so it has to be set before the row is read or the window shown. FFilling is raised
 * while code fills the controls, so that those changes don't count as the user's.
 */
#include "recruitment/config/taEnrConfigMjrTrans.h"

#include "Components/controls/LibGeneral.h"
#include "Components/controls/LigFormBuilder.h"
#include "Components/controls/LigGroupBox.h"
#include "Components/controls/LigPlace.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigEdit.h"
#include "Components/filters/LigComboBox.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigGridSortSchemes.h"
#include "Components/grids/LigNav.h"
#include "dictionaries/DataModel.DicManager.h"
#include "dictionaries/DataModel.Dictionaries.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "foundation/sql/DbSQL.h"
#include "platform/core/Messages.h"
#include "shell/tools/taTools.h"
#include "shell/tools/taTools_Fillers.h"
#include "shell/tools/taTools_Grid.h"

namespace {

// The fields the edit window's record carries. PROFIL has no control in the window, and ID is
// absent because the row is chosen by the condition given to ReadFromTable.
const char* const kFields = "DBF_FAC,DBF_MJR,DBF_SSYS,DBF_STYP,FAC,MJR,SPC,BRANCH,SSYS,STYP,PROFIL";

// A combo's key for the record; "NULL" with nothing chosen.
QString KeyOf(TLigComboBox* ACombo) {
  // The index is tested first, so a combo at -1 gives "NULL" whatever key it would report; a
  // chosen key " 12 " gives "12", and a blank key also ends as "NULL".
  const QString k = ACombo->ItemIndex() < 0 ? QString() : ACombo->SelectedKey().trimmed();
  return k.isEmpty() ? QStringLiteral("NULL") : k;
}

}  // namespace

// Wraps the five combos for the shared cascade routine. The wrappers and the struct pointing at
// them live just for this call, while AKeys belongs to the caller and carries the state from one
// call to the next.
void EnrFacMjrSpcCascade(TLigComboBox* AUnv, TLigComboBox* AFac, TLigComboBox* AMjr, TLigComboBox* ASpc, TLigComboBox* ASpz,
                         TVectorKeys& AKeys, bool AWithoutZero) {
  TLigVectorCombo unv(AUnv), fac(AFac), mjr(AMjr), spc(ASpc), spz(ASpz);
  TVectorCombos combos;
  combos.Unv = &unv;
  combos.Fac = &fac;
  combos.Mjr = &mjr;
  combos.Spc = &spc;
  combos.Spz = &spz;
  TOOL_FacMjrSpcCombosChange(combos, AKeys, AWithoutZero);
}

// Columns and captions are matched by position, so a column added or moved in one list must be
// added or moved in the other. The handlers capture the grid pointer, so the grid must live as
// long as they can be called.
void EnrSetUpMjrTransGrid(TLigGrid* AGrid, TLigNav* ANav) {
  TLigGrid* g = AGrid;
  g->SetGridColumns(QStringLiteral("DBF_FAC,DBF_MJR,DBF_SSYS,DBF_STYP,FAC,MJR,SPC,BRANCH,SSYS,STYP"), QStringLiteral("ID"),
                    QStringLiteral("Wydz. (DBF),Kier. (DBF),Syst.st. (DBF),Dyplom (DBF),Wydz.,Kier.,Specj.,Filia,Syst.st.,Dyplom"));
  // ID has no caption above but has to be fetched: it is the key column, the record count uses it,
  // and the edit button reads it from the current row.
  const QString fields = QStringLiteral("ID,DBF_FAC,DBF_MJR,DBF_SSYS,DBF_STYP,FAC,MJR,SPC,BRANCH,SSYS,STYP");
  g->DefineSQL_Fields(fields, fields);
  g->SQL_Table = QStringLiteral("G_MJR_TRANS");
  g->SQL_Filter = QString();
  g->DefineKeyColumns(QStringLiteral("ID"));
  for (const char* c : {"DBF_FAC", "DBF_MJR", "DBF_SSYS", "DBF_STYP"}) {
    g->SetColWidth(QLatin1String(c), 50);
    // 0 shows empty.
    g->SetColumnDataTypeKeysAndValues(QLatin1String(c), QStringLiteral("0"), QStringLiteral(" "));
  }
  for (const char* c : {"FAC", "MJR", "SPC", "BRANCH", "SSYS", "STYP"}) g->SetColWidth(QLatin1String(c), 80);
  // Without the majors dictionary these three columns are simply left without a pick list; the
  // rest of the setup goes on.
  if (const auto majors = TPseudoDicLibrary::Instance().MajorsDictionary()) {
    g->SetColumnDataTypeDictionary(QStringLiteral("FAC"), majors->FacIDs(WithZero, AllEntries, 0), majors->FacShortcuts(WithZero, AllEntries, 0),
                                   majors->FacNames(WithZero, AllEntries, 0), dcdShowPickListItems);
    g->SetColumnDataTypeDictionary(QStringLiteral("MJR"), majors->MjrIDs(WithZero, AllEntries, 0), majors->MjrShortcuts(WithZero, AllEntries, 0),
                                   majors->MjrNames(WithZero, AllEntries, 0), dcdShowPickListItems);
    g->SetColumnDataTypeDictionary(QStringLiteral("SPC"), majors->SpcIDs(WithZero, AllEntries, 0), majors->SpcShortcuts(WithZero, AllEntries, 0),
                                   majors->SpcNames(WithZero, AllEntries, 0), dcdShowPickListItems);
  }
  for (const auto& [col, dic] : {std::pair{"SSYS", "DIC_SSYS"}, std::pair{"STYP", "DIC_STYP"}, std::pair{"BRANCH", "DIC_BRANCH"}})
    if (auto d = TDicManager::GetInstance().GetByName(QLatin1String(dic)))
      g->SetColumnDataTypeDictionary(QLatin1String(col), d->GetFieldsZero(QStringLiteral("cd"), false),
                                     d->GetFieldsZero(QStringLiteral("sht"), false),
                                     d->GetFieldsZero(QStringLiteral("nme"), false), dcdShowPickListItems);
  auto* schemes = g->SortSchemeList();
  schemes->Clear();
  // ID comes last so that rows with the same four DBF codes still have a definite order.
  schemes->AddScheme(QStringLiteral("Wydział, kierunek (DBF)"), {"DBF_FAC", "DBF_MJR", "DBF_SSYS", "DBF_STYP", "ID"},
                     {"DBF_FAC", "DBF_MJR", "DBF_SSYS", "DBF_STYP", "ID"}, {"0", "0", "0", "0", "0"},
                     {dtInteger, dtInteger, dtInteger, dtInteger, dtInteger}, {sdAsc, sdAsc, sdAsc, sdAsc, sdAsc}, true);
  // Index 0 is the scheme just added, the list having been cleared before.
  g->QuietChangeSortScheme(0);
  g->SetInplaceEditing(false);
  g->SetLigNavigator(ANav);
  ANav->SetLigGrid(g);
  ANav->SetVisibleButtons(NavBit(onbFirst) | NavBit(onbPrior) | NavBit(onbNext) | NavBit(onbLast) | NavBit(onbInsert) |
                          NavBit(onbDelete) | NavBit(onbEdit) | NavBit(onbPost) | NavBit(onbAbort) | NavBit(onbRefresh));
  ANav->DefaultActionDelete = true;
  g->OnDataCountRecords = [g](TObject*, int& ACount) { ACount = TOOL_GridCountRecords(g, QStringLiteral("ID")); };
  g->OnSQLDelete = [g](TObject*, const QString& AWhere) {
    // A blank condition is not passed on, since a delete without one would not be limited to the
    // chosen row. The grid is refreshed in either case.
    if (!AWhere.trimmed().isEmpty()) SQL::Delete(QStringLiteral("G_MJR_TRANS"), AWhere, false);
    g->Refresh();
  };
  ANav->OnButtonClick = [g](TObject*, TLigNavBtn AButton) {
    // Adding needs no row, so the ID is empty. Editing needs a current row, hence the check that
    // the grid holds any.
    if (AButton == onbInsert) ShowEnrConfigMjrTrans(g, wtAdd, QString());
    else if (AButton == onbEdit && g->CachedRowsCurrent() > 0)
      ShowEnrConfigMjrTrans(g, wtEdit, g->GetCurrentRowCell(QStringLiteral("ID")).trimmed());
  };
}

// ---------------------------------------------------------------- edit window

TfrmEnrConfigMjrTrans::TfrmEnrConfigMjrTrans(TComponent* AOwner) : TLigForm(AOwner) {}

void TfrmEnrConfigMjrTrans::AfterConstruction() {
  TLigForm::AfterConstruction();
  SetName(QStringLiteral("frmEnrConfigMjrTrans"));
  SetCaption(QStringLiteral("Translacja kierunku"));
  BorderStyle = bsDialog;
  Position = poScreenCenter;
  SetBounds(0, 0, 420, 400);
  FKeys.Unv = QStringLiteral("-1");
  // The callback handed to the builder marks the window as modified, except while FFilling says
  // that code is doing the filling.
  const TFormBuilder b{this, [this] {
                         if (!FFilling) FModified = true;
                       },
                       100};
  gbDBF = PlaceControl<TLigGroupBox>(this, this, "gbDBF", 8, 6, 400, 90);
  gbDBF->SetCaption(QStringLiteral("Wartości pól w DBF"));
  eDBF_Fac = b.Edit(gbDBF, "eDBF_Fac", "Wydział :", 10, 22, 180, 2);
  eDBF_Mjr = b.Edit(gbDBF, "eDBF_Mjr", "Kierunek :", 200, 22, 180, 2);
  eDBF_SSYS = b.Edit(gbDBF, "eDBF_SSYS", "System st. :", 10, 54, 180, 2);
  eDBF_STYP = b.Edit(gbDBF, "eDBF_STYP", "Dyplom :", 200, 54, 180, 2);
  for (TLigEdit* e : {eDBF_Fac, eDBF_Mjr, eDBF_SSYS, eDBF_STYP}) e->SetDataType(edtCardinal);
  eDBF_Mjr->SetRequired(true);
  gbTarvo = PlaceControl<TLigGroupBox>(this, this, "gbTarvo", 8, 102, 400, 210);
  gbTarvo->SetCaption(QStringLiteral("Odpowiednik Tarvo"));
  ocbFAC = b.Combo(gbTarvo, "ocbFAC", "Wydział :", 10, 22, 370);
  ocbMJR = b.Combo(gbTarvo, "ocbMJR", "Kierunek :", 10, 52, 370);
  ocbMJR->SetRequired(true);
  ocbSPC = b.Combo(gbTarvo, "ocbSPC", "Specjalność :", 10, 82, 370);
  ocbSSYS = b.Combo(gbTarvo, "ocbSSYS", "System st. :", 10, 112, 370);
  ocbSTYP = b.Combo(gbTarvo, "ocbSTYP", "Dyplom :", 10, 142, 370);
  ocbBranch = b.Combo(gbTarvo, "ocbBranch", "Filia :", 10, 172, 370);
  ocbHiddenUNV = b.Combo(gbTarvo, "ocbHiddenUNV", "", 10, 22, 100);
  ocbHiddenSPZ = b.Combo(gbTarvo, "ocbHiddenSPZ", "", 10, 22, 100);
  for (TLigComboBox* c : {ocbHiddenUNV, ocbHiddenSPZ}) c->SetVisible(false);
  // The translations name the courses of the first university.
  TOOL_FillCombo(ocbHiddenUNV, QStringLiteral("1"), QStringLiteral("1"), 0);
  // These three combos get a handler of their own, which replaces any set before and so must set
  // FModified itself. The early return keeps the cascade from starting again when it changes the
  // combos.
  for (TLigComboBox* c : {ocbFAC, ocbMJR, ocbSPC})
    c->OnChange = [this](TObject*) {
      if (FFilling) return;
      ocbFACChange();
      FModified = true;
    };
  btnSave = PlaceControl<TLigBitBtn>(this, this, "btnSave", 158, 322, 120, 31);
  btnSave->SetCaption(QStringLiteral("&Zapisz"));
  btnClose = PlaceControl<TLigBitBtn>(this, this, "btnClose", 288, 322, 120, 31);
  btnClose->SetCaption(QStringLiteral("Zamknij"));
  btnSave->OnClick = [this](TObject*) { btnSaveClick(); };
  btnClose->OnClick = [this](TObject*) { SetModalResult(mrCancel); };
  // The record starts as wtNone because WinType is not known yet; DoShow and the save give it the
  // real mode.
  FDBRecord = std::make_unique<TDbRecord>(QStringLiteral("G_MJR_TRANS"), QString::fromLatin1(kFields), wtNone, false, QString());
  ReloadConfig();
}

void TfrmEnrConfigMjrTrans::ReloadConfig() {
  // ocbBranch is built after ocbSSYS and ocbSTYP, so once it is set all three combos exist. Before
  // that there is nothing to fill and just the base class runs.
  if (!ocbBranch) {
    TLigForm::ReloadConfig();
    return;
  }
  for (const auto& [combo, dic] :
       {std::pair{ocbBranch, "DIC_BRANCH"}, std::pair{ocbSTYP, "DIC_STYP"}, std::pair{ocbSSYS, "DIC_SSYS"}})
    TOOL_FillComboFromDictionary(combo, QLatin1String(dic), false, true, false, QString(), QString(), -1);
  TLigForm::ReloadConfig();
}

void TfrmEnrConfigMjrTrans::ocbFACChange() {
  // The flag is put back to its earlier value rather than to false, because ReadFromTable and
  // DoShow call this in the middle of their own filling and need it to stay raised.
  const bool filling = FFilling;
  FFilling = true;
  EnrFacMjrSpcCascade(ocbHiddenUNV, ocbFAC, ocbMJR, ocbSPC, ocbHiddenSPZ, FKeys, true);
  FFilling = filling;
}

// Loads the row matching AWhere into the record and then the controls. When the read fails, it
// returns before touching any control.
void TfrmEnrConfigMjrTrans::ReadFromTable(const QString& AWhere) {
  if (WinType == wtNone) {
    MsgError(QStringLiteral("Zanim wywołasz ReadFromTable musisz określić WinType !!!"));
    return;
  }
  if (!FDBRecord->ReadFromTable(AWhere, QString())) return;
  FFilling = true;
  ocbFACChange();
  const auto value = [this](const char* AField) {
    const QString v = FDBRecord->GetValue(QString::fromLatin1(AField)).trimmed();
    return IsNULL(v) ? QString() : v;
  };
  eDBF_Fac->SetText(value("DBF_FAC"));
  eDBF_Mjr->SetText(value("DBF_MJR"));
  eDBF_SSYS->SetText(value("DBF_SSYS"));
  eDBF_STYP->SetText(value("DBF_STYP"));
  // A column without a value leaves its combo without a choice.
  const auto choose = [&value](TLigComboBox* ACombo, const char* AField) {
    const QString key = value(AField);
    if (key.isEmpty()) ACombo->SetItemIndex(-1);
    else ACombo->SelectItemByKey(key);
  };
  // The order matters: the lists of courses and specialities depend on the choice above them. The
  // cascade therefore runs after each choice, so that the next list is ready before a key is
  // looked up in it.
  choose(ocbFAC, "FAC");
  ocbFACChange();
  choose(ocbMJR, "MJR");
  ocbFACChange();
  choose(ocbSPC, "SPC");
  ocbFACChange();
  choose(ocbBranch, "BRANCH");
  choose(ocbSSYS, "SSYS");
  choose(ocbSTYP, "STYP");
  FFilling = false;
  FModified = false;
}

// Runs after ReadFromTable in an edit, so it must not clear the controls in that mode. FModified
// is reset at the end, and the window opens as unchanged.
void TfrmEnrConfigMjrTrans::DoShow() {
  TLigForm::DoShow();
  FDBRecord->SetSQLWriteType(WinType);
  FFilling = true;
  ocbFACChange();
  if (WinType == wtAdd) {
    SetCaption(QStringLiteral("Translacja kierunku : dodawanie rekordu"));
    for (TLigEdit* e : {eDBF_Fac, eDBF_Mjr, eDBF_SSYS, eDBF_STYP}) e->SetText(QString());
    for (TLigComboBox* c : {ocbFAC, ocbMJR, ocbSPC, ocbBranch, ocbSSYS, ocbSTYP}) c->SetItemIndex(-1);
    // Runs the cascade again so that the dependent lists match the choices just cleared.
    ocbFACChange();
    if (eDBF_Fac->CanFocus()) SetActiveControl(eDBF_Fac);
  } else if (WinType == wtEdit) {
    SetCaption(QStringLiteral("Translacja kierunku : edycja rekordu"));
  }
  FFilling = false;
  FModified = false;
}

bool TfrmEnrConfigMjrTrans::btnSaveClick() {
  if (!ValidateAllControls(this)) return false;
  // Done after validation, and without eDBF_Mjr, which is a required field. A faculty code left
  // empty is stored as "0", which the grid shows as blank.
  for (TLigEdit* e : {eDBF_Fac, eDBF_SSYS, eDBF_STYP})
    if (e->Text().trimmed().isEmpty()) e->SetText(QStringLiteral("0"));
  TDbRecord& r = *FDBRecord;
  r.SetSQLWriteType(WinType);
  r.SetValue(QStringLiteral("DBF_FAC"), eDBF_Fac->Text().trimmed());
  r.SetValue(QStringLiteral("DBF_MJR"), eDBF_Mjr->Text().trimmed());
  r.SetValue(QStringLiteral("DBF_SSYS"), eDBF_SSYS->Text().trimmed());
  r.SetValue(QStringLiteral("DBF_STYP"), eDBF_STYP->Text().trimmed());
  r.SetValue(QStringLiteral("FAC"), KeyOf(ocbFAC));
  r.SetValue(QStringLiteral("MJR"), KeyOf(ocbMJR));
  r.SetValue(QStringLiteral("SPC"), KeyOf(ocbSPC));
  r.SetValue(QStringLiteral("BRANCH"), KeyOf(ocbBranch));
  r.SetValue(QStringLiteral("SSYS"), KeyOf(ocbSSYS));
  r.SetValue(QStringLiteral("STYP"), KeyOf(ocbSTYP));
  // PROFIL as read (nothing for a new row).
  if (WinType == wtAdd) r.SetValue(QStringLiteral("PROFIL"), QStringLiteral("NULL"));
  r.MarkAllFields();
  // On failure no modal result is set, so the window stays open with what was typed and the user
  // can try again.
  if (!r.InsertUpdateRecord(QString(), true)) {
    MsgError(QStringLiteral("Błąd podczas dodawania rekordu do bazy danych!"));
    return false;
  }
  if (LigGrid) LigGrid->Refresh();
  SetModalResult(mrOk);
  return true;
}

void ShowEnrConfigMjrTrans(TLigGrid* AGrid, TAEWinType AType, const QString& AID) {
  // The form has no owner, so the smart pointer alone frees it, on the early return as well as
  // after the window closes.
  std::unique_ptr<TfrmEnrConfigMjrTrans> form(Make<TfrmEnrConfigMjrTrans>(nullptr));
  form->WinType = AType;
  form->LigGrid = AGrid;
  if (AType == wtEdit) {
    bool ok = false;
    // The ID goes into the condition as a parsed number: " 15 " gives ID='15', while empty or
    // other text that is no number ends the call without a window.
    const int id = AID.trimmed().toInt(&ok);
    if (!ok) return;
    form->ReadFromTable(QStringLiteral("ID='%1'").arg(id));
  }
  form->ShowModal();
}
