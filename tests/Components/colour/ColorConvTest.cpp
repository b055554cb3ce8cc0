// Hue-lightness-saturation conversions, blending and the null-value test.
#include <gtest/gtest.h>

#include "Components/colour/LibColorConv.h"
#include "Components/colour/LibColors.h"

namespace {

TEST(ColorConv, RoundTripThroughHls) {
  auto roundTrip = [](int r, int g, int b) {
    int h, l, s, r2, g2, b2;
    RGBToHLS(r, g, b, h, l, s);
    HLSToRGB(h, l, s, r2, g2, b2);
    return std::max({std::abs(r - r2), std::abs(g - g2), std::abs(b - b2)});
  };
  // Greys and the primaries come back within one step.
  for (int v = 0; v <= 255; ++v) EXPECT_LE(roundTrip(v, v, v), 1) << v;
  struct {
    int R, G, B;
  } pure[] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {128, 0, 0}, {0, 0, 128},
              {200, 200, 100}, {100, 150, 200}};
  for (auto& c : pure) EXPECT_LE(roundTrip(c.R, c.G, c.B), 1) << c.R << "," << c.G << "," << c.B;
  // Elsewhere the hue has 256 steps around the circle: a saturated colour
  // may move by a few steps, never more.
  int worst = 0;
  for (int r = 0; r <= 255; r += 5)
    for (int g = 0; g <= 255; g += 5)
      for (int b = 0; b <= 255; b += 5) {
        // Red largest with blue above green has no hue of its own (see below).
        if (r > g && r >= b && b > g) continue;
        worst = std::max(worst, roundTrip(r, g, b));
      }
  EXPECT_LE(worst, 6);
  // That sector comes back with hue 0: the hue of pure red.
  int h, l, s, r, g, b;
  RGBToHLS(255, 0, 128, h, l, s);
  EXPECT_EQ(h, 0);
  HLSToRGB(h, l, s, r, g, b);
  EXPECT_EQ(r, 255);
  EXPECT_EQ(b, 1);
}

TEST(ColorConv, KnownConversions) {
  struct {
    int R, G, B, H, L, S;
  } cases[] = {
      {0, 0, 0, 0, 0, 0},         {255, 255, 255, 0, 255, 0}, {128, 128, 128, 0, 128, 0},
      {255, 0, 0, 0, 128, 255},   {0, 255, 0, 85, 128, 255},  {0, 0, 255, 170, 128, 255},
      // Red largest with blue above green: the negative segment gives hue 0.
      {200, 10, 50, 0, 105, 232},
      // Inputs outside 0..255 are limited first.
      {300, -5, 0, 0, 128, 255},
  };
  for (auto& c : cases) {
    int h, l, s;
    RGBToHLS(c.R, c.G, c.B, h, l, s);
    EXPECT_EQ(h, c.H) << c.R << "," << c.G << "," << c.B;
    EXPECT_EQ(l, c.L) << c.R << "," << c.G << "," << c.B;
    EXPECT_EQ(s, c.S) << c.R << "," << c.G << "," << c.B;
  }
  int r, g, b;
  HLSToRGB(40, 300, 0, r, g, b);  // no saturation: the limited lightness itself
  EXPECT_EQ(r, 255);
  EXPECT_EQ(g, 255);
  EXPECT_EQ(b, 255);
  HLSToRGB(0, 128, 255, r, g, b);
  EXPECT_EQ(r, 255);
  EXPECT_EQ(g, 1);
  EXPECT_EQ(b, 1);
}

TEST(ColorConv, ShadesDerivedFromTheSkinColours) {
  for (int grey : {0, 37, 128, 200}) {
    const TColor lighter = AdjustColorHLS(RGB(grey, grey, grey), 0, 40, 0);
    const int want = std::min(grey + 40, 255);
    EXPECT_EQ(lighter, RGB(want, want, want)) << grey;
  }
  EXPECT_EQ(AdjustColorHLS(clWhite, 0, 40, 0), clWhite);
  EXPECT_EQ(ClampColorLightness(clWhite, 150, 190), RGB(190, 190, 190));
  EXPECT_EQ(ClampColorLightness(clBlack, 150, 190), RGB(150, 150, 150));
  // System colours are converted before they are split.
  EXPECT_EQ(ClampColorLightness(clBtnFace, 0, 255), RGB(240, 240, 240));
  EXPECT_EQ(BlendColors(clBlack, clWhite), RGB(127, 127, 127));
  EXPECT_EQ(BlendColors(RGB(10, 20, 31), RGB(11, 40, 0)), RGB(10, 30, 15));
  EXPECT_EQ(MaxOf3(1, 3, 2), 3);
  EXPECT_EQ(MinOf3(1, -3, 2), -3);
}

TEST(ColorConv, NullValues) {
  struct {
    const char* Text;
    bool Null;
  } cases[] = {{"", true}, {"null", true}, {"NULL", true}, {"NuLl", true}, {" null", false},
               {"null ", false}, {"0", false}, {"nul", false}};
  for (auto& c : cases) EXPECT_EQ(IsNullValue(QString::fromLatin1(c.Text)), c.Null) << '"' << c.Text << '"';
  EXPECT_EQ(SubFieldSeparator, QStringLiteral("{$}"));
  EXPECT_EQ(LineBreakSign, QStringLiteral("{@}"));
}

}  // namespace
