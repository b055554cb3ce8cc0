// The ready dialogs of the finance data window, apart from the window: their
// list-filter choice and the dictionaries' share a name.
#include "charges/ledger/taChrgEditEntity.h"

#include "dictionaries/dialogs/UI.Dialogs.h"

bool AskChrgApplications(QList<int>& ATypes, QList<int>& ASemesters, TDateTime& AFrom, TDateTime& ATo) {
  const auto params = TAddApplicationDialog::GetParams();
  if (!params || !params->isOK()) return false;
  ATypes = params->Scolarships;
  ASemesters = params->Semesters;
  AFrom = params->DateFrom;
  ATo = params->DateTo;
  return true;
}
