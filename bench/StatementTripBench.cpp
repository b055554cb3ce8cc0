// One small statement through the stand-in server, on PostgreSQL and on
// Firebird, by a raw TLS client logged in as the demo administrator, beside
// the same statement sent straight (libpq; the Firebird client on a copy of
// the database file): what a client's every request pays for the stand-in's
// own path (the look at the account before it included), where a list's
// page or a window's one read is mostly that path. Cases: a one-row read on
// its own (Read), the same read inside a client transaction
// (ReadInTransaction), a first page as the program asks for one, its row
// limit and the dialect's paging words (FirstPage), a one-row write on its
// own (Write); and a list's wide first page, sixty named columns, read by
// an ordinary user (UserWidePage: the gate's whole look at the statement,
// its secret columns too, which an administrator's statements skip). Hop
// is the floor of any request through the stand-in: one
// that reaches no database ("42", the server's time). BM_Floor/TlsEcho is
// the machine's floor under it: the same frame and a reply of the same size
// through TLS on the loopback to a peer on a thread of this program that
// reads each frame whole and answers at once, with no session work.
//
// Run with --benchmark_repetitions=N --benchmark_enable_random_interleaving
// (the cases by turns, so that the load of the machine falls on both sides
// alike); set the medians of the stand-in's and the straight side of a case
// side by side. TARVO_APSERVER names another stand-in program to measure.

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/ssl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <map>
#include <memory>
#include <utility>
#include <stdexcept>
#include <string>
#include <thread>

#include "bench/BenchDirect.h"
#include "apserver/Security.h"
#include "bench/BenchLibpq.h"
#include "tests/support/ServerFixture.h"

namespace {

using TDialect = TServerFixture::TDialect;

enum TCase { cRead, cReadInTransaction, cFirstPage, cWrite, cUserWidePage, cHop };
const char* const kRead = "SELECT CURSEM FROM G_CONFIG";
const char* const kWrite = "UPDATE G_CONFIG SET CURSEM = CURSEM";
constexpr int kPageRows = 20;
// The page as the program asks for it: the row beyond the page tells that
// there are more.
std::string PageSql(bool APostgres) {
  return APostgres ? "SELECT CODE, LOGIN FROM G_USERS ORDER BY CODE LIMIT " + std::to_string(kPageRows + 1)
                   : "SELECT FIRST " + std::to_string(kPageRows + 1) + " CODE, LOGIN FROM G_USERS ORDER BY CODE";
}

// The same with sixty columns, each named as a list names its columns.
std::string WidePageSql(bool APostgres) {
  std::string fields;
  for (int i = 1; i <= 20; ++i)
    for (const char* column : {"CD", "NME", "SHT"})
      fields += std::string(fields.empty() ? "" : ", ") + "d." + column + " AS \"" + column + " " +
                std::to_string(i) + "\"";
  const std::string first = "FIRST " + std::to_string(kPageRows + 1) + " ";
  return "SELECT " + (APostgres ? std::string() : first) + fields +
         " FROM DIC_SSYS d WHERE d.ARC IS NOT NULL ORDER BY d.CD" +
         (APostgres ? " LIMIT " + std::to_string(kPageRows + 1) : std::string());
}

TServerFixture& Server(bool APostgres) {
  return TServerFixture::Get(APostgres ? TDialect::PostgreSQL : TDialect::Firebird);
}

// An ordinary user of full data rights, made once a server: login, password.
std::pair<std::string, std::string> OrdinaryUser(TServerFixture& AServer) {
  static std::map<const TServerFixture*, std::string> made;
  std::string& password = made[&AServer];
  if (password.empty()) {
    password = apserver::RandomPassword(12);
    const std::string reply =
        AServer.Sql("INSERT INTO G_USERS (LOGIN, PASSKEY, USRTYPE, VER_TEMPL_CD) SELECT 'B_TRIP', '" +
                    apserver::MakePasswordKey(password) + "', 0, CD FROM DIC_ACCTEMPL WHERE KIND = 0 AND SHT = 'PELNY'");
    if (reply.rfind("OK", 0) != 0) throw std::runtime_error("no ordinary user: " + reply);
  }
  return {"B_TRIP", password};
}

void BM_StandIn(benchmark::State& AState, bool APostgres, TCase ACase) {
  TServerFixture& server = Server(APostgres);
  std::pair<std::string, std::string> account{server.Login(), server.Password()};
  try {
    if (ACase == cUserWidePage) account = OrdinaryUser(server);
  } catch (const std::exception& e) {
    AState.SkipWithError(e.what());
    return;
  }
  TRawLink link(server.Host(), server.Port(), server.CaFile());
  if (!link.Connect() || !link.LoginAs(account.first, account.second)) {
    AState.SkipWithError("no login");
    return;
  }
  const std::string sql = ACase == cFirstPage      ? PageSql(APostgres)
                          : ACase == cUserWidePage ? WidePageSql(APostgres)
                          : ACase == cWrite        ? kWrite
                                                   : kRead;
  const long long limit = ACase == cFirstPage || ACase == cUserWidePage ? kPageRows : 0;
  // As the program asks: a reply may come compressed.
  auto once = [&] {
    if (ACase == cHop) return link.Request("42", "", {}, 0, true).Received;
    return link.Request("02", sql, "ID00000001", limit, true).Body.rfind("OK", 0) == 0;
  };
  if (ACase == cReadInTransaction && link.Request("03", "").Text() != "OK{#}") {
    AState.SkipWithError("no transaction");
    return;
  }
  // The session's statement connection is open before the first timed request.
  if (!once()) {
    AState.SkipWithError("the statement was refused");
    return;
  }
  for (auto _ : AState)
    if (!once()) {
      AState.SkipWithError("the statement was refused");
      return;
    }
  if (ACase == cReadInTransaction) link.Request("05", "");
}

void StraightPostgreSQL(benchmark::State& AState, TCase ACase) {
  std::unique_ptr<TLibpqReader> reader;
  try {
    reader = std::make_unique<TLibpqReader>(Server(true), "bench_trip_",
                                            std::initializer_list<const char*>{"G_CONFIG", "G_USERS", "DIC_SSYS"});
    if (ACase == cWrite) Server(true).Sql("GRANT UPDATE ON G_CONFIG TO " + reader->Role());
  } catch (const std::exception& e) {
    AState.SkipWithError(e.what());
    return;
  }
  PGconn* pg = reader->Pg();
  const std::string sql = ACase == cFirstPage      ? PageSql(true)
                          : ACase == cUserWidePage ? WidePageSql(true)
                          : ACase == cWrite        ? kWrite
                                                   : kRead;
  if (ACase == cReadInTransaction) PQclear(PQexec(pg, "BEGIN"));
  for (auto _ : AState) {
    PGresult* res = PQexecParams(pg, sql.c_str(), 0, nullptr, nullptr, nullptr, nullptr, 0);
    const auto st = PQresultStatus(res);
    PQclear(res);
    if (st != PGRES_TUPLES_OK && st != PGRES_COMMAND_OK) {
      AState.SkipWithError(PQerrorMessage(pg));
      return;
    }
  }
  if (ACase == cReadInTransaction) PQclear(PQexec(pg, "ROLLBACK"));
}

// As the stand-in runs them: a read outside a transaction in one of its own
// that only reads, a write in one that may write, committed; inside the
// client's transaction the statement alone.
void StraightFirebird(benchmark::State& AState, TCase ACase) {
  // One copy for the whole run, taken at its first use with the server idle.
  static std::unique_ptr<TFbReader> reader;
  try {
    if (!reader) reader = FirebirdCopyReader(Server(false), "bench-trip.fdb");
  } catch (const std::exception& e) {
    AState.SkipWithError(e.what());
    return;
  }
  const TStatement statement{ACase == cFirstPage      ? PageSql(false)
                             : ACase == cUserWidePage ? WidePageSql(false)
                             : ACase == cWrite        ? kWrite
                                                      : kRead,
                             0};
  try {
    if (ACase == cReadInTransaction) {
      isc_tr_handle tr = reader->Begin(true);
      for (auto _ : AState) reader->Read(tr, statement);
      reader->End(tr, false);
      return;
    }
    for (auto _ : AState) reader->Run({statement}, ACase == cWrite);
  } catch (const std::exception& e) {
    AState.SkipWithError(e.what());
  }
}

void BM_Straight(benchmark::State& AState, bool APostgres, TCase ACase) {
  APostgres ? StraightPostgreSQL(AState, ACase) : StraightFirebird(AState, ACase);
}

// The echoing peer of BM_Floor: one connection at a time, the stand-in's
// certificate, the reply a "42" gets built once.
class TEchoPeer {
public:
  explicit TEchoPeer(const std::string& ACertDir) {
    FCtx = SSL_CTX_new(TLS_server_method());
    SSL_CTX_set_min_proto_version(FCtx, TLS1_2_VERSION);
    if (SSL_CTX_use_certificate_chain_file(FCtx, (ACertDir + "/server.pem").c_str()) != 1 ||
        SSL_CTX_use_PrivateKey_file(FCtx, (ACertDir + "/server.key").c_str(), SSL_FILETYPE_PEM) != 1)
      throw std::runtime_error("the echo peer has no certificate");
    FListen = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (bind(FListen, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(FListen, 4) != 0 ||
        getsockname(FListen, reinterpret_cast<sockaddr*>(&a), &len) != 0)
      throw std::runtime_error("the echo peer cannot listen");
    FPort = ntohs(a.sin_port);
    apserver::TReplyHead head;
    head.ServerTime = "2026-12-20 10:00:00.000";
    FReply = apserver::BuildReply(head, "2026-12-20 10:00:00.000{#}", false);
    FThread = std::thread([this] { Serve(); });
  }
  ~TEchoPeer() {
    shutdown(FListen, SHUT_RDWR);
    close(FListen);
    FThread.join();
    SSL_CTX_free(FCtx);
  }
  int Port() const { return FPort; }

private:
  void Serve() {
    for (;;) {
      const int fd = accept4(FListen, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) return;
      const int one = 1;
      setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
      SSL* ssl = SSL_new(FCtx);
      SSL_set_fd(ssl, fd);
      if (SSL_accept(ssl) == 1)
        for (std::string frame;;) {
          frame.resize(apserver::kFrameHeadSize);
          if (!ReadAll(ssl, frame.data(), frame.size())) break;
          const std::uint32_t length = apserver::FrameLength(frame);
          frame.resize(apserver::kFrameHeadSize + length);
          if (!ReadAll(ssl, frame.data() + apserver::kFrameHeadSize, length) ||
              SSL_write(ssl, FReply.data(), static_cast<int>(FReply.size())) <= 0)
            break;
        }
      SSL_free(ssl);
      close(fd);
    }
  }
  static bool ReadAll(SSL* ASsl, char* ABuffer, std::size_t ASize) {
    for (std::size_t done = 0; done < ASize;) {
      const int n = SSL_read(ASsl, ABuffer + done, static_cast<int>(ASize - done));
      if (n <= 0) return false;
      done += static_cast<std::size_t>(n);
    }
    return true;
  }
  SSL_CTX* FCtx = nullptr;
  int FListen = -1, FPort = 0;
  std::string FReply;
  std::thread FThread;
};

void BM_Floor(benchmark::State& AState) {
  TServerFixture& server = Server(true);
  std::string certs = server.CaFile();
  certs.erase(certs.rfind('/'));
  std::unique_ptr<TEchoPeer> peer;
  try {
    peer = std::make_unique<TEchoPeer>(certs);
  } catch (const std::exception& e) {
    AState.SkipWithError(e.what());
    return;
  }
  TRawLink link(server.Host(), peer->Port(), server.CaFile());
  if (!link.Connect() || !link.Request("42", "", {}, 0, true).Received) {
    AState.SkipWithError("the echo peer did not answer");
    return;
  }
  for (auto _ : AState)
    if (!link.Request("42", "", {}, 0, true).Received) {
      AState.SkipWithError("the echo peer did not answer");
      return;
    }
  link.Close();
}

const struct {
  const char* Name;
  TCase Case;
} kCases[] = {{"Read", cRead}, {"ReadInTransaction", cReadInTransaction}, {"FirstPage", cFirstPage},
              {"Write", cWrite}, {"UserWidePage", cUserWidePage}, {"Hop", cHop}};

const bool kRegistered = [] {
  for (const bool postgres : {true, false}) {
    const std::string engine = postgres ? "PostgreSQL/" : "Firebird/";
    for (const auto& c : kCases) {
      benchmark::RegisterBenchmark(("BM_StandIn/" + engine + c.Name).c_str(), BM_StandIn, postgres, c.Case)
          ->Unit(benchmark::kMicrosecond)
          ->UseRealTime();
      if (c.Case != cHop)
        benchmark::RegisterBenchmark(("BM_Straight/" + engine + c.Name).c_str(), BM_Straight, postgres, c.Case)
            ->Unit(benchmark::kMicrosecond)
            ->UseRealTime();
    }
  }
  benchmark::RegisterBenchmark("BM_Floor/TlsEcho", BM_Floor)->Unit(benchmark::kMicrosecond)->UseRealTime();
  return true;
}();

}  // namespace
