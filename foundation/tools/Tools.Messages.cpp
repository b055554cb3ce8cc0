/*
 * Forwards each message to a static std::function the program may set, testing it first because
 * calling an empty one throws std::bad_function_call.
 */
#include "foundation/tools/Tools.Messages.h"

std::function<void(const QString&)> TToolsMessages::Warning;
std::function<void(const QString&)> TToolsMessages::Error;
std::function<bool(const QString&)> TToolsMessages::Question;

void TToolsMessages::MsgWarning(const QString& AText) {
  if (Warning) Warning(AText);
}

void TToolsMessages::MsgError(const QString& AText) {
  if (Error) Error(AText);
}

bool TToolsMessages::MsgQuestion(const QString& AText) { return Question ? Question(AText) : false; }
