#pragma once
// Group operations of the recruitment window over the selected candidates:
// the acceptance marking (the accepted-candidate event for newly accepted
// rows only, IS_ENR_ACCEPTED rewritten per row), the contract numbers of
// the rows without one and the CEM numbers in name order.

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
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
bool EnrSetPhotoStatus(const QStringList& AIDs, int AStatus);
void EnrPhotoStatusClick(TLigGrid* AGrid, const QString& AOperation);

// The IDs for the points recount: the selected rows the user may read. With
// none a warning and nothing; with fewer than selected the question with
// the counts (No: nothing).
QStringList EnrRecountIDs(TLigGrid* AGrid);

class TComponent;

// "Dodawanie kont wirtualnych": the charges' group account window for the
// account mode over the grid (the mode that cannot add a group's accounts
// warns); false while that window is not installed.
bool EnrCanAddVirtualAccounts();
void EnrAddVirtualAccountsClick(TComponent* AOwner, TLigGrid* AGrid);
// "Usuwanie kont wirtualnych": every account of the selected candidates,
// after the question.
void EnrRemoveVirtualAccountsClick(TLigGrid* AGrid);

// "Przenieś konto z podania": the account of the portal preference APrefNo
// (its CK, BANKNO, SCHOOLNO and the ACCNO cut into FAC, ACCTYPE and
// STUDCODE) inserted as a new account of the candidate AOwnerID with status
// -1 and the account mode's role. False when no preference has that number
// (nothing happens) or the insert was refused (reported).
bool EnrCopyAccountFromPreference(const QString& APrefNo, const QString& AOwnerID);
void EnrCopyAccountClick(TLigGrid* AGrid);

// The four built-in statistics of the statistics menu: the item's name,
// the window's title and its row labels.
struct TEnrBuiltInStatistic {
  const char *Item, *Caption, *Title, *Labels;
};
extern const TEnrBuiltInStatistic EnrBuiltInStatistics[4];
// The three counts of the candidates under ACondition: all of them, those
// with the old exam and those with the new; empty on a failed count.
QStringList EnrBuiltInStatisticCounts(const QString& ACondition);
// The counts over the selection, or the grid's filter when none is
// selected, shown in the simple statistics window.
void EnrBuiltInStatisticClick(TLigGrid* AGrid, int AIndex);

// ---- messages to the selected candidates, handed to messaging's windows

class TDbTable;
class IMessageHandling;
namespace Messaging {
class TRecipientList;
}
constexpr int EnrInternalMessageLimit = 300;
// The mail manager over the address table (names, address column, key) for
// the window's message handling; the SMS window over the table of phones;
// the internal-message window for a recipient list. Null until messaging
// installs them (the buttons stay disabled).
inline std::function<void(IMessageHandling*, TDbTable&, const QString& ANames, const QString& AAddress,
                          const QString& AKey)>
    EnrMailManagerHook;
inline std::function<void(TDbTable&)> EnrSmsHook;
inline std::function<void(const Messaging::TRecipientList&)> EnrInternalMessageHook;

// The e-mail table of the selection: key ID, "6 as WHO, NAME, FORENAME,
// EMAIL", distinct, by ID.
std::unique_ptr<TDbTable> EnrMailTable(TLigGrid* AGrid);
// The SMS table of the selection over the phone column (MOBILE_PHONE_NO or
// CA_PHONE_NO; any other is refused: null).
std::unique_ptr<TDbTable> EnrSmsTable(TLigGrid* AGrid, const QString& APhoneColumn);
// The internal-message recipients of the table read with "S.ID, S.ALBUM,
// S.ENR_CAND_NO, S.ENR_FOLDER_NO, S.NAME, S.FORENAME" after the key:
// candidates holding an album are left out; the number is the folder
// number, or the candidate number in recruitment type 2 and the schools of
// ACandidateNumber. Null (warned) above ALimit rows.
std::unique_ptr<Messaging::TRecipientList> EnrInternalRecipients(TDbTable& ATable, int ALimit, bool ACandidateNumber);
// Whether the numbers of the internal messages are candidate numbers.
bool EnrMessagesByCandidateNumber();
