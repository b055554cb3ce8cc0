/*
 * Reads, shows and writes the rows of E_MESSAGES, where a message is stored twice for each
 * recipient: once with INBOX true for the recipient and once with it false for the sender. The
 * free functions turn rows into messages and parties and back. The window keeps an inbox list and
 * a sent list, and FInbox chooses the one on show; ReadBox reloads it, describes its parties
 * through a cache and fills the grid, whose rows refer to the list by position. RecpUsers holds
 * the parties of the message being written; they must be described before ShowRecipients and
 * present before SendMessage. CloseMessage leads from the message page back to the box, or closes
 * a window made with recipients.
 */
#include "messaging/Messages.h"

#include <algorithm>

#include "Components/controls/LigPanel.h"
#include "Components/controls/LigPlace.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/edits/LigSpeedButton.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigMemo.h"
#include "foundation/sql/Core.DB.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/table/DbTable.h"
#include "foundation/utils/DbConvert.h"
#include "messaging/Messages.Users.h"
#include "platform/core/Messages.h"
#include "platform/core/SysUtils.h"
#include "platform/ui/Forms.h"
#include "security/taUser.h"
#include "shell/main/taMain.h"

namespace Messaging {

namespace {

const QString kTable = QStringLiteral("E_MESSAGES");
// The fields of a box read, in the order the rows are taken apart.
const QString kBoxFields = QStringLiteral(
    "ID,SENDER_TYPE,SND_UNV,SND_ALBUM,SND_DEGNO,SND_REG_NO,SND_TCODE,SND_UCODE,DATE_SEND,DATE_READ,TITLE,BODY,"
    "IP_SEND,IP_READ,RECIPIENT_TYPE,RCP_UNV,RCP_ALBUM,RCP_DEGNO,RCP_REG_NO,RCP_TCODE,RCP_UCODE");
// Six seconds as a part of a day.
constexpr double kSameMessage = 1.0 / 14400.0;
const int kFormKind = 9;

// Blank or unreadable text becomes 0, the value that also stands for an unused party column: " 42
// " gives 42, "abc" gives 0.
int PartyNumber(const QString& AText) {
  bool ok = false;
  const int v = AText.trimmed().toInt(&ok);
  return ok ? v : 0;
}

// The 64-bit twin of PartyNumber, for address numbers: 3000000000 does not fit an int and would
// come back as 0 there.
qint64 AddressNumberOf(const QString& AText) {
  bool ok = false;
  const qint64 v = AText.trimmed().toLongLong(&ok);
  return ok ? v : 0;
}

// A party from the row's kind column and the six columns after it (unv,
// album, degno, reg_no, tcode, ucode).
void ReadParty(const TDbTable& ARows, int AKindField, TUserMessage& AParty) {
  // Fields count from 1 and follow the order of kBoxFields. With AKindField 2 the offsets 0 to 6
  // read fields 2 to 8 (the sender); with 15 they read fields 15 to 21 (the recipient). Moving a
  // column in kBoxFields means changing these numbers too.
  auto f = [&](int AOffset) { return ARows.GetFieldCurRecNoNull(AKindField + AOffset); };
  AParty.UserType = PartyNumber(f(0));
  AParty.StudentUnv = PartyNumber(f(1));
  AParty.StudentAlbum = PartyNumber(f(2));
  AParty.StudentDegno = PartyNumber(f(3));
  AParty.RecruitId = PartyNumber(f(4));
  AParty.TeacherCode = f(5).trimmed();
  AParty.UserCode = PartyNumber(f(6));
}

// The party columns of a copy ("SND_"/"RCP_" and the kind column).
void PutParty(TUpdateInsertSQL& AStatement, const QString& AKindColumn, const QString& APrefix,
              const TUserMessage& AParty) {
  // Every party column is written whatever the kind, so those the kind does not use hold 0 or a
  // blank code. User 7 is stored with kind 4 and UCODE 7, and with 0 in UNV, ALBUM, DEGNO and
  // REG_NO. PartyEquals compares the same set, so a column added here belongs there as well.
  AStatement.Put(AKindColumn, AParty.UserType);
  AStatement.Put(APrefix + QStringLiteral("UNV"), AParty.StudentUnv);
  AStatement.Put(APrefix + QStringLiteral("ALBUM"), AParty.StudentAlbum);
  AStatement.Put(APrefix + QStringLiteral("DEGNO"), AParty.StudentDegno);
  AStatement.Put(APrefix + QStringLiteral("TCODE"), AParty.TeacherCode);
  AStatement.Put(APrefix + QStringLiteral("REG_NO"), AParty.RecruitId);
  AStatement.Put(APrefix + QStringLiteral("UCODE"), AParty.UserCode);
}

// The same columns as a condition; a column the portal left empty counts as
// 0 or a blank code, as this window writes them.
QString PartyEquals(const QString& AKindColumn, const QString& APrefix, const TUserMessage& AParty) {
  // An empty column would make a plain comparison neither true nor false and so drop the row. For
  // user 7 as sender the last term reads COALESCE(SND_UCODE,0)=7.
  auto number = [](const QString& AColumn, int AValue) {
    return QStringLiteral("COALESCE(%1,0)=%2").arg(AColumn).arg(AValue);
  };
  return QStringList{number(AKindColumn, AParty.UserType), number(APrefix + QStringLiteral("UNV"), AParty.StudentUnv),
                     number(APrefix + QStringLiteral("ALBUM"), AParty.StudentAlbum),
                     number(APrefix + QStringLiteral("DEGNO"), AParty.StudentDegno),
                     QStringLiteral("COALESCE(%1TCODE,'')=%2").arg(APrefix, QuotedStr(AParty.TeacherCode)),
                     number(APrefix + QStringLiteral("REG_NO"), AParty.RecruitId),
                     number(APrefix + QStringLiteral("UCODE"), AParty.UserCode)}
      .join(QStringLiteral(" AND "));
}

// AForm owns the button and AParent is the panel it sits on. The caption goes through fromUtf8
// because it may hold Polish letters.
TLigBitBtn* PageButton(TLigForm* AForm, TWinControl* AParent, const char* AName, const char* ACaption, int ALeft, int ATop,
                   int AWidth, std::function<void()> AClick) {
  auto* b = PlaceControl<TLigBitBtn>(AForm, AParent, AName, ALeft, ATop, AWidth, 28);
  b->SetCaption(QString::fromUtf8(ACaption));
  // The action is moved into the handler, which outlives this call and its parameters.
  b->OnClick = [click = std::move(AClick)](TObject*) { click(); };
  return b;
}

// Each list owns its parties, so a party passes from one list to another as a new object,
// description included, and neither list depends on the other's lifetime.
std::unique_ptr<TUserMessage> Copy(const TUserMessage& AParty) { return std::make_unique<TUserMessage>(AParty); }

}  // namespace

// ---------------------------------------------------------------- parties

QString TUserMessage::Key() const {
  // The kind number comes first, so equal codes of different kinds stay apart: teacher "12" gives
  // "3:12" and user 12 gives "4:12". A student needs all three numbers, for example "1:1:12345:2".
  // Any other kind yields its bare number, so all parties of that kind share one key.
  switch (UserType) {
    case kPartyStudent: return QStringLiteral("1:%1:%2:%3").arg(StudentUnv).arg(StudentAlbum).arg(StudentDegno);
    case kPartyCandidate: return QStringLiteral("2:%1").arg(RecruitId);
    case kPartyTeacher: return QStringLiteral("3:") + TeacherCode.trimmed();
    case kPartyUser: return QStringLiteral("4:%1").arg(UserCode);
    default: return QStringLiteral("%1").arg(UserType);
  }
}

QString PartyPrefix(int AKind) {
  switch (AKind) {
    case kPartyStudent: return QStringLiteral("Student: ");
    case kPartyCandidate: return QStringLiteral("Kandydat: ");
    case kPartyTeacher: return QStringLiteral("Prowadzący: ");
    case kPartyUser: return QStringLiteral("Pracownik: ");
    default: return QStringLiteral("NA");
  }
}

// The empty name for an unknown kind tells DescribeParties to skip the read. A new kind needs a
// case here and in PartyCondition, PartyPrefix and Key.
QString PartyTable(int AKind) {
  switch (AKind) {
    case kPartyStudent: return QStringLiteral("E_STUDENTS");
    case kPartyCandidate: return QStringLiteral("REG_CANDIDATE");
    case kPartyTeacher: return QStringLiteral("E_TEACHERS");
    case kPartyUser: return QStringLiteral("G_USERS");
    default: return QString();
  }
}

// Uses the column names of the party's own table, not those of E_MESSAGES. Student 1, 12345, 2
// gives "UNV=1 AND ALBUM=12345 AND DEGNO=2"; candidate 55 is compared as a text literal,
// "REGNO='55'".
QString PartyCondition(const TUserMessage& AParty) {
  switch (AParty.UserType) {
    case kPartyStudent:
      return QStringLiteral("UNV=%1 AND ALBUM=%2 AND DEGNO=%3")
          .arg(AParty.StudentUnv)
          .arg(AParty.StudentAlbum)
          .arg(AParty.StudentDegno);
    case kPartyCandidate: return QStringLiteral("REGNO=%1").arg(QuotedStr(QString::number(AParty.RecruitId)));
    case kPartyTeacher: return QStringLiteral("CODE=%1").arg(QuotedStr(AParty.TeacherCode.trimmed()));
    case kPartyUser: return QStringLiteral("CODE=%1").arg(AParty.UserCode);
    default: return QString();
  }
}

void DescribeParties(const std::vector<TUserMessage*>& AParties, QHash<QString, QString>& ACache) {
  for (TUserMessage* p : AParties) {
    // Null entries are passed over, so the caller need not filter its list.
    if (!p) continue;
    const QString key = p->Key();
    auto known = ACache.constFind(key);
    // A party seen before costs no read: if user 7 occurs in three messages, G_USERS is asked
    // once.
    if (known == ACache.constEnd()) {
      QString text = PartyPrefix(p->UserType);
      const QString table = PartyTable(p->UserType);
      if (!table.isEmpty()) {
        auto rows = QuickSELECTToTable(table, QStringLiteral("NAME|FORENAME"), PartyCondition(*p), 1);
        // When the read fails or finds no row, the text remains the bare prefix, such as
        // "Pracownik: ". That result is cached like any other and is not looked up again with the
        // same cache.
        if (rows && rows->Count() > 0) {
          rows->First();
          text += rows->GetFieldCurRecNoNull(1).trimmed() + u' ' + rows->GetFieldCurRecNoNull(2).trimmed();
        }
      }
      known = ACache.insert(key, text);
    }
    p->Descr = *known;
  }
}

// -------------------------------------------------------------- the table

std::vector<std::unique_ptr<TTarvoMessage>> ReadMessageBox(bool AInbox, int AUserCode) {
  // The party kind 4 in both conditions is kPartyUser. INBOX has to be tested as well, because
  // both copies carry the same sender and recipient; without it each message would be listed
  // twice.
  std::vector<std::unique_ptr<TTarvoMessage>> box;
  const QString where =
      AInbox ? QStringLiteral("RECIPIENT_TYPE=4 AND RCP_UCODE=%1 AND INBOX=%2").arg(AUserCode).arg(QuotedStr(DBCharTrue()))
             : QStringLiteral("SENDER_TYPE=4 AND SND_UCODE=%1 AND INBOX=%2").arg(AUserCode).arg(QuotedStr(DBCharFalse()));
  auto rows = SELECTToTable(AInbox ? QStringLiteral("ID02270001") : QStringLiteral("ID02270002"), kTable, kBoxFields,
                            where, QStringLiteral("DATE_SEND DESC"));
  if (!rows) return box;
  for (rows->First(); !rows->Eof(); rows->NextRow()) {
    auto m = std::make_unique<TTarvoMessage>();
    m->ID = PartyNumber(rows->GetFieldCurRec(1));
    ReadParty(*rows, 2, *m->UserSend);
    // An empty or unreadable date becomes 0 instead of stopping the read; DATE_READ is such a case
    // while a message is unread.
    m->DateSend = DBStrToDateTimeDef(rows->GetFieldCurRecNoNull(9).trimmed(), TDateTime(0));
    m->DateRead = DBStrToDateTimeDef(rows->GetFieldCurRecNoNull(10).trimmed(), TDateTime(0));
    m->Title = rows->GetFieldCurRecNoNull(11);
    m->Body = rows->GetFieldCurRecNoNull(12);
    m->IPSend = AddressNumberOf(rows->GetFieldCurRecNoNull(13));
    m->IPRead = AddressNumberOf(rows->GetFieldCurRecNoNull(14));
    // The read state comes from IP_READ and not from DATE_READ. InsertMessage writes 0 there, so a
    // new message starts as unread.
    m->MsgRead = m->IPRead != 0;
    // A row names a single recipient, so a message read from the table has exactly one entry in
    // UserRecp, even if it was sent to several people.
    auto r = std::make_unique<TUserMessage>();
    ReadParty(*rows, 15, *r);
    m->UserRecp.push_back(std::move(r));
    box.push_back(std::move(m));
  }
  return box;
}

bool MarkMessageRead(const TTarvoMessage& AMessage, qint64 AAddress) {
  // The condition below needs a first recipient; without one there is nothing to match.
  if (AMessage.UserRecp.empty()) return false;
  // Matching by parties and time instead of ID reaches both copies, as INBOX is not part of the
  // condition. The copies are separate inserts that each take their own 'NOW', so their times may
  // differ slightly. For a message sent at 12:00:10 the range is 12:00:04 to 12:00:16. All four
  // values go into one arg call, so a percent sign inside a teacher code is not taken for a
  // placeholder.
  const QString where =
      QStringLiteral("%1 AND %2 AND DATE_SEND>='%3' AND DATE_SEND<='%4'")
          .arg(PartyEquals(QStringLiteral("SENDER_TYPE"), QStringLiteral("SND_"), *AMessage.UserSend),
               PartyEquals(QStringLiteral("RECIPIENT_TYPE"), QStringLiteral("RCP_"), *AMessage.UserRecp.front()),
               SQLDateTime(AMessage.DateSend - TDateTime(kSameMessage)),
               SQLDateTime(AMessage.DateSend + TDateTime(kSameMessage)));
  return UPDATE(kTable, QStringLiteral("DATE_READ='NOW', IP_READ=%1").arg(AAddress), where);
}

bool InsertMessage(const TTarvoMessage& AMessage, qint64 AAddress) {
  // Three recipients make six rows. If the second insert for the second recipient fails, the three
  // rows before it remain. An empty recipient list inserts nothing and still returns true, so
  // SendMessage checks for that beforehand.
  for (const auto& r : AMessage.UserRecp)
    for (const bool inbox : {true, false}) {
      TUpdateInsertSQL uis;
      uis.Put(QStringLiteral("INBOX"), inbox);
      PutParty(uis, QStringLiteral("SENDER_TYPE"), QStringLiteral("SND_"), *AMessage.UserSend);
      PutParty(uis, QStringLiteral("RECIPIENT_TYPE"), QStringLiteral("RCP_"), *r);
      // The database sets the send time; AMessage.DateSend is not used.
      uis.Put(QStringLiteral("DATE_SEND"), QStringLiteral("'NOW'"), true);
      uis.Put(QStringLiteral("TITLE"), AMessage.Title);
      uis.Put(QStringLiteral("BODY"), AMessage.Body);
      uis.Put(QStringLiteral("IP_SEND"), AAddress);
      uis.Put(QStringLiteral("IP_READ"), 0);
      if (!uis.Insert(kTable, tfNoFooter, false)) return false;
    }
  return true;
}

qint64 UserAddressHash() { return AddressNumberOf(CurrentUser().OuterHashIP); }

// ------------------------------------------------------------- the window

TfrmMessages::TfrmMessages(TComponent* AOwner, TFormStyle AStyle) : TLigForm(AOwner, AStyle) {}

TfrmMessages::TfrmMessages(TComponent* AOwner, const std::vector<TUserMessage>& ARecpList, TFormStyle AStyle)
    : TLigForm(AOwner, AStyle) {
  // Copies free the window from the caller's list. They must be in place before AfterConstruction,
  // which picks the mode by whether RecpUsers is empty.
  for (const TUserMessage& u : ARecpList) RecpUsers.push_back(Copy(u));
}

TfrmMessages::~TfrmMessages() = default;

void TfrmMessages::AfterConstruction() {
  TLigForm::AfterConstruction();
  SetName(QStringLiteral("frmMessages"));
  SetCaption(QStringLiteral("Wiadomości"));
  SetBounds(0, 0, 820, 560);

  auto* pHeader = PlaceControl<TLigPanel>(this, this, "pHeader", 0, 0, 820, 34);
  pHeader->SetAlign(alTop);
  labHeader = PlaceControl<TLigLabel>(this, pHeader, "labHeader", 10, 6, 400, 22);
  labHeader->SetCaption(QStringLiteral("Wiadomości"));
  labHeader->SetParentFont(false);
  labHeader->Font().SetStyle(fsBold);
  labHeader->Font().SetHeight(-16);

  // The box page.
  pBox = PlaceControl<TLigPanel>(this, this, "pBox", 0, 34, 820, 526);
  pBox->SetAlign(alClient);
  auto* pBoxButtons = PlaceControl<TLigPanel>(this, pBox, "pBoxButtons", 0, 0, 820, 38);
  pBoxButtons->SetAlign(alTop);
  // Builds one of the two box switches. They share group index 1, so pressing one releases the
  // other. The click handler takes AInbox by value, because it runs long after this lambda has
  // returned.
  auto toggle = [&](const char* AName, const char* ACaption, int ALeft, bool AInbox) {
    auto* b = PlaceControl<TLigSpeedButton>(this, pBoxButtons, AName, ALeft, 5, 140, 28);
    b->SetCaption(QString::fromUtf8(ACaption));
    b->SetGroupIndex(1);
    b->OnClick = [this, AInbox](TObject*) { AInbox ? ShowInbox() : ShowOutbox(); };
    return b;
  };
  btnInbox = toggle("btnInbox", "Skrzynka odbiorcza", 6, true);
  btnOutbox = toggle("btnOutbox", "Elementy wysłane", 150, false);
  // Matches the starting value of FInbox.
  btnInbox->SetDown(true);
  btnNew = PageButton(this, pBoxButtons, "btnNew", "Nowa wiadomość", 300, 5, 120, [this] { NewMessage(); });
  btnOpen = PageButton(this, pBoxButtons, "btnOpen", "Otwórz", 424, 5, 80, [this] { OpenMessage(); });
  btnReply = PageButton(this, pBoxButtons, "btnReply", "Odpowiedz", 508, 5, 90, [this] { ReplyMessage(); });
  btnDelete = PageButton(this, pBoxButtons, "btnDelete", "Usuń", 602, 5, 80, [this] { DeleteMessage(); });
  btnCloseBox = PageButton(this, pBoxButtons, "btnCloseBox", "Zamknij", 730, 5, 80, [this] { Close(); });
  btnCloseBox->SetAnchors(akTop | akRight);
  lvMessages = PlaceControl<TLigGrid>(this, pBox, "lvMessages", 0, 38, 820, 488);
  lvMessages->SetAlign(alClient);
  lvMessages->SetSimpleMode(true);
  // ID gets no caption; FillList keeps the message's position in the list there.
  lvMessages->SetGridColumns(QStringLiteral("DATE_SEND,TITLE,PARTY,DATE_READ"), QStringLiteral("ID"),
                             QStringLiteral("Data wysłania,Temat,Nadawca,Data przeczytania"));
  lvMessages->DefineKeyColumns(QStringLiteral("ID"));
  lvMessages->SetColWidth(QStringLiteral("DATE_SEND"), 140);
  lvMessages->SetColWidth(QStringLiteral("TITLE"), 300);
  lvMessages->SetColWidth(QStringLiteral("PARTY"), 220);
  lvMessages->SetColWidth(QStringLiteral("DATE_READ"), 140);
  lvMessages->OnDblClick = [this](TObject*) { OpenMessage(); };

  // The message page.
  pMessage = PlaceControl<TLigPanel>(this, this, "pMessage", 0, 34, 820, 526);
  pMessage->SetAlign(alClient);
  auto* pFields = PlaceControl<TLigPanel>(this, pMessage, "pFields", 0, 0, 820, 70);
  pFields->SetAlign(alTop);
  eRecipients = PlaceControl<TLigEdit>(this, pFields, "eRecipients", 110, 8, 580, 22);
  eRecipients->SetCaption(QStringLiteral("Odbiorca(y) :"));
  eRecipients->SetReadOnly(true);
  eRecipients->SetShowHint(true);
  btnRecipients = PageButton(this, pFields, "btnRecipients", "Odbiorcy", 700, 5, 110, [this] { ChooseRecipients(); });
  eTitle = PlaceControl<TLigEdit>(this, pFields, "eTitle", 110, 38, 700, 22);
  eTitle->SetCaption(QStringLiteral("Temat :"));
  eTitle->SetMaxLength(255);
  auto* pMessageButtons = PlaceControl<TLigPanel>(this, pMessage, "pMessageButtons", 0, 488, 820, 38);
  pMessageButtons->SetAlign(alBottom);
  btnSend = PageButton(this, pMessageButtons, "btnSend", "Wyślij", 620, 5, 90, [this] { SendMessage(); });
  btnSend->SetAnchors(akTop | akRight);
  btnCloseMessage = PageButton(this, pMessageButtons, "btnCloseMessage", "Zamknij", 720, 5, 90, [this] { CloseMessage(); });
  btnCloseMessage->SetAnchors(akTop | akRight);
  mBody = PlaceControl<TLigMemo>(this, pMessage, "mBody", 0, 70, 820, 418);
  mBody->SetAlign(alClient);
  mBody->SetWordWrap(true);

  // Closing frees the window, so nothing may use it after it has closed.
  OnClose = [](TObject*, TCloseAction& AAction) { AAction = caFree; };

  // Direct-send mode is decided once, by the recipients given.
  DirectSendMessage = !RecpUsers.empty();
  // The given recipients arrive without a guaranteed description, so they are described before
  // ShowRecipients builds its text from Descr. The box is not read in this mode.
  if (DirectSendMessage) {
    std::vector<TUserMessage*> parties;
    for (auto& u : RecpUsers) parties.push_back(u.get());
    DescribeParties(parties, FDescriptions);
    ShowMessagePage(true);
    ShowRecipients();
  } else {
    pMessage->SetVisible(false);
    ReadBox();
  }
}

bool TfrmMessages::MessagePageShown() const { return pMessage->Visible(); }

// The way to the message page for a new message, a reply, direct sending and reading. AEditable is
// false just for reading: title and body are locked and the send button is hidden. CloseMessage is
// the way back.
void TfrmMessages::ShowMessagePage(bool AEditable) {
  pBox->SetVisible(false);
  pMessage->SetVisible(true);
  eTitle->SetReadOnly(!AEditable);
  mBody->SetReadOnly(!AEditable);
  btnSend->SetVisible(AEditable);
}

void TfrmMessages::ReadBox() {
  std::vector<std::unique_ptr<TTarvoMessage>> box = ReadMessageBox(FInbox, CurrentUser().UserCode());
  // Plain pointers into the box gathered above. They stay valid when the box is moved below,
  // because the parties live on the heap and the move passes on ownership alone.
  std::vector<TUserMessage*> parties;
  for (auto& m : box) {
    parties.push_back(m->UserSend.get());
    for (auto& r : m->UserRecp) parties.push_back(r.get());
  }
  DescribeParties(parties, FDescriptions);
  // Replaces the list on show and destroys its old messages, so a pointer from CurrentMessage must
  // not be used after ReadBox.
  Shown() = std::move(box);
  FillList();
}

void TfrmMessages::FillList() {
  // The same column shows the other side of the conversation: the sender in the inbox, the
  // recipient among the sent items.
  if (TColumnDesc* d = lvMessages->GetColDesc(QStringLiteral("PARTY")))
    d->Title = FInbox ? QStringLiteral("Nadawca") : QStringLiteral("Odbiorca");
  const auto& box = Shown();
  const int n = int(box.size());
  // Selection marks belong to the old rows, so they are dropped before the new row count is set.
  lvMessages->DeselectAllRows();
  lvMessages->SetCachedRowsCurrent(n);
  lvMessages->SetRowCount(lvMessages->FixedRows() + n);
  for (int i = 0; i < n; ++i) {
    const TTarvoMessage& m = *box[i];
    const int row = lvMessages->FixedRows() + i;
    // This is the index in the list, not the database ID. The third message gets "2" in row
    // FixedRows() + 2, and CurrentMessage uses that cell to return to box[2].
    lvMessages->SetCell(QStringLiteral("ID"), row, QString::number(i));
    lvMessages->SetCell(QStringLiteral("DATE_SEND"), row, FormatDateTime(QStringLiteral("c"), m.DateSend));
    lvMessages->SetCell(QStringLiteral("TITLE"), row, m.Title);
    lvMessages->SetCell(QStringLiteral("PARTY"), row,
                        FInbox ? m.UserSend->Descr : m.UserRecp.empty() ? QString() : m.UserRecp.front()->Descr);
    lvMessages->SetCell(QStringLiteral("DATE_READ"), row,
                        m.MsgRead ? FormatDateTime(QStringLiteral("c"), m.DateRead) : QStringLiteral("----"));
  }
  // An empty box has no data row that could become current.
  if (n > 0) lvMessages->SetCurrentRowOnGrid(lvMessages->FixedRows());
  lvMessages->Invalidate();
  btnInbox->SetDown(FInbox);
  btnOutbox->SetDown(!FInbox);
  // Sent items cannot be answered; ReplyMessage checks the same condition itself.
  btnReply->SetEnabled(FInbox);
}

void TfrmMessages::ShowInbox() {
  FInbox = true;
  ReadBox();
}

void TfrmMessages::ShowOutbox() {
  FInbox = false;
  ReadBox();
}

TTarvoMessage* TfrmMessages::CurrentMessage() {
  // An empty list has no current message, whatever the cell may contain. The range check below
  // also covers text that is no number or an index outside the list.
  if (lvMessages->CachedRowsCurrent() == 0) return nullptr;
  bool ok = false;
  const int i = lvMessages->GetCurrentRowCell(QStringLiteral("ID")).toInt(&ok);
  auto& box = Shown();
  return ok && i >= 0 && i < int(box.size()) ? box[i].get() : nullptr;
}

void TfrmMessages::MarkRead(TTarvoMessage& AMessage) {
  // Looking at a sent item must not count as the recipient having read it, and a message already
  // read keeps its first read date and address.
  if (!FInbox || AMessage.MsgRead) return;
  const qint64 address = UserAddressHash();
  // After a failed update the message stays unread in memory too, so the next opening tries again.
  if (!MarkMessageRead(AMessage, address)) return;
  AMessage.MsgRead = true;
  AMessage.IPRead = address;
}

void TfrmMessages::OpenMessage() {
  TTarvoMessage* m = CurrentMessage();
  if (!m) return;
  // The grid is not refreshed here; the new read date appears when CloseMessage reads the box
  // again.
  MarkRead(*m);
  eRecipients->SetCaption(QStringLiteral("Nadawca:"));
  eRecipients->SetText(m->UserSend->Descr);
  eRecipients->SetHint(m->UserSend->Descr);
  eTitle->SetText(m->Title);
  mBody->SetText(m->Body);
  btnRecipients->SetCaption(QStringLiteral("Odpowiedz"));
  ShowMessagePage(false);
}

void TfrmMessages::NewMessage() {
  // Drops the recipients left over from an earlier message or reply, which would otherwise receive
  // this one.
  RecpUsers.clear();
  eRecipients->SetCaption(QStringLiteral("Odbiorca(y):"));
  eRecipients->SetText(QString());
  eRecipients->SetHint(QString());
  eTitle->SetText(QString());
  mBody->SetText(QString());
  btnRecipients->SetCaption(QStringLiteral("Odbiorcy"));
  ShowMessagePage(true);
}

void TfrmMessages::ReplyMessage() {
  if (!FInbox) return;
  TTarvoMessage* m = CurrentMessage();
  if (!m) return;
  MarkRead(*m);
  RecpUsers.clear();
  // The copy brings the sender's Descr along, so ShowRecipients needs no new lookup, and it
  // survives when ReadBox replaces the list that m belongs to.
  RecpUsers.push_back(Copy(*m->UserSend));
  eTitle->SetText(QStringLiteral("RE: ") + m->Title);
  // The quoted text starts with an empty line, where the answer can be written above the original.
  mBody->SetText(QStringLiteral("\r\n") + m->UserSend->Descr + QStringLiteral(" napisał: ") + QStringLiteral("\r\n") +
                 m->Body);
  eRecipients->SetCaption(QStringLiteral("Odbiorca(y):"));
  btnRecipients->SetCaption(QStringLiteral("Odbiorcy"));
  ShowRecipients();
  ShowMessagePage(true);
}

void TfrmMessages::DeleteMessage() {
  TTarvoMessage* m = CurrentMessage();
  if (!m) return;
  if (!MsgQuestion(QStringLiteral("Czy usunąć wiadomość \"%1\"?").arg(m->Title))) return;
  // Here ID is the database key, so one row goes and the other party keeps its own copy.
  SQL::Delete(kTable, QStringLiteral("ID=%1").arg(m->ID));
  ReadBox();
}

void TfrmMessages::ShowRecipients() {
  QString text, hint;
  // The field puts "; " after every name, the last one included, while the hint has one name per
  // line for lists too long for the field.
  for (const auto& u : RecpUsers) {
    text += u->Descr + QStringLiteral("; ");
    hint += (hint.isEmpty() ? QString() : QStringLiteral("\r\n")) + u->Descr;
  }
  eRecipients->SetText(text);
  eRecipients->SetHint(hint);
}

void TfrmMessages::ChooseRecipients() {
  std::unique_ptr<TfrmMessageUsers> chooser(Make<TfrmMessageUsers>(this));
  // The chooser works on copies, so leaving it without OK keeps RecpUsers as it was. It appends to
  // this list, so earlier recipients remain.
  for (const auto& u : RecpUsers) chooser->Users.push_back(Copy(*u));
  if (chooser->ShowModal() != mrOk) return;
  RecpUsers = std::move(chooser->Users);
  chooser.reset();
  std::vector<TUserMessage*> parties;
  for (auto& u : RecpUsers) parties.push_back(u.get());
  // Newly chosen users have just a kind and a code. Those described before come from the cache
  // without a read.
  DescribeParties(parties, FDescriptions);
  eRecipients->SetCaption(QStringLiteral("Odbiorca(y):"));
  ShowRecipients();
}

void TfrmMessages::SendMessage() {
  // A blank title or a missing recipient stops the sending without a message; an empty body is
  // allowed. The trimming serves this test, and the title is stored as typed.
  if (eTitle->Text().trimmed().isEmpty() || RecpUsers.empty()) return;
  TTarvoMessage m;
  // Copies leave RecpUsers intact, so the user can try again after a failed insert.
  for (const auto& u : RecpUsers) m.UserRecp.push_back(Copy(*u));
  m.Title = eTitle->Text();
  m.Body = mBody->Text();
  // Kind and user code are what ReadMessageBox filters sent items by. The other sender fields keep
  // their defaults, 0 and a blank code.
  m.UserSend->UserType = kPartyUser;
  m.UserSend->UserCode = CurrentUser().UserCode();
  if (!InsertMessage(m, UserAddressHash())) {
    MsgError(QStringLiteral("Wystąpił błąd podczas wysyłania wiadomości"));
    // The page stays open with the typed text.
    return;
  }
  CloseMessage();
}

void TfrmMessages::CloseMessage() {
  // A window made with recipients has no box to return to, so sending or closing ends it.
  if (DirectSendMessage) {
    Close();
    return;
  }
  pMessage->SetVisible(false);
  pBox->SetVisible(true);
  // Reading again brings in a message just sent or a read date just set.
  ReadBox();
}

void RegisterMessagesWindow() {
  RegisterFormKind(kFormKind, [](TComponent* AOwner, int) -> TLigForm* {
    // No recipients are passed, so the window opens in box mode as an MDI child.
    return Make<TfrmMessages>(AOwner, fsMDIChild);
  });
}

}  // namespace Messaging
