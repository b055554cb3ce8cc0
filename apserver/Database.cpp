#include "apserver/Database.h"

#include "apserver/Wire.h"

#include <unistd.h>

namespace apserver {

const char* DialectName(TDialect ADialect) { return ADialect == TDialect::Firebird ? "firebird" : "postgresql"; }

std::optional<TDialect> ParseDialect(const std::string& AName) {
  if (AName == "firebird") return TDialect::Firebird;
  if (AName == "postgresql") return TDialect::PostgreSQL;
  return std::nullopt;
}

void TRowText::Converted(std::string& ARow, std::string_view AValue) const { AppendField(ARow, AValue, Cp1250); }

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

std::string Placeholders(TDialect ADialect, const std::string& ASql) {
  if (ADialect == TDialect::Firebird) return ASql;
  std::string out;
  int n = 0;
  bool quoted = false;
  for (char c : ASql) {
    if (c == '\'') quoted = !quoted;
    if (c == '?' && !quoted)
      out += "$" + std::to_string(++n);
    else
      out += c;
  }
  return out;
}

}  // namespace apserver
