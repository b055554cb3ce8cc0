// A page of the units list.
//
// BM_UnitsPage: one page of 110 classes of a semester of 5,000 (each with two
// teachers and two meetings) asked of the stand-in server on PostgreSQL with
// command "15" through the link, up to the grid's row text; against
// BM_UnitsStatements: the four statements "15" runs for that page (the
// classes, their courses, teachers and meetings) read straight from the same
// database with libpq. The goal: the page within 1.5 times the statements.
//
// At the end the program prints the ratio of the medians.

#include <benchmark/benchmark.h>
#include <QCoreApplication>
#include <QStringList>
#include <cstdio>
#include <memory>
#include <string>

#include "bench/BenchLibpq.h"
#include "bench/BenchLink.h"
#include "bench/BenchRatios.h"
#include "didactics/units/taDidUnitsFilter.h"
#include "foundation/sql/DbSQL_Private.h"
#include "middletier/DataModel.D.Unit.h"
#include "middletier/MiddleTier.Functions.h"
#include "middletier/MiddleTier.Functions.Params.h"
#include "platform/ui/AppHost.h"
#include "tests/foundation/link/MessageRecorder.h"
#include "tests/support/TestEnv.h"

namespace {

// Numbers() yields 0 to 9999 and the class codes have four digits, so this count can't go above
// 10,000 without changing both.
constexpr int kUnits = 5000;
constexpr int kPage = 110;
// Kept as text because it is pasted into the SQL; the link's parameters take it through std::stoi.
const std::string kSem = "20993";

// Rows 0 .. 9999 (digits joined), PostgreSQL.
std::string Numbers() {
  // A ten-row table of digits is joined with itself four times, one copy for each decimal place.
  // The digits 4, 9, 9 and 9 give 4 * 1000 + 9 * 100 + 9 * 10 + 9 = 4999, the last class used
  // here. Rows come in no promised order, so users filter on N.
  std::string digits = "SELECT 0 AS I";
  for (int d = 1; d <= 9; ++d) digits += " UNION ALL SELECT " + std::to_string(d);
  return "SELECT A.I * 1000 + B.I * 100 + C.I * 10 + D.I AS N FROM (" + digits + ") A, (" + digits + ") B, (" +
         digits + ") C, (" + digits + ") D";
}

// Holds the filled database, the link session and the libpq reader that both benches share. The
// constructor and Activate() don't let a std::exception out: its text goes to FProblem, Ready()
// turns false, and World() reports it as a skipped bench.
class TWorld {
public:
  bool Ready() const { return FProblem.empty(); }
  const std::string& Problem() const { return FProblem; }
  // Null until the reader has been built, so check Ready() first.
  PGconn* Pg() const { return FReader ? FReader->Pg() : nullptr; }

private:
  friend class TBenchWorlds<TWorld>;
  explicit TWorld(bool) {
    try {
      FServer = &TServerFixture::Get(TServerFixture::TDialect::PostgreSQL);
      const auto ok = [&](const std::string& ASql) {
        // rfind with position 0 only tests whether the reply starts with OK; the throw lands in
        // the constructor's own catch.
        if (FServer->Sql(ASql).rfind("OK", 0) != 0) throw std::runtime_error("the data could not be made: " + ASql);
      };
      // The semester's classes BU0000 .. BU4999 over 50 courses, each with
      // two teachers of 300 and two meetings a week.
      const std::string upTo = " FROM (" + Numbers() + ") X WHERE N < " + std::to_string(kUnits);
      // N = 7 becomes BU0007. The padding makes the text order of the codes the same as their
      // number order, which ORDER BY CODE relies on.
      const std::string code = "'BU' || LPAD(CAST(N AS VARCHAR(4)), 4, '0')";
      ok("INSERT INTO D_OFFER (CODE, NAME, SNAME) SELECT 'BKU' || CAST(N AS VARCHAR(4)), 'Kurs ' || CAST(N AS "
         "VARCHAR(4)), 'K' || CAST(N AS VARCHAR(4)) FROM (" + Numbers() + ") X WHERE N < 50");
      ok("INSERT INTO D_UNITS (CODE, SEM, OFR_CD, FRM_CD, DUNV, DFAC, DINS, KIND, NSTUD, NMIN, NMAX, MARKS_FROM) "
         "SELECT " + code + ", " + kSem + ", 'BKU' || CAST(MOD(N, 50) AS VARCHAR(4)), 1 + MOD(N, 3), 1, 1, 0, 1, "
         "MOD(N, 30), 5, 30, TIMESTAMP '2027-01-15 08:00:00'" + upTo);
      // Each round adds one teacher and one meeting to every class. For N = 295 the teachers are
      // BUT295 and, from (295 + 7) mod 300, BUT2, so the two always differ; only the first is
      // MAIN.
      for (int i = 0; i < 2; ++i) {
        const std::string n = std::to_string(i);
        ok("INSERT INTO D_UTSTCH (UTS_CD, SEM, TCH_CD, HR, MAIN) SELECT " + code + ", " + kSem +
           ", 'BUT' || CAST(MOD(N + " + n + " * 7, 300) AS VARCHAR(4)), 15, " + (i == 0 ? "true" : "false") + upTo);
        // The weekday moves on by one in the second round: N = 4 gets day 5, then 1 + (5 mod 5) =
        // day 1. The two meetings of a class therefore never share a day.
        ok("INSERT INTO D_UTSDAY (SEM, UTS_CD, IDX, PARITY, DOW, TMFROM, TMTO, OBJ_CD, PLC_CD, REM) SELECT " + kSem +
           ", " + code + ", " + std::to_string(i + 1) + ", 1, 1 + MOD(N + " + n + ", 5), '10:00', '11:30', 'A1', '10" +
           n + "', 'Uwagi'" + upTo);
      }
      // Done after the inserts, so that the planner's statistics describe the filled tables when
      // the timed queries are planned.
      for (const char* t : {"D_UNITS", "D_UTSTCH", "D_UTSDAY", "D_OFFER"}) FServer->Sql(std::string("ANALYZE ") + t);
      FReader = std::make_unique<TLibpqReader>(
          *FServer, "bench_units_",
          std::initializer_list<const char*>{"D_UNITS", "D_UTSTCH", "D_UTSDAY", "D_OFFER", "E_TEACHERS"});
    } catch (const std::exception& e) {
      FProblem = e.what();
    }
  }
  void Activate() {
    // After a failed constructor FServer may still be null, and the first problem is the one worth
    // reporting.
    if (!FProblem.empty()) return;
    try {
      FSession = ConnectBenchLink(*FServer, true);
      // The server opens a session's statement connection at its first
      // statement: done here, so that the pages timed are pages only.
      TUnitsParams p;
      p.RowsLimit = 1;
      p.Semester = std::stoi(kSem);
      TFunctions::GetUnits(p, QString(), false);
    } catch (const std::exception& e) {
      FProblem = e.what();
    }
  }
  std::string FProblem;
  TServerFixture* FServer = nullptr;
  std::shared_ptr<TTestSession> FSession;
  std::unique_ptr<TLibpqReader> FReader;
};

using TWorlds = TBenchWorlds<TWorld>;

// A null result means that the bench is already marked as skipped, and the caller has to return at
// once.
TWorld* World(benchmark::State& AState) {
  TWorld& w = TWorlds::Get(true);
  if (w.Ready()) return &w;
  AState.SkipWithError(w.Problem().c_str());
  return nullptr;
}

void BM_UnitsPage(benchmark::State& AState) {
  if (!World(AState)) return;
  for (auto _ : AState) {
    TUnitsParams p;
    p.RowsLimit = kPage;
    p.Semester = std::stoi(kSem);
    p.Order = QStringLiteral("SEM ASC, CODE ASC, ID ASC");
    const std::unique_ptr<TUnitList> units = TFunctions::GetUnits(p, QString(), false);
    const QString text = GetDataInGridFormat(*units, units->EndOfList, false);
    // A short page or one without teachers would be cheaper to read and would make the ratio look
    // better than it is. Count() is tested first, so Item(0) is reached only on a full page.
    if (units->Count() != kPage || !text.endsWith(QStringLiteral("NEXT{#}")) || units->Item(0).Teachers.size() != 2) {
      AState.SkipWithError("the page of units was not read");
      return;
    }
    benchmark::DoNotOptimize(text.size());
  }
}

// The statements of "15" for the first page, as the server runs them.
void BM_UnitsStatements(benchmark::State& AState) {
  TWorld* world = World(AState);
  if (!world) return;
  // The lookups below pick columns by position: 1 is SEM, 2 is CODE and 7 is OFR_CD, so keep the
  // order of this list. The limit is 111 for a page of 110; the extra row shows that more classes
  // follow.
  const std::string units =
      "SELECT ID, SEM, CODE, IS_VIRTUAL, DUNV, DFAC, DINS, OFR_CD, FRM_CD, CLOSING, KIND, LOCK, SEX, NSTUD, NMIN, "
      "NMAX, NASS, MAXASS, MJRSET_DEST, MJRSET_REST, GRPSET_DEST, GRPSET_REST, UNV_LINE, MARKS_FROM, MARKS_TO, "
      "MARKS_END, HR, ECTS, AUTO_ENROLL FROM D_UNITS WHERE 1 = 1 AND SEM = " + kSem +
      " AND COALESCE(IS_VIRTUAL, false) = false ORDER BY SEM ASC, CODE ASC, ID ASC LIMIT " + std::to_string(kPage + 1);
  // Returns the number of rows, or -1 when the query failed. Cells are copied only if ARows is
  // given, and before PQclear, which frees the memory PQgetvalue points to.
  const auto exec = [&](const std::string& ASql, std::vector<std::vector<std::string>>* ARows) {
    PGresult* r = PQexec(world->Pg(), ASql.c_str());
    const bool ok = PQresultStatus(r) == PGRES_TUPLES_OK;
    if (ok && ARows)
      for (int i = 0; i < PQntuples(r); ++i) {
        ARows->emplace_back();
        for (int c = 0; c < PQnfields(r); ++c) ARows->back().emplace_back(PQgetvalue(r, i, c));
      }
    const int n = ok ? PQntuples(r) : -1;
    PQclear(r);
    return n;
  };
  for (auto _ : AState) {
    std::vector<std::vector<std::string>> rows;
    if (exec(units, &rows) != kPage + 1) {
      AState.SkipWithError("the units SELECT");
      return;
    }
    // Drops the extra row, so that the lookups cover exactly the classes of the page.
    rows.resize(kPage);
    std::string offers, keys;
    // Classes share courses, so a course code may stand in the list more than once; IN returns its
    // row once all the same. A class key looks like '20993_BU0007'.
    for (const auto& r : rows) {
      offers += (offers.empty() ? "'" : ",'") + r[7] + "'";
      keys += (keys.empty() ? "'" : ",'") + r[1] + "_" + r[2] + "'";
    }
    // Has to build the same text as the keys collected above, semester, underscore and code, or
    // the lookups find nothing.
    const std::string key = "CAST(S.SEM AS VARCHAR(11)) || '_' || S.UTS_CD";
    const std::string dkey = "CAST(D.SEM AS VARCHAR(11)) || '_' || D.UTS_CD";
    const int o = exec("SELECT CODE, NAME, SNAME FROM D_OFFER WHERE CODE IN (" + offers + ")", nullptr);
    // The LEFT JOIN keeps an assignment whose teacher has no row in E_TEACHERS, so the count
    // tested below depends on D_UTSTCH alone.
    const int t = exec("SELECT " + key + ", T.NAME, T.FORENAME, T.DEGREE, S.TCH_CD, T.ENG, S.MAIN, S.TEACHES, S.HR, "
                       "S.CX FROM D_UTSTCH S LEFT JOIN E_TEACHERS T ON T.CODE = S.TCH_CD WHERE " + key + " IN (" +
                           keys + ") ORDER BY S.ID",
                       nullptr);
    const int d = exec("SELECT " + dkey + ", D.UDATE, D.DOW, D.PARITY, D.TMFROM, D.TMTO, D.OBJ_CD, D.PLC_CD, D.REM "
                       "FROM D_UTSDAY D WHERE " + dkey + " IN (" + keys + ") ORDER BY D.ID",
                       nullptr);
    // Two teachers and two meetings per class make 220 rows each. The number of courses depends on
    // how many the classes share, so it is only tested for being above zero.
    if (o <= 0 || t != 2 * kPage || d != 2 * kPage) {
      AState.SkipWithError("the lookups of the page");
      return;
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  TestEnv::Prepare();
  return RunQtApplication(argc, argv, [&] {
    SetMessages(std::make_shared<TMessageRecorder>());
    RegisterMedianBench("BM_UnitsPage", BM_UnitsPage);
    RegisterMedianBench("BM_UnitsStatements", BM_UnitsStatements);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    TMedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nA page of %d units through \"15\" over its four statements (%d units; goal <= 1.5):\n", kPage,
                kUnits);
    reporter.PrintRatio("PostgreSQL", "BM_UnitsPage", "BM_UnitsStatements");
    SetMessages(nullptr);
    // The worlds are ended inside the callback, after the last use of their connections and before
    // RunQtApplication returns.
    TWorlds::EndAll();
    benchmark::Shutdown();
    return 0;
  });
}
