/*
 * Picks the Firebird or PostgreSQL implementation by the configuration's dialect and supplies the
 * parts both can share. The default row reading is built on a session's own Execute, and
 * ReadRowsOfEach goes through the virtual ReadRows, so an override of that is used there too. The
 * rest is text work on dialect names, addresses and parameter marks.
 */
#include "apserver/Database.h"

#include "apserver/Wire.h"

#include <unistd.h>

#include <algorithm>

namespace apserver {

const char* DialectName(TDialect ADialect) { return ADialect == TDialect::Firebird ? "firebird" : "postgresql"; }

std::optional<TDialect> ParseDialect(const std::string& AName) {
  if (AName == "firebird") return TDialect::Firebird;
  if (AName == "postgresql") return TDialect::PostgreSQL;
  return std::nullopt;
}

void TRowText::Converted(std::string& ARow, std::string_view AValue) const { AppendField(ARow, AValue, Cp1250); }

long long TDbSession::ReadRows(const std::string& ASql, const TRowViews& AOnRow) {
  const TResult r = Execute(ASql);
  std::vector<TValueView> views;
  for (const TRow& row : r.Rows) {
    // The views point into r.Rows, which outlives the loop; the vector is refilled for each row to
    // reuse its storage.
    views.assign(row.begin(), row.end());
    AOnRow(views.data(), views.size());
  }
  return r.Kind == TResult::TKind::Count ? r.Affected : static_cast<long long>(r.Rows.size());
}

void TDbSession::ReadRowsOfEach(const std::vector<TQueryRows>& AQueries) {
  for (const TQueryRows& q : AQueries) ReadRows(q.Sql, q.OnRow);
}

std::unique_ptr<TDbSession> OpenSession(const TDbConfig& AConfig) {
  return AConfig.Dialect == TDialect::Firebird ? OpenFirebird(AConfig) : OpenPostgreSQL(AConfig);
}

bool CreateDatabase(const TDbConfig& AConfig) {
  return AConfig.Dialect == TDialect::Firebird ? CreateFirebird(AConfig) : CreatePostgreSQL(AConfig);
}

void DropDatabase(const TDbConfig& AConfig) {
  if (AConfig.Dialect == TDialect::Firebird)
    unlink(AConfig.FirebirdFile.c_str());
  else
    DropPostgreSQL(AConfig);
}

std::string DatabaseUrl(const TDbConfig& AConfig) {
  if (AConfig.Dialect == TDialect::Firebird) return "127.0.0.1:" + AConfig.FirebirdFile;
  // The connection string's words "key=value", as libpq takes them.
  std::string host = "localhost", port = "5432";
  std::size_t at = 0;
  const std::string& info = AConfig.PgConnInfo;
  while (at < info.size()) {
    while (at < info.size() && info[at] == ' ') ++at;
    // The last word has no space after it: find gives npos, which min cuts to the text's length.
    const std::size_t end = std::min(info.find(' ', at), info.size());
    const std::string word = info.substr(at, end - at);
    const std::size_t eq = word.find('=');
    if (eq != std::string::npos) {
      const std::string key = word.substr(0, eq), value = word.substr(eq + 1);
      // The later word wins when both keys occur.
      if (key == "host" || key == "hostaddr") host = value;
      if (key == "port") port = value;
    }
    at = end;
  }
  return "postgresql://" + host + ":" + port + "/" + AConfig.PgDatabase;
}

std::string Placeholders(TDialect ADialect, const std::string& ASql) {
  if (ADialect == TDialect::Firebird) return ASql;
  std::string out;
  int n = 0;
  bool quoted = false;
  for (char c : ASql) {
    // A doubled quote inside a literal flips the flag twice, so the literal goes on. "a = ? AND b
    // = '?' AND c = ?" becomes "a = $1 AND b = '?' AND c = $2".
    if (c == '\'') quoted = !quoted;
    if (c == '?' && !quoted)
      out += "$" + std::to_string(++n);
    else
      out += c;
  }
  return out;
}

}  // namespace apserver
