#pragma once
// One database session of the server (one per client connection), over
// Firebird (embedded engine) or PostgreSQL. Texts are UTF-8 here; the wire
// encoding is the caller's business.

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace apserver {

enum class TDialect { Firebird, PostgreSQL };

const char* DialectName(TDialect ADialect);
std::optional<TDialect> ParseDialect(const std::string& AName);

// A failed statement, classified so that the reply can name what the client
// looks for.
class EDbError : public std::runtime_error {
public:
  // CheckFailed: the check before the statement failed (TDbSession::CheckFirst).
  enum class TKind { Other, Duplicate, Conversion, ConnectionLost, CheckFailed };
  EDbError(TKind AKind, const std::string& AMessage, std::string ADetail = {})
      : std::runtime_error(AMessage), Kind(AKind), Detail(std::move(ADetail)) {}
  TKind Kind;
  // Duplicate: the constraint or index name (upper case); Conversion: the
  // offending value as the database quotes it.
  std::string Detail;
};

// A bound parameter: null, text or bytes (for binary BLOB columns).
struct TParam {
  std::optional<std::string> Value;
  bool Binary = false;
  static TParam Text(std::string AValue) { return {std::move(AValue), false}; }
  static TParam Bytes(std::string AValue) { return {std::move(AValue), true}; }
  static TParam Null() { return {std::nullopt, false}; }
};

using TValue = std::optional<std::string>;  // nullopt is a database null
using TRow = std::vector<TValue>;

struct TResult {
  enum class TKind { Rows, Returning, Count };
  TKind Kind = TKind::Count;
  std::size_t Columns = 0;
  std::vector<TRow> Rows;
  long long Affected = 0;
};

// ---- Rows in the reply's own form ----
// A query's rows can come as the reply carries them instead of value by
// value: each row is then one value holding its text, the first Columns
// values (all of them when 0 or more than the row has) each closed by "{#}"
// as TBodyBuilder::Field closes them, "null" for a null, the row closed by
// "{|}", converted to Windows-1250 when Cp1250 is set. The server sets this
// form around the read of a statement whose rows go straight into a reply,
// so that the rows are never copied into a string per value.
struct TRowText {
  std::size_t Columns = 0;
  bool Cp1250 = false;
  bool operator==(const TRowText&) const = default;

  // Whether column AColumn of a row of ATotal is in the text; then the
  // pieces of the text, appended to ARow.
  bool Keeps(std::size_t AColumn, std::size_t ATotal) const {
    return Columns == 0 || Columns >= ATotal || AColumn < Columns;
  }
  void Value(std::string& ARow, std::string_view AValue) const {
    if (!Plain(AValue)) return Converted(ARow, AValue);
    ARow.append(AValue);
    ARow.append("{#}", 3);
  }
  // Most values are plain: no carriage return, nothing above ASCII; looked
  // at eight bytes at a time (a short value four at a time), the last
  // piece overlapping the one before.
  static bool Plain(std::string_view AValue) {
    const char* p = AValue.data();
    const std::size_t n = AValue.size();
    if (n >= 8) {
      for (std::size_t i = 0; i + 8 <= n; i += 8)
        if (!PlainWord<std::uint64_t>(p + i)) return false;
      return PlainWord<std::uint64_t>(p + n - 8);
    }
    if (n >= 4) return PlainWord<std::uint32_t>(p) && PlainWord<std::uint32_t>(p + n - 4);
    for (std::size_t i = 0; i < n; ++i)
      if (static_cast<unsigned char>(p[i]) >= 0x80 || p[i] == '\r') return false;
    return true;
  }
  template <typename W>
  static bool PlainWord(const char* AAt) {
    constexpr W ones = static_cast<W>(0x0101010101010101ULL), highs = static_cast<W>(0x8080808080808080ULL);
    W w;
    std::memcpy(&w, AAt, sizeof w);
    const W cr = w ^ static_cast<W>(ones * W('\r'));
    return !((w | ((cr - ones) & ~cr)) & highs);
  }
  void Null(std::string& ARow) const { ARow.append("null{#}", 7); }
  void End(std::string& ARow) const { ARow.append("{|}", 3); }

private:
  void Converted(std::string& ARow, std::string_view AValue) const;
};
// ---- end of the rows in the reply's form ----

class TDbSession {
public:
  virtual ~TDbSession() = default;
  // Rows of queries read by Execute and FetchCursor from now on come in this
  // form (nullopt: value by value, as they come without it).
  void SetRowText(std::optional<TRowText> AForm) { FRowText = AForm; }
  const std::optional<TRowText>& RowText() const { return FRowText; }
  // ---- Rows as a cursor reads them ----
  // Called after each batch a cursor's fetch reads in a transaction of its
  // own, with the rows of the fetch so far; those from AFrom on are new. The
  // next batch is then already asked for, so what the call does with the
  // rows overlaps the database's work. Where the session has them (on
  // PostgreSQL), the rows of a statement in the row text form come the same
  // way, a batch at a time as they are put into the form. Empty: nobody
  // looks. A call with AFrom 0 after others begins the rows anew: a
  // statement that failed after some of its rows had been shown is read
  // again another way (a first page, then through its cursor).
  using TRowsRead = std::function<void(const std::vector<TRow>& ARows, std::size_t AFrom)>;
  void SetRowsRead(TRowsRead AOnRows) { FRowsRead = std::move(AOnRows); }
  // ---- end of the rows as a cursor reads them ----
  // ---- A statement sent ahead ----
  // Sends a statement (no cursor, no row limit) whose result TakeSent gives
  // later, so that the database works on it while the caller does other
  // things; nothing else may run on the session in between. Where the
  // session cannot send ahead (SendsAhead false), TakeSent runs it then.
  virtual bool SendsAhead() const { return false; }
  virtual void Send(const std::string& ASql, const std::vector<TParam>& AParams) {
    FSentSql = ASql;
    FSentParams = AParams;
  }
  virtual TResult TakeSent() { return Execute(FSentSql, FSentParams); }
  // ---- end of the statement sent ahead ----
  // ---- A check before the next statement ----
  // A query that must succeed before the session's next statement, cursor or
  // transaction call touches anything. Where the session can (ChecksAhead),
  // it goes in the same pipeline and transaction as that statement, just
  // before it, so that its failure aborts the statement; elsewhere it runs on
  // its own first. Once it failed the statement has not run, and every call
  // that would touch the database throws TKind::CheckFailed until EndCheck.
  enum class TCheckState { None, Pending, Passed, Failed };
  virtual bool ChecksAhead() const { return false; }
  void CheckFirst(std::string ASql, std::vector<TParam> AParams) {
    FCheckSql = std::move(ASql);
    FCheckParams = std::move(AParams);
    FCheck = TCheckState::Pending;
  }
  TCheckState CheckState() const { return FCheck; }
  // A pending check is let go, a failed one forgotten.
  void EndCheck() { FCheck = TCheckState::None; }
  // ---- end of the check before the next statement ----

  // ---- Rows read in place ----
  // The rows of statement ASql given to AOnRow one at a time, each value a
  // view (nullopt: a database null) valid only during the call, so that a
  // caller that only looks at the values or writes them out makes no string
  // of each. The rows and failures are Execute's; the statement's own count
  // of rows is given back.
  using TValueView = std::optional<std::string_view>;
  using TRowViews = std::function<void(const TValueView* ARow, std::size_t AColumns)>;
  virtual long long ReadRows(const std::string& ASql, const TRowViews& AOnRow);
  // The rows of each query of AQueries read in place as ReadRows reads
  // them, one query after the other. Where the session can (PostgreSQL
  // outside a transaction) the queries go to the database together, in one
  // round trip, and it runs the later ones while the rows of the earlier
  // are looked at; the first failure fails the call.
  struct TQueryRows {
    std::string Sql;
    TRowViews OnRow;
  };
  virtual void ReadRowsOfEach(const std::vector<TQueryRows>& AQueries);
  // ---- end of the rows read in place ----
  // Runs one statement. AMaxRows > 0 stops fetching after that many rows.
  // Outside a transaction the statement commits on its own.
  virtual TResult Execute(const std::string& ASql, const std::vector<TParam>& AParams = {},
                          std::size_t AMaxRows = 0) = 0;
  // The first column of the first row as raw bytes; nullopt when no row.
  virtual std::optional<TValue> FetchBlob(const std::string& ASql, const std::vector<TParam>& AParams) = 0;
  virtual void Begin() = 0;
  virtual void Commit() = 0;
  virtual void Rollback() = 0;
  virtual bool InTransaction() const = 0;
  virtual TDialect Dialect() const = 0;
  // Runs a script statement (DDL) outside any open transaction.
  virtual void ExecuteDdl(const std::string& ASql) = 0;

  // One forward cursor per session over a SELECT, read in pages, so that all
  // pages come from one execution and one snapshot. Outside a transaction
  // the cursor has a transaction of its own, ended when the cursor closes;
  // inside one it lives in it. Opening closes the previous cursor, and so
  // does every other statement or transaction call of the session.
  virtual void OpenCursor(const std::string& ASql) = 0;
  // Up to ARows further rows (fewer at the end), with the column count.
  virtual TResult FetchCursor(std::size_t ARows) = 0;
  virtual void CloseCursor() = 0;
  virtual bool CursorOpen() const = 0;
  // ---- A paged read begun by its first page ----
  // Runs ASql, the first page of a paged read of ABase (ABase with its row
  // limit: at most AMaxRows rows), as a statement of its own, planned for
  // those rows. When AMaxRows rows came, the cursor over ABase is then
  // open, in the same snapshot, and its next fetch starts after them.
  // nullopt where the session begins no paged read this way (the caller
  // opens the cursor and fetches the first page from it).
  virtual std::optional<TResult> ReadFirstPage(const std::string& ASql, const std::string& ABase,
                                               std::size_t AMaxRows) {
    (void)ASql, (void)ABase, (void)AMaxRows;
    return std::nullopt;
  }
  // ---- end of the paged read begun by its first page ----
  // ---- The cursor while the client is away ----
  // Work on the open cursor's next rows done between two requests, never
  // failing here (what fails, fails the next fetch).
  virtual void ReadAheadWhileIdle() {}
  // ---- end of the cursor while the client is away ----

protected:
  std::optional<TRowText> FRowText;
  TRowsRead FRowsRead;
  std::string FSentSql;  // the statement sent ahead, when it was not sent
  std::vector<TParam> FSentParams;
  TCheckState FCheck = TCheckState::None;
  std::string FCheckSql;
  std::vector<TParam> FCheckParams;
};

struct TDbConfig {
  TDialect Dialect = TDialect::Firebird;
  std::string FirebirdFile;   // database file
  std::string PgConnInfo;     // libpq connection string without the database name
  std::string PgDatabase;     // database name
  // The database user the session runs as (none: the server's own). On
  // Firebird the embedded engine takes the name as it is given.
  std::string User, Password;
  // Firebird: the role the session takes (granted to User; none: no role).
  std::string Role;
  // Firebird: the statements' text as the database gets it (none: as it
  // comes); a user's session names the views of the tables he reaches only
  // through one.
  std::function<std::string(const std::string&)> Rewrite;
};

// Opens a session; throws EDbError when the database is unreachable.
std::unique_ptr<TDbSession> OpenSession(const TDbConfig& AConfig);

// Creates an empty database (Firebird file or PostgreSQL database); false
// when it exists already.
bool CreateDatabase(const TDbConfig& AConfig);
void DropDatabase(const TDbConfig& AConfig);

// The database's address as the configuration text's DBURL names it:
// "postgresql://HOST:PORT/NAME", or the Firebird file behind "127.0.0.1:".
std::string DatabaseUrl(const TDbConfig& AConfig);

// Turns the "?" parameter marks of ASql into the dialect's own ($1, $2 ...).
std::string Placeholders(TDialect ADialect, const std::string& ASql);

std::unique_ptr<TDbSession> OpenFirebird(const TDbConfig& AConfig);
std::unique_ptr<TDbSession> OpenPostgreSQL(const TDbConfig& AConfig);
bool CreateFirebird(const TDbConfig& AConfig);
// Ends the embedded engine: open attachments are rolled back and closed.
void ShutdownFirebird();
bool CreatePostgreSQL(const TDbConfig& AConfig);
void DropPostgreSQL(const TDbConfig& AConfig);

}  // namespace apserver
