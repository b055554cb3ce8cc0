// The student CSV export ("Eksport danych studentów", "Eksport do pliku
// CSV") of 5,000 selected students (--students=N) with the demo's column
// choice and all three blocks (diploma, removal, last practice), on Firebird
// and on PostgreSQL through the stand-in server, logged in as the demo user;
// every tenth student has a removal and a practice. Against the export's own
// SELECTs, as the window sent them, sent straight to the same database:
// through libpq on PostgreSQL, through the Firebird client on a copy of the
// Firebird database file. The goal: within 1.3 times its SELECTs. At the end
// the program prints the ratios of the medians (of 5 runs, --runs=N); --show
// prints the number of SELECTs and the first few.

#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Components/edits/LigCheckBox.h"
#include "Components/grids/LigGrid.h"
#include "middletier/Gateway.E.Dissertation.Factory.h"
#include "platform/ui/AppHost.h"
#include "shell/settings/taSettings.h"
#include "students/exchange/taEwdDataExchange.h"
#include "tests/foundation/link/MessageRecorder.h"
#include "tests/support/TestEnv.h"
#include "bench/BenchDirect.h"
#include "bench/BenchLink.h"
#include "bench/BenchLogin.h"
#include "bench/BenchRatios.h"

namespace {

long long GStudents = 5000;
bool GShow = false;
int GRuns = 5;

enum TCase { cAllBlocks };
const char* const kCaseNames[] = {"AllBlocks"};

// The link logged in on one engine's server, the generated students in
// place and selected in a grid (all rows of its filter), the export window
// with the three blocks ticked, and the engine's direct reader.
class TWorld {
public:
  ~TWorld() {
    CloseWindow();
    if (Active() == this) Active() = nullptr;
  }
  bool Ready() const { return FProblem.empty(); }
  const std::string& Problem() const { return FProblem; }

  // The export into a new file; its size (0: nothing written).
  qint64 RunCase(TCase) {
    const QString file = FDir.filePath(QStringLiteral("studenci.csv"));
    QFile::remove(file);
    FWindow->ExportCSV(file);
    return QFileInfo(file).size();
  }
  const std::vector<TStatement>& Statements(TCase ACase) {
    if (!FStatements.empty()) return FStatements;
    // A first run loads what the program keeps (the code lists): the
    // statements are those of a run after it.
    if (RunCase(ACase) <= 0) throw std::runtime_error("the export wrote no file");
    FServer->Control("log-clear");
    if (RunCase(ACase) <= 0) throw std::runtime_error("the export wrote no file");
    FStatements = LoggedSelects(*FServer);
    if (FStatements.empty()) throw std::runtime_error("the export sent no SELECT");
    if (GShow) {
      std::printf("%s: %zu SELECTs\n", FPostgres ? "PostgreSQL" : "Firebird", FStatements.size());
      for (std::size_t i = 0; i < FStatements.size() && i < 14; ++i)
        std::printf("  [%ld] %s\n", FStatements[i].Limit, FStatements[i].Sql.substr(0, 400).c_str());
    }
    return FStatements;
  }
  long Direct(const std::vector<TStatement>& AStatements) { return FDirect->Run(AStatements); }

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
      const long long have = std::stoll(FServer->Control("students 0"));
      const std::string first = std::to_string(1000000 + have);
      FServer->Control("students " + std::to_string(have + GStudents));
      FFilter = QStringLiteral("S.UNV = 1 AND S.ALBUM >= %1").arg(QString::fromStdString(first));
      // Current records; every tenth with a removal and a practice.
      FServer->Sql("UPDATE E_STUDENTS SET REC_KIND = 1 WHERE ALBUM >= " + first);
      FServer->Sql("INSERT INTO E_STUDY_COURSE (STUDENT_ID, UNV, ALBUM, DEGNO, NAME, FORENAME, FAC, MJR, SPC, SPZ, "
                   "BRANCH, SSYS, STYP, YEARNO, SEMNO, ACTION_CD, START_DATE, REASON_DIC, REASON_TXT, NOTES_TXT) "
                   "SELECT ID, UNV, ALBUM, DEGNO, NAME, FORENAME, FAC, MJR, SPC, SPZ, BRANCH, SSYS, STYP, 1, 1, 4, "
                   "'2025-06-30', 1, 'na własną prośbę', 'bez zaległości' FROM E_STUDENTS WHERE ALBUM >= " +
                   first + " AND MOD(ALBUM, 10) = 0");
      FServer->Sql("INSERT INTO E_PRACTICES (STUD_ID, KIND, DATE_FROM, DATE_TO, FIRM_ID, COMMENTS, COMMENTS_ENG) "
                   "SELECT S.ID, 1, '2025-07-01', '2025-07-31', F.ID, 'praktyka', 'practice' FROM E_STUDENTS S, "
                   "C_FIRMS F WHERE S.ALBUM >= " + first + " AND MOD(S.ALBUM, 10) = 0 AND F.NIP = '5830001122'");
      if (!FDir.isValid()) throw std::runtime_error("no temporary folder");
      FDirect = std::make_unique<TDirectReader>(
          *FServer, APostgres, "bench_export_",
          std::initializer_list<const char*>{"E_STUDENTS", "E_SSCHOOLS", "E_DISSERTATION", "E_DISSERTATION_TCH",
                                             "E_DISSERTATION_MARK", "E_DISSERTATION_DATE", "E_DISSERTATION_THESIS",
                                             "E_TEACHERS", "DIC_DEGREE", "E_STUDY_COURSE", "E_PRACTICES", "C_FIRMS"});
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
      TDissertationGatewayFactory::SetUp("TDissertationGateway");
      // The list's grid with every row of its filter selected.
      FHost = Make<TLigForm>(nullptr);
      FGrid = Make<TLigGrid>(FHost);
      FGrid->SQL_Table = QStringLiteral("E_STUDENTS S");
      FGrid->SQL_Filter = FFilter;
      FGrid->KeyColumns->Add(QStringLiteral("ID"));
      FGrid->AllRowsSelected = true;
      FGrid->LastRecordCount = int(GStudents);
      FWindow = Make<TfrmEwdDataExchange>(nullptr);
      FWindow->SetGrid(FGrid);
      FWindow->FormShow();
      for (TLigCheckBox* c : {FWindow->cbDiploma, FWindow->cbRemoval, FWindow->cbPractice}) c->SetChecked(true);
      Active() = this;
    } catch (const std::exception& e) {
      FProblem = e.what();
    }
  }
  void CloseWindow() {
    if (FWindow) FWindow->Free();
    FWindow = nullptr;
    if (FHost) FHost->Free();
    FHost = nullptr;
    FGrid = nullptr;
  }

  bool FPostgres;
  std::string FProblem;
  QString FFilter;
  QTemporaryDir FDir;
  TServerFixture* FServer = nullptr;
  std::shared_ptr<TLoggedInSession> FSession;
  std::unique_ptr<TDirectReader> FDirect;
  TLigForm* FHost = nullptr;
  TLigGrid* FGrid = nullptr;
  TfrmEwdDataExchange* FWindow = nullptr;
  std::vector<TStatement> FStatements;
};

void BM_Window(benchmark::State& AState, bool APostgres, TCase ACase) {
  TWorld* world = ReadyBenchWorld<TWorld>(AState, APostgres);
  if (!world) return;
  try {
    world->Statements(ACase);
  } catch (const std::exception& e) {
    AState.SkipWithError(e.what());
    return;
  }
  for (auto _ : AState) benchmark::DoNotOptimize(world->RunCase(ACase));
}

void BM_Direct(benchmark::State& AState, bool APostgres, TCase ACase) {
  BenchDirectCase<TWorld>(AState, APostgres, ACase, kCaseNames[ACase]);
}

}  // namespace

int main(int argc, char** argv) {
  ReadWindowBenchArgs(argc, argv, "--students=", 10LL, GStudents, GRuns, GShow);
  TestEnv::Prepare();
  return RunQtApplication(argc, argv, [&] {
    SetMessages(std::make_shared<TMessageRecorder>());
    const std::vector<TCase> cases = {cAllBlocks};
    const int rc = RunWindowBenchmarks<TCase>(argc, argv, cases, kCaseNames, BM_Window, BM_Direct, GRuns,
                                              "The CSV export over its SELECTs sent straight (" +
                                                  std::to_string(GStudents) + " students, all three blocks; goal <= 1.3):");
    SetMessages(nullptr);
    TBenchWorlds<TWorld>::EndAll();
    RemoveUserHooks();
    TWorld::FreeOwnSettings();
    benchmark::Shutdown();
    return rc;
  });
}
