#pragma once
// The platform's plain message dialog. It hangs under the message seam of
// platform/core/Messages.h: it asks the seam's interceptor first (tests
// capture it there), and it is the seam's default voice in the UI layer.

#include <QString>
#include <functional>
#include <initializer_list>
#include <memory>

#include "platform/core/Messages.h"
#include "platform/ui/Forms.h"

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
enum TMsgDlgBtn { mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbNoToAll, mbYesToAll, mbHelp,
                  mbClose };
using TMsgDlgButtons = std::initializer_list<TMsgDlgBtn>;

// The message seam's default while the program has installed no messages of
// its own: the plain dialog below (a Yes/No confirmation for a question).
std::shared_ptr<IMessages> DialogMessages();

// A modal box with the text and the buttons; the modal result of the button.
int MessageDlg(const QString& AText, TMsgDlgType AType, TMsgDlgButtons AButtons);
void ShowMessage(const QString& AText);
