// The recruitment window's candidate list over 50,000 candidates
// (--candidates=N), on Firebird and on PostgreSQL through the stand-in
// server: the first page (the grid refreshed), the page at the end (the
// grid's Last), a surname search from the search bar (Ctrl+2, Enter) and the
// navigator's count. Each against the same SELECTs, as the window sent them
// (read from the server's request log once, a row limit read as that many
// rows of an open cursor), sent straight to the same database: through libpq
// on PostgreSQL, through the Firebird client on a copy of the Firebird
// database file (the server's engine holds the file itself). The goal: each
// case within 1.5 times its SELECTs. At the end the program prints the
// ratios of the medians (of 5 runs, --runs=N); --show prints each case's
// SELECTs once.

#include <benchmark/benchmark.h>
#include <ibase.h>
#include <libpq-fe.h>

#include <QChar>
#include <QElapsedTimer>
#include <QFile>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Components/edits/LigEdit.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/UniversalReader.h"
#include "dictionaries/DataModel.DicLibrary.h"
#include "dictionaries/DataModel.Dictionaries.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "platform/ui/AppHost.h"
#include "platform/ui/UiTest.h"
#include "recruitment/window/taEnrollment.h"
#include "shell/settings/taSettings.h"
#include "shell/tools/taTools_Grid.h"
#include "tests/foundation/link/MessageRecorder.h"
#include "tests/support/TestEnv.h"
#include "bench/BenchLibpq.h"
#include "bench/BenchLink.h"
#include "bench/BenchRatios.h"

namespace {

long long GCandidates = 50000;
bool GShow = false;
// Repetitions of each case (--runs=N): 5 for the figures, 1 for a check.
int GRuns = 5;
const char* const kSurname = "KANDYDAT2500";

// One statement the window sent: its text and its row limit (0: all rows).
struct TStatement {
  std::string Sql;
  long Limit = 0;
};

// A Firebird client attachment to a database file, reading statements as a
// client does: prepared, described, fetched into buffers.
class TFbReader {
public:
  explicit TFbReader(const std::string& AFile) {
    std::string dpb;
    dpb.push_back(isc_dpb_version1);
    auto add = [&](char ATag, const std::string& AValue) {
      dpb.push_back(ATag);
      dpb.push_back(static_cast<char>(AValue.size()));
      dpb += AValue;
    };
    add(isc_dpb_user_name, "SYSDBA");
    add(isc_dpb_lc_ctype, "UTF8");
    ISC_STATUS_ARRAY st;
    if (isc_attach_database(st, 0, AFile.c_str(), &FDb, static_cast<short>(dpb.size()), dpb.data()))
      throw std::runtime_error("Firebird: " + Text(st));
  }
  ~TFbReader() {
    ISC_STATUS_ARRAY st;
    if (FDb) isc_detach_database(st, &FDb);
  }
  TFbReader(const TFbReader&) = delete;
  TFbReader& operator=(const TFbReader&) = delete;

  // Runs the statements in one read-committed transaction; the rows read.
  long Run(const std::vector<TStatement>& AStatements) {
    static const char tpb[] = {isc_tpb_version3, isc_tpb_read, isc_tpb_read_committed, isc_tpb_rec_version,
                               isc_tpb_nowait};
    ISC_STATUS_ARRAY st;
    isc_tr_handle tr = 0;
    if (isc_start_transaction(st, &tr, 1, &FDb, static_cast<unsigned short>(sizeof tpb), tpb))
      throw std::runtime_error("Firebird: " + Text(st));
    long rows = 0;
    try {
      for (const TStatement& s : AStatements) rows += Read(tr, s);
    } catch (...) {
      isc_rollback_transaction(st, &tr);
      throw;
    }
    if (isc_commit_transaction(st, &tr)) throw std::runtime_error("Firebird: " + Text(st));
    return rows;
  }

private:
  long Read(isc_tr_handle& ATr, const TStatement& AStatement) {
    ISC_STATUS_ARRAY st;
    isc_stmt_handle h = 0;
    if (isc_dsql_allocate_statement(st, &FDb, &h)) throw std::runtime_error("Firebird: " + Text(st));
    std::vector<char> area(XSQLDA_LENGTH(20));
    auto* out = reinterpret_cast<XSQLDA*>(area.data());
    out->version = SQLDA_VERSION1;
    out->sqln = 20;
    const auto fail = [&] {
      const std::string text = Text(st);
      ISC_STATUS_ARRAY st2;
      isc_dsql_free_statement(st2, &h, DSQL_drop);
      throw std::runtime_error("Firebird: " + text + " in " + AStatement.Sql);
    };
    if (isc_dsql_prepare(st, &ATr, &h, 0, AStatement.Sql.c_str(), 3, out)) fail();
    if (out->sqld > out->sqln) {
      const short n = out->sqld;
      area.assign(XSQLDA_LENGTH(n), 0);
      out = reinterpret_cast<XSQLDA*>(area.data());
      out->version = SQLDA_VERSION1;
      out->sqln = n;
      if (isc_dsql_describe(st, &h, 1, out)) fail();
    }
    std::vector<std::vector<char>> buffers(size_t(out->sqld));
    std::vector<short> nulls(size_t(out->sqld));
    for (int i = 0; i < out->sqld; ++i) {
      XSQLVAR& v = out->sqlvar[i];
      buffers[size_t(i)].resize(size_t(v.sqllen) + 2);
      v.sqldata = buffers[size_t(i)].data();
      v.sqlind = &nulls[size_t(i)];
    }
    if (isc_dsql_execute(st, &ATr, &h, 1, nullptr)) fail();
    long rows = 0;
    while (AStatement.Limit <= 0 || rows < AStatement.Limit) {
      const ISC_STATUS rc = isc_dsql_fetch(st, &h, 1, out);
      if (rc == 100) break;
      if (rc) fail();
      ++rows;
    }
    isc_dsql_free_statement(st, &h, DSQL_drop);
    return rows;
  }
  static std::string Text(const ISC_STATUS* AStatus) {
    std::string text;
    char buf[512];
    const ISC_STATUS* p = AStatus;
    while (fb_interpret(buf, sizeof buf, &p)) text += std::string(text.empty() ? "" : " ") + buf;
    return text;
  }
  isc_db_handle FDb = 0;
};

// The same statements through libpq; a row-limited one as that many rows of
// a cursor. The rows read.
long RunPg(PGconn* APg, const std::vector<TStatement>& AStatements) {
  const auto exec = [&](const std::string& ASql, ExecStatusType AWant) {
    PGresult* r = PQexec(APg, ASql.c_str());
    const bool ok = PQresultStatus(r) == AWant;
    const long n = ok && AWant == PGRES_TUPLES_OK ? PQntuples(r) : 0;
    const std::string error = ok ? std::string() : PQresultErrorMessage(r);
    PQclear(r);
    if (!ok) throw std::runtime_error("libpq: " + error + " in " + ASql);
    return n;
  };
  long rows = 0;
  for (const TStatement& s : AStatements)
    if (s.Limit <= 0) {
      rows += exec(s.Sql, PGRES_TUPLES_OK);
    } else {
      exec("BEGIN", PGRES_COMMAND_OK);
      exec("DECLARE BENCH_C NO SCROLL CURSOR FOR " + s.Sql, PGRES_COMMAND_OK);
      rows += exec("FETCH " + std::to_string(s.Limit) + " FROM BENCH_C", PGRES_TUPLES_OK);
      exec("COMMIT", PGRES_COMMAND_OK);
    }
  return rows;
}

enum TCase { cFirst, cLast, cSearch, cCount };
const char* const kCaseNames[] = {"FirstPage", "LastPage", "SurnameSearch", "Count"};

// The link logged in on one engine's server, the candidates in place, the
// recruitment window shown, and the engine's direct reader.
class TWorld {
public:
  ~TWorld() {
    CloseWindow();
    if (Active() == this) Active() = nullptr;
  }
  bool Ready() const { return FProblem.empty(); }
  const std::string& Problem() const { return FProblem; }
  TfrmEnrollment* Window() const { return FWindow; }

  // One case through the window, settled.
  void RunCase(TCase ACase) {
    TLigGrid* g = FWindow->gCandidates;
    switch (ACase) {
      case cFirst: g->Refresh(); break;
      case cLast: g->Last(); break;
      case cSearch: {
        FWindow->eName->SetText(QString::fromLatin1(kSurname));
        QChar enter(13);
        FWindow->eName->OnKeyPress(FWindow->eName, enter);
        break;
      }
      case cCount: FCount = TOOL_GridCountRecords(g, QStringLiteral("S.ID")); break;
    }
    Settle();
  }
  // The pages and the search start from the first page (a refresh keeps
  // the grid where it is, and at the end Last reads nothing).
  bool FromFirstPage(TCase ACase) const { return ACase != cCount; }
  void ToFirstPage() {
    FWindow->gCandidates->First();
    Settle();
  }
  // The case's SELECTs as the window sent them, found once.
  const std::vector<TStatement>& Statements(TCase ACase) {
    auto& s = FStatements[ACase];
    if (!s.empty()) return s;
    if (FromFirstPage(ACase)) ToFirstPage();
    FServer->Control("log-clear");
    RunCase(ACase);
    for (const auto& e : FServer->RequestLog()) {
      if (e.Code != "02") continue;
      std::string sql = e.Body;
      if (const auto mark = sql.rfind("{#}"); mark != std::string::npos) sql.erase(mark);
      long limit = 0;
      try {
        limit = e.RowLimit.empty() ? 0 : std::stol(e.RowLimit);
      } catch (...) {
      }
      s.push_back({sql, limit});
    }
    if (s.empty()) throw std::runtime_error(std::string(kCaseNames[ACase]) + " sent no SELECT");
    if (GShow) {
      std::printf("%s/%s:\n", Postgres() ? "PostgreSQL" : "Firebird", kCaseNames[ACase]);
      for (const auto& st : s) std::printf("  [%ld] %s\n", st.Limit, st.Sql.c_str());
    }
    return s;
  }
  long Direct(const std::vector<TStatement>& AStatements) {
    return FPg ? RunPg(FPg->Pg(), AStatements) : FFb->Run(AStatements);
  }
  int Count() const { return FCount; }
  int Rows() const { return FWindow->gCandidates->CachedRowsCurrent(); }
  bool Postgres() const { return FPostgres; }

  // The settings the program made for the window, freed after the worlds.
  static void FreeOwnSettings() {
    if (FOwnSettings) FreeTASettings();
    FOwnSettings = false;
  }

private:
  friend class TBenchWorlds<TWorld>;
  static TWorld*& Active() {
    static TWorld* a = nullptr;
    return a;
  }
  static inline bool FOwnSettings = false;

  explicit TWorld(bool APostgres) : FPostgres(APostgres) {
    try {
      FServer = &TServerFixture::Get(APostgres ? TServerFixture::TDialect::PostgreSQL
                                               : TServerFixture::TDialect::Firebird);
      if (std::stoll(FServer->Control("candidates " + std::to_string(GCandidates))) < GCandidates)
        throw std::runtime_error("too few candidates");
      if (APostgres) {
        FPg = std::make_unique<TLibpqReader>(*FServer, "bench_enrollment_",
                                             std::initializer_list<const char*>{"E_STUDENTS", "C_APPLICATION"});
        // The students' rows are read by row policies: the reader's reads
        // every row (it goes with the role).
        const std::string role = FPg->Role();
        if (FServer->Sql("CREATE POLICY " + role + "_all ON E_STUDENTS FOR SELECT TO " + role + " USING (true)")
                .rfind("OK", 0) != 0)
          throw std::runtime_error("the libpq reader's row policy could not be made");
      } else {
        // The server's engine keeps its file to itself: a copy of the file,
        // taken with the server idle after the rows were made.
        std::string dir = FServer->StorageRoot();
        dir.erase(dir.rfind('/'));
        const QString from = QString::fromStdString(dir + "/tarvo.fdb"),
                      to = QString::fromStdString(dir + "/bench-copy.fdb");
        QFile::remove(to);
        if (!QFile::copy(from, to)) throw std::runtime_error("the Firebird database could not be copied");
        FFb = std::make_unique<TFbReader>(to.toStdString());
      }
    } catch (const std::exception& e) {
      FProblem = e.what();
    }
  }
  void Activate() {
    if (Active() == this || !FProblem.empty()) return;
    try {
      if (Active()) Active()->CloseWindow();
      Active() = nullptr;
      FSession = ConnectBenchLink(*FServer, FPostgres);
      InstallUniversalGridHooks();
      TDicLibrary::Instance().Clear();
      TPseudoDicLibrary::Instance().Refresh();
      TTDictionary::Refresh();
      if (!TASettings()) {
        CreateTASettings();
        FOwnSettings = true;
      }
      TASettings()->RecrType = QStringLiteral("1");
      TASettings()->CurEnrSem = QStringLiteral("20251");
      FWindow = Make<TfrmEnrollment>(nullptr);
      UiTest::ShowAndWait(FWindow);
      Settle();
      FWindow->acSearchExecute(2);
      Active() = this;
    } catch (const std::exception& e) {
      FProblem = e.what();
    }
  }
  void CloseWindow() {
    if (FWindow) FWindow->Free();
    FWindow = nullptr;
  }
  void Settle() {
    TLigGrid* g = FWindow->gCandidates;
    QElapsedTimer t;
    t.start();
    do UiTest::ProcessEvents();
    while (g->RequestingRows() && t.elapsed() < 60000);
  }

  bool FPostgres;
  std::string FProblem;
  TServerFixture* FServer = nullptr;
  std::shared_ptr<TTestSession> FSession;
  std::unique_ptr<TLibpqReader> FPg;
  std::unique_ptr<TFbReader> FFb;
  TfrmEnrollment* FWindow = nullptr;
  std::map<TCase, std::vector<TStatement>> FStatements;
  int FCount = -1;
};

TWorld* World(benchmark::State& AState, bool APostgres) {
  TWorld& w = TBenchWorlds<TWorld>::Get(APostgres);
  if (w.Ready()) return &w;
  AState.SkipWithError(w.Problem().c_str());
  return nullptr;
}

void BM_Window(benchmark::State& AState, bool APostgres, TCase ACase) {
  TWorld* world = World(AState, APostgres);
  if (!world) return;
  TWorld& w = *world;
  try {
    w.Statements(ACase);
    if (w.FromFirstPage(ACase)) w.ToFirstPage();
    w.RunCase(ACase);
    const bool ok = ACase == cCount ? w.Count() == GCandidates : w.Rows() > 0;
    if (!ok) throw std::runtime_error(std::string(kCaseNames[ACase]) + " showed no rows (count " +
                                      std::to_string(w.Count()) + ")");
  } catch (const std::exception& e) {
    AState.SkipWithError(e.what());
    return;
  }
  for (auto _ : AState) {
    if (w.FromFirstPage(ACase)) {
      AState.PauseTiming();
      w.ToFirstPage();
      AState.ResumeTiming();
    }
    w.RunCase(ACase);
  }
}

void BM_Direct(benchmark::State& AState, bool APostgres, TCase ACase) {
  TWorld* world = World(AState, APostgres);
  if (!world) return;
  TWorld& w = *world;
  std::vector<TStatement> statements;
  try {
    statements = w.Statements(ACase);
    if (w.Direct(statements) <= 0) throw std::runtime_error(std::string(kCaseNames[ACase]) + ": no rows read");
  } catch (const std::exception& e) {
    AState.SkipWithError(e.what());
    return;
  }
  for (auto _ : AState) benchmark::DoNotOptimize(w.Direct(statements));
}

std::string Name(const char* AKind, bool APostgres, TCase ACase) {
  return std::string(AKind) + "/" + (APostgres ? "PostgreSQL" : "Firebird") + "/" + kCaseNames[ACase];
}

}  // namespace

int main(int argc, char** argv) {
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--candidates=", 13) == 0)
      GCandidates = std::max(1000LL, std::atoll(argv[i] + 13));
    else if (std::strncmp(argv[i], "--runs=", 7) == 0)
      GRuns = std::max(1, std::atoi(argv[i] + 7));
    else if (std::strcmp(argv[i], "--show") == 0)
      GShow = true;
    else
      argv[kept++] = argv[i];
  }
  argc = kept;
  TestEnv::Prepare();
  return RunQtApplication(argc, argv, [&] {
    SetMessages(std::make_shared<TMessageRecorder>());
    for (bool pg : {false, true})
      for (TCase c : {cFirst, cLast, cSearch, cCount}) {
        for (const char* kind : {"BM_Window", "BM_Direct"})
          benchmark::RegisterBenchmark(Name(kind, pg, c).c_str(), std::strcmp(kind, "BM_Window") ? BM_Direct : BM_Window,
                                       pg, c)
              ->Unit(benchmark::kMillisecond)
              ->Repetitions(GRuns)
              ->ReportAggregatesOnly(true)
              ->UseRealTime();
      }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    TMedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nThe window over its SELECTs sent straight (%lld candidates; goal <= 1.5):\n", GCandidates);
    for (bool pg : {false, true})
      for (TCase c : {cFirst, cLast, cSearch, cCount}) {
        const std::string label = std::string(pg ? "PG " : "FB ") + kCaseNames[c];
        reporter.PrintRatio(label.c_str(), Name("BM_Window", pg, c), Name("BM_Direct", pg, c));
      }
    SetMessages(nullptr);
    TBenchWorlds<TWorld>::EndAll();
    TWorld::FreeOwnSettings();
    benchmark::Shutdown();
    return 0;
  });
}
