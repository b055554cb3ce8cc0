/*
 * Draws a tabbed container and the pages inside it. The container keeps no list of pages: it finds
 * them among its child controls by their page index, so counts, lookups and tab positions are
 * worked out afresh from the children. The page in front is remembered as an index, and
 * SetActivePage is where a change is allowed or refused, events are raised, focus is moved and the
 * page is brought forward. Pages point back to their container for colours and tab positions, and
 * tell it through PageRemoved when they leave.
 */
#include "Components/monit/LigAdvPages.h"

#include <algorithm>
#include <cstdlib>

#include "Components/colour/LibColors.h"
#include "platform/core/SysUtils.h"

// ---------------------------------------------------------------- TLigAdvPages

TLigAdvPages::TLigAdvPages(TComponent* AOwner) : TCustomLigPanel(AOwner) {
  // Holds back the layout and repaint in FontChanged while the constructor runs.
  FbCreating = true;
  TakeSkinColors();
  ControlStyle |= csDoubleClicks | csAcceptsControls;
  SetBounds(Left(), Top(), 300, 200);
  BorderWidth = 1;
  BevelOuter = bvNone;
  FbCreating = false;
}

// Modes other than vadSkin keep the colours now in the fields.
void TLigAdvPages::SetSkinPaintMode(TSkinPaintMode AValue) {
  FSkinPaintMode = AValue;
  if (AValue == vadSkin) TakeSkinColors();
  Invalidate();
}

// Copies the values, so a skin changed later shows here only after another call.
void TLigAdvPages::TakeSkinColors() {
  const TSkinSettings& s = SkinSettings();
  FColorBg1 = s.ColorBg1;
  FColorBg2 = s.ColorBg2;
  FColorFrame = s.ColorFrame;
  FColorPageA = s.ColorPageA;
  FColorPageB = s.ColorPageB;
  FColorTab = s.ColorTab;
}

// The sign of the font height is ignored. Heights below 12 share the minimum of 21, which joins on
// without a jump: 12 + 9 is 21, 13 gives 22.
int TLigAdvPages::TabBarHeight() const {
  const int h = std::abs(Font().Height());
  return h < 12 ? 21 : h + 9;
}

int TLigAdvPages::PageCount() const {
  int n = 0;
  for (int i = 0; i < ControlCount(); ++i)
    if (dynamic_cast<TLigAdvPage*>(Controls(i))) ++n;
  return n;
}

// Returns null when there are no child controls at all, but throws when there are some and none
// has the index. If two pages share an index the last child wins, the same one ActivePage finds by
// searching backwards.
TLigAdvPage* TLigAdvPages::GetPage(int AIndex) const {
  if (ControlCount() == 0) return nullptr;
  TLigAdvPage* found = nullptr;
  for (int i = 0; i < ControlCount(); ++i)
    if (auto* p = dynamic_cast<TLigAdvPage*>(Controls(i)))
      if (p->PageIndex() == AIndex) found = p;
  if (!found) throw Exception(QStringLiteral("[TLigAdvPages.GetPage] Invalid page index: %1").arg(AIndex));
  return found;
}

// Gives null instead of throwing when no page has the active index, so callers must test the
// result.
TLigAdvPage* TLigAdvPages::ActivePage() const {
  for (int i = ControlCount() - 1; i >= 0; --i)
    if (auto* p = dynamic_cast<TLigAdvPage*>(Controls(i)))
      if (p->PageIndex() == FActivePageIndex) return p;
  return nullptr;
}

void TLigAdvPages::SetActivePageIndex(int AValue) {
  const int count = PageCount();
  // With three pages, 7 becomes 2 and -1 becomes 0. No pages is a case of its own, since clamping
  // to an upper bound of -1 is not allowed.
  const int index = count == 0 ? 0 : std::clamp(AValue, 0, count - 1);
  if (Loading() || count == 0) {
    FActivePageIndex = index;
  } else {
    // The index changes only when the change is allowed, so it never names
    // a page other than the one in front.
    SetActivePage(GetPage(index));
  }
  Invalidate();
}

// OnChanging is asked and OnChangePage raised even if the page is already in front; the exit and
// enter events need a real change. While loading, OnChanging is not asked.
void TLigAdvPages::SetActivePage(TLigAdvPage* APage) {
  if (!APage) return;
  if (!Loading() && OnChanging) {
    bool allow = true;
    OnChanging(this, allow);
    if (!allow) return;
  }
  TLigAdvPage* current = ActivePage();
  TCustomForm* form = GetParentForm(this);
  if (APage != current) {
    // If the focus is on a control inside the page being left, it goes to that page first, so the
    // inner control gives it up before the exit event runs.
    if (form && current && form->ActiveControl() && form->ActiveControl() != current) {
      const TControl* c = form->ActiveControl();
      while (c && c != current) c = c->Parent();
      if (c == current) form->SetActiveControl(current);
    }
    // Both page events run while FActivePageIndex still names the old page.
    if (current) current->DoExitPage(APage);
    APage->DoEnterPage(current);
    if (form) form->SetActiveControl(APage->CanFocus() ? static_cast<TControl*>(APage) : this);
    Invalidate();
  }
  // Set before OnChangePage, so that a handler reading the active page gets the new one.
  FActivePageIndex = APage->PageIndex();
  APage->BringToFront();
  if (OnChangePage) OnChangePage(this);
  if (form && APage->Visible() && APage->CanFocus()) {
    try {
      form->SetActiveControl(APage);
    } catch (...) {
      // Focusing the page is a courtesy; the page is in front either way.
    }
  }
  Invalidate();
}

TLigAdvPage* TLigAdvPages::AddNewPage() {
  TCustomForm* form = GetParentForm(this);
  // Without a form the page belongs to this control, so it is never lost.
  TComponent* owner = form ? static_cast<TComponent*>(form) : this;
  // Looks at all the owner's components, not just this control's pages, because names must be
  // unique within the owner. With TabSheet1 and TabSheet4 present the new page is TabSheet5; a
  // suffix that is not a number counts as 0.
  int highest = 0;
  const QString prefix = QStringLiteral("TabSheet");
  for (int i = 0; i < owner->ComponentCount(); ++i) {
    const QString n = owner->Components(i)->Name();
    if (n.startsWith(prefix, Qt::CaseInsensitive)) highest = std::max(highest, n.mid(prefix.size()).toInt());
  }
  auto* page = Make<TLigAdvPage>(owner);
  page->SetName(prefix + QString::number(highest + 1));
  page->SetAdvPages(this);
  page->SetCaption(page->Name());
  page->BorderWidth = 0;
  page->BevelInner = bvNone;
  page->BevelOuter = bvNone;
  // OnChanging may refuse this; the page has been added and is returned all the same.
  SetActivePage(page);
  return page;
}

// Measures on a canvas of its own, so tab positions can also be worked out outside painting, as
// for a mouse click.
int TLigAdvPages::CaptionWidth(const TLigAdvPage* APage) const {
  TCanvas measure;
  measure.SetFont(Font());
  return measure.TextWidth(APage->Caption());
}

// Adds up the tabs before this one, each its caption plus 10 pixels; hidden tabs and missing
// indexes take no room. With a border of 1, no margins, padding or frame line, and earlier
// captions of 40 and 30 pixels, the third tab starts at 6 + 50 + 40 = 96.
int TLigAdvPages::GetTabLeft(int AIndex) const {
  int x = BorderWidth + FPadding.Left() + FMargins.Left() + 5 + (FFrameStyle == fsLine ? 1 : 0);
  for (int j = 0; j < AIndex; ++j) {
    TLigAdvPage* p = nullptr;
    try {
      p = GetPage(j);
    } catch (const Exception&) {
    }
    if (p && p->TabVisible()) x += CaptionWidth(p) + 10;
  }
  return x;
}

// For a hidden tab or an index past the end the width is 0, so the right edge equals the left one.
int TLigAdvPages::GetTabRight(int AIndex) const {
  int w = 0;
  if (AIndex < PageCount()) {
    TLigAdvPage* p = nullptr;
    try {
      p = GetPage(AIndex);
    } catch (const Exception&) {
    }
    if (p && p->TabVisible()) w = CaptionWidth(p) + 10;
  }
  return GetTabLeft(AIndex) + w;
}

TRect TLigAdvPages::GetTabRect(int AIndex) const {
  return Rect(GetTabLeft(AIndex), FMargins.Top() + 2, GetTabRight(AIndex), TabBarHeight() + FMargins.Top() + 3);
}

// Skips hidden tabs. One tab's right edge is the next one's left, and if both rectangles contain
// the point the later page wins.
TLigAdvPage* TLigAdvPages::PageAtTab(int X, int Y) const {
  TLigAdvPage* hit = nullptr;
  for (int i = 0; i < PageCount(); ++i) {
    TLigAdvPage* p = GetPage(i);
    if (p && p->TabVisible() && PointInRect(X, Y, GetTabRect(i))) hit = p;
  }
  return hit;
}

// Pages change when a button is released over a tab, whichever button it is.
void TLigAdvPages::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomLigPanel::MouseUp(Button, Shift, X, Y);
  if (TLigAdvPage* p = PageAtTab(X, Y)) SetActivePage(p);
}

void TLigAdvPages::AdjustClientRect(TRect& R) {
  const int b = BorderWidth + (FFrameStyle == fsLine ? 1 : 0);
  // With pages the tab bar takes the place of the top border and padding; without them the area is
  // that of a plain panel.
  const int top = PageCount() > 0 ? FMargins.Top() + TabBarHeight() : FMargins.Top() + b + FPadding.Top();
  R = Rect(FMargins.Left() + FPadding.Left() + b, top, Width() - b - FMargins.Right() - FPadding.Right(),
           Height() - b - FMargins.Bottom() - FPadding.Bottom() - 1);
}

// Uses the same edges as AdjustClientRect does with pages present, and the two must stay equal or
// aligned pages would be moved back and forth. Paint calls this too, so bounds are set only where
// they differ, to avoid starting a new layout each time.
void TLigAdvPages::UpdatePagesBounds() {
  const int b = BorderWidth + (FFrameStyle == fsLine ? 1 : 0);
  const int left = FMargins.Left() + FPadding.Left() + b, top = FMargins.Top() + TabBarHeight();
  const int right = Width() - b - FMargins.Right() - FPadding.Right();
  const int bottom = Height() - b - 1 - FMargins.Bottom() - FPadding.Bottom();
  for (int i = 0; i < ControlCount(); ++i)
    if (auto* p = dynamic_cast<TLigAdvPage*>(Controls(i)))
      if (p->Left() != left || p->Top() != top || p->Width() != right - left || p->Height() != bottom - top)
        p->SetBounds(left, top, right - left, bottom - top);
}

void TLigAdvPages::Resize() {
  TCustomLigPanel::Resize();
  UpdatePagesBounds();
}

void TLigAdvPages::FirstPaint() {
  TCustomLigPanel::FirstPaint();
  UpdatePagesBounds();
  // An index set while loading was merely stored, so its page is brought forward here.
  if (TLigAdvPage* p = ActivePage()) p->BringToFront();
}

void TLigAdvPages::FontChanged() {
  TCustomLigPanel::FontChanged();
  if (FbCreating || Loading()) return;
  // The tab bar's height follows the font, and with it the top of the pages.
  UpdatePagesBounds();
  Invalidate();
}

// Runs after the page has left the child list, so the counts cover just the pages that remain.
void TLigAdvPages::PageRemoved(TLigAdvPage*) {
  if (Destroying() || ControlCount() == 0) return;
  if (FActivePageIndex > 0) {
    // With page 2 of three gone, two remain, 2 >= 2 holds and page 1 comes forward. The test keeps
    // GetPage from throwing when too few pages are left.
    if (PageCount() >= FActivePageIndex) SetActivePage(GetPage(FActivePageIndex - 1));
    return;
  }
  // Page 0 went while in front: the page now at index 0 comes forward, with
  // no change events (the index the user chose has not changed).
  if (TLigAdvPage* p = ActivePage()) p->BringToFront();
  Invalidate();
}

void TLigAdvPages::Paint() {
  if (FFirstDraw) FirstPaint();
  UpdatePagesBounds();
  TCanvas& c = Canvas();
  const int W = Width(), H = Height();
  const int ml = FMargins.Left(), mt = FMargins.Top(), mr = FMargins.Right(), mb = FMargins.Bottom();
  const int b1 = FFrameStyle == fsLine ? 1 : 0;
  const int bh = TabBarHeight();
  c.Brush().SetStyle(bsSolid);
  PaintMarginStrips(Rect(0, 0, W, mt), Rect(0, H - mb, W, H), Rect(0, 0, ml, H), Rect(W - mr, 0, W, H));
  // The left strip is plain ColorBg1 and the right one plain ColorBg2; the tab bar and the bottom
  // strip run from one to the other, so the edges meet in matching colours.
  for (int i = 0; i < FPadding.Left() + BorderWidth; ++i) {
    c.Pen().SetColor(ColorBg1());
    c.MoveTo(ml + b1 + i, mt + bh + b1);
    c.LineTo(ml + b1 + i, H - mb - b1);
  }
  for (int i = 0; i < FPadding.Right() + BorderWidth; ++i) {
    c.Pen().SetColor(ColorBg2());
    c.MoveTo(W - b1 - i - mr - 1, mt + bh + b1);
    c.LineTo(W - b1 - i - mr - 1, H - mb - b1);
  }
  for (int i = 0; i < FPadding.Bottom() + BorderWidth; ++i) {
    DrawGradientLineH(c, ml + b1, W - mr - b1 - 1, H - mb - b1 - i - 1, ColorBg1(), ColorBg2());
    DrawGradientLineH(c, ml + b1, W - mr - b1 - 1, H - mb - b1 - i - 2, ColorBg1(), ColorBg2());
  }
  DrawGradientHorizontal(c, Rect(ml + b1, mt + b1, W - mr - b1 - 1, mt + bh + b1 + 1), ColorBg1(), ColorBg2());

  c.SetFont(Font());
  const TColor mid = MixColors(ColorFrame(), ColorTab());
  const int t = mt;
  const int count = PageCount();
  for (int i = 0; i < count; ++i) {
    TLigAdvPage* p = GetPage(i);
    if (!p || !p->TabVisible()) continue;
    const int x1 = GetTabLeft(i), x2 = GetTabRight(i);
    const bool active = i == FActivePageIndex;
    // Lies inside the outline drawn below and is filled first, so the lines stay on top.
    const TRect face = Rect(x1 + 2, t + 3, x2 - 1, t + bh + 1);
    if (active) {
      c.Font().SetColor(Font().Color());
      DrawGradientVertical(c, face, ColorTab(), ColorPageA());
    } else {
      c.Font().SetColor(AdjustColor(ColorToRGB(Font().Color()), 80));
      DrawGradientVertical(c, face, AdjustColor(ColorToRGB(ColorBg1()), 40), AdjustColor(ColorToRGB(ColorBg1()), 10));
    }
    c.Pen().SetColor(ColorFrame());
    // Goes up the left side, across the top and down the right, with both upper corners cut by two
    // pixels: for a tab from 6 to 56 the first cut runs from (6, t + 4) to (8, t + 2).
    c.MoveTo(x1, t + bh);
    c.LineTo(x1, t + 4);
    c.LineTo(x1 + 2, t + 2);
    c.LineTo(x2 - 2, t + 2);
    c.LineTo(x2, t + 4);
    c.LineTo(x2, t + bh + 1);
    c.Pen().SetColor(mid);
    c.MoveTo(x1 + 1, t + bh - 1);
    c.LineTo(x1 + 1, t + 3);
    c.MoveTo(x2 - 1, t + bh - 1);
    c.LineTo(x2 - 1, t + 3);
    c.Pen().SetColor(ColorPageB());
    c.MoveTo(x1 + 2, t + 3);
    c.LineTo(x2 - 1, t + 3);
    c.SetPixel(x1 + 1, t + bh, ColorTab());
    c.SetPixel(x2 - 1, t + bh, ColorTab());
    if (active) {
      c.Pen().SetColor(MixColors(ColorTab(), clWhite));
      c.MoveTo(x1 + 3, t + 5);
      c.LineTo(x2 - 2, t + 5);
    }
    // Lets the gradient show behind the caption; the solid style is put back for the fills that
    // follow.
    c.Brush().SetStyle(bsClear);
    c.TextRect(Rect(x1 + 5, 5, x2 - 1, t + bh), x1 + 5, t + 5, p->Caption());
    c.Brush().SetStyle(bsSolid);
  }
  // With no page to cover the body, the container paints it itself.
  if (count == 0)
    DrawGradientHorizontal(c, Rect(ml + 1, mt + bh + 1, W - mr - 2, H - mb - 2), ColorBg1(), ColorBg2());
  // Drawn last, so that the strips and gradients cannot cover the frame.
  if (FFrameStyle == fsLine) {
    c.Brush().SetColor(FFrameColor);
    c.FrameRect(Rect(ml, mt, W - mr, H - mb));
  }
  c.Brush().SetStyle(bsClear);
}

// ---------------------------------------------------------------- TLigAdvPage

TLigAdvPage::TLigAdvPage(TComponent* AOwner) : TCustomLigPanel(AOwner) {
  ControlStyle |= csAcceptsControls;
  SetTabStop(true);
  DoubleBuffered = true;
}

// When the container itself is being destroyed the page stays in place, as there is no next page
// to choose.
void TLigAdvPage::BeforeDestruction() {
  // Leaving the control first lets it choose the page in front.
  if (FAdvPages && Parent() == FAdvPages && !FAdvPages->Destroying()) SetParent(nullptr);
  TCustomLigPanel::BeforeDestruction();
}

void TLigAdvPage::SetAdvPages(TLigAdvPages* AValue) {
  FAdvPages = AValue;
  SetParent(AValue);
  SetAlign(alClient);
}

// A move to a parent that is not a tab container leaves FAdvPages as it was, which is why
// BeforeDestruction compares the parent as well.
void TLigAdvPage::SetParent(TWinControl* AParent) {
  TWinControl* old = Parent();
  if (old == AParent) return;
  // Comes before PageRemoved, which must find this page already gone from the old container's
  // children.
  TCustomLigPanel::SetParent(AParent);
  if (auto* pages = dynamic_cast<TLigAdvPages*>(old)) pages->PageRemoved(this);
  if (auto* pages = dynamic_cast<TLigAdvPages*>(AParent)) FAdvPages = pages;
  if (FAdvPages) FAdvPages->Invalidate();
}

// A blocked tab stays hidden whatever is asked for. Hiding the tab does not change which page is
// in front.
void TLigAdvPage::SetTabVisible(bool AValue) {
  FTabVisible = AValue && !FBlockTabVis;
  if (FAdvPages) FAdvPages->Invalidate();
}

// Blocking overwrites the visible state, so after unblocking the tab remains hidden until
// SetTabVisible(true) is called.
void TLigAdvPage::SetBlockTabVis(bool AValue) {
  FBlockTabVis = AValue;
  SetTabVisible(FTabVisible);
}

void TLigAdvPage::SetCaption(const QString& AValue) {
  SetText(AValue);
  // The tab's width depends on the caption, so the tabs after it move and the container has to be
  // drawn again.
  if (FAdvPages) FAdvPages->Invalidate();
}

// A disabled page raises neither this event nor the enter event. The argument is the page being
// entered; in DoEnterPage it is the one being left, or null if there was none.
void TLigAdvPage::DoExitPage(TLigAdvPage* APage) {
  if (OnExitPage && Enabled()) OnExitPage(this, APage);
}

void TLigAdvPage::DoEnterPage(TLigAdvPage* APage) {
  if (OnEnterPage && Enabled()) OnEnterPage(this, APage);
}

void TLigAdvPage::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomLigPanel::MouseUp(Button, Shift, X, Y);
  if (TCustomForm* form = GetParentForm(this))
    if (CanFocus()) form->SetActiveControl(this);
}

// Returns false without touching the arguments when the page has no container to take colours
// from.
bool TLigAdvPage::VerticalBackground(TColor& ATop, TColor& ABottom, int& AHeight) const {
  if (!FAdvPages) return false;
  ATop = FAdvPages->ColorPageA();
  ABottom = FAdvPages->ColorPageB();
  AHeight = Height() - FMargins.Top() - FMargins.Bottom();
  return true;
}

void TLigAdvPage::Paint() {
  if (FFirstDraw) FirstPaint();
  TCanvas& c = Canvas();
  const int W = Width(), H = Height();
  const TSkinSettings& s = SkinSettings();
  const TColor pageA = FAdvPages ? FAdvPages->ColorPageA() : s.ColorPageA;
  const TColor pageB = FAdvPages ? FAdvPages->ColorPageB() : s.ColorPageB;
  const TColor frame = FAdvPages ? FAdvPages->ColorFrame() : s.ColorFrame;
  const TColor bg1 = FAdvPages ? FAdvPages->ColorBg1() : s.ColorBg1;
  const TColor bg2 = FAdvPages ? FAdvPages->ColorBg2() : s.ColorBg2;
  c.Brush().SetStyle(bsSolid);
  // The lower half is flat in the colour where the gradient of the upper half ends, so no seam
  // shows: at a height of 200 they meet at row 100.
  FillRectColor(c, pageB, Rect(1, H / 2, W - 1, H - 1));
  DrawGradientVertical(c, Rect(1, 1, W - 1, H / 2), pageA, pageB);
  c.Pen().SetColor(frame);
  // The outline runs clockwise from the top right corner to the top left; the top edge is drawn
  // separately because it opens under the page's tab.
  c.MoveTo(W - 3, 0);
  c.LineTo(W - 1, 2);
  c.LineTo(W - 1, H - 3);
  c.LineTo(W - 3, H - 1);
  c.LineTo(2, H - 1);
  c.LineTo(0, H - 3);
  c.LineTo(0, 2);
  c.LineTo(2, 0);
  if (!FAdvPages) {
    c.LineTo(W - 2, 0);
    return;
  }
  // Turns the container's tab positions into the page's own: with a border of 1, no margins,
  // padding or frame line, a tab from 6 to 56 is 5 to 55 here.
  const int d = FAdvPages->BorderWidth + FAdvPages->Margins().Left() + FAdvPages->Padding().Left();
  c.LineTo(FAdvPages->GetTabLeft(PageIndex()) - d, 0);
  // Under the tab the edge takes the page's colour, so tab and page look like one surface. A
  // hidden tab has no width, so no gap is left.
  c.Pen().SetColor(pageA);
  c.LineTo(FAdvPages->GetTabRight(PageIndex()) - d, 0);
  c.Pen().SetColor(frame);
  c.LineTo(W - 2, 0);
  const TColor bg1d = AdjustColor(ColorToRGB(bg1), -12), bg2d = AdjustColor(ColorToRGB(bg2), -12);
  // The cut corners take the container's background, bg1 on the left and bg2 on the right, to
  // match its gradient from side to side.
  c.SetPixel(0, 0, bg1);
  c.SetPixel(0, H - 1, bg1);
  c.SetPixel(0, 1, bg1d);
  c.SetPixel(1, 0, bg1d);
  c.SetPixel(0, H - 2, bg1d);
  c.SetPixel(1, H - 1, bg1d);
  c.SetPixel(W - 1, 0, bg2);
  c.SetPixel(W - 1, H - 1, bg2);
  c.SetPixel(W - 1, 1, bg2d);
  c.SetPixel(W - 2, 0, bg2d);
  c.SetPixel(W - 1, H - 2, bg2d);
  c.SetPixel(W - 2, H - 1, bg2d);
  c.Brush().SetStyle(bsClear);
}
