/*
 * Takes a finished SELECT text back apart into TQueryParams and supplies the SQL fragments that
 * both dialect drivers build with. SQLToQueryParams works in a fixed order: the field count behind
 * "{#}" goes first, then the paging words, and only the remainder reaches the clause splitter. The
 * cutting helpers change the string they are given, so each step sees what the previous one left.
 * The other helpers are pure text functions without shared state.
 */
#include "foundation/sql/Core.DB.Driver.h"

#include <QDateTime>
#include <QRegularExpression>

#include "foundation/sql/Core.DB.h"
#include "foundation/sql/Driver.SQLParser.Parser.h"
#include "platform/core/DateTime.h"
#include "platform/sql/SelectSplitter.h"

void TDriver::CutSQLFieldsCount(QString& ARaw) {
  const int at = ARaw.indexOf(QLatin1String("{#}"));
  if (at >= 0) ARaw.truncate(at);
  ARaw = ARaw.trimmed();
}

// With SKIP, "SELECT FIRST 11 SKIP 20 A FROM T" returns 20 and leaves "SELECT FIRST 11  A FROM T";
// the blank behind the value stays. A value that is no integer, as in "LIMIT ?", is still cut out
// but returns 0. Only the first match is taken.
int TDriver::CutSQLValue(QString& ARaw, const QString& AToken, int ATokenLen, int AQueryLen) {
  const QString word = AToken.left(ATokenLen).toUpper();
  // Either dialect's tokenizer finds the same words; PostgreSQL's also knows $$ and E'' literals.
  const TSqlDialect dialect = TDatabase::GetInstance() ? TDatabase::Dialect() : TSqlDialect::sdFirebird;
  const QVector<TSqlToken> tokens = TSqlTokenizer::Tokenize(ARaw, dialect, false);
  const TSqlToken* prev = nullptr;
  for (const TSqlToken& t : tokens) {
    if (t.Kind == TSqlTokenKind::tkComment) continue;
    // The end test comes before the index, so a word closing the text is not read past. Comments
    // never become prev, so NULLS is recognised even with a comment between it and FIRST.
    const bool match = t.Depth == 0 && t.Kind == TSqlTokenKind::tkWord && t.Upper == word &&
                       t.End() < ARaw.size() && ARaw[t.End()] == u' ' && !(prev && prev->IsWord("NULLS"));
    prev = &t;
    if (!match) continue;
    const int valueAt = t.End() + 1;
    int valueEnd = ARaw.indexOf(u' ', valueAt);
    if (valueEnd < 0) valueEnd = ARaw.size();
    (void)AQueryLen;  // the value runs to the end of the text as it is now
    bool ok = false;
    const int value = ARaw.mid(valueAt, valueEnd - valueAt).toInt(&ok);
    // The token positions belong to the text before this removal, so the loop must not go on
    // afterwards.
    ARaw.remove(t.Pos, valueEnd - t.Pos);
    return ok ? value : 0;
  }
  return 0;
}

// The number passed is the length of the word; CutSQLValue compares only that many characters of
// it.
int TDriver::CutSQLSkip(QString& ARaw, int AQueryLen) { return CutSQLValue(ARaw, QStringLiteral("SKIP"), 4, AQueryLen); }
int TDriver::CutSQLFirst(QString& ARaw, int AQueryLen) { return CutSQLValue(ARaw, QStringLiteral("FIRST"), 5, AQueryLen); }
int TDriver::CutSQLOffset(QString& ARaw, int AQueryLen) { return CutSQLValue(ARaw, QStringLiteral("OFFSET"), 6, AQueryLen); }
int TDriver::CutSQLLimit(QString& ARaw, int AQueryLen) { return CutSQLValue(ARaw, QStringLiteral("LIMIT"), 5, AQueryLen); }

TQueryParams TDriver::SQLToQueryParams(const QString& ARawSQL, bool AFirebird) {
  QString raw = ARawSQL.trimmed();
  CutSQLFieldsCount(raw);
  const int queryLen = raw.size();
  int skip, asked;
  if (AFirebird) {
    skip = CutSQLSkip(raw, queryLen);
    asked = CutSQLFirst(raw, queryLen);
  } else {
    skip = CutSQLOffset(raw, queryLen);
    asked = CutSQLLimit(raw, queryLen);
  }
  // The drivers ask for one row more than the limit.
  const int limit = asked > 0 ? asked - 1 : 0;

  const TSqlDialect dialect = AFirebird ? TSqlDialect::sdFirebird : TSqlDialect::sdPostgreSQL;
  TQueryParams r;
  // A refusal by the splitter replaces r as a whole with the fallback's result. Skip and RowsLimit
  // are therefore set after the try block, so that both routes carry them. A statement with FIRST
  // 11 comes back with RowsLimit 10, one without a limit with 0.
  try {
    const TSelectClauses c = TSelectSplitter::Split(raw, dialect);
    r.SetFields(c.Fields);
    r.SetOrder(c.OrderBy);
    r.Having = c.Having;
    r.GroupBy = c.GroupBy;
    r.Filter = c.Where;
    r.SetTable(c.FromText());
    if (c.Distinct) r.QueryOptions |= qoDistinct;
  } catch (const ESqlSplitError&) {
    r = AFirebird ? TSQLSelectParser::ParseFirebirdSQL(raw) : TSQLSelectParser::ParsePostgresSQL(raw);
  }
  r.Skip = skip;
  r.RowsLimit = limit;
  return r;
}

// Both conditions get brackets when joined, because AND binds tighter than OR: "A=1 OR B=2" with
// "C=3" gives " WHERE (A=1 OR B=2) AND (C=3)". Each part starts with a blank and can be appended
// directly.
QString TDriver::WhereGroupHaving(const TQueryParams& AParams) {
  QString s;
  if (!AParams.Filter.isEmpty() && !AParams.Start.isEmpty())
    s = QStringLiteral(" WHERE (") + AParams.Filter + QStringLiteral(") AND (") + AParams.Start + u')';
  else if (!AParams.Filter.isEmpty())
    s = QStringLiteral(" WHERE ") + AParams.Filter;
  else if (!AParams.Start.isEmpty())
    s = QStringLiteral(" WHERE ") + AParams.Start;
  if (!AParams.GroupBy.isEmpty()) s += QStringLiteral(" GROUP BY ") + AParams.GroupBy;
  if (!AParams.Having.isEmpty()) s += QStringLiteral(" HAVING ") + AParams.Having;
  return s;
}

// Values go in verbatim, so they must already be SQL literals or expressions. Without field names
// the column list is left out and the values follow the table's own column order.
QString TDriver::InsertText(const TQueryParams& AParams) {
  const QString returning = AParams.Returning.isEmpty() ? QString() : QStringLiteral("RETURNING ") + AParams.Returning;
  const QString fields = AParams.AllFields();
  if (!fields.isEmpty())
    return QStringLiteral("INSERT INTO ") + AParams.Table() + u'(' + fields + QStringLiteral(") VALUES (") +
           AParams.Values + QStringLiteral(") ") + returning;
  return QStringLiteral("INSERT INTO ") + AParams.Table() + QStringLiteral(" VALUES (") + AParams.Values +
         QStringLiteral(") ") + returning;
}

QString TDriver::LiteralText(const QString& AValue) {
  QString s = AValue;
  return s.replace(u'\'', QLatin1String("''"));
}

// The size test keeps a lone quote from counting as both ends. Blanks inside the quotes stay.
QString TDriver::BoolText(const QString& S) {
  QString t = S.trimmed();
  if (t.size() >= 2 && t.startsWith(u'"') && t.endsWith(u'"')) t = t.mid(1, t.size() - 2);
  return t;
}

// Trimming precedes the check, so outer blanks are accepted, while the error message quotes the
// argument as it came.
QString TDriver::GeneratorName(const QString& AGenerator) {
  static const QRegularExpression identifier(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]*$"));
  const QString name = AGenerator.trimmed();
  if (!identifier.match(name).hasMatch())
    throw EArgumentException(QStringLiteral("Niepoprawna nazwa generatora: \"%1\"").arg(AGenerator));
  return name;
}

// Lets callers pass either a date or an SQL expression: a column name does not read as a date and
// goes through unquoted.
QString TDriver::DateArgument(const QString& AValue, const QString& ABefore, const QString& AAfter) {
  TDateTime d;
  if (TryStrToDate(AValue, d) && d.Value() > 0) return ABefore + AValue + AAfter;
  return AValue;
}

QString TDriver::SecondsText(TDateTime AValue) {
  // Rounded to the second, so 23:59:59.9995 stays on its day.
  const QDateTime t = AValue.ToQDateTime();
  // Moves to the nearest full second before formatting, since the format would just drop the
  // fraction: 500 ms adds 500, 499 ms subtracts 499.
  return t.addMSecs(t.time().msec() >= 500 ? 1000 - t.time().msec() : -t.time().msec())
      .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}
