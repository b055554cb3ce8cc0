/*
 * Builds and runs the student list: search fields, filter pages, the main grid and a details pane
 * with the current student's semester headers. The semester combo decides between two modes, all
 * semesters from the students' table alone, or one semester with its header joined in; columns,
 * aliases, sort schemes and the stored layout follow that mode. Changed filters only darken the
 * grid and enable the apply action; acApplyFilterExecute then turns the controls into SQL through
 * PrepareFilter, sets up the grid again and refreshes it. Row changes drive the details pane, and
 * since its read may free the frame, an alive token is checked afterwards.
 */
#include "didactics/students/taFrameDidStudentsList.h"
#include "didactics/offer/taDidOfferAE.h"
#include "didactics/students/taDidCourseFilter.h"
#include "didactics/students/taDidGroupOps.h"
#include "didactics/units/taPickListUnit.h"
#include "dictionaries/windows/WindowParts.h"

#include <QScopeGuard>
#include <cmath>

#include "Components/controls/FormHelpers.h"
#include "Components/controls/LigGroupBox.h"
#include "Components/controls/LigPanel.h"
#include "Components/controls/LigPlace.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigCheckBox.h"
#include "Components/edits/LigEdit.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigFilter.h"
#include "Components/filters/LigPickFilter.h"
#include "Components/filters/LigRangeFilter.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigGridSortSchemes.h"
#include "Components/grids/LigNav.h"
#include "Components/monit/LigAdvPages.h"
#include "dictionaries/DataModel.DicLibrary.h"
#include "dictionaries/DataModel.DicManager.h"
#include "dictionaries/DataModel.Dictionaries.h"
#include "dictionaries/DataModel.GenericDic.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "foundation/link/DbAP.h"
#include "foundation/link/DbAP_Functions.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/text/LibStrings.h"
#include "foundation/utils/DbConvert.h"
#include "middletier/DataModel.G.Settings.h"
#include "platform/core/Messages.h"
#include "platform/core/SysUtils.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/MakeAction.h"
#include "security/taDBAccess.h"
#include "shell/main/taMain.h"
#include "shell/settings/taSettings.h"
#include "shell/tools/taRecordSpy.h"
#include "shell/tools/taTools_ExamMarks.h"
#include "shell/tools/taTools_Fillers.h"
#include "shell/tools/taTools_Finance.h"
#include "shell/tools/taTools_Grid.h"
#include "students/lists/taFrameEwdStudentsList.h"
#include "students/numbering/Tools.Common.h"

namespace {

// Settings keys of the grid's working layout, one for each mode, because the modes show different
// columns. FAllSems selects the key on both save and load, so it has to match the mode the grid
// was last set up for.
const QString LayoutAll = QStringLiteral("STUD_LAYOUT_ALL_TMP");
const QString LayoutOne = QStringLiteral("STUD_LAYOUT_ONE_TMP");

// The study fields that come from the semester header in the one-semester mode.
const QStringList SemesterFields = {
    "ITS",  "IPS",  "FAC",   "BRANCH", "STYP",  "SSYS",  "PROFILE",       "MJR",        "SPC",           "SPZ",
    "SEMNO", "MEAN1", "MEAN2", "MEAN3", "MEAN4", "MEAN5", "SEMBEG_STATUS", "SEM_STATUS", "SEMEND_STATUS",
    "EXTENDED_SESSION", "KZS"};

// Modes is a bit mask tested with "and": a value of 3 passes in both modes, a value of 2 only with
// one semester. Width 0 means that SetupStudentGrid sets no width. Bound is false for a column
// without a field of its own in the select, such as a merged or computed one.
struct TColumnDef {
  const char* Name;
  const char* Title;
  int Width;
  int Modes;  // 1: all semesters, 2: one semester, 3: both
  bool Bound = true;
};

// The order here is the order of the columns handed to the grid. A new bound column also has to
// exist in the students' table, or in the semester header if its name is listed in SemesterFields,
// because the select is built from these names.
const TColumnDef Columns[] = {
    {"ALBUM", "Album", 62, 3},
    {"DEGNO", "Fak.", 29, 3},
    {"REC_KIND", "Rodzaj", 53, 3},
    {"STATUS", "Status", 45, 3},
    {"MERG_NME_FNME", "Nazwisko i imię", 150, 3, false},
    {"BRANCH", "Filia", 47, 3},
    {"STYP", "Dyplom", 52, 3},
    {"SSYS", "System", 68, 3},
    {"PROFILE", "Profil", 100, 3},
    {"MERG_MJR_INFO", "Kierunek", 100, 3, false},
    {"SEMNO", "Sem.", 37, 3},
    {"SEMBEG_STATUS", "Pocz.sem.", 66, 3},
    {"SEM_STATUS", "Status sem.", 75, 3},
    {"SEMEND_STATUS", "Koniec sem.", 77, 3},
    {"ITS", "ITS", 40, 3},
    {"IPS", "IPS", 40, 3},
    {"UNV_REGPOS", "Poz og.ucz", 68, 3},
    {"UNV_REGLAB", "Lab og.ucz", 68, 3},
    {"UNV_REGTS", "Czas og.ucz", 75, 3},
    {"CHANGE_PASS", "Zmiana hasła", 55, 3},
    {"BLOCK", "Blokada konta", 50, 3},
    {"FAC_REGPOS", "Poz wydz", 80, 3},
    {"FAC_REGLAB", "Lab wydz", 75, 3},
    {"FAC_REGTS", "Czas wydz", 82, 3},
    {"MEAN1", "Śred.1", 52, 2},
    {"MEAN2", "Śred.2", 52, 2},
    {"MEAN3", "Śred.3", 52, 2},
    {"MEAN4", "Śred.4", 52, 2},
    {"MEAN5", "Śred.5", 52, 2},
    {"MEAN6", "Śred.6", 52, 3},
    {"MEAN7", "Śred.7", 52, 3},
    {"MEAN8", "Śred.8", 52, 3},
    {"MEAN_DID", "Śred.dyd.", 63, 3},
    {"MEAN_STIP", "Śred.styp.", 65, 3},
    {"REGDATE", "Data wpisu", 60, 2, false},
    {"ENDDATE", "Koniec sem.", 60, 2, false},
    {"HR_REG", "Godz.wpis", 60, 2, false},
    {"HR", "Godz.zal.", 60, 2, false},
    {"CP_REG", "PK wpis", 60, 2, false},
    {"CP", "PK uzysk.", 60, 2, false},
    {"CP_EXCEPT", "PK wpis.ręcznie", 60, 2, false},
    {"CP_ALL", "Wszystkie PK", 60, 2, false},
    {"HR_ALL", "Wszystkie Godz.", 60, 2, false},
    {"INCOME", "Dochód", 0, 3},
    {"PESEL", "PESEL", 0, 3},
    {"LIBRARY_NO", "Nr biblioteczny", 0, 1},
    {"ACCOUNT_ACTIVE", "Konto aktywne", 0, 3},
    // The row colouring reads the marks from a grid column: never shown.
    {"MARKED", "MARKED", 0, 3},
};

// Fields read with each row although they have no column in the table above. The merged columns
// take NAME, FORENAME, UNV, FAC, MJR, SPC and SPZ from here, and the edit, delete and identity
// code reads UNV, FAC or ID from the current row.
const QString ExtraBoth = QStringLiteral(
    "ID,NAME,PREV_NAME,FORENAME,UNV,FAC,SPC,SPZ,MJR,SEX,EMAIL,EMAIL1,ENR_LANG_1,ENR_LANG_2,ENR_LANG_1_LEV,"
    "ENR_LANG_2_LEV,ID_CARD_COUNTRY,NAME_PREFIX,MJR_NUMBER,STUDY_FREE,TOWN_SIZE,PA_PROVINCE,TA_PROVINCE,"
    "EXTENDED_SESSION,KZS,USE_CA,CA_STREET,CA_PLACE,CA_PROVINCE,CA_ZIP,CA_POSTOFFICE,CA_COUNTRY,CA_PHONE_NO,CA_POWIAT,"
    "CA_COMMUNE,CA_EMAIL");
// Added only in the all-semesters mode. It starts with a comma because it is appended directly to
// ExtraBoth.
const QString ExtraAll = QStringLiteral(
    ",TD_CONTRACT_NO,BIRTH_DATE,ID_CARD_NO,ID_CARD_ISSUED,PA_STREET,PA_PLACE,PA_ZIP,USE_PA,TA_STREET,TA_PLACE,TA_ZIP,"
    "FOREIGN_STUDY_RULES");

QStringList Lines(const QString& ACrLf) {
  // Accepts both CR LF and bare LF. Empty lines at the end are dropped, but empty lines in the
  // middle stay, since callers pair the lists of IDs and names by position.
  QStringList out = ACrLf.split(QRegularExpression(QStringLiteral("\r?\n")));
  while (!out.isEmpty() && out.last().isEmpty()) out.removeLast();
  return out;
}

void DictionaryColumn(TLigGrid* AGrid, const QString& AColumn, const QString& AKeys, const QString& AShown,
                      const QString& APicks) {
  // The dictionaries' texts are joined again with a plain line feed. The keys, the shown texts and
  // the pick list texts belong together by position, so the three lists must come from the same
  // selection of entries.
  AGrid->SetColumnDataTypeDictionary(AColumn, Lines(AKeys).join(u'\n'), Lines(AShown).join(u'\n'),
                                     Lines(APicks).join(u'\n'), dcdShowPickListItems);
}

// The codes of a pick filter's text split at "," and ";", trimmed, each a
// quoted literal; empty when the filter means all.
QString QuotedCodes(TLigPickFilter* AFilter, const QString& AAllCaption) {
  const QString text = AFilter->Text().trimmed();
  // An empty text, the caption for "all" in either letter case and the control's own all-selected
  // state each mean no restriction, and the caller then adds no condition.
  if (text.isEmpty() || text.compare(AAllCaption, Qt::CaseInsensitive) == 0 || AFilter->IsAllSelected()) return {};
  QStringList out;
  for (const QString& piece : text.split(QRegularExpression(QStringLiteral("[,;]")), Qt::SkipEmptyParts))
    if (!piece.trimmed().isEmpty()) out << QuotedStr(piece.trimmed());
  // The text "A1, B2;" becomes 'A1','B2', ready to stand inside an IN list. The space is trimmed
  // and the empty piece after the last separator is skipped.
  return out.join(u',');
}

// The integers of a pick filter's keys (or its text when it has none).
QString IntegerKeys(TLigPickFilter* AFilter, const QString& AAllCaption) {
  if (AFilter->IsAllSelected()) return {};
  // The keys of the last pick, else the numbers typed.
  QString text = AFilter->KeyValues().trimmed();
  if (text.isEmpty()) text = AFilter->Text().trimmed();
  if (text.compare(AAllCaption, Qt::CaseInsensitive) == 0) return {};
  QStringList out;
  for (const QString& piece : text.split(QRegularExpression(QStringLiteral("[,;]")), Qt::SkipEmptyParts)) {
    bool ok = false;
    const int v = piece.trimmed().toInt(&ok);
    // Pieces that are not integers are dropped: "12, 7x; 9" gives "12,9". If nothing is left the
    // result is empty, which callers treat as no restriction.
    if (ok) out << QString::number(v);
  }
  return out.join(u',');
}

// The checked IDs of a list filter as integers.
QString IntegerIDs(TLigFilter* AFilter) {
  // Stays empty when the filter does not restrict, and callers then skip their condition. Each ID
  // passes through an integer conversion, so only numbers reach the SQL text.
  QStringList keys;
  if (AFilter->Restricts())
    for (const QString& k : AFilter->IDsForSelectedItems().split(u',', Qt::SkipEmptyParts))
      keys << QString::number(k.trimmed().toInt());
  return keys.join(u',');
}

}  // namespace

TDateTime DateYearsBack(TDateTime AValue, int AYears) { return IncYear(AValue, -AYears); }

bool LimitRangeToThreeYears(TDateTime AFrom, TDateTime& ATo) {
  const double days = ATo.Value() - AFrom.Value();
  // Started years count as whole ones. A range of 1500 days gives 1500 / 365.25 = 4.11, rounded up
  // to 5, so the end moves back by 5 - 3 = 2 years. The start is never moved, and a range whose
  // end lies before its start gives a value below 3 and is left alone.
  const int years = int(std::ceil(days / 365.25));
  if (years <= 3) return false;
  ATo = DateYearsBack(ATo, years - 3);
  return true;
}

TFrameDidStudentsList::TFrameDidStudentsList(TComponent* AOwner) : TLigFrame(AOwner) {}

// Creates the controls from top to bottom. The order carries dependencies: the button panel has to
// exist before the menus and bars are built, and the filter pages before anything reads them. No
// data is read here for the grid; DoCreate fills the filters and sets up the columns later.
void TFrameDidStudentsList::AfterConstruction() {
  TLigFrame::AfterConstruction();
  SetBounds(0, 0, 1100, 700);
  pNavigator = PlaceControl<TLigPanel>(this, this, "pNavigator", 0, 0, 1100, 38);
  pNavigator->SetAlign(alTop);
  LigNav = PlaceControl<TLigNav>(this, pNavigator, "LigNav", 4, 3, 400, 32);
  pButtons = PlaceControl<TLigPanel>(this, pNavigator, "pButtons", 980, 2, 116, 34);
  pButtons->SetAlign(alRight);
  btnClose = PlaceControl<TLigBitBtn>(this, pButtons, "btnClose", 4, 2, 108, 30);
  btnClose->SetCaption(QStringLiteral("Zamknij"));
  BuildFunctionsMenu();
  BuildButtonBars();

  pSearching = PlaceControl<TLigPanel>(this, this, "pSearching", 0, 38, 1100, 30);
  pSearching->SetAlign(alTop);
  eAlbum = PlaceControl<TLigEdit>(this, pSearching, "eAlbum", 4, 4, 170, 22);
  eAlbum->SetCaption(QStringLiteral("Album :"));
  eAlbum->SetMaxLength(15);
  eAlbum->SetDataType(edtCardinal);
  eAlbum->SetHint(QStringLiteral("Klawisze CTRL+1 - wyszukiwanie po numerze albumu"));
  // Enter has to reach the key handlers below, where it starts a search, instead of moving the
  // focus to the next field. The name and PESEL fields are set the same way.
  eAlbum->EnterAsTab = false;
  eName = PlaceControl<TLigEdit>(this, pSearching, "eName", 180, 4, 260, 22);
  eName->SetCaption(QStringLiteral("Nazwisko :"));
  eName->SetMaxLength(30);
  eName->SetCharCase(ecUpperCase);
  eName->SetHint(QStringLiteral("Klawisze CTRL+2 - wyszukiwanie po nazwisku"));
  eName->EnterAsTab = false;
  chbPrevName = PlaceControl<TLigCheckBox>(this, pSearching, "chbPrevName", 446, 6, 24, 18);
  chbPrevName->SetHint(QStringLiteral("Poprzednie nazwisko"));
  ePESEL = PlaceControl<TLigEdit>(this, pSearching, "ePESEL", 480, 4, 200, 22);
  ePESEL->SetCaption(QStringLiteral("PESEL :"));
  ePESEL->SetDataType(edtCardinal);
  ePESEL->EnterAsTab = false;
  btnCloseSearch = PlaceControl<TLigBitBtn>(this, pSearching, "btnCloseSearch", 690, 2, 26, 26);
  btnCloseSearch->SetCaption(QStringLiteral("X"));
  btnCloseSearch->OnClick = [this](TObject*) { acCloseSearchExecute(); };
  // Codes 27 and 13 are Esc and Enter. The search starts only when the trimmed text is a whole
  // number. It passes the album together with the chosen university, which are the first two
  // columns of sort scheme 0 in AddSortSchemes.
  eAlbum->OnKeyPress = [this](TObject*, QChar& AKey) {
    if (AKey == QChar(27)) return acCloseSearchExecute();
    if (AKey != QChar(13)) return;
    bool ok = false;
    eAlbum->Text().trimmed().toLongLong(&ok);
    if (!ok) return;
    SearchReadingHeadersOnce([this] {
      TOOL_GridSearchOnEnterMulti(13, 0, eAlbum, gStudents, {eAlbum->Text().trimmed(), ocbUnv->SelectedKey()});
    });
  };
  // Enter released in the album field: the pick list's search by album alone.
  eAlbum->OnKeyUp = [this](TObject*, Word& AKey, TShiftState) {
    if (AKey != 13 || !AlbumSearchOnKeyUp) return;
    SearchReadingHeadersOnce([this] { TOOL_GridSearchOnEnter(13, 0, eAlbum, gStudents, false, true); });
  };
  eName->OnKeyUp = [this](TObject*, Word& AKey, TShiftState) {
    if (AKey == 27) return acCloseSearchExecute();
    if (AKey != 13) return;
    // The scheme number follows the check box: 2 sorts and searches by the previous name, 1 by the
    // current name. These numbers are positions in the list that AddSortSchemes builds.
    SearchReadingHeadersOnce(
        [this] { TOOL_GridSearchOnEnter(13, chbPrevName->Checked() ? 2 : 1, eName, gStudents, true, true); });
  };

  pFilters = PlaceControl<TLigPanel>(this, this, "pFilters", 0, 68, 1100, 190);
  pFilters->SetAlign(alTop);
  apFilters = PlaceControl<TLigAdvPages>(this, pFilters, "apFilters", 0, 0, 980, 190);
  apFilters->SetAlign(alClient);
  pFilterButtons = PlaceControl<TLigPanel>(this, pFilters, "pFilterButtons", 980, 0, 120, 190);
  pFilterButtons->SetAlign(alRight);
  btnApplyFilter = PlaceControl<TLigBitBtn>(this, pFilterButtons, "btnApplyFilter", 4, 24, 112, 26);
  btnApplyFilter->SetCaption(QStringLiteral("Filtruj"));
  btnClearAll = PlaceControl<TLigBitBtn>(this, pFilterButtons, "btnClearAll", 4, 54, 112, 26);
  btnClearAll->SetCaption(QStringLiteral("Czyszczenie filtrów"));
  btnClearAll->SetHint(btnClearAll->Caption());
  btnClearAll->OnClick = [this](TObject*) { btnClearAllClick(); };
  btnClearPolonRaport = PlaceControl<TLigBitBtn>(this, pFilterButtons, "btnClearPolonRaport", 4, 84, 112, 26);
  btnClearPolonRaport->SetCaption(QStringLiteral("Wyjdź z trybu pliku"));
  btnClearPolonRaport->SetVisible(false);
  btnClearPolonRaport->OnClick = [this](TObject*) { btnClearPolonRaportClick(); };
  BuildFilterPages();

  pMain = PlaceControl<TLigPanel>(this, this, "pMain", 0, 258, 1100, 442);
  pMain->SetAlign(alClient);
  pDetails = PlaceControl<TLigPanel>(this, pMain, "pDetails", 0, 259, 1100, 183);
  pDetails->SetAlign(alBottom);
  gbStdSem = PlaceControl<TLigGroupBox>(this, pDetails, "gbStdSem", 0, 0, 1100, 183);
  gbStdSem->SetAlign(alClient);
  gbStdSem->SetCaption(QStringLiteral("Dane szczegółowe"));
  BuildSemHeaderPane();
  gStudents = PlaceControl<TLigGrid>(this, pMain, "gStudents", 0, 0, 1100, 259);
  gStudents->SetAlign(alClient);
  gStudents->OnAfterRequestRows = [this](TObject*) { gStudentsAfterRequestRows(); };
  gStudents->OnBeforeFirstRequest = [this](TObject*) { gStudentsBeforeFirstRequest(); };
  ePESEL->OnKeyUp = [this](TObject*, Word& AKey, TShiftState) { ePESELKeyUp(AKey); };

  ActionListFrame = Make<TActionList>(this);
  const auto action = [this](const char* AName, const char* AShortCut, const char* AHint, std::function<void()> ARun) {
    return MakeAction(this, ActionListFrame, AName, AShortCut, AHint, std::move(ARun));
  };
  acSearch1 = action("acSearch1", "Ctrl+1", "", [this] { acSearch1Execute(); });
  acSearch2 = action("acSearch2", "Ctrl+2", "", [this] { acSearch2Execute(); });
  acCloseSearch = action("acCloseSearch", "Esc", "Zamknij panel wyszukiwania (Skrót: ESC)",
                         [this] { acCloseSearchExecute(); });
  // Esc is a live shortcut only while the search panel is visible. IsShortCut makes the same test,
  // because it may be asked before this update has run.
  acCloseSearch->OnUpdate = [this](TObject*) { acCloseSearch->SetEnabled(pSearching->Visible()); };
  acToggleFilters = action("acToggleFilters", "Ctrl+3", "Zamknij panel z filtrami (Skrót: Ctrl+3)",
                           [this] { acToggleFiltersExecute(); });
  acToggleDetails = action("acToggleDetails", "Ctrl+4", "Zamknij panel z danymi szczegółowymi (Skrót: Ctrl+4)",
                           [this] { acToggleDetailsExecute(); });
  acApplyFilter =
      action("acApplyFilter", "Ctrl+6", "Zastosowanie aktualnego filtra", [this] { acApplyFilterExecute(); });
  // The button takes its enabled state from the action, so SetFilterModified needs to switch only
  // acApplyFilter.
  btnApplyFilter->SetAction(acApplyFilter);
  OnResize = [this](TObject*) { FrameResize(); };
}

void TFrameDidStudentsList::BeforeDestruction() {
  // Set before anything is taken apart. Unlinking or freeing the grid may still report a row
  // change, and gStudentsCurrentRowChange and SearchReadingHeadersOnce return at once when they
  // see this flag.
  FDestroying = true;
  // The grid goes before the navigator's bar: they forget each other first.
  if (LigNav) LigNav->SetLigGrid(nullptr);
  if (gStudents) gStudents->SetLigNavigator(nullptr);
  TLigFrame::BeforeDestruction();
}

void TFrameDidStudentsList::BuildFilterPages() {
  // Four of the pages share the caption "Specjalizowane". DoCreate hides those four and shows at
  // most one, chosen by the school variant.
  const auto page = [this](TLigAdvPage*& APage, const char* AName, const char* ACaption) {
    APage = Make<TLigAdvPage>(this);
    APage->SetName(QString::fromLatin1(AName));
    APage->SetAdvPages(apFilters);
    APage->SetCaption(QString::fromUtf8(ACaption));
  };
  page(apBasic, "apBasic", "Podstawowe");
  page(apExtended, "apExtended", "Rozszerzone");
  page(apPaid, "apPaid", "Dodatkowe");
  page(apSpecialized_VQZ, "apSpecialized_VQZ", "Specjalizowane");
  page(apSpecialized_HQ, "apSpecialized_HQ", "Specjalizowane");
  page(apSpecialized_TAVIK, "apSpecialized_TAVIK", "Specjalizowane");
  page(apSpecialized_KJ, "apSpecialized_KJ", "Specjalizowane");

  // Each page's controls in columns of six; the next one goes below.
  std::map<TLigAdvPage*, int> placed;
  const auto place = [&](TLigEdit* AControl, TLigAdvPage* APage) {
    // The counter is kept for each page, so a control's position depends on the order of the calls
    // below. The eighth control has i = 7 and lands in the second column and second row, at x = 4
    // + 240 = 244 and y = 4 + 26 = 30.
    const int i = placed[APage]++;
    AControl->SetBounds(4 + (i / 6) * 240, 4 + (i % 6) * 26, 232, 22);
    AControl->SetCtX(96);
    // Both events lead to the same check, so the apply button reacts whichever of the two a
    // control raises. Controls that need another reaction replace the handler after this call.
    AControl->OnModifiedChanged = [this](TObject*) { ofModifiedChanged(); };
    AControl->OnChange = [this](TObject*) { ofModifiedChanged(); };
  };
  const auto combo = [&](TLigComboBox*& AField, TLigAdvPage* APage, const char* AName, const char* ACaption) {
    // The position given here is provisional; place moves the control to its cell on the page.
    AField = PlaceControl<TLigComboBox>(this, APage, AName, 0, 0, 232, 22);
    AField->SetCaption(QString::fromUtf8(ACaption));
    AField->SetIsFilter(true);
    place(AField, APage);
  };
  const auto list = [&](TLigFilter*& AField, TLigAdvPage* APage, const char* AName, const char* ACaption) {
    AField = PlaceControl<TLigFilter>(this, APage, AName, 0, 0, 232, 22);
    AField->SetCaption(QString::fromUtf8(ACaption));
    AField->OnCloseUp = [this](TObject*) { ofModifiedChanged(); };
    place(AField, APage);
  };
  const auto range = [&](TLigRangeFilter*& AField, TLigAdvPage* APage, const char* AName, const char* ACaption,
                         TFilterRangeType AType = frDate) {
    AField = PlaceControl<TLigRangeFilter>(this, APage, AName, 0, 0, 232, 22);
    AField->SetCaption(QString::fromUtf8(ACaption));
    AField->SetFilterRangeType(AType);
    AField->OnCloseUp = [this](TObject*) { ofModifiedChanged(); };
    place(AField, APage);
  };
  const auto pick = [&](TLigPickFilter*& AField, TLigAdvPage* APage, const char* AName, const char* ACaption,
                        const char* AAll) {
    AField = PlaceControl<TLigPickFilter>(this, APage, AName, 0, 0, 232, 22);
    AField->SetCaption(QString::fromUtf8(ACaption));
    AField->SetCharCase(ecUpperCase);
    // This caption is also compared in PrepareFilter: QuotedCodes and IntegerKeys are given
    // "WSZYSTKIE" or "WSZYSCY" as text. Changing it in one place only would make the caption look
    // like a typed code.
    AField->SetCaptionAll(QString::fromUtf8(AAll));
    AField->SetIsFilter(true);
    // Codes may be typed; the pick lists not in this program yet leave
    // the "..." button without a handler.
    AField->OnExit = [AField](TObject*) {
      // A field left empty goes back to the "all" state, so clearing the text by hand removes the
      // restriction.
      if (AField->Text().trimmed().isEmpty()) AField->Reset();
    };
    place(AField, APage);
  };

  combo(ocbSem, apBasic, "ocbSem", "Semestr:");
  combo(ocbUnv, apBasic, "ocbUnv", "Uczelnia:");
  list(ofMajors, apBasic, "ofMajors", "Kierunek:");
  list(ofFaculty, apBasic, "ofFaculty", "Fakultet:");
  list(ofSemBegStatus, apBasic, "ofSemBegStatus", "Pocz.sem:");
  list(ofSemStatus, apBasic, "ofSemStatus", "Status sem:");
  list(ofSemEndStatus, apBasic, "ofSemEndStatus", "Koniec.sem:");
  list(ofBranch, apBasic, "ofBranch", "Filia:");
  list(ofSemNO, apBasic, "ofSemNO", "Nr Sem.:");
  combo(ocbCitizenships, apBasic, "ocbCitizenships", "Obcokr.:");
  list(ofRecKind, apBasic, "ofRecKind", "Archiwa:");
  list(ofSystem, apBasic, "ofSystem", "System:");
  list(ofDegree, apBasic, "ofDegree", "Dyplom:");
  list(ofStatus, apBasic, "ofStatus", "Status:");
  combo(ocbSex, apBasic, "ocbSex", "Płeć:");
  range(orfFinishDate, apBasic, "orfFinishDate", "Lata zak:");
  orfFinishDate->SetCaptionAll(QStringLiteral("Dowolne"));
  pick(opfGroup, apBasic, "opfGroup", "Grupy:", "WSZYSTKIE");
  opfGroup->OnHandlePickList = [this](TObject*, QString& AText, QString& AKeys) { opfGroupHandlePickList(AText, AKeys); };
  combo(cbPESEL, apBasic, "cbPESEL", "PESEL:");
  pick(opfFrame, apBasic, "opfFrame", "Ramówka:", "WSZYSCY");
  opfFrame->OnHandlePickList = [this](TObject*, QString& AText, QString& AKeys) { opfFrameHandlePickList(this, AText, AKeys); };
  list(ofProfile, apBasic, "ofProfile", "Profil:");
  ofMajors->DropDownCount = 20;

  combo(ocbAuditing, apExtended, "ocbAuditing", "Wolni sł:");
  combo(cbDisability, apExtended, "cbDisability", "Niepełnospr.:");
  range(rfBadanieDo, apExtended, "rfBadanieDo", "Ważn. bad. lek.:");
  rfBadanieDo->SetHint(QStringLiteral("Ważne badania lekarskie"));
  list(filtrLang1, apExtended, "filtrLang1", "Język 1:");
  list(filtrLang2, apExtended, "filtrLang2", "Język 2:");
  list(filtrLangLev1, apExtended, "filtrLangLev1", "Poziom:");
  list(filtrLangLev2, apExtended, "filtrLangLev2", "Poziom:");
  combo(ocbITS, apExtended, "ocbITS", "ITS:");
  combo(ocbIPS, apExtended, "ocbIPS", "IPS:");
  combo(cmbGcseType, apExtended, "cmbGcseType", "Matura:");
  combo(cbPhoto, apExtended, "cbPhoto", "Zdjęcie:");
  combo(cbObiegowka, apExtended, "cbObiegowka", "Obiegówka:");
  range(rfImmatrDates, apExtended, "rfImmatrDates", "Data immatr.:");
  rfImmatrDates->SetCaptionAll(QStringLiteral("Wszystkie"));
  pick(opfPromoter, apExtended, "opfPromoter", "Promotor:", "WSZYSCY");
  // The teachers' names shown, their IDs the keys.
  opfPromoter->OnHandlePickList = [this](TObject*, QString& AText, QString& AKeys) {
    QString names, keys;
    // With no hook installed, or when the hook reports no choice, the text and keys stay as they
    // were.
    if (!PickTeachersByIdHook || !PickTeachersByIdHook(this, names, keys)) return;
    AText = names;
    AKeys = keys;
  };
  combo(cbELSApplication, apExtended, "cbELSApplication", "ELS, wniosek:");
  combo(cbELSIssued, apExtended, "cbELSIssued", "ELS, wydano:");
  combo(cbScholarship, apExtended, "cbScholarship", "Pomoc materialna:");
  combo(cbGraduateSurvey, apExtended, "cbGraduateSurvey", "Ankieta absol.:");
  combo(cbBHPTraining, apExtended, "cbBHPTraining", "Szkolenie BHP:");
  combo(cbCanProccessPersonalData, apExtended, "cbCanProccessPersonalData", "Prztw. danych:");
  range(rfRegisterDates, apExtended, "rfRegisterDates", "Data rejestracji:");
  list(lfPermissions, apExtended, "lfPermissions", "Uprawn.:");
  lfPermissions->SetCaptionNone(QStringLiteral("Nie wybrano"));

  list(filtrStudMedicalExams, apPaid, "filtrStudMedicalExams", "Badanie lekarskie:");
  filtrStudMedicalExams->SetNegationEnabled(true);
  pick(pfExam, apPaid, "pfExam", "Test:", "WSZYSTKIE");
  // The tests' names as the pick list gives them; only picked, never typed.
  pfExam->SetCharCase(ecNormal);
  pfExam->SetReadOnly(true);
  pfExam->OnHandlePickList = [this](TObject*, QString& AText, QString& AKeys) { pfExamHandlePickList(AText, AKeys); };
  pfExam->OnClickClearBtn = [this](TObject*) { pfExamClickClearBtn(); };
  combo(cbMarkDic, apPaid, "cbMarkDic", "Typ oceny :");
  // Replaces the handler that place has set. cbMarkDicModifiedChanged first refills the marks for
  // the chosen scale and then calls ofModifiedChanged itself, so the apply button still reacts.
  cbMarkDic->OnChange = [this](TObject*) { cbMarkDicModifiedChanged(); };
  list(cbExamMark, apPaid, "cbExamMark", "Ocena:");
  // Called only now because it passes both the scale and the mark control, and the mark control is
  // created on the line above.
  pfExamClickClearBtn();
  range(rfPhotoStatusChange, apPaid, "rfPhotoStatusChange", "Zmiana statusu:", frDateTime);
  list(filtrPhotoStatus, apPaid, "filtrPhotoStatus", "Status zdjęcia:");

  combo(cbCurrentStudy, apSpecialized_TAVIK, "cbCurrentStudy", "Obecnie studiuje :");
  combo(cbMultipleMajors, apSpecialized_TAVIK, "cbMultipleMajors", "Wiele kierunków :");
  list(lfDegnoCount, apSpecialized_HQ, "lfDegnoCount", "Liczba fakultetów:");
  lfDegnoCount->SetCaptionAll(QStringLiteral("Dowolne"));
  list(lfMajorNo, apSpecialized_HQ, "lfMajorNo", "Numer kierunku:");
  combo(cbMajorFee, apSpecialized_HQ, "cbMajorFee", "Kierunek płatny :");
  combo(cbSSchool, apSpecialized_KJ, "cbSSchool", "Typ szkoły średniej :");
  combo(elsPayment, apSpecialized_VQZ, "elsPayment", "ELS, wpłata :");
  range(elsPaymentDate, apSpecialized_VQZ, "elsPaymentDate", "Data wpłaty:");
  list(lfTaProvince, apSpecialized_VQZ, "lfTaProvince", "Województwo (tymcz.):");
  list(lfPaProvince, apSpecialized_VQZ, "lfPaProvince", "Województwo (stały):");
  combo(ocbVQZExtendedSession, apSpecialized_VQZ, "ocbVQZExtendedSession", "Sesja przedłużona :");
  combo(cbKZS, apSpecialized_VQZ, "cbKZS", "KZS :");
  combo(cbSurvey, apSpecialized_VQZ, "cbSurvey", "Ankieta :");
  combo(ocbVQZDefencePostponed, apSpecialized_VQZ, "ocbVQZDefencePostponed", "Obrona przesunięta :");
  range(filtrDefenceDate, apSpecialized_VQZ, "filtrDefenceDate", "Data obrony:");
  pick(pfUnits, apSpecialized_VQZ, "pfUnits", "Zajęcia:", "WSZYSTKIE");
  pfUnits->OnHandlePickList = [this](TObject*, QString& AText, QString& AKeys) { pfUnitsHandlePickList(AText, AKeys); };
  // Stands one row below pfUnits without going through place, so a further control placed on this
  // page would take the same cell. It decides whether students on the chosen courses are included
  // or excluded.
  pfUnitsCheckbox = PlaceControl<TLigCheckBox>(this, apSpecialized_VQZ, "pfUnitsCheckbox", pfUnits->Left(),
                                               pfUnits->Top() + 26, 120, 18);
  pfUnitsCheckbox->SetCaption(QStringLiteral("Zapisani"));
  pfUnitsCheckbox->SetChecked(true);
  // This check box has none of the handlers that place connects, so it marks the filter as changed
  // directly.
  pfUnitsCheckbox->OnClick = [this](TObject*) { SetFilterModified(true); };
  for (TLigRangeFilter* r : {elsPaymentDate, filtrDefenceDate}) {
    // Never a full range: one day until the user or a layout changes it.
    r->SetDateFrom(EncodeDate(2011, 8, 17));
    r->SetDateTo(EncodeDate(2011, 8, 17));
    r->SetFullRange(false);
  }
  // Replaces the general handler, so the range is shortened silently as soon as the drop-down
  // closes and before the change is noted. The defence date shares this handler, and each call
  // checks both ranges.
  elsPaymentDate->OnCloseUp = [this](TObject*) {
    LimitVqzRanges(false);
    ofModifiedChanged();
  };
  filtrDefenceDate->OnCloseUp = elsPaymentDate->OnCloseUp;

  // The fixed items.
  using TItems = std::initializer_list<std::pair<const char*, const char*>>;
  // The keys are pieces of SQL, quotes included, which the combo puts into its own condition. The
  // empty key stands for no condition.
  const TItems yesNo = {{"Wszyscy", ""}, {"Tak", "'T'"}, {"Nie", "'N'"}};
  const TItems allYesNo = {{"Wszystkie", ""}, {"Tak", "1"}, {"Nie", "0"}};
  // The first item becomes the selected one, so each list here has to start with its "all" entry.
  // PrepareFilter relies on that where it tests ItemIndex() > 0.
  const auto items = [](TLigComboBox* ACombo, TItems AItems) {
    for (const auto& [caption, key] : AItems) ACombo->AddItem(QString::fromUtf8(caption), QString::fromUtf8(key));
    ACombo->SetItemIndex(0);
  };
  // These keys are complete conditions; PrepareFilter puts " AND " in front and adds them
  // unchanged.
  items(ocbCitizenships, {{"Wszyscy", ""}, {"Tak", "CITIZENSHIPS <> 'PL'"}, {"Nie", "CITIZENSHIPS='PL'"}});
  items(ocbSex, {{"Wszyscy", ""}, {"Mężczyźni", "'M'"}, {"Kobiety", "'K'"}});
  // The PESEL keys are compared word for word in PrepareFilter, so a changed key would silently
  // switch its condition off.
  items(cbPESEL, {{"Wszyscy", "Wszyscy"}, {"Jest", "Jest"}, {"Nie ma", "Nie ma"}, {"Duplikaty", "Duplikaty"}});
  for (TLigComboBox* c : {ocbAuditing, cbDisability, cbObiegowka, cbELSIssued, cbGraduateSurvey, cbBHPTraining,
                          cbCanProccessPersonalData, cbCurrentStudy, ocbVQZExtendedSession, cbKZS})
    items(c, yesNo);
  // The keys are reversed against common use: "0" is yes and "1" is no. PrepareFilter relies on
  // this when it turns "0" into the database's true value, and "-1" adds no condition.
  for (TLigComboBox* c : {ocbITS, ocbIPS}) items(c, {{"Wszystkie", "-1"}, {"Tak", "0"}, {"Nie", "1"}});
  // Unlike the citizenship keys, these already bring their own " AND ", and PrepareFilter adds
  // them as they stand.
  items(cbPhoto, {{"Wszyscy", ""}, {"Jest", " AND PHOTO_ID >0"}, {"Nie ma", " AND PHOTO_ID=0"}});
  items(cbELSApplication, {{"Wszyscy", ""}, {"Złożono", "'T'"}, {"Nie złożono", "'N'"}});
  items(cbScholarship, {{"Wszyscy", ""}, {"Pobiera", "1"}});
  items(cbMultipleMajors, {{"Wszyscy", ""}, {"Tak", "T"}, {"Nie", "N"}});
  for (TLigComboBox* c : {cbMajorFee, elsPayment, cbSurvey}) items(c, allYesNo);
  items(ocbVQZDefencePostponed, {{"Wszyscy", ""}, {"Tak", "1"}, {"Nie", "2"}});
  const auto digits = [](TLigFilter* AFilter, const QString& ANames, const QString& AShorts) {
    TOOL_InitFilterItems(AFilter, QStringLiteral("1\r\n2\r\n3\r\n4\r\n5\r\n6"), ANames, AShorts, QString(), false, false);
  };
  const QString six = QStringLiteral("1\r\n2\r\n3\r\n4\r\n5\r\n6");
  digits(ofFaculty, six, six);
  // Key 6 is shown as "more than 5", so the number passed on for it stands for an open range and
  // not for exactly six.
  digits(lfDegnoCount, QStringLiteral("1\r\n2\r\n3\r\n4\r\n5\r\nPowyżej 5"), QStringLiteral("1\r\n2\r\n3\r\n4\r\n5\r\n5+"));
  // Two keys stand for pairs of record kinds: PrepareFilter turns 1 into kinds 1 and 2, and 101
  // into kinds 101 and 102.
  TOOL_InitFilterItems(ofRecKind, QStringLiteral("1\r\n101"), QStringLiteral("Aktualni\r\nArchiwalni"),
                       QStringLiteral("Aktual.\r\nARCH."), QString(), false, false);
}

void TFrameDidStudentsList::FillFilterItems() {
  // Refilling the lists raises change events. While this flag is set ofModifiedChanged ignores
  // them, so a reload does not darken the grid, and the guard clears the flag on an exception too.
  FFilling = true;
  auto done = qScopeGuard([this] { FFilling = false; });
  try {
    // The choice is remembered by key, because positions may shift when the dictionary has
    // changed.
    const QString previousSem = ocbSem->SelectedKey();
    while (ocbSem->Items().Count() > 0) ocbSem->DeleteItem(0);
    ocbSem->AddItem(QStringLiteral("Wszystkie"), QStringLiteral("0"));
    if (const auto sem = TDicLibrary::Instance().GetDictionary(QStringLiteral("DIC_SEM"))) {
      const QStringList ids = Lines(sem->IDs(WithoutZero, Actual)), names = Lines(sem->Names(WithoutZero, Actual, false));
      // Uses value(), which gives an empty text when the list of names is shorter than the list of
      // IDs, as Lines may make it by dropping empty lines at the end.
      for (int i = 0; i < ids.size(); ++i) ocbSem->AddItem(names.value(i), ids[i].trimmed());
    }
    QString wanted = previousSem;
    // The order of preference is the earlier choice, then the current semester from the settings,
    // then the first item, "Wszystkie". The key "0" counts as an earlier choice, so a reload does
    // not replace it with the current semester.
    if (wanted.isEmpty() && TASettings()) wanted = TASettings()->CurSem.trimmed();
    ocbSem->SelectItemByKey(wanted);
    if (ocbSem->ItemIndex() < 0) ocbSem->SetItemIndex(0);

    const QString previousUnv = ocbUnv->SelectedKey();
    while (ocbUnv->Items().Count() > 0) ocbUnv->DeleteItem(0);
    const auto majors = TPseudoDicLibrary::Instance().MajorsDictionary();
    if (majors) {
      // The combo takes university-level entries with a non-zero ID, and its key is the university
      // number used for S.UNV. The levels below go into the ofMajors filter that follows.
      for (const TMajorsEntry* e : *majors)
        if (e->UniversityLevel() && e->ID != 0) ocbUnv->AddItem(e->Name, QString::number(e->StudyVector.FUniversity));
      TOOL_InitFilterItems(ofMajors, majors->BelowUnvIDs(WithoutZero, AllEntries, QString()),
                           majors->BelowUnvShortcuts(WithoutZero, AllEntries, QStringLiteral("  ")),
                           majors->BelowUnvShortcuts(WithoutZero, AllEntries, QStringLiteral("  ")), QString(), false,
                           false);
    }
    // Keeps the drop-down between 1 and 12 rows, also when the majors' dictionary gave nothing.
    ocbUnv->SetDropDownCount(std::min(12, std::max(1, ocbUnv->Items().Count())));
    ocbUnv->SelectItemByKey(previousUnv);
    // Falls back to the first university, or to no selection when the list is empty.
    if (ocbUnv->ItemIndex() < 0) ocbUnv->SetItemIndex(ocbUnv->Items().Count() > 0 ? 0 : -1);

    const auto fromDic = [](TLigFilter* AFilter, const char* ADic, const QString& AFirst = QString()) {
      TOOL_FillFilterFromDictionary(AFilter, QString::fromLatin1(ADic), AFirst, false, false);
    };
    fromDic(ofSemBegStatus, "DIC_SEMBEGSTATUS");
    fromDic(ofSemStatus, "DIC_SEMSTATUS");
    fromDic(ofSemEndStatus, "DIC_SEMENDSTATUS");
    fromDic(ofBranch, "DIC_BRANCH");
    fromDic(ofSystem, "DIC_SSYS");
    fromDic(ofDegree, "DIC_STYP");
    fromDic(ofStatus, "DIC_STDSTATUS", QStringLiteral(">nieokreślone<"));
    fromDic(filtrLang1, "DIC_LANGUAGE");
    fromDic(filtrLang2, "DIC_LANGUAGE");
    const auto fromGeneric = [](TLigFilter* AFilter, const char* ADic) {
      TOOL_FillFilterFromGenericDic(AFilter, TDicManager::GetInstance().GetByName(QString::fromLatin1(ADic)), QString(),
                                    false, false);
    };
    fromGeneric(ofSemNO, "DIC_SEMNO");
    fromGeneric(ofProfile, "DIC_PROFILE");
    fromGeneric(filtrLangLev1, "DIC_LANGLEVEL");
    fromGeneric(filtrLangLev2, "DIC_LANGLEVEL");
    fromGeneric(filtrStudMedicalExams, "DIC_STUDMEDEXAMS");
    fromGeneric(lfMajorNo, "DIC_MJR_NUMBER");
    // The portal permissions of students.
    if (const auto perms = TPseudoDicLibrary::Instance().PermissionDictionary()) {
      QStringList ids, names;
      // IDs and names are collected side by side, because the filter pairs them by position.
      for (const auto& [id, name] : perms->GetChoicesByUserType(QStringLiteral("student"))) {
        ids << QString::number(id);
        names << name;
      }
      const QString crlf = QStringLiteral("\r\n");
      TOOL_InitFilterItems(lfPermissions, ids.join(crlf), names.join(crlf), names.join(crlf), QString(), false, false);
    }
  } catch (const std::exception&) {
    // A dictionary that cannot be read leaves its filter empty.
  }
}

// The mode is read from the combo, so it may already differ from what the grid shows until the
// filter is applied. FAllSems remembers the applied mode. An empty key counts as all semesters,
// like "0".
bool TFrameDidStudentsList::OneSemesterMode() const {
  const QString key = ocbSem->SelectedKey().trimmed();
  return !key.isEmpty() && key != QLatin1String("0");
}

// ---------------------------------------------------------------- creation

void TFrameDidStudentsList::DoCreate() {
  // While this is set, layouts are not saved, changes to filters are ignored, and SetupStudentGrid
  // leaves the sort scheme that came with the stored layout in force. The guard resets it on each
  // way out.
  FbCreating = true;
  auto done = qScopeGuard([this] { FbCreating = false; });
  eAlbum->SetText(QString());
  eName->SetText(QString());
  pSearching->SetVisible(false);
  FSearching = false;
  FPanelFilters = FPanelSearching = true;
  FAllSemsEnab = false;
  FAllSems = true;
  LigNav->SetVisibleButtons(NavBit(onbFirst) | NavBit(onbPrior) | NavBit(onbNext) | NavBit(onbLast) |
                            NavBit(onbInsert) | NavBit(onbDelete) | NavBit(onbEdit) | NavBit(onbRefresh) |
                            NavBit(onbSearch) | NavBit(onbFilters) | NavBit(onbDetails) | NavBit(onbCount));
  TLigGrid* g = gStudents;
  try {
    g->SetCachedRows(90);
    g->SQL_BaseFilter = DidStudentsBaseFilter;
    g->SQL_Distinct = sdNever;
    // The order is fixed: PrepareFilter reads the selected semester and university, so the lists
    // must be filled first. It also sets the grid's table, which has to match the aliases that
    // SetupStudentGrid then uses for its fields.
    FillFilterItems();
    QString where;
    PrepareFilter(where);
    g->SetSQL_Filter(where);
    SetupStudentGrid();
    AddRecordInfoPopup(g);
  } catch (const std::exception&) {
    // The list opens with what was set up.
  }
  // The row, double-click, count and width handlers are connected after the grid's setup, so
  // events raised by the setup do not reach them.
  g->OnCurrentRowChange = [this](TObject* S) { gStudentsCurrentRowChange(S); };
  g->OnDblClick = [this](TObject* S) { LigNavButtonClick(S, int(onbEdit)); };
  g->OnDataCountRecords = [this](TObject*, int& ACount) {
    ACount = TOOL_GridCountRecords(gStudents, QStringLiteral("S.ID"));
  };
  g->OnColumnWidthChanged = [this](TObject*, int) { SaveStdLayout(); };
  // The grid and the navigator refer to each other from here on, and BeforeDestruction cuts both
  // links.
  g->SetLigNavigator(LigNav);
  LigNav->SetLigGrid(g);
  LigNav->OnButtonClick = [this](TObject* S, TLigNavBtn AButton) { LigNavButtonClick(S, int(AButton)); };
  acApplyFilter->SetEnabled(false);
  FFilterModified = false;
  // Records the mode the grid was just set up in, so that acApplyFilterExecute can tell a change
  // of mode from a plain refresh.
  FAllSems = !OneSemesterMode();
  try {
    FillStatsMenu();
  } catch (const std::exception&) {
    // No statistics: the button stays disabled.
  }

  for (TLigAdvPage* p : {apSpecialized_VQZ, apSpecialized_HQ, apSpecialized_TAVIK, apSpecialized_KJ}) {
    p->SetTabVisible(false);
    p->SetVisible(false);
  }
  // Stays null for a school with none of the four variants. The loops over the pages test for null
  // for this reason, and the onPage checks in PrepareFilter are then false for each special page.
  apSpecialized = SchoolIsVariant2()   ? apSpecialized_VQZ
                  : SchoolIsVariant3() ? apSpecialized_HQ
                  : SchoolIsVariant6() ? apSpecialized_TAVIK
                  : SchoolIsVariant7() ? apSpecialized_KJ
                                       : nullptr;
  if (apSpecialized) {
    apSpecialized->SetTabVisible(true);
    apSpecialized->SetVisible(true);
  }
  apFilters->SetActivePage(apBasic);
}

// Keeps the last state of the columns, including changes that raised no column width event.
void TFrameDidStudentsList::DoDestroy() { SaveStdLayout(); }

void TFrameDidStudentsList::DoShow() {
  // If neither print button is shown the panel would be an empty gap, so it is hidden and the next
  // bar moves to its place.
  if (pPrinting->Visible() && !btnPrintEwd->Visible() && !btnPrintDid->Visible()) {
    pPrinting->SetVisible(false);
    pAddictionalBts->SetLeft(pPrinting->Left());
  }
}

// Brings the columns, the menu and the filters in line with dictionaries that have changed.
// FillFilterItems restores the chosen semester and university by key. The grid itself is not
// refreshed in this method.
void TFrameDidStudentsList::ReloadConfig() {
  SetupStudentColumnDictionaries();
  try {
    FillEwdActionsMenu();
  } catch (const std::exception&) {
    // The menu keeps what it had.
  }
  FillFilterItems();
  TLigFrame::ReloadConfig();
}

void TFrameDidStudentsList::SetupStudentColumnDictionaries() {
  TLigGrid* g = gStudents;
  try {
    // These columns use the zero entry and AllEntries, so a row with a code no longer on offer
    // still shows its text. The semester combo, by contrast, lists Actual entries.
    for (const auto& [column, dic] :
         {std::pair{"SEMBEG_STATUS", "DIC_SEMBEGSTATUS"}, std::pair{"SEM_STATUS", "DIC_SEMSTATUS"},
          std::pair{"SEMEND_STATUS", "DIC_SEMENDSTATUS"}, std::pair{"BRANCH", "DIC_BRANCH"},
          std::pair{"STATUS", "DIC_STDSTATUS"}, std::pair{"STYP", "DIC_STYP"}, std::pair{"SSYS", "DIC_SSYS"}})
      if (const auto d = TDicLibrary::Instance().GetDictionary(QString::fromLatin1(dic)))
        DictionaryColumn(g, QString::fromLatin1(column), d->IDs(WithZero, AllEntries),
                         d->Shortcuts(WithZero, AllEntries, false), d->Names(WithZero, AllEntries, false));
    if (const auto majors = TPseudoDicLibrary::Instance().MajorsDictionary()) {
      // The five levels of the study vector get a dictionary each, because the merged column
      // MERG_MJR_INFO is made up of these five fields.
      DictionaryColumn(g, QStringLiteral("UNV"), majors->UnvIDs(WithoutZero, AllEntries),
                       majors->UnvSimpleShortcuts(WithoutZero, AllEntries), majors->UnvNames(WithoutZero, AllEntries));
      DictionaryColumn(g, QStringLiteral("FAC"), majors->FacIDs(WithoutZero, AllEntries),
                       majors->FacShortcuts(WithoutZero, AllEntries), majors->FacNames(WithoutZero, AllEntries));
      DictionaryColumn(g, QStringLiteral("MJR"), majors->MjrIDs(WithoutZero, AllEntries),
                       majors->MjrSimpleShortcuts(WithoutZero, AllEntries), majors->MjrNames(WithoutZero, AllEntries));
      DictionaryColumn(g, QStringLiteral("SPC"), majors->SpcIDs(WithoutZero, AllEntries),
                       majors->SpcSimpleShortcuts(WithoutZero, AllEntries), majors->SpcNames(WithoutZero, AllEntries));
      DictionaryColumn(g, QStringLiteral("SPZ"), majors->SpzIDs(WithoutZero, AllEntries),
                       majors->SpzSimpleShortcuts(WithoutZero, AllEntries), majors->SpzNames(WithoutZero, AllEntries));
    }
    if (const auto profile = TDicManager::GetInstance().GetByName(QStringLiteral("DIC_PROFILE")))
      DictionaryColumn(g, QStringLiteral("PROFILE"), profile->GetFieldsZero(QStringLiteral("cd"), true),
                       profile->GetFieldsZero(QStringLiteral("sht"), true),
                       profile->GetFieldsZero(QStringLiteral("nme"), true));
    for (const char* flag : {"ITS", "IPS", "BLOCK", "CHANGE_PASS", "ACCOUNT_ACTIVE"})
      g->SetColumnDataTypeBool(QString::fromLatin1(flag), bdGlyphs, etClickChangeBool, QString(), QString());
    for (const char* ts : {"UNV_REGTS", "FAC_REGTS"})
      g->SetColumnDataTypeDateTime(QString::fromLatin1(ts), QStringLiteral("yyyy-mm-dd hh:nn"));
    // The three lists match by position: kinds 1 to 3 read as current and kinds 101 to 103 as
    // archived.
    g->SetColumnDataTypeDictionary(QStringLiteral("REC_KIND"), QStringLiteral("1\n2\n3\n101\n102\n103"),
                                   QStringLiteral("Aktualny\nAktualny\nAktualny\nArch.\nArch.\nArch."),
                                   QStringLiteral("Aktualny\nAktualny\nAktualny\nArch.\nArch.\nArch."),
                                   dcdShowPickListItems);
  } catch (const std::exception&) {
  }
}

void TFrameDidStudentsList::AddSortSchemes() {
  // Semester fields are sorted from the joined header in the one-semester mode and from the
  // student's own row otherwise. The schemes therefore have to be built again whenever the mode
  // changes.
  const QString a = OneSemesterMode() ? QStringLiteral("SEM") : QStringLiteral("S");
  TSortSchemeList* s = gStudents->SortSchemeList();
  struct TCol {
    const char* Column;
    bool Semester;  // under the alias A
    TTAColDataType Type;
    TColumnSortDir Direction = sdAsc;
    // A NOT NULL column of the students' table (never NULL in the joined
    // mode either: the join keeps every student): its start conditions
    // need no NULL branch, so the database reads on from the key.
    bool NotNull = false;
  };
  const auto add = [&](const char* AName, std::vector<TCol> AColumns) {
    QStringList columns, fields, nulls;
    std::vector<TTAColDataType> types;
    std::vector<TColumnSortDir> directions;
    for (const TCol& c : AColumns) {
      columns << QString::fromLatin1(c.Column);
      fields << (c.Semester ? a : QStringLiteral("S")) + u'.' + QString::fromLatin1(c.Column);
      // The value that stands for NULL has to suit the column's type: a space for text and 0 for
      // the rest.
      nulls << (c.Type == dtString ? QStringLiteral(" ") : QStringLiteral("0"));
      types.push_back(c.Type);
      directions.push_back(c.Direction);
    }
    const int index = s->AddScheme(QString::fromUtf8(AName), columns, fields, nulls, types, directions, true);
    // The flag is set on the finished scheme because AddScheme has no parameter for it. The loop
    // stops at the shorter of the two counts.
    if (TSortScheme* scheme = s->Items(index))
      for (int i = 0; i < int(AColumns.size()) && i < scheme->Count(); ++i)
        if (AColumns[size_t(i)].NotNull) scheme->GetColumnInfo(i)->NotNull = true;
  };
  // Column descriptions shared by the schemes. Semester is true for semno alone, so in the
  // one-semester mode it sorts by SEM.SEMNO while the others stay on the students' table.
  const TCol id{"ID", false, dtInteger, sdAsc, true}, name{"NAME", false, dtString},
      forename{"FORENAME", false, dtString}, album{"ALBUM", false, dtInteger, sdAsc, true},
      degno{"DEGNO", false, dtInteger, sdAsc, true}, unv{"UNV", false, dtInteger, sdAsc, true},
      semno{"SEMNO", true, dtInteger};
  // The position in this list is used as a number elsewhere: the searches pass 0 for album, 1 for
  // name, 2 for previous name and 11 for PESEL. A scheme inserted before "Nr PESEL" would shift
  // them. Each scheme ends with the student's ID, so rows with equal values still have a fixed
  // order.
  add("Nr albumu", {album, unv, degno, id});
  add("Nazwisko", {name, forename, id});
  add("Poprzednie nazwisko", {{"PREV_NAME", false, dtString}, forename, id});
  add("Semestr studiów, album", {semno, album, degno, unv, id});
  add("Semestr studiów, nazwisko, imię", {semno, name, forename, album, degno, unv, id});
  add("Semestr studiów, Wydział, kierunek..., nazwisko, imię",
      {semno, {"FAC", true, dtInteger}, {"MJR", true, dtInteger}, {"SPC", true, dtInteger}, name, forename, album,
       degno, id});
  add("Uczelnia, Wydział, kierunek..., nazwisko, imię",
      {unv, {"FAC", true, dtInteger}, {"MJR", true, dtInteger}, {"SPC", true, dtInteger}, name, forename, album, degno,
       id});
  // For a sort by one value, with name, forename and ID deciding between students who share it.
  // Only the first column takes the given direction; the rest stay ascending.
  const auto byValue = [&](const char* AName, const char* AColumn, TColumnSortDir ADir) {
    add(AName, {{AColumn, false, dtString, ADir}, name, forename, id});
  };
  byValue("Średnia stypendialna rosnąco, nazwisko, imię", "MEAN_STIP", sdAsc);
  byValue("Średnia stypendialna malejąco, nazwisko, imię", "MEAN_STIP", sdDesc);
  byValue("Dochód rosnąco, nazwisko, imię", "INCOME", sdAsc);
  byValue("Dochód malejąco, nazwisko, imię", "INCOME", sdDesc);
  add("Nr PESEL", {{"PESEL", false, dtString}, id});
  byValue("Średnia dydaktyczna rosnąco, nazwisko, imię", "MEAN_DID", sdAsc);
  byValue("Średnia dydaktyczna malejąco, nazwisko, imię", "MEAN_DID", sdDesc);
  byValue("Pozycja zapisów ogólnouczelnianych rosnąco, nazwisko, imię", "UNV_REGPOS", sdAsc);
  byValue("Termin zapisów ogólnouczelnianych rosnąco, nazwisko, imię", "UNV_REGTS", sdAsc);
  byValue("Pozycja zapisów wydziałowych rosnąco, nazwisko, imię", "FAC_REGPOS", sdAsc);
  byValue("Termin zapisów wydziałowych rosnąco, nazwisko, imię", "FAC_REGTS", sdAsc);
  add("ID", {id});
}

// Sets the grid up for the mode now selected: columns, fields, sort schemes, formats and, at the
// end, the stored layout. It runs at creation and at each apply, so it has to leave no trace of
// the other mode. It reads no rows; the caller refreshes.
void TFrameDidStudentsList::SetupStudentGrid() {
  TLigGrid* g = gStudents;
  const bool one = OneSemesterMode();
  const int mode = one ? 2 : 1;
  // Taken before the columns are set again, which forgets it.
  const int scheme = std::max(0, g->CurrentSortSchemeIndex());
  QStringList columns, titles, fields, bound;
  for (const TColumnDef& c : Columns) {
    // With one semester mode is 2: ALBUM with 3 & 2 = 2 is kept, and LIBRARY_NO with 1 & 2 = 0 is
    // left out.
    if (!(c.Modes & mode)) continue;
    columns << QString::fromLatin1(c.Name);
    titles << QString::fromUtf8(c.Title);
  }
  const QString extra = ExtraBoth + (one ? QString() : ExtraAll);
  // Every bound column and extra column under its alias; the merged and the
  // header's computed columns have no field.
  QStringList all;
  // Starts with the bound columns of this mode and then adds the extra fields not yet present, so
  // no field is selected twice.
  for (const TColumnDef& c : Columns)
    if ((c.Modes & mode) && c.Bound) all << QString::fromLatin1(c.Name);
  for (const QString& e : extra.split(u','))
    if (!all.contains(e)) all << e;
  for (const QString& f : all) {
    // With one semester SEMNO becomes SEM.SEMNO and ALBUM stays S.ALBUM. For a student without a
    // header the left join gives NULL in the SEM fields. The bound name carries no prefix, so
    // GetCurrentRowCell uses the same name in both modes.
    fields << ((one && SemesterFields.contains(f)) ? QStringLiteral("SEM.") : QStringLiteral("S.")) + f;
    bound << f;
  }
  g->SetGridColumns(columns.join(u','), extra, QString());
  for (int i = 0; i < columns.size(); ++i) g->SetColTitle(columns[i], titles[i]);
  // Fields and names are paired by position, which is why the loop above appends to both lists
  // together.
  g->DefineSQL_Fields(fields.join(u','), bound.join(u','));

  // Grey marks the values that come from the semester header. In the other mode the setting has to
  // be taken back to cgmNone, because the grid object is reused.
  const TColumnGrayMode grey = one ? cgmGray1 : cgmNone;
  for (const char* c : {"BRANCH", "STYP", "SSYS", "PROFILE", "FAC", "MJR", "SPC", "SPZ", "SEMNO", "ITS", "IPS",
                        "SEMBEG_STATUS", "SEM_STATUS", "SEMEND_STATUS"})
    g->SetForceGray(QString::fromLatin1(c), grey);
  if (one) {
    const int prec = SchoolIsVariant3() ? 2 : 4;
    for (const char* m : {"MEAN1", "MEAN2", "MEAN3", "MEAN4", "MEAN5"}) {
      g->SetColumnDataType(QString::fromLatin1(m), cdtFloat, 6, prec);
      g->SetForceGray(QString::fromLatin1(m), cgmGray1);
    }
    // Hidden by default only; the layout loaded further down may show them again. The date, hour
    // and credit columns here are those without a bound field.
    for (const char* h : {"MEAN3", "MEAN4", "MEAN5", "REGDATE", "ENDDATE", "HR_REG", "HR", "CP_REG", "CP",
                          "CP_EXCEPT", "CP_ALL", "HR_ALL"})
      g->SetColVisible(QString::fromLatin1(h), false);
  }
  g->SetColumnDataType(QStringLiteral("INCOME"), cdtMoney, -1, 2);
  g->SetColumnDataType(QStringLiteral("MEAN_DID"), cdtFloat, -1, 2);
  g->SetColumnDataType(QStringLiteral("MEAN_STIP"), cdtFloat, one ? 4 : -1, 2);

  // The old schemes carry the alias of the former mode, so they are removed before the new ones
  // are added. The number saved above stays valid because the schemes are added in the same order
  // in both modes.
  g->SortSchemeList()->Clear();
  AddSortSchemes();
  g->QuietChangeSortScheme(scheme);

  // Each merged column is put together from fields of the row, so its parts must be among the
  // columns or extra fields listed above.
  g->SetColumnDataTypeMerged(QStringLiteral("MERG_NME_FNME"), QStringLiteral("NAME,FORENAME"), QStringLiteral("| |"),
                             cmmNormal);
  g->SetColumnDataTypeMerged(QStringLiteral("MERG_MJR_INFO"), QStringLiteral("UNV,FAC,MJR,SPC,SPZ"),
                             QStringLiteral("|:|:|:|"), cmmNormal);
  g->DefaultMinColWidth = 29;
  for (const TColumnDef& c : Columns)
    if ((c.Modes & mode) && c.Width > 0) g->SetColWidth(QString::fromLatin1(c.Name), c.Width);
  for (const char* m : {"MEAN6", "MEAN7", "MEAN8"}) g->SetColumnDataType(QString::fromLatin1(m), cdtFloat, 6, 4);
  for (const char* h : {"FAC_REGPOS", "FAC_REGLAB", "FAC_REGTS", "ITS", "IPS", "MEAN6", "MEAN7", "MEAN8"})
    g->SetColVisible(QString::fromLatin1(h), false);
  g->SetColVisible(QStringLiteral("MARKED"), false);
  // Hiding alone could be undone by the user or a layout; blocking the visibility keeps the column
  // out of sight while its values remain available for the row colours.
  g->SetColBlockedVis(QStringLiteral("MARKED"), true);
  g->DefineKeyColumns(QStringLiteral("ID"));
  g->SetCustomRowColor(std::make_unique<TMarkedRowColor>());
  SetupStudentColumnDictionaries();
  try {
    // Loaded after the defaults, so the user's widths and visibility win. A layout that fails to
    // load leaves the defaults standing.
    LoadStdLayout();
  } catch (const std::exception&) {
  }
  // A stored layout carries the scheme it was saved with; after creation the
  // scheme in force stays, across a change of mode too.
  if (!FbCreating) g->QuietChangeSortScheme(scheme);
}

// ---------------------------------------------------------------- layouts

void TFrameDidStudentsList::SaveStdLayout() {
  // During creation the grid is only partly set up, and saving then would replace the user's
  // layout with an unfinished one.
  if (FbCreating) return;
  QString layout;
  gStudents->SaveLayout(layout);
  // An empty result is not stored, so the earlier layout is kept.
  if (layout.isEmpty()) return;
  // The working copy is the user's own, as the main window keeps it.
  TSettings::SetValue(FAllSems ? LayoutAll : LayoutOne, layout, LoggedInUserCode());
}

void TFrameDidStudentsList::LoadStdLayout() {
  const QString layout = TSettings::GetStr(FAllSems ? LayoutAll : LayoutOne);
  if (!layout.isEmpty()) gStudents->LoadLayout(layout);
}

// ---------------------------------------------------------------- filter

void TFrameDidStudentsList::PrepareFilter(QString& AWhereText) {
  // Builds the WHERE text and, as a second result, sets the grid's SQL_Table, because several
  // conditions refer to the SEM alias that exists only with the join. The text grows in w from one
  // step to the next. A caller has to pass the text to the grid and set up the fields for the same
  // mode.
  AWhereText.clear();
  TLigGrid* g = gStudents;
  const QString students = QStringLiteral("E_STUDENTS"), headers = QStringLiteral("D_STDSEM");
  QString& w = AWhereText;
  const auto add = [&w](const QString& ACondition) { w = AddWhereCondition(w, ACondition.trimmed()); };
  // For filters that were already resolved into a list of IDs or albums. AInclude chooses between
  // students in the list and students outside it.
  const auto idCondition = [&w](const QList<int>& AIDs, const QString& AField, bool AInclude = true) {
    SQLInCondition(w, AIDs, AField, QStringLiteral("S"), AInclude);
  };
  try {
    const bool one = OneSemesterMode();
    // The semester code is a number: only its digits reach the text.
    const QString sem = one ? QString::number(ocbSem->SelectedKey().trimmed().toInt()) : QString();
    // The alias for fields that exist in both tables, so one condition text serves both modes:
    // SEM.BRANCH with a semester chosen, S.BRANCH without.
    const QString a = one ? QStringLiteral("SEM") : QStringLiteral("S");
    // The group test further down also depends on the mode: it looks for the group in the chosen
    // semester, or under semester -1 when all semesters are listed.
    const QString groups = QuotedCodes(opfGroup, QStringLiteral("WSZYSTKIE"));
    // The semester stands in the join condition and not in the WHERE text, so a student without a
    // header for that semester still gives a row, with empty semester fields.
    g->SQL_Table = one ? QStringLiteral("%1 S LEFT JOIN %2 SEM on S.UNV=SEM.UNV and S.ALBUM=SEM.ALBUM and "
                                        "S.DEGNO=SEM.DEGNO and SEM.SEM='%3'")
                             .arg(students, headers, sem)
                       : QStringLiteral("%1 S").arg(students);
    g->SQL_Distinct = sdNever;
    // A membership test, not a join: a student of two chosen groups is one row.
    const QString groupCondition =
        groups.isEmpty() ? QString()
                         : QStringLiteral("EXISTS (SELECT 1 FROM D_STDGRP G WHERE G.UNV=S.UNV and G.ALBUM=S.ALBUM and "
                                          "G.DEGNO=S.DEGNO and G.GRP_CD in (%1) and G.SEM=%2)")
                               .arg(groups, one ? sem : QStringLiteral("-1"));

    // 1. Promoters.
    const QString promoters = IntegerKeys(opfPromoter, QStringLiteral("WSZYSCY"));
    // The helper gets the semester as text, or an empty text when the list covers all semesters.
    if (!promoters.isEmpty()) idCondition(StudentIDsByPromoter(promoters, one ? sem : QString()), "ID");
    // 2. Frames.
    const QString frames = QuotedCodes(opfFrame, QStringLiteral("WSZYSCY"));
    if (!frames.isEmpty()) add(QStringLiteral(" and S.FRM_CD in (%1)").arg(frames));
    // 3, 4.
    add(QStringLiteral(" and S.UNV=%1").arg(StrToIntDef(ocbUnv->SelectedKey().trimmed(), 1)));
    // The header's semester, or none: a plain SEM.SEM test would drop the
    // students the left join keeps without a header of the semester.
    if (one) add(QStringLiteral(" and (SEM.SEM='%1' or SEM.SEM is null)").arg(sem));
    // 5. ITS and IPS.
    for (const auto& [combo, field] : {std::pair{ocbITS, "ITS"}, std::pair{ocbIPS, "IPS"}}) {
      const QString key = combo->SelectedKey();
      // "0" is the "Tak" item, so the comparison gives true for it. The "-1" of "Wszystkie"
      // matches neither test and adds nothing.
      if (key == QLatin1String("0") || key == QLatin1String("1"))
        add(QStringLiteral(" and %1.%2='%3'").arg(a, QString::fromLatin1(field), AP::BoolToDB(key == QLatin1String("0"))));
    }
    // 6. Status.
    const QString status = IntegerIDs(ofStatus);
    if (!status.isEmpty()) add(QStringLiteral(" and S.STATUS in (%1)").arg(status));
    // 7. Majors.
    if (ofMajors->Restricts()) {
      QString majors;
      const auto dic = TPseudoDicLibrary::Instance().MajorsDictionary();
      // Each chosen entry adds one alternative, as deep as its study vector goes: the first zero
      // level ends it. Faculty 2, major 5 and speciality 0 give (S.FAC=2 and S.MJR=5), which takes
      // in the specialities below that major.
      for (const QString& id : ofMajors->IDsForSelectedItems().split(u',', Qt::SkipEmptyParts)) {
        const TMajorsEntry* e = dic ? dic->GetByID(id.trimmed().toInt()) : nullptr;
        // An ID not found in the dictionary is passed over. If this happens to each chosen one,
        // the text stays empty and no condition is added.
        if (!e) continue;
        const TStudyVector& v = e->StudyVector;
        if (v.FMajor == 0)
          majors += QStringLiteral(" or (%1.FAC=%2)").arg(a).arg(v.FFaculty);
        else if (v.FSpeciality == 0)
          majors += QStringLiteral(" or (%1.FAC=%2 and %1.MJR=%3)").arg(a).arg(v.FFaculty).arg(v.FMajor);
        else if (v.FSpecialization == 0)
          majors += QStringLiteral(" or (%1.FAC=%2 and %1.MJR=%3 and %1.SPC=%4)")
                        .arg(a).arg(v.FFaculty).arg(v.FMajor).arg(v.FSpeciality);
        else
          majors += QStringLiteral(" or (%1.FAC=%2 and %1.MJR=%3 and %1.SPC=%4 and %1.SPZ=%5)")
                        .arg(a).arg(v.FFaculty).arg(v.FMajor).arg(v.FSpeciality).arg(v.FSpecialization);
      }
      // mid(4) cuts off the four characters of the first " or ". The outer brackets keep the
      // alternatives together among the conditions joined by "and".
      if (!majors.isEmpty()) add(QStringLiteral(" and (%1)").arg(majors.mid(4)));
    }
    // 8. Branch, study type, system, profile, semester number.
    for (const auto& [filter, field] : {std::pair{ofBranch, "BRANCH"}, std::pair{ofDegree, "STYP"},
                                        std::pair{ofSystem, "SSYS"}, std::pair{ofProfile, "PROFILE"},
                                        std::pair{ofSemNO, "SEMNO"}}) {
      const QString ids = IntegerIDs(filter);
      if (!ids.isEmpty()) add(QStringLiteral(" and %1.%2 in (%3)").arg(a, QString::fromLatin1(field), ids));
    }
    // 9. Groups.
    if (!groupCondition.isEmpty()) add(QStringLiteral(" and (%1)").arg(groupCondition));
    // 10. Record kind.
    const QString kinds = IntegerIDs(ofRecKind);
    // With both kinds chosen the text is "1,101", which matches neither test, so no restriction is
    // added, just as when nothing is chosen.
    if (kinds == QLatin1String("1")) add(QStringLiteral(" and (REC_KIND in (1,2)) "));
    else if (kinds == QLatin1String("101")) add(QStringLiteral(" and (REC_KIND in (101,102)) "));
    // 11. The controls' own conditions.
    const auto protocol = [&w](auto* AControl, const QString& AField) {
      // The control receives a copy of the text so far and may extend it; the result then replaces
      // w. Whether it adds anything is up to the control's BuildFilter.
      QString text = w;
      AControl->BuildFilter(AField, text);
      w = text;
    };
    // Conditions from a special page count only if that page belongs to this school. Otherwise a
    // value in a hidden control, perhaps from a loaded filter set, could restrict the list without
    // the user seeing why.
    const auto onPage = [this](TLigAdvPage* APage) { return apSpecialized == APage; };
    protocol(ocbSex, QStringLiteral("SEX"));
    protocol(ofSemBegStatus, a + QStringLiteral(".SEMBEG_STATUS"));
    protocol(ofSemStatus, a + QStringLiteral(".SEM_STATUS"));
    protocol(ofSemEndStatus, a + QStringLiteral(".SEMEND_STATUS"));
    protocol(ocbAuditing, QStringLiteral("AUDITING_STUDENT"));
    protocol(cbObiegowka, QStringLiteral("OBIEGOWKA"));
    protocol(cbDisability, QStringLiteral("DISABILITY"));
    protocol(cmbGcseType, QStringLiteral("GCSE_TYPE"));
    protocol(orfFinishDate, QStringLiteral("FINISH_DATE"));
    protocol(rfImmatrDates, QStringLiteral("START_DATE"));
    protocol(rfRegisterDates, QStringLiteral("START_DATE_STUDY"));
    if (!cbPhoto->SelectedKey().isEmpty()) add(cbPhoto->SelectedKey());
    protocol(rfBadanieDo, QStringLiteral("EXAMINATION_VALID_TO"));
    protocol(cbELSApplication, QStringLiteral("ELS_APPLICATION"));
    protocol(cbELSIssued, QStringLiteral("ELS_ISSUED"));
    protocol(filtrLang1, QStringLiteral("ENR_LANG_1"));
    protocol(filtrLang2, QStringLiteral("ENR_LANG_2"));
    protocol(filtrLangLev1, QStringLiteral("ENR_LANG_1_LEV"));
    protocol(filtrLangLev2, QStringLiteral("ENR_LANG_2_LEV"));
    protocol(ofFaculty, a + QStringLiteral(".DEGNO"));
    protocol(filtrPhotoStatus, QStringLiteral("PHOTO_STATUS"));
    protocol(rfPhotoStatusChange, QStringLiteral("PHOTO_STATUS_TIME"));
    protocol(cbGraduateSurvey, QStringLiteral("GRADUATE_SURVEY"));
    if (onPage(apSpecialized_TAVIK)) protocol(cbCurrentStudy, QStringLiteral("CURRENT_STUDY"));
    if (onPage(apSpecialized_VQZ)) {
      protocol(lfPaProvince, QStringLiteral("PA_PROVINCE"));
      protocol(lfTaProvince, QStringLiteral("TA_PROVINCE"));
    }
    protocol(cbBHPTraining, QStringLiteral("BHP_TRAINING"));
    protocol(cbCanProccessPersonalData, QStringLiteral("CAN_PROC_PERSONAL_DATA"));
    if (onPage(apSpecialized_VQZ)) {
      protocol(ocbVQZExtendedSession, a + QStringLiteral(".EXTENDED_SESSION"));
      protocol(cbKZS, a + QStringLiteral(".KZS"));
    }
    if (onPage(apSpecialized_HQ)) {
      protocol(lfMajorNo, QStringLiteral("MJR_NUMBER"));
      protocol(cbMajorFee, QStringLiteral("MJR_FEE"));
    }
    if (onPage(apSpecialized_KJ)) protocol(cbSSchool, QStringLiteral("SS_TYPE"));
    // 12. Survey: only for one semester.
    if (onPage(apSpecialized_VQZ) && cbSurvey->ItemIndex() > 0) {
      if (one) {
        protocol(cbSurvey, QStringLiteral("SEM.SURVEY"));
      } else {
        // The survey is a field of the semester header, so without a semester the combo goes back
        // to "all" and the user is told. The flag keeps this reset from being taken as a new
        // change to the filter.
        FFilling = true;
        cbSurvey->SetItemIndex(0);
        cbSurvey->SetModified(false);
        FFilling = false;
        MsgWarning(QStringLiteral("[b][red]Uwaga![/red][/b] Filtr [b]Ankieta[/b] może być użyty wyłącznie dla "
                                  "określonego semestru.Wybierz semestr z filtra a następnie spróbuj ponownie."));
      }
    }
    // 13. Citizenship.
    if (!ocbCitizenships->SelectedKey().isEmpty()) add(QStringLiteral(" AND ") + ocbCitizenships->SelectedKey());
    // 14, 15. The VQZ page's payment and defence (only while the page is in use).
    if (onPage(apSpecialized_VQZ)) {
      // Shortens the two date ranges before they are used below, this time with a message, since
      // the result then covers less than the user asked for.
      LimitVqzRanges(true);
      // Item 0 is "Wszystkie"; only the other two items bring the payment dates into play.
      if (elsPayment->ItemIndex() > 0)
        idCondition(StudentIDsByElsPayment(elsPayment->SelectedKey() == QLatin1String("1"), elsPaymentDate->DateFrom(),
                                           elsPaymentDate->DateTo()),
                    "ID");
      // The date range counts only with a choice in this combo. The key, 1 or 2, is passed on as a
      // number.
      if (ocbVQZDefencePostponed->ItemIndex() > 0)
        idCondition(StudentIDsByDefenceDate(ocbVQZDefencePostponed->SelectedKey().toInt(), filtrDefenceDate->DateFrom(),
                                            filtrDefenceDate->DateTo()),
                    "ID");
    }
    // 16. The lists resolved into IDs.
    if (onPage(apSpecialized_HQ) && lfDegnoCount->Restricts())
      idCondition(StudentIDsByFacultyCount(IntegerIDs(lfDegnoCount)), "ID");
    // The negation switch of this filter turns the same list of IDs from "in" into "not in".
    if (filtrStudMedicalExams->Restricts())
      idCondition(StudentIDsByMedicalExams(IntegerIDs(filtrStudMedicalExams)), "ID",
                  !filtrStudMedicalExams->FilterNegative());
    // The value -1 tells the helper that no single semester is chosen. The exam results below use
    // the same value.
    if (cbScholarship->ItemIndex() > 0) idCondition(StudentIDsByScholarship(one ? sem.toInt() : -1), "ID");
    if (lfPermissions->Restricts()) idCondition(StudentIDsByPermissions(IntegerIDs(lfPermissions)), "ID");
    if (onPage(apSpecialized_TAVIK) && cbMultipleMajors->ItemIndex() > 0)
      idCondition(AlbumsWithSeveralMajors(), "ALBUM", cbMultipleMajors->SelectedKey() == QLatin1String("T"));
    // Both tests are needed: the filter may not be set to "all" and still hold no usable unit
    // code, and an empty list of codes must not reach the helper.
    if (onPage(apSpecialized_VQZ) && !pfUnits->IsAllSelected() && !QuotedUnitCodes(pfUnits->SelectedKeys()).isEmpty()) {
      TStudentOnCourseFilterParams course;
      BuildCourseFilterParams(course);
      // With the check box cleared enrolledOn is false, and the students found are excluded
      // instead of included.
      idCondition(StudentIDsOnCourses(course), "ID", course.enrolledOn);
    }
    const QString tests = IntegerKeys(pfExam, QStringLiteral("WSZYSTKIE"));
    if (!tests.isEmpty()) {
      // The mark scale chosen under "Typ oceny :", and within it the marks.
      const int scale = cbMarkDic->SelectedKey().trimmed().toInt();
      const QStringList marks = IntegerIDs(cbExamMark).split(u',', Qt::SkipEmptyParts);
      // Marks have a meaning only within a scale. Without a chosen scale or without marks a null
      // pointer is passed, so the tests alone decide. The pointer refers to a local list and is
      // valid only during this call.
      idCondition(StudentIDsByExamResults(tests, scale, scale > 0 && !marks.isEmpty() ? &marks : nullptr,
                                          one ? sem.toInt() : -1),
                  "ID");
    }
    // 17. PESEL.
    const QString pesel = cbPESEL->SelectedKey();
    if (pesel == QLatin1String("Jest")) add(QStringLiteral(" and (S.PESEL is not null and S.PESEL<>'')"));
    else if (pesel == QLatin1String("Nie ma")) add(QStringLiteral(" and (S.PESEL is null or S.PESEL='')"));
    else if (pesel == QLatin1String("Duplikaty")) idCondition(StudentIDsWithDuplicatePesel(g->SQL_Table, w), "ID");
    // Done before the base filter is joined on. After an exception the same step runs in the
    // handler, so the conditions gathered up to the error are still used.
    StripFilterJoin(w);
  } catch (const std::exception&) {
    MsgError(QStringLiteral("(PrepareFilter) Błąd podczas przygotowywania filtru dla zapytania !"));
    StripFilterJoin(w);
  }
  // 18. The base filter, whatever the filters say.
  w = AddWhereCondition(w, QStringLiteral("and ") + DidStudentsBaseFilter);
}

void TFrameDidStudentsList::BuildCourseFilterParams(TStudentOnCourseFilterParams& AParams) {
  const int sem = ocbSem->SelectedKey().trimmed().toInt();
  const TTASettings* settings = TASettings();
  // The course search needs a definite semester, so with "Wszystkie" chosen it takes the current
  // one from the settings, or 0 if there are no settings. Semester 0 in the combo therefore never
  // means all semesters here.
  AParams.semFromFilter = sem > 0 ? sem : (settings ? settings->CurSem.trimmed().toInt() : 0);
  AParams.unvFromFilter = ocbUnv->SelectedKey().trimmed().toInt();
  AParams.cursesFromFilter = QuotedUnitCodes(pfUnits->SelectedKeys());
  AParams.enrolledOn = pfUnitsCheckbox->Checked();
  const auto keys = [](TLigFilter* AFilter) {
    // An empty list stands for no restriction, for a filter set to "all" as well as for one
    // without IDs.
    return AFilter->All() ? QStringList() : AFilter->IDsForSelectedItems().split(u',', Qt::SkipEmptyParts);
  };
  AParams.majorsFromFilter = keys(ofMajors);
  AParams.sSysesFromFilter = keys(ofSystem);
  AParams.sTypesFromFilter = keys(ofDegree);
}

void TFrameDidStudentsList::pfExamHandlePickList(QString& AText, QString& AKeys) {
  // The results are first set to "all", so a cancelled choice or an empty one leaves the field
  // without a restriction. The scale and mark filters are cleared along with it.
  AText = pfExam->CaptionAll();
  AKeys.clear();
  QStringList names;
  QList<int> tests, scales;
  if (!PickExamTestsHook || !PickExamTestsHook(this, names, tests, scales) || tests.isEmpty()) {
    pfExamClickClearBtn();
    return;
  }
  ShowChosenTests(names, tests, scales, AText, AKeys, cbMarkDic);
  // ShowChosenTests has just been given cbMarkDic to update, so the marks are filled again for the
  // scale now selected, and the change is noted.
  cbMarkDicModifiedChanged();
}

// Also used at construction and when a choice of tests is cancelled, so the scale and the marks
// are emptied together each time.
void TFrameDidStudentsList::pfExamClickClearBtn() { ClearMarkFilters(cbMarkDic, cbExamMark); }

void TFrameDidStudentsList::cbMarkDicModifiedChanged() {
  // The marks depend on the scale, so they are replaced before the check for changes. An empty
  // scale key converts to 0.
  FillExamMarkFilter(cbExamMark, cbMarkDic->SelectedKey().trimmed().toInt());
  ofModifiedChanged();
}

void TFrameDidStudentsList::pfUnitsHandlePickList(QString& AText, QString& AKeys) {
  // The wrapper frees the form on each return, including those for a cancelled dialog and an empty
  // choice.
  TFreeOnExit<TfrmPickListUnit> pick(Make<TfrmPickListUnit>(this));
  const int sem = ocbSem->SelectedKey().trimmed().toInt();
  const TTASettings* settings = TASettings();
  const int shown = sem > 0 ? sem : (settings ? settings->CurSem.trimmed().toInt() : 0);
  // The classes of the list's semester only.
  pick.Form->FilterExclude = QStringLiteral("SEM=%1").arg(shown);
  pick.Form->ShowModal(true);
  if (!pick.Form->Choosen) return;
  SetFilterModified(true);
  const QStringList codes = pick.Form->GetSelectedCodes();
  if (codes.isEmpty()) return;
  QStringList quoted;
  for (const QString& c : codes) quoted << QuotedStr(c.trimmed());
  // The keys are quoted because they go into SQL through QuotedUnitCodes, while the text shown to
  // the user carries the plain codes.
  AKeys = quoted.join(u',');
  QStringList plain;
  for (const QString& c : codes) plain << c.trimmed();
  AText = plain.join(u',');
}

void TFrameDidStudentsList::opfGroupHandlePickList(QString& AText, QString& AKeys) {
  QStringList codes;
  if (!PickStudentGroupsHook || !PickStudentGroupsHook(this, codes)) return;
  for (QString& c : codes) c = c.trimmed();
  AText = codes.join(QStringLiteral(", "));
  // The code is its own key here. QuotedCodes later reads the text, splits it at the commas and
  // trims the spaces, so codes typed by hand work in the same way as picked ones.
  AKeys = AText;
}

void TFrameDidStudentsList::LimitVqzRanges(bool AWarn) {
  const auto limit = [AWarn](TLigRangeFilter* ARange, const char* AText) {
    // A copy of the end date is shortened and written back only if the range was too long, so a
    // range within the limit causes neither a change nor a message.
    TDateTime to = ARange->DateTo();
    if (!LimitRangeToThreeYears(ARange->DateFrom(), to)) return;
    ARange->SetDateTo(to);
    if (AWarn)
      MsgWarning(QString::fromUtf8(AText).arg(DateToStr(ARange->DateFrom()), DateToStr(to)));
  };
  limit(elsPaymentDate, "[b][red]Uwaga![/red][/b] Zmniejszono zakres filtrowania opłat ELS||Zakres: %1 - %2.");
  limit(filtrDefenceDate, "[b][red]Uwaga![/red][/b] Zmniejszono zakres filtrowania daty obrony||Zakres: %1 - %2.");
}

// The central step after a change of filters, also used by the navigator's refresh. Mode, WHERE
// text, table and fields must change together before Refresh, since otherwise the query would use
// the SEM alias without the join or the other way round.
void TFrameDidStudentsList::acApplyFilterExecute() {
  const bool newAll = !OneSemesterMode();
  // The mode's layout is stored before the grid is set up for the new one,
  // which then loads its own.
  if (FAllSemsEnab && newAll != FAllSems) SaveStdLayout();
  FAllSems = newAll;
  FAllSemsEnab = true;
  // Run before PrepareFilter, so the ranges are already cut when that method makes its own check.
  LimitVqzRanges(false);
  QString where;
  PrepareFilter(where);
  gStudents->SetSQL_Filter(where);
  SetupStudentGrid();
  // Remembered before the refresh in order to see afterwards whether the details pane was read in
  // the meantime.
  const unsigned headerReads = FSemHeaderReads;
  gStudents->Refresh();
  // The controls now match the rows, so their flags are cleared first. A flag left set would make
  // the next ofModifiedChanged report a change again.
  for (TLigAdvPage* p : {apBasic, apExtended, apPaid, apSpecialized})
    if (p) ClearModifiedFlags(p);
  SetFilterModified(false);
  // The grid's refresh has read the pane for the student it stopped on when
  // its current row changed: the same headers are not read a second time.
  if (FSemHeaderReads == headerReads || !ogSemHeaders || ogSemHeaders->SQL_Filter != SemHeaderFilter())
    FilterSemHeadersByStudent();
  UpdateSemHeaderActions();
  if (gStudents->CanFocus()) gStudents->SetFocus();
}

void TFrameDidStudentsList::btnClearAllClick() {
  // Only the controls are reset. The rows stay as they are until the filter is applied.
  for (TLigAdvPage* p : {apBasic, apExtended, apPaid, apSpecialized})
    if (p) ResetFilterControls(p);
}

void TFrameDidStudentsList::ofModifiedChanged() {
  // Changes made by the program itself, during creation or while the lists are filled, do not
  // count as the user's.
  if (FFilling || FbCreating) return;
  bool any = false;
  // The flag is worked out anew from the controls each time, so it also goes back to false when no
  // control reports a change any more.
  for (TLigAdvPage* p : {apPaid, apSpecialized, apExtended, apBasic})
    if (p && AnyControlModified(p)) any = true;
  SetFilterModified(any);
}

void TFrameDidStudentsList::SetFilterModified(bool AValue) {
  FFilterModified = AValue;
  acApplyFilter->SetEnabled(AValue);
  // The darkened grid tells the user that its rows do not yet match the filters. The action
  // buttons and header actions are updated too, since they may depend on this state.
  gStudents->SetDarkenGrid(AValue);
  UpdateActionButtons();
  UpdateSemHeaderActions();
}

void TFrameDidStudentsList::FrameResize() {
  if (FbCreating) return;
  SetFilterModified(false);
}

// ---------------------------------------------------------------- navigator

void TFrameDidStudentsList::LigNavButtonClick(TObject*, int ANavBtn) {
  switch (TLigNavBtn(ANavBtn)) {
    case onbInsert:
      if (StudentEditHook) StudentEditHook(this, wtAdd, gStudents, QString(), QString(), nullptr);
      break;
    case onbEdit: {
      // A missing or unreadable album gives -1 and is refused like album 0, before the edit form
      // can open.
      const int album = StrToIntDef(gStudents->GetCurrentRowCell(QStringLiteral("ALBUM")).trimmed(), -1);
      if (album <= 0) {
        MsgWarning(QStringLiteral("<B>UWAGA:</B> Nie można dokonywać żadnych operacji na studencie z numerem albumu "
                                  "równym 0."));
        break;
      }
      QString ident;
      GetSelectedStudentIdentStr(ident);
      const auto cell = [this](const char* AColumn) {
        return QuotedStr(gStudents->GetCurrentRowCell(QString::fromLatin1(AColumn)).trimmed());
      };
      // The form receives the readable identity and a condition on university, album and degree
      // number, which together pick out the student. The record's ID is not passed here.
      if (StudentEditHook)
        StudentEditHook(this, wtEdit, gStudents, ident,
                        QStringLiteral("UNV=%1 and ALBUM=%2 and DEGNO=%3").arg(cell("UNV"), cell("ALBUM"), cell("DEGNO")),
                        FErrorMap.get());
      break;
    }
    case onbDelete: DeleteCurrentStudent(); break;
    case onbRefresh:
      // The apply has read the rows: the bar's own refresh would read them again.
      acApplyFilterExecute();
      LigNav->ActionDone = true;
      break;
    case onbSearch:
      pSearching->SetVisible(!pSearching->Visible());
      if (pSearching->Visible() && eName->CanFocus()) eName->SetFocus();
      break;
    case onbFilters: acToggleFiltersExecute(); break;
    case onbDetails: acToggleDetailsExecute(); break;
    case onbCount: gStudents->CountRecords(true); break;
    default: break;
  }
}

void TFrameDidStudentsList::DeleteCurrentStudent() {
  // An empty grid has no current row to delete. A student with album 0 is left alone without a
  // message.
  if (gStudents->CachedRowsCurrent() <= 0) return;
  if (gStudents->GetCurrentRowCell(QStringLiteral("ALBUM")).trimmed() == QLatin1String("0")) return;
  const auto number = [this](const char* AColumn) {
    return StrToIntDef(gStudents->GetCurrentRowCell(QString::fromLatin1(AColumn)).trimmed(), 0);
  };
  // The values are taken once, before the question is shown, so the checks and the deletion
  // concern the same student even if the grid's row should change meanwhile.
  const int unv = number("UNV"), album = number("ALBUM"), degno = number("DEGNO"), id = number("ID");
  if (!DBAccessCUBE().OperationGranted(TRecordOperationType::rotDelete, QStringLiteral("E_STUDENTS"),
                                       QStringLiteral("UNV=%1 and ALBUM=%2 and DEGNO=%3").arg(unv).arg(album).arg(degno),
                                       false)) {
    MsgError(QStringLiteral("Nie masz uprawnień do usunięcia tego studenta!"));
    return;
  }
  if (!MsgQuestion(QStringLiteral("Czy na pewno usunąć zaznaczonego studenta?"))) return;
  // The photo number has to be read before the deletion, since the student's row is gone
  // afterwards. If it cannot be read, nothing is deleted.
  if (!QUICK_Select(QStringLiteral("PHOTO_ID"), QStringLiteral("E_STUDENTS"), QStringLiteral("ID=%1").arg(id)) ||
      QUICK_RowCount <= 0)
    return;
  const int photo = QUICK_AsInteger(1, 0);
  QString reply;
  // The three key values are joined in the order university, album, degree number. A result of 0
  // or less counts as a failure, and the photo is then kept.
  if (SQLDeleteCascade(QStringLiteral("E_STUDENTS"), QStringLiteral("%1{$}%2{$}%3").arg(unv).arg(album).arg(degno),
                       reply) <= 0) {
    MsgWarning(QStringLiteral("Usunięcie rekordu nie powiodło się!"));
    return;
  }
  // The photo goes last, so a student who could not be deleted keeps it. If only this step fails
  // the user is warned, but the list is still refreshed because the student is already gone. A
  // photo number of 0 means there is nothing to remove.
  if (photo > 0 && !SQL::Delete(QStringLiteral("E_PHOTO"), QStringLiteral("ID=%1").arg(photo), true))
    MsgWarning(QStringLiteral("Usunięcie rekordu nie powiodło się!"));
  gStudents->Refresh();
}

void TFrameDidStudentsList::gStudentsAfterRequestRows() {
  // Keeps the album of the current row, so the next first request can return to it. An empty
  // result leaves the earlier value in place.
  if (gStudents->CachedRowsCurrent() > 0) CurrentStudentAlbum = gStudents->GetCurrentRowCell(QStringLiteral("ALBUM")).trimmed();
}

void TFrameDidStudentsList::gStudentsBeforeFirstRequest() {
  // The locate key is SQL: an album number, and nothing else, goes in.
  bool number = false;
  const qlonglong album = CurrentStudentAlbum.trimmed().toLongLong(&number);
  // Album 1234 gives S.ALBUM>=1234, so the place is still found when that student is no longer in
  // the list and a higher album follows. Without a number the key is empty.
  gStudents->LocateKey = number ? QStringLiteral("S.ALBUM>=%1").arg(album) : QString();
}

void TFrameDidStudentsList::ePESELKeyUp(Word& AKey) {
  if (AKey == 27) return acCloseSearchExecute();
  if (AKey != 13 || ePESEL->Text().trimmed().isEmpty()) return;
  // Scheme 11 is "Nr PESEL" in the list of AddSortSchemes; the number has to follow any change in
  // that order.
  SearchReadingHeadersOnce([this] { TOOL_GridSearchOnEnter(13, 11, ePESEL, gStudents, false, true); });
}

void TFrameDidStudentsList::SearchReadingHeadersOnce(const std::function<void()>& ASearch) {
  // A search started within another one runs directly, and the outer call remains in charge of
  // reading the headers at the end.
  if (FHoldHeaders) return ASearch();
  // The frame may be freed while the search runs. After that its fields must not be touched, so
  // the guard and the code below ask the token first.
  const std::weak_ptr<bool> alive = AliveToken();
  FHoldHeaders = true;
  FHeadersHeld = false;
  {
    // Releases the hold even if the search throws, because otherwise the details pane would stop
    // following the rows for good.
    auto release = qScopeGuard([this, alive] {
      if (!alive.expired()) FHoldHeaders = false;
    });
    ASearch();
  }
  // Nothing is read if the search caused no row change. However many changes it caused, the
  // headers are read once, for the row it ended on.
  if (alive.expired() || !FHeadersHeld || FDestroying) return;
  FHeadersHeld = false;
  SemHeadersForCurrentRow();
}

void TFrameDidStudentsList::AfterLoadFilters() {
  TLigFrame::AfterLoadFilters();
  // A loaded filter set may have changed the semester, so the remembered mode is taken from the
  // combo again. Only the key "0" counts as all semesters here.
  FAllSems = ocbSem->SelectedKey().trimmed() == QLatin1String("0");
}

void TFrameDidStudentsList::gStudentsCurrentRowChange(TObject*) {
  if (FDestroying) return;
  if (gStudents->CachedRowsCurrent() > 0) {
    // During a search the remembered album is left alone, so passing rows do not replace the place
    // to return to.
    if (!FSearching) CurrentStudentAlbum = gStudents->GetCurrentRowCell(QStringLiteral("ALBUM")).trimmed();
  } else if (!FSearching) {
    CurrentStudentAlbum.clear();
  }
  // Within SearchReadingHeadersOnce the change is only noted; the read follows once the search has
  // finished.
  if (FHoldHeaders) {
    FHeadersHeld = true;
  } else {
    // The semester headers' read may free the frame (FilterSemHeadersByStudent).
    const std::weak_ptr<bool> alive = AliveToken();
    SemHeadersForCurrentRow();
    // After the frame has been freed even the grid pointer is gone, so nothing may follow, not
    // even the focus.
    if (alive.expired()) return;
  }
  if (gStudents->CanFocus()) gStudents->SetFocus();
}

void TFrameDidStudentsList::SemHeadersForCurrentRow() {
  // The pane's filter brings the header actions up to date itself.
  if (pDetails->Visible() && ogSemHeaders) FilterSemHeadersByStudent();
  else UpdateSemHeaderActions();
}

void TFrameDidStudentsList::GetSelectedStudentIdentStr(QString& AText) {
  const auto cell = [this](const char* AColumn) {
    return gStudents->GetCurrentRowCell(QString::fromLatin1(AColumn)).trimmed();
  };
  const auto number = [&cell](const char* AColumn) { return StrToIntDef(cell(AColumn), 0); };
  AText = FormatStudentIdent(cell("NAME"), cell("FORENAME"), number("ALBUM"), number("DEGNO"), number("FAC"),
                             number("UNV"), number("BRANCH"));
}

// ---------------------------------------------------------------- panels

bool TFrameDidStudentsList::IsShortCut(Word AKey, TShiftState AShift) {
  const TShortCut sc = ShortCut(AKey, AShift);
  // With the search panel closed Esc is not claimed, so it can still serve whoever handles it
  // next, such as a surrounding window.
  if (sc == acCloseSearch->ShortCut && !pSearching->Visible()) return false;
  return ActionListFrame->IsShortCut(sc);
}

void TFrameDidStudentsList::acSearch1Execute() {
  // A list whose search panel was switched off through SetPanelSearching ignores the shortcut.
  if (!FPanelSearching) return;
  pSearching->SetVisible(true);
  if (eAlbum->CanFocus()) eAlbum->SetFocus();
}

void TFrameDidStudentsList::acSearch2Execute() {
  if (!FPanelSearching) return;
  pSearching->SetVisible(true);
  if (eName->CanFocus()) eName->SetFocus();
}

void TFrameDidStudentsList::acCloseSearchExecute() { pSearching->SetVisible(false); }

void TFrameDidStudentsList::acToggleFiltersExecute() { SetPanelFilters(!pFilters->Visible()); }

void TFrameDidStudentsList::acToggleDetailsExecute() { SetPanelDetails(!pDetails->Visible()); }

void TFrameDidStudentsList::SetPanelFilters(bool AValue) {
  FPanelFilters = AValue;
  pFilters->SetVisible(AValue);
}

void TFrameDidStudentsList::SetPanelSearching(bool AValue) {
  FPanelSearching = AValue;
  // Switching the panel off hides it as well, but switching it on only makes it available. The
  // navigator's search button is added or removed by its single bit, and the other buttons stay as
  // they are.
  if (!AValue) pSearching->SetVisible(false);
  const TLigButtonSet visible = LigNav->VisibleButtons();
  LigNav->SetVisibleButtons(AValue ? visible | NavBit(onbSearch) : visible & ~NavBit(onbSearch));
}

void TFrameDidStudentsList::SetPanelDetails(bool AValue) {
  FPanelDetails = AValue;
  pDetails->SetVisible(AValue);
  // The headers are not followed while the pane is hidden, so they are read now for the current
  // student.
  if (AValue) FilterSemHeadersByStudent();
}

// ---------------------------------------------------------------- iterator

std::unique_ptr<TDbRecord> TStudentGridIterator::GetNextStudent() {
  // Moves the grid itself, so the list on screen follows the iteration, and the row change handler
  // runs as for a move by the user. The record is then copied from the new current row and belongs
  // to the caller.
  Grid->Next();
  return CurrentRowRecord();
}

std::unique_ptr<TDbRecord> TStudentGridIterator::GetPrevStudent() {
  Grid->Prior();
  return CurrentRowRecord();
}

std::unique_ptr<TDbRecord> TStudentGridIterator::CurrentRowRecord() {
  const auto names = [](TStringList* AList) {
    QStringList out;
    for (int i = 0; i < AList->Count(); ++i)
      if (!(*AList)[i].trimmed().isEmpty()) out << (*AList)[i].trimmed();
    return out;
  };
  // The record gets the visible and the extra columns of the grid, so its fields depend on the
  // mode the grid was set up in.
  QStringList fields = names(Grid->ColNames());
  fields << names(Grid->ColNamesEx());
  auto record = std::make_unique<TDbRecord>(QStringLiteral("E_STUDENTS"), fields.join(u','), wtNone, false,
                                            QStringLiteral("UNV,FAC,MJR,SPC,SPZ,BRANCH,STYP,SSYS,SEMNO,DUNV,DFAC,DINS,SEM"));
  // A name for which the record has no field is passed over. The values are the cells' texts,
  // copied at this moment, so the record does not change when the grid moves on.
  for (const QString& f : fields)
    if (TTADBField* field = record->FieldByName(f)) field->SetValue(Grid->GetCurrentRowCell(f));
  return record;
}
