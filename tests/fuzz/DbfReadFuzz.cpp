// Arbitrary bytes as a DBF file: it opens whole or not at all, and every
// record of a file that opened reads through the typed reads and the key
// index without reading past the file.

#include "platform/dbf/Dbf.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  static const QString file = QDir::tempPath() + QStringLiteral("/tarvo_fuzz_dbf_%1.dbf").arg(QCoreApplication::applicationPid());
  {
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
    f.write(reinterpret_cast<const char*>(AData), qint64(ASize));
  }
  TDbf d;
  d.SetTableName(file);
  try {
    d.Open();
  } catch (const EDbfError&) {
    return 0;
  }
  if (qint64(d.HeaderLength()) + qint64(d.RecordCount()) * d.RecordLength() > qint64(ASize)) std::abort();
  const QList<int> live = d.LiveRecords();
  if (live.size() > d.RecordCount()) std::abort();
  for (int r : live)
    for (const TDbfField& f : d.Fields()) {
      bool ok = false;
      d.FieldText(r, f.Name);
      d.FieldAsInteger(r, f.Name, &ok);
      d.FieldAsFloat(r, f.Name, &ok);
      d.FieldAsBoolean(r, f.Name);
      d.FieldAsDate(r, f.Name);
    }
  if (!live.isEmpty()) {
    const QString first = d.Fields().first().Name;
    const int found = d.Locate(first, {d.FieldText(live.first(), first)});
    if (found < 0 || found > live.first()) std::abort();
  }
  d.Close();
  return 0;
}
