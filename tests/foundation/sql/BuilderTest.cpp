/*
 * Checks the SQL text that TUpdateInsertSQL builds from the fields put into it, the IN conditions
 * that SQLInGroups cuts from a value list, and the helpers that recognise null and blank text.
 * Statements are compared as whole texts, so even a changed blank or comma fails here. The current
 * driver and SQLUserCodeHook are global state. The builder and grouping tests therefore open a
 * DriverScope first, since values such as booleans are written in the form of the current dialect,
 * and the audit test resets the hook when it is done.
 */
#include <gtest/gtest.h>

#include "foundation/sql/DbSQL.h"
#include "platform/core/DateTime.h"
#include "tests/foundation/sql/DriverScope.h"

namespace {

// One run of Fill on an empty builder serves both statements, so Insert and Update describe the
// same fields. Both texts assume table T, and Update assumes the condition ID=1.
struct PutCase {
  const char* Name;
  std::function<void(TUpdateInsertSQL&)> Fill;
  const char* Insert;
  const char* Update;
};

class BuilderTable : public ::testing::TestWithParam<PutCase> {};

TEST_P(BuilderTable, Statements) {
  DriverScope fb(false);
  const PutCase& c = GetParam();
  TUpdateInsertSQL b;
  c.Fill(b);
  EXPECT_EQ(b.GetInsertSQL(QStringLiteral("T")), QString::fromUtf8(c.Insert));
  EXPECT_EQ(b.GetUpdateSQL(QStringLiteral("T"), QStringLiteral("ID=1")), QString::fromUtf8(c.Update));
}

// The INSERT text ends without a semicolon, the UPDATE text with one. PutNull shows only in the
// UPDATE (X=NULL), whereas a raw NULL is written in both. Column names are upper-cased before they
// are compared, so putting "a" after "A" replaces the value and keeps the first place.
INSTANTIATE_TEST_SUITE_P(
    Values, BuilderTable,
    ::testing::Values(
        PutCase{"ApostropheDoubled", [](auto& b) { b.Put("name", "O'Neil"); }, "INSERT INTO T (NAME) VALUES ('O''Neil')",
                "UPDATE T SET NAME='O''Neil' WHERE ID=1;"},
        PutCase{"TextIsExact", [](auto& b) { b.Put("A", "'quoted' and \"double\""); },
                "INSERT INTO T (A) VALUES ('''quoted'' and \"double\"')",
                "UPDATE T SET A='''quoted'' and \"double\"' WHERE ID=1;"},
        PutCase{"NullTextStaysText", [](auto& b) { b.Put("A", "NULL"); b.Put("B", "null"); },
                "INSERT INTO T (A, B) VALUES ('NULL', 'null')", "UPDATE T SET A='NULL', B='null' WHERE ID=1;"},
        PutCase{"TypedNull", [](auto& b) { b.Put("A", 1); b.PutNull("X"); }, "INSERT INTO T (A) VALUES ('1')",
                "UPDATE T SET A='1', X=NULL WHERE ID=1;"},
        PutCase{"RawNull", [](auto& b) { b.Put("X", "NULL", true); }, "INSERT INTO T (X) VALUES (NULL)",
                "UPDATE T SET X=NULL WHERE ID=1;"},
        PutCase{"EmptyText", [](auto& b) { b.Put("X", ""); }, "INSERT INTO T (X) VALUES ('')",
                "UPDATE T SET X='' WHERE ID=1;"},
        PutCase{"RePutKeepsFirstPlace", [](auto& b) { b.Put("A", 5); b.Put("B", "x"); b.Put("a", 6); },
                "INSERT INTO T (A, B) VALUES ('6', 'x')", "UPDATE T SET A='6', B='x' WHERE ID=1;"},
        PutCase{"RawKeptPerColumn",
                [](auto& b) {
                  // The third argument marks the value as raw SQL, written without apostrophes.
                  // The mark belongs to this column alone.
                  b.Put("ID", "GEN_ID(GEN_T, 1)", true);
                  b.Put("NAME", "GEN_ID(x)");
                  b.Put("NAME", "again");  // re-putting one column leaves the other raw
                },
                "INSERT INTO T (ID, NAME) VALUES (GEN_ID(GEN_T, 1), 'again')",
                "UPDATE T SET ID=GEN_ID(GEN_T, 1), NAME='again' WHERE ID=1;"},
        PutCase{"NumbersAndFlags",
                [](auto& b) {
                  // This is 2^53 + 1, which a double cannot hold: a detour through double would
                  // print 9007199254740992.
                  b.Put("BIG", qint64(9007199254740993LL));
                  b.Put("F", 2.5);
                  b.Put("OK", true);
                  b.Put("N", QStringList{"a", "b"}.size());
                  // The largest unsigned 64-bit value, 2^64 - 1; passing through a signed type
                  // would print -1.
                  b.Put("U", 18446744073709551615ull);
                },
                "INSERT INTO T (BIG, F, OK, N, U) VALUES ('9007199254740993', '2.5000', 'T', '2', '18446744073709551615')",
                "UPDATE T SET BIG='9007199254740993', F='2.5000', OK='T', N='2', U='18446744073709551615' WHERE ID=1;"},
        PutCase{"Dates",
                [](auto& b) {
                  // PutDate drops the time of day and PutDT keeps it, from the same input.
                  b.PutDate("D", EncodeDateTime(2024, 2, 29, 13, 5, 7, 0));
                  b.PutDT("DT", EncodeDateTime(2024, 2, 29, 13, 5, 7, 0));
                  b.PutDate_Str("DS", "2024-03-01 10:00:00");
                  // The text null and a blank text add no column, so NONE and TS appear in neither
                  // statement.
                  b.PutDate_Str("NONE", "null");
                  b.PutTS_Str("TS", " ");
                },
                "INSERT INTO T (D, DT, DS) VALUES ('2024-02-29', '2024-02-29 13:05:07.0', '2024-03-01')",
                "UPDATE T SET D='2024-02-29', DT='2024-02-29 13:05:07.0', DS='2024-03-01' WHERE ID=1;"},
        PutCase{"PolishLetters", [](auto& b) { b.Put("miasto", "Łódź"); }, "INSERT INTO T (MIASTO) VALUES ('Łódź')",
                "UPDATE T SET MIASTO='Łódź' WHERE ID=1;"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(Builder, ReadingBack) {
  DriverScope pg(true);
  TUpdateInsertSQL b;
  b.Put("Name", " O'Neil ");
  b.PutNull("GONE");
  b.PutTS_Str("T", "null");
  // Names are found regardless of case. A column put as null, or one skipped because its text was
  // null, does not count as set.
  EXPECT_TRUE(b.IsFieldSet("name"));
  EXPECT_FALSE(b.IsFieldSet("GONE"));
  EXPECT_FALSE(b.IsFieldSet("T"));
  // SafeValue trims the blanks but does not double the apostrophe, so its result is not a quoted
  // SQL literal.
  EXPECT_EQ(b.SafeValue("NAME"), QStringLiteral("O'Neil"));
  // A missing column and a null column both read as the text NULL here, while GetFieldValue gives
  // an empty string for a missing one.
  EXPECT_EQ(b.SafeValue("missing"), QStringLiteral("NULL"));
  EXPECT_EQ(b.SafeValue("GONE"), QStringLiteral("NULL"));
  EXPECT_EQ(b.GetFieldValue("missing"), QString());
  b.Put("OK", false);
  EXPECT_EQ(b.SafeValue("OK"), QStringLiteral("f"));
  b.Init();
  EXPECT_EQ(b.Fields(), QString());
  // The bad date must throw before the column is stored, so a caller that catches the error finds
  // no half-made field.
  EXPECT_THROW(b.PutDate_Str("D", "31-31-2024"), EConvertError);
  EXPECT_FALSE(b.IsFieldSet("D"));
  EXPECT_THROW(b.Put(" ", "x"), EArgumentException);
}

TEST(Builder, AuditColumnsByName) {
  DriverScope fb(false);
  SQLUserCodeHook = [] { return QStringLiteral("42"); };
  TUpdateInsertSQL b;
  // The value contains the name of an audit column. The footer must look at column names only, or
  // it would wrongly take CREATE_USER as already put.
  b.Put("NOTE", "CREATE_USER was here");
  EXPECT_EQ(b.GetInsertSQL("T", tfWithFooter),
            QStringLiteral("INSERT INTO T (NOTE,CREATE_USER,CREATE_TIME) VALUES ('CREATE_USER was here','42','NOW')"));
  EXPECT_EQ(b.GetUpdateSQL("T", "ID=1", tfWithFooter),
            QStringLiteral("UPDATE T SET NOTE='CREATE_USER was here',CHANGE_USER='42', CHANGE_TIME='NOW' WHERE ID=1;"));
  // With the user columns put by the caller, the footer adds neither a user nor a time column to
  // the INSERT.
  b.Put("CREATE_USER", 7);
  b.Put("CHANGE_USER", 7);
  EXPECT_EQ(b.GetInsertSQL("T", tfWithFooter),
            QStringLiteral("INSERT INTO T (NOTE, CREATE_USER, CHANGE_USER) VALUES ('CREATE_USER was here', '7', '7')"));
  EXPECT_EQ(b.GetInsertReturningSQL("T", "id"),
            QStringLiteral("INSERT INTO T (NOTE, CREATE_USER, CHANGE_USER) VALUES ('CREATE_USER was here', '7', '7') RETURNING ID"));
  // The user code comes from outside the builder, so its apostrophe is doubled like that of a put
  // value.
  SQLUserCodeHook = [] { return QStringLiteral("x'y"); };
  TUpdateInsertSQL c;
  c.Put("A", 1);
  EXPECT_EQ(c.GetUpdateSQL("T", "ID=1", tfWithFooter),
            QStringLiteral("UPDATE T SET A='1',CHANGE_USER='x''y', CHANGE_TIME='NOW' WHERE ID=1;"));
  // Without a hook the user code is written as 0. Clearing it also keeps this lambda out of later
  // tests, because the hook is global.
  SQLUserCodeHook = nullptr;
  EXPECT_EQ(c.GetInsertSQL("T", tfWithFooter), QStringLiteral("INSERT INTO T (A,CREATE_USER,CREATE_TIME) VALUES ('1','0','NOW')"));
}

TEST(Builder, UpdateWithoutConditionNeedsTheFlag) {
  DriverScope fb(false);
  TUpdateInsertSQL b;
  EXPECT_EQ(b.UpdateCount("T", "ID=1"), 0);  // nothing put: nothing sent
  b.Put("A", 1);
  // A condition of blanks counts as none: the result is -1, distinct from the 0 for nothing put.
  EXPECT_EQ(b.UpdateCount("T", "  "), -1);
  EXPECT_EQ(b.Fields(), QString());  // cleaned
}

TEST(InGroups, GroupSizesAndValidation) {
  DriverScope fb(false);
  // Gives n consecutive numbers joined by commas, such as 1,2,3 for n = 3.
  auto values = [](int n, int from = 1) {
    QStringList v;
    for (int i = 0; i < n; ++i) v << QString::number(from + i);
    return v.join(u',');
  };
  // The first group takes up to 1301 values and later ones up to 1300, so 2602 values split into
  // 1301 + 1300 + 1.
  const std::pair<int, std::vector<int>> sizes[] = {{1, {1}}, {1301, {1301}}, {1302, {1301, 1}}, {2601, {1301, 1300}},
                                                    {2602, {1301, 1300, 1}}};
  for (const auto& [n, expected] : sizes) {
    const QStringList groups = SQLInGroups("ID", values(n));
    // This has to stop the test on a mismatch, because the loop below indexes expected by group
    // number.
    ASSERT_EQ(groups.size(), int(expected.size())) << n;
    for (int g = 0; g < groups.size(); ++g) {
      EXPECT_TRUE(groups[g].startsWith("ID IN (")) << n;
      EXPECT_TRUE(groups[g].endsWith(u')')) << n;
      EXPECT_EQ(groups[g].count(u',') + 1, expected[g]) << n << " group " << g;
    }
  }
  EXPECT_TRUE(SQLInGroups("ID", "  ").isEmpty());
  // A comma inside a literal does not separate values, and the blanks between values are dropped.
  EXPECT_EQ(SQLInGroups("K", "'a,b', 'O''Neil', -3"), QStringList{"K IN ('a,b','O''Neil',-3)"});
  for (const char* bad : {"1, 2); DROP TABLE T; --", "1,,2", "SELECT ID FROM U", "'a' || 'b'", "1.5", "x"})
    EXPECT_THROW(SQLInGroups("ID", bad), EArgumentException) << bad;
}

TEST(ValueTests, NullAndBlank) {
  EXPECT_TRUE(IsNULL("null"));
  EXPECT_TRUE(IsNULL("NuLL"));
  // IsNULL ignores case but does not trim. IsEmptyOrNULL accepts text of blanks only, yet does not
  // trim around the word null.
  EXPECT_FALSE(IsNULL(" NULL"));
  EXPECT_TRUE(IsEmptyOrNULL("   "));
  EXPECT_FALSE(IsEmptyOrNULL(" null "));
  EXPECT_TRUE(IsBlank("\t "));
}

}  // namespace
