#pragma once
// A list of equally sized images drawn transparently (menus, buttons, trees).

#include <vector>

#include "platform/ui/Classes.h"
#include "platform/ui/Graphics.h"

class TCustomImageList : public TComponent {
public:
  explicit TCustomImageList(TComponent* AOwner) : TComponent(AOwner) {}
  QString ClassName() const override { return QStringLiteral("TCustomImageList"); }

  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  // Changing the size empties the list.
  void SetSize(int AWidth, int AHeight);
  int Count() const { return int(FImages.size()); }

  // A bitmap as wide as several images adds them all; the mask's black pixels
  // are drawn, the others left out (no mask: all drawn). Returns the first
  // index, -1 for an empty bitmap.
  int Add(const TBitmap& AImage, const TBitmap* AMask = nullptr);
  // As Add, the pixels of AMaskColor being left out.
  int AddMasked(const TBitmap& AImage, TColor AMaskColor);
  void Delete(int AIndex);
  void Clear() { FImages.clear(); }
  // Draws image AIndex; a disabled image is drawn greyed. Bad indexes draw nothing.
  void Draw(TCanvas& ACanvas, int X, int Y, int AIndex, bool AEnabled = true) const;
  // The image on a bitmap of the list's size, its left-out pixels in clNone's white.
  bool GetBitmap(int AIndex, TBitmap& ABitmap) const;

private:
  int AddImage(const QImage& AImage);
  int FWidth = 16, FHeight = 16;
  std::vector<QImage> FImages;  // with alpha: left-out pixels are transparent
};

class TImageList : public TCustomImageList {
public:
  explicit TImageList(TComponent* AOwner) : TCustomImageList(AOwner) {}
  QString ClassName() const override { return QStringLiteral("TImageList"); }
};
