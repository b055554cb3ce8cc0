// The page control on real windows: page changes and their events, tabs,
// removal, new pages and painting.
#include <gtest/gtest.h>

#include <vector>

#include "Components/colour/LibColors.h"
#include "Components/monit/LigAdvPages.h"
#include "platform/ui/UiTest.h"

namespace {

// Drives a page control on a real form through its setters, mouse clicks and key strokes, and
// compares the active page, event order, tab geometry and painted pixels with fixed results. The
// fixture builds the form, the control and its pages, and the handlers it installs append to
// Events as text. Front reads the child order by itself, so a test can check that the page
// reported as active is also the one in front. Skin settings are shared by the whole program and
// the fixture resets them first, so a test that changes colours has to do so after creating its
// fixture.
struct TPagesForm {
  TLigForm* Form = nullptr;
  TLigAdvPages* Pages = nullptr;
  std::vector<TLigAdvPage*> Page;
  std::vector<QString> Events;

  // The handlers capture this, so a fixture must stay where it was built and not be copied or
  // moved. Pass false for AShow when a test needs no visible window.
  explicit TPagesForm(int ACount, bool AShow = true) {
    ResetSkinSettings();
    Form = Make<TLigForm>(nullptr);
    Form->SetName(QStringLiteral("frmPages"));
    Form->SetBounds(0, 0, 400, 300);
    Pages = Make<TLigAdvPages>(Form);
    Pages->SetName(QStringLiteral("pcMain"));
    Pages->SetParent(Form);
    Pages->SetBounds(0, 0, 300, 200);
    for (int i = 0; i < ACount; ++i) {
      auto* p = Make<TLigAdvPage>(Form);
      p->SetName(QStringLiteral("ts%1").arg(i));
      p->SetAdvPages(Pages);
      p->SetCaption(QStringLiteral("Strona %1").arg(i));
      p->OnEnterPage = [this](TObject* S, TLigAdvPage*) { Events.push_back("enter " + Name(S)); };
      p->OnExitPage = [this](TObject* S, TLigAdvPage*) { Events.push_back("exit " + Name(S)); };
      Page.push_back(p);
    }
    // Set after the pages are attached, so attaching them records no change. Showing the form
    // comes later and may still record events, so tests clear Events before comparing.
    Pages->OnChangePage = [this](TObject*) { Events.push_back(QStringLiteral("change")); };
    if (AShow) UiTest::ShowAndWait(Form);
  }
  // Members are destroyed after this body, so Events still exists if a handler runs while the form
  // is being freed.
  ~TPagesForm() { Form->Free(); }
  static QString Name(TObject* S) { return dynamic_cast<TComponent*>(S)->Name(); }
  // The page shown: the topmost page child.
  TLigAdvPage* Front() const {
    // Goes from the highest child index down, because later children lie in front. The cast skips
    // children that are not pages.
    for (int i = Pages->ControlCount() - 1; i >= 0; --i)
      if (auto* p = dynamic_cast<TLigAdvPage*>(Pages->Controls(i))) return p;
    return nullptr;
  }
};

TEST(LigAdvPages, ActivePageIndexIsClamped) {
  struct TCase {
    int Set, Expected;
  };
  // With three pages, 7 is cut to the last index 2 and -1 is raised to 0. A new fixture per case
  // keeps one selection from influencing the next.
  for (const TCase c : {TCase{7, 2}, TCase{-1, 0}, TCase{1, 1}, TCase{2, 2}}) {
    TPagesForm f(3);
    f.Pages->SetActivePageIndex(c.Set);
    EXPECT_EQ(f.Pages->ActivePageIndex(), c.Expected) << c.Set;
    EXPECT_EQ(f.Pages->ActivePage(), f.Page[size_t(c.Expected)]);
    EXPECT_EQ(f.Front(), f.Page[size_t(c.Expected)]);
  }
  TPagesForm empty(0);
  empty.Pages->SetActivePageIndex(4);
  // An empty control reports index 0 but a null page, so index 0 alone does not prove that a page
  // exists.
  EXPECT_EQ(empty.Pages->ActivePageIndex(), 0);
  EXPECT_EQ(empty.Pages->ActivePage(), nullptr);
}

TEST(LigAdvPages, ChangeEventsAndRefusal) {
  TPagesForm f(3);
  f.Pages->SetActivePage(f.Page[0]);
  f.Events.clear();
  f.Pages->SetActivePage(f.Page[2]);
  // The order matters: the old page is left, the new one entered, and the control reports the
  // change last.
  EXPECT_EQ(f.Events, (std::vector<QString>{"exit ts0", "enter ts2", "change"}));
  EXPECT_EQ(f.Form->ActiveControl(), f.Page[2]);

  // Disabled pages raise no enter or exit events.
  f.Events.clear();
  // A disabled page can still be selected. Page 2 is enabled and so reports its exit, while page 1
  // stays silent on entry.
  f.Page[1]->SetEnabled(false);
  f.Pages->SetActivePage(f.Page[1]);
  EXPECT_EQ(f.Events, (std::vector<QString>{"exit ts2", "change"}));

  int asked = 0;
  // Both setters must ask this handler before changing anything. After two refusals page 1 is
  // still active and in front, and no event has been recorded.
  f.Pages->OnChanging = [&](TObject*, bool& Allow) {
    ++asked;
    Allow = false;
  };
  f.Events.clear();
  f.Pages->SetActivePage(f.Page[0]);
  f.Pages->SetActivePageIndex(2);
  EXPECT_EQ(asked, 2);
  EXPECT_TRUE(f.Events.empty());
  EXPECT_EQ(f.Pages->ActivePageIndex(), 1);
  EXPECT_EQ(f.Front(), f.Page[1]);
}

TEST(LigAdvPages, TabBarHeightFollowsTheFont) {
  TPagesForm f(1, false);
  struct TCase {
    int Height, Bar;
  };
  // The results fit the font size plus 9 with a minimum of 21: 13 gives 22 and 20 gives 29, while
  // 8 would give 17 and is raised to 21.
  for (const TCase c : {TCase{-11, 21}, TCase{-8, 21}, TCase{-12, 21}, TCase{-13, 22}, TCase{-20, 29}}) {
    f.Pages->Font().SetHeight(c.Height);
    EXPECT_EQ(f.Pages->TabBarHeight(), c.Bar) << c.Height;
  }
}

TEST(LigAdvPages, TabHitTests) {
  TPagesForm f(3);
  // Taken while all three tabs are visible; t1.Left is used again below as the place tab 2 moves
  // to.
  const TRect t0 = f.Pages->GetTabRect(0), t1 = f.Pages->GetTabRect(1), t2 = f.Pages->GetTabRect(2);
  EXPECT_EQ(t0.Left, 1 + 5);  // BorderWidth 1
  EXPECT_EQ(t0.Right, t1.Left);
  EXPECT_EQ(t0.Top, 2);
  EXPECT_EQ(t0.Bottom, f.Pages->TabBarHeight() + 3);
  struct TCase {
    int X, Y;
    int Expected;  // -1: no page
  };
  // Right and bottom edges still belong to a tab, so the corner of t2 hits page 2 and one pixel
  // further right hits nothing.
  const TCase cases[] = {
      {t0.Left, t0.Top, 0},          {(t0.Left + t0.Right) / 2, 10, 0}, {t0.Right, 10, 1},  // shared edge: right tab
      {t2.Right, t2.Bottom, 2},      {t2.Right + 1, 10, -1},           {t0.Left - 1, 10, -1},
      {t1.Left + 3, t1.Bottom + 1, -1},
  };
  for (const TCase& c : cases) {
    TLigAdvPage* hit = f.Pages->PageAtTab(c.X, c.Y);
    EXPECT_EQ(hit, c.Expected < 0 ? nullptr : f.Page[size_t(c.Expected)]) << c.X << "," << c.Y;
  }
  // A click on a tab selects its page.
  UiTest::MouseClick(f.Pages, TPoint{(t2.Left + t2.Right) / 2, 10});
  EXPECT_EQ(f.Pages->ActivePageIndex(), 2);

  // A locked tab keeps no room and no hit; unlocking leaves it hidden.
  f.Page[1]->SetBlockTabVis(true);
  EXPECT_FALSE(f.Page[1]->TabVisible());
  EXPECT_EQ(f.Pages->GetTabRect(1).Width(), 0);
  // With tab 1 at zero width, tab 2 starts where tab 1 used to.
  EXPECT_EQ(f.Pages->GetTabLeft(2), t1.Left);
  EXPECT_EQ(f.Pages->PageAtTab(t1.Left, 10), f.Page[2]);
  f.Page[1]->SetBlockTabVis(false);
  EXPECT_FALSE(f.Page[1]->TabVisible());
  // Unlocking only permits showing the tab again; it takes this separate call to bring it back.
  f.Page[1]->SetTabVisible(true);
  EXPECT_TRUE(f.Page[1]->TabVisible());
}

TEST(LigAdvPages, CtrlTabWrapsThroughThePages) {
  TPagesForm f(3);
  f.Pages->SetActivePageIndex(1);
  // Starting from page 1, the third page is followed by the first. The keys go to the form, not to
  // the page control.
  const int seq[] = {2, 0, 1};
  for (const int expected : seq) {
    UiTest::KeyClick(f.Form, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(f.Pages->ActivePageIndex(), expected);
  }
  // Qt reports Tab with Shift as Key_Backtab. Going back from 1 gives 0, then wraps to 2.
  UiTest::KeyClick(f.Form, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(f.Pages->ActivePageIndex(), 0);
  UiTest::KeyClick(f.Form, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(f.Pages->ActivePageIndex(), 2);
}

TEST(LigAdvPages, GetPageErrorsAndRemoval) {
  TPagesForm f(3);
  try {
    // A bad index throws when there are pages, but the empty control below returns null for the
    // same index.
    f.Pages->GetPage(5);
    ADD_FAILURE() << "no error";
  } catch (const Exception& E) {
    EXPECT_EQ(E.Message(), QStringLiteral("[TLigAdvPages.GetPage] Invalid page index: 5"));
  }
  TPagesForm none(0);
  EXPECT_EQ(none.Pages->GetPage(5), nullptr);

  f.Pages->SetActivePageIndex(2);
  // Freeing the active last page moves the selection to the new last one. The Page vector keeps
  // its old pointer, which must not be used from here on.
  f.Page[2]->Free();
  EXPECT_EQ(f.Pages->PageCount(), 2);
  EXPECT_EQ(f.Pages->ActivePageIndex(), 1);
  EXPECT_EQ(f.Front(), f.Page[1]);

  f.Pages->SetActivePageIndex(0);
  f.Events.clear();
  f.Page[0]->Free();
  // The index stays 0 but now means the former second page, which moved up. This replacement
  // raises no events.
  EXPECT_EQ(f.Pages->ActivePageIndex(), 0);
  EXPECT_EQ(f.Pages->ActivePage(), f.Page[1]);
  EXPECT_EQ(f.Front(), f.Page[1]);
  EXPECT_TRUE(f.Events.empty());
}

TEST(LigAdvPages, NewPagesAreNamedAndOwned) {
  TPagesForm f(0);
  // Owned by the form but never attached to the control, so its name counts even though the
  // control has no pages. The new page gets 5, not the first free number.
  auto* extra = Make<TLigAdvPage>(f.Form);
  extra->SetName(QStringLiteral("TabSheet4"));
  TLigAdvPage* p = f.Pages->AddNewPage();
  EXPECT_EQ(p->Name(), QStringLiteral("TabSheet5"));
  EXPECT_EQ(p->Caption(), QStringLiteral("TabSheet5"));
  EXPECT_EQ(p->Owner(), f.Form);
  EXPECT_EQ(f.Pages->ActivePage(), p);
  EXPECT_EQ(p->Align(), alClient);

  // Without a form the control owns its pages (freed with it).
  auto* loose = Make<TLigAdvPages>(nullptr);
  TLigAdvPage* q1 = loose->AddNewPage();
  TLigAdvPage* q2 = loose->AddNewPage();
  EXPECT_EQ(q1->Owner(), loose);
  EXPECT_EQ(q1->Name(), QStringLiteral("TabSheet1"));
  EXPECT_EQ(q2->Name(), QStringLiteral("TabSheet2"));
  EXPECT_EQ(loose->ActivePageIndex(), 1);
  // Created without an owner, so it has to be freed by hand; q1 and q2 are invalid afterwards.
  loose->Free();
}

TEST(LigAdvPages, PagesFillTheAreaBelowTheBarAndTheActiveTabIsOutlined) {
  TPagesForm f(2);
  SkinSettings().ColorFrame = RGB(200, 0, 0);
  SkinSettings().ColorTab = RGB(250, 250, 250);
  // Both page colours are equal, which makes the gradient flat and lets a probe expect one exact
  // colour.
  SkinSettings().ColorPageA = RGB(230, 230, 230);
  SkinSettings().ColorPageB = RGB(230, 230, 230);
  f.Pages->SetActivePageIndex(1);
  const int bh = f.Pages->TabBarHeight();
  // The control is 300 by 200, so the page leaves one pixel at the left and right and two at the
  // bottom.
  EXPECT_EQ(f.Page[1]->BoundsRect(), Rect(1, bh, 299, 198));
  // The control sits at 0,0 on the form, so its coordinates can be used directly in the image.
  const QImage img = UiTest::Grab(f.Form);
  const int x1 = f.Pages->GetTabLeft(1), x2 = f.Pages->GetTabRight(1);
  struct TProbe {
    int X, Y;
    TColor Expected;
  };
  const TProbe probes[] = {
      {x1, 10, RGB(200, 0, 0)},            // left side of the outline
      {x2, 10, RGB(200, 0, 0)},            // right side
      {(x1 + x2) / 2, 2, RGB(200, 0, 0)},  // top
      {x1 + 1, 3, RGB(200, 0, 0)},         // the cut corner
      {x1 + 4, 5, MixColors(RGB(250, 250, 250), clWhite)},
      {(x1 + x2) / 2, bh, RGB(230, 230, 230)},  // no frame under the own tab
      {f.Pages->GetTabLeft(0) + 3, bh, RGB(200, 0, 0)},
  };
  for (const TProbe& p : probes) EXPECT_EQ(UiTest::PixelAt(img, p.X, p.Y), p.Expected) << p.X << "," << p.Y;
  ResetSkinSettings();
}

}  // namespace

namespace {

TEST(LigAdvPages, ColoursFollowTheSkinUnlessIndependent) {
  TPagesForm f(0);
  SkinSettings().ColorBg1 = RGB(0, 0, 0);
  SkinSettings().ColorBg2 = RGB(255, 255, 255);
  using TGet = TColor (TLigAdvPages::*)() const;
  using TSet = void (TLigAdvPages::*)(TColor);
  struct TCase {
    TGet Get;
    TSet Set;
  };
  const TCase cases[] = {
      {&TLigAdvPages::ColorBg1, &TLigAdvPages::SetColorBg1},     {&TLigAdvPages::ColorBg2, &TLigAdvPages::SetColorBg2},
      {&TLigAdvPages::ColorFrame, &TLigAdvPages::SetColorFrame}, {&TLigAdvPages::ColorPageA, &TLigAdvPages::SetColorPageA},
      {&TLigAdvPages::ColorPageB, &TLigAdvPages::SetColorPageB}, {&TLigAdvPages::ColorTab, &TLigAdvPages::SetColorTab},
  };
  for (const TCase& c : cases) {
    const TColor skin = (f.Pages->*c.Get)();
    (f.Pages->*c.Set)(RGB(1, 2, 3));
    // In skin mode the setter has no visible effect; the same call counts once the mode is
    // independent.
    EXPECT_EQ((f.Pages->*c.Get)(), skin);
    f.Pages->SetSkinPaintMode(vadIndependent);
    (f.Pages->*c.Set)(RGB(1, 2, 3));
    EXPECT_EQ((f.Pages->*c.Get)(), RGB(1, 2, 3));
    // Passing through skin mode drops the own colour: back in independent mode the getter returns
    // the skin's value, not 1, 2, 3.
    f.Pages->SetSkinPaintMode(vadSkin);
    f.Pages->SetSkinPaintMode(vadIndependent);
    EXPECT_EQ((f.Pages->*c.Get)(), skin);
    // Skin mode must be restored for the next case and for the gradient check after the loop.
    f.Pages->SetSkinPaintMode(vadSkin);
  }
  // Without pages the whole area below the bar is the Bg1 to Bg2 gradient.
  const QImage img = UiTest::Grab(f.Pages);
  const int y = f.Pages->TabBarHeight() + 20;
  // The blend runs from left to right over about 300 pixels: x 5 gives roughly 4 of 255 and x 290
  // roughly 246, hence the limits 10 and 245.
  EXPECT_LT(GetRValue(UiTest::PixelAt(img, 5, y)), 10);
  EXPECT_GT(GetRValue(UiTest::PixelAt(img, 290, y)), 245);
  ResetSkinSettings();
}

TEST(LigAdvPages, PlainPanelOnAPageContinuesItsGradient) {
  TPagesForm f(1);
  SkinSettings().ColorPageA = RGB(0, 0, 0);
  SkinSettings().ColorPageB = RGB(200, 200, 200);
  auto* plain = Make<TLigPanel>(f.Form);
  plain->SetName(QStringLiteral("pPlain"));
  plain->SetParent(f.Page[0]);
  // Row 0 is probed below, so no bevel may cover the panel's edge.
  plain->BevelOuter = bvNone;
  plain->SetBounds(10, 20, 50, 100);
  // The page blends from ColorPageA to ColorPageB over its upper half only. With a half of 88,
  // panel row 0 is page row 20 and gives 20 * 200 / 88 = 45.45, cut to 45.
  const int half = f.Page[0]->Height() / 2;
  const QImage img = UiTest::Grab(plain);
  // Row r of the panel is row 20 + r of the page: the truncated blend, then the bottom colour.
  for (const int r : {0, 10, 40}) {
    const int v = int((20 + r) * 200.0 / half);
    EXPECT_EQ(UiTest::PixelAt(img, 5, r), RGB(v, v, v)) << r;
  }
  // Five rows past the middle of the page, where the blend has ended.
  EXPECT_EQ(UiTest::PixelAt(img, 5, half - 20 + 5), RGB(200, 200, 200));
  ResetSkinSettings();
}

}  // namespace
