#include <gtest/gtest.h>

#include "foundation/sql/Driver.SQLParser.Parser.h"
#include "platform/sql/SqlTokenizer.h"
#include "tests/foundation/sql/DriverScope.h"

namespace {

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
  const TQueryParams p = c.Postgres ? TSQLSelectParser::ParsePostgresSQL(sql) : TSQLSelectParser::ParseFirebirdSQL(sql);
  EXPECT_EQ(p.Fields(), d->CharCase(QString::fromUtf8(c.Fields)));
  EXPECT_EQ(p.Table(), d->CharCase(QString::fromUtf8(c.Table)));
  EXPECT_EQ(p.Filter, QString::fromUtf8(c.Filter));
  EXPECT_EQ(p.Order(), d->CharCase(QString::fromUtf8(c.Order)));
  EXPECT_EQ(p.GroupBy, QString::fromUtf8(c.GroupBy));
  EXPECT_EQ(p.Having, QString::fromUtf8(c.Having));
  EXPECT_EQ(p.RowsLimit, c.Limit);
  EXPECT_EQ(p.Skip, c.Skip);
}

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
        LegacyCase{"NoWhere", false, "SELECT A FROM T ORDER BY A", "A", "T", "", "A", "", "", 0, 0}),
    [](const auto& info) { return std::string(info.param.Name); });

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

}  // namespace
