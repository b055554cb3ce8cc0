// The export options and the semester of the candidate statistics: the
// run-time dialogs, kept apart from the list's own headers (both name a
// TFilterChoice of their own).
#include <algorithm>

#include "Components/grids/DialogMultiType.h"
#include "didactics/students/taDidPolonExport.h"
#include "dictionaries/windows/DialogDictPick.h"
#include "dictionaries/windows/DialogDictPickData.h"

// Shows all the options in one dialog and reads the answers back by component name, so the names
// used below must equal those given to the constructors. On cancel AParams keeps its values.
bool AskPolonExportOptions(TPolonExportOptions& AParams) {
  TComboDialogComponent operation(QStringLiteral("OPERATION"));
  operation.Caption = QStringLiteral("Eksport");
  operation.Choices() = {{0, QStringLiteral("Dane")}, {1, QStringLiteral("Korekta danych")}};
  operation.SelectedKey = QStringLiteral("0");
  TFilterDialogComponent semester(QStringLiteral("SEMESTER"));
  semester.Caption = QStringLiteral("Semestr");
  for (const auto& [code, name] : LibraryDictionaryChoices(QStringLiteral("DIC_SEM")))
    semester.Choices().push_back({QString::number(code), name, QString()});
  // Together with the next line this lets the user pick one or two semesters.
  semester.MinChoices = 1;
  semester.MaxChoices = 2;
  TCheckBoxDialogComponent validate(QStringLiteral("VALIDATE"));
  validate.Caption = QStringLiteral("Kontroluj poprawności danych");
  validate.State = true;
  TCheckBoxDialogComponent zip(QStringLiteral("PREPARE_ZIP"));
  zip.Caption = QStringLiteral("Twórz paczkę POL-on");
  zip.State = true;
  const auto answers = TDialogMultiType::GetParams(QStringLiteral("Proszę wybrać opcje eksportu"),
                                                   {&operation, &semester, &validate, &zip}, QStringLiteral("OK"),
                                                   QStringLiteral("Anuluj"));
  if (!answers || !answers->isOK) return false;
  QStringList sems = answers->GetFilterParams(QStringLiteral("SEMESTER")).SelectedKeys;
  for (QString& s : sems) s = s.trimmed();
  // The keys are texts but are sorted as numbers: "9" comes before "10", which a text sort would
  // turn round.
  std::sort(sems.begin(), sems.end(), [](const QString& a, const QString& b) { return a.toInt() < b.toInt(); });
  AParams.SemList = sems;
  AParams.Validate = answers->GetCheckBoxParams(QStringLiteral("VALIDATE")).Checked;
  AParams.PrepareZIP = answers->GetCheckBoxParams(QStringLiteral("PREPARE_ZIP")).Checked;
  // Key 1 is the "Korekta danych" choice above; the preset key 0 means plain data.
  AParams.Correction = answers->GetComboParams(QStringLiteral("OPERATION")).Key == 1;
  return true;
}

bool AskPolonRecruitSemester(int& ASemester) {
  const auto sem = TDialogDictCombo::GetDictionaryParams(QStringLiteral("DIC_SEM"), QStringLiteral("Semestr"), QString());
  // A key below 1 counts as no semester and is treated like a cancel; ASemester is written only on
  // success.
  if (!sem || !sem->isOK() || sem->Key < 1) return false;
  ASemester = sem->Key;
  return true;
}
