#include "tests/support/TestEnv.h"

#include <QDir>
#include <clocale>
#include <cstdlib>
#include <ctime>

namespace TestEnv {

void Prepare(bool AOffscreen) {
  setenv("QT_QPA_PLATFORM", AOffscreen ? "offscreen" : "xcb", 1);
  setenv("TZ", "Europe/Warsaw", 1);
  tzset();
  setenv("LC_ALL", "C.UTF-8", 1);
  setenv("LANG", "C.UTF-8", 1);
  unsetenv("LANGUAGE");
  std::setlocale(LC_ALL, "C.UTF-8");
  if (AOffscreen) {
    const QByteArray fonts = TestDataPath(QStringLiteral("support/fonts.conf")).toLocal8Bit();
    setenv("FONTCONFIG_FILE", fonts.constData(), 1);
  }
  // Qt would otherwise warn about a missing runtime folder under root.
  if (!getenv("XDG_RUNTIME_DIR")) {
    QDir().mkpath(QStringLiteral("/tmp/tarvo-test-runtime"));
    QFile::setPermissions(QStringLiteral("/tmp/tarvo-test-runtime"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    setenv("XDG_RUNTIME_DIR", "/tmp/tarvo-test-runtime", 1);
  }
}

QString SourceDir() { return QStringLiteral(TARVO_SOURCE_DIR); }
QString BinaryDir() { return QStringLiteral(TARVO_BINARY_DIR); }

QString TestDataPath(const QString& ARelative) {
  return SourceDir() + QStringLiteral("/tests/") + ARelative;
}

}  // namespace TestEnv

TempDir::TempDir() : FDir(std::make_unique<QTemporaryDir>()) {
  FDir->setAutoRemove(true);
  FPath = FDir->path();
}

QString TempDir::File(const QString& AName) const { return FPath + QLatin1Char('/') + AName; }
