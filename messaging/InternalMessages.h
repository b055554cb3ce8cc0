#pragma once
// The message window "Wiadomości wewnętrzne": the user's inbox, sent items
// and trash of the message store, 20 to a page, and the announcements by
// status; reading, deleting, restoring, marking read, answering and the
// announcements' expiry. Every change is made in memory only after the
// store's update succeeded. Also the new-message alert of the main window's
// polling.

#include <QList>
#include <QString>
#include <functional>
#include <memory>

#include "Components/controls/LigForm.h"
#include "messaging/InternalMessages.DB.h"

class TLigBitBtn;
class TLigCheckBox;
class TLigComboBox;
class TLigDatePicker;
class TLigEdit;
class TLigFilter;
class TLigGrid;
class TLigLabel;
class TLigMemo;
class TLigPanel;

namespace Messaging {

inline constexpr int kPageSize = 20;

class TfrmInternalMessages : public TLigForm {
public:
  explicit TfrmInternalMessages(TComponent* AOwner);
  ~TfrmInternalMessages() override;
  QString ClassName() const override { return QStringLiteral("TfrmInternalMessages"); }
  void AfterConstruction() override;

  void FormCreate();
  void LoadMessages();
  void LoadAnnoucements();
  void ShowBox(TBoxType ABox);
  void RefreshInbox();
  void Older();
  void Newer();
  // The positions (in the box) of the selected rows, ascending.
  QList<int> SelectedPositions();
  void DeleteMessage();
  void RestoreMessage();
  void EmptyTrash();
  void MarkRead();
  // "Zmień" (the picked expiry) or "Usuń" (the zero date-time).
  void ChangeExpiry(bool ADelete);
  void StatusChange();
  void DisplayItem(int APosition);
  void UpdateAnnoucement();
  void NewMessage();
  // "Utwórz ogłoszenie" and "Duplikuj" (the current row's announcement).
  void NewAnnoucement();
  void DuplicateAnnoucement();
  void Answer(bool AReply);
  void chbExpireClick();

  TMessageBoxes& Boxes() const { return *FMessageBoxes; }
  TAnnoucementBox& Annoucements() const { return *FAnnoucementBox; }
  TBoxType ActiveBox() const { return FActiveBox; }
  int ActivePage() const { return FActivePage; }
  TDateTime LastCheck() const { return FLastCheck; }
  // The box on show's item at the grid's current row; -1 without one.
  int CurrentPosition();

  TLigBitBtn *btnNewAnnoucement = nullptr, *btnAnnoucementBox = nullptr, *btnNewMessage = nullptr,
             *btnInbox = nullptr, *btnSent = nullptr, *btnTrash = nullptr;
  TLigBitBtn *btnDelete = nullptr, *btnMarkRead = nullptr, *btnRestore = nullptr, *btnEmptyTrash = nullptr;
  TLigComboBox* cbStatus = nullptr;
  TLigBitBtn *btnNewer = nullptr, *btnOlder = nullptr, *btnChange = nullptr;
  TLigDatePicker* dtpExpire = nullptr;
  TLigCheckBox* chbExpire = nullptr;
  TLigGrid* ogMBox = nullptr;
  TLigPanel *pDisplay = nullptr, *pDisplayTop = nullptr;
  TLigEdit *eTitle = nullptr, *eTitleEN = nullptr, *eSender = nullptr, *eDate = nullptr;
  TLigFilter* lfRecipient = nullptr;
  TLigCheckBox* chbReadRequired = nullptr;
  TLigMemo *mBody = nullptr, *mBodyEN = nullptr;
  TLigBitBtn *btnDuplicate = nullptr, *btnReply = nullptr, *btnForward = nullptr, *btnUpdate = nullptr;

  // The compose and announcement windows shown modally (tests replace it).
  std::function<void(TCustomForm& AForm)> ShowCompose;

private:
  void SetBoxControls();
  void BoldButton(TLigBitBtn* AButton);
  void ClearGrid(int ARows);
  void SetDateTitle(const QString& ATitle);
  void ExpiryControlsForCurrentRow();
  TAnnoucementStatus FilterStatus() const;
  // Moves the selected messages of the box on show: each to its new status
  // (ANewStatus of its old one), and into ATarget's front (or out of every
  // box when ATarget is the trash's removal).
  void MoveSelected(const std::function<TMessageType(TMessageType)>& ANewStatus, bool ARestore);

  std::unique_ptr<TInternalMessagesDB> FIMDB;
  std::unique_ptr<TMessageBoxes> FMessageBoxes;
  std::unique_ptr<TAnnoucementBox> FAnnoucementBox;
  TDateTime FLastCheck;
  TBoxType FActiveBox = btInbox;
  int FActivePage = 0;
  int FShownMessage = -1;
};

// The alert text of a count of new messages.
QString NewMessageAlertText(int ACount);

class TfrmNewMessageAlert : public TLigForm {
public:
  explicit TfrmNewMessageAlert(TComponent* AOwner);
  QString ClassName() const override { return QStringLiteral("TfrmNewMessageAlert"); }
  void AfterConstruction() override;

  TLigLabel* labInfo = nullptr;
  TLigBitBtn *btnShow = nullptr, *btnHide = nullptr;
};

// Shows the alert; true when it was closed by "Pokaż" (AShow then runs).
bool ShowNewMessageAlert(int ACount, const std::function<void()>& AShow);

// The message window in the main window's modal registry and the alert in
// its polling.
void RegisterInternalMessagesWindow();
void UnregisterInternalMessagesWindow();

}  // namespace Messaging
