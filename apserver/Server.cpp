// Network side of the server: the TLS listener, the connection threads and
// the control channel.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <sstream>
#include <stdexcept>

#include "apserver/Security.h"
#include "apserver/Server.h"

#include "apserver/Schema.h"

namespace apserver {

namespace {

void LogLine(const std::string& AText) {
  std::fprintf(stderr, "apserver: %s\n", AText.c_str());
  std::fflush(stderr);
}

std::string SslError() {
  char buf[256];
  const unsigned long e = ERR_get_error();
  if (!e) return "connection closed";
  ERR_error_string_n(e, buf, sizeof buf);
  return buf;
}

int Listen(int APort, int& ABound) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) throw std::runtime_error("socket failed");
  const int one = 1;
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<std::uint16_t>(APort));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(fd, 64) != 0) {
    close(fd);
    throw std::runtime_error("cannot listen on 127.0.0.1:" + std::to_string(APort) + ": " + std::strerror(errno));
  }
  socklen_t len = sizeof a;
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  ABound = ntohs(a.sin_port);
  return fd;
}

void SetReadTimeout(int AFd, int ASeconds) {
  timeval tv{ASeconds, 0};
  setsockopt(AFd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
}

// Reads the first byte of the next frame, waiting as long as the client
// likes: the socket's read time-out (the one within a frame) only begins
// another wait. False when the peer closed or failed.
bool ReadFirst(SSL* ASsl, char* AByte) {
  for (;;) {
    const int n = SSL_read(ASsl, AByte, 1);
    if (n > 0) return true;
    if (SSL_get_error(ASsl, n) != SSL_ERROR_WANT_READ) return false;
    ERR_clear_error();
  }
}

// Reads exactly ASize bytes; false when the peer closed or failed.
bool ReadAll(SSL* ASsl, char* ABuffer, std::size_t ASize) {
  std::size_t done = 0;
  while (done < ASize) {
    const int n = SSL_read(ASsl, ABuffer + done, static_cast<int>(ASize - done));
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// The records of a reply leave together (see Buffered).
constexpr long kWriteBuffer = 128 * 1024;

bool WriteAll(SSL* ASsl, const std::string& AData) {
  std::size_t done = 0;
  while (done < AData.size()) {
    const int n = SSL_write(ASsl, AData.data() + done, static_cast<int>(AData.size() - done));
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return BIO_flush(SSL_get_wbio(ASsl)) == 1;
}

// A connection whose TLS records are written through a buffer: a reply of
// several records (one holds at most 16 KB) goes out in one write, where
// each record would be a write of its own and a wake-up of the reader for
// each. OpenSSL flushes the buffer itself after each flight of the
// handshake and after an alert. False when the buffer cannot be made.
bool Buffered(SSL* ASsl, int AFd) {
  BIO* socket = BIO_new_socket(AFd, BIO_NOCLOSE);
  BIO* buffer = BIO_new(BIO_f_buffer());
  if (!socket || !buffer || BIO_set_write_buffer_size(buffer, kWriteBuffer) != 1 || !BIO_up_ref(socket)) {
    BIO_free(socket);
    BIO_free(buffer);
    return false;
  }
  BIO_push(buffer, socket);
  // The socket reads, and writes behind the buffer: one reference each.
  SSL_set_bio(ASsl, socket, buffer);
  return true;
}

bool ReadLine(int AFd, std::string& ALine) {
  ALine.clear();
  char c;
  while (true) {
    const ssize_t n = read(AFd, &c, 1);
    if (n <= 0) return false;
    if (c == '\n') return true;
    ALine += c;
    if (ALine.size() > 1000000) return false;
  }
}

bool SendPlain(int AFd, const std::string& AData) {
  std::size_t done = 0;
  while (done < AData.size()) {
    const ssize_t n = send(AFd, AData.data() + done, AData.size() - done, MSG_NOSIGNAL);
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

TServer::TServer(TServerOptions AOptions) : FState(std::move(AOptions)) {
  if (pipe2(FWake, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
}

TServer::~TServer() {
  Stop();
  // A login waiting out its failures must not hold the connection's thread.
  FState.StopSleeps();
  // The embedded engine does not let the last attachments go while it runs
  // down: it is shut down first, which also rolls back what stayed open, and
  // the sessions then close what is left of them.
  if (FState.Dialect() == TDialect::Firebird) ShutdownFirebird();
  {
    std::lock_guard g(FLock);
    for (auto& [id, t] : FThreads) shutdown(t.second, SHUT_RDWR);
  }
  while (true) {
    std::thread t;
    {
      std::lock_guard g(FLock);
      if (FThreads.empty()) break;
      auto it = FThreads.begin();
      t = std::move(it->second.first);
      shutdown(it->second.second, SHUT_RDWR);
      FThreads.erase(it);
    }
    if (t.joinable()) t.join();
  }
  FControlSession.reset();
  if (FListen >= 0) close(FListen);
  if (FControl >= 0) close(FControl);
  close(FWake[0]);
  close(FWake[1]);
  if (FSsl) SSL_CTX_free(static_cast<SSL_CTX*>(FSsl));
}

void TServer::Start() {
  SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
  if (!ctx) throw std::runtime_error("cannot create the TLS context");
  FSsl = ctx;
  SSL_CTX_set_min_proto_version(ctx, TLS1_2_VERSION);
  SSL_CTX_set_options(ctx, SSL_OP_NO_RENEGOTIATION | SSL_OP_NO_COMPRESSION);
  const auto& o = FState.Options();
  if (SSL_CTX_use_certificate_chain_file(ctx, o.CertFile.c_str()) != 1)
    throw std::runtime_error("cannot load the certificate " + o.CertFile + ": " + SslError());
  if (SSL_CTX_use_PrivateKey_file(ctx, o.KeyFile.c_str(), SSL_FILETYPE_PEM) != 1 || SSL_CTX_check_private_key(ctx) != 1)
    throw std::runtime_error("cannot load the key " + o.KeyFile + ": " + SslError());
  FState.PrepareDbUsers();
  FListen = Listen(o.Port, FPort);
  if (o.ControlPort >= 0) {
    FControl = Listen(o.ControlPort, FControlPort);
    FControlToken = RandomPassword(32);
  }
}

void TServer::Stop() {
  if (FWake[1] >= 0) {
    const char c = 'x';
    [[maybe_unused]] ssize_t n = write(FWake[1], &c, 1);
  }
}

void TServer::Run() {
  while (true) {
    pollfd p[3] = {{FWake[0], POLLIN, 0}, {FListen, POLLIN, 0}, {FControl, POLLIN, 0}};
    const int n = poll(p, FControl >= 0 ? 3 : 2, 1000);
    {
      // Join the threads of connections that ended.
      std::vector<std::thread> done;
      {
        std::lock_guard g(FLock);
        for (auto id : FFinished) {
          auto it = FThreads.find(id);
          if (it == FThreads.end()) continue;
          done.push_back(std::move(it->second.first));
          FThreads.erase(it);
        }
        FFinished.clear();
      }
      for (auto& t : done)
        if (t.joinable()) t.join();
    }
    if (n <= 0) continue;
    if (p[0].revents) return;
    for (int i = 1; i < 3; ++i) {
      if (i == 2 && FControl < 0) break;
      if (!(p[i].revents & POLLIN)) continue;
      sockaddr_in peer{};
      socklen_t len = sizeof peer;
      const int fd = accept4(i == 1 ? FListen : FControl, reinterpret_cast<sockaddr*>(&peer), &len, SOCK_CLOEXEC);
      if (fd < 0) continue;
      char addr[INET_ADDRSTRLEN] = "0.0.0.0";
      inet_ntop(AF_INET, &peer.sin_addr, addr, sizeof addr);
      const int one = 1;
      setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
      const unsigned long long id = FNextSession++;
      std::lock_guard g(FLock);
      std::thread t;
      if (i == 1)
        t = std::thread([this, fd, id, a = std::string(addr)] {
          Serve(fd, a);
          std::lock_guard g2(FLock);
          FFinished.push_back(id);
        });
      else
        t = std::thread([this, fd, id] {
          Control(fd);
          std::lock_guard g2(FLock);
          FFinished.push_back(id);
        });
      FThreads.emplace(id, std::make_pair(std::move(t), fd));
    }
  }
}

void TServer::Serve(int AFd, std::string APeer) {
  SSL* ssl = SSL_new(static_cast<SSL_CTX*>(FSsl));
  if (!Buffered(ssl, AFd)) SSL_set_fd(ssl, AFd);
  // A record is read with whatever follows it on the socket, a request's
  // record in one read where it would take two (its header, then the rest);
  // what was read ahead waits in the session (SSL_has_pending).
  SSL_set_read_ahead(ssl, 1);
  SetReadTimeout(AFd, 10);
  const unsigned long long id = FNextSession++;
  bool reset = false;
  if (SSL_accept(ssl) == 1) {
    TSession session(FState, id, APeer);
    // Once a frame has begun, the rest must follow soon; between frames the
    // connection waits as long as the client likes (ReadFirst).
    SetReadTimeout(AFd, 30);
    while (true) {
      char head[kFrameHeadSize];
      // A paged read left open waits a while for its next page, then ends.
      if (session.PagedReadOpen() && !SSL_has_pending(ssl)) {
        session.UseIdle();
        pollfd p{AFd, POLLIN, 0};
        const auto wait = FState.PagedReadIdle().count();
        if (poll(&p, 1, static_cast<int>(wait)) == 0) session.ClosePagedRead();
      }
      if (!ReadFirst(ssl, head)) break;
      if (!ReadAll(ssl, head + 1, kFrameHeadSize - 1)) {
        LogLine("connection " + std::to_string(id) + ": truncated frame head, closing");
        break;
      }
      const std::uint32_t len = FrameLength(std::string_view(head, kFrameHeadSize));
      const std::string why = CheckFrameLength(len);
      if (!why.empty()) {
        LogLine("connection " + std::to_string(id) + ": " + why + ", closing");
        break;
      }
      std::string frame(head, kFrameHeadSize);
      frame.resize(kFrameHeadSize + len);
      if (!ReadAll(ssl, frame.data() + kFrameHeadSize, len)) {
        LogLine("connection " + std::to_string(id) + ": truncated frame, closing");
        break;
      }
      const TFrameResult r = ParseFrame(frame);
      if (r.Status != TFrameStatus::Complete) {
        // The whole frame was read: its content is refused, and the client
        // learns why instead of meeting a lost connection it would restore
        // only to send the same frame again.
        LogLine("connection " + std::to_string(id) + ": malformed frame (" + r.Error + "), refused");
        if (!WriteAll(ssl, session.RefuseFrame(r.Request, r.Error))) break;
        continue;
      }
      TSession::TOutcome out = session.Handle(r.Request);
      if (out.DelayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(out.DelayMs));
      if (out.Close) {
        reset = out.Reset;
        break;
      }
      if (!WriteAll(ssl, out.Wire)) break;
    }
  } else {
    LogLine("connection " + std::to_string(id) + ": TLS handshake failed: " + SslError());
  }
  ERR_clear_error();
  if (reset) {
    linger l{1, 0};
    setsockopt(AFd, SOL_SOCKET, SO_LINGER, &l, sizeof l);
  } else {
    SSL_shutdown(ssl);
  }
  SSL_free(ssl);
  close(AFd);
}

void TServer::Control(int AFd) {
  std::string line;
  // Anyone on the machine can reach a loopback port: the first line must
  // carry the token that only the process which started the server has seen.
  SetReadTimeout(AFd, 10);
  const std::string expected = "auth " + FControlToken;
  if (!ReadLine(AFd, line) || line.size() != expected.size() ||
      CRYPTO_memcmp(line.data(), expected.data(), expected.size()) != 0) {
    LogLine("control connection without the token, closing");
    SendPlain(AFd, "ERR 13\nunauthorized\n");
    close(AFd);
    return;
  }
  SendPlain(AFd, "OK 0\n");
  SetReadTimeout(AFd, 0);
  while (ReadLine(AFd, line)) {
    bool ok = true;
    std::string payload;
    try {
      payload = ControlCommand(line, ok);
    } catch (const std::exception& e) {
      ok = false;
      payload = e.what();
    }
    if (!SendPlain(AFd, std::string(ok ? "OK " : "ERR ") + std::to_string(payload.size()) + "\n" + payload)) break;
  }
  close(AFd);
}

std::string TServer::ControlCommand(const std::string& ALine, bool& AOk) {
  const auto sp = ALine.find(' ');
  const std::string cmd = ALine.substr(0, sp);
  const std::string arg = sp == std::string::npos ? "" : ALine.substr(sp + 1);
  auto number = [&](const std::string& s) {
    try {
      return std::stoi(s);
    } catch (...) {
      throw std::runtime_error("not a number: " + s);
    }
  };
  // The argument as one whole number, or AMessage thrown.
  auto wholeNumber = [&](const char* AMessage) {
    try {
      std::size_t used = 0;
      const long long n = std::stoll(arg, &used);
      if (arg.find_first_not_of(' ', used) == std::string::npos) return n;
    } catch (...) {
    }
    throw std::runtime_error(AMessage);
  };
  if (cmd == "ping") return "pong";
  if (cmd == "fbbreak") {
    const int n = arg.empty() ? 1 : number(arg);
    FState.ChangeFaults([&](TFaults& f) { f.FbBreak = n; });
  } else if (cmd == "blob-busy") {
    const int n = arg.empty() ? 1 : number(arg);
    if (n < 0) throw std::runtime_error("blob-busy needs a count of 0 or more");
    FState.ChangeFaults([&](TFaults& f) { f.BlobBusy = n; });
  } else if (cmd == "alter") {
    FState.ChangeFaults([](TFaults& f) { f.Alter = true; });
  } else if (cmd == "restart") {
    FState.ChangeFaults([](TFaults& f) { f.Restart = true; });
  } else if (cmd == "restart-time") {
    FState.ChangeFaults([&](TFaults& f) { f.TimeToRestart = arg; });
  } else if (cmd == "delay") {
    std::istringstream in(arg);
    int ms = 0, count = 1;
    if (!(in >> ms)) throw std::runtime_error("delay needs milliseconds");
    in >> count;
    FState.ChangeFaults([&](TFaults& f) {
      f.DelayMs = ms;
      f.DelayCount = count;
    });
  } else if (cmd == "reset") {
    FState.ChangeFaults([](TFaults& f) { f.Reset = true; });
  } else if (cmd == "reset-after") {
    FState.ChangeFaults([](TFaults& f) { f.ResetAfter = true; });
  } else if (cmd == "zero") {
    FState.ChangeFaults([](TFaults& f) { f.Zero = true; });
  } else if (cmd == "clear") {
    FState.ChangeFaults([](TFaults& f) { f = {}; });
    FState.SetGateOff(false);
    FState.SetPagedReadIdle(kPagedReadIdle);
  } else if (cmd == "paged-idle") {
    const int ms = number(arg);
    if (ms <= 0) throw std::runtime_error("paged-idle needs milliseconds above 0");
    FState.SetPagedReadIdle(std::chrono::milliseconds(ms));
  } else if (cmd == "timestamp") {
    FState.SetTimeStamp(arg);
  } else if (cmd == "config") {
    FState.SetConfigItem(arg);
  } else if (cmd == "versions") {
    FState.SetVersions(arg);
  } else if (cmd == "script") {
    auto s = ParseScript(arg);
    if (!s) throw std::runtime_error("script needs CODE<TAB>PATTERN<TAB>REPLY[<TAB>DELAY_MS[<TAB>once]]");
    FState.AddScript(*s);
  } else if (cmd == "script-clear") {
    FState.ClearScripts();
  } else if (cmd == "log") {
    std::string out;
    for (const auto& e : FState.LogEntries())
      out += std::to_string(e.Session) + "\x1f" + e.Code + "\x1f" + e.StatementId + "\x1f" + e.RowLimit + "\x1f" +
             e.Run + "\x1f" + e.Body + "\x1e";
    return out;
  } else if (cmd == "students") {
    // Benchmarks and long walks only: the demo set-up stays small.
    // "students N [dup-heavy]": the added rows' spread of names.
    long long total = 0;
    std::istringstream words(arg);
    std::string count, spread, extra;
    words >> count >> spread >> extra;
    try {
      total = std::stoll(count);
    } catch (...) {
      throw std::runtime_error("students needs the number of rows");
    }
    if (!spread.empty() && spread != "dup-heavy") throw std::runtime_error("students: unknown spread " + spread);
    if (!extra.empty()) throw std::runtime_error("students: unexpected word " + extra);
    auto db = OpenSession(FState.Options().Db);
    return std::to_string(ScaleStudents(*db, total, spread.empty() ? TStudentSpread::Realistic
                                                                   : TStudentSpread::DuplicateHeavy));
  } else if (cmd == "candidates") {
    // "candidates N": benchmarks of the candidate lists only.
    const long long total = wholeNumber("candidates needs the number of rows");
    auto db = OpenSession(FState.Options().Db);
    return std::to_string(ScaleCandidates(*db, total));
  } else if (cmd == "registrations") {
    // "registrations N": benchmarks of the registrations list only.
    const long long total = wholeNumber("registrations needs the number of rows");
    auto db = OpenSession(FState.Options().Db);
    return std::to_string(ScaleRegistrations(*db, total));
  } else if (cmd == "charges") {
    // "charges STUDENTS CHARGES": benchmarks of the charges window only.
    long long students = 0, charges = 0;
    std::istringstream words(arg);
    std::string a, b, extra;
    words >> a >> b >> extra;
    try {
      students = std::stoll(a);
      charges = std::stoll(b);
    } catch (...) {
      throw std::runtime_error("charges needs the numbers of students and charges");
    }
    if (!extra.empty()) throw std::runtime_error("charges: unexpected word " + extra);
    auto db = OpenSession(FState.Options().Db);
    return std::to_string(ScaleCharges(*db, students, charges));
  } else if (cmd == "teachers") {
    // "teachers N": the duty calculator's benchmarks only; once a database.
    const long long total = wholeNumber("teachers needs the number of teachers");
    auto db = OpenSession(FState.Options().Db);
    return std::to_string(ScaleTeachers(*db, total));
  } else if (cmd == "login-wait") {
    // How long the next login attempt of the name waits, in milliseconds.
    return std::to_string(FState.LoginWait(arg));
  } else if (cmd == "log-clear") {
    FState.ClearLog();
  } else if (cmd == "gate") {
    // "gate off": the statements go to the database unchecked (test builds only).
    if (arg != "off" && arg != "on") throw std::runtime_error("gate on|off");
    FState.SetGateOff(arg == "off");
  } else if (cmd == "sql") {
    std::lock_guard g(FControlLock);
    if (!FControlSession) FControlSession = std::make_unique<TSession>(FState, 0, "127.0.0.1");
    const std::string reply = FControlSession->RunStatement("CONTROL", 0, arg);
    // A table a test makes is given to the statements' database users.
    std::string verb;
    for (char c : arg.substr(0, 16))
      if (std::isalpha(static_cast<unsigned char>(c))) verb += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      else if (!verb.empty()) break;
    if (verb == "CREATE" || verb == "RECREATE") FControlSession->Regrant();
    AOk = reply.rfind("OK{#}", 0) == 0;
    return reply;
  } else {
    throw std::runtime_error("unknown control command: " + cmd);
  }
  return {};
}

}  // namespace apserver
