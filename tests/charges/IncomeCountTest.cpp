// The family income counts: the income per person per month with and
// without deductions, a member's period, a period out of range, the net of
// the general terms and the health contribution, the rounding of a share.

#include <gtest/gtest.h>

#include "charges/plugins/taChrgCountIncome.h"

namespace {

TChargeAmount IncA(const char* AText) { return *TChargeAmount::Parse(QString::fromLatin1(AText)); }

TEST(IncomeCountTest, PerPersonPerMonth) {
  struct TCase {
    const char* Name;
    QList<TIncomeRow> Rows;
    const char* Deduction;
    const char* PerPerson;
    const char* After;
  };
  const QList<TIncomeRow> family{{"Wnioskodawca", IncA("24000"), IncA("0"), 12}, {"Ojciec", IncA("36000"), IncA("0"), 12}};
  for (const TCase& c : {TCase{"two members", family, "0", "2500", "60000"},
                         TCase{"a deduction of 600", family, "600", "2200", "59400"},
                         TCase{"six months", {{"Matka", IncA("6000"), IncA("0"), 6}}, "0", "1000", "6000"},
                         TCase{"lost income", {{"Matka", IncA("12000"), IncA("1200"), 12}}, "0", "900", "10800"}}) {
    const TIncomeCount r = CountIncome(c.Rows, IncA(c.Deduction), IncA("0"));
    ASSERT_TRUE(r.PerPerson.has_value()) << c.Name;
    EXPECT_EQ(*r.PerPerson, IncA(c.PerPerson)) << c.Name;
    EXPECT_EQ(r.AfterDeductions, IncA(c.After)) << c.Name;
    EXPECT_TRUE(r.BadPeriods.isEmpty()) << c.Name;
  }
  EXPECT_FALSE(CountIncome({}, IncA("0"), IncA("0")).PerPerson.has_value());
}

TEST(IncomeCountTest, APeriodOutOfRangeIsLeftOutAndNamed) {
  const TIncomeCount r =
      CountIncome({{"Jan", IncA("1200"), IncA("0"), 0}, {"Anna", IncA("2400"), IncA("0"), 12}, {"Ewa", IncA("10"), IncA("0"), 100}},
                  IncA("0"), IncA("0"));
  EXPECT_EQ(r.BadPeriods, (QStringList{"Jan", "Ewa"}));
  EXPECT_EQ(r.Monthly, IncA("200"));
  EXPECT_EQ(r.Persons, 3);
  EXPECT_EQ(r.Sum, IncA("3610"));
}

TEST(IncomeCountTest, NetHealthAndShares) {
  EXPECT_EQ(IncomeNet(IncA("5000"), IncA("300"), IncA("400"), IncA("700")), IncA("3600"));
  EXPECT_EQ(IncomeHealth(IncA("9"), IncA("5000"), IncA("700")), IncA("387"));
  EXPECT_EQ(IncomeHealth(IncA("9"), IncA("500"), IncA("700")), IncA("0"));
  EXPECT_EQ(IncomeHealth(IncA("7.75"), IncA("1234.56"), IncA("0")), IncA("95.6784"));
  // A third to four decimals; halves go to the even neighbour.
  EXPECT_EQ(DivideIncome(IncA("100"), 3), IncA("33.3333"));
  EXPECT_EQ(DivideIncome(IncA("0.0001"), 2), IncA("0"));
  EXPECT_EQ(DivideIncome(IncA("0.0003"), 2), IncA("0.0002"));
  EXPECT_EQ(DivideIncome(IncA("-0.0003"), 2), IncA("-0.0002"));
}

}  // namespace
