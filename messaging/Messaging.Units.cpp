#include "messaging/Messaging.Units.h"

#include <memory>

#include "messaging/InternalMessages.Message.h"
#include "messaging/InternalMessages.h"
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
  Messaging::RegisterInternalMessagesWindow();
}

void FinalizeMessagingUnit() {
  SendToListHook = nullptr;
  Messaging::UnregisterInternalMessagesWindow();
}

void InstallMessagingUnitHooks() {
  MessagingUnitInitialize = InitializeMessagingUnit;
  MessagingUnitFinalize = FinalizeMessagingUnit;
}
