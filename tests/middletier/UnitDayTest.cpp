// Unit days without a server: the room text, the teaching hours, the keys,
// the filter's condition, the manager's keyed store, the database's
// date-time texts the modifications are read from and the plain readers of
// reply texts.
#include <gtest/gtest.h>

#include <cmath>

#include "foundation/sql/DbSQL.h"
#include "foundation/text/LibStrings.h"
#include "middletier/Gateway.D.UnitDay.h"
#include "middletier/MiddleTier.Dates.h"
#include "middletier/MiddleTier.ReplyText.h"
#include "platform/core/SysUtils.h"
#include "tests/foundation/sql/DriverScope.h"

namespace {

// Makes a day of no length in the semester 20231. With an empty ATeacher the day keeps the null
// teacher it was created with.
std::unique_ptr<TUnitDay> Day(const QString& AUnit, const QString& ATeacher, TDateTime ADate, TDateTime AFrom) {
  auto d = std::make_unique<TUnitDay>();
  d->UnitCode = AUnit;
  d->Semester = 20231;
  if (!ATeacher.isEmpty()) {
    auto t = std::make_shared<TTeacher>();
    t->Code = ATeacher;
    d->Teacher = t;
  }
  d->Date = ADate;
  d->TimeFrom = AFrom;
  d->TimeTo = AFrom;
  return d;
}

}  // namespace

TEST(UnitDayTest, Place) {
  // A room that repeats the start of the building's code, in either case, stands alone: A1-north
  // with a1 gives a1. Otherwise both are trimmed and joined by a slash. An empty room gives an
  // empty text, while an empty building still leaves the slash in front of the room.
  struct TCase {
    const char *Building, *Room, *Expected;
  } cases[] = {
      {"A1", "A1", "A1"},     {"A1", "204", "A1 / 204"}, {"A1-north", "a1", "a1"},
      {" B2 ", " 12 ", "B2 / 12"}, {"A1", "", ""},       {"", "204", " / 204"},
  };
  for (const TCase& c : cases) {
    TUnitDay d;
    d.ObjectCode = c.Building;
    d.PlaceCode = c.Room;
    EXPECT_EQ(d.Place(), c.Expected) << c.Building << " " << c.Room;
  }
}

TEST(UnitDayTest, CalculateHours) {
  // A teaching hour has 45 minutes, so 8:00 to 9:30 is 90 / 45 = 2. Seconds are dropped from both
  // ends before subtracting: 8:00:59 to 8:45 counts as 45 minutes and gives 1.
  struct TCase {
    int H1, M1, S1, H2, M2, S2;
    float Expected;
  } cases[] = {
      {8, 0, 0, 9, 30, 0, 2.0f}, {8, 0, 0, 8, 50, 0, 50.0f / 45}, {8, 0, 59, 8, 45, 0, 1.0f},
      {10, 15, 0, 11, 45, 30, 2.0f}, {12, 0, 0, 12, 0, 0, 0.0f},
  };
  for (const TCase& c : cases) {
    TUnitDay d;
    d.TimeFrom = EncodeTime(c.H1, c.M1, c.S1, 0);
    d.TimeTo = EncodeTime(c.H2, c.M2, c.S2, 0);
    EXPECT_FLOAT_EQ(d.CalculateHours(), c.Expected);
  }
}

TEST(UnitDayTest, KeysAndCopies) {
  // The blanks around both codes are trimmed in the keys. The short key ends after the teacher;
  // the full key adds the date and the start time.
  auto d = Day(" INF101 ", "T12 ", EncodeDate(2024, 3, 5), EncodeTime(8, 15, 0, 0));
  EXPECT_EQ(d->Key(), "INF101_20231_T12_20240305_0815");
  EXPECT_EQ(d->ShortKey(), "INF101_20231_T12");
  // The parameters come as unit, teacher, semester, while the text puts the semester in the
  // middle. Blanks inside a code stay, and an underscore in a code is not escaped.
  EXPECT_EQ(TUnitDay::BuildShortKey(QStringLiteral("U_1"), QStringLiteral(" T 2 "), -20231), "U_1_-20231_T 2");
  EXPECT_EQ(TUnitDay::BuildShortKey(QString(), QString(), 0), "_0_");
  EXPECT_EQ(d->FullTimeFrom(), EncodeDateTime(2024, 3, 5, 8, 15, 0, 0));
  d->Remarks = "sala";
  auto diff = std::make_shared<TDutyDiff>();
  diff->ID = 4;
  d->SetDutyDiff(diff);
  // The copy is deep for the teacher and the difference, so changing one day's objects leaves the
  // other day alone. Equals compares contents and therefore still holds.
  const TUnitDay copy(*d);
  EXPECT_EQ(copy.Remarks, "sala");
  EXPECT_NE(copy.Teacher.get(), d->Teacher.get()) << "a copy has a teacher of its own";
  EXPECT_NE(copy.DutyDiff().get(), d->DutyDiff().get());
  EXPECT_EQ(copy.DutyDiff()->ID, 4);
  EXPECT_TRUE(copy.Equals(*d));
  const TUnitDay bare;
  const TUnitDay bareCopy(bare);
  EXPECT_TRUE(IsNullTeacher(bareCopy.Teacher)) << "the null teacher is shared, not copied";
  EXPECT_TRUE(IsNullDutyDiff(bareCopy.DutyDiff()));
}

TEST(UnitDayTest, FilterQuery) {
  // Chooses the SQL dialect for as long as the scope lives; it has to stand before the condition
  // is built.
  DriverScope driver(true);
  TUnitDayFilter f;
  EXPECT_EQ(f.GetFilterQuery(), "");
  // Deliberately out of order: building the query sorts the list inside the filter, so the
  // caller's filter is changed by the call.
  f.semesters = {20241, 20231};
  f.unitCodes = {"INF'01"};
  f.teacherCodes = {"T1", "T2"};
  f.diffMode = 2;
  f.diffReasons = {2};
  f.didFaculty = {3};
  const QString q = f.GetFilterQuery();
  EXPECT_EQ(f.semesters, (QList<int>{20231, 20241})) << "sorted in the filter itself";
  // The parts are looked for one by one, which leaves their order and the text between them free.
  // The apostrophe in the unit code has to come out doubled.
  for (const char* part : {"UD.SEM in (20231,20241)", "UD.UTS_CD in ('INF''01')", "UT.TCH_CD in ('T1','T2')",
                           "DD.DIFF_REASON <> -1 and DD.SUBSTITUTION = -1", "DD.DIFF_REASON in (2)",
                           "U.DFAC in (3)"})
    EXPECT_TRUE(q.contains(part)) << part << "\n" << q.toStdString();
  // Conditions are joined by and, so the first must not bring one along.
  EXPECT_FALSE(q.trimmed().startsWith("and")) << q.toStdString();
  // Set before Clear, so that the query afterwards shows the mode surviving while the lists are
  // gone. Mode 3 asks for a substitution other than -1, where mode 2 asks for exactly -1.
  f.diffMode = 3;
  f.Clear();
  EXPECT_EQ(f.diffMode, 3) << "Clear keeps the difference mode";
  EXPECT_EQ(f.GetFilterQuery(), "DD.DIFF_REASON <> -1 and DD.SUBSTITUTION <> -1");
}

// Duplicates by key: the first offer stays unless a later one brings the
// meeting's difference; lookups by date over the held days.
TEST(UnitDayTest, ManagerKeepsOneDayPerKey) {
  TUnitDayManager m;
  const TDateTime mon = EncodeDate(2024, 3, 4), tue = EncodeDate(2024, 3, 5);
  // This day and the next two share the key U1_20231_T1_20240305_0800; the remarks and the
  // difference tell which of them is held.
  auto first = Day("U1", "T1", tue, EncodeTime(8, 0, 0, 0));
  first->Remarks = "first";
  auto second = Day("U1", "T1", tue, EncodeTime(8, 0, 0, 0));
  second->Remarks = "second";
  auto withDiff = Day("U1", "T1", tue, EncodeTime(8, 0, 0, 0));
  auto diff = std::make_shared<TDutyDiff>();
  diff->DiffReason = 2;
  withDiff->SetDutyDiff(diff);
  m.Add(*first);
  m.Add(*second);
  EXPECT_EQ(m.GetCount(), 1);
  EXPECT_EQ(m.GetItem(0)->Remarks, "first");
  EXPECT_NE(m.GetItem(0), first.get()) << "Add stores a copy";
  // The held day has no difference yet, so this later offer of the same key takes effect, unlike
  // the second one.
  m.Add(*withDiff);
  EXPECT_EQ(m.GetItem(0)->DutyDiff()->DiffReason, 2);
  m.Add(*Day("U2", "", mon, EncodeTime(9, 0, 0, 0)));
  m.Add(*Day("U1", "T2", tue, EncodeTime(8, 0, 0, 0)));

  m.Clear();
  // The three keys differ and the dates are added out of order, Tuesday, Monday, Tuesday, so that
  // the sort has something to move.
  m.Add(*Day("U1", "T1", tue, EncodeTime(8, 0, 0, 0)));
  m.Add(*Day("U2", "", mon, EncodeTime(9, 0, 0, 0)));
  m.Add(*Day("U3", "T2", tue, EncodeTime(7, 0, 0, 0)));
  m.SortByDate();
  EXPECT_EQ(m.GetItem(0)->UnitCode, "U2");
  // The result is an index into the sorted list: Monday is at 0 and the two Tuesdays follow at 1
  // and 2.
  EXPECT_EQ(m.FindDayFirst(tue), 1);
  EXPECT_EQ(m.FindDayFirst(EncodeDate(2024, 3, 6)), -1);
  EXPECT_EQ(m.FindDayAll(tue).size(), 2u);
  EXPECT_TRUE(m.FindDayAll(EncodeDate(2024, 3, 6)).empty());
  // Index 3 is the first past the three held days. The error is caught by hand because
  // EXPECT_THROW would not let its message be compared.
  try {
    m.GetItem(3);
    FAIL() << "no error for an index past the end";
  } catch (const EListError& e) {
    EXPECT_EQ(e.Message(), "TUnitDayManager - List index out of bounds (3)");
  }
}

TEST(UnitDayTest, TooWideFilters) {
  TUnitDayManager m;
  struct TCase {
    QList<int> Sems;
    QList<int> Faculties;
    const char* Error;
  } cases[] = {
      {{20231, 20232, 20241, 20242}, {1}, "Zbyt szeroki zakres filtrowania. Proszę ograniczyć wybór do dwóch semestrów."},
      {{20231}, {}, "Zbyt szeroki zakres filtrowania. Proszę zawęzić filtr właściciel zajęć."},
  };
  for (const TCase& c : cases) {
    TUnitDayFilter f;
    f.semesters = c.Sems;
    f.didFaculty = c.Faculties;
    // A teacher is set in both cases to show that it does not make up for too many semesters or a
    // missing owner. The refusal comes before any reading, so no server is needed.
    f.teacherCodes = {"T1"};
    EXPECT_TRUE(m.GetDaysForRange(f).empty());
    EXPECT_EQ(m.Error, c.Error);
  }
}

// Every form the database writes reads as its day plus the milliseconds of
// its time (a fraction rounded to the millisecond), the plain
// "yyyy-mm-dd hh:nn:ss" read directly and the rest by the pattern alike;
// a date or time out of range, or any other text, is refused.
TEST(UnitDayTest, StrictDateTimeReadsTheDatabaseForms) {
  // Expected values are built as the day number plus the fraction of a day: 12 hours would add
  // 0.5. EXPECT is used because ASSERT cannot stand in a function that returns a value.
  const auto at = [](int AYear, int AMonth, int ADay, qint64 AMs) {
    TDateTime date;
    EXPECT_TRUE(TryEncodeDate(AYear, AMonth, ADay, date));
    return date.Value() + double(AMs) / double(MSecsPerDay);
  };
  // 08:30:15 is 30615 seconds, so t is 30615000 milliseconds.
  const qint64 t = (8 * 3600 + 30 * 60 + 15) * 1000LL;
  // Fractions are rounded, not cut: .1234 gives 123 ms, .0005 gives 1 ms, and .9996 gives 1000 ms,
  // which carries into 08:30:16. A missing time means midnight, and both NULL and an empty text
  // read as 0.
  const struct {
    const char* Text;
    double Expected;
  } cases[] = {
      {"2028-10-01 08:30:15", at(2028, 10, 1, t)},
      {"  2028-10-01 08:30:15 ", at(2028, 10, 1, t)},
      {"2028-10-01T08:30:15", at(2028, 10, 1, t)},
      {"2028-10-01 08:30:15.1234", at(2028, 10, 1, t + 123)},
      {"2028-10-01 08:30:15.0005", at(2028, 10, 1, t + 1)},
      {"2028-10-01 08:30:15,5", at(2028, 10, 1, t + 500)},
      {"2028-10-01 08:30:15.9996", at(2028, 10, 1, t + 1000)},
      {"2028-02-29 23:59:59", at(2028, 2, 29, (23 * 3600 + 59 * 60 + 59) * 1000LL)},
      {"2028-1-5 8:05", at(2028, 1, 5, (8 * 3600 + 5 * 60) * 1000LL)},
      {"2028-10-01 08:30", at(2028, 10, 1, (8 * 3600 + 30 * 60) * 1000LL)},
      {"2028-10-01", at(2028, 10, 1, 0)},
      {"NULL", 0},
      {"", 0},
  };
  for (const auto& c : cases)
    EXPECT_DOUBLE_EQ(StrictDateTime(QString::fromLatin1(c.Text)).Value(), c.Expected) << c.Text;
  // Refused with an exception and not read as 0, which would look the same as NULL. 29 February
  // fails here for 2027, whereas the leap year 2028 is accepted above.
  for (const char* bad : {"2027-02-29 08:00:00", "2028-13-01 08:00:00", "2028-10-01 24:00:00", "2028-10-01 08:60:00",
                          "2028-10-01 08:00:60", "2028-10-01 08:00:00.", "2028-10-01 08:00:0x", "2028-10-01 08:00:00.5x",
                          "2028-10-01 08:00:00 x", "28-10-01 08:00:00", "yesterday"})
    EXPECT_THROW(StrictDateTime(QString::fromLatin1(bad)), EConvertError) << bad;
}

// The plain readers of reply texts take only their plainest forms and give
// there what the general readers give (numbers as StrAsIntDef and
// StrAsFloatDef, flags as Char2Bool of either dialect); every other text is
// left to the general reader. The parts of a text are those QString::split
// gives.
TEST(UnitDayTest, PlainReplyTextsReadAsTheGeneralReaders) {
  // Up to nine digits are taken, with leading zeros and a minus. Nine digits always fit a 32-bit
  // int, so the plain reader needs no overflow check; ten are left to the general reader even
  // where they would fit.
  for (const char* plain : {"0", "7", "-7", "007", "123456789", "-123456789"}) {
    int v = -1;
    EXPECT_TRUE(ReadPlainInt(QString::fromLatin1(plain), v)) << plain;
    EXPECT_EQ(v, StrAsIntDef(QString::fromLatin1(plain), -1)) << plain;
  }
  for (const char* other : {"", "-", "+7", " 7", "7 ", "1234567890", "7a", "NULL", "1.5", "\xd9\xa3"}) {
    int v = -1;
    // Read as UTF-8 because the last text is one character of two bytes, which fromLatin1 would
    // turn into two characters.
    EXPECT_FALSE(ReadPlainInt(QString::fromUtf8(other), v)) << other;
  }
  // Either decimal mark is accepted, and digits may be missing on one side of it but not on both.
  for (const char* plain : {"30", "1.5", "1,5", "-0.25", ".5", "5.", "0.1", "-0", "123456789012345.678901234"}) {
    double v = -1;
    EXPECT_TRUE(ReadPlainFloat(QString::fromLatin1(plain), v)) << plain;
    // Compared exactly and not within a tolerance: the plain reader may not differ from the
    // general one even in the last bit.
    EXPECT_EQ(v, StrAsFloatDef(QString::fromLatin1(plain), -1)) << plain;
    // -0 equals 0 in a comparison, so the sign is checked separately.
    EXPECT_EQ(std::signbit(v), std::signbit(StrAsFloatDef(QString::fromLatin1(plain), -1))) << plain;
  }
  for (const char* other : {"", "-", ".", "1.2.3", "1.,2", " 1.5", "1.5 ", "+1", "1e3", "--1", "1-", "NULL",
                            "1234567890123456789012345678901"}) {
    double v = -1;
    EXPECT_FALSE(ReadPlainFloat(QString::fromLatin1(other), v)) << other;
  }
  // Char2Bool reads a flag by the chosen dialect, so the plain reader is compared with it under
  // each of them.
  for (bool postgres : {false, true}) {
    DriverScope driver(postgres);
    // A single character that is no flag, such as x, is still taken; what matters is that both
    // readers give it the same value.
    for (const char* plain : {"t", "T", "f", "F", "N", "n", "1", "0", "x"}) {
      bool v = false;
      EXPECT_TRUE(ReadPlainFlag(QString::fromLatin1(plain), v)) << plain;
      EXPECT_EQ(v, Char2Bool(QString::fromLatin1(plain))) << plain << postgres;
    }
    for (const char* other : {"", " ", "\"", "tt", " t", "true"}) {
      bool v = false;
      EXPECT_FALSE(ReadPlainFlag(QString::fromLatin1(other), v)) << other;
    }
  }
  // Covers empty parts at either end, an incomplete separator and braces next to one: a{{|}}{|}b
  // falls into a{, } and b. An empty text gives one empty part, not none.
  for (const char* text : {"", "a", "{|}", "a{|}b", "a{|}", "{|}{|}x", "a{|b", "a{{|}}{|}b", "{|}}{|", "ab{|}{|}"}) {
    QStringList parts;
    // The part is a view into a temporary string that lives until the call ends, so it is copied
    // before being kept.
    ForEachPart(QString::fromLatin1(text), QLatin1StringView("{|}"), [&parts](QStringView APart) {
      parts << APart.toString();
    });
    EXPECT_EQ(parts, QString::fromLatin1(text).split(QStringLiteral("{|}"))) << text;
  }
}
