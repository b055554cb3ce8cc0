#include "platform/core/SysUtils.h"

Exception::Exception(const QString& AMessage) : FMessage(AMessage), FUtf8(AMessage.toUtf8()) {}

void Exception::SetMessage(const QString& AMessage) {
  FMessage = AMessage;
  FUtf8 = AMessage.toUtf8();
}

void Abort() { throw EAbort(QStringLiteral("Operation aborted")); }
