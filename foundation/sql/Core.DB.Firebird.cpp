/*
 * Writes SELECT and INSERT texts, catalogue queries and small expressions in Firebird's SQL. The
 * catalogue methods only fill TQueryParams; GetRawSQLSelectQuery turns such parameters into text,
 * and RawSQLToQueryParams goes the other way through the base class. The student column queries
 * share one base query and narrow it by appending to its filter. Flags are the characters T and N,
 * and the driver holds no state of its own.
 */
#include "foundation/sql/Core.DB.Firebird.h"

#include "foundation/text/LibStrings.h"
#include "platform/sql/SqlTokenizer.h"

namespace {

const char* const StudentsFields = "RF.RDB$FIELD_NAME";
// Firebird keeps a table's columns in RDB$RELATION_FIELDS and their types in RDB$FIELDS, linked by
// the field source. Type conditions therefore go to F, the table name to RF.
const char* const StudentsTable =
    "RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON RF.RDB$FIELD_SOURCE = F.RDB$FIELD_NAME";
const char* const StudentsFilter = "RF.RDB$RELATION_NAME='E_STUDENTS'";
const char* const ColumnTable =
    "RDB$RELATION_FIELDS r LEFT JOIN RDB$FIELDS f ON (r.RDB$FIELD_SOURCE = f.RDB$FIELD_NAME)";

}  // namespace

// FIRST, SKIP and DISTINCT must follow SELECT in this order. RowsLimit 10 with Skip 20 gives
// "SELECT FIRST 11 SKIP 20 ...", and zero leaves the word out. The text ends in "{#}" and the
// field count, which CutSQLFieldsCount removes again when the text is read back.
QString TFirebirdDriver::GetRawSQLSelectQuery(const TQueryParams& AParams) {
  TQueryParams p = AParams;
  const bool distinct = p.IsDistinct();
  const QString tail = WhereGroupHaving(p);
  const QString order = p.GetOrder();
  QString head = QStringLiteral("SELECT");
  // Widened to 64 bits before one is added, so the largest int limit does not overflow.
  if (p.RowsLimit > 0) head += QStringLiteral(" FIRST ") + QString::number(qint64(p.RowsLimit) + 1);
  if (p.Skip > 0) head += QStringLiteral(" SKIP ") + QString::number(p.Skip);
  if (distinct) head += QStringLiteral(" DISTINCT");
  return head + u' ' + p.AllFields() + QStringLiteral(" FROM ") + p.Table() + tail +
         (order.isEmpty() ? QString() : QStringLiteral(" ORDER BY ") + order) + QStringLiteral("{#}") +
         QString::number(p.FieldsCount());
}

QString TFirebirdDriver::GetRawSQLInsertQuery(const TQueryParams& AParams) { return InsertText(AParams); }

TQueryParams TFirebirdDriver::GetStudentsAllFieldsQueryParams() {
  TQueryParams p;
  p.SetFields(QLatin1String(StudentsFields));
  p.SetTable(QLatin1String(StudentsTable));
  p.Filter = QLatin1String(StudentsFilter);
  return p;
}

TQueryParams TFirebirdDriver::GetStudentsBoolFieldsQueryParams() {
  TQueryParams p = GetStudentsAllFieldsQueryParams();
  p.Filter += QStringLiteral(" AND F.RDB$FIELD_NAME='LOGICAL'");
  return p;
}

TQueryParams TFirebirdDriver::GetStudentsDateTimeFieldsQueryParams() {
  TQueryParams p = GetStudentsAllFieldsQueryParams();
  // GetDBFieldType maps these two codes to ftDate and ftTimeStamp.
  p.Filter += QStringLiteral(" AND F.RDB$FIELD_TYPE in (12,35)");
  return p;
}

TQueryParams TFirebirdDriver::GetStudentsNumericFieldsQueryParams(bool AObligatory) {
  TQueryParams p = GetStudentsAllFieldsQueryParams();
  p.Filter += QStringLiteral(" AND F.RDB$FIELD_TYPE in (7,8,10,16,27)");
  // NOT NULL can be set on the column itself or on the domain behind it. One flag is enough to
  // make a field obligatory, whereas an optional field needs both to be NULL.
  p.Filter += AObligatory ? QStringLiteral(" AND (RF.RDB$NULL_FLAG='1' or F.RDB$NULL_FLAG='1')")
                          : QStringLiteral(" AND (RF.RDB$NULL_FLAG is NULL and F.RDB$NULL_FLAG is NULL)");
  return p;
}

TQueryParams TFirebirdDriver::RawSQLToQueryParams(const QString& ARawSQL) { return SQLToQueryParams(ARawSQL, true); }

// Only the first letter counts, in either case: "T", "true" and a quoted "T" are true, while an
// empty or unknown text is false.
bool TFirebirdDriver::Char2Bool(const QString& S) { return BoolText(S).toUpper().startsWith(u'T'); }

QString TFirebirdDriver::Bool2Char(bool B) { return B ? QStringLiteral("T") : QStringLiteral("N"); }

QString TFirebirdDriver::GetBoolChar(const QString& S) { return Bool2Char(Char2Bool(S)); }

// Stricter than Char2Bool: a lower-case "t" or a quoted "T" is converted there but is not valid
// here.
bool TFirebirdDriver::ValidBool(const QString& S) {
  const QString t = S.trimmed();
  return t == QLatin1String("T") || t == QLatin1String("N");
}

QString TFirebirdDriver::IIF(const QString& ACond, const QString& AOut1, const QString& AOut2) {
  return QStringLiteral("IIF(") + ACond + QStringLiteral(", ") + AOut1 + QStringLiteral(", ") + AOut2 + u')';
}

QString TFirebirdDriver::List(const QString& AField, const QString& ASeparator) {
  return QStringLiteral("LIST(") + AField + QStringLiteral(", '") + LiteralText(ASeparator) + QStringLiteral("')");
}

// Names are compared as stored. Firebird stores unquoted names in upper case, so a lower-case
// argument finds no row for them.
TQueryParams TFirebirdDriver::FieldExistsQueryParams(const QString& AField, const QString& ATable) {
  TQueryParams p;
  p.SetFields(QStringLiteral("f.RDB$FIELD_TYPE"));
  p.SetTable(QLatin1String(ColumnTable));
  p.Filter = QStringLiteral("r.RDB$RELATION_NAME='") + LiteralText(ATable) + QStringLiteral("' and r.RDB$FIELD_NAME='") +
             LiteralText(AField) + u'\'';
  return p;
}

// Keeps the table and filter of the existence query and sets another field list. The order is
// required flag, default, type, length, the same as in the PostgreSQL driver. The required flag
// falls back to 0 when neither domain nor column sets one.
TQueryParams TFirebirdDriver::FieldInfoQueryParams(const QString& AField, const QString& ATable) {
  TQueryParams p = FieldExistsQueryParams(AField, ATable);
  p.SetFields(QStringLiteral(
      "Coalesce(Coalesce(f.RDB$NULL_FLAG, r.RDB$NULL_FLAG), 0) AS REQUIRED,"
      "Coalesce(f.RDB$DEFAULT_SOURCE, r.RDB$DEFAULT_SOURCE) AS DEF_VAL,f.RDB$FIELD_TYPE,Coalesce(f.RDB$FIELD_LENGTH, 0)"));
  return p;
}

// Expects the text of RDB$FIELD_TYPE. Text that is no number converts to 0 and so ends in
// ftUnknown.
TFieldType TFirebirdDriver::GetDBFieldType(const QString& AValue) {
  switch (AValue.trimmed().toInt()) {
    case 7: return ftSmallint;
    case 8: return ftInteger;
    case 9: return ftBCD;
    case 10: return ftFloat;
    case 11:
    case 27: return ftExtended;
    case 12: return ftDate;
    case 13: return ftTime;
    case 14: return ftFixedChar;
    case 16: return ftLargeint;
    case 35: return ftTimeStamp;
    case 37:
    case 40: return ftString;
    case 261: return ftBlob;
    default: return ftUnknown;
  }
}

// Looks for the generator among the objects that the table's triggers depend on. The dependency
// type is tested in the join, not in the filter, so a trigger without such a dependency still
// gives a row, with a NULL name.
TQueryParams TFirebirdDriver::GetGeneratorNameQueryParams(const QString& ATable) {
  TQueryParams p;
  p.SetFields(QStringLiteral("D.RDB$DEPENDED_ON_NAME"));
  p.SetTable(QStringLiteral("RDB$TRIGGERS a left join RDB$DEPENDENCIES D on "
                            "(A.RDB$TRIGGER_NAME = D.RDB$DEPENDENT_NAME and D.RDB$DEPENDED_ON_TYPE=14)"));
  p.Filter = QStringLiteral("a.RDB$TRIGGER_TYPE=1 and a.RDB$RELATION_NAME='") + LiteralText(ATable) + u'\'';
  return p;
}

// Running this query changes the database: GEN_ID advances the generator by 1 and returns the new
// value, and a rollback does not take it back. RDB$DATABASE holds one row, so the step happens
// once.
TQueryParams TFirebirdDriver::GetGeneratorNextValueQueryParams(const QString& AGenerator) {
  // The name goes into the statement as an identifier.
  const QString name = GeneratorName(AGenerator);
  TQueryParams p;
  p.SetFields(QStringLiteral("GEN_ID(") + name + QStringLiteral(", 1)"));
  p.SetTable(QStringLiteral("RDB$DATABASE"));
  return p;
}

QString TFirebirdDriver::CastChar(const QString& AField) { return AField; }
QString TFirebirdDriver::CastInt(const QString& AField) { return AField; }
QString TFirebirdDriver::CastBool(const QString& AField) { return AField; }
QString TFirebirdDriver::GetCharTrue() { return QStringLiteral("T"); }
QString TFirebirdDriver::GetCharFalse() { return QStringLiteral("N"); }
QString TFirebirdDriver::GetZeroTimeString() { return QStringLiteral("00:00:00.0"); }
QString TFirebirdDriver::TimestampLiteral(TDateTime AValue) {
  return QStringLiteral("CAST('%1' AS TIMESTAMP)").arg(SecondsText(AValue));
}

// Firebird folds unquoted names to upper case, so this change keeps their meaning. Quoted text is
// case-sensitive, hence the pass through SqlTransformOutsideQuotes.
QString TFirebirdDriver::CharCase(const QString& AValue) {
  return SqlTransformOutsideQuotes(AValue, TSqlDialect::sdFirebird, [](const QString& s) { return UpperCasePL(s); });
}

TTextEncoding TFirebirdDriver::GetPrintoutEncoding() { return TTextEncoding::Windows1250; }
QString TFirebirdDriver::GetDBServerName() { return QStringLiteral("firebirdsql"); }

// DATEDIFF counts month boundaries, not full months: 31 January to 1 February gives 1. Date texts
// become date '...' literals, other arguments stay expressions.
QString TFirebirdDriver::DateDiffMonth(const QString& ADateFrom, const QString& ADateTo) {
  return QStringLiteral("DATEDIFF(month, ") + DateArgument(ADateFrom, QStringLiteral("date '"), QStringLiteral("'")) +
         QStringLiteral(", ") + DateArgument(ADateTo, QStringLiteral("date '"), QStringLiteral("'")) + u')';
}
