/*
 * Lists the group sets with owner and archive filters, and holds what other windows share: the
 * routine that enters a group into a set, and the filter helpers. The frame builds its condition
 * under the alias GS, which the grid, the count, the printout and the pick list's read also use,
 * so a condition taken from the grid fits each of them. The pick functions show the same frame in
 * a modal window and take the chosen codes from what it leaves behind. Insert and edit leave
 * through a hook, which keeps this code independent of the editor's class.
 */
#include "didactics/groups/taDidGroupSetsList.h"

#include "didactics/units/taDidText.h"

#include <QScopeGuard>
#include <memory>

#include "Components/controls/LigPanel.h"
#include "Components/controls/LigPlace.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigFilter.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigGridSortSchemes.h"
#include "Components/grids/LigNav.h"
#include "Components/grids/LigStringGrid.h"
#include "dictionaries/DataModel.Dictionaries.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "didactics/offer/taDidOfferBlocks.h"
#include "didactics/offer/taDidOfferCombos.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/table/DbTable.h"
#include "platform/core/Messages.h"
#include "printouts/engine/VariableCUBE.h"
#include "shell/tools/taTools_Didactic.h"
#include "shell/tools/taTools_Print.h"

namespace {

// One name for storing and for removing: the clean-up in Print finds only the variables stored
// under it.
const QString kSetVars = QStringLiteral("VARGRP_GROUPSET");

}  // namespace

// ---------------------------------------------------------------- set entries

bool AddGroupToGroupSet(const QString& AGroup, const QString& ASet, bool AWarnIfNoSet, bool AWarnIfMember) {
  // An exception in here comes out as false, so a caller looping inside its own transaction
  // reaches its rollback in the ordinary way.
  try {
    const QString group = AGroup.trimmed(), set = ASet.trimmed();
    const int sets = SQL::Count(QStringLiteral("CODE"), QStringLiteral("D_GRPSET"), QStringLiteral("CODE=%1").arg(DidQuoted(set)));
    // A negative count is a failed query and must not pass for "no such set", which can end in
    // true.
    if (sets < 0) return false;
    if (sets == 0) {
      // The group set editor passes false here and carries on, while the typed codes in the group
      // editor pass true, so that a mistyped code stops the whole batch.
      if (!AWarnIfNoSet) return true;
      WithoutProgress([&] { MsgWarning(QStringLiteral("Nie istnieje zbiór grup studenckich o kodzie <b>%1</b>").arg(set)); });
      return false;
    }
    // Looking first keeps a repeated call from writing a second row: adding group A1 to set Z
    // finds 0 and inserts, adding it again finds 1 and writes nothing.
    const int present = SQL::Count(QStringLiteral("GRP_CD"), QStringLiteral("D_GRPSETDEF"),
                                   QStringLiteral("GRP_CD=%1 and GRPSET_CD=%2").arg(DidQuoted(group), DidQuoted(set)));
    if (present < 0) return false;
    if (present > 0) {
      if (!AWarnIfMember) return true;
      WithoutProgress([&] { MsgWarning(QStringLiteral("Grupa <b>%1</b> już należy do zbioru <b>%2</b>").arg(group, set)); });
      return false;
    }
    TUpdateInsertSQL uis;
    uis.Put(QStringLiteral("GRP_CD"), group);
    uis.Put(QStringLiteral("GRPSET_CD"), set);
    return uis.Insert(QStringLiteral("D_GRPSETDEF"), tfWithFooter);
  } catch (...) {
    return false;
  }
}

// ---------------------------------------------------------------- shared filters

void FillUnvFacOwnerFilter(TLigFilter* AFilter) {
  const auto dic = TPseudoDicLibrary::Instance().MajorsDictionary();
  // Without the dictionary the filter keeps the items it had.
  if (!dic) return;
  // Each item from its own entry, the faculties indented under their
  // university.
  TStringList ids, names, shorts;
  for (const QString& id : dic->UnvFacIDs(WithoutZero, AllEntries).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
    const TMajorsEntry* e = dic->GetByID(id.trimmed().toInt());
    // An id without an entry is skipped before the first Add, so the three lists stay equally long
    // and item i means the same entry in each.
    if (!e || e->ID <= 0) continue;
    ids.Add(QString::number(e->ID));
    // A faculty number of 0 marks the university itself, which stays at the margin.
    names.Add((e->StudyVector.FFaculty != 0 ? QStringLiteral("  ") : QString()) + e->Name.trimmed());
    shorts.Add(e->Short.trimmed());
  }
  AFilter->InitItems(ids, names, shorts, nullptr);
}

QString UnvFacOwnerCondition(const TLigFilter* AFilter, const QString& AAlias) {
  // Nothing checked means no restriction on the owner, not an empty list.
  if (AFilter->NoneChecked()) return QString();
  const auto dic = TPseudoDicLibrary::Instance().MajorsDictionary();
  const std::unique_ptr<TStringList> keys = AFilter->SelectedItemsKeys();
  QString w;
  for (int i = 0; keys && dic && i < keys->Count(); ++i) {
    const TMajorsEntry* e = dic->GetByID((*keys)[i].trimmed().toInt());
    if (!e || e->ID < 0) continue;
    const TStudyVector& v = e->StudyVector;
    // Each part brings its own leading " or ", cut once after the loop. With the alias "GS.",
    // university 1 as a whole and faculty 3 of university 2 give "(GS.DUNV=1) or (GS.DUNV=2 and
    // GS.DFAC=3)".
    w += QStringLiteral(" or (%1DUNV=%2").arg(AAlias).arg(v.FUniversity);
    // A university chosen without a faculty matches the sets of all its faculties.
    if (v.FFaculty != 0) w += QStringLiteral(" and %1DFAC=%2").arg(AAlias).arg(v.FFaculty);
    w += u')';
  }
  if (w.startsWith(QStringLiteral(" or "))) w.remove(0, 4);
  return w;
}

void FillArchiveCombo(TLigComboBox* ACombo) {
  ACombo->Clear();
  // The keys, not the captions, are what ArchiveCondition reads: 0 sets no condition, 1 asks for
  // archived entries, 2 for the others.
  ACombo->AddItem(QStringLiteral("Wszystkie"), QStringLiteral("0"));
  ACombo->AddItem(QStringLiteral("TAK"), QStringLiteral("1"));
  ACombo->AddItem(QStringLiteral("NIE"), QStringLiteral("2"));
  ACombo->SetItemIndex(0);
}

QString ArchiveCondition(const TLigComboBox* ACombo, const QString& AAlias) {
  const QString key = ACombo->SelectedKey();
  // The key 0 and an empty key both leave the archive flag out of the condition.
  if (key != QLatin1String("1") && key != QLatin1String("2")) return QString();
  return QStringLiteral("%1ARC='%2'").arg(AAlias, Bool2Char(key == QLatin1String("1")));
}

// ---------------------------------------------------------------- the frame

const TDidListShape& TFrameGroupSetsList::Shape() const {
  static const TDidListShape shape{900, 520, 400, 620, "Zastosowanie aktualnego filtra", "Ctrl+6",
                                   "Zastosowanie aktualnego filtra", 10, 0, "eName", "Nazwa zbioru grup :", 30, 300,
                                   "acSearchName", "navGroupSets", "ogDidGroupsSet", "Z&amknij", 780, 130, 300, 40};
  return shape;
}

void TFrameGroupSetsList::AddFilters() {
  cbArchives = PlaceControl<TLigComboBox>(this, pFilters, "cbArchives", 410, 6, 200, 22);
  cbArchives->SetCaption(QStringLiteral("Archiwum:"));
  FillArchiveCombo(cbArchives);
  // Attached after the filling, so the initial choice of the first item cannot mark the filter as
  // changed. The combo's value is read later, in PrepareFilter.
  cbArchives->OnChange = [this](TObject*) { SetFilterModified(true); };
}

void TFrameGroupSetsList::AddDetails() {
  auto* nameCaption = PlaceControl<TLigLabel>(this, pDetails, "lDetailsNameCaption", 6, 20, 120, 16);
  nameCaption->SetCaption(QStringLiteral("Nazwa zbioru grup:"));
  lDetailsName = PlaceControl<TLigLabel>(this, pDetails, "lDetailsName", 130, 20, 700, 16);
  sgGroups = MakeDidDetailsGrid(this, pDetails, "sgGroups", 6, 40, 580, 86,
                                {{"Kod grupy", 120}, {"Nazwa grupy (należącej do wybranego zbioru grup)", 455}});
}

void TFrameGroupSetsList::DoCreate() {
  TLigGrid* g = ogDidGroupsSet;
  g->SetGridColumns(QStringLiteral("CODE,DUNV,DFAC,NAME,ARC"), QString(),
                    QStringLiteral("Kod,Uczelnia,Wydział,Nazwa,Arch."));
  // The two lists match by position: the aliased names go into the SQL, the plain ones are what
  // GetCell and the columns use.
  g->DefineSQL_Fields(QStringLiteral("GS.CODE,GS.DUNV,GS.DFAC,GS.NAME,GS.ARC"), QStringLiteral("CODE,DUNV,DFAC,NAME,ARC"));
  g->SQL_Table = QStringLiteral("D_GRPSET GS");
  g->DefineKeyColumns(QStringLiteral("CODE"));
  for (const char* c : {"CODE", "DUNV", "DFAC"}) g->SetColWidth(QString::fromLatin1(c), 70);
  g->SetColWidth(QStringLiteral("NAME"), 250);
  g->SetColWidth(QStringLiteral("ARC"), 35);
  g->SetColumnDataTypeBool(QStringLiteral("ARC"), bdGlyphs, etEdit, QStringLiteral("Tak"), QStringLiteral("Nie"));
  SetDidUnitColumn(g, QStringLiteral("DUNV"), 0);
  SetDidUnitColumn(g, QStringLiteral("DFAC"), 1);
  auto* schemes = g->SortSchemeList();
  schemes->Clear();
  schemes->AddScheme(QStringLiteral("Kod"), {"CODE"}, {"GS.CODE"}, {" "}, {dtString}, {sdAsc}, true);
  // The code as second key gives sets of the same name a fixed order.
  schemes->AddScheme(QStringLiteral("Nazwa"), {"NAME", "CODE"}, {"GS.NAME", "GS.CODE"}, {" ", " "},
                     {dtString, dtString}, {sdAsc, sdAsc}, true);
  g->QuietChangeSortScheme(0);
  // The filter names its columns through GS, so the table counted here has to carry that alias.
  g->OnDataCountRecords = [this](TObject*, int& ACount) {
    ACount = SQL::Count(QStringLiteral("GS.CODE"), QStringLiteral("D_GRPSET GS"), ogDidGroupsSet->SQL_Filter);
  };
  eCode->SetHint(QStringLiteral("Klawisze CTRL+1 - wyszukiwanie po numerze albumu"));
  eSearchName->SetHint(QStringLiteral("Klawisze CTRL+2 - wyszukiwanie po nazwisku"));
  TLigButtonSet shown = 0;
  for (TLigNavBtn b : {onbFirst, onbPrior, onbNext, onbLast, onbInsert, onbDelete, onbEdit, onbRefresh, onbPrint,
                       onbSearch, onbDetails, onbCount})
    shown |= NavBit(b);
  Nav->SetVisibleButtons(shown);
  FinishCreate();
  // The owner filter lists the majors tree's universities and faculties.
  FbCreating = true;
  FillUnvFacOwnerFilter(ofOwner);
  FbCreating = false;
  // Comes after the owner items and the archive combo are in place, because PrepareFilter reads
  // both.
  ApplyFilter();
}

QString TFrameGroupSetsList::PrepareFilter() const {
  // The conditions name the set's own columns: the printout joins the
  // groups' DUNV and DFAC too.
  QStringList parts;
  const QString owner = UnvFacOwnerCondition(ofOwner, QStringLiteral("GS."));
  // The owner part may contain "or", which binds weaker than the "and" joining the parts. Without
  // the brackets the archive condition would limit only the last owner.
  if (!owner.isEmpty()) parts << QStringLiteral("(%1)").arg(owner);
  const QString arc = ArchiveCondition(cbArchives, QStringLiteral("GS."));
  if (!arc.isEmpty()) parts << arc;
  if (!BaseFilter().trimmed().isEmpty()) parts << BaseFilter();
  return parts.join(QStringLiteral(" and "));
}

void TFrameGroupSetsList::ShowDetails() {
  // The label comes from AddDetails; a call before that has nothing to fill.
  if (!FPanelDetails || !lDetailsName) return;
  const int row = ogDidGroupsSet->CurrentRow();
  // Cut back to the heading row first, so that having no current row or a failed read does not
  // leave the previous set's groups on show.
  sgGroups->SetRowCount(1);
  const QString name = row < 0 ? QString() : ogDidGroupsSet->GetCell(QStringLiteral("NAME"), row).trimmed();
  lDetailsName->SetCaption(name.isEmpty() ? QStringLiteral("- - -") : name);
  if (row < 0) return;
  const QString code = ogDidGroupsSet->GetCell(QStringLiteral("CODE"), row).trimmed();
  // The code is taken from the membership row, so a group whose own record is gone is still
  // listed, with an empty name.
  TDbTable groups(QStringLiteral("D_GRPSETDEF S LEFT JOIN D_GROUPS G ON S.GRP_CD=G.CODE"), QStringLiteral("S.ID,S.GRP_CD,G.NAME"),
                  QStringLiteral("S.ID"), QStringLiteral("S.GRPSET_CD=%1").arg(DidQuoted(code)), QStringLiteral("S.GRP_CD,S.ID"));
  groups.SetTableMode(tmSimple);
  if (!groups.SilientReadFromTable()) return;
  // One row more for the heading: three groups need four rows, and record r goes to row r + 1.
  // Column 0 of the result is the row's ID, hence the cells 1 and 2 for code and name.
  sgGroups->SetRowCount(groups.Count() + 1);
  for (int r = 0; r < groups.Count(); ++r) {
    sgGroups->SetCells(0, r + 1, DidTableCell(groups, r, 1));
    sgGroups->SetCells(1, r + 1, DidTableCell(groups, r, 2));
  }
}

void TFrameGroupSetsList::OpenEditor(bool AInsert) {
  // Calling an empty std::function throws, so without an installed editor insert and edit do
  // nothing.
  if (GroupSetEditorHook) GroupSetEditorHook(this, AInsert);
}

void TFrameGroupSetsList::DeleteCurrentSet() {
  DeleteCurrentRow(QStringLiteral("D_GRPSET"), QStringLiteral("Czy na pewno usunąć wybrany zbiór grup?"),
                   QStringLiteral("Usuwanie zbioru grup nie powiodło się!"), true);
}

void TFrameGroupSetsList::Print() {
  TVariableCUBE& store = TVariableCUBE::Instance();
  // Set up before the read, so the variables are removed on every way out, and only after the
  // template has been printed.
  auto cleanUp = qScopeGuard([&store] { store.RemoveVariablesInGroup(kSetVars); });
  // Starts from the membership rows, one line per set and group, so a set without groups adds
  // nothing to the printout. The alias GS is required by the selection condition taken from the
  // grid.
  TDbTable t(QStringLiteral("D_GRPSETDEF DEF left join D_GRPSET GS on (GS.CODE=DEF.GRPSET_CD) left join D_GROUPS G on "
                            "(DEF.GRP_CD=G.CODE)"),
             QStringLiteral("GS.CODE,GS.DUNV,GS.DFAC,GS.DINS,GS.NAME,GS.ARC,G.CODE,G.DUNV,G.DFAC,G.DINS,G.NAME"),
             QStringLiteral("GS.CODE,G.CODE"), ogDidGroupsSet->SQL_SelectionWhere(), QStringLiteral("GS.CODE,G.CODE"));
  t.SetTableMode(tmSimple);
  if (!t.ReadFromTable(QStringLiteral("Odczyt danych grup studenckich..."))) return;
  // Sets and groups share column names such as CODE and DUNV. The set's columns are renamed with
  // the prefix GS_, while the group's keep their plain names.
  AddDBListsFromDBTable(&t, QString(), kSetVars, QStringLiteral("---"),
                        QStringLiteral("GS.CODE=GS_CODE,GS.DUNV=GS_DUNV,GS.DFAC=GS_DFAC,GS.DINS=GS_DINS,GS.NAME=GS_NAME,"
                                       "GS.ARC=GS_ARC"));
  // Takes the group's owner under the plain names; the next call does the same for the set's owner
  // under the GS_ names, into a variable of its own.
  TOOL_AddDidUnitNamesVariable(QStringLiteral("DUNV"), QStringLiteral("DFAC"), QStringLiteral("DINS"), QStringLiteral("DDESC"),
                               kSetVars);
  TOOL_AddDidUnitNamesVariable(QStringLiteral("GS_DUNV"), QStringLiteral("GS_DFAC"), QStringLiteral("GS_DINS"),
                               QStringLiteral("GS_DDESC"), kSetVars);
  TOOL_ChooseTemplAndPrint(this, QStringLiteral("4"), QStringLiteral("15"), 0);
}

// ---------------------------------------------------------------- the list window

TfrmDidGroupSetsList::TfrmDidGroupSetsList(TComponent* AOwner, bool AAsReportFilter, TFormStyle AStyle)
    : TLigForm(AOwner, AStyle), FAsReportFilter(AAsReportFilter) {}

void TfrmDidGroupSetsList::AfterConstruction() {
  TLigForm::AfterConstruction();
  FrameGroupSetsList = BuildDidListWindow<TFrameGroupSetsList>(
      this, "frmDidGroupSetsList", "Dydaktyka - lista zbiorów grup studenckich", 900, 560,
      "FrameGroupSetsList", FAsReportFilter);
}

// ---------------------------------------------------------------- the pick list

QString TfrmPickListGrpSet::LastKey;

void TfrmPickListGrpSet::AfterConstruction() {
  TLigForm::AfterConstruction();
  SetName(QStringLiteral("frmPickListGrpSet"));
  SetBounds(0, 0, 820, 520);
  FrameGroupSetsList = EmbedDidListFrame<TFrameGroupSetsList>(this, "FrameGroupSetsList");
  // Insert, delete and edit are left out, because this window is for choosing.
  TLigButtonSet shown = 0;
  for (TLigNavBtn b : {onbFirst, onbPrior, onbNext, onbLast, onbRefresh, onbSearch, onbCount}) shown |= NavBit(b);
  // LastKey is static, so a choice made in one window is still known to the next one, even though
  // each window is freed after use.
  PreparePick(FrameGroupSetsList, shown, LastKey, 0);
}

int TfrmPickListGrpSet::ShowModal(bool AMultiChoice) {
  Choosen = false;
  // A condition that no row meets: a caller who uses it after a cancel reads nothing instead of
  // the whole table.
  SelectionWhere = QStringLiteral("1=-1");
  return ShowPick(AMultiChoice, QStringLiteral("Lista wyboru zbioru grup"), QStringLiteral("Lista wyboru zbiorów grup"));
}

void TfrmPickListGrpSet::Choose() { TakeChoice(QStringLiteral("CODE"), SimpleCode, SelectionWhere, &LastKey); }

void TfrmPickListGrpSet::CancelChoice() { DropChoice(SimpleCode, SelectionWhere, QStringLiteral("NULL")); }

bool PickGroupSetCodes(QStringList& ACodes) {
  ACodes.clear();
  auto* pick = Make<TfrmPickListGrpSet>(nullptr);
  pick->ShowModal(true);
  // Both results live in the window and have to be copied before Free.
  const bool chosen = pick->Choosen;
  const QString where = pick->SelectionWhere;
  pick->Free();
  // The condition comes from the frame's grid, so the table is read under the same alias GS.
  if (chosen) ACodes = DidReadCodes(QStringLiteral("D_GRPSET GS"), QStringLiteral("GS.CODE"), where);
  // A confirmed choice whose read gives no codes also returns false, so true guarantees at least
  // one code.
  return !ACodes.isEmpty();
}

bool PickGroupSetCode(QString& ACode) {
  auto* pick = Make<TfrmPickListGrpSet>(nullptr);
  pick->ShowModal(false);
  const bool chosen = pick->Choosen;
  // The caller's variable is overwritten on a cancel too, with an empty code.
  ACode = chosen ? pick->SimpleCode.trimmed() : QString();
  pick->Free();
  return chosen;
}
