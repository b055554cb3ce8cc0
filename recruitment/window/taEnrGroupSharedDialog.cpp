// Kept apart: the dialogs' filter choice clashes with the dictionaries' own.
#include "dictionaries/windows/DialogDictPick.h"
#include "recruitment/window/taEnrGroupShared.h"

bool ChoosePhotoStatus(int& AKey) {
  const auto p = TDialogDictCombo::GetParams(PhotoStatusChoices(), QStringLiteral("Status zdjęcia"), QString::number(AKey), QString());
  if (!p || !p->isOK() || p->Key < 0) return false;
  AKey = p->Key;
  return true;
}
