// The whole-row check the edit windows' tests use (tests/support/RoundTrip.h)
// on both databases: every column read, a changed column named (a null made
// empty text too), the audit columns left out, a row gone named whole.

#include "tests/foundation/sql/SqlServerFixture.h"
#include "tests/support/RoundTrip.h"

namespace {

class RoundTripServerTest : public SqlServerTest {};

TEST_P(RoundTripServerTest, NamesTheChangedColumnsOfTheWholeRow) {
  CreateTable("T_TRIP", "ID INTEGER NOT NULL, NAME VARCHAR(20), NOTE VARCHAR(20), FLAG CHAR(1), CHANGE_USER INTEGER, "
                        "CHANGE_TIME TIMESTAMP");
  ASSERT_TRUE(Direct("INSERT INTO T_TRIP (ID, NAME, NOTE, FLAG, CHANGE_USER) VALUES (1, 'O''Brien', NULL, 'T', 5)")
                  .startsWith("OK"));
  TRoundTrip trip(*Server, "T_TRIP", "ID = 1");
  EXPECT_EQ(trip.Before().Names, (QStringList{"ID", "NAME", "NOTE", "FLAG", "CHANGE_USER", "CHANGE_TIME"}));
  EXPECT_EQ(trip.Before().Value("NAME"), "O'Brien");
  EXPECT_EQ(trip.Changed(), QStringList());
  const struct {
    const char* Name;
    const char* Set;
    QStringList Changed;
  } cases[] = {
      {"audit columns only", "CHANGE_USER = 6, CHANGE_TIME = CURRENT_TIMESTAMP", {}},
      {"a null made empty text", "NOTE = ''", {"NOTE"}},
      {"two columns", "NAME = 'Nowak', FLAG = 'N'", {"NAME", "NOTE", "FLAG"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    ASSERT_TRUE(Direct(QString("UPDATE T_TRIP SET %1 WHERE ID = 1").arg(c.Set)).startsWith("OK"));
    EXPECT_EQ(trip.Changed(), c.Changed) << trip.Differences().toStdString();
  }
  trip.Reset();
  EXPECT_EQ(trip.Changed(), QStringList());
  ASSERT_TRUE(Direct("DELETE FROM T_TRIP WHERE ID = 1").startsWith("OK"));
  EXPECT_EQ(trip.Changed(), (QStringList{"ID", "NAME", "NOTE", "FLAG"})) << "a row gone differs in every column but the audit ones";
}

INSTANTIATE_TEST_SUITE_P(Dialects, RoundTripServerTest, ::testing::Values(false, true), DialectName);

}  // namespace
