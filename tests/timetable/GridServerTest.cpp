// The planner's grid engine against the stand-in server on both databases,
// over the demo's timetable rows: the row limit of a read and its warning,
// the groups view's group sets, overlap layers, a scheme naming a missing
// room, codes with quotes, the teachers view, dated meetings on a date grid
// and the day kept across the week view.
#include <gtest/gtest.h>

#include "dictionaries/DataModel.DicLibrary.h"
#include "dictionaries/DataModel.Dictionaries.h"
#include "foundation/table/DbTable.h"
#include "platform/ui/UiTest.h"
#include "tests/support/LoggedInFixture.h"
#include "tests/timetable/GridHost.h"
#include "timetable/planner/taGPI_Grid.h"

namespace {

// Each test builds a TGridHost on the demo semester, applies one of the demo's schemes and then
// checks what the engine holds: its columns, the drawn items in ListOfUDI, the message boxes and
// the requests the server logged. A scheme fixes the columns, the active day picks the rows, and a
// read turns them into items, so a test has to go in that order. The log and Msgs collect
// everything since they were last cleared, which is why they are cleared right before the step
// being checked. Every test runs once for each value of the Bool parameter.
class GridServerTest : public LoggedInTest {
protected:
  void SetUp() override {
    LoggedInTest::SetUp();
    // A fatal assertion in the base SetUp only leaves that function, so it has to be asked about
    // here before going on without a login.
    if (HasFatalFailure()) return;
    TDicLibrary::Instance().Clear();
    TTDictionary::Refresh();
  }

  // The ID of the demo scheme of that name.
  QString Scheme(TGPIGrid& G, const QString& AName) {
    const QString id = SchemeIdByName(G, AName);
    // ADD_FAILURE is used because a fatal ASSERT needs a function returning void. The test goes on
    // with an empty ID.
    if (id.isEmpty()) ADD_FAILURE() << "no scheme " << AName.toStdString();
    return id;
  }

  // An engine over the demo's semester with a scheme applied and a day read.
  void Open(TGridHost& H, TGPILayout ALayout, const QString& AScheme, const QString& ADay) {
    TGPIGrid& g = *H.Engine;
    g.F15Sem = QStringLiteral("20291");
    // The layout comes before the scheme, since the scheme is applied to the current layout.
    g.SetLayout(ALayout);
    g.SchemeComboChange(Scheme(g, AScheme), false);
    // Changing the day reads its units by itself, but the scheme change may already have left ADay
    // active, and then the read has to be asked for.
    if (g.TimeGrid->ActiveDay() == ADay)
      g.ReadUnits();
    else
      g.TimeGrid->SetActiveDay(ADay);
  }

  // The drawn items of a unit: column, layer, layer count and state.
  static std::vector<TUDI*> Items(TGPIGrid& G, const QString& ACode) {
    // The pointers still belong to ListOfUDI, so fetch them again after anything that rebuilds the
    // list. One unit gives several items when it stands in several columns.
    std::vector<TUDI*> out;
    for (const auto& u : G.ListOfUDI.Items)
      if (u->UD->GPIUnit->CODE.trimmed() == ACode) out.push_back(u.get());
    return out;
  }
};

TEST_P(GridServerTest, TwelveRoomsAndSixBlocksReadAtMost126Units) {
  TGridHost h(true);
  TGPIGrid& g = *h.Engine;
  g.F15Sem = QStringLiteral("20291");
  g.SchemeComboChange(Scheme(g, QStringLiteral("Budynek C")), false);
  ASSERT_EQ(g.Columns(), 12);
  ASSERT_EQ(g.TimeGrid->ActiveDay(), QStringLiteral("1"));
  ASSERT_EQ(g.TimeGrid->ActiveFrom().size(), 6);
  // The limit grows with the grid: 12 columns * 1.75 * 6 blocks = 126.
  EXPECT_EQ(g.RowsLimit(), 126);
  ClearLog();
  Msgs->Clear();
  // The scheme change above left the day unread. Had it been read, this call would send nothing
  // and the count of one read below would fail.
  g.ReadUnits();
  EXPECT_EQ(g.GPIUnits.size(), 126u);
  const auto reads = Log(QStringLiteral("15"));
  ASSERT_EQ(reads.size(), 1);
  // The row limit leads the request body, so the server cuts the rows and the engine never
  // receives more than 126.
  EXPECT_TRUE(reads[0].Body.startsWith(QStringLiteral("126"))) << reads[0].Body.left(40).toStdString();
  EXPECT_TRUE(reads[0].Body.contains(QStringLiteral("DOW='1'"))) << reads[0].Body.toStdString();
  EXPECT_TRUE(Msgs->Boxes().contains(
      QStringLiteral("warning: Pokazano tylko pierwsze 126 zajęć ale filtr obejmuje większą ilość zajęć.")))
      << Msgs->Boxes().join(u'\n').toStdString();
  EXPECT_FALSE(g.BlockDraw);
  // A day read once is not read again.
  ClearLog();
  g.ReadUnits();
  EXPECT_TRUE(Log(QStringLiteral("15")).isEmpty());
  // Each unit is drawn once, in its room's column, spanning the column.
  const auto items = Items(g, QStringLiteral("PN0007"));
  ASSERT_EQ(items.size(), 1u);
  // Columns count from 1. At 124 pixels each, column 2 runs from (2 - 1) * 124 = 124 to 2 * 124 =
  // 248.
  EXPECT_EQ(items[0]->Column, 2);
  EXPECT_EQ(items[0]->X1, 124);
  EXPECT_EQ(items[0]->X2, 248);
  EXPECT_EQ(items[0]->UD->PLACE, QStringLiteral("C/102"));
}

TEST_P(GridServerTest, GroupsViewPlacesUnitsByTheirGroupSets) {
  TGridHost h(true);
  TGPIGrid& g = *h.Engine;
  Open(h, gplGroups, QStringLiteral("Grupy informatyki"), QStringLiteral("2"));
  // The order of the codes gives the column numbers: INF1A is column 1, INF1B column 2 and MAT1
  // column 3. The lists themselves count from 0, so value(0) below is the header of column 1.
  ASSERT_EQ(g.SLGroups, QStringList({"INF1A", "INF1B", "MAT1"}));
  EXPECT_EQ(g.SLColNamesExt.value(0), QStringLiteral("Informatyka I rok, grupa A"));
  std::vector<int> cols;
  for (TUDI* u : Items(g, QStringLiteral("WT0001"))) cols.push_back(u->Column);
  // The unit's group set covers INF1A and INF1B but not MAT1, so one unit yields two items, each
  // carrying the group code of its own column.
  EXPECT_EQ(cols, (std::vector<int>{1, 2}));
  EXPECT_EQ(Items(g, QStringLiteral("WT0001"))[0]->GROUP_CD, QStringLiteral("INF1A"));
  // Without a destination group set a unit is in every group's column.
  cols.clear();
  for (TUDI* u : Items(g, QStringLiteral("WT0002"))) cols.push_back(u->Column);
  EXPECT_EQ(cols, (std::vector<int>{1, 2, 3}));

  // Cleared so that the warning below can only come from reading day 4.
  Msgs->Clear();
  g.TimeGrid->SetActiveDay(QStringLiteral("4"));
  EXPECT_EQ(Items(g, QStringLiteral("CZ0001")).size(), 3u);
  // A comma in GRPSET_DEST keeps the unit out of every column, unlike an empty field, which puts
  // it in all of them. The warning is then the only trace of it.
  EXPECT_TRUE(Items(g, QStringLiteral("CZ0002")).empty());
  EXPECT_TRUE(Msgs->Boxes().contains(QStringLiteral("warning: UWAGA: Zajęcia CZ0-002 zawierają przecinek w polu "
                                                    "GRPSET_DEST!!||Proszę w bazie danych usunąć ten przecinek.")))
      << Msgs->Boxes().join(u'\n').toStdString();
}

TEST_P(GridServerTest, OverlappingTermsStackIntoLayers) {
  TGridHost h(true);
  TGPIGrid& g = *h.Engine;
  Open(h, gplPlaces, QStringLiteral("Budynek C"), QStringLiteral("2"));
  const auto first = Items(g, QStringLiteral("WT0001")), second = Items(g, QStringLiteral("WT0002"));
  ASSERT_EQ(first.size(), 1u);
  ASSERT_EQ(second.size(), 1u);
  // MultiCount is the size of the whole stack, so both terms carry 2, while Layer numbers them
  // from 0. Layer 0 starts on top and the other one is hidden.
  EXPECT_EQ(first[0]->MultiCount, 2);
  EXPECT_EQ(second[0]->MultiCount, 2);
  EXPECT_EQ(first[0]->Layer, 0);
  EXPECT_EQ(second[0]->Layer, 1);
  EXPECT_EQ(first[0]->Multiple(), udmMultiOnTop);
  EXPECT_EQ(second[0]->Multiple(), udmMultiHidden);
  int a = 0, b = 0;
  // Asked for column 1 and block 0, it returns the run's first and last block through a and b. The
  // run ends where the second term ends, so it spans both terms.
  g.OverlapRun(1, 0, a, b);
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, second[0]->UD->Y_BlockEnd);
  // The second layer shown over the whole run.
  g.CycleLayer(first[0], mbNext);
  // The same pointers are read again, so this relies on CycleLayer changing the items in place and
  // not rebuilding the list.
  EXPECT_EQ(first[0]->Multiple(), udmMultiHidden);
  EXPECT_EQ(second[0]->Multiple(), udmMultiOnTop);
}

TEST_P(GridServerTest, AMissingRoomHidesItsColumnWithBothWarnings) {
  TGridHost h(true);
  TGPIGrid& g = *h.Engine;
  Msgs->Clear();
  g.SchemeComboChange(Scheme(g, QStringLiteral("Sale z brakującą")), false);
  // The missing room takes no empty column: the other three close up and keep their order.
  EXPECT_EQ(g.SLPlaces, QStringList({"C/101", "C/102", "C/103"}));
  EXPECT_EQ(g.Columns(), 3);
  // The whole list is compared, so the order counts too: first the box naming the room, then the
  // one with the number of hidden rooms, and no third.
  EXPECT_EQ(Msgs->Boxes(),
            QStringList({"warning: <b>Uwaga:</b> Sala <bb>\"999\"</bb> w budynku <bb>\"X9\"</bb> nie istnieje w bazie "
                         "danych!",
                         "warning: <big><b>UWAGA: </b>1 sal zostało ukrytych z powodu niewystarczających uprawnień "
                         "lub podania nieistniejących sal.</big>"}));
}

TEST_P(GridServerTest, SchemeCodesEnterSqlAsQuotedLiterals) {
  // Doubled quotes are SQL escapes, so the stored text is O'X/1' or '1'='1. The slash splits it
  // into building O'X and room 1' or '1'='1. In the next scheme the semicolon separates two group
  // codes.
  DirectOk(QStringLiteral("INSERT INTO G_TIMEGRID_SCHEMES (NAME, KIND, TMGRID_ID, DEF_STR) SELECT 'Cudzysłowy P', "
                          "'P', ID, 'O''X/1'' or ''1''=''1' FROM G_TIMEGRID WHERE NAME = 'Tydzień zajęć'"));
  DirectOk(QStringLiteral("INSERT INTO G_TIMEGRID_SCHEMES (NAME, KIND, TMGRID_ID, DEF_STR) SELECT 'Cudzysłowy G', "
                          "'G', ID, 'INF1A'') or (''1''=''1;MAT1' FROM G_TIMEGRID WHERE NAME = 'Tydzień zajęć'"));
  {
    // The inner block ends the host and its engine before the scheme rows are deleted. Keep the
    // checks in it non-fatal, because an ASSERT would leave the test before the delete.
    TGridHost h(true);
    TGPIGrid& g = *h.Engine;
    Msgs->Clear();
    ClearLog();
    g.SchemeComboChange(Scheme(g, QStringLiteral("Cudzysłowy P")), false);
    EXPECT_TRUE(g.SLPlaces.isEmpty());
    EXPECT_EQ(Msgs->Boxes().value(0), QStringLiteral("warning: <b>Uwaga:</b> Sala <bb>\"1' or '1'='1\"</bb> w budynku "
                                                     "<bb>\"O'X\"</bb> nie istnieje w bazie danych!"));
    bool quoted = false;
    // Log without a code covers all requests, since the building may be looked up by any of them.
    // The quote in O'X must arrive doubled.
    for (const auto& e : Log())
      if (e.Body.contains(QStringLiteral("OBJ_CD='O''X'"))) quoted = true;
    EXPECT_TRUE(quoted);

    // The second scheme is of kind G, so the layout is switched before it is applied.
    g.SetLayout(gplGroups);
    Msgs->Clear();
    g.SchemeComboChange(Scheme(g, QStringLiteral("Cudzysłowy G")), false);
    // Unlike a missing room, an unknown group keeps its column and shows its own code as the
    // header.
    EXPECT_EQ(g.SLGroups.size(), 2);
    // The hostile code is no group; the other one is read by its name.
    EXPECT_EQ(g.SLColNamesExt, QStringList({"INF1A') or ('1'='1", "Matematyka I rok"}));
    for (const QString& b : Msgs->Boxes()) EXPECT_FALSE(b.startsWith(QStringLiteral("error"))) << b.toStdString();
  }
  DirectOk(QStringLiteral("DELETE FROM G_TIMEGRID_SCHEMES WHERE NAME LIKE 'Cudzys%'"));
}

TEST_P(GridServerTest, TeachersViewPlacesTermsByTeacherCodes) {
  TGridHost h(true);
  TGPIGrid& g = *h.Engine;
  Open(h, gplTeachers, QStringLiteral("Prowadzący"), QStringLiteral("2"));
  ASSERT_EQ(g.SLTeachers, QStringList({"T001", "T002", "T003"}));
  // Only the end is compared, the name and the code in brackets, so whatever stands before the
  // name does not matter.
  EXPECT_TRUE(g.SLColNamesExt.value(0).endsWith(QStringLiteral("Jan Kowalski [T001]")))
      << g.SLColNamesExt.value(0).toStdString();
  const auto first = Items(g, QStringLiteral("WT0001")), second = Items(g, QStringLiteral("WT0002"));
  ASSERT_EQ(first.size(), 1u);
  ASSERT_EQ(second.size(), 1u);
  EXPECT_EQ(first[0]->Column, 1);
  EXPECT_EQ(first[0]->TCH_CD, QStringLiteral("T001"));
  EXPECT_EQ(second[0]->Column, 2);
}

TEST_P(GridServerTest, DatedMeetingsOnTheGridOfMeetingDates) {
  TGridHost h(true);
  TGPIGrid& g = *h.Engine;
  g.F15Sem = QStringLiteral("20291");
  g.SchemeComboChange(Scheme(g, QStringLiteral("Zjazdy w budynku C")), false);
  EXPECT_EQ(g.TimeGrid->Kind, tgtConvent);
  EXPECT_EQ(g.TimeGrid->ActiveDay(), QStringLiteral("2026-10-03"));
  // The host made the tabs 24 high, so the engine itself raised them for the dates.
  EXPECT_EQ(h.Tabs->Height(), 38);
  ClearLog();
  g.TimeGrid->SetActiveDay(QStringLiteral("2026-10-17"));
  const auto reads = Log(QStringLiteral("15"));
  // Exactly one read shows that the change of day reads by itself, without a call to ReadUnits.
  ASSERT_EQ(reads.size(), 1);
  // On a grid of dates the day is an ISO date and filters by UDATE, where the weekday grid filters
  // by DOW.
  EXPECT_TRUE(reads[0].Body.contains(QStringLiteral("UDATE='2026-10-17'")));
  const auto items = Items(g, QStringLiteral("ZJ0001"));
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0]->Column, 2);
  EXPECT_EQ(items[0]->UD->PARITY, 5);
  EXPECT_EQ(items[0]->UD->DOW, QStringLiteral("2026-10-17"));
}

TEST_P(GridServerTest, TheWeekViewAndBackRestoresTheDay) {
  TGridHost h(true);
  TGPIGrid& g = *h.Engine;
  Open(h, gplPlaces, QStringLiteral("Budynek C"), QStringLiteral("3"));
  ASSERT_EQ(g.TimeGrid->ActiveDay(), QStringLiteral("3"));
  g.SetLayout(gplDOW_UDATE);
  // The week view has no single day: it stands on day 0 at index 0, so the engine has to remember
  // day 3 for the way back.
  EXPECT_EQ(g.TimeGrid->ActiveDay(), QStringLiteral("0"));
  EXPECT_EQ(g.TimeGrid->ActiveDayIndx, 0);
  EXPECT_EQ(g.Columns(), 5);
  EXPECT_FALSE(h.Tabs->Visible());
  // The week view reads every day; a term's column is its day's.
  ClearLog();
  // 5 * 1.75 * 6 is 52.5, and the limit below is 52, the even neighbour, so the half is not
  // rounded up.
  g.ReadUnits();
  EXPECT_TRUE(Log(QStringLiteral("15")).value(0).Body.contains(QStringLiteral("DOW in (1,2,3,4,5,6,7,8)")));
  // Round(5 columns * 1.75 * 6 merged blocks) = 52 units, the first by code.
  EXPECT_EQ(g.GPIUnits.size(), 52u);
  // One item here, though the groups view drew this unit three times: the columns are now days,
  // and the unit meets on day 4 only.
  ASSERT_EQ(Items(g, QStringLiteral("CZ0001")).size(), 1u);
  EXPECT_EQ(Items(g, QStringLiteral("CZ0001"))[0]->Column, 4);
  ASSERT_EQ(Items(g, QStringLiteral("PN0001")).size(), 1u);
  EXPECT_EQ(Items(g, QStringLiteral("PN0001"))[0]->Column, 1);
  g.SetLayout(gplPlaces);
  EXPECT_EQ(g.TimeGrid->ActiveDay(), QStringLiteral("3"));
  EXPECT_EQ(g.TimeGrid->ActiveDayIndx, 3);
  EXPECT_TRUE(h.Tabs->Visible());
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Db, GridServerTest, ::testing::Bool(), LoggedInTest::Name);
