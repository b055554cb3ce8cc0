/*
 * Turns a query held in memory into one JSON document. Callers fill the owning lists of a TQuery;
 * fields, filters and orders render themselves as a repr text such as "t.~id__in", which is both
 * what the JSON carries and the identity by which double fields are skipped and filters deleted.
 * BuildDocument then lets each list write its own part. Filters share one path: the base class
 * reads table, name and operator from the given name and writes the pair, while the virtual
 * JSONValue supplies a value of the right type.
 */
#include "foundation/tools/Tools.QueryJSON.h"

#include <cmath>

namespace {

// The JSON library expects UTF-8 in its strings and dump() throws on anything else, so text enters
// the document through this conversion.
std::string Utf8(const QString& AText) { return AText.toStdString(); }

struct TSuffix {
  const char* Text;
  TQueryOperator Operator;
};
// The suffixes read from a filter name, without the "__". SuffixOf writes them back, so a new
// operator needs an entry in both places.
const TSuffix Suffixes[] = {{"lt", qoLT},   {"lte", qoLTE}, {"eq", qoEQ},      {"gt", qoGT},
                            {"gte", qoGTE}, {"in", qoIN},   {"range", qoRANGE}};

QString SuffixOf(TQueryOperator AOperator) {
  switch (AOperator) {
    case qoLT: return QStringLiteral("__lt");
    case qoLTE: return QStringLiteral("__lte");
    // Equality is written without a suffix, so "t.id__eq" and "t.id" end up with the same repr.
    case qoEQ: return QString();
    case qoGT: return QStringLiteral("__gt");
    case qoGTE: return QStringLiteral("__gte");
    case qoIN: return QStringLiteral("__in");
    case qoRANGE: return QStringLiteral("__range");
  }
  return QString();
}

// The date in the short date format, with the long time when it has a time.
std::string DateText(TDateTime AValue) {
  QString text = DateToStr(AValue);
  // A value at exactly midnight has a zero time part and is therefore written as a date alone.
  if (TimeOf(AValue).Value() != 0) text += QLatin1Char(' ') + TimeToStr(AValue);
  return Utf8(text);
}

}  // namespace

// ---------------------------------------------------------------- fields

TQueryField::TQueryField(const QString& ATable, const QString& AName, const QString& AVariable)
    : Table(ATable), Name(AName), Variable(AVariable) {}

TQueryField::TQueryField(const QString& AKey, const QString& AVariable) : Variable(AVariable) {
  // Only the first dot separates: "a.b.c" gives table "a" and name "b.c". Without a dot the table
  // stays empty.
  const qsizetype dot = AKey.indexOf(QLatin1Char('.'));
  if (dot < 0) {
    Name = AKey;
  } else {
    Table = AKey.left(dot);
    Name = AKey.mid(dot + 1);
  }
}

QString TQueryField::GetRepr(bool ANegation) const {
  // The mark goes on the name, not on the whole text: table "t" and name "id" negated give
  // "t.~id".
  const QString name = ANegation ? QLatin1Char('~') + Name : Name;
  return Table.isEmpty() ? name : Table + QLatin1Char('.') + name;
}

// The fixed table "*" makes the repr "*.name", the same form that TQueryFieldList::AddVirtualField
// gives a field selecting this column.
TQueryVirtualField::TQueryVirtualField(const QString& AName, const QString& ADefinition, const QString& AField,
                                       const QString& AVariable, const QString& ADefault, bool APost)
    : TQueryField(QStringLiteral("*"), AName, AVariable),
      Definition(ADefinition),
      Field(AField),
      Post(APost),
      Default(ADefault) {}

TJSON TQueryVirtualField::BuildJSON() const {
  TJSON o = TJSON::object();
  o["name"] = Utf8(GetRepr());
  // The key is left out altogether, not written empty, unless Post is set and Field holds more
  // than blanks.
  if (HasSelectField()) o["field"] = Utf8(Field);
  o["definition"] = Utf8(Definition);
  o["post"] = Post;
  o["value"] = Utf8(Default);
  return o;
}

void TQueryFieldList::AddField(const QString& ATable, const QString& AName, const QString& AVariable) {
  auto field = std::make_unique<TQueryField>(ATable, AName, AVariable);
  // Two fields are the same when table and name match. The variable is not compared, so the first
  // field added keeps its own and the later one is discarded.
  const QString repr = field->GetRepr();
  for (const auto& f : FItems)
    if (f->GetRepr() == repr) return;
  FItems.push_back(std::move(field));
}

void TQueryFieldList::AddVirtualField(const QString& AName, const QString& AVariable) {
  AddField(QStringLiteral("*"), AName, AVariable);
}

TJSON TQueryFieldList::BuildJSON() const {
  // Starting from an explicit array makes an empty list come out as [] instead of null. The other
  // lists do the same.
  TJSON list = TJSON::array();
  for (const auto& f : FItems) list.push_back(Utf8(f->GetRepr()));
  return list;
}

void TQueryVirtualFieldList::AddField(const QString& AName, const QString& ADefinition, const QString& AField,
                                      const QString& AVariable, const QString& ADefault, bool APost) {
  auto field = std::make_unique<TQueryVirtualField>(AName, ADefinition, AField, AVariable, ADefault, APost);
  // The repr holds only "*" and the name, so a second definition under a name already present is
  // dropped and the first one stays.
  const QString repr = field->GetRepr();
  for (const auto& f : FItems)
    if (f->GetRepr() == repr) return;
  FItems.push_back(std::move(field));
}

TJSON TQueryVirtualFieldList::BuildJSON() const {
  TJSON list = TJSON::array();
  for (const auto& f : FItems) list.push_back(f->BuildJSON());
  return list;
}

// ---------------------------------------------------------------- filters

TQueryFilter::TQueryFilter(const QString& AName, const QString& AValue) : Value(AValue) {
  QString key = AName;
  // Searching from the end lets a name contain "__" itself: "t.a__b__gte" gives the key "t.a__b"
  // and the operator qoGTE.
  const qsizetype cut = AName.lastIndexOf(QLatin1String("__"));
  if (cut >= 0) {
    const QString suffix = AName.mid(cut + 2);
    key = AName.left(cut);
    // An unknown suffix is cut off too; the filter is then an equality.
    for (const TSuffix& s : Suffixes)
      if (suffix == QLatin1String(s.Text)) FOperator = s.Operator;
  }
  // The field gets the key without its suffix, because GetRepr appends the suffix again from
  // FOperator. That is also why changing FOperator or Negation after construction still shows in
  // the repr.
  Field = std::make_unique<TQueryField>(key, QString());
}

QString TQueryFilter::GetRepr() const { return Field->GetRepr(Negation) + SuffixOf(FOperator); }

TJSON TQueryFilter::BuildJSON() const {
  TJSON o = TJSON::object();
  o[Utf8(GetRepr())] = JSONValue();
  return o;
}

// Derived filters declare a Value of their own that hides this one. Each must override JSONValue
// too, or the base's text would be written instead.
TJSON TQueryFilter::JSONValue() const { return Utf8(Value); }

TJSON TDateQueryFilter::JSONValue() const { return DateText(Value); }

TListIntQueryFilter::TListIntQueryFilter(const QString& AName, QList<int> AValue)
    : TQueryFilter(AName), Value(std::move(AValue)) {
  // Set after the base constructor has parsed the name, so it overrides any suffix given there:
  // "id__gte" becomes "id__in".
  FOperator = qoIN;
}

void TListIntQueryFilter::AddFromStringList(const QStringList& AList) {
  for (const QString& item : AList) Value.append(StrToIntDef(item.trimmed(), 0));
}

TJSON TListIntQueryFilter::JSONValue() const {
  TJSON list = TJSON::array();
  for (int v : Value) list.push_back(v);
  return list;
}

TListStringQueryFilter::TListStringQueryFilter(const QString& AName, QStringList AValue)
    : TQueryFilter(AName), Value(std::move(AValue)) {
  FOperator = qoIN;
}

TJSON TListStringQueryFilter::JSONValue() const {
  TJSON list = TJSON::array();
  for (const QString& v : Value) list.push_back(Utf8(v));
  return list;
}

TDateRangeQueryFilter::TDateRangeQueryFilter(const QString& AName, TDateTime AFrom, TDateTime ATo)
    : TQueryFilter(AName), Value{AFrom, ATo} {
  // A range is always written as a list of two values under "__range", lower bound first as the
  // caller passed them; the bounds are not sorted.
  FOperator = qoRANGE;
}

TJSON TDateRangeQueryFilter::JSONValue() const {
  TJSON list = TJSON::array();
  for (TDateTime v : Value) list.push_back(DateText(v));
  return list;
}

TFloatRangeQueryFilter::TFloatRangeQueryFilter(const QString& AName, double AFrom, double ATo)
    : TQueryFilter(AName), Value{AFrom, ATo} {
  // JSON has no form for infinity or NaN, and the library would write null for them, so such a
  // bound is refused here before it reaches the document.
  if (!std::isfinite(AFrom) || !std::isfinite(ATo))
    throw EArgumentException(QStringLiteral("Zakres filtra \"%1\" musi być liczbą.").arg(AName));
  FOperator = qoRANGE;
}

TJSON TFloatRangeQueryFilter::JSONValue() const {
  TJSON list = TJSON::array();
  for (double v : Value) list.push_back(v);
  return list;
}

void TQueryFilterList::Add(std::unique_ptr<TQueryFilter> AFilter) {
  // The other Add overloads and the range and pick methods end here, so a null filter or one with
  // a blank name never enters the list. That lets the rest of the class use Field without a test.
  if (AFilter && AFilter->Field->IsValid()) FItems.push_back(std::move(AFilter));
}

// The operator travels in the name: Add("t.n__gte", "5") is written as {"t.n__gte": "5"}, with the
// value kept as text.
void TQueryFilterList::Add(const QString& AName, const QString& AValue) {
  Add(std::make_unique<TQueryFilter>(AName, AValue));
}

void TQueryFilterList::Add(const QString& AName, int AValue) { Add(std::make_unique<TIntQueryFilter>(AName, AValue)); }

void TQueryFilterList::Add(const QString& AName, bool AValue) {
  Add(std::make_unique<TBoolQueryFilter>(AName, AValue));
}

void TQueryFilterList::Add(const QString& AName, TDateTime AValue) {
  Add(std::make_unique<TDateQueryFilter>(AName, AValue));
}

void TQueryFilterList::Add(const QString& AName, QList<int> AValue) {
  // No filter at all is added for an empty list, so the field is left unrestricted.
  if (AValue.isEmpty()) return;
  Add(std::make_unique<TListIntQueryFilter>(AName, std::move(AValue)));
}

void TQueryFilterList::Add(const QString& AName, const QStringList& AValue) {
  if (AValue.isEmpty()) return;
  auto filter = std::make_unique<TListIntQueryFilter>(AName);
  filter->AddFromStringList(AValue);
  Add(std::move(filter));
}

void TQueryFilterList::Add(const QString& AName, const TDateRange& AValue) {
  AddDateRange(AName, AValue.RangeFrom, AValue.RangeTo);
}

void TQueryFilterList::Add(const QString& AName, const TGridSelection& ASelection) {
  // Three cases follow. Rows {4, 7} give those keys; no rows with current key 9 give {9}; no rows
  // with AllSelected add nothing, since no row is excluded.
  QList<int> keys = ASelection.SelectedRows;
  if (keys.isEmpty()) {
    if (ASelection.AllSelected || !ASelection.CurrentKey) return;
    keys.append(*ASelection.CurrentKey);
  }
  auto filter = std::make_unique<TListIntQueryFilter>(AName, std::move(keys));
  // With AllSelected the keys are the rows taken out, so {4, 7} on "t.id" is written as
  // "t.~id__in": [4, 7].
  filter->Negation = ASelection.AllSelected;
  Add(std::move(filter));
}

void TQueryFilterList::AddFloatRange(const QString& AName, double AFrom, double ATo) {
  Add(std::make_unique<TFloatRangeQueryFilter>(AName, AFrom, ATo));
}

void TQueryFilterList::AddDateRange(const QString& AName, TDateTime AFrom, TDateTime ATo) {
  Add(std::make_unique<TDateRangeQueryFilter>(AName, AFrom, ATo));
}

void TQueryFilterList::AddPickKeys(const QString& AName, const QString& ASelectedKeys) {
  QString keys = ASelectedKeys;
  // The text "'A1', 'B2'," becomes the items A1 and B2. They stay strings, unlike those of the
  // QStringList overload, which are read as integers.
  keys.remove(QLatin1Char('\''));
  QStringList items;
  for (const QString& k : keys.split(QLatin1Char(','), Qt::SkipEmptyParts))
    if (!k.trimmed().isEmpty()) items.append(k.trimmed());
  if (items.isEmpty()) return;
  Add(std::make_unique<TListStringQueryFilter>(AName, items));
}

void TQueryFilterList::Delete(const QString& AFilterName) {
  // A temporary filter normalises the name the way stored ones were, so "t.id__eq" finds "t.id". A
  // negated filter is found by its full form, such as "t.~id__in".
  const QString repr = TQueryFilter(AFilterName).GetRepr();
  for (auto it = FItems.begin(); it != FItems.end(); ++it)
    if ((*it)->GetRepr() == repr) {
      // Erasing invalidates the iterator, so the loop must end here. Later filters with the same
      // repr remain.
      FItems.erase(it);
      return;
    }
}

bool TQueryFilterList::ContainsTable(const QString& ATable) const {
  for (const auto& f : FItems)
    if (f->Field->Table == ATable) return true;
  return false;
}

TJSON TQueryFilterList::BuildJSON() const {
  TJSON list = TJSON::array();
  for (const auto& f : FItems) list.push_back(f->BuildJSON());
  return list;
}

// ---------------------------------------------------------------- order and tables

TQueryOrder::TQueryOrder(const QString& AKey, TOrderDirection ADirection)
    : Field(std::make_unique<TQueryField>(AKey, QString())), Direction(ADirection) {
  // Applies only to the key form: "name" descending becomes "-c_details.name". The constructor
  // taking a table keeps even an empty one.
  if (Field->Table.isEmpty()) Field->Table = QStringLiteral("c_details");
}

TQueryOrder::TQueryOrder(const QString& ATable, const QString& AField, TOrderDirection ADirection)
    : Field(std::make_unique<TQueryField>(ATable, AField, QString())), Direction(ADirection) {}

QString TQueryOrder::GetRepr() const {
  // The minus sign precedes the table, whereas the "~" of a filter follows it.
  return Direction == odDesc ? QLatin1Char('-') + Field->GetRepr() : Field->GetRepr();
}

void TQueryOrderList::AddOrder(const QString& AKey, TOrderDirection ADirection) {
  // Nothing is compared or dropped here: entries keep the order of the calls, which is the order
  // written.
  FItems.push_back(std::make_unique<TQueryOrder>(AKey, ADirection));
}

void TQueryOrderList::AddOrder(const QString& ATable, const QString& AField, TOrderDirection ADirection) {
  FItems.push_back(std::make_unique<TQueryOrder>(ATable, AField, ADirection));
}

TJSON TQueryOrderList::BuildJSON() const {
  TJSON list = TJSON::array();
  for (const auto& o : FItems) list.push_back(Utf8(o->GetRepr()));
  return list;
}

TQueryTable::TQueryTable(const QString& ATable, const QString& AJoin, TJoinKind AJoinKind)
    : Table(ATable), Join(AJoin), JoinKind(AJoinKind), Alias(ATable) {}

TJSON TQueryTable::BuildJSON() const {
  TJSON o = TJSON::object();
  o["name"] = Utf8(Table);
  o["alias"] = Utf8(Alias);
  // A condition given together with jkNoJoin is stored but not written.
  if (JoinKind == jkJoin || JoinKind == jkLeftJoin) {
    o["on"] = Utf8(Join);
    o["kind"] = JoinKind == jkJoin ? "join" : "left join";
  }
  return o;
}

void TQueryTableList::AddTable(const QString& ATable, const QString& AJoin, TJoinKind AJoinKind,
                               const QString& AAlias) {
  auto table = std::make_unique<TQueryTable>(ATable, AJoin, AJoinKind);
  // The constructor has already set the alias to the table text, which stays when none is given.
  if (!AAlias.isEmpty()) table->Alias = AAlias;
  FItems.push_back(std::move(table));
}

TJSON TQueryTableList::BuildJSON() const {
  TJSON list = TJSON::array();
  for (const auto& t : FItems) list.push_back(t->BuildJSON());
  return list;
}

// ---------------------------------------------------------------- document

TJSON TQuery::BuildDocument(bool ADistinct, const TQueryFilterList& AParams) const {
  // TJSON keeps keys in insertion order, so the order of these assignments is the order in the
  // text.
  TJSON doc = TJSON::object();
  doc["fields"] = Fields.BuildJSON();
  doc["virtual_fields"] = VirtualFields.BuildJSON();
  doc["distinct"] = ADistinct;
  doc["order"] = Order.BuildJSON();
  doc["filters"] = Filters.BuildJSON();
  doc["tables"] = Tables.BuildJSON();
  doc["params"] = AParams.BuildJSON();
  return doc;
}

QString TQuery::DocumentText(bool ADistinct, const TQueryFilterList& AParams) const {
  // dump() without arguments gives compact text without line breaks or indentation.
  return QString::fromStdString(BuildDocument(ADistinct, AParams).dump());
}
