/*
 * Builds and runs a teacher list: a grid with filter, search, navigator and detail panels, shown
 * in a register layout or a bank account layout. AfterConstruction creates the controls, and
 * DoCreate then picks the layout, columns, base table and sort schemes and links the grid to its
 * handlers. A change in a filter control only marks the filter as modified; acApplyFilterExecute
 * turns the selections into SQL through PrepareFilter and refreshes the grid. A change of the
 * current row refills the detail labels. Editing and the other operations on teachers leave the
 * frame through two hooks, as calls that carry the frame and an operation name or teacher code.
 */
#include "teachers/register/taFrameTeachersList.h"

#include <QScopeGuard>
#include <QSet>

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
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigGridSortSchemes.h"
#include "Components/grids/LigNav.h"
#include "Components/monit/LigAdvPages.h"
#include "dictionaries/DataModel.DicLibrary.h"
#include "dictionaries/DataModel.Dictionaries.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "dictionaries/DataModel.TableDictionary.h"
#include "didactics/offer/taDidListFrame.h"
#include "foundation/link/DbAP.h"
#include "foundation/table/DbRecord.h"
#include "foundation/table/DbTable.h"
#include "foundation/utils/DbConvert.h"
#include "platform/core/Messages.h"
#include "platform/core/SysUtils.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/MakeAction.h"
#include "platform/ui/Menus.h"
#include "shell/tools/taRecordSpy.h"
#include "shell/tools/taSelectRows.h"
#include "shell/tools/taTools.h"
#include "shell/tools/taTools_Fillers.h"
#include "shell/tools/taTools_Finance.h"
#include "shell/tools/taTools_Grid.h"
#include "students/numbering/Tools.Common.h"

namespace {

// The columns of the register layout. EwdFields must select every one of them, plus the ID, FINNO
// and CONSULTATION_LIMIT that DoCreate passes as a separate list, so a new column has to be added
// in both places.
const QString EwdColumns = QStringLiteral(
    "CODE,DUNV,DFAC,DINS,STATUS,DEGREE,NAME,FORENAME,PREVNAME,PESEL,ENG,DUTY,DUTY_CX,DUTY_COR,DUTY_LOW,OVERDUTY,"
    "CONSULT,REC_KIND,ACCOUNT_ACTIVE");
const QString EwdFields = QStringLiteral(
    "T.ID,T.CODE,T.DUNV,T.DFAC,T.DINS,T.STATUS,T.DEGREE,T.NAME,T.FORENAME,T.PREVNAME,T.PESEL,T.ENG,T.DUTY,T.DUTY_CX,"
    "T.DUTY_COR,T.DUTY_LOW,T.OVERDUTY,T.CONSULT,T.FINNO,T.REC_KIND,T.CONSULTATION_LIMIT,T.ACCOUNT_ACTIVE");
const QString BankColumns =
    QStringLiteral("CODE,DUNV,DFAC,DINS,STATUS,DEGREE,NAME,FORENAME,PREVNAME,PESEL,ENG,REC_KIND,ACCOUNT_ACTIVE");
const QString BankFields = QStringLiteral(
    "T.ID,T.CODE,T.DUNV,T.DFAC,T.DINS,T.STATUS,T.DEGREE,T.NAME,T.FORENAME,T.PREVNAME,T.PESEL,T.ENG,T.REC_KIND,"
    "T.ACCOUNT_ACTIVE");
// Used in place of BankFields when the query starts from the accounts table; it selects FINNO as
// well.
const QString BankAccountFields = QStringLiteral(
    "T.ID,T.CODE,T.DUNV,T.DFAC,T.DINS,T.STATUS,T.DEGREE,T.NAME,T.FORENAME,T.PREVNAME,T.PESEL,T.ENG,T.FINNO,"
    "T.REC_KIND,T.ACCOUNT_ACTIVE");
const QString RecKindCondition = QStringLiteral("(REC_KIND in (1,101))");
// Only valid in the query that joins the accounts table under the alias UA; DoCreate adds it for
// that query alone.
const QString PayerKindCondition = QStringLiteral("(UA.WHO=2)");

// Titles for both layouts in one list. DoCreate applies the whole list whichever layout is in use.
const std::pair<const char*, const char*> Titles[] = {
    {"CODE", "Kod"},          {"DUNV", "Uczelnia"},       {"DFAC", "Wydział"},        {"DINS", "Jednostka"},
    {"STATUS", "Status"},     {"DEGREE", "Tytuł"},        {"NAME", "Nazwisko"},       {"FORENAME", "Imię"},
    {"PREVNAME", "Pop. Nazwisko"}, {"PESEL", "Pesel"},    {"ENG", "Stanowisko"},      {"DUTY", "Obciążenie"},
    {"DUTY_CX", "Etat"},      {"DUTY_COR", "Korekta"},    {"DUTY_LOW", "Zniżka"},     {"OVERDUTY", "Nadgodziny"},
    {"CONSULT", "Konsultacje"}, {"REC_KIND", "Archiwum"}, {"ACCOUNT_ACTIVE", "Konto aktywne"}};

// Splits a CRLF list and drops only the empty lines at its end: "1\r\n2\r\n" gives two entries,
// not three. Empty lines in the middle stay, because callers pair the keys and names of a
// dictionary by position.
QStringList Lines(const QString& ACrLf) {
  QStringList out = ACrLf.split(QStringLiteral("\r\n"));
  while (!out.isEmpty() && out.last().isEmpty()) out.removeLast();
  return out;
}

// The chosen keys of a list filter, each read as an integer.
QString IntegerKeys(const TLigFilter* AFilter) {
  // An entry that is no integer is dropped and the others are written anew from their value, so
  // "3, x,7" gives "3,7". The text can therefore stand unquoted inside an IN list. An empty result
  // means no condition, either because the filter does not restrict or because no entry was a
  // number.
  QStringList keys;
  if (!AFilter->Restricts()) return QString();
  for (const QString& k : AFilter->IDsForSelectedItems().split(u',', Qt::SkipEmptyParts)) {
    bool ok = false;
    const int v = k.trimmed().toInt(&ok);
    if (ok) keys << QString::number(v);
  }
  return keys.join(u',');
}

QString Cell(TLigGrid* AGrid, const char* AColumn) {
  return AGrid->GetCurrentRowCell(QString::fromLatin1(AColumn)).trimmed();
}

// Treats blank text and the word NULL in any letter case as no value. Combo keys and the class
// date are both tested this way before they reach the SQL.
bool IsNullText(const QString& AText) {
  const QString t = AText.trimmed();
  return t.isEmpty() || t.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0;
}

struct TSchemeColumn {
  const char* Column;
  TTAColDataType Type;
};

// Turns one column list into the parallel lists the grid's sort scheme takes, where position i
// describes the same column in each. NAME becomes field T.NAME with a blank standing in for null;
// a column of any other type than dtString, dictionary columns included, gets 0. Each column sorts
// ascending.
void AddScheme(TSortSchemeList* AList, const char* AName, std::initializer_list<TSchemeColumn> AColumns) {
  QStringList columns, fields, nulls;
  std::vector<TTAColDataType> types;
  std::vector<TColumnSortDir> directions;
  for (const TSchemeColumn& c : AColumns) {
    columns << QString::fromLatin1(c.Column);
    fields << QStringLiteral("T.") + QString::fromLatin1(c.Column);
    nulls << (c.Type == dtString ? QStringLiteral(" ") : QStringLiteral("0"));
    types.push_back(c.Type);
    directions.push_back(sdAsc);
  }
  AList->AddScheme(QString::fromUtf8(AName), columns, fields, nulls, types, directions, true);
}

}  // namespace

// One value shared by all frames of this class and kept until the program ends. DoDestroy writes
// it through the returned reference and DoCreate reads it, so a new frame opens with the box as
// the last destroyed one left it.
bool& RememberedFreeTeachers() {
  static bool checked = false;
  return checked;
}

TFrameTeachersList::TFrameTeachersList(TComponent* AOwner) : TLigFrame(AOwner) {}

// The order matters. The panels come first because the Build methods place controls in them, and
// the actions come last because they are attached to btnApplyFilter, btnClearFilters and
// btnMessage, which those methods create.
void TFrameTeachersList::AfterConstruction() {
  TLigFrame::AfterConstruction();
  SetBounds(0, 0, 1000, 600);
  pFilters = PlaceControl<TLigPanel>(this, this, "pFilters", 0, 0, 1000, 110);
  pFilters->SetAlign(alTop);
  pGPI = PlaceControl<TLigPanel>(this, this, "pGPI", 0, 110, 1000, 26);
  pGPI->SetAlign(alTop);
  pGPI->SetVisible(false);
  pSearching = PlaceControl<TLigPanel>(this, this, "pSearching", 0, 136, 1000, 30);
  pSearching->SetAlign(alTop);
  pNavigator = PlaceControl<TLigPanel>(this, this, "pNavigator", 0, 560, 1000, 40);
  pNavigator->SetAlign(alBottom);
  pDetails = PlaceControl<TLigPanel>(this, this, "pDetails", 0, 440, 1000, 120);
  pDetails->SetAlign(alBottom);
  pExtended = PlaceControl<TLigPanel>(this, this, "pExtended", 700, 166, 300, 274);
  pExtended->SetAlign(alRight);
  pExtended->SetVisible(false);
  // Aligned to the client area, so the grid takes whatever space the visible panels leave and
  // grows when one of them is hidden.
  gTeachers = PlaceControl<TLigGrid>(this, this, "gTeachers", 0, 166, 1000, 274);
  gTeachers->SetAlign(alClient);
  BuildFilters();
  BuildDetails();
  BuildButtons();

  // The search panel.
  edtCode = PlaceControl<TLigEdit>(this, pSearching, "edtCode", 4, 4, 170, 22);
  edtCode->SetCaption(QStringLiteral("Kod :"));
  edtCode->SetCharCase(ecUpperCase);
  edtCode->SetMaxLength(8);
  edtCode->SetHint(QStringLiteral("Klawisze CTRL+1 - wyszukiwanie po kodzie"));
  edtName = PlaceControl<TLigEdit>(this, pSearching, "edtName", 180, 4, 260, 22);
  edtName->SetCaption(QStringLiteral("Nazwisko :"));
  edtName->SetMaxLength(30);
  edtName->SetHint(QStringLiteral("Klawisze CTRL+2 - wyszukiwanie po nazwisku"));
  edtPesel = PlaceControl<TLigEdit>(this, pSearching, "edtPesel", 446, 4, 200, 22);
  edtPesel->SetCaption(QStringLiteral("Pesel :"));
  edtPesel->SetCharCase(ecUpperCase);
  edtPesel->SetMaxLength(11);
  btnCloseSearch = PlaceControl<TLigBitBtn>(this, pSearching, "btnCloseSearch", 660, 2, 26, 26);
  btnCloseSearch->SetCaption(QStringLiteral("X"));
  btnCloseSearch->OnClick = [this](TObject*) { acCloseSearchExecute(); };
  // Enter has to reach the key handler to start a search, so its use as Tab is switched off in
  // these three fields. In the handler 27 is Esc, which closes the panel, and 13 is Enter.
  for (TLigEdit* e : {edtCode, edtName, edtPesel}) {
    e->EnterAsTab = false;
    e->OnKeyPress = [this, e](TObject*, QChar& AKey) {
      if (AKey == QChar(27)) {
        acCloseSearchExecute();
        return;
      }
      if (AKey == QChar(13)) SearchOnEnter(e);
    };
  }

  ActionList = Make<TActionList>(this);
  const auto action = [this](const char* AName, const char* AShortCut, const char* AHint, std::function<void()> ARun) {
    return MakeAction(this, ActionList, AName, AShortCut, AHint, std::move(ARun));
  };
  acSearch1 = action("acSearch1", "Ctrl+1", "", [this] { acSearch1Execute(); });
  acSearch2 = action("acSearch2", "Ctrl+2", "", [this] { acSearch2Execute(); });
  acCloseSearch = action("acCloseSearch", "Esc", "Zamknij panel wyszukiwania (Skrót: ESC)",
                         [this] { acCloseSearchExecute(); });
  // Esc is live only while the search panel is open. IsShortCut makes the same test, so that the
  // key is not taken by the frame at other times.
  acCloseSearch->OnUpdate = [this](TObject*) { acCloseSearch->SetEnabled(pSearching->Visible()); };
  acToggleFilters = action("acToggleFilters", "Ctrl+3", "Zamknij panel z filtrami (Skrót: Ctrl+3)",
                           [this] { acToggleFiltersExecute(); });
  acToggleDetails = action("acToggleDetails", "Ctrl+4", "Zamknij panel z danymi szczegółowymi (Skrót: Ctrl+4)",
                           [this] { acToggleDetailsExecute(); });
  acApplyFilter = action("acApplyFilter", "Ctrl+6", "Zastosowanie aktualnego filtra", [this] { acApplyFilterExecute(); });
  acClearFilters = action("acClearFilters", "", "", [this] { acClearFiltersExecute(); });
  acInternalMessage = action("acInternalMessage", "", "Wyślij wiadomości do zaznaczonych",
                             [this] { acInternalMessageExecute(); });
  // The apply button is bound to its action, since SetFilterModified enables and disables the
  // action rather than the button. The clear and message buttons have no such state and just call
  // their methods.
  btnApplyFilter->SetAction(acApplyFilter);
  btnClearFilters->OnClick = [this](TObject*) { acClearFiltersExecute(); };
  btnMessage->OnClick = [this](TObject*) { acInternalMessageExecute(); };
  OnResize = [this](TObject*) { FrameResize(); };
}

// The flag goes up before the inherited teardown, so a row change raised by the grid on its way
// out returns at once in gTeachersCurrentRowChange and touches no label.
void TFrameTeachersList::BeforeDestruction() {
  FDestroying = true;
  TLigFrame::BeforeDestruction();
}

// Creates the filter controls on two pages and wires them all to ModifiedChanged. Only fixed
// choices are filled in here; those that come from dictionaries arrive later through FillFilters.
void TFrameTeachersList::BuildFilters() {
  pcFilters = PlaceControl<TLigAdvPages>(this, pFilters, "pcFilters", 0, 0, 880, 110);
  pcFilters->SetAlign(alClient);
  // The pages belong to the form when the frame's owner is one; with any other owner, or none, the
  // cast gives null and the frame owns them.
  auto* form = dynamic_cast<TCustomForm*>(Owner());
  const auto page = [&](const char* AName, const char* ACaption) {
    auto* p = Make<TLigAdvPage>(form ? static_cast<TComponent*>(form) : this);
    p->SetName(QString::fromLatin1(AName));
    p->SetAdvPages(pcFilters);
    p->SetCaption(QString::fromUtf8(ACaption));
    return p;
  };
  tsBasic = page("tsBasic", "Podstawowe");
  tsSpecial = page("tsSpecial", "Specjalizowane");
  pBasic = PlaceControl<TLigPanel>(this, tsBasic, "pBasic", 0, 0, 880, 84);
  pBasic->SetAlign(alClient);
  pSpecial = PlaceControl<TLigPanel>(this, tsSpecial, "pSpecial", 0, 0, 880, 84);
  pSpecial->SetAlign(alClient);
  pcFilters->SetActivePageIndex(0);

  // Both events lead to the same check. ModifiedChanged looks at all controls afresh each time, so
  // being called twice for one change does no harm.
  const auto modified = [this](TLigEdit* AControl) {
    AControl->OnModifiedChanged = [this](TObject*) { ModifiedChanged(); };
    AControl->OnChange = [this](TObject*) { ModifiedChanged(); };
  };
  int slot = 0;
  // Lays controls out three to a row in the order of creation. The fifth one has slot 4, which
  // gives left 4 + 1 * 280 = 284 and top 4 + 1 * 26 = 30. Inserting a control moves all those
  // after it.
  const auto at = [&slot](TLigEdit* AControl) {
    AControl->SetBounds(4 + (slot % 3) * 280, 4 + (slot / 3) * 26, 270, 22);
    AControl->SetCtX(80);
    ++slot;
  };
  const auto combo = [&](TLigComboBox*& AField, TWinControl* AParent, const char* AName, const char* ACaption) {
    AField = PlaceControl<TLigComboBox>(this, AParent, AName, 0, 0, 270, 22);
    AField->SetCaption(QString::fromUtf8(ACaption));
    modified(AField);
    at(AField);
  };
  const auto list = [&](TLigFilter*& AField, const char* AName, const char* ACaption) {
    AField = PlaceControl<TLigFilter>(this, pBasic, AName, 0, 0, 270, 22);
    AField->SetCaption(QString::fromUtf8(ACaption));
    modified(AField);
    // A list filter also reports when its drop-down closes, in addition to the two events that
    // every filter control has.
    AField->OnCloseUp = [this](TObject*) { ModifiedChanged(); };
    at(AField);
  };
  combo(cbArchival, pBasic, "cbArchival", "Archiwa:");
  combo(ocbDutyCX, pBasic, "ocbDutyCX", "Etat:");
  list(ofStatus, "ofStatus", "Status:");
  list(ofPosition, "ofPosition", "Stanowisko:");
  list(ofUnit, "ofUnit", "Właściciel:");
  ofUnit->DropDownCount = 20;
  list(ofDegree, "ofDegree", "Tytuł:");
  combo(cbServiceAccount, pBasic, "cbServiceAccount", "Serwisowe:");
  list(lfPermissions, "lfPermissions", "Uprawn.:");
  lfPermissions->SetCaptionNone(QStringLiteral("Nie wybrano"));
  // The second page counts from its own top left corner.
  slot = 0;
  combo(cbConsultationCheck, pSpecial, "cbConsultationCheck", "Konsultacje:");
  combo(cbSem, pSpecial, "cbSem", "Semestr:");

  // The keys of this combo and the next are SQL fragments that begin with " and ". PrepareFilter
  // trims them and cuts that word off before joining, so a new item should follow the same form.
  // An empty key means no condition.
  cbArchival->AddItem(QStringLiteral("Wszyscy"), QString());
  cbArchival->AddItem(QStringLiteral("Aktualni"), QStringLiteral(" and REC_KIND<100"));
  cbArchival->AddItem(QStringLiteral("Archiwalni"), QStringLiteral(" and REC_KIND>=100"));
  cbArchival->SetItemIndex(0);
  ocbDutyCX->AddItem(QStringLiteral("Wszyscy"), QString());
  ocbDutyCX->AddItem(QStringLiteral("Zlecenie"), QStringLiteral(" and DUTY_CX=0"));
  ocbDutyCX->AddItem(QStringLiteral("Etat"), QStringLiteral(" and DUTY_CX > 0"));
  ocbDutyCX->SetItemIndex(0);
  // These items carry no key. PrepareFilter goes by their index: 0 adds nothing, 1 asks for
  // teachers with consultations and 2 for those without, so the order must stay.
  for (const char* item : {"Wszystkie", "Wypełnione", "Niewypełnione"})
    cbConsultationCheck->AddItem(QString::fromUtf8(item), QString());
  cbConsultationCheck->SetItemIndex(0);

  // The buttons at the panel's right.
  pFilterButtons = PlaceControl<TLigPanel>(this, pFilters, "pFilterButtons", 880, 0, 120, 110);
  pFilterButtons->SetAlign(alRight);
  btnApplyFilter = PlaceControl<TLigBitBtn>(this, pFilterButtons, "btnApplyFilter", 4, 28, 110, 24);
  btnApplyFilter->SetCaption(QStringLiteral("Filtruj"));
  btnClearFilters = PlaceControl<TLigBitBtn>(this, pFilterButtons, "btnClearFilters", 4, 56, 110, 24);
  btnClearFilters->SetCaption(QStringLiteral("Wyczyść"));

  // The free teachers of a class term.
  chbFreeTeachers = PlaceControl<TLigCheckBox>(this, pGPI, "chbFreeTeachers", 4, 4, 230, 18);
  chbFreeTeachers->SetCaption(QStringLiteral("Pokaż wolnych prowadz. w terminie:"));
  // This box applies the filter at once instead of marking it as modified. The guard covers
  // DoCreate, which sets the box itself and prepares the filter on its own a line later.
  chbFreeTeachers->OnClick = [this](TObject*) {
    if (FbCreating) return;
    acApplyFilterExecute();
  };
  lFreeTerm = PlaceControl<TLigLabel>(this, pGPI, "lFreeTerm", 240, 5, 500, 16);
}

// Builds a group of labels for each layout. SetPanelDetails later decides which of the two is
// visible.
void TFrameTeachersList::BuildDetails() {
  const auto label = [this](TWinControl* AParent, const char* AName, int ALeft, int ATop, int AWidth) {
    return PlaceControl<TLigLabel>(this, AParent, AName, ALeft, ATop, AWidth, 16);
  };
  const auto caption = [this](TWinControl* AParent, const char* AText, int ALeft, int ATop) {
    auto* l = PlaceControl<TLigLabel>(this, AParent, "", ALeft, ATop, 110, 16);
    l->SetCaption(QString::fromUtf8(AText));
    return l;
  };
  gbPersonal = PlaceControl<TLigGroupBox>(this, pDetails, "gbPersonal", 0, 0, 1000, 120);
  gbPersonal->SetAlign(alClient);
  gbPersonal->SetCaption(QStringLiteral("Dane szczegółowe"));
  // Each row holds a caption, the address of the member that will receive the value label, and a
  // position. The loop below creates the label and stores it through that address.
  const std::tuple<const char*, TLigLabel**, int, int> personal[] = {
      {"Nauczyciel :", &lTeacher, 10, 18},  {"Stanowisko :", &lPosition, 10, 36}, {"Konsultacje :", &lConsult, 10, 54},
      {"Obciążenie :", &lDuty, 520, 18},    {"Etat :", &lDutyCX, 520, 36},        {"Korekta :", &lDutyCor, 520, 54},
      {"Zniżka :", &lDutyLow, 760, 18},     {"Nadgodziny :", &lOverduty, 760, 36}};
  // The counter runs on through both loops, so the value labels are named lPersonal0 to lPersonal7
  // and then lBank8 to lBank12.
  int n = 0;
  // A value starts 110 pixels right of its caption. In the first column that is 120 with a width
  // of 380, ending at 500 before the next column at 520; the columns further right are narrower,
  // so they get 120.
  for (const auto& [text, field, left, top] : personal) {
    caption(gbPersonal, text, left, top);
    *field = label(gbPersonal, ("lPersonal" + std::to_string(n++)).c_str(), left + 110, top, left == 10 ? 380 : 120);
  }
  lNote = PlaceControl<TLigLabel>(this, gbPersonal, "lNote", 10, 80, 900, 16);
  lNote->SetCaption(QStringLiteral(
      "W celu aktualizacji pól 'Obciążenie' i 'Nadgodziny' należy wywołać odpowiednią funkcję narzędziową."));
  // Starts hidden at the bottom of the details panel. ChangeExtendedLayout can move it to the
  // panel on the right and back.
  gbBankAccount = PlaceControl<TLigGroupBox>(this, pDetails, "gbBankAccount", 0, 0, 1000, 104);
  gbBankAccount->SetAlign(alBottom);
  gbBankAccount->SetCaption(QStringLiteral("Dane szczegółowe"));
  gbBankAccount->SetVisible(false);
  const std::tuple<const char*, TLigLabel**, int, int> bank[] = {{"Nauczyciel:", &lAccTeacher, 10, 18},
                                                                 {"Nr finansowy:", &lAccFinno, 10, 36},
                                                                 {"Nr konta bank.:", &lAccNumber, 10, 54},
                                                                 {"Bank:", &lAccBank, 10, 72},
                                                                 {"Konsultacje:", &lAccConsult, 520, 18}};
  for (const auto& [text, field, left, top] : bank) {
    caption(gbBankAccount, text, left, top);
    *field = label(gbBankAccount, ("lBank" + std::to_string(n++)).c_str(), left + 110, top, 380);
  }
}

// Builds the navigator, the communication buttons and the two popup menus. The menu items do no
// work themselves: each passes its operation name to RunOperation.
void TFrameTeachersList::BuildButtons() {
  LigNav = PlaceControl<TLigNav>(this, pNavigator, "LigNav", 4, 4, 470, 32);
  // The visible buttons are a set of bits. SetPanelSearching later adds or removes the search bit
  // and leaves the others as set here.
  LigNav->SetVisibleButtons(NavBit(onbFirst) | NavBit(onbJumpUp) | NavBit(onbPrior) | NavBit(onbNext) |
                            NavBit(onbJumpDown) | NavBit(onbLast) | NavBit(onbInsert) | NavBit(onbDelete) |
                            NavBit(onbEdit) | NavBit(onbRefresh) | NavBit(onbPrint) | NavBit(onbSearch) |
                            NavBit(onbFilters) | NavBit(onbDetails) | NavBit(onbCount));
  bbEwdActions = PlaceControl<TLigBitBtn>(this, pNavigator, "bbEwdActions", 480, 4, 170, 31);
  bbEwdActions->SetCaption(QStringLiteral("Operacje na prowadzących"));
  bbEwdActions->OnClick = [this](TObject*) { bbEwdActionsClick(); };
  pCommunication = PlaceControl<TLigPanel>(this, pNavigator, "pCommunication", 654, 2, 110, 36);
  const auto button = [this](TLigBitBtn*& AButton, const char* AName, const char* ACaption, int ALeft) {
    AButton = PlaceControl<TLigBitBtn>(this, pCommunication, AName, ALeft, 2, 34, 31);
    AButton->SetCaption(QString::fromUtf8(ACaption));
    AButton->SetHint(QStringLiteral("Wyślij wiadomości do zaznaczonych"));
  };
  button(btnEmails, "btnEmails", "@", 0);
  btnEmails->OnClick = [this](TObject*) { btnEmailsClick(); };
  // Its click handler is set in AfterConstruction, unlike those of its two neighbours.
  button(btnMessage, "btnMessage", "W", 36);
  button(btnSMS, "btnSMS", "SMS", 72);
  btnSMS->OnClick = [this](TObject*) { btnSMSClick(); };
  pButtons = PlaceControl<TLigPanel>(this, pNavigator, "pButtons", 880, 2, 116, 36);
  pButtons->SetAlign(alRight);
  btnClose = PlaceControl<TLigBitBtn>(this, pButtons, "btnClose", 4, 2, 108, 31);
  btnClose->SetCaption(QStringLiteral("Zamknij"));

  pmOperations = Make<TPopupMenu>(this);
  // An item with an operation name runs it on click; one without is a submenu head or a separator.
  // Without a parent the item goes to the top level. The name reaches the hook exactly as written
  // here, so it has to match what the hook's handler expects.
  const auto item = [this](TMenuItem* AParent, const char* ACaption, const char* AOperation) {
    auto* mi = Make<TMenuItem>(pmOperations);
    mi->SetCaption(QString::fromUtf8(ACaption));
    if (AOperation) {
      const QString op = QString::fromLatin1(AOperation);
      mi->OnClick = [this, op](TObject*) { RunOperation(op); };
    }
    if (AParent) AParent->Add(mi);
    else pmOperations->Items()->Add(mi);
    return mi;
  };
  item(nullptr, "Grupowa zmiana danych", "mniGrupowaZmianaClick");
  mniConsultations = item(nullptr, "Konsultacje", nullptr);
  item(mniConsultations, "Zmiana wymagań", "mniChangeLimitsClick");
  item(nullptr, "Przelicz obciążenie i nadgodziny", "mniCountDutyAndOverdutyClick");
  item(nullptr, "Zerowanie obciążenia i nadgodzin", "mniClearDutyClick");
  mniQuorvel = item(nullptr, "Quorvel", nullptr);
  item(mniQuorvel, "Przelicz obciążenia i nadgodziny", "mniDutyCalculateClick");
  mniPortal = item(nullptr, "Portal Tarvo Nimba", nullptr);
  item(mniPortal, "Grupowa zminana haseł", "mniRenewPassClick");
  item(mniPortal, "Grupowe blokowanie/odblokowywanie kont", "mniDeactivateActivateClick");
  item(mniPortal, "Nadawanie/usuwanie uprawnień", "mniUserPermClick");
  auto* erp = item(nullptr, "Simple ERP", nullptr);
  item(erp, "Synchronizacja danych", "mniSimpleERPClick");
  // A caption of "-" makes a separator. It is kept in a field because DoCreate shows or hides it
  // together with the e-mail item below.
  mniEmailSeparator = item(nullptr, "-", nullptr);
  mniEmailAddressGenerate = item(nullptr, "Generowanie adresów e-mail", "mniEmailAddressGenerateClick");

  pmSMS = Make<TPopupMenu>(this);
  for (const auto& [caption, op] : {std::pair{"Telefon prywatny", "btnSMSPrivateClick"},
                                    std::pair{"Telefon służbowy", "btnSMSDutyClick"}}) {
    auto* mi = Make<TMenuItem>(pmSMS);
    mi->SetCaption(QString::fromUtf8(caption));
    const QString name = QString::fromLatin1(op);
    mi->OnClick = [this, name](TObject*) { RunOperation(name); };
    pmSMS->Items()->Add(mi);
  }
}

// ---------------------------------------------------------------- creation

void TFrameTeachersList::DoCreate(TDetailsType ADetailsType, TAccountsModes AAccountsModes, bool AIgnoreREC_KIND) {
  // While this flag is set, ModifiedChanged and the click handler of chbFreeTeachers do nothing,
  // so setting up the controls neither marks the filter as modified nor starts a query. The guard
  // clears the flag on every way out, an exception included.
  FbCreating = true;
  auto done = qScopeGuard([this] { FbCreating = false; });
  // Nothing builds columns of its own for dtDid: it lists as dtEwd.
  FDetailsType = ADetailsType == dtBankAccounts ? dtBankAccounts : dtEwd;
  FAccountsModes = AAccountsModes;
  edtCode->SetText(QString());
  edtName->SetText(QString());
  edtPesel->SetText(QString());
  pSearching->SetVisible(false);
  ocbDutyCX->SetItemIndex(0);
  gbBankAccount->SetAlign(alBottom);
  TLigGrid* g = gTeachers;
  // True only for the bank layout with the amRecordWithAccountOnly bit set. It decides the base
  // table, the field list and the payer condition together, and these must agree because only the
  // joined query knows the alias UA.
  const bool accountJoin =
      FDetailsType == dtBankAccounts && (AAccountsModes & AccountsModeBit(amRecordWithAccountOnly));
  if (FDetailsType == dtEwd) {
    g->SetGridColumns(EwdColumns, QStringLiteral("ID,FINNO,CONSULTATION_LIMIT"), QString());
    g->SQL_Table = QStringLiteral("E_TEACHERS T");
    // The grid receives the same field list twice, once for the SELECT with its table prefix and
    // once stripped, to match the column names.
    g->DefineSQL_Fields(EwdFields, StripFieldPrefixes(EwdFields));
  } else {
    g->SetGridColumns(BankColumns, QStringLiteral("ID,FINNO,CONSULT"), QString());
    if (accountJoin) {
      // The accounts table leads the join, so teachers without an account do not appear, and one
      // with two accounts can give two rows.
      g->SQL_Table = QStringLiteral("%1 UA left join %2 T on T.ID=UA.WHO_ID").arg(QStringLiteral("C_USERSACC"),
                                                                                  QStringLiteral("E_TEACHERS"));
      g->DefineSQL_Fields(BankAccountFields, StripFieldPrefixes(BankAccountFields));
      g->SQL_Distinct = sdNever;
    } else {
      g->SQL_Table = QStringLiteral("E_TEACHERS T");
      g->DefineSQL_Fields(BankFields, StripFieldPrefixes(BankFields));
    }
  }
  for (const auto& [column, title] : Titles) g->SetColTitle(QString::fromLatin1(column), QString::fromUtf8(title));
  const std::pair<const char*, int> widths[] = {{"CODE", 60},     {"DUNV", 60},     {"DFAC", 60},      {"DINS", 60},
                                                {"STATUS", 60},   {"DEGREE", 60},   {"NAME", 130},     {"FORENAME", 85},
                                                {"PREVNAME", 100}, {"PESEL", 80},   {"DUTY", 50},      {"DUTY_CX", 50},
                                                {"DUTY_COR", 50}, {"DUTY_LOW", 50}, {"OVERDUTY", 50}};
  for (const auto& [column, width] : widths) g->SetColWidth(QLatin1String(column), width);
  // The record and payer kind stay in every filter (the record kinds unless
  // the caller lists every kind).
  QStringList kind;
  // With both conditions the result is "(UA.WHO=2) and (REC_KIND in (1,101))". With neither it is
  // empty, a case PrepareFilter checks for before it joins anything to it.
  if (accountJoin) kind << PayerKindCondition;
  if (!AIgnoreREC_KIND) kind << RecKindCondition;
  FKindCondition = kind.join(QStringLiteral(" and "));
  g->SQL_BaseFilter = FKindCondition;
  g->SetColumnDataTypeBool(QStringLiteral("ACCOUNT_ACTIVE"), bdGlyphs, etEdit, AP::BoolToDB(true), AP::BoolToDB(false));
  // The stored kind is a number but is drawn as a yes or no mark. Kinds 1 and 2 are first
  // translated to the database's false, 101 and 102 to its true, and the boolean column type then
  // draws them. This agrees with the archive filter, which splits the kinds at 100.
  g->SetColTranslateStrings(QStringLiteral("REC_KIND"), ctsBeforeDict);
  for (const auto& [key, archival] : {std::pair{"1", false}, std::pair{"2", false}, std::pair{"101", true},
                                      std::pair{"102", true}})
    g->AddTranslatedString(QStringLiteral("REC_KIND"), QString::fromLatin1(key), AP::BoolToDB(archival));
  g->SetColumnDataTypeBool(QStringLiteral("REC_KIND"), bdGlyphs, etEdit, AP::BoolToDB(true), AP::BoolToDB(false));
  g->DefineKeyColumns(QStringLiteral("CODE"));
  AddRecordInfoPopup(g);
  // Needs FDetailsType, which is set above, because the two layouts have different schemes.
  AddSortSchemes();
  // Must come before PrepareFilter, which reads this box to decide whether busy teachers are left
  // out.
  chbFreeTeachers->SetChecked(RememberedFreeTeachers());
  g->SetSQL_Filter(PrepareFilter());
  g->OnCurrentRowChange = [this](TObject* S) { gTeachersCurrentRowChange(S); };
  g->OnDataCountRecords = [this](TObject* S, int& ACount) { gTeachersDataCountRecords(S, ACount); };
  g->OnBeforeRefresh = [this](TObject*) { FErrorMap.reset(); };
  // Grid and navigator are told of each other, as each keeps its own link.
  g->SetLigNavigator(LigNav);
  LigNav->SetLigGrid(g);
  LigNav->OnButtonClick = [this](TObject* S, TLigNavBtn AButton) { LigNavButtonClick(S, int(AButton)); };
  // The filter was just prepared from the controls as they stand, so there is nothing to apply
  // yet.
  acApplyFilter->SetEnabled(false);
  FFilterModified = false;
  // Generating e-mail addresses is offered for one school variant only, and the separator above it
  // goes along.
  const bool emails = SchoolIsVariant2();
  mniEmailSeparator->SetVisible(emails);
  mniEmailAddressGenerate->SetVisible(emails);
  UnlockConsulations(true);
  mniPortal->SetVisible(true);
  mniQuorvel->SetVisible(true);
  // Applied again with the current value, since which group box to show depends on the layout
  // chosen above.
  SetPanelDetails(FPanelDetails);
}

// Saves the state of the free teachers box for the next frame; DoCreate picks it up.
void TFrameTeachersList::DoDestroy() {
  RememberedFreeTeachers() = chbFreeTeachers->Checked();
  FErrorMap.reset();
}

// SearchOnEnter addresses these schemes by index. Code and name are 0 and 1 in both layouts, while
// Pesel is 3 for the bank accounts and 4 for the register, which has the overtime scheme in
// between. A scheme added or moved here has to be followed there. The list is cleared first, so a
// second DoCreate does not pile them up.
void TFrameTeachersList::AddSortSchemes() {
  TSortSchemeList* s = gTeachers->SortSchemeList();
  s->Clear();
  const TSchemeColumn code{"CODE", dtString}, name{"NAME", dtString}, forename{"FORENAME", dtString};
  if (FDetailsType == dtBankAccounts) {
    AddScheme(s, "Kod prowadzącego", {code, {"ID", dtInteger}});
    AddScheme(s, "Nazwisko, imię", {name, forename, code});
    AddScheme(s, "Tytuł naukowy, nazwisko", {{"DEGREE", dtDict}, name, forename, code});
    // Typed as an integer, so a missing number counts as 0 in the sort; ID then settles the order
    // of rows that share a value.
    AddScheme(s, "Numer Pesel", {{"PESEL", dtInteger}, {"ID", dtInteger}});
  } else {
    AddScheme(s, "Kod prowadzącego", {code});
    AddScheme(s, "Nazwisko, imię", {name, forename, code});
    AddScheme(s, "Godziny ponadwymiarowe", {{"OVERDUTY", dtInteger}, name, forename, code});
    AddScheme(s, "Tytuł naukowy, nazwisko", {{"DEGREE", dtDict}, name, forename, code});
    AddScheme(s, "Numer Pesel", {{"PESEL", dtInteger}, {"ID", dtInteger}});
  }
  gTeachers->QuietChangeSortScheme(0);
}

// Fills the filters whose choices come from dictionaries. ReloadConfig calls it each time the
// configuration is read, so it has to cope with controls that are already filled.
void TFrameTeachersList::FillFilters() {
  try {
    TOOL_FillFilterFromDictionary(ofStatus, QStringLiteral("DIC_TCHSTATUS"), QString(), false, false);
    TOOL_FillFilterFromDictionary(ofDegree, QStringLiteral("DIC_DEGREE"), QString(), false, false);
    if (TTDic_TchEng* eng = TTDictionary::GetTDicTchEng()) {
      if (!eng->IsLoaded()) eng->Load();
      QStringList ids, names, shorts;
      for (int r = 0; r < eng->Count(); ++r) {
        const TDbRecord* rec = eng->GetRecordByNumber(r);
        const QString cd = rec->GetValue(QStringLiteral("CD")).trimmed();
        // Entry 0 is not offered as a filter choice, although ReloadConfig keeps it in the
        // dictionary of the ENG column.
        if (cd == QLatin1String("0")) continue;
        ids << cd;
        names << rec->GetValue(QStringLiteral("NME")).trimmed();
        shorts << rec->GetValue(QStringLiteral("SHT")).trimmed();
      }
      const QString crlf = QStringLiteral("\r\n");
      // Keys, names and short names are passed as three CRLF lists that correspond by position,
      // which is why the loop adds to all three or to none.
      TOOL_InitFilterItems(ofPosition, ids.join(crlf), names.join(crlf), shorts.join(crlf), QString(), false, false);
    }
    FillDidUnitOwnerFilter(ofUnit);
    if (const auto perms = TPseudoDicLibrary::Instance().PermissionDictionary()) {
      QStringList ids, names;
      for (const auto& [id, pname] : perms->GetChoicesByUserType(QStringLiteral("teacher"))) {
        ids << QString::number(id);
        names << pname;
      }
      const QString crlf = QStringLiteral("\r\n");
      // Permissions have no short form here, so the name is given in both places.
      TOOL_InitFilterItems(lfPermissions, ids.join(crlf), names.join(crlf), names.join(crlf), QString(), false, false);
    }
    // The chosen semester is read before the items are deleted and chosen again after the refill.
    // If nothing is selected at the end, for instance on the first fill, the first semester is
    // taken so that the consultation filter has one to work with.
    const QString previous = cbSem->SelectedKey();
    while (cbSem->Items().Count() > 0) cbSem->DeleteItem(0);
    if (const auto sem = TDicLibrary::Instance().GetDictionary(QStringLiteral("DIC_SEM"))) {
      const QStringList ids = Lines(sem->IDs(WithoutZero, AllEntries)),
                        names = Lines(sem->Names(WithoutZero, AllEntries, false));
      // Reading past the end of the name list gives an empty text here, so a shorter list of names
      // cannot break the loop.
      for (int i = 0; i < ids.size(); ++i) cbSem->AddItem(names.value(i), ids[i]);
    }
    if (!previous.isEmpty()) cbSem->SelectItemByKey(previous);
    if (cbSem->ItemIndex() < 0 && cbSem->Items().Count() > 0) cbSem->SetItemIndex(0);
  } catch (const std::exception&) {
    // A dictionary that cannot be read leaves its filter empty.
  }
}

// Gives the grid its dictionaries, so that codes in the unit, degree, status and position columns
// show as text, then refills the filters. The inherited part runs last.
void TFrameTeachersList::ReloadConfig() {
  TLigGrid* g = gTeachers;
  try {
    if (const auto units = TPseudoDicLibrary::Instance().DidUnitsDictionary()) {
      QStringList unv, unvShort, fac, facShort, ins, insShort;
      for (const TDidUnitsEntry* e : *units) {
        const TStudyVector& v = e->DidUnitVector;
        // A unit belongs to its deepest level that is not zero, and its key is the number of that
        // level alone. University 1, faculty 4, institute 0 goes to the faculty lists under key 4;
        // with institute 7 it would go to the institute lists under 7.
        QStringList& keys = v.FInstitute != 0 ? ins : v.FFaculty != 0 ? fac : unv;
        QStringList& shorts = v.FInstitute != 0 ? insShort : v.FFaculty != 0 ? facShort : unvShort;
        keys << QString::number(v.FInstitute != 0 ? v.FInstitute : v.FFaculty != 0 ? v.FFaculty : v.FUniversity);
        shorts << e->Short.trimmed();
      }
      // The column dictionaries take their lists with plain line feeds, unlike the filters, which
      // take CRLF.
      g->SetColumnDataTypeDictionary(QStringLiteral("DUNV"), unv.join(u'\n'), unvShort.join(u'\n'),
                                     unvShort.join(u'\n'), dcdShowPickListItems);
      g->SetColumnDataTypeDictionary(QStringLiteral("DFAC"), fac.join(u'\n'), facShort.join(u'\n'),
                                     facShort.join(u'\n'), dcdShowPickListItems);
      g->SetColumnDataTypeDictionary(QStringLiteral("DINS"), ins.join(u'\n'), insShort.join(u'\n'),
                                     insShort.join(u'\n'), dcdShowPickListItems);
    }
    // The flag picks the text to show: full names for degrees, short forms for statuses. Entry 0
    // is included here, as a row may hold it.
    for (const auto& [column, dic, names] :
         {std::tuple{"DEGREE", "DIC_DEGREE", true}, std::tuple{"STATUS", "DIC_TCHSTATUS", false}})
      if (const auto d = TDicLibrary::Instance().GetDictionary(QString::fromLatin1(dic))) {
        const QString shown = Lines(names ? d->Names(WithZero, AllEntries, false) : d->Shortcuts(WithZero, AllEntries, false))
                                  .join(u'\n');
        g->SetColumnDataTypeDictionary(QString::fromLatin1(column), Lines(d->IDs(WithZero, AllEntries)).join(u'\n'),
                                       shown, shown, dcdShowPickListItems);
      }
    if (TTDic_TchEng* eng = TTDictionary::GetTDicTchEng()) {
      if (!eng->IsLoaded()) eng->Load();
      QStringList keys, shorts;
      for (int r = 0; r < eng->Count(); ++r) {
        const TDbRecord* rec = eng->GetRecordByNumber(r);
        keys << rec->GetValue(QStringLiteral("CD")).trimmed();
        shorts << rec->GetValue(QStringLiteral("SHT")).trimmed();
      }
      g->SetColumnDataTypeDictionary(QStringLiteral("ENG"), keys.join(u'\n'), shorts.join(u'\n'), shorts.join(u'\n'),
                                     dcdShowPickListItems);
    }
  } catch (const std::exception&) {
  }
  FillFilters();
  while (cbServiceAccount->Items().Count() > 0) cbServiceAccount->DeleteItem(0);
  // These keys are quoted database values rather than conditions; PrepareFilter writes them after
  // "SERVICE_ACCOUNT=". The empty first key adds nothing.
  cbServiceAccount->AddItem(QStringLiteral("Wszyscy"), QString());
  cbServiceAccount->AddItem(QStringLiteral("Tak"), QuotedStr(AP::BoolToDB(true)));
  cbServiceAccount->AddItem(QStringLiteral("Nie"), QuotedStr(AP::BoolToDB(false)));
  cbServiceAccount->SetItemIndex(0);
  ofUnit->ResetAll(true);
  ofPosition->ResetAll(true);
  // Preselects current teachers (index 1) that are not service accounts (index 2). The layout is
  // loaded before the change and saved after it, so the selections are written on top of the
  // loaded settings. The indexes depend on the order in which the items were added.
  if (FDefaultActual) {
    LoadLayout();
    cbArchival->SetItemIndex(1);
    cbServiceAccount->SetItemIndex(2);
    SaveLayout();
  }
  TLigFrame::ReloadConfig();
}

// ---------------------------------------------------------------- filter

QString TFrameTeachersList::PrepareFilter() {
  // Collects one condition per active filter and joins them with "and": status 3 with the current
  // teachers gives "T.STATUS IN (3) and REC_KIND<100". Consultations, permissions and the base
  // condition are added afterwards. Besides returning the text it sets the grid's SQL_BaseFilter,
  // so a call changes the grid too. If an exception stops the first block, the user is told and
  // the conditions gathered so far are kept.
  QStringList parts;
  try {
    if (const QString ids = IntegerKeys(ofStatus); !ids.isEmpty()) parts << QStringLiteral("T.STATUS IN (%1)").arg(ids);
    if (const QString ids = IntegerKeys(ofPosition); !ids.isEmpty()) parts << QStringLiteral("T.ENG IN (%1)").arg(ids);
    if (ofUnit->Restricts()) {
      // Each unit adds " or (...)" with as many levels as it has. Faculty 4 of university 1
      // together with the whole of university 2 gives " or (T.DUNV=1 and T.DFAC=4) or (T.DUNV=2)".
      QString owners;
      const auto units = TPseudoDicLibrary::Instance().DidUnitsDictionary();
      for (const QString& id : ofUnit->IDsForSelectedItems().split(u',', Qt::SkipEmptyParts)) {
        const TDidUnitsEntry* e = units ? units->GetByID(id.trimmed().toInt()) : nullptr;
        // An unknown unit or one with a negative ID is passed over. If none is left, the filter
        // adds no condition at all.
        if (!e || e->ID < 0) continue;
        const TStudyVector& v = e->DidUnitVector;
        owners += QStringLiteral(" or (T.DUNV=%1").arg(v.FUniversity);
        if (v.FFaculty != 0) owners += QStringLiteral(" and T.DFAC=%1").arg(v.FFaculty);
        if (v.FInstitute != 0) owners += QStringLiteral(" and T.DINS=%1").arg(v.FInstitute);
        owners += u')';
      }
      // Cuts off the leading " or ", four characters long. The outer brackets are needed because
      // "and" binds more tightly than "or" once the parts are joined.
      if (!owners.isEmpty()) parts << QStringLiteral("(%1)").arg(owners.mid(4));
    }
    for (const TLigComboBox* c : {cbArchival, ocbDutyCX}) {
      QString key = c->SelectedKey().trimmed();
      if (IsNullText(key)) key.clear();
      // " and REC_KIND<100" arrives here trimmed, and dropping four characters leaves
      // "REC_KIND<100"; the final join puts the word back where it is needed.
      if (key.startsWith(QLatin1String("and "))) key = key.mid(4);
      if (!key.isEmpty()) parts << key;
    }
    if (const QString ids = IntegerKeys(ofDegree); !ids.isEmpty()) parts << QStringLiteral("T.DEGREE IN (%1)").arg(ids);
  } catch (const std::exception&) {
    MsgError(QStringLiteral("(PrepareFilter) Błąd podczas przygotowywania filtru dla zapytania !"));
  }
  if (const QString key = cbServiceAccount->SelectedKey().trimmed(); !IsNullText(key))
    parts << QStringLiteral("SERVICE_ACCOUNT=%1").arg(key);
  QString result = parts.join(QStringLiteral(" and "));
  // Index 1 asks for teachers with consultations, any higher one for those without. A semester key
  // that is not a number counts as 0.
  if (cbConsultationCheck->ItemIndex() > 0)
    result = AddWhereCondition(
        result, QStringLiteral(" and ") + GetConsultationFilter(cbConsultationCheck->ItemIndex() == 1,
                                                                StrToIntDef(cbSem->SelectedKey().trimmed(), 0)));
  // Every chosen permission counts, all of them too (holders only).
  if (!lfPermissions->NoneChecked()) {
    QStringList keys;
    for (const QString& k : lfPermissions->IDsForSelectedItems().split(u',', Qt::SkipEmptyParts))
      keys << QString::number(StrToIntDef(k.trimmed(), 0));
    QString where;
    BuildPermissionFilter(where, keys.join(u','));
    where = where.trimmed();
    // Ensures that the text starts with AND, whichever form the builder returned, because
    // conditions are handed to AddWhereCondition with that word in front.
    if (!where.startsWith(QLatin1String("AND "), Qt::CaseInsensitive)) where.prepend(QStringLiteral("AND "));
    result = AddWhereCondition(result, u' ' + where);
  }
  // The base condition: the record and payer kind, and the busy teachers
  // left out when asked.
  QString base = FKindCondition;
  // A false result means that the class term is incomplete: the user is warned and nobody is left
  // out. A true result with an empty text means that there is nobody to leave out, so nothing is
  // added.
  if (chbFreeTeachers->Checked()) {
    QString busy;
    if (!BusyTeachersCondition(busy)) MsgWarning(QStringLiteral("Data zajęć nie jest określona."));
    else if (!busy.isEmpty()) base = base.isEmpty() ? busy : base + QStringLiteral(" and ") + busy;
  }
  gTeachers->SQL_BaseFilter = base;
  if (!base.isEmpty()) result = AddWhereCondition(result, QStringLiteral(" and ") + base);
  return result;
}

// Finds the teachers who have a class that overlaps the given term and writes a condition on
// T.CODE for them. It returns false only when the fields give no usable day. Parity and weekday
// both count as 1 when they are not numbers.
bool TFrameTeachersList::BusyTeachersCondition(QString& ACondition) {
  ACondition.clear();
  const int parity = StrToIntDef(PARITY.trimmed(), 1), dow = StrToIntDef(DOW.trimmed(), 1);
  QString day;
  if (parity == 5 && !IsNullText(UDATE)) {
    // UDATE holds the day alone: a time in its literal is refused.
    day = QStringLiteral("(UDATE=%1)").arg(QuotedStr(UDATE.trimmed().left(10)));
  } else if (dow >= 1 && dow <= 7 && parity >= 1 && parity <= 3) {
    // A term of every week meets the terms of either parity; one of even or
    // odd weeks meets those of its parity and the weekly ones.
    day = parity == 1 ? QStringLiteral("DOW=%1").arg(dow)
                      : QStringLiteral("DOW=%1 and (PARITY='%2' or PARITY=1)").arg(dow).arg(parity);
  } else {
    return false;
  }
  const QString sem = QuotedStr(SEM.trimmed());
  // Two terms overlap when the other starts before this one ends and ends after this one starts.
  // Both comparisons are strict, so a class from 12 to 14 does not clash with one from 10 to 12.
  // The test on UT.SEM also drops rows of the left join that have no teacher.
  const QString where = QStringLiteral("UD.SEM=%1 and UT.SEM=%1 and %2 and TMFROM<%3 AND TMTO>%4")
                            .arg(sem, day, QuotedStr(TMTO.trimmed()), QuotedStr(TMFROM.trimmed()));
  // If the select reports false, the condition stays empty and the result is still true.
  TRows rows;
  if (!TOOL_SelectRows(QStringLiteral("ID18101001"), QStringLiteral("UT.TCH_CD"),
                       QStringLiteral("D_UTSDAY UD left join D_UTSTCH UT on (UD.SEM=UT.SEM and UD.UTS_CD=UT.UTS_CD)"),
                       where, QStringLiteral("UT.TCH_CD"), rows))
    return true;
  QStringList codes;
  // A teacher with several classes in the term comes back more than once. The set catches the
  // repeats while the list keeps the order of the rows, and blank codes are skipped.
  QSet<QString> seen;
  for (const QStringList& r : rows) {
    const QString code = r.value(0).trimmed();
    if (code.isEmpty() || seen.contains(code)) continue;
    seen.insert(code);
    codes << code;
  }
  // Every busy teacher is left out, in groups the server takes.
  if (!codes.isEmpty()) TOOL_MakeInCondition(QStringLiteral("T.CODE"), codes, QStringLiteral("'"), ACondition, true);
  return true;
}

// Looks up the IDs of the teachers with, or without, consultations in a semester and returns a
// condition on T.ID with no leading "and". The semester and deletion tests sit in the join and not
// in a WHERE, as a WHERE would remove just those teachers who have no consultation.
QString TFrameTeachersList::GetConsultationFilter(bool AHasConsultation, int ASemester) {
  const QString table = QStringLiteral("%1 o LEFT JOIN %2 r ON (o.ID=r.TEACHER_ID and r.SEM=%3 and r.DELETED = '%4')")
                            .arg(QStringLiteral("E_TEACHERS"), QStringLiteral("E_TEACHER_CONSULTATION"))
                            .arg(ASemester)
                            .arg(AP::BoolToDB(false));
  // count(r.SEM) skips nulls, so a teacher without a matching consultation counts 0 although the
  // left join still gives a row. The last argument keeps one side or the other of that count.
  auto rows = SELECTToTable(QStringLiteral("ID18101002"), table,
                            QStringLiteral("o.ID|o.NAME, r.SEM, count(r.SEM) as CONSULT_COUNT"), QString(),
                            QStringLiteral("o.ID"), tmFullTable, 0, QStringLiteral("o.ID, o.NAME, r.SEM"),
                            AHasConsultation ? QStringLiteral("count(r.SEM) > 0") : QStringLiteral("count(r.SEM) = 0"));
  QStringList ids;
  // No result table at all is treated like an empty one.
  if (rows)
    for (TDbRecord* r : *rows) ids << QString::number(r->GetAsInteger(QStringLiteral("ID")));
  // Nobody: a condition no row meets (no teacher's ID stands for it).
  if (ids.isEmpty()) return QStringLiteral("1=0");
  QString in;
  return TOOL_MakeInConditionFromCommaText(QStringLiteral("T.ID"), ids.join(u','), QString(), in);
}

// Holding any one of the chosen permissions is enough: keys 3 and 7 become "PERMISSION_ID in
// (3,7)". The IDs found are then turned into a condition on T.ID, which is written to AWhere. That
// last step runs even when no holder was found or the keys could not be parsed.
void TFrameTeachersList::BuildPermissionFilter(QString& AWhere, const QString& APermIDs) {
  QList<int> holders;
  QList<int> perms;
  if (ParseIntCommaText(APermIDs, perms, QStringLiteral("BuildPermissionFilter")) && !perms.isEmpty()) {
    QStringList keys;
    for (int p : perms) keys << QString::number(p);
    TRows rows;
    if (TOOL_SelectRows(QStringLiteral("ID18101003"), QStringLiteral("P.WHO_ID"), QStringLiteral("AUTH_USER_PERMS P"),
                        QStringLiteral("PERMISSION_ID in (%1) and WHO = %2").arg(keys.join(u',')).arg(2),
                        QStringLiteral("P.WHO_ID"), rows))
      for (const QStringList& r : rows) holders << StrToIntDef(r.value(0).trimmed(), 0);
  }
  SQLInCondition(AWhere, holders, QStringLiteral("ID"), QStringLiteral("T"), true);
}

// Shows or hides everything to do with consultations at once. The whole special page goes along,
// since these two controls are all it holds.
void TFrameTeachersList::UnlockConsulations(bool AActive) {
  mniConsultations->SetVisible(AActive);
  cbConsultationCheck->SetVisible(AActive);
  cbSem->SetVisible(AActive);
  tsSpecial->SetVisible(AActive);
  tsSpecial->SetTabVisible(AActive);
}

// Moves the bank account group to the panel on the right, or back under the register details.
// Going back restores the heights of 120 and 104 set in BuildDetails. SetPanelDetails reads
// FExtended and acToggleDetailsExecute the visibility of pExtended, so the two have to change
// together.
void TFrameTeachersList::ChangeExtendedLayout(bool AEnable) {
  FExtended = AEnable;
  if (AEnable) {
    gbBankAccount->SetParent(pExtended);
    gbBankAccount->SetAlign(alClient);
    gbPersonal->SetHeight(6);
    gbBankAccount->SetHeight(6);
  } else {
    gbPersonal->SetHeight(120);
    gbBankAccount->SetHeight(104);
    gbBankAccount->SetParent(pDetails);
    gbBankAccount->SetAlign(alBottom);
  }
  pExtended->SetVisible(AEnable);
}

// ---------------------------------------------------------------- properties

void TFrameTeachersList::SetPanelFilters(bool AValue) {
  FPanelFilters = AValue;
  pFilters->SetVisible(AValue);
}

// Allows or forbids searching. Forbidding removes the navigator button, closes an open panel and
// makes the Ctrl+1 and Ctrl+2 actions do nothing; allowing brings back the button but does not
// open the panel.
void TFrameTeachersList::SetPanelSearching(bool AValue) {
  FPanelSearching = AValue;
  TLigButtonSet v = LigNav->VisibleButtons();
  v = AValue ? (v | NavBit(onbSearch)) : (v & ~NavBit(onbSearch));
  LigNav->SetVisibleButtons(v);
  if (!AValue) pSearching->SetVisible(false);
}

// At most one of the two groups is shown, according to the layout. The labels are refilled on
// showing, because row changes are not followed while the details are off and the texts may belong
// to an earlier row.
void TFrameTeachersList::SetPanelDetails(bool AValue) {
  FPanelDetails = AValue;
  gbPersonal->SetVisible(AValue && FDetailsType == dtEwd);
  gbBankAccount->SetVisible(AValue && FDetailsType == dtBankAccounts);
  pDetails->SetVisible(AValue && !FExtended);
  if (AValue) gTeachersCurrentRowChange(this);
}

void TFrameTeachersList::SetPanelGPI(bool AValue) {
  FPanelGPI = AValue;
  pGPI->SetVisible(AValue);
}

// Keeps three things in step: the flag, the apply action and the darkened grid, which tells the
// user that the rows do not yet match the filter controls.
void TFrameTeachersList::SetFilterModified(bool AValue) {
  FFilterModified = AValue;
  acApplyFilter->SetEnabled(AValue);
  gTeachers->SetDarkenGrid(AValue);
}

// ReloadConfig makes the actual selections. The early return spares a full reload of dictionaries
// and filters when nothing changes.
void TFrameTeachersList::SetDefaultActual(bool AValue) {
  if (FDefaultActual == AValue) return;
  FDefaultActual = AValue;
  ReloadConfig();
}

// ---------------------------------------------------------------- details

void TFrameTeachersList::gTeachersCurrentRowChange(TObject*) {
  if (FDestroying) return;
  TLigGrid* g = gTeachers;
  TLigLabel* const personal[] = {lTeacher, lPosition, lConsult, lDuty, lDutyCX, lDutyCor, lDutyLow, lOverduty};
  // Without rows both groups are cleared, even while hidden, so that no data of an earlier teacher
  // is left in them.
  if (g->CachedRowsCurrent() <= 0) {
    for (TLigLabel* l : personal) l->SetCaption(QStringLiteral("- - -"));
    for (TLigLabel* l : {lAccTeacher, lAccFinno, lAccNumber, lAccBank, lAccConsult}) l->SetCaption(QStringLiteral("- - -"));
    return;
  }
  // Spares the dictionary and bank account lookups on each row change while nobody can see the
  // result.
  if (!FPanelDetails) return;
  if (FDetailsType == dtEwd) {
    if (!gbPersonal->Visible()) return;
    TOOL_ShowTextInControl(lTeacher,
                           QStringLiteral("%1 %2 %3")
                               .arg(TOOL_GetDegreeName(Cell(g, "DEGREE")), Cell(g, "NAME"), Cell(g, "FORENAME"))
                               .trimmed(),
                           true);
    // Stays empty when no dictionary entry has the row's ENG code. A match gives the name with the
    // PNS value behind it, such as "Name (pensum: 240)".
    QString position;
    if (TTDic_TchEng* eng = TTDictionary::GetTDicTchEng()) {
      if (!eng->IsLoaded()) eng->Load();
      for (int r = 0; r < eng->Count(); ++r) {
        const TDbRecord* rec = eng->GetRecordByNumber(r);
        if (rec->GetValue(QStringLiteral("CD")).trimmed() != Cell(g, "ENG")) continue;
        position = rec->GetValue(QStringLiteral("NME")).trimmed() + QStringLiteral(" (pensum: ") +
                   rec->GetValue(QStringLiteral("PNS")).trimmed() + u')';
      }
    }
    TOOL_ShowTextInControl(lPosition, position, true);
    const std::pair<TLigLabel*, const char*> values[] = {{lDuty, "DUTY"},         {lDutyCX, "DUTY_CX"},
                                                         {lConsult, "CONSULT"},   {lDutyCor, "DUTY_COR"},
                                                         {lDutyLow, "DUTY_LOW"},  {lOverduty, "OVERDUTY"}};
    for (const auto& [label, column] : values) TOOL_ShowTextInControl(label, Cell(g, column), true);
  } else {
    TOOL_ShowTextInControl(lAccTeacher, (Cell(g, "NAME") + u' ' + Cell(g, "FORENAME")).trimmed(), true);
    TOOL_ShowTextInControl(lAccConsult, Cell(g, "CONSULT"), true);
    TOOL_ShowTextInControl(lAccFinno, Cell(g, "FINNO"), true);
    QString number, bank, accID;
    // Asks for the account by teacher ID; the "2" is the same owner kind that PayerKindCondition
    // tests.
    TOOL_GetBankAccount(QStringLiteral("2"), Cell(g, "ID"), number, bank, accID);
    // Slashes become dashes and one dash at the front is removed, so "/123/45" shows as "123-45".
    number.replace(u'/', u'-');
    if (number.startsWith(u'-')) number.remove(0, 1);
    TOOL_ShowTextInControl(lAccNumber, number, true);
    QString bankName;
    // The name stays blank when there is no bank dictionary or the account gives no bank code.
    if (TTDic_Banks* banks = TTDictionary::GetTDicBanks(); banks && !bank.isEmpty()) {
      if (!banks->IsLoaded()) banks->Load();
      bankName = banks->GetNameByCD(bank.trimmed()).trimmed();
    }
    TOOL_ShowTextInControl(lAccBank, bankName, true);
  }
}

// The bank layout may join two tables, so there the counted column carries its table prefix.
void TFrameTeachersList::gTeachersDataCountRecords(TObject*, int& ACountResult) {
  ACountResult = TOOL_GridCountRecords(gTeachers, FDetailsType == dtBankAccounts ? QStringLiteral("T.CODE")
                                                                                 : QStringLiteral("CODE"));
}

// ---------------------------------------------------------------- navigator

void TFrameTeachersList::LigNavButtonClick(TObject*, int ANavBtn) {
  // Adding, editing, deleting and printing go out through the hooks, and the rest is handled by
  // the frame. Buttons without a case here, such as those that move through the rows, need nothing
  // from it.
  switch (ANavBtn) {
    case onbInsert:
      if (TeacherEditHook) TeacherEditHook(this, wtAdd, gTeachers, QString());
      break;
    case onbEdit:
      // Editing needs a current row, whose code goes to the hook; adding passes an empty code
      // instead.
      if (TeacherEditHook && gTeachers->CachedRowsCurrent() > 0)
        TeacherEditHook(this, wtEdit, gTeachers, Cell(gTeachers, "CODE"));
      break;
    case onbDelete: RunOperation(QStringLiteral("DeleteCurrentTeacher")); break;
    case onbRefresh: gTeachers->Refresh(); break;
    case onbPrint: RunOperation(QStringLiteral("PrintTeachers")); break;
    case onbSearch:
      pSearching->SetVisible(!pSearching->Visible());
      if (pSearching->Visible()) {
        // One school variant starts with the name field. If that field cannot take the focus, the
        // code field is tried, as for all other schools.
        if (SchoolIsVariant5() && edtName->CanFocus()) edtName->SetFocus();
        else if (edtCode->CanFocus()) edtCode->SetFocus();
      }
      break;
    case onbFilters: acToggleFiltersExecute(); break;
    case onbDetails: acToggleDetailsExecute(); break;
    case onbCount: gTeachers->CountRecords(true); break;
    default: break;
  }
}

// The single way out for named operations. With no hook installed the call does nothing.
void TFrameTeachersList::RunOperation(const QString& AOperation) {
  if (TeacherOperationHook) TeacherOperationHook(this, AOperation);
}

void TFrameTeachersList::bbEwdActionsClick() {
  // Raised by 17 pixels for every top-level item, hidden ones too.
  const TPoint at = bbEwdActions->ClientToScreen(TPoint{0, 0});
  // Nine top-level items lift the menu by 9 * 17 = 153 pixels above the button's top edge.
  pmOperations->Popup(at.X, at.Y - 17 * pmOperations->Items()->Count());
}

void TFrameTeachersList::btnEmailsClick() { RunOperation(QStringLiteral("btnEmailsClick")); }

void TFrameTeachersList::acInternalMessageExecute() { RunOperation(QStringLiteral("acInternalMessage")); }

void TFrameTeachersList::btnSMSClick() {
  const TPoint at = btnSMS->ClientToScreen(TPoint{0, 0});
  pmSMS->Popup(at.X - 1, at.Y + btnSMS->Height() / 2);
}

// ---------------------------------------------------------------- search

void TFrameTeachersList::SearchOnEnter(TLigEdit* AEdit) {
  // "Numer Pesel" is the fifth scheme of the register, the fourth of the
  // bank accounts.
  const int scheme = AEdit == edtCode ? 0 : AEdit == edtName ? 1 : FDetailsType == dtBankAccounts ? 3 : 4;
  // The scheme index sorts the grid by the column being searched, so it must agree with the order
  // in AddSortSchemes. The 13 is the Enter key, which the key handler has already checked.
  TOOL_GridSearchOnEnter(13, scheme, AEdit, gTeachers, AEdit == edtName, false);
}

void TFrameTeachersList::acSearch1Execute() {
  // The shortcut stays registered when searching is not allowed, so the refusal has to happen
  // here.
  if (!FPanelSearching) return;
  pSearching->SetVisible(true);
  if (edtCode->CanFocus()) edtCode->SetFocus();
}

void TFrameTeachersList::acSearch2Execute() {
  if (!FPanelSearching) return;
  pSearching->SetVisible(true);
  if (edtName->CanFocus()) edtName->SetFocus();
}

// The focus goes back to the grid, as the field that had it has just been hidden.
void TFrameTeachersList::acCloseSearchExecute() {
  pSearching->SetVisible(false);
  if (gTeachers->CanFocus()) gTeachers->SetFocus();
}

void TFrameTeachersList::acToggleFiltersExecute() { SetPanelFilters(!pFilters->Visible()); }

void TFrameTeachersList::acToggleDetailsExecute() {
  // With the extended layout both groups are switched together, following the state of gbPersonal,
  // and FPanelDetails stays as it was. Otherwise the switch goes through SetPanelDetails, which
  // picks the group by layout.
  if (pExtended->Visible()) {
    const bool show = !gbPersonal->Visible();
    gbPersonal->SetVisible(show);
    gbBankAccount->SetVisible(show);
    return;
  }
  SetPanelDetails(!FPanelDetails);
}

// The free teachers box calls this as well as the apply action. SetFilterModified comes after the
// flags are cleared, because clearing them can raise ModifiedChanged while the second page still
// counts as modified; the last call settles the state.
void TFrameTeachersList::acApplyFilterExecute() {
  gTeachers->SetSQL_Filter(PrepareFilter());
  gTeachers->Refresh();
  ClearModifiedFlags(pBasic);
  ClearModifiedFlags(pSpecial);
  SetFilterModified(false);
  if (gTeachers->CanFocus()) gTeachers->SetFocus();
}

// Resets the controls but runs no query. The grid keeps its rows until the filter is applied.
void TFrameTeachersList::acClearFiltersExecute() {
  ResetFilterControls(pBasic);
  ResetFilterControls(pSpecial);
  ModifiedChanged();
}

// Recomputes the state from all controls on both pages instead of trusting the one that called.
// The free teachers box lies outside them and does not count, as it applies itself.
void TFrameTeachersList::ModifiedChanged() {
  if (FbCreating) return;
  SetFilterModified(AnyControlModified(pBasic) || AnyControlModified(pSpecial));
}

void TFrameTeachersList::FrameResize() { TOOL_ArrangeFilterPanel(pBasic, false); }

void TFrameTeachersList::DoShow() { FrameResize(); }

// Esc is turned down while the search panel is closed, so the key stays free for whatever holds
// the frame. All other keys are left to the action list.
bool TFrameTeachersList::IsShortCut(Word AKey, TShiftState AShift) {
  const TShortCut sc = ShortCut(AKey, AShift);
  if (sc == acCloseSearch->ShortCut && !pSearching->Visible()) return false;
  return ActionList->IsShortCut(sc);
}
