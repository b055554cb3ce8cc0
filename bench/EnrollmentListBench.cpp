// The recruitment window's candidate list over 50,000 candidates
// (--candidates=N), on Firebird and on PostgreSQL through the stand-in
// server: the first page (the grid refreshed), the page at the end (the
// grid's Last), a surname search from the search bar (Ctrl+2, Enter) and the
// navigator's count. Each against the same SELECTs, as the window sent them
// (read from the server's request log once, each as the stand-in's database
// gets it: BenchDirect.h), sent straight to the same database: through libpq
// on PostgreSQL, through the Firebird client on a copy of the Firebird
// database file (the server's engine holds the file itself). The goal: each
// case within 1.5 times its SELECTs. At the end the program prints the
// ratios of the medians (of 5 runs, --runs=N); --show prints each case's
// SELECTs once.

#include <benchmark/benchmark.h>

#include <QChar>
#include <QElapsedTimer>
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
#include "bench/BenchDirect.h"
#include "bench/BenchLink.h"
#include "bench/BenchRatios.h"

namespace {

long long GCandidates = 50000;
bool GShow = false;
// Repetitions of each case (--runs=N): 5 for the figures, 1 for a check.
int GRuns = 5;
const char* const kSurname = "KANDYDAT2500";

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
    s = LoggedSelects(*FServer);
    if (s.empty()) throw std::runtime_error(std::string(kCaseNames[ACase]) + " sent no SELECT");
    if (GShow) {
      std::printf("%s/%s:\n", Postgres() ? "PostgreSQL" : "Firebird", kCaseNames[ACase]);
      for (const auto& st : s) std::printf("  [%ld] %s\n", st.Limit, st.Sql.c_str());
    }
    return s;
  }
  long Direct(const std::vector<TStatement>& AStatements) {
    return FDirect->Run(AStatements);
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
      FDirect = std::make_unique<TDirectReader>(*FServer, APostgres, "bench_enrollment_",
                                                std::initializer_list<const char*>{"E_STUDENTS", "C_APPLICATION"});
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
  std::unique_ptr<TDirectReader> FDirect;
  TfrmEnrollment* FWindow = nullptr;
  std::map<TCase, std::vector<TStatement>> FStatements;
  int FCount = -1;
};

void BM_Window(benchmark::State& AState, bool APostgres, TCase ACase) {
  TWorld* world = ReadyBenchWorld<TWorld>(AState, APostgres);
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
  BenchDirectCase<TWorld>(AState, APostgres, ACase, kCaseNames[ACase]);
}

}  // namespace

int main(int argc, char** argv) {
  ReadWindowBenchArgs(argc, argv, "--candidates=", 1000LL, GCandidates, GRuns, GShow);
  TestEnv::Prepare();
  return RunQtApplication(argc, argv, [&] {
    SetMessages(std::make_shared<TMessageRecorder>());
    const std::vector<TCase> cases = {cFirst, cLast, cSearch, cCount};
    const int rc = RunWindowBenchmarks<TCase>(argc, argv, cases, kCaseNames, BM_Window, BM_Direct, GRuns,
                                              "The window over its SELECTs sent straight (" + std::to_string(GCandidates) +
                                                  " candidates; goal <= 1.5):");
    SetMessages(nullptr);
    TBenchWorlds<TWorld>::EndAll();
    TWorld::FreeOwnSettings();
    benchmark::Shutdown();
    return rc;
  });
}
