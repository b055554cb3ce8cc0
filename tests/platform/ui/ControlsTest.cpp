// Controls on real offscreen windows: alignment, painting of graphic children
// by their host, and mouse routing by hit test.
#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>
#include <QStringList>

#include "platform/ui/ExtCtrls.h"
#include "platform/ui/UiTest.h"

namespace {

// A graphic control that fills part of itself and logs its mouse input.
class TBox : public TGraphicControl {
public:
  explicit TBox(TComponent* AOwner) : TGraphicControl(AOwner) {}
  TColor Fill = clRed;
  TRect FillArea;  // empty: the whole control
  // May stay null, in which case the input is dropped. The list belongs to the test and must
  // outlive the box's input.
  QStringList* Log = nullptr;
  // Tests compare this with an earlier reading, since showing a window can paint a varying number
  // of times.
  int Paints = 0;
  // Draws in the box's own coordinates, where 0,0 is its top left corner wherever it lies in the
  // parent. An empty FillArea means the whole client rectangle.
  void Paint() override {
    ++Paints;
    Canvas().Brush().SetColor(Fill);
    Canvas().FillRect(FillArea.IsEmpty() ? ClientRect() : FillArea);
  }
  // X and Y arrive relative to the box. The suffix would show ssDouble in the shift state; the
  // expected double click log has none, and DblClick reports the second press instead.
  void MouseDown(TMouseButton B, TShiftState S, int X, int Y) override {
    Add(QStringLiteral("down %1,%2%3").arg(X).arg(Y).arg(S.Contains(ssDouble) ? " double" : ""));
  }
  void MouseUp(TMouseButton, TShiftState, int X, int Y) override { Add(QStringLiteral("up %1,%2").arg(X).arg(Y)); }
  void Click() override { Add(QStringLiteral("click")); }
  void DblClick() override { Add(QStringLiteral("dblclick")); }
  void MouseEnter() override { Add(QStringLiteral("enter")); }
  void MouseLeave() override { Add(QStringLiteral("leave")); }

private:
  // Puts the control's name first, so that several boxes can share one log and the order between
  // them stays visible.
  void Add(const QString& S) {
    if (Log) Log->append(Name() + QLatin1Char(' ') + S);
  }
};

// The form has no owner, so the test must free it, and that also frees what the form owns. The
// white background gives unpainted pixels a known colour.
TForm* NewForm(int W, int H) {
  TForm* f = Make<TForm>(nullptr);
  f->SetName(QStringLiteral("frmTest"));
  f->SetBounds(0, 0, W, H);
  f->SetColor(clWhite);
  return f;
}

TEST(Controls, GraphicControlInAlignedPanelPaintsWithExclusiveRightEdge) {
  TForm* form = NewForm(200, 150);
  auto* panel = Make<TPanel>(form);
  panel->SetName(QStringLiteral("pnlTop"));
  // Without a bevel, the pixels around the box show the panel's colour and no frame.
  panel->BevelOuter = bvNone;
  panel->SetColor(clWhite);
  panel->SetParent(form);
  panel->SetHeight(60);
  // alTop keeps the height of 60 and takes the width from the form, giving 0,0,200,60.
  panel->SetAlign(alTop);
  auto* box = Make<TBox>(form);
  box->SetName(QStringLiteral("box"));
  box->SetParent(panel);
  box->SetBounds(10, 10, 30, 20);
  // The area is local to the box at 10,10, so it covers columns 10 to 19 and rows 10 to 14 of the
  // panel.
  box->FillArea = Rect(0, 0, 10, 5);
  UiTest::ShowAndWait(form);
  EXPECT_EQ(panel->BoundsRect(), Rect(0, 0, 200, 60));

  // Must exist before the grab, so that the grab's drawing gets recorded.
  UiTest::PaintRecorder rec;
  const QImage img = UiTest::Grab(panel);
  struct {
    int X, Y;
    TColor Want;
  } pixels[] = {{10, 10, clRed}, {19, 14, clRed}, {20, 12, clWhite}, {15, 15, clWhite}, {9, 10, clWhite},
                {10, 9, clWhite}};
  // 10,10 and 19,14 are the first and last filled pixels. The other four lie just past the right,
  // bottom, left and top edges, so a fill one pixel too large or shifted by one fails.
  for (auto& p : pixels) EXPECT_EQ(UiTest::PixelAt(img, p.X, p.Y), p.Want) << p.X << "," << p.Y;

  const auto fills = rec.OfKind(TCanvasOp::FillRect, QStringLiteral("box"));
  // One grab must paint the box exactly once.
  ASSERT_EQ(fills.size(), 1u);
  // The recorded rectangle is in the box's coordinates, and Origin holds the box's place in the
  // panel. Adding the two gives the panel pixels tested above.
  EXPECT_EQ(fills[0].R, Rect(0, 0, 10, 5));
  EXPECT_EQ(fills[0].Origin, Point(10, 10));
  EXPECT_EQ(fills[0].BrushColor, clRed);

  // Hidden graphic controls are not painted at all.
  box->Hide();
  // Drops the fill recorded earlier, so that what is found next can come from the new grab alone.
  rec.Clear();
  UiTest::Grab(panel);
  EXPECT_TRUE(rec.OfKind(TCanvasOp::FillRect, QStringLiteral("box")).empty());
  EXPECT_EQ(UiTest::PixelAt(UiTest::Grab(panel), 10, 10), clWhite);
  form->Free();
}

TEST(Controls, GraphicChildrenPaintInZOrderClippedToTheirBounds) {
  TForm* form = NewForm(100, 100);
  auto* under = Make<TBox>(form);
  under->SetName(QStringLiteral("under"));
  under->SetParent(form);
  under->SetBounds(10, 10, 40, 40);
  under->Fill = clBlue;
  // Made after under, so it starts above it in the z-order.
  auto* over = Make<TBox>(form);
  over->SetName(QStringLiteral("over"));
  over->SetParent(form);
  over->SetBounds(30, 30, 10, 10);
  // Paints beyond its bounds: the clip keeps it inside.
  over->FillArea = Rect(-5, -5, 50, 50);
  UiTest::ShowAndWait(form);
  QImage img = UiTest::Grab(form);
  EXPECT_EQ(UiTest::PixelAt(img, 35, 35), clRed);
  // Unclipped, the fill of over would reach from 25 to 79 in both directions and turn this pixel,
  // 45,45 and 55,55 red. With the clip it stays within 30 to 39.
  EXPECT_EQ(UiTest::PixelAt(img, 29, 35), clBlue);
  EXPECT_EQ(UiTest::PixelAt(img, 45, 45), clBlue);
  EXPECT_EQ(UiTest::PixelAt(img, 55, 55), clWhite);
  // Now under is painted last and covers over completely.
  over->SendToBack();
  img = UiTest::Grab(form);
  EXPECT_EQ(UiTest::PixelAt(img, 35, 35), clBlue);
  form->Free();
}

TEST(Controls, AlignLaysOutTopBottomLeftRightThenClientWithMarginsAndPadding) {
  TForm* form = NewForm(300, 200);
  // The padding shrinks the 300 by 200 client area to 2,2,298,198 before the children are laid
  // out.
  form->Padding().SetBounds(2, 2, 2, 2);
  // Each row takes its strip from what the rows before it left. Top ends at 32 and bottom starts
  // at 178. Left has margins of 3, so it spans 5 to 55 across and 35 to 175 down, and uses up the
  // room to 58. Right starts at 258, and client gets the rest: 58,32,258,178.
  struct TCase {
    const char* Name;
    TAlign Align;
    int W, H;
    bool Margins;
    TRect Want;
  } cases[] = {
      {"top", alTop, 10, 30, false, Rect(2, 2, 298, 32)},
      {"bottom", alBottom, 10, 20, false, Rect(2, 178, 298, 198)},
      {"left", alLeft, 50, 10, true, Rect(5, 35, 55, 175)},
      {"right", alRight, 40, 10, false, Rect(258, 32, 298, 178)},
      {"client", alClient, 0, 0, false, Rect(58, 32, 258, 178)},
  };
  std::vector<TPanel*> panels;
  for (auto& c : cases) {
    auto* p = Make<TPanel>(form);
    p->SetName(QString::fromLatin1(c.Name));
    // The side that the alignment fixes is ignored: the top panel asks for a width of 10 and ends
    // up 296 wide. The other side is kept.
    p->SetBounds(0, 0, c.W, c.H);
    p->SetAlignWithMargins(c.Margins);
    p->SetParent(form);
    p->SetAlign(c.Align);
    panels.push_back(p);
  }
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(panels[i]->BoundsRect(), cases[i].Want) << cases[i].Name;

  // The widgets follow the computed bounds.
  EXPECT_EQ(panels[4]->Widget()->geometry(), QRect(58, 32, 200, 146));
  // A resize of the parent lays them out again.
  form->SetBounds(0, 0, 400, 200);
  // 400 less the padding of 2 on both sides.
  EXPECT_EQ(panels[0]->Width(), 396);
  EXPECT_EQ(panels[4]->BoundsRect(), Rect(58, 32, 358, 178));
  // Hidden aligned controls give their room back.
  panels[0]->Hide();
  // The room of the hidden top panel, 2 to 32, goes to the client panel, so its top moves up to
  // the padding.
  EXPECT_EQ(panels[4]->Top(), 2);
  form->Free();
}

TEST(Controls, AnchorsAndConstraintsFollowParentResize) {
  TForm* form = NewForm(200, 100);
  auto* stretch = Make<TBox>(form);
  stretch->SetParent(form);
  stretch->SetBounds(10, 10, 100, 20);
  // Anchored on both sides, the box keeps its distance to either edge and so changes its width.
  // The form grows by 60, and the right edge goes from 110 to 170.
  stretch->SetAnchors(akLeft | akTop | akRight);
  auto* corner = Make<TBox>(form);
  corner->SetParent(form);
  corner->SetBounds(150, 60, 30, 20);
  // Without left and top anchors the box moves and keeps its size: 150 + 60 = 210 and 60 + 40 =
  // 100.
  corner->SetAnchors(akRight | akBottom);
  auto* limited = Make<TPanel>(form);
  limited->SetParent(form);
  limited->Constraints().MaxWidth = 120;
  limited->Constraints().MinHeight = 15;
  // Both values break a constraint and are pulled back to it: 500 becomes 120 and 5 becomes 15.
  limited->SetBounds(0, 0, 500, 5);
  EXPECT_EQ(limited->Width(), 120);
  EXPECT_EQ(limited->Height(), 15);

  form->SetBounds(0, 0, 260, 140);
  EXPECT_EQ(stretch->BoundsRect(), Rect(10, 10, 170, 30));
  EXPECT_EQ(corner->BoundsRect(), Rect(210, 100, 240, 120));
  form->Free();
}

TEST(Controls, MouseGoesToTheTopmostEnabledGraphicChildWithCaptureAndClicks) {
  TForm* form = NewForm(200, 120);
  QStringList log;
  auto* a = Make<TBox>(form);
  a->SetName(QStringLiteral("a"));
  a->SetParent(form);
  a->SetBounds(10, 10, 50, 50);
  a->Log = &log;
  auto* b = Make<TBox>(form);
  b->SetName(QStringLiteral("b"));
  b->SetParent(form);
  b->SetBounds(40, 40, 50, 50);
  b->Log = &log;
  UiTest::ShowAndWait(form);

  UiTest::MouseClick(form, Point(45, 45));  // both overlap here: b is on top
  // The coordinates are local to b: 45 - 40 = 5. Click comes before the mouse up handler, so code
  // in Click runs while the release is still being handled.
  EXPECT_EQ(log, (QStringList{"b enter", "b down 5,5", "b click", "b up 5,5"}));

  // Pressed in a, released outside it: a keeps the capture, no click.
  log.clear();
  UiTest::MousePress(form, Point(20, 20));
  UiTest::MouseMove(form, Point(150, 100), Qt::LeftButton);
  UiTest::MouseRelease(form, Point(150, 100));
  // The pointer was still over b from the last click, hence "b leave" first. The release reaches a
  // with coordinates outside its bounds, 150 - 10 = 140 and 100 - 10 = 90, because the press
  // captured the mouse.
  EXPECT_EQ(log, (QStringList{"b leave", "a enter", "a down 10,10", "a leave", "a up 140,90"}));

  // A disabled control lets the click through to what lies below.
  log.clear();
  b->SetEnabled(false);
  UiTest::MouseClick(form, Point(45, 45));
  EXPECT_EQ(log, (QStringList{"a enter", "a down 35,35", "a click", "a up 35,35"}));

  log.clear();
  UiTest::MouseDoubleClick(form, Point(15, 15));
  // There is no "enter", because the pointer is still inside a after the previous click. The first
  // press gives a plain click, and the second gives a dblclick in its place.
  EXPECT_EQ(log, (QStringList{"a down 5,5", "a click", "a up 5,5", "a down 5,5", "a dblclick", "a up 5,5"}));
  form->Free();
}

TEST(Controls, ControlAtPosSkipsHiddenAndDisabledOnRequest) {
  TForm* form = NewForm(100, 100);
  auto* a = Make<TBox>(form);
  a->SetParent(form);
  a->SetBounds(0, 0, 50, 50);
  auto* w = Make<TPanel>(form);
  w->SetParent(form);
  w->SetBounds(0, 0, 20, 20);
  // The panel lies over a at this point, but windowed controls are considered only when the third
  // argument asks for them.
  EXPECT_EQ(form->ControlAtPos(Point(10, 10), false), a);
  EXPECT_EQ(form->ControlAtPos(Point(10, 10), false, true), w);
  EXPECT_EQ(form->ControlAtPos(Point(50, 10), false), nullptr);  // right edge is outside
  a->SetEnabled(false);
  // The point lies outside the panel and on the disabled a, which counts only if the second
  // argument allows disabled controls. A hidden control isn't found even then.
  EXPECT_EQ(form->ControlAtPos(Point(30, 30), false), nullptr);
  EXPECT_EQ(form->ControlAtPos(Point(30, 30), true), a);
  a->Hide();
  EXPECT_EQ(form->ControlAtPos(Point(30, 30), true), nullptr);
  form->Free();
}

TEST(Controls, ParentFontAndColourFlowDownUntilSetOnTheChild) {
  TForm* form = NewForm(100, 100);
  auto* panel = Make<TPanel>(form);
  panel->SetParent(form);
  auto* box = Make<TBox>(form);
  box->SetParent(panel);
  // Following the parent's colour is switched on explicitly here; the font is followed without
  // such a call.
  box->SetParentColor(true);
  form->Font().SetName(QStringLiteral("Arial"));
  EXPECT_EQ(panel->Font().Name(), QStringLiteral("Arial"));
  EXPECT_EQ(box->Font().Name(), QStringLiteral("Arial"));
  // Changing one property of the child's font ends its following of the parent's font altogether.
  // That is why a later change of the name to Tahoma doesn't reach the box.
  box->Font().SetSize(14);
  EXPECT_FALSE(box->ParentFont());
  form->Font().SetName(QStringLiteral("Tahoma"));
  EXPECT_EQ(box->Font().Name(), QStringLiteral("Arial"));
  // The box takes the colour from panel, its direct parent, which now has a colour of its own.
  panel->SetColor(clYellow);
  EXPECT_EQ(box->Color(), clYellow);
  form->Free();
}

TEST(Controls, FreeingAParentFreesItsChildrenBeforeItsWidget) {
  TForm* form = NewForm(100, 100);
  auto* panel = Make<TPanel>(form);
  panel->SetParent(form);
  auto* inner = Make<TPanel>(form);
  inner->SetParent(panel);
  auto* box = Make<TBox>(form);
  box->SetParent(inner);
  TWeakRef<TBox> boxRef(box);
  TWeakRef<TPanel> innerRef(inner);
  // The form owns all three controls, but freeing panel goes by parentage and takes inner and box
  // along. They must leave the form's component list too, or the form would free them again.
  panel->Free();
  EXPECT_FALSE(boxRef);
  EXPECT_FALSE(innerRef);
  EXPECT_EQ(form->ComponentCount(), 0);
  EXPECT_EQ(form->ControlCount(), 0);
  form->Free();
}

}  // namespace

#include <QScrollBar>

#include "platform/ui/ScrollBox.h"

namespace {

TEST(ScrollBox, BarsFollowTheChildrenAndScrollingMovesThem) {
  TForm* form = NewForm(200, 200);
  auto* box = Make<TScrollBox>(form);
  box->SetParent(form);
  box->SetBounds(0, 0, 100, 100);
  auto* far = Make<TPanel>(form);
  far->SetParent(box);
  far->SetBounds(10, 150, 50, 50);
  auto* mark = Make<TBox>(form);
  mark->SetName(QStringLiteral("mark"));
  mark->SetParent(box);
  mark->SetBounds(0, 160, 20, 20);
  UiTest::ShowAndWait(form);
  // The range is the lowest child edge: far ends at 150 + 50 = 200, mark at 180.
  EXPECT_EQ(box->VertScrollBar().Range(), 200);
  EXPECT_TRUE(box->VertScrollBar().IsScrollBarVisible());
  // The widest child ends at 60, which fits in the box even with the vertical bar shown. That bar
  // takes its width off the client area.
  EXPECT_FALSE(box->HorzScrollBar().IsScrollBarVisible());
  EXPECT_EQ(box->ClientWidth(), 100 - TScrollingWinControl::ScrollBarSize);

  struct {
    int Position, Want, FarTop;
  } steps[] = {{60, 60, 90}, {500, 100, 50}, {-5, 0, 150}};
  for (auto& s : steps) {
    box->VertScrollBar().SetPosition(s.Position);
    EXPECT_EQ(box->VertScrollBar().Position(), s.Want);
    EXPECT_EQ(far->Top(), s.FarTop);
    EXPECT_EQ(far->Widget()->geometry().top(), s.FarTop);
  }
  // The Qt scroll bar drives the same scrolling.
  QScrollBar* bar = nullptr;
  // Both bars are child widgets of the box, so the vertical one is told apart by its orientation.
  for (QScrollBar* b : box->Widget()->findChildren<QScrollBar*>())
    if (b->orientation() == Qt::Vertical) bar = b;
  ASSERT_NE(bar, nullptr);
  bar->setValue(30);
  EXPECT_EQ(box->VertScrollBar().Position(), 30);
  // 160 less the position of 30. Graphic children have no widget, so their own bounds have to
  // move.
  EXPECT_EQ(mark->Top(), 130);
  // A graphic child scrolled into view paints where it now is.
  box->ScrollInView(mark);
  // The box scrolls no further than needed: the bottom of mark meets the lower edge of the view,
  // which puts its top at 80.
  EXPECT_EQ(mark->Top() + mark->Height(), box->ClientHeight());
  const QImage img = UiTest::Grab(box);
  EXPECT_EQ(UiTest::PixelAt(img, 5, mark->Top() + 5), clRed);
  form->Free();
}

TEST(HintWindow, ShowsTheTextAtTheGivenPlace) {
  auto* hint = Make<THintWindow>(nullptr);
  const TRect r = hint->CalcHintRect(200, QStringLiteral("Podpowiedź dla pola"));
  EXPECT_GT(r.Width(), 20);
  // CalcHintRect gives a rectangle that starts at 0, so the offset is also the place on the
  // screen, and Left is 50.
  hint->ActivateHint(OffsetRect(r, 50, 60), QStringLiteral("Podpowiedź dla pola"));
  EXPECT_TRUE(hint->Showing());
  EXPECT_EQ(hint->Left(), 50);
  const QImage img = UiTest::Grab(hint);
  // The corner pixel belongs to the black border. The pixel checked next lies one step inside it
  // and has the background, with the system colour turned into RGB for the comparison.
  EXPECT_EQ(UiTest::PixelAt(img, 0, 0), clBlack);
  EXPECT_EQ(UiTest::PixelAt(img, 1, r.Height() - 2), ColorToRGB(clInfoBk));
  hint->ReleaseHandle();
  EXPECT_FALSE(hint->Showing());
  hint->Free();
}

}  // namespace

#include "platform/ui/PageControl.h"

namespace {

TEST(PageControl, OnePageShowsAtATimeAndTabsSwitchThem) {
  TForm* form = NewForm(300, 200);
  auto* pages = Make<TPageControl>(form);
  pages->SetParent(form);
  pages->SetAlign(alClient);
  std::vector<TTabSheet*> sheets;
  for (const char* caption : {"Dane", "Adres", "Uwagi"}) {
    auto* t = Make<TTabSheet>(form);
    t->SetCaption(QString::fromLatin1(caption));
    t->SetPageControl(pages);
    sheets.push_back(t);
  }
  QStringList log;
  // Runs after the switch, so ActivePage() is already the new page.
  pages->OnChange = [&](TObject*) { log << pages->ActivePage()->Caption(); };
  UiTest::ShowAndWait(form);
  EXPECT_EQ(pages->ActivePage(), sheets[0]);
  EXPECT_TRUE(sheets[0]->Showing());
  EXPECT_FALSE(sheets[1]->Showing());
  // The tabs take the strip at the top and a border of 2 surrounds the page: 300 by 200 leaves
  // 2,22,298,198.
  EXPECT_EQ(sheets[0]->BoundsRect(), Rect(2, 22, 298, 198));

  const TRect tab = pages->TabRect(2);
  UiTest::MouseClick(pages, Point(tab.Left + 3, tab.Top + 5));
  EXPECT_EQ(pages->ActivePage(), sheets[2]);
  EXPECT_TRUE(sheets[2]->Showing());
  EXPECT_FALSE(sheets[0]->Showing());

  bool allow = false;
  // allow is captured by reference, so the test can turn the veto on and off without a new
  // handler.
  pages->OnChanging = [&](TObject*, bool& Allow) { Allow = allow; };
  // The refused switch leaves the page as it is and adds nothing to the log, which is why the
  // final list has just two entries.
  pages->SetActivePageIndex(1);
  EXPECT_EQ(pages->ActivePage(), sheets[2]);
  allow = true;
  sheets[0]->SetTabVisible(false);
  // Going forward from index 2 wraps to 0, passes over it as hidden, and stops at 1.
  pages->SelectNextPage(true);  // skips the hidden tab
  EXPECT_EQ(pages->ActivePage(), sheets[1]);
  EXPECT_TRUE(pages->TabRect(0).IsEmpty());
  EXPECT_EQ(log, (QStringList{"Uwagi", "Adres"}));

  // Freeing the active page must pick another one. Sheet 0 is still hidden, so sheet 2 becomes
  // active, while the hidden one still counts as a page.
  sheets[1]->Free();
  EXPECT_EQ(pages->PageCount(), 2);
  EXPECT_EQ(pages->ActivePage(), sheets[2]);
  form->Free();
}

}  // namespace

namespace {

TEST(Controls, RepaintPaintsAtOnceOutsidePaintingAndIsOnlyAskedForInsideIt) {
  class TCounting : public TGraphicControl {
  public:
    using TGraphicControl::TGraphicControl;
    int Paints = 0;
    bool RepaintInside = false;
    void Paint() override {
      ++Paints;
      if (RepaintInside) Repaint();  // must not recurse
    }
  };
  TForm* form = NewForm(100, 100);
  auto* c = Make<TCounting>(form);
  c->SetParent(form);
  c->SetBounds(0, 0, 20, 20);
  UiTest::ShowAndWait(form);
  // The number of paints made by showing the window isn't fixed, so the checks count from here.
  const int before = c->Paints;
  c->Repaint();
  EXPECT_EQ(c->Paints, before + 1);
  c->RepaintInside = true;
  c->Repaint();
  // The paint runs once, although it calls Repaint() itself. An immediate inner repaint would go
  // on without end.
  EXPECT_EQ(c->Paints, before + 2);
  c->RepaintInside = false;
  UiTest::ProcessEvents();  // the repaint asked for inside runs now
  // A lower bound, because the event loop may paint more than once.
  EXPECT_GE(c->Paints, before + 3);
  form->Free();
}

// Two children far apart asked to repaint: Qt paints the window's region of
// the two, and a child between them (inside the region's bounding
// rectangle only) is left as it is drawn, not painted again.
TEST(Controls, AChildOutsideThePaintedRegionIsNotPaintedAgain) {
  TForm* form = NewForm(120, 60);
  TBox* boxes[3];
  const TColor fills[3] = {clRed, clBlue, clGreen};
  for (int i = 0; i < 3; ++i) {
    boxes[i] = Make<TBox>(form);
    boxes[i]->SetParent(form);
    // The boxes cover columns 0 to 19, 40 to 59 and 80 to 99. The bounding rectangle of the outer
    // two thus includes the middle one.
    boxes[i]->SetBounds(i * 40, 10, 20, 20);
    boxes[i]->Fill = fills[i];
  }
  UiTest::ShowAndWait(form);
  const int before[3] = {boxes[0]->Paints, boxes[1]->Paints, boxes[2]->Paints};
  boxes[0]->Invalidate();
  boxes[2]->Invalidate();
  UiTest::ProcessEvents();
  EXPECT_EQ(boxes[0]->Paints, before[0] + 1);
  EXPECT_EQ(boxes[1]->Paints, before[1]);
  EXPECT_EQ(boxes[2]->Paints, before[2] + 1);
  const QImage img = UiTest::Grab(form);
  // Samples the centre of each box: 10, 50 and 90 across. The middle one must still show its own
  // colour.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(UiTest::PixelAt(img, i * 40 + 10, 20), fills[i]) << i;
  form->Free();
}

}  // namespace
