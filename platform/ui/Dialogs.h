#pragma once
// The platform's plain message dialog, and the seam where the program's
// message functions are intercepted (tests capture them there).

#include <QString>
#include <functional>
#include <initializer_list>

#include "platform/ui/Forms.h"

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
enum TMsgDlgBtn { mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbNoToAll, mbYesToAll, mbHelp,
                  mbClose };
using TMsgDlgButtons = std::initializer_list<TMsgDlgBtn>;

// One call of a message function: which function, its text and caption, the
// box kind and the buttons offered.
struct TMessageCall {
  QString Function;
  QString Text;
  QString Caption;
  int Kind = 0;
  int Buttons = 0;
};

// Returns true when it answered the call itself (AResult then holds the
// modal result); the box is then not shown.
using TMessageInterceptor = std::function<bool(const TMessageCall& ACall, int& AResult)>;
void SetMessageInterceptor(TMessageInterceptor AInterceptor);
TMessageInterceptor MessageInterceptor();
// Every message function asks here first.
bool InterceptMessage(const TMessageCall& ACall, int& AResult);

// A modal box with the text and the buttons; the modal result of the button.
int MessageDlg(const QString& AText, TMsgDlgType AType, TMsgDlgButtons AButtons);
void ShowMessage(const QString& AText);
