/*
 * Draws the grid's small 16 by 16 pictures in code, choosing the shape by name. A request goes
 * through GridGlyph to Draw, which paints the background first and then lays lines, boxes or
 * arrows over it. Nothing is cached, so each call paints a new bitmap.
 */
#include "Components/grids/LigGridGlyphs.h"

namespace {

// The transparent background of every glyph (its bottom-left pixel).
constexpr TColor GlyphBack = 0xFF00FF;
constexpr TColor GlyphInk = 0x404040;

void Line(TBitmap& B, int X1, int Y1, int X2, int Y2, TColor C) {
  TCanvas& c = B.Canvas();
  c.Pen().SetColor(C);
  c.MoveTo(X1, Y1);
  c.LineTo(X2, Y2);
}

void Box(TBitmap& B, int L, int T, int R, int Bt, TColor C) {
  TCanvas& c = B.Canvas();
  c.Brush().SetColor(C);
  c.FillRect(Rect(L, T, R, Bt));
}

void Arrow(TBitmap& B, bool AUp) {
  for (int i = 0; i < 5; ++i) {
    // The tip is the row at i = 0: y runs 5 to 9 for the up arrow, 10 back to 6 for the down one.
    const int y = AUp ? 5 + i : 10 - i;
    // LineTo leaves out its end pixel, hence the + 1: i = 0 paints x 7 and 8, i = 4 paints 3 to
    // 12.
    Line(B, 7 - i, y, 8 + i + 1, y, GlyphInk);
  }
}

TBitmap Draw(const QString& AName) {
  TBitmap b(16, 16);
  // Must come before the shapes, which have to leave the bottom-left pixel in this colour.
  Box(b, 0, 0, 16, 16, GlyphBack);
  if (AName == QLatin1String("GLYPH_SORT_SCHEME")) {
    Arrow(b, true);
    Line(b, 3, 13, 13, 13, GlyphInk);
  } else if (AName == QLatin1String("GLYPH_YES")) {
    // A green tick, two pixels thick.
    for (int d = 0; d < 2; ++d) {
      Line(b, 3, 8 + d, 6, 11 + d, 0x108010);
      // Starts where the first stroke ends, filling the pixel that LineTo left out there.
      Line(b, 6, 11 + d, 13, 4 + d, 0x108010);
    }
  } else if (AName == QLatin1String("GLYPH_NO")) {
    // A small grey cross: "no" stays quieter than "yes".
    Line(b, 5, 5, 11, 11, 0x909090);
    Line(b, 10, 5, 4, 11, 0x909090);
  } else if (AName == QLatin1String("GLYPH_SELECT_ROW")) {
    Box(b, 5, 5, 11, 11, 0x2060C0);
  } else if (AName == QLatin1String("COLUMNS")) {
    // Three bars, each 3 wide with a gap of 2, starting at x = 2, 7 and 12.
    for (int x : {2, 7, 12}) Box(b, x, 3, x + 3, 13, GlyphInk);
  } else if (AName == QLatin1String("SORT_ASC")) {
    Arrow(b, true);
  } else if (AName == QLatin1String("SORT_DESC")) {
    Arrow(b, false);
  } else if (AName == QLatin1String("SHOW_ALL_COLS")) {
    for (int x : {2, 7, 12}) Box(b, x, 3, x + 3, 13, 0x20A020);
  } else if (AName == QLatin1String("HIDECOL")) {
    Box(b, 6, 3, 10, 13, GlyphInk);
    Line(b, 3, 3, 13, 13, 0x2020C0);
  } else if (AName == QLatin1String("ANCHOR")) {
    Line(b, 8, 2, 8, 13, GlyphInk);
    Line(b, 4, 5, 13, 5, GlyphInk);
    Line(b, 3, 10, 8, 14, GlyphInk);
    Line(b, 13, 10, 8, 14, GlyphInk);
  } else {
    // Names match case-sensitively, so "sort_asc" also ends here and the filled background is
    // discarded.
    return TBitmap();
  }
  return b;
}

}  // namespace

TBitmap GridGlyph(const QString& AName) { return Draw(AName); }
