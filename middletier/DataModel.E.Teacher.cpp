/*
 * Computes a teacher's required duty and display text, and copies and compares teachers and their
 * history rows. The table and dictionary reads behind the duty, degree and engagement texts go
 * through static function objects that can be replaced, so the calculations do not depend on where
 * the texts come from. The null teacher is a single object recognised by its address, which is why
 * copies and handles need care. A history row finds its semester from its date and falls back on
 * an installable function.
 */
#include "middletier/DataModel.E.Teacher.h"

#include "dictionaries/DataModel.Dictionaries.h"
#include "dictionaries/DataModel.TableDictionary.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/table/DbRecord.h"
#include "foundation/text/LibStrings.h"
#include "foundation/utils/DbConvert.h"
#include "middletier/DataModel.G.Settings.h"
#include "platform/core/SysUtils.h"

namespace {

QString BoolText(bool AValue) { return AValue ? QStringLiteral("True") : QStringLiteral("False"); }

// The short text and name of the row ACode of a code list read directly.
TTeacher::TCodeTexts ReadCodeTexts(const QString& ATable, int ACode) {
  // QUICK_AsString reads the row selected by the QUICK_Select just before it, with columns counted
  // from 1 in the order of "SHT,NME", so no other quick select may come between them.
  if (!QUICK_Select(QStringLiteral("SHT,NME"), ATable, QStringLiteral("CD=%1").arg(ACode))) return {};
  return {QUICK_AsString(1).trimmed(), QUICK_AsString(2).trimmed()};
}

}  // namespace

std::function<QString(int)> TTeacher::BaseDutyText = [](int AEngagement) {
  // The engagements are read once, at the first duty computed, not once a
  // teacher; a failed read is tried again at the next one.
  // Kept for the whole run (never destroyed after the program's end).
  static auto* engagements = new TTDic_TchEng;
  if (!engagements->IsLoaded()) engagements->Load();
  // An engagement table that could not be read and an engagement without a row both give an empty
  // text, which CalculateDuty counts as a base duty of 0.
  if (!engagements->IsLoaded()) return QString();
  const TDbRecord* row = engagements->GetRecordByKey(QString::number(AEngagement));
  return row ? row->GetValue(QStringLiteral("PNS")) : QString();
};

std::function<TTeacher::TCodeTexts(int)> TTeacher::DegreeTexts = [](int ADegree) -> TTeacher::TCodeTexts {
  const auto degrees = TCustomDictionary::GetDictionary(QStringLiteral("DIC_DEGREE"));
  const TBaseDictionaryEntry* e = degrees->GetByID(ADegree);
  // An entry with a negative ID counts as unknown, just like no entry; 0 is a valid ID.
  if (!e || e->ID < 0) return {};
  return {e->Short, e->Name};
};

// Runs a query at each call; the table that BaseDutyText keeps loaded is not used here.
std::function<TTeacher::TCodeTexts(int)> TTeacher::EngagementTexts = [](int AEngagement) {
  return ReadCodeTexts(QStringLiteral("DIC_TCHENG"), AEngagement);
};

// The -1 figures mark a duty that has not been read. Since CX is then not 0, CalculateDuty would
// still compute with them: a base of 240 gives -240 + 1 + 1 = -238. Fill Duty before asking for
// the duty.
TTeacher::TTeacher() {
  Duty.CX = -1.0;
  Duty.Correction = -1;
  Duty.Lowering = -1;
  Duty.Overbase = 0.0;
  Duty.Duty = -1.0;
  DidUnitVector.Clear();
}

// The fields are listed by hand, so a new field must be added here or copies lose it. A copy of
// the null teacher is an ordinary teacher: IsNullTeacher compares addresses and does not recognise
// it.
TTeacher::TTeacher(const TTeacher& ATeacher)
    : ID(ATeacher.ID),
      Code(ATeacher.Code),
      Degree(ATeacher.Degree),
      Name(ATeacher.Name),
      Forename(ATeacher.Forename),
      Pesel(ATeacher.Pesel),
      Email(ATeacher.Email),
      Phone(ATeacher.Phone),
      Engagement(ATeacher.Engagement),
      Status(ATeacher.Status),
      RecKind(ATeacher.RecKind),
      Main(ATeacher.Main),
      Teaches(ATeacher.Teaches),
      Duty(ATeacher.Duty),
      DidUnitVector(ATeacher.DidUnitVector) {}

// Two teachers that differ only in their duty figures are equal, so this cannot tell whether a
// duty was changed. The whole unit vector takes part, unlike in TTeacherHistory::Equals.
bool TTeacher::Equals(const TTeacher& ATeacher) const {
  return ID == ATeacher.ID && Code == ATeacher.Code && Degree == ATeacher.Degree && Name == ATeacher.Name &&
         Forename == ATeacher.Forename && Email == ATeacher.Email && Phone == ATeacher.Phone &&
         Engagement == ATeacher.Engagement && Status == ATeacher.Status && RecKind == ATeacher.RecKind &&
         Main == ATeacher.Main && Teaches == ATeacher.Teaches && DidUnitVector.Equals(ATeacher.DidUnitVector);
}

// Duty and Groups are left out. Values are not escaped, so a separator that occurs inside a name
// cannot be told from a real one.
QString TTeacher::Serialize(const QString& ASeparator) const {
  const QStringList parts = {
      "ID: " + QString::number(ID),
      "Code: " + Code,
      "Degree: " + QString::number(Degree),
      "Name: " + Name,
      "Forename: " + Forename,
      "Pesel: " + Pesel,
      "Email: " + Email,
      "Phone: " + Phone,
      "Engagement: " + QString::number(Engagement),
      "Status: " + QString::number(Status),
      "RecKind: " + QString::number(RecKind),
      "Main: " + BoolText(Main),
      "Teaches: " + BoolText(Teaches),
      "DidUnitVector: " + DidUnitVector.ToString(),
  };
  return parts.join(ASeparator);
}

float TTeacher::CalculateDuty() const {
  // Without an employment factor the base duty is not looked up at all. A correction of 10 and a
  // lowering of 30 give -40.
  if (Duty.CX == 0) return float(-(Duty.Correction + Duty.Lowering));
  const float base = float(StrAsFloatDef(BaseDutyText(Engagement).trimmed(), 0));
  // With a base of 240, CX 0.5, correction 10 and lowering 30 the duty is 120 - 10 - 30 = 80. The
  // result can be negative and is not cut off at 0.
  return float(double(base) * Duty.CX - Duty.Correction - Duty.Lowering);
}

QString TTeacher::GetTeacherFormatted(const QString& AFormat, const QStringList* AEngagementToShow,
                                      bool AShowGroups) const {
  // The default format gives, for example, "dr Smith Ann (S12)".
  QString text = AFormat.isEmpty()
                     ? TSettings::StrDef(QStringLiteral("TEACHER_ID_STRING"),
                                         QStringLiteral("$DEGREE_SHORT $NAME $FORENAME ($CODE)"))
                     : AFormat;
  const TCodeTexts degree = DegreeTexts(Degree);
  TCodeTexts engagement;
  // The list holds engagement IDs as decimal texts. When the teacher's engagement is not in it,
  // $ENG and $ENG_SHORT are replaced by empty texts and do not stay visible in the result.
  if (!AEngagementToShow || AEngagementToShow->isEmpty() ||
      AEngagementToShow->contains(QString::number(Engagement)))
    engagement = EngagementTexts(Engagement);
  // The longer placeholders first: the shorter ones begin them.
  const std::pair<const char*, QString> replacements[] = {
      {"$FORENAME_SHORT", Forename.left(1)}, {"$FORENAME", Forename.trimmed()},
      {"$DEGREE_SHORT", degree.Short},       {"$DEGREE", degree.Name},
      {"$NAME", Name.trimmed()},             {"$CODE", Code.trimmed()},
      {"$ENG_SHORT", engagement.Short},      {"$ENG", engagement.Name},
  };
  // Each placeholder is replaced over the whole text in turn, so the array's order matters:
  // $DEGREE first would turn "$DEGREE_SHORT" into the degree's name followed by "_SHORT".
  for (const auto& [placeholder, value] : replacements)
    text.replace(QLatin1String(placeholder), value, Qt::CaseInsensitive);
  // QMap returns its keys sorted, so the groups come in key order whatever the order of insertion:
  // " - G1|G2".
  if (AShowGroups && !Groups.isEmpty()) text += " - " + QStringList(Groups.keys()).join('|');
  return text;
}

// Created at the first call and then shared; its address is the identity that IsNullTeacher tests.
const TNullTeacher& TNullTeacher::Instance() {
  static const TNullTeacher instance;
  return instance;
}

// The handle is not a null pointer, although its use count is 0: testing it as a bool gives true,
// so holders must ask IsNullTeacher.
TTeacherPtr NullTeacherPtr() {
  // The handle shares no ownership: the instance outlives every holder.
  return TTeacherPtr(std::shared_ptr<void>(), &TNullTeacher::Instance());
}

// A nullptr is not the null teacher and gives false.
bool IsNullTeacher(const TTeacher* ATeacher) { return ATeacher == &TNullTeacher::Instance(); }

// ------------------------------------------------------------------ history

std::function<int()> TTeacherHistory::CurrentSemester = [] { return 0; };

// The unit vector starts as "any" here, while a new TTeacher starts with a cleared one.
TTeacherHistory::TTeacherHistory() { DidUnitVector.SetAny(); }

// Also listed by hand: a new data field has to be added here to be copied.
TTeacherHistory::TTeacherHistory(const TTeacherHistory& AHistory)
    : ID(AHistory.ID),
      Code(AHistory.Code),
      Degree(AHistory.Degree),
      Name(AHistory.Name),
      Engagement(AHistory.Engagement),
      Status(AHistory.Status),
      DidUnitVector(AHistory.DidUnitVector),
      Duty(AHistory.Duty),
      Sem(AHistory.Sem),
      OperationDate(AHistory.OperationDate) {}

// Works from OperationDate alone and ignores the stored Sem. With no entry for the date, or one
// with a negative ID, the result is whatever CurrentSemester gives, which is 0 until a function is
// installed.
int TTeacherHistory::SemFromDate() const {
  const auto semesters = TSemesterDictionary::GetCastedDictionary(QStringLiteral("DIC_SEM"));
  const TSemesterEntry* e = semesters->GetEntryByDate(OperationDate);
  if (e && e->ID >= 0) return e->ID;
  return CurrentSemester();
}

// ID, Sem and OperationDate are left out, so two rows of different dates with the same data are
// equal. CX is compared exactly, without a tolerance.
bool TTeacherHistory::Equals(const TTeacherHistory& AHistory) const {
  return Code == AHistory.Code && Degree == AHistory.Degree && Name == AHistory.Name &&
         Engagement == AHistory.Engagement && Status == AHistory.Status &&
         DidUnitVector.FUniversity == AHistory.DidUnitVector.FUniversity &&
         DidUnitVector.FInstitute == AHistory.DidUnitVector.FInstitute &&
         DidUnitVector.FFaculty == AHistory.DidUnitVector.FFaculty && Duty.CX == AHistory.Duty.CX &&
         Duty.Correction == AHistory.Duty.Correction && Duty.Lowering == AHistory.Duty.Lowering;
}
