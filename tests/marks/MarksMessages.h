#pragma once
// The marks' tests record every box, the program's own message box among
// them, in the fixture's recorder by its kind, and answer its questions
// from the recorder's queue.

#include <QString>
#include <algorithm>
#include <memory>

#include "platform/ui/UiTest.h"
#include "tests/foundation/link/MessageRecorder.h"

inline std::unique_ptr<UiTest::MessageCapture> CaptureMarksMessages(const std::shared_ptr<TMessageRecorder>& AMsgs) {
  auto capture = std::make_unique<UiTest::MessageCapture>();
  capture->Responder = [AMsgs](const TMessageCall& ACall) {
    static const char* const monit[] = {"error", "warning", "question", "question", "info", "question"};
    static const char* const kinds[] = {"error", "warning", "info", "question", "errorign"};
    const bool box = ACall.Function == QLatin1String("MsgMonit");
    const QString kind = QString::fromLatin1(box ? monit[std::clamp(ACall.Kind, 0, 5)] : kinds[std::clamp(ACall.Kind, 0, 4)]);
    AMsgs->Calls.push_back({kind, ACall.Text});
    if (kind != QLatin1String("question")) return int(mrOk);
    return AMsgs->Answer(ACall.Text) ? int(mrYes) : int(mrNo);
  };
  return capture;
}
