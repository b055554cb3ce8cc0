/*
 * Carries out paged list reads for gateways and formats the pages for a grid. The grid's request
 * becomes a parameter object, whose filter, start condition and order then shape the query. For a
 * backward page the order is inverted column by column, so that the rows nearest the end or the
 * anchor come first. The page text tells the grid whether to expect more rows.
 */
#include "middletier/Gateway.RequestParams.h"

#include "foundation/sql/DbSQL.h"
#include "foundation/utils/DbConvert.h"

namespace {

// The blank before the word is required, so a column whose name merely ends in DESC or ASC is not
// taken for a direction.
bool EndsWithWord(const QString& AText, const QString& AWord) {
  return AText.endsWith(QLatin1Char(' ') + AWord, Qt::CaseInsensitive);
}

// One column of an order with its direction and NULLS clause inverted.
QString InvertColumn(const QString& AColumn) {
  QString column = AColumn.trimmed();
  QString nulls;
  // The NULLS clause stands after the direction, so it has to be cut off first for the direction
  // to be found at the end of the text.
  for (const char* n : {"NULLS FIRST", "NULLS LAST"}) {
    const QString word = QLatin1String(n);
    if (EndsWithWord(column, word)) {
      nulls = word.endsWith(QLatin1String("FIRST")) ? QStringLiteral("NULLS LAST") : QStringLiteral("NULLS FIRST");
      column = column.left(column.size() - word.size()).trimmed();
      break;
    }
  }
  bool descending = false;
  if (EndsWithWord(column, QStringLiteral("DESC"))) {
    descending = true;
    column = column.left(column.size() - 4).trimmed();
  } else if (EndsWithWord(column, QStringLiteral("ASC"))) {
    column = column.left(column.size() - 3).trimmed();
  }
  // A missing direction counts as ascending: CODE becomes CODE DESC, and SEM DESC becomes plain
  // SEM.
  if (nulls.isEmpty()) return descending ? column : column + QStringLiteral(" DESC");
  return column + (descending ? QStringLiteral(" ASC ") : QStringLiteral(" DESC ")) + nulls;
}

}  // namespace

// The text is split at every comma, so a column expression must not contain one itself, as a
// function call with two arguments would.
QString InvertOrder(const QString& AOrder) {
  const QStringList columns = AOrder.trimmed().split(QLatin1Char(','));
  QStringList out;
  for (const QString& c : columns) {
    // The blanks after a comma stay where they were.
    qsizetype lead = 0;
    while (lead < c.size() && c[lead].isSpace()) ++lead;
    out << c.left(lead) + InvertColumn(c);
  }
  return out.join(QLatin1Char(','));
}

QString TRequestParams::Order() const {
  const QString order = FOrder.trimmed();
  // An empty order has to return here, since inverting it would produce a lone DESC without a
  // column.
  if (order.isEmpty() || TraversDown) return order;
  return InvertOrder(order);
}

TNoDataRightsScope::TNoDataRightsScope() { SetBypassDataRights(true); }
TNoDataRightsScope::~TNoDataRightsScope() { SetBypassDataRights(false); }

std::unique_ptr<TDbTable> ReadGatewayPage(const QString& ATable, const QString& AKeyFields, const QString& AFields,
                                          const TRequestParams& AParams) {
  const QString start = AParams.StartCondition.trimmed();
  const QString where =
      start.isEmpty() ? AParams.Filter : AddWhereCondition(AParams.Filter, QStringLiteral("and ") + start);
  auto table = std::make_unique<TDbTable>(ATable, AFields, AKeyFields, where, AParams.Order());
  if (AParams.RowsLimit > 0) table->SetRowBuffer(AParams.RowsLimit);
  // Clearing the rows keeps a partly read page from reaching the caller, who gets a valid but
  // empty table.
  if (!table->ReadFromTable_Limit(AParams.RowsLimit, QString(), QString(), drmNormal, false)) table->ClearRows();
  return table;
}

std::unique_ptr<TRequestParams> GridRequestParams(const QString& AFilter, const QString& AOrder, int ARowsLimit,
                                                  const QString& AStartCondition, int AQueryOption) {
  auto p = std::make_unique<TRequestParams>();
  p->Filter = AFilter;
  p->SetOrder(AOrder);
  p->RowsLimit = ARowsLimit;
  p->StartCondition = AStartCondition;
  // Only bit 0 is looked at: option 3 reads forwards, option 2 backwards.
  p->TraversDown = (AQueryOption & 1) != 0;
  return p;
}

QString GridPageText(const std::vector<QStringList>& ARows, int ARowsAsked, int& ARowsReturned, bool& ANoNext) {
  QString out;
  for (const QStringList& row : ARows) {
    for (const QString& field : row) out += field + QStringLiteral("{#}");
    out += QStringLiteral("{|}");
  }
  ARowsReturned = int(ARows.size());
  // A full page counts as having a successor: with 50 rows asked for, 49 returned set the end
  // flag, while 50 do not, even if the list ends exactly there.
  ANoNext = ARowsReturned < ARowsAsked;
  out += ANoNext ? QStringLiteral("NONEXT{#}") : QStringLiteral("NEXT{#}");
  return out;
}
