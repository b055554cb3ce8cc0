/*
 * Checks the conversions between text, numbers, dates and the pieces of SQL built from them, along
 * with base-36 pairs and zlib replies. Two kinds of failure run through the tests: the functions
 * that write SQL numbers and date-times throw EConvertError on bad text, while the reading
 * functions with a default return that default. Some results depend on process-wide state, namely
 * FormatSettings, the message recorder and the AP session; a test that replaces one of these puts
 * it back or clears it before it ends, so the tests do not depend on their order.
 */
#include "foundation/link/DbAP.h"
#include "foundation/utils/DbConvert.h"
#include "foundation/text/LibStrings.h"
#include "tests/foundation/link/MessageRecorder.h"

#include "platform/core/CodePages.h"
#include "platform/core/SysUtils.h"

#include <gtest/gtest.h>

#include "tests/platform/sql/QStringPrint.h"
#include <zlib.h>

namespace {

// Runs the body under a decimal separator and restores the settings.
class SeparatorScope {
public:
  // FSaved is initialised before the body runs, so it holds the settings as they were before the
  // separator is changed.
  explicit SeparatorScope(QChar ASep) : FSaved(FormatSettings()) { FormatSettings().DecimalSeparator = ASep; }
  ~SeparatorScope() { FormatSettings() = FSaved; }

private:
  TFormatSettings FSaved;
};

TEST(DbConvert, FloatsReadWithEitherSeparatorUnderEitherLocale) {
  struct Row {
    QString Text;
    double Value;
  };
  // The value 7 is the default passed in below, so it marks the texts that are not numbers. Two
  // separators, as in "1,5,0", make the text invalid; neither is read as a thousands mark.
  const Row rows[] = {{"1.5", 1.5}, {"1,5", 1.5}, {" -2,25 ", -2.25}, {"abc", 7}, {"", 7}, {"1,5,0", 7}};
  // The third separator is neither comma nor dot, which proves that reading both does not rest on
  // the current setting.
  for (QChar sep : {QChar(u','), QChar(u'.'), QChar(u'#')}) {
    SeparatorScope scope(sep);
    for (const Row& r : rows) EXPECT_DOUBLE_EQ(DBStrToFloatDef(r.Text, 7), r.Value) << r.Text.toStdString();
  }
  {
    // DBFloatStr reads either separator but writes the current one. The 0.1 case checks that no
    // digits of the binary fraction leak into the text.
    SeparatorScope scope(u',');
    EXPECT_EQ(DBFloatStr("1.5", 0), "1,5");
    EXPECT_EQ(DBFloatStr("x", 2.5), "2,5");
    EXPECT_EQ(DBFloatStr("0.1", 0), "0,1");
  }
  {
    SeparatorScope scope(u'.');
    EXPECT_EQ(DBFloatStr("1,5", 0), "1.5");
  }
}

TEST(DbConvert, SQLFloatStrLetsOnlyNumbersThrough) {
  struct Row {
    QString Text;
    QString Sql;
  };
  // A valid text is not reformatted: it is trimmed and its comma becomes a dot, so "007" and "5."
  // keep their form. Blank text stands for zero.
  const Row good[] = {{"", "0"},       {"   ", "0"},      {"12,5", "12.5"}, {"12.5", "12.5"},
                      {" -3 ", "-3"},  {"+1,25", "+1.25"}, {",5", ".5"},     {"5.", "5."},
                      {"1e3", "1e3"}, {"2,5E-2", "2.5E-2"}, {"007", "007"}};
  for (const Row& r : good) EXPECT_EQ(SQLFloatStr(r.Text), r.Sql) << r.Text.toStdString();
  // The result goes into SQL unquoted, so the whole text must be one finite number. "1e999" has
  // the right form but overflows a double, and "1 000" fails on the inner blank.
  const QString bad[] = {"abc", "1,2,3", "1.2.3", "1 000", "0); DROP TABLE G_USERS; --", "1e", "--1",
                         "1e999", "nan", "inf", ".", "12,5x"};
  for (const QString& t : bad) EXPECT_THROW(SQLFloatStr(t), EConvertError) << t.toStdString();

  for (QChar sep : {QChar(u','), QChar(u'.')}) {
    SeparatorScope scope(sep);
    EXPECT_EQ(SQLFloat(2, 3.14159), "3.14");
    // An exact half is rounded away from zero; rounding to even would give 2.
    EXPECT_EQ(SQLFloat(0, 2.5), "3");
    EXPECT_EQ(SQLFloat(3, -0.5), "-0.500");
    EXPECT_EQ(SQLFloat(2, 1234567.891), "1234567.89");
  }
  // Infinity and NaN have no plain decimal form, so they raise instead of putting a word into the
  // statement.
  EXPECT_THROW(SQLFloat(2, std::numeric_limits<double>::infinity()), EConvertError);
  EXPECT_THROW(SQLFloat(2, std::numeric_limits<double>::quiet_NaN()), EConvertError);
  EXPECT_EQ(CommaToDot("1,2,3"), "1.2.3");
}

TEST(DbConvert, IntStrDef) {
  struct Row {
    QString S, Default, Result;
  };
  // The default is parsed as well: " 7 " is returned as "7", and a default that is no integer
  // gives "0". Text after the number makes it invalid, so "1; DELETE" falls back to 3. The long
  // row is the largest signed 64-bit value.
  const Row rows[] = {{" 42 ", "0", "42"}, {"x", " 7 ", "7"}, {"x", "y", "0"},
                      {"-5", "1", "-5"},   {"", "", "0"},     {"9223372036854775807", "0", "9223372036854775807"},
                      {"1; DELETE", "3", "3"}};
  for (const Row& r : rows) EXPECT_EQ(IntStrDef(r.S, r.Default), r.Result) << r.S.toStdString();
}

TEST(DbConvert, SQLQuotedInList) {
  struct Row {
    QString List;
    QString Result;
    int Count;
  };
  // Blanks are removed everywhere, even inside an item, and empty items at either end are dropped.
  // An empty item in the middle is kept and counted, so the first row gives four items. Quotes
  // inside an item are doubled, which keeps it within its own literal.
  const Row rows[] = {
      {" 1, , 2 ,3,", "('1','','2','3')", 4},
      {",,1,2,,", "('1','2')", 2},
      {"12,A,x", "('12','A','x')", 3},
      {"", "", 0},
      {"   ", "", 0},
      {"O'Brien,x", "('O''Brien','x')", 2},
      {"') OR 1=1 --", "(''')OR1=1--')", 1},
      {"a b", "('ab')", 1},
  };
  for (const Row& r : rows) {
    // Starting from -1 shows that the function sets the count itself, also when the list is empty
    // and the count is 0.
    int count = -1;
    EXPECT_EQ(SQLQuotedInList(r.List, count), r.Result) << r.List.toStdString();
    EXPECT_EQ(count, r.Count) << r.List.toStdString();
  }
}

TEST(DbConvert, FieldListsAndPadding) {
  // Only names without a prefix receive one; T.NAME keeps its own.
  EXPECT_EQ(PrefixFields("S", "ID, T.NAME, ALBUM"), "S.ID,T.NAME,S.ALBUM");
  EXPECT_EQ(StripFieldPrefixes("S.ID,T.NAME,S.ALBUM"), "ID,NAME,ALBUM");
  // The cut is made at the first dot, so "a.b.c" keeps "b.c".
  EXPECT_EQ(StripFieldPrefixes(" a.b.c , d"), "b.c,d");
  EXPECT_EQ(PadRightTo("abc", 5), "abc  ");
  // The width is exact, not a minimum: longer text is cut, and a zero or negative width gives an
  // empty string.
  EXPECT_EQ(PadRightTo("abcdef", 3), "abc");
  EXPECT_EQ(PadRightTo("abc", 0), "");
  EXPECT_EQ(PadRightTo("abc", -1), "");
  EXPECT_TRUE(IsNULLStr("null"));
  EXPECT_TRUE(IsNULLStr("NuLL"));
  // Letter case is ignored but blanks are not, so callers must trim first if the text may carry
  // them.
  EXPECT_FALSE(IsNULLStr(" NULL"));
  EXPECT_TRUE(IsNULLOrEmpty(""));
  EXPECT_FALSE(IsNULLOrEmpty(" "));
}

TEST(DbConvert, AddWhereCondition) {
  struct Row {
    QString Where, Condition, Result;
  };
  // AND or OR left hanging at the end of the first part is removed before the condition is joined
  // on. The function adds no connective of its own: the condition brings it, and its spacing is
  // kept. With a blank first part the leading connectives are dropped instead, but only as whole
  // words, so ORDER=1 survives. A condition that is blank or only a connective leaves the first
  // part as it was, without parentheses.
  const Row rows[] = {
      {"A=1 OR", "AND B=2", "(A=1) AND B=2"},
      {"A=1 AND OR", " and B=2", "(A=1)  and B=2"},
      {"A=1 and  or  ", "B=2", "(A=1) B=2"},
      {"(A=1)", "AND B=2", "(A=1) AND B=2"},
      {"(A=1) or (C=3)", "AND B=2", "(A=1) or (C=3) AND B=2"},  // begins and ends with parentheses
      {"OR A=1", "AND B=2", "OR A=1 AND B=2"},
      {"", "B=2", "B=2"},
      {"  ", "  OR B=2", "B=2"},
      {"", "or and B=2", "B=2"},
      {"", "ORDER=1", "ORDER=1"},
      {"A=1", "AND", "A=1"},
      {"A=1", " or ", "A=1"},
      {"A=1", "  ", "A=1"},
      {"A=1", "AND B=2", "(A=1) AND B=2"},
      {"A=1 ORX", "AND B=2", "(A=1 ORX) AND B=2"},
  };
  for (const Row& r : rows)
    EXPECT_EQ(AddWhereCondition(r.Where, r.Condition), r.Result)
        << "[" << r.Where.toStdString() << "] + [" << r.Condition.toStdString() << "]";
}

TEST(DbConvert, BaseConversions) {
  struct ToRow {
    qint64 Value;
    int Base, MinLength;
    QString Text;
  };
  // MinLength pads with zeros but does not cut: 1295 is 35 * 36 + 35, "zz", and 1296 needs three
  // digits, "100". Zero has no digits of its own, so without a minimum length it gives an empty
  // string, as do a negative value and the bases 1 and 37.
  const ToRow to[] = {{35, 36, 2, "0z"}, {0, 10, 0, ""},   {0, 10, 3, "000"}, {5, 1, 0, ""},
                      {5, 37, 0, ""},    {-1, 10, 0, ""},  {255, 16, 0, "ff"}, {1295, 36, 2, "zz"},
                      {1296, 36, 2, "100"}, {5, 2, 8, "00000101"}};
  for (const ToRow& r : to) EXPECT_EQ(IntToBase(r.Value, r.Base, r.MinLength), r.Text) << r.Value;
  struct FromRow {
    QString Text;
    int Base;
    qint64 Value;
  };
  // The result -1 reports a character that is no digit, capitals included, or a value too large
  // for 64 bits. Overflow is judged by the value and not by the length: 25 characters that are
  // nearly all zeros still give 1.
  const FromRow from[] = {{"0z", 36, 35}, {"Z", 36, -1},   {"", 36, 0},       {"ff", 16, 255},
                          {"9", 2, 9},    {"1-", 10, -1},  {"zz", 36, 1295},  {"0000000000000000000000001", 36, 1},
                          {"zzzzzzzzzzzzzzzzzzzz", 36, -1}};
  for (const FromRow& r : from) EXPECT_EQ(BaseToInt(r.Text, r.Base), r.Value) << r.Text.toStdString();
}

TEST(DbConvert, Base36PairsRoundTripAndUCPErrors) {
  // The recorder collects the message boxes that UCP raises, so they can be compared as text.
  auto boxes = std::make_shared<TMessageRecorder>();
  SetMessages(boxes);
  const QString secret = QStringLiteral("Tajne hasło ż!");
  const QString encoded = EncodeBase36Pairs(secret);
  EXPECT_EQ(encoded.size(), secret.size() * 2);
  // Each character becomes two base-36 digits of its code: A is 65 = 1 * 36 + 29, "1t", and z is
  // 122 = 3 * 36 + 14, "3e".
  EXPECT_EQ(EncodeBase36Pairs("Az"), "1t3e");
  EXPECT_EQ(EncodeBase36Pairs(QString(QChar(1295))), "zz");
  // Two digits reach 35 * 36 + 35 = 1295 at most, so a higher character cannot be encoded. One
  // such character makes the whole call fail.
  EXPECT_THROW(EncodeBase36Pairs(QString(QChar(1296))), EConvertError);
  EXPECT_THROW(EncodeBase36Pairs(QStringLiteral("hasło€")), EConvertError);
  EXPECT_EQ(UCP(encoded), secret);
  EXPECT_TRUE(boxes->Calls.empty());

  // Decoding does not throw: it shows an error box and returns an empty string. An odd length and
  // a character that is no digit have different messages.
  EXPECT_EQ(UCP("abc"), "");
  EXPECT_EQ(UCP("1t3"), "");
  EXPECT_EQ(UCP("1T3e"), "");  // a capital is no digit
  EXPECT_EQ(boxes->Boxes(), (QStringList{QStringLiteral("error: (UCP) APass powinno mieć parzystą ilość znaków!"),
                                         QStringLiteral("error: (UCP) APass powinno mieć parzystą ilość znaków!"),
                                         QStringLiteral("error: (UCP) APass zawiera niedozwolone znaki!")}));
  EXPECT_EQ(UCP(""), "");
  SetMessages(nullptr);
}

TEST(DbConvert, SexLetters) {
  using DbConvert::TSex;
  // Only a single capital M or K counts; other text reads as Unknown.
  EXPECT_EQ(SexFromChar("M"), TSex::Male);
  EXPECT_EQ(SexFromChar("K"), TSex::Female);
  EXPECT_EQ(SexFromChar("k"), TSex::Unknown);
  EXPECT_EQ(SexFromChar("MK"), TSex::Unknown);
  EXPECT_EQ(SexFromChar(""), TSex::Unknown);
  EXPECT_EQ(SexToChar(TSex::Female), "K");
  EXPECT_EQ(SexToChar(TSex::Male), "M");
  EXPECT_EQ(SexToChar(TSex::Unknown), "?");
}

// Packs bytes as zlib and decodes the result from the ANSI code page, so the binary data sits in a
// QString in the form that ZDecompressStr takes.
QString Compressed(const QByteArray& plain) {
  // compressBound gives the worst-case size, so compress2 has room enough. The call then
  // overwrites size with the real length, and the buffer is cut to it below.
  uLongf size = compressBound(plain.size());
  QByteArray out(static_cast<qsizetype>(size), '\0');
  EXPECT_EQ(compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                      reinterpret_cast<const Bytef*>(plain.constData()), plain.size(), Z_DEFAULT_COMPRESSION),
            Z_OK);
  out.resize(static_cast<qsizetype>(size));
  return FromAnsi(out);
}

TEST(DbConvert, ZlibReplies) {
  const QString body = QStringLiteral("OK{#}Zażółć gęślą jaźń{#}{|}").repeated(200);
  const QString packed = Compressed(ToAnsi(body));
  // A zlib stream at the default level begins with the bytes 78 9C, which read as "xś" in
  // Windows-1250.
  EXPECT_TRUE(packed.startsWith(QStringLiteral("xś")));
  EXPECT_TRUE(IsZlibData(packed));
  EXPECT_FALSE(IsZlibData("OK{#}"));
  EXPECT_FALSE(IsZlibData("x"));
  EXPECT_EQ(ZDecompressStr(packed), body);

  EXPECT_THROW(ZDecompressStr(QStringLiteral("xśgarbage")), Exception);
  // A stream that breaks off halfway must raise, not return the part unpacked so far.
  EXPECT_THROW(ZDecompressStr(packed.left(packed.size() / 2)), Exception);
  // Ten megabytes of zeros pack into a few kilobytes: the bound stops them.
  const QString bomb = Compressed(QByteArray(10 * 1024 * 1024, '\0'));
  EXPECT_LT(bomb.size(), 20000);
  EXPECT_THROW(ZDecompressStr(bomb, 1024 * 1024), Exception);
  // Without an explicit bound the same data unpacks, so the default bound must stay at ten
  // megabytes or more.
  EXPECT_EQ(ZDecompressStr(bomb).size(), 10 * 1024 * 1024);
}

}  // namespace

namespace {

// The server's clock as the session reports it.
class FixedClockSession : public IAPSession {
public:
  // A constant clock gives the NOW cases one known date to compare with.
  explicit FixedClockSession(TDateTime ANow) : FNow(ANow) {}
  TDateTime GetServerTime() override { return FNow; }

private:
  TDateTime FNow;
};

TEST(DbConvert, ProcessWideDateFormats) {
  const TFormatSettings saved = FormatSettings();
  // Other values are set first, so the checks below prove that the call really replaces them.
  FormatSettings().ShortDateFormat = "dd.MM.yyyy";
  FormatSettings().DateSeparator = u'.';
  InitDbConvertFormats();
  EXPECT_EQ(FormatSettings().ShortDateFormat, "yyyy-MM-dd");
  EXPECT_EQ(FormatSettings().LongDateFormat, "d MMMM yyyy");
  EXPECT_EQ(FormatSettings().DateSeparator, u'-');
  EXPECT_EQ(FormatSettings().TimeSeparator, u':');
  FormatSettings() = saved;
}

TEST(DbConvert, SQLDates) {
  const TDateTime t = EncodeDateTime(2024, 2, 29, 7, 5, 3, 40);
  EXPECT_EQ(SQLDateTime(t), "2024-02-29 07:05:03.40");
  EXPECT_EQ(SQLDateTime(EncodeDateTime(2024, 1, 2, 23, 59, 59, 0)), "2024-01-02 23:59:59.0");
  EXPECT_EQ(SQLDate(t), "2024-02-29");
  // The date alone, written as the general format writes it: padded years,
  // months and days, the day zero, a time of day left out.
  for (const TDateTime d : {EncodeDate(1, 1, 1), EncodeDate(987, 12, 31), EncodeDate(9999, 12, 31), TDateTime(0),
                            EncodeDate(2000, 10, 9), TDateTime(EncodeDate(2000, 10, 9).Value() + 0.75)})
    EXPECT_EQ(SQLDate(d), FormatDateTime(QStringLiteral("yyyy-mm-dd"), d)) << d.Value();
  // The year is padded to four digits, so 987 is written as 0987.
  EXPECT_EQ(SQLDate(EncodeDate(987, 3, 4)), "0987-03-04");
  // The value 0 means no date here, and the caller's text is returned in its place.
  EXPECT_EQ(SQLDateOr("NULL", 0), "NULL");
  EXPECT_EQ(SQLDateOr("NULL", t), "2024-02-29");
  // The process-wide settings do not change the SQL form.
  const TFormatSettings saved = FormatSettings();
  FormatSettings().TimeSeparator = u'.';
  EXPECT_EQ(SQLDateTime(t), "2024-02-29 07:05:03.40");
  FormatSettings() = saved;
}

TEST(DbConvert, SQLDateTimeStr) {
  struct Row {
    QString Date, Time, Result;
  };
  // A time of 23:59 gets 59 seconds added, so a range that ends there takes in the last minute;
  // other times stay as typed. NULL drops the time, a blank date gives an empty string whatever
  // the time is, and a missing time leaves the blank after the date.
  const Row rows[] = {
      {"2024-01-31", "23:59", "2024-01-31 23:59:59"},
      {" 2024-01-31 ", " 12:30 ", "2024-01-31 12:30"},
      {"2024-01-31", "", "2024-01-31 "},
      {"null", "12:00", "NULL"},
      {"NULL", "", "NULL"},
      {"", "12:00", ""},
      {"   ", "", ""},
      {"now", "", "now "},
  };
  for (const Row& r : rows) EXPECT_EQ(SQLDateTimeStr(r.Date, r.Time), r.Result) << r.Date.toStdString();
  // The date must exist in the calendar and the time must be a real one, so 30 February and 25:00
  // raise just as stray SQL text does.
  const std::pair<QString, QString> bad[] = {
      {"2024-01-31' OR '1'='1", ""}, {"2024-02-30", ""}, {"jutro", ""}, {"2024-01-31", "12:00'; --"},
      {"2024-01-31", "25:00"}};
  for (const auto& [date, time] : bad) EXPECT_THROW(SQLDateTimeStr(date, time), EConvertError) << date.toStdString();
}

TEST(DbConvert, DBDateStr) {
  AP::SetSession(std::make_shared<FixedClockSession>(EncodeDateTime(2024, 5, 6, 10, 11, 12, 0)));
  struct Row {
    QString Text, Date;
  };
  // Unlike SQLDateTimeStr, DBDateStr answers unusable text with an empty string and does not
  // raise. NOW is accepted in any letter case, with blanks or quotes around it, and takes the
  // session's date without the time.
  const Row rows[] = {
      {"'NOW'", "2024-05-06"},
      {"now", "2024-05-06"},
      {" ''Now'' ", "2024-05-06"},
      {"null", ""},
      {"NULL", ""},
      {"", ""},
      {"   ", ""},
      {"2024-02-30", ""},
      {"2024-02-29", "2024-02-29"},
      {"2024-03-01 13:45:10", "2024-03-01"},
      {"2024-03-01 13:45", "2024-03-01"},
      {"'2024-03-01'", ""},  // only NOW may be quoted
      {"1899-12-30", ""},    // the day count 0 is no date
      {"abc", ""},
  };
  for (const Row& r : rows) EXPECT_EQ(DBDateStr(r.Text), r.Date) << r.Text.toStdString();
  // The date variant drops the time of day and the date-time variant keeps it; both return the
  // default for text they cannot read.
  EXPECT_EQ(DBStrToDateDef("2024-03-01 13:45:10", 7), EncodeDate(2024, 3, 1));
  EXPECT_EQ(DBStrToDateDef("nonsense", 7), TDateTime(7));
  EXPECT_EQ(DBStrToDateTimeDef("2024-03-01 13:45:10", 7), EncodeDateTime(2024, 3, 1, 13, 45, 10, 0));
  EXPECT_EQ(DBStrToDateTimeDef("2024-13-01", 7), TDateTime(7));

  // A server that cannot tell its time gives no date for NOW.
  AP::SetSession(std::make_shared<FixedClockSession>(-1));
  EXPECT_EQ(DBDateStr("NOW"), "");
  // The session is process-wide, so the fixed clock is removed before other tests run.
  AP::SetSession(nullptr);
}

}  // namespace

namespace {

TEST(DbConvert, StringsToInListAndAmounts) {
  TStringList list;
  list.Add("10");
  list.Add("20");
  list.Add("30");
  // Both indexes are inclusive and are clamped to the list: 1 to 5 gives the last two items and -2
  // to 0 the first. A range that holds no item gives bare parentheses.
  EXPECT_EQ(StringsToInList(list, 1, 5), "(20,30)");
  EXPECT_EQ(StringsToInList(list, 0, 2), "(10,20,30)");
  EXPECT_EQ(StringsToInList(list, -2, 0), "(10)");
  EXPECT_EQ(StringsToInList(list, 3, 5), "()");
  EXPECT_EQ(StringsToInList(list, 2, 1), "()");
  // The expected text comes from the plain formatting functions, so these lines check the parsing
  // and the default without fixing the currency format.
  EXPECT_EQ(DBAmountAsStr("1234.5", 0), AmountAsStr(1234.5));
  EXPECT_EQ(DBAmountAsCurrencyStr("12,5", 0), AmountAsCurrencyStr(12.5));
  EXPECT_EQ(DBAmountAsCurrencyStr("x", 3), AmountAsCurrencyStr(3));
}

}  // namespace
