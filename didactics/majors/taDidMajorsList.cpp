/*
 * Shows the nodes of the majors tree for browsing, printing and picking. The grid reads numeric
 * nodes from D_MAJORS and takes their short and full names from the majors dictionary, while the
 * details list the definitions stored for exactly the current node. PrepareFilter supplies the
 * condition for both the grid and the printout, so the two follow the same filter controls. The
 * pick list embeds the same frame and carries the last current row from one dialog to the next
 * through a static key.
 */
#include "didactics/majors/taDidMajorsList.h"

#include <QScopeGuard>
#include <memory>

#include "Components/controls/LigPanel.h"
#include "Components/controls/LigPlace.h"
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
#include "shell/tools/taTools_Print.h"

namespace {

const QString kMajorsVars = QStringLiteral("VARGRP_MJR_LIST");

}  // namespace

const TDidListShape& TFrameMajorsList::Shape() const {
  static const TDidListShape shape{900, 520, 400, 620, "Zastosowanie aktualnego filtra", "Ctrl+6",
                                   "Zastosowanie aktualnego filtra", 10, 0, "eName", "Nazwa :", 30, 300,
                                   "acSearchName", "navMajors", "ogDidMajors", "Z&amknij", 780, 140, 300, 40};
  return shape;
}

void TFrameMajorsList::AddFilters() {
  ofOwner->SetCaption(QStringLiteral("Wydział:"));
  cbArchives = PlaceControl<TLigComboBox>(this, pFilters, "cbArchives", 410, 6, 200, 22);
  cbArchives->SetCaption(QStringLiteral("Archiwum:"));
  // Filling comes before the handler is attached, so the initial entries do not count as a change
  // of the filter.
  FillArchiveCombo(cbArchives);
  cbArchives->OnChange = [this](TObject*) { SetFilterModified(true); };
}

// The six columns are filled by position in ShowDetails, so both places must keep the same order.
void TFrameMajorsList::AddDetails() {
  auto* caption = PlaceControl<TLigLabel>(this, pDetails, "lDetailsNameCaption", 6, 20, 200, 16);
  caption->SetCaption(QStringLiteral("Uczelnia/wydzial/kierunek/spec.:"));
  lDetailsName = PlaceControl<TLigLabel>(this, pDetails, "lDetailsName", 210, 20, 600, 16);
  sgDefs = MakeDidDetailsGrid(this, pDetails, "sgDefs", 6, 40, 720, 96,
                              {{"Uczelnia/filia", 120}, {"Typ studiów", 180}, {"Rodzaj studiów", 180}, {"Od sem.", 70},
                               {"Do sem.", 70}, {"Archiwum", 85}});
}

void TFrameMajorsList::DoCreate() {
  // The search panel is switched off before FinishCreate runs; the navigator below has no search
  // button either.
  FPanelSearching = false;
  TLigGrid* g = ogDidMajors;
  g->SetGridColumns(QStringLiteral("SHT,NME,MEN_NO,ARC"), QStringLiteral("ID,UNV,FAC,MJR,SPC,SPZ"),
                    QStringLiteral("Skrót,Pełna nazwa,Nr-MEN,Arch."));
  // The two lists are paired by position. ID is selected twice more as ID2 and ID3, and these
  // copies land in the columns SHT and NME, so both hold a node's ID until the dictionary below
  // turns it into text.
  g->DefineSQL_Fields(QStringLiteral("ID,UNV,FAC,MJR,SPC,SPZ,MEN_NO,ID ID2,ID ID3, ARC"),
                      QStringLiteral("ID,UNV,FAC,MJR,SPC,SPZ,MEN_NO,SHT,NME,ARC"));
  g->SQL_Table = QStringLiteral("D_MAJORS");
  g->DefineKeyColumns(QStringLiteral("ID"));
  g->SetColWidth(QStringLiteral("SHT"), 200);
  g->SetColWidth(QStringLiteral("NME"), 380);
  g->SetColWidth(QStringLiteral("MEN_NO"), 60);
  g->SetColWidth(QStringLiteral("ARC"), 35);
  g->SetColumnDataTypeBool(QStringLiteral("ARC"), bdGlyphs, etEdit, QStringLiteral("Tak"), QStringLiteral("Nie"));
  // IDs, short names and full names are requested with the same options, so entry n of each list
  // describes the same node. The line breaks are reduced to a single newline for the grid. Without
  // a dictionary this step is skipped and the two columns keep showing IDs.
  if (const auto dic = TPseudoDicLibrary::Instance().MajorsDictionary()) {
    const QString ids = dic->IDs(WithZero, AllEntries).split(QStringLiteral("\r\n")).join(u'\n');
    const QString shorts = dic->Shortcuts(WithZero, AllEntries, QString()).split(QStringLiteral("\r\n")).join(u'\n');
    const QString names = dic->Names(WithZero, AllEntries, QStringLiteral("      ")).split(QStringLiteral("\r\n")).join(u'\n');
    g->SetColumnDataTypeDictionary(QStringLiteral("SHT"), ids, shorts, shorts, dcdShowPickListItems);
    g->SetColumnDataTypeDictionary(QStringLiteral("NME"), ids, names, names, dcdShowPickListItems);
  }
  auto* schemes = g->SortSchemeList();
  schemes->Clear();
  // Sorting by the numeric levels puts a node before its descendants, since unused levels are
  // zero: 3, 12, 0, 0 comes before 3, 12, 5, 0. ID settles ties, such as equal numbers in two
  // universities, because UNV is not a sort key.
  schemes->AddScheme(QStringLiteral("Wydział"), {"FAC", "MJR", "SPC", "SPZ", "ID"}, {"FAC", "MJR", "SPC", "SPZ", "ID"},
                     {"0", "0", "0", "0", "0"}, {dtInteger, dtInteger, dtInteger, dtInteger, dtInteger},
                     {sdAsc, sdAsc, sdAsc, sdAsc, sdAsc}, true);
  g->QuietChangeSortScheme(0);
  g->OnDataCountRecords = [this](TObject*, int& ACount) {
    ACount = SQL::Count(QStringLiteral("ID"), QStringLiteral("D_MAJORS"), ogDidMajors->SQL_Filter);
  };
  TLigButtonSet shown = 0;
  for (TLigNavBtn b : {onbFirst, onbPrior, onbNext, onbLast, onbRefresh, onbPrint, onbFilters, onbDetails, onbCount})
    shown |= NavBit(b);
  Nav->SetVisibleButtons(shown);
  FinishCreate();
  // The owner filter is filled under FbCreating, and the filter is applied once afterwards with
  // the controls complete.
  FbCreating = true;
  FillUnvFacOwnerFilter(ofOwner);
  FbCreating = false;
  ApplyFilter();
}

// The checked owners are dictionary IDs, so each is translated into a pair of faculty and
// university. Faculty 3 of university 1 and the university's own entry give "(FAC=3 and UNV=1) OR
// (FAC=0 and UNV=1)", wrapped in parentheses so that the archive condition applies to both. With
// nothing checked there is no owner condition.
QString TFrameMajorsList::PrepareFilter() const {
  QString w;
  try {
    QString owners;
    const auto dic = TPseudoDicLibrary::Instance().MajorsDictionary();
    // The key list belongs to this function and is released on return; it stays null when nothing
    // is checked, and the loop condition then stops at once.
    const std::unique_ptr<TStringList> keys = ofOwner->NoneChecked() ? nullptr : ofOwner->SelectedItemsKeys();
    for (int i = 0; keys && dic && i < keys->Count(); ++i) {
      const TMajorsEntry* e = dic->GetByID((*keys)[i].trimmed().toInt());
      // An ID that the dictionary does not know, or an entry with a negative ID, adds no
      // condition.
      if (!e || e->ID < 0) continue;
      // A university's entry (faculty 0) takes the university's own nodes.
      owners += QStringLiteral(" OR (FAC=%1 and UNV=%2)").arg(e->StudyVector.FFaculty).arg(e->StudyVector.FUniversity);
    }
    // Cuts the four characters of the first " OR "; the leading " AND " is cut in the same way
    // below.
    if (!owners.isEmpty()) w = QStringLiteral(" AND (%1)").arg(owners.mid(4));
    const QString arc = ArchiveCondition(cbArchives, QString());
    if (!arc.isEmpty()) w += QStringLiteral(" AND ") + arc;
    if (!w.isEmpty()) w = w.mid(5);
  } catch (...) {
    MsgError(QStringLiteral("(PrepareFilter) Błąd podczas przygotowywania filtru dla zapytania !"));
  }
  if (!BaseFilter().trimmed().isEmpty()) w = w.isEmpty() ? BaseFilter() : w + QStringLiteral(" and ") + BaseFilter();
  return w;
}

// Resets the grid to its header first, then reads the definitions of the current node. With no
// cached rows or no current row the caption shows dashes and the table is not queried.
void TFrameMajorsList::ShowDetails() {
  if (!FPanelDetails || !sgDefs) return;
  sgDefs->SetRowCount(1);
  const int row = ogDidMajors->CurrentRow();
  if (ogDidMajors->CachedRowsCurrent() < 1 || row < 0) {
    lDetailsName->SetCaption(QStringLiteral("---"));
    return;
  }
  const auto cell = [&](const char* AColumn) { return ogDidMajors->GetCell(QString::fromLatin1(AColumn), row).trimmed(); };
  lDetailsName->SetCaption(ogDidMajors->GetCellDisplayText(QStringLiteral("NME"), row).trimmed());
  // All five levels are compared, zeros included, so a major with speciality 0 lists its own
  // definitions and not those of its specialities.
  TDbTable defs(QStringLiteral("D_MJRDEF"), QStringLiteral("ID,STYP,SSYS,BRANCH,SEMNO_LO,SEMNO_HI,ARC"), QStringLiteral("ID"),
                QStringLiteral("FAC=%1 and MJR=%2 and SPC=%3 and SPZ=%4 and UNV=%5")
                    .arg(cell("FAC").toInt())
                    .arg(cell("MJR").toInt())
                    .arg(cell("SPC").toInt())
                    .arg(cell("SPZ").toInt())
                    .arg(cell("UNV").toInt()),
                QStringLiteral("FAC,BRANCH,STYP,SSYS,ID"));
  defs.SetTableMode(tmSimple);
  if (!defs.SilientReadFromTable()) return;
  sgDefs->SetRowCount(defs.Count() + 1);
  for (int r = 0; r < defs.Count(); ++r) {
    // The source columns follow the field list of the query, not the grid: branch is field 3 but
    // comes first on screen, ahead of study type in field 1 and study system in field 2.
    sgDefs->SetCells(0, r + 1, DidDicName(QStringLiteral("DIC_BRANCH"), DidTableCell(defs, r, 3).toInt()));
    sgDefs->SetCells(1, r + 1, DidDicName(QStringLiteral("DIC_STYP"), DidTableCell(defs, r, 1).toInt()));
    sgDefs->SetCells(2, r + 1, DidDicName(QStringLiteral("DIC_SSYS"), DidTableCell(defs, r, 2).toInt()));
    sgDefs->SetCells(3, r + 1, DidTableCell(defs, r, 4));
    sgDefs->SetCells(4, r + 1, DidTableCell(defs, r, 5));
    sgDefs->SetCells(5, r + 1, DidTableCell(defs, r, 6));
  }
}

// Stores the grid's data, then the level numbers of the nodes that match the filter controls. The
// guard removes the variables on each return, so nothing of this report stays in the store.
void TFrameMajorsList::Print() {
  TVariableCUBE& store = TVariableCUBE::Instance();
  auto cleanUp = qScopeGuard([&store] { store.RemoveVariablesInGroup(kMajorsVars); });
  if (!TOOL_AddGridDataToVariables(ogDidMajors, QString(), QString(), QString(), kMajorsVars)) return;
  QString order = ogDidMajors->SQL_Order();
  // Adds the levels that the grid's order does not name yet. An order of FAC,MJR,SPC,SPZ,ID gains
  // ",UNV", while an empty one becomes UNV,FAC,MJR,SPC,SPZ without a leading comma.
  for (const char* c : {"UNV", "FAC", "MJR", "SPC", "SPZ"})
    if (!order.contains(QString::fromLatin1(c))) order += (order.trimmed().isEmpty() ? QString() : QStringLiteral(",")) + QString::fromLatin1(c);
  TDbTable t(QStringLiteral("D_MAJORS"), QStringLiteral("ID,UNV,FAC,MJR,SPC,SPZ"), QStringLiteral("ID,UNV,FAC,MJR,SPC,SPZ"),
             PrepareFilter(), order);
  t.SetTableMode(tmSimple);
  // An empty result is treated like a failed read: the message appears and no template is offered.
  if (!t.ReadFromTable(QStringLiteral("Przygotowywanie danych"), drmDistinct) || t.Count() == 0) {
    MsgError(QStringLiteral("Nierozpoznany błąd podczas odczytywania danych!"));
    return;
  }
  // Starts at 1 because field 0 is the ID, which the report does not receive. Each variable takes
  // its name from the field, and its values keep the row order, so the five lists can be read side
  // by side.
  for (int c = 1; c <= 5; ++c) {
    QStringList values;
    for (int r = 0; r < t.Count(); ++r) values << DidTableCell(t, r, c);
    store.AddVariableDBList(t.FieldNamesSL()[c].trimmed(), values.join(QStringLiteral("\r\n")), kMajorsVars);
  }
  TOOL_ChooseTemplAndPrint(this, QStringLiteral("4"), QStringLiteral("2"), 0);
}

// ---------------------------------------------------------------- the list window

TfrmDidMajorsList::TfrmDidMajorsList(TComponent* AOwner, bool AAsReportFilter, TFormStyle AStyle)
    : TLigForm(AOwner, AStyle), FAsReportFilter(AAsReportFilter) {}

void TfrmDidMajorsList::AfterConstruction() {
  TLigForm::AfterConstruction();
  FrameMajorsList = BuildDidListWindow<TFrameMajorsList>(
      this, "frmDidMajorsList", "Dydaktyka - lista kierunków", 900, 560, "FrameMajorsList", FAsReportFilter);
}

// ---------------------------------------------------------------- the pick list

QString TfrmPickListMajors::LastKey;

// The derived destructor runs before the base one, so the grid can still be read here. The frame
// is tested because it is null until AfterConstruction has embedded it.
TfrmPickListMajors::~TfrmPickListMajors() {
  // Remembered whether or not a choice was made.
  if (FrameMajorsList && FrameMajorsList->ogDidMajors->CurrentRow() >= 0)
    LastKey = FrameMajorsList->ogDidMajors->GetCell(QStringLiteral("ID"), FrameMajorsList->ogDidMajors->CurrentRow()).trimmed();
}

void TfrmPickListMajors::AfterConstruction() {
  TLigForm::AfterConstruction();
  SetName(QStringLiteral("frmPickListMajors"));
  SetBounds(0, 0, 820, 520);
  FrameMajorsList = EmbedDidListFrame<TFrameMajorsList>(this, "FrameMajorsList");
  TLigButtonSet shown = 0;
  for (TLigNavBtn b : {onbFirst, onbPrior, onbNext, onbLast, onbRefresh, onbFilters, onbCount}) shown |= NavBit(b);
  // An empty key is passed because this list finds its row by itself once the first rows have
  // arrived.
  PreparePick(FrameMajorsList, shown, QString(), 0);
  // Back on the row current last, without a search.
  const QString last = LastKey;
  // The handler keeps its own copy of the key, so a change of the static field in the meantime
  // does not affect it. A key that is no longer found, for example because the filter hides it,
  // leaves the current row alone.
  FrameMajorsList->ogDidMajors->OnAfterFirstRequest = [this, last](TObject*) {
    if (last.isEmpty()) return;
    TLigGrid* g = FrameMajorsList->ogDidMajors;
    const int row = g->FindRowWithKeyValues(last);
    if (row >= 0) g->SelectCell(1, row);
  };
}

// Clears the previous result before opening: without a choice the condition matches nothing and
// the code is -1.
int TfrmPickListMajors::ShowModal(bool AMultiChoice) {
  Choosen = false;
  SelectionWhere = QStringLiteral("1=-1");
  SimpleCode = QStringLiteral("-1");
  return ShowPick(AMultiChoice, QStringLiteral("Lista wyboru kierunku"), QStringLiteral("Lista wyboru kierunków"));
}

// No address for the last key is passed, because the destructor records the current row.
void TfrmPickListMajors::Choose() { TakeChoice(QStringLiteral("ID"), SimpleCode, SelectionWhere, nullptr); }

void TfrmPickListMajors::CancelChoice() { DropChoice(SimpleCode, SelectionWhere, QStringLiteral("-1")); }
