#pragma once
// A duty difference: on one dated class meeting the planned teacher was
// absent (a reason of DIC_DUTYDIFFABSENCE_TYPE) and possibly another teacher
// took the class (a substitution, attached to the absence). Both are rows of
// D_DUTY_DIFF, never removed, only flagged deleted.

#include "middletier/DataModel.E.Teacher.h"

#include <memory>

class TDutyDiff {
public:
  TDutyDiff() = default;
  // A copy with its own substitution and teacher copies (the null teacher
  // stays shared); the offer fields are not copied.
  TDutyDiff(const TDutyDiff& ADutyDiff);
  TDutyDiff& operator=(const TDutyDiff&) = delete;

  int ID = -1;  // -1: not stored
  std::unique_ptr<TDutyDiff> Substitution;  // of an absence; may be null
  TTeacherPtr Teacher = NullTeacherPtr();   // absent teacher, or the substitute
  int DiffReason = 0;                       // below 0 for a substitution
  TDateTime DiffFrom = TDateTime(-1.0), DiffTo = TDateTime(-1.0);
  float Hours = 0;
  int Semester = -1;
  QString UnitCode;
  bool Deleted = false;
  // Filled by the list read only.
  int OfferForm = 0;
  QString OfferCode, OfferName;

  TDateTime DiffDate() const { return DiffFrom; }
  // The name of the absence reason DiffReason in the configurable
  // dictionary DIC_DUTYDIFFABSENCE_TYPE; empty for an unknown code.
  QString ReasonName() const;
  bool HasSubstitution() const { return Substitution && Substitution->ID != -1; }
  bool Equals(const TDutyDiff& ADutyDiff) const;

  // The one shared difference that stands for none, handed out as const;
  // holders recognise it by identity and never free it.
  static const TDutyDiff& Null();
};

using TDutyDiffPtr = std::shared_ptr<const TDutyDiff>;
TDutyDiffPtr NullDutyDiffPtr();
inline bool IsNullDutyDiff(const TDutyDiff* ADutyDiff) { return ADutyDiff == &TDutyDiff::Null(); }
inline bool IsNullDutyDiff(const TDutyDiffPtr& ADutyDiff) { return IsNullDutyDiff(ADutyDiff.get()); }
