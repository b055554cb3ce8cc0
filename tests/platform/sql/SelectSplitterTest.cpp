/*
 * Checks how TSelectSplitter takes a SELECT apart into clauses and which statements it refuses,
 * for Firebird and PostgreSQL. One table compares the clauses, flattened to a single line by
 * Describe, and a second compares the exact message of each refusal. Separate tests cover the
 * looser single-statement check and the rebuilt FROM text. At the end, pseudo-random texts check
 * that a split gives usable clauses or raises ESqlSplitError, and that the lenient tokenizer takes
 * the same texts.
 */
#include <gtest/gtest.h>

#include "tests/platform/sql/QStringPrint.h"

#include "platform/sql/SelectSplitter.h"

namespace {

constexpr auto FB = TSqlDialect::sdFirebird;
constexpr auto PG = TSqlDialect::sdPostgreSQL;

// Expected clauses, written as "KEY=value" pairs separated by " | "; keys not
// named must be empty (Distinct is named as "DISTINCT").
QString Describe(const TSelectClauses& c) {
  // The pairs come out in the fixed order of the calls below, not in the order of the SQL, so
  // "offset 20 limit 11" is still described as LIMIT=11 | OFFSET=20.
  QStringList out;
  auto add = [&](const char* key, const QString& v) {
    // Empty clauses are skipped, so a clause the splitter fills by mistake shows up as an extra
    // pair and fails the comparison.
    if (!v.isEmpty()) out << QStringLiteral("%1=%2").arg(QLatin1String(key), v);
  };
  if (c.Distinct) out << QStringLiteral("DISTINCT");
  add("FIRST", c.First);
  add("SKIP", c.Skip);
  add("FIELDS", c.Fields);
  add("TABLE", c.Table);
  add("JOINS", c.Joins);
  add("WHERE", c.Where);
  add("GROUP", c.GroupBy);
  add("HAVING", c.Having);
  add("ORDER", c.OrderBy);
  add("LIMIT", c.Limit);
  add("OFFSET", c.Offset);
  return out.join(QStringLiteral(" | "));
}

// Name becomes part of the GoogleTest test name, so it must be unique within its table and made of
// letters and digits.
struct SplitCase {
  const char* Name;
  TSqlDialect Dialect;
  const char* Sql;
  const char* Expected;
};

class SplitTable : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitTable, Clauses) {
  const SplitCase& c = GetParam();
  TSelectClauses r;
  // On an exception the test ends here with the SQL in its message; going on would compare an
  // empty result and hide the real cause.
  ASSERT_NO_THROW(r = TSelectSplitter::Split(QString::fromUtf8(c.Sql), c.Dialect)) << c.Sql;
  EXPECT_EQ(Describe(r), QString::fromUtf8(c.Expected));
}

// A keyword starts a clause only where it stands outside brackets, literals, quoted names and
// comments: the FROM in EXTRACT(YEAR FROM B.D) does not end the field list. Brackets alone do not
// settle it, since "a is distinct from b" has a FROM at the top level that belongs to the
// expression. The dialect matters too: LIMIT is an ordinary column name in the Firebird case and a
// clause in the PostgreSQL ones.
INSTANTIATE_TEST_SUITE_P(
    Both, SplitTable,
    ::testing::Values(
        SplitCase{"AllClauses", FB,
                  "SELECT A, B FROM T WHERE X = 1 GROUP BY A, B HAVING COUNT(*) > 1 ORDER BY A DESC",
                  "FIELDS=A, B | TABLE=T | WHERE=X = 1 | GROUP=A, B | HAVING=COUNT(*) > 1 | ORDER=A DESC"},
        SplitCase{"FirebirdPagingHead", FB, "select first 11 skip 20 distinct a from t",
                  "DISTINCT | FIRST=11 | SKIP=20 | FIELDS=a | TABLE=t"},
        SplitCase{"FirebirdBracketedFirst", FB, "SELECT FIRST (5 + 1) A FROM T", "FIRST=(5 + 1) | FIELDS=A | TABLE=T"},
        SplitCase{"PostgresPagingTail", PG, "select a from t order by a limit 11 offset 20",
                  "FIELDS=a | TABLE=t | ORDER=a | LIMIT=11 | OFFSET=20"},
        SplitCase{"PostgresOffsetBeforeLimit", PG, "select a from t offset 20 limit 11",
                  "FIELDS=a | TABLE=t | LIMIT=11 | OFFSET=20"},
        SplitCase{"JoinsKeptApart", FB,
                  "SELECT S.ID, M.NAME FROM E_STUDENTS S LEFT JOIN DIC_MAJORS M ON M.CD = S.MJR "
                  "JOIN X ON X.ID = S.ID WHERE S.ID > 0",
                  "FIELDS=S.ID, M.NAME | TABLE=E_STUDENTS S | JOINS=LEFT JOIN DIC_MAJORS M ON M.CD = S.MJR "
                  "JOIN X ON X.ID = S.ID | WHERE=S.ID > 0"},
        SplitCase{"CommaTablesThenJoin", PG, "select a from t1, t2 inner join t3 using (id)",
                  "FIELDS=a | TABLE=t1, t2 | JOINS=inner join t3 using (id)"},
        SplitCase{"ExtractInsideJoin", FB,
                  "SELECT A.ID FROM A JOIN B ON EXTRACT(YEAR FROM B.D) = A.Y WHERE EXTRACT(MONTH FROM A.D) = 1",
                  "FIELDS=A.ID | TABLE=A | JOINS=JOIN B ON EXTRACT(YEAR FROM B.D) = A.Y | "
                  "WHERE=EXTRACT(MONTH FROM A.D) = 1"},
        SplitCase{"ExtractInFields", PG, "select extract (year from d) y from t",
                  "FIELDS=extract (year from d) y | TABLE=t"},
        SplitCase{"KeywordsInsideLiterals", FB,
                  "SELECT 'x FROM y' AS \"WHERE\" FROM T WHERE N = ' ORDER BY ' ORDER BY 1",
                  "FIELDS='x FROM y' AS \"WHERE\" | TABLE=T | WHERE=N = ' ORDER BY ' | ORDER=1"},
        SplitCase{"SubqueriesStayInTheirClause", PG,
                  "select (select max(x) from u where u.a = t.a) m from t where id in (select id from v order by 1)",
                  "FIELDS=(select max(x) from u where u.a = t.a) m | TABLE=t | "
                  "WHERE=id in (select id from v order by 1)"},
        SplitCase{"IsDistinctFrom", PG, "select a is distinct from b, c is not distinct from d from t",
                  "FIELDS=a is distinct from b, c is not distinct from d | TABLE=t"},
        SplitCase{"WindowAndAggregateOrder", PG,
                  "select row_number() over (order by a), string_agg(b, ',' order by b) "
                  "from t group by a",
                  "FIELDS=row_number() over (order by a), string_agg(b, ',' order by b) | TABLE=t | GROUP=a"},
        SplitCase{"CommentsBecomeBlanks", FB, "SELECT A -- FROM X\n FROM T /* WHERE */ WHERE B = 1 -- tail",
                  "FIELDS=A | TABLE=T | WHERE=B = 1"},
        SplitCase{"TrailingSemicolon", PG, "select a from t;", "FIELDS=a | TABLE=t"},
        SplitCase{"SelectAll", FB, "SELECT ALL A FROM T", "FIELDS=A | TABLE=T"},
        SplitCase{"FirebirdLimitIsAName", FB, "SELECT LIMIT FROM T WHERE LIMIT > 1",
                  "FIELDS=LIMIT | TABLE=T | WHERE=LIMIT > 1"},
        SplitCase{"SubstringFromFor", FB, "SELECT SUBSTRING(A FROM 1 FOR 2) FROM T",
                  "FIELDS=SUBSTRING(A FROM 1 FOR 2) | TABLE=T"},
        SplitCase{"Multiline", PG, "select a,\n b\nfrom t\nwhere x = 'O''Neil'",
                  "FIELDS=a,\n b | TABLE=t | WHERE=x = 'O''Neil'"}),
    [](const auto& info) { return std::string(info.param.Name); });

// Why is compared with the whole message, so rewording a message in the splitter means changing it
// here as well.
struct RefuseCase {
  const char* Name;
  TSqlDialect Dialect;
  const char* Sql;
  const char* Why;  // the rule's own message
};

class RefuseTable : public ::testing::TestWithParam<RefuseCase> {};

// Each statement is refused by its own rule, not by whichever check happens
// to raise first.
TEST_P(RefuseTable, RaisesByItsRule) {
  const RefuseCase& c = GetParam();
  try {
    TSelectSplitter::Split(QString::fromUtf8(c.Sql), c.Dialect);
    // Reached when Split returns normally. An exception of another type is not caught below, and
    // GoogleTest reports it as a failure of this case.
    ADD_FAILURE() << "not refused: " << c.Sql;
  } catch (const ESqlSplitError& e) {
    EXPECT_EQ(e.Message(), QString::fromUtf8(c.Why)) << c.Sql;
  }
}

// Positions in messages count from 1: in "SELECT A FROM T WHERE B = 'x" the open quote is at index
// 26 and is reported as 27. A semicolon is refused here because a second statement follows it,
// whereas a lone trailing one is accepted in the table above. A text holding nothing but a comment
// counts as empty.
INSTANTIATE_TEST_SUITE_P(
    Both, RefuseTable,
    ::testing::Values(
        RefuseCase{"With", PG, "with x as (select 1) select * from x", "WITH cannot be taken apart"},
        RefuseCase{"Union", FB, "SELECT A FROM T UNION SELECT A FROM SECRET", "A set operation (UNION) cannot be taken apart"},
        RefuseCase{"UnionAll", PG, "select a from t where x = 1 union all select a from s",
                   "A set operation (UNION) cannot be taken apart"},
        RefuseCase{"Intersect", PG, "select a from t intersect select a from u",
                   "A set operation (INTERSECT) cannot be taken apart"},
        RefuseCase{"Except", PG, "select a from t except select a from u", "A set operation (EXCEPT) cannot be taken apart"},
        RefuseCase{"SecondStatement", FB, "SELECT A FROM T; DELETE FROM T", "More than one statement in the text"},
        RefuseCase{"NotSelect", FB, "DELETE FROM T WHERE 1 = 1", "Not a plain SELECT statement (it begins with DELETE)"},
        RefuseCase{"BracketedSelect", PG, "(select a from t)", "Not a plain SELECT statement (it begins with ()"},
        RefuseCase{"NoFrom", PG, "select 1", "The SELECT has no FROM clause"},
        RefuseCase{"EmptyFields", FB, "SELECT FROM T", "The SELECT has an empty field list"},
        RefuseCase{"EmptyWhere", FB, "SELECT A FROM T WHERE", "Clause WHERE is empty"},
        RefuseCase{"ClauseOutOfOrder", FB, "SELECT A FROM T ORDER BY A WHERE X = 1", "Clause WHERE stands out of order"},
        RefuseCase{"ClauseTwice", PG, "select a from t where x = 1 where y = 2", "Clause WHERE appears twice"},
        RefuseCase{"ForUpdate", PG, "select a from t for update", "FOR cannot be taken apart"},
        RefuseCase{"Into", PG, "select a into b from t", "INTO cannot be taken apart"},
        RefuseCase{"DistinctOn", PG, "select distinct on (a) a, b from t", "DISTINCT ON cannot be taken apart"},
        RefuseCase{"FirebirdRows", FB, "SELECT A FROM T ROWS 1 TO 10", "ROWS cannot be taken apart"},
        RefuseCase{"FirebirdPlan", FB, "SELECT A FROM T PLAN (T NATURAL)", "PLAN cannot be taken apart"},
        RefuseCase{"FetchFirst", PG, "select a from t fetch first 5 rows only", "FETCH cannot be taken apart"},
        RefuseCase{"UnterminatedLiteral", FB, "SELECT A FROM T WHERE B = 'x", "Unterminated string literal at position 27"},
        RefuseCase{"UnbalancedBracket", PG, "select a from t where (b = 1", "Unclosed bracket"},
        RefuseCase{"JoinWithoutTable", FB, "SELECT A FROM JOIN B ON 1 = 1", "The FROM clause names no table before its join"},
        RefuseCase{"Empty", FB, "  -- nothing\n", "Empty statement"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(SelectSplitter, CheckSingleSelectTakesAnyClauseShape) {
  // The shape check leaves clause order to the keyword splitter.
  EXPECT_NO_THROW(TSelectSplitter::CheckSingleSelect(QStringLiteral("SELECT A FROM T ROWS 5"), FB));
  // UNION inside a literal is data, so the check must look at tokens and not search the raw text.
  EXPECT_NO_THROW(TSelectSplitter::CheckSingleSelect(QStringLiteral("SELECT A FROM T WHERE B='UNION'"), FB));
  // These break the rules that do hold for this check: it must be one plain SELECT, without WITH,
  // a set operation or a second statement, and with its literals closed.
  for (const char* sql : {"WITH X AS (SELECT 1 FROM R) SELECT * FROM X", "SELECT A FROM T UNION SELECT B FROM U",
                          "SELECT A FROM T; SELECT B FROM U", "UPDATE T SET A = 1", "SELECT A FROM T WHERE B = 'x"})
    EXPECT_THROW(TSelectSplitter::CheckSingleSelect(QString::fromUtf8(sql), FB), ESqlSplitError) << sql;
}

// FromText puts one blank between the table and the joins, and adds none when there are no joins,
// as the second statement shows.
TEST(SelectSplitter, FromTextJoinsTableAndJoins) {
  const TSelectClauses c =
      TSelectSplitter::Split(QStringLiteral("SELECT A FROM T1 X JOIN T2 Y ON X.ID = Y.ID"), FB);
  EXPECT_EQ(c.FromText(), QStringLiteral("T1 X JOIN T2 Y ON X.ID = Y.ID"));
  EXPECT_EQ(TSelectSplitter::Split(QStringLiteral("SELECT A FROM T"), FB).FromText(), QStringLiteral("T"));
}

}  // namespace

namespace {

// Texts glued from SQL pieces at random (fixed seed): the splitter either
// takes them apart or raises its own error, and what it returns lies inside
// the text it got.
TEST(SelectSplitter, AnyTextGivesClausesOrItsError) {
  // The pieces include unclosed quotes, lone brackets and constructs of one dialect alone, so many
  // texts are broken and the refusing paths are exercised as well. Most pieces end in a blank or a
  // line break to keep neighbouring words from running together.
  const char* pieces[] = {"SELECT ", "FROM ", "WHERE ", "ORDER BY ", "GROUP BY ", "HAVING ", "JOIN ", "LEFT ",
                          "DISTINCT ", "FIRST 5 ", "SKIP 2 ", "LIMIT 3 ", "OFFSET 1 ", "UNION ", "WITH ", "(", ")",
                          "'x''y' ", "'open ", "\"q\" ", "-- c\n", "/* c */ ", "$$d$$ ", "E'\\'' ", "a ", "b, ",
                          "EXTRACT(YEAR FROM d) ", "IS DISTINCT FROM ", ";", "[", "]", "1 ", "? ", ":p "};
  quint32 seed = 12345;
  // A linear congruential generator: the unsigned 32-bit product wraps around, which is well
  // defined. The shift drops the lowest 8 bits, which repeat with short periods in such a
  // generator and would make the choices by % less varied.
  auto next = [&seed] { return (seed = seed * 1664525u + 1013904223u) >> 8; };
  for (int i = 0; i < 3000; ++i) {
    QString sql = QStringLiteral("SELECT ");
    // This gives 0 to 11 pieces after the leading SELECT, so the bare "SELECT " is among the texts
    // too.
    const int n = int(next() % 12);
    for (int k = 0; k < n; ++k) sql += QString::fromUtf8(pieces[next() % std::size(pieces)]);
    // Both dialects get the same text, because quoting and keywords differ and one may accept what
    // the other refuses.
    for (TSqlDialect d : {TSqlDialect::sdFirebird, TSqlDialect::sdPostgreSQL}) {
      try {
        const TSelectClauses c = TSelectSplitter::Split(sql, d);
        // A clause longer than the whole statement would mean that text was repeated or read from
        // beyond its end.
        for (const QString* part : {&c.Fields, &c.Table, &c.Joins, &c.Where, &c.GroupBy, &c.Having, &c.OrderBy})
          EXPECT_LE(part->size(), sql.size()) << sql.toStdString();
        // A successful split promises a field list and a table, since a statement lacking either
        // must be refused, as the refusal table shows.
        EXPECT_FALSE(c.Fields.isEmpty()) << sql.toStdString();
        EXPECT_FALSE(c.Table.isEmpty()) << sql.toStdString();
      } catch (const ESqlSplitError&) {
      }
      // With strict set to false the tokenizer must accept broken text as well. The call stands
      // outside the try block, so any exception from it fails the test.
      TSqlTokenizer::Tokenize(sql, d, false);
    }
  }
}

}  // namespace
