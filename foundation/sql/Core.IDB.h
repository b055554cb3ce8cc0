#pragma once
// The SQL dialect of the database behind the application server. Every piece of
// SQL text that differs between Firebird and PostgreSQL comes from the one
// driver that TDatabase holds.

#include <QString>
#include <memory>

#include "foundation/sql/Core.QueryParams.h"
#include "platform/core/CodePages.h"
#include "platform/core/DateTime.h"
#include "platform/sql/DB.h"

class IDatabase {
public:
  virtual ~IDatabase() = default;

  // The SELECT text for the parameters, followed by "{#}" and the field count.
  virtual QString GetRawSQLSelectQuery(const TQueryParams& AParams) = 0;
  virtual QString GetRawSQLInsertQuery(const TQueryParams& AParams) = 0;
  // Column names of E_STUDENTS: all, boolean, date and time, numeric (not
  // accepting null when AObligatory, else accepting it).
  virtual TQueryParams GetStudentsAllFieldsQueryParams() = 0;
  virtual TQueryParams GetStudentsBoolFieldsQueryParams() = 0;
  virtual TQueryParams GetStudentsDateTimeFieldsQueryParams() = 0;
  virtual TQueryParams GetStudentsNumericFieldsQueryParams(bool AObligatory) = 0;
  // A SELECT text taken apart. Raises ESqlSplitError for a statement that
  // neither the clause splitter nor the keyword splitter can take apart (WITH,
  // UNION, several statements, ...): such a statement must be refused, never
  // passed on unfiltered.
  virtual TQueryParams RawSQLToQueryParams(const QString& ARawSQL) = 0;
  virtual bool Char2Bool(const QString& S) = 0;
  virtual QString Bool2Char(bool B) = 0;
  virtual QString GetBoolChar(const QString& S) = 0;
  virtual bool ValidBool(const QString& S) = 0;
  virtual QString IIF(const QString& ACond, const QString& AOut1, const QString& AOut2) = 0;
  virtual QString List(const QString& AField, const QString& ASeparator) = 0;
  virtual TQueryParams FieldExistsQueryParams(const QString& AField, const QString& ATable) = 0;
  virtual TQueryParams FieldInfoQueryParams(const QString& AField, const QString& ATable) = 0;
  virtual TFieldType GetDBFieldType(const QString& AValue) = 0;
  virtual TQueryParams GetGeneratorNameQueryParams(const QString& ATable) = 0;
  virtual TQueryParams GetGeneratorNextValueQueryParams(const QString& AGenerator) = 0;
  virtual QString CastChar(const QString& AField) = 0;
  virtual QString CastInt(const QString& AField) = 0;
  virtual QString CastBool(const QString& AField) = 0;
  virtual QString GetCharTrue() = 0;
  virtual QString GetCharFalse() = 0;
  virtual QString GetZeroTimeString() = 0;
  // A moment as a timestamp literal of the dialect, to the second: it
  // compares with a DATE column as well as with a TIMESTAMP one (a plain
  // text with a time part is no date to Firebird).
  virtual QString TimestampLiteral(TDateTime AValue) = 0;
  // An identifier text in the dialect's letter case; literals and quoted names keep theirs.
  virtual QString CharCase(const QString& AValue) = 0;
  virtual TTextEncoding GetPrintoutEncoding() = 0;
  virtual QString GetDBServerName() = 0;
  virtual QString DateDiffMonth(const QString& ADateFrom, const QString& ADateTo) = 0;
};

using IDatabasePtr = std::shared_ptr<IDatabase>;
