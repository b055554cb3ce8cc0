// The didactic student list ("Lista studentów", F2) over 100,000 students
// (--students=N) with two semester headers each (20242 and 20251), on
// Firebird and on PostgreSQL through the stand-in server, logged in as the
// demo user (--ordinary: an ordinary user of his rights, BenchLogin.h): in the
// all-semesters mode and in the one-semester mode (20251),
// the first page of 90 rows (the grid refreshed at the top) and a page in the
// middle read by its key (the album search, Enter in "Album :"). Each against
// the same SELECTs, as the window sent them, sent straight to the same
// database: through libpq on PostgreSQL (each page as the statement it is,
// with its LIMIT, by a reader of every row), through the Firebird client on a
// copy of the Firebird database file. The goal: each case within 1.5 times
// its SELECTs. At the end the program prints the ratios of the medians (of
// 5 runs, --runs=N); --show prints each case's SELECTs once.
//
// BM_Replay: the floor. Each case's requests as the window sent them (the
// logged "02" bodies with their row limits) sent again through the link,
// TLS and the stand-in with its gate and account check, and nothing of the
// window: no statement built, no reply split, no grid filled or painted. The
// ratios of the replay over the straight SELECTs and of the window over the
// replay follow the window's.
//
// BM_Paired: the three taken by turns in each iteration (the window's case,
// its replay, its SELECTs straight; --paired=N iterations, 200 by default),
// so that a load beside them weighs on all three alike; the medians of each
// and their ratios are printed at the end.

#include <benchmark/benchmark.h>

#include <QChar>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Components/edits/LigEdit.h"
#include "Components/filters/LigComboBox.h"
#include "Components/grids/LigGrid.h"
#include "didactics/students/taDidStudentsList.h"
#include "didactics/students/taFrameDidStudentsList.h"
#include "platform/ui/AppHost.h"
#include "platform/ui/UiTest.h"
#include "shell/main/taMain.h"
#include "shell/settings/taSettings.h"
#include "tests/foundation/link/MessageRecorder.h"
#include "tests/support/TestEnv.h"
#include "bench/BenchDirect.h"
#include "bench/BenchLink.h"
#include "bench/BenchLogin.h"
#include "bench/BenchRatios.h"
#include "foundation/link/DbAP.h"
#include "foundation/sql/DbSQL_Private.h"

namespace {

long long GStudents = 100000;
bool GShow = false;
// Repetitions of each case (--runs=N): 5 for the figures, 1 for a check.
int GRuns = 5;
// Iterations of each paired case (--paired=N).
int GPaired = 200;
// The paired cases' medians in milliseconds (window, replay, straight).
struct TPairedMedians {
  double Window = 0, Replay = 0, Direct = 0;
  // The replay's requests each (the page, the headers).
  std::vector<double> Requests;
};
std::map<std::string, TPairedMedians> GPairedMedians;
// The generated students' albums start here (the demo's lie below).
const long long kFirstAlbum = 1000000;

enum TCase { cAllFirst, cAllMiddle, cOneFirst, cOneMiddle };
const char* const kCaseNames[] = {"AllSemestersFirstPage", "AllSemestersMiddlePage", "OneSemesterFirstPage",
                                  "OneSemesterMiddlePage"};
// The semester filter's key of a case's mode.
QString ModeKey(TCase ACase) {
  return ACase == cAllFirst || ACase == cAllMiddle ? QStringLiteral("0") : QStringLiteral("20251");
}
bool Middle(TCase ACase) { return ACase == cAllMiddle || ACase == cOneMiddle; }

// The link logged in on one engine's server, the students and their
// headers in place, the list window shown, and the engine's direct reader.
class TWorld {
public:
  ~TWorld() {
    CloseWindow();
    if (Active() == this) Active() = nullptr;
  }
  bool Ready() const { return FProblem.empty(); }
  const std::string& Problem() const { return FProblem; }

  TFrameDidStudentsList* Frame() const { return FWindow->FrameDidStudentsList; }
  TLigGrid* Grid() const { return Frame()->gStudents; }
  // The list in the case's mode, on its first page (untimed).
  void Prepare(TCase ACase) {
    if (Frame()->ocbSem->SelectedKey().trimmed() != ModeKey(ACase)) {
      Frame()->ocbSem->SelectItemByKey(ModeKey(ACase));
      Frame()->acApplyFilterExecute();
      Settle();
    }
    Grid()->First();
    Settle();
  }
  // One case through the window, settled (a function of its own, for
  // profilers to find).
  [[gnu::noinline]] void RunCase(TCase ACase) {
    if (Middle(ACase)) {
      TLigEdit* e = Frame()->eAlbum;
      e->SetText(FAlbum);
      QChar enter(13);
      e->OnKeyPress(e, enter);
    } else {
      Grid()->Refresh();
    }
    Settle();
  }
  // What the case must show: rows, and on the middle page the album sought.
  bool Shows(TCase ACase) const {
    if (Grid()->CachedRowsCurrent() <= 0) return false;
    return !Middle(ACase) || Grid()->GetCurrentRowCell(QStringLiteral("ALBUM")).trimmed() == FAlbum;
  }
  // The case's SELECTs as the window sent them, found once.
  const std::vector<TStatement>& Statements(TCase ACase) {
    auto& s = FStatements[ACase];
    if (!s.empty()) return s;
    Prepare(ACase);
    FServer->Control("log-clear");
    RunCase(ACase);
    s = LoggedSelects(*FServer);
    if (s.empty()) throw std::runtime_error(std::string(kCaseNames[ACase]) + " sent no SELECT");
    auto& r = FRequests[ACase];
    for (const auto& e : FServer->RequestLog())
      if (e.Code == "02") r.push_back({QString::fromStdString(e.Body), QString::fromStdString(e.RowLimit), e.Run});
    if (GShow) {
      std::printf("%s/%s:\n", FPostgres ? "PostgreSQL" : "Firebird", kCaseNames[ACase]);
      for (const auto& st : s) std::printf("  [%ld] %s\n", st.Limit, st.Sql.c_str());
    }
    return s;
  }
  long Direct(const std::vector<TStatement>& AStatements) {
    return FDirect->Run(AStatements);
  }
  // The case's requests as the window sent them, found with the statements:
  // the logged "02" bodies and row limits, and how the server ran each
  // ("execute", or "cursor" for a page read on).
  struct TRequest {
    QString Body, Limit;
    std::string Run;
  };
  const std::vector<TRequest>& Requests(TCase ACase) {
    Statements(ACase);
    return FRequests[ACase];
  }
  // The requests sent again bare; the replies that came back "OK".
  int Replay(const std::vector<TRequest>& ARequests) {
    int ok = 0;
    for (const TRequest& q : ARequests) {
      QString reply =
          SendStatement(QStringLiteral("ID-BENCH"), QStringLiteral("02"), AP::MakeRequestStream(q.Body), q.Limit);
      reply = reply.trimmed();
      ok += AP::IsResultOK(reply);
    }
    return ok;
  }
  // How the server ran the requests last logged, one letter each.
  std::string LoggedRuns() {
    std::string runs;
    for (const auto& e : FServer->RequestLog())
      if (e.Code == "02") runs += e.Run.empty() ? "-" : e.Run.substr(0, 1);
    return runs;
  }
  void ClearLog() { FServer->Control("log-clear"); }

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
      long long have = std::stoll(FServer->Control("students 0"));
      const long long want = have + GStudents;
      while (have < want) have = std::stoll(FServer->Control("students " + std::to_string(std::min(want, have + 50000))));
      // The generated students are current records, as the list lists them,
      // each with a header in the two semesters (made for those without).
      FServer->Sql("UPDATE E_STUDENTS SET REC_KIND = 1 WHERE REC_KIND IS NULL");
      for (const char* sem : {"20242", "20251"}) {
        const std::string semno = std::string(sem) == "20242" ? "S.SEMNO - 1" : "S.SEMNO";
        FServer->Sql("INSERT INTO D_STDSEM (UNV, ALBUM, DEGNO, SEM, FAC, MJR, SPC, SPZ, BRANCH, STYP, SSYS, SEMNO, "
                     "SEMBEG_STATUS, SEM_STATUS) SELECT S.UNV, S.ALBUM, S.DEGNO, " + std::string(sem) +
                     ", S.FAC, S.MJR, S.SPC, S.SPZ, S.BRANCH, S.STYP, S.SSYS, " + semno +
                     ", 1, 1 FROM E_STUDENTS S WHERE S.ALBUM > (SELECT COALESCE(MAX(H.ALBUM), " +
                     std::to_string(kFirstAlbum - 1) + ") FROM D_STDSEM H WHERE H.SEM = " + sem + " AND H.ALBUM >= " +
                     std::to_string(kFirstAlbum) + ")");
      }
      // Planned on the rows as they are now, as a database in use is: the
      // statistics of the tables just filled.
      if (APostgres)
        for (const char* table : {"E_STUDENTS", "D_STDSEM"}) FServer->Sql(std::string("ANALYZE ") + table);
      const std::string reply = FServer->Sql("SELECT MIN(ALBUM) + (MAX(ALBUM) - MIN(ALBUM)) / 2 FROM E_STUDENTS "
                                             "WHERE UNV = 1 AND ALBUM >= " + std::to_string(kFirstAlbum));
      const auto middle = BodyRows(reply);
      if (middle.empty() || middle[0].empty()) throw std::runtime_error("no generated students: " + reply.substr(0, 300));
      FAlbum = QString::fromStdString(middle[0][0]).trimmed();
      // Every row of both tables: the semester headers are under row
      // policies too (a reader that saw none of them was planned over an
      // empty D_STDSEM, a scan of it all under a cursor, 16-20 ms a page).
      FDirect = std::make_unique<TDirectReader>(*FServer, APostgres, "bench_didlist_",
                                                std::initializer_list<const char*>{"E_STUDENTS", "D_STDSEM"},
                                                std::initializer_list<const char*>{"E_STUDENTS", "D_STDSEM"});
    } catch (const std::exception& e) {
      FProblem = e.what();
    }
  }
  void Activate() {
    if (Active() == this || !FProblem.empty()) return;
    try {
      if (Active()) Active()->CloseWindow();
      Active() = nullptr;
      FSession = LogInBenchLink(*FServer, FPostgres);
      if (!FSession) throw std::runtime_error("the demo user did not log in");
      if (!TASettings()) {
        CreateTASettings();
        FOwnSettings = true;
      }
      CurrentStudentAlbum.clear();
      FWindow = Make<TfrmDidStudentsList>(nullptr, false);
      UiTest::ShowAndWait(FWindow);
      Settle();
      Frame()->ocbUnv->SelectItemByKey(QStringLiteral("1"));
      Frame()->ocbSem->SelectItemByKey(QStringLiteral("0"));
      Frame()->acApplyFilterExecute();
      Settle();
      Active() = this;
    } catch (const std::exception& e) {
      FProblem = e.what();
    }
  }
  void CloseWindow() {
    if (FWindow) FWindow->Free();
    FWindow = nullptr;
  }
  void Settle() const {
    QElapsedTimer t;
    t.start();
    do UiTest::ProcessEvents();
    while (Grid()->RequestingRows() && t.elapsed() < 60000);
  }

  bool FPostgres;
  std::string FProblem;
  QString FAlbum;
  TServerFixture* FServer = nullptr;
  std::shared_ptr<TLoggedInSession> FSession;
  std::unique_ptr<TDirectReader> FDirect;
  TfrmDidStudentsList* FWindow = nullptr;
  std::map<TCase, std::vector<TStatement>> FStatements;
  std::map<TCase, std::vector<TRequest>> FRequests;
};

void BM_Window(benchmark::State& AState, bool APostgres, TCase ACase) {
  TWorld* world = ReadyBenchWorld<TWorld>(AState, APostgres);
  if (!world) return;
  TWorld& w = *world;
  try {
    w.Statements(ACase);
    w.Prepare(ACase);
    w.RunCase(ACase);
    if (!w.Shows(ACase)) throw std::runtime_error(std::string(kCaseNames[ACase]) + " did not show its rows");
  } catch (const std::exception& e) {
    AState.SkipWithError(e.what());
    return;
  }
  for (auto _ : AState) {
    AState.PauseTiming();
    w.Prepare(ACase);
    AState.ResumeTiming();
    w.RunCase(ACase);
  }
}

void BM_Direct(benchmark::State& AState, bool APostgres, TCase ACase) {
  BenchDirectCase<TWorld>(AState, APostgres, ACase, kCaseNames[ACase]);
}

void BM_Replay(benchmark::State& AState, bool APostgres, TCase ACase) {
  TWorld* world = ReadyBenchWorld<TWorld>(AState, APostgres);
  if (!world) return;
  TWorld& w = *world;
  try {
    const auto& requests = w.Requests(ACase);
    std::string windowRuns;
    for (const auto& q : requests) windowRuns += q.Run.empty() ? "-" : q.Run.substr(0, 1);
    w.ClearLog();
    if (w.Replay(requests) != int(requests.size()))
      throw std::runtime_error(std::string(kCaseNames[ACase]) + ": a replayed request failed");
    if (const std::string runs = w.LoggedRuns(); runs != windowRuns)
      std::printf("note: %s, the server ran the window's requests as %s, the replayed ones as %s\n", kCaseNames[ACase],
                  windowRuns.c_str(), runs.c_str());
  } catch (const std::exception& e) {
    AState.SkipWithError(e.what());
    return;
  }
  const auto& requests = w.Requests(ACase);
  for (auto _ : AState) benchmark::DoNotOptimize(w.Replay(requests));
}

double MedianMs(std::vector<qint64> ANs) {
  if (ANs.empty()) return 0;
  std::nth_element(ANs.begin(), ANs.begin() + ANs.size() / 2, ANs.end());
  return double(ANs[ANs.size() / 2]) / 1e6;
}

void BM_Paired(benchmark::State& AState, bool APostgres, TCase ACase) {
  TWorld* world = ReadyBenchWorld<TWorld>(AState, APostgres);
  if (!world) return;
  TWorld& w = *world;
  try {
    w.Statements(ACase);
  } catch (const std::exception& e) {
    AState.SkipWithError(e.what());
    return;
  }
  const auto& statements = w.Statements(ACase);
  const auto& requests = w.Requests(ACase);
  std::vector<qint64> window, replay, direct;
  std::vector<std::vector<qint64>> each(requests.size());
  QElapsedTimer t, one;
  for (auto _ : AState) {
    w.Prepare(ACase);
    t.start();
    w.RunCase(ACase);
    window.push_back(t.nsecsElapsed());
    t.start();
    for (std::size_t i = 0; i < requests.size(); ++i) {
      one.start();
      benchmark::DoNotOptimize(w.Replay({requests[i]}));
      each[i].push_back(one.nsecsElapsed());
    }
    replay.push_back(t.nsecsElapsed());
    t.start();
    benchmark::DoNotOptimize(w.Direct(statements));
    direct.push_back(t.nsecsElapsed());
  }
  TPairedMedians m{MedianMs(window), MedianMs(replay), MedianMs(direct), {}};
  for (const auto& e : each) m.Requests.push_back(MedianMs(e));
  GPairedMedians[WindowBenchName("", APostgres, kCaseNames[ACase])] = m;
}

}  // namespace

int main(int argc, char** argv) {
  ReadBenchLoginArgs(argc, argv);
  long long paired = GPaired;
  ReadWindowBenchArgs(argc, argv, "--paired=", 1LL, paired, GRuns, GShow);
  GPaired = int(paired);
  ReadWindowBenchArgs(argc, argv, "--students=", 100LL, GStudents, GRuns, GShow);
  TestEnv::Prepare();
  return RunQtApplication(argc, argv, [&] {
    SetMessages(std::make_shared<TMessageRecorder>());
    const std::vector<TCase> cases = {cAllFirst, cAllMiddle, cOneFirst, cOneMiddle};
    RegisterWindowBenchmarks<TCase>(cases, kCaseNames, BM_Window, BM_Direct, GRuns);
    for (bool pg : {false, true})
      for (TCase c : cases)
        benchmark::RegisterBenchmark(WindowBenchName("BM_Replay", pg, kCaseNames[c]).c_str(), BM_Replay, pg, c)
            ->Unit(benchmark::kMillisecond)
            ->Repetitions(GRuns)
            ->ReportAggregatesOnly(true)
            ->UseRealTime();
    for (bool pg : {false, true})
      for (TCase c : cases)
        benchmark::RegisterBenchmark(WindowBenchName("BM_Paired", pg, kCaseNames[c]).c_str(), BM_Paired, pg, c)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(GPaired)
            ->UseRealTime();
    benchmark::Initialize(&argc, argv);
    int rc = 1;
    if (!benchmark::ReportUnrecognizedArguments(argc, argv)) {
      TMedianReporter reporter;
      benchmark::RunSpecifiedBenchmarks(&reporter);
      std::printf("\nThe list window over its SELECTs sent straight (%lld students, two headers each; goal <= 1.5):\n",
                  GStudents);
      PrintWindowRatios<TCase>(reporter, cases, kCaseNames);
      std::printf("\nThe floor: the window's requests replayed through the stand-in, no window, over the SELECTs "
                  "sent straight; and the window over the replay:\n");
      for (bool pg : {false, true})
        for (TCase c : cases) {
          const std::string label = std::string(pg ? "PG " : "FB ") + kCaseNames[c];
          reporter.PrintRatio((label + " floor").c_str(), WindowBenchName("BM_Replay", pg, kCaseNames[c]),
                              WindowBenchName("BM_Direct", pg, kCaseNames[c]));
          reporter.PrintRatio((label + " window/replay").c_str(), WindowBenchName("BM_Window", pg, kCaseNames[c]),
                              WindowBenchName("BM_Replay", pg, kCaseNames[c]));
        }
      if (!GPairedMedians.empty()) {
        std::printf("\nTaken by turns (%d iterations; medians in ms: window, replay, straight; window/straight, "
                    "replay/straight; the replay's requests each):\n", GPaired);
        for (const auto& [name, m] : GPairedMedians) {
          if (m.Direct <= 0) continue;
          std::printf("%-36s %.3f %.3f %.3f  %.2f %.2f ", name.c_str() + 1, m.Window, m.Replay, m.Direct,
                      m.Window / m.Direct, m.Replay / m.Direct);
          for (double r : m.Requests) std::printf(" %.3f", r);
          std::printf("\n");
        }
      }
      rc = 0;
    }
    SetMessages(nullptr);
    TBenchWorlds<TWorld>::EndAll();
    RemoveUserHooks();
    TWorld::FreeOwnSettings();
    benchmark::Shutdown();
    return rc;
  });
}
