/*
 * Shifts colours by converting RGB to hue, lightness and saturation, changing these and converting
 * back. The values are whole numbers held in 0..255, so the round trip loses precision: pure green
 * becomes (85, 128, 255) and returns as (1, 255, 1). IsNullValue is a separate text test.
 */
#include "Components/colour/LibColorConv.h"

#include <algorithm>
#include <cmath>

#include "Components/colour/LibColors.h"
#include "platform/core/RtlMath.h"

namespace {

int Limit(int V) { return std::clamp(V, 0, 255); }
int RoundEven(double V) { return int(Round(V)); }

}  // namespace

double MaxOf3(double A, double B, double C) { return std::max(A, std::max(B, C)); }
double MinOf3(double A, double B, double C) { return std::min(A, std::min(B, C)); }

void RGBToHLS(int AR, int AG, int AB, int& H, int& L, int& S) {
  const double r = Limit(AR) / 256.0, g = Limit(AG) / 256.0, b = Limit(AB) / 256.0;
  const double mx = MaxOf3(r, g, b), mn = MinOf3(r, g, b);
  const double l = (mx + mn) / 2;
  if (mx == mn) {
    H = 0;
    S = 0;
    L = Limit(RoundEven(l * 256));
    return;
  }
  const double d = mx - mn;
  // Equal components have returned above, so d and both divisors are above zero; a component is at
  // most 255 / 256, which keeps 2 - mx - mn positive.
  const double s = l < 0.5 ? d / (mx + mn) : d / (2 - mx - mn);
  // When two components tie for the largest, the later test wins.
  double u = 0;
  if (r == mx) u = (g - b) / d;
  if (g == mx) u = 2 + (b - r) / d;
  if (b == mx) u = 4 + (r - g) / d;
  // u counts sixths of the colour circle: green gives 2, and 2 * 42.6 rounds to 85.
  H = Limit(RoundEven(u * 42.6));
  L = Limit(RoundEven(l * 256));
  S = Limit(RoundEven(s * 256));
}

void HLSToRGB(int AH, int AL, int AS, int& R, int& G, int& B) {
  AH = Limit(AH);
  AL = Limit(AL);
  AS = Limit(AS);
  if (AS == 0) {
    R = G = B = AL;
    return;
  }
  const double h = AH / 255.0, l = AL / 255.0, s = AS / 255.0;
  const double q = l < 0.5 ? l * (1 + s) : l + s - l * s;
  const double p = 2 * l - q;
  // t leaves 0..1 by at most a third, so one wrap either way is enough.
  auto component = [p, q](double t) {
    if (t < 0) t += 1;
    if (t > 1) t -= 1;
    double v;
    if (6 * t < 1)
      v = p + (q - p) * 6 * t;
    else if (2 * t < 1)
      v = q;
    else if (3 * t < 2)
      v = p + (q - p) * (2.0 / 3.0 - t) * 6;
    else
      v = p;
    return Limit(RoundEven(v * 255));
  };
  R = component(h + 1.0 / 3.0);
  G = component(h);
  B = component(h - 1.0 / 3.0);
}

TColor AdjustColorHLS(TColor AColor, int AHue, int ALightness, int ASaturation) {
  int r, g, b, h, l, s;
  SplitColor(AColor, r, g, b);
  RGBToHLS(r, g, b, h, l, s);
  HLSToRGB(Limit(h + AHue), Limit(l + ALightness), Limit(s + ASaturation), r, g, b);
  return MakeColor(r, g, b);
}

TColor ClampColorLightness(TColor AColor, int ALeast, int AGreatest) {
  int r, g, b, h, l, s;
  SplitColor(AColor, r, g, b);
  RGBToHLS(r, g, b, h, l, s);
  // The upper bound is applied last and wins if the two cross: 200 and 100 give 100.
  l = std::max(l, ALeast);
  l = std::min(l, AGreatest);
  HLSToRGB(h, l, s, r, g, b);
  return MakeColor(r, g, b);
}

TColor BlendColors(TColor A, TColor B) { return MixColors(A, B); }

bool IsNullValue(const QString& AText) {
  return AText.isEmpty() || AText.compare(NullValueText, Qt::CaseInsensitive) == 0;
}
