/*
 * Checks the JSON text that queries assembled in code turn into. One test fills a whole query and
 * compares its document with a stored golden file; the others take filters, grid selections,
 * fields, orders and tables one list at a time and compare short literals. A test fills the lists,
 * has them build their JSON and compares the dumped text, so key order counts as well as content.
 * The tests share no state beyond the two helpers below.
 */
#include "foundation/tools/Tools.QueryJSON.h"

#include <gtest/gtest.h>

#include <QFile>

#include "tests/foundation/tools/QtPrinters.h"
#include "tests/support/TestEnv.h"

namespace {

std::string Text(const TJSON& AJson) { return AJson.dump(); }

// Trims the stored text so that a line break at the end of the golden file does not matter. An
// unreadable file gives "<missing>", which then shows up in the failure message instead of an
// empty value.
QByteArray Golden(const char* AName) {
  QFile f(TestEnv::TestDataPath(QStringLiteral("foundation/tools/data/") + QLatin1String(AName)));
  if (!f.open(QIODevice::ReadOnly)) return QByteArray("<missing>");
  return f.readAll().trimmed();
}

}  // namespace

TEST(QueryJSON, DocumentWithEveryFilterKind) {
  TQuery q;
  q.Fields.AddField(QStringLiteral("c_details"), QStringLiteral("amount"), QStringLiteral("KWOTA"));
  q.Fields.AddField(QStringLiteral("e_students"), QStringLiteral("album"));
  q.Fields.AddField(QStringLiteral("c_details"), QStringLiteral("amount"), QStringLiteral("INNA"));  // same repr
  q.Fields.AddVirtualField(QStringLiteral("total"));
  q.VirtualFields.AddField(QStringLiteral("total"), QStringLiteral("sum(amount)"), QString(), QStringLiteral("SUMA"),
                           QStringLiteral("0"), false);
  q.VirtualFields.AddField(QStringLiteral("paid"), QStringLiteral("x"), QStringLiteral("c_details.paid"), QString(),
                           QString(), true);
  // A second virtual field under the name "total" with another expression; the golden file settles
  // what becomes of it.
  q.VirtualFields.AddField(QStringLiteral("total"), QStringLiteral("other"), QString(), QString(), QString(), false);
  q.Order.AddOrder(QStringLiteral("date_to"), odAsc);
  q.Order.AddOrder(QStringLiteral("e_students"), QStringLiteral("album"), odDesc);
  q.Tables.AddTable(QStringLiteral("c_details"));
  q.Tables.AddTable(QStringLiteral("e_students"), QStringLiteral("e_students.id = c_details.payer_id"), jkLeftJoin,
                    QStringLiteral("s"));
  // A table may be a subquery. Its placeholder uses the name date_from, which is also the name of
  // an entry in params below.
  q.Tables.AddTable(QStringLiteral("(select * from c_kinds where d > {{ param.date_from }})"),
                    QStringLiteral("k.id = c_details.kind"), jkJoin, QStringLiteral("k"));

  // From here each filter brings another kind of value: text with quotes that need escaping,
  // number, flag, date, lists, grid selection, picked keys, ranges and a date with time.
  q.Filters.Add(QStringLiteral("status"), QStringLiteral("otwarta \"A\""));
  q.Filters.Add(QStringLiteral("c_details.amount__gte"), 100);
  q.Filters.Add(QStringLiteral("c_details.archival"), false);
  q.Filters.Add(QStringLiteral("c_details.date_to__lt"), EncodeDate(2026, 3, 1));
  q.Filters.Add(QStringLiteral("c_details.kind"), QList<int>{1, 2, 3});
  q.Filters.Add(QStringLiteral("c_details.payer_kind"), QStringList{QStringLiteral("4"), QStringLiteral("x")});
  // The flag true turns the selection round: all rows but 4 and 9. The current row, 17, plays no
  // part then.
  q.Filters.Add(QStringLiteral("e_students.id"), TGridSelection{{4, 9}, true, 17});
  q.Filters.AddPickKeys(QStringLiteral("e_students.mjr"), QStringLiteral("'INF','MAT', 'FIZ'"));
  q.Filters.Add(QStringLiteral("c_details.date_from"), TDateRange{EncodeDate(2025, 10, 1), EncodeDate(2026, 2, 28)});
  q.Filters.AddFloatRange(QStringLiteral("c_details.amount"), 0.1, 1500.25);
  q.Filters.Add(QStringLiteral("c_details.created__gt"), EncodeDateTime(2026, 1, 2, 8, 30, 5, 0));

  // These parameters are handed to DocumentText separately and are not among the query's own
  // filters.
  TQueryFilterList params;
  params.Add(QStringLiteral("date_from"), EncodeDate(2025, 10, 1));
  params.Add(QStringLiteral("charge_status"), 2);

  EXPECT_EQ(q.DocumentText(true, params).toUtf8(), Golden("query.json"));
}

// The comparison is a suffix after two underscores. Known ones stay in the key, "__eq" is left out
// because a bare name already means equality, and a name with no column left, such as "__gt" or
// "t.  __lt", adds no filter at all.
TEST(QueryJSON, FilterNamesAndValues) {
  const struct {
    const char* name;
    const char* json;  // the one filter's object, "" when it is dropped
  } cases[] = {
      {"c_details.amount__gte", R"({"c_details.amount__gte":"v"})"},
      {"amount__lte", R"({"amount__lte":"v"})"},
      {"amount__eq", R"({"amount":"v"})"},
      {"amount__in", R"({"amount__in":"v"})"},
      {"amount__range", R"({"amount__range":"v"})"},
      {"t.amount__like", R"({"t.amount":"v"})"},  // an unknown suffix is lost
      {"status", R"({"status":"v"})"},
      {"a.b.c__gt", R"({"a.b.c__gt":"v"})"},
      {"__gt", ""},
      {"t.  __lt", ""},
      {"", ""},
  };
  for (const auto& c : cases) {
    TQueryFilterList list;
    list.Add(QString::fromUtf8(c.name), QStringLiteral("v"));
    // A dropped filter leaves the list empty, so Items(0) may be asked for only after Count() has
    // been checked; the empty string stands for that case.
    EXPECT_EQ(list.Count() ? Text(list.Items(0).BuildJSON()) : std::string(), c.json) << c.name;
  }

  TQueryFilterList list;
  list.Add(QStringLiteral("c_details.amount__gte"), 100);
  EXPECT_EQ(Text(list.BuildJSON()), R"([{"c_details.amount__gte":100}])");
  // Empty lists, and picked keys that hold nothing but an empty quoted key, add no filter, so the
  // count stays at 1.
  list.Add(QStringLiteral("e_students.id"), QList<int>{});
  list.Add(QStringLiteral("e_students.id"), QStringList{});
  list.AddPickKeys(QStringLiteral("e_students.mjr"), QStringLiteral("''"));
  EXPECT_EQ(list.Count(), 1);
  // The table name has to match whole: "c_detail" is merely the beginning of "c_details".
  EXPECT_TRUE(list.ContainsTable(QStringLiteral("c_details")));
  EXPECT_FALSE(list.ContainsTable(QStringLiteral("c_detail")));
  // Delete is given the full name with its suffix, just as the filter was added.
  list.Delete(QStringLiteral("c_details.amount__gte"));
  EXPECT_EQ(list.Count(), 0);

  // JSON has no number for NaN, so such a bound raises an exception instead of reaching the
  // document.
  EXPECT_THROW(list.AddFloatRange(QStringLiteral("x"), 0, std::nan("")), EArgumentException);
}

// A tilde before the column marks the reversed selection. Explicitly selected rows win over the
// current one: rows 3 and 5 with current row 12 give [3,5], and 12 is used only when nothing is
// selected.
TEST(QueryJSON, GridSelections) {
  const struct {
    TGridSelection selection;
    const char* json;
  } cases[] = {
      {{{4, 9}, true, 1}, R"([{"e_students.~id__in":[4,9]}])"},  // all rows but 4 and 9
      {{{}, true, 1}, "[]"},                                     // everything: no filter
      {{{}, false, 12}, R"([{"e_students.id__in":[12]}])"},      // the current row
      {{{}, false, std::nullopt}, "[]"},
      {{{3, 5}, false, 12}, R"([{"e_students.id__in":[3,5]}])"},
  };
  for (const auto& c : cases) {
    TQueryFilterList list;
    // Add gets a copy that is not const, so a change made to it would show against the original.
    TGridSelection copy = c.selection;
    list.Add(QStringLiteral("e_students.id"), copy);
    EXPECT_EQ(Text(list.BuildJSON()), c.json);
    EXPECT_EQ(copy.SelectedRows, c.selection.SelectedRows);  // the selection is never changed
  }
}

TEST(QueryJSON, FieldsOrderAndTables) {
  // The one-string form splits at the dot into table and column; GetRepr(true) puts the tilde
  // right before the column.
  TQueryField key(QStringLiteral("c_details.amount"), QStringLiteral("V"));
  EXPECT_EQ(key.Table, QStringLiteral("c_details"));
  EXPECT_EQ(key.GetRepr(true), QStringLiteral("c_details.~amount"));
  TQueryField bare(QStringLiteral("amount"), QString());
  EXPECT_EQ(bare.GetRepr(), QStringLiteral("amount"));
  EXPECT_FALSE(TQueryField(QStringLiteral("t."), QString()).IsValid());

  TQueryOrderList order;
  // With no table named the order falls on c_details, and odDesc adds a minus: "album" becomes
  // "-c_details.album".
  order.AddOrder(QStringLiteral("album"), odDesc);
  order.AddOrder(QStringLiteral("e_students.name"), odAsc);
  EXPECT_EQ(Text(order.BuildJSON()), R"(["-c_details.album","e_students.name"])");

  TQueryTableList tables;
  // A table added with jkNoJoin loses its condition, so "ignored" is absent from the JSON. A table
  // without an alias uses its own name as one.
  tables.AddTable(QStringLiteral("c_details"), QStringLiteral("ignored"), jkNoJoin);
  tables.AddTable(QStringLiteral("e_students"), QStringLiteral("a = b"), jkLeftJoin);
  EXPECT_EQ(Text(tables.BuildJSON()),
            R"([{"name":"c_details","alias":"c_details"},{"name":"e_students","alias":"e_students","on":"a = b","kind":"left join"}])");

  TQueryFieldList fields;
  fields.AddField(QStringLiteral("t"), QStringLiteral("a"));
  fields.AddField(QStringLiteral("t"), QStringLiteral("a"));
  fields.AddVirtualField(QStringLiteral("x"));
  fields.AddVirtualField(QStringLiteral("x"));
  // Repeated fields are written once, and a virtual field appears under "*" in place of a table.
  EXPECT_EQ(Text(fields.BuildJSON()), R"(["t.a","*.x"])");
}
