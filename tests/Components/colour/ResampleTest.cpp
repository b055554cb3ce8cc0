// Bitmap resampling with each filter, on real bitmaps.
#include <gtest/gtest.h>

#include "Components/colour/LibResample.h"

namespace {

// A bitmap with a fixed pattern of varied pixels.
TBitmap Pattern(int W, int H) {
  TBitmap b(W, H);
  // The seed is fixed and the pixels are drawn row by row, so a given size yields the same picture
  // on every run; the checksums in ResultsKeepTheirPixels depend on this exact sequence.
  unsigned seed = 12345;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      // Unsigned arithmetic wraps, which the generator relies on. The shift drops the low byte,
      // whose bits repeat soonest.
      seed = seed * 1103515245u + 12345u;
      b.SetPixel(x, y, TColor(seed >> 8) & 0xFFFFFF);
    }
  return b;
}

TBitmap Filled(int W, int H, TColor AColor) {
  TBitmap b(W, H);
  b.Canvas().Brush().SetColor(AColor);
  b.Canvas().FillRect(Rect(0, 0, W, H));
  return b;
}

// The box is half open, 1 at 0.5 but 0 at -0.5, so a sample on the border of two pixels counts for
// one of them. Lanczos3 and Mitchell are also checked at 3 and 2, where they must have reached 0.
TEST(Resample, FilterKernels) {
  struct {
    TFilterProc F;
    float X, Want;
  } cases[] = {{BoxFilter, 0.5f, 1},       {BoxFilter, -0.5f, 0},     {TriangleFilter, 0.25f, 0.75f},
               {HermiteFilter, 0.5f, 0.5f}, {BellFilter, 1.0f, 0.125f}, {SplineFilter, 0.0f, 2.0f / 3.0f},
               {Lanczos3Filter, 0, 1},     {Lanczos3Filter, 3, 0},    {MitchellFilter, 0, 16.0f / 18.0f},
               {MitchellFilter, 2, 0}};
  for (auto& c : cases) EXPECT_NEAR(c.F(c.X), c.Want, 1e-6) << c.X;
  // The lookup ignores case, and an unknown name gives a null pointer rather than an exception.
  EXPECT_EQ(FindResampleFilter(QStringLiteral("lanczos3"))->Support, 3.0f);
  EXPECT_EQ(FindResampleFilter(QStringLiteral("Gauss")), nullptr);
}

// At equal size a pixel's neighbours lie at whole distances, where these three kernels are 0, so
// nothing blends. Spline and Mitchell would blur: at 0 they give 2/3 and 16/18.
TEST(Resample, SameSizeIsExactForBoxTriangleAndLanczos3) {
  for (const char* name : {"Box", "Triangle", "Lanczos3"}) {
    const TResampleFilter* f = FindResampleFilter(QString::fromLatin1(name));
    TBitmap src = Pattern(23, 17);
    TBitmap dst(23, 17);
    StretchBitmap(src, dst, f->Filter, f->Support);
    EXPECT_EQ(dst.Image(), src.Image()) << name;
    EXPECT_EQ(dst.PixelFormat(), pf24bit);
  }
}

// Weights that did not add up to one would shift the colour, so a flat picture exposes a missing
// normalisation, also at the borders.
TEST(Resample, ConstantImageStaysConstantAtAnySize) {
  struct {
    int SW, SH, DW, DH;
  } sizes[] = {{10, 10, 10, 10}, {10, 8, 25, 19}, {40, 30, 13, 7}, {1, 1, 9, 5}, {3, 1, 7, 1}};
  for (const auto& f : ResampleFilters)
    for (auto& s : sizes) {
      TBitmap src = Filled(s.SW, s.SH, RGB(90, 160, 250));
      TBitmap dst(s.DW, s.DH);
      StretchBitmap(src, dst, f.Filter, f.Support);
      // Keeps the largest deviation of any channel at any pixel, giving one report per size. Red
      // sits in the low byte.
      int worst = 0;
      for (int y = 0; y < s.DH; ++y)
        for (int x = 0; x < s.DW; ++x) {
          const TColor p = dst.Pixel(x, y);
          worst = std::max({worst, std::abs((p & 0xFF) - 90), std::abs(((p >> 8) & 0xFF) - 160),
                            std::abs(((p >> 16) & 0xFF) - 250)});
        }
      EXPECT_EQ(worst, 0) << f.Name << " " << s.SW << "x" << s.SH << " -> " << s.DW << "x" << s.DH;
    }
}

TEST(Resample, EnlargingInterpolatesBetweenNeighbours) {
  TBitmap src(2, 1);
  src.SetPixel(0, 0, clBlack);
  src.SetPixel(1, 0, RGB(200, 200, 200));
  TBitmap dst(5, 1);
  StretchBitmap(src, dst, TriangleFilter, 1);
  // End pixels map onto end pixels, so the step is (2 - 1) / (5 - 1) = 0.25 of a source pixel: x =
  // 1 takes 0.75 of black and 0.25 of 200, which is 50.
  const int want[] = {0, 50, 100, 150, 200};
  for (int x = 0; x < 5; ++x) EXPECT_EQ(dst.Pixel(x, 0) & 0xFF, want[x]) << x;
}

TEST(Resample, EmptySourceAndOnePixelDestinationAreRefused) {
  TBitmap empty;
  TBitmap dst = Filled(4, 4, clLime);
  try {
    StretchBitmap(empty, dst, BoxFilter, 0.5f);
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Source bitmap too small"));
  }
  // The source is 8x8 here. A one-row destination is accepted from a one-row source, as 3x1 to 7x1
  // above shows.
  struct {
    int W, H;
  } thin[] = {{1, 6}, {6, 1}};
  for (auto& t : thin) {
    TBitmap src = Pattern(8, 8);
    TBitmap one = Filled(t.W, t.H, clLime);
    EXPECT_THROW(StretchBitmap(src, one, Lanczos3Filter, 3), Exception) << t.W << "x" << t.H;
    // Nothing was written.
    EXPECT_EQ(one.Pixel(0, 0), clLime);
    EXPECT_EQ(one.Width(), t.W);
  }
  // A one-pixel source is fine: every read stays inside it.
  TBitmap dot = Filled(1, 1, clRed);
  TBitmap big(7, 7);
  StretchBitmap(dot, big, Lanczos3Filter, 3);
  EXPECT_EQ(big.Pixel(3, 3), clRed);
}

// Every filter shrinking and enlarging a varied picture gives the pixels it
// always gave (a checksum of each result, taken from the first version of
// the resampler), so that making it quicker changes no photo.
TEST(Resample, ResultsKeepTheirPixels) {
  struct {
    int SW, SH, DW, DH;
  } sizes[] = {{97, 131, 37, 50}, {240, 320, 90, 120}, {13, 9, 40, 31}, {50, 50, 49, 51}, {7, 5, 2, 2}};
  // Rows follow the order of ResampleFilters and columns the order of sizes, so reordering either
  // one needs this table reordered too.
  const unsigned long long want[7][5] = {
      {4484997403424035899ull, 2283001383984131074ull, 2186159715411596741ull, 12834995162723478590ull, 8988417107715577286ull},
      {7108714643765371138ull, 3502442206999177996ull, 6164894169205778216ull, 9248768672147121760ull, 6897406530933214105ull},
      {2259269810507419362ull, 17643844715724812855ull, 17547171590055388123ull, 8696509078911753853ull, 8560020151004587054ull},
      {16371407091886748084ull, 10045982666864894304ull, 9746570252696228336ull, 5966198549477213716ull, 13116677880216500343ull},
      {9160112682903299817ull, 9183367104923176509ull, 7936748806545265879ull, 371717164326465397ull, 15885150358685809906ull},
      {11094691792567620318ull, 11278428982446699976ull, 10899316129507642616ull, 16293222242513918983ull, 896928977950483099ull},
      {17793370475923271859ull, 7596904314293252848ull, 8490968690414273175ull, 10727204511344188778ull, 13376251978608910098ull}};
  for (int f = 0; f < 7; ++f)
    for (int s = 0; s < 5; ++s) {
      TBitmap src = Pattern(sizes[s].SW, sizes[s].SH);
      TBitmap dst(sizes[s].DW, sizes[s].DH);
      StretchBitmap(src, dst, ResampleFilters[f].Filter, ResampleFilters[f].Support);
      // Each pixel is mixed in by xor and a multiplication that wraps at 64 bits, so the sum
      // depends on the order of the pixels as well as their values. The start value and the
      // multiplier are part of the expected sums.
      unsigned long long sum = 1469598103934665603ull;
      for (int y = 0; y < sizes[s].DH; ++y)
        for (int x = 0; x < sizes[s].DW; ++x) sum = (sum ^ (dst.Pixel(x, y) & 0xFFFFFF)) * 1099511628211ull;
      EXPECT_EQ(sum, want[f][s]) << ResampleFilters[f].Name << " " << sizes[s].SW << "x" << sizes[s].SH << " -> "
                                  << sizes[s].DW << "x" << sizes[s].DH;
    }
}

}  // namespace
