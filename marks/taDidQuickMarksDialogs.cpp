// The editor's dialogs built at run time (their unit compiles alone: the
// dialogs' header and the dictionaries' each name a TFilterChoice).
#include "Components/grids/DialogMultiType.h"
#include "dictionaries/dialogs/UI.Dialogs.h"
#include "marks/taDidQuickMarksEdit.h"

bool AskQuickMarksUnregister(bool ASelection, bool& ACheckMarks) {
  TCheckBoxDialogComponent checkMarks(QStringLiteral("CHECK_MARKS"));
  checkMarks.Caption = QStringLiteral("Sprawdzaj czy istnieją oceny");
  checkMarks.State = true;
  const auto answers = TDialogMultiType::GetParams(ASelection ? QStringLiteral("Wypisać zaznaczonych studentów z zajęć?")
                                                              : QStringLiteral("Wypisać studenta z zajęć?"),
                                                   {&checkMarks}, QStringLiteral("Tak"), QStringLiteral("Nie"));
  if (!answers || !answers->isOK) return false;
  ACheckMarks = answers->GetCheckBoxParams(QStringLiteral("CHECK_MARKS")).Checked;
  return true;
}
