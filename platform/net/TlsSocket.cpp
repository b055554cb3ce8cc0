#include "platform/net/TlsSocket.h"

#include <QElapsedTimer>

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace TlsErrors;

namespace {

// A write to a socket the peer has closed must fail with EPIPE, not kill us.
// OpenSSL is set up before the first socket exists, so that its clean-up at
// exit comes after a socket kept in a static object has been closed.
void InitOnce() {
  static std::once_flag once;
  std::call_once(once, [] {
    std::signal(SIGPIPE, SIG_IGN);
    OPENSSL_init_ssl(0, nullptr);
  });
}

qint64 NowMs() {
  static QElapsedTimer clock = [] {
    QElapsedTimer t;
    t.start();
    return t;
  }();
  return clock.elapsed();
}

int Remaining(qint64 ADeadline) {
  const qint64 left = ADeadline - NowMs();
  return left > 0 ? int(left) : 0;
}

// Waits until the descriptor is ready for AEvents or the deadline passes.
// Returns false on time-out.
bool WaitFd(int AFd, short AEvents, qint64 ADeadline) {
  for (;;) {
    pollfd p{AFd, AEvents, 0};
    const int rc = ::poll(&p, 1, Remaining(ADeadline));
    if (rc > 0) return true;
    if (rc == 0) return false;
    if (errno != EINTR) return true;  // let the following call report the error
  }
}

QString OpenSslErrors() {
  QString out;
  while (const unsigned long e = ERR_get_error()) {
    char buf[256];
    ERR_error_string_n(e, buf, sizeof buf);
    if (!out.isEmpty()) out += QStringLiteral("; ");
    out += QString::fromLatin1(buf);
  }
  return out;
}

}  // namespace

struct TTLSSocket::TImpl {
  int Fd = -1;
  SSL_CTX* Ctx = nullptr;
  SSL* Ssl = nullptr;
  bool Up = false;  // handshake done and not failed since

  ~TImpl() { Drop(); }
  void Drop() {
    if (Ssl) SSL_free(Ssl);
    if (Ctx) SSL_CTX_free(Ctx);
    if (Fd >= 0) ::close(Fd);
    Ssl = nullptr;
    Ctx = nullptr;
    Fd = -1;
    Up = false;
  }
};

TTLSSocket::TTLSSocket() : FImpl(std::make_unique<TImpl>()) { InitOnce(); }

TTLSSocket::~TTLSSocket() { Close(); }

bool TTLSSocket::Connected() const { return FImpl->Up; }

QString TTLSSocket::LocalAddress() const {
  if (FImpl->Fd < 0) return {};
  sockaddr_storage addr{};
  socklen_t len = sizeof(addr);
  if (::getsockname(FImpl->Fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0 || addr.ss_family != AF_INET) return {};
  char text[INET_ADDRSTRLEN] = {};
  if (!::inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(&addr)->sin_addr, text, sizeof(text))) return {};
  return QString::fromLatin1(text);
}

void TTLSSocket::ClearError() {
  FLastError = SocketErrorNone;
  FLastErrorText.clear();
}

void TTLSSocket::SetError(int ACode, const QString& AText) {
  FLastError = ACode;
  FLastErrorText = AText;
}

void TTLSSocket::Fail(int ACode, const QString& AText) {
  SetError(ACode, AText);
  FImpl->Drop();
  FBuffer.clear();
  throw ESocketError(AText);
}

void TTLSSocket::Close() {
  if (FImpl->Ssl && FImpl->Up) {
    // Best effort: one close_notify, no waiting for the peer's answer.
    SSL_shutdown(FImpl->Ssl);
  }
  ERR_clear_error();
  FImpl->Drop();
  FBuffer.clear();
}

void TTLSSocket::Connect(const QString& AHost, const QString& APort) {
  Close();
  ClearError();
  const qint64 deadline = NowMs() + (FTimeout > 0 ? FTimeout : 0);
  const QString where = AHost + QLatin1Char(':') + APort;

  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  const QByteArray host = AHost.trimmed().toUtf8();
  const QByteArray port = APort.trimmed().toUtf8();
  if (host.isEmpty() || ::getaddrinfo(host.constData(), port.constData(), &hints, &found) != 0 || !found)
    Fail(SocketErrorHostNotFound, QStringLiteral("Nie znaleziono serwera %1").arg(where));
  std::unique_ptr<addrinfo, decltype(&freeaddrinfo)> list(found, &freeaddrinfo);

  // TCP: try each address until one connects within the time left.
  int code = SocketErrorRefused;
  QString why;
  for (addrinfo* a = found; a && FImpl->Fd < 0; a = a->ai_next) {
    const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, a->ai_protocol);
    if (fd < 0) continue;
    int rc = ::connect(fd, a->ai_addr, a->ai_addrlen);
    if (rc != 0 && errno == EINPROGRESS) {
      if (!WaitFd(fd, POLLOUT, deadline)) {
        ::close(fd);
        code = SocketErrorTimedOut;
        why = QStringLiteral("przekroczony czas");
        break;
      }
      int err = 0;
      socklen_t len = sizeof err;
      ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len);
      rc = err ? -1 : 0;
      errno = err;
    }
    if (rc != 0) {
      why = QString::fromLocal8Bit(std::strerror(errno));
      code = errno == ETIMEDOUT ? SocketErrorTimedOut : SocketErrorRefused;
      ::close(fd);
      continue;
    }
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    FImpl->Fd = fd;
  }
  if (FImpl->Fd < 0)
    Fail(code, QStringLiteral("Nie można połączyć z %1: %2").arg(where, why));

  // TLS 1.2+, peer verified against the trust anchors and the host.
  ERR_clear_error();
  FImpl->Ctx = SSL_CTX_new(TLS_client_method());
  if (!FImpl->Ctx) Fail(SocketErrorTls, QStringLiteral("TLS: %1").arg(OpenSslErrors()));
  SSL_CTX_set_min_proto_version(FImpl->Ctx, TLS1_2_VERSION);
  SSL_CTX_set_verify(FImpl->Ctx, SSL_VERIFY_PEER, nullptr);
  if (!FCAFile.isEmpty()) {
    const QByteArray ca = FCAFile.toLocal8Bit();
    if (SSL_CTX_load_verify_locations(FImpl->Ctx, ca.constData(), nullptr) != 1)
      Fail(SocketErrorTls,
           QStringLiteral("Nie można wczytać pliku CA %1: %2").arg(FCAFile, OpenSslErrors()));
  } else if (SSL_CTX_set_default_verify_paths(FImpl->Ctx) != 1) {
    Fail(SocketErrorTls, QStringLiteral("TLS: %1").arg(OpenSslErrors()));
  }
  FImpl->Ssl = SSL_new(FImpl->Ctx);
  if (!FImpl->Ssl) Fail(SocketErrorTls, QStringLiteral("TLS: %1").arg(OpenSslErrors()));
  SSL_set_fd(FImpl->Ssl, FImpl->Fd);
  // A record is read with whatever follows it on the socket: a short reply
  // in one read where it would take two (its header, then the rest), a long
  // one in a read for each buffer's worth rather than two a record. What was
  // read ahead waits in the session (SSL_has_pending).
  SSL_set_read_ahead(FImpl->Ssl, 1);
  in6_addr probe{};
  const bool literal = ::inet_pton(AF_INET, host.constData(), &probe) == 1 ||
                       ::inet_pton(AF_INET6, host.constData(), &probe) == 1;
  if (literal) {
    X509_VERIFY_PARAM* param = SSL_get0_param(FImpl->Ssl);
    if (X509_VERIFY_PARAM_set1_ip_asc(param, host.constData()) != 1)
      Fail(SocketErrorTls, QStringLiteral("TLS: niepoprawny adres %1").arg(AHost));
  } else {
    SSL_set_tlsext_host_name(FImpl->Ssl, host.constData());
    if (SSL_set1_host(FImpl->Ssl, host.constData()) != 1)
      Fail(SocketErrorTls, QStringLiteral("TLS: niepoprawna nazwa %1").arg(AHost));
  }
  for (;;) {
    const int rc = SSL_connect(FImpl->Ssl);
    if (rc == 1) break;
    const int err = SSL_get_error(FImpl->Ssl, rc);
    if (err == SSL_ERROR_WANT_READ || err == SSL_ERROR_WANT_WRITE) {
      if (!WaitFd(FImpl->Fd, err == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT, deadline))
        Fail(SocketErrorTimedOut, QStringLiteral("Przekroczony czas uzgadniania TLS z %1").arg(where));
      continue;
    }
    QString text = OpenSslErrors();
    const long verify = SSL_get_verify_result(FImpl->Ssl);
    if (verify != X509_V_OK)
      text = QString::fromLatin1(X509_verify_cert_error_string(verify)) +
             (text.isEmpty() ? QString() : QStringLiteral(" (") + text + QLatin1Char(')'));
    if (text.isEmpty()) text = QStringLiteral("połączenie przerwane");
    Fail(SocketErrorTls, QStringLiteral("Odrzucone połączenie TLS z %1: %2").arg(where, text));
  }
  if (SSL_get_verify_result(FImpl->Ssl) != X509_V_OK || !SSL_get0_peer_certificate(FImpl->Ssl))
    Fail(SocketErrorTls, QStringLiteral("Niezweryfikowany certyfikat serwera %1").arg(where));
  FImpl->Up = true;
}

void TTLSSocket::Send(const QByteArray& AData) {
  if (!FImpl->Up) {
    SetError(SocketErrorNotConnected, QStringLiteral("Brak połączenia"));
    throw ESocketError(FLastErrorText);
  }
  const qint64 deadline = NowMs() + (FTimeout > 0 ? FTimeout : 0);
  qsizetype done = 0;
  while (done < AData.size()) {
    ERR_clear_error();
    size_t wrote = 0;
    const int rc = SSL_write_ex(FImpl->Ssl, AData.constData() + done, size_t(AData.size() - done), &wrote);
    if (rc == 1) {
      done += qsizetype(wrote);
      continue;
    }
    const int err = SSL_get_error(FImpl->Ssl, rc);
    if (err == SSL_ERROR_WANT_READ || err == SSL_ERROR_WANT_WRITE) {
      if (!WaitFd(FImpl->Fd, err == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT, deadline))
        Fail(SocketErrorTimedOut, QStringLiteral("Przekroczony czas wysyłania"));
      continue;
    }
    Fail(SocketErrorReset, QStringLiteral("Połączenie zerwane przez serwer"));
  }
}

namespace {
// The most a TLS record carries.
constexpr qsizetype kTlsRecord = 16384;
// A read for a reply's head: its length and separator, and a little more.
constexpr qsizetype kHeadRead = 64;
}  // namespace

TTLSSocket::TReceive TTLSSocket::Fill(qint64 ADeadline, qsizetype AInto) {
  // Each read takes the bytes straight into the buffer: a head's few first
  // (the rest of the record stays decrypted and pending in the session),
  // then the envelope's rest into the room its length reserved.
  const qsizetype want = AInto > 0 ? std::min(AInto, kTlsRecord) : kHeadRead;
  // A reply's head comes only once the server has done the request: with
  // nothing of it in the session yet, the wait comes before the read that
  // would only find the socket empty.
  if (AInto <= 0 && !SSL_has_pending(FImpl->Ssl) && !WaitFd(FImpl->Fd, POLLIN, ADeadline)) {
    SetError(SocketErrorTimedOut, QStringLiteral("Przekroczony czas oczekiwania na odpowiedź"));
    return TReceive::TimedOut;
  }
  for (;;) {
    ERR_clear_error();
    const qsizetype held = FBuffer.size();
    FBuffer.resize(held + want);
    size_t got = 0;
    const int rc = SSL_read_ex(FImpl->Ssl, FBuffer.data() + held, size_t(want), &got);
    FBuffer.resize(held + (rc == 1 ? qsizetype(got) : 0));
    if (rc == 1) return TReceive::Ok;
    const int err = SSL_get_error(FImpl->Ssl, rc);
    if (err == SSL_ERROR_WANT_READ || err == SSL_ERROR_WANT_WRITE) {
      if (!WaitFd(FImpl->Fd, err == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT, ADeadline)) {
        SetError(SocketErrorTimedOut, QStringLiteral("Przekroczony czas oczekiwania na odpowiedź"));
        return TReceive::TimedOut;
      }
      continue;
    }
    // A clean close, an abrupt EOF and ECONNRESET all mean the session is gone.
    SetError(SocketErrorReset, QStringLiteral("Połączenie zerwane przez serwer"));
    ERR_clear_error();
    FImpl->Drop();
    FBuffer.clear();
    return TReceive::Failed;
  }
}

TTLSSocket::TReceive TTLSSocket::ReceiveLengthPrefixed(QByteArray& AData, int ATimeout,
                                                        qsizetype AMaxLength) {
  AData.clear();
  if (!FImpl->Up) {
    SetError(SocketErrorNotConnected, QStringLiteral("Brak połączenia"));
    return TReceive::Failed;
  }
  static const QByteArray sep("{#}");
  // Length digits are at most 18 long; anything longer is no envelope of ours.
  constexpr qsizetype maxHead = 18 + 3;
  const qint64 deadline = NowMs() + (ATimeout > 0 ? ATimeout : 0);
  auto broken = [&](const QString& AText) {
    SetError(SocketErrorMessageSize, AText);
    FImpl->Drop();
    FBuffer.clear();
    return TReceive::Failed;
  };
  qsizetype headEnd = -1;
  for (;;) {
    headEnd = FBuffer.indexOf(sep);
    if (headEnd >= 0) break;
    if (FBuffer.size() >= maxHead) return broken(QStringLiteral("Niepoprawny nagłówek odpowiedzi"));
    const TReceive r = Fill(deadline);
    if (r != TReceive::Ok) return r;
  }
  if (headEnd >= maxHead) return broken(QStringLiteral("Niepoprawny nagłówek odpowiedzi"));
  const QByteArray digits = FBuffer.left(headEnd);
  bool ok = false;
  const qlonglong n = digits.toLongLong(&ok);
  const qsizetype body = headEnd + sep.size();
  const bool allDigits =
      !digits.isEmpty() && std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
  if (allDigits && !ok) return broken(QStringLiteral("Niepoprawna długość odpowiedzi"));
  if (!ok || n <= 0) {
    FBuffer.remove(0, body);
    return TReceive::Ok;
  }
  if (n > AMaxLength)
    return broken(QStringLiteral("Odpowiedź serwera za długa (%1 bajtów)").arg(n));
  // Room for the whole envelope at once, not grown chunk by chunk.
  FBuffer.reserve(body + qsizetype(n));
  while (FBuffer.size() - body < n) {
    const TReceive r = Fill(deadline, body + qsizetype(n) - FBuffer.size());
    if (r != TReceive::Ok) return r;
  }
  if (FBuffer.size() == body + qsizetype(n)) {
    // Nothing read past the envelope: its buffer becomes the body (the
    // head dropped from the front, not copied).
    AData = std::move(FBuffer);
    FBuffer = QByteArray();
    AData.remove(0, body);
    return TReceive::Ok;
  }
  AData = FBuffer.mid(body, qsizetype(n));
  FBuffer.remove(0, body + qsizetype(n));
  return TReceive::Ok;
}
