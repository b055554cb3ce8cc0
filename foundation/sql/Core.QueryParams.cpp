#include "foundation/sql/Core.QueryParams.h"

#include "foundation/sql/Core.DB.h"
#include "foundation/text/LibStrings.h"

#include <QHash>

namespace {

TSqlDialect CurrentDialect() {
  return TDatabase::GetInstance() ? TDatabase::Dialect() : TSqlDialect::sdFirebird;
}

QVector<TSqlToken> SignificantTokens(const QString& AText, TSqlDialect ADialect) {
  QVector<TSqlToken> out;
  for (const TSqlToken& t : TSqlTokenizer::Tokenize(AText, ADialect, false))
    if (t.Kind != TSqlTokenKind::tkComment) out << t;
  return out;
}

// One ORDER BY item taken apart into its expression and its direction words.
struct TOrderItem {
  QString Column;
  QString Direction;  // "", "asc" or "desc"
  QString Nulls;      // "", "nulls first" or "nulls last"
};

TOrderItem SplitOrderItem(const QString& AItem, TSqlDialect ADialect) {
  TOrderItem r;
  const QVector<TSqlToken> t = SignificantTokens(AItem, ADialect);
  int end = t.size();
  if (end >= 3 && t[end - 2].IsWord("NULLS") && (t[end - 1].IsWord("FIRST") || t[end - 1].IsWord("LAST"))) {
    r.Nulls = QStringLiteral("nulls ") + t[end - 1].Upper.toLower();
    end -= 2;
  }
  if (end >= 2 && (t[end - 1].IsWord("ASC") || t[end - 1].IsWord("DESC"))) {
    r.Direction = t[end - 1].Upper.toLower();
    --end;
  }
  r.Column = end > 0 ? AItem.left(t[end - 1].End()).trimmed() : QString();
  return r;
}

// The names under which a field item can be ordered: the item itself, its
// alias, and the column of a plain "table.column".
QStringList OutputNames(const QString& AItem, TSqlDialect ADialect) {
  QStringList names{AItem.toUpper()};
  const QVector<TSqlToken> t = SignificantTokens(AItem, ADialect);
  const int n = t.size();
  if (n < 2) return names;
  const TSqlToken& last = t[n - 1];
  const bool lastIsName = last.Kind == TSqlTokenKind::tkWord || last.Kind == TSqlTokenKind::tkQuotedName;
  if (!lastIsName) return names;
  const TSqlToken& before = t[n - 2];
  const bool plainPath = [&] {
    for (int k = 0; k < n; ++k)
      if ((k % 2 == 0) != (t[k].Kind == TSqlTokenKind::tkWord || t[k].Kind == TSqlTokenKind::tkQuotedName) ||
          (k % 2 == 1 && !t[k].IsSymbol(u'.')))
        return false;
    return true;
  }();
  const bool alias = before.IsWord("AS") || before.Kind == TSqlTokenKind::tkWord ||
                     before.Kind == TSqlTokenKind::tkQuotedName || before.Kind == TSqlTokenKind::tkNumber ||
                     before.Kind == TSqlTokenKind::tkString || before.IsSymbol(u')');
  if (plainPath || alias) names << AItem.mid(last.Pos, last.Len).toUpper();
  if (alias && !plainPath) {
    // The expression without its alias: "COUNT(*) N" is also ordered by COUNT(*).
    const int exprEnd = before.IsWord("AS") ? (n >= 3 ? t[n - 3].End() : 0) : before.End();
    names << AItem.left(exprEnd).trimmed().toUpper();
  }
  return names;
}

QString TrimBlanksAndCommas(const QString& S) {
  int b = 0, e = S.size();
  while (b < e && (S[b].isSpace() || S[b] == u',')) ++b;
  while (e > b && (S[e - 1].isSpace() || S[e - 1] == u',')) --e;
  return S.mid(b, e - b);
}

}  // namespace

void TQueryParams::SetFields(const QString& AValue) {
  FAdditionalFields.clear();
  FFields = TDatabase::Driver().CharCase(AValue);
}

void TQueryParams::SetTable(const QString& AValue) { FTable = TDatabase::Driver().CharCase(AValue); }

void TQueryParams::SetOrder(const QString& AValue) { FOrder = TDatabase::Driver().CharCase(AValue); }

QString TQueryParams::GetOrder() const {
  return QueryOptions.testFlag(qoBackward) ? ReversedOrder() : FOrder;
}

QString TQueryParams::ReversedOrder() const {
  const TSqlDialect dialect = CurrentDialect();
  QStringList out;
  for (const QString& item : SqlSplitTopLevel(FOrder, dialect)) {
    if (item.isEmpty()) continue;
    const TOrderItem o = SplitOrderItem(item, dialect);
    // No direction means ascending; "nulls first/last" swap with the direction.
    QString dir = o.Direction == QLatin1String("desc") ? QStringLiteral("asc") : QStringLiteral("desc");
    if (o.Nulls == QLatin1String("nulls first")) dir += QStringLiteral(" nulls last");
    else if (o.Nulls == QLatin1String("nulls last")) dir += QStringLiteral(" nulls first");
    const QString column = SqlTransformOutsideQuotes(o.Column, dialect, [](const QString& s) { return LowerCasePL(s); });
    out << column + u' ' + dir;
  }
  return out.join(u',');
}

void TQueryParams::AddFilter(const QString& ACondition) {
  if (ACondition.isEmpty()) return;
  Filter = Filter.isEmpty() ? ACondition : QStringLiteral("(") + Filter + QStringLiteral(") and ") + ACondition;
}

void TQueryParams::UpdateAdditionalFields() {
  const TSqlDialect dialect = CurrentDialect();
  QStringList selected;
  for (const QString& item : SqlSplitTopLevel(AllFields(), dialect)) selected << OutputNames(item, dialect);
  QStringList kept;
  for (const QString& item : SqlSplitTopLevel(GetOrder(), dialect)) {
    const QString column = SplitOrderItem(item, dialect).Column;
    if (column.isEmpty() || selected.contains(column.toUpper()) || kept.contains(column, Qt::CaseInsensitive))
      continue;
    kept << column;
  }
  FAdditionalFields = kept.join(u',');
}

QString TQueryParams::AllFields() const { return TrimBlanksAndCommas(FFields + u',' + FAdditionalFields); }

// A list's pages send the same fields again and again, and a window reading
// a record sends the same few lists on every record: the counts are kept
// by list and dialect (for each thread that builds statements), a bounded
// number of lists.
int TQueryParams::FieldsCount() const {
  thread_local QHash<QString, int> kept[2];
  const TSqlDialect dialect = CurrentDialect();
  QHash<QString, int>& counts = kept[dialect == TSqlDialect::sdFirebird ? 0 : 1];
  if (const auto it = counts.constFind(FFields); it != counts.cend()) return *it;
  const int count = int(SqlSplitTopLevel(FFields, dialect).size());
  if (counts.size() >= 256) counts.clear();
  counts.insert(FFields, count);
  return count;
}

bool TQueryParams::HasDistinct() {
  // Most lists begin with a column's name: its first letters tell, and only
  // a list that begins with the word or with something else (a comment)
  // needs the tokens.
  qsizetype i = 0;
  while (i < FFields.size() && (FFields[i] == u' ' || FFields[i] == u'\t' || FFields[i] == u'\r' || FFields[i] == u'\n'))
    ++i;
  if (i < FFields.size()) {
    const char16_t c = FFields[i].unicode();
    const bool name = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_' || c == u'"';
    if (name && !QStringView(FFields).mid(i).startsWith(QLatin1String("DISTINCT"), Qt::CaseInsensitive)) return false;
  }
  const QVector<TSqlToken> t = SignificantTokens(FFields, CurrentDialect());
  if (t.isEmpty() || !t[0].IsWord("DISTINCT")) return false;
  if (t.size() > 1 && t[1].IsWord("ON")) return false;  // DISTINCT ON (...) is no plain DISTINCT
  FFields.remove(t[0].Pos, t[0].Len);
  return true;
}

bool TQueryParams::IsDistinct() {
  const bool leading = HasDistinct();
  return leading || QueryOptions.testFlag(qoDistinct);
}
