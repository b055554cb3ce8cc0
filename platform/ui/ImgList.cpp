/*
 * Keeps equally sized ARGB images, cut from bitmap strips, in one vector. Add and AddMasked first
 * turn the left-out pixels transparent and then share AddImage, which does the cutting. Draw and
 * GetBitmap read the stored images by index and leave them unchanged. SetSize belongs before the
 * adding, as it empties the list.
 */
#include "platform/ui/ImgList.h"

#include <QPainter>

void TCustomImageList::SetSize(int AWidth, int AHeight) {
  // FWidth stays at least 1 this way; AddImage divides by it.
  if (AWidth < 1 || AHeight < 1) throw EInvalidOperation(QStringLiteral("Invalid image size"));
  FWidth = AWidth;
  FHeight = AHeight;
  FImages.clear();
}

int TCustomImageList::AddImage(const QImage& AImage) {
  if (AImage.isNull() || AImage.width() == 0) return -1;
  const int first = Count();
  // With a width of 16, a strip 40 wide gives 2 images and its last 8 columns are dropped; one 10
  // wide still gives 1, the rest of it transparent.
  const int n = std::max(AImage.width() / FWidth, 1);
  for (int i = 0; i < n; ++i) {
    QImage part(FWidth, FHeight, QImage::Format_ARGB32);
    part.fill(Qt::transparent);
    QPainter p(&part);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(0, 0, AImage, i * FWidth, 0, FWidth, FHeight);
    p.end();
    FImages.push_back(part);
  }
  return first;
}

int TCustomImageList::Add(const TBitmap& AImage, const TBitmap* AMask) {
  QImage img = AImage.Image().convertToFormat(QImage::Format_ARGB32);
  if (AMask && !AMask->Empty()) {
    const QImage mask = AMask->Image();
    for (int y = 0; y < img.height() && y < mask.height(); ++y)
      for (int x = 0; x < img.width() && x < mask.width(); ++x)
        if ((mask.pixel(x, y) & 0xFFFFFF) != 0) img.setPixel(x, y, 0);
  }
  return AddImage(img);
}

int TCustomImageList::AddMasked(const TBitmap& AImage, TColor AMaskColor) {
  QImage img = AImage.Image().convertToFormat(QImage::Format_ARGB32);
  const QRgb key = ToQColor(AMaskColor).rgb() & 0xFFFFFF;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if ((img.pixel(x, y) & 0xFFFFFF) == key) img.setPixel(x, y, 0);
  return AddImage(img);
}

void TCustomImageList::Delete(int AIndex) {
  if (AIndex < 0 || AIndex >= Count()) throw EInvalidOperation(QStringLiteral("Image index out of bounds (%1)").arg(AIndex));
  // The images behind it move down by one index.
  FImages.erase(FImages.begin() + AIndex);
}

void TCustomImageList::Draw(TCanvas& ACanvas, int X, int Y, int AIndex, bool AEnabled) const {
  if (AIndex < 0 || AIndex >= Count()) return;
  // A shared copy: setPixel detaches it, so the stored image keeps its colours.
  QImage img = FImages[size_t(AIndex)];
  if (!AEnabled) {
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) {
        const QRgb p = img.pixel(x, y);
        if (qAlpha(p) == 0) continue;
        // Squeezes the greys into the light half: black becomes 128, white 128 + 127 = 255.
        const int g = 128 + qGray(p) / 2;
        img.setPixel(x, y, qRgba(g, g, g, 255));
      }
  }
  ACanvas.DrawAlphaImage(X, Y, img);
}

bool TCustomImageList::GetBitmap(int AIndex, TBitmap& ABitmap) const {
  if (AIndex < 0 || AIndex >= Count()) return false;
  QImage rgb(FWidth, FHeight, QImage::Format_RGB32);
  rgb.fill(Qt::white);
  QPainter p(&rgb);
  p.drawImage(0, 0, FImages[size_t(AIndex)]);
  p.end();
  ABitmap.SetImage(rgb);
  return true;
}
