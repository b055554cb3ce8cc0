#pragma once
// A query description that the application server turns into its own query
// (command "66"): selected fields, computed "virtual" fields, tables and
// joins, filters and order, each written as JSON with its keys in a fixed
// order.
//
// The filter controls and the grid are built after the foundation; they hand
// their state over as plain values (TGridSelection, key lists, ranges).

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "platform/core/DateTime.h"

using TJSON = nlohmann::ordered_json;

enum TQueryOperator { qoLT, qoLTE, qoEQ, qoGT, qoGTE, qoIN, qoRANGE };
enum TOrderDirection { odAsc, odDesc };
enum TJoinKind { jkNoJoin, jkJoin, jkLeftJoin };

struct TDateRange {
  TDateTime RangeFrom;
  TDateTime RangeTo;
};

// What a filter takes of a list grid's selection: a copy, so that building a
// filter never changes the grid.
struct TGridSelection {
  QList<int> SelectedRows;     // the keys of the selected rows (of the rows taken out, when AllSelected)
  bool AllSelected = false;    // the all-rows-selected state
  std::optional<int> CurrentKey;  // the key of the current row, when there is one
};

class TQueryField {
public:
  TQueryField(const QString& ATable, const QString& AName, const QString& AVariable);
  // The key is cut at its first ".": table before it, name after it.
  TQueryField(const QString& AKey, const QString& AVariable);
  virtual ~TQueryField() = default;

  // Table + "." + name (name alone without a table); "~" before the name when negated.
  QString GetRepr(bool ANegation = false) const;
  bool IsValid() const { return !Name.trimmed().isEmpty(); }

  QString Table;
  QString Name;
  QString Variable;  // the printout variable that receives the column; not written
};

class TQueryVirtualField : public TQueryField {
public:
  TQueryVirtualField(const QString& AName, const QString& ADefinition, const QString& AField,
                     const QString& AVariable, const QString& ADefault, bool APost);
  bool HasSelectField() const { return Post && !Field.trimmed().isEmpty(); }
  TJSON BuildJSON() const;

  QString Definition;
  QString Field;
  bool Post = false;
  QString Default;
};

class TQueryFilter {
public:
  explicit TQueryFilter(const QString& AName, const QString& AValue = QString());
  virtual ~TQueryFilter() = default;

  QString GetRepr() const;
  // One pair: the repr and the filter's value.
  TJSON BuildJSON() const;
  virtual TJSON JSONValue() const;

  TQueryOperator FOperator = qoEQ;
  std::unique_ptr<TQueryField> Field;
  QString Value;
  bool Negation = false;
};

class TIntQueryFilter : public TQueryFilter {
public:
  TIntQueryFilter(const QString& AName, int AValue) : TQueryFilter(AName), Value(AValue) {}
  TJSON JSONValue() const override { return Value; }
  int Value;
};

class TBoolQueryFilter : public TQueryFilter {
public:
  TBoolQueryFilter(const QString& AName, bool AValue) : TQueryFilter(AName), Value(AValue) {}
  TJSON JSONValue() const override { return Value; }
  bool Value;
};

class TDateQueryFilter : public TQueryFilter {
public:
  TDateQueryFilter(const QString& AName, TDateTime AValue) : TQueryFilter(AName), Value(AValue) {}
  TJSON JSONValue() const override;
  TDateTime Value;
};

class TListIntQueryFilter : public TQueryFilter {
public:
  TListIntQueryFilter(const QString& AName, QList<int> AValue = {});
  // The items read as integers (0 for a text that is no integer).
  void AddFromStringList(const QStringList& AList);
  TJSON JSONValue() const override;
  QList<int> Value;
};

class TListStringQueryFilter : public TQueryFilter {
public:
  TListStringQueryFilter(const QString& AName, QStringList AValue = {});
  void AddFromStringList(const QStringList& AList) { Value.append(AList); }
  TJSON JSONValue() const override;
  QStringList Value;
};

class TDateRangeQueryFilter : public TQueryFilter {
public:
  TDateRangeQueryFilter(const QString& AName, TDateTime AFrom, TDateTime ATo);
  TJSON JSONValue() const override;
  QList<TDateTime> Value;
};

// Bounds are doubles: a single-precision bound would drop rows at the bound.
class TFloatRangeQueryFilter : public TQueryFilter {
public:
  TFloatRangeQueryFilter(const QString& AName, double AFrom, double ATo);
  TJSON JSONValue() const override;
  QList<double> Value;
};

class TQueryOrder {
public:
  // An empty table becomes "c_details".
  TQueryOrder(const QString& AKey, TOrderDirection ADirection);
  TQueryOrder(const QString& ATable, const QString& AField, TOrderDirection ADirection);
  QString GetRepr() const;

  std::unique_ptr<TQueryField> Field;
  TOrderDirection Direction;
};

class TQueryTable {
public:
  TQueryTable(const QString& ATable, const QString& AJoin, TJoinKind AJoinKind);
  virtual ~TQueryTable() = default;
  virtual TJSON BuildJSON() const;

  QString Table;  // a table name or a parenthesised sub-select
  QString Join;   // the join condition
  TJoinKind JoinKind;
  QString Alias;
};

// An owning list.
template <class T>
class TQueryOwningList {
public:
  int Count() const { return static_cast<int>(FItems.size()); }
  T& Items(int AIndex) const { return *FItems.at(static_cast<size_t>(AIndex)); }
  void Clear() { FItems.clear(); }

protected:
  std::vector<std::unique_ptr<T>> FItems;
};

class TQueryFieldList : public TQueryOwningList<TQueryField> {
public:
  virtual ~TQueryFieldList() = default;
  // Appends unless a field of the same repr is there already.
  virtual void AddField(const QString& ATable, const QString& AName, const QString& AVariable = QString());
  void AddVirtualField(const QString& AName, const QString& AVariable = QString());
  virtual TJSON BuildJSON() const;
};

class TQueryVirtualFieldList : public TQueryOwningList<TQueryVirtualField> {
public:
  void AddField(const QString& AName, const QString& ADefinition, const QString& AField, const QString& AVariable,
                const QString& ADefault, bool APost);
  TJSON BuildJSON() const;
};

class TQueryFilterList : public TQueryOwningList<TQueryFilter> {
public:
  void Add(const QString& AName, const QString& AValue);
  void Add(const QString& AName, const char* AValue) { Add(AName, QString::fromUtf8(AValue)); }
  void Add(const QString& AName, int AValue);
  void Add(const QString& AName, bool AValue);
  void Add(const QString& AName, TDateTime AValue);
  // Takes the list over; nothing for an empty list.
  void Add(const QString& AName, QList<int> AValue);
  // The items as integers; nothing for an empty list.
  void Add(const QString& AName, const QStringList& AValue);
  void Add(const QString& AName, const TDateRange& AValue);
  // The keys of the selected rows; negated when all rows are selected (the
  // list then holds the rows taken out). The current row's key stands in for
  // an empty selection; nothing when all rows are selected and none is out.
  void Add(const QString& AName, const TGridSelection& ASelection);
  void AddFloatRange(const QString& AName, double AFrom, double ATo);
  void AddDateRange(const QString& AName, TDateTime AFrom, TDateTime ATo);
  // A pick filter's selected keys: a comma text, every "'" removed.
  void AddPickKeys(const QString& AName, const QString& ASelectedKeys);
  // Appends AFilter when its field is valid (else it is dropped).
  void Add(std::unique_ptr<TQueryFilter> AFilter);

  // Removes the first filter whose repr is the one AFilterName gives.
  void Delete(const QString& AFilterName);
  bool ContainsTable(const QString& ATable) const;
  TJSON BuildJSON() const;
};

class TQueryOrderList : public TQueryOwningList<TQueryOrder> {
public:
  void AddOrder(const QString& AKey, TOrderDirection ADirection);
  void AddOrder(const QString& ATable, const QString& AField, TOrderDirection ADirection);
  TJSON BuildJSON() const;
};

class TQueryTableList : public TQueryOwningList<TQueryTable> {
public:
  // A non-empty alias replaces the table's own text.
  void AddTable(const QString& ATable, const QString& AJoin = QString(), TJoinKind AJoinKind = jkNoJoin,
                const QString& AAlias = QString());
  TJSON BuildJSON() const;
};

class TQuery {
public:
  TQueryFieldList Fields;
  TQueryVirtualFieldList VirtualFields;
  TQueryTableList Tables;
  TQueryFilterList Filters;
  TQueryOrderList Order;

  // The document: "fields", "virtual_fields", "distinct", "order", "filters",
  // "tables", "params", in this order.
  TJSON BuildDocument(bool ADistinct, const TQueryFilterList& AParams) const;
  QString DocumentText(bool ADistinct, const TQueryFilterList& AParams) const;
};
