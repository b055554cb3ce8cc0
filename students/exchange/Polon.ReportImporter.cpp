/*
 * Imports a validation report and narrows a grid to the objects it names, until Revert puts the
 * grid's own filters and refresh handler back. Import loads the file, has the server convert it
 * when its columns are not those of a report, and collects the error map before it touches the
 * grid, so a failed import leaves the grid as it was. What Revert needs is kept in one map shared
 * by all grids, keyed by form and grid name.
 */
#include "students/exchange/Polon.ReportImporter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cmath>

#include "foundation/tools/Tools.TableCSV.h"
#include "middletier/MiddleTier.Functions.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Forms.h"
#include "shell/tools/taTools_Grid.h"

namespace {

// The grids in report mode, by their keys, from the import to the revert.
std::map<QString, TGridData>& SavedStates() {
  static std::map<QString, TGridData> states;
  return states;
}

std::unique_ptr<TTableCSV> LoadReport(const QString& APath) {
  auto table = std::make_unique<TTableCSV>(QStringLiteral("POLON"));
  // The loader has told the user why it could not read the file.
  if (!table->LoadFromFile(APath, true)) throw EAbort(QString());
  return table;
}

}  // namespace

QStringList TPolonCustomRowColor::GetCustomColorColumns() { return {QStringLiteral("ID")}; }
TColor TPolonCustomRowColor::GetCustomColor(const QString&, const QString&) { return TColor(65280); }
bool TPolonCustomRowColor::IsColoredValue(const QString&, const QString&) { return true; }

QString TReportImporter::GridKey(TLigGrid* AGrid) {
  const TCustomForm* form = GetParentForm(AGrid);
  return (form ? form->Name() : QString()) + u'.' + AGrid->Name();
}

bool TReportImporter::CheckIsEmpty(const TTableCSV& ATable) { return ATable.IsEmpty(); }

namespace {

// The state saved for AGrid itself; a state left by a grid of the same key
// that is gone is forgotten.
std::map<QString, TGridData>::iterator SavedStateOf(TLigGrid* AGrid) {
  // The key is made of names only, so a later window's grid can have the same one. The weak
  // reference tells them apart, and without it the new grid would be given the old one's filters.
  auto saved = SavedStates().find(TReportImporter::GridKey(AGrid));
  if (saved == SavedStates().end() || saved->second.Grid.Get() == AGrid) return saved;
  SavedStates().erase(saved);
  return SavedStates().end();
}

}  // namespace

bool TReportImporter::InReportMode(TLigGrid* AGrid) { return AGrid && SavedStateOf(AGrid) != SavedStates().end(); }

std::unique_ptr<TErrorMap> TReportImporter::Import(TLigGrid* AGrid, const QString& AKey, const QString& AReportType,
                                                   const QString& AReportPath) {
  auto map = std::make_unique<TErrorMap>();
  std::unique_ptr<TTableCSV> table = LoadReport(AReportPath);
  TReportFileState state = CheckReportTable(*table, AReportType);
  // Only missing columns lead to the conversion; an empty table or another object kind goes
  // straight to its message. The converted table is checked anew and can still fail in each of
  // these ways.
  if (state == rfsNotReport) {
    table = TReportConverter::ConvertFromPolon(AReportPath);
    state = CheckReportTable(*table, AReportType);
  }
  switch (state) {
    case rfsEmpty: throw Exception(QStringLiteral("Brak danych w raporcie"));
    case rfsWrongType: throw Exception(QStringLiteral("Błędny typ raportu"));
    case rfsNotReport: throw Exception(QStringLiteral("Błędny plik raportu"));
    case rfsGood: break;
  }
  int startRow = 0, rowCount = kReportMaxRows;
  // A refused range dialog returns the empty map and leaves the grid unchanged.
  if (table->RecordCount() > kReportMaxRows && !AskReportRange(table->RecordCount(), startRow, rowCount)) return map;
  QStringList ids;
  // The IDs include rows without an error code, so the grid can show objects for which the map has
  // no entries.
  for (int id : ReadReportEntries(*table, startRow, rowCount, *map)) ids << QString::number(id);
  if (!AGrid) return map;

  // No ID matches no row: the grid shows what the report names, nothing else.
  QString condition;
  TOOL_MakeInConditionFromCommaText(AKey, ids.join(u','), QString(), condition);
  if (condition.isEmpty()) condition = QStringLiteral("1=-1");
  auto saved = SavedStateOf(AGrid);
  // A second import without a revert keeps the state saved first. Saving again would store the
  // previous report's condition as the grid's own filter, and Revert could no longer reach the
  // plain list.
  if (saved == SavedStates().end())
    saved = SavedStates().emplace(GridKey(AGrid), TGridData{AGrid->SQL_BaseFilter, AGrid->SQL_Filter, QString(),
                                                            AGrid->OnBeforeRefresh, TWeakRef<TLigGrid>(AGrid)}).first;
  saved->second.ModifiedFilter = condition;
  AGrid->SQL_BaseFilter = condition;
  AGrid->SetSQL_Filter(condition);
  // The colouring is set anew before each refresh, and the grid's own handler does not run until
  // Revert restores it.
  AGrid->OnBeforeRefresh = [](TObject* ASender) {
    if (auto* grid = dynamic_cast<TLigGrid*>(ASender)) grid->SetCustomRowColor(std::make_unique<TPolonCustomRowColor>());
  };
  AGrid->Refresh();
  return map;
}

void TReportImporter::Revert(TLigGrid* AGrid) {
  if (!AGrid) return;
  const auto saved = SavedStateOf(AGrid);
  if (saved == SavedStates().end()) return;
  // This must be a copy, because the erase below destroys the map's element.
  const TGridData data = saved->second;
  SavedStates().erase(saved);
  AGrid->SQL_BaseFilter = data.BaseFilter;
  AGrid->OnBeforeRefresh = data.OnBeforeRefresh;
  // The saved filter returns only if the current one is still the import's condition; a filter set
  // since then stays.
  if (AGrid->SQL_Filter.compare(data.ModifiedFilter, Qt::CaseInsensitive) == 0) AGrid->SetSQL_Filter(data.Filter);
  // The rows lose their green, and the plain list is read again (which runs
  // the restored handler).
  AGrid->SetCustomRowColor(std::make_unique<TCustomRowColor>());
  AGrid->Refresh();
}

std::unique_ptr<TTableCSV> TReportConverter::ConvertFromPolon(const QString& AReportPath) {
  QFile file(AReportPath);
  if (!file.open(QIODevice::ReadOnly)) throw Exception(QStringLiteral("Błędny plik raportu"));
  TSendFileParams params;
  params.Data = file.readAll();
  params.FileSize = params.Data.size();
  params.Directory = QStringLiteral("polon");
  const TDateTime now = TFunctions::GetServerTime();
  if (now.Value() < 0) throw EAbort(QString());
  // Day 25569 is 1 January 1970, so 25570.5 gives 129600 seconds. Rounding absorbs the inexact day
  // fraction.
  const qint64 seconds = qint64(std::llround((now.Value() - 25569.0) * 86400.0));
  params.FileName = QString::number(seconds) + u'_' + QFileInfo(AReportPath).fileName();
  params.DisplayName = params.FileName;
  const QByteArray converted = TFunctions::ConvertFile(params, QStringLiteral("polon"));
  if (converted.isEmpty()) throw EAbort(QString());
  const QString result = QFileInfo(AReportPath).dir().filePath(QStringLiteral("converted_") + params.ServerFileName());
  QFile out(result);
  if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(converted) != converted.size())
    throw Exception(QStringLiteral("Nie można zapisać pliku %1").arg(result));
  // Closing flushes what is still buffered, as LoadReport reads the file again by its path.
  out.close();
  return LoadReport(result);
}
