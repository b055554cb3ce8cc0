// "Wpis na semestr " of the didactic student list over 2,000 selected
// students (--students=N) with both recounts, on Firebird and on PostgreSQL
// through the stand-in server, logged in as the demo user: the whole run as
// the menu item starts it (the options answered, the selection read, the
// progress stepped), against the same 6,000 requests ("18", "19", "23" per
// student) sent in a bare loop through the link. The goal: the run within
// 1.2 times its bare requests. The students are registered on the first
// run; later runs register them again over their headers. A second case
// sends one "23" (a registered student's, the next of the first hundred each
// time) against the statements the server runs for it, sent straight in one
// transaction (goal: within 3 times). At the end the program prints the
// ratios of the medians (of 5 runs, --runs=N).

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigCheckBox.h"
#include "Components/filters/LigComboBox.h"
#include "Components/grids/LigGrid.h"
#include "didactics/students/taDidSemBatch.h"
#include "didactics/students/taDidStudentsList.h"
#include "didactics/students/taFrameDidStudentsList.h"
#include "foundation/link/DbAP.h"
#include "foundation/link/DbAP_Functions.h"
#include "platform/ui/AppHost.h"
#include "platform/ui/UiTest.h"
#include "shell/settings/taSettings.h"
#include "tests/foundation/link/MessageRecorder.h"
#include "tests/support/TestEnv.h"
#include "bench/BenchDirect.h"
#include "bench/BenchLink.h"
#include "bench/BenchLogin.h"
#include "bench/BenchRatios.h"

namespace {

long long GStudents = 2000;
bool GShow = false;
int GRuns = 5;
// The generated students' albums start here (the demo's lie below).
const long long kFirstAlbum = 1000000;

enum TCase { cEntry, cOne };
const char* const kCaseNames[] = {"SemesterEntryWithRecounts", "OneSemesterEntry"};
// The students the one-request case cycles through.
const int kOneCycle = 100;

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

  // The menu item's run, the options answered with both recounts.
  void RunEntry() {
    UiTest::ModalResponder responder([](TCustomForm& AForm) {
      if (auto* d = dynamic_cast<TfrmDidStdSemBegMonit*>(&AForm)) {
        d->ocbRunCountCrsCP->SetChecked(true);
        d->ocbRunCountSemCP->SetChecked(true);
        d->bbOK->Click();
      }
    });
    RunSemesterEntry(Grid());
  }
  // The same requests one after another.
  void RunBare() {
    const int templ = AP::Session().VerTemplCD();
    const QString one = QStringLiteral("1"), zero = QStringLiteral("0");
    QString reply;
    for (const QString& album : FAlbums) {
      SQLRecountCP(templ, one, album, one, zero, reply);
      SQLCountSemCP(templ, one, album, one, reply);
      SQLSemesterEntry(templ, FSem, false, false, one, album, one, true, reply);
      if (!reply.startsWith(QLatin1String("OK"))) throw std::runtime_error("23 refused: " + reply.left(200).toStdString());
    }
  }
  // One "23" as the bare loop sends it, for the next of the first students.
  void RunOne() {
    QString reply;
    const QString one = QStringLiteral("1");
    SQLSemesterEntry(AP::Session().VerTemplCD(), FSem, false, false, one, NextOfCycle(), one, true, reply);
    if (!reply.startsWith(QLatin1String("OK"))) throw std::runtime_error("23 refused: " + reply.left(200).toStdString());
  }
  // The statements the server runs for that "23" of a registered student
  // (his header there, its begin status kept), sent straight.
  long RunOneStraight() {
    if (!FWriter)
      FWriter = std::make_unique<TStraightWriter>(*FServer, FPostgres, "bench_sementry_w_",
                                                  std::initializer_list<const char*>{"E_STUDENTS", "D_STDSEM"});
    const std::string album = NextOfCycle().toStdString(), sem = FSem.toStdString();
    const std::string who = "UNV = 1 AND ALBUM = " + album + " AND DEGNO = 1", header = who + " AND SEM = " + sem;
    const std::string hw = "H.UNV = 1 AND H.ALBUM = " + album + " AND H.DEGNO = 1 AND H.SEM = " + sem;
    return FWriter->Run({
        {"SELECT SEMNO FROM E_STUDENTS WHERE " + who},
        {"SELECT COUNT(*) FROM D_STDSEM WHERE " + header},
        {"UPDATE D_STDSEM SET SEMBEG_STATUS = 1, REGDATE = CURRENT_DATE, CHANGE_USER = 1, "
         "CHANGE_TIME = CURRENT_TIMESTAMP WHERE " + header + " AND SEMBEG_STATUS IS NULL"},
        {"UPDATE E_STUDENTS SET SEM = " + sem + ", SEMNO = (SELECT H.SEMNO FROM D_STDSEM H WHERE " + hw +
         "), SEMBEG_STATUS = (SELECT H.SEMBEG_STATUS FROM D_STDSEM H WHERE " + hw +
         "), CHANGE_USER = 1, CHANGE_TIME = CURRENT_TIMESTAMP WHERE " + who},
    });
  }
  // Every student has his header of the semester.
  long long RegisteredCount() const {
    const std::string r = FServer->Sql("SELECT COUNT(*) FROM D_STDSEM WHERE SEM = " + FSem.toStdString() +
                                       " AND SEMBEG_STATUS = 1 AND UNV = 1 AND DEGNO = 1 AND ALBUM BETWEEN " +
                                       FAlbums.first().toStdString() + " AND " + FAlbums.last().toStdString());
    const auto rows = BodyRows(r);
    return rows.empty() || rows[0].empty() ? 0 : std::stoll(rows[0][0]);
  }

  // Every student of the cycle registered, so that each "23" after finds
  // his header.
  void RegisterCycle() {
    for (int i = 0; i < std::min<int>(kOneCycle, FAlbums.size()); ++i) RunOne();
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
      const auto made = BodyRows(FServer->Sql("SELECT COUNT(*) FROM E_STUDENTS WHERE ALBUM >= " + std::to_string(kFirstAlbum)));
      const long long generated = made.empty() || made[0].empty() ? 0 : std::stoll(made[0][0]);
      const long long want = have + std::max(0LL, GStudents - generated);
      while (have < want) have = std::stoll(FServer->Control("students " + std::to_string(std::min(want, have + 50000))));
      FServer->Sql("UPDATE E_STUDENTS SET REC_KIND = 1 WHERE REC_KIND IS NULL");
      const auto rows = BodyRows(FServer->Sql("SELECT ALBUM FROM E_STUDENTS WHERE UNV = 1 AND DEGNO = 1 AND ALBUM >= " +
                                              std::to_string(kFirstAlbum) + " ORDER BY ALBUM"));
      for (const auto& r : rows) {
        if (static_cast<long long>(FAlbums.size()) >= GStudents) break;
        if (!r.empty()) FAlbums << QString::fromStdString(r[0]).trimmed();
      }
      if (static_cast<long long>(FAlbums.size()) < GStudents)
        throw std::runtime_error("only " + std::to_string(FAlbums.size()) + " generated students");
      if (APostgres)
        for (const char* table : {"E_STUDENTS", "D_STDSEM", "D_COURSES"}) FServer->Sql(std::string("ANALYZE ") + table);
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
      FSem = TASettings()->CurSem.trimmed();
      if (FSem.isEmpty() || FSem == QLatin1String("0")) FSem = QStringLiteral("20251");
      TASettings()->CurSem = FSem;
      FWindow = Make<TfrmDidStudentsList>(nullptr, false);
      UiTest::ShowAndWait(FWindow);
      Settle();
      // The list holds the benchmark's students only: the run takes them all.
      Frame()->ocbUnv->SelectItemByKey(QStringLiteral("1"));
      Frame()->ocbSem->SelectItemByKey(QStringLiteral("0"));
      Frame()->acApplyFilterExecute();
      Settle();
      TLigGrid* g = Grid();
      g->SetSQL_Filter(g->SQL_Filter + QStringLiteral(" and S.UNV = 1 and S.DEGNO = 1 and S.ALBUM between %1 and %2")
                                           .arg(FAlbums.first(), FAlbums.last()));
      g->Refresh();
      Settle();
      Active() = this;
    } catch (const std::exception& e) {
      FProblem = e.what();
    }
  }
  const QString& NextOfCycle() {
    FCycle = (FCycle + 1) % std::min<int>(kOneCycle, FAlbums.size());
    return FAlbums[FCycle];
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
  QString FSem;
  QStringList FAlbums;
  TServerFixture* FServer = nullptr;
  std::shared_ptr<TLoggedInSession> FSession;
  TfrmDidStudentsList* FWindow = nullptr;
  std::unique_ptr<TStraightWriter> FWriter;
  int FCycle = 0;
};

void BM_Window(benchmark::State& AState, bool APostgres, TCase ACase) {
  TWorld* world = ReadyBenchWorld<TWorld>(AState, APostgres);
  if (!world) return;
  if (ACase == cOne) {
    try {
      world->RegisterCycle();
    } catch (const std::exception& e) {
      AState.SkipWithError(e.what());
      return;
    }
    for (auto _ : AState) world->RunOne();
    return;
  }
  try {
    world->RunEntry();
    if (const long long n = world->RegisteredCount(); n < GStudents)
      throw std::runtime_error("the run registered " + std::to_string(n) + " students of " + std::to_string(GStudents));
  } catch (const std::exception& e) {
    AState.SkipWithError(e.what());
    return;
  }
  for (auto _ : AState) world->RunEntry();
}

void BM_Direct(benchmark::State& AState, bool APostgres, TCase ACase) {
  TWorld* world = ReadyBenchWorld<TWorld>(AState, APostgres);
  if (!world) return;
  if (ACase == cOne) {
    try {
      world->RegisterCycle();
      if (world->RunOneStraight() != 2) throw std::runtime_error("the straight statements read no student");
    } catch (const std::exception& e) {
      AState.SkipWithError(e.what());
      return;
    }
    for (auto _ : AState) benchmark::DoNotOptimize(world->RunOneStraight());
    return;
  }
  try {
    world->RunBare();
  } catch (const std::exception& e) {
    AState.SkipWithError(e.what());
    return;
  }
  for (auto _ : AState) world->RunBare();
}

}  // namespace

int main(int argc, char** argv) {
  ReadWindowBenchArgs(argc, argv, "--students=", 10LL, GStudents, GRuns, GShow);
  TestEnv::Prepare();
  return RunQtApplication(argc, argv, [&] {
    SetMessages(std::make_shared<TMessageRecorder>());
    const std::vector<TCase> cases = {cEntry, cOne};
    const int rc = RunWindowBenchmarks<TCase>(argc, argv, cases, kCaseNames, BM_Window, BM_Direct, GRuns,
                                              "The registration run over its requests in a bare loop (" +
                                                  std::to_string(GStudents) +
                                                  " students, 3 requests each; goal <= 1.2); one \"23\" over its "
                                                  "statements sent straight (goal <= 3):");
    SetMessages(nullptr);
    TBenchWorlds<TWorld>::EndAll();
    RemoveUserHooks();
    TWorld::FreeOwnSettings();
    benchmark::Shutdown();
    return rc;
  });
}
