#pragma once
// What a window's benchmark compares itself with: the SELECTs the window
// sent, as the stand-in server's request log holds them, sent straight to
// the same database as the stand-in's database gets them for the rows the
// window was given (see RunPg):
// through libpq on PostgreSQL, through the Firebird client on a copy of the
// Firebird database file (the server's engine holds the file itself).

#include <benchmark/benchmark.h>
#include <ibase.h>
#include <libpq-fe.h>

#include <QFile>
#include <QString>
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/ServerFixture.h"
#include "bench/BenchLibpq.h"
#include "bench/BenchLink.h"
#include "bench/BenchRatios.h"

// One statement the window sent: its text and its row limit (0: all rows).
struct TStatement {
  std::string Sql;
  long Limit = 0;
  // A row-limited page the stand-in read on from the read its page before
  // opened, not a statement it ran.
  bool FromCursor = false;
};

// The paging words of a PostgreSQL SELECT as a client asks for a page
// ("SELECT ... LIMIT n" or "... LIMIT n OFFSET m", at its end): the text
// without them, n and m; nullopt for any other shape.
struct TPaging {
  std::string Base;
  long Limit = 0, Skip = 0;
};
namespace bench_paging {
inline bool Space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
inline bool Same(std::string_view AWord, std::string_view AUpper) {
  if (AWord.size() != AUpper.size()) return false;
  for (std::size_t i = 0; i < AWord.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(AWord[i])) != AUpper[i]) return false;
  return true;
}
inline std::optional<long> Number(std::string_view AWord) {
  if (AWord.empty() || AWord.size() > 15) return std::nullopt;
  long n = 0;
  for (char c : AWord) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + (c - '0');
  }
  return n;
}
// The first or the last blank-separated word of AText, taken off it.
inline std::string_view First(std::string_view& AText) {
  while (!AText.empty() && Space(AText.front())) AText.remove_prefix(1);
  std::size_t at = 0;
  while (at < AText.size() && !Space(AText[at])) ++at;
  const std::string_view word = AText.substr(0, at);
  AText.remove_prefix(at);
  return word;
}
inline std::string_view Last(std::string_view& AText) {
  while (!AText.empty() && Space(AText.back())) AText.remove_suffix(1);
  std::size_t at = AText.size();
  while (at > 0 && !Space(AText[at - 1])) --at;
  const std::string_view word = AText.substr(at);
  AText.remove_suffix(AText.size() - at);
  return word;
}
inline std::string_view Trimmed(std::string_view AText) {
  while (!AText.empty() && Space(AText.front())) AText.remove_prefix(1);
  while (!AText.empty() && Space(AText.back())) AText.remove_suffix(1);
  return AText;
}
}  // namespace bench_paging

inline std::optional<TPaging> PgPaging(const std::string& ASql) {
  using namespace bench_paging;
  std::string_view rest = ASql;
  if (!Same(First(rest), "SELECT")) return std::nullopt;
  TPaging p;
  std::string_view before = rest;
  if (const auto skip = Number(Last(before)); skip && Same(Last(before), "OFFSET")) {
    p.Skip = *skip;
    rest = before;
  }
  const auto limit = Number(Last(rest));
  if (!limit || !Same(Last(rest), "LIMIT") || Trimmed(rest).empty()) return std::nullopt;
  p.Base = "SELECT " + std::string(Trimmed(rest));
  p.Limit = *limit;
  return p;
}

// The same of a Firebird SELECT ("SELECT FIRST n [SKIP m] ...").
inline std::optional<TPaging> FbPaging(const std::string& ASql) {
  using namespace bench_paging;
  std::string_view rest = ASql;
  if (!Same(First(rest), "SELECT") || !Same(First(rest), "FIRST")) return std::nullopt;
  TPaging p;
  const auto limit = Number(First(rest));
  if (!limit) return std::nullopt;
  std::string_view after = rest;
  if (Same(First(after), "SKIP")) {
    const auto skip = Number(First(after));
    if (!skip) return std::nullopt;
    p.Skip = *skip;
    rest = after;
  }
  if (Trimmed(rest).empty()) return std::nullopt;
  p.Base = "SELECT " + std::string(Trimmed(rest));
  p.Limit = *limit;
  return p;
}

// Whether AStatement is the page after ASkip rows of the read over ABase
// with row limit ALimit, read on from it by the stand-in.
template <class TParse>
bool ReadsOn(const TStatement& AStatement, TParse AParse, const std::string& ABase, long ALimit, long ASkip) {
  if (!AStatement.FromCursor || AStatement.Limit != ALimit) return false;
  const auto paging = AParse(AStatement.Sql);
  return paging && paging->Limit == ALimit + 1 && paging->Skip == ASkip && paging->Base == ABase;
}

// A Firebird client attachment to a database file, reading statements as a
// client does: prepared, described, fetched into buffers.
class TFbReader {
public:
  explicit TFbReader(const std::string& AFile) {
    std::string dpb;
    dpb.push_back(isc_dpb_version1);
    auto add = [&](char ATag, const std::string& AValue) {
      dpb.push_back(ATag);
      dpb.push_back(static_cast<char>(AValue.size()));
      dpb += AValue;
    };
    add(isc_dpb_user_name, "SYSDBA");
    add(isc_dpb_lc_ctype, "UTF8");
    ISC_STATUS_ARRAY st;
    if (isc_attach_database(st, 0, AFile.c_str(), &FDb, static_cast<short>(dpb.size()), dpb.data()))
      throw std::runtime_error("Firebird: " + Text(st));
  }
  ~TFbReader() {
    ISC_STATUS_ARRAY st;
    if (FDb) isc_detach_database(st, &FDb);
  }
  TFbReader(const TFbReader&) = delete;
  TFbReader& operator=(const TFbReader&) = delete;

  // Runs the statements in one read-committed transaction (AWrite: one that
  // may change rows, as the server's own); each as it stands, a row-limited
  // one read for that many rows, but for the pages the stand-in read on
  // from an open read (see below). The rows read.
  long Run(const std::vector<TStatement>& AStatements, bool AWrite = false) {
    isc_tr_handle tr = Begin(AWrite);
    long rows = 0;
    try {
      for (std::size_t i = 0; i < AStatements.size(); ++i) {
        const TStatement& s = AStatements[i];
        const auto paging = s.Limit > 0 ? FbPaging(s.Sql) : std::nullopt;
        if (!paging || paging->Limit != s.Limit + 1 || paging->Skip != 0 || i + 1 == AStatements.size() ||
            !ReadsOn(AStatements[i + 1], FbPaging, paging->Base, s.Limit, s.Limit)) {
          rows += Read(tr, s);
          continue;
        }
        // A read the stand-in went on with page after page: one cursor over
        // the statement without its paging, its first page's rows and then
        // each later page's.
        long fetched = s.Limit + 1;
        for (long skip = s.Limit;
             i + 1 < AStatements.size() && ReadsOn(AStatements[i + 1], FbPaging, paging->Base, s.Limit, skip);
             skip += s.Limit, ++i)
          fetched += s.Limit;
        rows += Read(tr, {paging->Base, fetched});
      }
    } catch (...) {
      ISC_STATUS_ARRAY st;
      isc_rollback_transaction(st, &tr);
      throw;
    }
    End(tr);
    return rows;
  }

  // A transaction of the caller's, for statements read one by one (Read).
  isc_tr_handle Begin(bool AWrite = false) {
    static const char readTpb[] = {isc_tpb_version3, isc_tpb_read, isc_tpb_read_committed, isc_tpb_rec_version,
                                   isc_tpb_nowait};
    static const char writeTpb[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed, isc_tpb_rec_version,
                                    isc_tpb_wait};
    ISC_STATUS_ARRAY st;
    isc_tr_handle tr = 0;
    if (isc_start_transaction(st, &tr, 1, &FDb, static_cast<unsigned short>(AWrite ? sizeof writeTpb : sizeof readTpb),
                              AWrite ? writeTpb : readTpb))
      throw std::runtime_error("Firebird: " + Text(st));
    return tr;
  }
  void End(isc_tr_handle& ATr, bool ACommit = true) {
    ISC_STATUS_ARRAY st;
    if (ACommit ? isc_commit_transaction(st, &ATr) : isc_rollback_transaction(st, &ATr))
      throw std::runtime_error("Firebird: " + Text(st));
  }

  // One statement in ATr as it stands, up to its row limit: prepared,
  // described, executed, fetched into buffers, dropped. The rows read.
  long Read(isc_tr_handle& ATr, const TStatement& AStatement) {
    ISC_STATUS_ARRAY st;
    isc_stmt_handle h = 0;
    if (isc_dsql_allocate_statement(st, &FDb, &h)) throw std::runtime_error("Firebird: " + Text(st));
    std::vector<char> area(XSQLDA_LENGTH(20));
    auto* out = reinterpret_cast<XSQLDA*>(area.data());
    out->version = SQLDA_VERSION1;
    out->sqln = 20;
    const auto fail = [&] {
      const std::string text = Text(st);
      ISC_STATUS_ARRAY st2;
      isc_dsql_free_statement(st2, &h, DSQL_drop);
      throw std::runtime_error("Firebird: " + text + " in " + AStatement.Sql);
    };
    if (isc_dsql_prepare(st, &ATr, &h, 0, AStatement.Sql.c_str(), 3, out)) fail();
    if (out->sqld > out->sqln) {
      const short n = out->sqld;
      area.assign(XSQLDA_LENGTH(n), 0);
      out = reinterpret_cast<XSQLDA*>(area.data());
      out->version = SQLDA_VERSION1;
      out->sqln = n;
      if (isc_dsql_describe(st, &h, 1, out)) fail();
    }
    std::vector<std::vector<char>> buffers(size_t(out->sqld));
    std::vector<short> nulls(size_t(out->sqld));
    for (int i = 0; i < out->sqld; ++i) {
      XSQLVAR& v = out->sqlvar[i];
      buffers[size_t(i)].resize(size_t(v.sqllen) + 2);
      v.sqldata = buffers[size_t(i)].data();
      v.sqlind = &nulls[size_t(i)];
    }
    if (isc_dsql_execute(st, &ATr, &h, 1, nullptr)) fail();
    if (out->sqld == 0) {  // a statement that returns no rows
      isc_dsql_free_statement(st, &h, DSQL_drop);
      return 0;
    }
    long rows = 0;
    while (AStatement.Limit <= 0 || rows < AStatement.Limit) {
      const ISC_STATUS rc = isc_dsql_fetch(st, &h, 1, out);
      if (rc == 100) break;
      if (rc) fail();
      ++rows;
    }
    isc_dsql_free_statement(st, &h, DSQL_drop);
    return rows;
  }

private:
  static std::string Text(const ISC_STATUS* AStatus) {
    std::string text;
    char buf[512];
    const ISC_STATUS* p = AStatus;
    while (fb_interpret(buf, sizeof buf, &p)) text += std::string(text.empty() ? "" : " ") + buf;
    return text;
  }
  isc_db_handle FDb = 0;
};

// The same statements through libpq, each as the stand-in's database gets
// it for the rows the window was given, in as few round trips as that
// takes. The rows read.
// - No row limit: the statement, read whole.
// - A read's first page (row limit n, the text ending in "LIMIT n+1", the
//   stand-in's paging): the statement as it stands, planned for its limit
//   without parallel workers as the stand-in plans a first page; one round
//   trip (the stand-in's transaction around it goes with it).
// - Its later pages the stand-in read on from that read: a cursor over the
//   statement without its paging, declared in the first page's transaction,
//   moved past the rows the first page gave, then n rows a page.
// - Another page with a skip (not read on): the statement as it stands.
// - A row-limited statement with no LIMIT of its own at its end: with
//   "LIMIT n+1", the rows the stand-in keeps of it (it reads them all).
inline long RunPg(PGconn* APg, const std::vector<TStatement>& AStatements) {
  // The rows of the last query of ASql (one or more statements, one round
  // trip); a transaction left open by a failure is rolled back.
  const auto exec = [&](const std::string& ASql) {
    if (PQsendQuery(APg, ASql.c_str()) != 1) throw std::runtime_error(std::string("libpq: ") + PQerrorMessage(APg));
    long rows = 0;
    std::string error;
    while (PGresult* r = PQgetResult(APg)) {
      const ExecStatusType st = PQresultStatus(r);
      if (st == PGRES_TUPLES_OK)
        rows = PQntuples(r);
      else if (st != PGRES_COMMAND_OK && error.empty())
        error = PQresultErrorMessage(r);
      PQclear(r);
    }
    if (!error.empty()) {
      if (PQtransactionStatus(APg) != PQTRANS_IDLE) PQclear(PQexec(APg, "ROLLBACK"));
      throw std::runtime_error("libpq: " + error + " in " + ASql);
    }
    return rows;
  };
  static const std::string firstPage =
      "BEGIN ISOLATION LEVEL REPEATABLE READ; SET LOCAL max_parallel_workers_per_gather = 0; ";
  const auto goesOn = [](const TStatement& AStatement, const std::string& ABase, long ALimit, long ASkip) {
    return ReadsOn(AStatement, PgPaging, ABase, ALimit, ASkip);
  };
  long rows = 0;
  for (std::size_t i = 0; i < AStatements.size(); ++i) {
    const TStatement& s = AStatements[i];
    if (s.Limit <= 0) {
      rows += exec(s.Sql);
      continue;
    }
    const auto paging = PgPaging(s.Sql);
    if (!paging) {
      rows += exec(s.Sql + "\nLIMIT " + std::to_string(s.Limit + 1));
      continue;
    }
    if (paging->Limit != s.Limit + 1 || paging->Skip != 0) {
      rows += exec(s.Sql);
      continue;
    }
    if (i + 1 == AStatements.size() || !goesOn(AStatements[i + 1], paging->Base, s.Limit, s.Limit)) {
      rows += exec(firstPage + s.Sql + "; COMMIT");
      continue;
    }
    rows += exec(firstPage + s.Sql);
    std::string declare = "DECLARE BENCH_C NO SCROLL CURSOR FOR " + paging->Base + "; MOVE FORWARD " +
                          std::to_string(s.Limit + 1) + " IN BENCH_C; ";
    for (long skip = s.Limit; i + 1 < AStatements.size() && goesOn(AStatements[i + 1], paging->Base, s.Limit, skip);
         skip += s.Limit) {
      ++i;
      const bool end = i + 1 == AStatements.size() ||
                       !goesOn(AStatements[i + 1], paging->Base, s.Limit, skip + s.Limit);
      rows += exec(declare + "FETCH FORWARD " + std::to_string(s.Limit) + " FROM BENCH_C" + (end ? "; COMMIT" : ""));
      declare.clear();
    }
  }
  return rows;
}

// A case's statements, one a line with its row limit (--show).
inline void PrintCaseStatements(bool APostgres, const char* ACase, const std::vector<TStatement>& AStatements) {
  std::printf("%s/%s:\n", APostgres ? "PostgreSQL" : "Firebird", ACase);
  for (const auto& st : AStatements) std::printf("  [%ld] %s\n", st.Limit, st.Sql.c_str());
}

// The "02" SELECTs of the server's request log since its last clear.
inline std::vector<TStatement> LoggedSelects(TServerFixture& AServer) {
  std::vector<TStatement> out;
  for (const auto& e : AServer.RequestLog()) {
    if (e.Code != "02") continue;
    std::string sql = e.Body;
    if (const auto mark = sql.rfind("{#}"); mark != std::string::npos) sql.erase(mark);
    long limit = 0;
    try {
      limit = e.RowLimit.empty() ? 0 : std::stol(e.RowLimit);
    } catch (...) {
    }
    out.push_back({sql, limit, e.Run == "cursor"});
  }
  return out;
}

// A Firebird client reader of a copy of the server's database file, taken
// with the server idle after the rows were made.
inline std::unique_ptr<TFbReader> FirebirdCopyReader(TServerFixture& AServer, const char* ACopy = "bench-copy.fdb") {
  std::string dir = AServer.StorageRoot();
  dir.erase(dir.rfind('/'));
  const QString from = QString::fromStdString(dir + "/tarvo.fdb"), to = QString::fromStdString(dir + "/" + ACopy);
  QFile::remove(to);
  if (!QFile::copy(from, to)) throw std::runtime_error("the Firebird database could not be copied");
  return std::make_unique<TFbReader>(to.toStdString());
}

// The engine's straight reader of a server's database: on PostgreSQL a
// libpq role of this run (ARolePrefix) allowed to read ATables, which reads
// every row of each of them past its row policies; on Firebird a copy of the
// file. Made after the rows are in place.
class TDirectReader {
public:
  // APolicyTables: tables under row policies the reader reads past besides
  // those of ATables whose row security is on (a table read through a view
  // of ATables).
  TDirectReader(TServerFixture& AServer, bool APostgres, const std::string& ARolePrefix,
                std::initializer_list<const char*> ATables,
                std::initializer_list<const char*> APolicyTables = {"E_STUDENTS"}) {
    if (!APostgres) {
      FFb = FirebirdCopyReader(AServer);
      return;
    }
    FPg = std::make_unique<TLibpqReader>(AServer, ARolePrefix, ATables);
    const std::string role = FPg->Role();
    // A table whose rows the policies hide from this role would be read
    // as (nearly) empty, cheaper than what the window is given.
    const auto upper = [](std::string AName) {
      for (char& c : AName) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      return AName;
    };
    std::set<std::string> policed;
    for (const char* table : APolicyTables) policed.insert(upper(table));
    for (const char* table : ATables) {
      const std::string sql = "SELECT 1 FROM pg_class WHERE relkind = 'r' AND relrowsecurity AND relname = lower('" +
                              std::string(table) + "')";
      PGresult* r = PQexec(FPg->Pg(), sql.c_str());
      const bool ok = PQresultStatus(r) == PGRES_TUPLES_OK;
      const bool on = ok && PQntuples(r) > 0;
      PQclear(r);
      if (!ok) throw std::runtime_error(std::string("the row security of ") + table + " could not be read");
      if (on) policed.insert(upper(table));
    }
    for (const std::string& table : policed)
      if (AServer.Sql("CREATE POLICY " + role + "_all ON " + table + " FOR SELECT TO " + role + " USING (true)")
              .rfind("OK", 0) != 0)
        throw std::runtime_error("the libpq reader's row policy could not be made");
    // Without JIT, as the stand-in's sessions.
    PGresult* r = PQexec(FPg->Pg(), "SET jit = off");
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
    PQclear(r);
    if (!ok) throw std::runtime_error("the libpq reader's settings could not be made");
  }
  // The statements sent straight; the rows read.
  long Run(const std::vector<TStatement>& AStatements) {
    return FPg ? RunPg(FPg->Pg(), AStatements) : FFb->Run(AStatements);
  }

private:
  std::unique_ptr<TLibpqReader> FPg;
  std::unique_ptr<TFbReader> FFb;
};

// Statements that change rows, sent straight in one transaction as the
// server sends its own: on PostgreSQL a libpq role of this run (ARolePrefix)
// that may read and change ATables past their row policies, without JIT as
// the stand-in's sessions; on Firebird a copy of the file of its own. SELECTs
// among them are read whole. Made after the rows are in place.
class TStraightWriter {
public:
  TStraightWriter(TServerFixture& AServer, bool APostgres, const std::string& ARolePrefix,
                  std::initializer_list<const char*> ATables) {
    if (!APostgres) {
      FFb = FirebirdCopyReader(AServer, "bench-write.fdb");
      return;
    }
    FPg = std::make_unique<TLibpqReader>(AServer, ARolePrefix, ATables);
    const std::string role = FPg->Role();
    for (const char* table : ATables)
      if (AServer.Sql("GRANT INSERT, UPDATE ON " + std::string(table) + " TO " + role).rfind("OK", 0) != 0 ||
          AServer.Sql("CREATE POLICY " + role + "_all ON " + table + " FOR ALL TO " + role +
                      " USING (true) WITH CHECK (true)")
                  .rfind("OK", 0) != 0)
        throw std::runtime_error("the libpq writer's rights could not be given");
    // Rows inserted take their keys from the tables' sequences.
    if (AServer.Sql("GRANT USAGE ON ALL SEQUENCES IN SCHEMA public TO " + role).rfind("OK", 0) != 0)
      throw std::runtime_error("the libpq writer's sequences could not be given");
    Exec("SET jit = off");
  }
  // The statements in one transaction; the rows their SELECTs read.
  long Run(const std::vector<TStatement>& AStatements) {
    if (FFb) return FFb->Run(AStatements, true);
    Exec("BEGIN");
    long rows = 0;
    try {
      for (const TStatement& s : AStatements) rows += Exec(s.Sql);
    } catch (...) {
      PQclear(PQexec(FPg->Pg(), "ROLLBACK"));
      throw;
    }
    Exec("COMMIT");
    return rows;
  }

private:
  long Exec(const std::string& ASql) {
    PGresult* r = PQexec(FPg->Pg(), ASql.c_str());
    const ExecStatusType status = PQresultStatus(r);
    const bool ok = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
    const long rows = status == PGRES_TUPLES_OK ? PQntuples(r) : 0;
    const std::string error = ok ? std::string() : PQresultErrorMessage(r);
    PQclear(r);
    if (!ok) throw std::runtime_error("libpq: " + error + " in " + ASql);
    return rows;
  }
  std::unique_ptr<TLibpqReader> FPg;
  std::unique_ptr<TFbReader> FFb;
};

// The engine's world, or none with the benchmark skipped for its problem.
template <class TWorld>
TWorld* ReadyBenchWorld(benchmark::State& AState, bool APostgres) {
  TWorld& w = TBenchWorlds<TWorld>::Get(APostgres);
  if (w.Ready()) return &w;
  AState.SkipWithError(w.Problem().c_str());
  return nullptr;
}

// A case's SELECTs (the world's Statements) sent straight (its Direct),
// timed; skipped when they fail or read no row.
template <class TWorld, class TCase>
void BenchDirectCase(benchmark::State& AState, bool APostgres, TCase ACase, const char* ACaseName) {
  TWorld* w = ReadyBenchWorld<TWorld>(AState, APostgres);
  if (!w) return;
  std::vector<TStatement> statements;
  try {
    statements = w->Statements(ACase);
    if (w->Direct(statements) <= 0) throw std::runtime_error(std::string(ACaseName) + ": no rows read");
  } catch (const std::exception& e) {
    AState.SkipWithError(e.what());
    return;
  }
  for (auto _ : AState) benchmark::DoNotOptimize(w->Direct(statements));
}

// The name of a case's benchmark: its kind (BM_Window or BM_Direct), the
// engine, the case.
inline std::string WindowBenchName(const char* AKind, bool APostgres, const char* ACaseName) {
  return std::string(AKind) + "/" + (APostgres ? "PostgreSQL" : "Firebird") + "/" + ACaseName;
}

// Every case on both engines, through the window and straight, each
// ARuns times (medians kept).
template <class TCase>
void RegisterWindowBenchmarks(const std::vector<TCase>& ACases, const char* const* ANames,
                              void (*AWindow)(benchmark::State&, bool, TCase),
                              void (*ADirect)(benchmark::State&, bool, TCase), int ARuns) {
  for (bool pg : {false, true})
    for (TCase c : ACases)
      for (const bool window : {true, false})
        benchmark::RegisterBenchmark(WindowBenchName(window ? "BM_Window" : "BM_Direct", pg, ANames[c]).c_str(),
                                     window ? AWindow : ADirect, pg, c)
            ->Unit(benchmark::kMillisecond)
            ->Repetitions(ARuns)
            ->ReportAggregatesOnly(true)
            ->UseRealTime();
}

// Each case's window time over its straight time, per engine.
template <class TCase>
void PrintWindowRatios(const TMedianReporter& AReporter, const std::vector<TCase>& ACases, const char* const* ANames) {
  for (bool pg : {false, true})
    for (TCase c : ACases) {
      const std::string label = std::string(pg ? "PG " : "FB ") + ANames[c];
      AReporter.PrintRatio(label.c_str(), WindowBenchName("BM_Window", pg, ANames[c]),
                           WindowBenchName("BM_Direct", pg, ANames[c]));
    }
}

// Reads "<ASizeArg>N" (at least AMinimum), "--runs=N" (at least 1) and
// "--show" off the command line, leaving the rest to the benchmark library.
inline void ReadWindowBenchArgs(int& argc, char** argv, const char* ASizeArg, long long AMinimum, long long& ASize,
                                int& ARuns, bool& AShow) {
  const std::size_t size = std::strlen(ASizeArg);
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], ASizeArg, size) == 0)
      ASize = std::max(AMinimum, std::atoll(argv[i] + size));
    else if (std::strncmp(argv[i], "--runs=", 7) == 0)
      ARuns = std::max(1, std::atoi(argv[i] + 7));
    else if (std::strcmp(argv[i], "--show") == 0)
      AShow = true;
    else
      argv[kept++] = argv[i];
  }
  argc = kept;
}

// Registers and runs the cases, then prints ATitle and the ratios; 1 when
// the benchmark library was given arguments it does not know.
template <class TCase>
int RunWindowBenchmarks(int& argc, char** argv, const std::vector<TCase>& ACases, const char* const* ANames,
                        void (*AWindow)(benchmark::State&, bool, TCase),
                        void (*ADirect)(benchmark::State&, bool, TCase), int ARuns, const std::string& ATitle) {
  RegisterWindowBenchmarks<TCase>(ACases, ANames, AWindow, ADirect, ARuns);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  TMedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\n%s\n", ATitle.c_str());
  PrintWindowRatios<TCase>(reporter, ACases, ANames);
  return 0;
}
