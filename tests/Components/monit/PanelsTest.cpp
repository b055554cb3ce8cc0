// Panels, the group box and the status-bar notice on real windows.
#include <gtest/gtest.h>

#include <functional>

#include "Components/colour/LibColors.h"
#include "Components/controls/LigGroupBox.h"
#include "Components/controls/LigMarkup.h"
#include "Components/controls/LigPanel.h"
#include "Components/monit/Tools.Notify.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/UiTest.h"

namespace {

// Frees the form when the test body ends, also when a failed ASSERT returns early. It holds a
// plain pointer and has no copy protection, so a copied guard would free the same form twice.
struct TFormGuard {
  TCustomForm* Form;
  ~TFormGuard() {
    if (Form) Form->Free();
  }
};

// The skin settings are global, so they are reset first to keep one test's skin out of the next. A
// test that wants its own skin has to set it after this call. The form has no owner, so the caller
// must free it, which the tests leave to TFormGuard.
TLigForm* NewForm(const char* AName) {
  ResetSkinSettings();
  auto* form = Make<TLigForm>(nullptr);
  form->SetName(QString::fromLatin1(AName));
  form->SetBounds(0, 0, 400, 300);
  return form;
}

// Owner and parent are given separately because they mean different things: the owner decides who
// frees the control, the parent where it is shown. Several tests own a control by the form and
// place it in a panel.
template <class T>
T* AddTo(TComponent* AOwner, TWinControl* AParent, const QString& AName) {
  T* c = Make<T>(AOwner);
  c->SetName(AName);
  c->SetParent(AParent);
  return c;
}

TEST(LigPanel, EnabledVisibleBlockedTable) {
  struct TCase {
    const char* Name;
    // Run once on a newly made panel; the two flags below are what must hold after the last step.
    std::function<void(TLigPanel&)> Steps;
    bool Enabled, Visible;
  };
  // Enabled and Visible vary independently here: blocking alters the first and leaves the second,
  // BlockVis the reverse. BlockVis acts as a lock over the panel's own visibility, so lifting it
  // brings back whatever Hide or Show left: after Hide the panel stays hidden.
  const TCase cases[] = {
      {"fresh", [](TLigPanel&) {}, true, true},
      {"blocked", [](TLigPanel& p) { p.SetBlocked(true); }, false, true},
      {"enabled while blocked stays off", [](TLigPanel& p) { p.SetBlocked(true); p.SetEnabled(true); }, false, true},
      {"unblocked after that keeps the stored off",
       [](TLigPanel& p) { p.SetBlocked(true); p.SetEnabled(true); p.SetBlocked(false); }, false, true},
      // Blocking re-applies Enabled, which stores it off; unblocking keeps that.
      {"blocked, unblocked", [](TLigPanel& p) { p.SetBlocked(true); p.SetBlocked(false); }, false, true},
      {"blocked, unblocked, enabled",
       [](TLigPanel& p) { p.SetBlocked(true); p.SetBlocked(false); p.SetEnabled(true); }, true, true},
      {"disabled then unblocked", [](TLigPanel& p) { p.SetEnabled(false); p.SetBlocked(false); }, false, true},
      {"block-hidden", [](TLigPanel& p) { p.SetBlockVis(true); }, true, false},
      {"toggle under BlockVis stays hidden", [](TLigPanel& p) { p.SetBlockVis(true); p.Toggle(); }, true, false},
      {"toggle twice", [](TLigPanel& p) { p.Toggle(); p.Toggle(); }, true, true},
      {"hidden, unlocked", [](TLigPanel& p) { p.Hide(); p.SetBlockVis(true); p.SetBlockVis(false); }, true, false},
      {"unlocked and shown", [](TLigPanel& p) { p.SetBlockVis(true); p.SetBlockVis(false); p.Show(); }, true, true},
  };
  // Each row gets its own form and panel, so no stored state carries over from the row before.
  for (const TCase& c : cases) {
    TLigForm* form = NewForm("frmPanels");
    TFormGuard guard{form};
    auto* p = AddTo<TLigPanel>(form, form, QStringLiteral("pMain"));
    c.Steps(*p);
    EXPECT_EQ(p->Enabled(), c.Enabled) << c.Name;
    EXPECT_EQ(p->Visible(), c.Visible) << c.Name;
    // The platform's own state follows.
    EXPECT_EQ(p->TControl::Enabled(), c.Enabled) << c.Name;
    // The qualified call reads the base class's value, so a state kept by TLigPanel alone would
    // not pass.
    EXPECT_EQ(p->TControl::Visible(), c.Visible) << c.Name;
  }
}

TEST(LigPanel, BlockedReachesOwnedControls) {
  TLigForm* form = NewForm("frmPanels");
  TFormGuard guard{form};
  auto* outer = AddTo<TLigPanel>(form, form, QStringLiteral("pOuter"));
  auto* inner = AddTo<TLigPanel>(outer, outer, QStringLiteral("pInner"));
  // Owned by the outer panel but placed in the inner one, so owner and parent differ for the box.
  auto* box = AddTo<TLigGroupBox>(outer, inner, QStringLiteral("gbInner"));
  outer->SetBlocked(true);
  EXPECT_TRUE(inner->Blocked());
  EXPECT_TRUE(box->Blocked());
  EXPECT_FALSE(box->Enabled());
  // Unblocking clears Blocked on both controls again. Enabled is not checked afterwards, since a
  // panel that was blocked keeps its stored off, as the table above shows.
  outer->SetBlocked(false);
  EXPECT_FALSE(inner->Blocked());
  EXPECT_FALSE(box->Blocked());
}

// The inset is the sum of margin, padding, border width and either the bevels or the frame. Border
// 2 with two bevels gives 2 + 1 + 1 = 4. With fsLine the bevels stop counting, so the inset is 1
// and not 2. Border 1 with a thick frame gives 1 + 2 = 3, and margin 5, padding 3 and a line give
// 9. bsSingle differs: it takes 4 off the width and height and leaves the origin at 0.
TEST(LigPanel, ClientRectTable) {
  struct TCase {
    int BorderWidth;
    TBevelCut Outer, Inner;
    TFrameStyle Frame;
    TFormBorderStyle Border;
    int M, P;  // every margin, every padding
    TRect Expected;
  };
  // The panel is 200 x 100.
  const TCase cases[] = {
      {0, bvNone, bvNone, fsNone, bsNone, 0, 0, Rect(0, 0, 200, 100)},
      {0, bvRaised, bvNone, fsNone, bsNone, 0, 0, Rect(1, 1, 199, 99)},
      {2, bvRaised, bvLowered, fsNone, bsNone, 0, 0, Rect(4, 4, 196, 96)},
      {0, bvRaised, bvLowered, fsLine, bsNone, 0, 0, Rect(1, 1, 199, 99)},
      {1, bvNone, bvNone, fsThickLine, bsNone, 0, 0, Rect(3, 3, 197, 97)},
      {0, bvNone, bvNone, fsNone, bsSingle, 0, 0, Rect(0, 0, 196, 96)},
      {0, bvNone, bvNone, fsLine, bsNone, 5, 3, Rect(9, 9, 191, 91)},
  };
  for (const TCase& c : cases) {
    TLigForm* form = NewForm("frmPanels");
    TFormGuard guard{form};
    auto* p = AddTo<TLigPanel>(form, form, QStringLiteral("pMain"));
    p->SetBounds(0, 0, 200, 100);
    p->BorderWidth = c.BorderWidth;
    p->BevelOuter = c.Outer;
    p->BevelInner = c.Inner;
    p->SetFrameStyle(c.Frame);
    p->BorderStyle = c.Border;
    for (TLigMargins* m : {&p->Margins(), &p->Padding()}) {
      // The address tells which of the two sets this pass fills.
      const int v = m == &p->Margins() ? c.M : c.P;
      m->SetLeft(v);
      m->SetTop(v);
      m->SetRight(v);
      m->SetBottom(v);
    }
    TRect r;
    p->AdjustClientRect(r);
    EXPECT_EQ(r, c.Expected) << c.BorderWidth << " " << c.Frame << " " << c.M;
    // An aligned child takes that rectangle.
    auto* child = AddTo<TPanel>(form, p, QStringLiteral("pChild"));
    // The child's bounds come from the layout code and not from the call above, so the two must
    // agree on the rectangle.
    child->SetAlign(alClient);
    EXPECT_EQ(child->BoundsRect(), c.Expected);
  }
}

// Saving and loading select panels by name, and not by the same list: pAddFilters obeys a stored
// entry but never writes one, and pMain does neither.
TEST(LigPanel, LayoutEntriesByName) {
  struct TCase {
    const char* Name;
    bool Read, Written;
  };
  const TCase cases[] = {
      {"pFilters", true, true},   {"pDetails", true, true}, {"PBANKACCOUNT", true, true},
      {"pAddFilters", true, false}, {"pMain", false, false},
  };
  for (const TCase& c : cases) {
    TLigForm* form = NewForm("frmLayout");
    TFormGuard guard{form};
    auto* p = AddTo<TLigPanel>(form, form, QString::fromLatin1(c.Name));
    QString layout;
    p->Hide();
    p->SaveLayout(layout);
    EXPECT_EQ(ReadLayoutEntry(p, LayoutOwnerText(p), layout) == QLatin1String("N"), c.Written) << c.Name;
    p->Show();
    // Saving into the same string again must also remove the N written while the panel was hidden,
    // because a visible panel has no entry.
    p->SaveLayout(layout);
    EXPECT_TRUE(ReadLayoutEntry(p, LayoutOwnerText(p), layout).isEmpty()) << c.Name;

    QString stored;
    // The entry is written directly and not through SaveLayout, so that loading can be tested for
    // names that save nothing.
    WriteLayoutEntry(p, LayoutOwnerText(p), QStringLiteral("N"), stored);
    p->LoadLayout(stored);
    EXPECT_EQ(!p->Visible(), c.Read) << c.Name;
    // The same string is used again, so T has to win over the N already in it. Panels that ignore
    // entries were never hidden and are visible either way.
    WriteLayoutEntry(p, LayoutOwnerText(p), QStringLiteral("T"), stored);
    p->LoadLayout(stored);
    EXPECT_TRUE(p->Visible()) << c.Name;
    // No entry leaves the panel as it is.
    p->Hide();
    p->LoadLayout(QString());
    EXPECT_FALSE(p->Visible()) << c.Name;
  }
}

TEST(LigPanel, FirstPaintDropsOuterBevelOfLowPanelsWithTwoChildren) {
  // The two heights sit on either side of the limit: 24 loses the bevel, 25 keeps it.
  for (const int height : {24, 25}) {
    TLigForm* form = NewForm("frmBevel");
    TFormGuard guard{form};
    auto* p = AddTo<TLigPanel>(form, form, QStringLiteral("pRow"));
    p->SetBounds(0, 0, 200, height);
    AddTo<TPanel>(form, p, QStringLiteral("pA"));
    AddTo<TPanel>(form, p, QStringLiteral("pB"));
    // BevelOuter changes during painting, so the form must be shown and grabbed before the
    // property is read.
    UiTest::ShowAndWait(form);
    UiTest::Grab(form);
    EXPECT_EQ(p->BevelOuter == bvNone, height == 24) << height;
    EXPECT_EQ(p->FirstRect(), Rect(0, 0, 200, height));
  }
}

TEST(LigPanel, PixelsOfMarginsBodyAndFrame) {
  TLigForm* form = NewForm("frmPixels");
  TFormGuard guard{form};
  form->SetColor(RGB(10, 20, 30));
  auto* p = AddTo<TLigPanel>(form, form, QStringLiteral("pMain"));
  p->SetBounds(10, 10, 100, 60);
  // The mode comes before the colours, because in skin mode Color returns the skin's value
  // whatever was set.
  p->SetSkinPaintMode(vadIndependent);
  p->SetColor(RGB(200, 100, 50));
  p->SetFrameStyle(fsLine);
  p->SetFrameColor(RGB(0, 0, 255));
  p->BevelOuter = bvNone;
  p->Margins().SetLeft(4);
  p->Margins().SetTop(6);
  UiTest::ShowAndWait(form);
  // The image has the panel's own coordinates, so the left margin covers x 0 to 3 and the frame
  // line starts at x 4. The top line is at y 6 in the same way.
  const QImage img = UiTest::Grab(p);
  struct TProbe {
    int X, Y;
    TColor Expected;
  };
  const TProbe probes[] = {
      {1, 30, RGB(10, 20, 30)},  // left margin: the parent's colour
      {50, 2, RGB(10, 20, 30)},  // top margin
      {4, 30, RGB(0, 0, 255)},   // frame line at the margin
      {50, 6, RGB(0, 0, 255)},
      {99, 30, RGB(0, 0, 255)},  // right frame line (no right margin)
      {50, 30, RGB(200, 100, 50)},
  };
  for (const TProbe& pr : probes) EXPECT_EQ(UiTest::PixelAt(img, pr.X, pr.Y), pr.Expected) << pr.X << "," << pr.Y;
}

TEST(LigPanel, PlainPanelContinuesHorizontalGradientOfItsParent) {
  TLigForm* form = NewForm("frmGradient");
  TFormGuard guard{form};
  auto* back = AddTo<TLigPanel>(form, form, QStringLiteral("pBack"));
  back->SetBounds(0, 0, 256, 40);
  back->SetSkinPaintMode(vadIndependent);
  // A horizontal gradient starts with GradientColor on the left and ends with Color on the right,
  // here black to white.
  back->SetGradientColor(RGB(0, 0, 0));
  back->SetColor(RGB(255, 255, 255));
  back->BevelOuter = bvNone;
  back->SetGradientKind(gkHorizontal);
  auto* plain = AddTo<TLigPanel>(form, back, QStringLiteral("pPlain"));
  plain->BevelOuter = bvNone;
  plain->SetBounds(128, 10, 64, 20);
  EXPECT_TRUE(plain->IsPlain());
  UiTest::ShowAndWait(form);
  const QImage img = UiTest::Grab(plain);
  // Column c of the plain panel shows the colour of column 128 + c behind it.
  for (const int c : {0, 32, 63}) {
    // The blend is cut to a whole number, not rounded: column 0 gives 128 * 255 / 256 = 127.5, so
    // 127, and column 32 gives 159.375, so 159.
    const int v = int((128 + c) * 255.0 / 256);
    EXPECT_EQ(UiTest::PixelAt(img, c, 5), RGB(v, v, v)) << c;
  }
}

// Gentle gradients repeat a colour over many columns (or rows), which are
// filled together; each column and row must still show its own blend, in a
// whole paint and when only a small control over the plain panel repaints.
TEST(LigPanel, PlainPanelShowsEveryLineOfAGentleGradient) {
  struct TCase {
    bool Vertical;  // a group box's vertical background, else a panel's horizontal gradient
    int From, To;
  };
  // From 100 to 110 over 256 columns one shade covers more than twenty columns, while 0 to 255
  // changes almost at every column. 90 to 90 is the flat case, with no change of colour at all.
  for (const TCase k : {TCase{false, 100, 110}, TCase{false, 0, 255}, TCase{false, 90, 90}, TCase{true, 100, 112},
                        TCase{true, 0, 255}}) {
    TLigForm* form = NewForm("frmGentle");
    TFormGuard guard{form};
    TCustomLigPanel* back = nullptr;
    if (k.Vertical) {
      back = AddTo<TLigGroupBox>(form, form, QStringLiteral("gbBack"));
    } else {
      auto* panel = AddTo<TLigPanel>(form, form, QStringLiteral("pBack"));
      panel->SetGradientKind(gkHorizontal);
      panel->BevelOuter = bvNone;
      back = panel;
    }
    back->SetSkinPaintMode(vadIndependent);
    back->SetBounds(0, 0, 256, 260);
    back->SetColor(RGB(k.From, k.From, k.From));
    back->SetGradientColor(RGB(k.To, k.To, k.To));
    // The horizontal gradient begins with GradientColor, so the two colours are swapped to keep
    // From at the start in both directions.
    if (!k.Vertical) {
      back->SetGradientColor(RGB(k.From, k.From, k.From));
      back->SetColor(RGB(k.To, k.To, k.To));
    }
    auto* plain = AddTo<TLigPanel>(form, back, QStringLiteral("pPlain"));
    plain->BevelOuter = bvNone;
    plain->SetBounds(20, 30, 200, 200);
    // The comparisons below mean something just for a panel that shows its parent's background, so
    // the test stops here otherwise.
    ASSERT_TRUE(plain->IsPlain());
    auto* label = AddTo<TLabel>(form, plain, QStringLiteral("labOver"));
    label->SetBounds(100, 30, 40, 16);
    UiTest::ShowAndWait(form);
    const QImage whole = UiTest::Grab(plain);
    const auto check = [&](const QImage& AImage, int AColumns, const char* AWhen) {
      for (int i = 0; i < 200; ++i) {
        const int x = k.Vertical ? 5 : i, y = k.Vertical ? i : 5;
        // Limits the check to columns left of the label, which starts at x 100. The probes run
        // along y 5 or x 5, both clear of the label itself.
        if (x >= AColumns) continue;
        // The expected value is computed for the single point, so a strip filled one line too wide
        // or too narrow shows up at its edge.
        EXPECT_EQ(UiTest::PixelAt(AImage, x, y), plain->BackgroundColorAt(x, y))
            << AWhen << (k.Vertical ? " vertical " : " horizontal ") << k.From << "-" << k.To << " at " << x << "," << y;
      }
    };
    check(whole, 200, "whole");
    // The label's repaint paints the background under it alone, the same.
    label->SetCaption(QStringLiteral("x"));
    label->Repaint();
    const QImage after = UiTest::Grab(plain);
    check(after, 100, "after the label");
    // Compares the full area left of the label, so a repaint that spills out of the label's bounds
    // is caught away from the probe line too.
    EXPECT_EQ(after.copy(0, 0, 100, 200), whole.copy(0, 0, 100, 200)) << k.Vertical;
  }
}

TEST(LigGroupBox, ClientAreaStartsBelowTheCaptionLine) {
  TLigForm* form = NewForm("frmGroup");
  TFormGuard guard{form};
  auto* box = AddTo<TLigGroupBox>(form, form, QStringLiteral("gbData"));
  box->SetCaption(QStringLiteral("Dane"));
  // The box keeps its caption apart from the platform's Text, which stays empty.
  EXPECT_TRUE(box->Text().isEmpty());
  EXPECT_EQ(box->Caption(), QStringLiteral("Dane"));
  const int small = box->GetStartY();
  EXPECT_GT(small, 1);
  TRect r;
  box->AdjustClientRect(r);
  EXPECT_EQ(r.Left, 2);
  // The area starts half a font height below the line, plus one pixel. Font heights are negative
  // for character sizes, hence the abs: a height of -13 gives 12 / 2 + 1 = 7.
  EXPECT_EQ(r.Top, small + std::abs(box->Font().Height() + 1) / 2 + 1);
  // No bounds were set, so this and the bottom rest on the box's default size.
  EXPECT_EQ(r.Right, 198);
  EXPECT_EQ(r.Bottom, 138);
  box->Font().SetSize(20);
  EXPECT_GT(box->GetStartY(), small);
  // Margins and padding move the area in.
  box->Font().SetSize(10);
  box->Margins().SetTop(5);
  box->Padding().SetLeft(3);
  // r still holds the earlier result, but the call starts afresh: Left becomes 2 + 3 = 5 and does
  // not build on the old 2.
  box->AdjustClientRect(r);
  EXPECT_EQ(r.Left, 5);
  // small was measured before the font changed, so this also needs size 10 to give the same line
  // position as the initial font.
  EXPECT_EQ(r.Top, small + 5 + std::abs(box->Font().Height() + 1) / 2 + 1);
}

TEST(LigGroupBox, ClassicAndModernFrameLines) {
  TLigForm* form = NewForm("frmGroupPaint");
  TFormGuard guard{form};
  auto* box = AddTo<TLigGroupBox>(form, form, QStringLiteral("gbData"));
  box->SetBounds(10, 10, 200, 100);
  box->SetSkinPaintMode(vadIndependent);
  box->SetColor(RGB(240, 240, 240));
  // Equal colours make the background flat, so that only the frame and caption stand out.
  box->SetGradientColor(RGB(240, 240, 240));
  UiTest::ShowAndWait(form);
  const int y0 = box->GetStartY();
  QImage img = UiTest::Grab(box);
  // Empty caption: the classic line runs from x 3 across.
  EXPECT_EQ(UiTest::PixelAt(img, 3, y0), ColorToRGB(clBtnShadow));
  EXPECT_EQ(UiTest::PixelAt(img, 100, y0), ColorToRGB(clBtnShadow));
  // The classic line is two pixels high, the highlight directly under the shadow.
  EXPECT_EQ(UiTest::PixelAt(img, 100, y0 + 1), ColorToRGB(clBtnHighlight));
  box->SetCaption(QStringLiteral("Dane osobowe"));
  img = UiTest::Grab(box);
  // The caption leaves a gap in the line.
  EXPECT_NE(UiTest::PixelAt(img, 8, y0), ColorToRGB(clBtnShadow));
  EXPECT_EQ(UiTest::PixelAt(img, 190, y0), ColorToRGB(clBtnShadow));

  SkinSettings().SkinType = skinModern;
  SkinSettings().ColorFrame = RGB(1, 2, 3);
  // The box reads the skin while painting, so the change shows in the next grab without setting
  // anything on the box.
  img = UiTest::Grab(box);
  EXPECT_EQ(UiTest::PixelAt(img, 190, y0), RGB(1, 2, 3));
  EXPECT_EQ(UiTest::PixelAt(img, 199, 50), RGB(1, 2, 3));
  // The settings outlive the form, so they are put back for tests that do not call NewForm.
  ResetSkinSettings();
}

TEST(TNotify, NoticesReachTheRegisteredPanelWhileTheBarLives) {
  TNotify::RegisterStatusPanel(nullptr, 0);
  TNotify::StatusBar(QStringLiteral("nic"));  // nothing registered: no effect, no error
  TNotify::Clear();

  TLigForm* form = NewForm("frmMain");
  TFormGuard guard{form};
  auto* bar = AddTo<TStatusBar>(form, form, QStringLiteral("sbMain"));
  for (int i = 0; i < 8; ++i) bar->AddPanel();
  bar->Panels(3)->SetWidth(350);
  // The index counts from 0, so this is the fourth of the eight panels; panel 2 is checked below
  // as an untouched neighbour.
  TNotify::RegisterStatusPanel(bar, 3);
  TNotify::StatusBar(QStringLiteral("Proszę czekać, trwa sprawdzanie wpisów..."));
  EXPECT_EQ(bar->Panels(3)->Text(), QStringLiteral("Proszę czekać, trwa sprawdzanie wpisów..."));
  TNotify::StatusBar(QStringLiteral("Dodawanie załącznika..."));
  EXPECT_EQ(bar->Panels(3)->Text(), QStringLiteral("Dodawanie załącznika..."));
  EXPECT_TRUE(bar->Panels(2)->Text().isEmpty());
  TNotify::Clear();
  EXPECT_TRUE(bar->Panels(3)->Text().isEmpty());

  // The bar is freed while still registered, so TNotify must not keep using the pointer it was
  // given.
  bar->Free();
  TNotify::StatusBar(QStringLiteral("po zamknięciu"));  // the bar is gone: nothing is written
  TNotify::Clear();
  // The registration is shared by the whole program, so the test leaves it empty.
  TNotify::RegisterStatusPanel(nullptr, 0);
}

}  // namespace

namespace {

TEST(LigPanel, ColoursFollowTheSkinInSkinMode) {
  ResetSkinSettings();
  SkinSettings().ColorBg1 = RGB(9, 9, 9);
  SkinSettings().ColorBg2 = RGB(8, 8, 8);
  TLigForm* form = NewForm("frmSkin");
  TFormGuard guard{form};
  // NewForm has just reset the skin, so these second assignments are the ones that count for the
  // panel.
  SkinSettings().ColorBg1 = RGB(9, 9, 9);
  SkinSettings().ColorBg2 = RGB(8, 8, 8);
  auto* p = AddTo<TLigPanel>(form, form, QStringLiteral("pMain"));
  p->SetColor(RGB(1, 1, 1));
  p->SetGradientColor(RGB(2, 2, 2));
  // In skin mode the set colours do not show: Color gives ColorBg2 and GradientColor gives
  // ColorBg1.
  EXPECT_EQ(p->Color(), RGB(8, 8, 8));
  EXPECT_EQ(p->GradientColor(), RGB(9, 9, 9));
  p->SetSkinPaintMode(vadIndependent);
  p->SetColor(RGB(1, 1, 1));
  p->SetGradientColor(RGB(2, 2, 2));
  EXPECT_EQ(p->Color(), RGB(1, 1, 1));
  EXPECT_EQ(p->GradientColor(), RGB(2, 2, 2));
  // A pass through skin mode replaces the panel's own colours. Back in independent mode Color is
  // the skin's 8, 8, 8 and not the 1, 1, 1 set before.
  p->SetSkinPaintMode(vadSkin);
  p->SetSkinPaintMode(vadIndependent);
  EXPECT_EQ(p->Color(), RGB(8, 8, 8));
  auto* box = AddTo<TLigGroupBox>(form, form, QStringLiteral("gbBox"));
  // Set after the box was made and still seen by it, so the box takes its colour from the current
  // skin. It uses ColorPageA, where the panel uses ColorBg2.
  SkinSettings().ColorPageA = RGB(7, 7, 7);
  EXPECT_EQ(box->Color(), RGB(7, 7, 7));
  ResetSkinSettings();
}

TEST(LigPanel, GradientBodies) {
  struct TCase {
    TGradientKind Kind;
    TColor TopLeft, BottomRight;
  };
  const TColor c = RGB(255, 0, 0), g = RGB(0, 0, 255);
  // The horizontal kind alone runs from the gradient colour to the main colour; the vertical and
  // skew kinds start with the main colour at the top left.
  const TCase cases[] = {
      {gkNone, c, c},
      {gkVertical, c, g},
      {gkHorizontal, g, c},
      {gkSkew, c, g},
  };
  for (const TCase& k : cases) {
    TLigForm* form = NewForm("frmBodies");
    TFormGuard guard{form};
    auto* p = AddTo<TLigPanel>(form, form, QStringLiteral("pMain"));
    p->SetBounds(0, 0, 100, 80);
    p->BevelOuter = bvNone;
    p->SetSkinPaintMode(vadIndependent);
    p->SetColor(c);
    p->SetGradientColor(g);
    p->SetGradientKind(k.Kind);
    const QImage img = UiTest::Grab(p);
    EXPECT_EQ(UiTest::PixelAt(img, 0, 0), k.TopLeft) << k.Kind;
    // The last pixel of the 100 x 80 panel. Red and blue differences are added up against the
    // limit of 20; green is 0 in both colours and is left out.
    const TColor br = UiTest::PixelAt(img, 99, 79);
    // The last rows of a gradient may stop a few shades short.
    EXPECT_LE(std::abs(GetRValue(br) - GetRValue(k.BottomRight)) + std::abs(GetBValue(br) - GetBValue(k.BottomRight)),
              20)
        << k.Kind;
  }
}

}  // namespace

namespace {

TEST(LigGroupBox, CaptionColourOnDarkBoxes) {
  struct TCase {
    TSkinType Skin;
    TColor Box;
    TColor Caption;
  };
  // The caption changes colour just for a dark box under skinXP; under skinModern the same dark
  // box keeps the usual one.
  const TCase cases[] = {
      {skinXP, RGB(240, 240, 240), 0x800000},
      {skinXP, RGB(20, 20, 40), 0x0092FFFF},
      {skinModern, RGB(20, 20, 40), 0x800000},
  };
  for (const TCase& c : cases) {
    TLigForm* form = NewForm("frmDark");
    TFormGuard guard{form};
    // Must follow NewForm, which resets the skin.
    SkinSettings().SkinType = c.Skin;
    auto* box = AddTo<TLigGroupBox>(form, form, QStringLiteral("gbDark"));
    box->SetSkinPaintMode(vadIndependent);
    box->SetColor(c.Box);
    box->SetGradientColor(c.Box);
    box->SetCaption(QStringLiteral("Dane"));
    // Has to exist before the grab, as it records the drawing done during it.
    UiTest::PaintRecorder recorder;
    UiTest::Grab(box);
    const auto texts = recorder.OfKind(TCanvasOp::TextOut, QStringLiteral("gbDark"));
    // Calling back() on an empty list is undefined, so the test stops here. That skips the reset
    // below, but the next NewForm does it again.
    ASSERT_FALSE(texts.empty()) << c.Skin;
    EXPECT_EQ(ColorToRGB(texts.back().FontColor), ColorToRGB(c.Caption)) << c.Skin << " " << c.Box;
    ResetSkinSettings();
  }
}

}  // namespace
