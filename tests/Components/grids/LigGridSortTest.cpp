// Sort schemes: their ORDER BY texts and condition templates, start
// conditions filled from rows and from values on both engines' NULL
// orders, the grid's current scheme, and sorting on column titles.

#include <QRegularExpression>
#include <QStringList>
#include <vector>

#include "Components/grids/LigGridSortSchemes.h"
#include "platform/core/Classes.h"
#include "tests/Components/grids/LigGridFixture.h"

namespace {

using Dirs = std::vector<TColumnSortDir>;
using Types = std::vector<TTAColDataType>;

class LigGridSortTest : public LigGridTest {
protected:
  void SetUp() override {
    LigGridTest::SetUp();
    Fill("A,B,C,ID", {{"A", {"x", "", "O'Neil"}}, {"B", {"1", "2", ""}}, {"C", {"T", "F", "T"}}, {"ID", {"1", "2", "3"}}});
    Grid->SetCachedRowsCurrent(3);
  }
  TSortScheme* Add(const QStringList& ANames, const Dirs& ADirs, const Types& ATypes = {}) {
    Types types = ATypes.empty() ? Types(ANames.size(), dtString) : ATypes;
    QStringList nulls;
    for (int i = 0; i < ANames.size(); ++i) nulls << QString();
    const int at = Grid->SortSchemeList()->AddScheme("S", ANames, ANames, nulls, types, ADirs, true);
    return Grid->SortSchemeList()->Items(at);
  }
  // The box texts shown since the last call.
  QStringList TakeBoxes() {
    QStringList out;
    for (size_t i = FMark; i < Boxes.Calls().size(); ++i) out << Boxes.Calls()[i].Text;
    FMark = Boxes.Calls().size();
    return out;
  }
  size_t FMark = 0;
  static std::vector<TStartValue> Values(const QStringList& ATexts) {
    std::vector<TStartValue> out;
    for (const QString& t : ATexts) out.push_back({t, t == "<null>"});
    return out;
  }
};

TEST_F(LigGridSortTest, TemplatesAndOrderTexts) {
  struct Case {
    QStringList Names;
    Dirs Dir;
    Types Type;
    QString Order, Asc, Desc, Search, Equal;
  } cases[] = {
      {{"A"}, {sdAsc}, {}, "A", "(((A>'%0:s')))", "(((A<'%0:s')))", "(((A>='%0:s')))", "(A='%0:s')"},
      {{"A", "B"},
       {sdAsc, sdDesc},
       {},
       "A,B DESC",
       "(((A>'%0:s')) OR ((A='%0:s') and (B<'%1:s')))",
       "(((A<'%0:s')) OR ((A='%0:s') and (B>'%1:s')))",
       "(((A>='%0:s')) OR ((A='%0:s') and (B<='%1:s')))",
       "(A='%0:s')"},
      // A boolean column has a disjunct of its own like any other.
      {{"A", "C", "B"},
       {sdAsc, sdAsc, sdDescNullLast},
       {dtString, dtBoolean, dtInteger},
       "A,C,B DESC NULLS LAST",
       "(((A>'%0:s')) OR ((A='%0:s') and (C>'%1:s')) OR ((A='%0:s') and (C='%1:s') and (B<'%2:s')))",
       "(((A<'%0:s')) OR ((A='%0:s') and (C<'%1:s')) OR ((A='%0:s') and (C='%1:s') and (B>'%2:s')))",
       "(((A>='%0:s')) OR ((A='%0:s') and (C>='%1:s')) OR ((A='%0:s') and (C='%1:s') and (B<='%2:s')))",
       "(A='%0:s')"},
      // The first-NULL directions only mark the column.
      {{"A", "B"}, {sdAscNullFirst, sdDescNullFirst}, {}, "A,B DESC", "", "", "", "(A='%0:s')"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Names.join(",").toStdString());
    TSortScheme* s = Add(c.Names, c.Dir, c.Type);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->SortSQL(), c.Order);
    if (!c.Asc.isEmpty()) {
      EXPECT_EQ(s->StartSQL_Asc(), c.Asc);
      EXPECT_EQ(s->StartSQL_Desc(), c.Desc);
      EXPECT_EQ(s->StartSQL_Search(), c.Search);
    }
    EXPECT_EQ(s->StartSQL_Equal(), c.Equal);
  }
  EXPECT_TRUE(Grid->SortSchemeList()->Items(3)->GetColumnInfo(0)->NullFirst);
  EXPECT_EQ(Grid->SortSchemeList()->Items(3)->GetColumnInfo(0)->SortDir, sdAsc);
  EXPECT_EQ(Grid->SortSchemeList()->Items(3)->GetColumnInfo(1)->SortDir, sdDesc);
  EXPECT_TRUE(Boxes.Calls().empty());
}

TEST_F(LigGridSortTest, SuffixesAreNotRepeated) {
  auto s = std::make_unique<TSortScheme>(Grid, "X", false, true);
  const std::pair<QString, TColumnSortDir> cols[] = {{"P DESC NULLS LAST", sdDescNullLast},
                                                     {"Q COLLATE X DESC ", sdDesc},
                                                     {"R", sdAscNullFirst},
                                                     {"T", sdDescNullFirst}};
  for (const auto& [expr, dir] : cols) {
    auto i = std::make_unique<TSortColumnInfo>();
    i->ColName = i->ColNameSQL = expr;
    i->SortDir = dir;
    s->AddColumn(std::move(i));
  }
  const int at = Grid->SortSchemeList()->Add(std::move(s));
  EXPECT_EQ(Grid->SortSchemeList()->Items(at)->SortSQL(),
            "P DESC NULLS LAST,Q COLLATE X DESC ,R NULLS FIRST,T DESC NULLS FIRST");
  EXPECT_EQ(Grid->SortSchemeList()->Add(nullptr), -1);
}

// Values a caller passes go in as they stand; the condition is built per
// comparison, so no value or expression can reshape it.
TEST_F(LigGridSortTest, ConditionsFromValues) {
  struct Case {
    QStringList Exprs;
    Dirs Dir;
    TScrollDirection Direction;
    QStringList Vals;
    QString Expected;
  } cases[] = {
      {{"A", "B"}, {sdAsc, sdDesc}, sdScrollDown, {"1", "2"}, "((A>='1') and (((A>'1')) OR ((A='1') and (B<'2'))))"},
      {{"A", "B"}, {sdAsc, sdDesc}, sdScrollUp, {"1", "2"}, "((A<='1') and (((A<'1')) OR ((A='1') and (B>'2'))))"},
      {{"A", "B"}, {sdAsc, sdDesc}, sdSearch, {"1", "2"}, "((A>='1') and (((A>='1')) OR ((A='1') and (B<='2'))))"},
      {{"A", "B"}, {sdAsc, sdDesc}, sdStrickSearch, {"1", "2"}, "(A='1')"},
      {{"A", "B"}, {sdAsc, sdDesc}, sdCorect, {"1", "2"}, ""},
      {{"A"}, {sdAsc}, sdScrollDown, {">''"}, "(((A>'>''')))"},
      {{"A"}, {sdAsc}, sdScrollDown, {"x OR y"}, "(((A>'x OR y')))"},
      {{"A"}, {sdAsc}, sdScrollDown, {"%0:s=''"}, "(((A>'%0:s=''')))"},
      {{"A", "B"}, {sdAsc, sdAsc}, sdScrollDown, {"<''", "=''"}, "((A>='<''') and (((A>'<''')) OR ((A='<''') and (B>'='''))))"},
      {{"100*A%3", "B"}, {sdAsc, sdAsc}, sdScrollDown, {"1", "2"},
       "((100*A%3>='1') and (((100*A%3>'1')) OR ((100*A%3='1') and (B>'2'))))"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Expected.toStdString());
    auto s = std::make_unique<TSortScheme>(Grid, "V", false, true);
    for (int i = 0; i < c.Exprs.size(); ++i) {
      auto info = std::make_unique<TSortColumnInfo>();
      info->ColName = info->ColNameSQL = c.Exprs[i];
      info->SortDir = c.Dir[size_t(i)];
      info->NotNull = true;
      s->AddColumn(std::move(info));
    }
    TSortScheme* scheme = Grid->SortSchemeList()->Items(Grid->SortSchemeList()->Add(std::move(s)));
    EXPECT_EQ(scheme->GetStartSQLString(c.Direction, 1, c.Vals), c.Expected);
  }
  EXPECT_TRUE(Boxes.Calls().empty());
}

// Each engine's place of NULLs in each direction decides the NULL branches.
TEST_F(LigGridSortTest, NullFormsOfEachEngine) {
  const auto pg = TSqlDialect::sdPostgreSQL, fb = TSqlDialect::sdFirebird;
  struct Case {
    TColumnSortDir Dir;
    TSqlDialect Dialect;
    TScrollDirection Direction;
    QStringList Vals;  // "<null>" is NULL
    QString Expected;
  } cases[] = {
      // PostgreSQL ascending: NULLs last.
      {sdAsc, pg, sdScrollDown, {"a", "5"}, "(((A>'a' or A is null)) OR ((A='a') and (ID>'5')))"},
      // Up from a value the NULLs lie behind: one row comparison.
      {sdAsc, pg, sdScrollUp, {"a", "5"}, "((A, ID) < ('a', '5'))"},
      {sdAsc, pg, sdScrollDown, {"<null>", "5"}, "(((A is null) and (ID>'5')))"},
      {sdAsc, pg, sdScrollUp, {"<null>", "5"}, "(((A is not null)) OR ((A is null) and (ID<'5')))"},
      {sdAsc, pg, sdSearch, {"<null>", "5"}, "((A is null) and (((A is null)) OR ((A is null) and (ID>='5'))))"},
      {sdAsc, pg, sdStrickSearch, {"<null>", "5"}, "(A is null)"},
      // Firebird ascending: NULLs first.
      {sdAsc, fb, sdScrollDown, {"a", "5"}, "((A>='a') and (((A>'a')) OR ((A='a') and (ID>'5'))))"},
      {sdAsc, fb, sdScrollUp, {"a", "5"}, "(((A<'a' or A is null)) OR ((A='a') and (ID<'5')))"},
      {sdAsc, fb, sdScrollDown, {"<null>", "5"}, "(((A is not null)) OR ((A is null) and (ID>'5')))"},
      {sdAsc, fb, sdScrollUp, {"<null>", "5"}, "(((A is null) and (ID<'5')))"},
      {sdAsc, fb, sdSearch, {"<null>", "5"}, "(1=1)"},
      // Descending: PostgreSQL puts NULLs first, Firebird last.
      {sdDesc, pg, sdScrollDown, {"a", "5"}, "((A<='a') and (((A<'a')) OR ((A='a') and (ID>'5'))))"},
      {sdDesc, pg, sdScrollUp, {"a", "5"}, "(((A>'a' or A is null)) OR ((A='a') and (ID<'5')))"},
      {sdDesc, fb, sdScrollDown, {"a", "5"}, "(((A<'a' or A is null)) OR ((A='a') and (ID>'5')))"},
      // An explicit NULLS LAST wins over the engine.
      {sdDescNullLast, pg, sdScrollDown, {"a", "5"}, "(((A<'a' or A is null)) OR ((A='a') and (ID>'5')))"},
      {sdDescNullLast, pg, sdScrollDown, {"<null>", "5"}, "(((A is null) and (ID>'5')))"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Expected.toStdString());
    auto s = std::make_unique<TSortScheme>(Grid, "N", false, true);
    auto a = std::make_unique<TSortColumnInfo>();
    a->ColName = a->ColNameSQL = "A";
    a->SortDir = c.Dir;
    s->AddColumn(std::move(a));
    auto id = std::make_unique<TSortColumnInfo>();
    id->ColName = id->ColNameSQL = "ID";
    id->NotNull = true;
    s->AddColumn(std::move(id));
    Grid->SortSchemeList()->Add(std::move(s));
    const TSortScheme* scheme = Grid->SortSchemeList()->Items(Grid->SortSchemeList()->Count() - 1);
    EXPECT_EQ(scheme->StartCondition(c.Direction, Values(c.Vals), c.Dialect), c.Expected);
  }
}

// A start row that is no row of the table (the empty current row of a grid
// without rows) holds NULL even in columns that hold none: it is taken as
// NULL, never compared as an empty text (which an integer column refuses).
TEST_F(LigGridSortTest, ANullStartValueOfANotNullColumnIsNoEmptyText) {
  for (const TSqlDialect dialect : {TSqlDialect::sdPostgreSQL, TSqlDialect::sdFirebird})
    for (const TColumnSortDir dir : {sdAsc, sdDesc})
      for (const TScrollDirection direction : {sdScrollDown, sdScrollUp, sdSearch, sdStrickSearch})
        for (const QStringList& vals : {QStringList{"<null>"}, QStringList{"<null>", "<null>"}}) {
          auto s = std::make_unique<TSortScheme>(Grid, "NN", false, true);
          for (int i = 0; i < vals.size(); ++i) {
            auto c = std::make_unique<TSortColumnInfo>();
            c->ColName = c->ColNameSQL = i == 0 ? QStringLiteral("UP.ID") : QStringLiteral("UP.NO");
            c->SortDir = dir;
            c->ColDataType = dtInteger;
            c->NotNull = true;
            s->AddColumn(std::move(c));
          }
          Grid->SortSchemeList()->Add(std::move(s));
          const TSortScheme* scheme = Grid->SortSchemeList()->Items(Grid->SortSchemeList()->Count() - 1);
          const QString condition = scheme->StartCondition(direction, Values(vals), dialect);
          SCOPED_TRACE(condition.toStdString());
          EXPECT_FALSE(condition.contains(QStringLiteral("''")));
          EXPECT_FALSE(condition.contains(QRegularExpression(QStringLiteral("[<>=]\\s*\\("))));
        }
}

// On PostgreSQL the rows of a NULL first column compare the later columns
// as one row value, where that is exactly the branches; everything else
// keeps the branches.
TEST_F(LigGridSortTest, PostgreSqlComparesTheNullRowsLaterColumnsAsARow) {
  const auto pg = TSqlDialect::sdPostgreSQL, fb = TSqlDialect::sdFirebird;
  enum TAsk { aDown, aUp, aSearch };
  struct Case {
    Dirs Directions;
    bool BNotNull;
    TTAColDataType BType;
    TSqlDialect Dialect;
    TAsk Ask;
    QStringList Vals;
    QString Condition;  // the whole condition
    QString Near;       // its near side when it has sides ("" none)
  } cases[] = {
      // Reading up from a NULL surname: the NULL rows before it are one range.
      {{sdAsc, sdAsc, sdAsc}, false, dtString, pg, aUp, {"<null>", "b", "5"},
       "(((A is not null)) OR ((A is null) and (B<'b')) OR ((A is null) and (B='b') and (ID<'5')))",
       "((A is null) and ((B, ID) < ('b', '5')))"},
      // Down: B's NULLs come after 'b', which the row value leaves out: they
      // are the other side.
      {{sdAsc, sdAsc, sdAsc}, false, dtString, pg, aDown, {"<null>", "b", "5"},
       "((A is null) and (((A is null) and (B>'b' or B is null)) OR ((A is null) and (B='b') and (ID>'5'))))",
       "((A is null) and ((B, ID) > ('b', '5')))"},
      {{sdAsc, sdAsc, sdAsc}, false, dtString, pg, aSearch, {"<null>", "b", "5"},
       "((A is null) and (((A is null) and (B>'b' or B is null)) OR ((A is null) and (B='b') and (ID>='5'))))",
       "((A is null) and ((B, ID) >= ('b', '5')))"},
      {{sdAsc, sdAsc, sdAsc}, true, dtString, pg, aDown, {"<null>", "b", "5"},
       "((A is null) and ((B, ID) > ('b', '5')))", ""},
      // A search takes the equal row.
      {{sdAsc, sdAsc, sdAsc}, true, dtString, pg, aSearch, {"<null>", "b", "5"},
       "((A is null) and ((B, ID) >= ('b', '5')))", ""},
      // Descending later columns: the comparison turns.
      {{sdAsc, sdDesc, sdDesc}, true, dtString, pg, aDown, {"<null>", "b", "5"},
       "((A is null) and ((B, ID) < ('b', '5')))", ""},
      // Mixed directions, a NULL later value, a Boolean, a named surname, Firebird: branches.
      {{sdAsc, sdDesc, sdAsc}, true, dtString, pg, aDown, {"<null>", "b", "5"},
       "((A is null) and (((A is null) and (B<'b')) OR ((A is null) and (B='b') and (ID>'5'))))", ""},
      {{sdAsc, sdAsc, sdAsc}, false, dtString, pg, aUp, {"<null>", "<null>", "5"},
       "(((A is not null)) OR ((A is null) and (B is not null)) OR ((A is null) and (B is null) and (ID<'5')))",
       "((A is null) and (((A is null) and (B is not null)) OR ((A is null) and (B is null) and (ID<'5'))))"},
      {{sdAsc, sdAsc, sdAsc}, true, dtBoolean, pg, aDown, {"<null>", "1", "5"},
       "((A is null) and (((A is null) and (B>'1')) OR ((A is null) and (B='1') and (ID>'5'))))", ""},
      {{sdAsc, sdAsc, sdAsc}, false, dtString, pg, aUp, {"a", "b", "5"}, "((A, B, ID) < ('a', 'b', '5'))", ""},
      {{sdAsc, sdAsc, sdAsc}, false, dtString, fb, aDown, {"<null>", "b", "5"},
       "(((A is not null)) OR ((A is null) and (B>'b')) OR ((A is null) and (B='b') and (ID>'5')))",
       "((A is null) and (((A is null) and (B>'b')) OR ((A is null) and (B='b') and (ID>'5'))))"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Condition.toStdString());
    TSortScheme* s = Add({"A", "B", "ID"}, c.Directions, {dtString, c.BType, dtInteger});
    s->GetColumnInfo(1)->NotNull = c.BNotNull;
    s->GetColumnInfo(2)->NotNull = true;
    const std::vector<TStartValue> values = Values(c.Vals);
    const QString condition = c.Ask == aSearch ? s->AtOrAfterCondition(values, c.Dialect)
                                               : s->StartCondition(c.Ask == aUp ? sdScrollUp : sdScrollDown,
                                                                   values, c.Dialect);
    EXPECT_EQ(condition, c.Condition);
    TStartSides sides;
    EXPECT_EQ(FindStartSides(condition, sides) ? sides.Near : QString(), c.Near);
    if (c.Near.startsWith("((A is null) and ((B, ID)") && c.Vals[0] == "<null>" && c.Ask != aUp)
      EXPECT_EQ(sides.Far, "((A is null) and (B is null))");
  }
}

// From a row without NULLs PostgreSQL compares all the columns as one row
// value: alone where the NULLs of every nullable column lie behind the
// reading side, else as the near side, the runs of a later column's NULLs
// under the row's leading values as gaps of their own, the first column's
// NULLs as the far side. Firebird, mixed directions and Booleans keep the
// branches.
TEST_F(LigGridSortTest, PostgreSqlComparesARowWithoutNullsAsARow) {
  const auto pg = TSqlDialect::sdPostgreSQL, fb = TSqlDialect::sdFirebird;
  enum TAsk { aDown, aUp, aSearch };
  struct Case {
    Dirs Directions;
    bool ANotNull, BNotNull;
    TTAColDataType BType;
    TSqlDialect Dialect;
    TAsk Ask;
    QString Condition;     // the whole condition
    QString Near;          // its near side when it has sides ("" none)
    QStringList Gaps;      // the near side's gaps
    QString Far;           // the far side
  } cases[] = {
      // Ascending on PostgreSQL: NULLs last, on the side read down.
      {{sdAsc, sdAsc, sdAsc}, false, false, dtString, pg, aDown,
       "(((A>'a' or A is null)) OR ((A='a') and (B>'b' or B is null)) OR ((A='a') and (B='b') and (ID>'5')))",
       "((A, B, ID) > ('a', 'b', '5'))", {"((A='a') and (B is null))"}, "(A is null)"},
      {{sdAsc, sdAsc, sdAsc}, false, true, dtString, pg, aDown,
       "(((A>'a' or A is null)) OR ((A='a') and (B>'b')) OR ((A='a') and (B='b') and (ID>'5')))",
       "((A, B, ID) > ('a', 'b', '5'))", {}, "(A is null)"},
      {{sdAsc, sdAsc, sdAsc}, true, false, dtString, pg, aDown,
       "((A>='a') and (((A>'a')) OR ((A='a') and (B>'b' or B is null)) OR ((A='a') and (B='b') and (ID>'5'))))",
       "((A, B, ID) > ('a', 'b', '5'))", {"((A='a') and (B is null))"}, ""},
      {{sdAsc, sdAsc, sdAsc}, true, true, dtString, pg, aDown, "((A, B, ID) > ('a', 'b', '5'))", "", {}, ""},
      {{sdAsc, sdAsc, sdAsc}, false, false, dtString, pg, aUp, "((A, B, ID) < ('a', 'b', '5'))", "", {}, ""},
      // A search takes the equal row.
      {{sdAsc, sdAsc, sdAsc}, false, false, dtString, pg, aSearch,
       "(((A>'a' or A is null)) OR ((A='a') and (B>'b' or B is null)) OR ((A='a') and (B='b') and (ID>='5')))",
       "((A, B, ID) >= ('a', 'b', '5'))", {"((A='a') and (B is null))"}, "(A is null)"},
      // Descending on PostgreSQL: NULLs first, on the side read up.
      {{sdDesc, sdDesc, sdDesc}, false, false, dtString, pg, aDown, "((A, B, ID) < ('a', 'b', '5'))", "", {}, ""},
      {{sdDesc, sdDesc, sdDesc}, false, false, dtString, pg, aUp,
       "(((A>'a' or A is null)) OR ((A='a') and (B>'b' or B is null)) OR ((A='a') and (B='b') and (ID>'5')))",
       "((A, B, ID) > ('a', 'b', '5'))", {"((A='a') and (B is null))"}, "(A is null)"},
      // Mixed directions, a Boolean, Firebird: the branches.
      {{sdAsc, sdDesc, sdAsc}, true, true, dtString, pg, aDown,
       "((A>='a') and (((A>'a')) OR ((A='a') and (B<'b')) OR ((A='a') and (B='b') and (ID>'5'))))", "", {}, ""},
      {{sdAsc, sdAsc, sdAsc}, true, true, dtBoolean, pg, aDown,
       "((A>='a') and (((A>'a')) OR ((A='a') and (B>'1')) OR ((A='a') and (B='1') and (ID>'5'))))", "", {}, ""},
      {{sdAsc, sdAsc, sdAsc}, false, false, dtString, fb, aDown,
       "((A>='a') and (((A>'a')) OR ((A='a') and (B>'b')) OR ((A='a') and (B='b') and (ID>'5'))))", "", {}, ""},
      {{sdAsc, sdAsc, sdAsc}, false, false, dtString, fb, aUp,
       "(((A<'a' or A is null)) OR ((A='a') and (B<'b' or B is null)) OR ((A='a') and (B='b') and (ID<'5')))",
       "((A<='a') and (((A<'a')) OR ((B<'b' or B is null)) OR ((B='b') and (ID<'5'))))", {},
       "(A is null)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Condition.toStdString());
    TSortScheme* s = Add({"A", "B", "ID"}, c.Directions, {dtString, c.BType, dtInteger});
    s->GetColumnInfo(0)->NotNull = c.ANotNull;
    s->GetColumnInfo(1)->NotNull = c.BNotNull;
    s->GetColumnInfo(2)->NotNull = true;
    const std::vector<TStartValue> values = Values({"a", c.BType == dtBoolean ? "1" : "b", "5"});
    const QString condition = c.Ask == aSearch ? s->AtOrAfterCondition(values, c.Dialect)
                                               : s->StartCondition(c.Ask == aUp ? sdScrollUp : sdScrollDown,
                                                                   values, c.Dialect);
    EXPECT_EQ(condition, c.Condition);
    TStartSides sides;
    const bool split = FindStartSides(condition, sides);
    EXPECT_EQ(split ? sides.Near : QString(), c.Near);
    EXPECT_EQ(split ? sides.Gaps : QStringList(), c.Gaps);
    EXPECT_EQ(split ? sides.Far : QString(), c.Far);
  }
}

// After the row (x, F, 5) of "A, C, B DESC NULLS LAST" with C a Boolean come
// first the rows (x, T, ...) and only then the next A: the Boolean column has
// its branch in both directions, on both engines, first or in the middle.
TEST_F(LigGridSortTest, ABooleanColumnHasItsOwnBranch) {
  const auto pg = TSqlDialect::sdPostgreSQL, fb = TSqlDialect::sdFirebird;
  struct Case {
    QStringList Names;
    TSqlDialect Dialect;
    TScrollDirection Direction;
    QString Expected;
  } cases[] = {
      {{"A", "C", "B"}, pg, sdScrollDown, "((A>='x') and (((A>'x')) OR ((A='x') and (C>'F')) OR ((A='x') and (C='F') and (B<'5'))))"},
      {{"A", "C", "B"}, fb, sdScrollDown, "((A>='x') and (((A>'x')) OR ((A='x') and (C>'F')) OR ((A='x') and (C='F') and (B<'5'))))"},
      {{"A", "C", "B"}, pg, sdScrollUp, "((A<='x') and (((A<'x')) OR ((A='x') and (C<'F')) OR ((A='x') and (C='F') and (B>'5'))))"},
      {{"A", "C", "B"}, fb, sdScrollUp, "((A<='x') and (((A<'x')) OR ((A='x') and (C<'F')) OR ((A='x') and (C='F') and (B>'5'))))"},
      {{"C", "A", "B"}, fb, sdScrollDown, "(((C>'F')) OR ((C='F') and (A>'x')) OR ((C='F') and (A='x') and (B<'5')))"},
      {{"C", "A", "B"}, pg, sdScrollUp, "(((C<'F')) OR ((C='F') and (A<'x')) OR ((C='F') and (A='x') and (B>'5')))"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Names.join(",").toStdString() + (c.Dialect == pg ? " PostgreSQL" : " Firebird"));
    Types types;
    for (const QString& n : c.Names) types.push_back(n == "C" ? dtBoolean : n == "B" ? dtInteger : dtString);
    TSortScheme* s = Add(c.Names, {sdAsc, sdAsc, sdDescNullLast}, types);
    for (int i = 0; i < 3; ++i) s->GetColumnInfo(i)->NotNull = true;
    QStringList vals;
    for (const QString& n : c.Names) vals << (n == "A" ? "x" : n == "C" ? "F" : "5");
    EXPECT_EQ(s->StartCondition(c.Direction, Values(vals), c.Dialect), c.Expected);
  }
}

// From grid rows: quotes doubled, an empty cell is NULL whatever the
// column's default, empty first and later columns give whole conditions.
TEST_F(LigGridSortTest, ConditionsFromGridRows) {
  TSortScheme* s = Add({"A", "B", "ID"}, {sdAsc, sdAsc, sdAsc});
  s->GetColumnInfo(2)->NotNull = true;
  s->GetColumnInfo(0)->DefNullValue = " ";
  struct Case {
    int Row;
    TScrollDirection Direction;
    QString Expected;
  } cases[] = {
      // Row 3: O'Neil, B empty. NULLs after the values (PostgreSQL's ascending order) are the dialect here.
      {3, sdStrickSearch, "(A='O''Neil')"},
      {2, sdStrickSearch, "(A is null)"},
      {1, sdCorect, ""},
      {-1, sdScrollDown, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Expected.toStdString());
    EXPECT_EQ(s->GetStartSQLString(c.Direction, c.Row, {}), c.Expected);
  }
  // The engine's NULL order applies; both are shown.
  const std::vector<TStartValue> row3 = {{"O''Neil", false}, {"", true}, {"3", false}};
  EXPECT_EQ(s->StartCondition(sdScrollDown, row3, TSqlDialect::sdPostgreSQL),
            "(((A>'O''Neil' or A is null)) OR ((A='O''Neil') and (B is null) and (ID>'3')))");
  EXPECT_EQ(s->StartCondition(sdScrollDown, row3, TSqlDialect::sdFirebird),
            "((A>='O''Neil') and (((A>'O''Neil')) OR ((A='O''Neil') and (B is not null)) OR ((A='O''Neil') and "
            "(B is null) and (ID>'3'))))");
  // The grid's row gives the same values.
  QStringList cells{"", "", ""};
  s->GetColValuesFromGrid(cells, 3);
  EXPECT_EQ(cells, QStringList({"O'Neil", "", "3"}));
  // Below the fixed rows: the current row.
  Grid->SetCurrentRowOnGrid(2);
  EXPECT_EQ(s->GetStartSQLString(sdStrickSearch, 0, {}), "(A is null)");
  EXPECT_TRUE(Boxes.Calls().empty());
  QStringList wrong{"x"};
  s->GetColValuesFromGrid(wrong, 1);
  s->GetColDefNullValues(wrong);
  EXPECT_EQ(wrong, QStringList({"x"}));
  ASSERT_EQ(Boxes.Calls().size(), 2u);
  EXPECT_EQ(Boxes.Calls()[0].Text, "(TSortScheme.GetColValuesFromGrid) Zła długość tablicy dla wartości! Schemat "
                                   "sortowania S dotyczy innej ilości kolumn (3)");
}

TEST_F(LigGridSortTest, AddingSchemesAndTheirFailures) {
  auto* list = Grid->SortSchemeList();
  struct Case {
    QStringList Names, Fields;
    QString Box;
  } bad[] = {
      {{}, {}, "(TSortSchemeList.AddScheme [Schemat: S]) Ilości elementów w tablicach różne lub puste tablice !!"},
      {{"A"}, {"A", "B"}, "(TSortSchemeList.AddScheme [Schemat: S]) Ilości elementów w tablicach różne lub puste tablice !!"},
      {{"NOPE"}, {"X"}, "(TSortSchemeList.AddScheme [Schemat: S]) Zła nazwa kolumny w schemacie sortowania (NOPE)"},
      {{"0"}, {"X"}, "(TSortSchemeList.AddScheme [Schemat: S]) Zła nazwa kolumny w schemacie sortowania (0)"},
      {{"A"}, {""}, "(TSortSchemeList.AddScheme [Schemat: S]) Nazwa kolumny z tabeli dla kolumny A jest pustym łańcuchem"},
  };
  for (const Case& c : bad) {
    TakeBoxes();
    QStringList nulls;
    for (int i = 0; i < c.Names.size(); ++i) nulls << QString();
    EXPECT_EQ(list->AddScheme("S", c.Names, c.Fields, nulls, Types(c.Names.size(), dtString),
                              Dirs(c.Names.size(), sdAsc), true),
              -1);
    EXPECT_EQ(TakeBoxes(), QStringList{c.Box});
  }
  EXPECT_EQ(list->Count(), 0);
  // Lists of different counts add nothing, silently.
  TStringList one, two;
  one.Add("A");
  two.Add("A");
  two.Add("B");
  EXPECT_EQ(list->AddScheme("L", one, two, true), -1);
  EXPECT_TRUE(TakeBoxes().isEmpty());
  // The first scheme becomes current without a read, marking its columns.
  int sorts = 0;
  Grid->OnSortColumns = [&](TObject*, TSortScheme*) { ++sorts; };
  TStringList names, fields;
  names.Add("B");
  names.Add("A");
  fields.Add("T.B");
  fields.Add("T.A");
  ASSERT_EQ(list->AddScheme("Nazwisko", names, fields, true), 0);
  EXPECT_EQ(Grid->CurrentSortSchemeIndex(), 0);
  EXPECT_EQ(Grid->GetColDesc("B")->SortType, 1);
  EXPECT_EQ(Grid->GetColDesc("A")->SortType, 3);
  EXPECT_EQ(list->Items(0)->GetColumnInfo(0)->DefNullValue, " ");
  EXPECT_EQ(list->Items(0)->Description(), "B, A");
  EXPECT_EQ(list->Items(0)->NameWithDesc(), "Nazwisko (B, A)");
  EXPECT_EQ(list->Items(0)->SQL_SortedFields(), "T.B,T.A");
  EXPECT_EQ(Grid->SQL_Order(), "T.B,T.A");
  ASSERT_EQ(list->AddPKScheme("ID", "T.ID"), 1);
  EXPECT_EQ(Grid->CurrentSortSchemeIndex(), 0);
  EXPECT_FALSE(list->Items(1)->Visible());
  EXPECT_TRUE(list->Items(1)->SortByPK());
  EXPECT_EQ(list->Items(1)->GetColumnInfo(0)->ColDataType, dtInteger);
  EXPECT_EQ(sorts, 0);
  // Quietly: marks move, nothing is read; through the index: sorted.
  EXPECT_TRUE(Grid->QuietChangeSortScheme(1));
  EXPECT_FALSE(Grid->QuietChangeSortScheme(1));
  EXPECT_FALSE(Grid->QuietChangeSortScheme(2));
  EXPECT_EQ(Grid->GetColDesc("B")->SortType, 0);
  EXPECT_EQ(Grid->GetColDesc("ID")->SortType, 1);
  EXPECT_EQ(sorts, 0);
  Grid->SetCurrentSortSchemeIndex(0);
  EXPECT_EQ(sorts, 1);
  EXPECT_EQ(Grid->CurrentSortScheme(), list->Items(0));
  // Out of range.
  TakeBoxes();
  EXPECT_EQ(list->GetSortScheme(5), nullptr);
  EXPECT_EQ(list->Items(0)->GetColumnInfo(2), nullptr);
  EXPECT_EQ(TakeBoxes(), QStringList({"(TSortSchemeList.GetSortScheme) Index out of range 0 - 2 (indx: 5)",
                                      "(TSortScheme.GetColumnInfo [Nazwisko]) Index out of range 0 - 2 (indx: 2)"}));
}

TEST_F(LigGridSortTest, DescriptionsLowerCaseAndMarkDescending) {
  TSortScheme* s = Add({"A", "B"}, {sdAsc, sdDesc});
  (void)s;
  auto scheme = std::make_unique<TSortScheme>(Grid, "Ż", false, true);
  for (const auto& [name, dir] : std::vector<std::pair<QString, TColumnSortDir>>{{"ŻÓŁW", sdDescNullLast}, {"id", sdAsc}}) {
    auto i = std::make_unique<TSortColumnInfo>();
    i->ColName = i->ColNameSQL = name;
    i->SortDir = dir;
    scheme->AddColumn(std::move(i));
  }
  EXPECT_EQ(scheme->Description(), "Żółw (Mal.), Id");
  EXPECT_EQ(scheme->FindColName("ID"), 1);
  EXPECT_EQ(scheme->FindColName("X"), -1);
  EXPECT_EQ(Grid->SortSchemeList()->Items(0)->Description(), "A, B (Mal.)");
}

TEST_F(LigGridSortTest, NoSchemeIsReportedWhenRequired) {
  EXPECT_EQ(Grid->CurrentSortScheme(), nullptr);
  EXPECT_EQ(TakeBoxes(), QStringList{"Nie zdefiniowano żadnego schematu sortowania dla grida gList"});
  Grid->SortSchemeRequired = false;
  EXPECT_EQ(Grid->CurrentSortScheme(), nullptr);
  EXPECT_TRUE(TakeBoxes().isEmpty());
}

TEST_F(LigGridSortTest, TitleSorting) {
  Grid->FreeSorting = true;
  Grid->DefineKeyColumns("ID");
  Grid->DefineSQL_Fields("T.A,T.B,T.C,T.ID", "A,B,C,ID");
  int sorts = 0;
  QString order;
  Grid->OnSortColumns = [&](TObject*, TSortScheme* s) {
    ++sorts;
    order = s->SortSQL();
  };
  auto temporaries = [this] {
    int n = 0;
    for (int i = 0; i < Grid->SortSchemeList()->Count(); ++i)
      n += Grid->SortSchemeList()->Items(i)->Name() == "Tymczasowy";
    return n;
  };
  auto types = [this] {
    std::vector<int> t;
    for (const char* c : {"A", "B", "C", "ID"}) t.push_back(Grid->GetColDesc(c)->SortType);
    return t;
  };
  Grid->SortByColumn("A", TLigGrid::tsTitleClick, false);
  EXPECT_EQ(order, "T.A,T.ID");
  EXPECT_EQ(types(), std::vector<int>({1, 0, 0, 3}));
  Grid->SortByColumn("A", TLigGrid::tsTitleClick, false);
  EXPECT_EQ(order, "T.A DESC,T.ID");
  // With Shift a new column goes after the sorted ones.
  Grid->SortByColumn("B", TLigGrid::tsTitleClick, true);
  EXPECT_EQ(order, "T.A DESC,T.ID,T.B");
  EXPECT_EQ(types(), std::vector<int>({2, 0 + 5, 0, 3}));
  // Descending leaves the sort; those after it move forward.
  Grid->SortByColumn("A", TLigGrid::tsTitleClick, false);
  EXPECT_EQ(order, "T.ID,T.B");
  Grid->SortByColumn("C", TLigGrid::tsPopupDesc, false);
  EXPECT_EQ(order, "T.C DESC,T.ID");
  EXPECT_EQ(types(), std::vector<int>({0, 0, 2, 3}));
  EXPECT_EQ(temporaries(), 1);
  EXPECT_EQ(sorts, 5);
  EXPECT_TRUE(Grid->SortSchemeList()->Items(Grid->CurrentSortSchemeIndex())->FreeSorting());
  // A column that may not be sorted.
  Grid->GetColDesc("B")->CanBeSorted = false;
  Grid->SortByColumn("B", TLigGrid::tsTitleClick, true);
  ASSERT_EQ(Boxes.Calls().size(), 1u);
  EXPECT_EQ(Boxes.Calls()[0].Text, "Po tej kolumnie nie można sortować");
  EXPECT_EQ(sorts, 5);
}

TEST_F(LigGridSortTest, TheSeventhSortedColumnIsRefused) {
  QStringList names;
  for (int i = 1; i <= 7; ++i) names << QStringLiteral("K%1").arg(i);
  Grid->SetGridColumns(names.join(","), QString(), QString());
  Grid->FreeSorting = true;
  Grid->DefineSQL_Fields(names.join(","), names.join(","));
  for (const QString& n : names) Grid->SortByColumn(n, TLigGrid::tsTitleClick, true);
  EXPECT_EQ(Grid->SortSchemeList()->Items(Grid->CurrentSortSchemeIndex())->Count(), 6);
  EXPECT_EQ(Grid->GetColDesc("K7")->SortType, 0);
  ASSERT_EQ(Boxes.Calls().size(), 1u);
  EXPECT_EQ(Boxes.Calls()[0].Text, "Nie wolno sortować po więcej niż 6 kolumnach");
}

}  // namespace
