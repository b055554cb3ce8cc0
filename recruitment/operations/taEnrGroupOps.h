#pragma once
// Group operations of the recruitment window over the selected candidates:
// the acceptance marking (the accepted-candidate event for newly accepted
// rows only, IS_ENR_ACCEPTED rewritten per row), the contract numbers of
// the rows without one and the CEM numbers in name order.

#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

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

// The archive move of the rows of the condition (REC_KIND 3 and 103 only):
// to the archive (103) asks first, when some hold an album or are accepted,
// whether to clear those (No stops: -1); back to current (3) asks nothing.
// The number of rows moved, -1 when stopped or refused (reported).
int EnrSetArchival(const QString& ACondition, bool AArchive);
void EnrArchiveClick(TLigGrid* AGrid);

// SSYS of the rows of the condition, in one transaction; false (rolled
// back, reported) on a failure.
bool EnrSetStudySystem(const QString& ACondition, int ASystem, const QString& AOperation);
void EnrStudySystemClick(TLigGrid* AGrid, const QString& AOperation);

// PHOTO_STATUS with the user and the time for the rows of the IDs that
// have a photo; false on a refused update.
// The photo statuses (code 0 included) for the status choice.
std::vector<std::pair<int, QString>> EnrPhotoStatuses();
bool EnrSetPhotoStatus(const QStringList& AIDs, int AStatus);
void EnrPhotoStatusClick(TLigGrid* AGrid, const QString& AOperation);

// The IDs for the points recount: the selected rows the user may read. With
// none a warning and nothing; with fewer than selected the question with
// the counts (No: nothing).
QStringList EnrRecountIDs(TLigGrid* AGrid);
