// The data-rights filter on the SELECT a grid sends for a window of rows,
// against the round trip of the statement through the SQL splitter alone
// (taken apart and written again, as every filter that rewrites a SELECT
// must). The counter "ratio" is the filter's time over the round trip's.
#include <benchmark/benchmark.h>

#include <chrono>

#include "foundation/sql/Core.DB.h"
#include "security/taDBAccess.h"
#include "tests/security/SampleRights.h"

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

}  // namespace
