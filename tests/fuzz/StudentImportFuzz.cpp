// Arbitrary bytes as a students-and-entries import file: it is read whole or
// refused with the row that cannot be read, never half; every row read is a
// row of the file.

#include "didactics/students/taDidImportStud.h"
#include "tests/fuzz/QuietMessages.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  InstallQuietMessages();
  static const QString file =
      QDir::tempPath() + QStringLiteral("/tarvo_fuzz_student_import_%1.csv").arg(QCoreApplication::applicationPid());
  {
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
    f.write(reinterpret_cast<const char*>(AData), qint64(ASize));
  }
  std::vector<std::optional<TStudentCSVImport>> rows;
  QString error;
  const bool read = ReadStudentCSVImportFile(file, rows, error);
  if (!read && error.isEmpty()) std::abort();  // a refusal names its reason
  if (!read && !rows.empty()) std::abort();    // nothing of a refused file is used
  const qsizetype breaks = QByteArray(reinterpret_cast<const char*>(AData), qsizetype(ASize)).count('\n') +
                           QByteArray(reinterpret_cast<const char*>(AData), qsizetype(ASize)).count('\r');
  if (qsizetype(rows.size()) > breaks + 1) std::abort();
  return 0;
}
