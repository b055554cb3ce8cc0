#pragma once
// The message functions through which the controls and windows report to
// the user: those of the message seam (MsgError, MsgWarning, MsgInfo,
// MsgQuestion, ErrorIgn). The program's message box speaks for the seam once
// InstallMonitMessages has run; until then the platform's plain dialog does.

#include "platform/core/Messages.h"
