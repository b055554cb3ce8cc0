// Sort schemes, their ORDER BY texts and start conditions, and the grid's
// current scheme and title sorting.

#include <QHash>
#include <QRegularExpression>

#include "Components/grids/BindingsCatalog.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigGridSortSchemes.h"
#include "foundation/sql/Core.DB.h"
#include "platform/core/Classes.h"
#include "platform/sql/SqlTokenizer.h"

namespace {

bool IsDescending(TColumnSortDir ADir) { return ADir == sdDesc || ADir == sdDescNullFirst || ADir == sdDescNullLast; }

// The ORDER BY suffix of a direction, unless the expression already says it.
QString OrderSuffix(const QString& AExpr, TColumnSortDir ADir) {
  const QString up = AExpr.toUpper();
  const bool hasNulls = up.contains(QLatin1String(" NULLS "));
  switch (ADir) {
    case sdAsc: return QString();
    case sdDesc: return up.contains(QLatin1String(" DESC ")) ? QString() : QStringLiteral(" DESC");
    case sdAscNullFirst: return hasNulls ? QString() : QStringLiteral(" NULLS FIRST");
    case sdDescNullFirst: return hasNulls ? QString() : QStringLiteral(" DESC NULLS FIRST");
    case sdDescNullLast: return hasNulls ? QString() : QStringLiteral(" DESC NULLS LAST");
  }
  return QString();
}

// What a start condition asks of the rows: after the row in the order,
// before it, or at or after it.
enum TRelation { rlAfter, rlBefore, rlAtOrAfter };

// One comparison of column AExpr with a value; "true" and "false" stand
// for a comparison that drops out.
struct TComparison {
  enum { ckText, ckTrue, ckFalse } Kind = ckText;
  QString Text;
};

QString Quoted(const QString& AExpr, const QString& AOp, const QString& AValue) {
  return QStringLiteral("(%1%2'%3')").arg(AExpr, AOp, AValue);
}

// A NULL start value is taken as NULL even in a column that holds none (a
// start row that is no row of the table, e.g. the empty current row of a
// grid without rows): it is never compared as an empty text.
TComparison Equality(const QString& AExpr, const TStartValue& AValue, bool ANotNull) {
  if (AValue.IsNull) return {TComparison::ckText, QStringLiteral("(%1 is null)").arg(AExpr)};
  return {TComparison::ckText, Quoted(AExpr, QStringLiteral("="), AValue.Text)};
}

// ANullsLast: NULLs come after the values in the column's direction.
TComparison Ordering(const QString& AExpr, TRelation ARel, bool ADesc, const TStartValue& AValue, bool ANotNull,
                     bool ANullsLast) {
  QString op;
  switch (ARel) {
    case rlAfter: op = ADesc ? QStringLiteral("<") : QStringLiteral(">"); break;
    case rlBefore: op = ADesc ? QStringLiteral(">") : QStringLiteral("<"); break;
    case rlAtOrAfter: op = ADesc ? QStringLiteral("<=") : QStringLiteral(">="); break;
  }
  if (ANotNull && !AValue.IsNull) return {TComparison::ckText, Quoted(AExpr, op, AValue.Text)};
  // Where the NULL rows lie as seen from this comparison.
  const bool nullsOnOurSide = ARel == rlBefore ? !ANullsLast : ANullsLast;
  if (!AValue.IsNull) {
    if (!nullsOnOurSide) return {TComparison::ckText, Quoted(AExpr, op, AValue.Text)};
    return {TComparison::ckText, QStringLiteral("(%1%2'%3' or %1 is null)").arg(AExpr, op, AValue.Text)};
  }
  // The row itself holds NULL.
  if (ARel == rlAtOrAfter)
    return nullsOnOurSide ? TComparison{TComparison::ckText, QStringLiteral("(%1 is null)").arg(AExpr)}
                          : TComparison{TComparison::ckTrue, QString()};
  return nullsOnOurSide ? TComparison{TComparison::ckFalse, QString()}
                        : TComparison{TComparison::ckText, QStringLiteral("(%1 is not null)").arg(AExpr)};
}

// A bound on the first column that every row on the reading side of the
// row meets anyway: with it the engine starts its index walk at the row
// instead of filtering from the end of the index. None where the NULL rows
// lie on that side of a value (the bound would need an OR that no index
// walk takes).
QString LeadingBound(const QString& AExpr, TRelation ARel, bool ADesc, const TStartValue& AValue, bool ANotNull,
                     bool ANullsLast) {
  const bool nullsOnOurSide = !ANotNull && (ARel == rlBefore ? !ANullsLast : ANullsLast);
  if (AValue.IsNull) return nullsOnOurSide ? QStringLiteral("(%1 is null)").arg(AExpr) : QString();
  if (nullsOnOurSide) return QString();
  const bool upward = ARel == rlBefore ? !ADesc : ADesc;
  return Quoted(AExpr, upward ? QStringLiteral("<=") : QStringLiteral(">="), AValue.Text);
}

// The disjunction of a start condition, with the first column's bound in
// front when there is more than one branch.
QString WithLeadingBound(const QStringList& ADisjuncts, const QString& ABound) {
  const QString any = QStringLiteral("(") + ADisjuncts.join(QStringLiteral(" OR ")) + QStringLiteral(")");
  if (ADisjuncts.size() < 2 || ABound.isEmpty()) return any;
  return QStringLiteral("(") + ABound + QStringLiteral(" and ") + any + QStringLiteral(")");
}

// PostgreSQL's lexicographic comparison "(cF, ..., cn) op (vF, ..., vn)" of
// the columns from AFrom on, which PostgreSQL walks in its index from the
// row itself (an OR of branches it takes as a filter over a range that
// starts at the leading value, or as a bitmap sorted afterwards). It is
// exactly the branches of those columns where there are two or more of
// them, they go one direction, none is a Boolean (its comparison stays a
// branch of its own) and no value is NULL, but for one thing: a row whose
// leading columns equal the row's up to a NULL compares unknown and is left
// out. That is right where the column's NULLs lie against the reading side;
// where they lie on it, the comparison is exact only with those rows added:
// AGaps, when given, gets each such run as a range of its own, "(cF = vF
// and ... and ck is null)", one a nullable column; ALeaveNullsOf names one
// column whose NULL rows the caller reads on its own. Empty otherwise.
// AFrom 1 is for the rows of a NULL first column: every branch then starts
// "c0 is null", and the rest is the comparison of the later columns.
QString RowComparison(const TSortScheme& AScheme, int AFrom, TRelation ARel, bool AStrictButLast,
                      const std::vector<TStartValue>& AValues, TSqlDialect ADialect, int ALeaveNullsOf = -1,
                      QStringList* AGaps = nullptr) {
  const int n = AScheme.Count();
  if (ADialect != TSqlDialect::sdPostgreSQL || n - AFrom < 2) return QString();
  if (!AStrictButLast && ARel == rlAtOrAfter) return QString();
  const bool desc = IsDescending(AScheme.GetColumnInfo(AFrom)->SortDir);
  QStringList columns, values, equal, gaps;
  for (int k = AFrom; k < n; ++k) {
    const TSortColumnInfo& ck = *AScheme.GetColumnInfo(k);
    if (ck.ColDataType == dtBoolean || IsDescending(ck.SortDir) != desc) return QString();
    if (AValues[size_t(k)].IsNull) return QString();
    const TRelation rel = !AStrictButLast ? ARel : k == n - 1 ? rlAtOrAfter : rlAfter;
    const bool nullsOnOurSide = rel == rlBefore ? !AScheme.NullsLast(k, ADialect) : AScheme.NullsLast(k, ADialect);
    if (!ck.NotNull && nullsOnOurSide && k != ALeaveNullsOf) {
      if (!AGaps) return QString();
      gaps << QStringLiteral("(") + (equal + QStringList{QStringLiteral("(%1 is null)").arg(ck.ColNameSQL)})
                                        .join(QStringLiteral(" and ")) +
                  QStringLiteral(")");
    }
    columns << ck.ColNameSQL;
    values << u'\'' + AValues[size_t(k)].Text + u'\'';
    equal << Quoted(ck.ColNameSQL, QStringLiteral("="), AValues[size_t(k)].Text);
  }
  QString op;
  if (AStrictButLast) op = desc ? QStringLiteral("<=") : QStringLiteral(">=");
  else if (ARel == rlAfter) op = desc ? QStringLiteral("<") : QStringLiteral(">");
  else op = desc ? QStringLiteral(">") : QStringLiteral("<");
  if (AGaps) *AGaps = gaps;
  const QString comma = QStringLiteral(", ");
  return QStringLiteral("((%1) %2 (%3))").arg(columns.join(comma), op, values.join(comma));
}

// The sides of the latest split start conditions, by their text; a
// reader asks for them right after the condition was made.
QHash<QString, TStartSides>& KeptSides() {
  static QHash<QString, TStartSides> kept;
  return kept;
}

void KeepStartSides(const QString& ACondition, const TStartSides& ASides) {
  QHash<QString, TStartSides>& kept = KeptSides();
  if (kept.size() >= 64) kept.clear();
  kept.insert(ACondition, ASides);
}

// The disjunction of a start condition over the scheme's columns: every
// comparison by ARel, or with AStrictButLast every one strict but the last,
// which takes the equal row too. A Boolean column has its branch like any
// other: the rows with the other value of the flag lie beyond it in the
// order, and without the branch they would never be reached.
// AFirstNotNull: the first column taken as holding no NULL (the rows on a
// named row's side of the NULL rows); ADropFirst: without the branch of the
// first column (the NULL rows' own branches).
QString BuildCondition(const TSortScheme& AScheme, TRelation ARel, bool AStrictButLast,
                       const std::vector<TStartValue>& AValues, TSqlDialect ADialect, bool AFirstNotNull,
                       bool ADropFirst) {
  const TSortColumnInfo& c0 = *AScheme.GetColumnInfo(0);
  const int n = AScheme.Count();
  // The rows on a named row's side of the NULL rows get the first column's
  // bound (c0 <= x or c0 >= x) in front of their branches; under it a later
  // branch's "c0 = x" adds nothing (its first branch is strict, c0 < x or
  // c0 > x, so a row with c0 = x meets the rest exactly as before). Firebird
  // walks its index with fewer comparisons a record without it.
  const bool boundedPrefix = AFirstNotNull && !ADropFirst && c0.ColDataType != dtBoolean &&
                             !AValues[0].IsNull && ADialect == TSqlDialect::sdFirebird;
  QStringList disjuncts;
  QStringList unprefixed;  // the branches without the first column's equality
  bool c0Dropped = false;  // the first column's own branch takes no row
  for (int k = ADropFirst ? 1 : 0; k < n; ++k) {
    const TSortColumnInfo& ck = *AScheme.GetColumnInfo(k);
    const bool last = k == n - 1;
    QStringList conj;
    QStringList rest;
    for (int j = 0; j < k; ++j) {
      const TSortColumnInfo& cj = *AScheme.GetColumnInfo(j);
      conj << Equality(cj.ColNameSQL, AValues[size_t(j)], cj.NotNull || (j == 0 && AFirstNotNull)).Text;
      if (j > 0) rest << conj.last();
    }
    const TRelation rel = !AStrictButLast ? ARel : last ? rlAtOrAfter : rlAfter;
    const TComparison cmp = Ordering(ck.ColNameSQL, rel, IsDescending(ck.SortDir), AValues[size_t(k)],
                                     ck.NotNull || (k == 0 && AFirstNotNull), AScheme.NullsLast(k, ADialect));
    if (cmp.Kind == TComparison::ckFalse) {
      if (k == 0) c0Dropped = true;
      continue;
    }
    if (cmp.Kind == TComparison::ckText) {
      conj << cmp.Text;
      if (k > 0) rest << cmp.Text;
    }
    // Every row with this prefix qualifies: with no prefix, every row.
    if (conj.isEmpty()) return QStringLiteral("(1=1)");
    disjuncts << QStringLiteral("(") + conj.join(QStringLiteral(" and ")) + QStringLiteral(")");
    // A branch of "c0 = x" alone (the rest dropped out): under the bound
    // every row qualifies, the bound is the whole condition.
    const QStringList& own = k == 0 ? conj : rest;
    unprefixed << (own.isEmpty() ? QString()
                                 : QStringLiteral("(") + own.join(QStringLiteral(" and ")) + QStringLiteral(")"));
  }
  if (disjuncts.isEmpty()) return QStringLiteral("(1=0)");
  if (c0.ColDataType == dtBoolean) return WithLeadingBound(disjuncts, QString());
  const QString nullBound = QStringLiteral("(%1 is null)").arg(c0.ColNameSQL);
  // The first column's NULL rows alone: their own branches, or the row's
  // value NULL with no rows beyond NULL in the first column.
  if ((ADropFirst || (AValues[0].IsNull && !c0.NotNull && c0Dropped)) && !AFirstNotNull) {
    const QString row = RowComparison(AScheme, 1, ARel, AStrictButLast, AValues, ADialect);
    if (!row.isEmpty()) return QStringLiteral("(") + nullBound + QStringLiteral(" and ") + row + QStringLiteral(")");
  }
  if (ADropFirst) return WithLeadingBound(disjuncts, nullBound);
  const QString bound = LeadingBound(c0.ColNameSQL, ARel, IsDescending(c0.SortDir), AValues[0],
                                     c0.NotNull || AFirstNotNull, AScheme.NullsLast(0, ADialect));
  if (boundedPrefix && disjuncts.size() >= 2 && !bound.isEmpty()) {
    if (unprefixed.contains(QString())) return QStringLiteral("(") + bound + QStringLiteral(")");
    return WithLeadingBound(unprefixed, bound);
  }
  return WithLeadingBound(disjuncts, bound);
}

// The condition by BuildCondition; where its reading side (ARel: the rows
// after or before the values, or at or after them) reaches across the first
// column's NULL rows, its two sides kept for a reader that sends them as
// two ranges.
QString ConditionWithSides(const TSortScheme& AScheme, TRelation ARel, bool AStrictButLast,
                           const std::vector<TStartValue>& AValues, TSqlDialect ADialect) {
  const QString condition = BuildCondition(AScheme, ARel, AStrictButLast, AValues, ADialect, false, false);
  const TSortColumnInfo& c0 = *AScheme.GetColumnInfo(0);
  const bool nullsOnOurSide = ARel == rlBefore ? !AScheme.NullsLast(0, ADialect) : AScheme.NullsLast(0, ADialect);
  // From a row without NULLs PostgreSQL starts its index walk at the row
  // for the row comparison, where the branches filter the whole run of the
  // leading value: alone where it is exact, else as the near side, beside
  // the first column's NULL rows and the later columns' NULL runs it leaves out.
  QStringList gaps;
  const QString row = RowComparison(AScheme, 0, ARel, AStrictButLast, AValues, ADialect, 0, &gaps);
  if (!row.isEmpty()) {
    const bool farNulls = !c0.NotNull && nullsOnOurSide;
    if (!farNulls && gaps.isEmpty()) return row;
    KeepStartSides(condition,
                   {row, farNulls ? QStringLiteral("(%1 is null)").arg(c0.ColNameSQL) : QString(), farNulls, gaps});
    return condition;
  }
  if (c0.NotNull || c0.ColDataType == dtBoolean) return condition;
  auto sides = [&](bool AFirstNotNull, bool ADropFirst) {
    return BuildCondition(AScheme, ARel, AStrictButLast, AValues, ADialect, AFirstNotNull, ADropFirst);
  };
  if (!AValues[0].IsNull && nullsOnOurSide) {
    KeepStartSides(condition, {sides(true, false), QStringLiteral("(%1 is null)").arg(c0.ColNameSQL), true});
  } else if (AValues[0].IsNull && !nullsOnOurSide && AScheme.Count() > 1) {
    KeepStartSides(condition, {sides(false, true), QStringLiteral("(%1 is not null)").arg(c0.ColNameSQL)});
  } else if (AValues[0].IsNull && nullsOnOurSide && AScheme.Count() > 2 &&
             RowComparison(AScheme, 1, ARel, AStrictButLast, AValues, ADialect).isEmpty()) {
    // Inside the first column's NULL rows, reading towards the second
    // column's NULLs: the rows with a second value as one row comparison,
    // walked from the row, and those without it as the other side.
    const TSortColumnInfo& c1 = *AScheme.GetColumnInfo(1);
    const QString row = AValues[1].IsNull
                            ? QString()
                            : RowComparison(AScheme, 1, ARel, AStrictButLast, AValues, ADialect, 1);
    if (!row.isEmpty()) {
      const QString nulls = QStringLiteral("(%1 is null)").arg(c0.ColNameSQL);
      const QString near = QStringLiteral("(") + nulls + QStringLiteral(" and ") + row + QStringLiteral(")");
      const QString far = QStringLiteral("(%1 and (%2 is null))").arg(nulls, c1.ColNameSQL);
      KeepStartSides(condition, {near, far});
    }
  }
  return condition;
}

bool PlainIdentifier(const QString& AText) {
  static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_$]*$"));
  return re.match(AText).hasMatch();
}

// One table of a grid's table text, by the name its columns take it under
// (its alias, else its own name); NullExtended where an outer join gives
// its columns NULL in rows that lack it.
struct TTableRef {
  QString Table, Name;
  bool NullExtended = false;
};

// The tables of a table text: "T", "T A", "T AS A", a list of them, and
// joins (inner, cross, left, right and full, OUTER or not) with their ON
// conditions. Empty for any other text: a derived table, a quoted or
// schema-qualified name, USING, NATURAL, or a word where a join should
// start (the catalogue is asked nothing on a guess).
std::vector<TTableRef> TableRefs(const QString& AText, TSqlDialect ADialect) {
  QVector<TSqlToken> t;
  try {
    for (const TSqlToken& k : TSqlTokenizer::Tokenize(AText, ADialect))
      if (k.Kind != TSqlTokenKind::tkComment) t << k;
  } catch (const ESqlSplitError&) {
    return {};
  }
  static const QStringList reserved = {"ON", "JOIN", "INNER", "LEFT", "RIGHT", "FULL", "CROSS",
                                       "NATURAL", "OUTER", "USING", "WHERE", "AS"};
  std::vector<TTableRef> refs;
  int i = 0;
  const int n = int(t.size());
  auto word = [&](int k) { return k < n && t[k].Kind == TSqlTokenKind::tkWord && t[k].Depth == 0; };
  // A table and its alias at t[i]; false where there is none.
  auto take = [&](bool ANullExtended) {
    if (!word(i) || reserved.contains(t[i].Upper) || !PlainIdentifier(t[i].Upper)) return false;
    TTableRef r{AText.mid(t[i].Pos, t[i].Len), t[i].Upper, ANullExtended};
    ++i;
    if (i < n && t[i].IsSymbol(u'.')) return false;
    if (word(i) && t[i].Upper == QLatin1String("AS")) ++i;
    if (word(i) && !reserved.contains(t[i].Upper)) r.Name = t[i++].Upper;
    else if (i > 0 && t[i - 1].IsWord("AS")) return false;
    for (const TTableRef& o : refs)
      if (o.Name == r.Name) return false;
    refs.push_back(r);
    return true;
  };
  if (!take(false)) return {};
  while (i < n) {
    if (t[i].IsSymbol(u',')) {
      ++i;
      if (!take(false)) return {};
      continue;
    }
    QString kind = word(i) ? t[i].Upper : QString();
    if (kind == QLatin1String("JOIN")) kind = QStringLiteral("INNER");
    else if (kind == QLatin1String("INNER") || kind == QLatin1String("CROSS") || kind == QLatin1String("LEFT") ||
             kind == QLatin1String("RIGHT") || kind == QLatin1String("FULL")) {
      ++i;
      if (kind != QLatin1String("INNER") && kind != QLatin1String("CROSS") && word(i) && t[i].IsWord("OUTER")) ++i;
      if (!word(i) || !t[i].IsWord("JOIN")) return {};
    } else {
      return {};
    }
    ++i;
    if (kind == QLatin1String("RIGHT") || kind == QLatin1String("FULL"))
      for (TTableRef& r : refs) r.NullExtended = true;
    if (!take(kind == QLatin1String("LEFT") || kind == QLatin1String("FULL"))) return {};
    if (kind == QLatin1String("CROSS")) continue;
    if (!word(i) || !t[i].IsWord("ON")) return {};
    // The condition runs to the next join or list item.
    for (++i; i < n; ++i) {
      if (t[i].Depth > 0) continue;
      if (t[i].IsSymbol(u',')) break;
      if (word(i) && (t[i].Upper == QLatin1String("JOIN") || t[i].Upper == QLatin1String("INNER") ||
                      t[i].Upper == QLatin1String("LEFT") || t[i].Upper == QLatin1String("RIGHT") ||
                      t[i].Upper == QLatin1String("FULL") || t[i].Upper == QLatin1String("CROSS") ||
                      t[i].Upper == QLatin1String("NATURAL")))
        break;
    }
  }
  return refs;
}

}  // namespace

bool FindStartSides(const QString& ACondition, TStartSides& ASides) {
  const auto it = KeptSides().constFind(ACondition);
  if (it == KeptSides().constEnd()) return false;
  ASides = *it;
  return true;
}

// ---------------------------------------------------------------- TSortScheme

TSortScheme::TSortScheme(TLigGrid* AGrid, const QString& AName, bool AFreeSorting, bool AVisible)
    : FName(AName), FLigGrid(AGrid), FFreeSorting(AFreeSorting), FVisible(AVisible) {}

TSortScheme::~TSortScheme() = default;

TSortColumnInfo* TSortScheme::GetColumnInfo(int AIndex) const {
  if (AIndex < 0 || AIndex >= Count()) {
    MsgError(QStringLiteral("(TSortScheme.GetColumnInfo [%1]) Index out of range 0 - %2 (indx: %3)")
                 .arg(FName)
                 .arg(Count())
                 .arg(AIndex));
    return nullptr;
  }
  return FColumns[size_t(AIndex)].get();
}

TSortColumnInfo* TSortScheme::AddColumn(std::unique_ptr<TSortColumnInfo> AInfo) {
  FColumns.push_back(std::move(AInfo));
  return FColumns.back().get();
}

int TSortScheme::FindColName(const QString& AColName) const {
  for (int i = 0; i < Count(); ++i)
    if (FColumns[size_t(i)]->ColName.compare(AColName, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

QString TSortScheme::Description() const {
  QStringList parts;
  for (const auto& c : FColumns) {
    QString d = UpperCasePL(c->ColName.left(1)) + LowerCasePL(c->ColName.mid(1, 255));
    if (IsDescending(c->SortDir)) d += QStringLiteral(" (Mal.)");
    parts << d;
  }
  return parts.join(QStringLiteral(", "));
}

QString TSortScheme::NameWithDesc() const {
  const QString d = Description();
  return d.isEmpty() ? FName : FName + QStringLiteral(" (") + d + QStringLiteral(")");
}

QString TSortScheme::SQL_SortedFields() const {
  QStringList parts;
  for (const auto& c : FColumns) parts << c->ColNameSQL;
  return parts.join(QLatin1Char(','));
}

bool TSortScheme::NullsLast(int AIndex, TSqlDialect ADialect) const {
  const TSortColumnInfo& c = *FColumns[size_t(AIndex)];
  const QString up = c.ColNameSQL.toUpper();
  if (up.contains(QLatin1String(" NULLS LAST"))) return true;
  if (up.contains(QLatin1String(" NULLS FIRST"))) return false;
  if (c.SortDir == sdDescNullLast) return true;
  if (c.SortDir == sdAscNullFirst || c.SortDir == sdDescNullFirst) return false;
  const bool desc = IsDescending(c.SortDir);
  // PostgreSQL takes NULL as larger than every value, Firebird as smaller.
  return ADialect == TSqlDialect::sdPostgreSQL ? !desc : desc;
}

QString TSortScheme::StartCondition(TScrollDirection ADirection, const std::vector<TStartValue>& AValues,
                                    TSqlDialect ADialect) const {
  if (ADirection == sdCorect || Count() == 0 || int(AValues.size()) != Count()) return QString();
  if (ADirection == sdStrickSearch) {
    const TSortColumnInfo& c = *FColumns[0];
    return Equality(c.ColNameSQL, AValues[0], c.NotNull).Text;
  }
  const TRelation rel = ADirection == sdScrollUp ? rlBefore : ADirection == sdScrollDown ? rlAfter : rlAtOrAfter;
  // Only a scroll keeps sides.
  if (rel == rlAtOrAfter) return BuildCondition(*this, rel, false, AValues, ADialect, false, false);
  return ConditionWithSides(*this, rel, false, AValues, ADialect);
}

QString TSortScheme::AtOrAfterCondition(const std::vector<TStartValue>& AValues, TSqlDialect ADialect) const {
  if (Count() == 0 || int(AValues.size()) != Count()) return QString();
  // A search reads on from the values, across the NULL rows perhaps.
  return ConditionWithSides(*this, rlAtOrAfter, true, AValues, ADialect);
}

QString TSortScheme::AtOrAfterRow(int ARow) {
  if (!FLigGrid) return QString();
  LearnNotNullColumns();
  std::vector<TStartValue> values;
  for (const auto& c : FColumns) {
    const TStringList* list = FLigGrid->ColByName(c->ColName);
    const QString v = ARow >= 0 && ARow < list->Count() ? (*list)[ARow] : QString();
    QString q = v;
    values.push_back({q.replace(QLatin1Char('\''), QStringLiteral("''")), v.isEmpty()});
  }
  const TSqlDialect dialect = TDatabase::GetInstance() ? TDatabase::Dialect() : TSqlDialect::sdFirebird;
  return AtOrAfterCondition(values, dialect);
}

void TSortScheme::LearnNotNullColumns() {
  if (FNotNullLearned || !FLigGrid) return;
  FNotNullLearned = true;
  const TSqlDialect dialect = TDatabase::GetInstance() ? TDatabase::Dialect() : TSqlDialect::sdFirebird;
  const std::vector<TTableRef> tables = TableRefs(FLigGrid->SQL_Table, dialect);
  for (auto& c : FColumns) {
    if (c->NotNull) continue;
    // A column of one of the tables, by its name there: bare where there is
    // one table, else under the name the text gives that table.
    QString field = c->ColNameSQL.trimmed(), owner;
    const int dot = field.indexOf(QLatin1Char('.'));
    if (dot > 0) {
      owner = field.left(dot).toUpper();
      field = field.mid(dot + 1);
    }
    if (!PlainIdentifier(field) || (!owner.isEmpty() && !PlainIdentifier(owner))) continue;
    const TTableRef* table = nullptr;
    for (const TTableRef& r : tables)
      if (owner.isEmpty() ? tables.size() == 1 : r.Name == owner) table = &r;
    if (!table || table->NullExtended) continue;
    TColumnFacts facts;
    if (ReadColumnFacts(table->Table, field, facts)) c->NotNull = facts.Required;
  }
}

QString TSortScheme::GetStartSQLString(TScrollDirection ADirection, int ARow, const QStringList& AValues) {
  if (ADirection == sdCorect) return QString();
  std::vector<TStartValue> values;
  if (AValues.size() == Count() && ARow > 0) {
    for (const QString& v : AValues) values.push_back({v, false});
  } else if (ARow >= 0 && FLigGrid) {
    LearnNotNullColumns();
    QStringList cells;
    for (int i = 0; i < Count(); ++i) cells << QString();
    GetColValuesFromGrid(cells, ARow);
    for (const QString& v : cells) {
      QString q = v;
      values.push_back({q.replace(QLatin1Char('\''), QStringLiteral("''")), v.isEmpty()});
    }
  } else {
    return QString();
  }
  // Without a database there is no engine to follow: Firebird's order.
  const TSqlDialect dialect = TDatabase::GetInstance() ? TDatabase::Dialect() : TSqlDialect::sdFirebird;
  return StartCondition(ADirection, values, dialect);
}

bool TSortScheme::CheckValuesLength(const QStringList& AValues, const char* AOperation) const {
  if (AValues.size() == Count()) return true;
  MsgError(QStringLiteral("(TSortScheme.%1) Zła długość tablicy dla wartości! Schemat sortowania %2 dotyczy innej "
                          "ilości kolumn (%3)")
               .arg(QLatin1String(AOperation), FName)
               .arg(Count()));
  return false;
}

void TSortScheme::GetColValuesFromGrid(QStringList& AValues, int ARow) const {
  if (!CheckValuesLength(AValues, "GetColValuesFromGrid")) return;
  for (int i = 0; i < Count(); ++i) {
    const QString& name = FColumns[size_t(i)]->ColName;
    bool isNumber = false;
    const int pos = name.toInt(&isNumber);
    AValues[i] = isNumber ? FLigGrid->CellByPos(pos, ARow < FLigGrid->FixedRows() ? FLigGrid->CurrentRow() : ARow)
                          : FLigGrid->GetCell(name, ARow);
  }
}

void TSortScheme::GetColDefNullValues(QStringList& AValues) const {
  if (!CheckValuesLength(AValues, "GetColDefNullValues")) return;
  for (int i = 0; i < Count(); ++i) AValues[i] = FColumns[size_t(i)]->DefNullValue;
}

// ---------------------------------------------------------------- TSortSchemeList

TSortScheme* TSortSchemeList::GetSortScheme(int AIndex) const {
  if (AIndex < 0 || AIndex >= Count()) {
    MsgError(QStringLiteral("(TSortSchemeList.GetSortScheme) Index out of range 0 - %1 (indx: %2)")
                 .arg(Count())
                 .arg(AIndex));
    return nullptr;
  }
  return FItems[size_t(AIndex)].get();
}

int TSortSchemeList::AddScheme(const QString& AName, const QStringList& AColNames, const QStringList& ASQLFields,
                               const QStringList& ADefNullValues, const std::vector<TTAColDataType>& AColDataTypes,
                               const std::vector<TColumnSortDir>& ASortDirs, bool AVisible) {
  const QString place = QStringLiteral("(TSortSchemeList.AddScheme [Schemat: %1]) ").arg(AName);
  const int n = int(AColNames.size());
  if (n == 0 || ASQLFields.size() != n || ADefNullValues.size() != n || int(AColDataTypes.size()) != n ||
      int(ASortDirs.size()) != n) {
    MsgError(place + QStringLiteral("Ilości elementów w tablicach różne lub puste tablice !!"));
    return -1;
  }
  auto scheme = std::make_unique<TSortScheme>(FLigGrid, AName, false, AVisible);
  for (int i = 0; i < n; ++i) {
    const QString& name = AColNames[i];
    bool isNumber = false;
    const int number = name.toInt(&isNumber);
    const bool known = (FLigGrid && (FLigGrid->ColNames()->IndexOf(name) >= 0 ||
                                     FLigGrid->ColNamesEx()->IndexOf(name) >= 0)) ||
                       (isNumber && number >= 1);
    if (!known) {
      MsgError(place + QStringLiteral("Zła nazwa kolumny w schemacie sortowania (%1)").arg(name));
      return -1;
    }
    if (ASQLFields[i].isEmpty()) {
      MsgError(place + QStringLiteral("Nazwa kolumny z tabeli dla kolumny %1 jest pustym łańcuchem").arg(name));
      return -1;
    }
    auto info = std::make_unique<TSortColumnInfo>();
    info->ColName = name;
    info->ColNameSQL = ASQLFields[i];
    const TColumnSortDir dir = ASortDirs[size_t(i)];
    info->NullFirst = dir == sdAscNullFirst || dir == sdDescNullFirst;
    info->SortDir = dir == sdAscNullFirst ? sdAsc : dir == sdDescNullFirst ? sdDesc : dir;
    info->DefNullValue = ADefNullValues[i];
    info->ColDataType = AColDataTypes[size_t(i)];
    scheme->AddColumn(std::move(info));
  }
  const int index = Add(std::move(scheme));
  if (Count() == 1 && FLigGrid) {
    const bool enabled = FLigGrid->SortSchemesEnabled;
    FLigGrid->SortSchemesEnabled = true;
    FLigGrid->SetSortSchemeIndexDirect(0);
    FLigGrid->ApplySchemeSortTypes();
    FLigGrid->SortSchemesEnabled = enabled;
  }
  return index;
}

int TSortSchemeList::AddScheme(const QString& AName, const TStrings& AColNames, const TStrings& ASQLFields,
                               bool AVisible) {
  if (AColNames.Count() != ASQLFields.Count()) return -1;
  QStringList names, fields, nulls;
  for (int i = 0; i < AColNames.Count(); ++i) {
    names << AColNames[i];
    fields << ASQLFields[i];
    nulls << QStringLiteral(" ");
  }
  return AddScheme(AName, names, fields, nulls, std::vector<TTAColDataType>(size_t(names.size()), dtString),
                   std::vector<TColumnSortDir>(size_t(names.size()), sdAsc), AVisible);
}

int TSortSchemeList::AddPKScheme(const QString& AColName, const QString& ASQLField) {
  return AddScheme(QStringLiteral("#PK"), {AColName}, {ASQLField}, {QStringLiteral("0")}, {dtInteger}, {sdAsc},
                   false);
}

int TSortSchemeList::Add(std::unique_ptr<TSortScheme> AItem) {
  if (!AItem) return -1;
  if (AItem->FFreeSorting) {
    TSortScheme* current = FLigGrid ? FLigGrid->SortSchemeList() == this ? Items(FLigGrid->CurrentSortSchemeIndex())
                                                                          : nullptr
                                    : nullptr;
    for (int i = Count() - 1; i >= 0; --i) {
      if (!FItems[size_t(i)]->FFreeSorting) continue;
      if (FItems[size_t(i)].get() == current) FLigGrid->SetSortSchemeIndexDirect(-1);
      else if (FLigGrid && i < FLigGrid->CurrentSortSchemeIndex())
        FLigGrid->SetSortSchemeIndexDirect(FLigGrid->CurrentSortSchemeIndex() - 1);
      FItems.erase(FItems.begin() + i);
    }
  }
  TSortScheme& s = *AItem;
  QStringList order;
  QString asc = QStringLiteral("("), desc = QStringLiteral("("), search = QStringLiteral("(");
  bool first = true;
  // The equalities on the columns before column k, grown by one a column.
  QString prefix;
  for (int k = 0; k < s.Count(); ++k) {
    const TSortColumnInfo& ck = *s.FColumns[size_t(k)];
    order << ck.ColNameSQL + OrderSuffix(ck.ColNameSQL, ck.SortDir);
    if (k > 0) prefix += QStringLiteral("(%1='%%2:s') and ").arg(s.FColumns[size_t(k - 1)]->ColNameSQL).arg(k - 1);
    const bool d = IsDescending(ck.SortDir);
    const QString ph = QStringLiteral("'%%1:s')").arg(k);
    const QString sep = first ? QString() : QStringLiteral(" OR ");
    asc += sep + QStringLiteral("(") + prefix + QStringLiteral("(") + ck.ColNameSQL + (d ? "<" : ">") + ph + ")";
    desc += sep + QStringLiteral("(") + prefix + QStringLiteral("(") + ck.ColNameSQL + (d ? ">" : "<") + ph + ")";
    search += sep + QStringLiteral("(") + prefix + QStringLiteral("(") + ck.ColNameSQL + (d ? "<=" : ">=") + ph + ")";
    first = false;
  }
  s.FSortSQL = order.join(QLatin1Char(','));
  s.FStartSQL_Asc = asc + QStringLiteral(")");
  s.FStartSQL_Desc = desc + QStringLiteral(")");
  s.FStartSQL_Search = search + QStringLiteral(")");
  s.FStartSQL_Equal =
      s.Count() > 0 ? QStringLiteral("(") + s.FColumns[0]->ColNameSQL + QStringLiteral("='%0:s')") : QString();
  s.FLigGrid = FLigGrid;
  FItems.push_back(std::move(AItem));
  return Count() - 1;
}

// ---------------------------------------------------------------- the grid's side

TSortScheme* TLigGrid::CurrentSortScheme() {
  if (FSortSchemeList && FSortSchemeList->Count() > 0 && FCurrentSortSchemeIndex < 0) SetCurrentSortSchemeIndex(0);
  TSortScheme* s = FSortSchemeList ? FSortSchemeList->Items(FCurrentSortSchemeIndex) : nullptr;
  if (!s && SortSchemeRequired && Visible()) MsgError(
      QStringLiteral("Nie zdefiniowano żadnego schematu sortowania dla grida %1").arg(GridName()));
  return s;
}

bool TLigGrid::QuietChangeSortScheme(int AIndex) {
  if (!FSortSchemeList || AIndex >= FSortSchemeList->Count() || AIndex == FCurrentSortSchemeIndex) return false;
  ClearSchemeSortTypes();
  FCurrentSortSchemeIndex = AIndex;
  ApplySchemeSortTypes();
  Invalidate();
  return true;
}

void TLigGrid::SetCurrentSortSchemeIndex(int AIndex) {
  if (QuietChangeSortScheme(AIndex)) SortColumns();
}

QString TLigGrid::SQL_Order() const {
  const TSortScheme* s = FSortSchemeList ? FSortSchemeList->Items(FCurrentSortSchemeIndex) : nullptr;
  return s ? s->SortSQL() : QString();
}

void TLigGrid::SetSortSchemesCreating(bool AValue) { FSortSchemesCreating = FreeSorting && SortSchemesEnabled && AValue; }

void TLigGrid::SortColumns() {
  try {
    if (OnSortColumns) {
      const bool wasEnabled = Enabled();
      if (DisabledDuringSorting) SetEnabled(false);
      struct TRestore {
        TLigGrid* G;
        bool Was, Disabled;
        ~TRestore() {
          if (Disabled && Was) G->SetEnabled(true);
        }
      } restore{this, wasEnabled, DisabledDuringSorting};
      OnSortColumns(this, FSortSchemeList ? FSortSchemeList->Items(FCurrentSortSchemeIndex) : nullptr);
      Invalidate();
    } else {
      RefreshRows();
    }
  } catch (const EAbort&) {
    throw;
  } catch (...) {
    MsgError(Place("SortColumns") + QStringLiteral("General error!"));
  }
}

void TLigGrid::ApplySchemeSortTypes() {
  try {
    const TSortScheme* s = FSortSchemeList ? FSortSchemeList->Items(FCurrentSortSchemeIndex) : nullptr;
    if (!s) return;
    for (int i = 0; i < s->Count(); ++i) {
      const TSortColumnInfo* c = s->GetColumnInfo(i);
      TColumnDesc* d = Desc(DescIndexByColName(c->ColName));
      if (!d) continue;
      if (c->SortDir == sdAsc) d->SortType = 2 * i + 1;
      else if (c->SortDir == sdDesc) d->SortType = 2 * i + 2;
    }
  } catch (...) {
  }
}

void TLigGrid::ClearSchemeSortTypes() {
  const TSortScheme* s = FSortSchemeList ? FSortSchemeList->Items(FCurrentSortSchemeIndex) : nullptr;
  if (!s) return;
  for (int i = 0; i < s->Count(); ++i) {
    TColumnDesc* d = Desc(DescIndexByColName(s->GetColumnInfo(i)->ColName));
    if (!d) continue;
    d->SortType = 0;
    d->NullFirst = false;
  }
}

namespace {
int HighestSortType(const std::vector<std::unique_ptr<TColumnDesc>>& AColumns) {
  int h = 0;
  for (auto& c : AColumns) h = std::max(h, c->SortType);
  return h;
}
}  // namespace

void TLigGrid::SortByColumn(const QString& AColName, TTitleSort AHow, bool AShift) {
  constexpr int maxSorted = 6;
  TColumnDesc* d = Desc(DescIndexByColName(AColName));
  if (!d) return;
  if (!d->CanBeSorted) {
    MsgWarning(QStringLiteral("Po tej kolumnie nie można sortować"));
    return;
  }
  if (d->ColumnDataType == cdtMerged) {
    if (!d->PickList || d->PickList->Count() == 0) return;
    d = Desc(DescIndexByColName((*d->PickList)[0]));
    if (!d) return;
  }
  auto highest = [this] { return HighestSortType(FColumnsDesc); };
  auto clearOthers = [this, d] {
    for (auto& c : FColumnsDesc)
      if (c.get() != d) c->SortType = 0;
  };
  const int c = d->SortType;
  if (AHow != tsTitleClick) {
    clearOthers();
    d->SortType = AHow == tsPopupAsc ? 1 : 2;
  } else if (c == 0 && AShift) {
    const int h = highest();
    const int n = h == 0 ? 0 : (h - 1) / 2 + 1;
    if (n >= maxSorted) {
      MsgWarning(QStringLiteral("Nie wolno sortować po więcej niż %1 kolumnach").arg(maxSorted));
      return;
    }
    d->SortType = 2 * n + 1;
  } else if (c == 0) {
    clearOthers();
    d->SortType = 1;
  } else if (c % 2 == 1) {
    d->SortType = c + 1;
  } else {
    const int pos = (c + 1) / 2;
    d->SortType = 0;
    for (auto& o : FColumnsDesc)
      if ((o->SortType + 1) / 2 > pos) o->SortType -= 2;
  }
  UseTemporarySortScheme();
}

void TLigGrid::UseTemporarySortScheme() {
  auto highest = [this] { return HighestSortType(FColumnsDesc); };
  // The temporary scheme: sorted columns by position, then the key columns.
  auto scheme = std::make_unique<TSortScheme>(this, QStringLiteral("Tymczasowy"), true, true);
  const int positions = (highest() + 1) / 2;
  for (int p = 1; p <= positions; ++p)
    for (auto& o : FColumnsDesc) {
      if (o->SortType == 0 || (o->SortType + 1) / 2 != p) continue;
      auto info = std::make_unique<TSortColumnInfo>();
      info->ColName = o->ColName;
      info->ColNameSQL = GetSQL_FieldByColName(o->ColName);
      info->SortDir = o->SortType % 2 == 1 ? sdAsc : sdDesc;
      info->DefNullValue = QStringLiteral("0");
      scheme->AddColumn(std::move(info));
    }
  for (int i = 0; i < KeyColumns->Count(); ++i) {
    const QString key = (*KeyColumns)[i];
    if (scheme->FindColName(key) >= 0) continue;
    auto info = std::make_unique<TSortColumnInfo>();
    info->ColName = key;
    info->ColNameSQL = GetSQL_FieldByColName(key);
    info->DefNullValue = QStringLiteral("0");
    scheme->AddColumn(std::move(info));
  }
  const int index = FSortSchemeList->Add(std::move(scheme));
  // One read, with the new scheme: the old one only gives back its marks.
  QuietChangeSortScheme(-1);
  SetCurrentSortSchemeIndex(index);
}
