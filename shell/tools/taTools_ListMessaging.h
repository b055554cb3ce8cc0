#pragma once
// The messaging windows for lists of folders that do not link messaging
// (the charges window): the rows of the recipients read by the list, handed
// to the SMS window or to the mail manager with the list as the message
// handler. Messaging installs them; until then the lists' buttons stay
// disabled.
//   ChargesSmsHook: rows of EMAIL, MOBILE, IDFIELD, NAME, FORENAME, WHO and
//     WHO_ID.
//   ChargesMailManagerHook: the rows, the fields shown, the address field
//     and the key field.

#include <QString>
#include <functional>

class IMessageHandling;
class TComponent;
class TDbTable;

inline std::function<void(TComponent* AOwner, TDbTable& ARecipients)> ChargesSmsHook;
inline std::function<void(IMessageHandling* AHandler, TDbTable& ARecipients, const QString& AShownFields,
                          const QString& AAddressField, const QString& AKey)>
    ChargesMailManagerHook;
