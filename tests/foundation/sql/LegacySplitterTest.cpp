/*
 * Checks the keyword splitter TSQLSelectParser, which cuts a SELECT at its clause words, beside
 * the stricter clause splitter TSelectSplitter. The first tests compare the parts it cuts and the
 * statements it refuses. A second group writes the parts back through the driver with one more
 * condition and compares the tokens before and after. The last group runs each refusal rule
 * through both splitters and then through the driver, which falls back from one to the other. A
 * DriverScope of the matching dialect must be open, because the parsed names take the case of the
 * current driver.
 */
#include <gtest/gtest.h>

#include <functional>

#include "foundation/sql/Core.DB.Driver.h"
#include "foundation/sql/Driver.SQLParser.Parser.h"
#include "platform/sql/SelectSplitter.h"
#include "platform/sql/SqlTokenizer.h"
#include "tests/foundation/sql/DriverScope.h"

namespace {

// Postgres selects both the driver and the parser entry point. The other members are the parts
// expected, with 0 for paging that is absent.
struct LegacyCase {
  const char* Name;
  bool Postgres;
  const char* Sql;
  const char* Fields;
  const char* Table;
  const char* Filter;
  const char* Order;
  const char* GroupBy;
  const char* Having;
  int Limit;
  int Skip;
};

class LegacyTable : public ::testing::TestWithParam<LegacyCase> {};

TEST_P(LegacyTable, Parts) {
  const LegacyCase& c = GetParam();
  DriverScope d(c.Postgres);
  const QString sql = QString::fromUtf8(c.Sql);
  // The static parse functions are called directly, so the driver's fallback cannot hide a wrong
  // cut.
  const TQueryParams p = c.Postgres ? TSQLSelectParser::ParsePostgresSQL(sql) : TSQLSelectParser::ParseFirebirdSQL(sql);
  // Fields, table and order come back in the case of the dialect, so the expected texts go through
  // the same conversion. Filter, GROUP BY and HAVING are returned as written.
  EXPECT_EQ(p.Fields(), d->CharCase(QString::fromUtf8(c.Fields)));
  EXPECT_EQ(p.Table(), d->CharCase(QString::fromUtf8(c.Table)));
  EXPECT_EQ(p.Filter, QString::fromUtf8(c.Filter));
  EXPECT_EQ(p.Order(), d->CharCase(QString::fromUtf8(c.Order)));
  EXPECT_EQ(p.GroupBy, QString::fromUtf8(c.GroupBy));
  EXPECT_EQ(p.Having, QString::fromUtf8(c.Having));
  // The number is the one in the text: FIRST 10 gives 10 here, while the driver's own
  // RawSQLToQueryParams takes one off.
  EXPECT_EQ(p.RowsLimit, c.Limit);
  EXPECT_EQ(p.Skip, c.Skip);
}

// ROWS is no clause word for this splitter, so it stays in the clause before it: "ORDER BY A ROWS
// 3" gives the order "A ROWS 3", and without a later clause even the table becomes "T ROWS 2". A
// comment inside a clause is replaced by a blank, which is why "b = 1   and c = 2" has three. A
// field count marker and a closing semicolon are dropped.
INSTANTIATE_TEST_SUITE_P(
    Both, LegacyTable,
    ::testing::Values(
        LegacyCase{"Plain", false, "SELECT A, B FROM T WHERE X = 1 ORDER BY A", "A, B", "T", "X = 1", "A", "", "", 0, 0},
        LegacyCase{"AllClauses", true, "select a, count(*) from t where x = 1 group by a having count(*) > 1 order by a{#}2",
                   "a, count(*)", "t", "x = 1", "a", "a", "count(*) > 1", 0, 0},
        LegacyCase{"ExtractKeepsPositions", false, "SELECT EXTRACT (YEAR FROM D) Y, EXTRACT(MONTH FROM D) M FROM T",
                   "EXTRACT (YEAR FROM D) Y, EXTRACT(MONTH FROM D) M", "T", "", "", "", "", 0, 0},
        LegacyCase{"LimitThenOffset", true, "select a from t limit 11 offset 20", "a", "t", "", "", "", "", 11, 20},
        LegacyCase{"OffsetThenLimit", true, "select a from t offset 20 limit 11", "a", "t", "", "", "", "", 0, 0},
        LegacyCase{"FirebirdFirst", false, "SELECT FIRST 10 A FROM T", "A", "T", "", "", "", "", 10, 0},
        LegacyCase{"FirebirdFirstSkip", false, "SELECT FIRST 10 SKIP 5 A FROM T", "A", "T", "", "", "", "", 10, 5},
        LegacyCase{"NoWhere", false, "SELECT A FROM T ORDER BY A", "A", "T", "", "A", "", "", 0, 0},
        // Keywords inside literals, quoted names, comments and brackets cut nothing.
        LegacyCase{"OrderByInsideLiteral", false, "SELECT A FROM T WHERE X = ' ORDER BY ' ROWS 1", "A", "T",
                   "X = ' ORDER BY ' ROWS 1", "", "", "", 0, 0},
        LegacyCase{"DoubledApostropheInLiteral", false, "SELECT A FROM T WHERE N = 'it''s WHERE ' ORDER BY A ROWS 3",
                   "A", "T", "N = 'it''s WHERE '", "A ROWS 3", "", "", 0, 0},
        LegacyCase{"FromInsideFieldLiteral", false, "SELECT 'a FROM b' AS L, B FROM T WHERE C = 1", "'a FROM b' AS L, B",
                   "T", "C = 1", "", "", "", 0, 0},
        LegacyCase{"QuotedNames", false,
                   "SELECT FIRST 5 \"SKIP 3\", \"FROM\" FROM T WHERE \"GROUP BY\" = 1 ORDER BY \"ORDER BY\"",
                   "\"SKIP 3\", \"FROM\"", "T", "\"GROUP BY\" = 1", "\"ORDER BY\"", "", "", 5, 0},
        LegacyCase{"LineAndBlockComments", false,
                   "SELECT A -- FROM X\n FROM T /* WHERE Y = 2 */ WHERE B = 1 -- ORDER BY B\n", "A", "T", "B = 1", "",
                   "", "", 0, 0},
        LegacyCase{"CommentInsideAClause", true, "select a from t where b = 1 /* order by b */ and c = 2 -- limit 3",
                   "a", "t", "b = 1   and c = 2", "", "", "", 0, 0},
        LegacyCase{"SubSelectsInBrackets", true,
                   "select a, (select max(b) from u where u.id = t.id) m from t "
                   "where id in (select id from v group by id having count(*) > 1 order by 1 limit 4) "
                   "order by a limit 11 offset 20",
                   "a, (select max(b) from u where u.id = t.id) m", "t",
                   "id in (select id from v group by id having count(*) > 1 order by 1 limit 4)", "a", "", "", 11, 20},
        LegacyCase{"PagingWordsInsideLiterals", true, "select a from t where b = 'x'' limit 5' and c = $$ offset 3 $$",
                   "a", "t", "b = 'x'' limit 5' and c = $$ offset 3 $$", "", "", "", 0, 0},
        LegacyCase{"ExtractAndDistinctFrom", false,
                   "SELECT EXTRACT(YEAR FROM D), A IS NOT DISTINCT FROM B FROM T ROWS 2",
                   "EXTRACT(YEAR FROM D), A IS NOT DISTINCT FROM B", "T ROWS 2", "", "", "", "", 0, 0},
        LegacyCase{"KeywordsWithoutBlanks", false, "SELECT A FROM T WHERE(B = 1)ORDER BY(A)", "A", "T", "(B = 1)",
                   "(A)", "", "", 0, 0},
        LegacyCase{"ClosingSemicolon", false, "SELECT A FROM T WHERE X = 1 ROWS 2;", "A", "T", "X = 1 ROWS 2", "", "",
                   "", 0, 0}),
    [](const auto& info) { return std::string(info.param.Name); });

// These are the shapes that must not be cut even by the more lenient splitter, because a part of
// them would pass for a whole statement.
TEST(LegacySplitter, RefusesWhatIsNoPlainSelect) {
  for (bool pg : {false, true}) {
    DriverScope d(pg);
    for (const char* sql : {"WITH X AS (SELECT 1 FROM R) SELECT A FROM X", "SELECT A FROM T UNION SELECT B FROM U",
                            "SELECT A FROM T; DROP TABLE T", "INSERT INTO T VALUES (1)"}) {
      const QString s = QString::fromUtf8(sql);
      EXPECT_THROW(pg ? TSQLSelectParser::ParsePostgresSQL(s) : TSQLSelectParser::ParseFirebirdSQL(s), ESqlSplitError)
          << sql;
    }
  }
}

// The string literals and quoted names of a text, in order.
QStringList Quoted(const QString& ASql, TSqlDialect ADialect) {
  QStringList out;
  // The slice is taken from the original text and not from the token, so quotes, doubled
  // apostrophes and dollar tags are compared as well.
  for (const TSqlToken& t : TSqlTokenizer::Tokenize(ASql, ADialect, true))
    if (t.Kind == TSqlTokenKind::tkString || t.Kind == TSqlTokenKind::tkQuotedName) out << ASql.mid(t.Pos, t.Len);
  return out;
}

// Only the input is listed, since the expected literals are read from the statement itself.
struct RewriteCase {
  bool Postgres;
  const char* Sql;
};

// A statement taken apart by the keyword splitter and written again with one
// more condition (as the data-rights check does): the literals, names and
// comments of the statement stay as they were, and the condition stands as SQL
// outside every one of them.
TEST(LegacySplitter, RewriteWithAConditionLeavesLiteralsIntact) {
  // Each statement ends in ROWS or in a FOR UPDATE that the clause splitter refuses, and hides a
  // clause word or an apostrophe where a naive cut would go wrong. In the Postgres text with E'\'
  // order by ', the backslash escapes the apostrophe, so the literal runs on to the last one. In
  // $q$ where ' $q$ the single apostrophe opens nothing.
  const RewriteCase cases[] = {
      {false, "SELECT A FROM T WHERE X = ' ORDER BY ' ROWS 1"},
      {false, "SELECT A FROM T WHERE N = 'it''s WHERE ' ORDER BY A ROWS 3"},
      {false, "SELECT A FROM T WHERE \"WHERE\" = 'x WHERE y' ORDER BY 1 ROWS 2"},
      {false, "SELECT A FROM T WHERE B = 1 -- the rest is a note\n ROWS 2"},
      {false, "SELECT A FROM T /* WHERE A = 0 */ ROWS 2"},
      {true, "select a from t where b = 'x'' order by a' for update"},
      {true, "select a from t where c = $q$ where ' $q$ and d = E'\\' order by ' for update"},
      {true, "select a from t where b = 1 -- note\n for update"},
  };
  for (const RewriteCase& c : cases) {
    // Names the statement in each failure message, as all cases share one test.
    SCOPED_TRACE(c.Sql);
    DriverScope d(c.Postgres);
    // The tokenizer needs the same dialect as the driver, as dollar quotes and E literals are
    // Postgres syntax.
    const TSqlDialect dialect = c.Postgres ? TSqlDialect::sdPostgreSQL : TSqlDialect::sdFirebird;
    const QString sql = QString::fromUtf8(c.Sql);
    // The clause splitter refuses these, so the keyword splitter is the one that cuts.
    ASSERT_THROW(TSelectSplitter::Split(sql, dialect), ESqlSplitError);
    TQueryParams p = c.Postgres ? TSQLSelectParser::ParsePostgresSQL(sql) : TSQLSelectParser::ParseFirebirdSQL(sql);
    // The driver joins Start to the parsed filter with AND. A line comment left at the end of that
    // filter would swallow the condition, and a cut inside a literal would place it within the
    // quotes.
    p.Start = QStringLiteral("RIGHTS_COL = 7");
    // Keeps only what stands before the field count marker, which is not SQL and would disturb the
    // tokenizer.
    const QString rewritten = d->GetRawSQLSelectQuery(p).section(QStringLiteral("{#}"), 0, 0);
    // Comparing the two lists catches a literal that was lost, changed, split or moved.
    EXPECT_EQ(Quoted(rewritten, dialect), Quoted(sql, dialect)) << rewritten.toStdString();
    // Only tokens that are words count. A condition caught in a literal or a comment would give 0,
    // and one written twice would give 2.
    int outside = 0;
    for (const TSqlToken& t : TSqlTokenizer::Tokenize(rewritten, dialect, true))
      if (t.IsWord("RIGHTS_COL")) ++outside;
    EXPECT_EQ(outside, 1) << rewritten.toStdString();
  }
}

// Sql should break just one rule where that is possible, so that removing a rule from the splitter
// makes its case fail.
struct RefusalCase {
  const char* Name;
  TSqlDialect Dialect;
  const char* Sql;
  const char* Why;      // part of the error message, naming the rule that refuses
  bool BothSplitters;   // false: only the clause splitter refuses; the keyword splitter takes the text
};

// GoogleTest finds this overload by the parameter's type and prints the SQL for a case instead of
// its raw bytes.
void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.Sql; }

class Refusals : public ::testing::TestWithParam<RefusalCase> {};

// Turns a refusal into a text that can be compared. Only ESqlSplitError is caught, so another
// exception passes through and fails the test.
QString RefusalOf(const std::function<void()>& ARun) {
  try {
    ARun();
  } catch (const ESqlSplitError& e) {
    return e.Message();
  }
  // Marks a run without a refusal. The angle brackets keep it apart from an error message, so the
  // lenient cases can be compared for equality.
  return QStringLiteral("<taken apart>");
}

// Every refusal on a text that no other rule refuses (or with a message of its
// own), so that each rule is held by a case; then the same text through the
// keyword splitter and through the driver, which tries one splitter after the other.
TEST_P(Refusals, EachRuleOnItsOwn) {
  const RefusalCase& c = GetParam();
  const QString sql = QString::fromUtf8(c.Sql);
  const bool pg = c.Dialect == TSqlDialect::sdPostgreSQL;
  DriverScope d(pg);
  const QString why = QString::fromUtf8(c.Why);
  // The message is worked out a second time only when the check fails, because GoogleTest
  // evaluates the streamed part just then.
  EXPECT_TRUE(RefusalOf([&] { TSelectSplitter::Split(sql, c.Dialect); }).contains(why))
      << RefusalOf([&] { TSelectSplitter::Split(sql, c.Dialect); }).toStdString();
  const QString keyword = RefusalOf([&] {
    pg ? TSQLSelectParser::ParsePostgresSQL(sql) : TSQLSelectParser::ParseFirebirdSQL(sql);
  });
  // The marker is added because the texts the driver writes carry one. The same reason must still
  // come through behind it.
  const QString driver = RefusalOf([&] { d->RawSQLToQueryParams(sql + QStringLiteral("{#}1")); });
  // For a shape rule the driver's second attempt must fail with the same reason, or falling back
  // would let the statement through after all.
  if (c.BothSplitters) {
    EXPECT_TRUE(keyword.contains(why)) << keyword.toStdString();
    EXPECT_TRUE(driver.contains(why)) << driver.toStdString();
  } else {
    // The keyword splitter takes the text, and so the driver must as well: a refusal by the clause
    // splitter alone is not final.
    EXPECT_EQ(keyword, QStringLiteral("<taken apart>"));
    EXPECT_EQ(driver, QStringLiteral("<taken apart>"));
  }
}

constexpr auto FB = TSqlDialect::sdFirebird;
constexpr auto PG = TSqlDialect::sdPostgreSQL;

// The sets of rules differ in the last value. UNION appears with a plain and with a bracketed
// second SELECT: the plain one also holds a second SELECT at the top level, while the bracketed
// one leaves the set operation as the only reason to refuse. For the lenient group the reason
// usually names the word that cannot be taken, as in "ROWS cannot", so a refusal for another cause
// does not pass. The names become test names, so they must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(
    Rules, Refusals,
    ::testing::Values(
        // The shape rules, which both splitters apply.
        RefusalCase{"WithQuery", PG, "with x as (select id from e_students) select id from x", "WITH", true},
        RefusalCase{"WithLock", FB, "SELECT A FROM T WHERE ID = 1 WITH LOCK", "WITH", true},
        RefusalCase{"ForUpdateWithLock", FB, "SELECT A FROM T WHERE ID = 1 FOR UPDATE WITH LOCK", "WITH", true},
        RefusalCase{"Union", FB, "SELECT A FROM T UNION SELECT PASSKEY FROM G_USERS", "set operation (UNION)", true},
        RefusalCase{"UnionOfABracketedSelect", FB, "SELECT A FROM T UNION (SELECT PASSKEY FROM G_USERS)",
                    "set operation (UNION)", true},
        RefusalCase{"UnionAllAfterWhere", PG, "select a from t where x = 1 union all (select b from u)",
                    "set operation (UNION)", true},
        RefusalCase{"Intersect", PG, "select a from t intersect (select a from u)", "set operation (INTERSECT)", true},
        RefusalCase{"Except", PG, "select a from t except (select a from u)", "set operation (EXCEPT)", true},
        RefusalCase{"Minus", FB, "SELECT A FROM T MINUS (SELECT A FROM U)", "set operation (MINUS)", true},
        RefusalCase{"BracketedUnion", PG, "(select a from t union select b from u)", "Not a plain SELECT", true},
        RefusalCase{"SecondStatement", FB, "SELECT A FROM T; DROP TABLE T", "More than one statement", true},
        RefusalCase{"SecondStatementAfterWhere", PG, "select a from t where b = 1; delete from t",
                    "More than one statement", true},
        RefusalCase{"SecondSelect", FB, "SELECT A, SELECT B FROM T", "second SELECT", true},
        RefusalCase{"NotASelect", PG, "update t set a = 1 from u", "Not a plain SELECT", true},
        RefusalCase{"UnterminatedLiteral", FB, "SELECT A FROM T WHERE B = 'open", "Unterminated string literal", true},
        RefusalCase{"UnterminatedName", PG, "select a from t where \"b = 1", "Unterminated quoted name", true},
        RefusalCase{"UnterminatedComment", FB, "SELECT A FROM T /* WHERE", "Unterminated comment", true},
        RefusalCase{"UnclosedBracket", PG, "select a from t where (b = 1", "Unclosed bracket", true},
        RefusalCase{"StrayClosingBracket", FB, "SELECT A FROM T WHERE B = 1)", "Unbalanced closing bracket", true},
        // The clause splitter's own rules; the keyword splitter takes these texts.
        RefusalCase{"ForUpdate", PG, "select a from t where x = 1 for update", "FOR cannot", false},
        RefusalCase{"Into", FB, "SELECT A FROM T INTO :X", "INTO cannot", false},
        RefusalCase{"Window", PG, "select a from t window w as (order by a)", "WINDOW cannot", false},
        RefusalCase{"Fetch", PG, "select a from t fetch first 5 rows only", "FETCH cannot", false},
        RefusalCase{"Returning", PG, "select a from t returning a", "RETURNING cannot", false},
        RefusalCase{"FirebirdRows", FB, "SELECT A FROM T ROWS 1 TO 10", "ROWS cannot", false},
        RefusalCase{"FirebirdPlan", FB, "SELECT A FROM T PLAN (T NATURAL)", "PLAN cannot", false},
        RefusalCase{"FirebirdOffset", FB, "SELECT A FROM T OFFSET 5 ROWS", "OFFSET cannot", false},
        RefusalCase{"DistinctOn", PG, "select distinct on (a) a, b from t", "DISTINCT ON", false},
        RefusalCase{"FirstWithoutValue", FB, "SELECT FIRST A FROM T", "FIRST without a value", false},
        RefusalCase{"NoFrom", PG, "select 1", "no FROM", false},
        RefusalCase{"EmptyFieldList", FB, "SELECT FROM T", "empty field list", false},
        RefusalCase{"EmptyClause", FB, "SELECT A FROM T WHERE ORDER BY A", "Clause WHERE is empty", false},
        RefusalCase{"ClauseTwice", PG, "select a from t where x = 1 where y = 2", "appears twice", false},
        RefusalCase{"ClauseOutOfOrder", FB, "SELECT A FROM T ORDER BY A WHERE X = 1", "out of order", false},
        RefusalCase{"JoinWithoutTable", FB, "SELECT A FROM JOIN B ON 1 = 1", "names no table", false}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
