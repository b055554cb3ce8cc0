/*
 * Converts date-times between a floating-point day count, calendar fields, Qt's types and text.
 * The integer part counts days from 1899-12-30 and the fraction is the time of day, which runs
 * forward even on negative days: -1.25 is 06:00 on 1899-12-29. Such values cannot simply be added
 * or compared, so decoding splits them with ToStamp, and arithmetic and comparisons go through
 * Linear and FromLinear in whole milliseconds. Formatting walks a pattern with TDateFormatter, and
 * reading moves a TScanner over the text. The Try functions report bad text or fields with false,
 * while a value out of range raises EConvertError.
 */
#include "platform/core/DateTime.h"

#include <cmath>

namespace {

// Days of 1899-12-30 counted from 1970-01-01, and its Julian day number.
constexpr qint64 kUnixOffset = -25569;
constexpr qint64 kJulianOffset = 2415019;

// Days since 1970-01-01 of a proleptic Gregorian date.
qint64 DaysFromCivil(qint64 AYear, int AMonth, int ADay) {
  // Years are counted from March, so January and February belong to the year before. The leap day
  // then comes last and does not shift the other months.
  AYear -= AMonth <= 2;
  // Blocks of 400 years have the same length, 146097 days. Subtracting 399 makes the division
  // round down for negative years, which keeps yoe within 0 to 399.
  const qint64 era = (AYear >= 0 ? AYear : AYear - 399) / 400;
  const qint64 yoe = AYear - era * 400;
  // Day of the March-based year, from 0: 1 March gives 2 / 5 + 0 = 0 and 1 April 155 / 5 + 0 = 31.
  const qint64 doy = (153 * (AMonth > 2 ? AMonth - 3 : AMonth + 9) + 2) / 5 + ADay - 1;
  const qint64 doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // Moves day 0 from 1 March of year 0 to 1970-01-01. For that date era is 4, yoe 369, doy 306 and
  // doe 135080; 584388 + 135080 - 719468 = 0.
  return era * 146097 + doe - 719468;
}

// The inverse of DaysFromCivil, with the same March-based years and 400-year blocks.
void CivilFromDays(qint64 ADays, int& AYear, int& AMonth, int& ADay) {
  ADays += 719468;
  const qint64 era = (ADays >= 0 ? ADays : ADays - 146096) / 146097;
  const qint64 doe = ADays - era * 146097;
  // Leap days are taken out before dividing by 365, or the last day of a leap year would fall into
  // the next one. For doe 1460 it gives 1459 / 365 = 3, where 1460 / 365 would be 4.
  const qint64 yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const qint64 doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Month counted from March: 0 is March, 9 December, 10 January and 11 February.
  const qint64 mp = (5 * doy + 2) / 153;
  ADay = int(doy - (153 * mp + 2) / 5 + 1);
  AMonth = int(mp < 10 ? mp + 3 : mp - 9);
  // January and February go back to the calendar year they were taken from.
  AYear = int(yoe + era * 400 + (AMonth <= 2));
}

// A value as its day (the integer part) and the milliseconds of its time.
struct TStamp {
  // Cut towards zero, so a value between -1 and 0 has day 0: -0.25 and 0.25 are the same moment.
  qint64 Days = 0;
  // From 0 up to but not including MSecsPerDay, counted forward from midnight on negative days
  // too.
  qint64 MSec = 0;
};

// The split that the decoding functions share, so they agree on rounding to the nearest
// millisecond. -1.25 gives day -1 and 21600000 ms, which is 06:00.
TStamp ToStamp(double AValue) {
  // Written as a negated test so that NaN, for which both comparisons are false, is refused too.
  // It must come before the conversion to integers, which is undefined for values that do not fit.
  if (!(AValue >= MinDateTimeDays - 1 && AValue < MaxDateTimeDays + 1))
    throw EConvertError(QStringLiteral("Invalid date and time value: %1").arg(FloatToStr(AValue)));
  TStamp s;
  s.Days = qint64(std::trunc(AValue));
  s.MSec = qint64(std::llround(std::fabs(AValue - double(s.Days)) * double(MSecsPerDay)));
  // Rounding can fill up the day: 1.9999999999 first gives day 1 with 86400000 ms and has to
  // become day 2 with 0 ms.
  if (s.MSec >= MSecsPerDay) {
    s.MSec -= MSecsPerDay;
    s.Days += AValue < 0 ? -1 : 1;
  }
  return s;
}

// The inverse of ToStamp. On a negative day the time is subtracted: day -1 at 06:00 is -1.25,
// while adding would give -0.75, which is 18:00 on day 0.
double FromStamp(qint64 ADays, qint64 AMSec) {
  const double time = double(AMSec) / double(MSecsPerDay);
  return ADays < 0 ? double(ADays) - time : double(ADays) + time;
}

// The moment on a straight millisecond line (negative days count backwards
// but their times forwards).
qint64 Linear(double AValue) {
  const TStamp s = ToStamp(AValue);
  // -1.25 becomes -86400000 + 21600000 = -64800000, and -1.5 becomes -43200000: the later moment
  // is the larger number, unlike the raw values.
  return s.Days * MSecsPerDay + s.MSec;
}

TDateTime FromLinear(qint64 AMs) {
  qint64 days = AMs / MSecsPerDay;
  qint64 ms = AMs % MSecsPerDay;
  // C++ division cuts towards zero, so a negative remainder is moved into the day before.
  // -64800000 gives day 0 and -64800000 ms, then day -1 and 21600000 ms.
  if (ms < 0) {
    ms += MSecsPerDay;
    --days;
  }
  return FromStamp(days, ms);
}

[[noreturn]] void InvalidEncode(const char* AWhat) {
  throw EConvertError(QStringLiteral("Invalid argument to %1 encode").arg(QLatin1String(AWhat)));
}

}  // namespace

// ---------------------------------------------------------------- TDateTime

TDateTime TDateTime::FromQDate(const QDate& ADate) {
  // An invalid date gives a default-constructed value and no exception. 1900-01-01 has Julian day
  // 2415021 and becomes 2.
  return ADate.isValid() ? TDateTime(double(ADate.toJulianDay() - kJulianOffset)) : TDateTime();
}

TDateTime TDateTime::FromQTime(const QTime& ATime) {
  return ATime.isValid() ? TDateTime(double(ATime.msecsSinceStartOfDay()) / double(MSecsPerDay)) : TDateTime();
}

TDateTime TDateTime::FromQDateTime(const QDateTime& ADateTime) {
  if (!ADateTime.isValid()) return TDateTime();
  // The value carries no time zone, so the moment is first turned into local clock time;
  // ToQDateTime reads it back as local.
  const QDateTime local = ADateTime.toLocalTime();
  return ComposeDateTime(FromQDate(local.date()), FromQTime(local.time()));
}

QDate TDateTime::ToQDate() const { return QDate::fromJulianDay(ToStamp(FValue).Days + kJulianOffset); }

QTime TDateTime::ToQTime() const { return QTime::fromMSecsSinceStartOfDay(int(ToStamp(FValue).MSec)); }

QDateTime TDateTime::ToQDateTime() const { return QDateTime(ToQDate(), ToQTime(), Qt::LocalTime); }

// ------------------------------------------------------ encoding, decoding

bool IsLeapYear(int AYear) { return AYear % 4 == 0 && (AYear % 100 != 0 || AYear % 400 == 0); }

int DaysInAMonth(int AYear, int AMonth) {
  static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Month 0 or 13 gives 0 days instead of reading outside the table.
  if (AMonth < 1 || AMonth > 12) return 0;
  return AMonth == 2 && IsLeapYear(AYear) ? 29 : days[AMonth - 1];
}

bool IsValidDate(int AYear, int AMonth, int ADay) {
  return AYear >= 1 && AYear <= 9999 && AMonth >= 1 && AMonth <= 12 && ADay >= 1 &&
         ADay <= DaysInAMonth(AYear, AMonth);
}

// AResult is left untouched on failure. 1970-01-01 is day 0 of DaysFromCivil and becomes 0 +
// 25569.
bool TryEncodeDate(int AYear, int AMonth, int ADay, TDateTime& AResult) {
  if (!IsValidDate(AYear, AMonth, ADay)) return false;
  AResult = double(DaysFromCivil(AYear, AMonth, ADay) - kUnixOffset);
  return true;
}

TDateTime EncodeDate(int AYear, int AMonth, int ADay) {
  TDateTime r;
  if (!TryEncodeDate(AYear, AMonth, ADay, r)) InvalidEncode("date");
  return r;
}

bool TryEncodeTime(int AHour, int AMin, int ASec, int AMSec, TDateTime& AResult) {
  // Hour 24 and second 60 are refused, so the result stays below one whole day.
  if (AHour < 0 || AHour >= 24 || AMin < 0 || AMin >= 60 || ASec < 0 || ASec >= 60 || AMSec < 0 || AMSec >= 1000)
    return false;
  // 12:00 is 43200000 ms and gives 0.5.
  AResult = double(((qint64(AHour) * 60 + AMin) * 60 + ASec) * 1000 + AMSec) / double(MSecsPerDay);
  return true;
}

TDateTime EncodeTime(int AHour, int AMin, int ASec, int AMSec) {
  TDateTime r;
  if (!TryEncodeTime(AHour, AMin, ASec, AMSec, r)) InvalidEncode("time");
  return r;
}

bool TryEncodeDateTime(int AYear, int AMonth, int ADay, int AHour, int AMin, int ASec, int AMSec,
                       TDateTime& AResult) {
  TDateTime date, time;
  // Both halves are checked before AResult is written, so a bad time does not leave a bare date
  // behind.
  if (!TryEncodeDate(AYear, AMonth, ADay, date) || !TryEncodeTime(AHour, AMin, ASec, AMSec, time)) return false;
  AResult = ComposeDateTime(date, time);
  return true;
}

TDateTime EncodeDateTime(int AYear, int AMonth, int ADay, int AHour, int AMin, int ASec, int AMSec) {
  TDateTime r;
  if (!TryEncodeDateTime(AYear, AMonth, ADay, AHour, AMin, ASec, AMSec, r)) InvalidEncode("date and time");
  return r;
}

// Takes only the day of ADate and only the time of ATime, whatever else they hold. Day -1 with
// time 0.25 gives -1.25, following the rule that the fraction's sign goes with the day.
TDateTime ComposeDateTime(TDateTime ADate, TDateTime ATime) {
  const double date = std::trunc(ADate.Value());
  const double time = std::fabs(ATime.Value() - std::trunc(ATime.Value()));
  return date < 0 ? date - time : date + time;
}

void DecodeDate(TDateTime AValue, int& AYear, int& AMonth, int& ADay) {
  // Shifts the day count from 1899-12-30 to 1970-01-01, the base CivilFromDays expects.
  CivilFromDays(ToStamp(AValue).Days + kUnixOffset, AYear, AMonth, ADay);
}

void DecodeTime(TDateTime AValue, int& AHour, int& AMin, int& ASec, int& AMSec) {
  // Peels off the units from the smallest up: 45296789 ms leaves 789, then 45296 s leaves 56, then
  // 754 min leaves 34, and the rest is 12, so 12:34:56.789.
  qint64 ms = ToStamp(AValue).MSec;
  AMSec = int(ms % 1000);
  ms /= 1000;
  ASec = int(ms % 60);
  ms /= 60;
  AMin = int(ms % 60);
  AHour = int(ms / 60);
}

void DecodeDateTime(TDateTime AValue, int& AYear, int& AMonth, int& ADay, int& AHour, int& AMin, int& ASec,
                    int& AMSec) {
  DecodeDate(AValue, AYear, AMonth, ADay);
  DecodeTime(AValue, AHour, AMin, ASec, AMSec);
}

// Reads the clock once, so date and time belong together; Date() and Time() called in turn could
// fall on two sides of midnight.
TDateTime Now() { return TDateTime::FromQDateTime(QDateTime::currentDateTime()); }
TDateTime Date() { return TDateTime::FromQDate(QDate::currentDate()); }
TDateTime Time() { return TDateTime::FromQTime(QTime::currentTime()); }

// ----------------------------------------------------------------- parts

namespace {

struct TParts {
  int Year, Month, Day, Hour, Min, Sec, MSec;
};

// Decodes the full set of fields even for callers that need one, and raises EConvertError for a
// value outside ToStamp's range.
TParts Parts(TDateTime AValue) {
  TParts p{};
  DecodeDateTime(AValue, p.Year, p.Month, p.Day, p.Hour, p.Min, p.Sec, p.MSec);
  return p;
}

}  // namespace

int DaysInMonth(TDateTime AValue) {
  const TParts p = Parts(AValue);
  return DaysInAMonth(p.Year, p.Month);
}

// Goes through ToStamp instead of cutting the number, so a positive value within half a
// millisecond of the next midnight gets the same day here as in DecodeDate.
TDateTime DateOf(TDateTime AValue) { return double(ToStamp(AValue).Days); }
// The result is never negative, also for values before day 0.
TDateTime TimeOf(TDateTime AValue) { return double(ToStamp(AValue).MSec) / double(MSecsPerDay); }
int YearOf(TDateTime AValue) { return Parts(AValue).Year; }
int MonthOf(TDateTime AValue) { return Parts(AValue).Month; }
int DayOf(TDateTime AValue) { return Parts(AValue).Day; }
int HourOf(TDateTime AValue) { return Parts(AValue).Hour; }
int MinuteOf(TDateTime AValue) { return Parts(AValue).Min; }
int SecondOf(TDateTime AValue) { return Parts(AValue).Sec; }
int MilliSecondOf(TDateTime AValue) { return Parts(AValue).MSec; }

int DayOfWeek(TDateTime AValue) {
  // Day 0 (1899-12-30) was a Saturday.
  const qint64 d = (ToStamp(AValue).Days + 6) % 7;
  // Gives 1 for Sunday to 7 for Saturday. The remainder of a negative day can be negative: day -7
  // gives -1, then 6, then 7, again a Saturday.
  return int(d < 0 ? d + 7 : d) + 1;
}

// The same day numbered from Monday as 1 to Sunday as 7.
int DayOfTheWeek(TDateTime AValue) {
  const int d = DayOfWeek(AValue) - 1;
  return d == 0 ? 7 : d;
}

int DayOfTheYear(TDateTime AValue) {
  const TParts p = Parts(AValue);
  // Counts from 1: 1 January gives 1 and 31 December 365 or 366.
  return int(ToStamp(AValue).Days - ToStamp(EncodeDate(p.Year, 1, 1)).Days) + 1;
}

TDateTime StartOfTheMonth(TDateTime AValue) {
  const TParts p = Parts(AValue);
  return EncodeDate(p.Year, p.Month, 1);
}

// The last millisecond of the month, so a comparison up to and including it covers the last day at
// the precision used here.
TDateTime EndOfTheMonth(TDateTime AValue) {
  const TParts p = Parts(AValue);
  return ComposeDateTime(EncodeDate(p.Year, p.Month, DaysInAMonth(p.Year, p.Month)), EncodeTime(23, 59, 59, 999));
}

TDateTime StartOfTheYear(TDateTime AValue) { return EncodeDate(YearOf(AValue), 1, 1); }

TDateTime EndOfTheYear(TDateTime AValue) {
  return ComposeDateTime(EncodeDate(YearOf(AValue), 12, 31), EncodeTime(23, 59, 59, 999));
}

TDateTime StartOfTheDay(TDateTime AValue) { return DateOf(AValue); }
TDateTime EndOfTheDay(TDateTime AValue) { return ComposeDateTime(DateOf(AValue), EncodeTime(23, 59, 59, 999)); }

// ------------------------------------------------------------ arithmetic

TDateTime IncMilliSecond(TDateTime AValue, qint64 ANumberOfMilliSeconds) {
  // Adding on the straight line crosses day 0 correctly: 18:00 on day -1 is -1.75, and twelve
  // hours later is 0.25. Adding 0.5 to the raw value would give -1.25.
  return FromLinear(Linear(AValue) + ANumberOfMilliSeconds);
}
TDateTime IncSecond(TDateTime AValue, qint64 N) { return IncMilliSecond(AValue, N * 1000); }
TDateTime IncMinute(TDateTime AValue, qint64 N) { return IncMilliSecond(AValue, N * 60000); }
TDateTime IncHour(TDateTime AValue, qint64 N) { return IncMilliSecond(AValue, N * 3600000); }
TDateTime IncDay(TDateTime AValue, qint64 N) { return IncMilliSecond(AValue, N * MSecsPerDay); }
TDateTime IncWeek(TDateTime AValue, int N) { return IncDay(AValue, qint64(N) * 7); }

TDateTime IncMonth(TDateTime AValue, int ANumberOfMonths) {
  const TParts p = Parts(AValue);
  // Months are counted from January of year 0, so a change of year needs no special case.
  // 2024-01-31 plus one month is 24289, that is year 2024 and month 2.
  const qint64 months = qint64(p.Year) * 12 + (p.Month - 1) + ANumberOfMonths;
  // Rounds down for negative counts too, which keeps month within 1 to 12.
  const qint64 year = months >= 0 ? months / 12 : (months - 11) / 12;
  const int month = int(months - year * 12) + 1;
  // The year is checked while still 64 bits wide, before it is narrowed to int below.
  if (year < 1 || year > 9999) InvalidEncode("date");
  // A day the target month lacks becomes its last one: 31 January 2024 plus one month gives 29
  // February.
  const int day = std::min(p.Day, DaysInAMonth(int(year), month));
  return ComposeDateTime(EncodeDate(int(year), month, day), TimeOf(AValue));
}

// Works in months, so 29 February moves to 28 February when the target year is not a leap year.
TDateTime IncYear(TDateTime AValue, int ANumberOfYears) { return IncMonth(AValue, ANumberOfYears * 12); }

// The distance without a sign, so the order of the arguments does not matter.
qint64 MilliSecondsBetween(TDateTime ANow, TDateTime AThen) {
  const qint64 d = Linear(ANow) - Linear(AThen);
  return d < 0 ? -d : d;
}
qint64 SecondsBetween(TDateTime ANow, TDateTime AThen) { return MilliSecondsBetween(ANow, AThen) / 1000; }
qint64 MinutesBetween(TDateTime ANow, TDateTime AThen) { return MilliSecondsBetween(ANow, AThen) / 60000; }
qint64 HoursBetween(TDateTime ANow, TDateTime AThen) { return MilliSecondsBetween(ANow, AThen) / 3600000; }
// Counts full 24-hour spans and not changes of date: from 23:00 to 01:00 the next day is 0 days.
qint64 DaysBetween(TDateTime ANow, TDateTime AThen) { return MilliSecondsBetween(ANow, AThen) / MSecsPerDay; }

// Unlike the functions above, keeps the fraction and the sign: negative when ANow is before AThen.
double DaySpan(TDateTime ANow, TDateTime AThen) {
  return double(Linear(ANow) - Linear(AThen)) / double(MSecsPerDay);
}

namespace {
// Reduces the difference to its sign before it becomes an int; milliseconds over more than about
// 24 days do not fit into 32 bits.
int Sign(qint64 AValue) { return AValue < 0 ? -1 : (AValue > 0 ? 1 : 0); }
}  // namespace

// Works on rounded milliseconds, so two values that differ only by floating-point noise compare
// equal.
int CompareDateTime(TDateTime A, TDateTime B) { return Sign(Linear(A) - Linear(B)); }
int CompareDate(TDateTime A, TDateTime B) { return Sign(ToStamp(A).Days - ToStamp(B).Days); }
int CompareTime(TDateTime A, TDateTime B) { return Sign(ToStamp(A).MSec - ToStamp(B).MSec); }
bool SameDateTime(TDateTime A, TDateTime B) { return CompareDateTime(A, B) == 0; }
bool SameDate(TDateTime A, TDateTime B) { return CompareDate(A, B) == 0; }

// ------------------------------------------------------------ formatting

namespace {

// Changes only the letters a to z, which is all the format letters need.
QChar Upper(QChar c) { return c >= u'a' && c <= u'z' ? QChar(c.unicode() - 32) : c; }

bool StartsNoCase(const QString& S, qsizetype APos, const char* AText) {
  const qsizetype n = qsizetype(qstrlen(AText));
  if (APos + n > S.size()) return false;
  for (qsizetype k = 0; k < n; ++k)
    if (Upper(S[APos + k]) != QChar(QLatin1Char(AText[k])).toUpper()) return false;
  return true;
}

// Whether the format shows a 12-hour clock.
bool HasAmPm(const QString& F) {
  // The quote that is currently open, null outside quotes. Quoted text is passed over, so a quoted
  // "AM/PM" does not switch the clock.
  QChar quote;
  for (qsizetype i = 0; i < F.size(); ++i) {
    const QChar c = F[i];
    if (!quote.isNull()) {
      if (c == quote) quote = QChar();
    } else if (c == u'"' || c == u'\'') {
      quote = c;
    } else if (StartsNoCase(F, i, "AM/PM") || StartsNoCase(F, i, "A/P") || StartsNoCase(F, i, "AMPM")) {
      return true;
    }
  }
  return false;
}

// Decodes the value once and then appends to one output text, calling itself for the formats named
// in the settings. It keeps a reference to the settings, which must outlive it.
class TDateFormatter {
public:
  TDateFormatter(TDateTime AValue, const TFormatSettings& ASettings)
      : FSettings(ASettings), FParts(Parts(AValue)), FDow(DayOfWeek(AValue)) {}

  void Append(const QString& F, int ADepth) {
    if (ADepth > 3) return;  // settings formats that name each other
    // Looks through the whole format first, because the hour usually stands before the marker. A
    // nested format is judged by itself.
    const bool twelve = HasAmPm(F);
    QChar last;
    qsizetype i = 0;
    const qsizetype n = F.size();
    // Counts the same letter in a row, in either case, and moves i past the run; the count selects
    // the form of output.
    auto runOf = [&](QChar ALetter) {
      qsizetype k = i;
      while (k < n && Upper(F[k]) == ALetter) ++k;
      const int count = int(k - i);
      i = k;
      return count;
    };
    while (i < n) {
      const QChar c = F[i];
      QChar token = Upper(c);
      const bool letter = token >= u'A' && token <= u'Z';
      if (letter) {
        // Right after an hour, M means minutes: "hh:mm" gives the minute, "yyyy-mm" the month.
        // Separators and quoted text leave last unchanged, so they may stand in between.
        if (token == u'M' && last == u'H') token = u'N';
        last = token;
      }
      switch (token.unicode()) {
        case u'Y': {
          const int count = runOf(u'Y');
          // One or two letters give the last two digits of the year, three or more give four
          // digits.
          FOut += count <= 2 ? ZeroPad(FParts.Year % 100, 2) : ZeroPad(FParts.Year, 4);
          break;
        }
        case u'M': {
          const int count = runOf(u'M');
          if (count == 1) FOut += IntToStr(FParts.Month);
          else if (count == 2) FOut += ZeroPad(FParts.Month, 2);
          else if (count == 3) FOut += FSettings.ShortMonthNames[size_t(FParts.Month - 1)];
          else FOut += FSettings.LongMonthNames[size_t(FParts.Month - 1)];
          break;
        }
        case u'N': {
          // The run is counted with the letter really in the format. For an M read as minutes,
          // counting N would find nothing, i would not move and the loop would not end.
          const int count = runOf(Upper(c));
          FOut += count == 1 ? IntToStr(FParts.Min) : ZeroPad(FParts.Min, 2);
          break;
        }
        case u'D': {
          const int count = runOf(u'D');
          switch (count) {
            case 1: FOut += IntToStr(FParts.Day); break;
            case 2: FOut += ZeroPad(FParts.Day, 2); break;
            case 3: FOut += FSettings.ShortDayNames[size_t(FDow - 1)]; break;
            case 4: FOut += FSettings.LongDayNames[size_t(FDow - 1)]; break;
            // Five letters insert the short date format of the settings, six or more the long one.
            case 5: Append(FSettings.ShortDateFormat, ADepth + 1); break;
            default: Append(FSettings.LongDateFormat, ADepth + 1); break;
          }
          break;
        }
        case u'H': {
          const int count = runOf(u'H');
          int hour = FParts.Hour;
          // Hour 0 and hour 12 show as 12, hour 13 as 1.
          if (twelve) hour = hour % 12 == 0 ? 12 : hour % 12;
          FOut += count == 1 ? IntToStr(hour) : ZeroPad(hour, 2);
          break;
        }
        case u'S': {
          const int count = runOf(u'S');
          FOut += count == 1 ? IntToStr(FParts.Sec) : ZeroPad(FParts.Sec, 2);
          break;
        }
        case u'Z': {
          const int count = runOf(u'Z');
          // Two letters also give three digits, since a shorter field could not hold 999.
          FOut += count == 1 ? IntToStr(FParts.MSec) : ZeroPad(FParts.MSec, 3);
          break;
        }
        case u'T': {
          const int count = runOf(u'T');
          Append(count == 1 ? FSettings.ShortTimeFormat : FSettings.LongTimeFormat, ADepth + 1);
          break;
        }
        case u'C': {
          // Consumes the whole run, so "cc" prints the value once.
          runOf(u'C');
          Append(FSettings.ShortDateFormat, ADepth + 1);
          // At exactly midnight only the date is written.
          if (FParts.Hour || FParts.Min || FParts.Sec || FParts.MSec) {
            FOut += u' ';
            Append(FSettings.LongTimeFormat, ADepth + 1);
          }
          break;
        }
        case u'A': {
          const bool pm = FParts.Hour >= 12;
          if (StartsNoCase(F, i, "AM/PM")) {
            // Copies the marker from the format and so keeps its letter case: at 15:00 "am/pm"
            // gives "pm". Only AMPM takes its texts from the settings.
            FOut += F.mid(pm ? i + 3 : i, 2);
            i += 5;
          } else if (StartsNoCase(F, i, "A/P")) {
            FOut += F[pm ? i + 2 : i];
            i += 3;
          } else if (StartsNoCase(F, i, "AMPM")) {
            FOut += pm ? FSettings.TimePMString : FSettings.TimeAMString;
            i += 4;
          } else {
            // An A that starts no marker is ordinary text.
            FOut += c;
            ++i;
          }
          break;
        }
        case u'/':
          FOut += FSettings.DateSeparator;
          ++i;
          break;
        case u':':
          FOut += FSettings.TimeSeparator;
          ++i;
          break;
        case u'"':
        case u'\'': {
          qsizetype k = i + 1;
          while (k < n && F[k] != c) ++k;
          FOut += F.mid(i + 1, k - i - 1);
          // A quote left open takes the rest of the format.
          i = k < n ? k + 1 : n;
          break;
        }
        default:
          FOut += c;
          ++i;
      }
    }
  }

  const QString& Text() const { return FOut; }

private:
  const TFormatSettings& FSettings;
  TParts FParts;
  // From 1 for Sunday, as DayOfWeek gives it; the name arrays are indexed with one less.
  int FDow;
  QString FOut;
};

}  // namespace

QString FormatDateTime(const QString& AFormat, TDateTime AValue, const TFormatSettings& ASettings) {
  TDateFormatter f(AValue, ASettings);
  f.Append(AFormat.isEmpty() ? QStringLiteral("c") : AFormat, 0);
  return f.Text();
}

QString DateToStr(TDateTime AValue, const TFormatSettings& ASettings) {
  return FormatDateTime(ASettings.ShortDateFormat, AValue, ASettings);
}

QString TimeToStr(TDateTime AValue, const TFormatSettings& ASettings) {
  return FormatDateTime(ASettings.LongTimeFormat, AValue, ASettings);
}

QString DateTimeToStr(TDateTime AValue, const TFormatSettings& ASettings) {
  return FormatDateTime(QStringLiteral("c"), AValue, ASettings);
}

// ---------------------------------------------------------------- reading

namespace {

// A cursor over the text. Char and Word move it only when they match; Number, Date and Time may
// leave it moved after a failure, so another attempt needs SetPos or a new scanner. The text and
// the settings are held by reference and must outlive it.
class TScanner {
public:
  TScanner(const QString& S, const TFormatSettings& ASettings) : FText(S), FSettings(ASettings) {}

  void SkipBlanks() {
    while (FPos < FText.size() && FText[FPos] == u' ') ++FPos;
  }
  bool AtEnd() const { return FPos >= FText.size(); }
  qsizetype Pos() const { return FPos; }
  void SetPos(qsizetype APos) { FPos = APos; }

  bool Char(QChar c) {
    if (FPos < FText.size() && FText[FPos] == c) {
      ++FPos;
      return true;
    }
    return false;
  }

  // Up to nine decimal digits.
  bool Number(int& AValue, int& ADigits) {
    AValue = 0;
    ADigits = 0;
    while (FPos < FText.size() && FText[FPos] >= u'0' && FText[FPos] <= u'9') {
      // Stops at the tenth digit, so the value stays at or below 999999999 and fits an int.
      if (++ADigits > 9) return false;
      AValue = AValue * 10 + (FText[FPos].unicode() - u'0');
      ++FPos;
    }
    return ADigits > 0;
  }

  bool Word(const QString& AWord) {
    // An empty word does not match. Otherwise an empty AM text in the settings would mark each
    // time as morning and hour 13 would be refused.
    if (AWord.isEmpty() || FPos + AWord.size() > FText.size()) return false;
    if (QStringView(FText).mid(FPos, AWord.size()).compare(AWord, Qt::CaseInsensitive) != 0) return false;
    FPos += AWord.size();
    return true;
  }

  bool Date(TDateTime& AValue) {
    SkipBlanks();
    int n[3] = {}, digits[3] = {};
    int count = 0;
    if (!Number(n[0], digits[0])) return false;
    count = 1;
    while (count < 3) {
      const qsizetype back = FPos;
      if (!Char(FSettings.DateSeparator)) break;
      if (!Number(n[count], digits[count])) {
        FPos = back;
        return false;
      }
      ++count;
    }
    // A single number is no date. "12:30" therefore ends here when the date separator is not a
    // colon, and TryStrToDateTime goes on to read it as a time.
    if (count < 2) return false;
    // The first letter of the short date format decides the order: Y for year, month, day; D for
    // day, month, year; otherwise month, day, year. Without a year, the other two keep their
    // order.
    const QChar first = Upper(FSettings.ShortDateFormat.isEmpty() ? QChar(u'Y') : FSettings.ShortDateFormat[0]);
    int y = 0, m = 0, d = 0, yDigits = 4;
    const bool yearGiven = count == 3;
    if (first == u'Y') {
      if (yearGiven) {
        y = n[0]; yDigits = digits[0]; m = n[1]; d = n[2];
      } else {
        m = n[0]; d = n[1];
      }
    } else if (first == u'D') {
      d = n[0]; m = n[1];
      if (yearGiven) { y = n[2]; yDigits = digits[2]; }
    } else {
      m = n[0]; d = n[1];
      if (yearGiven) { y = n[2]; yDigits = digits[2]; }
    }
    if (!yearGiven) {
      y = QDate::currentDate().year();
    } else if (yDigits <= 2) {
      // Places the year in the hundred years starting at the threshold. With the current year 2024
      // and a window of 50 the threshold is 1974: 74 gives 1974, while 73 gives 1973, which is too
      // early, and becomes 2073. With window 0 the current year's century is used.
      const int threshold = QDate::currentDate().year() - FSettings.TwoDigitYearCenturyWindow;
      y += threshold / 100 * 100;
      if (FSettings.TwoDigitYearCenturyWindow > 0 && y < threshold) y += 100;
    }
    // Impossible dates such as 31 February are refused here.
    return TryEncodeDate(y, m, d, AValue);
  }

  bool Time(TDateTime& AValue) {
    SkipBlanks();
    int h = 0, m = 0, s = 0, ms = 0, digits = 0;
    if (!Number(h, digits)) return false;
    // Minutes are required, seconds and their fraction optional.
    if (!Char(FSettings.TimeSeparator) || !Number(m, digits)) return false;
    if (Char(FSettings.TimeSeparator)) {
      if (!Number(s, digits)) return false;
      // By the digit count, ".5" is 5 ms but ".5000" is 500 ms.
      if (Char(u'.') || Char(FSettings.DecimalSeparator)) {
        if (!Number(ms, digits)) return false;
        // Up to three digits are milliseconds as an integer; more are the
        // fraction of a second as the servers write it (Firebird four
        // digits, PostgreSQL up to six), cut to milliseconds.
        for (; digits > 3; --digits) ms /= 10;
      }
    }
    SkipBlanks();
    int half = -1;  // 0 am, 1 pm
    // The longer words are tried before the single letters: "A" would match the start of "AM" and
    // leave an "M" on which the check for the end of the text fails.
    if (Word(FSettings.TimeAMString) || Word(QStringLiteral("AM"))) half = 0;
    else if (Word(FSettings.TimePMString) || Word(QStringLiteral("PM"))) half = 1;
    else if (Word(QStringLiteral("A"))) half = 0;
    else if (Word(QStringLiteral("P"))) half = 1;
    if (half >= 0) {
      if (h < 1 || h > 12) return false;
      // 12 AM becomes 0, 12 PM stays 12 and 3 PM becomes 15.
      h = h % 12 + (half == 1 ? 12 : 0);
    }
    return TryEncodeTime(h, m, s, ms, AValue);
  }

private:
  const QString& FText;
  const TFormatSettings& FSettings;
  qsizetype FPos = 0;
};

}  // namespace

namespace {

// The whole text read by one scanner step, blanks around allowed.
bool ScanWhole(const QString& S, TDateTime& AValue, const TFormatSettings& ASettings,
               bool (TScanner::*AStep)(TDateTime&)) {
  TScanner scan(S, ASettings);
  TDateTime v;
  if (!(scan.*AStep)(v)) return false;
  scan.SkipBlanks();
  // Anything left after the value makes the whole text invalid. AValue is written only after this
  // check, so a failure leaves it unchanged.
  if (!scan.AtEnd()) return false;
  AValue = v;
  return true;
}

}  // namespace

bool TryStrToDate(const QString& S, TDateTime& AValue, const TFormatSettings& ASettings) {
  return ScanWhole(S, AValue, ASettings, &TScanner::Date);
}

bool TryStrToTime(const QString& S, TDateTime& AValue, const TFormatSettings& ASettings) {
  return ScanWhole(S, AValue, ASettings, &TScanner::Time);
}

// Accepts a date, a date followed by a time, or a time alone.
bool TryStrToDateTime(const QString& S, TDateTime& AValue, const TFormatSettings& ASettings) {
  TScanner scan(S, ASettings);
  TDateTime date, time;
  if (scan.Date(date)) {
    scan.SkipBlanks();
    if (scan.AtEnd()) {
      AValue = date;
      return true;
    }
    // Once a date has been read, a faulty rest fails the whole text; it is not tried again as a
    // time.
    if (!scan.Time(time)) return false;
    scan.SkipBlanks();
    if (!scan.AtEnd()) return false;
    AValue = ComposeDateTime(date, time);
    return true;
  }
  // Starts again from the first character with a new scanner, since the failed date may have moved
  // this one. The result has only a time, on day 0.
  return TryStrToTime(S, AValue, ASettings);
}

namespace {

TDateTime OrRaise(bool AOk, TDateTime AValue, const char* AWhat, const QString& S) {
  if (!AOk) throw EConvertError(QStringLiteral("'%1' is not a valid %2").arg(S, QLatin1String(AWhat)));
  return AValue;
}

}  // namespace

TDateTime StrToDate(const QString& S, const TFormatSettings& ASettings) {
  TDateTime v;
  return OrRaise(TryStrToDate(S, v, ASettings), v, "date", S);
}

TDateTime StrToTime(const QString& S, const TFormatSettings& ASettings) {
  TDateTime v;
  return OrRaise(TryStrToTime(S, v, ASettings), v, "time", S);
}

TDateTime StrToDateTime(const QString& S, const TFormatSettings& ASettings) {
  TDateTime v;
  return OrRaise(TryStrToDateTime(S, v, ASettings), v, "date and time", S);
}

// Empty text gives ADefault as well, because reading a date needs at least one digit.
TDateTime StrToDateDef(const QString& S, TDateTime ADefault, const TFormatSettings& ASettings) {
  TDateTime v;
  return TryStrToDate(S, v, ASettings) ? v : ADefault;
}

TDateTime StrToDateTimeDef(const QString& S, TDateTime ADefault, const TFormatSettings& ASettings) {
  TDateTime v;
  return TryStrToDateTime(S, v, ASettings) ? v : ADefault;
}
