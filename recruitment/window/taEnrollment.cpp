/*
 * Runs the recruitment window: a grid of candidates with filters and a search bar above it, a
 * details panel and a navigator below. AfterConstruction builds the controls, takes the layout of
 * the current recruitment type into FLayout and wires the grid; searching, details and menus then
 * read that layout. A changed filter control marks the list as out of date, and applying the
 * filter composes one SQL condition in PrepareFilter, gives it to the grid and refreshes.
 * FbCreating and FFilling mute the change handler while code, not the user, sets the controls.
 * Editing, admission, operations and exchange are reached through hooks that are tested before
 * use.
 */
#include "recruitment/window/taEnrollment.h"

#include <QRegularExpression>
#include <QScopeGuard>

#include "Components/controls/FormHelpers.h"
#include "Components/controls/LigGroupBox.h"
#include "Components/controls/LigPanel.h"
#include "Components/controls/LigPlace.h"
#include "Components/edits/LibGlyphs.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigCheckBox.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigFilter.h"
#include "Components/filters/LigRangeFilter.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigNav.h"
#include "dictionaries/DataModel.DicManager.h"
#include "dictionaries/DataModel.Dictionaries.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "foundation/sql/Core.DB.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/text/LibStrings.h"
#include "foundation/tools/Tools.Convert.h"
#include "foundation/utils/DbConvert.h"
#include "platform/core/Messages.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/MakeAction.h"
#include "platform/ui/Menus.h"
#include "platform/ui/PageControl.h"
#include "printouts/engine/VariableCUBE.h"
#include "recruitment/window/taEnrFilters.h"
#include "security/taDBAccess.h"
#include "shell/main/taMain.h"
#include "shell/settings/taSettings.h"
#include "shell/tools/taRecordSpy.h"
#include "shell/tools/taSelectRows.h"
#include "shell/tools/taStatistics.h"
#include "shell/tools/taTools.h"
#include "shell/tools/taTools_Fillers.h"
#include "shell/tools/taTools_Grid.h"
#include "recruitment/scoring/taRegCandidatesMover.h"
#include "foundation/table/DbTable.h"
#include "shell/tools/taTools_Mail.h"
#include "shell/tools/taTools_Print.h"
#include "shell/tools/taTools_PrintStudents.h"

namespace {

// Without settings the type is -1, the default of TEnrLayout::RecrType; it matches no case in
// ApplyRecrTypeLayout, so the filters keep their general captions and no specialised page shows.
int RecrType() { return TASettings() ? TASettings()->iRecrType() : -1; }

}  // namespace

// Makes no controls. They come in AfterConstruction, so members such as gCandidates and FLayout
// are not ready for use before that has run.
TfrmEnrollment::TfrmEnrollment(TComponent* AOwner, TFormStyle AStyle) : TLigForm(AOwner, AStyle) {}

// The window's action list gets the key first, the base form second. With the search bar hidden,
// Esc skips the action list altogether, so acCloseSearch cannot swallow a key the base form may
// want.
bool TfrmEnrollment::IsShortCut(Word AKey, TShiftState AShift) {
  const TShortCut sc = ShortCut(AKey, AShift);
  // Esc is the window's own only while the search bar shows.
  if (acCloseSearch && sc == acCloseSearch->ShortCut && !pSearching->Visible()) return TLigForm::IsShortCut(AKey, AShift);
  return (ActionList && ActionList->IsShortCut(sc)) || TLigForm::IsShortCut(AKey, AShift);
}

// The order of the steps matters. The panels come first because the Build methods place controls
// in them, the actions next because BuildFilters and BuildSearch bind buttons to them, and the
// layout before the steps that read FLayout. The grid steps sit in their own try blocks, so a
// failed layout or filter still leaves a window that opens.
void TfrmEnrollment::AfterConstruction() {
  TLigForm::AfterConstruction();
  SetName(QStringLiteral("frmEnrollment"));
  SetCaption(QStringLiteral("Rekrutacja"));
  SetBounds(0, 0, 1100, 700);
  // The starting bounds tile the 700 high form from top to bottom: filters 0 to 150, search 150 to
  // 180, grid 180 to 560, details 560 to 660, navigator 660 to 700. After that the alignments
  // rule, with the grid taking what the panels leave.
  pFilters = PlaceControl<TLigPanel>(this, this, "pFilters", 0, 0, 1100, 150);
  pFilters->SetAlign(alTop);
  pSearching = PlaceControl<TLigPanel>(this, this, "pSearching", 0, 150, 1100, 30);
  pSearching->SetAlign(alTop);
  pNavigator = PlaceControl<TLigPanel>(this, this, "pNavigator", 0, 660, 1100, 40);
  pNavigator->SetAlign(alBottom);
  pDetails = PlaceControl<TLigPanel>(this, this, "pDetails", 0, 560, 1100, 100);
  pDetails->SetAlign(alBottom);
  gCandidates = PlaceControl<TLigGrid>(this, this, "gCandidates", 0, 180, 1100, 380);
  gCandidates->SetAlign(alClient);

  ActionList = Make<TActionList>(this);
  const auto action = [this](const char* AName, const char* AShortCut, const char* AHint, std::function<void()> ARun) {
    return MakeAction(this, ActionList, AName, AShortCut, AHint, std::move(ARun));
  };
  // Two actions with different shortcuts run the same method. SetFilterModified enables and
  // disables them together, so a change to one must be made to the other.
  acApplyFilter = action("acApplyFilter", "Ctrl+6", "Zastosowanie aktualnego filtra", [this] { acApplyFilterExecute(); });
  acApplyFilterRecr = action("acApplyFilterRecr", "Ctrl+7", "Zastosowanie aktualnego filtra",
                             [this] { acApplyFilterExecute(); });
  acToggleFilters = action("acToggleFilters", "Ctrl+8", "Zamknij panel z filtrami", [] {});
  acToggleFilters->SetEnabled(false);
  acToggleFiltersRecr = action("acToggleFiltersRecr", "Ctrl+5", "Przełącza widoczność dodatkowych filtrów ", [] {});
  acToggleDetails = action("acToggleDetails", "Ctrl+4", "Zamknij panel z danymi szczegółowymi", [] {});
  acToggleDetails->SetEnabled(false);
  // The number passed on picks the edit in acSearchExecute: 1 the number, 2 the surname, 3 the
  // album.
  acSearch1 = action("acSearch1", "Ctrl+1", "", [this] { acSearchExecute(1); });
  acSearch2 = action("acSearch2", "Ctrl+2", "", [this] { acSearchExecute(2); });
  acSearch3 = action("acSearch3", "Ctrl+3", "", [this] { acSearchExecute(3); });
  acCloseSearch = action("acCloseSearch", "Esc", "Zamknij panel wyszukiwania", [this] { acCloseSearchExecute(); });

  BuildFilters();
  BuildSearch();
  BuildDetails();
  BuildNavigator();
  // Closing asks for the form to be freed, not hidden, so a pointer to this window must not be
  // kept past its closing.
  OnClose = [](TObject*, TCloseAction& AAction) { AAction = caFree; };
  // Set after BuildFilters on purpose: FormResize walks the filter pages, which have to exist by
  // then.
  OnResize = [this](TObject*) { FormResize(); };

  // Creation, in its steps.
  FbCreating = true;
  // The guard drops the flag on every way out, an exception included. While it is set, a new sort
  // order does not refresh the grid and FilterChanged returns at once, so the steps below can set
  // controls freely.
  auto created = qScopeGuard([this] { FbCreating = false; });
  // 1.
  eNumber->SetText(QString());
  eName->SetText(QString());
  eAlbum->SetText(QString());
  pSearching->SetVisible(false);
  // 2 to 4: the layout of the recruitment type; a failure leaves what was set.
  FLayout = EnrLayout(RecrType(), TEnrListKind::Window);
  TLigGrid* g = gCandidates;
  try {
    ApplyEnrLayout(g, FLayout);
    // The grid's own base filter is emptied because the fixed part of the condition, FBaseFilter,
    // comes in through PrepareFilter; keeping both would leave two places to look for it.
    g->SQL_BaseFilter.clear();
    // The row colouring is given to the grid, ownership included, only for a layout that has
    // columns.
    if (!FLayout.Columns.isEmpty()) g->SetCustomRowColor(std::make_unique<TMarkedRowColor>());
    AddRecordInfoPopup(g);
  } catch (const std::exception&) {
  }
  // Has to come before PrepareFilter, which reads its condition off the filled filters.
  // ReloadConfig further down fills them a second time.
  FillFilterItems();
  try {
    g->SetSQL_Filter(PrepareFilter());
  } catch (const std::exception&) {
  }
  g->OnCurrentRowChange = [this](TObject*) { ShowDetails(); };
  // The count runs over S.ID, the candidate's key under the alias S that the selection queries
  // below use too.
  g->OnDataCountRecords = [this](TObject*, int& ACount) { ACount = TOOL_GridCountRecords(gCandidates, QStringLiteral("S.ID")); };
  g->OnSortColumns = [this](TObject*, TSortScheme*) {
    if (!FbCreating) gCandidates->Refresh();
  };
  // The link is made on both sides: the grid knows its navigator and the navigator its grid.
  g->SetLigNavigator(LigNav);
  LigNav->SetLigGrid(g);
  LigNav->OnButtonClick = [this](TObject* S, TLigNavBtn AButton) { LigNavButtonClick(S, int(AButton)); };
  // Adding and editing wait for the candidate form.
  if (!EnrCandidateEditHook) LigNav->SetBlockedButtons(LigNav->BlockedButtons() | NavBit(onbInsert) | NavBit(onbEdit));
  // 5.
  acApplyFilter->SetEnabled(false);
  acApplyFilterRecr->SetEnabled(false);
  // 6.
  ReloadConfig();
  // 7.
  ApplyRecrTypeLayout();
  // Both CEM items belong to recruitment type 4; for the other types they are hidden, not just
  // disabled.
  mniGroupCEMAdd->SetVisible(FLayout.RecrType == 4);
  mniCEMImport->SetVisible(FLayout.RecrType == 4);
  // Has the last word on eGivenNum: ApplyRecrTypeLayout has just set it by type 6, and this line
  // sets it by the layout's own flag. The two should agree.
  eGivenNum->SetVisible(FLayout.GivenNumberSearch);
  // 8.
  try {
    ApplyEnrLayoutAfterConfig(g, FLayout);
  } catch (const std::exception&) {
  }
  // 9.
  FillStatisticsMenu(pmStats, btnStats, QStringLiteral("ENR    "));
  // Wires the items that have no handler yet. The built-in statistics from BuildNavigator carry a
  // handler, though an empty one, so they are passed over and do not reach StatisticsItemClick,
  // which would read a Tag nobody gave them here.
  for (int i = 0; i < pmStats->Items()->Count(); ++i)
    if (!pmStats->Items()->Items(i)->OnClick)
      pmStats->Items()->Items(i)->OnClick = [this](TObject* S) { StatisticsItemClick(S); };
  // 10.
  btnQuickEditAccepted->SetEnabled(false);
  // 12.
  mniPhotoStatus->SetVisible(true);
  lfPhotoStatus->SetVisible(true);
  // 13.
  apFilters->SetActivePage(apBasic);
  // Creation ends with the filter counted as applied: the grid is not darkened and both apply
  // actions are off until the user changes a control.
  SetFilterModified(false);
  // The hooks run last, on a window whose controls, layout and menus exist. FbCreating is still
  // set at this point, so a filter control changed by a hook does not mark the filter as modified.
  if (EnrAdmissionHook) EnrAdmissionHook(this);
  if (EnrOperationsHook) EnrOperationsHook(this);
  if (EnrExchangeHook) EnrExchangeHook(this);
}

// The flag goes up before the base class starts taking the form apart. A row change fired by the
// grid during that time then ends at once in ShowDetails instead of writing to labels.
void TfrmEnrollment::BeforeDestruction() {
  FDestroying = true;
  TLigForm::BeforeDestruction();
}

// Arranges the filter pages once more when the window appears, as its size may differ from the one
// it was built with.
void TfrmEnrollment::DoShow() {
  TLigForm::DoShow();
  FormResize();
}

// ---------------------------------------------------------------- filters

void TfrmEnrollment::BuildFilters() {
  apFilters = PlaceControl<TPageControl>(this, pFilters, "apFilters", 0, 0, 980, 150);
  apFilters->SetAlign(alClient);
  const auto page = [this](TTabSheet*& ASheet, const char* AName, const char* ACaption) {
    // The sheet is owned by the form and put into the page control by SetPageControl. The caption
    // is read as UTF-8 because captions may carry Polish letters, while the names are plain Latin.
    ASheet = Make<TTabSheet>(this);
    ASheet->SetName(QString::fromLatin1(AName));
    ASheet->SetPageControl(apFilters);
    ASheet->SetCaption(QString::fromUtf8(ACaption));
  };
  page(apBasic, "apBasic", "Podstawowe");
  page(apExtended, "apExtended", "Rozszerzone");
  page(apPaid, "apPaid", "Dodatkowe");
  // Two pages share one caption. The user sees at most one of them, since ApplyRecrTypeLayout
  // shows a page by the recruitment type.
  page(apSpecialized_Other, "apSpecialized_Other", "Specjalizowane");
  page(apSpecialized_VQZ, "apSpecialized_VQZ", "Specjalizowane");
  auto* side = PlaceControl<TLigPanel>(this, pFilters, "pFilterButtons", 980, 0, 120, 150);
  side->SetAlign(alRight);
  btnApplyFilter = PlaceControl<TLigBitBtn>(this, side, "btnApplyFilter", 6, 24, 108, 26);
  acApplyFilter->SetCaption(QStringLiteral("Filtruj"));
  // The button works through the action, so enabling or disabling the action in SetFilterModified
  // covers the button and its shortcut at once.
  btnApplyFilter->SetAction(acApplyFilter);
  btnClearAll = PlaceControl<TLigBitBtn>(this, side, "btnClearAll", 6, 56, 108, 26);
  btnClearAll->SetCaption(QStringLiteral("Wyczyść"));
  btnClearAll->SetHint(QStringLiteral("Czyszczenie filtrów"));
  btnClearAll->OnClick = [this](TObject*) { btnClearAllClick(); };

  // The builder puts the controls on the page named last by b.Page and takes FilterChanged as its
  // change callback, so a new filter made through it needs no wiring of its own. It still needs a
  // line in PrepareFilter to have an effect.
  TEnrFilterBuilder b(this, [this] { FilterChanged(); });
  b.Page(apBasic);
  ofRecruitment = b.List("ofRecruitment", "Nabór:");
  ofUnv = b.List("ofUnv", "Uczelnia:");
  ofMajors = b.List("ofMajors", "Kierunek:");
  ofSTYP = b.List("ofSTYP", "Dyplom:", "Typ studiów (rodzaj dyplomu)");
  ofSSYS = b.List("ofSSYS", "System:", "System studiów");
  ofBranch = b.List("ofBranch", "Filia:");
  orfDates = b.Range("orfDates", "Daty rek.:", frDate);
  ofSemester = b.List("ofSemester", "Semestr:");
  ofYearNo = b.List("ofYearNo", "Rok:");
  // The keys here are whole SQL pieces with their own "and", which PrepareFilter appends as they
  // stand through EnrAppendKey. An empty key means no condition. Compare ocbSex below, whose keys
  // are bare values.
  cbMarked = b.Combo("cbMarked", "Oznaczeni:", {{"Wszyscy", ""}, {"Oznaczeni innym kolorem", "and MARKED = 'T'"},
                                                {"Nieoznaczeni innym kolorem", "and MARKED = 'N'"}});
  // The last item tests IS_ENR_ACCEPTED, a different field from the ENR_ACCEPTED of the two before
  // it: by its caption it asks for candidates accepted in none of their preferences.
  ocbAcceptStatus = b.Combo("ocbAcceptStatus", "Przyjęci:",
                            {{"Wszyscy", ""}, {"Przyjęci ", "AND ENR_ACCEPTED='T'"}, {"Nieprzyjęci", "AND ENR_ACCEPTED='N'"},
                             {"Nieprzyjęci z żadnej preferencji", "AND IS_ENR_ACCEPTED='N'"}});
  // The border lies at REC_KIND 100: kind 99 still counts as current, kind 100 as archival. The
  // kind 3 rows that RefreshPreferenceNumbers reads are therefore on the current side.
  cbArchival = b.Combo("cbArchival", "Archiwa:",
                       {{"Wszyscy", ""}, {"Aktualni", "and REC_KIND<100"}, {"Archiwalni", "and REC_KIND>=100"}});
  ocbAuditing = b.YesNo("ocbAuditing", "Wolni sł.:");
  ofProfile = b.List("ofProfile", "Profil:", "Profil");

  b.Page(apExtended);
  // Here the keys are bare quoted values, and PrepareFilter names the field in its BuildFilter
  // call. Putting a whole condition into such a key, or a bare value into one of the "and" keys,
  // would give broken SQL.
  ocbSex = b.Combo("ocbSex", "Płeć:", {{"Wszyscy", ""}, {"Mężczyźni", "'M'"}, {"Kobiety", "'K'"}}, "Płeć", false);
  ofProvince = b.List("ofProvince", "Wojew.:");
  ofPowiat = b.List("ofPowiat", "Powiat:");
  ocbPhoto = b.Combo("ocbPhoto", "Zdjęcie:", {{"Wszyscy", ""}, {"Jest", " AND PHOTO_ID > 0"}, {"Nie ma", " AND PHOTO_ID= 0"}});
  // The keys look like plain field values, but this combo goes through
  // TConvert::TownFilterToTownsizeFilter, which gets the item's index as well, so the order of the
  // items counts too.
  ocbTown = b.Combo("ocbTown", "Miasto:", {{"Wszyscy", ""}, {"Miasto", "'T'"}, {"Wieś", "'N'"}}, "Miasto/wieś");
  fiGcseType = b.List("fiGcseType", "Matura:");
  fiGcseType->SetCaptionAll(QStringLiteral("Wszystkie"));
  cbDisability = b.Combo("cbDisability", "Niepełnosp.:",
                         {{"Wszyscy", ""}, {"Tak", " AND DISABILITY = 'T'"}, {"Nie", " AND DISABILITY = 'N'"}});
  ocbPointsCalc = b.Combo("ocbPointsCalc", "Punkty:", {{"Wszystkie", ""}, {"Przeliczone", "'1'"}, {"Wpisane ręcznie", "'2'"}});
  ocbFee = b.YesNo("ocbFee", "Wpisowe:", "", false);
  ocbContract = b.YesNo("ocbContract", "Umowa:", "Umowa", false);
  ocbResignStatus = b.Combo("ocbResignStatus", "Rezygn.:", {{"Wszyscy", ""}, {"Zrezygnowali", "'T'"}, {"Niezrezygnowali", "'N'"}});
  lfSeq = b.List("lfSeq", "Nr. pref.:");
  ocbGCSE = b.YesNo("ocbGCSE", "Św.mat.:", "Świadectwo maturalne", false);
  ocbExamination = b.YesNo("ocbExamination", "Bad.lek.:", "Badanie lekarskie", false);
  ocbWypis = b.YesNo("ocbWypis", "Wypis:", "Wypis dowodu osobistego", false);
  ocbKW = b.YesNo("ocbKW", "Ks.wojs.:", "Książeczka wojskowa", false);
  // PrepareFilter reads the index of this combo, not its key: reordering the items changes the
  // condition even if each key stays with its caption.
  ocbAcceptedThroughPreference = b.Combo("ocbAcceptedThroughPreference", "Prz.z Pref:",
                                         {{"Wszyscy", ""}, {"Przyjęci z preferencji 1,2,3", "1"}, {"Przyjęci bezpośrednio", "2"}},
                                         "Kandydaci przyjęci z preferencji 1, 2 lub 3");
  ocbDoubleDocs = b.YesNo("ocbDoubleDocs", "Podw.dok.:");
  ofMajorsPref1 = b.List("ofMajorsPref1", "Kier. (P.1):", "Kierunek w preferencji 1");
  ofMajorsPref2 = b.List("ofMajorsPref2", "Kier. (P.2):", "Kierunek w preferencji 2");
  ofMajorsPref3 = b.List("ofMajorsPref3", "Kier. (P.3):");
  ofSSYSPref1 = b.List("ofSSYSPref1", "Sys. (P.1):");
  ofSSYSPref2 = b.List("ofSSYSPref2", "Sys. (P.2):");
  ofSSYSPref3 = b.List("ofSSYSPref3", "Sys. (P.3):");
  // The caption says that an unset preference filter does not matter. PrepareFilter hands these
  // six over as two lists, majors and systems, both in the order of preferences 1, 2, 3; the lists
  // must keep the same order to stay matched.
  for (TLigFilter* f : {ofMajorsPref1, ofMajorsPref2, ofMajorsPref3, ofSSYSPref1, ofSSYSPref2, ofSSYSPref3})
    f->SetCaptionAll(QStringLiteral("Nieistotny"));

  b.Page(apPaid);
  lfPhotoStatus = b.List("lfPhotoStatus", "Status zdj.:");
  rfPhotoStatusChange = b.Range("rfPhotoStatusChange", "Zmiana statusu:", frDateTime);

  b.Page(apSpecialized_Other);
  ocbGCSE_oryg = b.YesNo("ocbGCSE_oryg", "Św.oryg.:", "Świadectwo maturalne - oryginał");
  ocbCombinedGCSE = b.YesNo("ocbCombinedGCSE", "Łącz.mat.:", "Matura łączona z egzaminami");
  ofLanguage = b.List("ofLanguage", "Język 1:");
  ofLanguage2 = b.List("ofLanguage2", "Język 2:");
  ofLangLevel = b.List("ofLangLevel", "Poz. jęz.1:", "Poziom języka");
  ofLangLevel2 = b.List("ofLangLevel2", "Poz. jęz.2:", "Poziom języka");
  ocbPictures = b.YesNo("ocbPictures", "Zdjęcia:", "Zdjęcia");
  ocbUnvDegree = b.YesNo("ocbUnvDegree", "Dypl.uk.:");
  ocbApplication = b.YesNo("ocbApplication", "Podanie:");
  ocbQuestionnaire = b.YesNo("ocbQuestionnaire", "Kwest.:", "Kwestionariusz");
  ocbInterview = b.YesNo("ocbInterview", "Roz.kw.:", "Rozmowa kwalifikacyjna");
  ocbFitnessExam = b.YesNo("ocbFitnessExam", "Egz.spr.:", "Egzamin sprawnościowy");
  // Left empty because its items depend on the recruitment type; ApplyRecrTypeLayout fills them
  // in. Their keys are column names.
  cmbExtras = b.Combo("cmbExtras", "Dodatki:", {});
  // Works as a pair with cmbExtras: that one gives the column, this one the value, and
  // PrepareFilter joins them as column=value. With this combo on its first item, or with either of
  // the two hidden, the pair adds no condition.
  cmbExtrasFilter = b.YesNo("cmbExtrasFilter", "");

  b.Page(apSpecialized_VQZ);
  ocbVQZ_Obligation = b.Combo("ocbVQZ_Obligation", "Zobow.:",
                              {{"Wszyscy", ""}, {"Ze zobowiązaniem", "'T'"}, {"Bez zobowiązania", "'N'"}}, "Zobowiązanie");
  ocbVQZ_ExtendedGCSE = b.Combo("ocbVQZ_ExtendedGCSE", "Roz.mat.:",
                                {{"Wszyscy", ""}, {"Z rozszerz. maturą", "'T'"}, {"Ze starą maturą", "'N'"}}, "Rozszerzona matura");
  ocbVQZ_AcceptedByDoc = b.Combo("ocbVQZ_AcceptedByDoc", "Zdolny:", {{"Wszyscy", ""}, {"Zdolny", "'T'"}, {"Niezdolny", "'N'"}});
  ocbVQZ_Appeal = b.Combo("ocbVQZ_Appeal", "Odwołan.:", {{"Wszyscy", ""}, {"Z odwołaniem", "'T'"}, {"Bez odwołania", "'N'"}},
                          "Odwołanie");
  // As with ocbAcceptedThroughPreference, the condition is made from the item's index, in
  // EnrPracticalExam. The captions put the limit at 12 points, so 11.5 is still a fail.
  ocbVQZ_ExamPract = b.Combo("ocbVQZ_ExamPract", "Egz.spr.:",
                             {{"Wszyscy", ""}, {"Zalicz. egz.prakt (12+ pkt)", "1"}, {"Niezalicz. egz.prakt (0 - 11.5 pkt)", "2"}},
                             "Zaliczony egzamin praktyczny (min. 12 pkt)");
  ocbVQZ_Excused = b.Combo("ocbVQZ_Excused", "Zwolnien.:", {{"Wszyscy", ""}, {"Zwolnieni", "'T'"}, {"Niezwolnieni", "'N'"}});
  ocbVQZ_MarksCerif = b.Combo("ocbVQZ_MarksCerif", "Zaś.oceny:",
                              {{"Wszyscy", ""}, {"Z zaświadczeniem", "'T'"}, {"Bez zaświadczenia", "'N'"}}, "Zaświadczenie o ocenach");
  ofVQZ_SportClassGroup = b.List("ofVQZ_SportClassGroup", "Grupa:");
  ocbVQZ_SportClass = b.Combo("ocbVQZ_SportClass", "Klasa sp.:",
                              {{"Wszyscy", ""}, {"Klasa sportowa", "'T'"}, {"Bez klasy sport.", "'N'"}}, "Klasa sportowa");
  ofVQZ_Lang = b.List("ofVQZ_Lang", "Język:");
  ocbVQZ_EffectsConfirmed = b.YesNo("ocbVQZ_EffectsConfirmed", "Pot. efekt.:");
}

// Calls AOnEach for the three common pages and the specialised page of the type. The other
// specialised page is left out, so it is not arranged, reset or asked for changes.
// FSpecializedPage is null for a type without one and is then skipped.
void TfrmEnrollment::AppendFilterPages(std::function<void(TWinControl*)> AOnEach) {
  for (TWinControl* p : {static_cast<TWinControl*>(apBasic), static_cast<TWinControl*>(apExtended),
                         static_cast<TWinControl*>(apPaid), static_cast<TWinControl*>(FSpecializedPage)})
    if (p) AOnEach(p);
}

// Fills the lists from the dictionaries with FFilling set, so that the change callback does not
// take it for the user's work. One try block covers the lot: a failure stops the filling there,
// and the filters further down keep what they had.
void TfrmEnrollment::FillFilterItems() {
  FFilling = true;
  auto done = qScopeGuard([this] { FFilling = false; });
  try {
    TOOL_FillFilterFromDictionary(ofRecruitment, QStringLiteral("DIC_RECRUITMENT"), QString(), false, false);
    TOOL_FillFilterFromDictionary(ofSTYP, QStringLiteral("DIC_STYP"), QString(), false, false);
    TOOL_FillFilterFromDictionary(ofSSYS, QStringLiteral("DIC_SSYS"), QString(), false, false);
    TOOL_FillFilterFromDictionary(ofBranch, QStringLiteral("DIC_BRANCH"), QString(), false, false);
    TOOL_FillFilterFromDictionary(ofProvince, QStringLiteral("DIC_PROVINCE"), QString(), false, false);
    TOOL_FillFilterFromDictionary(ofPowiat, QStringLiteral("DIC_POWIAT"), QString(), false, false);
    TOOL_FillFilterFromDictionary(fiGcseType, QStringLiteral("ENR_GCSE_TYPE"), QString(), false, false);
    for (TLigFilter* f : {ofSSYSPref1, ofSSYSPref2, ofSSYSPref3})
      TOOL_FillFilterFromDictionary(f, QStringLiteral("DIC_SSYS"), QString(), false, false);
    for (TLigFilter* f : {ofLanguage, ofLanguage2, ofVQZ_Lang})
      TOOL_FillFilterFromDictionary(f, QStringLiteral("DIC_LANGUAGE"), QString(), false, false);
    TOOL_FillFilterFromDictionary(ofVQZ_SportClassGroup, QStringLiteral("DIC_SPORTCLASS"), QString(), false, false);
    // These four lists come from the dictionary manager by name and use the generic filler, unlike
    // the ones above, which pass the dictionary's name straight to the filler. Both language level
    // filters read the same dictionary.
    TDicManager& generic = TDicManager::GetInstance();
    TOOL_FillFilterFromGenericDic(ofProfile, generic.GetByName(QStringLiteral("DIC_PROFILE")), QString(), false, false);
    TOOL_FillFilterFromGenericDic(ofYearNo, generic.GetByName(QStringLiteral("DIC_YEARNO")), QString(), false, false);
    TOOL_FillFilterFromGenericDic(ofLangLevel, generic.GetByName(QStringLiteral("DIC_LANGLEVEL")), QString(), false, false);
    TOOL_FillFilterFromGenericDic(ofLangLevel2, generic.GetByName(QStringLiteral("DIC_LANGLEVEL")), QString(), false, false);
    FillEnrSemesterFilter(ofSemester, TASettings() ? TASettings()->CurEnrSem : QString());
    FillEnrPhotoStatusFilter(lfPhotoStatus);
    // The university filter and the four major filters are filled in one call; the three
    // preference filters get their majors here too.
    FillEnrMajorsFilters(ofUnv, {ofMajors, ofMajorsPref1, ofMajorsPref2, ofMajorsPref3});
    // Item 0 has an empty key in both combos, so they start without a condition.
    ocbAcceptStatus->SetItemIndex(0);
    ocbResignStatus->SetItemIndex(0);
  } catch (const std::exception&) {
  }
}

// Refreshes what depends on the dictionaries: the grid's dictionary columns first, then the filter
// lists, then the base form. The check on the grid covers a call made before the grid exists. The
// columns have their own try block, so their failure does not keep the filters from being filled.
void TfrmEnrollment::ReloadConfig() {
  if (!gCandidates) return;
  try {
    FillEnrDictionaryColumns(gCandidates, FLayout);
  } catch (const std::exception&) {
  }
  FillFilterItems();
  TLigForm::ReloadConfig();
}

// Fits the filter panel to the recruitment type. It changes captions for some types and does not
// put the general ones back, so it expects the freshly built controls of BuildFilters.
void TfrmEnrollment::ApplyRecrTypeLayout() {
  const int type = FLayout.RecrType;
  pFilters->SetVisible(true);
  pFilters->SetAlign(alTop);
  // Marks the preference numbers as not loaded. An unrestricted semester filter gives an empty
  // text, which differs from this word, so the next RefreshPreferenceNumbers reads the database
  // even when no semester is chosen.
  FSeqSemesters = QStringLiteral("NONE");
  // Only the captions and hints differ by type. PrepareFilter goes on testing TD_EXAMINATION and
  // TD_CONTRACT, so the same column holds a contract for one type, a language certificate for type
  // 3 and a declaration for type 4.
  switch (type) {
    case 1:
    case 10:
    case 5:
    case 7:
    case 8:
    case 9: ocbExamination->SetHint(QStringLiteral("Badania lekarskie")); break;
    case 2:
      ocbExamination->SetCaption(QStringLiteral("Karta b.:"));
      ocbExamination->SetHint(QStringLiteral("Karta badań"));
      break;
    case 3:
      ocbContract->SetCaption(QStringLiteral("Cert.jęz.:"));
      ocbContract->SetHint(QStringLiteral("Certyfikat z języka"));
      ocbExamination->SetHint(QStringLiteral("Badania lekarskie"));
      break;
    case 4:
      ocbExamination->SetHint(QStringLiteral("Badania lekarskie"));
      ocbContract->SetCaption(QStringLiteral("Dekl.niest.:"));
      ocbContract->SetHint(QStringLiteral("Deklaracja na studia niestacjonarne"));
      break;
    default: break;
  }
  // Emptied first, so that a second call would not double the items.
  cmbExtras->Clear();
  for (const auto& [caption, key] : EnrExtrasItems(type)) cmbExtras->AddItem(caption, key);
  cmbExtras->SetItemIndex(0);
  for (TLigEdit* c : {ocbExamination, ocbContract}) c->SetShowHint(true);
  // The specialised page of the type; types 3 and 6 have none.
  const bool other = type == 1 || type == 4 || type == 5 || type == 7 || type == 8 || type == 9 || type == 10;
  // Type 2 gets the VQZ page; types 1, 4, 5 and 7 to 10 get the other one. For the rest, an
  // unknown type included, both tabs are hidden and FSpecializedPage is null.
  apSpecialized_Other->SetTabVisible(other);
  apSpecialized_VQZ->SetTabVisible(type == 2);
  FSpecializedPage = other ? apSpecialized_Other : type == 2 ? apSpecialized_VQZ : nullptr;
  // A control of a hidden page adds nothing to the condition.
  for (TTabSheet* page : {apSpecialized_Other, apSpecialized_VQZ})
    for (int i = 0; i < page->ControlCount(); ++i) page->Controls(i)->SetVisible(page == FSpecializedPage);
  eGivenNum->SetVisible(type == 6);
}

// Composes the list's condition from the filter controls. It starts from FBaseFilter and lets the
// steps add to f in turn, most of them through a reference, some by returning the new text. The
// joining "and" is cut off where a piece may have landed at the very front. On a failure the
// partly built text is dropped, the user gets a message and the base filter alone is returned.
QString TfrmEnrollment::PrepareFilter() {
  QString f = FBaseFilter;
  try {
    // 2 to 14.
    ocbResignStatus->BuildFilter(QStringLiteral("ENR_RESIGN"), f);
    // BuildFilter gets the field's name and extends f in place. The field names are used without
    // an alias.
    ofRecruitment->BuildFilter(QStringLiteral("ENR_RECR"), f);
    ofSemester->BuildFilter(QStringLiteral("ENR_SEM"), f);
    orfDates->BuildFilter(QStringLiteral("ENR_DATE"), f);
    ofYearNo->BuildFilter(QStringLiteral("YEARNO"), f);
    ofUnv->BuildFilter(QStringLiteral("UNV"), f);
    ofBranch->BuildFilter(QStringLiteral("BRANCH"), f);
    ofSTYP->BuildFilter(QStringLiteral("STYP"), f);
    ofSSYS->BuildFilter(QStringLiteral("SSYS"), f);
    ofProfile->BuildFilter(QStringLiteral("PROFILE"), f);
    ocbAuditing->BuildFilter(QStringLiteral("AUDITING_STUDENT"), f);
    ocbPointsCalc->BuildFilter(QStringLiteral("POINTS_MANUAL"), f);
    lfPhotoStatus->BuildFilter(QStringLiteral("PHOTO_STATUS"), f);
    rfPhotoStatusChange->BuildFilter(QStringLiteral("PHOTO_STATUS_TIME"), f);
    // 15.
    const QString majors = EnrMajorAlternatives(ofMajors, QString()).mid(4);
    // The four characters cut from the alternatives are the length of a leading " or ". The
    // brackets keep an "or" between majors from loosening the conditions joined by "and" around
    // them. With no major chosen the text is empty and nothing is added.
    if (!majors.isEmpty()) f = f.trimmed() + QStringLiteral(" and (") + majors + u')';
    // 16, 17.
    EnrAppendKey(f, cbArchival->SelectedKey());
    EnrAppendKey(f, cbMarked->SelectedKey());
    // A condition must not begin with "and". If the base filter is empty and the majors came
    // first, f is " and (X)"; removing five characters leaves "(X)". The comparison is made in
    // capitals because the pieces write the word both ways.
    if (UpperCasePL(f).startsWith(QLatin1String(" AND "))) f.remove(0, 5);
    // 18.
    RefreshPreferenceNumbers();
    // 19, 20.
    EnrAppendKey(f, ocbAcceptStatus->SelectedKey());
    // The archive, marking, acceptance, disability and photo keys bring their own "and", so they
    // are appended and need no field name.
    EnrAppendKey(f, cbDisability->SelectedKey());
    // 21, 22.
    const QString prefs = EnrPreferenceTerms({ofMajorsPref1, ofMajorsPref2, ofMajorsPref3},
                                             {ofSSYSPref1, ofSSYSPref2, ofSSYSPref3});
    if (!prefs.isEmpty()) f = f.trimmed() + QStringLiteral(" and (") + prefs + u')';
    // Repeated because f may have been empty up to the acceptance, disability and preference
    // pieces, one of which would then stand at the front with its "and".
    if (UpperCasePL(f).startsWith(QLatin1String(" AND "))) f.remove(0, 5);
    // 23 to 28.
    ocbSex->BuildFilter(QStringLiteral("SEX"), f);
    // The converter returns the whole condition, f included, so its result must be assigned back;
    // the other filters around it change f in place.
    f = TConvert::TownFilterToTownsizeFilter(ocbTown->ItemIndex(), ocbTown->SelectedKey(), f);
    EnrTextCodesFilter(ofProvince, QStringLiteral("PA_PROVINCE"), f);
    ofPowiat->BuildFilter(QStringLiteral("PA_POWIAT"), f);
    ocbDoubleDocs->BuildFilter(QStringLiteral("TD_DOUBLEDOCS"), f);
    fiGcseType->BuildFilter(QStringLiteral("GCSE_TYPE"), f);
    // 29.
    f += EnrAcceptedThroughPreference(ocbAcceptedThroughPreference->ItemIndex());
    // The pattern has six characters but five are removed: " and (X)" becomes "(X)", with the
    // opening bracket kept.
    if (f.startsWith(QLatin1String(" and ("))) f.remove(0, 5);
    // 30.
    if (cmbExtrasFilter->Visible() && cmbExtrasFilter->ItemIndex() > 0 && cmbExtras->Visible() && cmbExtras->ItemIndex() >= 0)
      f = AddWhereCondition(f, QStringLiteral(" and ") + cmbExtras->SelectedKey() + u'=' + cmbExtrasFilter->SelectedKey());
    // 31 to 34.
    const std::pair<TLigEdit*, const char*> controls[] = {
        {ocbApplication, "TD_APPLICATION"}, {ocbContract, "TD_CONTRACT"}, {ocbExamination, "TD_EXAMINATION"},
        {ocbFee, "TD_PMENT_RECEIPT"}, {ocbGCSE, "TD_GCSE"}, {ocbInterview, "TD_INTERVIEW"}, {ocbKW, "TD_KW"},
        {ocbPictures, "TD_PHOTOS"}, {ocbQuestionnaire, "TD_QUESTIONNAIRE"}, {ocbUnvDegree, "TD_UNIV_DEGREE"},
        {ocbWypis, "TD_PERSONAL_DATA"}, {ofLanguage, "ENR_LANG_1"}, {ofLanguage2, "ENR_LANG_2"},
        {ofLangLevel, "ENR_LANG_1_LEV"}, {ofLangLevel2, "ENR_LANG_2_LEV"}, {ocbFitnessExam, "VQZ_CHAMP_CLASS"},
        {ocbCombinedGCSE, "VQZ_EXTENDED_GCSE"}, {ocbGCSE_oryg, "VQZ_APPEAL"}, {ofVQZ_Lang, "ENR_LANG_1"},
        {ofVQZ_SportClassGroup, "VQZ_SPORT_CLASS"}, {ocbVQZ_AcceptedByDoc, "VQZ_ACCEPTED_BY_DOC"},
        {ocbVQZ_Excused, "VQZ_EXCUSED"}, {ocbVQZ_Obligation, "VQZ_OBLIGATION"}, {ocbVQZ_Appeal, "VQZ_APPEAL"},
        {ocbVQZ_MarksCerif, "VQZ_MARKS_CERTIF"}, {ocbVQZ_SportClass, "VQZ_SPORT_CLASS1"},
        {ocbVQZ_ExtendedGCSE, "VQZ_EXTENDED_GCSE"}, {ocbVQZ_EffectsConfirmed, "EFFECTS_CONFIRMED"}};
    // Some columns appear twice in the table because types use them differently: VQZ_APPEAL stands
    // for the original certificate on one specialised page and for the appeal on the other, and
    // VQZ_EXTENDED_GCSE and ENR_LANG_1 are shared the same way. The two conditions do not meet,
    // because the controls of at least one of these pages are hidden.
    for (const auto& [control, field] : controls) EnrBuildFilter(control, QLatin1String(field), f);
    // 35.
    if (ocbVQZ_ExamPract->Visible()) f = EnrPracticalExam(ocbVQZ_ExamPract->ItemIndex(), f);
    // 36, 37.
    EnrAppendKey(f, ocbPhoto->SelectedKey());
    // Has to follow RefreshPreferenceNumbers, which may rebuild this list for the chosen
    // semesters; read earlier, it could still give numbers of the former ones.
    lfSeq->BuildFilter(QStringLiteral("SEQ"), f);
  } catch (const std::exception&) {
    MsgError(QStringLiteral("(PrepareFilter) Błąd podczas przygotowywania filtru dla siatki !"));
    // The grid keeps to the candidates: never every student.
    return FBaseFilter;
  }
  return f;
}

// Offers in lfSeq the preference numbers that occur in the chosen semesters. FSeqSemesters
// remembers for which semesters the list was read, so applying the filter again with the same ones
// costs no query. It is set at the very end: a failed read throws into PrepareFilter and is tried
// again next time.
void TfrmEnrollment::RefreshPreferenceNumbers() {
  // An empty text means that no semester is chosen, and the numbers are then read for all of them.
  const QString semesters = ofSemester->Restricts() ? EnrQuotedCodes(ofSemester) : QString();
  if (semesters == FSeqSemesters) return;
  // The chosen numbers are saved before InitItems replaces the list. They come separated by
  // commas, whereas the new items are joined with "|".
  const QStringList kept = lfSeq->IDsForSelectedItems().split(u',', Qt::SkipEmptyParts);
  // The space at the end is needed, as the semester part is glued on directly: REC_KIND=3 AND
  // ENR_SEM IN ('A','B').
  QString where = QStringLiteral("REC_KIND=3 ");
  if (!semesters.isEmpty()) where += QStringLiteral("AND ENR_SEM IN (") + semesters + u')';
  TRows rows;
  if (!TOOL_SelectRows(QStringLiteral("ID01130018"), QStringLiteral("DISTINCT SEQ"), QStringLiteral("E_STUDENTS"), where,
                       QStringLiteral("SEQ"), rows))
    throw Exception(QStringLiteral("Odczyt numerów preferencji nie powiódł się"));
  // Blank values and the word NULL, in any letter case, are left out: a missing number may arrive
  // as that text and would otherwise become an item in the list.
  QStringList ids;
  for (const QStringList& r : rows)
    if (!r.value(0).trimmed().isEmpty() && r.value(0).trimmed().compare(QLatin1String("NULL"), Qt::CaseInsensitive) != 0)
      ids << r.value(0).trimmed();
  // Rebuilding the list and choosing the saved numbers again would look like a change by the user;
  // the flag keeps FilterChanged out of it.
  FFilling = true;
  lfSeq->InitItems(ids.join(u'|'), ids.join(u'|'), ids.join(u'|'), QString());
  lfSeq->Reset();
  for (const QString& k : kept) lfSeq->SelectKey(k.trimmed());
  FFilling = false;
  FSeqSemesters = semesters;
}

// The marks are cleared after the refresh, so a refresh that throws leaves the filter modified and
// the grid dark. The controls' own flags go before SetFilterModified: if they stayed, the next
// FilterChanged would count the old changes again.
void TfrmEnrollment::acApplyFilterExecute() {
  gCandidates->SetSQL_Filter(PrepareFilter());
  gCandidates->Refresh();
  AppendFilterPages([](TWinControl* APage) { ClearModifiedFlags(APage); });
  SetFilterModified(false);
  // Focus is moved only where CanFocus allows it, here and in the other methods, because setting
  // it on a hidden or disabled control is an error.
  if (gCandidates->CanFocus()) gCandidates->SetFocus();
}

// Resets the controls but does not touch the list: the grid keeps its old rows until the filter is
// applied. FilterChanged is called by hand to show whether something now differs.
void TfrmEnrollment::btnClearAllClick() {
  AppendFilterPages([](TWinControl* APage) { EnrResetFilters(APage); });
  FilterChanged();
}

// Asks the pages anew instead of just setting the mark, so the mark goes away again when no
// control counts as modified. It does nothing while the window is being created or the lists are
// being filled.
void TfrmEnrollment::FilterChanged() {
  if (FFilling || FbCreating) return;
  bool any = false;
  AppendFilterPages([&any](TWinControl* APage) { any = any || AnyControlModified(APage); });
  SetFilterModified(any);
}

// The one place that keeps the flag, both apply actions and the grid's darkening in step. Setting
// one of them elsewhere would let the buttons and the look of the list disagree. The grid must
// exist.
void TfrmEnrollment::SetFilterModified(bool AValue) {
  FFilterModified = AValue;
  acApplyFilter->SetEnabled(AValue);
  acApplyFilterRecr->SetEnabled(AValue);
  gCandidates->SetDarkenGrid(AValue);
}

void TfrmEnrollment::FormResize() {
  // Lays the filters out for the page's present size. Besides a resize, this runs when the window
  // shows and when the filter panel is opened again.
  AppendFilterPages([](TWinControl* APage) { TOOL_ArrangeFilterPanel(APage, false); });
  if (!FbCreating && acApplyFilter) SetFilterModified(false);
}

// ---------------------------------------------------------------- search

void TfrmEnrollment::BuildSearch() {
  // Makes one search edit, 190 wide. The left positions leave room for that: the number edit
  // covers 4 to 194, the surname starts at 200 and ends at 390, its check box sits at 396, and the
  // album begins at 424.
  const auto edit = [this](TLigEdit*& AEdit, const char* AName, const char* ACaption, int ALeft, int AMax) {
    AEdit = PlaceControl<TLigEdit>(this, pSearching, AName, ALeft, 4, 190, 22);
    AEdit->SetCaption(QString::fromUtf8(ACaption));
    AEdit->SetMaxLength(AMax);
    // Enter must reach OnKeyPress below to start the search; as a Tab it would only move to the
    // next control.
    AEdit->EnterAsTab = false;
    AEdit->SetHint(QStringLiteral("Klawisze CTRL+1 - wyszukiwanie po numerze albumu"));
    // The handler keeps a copy of the pointer, so it has to be set after PlaceControl has filled
    // AEdit in.
    AEdit->OnKeyPress = [this, AEdit](TObject*, QChar& AKey) {
      if (AKey == QChar(13)) SearchEnter(AEdit);
    };
  };
  edit(eNumber, "eNumber", "Numer :", 4, 15);
  edit(eName, "eName", "Nazwisko :", 200, 30);
  eName->SetCharCase(ecUpperCase);
  // Replaces the hint the helper gave, which speaks of the album number.
  eName->SetHint(QStringLiteral("Klawisze CTRL+2 - wyszukiwanie po nazwisku"));
  chbPrevName = PlaceControl<TLigCheckBox>(this, pSearching, "chbPrevName", 396, 6, 20, 18);
  chbPrevName->SetHint(QStringLiteral("Poprzednie nazwisko"));
  edit(eAlbum, "eAlbum", "Album :", 424, 15);
  // Album and given numbers accept a plain number, while eNumber stays a text edit, since a
  // candidate number may hold a letter.
  eAlbum->SetDataType(edtCardinal);
  edit(eGivenNum, "eGivenNum", "Nadany numer :", 620, 15);
  eGivenNum->SetDataType(edtCardinal);
  btnCloseSearch = PlaceControl<TLigBitBtn>(this, pSearching, "btnCloseSearch", 820, 2, 26, 26);
  btnCloseSearch->SetCaption(QStringLiteral("X"));
  btnCloseSearch->SetAction(acCloseSearch);
}

// Enter in a search edit picks the sort scheme that fits the edit and looks the text up in that
// order. A blank text does nothing.
void TfrmEnrollment::SearchEnter(TLigEdit* AEdit) {
  const QString text = AEdit->Text().trimmed();
  if (text.isEmpty()) return;
  // The fixed values are positions in FLayout.Schemes: 0 candidate number, which eNumber keeps, 1
  // surname, 2 previous surname, 4 album. Reordering the schemes of a layout would send a search
  // to the wrong order. The given number is looked up by the scheme's name instead.
  int scheme = 0;
  if (AEdit == eName) scheme = chbPrevName->Checked() ? 2 : 1;
  else if (AEdit == eAlbum) scheme = 4;
  else if (AEdit == eGivenNum) scheme = EnrSchemeIndex(FLayout, QStringLiteral("Nadany numer teczki, nazwisko, imię"));
  // Covers the -1 of a scheme the layout lacks and a layout with fewer schemes than the fixed
  // positions assume; the search is then left out without a message.
  if (scheme < 0 || scheme >= int(FLayout.Schemes.size())) return;
  // The surname in small letters, which the names' collation puts just
  // before the name in any letter case; numbers as they are.
  const QString value = AEdit == eName ? LowerCasePL(text) : text;
  // A scheme may begin with the length of a text number, so one typed text can give two values:
  // 1234 becomes 4 and 1234. That matches an order in which 99, of length 2, comes before 100, of
  // length 3.
  TOOL_GridSearchOnEnterMulti(13, scheme, AEdit, gCandidates, EnrSearchValues(FLayout, scheme, value));
  if (gCandidates->CanFocus()) gCandidates->SetFocus();
}

void TfrmEnrollment::acSearchExecute(int AEdit) {
  // The bar must be visible before the focus is set, as a hidden edit cannot take it.
  pSearching->SetVisible(true);
  // An argument other than 1 or 2 leads to the album edit.
  TLigEdit* e = AEdit == 1 ? eNumber : AEdit == 2 ? eName : eAlbum;
  if (e->CanFocus()) e->SetFocus();
}

void TfrmEnrollment::acCloseSearchExecute() {
  pSearching->SetVisible(false);
  if (gCandidates->CanFocus()) gCandidates->SetFocus();
}

// ---------------------------------------------------------------- details

void TfrmEnrollment::BuildDetails() {
  gbDetails = PlaceControl<TLigGroupBox>(this, pDetails, "gbDetails", 0, 0, 1100, 100);
  gbDetails->SetAlign(alClient);
  gbDetails->SetCaption(QStringLiteral("Dane szczegółowe"));
  // Makes a caption and its value label 95 to the right, and returns the caption so the caller may
  // keep it. The caption's name is the value's with "Caption" added, for example lEmailCaption.
  // Values of the first column end at 10 + 95 + 260 = 365, before the second column at 380.
  const auto pair = [this](TLigLabel*& AValue, const char* AName, const char* ACaption, int ALeft, int ATop) {
    auto* caption = PlaceControl<TLigLabel>(this, gbDetails, (QByteArray(AName) + "Caption").constData(), ALeft, ATop, 90, 16);
    caption->SetCaption(QString::fromUtf8(ACaption));
    AValue = PlaceControl<TLigLabel>(this, gbDetails, AName, ALeft + 95, ATop, 260, 16);
    return caption;
  };
  pair(lCandidate, "lCandidate", "Kandydat:", 10, 18);
  labFinNoCaption = pair(lFinNo, "lFinNo", "Nr finansowy:", 10, 38);
  pair(lEmail, "lEmail", "E-mail:", 10, 58);
  pair(lPhone, "lPhone", "Nr tel.:", 380, 18);
  pair(lPrevName, "lPrevName", "Pop. nazwisko:", 380, 38);
  pair(lAddress, "lAddress", "Adres stały:", 380, 58);
  // Has no caption of its own: it continues the address, and 475 is 380 + 95, the left edge of the
  // values above it.
  lTown = PlaceControl<TLigLabel>(this, gbDetails, "lTown", 475, 76, 300, 16);
  // The grids lay themselves out again.
  labFinNoCaption->OnClick = [this](TObject*) {
    gCandidates->SetWidth(gCandidates->Width() + 1);
    gCandidates->SetWidth(gCandidates->Width() - 1);
  };
}

// Gives the current row as "[number] NAME FORENAME". The number is taken from the layout's
// NumberColumn, so its meaning follows the recruitment type. The details panel and the edit hook
// both show this text.
QString TfrmEnrollment::GetCandidateIdentStr() {
  TLigGrid* g = gCandidates;
  return u'[' + g->GetCurrentRowCell(FLayout.NumberColumn).trimmed() + QStringLiteral("] ") +
         g->GetCurrentRowCell(QStringLiteral("NAME")).trimmed() + u' ' +
         g->GetCurrentRowCell(QStringLiteral("FORENAME")).trimmed();
}

// Runs on each change of the grid's current row and fills the labels from that row's cells, hidden
// columns included, without a query of its own.
void TfrmEnrollment::ShowDetails() {
  // Nothing is read while the window is being destroyed, while the panel is hidden or when the
  // grid has no rows.
  if (FDestroying || !pDetails->Visible() || gCandidates->CachedRowsCurrent() <= 0) return;
  const auto cell = [this](const char* AColumn) { return gCandidates->GetCurrentRowCell(QString::fromLatin1(AColumn)).trimmed(); };
  TOOL_ShowTextInControl(lCandidate, GetCandidateIdentStr(), true);
  TOOL_ShowTextInControl(lFinNo, cell("FINNO"), true);
  TOOL_ShowTextInControl(lEmail, cell("EMAIL"), true);
  TOOL_ShowTextInControl(lPhone, cell("PA_PHONE_NO"), true);
  TOOL_ShowTextInControl(lPrevName, cell("PREV_NAME"), true);
  TOOL_ShowTextInControl(lAddress, cell("PA_STREET"), true);
  // The post office may be missing or arrive as the word NULL; the place name then stands in for
  // it in the town line.
  const QString office = IsEmptyOrNULL(cell("PA_POSTOFFICE")) ? cell("PA_PLACE") : cell("PA_POSTOFFICE");
  TOOL_ShowTextInControl(lTown, EnrTownLine(cell("PA_ZIP"), office, cell("PA_COUNTRY")), true);
}

// ---------------------------------------------------------------- navigator

void TfrmEnrollment::BuildNavigator() {
  LigNav = PlaceControl<TLigNav>(this, pNavigator, "LigNav", 4, 4, 12 * 29 + 140, 32);
  // Twelve buttons are shown, which is the 12 in the width above, 12 * 29 + 140 = 488, and in the
  // start of the module's buttons below. Adding or removing one here means changing both.
  LigNav->SetVisibleButtons(NavBit(onbFirst) | NavBit(onbPrior) | NavBit(onbNext) | NavBit(onbLast) |
                            NavBit(onbInsert) | NavBit(onbDelete) | NavBit(onbEdit) | NavBit(onbRefresh) |
                            NavBit(onbPrint) | NavBit(onbSearch) | NavBit(onbFilters) | NavBit(onbCount));
  // The module's buttons after the navigator's twelve.
  int left = LigNav->Left() + 12 * 29 + 150;
  // The running left edge is captured by reference, so the order of the calls is the order on
  // screen: the first button stands at 502, the second at 502 + 176 + 4 = 682, the third at 832,
  // and the small ones follow in steps of 35.
  const auto button = [this, &left](TLigBitBtn*& AButton, const char* AName, const char* ACaption, const char* AHint, int AWidth) {
    AButton = PlaceControl<TLigBitBtn>(this, pNavigator, AName, left, 4, AWidth, 31);
    AButton->SetCaption(QString::fromUtf8(ACaption));
    AButton->SetHint(QString::fromUtf8(AHint));
    AButton->SetShowHint(true);
    left += AWidth + 4;
  };
  button(btnEnrOptions, "btnEnrOptions", "Funkcje modułu rekrutacji", "Funkcje modułu rekrutacji", 176);
  button(btnStats, "btnStats", "Funkcje statystyczne", "Funkcje statystyczne", 146);
  // The small buttons have no caption. Their picture is found by the control's name, so renaming
  // one also changes which picture is asked for.
  button(btnQuickEditPoints, "btnQuickEditPoints", "", "Szybka edycja punktów i ocen", 31);
  button(btnQuickEditAccepted, "btnQuickEditAccepted", "", "Szybka edycja przyjętych kandydatów", 31);
  button(btnQuickEditAlbum, "btnQuickEditAlbum", "", "Szybka edycja numerów albumów", 31);
  button(btnQuickEditResign, "btnQuickEditResign", "", "Szybka edycja rezygnacji", 31);
  button(btnQuickEditREM, "btnQuickEditREM", "", "Szybka edycja uwag", 31);
  button(btnEmails, "btnEmails", "", "Wyślij wiadomości do zaznaczonych", 31);
  button(btnInternalMessages, "btnInternalMessages", "", "Wyślij wiadomości do zaznaczonych", 31);
  button(btnSMS, "btnSMS", "", "", 31);
  // The small buttons show their pictures (the names of the program's glyph table).
  for (TLigBitBtn* b : {btnQuickEditPoints, btnQuickEditAccepted, btnQuickEditAlbum, btnQuickEditResign, btnQuickEditREM,
                        btnEmails, btnInternalMessages, btnSMS})
    b->SetGlyph(NamedGlyph(b->Name(), 16));
  // The quick edits and the messages come with their own windows.
  for (TLigBitBtn* b : {btnQuickEditPoints, btnQuickEditAccepted, btnQuickEditAlbum, btnQuickEditResign, btnQuickEditREM,
                        btnEmails, btnInternalMessages})
    b->SetEnabled(false);
  pButtons = PlaceControl<TLigPanel>(this, pNavigator, "pButtons", 990, 2, 108, 36);
  pButtons->SetAlign(alRight);
  btnReportMonitClose = PlaceControl<TLigBitBtn>(this, pButtons, "btnReportMonitClose", 4, 2, 100, 31);
  btnReportMonitClose->SetCaption(QStringLiteral("Z&amknij"));
  btnReportMonitClose->OnClick = [this](TObject*) { Close(); };

  pmEnrOptions = Make<TPopupMenu>(this);
  pmStats = Make<TPopupMenu>(this);
  popMobileChoose = Make<TPopupMenu>(this);
  // The group operations land with their own windows: until then their
  // items stay disabled.
  const auto item = [this](TMenuItem* AParent, const char* AName, const char* ACaption) {
    // Makes a menu item under AParent and returns it, so that a submenu can be filled or a handler
    // set.
    auto* mi = Make<TMenuItem>(this);
    mi->SetName(QString::fromLatin1(AName));
    mi->SetCaption(QString::fromUtf8(ACaption));
    // Only separators start enabled; an item that already works must be switched on by the caller.
    // QByteArray makes this a comparison of texts, not of pointers.
    mi->SetEnabled(QByteArray(ACaption) == "-");
    AParent->Add(mi);
    return mi;
  };
  TMenuItem* root = pmEnrOptions->Items();
  item(root, "mniCopyCandidate", "Kopiowanie kandydatów");
  item(root, "mniGroupSetArchival", "Przeniesienie do/z archiwum");
  item(root, "mniEnrCountMinTotal", "Min. suma punktów");
  {
    TMenuItem* count = item(root, "mniCountPointsTotal", "Przelicz sumy punktów");
    count->Hint = QStringLiteral("Oblicza sumę punktów dla zaznaczonych kandydatów");
    // Enabled by hand, because its work is done in this window by mniCountPointsTotalClick.
    count->SetEnabled(true);
    count->OnClick = [this](TObject*) { mniCountPointsTotalClick(); };
  }
  item(root, "mniJXq_DataExchng", "Eksport / import");
  mniGroupOperations = item(root, "mniGroupOperations", "Operacje grupowe");
  // A disabled parent would not open its submenu, so the parents are enabled although the items in
  // them start disabled.
  mniGroupOperations->SetEnabled(true);
  for (const auto& [name, caption] : std::vector<std::pair<const char*, const char*>>{
           {"mniMoveAccptCand", "Przepisz kand. do bazy studentów"},
           {"mniEnrAccepted", "Oznaczanie kandydatów jako przyjętych/nieprzyjętych"},
           {"mniGroupVAccAdd", "Dodawanie kont wirtualnych"},
           {"mniGroupVAccRemove", "Usuwanie kont wirtualnych"},
           {"mniGroupRemoveAlbum", "Usuwanie numerów albumu"},
           {"mniGroupAddAlbum", "Uzupełnianie numerów albumu"},
           {"mniGroupContractNo", "Generowanie numerów umów"},
           {"mniPhotoStatus", "Okreslanie statusu zdjęcia"},
           {"mniSSTSChange", "Zmiana systemu studiów"}}) {
    TMenuItem* mi = item(mniGroupOperations, name, caption);
    // This item is kept in a member because AfterConstruction sets its visibility later; the
    // others in the list can be found by name.
    if (QByteArray(name) == "mniPhotoStatus") mniPhotoStatus = mi;
  }
  item(root, "", "-");
  TMenuItem* krem = item(root, "mniKREM", "Wyniki KREM");
  krem->SetEnabled(true);
  item(krem, "mniCheckKREM", "Porównaj wyniki kand. z wynikami KREM");
  TMenuItem* cem = item(root, "mniCEM", "Wyniki CEM");
  cem->SetEnabled(true);
  mniGroupCEMAdd = item(cem, "mniGroupCEMAdd", "Grupowe nadawanie numerów CEM");
  mniCEMImport = item(cem, "mniCEMImport", "Importu pliku z wynikami CEM");
  item(root, "", "-");
  item(root, "mniCopyAccountFromDecl", "Przenieś konto z podania");
  // The built-in statistics before the stored ones; the operations wire them.
  for (const auto& [name, caption] : std::vector<std::pair<const char*, const char*>>{
           {"mniStatPolish", "Aktualni kandydaci - statystyka j.polskiego"},
           {"mniStatForeign", "Aktualni kandydaci - statystyka j.obcego"},
           {"mniStatMaths", "Aktualni kandydaci - statystyka matematyki"},
           {"mniStatPhysics", "Aktualni kandydaci - statystyka fizyki/chemii"}})
    item(pmStats->Items(), name, caption)->OnClick = [](TObject*) {};
  item(popMobileChoose->Items(), "mniMobile", "Telefon komórkowy");
  item(popMobileChoose->Items(), "mniCaPhone", "Telefon z adr. do korespondencji");
  btnEnrOptions->OnClick = [this](TObject*) { PopupBelow(pmEnrOptions, btnEnrOptions); };
  btnStats->OnClick = [this](TObject*) { PopupBelow(pmStats, btnStats); };
  btnSMS->OnClick = [this](TObject*) { PopupBelow(popMobileChoose, btnSMS); };
}

void TfrmEnrollment::PopupBelow(TPopupMenu* AMenu, TLigBitBtn* AButton) {
  // Left and Top count from the button's parent, so the parent, not the button, turns them into
  // screen coordinates.
  const TPoint at = AButton->Parent()->ClientToScreen(TPoint{AButton->Left(), AButton->Top()});
  AMenu->Popup(at.X - 1, at.Y + AButton->Width() / 2);
}

// Runs a stored statistic. The item's Tag identifies it, and the grid's selection goes along as a
// condition under the alias S.
void TfrmEnrollment::StatisticsItemClick(TObject* Sender) {
  auto* item = dynamic_cast<TMenuItem*>(Sender);
  if (!item) return;
  ExecuteStat(QString::number(item->Tag), TOOL_GridSelectionWhere(gCandidates), QString(), QStringLiteral("S"));
}

// Carries out the navigator buttons that need the window's help. Buttons without a case, such as
// the moves between rows, need nothing here.
void TfrmEnrollment::LigNavButtonClick(TObject*, int ANavBtn) {
  switch (ANavBtn) {
    case onbInsert:
    case onbEdit: {
      // The two buttons are blocked at creation when the hook is missing; this check also covers a
      // click that arrives another way.
      if (!EnrCandidateEditHook) break;
      const bool edit = ANavBtn == onbEdit;
      // Editing needs a current row, adding does not.
      if (edit && gCandidates->CachedRowsCurrent() <= 0) break;
      TEnrCandidateDefaults defaults;
      if (!edit) {
        // A new candidate takes a default from a filter only when exactly one item is chosen
        // there. With one semester and two majors chosen, the semester is filled in and the major
        // stays empty.
        const auto one = [](TLigFilter* AFilter) {
          return AFilter->ChoosenCount() == 1 ? AFilter->FirstChoosenID() : QString();
        };
        // The values are matched by position, in the order semester, major, branch, system,
        // diploma type, profile, so this line must follow the order of the fields in
        // TEnrCandidateDefaults.
        defaults = {one(ofSemester), one(ofMajors), one(ofBranch), one(ofSSYS), one(ofSTYP), one(ofProfile)};
      }
      // The conversion makes sure the condition built from the ID holds a whole number; an
      // unreadable cell becomes 0. For a new candidate the ID and the condition are passed as
      // empty texts.
      const QString id = QString::number(StrToIntDef(gCandidates->GetCurrentRowCell(QStringLiteral("ID")).trimmed(), 0));
      EnrCandidateEditHook(this, edit ? wtEdit : wtAdd, gCandidates, edit ? GetCandidateIdentStr() : QString(),
                           edit ? id : QString(), edit ? QStringLiteral("ID='%1'").arg(id) : QString(), defaults);
      // Puts the ordinary cursor back, whatever cursor the hook left behind.
      if (Screen) Screen->SetCursor(crDefault);
      break;
    }
    case onbDelete: DeleteCurrentCandidate(); break;
    case onbPrint: PrintCandidateList(); break;
    case onbSearch:
      pSearching->SetVisible(!pSearching->Visible());
      // Opening the bar with the button goes to the surname, the numbers being reached by their
      // own shortcuts.
      if (pSearching->Visible() && eName->CanFocus()) eName->SetFocus();
      break;
    case onbFilters:
      pFilters->SetVisible(!pFilters->Visible());
      if (pFilters->Visible()) FormResize();
      break;
    case onbCount: gCandidates->CountRecords(true); break;
    default: break;
  }
}

// Deletes the candidate of the current row after a question that names him, and refreshes the list
// only if the deletion succeeded.
void TfrmEnrollment::DeleteCurrentCandidate() {
  TLigGrid* g = gCandidates;
  if (g->CachedRowsCurrent() <= 0) return;
  const auto cell = [g](const char* AColumn) { return g->GetCurrentRowCell(QString::fromLatin1(AColumn)).trimmed(); };
  // Both names go in through one arg call, which replaces the two places in a single pass; a
  // percent sign with a digit inside a name is therefore not taken for a place to fill.
  if (!MsgQuestion(QStringLiteral("[b][red]UWAGA:[/red][/b] Operacja jest nieodwracalna!||Czy na pewno usunąć kandydata "
                                  "[b]%1 %2[/b]?")
                       .arg(cell("FORENAME"), cell("NAME"))))
    return;
  bool ok = false;
  // Unlike the photo, the ID gets no default: if it cannot be read as a number, nothing is
  // deleted.
  const int id = cell("ID").toInt(&ok);
  if (!ok) return;
  // 0 stands for no photo, the same value the photo filter tests for.
  const int photo = StrToIntDef(cell("PHOTO_ID"), 0);
  if (EnrDeleteCandidate(id, photo)) g->Refresh();
}

// Passes the write on and returns its result. The grid is not refreshed here, so the caller has to
// do that to show the new address.
bool TfrmEnrollment::AddressModification(int AID, const QString& AAddress, const QString& AAddressField) {
  return TOOL_WriteStudentAddress(AID, AAddress, AAddressField);
}

void TfrmEnrollment::PrintCandidateList() { EnrPrintCandidateList(this, gCandidates, QStringLiteral("Lista kandydatów")); }

// Ties the window's kind to a function that makes it as an MDI child of the given owner. It has to
// run before the window can be opened by its kind.
void RegisterEnrollmentWindow() {
  RegisterFormKind(EnrollmentFormKind, [](TComponent* AOwner, int) -> TLigForm* {
    return Make<TfrmEnrollment>(AOwner, fsMDIChild);
  });
}

// Recounts the points of the selected candidates or, with none selected, of the current row. The
// IDs are collected first and counted in one call, and the refresh comes last so that the list
// shows the new sums.
void TfrmEnrollment::mniCountPointsTotalClick() {
  TLigGrid* g = gCandidates;
  QStringList ids;
  if (g->IsAnyRowSelected()) {
    // The selection is read as a table with the ID as its one column, which GetFieldCurRec counts
    // from 1. If no table comes back, the list stays empty and nothing is counted; the current row
    // is not used in its place.
    if (std::unique_ptr<TDbTable> rows = SelectionTable(g, QStringLiteral("S.ID"), QString(), QStringLiteral("Odczyt danych..."),
                                                        QStringLiteral("S.ID"), drmNormal, QString()))
      for (rows->First(); !rows->Eof(); rows->NextRow()) ids << rows->GetFieldCurRec(1).trimmed();
  } else if (g->CurrentRow() >= g->FixedRows()) {
    // Reached only for a row below the fixed header rows: with one such row, row 0 is the header
    // and row 1 the first candidate.
    ids << g->GetCell(QStringLiteral("ID"), g->CurrentRow()).trimmed();
  }
  if (ids.isEmpty()) return;
  CountCandidatesPoints(ids);
  g->Refresh();
}
