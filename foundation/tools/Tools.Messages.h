#pragma once
// How the tools of the foundation talk to the user: the message functions of
// the controls library, which is built after the foundation. The program
// installs them at start; until then warnings and errors are dropped and
// questions are answered No.

#include <QString>
#include <functional>

class TToolsMessages {
public:
  static std::function<void(const QString&)> Warning;
  static std::function<void(const QString&)> Error;
  // A Yes/No question; true for Yes.
  static std::function<bool(const QString&)> Question;

  static void MsgWarning(const QString& AText);
  static void MsgError(const QString& AText);
  static bool MsgQuestion(const QString& AText);
};
