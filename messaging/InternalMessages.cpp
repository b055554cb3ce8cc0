/*
 * Builds the message window and carries messages and announcements between the store, the boxes in
 * memory and the grid. FIMDB fetches items into the boxes; LoadMessages or LoadAnnoucements then
 * copies one page into the grid, whose ID column holds an item's position in its box, not a
 * database key. Actions turn rows back into positions, update the store and then the box, and
 * refresh the grid, so a position read before a reload may name another item after it. FActiveBox
 * and FActivePage choose what is loaded and must be set first. The small alert for new messages is
 * reached through a hook.
 */
#include "messaging/InternalMessages.h"

#include <algorithm>

#include "Components/controls/LigPanel.h"
#include "Components/controls/LibGeneral.h"
#include "Components/controls/LigPlace.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigCheckBox.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigDatePicker.h"
#include "Components/filters/LigFilter.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigMemo.h"
#include "foundation/text/LibStrings.h"
#include "foundation/utils/DbConvert.h"
#include "messaging/InternalMessages.Annoucement.h"
#include "messaging/InternalMessages.Message.h"
#include "middletier/MiddleTier.Functions.h"
#include "platform/core/Classes.h"
#include "platform/core/Messages.h"
#include "platform/core/SysUtils.h"
#include "platform/ui/Forms.h"
#include "security/taUser.h"
#include "shell/main/taMain.h"

namespace Messaging {

namespace {

// Asked both for deleting selected messages inside the trash and for emptying it, the two actions
// after which a message is in none of the boxes.
const QString kTrashQuestion = QStringLiteral("Czy na pewno chcesz [b]trwale[/b] usunąć wybrane wiadomości?");

int UserCode() { return CurrentUser().UserCode(); }
// Goes with each message status update of this window; the announcement updates do not take it.
QString UserIP() { return CurrentUser().OuterHashIP; }

// The click handler is moved into the button's OnClick and the sender argument is dropped, so
// callers pass a plain lambda. The caption is decoded as UTF-8 because the Polish texts come in as
// char literals.
TLigBitBtn* Button(TLigForm* AForm, TWinControl* AParent, const char* AName, const char* ACaption, int ALeft, int ATop,
                   int AWidth, std::function<void()> AClick) {
  auto* b = PlaceControl<TLigBitBtn>(AForm, AParent, AName, ALeft, ATop, AWidth, 28);
  b->SetCaption(QString::fromUtf8(ACaption));
  b->OnClick = [click = std::move(AClick)](TObject*) { click(); };
  return b;
}

}  // namespace

TfrmInternalMessages::TfrmInternalMessages(TComponent* AOwner) : TLigForm(AOwner) {}

TfrmInternalMessages::~TfrmInternalMessages() = default;

// Creates the controls first and calls FormCreate last, because that call already selects a
// filter, sets visibilities and fills the grid, and so needs every control pointer set.
void TfrmInternalMessages::AfterConstruction() {
  TLigForm::AfterConstruction();
  SetName(QStringLiteral("frmInternalMessages"));
  SetCaption(QStringLiteral("Wiadomości wewnętrzne"));
  SetBounds(0, 0, 1100, 700);

  auto* pLeft = PlaceControl<TLigPanel>(this, this, "pLeft", 0, 0, 170, 700);
  pLeft->SetAlign(alLeft);
  btnNewAnnoucement =
      Button(this, pLeft, "btnNewAnnoucement", "Utwórz ogłoszenie", 6, 8, 158, [this] { NewAnnoucement(); });
  btnAnnoucementBox = Button(this, pLeft, "btnAnnoucementBox", "Skrzynka ogłoszeń", 6, 40, 158,
                             [this] { ShowBox(btAnnoucement); });
  btnNewMessage = Button(this, pLeft, "btnNewMessage", "Utwórz wiadomość", 6, 90, 158, [this] { NewMessage(); });
  btnInbox = Button(this, pLeft, "btnInbox", "Skrzynka wiadomości", 6, 122, 158, [this] { ShowBox(btInbox); });
  btnSent = Button(this, pLeft, "btnSent", "Wysłane", 6, 154, 158, [this] { ShowBox(btSendBox); });
  btnTrash = Button(this, pLeft, "btnTrash", "Usunięte", 6, 186, 158, [this] { ShowBox(btTrash); });

  auto* pTop = PlaceControl<TLigPanel>(this, this, "pTop", 170, 0, 930, 36);
  pTop->SetAlign(alTop);
  // One button serves both kinds of item: an announcement is deleted by writing a zero expiry, a
  // message by moving it to another status.
  btnDelete = Button(this, pTop, "btnDelete", "Usuń", 4, 4, 90, [this] {
    if (FActiveBox == btAnnoucement)
      ChangeExpiry(true);
    else
      DeleteMessage();
  });
  btnMarkRead = Button(this, pTop, "btnMarkRead", "Oznacz jako przeczytane", 98, 4, 180, [this] { MarkRead(); });
  btnRestore = Button(this, pTop, "btnRestore", "Przywróć", 282, 4, 100, [this] { RestoreMessage(); });
  btnEmptyTrash = Button(this, pTop, "btnEmptyTrash", "Opróznij kosz", 386, 4, 110, [this] { EmptyTrash(); });
  cbStatus = PlaceControl<TLigComboBox>(this, pTop, "cbStatus", 580, 6, 160, 22);
  cbStatus->SetCaption(QStringLiteral("Status :"));
  // The index of each caption becomes its key, and FilterStatus casts that key straight to
  // TAnnoucementStatus. The captions must therefore stay in the order of that enum, and a new one
  // also needs the loop bound and the range check there changed.
  const char* const statuses[] = {"Wszystkie", "Aktywne", "Skasowane", "Wygasłe", "Niewygasające"};
  for (int i = 0; i < 5; ++i) cbStatus->AddItem(QString::fromUtf8(statuses[i]), QString::number(i));

  auto* pBottom = PlaceControl<TLigPanel>(this, this, "pBottom", 170, 664, 930, 36);
  pBottom->SetAlign(alBottom);
  btnNewer = Button(this, pBottom, "btnNewer", "Nowsze", 4, 4, 90, [this] { Newer(); });
  btnOlder = Button(this, pBottom, "btnOlder", "Starsze", 98, 4, 90, [this] { Older(); });
  dtpExpire = PlaceControl<TLigDatePicker>(this, pBottom, "dtpExpire", 300, 6, 120, 22);
  dtpExpire->SetCaption(QStringLiteral("Wygasa :"));
  chbExpire = PlaceControl<TLigCheckBox>(this, pBottom, "chbExpire", 426, 8, 20, 20);
  chbExpire->OnClick = [this](TObject*) { chbExpireClick(); };
  btnChange = Button(this, pBottom, "btnChange", "Zmień", 452, 4, 90, [this] { ChangeExpiry(false); });

  pDisplay = PlaceControl<TLigPanel>(this, this, "pDisplay", 170, 360, 930, 304);
  pDisplay->SetAlign(alBottom);
  pDisplayTop = PlaceControl<TLigPanel>(this, pDisplay, "pDisplayTop", 0, 0, 930, 92);
  pDisplayTop->SetAlign(alTop);
  eTitle = PlaceControl<TLigEdit>(this, pDisplayTop, "eTitle", 90, 6, 400, 22);
  eTitle->SetCaption(QStringLiteral("Temat :"));
  eTitle->SetRequired(true);
  eTitle->SetMaxLength(255);
  eTitleEN = PlaceControl<TLigEdit>(this, pDisplayTop, "eTitleEN", 590, 6, 330, 22);
  eTitleEN->SetCaption(QStringLiteral("Temat ang :"));
  eTitleEN->SetMaxLength(255);
  lfRecipient = PlaceControl<TLigFilter>(this, pDisplayTop, "lfRecipient", 90, 34, 400, 22);
  lfRecipient->SetCaption(QStringLiteral("Adresat:"));
  lfRecipient->SetItemSeparator(QStringLiteral(", "));
  // Any change ticks all items again, so the list shows the recipients but a tick taken off does
  // not stay off.
  lfRecipient->OnChange = [this](TObject*) {
    for (int i = 0; i < lfRecipient->Items().Count(); ++i) lfRecipient->SetItemChecked(i, true);
  };
  eSender = PlaceControl<TLigEdit>(this, pDisplayTop, "eSender", 590, 34, 330, 22);
  eSender->SetCaption(QStringLiteral("Nadawca :"));
  eSender->SetReadOnly(true);
  eDate = PlaceControl<TLigEdit>(this, pDisplayTop, "eDate", 90, 62, 160, 22);
  eDate->SetReadOnly(true);
  chbReadRequired = PlaceControl<TLigCheckBox>(this, pDisplayTop, "chbReadRequired", 270, 64, 180, 20);
  chbReadRequired->SetCaption(QStringLiteral("Odczyt wymagany"));
  auto* pDisplayButtons = PlaceControl<TLigPanel>(this, pDisplay, "pDisplayButtons", 0, 268, 930, 36);
  pDisplayButtons->SetAlign(alBottom);
  btnDuplicate = Button(this, pDisplayButtons, "btnDuplicate", "Duplikuj", 4, 4, 100, [this] { DuplicateAnnoucement(); });
  btnReply = Button(this, pDisplayButtons, "btnReply", "Odpowiedz", 108, 4, 100, [this] { Answer(true); });
  btnForward = Button(this, pDisplayButtons, "btnForward", "Prześlij dalej", 212, 4, 110, [this] { Answer(false); });
  btnUpdate = Button(this, pDisplayButtons, "btnUpdate", "Uaktualnij", 326, 4, 100, [this] { UpdateAnnoucement(); });
  // The memo lies in pDisplay and not in pDisplayTop, so the validation in UpdateAnnoucement,
  // which is given pDisplayTop, does not reach the body texts.
  mBody = PlaceControl<TLigMemo>(this, pDisplay, "mBody", 0, 92, 465, 176);
  mBody->SetAlign(alLeft);
  mBody->SetCaption(QStringLiteral("Język polski"));
  mBodyEN = PlaceControl<TLigMemo>(this, pDisplay, "mBodyEN", 465, 92, 465, 176);
  mBodyEN->SetAlign(alClient);
  mBodyEN->SetCaption(QStringLiteral("Język angielski"));
  for (TLigMemo* m : {mBody, mBodyEN}) {
    m->SetMaxLength(2047);
    m->SetWordWrap(true);
    m->SetParentFont(false);
    m->Font().SetName(QStringLiteral("Courier New"));
  }

  ogMBox = PlaceControl<TLigGrid>(this, this, "ogMBox", 170, 36, 930, 324);
  ogMBox->SetAlign(alClient);
  ogMBox->SetSimpleMode(true);
  // ID and MARKED are helper columns without a caption. ID carries the position in the box and
  // MARKED is true for an unread message.
  ogMBox->SetGridColumns(QStringLiteral("SENDER,RECIPIENT,TITLE,DATE,READ_REQUIRED"), QStringLiteral("ID,MARKED"),
                         QStringLiteral("Nadawca,Adresat,Temat,Data wysłania,Wymagane"));
  // With ID as the key, SelectedRows holds positions as text, which SelectedPositions looks up.
  ogMBox->DefineKeyColumns(QStringLiteral("ID"));
  ogMBox->SetColumnDataTypeBool(QStringLiteral("READ_REQUIRED"), bdGlyphs, etEdit, QStringLiteral("T"),
                                QStringLiteral("N"));
  ogMBox->SetCustomRowColor(std::make_unique<TMarkedRowColor>());
  ogMBox->OnDblClick = [this](TObject*) { DisplayItem(CurrentPosition()); };
  // Only announcements have expiry controls to keep in step with the current row; for messages the
  // event does nothing.
  ogMBox->OnCurrentRowChange = [this](TObject*) {
    if (FActiveBox == btAnnoucement) ExpiryControlsForCurrentRow();
  };
  cbStatus->OnChange = [this](TObject*) { StatusChange(); };
  ShowCompose = [](TCustomForm& AForm) { AForm.ShowModal(); };
  FormCreate();
}

// Loads the first page of each box up front, so that a later switch to the sent items or the trash
// needs no fetch, and opens on the inbox.
void TfrmInternalMessages::FormCreate() {
  FIMDB = std::make_unique<TInternalMessagesDB>();
  FMessageBoxes = std::make_unique<TMessageBoxes>();
  // The block keeps the selection from running StatusChange, which would fetch the announcements a
  // second time and put them into the grid.
  cbStatus->BlockOnChange = true;
  cbStatus->SelectItemByKey(int(asActive));
  cbStatus->BlockOnChange = false;
  FAnnoucementBox = FIMDB->GetAnnoucements(kPageSize, 0, asActive);
  FLastCheck = TFunctions::GetServerTime();
  // The -1 stands where RefreshInbox passes the time of the last check: here a whole page is
  // wanted, not just what is new since then.
  for (TBoxType b : {btInbox, btSendBox, btTrash})
    FMessageBoxes->GetBox(b).AddList(FIMDB->GetMessages(b, kPageSize, 0, UserCode(), TDateTime(-1.0)));
  dtpExpire->SetDate(Date());
  FActiveBox = btInbox;
  FActivePage = 0;
  SetBoxControls();
  BoldButton(btnInbox);
  LoadMessages();
}

// Covers the four buttons that stand for a box; the two that open a compose window are never bold.
// The parent font is switched off so that each button keeps its own style.
void TfrmInternalMessages::BoldButton(TLigBitBtn* AButton) {
  for (TLigBitBtn* b : {btnAnnoucementBox, btnInbox, btnSent, btnTrash}) {
    b->SetParentFont(false);
    b->Font().SetStyle(b == AButton ? fsBold : 0);
  }
}

// Depends on FActiveBox and, for announcements, on the status filter, so it must run after either
// has changed.
void TfrmInternalMessages::SetBoxControls() {
  const bool ann = FActiveBox == btAnnoucement;
  btnMarkRead->SetVisible(FActiveBox == btInbox);
  btnRestore->SetVisible(FActiveBox == btTrash);
  btnEmptyTrash->SetVisible(FActiveBox == btTrash);
  for (TControl* c : std::initializer_list<TControl*>{cbStatus, dtpExpire, chbExpire, btnChange}) c->SetVisible(ann);
  // Under the filter of deleted announcements there is nothing left to delete, so the button goes
  // away.
  btnDelete->SetVisible(!ann || FilterStatus() != asDeleted);
}

// A key outside 0 to 4 gives asActive, so the cast never yields a value without a caption in the
// combo.
TAnnoucementStatus TfrmInternalMessages::FilterStatus() const {
  const int k = cbStatus->iKey();
  return k >= 0 && k <= 4 ? TAnnoucementStatus(k) : asActive;
}

void TfrmInternalMessages::SetDateTitle(const QString& ATitle) {
  if (TColumnDesc* d = ogMBox->GetColDesc(QStringLiteral("DATE"))) d->Title = ATitle;
}

// Drops the selection along with the rows: the keys are positions, and a selection kept over a
// reload would point at whatever items now stand there. With ARows 0 only the fixed rows remain.
void TfrmInternalMessages::ClearGrid(int ARows) {
  ogMBox->DeselectAllRows();
  ogMBox->AllRowsSelected = false;
  ogMBox->SetCachedRowsCurrent(ARows);
  ogMBox->SetRowCount(ogMBox->FixedRows() + ARows);
}

// Fills the grid from the box in memory without asking the store. The detail panel is hidden
// because its item may have moved or left the box. FActiveBox must be one of the message boxes
// here; announcements have their own loader.
void TfrmInternalMessages::LoadMessages() {
  pDisplay->SetVisible(false);
  SetDateTitle(QStringLiteral("Data wysłania"));
  TMessageBox& box = FMessageBoxes->GetBox(FActiveBox);
  const int first = FActivePage * kPageSize;
  // With 45 messages, page 2 starts at 40 and shows min(20, 5) = 5 rows; page 3 would start at 60,
  // where 45 - 60 is negative and qMax makes it 0 rows.
  const int n = qMax(0, qMin(kPageSize, box.Count() - first));
  ClearGrid(n);
  for (int i = 0; i < n; ++i) {
    const TMessage& m = box.GetItem(first + i);
    const int row = ogMBox->FixedRows() + i;
    ogMBox->SetCellAsBool(QStringLiteral("MARKED"), row, m.Status() == mtNewUnread);
    // The position in the whole box, not on the page: the fourth row of page 1 gets 23.
    ogMBox->SetCell(QStringLiteral("ID"), row, QString::number(first + i));
    ogMBox->SetCell(QStringLiteral("SENDER"), row, m.Sender.FullName());
    ogMBox->SetCell(QStringLiteral("RECIPIENT"), row, m.GetRecipients());
    ogMBox->SetCell(QStringLiteral("TITLE"), row, m.Title);
    ogMBox->SetCell(QStringLiteral("DATE"), row, FormatDateTime(QStringLiteral("c"), m.CreateTime));
    ogMBox->SetCellAsBool(QStringLiteral("READ_REQUIRED"), row, m.ReadReqiured);
  }
  ogMBox->Invalidate();
}

// The counterpart of LoadMessages for FAnnoucementBox, in the same grid. The DATE column is
// shared, so each loader sets its title again.
void TfrmInternalMessages::LoadAnnoucements() {
  pDisplay->SetVisible(false);
  SetDateTitle(QStringLiteral("Wygasa"));
  chbExpire->SetChecked(false);
  const int first = FActivePage * kPageSize;
  const int n = qMax(0, qMin(kPageSize, FAnnoucementBox->Count() - first));
  ClearGrid(n);
  for (int i = 0; i < n; ++i) {
    const TAnnoucement& a = FAnnoucementBox->GetItem(first + i);
    const int row = ogMBox->FixedRows() + i;
    ogMBox->SetCell(QStringLiteral("ID"), row, QString::number(first + i));
    ogMBox->SetCell(QStringLiteral("SENDER"), row, a.Sender);
    ogMBox->SetCell(QStringLiteral("RECIPIENT"), row, a.Recipient);
    ogMBox->SetCell(QStringLiteral("TITLE"), row, a.Title);
    // The two states without a meaningful date get a text instead; the others show their expiry
    // time.
    ogMBox->SetCell(QStringLiteral("DATE"), row,
                    a.Status() == asNeverExpires ? QStringLiteral("Nie wygasa")
                    : a.Status() == asDeleted    ? QStringLiteral("Skasowane")
                                                 : FormatDateTime(QStringLiteral("c"), a.ExpireTime()));
    ogMBox->SetCellAsBool(QStringLiteral("READ_REQUIRED"), row, a.ReadRequired);
  }
  ogMBox->Invalidate();
  if (n > 0) ExpiryControlsForCurrentRow();
}

// Returns -1 for an empty grid or an ID cell that is not a number, so callers need to test only
// for a negative value. The upper bound is theirs to check.
int TfrmInternalMessages::CurrentPosition() {
  if (ogMBox->CachedRowsCurrent() == 0) return -1;
  bool ok = false;
  const int p = ogMBox->GetCurrentRowCell(QStringLiteral("ID")).toInt(&ok);
  return ok ? p : -1;
}

// Leaves the controls as they are when there is no valid current row. An announcement that never
// expires disables the date picker and clears the tick.
void TfrmInternalMessages::ExpiryControlsForCurrentRow() {
  const int p = CurrentPosition();
  if (p < 0 || p >= FAnnoucementBox->Count()) return;
  const bool expires = FAnnoucementBox->GetItem(p).Status() != asNeverExpires;
  dtpExpire->SetEnabled(expires);
  chbExpire->SetChecked(expires);
}

// Switches the window to a box. The inbox is fetched again even when it is already on show;
// choosing another box that is already on show changes neither its page nor its rows, so callers
// that need a refill must load it themselves.
void TfrmInternalMessages::ShowBox(TBoxType ABox) {
  pDisplay->SetVisible(false);
  ogMBox->DeselectAllRows();
  // Indexed by ABox, so the order must follow the values of TBoxType.
  TLigBitBtn* buttons[] = {btnInbox, btnSent, btnTrash, btnAnnoucementBox};
  BoldButton(buttons[ABox]);
  if (ABox == btInbox) {
    FActiveBox = btInbox;
    SetBoxControls();
    RefreshInbox();
    return;
  }
  if (FActiveBox == ABox) {
    SetBoxControls();
    return;
  }
  FActiveBox = ABox;
  FActivePage = 0;
  if (ABox == btAnnoucement) {
    // The filter goes back to active announcements without running StatusChange, as the fetch
    // below does that work. It must be set before SetBoxControls, which reads it for the delete
    // button.
    cbStatus->BlockOnChange = true;
    cbStatus->SelectItemByKey(int(asActive));
    cbStatus->BlockOnChange = false;
    FAnnoucementBox = FIMDB->GetAnnoucements(kPageSize, 0, asActive);
    SetBoxControls();
    LoadAnnoucements();
    return;
  }
  SetBoxControls();
  LoadMessages();
}

// Asks the store only for messages since FLastCheck, puts them in front of those already held and
// returns to the first page.
void TfrmInternalMessages::RefreshInbox() {
  FActivePage = 0;
  auto fresh = FIMDB->GetMessages(btInbox, kPageSize, 0, UserCode(), FLastCheck);
  FLastCheck = TFunctions::GetServerTime();
  TMessageBox& inbox = FMessageBoxes->GetBox(btInbox);
  // Going backwards keeps the order: of fresh A, B first B and then A goes to the front, giving A,
  // B and the old ones. Taking from the end also leaves the lower indexes of fresh valid.
  for (int i = fresh->Count() - 1; i >= 0; --i) inbox.Insert(0, fresh->Extract(i));
  LoadMessages();
}

// Raises the page number first, fetches the page if the box does not reach that far yet, and
// lowers the number again when the store returns nothing.
void TfrmInternalMessages::Older() {
  ++FActivePage;
  if (FActiveBox == btAnnoucement) {
    if (FAnnoucementBox->GetFetchedPages(kPageSize) < FActivePage) {
      // The fetch uses the filter in force, so the added page continues the same list that
      // StatusChange or ShowBox began.
      auto page = FIMDB->GetAnnoucements(kPageSize, FActivePage, FilterStatus());
      if (page->Count() > 0)
        FAnnoucementBox->AddList(std::move(page));
      else
        --FActivePage;
    }
    LoadAnnoucements();
    return;
  }
  TMessageBox& box = FMessageBoxes->GetBox(FActiveBox);
  if (box.GetFetchedPages(kPageSize) < FActivePage) {
    auto page = FIMDB->GetMessages(FActiveBox, kPageSize, FActivePage, UserCode(), TDateTime(-1.0));
    if (page->Count() > 0)
      box.AddList(std::move(page));
    else
      --FActivePage;
  }
  LoadMessages();
}

// Needs no fetch, since pages are added to the box in order and the earlier ones are already
// there. On page 0 it merely fills the grid again.
void TfrmInternalMessages::Newer() {
  if (FActivePage > 0) --FActivePage;
  if (FActiveBox == btAnnoucement)
    LoadAnnoucements();
  else
    LoadMessages();
}

QList<int> TfrmInternalMessages::SelectedPositions() {
  QList<int> out;
  const int n = ogMBox->CachedRowsCurrent();
  // With all rows selected the list holds the deselected ones.
  const bool all = ogMBox->AllRowsSelected;
  // For rows 20, 21 and 22 with all selected and 21 in the list, 21 is listed == all and drops
  // out, while 20 and 22 are returned. Without the all flag the same list returns just 21.
  for (int i = 0; i < n; ++i) {
    const QString id = ogMBox->GetCell(QStringLiteral("ID"), ogMBox->FixedRows() + i);
    const bool listed = ogMBox->SelectedRows->IndexOf(id) >= 0;
    if (listed != all) out << id.toInt();
  }
  // MoveSelected relies on the ascending order for its index correction.
  std::sort(out.begin(), out.end());
  return out;
}

void TfrmInternalMessages::MoveSelected(const std::function<TMessageType(TMessageType)>& ANewStatus, bool ARestore) {
  TMessageBox& box = FMessageBoxes->GetBox(FActiveBox);
  if (box.Count() == 0) return;
  const QList<int> positions = SelectedPositions();
  int taken = 0;
  for (int p : positions) {
    // Each message taken out moves the later ones down by one: for positions 2 and 5, the second
    // is found at 4 once the first has gone. A failed update takes nothing out and so must not
    // raise the count.
    const int at = p - taken;
    if (at < 0 || at >= box.Count()) continue;
    TMessage& m = box.GetItem(at);
    const TMessageType status = ANewStatus(m.Status());
    if (!FIMDB->UpdateStatus(m.StatusID(), status, UserIP())) continue;
    // The status is set while the box still holds the message, so it arrives in its new box with
    // the right one.
    m.SetStatus(status);
    std::unique_ptr<TMessage> moved = box.Extract(at);
    ++taken;
    // A restored message goes to the sent items or the inbox by its new status, a deleted one to
    // the trash. When deleting within the trash neither branch applies, and the message is
    // destroyed with the local pointer.
    if (ARestore)
      FMessageBoxes->GetBox(status == mtSend ? btSendBox : btInbox).Insert(0, std::move(moved));
    else if (FActiveBox != btTrash)
      FMessageBoxes->GetBox(btTrash).Insert(0, std::move(moved));
  }
  LoadMessages();
}

void TfrmInternalMessages::DeleteMessage() {
  if (FMessageBoxes->GetBox(FActiveBox).Count() == 0) return;
  if (FActiveBox == btTrash) {
    if (!MsgQuestion(kTrashQuestion)) return;
    MoveSelected([](TMessageType t) { return t == mtSendDeleted ? mtSendRemoved : mtNewRemoved; }, false);
    return;
  }
  // The deleted status keeps the origin: mtSendDeleted marks a sent message, and restoring or
  // removing it later reads that to choose the next status.
  const TMessageType status = FActiveBox == btInbox ? mtNewDeleted : mtSendDeleted;
  MoveSelected([status](TMessageType) { return status; }, false);
}

void TfrmInternalMessages::RestoreMessage() {
  if (FActiveBox != btTrash) return;
  // A received message comes back as read, even if it was deleted unread.
  MoveSelected([](TMessageType t) { return t == mtSendDeleted ? mtSend : mtNewRead; }, true);
}

void TfrmInternalMessages::EmptyTrash() {
  TMessageBox& trash = FMessageBoxes->GetBox(btTrash);
  if (trash.Count() == 0 || !MsgQuestion(kTrashQuestion)) return;
  // The index advances only past a message that stays; after Delete the next one already stands at
  // i, and a step would skip it.
  for (int i = 0; i < trash.Count();) {
    TMessage& m = trash.GetItem(i);
    const TMessageType status = m.Status() == mtSendDeleted ? mtSendRemoved : mtNewRemoved;
    if (FIMDB->UpdateStatus(m.StatusID(), status, UserIP()))
      trash.Delete(i);
    else
      ++i;  // a message whose update failed stays
  }
  if (FActiveBox == btTrash) LoadMessages();
}

void TfrmInternalMessages::MarkRead() {
  if (FActiveBox != btInbox) return;
  TMessageBox& box = FMessageBoxes->GetBox(btInbox);
  // Nothing leaves the box here, so the positions hold for the whole loop and need no correction
  // as in MoveSelected.
  for (int p : SelectedPositions()) {
    if (p >= box.Count()) continue;
    TMessage& m = box.GetItem(p);
    if (FIMDB->UpdateStatus(m.StatusID(), mtNewRead, UserIP())) m.SetStatus(mtNewRead);
  }
  LoadMessages();
}

void TfrmInternalMessages::ChangeExpiry(bool ADelete) {
  if (FActiveBox != btAnnoucement) return;
  const QList<int> positions = SelectedPositions();
  // Three cases: zero for deleting, the picked date when the expiry box is ticked, and -1 for an
  // announcement that does not expire.
  const TDateTime expiry = ADelete ? TDateTime(0) : chbExpire->Checked() ? dtpExpire->Date() : TDateTime(-1.0);
  for (int p : positions) {
    if (p >= FAnnoucementBox->Count()) continue;
    TAnnoucement& a = FAnnoucementBox->GetItem(p);
    if (FIMDB->UpdateExpireTime(a.ID, expiry)) a.SetExpireTime(expiry);
  }
  // With no row selected the grid is left alone, which also keeps an open detail panel on show.
  if (!positions.isEmpty()) LoadAnnoucements();
}

// Ticking starts again from today's date; unticking shows a text in the disabled picker, and
// ChangeExpiry then goes by the tick rather than by the picker.
void TfrmInternalMessages::chbExpireClick() {
  if (chbExpire->Checked()) {
    dtpExpire->SetDate(Date());
    dtpExpire->SetEnabled(true);
  } else {
    dtpExpire->SetEnabled(false);
    dtpExpire->SetText(QStringLiteral("Nie wygasa"));
  }
}

// The new list replaces the old box, so the positions and the page number start over from zero.
void TfrmInternalMessages::StatusChange() {
  SetBoxControls();
  FAnnoucementBox = FIMDB->GetAnnoucements(kPageSize, 0, FilterStatus());
  FActivePage = 0;
  LoadAnnoucements();
}

// Opens one item in the panel that both kinds share, so each branch has to set again whatever
// visibility and read-only state the other changes. Bodies are not fetched with the lists but at
// the first opening, and then kept in the box.
void TfrmInternalMessages::DisplayItem(int APosition) {
  if (APosition < 0) return;
  // Remembered for UpdateAnnoucement, which checks the range again before using it.
  FShownMessage = APosition;
  if (FActiveBox == btAnnoucement) {
    if (APosition >= FAnnoucementBox->Count()) return;
    TAnnoucement& a = FAnnoucementBox->GetItem(APosition);
    if (a.Body.isEmpty() && a.BodyEN.isEmpty()) {
      const TAnnoucementBody b = FIMDB->GetAnnoucementBody(a.ID);
      // Announcement bodies are kept with line breaks already in place, because the memo texts are
      // edited and written back. A message body keeps its markers in the box and is converted only
      // for the memo below.
      a.Body = MarkersToLineBreaks(b.Body);
      a.BodyEN = MarkersToLineBreaks(b.BodyEN);
    }
    lfRecipient->SetCaption(QStringLiteral("Adresat"));
    btnDuplicate->SetVisible(true);
    btnUpdate->SetVisible(true);
    btnReply->SetVisible(false);
    btnForward->SetVisible(false);
    for (TLigEdit* e : {eTitle, eTitleEN}) e->SetReadOnly(false);
    eTitleEN->SetVisible(true);
    mBodyEN->SetVisible(true);
    mBody->SetReadOnly(false);
    mBodyEN->SetReadOnly(false);
    chbReadRequired->SetEnabled(true);
    eTitle->SetText(a.Title);
    eTitleEN->SetText(a.TitleEN);
    eDate->SetText(FormatDateTime(QStringLiteral("c"), a.CreateTime));
    eSender->SetText(a.Sender);
    chbReadRequired->SetChecked(a.ReadRequired);
    mBody->SetText(a.Body);
    mBodyEN->SetText(a.BodyEN);
    const QStringList items = a.GetItemList();
    TStringList ids, names;
    for (int i = 0; i < items.size(); ++i) {
      // The items come as plain texts without keys, so their index serves as one.
      ids.Add(QString::number(i));
      names.Add(items[i]);
    }
    lfRecipient->InitItems(ids, names, names, nullptr);
    for (int i = 0; i < items.size(); ++i) lfRecipient->SetItemChecked(i, true);
    pDisplay->SetVisible(true);
    return;
  }
  TMessageBox& box = FMessageBoxes->GetBox(FActiveBox);
  if (APosition >= box.Count()) return;
  TMessage& m = box.GetItem(APosition);
  if (m.Body.isEmpty()) m.Body = FIMDB->GetMessageBody(m.MessageID());
  lfRecipient->SetCaption(QStringLiteral("Adresat:"));
  btnReply->SetVisible(FActiveBox == btInbox);
  btnForward->SetVisible(FActiveBox == btInbox);
  btnDuplicate->SetVisible(false);
  btnUpdate->SetVisible(false);
  eTitleEN->SetVisible(false);
  mBodyEN->SetVisible(false);
  eTitle->SetReadOnly(true);
  mBody->SetReadOnly(true);
  chbReadRequired->SetEnabled(false);
  eTitle->SetText(m.Title);
  eDate->SetText(FormatDateTime(QStringLiteral("c"), m.CreateTime));
  eSender->SetText(m.Sender.FullName());
  chbReadRequired->SetChecked(m.ReadReqiured);
  mBody->SetText(MarkersToLineBreaks(m.Body));
  TStringList ids, names, shorts;
  for (const QString& s : m.RecipientList.ItemIDList()) ids.Add(s);
  for (const QString& s : m.RecipientList.ItemList()) names.Add(s);
  for (const QString& s : m.RecipientList.ItemShortList()) shorts.Add(s);
  lfRecipient->InitItems(ids, names, shorts, nullptr);
  for (int i = 0; i < m.RecipientList.Count(); ++i) lfRecipient->SetItemChecked(i, true);
  pDisplay->SetVisible(true);
  // Opening an unread message marks it as read. If the store refuses, both the status and the
  // row's mark stay, and the next opening tries again.
  if (m.Status() == mtNewUnread && FIMDB->UpdateStatus(m.StatusID(), mtNewRead, UserIP())) {
    m.SetStatus(mtNewRead);
    // Position 23 on page 1 gives 23 - 20 = 3, the fourth row below the fixed ones. The bounds
    // check covers an item that is not on the page now shown.
    const int row = ogMBox->FixedRows() + (APosition - FActivePage * kPageSize);
    if (row >= ogMBox->FixedRows() && row < ogMBox->RowCount())
      ogMBox->SetCellAsBool(QStringLiteral("MARKED"), row, false);
  }
}

// Saves the panel's fields to the announcement that was opened, not to the current row, which may
// have changed since. The edit is made on a copy, so a failed save leaves the box untouched and
// the panel open with the typed text.
void TfrmInternalMessages::UpdateAnnoucement() {
  if (FActiveBox != btAnnoucement || FShownMessage < 0 || FShownMessage >= FAnnoucementBox->Count()) return;
  if (!ValidateAllControls(pDisplayTop)) return;
  TAnnoucement& a = FAnnoucementBox->GetItem(FShownMessage);
  TAnnoucement changed = a;
  changed.Body = mBody->Text();
  changed.Title = eTitle->Text();
  // The English body and title take the Polish ones as their default.
  changed.BodyEN = TextOrDefault(mBodyEN->Text(), changed.Body);
  changed.TitleEN = TextOrDefault(eTitleEN->Text(), changed.Title);
  changed.ReadRequired = chbReadRequired->Checked();
  if (!FIMDB->SetAnnoucementBodyTitle(changed)) return;
  a = changed;
  // Only the cells that can have changed are written, which spares a reload and keeps the
  // selection.
  const int row = ogMBox->FixedRows() + (FShownMessage - FActivePage * kPageSize);
  if (row >= ogMBox->FixedRows() && row < ogMBox->RowCount()) {
    ogMBox->SetCell(QStringLiteral("TITLE"), row, a.Title);
    ogMBox->SetCellAsBool(QStringLiteral("READ_REQUIRED"), row, a.ReadRequired);
  }
  pDisplay->SetVisible(false);
}

void TfrmInternalMessages::NewMessage() {
  std::unique_ptr<TfrmInternalMessagesMessage> form(Make<TfrmInternalMessagesMessage>(this));
  form->LoadBoxes(FMessageBoxes.get(), FIMDB.get());
  ShowCompose(*form);
  form.reset();
  // ShowBox would return without filling the grid if the sent items were already on show, hence
  // the direct load. Both happen however the compose window was closed.
  if (FActiveBox != btSendBox)
    ShowBox(btSendBox);
  else
    LoadMessages();
}

void TfrmInternalMessages::NewAnnoucement() {
  std::unique_ptr<TfrmInternalMessagesAnnoucement> form(Make<TfrmInternalMessagesAnnoucement>(this));
  form->LoadBox(FAnnoucementBox.get(), FIMDB.get());
  ShowCompose(*form);
  // The form was given a raw pointer to FAnnoucementBox, and ShowBox replaces that box, so the
  // form has to go first.
  form.reset();
  if (FActiveBox != btAnnoucement)
    ShowBox(btAnnoucement);
  else
    LoadAnnoucements();
}

void TfrmInternalMessages::DuplicateAnnoucement() {
  const int p = CurrentPosition();
  if (p < 0 || FActiveBox != btAnnoucement) return;
  std::unique_ptr<TfrmInternalMessagesAnnoucement> form(Make<TfrmInternalMessagesAnnoucement>(this));
  form->LoadBox(FAnnoucementBox.get(), FIMDB.get());
  form->CloneAnnoucement(p);
  ShowCompose(*form);
  form.reset();
  LoadAnnoucements();
}

// Opens the compose window as a reply or a forward of the current inbox row; in the other boxes it
// does nothing. The grid is not filled again, so page and selection stay as they were.
void TfrmInternalMessages::Answer(bool AReply) {
  const int p = CurrentPosition();
  if (p < 0 || FActiveBox != btInbox) return;
  std::unique_ptr<TfrmInternalMessagesMessage> form(Make<TfrmInternalMessagesMessage>(this));
  form->LoadBoxes(FMessageBoxes.get(), FIMDB.get());
  form->CloneMessage(p, AReply ? maReply : maForward, FActiveBox);
  ShowCompose(*form);
}

// ------------------------------------------------------------- the alert

QString NewMessageAlertText(int ACount) {
  // A count of 3 gives "Masz 3 nowe wiadomości!"; only 1 has its own wording.
  return ACount == 1 ? QStringLiteral("Masz 1 nową wiadomość!")
                     : QStringLiteral("Masz %1 nowe wiadomości!").arg(ACount);
}

TfrmNewMessageAlert::TfrmNewMessageAlert(TComponent* AOwner) : TLigForm(AOwner) {}

void TfrmNewMessageAlert::AfterConstruction() {
  TLigForm::AfterConstruction();
  SetName(QStringLiteral("frmNewMessageAlert"));
  SetCaption(QStringLiteral("Nowa wiadomość"));
  BorderStyle = bsDialog;
  Position = poMainFormCenter;
  SetBounds(0, 0, 320, 120);
  labInfo = PlaceControl<TLigLabel>(this, this, "labInfo", 20, 16, 280, 24);
  btnShow = PlaceControl<TLigBitBtn>(this, this, "btnShow", 60, 60, 90, 31);
  btnShow->SetCaption(QStringLiteral("Pokaż"));
  // ShowNewMessageAlert compares the dialog's result with this same value, so the two must be
  // changed together.
  btnShow->ModalResult = TModalResult(100);
  btnHide = PlaceControl<TLigBitBtn>(this, this, "btnHide", 170, 60, 90, 31);
  btnHide->SetCaption(QStringLiteral("Ukryj"));
  // Both Enter and Esc lead to hiding, so the messages are opened only on a deliberate choice.
  btnHide->SetDefault(true);
  btnHide->Cancel = true;
  btnHide->ModalResult = mrCancel;
}

bool ShowNewMessageAlert(int ACount, const std::function<void()>& AShow) {
  // Without an Application object the alert has no owner; the unique_ptr destroys it in either
  // case.
  TComponent* owner = Application ? static_cast<TComponent*>(Application->MainForm()) : nullptr;
  std::unique_ptr<TfrmNewMessageAlert> form(Make<TfrmNewMessageAlert>(owner));
  form->labInfo->SetCaption(NewMessageAlertText(ACount));
  const bool shown = form->ShowModal() == TModalResult(100);
  // The alert is gone before AShow runs, so whatever that opens does not appear over a closed
  // dialog still in memory. An empty AShow is skipped, and the result still tells that "Pokaż" was
  // chosen.
  form.reset();
  if (shown && AShow) AShow();
  return shown;
}

// The window is maximized here and not in its own set-up, so one created in another way keeps the
// bounds from AfterConstruction.
void RegisterInternalMessagesWindow() {
  RegisterModalWindow(QStringLiteral("TfrmInternalMessages"), [](TComponent* AOwner) -> TCustomForm* {
    auto* f = Make<TfrmInternalMessages>(AOwner);
    f->SetWindowState(wsMaximized);
    return f;
  });
  // The hook's caller gets no result; the choice reaches it only through AShow.
  NewMessageAlertHook = [](int ACount, std::function<void()> AShow) { ShowNewMessageAlert(ACount, AShow); };
}

void UnregisterInternalMessagesWindow() { NewMessageAlertHook = nullptr; }

}  // namespace Messaging
