/*
 * Sends the user messages of the program through one function, Show. It offers each message to
 * InterceptMessage first, then to the handler set by SetLigMessageHandler, and falls back to the
 * platform's plain dialog.
 */
#include "Components/controls/LigMessages.h"

#include "platform/ui/Dialogs.h"

namespace {

// Shared by the whole program; setting a new handler replaces the old one, and an empty one brings
// back the plain dialog.
TLigMessageHandler GHandler;

const char* FunctionName(TLigMsgKind AKind) {
  switch (AKind) {
    case TLigMsgKind::Error: return "MsgError";
    case TLigMsgKind::Warning: return "MsgWarning";
    case TLigMsgKind::Info: return "MsgInfo";
    case TLigMsgKind::Question: return "MsgQuestion";
    case TLigMsgKind::ErrorIgn: return "ErrorIgn";
  }
  return "";
}

int Show(TLigMsgKind AKind, const QString& AText, const QString& AKey) {
  try {
    TMessageCall call{QString::fromLatin1(FunctionName(AKind)), AText, AKey, int(AKind), 0};
    int result = mrNone;
    if (InterceptMessage(call, result)) return result;
    if (GHandler) return GHandler(AKind, AText, AKey);
    switch (AKind) {
      case TLigMsgKind::Question: return MessageDlg(AText, mtConfirmation, {mbYes, mbNo});
      case TLigMsgKind::Warning: return MessageDlg(AText, mtWarning, {mbOK});
      case TLigMsgKind::Info: return MessageDlg(AText, mtInformation, {mbOK});
      // Error and ErrorIgn share this dialog, which does not show the key.
      default: return MessageDlg(AText, mtError, {mbOK});
    }
  } catch (...) {
    // Reporting must never raise into the code that reports.
    return mrNone;
  }
}

}  // namespace

void SetLigMessageHandler(TLigMessageHandler AHandler) { GHandler = std::move(AHandler); }

void MsgError(const QString& AText) { Show(TLigMsgKind::Error, AText, QString()); }
void MsgWarning(const QString& AText) { Show(TLigMsgKind::Warning, AText, QString()); }
void MsgInfo(const QString& AText) { Show(TLigMsgKind::Info, AText, QString()); }
// Anything but mrYes counts as no, including the mrNone that Show returns after an exception.
bool MsgQuestion(const QString& AText) { return Show(TLigMsgKind::Question, AText, QString()) == mrYes; }
void ErrorIgn(const QString& AKey, const QString& AText) { Show(TLigMsgKind::ErrorIgn, AText, AKey); }
