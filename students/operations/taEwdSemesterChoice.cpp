// Kept apart: the dialogs' filter choice clashes with the dictionaries' own.
#include "dictionaries/windows/DialogDictPick.h"
#include "students/operations/taEwdStudentTabs.h"

bool ChooseGroupSemester(const std::vector<std::pair<int, QString>>& AChoices, const QString& AKey, int& ASem) {
  auto params = TDialogDictCombo::GetParams(AChoices, QStringLiteral("Semestr"), AKey, QString());
  if (!params || !params->isOK()) return false;
  ASem = params->Key;
  return true;
}
