#pragma once
// A capture on the message seam in place of the program's message box:
// records every message and wait window and answers questions from a queue
// (then with the default answer).

#include "platform/core/Messages.h"

#include <QString>
#include <QStringList>
#include <deque>
#include <memory>
#include <vector>

class TMessageRecorder : public IMessages {
public:
  struct TCall {
    QString Kind;  // "error", "warning", "info", "question", "errorign", "wait", "hide"
    QString Text;
  };
  std::vector<TCall> Calls;
  std::deque<bool> Answers;
  bool DefaultAnswer = false;

  TModalResult Show(TMsgKind AKind, const QString& AText, const QString&) override {
    Calls.push_back({KindName(AKind), AText});
    if (AKind != TMsgKind::Question) return mrOk;
    return Answer(AText) ? mrYes : mrNo;
  }
  void ShowWaitWindow(const QString& AText) override { Calls.push_back({"wait", AText}); }
  void HideWaitWindow() override { Calls.push_back({"hide", {}}); }

  // The answer to a question (already recorded).
  virtual bool Answer(const QString& AText) {
    if (Answers.empty()) return DefaultAnswer;
    const bool a = Answers.front();
    Answers.pop_front();
    return a;
  }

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

  static QString KindName(TMsgKind AKind) {
    switch (AKind) {
      case TMsgKind::Error: return QStringLiteral("error");
      case TMsgKind::Warning: return QStringLiteral("warning");
      case TMsgKind::Info: return QStringLiteral("info");
      case TMsgKind::Question: return QStringLiteral("question");
      case TMsgKind::ErrorIgn: return QStringLiteral("errorign");
    }
    return {};
  }
};

// Installs a recorder on the seam for as long as it lives, then puts back
// what was installed before.
class TRecordedMessages {
public:
  TRecordedMessages() : FPrevious(InstalledMessages()) { SetMessages(Recorder); }
  ~TRecordedMessages() { SetMessages(FPrevious); }
  TRecordedMessages(const TRecordedMessages&) = delete;
  TRecordedMessages& operator=(const TRecordedMessages&) = delete;
  TMessageRecorder* operator->() const { return Recorder.get(); }

  const std::shared_ptr<TMessageRecorder> Recorder = std::make_shared<TMessageRecorder>();

private:
  std::shared_ptr<IMessages> FPrevious;
};
