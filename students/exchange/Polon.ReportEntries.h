#pragma once
// The national register's validation report as the client reads it: its
// entries (one message about one object of ours), the error map that gives
// a window the messages of its object, and the checks and the reading of a
// report loaded as a CSV table. Only the foundation is needed, so that the
// reading can be fuzzed on its own.

#include <QList>
#include <QString>
#include <map>
#include <vector>

class TTableCSV;

enum TReportErrorLevel { relInfo, relWarning, relError, relDebug };
enum TReportActionKind { rakNone, rakAssign };

class TReportAction {
public:
  TReportActionKind kind = rakNone;
  QString body;
  // "-" or "Przypisz".
  QString KindName() const;
  // What assigning the object to the register's record would do is not
  // settled: nothing.
  void Execute(int AObjectID, const QString& AObjectType, const QString& AErrorCode) const;
};

class TReportEntry {
public:
  int tarvoID = 0;
  QString objectType;
  TReportErrorLevel errorLevel = relInfo;
  int match = 0;
  QString errorCode;
  QString errorMsg;
  TReportAction action;
  // "Informacja", "Ostrzeżenie", "Błąd", "Debug".
  QString ErrorLevelName() const;
  // The register matched the object (a match above 59).
  bool IsMatched() const { return match > 59; }
};

// The entries of each object by its ID, in the report's order.
class TErrorMap {
public:
  void Add(const TReportEntry& AEntry) { FEntries[AEntry.tarvoID].push_back(AEntry); }
  // The object's entries; null when the report has none for it.
  const std::vector<TReportEntry>* Find(int AID) const;
  int Count() const { return int(FEntries.size()); }
  bool IsEmpty() const { return FEntries.empty(); }

private:
  std::map<int, std::vector<TReportEntry>> FEntries;
};

// The rows of the report read at most at one import.
constexpr int kReportMaxRows = 3000;

// What a loaded report table is.
enum TReportFileState { rfsGood, rfsEmpty, rfsNotReport, rfsWrongType };

// The table is empty, lacks one of the eight columns, or its first row's
// object kind is not AReportType (ignoring case).
TReportFileState CheckReportTable(const TTableCSV& ATable, const QString& AReportType);
// The rows from AStartRow, at most ARowCount of them (and not past the last
// one), as entries: those with an error code go into AMap; the IDs of all of
// them (0 for one that is no integer) are returned.
QList<int> ReadReportEntries(const TTableCSV& ATable, int AStartRow, int ARowCount, TErrorMap& AMap);
// The range dialog's answers made safe: a start row that is no number or
// lies outside the report's rows becomes 0; a row count that is no number
// counts as 0, one below 0 or above 3000 becomes 3000.
int ClampReportStartRow(const QString& AText, int ARows);
int ClampReportRowCount(const QString& AText);
