#pragma once
// The one seam through which every layer talks to the user: the message
// functions (error, warning, information, a Yes/No question, and the error
// the user can silence by its key) and the wait window.
//
// A message goes first to the interceptor (tests capture calls there), then
// to the messages the program installs (SetMessages; the program's message
// box once InstallMonitMessages has run), and without those to the default
// the platform sets: its plain dialog once the UI layer is up, the debug log
// (questions answered No) in a process without one. The message functions
// never raise.

#include <QString>
#include <functional>
#include <memory>

using TModalResult = int;
constexpr TModalResult mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6,
                       mrNo = 7, mrAll = 8, mrNoToAll = 9, mrYesToAll = 10, mrClose = 11;

enum class TMsgKind { Error, Warning, Info, Question, ErrorIgn };

// Whoever shows the messages to the user.
class IMessages {
public:
  virtual ~IMessages() = default;
  // Shows one message; the modal result (mrYes answers a question Yes).
  // AKey is the silencing key of ErrorIgn, empty for the other kinds.
  virtual TModalResult Show(TMsgKind AKind, const QString& AText, const QString& AKey) = 0;
  virtual void ShowWaitWindow(const QString& AText) {}
  virtual void HideWaitWindow() {}
};

// The program's messages; null goes back to the default.
void SetMessages(std::shared_ptr<IMessages> AMessages);
std::shared_ptr<IMessages> InstalledMessages();
// The platform's own voice, used while the program has installed none.
void SetDefaultMessages(std::shared_ptr<IMessages> AMessages);

// One call of a message function: which function, its text and caption (the
// silencing key of ErrorIgn, the title of a dialog), the kind and the buttons
// offered.
struct TMessageCall {
  QString Function;
  QString Text;
  QString Caption;
  int Kind = 0;
  int Buttons = 0;
};

// Returns true when it answered the call itself (AResult then holds the
// modal result); nothing is then shown.
using TMessageInterceptor = std::function<bool(const TMessageCall& ACall, int& AResult)>;
void SetMessageInterceptor(TMessageInterceptor AInterceptor);
TMessageInterceptor MessageInterceptor();
// Every message function, and every box shown outside them, asks here first.
bool InterceptMessage(const TMessageCall& ACall, int& AResult);

// The message functions: the interceptor, then the installed messages or
// the default. A failure while showing gives mrNone.
TModalResult ReportMessage(TMsgKind AKind, const QString& AText, const QString& AKey = QString());
void MsgError(const QString& AText);
void MsgWarning(const QString& AText);
void MsgInfo(const QString& AText);
// True when the user answered Yes.
bool MsgQuestion(const QString& AText);
// An error box the user can silence for the rest of the run by its key (the
// call's caption is the key).
void ErrorIgn(const QString& AKey, const QString& AText);
void ShowWaitWindow(const QString& AText);
void HideWaitWindow();
