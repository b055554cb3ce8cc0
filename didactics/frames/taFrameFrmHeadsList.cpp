/*
 * Lists the heads of study-plan frames in D_FRMHEAD, with their owning unit and archive mark, and
 * opens, deletes, prints and copies them. The window at the end builds the frame and then calls
 * ReloadConfig, which fills the owner filter, resets the archive choice and gives the grid its
 * condition. PrepareFilter adds the archive test and leaves the joining to JoinFilter. The actions
 * start from the grid's current row or selection, and the grid is refreshed after a successful
 * deletion or copy.
 */
#include "didactics/frames/taFrameFrmHeadsList.h"

#include <QScopeGuard>
#include <memory>

#include "Components/controls/LigPanel.h"
#include "Components/controls/LigPlace.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigEdit.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigFilter.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigGridSortSchemes.h"
#include "Components/grids/LigNav.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "didactics/frames/taDidCopyFrameMonit.h"
#include "didactics/frames/taDidFrmHeadsAE.h"
#include "didactics/offer/taDidOfferCombos.h"
#include "didactics/units/taDidText.h"
#include "foundation/link/DbAP_Functions.h"
#include "foundation/sql/Core.DB.h"
#include "foundation/table/DbTable.h"
#include "platform/core/Messages.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/Menus.h"
#include "printouts/engine/VariableCUBE.h"
#include "security/taDBAccess.h"
#include "shell/tools/taTools_Didactic.h"
#include "shell/tools/taTools_Grid.h"
#include "shell/tools/taTools_Print.h"

namespace {

// Group for the variables of one printout, removed as a whole when Print ends.
const QString kHeadsVars = QStringLiteral("VARGRP_FRMHEADSLIST");

}  // namespace

// Builds a condition for the ticked owner units, joined by "or". AAlias is put directly before the
// field names, so it must bring its own dot: with "FH." the unit 1:2:0 gives "(FH.DUNV=1 and
// FH.DFAC=2)". An empty result means no restriction.
QString FrameOwnerCondition(const TLigFilter* AFilter, const QString& AAlias) {
  if (AFilter->NoneChecked()) return QString();
  const auto dic = TPseudoDicLibrary::Instance().DidUnitsDictionary();
  const std::unique_ptr<TStringList> keys = AFilter->SelectedItemsKeys();
  QString w;
  // The loop condition also covers a missing key list or dictionary; the result is then empty.
  for (int i = 0; keys && dic && i < keys->Count(); ++i) {
    const TDidUnitsEntry* e = dic->GetByID((*keys)[i].trimmed().toInt());
    if (!e) continue;
    const TStudyVector& v = e->DidUnitVector;
    w += QStringLiteral(" or (%1DUNV=%2").arg(AAlias).arg(v.FUniversity);
    // A level of 0 is left out of the condition, so ticking a university also finds the frames of
    // its faculties and institutes.
    if (v.FFaculty != 0) w += QStringLiteral(" and %1DFAC=%2").arg(AAlias).arg(v.FFaculty);
    if (v.FInstitute != 0) w += QStringLiteral(" and %1DINS=%2").arg(AAlias).arg(v.FInstitute);
    w += u')';
  }
  // Each unit was added with a leading " or ", so the first four characters are surplus.
  if (w.startsWith(QStringLiteral(" or "))) w.remove(0, 4);
  return w;
}

// ---------------------------------------------------------------- the frame

const TDidListShape& TFrameFrmHeadsList::Shape() const {
  // Static, as the caller gets a reference; the values go by position in TDidListShape.
  static const TDidListShape shape{760, 480, 300, 560, "Zastosowanie aktualnego filtra", "Ctrl+6",
                                   "Zastosowanie aktualnego filtra", 12, 0, "eSearchName", "", 30, 10,
                                   "acSearch2", "LigNav", "ogDidFrmHeads", "Zamknij", 640, 30, 120, 40};
  return shape;
}

// The combo may not be left empty and falls back to "1", the key that hides archived frames. Its
// items are added later, in DoCreate.
void TFrameFrmHeadsList::AddFilters() {
  ocbArc = PlaceControl<TLigComboBox>(this, pFilters, "ocbArc", 310, 6, 240, 22);
  ocbArc->SetCaption(QStringLiteral("Archiwalne:"));
  ocbArc->NotNull = true;
  ocbArc->NotNullValue = QStringLiteral("1");
  ocbArc->OnChange = [this](TObject*) { SetFilterModified(true); };
}

void TFrameFrmHeadsList::AddBottomButtons() {
  pAddictionalBts = PlaceControl<TLigPanel>(this, pBottom, "pAddictionalBts", 566, 2, 60, 36);
  btnOperation = PlaceControl<TLigBitBtn>(this, pAddictionalBts, "btnOperation", 2, 2, 56, 31);
  btnOperation->SetCaption(QStringLiteral("..."));
  btnOperation->SetHint(QStringLiteral("Funkcje związane z ramówkami programowymi"));
  btnOperation->OnClick = [this](TObject*) {
    // Opens the menu above the button, reckoning 17 pixels for each item and 3 for the border: one
    // item puts its top 20 pixels above the button. pmOperations is created only in DoCreate,
    // which must have run before a click.
    const TPoint at = btnOperation->ClientToScreen(TPoint{0, 0});
    pmOperations->Popup(at.X, at.Y - 17 * pmOperations->Items()->Count() - 3);
  };
  // Left empty here; DoCreate moves the close button onto it.
  pButtons = PlaceControl<TLigPanel>(this, pBottom, "pButtons", 636, 0, 120, 40);
  pButtons->SetAlign(alRight);
}

// Adapts the common list to frame heads: the name search and the details panel are put away, the
// code field searches by itself, and the grid, menu and archive combo are set up before
// FinishCreate.
void TFrameFrmHeadsList::DoCreate() {
  FbCreating = true;
  // The close button sits on the buttons' panel, where a pick list puts its own.
  btnClose->SetParent(pButtons);
  // Measured from the new parent, which is why it follows SetParent: the button of 110 by 31 fits
  // the panel of 120 by 40.
  btnClose->SetBounds(4, 4, 110, 31);
  btnClose->SetAnchors(akTop | akLeft);
  eCode->SetCaption(QStringLiteral("Kod ramówki :"));
  eCode->SetDataType(edtCode);
  eCode->SetText(QString());
  // Removes the key-press handler, so that Enter in the code field is answered by oeCodeKeyUp
  // alone.
  eCode->OnKeyPress = nullptr;
  eCode->OnKeyUp = [this](TObject*, Word& AKey, TShiftState) { oeCodeKeyUp(AKey); };
  eSearchName->SetVisible(false);
  pSearch->SetVisible(false);
  // The heads have no details to show; onbDetails is accordingly absent from the buttons below.
  FPanelDetails = false;
  pDetails->SetVisible(false);

  TLigGrid* g = ogDidFrmHeads;
  // DUNV, DFAC and DINS get no title, but must be loaded because MERG_OWNER is put together from
  // them.
  g->SetGridColumns(QStringLiteral("CODE,MERG_OWNER,NAME,ARC"), QStringLiteral("DUNV,DFAC,DINS"),
                    QStringLiteral("Kod,Właściciel,Nazwa,Archiwalny"));
  g->DefineSQL_Fields(QStringLiteral("CODE,DUNV,DFAC,DINS,NAME,ARC"), QStringLiteral("CODE,DUNV,DFAC,DINS,NAME,ARC"));
  g->SQL_Table = QStringLiteral("D_FRMHEAD");
  g->SQL_Filter.clear();
  g->DefineKeyColumns(QStringLiteral("CODE"));
  g->SetCachedRows(110);
  g->SetColWidth(QStringLiteral("CODE"), 80);
  g->SetColWidth(QStringLiteral("MERG_OWNER"), 80);
  g->SetColWidth(QStringLiteral("NAME"), 180);
  g->SetColWidth(QStringLiteral("ARC"), 40);
  g->SetColumnDataTypeMerged(QStringLiteral("MERG_OWNER"), QStringLiteral("DUNV,DFAC,DINS"), QStringLiteral("|:|:|"),
                             cmmNormal);
  g->SetColumnDataTypeBool(QStringLiteral("ARC"), bdGlyphs, etEdit, QStringLiteral("Tak"), QStringLiteral("Nie"));
  auto* schemes = g->SortSchemeList();
  schemes->Clear();
  // CODE is also the grid's key, so it orders the rows completely and needs no second column.
  schemes->AddScheme(QStringLiteral("Kod"), {"CODE"}, {"CODE"}, {" "}, {dtString}, {sdAsc}, true);
  g->QuietChangeSortScheme(0);
  g->OnDataCountRecords = [this](TObject*, int& ACount) { ACount = TOOL_GridCountRecords(ogDidFrmHeads, QStringLiteral("CODE")); };
  TLigButtonSet shown = 0;
  for (TLigNavBtn b : {onbFirst, onbJumpUp, onbPrior, onbNext, onbJumpDown, onbLast, onbInsert, onbDelete, onbEdit,
                       onbRefresh, onbPrint, onbSearch, onbFilters, onbCount})
    shown |= NavBit(b);
  Nav->SetVisibleButtons(shown);

  // The frame owns the menu and the menu owns its item, so neither is freed by hand.
  pmOperations = Make<TPopupMenu>(this);
  pmOperations->SetName(QStringLiteral("pmOperations"));
  mniCopyFrame = Make<TMenuItem>(pmOperations);
  mniCopyFrame->SetName(QStringLiteral("mniCopyFrame"));
  mniCopyFrame->SetCaption(QStringLiteral("Kopiowanie ramówki"));
  mniCopyFrame->OnClick = [this](TObject*) { mniCopyFrameClick(); };
  pmOperations->Items()->Add(mniCopyFrame);

  ocbArc->Clear();
  // The keys run against the usual reading: "Tak" has "0" and adds no condition, so archived
  // frames appear along with the others, while "Nie" has "1" and makes PrepareFilter exclude them.
  ocbArc->AddItem(QStringLiteral("Tak"), QStringLiteral("0"));
  ocbArc->AddItem(QStringLiteral("Nie"), QStringLiteral("1"));
  ocbArc->SetSelectedKey(QStringLiteral("1"));
  for (const char* c : {"DUNV", "DFAC", "DINS"}) SetDidUnitColumn(g, QString::fromLatin1(c), c[1] == 'U' ? 0 : c[1] == 'F' ? 1 : 2);
  FinishCreate();
  acApplyFilter->SetEnabled(false);
  btnApplyFilter->SetEnabled(false);
}

// The flag is up while the code itself changes the filters. Both are reset before PrepareFilter is
// called, so the grid starts again with archived frames hidden.
void TFrameFrmHeadsList::ReloadConfig() {
  FbCreating = true;
  FillDidUnitOwnerFilter(ofOwner);
  ocbArc->SetSelectedKey(QStringLiteral("1"));
  TLigGrid* g = ogDidFrmHeads;
  SetDidUnitColumn(g, QStringLiteral("DUNV"), 0);
  SetDidUnitColumn(g, QStringLiteral("DFAC"), 1);
  SetDidUnitColumn(g, QStringLiteral("DINS"), 2);
  FbCreating = false;
  g->SetSQL_Filter(PrepareFilter());
  TDidListFrame::ReloadConfig();
}

// Only key "1" yields a test of its own; otherwise JoinFilter is given an empty string.
QString TFrameFrmHeadsList::PrepareFilter() const {
  QString arc;
  try {
    if (ocbArc->SelectedKey() == QLatin1String("1")) arc = QStringLiteral("ARC<>'%1'").arg(DBCharTrue());
  } catch (...) {
    MsgError(QStringLiteral("(PrepareFilter) Błąd podczas przygotowywania filtru dla zapytania !"));
  }
  return JoinFilter(arc);
}

// Reacts to Enter only, and not in an empty field. The search panel is hidden again afterwards, as
// this list searches through the code field.
void TFrameFrmHeadsList::oeCodeKeyUp(Word& AKey) {
  if (AKey != 13 || eCode->Text().trimmed().isEmpty()) return;
  TOOL_GridSearchOnEnter(13, 0, eCode, ogDidFrmHeads, false, true);
  pSearch->SetVisible(false);
}

// A new head needs no current row. WinType and LigGrid are set before the editor reads or shows
// anything, and the guard frees it on every way out.
void TFrameFrmHeadsList::OpenEditor(bool AInsert) {
  TLigGrid* g = ogDidFrmHeads;
  const int row = g->CurrentRow();
  if (!AInsert && row < 0) return;
  auto* editor = Make<TfrmDidFrmHeadsAE>(this);
  auto free = qScopeGuard([editor] { editor->Free(); });
  editor->WinType = AInsert ? wtAdd : wtEdit;
  editor->LigGrid = g;
  if (!AInsert) editor->ReadFromTable(g->GetCell(QStringLiteral("CODE"), row));
  editor->ShowModal();
}

// The right to delete this very head is checked before the question, so a user without it is never
// asked to confirm.
void TFrameFrmHeadsList::DeleteCurrent() {
  const int row = Grid->CurrentRow();
  if (row < 0) return;
  const QString code = Grid->GetCell(QStringLiteral("CODE"), row);
  if (!DBAccessCUBE().OperationGranted(TRecordOperationType::rotDelete, QStringLiteral("D_FRMHEAD"),
                                       QStringLiteral("CODE=%1").arg(DidQuoted(code)), true))
    return;
  if (!MsgQuestion(QStringLiteral("[b]UWAGA: [/b] Na pewno chcesz usunąć zaznaczone rekordy?||Operacja jest "
                                  "[red][b]nieodwracalna[/b][/red]!")))
    return;
  QString reply;
  // The deletion covers dependent rows too, and only a result above 0 leads to a refresh.
  if (SQLDeleteCascade(QStringLiteral("D_FRMHEAD"), code, reply) > 0) Grid->Refresh();
}

// Reads definitions joined to their head, so a head comes once for each of its definitions, and
// its fields repeat. The order by FH.CODE keeps those rows together. The guard clears the
// variables on every exit, including a failed read.
void TFrameFrmHeadsList::Print() {
  TVariableCUBE& store = TVariableCUBE::Instance();
  auto cleanUp = qScopeGuard([&store] { store.RemoveVariablesInGroup(kHeadsVars); });
  TDbTable t(QStringLiteral("D_FRAMES F left join D_FRMHEAD FH on (FH.CODE=F.FRM_CD) "),
             QStringLiteral("FH.CODE,FH.DUNV,FH.DFAC,FH.DINS,FH.NAME,FH.DEFLT,FH.ARC,F.UNV,F.FAC,F.MJR,F.SPC,F.SPZ,F.BRANCH,"
                            "F.SSYS,F.STYP,F.ID"),
             QStringLiteral("FH.CODE,F.ID"), ogDidFrmHeads->SQL_SelectionWhere(), QStringLiteral("FH.CODE,FH.NAME,F.ID"));
  t.SetTableMode(tmSimple);
  if (!t.ReadFromTable(QStringLiteral("Odczyt danych ramówek..."))) return;
  AddDBListsFromDBTable(&t, QStringLiteral("F.ID"), kHeadsVars, QStringLiteral("---"), QString());
  // The unit names go into the same group as DDESC, so the guard removes them with the rest.
  TOOL_AddDidUnitNamesVariable(QStringLiteral("DUNV"), QStringLiteral("DFAC"), QStringLiteral("DINS"), QStringLiteral("DDESC"),
                               kHeadsVars);
  TOOL_ChooseTemplAndPrint(this, QStringLiteral("4"), QStringLiteral("13"), 0);
}

// Copies the current frame under a code and name asked for in the dialog. Both start empty, so a
// code still empty afterwards means there is nothing to copy. The grid is refreshed only if
// CopyFrame reports success.
void TFrameFrmHeadsList::mniCopyFrameClick() {
  TLigGrid* g = ogDidFrmHeads;
  const int row = g->CurrentRow();
  if (g->CachedRowsCurrent() <= 0 || row < 0) return;
  QString code, name;
  ShowCopyFrameDialog(g->GetCell(QStringLiteral("CODE"), row), g->GetCell(QStringLiteral("NAME"), row), code, name);
  if (code.trimmed().isEmpty()) return;
  if (CopyFrame(g->GetCell(QStringLiteral("CODE"), row), code, name)) g->Refresh();
}

// ---------------------------------------------------------------- the list window

TfrmDidFrmHeadsList::TfrmDidFrmHeadsList(TComponent* AOwner, bool AAsReportFilter, TFormStyle AStyle)
    : TLigForm(AOwner, AStyle), FAsReportFilter(AAsReportFilter) {}

// The frame has to exist before ReloadConfig, which fills its filters and sets the grid's
// condition, so that call comes last.
void TfrmDidFrmHeadsList::AfterConstruction() {
  TLigForm::AfterConstruction();
  FrameFrmHeadsList = BuildDidListWindow<TFrameFrmHeadsList>(this, "frmDidFrmHeadsList",
                                                             "Dydaktyka: lista ramówek programowych", 760, 480,
                                                             "FrameFrmHeadsList", FAsReportFilter);
  Position = poScreenCenter;
  Constraints().MinWidth = 652;
  Constraints().MinHeight = 300;
  // Placed 2000 pixels down, far below the visible part of a window 480 high. It is there for the
  // keyboard: Cancel binds it to Esc.
  auto* cancel = PlaceControl<TLigBitBtn>(this, this, "btnReportMonitClose", 10, 2000, 90, 26);
  cancel->SetCaption(QStringLiteral("Z&amknij"));
  cancel->Cancel = true;
  ReloadConfig();
}
