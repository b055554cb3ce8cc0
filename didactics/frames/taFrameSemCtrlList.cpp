/*
 * Lists the semester control rows of one study-plan frame from D_SEMCTRL and lets the user filter,
 * add, edit and delete them. AddFilters places the combos, DoCreate configures the grid and fills
 * them, and a changed combo only marks the filter as modified until PrepareFilter turns the
 * choices into a condition. FrameCODE ties the parts together: it narrows the list and is handed
 * to the editor for a new row. DoCreate sets FrameCODE, FrameUnv and FrameFac back to "0", so the
 * owner has to set them after that call.
 */
#include "didactics/frames/taFrameSemCtrlList.h"

#include <QScopeGuard>

#include "Components/controls/LigPanel.h"
#include "Components/controls/LigPlace.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigFilter.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigGridSortSchemes.h"
#include "Components/grids/LigNav.h"
#include "didactics/frames/taDidSemCtrlAE.h"
#include "didactics/frames/taFramesFilters.h"
#include "didactics/offer/taDidOfferCombos.h"
#include "didactics/units/taDidText.h"
#include "foundation/sql/DbSQL.h"
#include "platform/core/Messages.h"
#include "platform/ui/ActnList.h"
#include "shell/tools/taTools_Grid.h"

namespace {

// Passed to DefineSQL_Fields as both of its arguments, so the grid columns carry the database
// names. MERG_MAJOR is absent because it is put together in the grid from UNV to SPZ and has no
// field in the query.
const QString kSemCtrlListFields = QStringLiteral(
    "ID,FRM_CD,UNV,FAC,MJR,SPC,SPZ,STYP,SSYS,SEMNO,CP_SEM,CP_ALL,CP_SEM_COND,CP_ALL_COND,HR_SEM,HR_ALL,HR_SEM_COND,"
    "HR_ALL_COND");

}  // namespace

// The values are matched to the members of TDidListShape by position, so a change in the order
// there must be repeated here. The shape is static because a reference to it is returned.
const TDidListShape& TFrameSemCtrlList::Shape() const {
  static const TDidListShape shape{900, 420, 10, 700, "Zastosowanie aktualnego filtra", "Ctrl+6",
                                   "Zastosowanie aktualnego filtra", 12, 0, "eSearchName", "", 30, 10,
                                   "acSearch2", "LigNav", "ogDidSemCtrl", "Zamknij", 780, 30, 120, 40};
  return shape;
}

// The combos stay without items here; DoCreate and ReloadConfig fill them.
void TFrameSemCtrlList::AddFilters() {
  ocbMajors = PlaceControl<TLigComboBox>(this, pFilters, "ocbMajors", 4, 6, 240, 22);
  ocbMajors->SetCaption(QStringLiteral("Dla kogo:"));
  ocbSSys = PlaceControl<TLigComboBox>(this, pFilters, "ocbSSys", 250, 6, 210, 22);
  ocbSSys->SetCaption(QStringLiteral("System:"));
  ocbSTyp = PlaceControl<TLigComboBox>(this, pFilters, "ocbSTyp", 470, 6, 210, 22);
  ocbSTyp->SetCaption(QStringLiteral("Typ:"));
  for (TLigComboBox* c : {ocbMajors, ocbSSys, ocbSTyp}) c->OnChange = [this](TObject*) { SetFilterModified(true); };
}

// Expects the controls made by AddFilters to exist already. FbCreating is raised before the combos
// are filled, because filling them moves their selection and their OnChange would otherwise count
// as a user's change of the filter.
void TFrameSemCtrlList::DoCreate(bool AShowFrames) {
  FbCreating = true;
  FrameUnv = FrameFac = FrameCODE = QStringLiteral("0");
  ofOwner->SetVisible(false);
  FPanelSearching = false;
  pSearch->SetVisible(false);
  FPanelDetails = false;
  pDetails->SetVisible(false);
  TLigGrid* g = ogDidSemCtrl;
  // Names and titles pair up by position, 13 of each, so a column added to one list needs its
  // title at the same place in the other. The second list holds the columns without a title: ID is
  // read back by OpenEditor and DeleteCurrent, and the five from UNV to SPZ feed MERG_MAJOR.
  g->SetGridColumns(QStringLiteral("FRM_CD,MERG_MAJOR,STYP,SSYS,SEMNO,CP_SEM,CP_ALL,CP_SEM_COND,CP_ALL_COND,HR_SEM,"
                                   "HR_ALL,HR_SEM_COND,HR_ALL_COND"),
                    QStringLiteral("ID,UNV,FAC,MJR,SPC,SPZ"),
                    QStringLiteral("Kod ramówki,Kierunek,Typ,System,Semestr,Pkt. w sem.,Pkt. ogółem,War. pkt. w sem.,"
                                   "War. pkt. ogółem,Godz. w sem.,Godz. ogółem,War. godz. w sem.,War. godz. ogółem"));
  g->DefineSQL_Fields(kSemCtrlListFields, kSemCtrlListFields);
  g->SQL_Table = QStringLiteral("D_SEMCTRL");
  g->DefineKeyColumns(QStringLiteral("ID"));
  g->SetCachedRows(110);
  g->SetColWidth(QStringLiteral("FRM_CD"), 80);
  g->SetColWidth(QStringLiteral("MERG_MAJOR"), 80);
  for (const char* c : {"STYP", "SSYS", "SEMNO"}) g->SetColWidth(QString::fromLatin1(c), 50);
  for (const char* c : {"CP_SEM", "CP_ALL", "CP_SEM_COND", "CP_ALL_COND", "HR_SEM", "HR_ALL", "HR_SEM_COND", "HR_ALL_COND"})
    g->SetColWidth(QString::fromLatin1(c), 30);
  for (const char* c : {"CP_SEM", "CP_ALL", "CP_SEM_COND", "CP_ALL_COND"})
    g->SetColumnDataType(QString::fromLatin1(c), cdtFloat, 4, 2);
  g->SetColumnDataTypeMerged(QStringLiteral("MERG_MAJOR"), QStringLiteral("UNV,FAC,MJR,SPC,SPZ"), QStringLiteral("|:|:|:|:|"),
                             cmmNormal);
  g->SetColVisible(QStringLiteral("FRM_CD"), AShowFrames);
  auto* schemes = g->SortSchemeList();
  schemes->Clear();
  // Highest semester first, with ID deciding between equal semesters: rows with ID 5 in semester 1
  // and IDs 9 and 7 in semester 2 are listed as 7, 9, 5.
  schemes->AddScheme(QStringLiteral("Nr semestru"), {"SEMNO", "ID"}, {"SEMNO", "ID"}, {"0", "0"}, {dtInteger, dtInteger},
                     {sdDesc, sdAsc}, true);
  g->QuietChangeSortScheme(0);
  g->OnDataCountRecords = [this](TObject*, int& ACount) { ACount = TOOL_GridCountRecords(ogDidSemCtrl, QStringLiteral("ID")); };
  TLigButtonSet shown = 0;
  for (TLigNavBtn b : {onbFirst, onbJumpUp, onbPrior, onbNext, onbJumpDown, onbLast, onbInsert, onbDelete, onbEdit,
                       onbRefresh, onbFilters})
    shown |= NavBit(b);
  Nav->SetVisibleButtons(shown);
  FillMajorsTreeCombo(ocbMajors);
  FillAllDictionaryCombo(ocbSSys, QStringLiteral("DIC_SSYS"));
  FillAllDictionaryCombo(ocbSTyp, QStringLiteral("DIC_STYP"));
  SetDictionaryColumn(g, QStringLiteral("STYP"), QStringLiteral("DIC_STYP"));
  SetDictionaryColumn(g, QStringLiteral("SSYS"), QStringLiteral("DIC_SSYS"));
  FinishCreate();
  // Done last, after the fills and FinishCreate, so that the window opens with no filter change
  // waiting to be applied.
  acApplyFilter->SetEnabled(false);
  btnApplyFilter->SetEnabled(false);
}

// Refilling puts each combo back on "Wszystkie", so the user's choices are lost and the filter
// built afterwards depends on FrameCODE alone. It is set on the grid before the base class does
// its own reload.
void TFrameSemCtrlList::ReloadConfig() {
  FbCreating = true;
  FillMajorsTreeCombo(ocbMajors);
  FillAllDictionaryCombo(ocbSSys, QStringLiteral("DIC_SSYS"));
  FillAllDictionaryCombo(ocbSTyp, QStringLiteral("DIC_STYP"));
  FbCreating = false;
  ogDidSemCtrl->SetSQL_Filter(PrepareFilter());
  TDidListFrame::ReloadConfig();
}

// Each part is appended as " and (...)" and the leading five characters are cut at the end. The
// brackets matter because ZeroOrKeyCondition returns a bare "or". With type 3 chosen and no frame
// code the text grows to " and (STYP=0 or STYP=3)" and leaves as "(STYP=0 or STYP=3)".
QString TFrameSemCtrlList::PrepareFilter() const {
  QString w;
  try {
    const auto add = [&w](const QString& APart) {
      if (!APart.isEmpty()) w += QStringLiteral(" and (%1)").arg(APart);
    };
    // With false the major must match exactly, so a row with 0 in a chosen level is left out,
    // whereas the type and system conditions below do accept rows holding 0.
    add(MajorsTreeCondition(ocbMajors, QString(), false));
    add(ZeroOrKeyCondition(ocbSTyp, QStringLiteral("STYP")));
    add(ZeroOrKeyCondition(ocbSSys, QStringLiteral("SSYS")));
    // Only a blank code lifts the restriction to one frame. The initial "0" is not blank and is
    // searched for as a code like any other.
    if (!FrameCODE.trimmed().isEmpty()) w += QStringLiteral(" and (FRM_CD=%1)").arg(DidQuoted(FrameCODE.trimmed()));
  } catch (...) {
    MsgError(QStringLiteral("(PrepareFilter) Błąd podczas przygotowywania filtru dla zapytania !"));
  }
  if (w.startsWith(QStringLiteral(" and "))) w.remove(0, 5);
  return JoinFilter(w);
}

// Adding works on an empty grid, while editing needs a current row. A new row starts from the
// frame's code, university and faculty; an existing one is loaded by its ID before the window is
// shown. The editor is given the grid, since nothing is refreshed here.
void TFrameSemCtrlList::OpenEditor(bool AInsert) {
  if (ReadOnly) return;
  TLigGrid* g = ogDidSemCtrl;
  const int row = g->CurrentRow();
  if (!AInsert && row < 0) return;
  auto* editor = Make<TfrmDidSemCtrlAE>(this);
  // Frees the editor on both ways out, after the add and after the edit.
  auto free = qScopeGuard([editor] { editor->Free(); });
  editor->WinType = AInsert ? wtAdd : wtEdit;
  editor->LigGrid = g;
  if (AInsert) {
    editor->FrameUnv = FrameUnv;
    editor->FrameFac = FrameFac;
    editor->ShowModal(FrameCODE.trimmed());
    return;
  }
  editor->ReadFromTable(g->GetCell(QStringLiteral("ID"), row).trimmed());
  editor->ShowModal(QString());
}

// Removes the current row only, found by its ID, although the question speaks of records in the
// plural. The grid is refreshed only when the delete succeeded.
void TFrameSemCtrlList::DeleteCurrent() {
  if (ReadOnly) return;
  const int row = Grid->CurrentRow();
  if (row < 0) return;
  if (!MsgQuestion(QStringLiteral("[b]UWAGA: [/b] Na pewno chcesz usunąć zaznaczone rekordy?||Operacja jest "
                                  "[red][b]nieodwracalna[/b][/red]!")))
    return;
  if (SQL::Delete(QStringLiteral("D_SEMCTRL"),
                  QStringLiteral("ID=%1").arg(Grid->GetCell(QStringLiteral("ID"), row).trimmed().toInt())))
    Grid->Refresh();
  else
    MsgError(QStringLiteral("Usunięcie rekordu nie powiodło się!"));
}
