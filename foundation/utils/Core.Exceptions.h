#pragma once
// The program's own exception classes; each carries only its message.

#include "platform/core/SysUtils.h"

// A file transfer to the application server failed.
TARVO_DECLARE_EXCEPTION(EAPTransmissionError, Exception);
// A value failed validation; the catcher shows the message to the user.
TARVO_DECLARE_EXCEPTION(EValidationError, Exception);
// An operation ended with a warning: a transaction is committed and the
// message shown as a warning, where any other exception rolls it back.
TARVO_DECLARE_EXCEPTION(EWarningException, Exception);
// The data-rights filter refused a change of a table.
TARVO_DECLARE_EXCEPTION(EPermissionError, Exception);

// The refusal text of EPermissionError for a table.
QString PermissionErrorText(const QString& ATable);
