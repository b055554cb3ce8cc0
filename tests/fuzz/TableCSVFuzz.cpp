// Arbitrary bytes through the CSV reader, then the table's own operations on
// what it read: every row must have the column count and survive a sort.

#include "foundation/tools/Tools.TableCSV.h"
#include "platform/core/CodePages.h"

#include <QCoreApplication>
#include <QDir>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  if (ASize == 0) return 0;
  const bool title = AData[0] & 1;
  const QString text = DecodeText(QByteArray(reinterpret_cast<const char*>(AData) + 1, qsizetype(ASize - 1)),
                                  TTextEncoding::Windows1250);
  TTableCSV table(QStringLiteral("FUZZ"));
  if (AData[0] & 2) table.SetSeparator(u',');
  table.LoadFromText(text, title);
  const int columns = table.IsEmpty() ? 0 : int(table.Rows().front().size());
  for (const TCSVRow& row : table.Rows())
    if (row.size() != columns) std::abort();
  // A table with a title row saves and reads back whole, whatever its names
  // hold (separators, quotes, line breaks are quoted on writing).
  if (title && !table.FieldNamesSL().isEmpty() && table.FieldNamesSL().size() == columns) {
    static const QString file = QDir::tempPath() + QStringLiteral("/tarvo_fuzz_csv_%1.csv").arg(QCoreApplication::applicationPid());
    if (!table.SaveToFile(file)) std::abort();
    TTableCSV back;
    if (!back.LoadFromFile(file, true) || back.FieldNamesSL() != table.FieldNamesSL() || back.Rows() != table.Rows())
      std::abort();
  }
  if (!table.FieldNamesSL().isEmpty()) {
    const QString first = table.FieldNamesSL().first();
    table.Sort(first, AData[0] & 4);
    try {
      TTableCSV picked;
      table.DoQuery(&picked, first + QStringLiteral(">=0 OR ") + first + QStringLiteral(" IN (a,%b%)"));
      table.FindRow(first, QStringLiteral("x"), true);
    } catch (const ETableCSVError&) {
      // a column name that the where text cannot name
    }
  }
  return 0;
}
