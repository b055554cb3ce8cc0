// The admission threshold over 50,000 listed candidates (--candidates=N), on
// Firebird and on PostgreSQL through the stand-in server: the threshold for
// 100 places ("Oblicz": every listed candidate's total read in order), the
// admitted count at it, and "Wykonaj" (the earlier acceptance cleared, the
// admitted marked, IS_ENR_ACCEPTED rewritten, in one transaction). Each
// against its own statements as the client sent them (read from the
// server's request log once) sent straight to the same database: through
// libpq on PostgreSQL, through the Firebird client on a copy of the
// Firebird database file. The goals: the threshold within 1.5 times its
// SELECT, "Wykonaj" within 2 times its three statements. At the end the
// program prints the ratios of the medians (of 5 runs, --runs=N); --show
// prints each case's statements once.

#include <benchmark/benchmark.h>


#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "dictionaries/DataModel.DicLibrary.h"
#include "dictionaries/DataModel.Dictionaries.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "platform/ui/AppHost.h"
#include "recruitment/admission/taEnrCountMinTotal.h"
#include "shell/settings/taSettings.h"
#include "tests/foundation/link/MessageRecorder.h"
#include "tests/support/TestEnv.h"
#include "bench/BenchDirect.h"
#include "bench/BenchLink.h"
#include "bench/BenchRatios.h"

namespace {

long long GCandidates = 50000;
bool GShow = false;
int GRuns = 5;
const QString kList = QStringLiteral("(REC_KIND in (3,103))");
const QString kField = QStringLiteral("ENR_SCORE_TOTAL");
constexpr int kPlaces = 100;

enum TCase { cThreshold, cCount, cExecute };
const char* const kCaseNames[] = {"Threshold", "AdmittedCount", "Execute"};

class TWorld {
public:
  ~TWorld() {
    if (Active() == this) Active() = nullptr;
  }
  bool Ready() const { return FProblem.empty(); }
  const std::string& Problem() const { return FProblem; }
  bool Postgres() const { return FPostgres; }

  // One case through the client; false when it failed.
  bool RunCase(TCase ACase) {
    switch (ACase) {
      case cThreshold: return EnrComputeThreshold(kList, kField, kPlaces, FThreshold) && FThreshold.Listed >= GCandidates;
      case cCount: return EnrCountAdmitted(kList, kField, FThreshold.Text) >= kPlaces;
      case cExecute: return EnrMarkAdmitted(kList, kField, FThreshold.Text, true);
    }
    return false;
  }
  const std::vector<TStatement>& Statements(TCase ACase) {
    auto& s = FStatements[ACase];
    if (!s.empty()) return s;
    if (FThreshold.Text.isEmpty() && !RunCase(cThreshold)) throw std::runtime_error("no threshold");
    FServer->Control("log-clear");
    if (!RunCase(ACase)) throw std::runtime_error(std::string(kCaseNames[ACase]) + " failed");
    s = LoggedSelects(*FServer);
    if (s.empty()) throw std::runtime_error(std::string(kCaseNames[ACase]) + " sent no statement");
    if (GShow) PrintCaseStatements(FPostgres, kCaseNames[ACase], s);
    return s;
  }
  long Direct(TCase ACase) {
    const std::vector<TStatement>& s = Statements(ACase);
    if (ACase != cExecute) return FDirect->Run(s);
    if (!FWriter)
      FWriter = std::make_unique<TStraightWriter>(*FServer, FPostgres, "bench_admission_w_",
                                                  std::initializer_list<const char*>{"E_STUDENTS"});
    FWriter->Run(s);
    return 1;
  }

private:
  friend class TBenchWorlds<TWorld>;
  explicit TWorld(bool APostgres) : FPostgres(APostgres) {
    try {
      FServer = &TServerFixture::Get(APostgres ? TServerFixture::TDialect::PostgreSQL : TServerFixture::TDialect::Firebird);
      if (std::stoll(FServer->Control("candidates " + std::to_string(GCandidates))) < GCandidates)
        throw std::runtime_error("too few candidates");
      FDirect = std::make_unique<TDirectReader>(*FServer, APostgres, "bench_admission_",
                                                std::initializer_list<const char*>{"E_STUDENTS"});
    } catch (const std::exception& e) {
      FProblem = e.what();
    }
  }
  static TWorld*& Active() {
    static TWorld* a = nullptr;
    return a;
  }
  void Activate() {
    if (Active() == this || !FProblem.empty()) return;
    try {
      Active() = nullptr;
      FSession = ConnectBenchLink(*FServer, FPostgres);
      TDicLibrary::Instance().Clear();
      TPseudoDicLibrary::Instance().Refresh();
      TTDictionary::Refresh();
      if (!TASettings()) CreateTASettings();
      TASettings()->RecrType = QStringLiteral("1");
      Active() = this;
    } catch (const std::exception& e) {
      FProblem = e.what();
    }
  }

  bool FPostgres;
  std::string FProblem;
  TServerFixture* FServer = nullptr;
  std::shared_ptr<TTestSession> FSession;
  std::unique_ptr<TDirectReader> FDirect;
  std::unique_ptr<TStraightWriter> FWriter;
  std::map<TCase, std::vector<TStatement>> FStatements;
  TEnrThreshold FThreshold;
};

void BM_Window(benchmark::State& AState, bool APostgres, TCase ACase) {
  TWorld* w = ReadyBenchWorld<TWorld>(AState, APostgres);
  if (!w) return;
  try {
    w->Statements(ACase);
  } catch (const std::exception& e) {
    AState.SkipWithError(e.what());
    return;
  }
  for (auto _ : AState)
    if (!w->RunCase(ACase)) {
      AState.SkipWithError("the case failed");
      return;
    }
}

void BM_Direct(benchmark::State& AState, bool APostgres, TCase ACase) {
  TWorld* w = ReadyBenchWorld<TWorld>(AState, APostgres);
  if (!w) return;
  try {
    if (w->Direct(ACase) <= 0) throw std::runtime_error("no rows read");
  } catch (const std::exception& e) {
    AState.SkipWithError(e.what());
    return;
  }
  for (auto _ : AState) benchmark::DoNotOptimize(w->Direct(ACase));
}

}  // namespace

int main(int argc, char** argv) {
  ReadWindowBenchArgs(argc, argv, "--candidates=", 1000LL, GCandidates, GRuns, GShow);
  TestEnv::Prepare();
  return RunQtApplication(argc, argv, [&] {
    SetMessages(std::make_shared<TMessageRecorder>());
    const std::vector<TCase> cases = {cThreshold, cCount, cExecute};
    const int rc = RunWindowBenchmarks<TCase>(argc, argv, cases, kCaseNames, BM_Window, BM_Direct, GRuns,
                                              "The admission over its statements sent straight (" +
                                                  std::to_string(GCandidates) +
                                                  " candidates; goals: Threshold <= 1.5, Execute <= 2):");
    SetMessages(nullptr);
    TBenchWorlds<TWorld>::EndAll();
    if (TASettings()) FreeTASettings();
    benchmark::Shutdown();
    return rc;
  });
}
