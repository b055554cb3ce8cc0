/*
 * Shows the exam terms in a filtered, searchable grid, used both as a list window and as a modal
 * pick list. Controls are built in the frame's AfterConstruction, DoCreate then sets up the grid,
 * and ReloadConfig fills the filters and gives the grid its first condition; the windows call them
 * in that order. The grid fetches its rows through ReadTerms, which asks the exam gateway and
 * answers with reply text. The pick list adds its own buttons to the frame, remembers the last
 * choice for the next opening, and PickExamTests turns the choice into plain lists for its caller.
 */
#include "teachers/exams/taExamTerms.h"

#include <QScopeGuard>

#include "Components/controls/FormHelpers.h"
#include "Components/controls/LigPanel.h"
#include "Components/controls/LigPlace.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigEdit.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigDateTimeFilter.h"
#include "Components/filters/LigFilter.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigGridSortSchemes.h"
#include "Components/grids/LigNav.h"
#include "Components/monit/LigAdvPages.h"
#include "didactics/students/taFrameDidStudentsList.h"
#include "foundation/link/DbAP.h"
#include "foundation/table/DbTable.h"
#include "middletier/Gateway.EL.Exam.Factory.h"
#include "platform/core/DateTime.h"
#include "platform/core/Messages.h"
#include "platform/core/SysUtils.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/MakeAction.h"
#include "printouts/engine/VariableCUBE.h"
#include "shell/main/taMain.h"
#include "shell/tools/taTools.h"
#include "shell/tools/taTools_Grid.h"
#include "shell/tools/taTools_Print.h"
#include "teachers/exams/taExamLists.h"

namespace {

// The order is shared by three places: these names, the SQL expressions in kTermFields and the
// values ReadTerms puts in a row. A column added to one must be added at the same position in the
// others, or values appear under the wrong titles.
const char* const kTermColumns =
    "ID,EXAM_DEF_ID,EXAM_MARK_ID,NAME,START_TIME,END_TIME,UNV,FAC,MJR,SSYS,STYP,SEMNO,SEM,LIMIT_ACCESS,ARC";
const char* const kTermFields =
    "ET.ID, ET.EXAM_DEF_ID, ED.EXAM_MARK_ID, ED.NAME, ET.START_TIME, ET.END_TIME, ET.UNV, ET.FAC, ET.MJR, ET.SSYS, "
    "ET.STYP, ET.SEMNO, ET.SEM, ET.LIMIT_ACCESS, ET.ARC";

}  // namespace

// ------------------------------------------------------------------ frame

TFrameExamTerms::TFrameExamTerms(TComponent* AOwner) : TLigFrame(AOwner) {}

// Only builds and wires the controls; the grid has no columns and the filters no items until
// DoCreate and ReloadConfig run.
void TFrameExamTerms::AfterConstruction() {
  TLigFrame::AfterConstruction();
  SetBounds(0, 0, 1000, 600);
  pFilters = PlaceControl<TLigPanel>(this, this, "pFilters", 0, 0, 1000, 138);
  pFilters->SetAlign(alTop);
  pcFilters = PlaceControl<TLigAdvPages>(this, pFilters, "pcFilters", 0, 0, 860, 138);
  pcFilters->SetAlign(alClient);
  tsBasic = Make<TLigAdvPage>(this);
  tsBasic->SetName(QStringLiteral("tsBasic"));
  tsBasic->SetAdvPages(pcFilters);
  tsBasic->SetCaption(QStringLiteral("Podstawowe"));
  pBasic = PlaceControl<TLigPanel>(this, tsBasic, "pBasic", 0, 0, 860, 112);
  pBasic->SetAlign(alClient);
  pcFilters->SetActivePageIndex(0);

  // Both events ask the whole panel again instead of just setting the flag, so it also drops when
  // no control counts as modified any more.
  const auto changed = [this](TLigEdit* AControl) {
    AControl->OnChange = [this](TObject*) { SetFilterModified(AnyControlModified(pBasic)); };
    AControl->OnModifiedChanged = [this](TObject*) { SetFilterModified(AnyControlModified(pBasic)); };
  };
  int slot = 0;
  const auto at = [&slot](TLigEdit* AControl) {
    // Three controls to a row: slot 4, "Uczelnia:", lands at x = 4 + 1 * 212 = 216 and y = 4 + 1 *
    // 26 = 30. The order of the calls below therefore decides the places.
    AControl->SetBounds(4 + (slot % 3) * 212, 4 + (slot / 3) * 26, 206, 22);
    AControl->SetCtX(86);
    ++slot;
  };
  const auto list = [&](TLigFilter*& AField, const char* AName, const char* ACaption) {
    AField = PlaceControl<TLigFilter>(this, pBasic, AName, 0, 0, 206, 22);
    AField->SetCaption(QString::fromUtf8(ACaption));
    AField->OnCloseUp = [this](TObject*) { SetFilterModified(AnyControlModified(pBasic)); };
    changed(AField);
    at(AField);
  };
  const auto moment = [&](TLigDateTimeFilter*& AField, const char* AName, const char* ACaption) {
    AField = PlaceControl<TLigDateTimeFilter>(this, pBasic, AName, 0, 0, 206, 22);
    AField->SetCaption(QString::fromUtf8(ACaption));
    AField->SetCaptionAll(QStringLiteral("Wszystkie"));
    changed(AField);
    at(AField);
  };
  const auto flag = [&](TLigComboBox*& AField, const char* AName, const char* ACaption) {
    AField = PlaceControl<TLigComboBox>(this, pBasic, AName, 0, 0, 206, 22);
    AField->SetCaption(QString::fromUtf8(ACaption));
    changed(AField);
    at(AField);
  };
  list(lfSem, "lfSem", "Semestr:");
  moment(dtStart, "dtStart", "Początek:");
  moment(dtEnd, "dtEnd", "Koniec:");
  flag(cbRequired, "cbRequired", "Wymagany :");
  list(lfUnv, "lfUnv", "Uczelnia:");
  list(lfFac, "lfFac", "Wydział:");
  list(lfMjr, "lfMjr", "Kierunek:");
  list(lfSemno, "lfSemno", "Nr semestru:");
  list(lfSsys, "lfSsys", "Syst. studiów:");
  list(lfStyp, "lfStyp", "Typ studiów:");
  flag(cbArchive, "cbArchive", "Archiwalny:");

  auto* pFilterButtons = PlaceControl<TLigPanel>(this, pFilters, "pFilterButtons", 860, 0, 140, 138);
  pFilterButtons->SetAlign(alRight);
  btnApplyFilter = PlaceControl<TLigBitBtn>(this, pFilterButtons, "btnApplyFilter", 6, 26, 128, 28);
  btnClearFilters = PlaceControl<TLigBitBtn>(this, pFilterButtons, "btnClearFilters", 6, 60, 128, 28);
  btnClearFilters->SetCaption(QStringLiteral("Czyszczenie filtrów"));
  btnClearFilters->OnClick = [this](TObject*) { ClearFilters(); };

  pSearching = PlaceControl<TLigPanel>(this, this, "pSearching", 0, 138, 1000, 30);
  pSearching->SetAlign(alTop);
  edtTitle = PlaceControl<TLigEdit>(this, pSearching, "edtTitle", 4, 4, 360, 22);
  edtTitle->SetCaption(QStringLiteral("Tytuł :"));
  edtTitle->SetMaxLength(100);
  // Enter must stay in the field, because the key handler starts the grid search with it.
  edtTitle->EnterAsTab = false;
  edtTitle->OnKeyPress = [this](TObject*, QChar& AKey) {
    if (AKey == QChar(13)) TOOL_GridSearchOnEnter(13, 0, edtTitle, gExamTerms, true, false);
  };
  btnCloseSearch = PlaceControl<TLigBitBtn>(this, pSearching, "btnCloseSearch", 370, 2, 26, 26);
  btnCloseSearch->SetCaption(QStringLiteral("X"));
  btnCloseSearch->OnClick = [this](TObject*) { pSearching->SetVisible(false); };
  pSearching->SetVisible(false);

  pNavigator = PlaceControl<TLigPanel>(this, this, "pNavigator", 0, 560, 1000, 40);
  pNavigator->SetAlign(alBottom);
  LigNav = PlaceControl<TLigNav>(this, pNavigator, "LigNav", 4, 4, 460, 32);
  pButtons = PlaceControl<TLigPanel>(this, pNavigator, "pButtons", 870, 0, 130, 40);
  pButtons->SetAlign(alRight);
  btnClose = PlaceControl<TLigBitBtn>(this, pButtons, "btnClose", 10, 4, 110, 31);
  btnClose->SetCaption(QStringLiteral("Zamknij"));
  gExamTerms = PlaceControl<TLigGrid>(this, this, "gExamTerms", 0, 142, 1000, 418);
  gExamTerms->SetAlign(alClient);

  ActionList = Make<TActionList>(this);
  acApplyFilter = MakeAction(this, ActionList, "acApplyFilter", "", "Zastosowanie aktualnego filtra",
                             [this] { ApplyFilter(); });
  acApplyFilter->SetCaption(QStringLiteral("Zastosuj"));
  // The button works through the action, so SetFilterModified switches the action alone.
  btnApplyFilter->SetAction(acApplyFilter);
  // The shortcut only opens the search and moves the focus there; pressed again it does not hide
  // the panel, unlike ToggleSearch. The panel is shown before the focus is tried, as a hidden
  // field cannot take it.
  acSearch = MakeAction(this, ActionList, "acSearch", "Ctrl+1", "Wyszukiwanie po tytule (Ctrl+1)", [this] {
    pSearching->SetVisible(true);
    if (edtTitle->CanFocus()) edtTitle->SetFocus();
  });
  OnResize = [this](TObject*) { FrameResize(); };
}

// Needs the controls from AfterConstruction and comes before ReloadConfig, which sets the
// condition on the grid prepared here.
void TFrameExamTerms::DoCreate() {
  TLigGrid* g = gExamTerms;
  g->SetGridColumns(QString::fromLatin1(kTermColumns), QString(), QString());
  // The aliases ET and ED are the ones used in kTermFields, the filter and the sort scheme. The
  // left join keeps a term that has no matching definition.
  g->SQL_Table = QStringLiteral("EL_EXAM_TERMS ET LEFT JOIN EL_EXAM_DEF ED ON (ET.EXAM_DEF_ID=ED.ID)");
  g->DefineSQL_Fields(QString::fromLatin1(kTermFields), QString::fromLatin1(kTermColumns));
  g->SQL_Distinct = sdNever;
  g->SetCachedRows(200);
  // The term's ID is the row key, so the keys the pick list remembers and looks up again are term
  // IDs, not test IDs.
  g->DefineKeyColumns(QStringLiteral("ID"));
  const char* const titles[][2] = {{"NAME", "Nazwa"},          {"START_TIME", "Początek"}, {"END_TIME", "Koniec"},
                                   {"UNV", "Uczelnia"},        {"FAC", "Wydział"},         {"MJR", "Kierunek"},
                                   {"SSYS", "Syst. studiów"},  {"STYP", "Typ studiów"},    {"SEMNO", "Nr semestru"},
                                   {"SEM", "Semestr"},         {"LIMIT_ACCESS", "Wymagany"}, {"ARC", "Archiwalny"}};
  for (const auto& t : titles) g->SetColTitle(QLatin1String(t[0]), QString::fromUtf8(t[1]));
  // Hidden but still needed: SelectedTerms reads EXAM_DEF_ID and EXAM_MARK_ID from the current
  // row.
  for (const char* c : {"ID", "EXAM_DEF_ID", "EXAM_MARK_ID"}) {
    g->SetColVisible(QLatin1String(c), false);
    g->SetColBlockedVis(QLatin1String(c), true);
  }
  g->SetColWidth(QStringLiteral("NAME"), 220);
  for (const char* c : {"START_TIME", "END_TIME"}) g->SetColWidth(QLatin1String(c), 110);
  // The true and false values must be the ones ReadTerms writes, so both sides use AP::BoolToDB.
  for (const char* c : {"LIMIT_ACCESS", "ARC"})
    g->SetColumnDataTypeBool(QLatin1String(c), bdGlyphs, etEdit, AP::BoolToDB(true), AP::BoolToDB(false));
  SetExamDictionaryColumns(g, {{"UNV", "UNV"}, {"FAC", "FAC"}, {"MJR", "MJR"}, {"SSYS", "DIC_SSYS"},
                               {"STYP", "DIC_STYP"}, {"SEMNO", "DIC_SEMNO"}, {"SEM", "DIC_SEM"}});
  // ID follows the name so that terms of the same test, which share a name, still have a definite
  // order. Reading in portions from a start condition relies on such an order.
  g->SortSchemeList()->AddScheme(QStringLiteral("Nazwa egzaminu"), {"NAME", "ID"}, {"ED.NAME", "ET.ID"}, {" ", "0"},
                                 {dtString, dtInteger}, {sdAsc, sdAsc}, true);
  g->QuietChangeSortScheme(0);
  // Rows come from the gateway through this hook; the backward option tells ReadTerms which way to
  // go from the start condition.
  g->FUNCT_ReadCachedRows = [this](TLigGrid* AGrid, int& ACount, bool& AEnded, int ALimit, TQueryOptions AOptions,
                                   const QString& AStart) {
    ReadTerms(AGrid, ACount, AEnded, ALimit, !AOptions.testFlag(qoBackward) ? false : true, AStart);
  };
  TLigButtonSet buttons = 0;
  for (TLigNavBtn b : {onbFirst, onbJumpUp, onbJumpDown, onbPrior, onbNext, onbLast, onbRefresh, onbPrint, onbSearch,
                       onbFilters, onbCount})
    buttons |= NavBit(b);
  LigNav->SetVisibleButtons(buttons);
  g->SetLigNavigator(LigNav);
  LigNav->SetLigGrid(g);
  // Only print, search and filters are handled here; for the other buttons this handler does
  // nothing.
  LigNav->OnButtonClick = [this](TObject*, TLigNavBtn AButton) {
    if (AButton == onbPrint) DoPrint();
    if (AButton == onbSearch) ToggleSearch();
    if (AButton == onbFilters) pFilters->SetVisible(!pFilters->Visible());
  };
}

// The filters are filled first, the condition is built from their fresh state, and the modified
// marks are cleared last, because filling may set off the change handlers. The grid is given the
// new condition but no Refresh is called here.
void TFrameExamTerms::ReloadConfig() {
  // The two nulls are for specialities and specializations, which this frame has no filters for.
  FillExamVectorFilters(lfUnv, lfFac, lfMjr, nullptr, nullptr);
  FillExamDictionaryFilter(lfSem, QStringLiteral("DIC_SEM"));
  FillExamDictionaryFilter(lfSemno, QStringLiteral("DIC_SEMNO"));
  FillExamDictionaryFilter(lfSsys, QStringLiteral("DIC_SSYS"));
  FillExamDictionaryFilter(lfStyp, QStringLiteral("DIC_STYP"));
  FillFlagCombo(cbRequired);
  FillFlagCombo(cbArchive);
  TOOL_ArrangeFilterPanel(pBasic, false);
  gExamTerms->SetSQL_Filter(BuildExamTermsFilter());
  ClearModifiedFlags(pBasic);
  SetFilterModified(false);
  TLigFrame::ReloadConfig();
}

void TFrameExamTerms::FrameResize() { TOOL_ArrangeFilterPanel(pBasic, false); }

// While the filters differ from the applied condition, the grid is darkened and "Zastosuj" is
// enabled, showing that the rows do not match the filters yet.
void TFrameExamTerms::SetFilterModified(bool AValue) {
  FFilterModified = AValue;
  acApplyFilter->SetEnabled(AValue);
  gExamTerms->SetDarkenGrid(AValue);
}

// Gathers the condition step by step in one string, each control adding its part only when
// something is picked. It reads the controls and changes nothing, so ReloadConfig and ApplyFilter
// can both call it.
QString TFrameExamTerms::BuildExamTermsFilter() {
  QString where;
  lfSem->BuildFilter(QStringLiteral("ET.SEM"), where);
  // "Początek" is a lower limit for the start and "Koniec" an upper limit for the end, so with
  // both set only terms lying wholly between them remain. A term from 8:00 to 10:00 drops out when
  // "Koniec" is 9:30 that day.
  for (const auto& [filter, op, column] : {std::tuple{dtStart, ">=", "ET.START_TIME"}, {dtEnd, "<=", "ET.END_TIME"}})
    if (const QString at = MomentLiteral(filter); !at.isEmpty())
      where = AddWhereCondition(where, QStringLiteral(" and %1 %2 %3").arg(QLatin1String(column), QLatin1String(op), at));
  FlagCondition(cbRequired, QStringLiteral("ET.LIMIT_ACCESS"), where);
  lfUnv->BuildFilter(QStringLiteral("ET.UNV"), where);
  lfFac->BuildFilter(QStringLiteral("ET.FAC"), where);
  lfMjr->BuildFilter(QStringLiteral("ET.MJR"), where);
  lfSemno->BuildFilter(QStringLiteral("ET.SEMNO"), where);
  lfSsys->BuildFilter(QStringLiteral("ET.SSYS"), where);
  lfStyp->BuildFilter(QStringLiteral("ET.STYP"), where);
  FlagCondition(cbArchive, QStringLiteral("ET.ARC"), where);
  // The grid's own base filter is joined to the user's choice, so it still holds after
  // ClearFilters.
  if (!gExamTerms->SQL_BaseFilter.trimmed().isEmpty())
    where = AddWhereCondition(where, QStringLiteral(" and ") + gExamTerms->SQL_BaseFilter);
  return where;
}

// The condition is set before Refresh so that the rows are read with it; only then are the marks
// cleared, which lifts the darkening.
void TFrameExamTerms::ApplyFilter() {
  gExamTerms->SetSQL_Filter(BuildExamTermsFilter());
  gExamTerms->Refresh();
  ClearModifiedFlags(pBasic);
  SetFilterModified(false);
  if (gExamTerms->CanFocus()) gExamTerms->SetFocus();
}

// Resets the controls without reading anew. The grid keeps its old condition until ApplyFilter
// runs, and the modified state is worked out again from the panel.
void TFrameExamTerms::ClearFilters() {
  ResetFilterControls(pBasic);
  for (TLigFilter* f : {lfSem, lfUnv, lfFac, lfMjr, lfSemno, lfSsys, lfStyp}) f->Reset();
  dtStart->Reset();
  dtEnd->Reset();
  cbRequired->SetItemIndex(0);
  cbArchive->SetItemIndex(0);
  SetFilterModified(AnyControlModified(pBasic));
}

void TFrameExamTerms::ToggleSearch() {
  pSearching->SetVisible(!pSearching->Visible());
  if (pSearching->Visible() && edtTitle->CanFocus()) edtTitle->SetFocus();
}

bool TFrameExamTerms::IsShortCut(Word AKey, TShiftState AShift) { return ActionList->IsShortCut(ShortCut(AKey, AShift)); }

// Answers one read request of the grid. It asks the gateway for up to ALimit terms in the grid's
// current filter and order, starting at AStart, and leaves the rows as text in FReadData_RESULT,
// with the count and end mark in the reference parameters.
void TFrameExamTerms::ReadTerms(TLigGrid* AGrid, int& ACount, bool& AEnded, int ALimit, bool ABackward,
                                const QString& AStart) {
  // Set before the gateway is asked for, so that without one the grid is told of no rows and no
  // more to come.
  ACount = 0;
  AEnded = true;
  const auto gateway = TExamGatewayFactory::GetGateway();
  if (!gateway) return;
  TRequestParams params;
  params.Filter = AGrid->SQL_Filter;
  params.SetOrder(AGrid->SQL_Order());
  params.RowsLimit = ALimit;
  params.StartCondition = AStart;
  params.TraversDown = !ABackward;
  const TExamTermList terms = gateway->GetExamTermsByQuery(params);
  QString reply;
  for (const auto& t : terms) {
    // Must follow kTermColumns one for one, fifteen values in all. The name can hold free text;
    // ReplyRow breaks up any separators in it.
    const QStringList fields = {QString::number(t->ID),
                                QString::number(t->ExamDef->ID),
                                QString::number(t->ExamDef->ExamMarkDic),
                                t->ExamDef->Name,
                                MomentText(t->StartTime),
                                MomentText(t->EndTime),
                                QString::number(t->StudyVector.FUniversity),
                                QString::number(t->StudyVector.FFaculty),
                                QString::number(t->StudyVector.FMajor),
                                QString::number(t->StudyVector.FStudySystem),
                                QString::number(t->StudyVector.FStudyType),
                                QString::number(t->Semno),
                                QString::number(t->Semester),
                                AP::BoolToDB(t->LimitAccess),
                                AP::BoolToDB(t->Archive)};
    reply += ReplyRow(fields);
  }
  ACount = int(terms.size());
  // A portion shorter than asked for means the end: 137 rows for a limit of 200 end the list.
  // Exactly 200 count as unfinished even if they were the last, and the next request then finds
  // none. The closing word in the reply says the same as AEnded.
  AEnded = ACount < ALimit;
  reply += AEnded ? QStringLiteral("NONEXT{#}") : QStringLiteral("NEXT{#}");
  AGrid->FReadData_RESULT = reply;
}

// Prints from a fresh query, not from the rows in the grid: SQL_SelectionWhere replaces the plain
// filter used for reading, the order stays the grid's, and at most 500 rows are asked for.
void TFrameExamTerms::DoPrint() {
  const auto gateway = TExamGatewayFactory::GetGateway();
  if (!gateway) return;
  TRequestParams params;
  params.Filter = gExamTerms->SQL_SelectionWhere();
  params.SetOrder(gExamTerms->SQL_Order());
  params.RowsLimit = 500;
  params.TraversDown = true;
  PrintExamTable(this, gateway->GetExamTermsPrintoutContext(params), QStringLiteral("31"), true);
}

// ------------------------------------------------------------ list window

TfrmExamTermsList::TfrmExamTermsList(TComponent* AOwner, TFormStyle AStyle) : TLigForm(AOwner, AStyle) {}

// The form's own shortcuts go first and the frame's are tried only if none matched. The null test
// covers keys arriving before AfterConstruction has made the frame.
bool TfrmExamTermsList::IsShortCut(Word AKey, TShiftState AShift) {
  return TLigForm::IsShortCut(AKey, AShift) || (FrameExamTerms && FrameExamTerms->IsShortCut(AKey, AShift));
}

void TfrmExamTermsList::AfterConstruction() {
  TLigForm::AfterConstruction();
  SetName(QStringLiteral("frmExamTermsList"));
  SetCaption(QStringLiteral("Testy wyboru: lista terminów"));
  SetBounds(0, 0, 1000, 640);
  KeyPreview = true;
  FrameExamTerms = Make<TFrameExamTerms>(this);
  FrameExamTerms->SetName(QStringLiteral("FrameExamTerms"));
  FrameExamTerms->SetParent(this);
  FrameExamTerms->SetAlign(alClient);
  FrameExamTerms->DoCreate();
  FrameExamTerms->ReloadConfig();
  FrameExamTerms->btnClose->OnClick = [this](TObject*) { Close(); };
  // Closing destroys the window instead of hiding it, so pointers to it must not be kept beyond
  // that.
  OnClose = [](TObject*, TCloseAction& AAction) { AAction = caFree; };
  ReloadConfig();
}

// -------------------------------------------------------------- pick list

QString& TfrmExamTermsPicklist::LastKeys() {
  // One string for the whole program run, shared by all pick windows. Each window is freed after
  // use, so the last choice could not live in the window itself.
  static QString keys;
  return keys;
}

TfrmExamTermsPicklist::TfrmExamTermsPicklist(TComponent* AOwner) : TLigForm(AOwner) {}

TfrmExamTermsPicklist::~TfrmExamTermsPicklist() = default;

bool TfrmExamTermsPicklist::IsShortCut(Word AKey, TShiftState AShift) {
  return TLigForm::IsShortCut(AKey, AShift) || (FrameExamTerms && FrameExamTerms->IsShortCut(AKey, AShift));
}

// Takes the same frame as the list window and changes it for choosing: fewer navigator buttons,
// "Wybierz" and "Anuluj" in place of "Zamknij". The navigator is changed after DoCreate, which
// would otherwise put the full set back.
void TfrmExamTermsPicklist::AfterConstruction() {
  TLigForm::AfterConstruction();
  SetName(QStringLiteral("frmExamTermsPicklist"));
  SetCaption(QStringLiteral("Lista terminów egzaminów"));
  Position = poScreenCenter;
  SetBounds(0, 0, 1000, 600);
  FrameExamTerms = Make<TFrameExamTerms>(this);
  FrameExamTerms->SetName(QStringLiteral("FrameExamTerms"));
  FrameExamTerms->SetParent(this);
  FrameExamTerms->SetAlign(alClient);
  FrameExamTerms->DoCreate();
  TLigNav* nav = FrameExamTerms->LigNav;
  TLigButtonSet kept = 0;
  for (TLigNavBtn b : {onbFirst, onbPrior, onbNext, onbLast, onbRefresh, onbSearch, onbFilters, onbCount})
    kept |= NavBit(b);
  nav->SetVisibleButtons(kept);
  FrameExamTerms->pButtons->SetVisible(false);
  pPickButtons = PlaceControl<TLigPanel>(this, FrameExamTerms->pNavigator, "pPickButtons", 760, 2, 236, 36);
  pPickButtons->SetAlign(alRight);
  btnChoose = PlaceControl<TLigBitBtn>(this, pPickButtons, "btnChoose", 4, 2, 110, 31);
  btnChoose->SetCaption(QStringLiteral("&Wybierz"));
  // Remembers the choice as term IDs joined by commas, for example "12,15", for the next opening.
  // With no row selected the current row counts as the choice; with an empty grid the string
  // becomes empty, though the window still closes with mrOk.
  btnChoose->OnClick = [this](TObject*) {
    Choosen = true;
    FSelectedTerms.reset();
    TLigGrid* g = FrameExamTerms->gExamTerms;
    QStringList keys;
    if (g->IsAnyRowSelected()) {
      // Data rows count from 1 and only those in the grid's cache are looked at; GridRowOfDataRow
      // turns them into the row numbers the selection works with.
      for (int r = 1; r <= g->CachedRowsCurrent(); ++r)
        if (g->RowIsSelected(g->GridRowOfDataRow(r))) keys << g->KeyValuesOfRow(r).trimmed();
    } else if (g->CachedRowsCurrent() > 0) {
      keys << g->GetCurrentRowCell(QStringLiteral("ID")).trimmed();
    }
    LastKeys() = keys.join(u',');
    SetModalResult(mrOk);
  };
  btnCancel = PlaceControl<TLigBitBtn>(this, pPickButtons, "btnCancel", 120, 2, 110, 31);
  btnCancel->SetCaption(QStringLiteral("&Anuluj"));
  btnCancel->Cancel = true;
  btnCancel->OnClick = [this](TObject*) {
    Choosen = false;
    SetModalResult(mrCancel);
  };
  // Selects the terms of the last choice again once the first rows have arrived, provided several
  // may be selected. Keys not found among the rows are skipped, and rows already selected are left
  // alone.
  FrameExamTerms->gExamTerms->OnAfterFirstRequest = [this](TObject*) {
    TLigGrid* g = FrameExamTerms->gExamTerms;
    if (!g->SelectingAllowed) return;
    for (const QString& key : LastKeys().split(u',', Qt::SkipEmptyParts)) {
      const int row = g->FindRowWithKeyValues(key);
      if (row > 0 && !g->RowIsSelected(g->GridRowOfDataRow(row)))
        g->AddSelectedRows(g->GridRowOfDataRow(row), g->GridRowOfDataRow(row));
    }
  };
  FrameExamTerms->ReloadConfig();
}

// Clears the previous result first, so closing the window by other means than "Wybierz" counts as
// no choice. Selecting is allowed or barred before the window opens, because the first-request
// handler checks it.
int TfrmExamTermsPicklist::ShowModal(bool AMultiChoice) {
  Choosen = false;
  FSelectedTerms.reset();
  FrameExamTerms->gExamTerms->SetSelectingAllowed(AMultiChoice);
  return TLigForm::ShowModal();
}

// Builds the list at the first call and returns the same one until ShowModal or "Wybierz" resets
// it. The list belongs to the window, so the reference ends with it. Without a choice it is empty.
const TExamTermList& TfrmExamTermsPicklist::SelectedTerms() {
  if (FSelectedTerms) return *FSelectedTerms;
  FSelectedTerms = std::make_unique<TExamTermList>();
  if (!Choosen) return *FSelectedTerms;
  TLigGrid* g = FrameExamTerms->gExamTerms;
  if (!g->IsAnyRowSelected()) {
    // The current row alone.
    if (g->CachedRowsCurrent() <= 0) return *FSelectedTerms;
    auto t = std::make_unique<TExamTerm>();
    // The term object carries the test here: its ID is the definition's ID, not that of the term
    // row. PickExamTests passes it on as the test ID.
    t->ID = g->GetCurrentRowCell(QStringLiteral("EXAM_DEF_ID")).trimmed().toInt();
    t->ExamDef->ID = t->ID;
    t->ExamDef->Name = g->GetCurrentRowCell(QStringLiteral("NAME")).trimmed();
    t->ExamDef->ExamMarkDic = g->GetCurrentRowCell(QStringLiteral("EXAM_MARK_ID")).trimmed().toInt();
    FSelectedTerms->push_back(std::move(t));
    return *FSelectedTerms;
  }
  // A selection of several rows is read as a table of definition IDs, names and mark scales
  // instead of being taken from the grid's cells.
  std::unique_ptr<TDbTable> rows;
  try {
    rows = SelectionTable(g, QStringLiteral("EXAM_DEF_ID"), QStringLiteral("NAME, EXAM_MARK_ID"),
                          QStringLiteral("Przygotowywanie danych."), QStringLiteral("EXAM_DEF_ID"), drmNormal,
                          QString());
  } catch (const std::exception& e) {
    // The user sees the message, rows stays null and an empty list is returned; PickExamTests then
    // reports false.
    MsgError(QString::fromUtf8(e.what()));
  }
  if (!rows) return *FSelectedTerms;
  for (rows->First(); !rows->Eof(); rows->NextRow()) {
    auto t = std::make_unique<TExamTerm>();
    t->ID = rows->GetAsInteger(QStringLiteral("EXAM_DEF_ID"));
    t->ExamDef->ID = t->ID;
    t->ExamDef->Name = rows->GetAsString(QStringLiteral("NAME")).trimmed();
    t->ExamDef->ExamMarkDic = rows->GetAsInteger(QStringLiteral("EXAM_MARK_ID"));
    FSelectedTerms->push_back(std::move(t));
  }
  return *FSelectedTerms;
}

// Fills three lists of equal length in which the same index means the same test: its name, its ID
// and its mark scale. They are cleared at the start, so after a cancel the caller's earlier values
// are gone.
bool PickExamTests(TComponent* AOwner, QStringList& ANames, QList<int>& ATestIDs, QList<int>& AMarkScales) {
  ANames.clear();
  ATestIDs.clear();
  AMarkScales.clear();
  auto* pick = Make<TfrmExamTermsPicklist>(AOwner);
  // Frees the window on every way out. The loop below copies the values before that, as
  // SelectedTerms returns a list owned by the window.
  auto free = qScopeGuard([pick] { pick->Free(); });
  pick->ShowModal(true);
  if (!pick->Choosen) return false;
  for (const auto& t : pick->SelectedTerms()) {
    ANames << t->ExamDef->Name;
    ATestIDs << t->ID;
    AMarkScales << t->ExamDef->ExamMarkDic;
  }
  // "Wybierz" on an empty grid also gives false, so true means at least one test.
  return !ATestIDs.isEmpty();
}

// Sets a function pointer through which other code can open the picker without naming this window;
// RemoveExamPickHooks sets it back to null, so a caller has to test it.
void InstallExamPickHooks() { PickExamTestsHook = PickExamTests; }

void RemoveExamPickHooks() { PickExamTestsHook = nullptr; }

// Registers two functions for the window kind: one makes the list as an MDI child and ignores its
// int argument, the other recognises an open window of this kind by its type.
void RegisterExamTermsListWindow() {
  RegisterFormKind(
      ExamTermsListFormKind,
      [](TComponent* AOwner, int) -> TLigForm* { return Make<TfrmExamTermsList>(AOwner, fsMDIChild); },
      [](const TCustomForm* AForm) { return dynamic_cast<const TfrmExamTermsList*>(AForm) != nullptr; });
}
