/*
 * Wraps Qt's clipboard without state of its own; each call goes through Board, which throws if
 * there is no GUI application.
 */
#include "platform/ui/Clipbrd.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace {

QClipboard* Board() {
  // A plain QCoreApplication fails the cast as well.
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
    throw Exception(QStringLiteral("The clipboard is not available"));
  return QGuiApplication::clipboard();
}

}  // namespace

QString TClipboard::AsText() const { return Board()->text(); }

void TClipboard::SetAsText(const QString& AValue) { Board()->setText(AValue); }

bool TClipboard::HasFormat(TClipboardFormat AFormat) const {
  const QMimeData* d = Board()->mimeData();
  if (!d) return false;
  if (AFormat == CF_BITMAP) return d->hasImage();
  // Every format but CF_BITMAP is answered as text, so CF_TEXT and CF_UNICODETEXT give the same
  // result.
  return d->hasText();
}

void TClipboard::Clear() { Board()->clear(); }

void TClipboard::Assign(const TBitmap& ABitmap) { Board()->setImage(ABitmap.Image()); }

bool TClipboard::GetBitmap(TBitmap& ABitmap) const {
  const QImage img = Board()->image();
  // On false, ABitmap keeps its old picture.
  if (img.isNull()) return false;
  ABitmap.SetImage(img);
  return true;
}

TClipboard* Clipboard() {
  static TClipboard clipboard;
  return &clipboard;
}
