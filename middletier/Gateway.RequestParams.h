#pragma once
// The parameters of one page of a gateway list, the gateway's side of a paged
// read and the list window's side that turns a page into the grid's row text.

#include "foundation/table/DbTable.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class TRequestParams {
public:
  // The WHERE condition of the list, without the word WHERE; may be empty.
  QString Filter;
  // The keyset condition of the page to read; empty for the first page.
  QString StartCondition;
  int RowsLimit = 0;
  // True when the page is read forwards (downwards in the list).
  bool TraversDown = false;

  // The ORDER BY column list, without the words ORDER BY. Read backwards,
  // every column's direction is inverted, NULLS clauses included
  // ("SEM DESC NULLS LAST, CODE" reads "SEM ASC NULLS FIRST, CODE DESC").
  QString Order() const;
  void SetOrder(const QString& AValue) { FOrder = AValue; }
  // The last page of the list, read backwards with no anchor row.
  bool ReadBackward() const { return !TraversDown && StartCondition.trimmed().isEmpty(); }

private:
  QString FOrder;
};

// The column list AOrder with every column's direction inverted.
QString InvertOrder(const QString& AOrder);

// Switches the data-rights filter off for the life of the object and back on
// after it (also when a read fails).
class TNoDataRightsScope {
public:
  TNoDataRightsScope();
  ~TNoDataRightsScope();
  TNoDataRightsScope(const TNoDataRightsScope&) = delete;
  TNoDataRightsScope& operator=(const TNoDataRightsScope&) = delete;
};

// One page read inside a gateway: the filter with the start condition, the
// order of the parameters, at most RowsLimit rows in requests of RowsLimit
// rows. An empty table when the read fails.
std::unique_ptr<TDbTable> ReadGatewayPage(const QString& ATable, const QString& AKeyFields, const QString& AFields,
                                          const TRequestParams& AParams);

// The list window's side: the parameters of one page that the grid asks for
// (bit 0 of the query option is the forward flag).
std::unique_ptr<TRequestParams> GridRequestParams(const QString& AFilter, const QString& AOrder, int ARowsLimit,
                                                  const QString& AStartCondition, int AQueryOption);

// The grid's row text of one page: the fields of each row each followed by
// "{#}", each row closed by "{|}", then "NONEXT{#}" when fewer rows came than
// asked for (the end of the list), else "NEXT{#}". ARowsReturned and ANoNext
// receive the number of rows and the end flag.
QString GridPageText(const std::vector<QStringList>& ARows, int ARowsAsked, int& ARowsReturned, bool& ANoNext);
