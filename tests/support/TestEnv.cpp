#include "tests/support/TestEnv.h"

#include <QDir>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <clocale>
#include <cstdlib>
#include <ctime>
#include <fnmatch.h>
#include <gtest/gtest.h>

namespace TestEnv {

void Prepare(bool AOffscreen) {
  setenv("QT_QPA_PLATFORM", AOffscreen ? "offscreen" : "xcb", 1);
  setenv("TZ", "Europe/Warsaw", 1);
  tzset();
  setenv("LC_ALL", "C.UTF-8", 1);
  setenv("LANG", "C.UTF-8", 1);
  unsetenv("LANGUAGE");
  std::setlocale(LC_ALL, "C.UTF-8");
  // Offscreen, the program's own font set by its file (the program loads
  // the same file from memory, as at a real display).
  if (AOffscreen) {
    const QByteArray fonts = (SourceDir() + QStringLiteral("/platform/ui/fonts.conf")).toLocal8Bit();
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

// Whether the test's full name passes a GoogleTest filter: one of the
// patterns before "-" (all when none) and none of those after it.
static bool PassesFilter(const std::string& AName, const QString& AFilter) {
  const qsizetype minus = AFilter.indexOf(u'-');
  const QString positive = minus < 0 ? AFilter : AFilter.left(minus);
  const QString negative = minus < 0 ? QString() : AFilter.mid(minus + 1);
  const auto matches = [&AName](const QString& APatterns) {
    for (const QString& pattern : APatterns.split(u':', Qt::SkipEmptyParts))
      if (fnmatch(pattern.toStdString().c_str(), AName.c_str(), 0) == 0) return true;
    return false;
  };
  return (positive.isEmpty() || matches(positive)) && !matches(negative);
}

void SelectTestsOfSources() {
  const char* named = getenv("TARVO_TEST_SOURCES");
  if (!named || !*named) return;
  const QStringList files = QString::fromLocal8Bit(named).split(u',', Qt::SkipEmptyParts);
  const QString given = QString::fromStdString(GTEST_FLAG_GET(filter));
  std::string filter;
  const ::testing::UnitTest* unit = ::testing::UnitTest::GetInstance();
  for (int i = 0; i < unit->total_test_suite_count(); ++i) {
    const ::testing::TestSuite* suite = unit->GetTestSuite(i);
    for (int j = 0; j < suite->total_test_count(); ++j) {
      const ::testing::TestInfo* test = suite->GetTestInfo(j);
      if (!files.contains(QFileInfo(QString::fromUtf8(test->file())).fileName())) continue;
      const std::string name = std::string(suite->name()) + "." + test->name();
      if (!PassesFilter(name, given)) continue;
      filter += (filter.empty() ? "" : ":") + name;
    }
  }
  // None: a pattern that names no test, so that the entry runs nothing
  // rather than everything.
  GTEST_FLAG_SET(filter, filter.empty() ? std::string("-*") : filter);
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

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime of GCC 12 takes a dynamic TLS block that malloc placed
// 16 bytes into a page for one behind glibc 2.19's block header, reads the two
// words before it as the block's start and size, and its leak check then dies
// scanning that made-up range ("Tracer caught signal 11") after every case has
// passed. Which binary it hits depends only on where the heap puts the block.
// Glibc has laid no such header since 2.25; without the runtime's tracking of
// __tls_get_addr the leak check still runs and scans the threads' TLS.
extern "C" __attribute__((visibility("default"), used)) const char* __asan_default_options() {
  return "intercept_tls_get_addr=0";
}
#endif
