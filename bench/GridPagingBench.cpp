// One 150-row page of the students' list through the grids' universal
// reader against the stand-in server, on Firebird and on PostgreSQL, over
// the demo students scaled up (--students=N, default 20,000 so that a brief
// run stays short; the figures worth reading come from 1,000,000): the page
// after and the page before the row near the start, the middle and the end
// of the list, and the last page (Last). In the same run the same pages by
// the engine's best hand-written statement sent the same way (BestForm:
// exact for any rows, each of its ranges an index walk from the row) and by
// OFFSET. The list is ordered by the indexed surname, forename, ID;
// some surnames are NULL. Each case: 50 warm runs (--runs=N), median and p95.
// The students have about 3,000 surnames, as a real list has; with
// --dup-heavy only the 36 demo surnames, so that a page inside one surname
// lies in a run of some 28,000 equal ones.
//
// Also one page's split, fill and row update in the grid (150 rows of 30
// columns, spacer rows, row colours) against a plain split of the same text
// into a std::vector<QString>.
//
// At the end the program prints the ratios: the page near the end over the
// page near the start, the reader's page over the best form's same page,
// and the grid's fill over the plain split.
//
// --explain prints, for every case, once before its timed runs, the page's
// statement, and on PostgreSQL the top line of its EXPLAIN ANALYZE: the
// engine's own time for the page (the control channel answers a statement
// that is no query with its first row only).
//
// --pairs adds BM_Pair cases: the reader's page and the best form's same
// page read by turns (2 x --runs reads of each), the order changed each
// time, so that on a shared machine both medians see the same load; each
// prints the two medians (reader_ms, best_ms) and their ratio. And
// BM_EndStart cases: the reader's page near the end and near the start so
// read (end_ms, start_ms, ratio).

#include <benchmark/benchmark.h>

#include <QStringList>
#include <algorithm>
#include <chrono>
#include <functional>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <vector>

#include "Components/controls/LigForm.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigGridSortSchemes.h"
#include "Components/grids/UniversalReader.h"
#include "foundation/link/DbAP.h"
#include "foundation/sql/Core.DB.h"
#include "foundation/sql/DbSQL.h"
#include "platform/ui/AppHost.h"
#include "platform/ui/UiTest.h"
#include "tests/foundation/link/LinkServices.h"
#include "tests/support/ServerFixture.h"
#include "bench/BenchLink.h"
#include "tests/support/TestEnv.h"

namespace {

long long GStudents = 20000;
// The spread of the added students' names (--dup-heavy: few surnames).
bool GDupHeavy = false;
// Timed runs of each page case (--runs=N): 50 for the figures, a few for a check.
int GRuns = 50;
bool GExplain = false;
bool GPairs = false;
const QString kFields = QStringLiteral("ID, NAME, FORENAME, ALBUM");
const QString kOrder = QStringLiteral("NAME, FORENAME, ID");

// The link logged in on one engine's server; the grid whose reader is timed.
class TWorld {
public:
  static TWorld& Get(bool APostgres) {
    auto& w = Worlds()[APostgres];
    if (!w) w.reset(new TWorld(APostgres));
    w->Activate();
    return *w;
  }
  static void EndAll() {
    Active() = nullptr;
    Worlds().clear();
    EndBenchLinks();
  }
  ~TWorld() {
    if (FForm) FForm->Free();
  }

  bool Ready() const { return FProblem.empty(); }
  const std::string& Problem() const { return FProblem; }
  TLigGrid* Grid() const { return FGrid; }
  TSortScheme* Scheme() const { return FGrid->SortSchemeList()->Items(0); }
  bool Postgres() const { return FPostgres; }
  TSqlDialect Dialect() const { return FPostgres ? TSqlDialect::sdPostgreSQL : TSqlDialect::sdFirebird; }

  struct TRowValues {
    QString Name, Forename, Id;
    bool NameNull = false;
  };
  // The row at 0-based position APos of the list's order.
  TRowValues RowAt(long long APos) {
    const auto rows = BodyRows(FServer->Sql(
        ("SELECT NAME, FORENAME, ID FROM E_STUDENTS ORDER BY " + kOrder + " OFFSET " + QString::number(APos) +
         " ROWS FETCH NEXT 1 ROWS ONLY")
            .toStdString()));
    if (rows.empty() || rows[0].size() < 3) throw std::runtime_error("no row at that position");
    TRowValues v;
    v.Name = QString::fromStdString(rows[0][0]);
    v.Forename = QString::fromStdString(rows[0][1]);
    v.Id = QString::fromStdString(rows[0][2]);
    // The reply body spells a NULL "null".
    v.NameNull = rows[0][0].empty() || rows[0][0] == "null";
    if (v.NameNull) v.Name.clear();
    return v;
  }
  // The top line of the plan of the last statement the link sent, as
  // PostgreSQL ran it.
  std::string ExplainLast() {
    const auto log = FServer->RequestLog();
    for (auto it = log.rbegin(); it != log.rend(); ++it) {
      if (it->Code != "02") continue;
      std::string sql = it->Body;
      if (const auto mark = sql.rfind("{#}"); mark != std::string::npos) sql.erase(mark);
      if (!FPostgres) return "  " + sql + "\n";
      const std::string reply = FServer->Sql("EXPLAIN (ANALYZE, BUFFERS) " + sql);
      std::string plan;
      for (const auto& row : BodyRows(reply))
        if (!row.empty()) plan += "    " + row[0] + "\n";
      return "  " + sql + "\n" + (plan.empty() ? "    " + reply + "\n" : plan);
    }
    return "  no statement\n";
  }
  // One page through the universal reader; the IDs it brought.
  QStringList Read(const QString& ACondition, bool ABackward, const QString& AOrder = kOrder,
                   const QString& ATable = QStringLiteral("E_STUDENTS")) {
    int n = 0;
    bool eol = false;
    UNIVERSAL_ReadCachedRows(FGrid, n, eol, 150, ABackward ? TQueryOptions(qoBackward) : TQueryOptions(qoForward),
                             kFields, ATable, QString(), ACondition, AOrder, QString(), QString());
    QStringList ids;
    const QString& body = FGrid->FReadData_RESULT;
    for (qsizetype pos = 0; pos < body.size();) {
      const qsizetype f = body.indexOf(QLatin1String("{#}"), pos);
      const qsizetype r = body.indexOf(QLatin1String("{|}"), pos);
      if (f < 0 || r < 0) break;
      ids << body.mid(pos, f - pos);
      pos = r + 3;
    }
    return ids;
  }

private:
  static std::map<bool, std::unique_ptr<TWorld>>& Worlds() {
    static std::map<bool, std::unique_ptr<TWorld>> w;
    return w;
  }
  static TWorld*& Active() {
    static TWorld* a = nullptr;
    return a;
  }

  explicit TWorld(bool APostgres) : FPostgres(APostgres) {
    try {
      FServer = &TServerFixture::Get(APostgres ? TServerFixture::TDialect::PostgreSQL
                                               : TServerFixture::TDialect::Firebird);
      long long have = std::stoll(FServer->Control("students 0"));
      // In steps that each answer well within the control channel's wait,
      // also on a loaded machine (Firebird took more than a minute for
      // 50,000 there). The rows of a step depend on the step: PostgreSQL
      // keeps its steps, so that its lists stay those of earlier runs.
      const long long step = APostgres ? 50000 : 10000;
      while (have < GStudents)
        have = std::stoll(FServer->Control("students " + std::to_string(std::min(GStudents, have + step)) +
                                           (GDupHeavy ? " dup-heavy" : "")));
      // Fresh statistics and a visibility map for the added rows, as a
      // database in use has them: else the cases that run first read a
      // table that autovacuum may still be going through, beside the
      // statistics of a smaller one.
      if (APostgres && FServer->Sql("VACUUM ANALYZE E_STUDENTS").rfind("OK", 0) != 0)
        throw std::runtime_error("the students could not be vacuumed");
      FForm = Make<TLigForm>(nullptr);
      FForm->SetName(QStringLiteral("frmBench"));
      FGrid = Make<TLigGrid>(FForm);
      FGrid->SetName(QStringLiteral("gStudents"));
      FGrid->SetParent(FForm);
      FGrid->SetGridColumns("ID,NAME,FORENAME,ALBUM", QString(), QString());
      FGrid->DefineSQL_Fields(kFields, "ID,NAME,FORENAME,ALBUM");
      FGrid->SQL_Table = QStringLiteral("E_STUDENTS");
      FGrid->DefineKeyColumns("ID");
      FGrid->SortSchemeList()->AddScheme("Nazwisko", {"NAME", "FORENAME", "ID"}, {"NAME", "FORENAME", "ID"},
                                         {" ", " ", "0"}, {dtString, dtString, dtInteger}, {sdAsc, sdAsc, sdAsc},
                                         true);
      FGrid->QuietChangeSortScheme(0);
      FGrid->SetSimpleMode(true);
    } catch (const std::exception& e) {
      FProblem = e.what();
    }
  }

  void Activate() {
    if (Active() == this || !FProblem.empty()) return;
    try {
      FSession = ConnectBenchLink(*FServer, FPostgres);
      Active() = this;
    } catch (const std::exception& e) {
      FProblem = e.what();
    }
  }

  bool FPostgres;
  std::string FProblem;
  TServerFixture* FServer = nullptr;
  std::shared_ptr<TTestSession> FSession;
  TLigForm* FForm = nullptr;
  TLigGrid* FGrid = nullptr;
};

QString Quoted(const QString& AText) { return u'\'' + QString(AText).replace(u'\'', QStringLiteral("''")) + u'\''; }

// The engine's best hand-written statement for the page after (or before)
// the row: its rows exact for whatever rows the table may hold, as a list's
// statement must be (NAME and FORENAME may hold NULL, ID may not), each
// side of it a range that walks the index (NAME, FORENAME, ID) from the
// row. Where no NULL of a column lies on the reading side it is one range
// (PostgreSQL a row-value comparison, Firebird the disjunction under a
// leading NAME >= x); where NULLs do (PostgreSQL puts them last, Firebird
// first), they are a range of their own beside it (a row comparison leaves
// out a row with a NULL after its first column, and an OR of the two
// ranges walks no index on either engine), the ranges each ordered and
// limited to the page and taken together under the list's order, as a
// derived table the list's statement reads (Table; Condition empty). On
// Firebird a side of non-NULL surnames starts no index walk: there the two
// stay one condition.
struct TBest {
  QString Table = QStringLiteral("E_STUDENTS");
  QString Condition;
};

TBest BestForm(const TWorld& AWorld, const TWorld::TRowValues& AV, bool ABefore) {
  const bool pg = AWorld.Postgres();
  const QString op = ABefore ? QStringLiteral("<") : QStringLiteral(">");
  const QString b = Quoted(AV.Forename), c = AV.Id;
  // NULLs on the reading side: before a value on Firebird, after it on PostgreSQL.
  const bool nullsAhead = pg != ABefore;
  QStringList sides;  // the first is the near one
  if (AV.NameNull) {
    if (pg) sides << QStringLiteral("NAME IS NULL AND (FORENAME, ID) %1 (%2, %3)").arg(op, b, c);
    else
      sides << QStringLiteral("NAME IS NULL AND (FORENAME %1 %2%3 OR (FORENAME = %2 AND ID %1 %4))")
                   .arg(op, b, nullsAhead ? QStringLiteral(" OR FORENAME IS NULL") : QString(), c);
    if (pg && nullsAhead) sides << QStringLiteral("NAME IS NULL AND FORENAME IS NULL");
    // The surnames that hold a value lie all on the one side of the NULLs.
    if (!nullsAhead) {
      if (pg) sides << QStringLiteral("NAME IS NOT NULL");
      else sides[0] = u'(' + sides[0] + QStringLiteral(") OR NAME IS NOT NULL");
    }
  } else {
    const QString a = Quoted(AV.Name);
    if (pg) {
      sides << QStringLiteral("(NAME, FORENAME, ID) %1 (%2, %3, %4)").arg(op, a, b, c);
      if (nullsAhead) sides << QStringLiteral("NAME = %1 AND FORENAME IS NULL").arg(a);
    } else {
      sides << QStringLiteral("NAME %1= %2 AND (NAME %1 %2 OR (NAME = %2 AND (FORENAME %1 %3%4)) OR "
                              "(NAME = %2 AND FORENAME = %3 AND ID %1 %5))")
                   .arg(op, a, b, nullsAhead ? QStringLiteral(" OR FORENAME IS NULL") : QString(), c);
    }
    if (nullsAhead) sides << QStringLiteral("NAME IS NULL");
  }
  TBest best;
  if (sides.size() == 1) {
    best.Condition = sides[0];
    return best;
  }
  const QString dir = ABefore ? QStringLiteral(" DESC") : QString();
  const QString order = QStringLiteral(" ORDER BY NAME%1, FORENAME%1, ID%1").arg(dir);
  QStringList members;
  for (const QString& side : sides) {
    const QString from = QStringLiteral(" ") + kFields + QStringLiteral(" FROM E_STUDENTS WHERE ") + side + order;
    members << (pg ? QStringLiteral("(SELECT") + from + QStringLiteral(" LIMIT 151)")
                   : QStringLiteral("SELECT * FROM (SELECT FIRST 151") + from + QStringLiteral(") S"));
  }
  best.Table = u'(' + members.join(QStringLiteral(" UNION ALL ")) + QStringLiteral(") S");
  return best;
}

enum TForm { fReader, fBest, fOffset };
const char* const kFormNames[] = {"reader", "best", "offset"};

struct TCase {
  bool Postgres;
  TForm Form;
  const char* Place;  // "start", "middle", "end", "last"
  bool Up;
};

long long PositionOf(const char* APlace) {
  if (!std::strcmp(APlace, "start")) return 150;
  if (!std::strcmp(APlace, "middle")) return GStudents / 2;
  return std::min(GStudents - 151, (long long)std::llround(GStudents * 0.999));
}

// The read of one case's page, checked against the reader's page and warm;
// throws what keeps it from running.
std::function<QStringList()> PrepareRead(TWorld& w, TCase ACase) {
  std::function<QStringList()> read;
  const bool last = !std::strcmp(ACase.Place, "last");
  const long long pos = last ? GStudents - 150 : PositionOf(ACase.Place);
  // The columns the table holds NOT NULL, as the grid learns them before
  // its first start condition.
  w.Scheme()->LearnNotNullColumns();
  const TWorld::TRowValues v = w.RowAt(pos);
  std::vector<TStartValue> values = {{QString(v.Name).replace(u'\'', QStringLiteral("''")), v.NameNull},
                                     {QString(v.Forename).replace(u'\'', QStringLiteral("''")), false},
                                     {v.Id, false}};
  const QString universal =
      last ? QString() : w.Scheme()->StartCondition(ACase.Up ? sdScrollUp : sdScrollDown, values, w.Dialect());
  const QStringList reference = w.Read(universal, last || ACase.Up);
  if (reference.size() != 150) throw std::runtime_error("the reader's page is not 150 rows");
  switch (ACase.Form) {
    case fReader: read = [&w, universal, last, ACase] { return w.Read(universal, last || ACase.Up); }; break;
    case fBest: {
      if (last) throw std::runtime_error("no best form of the last page");
      const TBest best = BestForm(w, v, ACase.Up);
      read = [&w, best, ACase] { return w.Read(best.Condition, ACase.Up, kOrder, best.Table); };
      break;
    }
    case fOffset: {
      // The same rows by position, in the list's order.
      const long long from = last ? GStudents - 150 : ACase.Up ? pos - 150 : pos + 1;
      const QString order = kOrder + QStringLiteral(" OFFSET %1 ROWS").arg(from);
      read = [&w, order] { return w.Read(QString(), false, order); };
      break;
    }
  }
  // Warm, and the same rows as the reader's (its backward page comes in
  // the reverse order).
  QStringList got = read();
  if (ACase.Form == fOffset && (last || ACase.Up)) std::reverse(got.begin(), got.end());
  if (got != reference) throw std::runtime_error("the page differs from the reader's");
  for (int i = 0; i < 2; ++i) read();
  static std::set<std::string> explained;
  const std::string which = std::string(w.Postgres() ? "PostgreSQL " : "Firebird ") + kFormNames[ACase.Form] + " " +
                            ACase.Place + (ACase.Up ? " up" : " down");
  if (GExplain && explained.insert(which).second) std::printf("%s\n%s", which.c_str(), w.ExplainLast().c_str());
  return read;
}

void BM_Page(benchmark::State& AState, TCase ACase) {
  TWorld& w = TWorld::Get(ACase.Postgres);
  if (!w.Ready()) {
    AState.SkipWithError(w.Problem().c_str());
    return;
  }
  std::function<QStringList()> read;
  try {
    read = PrepareRead(w, ACase);
  } catch (const std::exception& e) {
    AState.SkipWithError(e.what());
    return;
  }
  for (auto _ : AState) benchmark::DoNotOptimize(read());
}

double Median(std::vector<double> AValues) {
  if (AValues.empty()) return 0;
  std::sort(AValues.begin(), AValues.end());
  const size_t n = AValues.size();
  return n % 2 ? AValues[n / 2] : (AValues[n / 2 - 1] + AValues[n / 2]) / 2;
}

// Two pages read by turns, the order changed every time, so that both
// sides of the ratio see the same load of a shared machine: the medians of
// each side (ms, counters AName + "_ms") and their ratio. BM_Pair: the
// reader's page and the best form's same page; BM_EndStart: the reader's
// page near the end and near the start of the list.
void ReadByTurns(benchmark::State& AState, TCase A, TCase B, const std::string& AName, const std::string& BName) {
  TWorld& w = TWorld::Get(A.Postgres);
  if (!w.Ready()) {
    AState.SkipWithError(w.Problem().c_str());
    return;
  }
  std::function<QStringList()> a, b;
  try {
    a = PrepareRead(w, A);
    b = PrepareRead(w, B);
  } catch (const std::exception& e) {
    AState.SkipWithError(e.what());
    return;
  }
  std::vector<double> aMs, bMs;
  auto timed = [](const std::function<QStringList()>& ARead, std::vector<double>& AInto) {
    const auto t0 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(ARead());
    AInto.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  };
  bool aFirst = true;
  for (auto _ : AState) {
    if (aFirst) {
      timed(a, aMs);
      timed(b, bMs);
    } else {
      timed(b, bMs);
      timed(a, aMs);
    }
    aFirst = !aFirst;
  }
  const double ma = Median(aMs), mb = Median(bMs);
  AState.counters[AName + "_ms"] = ma;
  AState.counters[BName + "_ms"] = mb;
  AState.counters["ratio"] = mb > 0 ? ma / mb : 0;
}

void BM_Pair(benchmark::State& AState, TCase ACase) {
  ReadByTurns(AState, {ACase.Postgres, fReader, ACase.Place, ACase.Up}, {ACase.Postgres, fBest, ACase.Place, ACase.Up},
              "reader", "best");
}

void BM_EndStart(benchmark::State& AState, TCase ACase) {
  ReadByTurns(AState, {ACase.Postgres, fReader, "end", ACase.Up}, {ACase.Postgres, fReader, "start", ACase.Up}, "end",
              "start");
}

// ---------------------------------------------------------------- the fill

QString ReplyOf150x30() {
  QString body;
  for (int r = 0; r < 150; ++r) {
    for (int c = 0; c < 30; ++c) {
      if (c == 0) body += QString::number(1000 + r);
      else if (c == 1) body += QStringLiteral("Grupa %1").arg(r / 10);  // a spacer row every 10 rows
      else if (c == 2) body += QString::number(r % 3);                  // row colour key
      else body += QStringLiteral("wartość %1/%2").arg(r).arg(c);
      body += QStringLiteral("{#}");
    }
    body += QStringLiteral("{|}");
  }
  return body;
}

struct TFillGrid {
  TLigForm* Form = nullptr;
  TLigGrid* Grid = nullptr;
  TFillGrid() {
    Form = Make<TLigForm>(nullptr);
    Form->SetName(QStringLiteral("frmFill"));
    Form->SetBounds(0, 0, 800, 600);
    Grid = Make<TLigGrid>(Form);
    Grid->SetName(QStringLiteral("gFill"));
    Grid->SetParent(Form);
    Grid->SetBounds(0, 0, 780, 580);
    QStringList names;
    for (int c = 1; c <= 30; ++c) names << QStringLiteral("C%1").arg(c);
    Grid->SetGridColumns(names.join(u','), QString(), QString());
    Grid->DefineSQL_Fields(names.join(QStringLiteral(", ")), names.join(u','));
    Grid->SetSimpleMode(true);
    Grid->SetCachedRows(150);
    Grid->SetSpacerRowsGenCol(QStringLiteral("C2"));
    Grid->SetSpacerRowsEnabled(true);
    Grid->SetRowColoringCol(QStringLiteral("C3"));
    Grid->SetDataAwareColoring(QStringLiteral("C3"), cmWholeRow, coEqual, QStringLiteral("1"), cvtString, 0x8080FF,
                               0x6060FF);
    Grid->EnableDataAwareColoring();
    Grid->SetCachedRowsCurrent(150);
  }
  ~TFillGrid() { Form->Free(); }
};

void BM_GridFill(benchmark::State& AState) {
  TFillGrid g;
  const QString body = ReplyOf150x30();
  for (auto _ : AState) {
    g.Grid->FReadData_RESULT = body;
    UNIVERSAL_FillCachedRows(g.Grid, TQueryOptions(qoForward));
  }
  if (g.Grid->GetCell("C1", 150) != "1149") AState.SkipWithError("the grid was not filled");
  if (g.Grid->SpacerRowCount() == 0) AState.SkipWithError("no spacer rows");
}

void BM_PlainSplit(benchmark::State& AState) {
  const QString body = ReplyOf150x30();
  const QString field = QStringLiteral("{#}"), row = QStringLiteral("{|}");
  for (auto _ : AState) {
    std::vector<QString> out;
    out.reserve(150 * 30);
    for (qsizetype pos = 0;;) {
      const qsizetype end = body.indexOf(row, pos);
      if (end < 0) break;
      for (qsizetype f = pos;;) {
        const qsizetype e = body.indexOf(field, f);
        if (e < 0 || e >= end) break;
        out.push_back(body.mid(f, e - f));
        f = e + field.size();
      }
      pos = end + row.size();
    }
    benchmark::DoNotOptimize(out.data());
  }
}

double P95(const std::vector<double>& AValues) {
  if (AValues.empty()) return 0;
  std::vector<double> v = AValues;
  std::sort(v.begin(), v.end());
  return v[size_t(std::ceil(0.95 * double(v.size()))) - 1];
}

// Keeps the medians to print the ratios at the end.
class TRatioReporter : public benchmark::ConsoleReporter {
public:
  void ReportRuns(const std::vector<Run>& AReports) override {
    for (const Run& r : AReports)
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median")
        FMedians[r.run_name.function_name] = r.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(AReports);
  }
  void PrintRatios() const {
    auto ratio = [&](const std::string& A, const std::string& B) {
      auto a = FMedians.find(A), b = FMedians.find(B);
      if (a == FMedians.end() || b == FMedians.end() || b->second <= 0) return;
      std::printf("%-58s %.2f\n", (A + " / " + B).c_str(), a->second / b->second);
    };
    std::printf("\nRatios of the medians (%lld students, %s):\n", GStudents,
                GDupHeavy ? "36 surnames" : "about 3,000 surnames");
    for (const char* e : {"Firebird", "PostgreSQL"})
      for (const char* f : kFormNames)
        for (const char* d : {"down", "up"}) {
          const std::string stem = std::string("BM_Page/") + e + "/" + f + "/";
          ratio(stem + "end/" + d, stem + "start/" + d);
        }
    // The reader's page over the engine's best hand-written form of the
    // same page.
    for (const char* e : {"Firebird", "PostgreSQL"})
      for (const char* p : {"start", "middle", "end"})
        for (const char* d : {"down", "up"}) {
          const std::string reader = "BM_Page/" + std::string(e) + "/reader/" + p + "/" + d;
          const std::string best = "BM_Page/" + std::string(e) + "/best/" + p + "/" + d;
          ratio(reader, best);
        }
    ratio("BM_GridFill", "BM_PlainSplit");
  }

private:
  std::map<std::string, double> FMedians;
};

void RegisterAll() {
  for (bool pg : {false, true})
    for (TForm f : {fReader, fBest, fOffset})
      for (const char* place : {"start", "middle", "end", "last"})
        for (bool up : {false, true}) {
          if (!std::strcmp(place, "last") && (up || f == fBest)) continue;
          const std::string name = std::string("BM_Page/") + (pg ? "PostgreSQL" : "Firebird") + "/" +
                                   kFormNames[f] + "/" + place + (std::strcmp(place, "last") ? (up ? "/up" : "/down") : "");
          benchmark::RegisterBenchmark(name.c_str(), BM_Page, TCase{pg, f, place, up})
              ->Unit(benchmark::kMillisecond)
              ->Iterations(1)
              ->Repetitions(GRuns)
              ->ComputeStatistics("p95", P95)
              ->ReportAggregatesOnly(true);
        }
  // --pairs: the reader and the best form by turns, twice the runs.
  if (GPairs)
    for (bool pg : {false, true})
      for (const char* place : {"start", "middle", "end"})
        for (bool up : {false, true}) {
          const std::string name = std::string("BM_Pair/") + (pg ? "PostgreSQL" : "Firebird") + "/" + place +
                                   (up ? "/up" : "/down");
          benchmark::RegisterBenchmark(name.c_str(), BM_Pair, TCase{pg, fReader, place, up})
              ->Unit(benchmark::kMillisecond)
              ->Iterations(2 * GRuns);
        }
  if (GPairs)
    for (bool pg : {false, true})
      for (bool up : {false, true}) {
        const std::string name = std::string("BM_EndStart/") + (pg ? "PostgreSQL" : "Firebird") + (up ? "/up" : "/down");
        benchmark::RegisterBenchmark(name.c_str(), BM_EndStart, TCase{pg, fReader, "end", up})
            ->Unit(benchmark::kMillisecond)
            ->Iterations(2 * GRuns);
      }
  for (auto* b : {benchmark::RegisterBenchmark("BM_GridFill", BM_GridFill),
                  benchmark::RegisterBenchmark("BM_PlainSplit", BM_PlainSplit)})
    b->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
}

}  // namespace

int main(int argc, char** argv) {
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--students=", 11) == 0)
      GStudents = std::max(1000LL, std::atoll(argv[i] + 11));
    else if (std::strcmp(argv[i], "--dup-heavy") == 0)
      GDupHeavy = true;
    else if (std::strcmp(argv[i], "--explain") == 0)
      GExplain = true;
    else if (std::strcmp(argv[i], "--pairs") == 0)
      GPairs = true;
    else if (std::strncmp(argv[i], "--runs=", 7) == 0)
      GRuns = std::max(1, std::atoi(argv[i] + 7));
    else
      argv[kept++] = argv[i];
  }
  argc = kept;
  TestEnv::Prepare();
  return RunQtApplication(argc, argv, [&] {
    RegisterAll();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    TWorld::EndAll();
    benchmark::Shutdown();
    return 0;
  });
}
