#pragma once
// The parts of one SELECT or INSERT that the query senders fill and the
// dialect driver turns into SQL text. A plain value: copy it freely.

#include <QString>
#include <QStringList>

#include "foundation/sql/QueryOptions.h"

class TQueryParams {
public:
  // The field, table and order setters bring the text into the dialect's
  // letter case (the current driver's CharCase; literals and quoted names keep
  // theirs). SetFields also empties the additional fields.
  void SetFields(const QString& AValue);
  void SetTable(const QString& AValue);
  void SetOrder(const QString& AValue);

  const QString& Fields() const { return FFields; }  // the list as set
  const QString& Table() const { return FTable; }
  QString Order() const { return GetOrder(); }
  const QString& AdditionalFields() const { return FAdditionalFields; }

  // The order as it is written: reversed when QueryOptions holds qoBackward.
  QString GetOrder() const;
  // Every item of the order with its direction reversed ("asc" <-> "desc",
  // "nulls first" <-> "nulls last", no direction -> "desc"), in lower case
  // outside literals, items joined by "," without blanks. Items are cut at the
  // commas outside brackets and literals, so "coalesce(a, b) desc" is one item.
  QString ReversedOrder() const;

  // Joins one more condition: "(" + Filter + ") and " + ACondition.
  void AddFilter(const QString& ACondition);

  // Fills the additional fields with the order columns that the field list
  // does not select (a DISTINCT select may order only by selected columns).
  // An order column counts as selected when it equals a whole field item, its
  // alias, or the column name of a plain "table.column" item.
  void UpdateAdditionalFields();

  // Fields followed by the additional fields, without blanks or commas at both ends.
  QString AllFields() const;
  // Items of the field list (commas outside brackets, literals and quoted names); 0 when empty.
  int FieldsCount() const;
  // True when the field list begins with the word DISTINCT, which is then
  // removed from it ("DISTINCT A, B" becomes " A, B"). DISTINCT inside an item
  // (COUNT(DISTINCT X)) is no leading DISTINCT.
  bool HasDistinct();
  // HasDistinct (always evaluated) or qoDistinct in the options.
  bool IsDistinct();

  qint32 RowsLimit = 0;
  TQueryOptions QueryOptions;
  QString Values;
  QString Filter;
  QString Start;
  QString GroupBy;
  qint32 Skip = 0;
  QString Having;
  QString Returning;

private:
  QString FFields;
  QString FTable;
  QString FOrder;
  QString FAdditionalFields;
};
