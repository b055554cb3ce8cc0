/*
 * Splits, mixes and shifts colours and paints gradients with them on a canvas. Apart from
 * DrawGradientOval, the gradient routines check the length of the run and take their colours from
 * Step, position by position. Those that draw with the pen hold a TPenKeeper, which puts its
 * colour and style back on every return. DrawGradientVerticalLimited may copy a cached bitmap
 * instead of painting line by line.
 */
#include "Components/colour/LibColors.h"

#include "platform/core/RtlMath.h"
#include "platform/ui/TextMeasure.h"

#include <algorithm>
#include <map>
#include <memory>
#include <tuple>
#include <cmath>
#include <cstdlib>

namespace {

constexpr int MaxRun = 6000;

int Limit(int V) { return std::clamp(V, 0, 255); }

// Step k of a run from A to B with divisor D, per component, truncated.
TColor Step(TColor A, TColor B, double K, double D) {
  // K = 0 gives A and K = D gives B exactly; from 0 to 255, K 1 of D 4 is 63.75, cut to 63. D must
  // not be zero, so callers check the run length first. K may be fractional, as in
  // DrawGradientRadial.
  int ar, ag, ab, br, bg, bb;
  SplitColor(A, ar, ag, ab);
  SplitColor(B, br, bg, bb);
  auto mix = [K, D](int a, int b) { return int(Trunc(a + K * (b - a) / D)); };
  return MakeColor(mix(ar, br), mix(ag, bg), mix(ab, bb));
}

// Keeps the pen (or the brush) of a canvas and puts it back afterwards.
struct TPenKeeper {
  TCanvas& C;
  TColor Color;
  TPenStyle Style;
  explicit TPenKeeper(TCanvas& A) : C(A), Color(A.Pen().Color()), Style(A.Pen().Style()) {}
  ~TPenKeeper() {
    C.Pen().SetColor(Color);
    C.Pen().SetStyle(Style);
  }
};

struct TBrushKeeper {
  TCanvas& C;
  TColor Color;
  TBrushStyle Style;
  explicit TBrushKeeper(TCanvas& A) : C(A), Color(A.Brush().Color()), Style(A.Brush().Style()) {}
  ~TBrushKeeper() {
    C.Brush().SetColor(Color);
    C.Brush().SetStyle(Style);
  }
};

// Leaves the pen solid and in AColor, so callers hold a TPenKeeper. The end point itself is not
// drawn, which is why some callers pass one pixel more.
void Line(TCanvas& C, TColor AColor, int X1, int Y1, int X2, int Y2) {
  C.Pen().SetColor(AColor);
  C.Pen().SetStyle(psSolid);
  C.MoveTo(X1, Y1);
  C.LineTo(X2, Y2);
}

}  // namespace

// Components must lie in 0..255, or they carry into the next one: a green of 256 comes out as blue
// 1.
TColor MakeColor(int R, int G, int B) { return TColor(R + G * 256 + B * 65536); }

int GetRValue(TColor AColor) { return ColorToRGB(AColor) & 0xFF; }
int GetGValue(TColor AColor) { return (ColorToRGB(AColor) >> 8) & 0xFF; }
int GetBValue(TColor AColor) { return (ColorToRGB(AColor) >> 16) & 0xFF; }

void SplitColorBytes(TColor AColor, std::uint8_t& R, std::uint8_t& G, std::uint8_t& B) {
  const TColor c = ColorToRGB(AColor);
  R = std::uint8_t(c & 0xFF);
  G = std::uint8_t((c >> 8) & 0xFF);
  B = std::uint8_t((c >> 16) & 0xFF);
}

void SplitColor(TColor AColor, int& R, int& G, int& B) {
  const TColor c = ColorToRGB(AColor);
  R = c & 0xFF;
  G = (c >> 8) & 0xFF;
  B = (c >> 16) & 0xFF;
}

int ColorGrayLevel(TColor AColor) {
  int r, g, b;
  SplitColor(AColor, r, g, b);
  return (r + g + b) / 3;
}

bool IsDarkColor(TColor AColor) {
  int r, g, b;
  SplitColor(AColor, r, g, b);
  // Divided as a real number: a sum of 385 is 128.33 and counts as light, where whole division
  // would give 128 and dark.
  return (r + g + b) / 3.0 <= 128;
}

TColor MixColors(TColor A, TColor B) {
  int ar, ag, ab, br, bg, bb;
  SplitColor(A, ar, ag, ab);
  SplitColor(B, br, bg, bb);
  return MakeColor((ar + br) / 2, (ag + bg) / 2, (ab + bb) / 2);
}

TColor AdjustColor(TColor AColor, int AAmount) {
  int r, g, b;
  SplitColor(AColor, r, g, b);
  auto adj = [AAmount](int v) { return AAmount < 0 ? std::max(v + AAmount, 0) : std::min(v + AAmount, 255); };
  return MakeColor(adj(r), adj(g), adj(b));
}

TColor AdjustColorRGB(TColor AColor, int ARed, int AGreen, int ABlue) {
  int r, g, b;
  SplitColor(AColor, r, g, b);
  return MakeColor(Limit(r + ARed), Limit(g + AGreen), Limit(b + ABlue));
}

bool PointInRect(int X, int Y, const TRect& R) {
  return R.Left <= X && X <= R.Right && R.Top <= Y && Y <= R.Bottom;
}

TRect GrowRect(const TRect& R, int DX, int DY) { return {R.Left, R.Top, R.Right + DX, R.Bottom + DY}; }

int GetTextWidth(const TFont& AFont, const QString& AText) {
  try {
    return MeasureTextWidth(AFont, AText);
  } catch (...) {
    return -1;
  }
}

int GetWrappedTextHeight(const TFont& AFont, int AWidth, const QString& AText) {
  TCanvas c;
  c.Font().Assign(AFont);
  TRect r = Rect(0, 0, AWidth, 0);
  // DT_CALCRECT only measures, setting r to the wrapped text's size. A blank stands in for empty
  // text so that it still gets the height of one line.
  c.DrawText(AText.isEmpty() ? QStringLiteral(" ") : AText, r, DT_CALCRECT | DT_WORDBREAK);
  return r.Height();
}

void FillRectColor(TCanvas& C, TColor AColor, const TRect& R) {
  C.Brush().SetColor(AColor);
  C.Brush().SetStyle(bsSolid);
  C.FillRect(R);
}

void DrawGradientLineH(TCanvas& C, int X1, int X2, int Y, TColor AStart, TColor AEnd) {
  // Both ends are drawn: X1 10 and X2 14 give n = 4 and five pixels. Equal ends draw nothing,
  // which also keeps zero out of Step's divisor.
  const int n = X2 - X1;
  if (n < 1 || n > MaxRun) return;
  for (int k = 0; k <= n; ++k) C.SetPixel(X1 + k, Y, Step(AStart, AEnd, k, n));
}

void DrawGradientLineV(TCanvas& C, int Y1, int Y2, int X, TColor AStart, TColor AEnd) {
  const int n = Y2 - Y1;
  if (n < 1 || n > MaxRun) return;
  for (int k = 0; k <= n; ++k) C.SetPixel(X, Y1 + k, Step(AStart, AEnd, k, n));
}

void DrawGradientLineSymmetric(TCanvas& C, int X1, int X2, int Y, TColor AEdge, TColor AMiddle) {
  // The halves meet in the middle: 0..10 gives n = 5 and both write pixel 5; 0..9 gives n = 4, and
  // pixels 4 and 5 share the middle colour.
  const int n = (X2 - X1) / 2;
  if (n < 1 || n > MaxRun) return;
  for (int k = 0; k <= n; ++k) {
    const TColor c = Step(AEdge, AMiddle, k, n);
    C.SetPixel(X1 + k, Y, c);
    C.SetPixel(X2 - k, Y, c);
  }
}

void DrawGradientVertical(TCanvas& C, const TRect& R, TColor ATop, TColor ABottom) {
  const int h = R.Bottom - R.Top;
  if (h < 0 || h + 1 > MaxRun) return;
  TPenKeeper keep(C);
  // With divisor h + 1 the last row stops short of ABottom: at height 4 it is 3/5 of the way. Row
  // R.Bottom is not painted.
  for (int k = 0; k < h; ++k) Line(C, Step(ATop, ABottom, k, h + 1), R.Left, R.Top + k, R.Right, R.Top + k);
}

namespace {

void PaintGradientVerticalLimited(TCanvas& C, const TRect& R, TColor ATop, TColor ABottom) {
  const int h = R.Bottom - R.Top;
  TPenKeeper keep(C);
  for (int k = 0; k <= h; ++k) Line(C, Step(ATop, ABottom, k, h + 1), R.Left, R.Top + k, R.Right, R.Top + k);
  for (int i = 0; i <= 3; ++i) {
    const TColor row = Step(ATop, ABottom, i, h + 1);
    // The gloss lies on rows 1 to 4, brightened by 35, 65, 35 and 5, so it is strongest on row 2.
    // It is inset by about 15% of the width at either side.
    const TColor light = AdjustColor(row, 65 - std::abs(i - 1) * 30);
    const int t = int(Trunc((R.Right - R.Left) * 0.15 - std::abs(i - 1) * 0.1));
    DrawGradientLineSymmetric(C, R.Left + t, R.Right - t, R.Top + i + 1, row, light);
  }
}

// The gradients of the last sizes and colours drawn, as bitmaps: a grid's
// title cells repeat a few of them on every paint.
const TBitmap& CachedGradientVerticalLimited(int AWidth, int AHeight, TColor ATop, TColor ABottom) {
  using TKey = std::tuple<int, int, TColor, TColor>;
  static std::map<TKey, std::unique_ptr<TBitmap>> cache;
  const TKey key{AWidth, AHeight, ATop, ABottom};
  auto it = cache.find(key);
  if (it == cache.end()) {
    // The whole cache is dropped at 64 entries, before the new one goes in. That ends the life of
    // bitmaps returned earlier, so use the reference at once and do not store it.
    if (cache.size() >= 64) cache.clear();
    // One row more than AHeight, because the painting includes the bottom row.
    auto bitmap = std::make_unique<TBitmap>(AWidth, AHeight + 1);
    bitmap->SetPixelFormat(pf24bit);
    PaintGradientVerticalLimited(bitmap->Canvas(), Rect(0, 0, AWidth, AHeight), ATop, ABottom);
    it = cache.emplace(key, std::move(bitmap)).first;
  }
  return *it->second;
}

}  // namespace

void DrawGradientVerticalLimited(TCanvas& C, const TRect& ARect, TColor ATop, TColor ABottom) {
  TRect R = ARect;
  R.Bottom = std::min(R.Bottom, 2000);
  R.Right = std::min(R.Right, 3000);
  R.Top = std::max(R.Top, -1000);
  R.Left = std::max(R.Left, -1000);
  const int h = R.Bottom - R.Top;
  if (h < 0 || h + 1 > MaxRun) return;
  // Wide and tall enough, every pixel the gradient sets lies in its rows and
  // columns, so a kept bitmap of it gives the same pixels.
  const int w = R.Right - R.Left;
  // At width 7 the smallest inset is 7 * 0.15 - 0.2, cut to 0, and the gloss would reach column
  // R.Right; below height 4 its last row would fall under the bitmap. The bitmap is painted with
  // its own pen, so a canvas with another pen width or mode must be drawn on directly.
  if (!C.Recording() && w >= 8 && w <= 2000 && h >= 4 && C.Pen().Width() == 1 && C.Pen().Mode() == pmCopy) {
    C.Draw(R.Left, R.Top, CachedGradientVerticalLimited(w, h, ATop, ABottom));
    // Leaves the pen position where line-by-line painting would, at the end of the bottom row.
    C.MoveTo(R.Right, R.Bottom);
    return;
  }
  PaintGradientVerticalLimited(C, R, ATop, ABottom);
}

void DrawShadowedText(TCanvas& C, const TRect& R, int X, const QString& AText, TColor AColor, int Y) {
  struct TShadow {
    int DX, DY;
    TColor Light, Dark;
  };
  static const TShadow shadows[] = {
      {2, 2, MakeColor(230, 230, 210), MakeColor(20, 20, 20)},
      {1, 2, MakeColor(200, 200, 180), MakeColor(40, 40, 40)},
      {1, 1, MakeColor(150, 150, 120), MakeColor(100, 100, 100)},
      {2, 1, MakeColor(180, 180, 160), MakeColor(70, 70, 70)},
  };
  const TColor oldFont = C.Font().Color();
  const TBrushStyle oldBrush = C.Brush().Style();
  C.Brush().SetStyle(bsClear);
  const bool dark = IsDarkColor(AColor);
  for (const TShadow& s : shadows) {
    C.Font().SetColor(dark ? s.Light : s.Dark);
    C.TextRect(R, X + s.DX, Y + s.DY, AText);
  }
  C.Font().SetColor(AColor);
  C.TextRect(R, X, Y, AText);
  C.Font().SetColor(oldFont);
  C.Brush().SetStyle(oldBrush);
}

void DrawGradientFromEdges(TCanvas& C, const TRect& R, TColor AEdge, TColor AMiddle, int AFirstRow) {
  if (R.IsEmpty()) return;
  const int n = (R.Bottom - R.Top) / 2;
  if (n < 1 || n > MaxRun) return;
  TPenKeeper keep(C);
  // At even heights the last step redraws the two central rows in the middle colour: for height
  // 10, k = 4 hits rows 4 and 5, k = 5 hits rows 5 and 4. Rows above AFirstRow are skipped without
  // shifting the colours of the rest.
  for (int k = 0; k <= n; ++k) {
    const TColor c = Step(AEdge, AMiddle, k, n);
    // From left to right - 1: the last column stays unpainted.
    for (const int y : {R.Top + k, R.Bottom - k - 1})
      if (y >= AFirstRow) Line(C, c, R.Left, y, R.Right - 1, y);
  }
}

void DrawGradientHorizontal(TCanvas& C, const TRect& R, TColor ALeft, TColor ARight) {
  if (R.IsEmpty()) return;
  const int w = R.Right - R.Left;
  if (w + 1 > MaxRun) return;
  TBrushKeeper keep(C);
  C.Brush().SetStyle(bsSolid);
  // Neighbouring columns of one colour are filled as one rectangle (a fill
  // costs about as much for one column as for many).
  for (int k = 0; k <= w;) {
    // k reaches w, so column R.Right is painted too. With w = 1000 and one component rising by 10
    // this makes 10 fills instead of 1001.
    const TColor c = Step(ALeft, ARight, k, w + 1);
    int end = k + 1;
    while (end <= w && Step(ALeft, ARight, end, w + 1) == c) ++end;
    C.Brush().SetColor(c);
    C.FillRect(Rect(R.Left + k, R.Top, R.Left + end, R.Bottom));
    k = end;
  }
}

void DrawGradientHorizontalFromEdges(TCanvas& C, const TRect& R, TColor AEdge, TColor AMiddle) {
  if (R.IsEmpty()) return;
  const int n = (R.Right - R.Left + 1) / 2;
  if (n < 1 || n > MaxRun) return;
  TPenKeeper keep(C);
  for (int k = 0; k <= n; ++k) {
    const TColor c = Step(AEdge, AMiddle, k, n);
    for (const int x : {R.Left + k, R.Right - k - 1}) Line(C, c, x, R.Top, x, R.Bottom);
  }
}

void DrawGradientFrame(TCanvas& C, const TRect& R, int AThickness, TColor ATop, TColor ABottom) {
  const int n = R.Bottom - R.Top + 1;
  if (n < 1 || n > MaxRun) return;
  // At least 1, at most half the rows. Height 10 gives n = 11; with thickness 3, rows 0 to 2 and 8
  // to 10 are full lines, and rows 3 to 7 have only the side bars, three columns each, the right
  // one ending on column R.Right.
  const int t = std::max(std::min(AThickness, n / 2), 1);
  TPenKeeper keep(C);
  for (int k = 0; k < n; ++k) {
    const int y = R.Top + k;
    const TColor c = Step(ATop, ABottom, k, n);
    if (k < t || R.Bottom - y < t) {
      Line(C, c, R.Left, y, R.Right + 1, y);
    } else {
      Line(C, c, R.Left, y, R.Left + t, y);
      Line(C, c, R.Right - t + 1, y, R.Right + 1, y);
    }
  }
}

void DrawGradientSkew(TCanvas& C, const TRect& R, TColor AStart, TColor AEnd) {
  const int w = R.Right - R.Left, h = R.Bottom - R.Top;
  if (w < 1 || h < 1 || w + h + 1 > MaxRun) return;
  TPenKeeper keep(C);
  const double d = w + h + 1;
  // 45-degree lines down to the left, from the top edge, then from the right edge.
  for (int k = 0; k <= w; ++k) {
    const int x = R.Left + k, len = std::min(k + 1, h);
    Line(C, Step(AStart, AEnd, k, d), x, R.Top, x - len, R.Top + len);
  }
  // Step numbers go on from the first loop, so the colour passes the corner without a jump: for w
  // = 4 and h = 3, d is 8, the top edge uses 0 to 4 and the right edge 5 to 7.
  for (int m = 0; m <= h; ++m) {
    const int x = R.Right - 1, y = R.Top + m, len = std::min(w, h - m);
    if (len > 0) Line(C, Step(AStart, AEnd, w + 1 + m, d), x, y, x - len, y + len);
  }
}

void DrawGradientRadial(TCanvas& C, const TRect& R, TColor AOuter, TColor AInner) {
  if (R.IsEmpty()) return;
  const int n = (R.Bottom - R.Top) / 2;
  if (n < 1 || n > MaxRun) return;
  TPenKeeper keep(C);
  for (int k = 0; k <= n; ++k) {
    const TColor edge = Step(AOuter, AInner, k, n);
    int r, g, b;
    // The middle of a row is halfway from its edge colour to AInner: with n = 10 and k = 4 the
    // edge is at 0.4 and the middle at 0.7. At k = n both are AInner.
    SplitColor(Step(AOuter, AInner, (n + k) / 2.0, n), r, g, b);
    const TColor middle = MakeColor(std::min(r, 255), std::min(g, 255), std::min(b, 255));
    DrawGradientLineSymmetric(C, R.Left, R.Right - 1, R.Top + k, edge, middle);
    DrawGradientLineSymmetric(C, R.Left, R.Right - 1, R.Bottom - k - 1, edge, middle);
  }
}

void DrawGradientOval(TCanvas& C, const TRect& R, int ARadius, TColor AOuter) {
  const int radius = std::abs(ARadius);
  const TRect in = Rect(R.Left + radius, R.Top + radius, R.Right - radius, R.Bottom - radius);
  const TColor inner = C.Brush().Color();
  int ir, ig, ib, orr, og, ob;
  SplitColor(inner, ir, ig, ib);
  SplitColor(AOuter, orr, og, ob);
  TPenKeeper keep(C);
  const int keepWidth = C.Pen().Width();
  // Rings grow outward from the inner rectangle, so a later ring is drawn over the two-pixel line
  // before it. The colour moves by i / radius, a quarter of the way for i = 2 of 8, and reaches
  // AOuter on the last ring. Radius 0 skips the loop and its division.
  for (int i = 1; i <= radius; ++i) {
    auto mix = [i, radius](int a, int b) { return int(Round(double((radius - i) * a + i * b) / radius)); };
    C.Pen().SetColor(MakeColor(mix(ir, orr), mix(ig, og), mix(ib, ob)));
    C.Pen().SetStyle(psSolid);
    C.Pen().SetWidth(i < radius - 3 ? 2 : 1);
    // Straight edges along the inner rectangle...
    C.MoveTo(in.Left, in.Top - i);
    C.LineTo(in.Right, in.Top - i);
    C.MoveTo(in.Left, in.Bottom + i);
    C.LineTo(in.Right, in.Bottom + i);
    C.MoveTo(in.Left - i, in.Top);
    C.LineTo(in.Left - i, in.Bottom);
    C.MoveTo(in.Right + i, in.Top);
    C.LineTo(in.Right + i, in.Bottom);
    // ...and quarter arcs at its corners, twice one pixel apart so no gaps remain.
    for (int d = 0; d <= 1; ++d) {
      const int j = i + d;
      C.Arc(in.Left - j, in.Top - j, in.Left + j + 1, in.Top + j + 1, in.Left, in.Top - j, in.Left - j, in.Top);
      C.Arc(in.Right - j, in.Top - j, in.Right + j + 1, in.Top + j + 1, in.Right + j, in.Top, in.Right, in.Top - j);
      C.Arc(in.Left - j, in.Bottom - j, in.Left + j + 1, in.Bottom + j + 1, in.Left - j, in.Bottom, in.Left,
            in.Bottom + j);
      C.Arc(in.Right - j, in.Bottom - j, in.Right + j + 1, in.Bottom + j + 1, in.Right, in.Bottom + j,
            in.Right + j, in.Bottom);
    }
  }
  C.Pen().SetWidth(keepWidth);
  C.Brush().SetColor(inner);
  C.FillRect(Rect(in.Left, in.Top, in.Right + 1, in.Bottom + 1));
}

void DrawCaptionTab(TCanvas& C, const TRect& R, TColor ABox, TColor ALeftBack, TColor ARightBack, int AFade) {
  const int f = AFade;
  if (f < R.Height() && 2 * f < R.Width()) {
    FillRectColor(C, ABox, Rect(R.Left + f, R.Top + f, R.Right - f, R.Bottom));
    for (int y = R.Top + f; y <= R.Bottom; ++y) {
      DrawGradientLineH(C, R.Left, R.Left + f, y, ALeftBack, ABox);
      DrawGradientLineH(C, R.Right - f, R.Right, y, ABox, ARightBack);
    }
  }
  int br, bg, bb, lr, lg, lb, rr, rg, rb;
  SplitColor(ABox, br, bg, bb);
  SplitColor(ALeftBack, lr, lg, lb);
  SplitColor(ARightBack, rr, rg, rb);
  for (int y = R.Top; y <= R.Top + f; ++y) {
    // Row 0 has s = 6, the pure background, and row 6 has s = 0, the pure box colour; with box 240
    // and background 120, row 3 gives 180. A fade of 4 ends at s = 2.
    const int s = 6 - (y - R.Top);
    // A fade wider than six rows would run past the backgrounds; the
    // components are kept inside 0..255.
    auto fade = [s](int box, int back) { return Limit(int(Trunc(box + s * (back - box) / 6.0))); };
    const TColor l = MakeColor(fade(br, lr), fade(bg, lg), fade(bb, lb));
    const TColor r = MakeColor(fade(br, rr), fade(bg, rg), fade(bb, rb));
    DrawGradientLineH(C, R.Left, R.Left + f, y, ALeftBack, l);
    DrawGradientLineH(C, R.Left + f, R.Right - f, y, l, r);
    DrawGradientLineH(C, R.Right - f, R.Right, y, r, ARightBack);
  }
}

void DrawArrowBox(TCanvas& C, const TRect& R, int AKind, TColor AFrame, TColor AFaceEdge, TColor AFaceMiddle,
                  TColor AArrowBrush, TColor AArrowPen) {
  TPenKeeper keepPen(C);
  TBrushKeeper keepBrush(C);
  DrawGradientFromEdges(C, R, AFaceEdge, AFaceMiddle, R.Top);
  C.Pen().SetColor(AFrame);
  C.Pen().SetStyle(psSolid);
  C.Brush().SetStyle(bsClear);
  C.Rectangle(R);
  const int width = R.Width(), height = R.Height();
  int c = (AKind == 1 || AKind == 2) ? width - 4 : height - 4;
  // An even base puts the tip exactly halfway, and the c / 4 shifts centre the arrow, which is c /
  // 2 deep. A 17 by 17 box with kind 1 gives c = 12 and corners at (2, 5), (14, 5) and (8, 11).
  if (c % 2 != 0) c -= 1;
  std::vector<TPoint> tri;
  switch (AKind) {
    case 1: {
      const int y0 = R.Top + height / 2 - c / 4;
      tri = {{R.Left + 2, y0}, {R.Left + c + 2, y0}, {R.Left + c / 2 + 2, y0 + c / 2}};
      break;
    }
    case 2: {
      const int y1 = R.Bottom - (height / 2 - c / 4);
      tri = {{R.Left + 2, y1}, {R.Left + c + 2, y1}, {R.Left + c / 2 + 2, y1 - c / 2}};
      break;
    }
    case 3: {
      const int x0 = R.Left + width / 2 - c / 4;
      tri = {{x0, R.Top + 2}, {x0, R.Top + c + 2}, {x0 + c / 2, R.Top + c / 2 + 2}};
      break;
    }
    case 4: {
      const int x1 = R.Right - (width / 2 - c / 4);
      tri = {{x1, R.Top + 2}, {x1, R.Top + c + 2}, {x1 - c / 2, R.Top + c / 2 + 2}};
      break;
    }
    default: return;
  }
  C.Brush().SetColor(AArrowBrush);
  C.Brush().SetStyle(bsSolid);
  C.Pen().SetColor(AArrowPen);
  C.Polygon(tri);
}

void MakeGlyphStates(TBitmap& ABitmap, bool AWithHot) {
  if (ABitmap.Empty()) return;
  // The states lie side by side. Only the first is read, so writing the others never changes the
  // source.
  const int w = ABitmap.Width() / (AWithHot ? 3 : 2);
  const int h = ABitmap.Height();
  auto brightness = [](int r, int g, int b) {
    // Half the root mean square, 0..127, so adding 127 gives greys from 127 to 254.
    return int(Round(std::sqrt((r * r + g * g + b * b) / 3.0))) / 2;
  };
  int tr, tg, tb;
  // The bottom-left pixel sets the transparent colour; pixels within 4 of it in each component
  // count as background.
  SplitColor(ABitmap.Pixel(0, h - 1), tr, tg, tb);
  const int e = brightness(tr, tg, tb);
  const TColor transparentGrey = MakeColor(e + 127, e + 127, e + 127);
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) {
      int r, g, b;
      SplitColor(ABitmap.Pixel(i, j), r, g, b);
      TColor grey;
      if (std::abs(r - tr) <= 4 && std::abs(g - tg) <= 4 && std::abs(b - tb) <= 4) {
        grey = transparentGrey;
      } else {
        const int v = brightness(r, g, b);
        // Never the transparent grey for a drawn pixel.
        const int level = (std::abs(v - e) <= 8 || v == 77) ? v + 122 : v + 127;
        grey = MakeColor(level, level, level);
      }
      ABitmap.SetPixel(w + i, j, grey);
      if (AWithHot) ABitmap.SetPixel(2 * w + i, j, MakeColor(std::min(r + 24, 255), std::min(g + 24, 255), std::min(b + 48, 255)));
    }
  ABitmap.SetPixel(w, h - 1, transparentGrey);
}
