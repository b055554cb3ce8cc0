/*
 * Checks a loaded report table and turns its rows into entries, filing those that carry an error
 * code in a TErrorMap under the object's ID. CheckReportTable has to pass before ReadReportEntries
 * runs, because the reading looks its columns up by name without testing that they exist. The two
 * clamping functions turn typed text into the start row and row count that the reading takes. No
 * state is kept between calls.
 */
#include "students/exchange/Polon.ReportEntries.h"

#include <algorithm>

#include "foundation/tools/Tools.TableCSV.h"
#include "platform/core/CodePages.h"

namespace {

const char* const kColumns[] = {"tarvo_id", "rodzaj_obiektu", "poziom_bledu", "dopasowanie",
                                "kod_bledu", "komunikat", "typ_akcji", "akcja"};

QString Text(const TTableCSV& ATable, const char* ACol, int ARow) {
  return ATable.GetAsString(QLatin1String(ACol), ARow);
}

int Integer(const TTableCSV& ATable, const char* ACol, int ARow) {
  return ATable.GetAsInteger(QLatin1String(ACol), ARow);
}

// An integer text, or the default.
int IntOr(const QString& AText, int ADefault, bool& AIsNumber) {
  // toInt also fails on a number too large for int, so such text gets the default just as letters
  // do.
  const int v = AText.trimmed().toInt(&AIsNumber);
  return AIsNumber ? v : ADefault;
}

}  // namespace

QString TReportAction::KindName() const { return kind == rakAssign ? QStringLiteral("Przypisz") : QStringLiteral("-"); }

void TReportAction::Execute(int, const QString&, const QString&) const {}

QString TReportEntry::ErrorLevelName() const {
  switch (errorLevel) {
    case relWarning: return QStringLiteral("Ostrzeżenie");
    case relError: return QStringLiteral("Błąd");
    case relDebug: return QStringLiteral("Debug");
    case relInfo: break;
  }
  return QStringLiteral("Informacja");
}

const std::vector<TReportEntry>* TErrorMap::Find(int AID) const {
  const auto it = FEntries.find(AID);
  return it == FEntries.end() ? nullptr : &it->second;
}

TReportFileState CheckReportTable(const TTableCSV& ATable, const QString& AReportType) {
  if (ATable.IsEmpty()) return rfsEmpty;
  for (const char* c : kColumns)
    if (ATable.ColumnIndex(QLatin1String(c)) < 0) return rfsNotReport;
  // Row 0 exists here, since an empty table has already returned.
  if (Text(ATable, "rodzaj_obiektu", 0).trimmed().compare(AReportType.trimmed(), Qt::CaseInsensitive) != 0)
    return rfsWrongType;
  return rfsGood;
}

QList<int> ReadReportEntries(const TTableCSV& ATable, int AStartRow, int ARowCount, TErrorMap& AMap) {
  QList<int> ids;
  const int from = std::max(AStartRow, 0);
  // The sum is taken in 64 bits so that it cannot overflow. Start 10 and count 5 in a table of 12
  // rows read rows 10 and 11.
  const int to = int(std::min<qint64>(qint64(from) + std::max(ARowCount, 0), ATable.RecordCount()));
  for (int r = from; r < to; ++r) {
    TReportEntry e;
    e.tarvoID = Integer(ATable, "tarvo_id", r);
    e.objectType = Text(ATable, "rodzaj_obiektu", r);
    const int level = Integer(ATable, "poziom_bledu", r);
    // The cast is made only for a level inside the enum; other values fall back to relInfo.
    e.errorLevel = level >= relInfo && level <= relDebug ? TReportErrorLevel(level) : relInfo;
    e.match = Integer(ATable, "dopasowanie", r);
    e.errorCode = Text(ATable, "kod_bledu", r).trimmed();
    // The message is UTF-8 in a file read in the ANSI code page.
    e.errorMsg = QString::fromUtf8(ToAnsi(Text(ATable, "komunikat", r)));
    e.action.kind = Integer(ATable, "typ_akcji", r) == rakAssign ? rakAssign : rakNone;
    e.action.body = Text(ATable, "akcja", r);
    if (!e.errorCode.isEmpty()) AMap.Add(e);
    ids << e.tarvoID;
  }
  return ids;
}

int ClampReportStartRow(const QString& AText, int ARows) {
  bool number = false;
  const int v = IntOr(AText, 0, number);
  // With 500 rows, 499 is kept and 500 becomes 0.
  return v < 0 || v > ARows - 1 ? 0 : v;
}

int ClampReportRowCount(const QString& AText) {
  bool number = false;
  const int v = IntOr(AText, 0, number);
  // 0 is kept and reads no rows, while -1 reads up to the maximum.
  return v < 0 || v > kReportMaxRows ? kReportMaxRows : v;
}
