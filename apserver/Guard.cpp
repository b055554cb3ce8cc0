#include "apserver/Guard.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <set>

namespace apserver {

namespace {

bool IdentStart(unsigned char c) { return std::isalpha(c) || c == '_' || c >= 0x80; }
bool IdentPart(unsigned char c) { return std::isalnum(c) || c == '_' || c == '$' || c >= 0x80; }

std::string Upper(std::string_view s) {
  std::string u(s);
  for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return u;
}

// A closing delimiter of Firebird's q'<...>' strings.
char QuoteCloser(char AOpen) {
  switch (AOpen) {
    case '(': return ')';
    case '[': return ']';
    case '{': return '}';
    case '<': return '>';
    default: return AOpen;
  }
}

// Reads a text or a quoted name that begins at AAt (its quote doubled
// inside it); AAt moves past the closing quote. False when it is not closed.
bool ReadQuoted(std::string_view s, std::size_t& AAt, bool AEscapes, std::string& AText) {
  const char quote = s[AAt++];
  while (AAt < s.size()) {
    if (AEscapes && s[AAt] == '\\' && AAt + 1 < s.size()) {
      AText += s[AAt + 1];
      AAt += 2;
    } else if (s[AAt] == quote) {
      if (AAt + 1 < s.size() && s[AAt + 1] == quote) {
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

}  // namespace

std::optional<std::vector<TSqlToken>> TokenizeSql(TDialect ADialect, std::string_view s, std::string* AError) {
  const bool pg = ADialect == TDialect::PostgreSQL;
  std::vector<TSqlToken> out;
  int depth = 0;
  auto fail = [&](const std::string& AWhy) -> std::optional<std::vector<TSqlToken>> {
    if (AError) *AError = AWhy;
    return std::nullopt;
  };
  std::size_t i = 0;
  const std::size_t n = s.size();
  while (i < n) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (std::isspace(c)) {
      ++i;
      continue;
    }
    if (c == '-' && i + 1 < n && s[i + 1] == '-') {
      while (i < n && s[i] != '\n') ++i;
      continue;
    }
    if (c == '/' && i + 1 < n && s[i + 1] == '*') {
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
    if (c == '\'' || c == '"') {
      // An escape string (E'...') takes backslash escapes; the word E before
      // it was read as a word token and is replaced by the string.
      const bool escapes = c == '\'' && pg && !out.empty() && out.back().Kind == TSqlToken::TKind::Word &&
                           out.back().Text == "E" && i > 0 && (s[i - 1] == 'E' || s[i - 1] == 'e');
      if (escapes) out.pop_back();
      std::string text;
      if (!ReadQuoted(s, i, escapes, text))
        return fail(c == '"' ? "niezamknięta nazwa w cudzysłowie" : "niezamknięty tekst");
      t.Kind = c == '"' ? TSqlToken::TKind::Quoted : TSqlToken::TKind::String;
      t.Text = c == '"' ? Upper(text) : std::move(text);
      out.push_back(std::move(t));
      continue;
    }
    if (pg && c == '$') {
      std::size_t j = i + 1;
      if (j < n && std::isdigit(static_cast<unsigned char>(s[j]))) {
        while (j < n && std::isdigit(static_cast<unsigned char>(s[j]))) ++j;
        t.Kind = TSqlToken::TKind::Symbol;
        t.Text = std::string(s.substr(i, j - i));
        out.push_back(std::move(t));
        i = j;
        continue;
      }
      while (j < n && (IdentPart(static_cast<unsigned char>(s[j])) && s[j] != '$')) ++j;
      if (j < n && s[j] == '$') {
        const std::string tag(s.substr(i, j - i + 1));
        const std::size_t end = s.find(tag, j + 1);
        if (end == std::string_view::npos) return fail("niezamknięty tekst w znakach dolara");
        t.Kind = TSqlToken::TKind::String;
        t.Text = std::string(s.substr(j + 1, end - j - 1));
        out.push_back(std::move(t));
        i = end + tag.size();
        continue;
      }
      t.Kind = TSqlToken::TKind::Symbol;
      t.Text = "$";
      out.push_back(std::move(t));
      ++i;
      continue;
    }
    if (!pg && (c == 'q' || c == 'Q') && i + 2 < n && s[i + 1] == '\'') {
      // Firebird's q'<text>' with a delimiter of choice.
      const char open = s[i + 2];
      const char close = QuoteCloser(open);
      std::size_t j = i + 3;
      while (j + 1 < n && !(s[j] == close && s[j + 1] == '\'')) ++j;
      if (j + 1 >= n) return fail("niezamknięty tekst");
      t.Kind = TSqlToken::TKind::String;
      t.Text = std::string(s.substr(i + 3, j - i - 3));
      out.push_back(std::move(t));
      i = j + 2;
      continue;
    }
    if (IdentStart(c)) {
      std::size_t j = i;
      while (j < n && IdentPart(static_cast<unsigned char>(s[j]))) ++j;
      t.Kind = TSqlToken::TKind::Word;
      t.Text = Upper(s.substr(i, j - i));
      out.push_back(std::move(t));
      i = j;
      continue;
    }
    if (std::isdigit(c) || (c == '.' && i + 1 < n && std::isdigit(static_cast<unsigned char>(s[i + 1])))) {
      std::size_t j = i;
      while (j < n && (std::isalnum(static_cast<unsigned char>(s[j])) || s[j] == '.')) {
        if ((s[j] == 'e' || s[j] == 'E') && j + 1 < n && (s[j + 1] == '+' || s[j + 1] == '-')) ++j;
        ++j;
      }
      t.Kind = TSqlToken::TKind::Number;
      t.Text = Upper(s.substr(i, j - i));
      out.push_back(std::move(t));
      i = j;
      continue;
    }
    static const char* const kPairs[] = {"::", "<>", "<=", ">=", "!=", "||", "^=", "~="};
    t.Kind = TSqlToken::TKind::Symbol;
    t.Text = std::string(1, static_cast<char>(c));
    for (const char* p : kPairs)
      if (i + 1 < n && s[i] == p[0] && s[i + 1] == p[1]) t.Text = p;
    i += t.Text.size();
    if (t.Text == "(") ++depth;
    if (t.Text == ")") {
      if (--depth < 0) return fail("niedomknięte nawiasy");
      t.Depth = depth;
    }
    out.push_back(std::move(t));
  }
  if (depth != 0) return fail("niedomknięte nawiasy");
  return out;
}

bool IsAdminTable(std::string_view AUpperName) {
  static const std::set<std::string, std::less<>> kAdmin = {
      "G_USERS",         "G_DB_ACCESS",  "G_IFACE_ACC_RIGHTS", "G_IFACE_ACC_DESCR",         "G_DB_TABLES",
      "DIC_ACCTEMPL",    "AUTH_USER_PERMS", "G_USERS_ASSIGNED_FUNCTION", "G_CONFIG", "G_SETTINGS"};
  return kAdmin.count(AUpperName) > 0;
}

bool IsQueueTable(std::string_view AUpperName) {
  return AUpperName.rfind("AP_MAIL", 0) == 0 || AUpperName.rfind("AP_SMS", 0) == 0;
}

bool HasPasskey(std::string_view AUpperName) {
  return AUpperName == "G_USERS" || AUpperName == "E_STUDENTS" || AUpperName == "E_TEACHERS" ||
         AUpperName == "REG_CANDIDATE";
}

bool IsOwnUserColumn(std::string_view AUpperName) {
  static const std::set<std::string, std::less<>> kOwn = {"SETUP", "LOCK_SCREEN_MINS", "PASSKEY", "PASS_LAST_MODIF",
                                                          "FORCE_PASS_CHANGE", "CHANGE_USER", "CHANGE_TIME"};
  return kOwn.count(AUpperName) > 0;
}

namespace {

using TTokens = std::vector<TSqlToken>;

const std::string kOnlyOne = "Serwer przyjmuje jedno polecenie SELECT, INSERT, UPDATE lub DELETE";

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

std::optional<std::string> CheckStatement(TDialect ADialect, std::string_view ASql, const TGuardUser& AUser) {
  std::string why;
  const auto tokens = TokenizeSql(ADialect, ASql, &why);
  if (!tokens) return "Niepoprawne polecenie: " + why;
  const TTokens& t = *tokens;
  if (t.empty()) return kOnlyOne;
  for (const TSqlToken& k : t)
    if (k.Sym(";")) return kOnlyOne;
  const std::string& verb = t[0].Kind == TSqlToken::TKind::Word ? t[0].Text : std::string();
  if (verb != "SELECT" && verb != "INSERT" && verb != "UPDATE" && verb != "DELETE") return kOnlyOne;
  for (const TSqlToken& k : t)
    if (k.Name() && IsQueueTable(k.Text)) return "Kolejki poczty i SMS nie są dostępne przez polecenia SQL";
  if (AUser.Admin) return std::nullopt;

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

  // The password keys: named only as what an UPDATE sets, never read.
  bool passkeyTable = false;
  for (const TSqlToken& k : t)
    if (k.Name() && HasPasskey(k.Text)) passkeyTable = true;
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
    if (passkeyTable && k.Sym("*") && i > 0 &&
        (t[i - 1].Is("SELECT") || t[i - 1].Is("DISTINCT") || t[i - 1].Is("ALL") || t[i - 1].Is("RETURNING") ||
         t[i - 1].Sym(",") || t[i - 1].Sym(".")))
      return std::string("Odczyt wszystkich kolumn tabeli z hasłami nie jest dozwolony");
  }
  return std::nullopt;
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
