/*
 * Registers the registrations list window at start and fills the hooks through which it opens its
 * record form and gets its operations. It also wraps the recruitment window's hook, enabling the
 * CEM import and the KReM check there. Both act on the rows chosen in the candidates grid and
 * refresh it afterwards.
 */
#include "recruitment/registrations/taRegistrations.h"

#include "Components/grids/LigGrid.h"
#include "foundation/table/DbTable.h"
#include "platform/ui/Menus.h"
#include "recruitment/registrations/taRegFormE.h"
#include "recruitment/registrations/taRegImportForms.h"
#include "recruitment/registrations/taRegList.h"
#include "recruitment/registrations/taRegOpers.h"
#include "recruitment/window/taEnrollment.h"
#include "shell/tools/taTools_Grid.h"

void InstallRegistrations() {
  RegisterRegListWindow();
  RegListEditHook = ShowRegFormE;
  RegListOperationsHook = AttachRegOperations;
  // The recruitment window's CEM import and KReM comparison, after the
  // operations installed before.
  EnrOperationsHook = [previous = EnrOperationsHook](TfrmEnrollment* AWindow) {
    // The assignment replaces the hook, so the earlier one is called here or its operations would
    // be lost.
    if (previous) previous(AWindow);
    if (!AWindow) return;
    if (auto* mi = dynamic_cast<TMenuItem*>(AWindow->FindComponent(QStringLiteral("mniCEMImport")))) {
      mi->SetEnabled(true);
      mi->OnClick = [AWindow](TObject*) {
        ShowEnrImportCEM(imEnrollment, TOOL_GridSelectionWhere(AWindow->gCandidates));
        AWindow->gCandidates->Refresh();
      };
    }
    if (auto* mi = dynamic_cast<TMenuItem*>(AWindow->FindComponent(QStringLiteral("mniCheckKREM")))) {
      mi->SetEnabled(true);
      mi->OnClick = [AWindow](TObject*) {
        std::unique_ptr<TDbTable> t = RegSelection(AWindow->gCandidates, QStringLiteral("S.ID"), QString(), QStringLiteral("S.ID"));
        if (!t) return;
        QStringList ids;
        // toLongLong lets only numbers into the condition; text that is none becomes 0.
        for (t->First(); !t->Eof(); t->NextRow()) ids << QString::number(t->GetFieldCurRec(1).trimmed().toLongLong());
        QString in;
        TOOL_MakeInCondition(QStringLiteral("S.ID"), ids, QString(), in);
        if (!in.isEmpty()) ShowCheckPointsKREM(in, cpmEnr);
        AWindow->gCandidates->Refresh();
      };
    }
  };
}
