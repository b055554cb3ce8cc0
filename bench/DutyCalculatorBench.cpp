// The teaching-duty calculator on Firebird and on PostgreSQL through the
// stand-in server, logged in as the demo user, over a generated faculty
// (faculty 9) of 600 teachers with two semesters of units (two units a
// teacher a semester, each taught by two teachers) and seven modifications a
// teacher: GetDutyReport with absences, substitutions and calculation, and
// CalculateDuty, for the first 300 teachers (--teachers=N) and for twice as
// many, against the plain reads of the same rows in the same run (the
// semesters' units with their offers' names and teacher assignments, the
// D_DUTY_DIFF rows not flagged deleted with their units' offers and the
// E_TEACHERS rows, each in one page). Goals: the report within 2 times and CalculateDuty
// within 1.5 times of the reads, twice the teachers within 2.2 times of the
// time. At the end the program prints the ratios of the medians (of 5 runs,
// --runs=N).
//
// The floor: the requests one report sent (as the stand-in logged them) sent
// again as they were, through the program's link (TLS, the stand-in, its
// checks), each reply taken and nothing done with it (BM_Replay/.../Report),
// and the plain reads' requests sent so too (BM_Replay/.../Plain): what the
// report would cost with no client work at all, against the plain reads.
// The plain reads (SELECTToTable) ask for their row counts before their
// pages; BM_Replay/.../PlainPages sends their pages alone, the same
// statements as the reads' rows with nothing more.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "dictionaries/Gateway.Dictionary.h"
#include "foundation/link/DbAP.h"
#include "foundation/sql/Core.DB.h"
#include "foundation/sql/DbSQL_Private.h"
#include "foundation/table/DbTable.h"
#include "middletier/Gateway.D.DutyDiff.Factory.h"
#include "middletier/Gateway.E.Teacher.Factory.h"
#include "platform/core/SysUtils.h"
#include "platform/ui/AppHost.h"
#include "teachers/duty/Duty.Calculator.h"
#include "tests/foundation/link/MessageRecorder.h"
#include "tests/support/TestEnv.h"
#include "bench/BenchDirect.h"
#include "bench/BenchLogin.h"
#include "bench/BenchRatios.h"

namespace {

long long GTeachers = 300;
int GRuns = 5;
bool GShow = false;

enum TCase { cReport, cDuty, cReportTwice, cDutyTwice };
enum TReplay { rpReport, rpPlain, rpPlainPages };
const char* const kReplayNames[] = {"Report", "Plain", "PlainPages"};
const char* const kCaseNames[] = {"Report", "CalculateDuty", "ReportTwice", "CalculateDutyTwice"};
const QList<int> kSems = {20281, 20282};

QString Code(long long AIndex) { return QStringLiteral("BT%1").arg(AIndex, 4, 10, QChar('0')); }

class TWorld {
public:
  ~TWorld() {
    if (Active() == this) Active() = nullptr;
  }
  bool Ready() const { return FProblem.empty(); }
  const std::string& Problem() const { return FProblem; }

  static long long Teachers(TCase ACase) { return ACase == cReportTwice || ACase == cDutyTwice ? GTeachers * 2 : GTeachers; }
  static QStringList Codes(long long ACount) {
    QStringList out;
    for (long long i = 0; i < ACount; ++i) out << Code(i);
    return out;
  }

  long RunCase(TCase ACase) {
    TDutyCalculator calc;
    const QStringList codes = Codes(Teachers(ACase));
    if (ACase == cReport || ACase == cReportTwice) {
      const auto report = calc.GetDutyReport(kSems, codes, true, true, true);
      return report ? report->RowCount() : 0;
    }
    return long(calc.CalculateDuty(kSems, codes).size());
  }
  // The same rows read plain: the units with their offers' names and their
  // assignments, the modifications not flagged deleted with their units'
  // offers (the report prints a modification's offer code, form and name)
  // and the teachers, each read in one page (as the calculator reads its
  // rows).
  long Bare(TCase ACase) {
    constexpr int kPage = 5000;
    const QString last = Code(Teachers(ACase) - 1);
    const QString teachers = QStringLiteral("BETWEEN 'BT0000' AND '%1'").arg(last);
    long n = 0;
    auto units = SELECTToTable(QStringLiteral("ID00260101"),
                               QStringLiteral("D_UNITS U JOIN D_UTSTCH UT ON (UT.SEM = U.SEM AND UT.UTS_CD = U.CODE) "
                                              "LEFT JOIN D_OFFER O ON (O.CODE = U.OFR_CD)"),
                               QStringLiteral("U.ID|U.SEM, U.CODE, U.OFR_CD, O.NAME, U.FRM_CD, U.DUNV, U.DFAC, U.DINS, "
                                              "UT.TCH_CD, UT.HR, UT.CX"),
                               QStringLiteral("U.SEM IN (20281, 20282) AND UT.TCH_CD ") + teachers,
                               QStringLiteral("U.SEM, U.CODE, U.ID"), tmSimple, 0, QString(), QString(), false, drmNormal,
                               kPage);
    n += units ? units->Count() : 0;
    auto diffs = SELECTToTable(QStringLiteral("ID00260102"),
                               QStringLiteral("D_DUTY_DIFF DD LEFT JOIN D_UNITS U ON (U.CODE = DD.UTS_CD AND U.SEM = DD.SEM) "
                                              "LEFT JOIN D_OFFER O ON (O.CODE = U.OFR_CD)"),
                               QStringLiteral("DD.ID|DD.CODE, DD.DIFF_REASON, DD.DIFF_FROM, DD.DIFF_TO, DD.HR, DD.SEM, "
                                              "DD.UTS_CD, DD.SUBSTITUTION, U.OFR_CD, U.FRM_CD, O.NAME"),
                               QStringLiteral("DD.DELETED = '%1' AND DD.SEM IN (20281, 20282) AND DD.CODE ")
                                       .arg(DBCharFalse()) + teachers,
                               QStringLiteral("DD.ID"), tmSimple, 0, QString(), QString(), false, drmNormal, kPage);
    n += diffs ? diffs->Count() : 0;
    auto staff = SELECTToTable(QStringLiteral("ID00260103"), QStringLiteral("E_TEACHERS T"),
                               QStringLiteral("T.ID|T.CODE, T.NAME, T.FORENAME, T.DEGREE, T.ENG, T.DUTY_CX, T.DUTY_COR, "
                                              "T.DUTY_LOW, T.DUTY, T.OVERDUTY"),
                               QStringLiteral("T.CODE ") + teachers, QStringLiteral("T.CODE"), tmSimple, 0, QString(),
                               QString(), false, drmNormal, kPage);
    n += staff ? staff->Count() : 0;
    return n;
  }
  void Prepare(TCase) {}

  // The logged requests of one report or of the plain reads (with their
  // counts or without), sent again as they were; each reply taken whole
  // and let go. The replies.
  long Replay(TReplay AWhat) {
    long n = 0;
    for (const auto& e : AWhat == rpReport ? FReportRequests : FPlainRequests) {
      if (AWhat == rpPlainPages && e.Body.rfind("SELECT COUNT(", 0) == 0) continue;
      Send(e);
      ++n;
    }
    return n;
  }

private:
  friend class TBenchWorlds<TWorld>;
  static void Send(const TServerFixture::TLogEntry& AEntry) {
    const QString reply = SendStatement(QStringLiteral("ID-BENCH"), QString::fromStdString(AEntry.Code),
                                        AP::MakeRequestStream(QString::fromStdString(AEntry.Body)),
                                        QString::fromStdString(AEntry.RowLimit));
    if (!reply.startsWith(QLatin1String("OK")))
      throw std::runtime_error("request " + AEntry.Code + " was refused when sent again");
  }
  static TWorld*& Active() {
    static TWorld* a = nullptr;
    return a;
  }
  explicit TWorld(bool APostgres) : FPostgres(APostgres) {
    try {
      FServer = &TServerFixture::Get(APostgres ? TServerFixture::TDialect::PostgreSQL
                                               : TServerFixture::TDialect::Firebird);
      MakeFaculty();
    } catch (const std::exception& e) {
      FProblem = e.what();
    }
  }
  // 2 x GTeachers teachers BT0000.. made by the stand-in ("teachers N":
  // units BU00000.., two a teacher a semester, taught by the teacher and the
  // next one; modifications of the first semester, seven a teacher: six
  // absences, one substitution).
  void MakeFaculty() {
    const std::string made = FServer->Control("teachers " + std::to_string(GTeachers * 2));
    if (made != std::to_string(GTeachers * 2)) throw std::runtime_error("the faculty has " + made + " teachers");
  }

  void Activate() {
    if (Active() == this || !FProblem.empty()) return;
    try {
      Active() = nullptr;
      FSession = LogInBenchLink(*FServer, FPostgres);
      if (!FSession) throw std::runtime_error("the demo user did not log in");
      TDictionaryGatewayFactory::SetUp("TDictionaryGateway");
      TTeacherGatewayFactory::SetUp("TTeacherGateway");
      TDutyDiffGatewayFactory::SetUp("TDutyDiffGateway");
      FMessages = std::make_shared<TMessageRecorder>();
      FMessages->DefaultAnswer = true;
      SetMessages(FMessages);
      Active() = this;
      // Every teacher asked for has rows: two units a semester, hours.
      if (RunCase(cDuty) != GTeachers) throw std::runtime_error("CalculateDuty did not give every teacher");
      const long rows = RunCase(cReport);
      if (rows != GTeachers * 8 + GTeachers * 7) {
        // Two semesters x (two own units + the neighbour's two): 8 plan rows
        // a teacher, then his seven modifications.
        throw std::runtime_error("the report has " + std::to_string(rows) + " rows");
      }
      // What a report and the plain reads send, for the floor (a report
      // after the first: the dictionaries it reads once are read).
      FServer->Control("log-clear");
      RunCase(cReport);
      FReportRequests = FServer->RequestLog();
      FServer->Control("log-clear");
      Bare(cReport);
      FPlainRequests = FServer->RequestLog();
      FServer->Control("log-clear");
      if (GShow)
        for (const auto* log : {&FReportRequests, &FPlainRequests}) {
          std::printf("%s (each sent again alone, the best of 5 in ms):\n",
                      log == &FReportRequests ? "The report's requests" : "The plain reads' requests");
          for (const auto& e : *log) {
            double best = 0;
            for (int i = 0; i < 5; ++i) {
              const auto start = std::chrono::steady_clock::now();
              Send(e);
              const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
              best = i == 0 ? ms : std::min(best, ms);
            }
            std::printf("  %6.2f  %s [%s] %.3000s\n", best, e.Code.c_str(), e.RowLimit.c_str(), e.Body.c_str());
          }
        }
    } catch (const std::exception& e) {
      Active() = nullptr;
      FProblem = e.what();
    }
  }

  bool FPostgres;
  TServerFixture* FServer = nullptr;
  std::shared_ptr<TLoggedInSession> FSession;
  std::shared_ptr<TMessageRecorder> FMessages;
  std::vector<TServerFixture::TLogEntry> FReportRequests, FPlainRequests;
  std::string FProblem;
};

template <bool AWindow>
void BM_Case(benchmark::State& AState, bool APostgres, TCase ACase) {
  TWorld* world = ReadyBenchWorld<TWorld>(AState, APostgres);
  if (!world) return;
  try {
    const long n = AWindow ? world->RunCase(ACase) : world->Bare(ACase);
    if (n <= 0) throw std::runtime_error(std::string(kCaseNames[ACase]) + " made nothing");
    for (auto _ : AState) benchmark::DoNotOptimize(AWindow ? world->RunCase(ACase) : world->Bare(ACase));
  } catch (const std::exception& e) {
    AState.SkipWithError(e.what());
  }
}

void BM_Window(benchmark::State& AState, bool APostgres, TCase ACase) { BM_Case<true>(AState, APostgres, ACase); }
void BM_Direct(benchmark::State& AState, bool APostgres, TCase ACase) { BM_Case<false>(AState, APostgres, ACase); }

void BM_Replay(benchmark::State& AState, bool APostgres, TReplay AWhat) {
  TWorld* world = ReadyBenchWorld<TWorld>(AState, APostgres);
  if (!world) return;
  try {
    if (world->Replay(AWhat) <= 0) throw std::runtime_error("no request was logged");
    for (auto _ : AState) benchmark::DoNotOptimize(world->Replay(AWhat));
  } catch (const std::exception& e) {
    AState.SkipWithError(e.what());
  }
}

std::string ReplayName(bool APostgres, TReplay AWhat) {
  return WindowBenchName("BM_Replay", APostgres, kReplayNames[AWhat]);
}

}  // namespace

int main(int argc, char** argv) {
  ReadWindowBenchArgs(argc, argv, "--teachers=", 10LL, GTeachers, GRuns, GShow);
  TestEnv::Prepare();
  return RunQtApplication(argc, argv, [&] {
    SetMessages(std::make_shared<TMessageRecorder>());
    const std::vector<TCase> cases = {cReport, cDuty, cReportTwice, cDutyTwice};
    RegisterWindowBenchmarks<TCase>(cases, kCaseNames, BM_Window, BM_Direct, GRuns);
    for (bool pg : {false, true})
      for (TReplay what : {rpReport, rpPlain, rpPlainPages})
        benchmark::RegisterBenchmark(ReplayName(pg, what).c_str(), BM_Replay, pg, what)
            ->Unit(benchmark::kMillisecond)
            ->Repetitions(GRuns)
            ->ReportAggregatesOnly(true)
            ->UseRealTime();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    TMedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nThe duty calculator over the plain reads of the same rows (%lld teachers, two semesters; goals: "
                "report <= 2, CalculateDuty <= 1.5), and twice the teachers over the first count (goal <= 2.2):\n",
                GTeachers);
    PrintWindowRatios<TCase>(reporter, cases, kCaseNames);
    for (bool pg : {false, true})
      for (const auto& [twice, once] : {std::pair{cReportTwice, cReport}, std::pair{cDutyTwice, cDuty}}) {
        const std::string label = std::string(pg ? "PG " : "FB ") + kCaseNames[twice] + " / " + kCaseNames[once];
        reporter.PrintRatio(label.c_str(), WindowBenchName("BM_Window", pg, kCaseNames[twice]),
                            WindowBenchName("BM_Window", pg, kCaseNames[once]));
      }
    std::printf("\nThe floor: the report's requests and the plain reads' sent again with no client work, over the "
                "plain reads; the report and its requests over the plain reads' pages alone:\n");
    for (bool pg : {false, true}) {
      const std::string direct = WindowBenchName("BM_Direct", pg, kCaseNames[cReport]);
      const std::string e = pg ? "PG " : "FB ";
      reporter.PrintRatio((e + "report's requests").c_str(), ReplayName(pg, rpReport), direct);
      reporter.PrintRatio((e + "plain reads' requests").c_str(), ReplayName(pg, rpPlain), direct);
      reporter.PrintRatio((e + "report / pages alone").c_str(), WindowBenchName("BM_Window", pg, kCaseNames[cReport]),
                          ReplayName(pg, rpPlainPages));
      reporter.PrintRatio((e + "report's requests / pages alone").c_str(), ReplayName(pg, rpReport),
                          ReplayName(pg, rpPlainPages));
    }
    SetMessages(nullptr);
    TBenchWorlds<TWorld>::EndAll();
    benchmark::Shutdown();
    return 0;
  });
}
