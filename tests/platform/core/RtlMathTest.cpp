/*
 * Checks the rounding, scaling and comparing functions, mostly against tables of expected values,
 * with halves, negative numbers and range ends as the chosen cases. The tests share no state and
 * can run in any order.
 */
#include "platform/core/RtlMath.h"
#include "platform/core/SysUtils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

// Round takes halves to the even neighbour: 0.5 gives 0, 1.5 gives 2. The last row is 2^52+1,
// where a rounding done by adding 0.5 would land one too high.
TEST(RtlMath, RoundTruncFloorCeil) {
  struct {
    double Value;
    qint64 Round, Trunc, Floor, Ceil;
  } cases[] = {
      {0.5, 0, 0, 0, 1},     {1.5, 2, 1, 1, 2},      {2.5, 2, 2, 2, 3},     {3.5, 4, 3, 3, 4},
      {-0.5, 0, 0, -1, 0},   {-1.5, -2, -1, -2, -1}, {-2.5, -2, -2, -3, -2}, {2.4999999, 2, 2, 2, 3},
      {2.5000001, 3, 2, 2, 3}, {-2.7, -3, -2, -3, -2}, {0, 0, 0, 0, 0},
      {4503599627370497.0, 4503599627370497LL, 4503599627370497LL, 4503599627370497LL, 4503599627370497LL},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Round(c.Value), c.Round) << c.Value;
    EXPECT_EQ(Trunc(c.Value), c.Trunc) << c.Value;
    EXPECT_EQ(Floor(c.Value), c.Floor) << c.Value;
    EXPECT_EQ(Ceil(c.Value), c.Ceil) << c.Value;
  }
  for (double bad : {std::nan(""), std::numeric_limits<double>::infinity(), 1e19, -1e19}) {
    EXPECT_THROW(Round(bad), EInvalidOp);
    EXPECT_THROW(Trunc(bad), EInvalidOp);
  }
  EXPECT_EQ(Trunc(-9223372036854775808.0), std::numeric_limits<qint64>::min());
}

TEST(RtlMath, IntAndFrac) {
  EXPECT_EQ(Int(-2.75), -2.0);
  EXPECT_EQ(Frac(-2.75), -0.75);
  EXPECT_EQ(Frac(3.25), 0.25);
}

// Digit is a power of ten: 3 rounds to thousands, -2 to hundredths. RoundTo sends ties to even,
// SimpleRoundTo sends them upwards, so 2.5 gives 3 and -2.5 gives -2.
TEST(RtlMath, RoundToAndSimpleRoundTo) {
  struct {
    double Value;
    int Digit;
    double RoundTo, Simple;
  } cases[] = {
      {1234567, 3, 1235000, 1235000}, {1.234, -2, 1.23, 1.23},   {1.235, -2, 1.24, 1.24},
      {-0.375, -2, -0.38, -0.37},     {2.5, 0, 2, 3},            {-2.5, 0, -2, -2},
      {0.125, -2, 0.12, 0.13},        {1500, 3, 2000, 2000},     {2500, 3, 2000, 3000},
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(RoundTo(c.Value, c.Digit), c.RoundTo) << c.Value << " " << c.Digit;
    EXPECT_DOUBLE_EQ(SimpleRoundTo(c.Value, c.Digit), c.Simple) << c.Value << " " << c.Digit;
  }
  EXPECT_THROW(RoundTo(1, 38), EArgumentOutOfRangeException);
}

// Halves go away from zero, so 3*1/2 gives 2 and -3*1/2 gives -2. A zero divisor or a result
// beyond int gives -1, while the product alone may pass the int range.
TEST(RtlMath, MulDiv) {
  struct {
    int A, B, C, Expected;
  } cases[] = {
      {8, 96, 72, 11},       {9, 96, 72, 12},  {10, 96, 72, 13}, {-8, 96, 72, -11},
      {3, 1, 2, 2},          {-3, 1, 2, -2},   {5, 3, 0, -1},    {2147483647, 2, 1, -1},
      {2147483647, 2, 2, 2147483647}, {-2147483647 - 1, 1, 1, -2147483647 - 1}, {7, -1, -1, 7},
  };
  for (const auto& c : cases) EXPECT_EQ(MulDiv(c.A, c.B, c.C), c.Expected) << c.A << "*" << c.B << "/" << c.C;
}

TEST(RtlMath, SameValue) {
  EXPECT_TRUE(SameValue(0.1 + 0.2, 0.3));
  EXPECT_FALSE(SameValue(1.0, 1.0001));
  EXPECT_TRUE(SameValue(1.0, 1.05, 0.1));
  EXPECT_TRUE(IsZero(1e-13));
  EXPECT_FALSE(IsZero(1e-6));
}
