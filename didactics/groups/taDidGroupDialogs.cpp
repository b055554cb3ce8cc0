/*
 * Asks for one semester, either from the semester dictionary or from choices the caller supplies,
 * and writes the caller's variable only after a confirmed dialog; a missing result counts as a
 * cancel.
 */
#include "didactics/groups/taDidGroupDialogs.h"

#include "dictionaries/windows/DialogDictPick.h"

bool AskDictionarySemester(const QString& AKey, int& ASem) {
  const auto p = TDialogDictCombo::GetDictionaryParams(QStringLiteral("DIC_SEM"), QStringLiteral("Semestr"), AKey);
  if (!p || !p->isOK()) return false;
  ASem = p->Key;
  return true;
}

bool AskSemesterChoice(const QList<QPair<int, QString>>& AChoices, const QString& AKey, int& ASem) {
  TDictPairs pairs;
  for (const auto& c : AChoices) pairs.emplace_back(c.first, c.second);
  const auto p = TDialogDictCombo::GetParams(pairs, QStringLiteral("Semestr"), AKey, QString());
  if (!p || !p->isOK()) return false;
  ASem = p->Key;
  return true;
}
