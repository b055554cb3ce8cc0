/*
 * Shows the firms of C_FIRMS in a grid with search and detail panels, and lets the user add, edit,
 * delete and pick them. One frame holds the list and is hosted by a child window, by a modal pick
 * window and, through a hook, by a panel of another window. A host constructs the frame, gives it
 * a parent and then calls DoCreate, which defines the query and connects the events. Row changes
 * in the grid drive the detail labels, while the editor writes one firm with its bank account and
 * then updates the grid it was given. In tables shared with other kinds of payers a firm is the
 * pair WHO=3 and WHO_ID. The hooks set at the end pass a chosen or edited firm to callers as a
 * TPickedFirm.
 */
#include "charges/ledger/taFirms.h"

#include <QScopeGuard>
#include <memory>

#include "Components/controls/FormBaseAE.h"
#include "charges/bank/taAccountTableList.h"
#include "Components/controls/LibGeneral.h"
#include "Components/controls/LigGroupBox.h"
#include "Components/controls/LigPanel.h"
#include "Components/controls/LigPlace.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigGridSortSchemes.h"
#include "Components/grids/LigNav.h"
#include "charges/bank/taFrameBankAccount.h"
#include "charges/ledger/taChargesMainList.h"
#include "dictionaries/DataModel.DicLibrary.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/text/LibStrings.h"
#include "platform/core/Messages.h"
#include "platform/core/SysUtils.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/MakeAction.h"
#include "platform/ui/Menus.h"
#include "shell/main/taMain.h"
#include "shell/tools/taRecordSpy.h"
#include "shell/tools/taTools.h"
#include "shell/tools/taTools_Finance.h"
#include "shell/tools/taTools_Grid.h"
#include "shell/tools/taTools_Keys.h"
#include "students/editwindow/taEwdAddPractices.h"
#include "students/operations/taEwdPractices.h"

namespace {

// The two lists run in parallel: the n-th expression here fills the n-th column named in
// FirmColumns, so a column is added to both at the same place. The prefix F is the alias that both
// forms of SQL_Table in DoCreate give to C_FIRMS.
const QString FirmFields =
    QStringLiteral("F.ID,F.NAME1,F.NAME2,F.ADDRES,F.NIP,F.PHONES,F.FAXES,F.EMAIL,F.FINNO,F.BOSS_NAME");
const QString FirmColumns = QStringLiteral("ID,NAME1,NAME2,ADDRES,NIP,PHONES,FAXES,EMAIL,FINNO,BOSS_NAME");

// Reads from the grid's current row, so callers that need a real value check CachedRowsCurrent
// first.
QString Cell(TLigGrid* AGrid, const char* AColumn) {
  return AGrid->GetCurrentRowCell(QString::fromLatin1(AColumn)).trimmed();
}

// Accepts a whole number above zero with blanks around it: " 12 " gives 12, while an empty text,
// "12a", "0" and "-5" are refused. Callers build their SQL conditions from the number and not from
// the text, so AID is to be used only after a true result.
bool PlainID(const QString& AText, long long& AID) {
  bool ok = false;
  AID = AText.trimmed().toLongLong(&ok);
  return ok && AID > 0;
}

// The account number as the list shows it: blanks for "/", no leading "-".
QString ShownAccount(QString ANumber) {
  // "-12/34" becomes "-12 34" and then "12 34". A lone "-" or "/" ends up empty, which
  // ShowCurrentFirm turns into "---".
  ANumber.replace(u'/', u' ');
  if (ANumber.startsWith(u'-')) ANumber.remove(0, 1);
  return ANumber.trimmed();
}

}  // namespace

// Both sides are compared in capitals: "lipowa" gives POSITION('LIPOWA' IN UPPER(F.ADDRES)) > 0.
// It is a plain substring test, so % and _ have no special meaning. A blank text gives an empty
// condition, which Filter leaves out.
QString FirmAddressCondition(const QString& AText) {
  if (AText.trimmed().isEmpty()) return QString();
  return QStringLiteral("POSITION(%1 IN UPPER(F.ADDRES)) > 0").arg(QuotedStr(UpperCasePL(AText)));
}

// One string for the whole program run, handed out by reference so that the pick window can both
// read and assign it. It outlives the window, which is how the next opening finds the firm last
// looked at.
QString& RememberedPickedFirmName() {
  static QString name;
  return name;
}

// ------------------------------------------------------------------ frame

TFrameFirmsList::TFrameFirmsList(TComponent* AOwner) : TLigFrame(AOwner) {}

// Only builds the controls; the grid has no query until DoCreate. The starting bounds tile the
// height of 600: search 0 to 30, grid 30 to 309, bank account 309 to 399, details 399 to 560,
// navigator 560 to 600.
void TFrameFirmsList::AfterConstruction() {
  TLigFrame::AfterConstruction();
  SetBounds(0, 0, 900, 600);
  pSearching = PlaceControl<TLigPanel>(this, this, "pSearching", 0, 0, 900, 30);
  pSearching->SetAlign(alTop);
  pSearching->SetVisible(false);
  eFinNo = PlaceControl<TLigEdit>(this, pSearching, "eFinNo", 4, 4, 200, 22);
  eFinNo->SetCaption(QStringLiteral("Nr finansowy :"));
  eFinNo->SetMaxLength(13);
  eFinNo->SetDataType(edtCardinal);
  eFinNo->SetHint(QStringLiteral("Klawisze CTRL+1 - wyszukiwanie po kodzie"));
  eName = PlaceControl<TLigEdit>(this, pSearching, "eName", 210, 4, 260, 22);
  eName->SetCaption(QStringLiteral("Nazwa :"));
  eName->SetMaxLength(75);
  eName->SetHint(QStringLiteral("Klawisze CTRL+2 - wyszukiwanie po nazwie"));
  eAdressSearch = PlaceControl<TLigEdit>(this, pSearching, "eAdressSearch", 476, 4, 300, 22);
  eAdressSearch->SetCaption(QStringLiteral("Adres zawiera :"));
  eAdressSearch->SetAcceptQuote(true);
  btnClearAddress = PlaceControl<TLigBitBtn>(this, pSearching, "btnClearAddress", 780, 2, 26, 26);
  btnClearAddress->SetCaption(QStringLiteral("x"));
  btnClearAddress->SetVisible(false);
  // Runs the search again with an empty text, which drops the address condition and also hides
  // this button.
  btnClearAddress->OnClick = [this](TObject*) {
    eAdressSearch->SetText(QString());
    ApplyAddressSearch();
  };
  // Enter has to reach the key handler to start a search, so it must not be turned into a Tab. The
  // edit is captured by value because SearchOnEnter tells the three apart by pointer.
  for (TLigEdit* e : {eFinNo, eName, eAdressSearch}) {
    e->EnterAsTab = false;
    e->OnKeyPress = [this, e](TObject*, QChar& AKey) {
      if (AKey == QChar(27)) acCloseSearchExecute();
      else if (AKey == QChar(13)) SearchOnEnter(e);
    };
  }

  pNavigator = PlaceControl<TLigPanel>(this, this, "pNavigator", 0, 560, 900, 40);
  pNavigator->SetAlign(alBottom);
  LigNav = PlaceControl<TLigNav>(this, pNavigator, "LigNav", 4, 4, 470, 32);
  LigNav->SetVisibleButtons(NavBit(onbFirst) | NavBit(onbJumpUp) | NavBit(onbPrior) | NavBit(onbNext) |
                            NavBit(onbJumpDown) | NavBit(onbLast) | NavBit(onbInsert) | NavBit(onbDelete) |
                            NavBit(onbEdit) | NavBit(onbRefresh) | NavBit(onbSearch) | NavBit(onbDetails) |
                            NavBit(onbCount));
  btnEmails = PlaceControl<TLigBitBtn>(this, pNavigator, "btnEmails", 480, 4, 34, 31);
  btnEmails->SetCaption(QStringLiteral("@"));
  btnEmails->SetHint(QStringLiteral("Wyślij wiadomości do zaznaczonych"));
  // The mail window comes with the messaging folder.
  btnEmails->SetEnabled(false);
  btnClose = PlaceControl<TLigBitBtn>(this, pNavigator, "btnClose", 790, 4, 100, 31);
  btnClose->SetCaption(QStringLiteral("Zamknij"));
  btnClose->SetAnchors(akTop | akRight);

  // These fixed captions get no name since no code refers to them later; the labels with the
  // values are made separately and kept in fields.
  const auto caption = [this](TWinControl* AParent, const char* AText, int ALeft, int ATop) {
    auto* l = PlaceControl<TLigLabel>(this, AParent, "", ALeft, ATop, 120, 16);
    l->SetCaption(QString::fromUtf8(AText));
  };
  pDetails = PlaceControl<TLigPanel>(this, this, "pDetails", 0, 399, 900, 161);
  pDetails->SetAlign(alBottom);
  gbDetails = PlaceControl<TLigGroupBox>(this, pDetails, "gbDetails", 0, 0, 900, 161);
  gbDetails->SetAlign(alClient);
  gbDetails->SetCaption(QStringLiteral("Dane szczególowe"));
  // Each row carries the address of the member that receives the label. The value stands 130 to
  // the right of its caption, so the right column starts at 450 with captions and at 580 with
  // values, which end at 880 within the width of 900.
  const std::tuple<const char*, const char*, TLigLabel**, int, int> details[] = {
      {"lName1", "Nazwa 1:", &lName1, 10, 18},          {"lName2", "Nazwa 2:", &lName2, 10, 36},
      {"lAddress", "Adres:", &lAddress, 10, 54},        {"lPhones", "Telefony:", &lPhones, 10, 72},
      {"lFaxes", "Faksy:", &lFaxes, 10, 90},            {"lNIP", "NIP:", &lNIP, 450, 18},
      {"lFinNo", "Nr księgowy:", &lFinNo, 450, 36},     {"lAccount", "Nr konta bank.:", &lAccount, 450, 54},
      {"lBank", "Bank:", &lBank, 450, 72},              {"lBoss", "Osoba do kontaktów:", &lBoss, 450, 90}};
  for (const auto& [name, text, field, left, top] : details) {
    caption(gbDetails, text, left, top);
    *field = PlaceControl<TLigLabel>(this, gbDetails, name, left + 130, top, 300, 16);
  }
  pBankAccount = PlaceControl<TLigPanel>(this, this, "pBankAccount", 0, 309, 900, 90);
  pBankAccount->SetAlign(alBottom);
  pBankAccount->SetVisible(false);
  gbBankAccount = PlaceControl<TLigGroupBox>(this, pBankAccount, "gbBankAccount", 0, 0, 900, 90);
  gbBankAccount->SetAlign(alClient);
  gbBankAccount->SetCaption(QStringLiteral("Dane szczegółowe"));
  const std::tuple<const char*, const char*, TLigLabel**, int> bank[] = {
      {"lBAName1", "Nazwa 1:", &lBAName1, 18}, {"lBAAccount", "Nr konta bank.:", &lBAAccount, 36},
      {"lBABank", "Bank:", &lBABank, 54}};
  for (const auto& [name, text, field, top] : bank) {
    caption(gbBankAccount, text, 10, top);
    *field = PlaceControl<TLigLabel>(this, gbBankAccount, name, 140, top, 500, 16);
  }
  // Stays hidden until ChangeExtendedLayout moves a detail box into it; the narrow right margin is
  // shown in its place.
  pExtended = PlaceControl<TLigPanel>(this, this, "pExtended", 600, 30, 300, 279);
  pExtended->SetAlign(alRight);
  pExtended->SetVisible(false);
  pRightMargin = PlaceControl<TLigPanel>(this, this, "pRightMargin", 894, 30, 6, 279);
  pRightMargin->SetAlign(alRight);
  ogFirms = PlaceControl<TLigGrid>(this, this, "ogFirms", 0, 30, 894, 279);
  ogFirms->SetAlign(alClient);
  ogFirms->SetCachedRows(110);

  ActionList = Make<TActionList>(this);
  const auto action = [this](const char* AName, const char* AShortCut, const char* AHint, std::function<void()> ARun) {
    return MakeAction(this, ActionList, AName, AShortCut, AHint, std::move(ARun));
  };
  acSearch1 = action("acSearch1", "Ctrl+1", "", [this] { acSearch1Execute(); });
  acSearch2 = action("acSearch2", "Ctrl+2", "", [this] { acSearch2Execute(); });
  acCloseSearch = action("acCloseSearch", "Esc", "Zamknij panel wyszukiwania (Skrót: ESC)",
                         [this] { acCloseSearchExecute(); });
  // Esc belongs to this action only while the search panel is open. IsShortCut makes the same test
  // on its own.
  acCloseSearch->OnUpdate = [this](TObject*) { acCloseSearch->SetEnabled(pSearching->Visible()); };
  acToggleFilter = action("acToggleFilter", "Ctrl+3", "", [] {});
  acToggleDetails = action("acToggleDetails", "Ctrl+4", "Zamknij panel z danymi szczegółowymi (Skrót: Ctrl+4)",
                           [this] { acToggleDetailsExecute(); });
}

// Second step of the creation, called once the controls exist. AAccountsModes is a set of bits; 0
// lists all firms. The mode is stored first because Filter reads it further down.
void TFrameFirmsList::DoCreate(TAccountsModes AAccountsModes) {
  FAccountsModes = AAccountsModes;
  TLigGrid* g = ogFirms;
  g->SetGridColumns(QStringLiteral("FINNO,NAME1,NAME2,ADDRES,BOSS_NAME,EMAIL"), QStringLiteral("ID,NIP,PHONES,FAXES"),
                    QStringLiteral("Nr finansowy,Nazwa 1,Nazwa 2,Adres,Osoba kontak.,E-mail"));
  g->DefineSQL_Fields(FirmFields, FirmColumns);
  // The join matches WHO_ID alone, so it can also bring in accounts of other kinds of payers and
  // rows without an account. The condition UA.WHO=3 added by Filter removes both, so the join and
  // the condition must depend on the same mode bit.
  if (AAccountsModes & AccountsModeBit(amRecordWithAccountOnly)) {
    g->SQL_Table = QStringLiteral("%1 F left join %2 UA on F.ID=UA.WHO_ID").arg(QStringLiteral("C_FIRMS"),
                                                                                QStringLiteral("C_USERSACC"));
  } else {
    g->SQL_Table = QStringLiteral("C_FIRMS F");
  }
  g->SQL_Distinct = sdNever;
  g->DefineKeyColumns(QStringLiteral("ID"));
  for (const auto& [column, width] : {std::pair{"FINNO", 100}, std::pair{"NAME1", 170}, std::pair{"NAME2", 170},
                                      std::pair{"ADDRES", 180}, std::pair{"BOSS_NAME", 170}, std::pair{"EMAIL", 100}})
    g->SetColWidth(QLatin1String(column), width);
  // A firm without a financial number is shown as "---", whether the cell comes as an empty text
  // or as the word null. The editor stores NULL for such a firm.
  g->SetColTranslateStrings(QStringLiteral("FINNO"), ctsBeforeDict);
  g->AddTranslatedString(QStringLiteral("FINNO"), QString(), QStringLiteral("---"));
  g->AddTranslatedString(QStringLiteral("FINNO"), QStringLiteral("null"), QStringLiteral("---"));
  // The order of the schemes matters: index 0 sorts by FINNO and 1 by NAME1, and the searches in
  // SearchOnEnter and in the pick window pass these indexes. ID closes both keys so that firms
  // with equal names or numbers still have a fixed order.
  auto* schemes = g->SortSchemeList();
  schemes->Clear();
  schemes->AddScheme(QStringLiteral("Wg numeru finansowego"), {"FINNO", "ID"}, {"F.FINNO", "F.ID"}, {" ", "0"},
                     {dtString, dtInteger}, {sdAsc, sdAsc}, true);
  schemes->AddScheme(QStringLiteral("Wg nazwy"), {"NAME1", "ID"}, {"F.NAME1", "F.ID"}, {" ", "0"},
                     {dtString, dtInteger}, {sdAsc, sdAsc}, true);
  g->QuietChangeSortScheme(0);
  AddRecordInfoPopup(g);
  g->SetSQL_Filter(Filter());
  // The link is set on both sides: the grid knows its navigator and the navigator knows its grid.
  g->SetLigNavigator(LigNav);
  LigNav->SetLigGrid(g);
  LigNav->OnButtonClick = [this](TObject*, TLigNavBtn AButton) { LigNavButtonClick(AButton); };
  g->OnCurrentRowChange = [this](TObject*) { ShowCurrentFirm(); };
  g->OnDataCountRecords = [this](TObject*, int& ACount) { ACount = TOOL_GridCountRecords(ogFirms, QStringLiteral("F.ID")); };
  // FPanelSearching only permits the search here; the panel itself stays hidden until the user
  // asks for it. The two calls below bring the visible panels in line with their flags.
  FPanelSearching = FPanelDetails = true;
  FPanelBankAccount = false;
  SetPanelDetails(true);
  SetPanelBankAccount(false);
}

// Joins the conditions that apply with "and", giving for example (UA.WHO=3) and POSITION(...) > 0,
// or an empty text when there are none. UA may be named only in the account mode, since the other
// query has no such alias.
QString TFrameFirmsList::Filter() const {
  QStringList parts;
  if (FAccountsModes & AccountsModeBit(amRecordWithAccountOnly)) parts << QStringLiteral("(UA.WHO=3)");
  if (!FAddressCondition.isEmpty()) parts << FAddressCondition;
  return parts.join(QStringLiteral(" and "));
}

// Allows or forbids searching. Forbidding also closes an open panel and stops Ctrl+1 and Ctrl+2,
// while allowing does not open it.
void TFrameFirmsList::SetPanelSearching(bool AValue) {
  FPanelSearching = AValue;
  if (TNavButton* b = LigNav->Button(onbSearch)) b->SetVisible(AValue);
  if (!AValue) pSearching->SetVisible(false);
}

// The panel is made visible before the refresh because ShowCurrentFirm skips most of the labels
// while their panel is hidden. Reversed, the panel would open with the values of an earlier row.
void TFrameFirmsList::SetPanelDetails(bool AValue) {
  FPanelDetails = AValue;
  pDetails->SetVisible(AValue);
  if (AValue) ShowCurrentFirm();
}

void TFrameFirmsList::SetPanelBankAccount(bool AValue) {
  FPanelBankAccount = AValue;
  pBankAccount->SetVisible(AValue);
  if (AValue) ShowCurrentFirm();
}

// Moves the detail box between its bottom panel and the panel on the right; its labels go with it.
// The bank account box is moved only when it is the one switched on. The flags are read again on
// the way back, so they must still select the same box as when it was moved out.
void TFrameFirmsList::ChangeExtendedLayout(bool AEnable) {
  FExtended = AEnable;
  TLigGroupBox* group = FPanelDetails || !FPanelBankAccount ? gbDetails : gbBankAccount;
  TLigPanel* home = group == gbDetails ? pDetails : pBankAccount;
  if (AEnable) {
    group->SetParent(pExtended);
    // The emptied bottom panel keeps a strip of 6. The heights restored below, 161 and 90, are
    // those given in AfterConstruction and must change together with them.
    home->SetHeight(6);
    pExtended->SetVisible(true);
    pRightMargin->SetVisible(false);
  } else {
    group->SetParent(home);
    home->SetHeight(group == gbDetails ? 161 : 90);
    pExtended->SetVisible(false);
    pRightMargin->SetVisible(true);
  }
}

// Runs on every change of the current row and whenever a detail panel is switched on.
void TFrameFirmsList::ShowCurrentFirm() {
  TLigLabel* const all[] = {lName1, lName2, lAddress, lPhones, lFaxes, lNIP, lFinNo, lAccount, lBank, lBoss,
                            lBAName1, lBAAccount, lBABank};
  // With no current row all labels are blanked, including those of hidden panels, so nothing of
  // the previous firm remains.
  if (ogFirms->CachedRowsCurrent() <= 0) {
    for (TLigLabel* l : all) l->SetCaption(QString());
    return;
  }
  TOOL_ShowTextInControl(lName1, Cell(ogFirms, "NAME1"), true);
  // The box counts as shown when its own panel is visible or when it has been moved to the
  // right-hand panel.
  if (pDetails->Visible() || (FExtended && gbDetails->Parent() == pExtended)) {
    const std::pair<TLigLabel*, const char*> values[] = {{lName2, "NAME2"}, {lAddress, "ADDRES"}, {lBoss, "BOSS_NAME"},
                                                         {lPhones, "PHONES"}, {lFaxes, "FAXES"}, {lNIP, "NIP"},
                                                         {lFinNo, "FINNO"}};
    for (const auto& [label, column] : values) TOOL_ShowTextInControl(label, Cell(ogFirms, column), true);
  }
  // "3" marks the owner of the account as a firm. The call fills the account number and the bank's
  // code through its reference parameters; accID is not needed for display.
  QString number, bankID, accID;
  TOOL_GetBankAccount(QStringLiteral("3"), Cell(ogFirms, "ID"), number, bankID, accID);
  number = ShownAccount(number);
  if (number.isEmpty()) number = QStringLiteral("---");
  QString bank;
  // The name is looked up by the bank's code. Without a dictionary, or with a code it does not
  // know, the label shows "---".
  if (TTDic_Banks* banks = TTDictionary::GetTDicBanks()) bank = banks->GetNameByCD(bankID);
  if (bank.isEmpty()) bank = QStringLiteral("---");
  lAccount->SetCaption(number);
  lBank->SetCaption(bank);
  if (pBankAccount->Visible() || gbBankAccount->Parent() == pExtended) {
    TOOL_ShowTextInControl(lBAName1, Cell(ogFirms, "NAME1"), true);
    lBAAccount->SetCaption(number);
    lBABank->SetCaption(bank);
  }
}

// Each editor is freed at the end of its case, after the modal window has closed. It gets the grid
// through ListGrid and updates it itself on saving, so nothing is refreshed here.
void TFrameFirmsList::LigNavButtonClick(TLigNavBtn AButton) {
  switch (AButton) {
    case onbInsert: {
      std::unique_ptr<TfrmFirmsAE> editor(Make<TfrmFirmsAE>(this, wtAdd));
      editor->ListGrid = ogFirms;
      editor->ShowModal();
      break;
    }
    case onbEdit: {
      if (ogFirms->CachedRowsCurrent() <= 0) break;
      std::unique_ptr<TfrmFirmsAE> editor(Make<TfrmFirmsAE>(this, wtEdit));
      editor->ListGrid = ogFirms;
      // Must come before ShowModal: it sets the firm's id and the owner of the bank account, and
      // the editor's DoShow then reads the account for that owner.
      editor->ReadFromTable(Cell(ogFirms, "ID"));
      editor->ShowModal();
      break;
    }
    case onbDelete: DeleteCurrentFirm(); break;
    case onbSearch:
      pSearching->SetVisible(!pSearching->Visible());
      if (pSearching->Visible() && eFinNo->CanFocus()) eFinNo->SetFocus();
      break;
    case onbDetails: acToggleDetailsExecute(); break;
    case onbCount: ogFirms->CountRecords(true); break;
    default: break;
  }
}

// Deletes the firm of the current row unless bank statement positions or charges refer to it. The
// refusals come before the question, so the user is not asked to confirm something that will be
// declined. True only when the row was deleted.
bool TFrameFirmsList::DeleteCurrentFirm() {
  long long id = 0;
  if (ogFirms->CachedRowsCurrent() <= 0 || !PlainID(Cell(ogFirms, "ID"), id)) return false;
  const QString payer = QStringLiteral("WHO=3 AND WHO_ID=%1").arg(id);
  // Any result other than zero refuses the deletion, not just a positive count.
  if (SQL::Count(QStringLiteral("ID"), QStringLiteral("C_BANKREP_DET"), payer) != 0) {
    MsgWarning(QStringLiteral("Ta firma ma dowiązania w tabeli wyciągów bankowych dlatego nie można jej usunąć."));
    return false;
  }
  if (SQL::Count(QStringLiteral("ID"), QStringLiteral("C_DETAILS"), payer) != 0) {
    MsgWarning(QStringLiteral("Ta firma ma dowiązania w tabeli opłat dlatego nie można jej usunąć."));
    return false;
  }
  if (!MsgQuestion(QStringLiteral("Skasować firmę z bazy danych ?||(Operacja jest nieodwracalna)"))) return false;
  if (!SQL::Delete(QStringLiteral("C_FIRMS"), QStringLiteral("ID=%1").arg(id), true)) {
    MsgError(QStringLiteral("Niepowiodła się operacja usunięcia firmy"));
    return false;
  }
  ogFirms->Refresh();
  return true;
}

// The address narrows the list through the filter, while the number and the name search within it
// by sort scheme 0 or 1. The 13 is the code of the Enter key, which the shared search routine
// expects.
void TFrameFirmsList::SearchOnEnter(TLigEdit* AEdit) {
  if (AEdit == eAdressSearch) {
    ApplyAddressSearch();
    return;
  }
  TOOL_GridSearchOnEnter(13, AEdit == eFinNo ? 0 : 1, AEdit, ogFirms, false, false);
}

// Keeps the condition in a field so that Filter can combine it with the account mode. The grid
// gets the new filter first and is then refreshed to read by it. The clear button is visible only
// while an address condition is in force.
void TFrameFirmsList::ApplyAddressSearch() {
  FAddressCondition = FirmAddressCondition(eAdressSearch->Text());
  btnClearAddress->SetVisible(!FAddressCondition.isEmpty());
  ogFirms->SetSQL_Filter(Filter());
  ogFirms->Refresh();
}

// Does nothing when the host has forbidden searching. The panel is shown first, because an edit on
// a hidden panel cannot take the focus.
void TFrameFirmsList::acSearch1Execute() {
  if (!FPanelSearching) return;
  pSearching->SetVisible(true);
  if (eFinNo->CanFocus()) eFinNo->SetFocus();
}

void TFrameFirmsList::acSearch2Execute() {
  if (!FPanelSearching) return;
  pSearching->SetVisible(true);
  if (eName->CanFocus()) eName->SetFocus();
}

// Only hides the panel; an address condition already applied stays in force until it is cleared or
// replaced.
void TFrameFirmsList::acCloseSearchExecute() {
  pSearching->SetVisible(false);
  if (ogFirms->CanFocus()) ogFirms->SetFocus();
}

// In the extended layout the box is hidden inside the right-hand panel, which itself stays open
// and keeps its width.
void TFrameFirmsList::acToggleDetailsExecute() {
  if (pExtended->Visible()) {
    TLigGroupBox* group = gbDetails->Parent() == pExtended ? gbDetails : gbBankAccount;
    group->SetVisible(!group->Visible());
  } else if (FPanelDetails || !FPanelBankAccount) {
    SetPanelDetails(!pDetails->Visible());
  } else {
    SetPanelBankAccount(!pBankAccount->Visible());
  }
}

// The hosting windows offer each key here first. Esc is declined while the search panel is closed,
// so that the window can use it for itself.
bool TFrameFirmsList::IsShortCut(Word AKey, TShiftState AShift) {
  const TShortCut sc = ShortCut(AKey, AShift);
  if (sc == acCloseSearch->ShortCut && !pSearching->Visible()) return false;
  return ActionList->IsShortCut(sc);
}

bool TFrameFirmsList::AddressModification(int AID, const QString& AAddress, const QString& AAddressField) {
  // Only the firm's own address columns are written.
  const QString field = AAddressField.trimmed().toUpper();
  // The field is compared after trimming and raising to capitals, so " email" is accepted as
  // EMAIL. The name becomes the column to be written, which is why anything outside this pair is
  // refused.
  if (AID <= 0 || (field != QLatin1String("EMAIL") && field != QLatin1String("ADDRES"))) return false;
  return UPDATE_1(QStringLiteral("C_FIRMS"), field, AAddress, QStringLiteral("ID=%1").arg(AID));
}

// ------------------------------------------------------------------ editor

TfrmFirmsAE::TfrmFirmsAE(TComponent* AOwner, TAEWinType AType) : TLigForm(AOwner, fsNormal), WindowType(AType) {}

void TfrmFirmsAE::AfterConstruction() {
  TLigForm::AfterConstruction();
  SetName(QStringLiteral("frmFirmsAE"));
  Position = poMainFormCenter;
  BorderStyle = bsDialog;
  SetClientWidth(560);
  SetClientHeight(520);
  gbGeneral = PlaceControl<TLigGroupBox>(this, this, "gbGeneral", 6, 6, 548, 280);
  gbGeneral->SetCaption(QStringLiteral("Dane ogólne"));
  // Each row holds the control's name, its caption, the member that receives it and the greatest
  // length of the text.
  const std::tuple<const char*, const char*, TLigEdit**, int> edits[] = {
      {"eFinNo", "Nr finansowy :", &eFinNo, 20},   {"eName1", "Nazwa 1 :", &eName1, 100},
      {"eName2", "Nazwa 2 :", &eName2, 50},        {"eAddress", "Adres :", &eAddress, 200},
      {"eBoss", "Os. kontakt. :", &eBoss, 40},     {"eNIP", "NIP :", &eNIP, 14},
      {"ePhones", "Telefony :", &ePhones, 80},     {"eFaxes", "Faksy :", &eFaxes, 80},
      {"eEmail", "E-mail :", &eEmail, 50}};
  // The nine edits stand 28 apart: the first at 20, the last at 20 + 8 * 28 = 244, ending at 266
  // inside the box of 280. A tenth would need a higher box.
  int top = 20;
  for (const auto& [name, text, field, max] : edits) {
    *field = PlaceControl<TLigEdit>(this, gbGeneral, name, 10, top, 528, 22);
    (*field)->SetCaption(QString::fromUtf8(text));
    (*field)->SetCtX(110);
    (*field)->SetMaxLength(max);
    (*field)->OnChange = [this](TObject*) {
      // Texts set by the code itself must not count as the user's changes, or the Save button
      // would be enabled on a form nobody has touched.
      if (FFilling) return;
      FModified = true;
      UpdateSave();
    };
    top += 28;
  }
  eFinNo->SetDataType(edtCardinal);
  eEmail->SetDataType(edtEMail);
  gbAccount = PlaceControl<TLigGroupBox>(this, this, "gbAccount", 6, 290, 548, 190);
  gbAccount->SetCaption(QStringLiteral("Konto bankowe"));
  // The account frame is driven in steps by this window: DoCreate here, DoShow when the window is
  // shown, ReadFromTable or SaveToTable with Who and WhoID set, and DoDestroy before destruction.
  frameBankAccount = Make<TframeBankAccount>(this);
  frameBankAccount->SetName(QStringLiteral("frameBankAccount"));
  frameBankAccount->SetParent(gbAccount);
  frameBankAccount->SetBounds(8, 16, 530, 172);
  frameBankAccount->DoCreate();
  frameBankAccount->OnModified = [this](TObject*) { UpdateSave(); };
  btnSave = PlaceControl<TLigBitBtn>(this, this, "btnSave", 340, 484, 100, 31);
  btnSave->SetCaption(QStringLiteral("&Zapisz"));
  btnSave->SetHint(QStringLiteral("Zapisz dane"));
  btnSave->OnClick = [this](TObject*) { Save(); };
  btnClose = PlaceControl<TLigBitBtn>(this, this, "btnClose", 450, 484, 100, 31);
  btnClose->SetCaption(QStringLiteral("Z&amknij"));
  btnClose->OnClick = [this](TObject*) { SetModalResult(mrCancel); };
  auto* actions = Make<TActionList>(this);
  // The shortcut does not go through the button, so it has to repeat the button's condition;
  // otherwise Ctrl+Enter would save with an empty name.
  MakeAction(this, actions, "acButtonSave", "Ctrl+Enter", "Zapisz dane", [this] {
    if (btnSave->Enabled()) Save();
  });
}

void TfrmFirmsAE::BeforeDestruction() {
  if (frameBankAccount) frameBankAccount->DoDestroy();
  TOOL_ClearOldAlbumLocks();
  TLigForm::BeforeDestruction();
}

// Prepares the window for its type. When editing, ReadFromTable has already filled the firm's own
// fields, and only the bank account is read here. When adding, the fields are cleared as long as
// no firm has been written.
void TfrmFirmsAE::DoShow() {
  TLigForm::DoShow();
  TOOL_ClearOldAlbumLocks();
  frameBankAccount->DoShow(WindowType);
  if (WindowType == wtEdit) {
    SetCaption(QStringLiteral("Firmy - Edycja danych"));
    frameBankAccount->ReadFromTable();
  } else {
    SetCaption(QStringLiteral("Dodanie nowej firmy"));
    if (FirmID.isEmpty()) {
      FFilling = true;
      for (TLigEdit* e : {eFinNo, eName1, eName2, eAddress, eBoss, eNIP, ePhones, eFaxes, eEmail}) e->SetText(QString());
      FFilling = false;
      frameBankAccount->ClearAccount();
    }
  }
  // Comes last because the filling above may have marked the data as changed. The window therefore
  // opens with Save disabled.
  FModified = false;
  frameBankAccount->SetModified(false);
  UpdateSave();
}

// Loads one firm before the window is shown. A bad id or a row that cannot be read leaves the
// editor as it was, with FirmID unset.
void TfrmFirmsAE::ReadFromTable(const QString& AID) {
  long long id = 0;
  if (!PlainID(AID, id)) return;
  const auto rows = TOOL_SelectRows(QStringLiteral("ID00870020"),
                                    QStringLiteral("FINNO,NAME1,NAME2,ADDRES,BOSS_NAME,NIP,PHONES,FAXES,EMAIL"),
                                    QStringLiteral("C_FIRMS"), QStringLiteral("(ID=%1)").arg(id));
  if (!rows || rows->empty()) return;
  FirmID = QString::number(id);
  FFilling = true;
  // Lifts the block on change events however the function is left.
  auto done = qScopeGuard([this] { FFilling = false; });
  // The order must be that of the column list in the query: value 0 is FINNO for eFinNo, value 8
  // is EMAIL for eEmail.
  TLigEdit* const edits[] = {eFinNo, eName1, eName2, eAddress, eBoss, eNIP, ePhones, eFaxes, eEmail};
  for (int i = 0; i < 9; ++i) edits[i]->SetText(rows->front().value(i).trimmed());
  frameBankAccount->Who = QStringLiteral("3");
  frameBankAccount->WhoID = FirmID;
}

// Takes the texts from the edits and not from the table. AID is empty as long as a new firm has
// not been written.
void TfrmFirmsAE::GetFirmIDAndData(QString& AName, QString& AAddress, QString& AID, QString& ABoss) const {
  AName = eName1->Text().trimmed();
  AAddress = eAddress->Text().trimmed();
  AID = FirmID;
  ABoss = eBoss->Text().trimmed();
}

// Save needs a change in the firm or in its account, and a first name that is not blank. This is
// the one place where the name is required, so both ways of saving rely on the button's state.
void TfrmFirmsAE::UpdateSave() {
  btnSave->SetEnabled((FModified || frameBankAccount->Modified()) && !eName1->Text().trimmed().isEmpty());
}

// Validates, writes the firm, then its bank account, then updates the list. True only when the
// account was saved too. A false result can therefore mean that the firm's row is already written.
bool TfrmFirmsAE::Save() {
  if (!ValidateAllControls(this)) return false;
  const QString finNo = eFinNo->Text().trimmed();
  // A new firm has no id yet, so "-1" stands for it, a value PlainID would never accept as a firm.
  // An empty number is not checked, so any number of firms may be without one.
  if (!finNo.isEmpty() && !TOOL_CheckFinNoUnique(QStringLiteral("3"), FirmID.isEmpty() ? QStringLiteral("-1") : FirmID,
                                                 finNo, QString(), QString()))
    return false;
  try {
    TUpdateInsertSQL uis;
    const std::pair<const char*, TLigEdit*> columns[] = {
        {"NAME1", eName1}, {"NAME2", eName2}, {"ADDRES", eAddress}, {"BOSS_NAME", eBoss}, {"NIP", eNIP},
        {"PHONES", ePhones}, {"FAXES", eFaxes}, {"EMAIL", eEmail}};
    for (const auto& [column, edit] : columns) uis.Put(QLatin1String(column), edit->Text().trimmed());
    // No number is stored as NULL and not as an empty text.
    if (finNo.isEmpty()) uis.PutNull(QStringLiteral("FINNO"));
    else uis.Put(QStringLiteral("FINNO"), finNo);
    // Has to be noted before FirmID is set below, since it later decides how the grid is updated.
    const bool adding = FirmID.isEmpty();
    if (adding) {
      const int id = uis.InsertReturningField(QStringLiteral("C_FIRMS"), QStringLiteral("ID"), tfWithFooter);
      if (id <= 0) throw std::runtime_error("insert");
      // From here on the editor holds an existing firm. If saving the account fails and the user
      // saves again, the row is updated and not inserted a second time.
      FirmID = QString::number(id);
    } else if (!uis.Update(QStringLiteral("C_FIRMS"), QStringLiteral("ID=%1").arg(FirmID), tfWithFooter)) {
      throw std::runtime_error("update");
    }
    // The account refers to its owner by id, so it can be saved only once the firm has one.
    frameBankAccount->Who = QStringLiteral("3");
    frameBankAccount->WhoID = FirmID;
    const bool saved = frameBankAccount->SaveToTable();
    if (ListGrid) {
      // A new firm is shown by its id together with the FINNO and NAME1 values; after an edit the
      // grid is simply read again.
      if (adding)
        ShowInsertedRow(ListGrid, QStringLiteral("ID"), FirmID, {QStringLiteral("FINNO"), QStringLiteral("NAME1")},
                        {finNo, eName1->Text().trimmed()});
      else ListGrid->Refresh();
    }
    FModified = false;
    // The window closes only when the account was saved as well; otherwise it stays open for
    // another try.
    if (saved) SetModalResult(mrOk);
    return saved;
  } catch (const std::exception&) {
    MsgError(QStringLiteral("Błąd krytyczny podczas dodawania danych o firmie do bazy danych !"));
    return false;
  }
}

// ------------------------------------------------------------------ windows

TfrmFirms::TfrmFirms(TComponent* AOwner, TFormStyle AStyle) : TLigForm(AOwner, AStyle) {}

void TfrmFirms::AfterConstruction() {
  TLigForm::AfterConstruction();
  SetName(QStringLiteral("frmFirms"));
  SetCaption(QStringLiteral("Firmy"));
  SetBounds(0, 0, 900, 600);
  FrameFirmsList = Make<TFrameFirmsList>(this);
  FrameFirmsList->SetName(QStringLiteral("FrameFirmsList"));
  FrameFirmsList->SetParent(this);
  FrameFirmsList->SetAlign(alClient);
  FrameFirmsList->DoCreate(0);
  // The frame gives its Close button no action of its own; each host assigns one or hides the
  // button.
  FrameFirmsList->btnClose->OnClick = [this](TObject*) { Close(); };
  auto* actions = Make<TActionList>(this);
  MakeAction(this, actions, "acClose", "Ctrl+F4", "", [this] { Close(); });
  // Closing a child window would otherwise only hide or minimise it; caFree destroys it together
  // with the frame it owns.
  OnClose = [](TObject*, TCloseAction& AAction) { AAction = caFree; };
}

bool TfrmFirms::IsShortCut(Word AKey, TShiftState AShift) {
  if (FrameFirmsList && FrameFirmsList->IsShortCut(AKey, AShift)) return true;
  return TLigForm::IsShortCut(AKey, AShift);
}

TfrmPickListFirm::TfrmPickListFirm(TComponent* AOwner) : TLigForm(AOwner, fsNormal) {}

void TfrmPickListFirm::AfterConstruction() {
  TLigForm::AfterConstruction();
  SetName(QStringLiteral("frmPickListFirm"));
  Position = poMainFormCenter;
  SetClientWidth(820);
  SetClientHeight(480);
  FrameFirmsList = Make<TFrameFirmsList>(this);
  FrameFirmsList->SetName(QStringLiteral("FrameFirmsList"));
  FrameFirmsList->SetParent(this);
  FrameFirmsList->SetAlign(alClient);
  FrameFirmsList->DoCreate(0);
  FrameFirmsList->SetPanelDetails(false);
  FrameFirmsList->SetPanelBankAccount(false);
  FrameFirmsList->btnClose->SetVisible(false);
  FrameFirmsList->btnEmails->SetVisible(false);
  // Insert, delete and edit are left out, so the navigator here serves only for moving,
  // refreshing, searching and counting.
  FrameFirmsList->LigNav->SetVisibleButtons(NavBit(onbFirst) | NavBit(onbPrior) | NavBit(onbNext) | NavBit(onbLast) |
                                            NavBit(onbRefresh) | NavBit(onbSearch) | NavBit(onbCount));
  // The buttons belong to this window but sit on the frame's navigator panel, where the hidden
  // Close button leaves room.
  btnChoose = PlaceControl<TLigBitBtn>(this, FrameFirmsList->pNavigator, "btnChoose", 600, 4, 100, 31);
  btnChoose->SetCaption(QStringLiteral("&Wybierz"));
  btnChoose->SetAnchors(akTop | akRight);
  btnChoose->OnClick = [this](TObject*) { Choose(); };
  btnCancel = PlaceControl<TLigBitBtn>(this, FrameFirmsList->pNavigator, "btnCancel", 710, 4, 100, 31);
  btnCancel->SetCaption(QStringLiteral("&Anuluj"));
  btnCancel->SetAnchors(akTop | akRight);
  btnCancel->OnClick = [this](TObject*) { SetModalResult(mrCancel); };
  TLigGrid* g = FrameFirmsList->ogFirms;
  // With several firms to choose, a double click must not end the choice; the button does that.
  g->OnDblClick = [this](TObject*) {
    if (!FMulti) Choose();
  };
  // Jumps to the firm remembered from the last opening once the grid has its first rows. FSearched
  // is set before the search, so that requests caused by the search itself do not start it again.
  // The 1 is the scheme sorted by name.
  g->OnAfterFirstRequest = [this, g](TObject*) {
    if (FSearched) return;
    FSearched = true;
    const QString name = RememberedPickedFirmName();
    if (name.isEmpty()) return;
    FrameFirmsList->eName->SetText(name);
    TOOL_GridSearchOnEnter(13, 1, FrameFirmsList->eName, g, false, false);
  };
  g->OnSelectedRowsChanged = [this](TObject*) { UpdateChoose(); };
}

bool TfrmPickListFirm::IsShortCut(Word AKey, TShiftState AShift) {
  if (FrameFirmsList && FrameFirmsList->IsShortCut(AKey, AShift)) return true;
  return TLigForm::IsShortCut(AKey, AShift);
}

// Starts with a result that matches nothing: 1=-1 is never true and -1 is no firm's id. A caller
// that uses the result after a cancel therefore gets no rows.
int TfrmPickListFirm::ShowModal(bool AMulti) {
  FMulti = AMulti;
  Choosen = false;
  SelectionWhere = QStringLiteral("1=-1");
  SimpleCode = QStringLiteral("-1");
  SetCaption(AMulti ? QStringLiteral("Lista wyboru firm") : QStringLiteral("Lista wyboru firmy"));
  FrameFirmsList->ogFirms->SetSelectingAllowed(AMulti);
  UpdateChoose();
  const int result = TLigForm::ShowModal();
  TLigGrid* g = FrameFirmsList->ogFirms;
  // The current firm is remembered after a cancel too, not only after a choice.
  if (g->CachedRowsCurrent() > 0) RememberedPickedFirmName() = Cell(g, "NAME1");
  return result;
}

// A single choice takes the current row, so the button stays enabled and Choose itself checks that
// there is a row. A multiple choice needs at least one selected row.
void TfrmPickListFirm::UpdateChoose() {
  btnChoose->SetEnabled(!FMulti || FrameFirmsList->ogFirms->IsAnyRowSelected());
}

// Fills both forms of the result: SimpleCode is the id of the current row, SelectionWhere the
// grid's condition for the selected rows. Both are read before the window closes.
void TfrmPickListFirm::Choose() {
  TLigGrid* g = FrameFirmsList->ogFirms;
  if (g->CachedRowsCurrent() <= 0) return;
  Choosen = true;
  SimpleCode = Cell(g, "ID");
  SelectionWhere = g->SQL_SelectionWhere();
  SetModalResult(mrOk);
}

// ------------------------------------------------------------------ hooks

namespace {

// Reads the chosen firm again by its id instead of taking the grid's cells. AFirm is left
// unchanged when the user cancels or the row can no longer be read.
bool PickFirm(TComponent* AOwner, TPickedFirm& AFirm) {
  std::unique_ptr<TfrmPickListFirm> pick(Make<TfrmPickListFirm>(AOwner));
  pick->ShowModal(false);
  if (!pick->Choosen) return false;
  const auto rows = TOOL_SelectRows(QStringLiteral("ID00870021"), QStringLiteral("ID,NAME1,ADDRES,BOSS_NAME"),
                                    QStringLiteral("C_FIRMS"),
                                    QStringLiteral("ID=%1").arg(pick->SimpleCode.toLongLong()));
  if (!rows || rows->empty()) return false;
  const QStringList& r = rows->front();
  // The values follow the order of the query's columns, which must match the field order of
  // TPickedFirm.
  AFirm = {r.value(0).trimmed(), r.value(1).trimmed(), r.value(2).trimmed(), r.value(3).trimmed()};
  return true;
}

// Shared by the hooks for adding and editing. An empty FirmID after the window closes means that a
// new firm was not written; AFirm then stays as it was.
bool EditFirm(TComponent* AOwner, TPickedFirm& AFirm, TAEWinType AType) {
  std::unique_ptr<TfrmFirmsAE> editor(Make<TfrmFirmsAE>(AOwner, AType));
  if (AType == wtEdit) editor->ReadFromTable(AFirm.ID);
  editor->ShowModal();
  if (editor->FirmID.isEmpty()) return false;
  editor->GetFirmIDAndData(AFirm.Name, AFirm.Address, AFirm.ID, AFirm.Boss);
  return true;
}

}  // namespace

// Makes the firm windows available to the rest of the program through a form kind and hooks, so
// that callers do not need these classes.
void RegisterFirmsWindows() {
  RegisterFormKind(FirmsFormKind,
                   [](TComponent* AOwner, int) -> TLigForm* { return Make<TfrmFirms>(AOwner, fsMDIChild); });
  PickFirmHook = PickFirm;
  AddFirmHook = [](TComponent* AOwner, TPickedFirm& AFirm) { return EditFirm(AOwner, AFirm, wtAdd); };
  EditFirmHook = [](TComponent* AOwner, TPickedFirm& AFirm) { return EditFirm(AOwner, AFirm, wtEdit); };
  // The frame is owned by AOwner and placed on APanel, so it lives as long as its owner. The
  // caller gets only the grid, which must not be used after that.
  ChargesFirmsFrameHook = [](TComponent* AOwner, TWinControl* APanel) -> TLigGrid* {
    auto* frame = Make<TFrameFirmsList>(AOwner);
    frame->SetName(QStringLiteral("FrameFirmsList"));
    frame->SetParent(APanel);
    frame->SetAlign(alClient);
    frame->DoCreate(0);
    frame->btnClose->SetVisible(false);
    return frame->ogFirms;
  };
}

// After this the hooks are empty, so a caller has to test a hook before using it.
void UnregisterFirmsWindows() {
  PickFirmHook = nullptr;
  AddFirmHook = nullptr;
  EditFirmHook = nullptr;
  ChargesFirmsFrameHook = nullptr;
}
