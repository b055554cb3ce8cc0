#include "Components/edits/LigLabel.h"

#include <algorithm>

#include "Components/colour/LibColors.h"
#include "Components/controls/LibGeneral.h"
#include "platform/ui/Forms.h"
#include "platform/ui/TextMeasure.h"

QString CutTextToWidth(const TFont& AFont, const QString& AText, int AWidth, bool& ACut, bool AMeasureEllipsis) {
  ACut = false;
  const QString dots = AMeasureEllipsis ? QStringLiteral("...") : QString();
  if (GetTextWidth(AFont, AText + dots) <= AWidth) return AText;
  // Removing characters from the end while the text is too wide ends at the
  // longest fitting prefix; width grows with the length, so a binary search
  // finds the same prefix.
  int lo = 0, hi = int(AText.size()) - 1;
  while (lo < hi) {
    const int mid = (lo + hi + 1) / 2;
    if (GetTextWidth(AFont, AText.left(mid) + dots) <= AWidth)
      lo = mid;
    else
      hi = mid - 1;
  }
  ACut = true;
  return AText.left(lo) + QStringLiteral("...");
}

TLigLabel::TLigLabel(TComponent* AOwner) : TLigControl(AOwner) {}

void TLigLabel::DoCreate() {
  TLigControl::DoCreate();
  FAlignment = taLeftJustify;
  FAutoSize = true;
  FLayout = tlTop;
  FTransparent = false;
  FWordWrap = false;
  FAllowAutoSize = false;
}

int TLigLabel::CaptionWidth() const { return GetTextWidth(Font(), FCaption); }

void TLigLabel::SetCaption(const QString& AValue) {
  // The caption it has, shown as it was within the same bounds, paints
  // nothing new: a list's details panel sets every label each row.
  const bool sameCaption = AValue == FCaption;
  const QString oldText = Text();
  const TRect oldBounds = BoundsRect();
  ApplyCaption(AValue);
  if (!sameCaption || Text() != oldText || BoundsRect() != oldBounds) Invalidate();
}

void TLigLabel::ApplyCaption(const QString& AValue) {
  FCaption = AValue;
  FHintOn = false;
  const int oldWidth = Width(), oldHeight = Height();
  QString shown = FCaption;
  TWinControl* p = Parent();
  if (p && p->Visible() && p->Width() >= Left() && !FWordWrap && FAlignment != taRightJustify &&
      !FCaption.isEmpty()) {
    const int room = FAutoSize ? p->Width() - Left() - 8 : Width() - 8;
    bool cut = false;
    shown = CutTextToWidth(Font(), FCaption, room, cut);
    FHintOn = cut;
  }
  TLigControl::SetText(shown);
  LabelAutoSize(oldWidth, oldHeight);
}

void TLigLabel::RecaptionAndRepaint() {
  ApplyCaption(FCaption);
  Invalidate();
}

void TLigLabel::LabelAutoSize(int AOldWidth, int AOldHeight) {
  // Loading keeps the bounds it gives until the first paint; a label placed
  // in code takes its text's size at once, as a designed one has it.
  if ((!FAllowAutoSize && (Loading() || FbCreating)) || !FAutoSize || !Parent()) return;
  // Measured on the canvas kept for measuring (a line's height is the
  // font's, whatever its text).
  const int w = MeasureTextWidth(Font(), Text()) + 1;
  const int h = MeasureTextHeight(Font()) + 1;
  int left = Left(), top = Top();
  if (FAlignment == taRightJustify) {
    left = Left() + AOldWidth - w;
    top = Top() + AOldHeight - h;
  } else if (FAlignment == taCenter) {
    left = Left() + (AOldWidth - w) / 2;
    top = Top() + AOldHeight - h;
  }
  SetBounds(left, top, w, h);
}

void TLigLabel::SetAlignment(TAlignment AValue) {
  FAlignment = AValue;
  Invalidate();
}

void TLigLabel::SetAutoSize(bool AValue) {
  FAutoSize = AValue;
  RecaptionAndRepaint();
}

void TLigLabel::SetLayout(TTextLayout AValue) {
  FLayout = AValue;
  Invalidate();
}

void TLigLabel::SetTransparent(bool AValue) {
  FTransparent = AValue;
  Invalidate();
}

void TLigLabel::SetWordWrap(bool AValue) {
  FWordWrap = AValue;
  RecaptionAndRepaint();
}

void TLigLabel::FontChanged() {
  TLigControl::FontChanged();
  if (!Creating()) RecaptionAndRepaint();
}

void TLigLabel::DoFirstPaint() {
  TLigControl::DoFirstPaint();
  FAllowAutoSize = true;
}

void TLigLabel::DoPaint() {
  TCanvas& c = Canvas();
  PaintBackground(FTransparent);
  c.Font().Assign(Font());
  if (Font().Color() == clWindowText && FTransparent && IsDarkColor(ColorToRGB(GetParentColor(this))))
    c.Font().SetColor(RGB(255, 255, 146));
  c.Brush().SetStyle(bsClear);
  TRect r = Rect(CtLeft(), CtTop(), CtRight() + 2, CtBottom() + 1);
  unsigned flags = DT_END_ELLIPSIS | DT_NOPREFIX;
  flags |= FAlignment == taRightJustify ? DT_RIGHT : FAlignment == taCenter ? DT_CENTER : DT_LEFT;
  if (FWordWrap) {
    flags |= DT_WORDBREAK;
  } else {
    flags |= DT_SINGLELINE;
    flags |= FLayout == tlCenter ? DT_VCENTER : FLayout == tlBottom ? DT_BOTTOM : DT_TOP;
  }
  c.DrawText(FCaption, r, flags);
}

void TLigLabel::MouseMove(TShiftState Shift, int X, int Y) {
  TLigControl::MouseMove(Shift, X, Y);
  if (FHintOn && Application) {
    SetHint(FCaption);
    Application->SetHint(FCaption);
  }
}
