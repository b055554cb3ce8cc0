// The stand-in gate's tokenizer on arbitrary text, in both dialects: what it
// reads, it splits the way the database does. A plain reading of each
// database's own rules (where a comment, a literal and a quoted name begin
// and end) marks every byte as blank, comment, literal or code; the tokens
// must cover the literal and code bytes exactly, and what lies between them
// must be blanks and whole comments. A token read again on its own is the
// same token. What the tokenizer refuses needs no agreement.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "apserver/Guard.h"

namespace {

using apserver::TDialect;
using apserver::TSqlToken;

enum class TMark : std::uint8_t { Blank, Comment, Literal, Code };

bool Space(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }
bool NameChar(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$' || c >= 0x80; }
bool TagStart(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c >= 0x80; }

struct TSplit {
  std::vector<TMark> Mark;
  std::vector<int> Run;  // the bytes of one comment, literal, name or symbol share a number
};

// The database's own split, byte by byte.
TSplit Marks(TDialect ADialect, std::string_view s) {
  const bool pg = ADialect == TDialect::PostgreSQL;
  const std::size_t n = s.size();
  TSplit split{std::vector<TMark>(n, TMark::Code), std::vector<int>(n, 0)};
  std::vector<TMark>& m = split.Mark;
  int runs = 0;
  auto mark = [&](std::size_t AFrom, std::size_t ATo, TMark AMark) {
    ++runs;
    for (std::size_t k = AFrom; k < ATo && k < n; ++k) {
      m[k] = AMark;
      split.Run[k] = runs;
    }
  };
  // A quoted run from the quote at AAt; ADouble: a doubled quote stays
  // inside, ABackslash: a backslash takes the next byte. Returns its end.
  auto quoted = [&](std::size_t AAt, bool ADouble, bool ABackslash) {
    const char q = s[AAt];
    std::size_t k = AAt + 1;
    while (k < n) {
      if (ABackslash && s[k] == '\\') {
        k += 2;
      } else if (s[k] == q) {
        if (ADouble && k + 1 < n && s[k + 1] == q) k += 2;
        else return k + 1;
      } else {
        ++k;
      }
    }
    return n;
  };
  std::size_t i = 0;
  while (i < n) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (Space(c)) {
      mark(i, i + 1, TMark::Blank);
      ++i;
      continue;
    }
    if (c == '-' && i + 1 < n && s[i + 1] == '-') {
      std::size_t k = i;
      while (k < n && s[k] != '\n' && s[k] != '\r') ++k;
      mark(i, k, TMark::Comment);
      i = k;
      continue;
    }
    if (c == '/' && i + 1 < n && s[i + 1] == '*') {
      std::size_t k = i + 2;
      int level = 1;
      while (k < n && level) {
        if (s[k] == '*' && k + 1 < n && s[k + 1] == '/') {
          --level;
          k += 2;
        } else if (pg && s[k] == '/' && k + 1 < n && s[k + 1] == '*') {
          ++level;
          k += 2;
        } else {
          ++k;
        }
      }
      mark(i, k, TMark::Comment);
      i = k;
      continue;
    }
    if (c == '\'' || c == '"') {
      const std::size_t k = quoted(i, true, false);
      mark(i, k, TMark::Literal);
      i = k;
      continue;
    }
    if (pg && c == '$') {
      std::size_t k = i + 1;
      if (k < n && TagStart(static_cast<unsigned char>(s[k])))
        while (k < n && NameChar(static_cast<unsigned char>(s[k])) && s[k] != '$') ++k;
      if (k < n && s[k] == '$') {
        const std::string_view tag = s.substr(i, k - i + 1);
        const std::size_t end = s.find(tag, k + 1);
        const std::size_t stop = end == std::string_view::npos ? n : end + tag.size();
        mark(i, stop, TMark::Literal);
        i = stop;
        continue;
      }
      mark(i, i + 1, TMark::Code);
      ++i;
      continue;
    }
    if (NameChar(c)) {
      // A name or a number, taken whole; a one- or two-letter prefix of a
      // literal belongs to the literal.
      std::size_t k = i;
      while (k < n && NameChar(static_cast<unsigned char>(s[k])) && !(pg && s[k] == '$' && k == i)) ++k;
      const std::string_view word = s.substr(i, k - i);
      const bool one = word.size() == 1;
      const char w = one ? static_cast<char>(word[0] | 0x20) : 0;
      if (k < n && s[k] == '\'' && one && ((pg && (w == 'e' || w == 'b' || w == 'x')) || (!pg && w == 'x'))) {
        const std::size_t e = quoted(k, w == 'e', w == 'e');
        mark(i, e, TMark::Literal);
        i = e;
        continue;
      }
      if (pg && one && w == 'u' && k + 1 < n && s[k] == '&' && (s[k + 1] == '\'' || s[k + 1] == '"')) {
        const std::size_t e = quoted(k + 1, true, false);
        mark(i, e, TMark::Literal);
        i = e;
        continue;
      }
      if (!pg && one && w == 'q' && k + 1 < n && s[k] == '\'') {
        const char open = s[k + 1];
        const char close = open == '(' ? ')' : open == '[' ? ']' : open == '{' ? '}' : open == '<' ? '>' : open;
        std::size_t e = k + 2;
        while (e + 1 < n && !(s[e] == close && s[e + 1] == '\'')) ++e;
        e = e + 1 < n ? e + 2 : n;
        mark(i, e, TMark::Literal);
        i = e;
        continue;
      }
      mark(i, k, TMark::Code);
      i = k;
      continue;
    }
    mark(i, i + 1, TMark::Code);
    ++i;
  }
  return split;
}

bool Same(const TSqlToken& A, const TSqlToken& B) { return A.Kind == B.Kind && A.Text == B.Text; }

void Check(TDialect ADialect, std::string_view s) {
  const auto tokens = apserver::TokenizeSql(ADialect, s, nullptr);
  if (!tokens) return;
  const TSplit split = Marks(ADialect, s);
  const std::vector<TMark>& marks = split.Mark;
  const std::vector<int>& run = split.Run;
  std::size_t at = 0;
  auto gap = [&](std::size_t ATo) {
    for (; at < ATo; ++at)
      if (marks[at] == TMark::Literal || marks[at] == TMark::Code ||
          (marks[at] == TMark::Blank && !Space(static_cast<unsigned char>(s[at]))))
        std::abort();
  };
  for (const TSqlToken& t : *tokens) {
    if (t.Begin < at || t.End <= t.Begin || t.End > s.size()) std::abort();
    gap(t.Begin);
    const bool literal = t.Kind == TSqlToken::TKind::String || t.Kind == TSqlToken::TKind::Quoted;
    for (std::size_t k = t.Begin; k < t.End; ++k)
      if (marks[k] != (literal ? TMark::Literal : TMark::Code)) std::abort();
    // A literal, a quoted name or a name is one piece of the database's
    // split, begun and ended where the database begins and ends it.
    if (literal || t.Kind == TSqlToken::TKind::Word) {
      if (run[t.Begin] != run[t.End - 1]) std::abort();
      if (t.Begin > 0 && run[t.Begin - 1] == run[t.Begin]) std::abort();
      if (t.End < s.size() && run[t.End] == run[t.End - 1]) std::abort();
    }
    at = t.End;
    // The token alone reads the same (a parenthesis alone is unbalanced; a
    // U&'' literal's value hangs on the UESCAPE after it).
    if (t.Sym("(") || t.Sym(")") || s.substr(t.Begin, 2) == "U&" || s.substr(t.Begin, 2) == "u&") continue;
    const auto alone = apserver::TokenizeSql(ADialect, s.substr(t.Begin, t.End - t.Begin), nullptr);
    if (!alone || alone->size() != 1 || !Same(alone->front(), t)) std::abort();
  }
  gap(s.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* AData, std::size_t ASize) {
  const std::string_view sql(reinterpret_cast<const char*>(AData), ASize);
  Check(TDialect::Firebird, sql);
  Check(TDialect::PostgreSQL, sql);
  return 0;
}
