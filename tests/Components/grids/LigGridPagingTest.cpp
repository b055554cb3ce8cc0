// The row cache over a reader of the list ID = 1..N: random walks that check
// after every step that the cache is an exact, contiguous window of the list
// and that the reader runs only when a move leaves it; the listed cache
// moves with the reader calls they make; re-entry and failures.

#include <QRegularExpression>
#include <random>

#include "Components/controls/FormHelpers.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigGridSortSchemes.h"
#include "Components/grids/UniversalReader.h"
#include "platform/ui/ExtCtrls.h"
#include "tests/Components/grids/GridsFixture.h"
#include "tests/support/FakeRowReader.h"

namespace {

// Drives a real grid over a fake reader that logs its calls and holds the rows ID = 1..N. A test
// opens the grid through Open, where showing the form and advancing the manual clock bring the
// first read. It then moves the cursor and compares the IDs, the end marks and the logged calls
// with what the move should give. CheckCache holds the rules that must be true after any completed
// move. Two parameterized suites reuse this fixture, one for random walks and one for listed
// moves, and single tests cover events, errors and message boxes.
class LigGridPagingTest : public WindowTest {
protected:
  // The base class sets up the window first, then the grid hooks are installed for the test.
  void SetUp() override {
    WindowTest::SetUp();
    InstallUniversalGridHooks();
  }
  // The hooks are globals that outlive a test, so they are cleared for the next one. The base
  // TearDown runs while they are still set.
  void TearDown() override {
    WindowTest::TearDown();
    GlobalReadCachedRows = nullptr;
    GlobalFillCachedRows = nullptr;
  }
  // A grid over the reader, painted, its first read done.
  void Open(int ARows, int APage, bool ASpacers = false, bool ALazyEnd = false) {
    // The reader is set up, with its way of reporting ends, before the grid is attached to it, so
    // the first read already follows ALazyEnd.
    Reader = std::make_unique<TFakeRowReader>(ARows);
    Reader->EndOnlyWhenShort = ALazyEnd;
    Grid = PlaceControl<TLigGrid>(Form, QStringLiteral("gPaging"), 0, 0, 400, 300);
    ReadFakeIds(Grid, *Reader, APage);
    if (ASpacers) {
      Grid->SetSpacerRowsGenCol(QStringLiteral("NAME"));
      Grid->SetSpacerRowsEnabled(true);
    }
    // Showing the form only paints the grid. The read waits for the clock, so without the Advance
    // the tests would start with an empty cache.
    Show();
    Clock.Advance(1);
  }
  int IdAt(int ADataRow) { return Grid->GetCell(QStringLiteral("ID"), ADataRow).toInt(); }
  // GetCell takes a data row, and CurrentRow counts data rows too, so this also holds when spacer
  // rows are on.
  int CurrentId() { return IdAt(Grid->CurrentRow()); }
  int Calls() const { return int(Reader->Calls.size()); }
  // The cache is a contiguous, ascending window of the list whose ends are
  // marked exactly, and the record number matches the current row.
  void CheckCache(const std::string& AStep) {
    // The ASSERT macros leave only this method, not the test that called it. A caller that must
    // stop on a failure has to ask HasFailure itself, as the walk does.
    SCOPED_TRACE(AStep);
    const int c = Grid->CachedRowsCurrent();
    // At least one row is required, because the checks below read the ID of row 1. An empty list
    // cannot be checked with this method.
    ASSERT_GT(c, 0);
    // A page size of 0 means no paging, so there is no upper limit to compare with.
    if (Grid->CachedRows() > 0) {
      EXPECT_LE(c, Grid->CachedRows());
    }
    const int first = IdAt(1);
    // Each ID must be the first one plus its offset: a window starting at 76 has 225 in row 150.
    // This catches gaps, duplicates and a reversed order at once.
    for (int r = 1; r <= c; ++r) ASSERT_EQ(IdAt(r), first + r - 1) << "row " << r;
    // A reader that sees no further than its limit may leave an end unmarked.
    if (Grid->CacheBOF() || !Reader->EndOnlyWhenShort) {
      EXPECT_EQ(Grid->CacheBOF(), first == 1);
    }
    if (Grid->CacheEOF() || !Reader->EndOnlyWhenShort) {
      EXPECT_EQ(Grid->CacheEOF(), first + c - 1 == Reader->Rows);
    }
    EXPECT_GE(Grid->CurrentRow(), 1);
    EXPECT_LE(Grid->CurrentRow(), c);
    // The value -1 stands for an unknown record number and is let through. A known one must equal
    // the ID, since the list counts from 1 without gaps.
    if (Grid->RecordNumber() != -1) {
      EXPECT_EQ(Grid->RecordNumber(), CurrentId());
    }
    // Both the global request counter and the grid's own flag must be back at rest, or a later
    // move would be taken for one made during a read.
    EXPECT_EQ(GridRequestInProgress, 0);
    EXPECT_FALSE(Grid->RequestingRows());
  }

  UiTest::ManualClock Clock;
  std::unique_ptr<TFakeRowReader> Reader;
  // Not an owning pointer. The test that frees the grid in its own handler sets this to null
  // first.
  TLigGrid* Grid = nullptr;
};

// ---------------------------------------------------------------- the walk

struct TWalkCase {
  int Rows, Page;
  unsigned Seed;
};

class LigGridWalkTest : public LigGridPagingTest, public ::testing::WithParamInterface<TWalkCase> {};

// Works out the expected ID from the list alone and whether a read is allowed from the state
// before the move, then compares both after it. The check is one-sided: a read where none is
// allowed fails, while a move that may read but does not is accepted.
TEST_P(LigGridWalkTest, EveryMoveKeepsTheCacheExactAndReadsOnlyWhenItLeavesTheCache) {
  const TWalkCase p = GetParam();
  Open(p.Rows, p.Page);
  CheckCache("first read");
  // The engine's raw output is fixed by the C++ standard, unlike that of the library's
  // distributions, so a seed repeats the same walk with any standard library.
  std::mt19937 random(p.Seed);
  enum { mNext, mPrior, mJumpDown, mJumpUp, mFirst, mLast, mRefresh, mDown, mUp, mCount };
  const char* names[] = {"Next", "Prior", "MoveCursorDown(50)", "MoveCursorUp(50)", "First", "Last", "Refresh",
                         "MoveCursorDown(d)", "MoveCursorUp(d)"};
  for (int step = 0; step < 600; ++step) {
    const int move = int(random() % mCount);
    // Steps reach past two pages, to force jumps over several windows: 1..19 for a page of 7,
    // 1..305 for 150, and 1..5 without paging.
    const int d = move == mDown || move == mUp ? 1 + int(random() % (2 * p.Page + 5)) : 0;
    // Everything is noted before the move, because a read replaces the window and gives the same
    // ID another row number.
    const int oldId = CurrentId(), oldRow = Grid->CurrentRow(), oldCalls = Calls();
    const int c = Grid->CachedRowsCurrent();
    const bool bof = Grid->CacheBOF(), eof = Grid->CacheEOF();
    int expected = oldId;
    bool mayRead = true;
    switch (move) {
      case mNext: case mJumpDown: case mDown: {
        const int by = move == mNext ? 1 : move == mJumpDown ? 50 : d;
        move == mNext ? Grid->Next() : Grid->MoveCursorDown(by);
        expected = std::min(oldId + by, p.Rows);
        // Landing on the last cached row already allows a read, hence >= and not >. With 150
        // cached rows, a step from row 149 to 150 may read unless the end of the list is cached.
        mayRead = !eof && oldRow + by >= c;
        break;
      }
      case mPrior: case mJumpUp: case mUp: {
        const int by = move == mPrior ? 1 : move == mJumpUp ? 50 : d;
        move == mPrior ? Grid->Prior() : Grid->MoveCursorUp(by);
        expected = std::max(oldId - by, 1);
        // Upwards, row 1 itself can be reached without a read; only a target above it leaves the
        // cache. This is not the mirror image of the downward rule.
        mayRead = !bof && oldRow - by < 1;
        break;
      }
      case mFirst: Grid->First(); expected = 1; mayRead = !bof; break;
      case mLast: Grid->Last(); expected = p.Rows; mayRead = !eof; break;
      // A refresh may read from any position, so mayRead stays true, and the current ID must not
      // change.
      case mRefresh: Grid->Refresh(); break;
    }
    const std::string where = "step " + std::to_string(step) + " " + names[move] + " " + std::to_string(d) +
                              " from ID " + std::to_string(oldId);
    CheckCache(where);
    if (!mayRead) {
      EXPECT_EQ(Calls(), oldCalls) << where;
    }
    EXPECT_EQ(CurrentId(), expected) << where;
    // Stops at the first bad step, as every later one would start from a wrong state and bury the
    // cause.
    if (HasFailure()) return;
  }
  EXPECT_TRUE(Boxes.Calls().empty());
}

// Besides long lists with large and small pages, the cases take a list of exactly one page, one
// row more than a page, and a page size of 0.
INSTANTIATE_TEST_SUITE_P(Pages, LigGridWalkTest,
                         ::testing::Values(TWalkCase{1000, 150, 1}, TWalkCase{1000, 150, 77},
                                           TWalkCase{1000, 7, 5}, TWalkCase{1000, 7, 91}, TWalkCase{150, 150, 3},
                                           TWalkCase{151, 150, 4}, TWalkCase{40, 0, 8}));

// ---------------------------------------------------------------- listed moves

struct TMoveCase {
  const char* Name;
  int Rows, Page;
  // Moves before the one looked at (they may read).
  std::function<void(TLigGrid*)> Prepare;
  std::function<void(TLigGrid*)> Move;
  // The reader calls of the move: condition and backwards.
  std::vector<std::pair<QString, bool>> Reads;
  // The ID and its row together fix where the window lies: ID 150 in row 75 means that the window
  // starts at 76.
  int CurrentId, CurrentRow;
  bool Bof, Eof;
  // The grid's LastRecordCount after the move. The cases expect a number only where the first read
  // brought the whole list, and -1 otherwise.
  int RecordCount;
  bool LazyEnd = false;
};

class LigGridMoveTest : public LigGridPagingTest, public ::testing::WithParamInterface<TMoveCase> {};

// Compares the whole sequence of reads, so an extra, missing or reordered one fails. An empty
// Reads list demands that the move is served from the cache.
TEST_P(LigGridMoveTest, ReadsAndLandsAsListed) {
  const TMoveCase& p = GetParam();
  Open(p.Rows, p.Page, false, p.LazyEnd);
  if (p.Prepare) p.Prepare(Grid);
  // The first read and those made by Prepare lie before this mark and are left out of the
  // comparison.
  const size_t before = Reader->Calls.size();
  p.Move(Grid);
  std::vector<std::pair<QString, bool>> reads;
  for (size_t i = before; i < Reader->Calls.size(); ++i)
    reads.push_back({Reader->Calls[i].Condition, Reader->Calls[i].Options.testFlag(qoBackward)});
  EXPECT_EQ(reads, p.Reads);
  for (size_t i = before; i < Reader->Calls.size(); ++i) EXPECT_EQ(Reader->Calls[i].Limit, p.Page);
  EXPECT_EQ(CurrentId(), p.CurrentId);
  EXPECT_EQ(Grid->CurrentRow(), p.CurrentRow);
  EXPECT_EQ(Grid->CacheBOF(), p.Bof);
  EXPECT_EQ(Grid->CacheEOF(), p.Eof);
  EXPECT_EQ(Grid->LastRecordCount, p.RecordCount);
  CheckCache(p.Name);
}

auto Down(int n) {
  return [n](TLigGrid* g) { g->MoveCursorDown(n); };
}
auto Up(int n) {
  return [n](TLigGrid* g) { g->MoveCursorUp(n); };
}
// Runs several moves as one. Down(149), Down(75), Up(74) on pages of 150 goes to ID 150, then 225,
// then 151. The windows become 76..225 and then 151..300, so the last move ends on row 1 and the
// next step up has to read.
auto Steps(std::vector<std::function<void(TLigGrid*)>> AMoves) {
  return [AMoves](TLigGrid* g) {
    for (const auto& m : AMoves) m(g);
  };
}
const auto Last = [](TLigGrid* g) { g->Last(); };
const auto First = [](TLigGrid* g) { g->First(); };
const auto Refresh = [](TLigGrid* g) { g->Refresh(); };

// The conditions are compared as text, so the brackets and quotes must match what the grid builds.
// After(75) with a limit of 150 brings 76..225, which puts ID 150 in row 75, the middle of the new
// window.
QString After(int n) { return QStringLiteral("(((ID>'%1')))").arg(n); }
// Used with a backward read, which takes the rows nearest below the ID. Before(226) with a limit
// of 150 brings 76..225, so stepping up from 151 lands on ID 150 in row 75.
QString Before(int n) { return QStringLiteral("(((ID<'%1')))").arg(n); }
// A refresh reads again from the first cached row, inclusive, so the window stays put: from 76 on,
// ID 160 is still in row 85.
QString AtOrAfter(int n) { return QStringLiteral("(((ID>='%1')))").arg(n); }

// Two traces with pages of 7. Up(17) from ID 19 aims at 2: Before(13) brings 6..12, Before(6)
// finds only 1..5, and meeting the start makes the grid read the whole first page, with 2 in row
// 2. Down(50) from ID 1 aims at 51: the reads go on window by window to 43..49, then After(46)
// brings 47..53, with 51 in row 5.
INSTANTIATE_TEST_SUITE_P(
    Cache, LigGridMoveTest,
    ::testing::Values(
        TMoveCase{"a short list is read once", 100, 150, nullptr, Steps({Down(99), Up(99), Last, First}), {}, 1, 1,
                  true, true, 100},
        TMoveCase{"onto the last row of a full page", 1000, 150, Down(148), Down(1), {{After(75), false}}, 150, 75,
                  false, false, -1},
        TMoveCase{"onto row 150 of exactly 150 rows", 150, 150, Down(148), Down(1),
                  {{After(75), false}, {QString(), true}}, 150, 150, false, true, -1, true},
        TMoveCase{"above row 1 of a page in the middle", 1000, 150, Steps({Down(149), Down(75), Up(74)}), Up(1),
                  {{Before(226), true}}, 150, 75, false, false, -1},
        TMoveCase{"above row 1 near the start: the first page again", 1000, 150, Steps({Down(149), Down(50), Up(124)}),
                  Up(1), {{Before(151), true}, {QString(), false}}, 75, 75, true, false, -1},
        TMoveCase{"a jump up past the start of a small page", 1000, 7, Steps({Down(6), Down(6), Down(6)}), Up(17),
                  {{Before(13), true}, {Before(6), true}, {QString(), false}}, 2, 2, true, false, -1},
        TMoveCase{"Last, then back up over the page", 1000, 150, Last, Up(150), {{Before(926), true}},
                  850, 75, false, false, -1},
        TMoveCase{"Refresh keeps the row in the middle", 1000, 150, Steps({Down(149), Down(10)}), Refresh,
                  {{AtOrAfter(76), false}}, 160, 85, false, false, -1},
        TMoveCase{"no paging: everything at once", 500, 0, nullptr, Steps({Down(499), Last, First, Refresh}),
                  {{QString(), false}}, 1, 1, true, true, 500},
        TMoveCase{"a jump past a small page goes on", 1000, 7, nullptr, Down(50),
                  {{After(7), false}, {After(14), false}, {After(21), false}, {After(28), false},
                   {After(35), false}, {After(42), false}, {After(46), false}},
                  51, 5, false, false, -1}),
    [](const auto& AInfo) {
      // GoogleTest accepts only letters, digits and underscores in these names, so each run of
      // other characters becomes one underscore. Names must still differ after that.
      QString n = QString::fromLatin1(AInfo.param.Name);
      return n.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), QStringLiteral("_")).toStdString();
    });

// ---------------------------------------------------------------- re-entry and failures

TEST_F(LigGridPagingTest, NothingIsReadBeforeTheFirstPaintAndOnceAfterIt) {
  Reader = std::make_unique<TFakeRowReader>(10);
  Grid = PlaceControl<TLigGrid>(Form, QStringLiteral("gPaging"), 0, 0, 400, 300);
  Grid->SetGridColumns(QStringLiteral("ID,NAME"), QString(), QString());
  Grid->DefineSQL_Fields(QStringLiteral("ID, NAME"), QStringLiteral("ID,NAME"));
  Grid->SQL_Table = QStringLiteral("FAKE_IDS F");
  Grid->FUNCT_ReadCachedRows = Reader->Hook();
  int firstFramed = 0;
  // Both events raise the same counter, so 2 means that each came once around the first read, and
  // the later Refresh must leave it at 2.
  Grid->OnBeforeFirstRequest = [&](TObject*) { ++firstFramed; };
  Grid->OnAfterFirstRequest = [&](TObject*) { ++firstFramed; };
  // Asking for rows while the form is hidden must not reach the reader.
  Grid->Refresh();
  Grid->First();
  EXPECT_EQ(Calls(), 0);
  Show();
  EXPECT_EQ(Calls(), 0);
  EXPECT_TRUE(Grid->WaitLabelShown()) << "the first paint shows the wait label until the read";
  Clock.Advance(1);
  EXPECT_EQ(Calls(), 1);
  EXPECT_EQ(firstFramed, 2);
  EXPECT_FALSE(Grid->WaitLabelShown()) << "the read has ended";
  // More time and another paint must not start a second read; only the explicit Refresh below may.
  Clock.Advance(50);
  Grid->Repaint();
  EXPECT_EQ(Calls(), 1);
  Grid->Refresh();
  EXPECT_EQ(firstFramed, 2);
  EXPECT_EQ(Grid->CachedRowsCurrent(), 10);
}

TEST_F(LigGridPagingTest, AThrowingReaderLeavesTheGridUsable) {
  Open(1000, 150);
  Grid->MoveCursorDown(100);
  const int id = CurrentId();
  UiTest::MessageCapture boxes;
  // Only the next call throws, so the same move can be tried again below and succeed.
  Reader->ThrowOnCall = Calls() + 1;
  // From ID 101 the target is 161, past the 150 cached rows, so the move must read after row 75,
  // and that condition appears in the message.
  Grid->MoveCursorDown(60);
  ASSERT_EQ(boxes.Calls().size(), 1u);
  EXPECT_TRUE(boxes.Calls()[0].Text.contains(QStringLiteral("Błąd podczas pobierania danych (%1)").arg(After(75))));
  EXPECT_EQ(GridRequestInProgress, 0);
  EXPECT_FALSE(Grid->RequestingRows());
  EXPECT_EQ(Grid->Cursor(), crDefault);
  EXPECT_EQ(Screen->Cursor(), crDefault);
  // The failed move leaves the cursor on ID 101, and the repeated one counts from there to 161.
  EXPECT_EQ(CurrentId(), id);
  Grid->MoveCursorDown(60);
  EXPECT_EQ(CurrentId(), id + 60);
  CheckCache("after the failure");
}

TEST_F(LigGridPagingTest, ANestedRefreshKeepsTheRequestInProgressUntilTheOuterEnd) {
  Open(150, 150, false, true);
  Grid->MoveCursorDown(148);
  // The read after row 75 meets the end and refreshes the last page: the
  // outer request is still under way meanwhile.
  std::vector<std::pair<int, bool>> seen;
  // Called from inside each read, it records the nesting depth: 1 for the outer read and 2 for the
  // refresh it starts.
  Reader->DuringRead = [&] { seen.push_back({GridRequestInProgress, Grid->RequestingRows()}); };
  int pumpedInside = -1;
  Grid->OnAfterRequestRows = [&](TObject*) { pumpedInside = GridRequestInProgress; };
  Grid->MoveCursorDown(1);
  EXPECT_EQ(seen, (std::vector<std::pair<int, bool>>{{1, true}, {2, true}}));
  // When the event is last raised the outer request still counts, so a handler must not take it as
  // the end of all reading.
  EXPECT_EQ(pumpedInside, 1);
  EXPECT_EQ(GridRequestInProgress, 0);
  EXPECT_FALSE(Grid->RequestingRows());
  // A move asked for during a request is ignored, up and down alike.
  Reader->DuringRead = [&] {
    Grid->MoveCursorUp(3);
    Grid->MoveCursorDown(3);
  };
  const int calls = Calls();
  Grid->Refresh();
  // Only the refresh itself reads. Had a move inside it been carried out, the call count or the
  // cache check could differ.
  EXPECT_EQ(Calls(), calls + 1);
  CheckCache("after the refresh");
}

TEST_F(LigGridPagingTest, AGridFreedInItsRowChangeIsNotTouchedAgain) {
  Open(1000, 150);
  // The handler goes with the grid: nothing of it is used after the Free.
  Grid->OnCurrentRowChange = [this](TObject*) {
    // The pointer is copied and the member cleared before Free, because the handler and its
    // captured this are destroyed along with the grid.
    TLigGrid* g = Grid;
    Grid = nullptr;
    g->Free();
  };
  // The call goes through a local copy, as the handler sets the member to null while the move is
  // still running.
  TLigGrid* g = Grid;
  g->MoveCursorDown(200);
  EXPECT_EQ(Grid, nullptr);
  EXPECT_EQ(GridRequestInProgress, 0);
}

// A row change lets the events through before and after its handler; what
// they and the handler mark for painting (the new row, the details the
// handler shows, the read's end) is painted in one paint of the window, and
// moves queued meanwhile are taken in by the same row change.
class TPaintCountingGrid : public TLigGrid {
public:
  using TLigGrid::TLigGrid;
  int Paints = 0;

protected:
  void DoPaint() override {
    ++Paints;
    TLigGrid::DoPaint();
  }
};

TEST_F(LigGridPagingTest, ARowChangePaintsItsWindowOnceAndTakesInMovesQueuedMeanwhile) {
  Reader = std::make_unique<TFakeRowReader>(1000);
  auto* grid = PlaceControl<TPaintCountingGrid>(Form, QStringLiteral("gPaging"), 0, 0, 400, 300);
  // The fixture's helpers work through this member, while the local pointer gives access to the
  // paint counter.
  Grid = grid;
  ReadFakeIds(Grid, *Reader, 150);
  Show();
  Clock.Advance(1);
  auto* details = PlaceControl<TPaintBox>(Form, QStringLiteral("pbDetails"), 420, 0, 100, 100);
  int paints = 0;
  details->OnPaint = [&](TObject*) { ++paints; };
  std::vector<int> handled;
  Grid->OnCurrentRowChange = [&](TObject*) {
    handled.push_back(CurrentId());
    details->Invalidate();
  };
  Grid->OnBeforeRequestRows = [&](TObject*) { details->Invalidate(); };
  // Paints still pending from the set-up are let through here, so that they are not counted in the
  // first case.
  UiTest::ProcessEvents();
  struct TCase {
    const char* What;
    int Down;    // the move
    int Queued;  // moves of one row waiting in the events meanwhile
  } cases[] = {
      {"within the cache", 3, 0},
      {"past the cache's end (a read)", 200, 0},
      {"within the cache, two moves queued", 1, 2},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    paints = grid->Paints = 0;
    handled.clear();
    const int from = CurrentId();
    // The posted moves wait until the row change lets events through, so they arrive in the middle
    // of the move below. From ID 204, one step and two queued ones must end on 207.
    for (int i = 0; i < c.Queued; ++i) Application->Post([this] { Grid->MoveCursorDown(1); });
    Grid->MoveCursorDown(c.Down);
    UiTest::ProcessEvents();
    CheckCache(c.What);
    EXPECT_EQ(CurrentId(), from + c.Down + c.Queued);
    ASSERT_FALSE(handled.empty());
    // The handler may run more than once, but its last run must have seen the final row, or the
    // details would show an old one.
    EXPECT_EQ(handled.back(), CurrentId());
    EXPECT_EQ(paints, 1);
    EXPECT_EQ(grid->Paints, 1);
  }
}

TEST_F(LigGridPagingTest, ANestedCountGivesMinusOneAndTheOuterCountsAgain) {
  Open(1000, 150);
  Grid->ForceCountRecords = true;
  int events = 0;
  int nested = 0;
  Grid->OnDataCountRecords = [&](TObject*, int& ACount) {
    ++events;
    // Only the first event asks for a nested count, which must return -1 at once instead of
    // starting another count inside the first.
    if (events == 1) nested = Grid->CountRecords(false);
    ACount = 1000;
  };
  EXPECT_EQ(Grid->CountRecords(false), 1000);
  EXPECT_EQ(nested, -1);
  EXPECT_EQ(Grid->LastRecordCount, 1000);
  // The count asked for meanwhile runs once when the outer one ends.
  EXPECT_EQ(events, 2);
  EXPECT_EQ(Grid->CountRecords(false), 1000);
  EXPECT_EQ(events, 3);
}

TEST_F(LigGridPagingTest, TheBackwardFillPutsRowsInOrderWithSpacerRows) {
  // Every NAME differs, so each data row has a spacer row before it.
  Open(1000, 7, true);
  Grid->Last();
  CheckCache("Last");
  EXPECT_EQ(IdAt(7), 1000);
  // A spacer row stands before every data row: 14 grid rows up is the
  // row before the page.
  Grid->MoveCursorUp(14);
  CheckCache("up a page");
  EXPECT_EQ(CurrentId(), 993);
}

TEST_F(LigGridPagingTest, EmptySqlPartsAndMissingHooksShowTheirBoxes) {
  Open(10, 150);
  UiTest::MessageCapture boxes;
  const QString table = Grid->SQL_Table;
  Grid->SQL_Table.clear();
  Grid->Refresh();
  // The table name is put back so that the second refresh gets past that check and fails only for
  // the missing function.
  Grid->SQL_Table = table;
  Grid->FUNCT_ReadCachedRows = nullptr;
  Grid->Refresh();
  ASSERT_EQ(boxes.Calls().size(), 2u);
  EXPECT_EQ(boxes.Calls()[0].Text, QStringLiteral("(TLigGrid.HandleRequestRows [gPaging]) SQL_Fields=\"\" albo SQL_Table=\"\" !"));
  EXPECT_EQ(boxes.Calls()[1].Text,
            QStringLiteral("(TLigGrid.RequestRows [gPaging]) BŁĄD KRYTYCZNY: nie określono funkcji FUNCT_ReadCachedRows !!!"));
  // Neither refused refresh may empty the cache: the ten rows read at the start remain.
  EXPECT_EQ(Grid->CachedRowsCurrent(), 10);
}

// ---------------------------------------------------------------- the editing window's questions

TEST_F(LigGridPagingTest, CanScrollRecordStopsAtTheCachedEndsAndWarnsWhereTheListGoesOn) {
  struct TCase {
    const char* Name;
    std::function<void(TLigGrid*)> Prepare;
    bool Backward, Result;
    QString Warning;
  } cases[] = {
      {"first row of the list", [](TLigGrid* g) { g->First(); }, true, false, QString()},
      {"second row", [](TLigGrid* g) { g->First(); g->Next(); }, true, true, QString()},
      {"forward in the middle", [](TLigGrid* g) { g->First(); }, false, true, QString()},
      {"last row of the list", [](TLigGrid* g) { g->Last(); }, false, false, QString()},
      {"first cached row, not the list's", [](TLigGrid* g) { g->Last(); g->MoveCursorUp(149); }, true, false,
       ScrollStartWarning},
      {"last cached row, not the list's", [](TLigGrid* g) {
         g->First();
         g->MoveCursorDown(148);
         g->Next();
         // An ordinary move onto the last cached row would read on, so the row is selected
         // directly. Next has brought the window 76..225, and this goes to ID 225, with the list
         // continuing after it.
         g->GoToDataRow(g->CachedRowsCurrent());
       },
       false, false, ScrollEndWarning},
  };
  Open(1000, 150);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    c.Prepare(Grid);
    // Set up after Prepare, so it holds only the boxes shown by the question itself.
    UiTest::MessageCapture boxes;
    EXPECT_EQ(CanScrollRecord(Grid, c.Backward), c.Result);
    ASSERT_EQ(boxes.Calls().size(), c.Warning.isEmpty() ? 0u : 1u);
    if (!c.Warning.isEmpty()) EXPECT_EQ(boxes.Calls()[0].Text, c.Warning);
  }
  EXPECT_FALSE(CanScrollRecord(nullptr, false));
}

TEST_F(LigGridPagingTest, AskSaveChangesByTheAnswer) {
  // For yes, no and cancel the flag starts at the opposite of the expected value, so leaving it
  // untouched would fail. Abort must leave it as it was, which takes two cases.
  struct TCase {
    int Answer;
    bool MayCloseBefore, Save, MayClose;
  } cases[] = {
      {mrYes, false, true, true},   {mrNo, false, false, true},   {mrCancel, true, false, false},
      {mrAbort, true, false, true}, {mrAbort, false, false, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Answer);
    UiTest::MessageCapture boxes;
    boxes.Answer = c.Answer;
    bool mayClose = c.MayCloseBefore;
    EXPECT_EQ(AskSaveChanges(mayClose), c.Save);
    EXPECT_EQ(mayClose, c.MayClose);
    ASSERT_EQ(boxes.Calls().size(), 1u);
    EXPECT_EQ(boxes.Calls()[0].Text, SaveChangesQuestion);
  }
}

}  // namespace
