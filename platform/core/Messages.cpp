/*
 * Keeps the installed handler, the default handler and the interceptor in one shared record, and
 * carries messages through it. The five message functions all go through ReportMessage, which
 * packs the call for the interceptor and, if that declines, passes the text to the handler Current
 * picks. The wait window calls go straight to Current and skip the interceptor. Exceptions from
 * the interceptor or a handler end here and do not reach the caller.
 */
#include "platform/core/Messages.h"

#include <QtGlobal>

namespace {

const char* FunctionName(TMsgKind AKind) {
  switch (AKind) {
    case TMsgKind::Error: return "MsgError";
    case TMsgKind::Warning: return "MsgWarning";
    case TMsgKind::Info: return "MsgInfo";
    case TMsgKind::Question: return "MsgQuestion";
    case TMsgKind::ErrorIgn: return "ErrorIgn";
  }
  return "";
}

// A process without a user interface: the text goes to the debug log,
// questions are answered No.
class TLogMessages : public IMessages {
public:
  TModalResult Show(TMsgKind AKind, const QString& AText, const QString&) override {
    qWarning("%s: %s", FunctionName(AKind), qUtf8Printable(AText));
    // MsgQuestion accepts mrYes alone, so mrNone counts as No.
    return mrNone;
  }
};

struct TSeam {
  std::shared_ptr<IMessages> Installed;
  std::shared_ptr<IMessages> Default;
  TMessageInterceptor Interceptor;
};

// Built on first use, so a setter may run during static initialisation of another file.
TSeam& Seam() {
  static TSeam seam;
  return seam;
}

}  // namespace

void SetMessages(std::shared_ptr<IMessages> AMessages) { Seam().Installed = std::move(AMessages); }
std::shared_ptr<IMessages> InstalledMessages() { return Seam().Installed; }
void SetDefaultMessages(std::shared_ptr<IMessages> AMessages) { Seam().Default = std::move(AMessages); }

namespace {

// Held by each call: a box may install other messages while it is up.
std::shared_ptr<IMessages> Current() {
  // Made once and never null, so callers use the result of Current without a check.
  static const std::shared_ptr<IMessages> log = std::make_shared<TLogMessages>();
  const TSeam& s = Seam();
  if (s.Installed) return s.Installed;
  if (s.Default) return s.Default;
  return log;
}

}  // namespace


void SetMessageInterceptor(TMessageInterceptor AInterceptor) { Seam().Interceptor = std::move(AInterceptor); }
TMessageInterceptor MessageInterceptor() { return Seam().Interceptor; }

bool InterceptMessage(const TMessageCall& ACall, int& AResult) {
  // A copy: the interceptor may replace itself while it answers.
  const TMessageInterceptor interceptor = Seam().Interceptor;
  return interceptor && interceptor(ACall, AResult);
}

TModalResult ReportMessage(TMsgKind AKind, const QString& AText, const QString& AKey) {
  try {
    const TMessageCall call{QString::fromLatin1(FunctionName(AKind)), AText, AKey, int(AKind), 0};
    int result = mrNone;
    // Inside the try, so an interceptor that throws also ends in mrNone.
    if (InterceptMessage(call, result)) return result;
    return Current()->Show(AKind, AText, AKey);
  } catch (...) {
    // Reporting must never raise into the code that reports.
    return mrNone;
  }
}

void MsgError(const QString& AText) { ReportMessage(TMsgKind::Error, AText); }
void MsgWarning(const QString& AText) { ReportMessage(TMsgKind::Warning, AText); }
void MsgInfo(const QString& AText) { ReportMessage(TMsgKind::Info, AText); }
// A failure while asking gives mrNone and therefore reads as No.
bool MsgQuestion(const QString& AText) { return ReportMessage(TMsgKind::Question, AText) == mrYes; }
void ErrorIgn(const QString& AKey, const QString& AText) { ReportMessage(TMsgKind::ErrorIgn, AText, AKey); }

void ShowWaitWindow(const QString& AText) {
  try {
    Current()->ShowWaitWindow(AText);
  } catch (...) {
  }
}

void HideWaitWindow() {
  try {
    Current()->HideWaitWindow();
  } catch (...) {
  }
}
