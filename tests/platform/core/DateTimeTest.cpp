/*
 * Pins down TDateTime, a count of days from 1899-12-30 held as a floating-point number with the
 * time of day in the fraction. Tables of dates and texts are run through encoding, decoding, Qt
 * conversion, arithmetic, formatting and parsing, and many results are compared as text made by
 * FormatDateTime. Below zero the fraction still counts forward from midnight, so -1.25 is 06:00 on
 * 1899-12-29; many of the odd-looking numbers follow from that. Some checks depend on the
 * machine's time zone or on the current date.
 */
#include "platform/core/DateTime.h"

#include <gtest/gtest.h>

TEST(DateTime, EncodeDecodeKnownDays) {
  // Days can be compared exactly because whole numbers of this size are exact in a double. Day 0
  // was a Saturday, hence 7 in a week that starts with Sunday as 1.
  struct {
    int Y, M, D;
    double Days;
    int DayOfWeek;  // 1 = Sunday
  } cases[] = {
      {1899, 12, 30, 0, 7},       {1899, 12, 29, -1, 6},     {1900, 1, 1, 2, 2},
      {1900, 3, 1, 61, 5},        {2000, 2, 29, 36585, 3},   {2024, 2, 29, 45351, 5},
      {2024, 3, 1, 45352, 6},     {1, 1, 1, -693593, 2},     {9999, 12, 31, 2958465, 6},
      {1970, 1, 1, 25569, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Days);
    const TDateTime d = EncodeDate(c.Y, c.M, c.D);
    EXPECT_EQ(d.Value(), c.Days);
    int y, m, dd;
    DecodeDate(d, y, m, dd);
    EXPECT_EQ(y, c.Y);
    EXPECT_EQ(m, c.M);
    EXPECT_EQ(dd, c.D);
    EXPECT_EQ(DayOfWeek(d), c.DayOfWeek);
    EXPECT_EQ(TDateTime::FromQDate(QDate(c.Y, c.M, c.D)).Value(), c.Days);
    EXPECT_EQ(d.ToQDate(), QDate(c.Y, c.M, c.D));
  }
  // This count starts with Monday as 1, so Sunday is 7 here but 1 from DayOfWeek.
  EXPECT_EQ(DayOfTheWeek(EncodeDate(2024, 3, 3)), 7);  // a Sunday
  EXPECT_EQ(DayOfTheWeek(EncodeDate(2024, 3, 4)), 1);
}

TEST(DateTime, BadArgumentsRaise) {
  struct {
    // Years must lie within 1 to 9999. 1900 has no February 29, since a century year is a leap
    // year only when 400 divides it.
    int Y, M, D;
  } dates[] = {{2023, 2, 29}, {2024, 13, 1}, {2024, 0, 1}, {0, 1, 1}, {10000, 1, 1}, {2024, 4, 31}, {1900, 2, 29}};
  for (const auto& c : dates) {
    // The 5 is a marker: a failed attempt must leave the caller's value as it was.
    TDateTime r = 5;
    EXPECT_FALSE(TryEncodeDate(c.Y, c.M, c.D, r));
    EXPECT_EQ(r.Value(), 5);
    EXPECT_THROW(EncodeDate(c.Y, c.M, c.D), EConvertError);
  }
  EXPECT_THROW(EncodeTime(24, 0, 0, 0), EConvertError);
  EXPECT_THROW(EncodeTime(0, 60, 0, 0), EConvertError);
  EXPECT_THROW(EncodeTime(0, 0, 0, 1000), EConvertError);
  int y, m, d;
  // A billion days lies far past 9999-12-31, which is day 2958465, so there is no date to give
  // back.
  EXPECT_THROW(DecodeDate(TDateTime(1e9), y, m, d), EConvertError);
  EXPECT_THROW(DecodeDate(TDateTime(std::nan("")), y, m, d), EConvertError);
}

TEST(DateTime, TimesAndNegativeDays) {
  // The last row adds 123 of the 86400000 milliseconds in a day. Such a fraction is not exact in
  // binary, so decoding has to settle on the nearest millisecond.
  struct {
    double Value;
    int Y, M, D, H, N, S, Ms;
  } cases[] = {
      {0.5, 1899, 12, 30, 12, 0, 0, 0},
      {-1.25, 1899, 12, 29, 6, 0, 0, 0},
      {45351.75, 2024, 2, 29, 18, 0, 0, 0},
      {45351 + 1.0 / 86400000 * 123, 2024, 2, 29, 0, 0, 0, 123},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Value);
    int y, m, d, h, n, s, ms;
    DecodeDateTime(c.Value, y, m, d, h, n, s, ms);
    EXPECT_EQ(y, c.Y);
    EXPECT_EQ(m, c.M);
    EXPECT_EQ(d, c.D);
    EXPECT_EQ(h, c.H);
    EXPECT_EQ(n, c.N);
    EXPECT_EQ(s, c.S);
    EXPECT_EQ(ms, c.Ms);
    // The rebuilt value may differ from the original in its last bits, so the two are matched with
    // SameDateTime and not with ==.
    EXPECT_EQ(SameDateTime(EncodeDateTime(y, m, d, h, n, s, ms), c.Value), true);
  }
  // A time a hair below midnight rounds into the next day.
  EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn:ss.zzz", 45351.999999999), QStringLiteral("2024-03-01 00:00:00.000"));
  // Rounding goes by the signed value: -1.999999999 is nearest to -2, which is midnight of
  // 1899-12-28.
  EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn", -1.999999999), QStringLiteral("1899-12-28 00:00"));
  EXPECT_EQ(EncodeDateTime(1899, 12, 29, 6, 0, 0, 0).Value(), -1.25);
  // With a negative day the time is taken away and not added, otherwise this would give -0.75,
  // which is 18:00 on day 0.
  EXPECT_EQ(ComposeDateTime(-1, 0.25).Value(), -1.25);
  EXPECT_EQ(DateOf(45351.75).Value(), 45351);
  EXPECT_EQ(TimeOf(45351.75).Value(), 0.75);
}

TEST(DateTime, QtConversions) {
  const QDateTime qdt(QDate(2024, 7, 1), QTime(13, 45, 30, 250), Qt::LocalTime);
  const TDateTime dt = TDateTime::FromQDateTime(qdt);
  EXPECT_EQ(dt.ToQDateTime(), qdt);
  EXPECT_EQ(dt.ToQTime(), QTime(13, 45, 30, 250));
  EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn:ss.zzz", dt), QStringLiteral("2024-07-01 13:45:30.250"));
  // A UTC moment is shown in local (Warsaw summer) time.
  const QDateTime utc(QDate(2024, 7, 1), QTime(10, 0), Qt::UTC);
  // 10:00 UTC becomes 12:00 only where local time is two hours ahead on that day, so the test
  // needs a matching time zone.
  EXPECT_EQ(FormatDateTime("hh:nn", TDateTime::FromQDateTime(utc)), QStringLiteral("12:00"));
  // An invalid Qt date turns into a null TDateTime and raises nothing.
  EXPECT_TRUE(TDateTime::FromQDate(QDate()).IsNull());
  EXPECT_TRUE(TDateTime::FromQDateTime(QDateTime()).IsNull());
  const double today = Date();
  EXPECT_EQ(TDateTime(today).ToQDate(), QDate::currentDate());
  EXPECT_LE(std::fabs(Now() - (today + Time())), 1.0 / 86400 * 5 + 1);  // same day, give or take midnight
}

TEST(DateTime, Arithmetic) {
  const TDateTime jan31 = EncodeDateTime(2024, 1, 31, 10, 30, 0, 0);
  // When the target month is too short, the day is cut to its last one and the time is kept.
  // January 31 plus one month is February 29 in 2024, and plus thirteen it is February 28 in 2025.
  EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn", IncMonth(jan31)), QStringLiteral("2024-02-29 10:30"));
  EXPECT_EQ(FormatDateTime("yyyy-mm-dd", IncMonth(jan31, 13)), QStringLiteral("2025-02-28"));
  EXPECT_EQ(FormatDateTime("yyyy-mm-dd", IncMonth(jan31, -2)), QStringLiteral("2023-11-30"));
  EXPECT_EQ(FormatDateTime("yyyy-mm-dd", IncYear(EncodeDate(2024, 2, 29))), QStringLiteral("2025-02-28"));
  EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn", IncDay(jan31, 1)), QStringLiteral("2024-02-01 10:30"));
  EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn", IncHour(jan31, 14)), QStringLiteral("2024-02-01 00:30"));
  EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn:ss", IncSecond(jan31, -1)), QStringLiteral("2024-01-31 10:29:59"));
  // Across 1899-12-30 the line stays straight.
  EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn", IncHour(TDateTime(0.25), -12)), QStringLiteral("1899-12-29 18:00"));
  // 0.25 is 06:00 on day 0, and twelve hours earlier is 18:00 on day -1, written as -1 with .75
  // behind it. Plain subtraction would give -0.25, which reads as 06:00 on day 0 again.
  EXPECT_EQ(IncHour(TDateTime(0.25), -12).Value(), -1.75);
  // One month on would be January 10000, past the last year allowed.
  EXPECT_THROW(IncMonth(EncodeDate(9999, 12, 1)), EConvertError);

  // The order of the arguments does not matter: this pair and the next give the same positive
  // count.
  EXPECT_EQ(DaysBetween(EncodeDate(2024, 3, 1), EncodeDate(2024, 2, 1)), 29);
  EXPECT_EQ(DaysBetween(EncodeDate(2024, 2, 1), EncodeDate(2024, 3, 1)), 29);
  EXPECT_EQ(DaysBetween(45351.0, 45350.0000000001), 1);  // a hair below a day counts as a day
  EXPECT_EQ(DaysBetween(45351.5, 45351.0), 0);
  // Only whole units count: 11 hours and 30 minutes give 11.
  EXPECT_EQ(HoursBetween(EncodeTime(18, 0, 0, 0), EncodeTime(6, 30, 0, 0)), 11);
  // Both values are 06:00, on neighbouring days, so the distance is 24 hours. Subtracting the raw
  // numbers would give a day and a half.
  EXPECT_EQ(MinutesBetween(TDateTime(-1.25), TDateTime(0.25)), 24 * 60);
  EXPECT_DOUBLE_EQ(DaySpan(EncodeDate(2024, 1, 2), EncodeDateTime(2024, 1, 1, 12, 0, 0, 0)), 0.5);

  EXPECT_EQ(CompareDate(EncodeDateTime(2024, 1, 1, 23, 0, 0, 0), EncodeDate(2024, 1, 1)), 0);
  EXPECT_EQ(CompareDateTime(EncodeDateTime(2024, 1, 1, 23, 0, 0, 0), EncodeDate(2024, 1, 1)), 1);
  // Only the time of day is compared, 01:00 with 02:00; the year 2000 in the second value plays no
  // part.
  EXPECT_EQ(CompareTime(EncodeTime(1, 0, 0, 0), EncodeDateTime(2000, 1, 1, 2, 0, 0, 0)), -1);
  EXPECT_EQ(DaysInMonth(EncodeDate(2023, 2, 10)), 28);
  EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn:ss.zzz", EndOfTheMonth(EncodeDate(2024, 2, 10))),
            QStringLiteral("2024-02-29 23:59:59.999"));
  EXPECT_EQ(StartOfTheMonth(EncodeDateTime(2024, 2, 10, 5, 0, 0, 0)).Value(), EncodeDate(2024, 2, 1).Value());
  EXPECT_EQ(DayOfTheYear(EncodeDate(2024, 12, 31)), 366);
}

TEST(DateTime, FormatLetters) {
  const TDateTime v = EncodeDateTime(2024, 3, 5, 14, 7, 9, 45);  // a Tuesday
  // An m is the minute when the last field before it was an hour, otherwise the month. In "hhmm
  // mm" the first pair therefore gives 07 and the second 03. Letters work in either case, a quote
  // left open runs to the end of the format, and letters with no meaning, such as x, e and g, are
  // copied as they are.
  struct {
    const char* Format;
    const char* Expected;
  } cases[] = {
      {"yyyy-mm-dd", "2024-03-05"},
      {"YYYY-MM-DD", "2024-03-05"},
      {"d.m.yy", "5.3.24"},
      {"y", "24"},
      {"yyy", "2024"},
      {"ddd dddd", "wt. wtorek"},
      {"mmm mmmm", "mar marzec"},
      {"hh:mm", "14:07"},            // m after h is the minute
      {"h:m:s", "14:7:9"},
      {"hh 'h' mm", "14 h 07"},      // literals between keep it a minute
      {"mm/dd hh:nn", "03-05 14:07"},  // "/" is the date separator
      {"hhmm mm", "1407 03"},
      {"HH:NN:SS", "14:07:09"},
      {"z zzz", "45 045"},
      {"hh:nn am/pm", "02:07 pm"},
      {"h AM/PM", "2 PM"},
      {"h a/p", "2 p"},
      {"h ampm", "2 PM"},
      {"ddddd", "2024-03-05"},
      {"dddddd", "5 marzec 2024"},
      {"t", "14:07"},
      {"tt", "14:07:09"},
      {"c", "2024-03-05 14:07:09"},
      {"", "2024-03-05 14:07:09"},
      {"\"yyyy\" yyyy 'mm'", "yyyy 2024 mm"},
      {"dd \"open", "05 open"},
      {"x-e-g", "x-e-g"},
      {"dd \"ż\" mmmm", "05 ż marzec"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FormatDateTime(QString::fromUtf8(c.Format), v), QString::fromUtf8(c.Expected)) << c.Format;
  // "c" leaves the time out when it is exactly midnight.
  EXPECT_EQ(FormatDateTime("c", EncodeDate(2024, 3, 5)), QStringLiteral("2024-03-05"));
  // On the twelve-hour clock both hour 0 and hour 12 are shown as 12, and only the suffix tells
  // them apart.
  EXPECT_EQ(FormatDateTime("hh am/pm", EncodeTime(0, 30, 0, 0)), QStringLiteral("12 am"));
  EXPECT_EQ(FormatDateTime("hh am/pm", EncodeTime(12, 30, 0, 0)), QStringLiteral("12 pm"));
  EXPECT_EQ(DateToStr(v), QStringLiteral("2024-03-05"));
  EXPECT_EQ(TimeToStr(v), QStringLiteral("14:07:09"));
  EXPECT_EQ(DateTimeToStr(v), QStringLiteral("2024-03-05 14:07:09"));
  EXPECT_EQ(FormatDateTime("dddd, dd mmmm yyyy, hh:nn:ss", EncodeDateTime(2024, 12, 1, 8, 0, 0, 0)),
            QStringLiteral("niedziela, 01 grudzień 2024, 08:00:00"));
  // Changing the separators is enough to change the output: "/" in the format is replaced by
  // DateSeparator and ":" by TimeSeparator, so the slashes of ShortDateFormat come out as dots.
  TFormatSettings other = PolishFormatSettings();
  other.DateSeparator = u'.';
  other.TimeSeparator = u'.';
  other.ShortDateFormat = QStringLiteral("dd/mm/yyyy");
  EXPECT_EQ(FormatDateTime("c", v, other), QStringLiteral("05.03.2024 14.07.09"));
}

TEST(DateTime, Reading) {
  // Date and DateTime tell which of the two readers accepts the text: a time after the date rules
  // out a plain date, while a time alone is a date-time on day 0. Up to three fraction digits are
  // read as a number of milliseconds, so .5 is 5 ms and not 500. Longer fractions keep their first
  // three digits without rounding, so .9999 stays at 999 and cannot carry into the next second;
  // ten digits are refused.
  struct {
    const char* Text;
    bool Date, DateTime;
    const char* Shown;  // yyyy-mm-dd hh:nn:ss.zzz of the date-time reading
  } cases[] = {
      {"2024-03-01", true, true, "2024-03-01 00:00:00.000"},
      {"  2024-3-1  ", true, true, "2024-03-01 00:00:00.000"},
      {"2024-03-01 12:30", false, true, "2024-03-01 12:30:00.000"},
      {"2024-03-01 12:30:15", false, true, "2024-03-01 12:30:15.000"},
      {"2024-03-01 12:30:15.5", false, true, "2024-03-01 12:30:15.005"},
      {"2024-03-01 12:30:15,250", false, true, "2024-03-01 12:30:15.250"},
      // The servers' own fractions: Firebird's four digits, PostgreSQL's six,
      // cut to milliseconds.
      {"2024-03-01 12:30:15.1230", false, true, "2024-03-01 12:30:15.123"},
      {"2024-03-01 12:30:15.0120", false, true, "2024-03-01 12:30:15.012"},
      {"2024-03-01 12:30:15.9999", false, true, "2024-03-01 12:30:15.999"},
      {"2024-03-01 12:30:15.123456", false, true, "2024-03-01 12:30:15.123"},
      {"2024-03-01 23:59:59.999999", false, true, "2024-03-01 23:59:59.999"},
      {"2024-03-01 12:30:15.000100", false, true, "2024-03-01 12:30:15.000"},
      {"2024-03-01 12:30:15.1234567890", false, false, ""},
      {"2024-03-01 00:00:00.0", false, true, "2024-03-01 00:00:00.000"},
      {"2024-03-01 01:30 PM", false, true, "2024-03-01 13:30:00.000"},
      {"2024-03-01 12:00 am", false, true, "2024-03-01 00:00:00.000"},
      {"12:45", false, true, "1899-12-30 12:45:00.000"},
      {"2024-02-30", false, false, ""},
      {"2024-13-01", false, false, ""},
      {"2024/03/01", false, false, ""},
      {"01.03.2024", false, false, ""},
      {"2024-03-01x", false, false, ""},
      {"2024-03-01 25:00", false, false, ""},
      {"2024-03-01 13:00 PM", false, false, ""},
      {"2024-03-01 12:", false, false, ""},
      {"2024-", false, false, ""},
      {"", false, false, ""},
      {"null", false, false, ""},
      {"NOW", false, false, ""},
      {"-2024-03-01", false, false, ""},
      {"9999999999-01-01", false, false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    const QString s = QString::fromUtf8(c.Text);
    // The 7 shows whether a failed TryStrToDate left the value untouched.
    TDateTime v = 7;
    EXPECT_EQ(TryStrToDate(s, v), c.Date);
    if (!c.Date) {
      EXPECT_EQ(v.Value(), 7);
    }
    EXPECT_EQ(TryStrToDateTime(s, v), c.DateTime);
    if (c.DateTime) {
      EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn:ss.zzz", v), QString::fromUtf8(c.Shown));
    } else {
      EXPECT_THROW(StrToDateTime(s), EConvertError);
      EXPECT_EQ(StrToDateTimeDef(s, 3).Value(), 3);
    }
  }
  // Two numbers: this year; two-digit years in the century window.
  EXPECT_EQ(YearOf(StrToDate(QStringLiteral("03-01"))), QDate::currentDate().year());
  const int year = QDate::currentDate().year();
  EXPECT_EQ(YearOf(StrToDate(ZeroPad((year + 1) % 100, 2) + "-01-01")), year + 1);
  // The window reaches back fifty years, so a year 51 back is read as one 49 ahead. If the current
  // year were 2024, "25" would be 2025 and "73" would be 2073.
  EXPECT_EQ(YearOf(StrToDate(ZeroPad((year - 51) % 100, 2) + "-01-01")), year - 51 + 100);
  // Day-first settings.
  TFormatSettings dmy = PolishFormatSettings();
  dmy.ShortDateFormat = QStringLiteral("dd.mm.yyyy");
  dmy.DateSeparator = u'.';
  // The order of day, month and year comes from ShortDateFormat. With the default settings this
  // same text is refused, as the table above shows.
  EXPECT_EQ(FormatDateTime("yyyy-mm-dd", StrToDate(QStringLiteral("01.03.2024"), dmy)), QStringLiteral("2024-03-01"));
  EXPECT_EQ(StrToTime(QStringLiteral("06:00")).Value(), 0.25);
  // A bare number with no separator is not accepted as an hour.
  EXPECT_THROW(StrToTime(QStringLiteral("6")), EConvertError);
  EXPECT_EQ(StrToDateDef(QStringLiteral("zły"), 0).Value(), 0);
}

TEST(DateTime, RoundTripThroughTheTexts) {
  // The texts are compared and not the numbers, because a text carries only whole milliseconds.
  // The fraction .123456 is 10666598.4 ms, so the value read back cannot equal the one that went
  // in.
  for (double v : {0.0, 0.5, 1.0, 36525.123456, 45351.999, -1.25, 2958465.5}) {
    const QString text = FormatDateTime("yyyy-mm-dd hh:nn:ss.zzz", v);
    TDateTime back;
    ASSERT_TRUE(TryStrToDateTime(text, back)) << text.toStdString();
    EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn:ss.zzz", back), text);
  }
}
