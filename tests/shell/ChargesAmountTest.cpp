// The exact amounts of the charge routines: read from the server's text,
// written with four decimals for amounts and two for the sums.

#include "platform/core/SysUtils.h"
#include "shell/tools/taTools_Charges.h"

#include <gtest/gtest.h>

namespace {

// Pins down the charge amount type as whole ten-thousandths in a 64-bit integer. Text is parsed
// into units, units are written back with four or two decimals, and sums are compared for exact
// equality. Parse answers unusable text with an empty optional, while ParseE throws.
TEST(ChargesAmountTest, ReadsTheServersTexts) {
  struct TCase {
    const char* Text;
    std::optional<qint64> Units;
  };
  // "12.5" and "12,5" both give 125000 units. A fifth decimal is accepted only when it loses
  // nothing: "0.30000" is 3000, "0.00001" is refused. Fourteen whole digits are the limit.
  const TCase cases[] = {
      {"", 0},           {"null", 0},          {"NULL", 0},          {"  7 ", 70000},     {"12.5", 125000},
      {"12,5", 125000},  {"-0.1000", -1000},   {"+3.0001", 30001},   {"0.30000", 3000},   {".5", 5000},
      {"5.", 50000},     {"99999999999999.9999", 999999999999999999LL},
      {"0.00001", std::nullopt}, {"1.2.3", std::nullopt}, {"1e2", std::nullopt}, {"abc", std::nullopt},
      {"-", std::nullopt},       {".", std::nullopt},     {"1 000", std::nullopt}, {"100000000000000", std::nullopt},
      {"1; DROP TABLE C_DETAILS", std::nullopt},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Text);
    const auto a = TChargeAmount::Parse(QString::fromUtf8(c.Text));
    ASSERT_EQ(a.has_value(), c.Units.has_value());
    if (a) {
      EXPECT_EQ(a->Units(), *c.Units);
    }
  }
  EXPECT_THROW(TChargeAmount::ParseE(QStringLiteral("x"), QStringLiteral("AMOUNT")), EConvertError);
}

TEST(ChargesAmountTest, WritesFourDecimalsForAmountsAndTwoForSums) {
  struct TCase {
    qint64 Units;
    const char* Four;
    const char* Two;
  };
  // Two decimals round half away from zero: 123450 units (12.3450) give 12.35, 123449 give 12.34.
  // A negative that rounds to nothing, such as -49, loses its sign.
  const TCase cases[] = {
      {0, "0.0000", "0.00"},          {125000, "12.5000", "12.50"},    {-1000, "-0.1000", "-0.10"},
      {123456, "12.3456", "12.35"},   {123450, "12.3450", "12.35"},    {-123450, "-12.3450", "-12.35"},
      {123449, "12.3449", "12.34"},   {-49, "-0.0049", "0.00"},        {1, "0.0001", "0.00"},
      {999999999999999999LL, "99999999999999.9999", "100000000000000.00"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Units);
    EXPECT_EQ(TChargeAmount::FromUnits(c.Units).SQL4(), QLatin1String(c.Four));
    EXPECT_EQ(TChargeAmount::FromUnits(c.Units).SQL2(), QLatin1String(c.Two));
  }
}

// In binary floating point 0.1 + 0.2 differs from 0.3; in units it is 1000 + 2000 = 3000.
TEST(ChargesAmountTest, TenthsAddUpExactly) {
  const auto tenth = *TChargeAmount::Parse(QStringLiteral("0.1"));
  const auto fifth = *TChargeAmount::Parse(QStringLiteral("0.2"));
  EXPECT_EQ(tenth + fifth, *TChargeAmount::Parse(QStringLiteral("0.3")));
  EXPECT_TRUE((*TChargeAmount::Parse(QStringLiteral("0.3")) - tenth - fifth).IsZero());
  EXPECT_EQ(TChargeAmount::FromUnits(-1000).Abs(), tenth);
}

}  // namespace
