// The options dialog of the teaching-hours order (kept apart: the dialogs'
// filter choice and the dictionaries' one share a name).

#include <algorithm>

#include "Components/grids/DialogMultiType.h"
#include "printouts/windows/Printouts.TeachingOrder.h"
#include "printouts/windows/taReports.h"

// Builds a semester filter and a check box that starts ticked, shows both in one dialog and reads
// the answers back by the keys SEMESTER and CALC_PENSUM, which must match the ones given at
// construction. ARecount is written only on the way to returning true.
bool AskTeachingOrderOptions(QStringList& ASemesters, bool& ARecount) {
  auto sem = std::make_unique<TFilterDialogComponent>(QStringLiteral("SEMESTER"));
  sem->Caption = QStringLiteral("Semestr");
  sem->HasLabel = true;
  sem->MinChoices = 1;
  sem->MaxChoices = 10;
  {
    auto choices = std::make_unique<TFilterChoices>();
    QStringList ids, names, shorts;
    DictionaryColumns(QStringLiteral("DIC_SEM"), ids, names, shorts);
    // An id of 0 and one that is not a number are both left out, since toInt gives 0 for either.
    for (int i = 0; i < ids.size(); ++i)
      if (ids[i].trimmed().toInt() != 0) choices->push_back({ids[i].trimmed(), names.value(i), shorts.value(i)});
    sem->SetChoices(std::move(choices));
  }
  auto calc = std::make_unique<TCheckBoxDialogComponent>(QStringLiteral("CALC_PENSUM"));
  calc->Caption = QStringLiteral("Przeliczaj godziny");
  calc->State = true;
  // The dialog gets raw pointers, so sem and calc must stay alive through the call.
  const auto answers = TDialogMultiType::GetParams(QStringLiteral("Wybierz opcję dla zlecenia godzin"),
                                                   {sem.get(), calc.get()}, QStringLiteral("OK"),
                                                   QStringLiteral("Anuluj"));
  if (!answers || !answers->isOK) return false;
  QStringList& chosen = ASemesters;
  // Going through toInt and back gives equal codes equal text, so removeDuplicates can merge them.
  for (const QString& k : answers->GetFilterParams(QStringLiteral("SEMESTER")).SelectedKeys)
    if (const int code = k.trimmed().toInt(); code > 0) chosen << QString::number(code);
  std::sort(chosen.begin(), chosen.end());
  chosen.removeDuplicates();
  if (chosen.isEmpty()) return false;
  ARecount = answers->GetCheckBoxParams(QStringLiteral("CALC_PENSUM")).Checked;
  return true;
}
