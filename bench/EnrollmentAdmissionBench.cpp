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

#include <ibase.h>

#include <QFile>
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

std::string FbText(const ISC_STATUS* AStatus) {
  std::string text;
  char buf[512];
  const ISC_STATUS* p = AStatus;
  while (fb_interpret(buf, sizeof buf, &p)) text += std::string(text.empty() ? "" : " ") + buf;
  return text;
}

// Statements that change rows, sent straight in one transaction.
class TStraightWriter {
public:
  TStraightWriter(TServerFixture& AServer, bool APostgres) {
    if (APostgres) {
      FPg = std::make_unique<TLibpqReader>(AServer, "bench_admission_w_", std::initializer_list<const char*>{"E_STUDENTS"});
      const std::string role = FPg->Role();
      if (AServer.Sql("GRANT UPDATE ON E_STUDENTS TO " + role).rfind("OK", 0) != 0 ||
          AServer.Sql("CREATE POLICY " + role + "_all ON E_STUDENTS FOR ALL TO " + role + " USING (true) WITH CHECK (true)")
                  .rfind("OK", 0) != 0)
        throw std::runtime_error("the libpq writer's rights could not be given");
      // As the stand-in's sessions: without JIT, which compiled the
      // rewrite of IS_ENR_ACCEPTED for seconds before running it.
      PGresult* r = PQexec(FPg->Pg(), "SET jit = off");
      const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
      PQclear(r);
      if (!ok) throw std::runtime_error("the libpq writer's session could not be set");
      return;
    }
    std::string dir = AServer.StorageRoot();
    dir.erase(dir.rfind('/'));
    const QString from = QString::fromStdString(dir + "/tarvo.fdb"), to = QString::fromStdString(dir + "/bench-write.fdb");
    QFile::remove(to);
    if (!QFile::copy(from, to)) throw std::runtime_error("the Firebird database could not be copied");
    std::string dpb{char(isc_dpb_version1)};
    const auto add = [&](char ATag, const std::string& AValue) {
      dpb.push_back(ATag);
      dpb.push_back(static_cast<char>(AValue.size()));
      dpb += AValue;
    };
    add(isc_dpb_user_name, "SYSDBA");
    add(isc_dpb_lc_ctype, "UTF8");
    ISC_STATUS_ARRAY st;
    const std::string file = to.toStdString();
    if (isc_attach_database(st, 0, file.c_str(), &FDb, static_cast<short>(dpb.size()), dpb.data()))
      throw std::runtime_error("Firebird: " + FbText(st));
  }
  ~TStraightWriter() {
    ISC_STATUS_ARRAY st;
    if (FDb) isc_detach_database(st, &FDb);
  }
  void Run(const std::vector<TStatement>& AStatements) {
    if (FPg) {
      const auto exec = [&](const std::string& ASql) {
        PGresult* r = PQexec(FPg->Pg(), ASql.c_str());
        const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
        const std::string error = ok ? std::string() : PQresultErrorMessage(r);
        PQclear(r);
        if (!ok) throw std::runtime_error("libpq: " + error + " in " + ASql);
      };
      exec("BEGIN");
      for (const TStatement& s : AStatements) exec(s.Sql);
      exec("COMMIT");
      return;
    }
    ISC_STATUS_ARRAY st;
    isc_tr_handle tr = 0;
    if (isc_start_transaction(st, &tr, 1, &FDb, 0, nullptr)) throw std::runtime_error("Firebird: " + FbText(st));
    for (const TStatement& s : AStatements)
      if (isc_dsql_execute_immediate(st, &FDb, &tr, 0, s.Sql.c_str(), 3, nullptr)) {
        const std::string text = FbText(st);
        isc_rollback_transaction(st, &tr);
        throw std::runtime_error("Firebird: " + text + " in " + s.Sql);
      }
    if (isc_commit_transaction(st, &tr)) throw std::runtime_error("Firebird: " + FbText(st));
  }

private:
  std::unique_ptr<TLibpqReader> FPg;
  isc_db_handle FDb = 0;
};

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
    if (!FWriter) FWriter = std::make_unique<TStraightWriter>(*FServer, FPostgres);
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
