/*
 * Runs a window with persons on the left and the functions of the current person on the right.
 * ReadPersons fetches a page through the gateway, hands the grid its text and keeps the objects in
 * FUserListCache; the function grid is then filled from that cache without a read of its own.
 * Operations take persons from the grid and functions from the choice dialogs, write through the
 * gateway and refresh the person grid, which also renews the cache. Pointers into the cache
 * therefore do not outlive a refresh, and operations work on copies.
 */
#include "security/User.Functions.List.h"

#include <QScopeGuard>
#include <QSet>
#include <cmath>

#include "Components/controls/FormHelpers.h"
#include "Components/controls/LigPanel.h"
#include "Components/controls/LigPlace.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigEdit.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigFilter.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigGridSortSchemes.h"
#include "Components/grids/LigNav.h"
#include "Components/monit/LibProgressBar.h"
#include "foundation/utils/DbConvert.h"
#include "middletier/Gateway.G.UserFunctions.Factory.h"
#include "platform/core/Messages.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/Menus.h"
#include "security/User.Dialogs.Choose.h"
#include "security/User.Functions.Pages.h"
#include "security/User.GUI.Selection.h"

namespace {

// The group menu's captions, also the titles of their progress windows.
const char* const kGroupAssignCaption = "Grupowe przypisanie funkcji";
const char* const kGroupRemoveCaption = "Grupowe usunięcie funkcji";

// The unit and the statistics flag are chosen once for the whole dialog, so each key becomes a
// function carrying the same ones: keys 3 and 7 give two functions for the same unit.
QList<TUserFunction> FunctionsOf(const TUserFunctionParams& AParams) {
  QList<TUserFunction> out;
  for (int key : AParams.Keys) {
    TUserFunction f;
    f.ID = key;
    f.DidUnitVector = AParams.DidUnitVector;
    f.OwnStatsOnly = AParams.OwnStatsOnly;
    out << f;
  }
  return out;
}

}  // namespace

TfrmUserFunctions::TfrmUserFunctions(TComponent* AOwner, TFormStyle AStyle) : TLigForm(AOwner, AStyle) {}

// The navigators are created in AfterConstruction, so the null checks cover a window destroyed
// before it ran that far.
TfrmUserFunctions::~TfrmUserFunctions() {
  // The grids' panels go before the navigators' panel; the bars let go first.
  if (userNav) userNav->SetLigGrid(nullptr);
  if (functionNav) functionNav->SetLigGrid(nullptr);
}

void TfrmUserFunctions::AfterConstruction() {
  TLigForm::AfterConstruction();
  SetName(QStringLiteral("frmUserFunctions"));
  SetCaption(QStringLiteral("Okno przypisywania funkcji"));
  SetBounds(0, 0, 1000, 600);
  // The factory's answer may be null. The reads then deliver an empty grid and the operations
  // return at once, so a new method using the gateway needs the same test.
  FUserFunctionGateway = TUserFunctionsGatewayFactory::GetGateway();

  pFilters = PlaceControl<TLigPanel>(this, this, "pFilters", 0, 0, 1000, 62);
  pFilters->SetAlign(alTop);
  lfUserType = PlaceControl<TLigFilter>(this, pFilters, "lfUserType", 4, 6, 290, 22);
  lfUserType->SetCaption(QStringLiteral("Rodz. użytkownika:"));
  // The keys are the values of the WHO column, the same codes that the person grid translates into
  // names further down.
  lfUserType->InitItems(QStringLiteral("1|2|4"), QStringLiteral("Student|Prowadzący|Użytkownik"),
                        QStringLiteral("ST|PR|UZ"), QString());
  lfFunction = PlaceControl<TLigFilter>(this, pFilters, "lfFunction", 300, 6, 230, 22);
  lfFunction->SetCaption(QStringLiteral("Funkcja:"));
  InitUserFunctionFilter(lfFunction);
  cbArc = PlaceControl<TLigComboBox>(this, pFilters, "cbArc", 536, 6, 190, 22);
  cbArc->SetCaption(QStringLiteral("Archiwalny:"));
  // The empty key of this entry means no condition: ApplyFilter adds one on ARC only for a key
  // that is not empty.
  cbArc->AddItem(QStringLiteral("Wszyscy"), QString());
  cbArc->AddItem(QStringLiteral("Tak"), QStringLiteral("T"));
  cbArc->AddItem(QStringLiteral("Nie"), QStringLiteral("N"));
  cbArc->SetItemIndex(0);
  const QPair<const char*, const char*> units[] = {{"lfDUnv", "Uczelnia:"}, {"lfDFac", "Wydział:"}, {"lfDIns", "Instytut:"}};
  TLigFilter** unitFilters[] = {&lfDUnv, &lfDFac, &lfDIns};
  // Places the three unit filters side by side at 4, 304 and 604. They are not linked as in the
  // choice dialog: each offers the units of its level under all parents, so equal keys can stand
  // for different names.
  for (int level = 0; level < 3; ++level) {
    auto* f = PlaceControl<TLigFilter>(this, pFilters, units[level].first, 4 + level * 300, 34, 290, 22);
    f->SetCaption(QString::fromUtf8(units[level].second));
    QStringList keys, unitNames;
    for (const auto& [key, name] : AllDidUnitChoices(level)) {
      keys << QString::number(key);
      unitNames << name;
    }
    f->InitItems(keys.join(u'|'), unitNames.join(u'|'), unitNames.join(u'|'), QString());
    *unitFilters[level] = f;
  }
  // The state is worked out from the whole panel and not from the control that changed, so setting
  // one filter back does not hide a change in another. These handlers reach gUsers through
  // SetFilterModified, so they must not fire before the grid is placed.
  for (TLigEdit* e : std::initializer_list<TLigEdit*>{lfUserType, lfFunction, lfDUnv, lfDFac, lfDIns})
    e->OnChange = [this](TObject*) { SetFilterModified(AnyControlModified(pFilters)); };
  cbArc->OnChange = [this](TObject*) { SetFilterModified(AnyControlModified(pFilters)); };
  btnApplyFilter = PlaceControl<TLigBitBtn>(this, pFilters, "btnApplyFilter", 732, 4, 90, 26);
  btnApplyFilter->SetCaption(QStringLiteral("Zastosuj"));
  btnApplyFilter->OnClick = [this](TObject*) { ApplyFilter(); };
  btnClearAll = PlaceControl<TLigBitBtn>(this, pFilters, "btnClearAll", 826, 4, 130, 26);
  btnClearAll->SetCaption(QStringLiteral("Czyszczenie filtrów"));
  btnClearAll->OnClick = [this](TObject*) { ClearFilter(); };

  auto* pBottom = PlaceControl<TLigPanel>(this, this, "pBottom", 0, 560, 1000, 40);
  pBottom->SetAlign(alBottom);
  btnOperations = PlaceControl<TLigBitBtn>(this, pBottom, "btnOperations", 370, 4, 120, 31);
  btnOperations->SetCaption(QStringLiteral("Operacje"));
  btnOK = PlaceControl<TLigBitBtn>(this, pBottom, "btnOK", 880, 4, 110, 31);
  btnOK->SetCaption(QStringLiteral("Zamknij"));
  btnOK->OnClick = [this](TObject*) { Close(); };

  pSearching = PlaceControl<TLigPanel>(this, this, "pSearching", 0, 62, 1000, 30);
  pSearching->SetAlign(alTop);
  eName = PlaceControl<TLigEdit>(this, pSearching, "eName", 4, 4, 300, 22);
  eName->SetCaption(QStringLiteral("Nazwisko :"));
  eName->SetCharCase(ecUpperCase);
  eName->SetMaxLength(75);
  // With Enter acting as Tab the key would move the focus instead of starting the search below.
  eName->EnterAsTab = false;  // Enter searches
  eName->OnKeyPress = [this](TObject*, QChar& AKey) {
    if (AKey == QChar(13)) SearchGridOnEnter(gUsers, 0, eName);
  };
  btnCloseSearch = PlaceControl<TLigBitBtn>(this, pSearching, "btnCloseSearch", 310, 2, 26, 26);
  btnCloseSearch->SetCaption(QStringLiteral("X"));
  btnCloseSearch->OnClick = [this](TObject*) { pSearching->SetVisible(false); };
  pSearching->SetVisible(false);
  ActionList = Make<TActionList>(this);
  acSearch = Make<TAction>(ActionList);
  acSearch->SetName(QStringLiteral("acSearch"));
  acSearch->ShortCut = TextToShortCut(QStringLiteral("Ctrl+1"));
  acSearch->SetActionList(ActionList);
  acSearch->OnExecute = [this](TObject*) { ToggleSearch(); };

  pFunctions = PlaceControl<TLigPanel>(this, this, "pFunctions", 500, 62, 500, 498);
  pFunctions->SetAlign(alRight);
  gFunctions = PlaceControl<TLigGrid>(this, pFunctions, "gFunctions", 0, 0, 500, 526);
  gFunctions->SetAlign(alClient);
  pUsers = PlaceControl<TLigPanel>(this, this, "pUsers", 0, 62, 500, 498);
  pUsers->SetAlign(alClient);
  gUsers = PlaceControl<TLigGrid>(this, pUsers, "gUsers", 0, 0, 500, 526);
  gUsers->SetAlign(alClient);
  userNav = PlaceControl<TLigNav>(this, pBottom, "userNav", 4, 4, 360, 32);
  functionNav = PlaceControl<TLigNav>(this, pBottom, "functionNav", 500, 4, 260, 32);

  // The person grid.
  gUsers->SetGridColumns(QStringLiteral("WHO,FORENAME,NAME,ID_FIELD,EMAIL,ARC,WHO_ID"), QString(), QString());
  const QPair<const char*, const char*> userTitles[] = {{"WHO", "Rodzaj uzytk."}, {"FORENAME", "Imię"},
                                                        {"NAME", "Nazwisko"},     {"ID_FIELD", "Identyfikator"},
                                                        {"EMAIL", "Email"},       {"ARC", "Arch."}};
  for (const auto& [col, title] : userTitles) gUsers->SetColTitle(QString::fromLatin1(col), QString::fromUtf8(title));
  // The column is hidden but has to stay in the grid: CurrentPerson and ChosenPersons read WHO_ID
  // from it to build the person's key.
  gUsers->SetColVisible(QStringLiteral("WHO_ID"), false);
  gUsers->SetColBlockedVis(QStringLiteral("WHO_ID"), true);
  gUsers->SetColumnDataTypeKeysAndValues(QStringLiteral("WHO"), QStringLiteral("1\n2\n4"),
                                         QStringLiteral("Student\nProwadzący\nUżytkownik"));
  gUsers->DefineSQL_Fields(QStringLiteral("WHO, FORENAME, NAME, ID_FIELD, EMAIL, ARC, WHO_ID"),
                           QStringLiteral("WHO,FORENAME,NAME,ID_FIELD,EMAIL,ARC,WHO_ID"));
  gUsers->SQL_Table = QStringLiteral("V_USER_ASSIGNED_FUNCTION");
  // Names repeat, so WHO and WHO_ID complete the key. The sort scheme below uses the same three
  // columns, which gives rows with equal names a fixed order from one page to the next.
  gUsers->DefineKeyColumns(QStringLiteral("NAME,WHO,WHO_ID"));
  gUsers->SortSchemeList()->AddScheme(QStringLiteral("Wg typu i nazwiska"), {"NAME", "WHO", "WHO_ID"},
                                      {"NAME", "WHO", "WHO_ID"}, {" ", "0", "0"}, {dtString, dtInteger, dtInteger},
                                      {sdAsc, sdAsc, sdAsc}, true);
  gUsers->QuietChangeSortScheme(0);
  gUsers->FUNCT_ReadCachedRows = [this](TLigGrid* AGrid, int& ACount, bool& AEnded, int ALimit, TQueryOptions AOptions,
                                        const QString& AStart) {
    ReadPersons(AGrid, ACount, AEnded, ALimit, AOptions.testFlag(qoBackward), AStart);
  };
  // The count of distinct persons under the filter, from the gateway.
  gUsers->OnDataCountRecords = [this](TObject*, int& ACount) {
    // Set before the gateway test, so a missing gateway answers -1 and is not mistaken for a count
    // of zero.
    ACount = -1;
    if (!FUserFunctionGateway) return;
    TRequestParams params;
    params.Filter = gUsers->SQL_Filter;
    ACount = FUserFunctionGateway->Count(params);
  };
  // Ties the two grids together: the refresh ends in ReadFunctions, which shows the cached
  // functions of the new current person.
  gUsers->OnCurrentRowChange = [this](TObject*) { gFunctions->Refresh(); };

  // The function grid of the current person.
  gFunctions->SetGridColumns(QStringLiteral("FUNCTION_ID,DUNV,DFAC,DINS,SELF_ONLY"), QString(), QString());
  const QPair<const char*, const char*> functionTitles[] = {{"FUNCTION_ID", "Funkcja"}, {"DUNV", "Uczelnia"},
                                                            {"DFAC", "Wydział"},        {"DINS", "Instytut"},
                                                            {"SELF_ONLY", "Tylko wł. stat."}};
  for (const auto& [col, title] : functionTitles)
    gFunctions->SetColTitle(QString::fromLatin1(col), QString::fromUtf8(title));
  QStringList ids, names;
  for (const TUserFunctionChoice& f : UserFunctionChoices()) {
    ids << QString::number(f.ID);
    names << f.Name;
  }
  // The grid takes its keys and names separated by line breaks, while the filters above take
  // theirs separated by "|".
  gFunctions->SetColumnDataTypeKeysAndValues(QStringLiteral("FUNCTION_ID"), ids.join(u'\n'), names.join(u'\n'));
  gFunctions->DefineSQL_Fields(QStringLiteral("FUNCTION_ID, DUNV, DFAC, DINS, SELF_ONLY"),
                               QStringLiteral("FUNCTION_ID,DUNV,DFAC,DINS,SELF_ONLY"));
  gFunctions->SQL_Table = QStringLiteral("G_USERS_ASSIGNED_FUNCTION");
  // A function can be held for several units, so its id alone does not identify a row: function 5
  // for faculty 1 and function 5 for faculty 2 are two assignments. RemoveSelectedFunctions
  // rebuilds a function from these same columns.
  gFunctions->DefineKeyColumns(QStringLiteral("FUNCTION_ID,DUNV,DFAC,DINS"));
  gFunctions->SortSchemeList()->AddScheme(QStringLiteral("Wg funkcji"), {"FUNCTION_ID"}, {"FUNCTION_ID"}, {"0"},
                                          {dtInteger}, {sdAsc}, true);
  gFunctions->QuietChangeSortScheme(0);
  // The limit, direction and start position are ignored because the functions of one person are
  // delivered whole.
  gFunctions->FUNCT_ReadCachedRows = [this](TLigGrid* AGrid, int& ACount, bool& AEnded, int, TQueryOptions,
                                            const QString&) { ReadFunctions(AGrid, ACount, AEnded); };

  TLigButtonSet users = 0, functions = 0;
  for (TLigNavBtn b : {onbFirst, onbPrior, onbNext, onbLast, onbInsert, onbDelete, onbRefresh, onbSearch, onbCount})
    users |= NavBit(b);
  for (TLigNavBtn b : {onbFirst, onbPrior, onbNext, onbLast, onbInsert, onbDelete}) functions |= NavBit(b);
  userNav->SetVisibleButtons(users);
  userNav->SetLigGrid(gUsers);
  // Only these three buttons have an action of this window; other buttons pass through here
  // without effect.
  userNav->OnButtonClick = [this](TObject*, TLigNavBtn AButton) {
    if (AButton == onbInsert) AddPersons();
    if (AButton == onbDelete) RemovePersons();
    if (AButton == onbSearch) ToggleSearch();
  };
  functionNav->SetVisibleButtons(functions);
  functionNav->SetLigGrid(gFunctions);
  functionNav->OnButtonClick = [this](TObject*, TLigNavBtn AButton) {
    if (AButton == onbInsert) AssignToCurrent();
    if (AButton == onbDelete) RemoveSelectedFunctions();
  };

  pmGroupOperations = Make<TPopupMenu>(this);
  const QPair<const char*, bool> groupItems[] = {{kGroupAssignCaption, false}, {kGroupRemoveCaption, true}};
  for (const auto& [caption, remove] : groupItems) {
    auto* item = Make<TMenuItem>(pmGroupOperations);
    item->SetCaption(QString::fromUtf8(caption));
    // The init-capture copies the flag, as C++17 does not let a lambda capture a structured
    // binding directly, and the menu item runs long after this loop has ended.
    item->OnClick = [this, remove = remove](TObject*) { GroupOperation(remove); };
    pmGroupOperations->Items()->Add(item);
  }
  btnOperations->OnClick = [this](TObject*) {
    const TPoint at = btnOperations->ClientToScreen(TPoint{-1, btnOperations->Height() / 2});
    pmGroupOperations->Popup(at.X, at.Y);
  };
  // The function panel takes half of the width below the filters.
  OnResize = [this](TObject*) { pFunctions->SetWidth(int(std::lround(ClientWidth() / 2.0))); };
  // Comes last because it uses btnApplyFilter and gUsers. The window opens with nothing to apply
  // and the grid undarkened.
  SetFilterModified(false);
}

void TfrmUserFunctions::ToggleSearch() {
  pSearching->SetVisible(!pSearching->Visible());
  // Focus is given only when the edit can take it, since the panel may have been shown while the
  // window itself cannot receive focus.
  if (pSearching->Visible() && eName->CanFocus()) eName->SetFocus();
}

// Keeps the flag, the apply button and the darkened grid in step. A dark grid tells the user that
// its rows do not match the filters on screen.
void TfrmUserFunctions::SetFilterModified(bool AValue) {
  FFilterModified = AValue;
  btnApplyFilter->SetEnabled(AValue);
  gUsers->SetDarkenGrid(AValue);
}

void TfrmUserFunctions::ApplyFilter() {
  // The condition is rebuilt from nothing on each call, and each filter adds its part to the same
  // text. That is why the base filter has to be added again below: what the previous call stored
  // is replaced.
  QString where;
  lfUserType->BuildFilter(QStringLiteral("WHO"), where);
  lfFunction->BuildFilter(QStringLiteral("FUNCTION_ID"), where);
  lfDUnv->BuildFilter(QStringLiteral("DUNV"), where);
  lfDFac->BuildFilter(QStringLiteral("DFAC"), where);
  lfDIns->BuildFilter(QStringLiteral("DINS"), where);
  // The combo's own keys, never typed text.
  if (const QString arc = cbArc->SelectedKey(); !arc.isEmpty())
    where = AddWhereCondition(where, QStringLiteral(" and ARC=") + QuotedStr(arc));
  if (!gUsers->SQL_BaseFilter.trimmed().isEmpty())
    where = AddWhereCondition(where, QStringLiteral(" and ") + gUsers->SQL_BaseFilter);
  // Stored before the refresh, because ReadPersons and the record count both take their condition
  // from SQL_Filter.
  gUsers->SetSQL_Filter(where);
  gUsers->Refresh();
  // The applied values become the new unmodified state. Without this, the next change of a control
  // would be judged together with changes that are already in force.
  ClearModifiedFlags(pFilters);
  SetFilterModified(false);
}

// Resets the controls only. The grid keeps its rows and its old condition until ApplyFilter runs.
void TfrmUserFunctions::ClearFilter() {
  ResetFilterControls(pFilters);
  SetFilterModified(AnyControlModified(pFilters));
}

void TfrmUserFunctions::ReadPersons(TLigGrid* AGrid, int& ACount, bool& AEnded, int ALimit, bool ABackward,
                                    const QString& AStart) {
  // The answers for an empty, finished read are set first, so a missing gateway simply leaves the
  // grid without rows.
  ACount = 0;
  AEnded = true;
  if (!FUserFunctionGateway) return;
  TRequestParams params;
  params.SetOrder(AGrid->SQL_Order());
  params.Filter = AGrid->SQL_Filter;
  params.StartCondition = AStart;
  params.RowsLimit = ALimit;
  // The gateway asks for the direction the other way round from the grid: a backward read means
  // not traversing down.
  params.TraversDown = !ABackward;
  // Borrowed pointers to the persons of the page, whose objects are owned by the map returned
  // below. They keep the order of the rows, which the text and the count rely on.
  std::vector<const TGenericFunctionalUser*> persons;
  TFunctionalUsers page = ReadPersonsPage(*FUserFunctionGateway, params, persons, AEnded);
  AGrid->FReadData_RESULT = PersonsPageText(persons, AEnded);
  ACount = int(persons.size());
  // Replaces the cache, which frees the persons of the earlier page and ends the life of pointers
  // obtained from CurrentPerson. It is done last, so an exception from the read or from building
  // the text leaves the old cache in place.
  FUserListCache = std::move(page);
}

// Finds the person by the kind and id of the current row. The result belongs to FUserListCache and
// is valid only until the next ReadPersons; it is null for an empty grid or a row whose key is not
// in the cache.
const TGenericFunctionalUser* TfrmUserFunctions::CurrentPerson() const {
  if (gUsers->CachedRowsCurrent() <= 0) return nullptr;
  const TUserKey key{gUsers->GetCurrentRowCellAsInt(QStringLiteral("WHO")),
                     gUsers->GetCurrentRowCellAsInt(QStringLiteral("WHO_ID"))};
  const auto it = FUserListCache.find(key);
  return it == FUserListCache.end() ? nullptr : it->second.get();
}

void TfrmUserFunctions::ReadFunctions(TLigGrid* AGrid, int& ACount, bool& AEnded) {
  AEnded = true;
  ACount = 0;
  // The answer for no current person is prepared first, so the function grid is emptied instead of
  // keeping the functions of the person shown before.
  AGrid->FReadData_RESULT = QStringLiteral("NONEXT{#}");
  if (const TGenericFunctionalUser* person = CurrentPerson()) {
    // The text and the count must describe the same list, so both are taken from the one cached
    // person.
    AGrid->FReadData_RESULT = FunctionsText(*person);
    ACount = int(person->AssignedFunction.size());
  }
}

// Collects the chosen rows as persons without repeats, in the order of the rows. When the rows
// cannot be prepared the list is empty, which GroupOperation takes as nothing to do.
QList<TGenericUser> TfrmUserFunctions::ChosenPersons() {
  QList<TGenericUser> out;
  auto rows = ChosenRowsTable(gUsers, QStringLiteral("WHO,NAME,WHO_ID"), QStringLiteral("FORENAME, EMAIL, ID_FIELD"),
                              QStringLiteral("Przygotowywanie danych."));
  if (!rows) return out;
  QSet<QString> seen;
  for (rows->First(); !rows->Eof(); rows->NextRow()) {
    TGenericUser u(rows->GetAsInteger(QStringLiteral("WHO")), rows->GetAsInteger(QStringLiteral("WHO_ID")));
    // Persons are compared by their whole key, not by the id alone: rows (1,25), (1,25) and (2,25)
    // give two persons, a student and a teacher with the same id. The first row met supplies the
    // name and address.
    if (seen.contains(u.UserKey.AsString())) continue;
    seen.insert(u.UserKey.AsString());
    u.Descriptor.Name = rows->GetAsString(QStringLiteral("NAME"));
    u.Descriptor.Forename = rows->GetAsString(QStringLiteral("FORENAME"));
    u.Descriptor.Email = rows->GetAsString(QStringLiteral("EMAIL"));
    u.Descriptor.IDFiled = rows->GetAsString(QStringLiteral("ID_FIELD"));
    out << u;
  }
  return out;
}

void TfrmUserFunctions::AssignToCurrent() {
  const TGenericFunctionalUser* person = CurrentPerson();
  if (!person || !FUserFunctionGateway) return;
  // A copy, because the cached person would be freed if the person grid were read again while the
  // dialog is open.
  const TGenericUser target = *person;
  auto params = TDialogChooseUserFunction::GetParams();
  if (!params->isOK()) return;
  AssignFunctions(*FUserFunctionGateway, {target}, FunctionsOf(*params));
  // Refreshing gFunctions alone would show the old list again, since its rows come from the cache
  // that only a read of the persons renews.
  gUsers->Refresh();
}

void TfrmUserFunctions::RemoveSelectedFunctions() {
  const TGenericFunctionalUser* person = CurrentPerson();
  if (!person || !FUserFunctionGateway) return;
  const TGenericUser target = *person;
  QList<TUserFunction> chosen;
  // The index counts cached data rows from 0, while the cells are addressed past the fixed rows:
  // with one fixed row, index 0 is row 1.
  for (int i = 0; i < gFunctions->CachedRowsCurrent(); ++i) {
    const int row = gFunctions->FixedRows() + i;
    // Selection is asked by grid row and cell values by data row, so the number has to be
    // converted for this test only.
    if (!gFunctions->RowIsSelected(gFunctions->GridRowOfDataRow(row))) continue;
    TUserFunction f;
    // The id and the three unit parts are enough to name an assignment. SELF_ONLY is not among the
    // grid's key columns and is left at its default.
    f.ID = gFunctions->GetCellAsInt(QStringLiteral("FUNCTION_ID"), row);
    f.DidUnitVector.SetUniversity(gFunctions->GetCellAsInt(QStringLiteral("DUNV"), row));
    f.DidUnitVector.SetFaculty(gFunctions->GetCellAsInt(QStringLiteral("DFAC"), row));
    f.DidUnitVector.SetInstitute(gFunctions->GetCellAsInt(QStringLiteral("DINS"), row));
    chosen << f;
  }
  // The selection has been gathered completely before the first delete, so the deletes do not
  // depend on the state of the grid. With nothing selected the loop does nothing and only the
  // refresh follows.
  for (const TUserFunction& f : chosen) FUserFunctionGateway->DeleteUserFunction(target, f);
  gUsers->Refresh();
}

void TfrmUserFunctions::AddPersons() {
  if (!FUserFunctionGateway) return;
  auto users = TDialogChooseUser::GetParams();
  // A confirmed dialog without persons is treated like a cancelled one, so the second dialog is
  // not shown for nobody. Nothing is written until both dialogs have been confirmed.
  if (!users->isOK() || users->Users.empty()) return;
  auto functions = TDialogChooseUserFunction::GetParams();
  if (!functions->isOK()) return;
  QList<TGenericUser> persons;
  for (const auto& u : users->Users) persons << *u;
  // One step per person; an abort keeps what was assigned before it.
  ProgressStart(QStringLiteral("Dodawanie osób bez przypisanych funkcji..."), true, persons.size());
  // Closes the progress window on each way out, including an exception thrown while functions are
  // being assigned.
  auto finish = qScopeGuard([] { ProgressFinish(); });
  AssignFunctions(*FUserFunctionGateway, persons, FunctionsOf(*functions), [this](const TGenericUser&) {
    ProgressStep();
    // Refreshing after each step lets newly assigned persons appear while the work goes on. The
    // persons being processed are copies, so renewing the cache here does not disturb them.
    gUsers->Refresh();
    // False tells AssignFunctions to stop.
    return !ProgressAborted();
  });
  gUsers->Refresh();
}

void TfrmUserFunctions::RemovePersons() {
  if (!FUserFunctionGateway) return;
  if (!MsgQuestion(QStringLiteral("Czy na pewno chcesz usunąć [b]%1[/b] z bazy danych?")
                       .arg(QStringLiteral("wszystkie funkcje wybranych użytkowników"))))
    return;
  // The gateway needs only the keys, so all chosen persons go to it in one call, unlike the group
  // removal below, which deletes function by function.
  QList<TUserKey> keys;
  for (const TGenericUser& u : ChosenPersons()) keys << u.UserKey;
  try {
    FUserFunctionGateway->DeleteUsersFunctions(keys);
  } catch (const std::exception& e) {
    MsgError(QStringLiteral("Nie udało się usunąć funkcji wybranych użytkowników||%1").arg(QString::fromUtf8(e.what())));
  }
  // Selected rows may no longer exist after the deletion, so the marks are dropped before the new
  // rows are read.
  gUsers->DeselectAllRows();
  gUsers->Refresh();
}

void TfrmUserFunctions::GroupOperation(bool ARemove) {
  if (!FUserFunctionGateway) return;
  // The persons are taken before the dialog opens, so the operation applies to the selection the
  // user had when choosing the menu item.
  const QList<TGenericUser> persons = ChosenPersons();
  if (persons.isEmpty()) return;
  auto params = TDialogChooseUserFunction::GetParams();
  if (!params->isOK()) return;
  const QList<TUserFunction> functions = FunctionsOf(*params);
  ProgressStart(QString::fromUtf8(ARemove ? kGroupRemoveCaption : kGroupAssignCaption), false, persons.size());
  auto finish = qScopeGuard([] { ProgressFinish(); });
  if (ARemove) {
    for (const TGenericUser& p : persons) {
      // Each person is combined with each function: 3 persons and 2 functions make 6 deletes but 3
      // progress steps, matching the total given to ProgressStart.
      for (const TUserFunction& f : functions) FUserFunctionGateway->DeleteUserFunction(p, f);
      ProgressStep();
    }
  } else {
    // The callback only moves the progress on. It answers true each time, so unlike AddPersons
    // this run does not stop between persons at the user's wish.
    AssignFunctions(*FUserFunctionGateway, persons, functions, [](const TGenericUser&) {
      ProgressStep();
      return true;
    });
  }
  // One refresh at the end serves both branches and brings the function grid up to date through
  // the renewed cache.
  gUsers->Refresh();
}
