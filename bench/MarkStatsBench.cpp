// The mark statistics of the didactics printout window on PostgreSQL
// through the stand-in server: TMarkStats::GetContext over 100,000 course
// marks and 5,000 numeric dissertation marks of one semester (--marks=N
// course marks, N/20 dissertation marks), grouped by university, faculty,
// major and form, against its two grouped SELECTs sent bare through libpq
// in the same run. The goal: within 1.5 times (the merge must not scan the
// course rows for every dissertation row). At the end the program prints
// the ratio of the medians of five runs.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "bench/BenchLibpq.h"
#include "bench/BenchLink.h"
#include "bench/BenchRatios.h"
#include "dictionaries/Gateway.Dictionary.h"
#include "foundation/table/DbTable.h"
#include "platform/ui/AppHost.h"
#include "printouts/windows/Printouts.MarkStats.h"
#include "tests/foundation/link/MessageRecorder.h"
#include "tests/support/TestEnv.h"

namespace {

// Times TMarkStats::GetContext against its two grouped SELECTs sent straight through libpq over
// the same rows. The TWorld constructor inserts the marks and opens the bare reader, and Activate
// connects the session that GetContext needs. GMarks sizes the inserted data, so main reads
// --marks before it starts any benchmark. A failed setup is kept as text in FProblem, and World
// turns it into a skipped benchmark.
long long GMarks = 100000;
// Kept as text because it is spliced into the SQL; BM_GetContext converts it to a number for its
// parameters.
const std::string kSem = "20991";

// Rows 0 .. 9999 (digits joined).
std::string Numbers() {
  // One ten-row table of digits. Crossing four copies of it gives 10,000 rows: the digits 4, 0, 2
  // and 7 make N = 4027.
  std::string digits = "SELECT 0 AS I";
  for (int d = 1; d <= 9; ++d) digits += " UNION ALL SELECT " + std::to_string(d);
  return "SELECT A.I * 1000 + B.I * 100 + C.I * 10 + D.I AS N FROM (" + digits + ") A, (" + digits + ") B, (" +
         digits + ") C, (" + digits + ") D";
}

class TWorld {
public:
  bool Ready() const { return FProblem.empty(); }
  const std::string& Problem() const { return FProblem; }
  // Null until the constructor has made the reader, so call it only on a world that is Ready.
  PGconn* Pg() const { return FReader ? FReader->Pg() : nullptr; }

private:
  friend class TBenchWorlds<TWorld>;
  // The order matters: rows first, then ANALYZE, then the reader, whose role the last statement
  // alters. An exception at any step ends the setup and leaves its text in FProblem.
  explicit TWorld(bool) {
    try {
      FServer = &TServerFixture::Get(TServerFixture::TDialect::PostgreSQL);
      // Only a reply that begins with OK counts as success; anything else throws with the
      // statement in the message.
      const auto ok = [&](const std::string& ASql) {
        if (FServer->Sql(ASql).rfind("OK", 0) != 0) throw std::runtime_error("the data could not be made: " + ASql);
      };
      const std::string n = Numbers();
      // The course entries in blocks of 10,000: four faculties, five majors,
      // three forms, six marks.
      for (long long from = 0; from < GMarks; from += 10000) {
        // The row number shifted to its block: N = 5 in the block from 20000 gives 20005, so the
        // course codes do not repeat between blocks.
        const std::string k = "(N + " + std::to_string(from) + ")";
        // Row 7 gets form 2, faculty 4, major 3 and mark 2. As 3, 4 and 5 share no factor, 60
        // successive rows cover every mix of form, faculty and major. The WHERE trims the last
        // block: with 25,000 marks the third block keeps only N below 5000.
        ok("INSERT INTO D_COURSES (UTS_CD, SEM, DEL, OFR_CD, FRM_CD, UNV, ALBUM, DEGNO, FAC, MJR, LAST_EGZ) SELECT 'MS' "
           "|| CAST(" + k + " AS VARCHAR(8)), " + kSem + ", false, 'MSB', 1 + MOD(" + k + ", 3), 1, 700000 + MOD(" + k +
           ", 5000), 1, 1 + MOD(" + k + ", 4), 1 + MOD(" + k + ", 5), 1 + MOD(" + k + ", 6) FROM (" + n +
           ") X WHERE " + k + " < " + std::to_string(GMarks));
      }
      // The mark copies LAST_EGZ because the bare SELECT joins on o.LAST_EGZ = r.MARK; MARK_NO 10
      // is the mark type both benchmarks ask for.
      ok("INSERT INTO D_CRSMRK (CRS_ID, MARK_NO, MARK, DEL) SELECT ID, 10, LAST_EGZ, false FROM D_COURSES WHERE SEM = " +
         kSem);
      // The dissertations of the demo students, numeric marks 3 to 5.
      const long long theses = std::max(1LL, GMarks / 20);
      // The bare SELECT finds DATA_TYPE through this row, by dissertation type 98, FIELD_TYPE 4
      // and FIELD_CD 3.
      ok("INSERT INTO E_DISSERTATION_CONF (DISSERTATION_TYPE, IDX, FIELD_TYPE, FIELD_CD, DATA_TYPE) VALUES (98, 1, 4, 3, "
         "4)");
      // Every dissertation goes to one student, the lowest ID of university 1, so the filter on
      // s.UNV = 1 keeps them all.
      ok("INSERT INTO E_DISSERTATION (SEM, DISSERTATION_TYPE, STUD_ID, STUD_NAME, REVISION) SELECT " + kSem +
         ", 98, S.ID, 'MS', 0 FROM (" + n + ") X, (SELECT MIN(ID) AS ID FROM E_STUDENTS WHERE UNV = 1) S WHERE N < " +
         std::to_string(theses));
      // Marks run from 3 to 5 in halves: ID 12 leaves 2, which gives 3 + 2 * 0.5 = 4.
      ok("INSERT INTO E_DISSERTATION_MARK (DISSERTATION_ID, MARK_TYPE, MARK_ID, DATA_TYPE) SELECT ID, 3, 3 + MOD(ID, 5) "
         "* 0.5, 4 FROM E_DISSERTATION WHERE DISSERTATION_TYPE = 98");
      // Refreshes the planner's statistics after the bulk inserts, so that query plans rest on the
      // real row counts.
      FServer->Sql("ANALYZE D_COURSES");
      FServer->Sql("ANALYZE D_CRSMRK");
      FReader = std::make_unique<TLibpqReader>(
          *FServer, "bench_markstats_",
          std::initializer_list<const char*>{"D_COURSES", "D_CRSMRK", "E_DISSERTATION_MARK", "E_DISSERTATION",
                                             "E_STUDENTS", "E_DISSERTATION_CONF"});
      // The students' read policies are the server's: the bare read takes
      // every row, as the logged-in administrator's read does.
      FServer->Sql("ALTER ROLE " + FReader->Role() + " BYPASSRLS");
    } catch (const std::exception& e) {
      FProblem = e.what();
    }
  }
  // Returns at once after a failed constructor, which keeps the first error as the one reported.
  void Activate() {
    if (!FProblem.empty()) return;
    try {
      FSession = ConnectBenchLink(*FServer, true);
      TDictionaryGatewayFactory::SetUp("TDictionaryGateway");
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

// A null result means the skip is already reported, and the caller only has to return.
TWorld* World(benchmark::State& AState) {
  TWorld& w = TWorlds::Get(true);
  if (w.Ready()) return &w;
  AState.SkipWithError(w.Problem().c_str());
  return nullptr;
}

void BM_GetContext(benchmark::State& AState) {
  if (!World(AState)) return;
  TMarkStatsParams p;
  // University, semester, mark types and grouping fields must match the literals in
  // BM_BareSelects, or the two sides would measure different work.
  p.destination->vector.SetUniversity(1);
  p.destination->SetSemesters({std::atoi(kSem.c_str())});
  p.markTypes = {10};
  p.dissMarkTypes = {3};
  p.fields = QStringList{"UNV", "FAC", "MJR", "FRM_CD"};
  for (auto _ : AState) {
    auto t = TMarkStats::GetContext(p);
    // An empty result counts as a failure, so a quick read of nothing cannot pass as a good time.
    if (!t || t->Count() == 0) {
      AState.SkipWithError("the statistics read nothing");
      return;
    }
  }
}

void BM_BareSelects(benchmark::State& AState) {
  TWorld* w = World(AState);
  if (!w) return;
  // The condition on r.MARK_NO stands in the WHERE, so courses without a mark drop out despite the
  // LEFT JOIN.
  const std::string courses =
      "SELECT o.UNV, o.FAC, o.MJR, o.FRM_CD, r.MARK AS MARK_ID, count(r.MARK) AS MARK_COUNT, o.SEM, 0 AS DISSERTATION "
      "FROM D_COURSES o LEFT JOIN D_CRSMRK r ON (o.ID=r.CRS_ID AND o.LAST_EGZ=r.MARK AND r.DEL = 'f' AND o.DEL = 'f') "
      "WHERE o.UNV = 1 AND o.SEM IN (" + kSem + ") AND r.MARK_NO IN (10) GROUP BY o.UNV, o.FAC, o.MJR, o.FRM_CD, "
      "r.MARK, o.SEM ORDER BY o.SEM, o.UNV, o.FAC, o.MJR, o.FRM_CD, MARK_ID";
  const std::string theses =
      "SELECT r.MARK_ID, c.DATA_TYPE, count(r.MARK_ID) AS MARK_COUNT, o.SEM, s.UNV, s.FAC, s.MJR, r.MARK_TYPE FROM "
      "E_DISSERTATION_MARK r LEFT JOIN E_DISSERTATION o ON (r.DISSERTATION_ID=o.ID) LEFT JOIN E_STUDENTS s ON "
      "(o.STUD_ID=s.ID) LEFT JOIN E_DISSERTATION_CONF c ON (o.DISSERTATION_TYPE=c.DISSERTATION_TYPE AND "
      "c.FIELD_TYPE=4 AND c.FIELD_CD IN (3)) WHERE s.UNV = 1 AND o.SEM IN (" + kSem + ") AND r.MARK_TYPE IN (3) "
      "GROUP BY s.UNV, s.FAC, s.MJR, r.MARK_TYPE, r.MARK_ID, c.DATA_TYPE, o.SEM ORDER BY o.SEM, s.UNV, s.FAC, s.MJR, "
      "r.MARK_TYPE, r.MARK_ID";
  for (auto _ : AState) {
    // One round sends both SELECTs, as the ratio sets their sum against a single GetContext call.
    for (const std::string* sql : {&courses, &theses}) {
      PGresult* r = PQexec(w->Pg(), sql->c_str());
      const bool ok = PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) > 0;
      // The message belongs to the result, so it is copied before PQclear frees it.
      std::string error = ok ? std::string() : PQresultErrorMessage(r);
      PQclear(r);
      if (!ok) {
        AState.SkipWithError(("a grouped SELECT read nothing: " + error + sql->substr(0, 60)).c_str());
        return;
      }
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  TestEnv::Prepare();
  for (int i = 1; i < argc; ++i) {
    // The floor of 10 also catches text that is no number, which atoll reads as 0.
    if (std::strncmp(argv[i], "--marks=", 8) == 0) GMarks = std::max(10LL, std::atoll(argv[i] + 8));
    else continue;
    // Takes the option out of argv, since ReportUnrecognizedArguments would refuse it. Stepping i
    // back makes the loop look at the argument that moved into this slot.
    for (int j = i; j + 1 < argc; ++j) argv[j] = argv[j + 1];
    --argc;
    --i;
  }
  return RunQtApplication(argc, argv, [&] {
    SetMessages(std::make_shared<TMessageRecorder>());
    RegisterMedianBench("BM_GetContext", BM_GetContext);
    RegisterMedianBench("BM_BareSelects", BM_BareSelects);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    TMedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nGetContext over its two grouped SELECTs (%lld course marks, %lld dissertation marks; goal <= 1.5):\n",
                GMarks, std::max(1LL, GMarks / 20));
    // These names must equal the registered ones above.
    reporter.PrintRatio("PostgreSQL", "BM_GetContext", "BM_BareSelects");
    SetMessages(nullptr);
    TWorlds::EndAll();
    benchmark::Shutdown();
    return 0;
  });
}
