#include "Components/grids/BindingsCatalog.h"

#include "foundation/sql/Core.DB.h"
#include "foundation/sql/DbSQL.h"

#include <map>
#include <optional>
#include <utility>

namespace {

// What the catalogue answered this session, by table and column in
// capitals: every window binding the same columns asks the same questions,
// and the catalogue does not change under a session. A failed query is not
// kept.
using TColumnKey = std::pair<QString, QString>;
struct TCatalogAnswers {
  std::map<TColumnKey, bool> Exists;
  std::map<TColumnKey, std::optional<TColumnFacts>> Facts;
};
TCatalogAnswers& Answers() {
  static TCatalogAnswers answers;
  return answers;
}
TColumnKey KeyOf(const QString& ATable, const QString& AFieldName) {
  return {ATable.trimmed().toUpper(), AFieldName.trimmed().toUpper()};
}

// False when the query failed; AHasRow tells whether it gave a row.
bool QuickSelect(const TQueryParams& AParams, bool& AHasRow) {
  AHasRow = false;
  if (!QUICK_Select(AParams.AllFields(), AParams.Table(), AParams.Filter)) return false;
  AHasRow = QUICK_RowCount > 0;
  return true;
}

}  // namespace

void ForgetCatalogAnswers() { Answers() = TCatalogAnswers(); }

bool CatalogFieldExists(const QString& ATable, const QString& AFieldName) {
  const TColumnKey key = KeyOf(ATable, AFieldName);
  if (const auto it = Answers().Exists.find(key); it != Answers().Exists.end()) return it->second;
  bool exists = false;
  if (QuickSelect(TDatabase::Driver().FieldExistsQueryParams(AFieldName, ATable), exists))
    Answers().Exists[key] = exists;
  return exists;
}

bool ReadColumnFacts(const QString& ATable, const QString& AFieldName, TColumnFacts& AFacts) {
  AFacts = TColumnFacts();
  const TColumnKey key = KeyOf(ATable, AFieldName);
  if (const auto it = Answers().Facts.find(key); it != Answers().Facts.end()) {
    if (it->second) AFacts = *it->second;
    return it->second.has_value();
  }
  bool found = false;
  if (!QuickSelect(TDatabase::Driver().FieldInfoQueryParams(AFieldName, ATable), found)) return false;
  if (!found) {
    Answers().Facts[key] = std::nullopt;
    return false;
  }
  AFacts.Required = QUICK_AsInteger(1, 0) > 0;
  AFacts.DefValue = QUICK_AsString(2);
  AFacts.Type = TDatabase::Driver().GetDBFieldType(QUICK_AsString(3));
  AFacts.Length = QUICK_AsInteger(4, 0);
  // A maximum length is a number of characters, and only texts have one.
  // Firebird's catalogue gives the length in bytes (four per character in
  // UTF-8, four for an integer): ask it for the characters instead.
  const bool text = AFacts.Type == ftString || AFacts.Type == ftFixedChar || AFacts.Type == ftWideString ||
                    AFacts.Type == ftFixedWideChar;
  if (!text) AFacts.Length = 0;
  else if (TDatabase::Dialect() == TSqlDialect::sdFirebird) {
    const TQueryParams p = TDatabase::Driver().FieldExistsQueryParams(AFieldName, ATable);
    if (!QUICK_Select(QStringLiteral("Coalesce(f.RDB$CHARACTER_LENGTH, 0)"), p.Table(), p.Filter)) return true;
    if (QUICK_RowCount > 0) AFacts.Length = QUICK_AsInteger(1, 0);
  }
  Answers().Facts[key] = AFacts;
  return true;
}
