/*
 * Connects the recruitment window's menu items and message buttons with the group operations.
 * InstallEnrOperations puts AttachEnrOperations into EnrOperationsHook; the latter looks
 * components up by name in the window it is given and sets their state and click handlers. The
 * handlers hold the window's pointer and read its gCandidates grid at the time of the click, so
 * they must not outlive the window. Operations served by other modules depend on hooks that are
 * tested during the wiring, so these have to be installed before a window is attached.
 */
#include "recruitment/operations/taEnrOperations.h"

#include <functional>

#include "Components/edits/LigBitBtn.h"
#include "Components/grids/LigGrid.h"
#include "foundation/table/DbTable.h"
#include "security/Messaging.Recipients.h"
#include "shell/tools/taTools_Grid.h"
#include "platform/core/Messages.h"
#include "platform/ui/Menus.h"
#include "recruitment/operations/taEnrCopyCandidates.h"
#include "recruitment/operations/taEnrGroupOps.h"
#include "recruitment/scoring/taRegCandidatesMover.h"
#include "recruitment/window/taEnrollment.h"

void AttachEnrOperations(TfrmEnrollment* AWindow) {
  if (!AWindow) return;
  // A name that is not found, or that belongs to something other than a menu item, is passed over
  // in silence. A misspelt name therefore shows up as an item that stays as the form left it.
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
  if (EnrCanAddVirtualAccounts())
    item("mniGroupVAccAdd", [AWindow] { EnrAddVirtualAccountsClick(AWindow, AWindow->gCandidates); });
  item("mniGroupVAccRemove", [AWindow] { EnrRemoveVirtualAccountsClick(AWindow->gCandidates); });
  item("mniCopyAccountFromDecl", [AWindow] { EnrCopyAccountClick(AWindow->gCandidates); });
  // The index is captured by value, so each item keeps its own number after the loop ends.
  // EnrBuiltInStatistics must hold at least four entries.
  for (int i = 0; i < 4; ++i)
    item(EnrBuiltInStatistics[i].Item, [AWindow, i] { EnrBuiltInStatisticClick(AWindow->gCandidates, i); });
  // The messages go to messaging's windows: without them the buttons stay
  // disabled.
  const auto button = [AWindow](const char* AName, bool AEnabled, std::function<void()> ARun) {
    if (auto* b = dynamic_cast<TLigBitBtn*>(AWindow->FindComponent(QString::fromLatin1(AName)))) {
      b->SetEnabled(AEnabled);
      // An empty handler leaves OnClick alone: btnSMS passes nullptr and gets its state only,
      // while the two phone items below do the sending.
      if (ARun) b->OnClick = [ARun = std::move(ARun)](TObject*) { ARun(); };
    }
  };
  button("btnEmails", bool(EnrMailManagerHook), [AWindow] {
    std::unique_ptr<TDbTable> t = EnrMailTable(AWindow->gCandidates);
    if (t && EnrMailManagerHook) EnrMailManagerHook(AWindow, *t, QStringLiteral("NAME, FORENAME"), QStringLiteral("EMAIL"), QStringLiteral("ID"));
  });
  button("btnInternalMessages", bool(EnrInternalMessageHook), [AWindow] {
    std::unique_ptr<TDbTable> t = SelectionTable(AWindow->gCandidates, QStringLiteral("S.ID"),
                                                 QStringLiteral("S.ID, S.ALBUM, S.ENR_CAND_NO, S.ENR_FOLDER_NO, S.NAME, S.FORENAME"),
                                                 QStringLiteral("Przygotowywanie danych."), QString(), drmNormal, QString());
    if (!t) return;
    std::unique_ptr<Messaging::TRecipientList> list =
        EnrInternalRecipients(*t, EnrInternalMessageLimit, EnrMessagesByCandidateNumber());
    if (list && EnrInternalMessageHook) EnrInternalMessageHook(*list);
  });
  button("btnSMS", bool(EnrSmsHook), nullptr);
  if (EnrSmsHook) {
    // Both items share one handler and differ in the phone column. The column is copied into a
    // local variable because a lambda cannot portably capture a structured binding before C++20.
    for (const auto& [name, column] : {std::pair{"mniMobile", "MOBILE_PHONE_NO"}, std::pair{"mniCaPhone", "CA_PHONE_NO"}}) {
      const QString c = QLatin1String(column);
      item(name, [AWindow, c] {
        std::unique_ptr<TDbTable> t = EnrSmsTable(AWindow->gCandidates, c);
        if (t && EnrSmsHook) EnrSmsHook(*t);
      });
    }
  }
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
