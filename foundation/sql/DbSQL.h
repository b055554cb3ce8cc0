#pragma once
// The SQL layer above the server link: the one-row reader, the INSERT and
// UPDATE builder, the short statements of class SQL (delete, count, max,
// sum, copy, generators, the change log, BLOBs) and the one server
// transaction the client holds.

#include <QByteArray>
#include <QString>
#include <QVector>
#include <functional>
#include <type_traits>

#include "foundation/sql/DbSQL_Private.h"
#include "platform/core/CodePages.h"

// The logged-in user as the audit columns and the change log write it; the
// users layer installs these at login. Until then the code is "0".
inline std::function<QString()> SQLUserCodeHook;
inline std::function<QString()> SQLLocalHashIPHook;

// --- value tests and dialect characters ---
bool IsNULL(const QString& AValue);
bool IsEmptyOrNULL(const QString& AValue);
bool IsBlank(const QString& AText);
QString Bool2Char(bool AValue);
bool Char2Bool(const QString& AText);
bool BypassDataRights();
void SetBypassDataRights(bool AValue);
// The text of the BLOB that the last SQL::SelectBLOB read.
const QString& BLOBStream();

// --- one-row reader ---
inline bool QUICK_OK = false;
inline int QUICK_RowCount = 0;
bool QUICK_Select(const QString& AFields, const QString& ATables, const QString& AWhere,
                  const QString& AOrder = QString());
QString QUICK_AsString(int AFieldNo, bool ANullAsEmpty = true);
QString QUICK_AsStringByName(const QString& AName, bool ANullAsEmpty = true);
int QUICK_AsInteger(int AFieldNo, int ADefault = 0);
int QUICK_AsIntegerByName(const QString& AName, int ADefault = 0);
double QUICK_AsFloat(int AFieldNo, double ADefault = 0);
double QUICK_AsFloatByName(const QString& AName, double ADefault = 0);
QString QUICK_AsDateStr(int AFieldNo);
bool QUICK_AsBoolean(int AFieldNo);
bool QUICK_AsBooleanByName(const QString& AName);
TDateTime QUICK_AsDate(int AFieldNo, TDateTime ADefault = TDateTime(0));
TDateTime QUICK_AsDateByName(const QString& AName, TDateTime ADefault = TDateTime(0));
TDateTime QUICK_AsDateTime(int AFieldNo);
const QString& QUICK_Row();

// --- INSERT and UPDATE builder ---
enum TTableFooter { tfNoFooter, tfWithFooter };

// Collects column values one by one and writes them as one INSERT or UPDATE.
// A text value is written exactly as given, as an SQL string literal (the text
// "NULL" stays a text); PutNull writes a database null; a raw value is SQL
// text of the caller's (an expression, an already quoted literal) and stays
// raw for that column only. Every write empties the builder.
class TUpdateInsertSQL {
public:
  TUpdateInsertSQL() = default;
  virtual ~TUpdateInsertSQL() = default;

  void Init();

  void Put(const QString& AFieldName, const QString& AValue, bool ARawString = false);
  void Put(const QString& AFieldName, const char* AValue, bool ARawString = false) {
    Put(AFieldName, QString::fromUtf8(AValue), ARawString);
  }
  void Put(const QString& AFieldName, int AValue);
  void Put(const QString& AFieldName, qint64 AValue);
  // Any other integer type (long, qsizetype, unsigned) in decimal.
  template <typename T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool> &&
                                             !std::is_same_v<T, int> && !std::is_same_v<T, qint64>,
                                         int> = 0>
  void Put(const QString& AFieldName, T AValue) {
    if constexpr (std::is_unsigned_v<T>) Put(AFieldName, QString::number(quint64(AValue)));
    else Put(AFieldName, qint64(AValue));
  }
  void Put(const QString& AFieldName, bool AValue);
  void Put(const QString& AFieldName, double AValue);
  // A database null: SET NAME=NULL; left out of an INSERT so the column takes its default.
  void PutNull(const QString& AFieldName);
  void PutDT(const QString& AFieldName, TDateTime AValue);
  void PutDate(const QString& AFieldName, TDateTime AValue);
  // Nothing is put for a blank text or the null literal.
  void PutTS_Str(const QString& AFieldName, const QString& AValue);
  // The day of a date text; nothing for a blank text or the null literal; a
  // text that is no date raises EConvertError.
  void PutDate_Str(const QString& AFieldName, const QString& AValue);

  bool IsFieldSet(const QString& AFieldName) const;
  // The value as put, trimmed; "NULL" for a column not put or put as null.
  QString SafeValue(const QString& AFieldName) const;
  // The same, empty for a column not put.
  QString GetFieldValue(const QString& AFieldName) const;

  // The column list, value list and SET list as they are written.
  QString Fields() const;
  QString Values() const;
  QString SetList() const;

  bool Insert(const QString& ATable, TTableFooter AFooter = tfNoFooter, bool AReportError = true);
  void InsertE(const QString& ATable, TTableFooter AFooter = tfNoFooter, bool AReportError = true,
               const QString& ACustomMessage = QString());
  int InsertGetID(const QString& ATable, TTableFooter AFooter = tfNoFooter);
  int InsertGetIDE(const QString& ATable, TTableFooter AFooter = tfNoFooter);
  int InsertReturningField(const QString& ATable, const QString& ARetField, TTableFooter AFooter = tfNoFooter);
  int InsertReturningFieldE(const QString& ATable, const QString& ARetField, TTableFooter AFooter = tfNoFooter);
  // Rows changed; 0 with nothing to set; -1 on an error reply (or an empty
  // AWhere without AAllRows); -2 when the data rights refused the statement.
  int UpdateCount(const QString& ATable, const QString& AWhere, TTableFooter AFooter = tfNoFooter, bool AClean = true,
                  bool AAllRows = false);
  bool Update(const QString& ATable, const QString& AWhere, TTableFooter AFooter = tfNoFooter, bool AClean = true,
              bool AAllRows = false);
  int UpdateE(const QString& ATable, const QString& AWhere, TTableFooter AFooter = tfNoFooter, bool AClean = true,
              const QString& ACustomMessage = QString(), bool AAllRows = false);

  QString GetUpdateSQL(const QString& ATable, const QString& AWhere, TTableFooter AFooter = tfNoFooter) const;
  QString GetInsertSQL(const QString& ATable, TTableFooter AFooter = tfNoFooter) const;
  QString GetInsertReturningSQL(const QString& ATable, const QString& ARetField,
                                TTableFooter AFooter = tfNoFooter) const;

private:
  struct TColumn {
    QString Name;   // upper case
    QString Value;  // as put
    QString Sql;    // as written
    bool Null = false;
  };
  void PutColumn(const QString& AFieldName, const QString& AValue, const QString& ASql, bool ANull);
  const TColumn* Find(const QString& AFieldName) const;
  QVector<TColumn> FColumns;
};

TUpdateInsertSQL& SharedUIS();
TUpdateInsertSQL& SharedUIS2();

// --- single-column and free-form updates ---
// Sets AField in the rows that AWhere selects. A plain IN list of literals
// ("... ID IN (1,2,...) ...") is run in groups of at most 1301 values, the
// rest of the condition kept around each group; any other condition goes out
// as one statement.
bool UPDATE_1(const QString& ATable, const QString& AField, const QString& AValue, const QString& AWhere,
              bool AAudit = false, bool ANoRights = false, bool AQuote = true);
bool UPDATE_1Int(const QString& ATable, const QString& AField, int AValue, const QString& AWhere,
                 bool AAudit = false, bool ANoRights = false);
bool UPDATE_1Float(const QString& ATable, const QString& AField, double AValue, const QString& AWhere,
                   bool AAudit = false, bool ANoRights = false);
bool UPDATE_1Bool(const QString& ATable, const QString& AField, bool AValue, const QString& AWhere,
                  bool AAudit = false, bool ANoRights = false);
void UPDATE_1E_Ign(const QString& ATable, const QString& AField, const QString& AValue, const QString& AWhere,
                   bool AAudit = false);
bool UPDATE(const QString& ATable, const QString& ASet, const QString& AWhere, bool AAudit = false,
            bool ANoRights = false, bool AAllRows = false);

inline int DeletedRowCount = 0;

class SQL {
public:
  SQL() = delete;

  static bool Delete(const QString& ATable, const QString& AWhere, bool ASilent = false);
  static void DeleteE(const QString& ATable, const QString& AWhere, bool ASilent = false,
                      const QString& ACustomMessage = QString());
  static bool Delete_Ign(const QString& ATable, const QString& AWhere);
  static bool DeleteMsg(const QString& ATable, const QString& AWhere, const QString& AMessage);

  static int Count(const QString& AField, const QString& ATable, const QString& AWhere = QString());
  static int Count_Ign(const QString& AField, const QString& ATable, const QString& AWhere = QString());
  static int Max(const QString& AField, const QString& ATable, const QString& AWhere = QString());
  static int Max_Ign(const QString& AField, const QString& ATable, const QString& AWhere = QString());
  static float Sum(const QString& AField, const QString& ATable, const QString& AWhere = QString(),
                   const QString& AHaving = QString());
  static float Sum_Ign(const QString& AField, const QString& ATable, const QString& AWhere = QString(),
                       const QString& AHaving = QString());

  // The transaction: open from a begin that the server answered "OK" until
  // Commit or RollBack. An error reply inside it leaves it failed: further
  // statements are refused and Commit answers false until RollBack.
  static bool TransactionActive();
  static bool BeginTransaction();
  static bool Commit();
  static bool RollBack();

  static bool CopyRecord(const QString& ATable, const QString& AFields, const QString& AWhere,
                         const QString& AChanges);

  static QString GetGeneratorName(const QString& ATableName);
  // The next value; "?" when no row came back.
  static QString GetGeneratorNextValue(const QString& AGeneratorName);
  // A fresh key that the table does not hold yet; empty when there is no generator.
  static QString GetNewID(const QString& ATableName, const QString& AFieldID, const QString& AGeneratorName = QString());

  static void LogChange(const QString& ATable, const QString& AField, const QString& AValue, int ADataID);

  static bool UpdateBLOB(const QString& ATable, const QString& AFieldSize, const QString& AFieldBlob,
                         const QString& ARecordID, const QString& ARecordKeyFieldName, const QString& AOutputType,
                         TTextEncoding AEncoding, const QByteArray& ABlobData);
  // The BLOB as the link holds it until the next file reply; null on failure.
  static const QByteArray* SelectBLOB(const QString& ATable, const QString& AFieldSize, const QString& AFieldBlob,
                                      const QString& ARecordID, const QString& ARecordKeyFieldName,
                                      const QString& AOutputType, TTextEncoding AEncoding, bool ACompress = true);
  static int InsertBLOB(const QString& ATable, const QString& AFieldSize, const QString& AFieldBlob,
                        const QString& ARecordKeyFieldName, const QString& AOutputType, TTextEncoding AEncoding,
                        const QByteArray& ABlobData);
  static bool UpdateBinaryBLOB(const QString& ATable, const QString& AFieldSize, const QString& AFieldBlob,
                               const QString& ARecordID, const QString& ARecordKeyFieldName,
                               const QByteArray& ABlobData);
  static const QByteArray* SelectBinaryBLOB(const QString& ATable, const QString& AFieldSize,
                                            const QString& AFieldBlob, const QString& ARecordID,
                                            const QString& ARecordKeyFieldName, bool ACompress = true);
  static int InsertBinaryBLOB(const QString& ATable, const QString& AFieldSize, const QString& AFieldBlob,
                              const QString& ARecordKeyFieldName, const QByteArray& ABlobData);
};
