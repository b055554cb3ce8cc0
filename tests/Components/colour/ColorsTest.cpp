// Colour arithmetic and the gradient routines, checked on the pixels of real
// bitmaps.
#include <gtest/gtest.h>

#include "Components/colour/LibColors.h"

namespace {

// The fill covers every pixel because FillRect leaves out the right and bottom edges, so W and H
// themselves are the correct bounds. The white default doubles as the marker for "not painted" in
// the tests below, which is why they avoid drawing in white where coverage is checked.
TBitmap Blank(int W, int H, TColor AColor = clWhite) {
  TBitmap b(W, H);
  b.Canvas().Brush().SetColor(AColor);
  b.Canvas().FillRect(Rect(0, 0, W, H));
  return b;
}

// Matches are exact, so a blended or off-by-one shade is not counted.
int CountColor(const TBitmap& B, TColor AColor) {
  int n = 0;
  for (int y = 0; y < B.Height(); ++y)
    for (int x = 0; x < B.Width(); ++x)
      if (B.Pixel(x, y) == AColor) ++n;
  return n;
}

TEST(Colors, Arithmetic) {
  // Red sits in the lowest byte and blue in the third, so 1, 2, 3 reads backwards in hex.
  EXPECT_EQ(MakeColor(1, 2, 3), 0x030201);
  // A red of 256 carries into the green byte instead of being limited.
  EXPECT_EQ(MakeColor(256, 0, 0), 0x000100);  // no clamping
  int r, g, b;
  SplitColor(clBtnFace, r, g, b);
  EXPECT_EQ(r, 240);
  EXPECT_EQ(GetBValue(RGB(1, 2, 3)), 3);
  EXPECT_EQ(GetGValue(clHighlight), 153);
  // The plain mean 61 / 3 = 20.33, with the fraction dropped.
  EXPECT_EQ(ColorGrayLevel(RGB(10, 20, 31)), 20);
  struct {
    TColor In;
    int Amount;
    TColor Want;
  } adjust[] = {{clWhite, 20, clWhite},
                {clBlack, -20, clBlack},
                {RGB(250, 100, 0), 10, RGB(255, 110, 10)},
                {RGB(5, 100, 255), -10, RGB(0, 90, 245)}};
  // Each channel is limited on its own: 250 + 10 stops at 255 while 100 + 10 still becomes 110, so
  // the hue may shift near the ends of the range.
  for (auto& a : adjust) EXPECT_EQ(AdjustColor(a.In, a.Amount), a.Want) << std::hex << a.In;
  EXPECT_EQ(AdjustColorRGB(RGB(250, 5, 100), 10, -10, 0), RGB(255, 0, 100));
  EXPECT_TRUE(IsDarkColor(RGB(128, 128, 128)));
  EXPECT_FALSE(IsDarkColor(RGB(129, 129, 129)));
  // The comparison must keep the fraction: a mean cut to 128 would count as dark, like the grey
  // two lines up.
  EXPECT_FALSE(IsDarkColor(RGB(128, 128, 129)));  // a mean of 128.33
  EXPECT_EQ(MixColors(clBlack, clWhite), RGB(127, 127, 127));
  // The right and bottom edges count as inside here, unlike in FillRect.
  EXPECT_TRUE(PointInRect(10, 20, Rect(0, 0, 10, 20)));
  EXPECT_FALSE(PointInRect(11, 20, Rect(0, 0, 10, 20)));
  // Only the right and bottom edges move (3 + 5, 4 + 6); the top left corner stays.
  EXPECT_EQ(GrowRect(Rect(1, 2, 3, 4), 5, 6), Rect(1, 2, 8, 10));
}

// Glyph sizes depend on the fonts installed, so the test sets only loose bounds: some width for
// real text, none for an empty string, and at least three times the one-line height once the text
// has to wrap at 60 pixels.
TEST(Colors, TextMeasuring) {
  TFont f;
  f.SetName(QStringLiteral("Tahoma"));
  f.SetSize(10);
  const int w = GetTextWidth(f, QStringLiteral("Zażółć"));
  EXPECT_GT(w, 20);
  EXPECT_EQ(GetTextWidth(f, QString()), 0);
  const int one = GetWrappedTextHeight(f, 400, QStringLiteral("krótki tekst"));
  const int many = GetWrappedTextHeight(f, 60, QStringLiteral("dłuższy tekst który się zawija w kilku wierszach"));
  EXPECT_GT(one, 0);
  EXPECT_GE(many, 3 * one);
}

TEST(Gradients, LinesRunFromTheStartColourToTheEndColour) {
  TBitmap b = Blank(20, 4);
  DrawGradientLineH(b.Canvas(), 2, 12, 1, RGB(0, 0, 0), RGB(200, 100, 50));
  EXPECT_EQ(b.Pixel(2, 1), RGB(0, 0, 0));
  // Step 5 of 10, so half of each end colour channel; both end pixels belong to the line.
  EXPECT_EQ(b.Pixel(7, 1), RGB(100, 50, 25));
  EXPECT_EQ(b.Pixel(12, 1), RGB(200, 100, 50));
  EXPECT_EQ(b.Pixel(13, 1), clWhite);
  EXPECT_EQ(b.Pixel(1, 1), clWhite);
  // Truncation toward zero, also going down.
  DrawGradientLineH(b.Canvas(), 0, 3, 2, RGB(10, 10, 10), RGB(0, 0, 0));
  // Step 1 of 3 gives 10 - 3.33 = 6.67, cut to 6. Cutting the difference first would give 10 - 3 =
  // 7, so the fraction has to survive until the final value.
  EXPECT_EQ(b.Pixel(1, 2), RGB(6, 6, 6));

  TBitmap v = Blank(3, 12);
  DrawGradientLineV(v.Canvas(), 1, 10, 1, clRed, clBlue);
  EXPECT_EQ(v.Pixel(1, 1), clRed);
  EXPECT_EQ(v.Pixel(1, 10), clBlue);

  TBitmap s = Blank(12, 2);
  DrawGradientLineSymmetric(s.Canvas(), 0, 10, 0, clBlack, RGB(250, 250, 250));
  EXPECT_EQ(s.Pixel(0, 0), clBlack);
  EXPECT_EQ(s.Pixel(10, 0), clBlack);
  // The end colour is reached at the middle pixel, and both halves mirror each other around it.
  EXPECT_EQ(s.Pixel(5, 0), RGB(250, 250, 250));
  EXPECT_EQ(s.Pixel(1, 0), s.Pixel(9, 0));
}

// Both colours are red in each case, so a single stray pixel would lower the count of 64 white
// ones. The 6001 case starts inside the bitmap and would be visible if it were drawn.
TEST(Gradients, RunsOutsideOneTo6000StepsDrawNothing) {
  struct {
    const char* Name;
    std::function<void(TCanvas&)> Draw;
  } cases[] = {
      {"LineH zero", [](TCanvas& c) { DrawGradientLineH(c, 3, 3, 0, clRed, clRed); }},
      {"LineH backwards", [](TCanvas& c) { DrawGradientLineH(c, 5, 3, 0, clRed, clRed); }},
      {"LineH 6001", [](TCanvas& c) { DrawGradientLineH(c, 0, 6001, 0, clRed, clRed); }},
      {"Symmetric short", [](TCanvas& c) { DrawGradientLineSymmetric(c, 0, 1, 0, clRed, clRed); }},
      {"FromEdges empty", [](TCanvas& c) { DrawGradientFromEdges(c, Rect(0, 0, 0, 5), clRed, clRed, 0); }},
      {"Horizontal empty", [](TCanvas& c) { DrawGradientHorizontal(c, Rect(4, 0, 4, 5), clRed, clRed); }},
      {"Skew flat", [](TCanvas& c) { DrawGradientSkew(c, Rect(0, 0, 5, 0), clRed, clRed); }},
      {"Radial thin", [](TCanvas& c) { DrawGradientRadial(c, Rect(0, 0, 5, 1), clRed, clRed); }},
  };
  for (auto& tc : cases) {
    TBitmap b = Blank(8, 8);
    tc.Draw(b.Canvas());
    EXPECT_EQ(CountColor(b, clWhite), 64) << tc.Name;
  }
}

TEST(Gradients, VerticalStopsOneStepShortAndCutsOffAt6000Rows) {
  TBitmap b = Blank(4, 12);
  b.Canvas().Pen().SetColor(clGreen);
  // D is the height plus one, so row 9 gets 110 * 9 / 11 = 90 and the full end colour is never
  // painted.
  DrawGradientVertical(b.Canvas(), Rect(0, 0, 3, 10), RGB(0, 0, 0), RGB(110, 110, 110));
  EXPECT_EQ(b.Pixel(0, 0), RGB(0, 0, 0));
  EXPECT_EQ(b.Pixel(2, 9), RGB(90, 90, 90));  // row 9 of D = 11
  EXPECT_EQ(b.Pixel(3, 5), clWhite);          // the right edge is left out
  EXPECT_EQ(b.Pixel(0, 10), clWhite);
  EXPECT_EQ(b.Canvas().Pen().Color(), clGreen);  // pen restored

  struct {
    int Height;
    bool Drawn;
  } cut[] = {{5999, true}, {6000, false}};
  for (auto& c : cut) {
    // The bitmap is taller than both rectangles, so the empty result at 6000 comes from the limit
    // and not from clipping: height 5999 gives D = 6000, the last accepted value.
    TBitmap tall = Blank(2, 6001);
    DrawGradientVertical(tall.Canvas(), Rect(0, 0, 2, c.Height), clBlack, clBlack);
    EXPECT_EQ(CountColor(tall, clBlack), c.Drawn ? 2 * c.Height : 0) << c.Height;
  }
}

TEST(Gradients, HorizontalAndEdgeGradients) {
  TBitmap h = Blank(12, 3);
  DrawGradientHorizontal(h.Canvas(), Rect(0, 0, 9, 2), RGB(0, 0, 0), RGB(100, 0, 0));
  EXPECT_EQ(h.Pixel(0, 0), RGB(0, 0, 0));
  EXPECT_EQ(h.Pixel(9, 1), RGB(90, 0, 0));  // column 9 included, D = 10
  EXPECT_EQ(h.Pixel(0, 2), clWhite);

  TBitmap e = Blank(8, 12);
  DrawGradientFromEdges(e.Canvas(), Rect(0, 0, 6, 10), clBlack, RGB(100, 100, 100), 3);
  EXPECT_EQ(e.Pixel(0, 2), clWhite);        // above the first row
  // Steps are counted from the rectangle's top even though painting starts at row 3: step 3 of 5
  // gives 60.
  EXPECT_EQ(e.Pixel(0, 3), RGB(60, 60, 60));
  EXPECT_EQ(e.Pixel(0, 9), clBlack);        // bottom row, step 0
  EXPECT_EQ(e.Pixel(5, 9), clWhite);        // the last column stays unpainted
  // Row 5 is step 4 from the bottom (80) and step 5 from the top (100); the later step wins.
  EXPECT_EQ(e.Pixel(4, 5), RGB(100, 100, 100));

  TBitmap he = Blank(12, 4);
  DrawGradientHorizontalFromEdges(he.Canvas(), Rect(0, 0, 9, 3), clBlack, RGB(80, 80, 80));
  EXPECT_EQ(he.Pixel(0, 0), clBlack);
  EXPECT_EQ(he.Pixel(8, 2), clBlack);
  // Columns 3 and 5 take the middle colour; 4, reached from both sides at step 4, is a step short.
  EXPECT_EQ(he.Pixel(5, 1), RGB(80, 80, 80));
  EXPECT_EQ(he.Pixel(3, 1), RGB(80, 80, 80));
  // Step 4 of 5: 80 * 4 / 5 = 64.
  EXPECT_EQ(he.Pixel(4, 1), RGB(64, 64, 64));
}

TEST(Gradients, FrameDrawsOnlyItsBorderOfTheGivenThickness) {
  TBitmap b = Blank(12, 12);
  // Equal colours leave only the position to check: with thickness 2 the border takes rows and
  // columns 1-2 and 9-10, and 3 to 8 stay white.
  DrawGradientFrame(b.Canvas(), Rect(1, 1, 10, 10), 2, clBlack, clBlack);
  EXPECT_EQ(b.Pixel(1, 1), clBlack);
  EXPECT_EQ(b.Pixel(10, 10), clBlack);  // right and bottom included
  EXPECT_EQ(b.Pixel(5, 2), clBlack);
  EXPECT_EQ(b.Pixel(5, 5), clWhite);
  EXPECT_EQ(b.Pixel(2, 5), clBlack);
  EXPECT_EQ(b.Pixel(3, 5), clWhite);
  EXPECT_EQ(b.Pixel(9, 5), clBlack);
  EXPECT_EQ(b.Pixel(8, 5), clWhite);
}

TEST(Gradients, SkewRadialOvalAndCaptionTabPaintTheirArea) {
  TBitmap skew = Blank(12, 12);
  DrawGradientSkew(skew.Canvas(), Rect(1, 1, 9, 7), clBlack, clBlue);
  EXPECT_EQ(skew.Pixel(1, 1), clBlack);
  EXPECT_NE(skew.Pixel(5, 4), clWhite);
  EXPECT_EQ(skew.Pixel(5, 8), clWhite);

  TBitmap radial = Blank(12, 12);
  DrawGradientRadial(radial.Canvas(), Rect(0, 0, 11, 10), clBlack, RGB(200, 200, 200));
  EXPECT_EQ(radial.Pixel(0, 0), clBlack);
  EXPECT_NE(radial.Pixel(5, 5), clWhite);
  EXPECT_EQ(radial.Pixel(11, 5), clWhite);

  TBitmap oval = Blank(30, 30);
  // The oval's centre is filled with the canvas's own brush, which must also be back in place
  // afterwards.
  oval.Canvas().Brush().SetColor(clYellow);
  DrawGradientOval(oval.Canvas(), Rect(2, 2, 28, 28), 6, clNavy);
  EXPECT_EQ(oval.Pixel(15, 15), clYellow);
  EXPECT_EQ(oval.Pixel(0, 0), clWhite);
  EXPECT_EQ(oval.Canvas().Brush().Color(), clYellow);

  TBitmap tab = Blank(60, 30);
  DrawCaptionTab(tab.Canvas(), Rect(5, 5, 55, 25), RGB(200, 0, 0), RGB(0, 0, 200), RGB(0, 200, 0), 6);
  EXPECT_EQ(tab.Pixel(30, 15), RGB(200, 0, 0));  // the box
  EXPECT_EQ(tab.Pixel(5, 15), RGB(0, 0, 200));   // fades into the left background
  EXPECT_EQ(tab.Pixel(55, 15), RGB(0, 200, 0));  // and the right one
  // A fade wider than six rows keeps every colour a real colour.
  TBitmap wide = Blank(60, 30);
  DrawCaptionTab(wide.Canvas(), Rect(0, 0, 60, 30), RGB(250, 250, 250), clBlack, clBlack, 9);
  // A channel running below 0 or above 255 could spill into the bits above the 24 colour bits.
  // ASSERT stops at the first such pixel instead of reporting up to 1800.
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 60; ++x) ASSERT_EQ(wide.Pixel(x, y) & ~0xFFFFFF, 0);
  EXPECT_EQ(wide.Pixel(30, 0), clBlack);
}

TEST(Gradients, ArrowBoxDrawsTheTriangleOnlyForKindsOneToFour) {
  struct {
    int Kind;
    bool Arrow;
  } cases[] = {{0, false}, {1, true}, {2, true}, {3, true}, {4, true}, {5, false}};
  for (auto& c : cases) {
    TBitmap b = Blank(20, 20);
    TCanvas& cv = b.Canvas();
    cv.Pen().SetColor(clGray);
    cv.Brush().SetColor(clAqua);
    // Red is passed for one argument only, so any red pixel proves the triangle; kinds 0 and 5
    // still get the frame.
    DrawArrowBox(cv, Rect(2, 2, 18, 18), c.Kind, clNavy, RGB(220, 220, 220), RGB(250, 250, 250), clRed, clMaroon);
    EXPECT_EQ(b.Pixel(2, 2), clNavy) << c.Kind;  // the frame
    EXPECT_EQ(CountColor(b, clRed) > 0, c.Arrow) << c.Kind;
    EXPECT_EQ(cv.Pen().Color(), clGray);
    EXPECT_EQ(cv.Brush().Color(), clAqua);
  }
  // Kind 1 points down: the apex is below the base.
  TBitmap down = Blank(20, 20);
  DrawArrowBox(down.Canvas(), Rect(0, 0, 20, 20), 1, clNavy, clWhite, clWhite, clRed, clRed);
  EXPECT_EQ(down.Pixel(10, 6), clRed);   // base row y0 = 10 - 16/4
  EXPECT_EQ(down.Pixel(10, 13), clRed);  // near the apex (10, 14)
  EXPECT_EQ(down.Pixel(3, 12), clWhite);
}

TEST(Gradients, GlyphStatesGreyTheNormalImage) {
  TBitmap glyph = Blank(6, 2, RGB(255, 0, 255));  // normal state: left 2 of 3 columns each
  glyph.SetPixel(0, 0, clBlack);
  glyph.SetPixel(1, 0, RGB(100, 100, 100));
  // The strip holds three states of two columns: normal in 0-1, grey in 2-3, hot in 4-5. Both
  // derived states are computed from the normal columns, and the magenta background is converted
  // like any other pixel.
  MakeGlyphStates(glyph, true);
  // Transparent magenta: e = round(sqrt((255^2 + 255^2) / 3)) div 2 = 104.
  EXPECT_EQ(glyph.Pixel(2, 1), RGB(231, 231, 231));
  EXPECT_EQ(glyph.Pixel(3, 1), RGB(231, 231, 231));
  // Grey is 127 plus half the root mean square of the channels: 127 + 0 here, 127 + 50 for the 100
  // grey, 127 + 104 for magenta.
  EXPECT_EQ(glyph.Pixel(2, 0), RGB(127, 127, 127));  // black: brightness 0
  EXPECT_EQ(glyph.Pixel(3, 0), RGB(177, 177, 177));  // 100 grey: brightness 50
  EXPECT_EQ(glyph.Pixel(4, 0), RGB(24, 24, 48));     // hot: lightened
  // Hot adds 24, 24 and 48 to red, green and blue, limited to 255, so only green changes in
  // magenta.
  EXPECT_EQ(glyph.Pixel(5, 1), RGB(255, 24, 255));
}

}  // namespace
