#include "shell/tools/taStudentFields.h"

#include "foundation/sql/Core.DB.h"
#include "foundation/sql/Core.IDB.h"
#include "foundation/table/DbRecord.h"
#include "foundation/table/DbTable.h"
#include "foundation/text/LibStrings.h"

#include <QStringList>

namespace {

// The one column of the catalogue query, trimmed, upper-cased, sorted, ","
// between.
QString ReadColumnList(const TQueryParams& AParams) {
  const QString field = AParams.AllFields();
  TDbTable table(AParams.Table(), field, field, AParams.Filter, field);
  if (!table.ReadFromTable()) return QString();
  QStringList names;
  table.First();
  for (int row = 0; row < table.Count(); ++row, table.NextRow()) names << UpperCasePL(table.GetFieldCurRec(1).trimmed());
  // By character code: the databases' collations differ ("PA_ZIP" against
  // "PASSKEY"), the lists must not.
  names.sort(Qt::CaseSensitive);
  return names.join(u',');
}

bool InList(const QString& AList, const QString& AName) {
  for (QStringView item : QStringView(AList).split(u','))
    if (item.compare(AName, Qt::CaseInsensitive) == 0) return true;
  return false;
}

// The name as given, then without its table alias.
bool IsOfKind(const QString& AField, std::initializer_list<const QString*> ALists) {
  const QString name = AField.trimmed();
  const qsizetype dot = name.indexOf(u'.');
  for (const QString* list : ALists)
    if (InList(*list, name) || (dot >= 0 && InList(*list, name.mid(dot + 1)))) return true;
  return false;
}

bool IsNullText(const QString& AValue) { return AValue.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0; }
bool IsEmptyOrNull(const QString& AValue) { return AValue.isEmpty() || IsNullText(AValue); }
bool IsBlankText(const QString& AValue) { return AValue.trimmed().isEmpty(); }

// Sets AValue into the record's field AName when it has one whose value
// (as held: the text "NULL" is not read as empty) passes ATest.
void Default(TDbRecord& ARecord, const QString& AName, bool (*ATest)(const QString&), const QString& AValue) {
  TTADBField* field = ARecord.FieldByName(AName);
  if (field && ATest(field->Value())) field->SetValue(AValue);
}

void DefaultEach(TDbRecord& ARecord, const QString& AList, bool (*ATest)(const QString&), const QString& AValue) {
  if (AList.isEmpty()) return;
  for (const QString& name : AList.split(u',')) Default(ARecord, name, ATest, AValue);
}

}  // namespace

void TOOL_LoadStudentFieldLists() {
  IDatabase& db = TDatabase::Driver();
  QStringList all = ReadColumnList(db.GetStudentsAllFieldsQueryParams()).split(u',', Qt::SkipEmptyParts);
  // The photo is read on its own; the password key is refused to every read.
  all.removeAll(QStringLiteral("JPG_BLOB"));
  all.removeAll(QStringLiteral("PASSKEY"));
  StudentAllFields = all.join(u',');
  StudentBoolFields = ReadColumnList(db.GetStudentsBoolFieldsQueryParams());
  StudentObligatoryNumericFields = ReadColumnList(db.GetStudentsNumericFieldsQueryParams(true));
  StudentOptionalNumericFields = ReadColumnList(db.GetStudentsNumericFieldsQueryParams(false));
  StudentDateTimeFields = ReadColumnList(db.GetStudentsDateTimeFieldsQueryParams());
}

bool TOOL_IsEwdBoolField(const QString& AField) { return IsOfKind(AField, {&StudentBoolFields}); }

bool TOOL_IsEwdDateTimeField(const QString& AField) { return IsOfKind(AField, {&StudentDateTimeFields}); }

bool TOOL_IsEwdNumericField(const QString& AField) {
  return IsOfKind(AField, {&StudentObligatoryNumericFields, &StudentOptionalNumericFields});
}

void TOOL_FillEwdRecordDefaults(TDbRecord* ARecord) {
  if (!ARecord) return;
  TDbRecord& r = *ARecord;
  const QString zero = QStringLiteral("0");
  // The degree number first: it is a NOT NULL number, and the zero of the
  // numbers would otherwise always win over its default of 1.
  Default(r, QStringLiteral("DEGNO"), IsEmptyOrNull, QStringLiteral("1"));
  DefaultEach(r, StudentObligatoryNumericFields, IsEmptyOrNull, zero);
  DefaultEach(r, StudentOptionalNumericFields, IsEmptyOrNull, zero);
  for (const char* name : {"NAME", "FORENAME", "FORENAME2", "MOTHER_FNAME", "FATHER_FNAME", "PREV_NAME", "ENR_CAND_NO"})
    Default(r, QLatin1String(name), IsEmptyOrNull, QStringLiteral(" "));
  DefaultEach(r, StudentBoolFields, IsEmptyOrNull, DBCharFalse());
  DefaultEach(r, StudentDateTimeFields, IsBlankText, QStringLiteral("null"));
  Default(r, QStringLiteral("SEX"), IsEmptyOrNull, QStringLiteral("M"));
  Default(r, QStringLiteral("FRM_CD"), IsNullText, zero);
  Default(r, QStringLiteral("TD_DOUBLEDOCS"), IsEmptyOrNull, DBCharFalse());
}
