/*
 * Checks the text, number and exception helpers, mostly with tables that pair an input with its
 * exact output. Number texts are expected in the Polish form unless a test passes settings of its
 * own. Readers come in families that must agree: the Try form reports failure, the Def form
 * returns the default and the plain form raises EConvertError. One test changes the C locale of
 * the process and must restore it for the tests after it.
 */
#include "platform/core/SysUtils.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>

namespace {

const QChar kNbsp(0x00A0);

// Lets a table show group separators as "_": Nb("1_234") has the no-break space between 1 and 234.
QString Nb(QString S) { return S.replace(u'_', kNbsp); }

}  // namespace

TEST(Exception, KeepsMessageAndClassName) {
  try {
    throw EConvertError(QStringLiteral("przerwano żółć"));
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("przerwano żółć"));
    EXPECT_EQ(e.ClassName(), QStringLiteral("EConvertError"));
    EXPECT_STREQ(e.what(), "przerwano żółć");
  }
  EXPECT_THROW(Abort(), EAbort);
  // EXPECT_THROW accepts classes derived from the named one, so this line and the next pin the
  // hierarchy.
  EXPECT_THROW(throw EFOpenError(QString()), EStreamError);
  EXPECT_THROW(throw EArgumentOutOfRangeException(QString()), EArgumentException);
}

TEST(FormatSettings, PolishDefaults) {
  const TFormatSettings f = PolishFormatSettings();
  EXPECT_EQ(f.DecimalSeparator, u',');
  EXPECT_EQ(f.CurrencyString, QStringLiteral("zł"));
  EXPECT_EQ(f.CurrencyDecimals, 2);
  EXPECT_EQ(f.ShortDateFormat, QStringLiteral("yyyy-MM-dd"));
  EXPECT_EQ(f.LongTimeFormat, QStringLiteral("hh:nn:ss"));
  EXPECT_EQ(f.LongMonthNames[0], QStringLiteral("styczeń"));
  EXPECT_EQ(f.LongDayNames[0], QStringLiteral("niedziela"));
  EXPECT_EQ(FormatSettings().DecimalSeparator, u',');
}

// Code is 0 on success, otherwise the one-based position of the character that stops the reading:
// "12 " stops at 3, and "2147483648" at its tenth digit, where the value passes the range. A text
// that ends too early gives the position after its end, so "-" gives 2. Leading blanks are
// skipped, but a tab is not. "$FFFFFFFF" is refused rather than wrapped to -1.
TEST(IntegerTexts, Reading) {
  struct {
    const char* Text;
    bool Ok;
    qint32 Value;
    int Code;
  } cases[] = {
      {"12", true, 12, 0},
      {"  12", true, 12, 0},
      {"+7", true, 7, 0},
      {"-2147483648", true, INT32_MIN, 0},
      {"2147483647", true, INT32_MAX, 0},
      {"2147483648", false, 0, 10},
      {"-2147483649", false, 0, 11},
      {"$1F", true, 31, 0},
      {"0x1f", true, 31, 0},
      {"X10", true, 16, 0},
      {"-$10", true, -16, 0},
      {"$FFFFFFFF", false, 0, 9},
      {"12 ", false, 0, 3},
      {"1a", false, 0, 2},
      {"", false, 0, 1},
      {"-", false, 0, 2},
      {"$", false, 0, 2},
      {"1.5", false, 0, 2},
      {"\t1", false, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    qint32 v = -99;
    EXPECT_EQ(ValInt32(QString::fromUtf8(c.Text), v), c.Code);
    EXPECT_EQ(TryStrToInt(QString::fromUtf8(c.Text), v), c.Ok);
    if (c.Ok) {
      EXPECT_EQ(v, c.Value);
      EXPECT_EQ(StrToInt(QString::fromUtf8(c.Text)), c.Value);
    } else {
      EXPECT_EQ(StrToIntDef(QString::fromUtf8(c.Text), -5), -5);
      EXPECT_THROW(StrToInt(QString::fromUtf8(c.Text)), EConvertError);
    }
  }
  EXPECT_EQ(StrToInt64(QStringLiteral("-9223372036854775808")), std::numeric_limits<qint64>::min());
  EXPECT_EQ(StrToInt64Def(QStringLiteral("9223372036854775808"), 1), 1);
  EXPECT_EQ(StrToInt64(QStringLiteral("4294967296")), 4294967296LL);
  try {
    StrToInt(QStringLiteral("abc"));
  } catch (const EConvertError& e) {
    EXPECT_TRUE(e.Message().contains(QStringLiteral("'abc'")));
  }
}

TEST(IntegerTexts, Writing) {
  EXPECT_EQ(IntToStr(0), QStringLiteral("0"));
  EXPECT_EQ(IntToStr(-1234567), QStringLiteral("-1234567"));
  EXPECT_EQ(IntToStr(std::numeric_limits<qint64>::min()), QStringLiteral("-9223372036854775808"));
  EXPECT_EQ(IntToHex(255, 4), QStringLiteral("00FF"));
  EXPECT_EQ(IntToHex(0xABCDEF), QStringLiteral("ABCDEF"));
  EXPECT_EQ(ZeroPad(7, 3), QStringLiteral("007"));
  EXPECT_EQ(ZeroPad(-7, 2), QStringLiteral("-07"));
}

// At most 15 significant digits are written, so 0.1 + 0.2 shows as 0,3. Exponent form is used from
// 1E15 upwards and for very small values: 0.00001 is still written out, 0.000001 becomes 1E-6.
// Negative zero loses its sign.
TEST(DecimalTexts, FloatToStrShortest) {
  struct {
    double Value;
    const char* Expected;
  } cases[] = {
      {0, "0"},
      {-0.0, "0"},
      {2.5, "2,5"},
      {-2.5, "-2,5"},
      {0.1, "0,1"},
      {1.0 / 3, "0,333333333333333"},
      {2.0 / 3, "0,666666666666667"},
      {100, "100"},
      {123456789012345.0, "123456789012345"},
      {1e15, "1E15"},
      {1e20, "1E20"},
      {2.5e-7, "2,5E-7"},
      {0.00001, "0,00001"},
      {0.000001, "1E-6"},
      {-1234.5678, "-1234,5678"},
      {0.1 + 0.2, "0,3"},
      {1e-300, "1E-300"},
  };
  for (const auto& c : cases) EXPECT_EQ(FloatToStr(c.Value), QString::fromUtf8(c.Expected)) << c.Value;
  TFormatSettings dot = PolishFormatSettings();
  dot.DecimalSeparator = u'.';
  EXPECT_EQ(FloatToStr(2.5, dot), QStringLiteral("2.5"));
  EXPECT_EQ(FloatToStr(std::numeric_limits<double>::infinity()), QStringLiteral("INF"));
}

// Precision counts significant digits. Digits counts decimals, but for ffExponent it is the least
// number of exponent digits: 2 gives E+03, 0 gives E-4. A value with more integer digits than
// Precision, such as 1e20 at 15, falls back to exponent form. A result that rounds to zero has no
// minus.
TEST(DecimalTexts, FloatToStrF) {
  struct {
    double Value;
    TFloatFormat Kind;
    int Precision, Digits;
    QString Expected;
  } cases[] = {
      {1234.5678, TFloatFormat::ffFixed, 15, 2, "1234,57"},
      {-0.004, TFloatFormat::ffFixed, 15, 2, "0,00"},
      {0.125, TFloatFormat::ffFixed, 15, 2, "0,13"},  // halves away from zero
      {1234567.891, TFloatFormat::ffNumber, 15, 2, Nb("1_234_567,89")},
      {-1234.5, TFloatFormat::ffCurrency, 15, 2, Nb("-1_234,50 zł")},
      {1234.5, TFloatFormat::ffCurrency, 15, 2, Nb("1_234,50 zł")},
      {1234.5, TFloatFormat::ffExponent, 4, 2, "1,235E+03"},
      {0.00012, TFloatFormat::ffExponent, 3, 0, "1,20E-4"},
      {1e20, TFloatFormat::ffFixed, 15, 2, "1,00000000000000E+20"},
      {1.0 / 3, TFloatFormat::ffGeneral, 5, 0, "0,33333"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FloatToStrF(c.Value, c.Kind, c.Precision, c.Digits), c.Expected) << c.Value;
  EXPECT_EQ(CurrToStr(12.345), QStringLiteral("12,35"));
  EXPECT_EQ(CurrToStr(-3), QStringLiteral("-3,00"));
}

// Up to three sections parted by semicolons serve positive, negative and zero values. The negative
// section supplies its own sign, so -5 becomes (5,00). The zero section is also taken when the
// value rounds to zero, as 0.001 does with two decimals. "#" drops a zero that "0" would show, so
// 0.5 under "#.##" becomes ",5". Plain characters between digit places stay put: 1234 under
// "00-00" gives 12-34.
TEST(DecimalTexts, FormatFloatPictures) {
  struct {
    const char* Picture;
    double Value;
    QString Expected;
  } cases[] = {
      {"0.00", 3.14159, "3,14"},
      {"0.00", 2.675, "2,67"},  // the 17 digits of 2.675 are 2.6749999999999998
      {"0.00", -0.001, "0,00"},
      {"0.00", -12.5, "-12,50"},
      {"0.00", 1234567.891, "1234567,89"},
      {"#,##0.00", 1234567.891, Nb("1_234_567,89")},
      {"#,##0.00", -1234.5, Nb("-1_234,50")},
      {"#,##0.00", 0.5, "0,50"},
      {"#,##0", 999, "999"},
      {"#,##0", 1000, Nb("1_000")},
      {"0", 2.5, "3"},
      {"0", -2.5, "-3"},
      {"#.##", 0.5, ",5"},
      {"0.##", 1, "1"},
      {"0.##", 1.1, "1,1"},
      {"0.0#", 1.126, "1,13"},
      {"000", 7, "007"},
      {"00-00", 1234, "12-34"},
      {"0.00 \"zł\"", 5, "5,00 zł"},
      {"0.00;(0.00)", -5, "(5,00)"},
      {"0.00;(0.00);\"zero\"", 0.001, "zero"},
      {"0.00E+00", 12345, "1,23E+04"},
      {"0.000E-00", 0.000123456, "1,235E-04"},
      {"", 2.5, "2,5"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FormatFloat(QString::fromUtf8(c.Picture), c.Value), c.Expected) << c.Picture << " " << c.Value;
}

// Blanks are allowed on both sides of the number, unlike for integers, but not inside it. A value
// too small for a double becomes 0, while one too large is refused.
TEST(DecimalTexts, Reading) {
  struct {
    const char* Text;
    bool Ok;
    double Value;
  } cases[] = {
      {"1,5", true, 1.5},
      {"  -1,5  ", true, -1.5},
      {"+2", true, 2},
      {"1,", true, 1},
      {",5", true, 0.5},
      {"1,5E3", true, 1500},
      {"2,5e-7", true, 2.5e-7},
      {"1e-400", true, 0},
      {"1.5", false, 0},
      {"1,234,5", false, 0},
      {"1E", false, 0},
      {",", false, 0},
      {"", false, 0},
      {"   ", false, 0},
      {"1e400", false, 0},
      {"INF", false, 0},
      {"NAN", false, 0},
      {"1 000", false, 0},
      {"12a", false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    double v = -99;
    EXPECT_EQ(TryStrToFloat(QString::fromUtf8(c.Text), v), c.Ok);
    if (c.Ok) {
      EXPECT_DOUBLE_EQ(v, c.Value);
    } else {
      EXPECT_EQ(StrToFloatDef(QString::fromUtf8(c.Text), 7.5), 7.5);
      EXPECT_THROW(StrToFloat(QString::fromUtf8(c.Text)), EConvertError);
    }
  }
  TFormatSettings dot = PolishFormatSettings();
  dot.DecimalSeparator = u'.';
  EXPECT_EQ(StrToFloat(QStringLiteral("1.5"), dot), 1.5);
  double v = 0;
  EXPECT_FALSE(TryStrToFloat(QStringLiteral("1,5"), v, dot));
}

TEST(DecimalTexts, IndependentOfTheCLocale) {
  // A process locale with a decimal comma or point must change nothing.
  const char* old = std::setlocale(LC_NUMERIC, nullptr);
  // Copied, because later setlocale calls may overwrite the text the returned pointer refers to.
  const std::string saved = old ? old : "C";
  for (const char* name : {"pl_PL.UTF-8", "de_DE.UTF-8", "C.UTF-8", "C"}) {
    // Null means the system lacks this locale; it is skipped, so the test covers fewer names
    // there.
    if (!std::setlocale(LC_NUMERIC, name)) continue;
    EXPECT_EQ(FloatToStr(2.5), QStringLiteral("2,5")) << name;
    EXPECT_EQ(Format(QStringLiteral("%.2f"), {3.14159}), QStringLiteral("3,14")) << name;
    EXPECT_EQ(StrToFloat(QStringLiteral("0,25")), 0.25) << name;
  }
  std::setlocale(LC_NUMERIC, saved.c_str());
}

// An explicit index also sets where the next plain place reads: in "%1:s-%0:s-%s" the last one
// takes argument 1, giving b-a-b. A "*" takes the width or precision from the arguments, ahead of
// the value. For integers the precision is a least digit count without the sign, so -42 under
// "%.5d" gives -00042.
TEST(FormatText, Patterns) {
  struct {
    const char* Pattern;
    std::initializer_list<TVarRec> Args;
    QString Expected;
  } cases[] = {
      {"Brak uprawnień do modyfikacji tabeli %s", {QStringLiteral("G_USERS")}, "Brak uprawnień do modyfikacji tabeli G_USERS"},
      {"Numer wiersza (%d) poza zakresem 0 - %d", {12, 9}, "Numer wiersza (12) poza zakresem 0 - 9"},
      {"%1:s-%0:s-%s", {"a", "b"}, "b-a-b"},
      {"[%5s][%-5s]", {"ab", "cd"}, "[   ab][cd   ]"},
      {"[%8s]", {"QUERY"}, "[   QUERY]"},
      {"%.3s", {"abcdef"}, "abc"},
      {"%.5d|%d|%3d", {-42, qint64(1) << 40, 7}, "-00042|1099511627776|  7"},
      {"%x %.4X", {255, 10}, "FF 000A"},
      {"%x", {-1}, "FFFFFFFF"},
      {"%u", {-1}, "4294967295"},
      {"%f|%.1f|%.0f", {2.345, 2.25, 2.5}, "2,35|2,3|3"},
      {"%.*f", {3, 1.0 / 3}, "0,333"},
      {"%*d", {4, 5}, "   5"},
      {"%14.5f", {-3.5}, "      -3,50000"},
      {"%n", {1234567.891}, Nb("1_234_567,89")},
      {"%m", {-1234.5}, Nb("-1_234,50 zł")},
      {"%.0m", {1234.5}, Nb("1_235 zł")},
      {"%e", {1234.5}, "1,23450000000000E+003"},
      {"%g", {0.5}, "0,5"},
      {"%f", {3}, "3,00"},
      {"100%% %s", {QChar(u'ż')}, "100% ż"},
      {"%s", {u"żółć"}, "żółć"},
      {"no args", {}, "no args"},
  };
  for (const auto& c : cases) EXPECT_EQ(Format(QString::fromUtf8(c.Pattern), c.Args), c.Expected) << c.Pattern;
}

// Format raises for a value of the wrong type, an argument index past the end, an unknown letter
// and a place cut off before its letter. "%d" refuses 2.5, although "%f" accepts the integer 3.
TEST(FormatText, BadPatternsRaise) {
  struct {
    const char* Pattern;
    std::initializer_list<TVarRec> Args;
  } cases[] = {
      {"%d", {"text"}}, {"%s", {5}}, {"%d", {2.5}}, {"%s %s", {"one"}},
      {"%", {1}},       {"%q", {1}}, {"%2:s", {"a"}}, {"%5", {1}},
  };
  for (const auto& c : cases) EXPECT_THROW(Format(QString::fromUtf8(c.Pattern), c.Args), EConvertError) << c.Pattern;
}

TEST(Texts, TrimAndCase) {
  const QString s = QStringLiteral("\t\r\n żółć x \x01");
  EXPECT_EQ(Trim(s), QStringLiteral("żółć x"));
  EXPECT_EQ(TrimLeft(s), QStringLiteral("żółć x \x01"));
  EXPECT_EQ(TrimRight(QStringLiteral("  a  ")), QStringLiteral("  a"));
  EXPECT_EQ(Trim(QString(kNbsp) + "a"), QString(kNbsp) + "a");  // only codes up to the blank
  // UpperCase and LowerCase change ASCII letters only; the Ansi forms also change the Polish ones,
  // but leave "ß" as it is.
  EXPECT_EQ(UpperCase(QStringLiteral("abcżółć")), QStringLiteral("ABCżółć"));
  EXPECT_EQ(LowerCase(QStringLiteral("ABCŻÓŁĆ")), QStringLiteral("abcŻÓŁĆ"));
  EXPECT_EQ(AnsiUpperCase(QStringLiteral("żółć straße")), QStringLiteral("ŻÓŁĆ STRAßE"));
  EXPECT_EQ(AnsiLowerCase(QStringLiteral("ŻÓŁĆ")), QStringLiteral("żółć"));
  EXPECT_TRUE(SameText(QStringLiteral("Abc"), QStringLiteral("aBC")));
  EXPECT_FALSE(SameText(QStringLiteral("Ż"), QStringLiteral("ż")));
  EXPECT_LT(CompareText(QStringLiteral("a"), QStringLiteral("B")), 0);
}

TEST(Texts, PolishCollation) {
  // Each text sorts before the next one.
  const char* ordered[] = {"", " a", "-", "0", "9", "a", "á", "ą", "b", "c", "cz", "ć", "d", "e", "ę",
                           "l", "ł", "n", "ń", "o", "ó", "s", "ś", "z", "ź", "ż", "α"};
  // Neighbours are compared in both directions, which also catches a comparison that is not
  // symmetric. Polish letters count as letters of their own, so "cz" comes before "ć".
  for (size_t i = 0; i + 1 < std::size(ordered); ++i) {
    const QString a = QString::fromUtf8(ordered[i]), b = QString::fromUtf8(ordered[i + 1]);
    EXPECT_LT(AnsiCompareText(a, b), 0) << a.toStdString() << " < " << b.toStdString();
    EXPECT_GT(AnsiCompareText(b, a), 0) << ordered[i + 1] << " > " << ordered[i];
  }
  EXPECT_EQ(AnsiCompareText(QStringLiteral("ŻÓŁW"), QStringLiteral("żółw")), 0);
  EXPECT_TRUE(AnsiSameText(QStringLiteral("Łódź"), QStringLiteral("ŁÓDŹ")));
  EXPECT_FALSE(AnsiSameText(QStringLiteral("Lodz"), QStringLiteral("Łódź")));
  EXPECT_LT(AnsiCompareText(QStringLiteral("Ala"), QStringLiteral("alan")), 0);
  // AnsiCompareStr lets case decide only when the letters are otherwise equal, lower case first;
  // "Abc" still precedes "abd".
  EXPECT_LT(AnsiCompareStr(QStringLiteral("abc"), QStringLiteral("Abc")), 0);
  EXPECT_GT(AnsiCompareStr(QStringLiteral("Abc"), QStringLiteral("abc")), 0);
  EXPECT_LT(AnsiCompareStr(QStringLiteral("Abc"), QStringLiteral("abd")), 0);
}

TEST(Texts, Quoting) {
  EXPECT_EQ(QuotedStr(QStringLiteral("O'Brien")), QStringLiteral("'O''Brien'"));
  EXPECT_EQ(AnsiQuotedStr(QStringLiteral("a\"b"), u'"'), QStringLiteral("\"a\"\"b\""));
  // End is the position after the closing quote: 6 in the first row, where the doubled quote is
  // read as one. Without a closing quote the reading goes to the end of the text; without an
  // opening quote the position does not move.
  struct {
    const char* Text;
    qsizetype Start;
    const char* Value;
    qsizetype End;
  } cases[] = {
      {"\"a\"\"b\",c", 0, "a\"b", 6},
      {"x\"q\"", 1, "q", 4},
      {"\"open", 0, "open", 5},
      {"plain", 0, "", 0},
  };
  for (const auto& c : cases) {
    qsizetype pos = c.Start;
    EXPECT_EQ(AnsiExtractQuotedStr(QString::fromUtf8(c.Text), pos, u'"'), QString::fromUtf8(c.Value)) << c.Text;
    EXPECT_EQ(pos, c.End) << c.Text;
  }
  EXPECT_EQ(AnsiDequotedStr(QStringLiteral("'it''s'"), u'\''), QStringLiteral("it's"));
  // A text that is not enclosed in quotes comes back unchanged, inner quote included.
  EXPECT_EQ(AnsiDequotedStr(QStringLiteral("it's"), u'\''), QStringLiteral("it's"));
}
