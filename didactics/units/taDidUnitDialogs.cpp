/*
 * Puts the questions of the students page and of batch creation to the user and hands the answers
 * back through reference arguments. The questions built here create their components on the stack,
 * pass their addresses to TDialogMultiType::GetParams and read each answer under the key its
 * component was created with. The outputs are written only after an accepted answer, so on cancel
 * a caller's variables keep their values. AskManySimilar and AskMarksImportSemester use ready-made
 * dialogs instead.
 */
#include "didactics/units/taDidUnitDialogs.h"

#include "Components/grids/DialogMultiType.h"
#include "dictionaries/dialogs/UI.Dialogs.h"
#include "foundation/tools/Tools.Generator.h"

bool AskUnregisterStudents(bool& ACheckMarks, const QString& AQuestion) {
  // The answer is looked up by this same key below, so both strings have to change together.
  TCheckBoxDialogComponent checkMarks(QStringLiteral("CHECK_MARKS"));
  checkMarks.Caption = QStringLiteral("Sprawdzaj czy istnieją oceny");
  checkMarks.State = true;
  const QString question =
      AQuestion.isEmpty() ? QStringLiteral("Czy na pewno wypisać zaznaczonych studentów z zajęć?") : AQuestion;
  const auto answers =
      TDialogMultiType::GetParams(question, {&checkMarks}, QStringLiteral("Tak"), QStringLiteral("Nie"));
  // The pointer is tested first: there may be no answers object at all, and reading isOK would
  // then dereference null.
  if (!answers || !answers->isOK) return false;
  ACheckMarks = answers->GetCheckBoxParams(QStringLiteral("CHECK_MARKS")).Checked;
  return true;
}

bool AskOverFrame(const QString& AHeading, const std::vector<std::pair<int, QString>>& AChoices, int& AKey) {
  TComboDialogComponent over(QStringLiteral("OVERFRAME"));
  over.Caption = QStringLiteral("Kurs ponadprogramowy");
  auto choices = std::make_unique<TDialogChoices>();
  for (const auto& c : AChoices) choices->push_back({c.first, c.second});
  // The list is handed over with the move, so choices is null from here on.
  over.SetChoices(std::move(choices));
  const auto answers = TDialogMultiType::GetParams(AHeading, {&over}, QStringLiteral("OK"), QStringLiteral("Anuluj"));
  if (!answers || !answers->isOK) return false;
  AKey = answers->GetComboParams(QStringLiteral("OVERFRAME")).Key;
  return true;
}

bool AskVirtualUnitsParams(const std::vector<std::pair<int, QString>>& AChoices, int& ASemester, bool& AExclRewritten,
                           bool& AExclWithMarks) {
  TComboDialogComponent sem(QStringLiteral("SEM"));
  sem.Caption = QStringLiteral("Semestr źródłowy");
  auto choices = std::make_unique<TDialogChoices>();
  for (const auto& c : AChoices) choices->push_back({c.first, c.second});
  sem.SetChoices(std::move(choices));
  // ASemester works both ways: on entry it preselects the combo, as text, and after acceptance it
  // receives the chosen key.
  sem.SelectedKey = QString::number(ASemester);
  TCheckBoxDialogComponent rewritten(QStringLiteral("EXCL_REWR"));
  rewritten.Caption = QStringLiteral("Pomijaj zajęcia przepisane");
  rewritten.State = true;
  TCheckBoxDialogComponent marked(QStringLiteral("EXCL_MARKS"));
  marked.Caption = QStringLiteral("Pomijaj zajęcia z ocenami");
  marked.State = true;
  const auto answers = TDialogMultiType::GetParams(QStringLiteral("Określ parametry generowania zajęć wirtualnych?"),
                                                   {&sem, &rewritten, &marked}, QStringLiteral("Generuj"),
                                                   QStringLiteral("Anuluj"));
  if (!answers || !answers->isOK) return false;
  ASemester = answers->GetComboParams(QStringLiteral("SEM")).Key;
  AExclRewritten = answers->GetCheckBoxParams(QStringLiteral("EXCL_REWR")).Checked;
  AExclWithMarks = answers->GetCheckBoxParams(QStringLiteral("EXCL_MARKS")).Checked;
  return true;
}

bool AskManySimilar(int& ASemester, int& ACount, std::unique_ptr<TFormatData>& APattern) {
  auto params = TAddSimilarUnitsDialog::GetParams();
  if (!params || !params->isOK()) return false;
  ASemester = params->Semester;
  ACount = params->UnitsCount;
  // Ownership of the pattern passes to the caller; params keeps an empty pointer.
  APattern = std::move(params->FormatData);
  return true;
}

int AskMarksImportSemester() { return ChooseSemesterKey(false); }
