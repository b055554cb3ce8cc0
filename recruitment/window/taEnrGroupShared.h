#pragma once
// The pieces of the group operations that the recruitment window and the
// online registrations list both run: the CEM numbering (its parameter
// window, the numbering in name order in one transaction, the report) and
// the photo status (its choice and the update of the rows with a photo).

#include <QString>

#include "foundation/sql/DbSQL.h"
#include <utility>
#include <vector>

// The parameter window "Parametry nadawania numerów CEM": the first number
// and whether to overwrite; false when cancelled, not installed or when
// the first number is no integer (told).
bool AskCemNumbering(int& AFirst, bool& AOverwrite);

// ENR_CEMNO = AFirst + k for the k-th row of ATable under AWhere, in name
// order (NAME, FORENAME, then AKey); only the rows without a number unless
// AOverwrite. The rows' keys are whole numbers, or text literals with
// AQuotedKey. All the numbers or none: the count numbered, -1 on a failure
// (rolled back).
int GiveCemNumbers(const QString& AStatementID, const QString& ATable, const QString& AKey, bool AQuotedKey,
                   const QString& AWhere, int AFirst, bool AOverwrite);
// "Wykonano operację na N rekordach.||Najwyższy przyznany numer CEM: M".
void ReportCemNumbers(int ACount, int AFirst);

// The photo-status dictionary's entries, the zero entry included.
std::vector<std::pair<int, QString>> PhotoStatusChoices();
// The photo-status choice over its dictionary (the zero entry included),
// AKey preselected; false when cancelled.
bool ChoosePhotoStatus(int& AKey);
// PHOTO_STATUS with the user and the time, with the audit columns, for the
// rows of ATable under AWhere that have a photo (PHOTO_ID > 0; every row of
// AWhere with AAnyRow); false on a refused update.
bool SetPhotoStatus(const QString& ATable, const QString& AWhere, int AStatus, bool AAnyRow = false);

// A virtual account of the candidate AOwner from a portal preference's
// account: its check digits, bank and school numbers and the account
// number cut into FAC (1-2), ACCTYPE (3-4) and STUDCODE (5-12), status -1
// and the account mode's role; false when the insert was refused.
bool InsertPreferenceAccount(const QString& ACK, const QString& ABankNo, const QString& ASchoolNo, const QString& AAccNo,
                             qint64 AOwner, TTableFooter AFooter);

class TDbTable;
// False, with the warning, when the table holds more than ALimit rows (0:
// no limit).
bool RecipientsWithinLimit(TDbTable& ATable, int ALimit);
