/*
 * Copies, compares and names duty differences, and supplies the shared null one. Copying recurses
 * through the attached substitution, so the copy owns its whole chain.
 */
#include "middletier/DataModel.D.DutyDiff.h"

#include "dictionaries/DataModel.DicManager.h"

// The null teacher is recognised by identity, so it is passed on as the same object. A cloned one
// would no longer be taken for null.
TDutyDiff::TDutyDiff(const TDutyDiff& ADutyDiff)
    : ID(ADutyDiff.ID),
      Substitution(ADutyDiff.Substitution ? std::make_unique<TDutyDiff>(*ADutyDiff.Substitution) : nullptr),
      Teacher(IsNullTeacher(ADutyDiff.Teacher) ? NullTeacherPtr() : std::make_shared<TTeacher>(*ADutyDiff.Teacher)),
      DiffReason(ADutyDiff.DiffReason),
      DiffFrom(ADutyDiff.DiffFrom),
      DiffTo(ADutyDiff.DiffTo),
      Hours(ADutyDiff.Hours),
      Semester(ADutyDiff.Semester),
      UnitCode(ADutyDiff.UnitCode),
      Deleted(ADutyDiff.Deleted) {}

bool TDutyDiff::Equals(const TDutyDiff& ADutyDiff) const {
  if (ID != ADutyDiff.ID) return false;
  if (HasSubstitution() && (!ADutyDiff.Substitution || ADutyDiff.Substitution->ID != Substitution->ID)) return false;
  return Teacher->Code == ADutyDiff.Teacher->Code && DiffReason == ADutyDiff.DiffReason &&
         DiffFrom.Value() == ADutyDiff.DiffFrom.Value() && DiffTo.Value() == ADutyDiff.DiffTo.Value() &&
         Hours == ADutyDiff.Hours && Semester == ADutyDiff.Semester && UnitCode == ADutyDiff.UnitCode &&
         Deleted == ADutyDiff.Deleted;
}

const TDutyDiff& TDutyDiff::Null() {
  static const TDutyDiff instance;
  return instance;
}

// The pointer is built on an empty owner, so it counts no references and never tries to delete the
// static instance.
TDutyDiffPtr NullDutyDiffPtr() { return TDutyDiffPtr(std::shared_ptr<void>(), &TDutyDiff::Null()); }

QString TDutyDiff::ReasonName() const {
  return TDicManager::GetInstance().GetByName(QStringLiteral("DIC_DUTYDIFFABSENCE_TYPE"))->GetByCD(DiffReason)->Name();
}
