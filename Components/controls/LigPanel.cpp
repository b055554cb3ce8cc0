/*
 * Implements the panel on which windows are built: its margins, frame, gradients, caption,
 * blocking and saved visibility, and the background its children show through. Paint fills the
 * margin strips with the parent's background, then the inside, then the frame or bevels, then the
 * caption. Plain panels and frames count as transparent: FindPaintedAncestor walks up through
 * them, summing offsets, until it meets a control that does not pass the background on.
 * PanelBackgroundSampler and PaintParentBackground both start from that walk and use the same
 * blend, so sampled and painted colours agree.
 */
#include "Components/controls/LigPanel.h"

#include <algorithm>
#include <cmath>

#include "Components/colour/LibColors.h"
#include "Components/controls/LigBackground.h"
#include "Components/controls/LigMarkup.h"
#include "platform/ui/Controls.h"

namespace {

// Holds a flag for the duration of a scope, also when the scope raises.
struct TFlagHold {
  bool& Flag;
  explicit TFlagHold(bool& AFlag) : Flag(AFlag) { Flag = true; }
  // Clears the flag instead of restoring its earlier value, so two holds on one flag must not be
  // nested; SetEnabled and SetVisible test it before they take one.
  ~TFlagHold() { Flag = false; }
};

bool TakesPartInLayout(const QString& AName, bool ASaving) {
  const QString n = AName.toUpper();
  // The comparison ignores case. Four names take part in full; other panels need "PFILTERS" in the
  // name to be saved, but just "FILTERS" to be loaded, so "gbFilters" is read and not written.
  if (n == QLatin1String("PDETAILS") || n == QLatin1String("PDETAILSEXT") || n == QLatin1String("PEXTENDED") ||
      n == QLatin1String("PBANKACCOUNT"))
    return true;
  return n.contains(ASaving ? QLatin1String("PFILTERS") : QLatin1String("FILTERS"));
}

// One colour component of a linear blend; the real expression truncated.
int BlendComponent(double APos, int AFrom, int ATo, double ASpan) {
  // From 0 to 255, position 1 of a span of 4 gives 63.75 and so 63. ASpan must not be 0; the
  // callers ensure at least 1.
  return int(std::trunc(APos * double(ATo - AFrom) / ASpan + double(AFrom)));
}

TColor Blend(double APos, TColor AFrom, TColor ATo, double ASpan) {
  // System colours are resolved first, since their raw values have no usable components. A
  // position outside the span runs on past the end colours, and the clamp keeps each component
  // within a byte.
  const TColor f = ColorToRGB(AFrom), t = ColorToRGB(ATo);
  return MakeColor(std::clamp(BlendComponent(APos, GetRValue(f), GetRValue(t), ASpan), 0, 255),
                   std::clamp(BlendComponent(APos, GetGValue(f), GetGValue(t), ASpan), 0, 255),
                   std::clamp(BlendComponent(APos, GetBValue(f), GetBValue(t), ASpan), 0, 255));
}

// Walks from AControl up to the control that paints a background, moving
// (X, Y) into its coordinates; null when none paints one.
const TControl* FindPaintedAncestor(const TControl* AControl, int& X, int& Y) {
  const TControl* c = AControl;
  while (c) {
    auto* panel = dynamic_cast<const TCustomLigPanel*>(c);
    // A frame always passes the background on, a panel just while IsPlain holds; any other control
    // ends the walk, and callers must check whether it is a panel.
    const bool passes = dynamic_cast<const TFrame*>(c) || (panel && panel->IsPlain());
    if (!passes) break;
    X += c->Left();
    Y += c->Top();
    c = c->Parent();
  }
  // Moves the point from the panel's corner to where its background begins. A plain panel at (10,
  // 5) on a panel with left margin 3 and top margin 2 turns (0, 0) into (7, 3).
  if (auto* panel = dynamic_cast<const TCustomLigPanel*>(c)) panel->BackgroundOrigin(X, Y);
  return c;
}

}  // namespace

// ---------------------------------------------------------------- TLigMargins

void TLigMargins::Set(int& AField, int AValue) {
  AField = AValue;
  // Margins without a panel just keep the value.
  if (!FPanel) return;
  // The panel lays its children out again.
  const int w = FPanel->Width();
  // The width is changed by one and put back, so the panel goes through a size change yet ends at
  // its old size.
  FPanel->SetWidth(w - 1);
  FPanel->SetWidth(w);
  FPanel->MarginsChanged();
}

void TLigMargins::AssignTo(TLigMargins& ADest) const {
  // Copies the four sides and leaves ADest tied to its own panel. No layout follows from this, so
  // the caller must ask for it, as SetMargins and SetPadding do.
  ADest.FTop = FTop;
  ADest.FBottom = FBottom;
  ADest.FLeft = FLeft;
  ADest.FRight = FRight;
}

// Both the constructor and IsFontStored take the font from here, so a change also alters which
// fonts count as the default.
TFont LigDefaultControlFont() {
  TFont f;
  f.SetName(QStringLiteral("Tahoma"));
  f.SetSize(10);
  f.SetCharset(238);
  f.SetStyle(0);
  return f;
}

// ---------------------------------------------------------------- TCustomLigPanel

TCustomLigPanel::TCustomLigPanel(TComponent* AOwner) : TCustomPanel(AOwner) {
  FFrameColor = SkinSettings().ColorFrame;
  FGradientColor = SkinSettings().ColorBg1;
  FColor = SkinSettings().ColorBg2;
  SetParentFont(false);
  Font().Assign(LigDefaultControlFont());
  // Keeps the component's name from becoming its caption, which Paint would draw in the middle of
  // the panel.
  ControlStyle &= ~csSetCaption;
  Canvas().Brush().SetStyle(bsClear);
}

void TCustomLigPanel::SetBlocked(bool AValue) {
  FBlocked = AValue;
  SetEnabled(FEnabled);
  SetControlsBlocked(this, AValue);
}

void TCustomLigPanel::SetBlockVis(bool AValue) {
  FBlockVis = AValue;
  SetVisible(FVisible);
}

void TCustomLigPanel::SetEnabled(bool AValue) {
  // The inherited setter may lead back here; such a call is dropped while the flag is held, so it
  // can neither recurse nor overwrite FEnabled.
  if (FBlockRecurse) return;
  FEnabled = AValue && !FBlocked;
  TFlagHold hold(FBlockRecurse);
  TCustomPanel::SetEnabled(FEnabled);
}

void TCustomLigPanel::SetVisible(bool AValue) {
  if (FBlockRecurse) return;
  // A request to show the panel while FBlockVis is set is stored as hidden.
  FVisible = AValue && !FBlockVis;
  TFlagHold hold(FBlockRecurse);
  TCustomPanel::SetVisible(FVisible);
}

void TCustomLigPanel::SetGradientColor(TColor AValue) {
  FGradientColor = AValue;
  Invalidate();
}

TColor TCustomLigPanel::GetGradientColor() const {
  // The panel's own colour counts in vadIndependent mode alone. In other modes the current skin is
  // asked each time, so a new skin shows at the next paint without touching the panel. GetColor
  // follows the same rule.
  return FSkinPaintMode == vadIndependent ? FGradientColor : SkinSettings().ColorBg1;
}

void TCustomLigPanel::SetColor(TColor AValue) {
  FColor = AValue;
  TCustomPanel::SetColor(AValue);
  Invalidate();
}

TColor TCustomLigPanel::GetColor() const {
  return FSkinPaintMode == vadIndependent ? FColor : SkinSettings().ColorBg2;
}

void TCustomLigPanel::SetMargins(const TLigMargins& AValue) {
  AValue.AssignTo(FMargins);
  // AssignTo writes the sides directly, past the relayout in TLigMargins::Set, so it is requested
  // here.
  Resize();
  Realign();
}

void TCustomLigPanel::SetPadding(const TLigMargins& AValue) {
  AValue.AssignTo(FPadding);
  Resize();
  Realign();
}

void TCustomLigPanel::SetSkinPaintMode(TSkinPaintMode AValue) {
  FSkinPaintMode = AValue;
  if (AValue == vadIndependent) {
    Invalidate();
  } else {
    // Leaving independent mode overwrites the panel's own colours; switching back later starts
    // from these skin colours and not from the earlier ones.
    FGradientColor = SkinSettings().ColorBg1;
    SetColor(SkinSettings().ColorBg2);
  }
}

void TCustomLigPanel::SetFrameColor(TColor AValue) {
  if (FFrameColor == AValue) return;
  FFrameColor = AValue;
  Invalidate();
}

void TCustomLigPanel::SetFrameStyle(TFrameStyle AValue) {
  FFrameStyle = AValue;
  // The frame's width is part of AdjustClientRect, so the children must move when the style
  // changes.
  Realign();
  Invalidate();
}

void TCustomLigPanel::SetGradientKindValue(TGradientKind AValue) {
  FGradientKind = AValue;
  Invalidate();
}

void TCustomLigPanel::UpdateFirstRect() { FFirstRect = Rect(Left(), Top(), Left() + Width(), Top() + Height()); }

void TCustomLigPanel::SingleUpdateFirstRect() {
  // The first call alone records the rectangle; later calls keep it. Loaded and FirstPaint call
  // UpdateFirstRect directly and are not held back by this flag.
  if (FSingleUpdateFR) return;
  FSingleUpdateFR = true;
  UpdateFirstRect();
}

// True as soon as one property differs from the default font. Sizes are compared without their
// sign, and the colour is measured against clWindowText; a font taken from the parent is not
// stored.
bool TCustomLigPanel::IsFontStored() const {
  if (ParentFont()) return false;
  const TFont d = LigDefaultControlFont();
  const TFont& f = Font();
  return !(f.Charset() == d.Charset() && std::abs(f.Size()) == std::abs(d.Size()) &&
           f.Name().compare(d.Name(), Qt::CaseInsensitive) == 0 && f.Style() == d.Style() &&
           f.Color() == clWindowText);
}

void TCustomLigPanel::SaveLayout(QString& ALayout) {
  if (!TakesPartInLayout(Name(), true)) return;
  // Visible is the default and leaves no entry, so the layout string grows by hidden panels alone.
  if (GetVisible())
    RemoveLayoutEntry(this, LayoutOwnerText(this), ALayout);
  else
    WriteLayoutEntry(this, LayoutOwnerText(this), QStringLiteral("N"), ALayout);
}

void TCustomLigPanel::LoadLayout(const QString& ALayout) {
  if (!TakesPartInLayout(Name(), false)) return;
  const QString v = ReadLayoutEntry(this, LayoutOwnerText(this), ALayout);
  // Without an entry the current visibility stays. "T" shows the panel and any other value, such
  // as the "N" of SaveLayout, hides it.
  if (!v.isEmpty()) SetVisible(v == QLatin1String("T"));
}

void TCustomLigPanel::Loaded() {
  TCustomPanel::Loaded();
  {
    // Passes the loaded visibility straight to the base class while the flag drops calls that come
    // back, so FVisible keeps its value. The inner block releases the flag before the rectangle is
    // recorded.
    TFlagHold hold(FBlockRecurse);
    TCustomPanel::SetVisible(FVisible && !FBlockVis);
  }
  UpdateFirstRect();
}

void TCustomLigPanel::FirstPaint() {
  FFirstDraw = false;
  UpdateFirstRect();
  // At run time a low panel with exactly two children loses its outer bevel: at height 24 it goes,
  // at 25 it stays.
  if (!Designing() && Height() < 25 && ControlCount() == 2) BevelOuter = bvNone;
}

void TCustomLigPanel::DoMouseEnter() {
  if (OnMouseEnter) OnMouseEnter(this);
}

void TCustomLigPanel::DoMouseLeave() {
  if (OnMouseLeave) OnMouseLeave(this);
}

void TCustomLigPanel::MouseEnter() {
  MouseOver = true;
  DoMouseEnter();
}

void TCustomLigPanel::MouseLeave() {
  MouseOver = false;
  DoMouseLeave();
}

// Bevels count in fsNone alone, since Paint draws the line frame in their place in the other
// styles. A BorderWidth of 2 with fsThickLine gives 4.
int TCustomLigPanel::FrameWidth() const {
  int b = BorderWidth;
  switch (FFrameStyle) {
    case fsNone:
      if (BevelOuter != bvNone) ++b;
      if (BevelInner != bvNone) ++b;
      break;
    case fsLine: b += 1; break;
    case fsThickLine: b += 2; break;
  }
  return b;
}

void TCustomLigPanel::AdjustClientRect(TRect& R) {
  const int b = FrameWidth();
  const int s = BorderStyle == bsSingle ? 4 : 0;
  // Ignores the rectangle passed in and measures from the panel's size. With width 200, side
  // margins 5, paddings 3 and a frame of 1, the children get 9 to 191. A single border takes its 4
  // pixels from the right and bottom.
  R = Rect(FMargins.Left() + FPadding.Left() + b, FMargins.Top() + FPadding.Top() + b,
           Width() - b - s - FMargins.Right() - FPadding.Right(),
           Height() - b - s - FMargins.Bottom() - FPadding.Bottom());
}

bool TCustomLigPanel::IsPlain() const {
  // All conditions must hold for children to see through the panel. The frame style is not among
  // them, so a plain panel can still have a line frame, which Paint draws over the parent's
  // background.
  return !IsNavigator() && FSkinPaintMode == vadSkin && BevelOuter == bvNone && BevelInner == bvNone &&
         FGradientKind == gkNone;
}

bool TCustomLigPanel::HasOwnBackground(bool) const {
  // The "::" is needed to reach the free function, which the method of the same name hides here. A
  // plain panel has a background exactly when its parent does.
  if (IsPlain()) return Parent() && ::HasOwnBackground(Parent(), false);
  return FGradientKind == gkHorizontal;
}

void TCustomLigPanel::BackgroundOrigin(int& X, int& Y) const {
  X -= FMargins.Left();
  Y -= FMargins.Top();
}

// False means there is no vertical blend, and the three arguments are left unset. Callers must
// test the result before reading them; a derived class with such a blend overrides this.
bool TCustomLigPanel::VerticalBackground(TColor&, TColor&, int&) const { return false; }

// Repeats the walk up the parents on each call; for many points, take one sampler and reuse it.
TColor TCustomLigPanel::BackgroundColorAt(int X, int Y) const { return PanelBackgroundSampler(this)(X, Y); }

TBackgroundSampler PanelBackgroundSampler(const TCustomLigPanel* APanel) {
  // The walk only moves the point: found once from the origin, it holds
  // for every point.
  int dx = 0, dy = 0;
  const TControl* a = FindPaintedAncestor(APanel, dx, dy);
  auto* panel = dynamic_cast<const TCustomLigPanel*>(a);
  const auto plain = [](TColor AColor) {
    return TBackgroundSampler{[AColor](int, int) { return AColor; }, TBackgroundAxis::None};
  };
  // No panel paints behind this one, so each point has the parent's colour.
  if (!panel) return plain(GetParentColor(APanel));
  TColor top, bottom;
  int h;
  if (panel->VerticalBackground(top, bottom, h)) {
    // The blend covers the upper half and the rest is the bottom colour: with a height of 100, y =
    // 25 is halfway and everything from y = 50 is solid. The minimum of 1 keeps the divisor from
    // being 0.
    const int half = std::max(h / 2, 1);
    const TColor below = ColorToRGB(bottom);
    return {[=](int, int Y) {
              const int y = Y + dy;
              return y >= half ? below : Blend(y, top, bottom, half);
            },
            TBackgroundAxis::Y};
  }
  // The other gradient kinds are reported as the panel's one main colour.
  if (panel->GradientKind() != gkHorizontal) return plain(ColorToRGB(panel->GetColor()));
  const int w = std::max(panel->Width() - panel->Margins().Left() - panel->Margins().Right(), 1);
  const TColor from = panel->GetGradientColor(), to = panel->GetColor();
  // The samplers copy offsets and colours and keep no pointer to the panel; after a move, a resize
  // or a change of colours a new one must be made.
  return {[=](int X, int) { return Blend(X + dx, from, to, w); }, TBackgroundAxis::X};
}

void TCustomLigPanel::PaintMarginStrips(const TRect& ATop, const TRect& ABottom, const TRect& ALeft,
                                        const TRect& ARight) {
  TCanvas& c = Canvas();
  const bool painted = Parent() && ::HasOwnBackground(Parent(), false);
  for (const TRect& r : {ATop, ABottom, ALeft, ARight}) {
    // A margin of 0 gives an empty strip. Strips may overlap in the corners, which does no harm as
    // they are filled alike.
    if (r.Right <= r.Left || r.Bottom <= r.Top) continue;
    if (painted) {
      // Left and Top turn the strip's coordinates into the parent's, so a gradient runs on without
      // a step.
      PaintParentBackground(&c, Parent(), Left(), r, Top());
    } else {
      c.Brush().SetStyle(bsSolid);
      c.Brush().SetColor(GetParentColor(this));
      c.FillRect(r);
    }
  }
}

void TCustomLigPanel::Paint() {
  // Must precede the measuring below, because FirstPaint may remove the outer bevel that IsPlain
  // and q depend on.
  if (FFirstDraw) FirstPaint();
  TCanvas& c = Canvas();
  const int W = Width(), H = Height();
  const int ml = FMargins.Left(), mt = FMargins.Top(), mr = FMargins.Right(), mb = FMargins.Bottom();
  const int s = BorderStyle == bsSingle ? 4 : 0;
  const int q = (BevelOuter != bvNone ? 1 : 0) + (BevelInner != bvNone ? 1 : 0);
  const TColor color = GetColor(), gradient = GetGradientColor();
  c.Brush().SetStyle(bsSolid);

  if (IsPlain() && Parent() && ::HasOwnBackground(Parent(), false)) {
    // Covers the whole area, margins included, so no strips are needed in this branch.
    PaintParentBackground(&c, Parent(), Left(), Rect(0, 0, W, H), Top());
  } else {
    PaintMarginStrips(Rect(0, 0, W, mt), Rect(0, H - mb, W, H), Rect(0, 0, ml, H), Rect(W - mr, 0, W, H));
    const TRect r = Rect(ml + q, mt + q, W - q - s - mr, H - q - s - mb);
    switch (FGradientKind) {
      case gkNone: FillRectColor(c, color, r); break;
      case gkVertical: DrawGradientVertical(c, r, color, gradient); break;
      case gkVertical2: DrawGradientVerticalLimited(c, Rect(r.Left, r.Top, r.Right, r.Bottom - 1), color, gradient); break;
      case gkVertical3: DrawGradientFromEdges(c, r, color, gradient, 0); break;
      case gkHorizontal: DrawGradientHorizontal(c, r, gradient, color); break;
      case gkHorizontal2: DrawGradientHorizontalFromEdges(c, r, color, gradient); break;
      case gkSkew: DrawGradientSkew(c, r, color, gradient); break;
      case gkOval:
        c.Brush().SetColor(gradient);
        DrawGradientOval(c, r, int(std::nearbyint(std::min(W, H) * 0.45)), color);
        break;
      case gkRadial: DrawGradientRadial(c, r, color, gradient); break;
    }
  }

  if (FFrameStyle == fsNone) {
    // Draws left and top in one colour, then right and bottom in the other, as one continuous
    // path; a lowered bevel swaps the two. AInset of 1 puts the inner bevel just inside the outer
    // one.
    auto bevel = [&](TBevelCut ACut, int AInset) {
      if (ACut == bvNone) return;
      const TColor lt = ACut == bvLowered ? clBtnShadow : clBtnHighlight;
      const TColor rb = ACut == bvLowered ? clBtnHighlight : clBtnShadow;
      const int x1 = ml + AInset, y1 = mt + AInset;
      const int x2 = W - mr - s - 1 - AInset, y2 = H - mb - s - 1 - AInset;
      c.Pen().SetColor(lt);
      c.MoveTo(x1, y2);
      c.LineTo(x1, y1);
      c.LineTo(x2, y1);
      c.Pen().SetColor(rb);
      c.LineTo(x2, y2);
      c.LineTo(x1, y2);
    };
    bevel(BevelOuter, 0);
    bevel(BevelInner, 1);
  } else {
    c.Brush().SetStyle(bsSolid);
    c.Brush().SetColor(FFrameColor);
    c.FrameRect(Rect(ml, mt, W - mr - s, H - mb - s));
    // The second line of a thick frame is a rectangle one pixel further in, which matches the 2
    // that FrameWidth adds.
    if (FFrameStyle == fsThickLine) c.FrameRect(Rect(ml + 1, mt + 1, W - mr - s - 1, H - mb - s - 1));
  }

  const QString caption = Text();
  if (!caption.isEmpty()) {
    c.SetFont(Font());
    c.Brush().SetStyle(bsClear);
    const int tw = c.TextWidth(caption), th = c.TextHeight(caption);
    // Centred between the margins: with width 200, margins 10 and 20 and a text 50 wide, it starts
    // at 10 + 120 / 2 = 70.
    c.TextOut(ml + (W - tw - ml - mr) / 2, mt + (H - th - mt - mb) / 2, caption);
  }
  c.Brush().SetStyle(bsClear);
}

// ---------------------------------------------------------------- backgrounds

namespace {

// The lines AFirst..ALast (columns, or rows) of a background painted one a
// line that the canvas's clip lets show: a repaint of a small control over a
// gradient would otherwise fill every line of its parent, clipped away.
std::pair<int, int> VisibleSpan(const TCanvas& ACanvas, int AFirst, int ALast, bool AColumns) {
  const TRect clip = ACanvas.ClipRect();
  // An empty clip rectangle is taken as no limit, so the whole range is painted.
  if (clip.Right <= clip.Left || clip.Bottom <= clip.Top) return {AFirst, ALast};
  return AColumns ? std::pair{std::max(AFirst, clip.Left), std::min(ALast, clip.Right - 1)}
                  : std::pair{std::max(AFirst, clip.Top), std::min(ALast, clip.Bottom - 1)};
}

}  // namespace

// X and Y are the offset from the canvas's coordinates to those of AControl. ARect stays in canvas
// coordinates throughout, and the offset is added just to choose a colour.
void PaintParentBackground(TCanvas* ACanvas, const TControl* AControl, int X, const TRect& ARect, int Y) {
  if (!ACanvas || !AControl) return;
  int x = X, y = Y;
  const TControl* a = FindPaintedAncestor(AControl, x, y);
  auto* panel = dynamic_cast<const TCustomLigPanel*>(a);
  // Nothing is painted when the walk ends at something other than a panel; callers that need a
  // fill test HasOwnBackground first, as Paint does.
  if (!panel) return;
  TColor top, bottom;
  int h = 0;
  if (!panel->VerticalBackground(top, bottom, h)) {
    if (panel->ClassName() == QLatin1String("TLigPanel") || dynamic_cast<const TLigPanel*>(panel))
      PaintPanelBackground(ACanvas, panel, x, ARect, y);
    return;
  }
  top = ColorToRGB(top);
  bottom = ColorToRGB(bottom);
  const TColor savedBrush = ACanvas->Brush().Color();
  const TBrushStyle savedStyle = ACanvas->Brush().Style();
  const TColor savedPen = ACanvas->Pen().Color();
  ACanvas->Brush().SetStyle(bsSolid);
  const int half = h / 2;
  int last = ARect.Bottom;
  // The rectangle lies wholly in the solid lower half; setting last above its top skips the blend
  // below.
  if (ARect.Top + y >= half) {
    FillRectColor(*ACanvas, bottom, ARect);
    last = ARect.Top - 1;
  } else if (half < ARect.Bottom + y) {
    // The middle falls inside the rectangle. With h = 100, y = 20 and rows 0 to 60, the solid part
    // starts at row 30 and the blend covers the rows down to there.
    FillRectColor(*ACanvas, bottom, Rect(ARect.Left, half - y, ARect.Right, ARect.Bottom));
    last = half - y;
  }
  if (last >= ARect.Top && half >= last + y) {
    // A height of 0 or 1 makes half 0, which must not become the divisor.
    const double span = half == 0 ? 1.0 : double(half);
    const auto [first, end] = VisibleSpan(*ACanvas, ARect.Top, last, false);
    // Neighbouring rows of one colour are filled as one rectangle.
    for (int r = first; r <= end;) {
      const TColor colour = Blend(r + y, top, bottom, span);
      int next = r + 1;
      while (next <= end && Blend(next + y, top, bottom, span) == colour) ++next;
      FillRectColor(*ACanvas, colour, Rect(ARect.Left, r, ARect.Right, next));
      r = next;
    }
  }
  // Callers go on drawing with the same canvas, so brush and pen are put back as they were.
  ACanvas->Brush().SetColor(savedBrush);
  ACanvas->Brush().SetStyle(savedStyle);
  ACanvas->Pen().SetColor(savedPen);
}

void PaintPanelBackground(TCanvas* ACanvas, const TCustomLigPanel* APanel, int X, const TRect& ARect, int Y) {
  if (!ACanvas || !APanel) return;
  const TColor savedBrush = ACanvas->Brush().Color();
  const TBrushStyle savedStyle = ACanvas->Brush().Style();
  // Any kind but gkHorizontal is filled with the one main colour, the same answer
  // PanelBackgroundSampler gives.
  if (APanel->GradientKind() != gkHorizontal) {
    FillRectColor(*ACanvas, ColorToRGB(APanel->GetColor()), ARect);
  } else {
    // The same width as in the sampler: 210 with side margins of 5 gives 200, so column 100 of the
    // background is halfway from the gradient colour to the main one.
    const int w = std::max(APanel->Width() - APanel->Margins().Left() - APanel->Margins().Right(), 1);
    const auto [first, last] = VisibleSpan(*ACanvas, ARect.Left, ARect.Right, true);
    // Neighbouring columns of one colour are filled as one rectangle.
    const TColor from = APanel->GetGradientColor(), to = APanel->GetColor();
    for (int c = first; c <= last;) {
      const TColor colour = Blend(c + X, from, to, w);
      int end = c + 1;
      while (end <= last && Blend(end + X, from, to, w) == colour) ++end;
      FillRectColor(*ACanvas, colour, Rect(c, ARect.Top, end, ARect.Bottom + 1));
      c = end;
    }
  }
  ACanvas->Brush().SetColor(savedBrush);
  ACanvas->Brush().SetStyle(savedStyle);
}
