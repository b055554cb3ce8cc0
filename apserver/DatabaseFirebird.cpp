// Firebird 3 through the classic C API; the embedded engine opens the
// database file in this process.
#include <ibase.h>

#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <utility>
#include <unistd.h>

#include "apserver/Database.h"

namespace apserver {

namespace {

constexpr short kSqlBoolean = 32764;  // SQL_BOOLEAN of Firebird 3
constexpr short kSqlNull = 32766;

struct TSqlda {
  XSQLDA* Ptr = nullptr;
  explicit TSqlda(short AVars) { Alloc(AVars); }
  ~TSqlda() { Free(); }
  TSqlda(const TSqlda&) = delete;
  TSqlda& operator=(const TSqlda&) = delete;
  void Alloc(short AVars) {
    Free();
    if (AVars < 1) AVars = 1;
    Ptr = static_cast<XSQLDA*>(calloc(1, XSQLDA_LENGTH(AVars)));
    Ptr->version = SQLDA_VERSION1;
    Ptr->sqln = AVars;
  }
  void Free() {
    if (!Ptr) return;
    for (short i = 0; i < Ptr->sqln; ++i) {
      free(Ptr->sqlvar[i].sqldata);
      free(Ptr->sqlvar[i].sqlind);
    }
    free(Ptr);
    Ptr = nullptr;
  }
};

std::string StatusText(const ISC_STATUS* AStatus) {
  std::string text;
  const ISC_STATUS* p = AStatus;
  char buf[1024];
  while (fb_interpret(buf, sizeof buf, &p) > 0) {
    if (!text.empty()) text += "; ";
    text += buf;
  }
  return text;
}

// The first string argument that follows error code ACode in the vector.
std::optional<std::string> StringArgOf(const ISC_STATUS* AStatus, ISC_STATUS ACode) {
  bool inCode = false;
  for (const ISC_STATUS* p = AStatus; *p != isc_arg_end;) {
    const ISC_STATUS kind = p[0];
    if (kind == isc_arg_gds) {
      inCode = p[1] == ACode;
      p += 2;
    } else if (kind == isc_arg_string || kind == isc_arg_interpreted || kind == isc_arg_sql_state) {
      if (inCode && kind == isc_arg_string) return std::string(reinterpret_cast<const char*>(p[1]));
      p += 2;
    } else if (kind == isc_arg_cstring) {
      if (inCode) return std::string(reinterpret_cast<const char*>(p[2]), static_cast<std::size_t>(p[1]));
      p += 3;
    } else {
      p += 2;
    }
  }
  return std::nullopt;
}

bool HasCode(const ISC_STATUS* AStatus, ISC_STATUS ACode) {
  for (const ISC_STATUS* p = AStatus; *p != isc_arg_end;) {
    if (p[0] == isc_arg_gds && p[1] == ACode) return true;
    p += p[0] == isc_arg_cstring ? 3 : 2;
  }
  return false;
}

// A write refused because the statement ran in a read-only transaction:
// an EDbError as any other failure, told apart where the statement then
// runs again in a transaction that may write.
class EReadOnlyRefused final : public EDbError {
public:
  explicit EReadOnlyRefused(const std::string& AText) : EDbError(TKind::Other, AText) {}
};

[[noreturn]] void Throw(const ISC_STATUS* AStatus) {
  const std::string text = StatusText(AStatus);
  if (HasCode(AStatus, isc_unique_key_violation)) {
    throw EDbError(EDbError::TKind::Duplicate, text, StringArgOf(AStatus, isc_unique_key_violation).value_or(""));
  }
  if (HasCode(AStatus, isc_no_dup))
    throw EDbError(EDbError::TKind::Duplicate, text, StringArgOf(AStatus, isc_no_dup).value_or(""));
  if (HasCode(AStatus, isc_convert_error))
    throw EDbError(EDbError::TKind::Conversion, text, "\"" + StringArgOf(AStatus, isc_convert_error).value_or("") + "\"");
  if (HasCode(AStatus, isc_network_error) || HasCode(AStatus, isc_att_shutdown) ||
      HasCode(AStatus, isc_shutdown) || HasCode(AStatus, isc_bad_db_handle))
    throw EDbError(EDbError::TKind::ConnectionLost, text);
  if (HasCode(AStatus, isc_read_only_trans)) throw EReadOnlyRefused(text);
  throw EDbError(EDbError::TKind::Other, text);
}

std::string Pad2(int v) {
  return v < 10 ? "0" + std::to_string(v) : std::to_string(v);
}

std::string DateText(const std::tm& t) {
  char b[40];
  std::snprintf(b, sizeof b, "%04d-%02d-%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
  return b;
}

std::string TimeText(const std::tm& t) {
  return Pad2(t.tm_hour) + ":" + Pad2(t.tm_min) + ":" + Pad2(t.tm_sec);
}

// Fraction of ISC_TIME (1/10000 s) with trailing zeros cut, at least one digit.
std::string FractionText(ISC_TIME ATime) {
  char b[8];
  std::snprintf(b, sizeof b, "%04u", static_cast<unsigned>(ATime % 10000));
  std::string f = b;
  while (f.size() > 1 && f.back() == '0') f.pop_back();
  return f;
}

std::string ScaledText(long long AValue, short AScale) {
  if (AScale >= 0) {
    std::string s = std::to_string(AValue);
    for (short i = 0; i < AScale; ++i) s += '0';
    return s;
  }
  const bool neg = AValue < 0;
  unsigned long long v = neg ? 0ULL - static_cast<unsigned long long>(AValue) : static_cast<unsigned long long>(AValue);
  std::string digits = std::to_string(v);
  const std::size_t scale = static_cast<std::size_t>(-AScale);
  if (digits.size() <= scale) digits.insert(0, scale - digits.size() + 1, '0');
  digits.insert(digits.size() - scale, ".");
  return neg ? "-" + digits : digits;
}

template <typename T>
T Load(const XSQLVAR& AVar) {
  T x;
  std::memcpy(&x, AVar.sqldata, sizeof x);
  return x;
}

template <typename T>
std::string FloatText(T AValue) {
  char b[64];
  auto r = std::to_chars(b, b + sizeof b, AValue);
  return std::string(b, r.ptr);
}

class TFirebirdSession final : public TDbSession {
public:
  explicit TFirebirdSession(const TDbConfig& AConfig)
      : FFile(AConfig.FirebirdFile), FUser(AConfig.User), FRole(AConfig.Role), FRewrite(AConfig.Rewrite) {
    Attach();
  }

  ~TFirebirdSession() override {
    ISC_STATUS_ARRAY st;
    FCursor.reset();
    FSentPrepared.reset();
    if (FCursorTr) isc_rollback_transaction(st, &FCursorTr);
    EndKeptRead();
    if (FTr) isc_rollback_transaction(st, &FTr);
    if (FDb) isc_detach_database(st, &FDb);
  }

  TDialect Dialect() const override { return TDialect::Firebird; }
  bool InTransaction() const override { return FExplicit; }

  void Begin() override {
    CloseCursor();
    if (FExplicit) throw EDbError(EDbError::TKind::Other, "transaction already open");
    StartTransaction(FTr, TTransactionKind::Committed);
    FExplicit = true;
  }
  void Commit() override {
    CloseCursor();
    if (!FTr) return;
    ISC_STATUS_ARRAY st;
    FExplicit = false;
    if (isc_commit_transaction(st, &FTr)) {
      ISC_STATUS_ARRAY st2;
      if (FTr) isc_rollback_transaction(st2, &FTr);
      FTr = 0;
      Throw(st);
    }
  }
  void Rollback() override {
    CloseCursor();
    FExplicit = false;
    if (!FTr) return;
    ISC_STATUS_ARRAY st;
    if (isc_rollback_transaction(st, &FTr)) {
      FTr = 0;
      Throw(st);
    }
  }

  std::optional<TValue> FetchBlob(const std::string& ASql, const std::vector<TParam>& AParams) override {
    // The bytes as they are, whatever form the session's rows take.
    const std::optional<TRowText> form = std::exchange(FRowText, std::nullopt);
    TResult r;
    try {
      r = Execute(ASql, AParams, 1);
    } catch (...) {
      FRowText = form;
      throw;
    }
    FRowText = form;
    if (r.Rows.empty() || r.Columns == 0) return std::nullopt;
    return r.Rows[0][0];
  }

  void ExecuteDdl(const std::string& ASql) override {
    CloseCursor();
    if (FExplicit) Rollback();
    StartTransaction(FTr, TTransactionKind::Committed);
    ISC_STATUS_ARRAY st;
    if (isc_dsql_execute_immediate(st, &FDb, &FTr, 0, ASql.c_str(), 3, nullptr)) {
      ISC_STATUS_ARRAY st2;
      isc_rollback_transaction(st2, &FTr);
      FTr = 0;
      Throw(st);
    }
    Commit();
  }

  // Outside the client's transaction a query runs in a read-only
  // transaction of its own, which reads what one that may write would read:
  // the engine writes the start and end of a transaction that may write to
  // the database file, synchronously (forced writes), 0.25-0.7 ms against
  // some 0.03 ms for a read-only one. Everything else runs in a transaction
  // that may write and commits: a statement that is no query, a query that
  // takes a generator's value or locks its rows, and a query whose write the
  // engine refuses in the read-only one (a selectable procedure that
  // writes), which then runs again from its start as it always ran.
  TResult Execute(const std::string& ASql, const std::vector<TParam>& AParams, std::size_t AMaxRows) override {
    if (!FExplicit && MayOnlyRead(ASql)) {
      struct TNoQuery {};
      try {
        return Transacted(TTransactionKind::ReadOnly, [&] {
          TPrepared prepared;
          Prepare(prepared, FTr, ASql);
          if (prepared.Type != isc_info_sql_stmt_select) throw TNoQuery{};
          return Run(prepared, AParams, AMaxRows);
        });
      } catch (const TNoQuery&) {
      } catch (const EReadOnlyRefused&) {
      }
    }
    return Transacted(TTransactionKind::Committed, [&] {
      TPrepared prepared;
      Prepare(prepared, FTr, ASql);
      return Run(prepared, AParams, AMaxRows);
    });
  }

  // The statement sent ahead is the same again and again (the account's
  // check before every request): prepared once per attachment, kept until
  // another takes its place, a run of it fails, or the attachment ends.
  // Outside the client's transaction it is a query read in the kept
  // read-only transaction (KeptRead), so that a check starts no transaction.
  TResult TakeSent() override {
    if (FExplicit) return Transacted(TTransactionKind::ReadOnly, [&] { return RunSent(FTr); });
    CloseCursor();
    return InKeptRead([&](isc_tr_handle& ATr) { return RunSent(ATr); });
  }

  // Outside a transaction the cursor reads in a snapshot transaction of its
  // own. Inside the client's (read committed) transaction it is the open
  // statement of that transaction, which sees what others commit meanwhile.
  void OpenCursor(const std::string& ASql) override {
    CloseCursor();
    const bool own = !FExplicit;
    if (own) StartTransaction(FCursorTr, TTransactionKind::Snapshot);
    ExecuteCursor(ASql, own);
  }

  // Outside a transaction the first page runs as the statement it is, with
  // its FIRST: planned for the page's rows, where a cursor over the statement
  // without it is planned for all of them (for an ordered page from the
  // middle of a list a sort of the whole range: 0.45 s against 3 ms among
  // 100,000 students). Its snapshot transaction stays for the cursor over
  // the rest, opened past the rows given when the next page is asked for.
  std::optional<TResult> ReadFirstPage(const std::string& ASql, const std::string& ABase,
                                       std::size_t AMaxRows) override {
    if (FExplicit || ABase.rfind("SELECT ", 0) != 0) return std::nullopt;
    CloseCursor();
    // A read-only snapshot where the statement may only read (as Execute's
    // queries); a first page whose write the engine refuses there runs again
    // in a snapshot that may write, as it always ran. The cursor over the
    // rest reads in the same snapshot (only a selectable procedure that
    // writes past the first page's rows could find it read-only there; the
    // procedures of the stand-in's database only read).
    bool reading = MayOnlyRead(ASql);
    TResult r;
    while (true) {
      StartTransaction(FCursorTr, reading ? TTransactionKind::ReadingSnapshot : TTransactionKind::Snapshot);
      try {
        TPrepared prepared;
        Prepare(prepared, FCursorTr, ASql);
        r = Run(prepared, {}, AMaxRows, &FCursorTr);
        break;
      } catch (const EReadOnlyRefused&) {
        Abandon(FCursorTr);
        if (!reading) throw;
        reading = false;
      } catch (...) {
        Abandon(FCursorTr);
        throw;
      }
    }
    FPendingBase = ABase;
    FPendingSkip = r.Rows.size();
    if (r.Kind != TResult::TKind::Rows || r.Rows.size() < AMaxRows) CloseCursor();
    return r;
  }

  TResult FetchCursor(std::size_t ARows) override {
    if (!FCursor && !FPendingBase.empty()) {
      const std::string base = std::exchange(FPendingBase, std::string());
      ExecuteCursor("SELECT SKIP " + std::to_string(FPendingSkip) + " " + base.substr(7), true);
    }
    return FetchOpenCursor(ARows);
  }

  void CloseCursor() override {
    if (!FCursor && FPendingBase.empty()) return;
    FCursor.reset();
    FPendingBase.clear();
    EndReading(FCursorTr);
  }

  bool CursorOpen() const override { return FCursor != nullptr || !FPendingBase.empty(); }

private:
  // The cursor over ASql in the cursor's own transaction (AOwn) or the
  // client's; a failure ends its own transaction.
  void ExecuteCursor(const std::string& ASql, bool AOwn) {
    isc_tr_handle& tr = AOwn ? FCursorTr : FTr;
    const bool own = AOwn;
    auto c = std::make_unique<TPrepared>();
    try {
      Prepare(*c, tr, ASql);
      if (c->Type != isc_info_sql_stmt_select && c->Type != isc_info_sql_stmt_select_for_upd)
        throw EDbError(EDbError::TKind::Other, "a cursor needs a query");
      ISC_STATUS_ARRAY st;
      if (isc_dsql_execute(st, &tr, &c->Stmt.H, 1, nullptr)) Throw(st);
    } catch (...) {
      c.reset();
      if (own) Abandon(FCursorTr);
      FCursorTr = 0;
      throw;
    }
    FCursor = std::move(c);
  }

  TResult FetchOpenCursor(std::size_t ARows) {
    if (!FCursor) throw EDbError(EDbError::TKind::Other, "no cursor is open");
    isc_tr_handle& tr = FCursorTr ? FCursorTr : FTr;
    TResult r;
    r.Kind = TResult::TKind::Rows;
    r.Columns = static_cast<std::size_t>(FCursor->Out.Ptr->sqld);
    try {
      ISC_STATUS_ARRAY st;
      while (r.Rows.size() < ARows) {
        const ISC_STATUS rc = isc_dsql_fetch(st, &FCursor->Stmt.H, 1, FCursor->Out.Ptr);
        if (rc == 100) break;
        if (rc) Throw(st);
        r.Rows.push_back(ReadRow(FCursor->Out.Ptr, tr, true));
      }
    } catch (...) {
      CloseCursor();
      throw;
    }
    return r;
  }

  void Attach() {
    std::string dpb;
    dpb.push_back(isc_dpb_version1);
    auto add = [&](char ATag, const std::string& AValue) {
      dpb.push_back(ATag);
      dpb.push_back(static_cast<char>(AValue.size()));
      dpb += AValue;
    };
    add(isc_dpb_user_name, FUser.empty() ? std::string("SYSDBA") : FUser);
    add(isc_dpb_lc_ctype, "UTF8");
    if (!FRole.empty()) add(isc_dpb_sql_role_name, FRole);
    ISC_STATUS_ARRAY st;
    if (isc_attach_database(st, 0, FFile.c_str(), &FDb, static_cast<short>(dpb.size()), dpb.data())) {
      FDb = 0;
      const std::string text = StatusText(st);
      throw EDbError(EDbError::TKind::ConnectionLost, text);
    }
  }

  // Snapshot: one snapshot for the whole transaction (the paged cursor's);
  // Committed: read committed, as every statement runs; ReadOnly: read
  // committed, reading only; ReadingSnapshot: a snapshot, reading only.
  enum class TTransactionKind { Committed, Snapshot, ReadOnly, ReadingSnapshot };
  void StartTransaction(isc_tr_handle& ATr, TTransactionKind AKind) {
    static const std::string committed = {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed,
                                          isc_tpb_rec_version, isc_tpb_wait, isc_tpb_lock_timeout, 1, 10};
    static const std::string snapshot = {isc_tpb_version3, isc_tpb_write, isc_tpb_concurrency,
                                         isc_tpb_wait, isc_tpb_lock_timeout, 1, 10};
    static const std::string readOnly = {isc_tpb_version3, isc_tpb_read, isc_tpb_read_committed,
                                         isc_tpb_rec_version, isc_tpb_wait, isc_tpb_lock_timeout, 1, 10};
    static const std::string readingSnapshot = {isc_tpb_version3, isc_tpb_read, isc_tpb_concurrency,
                                                isc_tpb_wait, isc_tpb_lock_timeout, 1, 10};
    const std::string& tpb = AKind == TTransactionKind::Snapshot          ? snapshot
                             : AKind == TTransactionKind::ReadOnly        ? readOnly
                             : AKind == TTransactionKind::ReadingSnapshot ? readingSnapshot
                                                                          : committed;
    ISC_STATUS_ARRAY st;
    if (isc_start_transaction(st, &ATr, 1, &FDb, static_cast<unsigned short>(tpb.size()), tpb.data())) {
      ATr = 0;
      Throw(st);
    }
  }

  TResult RunSent(isc_tr_handle& ATr) {
    if (!FSentPrepared || FSentPreparedSql != FSentSql) {
      FSentPrepared.reset();
      auto prepared = std::make_unique<TPrepared>();
      Prepare(*prepared, ATr, FSentSql);
      FSentPrepared = std::move(prepared);
      FSentPreparedSql = FSentSql;
    }
    try {
      TResult r = Run(*FSentPrepared, FSentParams, 0, &ATr);
      // Its cursor closed, so that it can run again (a cursor the engine
      // closed already at its end says so; it is closed either way).
      ISC_STATUS_ARRAY closed;
      isc_dsql_free_statement(closed, &FSentPrepared->Stmt.H, DSQL_close);
      return r;
    } catch (...) {
      FSentPrepared.reset();
      throw;
    }
  }

  // ---- The kept read-only transaction ----
  // A read-only read committed transaction kept open for the attachment's
  // life, for the account's check alone: Firebird starts it pre-committed,
  // so that it holds back no garbage collection, and each run of the check
  // in it sees what is committed when it runs, as in a transaction of its
  // own; a check starts no transaction. The engine keeps each table a
  // transaction's statements read in use until the transaction ends (DDL on
  // it from other attachments waits, then fails): the check's table is held
  // by its kept prepared statement anyway, and no other statement runs in
  // it. Any failure of the check ends it (the next check starts another),
  // and so does the attachment's end.
  template <typename F>
  TResult InKeptRead(F AWork) {
    if (!FReadTr) StartTransaction(FReadTr, TTransactionKind::ReadOnly);
    try {
      return AWork(FReadTr);
    } catch (...) {
      EndKeptRead();
      throw;
    }
  }
  void EndKeptRead() { EndReading(FReadTr); }
  // Rolls back a transaction that failed, if one is open; closed either way.
  static void Abandon(isc_tr_handle& ATr) {
    ISC_STATUS_ARRAY st;
    if (ATr) isc_rollback_transaction(st, &ATr);
    ATr = 0;
  }
  // Ends a transaction that only read: committed, or rolled back where the
  // commit fails; closed either way.
  static void EndReading(isc_tr_handle& ATr) {
    if (!ATr) return;
    ISC_STATUS_ARRAY st;
    if (isc_commit_transaction(st, &ATr)) Abandon(ATr);
    ATr = 0;
  }
  // ---- end of the kept read-only transaction ----

  // A statement whose text is a query that takes no generator's value
  // (which the engine gives in a read-only transaction as well) and locks no
  // rows; whether it is a query at all the engine says once it is prepared.
  // GEN_ID, NEXT, LOCK or UPDATE as a word anywhere, even inside a quoted
  // text, keeps a statement off the read-only transactions.
  static bool MayOnlyRead(const std::string& ASql) {
    auto nameChar = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$'; };
    auto wordAt = [&](std::size_t AAt, std::string_view AWord) {
      if (ASql.size() - AAt < AWord.size()) return false;
      for (std::size_t k = 0; k < AWord.size(); ++k)
        if (std::toupper(static_cast<unsigned char>(ASql[AAt + k])) != AWord[k]) return false;
      return AAt + AWord.size() == ASql.size() || !nameChar(ASql[AAt + AWord.size()]);
    };
    const std::size_t first = ASql.find_first_not_of(" \t\r\n(");
    if (first == std::string::npos || !(wordAt(first, "SELECT") || wordAt(first, "WITH"))) return false;
    for (std::size_t i = 0; i < ASql.size(); ++i) {
      if (i > 0 && nameChar(ASql[i - 1])) continue;
      switch (std::toupper(static_cast<unsigned char>(ASql[i]))) {
        case 'G':
          if (wordAt(i, "GEN_ID")) return false;
          break;
        case 'N':
          if (wordAt(i, "NEXT")) return false;
          break;
        case 'L':
          if (wordAt(i, "LOCK")) return false;
          break;
        case 'U':
          if (wordAt(i, "UPDATE")) return false;
          break;
        default:
          break;
      }
    }
    return true;
  }

  struct TStatement {
    isc_stmt_handle H = 0;
    ~TStatement() {
      ISC_STATUS_ARRAY st;
      if (H) isc_dsql_free_statement(st, &H, DSQL_drop);
    }
  };

  // A prepared statement with its output area ready for fetching.
  struct TPrepared {
    TStatement Stmt;
    TSqlda Out{20};
    int Type = 0;
  };

  void Prepare(TPrepared& AInto, isc_tr_handle& ATr, const std::string& ASql) {
    ISC_STATUS_ARRAY st;
    if (isc_dsql_allocate_statement(st, &FDb, &AInto.Stmt.H)) Throw(st);
    TSqlda& out = AInto.Out;
    const std::string sql = FRewrite ? FRewrite(ASql) : ASql;
    if (isc_dsql_prepare(st, &ATr, &AInto.Stmt.H, 0, sql.c_str(), 3, out.Ptr)) Throw(st);
    if (out.Ptr->sqld > out.Ptr->sqln) {
      const short n = out.Ptr->sqld;
      out.Alloc(n);
      if (isc_dsql_describe(st, &AInto.Stmt.H, 1, out.Ptr)) Throw(st);
    }
    AInto.Type = StatementType(AInto.Stmt.H);
    PrepareOutput(out.Ptr);
  }

  // AWork in the client's transaction, or in one of its own that commits.
  template <typename F>
  TResult Transacted(TTransactionKind AKind, F AWork) {
    CloseCursor();
    const bool own = !FExplicit;
    if (own) StartTransaction(FTr, AKind);
    try {
      TResult r = AWork();
      if (own) Commit();
      return r;
    } catch (...) {
      if (own) Abandon(FTr);
      throw;
    }
  }

  // Runs a prepared statement; a query's cursor is closed after its rows,
  // so that the statement can run again.
  // In the session's transaction, or in ATr.
  TResult Run(TPrepared& prepared, const std::vector<TParam>& AParams, std::size_t AMaxRows,
              isc_tr_handle* ATr = nullptr) {
    isc_tr_handle& tr = ATr ? *ATr : FTr;
    ISC_STATUS_ARRAY st;
    TStatement& stmt = prepared.Stmt;
    TSqlda& out = prepared.Out;
    const int type = prepared.Type;
    TSqlda in(static_cast<short>(AParams.size()));
    if (isc_dsql_describe_bind(st, &stmt.H, 1, in.Ptr)) Throw(st);
    if (in.Ptr->sqld > in.Ptr->sqln) {
      const short n = in.Ptr->sqld;
      in.Alloc(n);
      if (isc_dsql_describe_bind(st, &stmt.H, 1, in.Ptr)) Throw(st);
    }
    if (static_cast<std::size_t>(in.Ptr->sqld) != AParams.size())
      throw EDbError(EDbError::TKind::Other, "statement expects " + std::to_string(in.Ptr->sqld) + " parameters, got " +
                                                 std::to_string(AParams.size()));
    Bind(in.Ptr, AParams);
    XSQLDA* inDa = in.Ptr->sqld ? in.Ptr : nullptr;

    TResult r;
    r.Columns = static_cast<std::size_t>(out.Ptr->sqld);
    if (type == isc_info_sql_stmt_select || type == isc_info_sql_stmt_select_for_upd) {
      r.Kind = TResult::TKind::Rows;
      if (isc_dsql_execute(st, &tr, &stmt.H, 1, inDa)) Throw(st);
      while (AMaxRows == 0 || r.Rows.size() < AMaxRows) {
        const ISC_STATUS rc = isc_dsql_fetch(st, &stmt.H, 1, out.Ptr);
        if (rc == 100) break;
        if (rc) Throw(st);
        r.Rows.push_back(ReadRow(out.Ptr, tr, true));
      }
      return r;
    }
    if (type == isc_info_sql_stmt_exec_procedure && out.Ptr->sqld > 0) {
      r.Kind = TResult::TKind::Returning;
      if (isc_dsql_execute2(st, &tr, &stmt.H, 1, inDa, out.Ptr)) Throw(st);
      r.Rows.push_back(ReadRow(out.Ptr, tr));
      r.Affected = 1;
      return r;
    }
    r.Kind = TResult::TKind::Count;
    if (isc_dsql_execute(st, &tr, &stmt.H, 1, inDa)) Throw(st);
    r.Affected = RecordCount(stmt.H, type);
    return r;
  }

  int StatementType(isc_stmt_handle& AStmt) {
    ISC_STATUS_ARRAY st;
    char item = isc_info_sql_stmt_type;
    char buf[16];
    if (isc_dsql_sql_info(st, &AStmt, 1, &item, sizeof buf, buf)) Throw(st);
    if (buf[0] != isc_info_sql_stmt_type) return 0;
    const short len = static_cast<short>(isc_vax_integer(buf + 1, 2));
    return static_cast<int>(isc_vax_integer(buf + 3, len));
  }

  long long RecordCount(isc_stmt_handle& AStmt, int AType) {
    ISC_STATUS_ARRAY st;
    char item = isc_info_sql_records;
    char buf[64];
    if (isc_dsql_sql_info(st, &AStmt, 1, &item, sizeof buf, buf)) Throw(st);
    if (buf[0] != isc_info_sql_records) return 0;
    long long upd = 0, del = 0, ins = 0;
    const char* p = buf + 3;
    while (*p != isc_info_end && p < buf + sizeof buf - 3) {
      const char tag = *p++;
      const short len = static_cast<short>(isc_vax_integer(p, 2));
      p += 2;
      const long long v = isc_vax_integer(p, len);
      p += len;
      if (tag == isc_info_req_update_count) upd = v;
      if (tag == isc_info_req_delete_count) del = v;
      if (tag == isc_info_req_insert_count) ins = v;
    }
    if (AType == isc_info_sql_stmt_update) return upd;
    if (AType == isc_info_sql_stmt_delete) return del;
    if (AType == isc_info_sql_stmt_insert) return ins;
    return upd + del + ins;
  }

  void Bind(XSQLDA* AIn, const std::vector<TParam>& AParams) {
    for (short i = 0; i < AIn->sqld; ++i) {
      XSQLVAR& v = AIn->sqlvar[i];
      const TParam& p = AParams[static_cast<std::size_t>(i)];
      v.sqlind = static_cast<short*>(calloc(1, sizeof(short)));
      const short base = v.sqltype & ~1;
      if (!p.Value) {
        v.sqltype = static_cast<short>(base | 1);
        *v.sqlind = -1;
        v.sqldata = static_cast<char*>(calloc(1, v.sqllen > 0 ? v.sqllen : 1));
        continue;
      }
      if (base == SQL_BLOB) {
        v.sqltype = SQL_BLOB | 1;
        v.sqldata = static_cast<char*>(calloc(1, sizeof(ISC_QUAD)));
        WriteBlob(reinterpret_cast<ISC_QUAD*>(v.sqldata), *p.Value);
        continue;
      }
      if (base != SQL_TEXT && base != SQL_VARYING) v.sqlsubtype = 0;
      v.sqltype = SQL_TEXT | 1;
      v.sqlscale = 0;
      v.sqllen = static_cast<short>(p.Value->size());
      v.sqldata = static_cast<char*>(malloc(p.Value->size() + 1));
      std::memcpy(v.sqldata, p.Value->data(), p.Value->size());
    }
  }

  void WriteBlob(ISC_QUAD* AId, const std::string& AData) {
    ISC_STATUS_ARRAY st;
    isc_blob_handle blob = 0;
    if (isc_create_blob2(st, &FDb, &FTr, &blob, AId, 0, nullptr)) Throw(st);
    for (std::size_t pos = 0; pos < AData.size(); pos += 32768) {
      const auto n = static_cast<unsigned short>(std::min<std::size_t>(32768, AData.size() - pos));
      if (isc_put_segment(st, &blob, n, AData.data() + pos)) {
        ISC_STATUS_ARRAY st2;
        isc_cancel_blob(st2, &blob);
        Throw(st);
      }
    }
    if (isc_close_blob(st, &blob)) Throw(st);
  }

  std::string ReadBlob(ISC_QUAD* AId, isc_tr_handle& ATr) {
    ISC_STATUS_ARRAY st;
    isc_blob_handle blob = 0;
    if (isc_open_blob2(st, &FDb, &ATr, &blob, AId, 0, nullptr)) Throw(st);
    std::string data;
    char buf[32768];
    while (true) {
      unsigned short got = 0;
      const ISC_STATUS rc = isc_get_segment(st, &blob, &got, sizeof buf, buf);
      if (rc && rc != isc_segment) break;
      data.append(buf, got);
    }
    ISC_STATUS_ARRAY st2;
    isc_close_blob(st2, &blob);
    return data;
  }

  static void PrepareOutput(XSQLDA* AOut) {
    for (short i = 0; i < AOut->sqld; ++i) {
      XSQLVAR& v = AOut->sqlvar[i];
      const short base = v.sqltype & ~1;
      std::size_t size = static_cast<std::size_t>(v.sqllen);
      if (base == SQL_VARYING) size += 2;
      v.sqldata = static_cast<char*>(calloc(1, size + 1));
      v.sqlind = static_cast<short*>(calloc(1, sizeof(short)));
      v.sqltype = static_cast<short>(base | 1);
    }
  }

  // A query's row: value by value, or as one text in the session's row text form.
  TRow ReadRow(XSQLDA* AOut, isc_tr_handle& ATr, bool AQuery = false) {
    TRow row;
    const auto columns = static_cast<std::size_t>(AOut->sqld);
    if (AQuery && FRowText) {
      const TRowText& form = *FRowText;
      std::string text;
      text.reserve(8 + 16 * columns);
      for (std::size_t i = 0; i < columns; ++i) {
        std::string_view value;
        const bool given = ValueText(AOut->sqlvar[i], ATr, FScratch, value);
        if (!form.Keeps(i, columns)) continue;
        if (given)
          form.Value(text, value);
        else
          form.Null(text);
      }
      form.End(text);
      row.emplace_back(std::move(text));
      return row;
    }
    row.reserve(columns);
    for (std::size_t i = 0; i < columns; ++i) {
      std::string_view value;
      if (ValueText(AOut->sqlvar[i], ATr, FScratch, value))
        row.emplace_back(std::string(value));
      else
        row.emplace_back(std::nullopt);
    }
    return row;
  }

  // The text of a value into AValue (a view of the output area or of
  // AScratch); false for a null.
  bool ValueText(XSQLVAR& v, isc_tr_handle& ATr, std::string& AScratch, std::string_view& AValue) {
    if (*v.sqlind < 0) return false;
    const short base = v.sqltype & ~1;
    switch (base) {
      case SQL_TEXT: {
        std::size_t len = static_cast<std::size_t>(v.sqllen);
        if (v.sqlsubtype != 1)  // not OCTETS: drop the blank padding
          while (len > 0 && v.sqldata[len - 1] == ' ') --len;
        AValue = std::string_view(v.sqldata, len);
        return true;
      }
      case SQL_VARYING: {
        short len;
        std::memcpy(&len, v.sqldata, sizeof len);
        AValue = std::string_view(v.sqldata + 2, static_cast<std::size_t>(len));
        return true;
      }
      case SQL_SHORT:
        AScratch = ScaledText(Load<short>(v), v.sqlscale);
        break;
      case SQL_LONG:
        AScratch = ScaledText(Load<ISC_LONG>(v), v.sqlscale);
        break;
      case SQL_INT64:
        AScratch = ScaledText(Load<ISC_INT64>(v), v.sqlscale);
        break;
      case SQL_FLOAT:
        AScratch = FloatText(Load<float>(v));
        break;
      case SQL_DOUBLE:
      case SQL_D_FLOAT:
        AScratch = FloatText(Load<double>(v));
        break;
      case SQL_TIMESTAMP: {
        ISC_TIMESTAMP ts;
        std::memcpy(&ts, v.sqldata, sizeof ts);
        std::tm t{};
        isc_decode_timestamp(&ts, &t);
        AScratch = DateText(t) + " " + TimeText(t) + "." + FractionText(ts.timestamp_time);
        break;
      }
      case SQL_TYPE_DATE: {
        ISC_DATE d;
        std::memcpy(&d, v.sqldata, sizeof d);
        std::tm t{};
        isc_decode_sql_date(&d, &t);
        AScratch = DateText(t);
        break;
      }
      case SQL_TYPE_TIME: {
        ISC_TIME x;
        std::memcpy(&x, v.sqldata, sizeof x);
        std::tm t{};
        isc_decode_sql_time(&x, &t);
        AScratch = TimeText(t);
        break;
      }
      case SQL_BLOB:
        AScratch = ReadBlob(reinterpret_cast<ISC_QUAD*>(v.sqldata), ATr);
        break;
      case kSqlBoolean:
        AScratch = *reinterpret_cast<unsigned char*>(v.sqldata) ? "T" : "N";
        break;
      case kSqlNull:
        return false;
      default:
        throw EDbError(EDbError::TKind::Other, "unsupported column type " + std::to_string(base));
    }
    AValue = AScratch;
    return true;
  }

  std::string FFile;
  std::string FUser;  // none: SYSDBA
  std::string FRole;
  std::function<std::string(const std::string&)> FRewrite;
  isc_db_handle FDb = 0;
  isc_tr_handle FTr = 0;
  bool FExplicit = false;
  std::unique_ptr<TPrepared> FCursor;
  std::unique_ptr<TPrepared> FSentPrepared;  // the statement sent ahead, prepared
  std::string FSentPreparedSql;
  isc_tr_handle FCursorTr = 0;  // the cursor's own transaction, when it has one
  isc_tr_handle FReadTr = 0;    // the kept read-only transaction, when it is open
  // The paged read begun by its first page: the statement the cursor opens
  // on at the next fetch, past the FPendingSkip rows given.
  std::string FPendingBase;
  std::size_t FPendingSkip = 0;
  std::string FScratch;  // the text of the value being read, when it is made
};

}  // namespace

std::unique_ptr<TDbSession> OpenFirebird(const TDbConfig& AConfig) {
  return std::make_unique<TFirebirdSession>(AConfig);
}

void ShutdownFirebird() { fb_shutdown(5000, fb_shutrsn_app_stopped); }

bool CreateFirebird(const TDbConfig& AConfig) {
  if (access(AConfig.FirebirdFile.c_str(), F_OK) == 0) return false;
  std::string path = AConfig.FirebirdFile;
  std::string quoted;
  for (char c : path) {
    quoted += c;
    if (c == '\'') quoted += '\'';
  }
  const std::string sql =
      "CREATE DATABASE '" + quoted + "' USER 'SYSDBA' PAGE_SIZE 8192 DEFAULT CHARACTER SET UTF8";
  ISC_STATUS_ARRAY st;
  isc_db_handle db = 0;
  isc_tr_handle tr = 0;
  if (isc_dsql_execute_immediate(st, &db, &tr, 0, sql.c_str(), 3, nullptr)) Throw(st);
  isc_detach_database(st, &db);
  return true;
}

}  // namespace apserver
