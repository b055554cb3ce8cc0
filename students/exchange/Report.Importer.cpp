/*
 * Turns an error report into a map of messages by record ID and narrows a grid to the records it
 * names. Parse does the checking and works on text alone; Import reads the file, passes it on and
 * changes the grid only once the whole map exists, so an error raised midway leaves the grid
 * untouched.
 */
#include "students/exchange/Report.Importer.h"

#include <QFile>

#include "Components/grids/LigGrid.h"
#include "shell/tools/taTools_Grid.h"

std::unique_ptr<TReportErrorMap> TReportImporter::Parse(const QByteArray& AText) {
  QByteArray text = AText;
  if (text.startsWith("\xEF\xBB\xBF")) text.remove(0, 3);
  QStringList lines = QString::fromUtf8(text).split(u'\n');
  for (QString& l : lines)
    if (l.endsWith(u'\r')) l.chop(1);
  if (lines.isEmpty() || lines.first().trimmed().compare(QLatin1String("ID;ERROR"), Qt::CaseInsensitive) != 0)
    throw EReportImport(QStringLiteral("Plik raportu nie zaczyna się nagłówkiem \"ID;ERROR\"."));
  auto map = std::make_unique<TReportErrorMap>();
  for (int i = 1; i < lines.size(); ++i) {
    const QString& line = lines[i];
    if (line.trimmed().isEmpty()) continue;
    const qsizetype sep = line.indexOf(u';');
    bool ok = false;
    // Only the first semicolon separates: "12;Brak; x" gives ID 12 and the message "Brak; x".
    // Without one, or with it in first place, ok stays false and the line is refused.
    const int id = sep > 0 ? line.left(sep).trimmed().toInt(&ok) : 0;
    if (!ok || line.left(sep).trimmed().startsWith(u'+'))
      throw EReportImport(QStringLiteral("Błędny wiersz %1 pliku raportu: \"%2\".").arg(i + 1).arg(line.left(60)));
    (*map)[id] << line.mid(sep + 1).trimmed();
  }
  return map;
}

std::unique_ptr<TReportErrorMap> TReportImporter::Import(TLigGrid* AGrid, const QString& AKeyField, const QString& ATable,
                                                         const QString& AFileName) {
  QFile f(AFileName);
  if (!f.open(QIODevice::ReadOnly)) throw EReportImport(QStringLiteral("Nie można odczytać pliku ") + AFileName);
  auto map = Parse(f.readAll());
  QStringList ids;
  for (const auto& [id, errors] : *map) ids << QString::number(id);
  QString condition;
  // A report with nothing but its header must list no rows, so the condition is one that cannot
  // hold.
  if (ids.isEmpty()) condition = QStringLiteral("1=0");
  else TOOL_MakeInCondition(AKeyField, ids, QString(), condition);
  if (AGrid) {
    if (!ATable.isEmpty()) AGrid->SQL_Table = ATable;
    // Within the grid's own base condition (its record kinds and such).
    if (const QString base = AGrid->SQL_BaseFilter.trimmed(); !base.isEmpty())
      condition = QStringLiteral("(%1) and (%2)").arg(condition, base);
    AGrid->SetSQL_Filter(condition);
    AGrid->Refresh();
  }
  return map;
}
