/*
 * Starts detached programs and passes documents to one process-wide opener hook, or to xdg-open
 * when none is set.
 */
#include "platform/sys/Shell.h"

#include <QProcess>

namespace {
TOpenerHook& Opener() {
  static TOpenerHook hook;
  return hook;
}
}  // namespace

bool StartProgram(const QString& AProgram, const QStringList& AArguments, const QString& AWorkingFolder) {
  if (AProgram.isEmpty()) return false;
  return QProcess::startDetached(AProgram, AArguments, AWorkingFolder);
}

void SetOpenerHook(TOpenerHook AHook) { Opener() = std::move(AHook); }

bool OpenDocument(const QString& ADocument) {
  if (ADocument.trimmed().isEmpty()) return false;
  // With a hook set, its result is the answer and no process starts.
  if (Opener()) return Opener()(ADocument);
  return StartProgram(QStringLiteral("xdg-open"), {ADocument});
}
