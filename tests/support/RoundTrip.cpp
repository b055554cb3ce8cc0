/*
 * Reads a table row directly from the server before and after a save and compares the two column
 * by column. The column names come from the database's own catalogue, so a new column is covered
 * without a change here. TRoundTrip keeps the earlier read as its baseline, and Changed and
 * Differences read the row afresh on each call. Names and values are separate lists paired by
 * index, which the comparison relies on.
 */
#include "tests/support/RoundTrip.h"

#include <gtest/gtest.h>

namespace {

QString Fetch(TServerFixture& AServer, const QString& ASql) {
  return QString::fromStdString(AServer.Sql(ASql.toStdString()));
}

}  // namespace

QString TWholeRow::Value(const QString& AName) const {
  // The name may be given in any case. An unknown column and a row that was not found both give a
  // null string.
  const qsizetype i = Names.indexOf(AName.toUpper());
  return i < 0 || i >= Values.size() ? QString() : Values[i];
}

bool IsAuditColumn(const QString& AName) {
  static const QStringList audit = {QStringLiteral("CREATE_USER"), QStringLiteral("CREATE_TIME"),
                                    QStringLiteral("CHANGE_USER"), QStringLiteral("CHANGE_TIME")};
  return audit.contains(AName.toUpper());
}

QStringList TableColumns(TServerFixture& AServer, const QString& ATable) {
  // The two databases store unquoted names differently: E_STUDENTS is e_students in PostgreSQL's
  // catalogue and stays upper case in Firebird's. The queries bring the column names back to upper
  // case.
  const bool pg = AServer.Dialect() == TServerFixture::TDialect::PostgreSQL;
  const QString table = ATable.trimmed();
  const QString sql =
      pg ? QStringLiteral("SELECT UPPER(column_name) FROM information_schema.columns WHERE table_name = '%1' AND "
                          "table_schema NOT IN ('pg_catalog', 'information_schema') ORDER BY ordinal_position")
               .arg(table.toLower())
         : QStringLiteral("SELECT TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = '%1' "
                          "ORDER BY RDB$FIELD_POSITION")
               .arg(table.toUpper());
  QStringList names;
  // Firebird pads the names in its system tables with blanks, so they are trimmed.
  for (const auto& row : BodyRows(AServer.Sql(sql.toStdString())))
    if (!row.empty()) names << QString::fromStdString(row[0]).trimmed().toUpper();
  return names;
}

TWholeRow ReadWholeRow(TServerFixture& AServer, const QString& ATable, const QString& AWhere) {
  TWholeRow out;
  out.Names = TableColumns(AServer, ATable);
  // EXPECT is used since gtest's ASSERT can't stand in a function that returns a value; the
  // explicit return keeps an empty column list out of the SELECT.
  EXPECT_FALSE(out.Names.isEmpty()) << "no columns of " << ATable.toStdString();
  if (out.Names.isEmpty()) return out;
  // Every column by name, in the table's order: the whole row.
  const QString reply = Fetch(AServer, QStringLiteral("SELECT %1 FROM %2 WHERE %3")
                                           .arg(out.Names.join(QStringLiteral(", ")), ATable, AWhere));
  EXPECT_TRUE(reply.startsWith(QLatin1String("OK"))) << reply.toStdString();
  const auto rows = BodyRows(reply.toStdString());
  // No row is not a failure at this point: Found stays false, and the caller decides. Reset
  // insists on a row, while Now lets it be gone.
  if (rows.empty()) return out;
  out.Found = true;
  for (const std::string& v : rows[0]) out.Values << QString::fromStdString(v);
  // With differing counts a value would no longer belong to the name at its index.
  EXPECT_EQ(out.Values.size(), out.Names.size()) << ATable.toStdString() << " WHERE " << AWhere.toStdString();
  return out;
}

QStringList ChangedColumns(const TWholeRow& ABefore, const TWholeRow& AAfter) {
  QStringList out;
  // Either read can supply the names, as both list the table's columns in the same order.
  const QStringList& names = ABefore.Names.isEmpty() ? AAfter.Names : ABefore.Names;
  for (int i = 0; i < names.size(); ++i) {
    if (IsAuditColumn(names[i])) continue;
    const QString before = ABefore.Found && i < ABefore.Values.size() ? ABefore.Values[i] : QString();
    const QString after = AAfter.Found && i < AAfter.Values.size() ? AAfter.Values[i] : QString();
    // When just one read found the row, each column left counts as changed, even where both values
    // are empty; when neither did, none does.
    if (ABefore.Found != AAfter.Found || before != after) out << names[i];
  }
  return out;
}

TRoundTrip::TRoundTrip(TServerFixture& AServer, const QString& ATable, const QString& AWhere)
    : FServer(AServer), FTable(ATable), FWhere(AWhere) {
  // The baseline is read at once, so the object has to be made before the save under test.
  Reset();
}

void TRoundTrip::Reset() {
  FBefore = ReadWholeRow(FServer, FTable, FWhere);
  EXPECT_TRUE(FBefore.Found) << "no row of " << FTable.toStdString() << " WHERE " << FWhere.toStdString();
}

TWholeRow TRoundTrip::Now() const { return ReadWholeRow(FServer, FTable, FWhere); }

QStringList TRoundTrip::Changed() const { return ChangedColumns(FBefore, Now()); }

QString TRoundTrip::Differences() const {
  // Read once and used for both the list and the values, so the two can't disagree. A line looks
  // like "MARKED: [F] -> [T]".
  const TWholeRow now = Now();
  QString out;
  for (const QString& name : ChangedColumns(FBefore, now))
    out += QStringLiteral("%1: [%2] -> [%3]\n").arg(name, FBefore.Value(name), now.Value(name));
  return out;
}

QStringList TRoundTrip::Writes() const {
  QStringList out;
  const QString table = FTable.trimmed().toUpper();
  for (const auto& e : FServer.RequestLog()) {
    const QString body = QString::fromStdString(e.Body);
    const QString up = body.toUpper();
    // The blank after the table name keeps an update of E_STUDENTS2 from counting for E_STUDENTS;
    // an INSERT goes without it, as a bracket may follow the name directly. Case is ignored in the
    // search, but the statement is returned as it was sent.
    if (up.contains(QStringLiteral("UPDATE ") + table + u' ') || up.contains(QStringLiteral("INSERT INTO ") + table))
      out << body;
  }
  return out;
}
