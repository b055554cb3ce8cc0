#pragma once
// A blocking TLS client socket over OpenSSL.
//
// TLS 1.2 or newer only. The server certificate must chain to a trusted root
// (the system store, or the one CA file named by SetCAFile) and must be issued
// for the host name or IP address that was connected to.
//
// Every operation that waits takes a time-out. Failures are reported in two
// ways: Connect and Send raise ESocketError; the receive reports through its
// result and LastError(), so the caller can tell "the last wait failed" from
// "the peer reset the connection" (SocketErrorReset, the 10054 of the old
// socket library) and decide itself.

#include "platform/core/SysUtils.h"

#include <QByteArray>
#include <QString>
#include <memory>

TARVO_DECLARE_EXCEPTION(ESocketError, Exception);

namespace TlsErrors {
// Error codes kept from the Winsock numbering the link has always spoken.
inline constexpr int SocketErrorNone = 0;
inline constexpr int SocketErrorMessageSize = 10040;  // reply envelope broken or too long
inline constexpr int SocketErrorReset = 10054;        // peer reset or closed the connection
inline constexpr int SocketErrorNotConnected = 10057; // no connection
inline constexpr int SocketErrorTimedOut = 10060;     // nothing came in time
inline constexpr int SocketErrorRefused = 10061;      // connection refused
inline constexpr int SocketErrorHostNotFound = 11001; // name did not resolve
inline constexpr int SocketErrorTls = 10071;          // handshake or certificate refused
}  // namespace TlsErrors

class TTLSSocket {
public:
  TTLSSocket();
  ~TTLSSocket();
  TTLSSocket(const TTLSSocket&) = delete;
  TTLSSocket& operator=(const TTLSSocket&) = delete;

  // Time allowed for Connect (TCP and handshake together) and for Send.
  int Timeout() const { return FTimeout; }
  void SetTimeout(int AMilliseconds) { FTimeout = AMilliseconds; }

  // A PEM file of the certificates to trust instead of the system store.
  // Empty: the system's trusted roots.
  const QString& CAFile() const { return FCAFile; }
  void SetCAFile(const QString& APath) { FCAFile = APath; }

  // Opens TCP to AHost:APort and runs the TLS handshake with verification.
  // Closes an earlier connection first. Raises ESocketError (LastError set).
  void Connect(const QString& AHost, const QString& APort);
  bool Connected() const;
  // The local IPv4 address of the connected socket in dotted form; empty when
  // not connected or not IPv4.
  QString LocalAddress() const;
  // Sends close_notify when the session is up, then closes. Never raises.
  void Close();

  // Writes the whole buffer. Raises ESocketError (LastError set).
  void Send(const QByteArray& AData);

  enum class TReceive { Ok, TimedOut, Failed };
  // Receives one length-prefixed message: decimal digits, "{#}", then exactly
  // that many bytes. Digits that are no number give an empty message. On
  // TimedOut nothing is consumed: the next call goes on with the same message.
  // On Failed the connection is closed (reset, or an envelope that is broken or
  // longer than AMaxLength).
  TReceive ReceiveLengthPrefixed(QByteArray& AData, int ATimeout, qsizetype AMaxLength);

  // The error of the last failed operation (TlsErrors), 0 when none.
  int LastError() const { return FLastError; }
  const QString& LastErrorText() const { return FLastErrorText; }
  void ClearError();

private:
  struct TImpl;
  void SetError(int ACode, const QString& AText);
  [[noreturn]] void Fail(int ACode, const QString& AText);
  // Reads into the buffer, waiting until ADeadline: at most AInto bytes
  // (0: a reply's head), straight into its room past its bytes.
  TReceive Fill(qint64 ADeadline, qsizetype AInto = 0);

  std::unique_ptr<TImpl> FImpl;
  int FTimeout = 2000;
  QString FCAFile;
  int FLastError = 0;
  QString FLastErrorText;
  QByteArray FBuffer;
};
