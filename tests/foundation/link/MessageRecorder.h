#pragma once
// Stands in for the message functions and the wait window: records every call
// and answers questions from a queue (then with the default answer).

#include "foundation/link/DbAP_Hooks.h"

#include <QString>
#include <QStringList>
#include <deque>

class TMessageRecorder : public IAPMessages {
public:
  struct TCall {
    QString Kind;  // "error", "warning", "info", "question", "wait", "hide"
    QString Text;
  };
  std::vector<TCall> Calls;
  std::deque<bool> Answers;
  bool DefaultAnswer = false;

  void MsgError(const QString& AText) override { Calls.push_back({"error", AText}); }
  void MsgWarning(const QString& AText) override { Calls.push_back({"warning", AText}); }
  void MsgInfo(const QString& AText) override { Calls.push_back({"info", AText}); }
  bool MsgQuestion(const QString& AText) override {
    Calls.push_back({"question", AText});
    if (Answers.empty()) return DefaultAnswer;
    const bool a = Answers.front();
    Answers.pop_front();
    return a;
  }
  void ShowWaitWindow(const QString& AText) override { Calls.push_back({"wait", AText}); }
  void HideWaitWindow() override { Calls.push_back({"hide", {}}); }

  // The calls of one kind, in order.
  QStringList Of(const QString& AKind) const {
    QStringList out;
    for (const TCall& c : Calls)
      if (c.Kind == AKind) out << c.Text;
    return out;
  }
  // The message boxes only (no wait window), as "kind: text".
  QStringList Boxes() const {
    QStringList out;
    for (const TCall& c : Calls)
      if (c.Kind != "wait" && c.Kind != "hide") out << c.Kind + ": " + c.Text;
    return out;
  }
  void Clear() { Calls.clear(); }
};
