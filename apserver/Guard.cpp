#include "apserver/Guard.h"

#include "apserver/Grants.h"
#include "apserver/ProcText.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <set>

namespace apserver {

namespace {

// Names are ASCII letters, digits, "_" and "$" outside quotes; other bytes
// are read only inside literals, quoted names and comments.
bool IdentStart(unsigned char c) { return std::isalpha(c) || c == '_'; }
bool IdentPart(unsigned char c) { return std::isalnum(c) || c == '_' || c == '$'; }
bool Blank(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool HexDigit(unsigned char c) { return std::isxdigit(c) != 0; }

// A code point as UTF-8; false for what the database takes no character for.
bool AppendUtf8(std::string& AOut, unsigned long ACode) {
  if (ACode == 0 || ACode > 0x10FFFF || (ACode >= 0xD800 && ACode <= 0xDFFF)) return false;
  if (ACode < 0x80) {
    AOut += static_cast<char>(ACode);
  } else if (ACode < 0x800) {
    AOut += static_cast<char>(0xC0 | (ACode >> 6));
    AOut += static_cast<char>(0x80 | (ACode & 0x3F));
  } else if (ACode < 0x10000) {
    AOut += static_cast<char>(0xE0 | (ACode >> 12));
    AOut += static_cast<char>(0x80 | ((ACode >> 6) & 0x3F));
    AOut += static_cast<char>(0x80 | (ACode & 0x3F));
  } else {
    AOut += static_cast<char>(0xF0 | (ACode >> 18));
    AOut += static_cast<char>(0x80 | ((ACode >> 12) & 0x3F));
    AOut += static_cast<char>(0x80 | ((ACode >> 6) & 0x3F));
    AOut += static_cast<char>(0x80 | (ACode & 0x3F));
  }
  return true;
}

// Reads a text or a quoted name that begins at AAt (its quote doubled
// inside it, unless ADoubling is off); AAt moves past the closing quote. The
// text is kept as it stands. False when it is not closed.
bool ReadQuoted(std::string_view s, std::size_t& AAt, std::string& AText, bool ADoubling = true) {
  const char quote = s[AAt++];
  while (AAt < s.size()) {
    if (s[AAt] == quote) {
      if (ADoubling && AAt + 1 < s.size() && s[AAt + 1] == quote) {
        AText += quote;
        AAt += 2;
      } else {
        ++AAt;
        return true;
      }
    } else {
      AText += s[AAt++];
    }
  }
  return false;
}

// PostgreSQL's escape string E'...' from its quote at AAt: backslash escapes
// (\n and the like, octal, \x, \u, \U, any other character as itself) and a
// doubled quote. Escapes that make a zero byte or a byte outside ASCII are
// not read (the database takes them only when they form valid UTF-8).
bool ReadEscapeString(std::string_view s, std::size_t& AAt, std::string& AText) {
  ++AAt;
  const std::size_t n = s.size();
  while (AAt < n) {
    const char c = s[AAt];
    if (c == '\'') {
      if (AAt + 1 < n && s[AAt + 1] == '\'') {
        AText += '\'';
        AAt += 2;
        continue;
      }
      ++AAt;
      return true;
    }
    if (c != '\\') {
      AText += c;
      ++AAt;
      continue;
    }
    if (AAt + 1 >= n) return false;
    const char e = s[AAt + 1];
    AAt += 2;
    unsigned long code = 0;
    if (e >= '0' && e <= '7') {
      code = static_cast<unsigned long>(e - '0');
      for (int k = 0; k < 2 && AAt < n && s[AAt] >= '0' && s[AAt] <= '7'; ++k) code = code * 8 + (s[AAt++] - '0');
      if (code == 0 || code >= 0x80) return false;
      AText += static_cast<char>(code);
    } else if (e == 'x' && AAt < n && HexDigit(static_cast<unsigned char>(s[AAt]))) {
      for (int k = 0; k < 2 && AAt < n && HexDigit(static_cast<unsigned char>(s[AAt])); ++k)
        code = code * 16 + std::stoul(std::string(1, s[AAt++]), nullptr, 16);
      if (code == 0 || code >= 0x80) return false;
      AText += static_cast<char>(code);
    } else if (e == 'u' || e == 'U') {
      const std::size_t digits = e == 'u' ? 4 : 8;
      if (AAt + digits > n) return false;
      for (std::size_t k = 0; k < digits; ++k) {
        if (!HexDigit(static_cast<unsigned char>(s[AAt + k]))) return false;
        code = code * 16 + std::stoul(std::string(1, s[AAt + k]), nullptr, 16);
      }
      AAt += digits;
      if (!AppendUtf8(AText, code)) return false;
    } else {
      switch (e) {
        case 'b': AText += '\b'; break;
        case 'f': AText += '\f'; break;
        case 'n': AText += '\n'; break;
        case 'r': AText += '\r'; break;
        case 't': AText += '\t'; break;
        default: AText += e;
      }
    }
  }
  return false;
}

// The value of a U&'...' or U&"..." body with its escape character: the
// escape doubled, four hexadecimal digits after it, or "+" and six.
bool DecodeUnicode(std::string_view ABody, char AEscape, std::string& AText) {
  AText.clear();
  for (std::size_t i = 0; i < ABody.size();) {
    if (ABody[i] != AEscape) {
      AText += ABody[i++];
      continue;
    }
    if (i + 1 < ABody.size() && ABody[i + 1] == AEscape) {
      AText += AEscape;
      i += 2;
      continue;
    }
    std::size_t from = i + 1, digits = 4;
    if (from < ABody.size() && ABody[from] == '+') {
      ++from;
      digits = 6;
    }
    if (from + digits > ABody.size()) return false;
    unsigned long code = 0;
    for (std::size_t k = 0; k < digits; ++k) {
      if (!HexDigit(static_cast<unsigned char>(ABody[from + k]))) return false;
      code = code * 16 + std::stoul(std::string(1, ABody[from + k]), nullptr, 16);
    }
    if (!AppendUtf8(AText, code)) return false;
    i = from + digits;
  }
  return true;
}

// The length of PostgreSQL's operator at AAt: the longest run of operator
// characters, cut before a comment's start, without trailing "+" and "-"
// unless the run holds one of the characters that keep them.
std::size_t PgOperatorLength(std::string_view s, std::size_t AAt) {
  static const std::string_view kOp = "~!@#^&|`?+-*/%<>=";
  std::size_t end = AAt;
  while (end < s.size() && kOp.find(s[end]) != std::string_view::npos) ++end;
  std::string_view run = s.substr(AAt, end - AAt);
  const std::size_t cut = std::min(run.find("/*"), run.find("--"));
  if (cut != std::string_view::npos) run = run.substr(0, cut);
  if (run.size() > 1 && (run.back() == '+' || run.back() == '-') &&
      run.substr(0, run.size() - 1).find_first_of("~!@#^&|`?%") == std::string_view::npos)
    while (run.size() > 1 && (run.back() == '+' || run.back() == '-')) run.remove_suffix(1);
  return run.size();
}

}  // namespace

std::optional<std::vector<TSqlToken>> TokenizeSql(TDialect ADialect, std::string_view s, std::string* AError) {
  const bool pg = ADialect == TDialect::PostgreSQL;
  std::vector<TSqlToken> out;
  // Room for the tokens of a statement's usual density (one every few
  // bytes), so that the vector is not grown and moved again and again.
  out.reserve(s.size() / 5 + 8);
  // The U&'...' and U&"..." tokens, their bodies as written: decoded once
  // the optional UESCAPE after them is known.
  std::vector<std::pair<std::size_t, std::string>> unicode;
  int depth = 0;
  auto fail = [&](const std::string& AWhy) -> std::optional<std::vector<TSqlToken>> {
    if (AError) *AError = AWhy;
    return std::nullopt;
  };
  const std::size_t n = s.size();
  for (std::size_t k = 0; k < n; ++k) {
    const unsigned char c = static_cast<unsigned char>(s[k]);
    if ((c < 0x20 && !Blank(c)) || c == 0x7F) return fail("niedozwolony znak sterujący w poleceniu");
  }
  auto literal = [&](TSqlToken&& AToken) {
    // Two literals side by side: PostgreSQL joins them across a line break,
    // and neither database takes them otherwise.
    if (!out.empty() && out.back().Kind == TSqlToken::TKind::String) return false;
    out.push_back(std::move(AToken));
    return true;
  };
  std::size_t i = 0;
  while (i < n) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    const unsigned char next = i + 1 < n ? static_cast<unsigned char>(s[i + 1]) : 0;
    if (Blank(c)) {
      ++i;
      continue;
    }
    if (c == '-' && next == '-') {
      while (i < n && s[i] != '\n' && s[i] != '\r') ++i;
      continue;
    }
    if (c == '/' && next == '*') {
      // PostgreSQL nests block comments, Firebird does not.
      int level = 1;
      i += 2;
      while (i < n && level > 0) {
        if (s[i] == '*' && i + 1 < n && s[i + 1] == '/') {
          --level;
          i += 2;
        } else if (pg && s[i] == '/' && i + 1 < n && s[i + 1] == '*') {
          ++level;
          i += 2;
        } else {
          ++i;
        }
      }
      if (level > 0) return fail("niezamknięty komentarz");
      continue;
    }
    TSqlToken t;
    t.Depth = depth;
    t.Begin = i;
    const unsigned char lower = static_cast<unsigned char>(std::tolower(c));
    if (pg && lower == 'e' && next == '\'') {
      std::size_t j = i + 1;
      t.Kind = TSqlToken::TKind::String;
      if (!ReadEscapeString(s, j, t.Text)) return fail("niezamknięty lub nieczytelny tekst E''");
      t.End = i = j;
      if (!literal(std::move(t))) return fail("dwa teksty obok siebie");
      continue;
    }
    if (pg && lower == 'u' && next == '&' && i + 2 < n && (s[i + 2] == '\'' || s[i + 2] == '"')) {
      std::size_t j = i + 2;
      std::string body;
      if (!ReadQuoted(s, j, body)) return fail("niezamknięty tekst U&");
      t.Kind = s[i + 2] == '"' ? TSqlToken::TKind::Quoted : TSqlToken::TKind::String;
      t.End = i = j;
      unicode.emplace_back(out.size(), std::move(body));
      if (t.Kind == TSqlToken::TKind::Quoted) out.push_back(std::move(t));
      else if (!literal(std::move(t))) return fail("dwa teksty obok siebie");
      continue;
    }
    if ((lower == 'x' || (pg && lower == 'b')) && next == '\'') {
      // Bit and hexadecimal strings: no doubled quote inside.
      std::size_t j = i + 1;
      t.Kind = TSqlToken::TKind::String;
      if (!ReadQuoted(s, j, t.Text, false)) return fail("niezamknięty tekst");
      t.End = i = j;
      if (!literal(std::move(t))) return fail("dwa teksty obok siebie");
      continue;
    }
    if (!pg && lower == 'q' && next == '\'') {
      // Firebird's q'<text>' with a delimiter of choice. Only a text in
      // which the closing delimiter does not come before its end is read.
      if (i + 2 >= n) return fail("niezamknięty tekst");
      const char open = s[i + 2];
      if (Blank(static_cast<unsigned char>(open)) || open == '\'') return fail("niepoprawny tekst q''");
      const char close = open == '(' ? ')' : open == '[' ? ']' : open == '{' ? '}' : open == '<' ? '>' : open;
      const std::size_t j = s.find(close, i + 3);
      if (j == std::string_view::npos || j + 1 >= n || s[j + 1] != '\'') return fail("niezamknięty tekst q''");
      t.Kind = TSqlToken::TKind::String;
      t.Text = std::string(s.substr(i + 3, j - i - 3));
      t.End = i = j + 2;
      if (!literal(std::move(t))) return fail("dwa teksty obok siebie");
      continue;
    }
    if (c == '\'' || c == '"') {
      std::size_t j = i;
      std::string text;
      if (!ReadQuoted(s, j, text))
        return fail(c == '"' ? "niezamknięta nazwa w cudzysłowie" : "niezamknięty tekst");
      t.End = i = j;
      if (c == '"') {
        if (text.empty()) return fail("pusta nazwa w cudzysłowie");
        t.Kind = TSqlToken::TKind::Quoted;
        t.Text = Upper(text);
        out.push_back(std::move(t));
      } else {
        t.Kind = TSqlToken::TKind::String;
        t.Text = std::move(text);
        if (!literal(std::move(t))) return fail("dwa teksty obok siebie");
      }
      continue;
    }
    if (pg && c == '$') {
      std::size_t j = i + 1;
      if (std::isdigit(next)) {
        while (j < n && std::isdigit(static_cast<unsigned char>(s[j]))) ++j;
        if (j < n && IdentPart(static_cast<unsigned char>(s[j]))) return fail("znaki po numerze parametru");
        t.Kind = TSqlToken::TKind::Symbol;
        t.Text = std::string(s.substr(i, j - i));
        t.End = i = j;
        out.push_back(std::move(t));
        continue;
      }
      // $tag$ ... $tag$, the tag a name without "$" (or none).
      if (j < n && IdentStart(static_cast<unsigned char>(s[j])))
        while (j < n && IdentPart(static_cast<unsigned char>(s[j])) && s[j] != '$') ++j;
      if (j >= n || s[j] != '$') return fail("niepoprawny znak $");
      const std::string tag(s.substr(i, j - i + 1));
      const std::size_t end = s.find(tag, j + 1);
      if (end == std::string_view::npos) return fail("niezamknięty tekst w znakach dolara");
      t.Kind = TSqlToken::TKind::String;
      t.Text = std::string(s.substr(j + 1, end - j - 1));
      t.End = i = end + tag.size();
      if (!literal(std::move(t))) return fail("dwa teksty obok siebie");
      continue;
    }
    if (IdentStart(c)) {
      std::size_t j = i;
      while (j < n && IdentPart(static_cast<unsigned char>(s[j]))) ++j;
      t.Kind = TSqlToken::TKind::Word;
      t.Text = Upper(std::string(s.substr(i, j - i)));
      t.End = i = j;
      out.push_back(std::move(t));
      continue;
    }
    if (std::isdigit(c) || (c == '.' && std::isdigit(next))) {
      // digits [. digits] [E [+-] digits], or Firebird's 0x and hexadecimal
      // digits; a name, a digit or a point right after it is not read.
      std::size_t j = i;
      auto digits = [&] {
        const std::size_t from = j;
        while (j < n && std::isdigit(static_cast<unsigned char>(s[j]))) ++j;
        return j > from;
      };
      if (!pg && c == '0' && (next == 'x' || next == 'X')) {
        j += 2;
        const std::size_t from = j;
        while (j < n && HexDigit(static_cast<unsigned char>(s[j]))) ++j;
        if (j == from) return fail("niepoprawna liczba");
      } else {
        digits();
        if (j < n && s[j] == '.') {
          ++j;
          digits();
        }
        if (j < n && (s[j] == 'e' || s[j] == 'E')) {
          ++j;
          if (j < n && (s[j] == '+' || s[j] == '-')) ++j;
          if (!digits()) return fail("niepoprawna liczba");
        }
      }
      if (j < n && (IdentPart(static_cast<unsigned char>(s[j])) || s[j] == '.' ||
                    static_cast<unsigned char>(s[j]) >= 0x80))
        return fail("liczba sklejona z nazwą");
      t.Kind = TSqlToken::TKind::Number;
      t.Text = Upper(std::string(s.substr(i, j - i)));
      t.End = i = j;
      out.push_back(std::move(t));
      continue;
    }
    if (c >= 0x80) return fail("znak spoza ASCII poza tekstem i nazwą w cudzysłowie");
    t.Kind = TSqlToken::TKind::Symbol;
    std::size_t length = 1;
    if (pg) {
      static const char* const kPgPairs[] = {"::", "..", ":="};
      length = std::max<std::size_t>(1, PgOperatorLength(s, i));
      for (const char* p : kPgPairs)
        if (length == 1 && next == static_cast<unsigned char>(p[1]) && c == static_cast<unsigned char>(p[0])) length = 2;
      if (std::string_view(",()[].;:+-*/%^<>=~!@#&|`?").find(static_cast<char>(c)) == std::string_view::npos)
        return fail("niedozwolony znak w poleceniu");
    } else {
      static const char* const kFbPairs[] = {"<>", "<=", ">=", "!=", "||", "^=", "~=", "!<", "!>", "^<", "^>", "~<", "~>"};
      for (const char* p : kFbPairs)
        if (c == static_cast<unsigned char>(p[0]) && next == static_cast<unsigned char>(p[1])) length = 2;
      if (std::string_view(",()[].;:+-*/%^<>=~!|?").find(static_cast<char>(c)) == std::string_view::npos)
        return fail("niedozwolony znak w poleceniu");
    }
    t.Text = std::string(s.substr(i, length));
    t.End = i += length;
    if (t.Text == "(") ++depth;
    if (t.Text == ")") {
      if (--depth < 0) return fail("niedomknięte nawiasy");
      t.Depth = depth;
    }
    out.push_back(std::move(t));
  }
  if (depth != 0) return fail("niedomknięte nawiasy");
  // U&'...' UESCAPE '!': the escape a single character that is no digit of
  // the escapes, no "+", no quote and no blank. The two tokens stay.
  for (const auto& [at, body] : unicode) {
    char escape = '\\';
    if (at + 1 < out.size() && out[at + 1].Is("UESCAPE")) {
      if (at + 2 >= out.size() || out[at + 2].Kind != TSqlToken::TKind::String || out[at + 2].Text.size() != 1 ||
          s[out[at + 2].Begin] != '\'')
        return fail("niepoprawne UESCAPE");
      escape = out[at + 2].Text[0];
      if (HexDigit(static_cast<unsigned char>(escape)) || escape == '+' || escape == '\'' || escape == '"' ||
          Blank(static_cast<unsigned char>(escape)) || static_cast<unsigned char>(escape) >= 0x80)
        return fail("niepoprawne UESCAPE");
    }
    std::string text;
    if (!DecodeUnicode(body, escape, text)) return fail("nieczytelny tekst U&");
    if (out[at].Kind == TSqlToken::TKind::Quoted) {
      if (text.empty()) return fail("pusta nazwa w cudzysłowie");
      text = Upper(text);
    }
    out[at].Text = std::move(text);
  }
  return out;
}

bool IsQueueTable(std::string_view AUpperName) {
  return AUpperName.rfind("AP_MAIL", 0) == 0 || AUpperName.rfind("AP_SMS", 0) == 0;
}

namespace {

using TTokens = std::vector<TSqlToken>;

const std::string kOnlyOne = "Serwer przyjmuje jedno polecenie SELECT, INSERT, UPDATE lub DELETE";
const char* const kAccountCheck = "TARVO_ACCOUNT_CHECK";

// A table name at AAt (optionally schema-qualified); its last part, and AAt
// moved past it.
std::optional<std::string> TableAt(const TTokens& t, std::size_t& AAt) {
  if (AAt < t.size() && t[AAt].Is("ONLY")) ++AAt;
  if (AAt >= t.size() || !t[AAt].Name()) return std::nullopt;
  std::string name = t[AAt++].Text;
  while (AAt + 1 < t.size() && t[AAt].Sym(".") && t[AAt + 1].Name()) {
    name = t[AAt + 1].Text;
    AAt += 2;
  }
  return name;
}

// A literal value: text, number, NULL, a truth value or the current time.
bool Literal(const TTokens& t, std::size_t& AAt) {
  if (AAt < t.size() && (t[AAt].Sym("-") || t[AAt].Sym("+")) && AAt + 1 < t.size() &&
      t[AAt + 1].Kind == TSqlToken::TKind::Number) {
    AAt += 2;
    return true;
  }
  if (AAt >= t.size()) return false;
  const TSqlToken& v = t[AAt];
  if (v.Kind == TSqlToken::TKind::String || v.Kind == TSqlToken::TKind::Number ||
      (v.Kind == TSqlToken::TKind::Word && (v.Text == "NULL" || v.Text == "TRUE" || v.Text == "FALSE" ||
                                            v.Text == "CURRENT_TIMESTAMP" || v.Text == "CURRENT_DATE"))) {
    ++AAt;
    return true;
  }
  return false;
}

bool TrueLiteral(const TSqlToken& v) {
  const std::string u = Upper(v.Text);
  return (v.Kind == TSqlToken::TKind::Word && u == "TRUE") ||
         (v.Kind == TSqlToken::TKind::String && (u == "T" || u == "TRUE" || u == "1" || u == "Y")) ||
         (v.Kind == TSqlToken::TKind::Number && u == "1");
}

bool OwnCode(const TSqlToken& v, long long ACode) {
  return (v.Kind == TSqlToken::TKind::Number || v.Kind == TSqlToken::TKind::String) && v.Text == std::to_string(ACode);
}

// A literal of whole minutes above 0 (a number or a text holding one).
bool SomeMinutes(const TTokens& t, std::size_t AFrom, std::size_t ATo) {
  if (ATo == AFrom + 2 && t[AFrom].Sym("+")) ++AFrom;
  if (ATo != AFrom + 1) return false;  // NULL or a negative number too
  const TSqlToken& v = t[AFrom];
  if (v.Kind != TSqlToken::TKind::Number && v.Kind != TSqlToken::TKind::String) return false;
  std::string_view text = v.Text;
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  long long minutes = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), minutes);
  return ec == std::errc() && end == text.data() + text.size() && minutes > 0;
}

// UPDATE G_USERS SET col = literal [, ...] WHERE CODE = own: nothing more.
std::optional<std::string> CheckOwnUserUpdate(const TTokens& t, std::size_t AAt, const TGuardUser& AUser) {
  const std::string refusal = "Użytkownik może zmienić tylko własne ustawienia, blokadę ekranu i hasło";
  if (AAt >= t.size() || !t[AAt].Is("SET")) return refusal;
  ++AAt;
  std::set<std::string> set;
  bool clearsForce = false;
  bool noLockMinutes = false;
  while (true) {
    if (AAt + 1 >= t.size() || !t[AAt].Name() || !t[AAt + 1].Sym("=")) return refusal;
    const std::string column = t[AAt].Text;
    if (!IsOwnUserColumn(column) || !set.insert(column).second) return refusal;
    AAt += 2;
    const std::size_t value = AAt;
    if (!Literal(t, AAt)) return refusal;
    if (column == "FORCE_PASS_CHANGE" && !TrueLiteral(t[value])) clearsForce = true;
    if (column == "LOCK_SCREEN_MINS" && !SomeMinutes(t, value, AAt)) noLockMinutes = true;
    if (AAt < t.size() && t[AAt].Sym(",")) {
      ++AAt;
      continue;
    }
    break;
  }
  if (clearsForce && !set.count("PASSKEY")) return std::string("Wymuszenie zmiany hasła znika tylko razem z nowym hasłem");
  if (AAt + 4 != t.size() || !t[AAt].Is("WHERE") || !t[AAt + 1].Name() || t[AAt + 1].Text != "CODE" ||
      !t[AAt + 2].Sym("=") || !OwnCode(t[AAt + 3], AUser.Code))
    return refusal;
  if (noLockMinutes && AUser.AutoLockOn && AUser.AutoLockOn())
    return std::string("Blokowanie ekranu jest włączone przez administratora: czas blokady musi być większy od 0 minut.");
  return std::nullopt;
}

// The own rows of G_SETTINGS: an INSERT giving USER_CD the own code, an
// UPDATE or DELETE whose WHERE has "USER_CD = own" as a condition of its
// own (no OR beside it), and no new USER_CD.
std::optional<std::string> CheckOwnSettings(const TTokens& t, std::size_t AAt, const TGuardUser& AUser) {
  const std::string refusal = "Użytkownik może zmieniać tylko własne ustawienia";
  if (t[0].Is("INSERT")) {
    // INSERT INTO G_SETTINGS (cols) VALUES (values)
    if (AAt >= t.size() || !t[AAt].Sym("(")) return refusal;
    std::vector<std::string> columns;
    std::size_t i = AAt + 1;
    for (; i < t.size() && !t[i].Sym(")"); ++i)
      if (t[i].Name()) columns.push_back(t[i].Text);
      else if (!t[i].Sym(",")) return refusal;
    if (i + 2 >= t.size() || !t[i + 1].Is("VALUES") || !t[i + 2].Sym("(")) return refusal;
    std::size_t v = i + 3;
    for (std::size_t c = 0; c < columns.size(); ++c) {
      const std::size_t start = v;
      if (!Literal(t, v)) return refusal;
      if (columns[c] == "USER_CD" && !OwnCode(t[start], AUser.Code)) return refusal;
      if (c + 1 < columns.size()) {
        if (v >= t.size() || !t[v].Sym(",")) return refusal;
        ++v;
      }
    }
    if (v + 1 != t.size() || !t[v].Sym(")") ||
        std::find(columns.begin(), columns.end(), "USER_CD") == columns.end())
      return refusal;
    return std::nullopt;
  }
  std::size_t where = t.size();
  for (std::size_t i = AAt; i < t.size(); ++i) {
    if (t[i].Depth != 0) continue;
    if (t[i].Is("WHERE") && where == t.size()) where = i;
    if (t[i].Is("RETURNING") || t[i].Is("FROM") || t[i].Is("USING")) return refusal;
    if (where == t.size() && t[i].Name() && t[i].Text == "USER_CD" && i + 1 < t.size() && t[i + 1].Sym("="))
      return refusal;  // a new owner
  }
  if (where == t.size()) return refusal;
  bool own = false;
  for (std::size_t i = where + 1; i < t.size(); ++i) {
    if (t[i].Depth == 0 && t[i].Is("OR")) return refusal;
    const bool starts = i == where + 1 || (t[i - 1].Is("AND") && t[i - 1].Depth == 0);
    const bool ends = i + 3 == t.size() || (i + 3 < t.size() && t[i + 3].Is("AND") && t[i + 3].Depth == 0);
    if (starts && ends && t[i].Depth == 0 && t[i].Name() && t[i].Text == "USER_CD" && i + 2 < t.size() &&
        t[i + 1].Sym("=") && OwnCode(t[i + 2], AUser.Code))
      own = true;
  }
  return own ? std::nullopt : std::optional<std::string>(refusal);
}

}  // namespace

namespace {

bool AnyOf(const TSqlToken& AToken, std::initializer_list<std::string_view> AWords) {
  for (std::string_view w : AWords)
    if (AToken.Is(w)) return true;
  return false;
}

// Words after which no value ends, or with which none begins: a "*" next to
// them is no multiplication.
bool ClauseWord(const TSqlToken& AToken) {
  return AnyOf(AToken, {"SELECT", "DISTINCT", "ALL", "RETURNING", "FIRST", "SKIP", "TOP", "LIMIT", "OFFSET",
                        "FETCH", "ROWS", "FROM", "INTO", "AS", "WHERE", "ON", "USING", "BY", "GROUP", "ORDER",
                        "HAVING", "UNION", "EXCEPT", "INTERSECT", "WINDOW", "FOR", "SET", "VALUES", "AND", "OR",
                        "NOT", "IN", "IS", "LIKE", "BETWEEN", "JOIN", "CASE", "WHEN", "THEN", "ELSE", "OVER"});
}

// The first token of the value that ends at AAt (a call or a parenthesis
// taken whole).
std::size_t ValueStart(const TTokens& t, std::size_t AAt) {
  if (!t[AAt].Sym(")")) return AAt;
  std::size_t p = AAt;
  while (p > 0 && !(t[p].Sym("(") && t[p].Depth == t[AAt].Depth)) --p;
  if (p > 0 && t[p - 1].Kind == TSqlToken::TKind::Word && !ClauseWord(t[p - 1])) --p;
  return p;
}

// A "*" at AAt multiplies two values; anything else (a select list's "*",
// t.*, the "*" after FIRST 1 or SKIP (0)) stands for all the columns.
bool Multiplies(const TTokens& t, std::size_t AAt) {
  if (AAt == 0 || AAt + 1 >= t.size()) return false;
  const TSqlToken& before = t[AAt - 1];
  const bool ends = before.Kind == TSqlToken::TKind::Number || before.Kind == TSqlToken::TKind::String ||
                    before.Kind == TSqlToken::TKind::Quoted || before.Sym(")") || before.Sym("?") ||
                    (before.Kind == TSqlToken::TKind::Symbol && before.Text.size() > 1 && before.Text[0] == '$') ||
                    (before.Kind == TSqlToken::TKind::Word && !ClauseWord(before));
  if (!ends) return false;
  const std::size_t start = ValueStart(t, AAt - 1);
  if (start > 0 && AnyOf(t[start - 1], {"FIRST", "SKIP", "TOP", "LIMIT", "OFFSET", "ROWS", "FETCH"})) return false;
  const TSqlToken& after = t[AAt + 1];
  return after.Kind == TSqlToken::TKind::Number || after.Kind == TSqlToken::TKind::String ||
         after.Kind == TSqlToken::TKind::Quoted || after.Sym("(") || after.Sym("?") || after.Sym("-") ||
         after.Sym("+") || (after.Kind == TSqlToken::TKind::Symbol && after.Text.size() > 1 && after.Text[0] == '$') ||
         (after.Kind == TSqlToken::TKind::Word && !ClauseWord(after));
}

// The words that follow a table and are not its alias.
bool NoAlias(const TSqlToken& AToken) {
  return ClauseWord(AToken) || AnyOf(AToken, {"LEFT", "RIGHT", "FULL", "INNER", "OUTER", "CROSS", "NATURAL",
                                              "LATERAL", "TABLESAMPLE", "PLAN", "MATCHING", "WITH", "ROWS"});
}

// The nearest clause word before AAt at its depth.
const TSqlToken* ClauseAt(const TTokens& t, std::size_t AAt) {
  for (std::size_t p = AAt; p-- > 0;)
    if (t[p].Depth == t[AAt].Depth &&
        AnyOf(t[p], {"SELECT", "FROM", "JOIN", "WHERE", "ON", "USING", "GROUP", "HAVING", "ORDER", "SET",
                     "RETURNING", "VALUES", "WINDOW", "LIMIT", "UPDATE", "INTO"}))
      return &t[p];
  return nullptr;
}

// Whether the name at AAt stands where a table is named (FROM x, JOIN x,
// UPDATE x, INTO x, a further table of a FROM list; schema-qualified too).
bool TablePosition(const TTokens& t, std::size_t AAt) {
  std::size_t p = AAt;
  while (p >= 2 && t[p - 1].Sym(".") && t[p - 2].Name()) p -= 2;
  if (p == 0) return false;
  std::size_t q = p - 1;
  if (t[q].Is("ONLY") && q > 0) --q;
  if (AnyOf(t[q], {"FROM", "JOIN", "UPDATE", "INTO", "USING"})) return true;
  if (!t[q].Sym(",")) return false;
  const TSqlToken* clause = ClauseAt(t, q);
  return clause && clause->Is("FROM");
}

// A table that keeps a secret used as a value (PostgreSQL's whole-row
// values: SELECT u FROM G_USERS u, to_json(g_users), u::text), or given
// column aliases of the user's own.
std::optional<std::string> CheckWholeRows(const TTokens& t) {
  const std::string refusal = "Odczyt całych wierszy tabeli z hasłami nie jest dozwolony";
  std::set<std::string> rows;
  std::set<std::size_t> named;  // where the tables and their aliases are named
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (!t[i].Name() || !HasSecret(t[i].Text)) continue;
    rows.insert(t[i].Text);
    if ((i + 1 < t.size() && t[i + 1].Sym(".")) || !TablePosition(t, i)) continue;
    named.insert(i);
    std::size_t a = i + 1;
    if (a < t.size() && t[a].Is("AS")) ++a;
    if (a < t.size() && t[a].Name() && !(t[a].Kind == TSqlToken::TKind::Word && NoAlias(t[a]))) {
      rows.insert(t[a].Text);
      named.insert(a);
      if (a + 1 < t.size() && t[a + 1].Sym("(")) return refusal;
    } else if (a != i + 1) {
      return refusal;
    }
  }
  for (std::size_t i = 0; i < t.size(); ++i)
    if (t[i].Name() && rows.count(t[i].Text) && !named.count(i) && !(i + 1 < t.size() && t[i + 1].Sym(".")))
      return refusal;
  return std::nullopt;
}

// CheckStatement's look at a statement it could read.
std::optional<std::string> CheckTokens(const TTokens& t, const TGuardUser& AUser) {
  if (t.empty()) return kOnlyOne;
  for (const TSqlToken& k : t)
    if (k.Sym(";")) return kOnlyOne;
  const std::string& verb = t[0].Kind == TSqlToken::TKind::Word ? t[0].Text : std::string();
  if (verb != "SELECT" && verb != "INSERT" && verb != "UPDATE" && verb != "DELETE") return kOnlyOne;
  for (const TSqlToken& k : t)
    if (k.Name() && IsQueueTable(k.Text)) return "Kolejki poczty i SMS nie są dostępne przez polecenia SQL";

  // What the statement writes.
  std::size_t at = 1;
  std::optional<std::string> target;
  if (verb == "INSERT" || verb == "DELETE") {
    if (at < t.size() && t[at].Is(verb == "INSERT" ? "INTO" : "FROM")) ++at;
    target = TableAt(t, at);
  } else if (verb == "UPDATE") {
    if (at + 2 < t.size() && t[at].Is("OR") && t[at + 1].Is("INSERT") && t[at + 2].Is("INTO")) at += 3;
    target = TableAt(t, at);
  }
  // No table is made (SELECT ... INTO [TEMP] x makes one) and no setting
  // of the session changes: the gate reads literals as the session's
  // settings have them.
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (t[i].Is("INTO") && !(verb == "INSERT" && i == 1) && !(verb == "UPDATE" && i == 3 && t[1].Is("OR")))
      return std::string("Polecenie nie może tworzyć tabel (SELECT ... INTO)");
    if (t[i].Name() && t[i].Text == "SET_CONFIG") return std::string("Ustawień sesji nie zmienia się poleceniem SQL");
    // The server's own look at the account before a statement.
    if (t[i].Name() && t[i].Text == kAccountCheck)
      return std::string("Funkcja ") + kAccountCheck + " nie jest dostępna przez polecenia SQL";
  }
  if (target && *target == "PG_SETTINGS") return std::string("Ustawień sesji nie zmienia się poleceniem SQL");
  if (AUser.Admin) return std::nullopt;

  if (verb != "SELECT" && !target) return "Nie rozpoznano tabeli, którą zmienia polecenie";
  bool ownUserUpdate = false;
  if (target && IsAdminTable(*target)) {
    if (*target == "G_USERS" && verb == "UPDATE" && t[1].Name()) {
      if (auto r = CheckOwnUserUpdate(t, at, AUser)) return r;
      ownUserUpdate = true;
    } else if (*target == "G_SETTINGS" && (verb != "UPDATE" || !t[1].Is("OR"))) {
      if (auto r = CheckOwnSettings(t, at, AUser)) return r;
    } else {
      return "Brak uprawnień do zmiany tabeli " + *target;
    }
  }

  // The password keys: named only as what an UPDATE sets, never read; no
  // "*" and no whole row over a table that keeps a secret.
  bool secretTable = false;
  for (const TSqlToken& k : t)
    if (k.Name() && HasSecret(k.Text)) secretTable = true;
  std::size_t setEnd = 0;
  if (verb == "UPDATE") {
    setEnd = t.size();
    for (std::size_t i = at; i < t.size(); ++i)
      if (t[i].Depth == 0 && (t[i].Is("WHERE") || t[i].Is("RETURNING") || t[i].Is("FROM"))) {
        setEnd = i;
        break;
      }
  }
  for (std::size_t i = 0; i < t.size(); ++i) {
    const TSqlToken& k = t[i];
    if (k.Name() && k.Text == "PASSKEY") {
      const bool setTarget = (ownUserUpdate || (target && *target != "G_USERS")) && i < setEnd && k.Depth == 0 &&
                             i > 0 && (t[i - 1].Is("SET") || t[i - 1].Sym(",")) && i + 1 < t.size() &&
                             t[i + 1].Sym("=");
      if (!setTarget) return std::string("Kolumna PASSKEY nie jest dostępna");
    }
    if (k.Is("NATURAL")) return std::string("Złączenia NATURAL nie są dozwolone");
    // COUNT(*) counts rows.
    const bool counts = i >= 2 && i + 1 < t.size() && t[i - 1].Sym("(") && t[i - 2].Is("COUNT") && t[i + 1].Sym(")");
    if (secretTable && k.Sym("*") && !counts && !Multiplies(t, i))
      return std::string("Odczyt wszystkich kolumn tabeli z hasłami nie jest dozwolony");
  }
  if (secretTable)
    if (auto r = CheckWholeRows(t)) return r;
  return std::nullopt;
}

}  // namespace

std::optional<std::string> CheckStatement(TDialect ADialect, std::string_view ASql, const TGuardUser& AUser,
                                          std::vector<TSqlToken>* ATokens) {
  std::string why;
  auto tokens = TokenizeSql(ADialect, ASql, &why);
  if (!tokens) return "Niepoprawne polecenie: " + why;
  auto refusal = CheckTokens(*tokens, AUser);
  if (!refusal && ATokens) *ATokens = std::move(*tokens);
  return refusal;
}

std::string RouteOwnRows(TDialect ADialect, const std::string& ASql, bool AAdmin,
                         const std::map<std::string, std::string>& AOwnViews) {
  if (AAdmin || ADialect != TDialect::Firebird) return ASql;
  const auto tokens = TokenizeSql(ADialect, ASql, nullptr);
  // What cannot be read goes as it came: the gate refuses it, and without
  // the gate the database refuses the table itself.
  if (!tokens) return ASql;
  const TTokens& t = *tokens;
  std::string out;
  std::size_t from = 0;
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (!t[i].Name() || !ReachedThroughView(ADialect, t[i].Text) || !TablePosition(t, i)) continue;
    if (i + 1 < t.size() && t[i + 1].Sym(".")) continue;
    // A new row goes into the table itself.
    if (i > 0 && t[i - 1].Is("INTO") && t[0].Is("INSERT")) continue;
    const std::string written(ASql.substr(t[i].Begin, t[i].End - t[i].Begin));
    std::size_t a = i + 1;
    if (a < t.size() && t[a].Is("AS")) ++a;
    const bool alias = a < t.size() && t[a].Name() && !(t[a].Kind == TSqlToken::TKind::Word && NoAlias(t[a]));
    const auto own = AOwnViews.find(t[i].Text);
    out += ASql.substr(from, t[i].Begin - from) + (own != AOwnViews.end() ? own->second : OwnRowsView(t[i].Text)) +
           (alias ? "" : " " + written);
    from = t[i].End;
  }
  return from == 0 ? ASql : out + ASql.substr(from);
}

std::optional<std::string> CheckTableColumn(const std::string& ATable, const std::string& AColumn, bool AWrite,
                                            const TGuardUser& AUser) {
  const std::string table = Upper(ATable), column = Upper(AColumn);
  if (IsQueueTable(table)) return "Kolejki poczty i SMS nie są dostępne";
  if (AUser.Admin) return std::nullopt;
  if (column == "PASSKEY" && !AWrite) return "Kolumna PASSKEY nie jest dostępna";
  if (AWrite && IsAdminTable(table)) return "Brak uprawnień do zmiany tabeli " + table;
  return std::nullopt;
}

}  // namespace apserver
