#pragma once
// The compose window "Tworzenie wiadomości": a message to students,
// teachers, candidates or system users, written empty, as a reply or a
// forward of an inbox message, or to a ready list of a list window
// (SendToList). It searches the persons of one kind, collects them in the
// recipient list and stores the message through the message store.

#include <QString>
#include <memory>

#include "Components/controls/LigForm.h"
#include "messaging/InternalMessages.DB.h"

class TLigBitBtn;
class TLigCheckBox;
class TLigComboBox;
class TLigEdit;
class TLigFilter;
class TLigGrid;
class TLigMemo;
class TLigPanel;

namespace Messaging {

class TframeMsgSignature;

enum TMessageAction { maForward, maReply };

// The most recipients a message may have.
inline constexpr int kMaxMessageRecipients = 300;
// The warning of a longer list.
QString TooManyRecipientsText();

class TfrmInternalMessagesMessage : public TLigForm {
public:
  explicit TfrmInternalMessagesMessage(TComponent* AOwner);
  ~TfrmInternalMessagesMessage() override;
  QString ClassName() const override { return QStringLiteral("TfrmInternalMessagesMessage"); }
  void AfterConstruction() override;

  void LoadBoxes(TMessageBoxes* AMessageBoxes, IInternalMessagesDB* AIMDB);
  void CloneMessage(int AIndex, TMessageAction AMode, TBoxType ABox);
  // A message to a ready list of one kind; the caller keeps the list.
  void SendToList(TRecipientList& ARecipientList);

  void cbKindChange();
  void Search();
  void AddSelected();
  void ShowRecipients();
  // "Wyślij": true when the message was stored (the window then closes).
  bool Send();

  TRecipientList& RecipientList() const { return *FRecipientList; }
  const TRecipientList& SearchResult() const { return *FSearchResult; }
  bool FromList() const { return FFromList; }

  TLigPanel *pLeft = nullptr, *pLeftTop = nullptr, *pRight = nullptr;
  TLigEdit* eTitle = nullptr;
  TLigFilter* lfRecipients = nullptr;
  TLigCheckBox* chbReadRequired = nullptr;
  TframeMsgSignature* frameSignature = nullptr;
  TLigMemo* mBody = nullptr;
  TLigBitBtn *btnSend = nullptr, *btnCancel = nullptr, *btnSearch = nullptr, *btnAdd = nullptr;
  TLigEdit* eSearch = nullptr;
  TLigComboBox* cbKind = nullptr;
  TLigGrid* ogHits = nullptr;

  bool FModified = false;

private:
  // The ticks of the recipient list into the recipients' Selected.
  void TakeTicks();
  void ClearHits();

  TMessageBoxes* FMessageBoxes = nullptr;
  IInternalMessagesDB* FIMDB = nullptr;
  std::unique_ptr<TInternalMessagesDB> FOwnIMDB;
  TRecipientList FOwnRecipients;
  TRecipientList* FRecipientList = &FOwnRecipients;
  std::unique_ptr<TRecipientList> FSearchResult;
  bool FFromList = false;
};

// The line-break marker of stored texts as line breaks.
QString MarkersToLineBreaks(const QString& AText);

}  // namespace Messaging
