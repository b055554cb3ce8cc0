#pragma once
// The internal message store shared with the portal: messages (G_MESSAGES),
// each party's state of a message (G_MESSAGE_STATUS) and announcements
// (G_MESSAGES_GLOBAL), their in-memory boxes and the SQL layer over them.
// Nothing here deletes a row: a deleted message changes its party's status
// row, a deleted announcement gets the zero date-time as its expiry.

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "foundation/utils/StudyVector.h"
#include "platform/core/DateTime.h"
#include "security/Messaging.Recipients.h"

namespace Messaging {

// The STATUS of a status row, in ordinal order.
enum TMessageType {
  mtSend = 0,         // the sender's: sent box
  mtNewUnread = 1,    // a recipient's, not read yet: inbox
  mtSendDeleted = 2,  // the sender's, deleted: trash
  mtNewRead = 3,      // a recipient's, read: inbox
  mtSendRemoved = 4,  // the sender's, removed from the trash
  mtNewDeleted = 5,   // a recipient's, deleted: trash
  mtDraft = 6,        // never written
  mtNewRemoved = 7    // a recipient's, removed from the trash
};

enum TBoxType { btInbox, btSendBox, btTrash, btAnnoucement };

enum TAnnoucementStatus { asAll, asActive, asDeleted, asExpired, asNeverExpires };

// The announcement audience kinds and their names.
inline constexpr int kAudienceStudents = 101, kAudienceTeachers = 102, kAudienceCandidates = 103,
                     kAudienceUsers = 104;
QString AudienceName(int AKind);

// The party kind of the system's users.
inline constexpr int kSystemUser = 4;

class TMessageStatus {
public:
  int ID = 0;
  TMessageType Status = mtSend;
  int MessageID = 0;
  QString User;  // not read: nothing shows it
  int UserID = 0, UserType = 0;
  TDateTime ChangeTime;
  int ChangeIP = 0;
};

class TMessage {
public:
  TMessage() : TMessage(TMessageStatus()) {}
  explicit TMessage(const TMessageStatus& AStatus);
  TMessage(const TMessage& AMsg);  // deep
  TMessage& operator=(const TMessage&) = delete;

  TDateTime CreateTime;
  QString Title, Body;
  TRecipient Sender;
  bool ReadReqiured = false;
  TMessageStatus FMessageStatus;
  TRecipientList RecipientList;

  int MessageID() const { return FMessageStatus.MessageID; }
  void SetMessageID(int AValue) { FMessageStatus.MessageID = AValue; }
  int StatusID() const { return FMessageStatus.ID; }
  void SetStatusID(int AValue) { FMessageStatus.ID = AValue; }
  TMessageType Status() const { return FMessageStatus.Status; }
  void SetStatus(TMessageType AValue) { FMessageStatus.Status = AValue; }
  // The HEADER: the sender's entry, then each recipient's, ";"-separated;
  // an entry is "surname:forename:kind:id:number:title". A ":" or ";" in a
  // name or number is written as a blank, so the fields never shift.
  QString Header() const;
  QString GetRecipients() const { return RecipientList.GetRecipients(); }
};

// The entry text of one party (see TMessage::Header).
QString HeaderEntry(const TRecipient& ARecipient);
// Reads a HEADER: the first entry into ASender, the others appended to
// ARecipients (five fields each; the title is not read back).
void ReadHeader(const QString& AHeader, TRecipient& ASender, TRecipientList& ARecipients);
// The text with every ":" and ";" as a blank.
QString HeaderField(const QString& AText);

// An owning list of items, newest first, page after page.
template <typename T>
class TPagedBox {
public:
  int Count() const { return int(FItems.size()); }
  T& GetItem(int AIndex) const { return *FItems.at(std::size_t(AIndex)); }
  void Add(std::unique_ptr<T> AItem) { FItems.push_back(std::move(AItem)); }
  void Insert(int AIndex, std::unique_ptr<T> AItem) { FItems.insert(FItems.begin() + AIndex, std::move(AItem)); }
  void Delete(int AIndex) { FItems.erase(FItems.begin() + AIndex); }
  void Clear() { FItems.clear(); }
  // Takes the item out of the box and hands it over.
  std::unique_ptr<T> Extract(int AIndex) {
    std::unique_ptr<T> item = std::move(FItems.at(std::size_t(AIndex)));
    Delete(AIndex);
    return item;
  }
  // Appends the items of another box, which is freed.
  void AddList(std::unique_ptr<TPagedBox> AOther) {
    if (!AOther) return;
    for (auto& i : AOther->FItems) FItems.push_back(std::move(i));
  }
  // The index of the last page held: -1 for an empty box.
  int GetFetchedPages(int AMCount) const {
    if (AMCount <= 0) return -1;
    return Count() % AMCount != 0 ? Count() / AMCount : Count() / AMCount - 1;
  }

private:
  std::vector<std::unique_ptr<T>> FItems;
};

class TMessageBox : public TPagedBox<TMessage> {
public:
  // A copy of the message; the box's own one is freed.
  std::unique_ptr<TMessage> ExtractItem(int AIndex) {
    auto copy = std::make_unique<TMessage>(GetItem(AIndex));
    Delete(AIndex);
    return copy;
  }
  void AddList(std::unique_ptr<TMessageBox> AOther) {
    TPagedBox<TMessage>::AddList(std::unique_ptr<TPagedBox<TMessage>>(AOther.release()));
  }
};

// The inbox, sent box and trash of one user.
class TMessageBoxes {
public:
  TMessageBoxes();
  TMessageBox& GetBox(TBoxType AType) const;

private:
  std::unique_ptr<TMessageBox> FBoxes[3];
};

class TAnnoucement {
public:
  TStudyVector FRecipientVector;  // the audience
  TStudyVector DidacticVector;    // university, faculty, institute
  int RecipientSemno = 0;
  QString Sender, Recipient;
  int ID = 0;
  int FRecipientType = kAudienceStudents;
  TDateTime CreateTime;
  QString Title, TitleEN, Body, BodyEN, Header;
  int SenderID = 0;
  int FSenderType = kSystemUser;
  bool ReadRequired = false;

  TDateTime ExpireTime() const { return FExpireTime; }
  // 0 deleted, -1 never expires, before today expired, else active.
  void SetExpireTime(TDateTime AValue);
  TAnnoucementStatus Status() const { return FStatus; }
  // The audience description's items.
  QStringList GetItemList() const;

private:
  TDateTime FExpireTime{-1.0};
  TAnnoucementStatus FStatus = asNeverExpires;
};

class TAnnoucementBox : public TPagedBox<TAnnoucement> {
public:
  void AddList(std::unique_ptr<TAnnoucementBox> AOther) {
    TPagedBox<TAnnoucement>::AddList(std::unique_ptr<TPagedBox<TAnnoucement>>(AOther.release()));
  }
};

struct TAnnoucementBody {
  QString Body, BodyEN;
};

class IInternalMessagesDB {
public:
  virtual ~IInternalMessagesDB() = default;
  virtual std::unique_ptr<TMessageBox> GetMessages(TBoxType AMType, int AMCount, int AMPage, int AMOwner,
                                                   TDateTime ALastCheck) = 0;
  virtual std::unique_ptr<TAnnoucementBox> GetAnnoucements(int AMCount, int AMPage, TAnnoucementStatus AStatus) = 0;
  virtual bool SetAnnoucement(TAnnoucement& AAnnoucement) = 0;
  virtual QString GetMessageBody(int AMessageID) = 0;
  virtual TAnnoucementBody GetAnnoucementBody(int AAnnoucementID) = 0;
  virtual bool SetAnnoucementBodyTitle(const TAnnoucement& AAnnoucement) = 0;
  virtual std::unique_ptr<TRecipientList> SearchRecipient(int AKind, int AMCount, const QString& AText) = 0;
  virtual bool SetMessage(TMessage& AMsg) = 0;
  virtual bool UpdateStatus(int AStatusID, TMessageType AStatus, const QString& AUserIP) = 0;
  virtual bool UpdateExpireTime(int AAnnoucementID, TDateTime AExpireTime) = 0;
};

class TInternalMessagesDB : public IInternalMessagesDB {
public:
  std::unique_ptr<TMessageBox> GetMessages(TBoxType AMType, int AMCount, int AMPage, int AMOwner,
                                           TDateTime ALastCheck) override;
  std::unique_ptr<TAnnoucementBox> GetAnnoucements(int AMCount, int AMPage, TAnnoucementStatus AStatus) override;
  bool SetAnnoucement(TAnnoucement& AAnnoucement) override;
  QString GetMessageBody(int AMessageID) override;
  TAnnoucementBody GetAnnoucementBody(int AAnnoucementID) override;
  bool SetAnnoucementBodyTitle(const TAnnoucement& AAnnoucement) override;
  std::unique_ptr<TRecipientList> SearchRecipient(int AKind, int AMCount, const QString& AText) override;
  // One transaction: the message and every status row, or nothing.
  bool SetMessage(TMessage& AMsg) override;
  bool UpdateStatus(int AStatusID, TMessageType AStatus, const QString& AUserIP) override;
  bool UpdateExpireTime(int AAnnoucementID, TDateTime AExpireTime) override;

  static bool IsRecipientArchival(const QString& ARecKind) { return ARecKind.trimmed() == QLatin1String("101"); }
};

// The condition of the announcements of a status; empty for asAll.
QString AnnoucementCondition(TAnnoucementStatus AStatus);

}  // namespace Messaging
