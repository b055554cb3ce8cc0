/*
 * Writes the same statements, catalogue queries and expressions as the Firebird driver, in
 * PostgreSQL's SQL. Column data comes from information_schema and is limited to the current
 * schema, so a table of the same name in another schema does not mix in. The student column
 * queries extend one base filter, and FieldInfoQueryParams builds on FieldExistsQueryParams in the
 * same way. Flags are the lower-case characters t and f. The driver holds no state between calls.
 */
#include "foundation/sql/Core.DB.PostgreSQL.h"

#include "foundation/text/LibStrings.h"
#include "platform/sql/SqlTokenizer.h"

namespace {

const char* const ColumnsTable = "information_schema.columns";
// Catalogue rows of the schema the session works in, never of a namesake elsewhere.
const char* const InSchema = " and table_schema = current_schema()";

}  // namespace

// Paging stands at the end here: RowsLimit 10 with Skip 20 gives "... ORDER BY A LIMIT 11 OFFSET
// 20{#}" and the field count. Zero leaves the word out.
QString TPostgreSQLDriver::GetRawSQLSelectQuery(const TQueryParams& AParams) {
  TQueryParams p = AParams;
  const bool distinct = p.IsDistinct();
  // Changes the local copy, so it has to run before the order, the field list and the field count
  // are read from it; otherwise the written count could differ from the written fields.
  if (distinct) p.UpdateAdditionalFields();
  const QString order = p.GetOrder();
  QString tail;
  if (p.RowsLimit > 0) tail += QStringLiteral(" LIMIT ") + QString::number(qint64(p.RowsLimit) + 1);
  if (p.Skip > 0) tail += QStringLiteral(" OFFSET ") + QString::number(p.Skip);
  return QStringLiteral("SELECT") + (distinct ? QStringLiteral(" DISTINCT") : QString()) + u' ' + p.AllFields() +
         QStringLiteral(" FROM ") + p.Table() + WhereGroupHaving(p) +
         (order.isEmpty() ? QString() : QStringLiteral(" ORDER BY ") + order) + tail + QStringLiteral("{#}") +
         QString::number(p.FieldsCount());
}

QString TPostgreSQLDriver::GetRawSQLInsertQuery(const TQueryParams& AParams) { return InsertText(AParams); }

TQueryParams TPostgreSQLDriver::GetStudentsAllFieldsQueryParams() {
  TQueryParams p;
  p.SetFields(QStringLiteral("column_name"));
  p.SetTable(QLatin1String(ColumnsTable));
  p.Filter = QStringLiteral("table_name = 'e_students'") + QLatin1String(InSchema);
  return p;
}

TQueryParams TPostgreSQLDriver::GetStudentsBoolFieldsQueryParams() {
  TQueryParams p = GetStudentsAllFieldsQueryParams();
  // udt_name holds the short internal names such as bool or int4. GetDBFieldType expects the long
  // names of data_type, such as boolean or integer, so the two columns cannot be swapped.
  p.Filter += QStringLiteral(" and udt_name='bool'");
  return p;
}

TQueryParams TPostgreSQLDriver::GetStudentsDateTimeFieldsQueryParams() {
  TQueryParams p = GetStudentsAllFieldsQueryParams();
  p.Filter += QStringLiteral(" and udt_name in ('date', 'timestamp', 'time')");
  return p;
}

TQueryParams TPostgreSQLDriver::GetStudentsNumericFieldsQueryParams(bool AObligatory) {
  TQueryParams p = GetStudentsAllFieldsQueryParams();
  p.Filter += QStringLiteral(" and udt_name in ('int2', 'int4', 'float8', 'float4', 'numeric')");
  // information_schema reports nullability as the words YES and NO, not as a flag; lower() makes
  // the comparison independent of their case.
  p.Filter += AObligatory ? QStringLiteral(" and lower(is_nullable) = 'no'") : QStringLiteral(" and lower(is_nullable) = 'yes'");
  return p;
}

TQueryParams TPostgreSQLDriver::RawSQLToQueryParams(const QString& ARawSQL) { return SQLToQueryParams(ARawSQL, false); }

// Only the first letter counts, in either case, after one pair of double quotes is removed. Text
// that does not start with t, an empty one included, is false.
bool TPostgreSQLDriver::Char2Bool(const QString& S) { return BoolText(S).toLower().startsWith(u't'); }

QString TPostgreSQLDriver::Bool2Char(bool B) { return B ? QStringLiteral("t") : QStringLiteral("f"); }

QString TPostgreSQLDriver::GetBoolChar(const QString& S) { return Bool2Char(Char2Bool(S)); }

// Accepts the exact lower-case characters only, so "T" or "true" is invalid here although
// Char2Bool reads both as true.
bool TPostgreSQLDriver::ValidBool(const QString& S) {
  const QString t = S.trimmed();
  return t == QLatin1String("t") || t == QLatin1String("f");
}

// PostgreSQL has no IIF function, so the choice is written as CASE. The condition is bracketed,
// the two results are inserted as they are.
QString TPostgreSQLDriver::IIF(const QString& ACond, const QString& AOut1, const QString& AOut2) {
  return QStringLiteral("CASE WHEN (") + ACond + QStringLiteral(") THEN ") + AOut1 + QStringLiteral(" ELSE ") + AOut2 +
         QStringLiteral(" END");
}

// string_agg needs text, hence the cast. The brackets make it cover the whole expression, since
// "::" binds tighter than other operators: "A + B" becomes "(A + B)::text".
QString TPostgreSQLDriver::List(const QString& AField, const QString& ASeparator) {
  return QStringLiteral("string_agg((") + AField + QStringLiteral(")::text, '") + LiteralText(ASeparator) +
         QStringLiteral("')");
}

// PostgreSQL folds unquoted names to lower case, so LOWER lets callers pass E_STUDENTS for
// e_students. A column created with quoted capitals is not found this way.
TQueryParams TPostgreSQLDriver::FieldExistsQueryParams(const QString& AField, const QString& ATable) {
  TQueryParams p;
  p.SetFields(QStringLiteral("column_name"));
  p.SetTable(QLatin1String(ColumnsTable));
  p.Filter = QStringLiteral("table_name = LOWER('") + LiteralText(ATable) + QStringLiteral("') and column_name = LOWER('") +
             LiteralText(AField) + QStringLiteral("')") + QLatin1String(InSchema);
  return p;
}

TQueryParams TPostgreSQLDriver::FieldInfoQueryParams(const QString& AField, const QString& ATable) {
  TQueryParams p = FieldExistsQueryParams(AField, ATable);
  // Gives the required flag as 1 or 0, matching the first column of the Firebird query; default,
  // type and length follow in the same positions.
  p.SetFields(IIF(QStringLiteral("LOWER(is_nullable) = 'no'"), QStringLiteral("1"), QStringLiteral("0")) +
              QStringLiteral(", column_default, data_type, character_maximum_length"));
  return p;
}

// Compares the exact data_type text, without trimming or case folding. A name missing from the
// table gives ftUnknown.
TFieldType TPostgreSQLDriver::GetDBFieldType(const QString& AValue) {
  static const struct {
    const char* Name;
    TFieldType Type;
  } map[] = {{"bytea", ftBlob},
             {"boolean", ftBoolean},
             {"character", ftFixedChar},
             {"text", ftString},
             {"character varying", ftString},
             {"real", ftFloat},
             {"double precision", ftExtended},
             {"bigint", ftLargeint},
             {"integer", ftInteger},
             {"smallint", ftSmallint},
             {"date", ftDate},
             {"time without time zone", ftTime},
             {"timestamp without time zone", ftTimeStamp}};
  for (const auto& m : map)
    if (AValue == QLatin1String(m.Name)) return m.Type;
  return ftUnknown;
}

TQueryParams TPostgreSQLDriver::GetGeneratorNameQueryParams(const QString& ATable) {
  TQueryParams p;
  p.SetFields(QStringLiteral("substring(column_default from 10 for (position(':'  in column_default) - 10 ))"));
  p.SetTable(QLatin1String(ColumnsTable));
  // Only columns whose default calls nextval pass, so a table without such a column gives no row
  // and one with several gives several.
  p.Filter = QStringLiteral("table_name=LOWER('") + LiteralText(ATable) +
             QStringLiteral("') and column_default like 'nextval%'") + QLatin1String(InSchema);
  return p;
}

// Running this query advances the sequence, and a rollback does not take the value back. The
// filter leaves the one row of that sequence in the current schema, so nextval runs once; without
// a match there is no row and no step. The filter compares exactly, so the name must come in its
// stored case, normally lower.
TQueryParams TPostgreSQLDriver::GetGeneratorNextValueQueryParams(const QString& AGenerator) {
  const QString name = GeneratorName(AGenerator);
  TQueryParams p;
  p.SetFields(QStringLiteral("nextval('") + name + QStringLiteral("')"));
  p.SetTable(QStringLiteral("information_schema.sequences"));
  // GeneratorName lets no apostrophe through, so the name needs no doubling here or inside
  // nextval.
  p.Filter = QStringLiteral("sequence_name = '") + name +
             QStringLiteral("' and sequence_schema = current_schema()");
  return p;
}

// These casts add no brackets, unlike List: "A + B" would become "A + B::text" and cast only B. A
// compound expression must arrive bracketed.
QString TPostgreSQLDriver::CastChar(const QString& AField) { return AField + QStringLiteral("::text"); }
QString TPostgreSQLDriver::CastInt(const QString& AField) { return AField + QStringLiteral("::integer"); }
QString TPostgreSQLDriver::CastBool(const QString& AField) { return AField + QStringLiteral("::boolean"); }
QString TPostgreSQLDriver::GetCharTrue() { return QStringLiteral("t"); }
QString TPostgreSQLDriver::GetCharFalse() { return QStringLiteral("f"); }
QString TPostgreSQLDriver::GetZeroTimeString() { return QStringLiteral("00:00:00"); }
QString TPostgreSQLDriver::TimestampLiteral(TDateTime AValue) {
  return QStringLiteral("TIMESTAMP '%1'").arg(SecondsText(AValue));
}

// Lower case is what PostgreSQL folds unquoted names to, so they keep their meaning.
QString TPostgreSQLDriver::CharCase(const QString& AValue) {
  return SqlTransformOutsideQuotes(AValue, TSqlDialect::sdPostgreSQL, [](const QString& s) { return LowerCasePL(s); });
}

TTextEncoding TPostgreSQLDriver::GetPrintoutEncoding() { return TTextEncoding::Utf8; }
QString TPostgreSQLDriver::GetDBServerName() { return QStringLiteral("postgresql"); }

// Counts calendar months and ignores the day: November 2023 to February 2024 gives 1 * 12 + (2 -
// 11) = 3. The result is negative when the first date lies in a later month.
QString TPostgreSQLDriver::DateDiffMonth(const QString& ADateFrom, const QString& ADateTo) {
  const QString from = DateArgument(ADateFrom, QStringLiteral("'"), QStringLiteral("'::date"));
  const QString to = DateArgument(ADateTo, QStringLiteral("'"), QStringLiteral("'::date"));
  // %1 is the end date and %2 the start, the reverse of the parameter order. Passing both to one
  // arg call keeps a percent sign inside an argument from being taken as a placeholder.
  return QStringLiteral("(DATE_PART('year', %1) - DATE_PART('year', %2)) * 12 + (DATE_PART('month', %1) - DATE_PART('month', %2))")
      .arg(to, from);
}
