// PostgreSQL through libpq.
#include <libpq-fe.h>

#include <algorithm>
#include <cctype>
#include <exception>
#include <list>
#include <map>
#include <memory>
#include <unordered_map>
#include <unordered_set>

#include "apserver/Database.h"
#include "apserver/ProcText.h"

namespace apserver {

namespace {

struct TResultCloser {
  void operator()(PGresult* r) const { PQclear(r); }
};
using TPgResult = std::unique_ptr<PGresult, TResultCloser>;

std::string ErrorField(const PGresult* ARes, int ACode) {
  const char* v = PQresultErrorField(ARes, ACode);
  return v ? v : "";
}

// The last double-quoted piece of a message ("... integer: \"abc\"").
std::string QuotedValue(const std::string& AMessage) {
  const auto end = AMessage.rfind('"');
  if (end == std::string::npos || end == 0) return {};
  const auto start = AMessage.rfind('"', end - 1);
  if (start == std::string::npos) return {};
  return AMessage.substr(start, end - start + 1);
}

std::string StartsWord(const std::string& ASql) {
  std::size_t i = 0;
  while (i < ASql.size() && (std::isspace(static_cast<unsigned char>(ASql[i])) || ASql[i] == '(')) ++i;
  std::size_t j = i;
  while (j < ASql.size() && std::isalpha(static_cast<unsigned char>(ASql[j]))) ++j;
  return Upper(ASql.substr(i, j - i));
}

std::string QuotedName(const std::string& AName) {
  std::string q = "\"";
  for (char c : AName) {
    q += c;
    if (c == '"') q += '"';
  }
  return q + "\"";
}

// A value of a libpq connection string, quoted.
std::string ConnValue(const std::string& AValue) {
  std::string q = "'";
  for (char c : AValue) {
    if (c == '\\' || c == '\'') q += '\\';
    q += c;
  }
  return q + "'";
}

class TPostgreSQLSession final : public TDbSession {
public:
  explicit TPostgreSQLSession(const TDbConfig& AConfig) {
    // No JIT: a paged list's cursor is planned for all its rows, so on a
    // large table its cost passes JIT's threshold, and compiling takes
    // longer than fetching the one page a client asks for.
    FConnInfo = AConfig.PgConnInfo + " dbname=" + AConfig.PgDatabase +
                " client_encoding=UTF8 options='-c DateStyle=ISO -c IntervalStyle=postgres -c lock_timeout=10s"
                " -c jit=off'";
    // Later keywords of a connection string take the place of earlier ones.
    if (!AConfig.User.empty())
      FConnInfo += " user=" + ConnValue(AConfig.User) + " password=" + ConnValue(AConfig.Password);
    Connect();
  }
  ~TPostgreSQLSession() override {
    if (FConn) PQfinish(FConn);
  }

  TDialect Dialect() const override { return TDialect::PostgreSQL; }
  bool InTransaction() const override { return FExplicit; }

  void Begin() override {
    CloseCursor();
    if (FExplicit) throw EDbError(EDbError::TKind::Other, "transaction already open");
    CheckAlone();
    Simple("BEGIN");
    FExplicit = true;
    FHeld = false;
  }
  void Commit() override {
    CloseCursor();
    if (!FExplicit) return;
    CheckAlone();
    FExplicit = false;
    FHeld = false;
    Simple("COMMIT");
  }
  void Rollback() override {
    CloseCursor();
    if (!FExplicit) return;
    FExplicit = false;
    FHeld = false;
    Simple("ROLLBACK");
  }
  void ExecuteDdl(const std::string& ASql) override {
    CloseCursor();
    CheckAlone();
    Simple(ASql);
  }

  std::optional<TValue> FetchBlob(const std::string& ASql, const std::vector<TParam>& AParams) override {
    FBinaryResults = true;
    try {
      TResult r = Execute(ASql, AParams, 1);
      FBinaryResults = false;
      if (r.Rows.empty() || r.Columns == 0) return std::nullopt;
      return r.Rows[0][0];
    } catch (...) {
      FBinaryResults = false;
      throw;
    }
  }

  // Outside a transaction the statement goes out at once and its answer is
  // read when it is taken; inside one it needs its savepoint and runs then.
  bool SendsAhead() const override { return true; }
  void Send(const std::string& ASql, const std::vector<TParam>& AParams) override {
    CloseCursor();
    if (!FConn) Connect();
    if (FSent) DropSent();
    // Kept as well: should another statement run before it is taken, its
    // answer is let go and TakeSent runs it again.
    TDbSession::Send(ASql, AParams);
    const TParamArrays p(AParams);
    if (FExplicit || p.Binary || FBinaryResults) return;
    // A statement sent ahead is sent again and again (the account's check
    // before every request): parsed and planned once per connection.
    const std::string* name = PreparedName(ASql, static_cast<int>(AParams.size()));
    if (name && PQsendQueryPrepared(FConn, name->c_str(), static_cast<int>(AParams.size()), p.Values.data(),
                                    p.Lengths.data(), p.Formats.data(), 0) == 1) {
      FSent = true;
      return;
    }
  }
  TResult TakeSent() override {
    if (!FSent) return TDbSession::TakeSent();
    FSent = false;
    TPgResult res(PQgetResult(FConn));
    while (PGresult* rest = PQgetResult(FConn)) PQclear(rest);
    return Finish(res.get(), FSentSql, 0, false);
  }

  bool ChecksAhead() const override { return true; }

  // Execute's statement, its query's rows taken from the result as views.
  long long ReadRows(const std::string& ASql, const TRowViews& AOnRow) override {
    struct TLooking {
      const TRowViews*& At;
      ~TLooking() { At = nullptr; }
    } looking{FOnRow = &AOnRow};
    TResult r = Execute(ASql, {}, 0);
    looking.At = nullptr;
    // Rows that came as values: those of a statement that is not a query.
    std::vector<TValueView> views;
    for (const TRow& row : r.Rows) {
      views.assign(row.begin(), row.end());
      AOnRow(views.data(), views.size());
    }
    return r.Affected;
  }

  // Outside a transaction the queries go as one pipeline (one implicit
  // transaction, one snapshot); each result is read as it comes while the
  // database works on the next. Inside one each runs under its savepoint.
  void ReadRowsOfEach(const std::vector<TQueryRows>& AQueries) override {
    if (FExplicit || FBinaryResults || AQueries.size() < 2) return TDbSession::ReadRowsOfEach(AQueries);
    CloseCursor();
    if (!FConn) Connect();
    CheckAlone();  // a check waiting for the session's next statement comes first
    if (FSent) DropSent();
    RestorePinned();
    if (PQenterPipelineMode(FConn) != 1) Throw(nullptr);
    std::size_t queued = 0;
    while (queued < AQueries.size() &&
           PQsendQueryParams(FConn, AQueries[queued].Sql.c_str(), 0, nullptr, nullptr, nullptr, nullptr, 0) == 1)
      ++queued;
    // What libpq says of a send that failed, before the results overwrite it.
    const std::string refused = queued == AQueries.size() ? std::string() : PQerrorMessage(FConn);
    TPgResult failed;            // the first query that failed
    std::exception_ptr thrown;   // what a reader of the rows threw
    if (PQpipelineSync(FConn) == 1) {
      for (std::size_t i = 0; i < queued; ++i) {
        TPgResult res(PQgetResult(FConn));
        while (PGresult* rest = PQgetResult(FConn)) PQclear(rest);
        if (failed || thrown) continue;  // the rest only drained
        const auto st = PQresultStatus(res.get());
        if (st != PGRES_TUPLES_OK && st != PGRES_COMMAND_OK) {
          failed = std::move(res);
          continue;
        }
        try {
          struct TLooking {
            const TRowViews*& At;
            ~TLooking() { At = nullptr; }
          } looking{FOnRow = &AQueries[i].OnRow};
          TResult none;
          AppendRows(none, res.get(), 0, PQntuples(res.get()), true);
        } catch (...) {
          thrown = std::current_exception();
        }
      }
      TPgResult end(PQgetResult(FConn));
    }
    if (PQexitPipelineMode(FConn) != 1) {
      // Answers the pipeline still owes: the connection is past use.
      const std::string msg = PQerrorMessage(FConn);
      PQfinish(FConn);
      FConn = nullptr;
      throw EDbError(EDbError::TKind::ConnectionLost, msg);
    }
    if (thrown) std::rethrow_exception(thrown);
    if (failed || PQstatus(FConn) != CONNECTION_OK) Throw(failed.get());
    if (!refused.empty()) throw EDbError(EDbError::TKind::Other, refused);
    CheckPinned();
  }

  TResult Execute(const std::string& ASql, const std::vector<TParam>& AParams, std::size_t AMaxRows) override {
    CloseCursor();
    // Inside a transaction a failed statement must not spoil the transaction
    // (the client decides what to do with it), so it runs under a savepoint.
    // The savepoint is let go with the next statement's, in the same round
    // trip, or with the transaction's end.
    RestorePinned();
    // A pending check goes in the statement's own pipeline, unless the
    // statement is read row by row or takes binary values.
    const TParamArrays p(AParams);
    const bool streams = Streams(ASql, p, AMaxRows);
    const bool carried = FCheck == TCheckState::Pending && !streams && !p.Binary && !FBinaryResults && Carries(ASql);
    if (!carried) CheckAlone();
    if (FExplicit) {
      if (!streams) return UnderSavepoint(ASql, AParams, AMaxRows);
      Simple(FHeld ? "RELEASE SAVEPOINT tarvo_stmt; SAVEPOINT tarvo_stmt" : "SAVEPOINT tarvo_stmt");
      FHeld = true;
    } else if (carried) {
      return Checked(ASql, AParams, AMaxRows);
    }
    try {
      TResult r = Run(ASql, AParams, AMaxRows);
      CheckPinned();
      return r;
    } catch (const EDbError& e) {
      if (FExplicit && e.Kind != EDbError::TKind::ConnectionLost) Simple("ROLLBACK TO SAVEPOINT tarvo_stmt");
      throw;
    }
  }

  // A cursor sees the snapshot taken when it is declared, whatever the
  // isolation level; outside a transaction it gets one of its own.
  void OpenCursor(const std::string& ASql) override {
    CloseCursor();
    if (!FConn) Connect();
    RestorePinned();
    CheckAlone();
    const bool own = !FExplicit;
    Simple(own ? "BEGIN" : "SAVEPOINT tarvo_stmt");
    try {
      // Through the extended protocol, as every statement runs: one statement, never several.
      TPgResult res(PQexecParams(FConn, ("DECLARE tarvo_page NO SCROLL CURSOR FOR " + ASql).c_str(), 0, nullptr,
                                 nullptr, nullptr, nullptr, 0));
      if (PQresultStatus(res.get()) != PGRES_COMMAND_OK) Throw(res.get());
      if (!own) Simple("RELEASE SAVEPOINT tarvo_stmt");
    } catch (const EDbError& e) {
      if (e.Kind != EDbError::TKind::ConnectionLost) Simple(own ? "ROLLBACK" : "ROLLBACK TO SAVEPOINT tarvo_stmt");
      throw;
    }
    FCursor = own ? TCursor::OwnTransaction : TCursor::InTransaction;
    FFetched = false;
    FLastForm.reset();
  }

  // Outside a transaction the first page runs as the statement it is, with
  // its row limit: planned for the page's rows, where a cursor would be
  // planned for all of them (on a long list a plan that reads the whole
  // range first), and its rows sent as they come, where every FETCH puts
  // its rows into a store first. The transaction's snapshot (repeatable
  // read) stays for the cursor over the rest, declared only when the next
  // page is asked for and moved past the rows given. The page is planned
  // without parallel workers, as that cursor (any cursor) is: a list's page
  // is one user's among many sessions' pages, and a worker started for it
  // cost more than it gave (the first page of 50,000 candidates, a sort of
  // them all for its top rows, ran 100 to 110 ms with a worker and 75 ms
  // without, as long as the cursor of a client reading straight took).
  std::optional<TResult> ReadFirstPage(const std::string& ASql, const std::string& ABase,
                                       std::size_t AMaxRows) override {
    if (FBinaryResults) return std::nullopt;
    if (FExplicit) return FirstPageInTransaction(ABase, AMaxRows);
    CloseCursor();
    if (!FConn) Connect();
    RestorePinned();
    if (FCheck == TCheckState::Pending) {
      BeginCheckedPage();
    } else {
      CheckAlone();  // (a failed one)
      Simple("BEGIN ISOLATION LEVEL REPEATABLE READ; SET LOCAL max_parallel_workers_per_gather = 0");
    }
    TResult r;
    try {
      r = Run(ASql, {}, AMaxRows);
      // A setting changed by the page is undone with its transaction.
      if (!Pinned()) throw EDbError(EDbError::TKind::Other, PinnedRefusal);
    } catch (const EDbError& e) {
      if (e.Kind != EDbError::TKind::ConnectionLost) Simple("ROLLBACK");
      throw;
    }
    if (r.Kind != TResult::TKind::Rows || r.Rows.size() < AMaxRows) {
      Simple("COMMIT");
      return r;
    }
    FCursor = TCursor::OwnTransaction;
    FPendingBase = ABase;
    FPendingMove = r.Rows.size();
    FFetched = true;  // the next fetch is a later page: it may read ahead
    FLastForm = FRowText;
    return r;
  }

  TResult FetchCursor(std::size_t ARows) override {
    if (FCursor == TCursor::None) throw EDbError(EDbError::TKind::Other, "no cursor is open");
    CheckAlone();
    if (FPendingMove) DeclarePending();
    if (FCursor == TCursor::OwnTransaction) {
      TResult r = FetchOwn(ARows);
      if (!Pinned()) {
        CloseCursor();
        CheckPinned();
      }
      return r;
    }
    // A failed fetch must not spoil the client's transaction either.
    Simple("SAVEPOINT tarvo_stmt");
    TPgResult res(PQexec(FConn, ("FETCH FORWARD " + std::to_string(ARows) + " FROM tarvo_page").c_str()));
    if (PQresultStatus(res.get()) != PGRES_TUPLES_OK) {
      FCursor = TCursor::None;
      if (PQstatus(FConn) == CONNECTION_OK) PQclear(PQexec(FConn, "ROLLBACK TO SAVEPOINT tarvo_stmt; CLOSE tarvo_page"));
      Throw(res.get());
    }
    if (!Pinned()) {
      FCursor = TCursor::None;
      Simple("ROLLBACK TO SAVEPOINT tarvo_stmt");
      Simple("CLOSE tarvo_page");
      CheckPinned();
    }
    Simple("RELEASE SAVEPOINT tarvo_stmt");
    TResult r = Rows(res.get(), 0, true);
    r.Kind = TResult::TKind::Rows;
    return r;
  }

  void CloseCursor() override {
    if (FCursor == TCursor::None) return;
    const bool own = FCursor == TCursor::OwnTransaction;
    FCursor = TCursor::None;
    FPendingBase.clear();
    FPendingMove = 0;
    if (!FConn) return;
    DropAhead();
    Simple(own ? "COMMIT" : "CLOSE tarvo_page");
  }

  bool CursorOpen() const override { return FCursor != TCursor::None; }

  // The batch read ahead is taken in while the client reads the page before
  // it, and put into the row form of that page, so that the next page finds
  // its rows ready. A batch that failed fails the next fetch, as it would
  // have there.
  void ReadAheadWhileIdle() override {
    if (FCursor != TCursor::OwnTransaction || !FAheadSent || FAhead || !FLastForm) return;
    FAheadSent = false;
    TPgResult res(PQgetResult(FConn));
    while (PGresult* rest = PQgetResult(FConn)) PQclear(rest);
    if (PQresultStatus(res.get()) != PGRES_TUPLES_OK) {
      FAheadFailed = std::move(res);
      return;
    }
    FAhead = std::move(res);
    FAheadFrom = 0;
    TResult text;
    const std::optional<TRowText> form = FRowText;
    FRowText = FLastForm;
    AppendRows(text, FAhead.get(), 0, PQntuples(FAhead.get()), true);
    FRowText = form;
    FAheadText = std::move(text.Rows);
    FAheadForm = FLastForm;
  }

private:
  // A cursor in a transaction of its own is read ahead: when a batch came
  // whole, the next one is asked for at once and is on its way while this
  // one is put into its form and goes on (within a long fetch, to the
  // session's look at the rows; after it, to the client), so that a long
  // read does not wait for the database each time. A long fetch is read in
  // batches of kBatchRows. The rows are the same either way, from the same
  // cursor and snapshot.
  static constexpr std::size_t kBatchRows = 5000;

  TResult FetchOwn(std::size_t ARows) {
    TResult r;
    r.Kind = TResult::TKind::Rows;
    const std::size_t batch = std::min(ARows, kBatchRows);
    bool ended = false;
    if (FAheadFailed) {
      const TPgResult failed = std::move(FAheadFailed);
      FailOwnFetch(failed.get());
    }
    while (r.Rows.size() < ARows && !ended) {
      if (!FAhead) {
        if (FAheadSent)
          TakeAhead();
        else
          FetchNow(std::min(batch, ARows - r.Rows.size()));
      }
      const std::size_t before = r.Rows.size();
      const int n = PQntuples(FAhead.get());
      const int take = std::min(n - FAheadFrom, static_cast<int>(ARows - before));
      const bool usedUp = FAheadFrom + take == n;
      const bool last = usedUp && static_cast<std::size_t>(n) < FAheadAsked;
      const std::size_t wanted = ARows - before - static_cast<std::size_t>(take);
      if (usedUp && !last && wanted > 0) SendAhead(std::min(batch, wanted));
      if (FAheadForm && FAheadForm == FRowText) {
        // Put into this form while the client was away.
        r.Columns = static_cast<std::size_t>(PQnfields(FAhead.get()));
        r.Rows.insert(r.Rows.end(), std::make_move_iterator(FAheadText.begin() + FAheadFrom),
                      std::make_move_iterator(FAheadText.begin() + FAheadFrom + take));
      } else {
        AppendRows(r, FAhead.get(), FAheadFrom, FAheadFrom + take, true);
      }
      FAheadFrom += take;
      if (usedUp) {
        ended = last;
        ResetAhead();
      }
      if (FRowsRead) FRowsRead(r.Rows, before);
    }
    // Not after a cursor's first fetch: a read that stops at its first page
    // (a grid showing its top rows) leaves no batch behind for the database
    // to read and the cursor's close to wait for.
    if (!ended && !FAhead && !FAheadSent && FFetched) SendAhead(batch);
    FFetched = true;
    FLastForm = FRowText;
    return r;
  }

  // The cursor of a read begun by its first page: declared over the
  // statement without its limit, in the first page's snapshot, and moved
  // past the rows that page gave.
  void DeclarePending() {
    const std::string base = std::move(FPendingBase);
    const std::size_t skip = FPendingMove;
    FPendingBase.clear();
    FPendingMove = 0;
    TPgResult res(PQexecParams(FConn, ("DECLARE tarvo_page NO SCROLL CURSOR FOR " + base).c_str(), 0, nullptr,
                               nullptr, nullptr, nullptr, 0));
    if (PQresultStatus(res.get()) != PGRES_COMMAND_OK) FailOwnFetch(res.get());
    TPgResult moved(PQexec(FConn, ("MOVE FORWARD " + std::to_string(skip) + " IN tarvo_page").c_str()));
    if (PQresultStatus(moved.get()) != PGRES_COMMAND_OK) FailOwnFetch(moved.get());
  }

  void FetchNow(std::size_t ARows) {
    TPgResult res(PQexec(FConn, ("FETCH FORWARD " + std::to_string(ARows) + " FROM tarvo_page").c_str()));
    if (PQresultStatus(res.get()) != PGRES_TUPLES_OK) FailOwnFetch(res.get());
    FAhead = std::move(res);
    FAheadAsked = ARows;
    FAheadFrom = 0;
  }

  void SendAhead(std::size_t ARows) {
    // When it cannot be sent, the next batch is fetched when it is asked for.
    if (PQsendQuery(FConn, ("FETCH FORWARD " + std::to_string(ARows) + " FROM tarvo_page").c_str()) == 1) {
      FAheadSent = true;
      FAheadAsked = ARows;
    }
  }

  void TakeAhead() {
    FAheadSent = false;
    TPgResult res(PQgetResult(FConn));
    while (PGresult* rest = PQgetResult(FConn)) PQclear(rest);
    if (PQresultStatus(res.get()) != PGRES_TUPLES_OK) FailOwnFetch(res.get());
    FAhead = std::move(res);
    FAheadFrom = 0;
  }

  void ResetAhead() {
    FAhead.reset();
    FAheadText.clear();
    FAheadForm.reset();
  }

  // The answer of a batch read ahead is waited for and let go.
  void DropAhead() {
    ResetAhead();
    FAheadFailed.reset();
    if (!FAheadSent) return;
    FAheadSent = false;
    while (PGresult* rest = PQgetResult(FConn)) PQclear(rest);
  }

  [[noreturn]] void FailOwnFetch(const PGresult* ARes) {
    FCursor = TCursor::None;
    FPendingBase.clear();
    FPendingMove = 0;
    ResetAhead();
    FAheadSent = false;
    if (PQstatus(FConn) == CONNECTION_OK) PQclear(PQexec(FConn, "ROLLBACK"));
    Throw(ARes);
  }

  // The name ASql is prepared under on this connection, prepared now when
  // it is not yet; nullptr when it cannot be (the statement then runs when
  // it is taken, and fails there as it would).
  const std::string* PreparedName(const std::string& ASql, int AParams) {
    if (const auto it = FPrepared.find(ASql); it != FPrepared.end()) return &it->second;
    if (FPrepared.size() >= kMaxPrepared) return nullptr;
    std::string name = "tarvo_sent_" + std::to_string(FPrepared.size() + 1);
    TPgResult res(PQprepare(FConn, name.c_str(), ASql.c_str(), AParams, nullptr));
    if (PQresultStatus(res.get()) != PGRES_COMMAND_OK) return nullptr;
    return &FPrepared.emplace(ASql, std::move(name)).first->second;
  }
  static constexpr std::size_t kMaxPrepared = 8;

  void Connect() {
    FPrepared.clear();  // a new connection has none
    FRepeated.Clear();
    FConn = PQconnectdb(FConnInfo.c_str());
    if (PQstatus(FConn) != CONNECTION_OK) {
      const std::string msg = PQerrorMessage(FConn);
      PQfinish(FConn);
      FConn = nullptr;
      throw EDbError(EDbError::TKind::ConnectionLost, msg);
    }
    FPinned.clear();
    for (const char* name : kPinned) {
      const char* v = PQparameterStatus(FConn, name);
      FPinned.emplace_back(name, v ? v : "");
    }
  }

  // ---- Settings the session keeps ----
  // What the server reads of a statement (its literals, its texts, its
  // dates) rests on these; the database reports each change of them, and a
  // statement that changed one is refused once they are back.
  static constexpr const char* kPinned[] = {"standard_conforming_strings", "client_encoding", "DateStyle",
                                            "IntervalStyle"};
  bool Pinned() const {
    if (!FConn) return true;
    for (const auto& [name, value] : FPinned) {
      const char* now = PQparameterStatus(FConn, name.c_str());
      if (!now || value != now) return false;
    }
    return true;
  }
  void RestorePinned() {
    if (Pinned()) return;
    for (const auto& [name, value] : FPinned) {
      std::string literal = "'";
      for (char c : value) literal += c == '\'' ? std::string("''") : std::string(1, c);
      Simple("SET " + name + " TO " + literal + "'");
    }
  }
  void CheckPinned() {
    if (Pinned()) return;
    RestorePinned();
    throw EDbError(EDbError::TKind::Other, PinnedRefusal);
  }
  static constexpr const char* PinnedRefusal = "Ustawienia sesji serwera nie mogą być zmieniane";
  std::vector<std::pair<std::string, std::string>> FPinned;
  // ---- end of the settings the session keeps ----

  [[noreturn]] void Throw(const PGresult* ARes) {
    std::string msg = ARes ? ErrorField(ARes, PG_DIAG_MESSAGE_PRIMARY) : "";
    if (msg.empty()) msg = PQerrorMessage(FConn);
    if (PQstatus(FConn) != CONNECTION_OK) {
      FExplicit = false;
      FHeld = false;
      FCursor = TCursor::None;
      FPendingBase.clear();
      FPendingMove = 0;
      ResetAhead();
      FAheadFailed.reset();
      FAheadSent = false;
      FSent = false;
      PQfinish(FConn);
      FConn = nullptr;
      throw EDbError(EDbError::TKind::ConnectionLost, msg);
    }
    const std::string state = ARes ? ErrorField(ARes, PG_DIAG_SQLSTATE) : "";
    if (state == "23505") throw EDbError(EDbError::TKind::Duplicate, msg, Upper(ErrorField(ARes, PG_DIAG_CONSTRAINT_NAME)));
    if (state == "22P02" || state == "22007" || state == "22008")
      throw EDbError(EDbError::TKind::Conversion, msg, QuotedValue(msg));
    const std::string detail = ARes ? ErrorField(ARes, PG_DIAG_MESSAGE_DETAIL) : "";
    throw EDbError(EDbError::TKind::Other, detail.empty() ? msg : msg + "; " + detail);
  }

  // A statement sent ahead and never taken: its answer is let go.
  void DropSent() {
    FSent = false;
    while (PGresult* rest = PQgetResult(FConn)) PQclear(rest);
  }

  void Simple(const std::string& ASql) {
    if (!FConn) Connect();
    if (FSent) DropSent();
    TPgResult res(PQexec(FConn, ASql.c_str()));
    const auto st = PQresultStatus(res.get());
    if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK) Throw(res.get());
  }

  // The parameters as libpq takes them.
  struct TParamArrays {
    explicit TParamArrays(const std::vector<TParam>& AParams) {
      for (const TParam& p : AParams) {
        Values.push_back(p.Value ? p.Value->data() : nullptr);
        Lengths.push_back(p.Value ? static_cast<int>(p.Value->size()) : 0);
        Formats.push_back(p.Binary ? 1 : 0);
        Binary = Binary || p.Binary;
      }
    }
    std::vector<const char*> Values;
    std::vector<int> Lengths, Formats;
    bool Binary = false;
  };

  TResult Run(const std::string& ASql, const std::vector<TParam>& AParams, std::size_t AMaxRows) {
    if (!FConn) Connect();
    if (FSent) DropSent();
    const TParamArrays p(AParams);
    const bool query = IsQuery(ASql);
    const bool repeatable = AParams.empty() && !FBinaryResults && !FExplicit && query;
    const bool streamed = Streams(ASql, p, AMaxRows);
    if (const std::string* name = repeatable ? FRepeated.Prepared(FConn, ASql) : nullptr) {
      TPgResult res;
      if (streamed && PQsendQueryPrepared(FConn, name->c_str(), 0, nullptr, nullptr, nullptr, 0) == 1) {
        if (std::optional<TResult> r = Streamed(ASql, AMaxRows, res)) return std::move(*r);
      } else {
        res.reset(PQexecPrepared(FConn, name->c_str(), 0, nullptr, nullptr, nullptr, 0));
      }
      if (PQresultStatus(res.get()) == PGRES_TUPLES_OK || PQstatus(FConn) != CONNECTION_OK)
        return Finish(res.get(), ASql, AMaxRows, false);
      // A failure may be its plan's (a table of it changed its columns): the
      // statement is prepared again when it has run again. Outside a
      // transaction it runs afresh now; inside one the failure stands (a
      // paged read then goes on through its cursor).
      FRepeated.Forget(ASql);
      if (PQtransactionStatus(FConn) != PQTRANS_IDLE) return Finish(res.get(), ASql, AMaxRows, false);
    }
    // Binary parameters come with binary results: the one column read is raw bytes.
    const int count = static_cast<int>(AParams.size());
    TPgResult res;
    if (streamed && PQsendQueryParams(FConn, ASql.c_str(), count, nullptr, p.Values.data(), p.Lengths.data(),
                                      p.Formats.data(), 0) == 1) {
      if (std::optional<TResult> r = Streamed(ASql, AMaxRows, res)) {
        if (repeatable) FRepeated.Ran(ASql);
        return std::move(*r);
      }
    } else {
      res.reset(PQexecParams(FConn, ASql.c_str(), count, nullptr, p.Values.data(), p.Lengths.data(),
                             p.Formats.data(), p.Binary || FBinaryResults ? 1 : 0));
    }
    TResult r = Finish(res.get(), ASql, AMaxRows, p.Binary);
    if (repeatable) FRepeated.Ran(ASql);
    return r;
  }

  // A long query whose rows somebody looks at as they are read comes row
  // by row (see Streamed); a short one has no batch to show before its
  // last, and comes whole.
  bool Streams(const std::string& ASql, const TParamArrays& AParams, std::size_t AMaxRows) const {
    return FRowText && FRowsRead && !AParams.Binary && !FBinaryResults && (AMaxRows == 0 || AMaxRows > kBatchRows) &&
           IsQuery(ASql);
  }

  // ---- The check before the next statement ----
  // One piece of a pipeline: a statement (the one prepared under Name when
  // there is one), or a sync where Sql is null.
  struct TPiece {
    const std::string* Sql = nullptr;
    const TParamArrays* Params = nullptr;
    const std::string* Name = nullptr;
    int ResultFormat = 0;
  };
  struct TPipelined {
    std::vector<TPgResult> Results;  // a statement's each, in order; null: never sent or never came
    bool Sent = true;                // every piece went out
    std::string Refused;             // what libpq said of the send it refused
  };

  // The pieces as one pipeline, in one round trip, with a sync after the
  // last: the statements between two syncs stop at the first that fails.
  // When the pipeline cannot be left, the connection is past use: thrown
  // as lost.
  TPipelined Pipeline(const std::vector<TPiece>& APieces) {
    TPipelined out;
    if (PQenterPipelineMode(FConn) != 1) Throw(nullptr);
    std::vector<bool> queued;  // what went out: true a statement, false a sync
    for (const TPiece& piece : APieces) {
      if (!piece.Sql) {
        out.Sent = PQpipelineSync(FConn) == 1;
      } else {
        static const TParamArrays none{std::vector<TParam>()};
        const TParamArrays& p = piece.Params ? *piece.Params : none;
        const int n = static_cast<int>(p.Values.size());
        out.Sent = piece.Name ? PQsendQueryPrepared(FConn, piece.Name->c_str(), n, p.Values.data(), p.Lengths.data(),
                                                    p.Formats.data(), piece.ResultFormat) == 1
                              : PQsendQueryParams(FConn, piece.Sql->c_str(), n, nullptr, p.Values.data(),
                                                  p.Lengths.data(), p.Formats.data(), piece.ResultFormat) == 1;
      }
      if (!out.Sent) break;
      queued.push_back(piece.Sql != nullptr);
    }
    // What libpq says of a send that failed, before the results overwrite it.
    if (!out.Sent) out.Refused = PQerrorMessage(FConn);
    for (const TPiece& piece : APieces)
      if (piece.Sql) out.Results.emplace_back();
    if (PQpipelineSync(FConn) == 1) {
      std::size_t at = 0;
      for (const bool statement : queued) {
        TPgResult res(PQgetResult(FConn));
        if (!statement) continue;  // a sync's own result
        out.Results[at++] = std::move(res);
        while (PGresult* rest = PQgetResult(FConn)) PQclear(rest);
      }
      TPgResult end(PQgetResult(FConn));
    }
    if (PQexitPipelineMode(FConn) != 1) {
      // Answers the pipeline still owes: the connection is past use.
      const std::string msg = PQerrorMessage(FConn);
      PQfinish(FConn);
      FConn = nullptr;
      FExplicit = FHeld = false;
      throw EDbError(EDbError::TKind::ConnectionLost, msg);
    }
    return out;
  }

  // The pending check as a piece of a pipeline (AParams: its parameters,
  // kept by the caller); prepared once per connection.
  TPiece CheckPiece(const TParamArrays& AParams) {
    return {&FCheckSql, &AParams, PreparedName(FCheckSql, static_cast<int>(FCheckParams.size())), 0};
  }

  // Judges the check's result: passed, or failed (a lost connection is
  // thrown as lost; on a failure ACleanUp runs first).
  template <typename F>
  void JudgeCheck(const PGresult* ARes, F ACleanUp) {
    if (PQresultStatus(ARes) == PGRES_TUPLES_OK) {
      FCheck = TCheckState::Passed;
      return;
    }
    if (PQstatus(FConn) != CONNECTION_OK) Throw(ARes);
    FCheck = TCheckState::Failed;
    ACleanUp();
    ThrowCheckFailed();
  }
  [[noreturn]] static void ThrowCheckFailed() {
    throw EDbError(EDbError::TKind::CheckFailed, "Sprawdzenie konta przed poleceniem nie powiodło się");
  }

  // The statements the check goes in the pipeline of: those the client's
  // statements are.
  static bool Carries(const std::string& ASql) {
    const std::string word = StartsWord(ASql);
    return word == "SELECT" || word == "WITH" || word == "INSERT" || word == "UPDATE" || word == "DELETE";
  }

  // The pending check on its own, before a call that does not carry it;
  // inside the client's transaction under a savepoint of its own, so that
  // its failure spoils nothing of it. A failed check fails every call.
  void CheckAlone() {
    if (FCheck == TCheckState::Failed) ThrowCheckFailed();
    if (FCheck != TCheckState::Pending) return;
    if (!FConn) Connect();
    if (FSent) DropSent();
    if (FCursor == TCursor::OwnTransaction) {
      // The cursor's transaction reads its own snapshot, not the account as
      // it stands now: the server looks at the account itself.
      FCheck = TCheckState::Failed;
      ThrowCheckFailed();
    }
    static const std::string mark = "SAVEPOINT tarvo_check", release = "RELEASE SAVEPOINT tarvo_check";
    const TParamArrays params(FCheckParams);
    std::vector<TPiece> pieces;
    if (FExplicit) pieces.push_back({&mark});
    pieces.push_back(CheckPiece(params));
    if (FExplicit) pieces.push_back({&release});
    TPipelined done = Pipeline(pieces);
    if (FExplicit && PQresultStatus(done.Results[0].get()) != PGRES_COMMAND_OK) Throw(done.Results[0].get());
    JudgeCheck(done.Results[FExplicit ? 1 : 0].get(), [&] {
      if (FExplicit) Simple("ROLLBACK TO SAVEPOINT tarvo_check; RELEASE SAVEPOINT tarvo_check");
    });
  }

  // A statement outside a transaction with the pending check before it, in
  // one round trip and one transaction: when the check fails the statement
  // is rolled back with it (it never ran).
  TResult Checked(const std::string& ASql, const std::vector<TParam>& AParams, std::size_t AMaxRows) {
    if (!FConn) Connect();
    if (FSent) DropSent();
    const TParamArrays p(AParams), checkParams(FCheckParams);
    const bool repeatable = AParams.empty() && IsQuery(ASql);
    const std::string* name = repeatable ? FRepeated.Prepared(FConn, ASql) : nullptr;
    TPipelined done = Pipeline({CheckPiece(checkParams), {&ASql, &p, name, 0}});
    JudgeCheck(done.Results[0].get(), [] {});
    PGresult* res = done.Results[1].get();
    if (!done.Sent && PQstatus(FConn) == CONNECTION_OK) throw EDbError(EDbError::TKind::Other, done.Refused);
    if (name && PQresultStatus(res) != PGRES_TUPLES_OK && PQstatus(FConn) == CONNECTION_OK) {
      // As a prepared query's failure is taken elsewhere (see Run): it runs
      // afresh, after the check it passed.
      FRepeated.Forget(ASql);
      TResult r = Run(ASql, AParams, AMaxRows);
      CheckPinned();
      return r;
    }
    TResult r = Finish(res, ASql, AMaxRows, false);
    if (repeatable && !name) FRepeated.Ran(ASql);
    CheckPinned();
    return r;
  }

  // A first page's transaction begun after the pending check, in one round
  // trip: the check in a transaction of its own before it (the page's
  // transaction reads its own snapshot from its first query on).
  void BeginCheckedPage() {
    if (FSent) DropSent();
    static const std::string begin = "BEGIN ISOLATION LEVEL REPEATABLE READ",
                             workers = "SET LOCAL max_parallel_workers_per_gather = 0";
    const TParamArrays checkParams(FCheckParams);
    TPipelined done = Pipeline({CheckPiece(checkParams), {}, {&begin}, {&workers}});
    const bool begun = PQresultStatus(done.Results[1].get()) == PGRES_COMMAND_OK;
    JudgeCheck(done.Results[0].get(), [&] {
      if (begun) Simple("ROLLBACK");
    });
    for (std::size_t i = 1; i < done.Results.size(); ++i) {
      if (PQresultStatus(done.Results[i].get()) == PGRES_COMMAND_OK) continue;
      if (begun && PQstatus(FConn) == CONNECTION_OK) Simple("ROLLBACK");
      Throw(done.Results[i].get());
    }
  }
  // ---- end of the check before the next statement ----

  // AStatements in one pipeline after the release of the statement
  // savepoint before (when one is held), a new one and a pending check; a
  // failed step fails them without a savepoint, a failed check is rolled
  // back to the savepoint and thrown. The pipeline's results, the
  // statements' last.
  TPipelined AfterStatementSavepoint(const std::vector<TPiece>& AStatements) {
    static const std::string release = "RELEASE SAVEPOINT tarvo_stmt", mark = "SAVEPOINT tarvo_stmt";
    const TParamArrays checkParams(FCheckParams);
    std::vector<TPiece> pieces;
    if (FHeld) pieces.push_back({&release});
    pieces.push_back({&mark});
    const std::size_t stepCount = pieces.size();
    const bool checked = FCheck == TCheckState::Pending;
    if (checked) pieces.push_back(CheckPiece(checkParams));
    pieces.insert(pieces.end(), AStatements.begin(), AStatements.end());
    TPipelined done = Pipeline(pieces);
    for (std::size_t i = 0; i < stepCount; ++i) {
      const PGresult* step = done.Results[i].get();
      if (PQresultStatus(step) != PGRES_COMMAND_OK) {
        FHeld = false;
        Throw(step);
      }
    }
    FHeld = true;
    if (checked) JudgeCheck(done.Results[stepCount].get(), [&] { Simple("ROLLBACK TO SAVEPOINT tarvo_stmt"); });
    return done;
  }

  // A statement inside the transaction, with its savepoint and the release
  // of the one before, in one round trip: the three go to the database as
  // one pipeline, which stops at the first that fails. A failed statement
  // is rolled back to its savepoint, and the transaction goes on; a failed
  // savepoint fails the statement without one. A pending check goes between
  // the savepoint and the statement: when it fails, the statement never ran
  // and the transaction is back at the savepoint.
  TResult UnderSavepoint(const std::string& ASql, const std::vector<TParam>& AParams, std::size_t AMaxRows) {
    if (!FConn) Connect();
    if (FSent) DropSent();
    const TParamArrays p(AParams);
    const TPipelined done = AfterStatementSavepoint({{&ASql, &p, nullptr, p.Binary || FBinaryResults ? 1 : 0}});
    try {
      if (!done.Sent && PQstatus(FConn) == CONNECTION_OK) throw EDbError(EDbError::TKind::Other, done.Refused);
      TResult r = Finish(done.Results.back().get(), ASql, AMaxRows, p.Binary);
      CheckPinned();
      return r;
    } catch (const EDbError& e) {
      if (FExplicit && e.Kind != EDbError::TKind::ConnectionLost) Simple("ROLLBACK TO SAVEPOINT tarvo_stmt");
      throw;
    }
  }

  // Inside the client's transaction a first page is the cursor's first
  // fetch, as OpenCursor and FetchCursor read it, but in one round trip:
  // the release of the savepoint before, the savepoint, a pending check,
  // the cursor's declaration and its first fetch go as one pipeline, which
  // stops at the first that fails. A failure rolls back to the savepoint
  // (the cursor with it) and the transaction goes on; the savepoint is let
  // go with the next statement's. The cursor stays for the later pages.
  std::optional<TResult> FirstPageInTransaction(const std::string& ABase, std::size_t AMaxRows) {
    if (Streams(ABase, TParamArrays({}), AMaxRows)) return std::nullopt;
    CloseCursor();
    if (!FConn) Connect();
    if (FSent) DropSent();
    RestorePinned();
    if (FCheck == TCheckState::Failed) ThrowCheckFailed();
    const std::string declare = "DECLARE tarvo_page NO SCROLL CURSOR FOR " + ABase,
                      fetch = "FETCH FORWARD " + std::to_string(AMaxRows) + " FROM tarvo_page";
    const TPipelined done = AfterStatementSavepoint({{&declare}, {&fetch}});
    const PGresult* declared = done.Results[done.Results.size() - 2].get();
    const PGresult* fetched = done.Results.back().get();
    try {
      if (!done.Sent && PQstatus(FConn) == CONNECTION_OK) throw EDbError(EDbError::TKind::Other, done.Refused);
      if (PQresultStatus(declared) != PGRES_COMMAND_OK) Throw(declared);
      if (PQresultStatus(fetched) != PGRES_TUPLES_OK) Throw(fetched);
      if (!Pinned()) throw EDbError(EDbError::TKind::Other, PinnedRefusal);
    } catch (const EDbError& e) {
      if (e.Kind != EDbError::TKind::ConnectionLost) Simple("ROLLBACK TO SAVEPOINT tarvo_stmt");
      RestorePinned();
      throw;
    }
    FCursor = TCursor::InTransaction;
    FFetched = false;
    FLastForm.reset();
    TResult r = Rows(fetched, 0, true);
    r.Kind = TResult::TKind::Rows;
    return r;
  }

  // The answer of query ASql just sent, read row by row (libpq's single-row
  // mode): each row is put into the row text form as it comes and the rows
  // are shown a batch at a time, while the database still reads and sends
  // the rest, where a result read whole is formed only once all of it has
  // come. The rows and their batches are the same either way; rows past
  // AMaxRows are read and let go. Nullopt when the statement failed before
  // its first row, its failure then in AEnd (as a result read whole would
  // be); a failure after rows had come is thrown.
  std::optional<TResult> Streamed(const std::string& ASql, std::size_t AMaxRows, TPgResult& AEnd) {
    PQsetSingleRowMode(FConn);
    TResult r;
    r.Kind = TResult::TKind::Rows;
    if (AMaxRows) r.Rows.reserve(std::min<std::size_t>(AMaxRows, kBatchRows * 4));
    std::size_t shown = 0, came = 0, size = 0;
    while (PGresult* next = PQgetResult(FConn)) {
      TPgResult res(next);
      if (PQresultStatus(next) != PGRES_SINGLE_TUPLE) {
        if (!AEnd) AEnd = std::move(res);
        continue;
      }
      ++came;
      if (AMaxRows && r.Rows.size() >= AMaxRows) continue;
      r.Columns = static_cast<std::size_t>(PQnfields(next));
      AppendRowText(r, next, 0, size);
      if (r.Rows.size() - shown >= kBatchRows) {
        FRowsRead(r.Rows, shown);
        shown = r.Rows.size();
      }
    }
    const auto st = PQresultStatus(AEnd.get());
    if (st != PGRES_TUPLES_OK || (came == 0 && PQntuples(AEnd.get()) > 0)) {
      // A failure, or a result that came whole after all.
      if (came) Throw(AEnd.get());
      if (st == PGRES_TUPLES_OK || st == PGRES_COMMAND_OK) return Finish(AEnd.get(), ASql, AMaxRows, false);
      return std::nullopt;
    }
    if (r.Rows.size() > shown) FRowsRead(r.Rows, shown);
    if (r.Rows.empty()) r.Columns = static_cast<std::size_t>(PQnfields(AEnd.get()));
    r.Affected = static_cast<long long>(r.Rows.size());
    return r;
  }

  static bool IsQuery(const std::string& ASql) {
    const std::string word = StartsWord(ASql);
    return word == "SELECT" || word == "WITH";
  }

  // The queries a session runs again and again (a list's first page on
  // every refresh, its count, a code list each time a window opens): a
  // query run once is remembered, and when the same text comes again it is
  // prepared and from then on only executed, so that PostgreSQL parses,
  // analyses and plans it once per connection. For a list's statement over
  // a wide table (a search's keyset union of every column of the students)
  // that work is most of the statement's time: some 10 to 20 ms where its
  // rows take 1 to 2 ms. A query run only once costs what it did. The plans
  // stay right: PostgreSQL plans a statement without parameters for its
  // values, and plans it anew when a table, index, row policy or function
  // it uses changes or its table is analysed.
  class TRepeatedQueries {
  public:
    // The prepared name of ASql when it ran before (prepared now), else
    // nullptr; nullptr as well when it cannot be prepared (it then runs as
    // any statement does and fails there as it would).
    const std::string* Prepared(PGconn* AConn, const std::string& ASql) {
      if (const auto it = FNames.find(ASql); it != FNames.end()) {
        FOrder.splice(FOrder.begin(), FOrder, it->second.second);
        return &it->second.first;
      }
      if (!FOnce.count(ASql)) return nullptr;
      std::string name = "tarvo_again_" + std::to_string(++FMade);
      TPgResult made(PQprepare(AConn, name.c_str(), ASql.c_str(), 0, nullptr));
      FOnce.erase(ASql);
      if (PQresultStatus(made.get()) != PGRES_COMMAND_OK) return nullptr;
      if (FNames.size() >= kKept) {
        // The least recently used one goes.
        const std::string& old = FOrder.back();
        const auto it = FNames.find(old);
        TPgResult gone(PQexec(AConn, ("DEALLOCATE " + it->second.first).c_str()));
        FNames.erase(it);
        FOrder.pop_back();
      }
      FOrder.push_front(ASql);
      return &FNames.emplace(ASql, std::make_pair(std::move(name), FOrder.begin())).first->second.first;
    }
    // ASql ran as a statement of its own.
    void Ran(const std::string& ASql) {
      if (FOnce.size() >= kRemembered) FOnce.clear();
      FOnce.insert(ASql);
    }
    // ASql's prepared form is not used again (left to the connection's end:
    // the transaction it failed in may not take a DEALLOCATE).
    void Forget(const std::string& ASql) {
      const auto it = FNames.find(ASql);
      if (it == FNames.end()) return;
      FOrder.erase(it->second.second);
      FNames.erase(it);
    }
    // A new connection has none.
    void Clear() {
      FNames.clear();
      FOrder.clear();
      FOnce.clear();
    }

  private:
    static constexpr std::size_t kKept = 16, kRemembered = 64;
    std::unordered_map<std::string, std::pair<std::string, std::list<std::string>::iterator>> FNames;
    std::list<std::string> FOrder;  // most recently used first
    std::unordered_set<std::string> FOnce;
    unsigned long long FMade = 0;
  };

  // The result of statement ASql; ABinary: it had binary parameters.
  TResult Finish(PGresult* ARes, const std::string& ASql, std::size_t AMaxRows, bool ABinary) {
    const bool binary = ABinary;
    const auto st = PQresultStatus(ARes);
    if (st == PGRES_COMMAND_OK) {
      TResult r;
      r.Kind = TResult::TKind::Count;
      const char* n = PQcmdTuples(ARes);
      r.Affected = n && *n ? std::stoll(n) : 0;
      return r;
    }
    if (st != PGRES_TUPLES_OK) Throw(ARes);
    const std::string word = StartsWord(ASql);
    const bool query = word == "SELECT" || word == "WITH" || word == "VALUES" || word == "SHOW" || word == "TABLE";
    TResult r = Rows(ARes, AMaxRows, query && !binary && !FBinaryResults);
    r.Kind = query ? TResult::TKind::Rows : TResult::TKind::Returning;
    return r;
  }

  // The rows of a query's result; in the row text form, shown to whoever
  // looks at the rows as they are read a batch at a time, so that what it
  // does with them (a compressing thread) goes on while the rest are put
  // into the form.
  TResult Rows(const PGresult* ARes, std::size_t AMaxRows, bool AQuery) const {
    TResult r;
    int rows = PQntuples(ARes);
    if (AMaxRows && static_cast<std::size_t>(rows) > AMaxRows) rows = static_cast<int>(AMaxRows);
    if (AQuery && FRowText && FRowsRead) {
      r.Rows.reserve(static_cast<std::size_t>(rows));
      for (int at = 0; at < rows; at += static_cast<int>(kBatchRows)) {
        const std::size_t before = r.Rows.size();
        AppendRows(r, ARes, at, std::min(rows, at + static_cast<int>(kBatchRows)), AQuery);
        FRowsRead(r.Rows, before);
      }
      if (rows == 0) r.Columns = static_cast<std::size_t>(PQnfields(ARes));
    } else {
      AppendRows(r, ARes, 0, rows, AQuery);
    }
    r.Affected = rows;
    return r;
  }

  // Rows AFrom to ATo of ARes appended to AInto. AQuery: the rows of a
  // query, which come in the session's row text form when it has one.
  void AppendRows(TResult& AInto, const PGresult* ARes, int AFrom, int ATo, bool AQuery) const {
    AInto.Columns = static_cast<std::size_t>(PQnfields(ARes));
    const int columns = static_cast<int>(AInto.Columns);
    if (AQuery && FOnRow) {
      // Rows read in place: none is kept.
      std::vector<TValueView> views(AInto.Columns);
      for (int i = AFrom; i < ATo; ++i) {
        for (int c = 0; c < columns; ++c) {
          // A null has length 0: only an empty value asks whether it is one.
          const int length = PQgetlength(ARes, i, c);
          if (length == 0 && PQgetisnull(ARes, i, c))
            views[c].reset();
          else
            views[c].emplace(PQgetvalue(ARes, i, c), static_cast<std::size_t>(length));
        }
        (*FOnRow)(views.data(), views.size());
      }
      return;
    }
    // Room for the rows: a read of many batches grows its rows as a vector
    // grows, not a batch at a time.
    const std::size_t need = AInto.Rows.size() + static_cast<std::size_t>(ATo - AFrom);
    if (need > AInto.Rows.capacity()) AInto.Rows.reserve(std::max(need, AInto.Rows.capacity() * 2));
    if (AQuery && FRowText) {
      std::size_t size = 0;  // the last row's, room for the next
      for (int i = AFrom; i < ATo; ++i) AppendRowText(AInto, ARes, i, size);
      return;
    }
    for (int i = AFrom; i < ATo; ++i) {
      TRow row;
      row.reserve(AInto.Columns);
      for (int c = 0; c < columns; ++c) {
        if (PQgetisnull(ARes, i, c))
          row.emplace_back(std::nullopt);
        else
          row.emplace_back(std::string(PQgetvalue(ARes, i, c), static_cast<std::size_t>(PQgetlength(ARes, i, c))));
      }
      AInto.Rows.push_back(std::move(row));
    }
  }

  // Row ARow of ARes appended to AInto in the session's row text form, one
  // value; ASize: the text's size of the row before, room for this one.
  void AppendRowText(TResult& AInto, const PGresult* ARes, int ARow, std::size_t& ASize) const {
    const TRowText& form = *FRowText;
    const int kept = form.Columns && form.Columns < AInto.Columns ? static_cast<int>(form.Columns)
                                                                   : static_cast<int>(AInto.Columns);
    std::string text;
    text.reserve(ASize + ASize / 4 + 16);
    for (int c = 0; c < kept; ++c) {
      // A null has length 0: only an empty value asks whether it is one.
      const int length = PQgetlength(ARes, ARow, c);
      if (length == 0 && PQgetisnull(ARes, ARow, c))
        form.Null(text);
      else
        form.Value(text, std::string_view(PQgetvalue(ARes, ARow, c), static_cast<std::size_t>(length)));
    }
    form.End(text);
    ASize = text.size();
    TRow row;
    row.emplace_back(std::move(text));
    AInto.Rows.push_back(std::move(row));
  }

  std::string FConnInfo;
  PGconn* FConn = nullptr;
  // Who takes the rows of the query being read in place (ReadRows).
  const TRowViews* FOnRow = nullptr;
  std::map<std::string, std::string> FPrepared;  // statements sent ahead, by text: their prepared names
  TRepeatedQueries FRepeated;
  bool FExplicit = false;
  // A statement's savepoint inside the transaction is not released yet.
  bool FHeld = false;
  bool FBinaryResults = false;
  bool FSent = false;  // a statement sent ahead waits to be taken
  enum class TCursor { None, OwnTransaction, InTransaction } FCursor = TCursor::None;
  // The cursor's batch read ahead: asked for (FAheadSent), or come (FAhead,
  // its rows from FAheadFrom on not yet given); FAheadAsked rows were asked.
  bool FAheadSent = false;
  TPgResult FAhead;
  int FAheadFrom = 0;
  std::size_t FAheadAsked = 0;
  bool FFetched = false;  // the cursor has been fetched from since it opened
  // A read begun by its first page: the statement of its cursor, declared
  // at the first fetch, and the rows to move past then (0: none pending).
  std::string FPendingBase;
  std::size_t FPendingMove = 0;
  // The batch read ahead put into a row form while idle (FAheadForm), the
  // form of the last fetch, and a batch that failed while idle.
  std::vector<TRow> FAheadText;
  std::optional<TRowText> FAheadForm, FLastForm;
  TPgResult FAheadFailed;

};

PGconn* Maintenance(const TDbConfig& AConfig) {
  const std::string info = AConfig.PgConnInfo + " dbname=postgres client_encoding=UTF8";
  PGconn* c = PQconnectdb(info.c_str());
  if (PQstatus(c) != CONNECTION_OK) {
    const std::string msg = PQerrorMessage(c);
    PQfinish(c);
    throw EDbError(EDbError::TKind::ConnectionLost, msg);
  }
  return c;
}

}  // namespace

std::unique_ptr<TDbSession> OpenPostgreSQL(const TDbConfig& AConfig) {
  return std::make_unique<TPostgreSQLSession>(AConfig);
}

bool CreatePostgreSQL(const TDbConfig& AConfig) {
  PGconn* c = Maintenance(AConfig);
  const char* params[] = {AConfig.PgDatabase.c_str()};
  TPgResult exists(PQexecParams(c, "SELECT 1 FROM pg_database WHERE datname = $1", 1, nullptr, params, nullptr, nullptr, 0));
  if (PQresultStatus(exists.get()) == PGRES_TUPLES_OK && PQntuples(exists.get()) > 0) {
    PQfinish(c);
    return false;
  }
  const std::string sql = "CREATE DATABASE " + QuotedName(AConfig.PgDatabase) + " ENCODING 'UTF8' TEMPLATE template0";
  TPgResult res(PQexec(c, sql.c_str()));
  if (PQresultStatus(res.get()) != PGRES_COMMAND_OK) {
    const std::string msg = PQresultErrorMessage(res.get());
    PQfinish(c);
    throw EDbError(EDbError::TKind::Other, msg);
  }
  PQfinish(c);
  return true;
}

void DropPostgreSQL(const TDbConfig& AConfig) {
  PGconn* c = Maintenance(AConfig);
  const std::string sql = "DROP DATABASE IF EXISTS " + QuotedName(AConfig.PgDatabase) + " WITH (FORCE)";
  TPgResult res(PQexec(c, sql.c_str()));
  PQfinish(c);
}

}  // namespace apserver
