/*
 * Drives the calendar through its two replaceable hooks, one returning table rows and one giving a
 * semester's date span. The fixture logs the read requests and can make a read fail, spoil a date
 * or add a row. Tests load semesters first and then query the static record list. That list and
 * the hooks outlive a single test, so each teardown resets them.
 */
#include "foundation/tools/Tools.Calendar.h"

#include <gtest/gtest.h>

#include "foundation/tools/Tools.TableCSV.h"
#include "tests/foundation/tools/QtPrinters.h"
#include "tests/support/TestEnv.h"

namespace {

// The calendar table of a small demo university, read from a CSV file with
// the CSV table's own where texts in place of the SQL layer.
class Calendar : public ::testing::Test {
protected:
  // The read hook captures this fixture, so it must not stay installed after the fixture is gone.
  void SetUp() override {
    TCalendar::ReadTable = [this](const QString& ATable, const QString& AFields, const QString& AWhere,
                                  const QString& AOrder) -> std::optional<std::vector<QStringList>> {
      // Logged before the failure switch is looked at, so a failed read counts as a request too.
      requests << ATable + QLatin1Char('|') + AFields + QLatin1Char('|') + AWhere + QLatin1Char('|') + AOrder;
      if (failRead) return std::nullopt;
      TTableCSV all(ATable);
      if (!all.LoadFromFile(TestEnv::TestDataPath(QStringLiteral("foundation/tools/data/calendar.csv")), true))
        return std::nullopt;
      TTableCSV picked;
      all.DoQuery(&picked, AWhere);
      // The order text carries both column and direction: "UDATE DESC" sorts by UDATE with the
      // ascending flag false.
      picked.Sort(AOrder.section(QLatin1Char(' '), 0, 0), !AOrder.endsWith(QLatin1String("DESC")));
      std::vector<QStringList> rows;
      for (int r = 0; r < picked.RecordCount(); ++r) {
        QStringList row;
        // Cells follow the requested field order, which puts UDATE at index 4, the cell that
        // garble overwrites.
        for (const QString& f : AFields.split(QLatin1Char(','))) row << picked.GetAsString(f, r);
        rows.push_back(row);
      }
      if (garble && !rows.empty()) rows.front()[4] = QStringLiteral("not a date");
      if (parityRow) rows.push_back({"999", "20251", "2", "0", ""});
      return rows;
    };
    TCalendar::SemesterSpan = [](int ASem) -> std::optional<std::pair<TDateTime, TDateTime>> {
      if (ASem == 20251) return std::make_pair(EncodeDate(2025, 10, 1), EncodeDate(2026, 2, 15));
      if (ASem == 20252) return std::make_pair(EncodeDate(2026, 2, 16), EncodeDate(2026, 6, 30));
      return std::nullopt;
    };
  }
  void TearDown() override {
    TCalendar::ReadTable = nullptr;
    TCalendar::SemesterSpan = nullptr;
    // An empty list is refused before any read, so this clears the records although the hooks are
    // already null.
    QList<int> none;
    TCalendar::Load(none);
  }
  static QStringList Texts(const QList<TDateTime>& ADates) {
    QStringList t;
    for (TDateTime d : ADates) t << DateToStr(d);
    return t;
  }

  QStringList requests;
  bool failRead = false;
  bool garble = false;
  bool parityRow = false;
};

}  // namespace

// The extra row has weekday 0 and an empty date. The count stays at 43, the same as without it,
// and the load still succeeds.
TEST_F(Calendar, TheSemestersParityRowIsNoTeachingDay) {
  parityRow = true;
  QList<int> sems{20251, 20252};
  ASSERT_TRUE(TCalendar::Load(sems));
  EXPECT_EQ(TCalendar::Records().size(), 43u);
}

TEST_F(Calendar, LoadsSemestersAndGivesMeetingDays) {
  QList<int> sems{20252, 20251};
  ASSERT_TRUE(TCalendar::Load(sems));
  EXPECT_EQ(sems, QList<int>({20251, 20252}));  // sorted in place
  EXPECT_EQ(requests, QStringList{QStringLiteral("D_CALENDAR|ID,SEM,PARITY,DOW,UDATE|SEM in (20251,20252)|UDATE DESC")});
  EXPECT_EQ(TCalendar::Records().size(), 43u);
  EXPECT_EQ(DateToStr(TCalendar::Records().front().UtsDate), QStringLiteral("2026-03-13"));  // newest first
  EXPECT_EQ(DateToStr(TCalendar::RangeStart()), QStringLiteral("2025-10-01"));
  EXPECT_EQ(DateToStr(TCalendar::RangeEnd()), QStringLiteral("2026-06-30"));

  // Zero bounds mean the whole loaded range. Parity 2 and 3 pick alternate weeks and parity 1
  // takes both, listing the parity 2 days first, then those of parity 3, each newest first. That
  // is why 2025-10-20 stands before 2025-10-27 in the third row.
  const struct {
    int dow, parity;
    TDateTime from, to;
    QStringList dates;
  } cases[] = {
      {1, 2, 0, 0, {"2026-03-02", "2026-02-16", "2025-10-20", "2025-10-06"}},
      {1, 3, 0, 0, {"2026-03-09", "2026-02-23", "2025-10-27", "2025-10-13"}},
      {1, 1, EncodeDate(2025, 10, 10), EncodeDate(2026, 2, 20), {"2026-02-16", "2025-10-20", "2025-10-27", "2025-10-13"}},
      {3, 2, EncodeDate(2025, 10, 1), EncodeDate(2025, 10, 1), {"2025-10-01"}},  // both ends included
      {6, 1, 0, 0, {}},                                                              // no teaching on Saturdays
      {1, 5, 0, 0, {}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Texts(TCalendar::GetDays(c.dow, c.parity, c.from, c.to)), c.dates) << c.dow << " " << c.parity;
  EXPECT_EQ(TCalendar::SelectDays(EncodeDate(2025, 10, 30), EncodeDate(2025, 10, 31)).size(), 2u);
}

TEST_F(Calendar, FailuresGiveAnEmptyCalendar) {
  ASSERT_TRUE(TCalendar::Load(20251));
  ASSERT_FALSE(TCalendar::Records().empty());

  QList<int> none;
  EXPECT_FALSE(TCalendar::Load(none));  // never "SEM in ()"
  EXPECT_TRUE(TCalendar::Records().empty());
  EXPECT_EQ(requests.size(), 1);

  failRead = true;
  EXPECT_FALSE(TCalendar::Load(20251));
  EXPECT_TRUE(TCalendar::Records().empty());
  EXPECT_TRUE(TCalendar::GetDays(1, 1, 0, 0).isEmpty());

  failRead = false;
  // One unreadable date rejects the whole load; the good rows are not kept.
  garble = true;
  EXPECT_FALSE(TCalendar::Load(20251));
  EXPECT_TRUE(TCalendar::Records().empty());

  // A semester the dictionary does not know leaves the range open.
  garble = false;
  ASSERT_TRUE(TCalendar::Load(20241));
  EXPECT_EQ(Texts(TCalendar::GetDays(1, 2, 0, 0)), QStringList{QStringLiteral("2024-10-07")});
}
