#include "didactics/offer/taDidOfferDialogs.h"

#include "dictionaries/windows/DialogDictPick.h"

int AskCourseForm() {
  const auto p =
      TDialogDictCombo::GetDictionaryParams(QStringLiteral("DIC_CRSFRM"), QStringLiteral("Wybierz formę:"), QString());
  return p->isOK() && p->Key >= 0 ? p->Key : -1;
}
