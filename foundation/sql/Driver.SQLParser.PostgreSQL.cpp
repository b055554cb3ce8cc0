/*
 * Takes a PostgreSQL SELECT apart by cutting clauses off its end, the last clause first, so that
 * each cut leaves the clause before it at the end of the text.
 */
#include "foundation/sql/Driver.SQLParser.PostgreSQL.h"

TQueryParams TSQLParserPostgreSQL::ParseSelect(const QString& ARawSQL) {
  TQueryParams r;
  QString s = ARawSQL.trimmed();
  DropFieldCount(s);
  CutFirstWord(s);
  // LIMIT and OFFSET stand at the end, OFFSET after LIMIT.
  r.Skip = CutNumber(s, QStringLiteral("OFFSET"));
  r.RowsLimit = CutNumber(s, QStringLiteral("LIMIT"));
  r.SetOrder(CutClause(s, QStringLiteral("ORDER BY")).trimmed());
  r.Having = CutClause(s, QStringLiteral("HAVING")).trimmed();
  r.GroupBy = CutClause(s, QStringLiteral("GROUP BY")).trimmed();
  r.Filter = CutClause(s, QStringLiteral("WHERE")).trimmed();
  r.SetTable(CutFrom(s).trimmed());
  // A lower-case first or offset counts as a field name here, not as a paging word.
  r.SetFields(CutFieldList(s, QStringLiteral("OFFSET"), false).trimmed());
  return r;
}
