// The data of a candidate list printout: 3,000 candidates with 20 survey
// answers each (--students=N), the album, the name and the twenty question
// codes read and published as DB-list variables (BM_PrintoutData), against
// the plain TDbTable reads of the same two SELECTs, the candidates' columns
// and their answers (BM_RawRead), on Firebird and on PostgreSQL through the
// stand-in server. The goal: the printout data within 1.5 times the raw
// reads. At the end the program prints the ratios of the medians.

#include <benchmark/benchmark.h>

#include <QStringList>
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "Components/controls/LigForm.h"
#include "Components/grids/LigGrid.h"
#include "foundation/link/DbAP.h"
#include "foundation/sql/Core.DB.h"
#include "foundation/table/DbTable.h"
#include "platform/ui/AppHost.h"
#include "printouts/engine/VariableCUBE.h"
#include "shell/tools/taTools_Grid.h"
#include "shell/tools/taTools_PrintStudents.h"
#include "tests/foundation/link/LinkServices.h"
#include "tests/foundation/link/MessageRecorder.h"
#include "tests/support/ServerFixture.h"
#include "bench/BenchLink.h"
#include "bench/BenchRatios.h"
#include "tests/support/TestEnv.h"

namespace {

// Two timed routes to the same survey answers share one world per engine. The world's constructor
// fills the server's tables and sets up a grid whose filter picks the first GStudents students by
// ID; BM_PrintoutData hands that grid to the printout tool, while BM_RawRead puts the same filter
// into its own table reads. Either case is skipped with an error when the world reports a problem
// or the number of values is wrong, so a short read cannot pass for a fast one. GStudents must be
// final before the first world is made, because the filter and both checks rest on it.
long long GStudents = 3000;
constexpr int kQuestions = 20;
// Publishing under a group of its own lets one call take all the variables out of VariableCUBE
// afterwards.
const QString kGroup = QStringLiteral("VARGRP_BENCH");

// The number is padded to two digits, so 1 gives BQ01 and 20 gives BQ20. The constructor finds the
// questions again with LIKE 'BQ%', so the prefix has to change in both places.
QStringList QuestionCodes() {
  QStringList codes;
  for (int q = 1; q <= kQuestions; ++q) codes << QStringLiteral("BQ%1").arg(q, 2, 10, QLatin1Char('0'));
  return codes;
}

// The link logged in on one engine's server, the candidates and their
// answers in place, and the list grid with all of them selected.
class TWorld {
public:
  // The form is null when the constructor stopped before making it. The grid was made under the
  // form and is not freed on its own.
  ~TWorld() {
    if (FForm) FForm->Free();
  }
  bool Ready() const { return FProblem.empty(); }
  const std::string& Problem() const { return FProblem; }
  TLigGrid* Grid() const { return FGrid; }
  QString Filter() const { return FFilter; }

private:
  friend class TBenchWorlds<TWorld>;
  // An exception ends up in FProblem instead of leaving the constructor, so the object still
  // exists and the cases can report the text.
  explicit TWorld(bool APostgres) : FPostgres(APostgres) {
    try {
      FServer = &TServerFixture::Get(APostgres ? TServerFixture::TDialect::PostgreSQL
                                               : TServerFixture::TDialect::Firebird);
      long long have = std::stoll(FServer->Control("students 0"));
      if (have < GStudents) have = std::stoll(FServer->Control("students " + std::to_string(GStudents)));
      // The ID of the last wanted student, by position: for 3,000 students OFFSET 2999 skips to
      // the 3,000th row. The filter "S.ID <= that ID" then matches exactly GStudents rows, even
      // with gaps in the IDs or more students in the table.
      const auto last = BodyRows(FServer->Sql("SELECT ID FROM E_STUDENTS ORDER BY ID OFFSET " +
                                              std::to_string(GStudents - 1) + " ROWS FETCH NEXT 1 ROWS ONLY"));
      if (last.empty()) throw std::runtime_error("too few students");
      FFilter = QStringLiteral("S.ID <= ") + QString::fromStdString(last[0][0]);
      for (const QString& code : QuestionCodes())
        FServer->Sql(("INSERT INTO ENR_QUESTION (CODE, NAME, DIC) VALUES ('" + code + "', '" + code + "', -1)")
                         .toStdString());
      // The cross join gives each chosen student one answer per question, 3,000 x 20 = 60,000
      // rows, the count BM_RawRead checks. FFilter names the alias S, so every statement using it
      // must call E_STUDENTS S.
      FServer->Sql(("INSERT INTO ENR_SURVEY (STUD_ID, QUESTION_ID, ANSWER_STR) SELECT S.ID, Q.ID, 'odpowiedź ' || "
                    "Q.CODE FROM E_STUDENTS S CROSS JOIN ENR_QUESTION Q WHERE Q.CODE LIKE 'BQ%' AND " +
                    FFilter)
                       .toStdString());
      FForm = Make<TLigForm>(nullptr);
      FGrid = Make<TLigGrid>(FForm);
      FGrid->SetName(QStringLiteral("gCandidates"));
      FGrid->SetParent(FForm);
      FGrid->SetGridColumns("ID,ALBUM", QString(), QString());
      FGrid->DefineSQL_Fields("S.ID,S.ALBUM", "ID,ALBUM");
      FGrid->SQL_Table = QStringLiteral("E_STUDENTS S");
      FGrid->DefineKeyColumns("ID");
      FGrid->SetSimpleMode(true);
      FGrid->SetSQL_Filter(FFilter);
      // The counts are set by hand: one row below the fixed ones and one cached row stand in the
      // grid, while the record count is given as the full GStudents.
      FGrid->SetRowCount(FGrid->FixedRows() + 1);
      FGrid->SetCachedRowsCurrent(1);
      FGrid->SelectAllRows();
      FGrid->SetLastRecordCount(int(GStudents));
    } catch (const std::exception& e) {
      FProblem = e.what();
    }
  }
  void Activate() {
    if (!FProblem.empty()) return;
    try {
      // The new session is connected before the assignment lets go of the one held until then.
      FSession = ConnectBenchLink(*FServer, FPostgres);
    } catch (const std::exception& e) {
      FProblem = e.what();
    }
  }
  bool FPostgres;
  std::string FProblem;
  QString FFilter;
  TServerFixture* FServer = nullptr;
  std::shared_ptr<TTestSession> FSession;
  TLigForm* FForm = nullptr;
  TLigGrid* FGrid = nullptr;
};

using TWorlds = TBenchWorlds<TWorld>;

void BM_PrintoutData(benchmark::State& AState, bool APostgres) {
  TWorld& w = TWorlds::Get(APostgres);
  if (!w.Ready()) {
    AState.SkipWithError(w.Problem().c_str());
    return;
  }
  QStringList variables{"ALBUM", "NAME"};
  variables << QuestionCodes();
  for (auto _ : AState) {
    TOOL_PrepareStudentListData("3", w.Grid(), variables, kGroup, false);
    // The last code, BQ20, stands for the whole set: its list must hold one value per candidate.
    const TVariable* last = VariableCUBE().FindVariable(QuestionCodes().last());
    if (!last || last->SL->Count() != GStudents) {
      AState.SkipWithError("the answers were not published");
      return;
    }
  }
  // The removal stands after the loop, so its cost is not in the measured time.
  VariableCUBE().RemoveVariablesInGroup(kGroup);
}

void BM_RawRead(benchmark::State& AState, bool APostgres) {
  TWorld& w = TWorlds::Get(APostgres);
  if (!w.Ready()) {
    AState.SkipWithError(w.Problem().c_str());
    return;
  }
  for (auto _ : AState) {
    TDbTable candidates(QStringLiteral("E_STUDENTS S"), QStringLiteral("S.ID,S.ALBUM,S.NAME"), QStringLiteral("S.ID"),
                        QStringLiteral("(") + w.Filter() + QStringLiteral(")"), QStringLiteral("S.ID"));
    candidates.SetTableMode(tmSimple);
    candidates.SetRowBuffer(1000);
    candidates.SetSQLCountWhenRead(false);
    candidates.ReadFromTable();
    QStringList ids;
    for (int r = 0; r < candidates.Count(); ++r) ids << (*candidates.GetRecord_SL(r))[0];
    // The second read depends on the first: the IDs just read go unquoted into one IN condition,
    // the codes in quotes into the other. Building both is part of the measured time.
    QString inStudents, inCodes;
    TOOL_MakeInCondition(QStringLiteral("SV.STUD_ID"), ids, QString(), inStudents);
    TOOL_MakeInCondition(QStringLiteral("EQ.CODE"), QuestionCodes(), QStringLiteral("'"), inCodes);
    TDbTable answers(QStringLiteral("ENR_SURVEY SV LEFT JOIN ENR_QUESTION EQ ON (EQ.ID=SV.QUESTION_ID) LEFT JOIN "
                                    "DIC_VALUE VV ON (EQ.DIC=VV.DIC AND SV.ANSWER=VV.CD)"),
                     QStringLiteral("SV.ID,SV.STUD_ID,EQ.CODE,EQ.DIC,SV.ANSWER_FLOAT,SV.ANSWER_TS,SV.ANSWER_INT,"
                                    "SV.ANSWER_STR,VV.NME"),
                     QStringLiteral("SV.ID"), inStudents + QStringLiteral(" AND ") + inCodes,
                     QStringLiteral("SV.STUD_ID,SV.ID"));
    answers.SetTableMode(tmSimple);
    answers.SetRowBuffer(5000);
    answers.SetSQLCountWhenRead(false);
    answers.ReadFromTable();
    // This covers both reads, since a candidate missing from the first would lack its 20 answers
    // here.
    if (answers.Count() != GStudents * kQuestions) {
      AState.SkipWithError("the answers were not read");
      return;
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  // The program's own option is taken out and the other arguments move down, because
  // ReportUnrecognizedArguments would reject it. A value below 100, or text that atoll reads as 0,
  // gives 100 students.
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--students=", 11) == 0)
      GStudents = std::max(100LL, std::atoll(argv[i] + 11));
    else
      argv[kept++] = argv[i];
  }
  argc = kept;
  TestEnv::Prepare();
  return RunQtApplication(argc, argv, [&] {
    SetMessages(std::make_shared<TMessageRecorder>());
    for (bool pg : {false, true}) {
      const char* engine = pg ? "PostgreSQL" : "Firebird";
      // Real time is used because waiting for the server's replies costs this process hardly any
      // CPU time. The name must stay equal to the one given to PrintRatio below.
      benchmark::RegisterBenchmark((std::string("BM_PrintoutData/") + engine).c_str(), BM_PrintoutData, pg)
          ->Unit(benchmark::kMillisecond)
          ->Repetitions(5)
          ->ReportAggregatesOnly(true)
          ->UseRealTime();
      benchmark::RegisterBenchmark((std::string("BM_RawRead/") + engine).c_str(), BM_RawRead, pg)
          ->Unit(benchmark::kMillisecond)
          ->Repetitions(5)
          ->ReportAggregatesOnly(true)
          ->UseRealTime();
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    TMedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nPrintout data over the raw reads (%lld candidates x %d questions; goal <= 1.5):\n", GStudents,
                kQuestions);
    for (const char* e : {"Firebird", "PostgreSQL"})
      reporter.PrintRatio(e, std::string("BM_PrintoutData/") + e, std::string("BM_RawRead/") + e);
    SetMessages(nullptr);
    // The worlds end inside the lambda, so their forms are freed while the Qt application still
    // exists.
    TWorlds::EndAll();
    benchmark::Shutdown();
    return 0;
  });
}
