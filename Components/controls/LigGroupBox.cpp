/*
 * Draws a captioned frame whose top edge runs through the middle of the caption line. GetStartY
 * measures that offset from the font, and the client area, both painters and the background
 * offered to inner panels build on it, so they must change together. Colours come from the current
 * skin unless the paint mode is vadIndependent, and the skin type picks the painter. The caption
 * is kept in FCaption while the inherited panel text is held empty.
 */
#include "Components/controls/LigGroupBox.h"

#include <cstdlib>

#include "Components/colour/LibColors.h"

// Serves both as the constructor's starting font and as the yardstick in IsFontStored, so a change
// here also changes which fonts count as customised.
TFont LigDefaultCaptionFont() {
  TFont f;
  f.SetName(QStringLiteral("Trebuchet MS"));
  f.SetSize(10);
  f.SetStyle(fsBold);
  f.SetCharset(238);
  f.SetColor(0x800000);
  return f;
}

TLigGroupBox::TLigGroupBox(TComponent* AOwner) : TCustomLigPanel(AOwner) {
  BevelOuter = bvNone;
  BevelInner = bvNone;
  SetText(QString());
  SetBounds(Left(), Top(), 200, 140);
  FColor = SkinSettings().ColorPageA;
  FGradientColor = SkinSettings().ColorPageB;
  Font().Assign(LigDefaultCaptionFont());
}

void TLigGroupBox::SetCaption(const QString& AValue) {
  FCaption = AValue;
  SetText(QString());
  Invalidate();
}

void TLigGroupBox::SetRequired(bool AValue) {
  FRequired = AValue;
  Invalidate();
}

void TLigGroupBox::SetRequiredFrameVis(bool AValue) {
  FRequiredFrameVis = AValue;
  Invalidate();
}

void TLigGroupBox::SetRequiredFrameCol(TColor AValue) {
  FRequiredFrameCol = AValue;
  Invalidate();
}

// Outside vadIndependent the skin is read at every call, so a repaint picks up new skin colours
// without FColor being updated.
TColor TLigGroupBox::GetColor() const {
  return FSkinPaintMode == vadIndependent ? FColor : SkinSettings().ColorPageA;
}

TColor TLigGroupBox::GetGradientColor() const {
  return FSkinPaintMode == vadIndependent ? FGradientColor : SkinSettings().ColorPageB;
}

void TLigGroupBox::SetColor(TColor AValue) { TCustomLigPanel::SetColor(AValue); }
void TLigGroupBox::SetGradientColor(TColor AValue) { TCustomLigPanel::SetGradientColor(AValue); }

// Entering vadSkin also copies the skin's gradient colour into the field, so a later switch to
// vadIndependent starts from it and not from the earlier custom one.
void TLigGroupBox::SetSkinPaintMode(TSkinPaintMode AValue) {
  FSkinPaintMode = AValue;
  if (AValue == vadSkin) {
    FGradientColor = SkinSettings().ColorPageB;
    SetColor(SkinSettings().ColorPageA);
  } else {
    Invalidate();
  }
}

// True when the font differs from the default in at least one attribute. A font taken from the
// parent is never stored; sizes are compared without sign and names without case.
bool TLigGroupBox::IsFontStored() const {
  if (ParentFont()) return false;
  const TFont d = LigDefaultCaptionFont();
  const TFont& f = Font();
  return !(f.Charset() == d.Charset() && std::abs(f.Size()) == std::abs(d.Size()) &&
           f.Name().compare(d.Name(), Qt::CaseInsensitive) == 0 && f.Style() == d.Style() &&
           f.Color() == d.Color());
}

// The sample has an accented capital and a descender, so the result follows the font and not the
// caption: a text height of 17 gives 17 / 2 + 1 = 9, even with no caption. A canvas of its own
// keeps the method const.
int TLigGroupBox::GetStartY() const {
  TCanvas measure;
  measure.SetFont(Font());
  return measure.TextHeight(QStringLiteral("Óg|")) / 2 + 1;
}

// The incoming R is replaced, not narrowed. With no border, margins or padding, a start of 9 and a
// font height of -13, the top is 9 + 12 / 2 + 1 = 16, which keeps children below the caption.
void TLigGroupBox::AdjustClientRect(TRect& R) {
  const int bw = BorderWidth;
  const int fh = Font().Height();
  R = Rect(bw + FMargins.Left() + FPadding.Left() + 2,
           GetStartY() + FMargins.Top() + bw + FPadding.Top() + std::abs(fh + 1) / 2 + 1,
           Width() - bw - FMargins.Right() - FPadding.Right() - 2,
           Height() - bw - FMargins.Bottom() - FPadding.Bottom() - 2);
}

// Turns a position in the box into one relative to the top of the gradient, using the same margin
// and GetStartY offset that VerticalBackground leaves out of its height. With no margin and a
// start of 9, Y 30 becomes 21.
void TLigGroupBox::BackgroundOrigin(int& X, int& Y) const {
  X -= FMargins.Left();
  Y -= FMargins.Top() + GetStartY();
}

bool TLigGroupBox::VerticalBackground(TColor& ATop, TColor& ABottom, int& AHeight) const {
  ATop = GetColor();
  ABottom = GetGradientColor();
  AHeight = Height() - GetStartY() - FMargins.Top() - FMargins.Bottom();
  return true;
}

void TLigGroupBox::SetFocus() {
  if (CanFocus()) TCustomLigPanel::SetFocus();
}

// The gradient's height follows the box's height, so inner panels that show part of it have to be
// repainted too.
void TLigGroupBox::Resize() {
  TCustomLigPanel::Resize();
  InvalidateInnerPanels(this);
}

// Neither painter runs for a skin type other than skinXP and skinModern.
void TLigGroupBox::Paint() {
  if (FFirstDraw) FirstPaint();
  SetText(QString());
  if (SkinSettings().SkinType == skinXP)
    PaintClassic();
  else if (SkinSettings().SkinType == skinModern)
    PaintModern();
}

void TLigGroupBox::PaintClassic() {
  TCanvas& c = Canvas();
  const int W = Width(), H = Height();
  const int ml = FMargins.Left(), mt = FMargins.Top(), mr = FMargins.Right(), mb = FMargins.Bottom();
  const int y0 = mt + GetStartY();
  c.SetFont(Font());
  if (IsDarkColor(ColorToRGB(GetColor()))) c.Font().SetColor(0x0092FFFF);
  // The top line resumes at ml + w + 4. A caption 40 wide gives w = 44 and a gap up to ml + 48;
  // without one, -1 makes it resume at ml + 3, where the left stub ends, so the edge is closed.
  const int w = FCaption.isEmpty() ? -1 : c.TextWidth(FCaption) + 4;
  FillRectColor(c, GetColor(), Rect(0, 0, W, H));
  c.Pen().SetColor(clBtnShadow);
  c.MoveTo(ml + w + 4, y0);
  c.LineTo(W - mr - 2, y0);
  c.LineTo(W - mr - 2, H - mb - 2);
  c.LineTo(ml, H - mb - 2);
  c.LineTo(ml, y0);
  c.LineTo(ml + 3, y0);
  // A second set of lines, one pixel off the shadow ones, gives the frame its etched look.
  c.Pen().SetColor(clBtnHighlight);
  c.MoveTo(W - mr - 3, y0 + 1);
  c.LineTo(ml + w + 4, y0 + 1);
  c.MoveTo(ml + 1, y0 + 1);
  c.LineTo(ml + 1, H - mb - 2);
  c.MoveTo(W - mr - 1, y0);
  c.LineTo(W - mr - 1, H - mb - 1);
  c.LineTo(ml, H - mb - 1);
  c.Brush().SetStyle(bsClear);
  if (!FCaption.isEmpty()) c.TextOut(ml + 5, mt, FCaption + QLatin1Char(' '));
}

void TLigGroupBox::PaintModern() {
  TCanvas& c = Canvas();
  const int W = Width(), H = Height();
  const int ml = FMargins.Left(), mt = FMargins.Top(), mr = FMargins.Right(), mb = FMargins.Bottom();
  const int startY = GetStartY();
  const int y0 = mt + startY;
  c.SetFont(Font());
  c.Font().SetColor(0x800000);
  const int tw = FCaption.isEmpty() ? 0 : c.TextWidth(FCaption);
  const int w = FCaption.isEmpty() ? 0 : tw + 4;

  TColor back = clBtnFace;
  if (auto* p = dynamic_cast<const TCustomLigPanel*>(Parent()))
    back = p->GetColor();
  else if (Parent() && (dynamic_cast<const TFrame*>(Parent()) || dynamic_cast<const TCustomForm*>(Parent())))
    back = Parent()->Color();
  const bool painted = Parent() && ::HasOwnBackground(Parent(), false);
  // These four strips lie outside the frame and must look like the parent. With zero margins only
  // the top one, beside the caption, has any area; the rest are skipped.
  for (const TRect& r : {Rect(0, 0, W, y0), Rect(0, H - mb, W, H), Rect(0, y0, ml, H - mb),
                         Rect(W - mr, y0, W, H - mb)}) {
    if (r.Right <= r.Left || r.Bottom <= r.Top) continue;
    if (painted)
      PaintParentBackground(&c, Parent(), Left(), r, Top());
    else
      FillRectColor(c, back, r);
  }
  // The tab reaches below the frame line, so it has to come before the fills, which cover that
  // overlap.
  if (!FCaption.isEmpty())
    DrawCaptionTab(c, Rect(ml, mt + 2, ml + tw + 9, y0 + 6), GetColor(), GetBackgroundColorAt(this, Left() + 1, Top()),
                   GetBackgroundColorAt(this, Left() + tw + 9, Top()), 6);
  // The gradient takes the upper half and its end colour fills the rest: a height of 140 with no
  // margins and a start of 9 gives 9 + 131 / 2 = 74. Both fills stop one pixel short of the right
  // and bottom, where the frame line goes.
  const int mid = y0 + (H - mt - mb - startY) / 2;
  FillRectColor(c, GetGradientColor(), Rect(ml, mid, W - mr - 1, H - mb - 1));
  DrawGradientVertical(c, Rect(ml, y0 + 1, W - mr - 1, mid), GetColor(), GetGradientColor());
  c.Pen().SetColor(SkinSettings().ColorFrame);
  c.MoveTo(ml + w + 2, y0);
  c.LineTo(W - mr - 1, y0);
  c.LineTo(W - mr - 1, H - mb - 1);
  c.LineTo(ml, H - mb - 1);
  c.LineTo(ml, y0);
  c.LineTo(ml + 4, y0);
  c.Brush().SetStyle(bsClear);
  if (!FCaption.isEmpty()) c.TextOut(ml + 5, mt, FCaption);
}
