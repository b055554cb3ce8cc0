// Reading 100,000 rows x 12 columns of the demo students into a TDbTable
// through the link and the stand-in server on PostgreSQL, beside libpq
// reading the same rows straight from the same database; and the split of
// that reply body alone, beside a bare memchr tokenizer over the same text.
//
// The reference of the reads does the work the table does: libpq's values
// kept where they are, as a pointer and a length each in one vector (a
// simple table keeps the reply text and each cell's place in it). A second
// libpq read makes a QString of every value in a row list, as tables once
// did; it stays for comparison, and is no reference.
//
// The references are benchmarks of this run like the others, timed the same
// way (a table's time includes its destruction). At the end the program
// prints each of ours over the references as the ratio of their medians; run
// it with --benchmark_repetitions=N (N >= 3) for medians worth the name.
//
// The heap is kept for the tables as the program keeps it (KeepHeapForTables);
// --heap=glibc leaves glibc's own settings, to compare. The libpq reference
// reads in the same process and so in the same heap: it gains from the
// setting as our reads do, and a ratio with the setting against one without
// it compares two references as well. Set the medians of the two runs side
// by side for the setting itself.
//
// The demo university is scaled up once at start: its students are copied
// until there are more than 100,000 of them.

#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <QCoreApplication>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bench/BenchLibpq.h"
#include "foundation/sql/Core.DB.h"
#include "foundation/link/DbAP.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/table/DbTable.h"
#include "foundation/table/Heap.h"
#include "platform/core/CodePages.h"
#include "tests/foundation/link/LinkServices.h"
#include "tests/support/ServerFixture.h"

namespace {

constexpr int kRows = 100000;
const QString kTable = QStringLiteral("E_STUDENTS");
const QString kFields =
    QStringLiteral("ID,UNV,ALBUM,NAME,FORENAME,SEX,FAC,MJR,SEMNO,BIRTH_DATE,EMAIL,PESEL");

class TWorld {
public:
  static TWorld& Get() {
    if (!FWorld) FWorld.reset(new TWorld);
    return *FWorld;
  }
  // Ends the link, the libpq reader and the server before main returns,
  // while everything they use still exists.
  static void End() { FWorld.reset(); }

  bool Ready() const { return FReady; }
  const std::string& Problem() const { return FProblem; }
  PGconn* Pg() const { return FReader ? FReader->Pg() : nullptr; }
  const QString& Body() const { return FBody; }
  const QByteArray& BodyBytes() const { return FBodyBytes; }
  std::string LibpqQuery() const {
    return ("SELECT " + kFields + " FROM " + kTable + " ORDER BY ID LIMIT " + QString::number(kRows)).toStdString();
  }

  ~TWorld() {
    FReader.reset();
    AP::FreeSocket();
    AP::Reset();
    TDatabase::ClearDriver();
    TServerFixture::StopAll();
  }

private:
  TWorld() {
    try {
      Start();
      FReady = true;
    } catch (const std::exception& e) {
      FProblem = e.what();
    }
  }

  void Start() {
    if (!QCoreApplication::instance()) {
      static int argc = 1;
      static char name[] = "bench_FetchBench";
      static char* argv[] = {name, nullptr};
      FApp = std::make_unique<QCoreApplication>(argc, argv);
    }
    FServer = &TServerFixture::Get(TServerFixture::TDialect::PostgreSQL);

    // The demo students, copied until there are enough of them; each copy
    // of a student with an album gets an album of its own (records without
    // one, album 0, may be many) and keeps its record kind (a candidate may
    // share its album with the student he became).
    const std::string copy =
        "INSERT INTO E_STUDENTS (UNV, ALBUM, DEGNO, REC_KIND, NAME, FORENAME, SEX, FAC, MJR, SEMNO, BIRTH_DATE, EMAIL, "
        "PESEL) SELECT s.UNV, CASE WHEN s.ALBUM = 0 THEN 0 ELSE s.ALBUM * 1000 + g END, s.DEGNO, s.REC_KIND, s.NAME, "
        "s.FORENAME, s.SEX, s.FAC, s.MJR, s.SEMNO, s.BIRTH_DATE, s.EMAIL, s.PESEL FROM E_STUDENTS s CROSS JOIN "
        "generate_series(1, 400) g";
    if (FServer->Sql(copy).rfind("OK", 0) != 0) throw std::runtime_error("the students could not be copied");
    // Fresh statistics and a visibility map for the new rows, as a database
    // that has been in use has them.
    if (FServer->Sql("VACUUM ANALYZE E_STUDENTS").rfind("OK", 0) != 0)
      throw std::runtime_error("the students could not be vacuumed");

    // A reader of the same database for libpq. The students' rows are under
    // row policies: the reader reads them all, as the stand-in's administrator
    // does (a policy that lets every row through).
    FReader = std::make_unique<TLibpqReader>(*FServer, "bench_fetch_", std::initializer_list<const char*>{"E_STUDENTS"});
    const std::string role = FReader->Role();
    if (FServer->Sql("CREATE POLICY " + role + " ON E_STUDENTS FOR SELECT TO " + role + " USING (TRUE)").rfind("OK", 0) != 0)
      throw std::runtime_error("the libpq reader's row policy could not be made");

    // The link, logged in as the demo administrator.
    AP::Reset();
    AP::Host = QString::fromStdString(FServer->Host());
    AP::Port = QString::number(FServer->Port());
    AP::CAFile = QString::fromStdString(FServer->CaFile());
    AP::Timeout = 60000;
    auto session = std::make_shared<TTestSession>();
    session->FLogin = QString::fromStdString(FServer->Login());
    session->FPassword = QString::fromStdString(FServer->Password());
    session->FCharTrue = QStringLiteral("t");
    session->FCharFalse = QStringLiteral("f");
    AP::SetSession(session);
    AP::SetApplication(std::make_shared<TTestApplication>());
    TDatabase::ClearDriver();
    TDatabase::SetDriver(CreateDriverForIniValue(1));
    AP::CreateSocket();
    if (AP::Connect() != TConnectionStatus::csConnected) throw std::runtime_error("the link did not connect");

    // The reply body of all the rows in one page, for the split benchmarks.
    int rows = 0;
    FBody = SendSELECT(QStringLiteral("ID-BENCH"), rows, kRows, qoForward, kFields, kTable, QString(), QString(),
                       QStringLiteral("ID"));
    if (!IsResultOK(FBody) || rows < kRows) throw std::runtime_error("the rows did not come back");
    FBodyBytes = ToAnsi(FBody);
  }

public:
  // The libpq read of the same work as the table's: every value kept in
  // place, as its pointer and length, in one vector; a null as the reply
  // spells it.
  size_t ReadWithLibpqInPlace() const {
    static constexpr char kNull[] = "null";
    PGresult* res = PQexec(Pg(), LibpqQuery().c_str());
    size_t rows = 0;
    {
      std::vector<std::pair<const char*, int>> cells;
      if (PQresultStatus(res) == PGRES_TUPLES_OK) {
        const int n = PQntuples(res);
        const int cols = PQnfields(res);
        cells.reserve(size_t(n) * size_t(cols));
        for (int r = 0; r < n; ++r)
          for (int c = 0; c < cols; ++c)
            cells.emplace_back(PQgetisnull(res, r, c) ? std::pair<const char*, int>(kNull, 4)
                                                      : std::pair<const char*, int>(PQgetvalue(res, r, c),
                                                                                    PQgetlength(res, r, c)));
        rows = size_t(n);
      }
      benchmark::DoNotOptimize(cells.data());
    }
    PQclear(res);
    return rows;
  }

  // The libpq read into rows of QStrings: every value converted and copied.
  size_t ReadWithLibpqToQStrings() const {
    PGresult* res = PQexec(Pg(), LibpqQuery().c_str());
    std::vector<QStringList> rows;
    if (PQresultStatus(res) == PGRES_TUPLES_OK) {
      const int n = PQntuples(res);
      const int cols = PQnfields(res);
      rows.reserve(size_t(n));
      for (int r = 0; r < n; ++r) {
        QStringList row;
        row.reserve(cols);
        for (int c = 0; c < cols; ++c)
          row.append(PQgetisnull(res, r, c) ? QStringLiteral("null")
                                            : QString::fromUtf8(PQgetvalue(res, r, c), PQgetlength(res, r, c)));
        rows.push_back(std::move(row));
      }
    }
    PQclear(res);
    return rows.size();
  }

  // A bare tokenizer over the wire bytes: memchr to every "{", then the
  // separator's two further characters; fields and rows counted.
  size_t MemchrTokens() const {
    const char* p = FBodyBytes.constData();
    const char* end = p + FBodyBytes.size();
    size_t fields = 0, rows = 0;
    const char* start = p;
    while (p < end) {
      const char* b = static_cast<const char*>(std::memchr(p, '{', size_t(end - p)));
      if (!b || end - b < 3) break;
      if (b[2] == '}' && (b[1] == '#' || b[1] == '|')) {
        benchmark::DoNotOptimize(std::string_view(start, size_t(b - start)));
        (b[1] == '#' ? fields : rows)++;
        p = start = b + 3;
      } else {
        p = b + 1;
      }
    }
    return fields + rows;
  }

private:
  static inline std::unique_ptr<TWorld> FWorld;
  std::unique_ptr<QCoreApplication> FApp;  // first made, last gone
  bool FReady = false;
  std::string FProblem;
  TServerFixture* FServer = nullptr;
  std::unique_ptr<TLibpqReader> FReader;
  QString FBody;
  QByteArray FBodyBytes;
};

bool Prepare(benchmark::State& AState) {
  TWorld& w = TWorld::Get();
  if (!w.Ready()) AState.SkipWithError(("the stand-in server is not available: " + w.Problem()).c_str());
  return w.Ready();
}

void SetRows(benchmark::State& AState) {
  AState.counters["rows"] = benchmark::Counter(double(kRows), benchmark::Counter::kIsIterationInvariantRate);
}

// ------------------------------------------------------------ through the link

// Each iteration makes, reads and destroys one table; AWalk: then asks for
// every row's record (a table of records makes a row's record when it is
// first asked for).
void ReadThroughLink(benchmark::State& AState, TTableMode AMode, int ARowBuffer, bool AWalk = false) {
  if (!Prepare(AState)) return;
  for (auto _ : AState) {
    TDbTable t(kTable, kFields, QStringLiteral("ID"), QString(), QStringLiteral("ID"));
    t.SetTableMode(AMode);
    t.SetRowBuffer(ARowBuffer);
    if (!t.ReadFromTable_Limit(kRows, QString(), QString(), drmNormal, false) || t.Count() != kRows) {
      AState.SkipWithError("the read failed");
      return;
    }
    if (AWalk)
      for (int i = 0; i < kRows; ++i) benchmark::DoNotOptimize(t.GetRecordByNumber(i));
    benchmark::DoNotOptimize(t.Count());
  }
  SetRows(AState);
}

// The program's own paging: pages of 250 rows, each skipping the rows held.
void BM_LinkToTable_Pages250(benchmark::State& AState) { ReadThroughLink(AState, tmSimple, 250); }
// One page for all rows: the cost of the link and the table without paging.
void BM_LinkToTable_OnePage(benchmark::State& AState) { ReadThroughLink(AState, tmSimple, kRows); }
// The same into row records, as edit windows read.
void BM_LinkToTable_OnePageRecords(benchmark::State& AState) { ReadThroughLink(AState, tmFullTable, kRows); }
// The same with every record made: what a caller pays that uses them all.
void BM_LinkToTable_OnePageRecordsMade(benchmark::State& AState) {
  ReadThroughLink(AState, tmFullTable, kRows, true);
}

// The reference of the reads: the same work as the table's.
void BM_LibpqInPlace(benchmark::State& AState) {
  if (!Prepare(AState)) return;
  for (auto _ : AState)
    if (TWorld::Get().ReadWithLibpqInPlace() != size_t(kRows)) {
      AState.SkipWithError("libpq did not read the rows");
      return;
    }
  SetRows(AState);
}

// libpq with a QString made of every value (more work than the table's).
void BM_LibpqToQStrings(benchmark::State& AState) {
  if (!Prepare(AState)) return;
  for (auto _ : AState)
    if (TWorld::Get().ReadWithLibpqToQStrings() != size_t(kRows)) {
      AState.SkipWithError("libpq did not read the rows");
      return;
    }
  SetRows(AState);
}

// --------------------------------------------------------------- the split

void BM_SplitIntoTable(benchmark::State& AState) {
  if (!Prepare(AState)) return;
  const QString& body = TWorld::Get().Body();
  for (auto _ : AState) {
    TDbTable t(kTable, kFields, QStringLiteral("ID"), QString(), QStringLiteral("ID"));
    t.SetTableMode(tmSimple);
    bool noNext = false;
    benchmark::DoNotOptimize(t.AddRowsFromReply(body, 0, noNext));
  }
  SetRows(AState);
}

// The reader's walk alone: every field found, nothing kept.
void BM_SplitWalk(benchmark::State& AState) {
  if (!Prepare(AState)) return;
  const QString& body = TWorld::Get().Body();
  for (auto _ : AState) {
    TReplyBodyReader r(body);
    size_t fields = 0;
    QStringView f;
    while (r.NextRow())
      while (r.NextField(f)) {
        benchmark::DoNotOptimize(f);
        ++fields;
      }
    benchmark::DoNotOptimize(fields);
  }
  SetRows(AState);
}

// The reference of the split.
void BM_MemchrTokenizer(benchmark::State& AState) {
  if (!Prepare(AState)) return;
  for (auto _ : AState) benchmark::DoNotOptimize(TWorld::Get().MemchrTokens());
  SetRows(AState);
}

// ------------------------------------------------------------ the ratios

// Passes everything to the console and keeps each benchmark's median real
// time per iteration (its only run when there are no repetitions).
class TRatioReporter : public benchmark::ConsoleReporter {
public:
  void ReportRuns(const std::vector<Run>& ARuns) override {
    for (const Run& r : ARuns) {
      if (r.error_occurred || r.iterations == 0) continue;
      const std::string name = r.run_name.function_name;
      const bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
      if (median)
        FMedians[name] = r.GetAdjustedRealTime();
      else if (r.run_type == Run::RT_Iteration && r.repetitions <= 1)
        FMedians.emplace(name, r.GetAdjustedRealTime());
    }
    ConsoleReporter::ReportRuns(ARuns);
  }

  void PrintRatios(const char* AHeap) const {
    const std::pair<const char*, const char*> pairs[] = {
        {"BM_LinkToTable_OnePage", "BM_LibpqInPlace"},
        {"BM_LinkToTable_Pages250", "BM_LibpqInPlace"},
        {"BM_LinkToTable_OnePageRecords", "BM_LibpqInPlace"},
        {"BM_LinkToTable_OnePageRecordsMade", "BM_LibpqInPlace"},
        {"BM_LibpqToQStrings", "BM_LibpqInPlace"},
        {"BM_LinkToTable_OnePage", "BM_LibpqToQStrings"},
        {"BM_LinkToTable_Pages250", "BM_LibpqToQStrings"},
        {"BM_LinkToTable_OnePageRecords", "BM_LibpqToQStrings"},
        {"BM_SplitIntoTable", "BM_MemchrTokenizer"},
        {"BM_SplitWalk", "BM_MemchrTokenizer"},
    };
    std::printf("\nRatios of medians, this run (heap: %s)\n", AHeap);
    for (const auto& [ours, reference] : pairs) {
      const auto a = FMedians.find(ours), b = FMedians.find(reference);
      if (a == FMedians.end() || b == FMedians.end() || b->second <= 0) continue;
      std::printf("  %-35s / %-19s %6.2fx\n", ours, reference, a->second / b->second);
    }
    std::fflush(stdout);
  }

private:
  std::map<std::string, double> FMedians;
};

}  // namespace

// The reads wait for the server and the database: their rates go by the clock.
BENCHMARK(BM_LibpqInPlace)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_LibpqToQStrings)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_LinkToTable_Pages250)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_LinkToTable_OnePage)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_LinkToTable_OnePageRecords)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_LinkToTable_OnePageRecordsMade)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_SplitIntoTable)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
BENCHMARK(BM_SplitWalk)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
BENCHMARK(BM_MemchrTokenizer)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();

int main(int argc, char** argv) {
  // Our own flag goes before the library sees the others.
  bool glibcHeap = false;
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--heap=glibc") == 0)
      glibcHeap = true;
    else
      argv[kept++] = argv[i];
  }
  argc = kept;
  const bool kept_heap = !glibcHeap && KeepHeapForTables();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  TRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios(kept_heap ? "kept for tables" : "glibc defaults");
  TWorld::End();
  benchmark::Shutdown();
  return 0;
}
