/*
 * Checks what the Firebird and Postgres drivers write and read: whole SELECT and INSERT
 * statements, boolean characters, dialect expressions, catalogue queries and field types. The
 * SELECT tests go both ways, from TQueryParams to text through GetRawSQLSelectQuery and back
 * through RawSQLToQueryParams, which must either recover the parts or raise ESqlSplitError. There
 * is one current driver for the whole process, held by TDatabase, so a test that covers both
 * dialects opens a new DriverScope for each in turn. Generated SELECT texts end in a marker {#}
 * followed by the number of fields.
 */
#include <gtest/gtest.h>

#include "foundation/sql/Core.DB.Driver.h"
#include "platform/sql/SqlTokenizer.h"
#include "tests/foundation/sql/DriverScope.h"

namespace {

// One set of query parts with the complete text expected from each dialect, so a difference
// between the drivers can be read off a single row.
struct SelectCase {
  const char* Name;
  const char* Fields;
  const char* Table;
  const char* Filter;
  const char* Start;
  const char* Order;
  const char* GroupBy;
  const char* Having;
  int Limit;
  int Skip;
  TQueryOptions Options;
  const char* Firebird;
  const char* Postgres;
};

class SelectTable : public ::testing::TestWithParam<SelectCase> {};

TEST_P(SelectTable, BothDialects) {
  const SelectCase& c = GetParam();
  // The scope is opened anew in each round, before the parameters are filled, so that every call
  // below meets the dialect under test.
  for (bool pg : {false, true}) {
    DriverScope d(pg);
    TQueryParams p;
    p.SetFields(QString::fromUtf8(c.Fields));
    p.SetTable(QString::fromUtf8(c.Table));
    p.SetOrder(QString::fromUtf8(c.Order));
    p.Filter = QString::fromUtf8(c.Filter);
    p.Start = QString::fromUtf8(c.Start);
    p.GroupBy = QString::fromUtf8(c.GroupBy);
    p.Having = QString::fromUtf8(c.Having);
    p.RowsLimit = c.Limit;
    p.Skip = c.Skip;
    p.QueryOptions = c.Options;
    // Kept to show that building the text leaves the caller's parameters alone, even where the
    // driver has to extend the field list or turn the order round.
    const TQueryParams before = p;
    EXPECT_EQ(d->GetRawSQLSelectQuery(p), QString::fromUtf8(pg ? c.Postgres : c.Firebird)) << (pg ? "PG" : "FB");
    EXPECT_EQ(p.Fields(), before.Fields()) << "the driver works on a copy";
  }
}

// A limit is written one higher than RowsLimit: 250 becomes FIRST 251 or LIMIT 251, while 0 writes
// no limit. The marker counts only top-level commas, so COALESCE(A, 0), "x, y" is 2 fields.
// Postgres lower-cases fields, table and order but leaves the conditions and GROUP BY as given. It
// also requires the ORDER BY columns of a DISTINCT query in the field list, so description is
// added there, yet the marker stays at the 2 requested fields.
INSTANTIATE_TEST_SUITE_P(
    Drivers, SelectTable,
    ::testing::Values(
        SelectCase{"Paged", "A, B", "T", "X=1", "", "A", "", "", 250, 500, {},
                   "SELECT FIRST 251 SKIP 500 A, B FROM T WHERE X=1 ORDER BY A{#}2",
                   "SELECT a, b FROM t WHERE X=1 ORDER BY a LIMIT 251 OFFSET 500{#}2"},
        SelectCase{"NoPaging", "A", "T", "", "", "", "", "", 0, 0, {}, "SELECT A FROM T{#}1", "SELECT a FROM t{#}1"},
        SelectCase{"LimitOnly", "A", "T", "", "", "", "", "", 10, 0, {}, "SELECT FIRST 11 A FROM T{#}1",
                   "SELECT a FROM t LIMIT 11{#}1"},
        SelectCase{"SkipOnly", "A", "T", "", "", "", "", "", 0, 20, {}, "SELECT SKIP 20 A FROM T{#}1",
                   "SELECT a FROM t OFFSET 20{#}1"},
        SelectCase{"FilterAndStart", "A", "T", "X=1", "A>5", "", "", "", 0, 0, {},
                   "SELECT A FROM T WHERE (X=1) AND (A>5){#}1", "SELECT a FROM t WHERE (X=1) AND (A>5){#}1"},
        SelectCase{"StartOnly", "A", "T", "", "A>5", "", "", "", 0, 0, {}, "SELECT A FROM T WHERE A>5{#}1",
                   "SELECT a FROM t WHERE A>5{#}1"},
        SelectCase{"GroupHaving", "A, COUNT(*)", "T", "", "", "A", "A", "COUNT(*) > 1", 0, 0, {},
                   "SELECT A, COUNT(*) FROM T GROUP BY A HAVING COUNT(*) > 1 ORDER BY A{#}2",
                   "SELECT a, count(*) FROM t GROUP BY A HAVING COUNT(*) > 1 ORDER BY a{#}2"},
        SelectCase{"DistinctWordWithLimit", "DISTINCT A, B", "T", "", "", "", "", "", 10, 0, {},
                   "SELECT FIRST 11 DISTINCT A, B FROM T{#}2", "SELECT DISTINCT a, b FROM t LIMIT 11{#}2"},
        SelectCase{"DistinctOrderOutsideList", "ID, NAME", "T", "", "", "DESCRIPTION DESC", "", "", 0, 0, qoDistinct,
                   "SELECT DISTINCT ID, NAME FROM T ORDER BY DESCRIPTION DESC{#}2",
                   "SELECT DISTINCT id, name,description FROM t ORDER BY description desc{#}2"},
        SelectCase{"Backward", "A", "T", "", "", "A, B DESC", "", "", 0, 0, qoBackward,
                   "SELECT A FROM T ORDER BY a desc,b asc{#}1", "SELECT a FROM t ORDER BY a desc,b asc{#}1"},
        SelectCase{"BracketedFieldCount", "COALESCE(A, 0), \"x, y\"", "T", "", "", "", "", "", 0, 0, {},
                   "SELECT COALESCE(A, 0), \"x, y\" FROM T{#}2", "SELECT coalesce(a, 0), \"x, y\" FROM t{#}2"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(Drivers, InsertText) {
  for (bool pg : {false, true}) {
    DriverScope d(pg);
    TQueryParams p;
    p.SetTable(QStringLiteral("T"));
    p.Values = QStringLiteral("1, 2");
    const QString t = pg ? QStringLiteral("t") : QStringLiteral("T");
    // Without a RETURNING part the text ends in a blank, and without fields no bracketed list is
    // written.
    EXPECT_EQ(d->GetRawSQLInsertQuery(p), QStringLiteral("INSERT INTO %1 VALUES (1, 2) ").arg(t));
    p.SetFields(QStringLiteral("A, B"));
    p.Returning = QStringLiteral("ID");
    // Postgres lower-cases the table and field names, but the RETURNING part is passed through
    // unchanged.
    EXPECT_EQ(d->GetRawSQLInsertQuery(p),
              QStringLiteral("INSERT INTO %1(%2) VALUES (1, 2) RETURNING ID").arg(t, pg ? "a, b" : "A, B"));
  }
}

// Reading is more tolerant than writing: surrounding blanks, double quotes and case are ignored,
// and words such as TAK and true count as true. Text that is not recognised, including empty text,
// reads as false.
TEST(Drivers, BooleansTable) {
  struct Case {
    const char* Text;
    bool Firebird;
    bool Postgres;
  } cases[] = {{"T", true, true},    {"t", true, true},   {"TAK", true, true}, {"\"t\"", true, true},
               {" \"T\" ", true, true}, {"N", false, false}, {"f", false, false}, {"", false, false},
               {"true", true, true}, {"x", false, false}};
  for (bool pg : {false, true}) {
    DriverScope d(pg);
    for (const Case& c : cases) {
      EXPECT_EQ(d->Char2Bool(QString::fromUtf8(c.Text)), pg ? c.Postgres : c.Firebird) << c.Text;
      // GetBoolChar must agree with reading the text and writing the result, so "TAK" becomes T in
      // Firebird and t in Postgres.
      EXPECT_EQ(d->GetBoolChar(QString::fromUtf8(c.Text)), d->Bool2Char(pg ? c.Postgres : c.Firebird));
    }
    EXPECT_EQ(d->Bool2Char(true), pg ? QStringLiteral("t") : QStringLiteral("T"));
    EXPECT_EQ(d->Bool2Char(false), pg ? QStringLiteral("f") : QStringLiteral("N"));
    // The free functions take their characters from the current driver, so they change when a new
    // scope opens.
    EXPECT_EQ(DBCharTrue(), d->GetCharTrue());
    EXPECT_EQ(DBCharFalse(), d->GetCharFalse());
    // ValidBool trims blanks but is strict about case: only the characters that this dialect
    // itself writes are accepted.
    EXPECT_EQ(d->ValidBool(QStringLiteral(" N ")), !pg);
    EXPECT_EQ(d->ValidBool(QStringLiteral("t")), pg);
    EXPECT_EQ(d->ValidBool(QStringLiteral("T")), !pg);
    // Both letters are valid on their own, so this case fails if the check is made by searching
    // for the text in a list of allowed characters.
    EXPECT_FALSE(d->ValidBool(QStringLiteral("TN")));
  }
}

TEST(Drivers, Expressions) {
  {
    // The inner block ends this scope before the Postgres one starts. Otherwise its destructor
    // would run last, and fb would meanwhile reach the Postgres driver, since the arrow operator
    // returns whatever driver is current.
    DriverScope fb(false);
    EXPECT_EQ(fb->IIF("a=1", "'x'", "'y'"), QStringLiteral("IIF(a=1, 'x', 'y')"));
    // The separator is plain text, not SQL: its own apostrophes are doubled and the whole is then
    // quoted.
    EXPECT_EQ(fb->List("NAME", "', '"), QStringLiteral("LIST(NAME, ''', ''')"));
    EXPECT_EQ(fb->CastInt("n"), QStringLiteral("n"));
    EXPECT_EQ(fb->GetZeroTimeString(), QStringLiteral("00:00:00.0"));
    EXPECT_EQ(fb->GetDBServerName(), QStringLiteral("firebirdsql"));
    EXPECT_EQ(fb->GetPrintoutEncoding(), TTextEncoding::Windows1250);
    // An argument shaped like a date becomes a date literal, and other text is passed through as
    // an expression such as a column name.
    EXPECT_EQ(fb->DateDiffMonth("2024-01-31", "S.DATE_TO"), QStringLiteral("DATEDIFF(month, date '2024-01-31', S.DATE_TO)"));
    // One extra character after the date is enough to make the text an expression, so the whole
    // argument has to match.
    EXPECT_EQ(fb->DateDiffMonth("0001-01-01x", "D"), QStringLiteral("DATEDIFF(month, 0001-01-01x, D)"));
  }
  DriverScope pg(true);
  EXPECT_EQ(pg->IIF("a=1", "1", "0"), QStringLiteral("CASE WHEN (a=1) THEN 1 ELSE 0 END"));
  EXPECT_EQ(pg->List("name", "; "), QStringLiteral("string_agg((name)::text, '; ')"));
  EXPECT_EQ(pg->List("name", "O'"), QStringLiteral("string_agg((name)::text, 'O''')"));
  EXPECT_EQ(pg->CastInt("n"), QStringLiteral("n::integer"));
  EXPECT_EQ(pg->CastChar("n"), QStringLiteral("n::text"));
  EXPECT_EQ(pg->CastBool("n"), QStringLiteral("n::boolean"));
  EXPECT_EQ(pg->GetZeroTimeString(), QStringLiteral("00:00:00"));
  EXPECT_EQ(pg->GetPrintoutEncoding(), TTextEncoding::Utf8);
  // The result counts calendar months and ignores the day: from 2024-01-31 to 2024-02-01 it is 0 *
  // 12 + (2 - 1) = 1.
  EXPECT_EQ(pg->DateDiffMonth("2024-01-31", "d_to"),
            QStringLiteral("(DATE_PART('year', d_to) - DATE_PART('year', '2024-01-31'::date)) * 12 + "
                           "(DATE_PART('month', d_to) - DATE_PART('month', '2024-01-31'::date))"));
}

// Names that stand inside a literal have their apostrophes doubled. A generator name is instead
// checked and refused, since in Firebird it stands in the statement as a bare identifier, where
// doubling would not help.
TEST(Drivers, CatalogueQueriesQuoteTheirNames) {
  {
    DriverScope fb(false);
    const TQueryParams e = fb->FieldExistsQueryParams("NAME'X", "T'1");
    EXPECT_EQ(e.Filter, QStringLiteral("r.RDB$RELATION_NAME='T''1' and r.RDB$FIELD_NAME='NAME''X'"));
    EXPECT_EQ(e.AllFields(), QStringLiteral("F.RDB$FIELD_TYPE"));
    EXPECT_EQ(fb->GetGeneratorNameQueryParams("A'B").Filter,
              QStringLiteral("a.RDB$TRIGGER_TYPE=1 and a.RDB$RELATION_NAME='A''B'"));
    // Blanks around the name are trimmed before the check, so they do not cause a refusal.
    const TQueryParams g = fb->GetGeneratorNextValueQueryParams(" GEN_STUDENTS_ID ");
    EXPECT_EQ(g.AllFields(), QStringLiteral("GEN_ID(GEN_STUDENTS_ID, 1)"));
    EXPECT_EQ(g.Table(), QStringLiteral("RDB$DATABASE"));
    EXPECT_THROW(fb->GetGeneratorNextValueQueryParams("G, 1) FROM RDB$DATABASE --"), EArgumentException);
    EXPECT_THROW(fb->GetGeneratorNextValueQueryParams(""), EArgumentException);
    // The argument true adds the last condition, which keeps only fields whose null flag is set on
    // the column or on its underlying field.
    const TQueryParams n = fb->GetStudentsNumericFieldsQueryParams(true);
    EXPECT_EQ(n.Filter, QStringLiteral("RF.RDB$RELATION_NAME='E_STUDENTS' AND F.RDB$FIELD_TYPE in (7,8,10,16,27) "
                                       "AND (RF.RDB$NULL_FLAG='1' or F.RDB$NULL_FLAG='1')"));
  }
  DriverScope pg(true);
  const TQueryParams e = pg->FieldExistsQueryParams("col'", "tab");
  // Postgres stores unquoted names in lower case, hence LOWER on both. The schema condition keeps
  // a table of the same name in another schema from matching.
  EXPECT_EQ(e.Filter, QStringLiteral("table_name = LOWER('tab') and column_name = LOWER('col''') and "
                                     "table_schema = current_schema()"));
  const TQueryParams g = pg->GetGeneratorNextValueQueryParams(" e_students_id_seq ");
  EXPECT_EQ(g.AllFields(), QStringLiteral("nextval('e_students_id_seq')"));
  EXPECT_EQ(g.Filter, QStringLiteral("sequence_name = 'e_students_id_seq' and sequence_schema = current_schema()"));
  // Postgres has the sequence name inside a literal, yet it too is checked instead of escaped:
  // apostrophes, blanks, brackets, a question mark and an empty name are refused.
  for (const char* bad : {"s'q", "?", "", "a b", "x')--"})
    EXPECT_THROW(pg->GetGeneratorNextValueQueryParams(QString::fromUtf8(bad)), EArgumentException) << bad;
  EXPECT_TRUE(pg->GetGeneratorNameQueryParams("t").Filter.endsWith(QStringLiteral("and table_schema = current_schema()")));
  EXPECT_TRUE(pg->GetStudentsBoolFieldsQueryParams().Filter.contains(QStringLiteral("current_schema()")));
}

TEST(Drivers, FieldTypesTable) {
  DriverScope fb(false);
  // Firebird reports types as numbers in text form. An unlisted number and an empty text both give
  // ftUnknown and raise no error.
  const std::pair<const char*, TFieldType> firebird[] = {{"7", ftSmallint}, {"8", ftInteger}, {"27", ftExtended},
                                                         {"261", ftBlob},   {"37", ftString}, {"35", ftTimeStamp},
                                                         {"", ftUnknown},   {"999", ftUnknown}};
  for (const auto& [text, type] : firebird) EXPECT_EQ(fb->GetDBFieldType(text), type) << text;
  TDatabase::ClearDriver();
  // From here on fb must not be used: it holds no driver of its own and would reach the Postgres
  // one.
  DriverScope pg(true);
  // The type names are matched with their case, and a name without a mapping gives ftUnknown.
  const std::pair<const char*, TFieldType> postgres[] = {{"character varying", ftString}, {"numeric", ftUnknown},
                                                         {"bytea", ftBlob}, {"bigint", ftLargeint},
                                                         {"timestamp without time zone", ftTimeStamp}, {"Text", ftUnknown}};
  for (const auto& [text, type] : postgres) EXPECT_EQ(pg->GetDBFieldType(text), type) << text;
}

TEST(Database, OneDriverAtATime) {
  // The test needs a start without a driver, whatever ran before it in the same process.
  TDatabase::ClearDriver();
  EXPECT_EQ(TDatabase::GetInstance(), nullptr);
  EXPECT_THROW(TDatabase(), Exception);
  // Values other than the known ones still give a driver: 7 yields Firebird.
  TDatabase::SetDriver(CreateDriverForIniValue(7));
  EXPECT_EQ(TDatabase::Driver().GetDBServerName(), QStringLiteral("firebirdsql"));
  // Replacing a driver needs ClearDriver first. The exception is caught by hand because its
  // message is checked as well, and the failure line is reached only when SetDriver does not
  // throw.
  try {
    TDatabase::SetDriver(CreateDriverForIniValue(1));
    ADD_FAILURE() << "a second driver was accepted";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Driver is already set!"));
  }
  // The driver outlives the test unless it is cleared, and no DriverScope does it here.
  TDatabase::ClearDriver();
}

// Value is what the call returns, and After is the text left behind, since the statement is
// changed in place.
struct CutCase {
  const char* Raw;
  const char* Word;
  int Value;
  const char* After;
};

TEST(Drivers, CutSQLValueTable) {
  DriverScope fb(false);
  // A word is cut only where it stands as paging at the top level: inside a literal, a quoted name
  // or a bracketed sub-select it stays, as does FIRST after NULLS. A value that is not a number
  // still goes together with its word but counts as 0, so FIRST X returns 0 and leaves no X
  // behind.
  const CutCase cases[] = {
      // The word and its value go; the blanks before and after them stay.
      {"SELECT FIRST 11 SKIP 20 A FROM T", "FIRST", 11, "SELECT  SKIP 20 A FROM T"},
      {"SELECT  SKIP 20 A FROM T", "SKIP", 20, "SELECT   A FROM T"},
      {"SELECT a FROM t LIMIT 5", "LIMIT", 5, "SELECT a FROM t "},
      {"SELECT A FROM T", "FIRST", 0, "SELECT A FROM T"},
      {"SELECT FIRST X A FROM T", "FIRST", 0, "SELECT  A FROM T"},
      {"SELECT A FROM T WHERE B = 'FIRST 5 '", "FIRST", 0, "SELECT A FROM T WHERE B = 'FIRST 5 '"},
      {"SELECT A, (SELECT FIRST 1 B FROM U) FROM T", "FIRST", 0, "SELECT A, (SELECT FIRST 1 B FROM U) FROM T"},
      {"SELECT A FROM T ORDER BY A NULLS FIRST , B", "FIRST", 0, "SELECT A FROM T ORDER BY A NULLS FIRST , B"},
      {"SELECT A AS \"LIMIT 3\" FROM T LIMIT 4", "LIMIT", 4, "SELECT A AS \"LIMIT 3\" FROM T "},
  };
  for (const CutCase& c : cases) {
    QString raw = QString::fromUtf8(c.Raw);
    const QString word = QString::fromUtf8(c.Word);
    EXPECT_EQ(TDriver::CutSQLValue(raw, word, word.size(), raw.size()), c.Value) << c.Raw;
    EXPECT_EQ(raw, QString::fromUtf8(c.After)) << c.Raw;
  }
  // The marker is cut together with everything after it, here the number and a trailing blank.
  QString raw = QStringLiteral("SELECT A FROM T{#}3 ");
  TDriver::CutSQLFieldsCount(raw);
  EXPECT_EQ(raw, QStringLiteral("SELECT A FROM T"));
}

// What the driver builds, taken apart and built again, is the same statement.
TEST(Drivers, RawSQLToQueryParamsRoundTrip) {
  for (bool pg : {false, true}) {
    DriverScope d(pg);
    TQueryParams p;
    // The fields, the filter and the EXTRACT call carry words such as WHERE and FROM where they
    // start no clause, so a plain text search would cut in the wrong place.
    p.SetFields(QStringLiteral("S.ID, S.NAME, 'a WHERE b' AS X"));
    p.SetTable(QStringLiteral("E_STUDENTS S LEFT JOIN DIC_MAJORS M ON M.CD = S.MJR"));
    p.Filter = QStringLiteral("S.NAME = 'O''Neil' AND EXTRACT(YEAR FROM S.BIRTH) > 1990");
    p.SetOrder(QStringLiteral("S.NAME DESC"));
    p.GroupBy = QStringLiteral("S.ID, S.NAME");
    p.Having = QStringLiteral("COUNT(*) > 0");
    p.RowsLimit = 10;
    p.Skip = 30;
    const QString sql = d->GetRawSQLSelectQuery(p);
    const TQueryParams back = d->RawSQLToQueryParams(sql);
    // The limit goes out as 11 and must come back as 10, so reading takes off the one that writing
    // adds. Otherwise each round trip would raise the limit.
    EXPECT_EQ(back.RowsLimit, 10);
    EXPECT_EQ(back.Skip, 30);
    // Names are compared with what p returns and not with the texts above, because the case of
    // names depends on the dialect.
    EXPECT_EQ(back.Fields(), p.Fields());
    EXPECT_EQ(back.Table(), p.Table());
    EXPECT_EQ(back.Filter, p.Filter);
    EXPECT_EQ(back.Order(), p.Order());
    EXPECT_EQ(back.GroupBy, p.GroupBy);
    EXPECT_EQ(back.Having, p.Having);
    // The second writing must give the same text to the last character, including the marker.
    EXPECT_EQ(d->GetRawSQLSelectQuery(back), sql);

    // DISTINCT given as part of the field list comes back as a property of the query.
    TQueryParams distinct;
    distinct.SetFields(QStringLiteral("DISTINCT A"));
    distinct.SetTable(QStringLiteral("T"));
    EXPECT_TRUE(d->RawSQLToQueryParams(d->GetRawSQLSelectQuery(distinct)).IsDistinct());
  }
}

// The data-rights check rewrites a SELECT through these: whatever cannot be
// taken apart must come back as an error, never as a partial statement.
TEST(Drivers, RawSQLToQueryParamsRefusesWhatItCannotTakeApart) {
  // In order: a query starting with WITH, a UNION, a second statement, a literal that never ends,
  // and a statement that is no SELECT.
  const char* refused[] = {
      "WITH X AS (SELECT ID FROM E_STUDENTS) SELECT ID FROM X{#}1",
      "SELECT A FROM T UNION SELECT PASSKEY FROM G_USERS{#}1",
      "SELECT A FROM T; DELETE FROM T{#}1",
      "SELECT A FROM T WHERE B = 'open{#}1",
      "DELETE FROM T",
  };
  for (bool pg : {false, true}) {
    DriverScope d(pg);
    for (const char* sql : refused) EXPECT_THROW(d->RawSQLToQueryParams(QString::fromUtf8(sql)), ESqlSplitError) << sql;
  }
}

TEST(Drivers, KeywordSplitterTakesOverForOddStatements) {
  DriverScope fb(false);
  // ROWS is outside the clause splitter's shape; the keyword splitter still takes the clauses.
  const TQueryParams p = fb->RawSQLToQueryParams(QStringLiteral("SELECT FIRST 6 A FROM T WHERE X = 1 ROWS 3{#}1"));
  // The driver takes one off the limit on this route as well, so FIRST 6 gives 5.
  EXPECT_EQ(p.RowsLimit, 5);
  EXPECT_EQ(p.Fields(), QStringLiteral("A"));
  EXPECT_EQ(p.Table(), QStringLiteral("T"));
  // ROWS is not recognised as a clause, so it stays at the end of the last one and is kept when
  // the statement is written again.
  EXPECT_EQ(p.Filter, QStringLiteral("X = 1 ROWS 3"));
}

}  // namespace

namespace {

// Texts glued from SQL pieces at random (fixed seed): taking them apart either
// gives parameters the driver can write again or raises the splitter's error.
TEST(Drivers, AnyTextGivesParametersOrTheSplitError) {
  // The pieces include unbalanced brackets, an unfinished literal, a line comment and an early
  // marker, so many of the glued texts are no valid SQL.
  const char* pieces[] = {"FROM ", "WHERE ", "ORDER BY ", "GROUP BY ", "HAVING ", "JOIN ", "DISTINCT ", "FIRST 5 ",
                          "SKIP 2 ", "LIMIT 3 ", "OFFSET 1 ", "UNION ", "(", ")", "'x''y' ", "'open ", "\"q\" ",
                          "-- c\n", "EXTRACT (YEAR FROM d) ", "ROWS 2 ", "a ", "b, ", "t ", ";", "{#}2", "NULLS FIRST "};
  // The seed is not reset between the dialects, so Postgres gets other texts than Firebird, but
  // each run of the test repeats the same ones.
  quint32 seed = 777;
  // The unsigned product wraps at 32 bits, as this kind of generator needs. The shift drops the
  // low bits, which repeat after few steps and would spoil the remainders taken below.
  auto next = [&seed] { return (seed = seed * 1664525u + 1013904223u) >> 8; };
  for (bool pg : {false, true}) {
    DriverScope d(pg);
    for (int i = 0; i < 2000; ++i) {
      QString sql = QStringLiteral("SELECT ");
      // Between 0 and 11 pieces, so a bare SELECT is among the possible texts.
      const int n = int(next() % 12);
      for (int k = 0; k < n; ++k) sql += QString::fromUtf8(pieces[next() % std::size(pieces)]);
      // Only the split error is an accepted outcome. Another exception leaves the try block and
      // fails the test.
      try {
        const TQueryParams p = d->RawSQLToQueryParams(sql);
        EXPECT_GE(p.RowsLimit, 0);
        d->GetRawSQLSelectQuery(p);
      } catch (const ESqlSplitError&) {
      }
    }
  }
}

}  // namespace
