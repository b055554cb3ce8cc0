/*
 * Checks that one list item keeps a value as an integer and as a double together with its kind,
 * whichever add call stored it. Dates follow the same rule: the day number is the integer form,
 * and a time of day such as .75 survives only in the double.
 */
#include "foundation/text/LibUList.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(TUList, KeepsBothFormsAndTheKind) {
  TUList list;
  list.Add(7);
  list.Add(-2.75);
  list.AddDate(EncodeDate(2024, 5, 1));
  list.AddDT(TDateTime(45413.75));
  ASSERT_EQ(list.Count(), 4);

  struct Expected {
    qint32 i;
    double d;
    TUItemKind kind;
  } expected[] = {
      {7, 7.0, TUItemKind::ikInteger},
      {-2, -2.75, TUItemKind::ikDouble},
      {45413, 45413.0, TUItemKind::ikDateTime},
      {45413, 45413.75, TUItemKind::ikDateTime},
  };
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(list.FItems[size_t(k)].iVal, expected[k].i);
    EXPECT_DOUBLE_EQ(list.FItems[size_t(k)].dVal, expected[k].d);
    EXPECT_EQ(list.FItems[size_t(k)].ItemKind, expected[k].kind);
  }
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
}

// The fraction is cut toward zero, so -0.9 becomes 0. NaN cannot be ordered against the limits, so
// it has its own result, 0.
TEST(TUList, DoublesOutsideTheIntegerRangeAreClamped) {
  struct Case {
    double value;
    qint32 expected;
  } cases[] = {
      {1e10, std::numeric_limits<qint32>::max()},
      {-1e10, std::numeric_limits<qint32>::min()},
      {2147483647.9, std::numeric_limits<qint32>::max()},
      {-2147483648.5, std::numeric_limits<qint32>::min()},
      {INFINITY, std::numeric_limits<qint32>::max()},
      {std::nan(""), 0},
      {-0.9, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    TUList list;
    list.Add(c.value);
    EXPECT_EQ(list.FItems[0].iVal, c.expected);
  }
}
