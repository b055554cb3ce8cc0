// The grid's button bar on a real offscreen window: which buttons are
// enabled in each state of the grid, the order of the window's event and
// the default action, the information texts, captions and layout, a frame
// with grid and bar freed in either order, and the function rights' masks.

#include <QStringList>

#include "Components/controls/LigForm.h"
#include "Components/edits/LibGlyphs.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigNav.h"
#include "platform/ui/UiTest.h"
#include "security/taUserFuncRights.h"
#include "tests/Components/grids/LigGridFixture.h"
#include "tests/support/Tooltip.h"

namespace {

// Builds an expected mask by OR-ing the NavBit of the listed buttons, so a button named twice
// counts once and an empty list gives 0.
TLigButtonSet Set(std::initializer_list<TLigNavBtn> AButtons) {
  TLigButtonSet s = 0;
  for (TLigNavBtn b : AButtons) s |= NavBit(b);
  return s;
}

// Masks are compared through their names so that a failed check prints which buttons differ rather
// than two numbers. The names come in button order whatever order the mask was built in; 0 gives
// an empty string, and bits from NavButtonCount upwards are dropped.
QString Names(TLigButtonSet ASet) {
  QStringList out;
  for (int i = 0; i < NavButtonCount; ++i)
    if (ASet & (1u << i)) out << NavButtonName(TLigNavBtn(i));
  return out.join(u',');
}

// Fixture that puts a bar beside the inherited grid. The bar starts without a grid; a test links
// the two through ThreeRows or SetLigGrid, and the point at which it does so affects the count
// shown.
class LigNavTest : public LigGridTest {
protected:
  // The base SetUp must run first, because the bar is placed on Form.
  void SetUp() override {
    LigGridTest::SetUp();
    // The name is used again later: the function right is addressed to it, and the repaint test
    // picks out the bar's own drawing by "navList".
    Nav = PlaceControl<TLigNav>(Form, QStringLiteral("navList"), 10, 330, 600, 30);
  }
  // Reads the state from the buttons themselves, not from a mask kept by the bar. Bit i stands for
  // button i, the same layout that NavBit gives, so the result can be compared with Set().
  TLigButtonSet Enabled() const {
    TLigButtonSet s = 0;
    for (int i = 0; i < NavButtonCount; ++i)
      if (Nav->Button(TLigNavBtn(i))->Enabled()) s |= 1u << i;
    return s;
  }
  // Links the bar after the rows are filled in. Tests that start here see an unknown count, "?",
  // until one is set, while TheGridHandsItsCountToTheBar links first and sees 3.
  void ThreeRows() {
    Fill("ID,NAME", {{"ID", {"1", "2", "3"}}, {"NAME", {"a", "b", "c"}}});
    Grid->DefineKeyColumns("ID");
    Grid->SortSchemeRequired = false;
    Nav->SetLigGrid(Grid);
  }
  TLigNav* Nav = nullptr;
};

// Every button shows its icon of the theme, drawn at the size of the
// buttons, and its hint as a tooltip.
TEST_F(LigNavTest, EveryButtonShowsItsIconAndItsHintAsATooltip) {
  ThreeRows();
  // A glyph holds its images side by side, so the first one is the glyph's width divided by
  // NumGlyphs: two 16 pixel images make a glyph 32 wide, of which columns 0 to 15 are copied.
  const auto firstImage = [](TNavButton* AButton) {
    TBitmap b;
    b.AssignPixels(AButton->Glyph(), Bounds(0, 0, AButton->Glyph().Width() / AButton->NumGlyphs(),
                                             AButton->Glyph().Height()));
    return b.Image();
  };
  for (int i = 0; i < NavButtonCount; ++i) {
    const TLigNavBtn n = TLigNavBtn(i);
    TNavButton* b = Nav->Button(n);
    const TBitmap icon = NamedGlyph(NavGlyphName(n), 16);
    // An icon that failed to load must stop the test here, since two empty images could compare as
    // equal further down.
    ASSERT_FALSE(icon.Empty()) << NavButtonName(n).toStdString();
    ASSERT_EQ(b->NumGlyphs(), 2) << "the icon and its grey disabled copy";
    EXPECT_EQ(firstImage(b), icon.Image()) << NavButtonName(n).toStdString();
    EXPECT_EQ(TooltipOver(b), NavHint(n)) << NavButtonName(n).toStdString();
  }
  // Larger buttons get larger icons; with captions below, the line is left free.
  Nav->SetBtnWidth(42);
  // Buttons of 42 by 42 step up from the 16 pixel icon to the 32 pixel one.
  Nav->SetBtnHeight(42);
  EXPECT_EQ(Nav->Button(onbFirst)->Glyph().Height(), 32);
  EXPECT_EQ(firstImage(Nav->Button(onbNext)), NamedGlyph(QStringLiteral("NAV_NEXT"), 32).Image());
  Nav->SetCaptions(true);
  // The caption line takes 18 pixels from the height left for the icon. Width and height are read
  // back after SetCaptions because switching captions on can itself resize the buttons.
  EXPECT_EQ(Nav->Button(onbFirst)->Glyph().Height(), GlyphSizeFor(Nav->BtnWidth(), Nav->BtnHeight() - 18));
}

TEST_F(LigNavTest, EnabledButtonsFollowTheGrid) {
  // These stay enabled while browsing, editing and inserting alike. Only a narrower setting
  // removes one of them: read-only takes onbTool, and a bar that is not refreshable loses
  // onbRefresh.
  const TLigButtonSet always = Set({onbRefresh, onbPrint, onbCount, onbFilters, onbDetails, onbTool});
  const TLigButtonSet back = Set({onbFirst, onbJumpUp, onbPrior});
  const TLigButtonSet forward = Set({onbNext, onbJumpDown, onbLast});
  const TLigButtonSet browse = Set({onbInsert, onbDelete, onbEdit, onbSearch});
  // Prepare starts from a linked, enabled, unblocked bar on row 2. A case that leaves the row
  // alone therefore expects both the back and the forward buttons.
  struct Case {
    const char* What;
    std::function<void()> Prepare;
    TLigButtonSet Expected;
  } cases[] = {
      {"row 1 at the list's start", [&] { Grid->GoToDataRow(1); }, always | forward | browse},
      {"a middle row", [&] { Grid->GoToDataRow(2); }, always | back | forward | browse},
      {"the last row", [&] { Grid->GoToDataRow(3); }, always | back | browse},
      {"editing", [&] { Grid->Edit(); }, always | Set({onbPost, onbAbort})},
      {"inserting", [&] { Grid->Insert(); }, always | Set({onbPost, onbAbort})},
      {"blocked", [&] { Nav->SetBlocked(true); }, 0},
      {"read-only", [&] { Nav->SetReadOnlyButtons(true); },
       (always | back | forward | browse) & ~Set({onbInsert, onbDelete, onbEdit, onbTool})},
      {"not refreshable", [&] { Nav->SetRefreshable(false); }, (always | back | forward | browse) & ~NavBit(onbRefresh)},
      {"a disabled bar", [&] { Nav->SetEnabled(false); }, 0},
      {"no grid", [&] { Nav->SetLigGrid(nullptr); }, 0},
  };
  ThreeRows();
  Show();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    // Undoes whatever the previous case changed, including a removed grid, so the cases do not
    // depend on their order.
    Nav->SetLigGrid(Grid);
    Nav->SetEnabled(true);
    Nav->SetBlocked(false);
    Nav->SetReadOnlyButtons(false);
    Nav->SetRefreshable(true);
    Grid->GoToDataRow(2);
    c.Prepare();
    // Asked for explicitly, so the table tests the rules for enabling and not which setter
    // refreshes the bar by itself. MovesAndReadsUpdateTheBar covers the automatic part.
    Nav->UpdateButtonsEnabled();
    EXPECT_EQ(Names(Enabled()), Names(c.Expected));
    // Leaves the edit or insert state, so that the next case can move to row 2 from a browsing
    // grid.
    Grid->Abort();
  }
  // Clearing the read-only blocks clears blocks set by hand too.
  Nav->SetLigGrid(Grid);
  Nav->SetBlockedButtons(Set({onbCount}));
  EXPECT_FALSE(Nav->Button(onbCount)->Enabled());
  Nav->SetReadOnlyButtons(false);
  EXPECT_TRUE(Nav->Button(onbCount)->Enabled());
}

// No call to UpdateButtonsEnabled here: the grid has to tell the bar about its moves. Down goes
// from row 1 to 2 and enables onbPrior; End goes to row 3 and disables onbNext.
TEST_F(LigNavTest, MovesAndReadsUpdateTheBar) {
  ThreeRows();
  Show();
  Grid->GoToDataRow(1);
  EXPECT_FALSE(Nav->Button(onbPrior)->Enabled());
  Grid->FocusGrid();
  Key(Qt::Key_Down);
  EXPECT_TRUE(Nav->Button(onbPrior)->Enabled());
  Key(Qt::Key_End);
  EXPECT_FALSE(Nav->Button(onbNext)->Enabled());
  EXPECT_EQ(Nav->InfoText(), "3 / ?  [0]");
}

TEST_F(LigNavTest, BlockedBarWritesNothing) {
  ThreeRows();
  Show();
  // Everything else that could hold back a write is switched off: the default actions are on and
  // deleting asks no question. If nothing happens, the block is the reason.
  Nav->DefaultActionInsert = Nav->DefaultActionDelete = true;
  Grid->ConfirmDelete = false;
  int events = 0, deletes = 0;
  Nav->OnButtonClick = [&](TObject*, TLigNavBtn) { ++events; };
  Grid->OnSQLDelete = [&](TObject*, const QString&) { ++deletes; };
  Nav->SetBlocked(true);
  for (TLigNavBtn b : {onbInsert, onbDelete, onbNext}) Nav->ButtonClick(Nav, b);
  // The second route to the same actions: keys pressed in the grid itself must respect the block
  // of the bar linked to it.
  Grid->FocusGrid();
  Key(Qt::Key_Insert);
  Key(Qt::Key_Delete);
  EXPECT_EQ(events, 0);
  EXPECT_EQ(deletes, 0);
  EXPECT_EQ(Grid->GridState(), gsBrowsing);
  // RowCount includes the header row, so 4 means that the three data rows are all there and none
  // was added.
  EXPECT_EQ(Grid->RowCount(), 4);
}

TEST_F(LigNavTest, EventsComeBeforeTheActionAndAbortsAfterIt) {
  ThreeRows();
  Show();
  QStringList log;
  // Logs the grid's row at the moment of the event, which shows whether the action has already
  // run. onbNext logs row 1 although the click ends on row 2, so its event came first.
  Nav->OnButtonClick = [&](TObject* s, TLigNavBtn b) {
    EXPECT_EQ(s, Nav);
    log << NavButtonName(b) + QStringLiteral(" row %1").arg(Grid->CurrentRow());
  };
  Grid->OnDataInsert = [&](TObject*) { log << "insert"; };
  Grid->OnDataAbort = [&](TObject*) { log << "abort"; };
  Nav->DefaultActionAbort = true;
  Grid->GoToDataRow(1);
  Nav->ButtonClick(Nav, onbNext);
  // Without its flag Insert is the window's alone.
  Nav->ButtonClick(Nav, onbInsert);
  Nav->DefaultActionInsert = true;
  // Now the event is followed by the grid's own "insert". The abort that comes next runs the other
  // way round: "abort" is logged before "onbAbort row 3".
  Nav->ButtonClick(Nav, onbInsert);
  Nav->ButtonClick(Nav, onbAbort);
  // A hidden button does nothing.
  Nav->SetVisibleButtons(AllNavButtons & ~NavBit(onbLast));
  // Adds no line to the log, so a hidden button suppresses the event as well as the move.
  Nav->ButtonClick(Nav, onbLast);
  EXPECT_EQ(log, QStringList({"onbNext row 1", "onbInsert row 2", "onbInsert row 2", "insert", "abort",
                              "onbAbort row 3"}));
  EXPECT_EQ(Grid->CurrentRow(), 3);
}

// A window that did the button's action itself says so, and the bar does
// not do it again for that click; the next click runs it as before.
TEST_F(LigNavTest, AnEventThatDidTheActionKeepsTheBarFromDoingItAgain) {
  ThreeRows();
  Show();
  bool doItHere = true;
  // The handler moves the grid itself and then raises ActionDone. If the bar moved as well, the
  // first click would end on row 3 instead of 2.
  Nav->OnButtonClick = [&](TObject*, TLigNavBtn) {
    if (!doItHere) return;
    Grid->Next();
    Nav->ActionDone = true;
  };
  Grid->GoToDataRow(1);
  Nav->ButtonClick(Nav, onbNext);
  EXPECT_EQ(Grid->CurrentRow(), 2);
  // The bar lowers the flag again after the click. Left up, it would also swallow the action of
  // the second click, which has to reach row 3.
  EXPECT_FALSE(Nav->ActionDone);
  doItHere = false;
  Nav->ButtonClick(Nav, onbNext);
  EXPECT_EQ(Grid->CurrentRow(), 3);
}

TEST_F(LigNavTest, AnEventClosingTheWindowEndsTheClick) {
  ThreeRows();
  Show();
  // With the default action on there is still work waiting after the event, which ButtonClick has
  // to drop once the bar is gone.
  Nav->DefaultActionInsert = true;
  Nav->OnButtonClick = [this](TObject*, TLigNavBtn) {
    // Freeing the form destroys the bar while its ButtonClick is still running, so after the event
    // that method may not touch its own members or the grid. Form is cleared so that the freed
    // window is not used again.
    Form->Free();
    Form = nullptr;
  };
  Nav->ButtonClick(Nav, onbInsert);
  EXPECT_EQ(Form, nullptr);
}

TEST_F(LigNavTest, InformationTexts) {
  EXPECT_EQ(Nav->InfoText(), "*** GRID = NIL ***");
  ThreeRows();
  Show();
  Grid->GoToDataRow(2);
  // The text reads current row, record count, then the number of selected rows in brackets; "?"
  // stands for a count not yet known.
  EXPECT_EQ(Nav->InfoText(), "2 / ?  [0]");
  Nav->SetLastRowCount(3);
  Grid->AddSelectedRows(1, 1);
  EXPECT_EQ(Nav->InfoText(), "2 / 3  [1]");
  // Without selecting, the bracketed part goes altogether instead of showing 0.
  Grid->SetSelectingAllowed(false);
  EXPECT_EQ(Nav->InfoText(), "2 / 3");
  // A count of 0 replaces the whole text by dashes, even though the grid still stands on row 2.
  Nav->SetLastRowCount(0);
  EXPECT_EQ(Nav->InfoText(), "---");
  // Painted twice: the shadow, then blue with a grid and red without.
  auto painted = [&] {
    // The recorder must exist before the grab, as it collects the drawing done during its
    // lifetime. Filtering by the information text leaves out whatever else the bar writes.
    UiTest::PaintRecorder recorder;
    Nav->Invalidate();
    UiTest::Grab(Nav);
    std::vector<TColor> colours;
    for (const TCanvasOp& op : recorder.Ops)
      if (op.Kind == TCanvasOp::TextOut && op.Text == Nav->InfoText()) colours.push_back(op.FontColor);
    return colours;
  };
  EXPECT_EQ(painted(), (std::vector<TColor>{RGB(170, 170, 230), RGB(20, 20, 170)}));
  Nav->SetLigGrid(nullptr);
  EXPECT_EQ(painted(), (std::vector<TColor>{RGB(170, 170, 230), RGB(220, 0, 0)}));
}

// The grid hands its record count to the bar: a simple grid its rows, any
// grid the count it sets or counts (the panel used to stay at "?").
TEST_F(LigNavTest, TheGridHandsItsCountToTheBar) {
  // Linked before the fill, so the bar is there to receive the count of the three rows.
  Nav->SetLigGrid(Grid);
  Fill("ID,NAME", {{"ID", {"1", "2", "3"}}, {"NAME", {"a", "b", "c"}}});
  Show();
  Grid->GoToDataRow(2);
  EXPECT_EQ(Nav->LastRowCount(), 3);
  EXPECT_EQ(Nav->InfoText(), "2 / 3  [0]");
  // SetRowCount includes the fixed rows, so this leaves two data rows and the bar shows 2, not the
  // total.
  Grid->SetRowCount(Grid->FixedRows() + 2);
  EXPECT_EQ(Nav->InfoText(), "2 / 2  [0]");
  // A count set explicitly wins over the rows present: 7 is shown with two rows loaded. A count of
  // -1 turns it back to unknown.
  Grid->SetLastRecordCount(7);
  EXPECT_EQ(Nav->LastRowCount(), 7);
  Grid->SetLastRecordCount(-1);
  EXPECT_EQ(Nav->InfoText(), "2 / ?  [0]");
}

// The record count shows in the information panel alone: a new count
// repaints that panel, the count a refresh sets again repaints nothing of
// the bar, and neither repaints the buttons beside it.
TEST_F(LigNavTest, ACountRepaintsTheInformationPanelAlone) {
  ThreeRows();
  // The recorder files drawing under the control's name, so the buttons need names to be told
  // apart from the bar; all of them begin with "onb".
  for (int i = 0; i < NavButtonCount; ++i) Nav->Button(TLigNavBtn(i))->SetName(NavButtonName(TLigNavBtn(i)));
  Show();
  // Lets the first painting after Show finish, so the recorders below see only what a new count
  // causes.
  UiTest::ProcessEvents();
  const auto paintedBy = [](const TCanvasRecording& ARecording, const QString& APrefix) {
    int n = 0;
    for (const TCanvasOp& op : ARecording.Ops) n += op.Control.startsWith(APrefix);
    return n;
  };
  {
    UiTest::PaintRecorder recorder;
    Grid->SetLastRecordCount(Nav->LastRowCount());
    UiTest::ProcessEvents();
    EXPECT_EQ(paintedBy(recorder, QStringLiteral("onb")), 0);
  }
  {
    UiTest::PaintRecorder recorder;
    Grid->SetLastRecordCount(7);
    // Repaints wait in the event queue, so they have to be processed while the recorder is still
    // alive.
    UiTest::ProcessEvents();
    EXPECT_EQ(paintedBy(recorder, QStringLiteral("onb")), 0);
    QStringList texts;
    for (const TCanvasOp& op : recorder.OfKind(TCanvasOp::TextOut, QStringLiteral("navList"))) texts << op.Text;
    EXPECT_TRUE(texts.contains(Nav->InfoText())) << texts.join(u'|').toStdString();
    EXPECT_TRUE(Nav->InfoText().contains(QStringLiteral(" / 7"))) << Nav->InfoText().toStdString();
  }
}

TEST_F(LigNavTest, LayoutAndCaptions) {
  // The window is not shown in this test, so the layout is asked for directly.
  Nav->PrepareLayout();
  EXPECT_EQ(Nav->BtnWidth(), 26);
  // 18 buttons of 26 pixels with a gap of 1 make 486; with 4 for the edges and 122 for the panels
  // the bar is 612 wide, whatever width it was placed with.
  EXPECT_EQ(Nav->Width(), 18 * 27 + 4 + 122);
  EXPECT_EQ(Nav->Height(), 30);
  EXPECT_EQ(Nav->Button(onbNext)->Left(), 2 + 3 * 27);
  Nav->SetVisibleButtons(AllNavButtons & ~Set({onbPrint, onbCount}));
  EXPECT_EQ(Nav->VisibleBtnCount(), 16);
  // Hidden buttons leave no gap: 16 * 27 + 4 + 122 = 558. Without the panels it shrinks to 435.
  EXPECT_EQ(Nav->Width(), 16 * 27 + 4 + 122);
  Nav->SetPanelsVisible(false);
  EXPECT_EQ(Nav->Width(), 16 * 27 + 4 - 1);
  Nav->SetCaptions(true);
  EXPECT_EQ(Nav->Button(onbFirst)->Width(), 53);
  EXPECT_EQ(Nav->Button(onbFirst)->Height(), 44);
  EXPECT_EQ(Nav->Button(onbPost)->Caption(), "Zapisz");
  // The bar is as high as its buttons plus 4: 44 + 4 = 48 with captions, 26 + 4 = 30 without.
  EXPECT_EQ(Nav->Height(), 48);
  Nav->SetCaptions(false);
  EXPECT_EQ(Nav->Button(onbPost)->Caption(), "");
  EXPECT_EQ(Nav->Button(onbPost)->Hint(), "Zachowaj zmiany bieżącego rekordu (Klawisz: Alt + W)");
  // Every glyph has its disabled copy.
  for (int i = 0; i < NavButtonCount; ++i) EXPECT_EQ(Nav->Button(TLigNavBtn(i))->NumGlyphs(), 2) << i;
}

// A frame holding a grid and its bar, freed part by part while the window runs.
TEST_F(LigNavTest, FrameWithGridAndBarFreedInEitherOrder) {
  for (bool gridFirst : {true, false}) {
    SCOPED_TRACE(gridFirst ? "grid first" : "bar first");
    auto* frame = Make<TLigFrame>(Form);
    frame->SetName("frameList");
    frame->SetParent(Form);
    frame->SetBounds(0, 0, 500, 360);
    auto* grid = PlaceControl<TLigGrid>(Form, "gFrame", 0, 0, 400, 200);
    grid->SetParent(frame);
    auto* nav = Make<TLigNav>(frame);
    nav->SetParent(frame);
    nav->SetLigGrid(grid);
    grid->SetGridColumns("ID", QString(), QString());
    grid->SetSimpleMode(true);
    grid->SetRowCount(3);
    Show();
    if (gridFirst) {
      // Freeing the grid must clear the bar's pointer to it. The calls that follow run on a bar
      // without a grid and have to do nothing.
      grid->Free();
      EXPECT_EQ(nav->LigGrid(), nullptr);
      nav->UpdateButtonsEnabled();
      nav->ButtonClick(nav, onbNext);
      EXPECT_EQ(nav->InfoText(), "*** GRID = NIL ***");
    } else {
      // The link runs both ways, so the grid's pointer to the bar must be cleared too. The Insert
      // key, Insert and Abort would otherwise reach the freed bar.
      nav->Free();
      EXPECT_EQ(grid->LigNavigator(), nullptr);
      grid->FocusGrid();
      Key(Qt::Key_Insert);
      grid->Insert();
      grid->Abort();
      grid->Free();
    }
    // Delivers what is still queued for the freed control before its frame goes as well.
    UiTest::ProcessEvents();
    frame->Free();
    UiTest::ProcessEvents();
  }
  // And a frame freed whole, bar made before its grid.
  auto* frame = Make<TLigFrame>(Form);
  frame->SetParent(Form);
  auto* nav = Make<TLigNav>(frame);
  nav->SetParent(frame);
  auto* grid = Make<TLigGrid>(frame);
  grid->SetParent(frame);
  nav->SetLigGrid(grid);
  // No check follows: the test passes if neither part reaches through the link to the other after
  // that one is destroyed, nor any queued event afterwards.
  frame->Free();
  UiTest::ProcessEvents();
}

TEST_F(LigNavTest, FunctionRightsHideTheBarOrItsButtons) {
  ThreeRows();
  // The tag is a bit mask: 1, 64 and 8192 are bits 0, 6 and 13 and hide three single buttons. Both
  // 0 and 16384 (bit 14) hide the whole bar and leave the button mask empty.
  struct Case {
    int Tag;
    bool BarHidden;
    TLigButtonSet Hidden;
  } cases[] = {
      {0, true, 0},
      {1 | 64 | 8192, false, Set({onbFirst, onbInsert, onbCount})},
      {16384, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Tag);
    // Blocks from the previous case would otherwise add to this one.
    Nav->SetBlockVis(false);
    Nav->SetBlockVisButtons(0);
    Nav->SetVisibleButtons(AllNavButtons);
    TUserFuncRights rights;
    // The right is addressed by form name and control name. Ownership of the object passes to the
    // rights list.
    rights.Add(std::make_unique<TUserFuncRight>(Form->Name(), Nav->Name(), c.Tag, 1));
    rights.ApplyFuncRights(Form);
    EXPECT_EQ(Nav->BlockVis(), c.BarHidden);
    EXPECT_EQ(Names(Nav->BlockVisButtons()), Names(c.Hidden));
    for (int i = 0; i < NavButtonCount; ++i)
      EXPECT_EQ(Nav->Button(TLigNavBtn(i))->Visible(), !(c.Hidden & (1u << i))) << i;
    // The count follows the buttons' own flags, not the bar's: 18 - 3 = 15 for the middle case,
    // and still 18 when the whole bar is hidden.
    EXPECT_EQ(Nav->VisibleBtnCount(), NavButtonCount - __builtin_popcount(c.Hidden));
  }
}

}  // namespace
