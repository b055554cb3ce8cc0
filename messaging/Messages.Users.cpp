/*
 * Lets the user pick system users as message recipients in a modal dialog. AfterConstruction
 * builds a search panel, a button panel and a grid over G_USERS; Enter in a search edit looks for
 * its text under the sort scheme that belongs to that edit. OK or a double click runs OkClick,
 * which turns the grid's selection into parties appended to Users and ends the dialog with mrOk.
 * The caller fills Users before ShowModal and takes the list back afterwards.
 */
#include "messaging/Messages.Users.h"

#include "Components/controls/LigPanel.h"
#include "Components/controls/LigPlace.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigEdit.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigGridSortSchemes.h"
#include "foundation/table/DbTable.h"
#include "messaging/Messages.h"
#include "shell/tools/taTools_Grid.h"

namespace Messaging {

TfrmMessageUsers::TfrmMessageUsers(TComponent* AOwner) : TLigForm(AOwner) {}

// Defined here because destroying Users needs the full TUserMessage, which the header merely
// forward-declares.
TfrmMessageUsers::~TfrmMessageUsers() = default;

void TfrmMessageUsers::AfterConstruction() {
  TLigForm::AfterConstruction();
  SetName(QStringLiteral("frmMessageUsers"));
  SetCaption(QStringLiteral("Odbiorcy"));
  BorderStyle = bsDialog;
  Position = poMainFormCenter;
  SetBounds(0, 0, 520, 460);

  pSearch = PlaceControl<TLigPanel>(this, this, "pSearch", 0, 0, 520, 36);
  pSearch->SetAlign(alTop);
  eLogin = PlaceControl<TLigEdit>(this, pSearch, "eLogin", 60, 7, 150, 22);
  eLogin->SetCaption(QStringLiteral("Login :"));
  eLogin->SetMaxLength(20);
  eName = PlaceControl<TLigEdit>(this, pSearch, "eName", 290, 7, 220, 22);
  eName->SetCaption(QStringLiteral("Nazwa :"));
  eName->SetMaxLength(80);
  for (TLigEdit* e : {eLogin, eName}) {
    e->EnterAsTab = false;
    // The edit is captured by value because the loop variable is gone when a key arrives. The grid
    // is reached through this at that moment, since ogUsers is still null while these handlers are
    // being set.
    e->OnKeyPress = [this, e](TObject*, QChar& AKey) {
      if (AKey == QChar(13)) TOOL_GridSearchOnEnter(13, e == eLogin ? LoginScheme : NameScheme, e, ogUsers, false, false);
    };
  }

  pButtons = PlaceControl<TLigPanel>(this, this, "pButtons", 0, 420, 520, 40);
  pButtons->SetAlign(alBottom);
  btnOK = PlaceControl<TLigBitBtn>(this, pButtons, "btnOK", 320, 5, 90, 30);
  btnOK->SetCaption(QStringLiteral("OK"));
  // Not the default button: Enter in the search edits searches.
  btnOK->OnClick = [this](TObject*) { OkClick(); };
  btnCancel = PlaceControl<TLigBitBtn>(this, pButtons, "btnCancel", 420, 5, 90, 30);
  btnCancel->SetCaption(QStringLiteral("Anuluj"));
  btnCancel->Cancel = true;
  btnCancel->ModalResult = mrCancel;

  ogUsers = PlaceControl<TLigGrid>(this, this, "ogUsers", 0, 36, 520, 384);
  ogUsers->SetAlign(alClient);
  ogUsers->SetCachedRows(100);
  ogUsers->SetGridColumns(QStringLiteral("LOGIN,FORENAME,NAME"), QStringLiteral("CODE"),
                          QStringLiteral("Login,Imię,Nazwisko"));
  ogUsers->DefineSQL_Fields(QStringLiteral("CODE,LOGIN,FORENAME,NAME"), QStringLiteral("CODE,LOGIN,FORENAME,NAME"));
  ogUsers->SQL_Table = QStringLiteral("G_USERS");
  ogUsers->DefineKeyColumns(QStringLiteral("CODE"));
  ogUsers->SetColWidth(QStringLiteral("LOGIN"), 130);
  ogUsers->SetColWidth(QStringLiteral("FORENAME"), 150);
  ogUsers->SetColWidth(QStringLiteral("NAME"), 200);
  auto* schemes = ogUsers->SortSchemeList();
  // Emptying the list first gives the next two schemes the indexes 0 and 1. Their order must match
  // LoginScheme and NameScheme, which the search handler and the starting scheme rely on.
  schemes->Clear();
  schemes->AddScheme(QStringLiteral("Wg loginu"), {"LOGIN", "CODE"}, {"LOGIN", "CODE"}, {" ", "-1"},
                     {dtString, dtInteger}, {sdAsc, sdAsc}, true);
  schemes->AddScheme(QStringLiteral("Wg nazwiska"), {"NAME", "CODE"}, {"NAME", "CODE"}, {" ", "-1"},
                     {dtString, dtInteger}, {sdAsc, sdAsc}, true);
  ogUsers->QuietChangeSortScheme(LoginScheme);
  ogUsers->OnDblClick = [this](TObject*) { OkClick(); };

}

void TfrmMessageUsers::OkClick() {
  QStringList codes;
  if (ogUsers->IsAnyRowSelected()) {
    std::unique_ptr<TDbTable> rows = SelectionTable(ogUsers, QStringLiteral("CODE"), QStringLiteral("CODE,LOGIN"),
                                                    QStringLiteral("Wybieranie użytkowników"), QString(), drmNormal,
                                                    QString());
    // Without a selection table the dialog stays open, because the modal result is not set.
    if (!rows) return;
    // Field 1 is CODE, the first column asked for above.
    for (rows->First(); !rows->Eof(); rows->NextRow()) codes << rows->GetFieldCurRec(1).trimmed();
  } else if (ogUsers->CachedRowsCurrent() > 0) {
    // Nothing marked: the user on the current row, never every user.
    codes << ogUsers->GetCurrentRowCell(QStringLiteral("CODE")).trimmed();
  }
  for (const QString& c : codes) {
    bool ok = false;
    const int code = c.toInt(&ok);
    // Text that is no integer is skipped: "17" becomes user 17, while a blank code adds nobody.
    if (!ok) continue;
    auto u = std::make_unique<TUserMessage>();
    // Kind and code are enough to identify a system user. Descr stays empty until the caller runs
    // DescribeParties.
    u->UserType = kPartyUser;
    u->UserCode = code;
    Users.push_back(std::move(u));
  }
  // Reached even when no code was found; the caller then gets mrOk and an unchanged list.
  SetModalResult(mrOk);
}

}  // namespace Messaging
