#pragma once
// "Wiadomości": the window over the second message table, E_MESSAGES, whose
// rows are copies of one message between two parties (the recipient's copy
// and the sender's). Made with recipients it writes a message straight to
// them (direct-send mode); made without, it shows the user's inbox and sent
// items (box mode), opens, answers, deletes and writes messages to system
// users chosen in "Odbiorcy".

#include <QHash>
#include <QString>
#include <memory>
#include <vector>

#include "Components/controls/LigForm.h"
#include "platform/core/DateTime.h"

class TLigBitBtn;
class TLigEdit;
class TLigGrid;
class TLigLabel;
class TLigMemo;
class TLigPanel;
class TLigSpeedButton;

namespace Messaging {

// The party kinds of E_MESSAGES.
inline constexpr int kPartyStudent = 1;
inline constexpr int kPartyCandidate = 2;
inline constexpr int kPartyTeacher = 3;
inline constexpr int kPartyUser = 4;

// One party of a message.
class TUserMessage {
public:
  TUserMessage() = default;
  TUserMessage(const TUserMessage&) = default;
  TUserMessage& operator=(const TUserMessage&) = default;

  int UserType = 0;
  int StudentUnv = 0;
  int StudentAlbum = 0;
  int StudentDegno = 0;
  QString TeacherCode;
  int RecruitId = 0;
  int UserCode = 0;
  QString Descr;

  // The party within its kind, as the descriptions are cached by it.
  QString Key() const;
};

// One message: its sender, its recipients and what it says.
class TTarvoMessage {
public:
  int ID = 0;
  std::unique_ptr<TUserMessage> UserSend = std::make_unique<TUserMessage>();
  std::vector<std::unique_ptr<TUserMessage>> UserRecp;
  TDateTime DateSend;
  TDateTime DateRead;
  bool MsgRead = false;
  QString Title;
  QString Body;
  qint64 IPSend = 0;
  qint64 IPRead = 0;
};

// The description prefix of a kind ("Student: " ...); "NA" for any other.
QString PartyPrefix(int AKind);
// The SQL condition that finds a party's row in its table (texts as
// literals), and the table; both empty for a kind outside 1 to 4.
QString PartyTable(int AKind);
QString PartyCondition(const TUserMessage& AParty);
// Describes every party given: the prefix, then the surname and forename
// of its row; one read for each kind and key, remembered in ACache.
void DescribeParties(const std::vector<TUserMessage*>& AParties, QHash<QString, QString>& ACache);

// The user's inbox (AInbox) or sent items, newest first; empty when the
// box cannot be read.
std::vector<std::unique_ptr<TTarvoMessage>> ReadMessageBox(bool AInbox, int AUserCode);
// Marks read every copy of the message between its sender and its first
// recipient sent within 6 seconds of its send date.
bool MarkMessageRead(const TTarvoMessage& AMessage, qint64 AAddress);
// Two rows for every recipient: the recipient's copy, then the sender's.
// False at the first insert that failed (the rows before it stay).
bool InsertMessage(const TTarvoMessage& AMessage, qint64 AAddress);
// The workstation address hash of the logged-in user as a number; 0 when
// it is none.
qint64 UserAddressHash();

class TfrmMessages : public TLigForm {
public:
  // Box mode.
  explicit TfrmMessages(TComponent* AOwner, TFormStyle AStyle = fsNormal);
  // Direct-send mode to copies of the given parties (none: box mode).
  TfrmMessages(TComponent* AOwner, const std::vector<TUserMessage>& ARecpList, TFormStyle AStyle = fsNormal);
  ~TfrmMessages() override;
  QString ClassName() const override { return QStringLiteral("TfrmMessages"); }
  void AfterConstruction() override;

  std::vector<std::unique_ptr<TTarvoMessage>> InboxList;
  std::vector<std::unique_ptr<TTarvoMessage>> OutboxList;
  std::vector<std::unique_ptr<TUserMessage>> RecpUsers;
  bool DirectSendMessage = false;

  // Reads the box on show again and fills the list.
  void ReadBox();
  void ShowInbox();
  void ShowOutbox();
  bool InboxShown() const { return FInbox; }
  bool MessagePageShown() const;
  // The message of the list's current row; null without one.
  TTarvoMessage* CurrentMessage();
  void OpenMessage();
  void NewMessage();
  void ReplyMessage();
  void DeleteMessage();
  // "Odbiorcy": the recipients chosen in the user chooser.
  void ChooseRecipients();
  void SendMessage();
  // "Zamknij" on the message page and on the box page.
  void CloseMessage();
  // The recipient field and its hint from the recipients.
  void ShowRecipients();

  TLigLabel* labHeader = nullptr;
  TLigPanel *pBox = nullptr, *pMessage = nullptr;
  TLigSpeedButton *btnInbox = nullptr, *btnOutbox = nullptr;
  TLigBitBtn *btnNew = nullptr, *btnOpen = nullptr, *btnReply = nullptr, *btnDelete = nullptr, *btnCloseBox = nullptr;
  TLigGrid* lvMessages = nullptr;
  TLigEdit *eRecipients = nullptr, *eTitle = nullptr;
  TLigMemo* mBody = nullptr;
  TLigBitBtn *btnRecipients = nullptr, *btnSend = nullptr, *btnCloseMessage = nullptr;

private:
  void ShowMessagePage(bool AEditable);
  void FillList();
  void MarkRead(TTarvoMessage& AMessage);
  std::vector<std::unique_ptr<TTarvoMessage>>& Shown() { return FInbox ? InboxList : OutboxList; }

  bool FInbox = true;
  QHash<QString, QString> FDescriptions;
};

// The window in the main window's kind table (box mode, from the menu).
void RegisterMessagesWindow();

}  // namespace Messaging
