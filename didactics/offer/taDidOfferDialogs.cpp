/*
 * Runs two modal dictionary dialogs and hands back their answers as plain values, with -1 or false
 * when nothing usable was chosen.
 */
#include "didactics/offer/taDidOfferDialogs.h"

#include "dictionaries/dialogs/UI.Dialogs.h"
#include "dictionaries/windows/DialogDictPick.h"

int AskCourseForm() {
  const auto p =
      TDialogDictCombo::GetDictionaryParams(QStringLiteral("DIC_CRSFRM"), QStringLiteral("Wybierz formę:"), QString());
  return p->isOK() && p->Key >= 0 ? p->Key : -1;
}

bool AskClosingUpdate(TClosingUpdate& AUpdate) {
  const auto p = TInputDialog::GetParams();
  if (!p || !p->isOK()) return false;
  // AUpdate is written only after OK; even then a negative closing form makes the result false.
  AUpdate.Semesters = p->Semesters;
  AUpdate.CourseForms = p->CourseForms;
  AUpdate.Closing = p->Closing;
  AUpdate.ModifyOffer = p->ModifyOffer;
  AUpdate.ModifyCourses = p->ModifyCourses;
  return AUpdate.Closing >= 0;
}
