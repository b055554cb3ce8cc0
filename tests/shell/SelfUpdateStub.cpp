// A small client built from the real self-update code, once as version
// 1.0.0 and once as 1.0.1 (STUB_VERSION). It runs the update step the way
// the login window does: the command line into the settings, the folders
// fixed, the server configuration text (from the file TARVO_STUB_CONFIG)
// read, then SelfUpdate. Each run appends one JSON line to TARVO_STUB_LOG:
// its version, file name, arguments, ini path, the messages it showed and
// how it ended; the exit code is the program end it requested (0 when the
// login would go on).
#include "platform/core/Messages.h"
#include "shell/settings/taSettings.h"
#include "shell/startup/Core.Initialize.h"
#include "shell/startup/taProgram.h"
#include "shell/tools/taTools.h"
#include "shell/update/SelfUpdate.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList arguments = app.arguments().mid(1);
  QStringList messages;
  SetMessageInterceptor([&](const TMessageCall& ACall, int& AResult) {
    messages << ACall.Text;
    AResult = mrOk;
    return true;
  });
  CreateTASettings();
  TASettings()->Params = TOOL_ReadCommandLine(arguments);
  QString result;
  try {
    InitializeCore();
    QFile config(qEnvironmentVariable("TARVO_STUB_CONFIG"));
    if (!config.open(QIODevice::ReadOnly)) return 10;
    const QString text = QString::fromUtf8(config.readAll());
    TASettings()->LoadConfig(text);
    TSelfUpdateContext context = CurrentSelfUpdateContext(text);
    context.OwnVersion = QStringLiteral(STUB_VERSION);
    result = SelfUpdate(context) == TSelfUpdateResult::HandedOver ? "handed over" : "continue";
  } catch (const Exception& e) {
    messages << e.Message();
    result = "exception";
  }
  const int code = ProgramEndRequested() ? int(RequestedExitCode()) : 0;
  QJsonObject line{{"version", STUB_VERSION},
                   {"file", QFileInfo(app.applicationFilePath()).fileName()},
                   {"args", QJsonArray::fromStringList(arguments)},
                   {"ini", IniPath},
                   {"messages", QJsonArray::fromStringList(messages)},
                   {"result", result},
                   {"exit", code}};
  QFile log(qEnvironmentVariable("TARVO_STUB_LOG"));
  // One write per line, appended: runs that overlap never mix their lines.
  if (log.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
    log.write(QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n');
  FreeTASettings();
  return code;
}
