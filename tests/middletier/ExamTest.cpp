// Mark scales and the derived values of a test attempt, without a server.
#include <gtest/gtest.h>

#include "middletier/DataModel.EL.ExamCard.h"
#include "middletier/DataModel.EL.ExamMark.h"

namespace {

// Builds mark scales and attempts in memory and checks the lookups on them. Scale adds the records
// in the order given, which in these cases is also their index order.
TExamMarkDict Scale(std::initializer_list<TExamMarkRecord> ARecords) {
  TExamMarkDict d;
  for (const TExamMarkRecord& r : ARecords) d.AddRecord(r);
  return d;
}

}  // namespace

TEST(ExamMarkDict, ScoreToMarkIncludesBothEndsAndLeavesGapsEmpty) {
  const TExamMarkDict scale =
      Scale({{1, 1, "2", {0, 50}}, {2, 2, "3", {50.5f, 70}}, {3, 3, "5", {70.5f, 100}}});
  const struct {
    float Score;
    const char* Mark;
  } cases[] = {{0, "2"}, {50, "2"}, {50.25f, ""}, {50.5f, "3"}, {70, "3"}, {70.5f, "5"}, {100, "5"}, {100.5f, ""},
               {-1, ""}};
  // 50.25 is above 50 and below 50.5, so no range takes it; 100.5 and -1 lie outside the whole
  // scale.
  for (const auto& c : cases) EXPECT_EQ(scale.GetMarkFromScore(c.Score), c.Mark) << c.Score;
}

TEST(ExamMarkDict, OverlappingRangesTheEarlierMarkWins) {
  // 55 fits both 0 to 60 and 50 to 100, while 61 fits only the second.
  const TExamMarkDict scale = Scale({{7, 1, "A", {0, 60}}, {8, 2, "B", {50, 100}}});
  EXPECT_EQ(scale.GetMarkFromScore(55), "A");
  EXPECT_EQ(scale.GetMarkFromScore(61), "B");
}

TEST(ExamMarkDict, ScoreRangeOfAMarkAndChoices) {
  // Two records share ID 2 on purpose: the range lookup ends with 71 to 80, but the choices still
  // list all three records.
  const TExamMarkDict scale = Scale({{1, 1, "2", {0, 50}}, {2, 2, "3", {50.5f, 70}}, {2, 3, "3+", {71, 80}}});
  TMarkScoreRange range{-5, -5};
  scale.GetScoreRangeFromMark(9, range);
  EXPECT_EQ(range.MinValue, -5) << "an unknown mark leaves the range as it was";
  scale.GetScoreRangeFromMark(2, range);
  EXPECT_EQ(range.MinValue, 71) << "the last record of that ID";
  EXPECT_EQ(range.MaxValue, 80);
  const TMarkChoices choices = scale.GetMarkChoices();
  ASSERT_EQ(choices.size(), 3);
  EXPECT_EQ(choices[1], qMakePair(2, QString("3")));
}

TEST(ExamCard, TimeSpendAndMarkWithoutADefinition) {
  TExamCard card;
  EXPECT_EQ(card.TimeSpend().Value(), 0) << "never started";
  EXPECT_EQ(card.Mark(), "") << "no definition, no scale";
  card.StartTime = EncodeDateTime(2025, 11, 3, 10, 0, 0, 0);
  card.EndTime = EncodeDateTime(2025, 11, 3, 10, 12, 30, 0);
  EXPECT_EQ(FormatDateTime("hh:nn:ss", card.TimeSpend()), "00:12:30");
  card.EndTime = 0;
  // The expected value is computed at run time, because it grows with the current date.
  EXPECT_DOUBLE_EQ(card.TimeSpend().Value(), Date().Value() - card.StartTime.Value())
      << "an unfinished attempt runs to the start of today";
}
