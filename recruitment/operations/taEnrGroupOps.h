#pragma once
// Group operations of the recruitment window over the selected candidates:
// the acceptance marking (the accepted-candidate event for newly accepted
// rows only, IS_ENR_ACCEPTED rewritten per row), the contract numbers of
// the rows without one and the CEM numbers in name order.

#include <QString>
#include <QStringList>

class TLigGrid;

struct TEnrAcceptRow {
  QString ID, Accepted, Sem, Number;
};

// The marking of the rows read: one UPDATE in a transaction, then for each
// row in order the event when it becomes accepted and IS_ENR_ACCEPTED of
// its candidate; false (rolled back, reported) when the UPDATE failed.
bool EnrMarkAccepted(const QList<TEnrAcceptRow>& ARows, bool AValue, const QString& AOperation);
// "Oznaczanie kandydatów jako przyjętych/nieprzyjętych" over the grid.
void EnrAcceptedClick(TLigGrid* AGrid, const QString& AOperation);

// TD_CONTRACT_NO for the rows of the condition that have none; false on
// the first failure (reported).
bool EnrMakeContractNumbers(const QString& ACondition);
void EnrContractNoClick(TLigGrid* AGrid);

// ENR_CEMNO = AFirst + k for the k-th row of the condition by name (only
// rows without one unless AOverwrite); the count numbered, -1 on a failure.
int EnrGiveCemNumbers(const QString& ACondition, int AFirst, bool AOverwrite);
void EnrCemNumbersClick(TLigGrid* AGrid);
