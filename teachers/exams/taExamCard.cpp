/*
 * Lists students' test results in a grid with filters, search, counting and printing, both as a
 * frame and in a window of its own. AfterConstruction builds the controls, DoCreate sets up the
 * grid and its hooks, and ReloadConfig then fills the filters; they have to run in that order. The
 * filter controls become one SQL condition stored in the grid, and the hooks pass it on to the
 * exam gateway. Cards come back as objects and are turned into the grid's reply text in column
 * order. A changed filter only darkens the grid until it is applied.
 */
#include "teachers/exams/taExamCard.h"

#include <QScopeGuard>
#include <QSet>

#include "Components/controls/FormHelpers.h"
#include "Components/controls/LigPanel.h"
#include "Components/controls/LigPlace.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigEdit.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigFilter.h"
#include "Components/filters/LigPickFilter.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigGridSortSchemes.h"
#include "Components/grids/LigNav.h"
#include "Components/monit/LigAdvPages.h"
#include "foundation/link/DbAP.h"
#include "middletier/DataModel.EL.ExamMark.h"
#include "middletier/DataModel.EL.ExamTerm.h"
#include "middletier/Gateway.EL.Exam.Factory.h"
#include "platform/core/DateTime.h"
#include "platform/core/SysUtils.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/MakeAction.h"
#include "shell/main/taMain.h"
#include "shell/tools/taTools.h"
#include "shell/tools/taTools_Fillers.h"
#include "shell/tools/taTools_Grid.h"
#include "teachers/exams/taExamLists.h"
#include "teachers/exams/taExamTerms.h"

namespace {

// Names here, SQL fields below and the values in ReadCards pair by position, 24 in each. STUD_ID,
// for example, is third in all three: E.ID in the SQL and s.ID in the reply. A column added or
// moved in one list has to change in the others too.
const char* const kCardColumns =
    "ID,EXAM_DEF_ID,STUD_ID,FORENAME,FORENAME2,NAME,ALBUM,DEGNO,PESEL,EXAM_NAME,SEM,TIME_SPEND,SCORE,MARK,START_TIME,"
    "END_TIME,PASS_EXAM,UNV,FAC,MJR,SPC,SPZ,SSYS,STYP";
// TIME_SPEND and MARK have no column of their own: the row hook fills them.
const char* const kCardFields =
    "EC.ID, ED.ID, E.ID, E.FORENAME, E.FORENAME2, E.NAME, E.ALBUM, E.DEGNO, E.PESEL, ED.NAME, EC.SEM, EC.ID, "
    "EC.SCORE, EC.ID, EC.START_TIME, EC.END_TIME, EC.PASS_EXAM, E.UNV, E.FAC, E.MJR, E.SPC, E.SPZ, E.SSYS, E.STYP";

// QString::number writes a point in every locale, as the SQL literals need: 74.5 gives "74.50".
QString TwoDecimalsDot(float AValue) { return QString::number(double(AValue), 'f', 2); }

}  // namespace

// ------------------------------------------------------------------ frame

TframeExamCard::TframeExamCard(TComponent* AOwner) : TLigFrame(AOwner) {}

void TframeExamCard::AfterConstruction() {
  TLigFrame::AfterConstruction();
  SetBounds(0, 0, 1000, 600);
  pFilters = PlaceControl<TLigPanel>(this, this, "pFilters", 0, 0, 1000, 164);
  pFilters->SetAlign(alTop);
  pcFilters = PlaceControl<TLigAdvPages>(this, pFilters, "pcFilters", 0, 0, 860, 164);
  pcFilters->SetAlign(alClient);
  tsBasic = Make<TLigAdvPage>(this);
  tsBasic->SetName(QStringLiteral("tsBasic"));
  tsBasic->SetAdvPages(pcFilters);
  tsBasic->SetCaption(QStringLiteral("Podstawowe"));
  pBasic = PlaceControl<TLigPanel>(this, tsBasic, "pBasic", 0, 0, 860, 138);
  pBasic->SetAlign(alClient);
  pcFilters->SetActivePageIndex(0);

  // Both events look at the whole panel again instead of just setting the flag, so the flag
  // follows the state of all the filters and not that of the last one touched.
  const auto changed = [this](TLigEdit* AControl) {
    AControl->OnChange = [this](TObject*) { SetFilterModified(AnyControlModified(pBasic)); };
    AControl->OnModifiedChanged = [this](TObject*) { SetFilterModified(AnyControlModified(pBasic)); };
  };
  int slot = 0;
  // Three controls to a row, in the order of the calls below. Slot 4, the fifth control, lands at
  // x = 4 + 1 * 212 = 216 and y = 4 + 1 * 26 = 30.
  const auto at = [&slot](TLigEdit* AControl) {
    AControl->SetBounds(4 + (slot % 3) * 212, 4 + (slot / 3) * 26, 206, 22);
    AControl->SetCtX(86);
    ++slot;
  };
  // This helper captures locals by reference and is usable only inside this method; the handlers
  // it installs capture just the frame and so outlive it.
  const auto list = [&](TLigFilter*& AField, const char* AName, const char* ACaption) {
    AField = PlaceControl<TLigFilter>(this, pBasic, AName, 0, 0, 206, 22);
    AField->SetCaption(QString::fromUtf8(ACaption));
    AField->OnCloseUp = [this](TObject*) { SetFilterModified(AnyControlModified(pBasic)); };
    changed(AField);
    at(AField);
  };
  const auto combo = [&](TLigComboBox*& AField, const char* AName, const char* ACaption) {
    AField = PlaceControl<TLigComboBox>(this, pBasic, AName, 0, 0, 206, 22);
    AField->SetCaption(QString::fromUtf8(ACaption));
    changed(AField);
    at(AField);
  };
  list(lfSem, "lfSem", "Semestr:");
  list(lfUnv, "lfUnv", "Uczelnia:");
  list(lfFac, "lfFac", "Wydział:");
  list(lfMjr, "lfMjr", "Kierunek:");
  list(lfSpc, "lfSpc", "Specjalność:");
  list(lfSpz, "lfSpz", "Specjalizacja:");
  list(lfSemno, "lfSemno", "Nr semestru:");
  list(lfSsys, "lfSsys", "Syst. studiów:");
  list(lfStyp, "lfStyp", "Typ studiów:");
  combo(cbPassed, "cbPassed", "Zaliczony:");
  pfTest = PlaceControl<TLigPickFilter>(this, pBasic, "pfTest", 0, 0, 206, 22);
  pfTest->SetCaption(QStringLiteral("Test:"));
  pfTest->SetIsFilter(true);
  pfTest->OnHandlePickList = [this](TObject*, QString& AText, QString& AKeys) { PickTests(AText, AKeys); };
  pfTest->OnClickClearBtn = [this](TObject*) { ClearTests(); };
  changed(pfTest);
  at(pfTest);
  combo(cbMarkScale, "cbMarkScale", "Typ oceny:");
  // Replaces the change handler that combo has just set. A new scale also needs its own list of
  // marks, and MarkScaleChanged updates the modified flag as well.
  cbMarkScale->OnChange = [this](TObject*) { MarkScaleChanged(); };
  list(lfMark, "lfMark", "Ocena:");

  auto* pFilterButtons = PlaceControl<TLigPanel>(this, pFilters, "pFilterButtons", 860, 0, 140, 164);
  pFilterButtons->SetAlign(alRight);
  btnApplyFilter = PlaceControl<TLigBitBtn>(this, pFilterButtons, "btnApplyFilter", 6, 26, 128, 28);
  btnClearFilters = PlaceControl<TLigBitBtn>(this, pFilterButtons, "btnClearFilters", 6, 60, 128, 28);
  btnClearFilters->SetCaption(QStringLiteral("Czyszczenie filtrów"));
  btnClearFilters->OnClick = [this](TObject*) { ClearFilters(); };

  pSearching = PlaceControl<TLigPanel>(this, this, "pSearching", 0, 164, 1000, 30);
  pSearching->SetAlign(alTop);
  const char* const searches[][2] = {{"edtAlbum", "Album :"}, {"edtName", "Nazwisko :"}, {"edtTest", "Test :"}};
  TLigEdit** edits[] = {&edtAlbum, &edtName, &edtTest};
  for (int i = 0; i < 3; ++i) {
    auto* e = PlaceControl<TLigEdit>(this, pSearching, searches[i][0], 4 + i * 250, 4, 240, 22);
    e->SetCaption(QString::fromUtf8(searches[i][1]));
    e->SetMaxLength(100);
    // Enter has to start the search here instead of moving on to the next field.
    e->EnterAsTab = false;
    e->OnKeyPress = [this, e, i](TObject*, QChar& AKey) {
      // The index handed on is 0 for the album, 1 for the name and 2 for the test, the same order
      // in which DoCreate adds the sort schemes. Keep the two in step.
      if (AKey == QChar(13)) TOOL_GridSearchOnEnter(13, i, e, gExamCard, true, false);
    };
    *edits[i] = e;
  }
  btnCloseSearch = PlaceControl<TLigBitBtn>(this, pSearching, "btnCloseSearch", 756, 2, 26, 26);
  btnCloseSearch->SetCaption(QStringLiteral("X"));
  btnCloseSearch->OnClick = [this](TObject*) { pSearching->SetVisible(false); };
  // The search row starts hidden; ToggleSearch brings it up.
  pSearching->SetVisible(false);

  pNavigator = PlaceControl<TLigPanel>(this, this, "pNavigator", 0, 560, 1000, 40);
  pNavigator->SetAlign(alBottom);
  LigNav = PlaceControl<TLigNav>(this, pNavigator, "LigNav", 4, 4, 460, 32);
  pButtons = PlaceControl<TLigPanel>(this, pNavigator, "pButtons", 870, 0, 130, 40);
  pButtons->SetAlign(alRight);
  btnClose = PlaceControl<TLigBitBtn>(this, pButtons, "btnClose", 10, 4, 110, 31);
  btnClose->SetCaption(QStringLiteral("Zamknij"));
  gExamCard = PlaceControl<TLigGrid>(this, this, "gExamCard", 0, 168, 1000, 392);
  gExamCard->SetAlign(alClient);

  ActionList = Make<TActionList>(this);
  acApplyFilter = MakeAction(this, ActionList, "acApplyFilter", "", "Zastosowanie aktualnego filtra",
                             [this] { ApplyFilter(); });
  acApplyFilter->SetCaption(QStringLiteral("Zastosuj"));
  btnApplyFilter->SetAction(acApplyFilter);
  acSearch = MakeAction(this, ActionList, "acSearch", "Ctrl+1", "Wyszukiwanie (Ctrl+1)", [this] { ToggleSearch(); });
  OnResize = [this](TObject*) { FrameResize(); };
}

void TframeExamCard::DoCreate() {
  TLigGrid* g = gExamCard;
  g->SetGridColumns(QString::fromLatin1(kCardColumns), QString(), QString());
  g->SQL_Table = QStringLiteral(
      "EL_EXAM_CARD EC LEFT JOIN EL_EXAM_DEF ED ON (EC.EXAM_DEF_ID=ED.ID) LEFT JOIN E_STUDENTS E ON (EC.WHO_ID=E.ID)");
  g->DefineSQL_Fields(QString::fromLatin1(kCardFields), QString::fromLatin1(kCardColumns));
  g->SQL_Distinct = sdNever;
  g->SetCachedRows(200);
  g->DefineKeyColumns(QStringLiteral("ID"));
  const char* const titles[][2] = {{"FORENAME", "Imię"}, {"NAME", "Nazwisko"},   {"ALBUM", "Album"},
                                   {"DEGNO", "Fakultet"}, {"EXAM_NAME", "Test"}, {"SEM", "Semestr"},
                                   {"TIME_SPEND", "Czas"}, {"SCORE", "Punkty"},  {"MARK", "Ocena"},
                                   {"PASS_EXAM", "Zaliczony"}};
  for (const auto& t : titles) g->SetColTitle(QLatin1String(t[0]), QString::fromUtf8(t[1]));
  // The hidden columns still have their place in each reply row, so they stay defined and are only
  // kept from view.
  for (const char* c : {"ID", "EXAM_DEF_ID", "STUD_ID", "FORENAME2", "PESEL", "START_TIME", "END_TIME", "UNV", "FAC",
                        "MJR", "SPC", "SPZ", "SSYS", "STYP"}) {
    g->SetColVisible(QLatin1String(c), false);
    g->SetColBlockedVis(QLatin1String(c), true);
  }
  g->SetColWidth(QStringLiteral("EXAM_NAME"), 220);
  // The two database texts for true and false must be those ReadCards writes, which is why both
  // sides take them from AP::BoolToDB.
  g->SetColumnDataTypeBool(QStringLiteral("PASS_EXAM"), bdGlyphs, etEdit, AP::BoolToDB(true), AP::BoolToDB(false));
  SetExamDictionaryColumns(g, {{"SEM", "DIC_SEM"}});
  TSortSchemeList* s = g->SortSchemeList();
  // The first two schemes share these tails, the grid's names and the SQL fields again pairing by
  // position. Both end in the card's ID, the grid's key: it settles the order of rows that are
  // equal in everything else, so that reading on from a given row neither repeats nor skips one.
  const QStringList keyTail = {"SEM", "EXAM_NAME", "EXAM_DEF_ID", "SCORE", "ID"};
  const QStringList sqlTail = {"EC.SEM", "ED.NAME", "ED.ID", "EC.SCORE", "EC.ID"};
  // The lists run in parallel, six entries in each scheme: the leading column and the five of the
  // tail. SCORE is the only descending one, so within the same test the best result comes first.
  s->AddScheme(QStringLiteral("Album, Semestr, Egzamin, Ocena"), QStringList{"ALBUM"} + keyTail,
               QStringList{"E.ALBUM"} + sqlTail, {"0", "0", " ", "0", "0", "0"},
               {dtInteger, dtInteger, dtString, dtInteger, dtInteger, dtInteger}, {sdAsc, sdAsc, sdAsc, sdAsc, sdDesc, sdAsc},
               true);
  s->AddScheme(QStringLiteral("Nazwisko, Semestr, Egzamin, Ocena"), QStringList{"NAME"} + keyTail,
               QStringList{"E.NAME"} + sqlTail, {" ", "0", " ", "0", "0", "0"},
               {dtString, dtInteger, dtString, dtInteger, dtInteger, dtInteger}, {sdAsc, sdAsc, sdAsc, sdAsc, sdDesc, sdAsc},
               true);
  // The test name leads here and drops out of the tail, which leaves five entries in each list.
  s->AddScheme(QStringLiteral("Egzamin, Semestr, Ocena"), {"EXAM_NAME", "SEM", "EXAM_DEF_ID", "SCORE", "ID"},
               {"ED.NAME", "EC.SEM", "ED.ID", "EC.SCORE", "EC.ID"}, {" ", "0", "0", "0", "0"},
               {dtString, dtInteger, dtInteger, dtInteger, dtInteger}, {sdAsc, sdAsc, sdAsc, sdDesc, sdAsc}, true);
  g->QuietChangeSortScheme(0);
  // Rows come through the gateway and not from the grid's own SQL, because the time spent and the
  // mark are worked out by the card object.
  g->FUNCT_ReadCachedRows = [this](TLigGrid* AGrid, int& ACount, bool& AEnded, int ALimit, TQueryOptions AOptions,
                                   const QString& AStart) {
    ReadCards(AGrid, ACount, AEnded, ALimit, AOptions.testFlag(qoBackward), AStart);
  };
  g->OnDataCountRecords = [this](TObject*, int& ACount) {
    // Without a gateway the count stays at -1, which cannot be mistaken for an empty list.
    // Otherwise the count uses the same filter as the row reads.
    ACount = -1;
    if (const auto gateway = TExamGatewayFactory::GetGateway()) {
      TRequestParams params;
      params.Filter = gExamCard->SQL_Filter;
      ACount = gateway->CountExamCards(params);
    }
  };
  TLigButtonSet buttons = 0;
  for (TLigNavBtn b : {onbFirst, onbJumpUp, onbJumpDown, onbPrior, onbNext, onbLast, onbRefresh, onbPrint, onbSearch,
                       onbFilters, onbCount})
    buttons |= NavBit(b);
  LigNav->SetVisibleButtons(buttons);
  g->SetLigNavigator(LigNav);
  LigNav->SetLigGrid(g);
  LigNav->OnButtonClick = [this](TObject*, TLigNavBtn AButton) {
    if (AButton == onbPrint) DoPrint();
    if (AButton == onbSearch) ToggleSearch();
    if (AButton == onbFilters) pFilters->SetVisible(!pFilters->Visible());
  };
}

// Sets the frame up for a host that shows it inside another window, without the columns that
// identify the student. Call it instead of DoCreate, which it runs itself. Hiding a filter control
// also takes it out of the condition, since BuildExamCardFilter skips invisible ones; only the
// semester is left to choose.
void TframeExamCard::DoCreateEmbedded() {
  DoCreate();
  btnClose->SetVisible(false);
  pSearching->SetVisible(false);
  for (TLigEdit* f : std::initializer_list<TLigEdit*>{lfUnv, lfFac, lfMjr, lfSpc, lfSpz, lfSemno, lfSsys, lfStyp,
                                                       cbPassed, pfTest, cbMarkScale, lfMark})
    f->SetVisible(false);
  pFilters->SetHeight(100);
  // This turns off every way into the search, as ToggleSearch checks the action before it shows
  // the row.
  acSearch->SetEnabled(false);
  TLigButtonSet buttons = 0;
  for (TLigNavBtn b : {onbFirst, onbPrior, onbNext, onbLast, onbRefresh, onbPrint, onbCount}) buttons |= NavBit(b);
  LigNav->SetVisibleButtons(buttons);
  for (const char* c : {"NAME", "FORENAME", "ALBUM", "DEGNO"}) gExamCard->SetColVisible(QLatin1String(c), false);
}

void TframeExamCard::ReloadConfig() {
  FillExamDictionaryFilter(lfSem, QStringLiteral("DIC_SEM"));
  FillExamVectorFilters(lfUnv, lfFac, lfMjr, lfSpc, lfSpz);
  FillExamDictionaryFilter(lfSemno, QStringLiteral("DIC_SEMNO"));
  FillExamDictionaryFilter(lfSsys, QStringLiteral("DIC_SSYS"));
  FillExamDictionaryFilter(lfStyp, QStringLiteral("DIC_STYP"));
  FillFlagCombo(cbPassed);
  // Tests chosen earlier survive a reload. With none chosen, ClearTests also brings the mark scale
  // and the marks to their cleared state.
  if (ChosenTests.isEmpty()) ClearTests();
  TOOL_ArrangeFilterPanel(pBasic, false);
  // Only stores the condition; no refresh is asked for here.
  gExamCard->SetSQL_Filter(BuildExamCardFilter());
  // Filling the filters above may have marked them as changed, so the marks are cleared after it,
  // and the flag of the frame last of all.
  ClearModifiedFlags(pBasic);
  SetFilterModified(false);
  TLigFrame::ReloadConfig();
}

void TframeExamCard::FrameResize() { TOOL_ArrangeFilterPanel(pBasic, false); }

// The apply action and the darkened grid go together: while the flag is set, the rows on show are
// those of the last applied filter and not of the controls.
void TframeExamCard::SetFilterModified(bool AValue) {
  FFilterModified = AValue;
  acApplyFilter->SetEnabled(AValue);
  gExamCard->SetDarkenGrid(AValue);
}

QString TframeExamCard::BuildExamCardFilter() {
  QString where;
  const std::pair<TLigFilter*, const char*> lists[] = {
      {lfSem, "EC.SEM"},     {lfUnv, "E.UNV"},     {lfFac, "E.FAC"},    {lfMjr, "E.MJR"}, {lfSpc, "E.SPC"},
      {lfSpz, "E.SPZ"},      {lfSemno, "E.SEMNO"}, {lfSsys, "E.SSYS"},  {lfStyp, "E.STYP"}};
  for (const auto& [filter, column] : lists)
    if (filter->Visible()) filter->BuildFilter(QLatin1String(column), where);
  if (cbPassed->Visible()) FlagCondition(cbPassed, QStringLiteral("EC.PASS_EXAM"), where);
  // The condition uses the chosen IDs and not the field's text: tests 3 and 8 give " and ED.ID in
  // (3,8)".
  if (pfTest->Visible() && !ChosenTests.isEmpty()) {
    QStringList ids;
    for (int id : ChosenTests) ids << QString::number(id);
    where = AddWhereCondition(where, QStringLiteral(" and ED.ID in (%1)").arg(ids.join(u',')));
  }
  // An empty or non-numeric key gives 0, which means no scale and therefore no condition on marks
  // either, since a mark has a score range only within a scale.
  const int scale = cbMarkScale->SelectedKey().toInt();
  if (cbMarkScale->Visible() && scale > 0) {
    where = AddWhereCondition(where, QStringLiteral(" and ED.EXAM_MARK_ID=%1").arg(scale));
    const TExamMarkDict* dict = TExamMark::GetInstance().GetExamMarkDictByID(scale);
    // The query has no mark column to compare, so the chosen marks are translated into score
    // ranges of the scale. A mark reaching from 60 to 74.5 becomes ((EC.SCORE >= '60.00') AND
    // (EC.SCORE <= '74.50')), both ends included.
    if (dict && lfMark->Visible() && !lfMark->All()) {
      QStringList ranges;
      for (const QString& id : lfMark->IDsForSelectedItems().split(u',', Qt::SkipEmptyParts)) {
        TMarkScoreRange range;
        range.MinValue = 1;
        range.MaxValue = 0;  // no mark of that ID: a range nothing lies in
        dict->GetScoreRangeFromMark(id.trimmed().toInt(), range);
        ranges << QStringLiteral("((EC.SCORE >= '%1') AND (EC.SCORE <= '%2'))")
                      .arg(TwoDecimalsDot(range.MinValue), TwoDecimalsDot(range.MaxValue));
      }
      // The ranges are joined by "or", so the outer parentheses are needed: "and" binds tighter,
      // and without them the second range would escape the other conditions.
      if (!ranges.isEmpty())
        where = AddWhereCondition(where, QStringLiteral(" and (") + ranges.join(QStringLiteral(" or ")) + u')');
    }
  }
  // The base filter belongs to the grid and not to the controls, so it stays in force when the
  // user clears the filters.
  if (!gExamCard->SQL_BaseFilter.trimmed().isEmpty())
    where = AddWhereCondition(where, QStringLiteral(" and ") + gExamCard->SQL_BaseFilter);
  return where;
}

// The new condition has to be in the grid before the refresh reads by it. The modified marks go
// afterwards, and the last step lifts the darkening.
void TframeExamCard::ApplyFilter() {
  gExamCard->SetSQL_Filter(BuildExamCardFilter());
  gExamCard->Refresh();
  ClearModifiedFlags(pBasic);
  SetFilterModified(false);
  if (gExamCard->CanFocus()) gExamCard->SetFocus();
}

// Resets only the controls. The grid keeps its rows and its old condition until ApplyFilter runs.
void TframeExamCard::ClearFilters() {
  ResetFilterControls(pBasic);
  for (TLigFilter* f : {lfSem, lfUnv, lfFac, lfMjr, lfSpc, lfSpz, lfSemno, lfSsys, lfStyp}) f->Reset();
  cbPassed->SetItemIndex(0);
  ClearTests();
  // The resets above can run change handlers halfway through, so the flag is worked out once more
  // from the final state.
  SetFilterModified(AnyControlModified(pBasic));
}

void TframeExamCard::ToggleSearch() {
  if (!acSearch->Enabled()) return;
  pSearching->SetVisible(!pSearching->Visible());
  if (pSearching->Visible() && edtAlbum->CanFocus()) edtAlbum->SetFocus();
}

void TframeExamCard::PickTests(QString& AText, QString& AKeys) {
  // Starts from the text for all tests and no keys, so the early return below leaves the filter
  // without a restriction.
  AText = pfTest->CaptionAll();
  AKeys.clear();
  QStringList names;
  QList<int> scales;
  // ChosenTests is passed in and filled directly. A pick that returns false does not keep the
  // earlier choice: it clears the tests and the mark filters with them.
  if (!PickExamTests(this, names, ChosenTests, scales)) {
    ClearTests();
    return;
  }
  ShowChosenTests(names, ChosenTests, scales, AText, AKeys, cbMarkScale);
  // The call above is given the scale combo and may set it from the chosen tests, so the marks are
  // filled again for whatever scale it now shows.
  MarkScaleChanged();
}

void TframeExamCard::ClearTests() {
  ChosenTests.clear();
  // The filter's reset runs its clear handler, this one, again.
  const TNotifyEvent onClear = std::move(pfTest->OnClickClearBtn);
  // A moved-from function object is not sure to be empty, hence the explicit null before the
  // reset.
  pfTest->OnClickClearBtn = nullptr;
  pfTest->Reset();
  // Without this the field's clear button would no longer reach ClearTests after the first reset.
  pfTest->OnClickClearBtn = onClear;
  // The marks and their scale depend on the chosen tests, so they are cleared along with them.
  ClearMarkFilters(cbMarkScale, lfMark);
}

void TframeExamCard::MarkScaleChanged() {
  FillExamMarkFilter(lfMark, cbMarkScale->SelectedKey().toInt());
  SetFilterModified(AnyControlModified(pBasic));
}

bool TframeExamCard::IsShortCut(Word AKey, TShiftState AShift) { return ActionList->IsShortCut(ShortCut(AKey, AShift)); }

// Answers one page request of the grid. The result is text: one ReplyRow for each card and then a
// marker that says whether more rows may follow.
void TframeExamCard::ReadCards(TLigGrid* AGrid, int& ACount, bool& AEnded, int ALimit, bool ABackward,
                               const QString& AStart) {
  // Set before the gateway is asked for, so that without one the grid gets an empty list that has
  // ended and does not ask again for more.
  ACount = 0;
  AEnded = true;
  const auto gateway = TExamGatewayFactory::GetGateway();
  if (!gateway) return;
  TRequestParams params;
  params.Filter = AGrid->SQL_Filter;
  params.SetOrder(AGrid->SQL_Order());
  params.RowsLimit = ALimit;
  params.StartCondition = AStart;
  // The gateway's flag points the other way from the grid's: true means reading forward.
  params.TraversDown = !ABackward;
  const TExamCardList cards = gateway->GetExamCards(params);
  QString reply;
  for (const auto& c : cards) {
    const TStudentBasicData& s = c->StudentData;
    const TStudyVector& v = s.StudentVector;
    // The order has to match kCardColumns, value by value. A card without a test definition gives
    // 0 for its ID and an empty name, so the row keeps its full number of fields.
    const QStringList fields = {QString::number(c->ID),
                                QString::number(c->ExamDef ? c->ExamDef->ID : 0),
                                QString::number(s.ID),
                                s.Forename,
                                s.Forename2,
                                s.Name,
                                QString::number(s.Album),
                                QString::number(s.Degno),
                                s.Pesel,
                                c->ExamDef ? c->ExamDef->Name : QString(),
                                QString::number(c->Semester),
                                FormatDateTime(QStringLiteral("hh:nn:ss"), c->TimeSpend()),
                                FormatFloat(QStringLiteral("0.##"), c->Score),
                                c->Mark(),
                                MomentText(c->StartTime),
                                MomentText(c->EndTime),
                                AP::BoolToDB(c->PassExam),
                                QString::number(v.FUniversity),
                                QString::number(v.FFaculty),
                                QString::number(v.FMajor),
                                QString::number(v.FSpeciality),
                                QString::number(v.FSpecialization),
                                QString::number(v.FStudySystem),
                                QString::number(v.FStudyType)};
    reply += ReplyRow(fields);
  }
  ACount = int(cards.size());
  // A page shorter than the limit is the last one. With a limit of 50, 37 cards end the list,
  // while exactly 50 announce more; if there are none, the next read brings 0 cards and ends it.
  AEnded = ACount < ALimit;
  reply += AEnded ? QStringLiteral("NONEXT{#}") : QStringLiteral("NEXT{#}");
  AGrid->FReadData_RESULT = reply;
}

// Prints from a fresh request in the grid's current sort order, not from the rows the grid has
// cached.
void TframeExamCard::DoPrint() {
  const auto gateway = TExamGatewayFactory::GetGateway();
  if (!gateway) return;
  TRequestParams params;
  // Takes the grid's selection condition, where the row reads and the count use the plain filter.
  params.Filter = gExamCard->SQL_SelectionWhere();
  params.SetOrder(gExamCard->SQL_Order());
  // A printout holds at most 500 cards, however many the condition matches.
  params.RowsLimit = 500;
  params.TraversDown = true;
  PrintExamTable(this, gateway->GetExamCardPrintoutContext(params), QStringLiteral("30"), false);
}

// ------------------------------------------------------------ list window

TfrmExamCardList::TfrmExamCardList(TComponent* AOwner, TFormStyle AStyle) : TLigForm(AOwner, AStyle) {}

bool TfrmExamCardList::IsShortCut(Word AKey, TShiftState AShift) {
  // The window's own shortcuts win over the frame's, and the frame may still be null while the
  // window is being built.
  return TLigForm::IsShortCut(AKey, AShift) || (frameExamCard && frameExamCard->IsShortCut(AKey, AShift));
}

void TfrmExamCardList::AfterConstruction() {
  TLigForm::AfterConstruction();
  SetName(QStringLiteral("frmExamCardList"));
  SetCaption(QStringLiteral("Lista wyników testów wyboru"));
  SetBounds(0, 0, 1000, 640);
  KeyPreview = true;
  frameExamCard = Make<TframeExamCard>(this);
  frameExamCard->SetName(QStringLiteral("frameExamCard"));
  frameExamCard->SetParent(this);
  frameExamCard->SetAlign(alClient);
  // The grid has to be defined before ReloadConfig puts the first condition into it.
  frameExamCard->DoCreate();
  frameExamCard->ReloadConfig();
  // The frame gives its close button no action of its own, since only the window around it can
  // close.
  frameExamCard->btnClose->OnClick = [this](TObject*) { Close(); };
  // Closing frees the window, and the frame it owns goes with it, instead of leaving it hidden or
  // minimised.
  OnClose = [](TObject*, TCloseAction& AAction) { AAction = caFree; };
  ReloadConfig();
}

void RegisterExamCardListWindow() {
  // The shell gets a maker for the window and a test by type that recognises one already made.
  RegisterFormKind(
      ExamCardListFormKind,
      [](TComponent* AOwner, int) -> TLigForm* { return Make<TfrmExamCardList>(AOwner, fsMDIChild); },
      [](const TCustomForm* AForm) { return dynamic_cast<const TfrmExamCardList*>(AForm) != nullptr; });
}
