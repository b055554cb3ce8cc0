// A charge's version as the server's row gives it: every field in its
// place, and what an empty, a "," or an unreadable value becomes.

#include "charges/ledger/Charge.Details.h"
#include "platform/core/SysUtils.h"
#include "tests/foundation/sql/DriverScope.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QStringList>

namespace {

// A row of 53 fields, each its own number unless set; the audit times
// (45 and 47) readable.
struct TRowText {
  // Zero-based storage of the row's fields: field number n sits at index n - 1.
  QStringList Fields;
  TRowText() {
    for (int i = 1; i <= 53; ++i) Fields << QString::number(i);
    // Both times must be readable here, because an unreadable one makes the TChargeDetails
    // constructor throw and would fail tests about other fields.
    Set(45, QStringLiteral("2026-01-01 00:00:00")).Set(47, QStringLiteral("2026-01-02 00:00:00"));
  }
  // Takes the one-based field number and does not check it, so ANo must lie in 1 to 53. Returning
  // the row lets calls chain, even on a temporary.
  TRowText& Set(int ANo, const QString& AValue) {
    Fields[ANo - 1] = AValue;
    return *this;
  }
  // The last field gets a separator too, before the row's end mark: 1{#}2{#} and so on up to
  // 53{#}{|}.
  QString Text() const { return Fields.join(QStringLiteral("{#}")) + QStringLiteral("{#}{|}"); }
};

// Amounts are compared as whole ten-thousandths, so 20.5 must give 205000 and no rounding can hide
// in the comparison.
qint64 Units(TChargeAmount A) { return A.Units(); }
QDateTime At(int AY, int AM, int AD, int AH = 0, int AMin = 0, int AS = 0, int AMs = 0) {
  return QDateTime(QDate(AY, AM, AD), QTime(AH, AMin, AS, AMs));
}
QDateTime Of(TDateTime AValue) { return AValue.ToQDateTime(); }

// Each test runs once per database. The parameter is true for PostgreSQL and selects both the
// driver and the spelling of the flags, so the two agree.
class ChargeDetailsTest : public ::testing::TestWithParam<bool> {
protected:
  bool Postgres() const { return GetParam(); }
  QString True() const { return Postgres() ? QStringLiteral("t") : QStringLiteral("T"); }
  QString False() const { return Postgres() ? QStringLiteral("f") : QStringLiteral("N"); }
  // Built with the fixture before the test body and destroyed after it, so each test gets its own
  // scope.
  DriverScope Driver{GetParam()};
};

TEST_P(ChargeDetailsTest, AFullRowFillsEveryFieldInOrder) {
  TRowText row;
  // Fields not set in this test keep their own number, so a value read from the wrong position
  // shows up as a wrong number.
  row.Set(2, True()).Set(3, False()).Set(4, True()).Set(6, QStringLiteral("-12.3456")).Set(7, True());
  row.Set(23, QStringLiteral("2026-03-31")).Set(24, QStringLiteral("2026-04-15")).Set(25, QStringLiteral("null"));
  row.Set(26, QStringLiteral("1500.0000")).Set(27, QStringLiteral("20.5")).Set(28, QStringLiteral("0.0001"));
  row.Set(29, QStringLiteral("1520.4999")).Set(30, QStringLiteral("99999999999999.9999"));
  row.Set(33, True()).Set(34, QStringLiteral("Czesne, marzec"));
  row.Set(35, QStringLiteral("2026-03-01")).Set(36, QStringLiteral("2026-03-31"));
  // A letter outside ASCII and a text with its own braces must both survive the splitting at {#}.
  row.Set(39, QStringLiteral("Wyciąg 7/2026")).Set(40, QStringLiteral("{\"prog\":1}"));
  row.Set(45, QStringLiteral("2026-02-01 10:20:30.1230")).Set(47, QStringLiteral("2026-02-02 08:00:00.456789"));
  row.Set(50, QStringLiteral("0.10"));
  const TChargeDetails d(row.Text());

  // Each pair holds a field and the number of its place in the row, which is also the value
  // expected there.
  const std::vector<std::pair<int, int>> ints = {
      {d.ID, 1},        {d.fkDataset, 5},        {d.fkCorrectionDats, 8}, {d.who, 9},          {d.whoID, 10},
      {d.chargeType, 11}, {d.unv, 12},           {d.fac, 13},             {d.mjr, 14},         {d.spc, 15},
      {d.spz, 16},      {d.branch, 17},          {d.styp, 18},            {d.ssys, 19},        {d.semno, 20},
      {d.interestChargeID, 21}, {d.interestFromCharge, 22}, {d.deductionReason, 31}, {d.state, 32},
      {d.bankreportID, 37}, {d.bankreportPositionID, 38}, {d.accountCurrentID, 41}, {d.accountFutureID, 42},
      {d.invoiceID, 43}, {d.createUser, 44},     {d.changeUser, 46},      {d.payMethod, 48},
      {d.exPaymentFromCharge, 49}, {d.semester, 51}, {d.semesterNumber, 52}, {d.correctedID, 53}};
  // The index in the message is the pair's place in the list, not the field number: integer 2 is
  // fkCorrectionDats, field 8.
  for (std::size_t i = 0; i < ints.size(); ++i) EXPECT_EQ(ints[i].first, ints[i].second) << "integer " << i;
  EXPECT_TRUE(d.deleted);
  EXPECT_FALSE(d.advp);
  EXPECT_TRUE(d.fkExported);
  EXPECT_TRUE(d.fkCorrectionExported);
  EXPECT_TRUE(d.payed);
  EXPECT_EQ(Units(d.fkCorrection), -123456);
  EXPECT_EQ(Units(d.amount), 15000000);
  EXPECT_EQ(Units(d.amountUnpaid), 205000);
  EXPECT_EQ(Units(d.amountDeducted), 1);
  EXPECT_EQ(Units(d.amountTotal), 15204999);
  // Beyond what a single-precision number holds.
  EXPECT_EQ(Units(d.amountPayed), 999999999999999999);
  EXPECT_EQ(Units(d.surcharge), 1000);
  EXPECT_EQ(Of(d.dateTo), At(2026, 3, 31));
  EXPECT_EQ(Of(d.dateInterest), At(2026, 4, 15));
  EXPECT_EQ(d.datePayment.Value(), 0);
  EXPECT_EQ(Of(d.periodFrom), At(2026, 3, 1));
  EXPECT_EQ(Of(d.periodTo), At(2026, 3, 31));
  EXPECT_EQ(d.description, QStringLiteral("Czesne, marzec"));
  EXPECT_EQ(d.bankreportDescription, QStringLiteral("Wyciąg 7/2026"));
  EXPECT_EQ(d.pluginData, QStringLiteral("{\"prog\":1}"));
  // Firebird's four digits of a second, PostgreSQL's six.
  EXPECT_EQ(Of(d.createTime), At(2026, 2, 1, 10, 20, 30, 123));
  // Digits past the millisecond are cut, not rounded: .456789 gives 456, not 457.
  EXPECT_EQ(Of(d.changeTime), At(2026, 2, 2, 8, 0, 0, 456));
}

TEST_P(ChargeDetailsTest, ValuesThatAreNoNumberOrDateReadAsZero) {
  const struct {
    const char* Name;
    int No;
    const char* Text;
  } cases[] = {
      {"empty amount", 26, ""},         {"null amount", 26, "null"},       {"amount of five decimals", 26, "1.00001"},
      {"amount that is no number", 26, "abc"}, {"empty integer", 10, ""}, {"integer that is no number", 10, "x1"},
      {"due date that is no date", 23, "2026-13-40"}, {"empty change time", 47, ""}, {"null change time", 47, "null"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const TChargeDetails d(TRowText().Set(c.No, QString::fromUtf8(c.Text)).Text());
    // A row spoiled elsewhere keeps the default text 26 here, which is 260000 units. Five decimals
    // give zero instead of a rounded amount.
    EXPECT_EQ(Units(d.amount), c.No == 26 ? 0 : 260000);
    EXPECT_EQ(d.whoID, c.No == 10 ? 0 : 10);
    EXPECT_EQ(d.dateTo.Value(), 0);  // "23" is no date either
    // In the other cases field 47 holds the readable default time, so zero is expected only here.
    if (c.No == 47) EXPECT_EQ(d.changeTime.Value(), 0);
    // The last field still reads 53, so a bad or empty value does not shift those after it.
    EXPECT_EQ(d.correctedID, 53);
  }
}

TEST_P(ChargeDetailsTest, EitherDecimalSeparatorReads) {
  for (const char* text : {"1234,5678", "1234.5678"}) {
    SCOPED_TRACE(text);
    const TChargeDetails d(TRowText().Set(29, QString::fromLatin1(text)).Set(6, QString::fromLatin1(text)).Text());
    EXPECT_EQ(Units(d.amountTotal), 12345678);
    EXPECT_EQ(Units(d.fkCorrection), 12345678);
  }
}

TEST_P(ChargeDetailsTest, AnUnreadableAuditTimeFailsTheWholeRow) {
  for (int no : {45, 47}) {
    SCOPED_TRACE(no);
    // One text has the right form but names a day that does not exist, the other is a word. Unlike
    // a bad due date, which reads as zero, either one throws.
    for (const char* text : {"2026-02-30 10:00:00", "wczoraj"})
      EXPECT_THROW(TChargeDetails(TRowText().Set(no, QString::fromLatin1(text)).Text()), EConvertError) << text;
  }
}

TEST_P(ChargeDetailsTest, TheFactoryMakesTheDetailsOfAReply) {
  const auto made = MakeChargeDetails(TRowText().Set(45, QStringLiteral("2026-01-01 00:00:00")).Text());
  const auto* d = dynamic_cast<const TChargeDetails*>(made.get());
  // Stops the test on a failed cast, before the pointer is used below.
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->ID, 1);
  EXPECT_EQ(d->correctedID, 53);
}

// Bool() supplies false and true, and the function below turns them into the suffix of the test's
// name.
INSTANTIATE_TEST_SUITE_P(Db, ChargeDetailsTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& AInfo) {
                           return std::string(AInfo.param ? "PostgreSQL" : "Firebird");
                         });

}  // namespace
