/*
 * Turns the rows of E_ACTIONS_DEF into records whose fields know whether and how an operation asks
 * for them. Load passes each row by position to FillFromValues, which stores the values and ends
 * in FillExFields. There each field's L_ column is read as a code, and the field's own value as
 * the prompt text or as the source of an automatic value. The settings queries answer from what
 * was derived, so they give only defaults before a fill. TTAEwdActionsDef owns the records and
 * finds them by operation code.
 */
#include "dictionaries/DataModel.ActionsDef.h"

#include "foundation/sql/DbSQL.h"
#include "foundation/table/DbTable.h"
#include "foundation/utils/Logger.Factory.h"
#include "platform/core/Messages.h"

namespace {

// The index is the number after the first character of an L_ code, 0 to 12. The order differs from
// the enum's, so a code can't be cast to TLibMonitType, and moving an entry changes the meaning of
// stored codes.
const TLibMonitType kPromptKinds[] = {mtTxt10,  mtDate,      mtTxt50,          mtComboBox,    mtAverage,
                                      mtTxt120, mtTxt200,    mtTeacherPickList, mtCardinal,   mtCardinal1_6,
                                      mtCardinal0_15, mtTxt500, mtResultCalculate};

}  // namespace

const QString& TTAEwdActionRecord::FieldList() {
  // Load uses this one text both for the query and for building the records, which keeps columns
  // and fields in step. Fields without an L_ partner, such as CD, keep the default settings.
  static const QString list = QStringLiteral(
      "IDX,CD,SHT,NME,ARC,STUDENT_ID,ALBUM,DEGNO,NAME,FORENAME,UNV,BRANCH,FAC,MJR,SPC,SPZ,SSYS,STYP,YEARNO,"
      "SEMNO,ORDINAL_NO,START_DATE,END_DATE,REASON_DIC,REASON_TXT,NOTES_DIC,NOTES_TXT,DEGREE_MARK,"
      "STUDY_PLACE,UNV_TXT,FAC_TXT,MJR_TXT,TRANSF_BRANCH,TRANSF_YEAR,TRANSF_SEM,TRANSF_SSYS,TRANSF_STYP,"
      "TRANSF_FAC,TRANSF_MJR,TRANSF_SPC,CONTRIBUTED,ACTION_SEM,ACTION_YEAR,APPLICATION,PRINT_TEMPLATES,"
      "ENABLED_IN_STATUS,L_STUDENT_ID,L_ALBUM,L_DEGNO,L_NAME,L_FORENAME,L_UNV,L_BRANCH,L_FAC,L_MJR,L_SPC,"
      "L_SPZ,L_SSYS,L_STYP,L_YEARNO,L_SEMNO,L_ORDINAL_NO,L_START_DATE,L_END_DATE,L_REASON_DIC,L_REASON_TXT,"
      "L_NOTES_DIC,L_NOTES_TXT,L_DEGREE_MARK,L_STUDY_PLACE,L_UNV_TXT,L_FAC_TXT,L_MJR_TXT,L_TRANSF_BRANCH,"
      "L_TRANSF_YEAR,L_TRANSF_SEM,L_TRANSF_SSYS,L_TRANSF_STYP,L_TRANSF_FAC,L_TRANSF_MJR,L_TRANSF_SPC,"
      "L_ACTION_SEM,L_ACTION_YEAR,L_CONTRIBUTED,MOD_ST_FIELD,MOD_ST_MODE,MOD_ST_VALUE,MIGRATED,APP_CONTR_POS");
  return list;
}

TTAEwdActionRecord::TTAEwdActionRecord(const QString& ATable, const QString& AFields)
    : TDbRecord(ATable, AFields, wtNone, false, QString()), FFieldNames(AFields) {
  // The record's own fields must be built here: a virtual call made while the base is constructed
  // doesn't reach this class.
  ResetAll();
}

void TTAEwdActionRecord::ResetAll() {
  // Frees all the fields, so pointers from FieldByName become invalid and fields added by AddField
  // are gone.
  FFieldsEx.clear();
  for (const QString& name : FFieldNames.split(u',', Qt::SkipEmptyParts))
    FFieldsEx.push_back(std::make_unique<TTAEwdActionField>(name.trimmed()));
}

QString TTAEwdActionRecord::GetValue(const QString& AName) const {
  for (const auto& f : FFieldsEx)
    if (f->FieldName.compare(AName, Qt::CaseInsensitive) == 0) return f->Value();
  return QString();
}

void TTAEwdActionRecord::SetValue(const QString& AName, const QString& AValue) {
  for (const auto& f : FFieldsEx)
    if (f->FieldName.compare(AName, Qt::CaseInsensitive) == 0)
      f->SetValue(f->MonitType == mtComboBox && IsNULL(AValue) ? QStringLiteral("0") : AValue);
}

// Searches from the end, so a field appended by AddField hides an earlier one of the same name,
// while GetValue still answers from the earlier one.
TTAEwdActionField* TTAEwdActionRecord::Last(const QString& AName, Qt::CaseSensitivity ACase) const {
  for (auto it = FFieldsEx.rbegin(); it != FFieldsEx.rend(); ++it)
    if ((*it)->FieldName.compare(AName, ACase) == 0) return it->get();
  return nullptr;
}

TTADBField* TTAEwdActionRecord::FieldByName(const QString& AName) const { return Last(AName, Qt::CaseInsensitive); }

TTADBField* TTAEwdActionRecord::FieldByNumber(int ANumber) const {
  return ANumber >= 0 && ANumber < Count() ? FFieldsEx[size_t(ANumber)].get() : nullptr;
}

bool TTAEwdActionRecord::AddField(const QString& AName, const QString& AValue) {
  auto f = std::make_unique<TTAEwdActionField>(AName);
  f->Fill = true;
  f->StartValue = AValue;
  f->ValueInDB = AValue;
  FFieldsEx.push_back(std::move(f));
  return true;
}

bool TTAEwdActionRecord::ReadFromTable(const QString& AKey, const QString& ASort) {
  if (!TDbRecord::ReadFromTable(AKey, ASort)) return false;
  // The base read fills the base's fields; this record answers from its own.
  QStringList values;
  for (const auto& f : FFieldsEx) {
    // The qualified call reaches the base's lookup instead of the override. An absent field adds
    // an empty string, so the later values keep their positions.
    const TTADBField* read = TDbRecord::FieldByName(f->FieldName);
    values << (read ? read->Value() : QString());
  }
  FillFromValues(values);
  return true;
}

void TTAEwdActionRecord::FillFromTableRow(const QString& ARow) {
  QStringList values = ARow.split(QStringLiteral("{#}"));
  FillFromValues(values);
}

void TTAEwdActionRecord::FillFromValues(const QStringList& AValues) {
  // Surplus values, such as the empty one after a trailing separator, are ignored; fields beyond
  // the end of a short list keep what they had.
  for (qsizetype i = 0; i < AValues.size() && i < qsizetype(FFieldsEx.size()); ++i) {
    TTAEwdActionField& f = *FFieldsEx[size_t(i)];
    const QString v = IsNULL(AValues[i]) ? QString() : AValues[i];
    f.StartValue = v;
    f.ValueInDB = v;
    f.NewValue.clear();
    f.FModified = false;
    f.FValid = true;
  }
  // Runs after the whole loop because the L_ columns stand behind the fields they describe.
  FillExFields();
}

void TTAEwdActionRecord::FillExFields() {
  for (const auto& field : FFieldsEx) {
    TTAEwdActionField& f = *field;
    // The L_ columns pass through here too, but no L_L_ column exists for them, so they get an
    // empty code and are skipped.
    const QString s = GetValue(QStringLiteral("L_") + f.FieldName).trimmed();
    const QString v = f.Value();
    if (s.isEmpty()) continue;
    if (s.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0 || s == QLatin1String("0")) {
      f.Fill = false;
      continue;
    }
    // Code 3 takes the value as "TABLE.FIELD", cut at the first dot; without a dot the whole value
    // is the table and the field stays empty. No prompt text is set.
    if (s.startsWith(u'3')) {
      f.Fill = true;
      f.AutoFill = true;
      const qsizetype dot = v.indexOf(u'.');
      f.AFTable = dot < 0 ? v : v.left(dot);
      f.AFField = dot < 0 ? QString() : v.mid(dot + 1);
      continue;
    }
    // Must be tested before the general case, which would take the "1" after the minus sign for
    // prompt kind 1, a date.
    if (s == QLatin1String("-1")) {
      f.Visible = false;
      f.MonitType = mtTxt10;
    } else {
      f.Fill = true;
      f.AutoFill = false;
      f.MonitRequired = s.startsWith(u'1');
      bool ok = false;
      // "17" gives a required teacher pick list (kind 7), "23" an optional combo box (kind 3). A
      // lone "1" has no number and ends in the error below.
      const int code = s.mid(1).toInt(&ok);
      if (!ok || code < 0 || code >= int(std::size(kPromptKinds))) {
        // The field keeps no prompt kind; the fields after it are still derived.
        GetLogger(QStringLiteral("error"))
            .Error(QStringLiteral("Operacja ewidencyjna %1: pole %2 ma nieznany rodzaj pytania: %3")
                       .arg(GetValue(QStringLiteral("CD")), f.FieldName, s),
                   QStringLiteral("TTAEwdActionRecord.FillExFields"));
        // Fill and MonitRequired are already set and stay so; only the kind, the name and the list
        // are missing.
        continue;
      }
      f.MonitType = kPromptKinds[code];
    }
    // "A|B|C" gives the name "A" and the list "B|C": only the first bar separates.
    const qsizetype bar = v.indexOf(u'|');
    f.MonitName = (bar < 0 ? v : v.left(bar)).trimmed();
    f.MonitList = bar < 0 ? QString() : v.mid(bar + 1).trimmed();
  }
}

bool TTAEwdActionRecord::FieldFill(const QString& AName) const {
  const auto* f = Last(AName, Qt::CaseInsensitive);
  return f && f->Fill;
}
// The exact comparison means that a name in another letter case counts as absent, and so as not
// visible.
bool TTAEwdActionRecord::FieldVisible(const QString& AName) const {
  const auto* f = Last(AName, Qt::CaseSensitive);
  return f && f->Visible;
}
bool TTAEwdActionRecord::FieldAutoFill(const QString& AName) const {
  const auto* f = Last(AName, Qt::CaseSensitive);
  return f && f->AutoFill;
}
TLibMonitType TTAEwdActionRecord::FieldMonitType(const QString& AName) const {
  const auto* f = Last(AName, Qt::CaseSensitive);
  return f ? f->MonitType : mtNone;
}
bool TTAEwdActionRecord::FieldMonitRequired(const QString& AName) const {
  const auto* f = Last(AName, Qt::CaseInsensitive);
  return f && f->MonitRequired;
}
QString TTAEwdActionRecord::FieldMonitName(const QString& AName) const {
  const auto* f = Last(AName, Qt::CaseInsensitive);
  return f ? f->MonitName : QString();
}
QString TTAEwdActionRecord::FieldMonitList(const QString& AName) const {
  const auto* f = Last(AName, Qt::CaseInsensitive);
  return f ? f->MonitList : QString();
}

// ------------------------------------------------------------ definitions

void TTAEwdActionsDef::Load() {
  const QString& fields = TTAEwdActionRecord::FieldList();
  std::unique_ptr<TDbTable> t = SELECTToTable(QStringLiteral("ID00480001"), QStringLiteral("E_ACTIONS_DEF"), fields,
                                              QString(), QString(), tmSimple, 2);
  // Leaving before the clear keeps the old records, and FIsLoaded unchanged lets GetPDicActionsDef
  // try again on its next call.
  if (!t) return;
  // Pointers handed out earlier by Record or ActionByCode are invalid from here on.
  FRecords.clear();
  const int columns = int(fields.count(u',')) + 1;
  t->First();
  for (int row = 0; row < t->Count(); ++row, t->NextRow()) {
    QStringList values;
    for (int i = 1; i <= columns; ++i) values << t->GetFieldCurRec(i);
    auto r = std::make_unique<TTAEwdActionRecord>(QStringLiteral("E_ACTIONS_DEF"), fields);
    r->FillFromValues(values);
    FRecords.push_back(std::move(r));
  }
  FIsLoaded = true;
}

TTAEwdActionRecord* TTAEwdActionsDef::Record(int AIndex) const {
  return AIndex >= 0 && AIndex < Count() ? FRecords[size_t(AIndex)].get() : nullptr;
}

TTAEwdActionRecord* TTAEwdActionsDef::ActionByCode(int ACode) const {
  // Codes are compared as text, so 2 matches "2" or " 2 " but not "02".
  for (const auto& r : FRecords)
    if (r->GetValue(QStringLiteral("CD")).trimmed() == QString::number(ACode)) return r.get();
  MsgError(QStringLiteral("Brak definicji operacji ewidencyjnej o kodzie: %1").arg(ACode));
  return nullptr;
}

bool TTAEwdActionsDef::ActionEnabled(int AAction, int AStatus) const {
  // An unknown operation also shows the message of ActionByCode, so this check is not silent.
  const TTAEwdActionRecord* r = ActionByCode(AAction);
  if (!r) return false;
  const QString statuses = r->GetValue(QStringLiteral("ENABLED_IN_STATUS"));
  // The brackets keep status 1 from matching inside "[11]".
  return statuses.contains(QLatin1String("[*]")) || statuses.contains(QStringLiteral("[%1]").arg(AStatus));
}

QString TTAEwdActionsDef::CDs(bool AApplications) const {
  QString out;
  for (const auto& r : FRecords)
    if (Char2Bool(r->GetValue(QStringLiteral("APPLICATION"))) == AApplications)
      out += u',' + r->GetValue(QStringLiteral("CD"));
  // Drops the leading comma: ",2,5" becomes "2,5", and with no match the result stays empty.
  return out.mid(1);
}

QString TTAEwdActionsDef::ApplicationsCDs() const { return CDs(true); }
QString TTAEwdActionsDef::NonApplicationsCDs() const { return CDs(false); }
