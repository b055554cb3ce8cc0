/*
 * Keeps the one process-wide debug object and sends diagnostic text to the debugger output or a
 * file; both outputs depend on Debug itself, so the service flag alone does not enable them.
 */
#include "foundation/tools/Tools.Debug.h"

#include "platform/core/SysUtils.h"

#include <QFile>
#include <QtDebug>

TDebug& TDebug::Instance() {
  static TDebug instance;
  return instance;
}

TDebug& TDebug::Create() { throw Exception(QStringLiteral("Don't call me directly!")); }

void TDebug::ConsoleOutput(const QString& AMessage) const {
  if (Debug) qDebug().noquote() << AMessage;
}

void TDebug::SaveToFile(const QStringList& AData, const QString& AFileName) const {
  if (!Debug) return;
  QFile file(AFileName);
  // Truncate drops the earlier content; a newly created file is open to its owner only.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
    throw EFCreateError(QStringLiteral("Nie można utworzyć pliku %1: %2").arg(AFileName, file.errorString()));
  for (const QString& line : AData) file.write(line.toUtf8() + QByteArrayLiteral("\r\n"));
}
