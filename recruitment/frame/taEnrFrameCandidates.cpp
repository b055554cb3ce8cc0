/*
 * Builds and runs the candidate list of the recruitment office: a grid with a navigator, a search
 * bar, a details panel and three bands of filters. AfterConstruction makes the actions and
 * controls, then DoCreate picks the layout for the recruitment type, fills the filters and gives
 * the grid its first condition. PrepareFilter turns the state of the filter controls into one SQL
 * condition, which acApplyEnrFilterExecute hands to the grid. Between a change of a filter and
 * that step the grid is darkened and the apply actions are enabled. FLayout, chosen once in
 * DoCreate, steers the columns, the visible filters, the tested fields and the search schemes.
 */
#include "recruitment/frame/taEnrFrameCandidates.h"

#include <QScopeGuard>

#include "Components/controls/FormHelpers.h"
#include "Components/controls/LigGroupBox.h"
#include "Components/controls/LigPanel.h"
#include "Components/controls/LigPlace.h"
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
#include "foundation/text/LibStrings.h"
#include "foundation/tools/Tools.Convert.h"
#include "foundation/utils/DbConvert.h"
#include "platform/core/Messages.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/MakeAction.h"
#include "printouts/engine/VariableCUBE.h"
#include "recruitment/window/taEnrFilters.h"
#include "shell/settings/taSettings.h"
#include "shell/tools/taRecordSpy.h"
#include "shell/tools/taTools.h"
#include "shell/tools/taTools_Fillers.h"
#include "shell/tools/taTools_Grid.h"
#include "shell/tools/taTools_Print.h"
#include "shell/tools/taTools_PrintStudents.h"

TFrameEnrCandidates::TFrameEnrCandidates(TComponent* AOwner) : TLigFrame(AOwner) {}

// The flag goes up before the base class starts tearing down, so a row change raised by the grid
// meanwhile makes ShowDetails return before it touches any control.
void TFrameEnrCandidates::BeforeDestruction() {
  FDestroying = true;
  TLigFrame::BeforeDestruction();
}

// The order matters: BuildPanels and BuildFilters bind buttons to the actions, so the actions must
// exist by then. The caption "Filtruj" is likewise set before btnApplyFilter takes its action.
void TFrameEnrCandidates::AfterConstruction() {
  TLigFrame::AfterConstruction();
  SetBounds(0, 0, 1000, 600);
  ActionListFrame = Make<TActionList>(this);
  const auto action = [this](const char* AName, const char* AShortCut, const char* AHint, std::function<void()> ARun) {
    return MakeAction(this, ActionListFrame, AName, AShortCut, AHint, std::move(ARun));
  };
  acCloseSearch = action("acCloseSearch", "Esc", "", [this] { acCloseSearchExecute(); });
  acToggleDetails = action("acToggleDetails", "Ctrl+4", "", [this] { acToggleDetailsExecute(); });
  acToggleFiltersRecr = action("acToggleFiltersRecr", "Ctrl+5", "", [this] { acToggleFiltersRecrExecute(); });
  acApplyEnrFilter = action("acApplyEnrFilter", "Ctrl+6", "Zastosowanie aktualnego filtra", [this] { acApplyEnrFilterExecute(); });
  // Runs the same handler as acApplyEnrFilter, as acApplyAdditionalFilters does. One press applies
  // the filters of all the bands, whichever shortcut or button was used.
  acApplyFilterRecr = action("acApplyFilterRecr", "Ctrl+7", "", [this] { acApplyEnrFilterExecute(); });
  acToggleFilters = action("acToggleFilters", "Ctrl+8", "", [this] { acToggleFiltersExecute(); });
  acToogleAdditionalFilters = action("acToogleAdditionalFilters", "", "", [this] { acToogleAdditionalFiltersExecute(); });
  acApplyAdditionalFilters = action("acApplyAdditionalFilters", "", "", [this] { acApplyEnrFilterExecute(); });
  acApplyEnrFilter->SetCaption(QStringLiteral("Filtruj"));
  BuildPanels();
  BuildFilters();
}

void TFrameEnrCandidates::BuildPanels() {
  pNavigator = PlaceControl<TLigPanel>(this, this, "pNavigator", 0, 560, 1000, 40);
  pNavigator->SetAlign(alBottom);
  // The width allows 29 pixels for each of the 15 buttons made visible below, plus 140: 435 + 140
  // = 575. From left 4 the navigator ends at 579, and pAddFilters starts at 585. Adding or
  // removing a button means changing the 15 in both places.
  LigNav = PlaceControl<TLigNav>(this, pNavigator, "LigNav", 4, 4, 15 * 29 + 140, 32);
  LigNav->SetVisibleButtons(NavBit(onbFirst) | NavBit(onbJumpUp) | NavBit(onbPrior) | NavBit(onbNext) |
                            NavBit(onbJumpDown) | NavBit(onbLast) | NavBit(onbInsert) | NavBit(onbDelete) |
                            NavBit(onbEdit) | NavBit(onbRefresh) | NavBit(onbPrint) | NavBit(onbSearch) |
                            NavBit(onbFilters) | NavBit(onbDetails) | NavBit(onbCount));
  pAddFilters = PlaceControl<TLigPanel>(this, pNavigator, "pAddFilters", 15 * 29 + 150, 2, 80, 36);
  btnFiltersRecr = PlaceControl<TLigBitBtn>(this, pAddFilters, "btnFiltersRecr", 2, 2, 36, 31);
  btnFiltersRecr->SetAction(acToggleFiltersRecr);
  btnToogleAddFilters = PlaceControl<TLigBitBtn>(this, pAddFilters, "btnToogleAddFilters", 40, 2, 36, 31);
  btnToogleAddFilters->SetAction(acToogleAdditionalFilters);
  pButtons = PlaceControl<TLigPanel>(this, pNavigator, "pButtons", 880, 2, 116, 36);
  pButtons->SetAlign(alRight);
  btnClose = PlaceControl<TLigBitBtn>(this, pButtons, "btnClose", 4, 2, 108, 31);
  btnClose->SetCaption(QStringLiteral("Zamknij"));

  pDetails = PlaceControl<TLigPanel>(this, this, "pDetails", 0, 460, 1000, 100);
  pDetails->SetAlign(alBottom);
  gbDetails = PlaceControl<TLigGroupBox>(this, pDetails, "gbDetails", 0, 0, 1000, 100);
  gbDetails->SetAlign(alClient);
  gbDetails->SetCaption(QStringLiteral("Dane szczegółowe"));
  // Makes a pair: a fixed caption named AName + "Caption" and, 95 pixels to its right, the label
  // for the value. AValue is a reference to the frame's field, so the field itself receives the
  // new control.
  const auto label = [this](TLigLabel*& AValue, const char* AName, const char* ACaption, int ALeft, int ATop) {
    auto* caption = PlaceControl<TLigLabel>(this, gbDetails, (QByteArray(AName) + "Caption").constData(), ALeft, ATop, 90, 16);
    caption->SetCaption(QString::fromUtf8(ACaption));
    AValue = PlaceControl<TLigLabel>(this, gbDetails, AName, ALeft + 95, ATop, 260, 16);
  };
  label(lCandidate, "lCandidate", "Kandydat:", 10, 18);
  label(lPrevName, "lPrevName", "Pop. nazwisko:", 10, 38);
  label(l_email, "l_email", "E-mail:", 10, 58);
  label(lPhone, "lPhone", "Nr tel.:", 380, 18);
  label(lFinNo, "lFinNo", "Nr finansowy:", 380, 38);
  label(lAddress, "lAddress", "Adres stały:", 380, 58);
  // Has no caption of its own: left 475 is 380 + 95, the value column of lAddress, so the town
  // line stands right under the street.
  labCity = PlaceControl<TLigLabel>(this, gbDetails, "labCity", 475, 76, 300, 16);

  pSearching = PlaceControl<TLigPanel>(this, this, "pSearching", 0, 0, 1000, 30);
  pSearching->SetAlign(alTop);
  // Makes a search field that starts its search on Enter. The key handler captures the pointer by
  // value, so it has to be assigned after PlaceControl has set AEdit; earlier it would keep the
  // old pointer.
  const auto edit = [this](TLigEdit*& AEdit, const char* AName, const char* ACaption, int ALeft, int AMax) {
    AEdit = PlaceControl<TLigEdit>(this, pSearching, AName, ALeft, 4, 190, 22);
    AEdit->SetCaption(QString::fromUtf8(ACaption));
    AEdit->SetMaxLength(AMax);
    // Enter has to reach the key handler below as a search request, not move the focus to the next
    // field.
    AEdit->EnterAsTab = false;
    AEdit->OnKeyPress = [this, AEdit](TObject*, QChar& AKey) {
      if (AKey == QChar(13)) SearchEnter(AEdit);
    };
  };
  edit(eNumber, "eNumber", "Numer :", 4, 15);
  edit(eName, "eName", "Nazwisko :", 200, 30);
  eName->SetCharCase(ecUpperCase);
  chbPrevName = PlaceControl<TLigCheckBox>(this, pSearching, "chbPrevName", 396, 6, 20, 18);
  chbPrevName->SetHint(QStringLiteral("Poprzednie nazwisko"));
  edit(eAlbum, "eAlbum", "Album :", 424, 15);
  eAlbum->SetDataType(edtCardinal);
  edit(eGivenNum, "eGivenNum", "Nadany numer :", 620, 15);
  eGivenNum->SetDataType(edtCardinal);
  btnCloseSearch = PlaceControl<TLigBitBtn>(this, pSearching, "btnCloseSearch", 820, 2, 26, 26);
  btnCloseSearch->SetCaption(QStringLiteral("X"));
  btnCloseSearch->SetAction(acCloseSearch);

  // The filter panels, top down: main, printout, additional.
  pEnrAdditionalFilters = PlaceControl<TLigPanel>(this, this, "pEnrAdditionalFilters", 0, 30, 1000, 34);
  pEnrAdditionalFilters->SetAlign(alTop);
  pFiltersForPrinting = PlaceControl<TLigPanel>(this, this, "pFiltersForPrinting", 0, 30, 1000, 240);
  pFiltersForPrinting->SetAlign(alTop);
  pFiltersForPrinting->SetHint(QStringLiteral("Panel z filtrami na potrzeby wydruków"));
  pFilters = PlaceControl<TLigPanel>(this, this, "pFilters", 0, 0, 1000, 112);
  pFilters->SetAlign(alTop);
  gCandidates = PlaceControl<TLigGrid>(this, this, "gCandidates", 0, 120, 1000, 340);
  // The grid takes the room the aligned bands leave, so it grows and shrinks as the filter, search
  // and details panels are shown or hidden.
  gCandidates->SetAlign(alClient);
}

// The keys given to the combos are pieces of SQL, not plain values: "'T'" carries its own quotes
// because BuildFilter receives it for a comparison with a field. An empty key stands for no
// restriction. Lists created without items here are filled later by FillFilterItems or
// ArrangeForType.
void TFrameEnrCandidates::BuildFilters() {
  // The callback captures only the frame, not the builder, so it stays usable after this local
  // builder is gone.
  TEnrFilterBuilder b(this, [this] { ofRecruitmentModifiedChanged(); });
  b.Page(pFilters);
  ofYearNo = b.List("ofYearNo", "Rok:");
  ofSSYS = b.List("ofSSYS", "System:");
  ofSTYP = b.List("ofSTYP", "Dyplom:");
  ofRecruitment = b.List("ofRecruitment", "Nabór:");
  ofSemester = b.List("ofSemester", "Semestr:");
  orfDates = b.Range("orfDates", "Daty rek.:", frDate);
  ofUnv = b.List("ofUnv", "Uczelnia:");
  ofBranch = b.List("ofBranch", "Filia:");
  ofMajors = b.List("ofMajors", "Kierunek:");
  ocbAcceptStatus = b.Combo("ocbAcceptStatus", "Przyjęci:", {{"Wszyscy", ""}, {"Przyjęci", "'T'"}, {"Nieprzyjęci", "'N'"}});
  // These keys, like those of cbMarked, are whole conditions with their own "and", so
  // PrepareFilter appends them with EnrAppendKey and names no field. The border is 100: REC_KIND
  // 99 is current, 100 is archival.
  cbArchival = b.Combo("cbArchival", "Archiwa:",
                       {{"Wszyscy", ""}, {"Aktualni", "and REC_KIND<100"}, {"Archiwalni", "and REC_KIND>=100"}});
  ocbAuditing = b.YesNo("ocbAuditing", "Wolni sł.:");
  cbMarked = b.Combo("cbMarked", "Oznaczeni:", {{"Wszyscy", ""}, {"Oznaczeni innym kolorem", "and MARKED = 'T'"},
                                                {"Nieoznaczeni innym kolorem", "and MARKED = 'N'"}});
  // Works out to left 809 and top 82, which is the fourth column and fourth row of cells 240 wide
  // and 26 high, moved right by a further 85.
  btnApplyFilter = PlaceControl<TLigBitBtn>(this, pFilters, "btnApplyFilter", 4 + 3 * 240 + 85, 4 + 3 * 26, 110, 24);
  btnApplyFilter->SetAction(acApplyEnrFilter);

  b.Page(pFiltersForPrinting);
  ofLanguage = b.List("ofLanguage", "Język 1:");
  ofLangLevel = b.List("ofLangLevel", "Poz. jęz.1:");
  ofLanguage2 = b.List("ofLanguage2", "Język 2:");
  ofLangLevel2 = b.List("ofLangLevel2", "Poz. jęz.2:");
  ofVQZ_SportClassGroup = b.List("ofVQZ_SportClassGroup", "Grupa:");
  ofMajorsPref1 = b.List("ofMajorsPref1", "Kier. (P.1):");
  ofSSYSPref1 = b.List("ofSSYSPref1", "Sys. (P.1):");
  ofMajorsPref2 = b.List("ofMajorsPref2", "Kier. (P.2):");
  ofSSYSPref2 = b.List("ofSSYSPref2", "Sys. (P.2):");
  ofMajorsPref3 = b.List("ofMajorsPref3", "Kier. (P.3):");
  ofSSYSPref3 = b.List("ofSSYSPref3", "Sys. (P.3):");
  // For a preference the empty choice means that it doesn't matter, hence a caption other than the
  // usual one for "all".
  for (TLigFilter* f : {ofMajorsPref1, ofMajorsPref2, ofMajorsPref3, ofSSYSPref1, ofSSYSPref2, ofSSYSPref3})
    f->SetCaptionAll(QStringLiteral("Nieistotny"));
  ofProvince = b.List("ofProvince", "Wojew.:");
  ofPowiat = b.List("ofPowiat", "Powiat:");
  ocbGCSE = b.YesNo("ocbGCSE", "Św.mat.:", "", false);
  ocbFee = b.YesNo("ocbFee", "Wpisowe:", "", false);
  ocbContract = b.YesNo("ocbContract", "Umowa:", "", false);
  ocbResignStatus = b.Combo("ocbResignStatus", "Rezygn.:", {{"Wszyscy", ""}, {"Zrezygnowali", "'T'"}, {"Niezrezygnowali", "'N'"}});
  ocbVQZ_Obligation = b.Combo("ocbVQZ_Obligation", "Zobow.:", {{"Wszyscy", ""}, {"Ze zobowiązaniem", "'T'"}, {"Bez zobowiązania", "'N'"}});
  ocbVQZ_ExtendedGCSE = b.Combo("ocbVQZ_ExtendedGCSE", "Roz.mat.:",
                                {{"Wszyscy", ""}, {"Z rozszerz. maturą", "'T'"}, {"Ze starą maturą", "'N'"}});
  ocbGCSE_oryg = b.YesNo("ocbGCSE_oryg", "Św.oryg.:");
  // Left empty on purpose: the items come from the dictionary ENR_GCSE_TYPE in FillFilterItems.
  ocbGcseType = b.Combo("ocbGcseType", "Matura:", {});
  ocbUnvDegree = b.YesNo("ocbUnvDegree", "Dypl.uk.:", "", false);
  ocbApplication = b.YesNo("ocbApplication", "Podanie:", "", false);
  ocbQuestionnaire = b.YesNo("ocbQuestionnaire", "Kwest.:", "", false);
  ocbVQZ_AcceptedByDoc = b.Combo("ocbVQZ_AcceptedByDoc", "Zdolny:", {{"Wszyscy", ""}, {"Zdolny", "'T'"}, {"Niezdolny", "'N'"}});
  ocbVQZ_Appeal = b.Combo("ocbVQZ_Appeal", "Odwołan.:", {{"Wszyscy", ""}, {"Z odwołaniem", "'T'"}, {"Bez odwołania", "'N'"}});
  ocbTown = b.Combo("ocbTown", "Miasto:", {{"Wszyscy", ""}, {"Miasto", "'T'"}, {"Wieś", "'N'"}});
  // PrepareFilter passes the index of the chosen item to EnrPracticalExam, not its key, so the
  // order of these items is part of the condition. Index 1 is passed and 2 is failed.
  ocbVQZ_ExamPract = b.Combo("ocbVQZ_ExamPract", "Egz.spr.:",
                             {{"Wszyscy", ""}, {"Zalicz. egz.prakt (12+ pkt)", "1"}, {"Niezalicz. egz.prakt (0 - 11.5 pkt)", "2"}});
  ocbInterview = b.YesNo("ocbInterview", "Roz.kw.:", "", false);
  ocbExamination = b.YesNo("ocbExamination", "Bad.lek.:", "", false);
  ocbSex = b.Combo("ocbSex", "Płeć:", {{"Wszyscy", ""}, {"Mężczyźni", "'M'"}, {"Kobiety", "'K'"}}, "", false);
  ocbVQZ_Excused = b.Combo("ocbVQZ_Excused", "Zwolnien.:", {{"Wszyscy", ""}, {"Zwolnieni", "'T'"}, {"Niezwolnieni", "'N'"}});
  ocbVQZ_MarksCerif = b.Combo("ocbVQZ_MarksCerif", "Zaś.oceny:",
                              {{"Wszyscy", ""}, {"Z zaświadczeniem", "'T'"}, {"Bez zaświadczenia", "'N'"}});
  ocbFitnessExam = b.YesNo("ocbFitnessExam", "Egz.spr.:");
  // Read by item index too, in EnrAcceptedThroughPreference; reordering the items would change
  // what each of them selects.
  ocbAcceptedThroughPreference = b.Combo("ocbAcceptedThroughPreference", "Prz.z Pref:",
                                         {{"Wszyscy", ""}, {"Przyjęci z preferencji 1,2,3", "1"}, {"Przyjęci bezpośrednio", "2"}});
  ocbWypis = b.YesNo("ocbWypis", "Wypis:", "", false);
  ocbPictures = b.YesNo("ocbPictures", "Zdjęcia:", "", false);
  ocbKW = b.YesNo("ocbKW", "Ks.wojs.:", "", false);
  ocbVQZ_SportClass = b.Combo("ocbVQZ_SportClass", "Klasa sp.:", {{"Wszyscy", ""}, {"Klasa sportowa", "'T'"}, {"Bez klasy sport.", "'N'"}});
  ocbCombinedGCSE = b.YesNo("ocbCombinedGCSE", "Łącz.mat.:");
  ocbDoubleDocs = b.YesNo("ocbDoubleDocs", "Podw.dok.:");
  eTitle = PlaceControl<TLigEdit>(this, pFiltersForPrinting, "eTitle", 4, 4 + 12 * 26, 470, 22);
  eTitle->SetCaption(QStringLiteral("Tytuł :"));
  eTitle->SetText(QStringLiteral("Lista kandydatów"));
  pFilterExtras = PlaceControl<TLigPanel>(this, pFiltersForPrinting, "pFilterExtras", 480, 4 + 12 * 26, 480, 26);
  // A second builder places these two on their own panel, which ArrangeForType shows or hides as a
  // whole. cmbExtras names the field and cmbExtrasFilter the value it is compared with.
  TEnrFilterBuilder extras(this, [this] { ofRecruitmentModifiedChanged(); });
  extras.Page(pFilterExtras);
  cmbExtras = extras.Combo("cmbExtras", "Dodatki:", {});
  cmbExtrasFilter = extras.YesNo("cmbExtrasFilter", "");
  btnApplyPrintFilter = PlaceControl<TLigBitBtn>(this, pFiltersForPrinting, "btnApplyPrintFilter", 880, 4, 110, 24);
  btnApplyPrintFilter->SetCaption(QStringLiteral("Filtruj"));
  // Calls the handler directly instead of being bound to an action, so SetFilterModified(false)
  // does not disable this button: it can reapply the filters with no change pending. The same
  // holds for btnApplyEnrAdditionalFilters.
  btnApplyPrintFilter->OnClick = [this](TObject*) { acApplyEnrFilterExecute(); };

  // AdditionalRaisesModified is read at each change, not when the callback is made, so it may be
  // set after construction.
  TEnrFilterBuilder more(this, [this] {
    if (AdditionalRaisesModified) ofRecruitmentModifiedChanged();
  });
  more.Page(pEnrAdditionalFilters);
  orfEnrStipMean = more.Range("orfEnrStipMean", "Średnia styp.:", frFloatNotNegative);
  orfEnrStipMean->SetCaptionAll(QStringLiteral("Dowolna"));
  orfEnrIncomeRange = more.Range("orfEnrIncomeRange", "Zakr.dochodu:", frFloat);
  orfEnrIncomeRange->SetCaptionAll(QStringLiteral("Wszystko"));
  // NZ and Z are markers, not SQL; PrepareFilter translates them into INCOME>0 and INCOME=0.
  ocbEnrIncome = more.Combo("ocbEnrIncome", "Dochód:", {{"Wszyscy", ""}, {"Niezerowy", "NZ"}, {"Zerowy", "Z"}});
  ocbEnrDorm = more.YesNo("ocbEnrDorm", "Dom studencki:");
  cbEnrAppStip = more.Combo("cbEnrAppStip", "Stypendium:", {});
  cbStipSem = more.Combo("cbStipSem", "Na semestr:", {});
  btnApplyEnrAdditionalFilters = PlaceControl<TLigBitBtn>(this, pEnrAdditionalFilters, "btnApplyEnrAdditionalFilters", 970, 4, 26, 24);
  btnApplyEnrAdditionalFilters->SetCaption(QStringLiteral(">"));
  btnApplyEnrAdditionalFilters->OnClick = [this](TObject*) { acApplyEnrFilterExecute(); };
}

// ---------------------------------------------------------------- creation

void TFrameEnrCandidates::DoCreate() {
  // While this is set, ofRecruitmentModifiedChanged ignores changes, so presetting the controls
  // does not count as a change made by the user. The guard clears it on every way out, an
  // exception included; otherwise the apply actions would never be enabled.
  FCreating = true;
  auto done = qScopeGuard([this] { FCreating = false; });
  // 1.
  pFilters->BevelOuter = bvNone;
  pFiltersForPrinting->BevelOuter = bvNone;
  eNumber->SetText(QString());
  eName->SetText(QString());
  eAlbum->SetText(QString());
  pSearching->SetVisible(false);
  // 2 to 6; a failure leaves what was set up.
  FLayout = EnrLayout(TASettings() ? TASettings()->iRecrType() : -1, TEnrListKind::Frame);
  TLigGrid* g = gCandidates;
  try {
    ApplyEnrLayout(g, FLayout);
    // The fixed condition is not lost: PrepareFilter starts from BaseSQL_Filter, so it reaches the
    // grid inside SQL_Filter.
    g->SQL_BaseFilter.clear();
    // A first condition only: the dictionary lists are still empty at this point. The last line of
    // DoCreate replaces it once they are filled.
    g->SetSQL_Filter(PrepareFilter());
    if (!FLayout.Columns.isEmpty()) g->SetCustomRowColor(std::make_unique<TMarkedRowColor>());
    AddRecordInfoPopup(g);
  } catch (const std::exception&) {
  }
  // The details follow the current row while they show.
  g->OnCurrentRowChange = [this](TObject*) { ShowDetails(); };
  g->OnDataCountRecords = [this](TObject*, int& ACount) { ACount = TOOL_GridCountRecords(gCandidates, QStringLiteral("S.ID")); };
  // The link is made both ways: the grid must know the navigator and the navigator must know which
  // grid to move in.
  g->SetLigNavigator(LigNav);
  LigNav->SetLigGrid(g);
  LigNav->OnButtonClick = [this](TObject* S, TLigNavBtn AButton) { LigNavButtonClick(S, int(AButton)); };
  // 7.
  SetFilterModified(false);
  // 8.
  ReloadConfig();
  // Comes after ReloadConfig but before the final PrepareFilter, which reads the extras list
  // filled here and whether its panel is visible.
  ArrangeForType();
  eGivenNum->SetVisible(FLayout.GivenNumberSearch);
  pFiltersForPrinting->SetVisible(false);
  pEnrAdditionalFilters->SetVisible(false);
  // 9.
  try {
    ApplyEnrLayoutAfterConfig(g, FLayout);
  } catch (const std::exception&) {
  }
  // Built again because ReloadConfig has filled the lists in the meantime, with the current
  // recruitment semester among the values passed in, and the second part of the layout has been
  // applied.
  g->SetSQL_Filter(PrepareFilter());
}

// Fits the filters to the recruitment type: hides those that do not apply and renames some that
// do. Filters are only hidden here, not shown again, so it counts on the freshly built state in
// which they are all visible. A new type needs a branch here and, for its own fields, one in
// PrepareFilter.
void TFrameEnrCandidates::ArrangeForType() {
  const int type = FLayout.RecrType;
  pFilters->SetVisible(true);
  // Only types 4 to 9 use the extra documents. For type 1, say, the panel stays hidden and
  // PrepareFilter skips the extras condition.
  pFilterExtras->SetVisible(type >= 4 && type <= 9);
  // Cleared first so that a repeated call cannot double the items. Each key is a field name, which
  // PrepareFilter puts to the left of the equals sign.
  cmbExtras->Clear();
  for (const auto& [caption, key] : EnrExtrasItems(type)) cmbExtras->AddItem(caption, key);
  cmbExtras->SetItemIndex(0);
  std::vector<TLigEdit*> hidden;
  // The group hidden as a whole for types 1, 10 and 4 to 9. Type 3 keeps two of them,
  // ocbVQZ_Excused and ocbVQZ_ExtendedGCSE, and therefore lists its own.
  const std::vector<TLigEdit*> vqz = {ocbVQZ_AcceptedByDoc, ocbVQZ_Excused, ofVQZ_SportClassGroup, ocbVQZ_Obligation,
                                      ocbVQZ_Appeal, ocbVQZ_MarksCerif, ocbVQZ_SportClass, ocbVQZ_ExtendedGCSE,
                                      ocbVQZ_ExamPract};
  const auto caption = [](TLigEdit* AControl, const char* ACaption, const char* AHint) {
    AControl->SetCaption(QString::fromUtf8(ACaption));
    AControl->SetHint(QString::fromUtf8(AHint));
    AControl->SetShowHint(true);
  };
  switch (type) {
    case 1:
    case 10:
      hidden = vqz;
      caption(ocbExamination, "Bad.lek.:", "Badania lekarskie");
      break;
    case 2:
      hidden = {ocbUnvDegree, ocbInterview, ocbWypis, ocbApplication, ocbPictures, ocbContract, ocbQuestionnaire,
                ocbKW, ofLangLevel, ofLanguage2, ofLangLevel2, ocbFitnessExam, ocbCombinedGCSE, ocbGCSE_oryg};
      ofLanguage->SetCaption(QStringLiteral("Język:"));
      caption(ocbExamination, "Karta b.:", "Karta badań");
      break;
    case 3:
      hidden = {ocbVQZ_AcceptedByDoc, ofVQZ_SportClassGroup, ocbVQZ_Obligation, ocbVQZ_Appeal, ocbVQZ_MarksCerif,
                ocbVQZ_SportClass, ocbFitnessExam, ocbCombinedGCSE, ocbGCSE_oryg, ocbVQZ_ExamPract, ocbUnvDegree,
                ocbInterview, ocbQuestionnaire, ocbKW, ofLanguage, ofLanguage2, ofLangLevel, ofLangLevel2};
      // The control is reused under another meaning: "Umowa" for type 1, a language certificate
      // here and a declaration for type 4. In all three PrepareFilter tests the same field,
      // TD_CONTRACT.
      caption(ocbContract, "Cert.jęz.:", "Certyfikat z języka");
      caption(ocbExamination, "Bad.lek.:", "Badania lekarskie");
      break;
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
    case 9:
      hidden = vqz;
      hidden.push_back(ocbUnvDegree);
      caption(ocbExamination, "Bad.lek.:", "Badania lekarskie");
      if (type == 4) caption(ocbContract, "Dekl.niest.:", "Deklaracja na studia niestacjonarne");
      break;
    default: break;
  }
  for (TLigEdit* c : hidden) c->SetVisible(false);
}

// Loads the items of the list filters from the dictionaries. One try covers the whole run, so the
// first failure leaves the filters above it filled and those below it as they were, and the frame
// still opens.
void TFrameEnrCandidates::FillFilterItems() {
  // Filling changes the controls, and without this flag each such change could darken the grid and
  // enable the apply actions.
  FFilling = true;
  auto done = qScopeGuard([this] { FFilling = false; });
  try {
    TOOL_FillComboFromDictionaryByKey(ocbGcseType, QStringLiteral("ENR_GCSE_TYPE"), false, QStringLiteral("Wszystkie"),
                                      QStringLiteral("0"));
    TOOL_FillFilterFromDictionary(ofBranch, QStringLiteral("DIC_BRANCH"), QString(), false, false);
    for (TLigFilter* f : {ofSSYS, ofSSYSPref1, ofSSYSPref2, ofSSYSPref3})
      TOOL_FillFilterFromDictionary(f, QStringLiteral("DIC_SSYS"), QString(), false, false);
    TOOL_FillFilterFromDictionary(ofSTYP, QStringLiteral("DIC_STYP"), QString(), false, false);
    for (TLigFilter* f : {ofLanguage, ofLanguage2})
      TOOL_FillFilterFromDictionary(f, QStringLiteral("DIC_LANGUAGE"), QString(), false, false);
    TOOL_FillFilterFromDictionary(ofProvince, QStringLiteral("DIC_PROVINCE"), QString(), false, false);
    TOOL_FillFilterFromDictionary(ofPowiat, QStringLiteral("DIC_POWIAT"), QString(), false, false);
    TOOL_FillFilterFromDictionary(ofRecruitment, QStringLiteral("DIC_RECRUITMENT"), QString(), false, false);
    TDicManager& generic = TDicManager::GetInstance();
    TOOL_FillFilterFromGenericDic(ofYearNo, generic.GetByName(QStringLiteral("DIC_YEARNO")), QString(), false, false);
    // Settings may be absent; the preset semester is then an empty text.
    const QString curSem = TASettings() ? TASettings()->CurSem : QString();
    TOOL_FillComboFromDictionaryByKey(cbStipSem, QStringLiteral("DIC_SEM"), false, QString(), curSem);
    FillEnrSemesterFilter(ofSemester, TASettings() ? TASettings()->CurEnrSem : QString());
    cbEnrAppStip->Clear();
    // The unrestricted entry must stay first: PrepareFilter adds a scholarship condition only for
    // an index above 0.
    cbEnrAppStip->AddItem(QStringLiteral("Dowolne"), QString());
    if (const auto types = TPseudoDicLibrary::Instance().ChargeTypeDictionary()) {
      // Names and ids come as two parallel texts of lines and are paired by position. The loop
      // below stops at the shorter one: three names with two ids give two items.
      const QStringList names = types->ScholarshipNamesByWho(1).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
      const QStringList ids = types->ScholarshipIDsByWho(1).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
      for (int i = 0; i < names.size() && i < ids.size(); ++i) cbEnrAppStip->AddItem(names[i], ids[i]);
    }
    cbEnrAppStip->SetItemIndex(0);
    // The level lists are filled just for the types whose branch in PrepareFilter tests
    // ENR_LANG_1_LEV and ENR_LANG_2_LEV. The sports class list for type 2 below follows the same
    // rule.
    if (FLayout.RecrType == 1 || FLayout.RecrType == 10) {
      TOOL_FillFilterFromGenericDic(ofLangLevel, generic.GetByName(QStringLiteral("DIC_LANGLEVEL")), QString(), false, false);
      TOOL_FillFilterFromGenericDic(ofLangLevel2, generic.GetByName(QStringLiteral("DIC_LANGLEVEL")), QString(), false, false);
    }
    if (FLayout.RecrType == 2)
      TOOL_FillFilterFromDictionary(ofVQZ_SportClassGroup, QStringLiteral("DIC_SPORTCLASS"), QString(), false, false);
    FillEnrMajorsFilters(ofUnv, {ofMajors, ofMajorsPref1, ofMajorsPref2, ofMajorsPref3});
    ocbAcceptStatus->SetItemIndex(0);
    ocbResignStatus->SetItemIndex(0);
  } catch (const std::exception&) {
  }
}

// Reloads what depends on the dictionaries: the grid's dictionary columns first, then the filter
// items. A failure with the columns is swallowed so that the filters are still filled and the base
// class still gets its turn.
void TFrameEnrCandidates::ReloadConfig() {
  try {
    FillEnrDictionaryColumns(gCandidates, FLayout);
  } catch (const std::exception&) {
  }
  FillFilterItems();
  TLigFrame::ReloadConfig();
}

// ---------------------------------------------------------------- filter

QString TFrameEnrCandidates::PrepareFilter() {
  // The text grows step by step from the frame's fixed condition, each step adding its part with a
  // leading " and ". When the fixed condition is empty the text would begin with that word, so it
  // is cut off at several points below.
  QString f = BaseSQL_Filter;
  try {
    // 2.
    ocbAcceptStatus->BuildFilter(QStringLiteral("ENR_ACCEPTED"), f);
    ocbResignStatus->BuildFilter(QStringLiteral("ENR_RESIGN"), f);
    ofRecruitment->BuildFilter(QStringLiteral("ENR_RECR"), f);
    ofSemester->BuildFilter(QStringLiteral("ENR_SEM"), f);
    orfDates->BuildFilter(QStringLiteral("ENR_DATE"), f);
    ofYearNo->BuildFilter(QStringLiteral("YEARNO"), f);
    ofUnv->BuildFilter(QStringLiteral("S.UNV"), f);
    ofBranch->BuildFilter(QStringLiteral("S.BRANCH"), f);
    ofSTYP->BuildFilter(QStringLiteral("S.STYP"), f);
    ofSSYS->BuildFilter(QStringLiteral("S.SSYS"), f);
    ocbAuditing->BuildFilter(QStringLiteral("AUDITING_STUDENT"), f);
    // 3.
    const QString majors = EnrMajorAlternatives(ofMajors, QStringLiteral("S.")).mid(4);
    // The alternatives are joined by "or", which binds weaker than "and", so they need the
    // brackets. With A before them, "A and (x or y)" keeps A for both majors, while "A and x or y"
    // would let y through without A.
    if (!majors.isEmpty()) f = f.trimmed() + QStringLiteral(" and (") + majors + u')';
    // 4, 5.
    EnrAppendKey(f, cbArchival->SelectedKey());
    EnrAppendKey(f, cbMarked->SelectedKey());
    // Cuts the five characters of a leading " and ", in either case. With nothing before it, " and
    // (x or y)" becomes "(x or y)".
    if (UpperCasePL(f).startsWith(QLatin1String(" AND "))) f.remove(0, 5);
    // 6.
    const QString prefs = EnrPreferenceTerms({ofMajorsPref1, ofMajorsPref2, ofMajorsPref3},
                                             {ofSSYSPref1, ofSSYSPref2, ofSSYSPref3});
    // Bracketed for the same reason as the majors, so that the preference terms stay one condition
    // beside the others.
    if (!prefs.isEmpty()) f = f.trimmed() + QStringLiteral(" and (") + prefs + u')';
    if (UpperCasePL(f).startsWith(QLatin1String(" AND "))) f.remove(0, 5);
    // 7.
    ocbSex->BuildFilter(QStringLiteral("SEX"), f);
    // Takes the text so far and returns the complete new one, so the result is assigned. Appending
    // it would repeat everything built above.
    f = TConvert::TownFilterToTownsizeFilter(ocbTown->ItemIndex(), ocbTown->SelectedKey(), f);
    ocbDoubleDocs->BuildFilter(QStringLiteral("TD_DOUBLEDOCS"), f);
    ocbGcseType->BuildFilter(QStringLiteral("GCSE_TYPE"), f);
    // 8.
    f += EnrAcceptedThroughPreference(ocbAcceptedThroughPreference->ItemIndex());
    // Six characters are compared but five removed, so the opening bracket stays: " and (x)"
    // becomes "(x)".
    if (f.startsWith(QLatin1String(" and ("))) f.remove(0, 5);
    // 9.
    if (pFilterExtras->Visible() && cmbExtrasFilter->ItemIndex() > 0 && cmbExtras->ItemIndex() >= 0)
      f = AddWhereCondition(f, QStringLiteral(" and ") + cmbExtras->SelectedKey() + u'=' + cmbExtrasFilter->SelectedKey());
    // 10.
    std::vector<std::pair<TLigEdit*, const char*>> typed;
    // Pairs each control with the field it tests for this recruitment type. Controls that
    // ArrangeForType hides for a type are not in its list, so a filter the user cannot see does
    // not narrow the rows. Types 5 to 9 have no list and add nothing in this step.
    switch (FLayout.RecrType) {
      case 1:
      case 10:
        // Fields do not always match the names of the controls: here ocbFitnessExam tests
        // VQZ_CHAMP_CLASS, ocbCombinedGCSE tests VQZ_EXTENDED_GCSE and ocbGCSE_oryg tests
        // VQZ_APPEAL. Check the pair, not the name, before changing either side.
        typed = {{ocbApplication, "TD_APPLICATION"}, {ocbContract, "TD_CONTRACT"}, {ocbExamination, "TD_EXAMINATION"},
                 {ocbFee, "TD_PMENT_RECEIPT"}, {ocbGCSE, "TD_GCSE"}, {ocbInterview, "TD_INTERVIEW"}, {ocbKW, "TD_KW"},
                 {ocbPictures, "TD_PHOTOS"}, {ocbQuestionnaire, "TD_QUESTIONNAIRE"}, {ocbUnvDegree, "TD_UNIV_DEGREE"},
                 {ocbWypis, "TD_PERSONAL_DATA"}, {ofLanguage, "ENR_LANG_1"}, {ofLanguage2, "ENR_LANG_2"},
                 {ofProvince, "PA_PROVINCE"}, {ofPowiat, "PA_POWIAT"}, {ofLangLevel, "ENR_LANG_1_LEV"},
                 {ofLangLevel2, "ENR_LANG_2_LEV"}, {ocbFitnessExam, "VQZ_CHAMP_CLASS"},
                 {ocbCombinedGCSE, "VQZ_EXTENDED_GCSE"}, {ocbGCSE_oryg, "VQZ_APPEAL"}};
        break;
      case 2:
        // For this type ocbVQZ_ExtendedGCSE tests GCSE_TYPE, whereas for type 3 the same control
        // tests VQZ_EXTENDED_GCSE.
        typed = {{ocbExamination, "TD_EXAMINATION"}, {ocbFee, "TD_PMENT_RECEIPT"}, {ocbGCSE, "TD_GCSE"},
                 {ofLanguage, "ENR_LANG_1"}, {ofVQZ_SportClassGroup, "VQZ_SPORT_CLASS"},
                 {ocbVQZ_AcceptedByDoc, "VQZ_ACCEPTED_BY_DOC"}, {ocbVQZ_Excused, "VQZ_EXCUSED"},
                 {ocbVQZ_Obligation, "VQZ_OBLIGATION"}, {ocbVQZ_Appeal, "VQZ_APPEAL"},
                 {ocbVQZ_MarksCerif, "VQZ_MARKS_CERTIF"}, {ocbVQZ_SportClass, "VQZ_SPORT_CLASS1"},
                 {ocbVQZ_ExtendedGCSE, "GCSE_TYPE"}};
        break;
      case 3:
        typed = {{ocbApplication, "TD_APPLICATION"}, {ocbContract, "TD_CONTRACT"}, {ocbExamination, "TD_EXAMINATION"},
                 {ocbFee, "TD_PMENT_RECEIPT"}, {ocbGCSE, "TD_GCSE"}, {ocbPictures, "TD_PHOTOS"},
                 {ocbWypis, "TD_PERSONAL_DATA"}, {ocbVQZ_Excused, "VQZ_EXCUSED"},
                 {ocbVQZ_ExtendedGCSE, "VQZ_EXTENDED_GCSE"}};
        break;
      case 4:
        typed = {{ocbGCSE, "TD_GCSE"}, {ocbExamination, "TD_EXAMINATION"}, {ofProvince, "PA_PROVINCE"},
                 {ofPowiat, "PA_POWIAT"}, {ocbContract, "TD_CONTRACT"}};
        break;
      default: break;
    }
    for (const auto& [control, field] : typed) {
      // The province has a function of its own, which is given the field name directly; the name
      // in its pair is not read.
      if (control == ofProvince) EnrTextCodesFilter(ofProvince, QStringLiteral("PA_PROVINCE"), f);
      else EnrBuildFilter(control, QLatin1String(field), f);
    }
    if (FLayout.RecrType == 2) f = EnrPracticalExam(ocbVQZ_ExamPract->ItemIndex(), f);
    // 11.
    if (cbEnrAppStip->ItemIndex() > 0) {
      // The key is forced to a whole number before it enters the SQL: " 12 " gives "A.CHRG_TYPE =
      // 12", and a text that is no number gives 0.
      f = AddWhereCondition(f, QStringLiteral(" and (A.CHRG_TYPE = ") +
                                   QString::number(StrToIntDef(cbEnrAppStip->SelectedKey().trimmed(), 0)) + u')');
      // The semester is tested only together with a chosen scholarship; cbStipSem alone changes
      // nothing.
      cbStipSem->BuildFilter(QStringLiteral("A.SEM"), f);
    }
    const QString income = ocbEnrIncome->SelectedKey();
    // An empty key or the text NULL means no income condition. NZ adds " and INCOME>0", anything
    // else " and INCOME=0".
    if (!income.isEmpty() && income.compare(QLatin1String("NULL"), Qt::CaseInsensitive) != 0)
      f += QStringLiteral(" and INCOME") + (income == QLatin1String("NZ") ? QStringLiteral(">0") : QStringLiteral("=0"));
    orfEnrStipMean->BuildFilter(QStringLiteral("MEAN_STIP"), f);
    orfEnrIncomeRange->BuildFilter(QStringLiteral("INCOME"), f);
    ocbEnrDorm->BuildFilter(QStringLiteral("DORM"), f);
  } catch (const std::exception&) {
    // The half-built text is dropped, since it may stop in the middle of the conditions.
    MsgError(QStringLiteral("(PrepareFilter) Błąd podczas przygotowywania filtru dla siatki !"));
    // The grid keeps to the candidates: never every student.
    return BaseSQL_Filter;
  }
  return f;
}

// Puts the current filters into effect. The modified flags are cleared only after the refresh, and
// must be cleared: the next change would otherwise find the old ones and report filters already
// applied as still pending.
void TFrameEnrCandidates::acApplyEnrFilterExecute(TObject*) {
  gCandidates->SetSQL_Filter(PrepareFilter());
  gCandidates->Refresh();
  for (TWinControl* p : {static_cast<TWinControl*>(pFilters), static_cast<TWinControl*>(pFiltersForPrinting),
                         static_cast<TWinControl*>(pEnrAdditionalFilters), static_cast<TWinControl*>(pFilterExtras)})
    ClearModifiedFlags(p);
  SetFilterModified(false);
  // Returns the user to the rows; the check avoids focusing a grid that cannot take the focus at
  // that moment.
  if (gCandidates->CanFocus()) gCandidates->SetFocus();
}

// Looks at all the controls again at each change instead of just setting the flag, so the pending
// state can also go away when no control counts as modified any more. The additional band takes
// part only when AdditionalRaisesModified is set.
void TFrameEnrCandidates::ofRecruitmentModifiedChanged() {
  if (FFilling || FCreating) return;
  bool any = AnyControlModified(pFilters) || AnyControlModified(pFiltersForPrinting);
  if (AdditionalRaisesModified) any = any || AnyControlModified(pEnrAdditionalFilters);
  SetFilterModified(any);
}

// Keeps three things in step: the flag, the apply actions and the look of the grid. A dark grid
// tells the user that the rows shown do not yet match the filters.
void TFrameEnrCandidates::SetFilterModified(bool AValue) {
  FFilterModified = AValue;
  for (TAction* a : {acApplyEnrFilter, acApplyFilterRecr, acApplyAdditionalFilters}) a->SetEnabled(AValue);
  gCandidates->SetDarkenGrid(AValue);
}

// ---------------------------------------------------------------- panels

void TFrameEnrCandidates::acToggleFiltersExecute() {
  pFilters->SetVisible(!pFilters->Visible());
  // Arranging is needed only when the panel has just been shown.
  if (pFilters->Visible()) TOOL_ArrangeFilterPanel(pFilters, false);
}

void TFrameEnrCandidates::acToggleFiltersRecrExecute() {
  pFiltersForPrinting->SetVisible(!pFiltersForPrinting->Visible());
  // The rows are placed first, then the panel is arranged around them.
  TOOL_ArrangeFilterRows(pFiltersForPrinting, 29, false);
  TOOL_ArrangeFilterPanel(pFiltersForPrinting, true);
}

void TFrameEnrCandidates::acToogleAdditionalFiltersExecute() {
  pEnrAdditionalFilters->SetVisible(!pEnrAdditionalFilters->Visible());
  TOOL_ArrangeFilterPanel(pEnrAdditionalFilters, false);
}

void TFrameEnrCandidates::acToggleDetailsExecute() {
  pDetails->SetVisible(!pDetails->Visible());
  // Needed because ShowDetails does nothing while the panel is hidden: the labels may still
  // describe an earlier row. When the panel has just been hidden, the call returns at once.
  ShowDetails();
}

void TFrameEnrCandidates::acCloseSearchExecute() { pSearching->SetVisible(false); }

void TFrameEnrCandidates::ShowDetails() {
  // FDestroying is tested first so that during teardown neither the panel nor the grid is asked
  // anything. With no current row the labels keep their former texts.
  if (FDestroying || !pDetails->Visible() || gCandidates->CachedRowsCurrent() <= 0) return;
  const auto cell = [this](const char* AColumn) { return gCandidates->GetCurrentRowCell(QString::fromLatin1(AColumn)).trimmed(); };
  // Gives "[number] NAME FORENAME". The column of the number comes from the layout, because it
  // depends on the recruitment type.
  lCandidate->SetCaption(u'[' + gCandidates->GetCurrentRowCell(FLayout.NumberColumn).trimmed() + QStringLiteral("] ") +
                         cell("NAME") + u' ' + cell("FORENAME"));
  TOOL_ShowTextInControl(lFinNo, cell("FINNO"), true);
  TOOL_ShowTextInControl(l_email, cell("EMAIL"), true);
  TOOL_ShowTextInControl(lPhone, cell("PA_PHONE_NO"), true);
  TOOL_ShowTextInControl(lPrevName, cell("PREV_NAME"), true);
  TOOL_ShowTextInControl(lAddress, cell("PA_STREET"), true);
  TOOL_ShowTextInControl(labCity, EnrTownLine(cell("PA_ZIP"), cell("PA_PLACE"), cell("PA_COUNTRY")), true);
}

// ---------------------------------------------------------------- navigator

void TFrameEnrCandidates::LigNavButtonClick(TObject*, int ANavBtn) {
  // Only the buttons the frame handles itself are listed; for the others, such as insert, delete
  // or refresh, this handler does nothing.
  switch (ANavBtn) {
    case onbPrint: PrintList(); break;
    case onbSearch:
      pSearching->SetVisible(!pSearching->Visible());
      // The surname is ready for typing as soon as the search bar opens; closing it leaves the
      // focus alone.
      if (pSearching->Visible() && eName->CanFocus()) eName->SetFocus();
      break;
    case onbFilters: acToggleFiltersExecute(); break;
    case onbDetails: acToggleDetailsExecute(); break;
    case onbCount: gCandidates->CountRecords(true); break;
    default: break;
  }
}

void TFrameEnrCandidates::PrintList() { EnrPrintCandidateList(this, gCandidates, eTitle->Text()); }

// Turns the field Enter was pressed in into a search scheme of the layout and starts the search.
// Blank text is ignored.
void TFrameEnrCandidates::SearchEnter(TLigEdit* AEdit) {
  const QString text = AEdit->Text().trimmed();
  if (text.isEmpty()) return;
  // The numbers are positions in FLayout.Schemes: 0 number, 1 surname, 2 previous surname, 4
  // album. Layouts must keep that order. The scheme of the given number is looked up by its title
  // instead.
  int scheme = 0;
  if (AEdit == eName) scheme = chbPrevName->Checked() ? 2 : 1;
  else if (AEdit == eAlbum) scheme = 4;
  else if (AEdit == eGivenNum) scheme = EnrSchemeIndex(FLayout, QStringLiteral("Nadany numer teczki, nazwisko, imię"));
  // Not every layout need have every scheme: with four of them the valid positions are 0 to 3, so
  // an album search, position 4, quietly does nothing.
  if (scheme < 0 || scheme >= int(FLayout.Schemes.size())) return;
  // The surname is looked for as typed in lower case; numbers as they are.
  const QString value = AEdit == eName ? LowerCasePL(text) : text;
  // 13 is the Enter key, which the key handler has already checked before calling.
  TOOL_GridSearchOnEnterMulti(13, scheme, AEdit, gCandidates, EnrSearchValues(FLayout, scheme, value));
  // If the search bar is hidden by now, its fields are emptied so that it opens blank next time;
  // while it stays open the typed text is kept for another try.
  if (!pSearching->Visible())
    for (TLigEdit* e : {eNumber, eName, eAlbum, eGivenNum}) e->SetText(QString());
}

bool TFrameEnrCandidates::IsShortCut(Word AKey, TShiftState AShift) {
  const TShortCut sc = ShortCut(AKey, AShift);
  // Esc belongs to the frame only while the search bar is open. Otherwise the key is reported as
  // not handled, which leaves it to the surrounding window.
  if (sc == acCloseSearch->ShortCut && !pSearching->Visible()) return false;
  return ActionListFrame->IsShortCut(sc);
}
