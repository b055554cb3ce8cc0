#pragma once
// The system clipboard: text and bitmaps.

#include <QString>

#include "platform/ui/Graphics.h"

enum TClipboardFormat { CF_TEXT = 1, CF_BITMAP = 2, CF_UNICODETEXT = 13 };

class TClipboard {
public:
  QString AsText() const;
  void SetAsText(const QString& AValue);
  bool HasFormat(TClipboardFormat AFormat) const;
  void Clear();
  void Assign(const TBitmap& ABitmap);
  // False when the clipboard holds no picture.
  bool GetBitmap(TBitmap& ABitmap) const;
};

TClipboard* Clipboard();
