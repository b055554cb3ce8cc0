/*
 * Runs the openssl command as a child process, first to make certificates and then to act as the
 * TLS server. Certificates are files in one temporary folder, which a server reads by base name,
 * so the TTestPki object has to exist while servers start. A TSServer is ready once its
 * constructor returns, since that waits for the port in the server's output. That output gathers
 * in one buffer, which the waiting and reading methods extend and search. Setup failures throw
 * std::runtime_error with openssl's own text.
 */
#include "tests/platform/net/TlsPeer.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <stdexcept>

// A CA must come before the certificates it signs, because MakeCert reads its files. "rogue"
// carries the same names as "server", so only its issuer can get it refused.
TTestPki::TTestPki() {
  MakeCA("ca", "/CN=Tarvo Test CA");
  MakeCert("server", "ca", "/CN=localhost", "DNS:localhost,IP:127.0.0.1");
  MakeCert("othername", "ca", "/CN=other.example", "DNS:other.example,IP:10.9.8.7");
  MakeCA("rogue-ca", "/CN=Rogue CA");
  MakeCert("rogue", "rogue-ca", "/CN=localhost", "DNS:localhost,IP:127.0.0.1");
}

void TTestPki::Run(const QStringList& AArgs) {
  QProcess p;
  p.setWorkingDirectory(FDir.Path());
  p.start(QStringLiteral("openssl"), AArgs);
  if (!p.waitForFinished(30000) || p.exitCode() != 0)
    throw std::runtime_error(("openssl " + AArgs.join(' ') + ": " + p.readAllStandardError()).toStdString());
}

void TTestPki::MakeCA(const QString& AName, const QString& ASubject) {
  Run({"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256", "-nodes", "-keyout",
       AName + ".key", "-out", AName + ".pem", "-days", "2", "-subj", ASubject, "-addext",
       "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign,cRLSign"});
}

void TTestPki::MakeCert(const QString& AName, const QString& ACA, const QString& ASubject,
                        const QString& ASan) {
  Run({"req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256", "-nodes", "-keyout",
       AName + ".key", "-out", AName + ".csr", "-subj", ASubject});
  // The names go in through an extension file because signing a request does not copy the
  // request's own extensions by default.
  QFile ext(FDir.File(AName + ".ext"));
  ext.open(QIODevice::WriteOnly);
  ext.write(("subjectAltName=" + ASan + "\nextendedKeyUsage=serverAuth\n").toUtf8());
  ext.close();
  Run({"x509", "-req", "-in", AName + ".csr", "-CA", ACA + ".pem", "-CAkey", ACA + ".key",
       "-CAcreateserial", "-out", AName + ".pem", "-days", "2", "-extfile", AName + ".ext"});
}

TSServer::TSServer(const TTestPki& APki, const QString& ACertName, const QStringList& AExtra)
    : FProc(std::make_unique<QProcess>()) {
  FProc->setProcessChannelMode(QProcess::MergedChannels);
  // Port 0 lets the system pick a free one. The server takes a single connection, so each
  // connection needs a new TSServer.
  QStringList args{"s_server", "-accept", "127.0.0.1:0", "-cert", APki.Cert(ACertName), "-key",
                   APki.Key(ACertName), "-naccept", "1", "-ign_eof"};
  args += AExtra;
  FProc->start(QStringLiteral("openssl"), args);
  static const QRegularExpression accept(QStringLiteral("ACCEPT [^\\n]*:(\\d+)"));
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < 10000) {
    // Output may arrive in pieces, so the match runs over all of it so far.
    FProc->waitForReadyRead(100);
    FOut += FProc->readAll();
    const auto m = accept.match(QString::fromLatin1(FOut));
    if (m.hasMatch()) {
      FPort = m.captured(1);
      return;
    }
    if (FProc->state() == QProcess::NotRunning) break;
  }
  throw std::runtime_error(("s_server did not start: " + FOut).toStdString());
}

TSServer::~TSServer() { Kill(); }

void TSServer::Write(const QByteArray& AData) {
  FProc->write(AData);
  FProc->waitForBytesWritten(5000);
}

bool TSServer::WaitReceived(const QByteArray& ANeedle, int AWaitMs) {
  QElapsedTimer t;
  t.start();
  do {
    FOut += FProc->readAll();
    if (FOut.contains(ANeedle)) return true;
    FProc->waitForReadyRead(50);
  } while (t.elapsed() < AWaitMs);
  // One last read catches what arrived during the final wait.
  FOut += FProc->readAll();
  return FOut.contains(ANeedle);
}

QByteArray TSServer::Received() {
  FOut += FProc->readAll();
  return FOut;
}

void TSServer::Kill() {
  if (FProc->state() != QProcess::NotRunning) {
    FProc->kill();
    FProc->waitForFinished(5000);
  }
}
