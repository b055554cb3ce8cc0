// The scroll-box base and the list box on real offscreen windows.
#include <gtest/gtest.h>

#include "Components/filters/LigListBox.h"
#include "Components/filters/LigScrollBox.h"
#include "tests/Components/filters/FilterFixtures.h"

namespace {

class ScrollBoxTest : public WindowFixture {};

TEST_F(ScrollBoxTest, SliderDecisions) {
  struct TCase {
    bool SmoothVer;
    int RangeX, RangeY, CountHor, CountVer;
    bool Hor, Ver;
  };
  // The box is 300 x 200 with a single border.
  const std::vector<TCase> cases = {
      {true, 100, 100, 300, 200, false, false},   // content fits
      {true, 299, 199, 300, 200, false, false},   // just fits
      {true, 300, 100, 300, 200, true, false},    // range equal to the page needs a slider
      {true, 310, 190, 300, 200, true, true},     // fits only without the other slider's 18 pixels
      {true, 290, 210, 300, 200, true, true},     // the same the other way round
      {true, 100, 250, 300, 200, false, true},
      {false, 100, 197, 300, 10, false, false},   // items: 200 - 2 x border - 0 = 198 > 197
      {false, 100, 199, 300, 10, false, true},
      {false, 290, 185, 300, 10, false, false},   // the horizontal one stays off, so no reserve
      {false, 300, 185, 300, 10, true, true},     // the horizontal slider's band pushes in the vertical one
  };
  for (const auto& c : cases) {
    auto* box = AddControl<TCustomLigScrollBox>(Form, Form, QString());
    box->SmoothScrollVer = c.SmoothVer;
    box->SetAll(c.RangeX, c.RangeY, c.CountHor, c.CountVer);
    EXPECT_EQ(box->HorSliderShown(), c.Hor) << c.RangeX << "x" << c.RangeY << " smooth " << c.SmoothVer;
    EXPECT_EQ(box->VerSliderShown(), c.Ver) << c.RangeX << "x" << c.RangeY << " smooth " << c.SmoothVer;
    EXPECT_EQ(box->WidthReal(), 300 - (c.Ver ? 18 : 0));
    EXPECT_EQ(box->HeightReal(), 200 - (c.Hor ? 18 : 0));
    box->Free();
  }
}

TEST_F(ScrollBoxTest, PositionClamping) {
  auto* box = AddControl<TCustomLigScrollBox>(Form, Form, "box");
  // Pixel positions: at most the range - the page + 1.
  box->SetAll(1000, 100, 300, 200);
  ASSERT_TRUE(box->HorSliderShown());
  box->SetPosHor(5000);
  EXPECT_EQ(box->PosHor(), 1000 - 300 + 1);
  box->SetPosHor(-7);
  EXPECT_EQ(box->PosHor(), 0);
  // Written ranges and counts never go below 1; a count cuts the position.
  box->SetRangeX(0);
  EXPECT_EQ(box->RangeX(), 1);
  box->SetRangeY(-5);
  EXPECT_EQ(box->RangeY(), 1);

  auto* items = AddControl<TCustomLigScrollBox>(Form, Form, "items");
  items->SmoothScrollHor = false;
  items->SmoothScrollVer = false;
  items->SetAll(2000, 2000, 50, 40);
  ASSERT_TRUE(items->VerSliderShown());
  ASSERT_TRUE(items->HorSliderShown());
  struct TCase {
    TVerScrollMode Mode;
    int Written, Expected;
  };
  const std::vector<TCase> cases = {
      {vsmCursor, 39, 39}, {vsmCursor, 40, 40},  // equal to the count stays
      {vsmCursor, 41, 39},                       // past it goes to the last
      {vsmFirstVisible, 35, 20},                 // at most count - visible items
      {vsmFirstVisible, 10, 10},
  };
  for (const auto& c : cases) {
    items->VerScrollMode = c.Mode;
    items->SetPosVer(0);
    items->SetPosVer(c.Written);
    EXPECT_EQ(items->PosVer(), c.Expected) << c.Written;
  }
  items->SetPosHor(50);  // horizontally already a position equal to the count is cut
  EXPECT_EQ(items->PosHor(), 49);
  items->SetCountVer(0);
  EXPECT_EQ(items->CountVer(), 1);
  EXPECT_EQ(items->PosVer(), 0);
}

TEST_F(ScrollBoxTest, HeldTrackRepeatsOnTheManualClock) {
  UiTest::ManualClock clock;
  auto* box = AddControl<TCustomLigScrollBox>(Form, Form, "box", 0, 0);
  box->SmoothScrollVer = false;
  box->VerVisibleItems = 10;
  box->SetAll(10, 1800, 50, 100);
  int userPresses = 0;
  box->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { ++userPresses; };
  std::vector<int> positions;
  box->OnPosVerChanged = [&](TObject*, int APos) { positions.push_back(APos); };
  UiTest::ShowAndWait(Form);
  ASSERT_TRUE(box->VerSliderShown());
  ASSERT_FALSE(box->HorSliderShown());

  const TPoint track{box->VerBtnX() + 8, 150};
  UiTest::MousePress(box, track);
  EXPECT_EQ(box->PosVer(), 20);  // one long step at once
  EXPECT_EQ(box->LastButton(), 13);
  clock.Advance(499);
  EXPECT_EQ(box->PosVer(), 20);  // the first repeat waits 500 ms
  clock.Advance(1);
  EXPECT_EQ(box->PosVer(), 40);
  clock.Advance(100);
  EXPECT_EQ(box->PosVer(), 60);
  clock.Advance(100);
  EXPECT_EQ(box->PosVer(), 80);
  // The thumb has reached the pointer: the repeat stops there.
  clock.Advance(1000);
  EXPECT_EQ(box->PosVer(), 80);
  EXPECT_LE(box->VerThumbY(), track.Y);
  EXPECT_GT(box->VerThumbY() + box->VerThumbSize(), track.Y);
  UiTest::MouseRelease(box, track);
  EXPECT_FALSE(box->RepeatRunning());
  EXPECT_EQ(positions, (std::vector<int>{20, 40, 60, 80}));

  // The lower button steps by one; presses on the sliders are no user clicks.
  UiTest::MouseClick(box, TPoint{box->VerBtnX() + 8, box->VerBtnY2() + 8});
  EXPECT_EQ(box->PosVer(), 81);
  EXPECT_EQ(userPresses, 0);
  UiTest::MouseClick(box, TPoint{40, 40});
  EXPECT_EQ(userPresses, 1);
}

TEST_F(ScrollBoxTest, DraggingWithoutTrackScrollAppliesAtRelease) {
  auto* box = AddControl<TCustomLigScrollBox>(Form, Form, "box", 0, 0);
  box->SmoothScrollVer = false;
  box->TrackScrollVer = false;
  box->VerVisibleItems = 10;
  box->SetAll(10, 1800, 50, 100);
  UiTest::ShowAndWait(Form);
  const int x = box->VerBtnX() + 8;
  const int grab = box->VerThumbY() + 2;
  UiTest::MousePress(box, TPoint{x, grab});
  ASSERT_TRUE(box->ThumbDragged());
  UiTest::MouseMove(box, TPoint{x, grab + 60}, Qt::LeftButton);
  EXPECT_EQ(box->PosVer(), 0);
  UiTest::MouseRelease(box, TPoint{x, grab + 60});
  EXPECT_FALSE(box->ThumbDragged());
  EXPECT_GT(box->PosVer(), 30);
  EXPECT_LT(box->PosVer(), 50);
}

// ---------------------------------------------------------------- list box

class ListBoxTest : public WindowFixture {
protected:
  TLigListBox* NewList(const QStringList& AItems) {
    auto* lb = AddControl<TLigListBox>(Form, Form, "lb");
    for (const QString& s : AItems) lb->Items().Add(s);
    return lb;
  }
};

TEST_F(ListBoxTest, CheckFlagsTravelWithTheirItems) {
  auto* lb = NewList({"a", "b", "c", "d"});
  lb->SetCheckBoxes(true);
  lb->SetItemChecked(1, true);  // b
  lb->SetItemChecked(3, true);  // d
  EXPECT_EQ(lb->GetCheckedStr(), "N,T,N,T");
  lb->Items().Delete(0);
  EXPECT_EQ(lb->GetCheckedStr(), "T,N,T");  // b and d stay checked
  EXPECT_TRUE(lb->IsItemChecked(0));
  lb->Items().Insert(1, "x");
  EXPECT_EQ(lb->GetCheckedStr(), "T,N,N,T");
  EXPECT_EQ(lb->Items().Get(3), "d");
  lb->Items().Add("e");
  EXPECT_EQ(lb->CheckedCount(), 2);
  EXPECT_FALSE(lb->IsItemChecked(4));
  EXPECT_FALSE(lb->IsItemChecked(99));
  lb->SetItemChecked(99, true);  // outside the items: nothing
  EXPECT_EQ(lb->CheckedCount(), 2);
}

TEST_F(ListBoxTest, TypeAheadOnTheManualClock) {
  UiTest::ManualClock clock;
  auto* lb = NewList({"Alfa", "Beta", "Bravo", "Charlie", "Łódź"});
  clock.Advance(5000);
  struct TStep {
    int Wait;
    QChar Key;
    int Expected;
  };
  const std::vector<TStep> steps = {
      {0, u'b', 1},     {300, u'r', 2},   // "br" within a second
      {1001, u'c', 3},                    // a pause starts afresh
      {1001, u'A', 0},                    // case does not matter
      {100, QChar(0x0141), 0},            // a Polish letter takes no part
      {1001, u' ', 0},                    // a leading blank is not appended
  };
  for (const auto& s : steps) {
    clock.Advance(s.Wait);
    QChar k = s.Key;
    lb->KeyPress(k);
    EXPECT_EQ(lb->ItemIndex(), s.Expected) << QString(s.Key).toStdString();
  }
}

TEST_F(ListBoxTest, SelectionKeysAndHeight) {
  auto* lb = NewList({"a", "b", "c"});
  lb->SetItemIndex(1);
  EXPECT_EQ(lb->SelectedCount(), 0);  // single selection counts nothing
  EXPECT_TRUE(lb->IsItemSelected(1));
  lb->SetMultiSelect(true);
  Word key = 'A';
  lb->KeyDown(key, TShiftState());
  EXPECT_EQ(lb->SelectedCount(), 3);  // A alone selects all
  key = 'N';
  lb->KeyDown(key, TShiftState());
  EXPECT_EQ(lb->SelectedCount(), 0);
  key = VK_END;
  lb->KeyDown(key, TShiftState());
  EXPECT_EQ(lb->ItemIndex(), 2);
  key = VK_HOME;
  lb->KeyDown(key, TShiftState());
  EXPECT_EQ(lb->ItemIndex(), 0);

  lb->SetBounds(lb->Left(), lb->Top(), 200, 100);
  ASSERT_EQ(lb->ItemHeight(), 18);
  lb->SetIntegralHeight(true);
  EXPECT_EQ(lb->Height(), 112);
}

TEST_F(ListBoxTest, MouseChecksAndPicks) {
  auto* lb = NewList({"a", "b", "_old"});
  lb->SetCheckBoxes(true);
  UiTest::ShowAndWait(Form);
  const TRect cb = lb->CheckBoxRect(1);
  UiTest::MouseClick(lb, TPoint{cb.Left + 3, cb.Top + 3});
  EXPECT_TRUE(lb->IsItemChecked(1));
  EXPECT_EQ(lb->ItemIndex(), 1);
  const TRect r = lb->ItemRect(2);
  UiTest::MouseClick(lb, TPoint{r.Left + 80, r.Top + 5});  // beside the box: no check
  EXPECT_FALSE(lb->IsItemChecked(2));
  EXPECT_EQ(lb->ItemIndex(), 2);
  const QImage img = UiTest::Grab(Form);
  EXPECT_FALSE(img.isNull());
}

}  // namespace

namespace {

class PaintingTest : public WindowFixture {};

TEST_F(PaintingTest, SlidersAndRowsOnTheScreen) {
  auto* box = AddControl<TCustomLigScrollBox>(Form, Form, "box", 0, 0);
  box->SetSkinPaintMode(vadIndependent);
  box->SetColorThumb(RGB(200, 0, 0));
  box->SmoothScrollVer = false;
  box->VerVisibleItems = 10;
  box->SetAll(10, 1800, 50, 100);
  auto* lb = AddControl<TLigListBox>(Form, Form, "lb", 320, 0);
  for (const char* s : {"Alfa", "_Beta", "Gamma"}) lb->Items().Add(QString::fromUtf8(s));
  lb->SetItemIndex(0);
  UiTest::ShowAndWait(Form);
  const QImage img = UiTest::Grab(Form);
  ASSERT_FALSE(img.isNull());
  // The thumb in its colour, the black frame of the single border.
  const int tx = box->VerBtnX() + 2, ty = box->VerThumbY() + 1;
  EXPECT_EQ(UiTest::PixelAt(img, tx, ty), RGB(200, 0, 0));
  EXPECT_EQ(UiTest::PixelAt(img, 0, 100), TColor(clBlack));
  // The list: the current row differs from the rows below the last item.
  const TRect first = lb->ItemRect(0);
  const TColor empty = UiTest::PixelAt(img, 320 + 50, 150);
  EXPECT_EQ(empty, ColorToRGB(GetScrollBoxColor(lb, lb->BevelKind())));
  EXPECT_NE(UiTest::PixelAt(img, 320 + first.Right - 20, first.Top + 4), empty);
}

}  // namespace
