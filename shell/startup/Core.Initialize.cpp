/*
 * Settles the program folder and its closing slash first, because the log folder and the default
 * ini path are built from it by plain joining.
 */
#include "shell/startup/Core.Initialize.h"

#include "shell/settings/taSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

void InitializeCore() {
  const TStrings* params = TASettings() ? TASettings()->Params.get() : nullptr;
  const auto param = [&](const char* AName) { return params ? params->Values(QString::fromLatin1(AName)) : QString(); };

  ProgramFolder = param("-cd").isEmpty() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
  if (!ProgramFolder.endsWith(u'/')) ProgramFolder += u'/';
  LogFolder = ProgramFolder + QStringLiteral("log/");

  const QString ini = param("-ini");
  if (ini.isEmpty()) {
    IniPath = ProgramFolder + QStringLiteral("tarvo.ini");
    return;
  }
  // A bare name such as "x.ini" is looked up in the program folder; a value with a slash is used
  // as given.
  IniPath = ini.contains(u'/') || ini.contains(u'\\') ? ini : ProgramFolder + ini;
  if (!QFileInfo(IniPath).isFile()) throw EInitializationException(QStringLiteral("Brak pliku INI: ") + IniPath);
}
