/*
 * Lets the user edit one group set and the groups in it. The base class handles code, owner and
 * name; this code adds a page whose grid joins the membership rows to the groups. That page stays
 * hidden until the base class has read a stored record and calls ShowRecord, which ties the grid
 * to the stored key and applies the edit right. Adding and removing both work on that key, mark
 * the editor as modified on success and re-read the grid. The list opens the editor through a
 * hook, so InstallGroupSetEditor has to run before insert or edit can work.
 */
#include "didactics/groups/taDidGroupSetsAE.h"

#include "didactics/units/taDidText.h"

#include <QScopeGuard>

#include "Components/controls/LigPlace.h"
#include "Components/edits/LigEdit.h"
#include "Components/filters/LigComboBox.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigGridSortSchemes.h"
#include "Components/grids/LigNav.h"
#include "Components/monit/LibProgressBar.h"
#include "dictionaries/DataModel.Dictionaries.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "didactics/groups/taDidGroupSetsList.h"
#include "didactics/groups/taDidGroupsList.h"
#include "didactics/offer/taDidOfferCombos.h"
#include "foundation/sql/DbSQL.h"
#include "platform/core/Messages.h"
#include "platform/ui/PageControl.h"
#include "shell/tools/taRecordSpy.h"

// Set codes run to 100 characters and are stored unpadded, names to 200.
const TDidCodeEditor::TShape& TfrmDidGroupSetsAE::Shape() const {
  static const TShape shape{"frmDidGroupSetsAE", 660, 470, "D_GRPSET", 100, false, 200, "Dane zbioru grup",
                            "Dydaktyka: dodawanie nowego zbioru grup studenckich",
                            "Dydaktyka: edycja danych zbioru grup studenckich"};
  return shape;
}

void TfrmDidGroupSetsAE::AfterConstruction() {
  TDidCodeEditor::AfterConstruction();
  tsGroups = AddPage("tsGroups", "Grupy w zbiorze");
  gGroups = PlaceControl<TLigGrid>(this, tsGroups, "gGroups", 4, 4, 634, 300);
  navGroups = PlaceControl<TLigNav>(this, tsGroups, "navGroups", 4, 308, 360, 30);
  TLigGrid* g = gGroups;
  g->SetGridColumns(QStringLiteral("CODE,NAME,MERGED_OWNER"), QStringLiteral("DUNV,DFAC,DINS"),
                    QStringLiteral("Kod,Nazwa,Właściciel"));
  g->DefineSQL_Fields(QStringLiteral("G.CODE,G.NAME,G.DUNV,G.DFAC,G.DINS"), QStringLiteral("CODE,NAME,DUNV,DFAC,DINS"));
  g->SQL_Table = QStringLiteral("D_GRPSETDEF SD left join D_GROUPS G on SD.GRP_CD=G.CODE");
  g->DefineKeyColumns(QStringLiteral("CODE"));
  g->SetColWidth(QStringLiteral("CODE"), 100);
  g->SetColWidth(QStringLiteral("NAME"), 200);
  g->SetColWidth(QStringLiteral("MERGED_OWNER"), 200);
  SetDidUnitColumn(g, QStringLiteral("DUNV"), 0);
  SetDidUnitColumn(g, QStringLiteral("DFAC"), 1);
  SetDidUnitColumn(g, QStringLiteral("DINS"), 2);
  g->SetColumnDataTypeMerged(QStringLiteral("MERGED_OWNER"), QStringLiteral("DUNV,DFAC,DINS"), QStringLiteral("|:|:|"),
                             cmmNormal);
  g->SetSelectingAllowed(true);
  auto* schemes = g->SortSchemeList();
  schemes->Clear();
  schemes->AddScheme(QStringLiteral("Kod"), {"CODE"}, {"G.CODE"}, {" "}, {dtString}, {sdAsc}, true);
  g->QuietChangeSortScheme(0);
  // Counts over the grid's own table and filter as they stand at the call, so the total follows
  // the set that ShowRecord filters on.
  g->OnDataCountRecords = [this](TObject*, int& ACount) {
    ACount = SQL::Count(QStringLiteral("SD.GRP_CD"), gGroups->SQL_Table, gGroups->SQL_Filter);
  };
  AddRecordInfoPopup(g);
  navGroups->SetLigGrid(g);
  TLigButtonSet shown = 0;
  for (TLigNavBtn b : {onbFirst, onbJumpUp, onbPrior, onbNext, onbJumpDown, onbLast, onbInsert, onbDelete, onbRefresh})
    shown |= NavBit(b);
  navGroups->SetVisibleButtons(shown);
  navGroups->OnButtonClick = [this](TObject*, TLigNavBtn AButton) {
    if (AButton == onbInsert) AddGroups();
    if (AButton == onbDelete) RemoveGroups();
    if (AButton == onbRefresh) gGroups->Refresh();
  };
  // A set that is still being added has no stored key to attach groups to.
  tsGroups->SetTabVisible(false);
}

void TfrmDidGroupSetsAE::ShowRecord() {
  // The stored key is used, not the text in the code box, so an unsaved edit of the code cannot
  // switch the page to another set.
  gGroups->SetSQL_Filter(QStringLiteral("SD.GRPSET_CD=%1").arg(DidQuoted(Key())));
  gGroups->Refresh();
  tsGroups->SetTabVisible(true);
  for (TControl* c : std::initializer_list<TControl*>{eName, cbUnv, cbFac, cbIns}) c->SetEnabled(FEditAccessRight);
  // With the right present the mask stays empty, which also lifts a block left by an earlier
  // record; without it, moving and refreshing remain possible.
  TLigButtonSet blocked = 0;
  if (!FEditAccessRight)
    for (TLigNavBtn b : {onbInsert, onbDelete, onbEdit, onbPost, onbAbort}) blocked |= NavBit(b);
  navGroups->SetBlockedButtons(blocked);
}

void TfrmDidGroupSetsAE::AddGroups() {
  if (!RecPresent() || !FEditAccessRight) return;
  QStringList codes;
  if (!PickGroupCodes(codes)) return;
  ProgressStart(QStringLiteral("Dodawanie grup do zbioru"), true, double(codes.size()));
  bool ok = SQL::BeginTransaction();
  for (int i = 0; ok && i < codes.size(); ++i) {
    // Both warning flags are off, so a group already in the set counts as success and the loop
    // goes on.
    ok = AddGroupToGroupSet(codes[i], Key(), false, false);
    ProgressStep();
    // Aborting is treated like a failure: if the user stops after the third of five groups, none
    // of the three stays in the set.
    if (ok && ProgressAborted()) ok = false;
  }
  if (ok) ok = SQL::Commit();
  // The begin itself may have failed, so the rollback runs only when a transaction is open.
  if (!ok && SQL::TransactionActive()) SQL::RollBack();
  ProgressFinish();
  if (ok) SetModified(true);
  gGroups->Refresh();
}

void TfrmDidGroupSetsAE::RemoveGroups() {
  if (!RecPresent() || !FEditAccessRight || gGroups->CurrentRow() < 0) return;
  if (!MsgQuestion(QStringLiteral("[b]UWAGA: [/b] Na pewno chcesz usunąć zaznaczone rekordy?||Operacja jest "
                                  "[red][b]nieodwracalna[/b][/red]!")))
    return;
  // The selection names the groups; the set's own condition keeps every
  // other set's rows of the same groups.
  QString selection = gGroups->SQL_SelectionWhere();
  // The delete names only D_GRPSETDEF, where the joined alias G does not exist and the group code
  // is held in GRP_CD. A selection of G.CODE='A1' in set Z thus becomes (GRP_CD='A1') and
  // SD.GRPSET_CD='Z'.
  selection.replace(QStringLiteral("G.CODE"), QStringLiteral("GRP_CD"));
  if (SQL::Delete(QStringLiteral("D_GRPSETDEF SD "),
                  QStringLiteral("(%1) and SD.GRPSET_CD=%2").arg(selection, DidQuoted(Key()))))
    SetModified(true);
  gGroups->DeselectAllRows();
  gGroups->Refresh();
}

void InstallGroupSetEditor() {
  GroupSetEditorHook = [](TFrameGroupSetsList* AFrame, bool AInsert) {
    TLigGrid* g = AFrame->ogDidGroupsSet;
    if (!AInsert && g->CurrentRow() < 0) return;
    auto* editor = Make<TfrmDidGroupSetsAE>(AFrame);
    editor->LigGrid = g;
    editor->WinType = AInsert ? wtAdd : wtEdit;
    // Read before the window is shown, so that it opens with the stored data and the groups page
    // visible.
    if (!AInsert) editor->ReadFromTable(g->GetCell(QStringLiteral("CODE"), g->CurrentRow()));
    editor->ShowModal();
    editor->Free();
  };
}
