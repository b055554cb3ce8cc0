// The data-rights filter on the SELECT a grid sends for a window of rows,
// against the round trip of the statement through the SQL splitter alone
// (taken apart and written again, as every filter that rewrites a SELECT
// must). The counter "ratio" is the filter's time over the round trip's.
//
// And the server's side of the rights: a page of the students' semester
// headers (D_STDSEM, about 6,000 rows, half of them faculty 1's) read from
// the stand-in by a raw TLS client, as an administrator (whose reads the
// rights do not limit: what every user's read cost before the server
// governed the table), as a user of full data rights and as a user limited
// to faculty 1.
#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <memory>
#include <stdexcept>

#include "foundation/sql/Core.DB.h"
#include "security/taDBAccess.h"
#include "tests/security/SampleRights.h"
#include "tests/support/ServerFixture.h"
#include "apserver/Security.h"

namespace {

const QString kGridSelect = QStringLiteral(
    "SELECT s.ID, s.ALBUM, s.NAME, s.FORENAME, s.FAC, s.MJR, s.SEMNO, u.LOGIN FROM E_STUDENTS s LEFT JOIN G_USERS u "
    "ON u.CODE = s.CREATE_USER WHERE (s.STATUS = 2) AND (UPPER(s.NAME) LIKE 'KOW%') AND s.NAME <> 'x; union' "
    "ORDER BY s.NAME, s.FORENAME, s.ID LIMIT 151{#}8");

struct TSetup {
  TDBAccessCUBE Cube;
  TSetup(int ADriver) {
    TDatabase::ClearDriver();
    TDatabase::SetDriver(CreateDriverForIniValue(ADriver));
    FillSampleRights(Cube);
    DataRightsSettings().SQLSelectMdf = [] { return QStringLiteral("T"); };
  }
  ~TSetup() {
    DataRightsSettings() = {};
    TDatabase::ClearDriver();
  }
};

QString RoundTrip(const QString& ASql) {
  IDatabase& d = TDatabase::Driver();
  return d.GetRawSQLSelectQuery(d.RawSQLToQueryParams(ASql));
}

double SecondsOf(int AReps, const std::function<void()>& AWork) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < AReps; ++i) AWork();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_ApplyRightsGridSelect(benchmark::State& state) {
  TSetup setup(int(state.range(0)));
  if (setup.Cube.ApplyRights(kGridSelect).isEmpty()) state.SkipWithError("the grid SELECT was refused");
  for (auto _ : state) benchmark::DoNotOptimize(setup.Cube.ApplyRights(kGridSelect));
  const double filter = SecondsOf(500, [&] { benchmark::DoNotOptimize(setup.Cube.ApplyRights(kGridSelect)); });
  const double split = SecondsOf(500, [] { benchmark::DoNotOptimize(RoundTrip(kGridSelect)); });
  state.counters["ratio"] = split > 0 ? filter / split : 0;
}
BENCHMARK(BM_ApplyRightsGridSelect)->ArgName("postgres")->Arg(0)->Arg(1);

void BM_SplitterRoundTrip(benchmark::State& state) {
  TSetup setup(int(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(RoundTrip(kGridSelect));
}
BENCHMARK(BM_SplitterRoundTrip)->ArgName("postgres")->Arg(0)->Arg(1);

using TDialect = TServerFixture::TDialect;

// The server of a dialect with the headers multiplied, and the logins of
// the three kinds of reader (0 administrator, 1 full rights, 2 faculty 1).
struct TGovernedServer {
  TServerFixture* Server = nullptr;
  std::string Logins[3], Passwords[3];
};

TGovernedServer& GovernedServer(TDialect ADialect) {
  static std::map<TDialect, TGovernedServer> servers;
  TGovernedServer& g = servers[ADialect];
  if (g.Server) return g;
  TServerFixture& s = TServerFixture::Get(ADialect);
  auto sql = [&](const std::string& ASql) {
    const std::string reply = s.Sql(ASql);
    if (reply.rfind("OK", 0) != 0) throw std::runtime_error(ASql + " -> " + reply);
  };
  const std::string columns = "UNV, ALBUM, DEGNO, FAC, MJR, SSYS, STYP, SEMNO, SEM";
  sql("INSERT INTO D_STDSEM (" + columns + ") SELECT h.UNV, h.ALBUM + 1000000 * s.ID, h.DEGNO, h.FAC, h.MJR, h.SSYS, "
      "h.STYP, h.SEMNO, h.SEM FROM D_STDSEM h CROSS JOIN E_STUDENTS s");
  sql("INSERT INTO D_STDSEM (" + columns + ") SELECT h.UNV, h.ALBUM + 100000000 * m.IDX, h.DEGNO, h.FAC, h.MJR, "
      "h.SSYS, h.STYP, h.SEMNO, h.SEM FROM D_STDSEM h CROSS JOIN DIC_MARK m WHERE m.IDX <= 3");
  sql("INSERT INTO DIC_ACCTEMPL (IDX, NME, SHT, KIND) VALUES (95, 'Wydzial 1', 'B_WYDZIAL1', 0)");
  sql("INSERT INTO G_DB_ACCESS (VERACCTMPL_CD, TAB_CD, KIND, UNV, FAC, CHRG_TYPES) SELECT a.CD, t.CD, 1, 1, 1, '-1' "
      "FROM DIC_ACCTEMPL a, G_DB_TABLES t WHERE a.SHT = 'B_WYDZIAL1' AND a.KIND = 0 AND t.TABNAME IN ('E_STUDENTS', "
      "'D_STDSEM')");
  g.Logins[0] = s.Login();
  g.Passwords[0] = s.Password();
  const char* templates[] = {"PELNY", "B_WYDZIAL1"};
  for (int k = 1; k <= 2; ++k) {
    g.Logins[k] = k == 1 ? "B_PELNY" : "B_WYDZIAL";
    g.Passwords[k] = apserver::RandomPassword(12);
    sql("INSERT INTO G_USERS (LOGIN, PASSKEY, USRTYPE, VER_TEMPL_CD) SELECT '" + g.Logins[k] + "', '" +
        apserver::MakePasswordKey(g.Passwords[k]) + "', 0, CD FROM DIC_ACCTEMPL WHERE KIND = 0 AND SHT = '" +
        templates[k - 1] + "'");
  }
  g.Server = &s;
  return g;
}

// range(0): 1 PostgreSQL; range(1): the reader (0 administrator, 1 full
// rights, 2 faculty 1). A page of 100 headers in the order of their IDs.
void BM_GovernedHeadersPage(benchmark::State& state) {
  TGovernedServer* g = nullptr;
  try {
    g = &GovernedServer(state.range(0) ? TDialect::PostgreSQL : TDialect::Firebird);
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
    return;
  }
  const int who = int(state.range(1));
  TRawLink link(g->Server->Host(), g->Server->Port(), g->Server->CaFile());
  if (!link.Connect() || !link.LoginAs(g->Logins[who], g->Passwords[who])) {
    state.SkipWithError("no login");
    return;
  }
  const std::string page = "SELECT ID, ALBUM, UNV, FAC, MJR, SEMNO, SEM FROM D_STDSEM ORDER BY ID";
  std::size_t rows = 0;
  for (auto _ : state) {
    const TRawLink::TReply reply = link.Request("02", page, "ID00000001", 100);
    if (reply.Body.rfind("OK", 0) != 0) {
      state.SkipWithError("the page was refused");
      return;
    }
    rows = reply.Body.size();
  }
  state.counters["bytes"] = double(rows);
}
BENCHMARK(BM_GovernedHeadersPage)
    ->ArgNames({"postgres", "reader"})
    ->ArgsProduct({{0, 1}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
