// One small statement through the stand-in server on PostgreSQL, by a raw
// TLS client logged in as the demo administrator, beside the same statement
// sent straight through libpq: what a client's every request pays for the
// stand-in's own path (the look at the account before it included), where
// a list's page or a window's one read is mostly that path. Cases: a
// one-row read on its own (Read), the same read inside a client transaction
// (ReadInTransaction), a first page with a row limit (FirstPage), a one-row
// write on its own (Write). Run with --benchmark_repetitions=N; set the
// medians of the stand-in's and the straight side of a case side by side.

#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "bench/BenchLibpq.h"
#include "tests/support/ServerFixture.h"

namespace {

using TDialect = TServerFixture::TDialect;

enum TCase { cRead, cReadInTransaction, cFirstPage, cWrite };
const char* const kRead = "SELECT CURSEM FROM G_CONFIG";
const char* const kPage = "SELECT CODE, LOGIN FROM G_USERS ORDER BY CODE";
const char* const kWrite = "UPDATE G_CONFIG SET CURSEM = CURSEM";

TServerFixture& Server() { return TServerFixture::Get(TDialect::PostgreSQL); }

void BM_StandIn(benchmark::State& AState, TCase ACase) {
  TRawLink link(Server().Host(), Server().Port(), Server().CaFile());
  if (!link.Connect() || !link.LoginAs(Server().Login(), Server().Password())) {
    AState.SkipWithError("no login");
    return;
  }
  const std::string sql = ACase == cFirstPage ? kPage : ACase == cWrite ? kWrite : kRead;
  const long long limit = ACase == cFirstPage ? 20 : 0;
  auto once = [&] { return link.Request("02", sql, "ID00000001", limit); };
  if (ACase == cReadInTransaction && link.Request("03", "").Text() != "OK{#}") {
    AState.SkipWithError("no transaction");
    return;
  }
  // The session's statement connection is open before the first timed request.
  if (once().Body.rfind("OK", 0) != 0) {
    AState.SkipWithError("the statement was refused");
    return;
  }
  for (auto _ : AState)
    if (once().Body.rfind("OK", 0) != 0) {
      AState.SkipWithError("the statement was refused");
      return;
    }
  if (ACase == cReadInTransaction) link.Request("05", "");
}

void BM_Straight(benchmark::State& AState, TCase ACase) {
  std::unique_ptr<TLibpqReader> reader;
  try {
    reader = std::make_unique<TLibpqReader>(Server(), "bench_trip_", std::initializer_list<const char*>{"G_CONFIG", "G_USERS"});
    if (ACase == cWrite) Server().Sql("GRANT UPDATE ON G_CONFIG TO " + reader->Role());
  } catch (const std::exception& e) {
    AState.SkipWithError(e.what());
    return;
  }
  PGconn* pg = reader->Pg();
  const std::string sql = ACase == cFirstPage ? std::string(kPage) + " LIMIT 21" : ACase == cWrite ? kWrite : kRead;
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

const struct {
  const char* Name;
  TCase Case;
} kCases[] = {{"Read", cRead}, {"ReadInTransaction", cReadInTransaction}, {"FirstPage", cFirstPage}, {"Write", cWrite}};

const bool kRegistered = [] {
  for (const auto& c : kCases) {
    benchmark::RegisterBenchmark((std::string("BM_StandIn/") + c.Name).c_str(), BM_StandIn, c.Case)
        ->Unit(benchmark::kMicrosecond)
        ->MinTime(1.0)
        ->UseRealTime();
    benchmark::RegisterBenchmark((std::string("BM_Straight/") + c.Name).c_str(), BM_Straight, c.Case)
        ->Unit(benchmark::kMicrosecond)
        ->MinTime(1.0)
        ->UseRealTime();
  }
  return true;
}();

}  // namespace
