#pragma once
// The loopback servers the self-update tests download from: Python's own
// HTTP server (checks the header "Schoolname" and basic authentication) and
// pyftpdlib (passive mode only), each serving a folder on a free port.

#include "tests/support/TestEnv.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>
#include <gtest/gtest.h>

class TPyServer {
public:
  // Starts the script of tests/shell with its arguments; Port() is 0 when it
  // did not come up.
  TPyServer(const QString& AScript, const QStringList& AArguments) {
    FProcess.setProgram(QStringLiteral("/usr/bin/python3"));
    FProcess.setArguments(QStringList{TestEnv::TestDataPath(QStringLiteral("shell/") + AScript)} + AArguments);
    FProcess.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    FProcess.start();
    if (!FProcess.waitForStarted(10000)) return;
    while (!FProcess.canReadLine() && FProcess.waitForReadyRead(20000)) {
    }
    FPort = FProcess.readLine().trimmed().toInt();
  }
  ~TPyServer() {
    FProcess.kill();
    FProcess.waitForFinished(5000);
  }
  int Port() const { return FPort; }

private:
  QProcess FProcess;
  int FPort = 0;
};

inline QByteArray ReadBytes(const QString& APath) {
  QFile f(APath);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void WriteBytes(const QString& APath, const QByteArray& ABytes) {
  QFile f(APath);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << APath.toStdString();
  f.write(ABytes);
}

inline QString Sha256Hex(const QByteArray& ABytes) {
  return QString::fromLatin1(QCryptographicHash::hash(ABytes, QCryptographicHash::Sha256).toHex());
}

// The JSON lines of a log file.
inline std::vector<QJsonObject> JsonLines(const QString& APath) {
  std::vector<QJsonObject> out;
  for (const QByteArray& line : ReadBytes(APath).split('\n'))
    if (!line.trimmed().isEmpty()) out.push_back(QJsonDocument::fromJson(line).object());
  return out;
}
