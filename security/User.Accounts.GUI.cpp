#include "security/User.Accounts.GUI.h"

#include <QStringList>

#include "Components/controls/LigPanel.h"
#include "Components/controls/LigPlace.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigEdit.h"
#include "Components/filters/LigComboBox.h"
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
#include "platform/ui/Menus.h"
#include "security/Auth.Permission.h"
#include "security/taGeneratePassword.h"
#include "security/User.GUI.Selection.h"

namespace {

const QString Fields = QStringLiteral(
    "VER_TEMPL_CD, HOR_TEMPL_CD, USRTYPE, LOGIN, FORENAME, NAME, CODE, PASS_LAST_MODIF, REG_MACHINE, FINGERPRINTS, "
    "PHONE, MAXCONN");
const QString Columns = QStringLiteral(
    "LOGIN,FORENAME,NAME,USRTYPE,VER_TEMPL_CD,HOR_TEMPL_CD,PASS_LAST_MODIF,REG_MACHINE,FINGERPRINTS,PHONE,MAXCONN,CODE");

struct TColumnTitle {
  const char* Name;
  const char* Title;
};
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
  if (dic && !dic->IsEmpty())
    for (int i = 0; i < dic->Count(); ++i) {
      keys << QString::number(dic->GetEntry(i)->ID);
      names << dic->GetEntry(i)->Name;
    }
  AGrid->SetColumnDataTypeDictionary(AColumn, keys.join(u'\n'), names.join(u'\n'), names.join(u'\n'),
                                     dcdShowPickListItems);
}

}  // namespace

const QList<TAdminUserFilterDef>& AdminUserFilterDefs() {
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
  static QString codes;
  return codes;
}

TframeAdminUser::TframeAdminUser(TComponent* AOwner) : TLigFrame(AOwner) {}

void TframeAdminUser::AfterConstruction() {
  TLigFrame::AfterConstruction();
  SetBounds(0, 0, 900, 520);
  pTop = PlaceControl<TLigPanel>(this, this, "pTop", 0, 0, 900, 60);
  pTop->SetAlign(alTop);
  pFilters = PlaceControl<TLigPanel>(this, pTop, "pFilters", 0, 0, 900, 30);
  pFilters->SetAlign(alTop);
  pSearch = PlaceControl<TLigPanel>(this, pTop, "pSearch", 0, 30, 900, 30);
  pSearch->SetAlign(alTop);
  pBottom = PlaceControl<TLigPanel>(this, this, "pBottom", 0, 480, 900, 40);
  pBottom->SetAlign(alBottom);
  onUsers = PlaceControl<TLigNav>(this, pBottom, "onUsers", 4, 4, 420, 32);
  ogUsers = PlaceControl<TLigGrid>(this, this, "ogUsers", 0, 60, 900, 420);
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
    item->OnClick = [this, action = action](TObject*) { (this->*action)(); };
    pmOptions->Items()->Add(item);
  }
  btnOptions->OnClick = [this](TObject*) {
    const TPoint at = btnOptions->ClientToScreen(TPoint{0, btnOptions->Height()});
    pmOptions->Popup(at.X, at.Y);
  };

  TLigComboBox** combos[] = {&ocbType, &ocbWebAccess, &ocbDesktopAccess, &ocbActual, &ocbAccountActive};
  int left = 4;
  for (int i = 0; i < AdminUserFilterDefs().size(); ++i) {
    const TAdminUserFilterDef& d = AdminUserFilterDefs()[i];
    auto* c = PlaceControl<TLigComboBox>(this, pFilters, d.Name, left, 4, 170, 22);
    c->SetCaption(QString::fromUtf8(d.Caption));
    c->AddItem(QStringLiteral("Wszystkie"), QString());
    for (const auto& item : d.Items) c->AddItem(item.first, item.second);
    c->SetItemIndex(0);
    c->OnChange = [this](TObject*) { SetFilterModified(true); };
    *combos[i] = c;
    left += 176;
  }
  edLogin = PlaceControl<TLigEdit>(this, pSearch, "edLogin", 4, 4, 160, 22);
  edLogin->SetCaption(QStringLiteral("Login :"));
  edLogin->SetCharCase(ecUpperCase);
  edLogin->SetMaxLength(12);
  edName = PlaceControl<TLigEdit>(this, pSearch, "edName", 170, 4, 300, 22);
  edName->SetCaption(QStringLiteral("Nazwisko :"));
  edName->SetCharCase(ecUpperCase);
  edName->SetMaxLength(75);
}

void TframeAdminUser::DoCreate() {
  if (FCreated) return;
  FCreated = true;
  edLogin->StoreText(QString());
  edName->StoreText(QString());
  ogUsers->SetGridColumns(Columns, QString(), QString());
  for (const TColumnTitle& t : Titles) ogUsers->SetColTitle(QString::fromLatin1(t.Name), QString::fromUtf8(t.Title));
  ogUsers->SetColVisible(QStringLiteral("CODE"), false);
  ogUsers->SetColBlockedVis(QStringLiteral("CODE"), true);
  ogUsers->DefineSQL_Fields(Fields, QString(Fields).remove(u' '));
  ogUsers->SQL_Table = QStringLiteral("G_USERS");
  ogUsers->SQL_Filter.clear();
  ogUsers->DefineKeyColumns(QStringLiteral("CODE"));

  auto* schemes = ogUsers->SortSchemeList();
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
  ogUsers->QuietChangeSortScheme(0);

  SetTemplateColumn(ogUsers, QStringLiteral("VER_TEMPL_CD"), QStringLiteral("DIC_ACCTEMPL_V"));
  SetTemplateColumn(ogUsers, QStringLiteral("HOR_TEMPL_CD"), QStringLiteral("DIC_ACCTEMPL_H"));
  ogUsers->SetColumnDataTypeKeysAndValues(QStringLiteral("REG_MACHINE"), QStringLiteral("0\n1\n2"),
                                          QStringLiteral("Sprawdź FP (gdy jest)\nDodaj FP (czyść pole)\nDodaj kolejny FP"));
  ogUsers->SetColumnDataTypeDateTime(QStringLiteral("PASS_LAST_MODIF"), QStringLiteral("yyyy-mm-dd"));
  ogUsers->SetColumnDataTypeKeysAndValues(QStringLiteral("USRTYPE"), QStringLiteral("0\n1\n2"),
                                          QStringLiteral("???\nAdmin\nPracow. dziekanatu"));

  // In place: the account rules refuse an edit that leaves no usable administrator.
  ogUsers->OnBeforeCellChange = [this](TObject*, const QString& ANewText, const QString& AColName, int ARow,
                                       bool& AAllow) {
    const int code = ogUsers->GetCell(QStringLiteral("CODE"), ARow).toInt();
    AAllow = UserAccounts::CheckAccountEdit(code, AColName, ANewText);
  };
  ogUsers->OnAfterCellChange = [this](TObject*, const QString& AText, const QString& AColName, int ARow) {
    TUpdateInsertSQL u;
    u.Put(AColName, AText);
    u.Update(QStringLiteral("G_USERS"), ogUsers->SQLWhereForRow(ARow, ctKeyColumns, true));
  };
  ogUsers->OnSQLDelete = [this](TObject*, const QString&) {
    const int code = ogUsers->GetCurrentRowCell(QStringLiteral("CODE")).toInt();
    if (UserAccounts::DeleteUser(code)) ogUsers->Refresh();
  };
  ogUsers->OnDataCountRecords = [this](TObject*, int& ACount) { ACount = CountGridRows(ogUsers, QStringLiteral("CODE")); };
  onUsers->SetLigGrid(ogUsers);
  onUsers->DefaultActionDelete = false;
  pSearch->SetVisible(false);
  ApplyFilter();
}

QString TframeAdminUser::BuildPermissionFilter(const QString& AWhere, const QList<int>& APermIDs) {
  return SQLInCondition(AWhere, QStringLiteral("CODE"), WhoIDsWithPermissions(4, APermIDs));
}

QString TframeAdminUser::PrepareFilter() {
  QString where;
  TLigComboBox* combos[] = {ocbType, ocbWebAccess, ocbDesktopAccess, ocbActual, ocbAccountActive};
  for (int i = 0; i < AdminUserFilterDefs().size(); ++i) {
    const QString key = combos[i]->SelectedKey();
    if (key.isEmpty()) continue;
    const QString field = QString::fromLatin1(AdminUserFilterDefs()[i].Field);
    // The keys are the combo's own constants, never typed text.
    where += QStringLiteral(" and ") + field + u'=' + (field == QLatin1String("USRTYPE") ? key : QuotedStr(key));
  }
  if (!ChosenPermissions.isEmpty()) where = BuildPermissionFilter(where, ChosenPermissions);
  if (!ogUsers->SQL_BaseFilter.trimmed().isEmpty())
    where = AddWhereCondition(where, QStringLiteral(" and ") + ogUsers->SQL_BaseFilter);
  where = where.trimmed();
  if (where.startsWith(QLatin1String("and "))) where = where.mid(4);
  return where;
}

void TframeAdminUser::SetFilterModified(bool AValue) {
  FFilterModified = AValue;
}

void TframeAdminUser::ApplyFilter() {
  ogUsers->SetSQL_Filter(PrepareFilter());
  ogUsers->Refresh();
  SetFilterModified(false);
}

QList<int> TframeAdminUser::ChosenCodes() {
  QList<int> out;
  auto table = ChosenRowsTable(ogUsers, QStringLiteral("CODE"), QString(), QStringLiteral("Przygotowywanie danych."));
  if (!table) return out;
  for (table->First(); !table->Eof(); table->NextRow()) out << table->GetAsInteger(QStringLiteral("CODE"));
  return out;
}

void TframeAdminUser::DoPrint(int APrtType) {
  if (!AdminUserPrintHook) return;
  auto rows = ChosenRowsTable(ogUsers, QStringLiteral("CODE"),
                              QStringLiteral("NAME, FORENAME, LOGIN, USRTYPE, VER_TEMPL_CD, HOR_TEMPL_CD,PASS_LAST_MODIF, "
                                             "REG_MACHINE, FINGERPRINTS, PHONE, MAXCONN"),
                              QStringLiteral("Odczyt danych..."));
  if (!rows) return;
  AdminUserPrintHook(this, QStringLiteral("VARGRP_G_USERS"), *rows,
                     {QStringLiteral("6"), APrtType == 1 ? QStringLiteral("20") : QStringLiteral("1")});
}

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
    if ((r.FName.trimmed().isEmpty() && r.FForename.trimmed().isEmpty()) || AList.Contains(r)) continue;
    AList.Add(std::move(r));
  }
}

void TframeAdminUser::GroupPasswords() {
  Messaging::TRecipientList recipients;
  ChosenRecipients(recipients);
  if (recipients.Count() == 0) return;
  if (GroupPasswordsHook)
    GroupPasswordsHook(recipients);
  else
    GeneratePasswords(recipients);
}

void TframeAdminUser::ChangePermissions() {
  const QList<int> codes = ChosenCodes();
  if (codes.isEmpty()) return;
  TPermission::ChangePermission(QStringLiteral("admin"), codes);
  ApplyFilter();
}

void TframeAdminUser::InternalMessage() {
  if (!SendToListHook) return;
  Messaging::TRecipientList recipients;
  ChosenRecipients(recipients);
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
  return UserAccounts::UpdateUserAddress(AID, AMailField, AAddress);
}

// ---------------------------------------------------------------- pick list

TfrmUserPickList::TfrmUserPickList(TComponent* AOwner) : TLigForm(AOwner) {}

void TfrmUserPickList::AfterConstruction() {
  TLigForm::AfterConstruction();
  Position = poOwnerFormCenter;
  SetBounds(0, 0, 900, 560);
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
  frameAdminUser->onUsers->SetVisibleButtons(keep);
  frameAdminUser->btnOptions->SetVisible(false);
}

int TfrmUserPickList::ShowModal(bool AMultiChoice) {
  frameAdminUser->DoCreate();
  SetCaption(AMultiChoice ? QStringLiteral("Lista wyboru użytkowników") : QStringLiteral("Lista wyboru użytkownika"));
  Choosen = false;
  frameAdminUser->ogUsers->SetSelectingAllowed(AMultiChoice);
  return TLigForm::ShowModal();
}

void TfrmUserPickList::ChooseClick() {
  QStringList codes;
  for (int c : frameAdminUser->ChosenCodes()) codes << QString::number(c);
  UserPickListChosenCodes() = codes.join(u',');
  Choosen = true;
  SetModalResult(mrOk);
}
