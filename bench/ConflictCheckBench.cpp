// The timetable conflict check and its report.
//
// BM_CheckConflicts: command "26" (rooms and teachers) through the link and
// the stand-in server on PostgreSQL for one class of a semester of 5,000
// classes meeting twice a week each, against BM_OverlapSelect: one
// hand-written SELECT of the same overlaps (same room or a shared teacher)
// read straight from the same database with libpq. The goal: "26" within
// 2 times the SELECT.
//
// BM_ConflictReport: the report's rows of 2,000 conflict texts naming 2,000
// distinct classes (three lookups of their titles and forms), against
// BM_BareLookups: the same three lookups alone, on Firebird and on
// PostgreSQL. The goal: the report within 1.5 times its lookups.
//
// BM_ConflictSearch: the units list's conflict search over 500 of those
// classes (rooms and teachers, under its progress), against BM_Bare26: the
// same 500 "26" requests in a bare loop. The goal: the search within 1.2
// times the loop.
//
// At the end the program prints the ratios of the medians.

#include <benchmark/benchmark.h>
#include <QCoreApplication>
#include <QStringList>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "bench/BenchLibpq.h"
#include "bench/BenchLink.h"
#include "bench/BenchRatios.h"
#include "didactics/units/taDidCheckPlan.h"
#include "didactics/units/taDidUnitsOps.h"
#include "middletier/DataModel.D.Unit.h"
#include "foundation/link/DbAP_Functions.h"
#include "foundation/sql/DbSQL_Private.h"
#include "platform/ui/AppHost.h"
#include "tests/foundation/link/MessageRecorder.h"
#include "tests/support/TestEnv.h"

namespace {

constexpr int kClasses = 5000;
constexpr int kReportCodes = 2000;
constexpr int kSearched = 500;
const QString kSem = QStringLiteral("20991");
const QString kUnit = QStringLiteral("BC1");

// Rows 0 .. 9999 as one SELECT of both dialects (digits joined).
std::string Numbers(bool APostgres) {
  const std::string one = APostgres ? "" : " FROM RDB$DATABASE";
  std::string digits = "SELECT 0 AS I" + one;
  for (int d = 1; d <= 9; ++d) digits += " UNION ALL SELECT " + std::to_string(d) + one;
  return "SELECT A.I * 1000 + B.I * 100 + C.I * 10 + D.I AS N FROM (" + digits + ") A, (" + digits + ") B, (" +
         digits + ") C, (" + digits + ") D";
}

class TWorld {
public:
  bool Ready() const { return FProblem.empty(); }
  const std::string& Problem() const { return FProblem; }
  PGconn* Pg() const { return FReader ? FReader->Pg() : nullptr; }
  const QStringList& Texts() const { return FTexts; }
  const std::vector<QStringList>& Batches() const { return FBatches; }

private:
  friend class TBenchWorlds<TWorld>;
  explicit TWorld(bool APostgres) : FPostgres(APostgres) {
    try {
      FServer = &TServerFixture::Get(APostgres ? TServerFixture::TDialect::PostgreSQL
                                               : TServerFixture::TDialect::Firebird);
      const std::string n = Numbers(APostgres);
      const auto ok = [&](const std::string& ASql) {
        if (FServer->Sql(ASql).rfind("OK", 0) != 0) throw std::runtime_error("the data could not be made: " + ASql);
      };
      // The report's classes BKA001 and BK0 .. BK1999 of one course.
      ok("INSERT INTO D_OFFER (CODE, NAME, SNAME) VALUES ('BKURS', 'Kurs testowy', 'Kurs testowy')");
      ok("INSERT INTO D_UNITS (CODE, SEM, OFR_CD, FRM_CD, DUNV, DFAC, DINS) SELECT 'BK' || CAST(N AS VARCHAR(6)), " +
         kSem.toStdString() + ", 'BKURS', 2, 1, 1, 0 FROM (" + n + ") X WHERE N < " + std::to_string(kReportCodes));
      ok("INSERT INTO D_UNITS (CODE, SEM, OFR_CD, FRM_CD, DUNV, DFAC, DINS) VALUES ('BKA001', " + kSem.toStdString() +
         ", 'BKURS', 1, 1, 1, 0)");
      // A room conflict of BKA001 with each of them.
      FTexts.clear();
      for (int i = 0; i < kReportCodes; ++i) FTexts << QStringLiteral("BKA001{#}BK%1{#}{#}").arg(i);
      if (APostgres) MakeTimetable(n);
    } catch (const std::exception& e) {
      FProblem = e.what();
    }
  }
  // The semester's timetable: the classes BC1 .. BC5000, each meeting twice
  // a week in one of 60 rooms with one of 300 teachers; and a libpq reader
  // of it.
  void MakeTimetable(const std::string& ANumbers) {
    const std::string s = kSem.toStdString(), cls = "'BC' || CAST(N + 1 AS VARCHAR(6))";
    const std::string upTo = " FROM (" + ANumbers + ") X WHERE N < " + std::to_string(kClasses);
    for (int meeting = 1; meeting <= 2; ++meeting) {
      // Weekdays and hours spread the meetings; parities 1 to 3 in turn.
      const std::string m = std::to_string(meeting);
      const std::string hour = "LPAD(CAST(8 + MOD(N * " + m + ", 10) AS VARCHAR(2)), 2, '0')";
      FServer->Sql("INSERT INTO D_UTSDAY (SEM, UTS_CD, IDX, PARITY, DOW, TMFROM, TMTO, OBJ_CD, PLC_CD) SELECT " + s +
                   ", " + cls + ", " + m + ", 1 + MOD(N, 3), 1 + MOD(N + " + m + ", 5), " + hour + " || ':00', " +
                   hour + " || ':45', 'A', 'S' || CAST(MOD(N, 60) AS VARCHAR(3))" + upTo);
    }
    FServer->Sql("INSERT INTO D_UTSTCH (UTS_CD, SEM, TCH_CD, HR, MAIN) SELECT " + cls + ", " + s +
                 ", 'BT' || CAST(MOD(N, 300) AS VARCHAR(4)), 30, true" + upTo);
    FServer->Sql("ANALYZE D_UTSDAY");
    FServer->Sql("ANALYZE D_UTSTCH");
    FReader = std::make_unique<TLibpqReader>(*FServer, "bench_conflicts_",
                                             std::initializer_list<const char*>{"D_UTSDAY", "D_UTSTCH"});
  }
  void Activate() {
    if (!FProblem.empty()) return;
    try {
      FSession = ConnectBenchLink(*FServer, FPostgres);
      if (FBatches.empty())
        BuildConflictRows(kSem, FTexts, [this](const QString& ASem, const QStringList& ACodes) {
          FBatches.push_back(ACodes);
          return ReadConflictUnits(ASem, ACodes);
        });
      if (FBatches.size() != 3) throw std::runtime_error("the report did not look up in three batches");
    } catch (const std::exception& e) {
      FProblem = e.what();
    }
  }
  bool FPostgres;
  std::string FProblem;
  TServerFixture* FServer = nullptr;
  std::shared_ptr<TTestSession> FSession;
  std::unique_ptr<TLibpqReader> FReader;
  QStringList FTexts;
  std::vector<QStringList> FBatches;
};

using TWorlds = TBenchWorlds<TWorld>;

// The engine's world, or null with the benchmark skipped for its problem.
TWorld* World(benchmark::State& AState, bool APostgres) {
  TWorld& w = TWorlds::Get(APostgres);
  if (w.Ready()) return &w;
  AState.SkipWithError(w.Problem().c_str());
  return nullptr;
}

void BM_CheckConflicts(benchmark::State& AState) {
  TWorld* world = World(AState, true);
  if (!world) return;
  TWorld& w = *world;
  for (auto _ : AState) {
    QString reply;
    {
      TBypassDataRightsScope noRights;
      SQLCheckConflicts(kSem, kUnit, true, true, QString(), QString(), reply);
    }
    if (!reply.startsWith(QStringLiteral("OK")) || reply.size() < 10) {
      AState.SkipWithError(("\"26\" found no conflicts: " + reply.left(200)).toStdString().c_str());
      return;
    }
  }
}

void BM_OverlapSelect(benchmark::State& AState) {
  TWorld* world = World(AState, true);
  if (!world) return;
  TWorld& w = *world;
  const std::string sem = kSem.toStdString(), unit = "'" + kUnit.toStdString() + "'";
  const std::string sql =
      "SELECT DISTINCT B.UTS_CD FROM D_UTSDAY A JOIN D_UTSDAY B ON B.SEM = A.SEM AND B.UTS_CD <> A.UTS_CD AND "
      "B.DOW = A.DOW AND A.TMFROM < B.TMTO AND B.TMFROM < A.TMTO AND (A.PARITY = 1 OR B.PARITY = 1 OR A.PARITY = "
      "B.PARITY) WHERE A.SEM = " + sem + " AND A.UTS_CD = " + unit +
      " AND (A.PLC_CD = B.PLC_CD OR B.UTS_CD IN (SELECT TB.UTS_CD FROM D_UTSTCH TA JOIN D_UTSTCH TB ON TB.TCH_CD = "
      "TA.TCH_CD AND TB.SEM = TA.SEM WHERE TA.SEM = " + sem + " AND TA.UTS_CD = " + unit + ")) ORDER BY 1";
  for (auto _ : AState) {
    PGresult* r = PQexec(w.Pg(), sql.c_str());
    const bool ok = PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) > 0;
    std::string error = ok ? std::string() : PQresultErrorMessage(r);
    PQclear(r);
    if (!ok) {
      AState.SkipWithError(("the overlap SELECT: " + error).c_str());
      return;
    }
  }
}

// The first kSearched classes of the timetable, as the search reads them.
const TUnitList& SearchedUnits() {
  static const std::unique_ptr<TUnitList> units = [] {
    auto list = std::make_unique<TUnitList>();
    for (int i = 1; i <= kSearched; ++i) {
      auto u = std::make_unique<TUnit>();
      u->ID = i;
      u->Semester = kSem.toInt();
      u->Code = QStringLiteral("BC%1").arg(i);
      list->Add(std::move(u));
    }
    return list;
  }();
  return *units;
}

void BM_ConflictSearch(benchmark::State& AState) {
  if (!World(AState, true)) return;
  const TUnitList& units = SearchedUnits();
  for (auto _ : AState) {
    QStringList found;
    if (!SearchConflictsOfUnits(units, true, true, found) || found.size() != kSearched) {
      AState.SkipWithError("the search did not answer every class");
      return;
    }
  }
}

void BM_Bare26(benchmark::State& AState) {
  if (!World(AState, true)) return;
  const TUnitList& units = SearchedUnits();
  for (auto _ : AState) {
    int answered = 0;
    for (int i = 0; i < units.Count(); ++i) {
      QString reply;
      TBypassDataRightsScope noRights;
      SQLCheckConflicts(kSem, units.Item(i).Code, true, true, QString(), QString(), reply);
      if (reply.startsWith(QStringLiteral("OK"))) ++answered;
    }
    if (answered != kSearched) {
      AState.SkipWithError("the loop's requests were not answered");
      return;
    }
  }
}

void BM_ConflictReport(benchmark::State& AState, bool APostgres) {
  TWorld* world = World(AState, APostgres);
  if (!world) return;
  TWorld& w = *world;
  for (auto _ : AState) {
    const auto rows = BuildConflictRows(kSem, w.Texts());
    if (rows.size() != size_t(kReportCodes) || !rows.back().Place.contains(QStringLiteral("Kurs testowy"))) {
      AState.SkipWithError("the report's rows were not titled");
      return;
    }
  }
}

void BM_BareLookups(benchmark::State& AState, bool APostgres) {
  TWorld* world = World(AState, APostgres);
  if (!world) return;
  TWorld& w = *world;
  for (auto _ : AState) {
    size_t codes = 0, found = 0;
    for (const QStringList& batch : w.Batches()) {
      codes += size_t(batch.size());
      found += ReadConflictUnits(kSem, batch).size();
    }
    if (found != codes) {
      AState.SkipWithError("the lookups did not find the classes");
      return;
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  TestEnv::Prepare();
  return RunQtApplication(argc, argv, [&] {
    SetMessages(std::make_shared<TMessageRecorder>());
    RegisterMedianBench("BM_CheckConflicts", BM_CheckConflicts);
    RegisterMedianBench("BM_OverlapSelect", BM_OverlapSelect);
    RegisterMedianBench("BM_ConflictSearch", BM_ConflictSearch);
    RegisterMedianBench("BM_Bare26", BM_Bare26);
    for (bool pg : {false, true}) {
      const std::string engine = pg ? "PostgreSQL" : "Firebird";
      RegisterMedianBench("BM_ConflictReport/" + engine, BM_ConflictReport, pg);
      RegisterMedianBench("BM_BareLookups/" + engine, BM_BareLookups, pg);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    TMedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n\"26\" over the overlap SELECT (%d classes, two meetings each; goal <= 2):\n", kClasses);
    reporter.PrintRatio("PostgreSQL", "BM_CheckConflicts", "BM_OverlapSelect");
    std::printf("The conflict search over its \"26\" requests in a bare loop (%d classes; goal <= 1.2):\n", kSearched);
    reporter.PrintRatio("PostgreSQL", "BM_ConflictSearch", "BM_Bare26");
    std::printf("The report over its lookups (%d codes; goal <= 1.5):\n", kReportCodes);
    for (const char* e : {"Firebird", "PostgreSQL"})
      reporter.PrintRatio(e, std::string("BM_ConflictReport/") + e, std::string("BM_BareLookups/") + e);
    SetMessages(nullptr);
    TWorlds::EndAll();
    benchmark::Shutdown();
    return 0;
  });
}
