// The grid under the mouse and the wheel on a shown window: title clicks
// that sort, double clicks on the manual clock (also where a 32-bit tick
// would wrap), column sizing by dragging, Ctrl and Shift selection, the
// title menu and the cell hints.

#include <QAction>
#include <QMenu>
#include <climits>
#include <cstdint>
#include <vector>

#include "Components/filters/LigListBox.h"
#include "Components/grids/LigGridSortSchemes.h"
#include "platform/core/Classes.h"
#include "tests/Components/grids/LigGridFixture.h"

namespace {

// Drives a shown grid of three columns and five data rows with synthetic mouse and wheel events
// and checks the state and events that follow. Tests aim at cells through CellPoint, and Position
// finds a column's current place by name, since columns can move; place 0 is the indicator. Time
// stands still unless Advance moves the manual clock, so the gap between two clicks is exact. A
// test therefore has to advance the clock between clicks that must not count as a double click.
// SetUp ends once the grid has painted, and the tests rely on that.
class LigGridMouseTest : public LigGridTest {
protected:
  void SetUp() override {
    LigGridTest::SetUp();
    Fill("ID,NAME,CITY", {{"ID", {"1", "2", "3", "4", "5"}},
                          {"NAME", {"Anna", "Bartosz", "Celina", "Damian", "Ewa"}},
                          {"CITY", {"Kraków", "Gdańsk", "Łódź", "Opole", "Radom"}}});
    // ID is the key and maps to T.ID, the order that remains when title clicks switch sorting off
    // again.
    Grid->DefineKeyColumns("ID");
    Grid->DefineSQL_Fields("T.ID,T.NAME,T.CITY", "ID,NAME,CITY");
    Show();
    // Showing leaves the paint pending; processing events delivers it, and the assertion below
    // stops the test if it did not happen.
    UiTest::ProcessEvents();
    ASSERT_FALSE(Grid->BeforeFirstPaint());
  }
  // The middle of a cell, in the grid's client coordinates.
  TPoint CellPoint(int ACol, int ARow) const {
    const TRect r = Grid->CellRect(ACol, ARow);
    // CellRect is measured from the grid's inner area, so CtLeft and CtTop are added to reach
    // client coordinates.
    return TPoint{Grid->CtLeft() + (r.Left + r.Right) / 2, Grid->CtTop() + (r.Top + r.Bottom) / 2};
  }
  void Click(int ACol, int ARow, Qt::KeyboardModifiers AMods = Qt::NoModifier) {
    UiTest::MouseClick(Grid, CellPoint(ACol, ARow), Qt::LeftButton, AMods);
  }
  int Position(const char* AColName) { return Grid->OrderOnGridByColName(QString::fromLatin1(AColName)); }
  // Moves the manual clock by any number of milliseconds.
  void Advance(std::uint64_t AMs) {
    while (AMs > 0) {
      // One clock step is an int, so larger amounts are split: 2^32 - 100 goes as 2147483647 and
      // then 2147483549.
      const int step = int(std::min<std::uint64_t>(AMs, INT_MAX));
      Clock.Advance(step);
      AMs -= std::uint64_t(step);
    }
  }
  UiTest::ManualClock Clock;
};

TEST_F(LigGridMouseTest, TwoQuickTitleClicksSortAscendingDescendingThenNot) {
  Grid->FreeSorting = true;
  int sorts = 0;
  Grid->OnSortColumns = [&](TObject*, TSortScheme*) { ++sorts; };
  const int name = Position("NAME");
  // Each pair of clicks: the time between them; the pairs lie far apart.
  struct Case {
    const char* What;
    std::uint64_t StartAt;  // where the clock stands before the pair
    int Gap;
    // SortType after the pair: 1 ascending, 2 descending, 0 unsorted. The slow pair of 301 ms
    // keeps the 1 left by the pair before it.
    int WantType;
  } cases[] = {
      {"two clicks 120 ms apart sort ascending", 1000, 120, 1},
      {"two clicks 301 ms apart do nothing", 1000, 301, 1},
      {"two more quick clicks turn it descending", 1000, 300, 2},
      {"across the 32-bit wrap of a tick count", (std::uint64_t(1) << 32) - 100, 200, 0},
  };
  int wantSorts = 0;
  for (const Case& c : cases) {
    Advance(c.StartAt);
    Click(name, 0);
    Advance(std::uint64_t(c.Gap));
    Click(name, 0);
    // A gap of exactly 300 ms still makes a pair. Switching sorting off fires the event as well,
    // so the count ends at 3.
    if (c.Gap <= 300) ++wantSorts;
    EXPECT_EQ(Grid->GetColDesc("NAME")->SortType, c.WantType) << c.What;
    EXPECT_EQ(sorts, wantSorts) << c.What;
  }
  // With NAME unsorted again the temporary scheme stays current and orders by the key alone.
  const TSortScheme* s = Grid->SortSchemeList()->Items(Grid->CurrentSortSchemeIndex());
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->Name(), "Tymczasowy");
  EXPECT_EQ(s->SortSQL(), "T.ID");
}

TEST_F(LigGridMouseTest, QuickClicksNeedFreeSortingAndOneTitle) {
  int sorts = 0;
  Grid->OnSortColumns = [&](TObject*, TSortScheme*) { ++sorts; };
  Advance(1000);
  Click(Position("NAME"), 0);
  Advance(50);
  Click(Position("NAME"), 0);
  EXPECT_EQ(sorts, 0) << "no free sorting";
  Grid->FreeSorting = true;
  // A long pause keeps the clicks made without free sorting from pairing with the next one.
  Advance(1000);
  Click(Position("NAME"), 0);
  Advance(50);
  Click(Position("CITY"), 0);
  EXPECT_EQ(sorts, 0) << "two titles";
}

TEST_F(LigGridMouseTest, DoubleClickOnTheCurrentCellRunsTheCellAction) {
  int doubles = 0;
  Grid->OnDblClick = [&](TObject*) { ++doubles; };
  const int city = Position("CITY");
  Advance(1000);
  Click(city, 2);
  EXPECT_EQ(Grid->CurrentRowOnGrid(), 2);
  EXPECT_EQ(Grid->CurrentCol(), city);
  // 301 ms is too slow for a double click, but this click starts a new pair: the next one, 299 ms
  // later, completes it. The gap is counted from the latest click, not from the first.
  Advance(301);
  Click(city, 2);
  EXPECT_EQ(doubles, 0);
  Advance(299);
  Click(city, 2);
  EXPECT_EQ(doubles, 1);
  // With double-click edits blocked nothing runs.
  Grid->SetOptions(Grid->Options() | goBlockDblClickEdits);
  // The pause separates this pair from the double click above; its own gap of 10 ms would be quick
  // enough if edits were not blocked.
  Advance(1000);
  Click(city, 2);
  Advance(10);
  Click(city, 2);
  EXPECT_EQ(doubles, 1);
}

TEST_F(LigGridMouseTest, AWindowDoubleClickRunsTheCellActionOnce) {
  int doubles = 0;
  Grid->OnDblClick = [&](TObject*) { ++doubles; };
  Advance(1000);
  // The clock does not move during the double click, so a grid that acted both on its own click
  // timing and on the window's double click event would count 2. Row 3 was not current before, and
  // the action runs all the same.
  UiTest::MouseDoubleClick(Grid, CellPoint(Position("NAME"), 3));
  EXPECT_EQ(doubles, 1);
  EXPECT_EQ(Grid->CurrentRowOnGrid(), 3);
}

// Counts the editor requests a grid gets from the mouse.
class TEditorCountingGrid : public TLigGrid {
public:
  explicit TEditorCountingGrid(TComponent* AOwner) : TLigGrid(AOwner) {}
  // The base method is not called, so no editor opens and the following clicks still land on the
  // grid.
  void ShowCellEditor() override { ++Requests; }
  int Requests = 0;
};

TEST_F(LigGridMouseTest, TheSecondClickOnTheCurrentRowAsksForTheEditor) {
  // Placed below the main grid, which ends at y = 310, so neither covers the other.
  auto* g = PlaceControl<TEditorCountingGrid>(Form, QStringLiteral("gEdit"), 10, 320, 420, 90);
  g->SetGridColumns("A,B", QString(), QString());
  g->SetSimpleMode(true);
  g->SetRowCount(g->FixedRows() + 2);
  UiTest::ProcessEvents();
  auto at = [g](int ACol, int ARow) {
    const TRect r = g->CellRect(ACol, ARow);
    return TPoint{g->CtLeft() + (r.Left + r.Right) / 2, g->CtTop() + (r.Top + r.Bottom) / 2};
  };
  const int a = g->OrderOnGridByColName("A"), b = g->OrderOnGridByColName("B");
  struct Case {
    const char* What;
    // Want is the running total of requests, as the cases build on one another. The row decides: a
    // click within the current row asks for the editor even in another column, while the last case
    // keeps column B, changes the row and adds nothing.
    int Col, Row, Want;
  } cases[] = {
      {"another row only becomes current", a, 2, 0},
      {"the current cell again", a, 2, 1},
      {"another cell of the current row", b, 2, 2},
      {"back to the first row", b, 1, 2},
  };
  for (const Case& c : cases) {
    // A second between clicks rules out a double click, leaving the plain second click as the
    // cause of a request.
    Advance(1000);
    UiTest::MouseClick(g, at(c.Col, c.Row));
    EXPECT_EQ(g->Requests, c.Want) << c.What;
    EXPECT_EQ(g->CurrentRowOnGrid(), c.Row) << c.What;
    EXPECT_EQ(g->CurrentCol(), c.Col) << c.What;
  }
}

TEST_F(LigGridMouseTest, DraggingATitleMovesTheColumn) {
  const int name = Position("NAME"), city = Position("CITY");
  ASSERT_EQ(city, name + 1);
  const TPoint from = CellPoint(name, 0);
  const TPoint to = CellPoint(city, 0);
  // The operation is chosen while the mouse hovers, so the move has to come before the press.
  UiTest::MouseMove(Grid, from);
  EXPECT_EQ(Grid->GridMouseOperation(), gmoColMoving);
  UiTest::MousePress(Grid, from);
  // The drag passes a point halfway before the drop, 10 pixels beyond the middle of CITY's title,
  // and the two neighbours trade places.
  UiTest::MouseMove(Grid, TPoint{(from.X + to.X) / 2, from.Y}, Qt::LeftButton);
  UiTest::MouseMove(Grid, TPoint{to.X + 10, to.Y}, Qt::LeftButton);
  UiTest::MouseRelease(Grid, TPoint{to.X + 10, to.Y});
  EXPECT_EQ(Position("NAME"), city);
  EXPECT_EQ(Position("CITY"), name);
  EXPECT_EQ(Grid->GridMouseOperation(), gmoSelecting);
  // With moving blocked a title press is a plain click.
  Grid->SetOptions(Grid->Options() | goBlockColMoving);
  UiTest::MouseMove(Grid, CellPoint(Position("ID"), 0));
  EXPECT_EQ(Grid->GridMouseOperation(), gmoSelecting);
}

TEST_F(LigGridMouseTest, DraggingATitleEdgeSizesTheColumn) {
  // A minimum of 0 leaves the grid's own floor of 10 as the sole limit for NAME; CITY's 40 lies
  // above that floor and wins.
  Grid->GetColDesc("NAME")->MinWidth = 0;
  Grid->GetColDesc("CITY")->MinWidth = 40;
  std::vector<int> changed;
  Grid->OnColumnWidthChanged = [&](TObject*, int ACol) { changed.push_back(ACol); };
  struct Case {
    const char* Column;
    int ToX;  // from the column's left edge
    int WantWidth;
  } cases[] = {
      {"NAME", 155, 155},
      {"NAME", 3, 10},  // never below 10
      {"CITY", 3, 40},  // nor below the column's own minimum
  };
  for (const Case& c : cases) {
    // Drops whatever was reported before this drag, including any report from the reset at the end
    // of the previous case.
    changed.clear();
    const int pos = Position(c.Column);
    const TRect r = Grid->CellRect(pos, 0);
    const int y = Grid->CtTop() + (r.Top + r.Bottom) / 2;
    // The press lands exactly on the right edge, so the new width is simply the distance from the
    // left edge to the pointer: ToX = 155 gives 155, and ToX = 3 is raised to the minimum.
    const int x = Grid->CtLeft() + r.Right;
    UiTest::MouseMove(Grid, TPoint{x, y});
    EXPECT_EQ(Grid->GridMouseOperation(), gmoColSizing) << c.Column;
    UiTest::MousePress(Grid, TPoint{x, y});
    const int to = Grid->CtLeft() + r.Left + c.ToX;
    UiTest::MouseMove(Grid, TPoint{(x + to) / 2, y}, Qt::LeftButton);
    UiTest::MouseMove(Grid, TPoint{to, y}, Qt::LeftButton);
    // The sizing line follows the new right edge.
    EXPECT_EQ(Grid->ColumnBoundaryX2(), r.Left + c.WantWidth) << c.Column;
    UiTest::MouseRelease(Grid, TPoint{to, y});
    EXPECT_EQ(Grid->GridMouseOperation(), gmoSelecting) << c.Column;
    EXPECT_EQ(Grid->ColWidthAt(pos), c.WantWidth) << c.Column;
    EXPECT_EQ(Grid->GetColWidth(c.Column), c.WantWidth) << c.Column;
    // ColWidths is indexed by column description and holds texts, whereas ColWidthAt and the
    // change event use the grid position.
    EXPECT_EQ((*Grid->ColWidths())[Grid->DescIndexByColName(c.Column)], QString::number(c.WantWidth)) << c.Column;
    EXPECT_EQ(changed, std::vector<int>{pos}) << c.Column;
    // Back to 120, so that the second NAME case starts from the same width as the first.
    Grid->SetColWidth(c.Column, 120);
  }
}

TEST_F(LigGridMouseTest, CtrlAndShiftClicksSelectRows) {
  auto selected = [this] {
    std::vector<int> rows;
    for (int r = 1; r <= 5; ++r)
      if (Grid->RowIsSelected(r)) rows.push_back(r);
    return rows;
  };
  const int name = Position("NAME");
  // A plain click makes the row current but selects nothing.
  Click(name, 1);
  EXPECT_EQ(selected(), std::vector<int>{});
  struct Case {
    const char* What;
    int Col, Row;
    Qt::KeyboardModifiers Mods;
    std::vector<int> Want;
  } cases[] = {
      {"Ctrl toggles the clicked row", name, 3, Qt::ControlModifier, {3}},
      {"Shift toggles from the current row to the clicked one", name, 5, Qt::ShiftModifier, {4, 5}},
      {"the indicator of another row only moves there", 0, 2, Qt::NoModifier, {4, 5}},
      {"the indicator of the current row toggles it", 0, 2, Qt::NoModifier, {2, 4, 5}},
      {"Ctrl on a selected row takes it out", name, 4, Qt::ControlModifier, {2, 5}},
  };
  // The cases share one selection. After Ctrl on row 3 that row is current, so Shift on row 5
  // toggles 3, 4 and 5: 3 goes out, 4 and 5 come in. The indicator needs two clicks on row 2, one
  // to make it current and one to toggle it.
  for (const Case& c : cases) {
    // Both indicator clicks hit the same cell and must not merge into a double click.
    Clock.Advance(1000);
    Click(c.Col, c.Row, c.Mods);
    EXPECT_EQ(selected(), c.Want) << c.What;
    EXPECT_EQ(Grid->CurrentRowOnGrid(), c.Row) << c.What;
  }
}

TEST_F(LigGridMouseTest, TheTitleMenu) {
  QStringList seen;
  QString trigger;
  // The menus are owner-drawn: their entries are the shown items in order,
  // and an entry chosen clicks its item.
  UiTest::PopupResponder responder([&](QMenu& M, TPopupMenu& P) {
    seen.clear();
    std::vector<TMenuItem*> shown;
    for (int i = 0; i < P.Items()->Count(); ++i)
      if (P.Items()->Items(i)->Visible()) shown.push_back(P.Items()->Items(i));
    const QList<QAction*> actions = M.actions();
    // Separators count on both sides, so the same index means the same entry in the two lists. The
    // assertion leaves this callback alone, not the whole test.
    ASSERT_EQ(actions.size(), qsizetype(shown.size()));
    for (size_t i = 0; i < shown.size(); ++i) {
      if (shown[i]->IsLine()) continue;
      seen << shown[i]->Caption();
      // A disabled entry is not clicked, so a wrongly disabled command shows up as a missing
      // effect in the checks after the menu.
      if (shown[i]->Caption() == trigger && actions[qsizetype(i)]->isEnabled()) shown[i]->Click();
    }
  });
  const TPoint title = CellPoint(Position("NAME"), 0);
  Grid->SetupPopupEnabled = false;
  UiTest::MouseClick(Grid, title, Qt::RightButton);
  EXPECT_EQ(responder.Calls(), 0) << "no title menu with SetupPopupEnabled off";

  Grid->SetupPopupEnabled = true;
  UiTest::MouseClick(Grid, title, Qt::RightButton);
  EXPECT_EQ(responder.Calls(), 1);
  EXPECT_EQ(seen, (QStringList{"Kolumny...", "Pokaż wszystkie kolumny", "Ukryj kolumnę", "Blokada kolumny"}));

  Grid->FreeSorting = true;
  // Free sorting adds the two sort entries after the first one. The chosen one gives SortType 2,
  // the same value two quick pairs of title clicks reach.
  trigger = "Sortuj malejąco";
  UiTest::MouseClick(Grid, title, Qt::RightButton);
  EXPECT_EQ(seen, (QStringList{"Kolumny...", "Sortuj rosnąco", "Sortuj malejąco", "Pokaż wszystkie kolumny",
                               "Ukryj kolumnę", "Blokada kolumny"}));
  EXPECT_EQ(Grid->GetColDesc("NAME")->SortType, 2);

  trigger = "Blokada kolumny";
  UiTest::MouseClick(Grid, title, Qt::RightButton);
  EXPECT_GT(Grid->GetColDesc("NAME")->FixedPos, 0);
  trigger = "Ukryj kolumnę";
  // Anchoring can move NAME, so its title point is worked out again rather than taken from the
  // saved one.
  UiTest::MouseClick(Grid, CellPoint(Position("NAME"), 0), Qt::RightButton);
  EXPECT_FALSE(Grid->GetColDesc("NAME")->Visible());
  EXPECT_EQ(Grid->GetColDesc("NAME")->FixedPos, 0) << "hiding frees the anchor";

  // The indicator menu of a data row, unless it is blocked.
  trigger = "Zaznacz wszystko";
  // Column 0 is the indicator, which has a menu of its own for data rows.
  UiTest::MouseClick(Grid, CellPoint(0, 2), Qt::RightButton);
  EXPECT_EQ(seen, (QStringList{"Zaznacz wszystko", "Odznacz wszystko"}));
  EXPECT_TRUE(Grid->AllRowsSelected);
  // The responder's count is cumulative, so a blocked menu shows as an unchanged number.
  const int calls = responder.Calls();
  Grid->BlockPopupIndicator = true;
  UiTest::MouseClick(Grid, CellPoint(0, 2), Qt::RightButton);
  EXPECT_EQ(responder.Calls(), calls);
}

TEST_F(LigGridMouseTest, HintsFromTheCellOrTheNamedExtraColumn) {
  // FULL is an extra column: it holds text per row but is not among the grid columns. Replacing
  // the columns means the rows have to be filled again.
  Grid->SetGridColumns("ID,NAME", "FULL", QString());
  Grid->SetRowCount(Grid->FixedRows() + 2);
  for (int r = 1; r <= 2; ++r) {
    Grid->SetCell("ID", r, QString::number(r));
    // Row 1 fits its cell and row 2 does not, which separates hints given for cut text from forced
    // ones.
    Grid->SetCell("NAME", r, r == 1 ? "Anna" : "Bartosz Wielkopolski-Zamoyski z Kórnika i Poznania");
    Grid->SetCell("FULL", r, r == 1 ? "Anna Nowak, rok 2" : "Bartosz W.-Z., rok 4");
  }
  UiTest::ProcessEvents();
  const int name = Grid->OrderOnGridByColName("NAME");
  const int id = Grid->OrderOnGridByColName("ID");
  auto hover = [&](int ACol, int ARow) {
    Clock.Advance(500);
    UiTest::MouseMove(Grid, CellPoint(ACol, ARow));
    return Grid->CellHint();
  };
  EXPECT_EQ(hover(id, 1), "") << "a text that fits shows no hint";
  EXPECT_EQ(hover(name, 2), "Bartosz Wielkopolski-Zamoyski z Kórnika i Poznania") << "a text that does not fit";
  // Naming a hint column replaces the text of a hint but does not cause one, so the short name in
  // row 1 still shows nothing.
  Grid->GetColDesc("NAME")->ExColAsHint = "FULL";
  EXPECT_EQ(hover(name, 1), "") << "the text fits and no hint is forced";
  // Now a hint appears even for text that fits, and both rows take it from FULL.
  Grid->GetColDesc("NAME")->AlwaysShowHint = true;
  EXPECT_EQ(hover(name, 1), "Anna Nowak, rok 2");
  EXPECT_EQ(hover(name, 2), "Bartosz W.-Z., rok 4");
  EXPECT_EQ(hover(name, 0), "") << "no hints on titles";
}

TEST_F(LigGridMouseTest, TheWheelMovesRowsOrScrollsSideways) {
  Grid->SortSchemeList()->AddPKScheme("ID", "T.ID");
  // The click gives the grid the focus and makes row 1 current, the starting point for the wheel.
  Click(Position("NAME"), 1);
  ASSERT_TRUE(Grid->Focused());
  // 120 units are one wheel notch; a negative value moves down a row, a positive one up.
  UiTest::Wheel(Grid, CellPoint(Position("NAME"), 2), -120);
  EXPECT_EQ(Grid->CurrentRowOnGrid(), 2);
  UiTest::Wheel(Grid, CellPoint(Position("NAME"), 2), 120);
  EXPECT_EQ(Grid->CurrentRowOnGrid(), 1);
  // At 600 pixels CITY alone is wider than the 420-pixel grid, so there is something to scroll
  // sideways.
  Grid->SetColWidth("CITY", 600);
  UiTest::ProcessEvents();
  // With Ctrl one notch shifts the view by 40 pixels and leaves the current row alone.
  UiTest::Wheel(Grid, CellPoint(Position("NAME"), 2), -120, Qt::ControlModifier);
  EXPECT_EQ(Grid->PosHorGrid(), 40);
  EXPECT_EQ(Grid->CurrentRowOnGrid(), 1);
}

TEST_F(LigGridMouseTest, TheSchemeChooserSwitchesSchemes) {
  int sorts = 0;
  Grid->OnSortColumns = [&](TObject*, TSortScheme*) { ++sorts; };
  TSortSchemeList* list = Grid->SortSchemeList();
  list->AddScheme("Nazwisko", {"NAME"}, {"T.NAME"}, {" "}, {dtString}, {sdAsc}, true);
  list->AddScheme("Miasto", {"CITY"}, {"T.CITY"}, {" "}, {dtString}, {sdAsc}, true);
  Grid->SetCurrentSortSchemeIndex(0);
  // Choosing the starting scheme may itself sort; only what the chooser causes should count.
  sorts = 0;
  // The corner where indicator and title row meet opens the chooser, with the current scheme
  // marked.
  Click(0, 0);
  ASSERT_TRUE(Grid->SchemeChooserOpen());
  EXPECT_EQ(Grid->SchemeListBox()->Count(), 2);
  EXPECT_EQ(Grid->SchemeListBox()->ItemIndex(), 0);
  // Marking an entry does not switch schemes yet; that waits for the chooser to close.
  Grid->SchemeListBox()->SetItemIndex(1);
  // A click on the grid closes the chooser and applies the choice.
  Click(Position("NAME"), 5);
  // The click that closes the chooser is used up by it: the scheme changes with a single sort,
  // while row 5 under the pointer does not become current.
  EXPECT_FALSE(Grid->SchemeChooserOpen());
  EXPECT_EQ(Grid->CurrentSortSchemeIndex(), 1);
  EXPECT_EQ(sorts, 1);
  EXPECT_EQ(Grid->CurrentRowOnGrid(), 1) << "the closing click does nothing else";
}

}  // namespace
