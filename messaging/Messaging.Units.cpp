/*
 * Joins the messaging windows to the screens that open them, by way of global hooks those screens
 * call. InstallMessagingUnitHooks hands the shell a start and an exit function; the start function
 * fills the hooks for the mail editor, mail manager, SMS window, address generator and internal
 * messages, and registers two windows. Several hooks are thin lambdas that fix the column names,
 * the template flag or the mail source and pass the caller's rows on. The exit function empties
 * the hooks and the SMS configuration cache, so a hook added on one side needs its counterpart on
 * the other.
 */
#include "messaging/Messaging.Units.h"

#include "messaging/Messages.h"

#include <memory>

#include "didactics/students/taDidPortal.h"
#include "didactics/students/taFrameDidStudentsList.h"
#include "didactics/units/taDidUnitStudents.h"
#include "messaging/Emails.Generate.h"
#include "messaging/InternalMessages.Message.h"
#include "messaging/InternalMessages.h"
#include "messaging/Mail.Editor.h"
#include "messaging/Mail.Manager.h"
#include "messaging/Messages.h"
#include "messaging/Messaging.Teachers.h"
#include "messaging/SMS.Config.h"
#include "messaging/SMS.Send.h"
#include "platform/ui/Forms.h"
#include "recruitment/operations/taEnrGroupOps.h"
#include "recruitment/registrations/taRegOpers.h"
#include "security/User.Accounts.GUI.h"
#include "shell/startup/Units.h"
#include "shell/tools/taMessageHandling.h"
#include "shell/tools/taTools_ListMessaging.h"
#include "shell/tools/taTools_Mail.h"

namespace Messaging {

// The compose window for a ready list, shown modally and freed.
void ShowSendToList(TRecipientList& ARecipients) {
  // Without an application object the window has no owner; the unique_ptr frees it in both cases
  // when the function returns.
  TComponent* owner = Application ? static_cast<TComponent*>(Application->MainForm()) : nullptr;
  std::unique_ptr<TfrmInternalMessagesMessage> form(Make<TfrmInternalMessagesMessage>(owner));
  form->SendToList(ARecipients);
  form->ShowModal();
}

// The accounts list as the mail manager's handler.
class TAdminUserMailHandler : public IMessageHandling {
public:
  // Holds the frame without owning it, so the frame has to outlive the handler; MailManagerHook
  // creates the handler as a local for a single call.
  explicit TAdminUserMailHandler(TframeAdminUser* AFrame) : FFrame(AFrame) {}
  bool AddressModification(int AID, const QString& AAddress, const QString& AAddressField) override {
    return FFrame->AddressModification(AID, AAddress, AAddressField);
  }
  void MessagesGenerator() override { FFrame->MessagesGenerator(); }
  void MessagePreparation(TObject*) override {}

private:
  TframeAdminUser* FFrame;
};

// The address generator over the caller's selection, shown modally; its
// outcome goes back to the caller.
void ShowGenerateEmails(TComponent* AOwner, const QString& ASelWhere, const QString& ASelTable,
                        const QString& AUpdateTable, const QString& AUpdateKey, TGenerateEmailsResult& AResult) {
  std::unique_ptr<TfrmGenerateEmails> form(Make<TfrmGenerateEmails>(AOwner));
  // The selection and the table to update are set before Prepare, so that it finds them in place.
  form->SQL_SelWhere = ASelWhere;
  form->SQL_SelTable = ASelTable;
  form->UpdateTable = AUpdateTable;
  form->UpdateKey = AUpdateKey;
  form->Prepare();
  AResult.ModalResult = form->ShowModal();
  // The outcome is copied out after the dialog closes and while the form still exists; the form is
  // freed on return.
  AResult.Generated = form->Generated;
  AResult.Failed = form->Failed;
  AResult.RaportPath = form->RaportPath;
}

// The SMS window over a table of EMAIL, MOBILE, IDFIELD, NAME, FORENAME, WHO
// and WHO_ID.
void ShowSMSSendOf(const TDbTable& ARows) { ShowSMSSend(GenericUsersOfTable(ARows)); }

// The mail manager for the didactic and recruitment windows: the template
// button only where the handler generates messages of its own (the student
// list's printouts, the candidate list's).
void ShowMailManagerFor(IMessageHandling* AHandler, TDbTable& ARows, const QString& ANames, const QString& AAddress,
                        const QString& AKey, bool ATemplate, TMailSource ASource) {
  // The argument order changes here: the key comes before the source and the address goes last.
  // Names, address and key are all QString, so a swapped pair would compile unnoticed.
  ShowMailManager(AHandler, ARows, ANames, ATemplate, AKey, ASource, AAddress);
}

void InstallListMessaging() {
  DidStudentsSmsHook = [](TComponent*, TDbTable& ARows) { ShowSMSSendOf(ARows); };
  DidStudentsGenerateEmailsHook = ShowGenerateEmails;
  UnitMailManagerHook = [](IMessageHandling* AHandler, TDbTable& ARows, const QString& ANames,
                           const QString& AAddress, int ASource, const QString& AKey) {
    // Only a TFrameDidStudentsList gets the template button; with another handler, or none, the
    // cast gives null and the flag is false. A source number other than msExterior counts as
    // msInterior.
    ShowMailManagerFor(AHandler, ARows, ANames, AAddress, AKey, dynamic_cast<TFrameDidStudentsList*>(AHandler) != nullptr,
                       ASource == msExterior ? msExterior : msInterior);
  };
  EnrMailManagerHook = [](IMessageHandling* AHandler, TDbTable& ARows, const QString& ANames, const QString& AAddress,
                          const QString& AKey) {
    // Having a handler at all is enough for the template button here; its class does not matter.
    ShowMailManagerFor(AHandler, ARows, ANames, AAddress, AKey, AHandler != nullptr, msInterior);
  };
  EnrSmsHook = [](TDbTable& ARows) { ShowSMSSendOf(ARows); };
  EnrInternalMessageHook = [](const TRecipientList& AList) {
    // ShowSendToList takes a non-const reference, so the constant list is copied into a local
    // first.
    TRecipientList list(AList);
    ShowSendToList(list);
  };
  // The registrations list generates its own letters (its print templates)
  // as the candidate list does.
  RegMailManagerHook = EnrMailManagerHook;
  // The Reg hooks take the value the Enr hooks hold at this moment, so the Enr assignments above
  // have to come first.
  RegSmsHook = EnrSmsHook;
  RegPortalMessageHook = EnrInternalMessageHook;
  ChargesSmsHook = [](TComponent*, TDbTable& ARows) { ShowSMSSendOf(ARows); };
  ChargesMailManagerHook = [](IMessageHandling* AHandler, TDbTable& ARows, const QString& ANames,
                              const QString& AAddress, const QString& AKey) {
    ShowMailManagerFor(AHandler, ARows, ANames, AAddress, AKey, true, msInterior);
  };
}

// Clears in the reverse order of InstallListMessaging. The Reg hooks hold their own copies, so
// emptying the Enr hooks would not empty them; each needs its own line.
void RemoveListMessaging() {
  ChargesMailManagerHook = nullptr;
  ChargesSmsHook = nullptr;
  RegPortalMessageHook = nullptr;
  RegSmsHook = nullptr;
  RegMailManagerHook = nullptr;
  EnrInternalMessageHook = nullptr;
  EnrSmsHook = nullptr;
  EnrMailManagerHook = nullptr;
  UnitMailManagerHook = nullptr;
  DidStudentsGenerateEmailsHook = nullptr;
  DidStudentsSmsHook = nullptr;
}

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
  Messaging::InstallListMessaging();
  SMSSendHook = [](TframeAdminUser*, TDbTable& ARows) { Messaging::ShowSMSSend(Messaging::GenericUsersOfTable(ARows)); };
  Messaging::RegisterInternalMessagesWindow();
  Messaging::RegisterMessagesWindow();
}

void FinalizeMessagingUnit() {
  SendToListHook = nullptr;
  SMSSendHook = nullptr;
  Messaging::RemoveTeacherMessaging();
  Messaging::RemoveListMessaging();
  MailManagerHook = nullptr;
  SetMailWindowHook({});
  // The cache owns the configurations, so a pointer got from GetConfig is dead after this; the
  // hooks above that open the SMS window are empty by now.
  Messaging::TSMSConfig::ClearCache();
  Messaging::UnregisterInternalMessagesWindow();
}

void InstallMessagingUnitHooks() {
  MessagingUnitInitialize = InitializeMessagingUnit;
  MessagingUnitFinalize = FinalizeMessagingUnit;
}
