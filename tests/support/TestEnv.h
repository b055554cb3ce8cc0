#pragma once
// The environment every test binary runs in, so that results never depend on
// the machine: offscreen Qt, the program's pinned fontconfig file, Warsaw time and a
// neutral locale. Call before any Qt object is made (the test mains do).

#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace TestEnv {

// AOffscreen false: the real X display of $DISPLAY (the screen tests), with
// the fonts the program itself sets up, as on a desktop.
void Prepare(bool AOffscreen = true);

// A binary that holds the tests of several CTest entries (tarvo_test_binary
// in cmake/Tarvo.cmake) runs, in each entry, only the tests of that entry's
// sources: those named (by file name, comma-separated) in TARVO_TEST_SOURCES.
// Call after InitGoogleTest (the test mains do); a filter given on the
// command line narrows them further.
void SelectTestsOfSources();

// Repository paths of the source and build trees.
QString SourceDir();
QString BinaryDir();

// A file under tests/ of the source tree ("foundation/tools/data/calendar.csv").
QString TestDataPath(const QString& ARelative);

}  // namespace TestEnv

// A fresh folder removed with all its content when the object goes.
class TempDir {
public:
  TempDir();
  const QString& Path() const { return FPath; }
  // Absolute path of a file inside the folder.
  QString File(const QString& AName) const;

private:
  std::unique_ptr<QTemporaryDir> FDir;
  QString FPath;
};
