#pragma once
// Dates and times as the runtime counts them: TDateTime is the number of days
// since 1899-12-30 as a double, the fraction being the time of day; 0 means
// "none". Before 1899-12-30 the integer part is the day and the magnitude of
// the fraction the time (-1.25 is 1899-12-29 06:00). Times are local; the
// calendar is the proleptic Gregorian one, years 1 to 9999.
//
// Texts follow the runtime's format letters (FormatDateTime below) and the
// process-wide TFormatSettings.

#include "platform/core/SysUtils.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

class TDateTime {
public:
  constexpr TDateTime() = default;
  constexpr TDateTime(double AValue) : FValue(AValue) {}
  constexpr operator double() const { return FValue; }
  constexpr double Value() const { return FValue; }
  // No date given (the value 0).
  constexpr bool IsNull() const { return FValue == 0; }

  // An invalid QDate / QDateTime gives 0.
  static TDateTime FromQDate(const QDate& ADate);
  static TDateTime FromQTime(const QTime& ATime);
  static TDateTime FromQDateTime(const QDateTime& ADateTime);
  QDate ToQDate() const;  // the calendar date (1899-12-30 for 0)
  QTime ToQTime() const;
  QDateTime ToQDateTime() const;  // local time

private:
  double FValue = 0;
};

constexpr int HoursPerDay = 24;
constexpr int MinsPerDay = 24 * 60;
constexpr int SecsPerDay = 24 * 60 * 60;
constexpr qint64 MSecsPerDay = qint64(SecsPerDay) * 1000;
// The day count of 9999-12-31 and of 0001-01-01.
constexpr double MaxDateTimeDays = 2958465;
constexpr double MinDateTimeDays = -693593;

// Encoding: a bad argument raises EConvertError; the Try forms give false.
TDateTime EncodeDate(int AYear, int AMonth, int ADay);
bool TryEncodeDate(int AYear, int AMonth, int ADay, TDateTime& AResult);
TDateTime EncodeTime(int AHour, int AMin, int ASec, int AMSec);
bool TryEncodeTime(int AHour, int AMin, int ASec, int AMSec, TDateTime& AResult);
TDateTime EncodeDateTime(int AYear, int AMonth, int ADay, int AHour, int AMin, int ASec, int AMSec);
bool TryEncodeDateTime(int AYear, int AMonth, int ADay, int AHour, int AMin, int ASec, int AMSec,
                       TDateTime& AResult);
// The date part plus the time part (the time subtracted before 1899-12-30).
TDateTime ComposeDateTime(TDateTime ADate, TDateTime ATime);

// Decoding; a value outside years 1..9999 (or NaN) raises EConvertError.
// Times are rounded to the millisecond.
void DecodeDate(TDateTime AValue, int& AYear, int& AMonth, int& ADay);
void DecodeTime(TDateTime AValue, int& AHour, int& AMin, int& ASec, int& AMSec);
void DecodeDateTime(TDateTime AValue, int& AYear, int& AMonth, int& ADay, int& AHour, int& AMin, int& ASec,
                    int& AMSec);

TDateTime Now();
TDateTime Date();  // today, no time
TDateTime Time();  // the time of day only

bool IsLeapYear(int AYear);
int DaysInAMonth(int AYear, int AMonth);
int DaysInMonth(TDateTime AValue);
bool IsValidDate(int AYear, int AMonth, int ADay);

TDateTime DateOf(TDateTime AValue);
TDateTime TimeOf(TDateTime AValue);
int YearOf(TDateTime AValue);
int MonthOf(TDateTime AValue);
int DayOf(TDateTime AValue);
int HourOf(TDateTime AValue);
int MinuteOf(TDateTime AValue);
int SecondOf(TDateTime AValue);
int MilliSecondOf(TDateTime AValue);
// 1 = Sunday .. 7 = Saturday.
int DayOfWeek(TDateTime AValue);
// 1 = Monday .. 7 = Sunday.
int DayOfTheWeek(TDateTime AValue);
int DayOfTheYear(TDateTime AValue);

TDateTime StartOfTheMonth(TDateTime AValue);
TDateTime EndOfTheMonth(TDateTime AValue);  // the last day at 23:59:59.999
TDateTime StartOfTheYear(TDateTime AValue);
TDateTime EndOfTheYear(TDateTime AValue);
TDateTime StartOfTheDay(TDateTime AValue);
TDateTime EndOfTheDay(TDateTime AValue);

TDateTime IncDay(TDateTime AValue, qint64 ANumberOfDays = 1);
// The same day of the month ANumberOfMonths later, held within the month's
// length (01-31 plus one month is the last of February); the time is kept.
TDateTime IncMonth(TDateTime AValue, int ANumberOfMonths = 1);
TDateTime IncYear(TDateTime AValue, int ANumberOfYears = 1);
TDateTime IncWeek(TDateTime AValue, int ANumberOfWeeks = 1);
TDateTime IncHour(TDateTime AValue, qint64 ANumberOfHours = 1);
TDateTime IncMinute(TDateTime AValue, qint64 ANumberOfMinutes = 1);
TDateTime IncSecond(TDateTime AValue, qint64 ANumberOfSeconds = 1);
TDateTime IncMilliSecond(TDateTime AValue, qint64 ANumberOfMilliSeconds = 1);

// Whole units between two moments (never negative), counted on the
// millisecond so that a stored value a hair below a whole day still counts.
qint64 DaysBetween(TDateTime ANow, TDateTime AThen);
qint64 HoursBetween(TDateTime ANow, TDateTime AThen);
qint64 MinutesBetween(TDateTime ANow, TDateTime AThen);
qint64 SecondsBetween(TDateTime ANow, TDateTime AThen);
qint64 MilliSecondsBetween(TDateTime ANow, TDateTime AThen);
// The signed number of days from AThen to ANow, as a double.
double DaySpan(TDateTime ANow, TDateTime AThen);

// -1, 0, 1 comparing on the millisecond; CompareDate and SameDate look at the
// date only, CompareTime at the time of day only.
int CompareDateTime(TDateTime A, TDateTime B);
int CompareDate(TDateTime A, TDateTime B);
int CompareTime(TDateTime A, TDateTime B);
bool SameDateTime(TDateTime A, TDateTime B);
bool SameDate(TDateTime A, TDateTime B);

// The runtime's format letters, case-insensitive:
//   c        the short date, then (unless the time is exactly midnight) a blank and the long time
//   d dd     day (dd two digits); ddd dddd short / long day name; ddddd short date; dddddd long date
//   m mm     month; mmm mmmm short / long month name; right after h or hh (literals
//            between allowed) m and mm are the minute
//   n nn     minute;  s ss second;  z zzz millisecond (zzz three digits)
//   y yy     two-digit year; yyy yyyy four-digit year
//   h hh     hour, 0-23, or 1-12 when the format holds am/pm, a/p or ampm
//   am/pm a/p  the 12-hour marker in the letter case written; ampm the settings' markers
//   t tt     short / long time
//   /  :     the settings' date and time separators
//   "..." '...'  literal text; every other character stands as it is.
// An empty format means "c".
QString FormatDateTime(const QString& AFormat, TDateTime AValue,
                       const TFormatSettings& ASettings = FormatSettings());

QString DateToStr(TDateTime AValue, const TFormatSettings& ASettings = FormatSettings());
QString TimeToStr(TDateTime AValue, const TFormatSettings& ASettings = FormatSettings());
QString DateTimeToStr(TDateTime AValue, const TFormatSettings& ASettings = FormatSettings());

// Reading: the date as two or three numbers joined by the date separator, in
// the order of the short date format (year, month, day for "yyyy-MM-dd"); two
// numbers mean the current year; a year below 100 goes into the century
// window. The time as hours, minutes and optionally seconds joined by the
// time separator, optionally "." (or the decimal separator) and milliseconds
// as an integer of up to three digits, or a longer fraction of a second cut
// to milliseconds, optionally followed by am/pm. Blanks around are allowed;
// anything else fails. The Str forms raise EConvertError.
bool TryStrToDate(const QString& S, TDateTime& AValue, const TFormatSettings& ASettings = FormatSettings());
bool TryStrToTime(const QString& S, TDateTime& AValue, const TFormatSettings& ASettings = FormatSettings());
bool TryStrToDateTime(const QString& S, TDateTime& AValue, const TFormatSettings& ASettings = FormatSettings());
TDateTime StrToDate(const QString& S, const TFormatSettings& ASettings = FormatSettings());
TDateTime StrToTime(const QString& S, const TFormatSettings& ASettings = FormatSettings());
TDateTime StrToDateTime(const QString& S, const TFormatSettings& ASettings = FormatSettings());
TDateTime StrToDateDef(const QString& S, TDateTime ADefault, const TFormatSettings& ASettings = FormatSettings());
TDateTime StrToDateTimeDef(const QString& S, TDateTime ADefault,
                           const TFormatSettings& ASettings = FormatSettings());
