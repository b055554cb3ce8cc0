#pragma once
// TTableCSV: a small in-memory table of text cells with named columns, read
// from and written to semicolon-separated files; TUpdateInsertCSV gathers
// name/value pairs and applies them to a table as an insert or an update.
//
// The file format: the first line holds the column names (when the caller
// says so), every other line one row; fields are separated by ";" outside
// double quotes; a field in double quotes may hold ";", line breaks and
// doubled quotes ("" for one "); an unquoted NULL is an empty cell. Saving
// quotes every cell that needs it, so a saved table reads back whole, and
// writes a temporary file that replaces the old one only once it is complete.

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/CodePages.h"
#include "platform/core/DateTime.h"
#include "platform/core/SysUtils.h"

TARVO_DECLARE_EXCEPTION(ETableCSVError, Exception);

// A column name in capitals: every letter whose capital the ANSI code page has.
QString UpperName(const QString& AName);

// One row's cells.
using TCSVRow = QStringList;

class TTableCSV {
public:
  explicit TTableCSV(const QString& ATableName = QString());
  static std::unique_ptr<TTableCSV> CreateLoad(const QString& ATableName, const QString& AFileName,
                                               bool ATitleRowExists);
  virtual ~TTableCSV() = default;
  TTableCSV(const TTableCSV&) = delete;
  TTableCSV& operator=(const TTableCSV&) = delete;

  virtual void InitDefaults();
  virtual void Assign(const TTableCSV& ASource);
  // Removes all names and rows; not modified.
  virtual void Clear();
  // Writes the table to AFileName; false when it could not be written (the
  // old file then stays as it was and the table stays modified).
  virtual bool SaveToFile(const QString& AFileName);

  // Deletes every row, keeps the names.
  void Erase();

  // Reads the file in code page 1250 or in the given encoding. False when the
  // file is missing or cannot be opened (the table stays as it was).
  bool LoadFromFile(const QString& AFileName, bool ATitleRowExists);
  bool LoadFromFile(const QString& AFileName, TTextEncoding AEncoding, bool ATitleRowExists);
  // Reads the rows from a text in the file format.
  void LoadFromText(const QString& AText, bool ATitleRowExists);
  // Saves to the file last loaded when the table is modified.
  bool SaveChanges();

  // Properties.
  bool Modified() const { return FModified; }
  void SetModified(bool AValue) { FModified = AValue; }
  const QString& TableName() const { return FTableName; }
  void SetTableName(const QString& AValue) { FTableName = AValue; }
  int RecNo() const { return FRecNo; }
  void SetRecNo(int AValue) { FRecNo = AValue; }
  QChar Separator() const { return FSeparator; }
  void SetSeparator(QChar AValue) { FSeparator = AValue; }
  const QString& FileName() const { return FFileName; }
  QString FieldNames() const { return FFieldNamesSL.join(QLatin1Char(',')); }
  void SetFieldNames(const QString& AValue);
  const QStringList& FieldNamesSL() const { return FFieldNamesSL; }
  const QString& AutoIncField() const { return FAutoIncField; }
  void SetAutoIncField(const QString& AValue) { FAutoIncField = UpperName(AValue.trimmed()); }
  int FieldCount() const;
  int RecordCount() const { return static_cast<int>(FRows.size()); }
  int Count() const { return RecordCount(); }
  bool IsEmpty() const { return FRows.empty(); }
  // The rows, for readers that go by row and column index (the string grid).
  const std::vector<TCSVRow>& Rows() const { return FRows; }

  int ColumnIndex(const QString& AName) const;
  QString ColumnName(int AIndex) const;

  QString GetAsString(const QString& ACol, int ARow) const;
  int GetAsInteger(const QString& ACol, int ARow) const;
  double GetAsFloat(const QString& ACol, int ARow) const;
  // The date part of the cell read as a date-time; 0 when it is none.
  TDateTime GetAsDate(const QString& ACol, int ARow) const;
  void SetAsString(const QString& ACol, int ARow, const QString& AValue);
  void SetAsInteger(const QString& ACol, int ARow, int AValue);
  QString GetCell(int ARow) const;
  double IncFloat(const QString& ACol, int ARow, double ADelta);
  double Sum(const QString& AColName) const;
  void SetColumn(const QString& AColName, const QString& AValue);
  void AddColumn(const QString& AColName, const QString& ADefValue);
  bool IsGoodRecNo(int ARecNo) const { return ARecNo >= 0 && ARecNo < RecordCount(); }

  int FindRow(const QString& AColNames, const QString& AValues, bool AIgnoreCase) const;
  QString ColValByColVal(const QString& AResultColName, const QString& ASearchColName,
                         const QString& ASearchValue) const;

  void Append(const TCSVRow& ARow);
  int AddEmptyRow(int ARecNo);
  bool AddRow(const QString& AAssignments, int ARecNo);
  void AddRows(const TTableCSV& ATableCSV, const QString& ASetFields, const QString& AUniqueField);
  void DeleteRow(int ARecNo);

  // The simple where text: conditions joined by AND / OR, read left to right.
  void DoQuery(TTableCSV* ADestTable, const QString& ASimpleWhere) const;
  void DoDelete(const QString& ASimpleWhere);
  void DoUpdate(const QString& AAssignments, const QString& ASimpleWhere);

  void LeftJoin(const TTableCSV* ATableCSV, const QString& ANewFields, const QString& AOurID,
                const QString& AForeignID);
  void Sort(const QString& AColNames, bool AAscending);
  QString ColumnAsSL(const QString& AColName, const QString& ASeparator, int AFirstRow,
                     const QString& AQuoteMark) const;

  [[noreturn]] void RaiseError(const QString& AOperation, const QString& AText) const;

private:
  struct TCondition;
  bool ParseWhere(const QString& ASimpleWhere, std::vector<TCondition>& AConditions) const;
  bool RowMatches(const std::vector<TCondition>& AConditions, int ARow) const;
  std::vector<int> MatchingRows(const QString& ASimpleWhere, bool& AAccepted) const;
  void FillAutoInc(int ARow);
  int NeedColumn(const QString& AName, const QString& AOperation) const;
  QString Cell(int ACol, int ARow) const;
  void SetCell(int ACol, int ARow, const QString& AValue);
  bool WriteFile(const QString& AFileName, QString& AError) const;

  int FRecNo = 0;
  QString FAutoIncField;
  QString FTableName;
  bool FModified = false;
  QString FFieldNames;
  QStringList FFieldNamesSL;
  QChar FSeparator = u';';
  QString FFileName;
  std::vector<TCSVRow> FRows;
};

class TUpdateInsertCSV {
public:
  TUpdateInsertCSV() { Init(); }
  void Init();

  void Put(const QString& AFieldName, const QString& AValue);
  void Put(const QString& AFieldName, int AValue);
  void Put(const QString& AFieldName, double AValue);
  void Put(const QString& AFieldName, bool AValue);
  void Put(const QString& AFieldName, const char* AValue) { Put(AFieldName, QString::fromUtf8(AValue)); }
  // "yyyy-mm-dd hh:nn:ss" and "yyyy-mm-dd".
  void PutDT(const QString& AFieldName, TDateTime AValue);
  void PutDate(const QString& AFieldName, TDateTime AValue);
  bool IsFieldSet(const QString& AFieldName) const;

  bool Insert(TTableCSV& ATableCSV, int AForceRow = -1);
  int InsertGetID(TTableCSV& ATableCSV);
  bool Update(TTableCSV& ATableCSV, const QString& ASimpleWhere);

  const QString& Fields() const { return FFields; }
  const QString& Values() const { return FValues; }
  const QString& Set() const { return FSet; }

  // The texts written for true and false (the Firebird flags unless changed).
  std::function<QString()> GetCharTrue = [] { return QStringLiteral("T"); };
  std::function<QString()> GetCharFalse = [] { return QStringLiteral("N"); };

private:
  void Rebuild();

  QString FFields;
  QString FValues;
  QString FSet;
  QStringList FslFields;
  QStringList FslValues;
};
