#include "messaging/Messaging.Units.h"

#include <memory>

#include "messaging/InternalMessages.Message.h"
#include "messaging/InternalMessages.h"
#include "messaging/SMS.Config.h"
#include "messaging/SMS.Send.h"
#include "platform/ui/Forms.h"
#include "security/User.Accounts.GUI.h"
#include "shell/startup/Units.h"

namespace Messaging {

// The compose window for a ready list, shown modally and freed.
void ShowSendToList(TRecipientList& ARecipients) {
  TComponent* owner = Application ? static_cast<TComponent*>(Application->MainForm()) : nullptr;
  std::unique_ptr<TfrmInternalMessagesMessage> form(Make<TfrmInternalMessagesMessage>(owner));
  form->SendToList(ARecipients);
  form->ShowModal();
}

}  // namespace Messaging

void InitializeMessagingUnit() {
  SendToListHook = Messaging::ShowSendToList;
  SMSSendHook = [](TframeAdminUser*, TDbTable& ARows) { Messaging::ShowSMSSend(Messaging::GenericUsersOfTable(ARows)); };
  Messaging::RegisterInternalMessagesWindow();
}

void FinalizeMessagingUnit() {
  SendToListHook = nullptr;
  SMSSendHook = nullptr;
  Messaging::TSMSConfig::ClearCache();
  Messaging::UnregisterInternalMessagesWindow();
}

void InstallMessagingUnitHooks() {
  MessagingUnitInitialize = InitializeMessagingUnit;
  MessagingUnitFinalize = FinalizeMessagingUnit;
}
