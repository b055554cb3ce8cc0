// The semester the charges printouts' applications are read for, asked in
// the dictionary dialog (kept apart: the dialog's list-filter choice and the
// dictionaries' share a name).
#include "charges/reports/taMonitChrg.h"
#include "dictionaries/windows/DialogDictPick.h"
#include "shell/settings/taSettings.h"

bool AskApplicationSemester(int& ASemester) {
  const QString current = TASettings() ? TASettings()->CurSem.trimmed() : QString();
  const auto chosen = TDialogDictCombo::GetDictionaryParams(QStringLiteral("DIC_SEM"), QStringLiteral("Semestr"), current);
  if (!chosen || !chosen->isOK() || chosen->AllSelected()) return false;
  ASemester = chosen->Key;
  return true;
}
