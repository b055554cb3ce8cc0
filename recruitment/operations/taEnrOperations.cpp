#include "recruitment/operations/taEnrOperations.h"

#include <functional>

#include "Components/grids/LigGrid.h"
#include "platform/core/Messages.h"
#include "platform/ui/Menus.h"
#include "recruitment/operations/taEnrCopyCandidates.h"
#include "recruitment/operations/taEnrGroupOps.h"
#include "recruitment/window/taEnrollment.h"

void AttachEnrOperations(TfrmEnrollment* AWindow) {
  if (!AWindow) return;
  const auto item = [AWindow](const char* AName, std::function<void()> ARun) {
    if (auto* mi = dynamic_cast<TMenuItem*>(AWindow->FindComponent(QString::fromLatin1(AName)))) {
      mi->SetEnabled(true);
      mi->OnClick = [ARun = std::move(ARun)](TObject*) { ARun(); };
    }
  };
  item("mniCopyCandidate", [AWindow] {
    if (!AWindow->gCandidates->IsAnyRowSelected()) {
      MsgWarning(QStringLiteral("Proszę zaznaczyć kandydatów do kopiowania."));
      return;
    }
    ShowEnrCopyCandidates(AWindow->gCandidates);
  });
  item("mniEnrAccepted", [AWindow] {
    EnrAcceptedClick(AWindow->gCandidates, QStringLiteral("Oznaczanie kandydatów jako przyjętych/nieprzyjętych"));
  });
  item("mniGroupContractNo", [AWindow] { EnrContractNoClick(AWindow->gCandidates); });
  item("mniGroupCEMAdd", [AWindow] { EnrCemNumbersClick(AWindow->gCandidates); });
}

void InstallEnrOperations() { EnrOperationsHook = AttachEnrOperations; }
