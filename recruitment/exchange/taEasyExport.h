#pragma once
// The field-mapping engine of the candidate exchange: a mapping text (one
// line per DBF field: number, DBF field, E_STUDENTS column, conversion,
// type word, length, decimals, required flag, description) parsed into
// TtaExportFormater, which fills DBF records from a result table's rows and
// puts DBF records into the INSERT/UPDATE builder; ExportTableToDBF and
// ImportDBFToTable run it over whole files. And the code page 852 letter
// pairs that keep Polish letters readable in DOS-written DBF files.

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <vector>

class TDbTable;
class TDbf;
class TUpdateInsertSQL;

enum TExpConvKind : unsigned char { eckNone, eckBoolInt, eckKatWojsk, eckSSYS, eckPlus1 };
enum TFormaterFieldType { fftString, fftInteger, fftFloat, fftBoolean, fftDate };

struct TExpConvRec {
  const char* Name;
  TExpConvKind Kind;
};
// The name (trimmed, any case) of a conversion; eckNone for one not known.
TExpConvKind ExpConvKindByName(const QString& AName);

struct TFormaterItem {
  QString DBF;
  QString Tarvo;
  TExpConvKind Conversion = eckNone;
  TFormaterFieldType FieldType = fftString;
  unsigned char Len = 0;
  unsigned char LenDec = 0;
  bool Required = false;
  QString Descr;
};

// The military categories (DIC_MSCATEGORY: ID, short name) the KatWojsk
// conversion maps between.
using TMsCategories = QList<QPair<int, QString>>;
// Read from the server; empty when the read fails.
TMsCategories ReadMsCategories();

// The value conversions of one item, each way (the database's true and
// false characters for BoolInt on import).
QString ExportConversion(TExpConvKind AKind, const QString& AValue, const TMsCategories& ACategories);
QString ImportConversion(TExpConvKind AKind, const QString& AValue, const TMsCategories& ACategories);

class TtaExportFormater {
public:
  std::vector<TFormaterItem> Items;
  // Set before use by tests; otherwise read from the server on first need.
  TMsCategories MsCategories;
  bool MsCategoriesRead = false;

  // The items of the text's lines; false, after the error box, when a line
  // cannot be parsed.
  bool Load(const QStringList& AFormatDescr);
  // Every item's column in the table and DBF field in the file (either may
  // be null); false after the error box at the first one missing.
  bool CheckFields(const TDbTable* ATable, const TDbf* ADbf) const;
  // The table's cursor row into the DBF's current record.
  void FillDBFRecord(const TDbTable& ATable, TDbf& ADbf);
  // Record ARecord of the DBF into the builder; AUpperCase is a comma list
  // of columns whose texts are upper-cased. ALog gets a line for each
  // numeric field whose text is no number (read as 0).
  void PutDBFRecord(TUpdateInsertSQL& ABuilder, const TDbf& ADbf, int ARecord, const QString& AUpperCase,
                    QStringList* ALog = nullptr);

private:
  const TMsCategories& Categories();
};

// Appends a record to ADbf for every row of ATable; true when all were
// written. A record that the file cannot take stops the export with an
// error naming the row.
bool ExportTableToDBF(TDbTable* ATable, TDbf* ADbf, const QStringList& ALines);

struct TImportCounts {
  int Added = 0, Updated = 0, Conflicts = 0;
  bool Ok = false;
  QString LogFile;  // the saved import log
};
// The folder the import logs go to; the program's folder when empty.
inline QString ImportLogFolder;
// Imports every live record of ADbf into ATable (E_STUDENTS: AKind 0
// candidates, 1 students). AConstants, AFilter and ADefaults are name=value
// lists. The whole file is read and checked first; the writes then go in
// one transaction (in log-only mode none: the statements go to the log).
TImportCounts ImportDBFToTable(TDbf* ADbf, const QString& ATableName, const QStringList& ALines,
                               const QStringList& AConstants, const QStringList& AFilter, const QStringList& ADefaults,
                               const QString& AUpperCase, int AKind, bool ALogOnly);

// The Polish letters and the Windows-1250 characters of their code page
// 852 bytes, each way, in one pass; other characters unchanged.
QString CP852ToPL(const QString& AText);
QString PLToCP852(const QString& AText);
