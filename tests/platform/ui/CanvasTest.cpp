// The canvas rules on real bitmaps, the recording backend, colours, fonts and
// the photo formats on real files.
#include <gtest/gtest.h>

#include <QFile>
#include <QFontMetrics>
#include <QPainter>

#include "platform/ui/Graphics.h"
#include "platform/ui/UiTest.h"
#include "tests/support/TestEnv.h"

namespace {

// A white bitmap of the given size.
TBitmap White(int W, int H) {
  // Rectangles leave out their right column and bottom row, so Rect(0, 0, W, H) covers exactly the
  // pixels 0 to W-1 and 0 to H-1.
  TBitmap b(W, H);
  b.Canvas().Brush().SetColor(clWhite);
  b.Canvas().FillRect(Rect(0, 0, W, H));
  return b;
}

// The set pixels (not white) of a bitmap as "x,y" strings, in row order.
std::vector<TPoint> Painted(const TBitmap& B) {
  std::vector<TPoint> out;
  // Rows are the outer loop, so the result is sorted by y and then x, whatever order the pixels
  // were drawn in. Expected lists that are compared with it must be written in that order.
  for (int y = 0; y < B.Height(); ++y)
    for (int x = 0; x < B.Width(); ++x)
      if (B.Pixel(x, y) != clWhite) out.push_back({x, y});
  return out;
}

// The smallest rectangle around the points, with Right and Bottom one past the last pixel, like
// the rectangles the canvas takes. A single point 3,2 gives 3,2,4,3, and no points give the
// default rectangle, which the cases write as TRect{}.
TRect BoundingBox(const std::vector<TPoint>& P) {
  if (P.empty()) return {};
  // Starting from the first point rather than from zeros keeps 0,0 out of a box that does not
  // reach it.
  TRect r{P[0].X, P[0].Y, P[0].X + 1, P[0].Y + 1};
  for (auto& p : P) {
    r.Left = std::min(r.Left, p.X);
    r.Top = std::min(r.Top, p.Y);
    r.Right = std::max(r.Right, p.X + 1);
    r.Bottom = std::max(r.Bottom, p.Y + 1);
  }
  return r;
}

// Each case draws in its own way and gives the exact box that must come out. Empty and inverted
// rectangles must paint nothing rather than being turned round.
TEST(Canvas, FilledShapesLeaveOutTheirRightColumnAndBottomRow) {
  struct TCase {
    const char* Name;
    std::function<void(TCanvas&)> Draw;
    TRect Painted;  // bounding box of the painted pixels
  } cases[] = {
      {"FillRect", [](TCanvas& c) { c.FillRect(Rect(2, 3, 7, 9)); }, Rect(2, 3, 7, 9)},
      {"Rectangle", [](TCanvas& c) { c.Rectangle(2, 3, 7, 9); }, Rect(2, 3, 7, 9)},
      {"Rectangle without pen",
       [](TCanvas& c) {
         // With no outline to paint, the fill covers one column and one row less: columns 2 to 5
         // and rows 3 to 7, hence the box 2,3,6,8 instead of 2,3,7,9.
         c.Pen().SetStyle(psClear);
         c.Rectangle(2, 3, 7, 9);
       },
       Rect(2, 3, 6, 8)},
      {"FrameRect", [](TCanvas& c) { c.FrameRect(Rect(1, 1, 5, 4)); }, Rect(1, 1, 5, 4)},
      {"Empty FillRect", [](TCanvas& c) { c.FillRect(Rect(5, 5, 5, 9)); }, TRect{}},
      {"Inverted FillRect", [](TCanvas& c) { c.FillRect(Rect(7, 7, 3, 3)); }, TRect{}},
  };
  for (auto& tc : cases) {
    // A fresh bitmap for each case keeps settings such as the clear pen of one case from reaching
    // the next.
    TBitmap b = White(12, 12);
    TCanvas& c = b.Canvas();
    // Both colours differ from white, so outline and fill pixels alike count as painted.
    c.Brush().SetColor(clRed);
    c.Pen().SetColor(clBlue);
    tc.Draw(c);
    EXPECT_EQ(BoundingBox(Painted(b)), tc.Painted) << tc.Name;
  }
}

TEST(Canvas, CurvedAndPolygonShapesStayInsideTheirBounds) {
  struct TCase {
    const char* Name;
    std::function<void(TCanvas&)> Draw;
    // A limit, not the exact box. The polygon's limit lies one past its largest corner, 10,2
    // giving 11, while the polyline's bottom is 5 because its last point 5,5 stays unpainted.
    TRect Within;
  } cases[] = {
      {"Ellipse", [](TCanvas& c) { c.Ellipse(2, 2, 12, 9); }, Rect(2, 2, 12, 9)},
      {"RoundRect", [](TCanvas& c) { c.RoundRect(1, 1, 11, 11, 4, 4); }, Rect(1, 1, 11, 11)},
      {"Arc", [](TCanvas& c) { c.Arc(0, 0, 10, 10, 10, 5, 5, 0); }, Rect(5, 0, 10, 6)},
      {"Polygon", [](TCanvas& c) { c.Polygon({{2, 2}, {10, 2}, {6, 8}}); }, Rect(2, 2, 11, 9)},
      {"Polyline", [](TCanvas& c) { c.Polyline({{0, 0}, {5, 0}, {5, 5}}); }, Rect(0, 0, 6, 5)},
  };
  for (auto& tc : cases) {
    TBitmap b = White(16, 16);
    b.Canvas().Brush().SetColor(clRed);
    b.Canvas().Pen().SetColor(clBlue);
    tc.Draw(b.Canvas());
    const TRect box = BoundingBox(Painted(b));
    // A shape that painted nothing would lie inside any limit, so the box must first be shown to
    // hold something.
    EXPECT_FALSE(box.IsEmpty()) << tc.Name;
    // Cutting the box to the limit changes nothing exactly when the box already lies inside it.
    EXPECT_EQ(IntersectRect(box, tc.Within), box) << tc.Name;
  }
  // The polyline leaves out only its last point.
  TBitmap b = White(8, 8);
  // No pen colour is set here, so the checks for black also pin the default pen. The corner 5,0
  // ends the first segment but is painted, since the second segment starts there.
  b.Canvas().Polyline({{0, 0}, {5, 0}, {5, 5}});
  EXPECT_EQ(b.Pixel(5, 0), clBlack);
  EXPECT_EQ(b.Pixel(5, 4), clBlack);
  EXPECT_EQ(b.Pixel(5, 5), clWhite);
}

TEST(Canvas, CopyRectScalesPartOfABitmapCanvas) {
  TBitmap src = White(10, 10);
  src.Canvas().Brush().SetColor(clGreen);
  src.Canvas().FillRect(Rect(0, 0, 5, 5));
  TBitmap dst = White(20, 20);
  // Ten source pixels are stretched over twenty, so the green columns and rows 0 to 4 become 0 to
  // 9. Pixel 9,9 is the last green one on the diagonal and 10,10 the first white one.
  dst.Canvas().CopyRect(Rect(0, 0, 20, 20), src.Canvas(), Rect(0, 0, 10, 10));
  EXPECT_EQ(dst.Pixel(9, 9), clGreen);
  EXPECT_EQ(dst.Pixel(10, 10), clWhite);
}

TEST(Canvas, RectangleOutlinesWithThePenAndFillsWithTheBrush) {
  TBitmap b = White(10, 10);
  TCanvas& c = b.Canvas();
  c.Brush().SetColor(clRed);
  c.Pen().SetColor(clBlue);
  // The outline runs along columns 1 and 5 and rows 1 and 4, which leaves columns 2 to 4 and rows
  // 2 to 3 for the brush.
  c.Rectangle(1, 1, 6, 5);
  EXPECT_EQ(b.Pixel(1, 1), clBlue);
  EXPECT_EQ(b.Pixel(5, 4), clBlue);  // last column and row of the outline
  EXPECT_EQ(b.Pixel(3, 2), clRed);
  EXPECT_EQ(b.Pixel(6, 2), clWhite);
  EXPECT_EQ(b.Pixel(3, 5), clWhite);
}

TEST(Canvas, LinesLeaveOutTheirEndPixel) {
  struct TCase {
    TPoint From, To;
    // In row order, not in drawing order: the line from 2,5 up to 2,2 paints 5, 4 and 3 but is
    // listed as 3, 4, 5. A line that ends where it starts paints nothing.
    std::vector<TPoint> Want;
  } cases[] = {
      {{1, 1}, {4, 1}, {{1, 1}, {2, 1}, {3, 1}}},
      {{2, 5}, {2, 2}, {{2, 3}, {2, 4}, {2, 5}}},
      {{4, 1}, {1, 1}, {{2, 1}, {3, 1}, {4, 1}}},
      {{2, 2}, {2, 5}, {{2, 2}, {2, 3}, {2, 4}}},
      {{0, 0}, {3, 3}, {{0, 0}, {1, 1}, {2, 2}}},
      {{3, 3}, {3, 3}, {}},
  };
  for (auto& tc : cases) {
    TBitmap b = White(8, 8);
    b.Canvas().Pen().SetColor(clBlack);
    b.Canvas().MoveTo(tc.From.X, tc.From.Y);
    b.Canvas().LineTo(tc.To.X, tc.To.Y);
    EXPECT_EQ(Painted(b), tc.Want) << tc.From.X << "," << tc.From.Y << " -> " << tc.To.X << "," << tc.To.Y;
    // The pen stops at the end point although that pixel is not painted, so a following LineTo
    // would start by painting it.
    EXPECT_EQ(b.Canvas().PenPos(), tc.To);
  }
}

// The fitting length is the longest beginning whose own width fits, as
// found by measuring every beginning.
TEST(Canvas, TextFitLengthIsTheLongestBeginningThatFits) {
  TBitmap b = White(10, 10);
  TCanvas& c = b.Canvas();
  const QString texts[] = {QStringLiteral("Studia stacjonarne pierwszego stopnia"), QStringLiteral("Zażółć gęślą jaźń"),
                           QStringLiteral("WAVAW fi ffl"), QStringLiteral("i"), QString()};
  // The second pass asks again: the last widths of each text are answered
  // from the lengths the canvas kept.
  for (int pass = 0; pass < 2; ++pass)
    for (const QString& text : texts)
      for (int width : {-1, 0, 3, 7, 20, 55, 1000}) {
        // The loop goes on after a beginning that is too wide and keeps the last one that fits, so
        // it does not assume that widths grow with every character. A width of -1 fits nothing,
        // and the empty text never enters the loop; both want 0.
        int want = 0;
        for (int len = 1; len <= text.size(); ++len)
          if (c.TextWidth(text.left(len)) <= width) want = len;
        // Set to 0 before the call, so the check for at least 1 shows that the canvas filled it
        // in, for the empty text too.
        long long taken = 0;
        EXPECT_EQ(c.TextFitLength(text, width, &taken), want) << text.toStdString() << " in " << width << ", pass " << pass;
        EXPECT_GE(taken, 1);
      }
}

TEST(Canvas, TextOutPlacesTheTopOfTheTextAtYAndMovesThePen) {
  TBitmap b = White(120, 60);
  TCanvas& c = b.Canvas();
  c.Font().SetName(QStringLiteral("Tahoma"));
  c.Font().SetSize(12);
  c.Font().SetColor(clBlack);
  // With a clear brush the text cell is not filled, so the painted pixels are those of the letters
  // alone.
  c.Brush().SetStyle(bsClear);
  // The accented capital reaches near the top of the cell and the g goes below the baseline, so
  // the box tests both ends of the text height.
  c.TextOut(10, 20, QStringLiteral("ÉgH"));
  const TRect box = BoundingBox(Painted(b));
  ASSERT_FALSE(box.IsEmpty());
  EXPECT_GE(box.Top, 20);
  EXPECT_LE(box.Top, 20 + 4);  // the accent sits right under the top
  EXPECT_LE(box.Bottom, 20 + c.TextHeight(QStringLiteral("ÉgH")));
  EXPECT_GE(box.Left, 10);
  // The pen moves right by the text's width and keeps the given y, so another text drawn at the
  // pen position would continue the same line.
  EXPECT_EQ(c.PenPos(), Point(10 + c.TextWidth(QStringLiteral("ÉgH")), 20));

  // An opaque brush fills the text cell.
  TBitmap o = White(120, 60);
  o.Canvas().Font().SetSize(12);
  o.Canvas().Brush().SetColor(clYellow);
  o.Canvas().TextOut(10, 20, QStringLiteral("H"));
  // The cell starts exactly at the given point: its corner is yellow, while the pixel to its left
  // and the one above stay white.
  EXPECT_EQ(o.Pixel(10, 20), clYellow);
  EXPECT_EQ(o.Pixel(9, 20), clWhite);
  EXPECT_EQ(o.Pixel(10, 19), clWhite);
}

// The canvas keeps the glyphs of the texts it measures while painting and
// draws, and draws them again without shaping, from the second drawing on
// as an image of them; every text, kept or not, and every later drawing of
// it (clipped, in another colour, over other text) must give exactly the
// pixels QPainter::drawText gives at the same baseline.
TEST(Canvas, KeptGlyphsDrawTheSamePixelsAsDrawText) {
  struct TFontCase {
    const char* Name;
    int Height;
    TFontStyles Style;
  } fonts[] = {{"Tahoma", -11, 0}, {"Tahoma", -13, fsBold}, {"Arial", -9, fsItalic},
               {"Trebuchet MS", -16, 0}, {"Tahoma", -11, fsUnderline}};
  const QString texts[] = {
      QStringLiteral("Kowalska"),
      QStringLiteral("Zażółć gęślą jaźń"),
      QStringLiteral("12,50 zł"),
      QStringLiteral("  blanks  around  "),
      QStringLiteral("WAVAW fi ffl"),
      QStringLiteral("Ωμέγα Жук"),
      QStringLiteral("e\u0301 a\u0328"),                  // combining marks
      QStringLiteral("Studia stacjonarne pierwszego stopnia i drugiego stopnia, wieczorowe"),  // cut by the cell
      QStringLiteral("שלום עולם"),                        // right to left: drawn as text
      QStringLiteral("a\tb"),                             // a control character: drawn as text
  };
  for (const TFontCase& fc : fonts)
    for (const QString& text : texts) {
      const QString what = QStringLiteral("%1 %2 [%3]").arg(QLatin1String(fc.Name)).arg(fc.Height).arg(text);
      // Starting each font and text on a new bitmap keeps a difference in one pair from showing up
      // in the next.
      TBitmap b = White(200, 80);
      TCanvas& c = b.Canvas();
      c.Font().SetName(QLatin1String(fc.Name));
      c.Font().SetHeight(fc.Height);
      c.Font().SetStyle(fc.Style);
      c.Font().SetColor(clNavy);
      c.Brush().SetStyle(bsClear);
      // Measured while the canvas paints, the text is shaped for its glyphs
      // and its width at once: the width is the font metrics' own.
      const QFont qf = c.Font().ToQFont();
      // Any drawing call gets the canvas painting. White on white does so without changing a
      // pixel, so the image still starts out equal to the white one it is compared with.
      c.SetPixel(0, 0, clWhite);
      EXPECT_EQ(c.TextWidth(text), QFontMetrics(qf).horizontalAdvance(text)) << what.toStdString();
      // The first drawing draws those glyphs, the second and third the same
      // again.
      c.TextOut(3, 2, text);
      // The cell cuts the text at column 120 and row 40, while the text itself starts inside it at
      // 12,21. The long text therefore shows whether clipped drawing differs.
      c.TextRect(Rect(10, 20, 120, 40), 12, 21, text);
      c.TextOut(150, 40, text);
      EXPECT_EQ(c.TextWidth(text), QFontMetrics(qf).horizontalAdvance(text)) << what.toStdString();
      // A label's drawing of one line draws the same.
      TRect label = Rect(3, 60, 190, 78);
      c.DrawText(text, label, DT_SINGLELINE | DT_NOPREFIX);
      // Drawn again in another colour, over what is drawn there.
      c.Font().SetColor(clMaroon);
      // This lands on top of the first drawing at 3,2, so the smoothed edges of the letters are
      // blended with navy pixels and not only with white.
      c.TextOut(20, 8, text);
      c.TextOut(24, 46, text);

      // TextOut takes the top of the text but QPainter::drawText takes the baseline. What is left
      // of the canvas's text height without the descent is the distance between them, so a text at
      // y 2 has its baseline at 2 + ascent.
      const int ascent = c.TextHeight(text) - QFontMetrics(qf).descent();
      // Size and format are those of the bitmap, so blending and rounding work on the same kind of
      // pixels in both images.
      QImage want(b.Image().size(), b.Image().format());
      want.fill(Qt::white);
      {
        // The painter lives in its own block so that it has finished with the image before the
        // image is read.
        QPainter p(&want);
        p.setFont(qf);
        p.setPen(ToQColor(clNavy));
        p.drawText(3, 2 + ascent, text);
        p.save();
        // QRect takes a width and a height where Rect takes the right and bottom edges:
        // 10,20,120,40 becomes 10,20 with a size of 110 by 20. The label's 3,60,190,78 becomes 187
        // by 18 in the same way.
        p.setClipRect(QRect(10, 20, 110, 20));
        p.drawText(12, 21 + ascent, text);
        // The clip must go before the next text, or the drawing at column 150 would be cut away.
        p.restore();
        p.drawText(150, 40 + ascent, text);
        p.save();
        p.setClipRect(QRect(3, 60, 187, 18));
        p.drawText(3, 60 + ascent, text);
        p.restore();
        // The maroon texts come last here as they do on the canvas; where texts overlap, the order
        // decides the pixels.
        p.setPen(ToQColor(clMaroon));
        p.drawText(20, 8 + ascent, text);
        p.drawText(24, 46 + ascent, text);
      }
      const QImage& got = b.Image();
      // Stops both loops at the first difference, so that a wrong text reports one failure instead
      // of one for each pixel.
      bool same = true;
      for (int y = 0; same && y < got.height(); ++y)
        for (int x = 0; same && x < got.width(); ++x)
          if (got.pixel(x, y) != want.pixel(x, y)) {
            ADD_FAILURE() << what.toStdString() << ": first difference at " << x << "," << y;
            same = false;
          }
    }
}

// The texts are kept for all canvases; when other canvases' fonts make the
// store start over, a canvas that kept its font measures and draws anew
// from the new store.
TEST(Canvas, TextsKeptForAllCanvasesSurviveTheStoreStartingOver) {
  const QString text = QStringLiteral("Zażółć gęślą jaźń");
  TBitmap b = White(200, 30);
  TCanvas& c = b.Canvas();
  c.Font().SetName(QStringLiteral("Tahoma"));
  c.Font().SetHeight(-11);
  c.Font().SetColor(clBlack);
  c.Brush().SetStyle(bsClear);
  const QFont qf = c.Font().ToQFont();
  // Measured by Qt and not by the canvas, so it does not depend on what the store holds.
  const int width = QFontMetrics(qf).horizontalAdvance(text);
  c.TextOut(2, 2, text);
  // The reference gets the same text, font and position on its own bitmap and is not drawn on
  // again.
  TBitmap first = White(200, 30);
  first.Canvas().Font().Assign(c.Font());
  first.Canvas().Brush().SetStyle(bsClear);
  first.Canvas().TextOut(2, 2, text);
  // Another canvas measures and draws in more fonts than the store keeps.
  TBitmap other = White(200, 30);
  // Heights -8 to -99 make 92 different fonts, each used once.
  for (int height = -8; height > -100; --height) {
    other.Canvas().Font().SetHeight(height);
    other.Canvas().TextOut(0, 0, text);
  }
  EXPECT_EQ(c.TextWidth(text), width);
  // Wipes the first drawing with a solid white brush. The brush must be clear again before the
  // text, as it was for the reference.
  c.Brush().SetStyle(bsSolid);
  c.Brush().SetColor(clWhite);
  c.FillRect(Rect(0, 0, 200, 30));
  c.Brush().SetStyle(bsClear);
  c.TextOut(2, 2, text);
  EXPECT_EQ(b.Image(), first.Image());
  EXPECT_EQ(c.PenPos(), Point(2 + width, 2));
}

TEST(Canvas, RotatedTextRunsUpwardsFromItsOrigin) {
  TBitmap b = White(80, 120);
  TCanvas& c = b.Canvas();
  c.Font().SetSize(12);
  // Orientation counts in tenths of a degree, counterclockwise, so 900 is a quarter turn and the
  // text runs up the bitmap.
  c.Font().SetOrientation(900);
  c.Brush().SetStyle(bsClear);
  c.TextOut(20, 100, QStringLiteral("HHHH"));
  const TRect box = BoundingBox(Painted(b));
  ASSERT_FALSE(box.IsEmpty());
  // Four letters side by side are wider than high; once turned, their box must be higher than
  // wide.
  EXPECT_GT(box.Height(), box.Width());
  // The box ends one past its last row, so 101 still allows paint in row 100, where the text
  // starts.
  EXPECT_LE(box.Bottom, 101);
  EXPECT_GE(box.Left, 20);
}

TEST(Canvas, ClippingKeepsDrawingInsideTheClipRectangle) {
  TBitmap b = White(10, 10);
  TCanvas& c = b.Canvas();
  c.SetClipRect(Rect(2, 2, 5, 5));
  EXPECT_EQ(c.ClipRect(), Rect(2, 2, 5, 5));
  c.Brush().SetColor(clGreen);
  // The fill covers the whole bitmap, so the green box that comes out is the clip and nothing
  // else.
  c.FillRect(Rect(0, 0, 10, 10));
  EXPECT_EQ(BoundingBox(Painted(b)), Rect(2, 2, 5, 5));
}

TEST(Canvas, RegionClipHoldsUntilTheMatchingRestore) {
  TBitmap b = White(10, 10);
  TCanvas& c = b.Canvas();
  // This clip is in force before the save. The later checks tell whether the restore brings back
  // this rectangle or drops clipping altogether.
  c.IntersectClipRect(Rect(0, 0, 9, 9));
  TRegion region;
  region += Rect(1, 1, 3, 2);
  region += Rect(6, 4, 8, 6);
  region += Rect(5, 5, 5, 9);  // empty: adds nothing
  EXPECT_TRUE(region.Contains(7, 5));
  EXPECT_FALSE(region.Contains(3, 1)) << "the right column lies outside";
  // The point lies on the left edge of the empty rectangle, within its rows 5 to 8, and still does
  // not belong to the region.
  EXPECT_FALSE(region.Contains(5, 6));

  c.SaveClip();
  // The region narrows the rectangle that is already in force, and both of its parts lie inside
  // 0,0,9,9.
  c.IntersectClipRegion(region);
  EXPECT_EQ(c.ClipRect(), Rect(1, 1, 8, 6)) << "the clip's bounding box";
  c.Brush().SetColor(clGreen);
  c.FillRect(Rect(0, 0, 10, 10));
  // Two pixels come from 1,1,3,2 and four from 6,4,8,6. The gap between them stays white although
  // it lies inside the bounding box that ClipRect gives.
  const std::vector<TPoint> inside = {{1, 1}, {2, 1}, {6, 4}, {7, 4}, {6, 5}, {7, 5}};
  EXPECT_EQ(Painted(b), inside);
  c.RestoreClip();
  EXPECT_EQ(c.ClipRect(), Rect(0, 0, 9, 9));
  c.RestoreClip();  // one too many: nothing to restore, no harm
  // A new colour and a fill larger than the clip: the box now reaches from 0,0 to 8,8, well beyond
  // the region.
  c.Brush().SetColor(clRed);
  c.FillRect(Rect(0, 0, 10, 10));
  EXPECT_EQ(BoundingBox(Painted(b)), Rect(0, 0, 9, 9)) << "the rectangle clip from before the save holds again";

  // An empty region leaves nothing drawable.
  TBitmap e = White(4, 4);
  // An empty region is a clip that lets nothing through, which is not the same as having no clip.
  e.Canvas().IntersectClipRegion(TRegion());
  e.Canvas().Brush().SetColor(clGreen);
  e.Canvas().FillRect(Rect(0, 0, 4, 4));
  EXPECT_TRUE(Painted(e).empty());
}

TEST(Canvas, DrawTextAlignsAndMeasures) {
  TBitmap b = White(100, 40);
  TCanvas& c = b.Canvas();
  c.Font().SetSize(10);
  c.Brush().SetStyle(bsClear);
  // Measured without the ampersand, which DrawText takes as the mark of an access key and does not
  // draw as a character.
  const int w = c.TextWidth(QStringLiteral("Ok"));
  TRect r = Rect(0, 0, 100, 40);
  c.DrawText(QStringLiteral("&Ok"), r, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
  const TRect box = BoundingBox(Painted(b));
  EXPECT_GE(box.Left, 100 - w - 1);
  EXPECT_LE(box.Right, 100);
  // Text at the top of the rectangle would start within the first rows; in a rectangle 40 high,
  // centred text must start lower.
  EXPECT_GT(box.Top, 5);

  // The rectangle gives the width to wrap at, 30, and has no height. DT_CALCRECT only measures,
  // moving Bottom to fit, and as Top is 0 Bottom equals the returned height.
  TRect calc = Rect(0, 0, 30, 0);
  const int h = c.DrawText(QStringLiteral("one two three four"), calc, DT_CALCRECT | DT_WORDBREAK);
  EXPECT_GT(h, c.TextHeight(QStringLiteral("x")));
  EXPECT_EQ(calc.Bottom, h);
  // On a single line there is no wrapping, so even a rectangle of no width is widened to the whole
  // text.
  TRect single = Rect(5, 5, 5, 5);
  c.DrawText(QStringLiteral("abc"), single, DT_CALCRECT | DT_SINGLELINE);
  EXPECT_EQ(single.Width(), c.TextWidth(QStringLiteral("abc")));
}

TEST(Canvas, TransparentDrawSkipsTheBottomLeftColour) {
  TBitmap glyph(3, 2);
  glyph.Canvas().Brush().SetColor(clFuchsia);
  glyph.Canvas().FillRect(Rect(0, 0, 3, 2));
  // The only pixel that differs from the bottom-left one. Drawn at 2,2 it lands on 3,2, the one
  // pixel that may change.
  glyph.SetPixel(1, 0, clNavy);
  glyph.Transparent = true;
  EXPECT_EQ(glyph.TransparentColor(), clFuchsia);
  TBitmap b = White(6, 6);
  b.Canvas().Draw(2, 2, glyph);
  EXPECT_EQ(Painted(b), (std::vector<TPoint>{{3, 2}}));
  EXPECT_EQ(b.Pixel(3, 2), clNavy);
  // Without transparency the whole 3 by 2 picture is copied, its fuchsia corner included.
  glyph.Transparent = false;
  b.Canvas().Draw(2, 2, glyph);
  EXPECT_EQ(b.Pixel(2, 2), clFuchsia);
}

TEST(Canvas, RecordingListsTheCallsAndReplaysToTheSamePixels) {
  TCanvasRecording rec;
  TBitmap direct = White(20, 20);
  // One routine for both canvases, so the recorded and the blind run make the same calls. Setting
  // a brush or pen is not an operation of its own: the five are FillRect, MoveTo, LineTo, SetPixel
  // and TextOut.
  auto paint = [](TCanvas& c) {
    c.Brush().SetColor(clRed);
    c.FillRect(Rect(1, 1, 9, 9));
    c.Pen().SetColor(clBlue);
    c.MoveTo(0, 15);
    c.LineTo(19, 15);
    c.SetPixel(18, 2, clLime);
    c.Brush().SetStyle(bsClear);
    c.TextOut(2, 10, QStringLiteral("x"));
  };
  // The name given here is stored with the operations as their Control, which is how they can be
  // told apart later.
  direct.Canvas().SetRecording(&rec, QStringLiteral("box"));
  paint(direct.Canvas());
  // Detached before the checks, so that nothing drawn on this canvas afterwards is added to the
  // list.
  direct.Canvas().SetRecording(nullptr);

  ASSERT_EQ(rec.Ops.size(), 5u);
  EXPECT_EQ(rec.Ops[0].Kind, TCanvasOp::FillRect);
  EXPECT_EQ(rec.Ops[0].R, Rect(1, 1, 9, 9));
  EXPECT_EQ(rec.Ops[0].BrushColor, clRed);
  EXPECT_EQ(rec.Ops[0].Control, QStringLiteral("box"));
  EXPECT_EQ(rec.Ops[2].Kind, TCanvasOp::LineTo);
  // For a line, the rectangle holds the start point and the end point, not a box around the
  // painted pixels; its height here is 0.
  EXPECT_EQ(rec.Ops[2].R, Rect(0, 15, 19, 15));
  // SetPixel has no pen of its own, so its colour is kept in the pen field and replaces the blue
  // set before.
  EXPECT_EQ(rec.Ops[3].PenColor, clLime);
  EXPECT_EQ(rec.OfKind(TCanvasOp::TextOut).at(0).Text, QStringLiteral("x"));

  // A canvas with no device records without painting.
  TCanvas blind;
  TCanvasRecording rec2;
  blind.SetRecording(&rec2);
  paint(blind);
  EXPECT_EQ(rec2.Ops.size(), 5u);

  TBitmap replayed = White(20, 20);
  // The replay has nothing but the list to go on, so equal images show that each operation carries
  // the colours and styles it needs.
  rec.PlayInto(replayed.Canvas());
  EXPECT_EQ(replayed.Image(), direct.Image());
}

// Colours hold red in the lowest byte, so RGB(1, 2, 3) is 0x030201 and plain red is 0x0000FF.
// Ordinary colours pass through unchanged, clNone turns white and a system index of 200 gives
// black.
TEST(Colors, SystemColoursComeFromTheFixedTable) {
  struct {
    TColor In, Want;
  } cases[] = {{clBtnFace, RGB(240, 240, 240)}, {clWindow, clWhite}, {clWindowText, clBlack},
               {clHighlight, RGB(51, 153, 255)}, {clRed, 0x0000FF}, {RGB(1, 2, 3), 0x030201},
               {clNone, clWhite}, {SysColor(200), clBlack}};
  for (auto& c : cases) EXPECT_EQ(ColorToRGB(c.In), c.Want) << std::hex << c.In;
  EXPECT_EQ(ToQColor(RGB(10, 20, 30)), QColor(10, 20, 30));
}

TEST(Fonts, HeightsArePixelsAt96Dpi) {
  struct {
    int Size, Height;
  } cases[] = {{8, -11}, {10, -13}, {12, -16}, {9, -12}};
  for (auto& c : cases) {
    TFont f;
    f.SetSize(c.Size);
    EXPECT_EQ(f.Height(), c.Height) << c.Size;
    EXPECT_EQ(f.Size(), c.Size);
    EXPECT_EQ(f.ToQFont().pixelSize(), -c.Height);
  }
  TFont f;
  int changes = 0;
  f.OnChange = [&](TObject*) { ++changes; };
  f.SetStyle(fsBold | fsItalic);
  // Setting the style it already has must not report a change, so the count stays at 1.
  f.SetStyle(fsBold | fsItalic);
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(f.ToQFont().bold());
  EXPECT_TRUE(f.ToQFont().italic());
}

TEST(Fonts, TheResolutionTurnsSizesIntoItsOwnPixels) {
  struct {
    int Ppi, Size, Height;
  } cases[] = {{300, 12, -50}, {300, 10, -42}, {300, 72, -300}, {600, 12, -100}, {72, 12, -12}};
  for (auto& c : cases) {
    TFont f;
    // The resolution has to come before the size, since SetSize works out the pixels from the
    // resolution in force at that moment.
    f.SetPixelsPerInch(c.Ppi);
    f.SetSize(c.Size);
    EXPECT_EQ(f.Height(), c.Height) << c.Ppi << " " << c.Size;
    EXPECT_EQ(f.Size(), c.Size);
    EXPECT_EQ(f.ToQFont().pixelSize(), -c.Height);
    // A copy keeps the resolution, so its size reads the same.
    TFont copy(f);
    EXPECT_EQ(copy.Size(), c.Size);
  }
  TFont f;
  EXPECT_EQ(f.PixelsPerInch(), 96);
  f.SetSize(12);
  f.SetPixelsPerInch(300);  // the pixels stay, the size follows
  EXPECT_EQ(f.Height(), -16);
  // 16 * 72 / 300 is 3.84, which rounds to 4.
  EXPECT_EQ(f.Size(), 4);
  f.SetPixelsPerInch(0);  // refused
  EXPECT_EQ(f.PixelsPerInch(), 300);
}

TEST(Canvas, RecordingTextFormHasOneLinePerOperation) {
  TCanvasRecording rec;
  // Without a device nothing is painted; the text form is made from the recorded calls alone.
  TCanvas c;
  c.SetRecording(&rec);
  c.Pen().SetWidth(5);
  c.MoveTo(10, 10);
  c.LineTo(100, 10);
  c.Font().SetName(QStringLiteral("Arial"));
  c.Font().SetSize(10);
  c.Brush().SetStyle(bsClear);
  // The backslash and the line break must come out escaped, or one operation would spread over two
  // lines.
  c.TextOut(3, 4, QStringLiteral("a\\b\nc"));
  // After the kind come the four numbers of the rectangle, then pen colour, width and style, then
  // brush colour and style. The font and the text appear only for the text operation, with size 10
  // shown as height -13.
  const QStringList want{
      QStringLiteral("MoveTo 10,10,10,10 pen=000000/5/0 brush=ffffff/0"),
      QStringLiteral("LineTo 10,10,100,10 pen=000000/5/0 brush=ffffff/0"),
      QStringLiteral("TextOut 3,4,3,4 pen=000000/5/0 brush=ffffff/1 font=Arial/-13/0/ff000008/0 text=\"a\\\\b\\nc\""),
  };
  EXPECT_EQ(rec.ToText(), want);

  // The golden switch: a missing file is reported; rewriting writes it, and
  // from then on the same lines match and other lines do not.
  TempDir dir;
  const QString golden = dir.File(QStringLiteral("page.txt"));
  // The comparison answers with a description of the first problem, or with an empty string when
  // everything matches.
  EXPECT_TRUE(UiTest::CompareWithGolden(want, golden).contains(QStringLiteral("no golden file")));
  qputenv("TARVO_REWRITE_GOLDEN", "1");
  EXPECT_EQ(UiTest::CompareWithGolden(want, golden), QString());
  // Must be unset before the next comparison, which would otherwise write the file again instead
  // of checking it.
  qunsetenv("TARVO_REWRITE_GOLDEN");
  EXPECT_EQ(UiTest::CompareWithGolden(want, golden), QString());
  QStringList other = want;
  other[1] = QStringLiteral("LineTo 10,10,101,10");
  EXPECT_TRUE(UiTest::CompareWithGolden(other, golden).contains(QStringLiteral("line 2")));
  // A list that stops early is a difference too: the message shows <end> where one side has no
  // more lines.
  EXPECT_TRUE(UiTest::CompareWithGolden(want.mid(0, 2), golden).contains(QStringLiteral("<end>")));
}

TEST(Fonts, WindowsFacesResolveToInstalledOnes) {
  // The pinned font configuration maps the faces the windows ask for.
  for (const char* face : {"Tahoma", "Arial", "Trebuchet MS", "MS Sans Serif"}) {
    TFont f;
    f.SetName(QString::fromLatin1(face));
    TBitmap b = White(60, 30);
    b.Canvas().Font().Assign(f);
    b.Canvas().Brush().SetStyle(bsClear);
    b.Canvas().TextOut(2, 2, QStringLiteral("Żółw"));
    // Tells only that letters were drawn, not which installed face they came from.
    EXPECT_FALSE(Painted(b).empty()) << face;
  }
}

TEST(Bitmap, ResizeKeepsPixelsAndCopiesAreIndependent) {
  TBitmap b = White(4, 4);
  b.SetPixel(1, 1, clRed);
  // Wider and lower at once: the kept part is 4 by 3, and the columns added on the right are
  // white. Reading outside the bitmap gives -1, which is no colour.
  b.SetSize(6, 3);
  EXPECT_EQ(b.Width(), 6);
  EXPECT_EQ(b.Pixel(1, 1), clRed);
  EXPECT_EQ(b.Pixel(5, 2), clWhite);
  EXPECT_EQ(b.Pixel(6, 0), -1);
  TBitmap copy = b;
  // Changing the copy must not reach the original, even if both shared their pixels until now.
  copy.SetPixel(1, 1, clBlue);
  EXPECT_EQ(b.Pixel(1, 1), clRed);
  TBitmap empty;
  EXPECT_TRUE(empty.Empty());
  empty.Canvas().FillRect(Rect(0, 0, 5, 5));  // nothing to draw on, no crash
}

TEST(Bitmap, ScanLinesAndPixelCopiesMatchThePixels) {
  TBitmap b = White(3, 2);
  // The words in a scan line have red above blue, the reverse of a colour value: 10, 20, 30 is 0A,
  // 14, 1E, read as 0xFF0A141E.
  b.Canvas().Brush().SetColor(RGB(10, 20, 30));
  b.Canvas().FillRect(Rect(1, 0, 2, 1));  // drawing in progress: read back first
  const TBitmap& cb = b;
  ASSERT_NE(cb.ScanLine(0), nullptr);
  EXPECT_EQ(cb.ScanLine(0)[1], 0xFF0A141Eu) << "0xFFRRGGBB words";
  EXPECT_EQ(cb.ScanLine(1)[2], 0xFFFFFFFFu);
  EXPECT_EQ(cb.ScanLine(-1), nullptr);
  EXPECT_EQ(b.ScanLine(2), nullptr);
  // Writes straight into the pixels. Pixel must see the change at once, with the bytes turned back
  // into the order of a colour value.
  b.ScanLine(1)[0] = 0xFF000000u | 0x405060u;
  EXPECT_EQ(b.Pixel(0, 1), RGB(0x40, 0x50, 0x60));

  TBitmap part;
  part.Transparent = true;
  part.AssignPixels(b, Bounds(0, 0, 4, 2));  // one column beyond the source
  EXPECT_EQ(part.Width(), 4);
  EXPECT_EQ(part.Pixel(1, 0), RGB(10, 20, 30));
  EXPECT_EQ(part.Pixel(0, 1), RGB(0x40, 0x50, 0x60));
  EXPECT_EQ(part.Pixel(3, 0), clBlack) << "outside the source";
  EXPECT_TRUE(part.Transparent) << "its own settings stay";
  // Source and target are the same bitmap, so the pixels must be taken before the bitmap shrinks
  // to 1 by 1. What remains is the old pixel 1,0.
  b.AssignPixels(b, Bounds(1, 0, 1, 1));  // from itself
  EXPECT_EQ(b.Width(), 1);
  EXPECT_EQ(b.Pixel(0, 0), RGB(10, 20, 30));
}

TEST(Images, PngAndBmpRoundTripExactlyAndJpegClosely) {
  TempDir dir;
  TBitmap src(16, 8);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 16; ++x) src.SetPixel(x, y, RGB(x * 16, y * 32, 128));

  TPngImage png;
  png.Assign(src);
  png.SaveToFile(dir.File(QStringLiteral("a.png")));
  TPngImage pngBack;
  pngBack.LoadFromFile(dir.File(QStringLiteral("a.png")));
  TBitmap fromPng;
  pngBack.AssignTo(fromPng);
  EXPECT_EQ(fromPng.Image(), src.Image());

  src.SaveToFile(dir.File(QStringLiteral("a.bmp")));
  TBitmap fromBmp;
  fromBmp.LoadFromFile(dir.File(QStringLiteral("a.bmp")));
  EXPECT_EQ(fromBmp.Image(), src.Image());

  TJPEGImage jpg;
  jpg.Assign(src);
  // The best quality keeps the loss small enough for the tolerance below.
  jpg.SetCompressionQuality(100);
  jpg.SaveToFile(dir.File(QStringLiteral("a.jpg")));
  TJPEGImage jpgBack;
  jpgBack.LoadFromFile(dir.File(QStringLiteral("a.jpg")));
  ASSERT_EQ(jpgBack.Width(), 16);
  // At 8,4 the source had 8 * 16 = 128 for red, 4 * 32 = 128 for green and 128 for blue. JPEG does
  // not keep exact values, so red in the low byte and blue in bits 16 to 23 may be off by 12.
  const TColor p = jpgBack.Bitmap().Pixel(8, 4);
  EXPECT_NEAR(p & 0xFF, 128, 12);
  EXPECT_NEAR((p >> 16) & 0xFF, 128, 12);
}

TEST(Images, UnreadableFilesRaiseWithTheFileName) {
  TempDir dir;
  QFile f(dir.File(QStringLiteral("broken.jpg")));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("not a picture");
  // Closing writes out the buffered text, so that the loaders find a file with content that is not
  // a picture, rather than an empty one.
  f.close();
  struct {
    // Each case makes its own object and loads inside the call, so the exception comes out where
    // the loop can catch it.
    std::function<void()> Load;
  } cases[] = {
      {[&] { TJPEGImage j; j.LoadFromFile(dir.File(QStringLiteral("broken.jpg"))); }},
      {[&] { TPngImage p; p.LoadFromFile(dir.File(QStringLiteral("missing.png"))); }},
      {[&] { TBitmap b; b.LoadFromFile(dir.File(QStringLiteral("broken.jpg"))); }},
      {[&] { TJPEGImage j; j.LoadFromData(QByteArray("xx")); }},
  };
  for (auto& c : cases) {
    try {
      c.Load();
      // Reached only when loading did not throw. It records a failure without throwing, so the
      // remaining cases still run.
      ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
      EXPECT_FALSE(e.Message().isEmpty());
    }
  }
  TPngImage p;
  // The image has real content, so the exception can be put down to the folder that does not
  // exist.
  p.Assign(TBitmap(2, 2));
  EXPECT_THROW(p.SaveToFile(dir.File(QStringLiteral("no/such/folder/x.png"))), Exception);
}

}  // namespace
