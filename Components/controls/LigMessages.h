#pragma once
// The message functions through which the controls and windows report to
// the user. The program's message box installs its own handler at start;
// until then the call goes through the platform's message seam (where tests
// capture it) and then to the platform's plain dialog. The functions never
// raise.

#include <QString>
#include <functional>

enum class TLigMsgKind { Error, Warning, Info, Question, ErrorIgn };

// The handler answers with a modal result (mrYes / mrNo for questions).
// AKey is the silencing key of ErrorIgn, empty otherwise.
using TLigMessageHandler = std::function<int(TLigMsgKind AKind, const QString& AText, const QString& AKey)>;
void SetLigMessageHandler(TLigMessageHandler AHandler);

void MsgError(const QString& AText);
void MsgWarning(const QString& AText);
void MsgInfo(const QString& AText);
// True when the user answered Yes.
bool MsgQuestion(const QString& AText);
// An error box the user can silence for the rest of the run by its key (the
// seam passes the key as the call's caption).
void ErrorIgn(const QString& AKey, const QString& AText);
