/*
 * Finds which bookkeeping accounts a charge type uses for a payer, and lists and edits the
 * accounts kept in C_FINACC. GetChargeFinAccounts matches a student's four study fields from
 * E_STUDENTS against the definitions in C_CHRG_TYPE_DET; other payers go through
 * ChargeTypeFinAccounts, which takes the first definition by ID. In the list, changing the type
 * filter locks the grid until ApplyFilter has turned the choice into a condition. The editor has
 * to be given its row and grid through Prepare before it is shown, and Save writes the row and
 * brings that grid up to date. A failed read travels as an empty optional, apart from a read that
 * found nothing.
 */
#include "charges/bank/taFinAccounts.h"

#include "charges/ledger/Charge.Fields.h"

#include <QScopeGuard>
#include <memory>
#include <optional>

#include "Components/controls/FormBaseAE.h"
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
#include "dictionaries/DataModel.DicLibrary.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "foundation/link/DbAP.h"
#include "foundation/sql/DbSQL.h"
#include "platform/core/Messages.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/MakeAction.h"
#include "shell/main/taMain.h"
#include "shell/tools/taTools.h"
#include "shell/tools/taTools_Finance.h"

namespace {

// The index is the value stored in WHO: the editor adds these in order with the index as key and
// saves the selected index, so reordering them would change the meaning of stored rows.
const char* const TypeNames[] = {"Ogólne", "Dla studentów", "Dla pracowników", "Dla firm"};

// Blank text and text such as "12a" fail, and AValue is then 0; surrounding spaces and a minus
// sign pass. Callers put the parsed number into their SQL, not the text it came from.
bool WholeNumber(const QString& AText, long long& AValue) {
  bool ok = false;
  AValue = AText.trimmed().toLongLong(&ok);
  return ok;
}

// The account column of the student's most specific definition; empty
// when there is none.
std::optional<QString> StudentAccount(const QString& AColumn, long long AType, const QStringList& AVector) {
  // Each study field adds a condition that accepts either the student's own value or 0, so one
  // definition may be exact in some fields and general in others.
  QStringList where{QStringLiteral("CHRG_TYPE=%1").arg(AType)};
  const char* const parts[] = {"UNV", "FAC", "STYP", "SSYS"};
  for (int i = 0; i < 4; ++i) {
    long long v = 0;
    // A field that is no number counts as 0, so only definitions that leave this field general can
    // match.
    if (!WholeNumber(AVector.value(i), v)) v = 0;
    where << QStringLiteral("(%1=%2 OR %1=0)").arg(QLatin1String(parts[i])).arg(v);
  }
  // After the filter each column holds the student's value or 0, so descending order puts the
  // exact match first, and an earlier column outweighs all later ones. For a student with 2, 5, 1,
  // 3 both (2,0,1,3) and (2,5,0,0) match; the second wins because its FAC of 5 sorts before 0.
  const auto rows = TOOL_SelectRows(QStringLiteral("ID00870031"), AColumn, QStringLiteral("C_CHRG_TYPE_DET"),
                                    where.join(QStringLiteral(" AND ")),
                                    QStringLiteral("UNV DESC, FAC DESC, STYP DESC, SSYS DESC"));
  if (!rows) return std::nullopt;
  // Only the top row counts. If its account is blank the result is empty, just as with no row at
  // all; a less specific definition is not tried.
  return rows->empty() ? QString() : rows->front().value(0).trimmed();
}

}  // namespace

// Keys that are not whole numbers from 0 to 3 are dropped. "1, 3,3,7" leaves 1, 3, 3, then 1, 3
// without the repeat, and gives "WHO in (1,3)".
QString FinAccountTypesCondition(const QString& AChosenIDs) {
  QStringList keys;
  for (const QString& k : AChosenIDs.split(u',', Qt::SkipEmptyParts)) {
    long long v = 0;
    if (WholeNumber(k, v) && v >= 0 && v <= 3) keys << QString::number(v);
  }
  // Must come before the count below: "0,1,1,2" has four entries but only three types, and would
  // otherwise pass for a choice of all four and lose its condition.
  keys.removeDuplicates();
  if (keys.isEmpty() || keys.size() == 4) return QString();
  return QStringLiteral("WHO in (%1)").arg(keys.join(u','));
}

// Ordering by ID makes "first" mean the lowest ID, so repeated calls pick the same definition
// however many the type has.
std::optional<TChargeTypeAccounts> ChargeTypeFinAccounts(long long AChargeType) {
  const auto rows = TOOL_SelectRows(QStringLiteral("ID00870030"), QStringLiteral("ACC_CUR_ID,ACC_FUT_ID"),
                                    QStringLiteral("C_CHRG_TYPE_DET"), QStringLiteral("CHRG_TYPE=%1").arg(AChargeType),
                                    QStringLiteral("ID"));
  if (!rows) return std::nullopt;
  if (rows->empty()) return TChargeTypeAccounts{};
  // Found says that a definition exists, not that its accounts are filled in; either text may
  // still be blank.
  return TChargeTypeAccounts{rows->front().value(0).trimmed(), rows->front().value(1).trimmed(), true};
}

bool GetChargeFinAccounts(const QString& AWho, const QString& AWhoID, const QString& AChargeType,
                          QString& AFutureAccount, QString& ACurrentAccount) {
  AFutureAccount.clear();
  ACurrentAccount.clear();
  long long type = 0;
  // Stops before any query is built, because the type becomes part of the SQL condition as a
  // number.
  if (AChargeType.trimmed().isEmpty() || AChargeType.trimmed() == QLatin1String("NULL") ||
      !WholeNumber(AChargeType, type)) {
    MsgWarning(QStringLiteral("Nie podano prawidłowego typu opłaty dla procedury pobierającej konta księgowe dla "
                              "podmiotów finansowych!"));
    return false;
  }
  // Kind 1 is the student. Any other text, blank included, takes this branch, where AWhoID plays
  // no part.
  if (AWho.trimmed() != QLatin1String("1")) {
    const auto accounts = ChargeTypeFinAccounts(type);
    if (!accounts) {
      MsgError(QStringLiteral("Błąd przy pobieraniu kont księgowych"));
      return false;
    }
    ACurrentAccount = accounts->Current;
    AFutureAccount = accounts->Future;
    // A type with no definition returns false here without a message, and both outputs stay empty.
    return accounts->Found;
  }
  long long id = 0;
  // The column order matters: StudentAccount reads the first four by position, and the message
  // below takes ALBUM, NAME and FORENAME from positions 4 to 6. An id that is no number skips the
  // query and ends in the same error as a failed read.
  const auto student = WholeNumber(AWhoID, id)
                           ? TOOL_SelectRows(QStringLiteral("ID00870032"),
                                             QStringLiteral("UNV,FAC,STYP,SSYS,ALBUM,NAME,FORENAME"),
                                             QStringLiteral("E_STUDENTS"), QStringLiteral("ID=%1").arg(id))
                           : std::nullopt;
  if (!student || student->size() != 1) {
    MsgError(QStringLiteral("Błąd przy pobieraniu danych ewidencyjnych studenta !"));
    return false;
  }
  const QStringList& s = student->front();
  bool found = true;
  // The current account is looked up before the future one. A failed read ends the call at once,
  // while a missing account only marks the result and goes on, so both missing accounts are
  // reported and one that was found is still handed back.
  for (const auto& [column, kind, out] : {std::tuple{"ACC_CUR_ID", "bieżącego", &ACurrentAccount},
                                          std::tuple{"ACC_FUT_ID", "przyszłego", &AFutureAccount}}) {
    const auto account = StudentAccount(QLatin1String(column), type, s);
    if (!account) {
      MsgError(QStringLiteral("Błąd przy pobieraniu kont księgowych"));
      return false;
    }
    if (account->isEmpty()) {
      ErrorIgn(QStringLiteral("NO_FIN_ACC"),
               QStringLiteral("Nie udało się dobrać ") + QString::fromUtf8(kind) +
                   QStringLiteral(" konta księgowego dla studenta:||%1 %2 (%3)||Błąd wynika z niepoprawnej "
                                  "konfiguracji opłat w programie administracyjnym.")
                       .arg(s.value(5).trimmed(), s.value(6).trimmed(), s.value(4).trimmed()));
      found = false;
      continue;
    }
    *out = *account;
  }
  return found;
}

// ------------------------------------------------------------------ list

TfrmFinAccounts::TfrmFinAccounts(TComponent* AOwner, TFormStyle AStyle) : TfrmAccountTableList(AOwner, AStyle) {}

void TfrmFinAccounts::Configure() {
  SetName(QStringLiteral("frmFinAccounts"));
  SetCaption(QStringLiteral("Konta księgowe"));
  TLigGrid* g = ogList;
  g->SetGridColumns(QStringLiteral("ID,NUMBER,NAME,BANK_ID,TO_PK,DESCR,WHO"), QString(),
                    QStringLiteral("ID,Numer,Nazwa,Bank,PK,Opis,Typ"));
  g->DefineSQL_Fields(QStringLiteral("ID,NUMBER,NAME,BANK_ID,TO_PK,DESCR,WHO"),
                      QStringLiteral("ID,NUMBER,NAME,BANK_ID,TO_PK,DESCR,WHO"));
  g->SQL_Table = QStringLiteral("C_FINACC");
  g->DefineKeyColumns(QStringLiteral("ID"));
  for (const auto& [column, width] : {std::pair{"NUMBER", 110}, std::pair{"NAME", 190}, std::pair{"BANK_ID", 120},
                                      std::pair{"TO_PK", 50}})
    g->SetColWidth(QLatin1String(column), width);
  // Shows bank names in place of the stored ids; without the dictionary the column gets no
  // mapping.
  if (TTDic_Banks* banks = TTDictionary::GetTDicBanks())
    g->SetColumnDataTypeKeysAndValues(QStringLiteral("BANK_ID"), banks->CDs(), banks->Names());
  // Keys and labels pair up by position, in the same order as TypeNames.
  g->SetColumnDataTypeKeysAndValues(QStringLiteral("WHO"), QStringLiteral("0\r\n1\r\n2\r\n3"),
                                    QString::fromUtf8("Ogólne\r\nStud.\r\nPrac.\r\nFirmy"));
  g->SetColumnDataTypeBool(QStringLiteral("TO_PK"), bdGlyphs, etClickChangeBool, QString(), QString());
  // A click on the PK mark is written to the database straight away, for the row the grid stands
  // on, without opening the editor. Changes in other columns, or a row without a numeric ID, are
  // ignored.
  g->OnAfterCellChange = [g](TObject*, const QString& AText, const QString& AColName, int) {
    long long id = 0;
    if (AColName != QLatin1String("TO_PK") || !WholeNumber(g->GetCurrentRowCell(QStringLiteral("ID")), id)) return;
    UPDATE_1Bool(QStringLiteral("C_FINACC"), QStringLiteral("TO_PK"), AP::DBToBool(AText),
                 QStringLiteral("ID=%1").arg(id));
  };
  auto* schemes = g->SortSchemeList();
  schemes->Clear();
  schemes->AddScheme(QStringLiteral("Wg numeru"), {"NUMBER"}, {"NUMBER"}, {" "}, {dtString}, {sdAsc}, true);
  // ID as the second key gives accounts that share a name a fixed order; the bank scheme below
  // does the same for accounts of one bank.
  schemes->AddScheme(QStringLiteral("Wg nazwy"), {"NAME", "ID"}, {"NAME", "ID"}, {" ", "0"}, {dtString, dtInteger},
                     {sdAsc, sdAsc}, true);
  schemes->AddScheme(QStringLiteral("Wg banku"), {"BANK_ID", "ID"}, {"BANK_ID", "ID"}, {"0", "0"},
                     {dtInteger, dtInteger}, {sdAsc, sdAsc}, true);
  // Index 0 is the scheme by number, so the schemes have to be added before this.
  g->QuietChangeSortScheme(0);
  lNumber = DetailLabel("lNumber", "Numer :", 18);
  lDescr = DetailLabel("lDescr", "Opis :", 36);

  pFilters->SetVisible(true);
  ofTypes = PlaceControl<TLigFilter>(this, pFilters, "ofTypes", 4, 6, 300, 22);
  ofTypes->SetCaption(QStringLiteral("Typy kont:"));
  ofTypes->InitItems(QStringLiteral("0|1|2|3"), QString::fromUtf8("Ogólne|Dla studentów|Dla pracowników|Dla firm"),
                     QString::fromUtf8("Ogólne|Stud.|Prac.|Firmy"), QString());
  btnApplyFilter = PlaceControl<TLigBitBtn>(this, pFilters, "btnApplyFilter", 310, 3, 190, 28);
  btnApplyFilter->SetCaption(QStringLiteral("Zastosuj aktualny filtr"));
  btnApplyFilter->SetEnabled(false);
  btnApplyFilter->OnClick = [this](TObject*) { ApplyFilter(); };
  // The grid is locked as soon as the choice differs from what was applied, so nobody works on
  // rows that no longer answer the filter on display. ApplyFilter unlocks it.
  const auto changed = [this](TObject*) {
    btnApplyFilter->SetEnabled(true);
    ogList->SetEnabled(false);
  };
  ofTypes->OnChange = changed;
  ofTypes->OnCloseUp = changed;
}

void TfrmFinAccounts::ApplyFilter() {
  // A filter that does not restrict passes an empty list, which yields an empty condition and so
  // shows every type. The condition has to be set before the Refresh below reads the rows.
  ogList->SetSQL_Filter(FinAccountTypesCondition(ofTypes->Restricts() ? ofTypes->IDsForSelectedItems() : QString()));
  ogList->SetEnabled(true);
  btnApplyFilter->SetEnabled(false);
  ogList->Refresh();
}

// Does nothing while the panel is hidden. With no rows in the grid both labels are emptied, so
// they don't keep the text of an earlier row.
void TfrmFinAccounts::ShowDetails() {
  if (!pDetails->Visible()) return;
  const bool any = ogList->CachedRowsCurrent() > 0;
  TOOL_ShowTextInControl(lNumber, any ? ogList->GetCurrentRowCell(QStringLiteral("NUMBER")).trimmed() : QString(), true);
  TOOL_ShowTextInControl(lDescr, any ? ogList->GetCurrentRowCell(QStringLiteral("DESCR")).trimmed() : QString(), true);
}

void TfrmFinAccounts::OpenEditor(bool AAdd) {
  // The smart pointer frees the editor when this method ends, so each opening starts with a new
  // form.
  std::unique_ptr<TfrmFinAccountsAE> editor(Make<TfrmFinAccountsAE>(this));
  editor->Prepare(AAdd ? QString() : ogList->GetCurrentRowCell(QStringLiteral("ID")).trimmed(), ogList);
  editor->ShowModal();
}

// ------------------------------------------------------------------ editor

TfrmFinAccountsAE::TfrmFinAccountsAE(TComponent* AOwner) : TLigForm(AOwner, fsNormal) {}

void TfrmFinAccountsAE::AfterConstruction() {
  TLigForm::AfterConstruction();
  SetName(QStringLiteral("frmFinAccountsAE"));
  Position = poMainFormCenter;
  BorderStyle = bsDialog;
  SetClientWidth(520);
  SetClientHeight(230);
  // Setting a field from code fires the same event as typing. While Prepare fills the form
  // FFilling keeps that from counting as an edit.
  const auto changed = [this](TObject*) {
    if (FFilling) return;
    FModified = true;
    UpdateSave();
  };
  // Each text as long as its column: the 28 characters of an IBAN number.
  const auto edit = [&](TLigEdit*& AEdit, const char* AName, const char* ACaption, int ATop, const char* AField) {
    AEdit = PlaceControl<TLigEdit>(this, this, AName, 10, ATop, 500, 22);
    AEdit->SetCaption(QString::fromUtf8(ACaption));
    AEdit->SetCtX(110);
    SetColumnLength(AEdit, QStringLiteral("C_FINACC"), QLatin1String(AField));
    AEdit->OnChange = changed;
  };
  edit(eNumber, "eNumber", "Numer konta :", 10, "NUMBER");
  edit(eName, "eName", "Nazwa konta :", 38, "NAME");
  edit(eDescr, "eDescr", "Opis :", 66, "DESCR");
  const auto combo = [&](TLigComboBox*& ACombo, const char* AName, const char* ACaption, int ATop) {
    ACombo = PlaceControl<TLigComboBox>(this, this, AName, 10, ATop, 500, 22);
    ACombo->SetCaption(QString::fromUtf8(ACaption));
    ACombo->SetCtX(110);
    ACombo->OnChange = changed;
  };
  combo(cbBank, "cbBank", "Bank :", 94);
  combo(cbType, "cbType", "Typ konta :", 122);
  // The key equals the position, which is why Prepare can select by the stored WHO and Save can
  // write the item index.
  for (int i = 0; i < 4; ++i) cbType->AddItem(QString::fromUtf8(TypeNames[i]), QString::number(i));
  chbToPK = PlaceControl<TLigCheckBox>(this, this, "chbToPK", 120, 150, 300, 20);
  chbToPK->SetCaption(QStringLiteral("Konto uwzględniane przy raporcie PK"));
  chbToPK->OnClick = changed;
  btnSave = PlaceControl<TLigBitBtn>(this, this, "btnSave", 300, 190, 100, 31);
  btnSave->SetCaption(QStringLiteral("&Zapisz"));
  btnSave->OnClick = [this](TObject*) {
    Save();
    SetModalResult(mrOk);
  };
  btnCancel = PlaceControl<TLigBitBtn>(this, this, "btnCancel", 410, 190, 100, 31);
  btnCancel->SetCaption(QStringLiteral("Z&amknij"));
  btnCancel->OnClick = [this](TObject*) { SetModalResult(mrCancel); };
  auto* actions = Make<TActionList>(this);
  MakeAction(this, actions, "acSave", "Ctrl+Enter", "", [this] {
    // The shortcut runs apart from the button, so it has to ask for itself whether saving is
    // allowed; otherwise Ctrl+Enter could store a form without a number, name or bank.
    if (!btnSave->Enabled()) return;
    Save();
    SetModalResult(mrOk);
  });
}

void TfrmFinAccountsAE::Prepare(const QString& AID, TLigGrid* AGrid) {
  FGrid = AGrid;
  FFilling = true;
  // Lifts the mute on every way out, an exception included; if it stayed set, no later edit would
  // enable the save button.
  auto done = qScopeGuard([this] { FFilling = false; });
  // The bank list has to be filled before the row's bank is selected by key further down.
  if (TTDic_Banks* banks = TTDictionary::GetTDicBanks())
    cbBank->SetSortedItemsAndKeys(banks->Except0Names(), banks->Except0CDs());
  long long id = 0;
  // The id is rebuilt from the parsed number, so " 12 " becomes "12". Blank, zero, negative or
  // non-numeric ids leave FID empty, which means add mode here and an insert in Save.
  FID = WholeNumber(AID, id) && id > 0 ? QString::number(id) : QString();
  QString number;
  if (!FID.isEmpty()) {
    const auto rows = TOOL_SelectRows(QStringLiteral("ID00870033"), QStringLiteral("NUMBER,NAME,BANK_ID,TO_PK,DESCR,WHO"),
                                      QStringLiteral("C_FINACC"), QStringLiteral("ID=%1").arg(FID));
    if (rows && !rows->empty()) {
      const QStringList& r = rows->front();
      number = r.value(0).trimmed();
      eNumber->SetText(number);
      eName->SetText(r.value(1).trimmed());
      cbBank->SelectItemByKey(r.value(2).trimmed());
      chbToPK->SetChecked(AP::DBToBool(r.value(3)));
      eDescr->SetText(r.value(4).trimmed());
      cbType->SelectItemByKey(r.value(5).trimmed());
    }
  }
  SetCaption(FID.isEmpty() ? QStringLiteral("Dodanie nowego konta księgowego")
                           : QStringLiteral("Konto księgowe - Edycja danych (") + number + u')');
  // Cleared after the fields are filled, so the button starts disabled and waits for the user's
  // first change.
  FModified = false;
  UpdateSave();
}

// Number, name and bank are required and something must have changed. The account type is not,
// since Save has a value for a missing one.
void TfrmFinAccountsAE::UpdateSave() {
  btnSave->SetEnabled(FModified && !eNumber->Text().trimmed().isEmpty() && !eName->Text().trimmed().isEmpty() &&
                      cbBank->ItemIndex() >= 0);
}

bool TfrmFinAccountsAE::Save() {
  try {
    TUpdateInsertSQL uis;
    uis.Put(QStringLiteral("NUMBER"), eNumber->Text().trimmed());
    uis.Put(QStringLiteral("NAME"), eName->Text().trimmed());
    uis.Put(QStringLiteral("BANK_ID"), cbBank->SelectedKey().toInt());
    uis.Put(QStringLiteral("TO_PK"), chbToPK->Checked());
    uis.Put(QStringLiteral("DESCR"), eDescr->Text().trimmed());
    // With no type chosen the index is -1, and this stores 0, the general type.
    uis.Put(QStringLiteral("WHO"), std::max(0, cbType->ItemIndex()));
    if (FID.isEmpty()) {
      const int id = uis.InsertReturningField(QStringLiteral("C_FINACC"), QStringLiteral("ID"), tfWithFooter);
      // The throws in this block lead to the one catch below, so a refused write gives the same
      // message as a database exception.
      if (id <= 0) throw std::runtime_error("insert");
      FSavedID = QString::number(id);
      // The two lists pair up by position and carry the values just written. FSavedID names the
      // new row for the grid and for callers of SavedID.
      ShowInsertedRow(FGrid, QStringLiteral("ID"), FSavedID,
                      {QStringLiteral("NUMBER"), QStringLiteral("NAME"), QStringLiteral("BANK_ID")},
                      {eNumber->Text().trimmed(), eName->Text().trimmed(), cbBank->SelectedKey().trimmed()});
    } else {
      if (!uis.Update(QStringLiteral("C_FINACC"), QStringLiteral("ID=%1").arg(FID), tfWithFooter))
        throw std::runtime_error("update");
      FSavedID = FID;
      if (FGrid) FGrid->Refresh();
    }
    TPseudoDicLibrary::Instance().Refresh();
    FModified = false;
    return true;
  } catch (const std::exception&) {
    MsgError(QStringLiteral("Błąd krytyczny podczas dodawania danych o koncie księgowym do bazy danych !"));
    return false;
  }
}

// Ties window kind 34 to a factory that makes the list as an MDI child; the factory ignores its
// integer argument.
void RegisterFinAccountsWindow() {
  RegisterFormKind(FinAccountsFormKind,
                   [](TComponent* AOwner, int) -> TLigForm* { return Make<TfrmFinAccounts>(AOwner, fsMDIChild); });
}
