/*
 * Keeps the derived depth and id of an organisational key in step with its elements, and turns the
 * key into text or an SQL condition. The element setters pass through SetElement, which stores the
 * value and then calls UpdateLevel. The fields are public, so code that writes an element directly
 * must call UpdateLevel itself. Branch, study type, study system and profile have no part in the
 * derivation.
 */
#include "foundation/utils/StudyVector.h"

// The derived FProperID and FLevel are compared too, so equal elements are not enough if one
// vector still carries outdated derived values.
bool TStudyVector::Equals(const TStudyVector& o) const {
  return FProperID == o.FProperID && FUniversity == o.FUniversity && FFaculty == o.FFaculty && FMajor == o.FMajor &&
         FSpeciality == o.FSpeciality && FSpecialization == o.FSpecialization && FBranch == o.FBranch &&
         FStudyType == o.FStudyType && FStudySystem == o.FStudySystem && FProfile == o.FProfile &&
         FInstitute == o.FInstitute && FLevel == o.FLevel;
}

QString TStudyVector::ToString() const {
  return QStringLiteral(
             "University: %1, Faculty: %2, Major: %3, Institute: %4, Speciality: %5, Specialization: %6, "
             "Branch: %7, StudyType: %8, Profile: %9")
      .arg(FUniversity)
      .arg(FFaculty)
      .arg(FMajor)
      .arg(FInstitute)
      .arg(FSpeciality)
      .arg(FSpecialization)
      .arg(FBranch)
      .arg(FStudyType)
      .arg(FProfile);
}

std::int32_t TStudyVector::SetElement(std::int32_t& AElement, std::int32_t AValue) {
  AElement = AValue;
  return UpdateLevel();
}

std::int32_t TStudyVector::SetUniversity(std::int32_t AValue) { return SetElement(FUniversity, AValue); }
std::int32_t TStudyVector::SetFaculty(std::int32_t AValue) { return SetElement(FFaculty, AValue); }
std::int32_t TStudyVector::SetMajor(std::int32_t AValue) { return SetElement(FMajor, AValue); }
std::int32_t TStudyVector::SetSpeciality(std::int32_t AValue) { return SetElement(FSpeciality, AValue); }
std::int32_t TStudyVector::SetSpecialization(std::int32_t AValue) { return SetElement(FSpecialization, AValue); }
std::int32_t TStudyVector::SetInstitute(std::int32_t AValue) { return SetElement(FInstitute, AValue); }

// The first zero from the top decides, and anything set below it is ignored: faculty 5, major 12,
// speciality 0 and specialization 7 give level 2 and id 12.
std::int32_t TStudyVector::UpdateLevel() {
  if (FFaculty == 0) {
    FLevel = 0;
    FProperID = FUniversity;
  } else if (FMajor == 0) {
    FLevel = 1;
    FProperID = FFaculty;
  } else if (FSpeciality == 0) {
    FLevel = 2;
    FProperID = FMajor;
  } else if (FInstitute > 0) {
    // A positive institute takes precedence over speciality and specialization but counts as depth
    // 2. It is looked at only when a speciality is set, and -1 does not select it.
    FLevel = 2;
    FProperID = FInstitute;
  } else if (FSpecialization == 0) {
    FLevel = 3;
    FProperID = FSpeciality;
  } else {
    FLevel = 4;
    FProperID = FSpecialization;
  }
  return FProperID;
}

void TStudyVector::SetAll(std::int32_t AValue) {
  SetUniversity(AValue);
  SetFaculty(AValue);
  SetMajor(AValue);
  SetSpeciality(AValue);
  SetSpecialization(AValue);
  SetInstitute(AValue);
  FBranch = AValue;
  FStudyType = AValue;
  FStudySystem = AValue;
  FProfile = AValue;
}

// As -1 is not zero, the vector ends at level 4 with FProperID -1, whereas Clear ends at level 0
// with id 0.
void TStudyVector::SetAny() { SetAll(-1); }

void TStudyVector::Clear() { SetAll(0); }

// The university condition is written whatever its value, which gives the later parts something to
// follow with "and". Alias "S", university 1 and faculty 5 give "S.UNV = 1 and S.FAC = 5".
QString TStudyVector::GetWhere(const QString& AAlias) const {
  const QString p = AliasPrefix(AAlias);
  QString text = QStringLiteral("%1UNV = %2").arg(p).arg(FUniversity);
  const struct {
    const char* Column;
    std::int32_t Value;
  } parts[] = {{"FAC", FFaculty},       {"MJR", FMajor},         {"SPC", FSpeciality},
               {"SPZ", FSpecialization}, {"STYP", FStudyType},    {"SSYS", FStudySystem},
               {"PROFILE", FProfile},    {"BRANCH", FBranch}};
  for (const auto& part : parts) {
    // Both 0 and -1 leave the column unrestricted.
    if (part.Value > 0)
      text += QStringLiteral(" and %1%2 = %3").arg(p, QLatin1String(part.Column)).arg(part.Value);
  }
  return text;
}

QString AliasPrefix(const QString& AAlias) {
  if (AAlias.isEmpty()) return QString();
  if (AAlias.contains(QLatin1Char('.'))) return AAlias;
  return AAlias + QLatin1Char('.');
}
