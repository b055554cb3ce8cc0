#pragma once
// The common base of the dialect drivers: taking a finished SELECT text back
// apart into its query parameters.

#include "foundation/sql/Core.IDB.h"

class TDriver {
public:
  virtual ~TDriver() = default;

  // ARaw becomes its part before the first "{#}", trimmed.
  static void CutSQLFieldsCount(QString& ARaw);
  // Cuts the word AToken, its blank and the value behind it out of ARaw and
  // returns the value as an integer (0 when it is none). The word counts only
  // as a whole word outside literals, quoted names and comments, at bracket
  // depth 0, and not as the FIRST/LAST of "NULLS FIRST". Not found: 0, ARaw unchanged.
  static int CutSQLValue(QString& ARaw, const QString& AToken, int ATokenLen, int AQueryLen);
  static int CutSQLSkip(QString& ARaw, int AQueryLen);
  static int CutSQLFirst(QString& ARaw, int AQueryLen);
  static int CutSQLOffset(QString& ARaw, int AQueryLen);
  static int CutSQLLimit(QString& ARaw, int AQueryLen);

  // A SELECT text taken apart: the paging words are cut first (the row limit
  // read back is the limit the statement was written for, one less than the
  // rows it asks for), then the clause splitter takes the rest; when it
  // refuses, the keyword splitter tries, and when that refuses too the
  // ESqlSplitError goes to the caller.
  static TQueryParams SQLToQueryParams(const QString& ARawSQL, bool AFirebird);

protected:
  // " WHERE ...", " GROUP BY ...", " HAVING ..." of a SELECT, as both dialects write them.
  static QString WhereGroupHaving(const TQueryParams& AParams);
  // The INSERT text of both dialects.
  static QString InsertText(const TQueryParams& AParams);
  // The text inside apostrophes of an SQL string literal: every apostrophe doubled.
  static QString LiteralText(const QString& AValue);
  // S trimmed, one pair of enclosing double quotes removed.
  static QString BoolText(const QString& S);
  // A generator or sequence name, trimmed, for a statement that takes its next
  // value. It must be a plain name (a letter, then letters, digits, "_" or
  // "$"): anything else ("?", a quote, a bracket, a blank) raises
  // EArgumentException before a statement is written.
  static QString GeneratorName(const QString& AGenerator);
  // The argument as a date literal when it reads as a date (ABefore + text + AAfter), else as it is.
  static QString DateArgument(const QString& AValue, const QString& ABefore, const QString& AAfter);
  // "yyyy-mm-dd hh:nn:ss" of a moment.
  static QString SecondsText(TDateTime AValue);
};

// The operations of IDatabase as each dialect driver declares them.
#define TARVO_IDATABASE_OVERRIDES \
  QString GetRawSQLSelectQuery(const TQueryParams& AParams) override; \
  QString GetRawSQLInsertQuery(const TQueryParams& AParams) override; \
  TQueryParams GetStudentsAllFieldsQueryParams() override; \
  TQueryParams GetStudentsBoolFieldsQueryParams() override; \
  TQueryParams GetStudentsDateTimeFieldsQueryParams() override; \
  TQueryParams GetStudentsNumericFieldsQueryParams(bool AObligatory) override; \
  TQueryParams RawSQLToQueryParams(const QString& ARawSQL) override; \
  bool Char2Bool(const QString& S) override; \
  QString Bool2Char(bool B) override; \
  QString GetBoolChar(const QString& S) override; \
  bool ValidBool(const QString& S) override; \
  QString IIF(const QString& ACond, const QString& AOut1, const QString& AOut2) override; \
  QString List(const QString& AField, const QString& ASeparator) override; \
  TQueryParams FieldExistsQueryParams(const QString& AField, const QString& ATable) override; \
  TQueryParams FieldInfoQueryParams(const QString& AField, const QString& ATable) override; \
  TFieldType GetDBFieldType(const QString& AValue) override; \
  TQueryParams GetGeneratorNameQueryParams(const QString& ATable) override; \
  TQueryParams GetGeneratorNextValueQueryParams(const QString& AGenerator) override; \
  QString CastChar(const QString& AField) override; \
  QString CastInt(const QString& AField) override; \
  QString CastBool(const QString& AField) override; \
  QString GetCharTrue() override; \
  QString GetCharFalse() override; \
  QString GetZeroTimeString() override; \
  QString TimestampLiteral(TDateTime AValue) override; \
  QString CharCase(const QString& AValue) override; \
  TTextEncoding GetPrintoutEncoding() override; \
  QString GetDBServerName() override; \
  QString DateDiffMonth(const QString& ADateFrom, const QString& ADateTo) override;
