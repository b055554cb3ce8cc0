#pragma once
// LibGraph: the glyph helpers of the buttons and radio buttons. A glyph
// bitmap holds up to four images side by side (normal, disabled, hot, down),
// drawn transparently with the bitmap's bottom-left pixel as the see-through
// colour. The small images the controls need (radio faces) are drawn here.

#include "platform/ui/Graphics.h"

// A plain bitmap.
class TMyBitmap : public TBitmap {
public:
  TMyBitmap() = default;
  TMyBitmap(int AWidth, int AHeight) : TBitmap(AWidth, AHeight) {}
};

// Draws image AIndex of ANumImages (each AImages.Width() div ANumImages wide)
// at (X, Y). Nothing without a bitmap or canvas, for ANumImages <= 0 or an
// index beyond the images.
void DrawGlyphImage(TCanvas* ACanvas, int X, int Y, const TBitmap* ABitmap, int ANumImages, int AIndex);

// Counts the images of a glyph bitmap and makes it 24-bit. Height above 7:
// width a multiple of the height gives width div height images, a multiple
// of height - 1 gives width div (height - 1), else 1 below twice the height
// and 2 from there. (Up to 7 high ANumImages stays.) Then below 1 gives 1 and
// above 4 gives 2. A single image is widened by a grey disabled copy and
// counts 2. Nothing for an empty bitmap.
void PrepareGlyph(TBitmap& ABitmap, int& ANumImages);

// The faces of the radio button: 13 pixels (standard) or 15 (large), on a
// see-through background (the bottom-left pixel's colour).
TBitmap RadioFaceBitmap(bool AChecked, bool ALarge);
