// The registry validation report on the register's student list ("Lista
// studentów", F2) over 100,000 students (--students=N), on Firebird and on
// PostgreSQL through the stand-in server, logged in as the demo user: a
// report of 3,000 rows naming 3,000 students spread over the list, imported
// into the list's grid, then the restricted grid's first page read again
// (RestrictedFirstPage, the grid refreshed at the top), and the import of
// the report file itself, its reading and the grid's first page
// (Import). Each against the same SELECTs, as the window sent them, sent
// bare through SendSELECT (Bare: the link and the server without the grid)
// and sent straight to the same database (Direct: through libpq on
// PostgreSQL, through the Firebird client on a copy of the Firebird database
// file). The goal: the restricted first page within 1.5 times its SELECTs
// sent bare. At the end the
// program prints the ratios of the medians (of 5 runs, --runs=N); --show
// prints each case's SELECTs once, and how many of its other requests
// there were, by command.

#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Components/grids/LigGrid.h"
#include "platform/ui/AppHost.h"
#include "platform/ui/UiTest.h"
#include "shell/main/taMain.h"
#include "shell/settings/taSettings.h"
#include "shell/tools/taStudentFields.h"
#include "students/exchange/Polon.ReportImporter.h"
#include "students/lists/taEwdStudentsList.h"
#include "students/lists/taFrameEwdStudentsList.h"
#include "tests/foundation/link/MessageRecorder.h"
#include "tests/support/TestEnv.h"
#include "bench/BenchDirect.h"
#include "bench/BenchLink.h"
#include "bench/BenchLogin.h"
#include "bench/BenchRatios.h"
#include "bench/BenchReplay.h"

namespace {

long long GStudents = 100000;
bool GShow = false;
// Repetitions of each case (--runs=N): 5 for the figures, 1 for a check.
int GRuns = 5;
constexpr int kReported = 3000;

enum TCase { cFirstPage, cImport };
const char* const kCaseNames[] = {"RestrictedFirstPage", "Import"};

// The link logged in on one engine's server, the students in place, the
// report written, the list window shown, and the engine's direct reader.
class TWorld {
public:
  ~TWorld() {
    CloseWindow();
    if (Active() == this) Active() = nullptr;
  }
  bool Ready() const { return FProblem.empty(); }
  const std::string& Problem() const { return FProblem; }

  TLigGrid* Grid() const { return FWindow->FrameEwdStudentsList->gStudents; }
  // The case's starting point (untimed): the grid restricted by the report
  // and at its top, or the plain list for the import.
  void Prepare(TCase ACase) {
    if (ACase == cImport) {
      if (FMap) {
        TReportImporter::Revert(Grid());
        FMap.reset();
        Settle();
      }
      return;
    }
    if (!FMap) {
      RunImport();
      if (!FMap) throw std::runtime_error("the report was not imported");
    }
    Grid()->First();
    Settle();
  }
  // Kept a function of its own, for profilers to find.
  [[gnu::noinline]] void RunCase(TCase ACase) {
    if (ACase == cImport) {
      RunImport();
      return;
    }
    Grid()->Refresh();
    Settle();
  }
  // What the case must show: a full first page of reported students.
  bool Shows() const {
    const int rows = Grid()->CachedRowsCurrent();
    if (rows <= 0 || !FMap) return false;
    const int row = Grid()->FixedRows();
    return FMap->Find(Grid()->GetCell(QStringLiteral("ID"), row).trimmed().toInt()) != nullptr;
  }
  const std::vector<TStatement>& Statements(TCase ACase) {
    auto& s = FStatements[ACase];
    if (!s.empty()) return s;
    Prepare(ACase);
    FServer->Control("log-clear");
    RunCase(ACase);
    s = LoggedSelects(*FServer);
    if (s.empty()) throw std::runtime_error(std::string(kCaseNames[ACase]) + " sent no SELECT");
    if (!BareSelects(FServer->RequestLog(), FPostgres, FBare[ACase]))
      throw std::runtime_error(std::string(kCaseNames[ACase]) + ": a logged statement did not read back");
    if (GShow) {
      PrintCaseStatements(FPostgres, kCaseNames[ACase], s);
      // The case's other requests, which the bare SELECTs leave out.
      std::map<std::string, int> others;
      for (const auto& e : FServer->RequestLog())
        if (e.Code != "02") ++others[e.Code];
      for (const auto& [code, n] : others) std::printf("  request %s: %d\n", code.c_str(), n);
    }
    return s;
  }
  long Direct(const std::vector<TStatement>& AStatements) { return FDirect->Run(AStatements); }
  // The case's SELECTs as split for SendSELECT; taken with its statements.
  const std::vector<TBareSelect>& Bare(TCase ACase) {
    Statements(ACase);
    return FBare[ACase];
  }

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
      while (have < GStudents)
        have = std::stoll(FServer->Control("students " + std::to_string(std::min(GStudents, have + 50000))));
      FServer->Sql("UPDATE E_STUDENTS SET REC_KIND = 1 WHERE REC_KIND IS NULL");
      if (APostgres) FServer->Sql("ANALYZE E_STUDENTS");
      // Every n-th listed student, 3,000 in all.
      std::vector<std::string> ids;
      for (const auto& row : BodyRows(FServer->Sql("SELECT ID FROM E_STUDENTS WHERE UNV = 1 AND REC_KIND IN (1, 101) "
                                                   "ORDER BY ID")))
        if (!row.empty()) ids.push_back(row[0]);
      if (ids.size() < std::size_t(kReported)) throw std::runtime_error("fewer students than reported IDs");
      if (!FDir.isValid()) throw std::runtime_error("no temporary folder");
      QByteArray text = "tarvo_id;rodzaj_obiektu;poziom_bledu;dopasowanie;kod_bledu;komunikat;typ_akcji;akcja\r\n";
      const std::size_t step = ids.size() / kReported;
      for (int i = 0; i < kReported; ++i)
        text += QByteArray::fromStdString(ids[std::size_t(i) * step]).trimmed() + ";E_STUDENTS;2;80;B" +
                QByteArray::number(i % 17) + ";\"Brak numeru PESEL\";0;\"-\"\r\n";
      FReport = QDir(FDir.path()).filePath(QStringLiteral("raport.csv"));
      QFile f(FReport);
      if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size()) throw std::runtime_error("the report not written");
      f.close();
      FDirect = std::make_unique<TDirectReader>(
          *FServer, APostgres, "bench_polon_",
          std::initializer_list<const char*>{"E_STUDENTS", "D_STDSEM", "D_STDGRP", "C_USERSACC", "C_APPLICATION"});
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
      TOOL_LoadStudentFieldLists();
      CurrentStudentAlbum.clear();
      FWindow = Make<TfrmEwdStudentsList>(nullptr);
      UiTest::ShowAndWait(FWindow);
      Settle();
      Active() = this;
    } catch (const std::exception& e) {
      FProblem = e.what();
    }
  }
  void RunImport() {
    FMap = TReportImporter::Import(Grid(), QStringLiteral("S.ID"), QStringLiteral("E_STUDENTS"), FReport);
    Settle();
  }
  void CloseWindow() {
    if (FWindow) {
      if (FMap) TReportImporter::Revert(Grid());
      FMap.reset();
      FWindow->Free();
    }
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
  QTemporaryDir FDir;
  QString FReport;
  TServerFixture* FServer = nullptr;
  std::shared_ptr<TLoggedInSession> FSession;
  std::unique_ptr<TDirectReader> FDirect;
  TfrmEwdStudentsList* FWindow = nullptr;
  std::unique_ptr<TErrorMap> FMap;
  std::map<TCase, std::vector<TStatement>> FStatements;
  std::map<TCase, std::vector<TBareSelect>> FBare;
};

void BM_Window(benchmark::State& AState, bool APostgres, TCase ACase) {
  TWorld* world = ReadyBenchWorld<TWorld>(AState, APostgres);
  if (!world) return;
  TWorld& w = *world;
  try {
    w.Statements(ACase);
    w.Prepare(ACase);
    w.RunCase(ACase);
    if (!w.Shows()) throw std::runtime_error(std::string(kCaseNames[ACase]) + " did not show reported students");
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

void BM_Bare(benchmark::State& AState, bool APostgres, TCase ACase) {
  TWorld* w = ReadyBenchWorld<TWorld>(AState, APostgres);
  if (!w) return;
  std::vector<TBareSelect> selects;
  try {
    selects = w->Bare(ACase);
    if (SendBare(selects) <= 0) throw std::runtime_error(std::string(kCaseNames[ACase]) + ": no rows read");
  } catch (const std::exception& e) {
    AState.SkipWithError(e.what());
    return;
  }
  for (auto _ : AState) benchmark::DoNotOptimize(SendBare(selects));
}

}  // namespace

int main(int argc, char** argv) {
  ReadWindowBenchArgs(argc, argv, "--students=", 3000LL, GStudents, GRuns, GShow);
  TestEnv::Prepare();
  return RunQtApplication(argc, argv, [&] {
    SetMessages(std::make_shared<TMessageRecorder>());
    const std::vector<TCase> cases = {cFirstPage, cImport};
    for (bool pg : {false, true})
      for (TCase c : cases)
        benchmark::RegisterBenchmark(WindowBenchName("BM_Bare", pg, kCaseNames[c]).c_str(), BM_Bare, pg, c)
            ->Unit(benchmark::kMillisecond)
            ->Repetitions(GRuns)
            ->ReportAggregatesOnly(true)
            ->UseRealTime();
    RegisterWindowBenchmarks<TCase>(cases, kCaseNames, BM_Window, BM_Direct, GRuns);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    TMedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const std::string size = std::to_string(GStudents) + " students, " + std::to_string(kReported) + " reported";
    std::printf("\nThe report-restricted list over its SELECTs sent bare (%s; goal <= 1.5 for the first page):\n",
                size.c_str());
    for (bool pg : {false, true})
      for (TCase c : cases)
        reporter.PrintRatio((std::string(pg ? "PG " : "FB ") + kCaseNames[c]).c_str(),
                            WindowBenchName("BM_Window", pg, kCaseNames[c]), WindowBenchName("BM_Bare", pg, kCaseNames[c]));
    std::printf("\nThe same over its SELECTs sent straight to the database (%s):\n", size.c_str());
    PrintWindowRatios<TCase>(reporter, cases, kCaseNames);
    const int rc = 0;
    SetMessages(nullptr);
    TBenchWorlds<TWorld>::EndAll();
    RemoveUserHooks();
    TWorld::FreeOwnSettings();
    benchmark::Shutdown();
    return rc;
  });
}
