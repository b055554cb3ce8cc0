#include "recruitment/operations/taEnrOperations.h"

#include <functional>

#include "Components/grids/LigGrid.h"
#include "platform/core/Messages.h"
#include "platform/ui/Menus.h"
#include "recruitment/operations/taEnrCopyCandidates.h"
#include "recruitment/operations/taEnrGroupOps.h"
#include "recruitment/scoring/taRegCandidatesMover.h"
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
  item("mniGroupSetArchival", [AWindow] { EnrArchiveClick(AWindow->gCandidates); });
  item("mniSSTSChange", [AWindow] { EnrStudySystemClick(AWindow->gCandidates, QStringLiteral("Zmiana systemu studiów")); });
  item("mniPhotoStatus", [AWindow] { EnrPhotoStatusClick(AWindow->gCandidates, QStringLiteral("Okreslanie statusu zdjęcia")); });
  // The recount takes only the rows the user's data rights reach, asking
  // when that is fewer than the selection.
  item("mniCountPointsTotal", [AWindow] {
    TLigGrid* g = AWindow->gCandidates;
    if (!g->IsAnyRowSelected()) {
      MsgWarning(QStringLiteral("Proszę zaznaczyć kandydatów, dla których będzie liczona suma punktów."));
      return;
    }
    if (!MsgQuestion(QStringLiteral("Przeliczyć ponownie sumę punktów dla wszystkich zaznaczonych kandydatów?"))) return;
    const QStringList ids = EnrRecountIDs(g);
    if (ids.isEmpty()) return;
    CountCandidatesPoints(ids);
    g->Refresh();
  });
}

void InstallEnrOperations() { EnrOperationsHook = AttachEnrOperations; }
