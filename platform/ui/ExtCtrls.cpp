/*
 * Runs a repeating timer and paints panels, images and simple shapes. TTimer sends its changes of
 * state through UpdateTimer, which stops the running service timer before it may start another.
 * Changes to a picture, pen or brush call Invalidate, so a later Paint shows them. Frame3D shrinks
 * the rectangle it is given, and the panel's Paint relies on this to nest bevels, border and
 * caption.
 */
#include "platform/ui/ExtCtrls.h"

#include <algorithm>

#include "platform/ui/Forms.h"
#include "platform/ui/Timers.h"

TTimer::TTimer(TComponent* AOwner) : TComponent(AOwner) { UpdateTimer(); }

TTimer::~TTimer() {
  if (FId && FService) FService->Stop(FId);
}

void TTimer::SetEnabled(bool AValue) {
  if (AValue == FEnabled) return;
  FEnabled = AValue;
  UpdateTimer();
}

void TTimer::SetInterval(int AValue) {
  if (AValue == FInterval) return;
  FInterval = AValue;
  UpdateTimer();
}

// Values set while Loading() holds start nothing, so the timer gets its chance to start here.
void TTimer::Loaded() { UpdateTimer(); }

void TTimer::UpdateTimer() {
  if (FId && FService) FService->Stop(FId);
  FId = 0;
  FService = nullptr;
  // An interval of zero or less keeps the timer stopped even while Enabled is true.
  if (!FEnabled || FInterval <= 0 || Loading() || Designing()) return;
  FService = &TimerService();
  auto alive = AliveToken();
  FId = FService->Start(FInterval, [this, alive] {
    // The token is tested first: once it has expired, even Destroying() would read a freed object.
    if (alive.expired() || Destroying()) return;
    Guarded(this, [this] { Timer(); });
  });
}

void TTimer::Timer() {
  if (OnTimer) OnTimer(this);
}

void Frame3D(TCanvas& C, TRect& R, TColor ATop, TColor ABottom, int AWidth) {
  for (int i = 0; i < AWidth; ++i) {
    C.Pen().SetColor(ATop);
    C.MoveTo(R.Left, R.Bottom - 1);
    C.LineTo(R.Left, R.Top);
    C.LineTo(R.Right - 1, R.Top);
    // The lower colour goes on from where the upper one ended, so the order of these lines
    // matters.
    C.Pen().SetColor(ABottom);
    C.LineTo(R.Right - 1, R.Bottom - 1);
    C.LineTo(R.Left - 1, R.Bottom - 1);
    // Each pass moves in by one pixel: (0, 0, 10, 10) with width 2 leaves (2, 2, 8, 8) for the
    // caller.
    R = Rect(R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1);
  }
}

TCustomPanel::TCustomPanel(TComponent* AOwner) : TCustomControl(AOwner) {
  SetBounds(0, 0, 185, 41);
  ControlStyle |= csOpaque;
}

void TCustomPanel::AdjustClientRect(TRect& R) {
  TCustomControl::AdjustClientRect(R);
  // Must add up to what Paint draws: BorderWidth 2 and two bevels of 1 keep children 4 pixels from
  // each edge.
  int inset = BorderWidth;
  if (BevelOuter != bvNone) inset += BevelWidth;
  if (BevelInner != bvNone) inset += BevelWidth;
  R = Rect(R.Left + inset, R.Top + inset, R.Right - inset, R.Bottom - inset);
}

void TCustomPanel::Paint() {
  TCanvas& c = Canvas();
  TRect r = ClientRect();
  c.Brush().SetColor(Color());
  c.FillRect(r);
  // Only bvLowered swaps the colours, so bvSpace is drawn like bvRaised.
  if (BevelOuter != bvNone)
    Frame3D(c, r, BevelOuter == bvLowered ? clBtnShadow : clBtnHighlight,
            BevelOuter == bvLowered ? clBtnHighlight : clBtnShadow, BevelWidth);
  r = Rect(r.Left + BorderWidth, r.Top + BorderWidth, r.Right - BorderWidth, r.Bottom - BorderWidth);
  if (BevelInner != bvNone)
    Frame3D(c, r, BevelInner == bvLowered ? clBtnShadow : clBtnHighlight,
            BevelInner == bvLowered ? clBtnHighlight : clBtnShadow, BevelWidth);
  if (!Caption().isEmpty()) {
    c.Brush().SetStyle(bsClear);
    c.Font().Assign(Font());
    unsigned flags = DT_VCENTER | DT_SINGLELINE;
    if (Alignment == taCenter) flags |= DT_CENTER;
    if (Alignment == taRightJustify) flags |= DT_RIGHT;
    c.DrawText(Caption(), r, flags);
  }
}

TPaintBox::TPaintBox(TComponent* AOwner) : TGraphicControl(AOwner) { SetBounds(0, 0, 105, 105); }

void TPaintBox::Paint() {
  if (OnPaint) OnPaint(this);
}

TImage::TImage(TComponent* AOwner) : TGraphicControl(AOwner) {
  SetBounds(0, 0, 105, 105);
  FPicture.OnChange = [this](TObject*) { Invalidate(); };
}

void TImage::Paint() {
  if (FPicture.Empty()) return;
  FPicture.Transparent = Transparent;
  TCanvas& c = Canvas();
  int w = FPicture.Width(), h = FPicture.Height();
  if (Stretch) {
    if (Proportional) {
      // The smaller ratio fits both sides: a 210 x 105 picture in a 105 x 105 control gets k = 0.5
      // and becomes 105 x 52. A small picture is enlarged the same way.
      const double k = std::min(double(Width()) / w, double(Height()) / h);
      w = int(w * k);
      h = int(h * k);
    } else {
      w = Width();
      h = Height();
    }
  }
  int x = 0, y = 0;
  if (Center) {
    // Negative when an unstretched picture is larger than the control, which then shows its
    // middle.
    x = (Width() - w) / 2;
    y = (Height() - h) / 2;
  }
  if (Stretch)
    c.StretchDraw(Bounds(x, y, w, h), FPicture);
  else
    c.Draw(x, y, FPicture);
}

TShape::TShape(TComponent* AOwner) : TGraphicControl(AOwner) {
  SetBounds(0, 0, 65, 65);
  FPen.OnChange = [this](TObject*) { Invalidate(); };
  FBrush.OnChange = [this](TObject*) { Invalidate(); };
}

void TShape::Paint() {
  TCanvas& c = Canvas();
  c.Pen().Assign(FPen);
  c.Brush().Assign(FBrush);
  const int pw = FPen.Width();
  // Moves the outline in by half the pen: at width 65, a pen of 3 gives x = 1 and w = 63. A pen of
  // 0 is corrected below to the same box as a pen of 1.
  int x = pw / 2, y = pw / 2, w = Width() - pw + 1, h = Height() - pw + 1;
  if (pw == 0) {
    --w;
    --h;
  }
  // Cuts the longer side down and centres the result: 65 x 41 becomes 41 x 41, moved right by 12.
  if (w < h && (Shape == stSquare || Shape == stRoundSquare || Shape == stCircle)) {
    y += (h - w) / 2;
    h = w;
  } else if (h < w && (Shape == stSquare || Shape == stRoundSquare || Shape == stCircle)) {
    x += (w - h) / 2;
    w = h;
  }
  switch (Shape) {
    case stRectangle: case stSquare: c.Rectangle(x, y, x + w, y + h); break;
    case stRoundRect: case stRoundSquare: c.RoundRect(x, y, x + w, y + h, w / 4, h / 4); break;
    case stEllipse: case stCircle: c.Ellipse(x, y, x + w, y + h); break;
  }
}
