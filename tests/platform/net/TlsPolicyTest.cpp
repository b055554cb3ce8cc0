// The socket's minimum TLS version is its own: under a system policy that lets
// OpenSSL speak TLS 1.0 and 1.1 (this binary runs with such an OPENSSL_CONF),
// a peer that offers nothing newer is still refused.

#include "platform/net/TlsSocket.h"
#include "tests/platform/net/TlsPeer.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <openssl/ssl.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace TlsErrors;

namespace {

TTestPki& Pki() {
  static TTestPki pki;
  return pki;
}

// A handshake with the policy's defaults only, the test CA trusted: the
// version it agreed on, or 0 when it failed.
int DefaultPolicyHandshake(const QString& APort) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(quint16(APort.toUInt()));
  ::inet_pton(AF_INET, "127.0.0.1", &a.sin_addr);
  int version = 0;
  if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
    SSL_CTX* ctx = SSL_CTX_new(TLS_client_method());
    SSL_CTX_load_verify_locations(ctx, Pki().CAFile().toLocal8Bit().constData(), nullptr);
    SSL_CTX_set_verify(ctx, SSL_VERIFY_PEER, nullptr);
    SSL* ssl = SSL_new(ctx);
    SSL_set_fd(ssl, fd);
    if (SSL_connect(ssl) == 1) {
      version = SSL_version(ssl);
      SSL_shutdown(ssl);
    }
    SSL_free(ssl);
    SSL_CTX_free(ctx);
  }
  ::close(fd);
  return version;
}

struct TOldPeer {
  const char* Name;
  const char* ServerVersion;
  int Version;
};

}  // namespace

TEST(TlsPolicy, OldTlsRefusedWhereTheSystemAllowsIt) {
  const QStringList weakCiphers{"-cipher", "DEFAULT@SECLEVEL=0"};
  for (const TOldPeer& c : {TOldPeer{"TLS 1.1", "-tls1_1", TLS1_1_VERSION}, TOldPeer{"TLS 1.0", "-tls1", TLS1_VERSION}}) {
    SCOPED_TRACE(c.Name);
    {
      // The policy of this process does let OpenSSL agree on the old version.
      TSServer server(Pki(), "server", QStringList{c.ServerVersion} + weakCiphers);
      ASSERT_EQ(DefaultPolicyHandshake(server.Port()), c.Version);
    }
    TSServer server(Pki(), "server", QStringList{c.ServerVersion} + weakCiphers);
    TTLSSocket s;
    s.SetCAFile(Pki().CAFile());
    s.SetTimeout(5000);
    EXPECT_THROW(s.Connect("localhost", server.Port()), ESocketError);
    EXPECT_EQ(s.LastError(), SocketErrorTls) << s.LastErrorText().toStdString();
    EXPECT_FALSE(s.Connected());
    EXPECT_THROW(s.Send("secret"), ESocketError);
    EXPECT_FALSE(server.Received().contains("secret"));
  }
  // A peer that goes up to TLS 1.2 is taken.
  TSServer server(Pki(), "server", QStringList{"-tls1_2"});
  TTLSSocket s;
  s.SetCAFile(Pki().CAFile());
  s.SetTimeout(5000);
  ASSERT_NO_THROW(s.Connect("localhost", server.Port()));
  EXPECT_TRUE(s.Connected());
}
