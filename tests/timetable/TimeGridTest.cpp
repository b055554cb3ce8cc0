// The planner's time grid on grids given as table rows: the scale of hour
// blocks in pixels, the merged list of the week view, time texts, clamping,
// cells, the days of a date grid and the choice of the active day.
#include <gtest/gtest.h>

#include <memory>

#include "foundation/table/DbTable.h"
#include "platform/ui/UiTest.h"
#include "timetable/planner/taGPI_Engine.h"
#include "timetable/planner/taGPI_Grid.h"

namespace {

struct TBlockRow {
  const char *Dow, *From, *To, *Date;
};

// An engine without controls or server whose time-grid tables hold one grid
// "1" (KIND 0 week, 1 dates) of the given blocks.
std::unique_ptr<TGPIGrid> Engine(const std::vector<TBlockRow>& ABlocks, const char* AKind = "0",
                                 TGPILayout ALayout = gplPlaces) {
  auto g = std::make_unique<TGPIGrid>(nullptr, nullptr, nullptr, nullptr, false);
  g->FLayout = ALayout;
  g->TimeGrid->FDBTabTG->AddRec(QStringLiteral("1,Siatka,") + QLatin1String(AKind), QString(), true);
  g->TimeGrid->FDBTabTG->AddRec(QStringLiteral("2,Inna,0"), QString(), true);
  int id = 1;
  for (const TBlockRow& b : ABlocks)
    g->TimeGrid->FDBTabTGDef->AddRec(QStringLiteral("%1,1,%2,%3,%4,%5")
                                         .arg(id++)
                                         .arg(QLatin1String(b.Dow), QLatin1String(b.From), QLatin1String(b.To),
                                              QLatin1String(b.Date)),
                                     QString(), true);
  g->TimeGrid->Select(QStringLiteral("1"));
  return g;
}

QStringList Texts(const UiTest::MessageCapture& C) {
  QStringList out;
  for (const TMessageCall& m : C.Calls()) out << m.Text;
  return out;
}

}  // namespace

TEST(TimeGridTest, BlockHeightsGapsAndTouchingBlocks) {
  UiTest::MessageCapture msgs;
  auto g = Engine({{"1", "08:00", "09:30", ""},
                   {"1", "09:30", "11:00", ""},
                   {"1", "11:15", "12:45", ""},
                   {"1", "12:45", "13:00", ""},
                   {"2", "08:00", "08:20", ""}});
  TGPITimeGrid& tg = *g->TimeGrid;
  ASSERT_EQ(tg.ActiveDayIndx, 1);
  // Touching blocks share an edge; a gap adds 7 pixels; the 15-minute block
  // after three of 90 minutes is Round(15 / 90 * 67) = 11 pixels high.
  const struct {
    int Top, Bottom;
  } expected[] = {{0, 67}, {67, 134}, {141, 208}, {208, 219}};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(tg.BlockTopY(i), expected[i].Top);
    EXPECT_EQ(tg.BlockBottomY(i), expected[i].Bottom);
  }
  EXPECT_EQ(tg.FMinHour, 8 * 60);
  EXPECT_EQ(tg.FMaxHour, 13 * 60);
  // Positions: block edges, inside a block (45 / 90 * 67 = 33.5, halves to
  // even), in a gap, and clamped before the first start and after the end.
  const struct {
    const char* Time;
    int Y;
  } positions[] = {{"08:00", 0}, {"09:30", 67}, {"08:45", 34}, {"11:05", 136}, {"12:45", 208},
                   {"13:00", 219}, {"07:10", 0}, {"23:00", 219}, {"8:15", 11}};
  for (const auto& p : positions) {
    SCOPED_TRACE(p.Time);
    EXPECT_EQ(tg.HourStr2Y(QLatin1String(p.Time), false), p.Y);
  }
  // An end on a cell boundary stays in the cell before.
  tg.HourStr2Y(QStringLiteral("09:30"), true);
  EXPECT_EQ(tg.FLastBlock, 8);
  tg.HourStr2Y(QStringLiteral("09:30"), false);
  EXPECT_EQ(tg.FLastBlock, 9);
  EXPECT_TRUE(msgs.Calls().empty()) << Texts(msgs).join(u'\n').toStdString();

  // The first block of a day, 20 minutes long, is Round(20 / 90 * 67) = 15 pixels.
  tg.FActiveDay = QStringLiteral("2");
  tg.Prepare();
  ASSERT_EQ(tg.ActiveDayIndx, 2);
  EXPECT_EQ(tg.BlockBottomY(0), 15);
}

TEST(TimeGridTest, WeekViewMergesTheDaysBlocks) {
  UiTest::MessageCapture msgs;
  auto g = Engine({{"1", "08:00", "09:30", ""}, {"2", "08:30", "10:00", ""}}, "0", gplDOW_UDATE);
  TGPITimeGrid& tg = *g->TimeGrid;
  EXPECT_EQ(tg.ActiveDayIndx, 0);
  EXPECT_EQ(tg.FActiveDay, QStringLiteral("0"));
  EXPECT_EQ(tg.FromAt(0), QStringList({"08:00", "09:30"}));
  EXPECT_EQ(tg.ToAt(0), QStringList({"09:30", "10:00"}));
  EXPECT_EQ(g->SLDayNamesExist, QStringList({"poniedziałek", "wtorek"}));
  EXPECT_EQ(g->Columns(), 2);
  EXPECT_EQ(g->DayCondition(), QStringLiteral("(DOW in (1,2,3,4,5,6,7,8))"));
}

TEST(TimeGridTest, TimeTexts) {
  UiTest::MessageCapture msgs;
  EXPECT_EQ(HourStr2Min(QStringLiteral("8:15")), 495);
  EXPECT_EQ(HourStr2Min(QStringLiteral(" 08:15 ")), 495);
  for (const char* bad : {"815", "08-15", "", "ab:cd"}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(HourStr2Min(QLatin1String(bad)), -1);
  }
  ASSERT_EQ(msgs.Calls().size(), 4u);
  EXPECT_EQ(msgs.Calls()[0].Text, QStringLiteral("(HourStr2Min) Zła godzina: 815"));
  EXPECT_EQ(PadHour(QStringLiteral("8:15")), QStringLiteral("08:15"));
  EXPECT_EQ(PadHour(QStringLiteral("815")), QStringLiteral("815"));
  EXPECT_EQ(MinutesToHourStr(495), QStringLiteral("08:15"));

  auto g = Engine({{"1", "08:00", "09:30", ""}});
  EXPECT_EQ(g->TimeGrid->HourStr2Y(QStringLiteral("08-15"), false), -1);
  EXPECT_EQ(msgs.Calls().back().Text,
            QStringLiteral("(HourStr2Y) Błędna godzina: 08-15||Wymagany format: \"HH:MM\""));
}

TEST(TimeGridTest, DateGridOfTwelveDatesHasTwoTabRows) {
  UiTest::MessageCapture msgs;
  std::vector<TBlockRow> rows;
  static const char* const dates[] = {"2026-10-03", "2026-10-04", "2026-10-17", "2026-10-18",
                                      "2026-10-31", "2026-11-01", "2026-11-14", "2026-11-15",
                                      "2026-11-28", "2026-11-29", "2026-12-12", "2026-12-13"};
  for (int i = 11; i >= 0; --i) rows.push_back({"0", "08:00", "09:30", dates[i]});
  rows.push_back({"0", "10:00", "11:30", "2026-13"});
  auto g = Engine(rows, "1");
  TGPITimeGrid& tg = *g->TimeGrid;
  EXPECT_EQ(tg.Kind, tgtConvent);
  EXPECT_EQ(g->TabsHeight, 38);
  ASSERT_EQ(tg.DayCount(), 12);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(tg.DayPos(QLatin1String(dates[i])), i + 1);
  EXPECT_EQ(tg.ActiveDay(), QStringLiteral("2026-10-03"));
  EXPECT_TRUE(tg.FFilterUDate.startsWith(QStringLiteral("'2026-10-03','2026-10-04',")));
  ASSERT_EQ(g->TabRects.size(), 12u);
  EXPECT_EQ(g->TabRects[0], Rect(36, 1, 112, 17));
  EXPECT_EQ(g->TabRects[1], Rect(36, 19, 112, 35));
  EXPECT_EQ(g->TabRects[2], Rect(116, 1, 192, 17));
  EXPECT_EQ(g->TabRects[11], Rect(436, 19, 512, 35));
  EXPECT_EQ(g->SLDayNamesExist.size(), 12);
  EXPECT_TRUE(Texts(msgs).contains(QStringLiteral("W wybranej siatce godzinowej jest błędna data: 2026-13")));
  EXPECT_EQ(g->DayCondition(), QStringLiteral("(UDATE='2026-10-03')"));
}

TEST(TimeGridTest, TheActiveDayMovesToTheFirstDayWithBlocks) {
  UiTest::MessageCapture msgs;
  auto g = Engine({{"3", "10:00", "11:30", ""}, {"4", "08:00", "09:30", ""}});
  TGPITimeGrid& tg = *g->TimeGrid;
  // The day and its position move together, and the scale is that day's.
  EXPECT_EQ(tg.ActiveDay(), QStringLiteral("3"));
  EXPECT_EQ(tg.ActiveDayIndx, 3);
  EXPECT_EQ(tg.FMinHour, 10 * 60);
  EXPECT_EQ(tg.FMaxHour, 11 * 60 + 30);
  EXPECT_EQ(g->DayCondition(), QStringLiteral("(DOW='3')"));
  // Asked twice, the day condition is the filters' own one with the day added once.
  g->F15utsDay = QStringLiteral("PARITY=1");
  EXPECT_EQ(g->DayCondition(), QStringLiteral("(PARITY=1) and (DOW='3')"));
  EXPECT_EQ(g->DayCondition(), QStringLiteral("(PARITY=1) and (DOW='3')"));
  EXPECT_EQ(g->F15utsDay, QStringLiteral("PARITY=1"));
}

TEST(TimeGridTest, AnUnknownGridLeavesTheLoadedOne) {
  UiTest::MessageCapture msgs;
  auto g = Engine({{"1", "08:00", "09:30", ""}, {"1", "09:45", "11:15", ""}});
  TGPITimeGrid& tg = *g->TimeGrid;
  ASSERT_EQ(tg.Count(), 2);
  tg.Select(QStringLiteral("99"));
  EXPECT_EQ(Texts(msgs), QStringList({"Nie znaleziono siatki czasowej o ID=99"}));
  EXPECT_EQ(tg.Count(), 2);
  EXPECT_EQ(tg.SelectedID, QStringLiteral("1"));
  EXPECT_EQ(tg.Name, QStringLiteral("Siatka"));
}

TEST(TimeGridTest, AWeekGridWithoutBlocksWarns) {
  UiTest::MessageCapture msgs;
  auto g = Engine({{"9", "08:00", "09:30", ""}});
  EXPECT_TRUE(Texts(msgs).contains(QStringLiteral(
      "W wybranej siatce godzinowej nie znaleziono żadnych bloków godzinowych w dniach od poniedziałku do niedzieli!")));
}

TEST(LayersTest, FreeLayersAndShownLayers) {
  std::vector<std::unique_ptr<TUDI>> items;
  TListOfBLEM cell;
  for (int i = 0; i < 100; ++i) {
    items.push_back(std::make_unique<TUDI>(nullptr));
    items.back()->Layer = i;
    cell.Items.push_back(items.back().get());
  }
  // A cell whose items use layers 0..99 has no layer left for the next one.
  EXPECT_EQ(TGPIGrid::FreeLayer(cell), -1);
  items[42]->Layer = -1;
  EXPECT_EQ(TGPIGrid::FreeLayer(cell), 42);
  TGPIGrid::ShowLayer(7, cell);
  EXPECT_EQ(cell.VisibleUDI(), items[7].get());
  EXPECT_EQ(items[7]->Multiple(), udmMultiOnTop);
  EXPECT_EQ(items[8]->Multiple(), udmMultiHidden);
}
