// The student register's list window ("Lista studentów", the F2 list frame)
// over 100,000 students (--students=N) through the stand-in server, on
// Firebird and on PostgreSQL, logged in as the demo user: the window opened
// with its first 110 rows and the current student's details (Open), ten
// PgDn from the top (PgDn10), the last page (End) and the first page again
// (Home), the surname and the album search, and the list filtered by a
// group of 2% of the students (Group); and the student edit window opened
// in edit mode on the list's first row (EditOpen) and ten "next" in it
// (EditNext10). Each case against the same
// statements, as the request log holds them, sent bare through SendSELECT,
// and the same reads of other kinds (a photo's file, the server's time) sent
// as they were (Bare...). The goals: each case within 1.5 times its statements, the
// group list within 2 times, the last page within 2 times the first, and no
// dictionary statement sent twice by the edit window's opening and its ten
// "next" (the program counts them from the request log). The floor beside
// them (Raw...): the same requests replayed on a raw TLS link with no client
// work, which neither side can go below. At the
// end the program prints the ratios of the medians (--runs=N repetitions,
// default 5), and notes a replayed statement that did not come out as the
// window had sent it.

#include <benchmark/benchmark.h>

#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Components/edits/LigEdit.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigPickFilter.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/UniversalReader.h"
#include "dictionaries/DataModel.DicLibrary.h"
#include "dictionaries/DataModel.Dictionaries.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "foundation/link/DbAP.h"
#include "platform/ui/AppHost.h"
#include "platform/ui/UiTest.h"
#include "security/taUser.h"
#include "shell/main/taMain.h"
#include "shell/tools/taStudentFields.h"
#include "students/editwindow/taEwdStudentsAE.h"
#include "students/lists/taEwdStudentsList.h"
#include "students/lists/taFrameEwdStudentsList.h"
#include "tests/foundation/link/MessageRecorder.h"
#include "tests/security/SearchBarCheck.h"
#include "tests/support/LoggedInFixture.h"
#include "tests/support/ServerFixture.h"
#include "tests/support/TestEnv.h"
#include "bench/BenchLink.h"
#include "bench/BenchLogin.h"
#include "bench/BenchRatios.h"
#include "bench/BenchReplay.h"

namespace {

long long GStudents = 100000;
// Repetitions of each case (--runs=N): 5 for the figures, 1 for a check.
int GRuns = 5;
// --show: each case's requests printed at the end, as its last run sent
// them (the engine and the case's name, the requests).
bool GShow = false;
std::map<std::string, std::vector<TServerFixture::TLogEntry>> GShown;
const QString kGroup = QStringLiteral("BNCH1");
const QString kSem = QStringLiteral("20251");

// One engine's server with the students in place, logged in as the program
// logs in; the values the searches look for.
class TWorld {
public:
  bool Ready() const { return FProblem.empty(); }
  const std::string& Problem() const { return FProblem; }
  bool Postgres() const { return FPostgres; }
  TServerFixture& Server() const { return *FServer; }
  QString Surname, Album;
  // The requests each case sent, by case name, taken on its first run, and
  // their statements as logged.
  std::map<std::string, std::vector<TBareSelect>> Captured;
  std::map<std::string, QStringList> Statements;
  // The reads of other kinds than "02" each case sent, replayed with its
  // statements: a file ("34") and the server's time ("42").
  std::map<std::string, std::vector<TServerFixture::TLogEntry>> OtherReads;
  // The requests of the kinds replayed ("02", "34", "42") each case sent,
  // in their order and as logged, for the raw replay.
  std::map<std::string, std::vector<TServerFixture::TLogEntry>> Sent;
  // The requests of other kinds each case sent that are not replayed.
  std::map<std::string, int> Others;
  // How the server ran each "02" SELECT: e(xecute), c(ursor) or - (no limit).
  std::map<std::string, std::string> Runs;

private:
  friend class TBenchWorlds<TWorld>;
  explicit TWorld(bool APostgres) : FPostgres(APostgres) {
    try {
      FServer = &TServerFixture::Get(APostgres ? TServerFixture::TDialect::PostgreSQL
                                               : TServerFixture::TDialect::Firebird);
      long long have = std::stoll(FServer->Control("students 0"));
      while (have < GStudents)
        have = std::stoll(FServer->Control("students " + std::to_string(std::min(GStudents, have + 50000))));
      // The generated students are current records, as the list lists them.
      FServer->Sql("UPDATE E_STUDENTS SET REC_KIND = 1 WHERE REC_KIND IS NULL");
      const auto members = BodyRows(FServer->Sql(("SELECT COUNT(*) FROM D_STDGRP WHERE GRP_CD = '" + kGroup + "'")
                                                     .toStdString()));
      if (members.empty() || members[0].empty() || members[0][0] == "0")
        FServer->Sql(("INSERT INTO D_STDGRP (UNV, ALBUM, DEGNO, SEM, GRP_CD) SELECT UNV, ALBUM, DEGNO, " + kSem +
                      ", '" + kGroup + "' FROM E_STUDENTS WHERE UNV = 1 AND MOD(ID, 50) = 0")
                         .toStdString());
      // The planner's figures as the rows now are: left to the
      // autovacuum, the updated kinds of every student keep PostgreSQL on
      // plans for a table of no current records for the first cases.
      if (APostgres) {
        FServer->Sql("ANALYZE E_STUDENTS");
        FServer->Sql("ANALYZE D_STDGRP");
      }
      const auto middle = BodyRows(FServer->Sql("SELECT NAME, ALBUM FROM E_STUDENTS WHERE UNV = 1 AND NAME IS NOT NULL ORDER BY ID OFFSET " +
                                                std::to_string(GStudents / 2) + " ROWS FETCH NEXT 1 ROWS ONLY"));
      if (middle.empty() || middle[0].size() < 2) throw std::runtime_error("too few students");
      Surname = QString::fromStdString(middle[0][0]).trimmed();
      Album = QString::fromStdString(middle[0][1]).trimmed();
    } catch (const std::exception& e) {
      FProblem = e.what();
    }
  }
  // The program's log-in on this engine's server, its code lists read anew.
  void Activate() {
    if (!FProblem.empty()) return;
    FSession = LogInBenchLink(*FServer, FPostgres);
    if (!FSession) {
      FProblem = "the demo user did not log in";
      return;
    }
    TOOL_LoadStudentFieldLists();
  }

  bool FPostgres;
  std::string FProblem;
  TServerFixture* FServer = nullptr;
  std::shared_ptr<TLoggedInSession> FSession;
};

using TWorlds = TBenchWorlds<TWorld>;

// The list window of a run, and the edit window over its grid.
struct TListRun {
  TfrmEwdStudentsList* Form = nullptr;
  TfrmStudentAE* Edit = nullptr;
  TFrameEwdStudentsList* Frame() const { return Form->FrameEwdStudentsList; }
  TLigGrid* Grid() const { return Frame()->gStudents; }
  // Each run opens at the list's start, not where the run before left it.
  void Open() {
    CurrentStudentAlbum.clear();
    Form = Make<TfrmEwdStudentsList>(nullptr);
    UiTest::ShowAndWait(Form);
    SettleGrid(Grid());
  }
  void Close() {
    if (Edit) Edit->Free();
    Edit = nullptr;
    if (Form) Form->Free();
    Form = nullptr;
  }
  // The edit window on the list's first row, as its edit button opens it
  // (shown without its modal loop).
  void OpenEdit() {
    Grid()->GoToDataRow(Grid()->FixedRows());
    TfrmStudentAE::LastPageIndex = 0;
    Edit = Make<TfrmStudentAE>(nullptr);
    Edit->WinType = wtEdit;
    Edit->LigGrid = Grid();
    Edit->ReadFromTable(QStringLiteral("ID=") + Grid()->GetCurrentRowCell(QStringLiteral("ID")).trimmed());
    UiTest::ShowAndWait(Edit);
  }
  void Key(int AKey) {
    UiTest::KeyClick(Form, AKey);
    SettleGrid(Grid());
  }
  void Search(TLigEdit* AEdit, const QString& AValue) {
    AEdit->SetText(AValue);
    QChar enter(13);
    AEdit->OnKeyPress(AEdit, enter);
    SettleGrid(Grid());
  }
};

// A case: what is done before (untimed, the window open), the timed part,
// and what its end must show; the window closes after each run.
struct TCase {
  const char* Name;
  std::function<void(TListRun&)> Before;
  std::function<void(TListRun&, TWorld&)> Timed;
  std::function<bool(TListRun&, TWorld&)> Shows;
};

const std::vector<TCase>& Cases() {
  static const std::vector<TCase> cases = {
      {"Open", nullptr, [](TListRun& r, TWorld&) { r.Open(); },
       [](TListRun& r, TWorld&) {
         return r.Grid()->CachedRowsCurrent() >= std::min<long long>(110, GStudents) &&
                !r.Grid()->GetCurrentRowCell(QStringLiteral("ALBUM")).trimmed().isEmpty();
       }},
      {"PgDn10", [](TListRun& r) { r.Grid()->FocusGrid(); },
       [](TListRun& r, TWorld&) {
         for (int i = 0; i < 10; ++i) r.Key(Qt::Key_PageDown);
       },
       [](TListRun& r, TWorld&) { return r.Grid()->CurrentRow() > r.Grid()->FixedRows(); }},
      {"End", [](TListRun& r) { r.Grid()->FocusGrid(); }, [](TListRun& r, TWorld&) { r.Key(Qt::Key_End); },
       [](TListRun& r, TWorld&) { return r.Grid()->CachedRowsCurrent() > 0; }},
      {"Home",
       [](TListRun& r) {
         r.Grid()->FocusGrid();
         r.Key(Qt::Key_End);
       },
       [](TListRun& r, TWorld&) { r.Key(Qt::Key_Home); },
       [](TListRun& r, TWorld&) { return r.Grid()->CachedRowsCurrent() > 0; }},
      {"Surname", nullptr, [](TListRun& r, TWorld& w) { r.Search(r.Frame()->eName, w.Surname); },
       // The search sends the typed surname in small letters; the names'
       // collation puts it just before the stored one.
       [](TListRun& r, TWorld& w) {
         return r.Grid()->GetCurrentRowCell(QStringLiteral("NAME")).trimmed().compare(w.Surname, Qt::CaseInsensitive) == 0;
       }},
      {"Album", nullptr, [](TListRun& r, TWorld& w) { r.Search(r.Frame()->eAlbum, w.Album); },
       [](TListRun& r, TWorld& w) { return r.Grid()->GetCurrentRowCell(QStringLiteral("ALBUM")).trimmed() == w.Album; }},
      {"Group",
       [](TListRun& r) {
         r.Frame()->opfGroup->SetText(kGroup);
         r.Frame()->ocbGroupSem->SelectItemByKey(kSem);
       },
       [](TListRun& r, TWorld&) {
         r.Frame()->acApplyFilterExecute();
         SettleGrid(r.Grid());
       },
       [](TListRun& r, TWorld&) { return r.Grid()->CachedRowsCurrent() > 0; }},
      {"EditOpen", [](TListRun&) {}, [](TListRun& r, TWorld&) { r.OpenEdit(); },
       [](TListRun& r, TWorld&) {
         return r.Edit && r.Edit->EwdID() == r.Grid()->GetCell(QStringLiteral("ID"), r.Grid()->FixedRows()).trimmed();
       }},
      {"EditNext10", [](TListRun& r) { r.OpenEdit(); },
       [](TListRun& r, TWorld&) {
         for (int i = 0; i < 10; ++i) r.Edit->btnNextClick();
       },
       [](TListRun& r, TWorld&) {
         return r.Edit->EwdID() == r.Grid()->GetCell(QStringLiteral("ID"), r.Grid()->FixedRows() + 10).trimmed();
       }},
  };
  return cases;
}

void BM_List(benchmark::State& AState, bool APostgres, const TCase& ACase) {
  TWorld& w = TWorlds::Get(APostgres);
  if (!w.Ready()) {
    AState.SkipWithError(w.Problem().c_str());
    return;
  }
  TListRun run;
  bool first = true;
  std::vector<TServerFixture::TLogEntry> lastLog;
  for (auto _ : AState) {
    AState.PauseTiming();
    if (ACase.Before || std::strcmp(ACase.Name, "Open") != 0) run.Open();
    if (ACase.Before) ACase.Before(run);
    w.Server().Control("log-clear");
    AState.ResumeTiming();
    ACase.Timed(run, w);
    AState.PauseTiming();
    const bool shows = ACase.Shows(run, w);
    {
      // The bare side replays what the last run sent: the first after the
      // log-in also reads the dictionaries, which later runs (and the timed
      // ones but the first) take from the program's cache. The statements
      // of the first run are kept for the dictionary check.
      std::vector<TBareSelect> selects;
      const auto log = w.Server().RequestLog();
      QStringList statements;
      w.Runs[ACase.Name].clear();
      int others = 0;
      std::vector<TServerFixture::TLogEntry> reads, sent;
      for (const auto& e : log)
        if (e.Code == "02") {
          statements << QString::fromStdString(e.Body);
          w.Runs[ACase.Name] += e.Run.empty() ? "-" : e.Run.substr(0, 1);
          sent.push_back(e);
        } else if (e.Code == "34" || e.Code == "42") {
          reads.push_back(e);
          sent.push_back(e);
        } else {
          ++others;
        }
      w.Others[ACase.Name] = others;
      w.OtherReads[ACase.Name] = reads;
      w.Sent[ACase.Name] = sent;
      if (first) w.Statements[ACase.Name] = statements;
      if (GShow) lastLog = log;
      if (!BareSelects(log, APostgres, selects)) {
        run.Close();
        AState.SkipWithError("a logged statement did not read back");
        return;
      }
      w.Captured[ACase.Name] = selects;
      first = false;
    }
    run.Close();
    AState.ResumeTiming();
    if (!shows) {
      AState.SkipWithError("the window did not show what the case asks");
      return;
    }
  }
  if (GShow) GShown[std::string(APostgres ? "PostgreSQL " : "Firebird ") + ACase.Name] = lastLog;
  AState.counters["requests"] = double(w.Captured[ACase.Name].size());
  AState.counters["others"] = double(w.Others[ACase.Name]);
  AState.counters["reads"] = double(w.OtherReads[ACase.Name].size());
}

void BM_Bare(benchmark::State& AState, bool APostgres, const TCase& ACase) {
  TWorld& w = TWorlds::Get(APostgres);
  if (!w.Ready()) {
    AState.SkipWithError(w.Problem().c_str());
    return;
  }
  const auto it = w.Captured.find(ACase.Name);
  if (it == w.Captured.end() || it->second.empty()) {
    AState.SkipWithError("the window's case did not run first");
    return;
  }
  // Once: the replayed statements as the window sent them.
  w.Server().Control("log-clear");
  SendBare(it->second);
  const auto replayed = w.Server().RequestLog();
  std::vector<TBareSelect> again;
  BareSelects(replayed, APostgres, again);
  std::string runs;
  for (const auto& e : replayed)
    if (e.Code == "02") runs += e.Run.empty() ? "-" : e.Run.substr(0, 1);
  if (runs != w.Runs[ACase.Name])
    std::printf("note: %s, the server ran the window's statements as %s, the replayed ones as %s\n", ACase.Name,
                w.Runs[ACase.Name].c_str(), runs.c_str());
  int differ = 0;
  for (std::size_t i = 0; i < it->second.size(); ++i)
    if (i >= again.size() || again[i].Tables.compare(it->second[i].Tables, Qt::CaseInsensitive) != 0 ||
        again[i].Fields.compare(it->second[i].Fields, Qt::CaseInsensitive) != 0)
      ++differ;
  if (differ) std::printf("note: %s, %d of the replayed statements came out otherwise\n", ACase.Name, differ);
  // The other reads as the program sends them: a file compressed, the time
  // with its own request; the number of replies that were no "OK".
  const std::vector<TServerFixture::TLogEntry>& reads = w.OtherReads[ACase.Name];
  const auto sendReads = [&reads] {
    int failed = 0;
    for (const auto& e : reads) {
      QString reply;
      if (e.Code == "42")
        AP::SQLSend(QString(), QStringLiteral("42"), nullptr, QString(), 75000, 1, true, reply);
      else
        reply = SendStatement(QStringLiteral("ID-BENCH"), QStringLiteral("34"),
                              AP::MakeRequestStream(QString::fromStdString(e.Body)));
      reply = reply.trimmed();
      if (!AP::IsResultOK(reply)) ++failed;
    }
    return failed;
  };
  if (const int failed = sendReads())
    std::printf("note: %s, %d of the replayed reads of other kinds failed\n", ACase.Name, failed);
  for (auto _ : AState) {
    benchmark::DoNotOptimize(SendBare(it->second));
    benchmark::DoNotOptimize(sendReads());
  }
}

// The floor: the same requests as the window's last run sent them (the
// logged code, body, statement id and row limit, replies compressed where
// the server compresses the program's), through a TLS link of their own
// logged in as the same user, and nothing done with the replies but reading
// them off the socket: what the requests cost through the stand-in, its
// gate and its account check, with no client work at all.
void BM_Raw(benchmark::State& AState, bool APostgres, const TCase& ACase) {
  TWorld& w = TWorlds::Get(APostgres);
  if (!w.Ready()) {
    AState.SkipWithError(w.Problem().c_str());
    return;
  }
  const auto it = w.Sent.find(ACase.Name);
  if (it == w.Sent.end() || it->second.empty()) {
    AState.SkipWithError("the window's case did not run first");
    return;
  }
  TServerFixture& server = w.Server();
  TRawLink link(server.Host(), server.Port(), server.CaFile());
  if (!link.Connect() || !link.LoginAs(server.Login(), server.Password())) {
    AState.SkipWithError("the raw link did not log in");
    return;
  }
  const std::vector<TServerFixture::TLogEntry>& sent = it->second;
  const auto replay = [&] {
    int failed = 0;
    for (const auto& e : sent) {
      const auto reply = link.Request(e.Code, e.Body, e.StatementId, e.RowLimit.empty() ? 0 : std::stoll(e.RowLimit), true);
      if (!reply.Received || reply.Body.rfind("OK", 0) != 0) ++failed;
    }
    return failed;
  };
  // Once, untimed (the session's statement connection opened): the same
  // requests in the log, run the same way.
  server.Control("log-clear");
  if (const int failed = replay()) std::printf("note: %s, %d of the raw replies were no \"OK\"\n", ACase.Name, failed);
  const auto replayed = server.RequestLog();
  int differ = 0;
  std::string runs;
  std::size_t n = 0;
  for (const auto& e : replayed) {
    if (e.Code != "02" && e.Code != "34" && e.Code != "42") continue;
    if (e.Code == "02") runs += e.Run.empty() ? "-" : e.Run.substr(0, 1);
    if (n >= sent.size() || e.Code != sent[n].Code || e.Body != sent[n].Body || e.RowLimit != sent[n].RowLimit) ++differ;
    ++n;
  }
  if (differ || n != sent.size())
    std::printf("note: %s, %d of the %zu raw requests came out otherwise\n", ACase.Name, differ, sent.size());
  if (runs != w.Runs[ACase.Name])
    std::printf("note: %s, the server ran the window's statements as %s, the raw ones as %s\n", ACase.Name,
                w.Runs[ACase.Name].c_str(), runs.c_str());
  for (auto _ : AState) benchmark::DoNotOptimize(replay());
}

}  // namespace

int main(int argc, char** argv) {
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--students=", 11) == 0)
      GStudents = std::max(300LL, std::atoll(argv[i] + 11));
    else if (std::strncmp(argv[i], "--runs=", 7) == 0)
      GRuns = std::max(1, std::atoi(argv[i] + 7));
    else if (std::strcmp(argv[i], "--show") == 0)
      GShow = true;
    else
      argv[kept++] = argv[i];
  }
  argc = kept;
  TestEnv::Prepare();
  return RunQtApplication(argc, argv, [&] {
    SetMessages(std::make_shared<TMessageRecorder>());
    for (bool pg : {false, true}) {
      const std::string engine = pg ? "PostgreSQL" : "Firebird";
      for (const TCase& c : Cases()) {
        using TSide = std::pair<const char*, void (*)(benchmark::State&, bool, const TCase&)>;
        for (const auto& [side, run] : {TSide{"BM_List", BM_List}, TSide{"BM_Bare", BM_Bare}, TSide{"BM_Raw", BM_Raw}}) {
          const std::string name = std::string(side) + c.Name + "/" + engine;
          benchmark::RegisterBenchmark(name.c_str(), run, pg, c)
              ->Unit(benchmark::kMillisecond)
              ->Repetitions(GRuns)
              ->ReportAggregatesOnly(true)
              ->UseRealTime();
        }
      }
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    TMedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nThe list window over its statements sent bare (%lld students; goal <= 1.5, Group <= 2):\n",
                GStudents);
    for (const char* e : {"Firebird", "PostgreSQL"})
      for (const TCase& c : Cases()) {
        const std::string label = std::string(e).substr(0, 2) + " " + c.Name;
        reporter.PrintRatio(label.c_str(), std::string("BM_List") + c.Name + "/" + e,
                            std::string("BM_Bare") + c.Name + "/" + e);
      }
    std::printf("\nThe floor: the same requests replayed raw, no client work (the window over it; the bare side over it):\n");
    for (const char* e : {"Firebird", "PostgreSQL"})
      for (const TCase& c : Cases()) {
        const std::string raw = std::string("BM_Raw") + c.Name + "/" + e;
        reporter.PrintRatio((std::string(e).substr(0, 2) + " " + c.Name + " list").c_str(),
                            std::string("BM_List") + c.Name + "/" + e, raw);
        reporter.PrintRatio((std::string(e).substr(0, 2) + " " + c.Name + " bare").c_str(),
                            std::string("BM_Bare") + c.Name + "/" + e, raw);
      }
    std::printf("\nThe last page over the first (goal <= 2):\n");
    for (const char* e : {"Firebird", "PostgreSQL"}) {
      reporter.PrintRatio((std::string(e) + " list").c_str(), std::string("BM_ListEnd/") + e,
                          std::string("BM_ListHome/") + e);
      reporter.PrintRatio((std::string(e) + " bare").c_str(), std::string("BM_BareEnd/") + e,
                          std::string("BM_BareHome/") + e);
    }
    std::printf("\nDictionary statements sent more than once by the edit window's opening and ten \"next\" (goal 0):\n");
    for (bool pg : {false, true}) {
      TWorld& w = TWorlds::Get(pg);
      if (!w.Statements.count("EditOpen") || !w.Statements.count("EditNext10")) continue;
      const QStringList all = w.Statements["EditOpen"] + w.Statements["EditNext10"];
      QStringList seen, twice;
      for (const QString& s : all) {
        const bool dictionary = s.contains(QLatin1String("FROM DIC_"), Qt::CaseInsensitive) ||
                                s.contains(QLatin1String("FROM G_DIC"), Qt::CaseInsensitive) ||
                                s.contains(QLatin1String("FROM D_LABS"), Qt::CaseInsensitive);
        if (!dictionary) continue;
        if (seen.contains(s) && !twice.contains(s)) twice << s;
        seen << s;
      }
      std::printf("%-12s %lld of %lld\n", pg ? "PostgreSQL" : "Firebird", (long long)twice.size(),
                  (long long)seen.size());
      for (const QString& s : twice) std::printf("  %s\n", qPrintable(s.left(160)));
    }
    for (const auto& [name, log] : GShown) {
      std::printf("\n%s sent:\n", name.c_str());
      for (const auto& e : log) std::printf("  %s %s\n", e.Code.c_str(), e.Body.c_str());
    }
    SetMessages(nullptr);
    TWorlds::EndAll();
    RemoveUserHooks();
    benchmark::Shutdown();
    return 0;
  });
}
