#pragma once
// "Wysyłanie wiadomości SMS": the recipients of a list window with their
// mobile numbers checked and correctable, the text within what the
// configuration's character rules allow, the gateway balance, and the send
// through the server.

#include <QString>
#include <map>
#include <memory>

#include "Components/controls/LigForm.h"
#include "middletier/DataModel.Generic.User.h"
#include "middletier/MiddleTier.Functions.Params.h"

class TDbTable;
class TLigBitBtn;
class TLigComboBox;
class TLigEdit;
class TLigGrid;
class TLigLabel;
class TLigMemo;
class TLigNav;
class TLigPanel;

namespace Messaging {

class TSMSConfig;

// Users by their key text (WHO code, "_", id).
using TGenericUserDict = std::map<QString, std::unique_ptr<TGenericUser>>;

// The users of a result table (WHO, WHO_ID, NAME, FORENAME, EMAIL, MOBILE,
// IDFIELD; missing columns read empty), the first row of a key kept.
TGenericUserDict GenericUsersOfTable(const TDbTable& ATable);
// A user of a recipient view.
std::unique_ptr<TGenericUser> GenericUserOf(const ::TRecipient& ARecipient);

class TfrmSMSSend : public TLigForm {
public:
  // Takes the users over.
  TfrmSMSSend(TComponent* AOwner, TGenericUserDict ARecipients);
  ~TfrmSMSSend() override;
  QString ClassName() const override { return QStringLiteral("TfrmSMSSend"); }
  void AfterConstruction() override;

  void FillGrid();
  // A typed number of the grid row.
  void PhoneChanged(int ARow, const QString& AText);
  // The navigator's delete: the selected rows' users.
  void DeleteSelected();
  void TextChanged();
  void ConfigChanged();
  void RefreshInfo();
  void CheckLimit(bool AForce);
  // The send action's availability (also refreshes the counts).
  bool CanSend();
  void UpdateActions();
  // "Wyślij": true when the server took the messages.
  bool Send();

  int ValidRecipients() const;
  const TGenericUserDict& Recipients() const { return FRecipients; }
  TSMSParams& SMSParams() { return FSMSParams; }
  const TSMSConfig* Config() const;

  TLigPanel* pError = nullptr;
  TLigLabel* lError = nullptr;
  TLigGrid* gRecivers = nullptr;
  TLigNav* nav = nullptr;
  TLigComboBox* cbConfig = nullptr;
  TLigEdit* eSender = nullptr;
  TLigMemo* mText = nullptr;
  TLigLabel *lLimit = nullptr, *lSlugify = nullptr, *lRecipients = nullptr, *lCharsLeft = nullptr,
            *lExtended = nullptr;
  TLigBitBtn *btnSend = nullptr, *btnCancel = nullptr;

private:
  TGenericUser* UserOfRow(int ARow) const;
  void SetRowStatus(int ARow, const TGenericUser& AUser, bool AAfterEdit, bool ATyped);

  TGenericUserDict FRecipients;
  TSMSParams FSMSParams;
  bool FSettingText = false;
};

// Shows the window for the users (which it takes over) modally; 0.
int ShowSMSSend(TGenericUserDict ARecipients);

}  // namespace Messaging
