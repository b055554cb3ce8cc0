// The planner's pointer and painting on a host form, with synthetic input
// through the real dispatch, over the demo's units on both databases: free
// blocks selected, moved, resized in 5-minute steps and removed; the
// selection of a unit's terms with Alt and Shift; layer arrows; an end
// dragged above its start; the recorded painting of hidden, selected and
// scaling-mode items and of the teachers' header; PNG grabs of the views.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>

#include "Components/edits/LigEdit.h"
#include "dictionaries/DataModel.DicLibrary.h"
#include "dictionaries/DataModel.Dictionaries.h"
#include "foundation/table/DbTable.h"
#include "platform/ui/UiTest.h"
#include "tests/support/LoggedInFixture.h"
#include "tests/support/TestEnv.h"
#include "tests/timetable/GridHost.h"
#include "timetable/planner/taGPI_Grid.h"

namespace {

// Each test gets a fresh login from the base fixture and then emptied and reloaded dictionaries.
// The test bodies own their TGridHost, so the fixture keeps no engine of its own; what it has to
// undo is the hook that the drag test sets on TGPIGridHooks.
class PointerServerTest : public LoggedInTest {
protected:
  void SetUp() override {
    LoggedInTest::SetUp();
    // A fatal failure in the base SetUp returns from that function alone, so it is asked for here
    // before the dictionaries are reloaded over a session that did not come up.
    if (HasFatalFailure()) return;
    // The library is one instance for the whole process, and the suite runs on two databases, so
    // entries kept from an earlier test are dropped before the refresh.
    TDicLibrary::Instance().Clear();
    TTDictionary::Refresh();
  }
  void TearDown() override {
    // The hook is static and outlives the test, while the lambda put there captures a local
    // counter by reference; left set, it would be called on a dead variable.
    TGPIGridHooks::CommitTermDrag = nullptr;
    LoggedInTest::TearDown();
  }

  // Brings the host to a known view: finds the scheme's ID by its trimmed name, then sets
  // semester, layout, scheme and day, and shows the form. It returns void because the ASSERT
  // macros leave a function without a value.
  void Open(TGridHost& H, TGPILayout ALayout, const QString& AScheme, const QString& ADay) {
    TGPIGrid& g = *H.Engine;
    const TDbTable& t = *g.TimeGrid->FDBTabTGSchemes;
    QString id;
    for (int i = 0; i < t.Count(); ++i)
      if (t.GetField(i, QStringLiteral("NAME")).trimmed() == AScheme) id = t.GetField(i, QStringLiteral("ID")).trimmed();
    ASSERT_FALSE(id.isEmpty());
    // The semester goes in before the layout, the scheme and the day, so that whatever these steps
    // read belongs to it.
    g.F15Sem = QStringLiteral("20291");
    g.SetLayout(ALayout);
    g.SchemeComboChange(id, false);
    // Callers expect the items after either branch: choosing another day has to load them by
    // itself, and when the day is already the active one they are read here explicitly.
    if (g.TimeGrid->ActiveDay() == ADay)
      g.ReadUnits();
    else
      g.TimeGrid->SetActiveDay(ADay);
    UiTest::ShowAndWait(H.Form);
  }

  // Finds the AIndex-th item, counted from 0 in list order, whose unit has that code, or null when
  // there are fewer. The counter moves on matching codes alone, as && skips n++ for the others.
  // The list keeps ownership, so the pointer is good until the items are rebuilt.
  static TUDI* Item(TGPIGrid& G, const QString& ACode, int AIndex = 0) {
    int n = 0;
    for (const auto& u : G.ListOfUDI.Items)
      if (u->UD->GPIUnit->CODE.trimmed() == ACode && n++ == AIndex) return u.get();
    return nullptr;
  }

  // Makes the directory before returning the path, so that a grab can write there on a clean
  // build.
  static QString Png(const QString& AName) {
    const QString dir = TestEnv::BinaryDir() + QStringLiteral("/tests/timetable");
    QDir().mkpath(dir);
    return dir + u'/' + AName;
  }
};

TEST_P(PointerServerTest, FreeBlocksAreSelectedResizedAndRemoved) {
  TGridHost h(true);
  TGPIGrid& g = *h.Engine;
  Open(h, gplPlaces, QStringLiteral("Budynek C"), QStringLiteral("5"));
  // With no terms on this day, the clicks below can meet nothing but free blocks.
  ASSERT_TRUE(g.ListOfUDI.Items.empty());
  // A click inside an hour block selects it as a free block of that room.
  UiTest::MouseClick(h.Grid, {60, 30});
  // Has to be fatal, since the next line takes element 0.
  ASSERT_EQ(g.ListOfSelectBlock.size(), 1u);
  TGPISelectBlock* b = g.ListOfSelectBlock[0].get();
  EXPECT_EQ(b->TMFROM, QStringLiteral("08:00"));
  EXPECT_EQ(b->TMTO, QStringLiteral("09:30"));
  EXPECT_EQ(b->Place, QStringLiteral("C/101"));
  EXPECT_EQ(b->Day, QStringLiteral("5"));
  // The 90 minutes from 08:00 to 09:30 take 67 pixels, about 0.74 a minute; the resizing below
  // works on the same scale.
  EXPECT_EQ(std::make_pair(b->Y1, b->Y2), std::make_pair(0, 67));
  // Pressed inside and released within 3 pixels: the block goes.
  UiTest::MouseMove(h.Grid, {60, 30});
  // The operation is followed through its stages: hovering over the block gives opMoveBlock, the
  // press turns it into opDragBlock, and the release that removes the block ends in opSelect.
  EXPECT_EQ(g.Operation(), opMoveBlock);
  UiTest::MousePress(h.Grid, {60, 30});
  EXPECT_EQ(g.Operation(), opDragBlock);
  UiTest::MouseRelease(h.Grid, {61, 31});
  EXPECT_TRUE(g.ListOfSelectBlock.empty());
  EXPECT_EQ(g.Operation(), opSelect);
  // A block clicked twice goes.
  UiTest::MouseClick(h.Grid, {60, 30});
  EXPECT_EQ(g.ListOfSelectBlock.size(), 1u);
  UiTest::MouseClick(h.Grid, {60, 30});
  EXPECT_TRUE(g.ListOfSelectBlock.empty());

  // The bottom edge dragged in 5-minute steps: 10:08 and 10:06 both give 10:05.
  UiTest::MouseClick(h.Grid, {180, 100});
  ASSERT_EQ(g.ListOfSelectBlock.size(), 1u);
  // Fetched afresh, because the block that b pointed to has left the list.
  b = g.ListOfSelectBlock[0].get();
  ASSERT_EQ(b->TMFROM, QStringLiteral("09:30"));
  // 95 pixels at 67 to 90 minutes are about 128 minutes after 08:00, which is 10:08; the drag then
  // cuts this down to the 5-minute step 10:05.
  EXPECT_EQ(g.YToMinutes(2, 95), 10 * 60 + 8);
  UiTest::MouseMove(h.Grid, {180, 134});
  EXPECT_EQ(g.Operation(), opResizeBottomBlock);
  UiTest::MousePress(h.Grid, {180, 134});
  EXPECT_EQ(g.Operation(), opDragBottomBlock);
  // The held button is passed along, which makes this move part of the drag and not a hover.
  UiTest::MouseMove(h.Grid, {180, 95}, Qt::LeftButton);
  EXPECT_EQ(b->TMTO, QStringLiteral("10:05"));
  UiTest::MouseMove(h.Grid, {180, 94}, Qt::LeftButton);
  EXPECT_EQ(b->TMTO, QStringLiteral("10:05"));
  // The edge is drawn at the stepped time and not under the pointer, so y 95 and y 94 leave it in
  // one place.
  EXPECT_EQ(b->Y2, g.TimeGrid->HourStr2Y(QStringLiteral("10:05"), true));
  UiTest::MouseRelease(h.Grid, {180, 94});
  // The pointer still rests on the edge after the release, so the operation falls back to the
  // hover state and not to opSelect.
  EXPECT_EQ(g.Operation(), opResizeBottomBlock);
  EXPECT_EQ(b->TMTO, QStringLiteral("10:05"));
  // Shift adds a second block.
  UiTest::MouseMove(h.Grid, {300, 300});
  UiTest::MouseClick(h.Grid, {300, 30}, Qt::LeftButton, Qt::ShiftModifier);
  EXPECT_EQ(g.ListOfSelectBlock.size(), 2u);
}

// Three ways of selecting are run one after another on one grid, so each count builds on the step
// before: 1 with Alt, 3 for the whole unit, 4 with Shift, and 3 again.
TEST_P(PointerServerTest, ClickAltAndShiftSelectTerms) {
  TGridHost h(true);
  TGPIGrid& g = *h.Engine;
  Open(h, gplPlaces, QStringLiteral("Budynek C"), QStringLiteral("3"));
  // Index 2 is the third term, so this proves that the unit has the three terms the counts below
  // rely on.
  ASSERT_NE(Item(g, QStringLiteral("SR0001"), 2), nullptr);
  int changes = 0;
  g.FOnSelectionChange = [&](TUDI*) { ++changes; };
  // Alt + click: only the term clicked.
  UiTest::MouseClick(h.Grid, {300, 170}, Qt::LeftButton, Qt::AltModifier);
  ASSERT_EQ(g.SelectedCount(), 1);
  EXPECT_EQ(g.SelectedUDIs[0], Item(g, QStringLiteral("SR0001"), 1));
  // One click gives one notification.
  EXPECT_EQ(changes, 1);
  // A click selects the unit's three terms, in every column.
  UiTest::MouseClick(h.Grid, {150, 30});
  // The term chosen with Alt belongs to the same unit, so the plain click widens the selection
  // from one term to three.
  EXPECT_EQ(g.SelectedCount(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(Item(g, QStringLiteral("SR0001"), i)->Selected());
  // Shift + click adds another unit's terms.
  UiTest::MouseClick(h.Grid, {560, 30}, Qt::LeftButton, Qt::ShiftModifier);
  EXPECT_EQ(g.SelectedCount(), 4);
  EXPECT_TRUE(Item(g, QStringLiteral("SR0002"))->Selected());
  // A click on a selected term deselects it.
  UiTest::MouseClick(h.Grid, {560, 30}, Qt::LeftButton, Qt::ShiftModifier);
  EXPECT_FALSE(Item(g, QStringLiteral("SR0002"))->Selected());
  EXPECT_EQ(g.SelectedCount(), 3);
}

// Three terms share one place and time, on layers 0, 1 and 2. The arrows wrap around: from layer 2
// the next is 0 and the previous is 1.
TEST_P(PointerServerTest, LayerArrowsCycleThroughTheOverlap) {
  TGridHost h(true);
  TGPIGrid& g = *h.Engine;
  Open(h, gplPlaces, QStringLiteral("Budynek C"), QStringLiteral("4"));
  TUDI* a = Item(g, QStringLiteral("CZ0003"));
  TUDI* b = Item(g, QStringLiteral("CZ0004"));
  TUDI* c = Item(g, QStringLiteral("CZ0005"));
  ASSERT_TRUE(a && b && c);
  EXPECT_EQ(std::vector<int>({a->Layer, b->Layer, c->Layer}), std::vector<int>({0, 1, 2}));
  // The count covers the item itself along with the two it overlaps.
  EXPECT_EQ(c->MultiCount, 3);
  // The third layer on top: its right arrow shows layer 0, its left arrow layer 1.
  g.CycleLayer(c, mbNone);
  ASSERT_EQ(c->Multiple(), udmMultiOnTop);
  // Measured from the item's own edges, so the hit test and the clicks use the same points
  // whatever the column's width.
  const int y = c->UD->Y1 + 4;
  EXPECT_EQ(c->MultiBtnOver(c->X2 - 8, y), mbNext);
  EXPECT_EQ(c->MultiBtnOver(c->X2 - 48, y), mbPrev);
  UiTest::MouseClick(h.Grid, {c->X2 - 8, y});
  EXPECT_EQ(a->Multiple(), udmMultiOnTop);
  EXPECT_EQ(c->Multiple(), udmMultiHidden);
  // The first arrow has hidden c, so it is raised again before its left arrow is clicked.
  g.CycleLayer(c, mbNone);
  UiTest::MouseClick(h.Grid, {c->X2 - 48, y});
  EXPECT_EQ(b->Multiple(), udmMultiOnTop);
  EXPECT_EQ(c->Multiple(), udmMultiHidden);
  // A click on an arrow changes the layer and must not pass for a click that selects the term.
  EXPECT_EQ(g.SelectedCount(), 0);
}

// Drags the bottom edge of a term above its start and back again in one press. The impossible ends
// are ignored without breaking off the drag, and the change is committed once, on release.
TEST_P(PointerServerTest, AnEndDraggedAboveItsStartStays) {
  TGridHost h(true);
  TGPIGrid& g = *h.Engine;
  Open(h, gplPlaces, QStringLiteral("Budynek C"), QStringLiteral("3"));
  int commits = 0;
  // Counts the commits; TearDown takes the hook away again.
  TGPIGridHooks::CommitTermDrag = [&](TGPIGrid&, TUDI&) { ++commits; };
  TUDI* u = Item(g, QStringLiteral("SR0001"), 1);
  ASSERT_NE(u, nullptr);
  ASSERT_EQ(u->TMFROM, QStringLiteral("11:15"));
  // Alt keeps the selection to this one term of the unit, the one whose edge is dragged.
  UiTest::MouseClick(h.Grid, {300, 170}, Qt::LeftButton, Qt::AltModifier);
  ASSERT_TRUE(u->Selected());
  u->SetDragMode(true);
  UiTest::MouseMove(h.Grid, {300, u->UD->Y2});
  EXPECT_EQ(g.Operation(), opResizeBottomUDI);
  // Pressed at the term's own Y2, the edge that the hover has just recognised.
  UiTest::MousePress(h.Grid, {300, u->UD->Y2});
  EXPECT_EQ(g.Operation(), opDragBottomUDI);
  // Both y 100 and y 1 lie above the 11:15 start, so the end keeps its last valid value, 12:45, in
  // the item and in its UD alike.
  UiTest::MouseMove(h.Grid, {300, 100}, Qt::LeftButton);
  UiTest::MouseMove(h.Grid, {300, 1}, Qt::LeftButton);
  EXPECT_EQ(u->TMTO, QStringLiteral("12:45"));
  EXPECT_EQ(u->UD->TMTO, QStringLiteral("12:45"));
  // Back below the start the same drag takes effect again, so the refused positions did not end
  // it.
  UiTest::MouseMove(h.Grid, {300, 190}, Qt::LeftButton);
  EXPECT_EQ(u->UD->TMTO, QStringLiteral("12:20"));
  // Moving changes the times shown; the commit waits for the button to be released.
  EXPECT_EQ(commits, 0);
  UiTest::MouseRelease(h.Grid, {300, 190});
  EXPECT_EQ(g.Operation(), opResizeBottomUDI);
  EXPECT_EQ(commits, 1);
}

TEST_P(PointerServerTest, PaintingOfItemsAndViews) {
  TGridHost h(true);
  TGPIGrid& g = *h.Engine;
  Open(h, gplPlaces, QStringLiteral("Budynek C"), QStringLiteral("4"));
  TUDI* a = Item(g, QStringLiteral("CZ0003"));
  ASSERT_NE(a, nullptr);
  // Picks the texts written on the grid that equal AText exactly, so "1/3" is not found inside a
  // longer text.
  auto textOps = [](const TCanvasRecording& R, const QString& AText) {
    std::vector<TCanvasOp> out;
    for (const TCanvasOp& op : R.OfKind(TCanvasOp::TextOut, QStringLiteral("pbGrid")))
      if (op.Text == AText) out.push_back(op);
    return out;
  };
  {
    // A new recorder for every state keeps the operations of an earlier painting out of the
    // checks; the grab is there to force the painting.
    UiTest::PaintRecorder rec;
    UiTest::Grab(h.Grid);
    // The hidden item of the overlap is greyed; the one on top is black with its arrows' "1/3".
    const auto hidden = textOps(rec, QStringLiteral("CZ0-004"));
    ASSERT_FALSE(hidden.empty());
    EXPECT_EQ(hidden[0].FontColor, RGB(130, 130, 130));
    EXPECT_TRUE(hidden[0].FontStyle & fsBold);
    const auto top = textOps(rec, QStringLiteral("CZ0-003"));
    ASSERT_FALSE(top.empty());
    EXPECT_EQ(top[0].FontColor, clBlack);
    EXPECT_FALSE(textOps(rec, QStringLiteral("1/3")).empty());
  }
  UiTest::MouseClick(h.Grid, {a->X1 + 20, 30});
  ASSERT_TRUE(a->Selected());
  {
    UiTest::PaintRecorder rec;
    UiTest::Grab(h.Grid);
    // The frame goes one pixel beyond the item at the top and bottom, hence -1 and Y2 + 1 in the
    // rectangle looked for.
    bool red = false;
    for (const TCanvasOp& op : rec.OfKind(TCanvasOp::FrameRect, QStringLiteral("pbGrid")))
      if (op.BrushColor == clRed && op.R == Rect(a->X1, -1, a->X2 - 1, a->Y2 + 1)) red = true;
    EXPECT_TRUE(red);
  }
  a->SetDragMode(true);
  {
    UiTest::PaintRecorder rec;
    UiTest::Grab(h.Grid);
    EXPECT_FALSE(textOps(rec, QStringLiteral("Od: 08:00")).empty());
    EXPECT_FALSE(textOps(rec, QStringLiteral("Do: 09:30")).empty());
    // The time edits exist while the item is in scaling mode: they are there after the painting,
    // and deselecting the item below removes them.
    ASSERT_NE(a->eTmFrom, nullptr);
    EXPECT_TRUE(a->eTmFrom->Visible());
    EXPECT_EQ(a->eTmFrom->Text(), QStringLiteral("08:00"));
  }
  a->SetSelected(false);
  EXPECT_EQ(a->eTmFrom, nullptr);

  // Rooms on Wednesday: the weeks' parities before the students.
  g.TimeGrid->SetActiveDay(QStringLiteral("3"));
  {
    UiTest::PaintRecorder rec;
    const QImage img = UiTest::Grab(h.Grid);
    EXPECT_FALSE(textOps(rec, QStringLiteral("TP  10/30")).empty());
    EXPECT_FALSE(textOps(rec, QStringLiteral("TN  10/30")).empty());
    // The top row of an item is its faculty's colour.
    EXPECT_EQ(UiTest::PixelAt(img, 130, 0), FacultyColor(4));
  }
  UiTest::GrabToPng(h.Form, Png(QStringLiteral("planner-rooms.png")));
  g.SetLayout(gplDOW_UDATE);
  g.ReadUnits();
  UiTest::GrabToPng(h.Form, Png(QStringLiteral("planner-week.png")));
  // Reading the file back proves that the grab was written and can be decoded.
  EXPECT_FALSE(QImage(Png(QStringLiteral("planner-week.png"))).isNull());
}

// Looks at the header through its picture's canvas and at the grid through grabs. The groups view
// then reuses the same host with another layout and scheme.
TEST_P(PointerServerTest, TeachersAndGroupsViews) {
  TGridHost h(true);
  TGPIGrid& g = *h.Engine;
  // The label has two lines, the lower one at y 21, so the header is made 37 high before anything
  // is drawn on it.
  h.Head->SetBounds(0, 0, h.Head->Width(), 37);
  Open(h, gplTeachers, QStringLiteral("Prowadzący"), QStringLiteral("2"));
  TCanvasRecording rec;
  h.Head->Picture().Canvas().SetRecording(&rec);
  g.DrawTitleRow();
  // The canvas belongs to the host, which outlives rec, so the recording is detached as soon as
  // the row is drawn.
  h.Head->Picture().Canvas().SetRecording(nullptr);
  const auto texts = rec.OfKind(TCanvasOp::TextOut);
  ASSERT_GE(texts.size(), 6u);
  // Per teacher: the degree's name at y 4 and the rest of the label at y 21.
  EXPECT_EQ(texts[0].R.Left, 4);
  EXPECT_EQ(texts[0].R.Top, 4);
  EXPECT_EQ(texts[0].Text, g.SLDegrees.value(0));
  EXPECT_EQ(texts[1].R.Top, 21);
  EXPECT_EQ(texts[1].Text, QStringLiteral("Jan Kowalski [T001]"));
  // Two texts a teacher make texts[2] the start of the second label; 128 against 4 means columns
  // 124 pixels apart.
  EXPECT_EQ(texts[2].R.Left, 128);
  EXPECT_EQ(texts[0].FontStyle, 0u);
  UiTest::GrabToPng(h.Form, Png(QStringLiteral("planner-teachers.png")));

  g.SetLayout(gplGroups);
  const TDbTable& t = *g.TimeGrid->FDBTabTGSchemes;
  for (int i = 0; i < t.Count(); ++i)
    if (t.GetField(i, QStringLiteral("NAME")).trimmed() == QStringLiteral("Grupy informatyki"))
      g.SchemeComboChange(t.GetField(i, QStringLiteral("ID")).trimmed(), false);
  // The items are read again for the groups, after both the layout and the scheme have changed.
  g.ReadUnits();
  EXPECT_FALSE(g.ListOfUDI.Items.empty());
  UiTest::GrabToPng(h.Form, Png(QStringLiteral("planner-groups.png")));
  EXPECT_FALSE(QImage(Png(QStringLiteral("planner-groups.png"))).isNull());
}

}  // namespace

// Runs each test above twice, with false and with true, once for either database.
INSTANTIATE_TEST_SUITE_P(Db, PointerServerTest, ::testing::Bool(), LoggedInTest::Name);
