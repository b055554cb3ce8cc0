#pragma once
// The steps the charges window's tests share: the window opened from its
// menu entry (the main window made on first use) and a student made the
// current row with the charges read.

#include "charges/ledger/taChargesMainList.h"
#include "Components/grids/LigGrid.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/UiTest.h"
#include "shell/main/taMain.h"
#include "shell/tools/taReportWindows.h"
#include "students/lists/taFrameEwdStudentsList.h"
#include "tests/security/SearchBarCheck.h"

#include <gtest/gtest.h>

inline TfrmChargesMainList* OpenChargesList(TfrmMain*& AMain, const char* AAction, int AKind) {
  if (!AMain) {
    AMain = Make<TfrmMain>(nullptr);
    Application->SetMainForm(AMain);
    UiTest::ShowAndWait(AMain);
  }
  AMain->ActionUpdate();
  TAction* action = AMain->FindAction(QString::fromLatin1(AAction));
  EXPECT_NE(action, nullptr);
  if (!action) return nullptr;
  action->Execute();
  auto* form = dynamic_cast<TfrmChargesMainList*>(TOOL_FindOpenFormByKind(AKind));
  if (form) SettleGrid(form->FrameEwdStudentsList->gStudents);
  return form;
}

inline void GoToChargesStudent(TfrmChargesMainList* AForm, int AId) {
  TLigGrid* g = AForm->FrameEwdStudentsList->gStudents;
  for (int r = g->FixedRows(); r < g->FixedRows() + g->CachedRowsCurrent(); ++r)
    if (g->GetCell(QStringLiteral("ID"), r).trimmed().toInt() == AId) {
      g->GoToDataRow(r);
      g->CurrentRowChange();
      UiTest::ProcessEvents();
      SettleGrid(AForm->ogCharges);
      return;
    }
  ADD_FAILURE() << "no student " << AId;
}
