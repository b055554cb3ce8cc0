// The planner's checks of a proposed term and its free-room list, over a
// semester of 20,000 meetings (--terms=N: N/2 classes meeting twice a week
// in 200 rooms with 300 teachers), on Firebird and on PostgreSQL through the
// stand-in server.
//
// Conflicts: a 90-minute term proposed in a taken room to a busy teacher,
// checked as the planner checks it ("26" for the room, then for the
// teacher, each answer turned into its question), against the same two
// overlap SELECTs sent straight to the same database. FreeRooms: the
// free-room pick list's first page for that term against the SELECTs the
// list sent, as the server's request log holds them, sent straight. The
// straight reader is libpq on PostgreSQL and the Firebird client on a copy
// of the Firebird database file. The goal: each within 1.5 times. At the
// end the program prints the ratios of the medians (of 5 runs, --runs=N);
// --show prints each case's SELECTs once.

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Components/edits/LigCheckBox.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/UniversalReader.h"
#include "dictionaries/DataModel.DicLibrary.h"
#include "dictionaries/DataModel.Dictionaries.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "platform/ui/AppHost.h"
#include "platform/ui/UiTest.h"
#include "shell/settings/taSettings.h"
#include "tests/foundation/link/MessageRecorder.h"
#include "tests/support/TestEnv.h"
#include "tests/timetable/GridHost.h"
#include "timetable/places/taDidPlacesList.h"
#include "bench/BenchDirect.h"
#include "bench/BenchLink.h"

namespace {

long long GTerms = 20000;
bool GShow = false;
int GRuns = 5;

enum TCase { cConflicts, cFreeRooms };
const char* const kCaseNames[] = {"Conflicts", "FreeRooms"};

const std::string kSem = "20981";
// The proposed term: Tuesday every week, 10:00-11:30, room BR/R7, teacher BT7.
const char* const kDow = "2";
const char* const kFrom = "10:00";
const char* const kTo = "11:30";

// Rows 0 .. 9999 of both dialects, as one SELECT (digits joined).
std::string Numbers(bool APostgres) {
  const std::string one = APostgres ? "" : " FROM RDB$DATABASE";
  std::string digits = "SELECT 0 AS I" + one;
  for (int d = 1; d <= 9; ++d) digits += " UNION ALL SELECT " + std::to_string(d) + one;
  return "SELECT A.I * 1000 + B.I * 100 + C.I * 10 + D.I AS N FROM (" + digits + ") A, (" + digits + ") B, (" +
         digits + ") C, (" + digits + ") D";
}

class TWorld {
public:
  ~TWorld() {
    CloseWindows();
    if (Active() == this) Active() = nullptr;
  }
  bool Ready() const { return FProblem.empty(); }
  const std::string& Problem() const { return FProblem; }
  bool Postgres() const { return FPostgres; }

  // One case through the planner, settled; what it found (questions asked
  // or rooms listed).
  int RunCase(TCase ACase) {
    if (ACase == cConflicts) {
      TGPIGrid& g = *FHost->Engine;
      const int before = FMessages->Of(QStringLiteral("question")).size();
      g.CheckRoomConflicts(QStringLiteral("BR"), QStringLiteral("R7"), QStringLiteral("1"), QLatin1String(kDow),
                           QString(), QLatin1String(kFrom), QLatin1String(kTo));
      g.CheckTeacherConflicts(QStringLiteral("BT7"), QStringLiteral("1"), QLatin1String(kDow), QString(),
                              QLatin1String(kFrom), QLatin1String(kTo));
      const int asked = FMessages->Of(QStringLiteral("question")).size() - before;
      FMessages->Clear();
      return asked;
    }
    TFramePlacesList* f = FPick->FramePlacesList;
    f->PrepareFreePlacesFilter();
    f->ApplyFilter();
    Settle(f->ogDidPlaces);
    return f->ogDidPlaces->CachedRowsCurrent();
  }
  // The case's SELECTs, found once: the overlap SELECTs of the conflicts,
  // the free-room list's as it sent them.
  const std::vector<TStatement>& Statements(TCase ACase) {
    auto& s = FStatements[ACase];
    if (!s.empty()) return s;
    if (ACase == cConflicts) {
      s = OverlapSelects();
    } else {
      FServer->Control("log-clear");
      RunCase(ACase);
      s = LoggedSelects(*FServer);
    }
    if (s.empty()) throw std::runtime_error(std::string(kCaseNames[ACase]) + " sent no SELECT");
    if (GShow) PrintCaseStatements(FPostgres, kCaseNames[ACase], s);
    return s;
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
      MakeSemester();
      FDirect = std::make_unique<TDirectReader>(*FServer, APostgres, "bench_rooms_",
                                                std::initializer_list<const char*>{"D_UTSDAY", "D_UTSTCH", "D_UNITS",
                                                                                   "D_PLACES", "D_CALENDAR",
                                                                                   "D_DISTANCE", "DIC_PLCKIND",
                                                                                   "D_OBJECTS"});
    } catch (const std::exception& e) {
      FProblem = e.what();
    }
  }
  void Ok(const std::string& ASql) {
    if (FServer->Sql(ASql).rfind("OK", 0) != 0) throw std::runtime_error("the semester could not be made: " + ASql);
  }
  // The semester's classes BP1 .. BP<terms/2>, each meeting twice a week for
  // 90 minutes in one of the rooms BR/R0 .. BR/R199 with one of the
  // teachers BT0 .. BT299; weekdays, hours and parities spread.
  void MakeSemester() {
    const std::string n = Numbers(FPostgres);
    const long long classes = GTerms / 2;
    Ok("INSERT INTO D_PLACES (OBJ_CD, CODE, NAME, DUNV, DFAC, DINS, KIND, NMAX) SELECT 'BR', 'R' || CAST(N AS "
       "VARCHAR(4)), 'Sala', 1, 0, 0, 2, 30 FROM (" + n + ") X WHERE N < 200");
    for (long long base = 0; base < classes; base += 10000) {
      const std::string from = " FROM (" + n + ") X WHERE N + " + std::to_string(base) + " < " +
                               std::to_string(classes);
      const std::string id = "(N + " + std::to_string(base) + ")";
      const std::string cls = "'BP' || CAST(" + id + " + 1 AS VARCHAR(8))";
      Ok("INSERT INTO D_UNITS (CODE, SEM, OFR_CD, FRM_CD, DUNV, DFAC, DINS) SELECT " + cls + ", " + kSem +
         ", 'BKURS', 1, 1, 1, 0" + from);
      for (int meeting = 1; meeting <= 2; ++meeting) {
        const std::string m = std::to_string(meeting);
        const std::string hour = "8 + MOD(" + id + " * " + m + ", 9)";
        const std::string hh = "LPAD(CAST(" + hour + " AS VARCHAR(2)), 2, '0')";
        const std::string hh1 = "LPAD(CAST(" + hour + " + 1 AS VARCHAR(2)), 2, '0')";
        Ok("INSERT INTO D_UTSDAY (SEM, UTS_CD, IDX, PARITY, DOW, TMFROM, TMTO, OBJ_CD, PLC_CD) SELECT " + kSem + ", " +
           cls + ", " + m + ", 1 + MOD(" + id + ", 3), 1 + MOD(" + id + " + " + m + ", 5), " + hh + " || ':00', " +
           hh1 + " || ':30', 'BR', 'R' || CAST(MOD(" + id + " * 7 + " + m + ", 200) AS VARCHAR(4))" + from);
      }
      Ok("INSERT INTO D_UTSTCH (UTS_CD, SEM, TCH_CD, HR, MAIN) SELECT " + cls + ", " + kSem + ", 'BT' || CAST(MOD(" +
         id + ", 300) AS VARCHAR(4)), 30, " + (FPostgres ? "true" : "'T'") + from);
    }
    // Whatever the spread gives, the proposed term meets a class in its room
    // and one of its teacher's.
    Ok("INSERT INTO D_UNITS (CODE, SEM, OFR_CD, FRM_CD, DUNV, DFAC, DINS) VALUES ('BPX1', " + kSem +
       ", 'BKURS', 1, 1, 1, 0)");
    Ok("INSERT INTO D_UNITS (CODE, SEM, OFR_CD, FRM_CD, DUNV, DFAC, DINS) VALUES ('BPX2', " + kSem +
       ", 'BKURS', 1, 1, 1, 0)");
    Ok("INSERT INTO D_UTSDAY (SEM, UTS_CD, IDX, PARITY, DOW, TMFROM, TMTO, OBJ_CD, PLC_CD) VALUES (" + kSem +
       ", 'BPX1', 1, 2, 2, '10:30', '12:00', 'BR', 'R7')");
    Ok("INSERT INTO D_UTSDAY (SEM, UTS_CD, IDX, PARITY, DOW, TMFROM, TMTO, OBJ_CD, PLC_CD) VALUES (" + kSem +
       ", 'BPX2', 1, 1, 2, '09:00', '10:30', 'BR', 'R150')");
    Ok("INSERT INTO D_UTSTCH (UTS_CD, SEM, TCH_CD, HR, MAIN) VALUES ('BPX2', " + kSem + ", 'BT7', 30, " +
       (FPostgres ? "true" : "'T'") + ")");
    if (FPostgres)
      for (const char* t : {"D_UTSDAY", "D_UTSTCH", "D_UNITS", "D_PLACES"}) FServer->Sql(std::string("ANALYZE ") + t);
  }
  // The two overlap SELECTs of the proposed term, written plainly: the
  // semester's meetings in its room on its weekday in a week that meets,
  // overlapping its hours; then those of the classes its teacher teaches.
  std::vector<TStatement> OverlapSelects() const {
    const std::string meets = "B.SEM = " + kSem + " AND B.UDATE IS NULL AND B.DOW = " + kDow +
                              " AND B.TMFROM < '" + kTo + "' AND '" + kFrom + "' < B.TMTO";
    const std::string columns =
        "SELECT DISTINCT B.UTS_CD, B.DOW, B.UDATE, B.TMFROM, B.TMTO, B.OBJ_CD, B.PLC_CD, U.OFR_CD FROM D_UTSDAY B LEFT "
        "JOIN D_UNITS U ON U.SEM = B.SEM AND U.CODE = B.UTS_CD WHERE ";
    const std::string order = " ORDER BY 1, 3, 2, 4, 5, 6, 7";
    return {{columns + meets + " AND B.OBJ_CD = 'BR' AND B.PLC_CD = 'R7'" + order, 0},
            {columns + meets + " AND EXISTS (SELECT 1 FROM D_UTSTCH TB WHERE TB.SEM = B.SEM AND TB.UTS_CD = B.UTS_CD "
                               "AND TB.TCH_CD = 'BT7')" + order,
             0}};
  }

  void Activate() {
    if (Active() == this || !FProblem.empty()) return;
    try {
      if (Active()) Active()->CloseWindows();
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
      TASettings()->CurSem = QString::fromStdString(kSem);
      FMessages = std::make_shared<TMessageRecorder>();
      FMessages->DefaultAnswer = true;
      SetMessages(FMessages);
      FHost = std::make_unique<TGridHost>(true);
      FHost->Engine->F15Sem = QString::fromStdString(kSem);
      FHost->Engine->CheckConflicts = true;
      if (RunCase(cConflicts) != 2) throw std::runtime_error("the proposed term asked no two questions");
      FPick = Make<TfrmPickListPlace>(nullptr);
      TFramePlacesList* f = FPick->FramePlacesList;
      f->SEM = QString::fromStdString(kSem);
      f->PARITY = QStringLiteral("1");
      f->DOW = QLatin1String(kDow);
      f->TMFROM = QLatin1String(kFrom);
      f->TMTO = QLatin1String(kTo);
      f->SetPanelGPI(true);
      f->chbFreePlaces->SetChecked(true);
      UiTest::ShowAndWait(FPick);
      RunCase(cFreeRooms);
      if (f->ogDidPlaces->CachedRowsCurrent() <= 0) throw std::runtime_error("the free-room list showed no room");
      Active() = this;
    } catch (const std::exception& e) {
      FProblem = e.what();
    }
  }
  void CloseWindows() {
    if (FPick) FPick->Free();
    FPick = nullptr;
    FHost.reset();
  }
  static void Settle(TLigGrid* AGrid) {
    QElapsedTimer t;
    t.start();
    do UiTest::ProcessEvents();
    while (AGrid->RequestingRows() && t.elapsed() < 60000);
  }

  bool FPostgres;
  std::string FProblem;
  TServerFixture* FServer = nullptr;
  std::shared_ptr<TTestSession> FSession;
  std::shared_ptr<TMessageRecorder> FMessages;
  std::unique_ptr<TDirectReader> FDirect;
  std::unique_ptr<TGridHost> FHost;
  TfrmPickListPlace* FPick = nullptr;
  std::map<TCase, std::vector<TStatement>> FStatements;
};

void BM_Window(benchmark::State& AState, bool APostgres, TCase ACase) {
  TWorld* world = ReadyBenchWorld<TWorld>(AState, APostgres);
  if (!world) return;
  TWorld& w = *world;
  try {
    w.Statements(ACase);
    if (w.RunCase(ACase) <= 0) throw std::runtime_error(std::string(kCaseNames[ACase]) + " found nothing");
  } catch (const std::exception& e) {
    AState.SkipWithError(e.what());
    return;
  }
  for (auto _ : AState) benchmark::DoNotOptimize(w.RunCase(ACase));
}

void BM_Direct(benchmark::State& AState, bool APostgres, TCase ACase) {
  BenchDirectCase<TWorld>(AState, APostgres, ACase, kCaseNames[ACase]);
}

}  // namespace

int main(int argc, char** argv) {
  ReadWindowBenchArgs(argc, argv, "--terms=", 2000LL, GTerms, GRuns, GShow);
  TestEnv::Prepare();
  return RunQtApplication(argc, argv, [&] {
    SetMessages(std::make_shared<TMessageRecorder>());
    const std::vector<TCase> cases = {cConflicts, cFreeRooms};
    const int rc = RunWindowBenchmarks<TCase>(argc, argv, cases, kCaseNames, BM_Window, BM_Direct, GRuns,
                                              "The planner over the same SELECTs sent straight (" +
                                                  std::to_string(GTerms) + " meetings; goal <= 1.5):");
    SetMessages(nullptr);
    TBenchWorlds<TWorld>::EndAll();
    TWorld::FreeOwnSettings();
    benchmark::Shutdown();
    return rc;
  });
}
