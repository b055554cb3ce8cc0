#include "Components/controls/FormHelpers.h"

#include "Components/grids/LigGrid.h"
#include "Components/monit/Monit.h"
#include "platform/core/Messages.h"

const QString SaveChangesQuestion =
    QStringLiteral("[big]Dane były zmieniane.||||Zapisać zmiany przed wyjściem?[/big]");
const QString ScrollStartWarning = QStringLiteral(
    "Dalej już nie można przewinąć (początek zbioru rekordów przechowywanych w pamięci).||Można wyjść z okna, "
    "przewinąć listę w górę i ponownie wejść do edycji.");
const QString ScrollEndWarning = QStringLiteral(
    "Dalej już nie można przewinąć (koniec zbioru rekordów przechowywanych w pamięci).||Można wyjść z okna, "
    "przewinąć listę w dół i ponownie wejść do edycji.");

bool AskSaveChanges(bool& AMayClose) {
  switch (MsgConfirmation(SaveChangesQuestion)) {
    case mrYes: AMayClose = true; return true;
    case mrNo: AMayClose = true; return false;
    case mrCancel: AMayClose = false; return false;
    default: return false;
  }
}

bool CanScrollRecord(TLigGrid* AGrid, bool ABackward) {
  if (!AGrid || AGrid->CurrentSortSchemeIndex() < 0) return false;
  const int row = AGrid->CurrentRow();
  if (ABackward) {
    if (AGrid->CacheBOF() && row <= 1) return false;
    if (row <= 1) MsgWarning(ScrollStartWarning);
    return row > 1;
  }
  const int cached = AGrid->CachedRowsCurrent();
  if (AGrid->CacheEOF() && row >= cached) return false;
  if (row >= cached) MsgWarning(ScrollEndWarning);
  return row < cached;
}
