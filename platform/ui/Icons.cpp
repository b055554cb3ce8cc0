#include "platform/ui/Icons.h"

#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPixmap>

namespace {

const QString ThemeName = QStringLiteral("breeze");

// The theme is set once for the whole program, before the first icon.
bool ThemeReady() {
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return false;
  static const bool ready = [] {
    QStringList paths = QIcon::themeSearchPaths();
    const QString system = QStringLiteral("/usr/share/icons");
    if (!paths.contains(system)) paths << system;
    QIcon::setThemeSearchPaths(paths);
    QIcon::setThemeName(ThemeName);
    return true;
  }();
  return ready;
}

}  // namespace

QString IconThemeName() { return ThemeName; }

bool ThemeIconExists(const QString& AName) { return ThemeReady() && QIcon::hasThemeIcon(AName); }

TBitmap ThemeIconBitmap(const QString& AName, int ASize, TColor ABack) {
  if (ASize <= 0 || !ThemeIconExists(AName)) return TBitmap();
  const QIcon icon = QIcon::fromTheme(AName);
  // The pixmap of a scalable icon is drawn at the size asked; one of fixed
  // sizes may come smaller, and is centred.
  const QPixmap pixmap = icon.pixmap(QSize(ASize, ASize), 1.0);
  if (pixmap.isNull()) return TBitmap();
  QImage image(ASize, ASize, QImage::Format_RGB32);
  image.fill(ToQColor(ABack));
  {
    QPainter p(&image);
    const QSize s = pixmap.deviceIndependentSize().toSize();
    p.drawPixmap(QRect((ASize - s.width()) / 2, (ASize - s.height()) / 2, s.width(), s.height()), pixmap);
  }
  TBitmap bmp;
  bmp.SetImage(image);
  return bmp;
}
