// The TLS socket against a real `openssl s_server` with certificates of a test CA.

#include "platform/net/TlsSocket.h"
#include "tests/platform/net/TlsPeer.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

using namespace TlsErrors;

namespace {

// Made on first use and then shared, since each certificate costs runs of openssl.
TTestPki& Pki() {
  static TTestPki pki;
  return pki;
}

// A server and a socket already connected to it; a failed connection throws out of the
// constructor. Socket is declared last, so it is destroyed before the server is killed.
struct TConnected {
  TSServer Server;
  TTLSSocket Socket;
  explicit TConnected(const QStringList& AExtra = {}) : Server(Pki(), "server", AExtra) {
    Socket.SetCAFile(Pki().CAFile());
    Socket.SetTimeout(5000);
    Socket.Connect("localhost", Server.Port());
  }
};

}  // namespace

struct TAcceptCase {
  const char* Name;
  QString Host;
};

TEST(TlsSocket, VerifiedConnectionByNameAndByAddress) {
  for (const TAcceptCase& c : {TAcceptCase{"name", "localhost"}, TAcceptCase{"ip", "127.0.0.1"}}) {
    SCOPED_TRACE(c.Name);
    TSServer server(Pki(), "server");
    TTLSSocket s;
    s.SetCAFile(Pki().CAFile());
    s.SetTimeout(5000);
    ASSERT_NO_THROW(s.Connect(c.Host, server.Port()));
    EXPECT_TRUE(s.Connected());
    EXPECT_EQ(s.LastError(), SocketErrorNone);
    // The length is given because the data holds a zero byte, at which a plain literal would end.
    s.Send(QByteArray("abc\x01\x00xyz", 8));
    EXPECT_TRUE(server.WaitReceived(QByteArray("abc\x01\x00xyz", 8)));
    s.Close();
    EXPECT_FALSE(s.Connected());
  }
}

struct TRefuseCase {
  const char* Name;
  QString Cert;
  QString Host;
  QStringList ServerArgs;
  bool SystemStore;
};

TEST(TlsSocket, RefusesUnverifiedOrOldTlsPeers) {
  // Each case departs from an accepted connection in one respect. The servers limited to old
  // versions run at security level 0, so that openssl itself is still willing to speak them and
  // the refusal is left to the socket.
  const TRefuseCase cases[] = {
      {"certificate for another name", "othername", "localhost", {}, false},
      {"certificate for another address", "othername", "127.0.0.1", {}, false},
      {"untrusted CA", "rogue", "localhost", {}, false},
      {"test CA not in the system store", "server", "localhost", {}, true},
      {"TLS 1.1 only", "server", "localhost", {"-tls1_1", "-cipher", "DEFAULT@SECLEVEL=0"}, false},
      {"TLS 1.0 only", "server", "localhost", {"-tls1", "-cipher", "DEFAULT@SECLEVEL=0"}, false},
  };
  for (const TRefuseCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TSServer server(Pki(), c.Cert, c.ServerArgs);
    TTLSSocket s;
    // Without a CA file the socket relies on the system's store, which does not know the test CA.
    if (!c.SystemStore) s.SetCAFile(Pki().CAFile());
    // Every case is refused at once; the wait only has to outlast reading the system's
    // store on a loaded machine, so it is long enough never to be what fails.
    s.SetTimeout(30000);
    EXPECT_THROW(s.Connect(c.Host, server.Port()), ESocketError);
    EXPECT_EQ(s.LastError(), SocketErrorTls) << s.LastErrorText().toStdString();
    EXPECT_FALSE(s.Connected());
    // Nothing may travel over a refused session.
    EXPECT_THROW(s.Send("secret"), ESocketError);
    EXPECT_FALSE(server.Received().contains("secret"));
  }
}

TEST(TlsSocket, ConnectFailuresRaiseWithCode) {
  TTLSSocket s;
  s.SetTimeout(3000);
  // A port that nothing listens on: take one from a server that has gone.
  QString port;
  {
    // The destructor at the end of the block kills the server, which leaves a port number that was
    // just free.
    TSServer gone(Pki(), "server");
    port = gone.Port();
  }
  EXPECT_THROW(s.Connect("127.0.0.1", port), ESocketError);
  EXPECT_EQ(s.LastError(), SocketErrorRefused);
  EXPECT_THROW(s.Connect("", port), ESocketError);
  EXPECT_EQ(s.LastError(), SocketErrorHostNotFound);

  TSServer server(Pki(), "server");
  // The server is fine here; a CA file that cannot be loaded is enough to fail, and it counts as a
  // TLS error.
  s.SetCAFile("/nonexistent/ca.pem");
  EXPECT_THROW(s.Connect("localhost", server.Port()), ESocketError);
  EXPECT_EQ(s.LastError(), SocketErrorTls);
}

struct TEnvelopeCase {
  const char* Name;
  QByteArray Wire;
  QList<QByteArray> Messages;
};

TEST(TlsSocket, ReceivesLengthPrefixedMessages) {
  // A message is a decimal length, the separator "{#}" and that many bytes. In "3{#}abc5{#}d{#}e"
  // the first message takes 3 bytes and the second 5, so the separator inside "d{#}e" is plain
  // content. A prefix without a number counts as length 0.
  const TEnvelopeCase cases[] = {
      {"one message", "5{#}hello", {"hello"}},
      {"zero length", "0{#}", {""}},
      {"no number", "ab{#}", {""}},
      {"two in one write", "3{#}abc5{#}d{#}e", {"abc", "d{#}e"}},
      {"binary body", QByteArray("4{#}\x78\x9c\x00\xff", 8), {QByteArray("\x78\x9c\x00\xff", 4)}},
  };
  for (const TEnvelopeCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TConnected t;
    t.Server.Write(c.Wire);
    for (const QByteArray& want : c.Messages) {
      QByteArray got;
      // The arguments are the wait in milliseconds and the largest length accepted.
      ASSERT_EQ(t.Socket.ReceiveLengthPrefixed(got, 5000, 1000), TTLSSocket::TReceive::Ok);
      EXPECT_EQ(got, want);
    }
  }
}

TEST(TlsSocket, TimedOutWaitKeepsThePartialMessage) {
  TConnected t;
  // Announces 11 bytes but sends 5; the 6 of " world" complete the message later.
  t.Server.Write("11{#}hello");
  QByteArray got;
  QElapsedTimer clock;
  clock.start();
  EXPECT_EQ(t.Socket.ReceiveLengthPrefixed(got, 300, 1000), TTLSSocket::TReceive::TimedOut);
  // Slightly under the 300 asked for, to allow for timer rounding.
  EXPECT_GE(clock.elapsed(), 290);
  EXPECT_EQ(t.Socket.LastError(), SocketErrorTimedOut);
  // The part that has arrived stays inside the socket and is not handed out.
  EXPECT_TRUE(got.isEmpty());
  EXPECT_TRUE(t.Socket.Connected());
  // Cleared here so that the last check shows the second receive set no error of its own.
  t.Socket.ClearError();
  t.Server.Write(" world");
  EXPECT_EQ(t.Socket.ReceiveLengthPrefixed(got, 5000, 1000), TTLSSocket::TReceive::Ok);
  EXPECT_EQ(got, "hello world");
  EXPECT_EQ(t.Socket.LastError(), SocketErrorNone);
}

struct TBrokenCase {
  const char* Name;
  QByteArray Wire;
  int Error;
};

TEST(TlsSocket, BrokenEnvelopeOrLostPeerFailsAndCloses) {
  // 1001 is one over the bound of 1000 passed below. Forty digits without a separator must fail
  // instead of waiting for more, and the twenty-digit length is beyond 64 bits, so it must not
  // wrap round to a small number.
  const TBrokenCase cases[] = {
      {"length over the bound", "1001{#}", SocketErrorMessageSize},
      {"no separator", QByteArray(40, '7'), SocketErrorMessageSize},
      {"huge length digits", "99999999999999999999{#}", SocketErrorMessageSize},
  };
  for (const TBrokenCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TConnected t;
    t.Server.Write(c.Wire);
    QByteArray got;
    EXPECT_EQ(t.Socket.ReceiveLengthPrefixed(got, 5000, 1000), TTLSSocket::TReceive::Failed);
    EXPECT_EQ(t.Socket.LastError(), c.Error);
    EXPECT_FALSE(t.Socket.Connected());
  }

  SCOPED_TRACE("peer gone during the wait");
  TConnected t;
  t.Server.Write("9{#}abc");
  // A client can finish its handshake before the server has; waiting for this output makes the
  // kill hit an established session.
  t.Server.WaitReceived("CIPHER is");
  t.Server.Kill();
  QByteArray got;
  EXPECT_EQ(t.Socket.ReceiveLengthPrefixed(got, 5000, 1000), TTLSSocket::TReceive::Failed);
  EXPECT_EQ(t.Socket.LastError(), SocketErrorReset);
  EXPECT_FALSE(t.Socket.Connected());
  // The failed receive has closed the socket, so the error changes from a reset to not connected.
  EXPECT_THROW(t.Socket.Send("x"), ESocketError);
  EXPECT_EQ(t.Socket.LastError(), SocketErrorNotConnected);
}
