// The charge editor's rules without a server: the dates that follow a new
// due date, total and deduction, the correction an exported charge keeps
// for accounting, the plugin amount's multiplier and the scholarship cap,
// and the default day of a group add.

#include "charges/ledger/taChargesChargeAE.h"
#include "charges/ledger/taChargesGroupRemove.h"

#include <gtest/gtest.h>

namespace {

TChargeAmount A(const char* AText) { return *TChargeAmount::Parse(QString::fromLatin1(AText)); }

TEST(ChargeEditorRulesTest, TheDatesThatFollowTheDueDate) {
  struct TCase {
    const char* Name;
    TChargeDates Before;
    TChargeDateFlags Changed;
    TChargeDates After;
  } cases[] = {
      {"nothing changed by the user: everything follows 10 May",
       {"2026-05-10", "2026-12-17", "2026-12-17", "2026-12-01", "2026-12-31"},
       {},
       {"2026-05-10", "2026-05-31", "2026-05-10", "2026-05-01", "2026-05-31"}},
      {"the payment date and the period's end changed by the user stay",
       {"2026-05-10", "2026-12-17", "2026-06-01", "2026-12-01", "2026-07-31"},
       {true, false, false, true},
       {"2026-05-10", "2026-05-31", "2026-06-01", "2026-05-01", "2026-07-31"}},
      {"a kept interest date of 5 May before the due date of 10 May becomes 10 May",
       {"2026-05-10", "2026-05-05", "2026-05-10", "2026-05-01", "2026-05-31"},
       {true, true, true, true},
       {"2026-05-10", "2026-05-10", "2026-05-10", "2026-05-01", "2026-05-31"}},
      {"a due date on the last day of February",
       {"2028-02-29", "", "", "", ""},
       {},
       {"2028-02-29", "2028-02-29", "2028-02-29", "2028-02-01", "2028-02-29"}},
      {"a due date that is no date changes nothing",
       {"2026-05-", "2026-01-01", "", "", ""},
       {},
       {"2026-05-", "2026-01-01", "", "", ""}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TChargeDates d = c.Before;
    ApplyDueDateRule(d, c.Changed);
    EXPECT_EQ(d.DateTo, c.After.DateTo);
    EXPECT_EQ(d.DateInterest, c.After.DateInterest);
    EXPECT_EQ(d.DatePayment, c.After.DatePayment);
    EXPECT_EQ(d.RangeFrom, c.After.RangeFrom);
    EXPECT_EQ(d.RangeTo, c.After.RangeTo);
  }
}

TEST(ChargeEditorRulesTest, TotalAndDeduction) {
  struct TCase {
    const char *Arrears, *Amount, *Deduction;
    bool AutoGroup;
    const char* Total;
  } cases[] = {
      {"0", "120", "20", false, "100,00"},     {"15,50", "120", "0", false, "135,50"},
      {"0", "120", "-5", false, "?"},          {"0", "120", "", false, "?"},
      {"0", "120", "abc", false, "?"},         {"0", "12x", "0", false, "?"},
      {"0", "0,4512", "0", false, "0,4512"},   {"0", "120", "20", true, "Auto..."},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ChargeTotalText(QLatin1String(c.Arrears), QLatin1String(c.Amount), QLatin1String(c.Deduction), c.AutoGroup),
              QLatin1String(c.Total))
        << c.Amount << " - " << c.Deduction;
  // The total typed: 100 over an amount of 120 leaves a deduction of 20.
  EXPECT_EQ(ChargeDeductionFromTotal("0", "120", "100"), "20,00");
  EXPECT_EQ(ChargeDeductionFromTotal("5", "120", "100"), "25,00");
  EXPECT_EQ(ChargeDeductionFromTotal("0", "120", "?"), "");
}

TEST(ChargeEditorRulesTest, AnExportedChargesCorrectionAddsUp) {
  // 50 -> 30 records 20; the stored row then holds 30 and 20, and 30 -> 10 adds another 20.
  const TChargeAmount first = ChargeCorrection(A("0"), A("50"), A("30"));
  EXPECT_EQ(first, A("20"));
  EXPECT_EQ(ChargeCorrection(first, A("30"), A("10")), A("40"));
  // A deduction raised corrects the other way.
  EXPECT_EQ(ChargeCorrection(A("0"), A("10"), A("25")), A("-15"));
}

TEST(ChargeEditorRulesTest, TheMultiplierAndTheScholarshipCap) {
  struct TMulti {
    const char *Amount, *Multiplier, *Result;
  } multis[] = {{"500", "", "500"},       {"500", "1", "500"},    {"500", "abc", "500"},
                {"500", "0", "500"},      {"500", "-2", "500"},   {"500", "2", "1000"},
                {"333,33", "1,5", "499.995"}, {"0,0001", "0,5", "0.0001"}};
  for (const TMulti& m : multis)
    EXPECT_EQ(ApplyChargeMultiplier(A(m.Amount), QLatin1String(m.Multiplier)), A(m.Result))
        << m.Amount << " x " << m.Multiplier;
  struct TCap {
    const char *Amount, *Charged, *Max, *Result;
  } caps[] = {{"500", "800", "1000", "200"}, {"500", "1200", "1000", "0"}, {"500", "0", "1000", "500"},
              {"200", "800", "1000", "200"}, {"500", "1000", "1000", "0"}};
  for (const TCap& c : caps)
    EXPECT_EQ(CapChargeToLimit(A(c.Amount), A(c.Charged), A(c.Max)), A(c.Result)) << c.Charged << " + " << c.Amount;
}

TEST(ChargeEditorRulesTest, TheDefaultDayOfAGroupAdd) {
  struct TCase {
    QDate Due;
    int Day;
    QDate Result;
  } cases[] = {{QDate(2026, 3, 15), 10, QDate(2026, 3, 10)},
               {QDate(2026, 3, 15), 1, QDate(2026, 3, 1)},
               {QDate(2026, 2, 15), 31, QDate(2026, 2, 28)},
               {QDate(2026, 4, 15), 31, QDate(2026, 4, 30)},
               {QDate(2026, 4, 15), 0, QDate(2026, 4, 1)}};
  for (const TCase& c : cases) EXPECT_EQ(ChargeDateOnDay(c.Due, c.Day), c.Result) << c.Day;
}

TEST(ChargeEditorRulesTest, AmountTexts) {
  EXPECT_EQ(ChargeAmountText(A("0")), "0,00");
  EXPECT_EQ(ChargeAmountText(A("-12.5")), "-12,50");
  EXPECT_EQ(ChargeAmountText(A("0.4512")), "0,4512");
  EXPECT_EQ(ChargeAmountText(A("7.120")), "7,12");
}

}  // namespace

namespace {

// A scholarship's tax is a percent of it to the grosz, so that what is paid
// out and what is transferred add up to the gross amount exactly.
TEST(ChargeEditorRulesTest, ATaxIsAPercentToTheGrosz) {
  struct TCase {
    const char *Amount;
    double Rate;
    const char* Tax;
  } cases[] = {{"1000", 10, "100"},    {"333.33", 18, "60"},        {"333.35", 18, "60"},
               {"0.05", 10, "0.01"},   {"0.04", 10, "0"},           {"123.45", 12.5, "15.43"},
               {"-333.33", 18, "-60"}, {"-0.05", 10, "-0.01"},      {"1000", 0, "0"},
               {"99999999.99", 32, "32000000"},                      {"0.0150", 100, "0.02"}};
  for (const TCase& c : cases)
    EXPECT_EQ(A(c.Amount).PercentOf(TChargeAmount::FromRate(c.Rate)), A(c.Tax)) << c.Amount << " x " << c.Rate;
}

// A group operation touches each payer once, whatever rows its selection
// gives: a table joined to the payers gives one row per joined row.
TEST(ChargeEditorRulesTest, EachPayerOfAGroupOnce) {
  EXPECT_EQ(UniquePayerIDs({"7", "7", " 12;x", "7;y", "abc", "", "0012"}), (QStringList{"7", "12"}));
  EXPECT_EQ(UniquePayerIDs({}), QStringList{});
}

}  // namespace
