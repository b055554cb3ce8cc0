#pragma once
// What a window offers the mail manager: writing a recipient's corrected
// address back, generating the messages, preparing one for an inner client.

#include <QString>

class TObject;

class IMessageHandling {
public:
  virtual ~IMessageHandling() = default;
  // The address of the row with AID written into its column AAddressField.
  virtual bool AddressModification(int AID, const QString& AAddress, const QString& AAddressField) = 0;
  virtual void MessagesGenerator() = 0;
  virtual void MessagePreparation(TObject* AInnerClient) = 0;
};
