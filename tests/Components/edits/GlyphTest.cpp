// Glyph bitmaps: counting the images, the grey disabled copy, drawing one
// image transparently; the program's named glyphs from the icon theme.
#include <gtest/gtest.h>

#include "Components/edits/LibGlyphs.h"
#include "Components/edits/LibGraph.h"
#include "platform/ui/Icons.h"

namespace {

// A bitmap of AImages images of AWidth x AHeight: each image its own colour
// on a magenta see-through background (bottom-left pixel).
TBitmap Strip(int AWidth, int AHeight, int AImages = 1) {
  TBitmap b(AWidth * AImages, AHeight);
  const TColor colours[] = {clRed, clGreen, clBlue, clYellow};
  b.Canvas().Brush().SetColor(clFuchsia);
  b.Canvas().FillRect(Rect(0, 0, b.Width(), b.Height()));
  for (int i = 0; i < AImages; ++i) {
    b.Canvas().Brush().SetColor(colours[i % 4]);
    b.Canvas().FillRect(Rect(i * AWidth + 2, 2, i * AWidth + AWidth - 2, AHeight - 2));
  }
  return b;
}

TEST(PrepareGlyph, CountsImagesByShape) {
  struct TCase {
    int W, H, Given, WantImages, WantWidth;
  } cases[] = {
      {64, 16, 0, 4, 64},   // a multiple of the height
      {48, 16, 0, 3, 48},
      {32, 16, 0, 2, 32},
      {45, 16, 0, 3, 45},   // a multiple of height - 1
      {17, 16, 0, 2, 34},   // one image, widened by its disabled copy
      {40, 16, 0, 2, 40},   // neither multiple, at least twice the height
      {80, 16, 0, 2, 80},   // five images are more than a glyph holds
      {21, 7, 3, 3, 21},    // up to 7 high the given count stays
      {21, 7, 0, 2, 42},    // ... but never below one image
      {21, 7, 9, 2, 21},
  };
  for (const auto& c : cases) {
    TBitmap b = Strip(c.W, c.H);
    int n = c.Given;
    PrepareGlyph(b, n);
    EXPECT_EQ(n, c.WantImages) << c.W << "x" << c.H;
    EXPECT_EQ(b.Width(), c.WantWidth) << c.W << "x" << c.H;
    EXPECT_EQ(b.PixelFormat(), pf24bit);
  }
  TBitmap empty;
  int n = 3;
  PrepareGlyph(empty, n);
  EXPECT_EQ(n, 3);
  EXPECT_TRUE(empty.Empty());
}

TEST(PrepareGlyph, SingleImageGetsAGreyDisabledCopy) {
  TBitmap b = Strip(17, 16);
  int n = 0;
  PrepareGlyph(b, n);
  ASSERT_EQ(n, 2);
  // The left half is untouched; the right half holds greys only.
  EXPECT_EQ(b.Pixel(8, 8), clRed);
  const TColor grey = b.Pixel(17 + 8, 8);
  EXPECT_EQ(grey & 0xFF, (grey >> 8) & 0xFF);
  EXPECT_EQ(grey & 0xFF, (grey >> 16) & 0xFF);
  EXPECT_NE(grey, b.Pixel(17, 15)) << "a drawn pixel never takes the see-through grey";
}

TEST(DrawGlyphImage, DrawsOneImageWithTheBottomLeftColourLeftOut) {
  TBitmap glyph = Strip(16, 16, 3);
  for (int index = 0; index < 3; ++index) {
    TBitmap target(40, 20);
    target.Canvas().Brush().SetColor(clWhite);
    target.Canvas().FillRect(Rect(0, 0, 40, 20));
    DrawGlyphImage(&target.Canvas(), 4, 2, &glyph, 3, index);
    const TColor want[] = {clRed, clGreen, clBlue};
    EXPECT_EQ(target.Pixel(4 + 8, 2 + 8), want[index]) << index;
    EXPECT_EQ(target.Pixel(4, 2), clWhite) << "the magenta background is see-through";
    EXPECT_EQ(target.Pixel(4 + 17, 10), clWhite) << "only one image is drawn";
  }
  // Out of range: nothing happens.
  TBitmap target(20, 20);
  target.Canvas().Brush().SetColor(clWhite);
  target.Canvas().FillRect(Rect(0, 0, 20, 20));
  for (auto [images, index] : {std::pair{3, 3}, std::pair{0, 0}, std::pair{3, -1}}) {
    DrawGlyphImage(&target.Canvas(), 0, 0, &glyph, images, index);
    EXPECT_EQ(target.Pixel(8, 8), clWhite) << images << " " << index;
  }
  DrawGlyphImage(nullptr, 0, 0, &glyph, 3, 0);
  DrawGlyphImage(&target.Canvas(), 0, 0, nullptr, 3, 0);
}

}  // namespace

namespace {

// Pixels of a bitmap other than its see-through colour.
int DrawnPixels(const TBitmap& ABitmap) {
  const TColor back = ABitmap.Pixel(0, ABitmap.Height() - 1);
  int n = 0;
  for (int y = 0; y < ABitmap.Height(); ++y)
    for (int x = 0; x < ABitmap.Width(); ++x) n += ABitmap.Pixel(x, y) != back;
  return n;
}

}  // namespace

// Every glyph name of the table is drawn from its icon of the theme, at the
// size asked, on the see-through colour.
TEST(NamedGlyph, EveryNameHasItsThemeIconAtTheSizeAsked) {
  ASSERT_FALSE(GlyphNames().isEmpty());
  for (const QString& name : GlyphNames()) {
    const QString icon = GlyphIconName(name);
    ASSERT_FALSE(icon.isEmpty()) << name.toStdString();
    EXPECT_TRUE(ThemeIconExists(icon)) << name.toStdString() << ": " << icon.toStdString() << " is not in the "
                                       << IconThemeName().toStdString() << " icon theme";
    for (int size : {16, 22, 48}) {
      const TBitmap b = NamedGlyph(name, size);
      ASSERT_EQ(b.Width(), size) << name.toStdString();
      ASSERT_EQ(b.Height(), size) << name.toStdString();
      EXPECT_EQ(b.Pixel(0, size - 1), NamedGlyphBack) << name.toStdString();
      EXPECT_GE(DrawnPixels(b), size / 2) << name.toStdString() << " draws next to nothing at " << size;
    }
  }
  EXPECT_TRUE(NamedGlyph(QStringLiteral("NO_SUCH_GLYPH"), 16).Empty());
  EXPECT_TRUE(GlyphIconName(QStringLiteral("nav_first")).isEmpty()) << "names are exact";
  // A glyph on another see-through colour keeps it where the icon is not.
  EXPECT_EQ(NamedGlyph(QStringLiteral("NAV_INSERT"), 16, clFuchsia).Pixel(0, 15), clFuchsia);
}

TEST(NamedGlyph, TheSizeForAButtonLeavesFivePixelsEachSide) {
  const struct {
    int W, H, Size;
  } cases[] = {{26, 26, 16}, {28, 28, 16}, {29, 29, 16}, {31, 31, 16}, {32, 32, 22}, {100, 31, 16},
               {42, 42, 32}, {58, 58, 48}, {200, 200, 48}, {10, 10, 16}};
  for (const auto& c : cases) EXPECT_EQ(GlyphSizeFor(c.W, c.H), c.Size) << c.W << "x" << c.H;
}
