// The charges window ("Lista opłat", "Zobowiązania studentów") over 30,000
// students with 300,000 charges (--charges=N, a tenth of them students), on
// Firebird and on PostgreSQL through the stand-in server, logged in as the
// demo user (--ordinary: an ordinary user of his rights, BenchLogin.h): the first page of the student list filtered by a charge type
// and a range of due dates (TypeDates), the liabilities' positive balance
// over a chosen type applied to the first page (Balance), and moving to a
// student whose C_MAIN rows are current (Move: the first and the second
// student of the page in turn, two moves a run). The first and the last
// against the same SELECTs as the window sent them (read from the server's
// request log once), the balance against one grouped query of the same
// balances, each sent straight: through libpq on PostgreSQL (past the row
// policies of the tables it reads), through the Firebird client on a copy of
// the database file. The goals: TypeDates and Move within 1.5 times, Balance
// within 3 times. At the end the program
// prints the ratios of the medians (of 5 runs, --runs=N); --show prints
// each case's SELECTs once.

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigFilter.h"
#include "Components/filters/LigRangeFilter.h"
#include "Components/grids/LigGrid.h"
#include "charges/Charges.Units.h"
#include "charges/ledger/taChargesMainList.h"
#include "platform/ui/AppHost.h"
#include "platform/ui/UiTest.h"
#include "students/lists/taFrameEwdStudentsList.h"
#include "tests/foundation/link/MessageRecorder.h"
#include "tests/support/TestEnv.h"
#include "bench/BenchDirect.h"
#include "bench/BenchLogin.h"
#include "bench/BenchRatios.h"
#include "bench/BenchSettings.h"

namespace {

long long GCharges = 300000;
bool GShow = false;
int GRuns = 5;

enum TCase { cTypeDates, cBalance, cMove };
const char* const kCaseNames[] = {"TypeDates", "Balance", "Move"};

class TWorld {
public:
  ~TWorld() {
    CloseWindows();
    if (Active() == this) Active() = nullptr;
  }
  bool Ready() const { return FProblem.empty(); }
  const std::string& Problem() const { return FProblem; }
  bool Postgres() const { return FPostgres; }

  // The window of the case, its filters set; the case run and settled.
  void RunCase(TCase ACase) {
    Activate();
    if (!FProblem.empty()) throw std::runtime_error(FProblem);
    TfrmChargesMainList* w = ACase == cBalance ? FPayments : FList;
    switch (ACase) {
      case cTypeDates:
      case cBalance: w->ApplyMainFilter(); break;
      case cMove: {
        // To the other of two students and back: each move's read is in
        // the reference, as the moves alternate.
        TLigGrid* g = w->FrameEwdStudentsList->gStudents;
        for (int i = 0; i < 2; ++i) {
          FMoveRow = FMoveRow == g->FixedRows() ? g->FixedRows() + 1 : g->FixedRows();
          g->GoToDataRow(FMoveRow);
          g->CurrentRowChange();
          Settle(w);
        }
        break;
      }
    }
    Settle(w);
  }
  int Rows(TCase ACase) const {
    TfrmChargesMainList* w = ACase == cBalance ? FPayments : FList;
    return ACase == cMove ? w->ogCharges->CachedRowsCurrent() : w->FrameEwdStudentsList->gStudents->CachedRowsCurrent();
  }
  // The reference statements of the case, found once.
  const std::vector<TStatement>& Statements(TCase ACase) {
    auto& s = FStatements[ACase];
    if (!s.empty()) return s;
    if (ACase == cBalance) {
      s = {{BalanceQuery(), 0}};
    } else {
      // Run once before the log is read, so that it holds the case alone
      // (not what the windows' opening left to do); for the moves, both
      // students' rows brought up to date.
      RunCase(ACase);
      FServer->Control("log-clear");
      RunCase(ACase);
      s = LoggedSelects(*FServer);
    }
    if (s.empty()) throw std::runtime_error(std::string(kCaseNames[ACase]) + " sent no SELECT");
    if (GShow) PrintCaseStatements(Postgres(), kCaseNames[ACase], s);
    return s;
  }
  long Direct(const std::vector<TStatement>& AStatements) { return FDirect->Run(AStatements); }

private:
  friend class TBenchWorlds<TWorld>;
  // The engine whose windows are open: one at a time.
  static inline TWorld* FActive = nullptr;
  static TWorld*& Active() { return FActive; }

  explicit TWorld(bool APostgres) : FPostgres(APostgres) {
    try {
      FServer = &TServerFixture::Get(APostgres ? TServerFixture::TDialect::PostgreSQL
                                               : TServerFixture::TDialect::Firebird);
      const long long students = std::max(1000LL, GCharges / 10);
      if (std::stoll(FServer->Control("charges " + std::to_string(students) + " " + std::to_string(GCharges))) < GCharges)
        throw std::runtime_error("too few charges");
      // The planner's figures of the rows just made (the server's control
      // counts the charges and statement positions only).
      if (APostgres)
        for (const char* table : {"E_STUDENTS", "C_MAIN", "C_BANKREP_MAIN"}) FServer->Sql(std::string("ANALYZE ") + table);
      FDirect = std::make_unique<TDirectReader>(
          *FServer, APostgres, "bench_charges_",
          std::initializer_list<const char*>{"E_STUDENTS", "C_DETAILS", "C_MAIN", "C_BANKREP_DET", "C_BANKREP_MAIN",
                                             "C_USERSACC", "DIC_BANKS", "E_TEACHERS", "C_FIRMS"},
          std::initializer_list<const char*>{"E_STUDENTS", "C_DETAILS", "C_MAIN", "C_BANKREP_DET", "C_USERSACC"});
    } catch (const std::exception& e) {
      FProblem = e.what();
    }
  }
  // One grouped query of what the balance filter computes: per student
  // the approved statement money less the unpaid liabilities of the type,
  // the students above 0.
  std::string BalanceQuery() const {
    const std::string t = FPostgres ? "TRUE" : "'T'", f = FPostgres ? "FALSE" : "'N'";
    return "SELECT X.WHO_ID, SUM(X.V) FROM (SELECT DET.WHO_ID, DET.AMOUNT - DET.CHARGEBACK - DET.USED AS V FROM "
           "C_BANKREP_DET DET JOIN C_BANKREP_MAIN M ON DET.BANKREP_ID = M.ID WHERE DET.WHO = 1 AND M.ADVP = " + t +
           " AND DET.DONE = " + t + " AND DET.AMOUNT > 0 AND DET.CHRG_TYPE IN (10) UNION ALL SELECT WHO_ID, "
           "0 - (AMOUNT_TOTAL - AMOUNT_PAYED) FROM C_DETAILS WHERE WHO = 1 AND ADVP = " + t + " AND DELETED = " + f +
           " AND PAYED = " + f + " AND CHRG_TYPE IN (10)) X GROUP BY X.WHO_ID HAVING SUM(X.V) > 0";
  }
  void Activate() {
    if (Active() == this || !FProblem.empty()) return;
    try {
      if (Active()) Active()->CloseWindows();
      Active() = nullptr;
      FSession = LogInBenchLink(*FServer, FPostgres);
      if (!FSession) throw std::runtime_error("the demo user did not log in");
      EnsureBenchSettings();
      InitializeChargesUnit();
      FList = Make<TfrmChargesMainList>(nullptr, false, fsNormal);
      UiTest::ShowAndWait(FList);
      Settle(FList);
      FList->ofMainChrgTypes->SelectKey(QStringLiteral("10"));
      FList->orfDates->SetFullRange(false);
      FList->orfDates->SetDateFrom(EncodeDate(2026, 3, 1));
      FList->orfDates->SetDateTo(EncodeDate(2026, 5, 31));
      FList->ApplyMainFilter();
      Settle(FList);
      FPayments = Make<TfrmChargesMainList>(nullptr, true, fsNormal);
      UiTest::ShowAndWait(FPayments);
      Settle(FPayments);
      FPayments->ofMainChrgTypes->SelectKey(QStringLiteral("10"));
      FPayments->cbBalance->SetItemIndex(1);
      Active() = this;
    } catch (const std::exception& e) {
      FProblem = e.what();
    }
  }
  void CloseWindows() {
    for (TfrmChargesMainList*& w : {std::ref(FList), std::ref(FPayments)}) {
      if (w) w->Free();
      w = nullptr;
    }
    FinalizeChargesUnit();
  }
  static void Settle(TfrmChargesMainList* AWindow) {
    QElapsedTimer t;
    t.start();
    do UiTest::ProcessEvents();
    while ((AWindow->FrameEwdStudentsList->gStudents->RequestingRows() || AWindow->ogCharges->RequestingRows()) &&
           t.elapsed() < 60000);
  }

  bool FPostgres;
  std::string FProblem;
  TServerFixture* FServer = nullptr;
  std::shared_ptr<TLoggedInSession> FSession;
  std::unique_ptr<TDirectReader> FDirect;
  TfrmChargesMainList *FList = nullptr, *FPayments = nullptr;
  std::map<TCase, std::vector<TStatement>> FStatements;
  int FMoveRow = -1;
};

void BM_Window(benchmark::State& AState, bool APostgres, TCase ACase) {
  TWorld* world = ReadyBenchWorld<TWorld>(AState, APostgres);
  if (!world) return;
  TWorld& w = *world;
  try {
    w.Statements(ACase);
    w.RunCase(ACase);
    if (w.Rows(ACase) <= 0) throw std::runtime_error(std::string(kCaseNames[ACase]) + " showed no rows");
  } catch (const std::exception& e) {
    AState.SkipWithError(e.what());
    return;
  }
  for (auto _ : AState) w.RunCase(ACase);
}

void BM_Direct(benchmark::State& AState, bool APostgres, TCase ACase) {
  BenchDirectCase<TWorld>(AState, APostgres, ACase, kCaseNames[ACase]);
}

}  // namespace

int main(int argc, char** argv) {
  ReadBenchLoginArgs(argc, argv);
  ReadWindowBenchArgs(argc, argv, "--charges=", 10000LL, GCharges, GRuns, GShow);
  TestEnv::Prepare();
  return RunQtApplication(argc, argv, [&] {
    SetMessages(std::make_shared<TMessageRecorder>());
    const std::vector<TCase> cases = {cTypeDates, cBalance, cMove};
    const int rc = RunWindowBenchmarks<TCase>(argc, argv, cases, kCaseNames, BM_Window, BM_Direct, GRuns,
                                              "The window over its reference SELECTs sent straight (" +
                                                  std::to_string(GCharges) +
                                                  " charges; goals: TypeDates and Move <= 1.5, Balance <= 3):");
    SetMessages(nullptr);
    TBenchWorlds<TWorld>::EndAll();
    FreeBenchSettings();
    benchmark::Shutdown();
    return rc;
  });
}
