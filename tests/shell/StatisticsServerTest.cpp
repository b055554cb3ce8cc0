// A stored statistic of the demo data read from G_STATS on both databases,
// its parameter asked for, and the window's statement run as it is built.

#include "shell/tools/taStatistics.h"
#include "tests/support/LoggedInFixture.h"

#include <optional>

namespace {

// Runs ExecuteStat on statistics stored in the database, with the two windows it would open
// replaced by hooks. ShowStatistics keeps the finished arguments in Shown, while
// GetPluginParamValues notes the question in Asked and replies from Answer and Cancel. A test sets
// the reply first, calls ExecuteStat and then checks the arguments. CountOf also runs From and
// Where on the server, so a clause must be valid SQL there as well as match the expected text.
class StatisticsServerTest : public LoggedInTest {
protected:
  void SetUp() override {
    LoggedInTest::SetUp();
    // A failed ASSERT in the base SetUp only returns from that function, so the failure has to be
    // asked for here.
    if (HasFatalFailure()) return;
    ShowStatistics = [this](const TStatisticsArgs& A) { Shown = A; };
    GetPluginParamValues = [this](const QString&, const QString& ANames, const QString& ATypes, const QString&,
                                  const QString&, const QString&, const QString&, const QString&, QString& AShown,
                                  QString& AResults) {
      Asked << ANames + ":" + ATypes;
      AShown = Answer;
      AResults = Answer;
      return !Cancel;
    };
  }
  void TearDown() override {
    // Both hooks capture this fixture and outlive it, so left in place they would point into a
    // destroyed object.
    ShowStatistics = nullptr;
    GetPluginParamValues = nullptr;
    LoggedInTest::TearDown();
  }
  QString StatID(const char* AName) {
    return DirectValue(QStringLiteral("SELECT ID FROM G_STATS WHERE NAME='%1'").arg(AName));
  }
  QString CountOf(const TStatisticsArgs& A) {
    return DirectValue("SELECT COUNT(*) FROM " + A.From + " WHERE " + A.Where);
  }
  std::optional<TStatisticsArgs> Shown;
  QStringList Asked;
  QString Answer;
  bool Cancel = false;
};

TEST_P(StatisticsServerTest, APlainStatisticFiltersByTheCallersCondition) {
  ExecuteStat(StatID("Studenci wg wydziałów"), "S.FAC=1 and (ID<100)", QString(), "S");
  ASSERT_TRUE(Shown);
  EXPECT_EQ(Shown->Title, "Liczba studentów wg wydziałów");
  EXPECT_EQ(Shown->From, "E_STUDENTS S");
  EXPECT_EQ(Shown->Where, "S.FAC=1 AND (S.ID<100)");
  EXPECT_EQ(CountOf(*Shown), DirectValue("SELECT COUNT(*) FROM E_STUDENTS WHERE FAC=1 AND ID<100"));
  EXPECT_TRUE(Asked.isEmpty());
}

TEST_P(StatisticsServerTest, AParameterWithAQuoteReachesTheSQLDoubled) {
  const QString name = DirectValue("SELECT NAME FROM E_STUDENTS WHERE ALBUM='100000'");
  Answer = name;
  // The caller's condition holds for each row with a FAC, so it is joined in without narrowing the
  // count by name.
  ExecuteStat(StatID("Studenci o nazwisku"), "S.FAC=S.FAC", QString(), "S");
  ASSERT_TRUE(Shown);
  EXPECT_EQ(Asked, QStringList({"NAZWISKO:STRING"}));
  EXPECT_EQ(Shown->Title, "Studenci o nazwisku " + name);
  EXPECT_EQ(CountOf(*Shown), DirectValue("SELECT COUNT(*) FROM E_STUDENTS WHERE NAME='" + name + "'"));

  // Without the reset, the ASSERT below would pass on the arguments of the first run.
  Shown.reset();
  Answer = "O'Brien";
  ExecuteStat(StatID("Studenci o nazwisku"), QString(), QString(), "S");
  ASSERT_TRUE(Shown);
  EXPECT_EQ(Shown->Where, "S.NAME = 'O''Brien'");
  EXPECT_EQ(CountOf(*Shown), "0");
  EXPECT_EQ(Msgs->Boxes(), QStringList());
}

TEST_P(StatisticsServerTest, NothingOpensWithoutTheStatisticOrItsParameters) {
  ExecuteStat("999999", QString(), QString(), "S");
  EXPECT_FALSE(Shown);
  ExecuteStat("1' OR '1'='1", QString(), QString(), "S");
  EXPECT_FALSE(Shown);
  Cancel = true;
  ExecuteStat(StatID("Studenci o nazwisku"), QString(), QString(), "S");
  EXPECT_FALSE(Shown);
  // The two unknown IDs stop before the question, so the one entry comes from the cancelled run.
  EXPECT_EQ(Asked.size(), 1);
}

INSTANTIATE_TEST_SUITE_P(Db, StatisticsServerTest, ::testing::Bool(), LoggedInTest::Name);

}  // namespace
