#include "Components/edits/LibGraph.h"

#include "Components/colour/LibColors.h"
#include "platform/ui/Graphics.h"

#include <QByteArrayView>
#include <QHashFunctions>
#include <unordered_map>

void DrawGlyphImage(TCanvas* ACanvas, int X, int Y, const TBitmap* ABitmap, int ANumImages, int AIndex) {
  if (!ACanvas || !ABitmap || ABitmap->Empty() || ANumImages <= 0 || AIndex < 0 || AIndex >= ANumImages) return;
  const int w = ABitmap->Width() / ANumImages;
  const int h = ABitmap->Height();
  if (w <= 0) return;
  TMyBitmap image;
  image.AssignPixels(*ABitmap, Bounds(AIndex * w, 0, w, h));
  image.Transparent = true;
  image.SetTransparentColor(ABitmap->Pixel(0, h - 1));
  ACanvas->Draw(X, Y, image);
}

namespace {

// The glyphs prepared so far, by their source pixels and the number of
// images asked: a window's buttons show the same few glyphs each time it
// opens, and preparing one goes over its pixels one by one. Bounded: a full
// store starts over.
struct TPreparedGlyph {
  QImage Source;
  int NumIn;
  QImage Prepared;
  int NumOut;
};
constexpr std::size_t MostPreparedGlyphs = 512;
std::unordered_multimap<std::size_t, TPreparedGlyph>& PreparedGlyphs() {
  static std::unordered_multimap<std::size_t, TPreparedGlyph> kept;
  return kept;
}
std::size_t GlyphKey(const QImage& AImage, int ANumImages) {
  return qHashMulti(0, AImage.width(), AImage.height(), ANumImages,
                    QByteArrayView(reinterpret_cast<const char*>(AImage.constBits()), AImage.sizeInBytes()));
}

}  // namespace

void PrepareGlyph(TBitmap& ABitmap, int& ANumImages) {
  if (ABitmap.Empty()) return;
  ABitmap.SetPixelFormat(pf24bit);
  const QImage source = ABitmap.Image();
  const int numIn = ANumImages;
  const std::size_t key = GlyphKey(source, numIn);
  auto& kept = PreparedGlyphs();
  for (auto [it, end] = kept.equal_range(key); it != end; ++it)
    if (it->second.NumIn == numIn && it->second.Source == source) {
      ABitmap.SetImage(it->second.Prepared);
      ANumImages = it->second.NumOut;
      return;
    }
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
  if (kept.size() >= MostPreparedGlyphs) kept.clear();
  kept.emplace(key, TPreparedGlyph{source, numIn, ABitmap.Image(), ANumImages});
}

TBitmap RadioFaceBitmap(bool AChecked, bool ALarge) {
  const int size = ALarge ? 15 : 13;
  const TColor back = RGB(255, 0, 255);
  TBitmap bmp(size, size);
  TCanvas& c = bmp.Canvas();
  c.Brush().SetColor(back);
  c.FillRect(Rect(0, 0, size, size));
  // A round face with a darker rim, lighter towards the middle.
  c.Pen().SetColor(RGB(28, 81, 128));
  c.Brush().SetColor(RGB(236, 238, 232));
  c.Ellipse(0, 0, size, size);
  c.Pen().SetStyle(psClear);
  c.Brush().SetColor(RGB(250, 250, 248));
  c.Ellipse(3, 3, size - 3, size - 3);
  if (AChecked) {
    const int d = ALarge ? 7 : 5;
    const int o = (size - d) / 2;
    c.Brush().SetColor(RGB(40, 160, 40));
    c.Ellipse(o, o, o + d, o + d);
  }
  // The see-through corner stays in the background colour.
  bmp.SetPixel(0, size - 1, back);
  return bmp;
}
