/*
 * Shows the permission rows of one person and narrows them by module. DoCreate sets up the grid,
 * filter and navigator for a kind of person and must run before Refresh, which names the person
 * and reads the rows through ApplyFilter. A change in the filter panel only marks the list as out
 * of date; the rows follow when ApplyFilter runs. The person condition is kept in the grid's base
 * filter, and ApplyFilter combines it with the module choice.
 */
#include "security/Nimba.Permissions.Frame.h"

#include "Components/controls/FormHelpers.h"
#include "Components/controls/LigGroupBox.h"
#include "Components/controls/LigPanel.h"
#include "Components/controls/LigPlace.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/filters/LigFilter.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigGridSortSchemes.h"
#include "Components/grids/LigNav.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "foundation/utils/DbConvert.h"
#include "security/Auth.Permission.h"
#include "security/User.GUI.Selection.h"

namespace {

// Both numbers identify a person, since ids of different kinds may coincide: 17 and 2 give
// "WHO_ID= 17 and WHO = 2". The columns have no alias, so their names must stay unique across the
// joined tables.
QString PersonCondition(int AWhoID, int AWho) {
  return QStringLiteral("WHO_ID= %1 and WHO = %2").arg(AWhoID).arg(AWho);
}

}  // namespace

TframeNimbaPerms::TframeNimbaPerms(TComponent* AOwner) : TLigFrame(AOwner) {}

void TframeNimbaPerms::AfterConstruction() {
  TLigFrame::AfterConstruction();
  SetBounds(0, 0, 420, 320);
  pFilters = PlaceControl<TLigPanel>(this, this, "pFilters", 0, 0, 420, 34);
  pFilters->SetAlign(alTop);
  fPerm = PlaceControl<TLigFilter>(this, pFilters, "fPerm", 4, 6, 220, 22);
  fPerm->SetCaption(QStringLiteral("Moduł:"));
  // Asks the whole panel rather than setting true, so the state follows what the controls report.
  // The handler reaches the grid through SetFilterModified, so it must not fire before the grid is
  // created below.
  fPerm->OnChange = [this](TObject*) { SetFilterModified(AnyControlModified(pFilters)); };
  btnApplyFilter = PlaceControl<TLigBitBtn>(this, pFilters, "btnApplyFilter", 230, 4, 90, 26);
  btnApplyFilter->SetCaption(QStringLiteral("Zastosuj"));
  btnApplyFilter->OnClick = [this](TObject*) { ApplyFilter(); };
  btnClearAll = PlaceControl<TLigBitBtn>(this, pFilters, "btnClearAll", 324, 4, 90, 26);
  btnClearAll->SetCaption(QStringLiteral("Czyszczenie filtrów"));
  btnClearAll->OnClick = [this](TObject*) { ClearFilter(); };
  gbPermissions = PlaceControl<TLigGroupBox>(this, this, "gbPermissions", 0, 34, 420, 286);
  gbPermissions->SetAlign(alClient);
  gbPermissions->SetCaption(QStringLiteral("Uprawnienia w Portalu Nimba"));
  // The navigator sits unaligned on its own bottom panel.
  auto* pNav = PlaceControl<TLigPanel>(this, gbPermissions, "pNav", 2, 248, 416, 36);
  pNav->SetAlign(alBottom);
  ogPermissions = PlaceControl<TLigGrid>(this, gbPermissions, "ogPermissions", 2, 16, 416, 234);
  ogPermissions->SetAlign(alClient);
  // After its grid: a navigator lets go of its grid when freed.
  permissionsNav = PlaceControl<TLigNav>(this, pNav, "permissionsNav", 2, 2, 400, 32);
  btnApplyFilter->SetEnabled(false);
}

void TframeNimbaPerms::DoCreate(int AWho) {
  FWho = AWho;
  // No person yet: -1 makes the condition below match nobody and also blocks ChangePermissions.
  FWhoID = -1;
  ogPermissions->SetGridColumns(QStringLiteral("PERM_NAME,ID"), QString(), QString());
  ogPermissions->SetColTitle(QStringLiteral("PERM_NAME"), QStringLiteral("Uprawnienie"));
  ogPermissions->SetColVisible(QStringLiteral("ID"), false);
  ogPermissions->SetColBlockedVis(QStringLiteral("ID"), true);
  ogPermissions->DefineSQL_Fields(QStringLiteral("UP.ID, AP.PERM_NAME"), QStringLiteral("ID,PERM_NAME"));
  // The left join keeps a person's row even when AUTH_PERM has no match; its name is then null,
  // and a module condition drops it.
  ogPermissions->SQL_Table = QStringLiteral("AUTH_USER_PERMS UP LEFT JOIN AUTH_PERM AP on (UP.PERMISSION_ID=AP.ID)");
  ogPermissions->SQL_BaseFilter = PersonCondition(-1, FWho);
  ogPermissions->SQL_Filter = ogPermissions->SQL_BaseFilter;
  ogPermissions->DefineKeyColumns(QStringLiteral("ID"));
  ogPermissions->SortSchemeList()->AddScheme(QStringLiteral("Chronologicznie"), {"ID"}, {"UP.ID"}, {"0"}, {dtInteger},
                                             {sdAsc}, true);
  ogPermissions->QuietChangeSortScheme(0);
  ogPermissions->OnDataCountRecords = [this](TObject*, int& ACount) {
    ACount = CountGridRows(ogPermissions, QStringLiteral("UP.ID"));
  };
  // Fills the grid less 30 for the rest: a width of 416 gives 386, and below 70 the minimum of 40
  // holds.
  ogPermissions->SetColWidth(QStringLiteral("PERM_NAME"), std::max(40, ogPermissions->Width() - 30));

  // The dictionary groups modules whatever their letter case, so the key is
  // the upper-case name and the condition compares upper case.
  QStringList ids, names;
  if (auto dictionary = TPseudoDicLibrary::Instance().PermissionDictionary())
    for (const auto& [id, module] : dictionary->GetModuleChoices()) {
      (void)id;
      ids << module.toUpper();
      names << module;
    }
  // Keys and captions are matched by position, so both lists must grow together, and a module name
  // must not contain the separator. Without a dictionary the filter gets no choices.
  fPerm->InitItems(ids.join(u'|'), names.join(u'|'), names.join(u'|'), QString());

  TLigButtonSet shown = 0;
  for (TLigNavBtn b : {onbFirst, onbJumpUp, onbPrior, onbNext, onbJumpDown, onbLast, onbRefresh, onbTool, onbCount})
    shown |= NavBit(b);
  permissionsNav->SetVisibleButtons(shown);
  permissionsNav->SetLigGrid(ogPermissions);
  permissionsNav->OnButtonClick = [this](TObject*, TLigNavBtn AButton) {
    if (AButton == onbTool) ChangePermissions();
  };
}

// Replaces the base filter before ApplyFilter reads it. The module choice is kept, so it also
// applies to the next person.
void TframeNimbaPerms::Refresh(int AWhoID) {
  FWhoID = AWhoID;
  ogPermissions->SQL_BaseFilter = PersonCondition(FWhoID, FWho);
  ApplyFilter();
}

void TframeNimbaPerms::ApplyFilter() {
  QString where;
  fPerm->BuildFilter(QStringLiteral("UPPER(AP.MOD_NAME)"), where);
  // Built anew from the base filter each time, so conditions from earlier runs do not pile up.
  ogPermissions->SetSQL_Filter(AddWhereCondition(where, QStringLiteral(" and ") + ogPermissions->SQL_BaseFilter));
  ogPermissions->Refresh();
  // The controls' flags go first; left set, they would make the next OnChange report a
  // modification even without a new choice.
  ClearModifiedFlags(pFilters);
  SetFilterModified(false);
  if (ogPermissions->CanFocus()) ogPermissions->SetFocus();
}

// Resets the controls without reading the grid: the old rows stay, darkened if the reset counts as
// a change, until ApplyFilter runs.
void TframeNimbaPerms::ClearFilter() {
  ResetFilterControls(pFilters);
  SetFilterModified(AnyControlModified(pFilters));
}

void TframeNimbaPerms::ChangePermissions() {
  const QString userType = TPermission::WhoToUserType(FWho);
  // Does nothing for a kind without a user type or before Refresh has named a person.
  if (userType.isEmpty() || FWhoID < 0) return;
  TPermission::ChangePermission(userType, FWhoID);
  // Reads again under the filter already applied, so a module choice still waiting for the apply
  // button stays pending.
  ogPermissions->Refresh();
}

// Keeps the flag, the apply button and the grid's darkening in step; a darkened grid means its
// rows do not yet reflect the filter panel.
void TframeNimbaPerms::SetFilterModified(bool AValue) {
  FFilterModified = AValue;
  btnApplyFilter->SetEnabled(AValue);
  ogPermissions->SetDarkenGrid(AValue);
}
