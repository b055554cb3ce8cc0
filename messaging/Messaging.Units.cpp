#include "messaging/Messaging.Units.h"

#include <memory>

#include "messaging/InternalMessages.Message.h"
#include "messaging/InternalMessages.h"
#include "messaging/Mail.Editor.h"
#include "messaging/Mail.Manager.h"
#include "messaging/Messaging.Teachers.h"
#include "messaging/SMS.Config.h"
#include "messaging/SMS.Send.h"
#include "platform/ui/Forms.h"
#include "security/User.Accounts.GUI.h"
#include "shell/startup/Units.h"
#include "shell/tools/taMessageHandling.h"
#include "shell/tools/taTools_Mail.h"

namespace Messaging {

// The compose window for a ready list, shown modally and freed.
void ShowSendToList(TRecipientList& ARecipients) {
  TComponent* owner = Application ? static_cast<TComponent*>(Application->MainForm()) : nullptr;
  std::unique_ptr<TfrmInternalMessagesMessage> form(Make<TfrmInternalMessagesMessage>(owner));
  form->SendToList(ARecipients);
  form->ShowModal();
}

// The accounts list as the mail manager's handler.
class TAdminUserMailHandler : public IMessageHandling {
public:
  explicit TAdminUserMailHandler(TframeAdminUser* AFrame) : FFrame(AFrame) {}
  bool AddressModification(int AID, const QString& AAddress, const QString& AAddressField) override {
    return FFrame->AddressModification(AID, AAddress, AAddressField);
  }
  void MessagesGenerator() override { FFrame->MessagesGenerator(); }
  void MessagePreparation(TObject*) override {}

private:
  TframeAdminUser* FFrame;
};

}  // namespace Messaging

void InitializeMessagingUnit() {
  SetMailWindowHook([](TWinControl*, TMailParams& AParams) { Messaging::ShowMailEditor(AParams); });
  MailManagerHook = [](TframeAdminUser* AFrame, TDbTable& ARows) {
    Messaging::TAdminUserMailHandler handler(AFrame);
    Messaging::ShowMailManager(&handler, ARows, QStringLiteral("NAME, FORENAME, CODE"), false, QStringLiteral("ID"),
                               Messaging::msInterior, QStringLiteral("EMAIL"));
  };
  SendToListHook = Messaging::ShowSendToList;
  Messaging::InstallTeacherMessaging();
  SMSSendHook = [](TframeAdminUser*, TDbTable& ARows) { Messaging::ShowSMSSend(Messaging::GenericUsersOfTable(ARows)); };
  Messaging::RegisterInternalMessagesWindow();
}

void FinalizeMessagingUnit() {
  SendToListHook = nullptr;
  SMSSendHook = nullptr;
  Messaging::RemoveTeacherMessaging();
  MailManagerHook = nullptr;
  SetMailWindowHook({});
  Messaging::TSMSConfig::ClearCache();
  Messaging::UnregisterInternalMessagesWindow();
}

void InstallMessagingUnitHooks() {
  MessagingUnitInitialize = InitializeMessagingUnit;
  MessagingUnitFinalize = FinalizeMessagingUnit;
}
