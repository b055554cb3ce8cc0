#pragma once
// Real TLS peers for the socket tests: certificates made with the openssl
// command in a temporary folder, and `openssl s_server` as the server.

#include "tests/support/TestEnv.h"

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <memory>

// A trusted CA with a server certificate for localhost and 127.0.0.1, a
// certificate of the same CA for another name, and a second, untrusted CA with
// its own localhost certificate.
class TTestPki {
public:
  TTestPki();
  QString CAFile() const { return FDir.File("ca.pem"); }
  QString UntrustedCAFile() const { return FDir.File("rogue-ca.pem"); }
  // Base names of certificate/key pairs: "server", "othername", "rogue".
  QString Cert(const QString& AName) const { return FDir.File(AName + ".pem"); }
  QString Key(const QString& AName) const { return FDir.File(AName + ".key"); }

private:
  void Run(const QStringList& AArgs);
  void MakeCA(const QString& AName, const QString& ASubject);
  void MakeCert(const QString& AName, const QString& ACA, const QString& ASubject, const QString& ASan);
  TempDir FDir;
};

// `openssl s_server` on a free loopback port: bytes written with Write go to
// the connected client, what the client sends shows up in Received().
class TSServer {
public:
  TSServer(const TTestPki& APki, const QString& ACertName, const QStringList& AExtra = {});
  ~TSServer();
  QString Port() const { return FPort; }
  void Write(const QByteArray& AData);
  // Waits up to AWaitMs for ANeedle to appear in what the server printed.
  bool WaitReceived(const QByteArray& ANeedle, int AWaitMs = 5000);
  QByteArray Received();
  void Kill();

private:
  std::unique_ptr<QProcess> FProc;
  QString FPort;
  QByteArray FOut;
};
