/*
 * Sets up the course block list over D_BLOCKS and the two windows that embed it, one for browsing
 * and one for picking. DoCreate gives the grid its columns, dictionaries, sort schemes and
 * buttons, then hands over to FinishCreate of the base frame, which does the first read. Deleting
 * and filtering go through base methods, while editing goes through BlockEditorHook. In the pick
 * window ShowModal clears the previous result, Choose, ChooseNull or CancelChoice fills it in and
 * ends the dialog, and the destructor keeps the last key. PickBlockCodes runs that whole cycle and
 * turns the resulting SQL condition into a list of codes.
 */
#include "didactics/offer/taDidBlocksList.h"


#include <QStringList>

#include "Components/controls/LigPanel.h"
#include "Components/controls/LigPlace.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/filters/LigFilter.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigGridSortSchemes.h"
#include "Components/grids/LigNav.h"
#include "dictionaries/DataModel.Dictionaries.h"
#include "didactics/offer/taDidOfferCombos.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "foundation/link/DbAP_Functions.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/table/DbTable.h"
#include "printouts/engine/VariableCUBE.h"
#include "shell/tools/taTools_Didactic.h"
#include "shell/tools/taTools_Print.h"

namespace {

// Matched by position with kBlockTitles, so a column added or moved here needs the same change
// there.
const QString kBlockColumns = QStringLiteral("CODE,DUNV,DFAC,DINS,SNAME,SEMBEG,SEMEND");
const QString kBlockTitles = QStringLiteral("Kod,Uczelnia,Wydział,Jednostka,Nazwa,Ważny od,Ważny do");
const QString kBlockGroup = QStringLiteral("VARGRP_FRMBLKLST");

// Splits a CRLF list and drops the one empty piece left after a closing line break: "1\r\n2\r\n"
// splits into "1", "2" and "", and gives "1", "2". Empty lines further up stay, so that keys and
// names still match by position. An empty text gives an empty list.
QStringList BlockLines(const QString& ACrLf) {
  QStringList out = ACrLf.split(QStringLiteral("\r\n"));
  if (!out.isEmpty() && out.last().isEmpty()) out.removeLast();
  return out;
}

// Keys and names are asked for with the same WithZero and AllEntries arguments, because the grid
// pairs them line by line. Without the dictionary the column is left as it was.
void SemesterColumn(TLigGrid* AGrid, const QString& AColumn) {
  const auto dic = TPseudoDicLibrary::Instance().SemesterDictionary();
  if (!dic) return;
  const QString keys = BlockLines(dic->IDs(WithZero, AllEntries)).join(u'\n');
  const QString names = BlockLines(dic->Shortcuts(WithZero, AllEntries, false)).join(u'\n');
  AGrid->SetColumnDataTypeDictionary(AColumn, keys, names, names, dcdShowPickListItems);
}

}  // namespace

// ---------------------------------------------------------------- the frame

const TDidListShape& TFrameBlocksList::Shape() const {
  // Static because the caller gets a reference, which must stay valid after the return.
  static const TDidListShape shape{900, 520, 400, 412, "Zastosuj aktualny filtr", "Ctrl+G", "Zastosuj aktualny filtr",
                                   12, 0, "eName", "Nazwa grupy :", 30, 300, "acSearchName", "navBlocks",
                                   "gDidBlocks", "Z&amknij", 780, 40, 300, 40};
  return shape;
}

void TFrameBlocksList::AddDetails() {
  auto* nameCaption = PlaceControl<TLigLabel>(this, pDetails, "lDetailsNameCaption", 6, 20, 130, 16);
  nameCaption->SetCaption(QStringLiteral("Nazwa bloku kursów:"));
  lDetailsName = PlaceControl<TLigLabel>(this, pDetails, "lDetailsName", 140, 20, 700, 16);
}

void TFrameBlocksList::DoCreate() {
  TLigGrid* g = gDidBlocks;
  g->SetGridColumns(kBlockColumns, QStringLiteral("NAME"), kBlockTitles);
  // NAME is read here although it is not among the titled columns: ShowDetails takes it from the
  // grid for the details pane.
  g->DefineSQL_Fields(QStringLiteral("CODE,DUNV,DFAC,DINS,NAME,SNAME,SEMBEG,SEMEND"),
                      QStringLiteral("CODE,DUNV,DFAC,DINS,NAME,SNAME,SEMBEG,SEMEND"));
  g->SQL_Table = QStringLiteral("D_BLOCKS");
  g->DefineKeyColumns(QStringLiteral("CODE"));
  g->SetColWidth(QStringLiteral("CODE"), 100);
  for (const char* c : {"DUNV", "DFAC", "DINS"}) g->SetColWidth(QString::fromLatin1(c), 70);
  g->SetColWidth(QStringLiteral("SNAME"), 250);
  for (const char* c : {"SEMBEG", "SEMEND"}) {
    g->SetColWidth(QString::fromLatin1(c), 100);
    SemesterColumn(g, QString::fromLatin1(c));
  }
  SetDidUnitColumn(g, QStringLiteral("DUNV"), 0);
  SetDidUnitColumn(g, QStringLiteral("DFAC"), 1);
  SetDidUnitColumn(g, QStringLiteral("DINS"), 2);
  auto* schemes = g->SortSchemeList();
  schemes->Clear();
  // The order of the schemes matters. The base frame's name search uses scheme 1, and the pick
  // list passes 0 as its code scheme, so "Kod" must stay first and "Nazwa" second.
  schemes->AddScheme(QStringLiteral("Kod"), {"CODE"}, {"CODE"}, {" "}, {dtString}, {sdAsc}, true);
  schemes->AddScheme(QStringLiteral("Nazwa"), {"SNAME", "CODE"}, {"SNAME", "CODE"}, {" ", " "},
                     {dtString, dtString}, {sdAsc, sdAsc}, true);
  g->QuietChangeSortScheme(0);
  // Counts under the grid's own filter, so the number belongs to the filter last applied and not
  // to choices still waiting for "Zastosuj".
  g->OnDataCountRecords = [this](TObject*, int& ACount) {
    ACount = SQL::Count(QStringLiteral("CODE"), QStringLiteral("D_BLOCKS"), gDidBlocks->SQL_Filter);
  };
  // onbFilters is not in the set, but the filter panel can still be shown or hidden with Ctrl+3.
  TLigButtonSet shown = 0;
  for (TLigNavBtn b : {onbFirst, onbPrior, onbNext, onbLast, onbInsert, onbDelete, onbEdit, onbRefresh, onbPrint,
                       onbSearch, onbDetails, onbCount})
    shown |= NavBit(b);
  navBlocks->SetVisibleButtons(shown);
  // Must come last: it reads the first rows, and for that the table, fields and key columns have
  // to be set.
  FinishCreate();
}

// Blocks add no condition of their own, so the result is just the owner filter joined with the
// host's FBaseFilter.
QString TFrameBlocksList::PrepareFilter() const { return JoinFilter(QString()); }

// Does nothing while the pane is hidden, which keeps row changes cheap. The code that toggles the
// pane sets FPanelDetails before calling this, so a pane just opened is filled at once. No current
// row or a blank name shows as "- - -".
void TFrameBlocksList::ShowDetails() {
  if (!FPanelDetails) return;
  const int row = gDidBlocks->CurrentRow();
  const QString name = row < 0 ? QString() : gDidBlocks->GetCell(QStringLiteral("NAME"), row).trimmed();
  lDetailsName->SetCaption(name.isEmpty() ? QStringLiteral("- - -") : name);
}

// The test is needed because calling an empty std::function throws; with no editor installed the
// buttons do nothing.
void TFrameBlocksList::OpenEditor(bool AInsert) {
  if (BlockEditorHook) BlockEditorHook(this, AInsert);
}

// The last argument makes a failed delete show as an error, not as a warning.
void TFrameBlocksList::DeleteCurrentBlock() {
  DeleteCurrentRow(QStringLiteral("D_BLOCKS"), QStringLiteral("Czy na pewno usunąć wybrany blok kursów?"),
                   QStringLiteral("Usuwanie bloku kursów nie powiodło się!"), true);
}

// The variables live in a store shared by the program, so the group is removed on both ways out:
// after printing, and when the grid data could not be added. Otherwise rows of this printout could
// remain for a later one.
void TFrameBlocksList::Print() {
  TVariableCUBE& store = TVariableCUBE::Instance();
  if (!TOOL_AddGridDataToVariables(gDidBlocks, QString(), QString(), QString(), kBlockGroup)) {
    store.RemoveVariablesInGroup(kBlockGroup);
    return;
  }
  TOOL_AddDidUnitNamesVariable(QStringLiteral("DUNV"), QStringLiteral("DFAC"), QStringLiteral("DINS"),
                               QStringLiteral("DDESC"), kBlockGroup);
  TOOL_ChooseTemplAndPrint(this, QStringLiteral("4"), QStringLiteral("5"), 0);
  store.RemoveVariablesInGroup(kBlockGroup);
}

// ---------------------------------------------------------------- the list window

TfrmDidBlocksList::TfrmDidBlocksList(TComponent* AOwner, bool AAsReportFilter, TFormStyle AStyle)
    : TLigForm(AOwner, AStyle), FAsReportFilter(AAsReportFilter) {}

void TfrmDidBlocksList::AfterConstruction() {
  TLigForm::AfterConstruction();
  SetName(QStringLiteral("frmDidBlocksList"));
  SetCaption(QStringLiteral("Dydaktyka - bloki kursów"));
  SetBounds(0, 0, 900, 560);
  FrameBlocksList = EmbedDidListFrame<TFrameBlocksList>(this, "FrameBlocksList");
  // Comes after the embedding, since it changes the close button of the finished frame.
  SetDidListClosing(this, FrameBlocksList, FAsReportFilter);
}

// ---------------------------------------------------------------- the pick list

QString TfrmPickListBlock::LastKey;

// Runs before the base class destructors, while the grid can still be read. It makes no difference
// how the dialog ended, so a cancelled pick also moves LastKey. With no current row the earlier
// key stays.
TfrmPickListBlock::~TfrmPickListBlock() {
  // The key it showed last is where the next one opens.
  if (FrameBlocksList && FrameBlocksList->gDidBlocks->CurrentRow() >= 0)
    LastKey = FrameBlocksList->gDidBlocks->GetCell(QStringLiteral("CODE"), FrameBlocksList->gDidBlocks->CurrentRow())
                  .trimmed();
}

void TfrmPickListBlock::AfterConstruction() {
  TLigForm::AfterConstruction();
  SetName(QStringLiteral("frmPickListBlock"));
  SetBounds(0, 0, 820, 520);
  FrameBlocksList = EmbedDidListFrame<TFrameBlocksList>(this, "FrameBlocksList");
  TLigButtonSet shown = 0;
  for (TLigNavBtn b : {onbFirst, onbPrior, onbNext, onbLast, onbRefresh, onbSearch, onbCount}) shown |= NavBit(b);
  // PreparePick keeps the address of LastKey and not a copy; a static member lives long enough for
  // that.
  PreparePick(FrameBlocksList, shown, LastKey, 0);
  TLigPanel* bar = FrameBlocksList->pBottom;
  // Stands left of the base buttons: it ends at width - 206, and "Wybierz" starts at width - 200.
  btnNull = PlaceControl<TLigBitBtn>(this, bar, "btnNull", bar->Width() - 420, 4, 214, 31);
  btnNull->SetCaption(QStringLiteral("Wybierz kursy bez przypisanego bloku"));
  btnNull->SetAnchors(akTop | akRight);
  btnNull->OnClick = [this](TObject*) { ChooseNull(); };
}

// Clears the last result first, so a dialog closed without any of its buttons counts as cancelled.
// The condition "1=-1" is never true and selects no rows.
int TfrmPickListBlock::ShowModal(bool AMultiChoice) {
  Choosen = false;
  NullSelected = false;
  SelectionWhere = QStringLiteral("1=-1");
  SimpleCode.clear();
  btnNull->SetVisible(FSelectNullAllowed);
  return ShowPick(AMultiChoice, QStringLiteral("Lista wyboru bloku kursów"), QStringLiteral("Lista wyboru bloków kursów"));
}

// SimpleCode is filled for a single choice only; after a multiple choice the caller has to use
// SelectionWhere.
void TfrmPickListBlock::Choose() {
  TLigGrid* g = FrameBlocksList->gDidBlocks;
  if (!FMultiChoice && g->CurrentRow() >= 0) SimpleCode = g->GetCell(QStringLiteral("CODE"), g->CurrentRow());
  SelectionWhere = g->SQL_SelectionWhere();
  Choosen = true;
  NullSelected = false;
  SetModalResult(mrOk);
}

// SelectionWhere keeps the "1=-1" set by ShowModal, so callers must look at NullSelected before
// they use the condition.
void TfrmPickListBlock::ChooseNull() {
  NullSelected = true;
  Choosen = true;
  SetModalResult(mrOk);
}

void TfrmPickListBlock::CancelChoice() {
  Choosen = false;
  NullSelected = false;
  SelectionWhere = QStringLiteral("1=-1");
  SimpleCode.clear();
  SetModalResult(mrCancel);
}

QStringList PickBlockCodes(bool ANullAllowed, bool& ANull) {
  ANull = false;
  auto* pick = Make<TfrmPickListBlock>(nullptr);
  pick->FSelectNullAllowed = ANullAllowed;
  pick->ShowModal(true);
  const bool chosen = pick->Choosen;
  ANull = chosen && pick->NullSelected;
  // The result is copied out before Free, after which pick must not be touched. Free also runs the
  // destructor that stores LastKey.
  const QString where = pick->SelectionWhere;
  pick->Free();
  QStringList codes;
  // Both cases give an empty list, and only ANull tells "no block" from a cancelled dialog.
  if (!chosen || ANull) return codes;
  TDbTable t(QStringLiteral("D_BLOCKS"), QStringLiteral("CODE"), QStringLiteral("CODE"), where, QStringLiteral("CODE"));
  t.SetTableMode(tmSimple);
  // A failed read also gives an empty list, with ANull false.
  if (t.ReadFromTable(QStringLiteral("Przygotowywanie danych")))
    for (int r = 0; r < t.Count(); ++r) codes << t.GetCellView_SL(r, 0).toString().trimmed();
  return codes;
}
