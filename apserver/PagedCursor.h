#pragma once
// Paged reads in one pass. The client reads a long list as pages: the same
// SELECT sent again and again, each time with a row limit and a skip of the
// rows it holds (PostgreSQL: "... LIMIT n+1 OFFSET m", Firebird: "SELECT
// FIRST n+1 SKIP m ..."). Run again, every page would walk all the rows
// before it, and would see what other sessions changed meanwhile. Instead
// the first page opens a cursor over the statement without its paging words,
// and a request that asks for the next page of the same text (skip = the
// previous skip + the rows sent) reads on from that cursor: one execution
// and one snapshot for the whole read. Where the session can (PostgreSQL,
// outside a transaction), the first page runs as the statement it is, with
// its limit, and the cursor over the rest is declared in its snapshot when
// the next page is asked for (TDbSession::ReadFirstPage).
//
// Anything else closes the cursor: another request, a changed text, a skip
// out of sequence, the end of the rows, or an idle time-out. Then the
// statement runs as it is, with its LIMIT and OFFSET.

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>

#include "apserver/Database.h"

namespace apserver {

// How long an open paged read waits for its next page. A client asks for
// the pages one after another; a read it gave up early (a row limit
// reached) must not hold its snapshot and its table locks for long.
// The control channel's "paged-idle" changes it for a server's run.
inline constexpr std::chrono::milliseconds kPagedReadIdle{3000};

// The paging words of a SELECT: the statement without them, and the skip.
struct TPaging {
  std::string Base;
  std::size_t Skip = 0;
};
// The paging of ASql when it is a SELECT that asks for ALimit + 1 rows;
// nullopt for any other shape.
std::optional<TPaging> ParsePaging(TDialect ADialect, const std::string& ASql, std::size_t ALimit);

class TPagedCursor {
public:
  // How the last Read came by its rows.
  enum class TSource { Executed, Cursor };

  // The rows of one "02" statement with row limit ALimit (0: none), as
  // TDbSession::Execute gives them: at most ALimit + 1 rows, the extra one
  // telling that more follow.
  TResult Read(TDbSession& ADb, const std::string& ASql, std::size_t ALimit);
  TSource LastSource() const { return FLastSource; }
  // Whether a Read of ASql with ALimit reads on from the open cursor; when
  // not, the Read closes it first.
  bool GoesOn(const TDbSession& ADb, const std::string& ASql, std::size_t ALimit) const;

  bool Open() const { return FOpen; }
  // Closes the cursor (its transaction ends when it has one of its own).
  void Close(TDbSession* ADb);
  bool Idle() const;
  void SetIdleTime(std::chrono::milliseconds AIdle) { FIdle = AIdle; }

private:
  std::chrono::milliseconds FIdle = kPagedReadIdle;
  TResult Page(TDbSession& ADb, std::size_t ALimit);
  bool GoesOn(const TDbSession& ADb, const std::optional<TPaging>& APaging) const;

  bool FOpen = false;
  std::string FBase;
  std::size_t FNextSkip = 0;
  std::optional<TRow> FAhead;  // the row fetched past the last page
  std::size_t FColumns = 0;
  std::chrono::steady_clock::time_point FLastUse;
  TSource FLastSource = TSource::Executed;
};

}  // namespace apserver
