#include "tests/support/ServerFixture.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/err.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "apserver/Wire.h"

extern char** environ;

namespace {

// The command goes through the shell, so callers pass paths through Quote. Only standard output is
// collected, and a non-zero exit status throws even when there was output.
std::string Run(const std::string& ACommand) {
  std::string out;
  FILE* p = popen(ACommand.c_str(), "r");
  if (!p) throw std::runtime_error("cannot run " + ACommand);
  char buf[4096];
  std::size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  if (pclose(p) != 0) throw std::runtime_error("failed: " + ACommand);
  return out;
}

// Inside single quotes the shell treats everything but the quote itself literally, so each one
// closes the string, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// A file that cannot be opened gives an empty string, not an error. Trailing newlines and blanks
// are cut, so a password file may end with a newline.
std::string ReadText(const std::string& APath) {
  std::ifstream f(APath);
  std::stringstream ss;
  ss << f.rdbuf();
  std::string s = ss.str();
  while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
  return s;
}

// The first argument must be a path, since posix_spawn does not search PATH. The caller owns both
// results: it must wait for the returned process id and close the descriptor put in AStdout.
int Spawn(const std::vector<std::string>& AArgs, const std::vector<std::string>& AExtraEnv, int* AStdout) {
  int fds[2];
  if (pipe(fds) != 0) throw std::runtime_error("pipe failed");
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
  posix_spawn_file_actions_addclose(&fa, fds[0]);
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  for (const auto& e : AExtraEnv) env.push_back(e);
  std::vector<char*> argv, envp;
  for (const auto& a : AArgs) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  // These pointers refer into env, so they are taken only once env is complete; a later push_back
  // could move the strings.
  for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  pid_t pid;
  const int rc = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&fa);
  // The parent must give up its copy of the write end, or reading the pipe would never reach end
  // of file after the child exits.
  close(fds[1]);
  if (rc != 0) {
    close(fds[0]);
    throw std::runtime_error("cannot start " + AArgs[0]);
  }
  *AStdout = fds[0];
  return pid;
}

// Reads a byte at a time so that nothing after the newline is consumed; Ask relies on this, as the
// payload follows on the same descriptor. The deadline covers the whole line, not each byte.
// Time-out, error and end of file all give false, and the newline is not stored.
bool ReadLineFd(int AFd, std::string& ALine, int ATimeoutMs) {
  ALine.clear();
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ATimeoutMs);
  while (true) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd p{AFd, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
    char c;
    if (read(AFd, &c, 1) != 1) return false;
    if (c == '\n') return true;
    ALine += c;
  }
}

int ConnectTcp(const std::string& AHost, int APort) {
  // Close-on-exec keeps the socket out of the programs spawned later, which would otherwise hold
  // the connection open.
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<std::uint16_t>(APort));
  inet_pton(AF_INET, AHost.c_str(), &a.sin_addr);
  if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    close(fd);
    return -1;
  }
  const int one = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  return fd;
}

struct TPgCluster {
  std::string Dir, Host, Port, Password;
  bool Own = false;
  ~TPgCluster() {
    // Only a private cluster is stopped and removed; a shared one belongs to the test run. The
    // stop comes before the folder is deleted, and exceptions end here because a destructor must
    // not throw.
    if (Own) {
      try {
        Run(std::string(TARVO_SOURCE_DIR) + "/db/pgcluster stop " + Quote(Dir));
        Run("rm -rf " + Quote(Dir));
      } catch (...) {
      }
    }
  }
};

// Everything the fixture starts in this process, in one object so that the
// teardown order is fixed: the servers go first (each drops its database in
// the cluster), the cluster after them. It is made on the first Get(), and
// therefore destroyed at exit before anything made earlier.
struct TStarted {
  // Taken by Get and StopAll. PgCluster does not take it, because the server constructor calls it
  // while Get already holds this non-recursive mutex.
  std::mutex Lock;
  std::unique_ptr<TPgCluster> Cluster;
  std::map<TServerFixture::TDialect, std::unique_ptr<TServerFixture>> Servers;

  ~TStarted() { Stop(); }
  void Stop() {
    Servers.clear();
    Cluster.reset();
  }
  TPgCluster& PgCluster();
};

TStarted& Started() {
  static TStarted s;
  return s;
}

TPgCluster& TStarted::PgCluster() {
  // A cluster counts as started only when its port is known. After a failed start the next call
  // therefore tries again, and replacing Cluster cleans up the earlier private folder.
  if (Cluster && !Cluster->Port.empty()) return *Cluster;
  auto c = std::make_unique<TPgCluster>();
  const char* shared = getenv("TARVO_PG_CLUSTER");
  if (shared && *shared) {
    c->Dir = shared;
  } else {
    char tmpl[] = "/tmp/tarvo-pg-XXXXXX";
    if (!mkdtemp(tmpl)) throw std::runtime_error("mkdtemp failed");
    c->Dir = tmpl;
    // mkdtemp creates the folder with mode 0700; this lets other accounts enter it too.
    chmod(tmpl, 0755);
    c->Own = true;
  }
  // Owned from here on, so that a private cluster that fails to start is still removed.
  Cluster = std::move(c);
  // The start command also runs for a shared cluster, since its output is where the address comes
  // from: host and port, separated by blanks.
  std::istringstream addr(Run(std::string(TARVO_SOURCE_DIR) + "/db/pgcluster start " + Quote(Cluster->Dir)));
  addr >> Cluster->Host >> Cluster->Port;
  Cluster->Password = ReadText(Cluster->Dir + "/password");
  if (Cluster->Port.empty()) throw std::runtime_error("the PostgreSQL cluster gave no address");
  return *Cluster;
}

}  // namespace

// The stand-in program: TARVO_APSERVER where the test run names one (the
// client's tests start a build without the sanitizers), else this build's.
static std::string ApserverPath() {
  const char* named = getenv("TARVO_APSERVER");
  return named && *named ? std::string(named) : std::string(TARVO_APSERVER_PATH);
}

// The lock is held during construction, so a second thread asking for the same dialect waits for
// the one server. If the constructor throws, nothing enters the map and the next call starts
// afresh. The reference is valid until StopAll.
TServerFixture& TServerFixture::Get(TDialect ADialect) {
  TStarted& s = Started();
  std::lock_guard g(s.Lock);
  auto it = s.Servers.find(ADialect);
  if (it == s.Servers.end())
    it = s.Servers.emplace(ADialect, std::unique_ptr<TServerFixture>(new TServerFixture(ADialect))).first;
  return *it->second;
}

void TServerFixture::StopAll() {
  TStarted& s = Started();
  std::lock_guard g(s.Lock);
  s.Stop();
}

TServerFixture::TServerFixture(TDialect ADialect) : FDialect(ADialect) {
  // The database, the engine's lock files and the stored files live under the build tree.
  const std::string runs = std::string(TARVO_BINARY_DIR) + "/test-run";
  // The result is ignored because the folder may exist from an earlier run; if it is really
  // missing, mkdtemp fails below.
  mkdir(runs.c_str(), 0755);
  std::string tmpl = runs + "/apserver-XXXXXX";
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  FWorkDir = tmpl;
  FStorage = FWorkDir + "/files";
  const std::string certs = std::string(TARVO_BINARY_DIR) + "/test-certs";
  Run(std::string(TARVO_SOURCE_DIR) + "/apserver/make-certs " + Quote(certs));
  FCaFile = certs + "/ca.pem";

  std::vector<std::string> env;
  if (FDialect == TDialect::Firebird) {
    FDbArgs = {"--dialect", "firebird", "--database", FWorkDir + "/tarvo.fdb"};
  } else {
    const TPgCluster& c = Started().PgCluster();
    // Characters other than letters and digits become underscores: server-tests in process 4242
    // gives t_server_tests_4242. The process id keeps simultaneous runs of one binary apart.
    std::string name = program_invocation_short_name;
    for (char& ch : name)
      if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
    // The server names its roles after the first 50 characters of the
    // database's name: a long binary name cut there would give two shards of
    // one binary the same roles, and each would reset the other's passwords.
    FDbName = "t_" + name.substr(0, 32) + "_" + std::to_string(getpid());
    FDbArgs = {"--dialect", "postgresql", "--pg", "host=" + c.Host + " port=" + c.Port + " user=postgres",
               "--pg-database", FDbName};
    FPgPassword = c.Password;
    // The password travels in the environment, not in FDbArgs, because command lines show up in
    // the process list.
    env.push_back("PGPASSWORD=" + FPgPassword);
  }
  // A database left by a run that was killed must not be taken for a fresh one.
  if (FDialect == TDialect::PostgreSQL) DropDatabase();
  // Under CTest the run made each database once (tests/support/db-template):
  // this server starts on a copy, and --create below finds it there.
  // Elsewhere (a binary run by hand) the server creates its own.
  const char* templates = getenv("TARVO_DB_TEMPLATE");
  if (templates && *templates && access((std::string(templates) + "/" + DialectName() + "/ready").c_str(), F_OK) == 0) {
    std::string copy = std::string(TARVO_SOURCE_DIR) + "/tests/support/db-template copy " + Quote(templates) + " " +
                       DialectName() + " " + Quote(FWorkDir);
    if (FDialect == TDialect::PostgreSQL) copy += " " + Quote(Started().PgCluster().Dir) + " " + Quote(FDbName);
    Run(copy);
  }
  std::vector<std::string> args = {ApserverPath()};
  args.insert(args.end(), FDbArgs.begin(), FDbArgs.end());
  // Port 0 leaves the choice of a free port to the system, so test binaries can run side by side;
  // the real numbers are read from the output below.
  const std::vector<std::string> rest = {"--create",       "--scale",   "1",
                                         "--login-file",   FWorkDir + "/login", "--cert",
                                         certs + "/server.pem", "--key", certs + "/server.key",
                                         "--port",         "0",         "--control-port",
                                         "0",              "--storage", FStorage,
                                         "--announce-ca",  FCaFile,
                                         "--parent-pid",   std::to_string(getpid())};
  args.insert(args.end(), rest.begin(), rest.end());
  int out = -1;
  FPid = Spawn(args, env, &out);
  std::string line;
  // The 120 seconds apply to each line. The loop ends at the control line, so the port and login
  // lines must come before it. If the server exits early, end of file ends the loop with the ports
  // still 0, which the check below reports.
  while (ReadLineFd(out, line, 120000)) {
    if (line.rfind("listening on 127.0.0.1:", 0) == 0) FPort = std::stoi(line.substr(23));
    if (line.rfind("login: ", 0) == 0) {
      std::istringstream in(line.substr(7));
      // The middle word is read only to be skipped: "login: ann / pw" gives the login ann and the
      // password pw.
      std::string word;
      in >> FLogin >> word >> FPassword;
    }
    if (line.rfind("control on 127.0.0.1:", 0) == 0) {
      FControlPort = std::stoi(line.substr(21));
      const auto t = line.find(" token ");
      if (t != std::string::npos) FControlToken = line.substr(t + 7);
      break;
    }
  }
  close(out);
  if (!FPort || !FControlPort) throw std::runtime_error("the stand-in server did not start");
  FControlFd = ConnectTcp("127.0.0.1", FControlPort);
  if (FControlFd < 0) throw std::runtime_error("cannot reach the control channel");
  std::string none;
  if (!Ask("auth " + FControlToken, none)) throw std::runtime_error("the control channel refused the token");
}

TServerFixture::~TServerFixture() {
  if (FControlFd >= 0) close(FControlFd);
  if (FPid > 0) {
    kill(FPid, SIGTERM);
    int status = 0;
    // Up to 200 waits of 25 ms give the server about 5 seconds to end by itself. waitpid returns 0
    // while it runs; once it returns the id the process is reaped, and FPid becomes -1 so that the
    // kill below is skipped.
    for (int i = 0; i < 200; ++i) {
      if (waitpid(FPid, &status, WNOHANG) == FPid) {
        FPid = -1;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    if (FPid > 0) {
      kill(FPid, SIGKILL);
      waitpid(FPid, &status, 0);
    }
  }
  // Dropped only after the server has gone, so that its own sessions no longer use the database. A
  // Firebird database is a file in FWorkDir and goes with the folder.
  if (FDialect == TDialect::PostgreSQL) DropDatabase();
  try {
    Run("rm -rf " + Quote(FWorkDir));
  } catch (...) {
  }
}

// Runs the server program once more with --drop, so FDbArgs and FPgPassword must already be set.
// Failures are ignored: the constructor calls this when there may be nothing to drop, and the
// destructor must not throw.
void TServerFixture::DropDatabase() {
  std::vector<std::string> args = {ApserverPath()};
  args.insert(args.end(), FDbArgs.begin(), FDbArgs.end());
  args.push_back("--drop");
  int out = -1;
  try {
    const int pid = Spawn(args, {"PGPASSWORD=" + FPgPassword}, &out);
    int status;
    waitpid(pid, &status, 0);
    close(out);
  } catch (...) {
  }
}

// One command line goes out; back comes a head line with status and byte count, then exactly that
// many bytes: "OK 5" is followed by 5 bytes. The payload must be read to its end, or the next
// answer would start in the middle of it. It is filled in whether or not the status is OK.
bool TServerFixture::Ask(const std::string& ACommand, std::string& APayload) {
  const std::string line = ACommand + "\n";
  // MSG_NOSIGNAL turns a write to a closed connection into an error, where SIGPIPE would end the
  // test binary.
  if (send(FControlFd, line.data(), line.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(line.size()))
    throw std::runtime_error("control channel closed");
  std::string head;
  if (!ReadLineFd(FControlFd, head, 60000)) throw std::runtime_error("control channel gave no answer");
  const auto sp = head.find(' ');
  const std::size_t n = std::stoul(head.substr(sp + 1));
  APayload.resize(n);
  std::size_t done = 0;
  while (done < n) {
    const ssize_t r = read(FControlFd, APayload.data() + done, n - done);
    if (r <= 0) throw std::runtime_error("control channel closed");
    done += static_cast<std::size_t>(r);
  }
  return head.rfind("OK", 0) == 0;
}

std::string TServerFixture::Control(const std::string& ACommand) {
  std::string payload;
  if (!Ask(ACommand, payload)) throw std::runtime_error("control command failed: " + ACommand + ": " + payload);
  return payload;
}

std::string TServerFixture::Sql(const std::string& AStatement) {
  std::string payload;
  // The status is deliberately not checked: the payload of a failed statement is returned like any
  // other, so a test can examine it.
  Ask("sql " + AStatement, payload);
  return payload;
}

std::vector<TServerFixture::TLogEntry> TServerFixture::RequestLog() {
  std::vector<TLogEntry> entries;
  const std::string text = Control("log");
  std::size_t start = 0;
  while (start < text.size()) {
    // Records are separated by 0x1E and their fields by 0x1F. For the last record end is npos, and
    // substr then takes the rest of the text.
    const std::size_t end = text.find('\x1e', start);
    const std::string rec = text.substr(start, end - start);
    std::vector<std::string> f;
    std::size_t s = 0;
    for (int i = 0; i < 5; ++i) {
      const std::size_t e = rec.find('\x1f', s);
      f.push_back(rec.substr(s, e - s));
      s = e + 1;
    }
    // The body is the sixth and last field and takes the whole remainder, so a 0x1F inside it does
    // no harm.
    f.push_back(rec.substr(s));
    // The fourth and fifth entries change places because the log puts the run kind before the
    // body, while TLogEntry declares Body before Run.
    entries.push_back({f[0], f[1], f[2], f[3], f[5], f[4]});
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return entries;
}

// ---------------------------------------------------------------------------

TRawLink::TRawLink(const std::string& AHost, int APort, const std::string& ACaFile, const std::string& AVerifyName)
    : FHost(AHost), FCaFile(ACaFile), FVerifyName(AVerifyName.empty() ? AHost : AVerifyName), FPort(APort) {}

TRawLink::~TRawLink() {
  Close();
  if (FCtx) SSL_CTX_free(FCtx);
}

// May be called repeatedly. SSL_free does not close a descriptor given by SSL_set_fd, so that is
// done separately. The user id ends with the connection, while the context stays for the next
// Connect.
void TRawLink::Close() {
  if (FSsl) {
    SSL_free(FSsl);
    FSsl = nullptr;
  }
  if (FFd >= 0) {
    close(FFd);
    FFd = -1;
  }
  UserId = 0;
}

bool TRawLink::Connect(std::string* AError) {
  Close();
  // A write to a connection the server has dropped must fail, not end the test.
  signal(SIGPIPE, SIG_IGN);
  // The reason is taken from OpenSSL's error queue before the queue is cleared; entries left there
  // would be reported for a later, unrelated failure.
  auto fail = [&](const std::string& AWhy) {
    if (AError) {
      char buf[256] = "";
      if (const unsigned long e = ERR_get_error()) ERR_error_string_n(e, buf, sizeof buf);
      *AError = AWhy + (buf[0] ? std::string(": ") + buf : std::string());
    }
    ERR_clear_error();
    Close();
    return false;
  };
  if (!FCtx) {
    FCtx = SSL_CTX_new(TLS_client_method());
    SSL_CTX_set_min_proto_version(FCtx, TLS1_2_VERSION);
    SSL_CTX_set_verify(FCtx, SSL_VERIFY_PEER, nullptr);
    if (SSL_CTX_load_verify_locations(FCtx, FCaFile.c_str(), nullptr) != 1) return fail("cannot load the CA file");
  }
  FFd = ConnectTcp(FHost, FPort);
  if (FFd < 0) return fail("cannot connect");
  FSsl = SSL_new(FCtx);
  SSL_set_fd(FSsl, FFd);
  in_addr ip{};
  if (inet_pton(AF_INET, FVerifyName.c_str(), &ip) == 1)
    X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(FSsl), FVerifyName.c_str());
  else
    SSL_set1_host(FSsl, FVerifyName.c_str());
  if (SSL_connect(FSsl) != 1) return fail("TLS handshake failed");
  return true;
}

bool TRawLink::SendRaw(const std::string& ABytes) {
  if (!FSsl) return false;
  std::size_t done = 0;
  while (done < ABytes.size()) {
    const int n = SSL_write(FSsl, ABytes.data() + done, static_cast<int>(ABytes.size() - done));
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// A reply is a decimal length, {#}, and that many bytes. From "17{#}5{#}9{#}0{|}OK{#}" come Length
// 17, TimeStamp 5, ServerTime 9, TimeToRestart 0 and the body "OK{#}". With ATwoFields the server
// time is absent from the envelope.
TRawLink::TReply TRawLink::ReadReply(bool ATwoFields, int ATimeoutMs) {
  TReply r;
  if (!FSsl) return r;
  // 1500 ms becomes 1 s and 500000 µs. The limit applies to each wait for data, not to the reply
  // as a whole.
  timeval tv{ATimeoutMs / 1000, (ATimeoutMs % 1000) * 1000};
  setsockopt(FFd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  std::string digits;
  // At most 16 bytes are read in search of the delimiter, so a stream without one ends as not
  // received.
  while (digits.size() < 16 && (digits.size() < 3 || digits.compare(digits.size() - 3, 3, "{#}") != 0)) {
    char c;
    if (SSL_read(FSsl, &c, 1) != 1) return r;
    digits += c;
  }
  if (digits.size() < 3 || digits.compare(digits.size() - 3, 3, "{#}") != 0) return r;
  digits.resize(digits.size() - 3);
  r.Received = true;
  r.Length = digits.empty() ? 0 : std::stoul(digits);
  std::string text(r.Length, '\0');
  std::size_t done = 0;
  while (done < r.Length) {
    const int n = SSL_read(FSsl, text.data() + done, static_cast<int>(r.Length - done));
    if (n <= 0) {
      // A body cut short counts as not received, although Length already holds the announced size.
      r.Received = false;
      return r;
    }
    done += static_cast<std::size_t>(n);
  }
  // Takes the text before whichever delimiter comes first and removes both; without a delimiter
  // nothing changes.
  auto cut = [&](std::string& AField) {
    const auto a = text.find("{#}"), b = text.find("{|}");
    const auto p = std::min(a, b);
    if (p == std::string::npos) return;
    AField = text.substr(0, p);
    text.erase(0, p + 3);
  };
  if (r.Length == 0) return r;
  cut(r.TimeStamp);
  if (!ATwoFields) cut(r.ServerTime);
  cut(r.TimeToRestart);
  r.Sent = text;
  // 78 9C is the usual start of a zlib stream. If inflating fails, the bytes stay as they came and
  // Compressed remains false.
  if (text.size() >= 2 && text[0] == '\x78' && text[1] == '\x9C') {
    if (auto inflated = apserver::Inflate(text)) {
      text = *inflated;
      r.Compressed = true;
    }
  }
  r.Body = text;
  return r;
}

std::string TRawLink::TReply::Text() const { return apserver::Cp1250ToUtf8(Body); }

TRawLink::TReply TRawLink::Request(const std::string& ACode, const std::string& ABody, const std::string& AStatementId,
                                   long long ARowLimit, bool ACompress) {
  apserver::TRequest q;
  q.Code = ACode;
  q.Body = apserver::Utf8ToCp1250(ABody);
  q.StatementId = AStatementId;
  q.RowLimit = ARowLimit;
  q.Compress = ACompress;
  return Send(q);
}

// Overwrites the user id and time stamp with the link's own, so values set by a caller have no
// effect. Replies to code 00 are read with the two-field envelope.
TRawLink::TReply TRawLink::Send(apserver::TRequest& ARequest) {
  ARequest.UserId = UserId;
  ARequest.TimeStamp = TimeStamp;
  if (!SendRaw(apserver::BuildFrame(ARequest))) return {};
  return ReadReply(ARequest.Code == "00");
}

TRawLink::TReply TRawLink::RequestBytes(const std::string& ACode, const std::string& ABytes, bool ACompress) {
  apserver::TRequest q;
  q.Code = ACode;
  q.Body = ABytes;
  q.Compress = ACompress;
  return Send(q);
}

bool TRawLink::LoginAs(const std::string& ALogin, const std::string& APassword, std::string* AReply) {
  const TReply r = Request("01", ALogin + "{#}" + APassword + "{#}1.0.0{#}abcdef{#}2130706433");
  const auto f = BodyFields(r.Text());
  if (AReply) *AReply = r.Text();
  // The user id is the fifth field: "OK{#}a{#}b{#}c{#}42{#}" sets it to 42. A lost connection
  // gives no fields and so counts as a refused login.
  if (f.size() < 5 || f[0] != "OK") return false;
  UserId = std::stoull(f[4]);
  return true;
}

// A field counts only when {#} closes it, so "OK{#}a{#}b" gives OK and a. A {|} discards the
// unfinished text before it, and an empty field is kept as an empty string.
std::vector<std::string> BodyFields(const std::string& ABody) {
  std::vector<std::string> f;
  std::string cur;
  for (std::size_t i = 0; i < ABody.size();) {
    if (ABody.compare(i, 3, "{#}") == 0 || ABody.compare(i, 3, "{|}") == 0) {
      if (ABody.compare(i, 3, "{#}") == 0) f.push_back(cur);
      cur.clear();
      i += 3;
    } else {
      cur += ABody[i++];
    }
  }
  return f;
}

// A row counts only when {|} closes it: "OK{#}1{#}x{#}{|}2{#}y{#}{|}" gives the rows 1, x and 2,
// y. The status is cut off first, as it would otherwise be the first field of the first row.
std::vector<std::vector<std::string>> BodyRows(const std::string& ABody) {
  std::vector<std::vector<std::string>> rows;
  std::string body = ABody;
  const auto first = body.find("{#}");
  if (first == std::string::npos) return rows;
  body.erase(0, first + 3);
  std::size_t start = 0;
  while (true) {
    const auto end = body.find("{|}", start);
    if (end == std::string::npos) break;
    rows.push_back(BodyFields(body.substr(start, end - start)));
    start = end + 3;
  }
  return rows;
}
