// Kept apart: the dialogs' filter choice clashes with the dictionaries' own.
#include "dictionaries/windows/DialogDictPick.h"
#include "recruitment/registrations/taRegOpers.h"

bool ChooseRegPhotoStatus(const std::vector<std::pair<int, QString>>& AStatuses, int& AKey) {
  const auto p = TDialogDictCombo::GetParams(AStatuses, QStringLiteral("Status zdjęcia"), QString::number(AKey), QString());
  if (!p || !p->isOK() || p->Key < 0) return false;
  AKey = p->Key;
  return true;
}
