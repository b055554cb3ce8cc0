#include "Components/grids/UniversalReader.h"

#include <algorithm>

#include <QHash>
#include <QRegularExpression>
#include <QVector>
#include <stdexcept>

#include "Components/grids/LigGrid.h"
#include "Components/grids/LigGridSortSchemes.h"
#include "foundation/sql/Core.DB.h"
#include "foundation/sql/Core.QueryParams.h"
#include "foundation/link/DbAP.h"
#include "foundation/sql/DbSQL_Private.h"
#include "platform/sql/SqlTokenizer.h"

namespace {

// The table columns that the outer statement over the sides names: each
// field and each ORDER BY item a plain column (bare or under AAlias), a
// field perhaps renamed ("[AS] name"), an order item perhaps with its
// direction and NULLS placement. Empty when any item is something else
// (an expression, a position, "*"): the sides then carry every column.
// Each side is sorted by the engine and the page again outside, and a sort
// carries its rows whole: on a wide table the columns nobody reads cost
// more than the reads themselves.
QString TokenizeSideColumns(const QString& AFields, const QString& AOrder, const QString& AAlias,
                            TSqlDialect ADialect) {
  QStringList columns, renamed;
  auto take = [&](const QString& AItem, bool AField) {
    QVector<TSqlToken> t;
    try {
      for (const TSqlToken& k : TSqlTokenizer::Tokenize(AItem, ADialect))
        if (k.Kind != TSqlTokenKind::tkComment) t << k;
    } catch (const ESqlSplitError&) {
      return false;
    }
    int n = 0;
    if (t.size() >= 3 && t[1].IsSymbol(u'.')) {
      if (t[0].Kind != TSqlTokenKind::tkWord || t[0].Upper != AAlias.toUpper()) return false;
      n = 2;
    }
    if (n >= t.size() || t[n].Kind != TSqlTokenKind::tkWord) return false;
    const QString column = t[n].Upper;
    // A word that stands for a value, not a column.
    static const QStringList values = {"NULL", "TRUE", "FALSE", "UNKNOWN", "USER", "SESSION_USER",
                                       "CURRENT_USER", "CURRENT_ROLE", "CURRENT_DATE", "CURRENT_TIME",
                                       "CURRENT_TIMESTAMP", "LOCALTIME", "LOCALTIMESTAMP", "CURRENT_CONNECTION",
                                       "CURRENT_TRANSACTION", "ROW_COUNT"};
    if (n == 0 && values.contains(column)) return false;
    QVector<TSqlToken> rest = t.mid(n + 1);
    if (AField) {
      if (!rest.isEmpty() && rest[0].IsWord("AS")) rest.removeFirst();
      if (rest.size() > 1 || (rest.size() == 1 && rest[0].Kind != TSqlTokenKind::tkWord)) return false;
      if (rest.size() == 1) renamed << rest[0].Upper;
    } else {
      // An order item naming a field by its new name names no table column.
      if (renamed.contains(column)) return false;
      if (!rest.isEmpty() && (rest[0].IsWord("ASC") || rest[0].IsWord("DESC"))) rest.removeFirst();
      if (rest.size() == 2 && rest[0].IsWord("NULLS") && (rest[1].IsWord("FIRST") || rest[1].IsWord("LAST")))
        rest.clear();
      if (!rest.isEmpty()) return false;
    }
    if (!columns.contains(column)) columns << column;
    return true;
  };
  for (const QString& f : SqlSplitTopLevel(AFields, ADialect))
    if (!take(f, true)) return QString();
  for (const QString& o : SqlSplitTopLevel(AOrder, ADialect))
    if (!take(o, false)) return QString();
  return columns.join(QStringLiteral(", "));
}

// A grid sends the same fields and order page after page: the columns are
// worked out once for each of them (the grids run on the GUI thread only).
QString SideColumns(const QString& AFields, const QString& AOrder, const QString& AAlias, TSqlDialect ADialect) {
  static QHash<QString, QString> known;
  const QString key = QString::number(int(ADialect)) + u'\x1' + AAlias + u'\x1' + AFields + u'\x1' + AOrder;
  if (const auto it = known.constFind(key); it != known.constEnd()) return *it;
  // A program opens a bounded number of lists; a long run of ever new ones
  // starts the memory over rather than keep them all.
  if (known.size() >= 512) known.clear();
  return *known.insert(key, TokenizeSideColumns(AFields, AOrder, AAlias, ADialect));
}

// A start condition that reaches across the first column's NULL rows is an
// OR of two ranges; neither engine walks an index for it: PostgreSQL
// filters the list from one end, Firebird reads on to the row. Its two sides
// each walk the index: sent as a derived table of the two, each ordered and
// limited to the page, the outer ORDER BY and limit pick the page out of at
// most twice its rows, exactly as the one range would (the page's rows are
// among the first of each side). The sides carry only the columns the
// outer statement names where it names plain ones (SideColumns).
// Empty where the statement has another shape (DISTINCT, grouping, a join).
QString SidesTable(const QString& AFields, const QString& ATable, const QString& AFilter, const QString& AStart, const QString& AOrder,
                   TQueryOptions AOptions, int ARowsLimit, bool ADistinct, const QString& AGroupBy,
                   const QString& AHaving) {
  if (ARowsLimit <= 0 || ADistinct || !AGroupBy.isEmpty() || !AHaving.isEmpty() || AOrder.trimmed().isEmpty())
    return QString();
  if (!TDatabase::GetInstance()) return QString();
  const bool firebird = TDatabase::Dialect() == TSqlDialect::sdFirebird;
  // The table with an optional alias, which the outer statement's columns name.
  static const QRegularExpression plain(
      QStringLiteral("^\\s*([A-Za-z_][A-Za-z0-9_$]*)(?:\\s+([A-Za-z_][A-Za-z0-9_$]*))?\\s*$"));
  const QRegularExpressionMatch m = plain.match(ATable);
  if (!m.hasMatch()) return QString();
  const QString alias = m.captured(2).isEmpty() ? m.captured(1) : m.captured(2);
  TStartSides sides;
  if (!FindStartSides(AStart, sides)) return QString();
  // Firebird starts no index walk at "not NULL": that side would read all
  // the NULL rows first, slower than the one condition.
  if (firebird && !sides.FarNull) return QString();
  TQueryParams order;
  order.QueryOptions = AOptions;
  order.SetOrder(AOrder);
  const QString rows = QString::number(qint64(ARowsLimit) + 1);
  QString columns = SideColumns(AFields, AOrder, alias, TDatabase::Dialect());
  if (columns.isEmpty()) columns = QStringLiteral("*");
  auto side = [&](const QString& ACondition) {
    const QString where = AFilter.trimmed().isEmpty() ? ACondition : u'(' + AFilter + QStringLiteral(") AND ") + ACondition;
    const QString from = u' ' + columns + QStringLiteral(" FROM ") + ATable.trimmed() + QStringLiteral(" WHERE ") + where +
                         QStringLiteral(" ORDER BY ") + order.GetOrder();
    // Firebird orders and limits a member of a UNION only inside a derived table.
    if (firebird) return QStringLiteral("SELECT * FROM (SELECT FIRST ") + rows + from + QStringLiteral(") ") + alias;
    return QStringLiteral("(SELECT") + from + QStringLiteral(" LIMIT ") + rows + u')';
  };
  QStringList members = {side(sides.Near)};
  for (const QString& gap : sides.Gaps) members << side(gap);
  if (!sides.Far.isEmpty()) members << side(sides.Far);
  return u'(' + members.join(QStringLiteral(" UNION ALL ")) + QStringLiteral(") ") + alias;
}

}  // namespace

void UNIVERSAL_ReadCachedRows(TLigGrid* AGrid, int& ReturnedRowCount, bool& EndOfList, int ARowsLimit,
                              TQueryOptions AQueryOption, const QString& AFields, const QString& ATable,
                              const QString& AFilter, const QString& AStartCondition, const QString& AOrder,
                              const QString& AGroupBy, const QString& AHaving) {
  const bool distinct = AGrid->SQL_IsDistinct() || AQueryOption.testFlag(qoDistinct);
  const QString fields = distinct ? QStringLiteral(" DISTINCT ") + AFields : AFields;
  const QString sides = SidesTable(AFields, ATable, AFilter, AStartCondition, AOrder, AQueryOption, ARowsLimit, distinct,
                                   AGroupBy, AHaving);
  QString reply = sides.isEmpty()
                      ? SendSELECT(QStringLiteral("ID00050082"), ReturnedRowCount, ARowsLimit, AQueryOption, fields,
                                   ATable, AFilter, AStartCondition, AOrder, AGroupBy, 0, AHaving)
                      : SendSELECT(QStringLiteral("ID00050082"), ReturnedRowCount, ARowsLimit, AQueryOption, fields,
                                   sides, QString(), QString(), AOrder, QString(), 0, QString());
  if (!reply.isEmpty() && !IsSuccessReply(reply)) {
    ReturnedRowCount = 0;
    throw std::runtime_error("the row read failed");
  }
  QString status;
  AP::CutFirstField(reply, status);
  AGrid->FReadData_RESULT = reply;
  EndOfList = AGrid->FReadData_RESULT.right(13).contains(QLatin1String("NONEXT")) || ReturnedRowCount < ARowsLimit;
}

void UNIVERSAL_FillCachedRows(TLigGrid* AGrid, TQueryOptions AQueryOptions) {
  try {
    QVector<TStrings*> lists;
    for (int i = 0; i < AGrid->SQL_FieldCount(); ++i) lists << AGrid->ColByName(AGrid->GetSQL_GridColumn(i));
    if (!AQueryOptions.testFlag(qoBackward)) {
      // Entry 0 emptied, reply row k to entry k.
      QUICK_SplitQueryResult(QStringLiteral("\n"), AGrid->FReadData_RESULT, 0, lists);
    } else if (std::all_of(lists.cbegin(), lists.cend(), IsUnwatchedList)) {
      // Reply row k to data row C - k + 1: the rows read backwards come
      // out in the sort order, whatever follows the cached rows in the lists.
      QUICK_SplitQueryResultBackward(AGrid->FReadData_RESULT, AGrid->CachedRowsCurrent(), lists);
    } else {
      // The same through lists of their own, each column's items then put
      // in their order, as a list with change handlers sees them.
      const int c = AGrid->CachedRowsCurrent();
      std::vector<TStringList> scratch(size_t(lists.size()));
      QVector<TStrings*> parts;
      for (TStringList& s : scratch) {
        s.AssignTexts(QStringList(c + 1));
        parts << &s;
      }
      QUICK_SplitQueryResult(QStringLiteral("\n"), AGrid->FReadData_RESULT, 0, parts);
      for (int k = 0; k < lists.size(); ++k) {
        TStrings* to = lists[k];
        const TStringList& from = scratch[size_t(k)];
        for (int r = 1; r <= c && c - r + 1 < to->Count(); ++r) to->Put(c - r + 1, from[r]);
      }
    }
    AGrid->UpdateAll4Rows();
  } catch (const std::exception&) {
    MsgError(QStringLiteral("(TLigGrid.UNIVERSAL_FillCachedRows [%1]) Błąd podczas wypełniania siatki wartościami !")
                 .arg(AGrid->Name()));
  }
}

void InstallUniversalGridHooks() {
  GlobalReadCachedRows = &UNIVERSAL_ReadCachedRows;
  GlobalFillCachedRows = &UNIVERSAL_FillCachedRows;
}
