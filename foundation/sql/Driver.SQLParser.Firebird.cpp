/*
 * Takes a Firebird SELECT apart from its end towards its start. Each cut removes a clause with all
 * text behind it, so the calls must run against the order of the clauses.
 */
#include "foundation/sql/Driver.SQLParser.Firebird.h"

TQueryParams TSQLParserFirebird::ParseSelect(const QString& ARawSQL) {
  TQueryParams r;
  QString s = ARawSQL.trimmed();
  DropFieldCount(s);
  CutFirstWord(s);
  r.SetOrder(CutClause(s, QStringLiteral("ORDER BY")).trimmed());
  r.Having = CutClause(s, QStringLiteral("HAVING")).trimmed();
  r.GroupBy = CutClause(s, QStringLiteral("GROUP BY")).trimmed();
  r.Filter = CutClause(s, QStringLiteral("WHERE")).trimmed();
  r.SetTable(CutFrom(s).trimmed());
  r.SetFields(CutFieldList(s, QStringLiteral("SKIP"), true).trimmed());
  // Only paging words such as "FIRST 10 SKIP 20" are left here; with SKIP cut first, FIRST is
  // followed by its number alone.
  r.Skip = CutNumber(s, QStringLiteral("SKIP"));
  r.RowsLimit = CutNumber(s, QStringLiteral("FIRST"));
  return r;
}
