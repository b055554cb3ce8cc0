// The realisation of an ordinary bank statement of 100,000 positions
// (--positions=N, a tenth of them payers with ten positions each): 90 % pay
// a charge whole, 7 % pay part of one (the charge split), 3 % pay more than
// is due (an overpayment row), on Firebird and on PostgreSQL through the
// stand-in server, logged in as the demo user (--ordinary: an ordinary user of his rights, BenchLogin.h), as the statements list runs
// it (the statement read, its positions listed, each realised). Against it:
// the statements the run sent, as the server's request log holds them,
// replayed straight on the same database in one transaction a position
// (through libpq as a role of the run past the row policies; through the
// Firebird client on a copy of the file). Before every run the ledger and
// the positions are put back as they were made, outside the time. The goal:
// the realisation within 2 times its statements straight. The floor
// (BM_Replay): the same requests as the log holds them (begin, each
// statement, commit) sent again through the program's link and the
// stand-in, with none of the realisation's own work between them: what the
// realisation would cost were the client's part free. At the end the
// program prints the ratios of the medians (of 5 runs, --runs=N); --show
// prints the first position's statements.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "charges/Charges.Units.h"
#include "charges/bank/BankReport.Realisation.h"
#include "charges/ledger/Charge.History.UpdateSQL.h"
#include "foundation/link/DbAP.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/sql/DbSQL_Private.h"
#include "platform/ui/AppHost.h"
#include "shell/settings/taSettings.h"
#include "tests/foundation/link/MessageRecorder.h"
#include "tests/support/TestEnv.h"
#include "bench/BenchDirect.h"
#include "bench/BenchLogin.h"
#include "bench/BenchRatios.h"
#include "bench/BenchSettings.h"

namespace {

long long GPositions = 100000;
bool GShow = false;
int GRuns = 5;

enum TCase { cRealise };
const char* const kCaseNames[] = {"Realisation"};

// Every payer has this many positions and charges.
const int kPerPayer = 10;
const char* const kType = "13";
// The positions realised between two reads of the request log when the
// statements are read (some 25 requests a position).
const int kSlice = 2000;

class TWorld {
public:
  ~TWorld() {
    if (Active() == this) Active() = nullptr;
  }
  bool Ready() const { return FProblem.empty(); }
  const std::string& Problem() const { return FProblem; }

  // The statement realised as its list does it; the report's lines. With
  // AEachSlice the positions go in slices of kSlice, and AEachSlice is
  // called after each (the server's request log keeps 100,000 requests).
  long Realise(const std::function<void()>& AEachSlice = {}) {
    Activate();
    if (!FProblem.empty()) throw std::runtime_error(FProblem);
    TBankReportRealisation engine;
    engine.CreateReportLists();
    const QString statement = QString::fromStdString(FStatement);
    engine.ReadBankReportInfo(statement);
    const QStringList positions = engine.ListPositionsToRealise(statement, false);
    if (!AEachSlice) {
      if (!engine.RealisePositions(positions)) throw std::runtime_error("the realisation stopped");
    } else {
      for (qsizetype i = 0; i < positions.size(); i += kSlice) {
        if (!engine.RealisePositions(positions.mid(i, kSlice))) throw std::runtime_error("the realisation stopped");
        AEachSlice();
      }
    }
    FRealised = true;
    return engine.Lines().size();
  }
  // The positions and the ledger as they were made. The reset rewrites
  // every charge of the payers: the old versions are cleared away here,
  // outside the time (vacuumed on PostgreSQL, read through on Firebird,
  // which collects them as it reads), not left to slow the next timed run,
  // the more the more runs went before it.
  void Reset() {
    for (const std::string& sql : ResetStatements())
      if (FServer->Sql(sql).rfind("OK", 0) != 0) throw std::runtime_error("the reset failed: " + sql);
    for (const std::string& sql : CleanUpStatements())
      if (FServer->Sql(sql).rfind("OK", 0) != 0) throw std::runtime_error("the clean-up failed: " + sql);
  }
  // How many positions are realised and how many charges are paid.
  std::string Done() const {
    const auto rows = BodyRows(FServer->Sql("SELECT COUNT(*) FROM C_BANKREP_DET WHERE BANKREP_ID = " + FStatement +
                                            " AND DONE = " + True()));
    const auto paid = BodyRows(FServer->Sql("SELECT COUNT(*) FROM C_DETAILS WHERE PAYED = " + True() + " AND " +
                                            PayersCondition("")));
    return (rows.empty() ? "?" : rows[0][0]) + " positions, " + (paid.empty() ? "?" : paid[0][0]) + " charges paid";
  }

  // The run's statements a position at a time (the statement's own reads
  // go with the first), read once from the request log of a run from the
  // made state after an earlier run (the payers' summary rows are there).
  const std::vector<std::vector<TStatement>>& Transactions() {
    if (!FTransactions.empty()) return FTransactions;
    if (!FRealised) {
      Reset();
      Realise();
    }
    Reset();
    FServer->Control("log-clear");
    std::vector<TStatement> open;
    Realise([&] {
      for (const auto& e : FServer->RequestLog()) {
        if (e.Code == "04") {
          FTransactions.push_back(std::move(open));
          open.clear();
        } else if (e.Code == "02") {
          std::string sql = e.Body;
          if (const auto mark = sql.rfind("{#}"); mark != std::string::npos) sql.erase(mark);
          open.push_back({sql, 0});
          FRequests.push_back({QString::fromStdString(e.Body), QString::fromStdString(e.RowLimit)});
        } else if (e.Code != "03") {
          throw std::runtime_error("the realisation sent a request " + e.Code);
        }
      }
      FServer->Control("log-clear");
    });
    if (!open.empty()) FTransactions.push_back(std::move(open));
    // The requests of each position: its statements follow its begin.
    std::size_t at = 0;
    for (const auto& t : FTransactions) {
      FPositions.push_back({at, at + t.size()});
      at += t.size();
    }
    if (GShow)
      for (size_t i = 0; i < std::min<size_t>(2, FTransactions.size()); ++i)
        PrintCaseStatements(FPostgres, "Realisation", FTransactions[i]);
    Reset();
    FWriter = std::make_unique<TStraightWriter>(
        *FServer, FPostgres, "bench_bankreal_",
        std::initializer_list<const char*>{"C_DETAILS", "C_DETAILS_HISTORY", "C_MAIN", "C_BANKREP_DET",
                                           "C_BANKREP_MAIN", "E_STUDENTS", "C_CHRG_TYPE_MAIN", "C_CHRG_TYPE_DET",
                                           "C_FINACC", "DIC_BANKS", "C_PK_MAIN"});
    return FTransactions;
  }
  // The statements replayed straight; the rows their SELECTs read.
  long Direct() {
    long rows = 0;
    for (const auto& t : Transactions()) rows += FWriter->Run(t);
    return rows;
  }
  // The floor: the logged requests sent again through the link, a
  // position at a time in a transaction of its own, as the realisation sent
  // them; the replies that were no success.
  long Replay() {
    Activate();
    Transactions();
    long refused = 0;
    for (const auto& [from, to] : FPositions) {
      if (!SQL::BeginTransaction()) throw std::runtime_error("the replay's transaction did not begin");
      for (std::size_t i = from; i < to; ++i) {
        const QString reply = SendStatement(QStringLiteral("ID-BENCH"), QStringLiteral("02"),
                                            AP::MakeRequestStream(FRequests[i].first), FRequests[i].second);
        if (!reply.startsWith(QLatin1String("OK"))) ++refused;
      }
      if (!SQL::Commit()) ++refused;
    }
    return refused;
  }
  // Before a straight replay on Firebird its copy of the file is put back too.
  void ResetDirect() {
    Reset();
    if (!FPostgres && FWriter) {
      std::vector<TStatement> reset;
      for (const std::string& sql : ResetStatements()) reset.push_back({sql, 0});
      for (const std::string& sql : CleanUpStatements()) reset.push_back({sql, 0});
      FWriter->Run(reset);
    }
  }

private:
  friend class TBenchWorlds<TWorld>;
  static inline TWorld* FActive = nullptr;
  static TWorld*& Active() { return FActive; }

  std::vector<std::string> ResetStatements() const {
    const std::string f = False(), payers = PayersCondition("");
    return {"DELETE FROM C_DETAILS WHERE ID > " + FLastCharge + " AND " + payers,
            "DELETE FROM C_DETAILS_HISTORY WHERE " + payers,
            "UPDATE C_DETAILS SET AMOUNT = 100, AMOUNT_TOTAL = 100, AMOUNT_UNPAID = 0, AMOUNT_PAYED = 0, PAYED = " + f +
                ", STATE = 1, DATE_PAYMENT = NULL, BANKREP_ID = NULL, BANKREP_POS_ID = NULL, BANKREP_DESCR = NULL "
                "WHERE ID BETWEEN " + FFirstCharge + " AND " + FLastCharge,
            "UPDATE C_BANKREP_DET SET DONE = " + f + " WHERE BANKREP_ID = " + FStatement};
  }
  std::vector<std::string> CleanUpStatements() const {
    std::vector<std::string> out;
    for (const char* table : {"C_DETAILS", "C_BANKREP_DET", "C_DETAILS_HISTORY", "C_MAIN"})
      out.push_back(FPostgres ? std::string("VACUUM ANALYZE ") + table : std::string("SELECT COUNT(*) FROM ") + table);
    return out;
  }
  std::string True() const { return FPostgres ? "TRUE" : "'T'"; }
  std::string False() const { return FPostgres ? "FALSE" : "'N'"; }
  std::string PayersCondition(const std::string& AAlias) const {
    return AAlias + "WHO = 1 AND " + AAlias + "WHO_ID BETWEEN " + FFirstPayer + " AND " + FLastPayer;
  }
  std::string Value(const std::string& ASql) const {
    const auto rows = BodyRows(FServer->Sql(ASql));
    if (rows.empty() || rows[0].empty()) throw std::runtime_error("no value of " + ASql);
    std::string v = rows[0][0];
    while (!v.empty() && v.back() == ' ') v.pop_back();
    return v;
  }

  explicit TWorld(bool APostgres) : FPostgres(APostgres) {
    try {
      FServer = &TServerFixture::Get(APostgres ? TServerFixture::TDialect::PostgreSQL
                                               : TServerFixture::TDialect::Firebird);
      const long long payers = GPositions / kPerPayer;
      long long have = std::stoll(FServer->Control("students 0"));
      // The payers: generated students of one range of IDs.
      const long long want = payers + 1000;
      while (have < want) have = std::stoll(FServer->Control("students " + std::to_string(std::min(want, have + 50000))));
      FServer->Sql("UPDATE E_STUDENTS SET REC_KIND = 1 WHERE REC_KIND IS NULL");
      const std::string first = Value("SELECT MIN(ID) FROM E_STUDENTS WHERE ID > 100");
      FFirstPayer = std::to_string(std::stoll(first) + 500);
      FLastPayer = std::to_string(std::stoll(FFirstPayer) + payers - 1);
      if (std::stoll(Value("SELECT COUNT(*) FROM E_STUDENTS WHERE ID BETWEEN " + FFirstPayer + " AND " + FLastPayer)) !=
          payers)
        throw std::runtime_error("the payers' IDs are not one range");
      const std::string f = False(), from = APostgres ? "" : " FROM RDB$DATABASE";
      std::string k = "(SELECT 1 AS K" + from;
      for (int i = 2; i <= kPerPayer; ++i) k += " UNION ALL SELECT " + std::to_string(i) + from;
      k += ") K";
      for (const std::string& sql : std::vector<std::string>{
               "DELETE FROM C_DETAILS_HISTORY WHERE " + PayersCondition(""), "DELETE FROM C_DETAILS WHERE " + PayersCondition(""),
            "DELETE FROM C_MAIN WHERE " + PayersCondition(""),
            "DELETE FROM C_BANKREP_DET WHERE BANKREP_ID IN (SELECT ID FROM C_BANKREP_MAIN WHERE NUMBER = 'BENCH/1')",
            "DELETE FROM C_BANKREP_MAIN WHERE NUMBER = 'BENCH/1'"})
        if (FServer->Sql(sql).rfind("OK", 0) != 0) throw std::runtime_error("the clean-up failed: " + sql);
      const std::string ids = "S.ID BETWEEN " + FFirstPayer + " AND " + FLastPayer;
      const std::string made[] = {
          "INSERT INTO C_DETAILS (WHO, WHO_ID, CHRG_TYPE, AMOUNT, AMOUNT_UNPAID, AMOUNT_DEDUCTED, AMOUNT_TOTAL, "
          "AMOUNT_PAYED, PAYED, DELETED, ADVP, DATE_TO, DESCR, STATE) SELECT 1, S.ID, " + std::string(kType) +
              ", 100, 0, 0, 100, 0, " + f + ", " + f + ", " + f +
              ", DATE '2015-01-01' + K.K, 'Czesne', 1 FROM E_STUDENTS S, " + k + " WHERE " + ids + " ORDER BY S.ID, K.K",
          "INSERT INTO C_BANKREP_MAIN (NUMBER, FINACC_ID, REPNO, REPDATE, NPOS, ORPHPOS, TOTAL, ADVP, PK_ID) SELECT "
          "'BENCH/1', ID, 'R1', '2015-03-20', 0, 0, 0, " + f + ", 0 FROM C_FINACC WHERE NAME = 'Ogólne'"};
      for (const std::string& sql : made)
        if (FServer->Sql(sql).rfind("OK", 0) != 0) throw std::runtime_error("the rows were not made: " + sql);
      FStatement = Value("SELECT MAX(ID) FROM C_BANKREP_MAIN WHERE NUMBER = 'BENCH/1'");
      // The last position of a payer pays part of its charge (7 of 10
      // payers) or more than it (the other 3).
      const std::string positions =
          "INSERT INTO C_BANKREP_DET (BANKREP_ID, POSNO, POSDATE, DOCNO, DOCUMENT, WHO, WHO_ID, PREF_ID, CHRG_TYPE, "
          "AMOUNT, USED, CHARGEBACK, DONE) SELECT " + FStatement + ", (S.ID - " + FFirstPayer + ") * " +
          std::to_string(kPerPayer) + " + K.K, DATE '2015-03-01' + K.K, 'D1', 'Wpłata', 1, S.ID, 0, " + kType +
          ", CASE WHEN K.K < " + std::to_string(kPerPayer) +
          " THEN 100 WHEN MOD(S.ID, 10) < 7 THEN 60 ELSE 130 END, 0, 0, " + f + " FROM E_STUDENTS S, " + k +
          " WHERE " + ids + " ORDER BY S.ID, K.K";
      if (FServer->Sql(positions).rfind("OK", 0) != 0) throw std::runtime_error("the positions were not made");
      FServer->Sql("UPDATE C_BANKREP_MAIN SET NPOS = " + std::to_string(payers * kPerPayer) + " WHERE ID = " + FStatement);
      FFirstCharge = Value("SELECT MIN(ID) FROM C_DETAILS WHERE " + PayersCondition(""));
      FLastCharge = Value("SELECT MAX(ID) FROM C_DETAILS WHERE " + PayersCondition(""));
      if (APostgres)
        for (const char* table : {"E_STUDENTS", "C_DETAILS", "C_MAIN", "C_BANKREP_DET", "C_BANKREP_MAIN"})
          FServer->Sql(std::string("ANALYZE ") + table);
    } catch (const std::exception& e) {
      FProblem = e.what();
    }
  }
  void Activate() {
    if (Active() == this || !FProblem.empty()) return;
    try {
      Active() = nullptr;
      FSession = LogInBenchLink(*FServer, FPostgres);
      if (!FSession) throw std::runtime_error("the demo user did not log in");
      EnsureBenchSettings();
      TASettings()->BankRepRealType = QStringLiteral("0");
      InitializeChargesUnit();
      ChargeUpdateSQL().Init();
      Active() = this;
    } catch (const std::exception& e) {
      FProblem = e.what();
    }
  }

  bool FPostgres;
  std::string FProblem;
  TServerFixture* FServer = nullptr;
  std::shared_ptr<TLoggedInSession> FSession;
  std::unique_ptr<TStraightWriter> FWriter;
  std::string FFirstPayer, FLastPayer, FStatement, FFirstCharge, FLastCharge;
  std::vector<std::vector<TStatement>> FTransactions;
  // The logged "02" bodies and row limits, in order; each position's range of them.
  std::vector<std::pair<QString, QString>> FRequests;
  std::vector<std::pair<std::size_t, std::size_t>> FPositions;
  bool FRealised = false;
};

// Each run from the made state, put back outside the time (AReset).
template <class TReset, class TRun>
void TimedRuns(benchmark::State& AState, TReset AReset, TRun ARun) {
  for (auto _ : AState) {
    AState.PauseTiming();
    AReset();
    AState.ResumeTiming();
    benchmark::DoNotOptimize(ARun());
  }
}

// The positions all realised, as a run must leave them; thrown when not.
void CheckDone(TWorld& AWorld, bool APostgres) {
  const std::string done = AWorld.Done();
  if (GShow) std::printf("%s: %s\n", APostgres ? "PostgreSQL" : "Firebird", done.c_str());
  if (done.rfind(std::to_string(GPositions) + " positions", 0) != 0)
    throw std::runtime_error("the run left positions: " + done);
}

void BM_Window(benchmark::State& AState, bool APostgres, TCase) {
  TWorld* world = ReadyBenchWorld<TWorld>(AState, APostgres);
  if (!world) return;
  try {
    world->Reset();
    world->Realise();
    CheckDone(*world, APostgres);
  } catch (const std::exception& e) {
    AState.SkipWithError(e.what());
    return;
  }
  TimedRuns(AState, [&] { world->Reset(); }, [&] { return world->Realise(); });
}

void BM_Direct(benchmark::State& AState, bool APostgres, TCase) {
  TWorld* world = ReadyBenchWorld<TWorld>(AState, APostgres);
  if (!world) return;
  try {
    if (world->Transactions().empty()) throw std::runtime_error("the realisation sent no statement");
  } catch (const std::exception& e) {
    AState.SkipWithError(e.what());
    return;
  }
  TimedRuns(AState, [&] { world->ResetDirect(); }, [&] { return world->Direct(); });
}

void BM_Replay(benchmark::State& AState, bool APostgres) {
  TWorld* world = ReadyBenchWorld<TWorld>(AState, APostgres);
  if (!world) return;
  try {
    world->Reset();
    if (const long refused = world->Replay()) throw std::runtime_error(std::to_string(refused) + " requests refused");
    CheckDone(*world, APostgres);
  } catch (const std::exception& e) {
    AState.SkipWithError(e.what());
    return;
  }
  TimedRuns(AState, [&] { world->Reset(); }, [&] { return world->Replay(); });
}

}  // namespace

int main(int argc, char** argv) {
  ReadBenchLoginArgs(argc, argv);
  ReadWindowBenchArgs(argc, argv, "--positions=", 100LL, GPositions, GRuns, GShow);
  GPositions = GPositions / kPerPayer * kPerPayer;
  TestEnv::Prepare();
  return RunQtApplication(argc, argv, [&] {
    SetMessages(std::make_shared<TMessageRecorder>());
    const std::vector<TCase> cases = {cRealise};
    // Each engine's three side by side (--benchmark_enable_random_interleaving
    // takes their runs by turns).
    auto add = [](const std::string& AName, auto ARun, auto... AArgs) {
      benchmark::RegisterBenchmark(AName.c_str(), ARun, AArgs...)
          ->Unit(benchmark::kMillisecond)
          ->Repetitions(GRuns)
          ->ReportAggregatesOnly(true)
          ->UseRealTime();
    };
    for (const bool pg : {false, true}) {
      add(WindowBenchName("BM_Window", pg, kCaseNames[cRealise]), BM_Window, pg, cRealise);
      add(WindowBenchName("BM_Direct", pg, kCaseNames[cRealise]), BM_Direct, pg, cRealise);
      add(WindowBenchName("BM_Replay", pg, kCaseNames[cRealise]), BM_Replay, pg);
    }
    benchmark::Initialize(&argc, argv);
    int rc = benchmark::ReportUnrecognizedArguments(argc, argv) ? 1 : 0;
    if (rc == 0) {
      TMedianReporter reporter;
      benchmark::RunSpecifiedBenchmarks(&reporter);
      std::printf("\nThe realisation over its statements sent straight (%lld positions; goal <= 2):\n", GPositions);
      PrintWindowRatios<TCase>(reporter, cases, kCaseNames);
      std::printf("Its requests replayed through the stand-in, no client work, over the same straight (the floor):\n");
      for (const bool pg : {false, true})
        reporter.PrintRatio(pg ? "PG Replay" : "FB Replay", WindowBenchName("BM_Replay", pg, kCaseNames[cRealise]),
                            WindowBenchName("BM_Direct", pg, kCaseNames[cRealise]));
    }
    SetMessages(nullptr);
    TBenchWorlds<TWorld>::EndAll();
    FinalizeChargesUnit();
    FreeBenchSettings();
    benchmark::Shutdown();
    return rc;
  });
}
