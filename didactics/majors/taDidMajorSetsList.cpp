/*
 * Builds the browsing and picking side of major sets: a filtered grid of sets with the members of
 * the current one below it, a window around that frame and a modal pick list around the same
 * frame. DoCreate sets up the grid, fills the owner filter and applies the filter last, so the
 * first rows requested already match it. PrepareFilter turns the filter controls into a condition,
 * ShowDetails reads the members of the current row, and Print joins members to their sets for the
 * report. The pick list keeps its last choice in static fields, so the next one opened can return
 * to it.
 */
#include "didactics/majors/taDidMajorSetsList.h"

#include "didactics/units/taDidText.h"

#include <QRegularExpression>
#include <QScopeGuard>

#include "Components/controls/LigPanel.h"
#include "Components/controls/LigPlace.h"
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
#include "didactics/groups/taDidGroupSetsList.h"
#include "didactics/offer/taDidOfferCombos.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/table/DbTable.h"
#include "platform/core/Messages.h"
#include "printouts/engine/VariableCUBE.h"
#include "shell/tools/taTools_Didactic.h"
#include "shell/tools/taTools_Print.h"

namespace {

const QString kMajorSetVars = QStringLiteral("VARGRP_FRMMJRSETLST");

// The short name of the majors tree's entry of a vector's level.
QString MajorShort(int AUnv, int AFac, int AMjr, int ASpc, int ASpz) {
  const auto dic = TPseudoDicLibrary::Instance().MajorsDictionary();
  if (!dic) return QString();
  TStudyVector v;
  v.FUniversity = AUnv;
  v.FFaculty = AFac;
  v.FMajor = AMjr;
  v.FSpeciality = ASpc;
  v.FSpecialization = ASpz;
  const TMajorsEntry* e = dic->GetByStudyVector(v);
  return e && e->ID > 0 ? e->Short.trimmed() : QString();
}

}  // namespace

const TDidListShape& TFrameMajorsSetList::Shape() const {
  static const TDidListShape shape{900, 540, 400, 620, "Zastosowanie aktualnego filtra", "Ctrl+6",
                                   "Zastosowanie aktualnego filtra", 10, 0, "eName", "Nazwa :", 30, 300,
                                   "acSearchName", "navMajorsSet", "ogDidMajorsSet", "Z&amknij", 780, 150, 300, 40};
  return shape;
}

void TFrameMajorsSetList::AddFilters() {
  ofOwner->SetCaption(QStringLiteral("Wydział:"));
  ofArchives = PlaceControl<TLigComboBox>(this, pFilters, "ofArchives", 410, 6, 200, 22);
  ofArchives->SetCaption(QStringLiteral("Archiwum:"));
  // The combo is filled before its handler is attached, so filling it cannot mark the filter as
  // modified.
  FillArchiveCombo(ofArchives);
  ofArchives->OnChange = [this](TObject*) { SetFilterModified(true); };
}

void TFrameMajorsSetList::AddDetails() {
  auto* caption = PlaceControl<TLigLabel>(this, pDetails, "lDetailsNameCaption", 6, 20, 150, 16);
  caption->SetCaption(QStringLiteral("Nazwa zbioru kierunków:"));
  lDetailsName = PlaceControl<TLigLabel>(this, pDetails, "lDetailsName", 160, 20, 600, 16);
  // The members' last semester has a column of its own.
  const int w = 880 / 11 - 1;
  sgMembers = MakeDidDetailsGrid(this, pDetails, "sgMembers", 6, 40, 880, 106,
                                 {{"Uczelnia", w}, {"Filia", w}, {"Wydział", w}, {"Kierunek", w}, {"Specjalność", w},
                                  {"Specjalizacja", w}, {"Typ studiów", w}, {"System studiów", w}, {"Profil", w},
                                  {"Od sem.", w}, {"Do sem.", w}});
}

void TFrameMajorsSetList::DoCreate() {
  TLigGrid* g = ogDidMajorsSet;
  g->SetGridColumns(QStringLiteral("CODE,DUNV,DFAC,DINS,NAME,ARC"), QString(),
                    QStringLiteral("Kod,Uczelnia,Wydział,Jednostka,Nazwa,Arch."));
  g->DefineSQL_Fields(QStringLiteral("CODE,DUNV,DFAC,DINS,NAME,ARC"), QStringLiteral("CODE,DUNV,DFAC,DINS,NAME,ARC"));
  g->SQL_Table = QStringLiteral("D_MJRSET");
  g->DefineKeyColumns(QStringLiteral("CODE"));
  g->SetColWidth(QStringLiteral("CODE"), 100);
  for (const char* c : {"DUNV", "DFAC", "DINS"}) g->SetColWidth(QString::fromLatin1(c), 70);
  g->SetColWidth(QStringLiteral("NAME"), 350);
  g->SetColWidth(QStringLiteral("ARC"), 35);
  g->SetColumnDataTypeBool(QStringLiteral("ARC"), bdGlyphs, etEdit, QStringLiteral("Tak"), QStringLiteral("Nie"));
  SetDidUnitColumn(g, QStringLiteral("DUNV"), 0);
  SetDidUnitColumn(g, QStringLiteral("DFAC"), 1);
  SetDidUnitColumn(g, QStringLiteral("DINS"), 2);
  auto* schemes = g->SortSchemeList();
  schemes->Clear();
  schemes->AddScheme(QStringLiteral("Kod"), {"CODE"}, {"CODE"}, {" "}, {dtString}, {sdAsc}, true);
  g->QuietChangeSortScheme(0);
  // The count reads the grid's filter at the time of the call, so it follows the filter applied
  // last and not the one in force here.
  g->OnDataCountRecords = [this](TObject*, int& ACount) {
    ACount = SQL::Count(QStringLiteral("CODE"), QStringLiteral("D_MJRSET"), ogDidMajorsSet->SQL_Filter);
  };
  // Only the code is searched.
  eSearchName->SetVisible(false);
  TLigButtonSet shown = 0;
  for (TLigNavBtn b : {onbFirst, onbPrior, onbNext, onbLast, onbInsert, onbDelete, onbEdit, onbRefresh, onbPrint,
                       onbSearch, onbFilters, onbDetails, onbCount})
    shown |= NavBit(b);
  Nav->SetVisibleButtons(shown);
  FinishCreate();
  // FbCreating is raised while the owner filter is filled and lowered before ApplyFilter, which
  // then runs with a complete filter and the creating state over.
  FbCreating = true;
  FillUnvFacOwnerFilter(ofOwner);
  FbCreating = false;
  ApplyFilter();
}

// Each part is added with a leading " AND ", and the first five characters are cut at the end, so
// no part needs to know whether it comes first. An owner condition X and an archive condition Y
// give " AND (X) AND Y", then "(X) AND Y". The parentheses keep an OR inside the owner condition
// from spreading to the archive part. With no filter chosen and no base filter the result is
// empty.
QString TFrameMajorsSetList::PrepareFilter() const {
  QString w;
  try {
    const QString owner = UnvFacOwnerCondition(ofOwner, QString());
    if (!owner.isEmpty()) w = QStringLiteral(" AND (%1)").arg(owner);
    const QString arc = ArchiveCondition(ofArchives, QString());
    if (!arc.isEmpty()) w += QStringLiteral(" AND ") + arc;
    if (!w.isEmpty()) w = w.mid(5);
  } catch (...) {
    MsgError(QStringLiteral("(PrepareFilter) Błąd podczas przygotowywania filtru dla zapytania !"));
  }
  if (!BaseFilter().trimmed().isEmpty()) w = w.isEmpty() ? BaseFilter() : w + QStringLiteral(" and ") + BaseFilter();
  return w;
}

// Clears the grid to its header before any early return, so members of a previously current set
// never stay under another name. Without a current row the caption becomes dashes; a failed read
// leaves the name with no members.
void TFrameMajorsSetList::ShowDetails() {
  if (!FPanelDetails || !sgMembers) return;
  sgMembers->SetRowCount(1);
  const int row = ogDidMajorsSet->CurrentRow();
  const QString name = row < 0 ? QString() : ogDidMajorsSet->GetCell(QStringLiteral("NAME"), row).trimmed();
  lDetailsName->SetCaption(name.isEmpty() ? QStringLiteral("- - -") : name);
  if (row < 0) return;
  TDbTable t(QStringLiteral("D_MJRSETDEF"), QStringLiteral("ID,FAC,UNV,BRANCH,MJR,SPC,SPZ,STYP,SSYS,PROFILE,SEMNO_LO,SEMNO_HI"),
             QStringLiteral("ID"),
             QStringLiteral("MJRSET_CD=%1").arg(DidQuoted(ogDidMajorsSet->GetCell(QStringLiteral("CODE"), row).trimmed())),
             QStringLiteral("FAC,UNV,BRANCH,MJR,SPC,SPZ,STYP,SSYS,PROFILE,ID"));
  t.SetTableMode(tmSimple);
  if (!t.SilientReadFromTable()) return;
  sgMembers->SetRowCount(t.Count() + 1);
  for (int r = 0; r < t.Count(); ++r) {
    // Cells are taken by position in the field list above, where FAC comes before UNV: column 1 is
    // the faculty and column 2 the university. A change to that list must be carried over to these
    // numbers.
    const auto n = [&](int ACol) { return DidTableCell(t, r, ACol).toInt(); };
    const int unv = n(2), fac = n(1), mjr = n(4), spc = n(5), spz = n(6);
    // A zero major, speciality or specialization gives an empty cell. Without that test the lookup
    // would receive the same vector as the level above and repeat its name: for major 12 with
    // speciality 0, the speciality column would show the major again.
    const QString cells[] = {MajorShort(unv, 0, 0, 0, 0),
                             DidDicName(QStringLiteral("DIC_BRANCH"), n(3), true),
                             MajorShort(unv, fac, 0, 0, 0),
                             mjr ? MajorShort(unv, fac, mjr, 0, 0) : QString(),
                             spc ? MajorShort(unv, fac, mjr, spc, 0) : QString(),
                             spz ? MajorShort(unv, fac, mjr, spc, spz) : QString(),
                             DidDicName(QStringLiteral("DIC_STYP"), n(7), true),
                             DidDicName(QStringLiteral("DIC_SSYS"), n(8), true),
                             DidDicName(QStringLiteral("DIC_PROFILE"), n(9), true),
                             DidTableCell(t, r, 10),
                             DidTableCell(t, r, 11)};
    for (int c = 0; c < 11; ++c) sgMembers->SetCells(c, r + 1, cells[c]);
  }
}

void TFrameMajorsSetList::OpenEditor(bool AInsert) {
  // The hook is an empty std::function until the editor is installed, and calling it then would
  // throw, so without an editor the command does nothing.
  if (MajorSetEditorHook) MajorSetEditorHook(this, AInsert);
}

void TFrameMajorsSetList::DeleteCurrentSet() {
  DeleteCurrentRow(QStringLiteral("D_MJRSET"), QStringLiteral("Czy na pewno usunąć wybrany zbiór kierunków?"),
                   QStringLiteral("Usuwanie zbioru kierunków nie powiodło się!"), true);
}

void TFrameMajorsSetList::Print() {
  TVariableCUBE& store = TVariableCUBE::Instance();
  // The guard removes the report's variables on each way out, including the early returns and the
  // end of printing, so a later report does not find lists from this one.
  auto cleanUp = qScopeGuard([&store] { store.RemoveVariablesInGroup(kMajorSetVars); });
  if (!TOOL_AddGridDataToVariables(ogDidMajorsSet, QString(), QString(), QString(), kMajorSetVars)) return;
  // The selection names the set's columns; the members' join has them once.
  QString where = ogDidMajorsSet->SQL_SelectionWhere();
  // Prefixes the bare column names with the alias of the joined set table: CODE becomes MS.CODE.
  // The lookbehind skips a name that follows a dot or a word character, so DEF.CODE stays as it
  // is, and the lookahead skips a name that is the start of a longer one.
  for (const char* c : {"CODE", "DUNV", "DFAC", "DINS", "NAME", "ARC"})
    where.replace(QRegularExpression(QStringLiteral("(?<![\\w.])%1(?!\\w)").arg(QString::fromLatin1(c))),
                  QStringLiteral("MS.") + QString::fromLatin1(c));
  // The join starts from the members, so a set without members contributes no row here.
  TDbTable t(QStringLiteral("D_MJRSETDEF DEF left join D_MJRSET MS on (MS.CODE=DEF.MJRSET_CD)"),
             QStringLiteral("MS.CODE,DEF.ID,MS.DUNV,MS.DFAC,MS.DINS,MS.NAME,MS.ARC,DEF.UNV,DEF.FAC,DEF.MJR,DEF.SPC,DEF.SPZ,"
                            "DEF.BRANCH,DEF.SSYS,DEF.STYP,DEF.SEMNO_LO,DEF.SEMNO_HI"),
             QStringLiteral("DEF.ID"), where, QStringLiteral("MS.CODE,MS.NAME,DEF.ID"));
  t.SetTableMode(tmSimple);
  if (!t.ReadFromTable(QStringLiteral("Odczyt kierunków w zbiorach..."))) return;
  // These names are matched to the selected fields by position. ID is not stored, but it must stay
  // in the list, or the names after it would shift by one column.
  const QStringList names = QStringLiteral("MS_CODE,ID,MS_DUNV,MS_DFAC,MS_DINS,MS_NAME,MS_ARC,UNV,FAC,MJR,SPC,SPZ,BRANCH,"
                                           "SSYS,STYP,SEMNO_LO,SEMNO_HI")
                                .split(u',');
  for (int c = 0; c < names.size(); ++c) {
    if (names[c] == QLatin1String("ID")) continue;
    QStringList values;
    for (int r = 0; r < t.Count(); ++r) {
      const QString v = DidTableCell(t, r, c);
      // An empty value becomes dashes, so each list has a visible entry for each row and entry n
      // of one list belongs to entry n of the others.
      values << (v.isEmpty() ? QStringLiteral("---") : v);
    }
    store.AddVariableDBList(names[c], values.join(QStringLiteral("\r\n")), kMajorSetVars);
  }
  TOOL_AddDidUnitNamesVariable(QStringLiteral("DUNV"), QStringLiteral("DFAC"), QStringLiteral("DINS"), QStringLiteral("DDESC"),
                               kMajorSetVars);
  // These unit columns are the MS_ lists stored by the loop above, so this call has to come after
  // it.
  TOOL_AddDidUnitNamesVariable(QStringLiteral("MS_DUNV"), QStringLiteral("MS_DFAC"), QStringLiteral("MS_DINS"),
                               QStringLiteral("MS_DDESC"), kMajorSetVars);
  TOOL_ChooseTemplAndPrint(this, QStringLiteral("4"), QStringLiteral("10"), 0);
}

// ---------------------------------------------------------------- the list window

TfrmDidMajorsSetList::TfrmDidMajorsSetList(TComponent* AOwner, bool AAsReportFilter, TFormStyle AStyle)
    : TLigForm(AOwner, AStyle), FAsReportFilter(AAsReportFilter) {}

void TfrmDidMajorsSetList::AfterConstruction() {
  TLigForm::AfterConstruction();
  FrameMajorsSetList = BuildDidListWindow<TFrameMajorsSetList>(
      this, "frmDidMajorsSetList", "Dydaktyka - lista zbiorów kierunków", 900, 580,
      "FrameMajorsSetList", FAsReportFilter);
}

// ---------------------------------------------------------------- the pick list

QString TfrmPickListMjrSet::LastKey;
QStringList TfrmPickListMjrSet::LastRowKeys;

void TfrmPickListMjrSet::AfterConstruction() {
  TLigForm::AfterConstruction();
  SetName(QStringLiteral("frmPickListMjrSet"));
  SetBounds(0, 0, 860, 520);
  FrameMajorsSetList = EmbedDidListFrame<TFrameMajorsSetList>(this, "FrameMajorsSetList");
  // The buttons for inserting, deleting, editing, printing and details are left out here: the pick
  // list serves for choosing, not for maintaining sets.
  TLigButtonSet shown = 0;
  for (TLigNavBtn b : {onbFirst, onbPrior, onbNext, onbLast, onbRefresh, onbSearch, onbFilters, onbCount}) shown |= NavBit(b);
  PreparePick(FrameMajorsSetList, shown, LastKey, 0);
}

// Resets the result before the dialog opens, so a caller that uses it after no choice gets a
// condition that matches no row and the code NULL instead of an earlier choice.
int TfrmPickListMjrSet::ShowModal(bool AMultiChoice) {
  Choosen = false;
  SelectionWhere = QStringLiteral("1=-1");
  SimpleCode = QStringLiteral("NULL");
  return ShowPick(AMultiChoice, QStringLiteral("Lista wyboru zbioru kierunków"), QStringLiteral("Lista wyboru zbiorów kierunków"));
}

// Collects the marked keys, lets TakeChoice set the results, then remembers the choice. When all
// rows are selected, or none is marked, the list stays empty and only the current row's key is
// remembered. LastKey is written after TakeChoice, which receives its address, so marked rows such
// as A1 and B2 end as "A1,B2".
void TfrmPickListMjrSet::Choose() {
  TLigGrid* g = FrameMajorsSetList->ogDidMajorsSet;
  QStringList rows;
  if (FMultiChoice && !g->AllRowsSelected)
    for (int i = 0; i < g->SelectedRows->Count(); ++i) rows << (*g->SelectedRows)[i];
  TakeChoice(QStringLiteral("CODE"), SimpleCode, SelectionWhere, &LastKey);
  if (rows.isEmpty()) {
    if (g->CurrentRow() >= 0) LastRowKeys = QStringList{g->GetCell(QStringLiteral("CODE"), g->CurrentRow())};
    return;
  }
  // The keys are kept as the grid holds them, untrimmed, because ReturnToLastChoice compares them
  // with the grid's own selection; the trimmed copies go to LastKey.
  LastRowKeys = rows;
  QStringList codes;
  for (const QString& r : rows) codes << r.trimmed();
  LastKey = codes.join(u',');
}

void TfrmPickListMjrSet::ReturnToLastChoice(const QString& ALastKey, int ACodeScheme) {
  // The base search takes a single key, so just the part before the first comma is passed: "A1,B2"
  // searches for A1.
  TDidPickList::ReturnToLastChoice(ALastKey.section(u',', 0, 0), ACodeScheme);
  TLigGrid* g = FrameMajorsSetList->ogDidMajorsSet;
  if (!FMultiChoice || !g->SelectingAllowed) return;
  // The marks come from LastRowKeys, not from the key passed in. The IndexOf test keeps a row that
  // is already marked from being added twice, and Invalidate then repaints the grid with the
  // marks.
  for (const QString& key : LastRowKeys)
    if (g->SelectedRows->IndexOf(key) < 0) g->SelectedRows->Add(key);
  g->Invalidate();
}

void TfrmPickListMjrSet::CancelChoice() { DropChoice(SimpleCode, SelectionWhere, QStringLiteral("NULL")); }
