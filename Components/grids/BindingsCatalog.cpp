#include "Components/grids/BindingsCatalog.h"

#include "foundation/sql/Core.DB.h"
#include "foundation/sql/DbSQL.h"

namespace {
bool QuickSelect(const TQueryParams& AParams) {
  return QUICK_Select(AParams.AllFields(), AParams.Table(), AParams.Filter) && QUICK_RowCount > 0;
}
}  // namespace

bool CatalogFieldExists(const QString& ATable, const QString& AFieldName) {
  return QuickSelect(TDatabase::Driver().FieldExistsQueryParams(AFieldName, ATable));
}

bool ReadColumnFacts(const QString& ATable, const QString& AFieldName, TColumnFacts& AFacts) {
  AFacts = TColumnFacts();
  if (!QuickSelect(TDatabase::Driver().FieldInfoQueryParams(AFieldName, ATable))) return false;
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
    if (QUICK_Select(QStringLiteral("Coalesce(f.RDB$CHARACTER_LENGTH, 0)"), p.Table(), p.Filter) && QUICK_RowCount > 0)
      AFacts.Length = QUICK_AsInteger(1, 0);
  }
  return true;
}
