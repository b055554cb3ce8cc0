// The dictionaries' side of the choice dialogs, apart from the dialog
// windows (the two name the filter choice type differently).
#include "security/User.Dialogs.Choices.h"

#include "dictionaries/DataModel.PseudoDicLibrary.h"

// An unavailable dictionary is not an error here: the list stays empty, so callers must cope with
// no choices.
QList<TUserFunctionChoice> UserFunctionChoices() {
  QList<TUserFunctionChoice> out;
  if (auto functions = TPseudoDicLibrary::Instance().UserFunctionsDictionary())
    for (const TUserFunctionEntry* e : *functions)
      if (e->ID > 0) out.append({e->ID, e->Name, e->Short});
  return out;
}

QList<QPair<int, QString>> DidUnitChoices(int ALevel, int AUnv, int AFac) {
  QList<QPair<int, QString>> out;
  if (auto units = TPseudoDicLibrary::Instance().DidUnitsDictionary())
    for (const TDidUnitsEntry* e : *units) {
      const TStudyVector& v = e->DidUnitVector;
      // The zero parts of the vector tell the levels apart. With AUnv 3 and AFac 2, the unit
      // (3,2,0) is taken at level 1 with key 2, and (3,2,5) at level 2 with key 5. AFac must be
      // positive at level 2, so no faculty chosen gives no institutes.
      const bool take = ALevel == 0   ? v.FUniversity > 0 && v.FFaculty == 0 && v.FInstitute == 0
                        : ALevel == 1 ? v.FUniversity == AUnv && v.FFaculty > 0 && v.FInstitute == 0
                                      : AFac > 0 && v.FUniversity == AUnv && v.FFaculty == AFac && v.FInstitute > 0;
      if (take) out.append({ALevel == 0 ? v.FUniversity : ALevel == 1 ? v.FFaculty : v.FInstitute, e->Name});
    }
  return out;
}

QList<QPair<int, QString>> AllDidUnitChoices(int ALevel) {
  QList<QPair<int, QString>> out;
  if (auto units = TPseudoDicLibrary::Instance().DidUnitsDictionary())
    for (const TDidUnitsEntry* e : *units) {
      const TStudyVector& v = e->DidUnitVector;
      // Keys repeat across parents: faculty 2 of university 1 and faculty 2 of university 3 both
      // come out with key 2. Only the part for the asked level is returned.
      const int key = ALevel == 0 ? v.FUniversity : ALevel == 1 ? v.FFaculty : v.FInstitute;
      const bool level = ALevel == 0 ? v.FFaculty == 0 && v.FInstitute == 0
                         : ALevel == 1 ? v.FInstitute == 0
                                       : true;
      if (key > 0 && level) out.append({key, e->Name});
    }
  return out;
}
