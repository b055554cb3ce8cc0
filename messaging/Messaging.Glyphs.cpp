/*
 * Paints one of three status marks at run time from filled rectangles on a white square bitmap,
 * with the brush colour set anew for each rectangle.
 */
#include "messaging/Messaging.Glyphs.h"

namespace Messaging {

TBitmap StatusGlyph(TStatusGlyph AKind) {
  constexpr int kSize = 16;
  TBitmap b(kSize, kSize);
  TCanvas& c = b.Canvas();
  c.Brush().SetColor(clWhite);
  c.FillRect(TRect{0, 0, kSize, kSize});
  const auto bar = [&](int X1, int Y1, int X2, int Y2, TColor AColor) {
    c.Brush().SetColor(AColor);
    c.FillRect(TRect{X1, Y1, X2, Y2});
  };
  switch (AKind) {
    case TStatusGlyph::sgValid:
      bar(3, 8, 6, 12, clGreen);
      bar(6, 10, 8, 13, clGreen);
      // The long arm climbs two pixels per step: its squares start at (8, 10) for i = 0 and end at
      // (13, 0) for i = 5, touching the top edge.
      for (int i = 0; i < 6; ++i) bar(8 + i, 10 - 2 * i, 10 + i, 12 - 2 * i, clGreen);
      break;
    case TStatusGlyph::sgInvalid:
      for (int i = 0; i < 10; ++i) {
        bar(3 + i, 3 + i, 5 + i, 5 + i, clRed);
        bar(11 - i, 3 + i, 13 - i, 5 + i, clRed);
      }
      break;
    case TStatusGlyph::sgMissing: bar(3, 7, 13, 9, clGray); break;
  }
  return b;
}

}  // namespace Messaging
