#include "apserver/PagedCursor.h"

#include <cctype>
#include <string_view>

namespace apserver {

namespace {

bool IsSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

bool SameWord(std::string_view AWord, std::string_view AUpper) {
  if (AWord.size() != AUpper.size()) return false;
  for (std::size_t i = 0; i < AWord.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(AWord[i])) != AUpper[i]) return false;
  return true;
}

std::optional<std::size_t> Number(std::string_view AWord) {
  if (AWord.empty() || AWord.size() > 18) return std::nullopt;
  std::size_t n = 0;
  for (char c : AWord) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + static_cast<std::size_t>(c - '0');
  }
  return n;
}

std::string_view TrimmedView(std::string_view s) {
  while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
  return s;
}

// The first or the last blank-separated word of AText, taken off it.
std::string_view TakeFirst(std::string_view& AText) {
  AText = TrimmedView(AText);
  std::size_t i = 0;
  while (i < AText.size() && !IsSpace(AText[i])) ++i;
  const std::string_view w = AText.substr(0, i);
  AText.remove_prefix(i);
  return w;
}

std::string_view TakeLast(std::string_view& AText) {
  AText = TrimmedView(AText);
  std::size_t i = AText.size();
  while (i > 0 && !IsSpace(AText[i - 1])) --i;
  const std::string_view w = AText.substr(i);
  AText.remove_suffix(AText.size() - i);
  return w;
}

}  // namespace

std::optional<TPaging> ParsePaging(TDialect ADialect, const std::string& ASql, std::size_t ALimit) {
  std::string_view rest = ASql;
  if (!SameWord(TakeFirst(rest), "SELECT")) return std::nullopt;
  TPaging p;
  std::optional<std::size_t> first;
  if (ADialect == TDialect::Firebird) {
    // SELECT FIRST n [SKIP m] ...
    if (!SameWord(TakeFirst(rest), "FIRST")) return std::nullopt;
    first = Number(TakeFirst(rest));
    std::string_view after = rest;
    if (SameWord(TakeFirst(after), "SKIP")) {
      const auto skip = Number(TakeFirst(after));
      if (!skip) return std::nullopt;
      p.Skip = *skip;
      rest = after;
    }
    rest = TrimmedView(rest);
  } else {
    // SELECT ... LIMIT n [OFFSET m]
    std::string_view before = rest;
    const auto last = Number(TakeLast(before));
    if (last && SameWord(TakeLast(before), "OFFSET")) {
      p.Skip = *last;
      rest = before;
    }
    first = Number(TakeLast(rest));
    if (!SameWord(TakeLast(rest), "LIMIT")) return std::nullopt;
    rest = TrimmedView(rest);
  }
  if (!first || *first != ALimit + 1 || rest.empty()) return std::nullopt;
  p.Base = "SELECT " + std::string(rest);
  return p;
}

bool TPagedCursor::GoesOn(const TDbSession& ADb, const std::optional<TPaging>& APaging) const {
  return FOpen && APaging && APaging->Base == FBase && APaging->Skip == FNextSkip && !Idle() && ADb.CursorOpen();
}

bool TPagedCursor::GoesOn(const TDbSession& ADb, const std::string& ASql, std::size_t ALimit) const {
  return FOpen && ALimit && GoesOn(ADb, ParsePaging(ADb.Dialect(), ASql, ALimit));
}

TResult TPagedCursor::Read(TDbSession& ADb, const std::string& ASql, std::size_t ALimit) {
  const auto paging = ALimit ? ParsePaging(ADb.Dialect(), ASql, ALimit) : std::nullopt;
  const bool next = GoesOn(ADb, paging);
  if (FOpen && !next) Close(&ADb);
  if (next) {
    FLastSource = TSource::Cursor;
    return Page(ADb, ALimit);
  }
  FLastSource = TSource::Executed;
  if (!paging || paging->Skip != 0) return ADb.Execute(ASql, {}, ALimit ? ALimit + 1 : 0);
  std::optional<TResult> first;
  try {
    first = ADb.ReadFirstPage(ASql, paging->Base, ALimit + 1);
  } catch (const EDbError& e) {
    // A plan for the page's rows may compute a value of a row beyond them
    // (a sort takes them all): the read goes as the cursor reads it, row by
    // row, where only the page holding such a row fails.
    if (e.Kind == EDbError::TKind::ConnectionLost) throw;
  }
  if (first) {
    // More rows than the page: the cursor goes on after the one beyond it.
    if (first->Rows.size() > ALimit && ADb.CursorOpen()) {
      FOpen = true;
      FBase = paging->Base;
      FNextSkip = ALimit;
      FAhead = first->Rows.back();
      FColumns = first->Columns;
      FLastUse = std::chrono::steady_clock::now();
    }
    return std::move(*first);
  }
  ADb.OpenCursor(paging->Base);
  FOpen = true;
  FBase = paging->Base;
  FNextSkip = 0;
  FAhead.reset();
  return Page(ADb, ALimit);
}

TResult TPagedCursor::Page(TDbSession& ADb, std::size_t ALimit) {
  TResult r;
  r.Kind = TResult::TKind::Rows;
  if (FAhead) {
    r.Rows.push_back(std::move(*FAhead));
    FAhead.reset();
  }
  try {
    TResult more = ADb.FetchCursor(ALimit + 1 - r.Rows.size());
    if (more.Columns) FColumns = more.Columns;
    if (r.Rows.empty())
      r.Rows = std::move(more.Rows);
    else
      for (TRow& row : more.Rows) r.Rows.push_back(std::move(row));
  } catch (...) {
    FOpen = false;
    throw;
  }
  r.Columns = FColumns;
  r.Affected = static_cast<long long>(r.Rows.size());
  if (r.Rows.size() > ALimit) {
    FAhead = r.Rows.back();
    FNextSkip += ALimit;
    FLastUse = std::chrono::steady_clock::now();
  } else {
    Close(&ADb);  // the last page: the cursor has nothing more to give
  }
  return r;
}

void TPagedCursor::Close(TDbSession* ADb) {
  FOpen = false;
  FAhead.reset();
  if (!ADb) return;
  try {
    ADb->CloseCursor();
  } catch (const EDbError&) {
    // The cursor went with its transaction or connection; the next
    // statement finds out about the connection itself.
  }
}

bool TPagedCursor::Idle() const { return FOpen && std::chrono::steady_clock::now() - FLastUse > FIdle; }

}  // namespace apserver
