/*
 * Finds whether a date is a holiday and which one, working on whole-day numbers. Easter Sunday is
 * computed by integer arithmetic and the other movable days follow as offsets, while the rest come
 * from a table. GetHolidayName works out the movable dates of the date's own year and passes them
 * on to GetHolidayNameFromDates, which tries movable days first and the table last.
 */
#include "middletier/MiddleTier.Holidays.h"

namespace {

struct TFixedHoliday {
  int Day;
  int Month;
  int FromYear;  // the first year it is kept
  const char* Name;
};

constexpr TFixedHoliday FixedHolidays[] = {
    {1, 1, 1, "Nowy Rok"},
    {6, 1, 2011, "Święto Trzech Króli"},
    {1, 5, 1, "Święto Pracy"},
    {3, 5, 1, "Święto Konstytucji 3 Maja"},
    {15, 8, 1, "Wniebowzięcie NMP"},
    {1, 11, 1, "Wszystkich Świętych"},
    {11, 11, 1, "Święto Niepodległości"},
    {24, 12, 2025, "Wigilia Bożego Narodzenia"},
    {25, 12, 1, "Boże Narodzenie"},
    {26, 12, 1, "Boże Narodzenie"},
};

// Days after Easter Sunday of the movable holidays.
constexpr int EasterMondayOffset = 1;
constexpr int PentecostOffset = 49;
constexpr int CorpusChristiOffset = 60;

// The date without its time part, as a day count.
double DayNumber(TDateTime ADate) { return DateOf(ADate).Value(); }

// The movable holiday falling on ADay for one year's Easter Sunday and
// Corpus Christi, or nullptr.
const char* MovableName(double ADay, TDateTime AEaster, TDateTime ACorpus) {
  const double easter = DayNumber(AEaster);
  if (ADay == easter) return "Wielkanoc";
  if (ADay == easter + EasterMondayOffset) return "Poniedziałek Wielkanocny";
  if (ADay == easter + PentecostOffset) return "Zesłanie Ducha Świętego";
  // Corpus Christi is compared with the caller's date, not derived from AEaster here, so both
  // arguments must belong to the same year.
  if (ADay == DayNumber(ACorpus)) return "Boże Ciało";
  return nullptr;
}

const char* FixedName(TDateTime ADate) {
  int year, month, day;
  DecodeDate(ADate, year, month, day);
  // FromYear is inclusive: 24 December 2024 gives no name, 24 December 2025 does.
  for (const TFixedHoliday& h : FixedHolidays)
    if (h.Day == day && h.Month == month && year >= h.FromYear) return h.Name;
  return nullptr;
}

}  // namespace

TDateTime GetEasterDate(int AYear) {
  const int a = AYear % 19, b = AYear / 100, c = AYear % 100;
  const int d = b / 4, e = b % 4, f = (b + 8) / 25, g = (b - f + 1) / 3;
  const int h = (19 * a + b - d - g + 15) % 30;
  const int i = c / 4, k = c % 4;
  const int l = (32 + 2 * e + 2 * i - h - k) % 7;
  const int m = (a + 11 * h + 22 * l) / 451;
  const int n = h + l - 7 * m + 114;
  // The quotient by 31 is the month, the remainder plus one the day. For 2024, h = 4, l = 5 and m
  // = 0 give n = 123, so month 3 and day 31.
  return EncodeDate(AYear, n / 31, n % 31 + 1);
}

TDateTime GetCorpusChristiDate(int AYear) { return TDateTime(GetEasterDate(AYear).Value() + CorpusChristiOffset); }

bool GetHolidayNameFromDates(TDateTime ADate, TDateTime AEaster1, TDateTime AEaster2, TDateTime ACorpus1,
                             TDateTime ACorpus2, QString& AName) {
  AName.clear();
  const double day = DayNumber(ADate);
  const char* name = MovableName(day, AEaster1, ACorpus1);
  if (!name) name = MovableName(day, AEaster2, ACorpus2);
  if (!name) name = FixedName(TDateTime(day));
  if (name) AName = QString::fromUtf8(name);
  return !AName.isEmpty();
}

bool GetHolidayName(TDateTime ADate, QString& AName) {
  const int year = YearOf(ADate);
  const TDateTime easter = GetEasterDate(year), corpus = GetCorpusChristiDate(year);
  // One calendar year has one Easter, so the same pair is passed twice.
  return GetHolidayNameFromDates(ADate, easter, easter, corpus, corpus, AName);
}
