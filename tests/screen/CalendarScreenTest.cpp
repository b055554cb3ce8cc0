// The planner's calendar windows at a real display: the class editor's
// "Kalendarz" page shows the semester calendar over the class's meetings;
// "Wpis wg kalendarza" opens the month window, where a day clicked with the
// mouse is chosen and "Zapisz" stores it as a dated meeting, read back from
// the database. "Plan zajęć - czasy przejścia pomiędzy budynkami" takes a
// time typed into the prompt of a double-clicked cell; "Plan zajęć -
// schematy sal/grup/prow." opens the column schemes over the demo's rows.
#include <gtest/gtest.h>

#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigEdit.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigNav.h"
#include "Components/grids/LigStringGrid.h"
#include "didactics/units/taDidUnitPages.h"
#include "didactics/units/taDidUnitsAE.h"
#include "didactics/units/taDidUnitsList.h"
#include "platform/ui/Forms.h"
#include "platform/ui/PageControl.h"
#include "tests/screen/ScreenProgram.h"
#include "timetable/calendar/taCalendarHosts.h"
#include "timetable/calendar/taDidMoveTime.h"
#include "timetable/calendar/taDidUnits_Calendar.h"
#include "timetable/calendar/taFrameSemCalendar.h"
#include "timetable/schemes/taGPI_TGSchemes.h"

using namespace Desktop;

namespace {

class CalendarScreenTest : public ScreenTest {
protected:
  void TearDown() override {
    Value("DELETE FROM D_UTSDAY WHERE UTS_CD = 'SCR  3'");
    Value("DELETE FROM D_UNITS WHERE CODE = 'SCR  3'");
    Value("DELETE FROM D_DISTANCE WHERE O_FROM = 'A1' AND O_TO = 'B2'");
  }
};

TEST_F(CalendarScreenTest, ADayClickedInTheMonthWindowIsStoredAsAMeeting) {
  Value("INSERT INTO D_UNITS (CODE, SEM, OFR_CD, FRM_CD, CLOSING, KIND, SEX, NMIN, NMAX, MAXASS, DUNV, DFAC, DINS, "
        "GRPSET_DEST) VALUES ('SCR  3', 20251, 'INF01', 1, 2, 1, 1, 1, 20, 20, 1, 1, 0, 'INF1')");
  Value("INSERT INTO D_UTSDAY (UTS_CD, SEM, IDX, PARITY, DOW, TMFROM, TMTO, UDATE, OBJ_CD, PLC_CD) VALUES ('SCR  3', "
        "20251, 1, 5, 3, '10:00', '11:30', '2025-10-22', 'C', '101')");
  const QString id = QString::fromStdString(Value("SELECT ID FROM D_UNITS WHERE CODE = 'SCR  3'"));
  Menu({QStringLiteral("Dydaktyka"), QStringLiteral("Lista Zajęć")});
  auto* list = dynamic_cast<TfrmDidUnitsList*>(WaitForForm(QStringLiteral("TfrmDidUnitsList")));
  ASSERT_NE(list, nullptr);
  TFrameUnitsList* frame = list->FrameUnitsList;
  TLigGrid* g = frame->gUnits;
  Gui([&] {
    frame->ChangeActualSemeser(20251);
    frame->ApplyFilter();
  });
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return g->FindRowWithKeyValues(id); }) >= 0; }));
  Gui([&] { g->SelectCell(1, g->FindRowWithKeyValues(id)); });
  Click(Gui([&] { return static_cast<TControl*>(frame->navUnits->Button(onbEdit)); }));
  auto* editor = dynamic_cast<TfrmDidUnitsAE*>(WaitForForm(QStringLiteral("TfrmDidUnitsAE")));
  ASSERT_NE(editor, nullptr);

  // The calendar page: the meeting's day carries its sign.
  TFrameSemCalendar* cal = Gui([&] { return UnitEditorCalendar(*editor); });
  ASSERT_NE(cal, nullptr);
  Gui([&] { editor->pcMain->SetActivePage(editor->tsCalendar); });
  Settle(300);
  const bool marked = Gui([&] {
    int c = 0, r = 0;
    return cal->FindDay(TDateTime::FromQDate(QDate(2025, 10, 22)), c, r) && cal->IsTermin(c, r);
  });
  EXPECT_TRUE(marked);
  SaveScreen(QStringLiteral("unit-editor-calendar"));

  // The month window over the meetings page.
  Gui([&] { editor->pcMain->SetActivePage(editor->tsDays); });
  TLigBitBtn* byCalendar = Gui([&] { return TUnitEditorPages::Of(*editor)->btnByCalendar; });
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return byCalendar->Enabled(); }); }));
  Click(byCalendar);
  auto* month = dynamic_cast<TfrmUnitCalendar*>(WaitForForm(QStringLiteral("TfrmUnitCalendar")));
  ASSERT_NE(month, nullptr);
  EXPECT_EQ(Gui([&] { return month->eObjPlc->Text(); }), "C/101");
  const TRect cell = Gui([&] {
    for (int r = 0; r < 6; ++r)
      for (int c = 0; c < 7; ++c)
        if (month->sgDays->Cells(c, r) == QLatin1String("10")) return month->sgDays->CellRect(c, r);
    return TRect{};
  });
  const QString chosen = Gui([&] { return QDate(month->Year, month->Month, 10).toString("yyyy-MM-dd"); });
  Click(month->sgDays, (cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2);
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return month->slSelected.contains(chosen); }); }));
  SaveScreen(QStringLiteral("unit-calendar-month"));
  Click(Gui([&] { return static_cast<TControl*>(month->btnOK); }));
  EXPECT_TRUE(WaitForNoForm(QStringLiteral("TfrmUnitCalendar")));
  EXPECT_EQ(Value("SELECT COUNT(*) FROM D_UTSDAY WHERE UTS_CD = 'SCR  3' AND PARITY = 5"), "2");
  EXPECT_EQ(Value("SELECT IDX FROM D_UTSDAY WHERE UTS_CD = 'SCR  3' AND UDATE = '" + chosen.toStdString() + "'"), "2");
  Click(Gui([&] { return static_cast<TControl*>(editor->btnClose); }));
  EXPECT_TRUE(WaitForNoForm(QStringLiteral("TfrmDidUnitsAE")));
  Click(Gui([&] { return static_cast<TControl*>(frame->btnClose); }));
  EXPECT_TRUE(WaitForNoForm(QStringLiteral("TfrmDidUnitsList")));
}

TEST_F(CalendarScreenTest, ATransitTimeIsTypedAndTheSchemesOpen) {
  Menu({QStringLiteral("Dydaktyka"), QStringLiteral("Plan zajęć - czasy przejścia pomiędzy budynkami")});
  auto* times = dynamic_cast<TfrmDidMoveTime*>(WaitForForm(QStringLiteral("TfrmDidMoveTime")));
  ASSERT_NE(times, nullptr);
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return times->SLCol.size(); }) > 1; }));
  const int from = Gui([&] { return int(times->SLCol.indexOf("A1")) + 1; });
  const int to = Gui([&] { return int(times->SLCol.indexOf("B2")) + 1; });
  ASSERT_GT(from, 0);
  ASSERT_GT(to, 0);
  const TRect cell = Gui([&] { return times->sgTimeGrid->CellRect(to, from); });
  const TPoint at = Gui([&] { return ScreenPoint(times->sgTimeGrid, cell.Left + 20, cell.Top + 5); });
  DoubleClickAt(at.X, at.Y);
  ASSERT_NE(WaitForForm(QStringLiteral("TfrmMonit")), nullptr);
  Settle(200);
  Type(QStringLiteral("25"));
  SaveScreen(QStringLiteral("transit-time-prompt"));
  Key(QStringLiteral("Return"));
  EXPECT_TRUE(WaitFor([&] { return Value("SELECT MOVE_TIME FROM D_DISTANCE WHERE O_FROM = 'A1' AND O_TO = 'B2'") == "25"; }));
  EXPECT_EQ(Gui([&] { return times->sgTimeGrid->Cells(to, from); }), "25");
  SaveScreen(QStringLiteral("transit-times"));
  Click(Gui([&] { return static_cast<TControl*>(times->btnClose); }));
  EXPECT_TRUE(WaitForNoForm(QStringLiteral("TfrmDidMoveTime")));

  Menu({QStringLiteral("Dydaktyka"), QStringLiteral("Plan zajęć - schematy sal/grup/prow.")});
  auto* schemes = dynamic_cast<TfrmGPI_TGSchemes*>(WaitForForm(QStringLiteral("TfrmGPI_TGSchemes")));
  ASSERT_NE(schemes, nullptr);
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return schemes->ogMain->CachedRowsCurrent(); }) > 3; }));
  SaveScreen(QStringLiteral("column-schemes"));
  Gui([&] { schemes->Close(); });
  EXPECT_TRUE(WaitForNoForm(QStringLiteral("TfrmGPI_TGSchemes")));
}

}  // namespace
