// Menu items with the rights overlay, and the owner-drawn menu painter with
// its popup window on real offscreen windows.
#include <gtest/gtest.h>

#include <QMenu>
#include <QMenuBar>
#include <QStringList>

#include "Components/colour/LibColors.h"
#include "Components/edits/LibMenu2007.h"
#include "Components/edits/LigMenuItem.h"
#include "platform/ui/UiTest.h"

namespace {

// Exercises menu items in two groups. The first applies enable, block and hide calls to a small
// item tree and compares the state each item ends in. The second attaches the 2007 painter to
// menus, compares its measurements with sizes worked out from text widths, then shows popups and a
// menu bar and samples their pixels. Input is simulated, and the hover test runs on a manual
// clock. The painter and its colours are shared by the whole process, so the second group uses a
// fixture that resets them around each test.
struct TTree {
  TPopupMenu* Menu;
  TLigMenuItem* Parent;
  TLigMenuItem* A;
  TLigMenuItem* B;
};

// The menu is created with AOwner and the items with the menu, so one local owner in a test covers
// the whole tree. A comes before B under Parent, the order in which States prints them.
TTree MakeTree(TComponent* AOwner) {
  TTree t;
  t.Menu = Make<TPopupMenu>(AOwner);
  t.Parent = Make<TLigMenuItem>(t.Menu);
  t.A = Make<TLigMenuItem>(t.Menu);
  t.B = Make<TLigMenuItem>(t.Menu);
  t.Menu->Items()->Add(t.Parent);
  t.Parent->Add(t.A);
  t.Parent->Add(t.B);
  return t;
}

// Gives one pair of letters per item, in the order Parent, A, B: E or d for enabled or disabled, V
// or h for visible or hidden. "Eh dV dV" is a parent that is enabled but hidden, with both
// sub-items disabled yet visible. All three pointers must be set.
QString States(const TTree& t) {
  auto f = [](const TMenuItem* i) { return QStringLiteral("%1%2").arg(i->Enabled() ? 'E' : 'd').arg(i->Visible() ? 'V' : 'h'); };
  return f(t.Parent) + ' ' + f(t.A) + ' ' + f(t.B);
}

// The rows pin down one rule: sub-items are held off while the parent is disabled, blocked or
// hidden, and get their own state back only when none of these holds. In d, h, e, s the parent is
// enabled again at the third step but is still hidden, so A returns to E only at the last step,
// while B stays d because that was its own state.
TEST(LigMenuItem, BlockEnableHideShowSequences) {
  // Steps: "b"/"u" block/unblock, "e"/"d" enable/disable, "h"/"s" hide/show,
  // "V"/"v" BlockVis on/off, "B0" disables sub-item B; each sequence starts
  // with B disabled by the window.
  struct TCase {
    QStringList Steps;
    // The state after the last step only, in the format of States; states in between are not
    // checked.
    QString Want;
  } cases[] = {
      {{"d"}, "dV dV dV"},
      {{"d", "e"}, "EV EV dV"},               // B gets its own state back
      {{"h", "s"}, "EV EV dV"},
      {{"b"}, "dV dV dV"},
      {{"b", "e"}, "dV dV dV"},               // a block wins over Enabled
      {{"b", "u"}, "dV dV dV"},               // lifting it restores nothing
      {{"b", "u", "e"}, "EV EV dV"},
      {{"V"}, "Eh dV dV"},
      {{"V", "s"}, "Eh dV dV"},
      {{"V", "v", "s"}, "EV EV dV"},
      // Disabling and then hiding, or disabling twice, used to record the
      // disabled state the parent itself forced: the sub-items stayed off.
      {{"d", "h", "e", "s"}, "EV EV dV"},
      {{"d", "h", "s", "e"}, "EV EV dV"},
      {{"d", "d", "e"}, "EV EV dV"},
      {{"h", "h", "s"}, "EV EV dV"},
      {{"b", "h", "u", "e", "s"}, "EV EV dV"},
      {{"d", "h", "e"}, "Eh dV dV"},          // still hidden: still held off
  };
  for (const auto& c : cases) {
    // A new owner and tree for each row, so no saved state carries over from the row before.
    TComponent owner(nullptr);
    TTree t = MakeTree(&owner);
    // B must be off before the first step. Otherwise a parent that simply enabled all its
    // sub-items would pass as one that restores their own states.
    t.B->SetEnabled(false);
    for (const QString& s : c.Steps) {
      if (s == "b") t.Parent->SetBlocked(true);
      if (s == "u") t.Parent->SetBlocked(false);
      if (s == "e") t.Parent->SetEnabled(true);
      if (s == "d") t.Parent->SetEnabled(false);
      if (s == "h") t.Parent->Hide();
      if (s == "s") t.Parent->Show();
      if (s == "V") t.Parent->SetBlockVis(true);
      if (s == "v") t.Parent->SetBlockVis(false);
    }
    EXPECT_EQ(States(t), c.Want) << c.Steps.join(',').toStdString();
  }
}

TEST(LigMenuItem, WindowRightsBlockTheItemsItOwns) {
  // As a window built in code owns its menu items.
  TComponent owner(nullptr);
  // B is not set in this test, so States, which reads all three items, must not be called on this
  // tree.
  TTree t;
  t.Menu = Make<TPopupMenu>(&owner);
  // The items get the window as their owner here, not the menu as in MakeTree, because
  // SetControlsBlocked is called on that window.
  t.Parent = Make<TLigMenuItem>(&owner);
  t.A = Make<TLigMenuItem>(&owner);
  t.Menu->Items()->Add(t.Parent);
  t.Parent->Add(t.A);
  SetControlsBlocked(&owner, true);
  EXPECT_TRUE(t.Parent->Blocked());
  EXPECT_FALSE(t.Parent->Enabled());
  EXPECT_TRUE(t.A->Blocked());
  SetControlsBlocked(&owner, false);
  EXPECT_FALSE(t.Parent->Blocked());
  // A block also disables the item, and lifting it clears only the block. The item stays disabled
  // until SetEnabled(true), as in the rows "b", "u" and "b", "u", "e" above.
  EXPECT_FALSE(t.Parent->Enabled()) << "lifting a block restores nothing";
}

TEST(LigMenuItem, NestedItemsPassTheStateDown) {
  TComponent owner(nullptr);
  TTree t = MakeTree(&owner);
  // Sits two levels below Parent, so its state changes only if A passes on what it receives
  // itself.
  auto* grand = Make<TLigMenuItem>(t.Menu);
  t.A->Add(grand);
  t.Parent->SetEnabled(false);
  EXPECT_FALSE(grand->Enabled());
  t.Parent->SetEnabled(true);
  EXPECT_TRUE(t.A->Enabled());
  EXPECT_TRUE(grand->Enabled());
}

class Menu2007Test : public ::testing::Test {
protected:
  void SetUp() override {
    // Colours changed by an earlier test, such as the one that calls SetMenu2007Colors, would
    // otherwise shift the pixel values expected here.
    ResetMenu2007Colors();
    FreeMenu2007();
  }
  // Drops the painter together with settings made on it, such as DrawHints, which the measuring
  // test turns on and does not turn off.
  void TearDown() override { FreeMenu2007(); }
};

// AMenu becomes the owner and AParent the place in the tree; they differ for sub-items. Items are
// appended, so the order of the calls gives the indices used later with ItemRects and Selected.
TMenuItem* AddItem(TMenu* AMenu, TMenuItem* AParent, const QString& ACaption, const QString& AHint = QString(),
                   TShortCut AShortCut = 0) {
  auto* item = Make<TLigMenuItem>(AMenu);
  item->SetCaption(ACaption);
  item->Hint = AHint;
  item->ShortCut = AShortCut;
  AParent->Add(item);
  return item;
}

// Expected widths are measured with the same font rather than written as numbers, since they
// depend on the fonts installed. Pass the caption without its "&", as the mark for the access key
// adds no width.
int CaptionWidth(const QString& AText, int ASize, TFontStyles AStyle) {
  TFont f;
  f.SetName(QStringLiteral("Trebuchet MS"));
  f.SetSize(ASize);
  f.SetStyle(AStyle);
  return GetTextWidth(f, AText);
}

TEST_F(Menu2007Test, MeasuresItemsSeparatorsAndBandTitles) {
  TComponent owner(nullptr);
  auto* menu = Make<TPopupMenu>(&owner);
  TMenuItem* root = menu->Items();
  // "CUT," after one leading character marks a band title, which takes no room in the list. The
  // item "xCUT,y" below shows that the leading character need not be "&".
  TMenuItem* title = AddItem(menu, root, QStringLiteral("&CUT,Plik"));
  TMenuItem* plain = AddItem(menu, root, QStringLiteral("&Otwórz"));
  TMenuItem* withKey = AddItem(menu, root, QStringLiteral("Zapisz"), QString(), TextToShortCut("Ctrl+S"));
  TMenuItem* hinted = AddItem(menu, root, QStringLiteral("Drukuj"), QStringLiteral("Wydruk bieżącego widoku na drukarce"));
  TMenuItem* hidden = AddItem(menu, root, QStringLiteral("Ukryta"));
  hidden->SetVisible(false);
  TMenuItem* line = AddItem(menu, root, QStringLiteral("-"));
  // A caption of "-" with a hint is a header that shows the hint as its text, so it is measured
  // from that text and not as the plain 10 x 5 separator.
  TMenuItem* header = AddItem(menu, root, QStringLiteral("-"), QStringLiteral("Raporty"));
  TMenuItem* second = AddItem(menu, root, QStringLiteral("xCUT,y"));
  TMenuItem* sub = AddItem(menu, plain, QStringLiteral("Ostatnie"));
  // Called once the tree is complete; the check on sub shows that the handlers reach items below
  // the top level.
  ApplyMenu2007(menu, false);
  EXPECT_EQ(Menu2007HandlerOf(plain), TMenu2007Handler::Item);
  EXPECT_EQ(Menu2007HandlerOf(line), TMenu2007Handler::Separator);
  EXPECT_EQ(Menu2007HandlerOf(sub), TMenu2007Handler::Item);

  TBitmap scratch(1, 1);
  TCanvas& c = scratch.Canvas();
  auto measure = [&](TMenuItem* AItem) {
    // Starting from -1 makes a Measure that leaves the sizes unset fail, even for the items
    // expected to be 0 x 0.
    int w = -1, h = -1;
    Menu2007()->Measure(AItem, c, w, h);
    return std::pair{w, h};
  };
  c.Font().SetName(QStringLiteral("Trebuchet MS"));
  c.Font().SetSize(10);
  c.Font().SetStyle(fsBold);
  const int lineH = c.TextHeight(QStringLiteral("Otwórz"));
  // At the top level the width is 32 for the side band, the bold caption and 8 of padding; a
  // shortcut adds its own width and 8 more. The height is the bold line plus 9, so a line of 16
  // gives 25.
  struct TCase {
    TMenuItem* Item;
    int W, H;
  } cases[] = {
      {title, 0, 0},
      {second, 0, 0},
      {hidden, 0, 0},
      {plain, 32 + CaptionWidth("Otwórz", 10, fsBold) + 8, lineH + 9},
      {withKey, 32 + CaptionWidth("Zapisz", 10, fsBold) + CaptionWidth("Ctrl+S", 10, fsBold) + 8 + 8, lineH + 9},
      {hinted, 32 + CaptionWidth("Drukuj", 10, fsBold) + 8, lineH + 9},  // hints off
      {line, 10, 5},
      {sub, CaptionWidth("Ostatnie", 10, fsBold) + 8, lineH + 9},        // no band below the top level
  };
  for (const auto& k : cases) EXPECT_EQ(measure(k.Item), std::pair(k.W, k.H)) << k.Item->Caption().toStdString();
  // The header is expected in size 8, with 14 added to the width of its text and 12 to the height.
  c.Font().SetSize(8);
  EXPECT_EQ(measure(header), std::pair(c.TextWidth("Raporty") + 14, c.TextHeight("Raporty") + 12));

  Menu2007()->DrawHints = true;
  c.Font().SetStyle(0);
  const int hintW = c.TextWidth(hinted->Hint);
  const int hintH = c.TextHeight(hinted->Hint);
  // The wider of caption and hint decides, with 10 added to the hint. A caption of 50 and a hint
  // of 200 give 32 + 210 + 8 = 250. The hint also adds a line of its own to the height.
  EXPECT_EQ(measure(hinted), std::pair(32 + std::max(CaptionWidth("Drukuj", 10, fsBold), hintW + 10) + 8,
                                       lineH + hintH + 9));
  EXPECT_EQ(measure(plain).second, lineH + 9) << "an item without a hint adds no hint line";

  // Images widen the item and set its least height.
  auto* images = Make<TImageList>(&owner);
  // The images are wider than tall text needs and 40 high on purpose: the width grows by 24 + 13,
  // and a row of lineH + 9, say 25, is raised to 40.
  images->SetSize(24, 40);
  ApplyMenu2007(menu, false, images);
  EXPECT_EQ(measure(plain), std::pair(32 + CaptionWidth("Otwórz", 10, fsBold) + 8 + 24 + 13, 40));
}

TEST_F(Menu2007Test, RenderedPopupShowsItsSideBandWithTheTitle) {
  TComponent owner(nullptr);
  auto* menu = Make<TPopupMenu2007>(&owner);
  TMenuItem* root = menu->Items();
  AddItem(menu, root, QStringLiteral("CUT,Tarvo"));
  TMenuItem* open = AddItem(menu, root, QStringLiteral("Otwórz"));
  AddItem(menu, root, QStringLiteral("-"));
  TMenuItem* save = AddItem(menu, root, QStringLiteral("Zapisz"), QString(), TextToShortCut("Ctrl+S"));
  TMenuItem* off = AddItem(menu, root, QStringLiteral("Wyłączona"));
  off->SetEnabled(false);
  QStringList clicked;
  open->OnClick = [&](TObject*) { clicked << "open"; };
  off->OnClick = [&](TObject*) { clicked << "off"; };
  menu->Popup(100, 100);
  TMenu2007Popup* popup = menu->PopupWindow();
  ASSERT_TRUE(popup);
  // Lets the window system deliver the show events before the window is checked and grabbed.
  UiTest::ProcessEvents();
  ASSERT_TRUE(popup->Showing());
  const auto& rects = popup->ItemRects();
  // The title item keeps its entry with a height of 0, so indices into rects match the order of
  // the AddItem calls.
  ASSERT_EQ(rects.size(), 5u);
  EXPECT_EQ(rects[0].Height(), 0) << "the title item never shows";
  // The five rows are 0 to 4; the line checked below at Bottom - 3 is row 2, the middle one.
  EXPECT_EQ(rects[2].Height(), 5);
  EXPECT_EQ(popup->Height(), rects[4].Bottom);

  const QImage img = UiTest::Grab(popup);
  const int h = popup->Height();
  // The navy frame of the band, its gradient inside, the items right of it.
  EXPECT_EQ(UiTest::PixelAt(img, 0, h / 2), Menu2007SideBandFrame);
  // The band is 32 pixels wide, so its frame lies in columns 0 and 31 and the gradient in 1 to 30.
  EXPECT_EQ(UiTest::PixelAt(img, 31, h / 2), Menu2007SideBandFrame);
  // Allows 3 per channel, because the sampled rows lie next to the ends of the gradient and need
  // not have exactly the end colour.
  auto near = [](TColor A, TColor B) {
    int r1, g1, b1, r2, g2, b2;
    SplitColor(A, r1, g1, b1);
    SplitColor(B, r2, g2, b2);
    return std::abs(r1 - r2) <= 3 && std::abs(g1 - g2) <= 3 && std::abs(b1 - b2) <= 3;
  };
  EXPECT_TRUE(near(UiTest::PixelAt(img, 2, h - 2), Menu2007Colors().SideBand)) << "the gradient ends in the band colour";
  EXPECT_TRUE(near(UiTest::PixelAt(img, 2, 1), AdjustColor(Menu2007Colors().SideBand, 40)));
  EXPECT_EQ(UiTest::PixelAt(img, popup->Width() - 3, rects[1].Top + 2), Menu2007Background);
  // The rotated title: white pixels inside the band, in its lower part.
  int white = 0, whiteTop = h;
  for (int y = 0; y < h; ++y)
    for (int x = 1; x < 31; ++x)
      if (UiTest::PixelAt(img, x, y) == clWhite) {
        ++white;
        whiteTop = std::min(whiteTop, y);
      }
  // This count is needed for the next check to mean something: with no white pixel at all,
  // whiteTop would keep its start value h and still be above 0.
  EXPECT_GT(white, 20);
  EXPECT_GT(whiteTop, 0);
  // The separator line 2 pixels above its bottom.
  EXPECT_EQ(UiTest::PixelAt(img, 60, rects[2].Bottom - 3), Menu2007Lines);

  // Hovering selects, clicking a disabled item does nothing, clicking an
  // enabled one closes the window and clicks the item.
  UiTest::MouseMove(popup, Point(60, rects[3].Top + 4));
  // Index 3 is "Zapisz", as the hidden title counts as item 0.
  EXPECT_EQ(popup->Selected(), 3);
  UiTest::MouseClick(popup, Point(60, rects[4].Top + 4));
  EXPECT_TRUE(clicked.isEmpty());
  EXPECT_TRUE(popup->Showing());
  UiTest::MouseClick(popup, Point(60, rects[1].Top + 4));
  EXPECT_EQ(clicked, QStringList{"open"});
  EXPECT_FALSE(popup->Showing());
  (void)save;
}

TEST_F(Menu2007Test, SubMenusOpenBesideTheirItemAndEscapeCloses) {
  TComponent owner(nullptr);
  auto* menu = Make<TPopupMenu2007>(&owner);
  TMenuItem* root = menu->Items();
  TMenuItem* recent = AddItem(menu, root, QStringLiteral("Ostatnie"));
  TMenuItem* first = AddItem(menu, recent, QStringLiteral("plik1.csv"));
  AddItem(menu, root, QStringLiteral("Zamknij"));
  int opened = 0;
  first->OnClick = [&](TObject*) { ++opened; };
  menu->Popup(50, 50);
  TMenu2007Popup* popup = menu->PopupWindow();
  ASSERT_TRUE(popup);
  // An x of 50 is to the right of the 32 pixel band, so the click lands on the item itself.
  UiTest::MouseClick(popup, Point(50, popup->ItemRects()[0].Top + 3));
  TMenu2007Popup* sub = popup->SubPopup();
  ASSERT_TRUE(sub);
  EXPECT_TRUE(sub->Showing());
  // The sub-menu may overlap its parent by at most 2 pixels.
  EXPECT_GE(sub->Left(), popup->Left() + popup->Width() - 2);
  // Sub-menus have no side band, so their items start at the left edge.
  EXPECT_EQ(sub->ItemRects()[0].Left, 0);
  int w = 0, h = 0;
  TBitmap scratch(1, 1);
  Menu2007()->Measure(first, scratch.Canvas(), w, h);
  EXPECT_EQ(sub->ItemRects()[0].Height(), h);
  UiTest::MouseClick(sub, Point(20, 5));
  EXPECT_EQ(opened, 1);
  // Clicking an item in the sub-menu closes the parent popup as well, not just the window that was
  // clicked.
  EXPECT_FALSE(popup->Showing());
  // Esc closes a shown menu.
  menu->Popup(50, 50);
  // Fetched again after the second Popup, so the test does not rely on the first window being
  // reused.
  popup = menu->PopupWindow();
  ASSERT_TRUE(popup->Showing());
  UiTest::KeyClick(popup, Qt::Key_Escape, Qt::NoModifier, "\x1b");
  EXPECT_FALSE(popup->Showing());
  // One item and its sub-items can be attached on their own.
  auto* loose = Make<TLigMenuItem>(&owner);
  auto* child = Make<TLigMenuItem>(&owner);
  child->SetCaption(QStringLiteral("-"));
  loose->Add(child);
  ApplyMenu2007Item(loose, true);
  EXPECT_EQ(Menu2007HandlerOf(loose), TMenu2007Handler::Item);
  EXPECT_EQ(Menu2007HandlerOf(child), TMenu2007Handler::Separator);
}

TEST_F(Menu2007Test, HoverOpensAndClosesSubMenusAfterTheDelay) {
  // Time moves only through Advance, which makes the delays exact. The clock has to exist before
  // the menu is shown, so that the hover timers run on it.
  UiTest::ManualClock clock;
  TComponent owner(nullptr);
  auto* menu = Make<TPopupMenu2007>(&owner);
  TMenuItem* root = menu->Items();
  TMenuItem* recent = AddItem(menu, root, QStringLiteral("Ostatnie"));
  AddItem(menu, recent, QStringLiteral("plik1.csv"));
  AddItem(menu, root, QStringLiteral("Zamknij"));
  TMenuItem* more = AddItem(menu, root, QStringLiteral("Więcej"));
  AddItem(menu, more, QStringLiteral("Eksport"));
  more->SetEnabled(false);
  menu->Popup(50, 50);
  TMenu2007Popup* popup = menu->PopupWindow();
  ASSERT_TRUE(popup);
  const auto& rects = popup->ItemRects();
  auto hover = [&](int AIndex) { UiTest::MouseMove(popup, Point(40, rects[AIndex].Top + 3)); };
  // Gives the caption of the item whose sub-menu is open, or an empty string when none is, so a
  // step can expect either in one comparison.
  auto sub = [&]() -> QString { return popup->SubPopup() ? popup->SubPopup()->Root()->Caption() : QString(); };

  // The steps build on each other: each starts with the sub-menu and the pending delay the one
  // before left behind, so they cannot be reordered or run alone.
  struct Step {
    const char* What;
    int Hover;    // the item the mouse moves onto, -1 for no move
    int Advance;  // then the clock moves on by this many ms
    const char* Want;
  };
  // The first two steps advance d - 1 and then 1, which shows that the sub-menu opens at the full
  // delay and not a millisecond earlier. Half a delay on item 0 followed by a full one on item 1
  // opens nothing, so leaving an item drops its pending opening.
  const int d = TMenu2007Popup::SubMenuDelay;
  const Step steps[] = {
      {"resting on an item with sub-items, not yet", 0, d - 1, ""},
      {"the delay ends", -1, 1, "Ostatnie"},
      {"moving to a plain item keeps it for the delay", 1, d - 1, "Ostatnie"},
      {"then it closes", -1, 1, ""},
      {"passing over the item without resting opens nothing", 0, d / 2, ""},
      {"", 1, d, ""},
      {"a disabled item with sub-items never opens", 2, d * 2, ""},
      {"resting again opens again", 0, d, "Ostatnie"},
  };
  for (const Step& s : steps) {
    if (s.Hover >= 0) hover(s.Hover);
    clock.Advance(s.Advance);
    EXPECT_EQ(sub(), QString::fromUtf8(s.Want)) << s.What;
  }
  ASSERT_TRUE(popup->SubPopup());
  EXPECT_TRUE(popup->SubPopup()->Showing());
  // Closed while the sub-menu from the last step is still open, so CloseUp has to take that window
  // down too.
  popup->CloseUp();
  EXPECT_EQ(popup->SubPopup(), nullptr);
  EXPECT_EQ(clock.ActiveTimers(), 0) << "a closed menu leaves no timer running";
}

TEST_F(Menu2007Test, TheHighlightStaysInsideItsRoundedRegion) {
  struct Case {
    TRect R;
    int Corner;
    // Both ends are inclusive, while Right and Bottom of the rectangle are exclusive: a full row
    // of Rect(10, 20, 14, 22) is {10, 13}. Rows without pixels are left out, so an empty rectangle
    // expects an empty list.
    std::vector<std::pair<int, int>> Rows;  // the first and last pixel of each row
  };
  const Case cases[] = {
      {Rect(0, 0, 6, 4), 3, {{1, 4}, {0, 5}, {0, 5}, {1, 4}}},
      {Rect(10, 20, 14, 22), 0, {{10, 13}, {10, 13}}},
      {Rect(0, 0, 8, 8), 6, {{1, 6}, {1, 6}, {0, 7}, {0, 7}, {0, 7}, {0, 7}, {1, 6}, {1, 6}}},
      {Rect(0, 0, 0, 5), 3, {}},
  };
  for (const Case& c : cases) {
    const TRegion region = Menu2007RoundRegion(c.R, c.Corner);
    std::vector<std::pair<int, int>> rows;
    for (int y = c.R.Top; y < c.R.Bottom; ++y) {
      int first = -1, last = -1;
      // Looks one pixel past each side, so a region that spills over its rectangle gives a wrong
      // first or last value.
      for (int x = c.R.Left - 1; x <= c.R.Right; ++x)
        if (region.Contains(x, y)) {
          if (first < 0) first = x;
          last = x;
        }
      if (first >= 0) rows.emplace_back(first, last);
    }
    EXPECT_EQ(rows, c.Rows) << c.R.Width() << "x" << c.R.Height() << " corner " << c.Corner;
  }

  // Painted: the gradient fills the inside of the selected item and never
  // its corners.
  TComponent owner(nullptr);
  auto* menu = Make<TPopupMenu>(&owner);
  ApplyMenu2007(menu, false);
  TMenuItem* item = AddItem(menu, menu->Items(), QStringLiteral("Otwórz"));
  AddItem(menu, menu->Items(), QStringLiteral("Zamknij"));  // the band goes with the last item
  TBitmap bmp(200, 30);
  const TRect r = Rect(0, 0, 200, 30);
  Menu2007()->DrawMenuItem2007(item, bmp.Canvas(), r, true);
  const QImage& img = bmp.Image();
  // The highlighted face lies one pixel inside the item and starts after the band. In a 200 x 30
  // item the last column is 199 and the last row 29, so the face ends at 198 and 28.
  const int left = Menu2007BandWidth + 1, top = 1, right = 200 - 2, bottom = 30 - 2;
  for (auto [x, y] : {std::pair(left, top), std::pair(right, top), std::pair(left, bottom), std::pair(right, bottom)}) {
    const TColor corner = UiTest::PixelAt(img, x, y);
    EXPECT_TRUE(corner == Menu2007Background || corner == Menu2007Lines)
        << x << "," << y << ": the gradient never reaches a corner";
  }
  EXPECT_EQ(UiTest::PixelAt(img, left - 1, top + 5), Menu2007Background) << "nothing left of the face";
  int r1, g1, b1, r2, g2, b2;
  SplitColor(UiTest::PixelAt(img, left + 3, top + 1), r1, g1, b1);
  SplitColor(Menu2007Colors().Selection, r2, g2, b2);
  // Sampled slightly inside the corner, so the colour may already have moved a little along the
  // gradient; 9 is the limit for the three channels together.
  EXPECT_LE(std::abs(r1 - r2) + std::abs(g1 - g2) + std::abs(b1 - b2), 9)
      << "the gradient starts in the selection colour";
}

TEST_F(Menu2007Test, MainMenuBarIsPaintedInTheLibrarysLook) {
  // Created without an owner, so the test has to free it itself at the end; the menu is owned by
  // the form.
  TForm* form = Make<TForm>(nullptr);
  form->SetBounds(10, 10, 400, 150);
  auto* menu = Make<TMainMenu>(form);
  TMenuItem* file = AddItem(menu, menu->Items(), QStringLiteral("&Plik"));
  AddItem(menu, file, QStringLiteral("Otwórz"));
  TMenuItem* help = AddItem(menu, menu->Items(), QStringLiteral("Pomoc"));
  AddItem(menu, help, QStringLiteral("O programie"));
  ApplyMenu2007(menu, false);
  EXPECT_TRUE(menu->OwnerDraw);
  form->SetMenu(menu);
  // The bar has to be shown and laid out before its action geometry can be compared.
  UiTest::ShowAndWait(form);
  QMenuBar* bar = form->MenuBar();
  ASSERT_TRUE(bar);
  ASSERT_EQ(bar->actions().size(), 2);
  int w = 0, h = 0;
  TBitmap scratch(1, 1);
  Menu2007()->Measure(file, scratch.Canvas(), w, h);
  const QRect fileRect = bar->actionGeometry(bar->actions().at(0));
  EXPECT_EQ(fileRect.size(), QSize(w, h)) << "bar items take the painter's measure";
  QImage img(bar->size(), QImage::Format_RGB32);
  bar->render(&img);
  EXPECT_EQ(UiTest::PixelAt(img, fileRect.right() - 2, fileRect.top() + 2), Menu2007Background);
  // The bar items lie in a banded list: the band comes with the last one.
  const QRect helpRect = bar->actionGeometry(bar->actions().at(1));
  // The band takes the left part of the last item, so its frame colour is expected at the left
  // edge of "Pomoc" and not in "Plik".
  EXPECT_EQ(UiTest::PixelAt(img, helpRect.left(), helpRect.bottom()), Menu2007SideBandFrame);

  // The drop-downs are drawn by the painter too.
  QMenu* drop = bar->actions().at(0)->menu();
  // popup returns at once, unlike exec, so the test can go on to render the open menu.
  drop->popup(QPoint(20, 40));
  UiTest::ProcessEvents();
  QImage dropImg(drop->size(), QImage::Format_RGB32);
  drop->render(&dropImg);
  const QRect open = drop->actionGeometry(drop->actions().at(0));
  EXPECT_EQ(UiTest::PixelAt(dropImg, open.right() - 2, open.center().y()), Menu2007Background);
  drop->close();
  form->Free();
}

TEST_F(Menu2007Test, ColoursReplaceOnlyWhatIsGiven) {
  // A copy and not a reference, so it still holds the default colours after the call below.
  const TMenu2007Colors before = Menu2007Colors();
  // Zero means "keep the current colour", so black, which is RGB(0, 0, 0) and therefore 0, cannot
  // be set this way.
  SetMenu2007Colors(0, RGB(1, 2, 3), 0, RGB(4, 5, 6), 0, 0);
  EXPECT_EQ(Menu2007Colors().Text, before.Text);
  EXPECT_EQ(Menu2007Colors().ImageStart, RGB(1, 2, 3));
  EXPECT_EQ(Menu2007Colors().ImageEnd, before.ImageEnd);
  EXPECT_EQ(Menu2007Colors().Selection, RGB(4, 5, 6));
  // The default start colour of the image strip is derived: a base colour passed through
  // AdjustColor with -24.
  EXPECT_EQ(before.ImageStart, AdjustColor(RGB(233, 238, 238), -24));
}

}  // namespace
