/*
 * Runs the list of classes from D_UNITS: a panel of filters, a grid read page by page, a details
 * panel, searches by code, counting, printing and deletion. The filter controls are gathered into
 * one input structure, and PrepareFilter turns it into a WHERE text plus several side conditions
 * kept in members. FillParams copies those members into the request, so rows, counts and
 * selections are read under the conditions of the last prepared filter. The controls and
 * dictionaries must therefore be filled before the filter is prepared, and the filter prepared
 * before the first read. A small window hosts the frame, and a separate check decides whether a
 * unit editor may close.
 */
#include "didactics/units/taDidUnitsList.h"
#include "didactics/units/taDidUnitsOps.h"

#include <QScopeGuard>
#include <QStringList>

#include "Components/controls/LigPanel.h"
#include "Components/controls/LigPlace.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigCheckBox.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigDatePicker.h"
#include "Components/filters/LigFilter.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigGridSortSchemes.h"
#include "Components/grids/LigNav.h"
#include "Components/grids/LigStringGrid.h"
#include "Components/monit/LibProgressBar.h"
#include "dictionaries/DataModel.DicLibrary.h"
#include "dictionaries/DataModel.Dictionaries.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "dictionaries/DataModel.DicManager.h"
#include "dictionaries/DataModel.GenericDic.h"
#include "didactics/groups/taDidGroupSetsList.h"
#include "didactics/groups/taDidGroupsList.h"
#include "didactics/majors/taDidMajorSetsList.h"
#include "didactics/offer/taDidBlocksList.h"
#include "didactics/offer/taDidOfferCombos.h"
#include "didactics/offer/taDidOfferList.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/utils/taExceptions.h"
#include "middletier/DataModel.D.Unit.h"
#include "middletier/DataModel.G.Settings.h"
#include "middletier/Gateway.RequestParams.h"
#include "middletier/MiddleTier.Functions.h"
#include "middletier/MiddleTier.Functions.Params.h"
#include "platform/core/Messages.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/Menus.h"
#include "platform/ui/PageControl.h"
#include "printouts/engine/VariableCUBE.h"
#include "security/taDBAccess.h"
#include "shell/settings/taSettings.h"
#include "shell/tools/taTools.h"
#include "shell/tools/taTools_Didactic.h"
#include "shell/tools/taTools_Fillers.h"
#include "shell/tools/taTools_Print.h"
#include "students/numbering/Tools.Common.h"

namespace {

// The word a pick box shows when it does not filter. PickText compares against it without regard
// to case, so typing it by hand works too.
const QString kAll = QStringLiteral("WSZYSTKIE");

// Splits dictionary text into lines and drops one empty line at the end, so "A\r\nB\r\n" gives two
// entries and an empty text gives none. Blank lines in the middle stay, which keeps lists of keys
// and names matched by position.
QStringList CrLfLines(const QString& AText) {
  QStringList out = AText.split(QStringLiteral("\r\n"));
  if (!out.isEmpty() && out.last().isEmpty()) out.removeLast();
  return out;
}

// A pick filter's text as a comma list; empty for "WSZYSTKIE".
QString PickText(const TLigEdit* AEdit) {
  const QString t = AEdit->Text().trimmed();
  return t.compare(kAll, Qt::CaseInsensitive) == 0 ? QString() : t;
}

// No ticked item gives an empty list, the same as an empty key text. Empty parts between commas
// are skipped, so "1,,2" gives two keys.
QStringList FilterKeys(const TLigFilter* AFilter) {
  if (AFilter->NoneChecked()) return {};
  return AFilter->IDsForSelectedItems().split(u',', Qt::SkipEmptyParts);
}

// A column shown by the short names of a code list.
void ShortDictionaryColumn(TLigGrid* AGrid, const QString& AColumn, const QString& ADic) {
  // Keys and short names are paired by position, so both are asked for with the same zero and
  // entry options. An unknown dictionary leaves the column as it was.
  const auto dic = TCustomDictionary::GetDictionary(ADic);
  if (!dic) return;
  const QString keys = CrLfLines(dic->IDs(WithZero, AllEntries)).join(u'\n');
  const QString shorts = CrLfLines(dic->Shortcuts(WithZero, AllEntries, "")).join(u'\n');
  AGrid->SetColumnDataTypeDictionary(AColumn, keys, shorts, shorts, dcdShowPickListItems);
}

// The database fields the grid reads. The MERG_ columns are not listed, because the grid puts them
// together from fields that are.
const char* const kFields =
    "ID,SEM,CODE,VIRTUAL,DUNV,DFAC,DINS,OFR_CD,FRM_CD,CLOSING,HR,CP,KIND,LOCK,SEX,NSTUD,NMIN,NMAX,NASS,MAXASS,"
    "MJRSET_DEST,MJRSET_REST,GRPSET_DEST,GRPSET_REST,UNV_LINE,OFR_NAME,OFR_TITLE,TCH_NAMES,DAYS,REMS,FORMCODE,"
    "MARKS_FROM,MARKS_TO,MARKS_END";

struct TUnitColumn {
  const char* Name;
  const char* Title;
  int Width;
};
// The order here is the order of the columns on screen. Names, titles and widths come from the
// same entry, so a new column needs just one line, plus its field in kFields unless it is merged.
const TUnitColumn kColumns[] = {
    {"FORMCODE", "Kod zajęć", 60},     {"DUNV", "Uczelnia", 60},         {"DFAC", "Wydział", 60},
    {"DINS", "Jednostka", 60},         {"MERG_OFFER", "Kod kursu", 80},  {"OFR_NAME", "Tytuł kursu", 180},
    {"DAYS", "Terminy", 170},          {"TCH_NAMES", "Prowadzący", 100}, {"MERG_NSTUD", "n/max ", 80},
    {"MERG_NASS", "n/max [kob.]", 80}, {"CLOSING", "Zakończenie", 60},   {"KIND", "Wpis", 60},
    {"LOCK", "Blokada", 60},           {"SEX", "Płeć", 50},              {"UNV_LINE", "Kolejka DN", 65},
    {"MJRSET_DEST", "Dla [kierunki]", 80}, {"MJRSET_REST", "Rest.[kierunki]", 85},
    {"GRPSET_DEST", "Dla [grupy]", 70},    {"GRPSET_REST", "Rest.[grupy]", 80},
};

}  // namespace

// ---------------------------------------------------------------- the frame

const TDidListShape& TFrameUnitsList::Shape() const {
  // Built on the first call and shared by later ones, so the returned reference stays valid after
  // the call.
  static const TDidListShape shape{1000, 720, 230, 4, "Zastosuj ustawienia filtra", "Ctrl+6",
                                   "Zastosuj ustawienia filtra", 7, 0, "eCourseCode", "Kod kursu :", 12, 200,
                                   "acSearchCourse", "navUnits", "gUnits", "Zamknij", 880, 130, 200, 76};
  return shape;
}

void TFrameUnitsList::AddFilters() {
  // Four columns of filters in six rows, the owner filter in its slot, the
  // apply button below them.
  pFilters->SetHeight(194);
  // The slot counter is advanced by the helpers, so the order of the calls below decides where a
  // control lands. The 23 controls placed here fill six rows, the last one with a free place.
  int slot = 0;
  const auto at = [&slot](int& ALeft, int& ATop) {
    // Slot 5, for example, is column 1 of row 1: left 4 + 248 = 252 and top 6 + 26 = 32.
    ALeft = 4 + (slot % 4) * 248;
    ATop = 6 + (slot / 4) * 26;
    ++slot;
  };
  // A changed control only marks the filter as modified; the grid is not read again from here.
  const auto changed = [this](TObject*) { SetFilterModified(true); };
  // Items are added and the first one chosen before OnChange is set, so building the combo does
  // not count as a change by the user. An empty item list leaves the combo unselected, as with the
  // semester, which FillFilters fills later.
  const auto combo = [&](TLigComboBox*& ACombo, const char* AName, const char* ACaption,
                         std::initializer_list<std::pair<const char*, const char*>> AItems) {
    int l, t;
    at(l, t);
    ACombo = PlaceControl<TLigComboBox>(this, pFilters, AName, l, t, 216, 22);
    ACombo->SetCaption(QString::fromUtf8(ACaption));
    for (const auto& [caption, key] : AItems) ACombo->AddItem(QString::fromUtf8(caption), QString::fromUtf8(key));
    if (AItems.size() > 0) ACombo->SetItemIndex(0);
    ACombo->OnChange = changed;
  };
  const auto filter = [&](TLigFilter*& AFilter, const char* AName, const char* ACaption) {
    int l, t;
    at(l, t);
    AFilter = PlaceControl<TLigFilter>(this, pFilters, AName, l, t, 216, 22);
    AFilter->SetCaption(QString::fromUtf8(ACaption));
    AFilter->OnChange = changed;
  };
  // A text box with a "..." button beside it. The member pointer names the slot of UnitsListPicks
  // that serves the button, so the slot is looked up again at the click. Whether the button is
  // enabled is settled here, so a slot has to be set before the frame builds its filters.
  const auto pick = [&](TLigEdit*& AEdit, const char* AName, const char* ACaption, TLigBitBtn*& AButton,
                        std::function<bool(QStringList&)> TUnitsListPicks::*APick) {
    int l, t;
    at(l, t);
    AEdit = PlaceControl<TLigEdit>(this, pFilters, AName, l, t, 192, 22);
    // Skipping the leading "e" of the box's name gives the button's name: "eGroup" becomes
    // "btnGroup".
    AButton = PlaceControl<TLigBitBtn>(this, pFilters, (QByteArray("btn") + (AName + 1)).constData(), l + 194, t, 22,
                                       22);
    AButton->SetCaption(QStringLiteral("..."));
    AButton->SetEnabled(bool(UnitsListPicks().*APick));
    {
      TLigEdit* edit = AEdit;
      AButton->OnClick = [this, edit, APick](TObject*) { PickInto(edit, UnitsListPicks().*APick); };
    }
    AEdit->SetCaption(QString::fromUtf8(ACaption));
    AEdit->SetCharCase(ecUpperCase);
    AEdit->SetText(kAll);
    // AEdit is a reference to the caller's member, so the handler captures a plain copy of the
    // pointer instead. An emptied box gets its "WSZYSTKIE" back when the focus leaves it.
    TLigEdit* edit = AEdit;
    edit->OnExit = [edit](TObject*) {
      if (edit->Text().trimmed().isEmpty()) edit->SetText(kAll);
    };
    AEdit->OnChange = changed;
  };
  combo(cbSemester, "cbSemester", "Semestr:", {});
  combo(cbDestination, "cbDestination", "Dotyczy:", {{"Przeznaczenia zajęć", "1"}, {"Restrykcji dla zajęć", "2"}});
  // The keys of this combo are pieces of SQL. FilterInput passes the chosen one on unchanged as
  // the kind condition.
  combo(cbKind, "cbKind", "Rodzaj wpisu:",
        {{"Wszystkie", ""}, {"Zapisy", "KIND = 1 or KIND = 3"}, {"Przydział administracyjny", "KIND = 2"}});
  filter(ofForm, "ofForm", "Forma zajęć:");
  filter(ofDay, "ofDay", "Dzień:");
  filter(ofMajors, "ofMajors", "Kierunek:");
  filter(ofBranch, "ofBranch", "Filia:");
  filter(ofSemNo, "ofSemNo", "Nr sem:");
  filter(ofSSys, "ofSSys", "System:");
  filter(ofSTyp, "ofSTyp", "Typ:");
  pick(eGroup, "eGroup", "Grupa:", btnGroup, &TUnitsListPicks::Group);
  pick(eGroupSet, "eGroupSet", "Zbior grup:", btnGroupSet, &TUnitsListPicks::GroupSet);
  pick(eMajorSet, "eMajorSet", "Zb. kierunków:", btnMajorSet, &TUnitsListPicks::MajorSet);
  pick(eRoom, "eRoom", "Sala:", btnRoom, &TUnitsListPicks::Room);
  {
    int l, t;
    at(l, t);
    dpDate = PlaceControl<TLigDatePicker>(this, pFilters, "dpDate", l, t, 216, 22);
    dpDate->SetCaption(QStringLiteral("Data :"));
    dpDate->SetIsFilter(true);
    // Cleared before OnChange is set, so the empty starting date does not mark the filter as
    // modified.
    dpDate->Clear();
    dpDate->OnChange = changed;
  }
  combo(cbLock, "cbLock", "Blok wpisu:", {{"Wszystkie", ""}, {"TAK", "TAK"}, {"NIE", "NIE"}});
  pick(eBlock, "eBlock", "Blok kursów:", btnBlock, &TUnitsListPicks::Block);
  pick(eCourse, "eCourse", "Kurs:", btnCourse, &TUnitsListPicks::Course);
  pick(eTeacher, "eTeacher", "Prowadzący:", btnTeacher, &TUnitsListPicks::Teacher);
  combo(cbMainUnits, "cbMainUnits", "Zaj. bazowe :", {{"Wszystkie", "0"}, {"Tak", "1"}, {"Nie", "2"}});
  {
    int l, t;
    at(l, t);
    // The owner filter already exists at this point; here it only gets its caption and takes the
    // next slot.
    ofOwner->SetCaption(QStringLiteral("Właśc. zaj.:"));
    ofOwner->SetBounds(l, t, 216, 22);
  }
  // The numbers run the other way round than in "Zaj. bazowe": here "Tak" is 2 and "Nie" is 1.
  // FillParams sends both combos as plain integers, so the keys must not be swapped to match.
  combo(cbVirtual, "cbVirtual", "Wirtualne :", {{"Wszystkie", "0"}, {"Tak", "2"}, {"Nie", "1"}});
  combo(cbNoTeacher, "cbNoTeacher", "Bez prowadz.:", {{"Nie", "NIE"}, {"Tak", "TAK"}});
}

void TFrameUnitsList::AddBottomButtons() {
  const auto button = [this](TLigBitBtn*& AButton, const char* AName, const char* ACaption, int ALeft, int AWidth) {
    AButton = PlaceControl<TLigBitBtn>(this, pBottom, AName, ALeft, 40, AWidth, 31);
    AButton->SetCaption(QString::fromUtf8(ACaption));
  };
  button(btnOperations, "btnOperations", "Operacje ewidencyjne", 4, 150);
  button(btnQuickMarks, "btnQuickMarks", "Szybka edycja ocen z zajęć", 158, 180);
  button(btnMail, "btnMail", "Wyślij e-maila do zaznaczonych", 342, 200);
  // The operations on the selected units come with their own windows.
  const auto menu = [this](TPopupMenu*& AMenu, const char* AName, std::initializer_list<const char*> AItems) {
    AMenu = Make<TPopupMenu>(this);
    AMenu->SetName(QString::fromLatin1(AName));
    for (const char* caption : AItems) {
      auto* item = Make<TMenuItem>(AMenu);
      item->SetCaption(QString::fromUtf8(caption));
      // The separator is enabled and the real entries start disabled.
      item->SetEnabled(QString::fromUtf8(caption) == QLatin1String("-"));
      AMenu->Items()->Add(item);
    }
  };
  menu(pmOperations, "pmOperations",
       {"Generowanie zajęć wirtualnych", "Zajęcia powiązane - wpis / wypis studentów",
        "Kopiowanie zajęć do innego semestru", "Wpisywanie studentów z zaznaczonych zajęć",
        "Przenieś zajęcia ze studentami do innego semestru", "Znajdź zajęcia bez ocen",
        "Wyszukiwanie konfliktów w planie zajęć", "-", "Grupowa zmiana danych",
        "Grupowe usuwanie prowadzących z zajęć", "Eksport studentów dla zajęć", "Import ocen z pliku CSV",
        "Eksport do czytnika"});
  // The hint goes by position, and index 4 is the entry that moves classes together with their
  // students. An entry added above it means this number has to change as well.
  pmOperations->Items()->Items(4)->Hint =
      QStringLiteral("Przenosi lub kopiuje zajęcia do innego semestru razem ze studentami, ocenami");
  menu(pmMail, "pmMail",
       {"Wyślij e-maila do studentów z zaznaczonych zajęć", "Wyślij e-maila do prowadzących z zaznaczonych zajęć"});
  const auto popupAt = [](TLigBitBtn* AButton, TPopupMenu* AMenu) {
    // The menu opens above its button, as the buttons stand at the bottom. The height is reckoned
    // as 17 pixels an item plus 4, so a menu of two entries starts 38 pixels higher. The count is
    // taken at the click, so later entries are included.
    AButton->OnClick = [AButton, AMenu](TObject*) {
      const TPoint at = AButton->ClientToScreen(TPoint{0, 0});
      AMenu->Popup(at.X, at.Y - 17 * AMenu->Items()->Count() - 4);
    };
  };
  // Both installers run after the menus have been built, so they find the entries in place.
  InstallUnitsListOperations(this);
  InstallUnitsListMail(this);
  popupAt(btnOperations, pmOperations);
  popupAt(btnMail, pmMail);
  // The hook is tested once for the look of the button and again at the click, so a hook removed
  // in between does no harm.
  btnQuickMarks->SetEnabled(bool(UnitQuickMarksHook));
  btnQuickMarks->OnClick = [this](TObject*) {
    if (UnitQuickMarksHook) UnitQuickMarksHook(this);
  };
}

void TFrameUnitsList::AddDetails() {
  // Thirteen columns, in the order in which ShowDetails fills its array of values. A change here
  // has to be made there too.
  gDetails = MakeDidDetailsGrid(this, pDetails, "gDetails", 6, 22, 986, 104,
                                {{"Kod zaj.", 60}, {"L. godz.", 60}, {"ECTS", 60}, {"Dla", 30}, {"B.Z.", 40},
                                 {"Wpis", 50}, {"Dzień", 80}, {"P.", 30}, {"Godzina", 90}, {"Gdzie", 90},
                                 {"Prowadzący", 150}, {"Miejsca", 70}, {"Uwagi", 150}});
}

// Sets up the search boxes, then the grid, and only then loads the configuration and finishes the
// base creation. FbCreating is raised first, so it is set while the controls get their starting
// values.
void TFrameUnitsList::DoCreate() {
  FbCreating = true;
  eCode->SetText(QString());
  eCourseCode->SetText(QString());
  eCode->SetCaption(QStringLiteral("Kod zajęć :"));
  eCode->OnKeyPress = [this](TObject*, QChar& AKey) {
    if (AKey == QChar(13)) {
      FEnterPressed = true;
      SearchUnitCode();
    }
  };
  eCourseCode->SetCharCase(ecUpperCase);
  eCourseCode->OnKeyPress = [this](TObject*, QChar& AKey) {
    if (AKey == QChar(13)) SearchCourseCode();
  };
  eCourseName = PlaceControl<TLigEdit>(this, pSearch, "eCourseName", 420, 4, 300, 22);
  eCourseName->SetCaption(QStringLiteral("Nazwa kursu :"));
  eCourseName->SetCharCase(ecUpperCase);
  eCourseName->SetMaxLength(40);
  // Enter in this box applies the filter, so it must not be spent on moving to the next control.
  eCourseName->EnterAsTab = false;
  eCourseName->OnKeyPress = [this](TObject*, QChar& AKey) {
    if (AKey == QChar(13)) ApplyFilter();
  };
  chbNameStart = PlaceControl<TLigCheckBox>(this, pSearch, "chbNameStart", 730, 6, 120, 18);
  chbNameStart->SetCaption(QStringLiteral("Początek nazwy"));
  chbNameStart->SetHint(QStringLiteral("Czy szukać podanego słowa tylko na początku nazwy kursu"));
  // The box matters only together with a typed name, so with an empty name the click reads
  // nothing.
  chbNameStart->OnClick = [this](TObject*) {
    if (!eCourseName->Text().trimmed().isEmpty()) ApplyFilter();
  };

  TLigGrid* g = gUnits;
  QStringList visible, titles;
  for (const TUnitColumn& c : kColumns) {
    visible << QString::fromLatin1(c.Name);
    titles << QString::fromUtf8(c.Title);
  }
  // The second list names fields that are read but not shown as columns of their own. The merged
  // columns, the hint and the searches by code draw on them.
  g->SetGridColumns(visible.join(u','),
                    QStringLiteral("ID,SEM,CODE,VIRTUAL,OFR_CD,FRM_CD,NSTUD,NMIN,NMAX,NASS,MAXASS,REMS,OFR_TITLE,"
                                   "MARKS_FROM,MARKS_TO,MARKS_END,HR,CP"),
                    titles.join(u','));
  g->DefineSQL_Fields(QString::fromLatin1(kFields), QString::fromLatin1(kFields));
  g->SQL_Table = QStringLiteral("D_UNITS");
  g->DefineKeyColumns(QStringLiteral("ID"));
  g->SetCachedRows(UnitsListCachedRows);
  for (const TUnitColumn& c : kColumns) g->SetColWidth(QString::fromLatin1(c.Name), c.Width);
  // FRM_CD, the second half of the course code, is given its short names later, in ReloadConfig.
  g->SetColumnDataTypeMerged(QStringLiteral("MERG_OFFER"), QStringLiteral("OFR_CD,FRM_CD"), QStringLiteral("||"), cmmNormal);
  g->SetColumnDataTypeMerged(QStringLiteral("MERG_NSTUD"), QStringLiteral("NSTUD,NMAX"), QStringLiteral("|/ "), cmmNormal);
  g->SetColumnDataTypeMerged(QStringLiteral("MERG_NASS"), QStringLiteral("NASS,MAXASS"), QStringLiteral("|/ "), cmmNormal);
  for (const char* c : {"LOCK", "UNV_LINE"})
    g->SetColumnDataTypeBool(QString::fromLatin1(c), bdGlyphs, etEdit, QStringLiteral("T"), QStringLiteral("N"));
  for (const char* c : {"MARKS_FROM", "MARKS_TO", "MARKS_END"})
    g->SetColumnDataTypeDateTime(QString::fromLatin1(c), QStringLiteral("yyyy-mm-dd hh:nn"));
  // The title column is given the longer OFR_TITLE as its hint, which is why that field is among
  // the hidden ones.
  if (TColumnDesc* d = g->GetColDesc(QStringLiteral("OFR_NAME"))) {
    d->ExColAsHint = QStringLiteral("OFR_TITLE");
    d->AlwaysShowHint = true;
  }
  g->SetColVisible(QStringLiteral("MERG_NASS"), false);
  auto* schemes = g->SortSchemeList();
  schemes->Clear();
  // The searches pick a scheme by its index: 0 is the unit code and 1 the course code, so these
  // two have to stay first and in this order. ID closes both key lists, which keeps the order
  // definite when semester and code are equal.
  schemes->AddScheme(QStringLiteral("Kod zajęć"), {"SEM", "CODE", "ID"}, {"SEM", "CODE", "ID"}, {"-1", " ", "-1"},
                     {dtInteger, dtString, dtInteger}, {sdAsc, sdAsc, sdAsc}, true);
  schemes->AddScheme(QStringLiteral("Kod kursu"), {"SEM", "OFR_CD", "FRM_CD", "ID"}, {"SEM", "OFR_CD", "FRM_CD", "ID"},
                     {"-1", " ", "-1", "-1"}, {dtInteger, dtString, dtInteger, dtInteger}, {sdAsc, sdAsc, sdAsc, sdAsc},
                     true);
  schemes->AddPKScheme(QStringLiteral("ID"), QStringLiteral("ID"));
  g->QuietChangeSortScheme(0);
  g->ForceCountRecords = true;
  // The grid asks for its pages through this function, so rows come from ReadUnitRows. Of the
  // query options only the backward flag is handed on.
  g->FUNCT_ReadCachedRows = [this](TLigGrid* AGrid, int& AReturned, bool& AEnd, int ALimit, TQueryOptions AOptions,
                                   const QString& AStart) {
    ReadUnitRows(AGrid, AReturned, AEnd, ALimit, AOptions.testFlag(qoBackward), AStart);
  };
  // The grid's own count runs quietly, without the wait window or the statistics message.
  g->OnDataCountRecords = [this](TObject*, int& ACount) { ACount = CountUnits(true); };
  g->AddPopupOption(QStringLiteral("-"), nullptr);
  // The buttons are gathered as a set of bits; a button not listed in the loop is not in the set.
  TLigButtonSet shown = 0;
  for (TLigNavBtn b : {onbFirst, onbJumpUp, onbPrior, onbNext, onbJumpDown, onbLast, onbInsert, onbDelete, onbEdit,
                       onbRefresh, onbPrint, onbSearch, onbFilters, onbDetails, onbCount})
    shown |= NavBit(b);
  navUnits->SetVisibleButtons(shown);
  // The filters and the semester before the first read.
  ReloadConfig();
  FinishCreate();
  // The row below the six rows of filters: 6 + 6 * 26 = 162. It fits the panel height of 194 set
  // in AddFilters.
  btnApplyFilter->SetTop(6 + 6 * 26);
  // The navigator's count shows the statistics; the grid's own is quiet.
  navUnits->OnButtonClick = [this](TObject*, TLigNavBtn AButton) {
    if (AButton == onbCount)
      CountUnits(false);
    else
      LigNavButtonClick(int(AButton));
  };
  // ReloadConfig has just given the grid the current filter, so there is nothing to apply yet.
  acApplyFilter->SetEnabled(false);
  btnApplyFilter->SetEnabled(false);
}

// Can run again after creation, so the old FbCreating is remembered and put back on the way out,
// even after an exception. Called from DoCreate, it therefore leaves the flag raised.
void TFrameUnitsList::FillFilters() {
  const bool creating = FbCreating;
  FbCreating = true;
  auto done = qScopeGuard([this, creating] { FbCreating = creating; });
  if (const auto majors = TPseudoDicLibrary::Instance().MajorsDictionary())
    TOOL_InitFilterItems(ofMajors, majors->IDs(WithoutZero, AllEntries), majors->Shortcuts(WithoutZero, AllEntries, ""),
                         majors->Shortcuts(WithoutZero, AllEntries, ""), QString(), false, false);
  FillDidUnitOwnerFilter(ofOwner);
  // The chosen semester is noted before the combo is emptied and selected again after the refill.
  // If that yields no selection, the current semester from the settings is used, provided there
  // are settings.
  const QString sem = cbSemester->SelectedKey();
  while (cbSemester->Items().Count() > 0) cbSemester->DeleteItem(0);
  FillSemesterCombo(cbSemester, false);
  if (!sem.isEmpty()) cbSemester->SelectItemByKey(sem);
  if (cbSemester->ItemIndex() < 0 && TASettings()) cbSemester->SelectItemByKey(TASettings()->CurSem.trimmed());
  // Each pair joins a filter to the dictionary that fills it, so another plain dictionary filter
  // needs only one more pair.
  for (const auto& [f, dic] : {std::pair{ofBranch, "DIC_BRANCH"}, std::pair{ofSTyp, "DIC_STYP"},
                               std::pair{ofSSys, "DIC_SSYS"}, std::pair{ofForm, "DIC_CRSFRM"},
                               std::pair{ofDay, "DIC_DOW"}})
    TOOL_FillFilterFromDictionary(f, QString::fromLatin1(dic), QString(), false, false);
  TOOL_FillFilterFromGenericDic(ofSemNo, TDicManager::GetInstance().GetByName(QStringLiteral("DIC_SEMNO")), QString(),
                                false, false);
}

// Fills the controls first and prepares the filter near the end, because PrepareFilter reads what
// the controls hold. The column dictionaries are renewed in between, so changed short names reach
// the grid.
void TFrameUnitsList::ReloadConfig() {
  FillFilters();
  TLigGrid* g = gUnits;
  SetDidUnitColumn(g, QStringLiteral("DUNV"), 0);
  SetDidUnitColumn(g, QStringLiteral("DFAC"), 1);
  SetDidUnitColumn(g, QStringLiteral("DINS"), 2);
  ShortDictionaryColumn(g, QStringLiteral("FRM_CD"), QStringLiteral("DIC_CRSFRM"));
  ShortDictionaryColumn(g, QStringLiteral("CLOSING"), QStringLiteral("DIC_CRSCLOSE"));
  ShortDictionaryColumn(g, QStringLiteral("SEX"), QStringLiteral("DIC_CRSSEX"));
  // Kinds 1 and 3 are both shown as ZAP, in line with the "Zapisy" choice of cbKind, which asks
  // for both.
  g->SetColumnDataTypeDictionary(QStringLiteral("KIND"), QStringLiteral("1\n2\n3"), QStringLiteral("ZAP\nADM\nZAP"),
                                 QStringLiteral("ZAP\nADM\nZAP"), dcdShowPickListItems);
  g->SetSQL_Filter(PrepareFilter());
  TLigFrame::ReloadConfig();
}

// Takes a snapshot of the controls in plain values, so the building of the conditions does not
// touch the screen. Pick boxes go through PickText and tick lists through FilterKeys, which makes
// "no filter" an empty value for both.
TUnitsFilterInput TFrameUnitsList::FilterInput() const {
  TUnitsFilterInput in;
  in.NoTeacher = cbNoTeacher->SelectedKey() == QLatin1String("TAK");
  in.Teachers = PickText(eTeacher);
  in.Rooms = PickText(eRoom);
  in.Date = dpDate->IBDate().trimmed();
  // The picker can answer with the word NULL for no date; it is turned into an empty text like the
  // other unused filters.
  if (in.Date.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0) in.Date.clear();
  in.Days = FilterKeys(ofDay);
  in.Groups = PickText(eGroup);
  // The chosen majors are passed on as study vectors, not as ids. An id that the dictionary does
  // not know, or an entry with an id of 0 or less, is left out.
  if (const auto majors = TPseudoDicLibrary::Instance().MajorsDictionary())
    for (const QString& id : FilterKeys(ofMajors))
      if (const TMajorsEntry* e = majors->GetByID(id.trimmed().toInt()); e && e->ID > 0)
        in.Majors.push_back(e->StudyVector);
  in.Branches = FilterKeys(ofBranch);
  in.StudyTypes = FilterKeys(ofSTyp);
  in.StudySystems = FilterKeys(ofSSys);
  for (const QString& n : FilterKeys(ofSemNo)) in.SemesterNumbers << n.trimmed().toInt();
  in.Blocks = PickText(eBlock);
  in.KindCondition = cbKind->SelectedKey();
  in.Lock = cbLock->SelectedKey();
  in.TrueChar = Bool2Char(true);
  in.FalseChar = Bool2Char(false);
  in.Forms = FilterKeys(ofForm);
  in.Courses = PickText(eCourse);
  in.Restrictions = cbDestination->SelectedKey() == QLatin1String("2");
  in.GroupSets = PickText(eGroupSet);
  in.MajorSets = PickText(eMajorSet);
  in.Owners = DidUnitOwnerCondition(ofOwner);
  // True only for "Tak". The difference between "Wszystkie" and "Nie" travels separately, as the
  // number FillParams puts in MainUnits.
  in.MainUnits = cbMainUnits->SelectedKey() == QLatin1String("1");
  // The null checks let this run before DoCreate has placed the name box and its tick.
  in.CourseName = eCourseName ? eCourseName->Text().trimmed() : QString();
  in.NameStart = chbNameStart && chbNameStart->Checked();
  in.BaseFilter = BaseFilter();
  return in;
}

// Returns the WHERE text and, although const, also stores the side conditions in members for
// FillParams and PrintUnits. An exception while building shows an error and falls back to the base
// filter.
QString TFrameUnitsList::PrepareFilter() const {
  try {
    const TUnitsFilterInput in = FilterInput();
    // A typed course name is first looked up in D_OFFER and turned into course codes, which then
    // go into the filter. Without a name that query is not made.
    QStringList codes;
    if (!in.CourseName.isEmpty())
      codes = DidReadCodes(QStringLiteral("D_OFFER"), QStringLiteral("CODE"),
                           UnitsCourseNameCondition(in.CourseName, in.NameStart));
    const TUnitsFilter f = PrepareUnitsFilter(in, codes);
    for (const QString& w : f.Warnings) MsgWarning(w);
    FutsTch = f.UtsTch;
    FutsDay = f.UtsDay;
    Fgroups = f.Groups;
    FmjrSetDef = f.MjrSetDef;
    FofrBlk = f.OfrBlk;
    Fstrategy = f.Strategy;
    return f.Where;
  } catch (const std::exception&) {
    MsgError(QStringLiteral("(PrepareFilter) Błąd podczas przygotowywania filtru dla zapytania !"));
    return BaseFilter();
  }
}

int TFrameUnitsList::Semester() const {
  // Text that is not a number, including no selection at all, gives -1.
  bool ok = false;
  const int sem = cbSemester->SelectedKey().trimmed().toInt(&ok);
  return ok ? sem : -1;
}

// The common part of the requests made here. The caller passes its own WHERE and sets row limit
// and order if it needs them. The remaining conditions come partly from the last PrepareFilter and
// partly straight from the combos, so a combo changed but not yet applied already counts here.
void TFrameUnitsList::FillParams(TUnitsParams& P, const QString& AWhere) const {
  P.Semester = Semester();
  P.FetchStrategy = Fstrategy;
  P.Where = AWhere;
  P.Destination = cbDestination->SelectedKey();
  P.UnitTeacher = FutsTch;
  P.UnitDay = FutsDay;
  P.OfferBlock = FofrBlk;
  P.Groups = Fgroups;
  P.MajorSet = FmjrSetDef;
  P.MainUnits = cbMainUnits->SelectedKey().toInt();
  P.VirtualUnits = cbVirtual->SelectedKey().toInt();
}

void TFrameUnitsList::ReadUnitRows(TLigGrid* AGrid, int& AReturned, bool& AEndOfList, int ARowsLimit, bool ABackward,
                                   const QString& AStartCondition) {
  QString where = AGrid->SQL_Filter;
  // The starting point of the page is added to the grid's filter with AND, or stands alone when
  // the filter is blank, so no loose AND is left over.
  if (!AStartCondition.trimmed().isEmpty())
    where = where.trimmed().isEmpty() ? AStartCondition : where + QStringLiteral(" AND ") + AStartCondition;
  TUnitsParams p;
  FillParams(p, where);
  p.RowsLimit = ARowsLimit;
  // Reading backward turns the order round, so the limit takes the rows nearest to the starting
  // point rather than those at the far end.
  p.Order = ABackward ? InvertOrder(AGrid->SQL_Order()) : AGrid->SQL_Order();
  const std::unique_ptr<TUnitList> units = TFunctions::GetUnits(p, QString(), false);
  AReturned = units ? units->Count() : 0;
  // A short page means the end: 37 rows for a limit of 50 close the list. A full page closes it
  // only when the list itself says so, and no list counts as the end too.
  AEndOfList = !units || units->EndOfList || AReturned < ARowsLimit;
  AGrid->FReadData_RESULT = units ? GetDataInGridFormat(*units, AEndOfList, SchoolIsVariant2()) : QString();
}

int TFrameUnitsList::CountUnits(bool AQuiet) {
  // Selected rows take precedence over the filter, so the same button counts either the selection
  // or the whole list.
  QString where = gUnits->IsAnyRowSelected() ? gUnits->SQL_SelectionWhere() : gUnits->SQL_Filter;
  // The statistics request gets its condition with a leading AND, unlike GetUnits, which takes it
  // bare.
  if (!where.trimmed().isEmpty()) where = QStringLiteral(" AND ") + where;
  TUnitsParams p;
  FillParams(p, where);
  TUnitsStatistics s;
  {
    if (!AQuiet) WaitStart(QStringLiteral("Liczenie rekordów..."));
    // The guard closes the wait window even when the statistics call throws, and does so before
    // the message below appears.
    auto done = qScopeGuard([AQuiet] {
      if (!AQuiet) WaitEnd();
    });
    s = TFunctions::GetUnitsStatistics(p);
  }
  // The grid is told the number in both modes, so a loud count renews the record count as well.
  gUnits->SetLastRecordCount(s.UnitsCount);
  if (!AQuiet)
    MsgInfo(QStringLiteral("<B>Liczba zajęć:</B> %1||<B>Liczba wpisów:</B> %2||<B>Liczba wpisów (kobiety): </B>%3||"
                           "<B>Liczba miejsc:</B> %4||<B>Miejsc zajętych: </B>%5")
                .arg(s.UnitsCount)
                .arg(s.StudentCount)
                .arg(s.FemaleCount)
                .arg(s.AvailableUnits)
                .arg(s.GetTakenPlacesPercent()));
  return s.UnitsCount;
}

// Reads the selection anew from the database instead of taking it from the rows held in the grid.
// The result is never null: a failed read gives an empty list, and callers test the count.
std::unique_ptr<TUnitCodeDataList> TFrameUnitsList::ExtractSelectedUnitCodesData() {
  auto list = std::make_unique<TUnitCodeDataList>();
  TUnitsParams p;
  FillParams(p, gUnits->SQL_SelectionWhere());
  // A limit of 0 is used because the selection is wanted as a whole and not as one page.
  p.RowsLimit = 0;
  const std::unique_ptr<TUnitList> units = TFunctions::GetUnits(p, QString(), false);
  for (int i = 0; units && i < units->Count(); ++i) {
    const TUnit& u = units->Item(i);
    list->Add(u.Code, u.Semester, u.ID);
  }
  return list;
}

std::unique_ptr<TUnitList> TFrameUnitsList::ReadSelectedUnits() {
  // Called for the side conditions it stores, not for its result: FillParams takes them from the
  // members. They then match the controls as they stand now, even if the filter was not applied.
  PrepareFilter();
  TUnitsParams p;
  FillParams(p, gUnits->SQL_SelectionWhere());
  p.RowsLimit = 0;
  // Overrides what the combo says; 1 is the key of "Nie" in cbVirtual.
  p.VirtualUnits = 1;
  return TFunctions::GetUnits(p, QString(), false);
}

// The list can be used without a null check, since the extraction returns one even for an empty
// selection.
QString TFrameUnitsList::GetSelectedUnitCodes() { return ExtractSelectedUnitCodesData()->GetCodes(QStringLiteral("'")); }

void TFrameUnitsList::ChangeActualSemeser(int ASemester) {
  cbSemester->SelectItemByKey(ASemester);
  // The handler is called by hand, so the change made in code marks the filter as modified just
  // like a choice by the user.
  if (cbSemester->OnChange) cbSemester->OnChange(cbSemester);
}

void TFrameUnitsList::ShowDetails() {
  if (!FPanelDetails || !gDetails) return;
  TLigGrid* g = gUnits;
  const int row = g->CurrentRow();
  // With no current row both helpers give empty texts, so the panel is cleared rather than left
  // with the last unit. The first gives the stored value, the second the text as the grid displays
  // it.
  const auto cell = [g, row](const char* ACol) {
    return row < 0 ? QString() : g->GetCell(QString::fromLatin1(ACol), row);
  };
  const auto shown = [g, row](const char* ACol) {
    return row < 0 ? QString() : g->GetCellDisplayText(QString::fromLatin1(ACol), row);
  };
  // Remarks are stored as one text with "{$}" between the lines.
  const QStringList remarks = cell("REMS").trimmed().replace(QStringLiteral("{$}"), QStringLiteral("\r\n")).split(
      QStringLiteral("\r\n"));
  const QStringList days = cell("DAYS").isEmpty() ? QStringList() : cell("DAYS").split(QStringLiteral(", "));
  const QString teachersText = cell("TCH_NAMES").trimmed();
  const QStringList teachers = teachersText.isEmpty() ? QStringList() : teachersText.split(QStringLiteral(", "));
  // The longer of the two lists sets the number of rows, with at least one: two days and three
  // teachers give three. The grid gets one more for its heading, so filling starts at row 1.
  const int rows = std::max<int>(1, int(std::max(days.size(), teachers.size())));
  gDetails->SetRowCount(rows + 1);
  for (int r = 1; r <= rows; ++r) {
    const bool first = r == 1;
    // A day entry is cut at blanks, and its first four parts go to the columns from "Dzień" to
    // "Gdzie". value() gives an empty text for a part or an entry that is not there, so uneven
    // lists need no checks.
    const QStringList parts = days.value(r - 1).split(u' ', Qt::SkipEmptyParts);
    // Values of the unit as a whole stand only in the first row; days, teachers and remarks run
    // down the rows. The order is that of the columns in AddDetails.
    const QString values[] = {first ? shown("FORMCODE") : QString(), first ? cell("HR") : QString(),
                              first ? cell("CP") : QString(),        first ? shown("SEX") : QString(),
                              first ? shown("LOCK") : QString(),     first ? shown("KIND") : QString(),
                              parts.value(0), parts.value(1), parts.value(2), parts.value(3),
                              teachers.value(r - 1), first ? shown("MERG_NSTUD") : QString(), remarks.value(r - 1)};
    for (int c = 0; c < 13; ++c) gDetails->SetCells(c, r, values[c]);
  }
}

void TFrameUnitsList::SearchUnitCode() {
  const QString typed = eCode->Text().trimmed();
  if (typed.isEmpty()) return;
  const QString stored = UnitCodeToDB(typed, true);
  // An unreadable code leaves the box as it was, so the user can correct it.
  if (stored.isEmpty()) {
    MsgWarning(QStringLiteral("Niepoprawny kod zajęć: <b>%1</b>").arg(typed));
    return;
  }
  // The search values are semester and code, which are the leading keys of scheme 0, so that
  // scheme has to be active first. The change is quiet because the search follows at once.
  gUnits->QuietChangeSortScheme(0);
  gUnits->Search(gUnits->CurrentSortScheme(), {QString::number(Semester()), stored});
  eCode->SetText(QString());
  eCourseCode->SetText(QString());
  // The search panel stays open while a course name is typed, because that name is still part of
  // the filter.
  if (eCourseName->Text().trimmed().isEmpty()) HideSearch();
}

void TFrameUnitsList::SearchCourseCode() {
  const QString typed = eCourseCode->Text().trimmed();
  if (typed.isEmpty()) return;
  QString code = typed, form = QStringLiteral("0");
  // Eight characters are read as a seven-character course code and a letter for the form, so
  // "ABC1234W" looks for "ABC1234" with the form whose short name begins with W. Other lengths are
  // searched as typed, with form 0.
  if (typed.size() == 8) {
    code = typed.left(7);
    const QChar letter = typed.at(7).toUpper();
    if (const auto dic = TCustomDictionary::GetDictionary(QStringLiteral("DIC_CRSFRM"))) {
      const QStringList ids = CrLfLines(dic->IDs(WithoutZero, AllEntries));
      const QStringList shorts = CrLfLines(dic->Shortcuts(WithoutZero, AllEntries, ""));
      // The first form that matches wins. If none does, the form stays 0 and the search goes by
      // the course code.
      for (int i = 0; i < ids.size(); ++i)
        if (shorts.value(i).trimmed().toUpper().startsWith(letter)) {
          form = ids[i].trimmed();
          break;
        }
    }
  }
  // Scheme 1 is ordered by semester, course code and form, the same three values that are handed
  // to the search.
  gUnits->QuietChangeSortScheme(1);
  gUnits->Search(gUnits->CurrentSortScheme(), {QString::number(Semester()), code, form});
  eCourseCode->SetText(QString());
  if (eCourseName->Text().trimmed().isEmpty()) HideSearch();
}

// Editing needs a current row with an ID and the right to view that record. Inserting skips both
// checks, as there is no record yet. The editor itself is reached through a hook, and with no hook
// set nothing opens.
void TFrameUnitsList::OpenEditor(bool AInsert) {
  if (!AInsert) {
    const QString id = gUnits->GetCurrentRowCell(QStringLiteral("ID")).trimmed();
    if (id.isEmpty() ||
        !DBAccessCUBE().OperationGranted(TRecordOperationType::rotView, QStringLiteral("D_UNITS"),
                                         QStringLiteral("ID=") + id, true))
      return;
  }
  if (UnitEditorHook) UnitEditorHook(this, AInsert);
}

void TFrameUnitsList::PickInto(TLigEdit* AEdit, const std::function<bool(QStringList&)>& APick) {
  QStringList codes;
  // A cancelled or empty pick leaves the box with its former text.
  if (!APick || !APick(codes) || codes.isEmpty()) return;
  codes.removeDuplicates();
  // Codes A, B, A become "A,B"; only the room box gets a blank after the comma.
  AEdit->SetText(codes.join(AEdit == eRoom ? QStringLiteral(", ") : QStringLiteral(",")));
}

// One set of picks, made on the first call and shared by the frames. The reference can be written
// to, so other code may replace a slot. The initializers go by position and must follow the order
// of the fields; the two null slots have no picker by default.
TUnitsListPicks& UnitsListPicks() {
  static TUnitsListPicks picks{
      [](QStringList& ACodes) { return PickGroupCodes(ACodes); },
      [](QStringList& ACodes) { return PickGroupSetCodes(ACodes); },
      [](QStringList& ACodes) {
        auto* pick = Make<TfrmPickListMjrSet>(nullptr);
        pick->ShowModal(true);
        // The answer and the condition are copied out before Free, since the form cannot be read
        // afterwards.
        const bool chosen = pick->Choosen;
        const QString where = pick->SelectionWhere;
        pick->Free();
        ACodes = chosen ? DidReadCodes(QStringLiteral("D_MJRSET"), QStringLiteral("CODE"), where) : QStringList();
        return !ACodes.isEmpty();
      },
      nullptr,
      [](QStringList& ACodes) {
        bool none = false;
        ACodes = PickBlockCodes(false, none);
        // The result is judged by the codes alone; the second answer of the picker is not used
        // here.
        return !ACodes.isEmpty();
      },
      [](QStringList& ACodes) {
        auto* pick = Make<TfrmPickListOffer>(nullptr);
        pick->ShowModal(true);
        ACodes.clear();
        if (pick->Choosen)
          for (const QString& c : pick->GetCodes()) ACodes << c.trimmed();
        pick->Free();
        ACodes.removeDuplicates();
        return !ACodes.isEmpty();
      },
      nullptr};
  return picks;
}

void TFrameUnitsList::DeleteCurrentUnit() {
  const int row = gUnits->CurrentRow();
  if (row < 0) return;
  // The grid is read again only when the deletion reports success, so a refusal keeps the rows and
  // the position.
  if (TOOL_DeleteDidUnit(gUnits->GetCell(QStringLiteral("CODE"), row), gUnits->GetCell(QStringLiteral("SEM"), row), true))
    gUnits->Refresh();
}

// Hands the selection and the filter to the print templates as named variables. They are in a
// store shared beyond this call, so they have to be there before the template runs and be gone
// after it.
void TFrameUnitsList::PrintUnits() {
  TVariableCUBE& store = TVariableCUBE::Instance();
  const QString group = QStringLiteral("VARGRP_UTS");
  // Set up before the first variable is added, so the groups are emptied on the way out even if
  // printing throws. Values of this list then cannot turn up in a later printout.
  auto done = qScopeGuard([&store] {
    for (const char* g : {"VARGRP_UTS", "VARGRP_DZIENN_ZAJ", "VARGRP_PLAN_OG"})
      store.RemoveVariablesInGroup(QString::fromLatin1(g));
  });
  const QString sem = QString::number(Semester());
  const QString selection = gUnits->SQL_SelectionWhere();
  const QString semWhere = QStringLiteral("SEM='%1'").arg(sem);
  // WHERE contains the semester as well, while WHERE_NO_SEM holds the bare selection. With nothing
  // selected, WHERE is the semester condition alone. The side conditions are the ones FillParams
  // uses, so the printout can follow the list.
  const std::pair<const char*, QString> vars[] = {
      {"SUBTYPE", QStringLiteral("7")},
      {"WHERE", selection.trimmed().isEmpty() ? semWhere : selection + QStringLiteral(" and ") + semWhere},
      {"WHERE_NO_SEM", selection},
      {"SEM", sem},
      {"STRATEGY", Fstrategy},
      {"DESTINATION", cbDestination->SelectedKey()},
      {"UTSTCH", FutsTch},
      {"UTSDAY", FutsDay},
      {"OFRBLK", FofrBlk},
      {"MJRSETDEF", FmjrSetDef},
      {"GRPSETDEF", Fgroups},
      {"SORT", gUnits->SQL_Order()},
  };
  for (const auto& [name, value] : vars) store.AddVariableString(QString::fromLatin1(name), value, group);
  TOOL_ChooseTemplAndPrint(this, QStringLiteral("4"), QStringLiteral("7,100"), 0);
}

// ---------------------------------------------------------------- the list window

TfrmDidUnitsList::TfrmDidUnitsList(TComponent* AOwner, bool AAsReportFilter, TFormStyle AStyle)
    : TLigForm(AOwner, AStyle), FAsReportFilter(AAsReportFilter) {}

void TfrmDidUnitsList::AfterConstruction() {
  TLigForm::AfterConstruction();
  FrameUnitsList = BuildDidListWindow<TFrameUnitsList>(this, "frmDidUnitsList", "Dydaktyka - plan zajęć", 1000, 700,
                                                       "FrameUnitsList", FAsReportFilter);
  // A child of the main window shows as it is made.
  if (Visible()) AddSemesterToCaption();
}

void TfrmDidUnitsList::DoShow() {
  TLigForm::DoShow();
  AddSemesterToCaption();
}

// Called both after construction and on show. The test for the word already in the caption keeps
// the semester from being added twice.
void TfrmDidUnitsList::AddSemesterToCaption() {
  if (!Caption().contains(QStringLiteral("Bieżący")))
    SetCaption(Caption() + QStringLiteral(";  Bieżący semestr: ") +
               TOOL_GetSemesterNameStr(TASettings() ? TASettings()->CurSem : QString()));
}

// ---------------------------------------------------------------- the editor's close check

bool CheckUnitMeetingsOnClose(bool AAsk, const QString& ACode, int ASemester, TPageControl* APages, TLigGrid* AGrid) {
  // Returns true when the editor may close. Without the request to ask, or with FORCE_ONE_UTSDAY
  // off, the meetings are not looked at.
  if (!AAsk || !TSettings::GetBool(QStringLiteral("FORCE_ONE_UTSDAY"))) return true;
  // One meeting of this unit in this semester is enough to let the editor close without a
  // question.
  if (SQL::Count(QStringLiteral("ID"), QStringLiteral("D_UTSDAY"),
                 QStringLiteral("SEM=%1 and UTS_CD=%2").arg(ASemester).arg(QuotedStr(ACode))) > 0)
    return true;
  if (MsgQuestion(QStringLiteral(
          "<big><b>UWAGA:</b> Nie określono żadnego terminu zajęć!.</big>||||Chcesz wrócić do edycji i dodać termin "
          "zajęć (jeśli termin jest nieznany to należy dodać termin \"Do ustalenia\")?||||<rb><NIE> - zajęcia zostaną "
          "skasowane z bazy danych (jeśli nikt nie jest na nie zapisany).</rb>"))) {
    // "Yes" means going back to editing, so closing is refused and the second page is shown, if
    // there is more than one.
    if (APages && APages->PageCount() > 1) APages->SetActivePageIndex(1);
    return false;
  }
  // The deletion is confirmed separately, and declining it keeps the editor open with the unit
  // untouched.
  if (!MsgQuestion(QStringLiteral("<b>UWAGA:</b> Zajęcia <bb>") + UnitCodeFromDB(ACode) +
                   QStringLiteral("</bb> zostaną skasowane (jeśli nikt nie jest na nie zapisany)!||Kontynuować?")))
    return false;
  // The grid may be null and is refreshed only after a successful deletion. The editor closes in
  // either case.
  if (TOOL_DeleteDidUnit(ACode, QString::number(ASemester), false) && AGrid) AGrid->Refresh();
  return true;
}
