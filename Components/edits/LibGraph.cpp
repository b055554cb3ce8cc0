#include "Components/edits/LibGraph.h"

#include <QPainter>

#include "Components/colour/LibColors.h"

void DrawGlyphImage(TCanvas* ACanvas, int X, int Y, const TBitmap* ABitmap, int ANumImages, int AIndex) {
  if (!ACanvas || !ABitmap || ABitmap->Empty() || ANumImages <= 0 || AIndex < 0 || AIndex >= ANumImages) return;
  const int w = ABitmap->Width() / ANumImages;
  const int h = ABitmap->Height();
  if (w <= 0) return;
  TMyBitmap image;
  image.SetImage(ABitmap->Image().copy(AIndex * w, 0, w, h));
  image.Transparent = true;
  image.SetTransparentColor(ABitmap->Pixel(0, h - 1));
  ACanvas->Draw(X, Y, image);
}

void PrepareGlyph(TBitmap& ABitmap, int& ANumImages) {
  if (ABitmap.Empty()) return;
  ABitmap.SetPixelFormat(pf24bit);
  const int w = ABitmap.Width();
  const int h = ABitmap.Height();
  if (h > 7) {
    if (w % h == 0)
      ANumImages = w / h;
    else if (w % (h - 1) == 0)
      ANumImages = w / (h - 1);
    else
      ANumImages = w < 2 * h ? 1 : 2;
  }
  if (ANumImages < 1) ANumImages = 1;
  if (ANumImages > 4) ANumImages = 2;
  if (ANumImages == 1) {
    ABitmap.SetSize(2 * w, h);
    MakeGlyphStates(ABitmap, false);
    ANumImages = 2;
  }
}

TBitmap RadioFaceBitmap(bool AChecked, bool ALarge) {
  const int size = ALarge ? 15 : 13;
  const TColor back = RGB(255, 0, 255);
  TBitmap bmp(size, size);
  QImage img(size, size, QImage::Format_RGB32);
  img.fill(ToQColor(back));
  {
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, false);
    // A round face with a darker rim, lighter towards the middle.
    p.setPen(ToQColor(RGB(28, 81, 128)));
    p.setBrush(ToQColor(RGB(236, 238, 232)));
    p.drawEllipse(0, 0, size - 1, size - 1);
    p.setPen(Qt::NoPen);
    p.setBrush(ToQColor(RGB(250, 250, 248)));
    p.drawEllipse(3, 3, size - 7, size - 7);
    if (AChecked) {
      const int d = ALarge ? 7 : 5;
      const int o = (size - d) / 2;
      p.setBrush(ToQColor(RGB(40, 160, 40)));
      p.drawEllipse(o, o, d - 1, d - 1);
    }
  }
  // The see-through corner stays in the background colour.
  img.setPixel(0, size - 1, ToQColor(back).rgb());
  bmp.SetImage(img);
  return bmp;
}
