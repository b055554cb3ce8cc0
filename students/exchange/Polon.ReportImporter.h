#pragma once
// The import of the national register's validation report into a list grid:
// the grid shows only the objects the report names (painted green) until it
// is reverted, and the caller gets the messages per object. A report in the
// register's own format is converted through the server first.

#include <QString>
#include <memory>

#include "Components/grids/LigGrid.h"
#include "students/exchange/Polon.ReportEntries.h"

class TTableCSV;

// Every value of the ID column in pure green.
class TPolonCustomRowColor : public TCustomRowColor {
public:
  QStringList GetCustomColorColumns() override;
  TColor GetCustomColor(const QString& AColName, const QString& AValue) override;
  bool IsColoredValue(const QString& AColName, const QString& AValue) override;
};

// A grid's state before the import that filtered it; Grid tells whether
// the grid it was saved from is still there (a window closed in report mode
// leaves a state whose handler may point into the freed window).
struct TGridData {
  QString BaseFilter, Filter, ModifiedFilter;
  TNotifyEvent OnBeforeRefresh;
  TWeakRef<TLigGrid> Grid;
};

class TReportImporter {
public:
  TReportImporter() = delete;
  // Loads the report at AReportPath (converting it through the server when
  // it is not in the CSV layout), restricts AGrid (when given) to the rows
  // whose AKey is one of the report's IDs and gives the messages. The file
  // errors raise Exception with their texts, the grid untouched; a cancelled
  // range dialog gives an empty map. The first import of a grid saves its
  // state; later ones keep it, so Revert returns to the plain list.
  static std::unique_ptr<TErrorMap> Import(TLigGrid* AGrid, const QString& AKey, const QString& AReportType,
                                           const QString& AReportPath);
  // Gives the grid back its state from before its first import and re-reads
  // it; nothing for a grid not in report mode.
  static void Revert(TLigGrid* AGrid);
  // A state is saved for the grid.
  static bool InReportMode(TLigGrid* AGrid);
  // The empty report ("Brak danych w raporcie").
  static bool CheckIsEmpty(const TTableCSV& ATable);

  // The grid's key in the saved states: its form's name "." its name.
  static QString GridKey(TLigGrid* AGrid);
};

// The rows to read of a report of ARows rows, more than the import takes at
// once, asked in a dialog; false when the user cancels.
bool AskReportRange(int ARows, int& AStartRow, int& ARowCount);

class TReportConverter {
public:
  TReportConverter() = delete;
  // Stores the report on the server, has it converted there ("55" with the
  // format "polon") and loads the result, saved next to the report as
  // "converted_" and the stored name. A failed request raises EAbort (the
  // link has shown its error).
  static std::unique_ptr<TTableCSV> ConvertFromPolon(const QString& AReportPath);
};
