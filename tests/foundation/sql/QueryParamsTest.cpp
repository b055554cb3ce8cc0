/*
 * Checks how TQueryParams keeps and derives the parts of a SELECT: field list, table, order,
 * filter, the extra columns an order needs and the distinct flag. The setters rewrite their text
 * by the current dialect, so the tests put a driver in place through DriverScope before they set
 * anything, and the last one removes it to see the setter throw. The rest is mostly tables of
 * cases, with the text set through one call and the expected result read back through the getters.
 */
#include <gtest/gtest.h>

#include "tests/foundation/sql/DriverScope.h"

namespace {

// Reversing flips both the direction and the place of the nulls: "b desc nulls last" becomes "b
// asc nulls first", and an item with no direction counts as ascending. Items are joined by a bare
// comma. Commas inside parentheses or literals do not split an item.
struct OrderCase {
  const char* Order;
  const char* Reversed;
};

TEST(QueryParams, ReversedOrderTable) {
  DriverScope fb(false);
  const OrderCase cases[] = {
      {"a, b desc nulls last", "a desc,b asc nulls first"},
      {"SEM DESC, CODE", "sem asc,code desc"},
      {"x asc nulls first, y desc nulls first, z asc nulls last", "x desc nulls last,y asc nulls last,z desc nulls first"},
      {"a nulls first", "a desc nulls last"},
      {"COALESCE(A, B) DESC, C", "coalesce(a, b) asc,c desc"},
      {"NAME COLLATE PL", "name collate pl desc"},
      {"IIF(X = 'Ab, C', 1, 2)", "iif(x = 'Ab, C', 1, 2) desc"},
      {"", ""},
  };
  for (const OrderCase& c : cases) {
    TQueryParams p;
    p.SetOrder(QString::fromUtf8(c.Order));
    EXPECT_EQ(p.Order(), TDatabase::Driver().CharCase(QString::fromUtf8(c.Order))) << c.Order;
    // The option is set after SetOrder, so Order() has to work out the reversal when it is read.
    // The reversed text is in lower case even on Firebird, except inside literals.
    p.QueryOptions = qoBackward;
    EXPECT_EQ(p.Order(), QString::fromUtf8(c.Reversed)) << c.Order;
  }
}

TEST(QueryParams, SettersFollowTheDialectOutsideLiterals) {
  for (bool pg : {false, true}) {
    DriverScope d(pg);
    TQueryParams p;
    p.SetFields(QStringLiteral("Imię, 'Łódź' AS \"Miasto\""));
    p.SetTable(QStringLiteral("E_Students s"));
    p.SetOrder(QStringLiteral("Imię"));
    // Filter is assigned directly and passes through no setter, so its text stays as written in
    // both dialects.
    p.Filter = QStringLiteral("Name = 'X'");
    EXPECT_EQ(p.Fields(), pg ? QStringLiteral("imię, 'Łódź' as \"Miasto\"") : QStringLiteral("IMIĘ, 'Łódź' AS \"Miasto\""));
    EXPECT_EQ(p.Table(), pg ? QStringLiteral("e_students s") : QStringLiteral("E_STUDENTS S"));
    EXPECT_EQ(p.Order(), pg ? QStringLiteral("imię") : QStringLiteral("IMIĘ"));
    EXPECT_EQ(p.Filter, QStringLiteral("Name = 'X'"));
  }
}

TEST(QueryParams, AddFilterAndAllFields) {
  DriverScope fb(false);
  TQueryParams p;
  p.AddFilter(QString());
  EXPECT_EQ(p.Filter, QString());
  p.AddFilter(QStringLiteral("x=1"));
  EXPECT_EQ(p.Filter, QStringLiteral("x=1"));
  // The filter already there goes into parentheses, which keeps an OR inside it together, and the
  // new condition is appended as given.
  p.AddFilter(QStringLiteral("y=2 or z=3"));
  EXPECT_EQ(p.Filter, QStringLiteral("(x=1) and y=2 or z=3"));

  p.SetFields(QStringLiteral("A,B"));
  EXPECT_EQ(p.AllFields(), QStringLiteral("A,B"));
  p.SetFields(QString());
  p.SetOrder(QStringLiteral("C"));
  // With no fields selected, the order column C is missing from the list and becomes an additional
  // field. AllFields then gives it alone, with no leading comma.
  p.UpdateAdditionalFields();
  EXPECT_EQ(p.AllFields(), QStringLiteral("C"));
  p.SetOrder(QStringLiteral("D"));  // the order setter keeps the additional fields
  EXPECT_EQ(p.AdditionalFields(), QStringLiteral("C"));
  p.SetFields(QStringLiteral("A"));  // the field setter empties them
  EXPECT_EQ(p.AdditionalFields(), QString());
}

TEST(QueryParams, FieldsCountTable) {
  DriverScope fb(false);
  const std::pair<const char*, int> cases[] = {
      {"", 0},
      {"   ", 0},
      {"A", 1},
      {"A, B, \"x, y\"", 3},
      {"COALESCE(A, B), C", 2},
      {"A, 'a, b', SUBSTRING(X FROM 1 FOR 2)", 3},
      {"A,,B", 3},
  };
  for (const auto& [fields, count] : cases) {
    TQueryParams p;
    p.SetFields(QString::fromUtf8(fields));
    EXPECT_EQ(p.FieldsCount(), count) << fields;
    // Asking twice must give the same count, whether it is kept from the first call or worked out
    // again.
    EXPECT_EQ(p.FieldsCount(), count) << fields << ", asked again";
  }
  // A list changed in place; the same list counted in the other dialect,
  // which reads a dollar-quoted text as one literal.
  TQueryParams p;
  // Firebird sees no quote in $$, so the comma inside splits and the items are A, $$x and y$$.
  // PostgreSQL reads $$x, y$$ as one literal, which makes two.
  p.SetFields(QStringLiteral("A, $$x, y$$"));
  EXPECT_EQ(p.FieldsCount(), 3);
  p.SetFields(QStringLiteral("A"));
  EXPECT_EQ(p.FieldsCount(), 1);
  p.SetFields(QStringLiteral("A, $$x, y$$"));
  EXPECT_EQ(p.FieldsCount(), 3);
  DriverScope pg(true);
  TQueryParams q;
  q.SetFields(QStringLiteral("A, $$x, y$$"));
  EXPECT_EQ(q.FieldsCount(), 2);
}

// Additional lists the order columns that Fields does not yield yet, without their direction. For
// "A.X AS Y, B" ordered by "Y, B DESC, C", Y matches the alias and B the item, so C remains.
struct AdditionalCase {
  const char* Fields;
  const char* Order;
  const char* Additional;
};

TEST(QueryParams, UpdateAdditionalFieldsComparesWholeItems) {
  DriverScope fb(false);
  const AdditionalCase cases[] = {
      {"ID, NAME", "DESCRIPTION DESC", "DESCRIPTION"},
      {"STUDENT_ID", "ID", "ID"},                 // a part of a longer name is not the column
      {"S.NAME", "NAME", ""},                     // the column of table.column
      {"S.NAME", "S.NAME DESC NULLS LAST", ""},
      {"A.X AS Y, B", "Y, B DESC, C", "C"},       // an alias is selected
      {"COUNT(*) N", "N DESC, COUNT(*)", ""},
      {"A", "B, B DESC", "B"},                    // each column once
      {"A", "", ""},
  };
  for (const AdditionalCase& c : cases) {
    TQueryParams p;
    p.SetFields(QString::fromUtf8(c.Fields));
    p.SetOrder(QString::fromUtf8(c.Order));
    p.UpdateAdditionalFields();
    EXPECT_EQ(p.AdditionalFields(), QString::fromUtf8(c.Additional)) << c.Fields << " / " << c.Order;
  }
}

TEST(QueryParams, DistinctOnlyWhenLeading) {
  DriverScope fb(false);
  // After is what Fields() returns once a leading DISTINCT is taken out; the blanks and comments
  // around the word stay, so "DISTINCT A, B" leaves " A, B". Option sets qoDistinct instead, which
  // makes the query distinct without touching the list.
  struct Case {
    const char* Fields;
    bool Option;
    bool Distinct;
    const char* After;
  } cases[] = {
      {"DISTINCT A, B", false, true, " A, B"},
      {"distinct a", false, true, " A"},
      {"COUNT(DISTINCT A)", false, false, "COUNT(DISTINCT A)"},
      {"A AS DISTINCT_NAME", false, false, "A AS DISTINCT_NAME"},
      {"A, B", true, true, "A, B"},
      {"'DISTINCT' X", false, false, "'DISTINCT' X"},
      {" \r\n\tDISTINCT A", false, true, " \r\n\t A"},
      {"/* first */ DISTINCT A", false, true, "/* first */  A"},
      {"-- first\nDISTINCT A", false, true, "-- first\n A"},
      {"DISTINCTIVE, B", false, false, "DISTINCTIVE, B"},
      {"DISTINCT", false, true, ""},
      {"\"DISTINCT\" X", false, false, "\"DISTINCT\" X"},
      {"_A, DISTINCT", false, false, "_A, DISTINCT"},
  };
  for (const Case& c : cases) {
    TQueryParams p;
    p.SetFields(QString::fromUtf8(c.Fields));
    if (c.Option) p.QueryOptions = qoDistinct;
    EXPECT_EQ(p.IsDistinct(), c.Distinct) << c.Fields;
    EXPECT_EQ(p.Fields(), QString::fromUtf8(c.After)) << c.Fields;
  }
}

TEST(QueryParams, SettersNeedADriver) {
  // The driver stays cleared after this test; the others do not depend on it, as they each set
  // their own.
  TDatabase::ClearDriver();
  TQueryParams p;
  EXPECT_THROW(p.SetFields(QStringLiteral("A")), Exception);
}

}  // namespace
