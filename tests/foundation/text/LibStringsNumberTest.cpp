/*
 * Checks the way between numbers and text in both directions: integers and decimals read and
 * written, rounding policies, amounts, and numbers spelled out in Polish or as Roman numerals. The
 * readers with a default hand it back on bad text, while StrAsInt and StrAsFloat raise
 * EConvertError quoting the text. Many decimal results depend on the global FormatSettings(),
 * which the tests expect to hold a comma and zł. The closing test changes these settings and puts
 * them back, so a change left behind would break the others.
 */
#include "foundation/text/LibStrings.h"
#include "tests/foundation/text/QStringPrint.h"

#include "platform/core/SysUtils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(LibStringsIntegers, IntAsStrIsExactOverTheWholeRange) {
  struct Case {
    qint64 value;
    QString expected;
  } cases[] = {
      {0, "0"},
      {7, "7"},
      {-7, "-7"},
      {1000000, "1000000"},
      {2147483647, "2147483647"},
      {-2147483647 - 1, "-2147483648"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    // The table's values fit in an int, so each row goes through both the int and the qint64
    // overload.
    EXPECT_EQ(IntAsStr(int(c.value)), c.expected);
    EXPECT_EQ(IntAsStr(c.value), c.expected);
  }
  EXPECT_EQ(IntAsStr(std::numeric_limits<qint64>::min()), "-9223372036854775808");
  EXPECT_EQ(IntAsStr(std::numeric_limits<qint64>::max()), "9223372036854775807");
}

TEST(LibStringsIntegers, StrAsIntDefReadsOrGivesTheDefault) {
  // The default -1 shows a refused text. A leading blank is skipped, but a trailing one or a
  // leading tab is refused. $, x or 0x begins hexadecimal digits, and a minus may come before $,
  // so -$10 is -16.
  struct Case {
    QString text;
    int expected;
  } cases[] = {
      {"12", 12},
      {" 12", 12},
      {"12 ", -1},
      {"", -1},
      {" ", -1},
      {"+5", 5},
      {"-5", -5},
      {"-", -1},
      {"$1F", 31},
      {"x1f", 31},
      {"X10", 16},
      {"0x10", 16},
      {"0X1a", 26},
      {"-$10", -16},
      {"$", -1},
      {"0x", -1},
      {"$FFFFFFFF", -1},
      {"-$80000000", -2147483647 - 1},
      {"$7FFFFFFF", 2147483647},
      {"$100000000", -1},
      {"2147483647", 2147483647},
      {"-2147483648", -2147483647 - 1},
      {"2147483648", -1},
      {"-2147483649", -1},
      {"99999999999999999999", -1},
      {"1.5", -1},
      {"1e3", -1},
      {"\t1", -1},
      {"١٢", -1},
      {"0012", 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    EXPECT_EQ(StrAsIntDef(c.text, -1), c.expected);
  }
  EXPECT_EQ(StrAsInt64Def("-9223372036854775808", 0), std::numeric_limits<qint64>::min());
  EXPECT_EQ(StrAsInt64Def("9223372036854775808", 3), 3);
}

TEST(LibStringsIntegers, StrAsIntRaisesNamingTheText) {
  EXPECT_EQ(StrAsInt(" -42"), -42);
  // EXPECT_THROW checks only the type, so the message is compared in a handler, and FAIL covers
  // the case where nothing is thrown.
  try {
    StrAsInt("12a");
    FAIL() << "no error for 12a";
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "'12a' is not a valid integer value");
  }
  EXPECT_THROW(StrAsInt(""), EConvertError);
}

TEST(LibStringsDecimals, Reading) {
  // -99 is the default and marks a refused text. One dot or comma counts as the decimal separator,
  // so 1.234,5 with two of them is refused. Blanks may surround the number but not split it, and a
  // number too large for a double, such as 1e999, is refused as well.
  struct Case {
    QString text;
    double expected;
  } cases[] = {
      {"1.5", 1.5},   {"1,5", 1.5},    {"1.234,5", -99}, {" -2,25 ", -2.25}, {"+3", 3},   {"1e3", 1000},
      {"2,5E-2", 0.025}, {",5", 0.5},  {"5,", 5},        {"", -99},         {",", -99},  {"1e", -99},
      {"abc", -99},   {"1 000", -99},  {"1e999", -99},   {"INF", -99},      {"nan", -99}, {"0x10", -99},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    EXPECT_DOUBLE_EQ(StrAsFloatDef(c.text, -99), c.expected);
  }
  EXPECT_DOUBLE_EQ(StrAsFloatDefDot("1.5", 0), 1.5);
  EXPECT_DOUBLE_EQ(StrAsFloatDefDot("1,5", 0), 1.5);
  EXPECT_DOUBLE_EQ(StrAsFloatDefDot("1,5.2", -1), -1);
  EXPECT_DOUBLE_EQ(StrAsFloat("0,125"), 0.125);
  try {
    StrAsFloat("1,2,3");
    FAIL() << "no error for 1,2,3";
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "'1,2,3' is not a valid floating point value");
  }
}

TEST(LibStringsDecimals, CharacterFilters) {
  EXPECT_EQ(FixDecimalSeparator("1.234.5"), "1,234,5");
  // Digits, the minus and the separator survive, with the dot rewritten as the comma of the
  // settings; passing true drops the minus.
  EXPECT_EQ(NumberCharsOnly("zł -1 234.50"), "-1234,50");
  EXPECT_EQ(NumberCharsOnly("-1.5", true), "1,5");
  EXPECT_EQ(DigitsOnly("tel. +48-600", false), "48-600");
  EXPECT_EQ(DigitsOnly("-12-", true), "12");
}

TEST(LibStringsDecimals, FloatAsStr) {
  struct Case {
    double value;
    // -1 asks for as many decimals as 15 significant digits hold, without trailing zeros: 1/3
    // gives fifteen threes, and 1e15 goes over to E notation.
    int decimals;
    QString expected;
  } cases[] = {
      {2.5, 0, "2"},
      {3.5, 0, "4"},
      {-2.5, 0, "-2"},
      {1e15, 0, "1000000000000000"},
      {0.1, -1, "0,1"},
      {1.0 / 3, -1, "0,333333333333333"},
      {100, -1, "100"},
      {-1.5, -1, "-1,5"},
      {0.0001, -1, "0,0001"},
      {0.000001, -1, "1E-6"},
      {1.5e-7, -1, "1,5E-7"},
      {123456789012345.0, -1, "123456789012345"},
      {1e15, -1, "1E15"},
      {1e20, -1, "1E20"},
      {0, -1, "0"},
      {1.005, 2, "1,00"},
      {0.125, 2, "0,13"},
      {2.675, 2, "2,67"},
      {-0.125, 2, "-0,13"},
      {-0.001, 2, "0,00"},
      {9.995, 2, "9,99"},
      {99.995001, 2, "100,00"},
      {1234567.891, 1, "1234567,9"},
      {0.5, 3, "0,500"},
      {std::nan(""), 2, "NAN"},
      {-INFINITY, -1, "-INF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.value << " / " << c.decimals);
    // With 0 decimals a half goes to the even neighbour, 2.5 to 2 and 3.5 to 4, but 0.125 at two
    // decimals goes away from zero to 0,13. 1.005 gives 1,00 because its double lies just below
    // 1.005. A value that rounds to zero loses its minus.
    EXPECT_EQ(FloatAsStr(c.value, c.decimals), c.expected);
  }
  EXPECT_EQ(FloatAsStrDot(-1234.5, 2), "-1234.50");
  EXPECT_EQ(FloatAsStrDot(0.1), "0.1");
}

TEST(LibStringsDecimals, FormatDecimalStrUnderEachPolicy) {
  struct Case {
    QString text;
    int n;
    // A half separates rpDefault from rpDown: 2.345 gives 2.35 and 2.34. Past the half both round
    // up, so 1.2399 gives 1.24, and rpCut alone gives 1.23. The digits of the text decide: 9.995
    // becomes 10.00 here, while FloatAsStr gets 9,99 from the double.
    QString byDefault, down, cut;
  } cases[] = {
      {"2.345", 2, "2.35", "2.34", "2.34"},
      {"1.2399", 2, "1.24", "1.24", "1.23"},
      {"1.2349", 2, "1.23", "1.23", "1.23"},
      {"9.995", 2, "10.00", "9.99", "9.99"},
      {"-2.345", 2, "-2.35", "-2.34", "-2.34"},
      {"2,5", 2, "2.50", "2.50", "2.50"},
      {"7", 3, "7.000", "7.000", "7.000"},
      {"2.7", 0, "2", "2", "2"},
      {"abc", 2, "0.00", "0.00", "0.00"},
      {"", 1, "0.0", "0.0", "0.0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE((c.text + " / " + QString::number(c.n)).toStdString());
    EXPECT_EQ(FormatDecimalStr(c.text, c.n, rpDefault), c.byDefault);
    EXPECT_EQ(FormatDecimalStr(c.text, c.n, rpDown), c.down);
    EXPECT_EQ(FormatDecimalStr(c.text, c.n, rpCut), c.cut);
  }
}

TEST(LibStringsDecimals, RoundDecimalStrAndCut) {
  EXPECT_EQ(RoundDecimalStr(2.345, 15, 2), "2,35");
  EXPECT_EQ(RoundDecimalStr(1.2349, 15, 2), "1,23");
  EXPECT_EQ(RoundDecimalStr(2.7, 15, 0), "2");
  EXPECT_EQ(RoundDecimalStr(-2.7, 15, 0), "-2");
  EXPECT_EQ(RoundDecimalStr(-0.0004, 15, 3), "0,000");
  EXPECT_EQ(RoundDecimalStr(123456.0, 3, 2), "1,23E5") << "too many integer digits for the precision";
  // The value is first written with one decimal more, then cut or rounded.
  EXPECT_EQ(FloatAsStrCut(1.2349, 2, rpCut), "1.23");
  EXPECT_EQ(FloatAsStrCut(1.2349, 2, rpDefault), "1.24");
  EXPECT_EQ(FloatAsStrCut(1.2399, 2, rpCut), "1.24");
}

TEST(LibStringsAmounts, AmountTexts) {
  EXPECT_EQ(AmountAsStr(1234.5), "1234,50");
  EXPECT_EQ(AmountAsStr(-0.004), "0,00");
  EXPECT_EQ(AmountAsCurrencyStr(12.345), "12,35 zł");
}

TEST(LibStringsWords, NumberInWords) {
  struct Case {
    qint64 value;
    // Digits are worded in groups of three, and a group of 1 before a scale name goes without
    // jeden: 1234567 splits into 1, 234 and 567, giving milion, then dwieście trzydzieści cztery
    // tysiące, then the rest. The group's value picks the plural: 2 takes tysiące, 5 and 12 take
    // tysięcy.
    QString expected;
  } cases[] = {
      {0, "zero"},
      {1, "jeden"},
      {10, "dziesięć"},
      {11, "jedenaście"},
      {19, "dziewiętnaście"},
      {20, "dwadzieścia"},
      {21, "dwadzieścia jeden"},
      {90, "dziewięćdziesiąt"},
      {99, "dziewięćdziesiąt dziewięć"},
      {100, "sto"},
      {101, "sto jeden"},
      {110, "sto dziesięć"},
      {999, "dziewięćset dziewięćdziesiąt dziewięć"},
      {1000, "tysiąc"},
      {1001, "tysiąc jeden"},
      {1002, "tysiąc dwa"},
      {1005, "tysiąc pięć"},
      {2000, "dwa tysiące"},
      {5000, "pięć tysięcy"},
      {12000, "dwanaście tysięcy"},
      {21000, "dwadzieścia jeden tysięcy"},
      {22000, "dwadzieścia dwa tysiące"},
      {102000, "sto dwa tysiące"},
      {1001000, "milion tysiąc"},
      {2000000, "dwa miliony"},
      {5000000, "pięć milionów"},
      {1234567, "milion dwieście trzydzieści cztery tysiące pięćset sześćdziesiąt siedem"},
      {2147483647,
       "dwa miliardy sto czterdzieści siedem milionów czterysta osiemdziesiąt trzy tysiące sześćset "
       "czterdzieści siedem"},
      {-1, "minus jeden"},
      {-15, "minus piętnaście"},
      {3000000000000LL, "trzy biliony"},
      {std::numeric_limits<qint64>::min(),
       "minus dziewięć trylionów dwieście dwadzieścia trzy biliardy trzysta siedemdziesiąt dwa biliony "
       "trzydzieści sześć miliardów osiemset pięćdziesiąt cztery miliony siedemset siedemdziesiąt pięć "
       "tysięcy osiemset osiem"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(NumberInWords(c.value), c.expected);
  }
}

TEST(LibStringsWords, AmountInWords) {
  struct Case {
    double value;
    // The amount is rounded to hundredths before it is split, so 0.996 carries into jeden zł
    // 0/100. The minus survives a zero whole part, as in -0.25, but not an amount that rounds to
    // zero.
    QString expected;
  } cases[] = {
      {123.45, "sto dwadzieścia trzy zł 45/100 gr"},
      {12.05, "dwanaście zł 5/100 gr"},
      {0.99, "zero zł 99/100 gr"},
      {1000, "tysiąc zł 0/100 gr"},
      {0.996, "jeden zł 0/100 gr"},
      {1.999, "dwa zł 0/100 gr"},
      {90, "dziewięćdziesiąt zł 0/100 gr"},
      {1234567.89, "milion dwieście trzydzieści cztery tysiące pięćset sześćdziesiąt siedem zł 89/100 gr"},
      {-50.5, "minus pięćdziesiąt zł 50/100 gr"},
      {-0.25, "minus zero zł 25/100 gr"},
      {-0.001, "zero zł 0/100 gr"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(AmountInWords(c.value, "zł", "gr"), c.expected);
  }
  EXPECT_THROW(AmountInWords(std::nan(""), "zł", "gr"), EConvertError);
  EXPECT_THROW(AmountInWords(1e300, "zł", "gr"), EConvertError);
}

TEST(LibStringsWords, PluralAndRoman) {
  struct PluralCase {
    qint64 count;
    // The sign of the count is ignored, and an empty many falls back to the second form, as the
    // row for 7 shows.
    QString many, expected;
  } plurals[] = {
      {0, "plików", "plików"}, {1, "plików", "plik"},  {-1, "plików", "plik"}, {-3, "plików", "pliki"},
      {4, "plików", "pliki"},  {5, "plików", "plików"}, {12, "plików", "plików"}, {22, "plików", "plików"},
      {7, "", "pliki"},
  };
  for (const PluralCase& c : plurals) {
    SCOPED_TRACE(c.count);
    EXPECT_EQ(PluralPL(c.count, "plik", "pliki", c.many), c.expected);
  }
  struct RomanCase {
    int value;
    QString expected;
  } romans[] = {{1994, "MCMXCIV"}, {3999, "MMMCMXCIX"}, {4000, "MMMM"}, {4, "IV"}, {0, ""}, {-5, ""}};
  for (const RomanCase& c : romans) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(IntAsRoman(c.value), c.expected);
  }
}

// Number texts follow the program's format settings, never the process locale.
TEST(LibStringsDecimals, FollowTheProgramSettings) {
  // This is a copy, so assigning it back undoes the changes. The checks use EXPECT, which carries
  // on after a failure; a failed ASSERT would leave the test before the restore, and later tests
  // would meet the wrong separator.
  const TFormatSettings saved = FormatSettings();
  FormatSettings().DecimalSeparator = u'.';
  FormatSettings().CurrencyString = QStringLiteral("EUR");
  FormatSettings().CurrencyDecimals = 3;
  EXPECT_EQ(FloatAsStr(1.5, 2), "1.50");
  EXPECT_EQ(FloatAsStr(0.25), "0.25");
  EXPECT_DOUBLE_EQ(StrAsFloatDef("1,5", 0), 1.5);
  EXPECT_EQ(FixDecimalSeparator("1,5"), "1.5");
  EXPECT_EQ(FormatDecimalStr("2,345", 2, rpDown), "2.34");
  EXPECT_EQ(AmountAsCurrencyStr(2.5), "2.500 EUR");
  // CurrencyDecimals sets the denominator as well: with three decimals the half of 2.5 reads
  // 500/1000.
  EXPECT_EQ(AmountInWords(2.5, "EUR", "c"), "dwa EUR 500/1000 c");
  FormatSettings() = saved;
  EXPECT_EQ(FloatAsStr(1.5, 2), "1,50");
}
