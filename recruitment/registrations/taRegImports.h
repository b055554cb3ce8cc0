#pragma once
// The exam-result imports of recruitment: the CEM file (one line per CEM
// number, the points of one chosen subject; the whole file is checked
// before anything is written, and every line goes in one transaction) and
// the KReM file (one line per PESEL with pairs of an exam code and its
// points, written into the person's registrations and candidates).

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

// ---------------------------------------------------------------- CEM

enum TCemImportMode { imEnrollment, imRegList };

// The layout the header line names: "NR" tab-separated with the number in
// field 1, "LP" ";"-separated with the number in field 2; points in field
// 3. False for another header.
struct TCemFormat {
  QChar Separator;
  int NumberField = 0, PointsField = 0;
};
bool CemFormat(const QString& AHeader, TCemFormat& AFormat);
// One data line: false with the reason when its number is no integer above
// 0 or its points no number of 0 or more (either decimal separator). An
// empty line is AEmpty and true.
struct TCemLine {
  bool Empty = false;
  int Number = -1;
  double Points = -1;
};
bool ParseCemLine(const QString& ALine, const TCemFormat& AFormat, TCemLine& ALineOut, QString& AReason);

struct TCemImportResult {
  bool Done = false;
  int Written = 0;
  QStringList Report;
  QString Error;  // the failure, naming the line's position
};
// The lines of the file (the header first) as the points of exam AExamName
// of kind AExamType: every line checked first, then all written in one
// transaction, rolled back at the first line that cannot be written.
TCemImportResult ImportCemLines(const QStringList& ALines, TCemImportMode AMode, int AExamName, int AExamType);
// The code of the exam kind "EGZ" of ENR_EXAM_TYPE; -1 without one.
int CemExamTypeCD();

// ---------------------------------------------------------------- KReM

struct TKremOptions {
  bool MainFields = false, OverwriteMain = true, KremFields = true, OverwriteKrem = true, IgnoreYear = false;
};
// A line's PESEL and its pairs of a code and points; a pair whose points
// are no number (either decimal separator) is left out and counted.
struct TKremLine {
  QString Pesel;
  std::vector<std::pair<QString, double>> Pairs;
  int Skipped = 0;
};
TKremLine ParseKremLine(const QString& ALine);
// The code as searched: "%" removed; with AIgnoreYear three closing digits
// above 0 removed.
QString KremCode(const QString& ACode, bool AIgnoreYear);
// The file's text: Windows-1250, or UTF-8 after a byte-order mark.
QString DecodeKremFile(const QByteArray& ABytes);

struct TKremImportResult {
  int Added = 0, Skipped = 0, FailedLines = 0;
};
// Writes the lines' results into the registrations (REG_POINTS) and the
// candidates (ENR_POINTS) of each PESEL; a line that fails does not stop
// the next one.
TKremImportResult ImportKremLines(const QStringList& ALines, const TKremOptions& AOptions);
// The registrations' and candidates' writes of one line; false when a
// write failed.
bool ImportKREMLineReg(const TKremLine& ALine, const TKremOptions& AOptions, int& AAdded);
bool ImportKREMLineEnr(const TKremLine& ALine, const TKremOptions& AOptions, int& AAdded);

// ---------------------------------------------------------------- comparison

enum TComparePointsMode { cpmReg, cpmEnr };
// The comparison grid's condition: AWhere (nothing with AAllCandidates),
// then the non-zero rows, or, unless all are shown, the rows whose two
// values differ where KReM has one.
QString KremCheckFilter(const QString& AWhere, bool AShowAll, bool ANonZero, bool AAllCandidates);
// Writes a points row's two values (an empty text leaves its column; a
// text that is no number refuses the write) and marks the person's
// POINTS_OK when none of its rows differs any more. False when refused.
bool KremSavePoints(TComparePointsMode AMode, int APointsID, const QString& APerson, const QString& APoints,
                    const QString& APointsKrem);
