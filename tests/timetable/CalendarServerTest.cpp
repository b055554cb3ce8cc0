// The semester calendar frame and the month window of dated meetings against
// the stand-in server on both databases: a semester without a stored
// calendar (all working, parities from the top, a save forced), the parity
// row alone (all free), a holiday stored as a teaching day, a save read back
// into the same cells, a winter semester across New Year with both years'
// Easter and week numbers past 52, the month labels, a one-day range, and a
// save whose 40th insert fails keeping the stored calendar; the month window
// toggling a Shift range, deleting every dated meeting, a failed insert
// leaving the stored meetings, and its month bounds.
#include <gtest/gtest.h>

#include <QDate>
#include <QDir>

#include "Components/edits/LigEdit.h"
#include "Components/filters/LigTimePicker.h"
#include "Components/grids/LigStringGrid.h"
#include "foundation/tools/Tools.Calendar.h"
#include "middletier/Gateway.D.DutyDiff.Factory.h"
#include "middletier/Gateway.D.UnitDay.Factory.h"
#include "middletier/Gateway.D.UnitDay.h"
#include "platform/ui/UiTest.h"
#include "tests/support/LoggedInFixture.h"
#include "tests/support/TestEnv.h"
#include "timetable/calendar/taDidUnits_Calendar.h"
#include "timetable/calendar/taFrameSemCalendar.h"

namespace calendar_tests {

// Clean() deletes everything stored under this semester in three tables, so no other test may keep
// data under this number.
constexpr int kCalSem = 20931;
constexpr const char* kCalUnit = "CAL001";

inline TDateTime D(int Y, int M, int Dd) { return TDateTime::FromQDate(QDate(Y, M, Dd)); }

// Ties the calendar tests to one semester whose dates come from a function set in the process. A
// test may call SetSpan again, but before UpdateSemDates, which lays out the grid from the span.
class CalendarServerTest : public LoggedInTest {
protected:
  void SetUp() override {
    LoggedInTest::SetUp();
    if (HasFatalFailure()) return;
    TUnitDayGatewayFactory::SetUp("TUnitDayGateway");
    TDutyDiffGatewayFactory::SetUp("TDutyDiffGateway");
    // SemesterSpan is static and outlasts the fixture. It is saved before SetSpan replaces it;
    // saved afterwards, it would be the test's own lambda.
    FSavedSpan = TCalendar::SemesterSpan;
    SetSpan(QDate(2025, 10, 1), QDate(2026, 2, 19));
    // Cleaning at the start as well removes rows that an aborted run left behind.
    Clean();
  }
  void TearDown() override {
    // Needs the server, so it runs before the base class tears down and is skipped if there was no
    // server to begin with.
    if (Server) Clean();
    TCalendar::SemesterSpan = FSavedSpan;
    LoggedInTest::TearDown();
  }
  // Meetings are deleted before units, so no D_UTSDAY row is left naming a unit that is gone.
  void Clean() {
    Direct(QString("DELETE FROM D_CALENDAR WHERE SEM=%1").arg(kCalSem));
    Direct(QString("DELETE FROM D_UTSDAY WHERE SEM=%1").arg(kCalSem));
    Direct(QString("DELETE FROM D_UNITS WHERE SEM=%1").arg(kCalSem));
  }
  // The dates are captured by value because the lambda is called long after this function returns.
  // It ignores its argument, so every semester gets the same span.
  void SetSpan(QDate AFrom, QDate ATo) {
    TCalendar::SemesterSpan = [AFrom, ATo](int) -> std::optional<std::pair<TDateTime, TDateTime>> {
      return std::make_pair(TDateTime::FromQDate(AFrom), TDateTime::FromQDate(ATo));
    };
  }
  // The frame gets the host as its owner, and the tests free the host only. The frame is still
  // without dates on return: the caller sets its mode first and then calls UpdateSemDates.
  TFrameSemCalendar* NewFrame(TForm*& AHost) {
    AHost = Make<TForm>(nullptr);
    AHost->SetBounds(0, 0, 520, 520);
    auto* f = Make<TFrameSemCalendar>(AHost);
    f->SetParent(AHost);
    f->SetAlign(alClient);
    f->SemCode = QString::number(kCalSem);
    return f;
  }
  // A date outside the grid gives "?", which matches none of the expected texts, so a missing day
  // fails the comparison instead of reading some other cell.
  QString Cell(TFrameSemCalendar* F, TDateTime ADate) {
    int c = 0, r = 0;
    return F->FindDay(ADate, c, r) ? F->sgDays->Cells(c, r) : QStringLiteral("?");
  }
  // Counts the parity row too, not just the days.
  int StoredRows() { return DirectValue(QString("SELECT COUNT(*) FROM D_CALENDAR WHERE SEM=%1").arg(kCalSem)).toInt(); }
  // The database goes into the name, so the second run of a test does not overwrite the picture of
  // the first.
  QString Png(const char* AName) {
    const QString dir = TestEnv::BinaryDir() + QStringLiteral("/tests/timetable");
    QDir().mkpath(dir);
    return dir + QString("/%1-%2.png").arg(AName, Postgres() ? "pg" : "fb");
  }
  std::function<std::optional<std::pair<TDateTime, TDateTime>>(int)> FSavedSpan;
};

TEST_P(CalendarServerTest, WithoutStoredCalendarEveryDayWorksAndParitiesAlternateFromTheTop) {
  TForm* host = nullptr;
  TFrameSemCalendar* f = NewFrame(host);
  f->UpdateSemDates();
  // The two flags are separate: ForceSave tells that the semester has no stored calendar yet,
  // Modified that a cell was changed. Here a save is due although nothing was edited.
  EXPECT_TRUE(f->ForceSave());
  EXPECT_FALSE(f->Modified());
  EXPECT_TRUE(f->FirstWeekParity());
  EXPECT_EQ(Cell(f, D(2025, 10, 1)), "1");
  EXPECT_EQ(Cell(f, D(2025, 10, 4)), "4") << "a Saturday is a working day too";
  // The x marks a holiday, which stays free even where every other day works.
  EXPECT_EQ(Cell(f, D(2025, 11, 11)), "x11");
  EXPECT_EQ(Cell(f, D(2026, 1, 6)), "x6");
  // Column 0 holds the month label, 1 to 7 Monday to Sunday, 8 the parity and 9 the week number;
  // row 0 is the header. The first week is even (TP), so odd rows are TP and even rows TN.
  for (int r = 1; r < f->sgDays->RowCount(); ++r)
    EXPECT_EQ(f->sgDays->Cells(8, r), r % 2 ? "TP" : "TN") << r;
  // 2025-10-01 is a Wednesday of the ISO week 40; the first cells are empty.
  EXPECT_EQ(f->sgDays->Cells(1, 1), "");
  EXPECT_EQ(f->sgDays->Cells(3, 1), "1");
  EXPECT_EQ(f->sgDays->Cells(9, 1), "40");
  TDayType t;
  int dow = 0;
  bool parity = false;
  int c = 0, r = 0;
  ASSERT_TRUE(f->FindDay(D(2025, 10, 8), c, r));
  // The cell holds a bare "8", so weekday and parity come from its place: column 3 is Wednesday,
  // and row 2 is a TN week, hence false.
  EXPECT_EQ(f->SplitCell(c, r, t, dow, parity), "8");
  EXPECT_EQ(t, dtWorking);
  EXPECT_EQ(dow, 3);
  EXPECT_FALSE(parity) << "the second week is odd";
  UiTest::ShowAndWait(host);
  UiTest::GrabToPng(host, Png("calendar-default"));
  host->Free();
}

TEST_P(CalendarServerTest, ParityRowAloneLeavesEveryDayFreeAndAStoredHolidayIsATeachingDay) {
  // The row with DOW 0 and no date carries the parity of the first week, 3 for odd and 2 for even.
  // Once it exists the calendar counts as stored, and a date without a row of its own is free.
  DirectOk(QString("INSERT INTO D_CALENDAR (SEM, PARITY, DOW) VALUES (%1, 3, 0)").arg(kCalSem));
  // 2025-11-11 is a Tuesday in row 7, an odd week here. The stored 3 and 2 match that place, so
  // the cell shows a bare 11 without a suffix.
  DirectOk(QString("INSERT INTO D_CALENDAR (SEM, PARITY, DOW, UDATE) VALUES (%1, 3, 2, '2025-11-11')").arg(kCalSem));
  // A Saturday counted as a Friday of an even week (its row is odd).
  DirectOk(QString("INSERT INTO D_CALENDAR (SEM, PARITY, DOW, UDATE) VALUES (%1, 2, 5, '2025-10-18')").arg(kCalSem));
  TForm* host = nullptr;
  TFrameSemCalendar* f = NewFrame(host);
  f->UpdateSemDates();
  EXPECT_FALSE(f->ForceSave());
  EXPECT_FALSE(f->FirstWeekParity());
  EXPECT_EQ(f->sgDays->Cells(8, 1), "TN");
  // A minus marks a free day; a holiday without a row keeps its x instead.
  EXPECT_EQ(Cell(f, D(2025, 10, 1)), "-1");
  EXPECT_EQ(Cell(f, D(2025, 12, 25)), "x25");
  EXPECT_EQ(Cell(f, D(2025, 11, 11)), "11") << "a stored holiday shows as a working day";
  // By its place the day would be weekday 6 of an odd week. The stored row says 5 and even, and
  // the text carries both after the number: 5 for Friday, P for even.
  EXPECT_EQ(Cell(f, D(2025, 10, 18)), "18:5/P");
  int c = 0, r = 0;
  ASSERT_TRUE(f->FindDay(D(2025, 10, 18), c, r));
  TDayType t;
  int dow = 0;
  bool parity = false;
  EXPECT_EQ(f->SplitCell(c, r, t, dow, parity), "18");
  EXPECT_EQ(dow, 5);
  EXPECT_TRUE(parity);
  // The override belongs to the cell alone; the parity of its row stays odd.
  EXPECT_FALSE(f->GetRowParity(r));
  host->Free();
}

TEST_P(CalendarServerTest, SavedCalendarReadsBackIntoTheSameCells) {
  TForm* host = nullptr;
  TFrameSemCalendar* f = NewFrame(host);
  f->UpdateSemDates();
  int c = 0, r = 0;
  ASSERT_TRUE(f->FindDay(D(2025, 10, 4), c, r));
  f->ToggleDay(c, r);  // Saturday free
  ASSERT_TRUE(f->FindDay(D(2025, 10, 5), c, r));
  f->ToggleDay(c, r);
  ASSERT_TRUE(f->FindDay(D(2025, 11, 11), c, r));
  f->ToggleDay(c, r);  // a holiday becomes a teaching day
  EXPECT_EQ(f->sgDays->Cells(c, r), "11");
  ASSERT_TRUE(f->FindDay(D(2025, 10, 15), c, r));
  // ChangeDOW and ChangeParity take no cell and work on the focused one, so the focus has to be
  // moved before each change.
  f->sgDays->FocusCell(c, r);
  f->ChangeDOW(5);
  f->ChangeParity(false);  // its row is even
  EXPECT_EQ(f->sgDays->Cells(c, r), "15:5/N");
  ASSERT_TRUE(f->FindDay(D(2025, 10, 16), c, r));
  f->sgDays->FocusCell(c, r);
  // 2025-10-16 is a Thursday, so c is 4 and the cell becomes 16:4, although 4 is already its
  // weekday.
  f->ChangeDOW(c);  // its own weekday: the bare number after a reload
  ASSERT_TRUE(f->FindDay(D(2025, 10, 4), c, r));
  f->sgDays->FocusCell(c, r);
  // Earlier messages are dropped, so the one box counted below can only come from the refused
  // change.
  Msgs->Clear();
  f->ChangeDOW(1);
  EXPECT_EQ(Msgs->Boxes().size(), 1u) << "a free day keeps its weekday";
  EXPECT_TRUE(f->Modified());
  // Taken before the save, as the text the second frame has to reproduce.
  const QString before = f->sgDays->CellStr();
  ASSERT_TRUE(f->SaveCalendar());
  EXPECT_FALSE(f->Modified());
  EXPECT_FALSE(f->ForceSave());
  // The first week is even, hence 2 in the parity row. The 15th is stored with its overrides,
  // weekday 5 and parity 3, and the freed Saturday has no row at all.
  EXPECT_EQ(DirectValue(QString("SELECT PARITY FROM D_CALENDAR WHERE SEM=%1 AND DOW=0").arg(kCalSem)), "2");
  EXPECT_EQ(DirectValue(QString("SELECT DOW FROM D_CALENDAR WHERE SEM=%1 AND UDATE='2025-10-15'").arg(kCalSem)), "5");
  EXPECT_EQ(DirectValue(QString("SELECT PARITY FROM D_CALENDAR WHERE SEM=%1 AND UDATE='2025-10-15'").arg(kCalSem)), "3");
  EXPECT_EQ(DirectValue(QString("SELECT COUNT(*) FROM D_CALENDAR WHERE SEM=%1 AND UDATE='2025-10-04'").arg(kCalSem)), "0");

  // A new frame on a new host has only the database to read from, so equal cells prove what was
  // stored.
  TForm* host2 = nullptr;
  TFrameSemCalendar* g = NewFrame(host2);
  g->UpdateSemDates();
  QString after = g->sgDays->CellStr();
  QString expected = before;
  // The one expected difference: a stored weekday equal to the day's own cannot be told from no
  // override, so 16:4 comes back as 16.
  expected.replace(QStringLiteral(";16:4;"), QStringLiteral(";16;"));
  EXPECT_EQ(after, expected);
  EXPECT_EQ(Cell(g, D(2025, 10, 16)), "16");
  host2->Free();
  host->Free();
}

TEST_P(CalendarServerTest, WinterSemesterAcrossNewYearCountsBothEastersAndWeeksPast52) {
  // Thirteen months, so that the movable feasts of two years fall inside: Easter Sunday and Monday
  // of both, and Corpus Christi of 2025.
  SetSpan(QDate(2025, 4, 1), QDate(2026, 4, 30));
  TForm* host = nullptr;
  TFrameSemCalendar* f = NewFrame(host);
  f->UpdateSemDates();
  for (TDateTime d : {D(2025, 4, 20), D(2025, 4, 21), D(2025, 6, 19), D(2026, 4, 5), D(2026, 4, 6)})
    EXPECT_TRUE(Cell(f, d).startsWith(u'x')) << d.ToQDate().toString().toStdString();
  const int last = f->sgDays->RowCount() - 1;
  // The week numbers run on over New Year. 2026-04-30 lies in ISO week 18, which continues 2025 as
  // 52 + 18 = 70; a count restarted in January would give 18 and fail.
  EXPECT_GT(f->sgDays->Cells(9, last).toInt(), 52 + 14);
  EXPECT_EQ(f->sgDays->Cells(9, 1), "14");
  host->Free();
}

TEST_P(CalendarServerTest, MonthLabelsStandOnTheRowOfThe15thOrOnTheLastRow) {
  // The semester ends before the 15th of February, so that month has no row of its 15th and its
  // label must fall back to the last row.
  SetSpan(QDate(2025, 10, 1), QDate(2026, 2, 10));
  TForm* host = nullptr;
  TFrameSemCalendar* f = NewFrame(host);
  f->UpdateSemDates();
  int c = 0, r = 0;
  ASSERT_TRUE(f->FindDay(D(2025, 11, 15), c, r));
  EXPECT_EQ(f->sgDays->Cells(0, r), "Lis.");
  // The row above also holds November days, yet the label is written once per month.
  EXPECT_EQ(f->sgDays->Cells(0, r - 1), "");
  ASSERT_TRUE(f->FindDay(D(2026, 2, 10), c, r));
  EXPECT_EQ(r, f->sgDays->RowCount() - 1);
  EXPECT_EQ(f->sgDays->Cells(0, r), "Lut.");
  f->sgDays->SetMultiSelect(true);
  f->SelectDateRange(D(2025, 12, 3), D(2025, 12, 3), true);
  EXPECT_EQ(f->FirstDate().Value(), D(2025, 12, 3).Value());
  EXPECT_EQ(f->LastDate().Value(), D(2025, 12, 3).Value());
  EXPECT_TRUE(f->IsContinousRange());
  EXPECT_TRUE(f->IsDaySelected(D(2025, 12, 3)));
  // With false the 3rd stays selected beside the 8th and 9th, so the days between them break the
  // range; the 8th and 9th alone would be continuous.
  f->SelectDateRange(D(2025, 12, 8), D(2025, 12, 9), false);
  EXPECT_FALSE(f->IsContinousRange());
  // No day selected: both are the current cell's day.
  f->sgDays->DeselectAll();
  ASSERT_TRUE(f->FindDay(D(2025, 12, 10), c, r));
  f->sgDays->SetCol(c);
  f->sgDays->SetRow(r);
  EXPECT_EQ(f->FirstDate().Value(), D(2025, 12, 10).Value());
  EXPECT_EQ(f->LastDate().Value(), D(2025, 12, 10).Value());
  host->Free();
}

TEST_P(CalendarServerTest, FailedInsertKeepsTheStoredCalendarAndTheModifiedFlag) {
  TForm* host = nullptr;
  TFrameSemCalendar* f = NewFrame(host);
  f->UpdateSemDates();
  ASSERT_TRUE(f->SaveCalendar());
  const int stored = StoredRows();
  // Makes sure that there is a 40th insert to refuse.
  ASSERT_GT(stored, 100);
  int c = 0, r = 0;
  ASSERT_TRUE(f->FindDay(D(2025, 10, 6), c, r));
  // Done before the order is collected, because the list has to describe the save that fails,
  // where 2025-10-06 is no longer a working day.
  f->ToggleDay(c, r);
  // The inserts go Monday column first, from the top: the 40th row after
  // the parity row is the one of the 39th working day in that order.
  QList<TDateTime> order;
  for (int col = 1; col <= 7; ++col)
    for (int row = 1; row < f->sgDays->RowCount(); ++row) {
      TDayType t;
      int dow = 0;
      bool p = false;
      // An empty text converts to 0, so cells outside the semester drop out together with the free
      // days.
      if (f->SplitCell(col, row, t, dow, p).toInt() > 0 && t == dtWorking) order << f->CellDate(col, row);
    }
  ASSERT_GT(order.size(), 40);
  // The list counts from 0, so index 38 is the 39th working day.
  const QString fortieth = order[38].ToQDate().toString("yyyy-MM-dd");
  // The pattern names the date, so only the insert of that day is refused and those before it go
  // through.
  Script("02", "*INSERT*" + fortieth + "*", "ERROR{#}B009:Odmowa zapisu kalendarza{#}", true);
  EXPECT_FALSE(f->SaveCalendar());
  EXPECT_TRUE(f->Modified());
  // An unchanged count and the surviving row of 2025-10-06, which the new state no longer has,
  // show that everything done before the refused insert was undone.
  EXPECT_EQ(StoredRows(), stored);
  EXPECT_EQ(DirectValue(QString("SELECT COUNT(*) FROM D_CALENDAR WHERE SEM=%1 AND UDATE='2025-10-06'").arg(kCalSem)), "1");
  EXPECT_FALSE(Msgs->Boxes().isEmpty()) << "the error is shown";
  host->Free();
}

TEST_P(CalendarServerTest, MeetingsMarkTheirDaysInUnitMode) {
  DirectOk(QString("INSERT INTO D_UNITS (CODE, SEM, OFR_CD, FRM_CD, DUNV, DFAC, DINS) VALUES ('%1', %2, 'INF01', 1, 1, 1, 0)")
               .arg(kCalUnit)
               .arg(kCalSem));
  DirectOk(QString("INSERT INTO D_UTSDAY (SEM, UTS_CD, IDX, PARITY, DOW, TMFROM, TMTO, UDATE, OBJ_CD, PLC_CD) VALUES "
                   "(%1, '%2', 1, 5, 3, '10:00', '11:30', '2025-10-22', 'C', '101')")
               .arg(kCalSem)
               .arg(kCalUnit));
  {
    // A short-lived frame stores the default calendar, so that TCalendar::Load below finds rows
    // for this semester.
    TForm* h = nullptr;
    TFrameSemCalendar* stored = NewFrame(h);
    stored->UpdateSemDates();
    ASSERT_TRUE(stored->SaveCalendar());
    h->Free();
  }
  TUnitDayManager days;
  TUnitDayFilter filter;
  filter.semesters = {kCalSem};
  filter.unitCodes = {kCalUnit};
  TCalendar::Load(kCalSem);
  days.PopulateUnitDays(filter);
  ASSERT_EQ(days.GetCount(), 1) << days.Error.toStdString();
  TForm* host = nullptr;
  TFrameSemCalendar* f = NewFrame(host);
  f->ReadOnly = true;
  f->SemCalendarType = sctUnit;
  // The frame keeps a plain pointer to a local object, so the host must be freed before days goes
  // out of scope.
  f->UnitDayManager = &days;
  f->UpdateSemDates();
  // Comes after UpdateSemDates, since the meetings are marked on days that must already be laid
  // out.
  f->UpdateUnitDays();
  int c = 0, r = 0;
  ASSERT_TRUE(f->FindDay(D(2025, 10, 22), c, r));
  EXPECT_TRUE(f->IsTermin(c, r));
  // The cell below is the same weekday a week later; a dated meeting must not repeat there.
  EXPECT_FALSE(f->IsTermin(c, r + 1));
  f->ToggleDay(c, r);
  EXPECT_EQ(f->sgDays->Cells(c, r), "22") << "read-only";
  EXPECT_FALSE(f->Modified());
  UiTest::ShowAndWait(host);
  const TRect cell = f->sgDays->CellRect(c, r);
  // Five pixels in from the corner, so the point lies inside the cell and not on its border.
  f->sgDaysMouseMove(cell.Left + 5, cell.Top + 5);
  ASSERT_NE(f->HintForm(), nullptr);
  EXPECT_TRUE(f->HintText().contains("Zajęcia : CAL001"));
  EXPECT_TRUE(f->HintText().contains("Godzina : 10:00 - 11:30"));
  EXPECT_TRUE(f->HintText().contains("Miejsce : "));
  // A point outside the grid has to remove the hint window, not just hide its text.
  f->sgDaysMouseMove(-5, -5);
  EXPECT_EQ(f->HintForm(), nullptr);
  UiTest::GrabToPng(host, Png("calendar-unit"));
  f->SemCalendarType = sctTeacher;
  f->SetSimpleMode(true);
  // The rectangle measured before simple mode is used again, so the point must still fall in the
  // same cell.
  f->sgDaysMouseMove(cell.Left + 5, cell.Top + 5);
  ASSERT_NE(f->HintForm(), nullptr);
  EXPECT_TRUE(f->HintText().contains("[b][u]CAL001[/u][/b]"));
  // The mouse has not left the cell, so the hint is closed by hand before the picture is taken.
  f->HideHintForm();
  UiTest::GrabToPng(host, Png("calendar-teacher-simple"));
  host->Free();
  // The application's deactivation after the frame is gone touches nothing freed.
  if (Application && Application->OnDeactivate) Application->OnDeactivate(nullptr);
}

// ---------------------------------------------------------------- month window

class UnitCalendarServerTest : public CalendarServerTest {
protected:
  // Adds the unit that the meetings belong to. It needs no cleanup of its own, because the
  // inherited Clean() deletes units by semester.
  void SetUp() override {
    CalendarServerTest::SetUp();
    if (HasFatalFailure()) return;
    DirectOk(QString("INSERT INTO D_UNITS (CODE, SEM, OFR_CD, FRM_CD, DUNV, DFAC, DINS) VALUES ('%1', %2, 'INF01', 1, 1, 1, 0)")
                 .arg(kCalUnit)
                 .arg(kCalSem));
  }
  // Stores a meeting with the weekday worked out from the date. Each row gets IDX 1, so higher
  // numbers found after a save can only come from the save itself.
  void Dated(const char* ADate) {
    DirectOk(QString("INSERT INTO D_UTSDAY (SEM, UTS_CD, IDX, PARITY, DOW, TMFROM, TMTO, UDATE, OBJ_CD, PLC_CD, REM) "
                     "VALUES (%1, '%2', 1, 5, %3, '10:00', '11:30', '%4', 'C', '101', 'stara')")
                 .arg(kCalSem)
                 .arg(kCalUnit)
                 .arg(QDate::fromString(ADate, "yyyy-MM-dd").dayOfWeek())
                 .arg(ADate));
  }
  int Meetings() {
    return DirectValue(QString("SELECT COUNT(*) FROM D_UTSDAY WHERE SEM=%1 AND UTS_CD='%2'").arg(kCalSem).arg(kCalUnit)).toInt();
  }
  // FormShow is called directly, without showing the window, and reads the stored meetings, so Sem
  // and UnitCode must be set first. The caller frees the window.
  TfrmUnitCalendar* Open() {
    auto* w = Make<TfrmUnitCalendar>(nullptr);
    w->Sem = QString::number(kCalSem);
    w->UnitCode = kCalUnit;
    w->FormShow();
    return w;
  }
};

TEST_P(UnitCalendarServerTest, ShiftRangeFromFridayToTheTuesdayTwoWeeksLaterTogglesTwelveDays) {
  TfrmUnitCalendar* w = Open();
  EXPECT_TRUE(w->slSelected.isEmpty());
  // With no date chosen, row 0 of the list is collapsed to height 0.
  EXPECT_EQ(w->sgTerminy->RowHeights(0), 0);
  w->ShowMonth(2025, 10);
  EXPECT_EQ(w->labMonth->Caption(), "październik 2025");
  // 2025-10-03 is a Friday in row 0 (the month starts on a Wednesday).
  EXPECT_EQ(w->sgDays->Cells(4, 0), "3");
  // PrevCol and PrevRow are the start of the range, counted from 0 with no header row. From Friday
  // the 3rd in column 4, row 0 to column 1, row 2, which is the 14th, makes 14 - 3 + 1 = 12 days.
  w->PrevCol = 4;
  w->PrevRow = 0;
  w->ToggleRange(1, 2);  // Tuesday 2025-10-14
  w->FillList();
  EXPECT_EQ(w->slSelected.size(), 12);
  EXPECT_TRUE(w->slSelected.contains("2025-10-03"));
  EXPECT_TRUE(w->slSelected.contains("2025-10-14"));
  EXPECT_FALSE(w->slSelected.contains("2025-10-15"));
  EXPECT_EQ(w->sgTerminy->Cells(0, 0), "2025-10-03  piątek");
  w->ToggleDate(QDate(2025, 10, 3));
  EXPECT_EQ(w->slSelected.size(), 11) << "a date chosen twice is unchosen";
  w->Free();
}

TEST_P(UnitCalendarServerTest, UnchoosingEveryDateAndSavingDeletesThemAll) {
  Dated("2025-10-08");
  Dated("2025-10-15");
  TfrmUnitCalendar* w = Open();
  EXPECT_EQ(w->slSelected.size(), 2);
  // The field joins OBJ_CD and PLC_CD of the stored meeting with a slash.
  EXPECT_EQ(w->eObjPlc->Text(), "C/101");
  EXPECT_EQ(w->otpTmFrom->Text(), "10:00");
  EXPECT_EQ(w->oeRem->Text(), "stara");
  w->slSelected.clear();
  // An empty selection is a valid save that deletes the meetings, not an error.
  EXPECT_TRUE(w->btnOKClick());
  EXPECT_EQ(Meetings(), 0);
  w->Free();
}

TEST_P(UnitCalendarServerTest, SavingAddsUpdatesAndRenumbersInDateOrder) {
  Dated("2025-10-15");
  TfrmUnitCalendar* w = Open();
  // Added out of order on purpose: the list now reads 15, 22, 1, while the save has to number by
  // date.
  w->slSelected << "2025-10-22" << "2025-10-01";
  w->otpTmFrom->SetText("12:00");
  w->btnAdd90MinClick();
  EXPECT_EQ(w->otpTmTo->Text(), "13:30");
  w->oeRem->SetText("nowa");
  ASSERT_TRUE(w->btnOKClick());
  EXPECT_EQ(Meetings(), 3);
  const QString rows = Direct(QString("SELECT IDX, DOW, TMFROM, TMTO, REM FROM D_UTSDAY WHERE SEM=%1 AND UTS_CD='%2' "
                                      "ORDER BY UDATE")
                                  .arg(kCalSem)
                                  .arg(kCalUnit));
  // Three matches mean that the new times and remark reached the meeting stored before as well as
  // the two added ones.
  EXPECT_EQ(rows.count("12:00{#}13:30{#}nowa"), 3) << rows.toStdString();
  EXPECT_TRUE(rows.startsWith("OK{#}")) << rows.toStdString();
  // By date the order is 1, 15, 22, so the 22nd gets number 3.
  EXPECT_EQ(DirectValue(QString("SELECT IDX FROM D_UTSDAY WHERE SEM=%1 AND UDATE='2025-10-22'").arg(kCalSem)), "3");
  EXPECT_EQ(DirectValue(QString("SELECT DOW FROM D_UTSDAY WHERE SEM=%1 AND UDATE='2025-10-01'").arg(kCalSem)), "3");
  w->Free();
}

TEST_P(UnitCalendarServerTest, FailureAtTheSecondInsertLeavesTheStoredMeetings) {
  Dated("2025-10-08");
  Dated("2025-10-15");
  TfrmUnitCalendar* w = Open();
  w->slSelected.removeAll("2025-10-08");
  w->slSelected << "2025-10-20" << "2025-10-21";
  // The insert of the 20th goes through and the one of the 21st is refused, so the save breaks off
  // with work already done.
  Script("02", "*INSERT*2025-10-21*", "ERROR{#}B009:Odmowa zapisu terminu{#}", true);
  EXPECT_FALSE(w->btnOKClick());
  EXPECT_EQ(Meetings(), 2);
  // The count alone proves little: with the 8th deleted and the 20th inserted it would also be 2.
  // Only the two dates show that both steps were undone.
  EXPECT_EQ(DirectValue(QString("SELECT COUNT(*) FROM D_UTSDAY WHERE SEM=%1 AND UDATE='2025-10-08'").arg(kCalSem)), "1");
  EXPECT_EQ(DirectValue(QString("SELECT COUNT(*) FROM D_UTSDAY WHERE SEM=%1 AND UDATE='2025-10-20'").arg(kCalSem)), "0");
  EXPECT_EQ(w->slStart.size(), 2) << "the stored state is read again";
  w->Free();
}

TEST_P(UnitCalendarServerTest, EmptyPlaceIsRefusedAndMonthsStopOnlyAtJanuary2000) {
  TfrmUnitCalendar* w = Open();
  // The unit has no stored meeting to take a place from, so the field is empty and the save must
  // be refused.
  w->slSelected << "2025-10-20";
  Msgs->Clear();
  EXPECT_FALSE(w->btnOKClick());
  EXPECT_EQ(Meetings(), 0);
  ASSERT_EQ(Msgs->Boxes().size(), 1u);
  w->ShowMonth(2000, 1);
  w->btnPrevMonthClick();
  EXPECT_EQ(w->Year, 2000);
  EXPECT_EQ(w->Month, 1);
  w->ShowMonth(2020, 12);
  w->btnNextClick();
  EXPECT_EQ(w->Year, 2021);
  EXPECT_EQ(w->Month, 1);
  // The arrow keys cross the months: down from the last row, up from the first.
  w->ShowMonth(2025, 10);
  w->sgDays->FocusCell(2, w->LastRow);
  Word key = VK_DOWN;
  EXPECT_TRUE(w->sgDaysKeyDown(key));
  EXPECT_EQ(w->Month, 11);
  EXPECT_EQ(w->sgDays->Row(), 0);
  key = VK_UP;
  EXPECT_TRUE(w->sgDaysKeyDown(key));
  EXPECT_EQ(w->Month, 10);
  EXPECT_EQ(w->sgDays->Row(), w->LastRow);
  key = VK_SPACE;
  // 2025-10-20 has outlasted the refused save and the month changes; the space bar adds the
  // focused day as the second date.
  w->sgDaysKeyDown(key);
  EXPECT_EQ(w->slSelected.size(), 2);
  w->Free();
}

INSTANTIATE_TEST_SUITE_P(Db, CalendarServerTest, ::testing::Bool(), LoggedInTest::Name);
// Parameters are not inherited with the fixture, so the derived suite needs its own line to run on
// both databases.
INSTANTIATE_TEST_SUITE_P(Db, UnitCalendarServerTest, ::testing::Bool(), LoggedInTest::Name);

}  // namespace calendar_tests
