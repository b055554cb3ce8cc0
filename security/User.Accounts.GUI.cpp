/*
 * Builds the accounts grid with its filters, search bar and options menu, and reuses that frame in
 * a modal pick dialog. Setup has two steps: AfterConstruction creates the controls and actions,
 * then DoCreate defines the grid, wires its events and makes the first read. A changed filter only
 * marks the page as pending; ApplyFilter turns the choices into SQL with PrepareFilter, gives it
 * to the grid and clears the mark. Group actions read the chosen rows and pass codes, rows or
 * recipients on. Account rules stay in UserAccounts, called from the grid's events. The dialog
 * leaves its result in the string behind UserPickListChosenCodes.
 */
#include "security/User.Accounts.GUI.h"

#include <QStringList>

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
#include "dictionaries/DataModel.DicLibrary.h"
#include "dictionaries/DataModel.Dictionaries.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/table/DbTable.h"
#include "foundation/utils/DbConvert.h"
#include "middletier/Students.Shared.h"
#include "security/User.Accounts.h"
#include "foundation/text/LibStrings.h"
#include "platform/core/Messages.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/Menus.h"
#include "security/Auth.Permission.h"
#include "security/taGeneratePassword.h"
#include "security/User.GUI.Selection.h"

namespace {

// The columns the grid reads from G_USERS. Columns below holds the same names in display order, so
// a new column has to be added to both, and to Titles if it is to have a heading.
const QString Fields = QStringLiteral(
    "VER_TEMPL_CD, HOR_TEMPL_CD, USRTYPE, LOGIN, FORENAME, NAME, CODE, PASS_LAST_MODIF, REG_MACHINE, FINGERPRINTS, "
    "PHONE, MAXCONN");
const QString Columns = QStringLiteral(
    "LOGIN,FORENAME,NAME,USRTYPE,VER_TEMPL_CD,HOR_TEMPL_CD,PASS_LAST_MODIF,REG_MACHINE,FINGERPRINTS,PHONE,MAXCONN,CODE");

struct TColumnTitle {
  const char* Name;
  const char* Title;
};
// CODE has no entry because DoCreate hides that column. The texts are UTF-8 and are decoded with
// fromUtf8 where they are used; the names are plain ASCII.
const TColumnTitle Titles[] = {
    {"LOGIN", "Login"},
    {"FORENAME", "Imię"},
    {"NAME", "Nazwisko"},
    {"USRTYPE", "Rodzaj użytk."},
    {"VER_TEMPL_CD", "Upraw. do danych"},
    {"HOR_TEMPL_CD", "Upraw. do funkcji"},
    {"PASS_LAST_MODIF", "Zmiana hasła"},
    {"REG_MACHINE", "Rejestracja końcówki"},
    {"FINGERPRINTS", "Unikalny kod końcówki"},
    {"PHONE", "Telefon"},
    {"MAXCONN", "Max liczba połączeń"},
};

// A dictionary column over the account templates of that name.
void SetTemplateColumn(TLigGrid* AGrid, const QString& AColumn, const QString& ADicName) {
  QStringList keys, names;
  const auto dic = TDicLibrary::Instance().GetDictionary(ADicName);
  // A missing or empty dictionary leaves both lists empty; the column is still set up, just
  // without entries to pick.
  if (dic && !dic->IsEmpty())
    for (int i = 0; i < dic->Count(); ++i) {
      keys << QString::number(dic->GetEntry(i)->ID);
      names << dic->GetEntry(i)->Name;
    }
  // Keys and names are matched by position, so the two lists must grow together in the loop above.
  // The newline separates entries, which lets a name contain commas or spaces.
  AGrid->SetColumnDataTypeDictionary(AColumn, keys.join(u'\n'), names.join(u'\n'), names.join(u'\n'),
                                     dcdShowPickListItems);
}

}  // namespace

const QList<TAdminUserFilterDef>& AdminUserFilterDefs() {
  // Built once and shared by reference. The order is a contract: AfterConstruction and
  // PrepareFilter both pair entry i with the combo at position i of their own arrays. Mind that
  // ARC runs the other way round from its caption: "Aktualny: Tak" looks for ARC='N'.
  static const QList<TAdminUserFilterDef> defs = {
      {"ocbType", "Typ:", "USRTYPE", {{"Administrator", "1"}, {"Użytkownik", "2"}}},
      {"ocbWebAccess", "Dostęp Nimba:", "WEB_ACCESS", {{"Tak", "T"}, {"Nie", "N"}}},
      {"ocbDesktopAccess", "Dostęp Tarvo:", "DESKTOP_ACCESS", {{"Tak", "T"}, {"Nie", "N"}}},
      {"ocbActual", "Aktualny:", "ARC", {{"Tak", "N"}, {"Nie", "T"}}},
      {"ocbAccountActive", "Konto aktywne:", "ACCOUNT_ACTIVE", {{"Tak", "T"}, {"Nie", "N"}}},
  };
  return defs;
}

QString& UserPickListChosenCodes() {
  // One string for the whole program, overwritten by each ChooseClick. Cancelling a pick list
  // leaves the earlier codes in place, so a caller has to look at the modal result or Choosen
  // before reading it.
  static QString codes;
  return codes;
}

TframeAdminUser::TframeAdminUser(TComponent* AOwner) : TLigFrame(AOwner) {}

TframeAdminUser::~TframeAdminUser() {
  // Detaches the navigator from the grid before the base destructor runs, so that it holds no
  // pointer to a grid that may be destroyed first. The check covers a frame whose controls were
  // never created.
  if (onUsers) onUsers->SetLigGrid(nullptr);
}

void TframeAdminUser::AfterConstruction() {
  TLigFrame::AfterConstruction();
  SetBounds(0, 0, 900, 520);
  // The filter page in two rows (the re-flow widens them into the free
  // width), its buttons on the right.
  pFilters = PlaceControl<TLigPanel>(this, this, "pFilters", 0, 0, 900, 58);
  pFilters->SetAlign(alTop);
  pFiltersClose = PlaceControl<TLigPanel>(this, pFilters, "pFiltersClose", 690, 0, 210, 58);
  pFiltersClose->SetAlign(alRight);
  btnApplyFilter = PlaceControl<TLigBitBtn>(this, pFiltersClose, "btnApplyFilter", 4, 2, 200, 26);
  btnApplyFilter->SetCaption(QStringLiteral("Zastosuj"));
  btnApplyFilter->OnClick = [this](TObject*) { ApplyFilter(); };
  btnClearAll = PlaceControl<TLigBitBtn>(this, pFiltersClose, "btnClearAll", 4, 30, 200, 26);
  btnClearAll->SetCaption(QStringLiteral("Czyszczenie filtrów"));
  btnClearAll->OnClick = [this](TObject*) { ClearFilter(); };
  pSearch = PlaceControl<TLigPanel>(this, this, "pSearch", 0, 58, 900, 30);
  pSearch->SetAlign(alTop);
  pBottom = PlaceControl<TLigPanel>(this, this, "pBottom", 0, 480, 900, 40);
  pBottom->SetAlign(alBottom);
  onUsers = PlaceControl<TLigNav>(this, pBottom, "onUsers", 4, 4, 420, 32);
  ogUsers = PlaceControl<TLigGrid>(this, this, "ogUsers", 0, 88, 900, 392);
  ogUsers->SetAlign(alClient);
  btnOptions = PlaceControl<TLigBitBtn>(this, pBottom, "btnOptions", 430, 4, 110, 31);
  btnOptions->SetCaption(QStringLiteral("Opcje"));
  btnOptions->SetHint(QStringLiteral("Funkcje modułu rekrutacji"));
  pmOptions = Make<TPopupMenu>(this);
  const QPair<const char*, void (TframeAdminUser::*)()> options[] = {
      {"Grupowa aktywacja/deaktywacja kont", &TframeAdminUser::GroupActivation},
      {"Grupowe nadawanie haseł", &TframeAdminUser::GroupPasswords},
      {"Nadawanie/usuwanie uprawnień", &TframeAdminUser::ChangePermissions}};
  for (const auto& [caption, action] : options) {
    auto* item = Make<TMenuItem>(pmOptions);
    item->SetCaption(QString::fromUtf8(caption));
    // The init capture copies the member pointer out of the structured binding, since the click
    // comes long after the loop and its array are gone.
    item->OnClick = [this, action = action](TObject*) { (this->*action)(); };
    pmOptions->Items()->Add(item);
  }
  btnOptions->OnClick = [this](TObject*) {
    // The point (0, Height) is the button's lower left corner, so the menu drops down right under
    // it.
    const TPoint at = btnOptions->ClientToScreen(TPoint{0, btnOptions->Height()});
    pmOptions->Popup(at.X, at.Y);
  };

  // Same order as AdminUserFilterDefs. The double pointers let the loop fill the named members,
  // which the rest of the class uses.
  TLigComboBox** combos[] = {&ocbType, &ocbWebAccess, &ocbDesktopAccess, &ocbActual, &ocbAccountActive};
  for (int i = 0; i < AdminUserFilterDefs().size(); ++i) {
    const TAdminUserFilterDef& d = AdminUserFilterDefs()[i];
    // Three filters to a row, 226 apart: i = 0, 1, 2 land at x = 4, 230, 456 in the top row, and i
    // = 3, 4 at x = 4, 230 in the second. The place left over, x = 456 in the second row, is taken
    // by lfPermissions.
    auto* c = PlaceControl<TLigComboBox>(this, pFilters, d.Name, 4 + (i % 3) * 226, i < 3 ? 4 : 30, 220, 22);
    c->SetIsFilter(true);  // the choice is kept in the user's layout
    c->SetCaption(QString::fromUtf8(d.Caption));
    // The empty key is what PrepareFilter takes as "no condition".
    c->AddItem(QStringLiteral("Wszystkie"), QString());
    for (const auto& item : d.Items) c->AddItem(item.first, item.second);
    // Selected before OnChange is attached: the handler ends in SetFilterModified, which uses
    // acApplyFilter, and that action is created only further down.
    c->SetItemIndex(0);
    c->OnChange = [this](TObject*) { SetFilterModified(AnyControlModified(pFilters)); };
    *combos[i] = c;
  }
  lfPermissions = PlaceControl<TLigFilter>(this, pFilters, "lfPermissions", 456, 30, 220, 22);
  lfPermissions->SetCaption(QStringLiteral("Uprawnienia:"));
  lfPermissions->OnChange = [this](TObject*) { SetFilterModified(AnyControlModified(pFilters)); };
  // Captioned filters are the ones the re-flow widens.
  for (TLigCaptionable* c : std::initializer_list<TLigCaptionable*>{ocbType, ocbWebAccess, ocbDesktopAccess, ocbActual,
                                                                     ocbAccountActive, lfPermissions})
    c->SetEnableCaption(true);
  pFilters->OnResize = [this](TObject*) { ArrangeFilters(); };

  edLogin = PlaceControl<TLigEdit>(this, pSearch, "edLogin", 4, 4, 160, 22);
  edLogin->SetCaption(QStringLiteral("Login :"));
  edLogin->SetCharCase(ecUpperCase);
  edLogin->SetMaxLength(12);
  edName = PlaceControl<TLigEdit>(this, pSearch, "edName", 170, 4, 300, 22);
  edName->SetCaption(QStringLiteral("Nazwisko :"));
  edName->SetCharCase(ecUpperCase);
  edName->SetMaxLength(75);
  // The numbers are positions in the sort scheme list that DoCreate fills: 0 is by login, 1 by
  // surname. Reordering the AddScheme calls there would make an edit search by the wrong column.
  const QPair<TLigEdit*, int> searches[] = {{edLogin, 0}, {edName, 1}};
  for (const auto& [edit, scheme] : searches) {
    edit->EnterAsTab = false;  // Enter searches
    edit->OnKeyPress = [this, edit = edit, scheme = scheme](TObject*, QChar& AKey) {
      if (AKey == QChar(13)) SearchGridOnEnter(ogUsers, scheme, edit);
    };
  }

  auto* form = dynamic_cast<TCustomForm*>(Owner());
  // The form owns the list when the frame was created with a form as its owner, as in
  // TfrmUserPickList; otherwise the frame itself does.
  ActionList = Make<TActionList>(form ? static_cast<TComponent*>(form) : this);
  const struct {
    const char* Name;
    const char* ShortCut;
    TAction** Action;
    std::function<void()> Run;
  } actions[] = {{"acSearchLogin", "Ctrl+1", &acSearchLogin, [this] { ShowSearch(edLogin); }},
                 {"acSearchName", "Ctrl+2", &acSearchName, [this] { ShowSearch(edName); }},
                 {"acCloseSearch", "Esc", &acCloseSearch, [this] { HideSearch(); }},
                 {"acApplyFilter", "", &acApplyFilter, [this] { ApplyFilter(); }}};
  for (const auto& a : actions) {
    // Owned by the frame: the window runs "acApplyFilter" of its frames once
    // their layout (the stored filters) is loaded.
    auto* action = Make<TAction>(this);
    action->SetName(QString::fromLatin1(a.Name));
    // An empty text means no key, as for acApplyFilter, which is run from code and not from the
    // keyboard.
    if (*a.ShortCut) action->ShortCut = TextToShortCut(QString::fromLatin1(a.ShortCut));
    action->SetActionList(ActionList);
    // Copies the function into the handler, because the actions array is local and ends with this
    // method.
    action->OnExecute = [run = a.Run](TObject*) { run(); };
    *a.Action = action;
  }
  // These two calls come last because they reach acCloseSearch and acApplyFilter, which are null
  // until the loop above has run.
  HideSearch();
  SetFilterModified(false);
}

void TframeAdminUser::DoCreate() {
  // Later calls do nothing, which lets the pick list call DoCreate on every showing without losing
  // the grid's state or attaching the events again.
  if (FCreated) return;
  FCreated = true;
  edLogin->StoreText(QString());
  edName->StoreText(QString());
  ogUsers->SetGridColumns(Columns, QString(), QString());
  for (const TColumnTitle& t : Titles) ogUsers->SetColTitle(QString::fromLatin1(t.Name), QString::fromUtf8(t.Title));
  ogUsers->SetColVisible(QStringLiteral("CODE"), false);
  // The column is hidden and kept out of the user's choice of columns, but it must stay in the
  // grid: edits, deletes and the chosen rows all identify the account by it.
  ogUsers->SetColBlockedVis(QStringLiteral("CODE"), true);
  // The second list is the first without its spaces. It is made from a copy because remove changes
  // the string in place and Fields is const.
  ogUsers->DefineSQL_Fields(Fields, QString(Fields).remove(u' '));
  ogUsers->SQL_Table = QStringLiteral("G_USERS");
  ogUsers->SQL_Filter.clear();
  // The key decides which row an in-place edit writes to: SQLWhereForRow builds its condition from
  // the key columns.
  ogUsers->DefineKeyColumns(QStringLiteral("CODE"));

  auto* schemes = ogUsers->SortSchemeList();
  // CODE closes each scheme as the tie-breaker. Two accounts with the same surname would otherwise
  // have no fixed order between them; with CODE added the order is complete. The lists of one call
  // are parallel, one element per column.
  schemes->AddScheme(QStringLiteral("Wg loginu"), {"LOGIN", "CODE"}, {"LOGIN", "CODE"}, {" ", "0"},
                     {dtString, dtInteger}, {sdAsc, sdAsc}, true);
  schemes->AddScheme(QStringLiteral("Wg nazwiska"), {"NAME", "CODE"}, {"NAME", "CODE"}, {" ", "0"},
                     {dtString, dtInteger}, {sdAsc, sdAsc}, true);
  schemes->AddScheme(QStringLiteral("Wg schematu uprawnień do danych"), {"VER_TEMPL_CD", "LOGIN", "CODE"},
                     {"VER_TEMPL_CD", "LOGIN", "CODE"}, {"0", " ", "0"}, {dtInteger, dtString, dtInteger},
                     {sdAsc, sdAsc, sdAsc}, true);
  schemes->AddScheme(QStringLiteral("Wg schematu uprawnień do funkcji"), {"HOR_TEMPL_CD", "LOGIN", "CODE"},
                     {"HOR_TEMPL_CD", "LOGIN", "CODE"}, {"0", " ", "0"}, {dtInteger, dtString, dtInteger},
                     {sdAsc, sdAsc, sdAsc}, true);
  // Starts with the first scheme added, by login.
  ogUsers->QuietChangeSortScheme(0);

  SetTemplateColumn(ogUsers, QStringLiteral("VER_TEMPL_CD"), QStringLiteral("DIC_ACCTEMPL_V"));
  SetTemplateColumn(ogUsers, QStringLiteral("HOR_TEMPL_CD"), QStringLiteral("DIC_ACCTEMPL_H"));
  // Stored keys and shown texts are paired by position, so 0 shows the first text and 2 the third.
  ogUsers->SetColumnDataTypeKeysAndValues(QStringLiteral("REG_MACHINE"), QStringLiteral("0\n1\n2"),
                                          QStringLiteral("Sprawdź FP (gdy jest)\nDodaj FP (czyść pole)\nDodaj kolejny FP"));
  ogUsers->SetColumnDataTypeDateTime(QStringLiteral("PASS_LAST_MODIF"), QStringLiteral("yyyy-mm-dd"));
  ogUsers->SetColumnDataTypeKeysAndValues(QStringLiteral("USRTYPE"), QStringLiteral("0\n1\n2"),
                                          QStringLiteral("???\nAdmin\nPracow. dziekanatu"));

  // In place: the account rules refuse an edit that leaves no usable administrator.
  ogUsers->OnBeforeCellChange = [this](TObject*, const QString& ANewText, const QString& AColName, int ARow,
                                       bool& AAllow) {
    // CODE is read from the edited row, not from the current one. When the check refuses, it has
    // already told the user why, so the handler only passes the answer on.
    const int code = ogUsers->GetCell(QStringLiteral("CODE"), ARow).toInt();
    AAllow = UserAccounts::CheckAccountEdit(code, AColName, ANewText);
  };
  ogUsers->OnAfterCellChange = [this](TObject*, const QString& AText, const QString& AColName, int ARow) {
    TUpdateInsertSQL u;
    // Writes just the changed column of that one row. The rule check is not repeated here; it has
    // to happen in OnBeforeCellChange, while the stored values are still the old ones.
    u.Put(AColName, AText);
    u.Update(QStringLiteral("G_USERS"), ogUsers->SQLWhereForRow(ARow, ctKeyColumns, true));
  };
  // After the grid's confirmation; the grid reads its rows again afterwards.
  ogUsers->OnSQLDelete = [this](TObject*, const QString&) {
    UserAccounts::DeleteUser(ogUsers->GetCurrentRowCell(QStringLiteral("CODE")).toInt());
  };
  ogUsers->OnDataCountRecords = [this](TObject*, int& ACount) { ACount = CountGridRows(ogUsers, QStringLiteral("CODE")); };
  onUsers->SetLigGrid(ogUsers);
  // The bar's delete and edit go to the grid: its confirmation, then the
  // delete event above; its editor in place, then the cell events above.
  ogUsers->SetInplaceEditing(true);
  ogUsers->OnGridStateChange = [this](TObject*, TGridState) { UpdateCloseSearch(); };
  onUsers->DefaultActionDelete = true;
  onUsers->DefaultActionEdit = true;
  TLigButtonSet shown = 0;
  for (TLigNavBtn b : {onbFirst, onbPrior, onbNext, onbLast, onbInsert, onbDelete, onbEdit, onbRefresh, onbPrint,
                       onbSearch, onbFilters})
    shown |= NavBit(b);
  // A window that trimmed the bar before (the pick list) keeps its choice.
  onUsers->SetVisibleButtons(onUsers->VisibleButtons() & shown);
  // Attached after the visible buttons are settled. NavButtonClick handles refresh, print, search
  // and filters; the other buttons pass through it without effect.
  onUsers->OnButtonClick = [this](TObject*, TLigNavBtn AButton) { NavButtonClick(AButton); };

  QStringList ids, names;
  // Ids and names are collected side by side and joined with "|" for the filter control, unlike
  // the newlines of the grid columns.
  for (const auto& [id, name] : TPermission::Choices(QStringLiteral("admin"))) {
    ids << QString::number(id);
    names << name;
  }
  lfPermissions->InitItems(ids.join(u'|'), names.join(u'|'), names.join(u'|'), QString());
  HideSearch();
  // Filling the permission list may count as a change of the control, so the flags are cleared
  // before the first read. ApplyFilter must stay last: it needs the columns, the sort scheme, the
  // events and the filter items.
  ClearModifiedFlags(pFilters);
  ApplyFilter();
}

void TframeAdminUser::NavButtonClick(int AButton) {
  switch (AButton) {
    // The bar reads the rows itself after this.
    case onbRefresh: ApplyFilter(false); break;
    case onbPrint: DoPrint(0); break;
    case onbSearch:
      if (pSearch->Visible()) HideSearch();
      else ShowSearch(edLogin);
      break;
    // Hiding the page does not lift its conditions: PrepareFilter reads the controls whether they
    // are visible or not.
    case onbFilters: pFilters->SetVisible(!pFilters->Visible()); break;
    default: break;
  }
}

void TframeAdminUser::ShowSearch(TLigEdit* AEdit) {
  // The panel has to be visible first, since an edit inside a hidden panel cannot take the focus.
  pSearch->SetVisible(true);
  UpdateCloseSearch();
  if (AEdit->CanFocus()) AEdit->SetFocus();
}

void TframeAdminUser::HideSearch() {
  pSearch->SetVisible(false);
  UpdateCloseSearch();
}

void TframeAdminUser::UpdateCloseSearch() {
  // Esc closes the bar only while it is shown and no cell is being edited;
  // otherwise it belongs to the cell's editor or the window (the pick
  // list's cancel).
  acCloseSearch->SetEnabled(pSearch->Visible() && ogUsers->GridState() == gsBrowsing);
}

void TframeAdminUser::ArrangeFilters() {
  // A hidden panel is left alone, as is one without a hook; in both cases the pending mark stays
  // as it was.
  if (!ArrangeFilterPanelHook || !pFilters->Visible()) return;
  // A change not applied yet stays pending: the re-flow moves the filters,
  // it neither applies nor drops their choice.
  ArrangeFilterPanelHook(pFilters, false);
  SetFilterModified(AnyControlModified(pFilters));
}

QString TframeAdminUser::BuildPermissionFilter(const QString& AWhere, const QList<int>& APermIDs) {
  return SQLInCondition(AWhere, QStringLiteral("CODE"), WhoIDsWithPermissions(4, APermIDs));
}

// Each part is added with a leading " and ", and the first one is cut off at the end. With type
// "Administrator" and active account "Nie" the text grows to " and USRTYPE=1 and
// ACCOUNT_ACTIVE='N'", is trimmed, loses the four characters "and " and comes back as "USRTYPE=1
// and ACCOUNT_ACTIVE='N'". With no filter and no base filter the result is empty.
QString TframeAdminUser::PrepareFilter() {
  QString where;
  TLigComboBox* combos[] = {ocbType, ocbWebAccess, ocbDesktopAccess, ocbActual, ocbAccountActive};
  for (int i = 0; i < AdminUserFilterDefs().size(); ++i) {
    // Combo i belongs to definition i; the array above must keep the order of AdminUserFilterDefs,
    // or a key would be compared with another filter's field.
    const QString key = combos[i]->SelectedKey();
    if (key.isEmpty()) continue;
    const QString field = QString::fromLatin1(AdminUserFilterDefs()[i].Field);
    // The keys are the combo's own constants, never typed text.
    where += QStringLiteral(" and ") + field + u'=' + (field == QLatin1String("USRTYPE") ? key : QuotedStr(key));
  }
  // None chosen is no condition; every one chosen still asks for holders.
  if (const QList<int> permissions = ChosenPermissionIDs(); !permissions.isEmpty())
    where = BuildPermissionFilter(where, permissions);
  // A blank base filter is skipped, because adding it would leave an "and" with nothing after it.
  if (!ogUsers->SQL_BaseFilter.trimmed().isEmpty())
    where = AddWhereCondition(where, QStringLiteral(" and ") + ogUsers->SQL_BaseFilter);
  where = where.trimmed();
  if (where.startsWith(QLatin1String("and "))) where = where.mid(4);
  return where;
}

QList<int> TframeAdminUser::ChosenPermissionIDs() const {
  QList<int> out;
  // SkipEmptyParts turns an empty selection into an empty list, which PrepareFilter reads as no
  // permission condition. Parts that are not numbers are dropped: "3,,x,7" gives 3 and 7.
  for (const QString& id : lfPermissions->IDsForSelectedItems().split(u',', Qt::SkipEmptyParts)) {
    bool ok = false;
    const int v = id.toInt(&ok);
    if (ok) out << v;
  }
  return out;
}

// The one place that sets the pending state, so the flag, the button, the action and the darkened
// grid cannot disagree. The dark grid tells the user that the rows do not match the filters shown
// yet.
void TframeAdminUser::SetFilterModified(bool AValue) {
  FFilterModified = AValue;
  btnApplyFilter->SetEnabled(AValue);
  acApplyFilter->SetEnabled(AValue);
  ogUsers->SetDarkenGrid(AValue);
}

void TframeAdminUser::ApplyFilter(bool ARefresh) {
  ogUsers->SetSQL_Filter(PrepareFilter());
  if (ARefresh) ogUsers->Refresh();
  // The controls' own flags must go too. ArrangeFilters works out the pending state from them
  // again, so a flag left here would darken the grid at the next resize although the filter is
  // applied.
  ClearModifiedFlags(pFilters);
  SetFilterModified(false);
}

void TframeAdminUser::ClearFilter() {
  ResetFilterControls(pFilters);
  ApplyFilter();
}

QList<int> TframeAdminUser::ChosenCodes() {
  QList<int> out;
  auto table = ChosenRowsTable(ogUsers, QStringLiteral("CODE"), QString(), QStringLiteral("Przygotowywanie danych."));
  // No table means no chosen rows. ChangePermissions stops on the empty list.
  if (!table) return out;
  for (table->First(); !table->Eof(); table->NextRow()) out << table->GetAsInteger(QStringLiteral("CODE"));
  return out;
}

void TframeAdminUser::DoPrint(int APrtType) {
  // Tested before the rows are read, so that nothing is fetched for a print that cannot happen.
  if (!AdminUserPrintHook) return;
  auto rows = ChosenRowsTable(ogUsers, QStringLiteral("CODE"),
                              QStringLiteral("NAME, FORENAME, LOGIN, USRTYPE, VER_TEMPL_CD, HOR_TEMPL_CD,PASS_LAST_MODIF, "
                                             "REG_MACHINE, FINGERPRINTS, PHONE, MAXCONN"),
                              QStringLiteral("Odczyt danych..."));
  if (!rows) return;
  // The second parameter follows APrtType: 1 sends "20", any other value sends "1".
  AdminUserPrintHook(this, QStringLiteral("VARGRP_G_USERS"), *rows,
                     {QStringLiteral("6"), APrtType == 1 ? QStringLiteral("20") : QStringLiteral("1")});
}

// Adds to AList without clearing it, so it can be called on a list that already has entries;
// recipients already there are not added twice.
void TframeAdminUser::ChosenRecipients(Messaging::TRecipientList& AList) {
  auto rows = ChosenRowsTable(ogUsers, QStringLiteral("CODE"), QStringLiteral("NAME, FORENAME, EMAIL, LOGIN"),
                              QStringLiteral("Przygotowywanie danych."));
  if (!rows) return;
  for (rows->First(); !rows->Eof(); rows->NextRow()) {
    Messaging::TRecipient r;
    r.FType = 4;
    r.FUserID = rows->GetAsInteger(QStringLiteral("CODE"));
    r.FNumber = QString::number(r.FUserID);
    r.FName = StrAsSurname(rows->GetAsString(QStringLiteral("NAME")));
    r.FForename = StrAsSurname(rows->GetAsString(QStringLiteral("FORENAME")));
    r.FEmail = rows->GetAsString(QStringLiteral("EMAIL"));
    r.FLogin = rows->GetAsString(QStringLiteral("LOGIN"));
    // One of the two names is enough to keep a row; it is skipped only when both are blank. The
    // Contains test has to come before Add, because Add moves r away.
    if ((r.FName.trimmed().isEmpty() && r.FForename.trimmed().isEmpty()) || AList.Contains(r)) continue;
    AList.Add(std::move(r));
  }
}

void TframeAdminUser::GroupPasswords() {
  Messaging::TRecipientList recipients;
  ChosenRecipients(recipients);
  if (recipients.Count() == 0) return;
  // The list is a local passed by reference, so whoever receives it has to be finished with it
  // when the call returns.
  if (GroupPasswordsHook)
    GroupPasswordsHook(recipients);
  else
    GeneratePasswords(recipients);
}

void TframeAdminUser::ChangePermissions() {
  const QList<int> codes = ChosenCodes();
  if (codes.isEmpty()) return;
  TPermission::ChangePermission(QStringLiteral("admin"), codes);
  // The filter has to be built again, not just the rows read: the permission condition lists the
  // holders found at the moment PrepareFilter ran, and the change above may have added or removed
  // some of them.
  ApplyFilter();
}

void TframeAdminUser::InternalMessage() {
  if (!SendToListHook) return;
  Messaging::TRecipientList recipients;
  ChosenRecipients(recipients);
  // The limit applies to recipients, after rows without a name and repeated ones are left out: 300
  // pass, 301 are refused as a whole and the list is not shortened.
  if (recipients.Count() > MaxInternalMessageUsers) {
    MsgWarning(QStringLiteral("Przkroczono maksymalną liczbę użytkowników: [b]%1[/b].").arg(MaxInternalMessageUsers));
    return;
  }
  if (recipients.Count() > 0) SendToListHook(recipients);
}

void TframeAdminUser::MailManager() {
  if (!MailManagerHook) return;
  auto rows = ChosenRowsTable(ogUsers, QStringLiteral("CODE as ID"),
                              QStringLiteral("EMAIL,LOGIN,NAME,FORENAME, %1 as WHO").arg(2),
                              QStringLiteral("Przygotowywanie danych."));
  if (rows) MailManagerHook(this, *rows);
}

void TframeAdminUser::SendSMS() {
  if (!SMSSendHook) return;
  auto rows = ChosenRowsTable(
      ogUsers, QStringLiteral("CODE as WHO_ID"),
      QStringLiteral("EMAIL as EMAIL, PHONE as MOBILE, LOGIN as IDFIELD,NAME as NAME, FORENAME as FORENAME , %1 as WHO").arg(2),
      QStringLiteral("Przygotowywanie danych."));
  if (rows) SMSSendHook(this, *rows);
}

bool TframeAdminUser::AddressModification(int AID, const QString& AAddress, const QString& AMailField) {
  // Field and address change places here. Both are strings, so the compiler would not notice a
  // mix-up.
  return UserAccounts::UpdateUserAddress(AID, AMailField, AAddress);
}

// ---------------------------------------------------------------- pick list

TfrmUserPickList::TfrmUserPickList(TComponent* AOwner) : TLigForm(AOwner) {}

void TfrmUserPickList::AfterConstruction() {
  TLigForm::AfterConstruction();
  // The name the layout entries and the function rights go by.
  SetName(QStringLiteral("frmUserPickList"));
  Position = poOwnerFormCenter;
  SetBounds(0, 0, 900, 560);
  // With the form as owner, the frame puts its action list into this form. The frame's controls
  // exist as soon as Make returns, which the use of pBottom below depends on.
  frameAdminUser = Make<TframeAdminUser>(this);
  frameAdminUser->SetName(QStringLiteral("frameAdminUser"));
  frameAdminUser->SetParent(this);
  frameAdminUser->SetAlign(alClient);
  frameAdminUser->MainForm = this;
  pPickListButtons = PlaceControl<TLigPanel>(this, frameAdminUser->pBottom, "pPickListButtons", 640, 2, 250, 36);
  pPickListButtons->SetAlign(alRight);
  auto* choose = PlaceControl<TLigBitBtn>(this, pPickListButtons, "bbChoose", 4, 2, 110, 31);
  choose->SetCaption(QStringLiteral("&Wybierz"));
  choose->OnClick = [this](TObject*) { ChooseClick(); };
  auto* cancel = PlaceControl<TLigBitBtn>(this, pPickListButtons, "bbCancel", 120, 2, 110, 31);
  cancel->SetCaption(QStringLiteral("&Anuluj"));
  cancel->Cancel = true;
  cancel->ModalResult = mrCancel;
  TLigButtonSet keep = 0;
  for (TLigNavBtn b : {onbFirst, onbPrior, onbNext, onbLast, onbRefresh, onbSearch, onbFilters}) keep |= NavBit(b);
  // Set before DoCreate runs, which only removes buttons from this choice and never adds any, so
  // insert, delete, edit and print stay off.
  frameAdminUser->onUsers->SetVisibleButtons(keep);
  frameAdminUser->btnOptions->SetVisible(false);
  // The function rights now; the layout when the window is first shown,
  // after the frame has defined its grid.
  ReloadConfig();
}

int TfrmUserPickList::ShowModal(bool AMultiChoice) {
  // Must come before the next call: the first DoCreate switches in-place editing on, and only
  // afterwards can it be switched off for good.
  frameAdminUser->DoCreate();
  // A pick list chooses accounts; it does not edit them.
  frameAdminUser->ogUsers->SetInplaceEditing(false);
  SetCaption(AMultiChoice ? QStringLiteral("Lista wyboru użytkowników") : QStringLiteral("Lista wyboru użytkownika"));
  // Reset for each showing, since the same form can be opened again after an earlier choice.
  Choosen = false;
  frameAdminUser->ogUsers->SetSelectingAllowed(AMultiChoice);
  return TLigForm::ShowModal();
}

void TfrmUserPickList::ChooseClick() {
  QStringList codes;
  for (int c : frameAdminUser->ChosenCodes()) codes << QString::number(c);
  // For codes 12 and 7 the text is "12,7". It is stored before the modal result is set, so it is
  // ready when ShowModal returns. Without chosen rows the text is empty, and the dialog still
  // closes with mrOk.
  UserPickListChosenCodes() = codes.join(u',');
  Choosen = true;
  SetModalResult(mrOk);
}
