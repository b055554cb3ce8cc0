// Public holidays: Easter by the computus, the movable holidays counted from
// it, the fixed ones with their first years, and the semester form that takes
// the movable dates of two years.
#include <gtest/gtest.h>

#include "middletier/MiddleTier.Holidays.h"

namespace {

QString Name(TDateTime ADate) {
  QString name = "stale";
  const bool found = GetHolidayName(ADate, name);
  EXPECT_EQ(found, !name.isEmpty()) << name.toStdString();
  return name;
}

}  // namespace

TEST(HolidaysTest, EasterAndCorpusChristi) {
  struct TCase {
    int Year, EasterMonth, EasterDay, CorpusMonth, CorpusDay;
  } cases[] = {
      {2024, 3, 31, 5, 30}, {2025, 4, 20, 6, 19}, {2026, 4, 5, 6, 4},
      {2038, 4, 25, 6, 24},  // the latest Easter Sunday
      {2285, 3, 22, 5, 21},  // the earliest
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Year);
    EXPECT_EQ(GetEasterDate(c.Year), EncodeDate(c.Year, c.EasterMonth, c.EasterDay));
    EXPECT_EQ(GetCorpusChristiDate(c.Year), EncodeDate(c.Year, c.CorpusMonth, c.CorpusDay));
    EXPECT_EQ(DayOfTheWeek(GetCorpusChristiDate(c.Year)), 4);  // Thursday
  }
}

TEST(HolidaysTest, NamesOfDates) {
  struct TCase {
    int Year, Month, Day;
    const char* Name;
  } cases[] = {
      {2024, 3, 31, "Wielkanoc"},
      {2024, 4, 1, "Poniedziałek Wielkanocny"},
      {2024, 5, 19, "Zesłanie Ducha Świętego"},
      {2024, 5, 30, "Boże Ciało"},
      {2025, 4, 20, "Wielkanoc"},
      {2025, 4, 21, "Poniedziałek Wielkanocny"},
      {2025, 6, 8, "Zesłanie Ducha Świętego"},
      {2025, 6, 19, "Boże Ciało"},
      {2025, 1, 1, "Nowy Rok"},
      {2010, 1, 6, ""},  // before the feast was restored
      {2011, 1, 6, "Święto Trzech Króli"},
      {2025, 1, 6, "Święto Trzech Króli"},
      {2025, 5, 1, "Święto Pracy"},
      {2025, 5, 2, ""},
      {2025, 5, 3, "Święto Konstytucji 3 Maja"},
      {2025, 8, 15, "Wniebowzięcie NMP"},
      {2024, 11, 1, "Wszystkich Świętych"},
      {2024, 11, 11, "Święto Niepodległości"},
      {2024, 12, 24, ""},  // a working day until 2025
      {2025, 12, 24, "Wigilia Bożego Narodzenia"},
      {2024, 12, 25, "Boże Narodzenie"},
      {2024, 12, 26, "Boże Narodzenie"},
      {2024, 4, 2, ""},
      {2024, 5, 29, ""},
      {2024, 5, 20, ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(QString("%1-%2-%3").arg(c.Year).arg(c.Month).arg(c.Day).toStdString());
    EXPECT_EQ(Name(EncodeDate(c.Year, c.Month, c.Day)), QString::fromUtf8(c.Name));
  }
}

TEST(HolidaysTest, TimeOfDayIsIgnored) {
  EXPECT_EQ(Name(EncodeDateTime(2024, 11, 1, 14, 30, 0, 0)), "Wszystkich Świętych");
  EXPECT_EQ(Name(EncodeDateTime(2024, 3, 31, 23, 59, 59, 999)), "Wielkanoc");
  EXPECT_EQ(Name(EncodeDateTime(2024, 5, 30, 0, 0, 0, 1)), "Boże Ciało");
}

// A semester's calendar gives the movable dates of the year it begins and the
// year it ends; every day of it is looked up with them.
TEST(HolidaysTest, SemesterCalendarMarksItsHolidays) {
  struct TCase {
    TDateTime From, To;
    QStringList Marked;  // yyyy-MM-dd name
  } cases[] = {
      {EncodeDate(2024, 10, 1), EncodeDate(2025, 2, 28),
       {"2024-11-01 Wszystkich Świętych", "2024-11-11 Święto Niepodległości", "2024-12-25 Boże Narodzenie",
        "2024-12-26 Boże Narodzenie", "2025-01-01 Nowy Rok", "2025-01-06 Święto Trzech Króli"}},
      {EncodeDate(2025, 2, 15), EncodeDate(2025, 9, 30),
       {"2025-04-20 Wielkanoc", "2025-04-21 Poniedziałek Wielkanocny", "2025-05-01 Święto Pracy",
        "2025-05-03 Święto Konstytucji 3 Maja", "2025-06-08 Zesłanie Ducha Świętego", "2025-06-19 Boże Ciało",
        "2025-08-15 Wniebowzięcie NMP"}},
  };
  for (const TCase& c : cases) {
    const int y1 = YearOf(c.From), y2 = YearOf(c.To);
    const TDateTime e1 = GetEasterDate(y1), e2 = GetEasterDate(y2);
    const TDateTime c1 = GetCorpusChristiDate(y1), c2 = GetCorpusChristiDate(y2);
    QStringList marked;
    for (double d = c.From; d <= c.To; ++d) {
      QString name = "stale";
      if (GetHolidayNameFromDates(TDateTime(d), e1, e2, c1, c2, name))
        marked << TDateTime(d).ToQDate().toString("yyyy-MM-dd") + " " + name;
      else
        EXPECT_TRUE(name.isEmpty());
    }
    EXPECT_EQ(marked, c.Marked);
  }
}

// The movable dates come from the arguments, not from the date's year.
TEST(HolidaysTest, GivenMovableDatesAreUsed) {
  const TDateTime easter = EncodeDate(2030, 3, 10), corpus = EncodeDate(2030, 7, 4);
  QString name;
  EXPECT_TRUE(GetHolidayNameFromDates(EncodeDate(2030, 3, 11), easter, easter, corpus, corpus, name));
  EXPECT_EQ(name, "Poniedziałek Wielkanocny");
  EXPECT_TRUE(GetHolidayNameFromDates(EncodeDate(2030, 7, 4), easter, easter, corpus, corpus, name));
  EXPECT_EQ(name, "Boże Ciało");
  EXPECT_FALSE(GetHolidayNameFromDates(GetEasterDate(2030), easter, easter, corpus, corpus, name));
  EXPECT_EQ(name, "");
}
