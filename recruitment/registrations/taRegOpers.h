#pragma once
// The group operations of the online registrations list, wired into each
// new list through RegListOperationsHook: marking flags of the selected
// preferences or their candidates, exam dates, the recruitment change,
// photo statuses, an exam subject for all selected, CEM numbers, the move
// of the selected preferences into recruitment, and the recipients of a
// portal message, an e-mail or an SMS handed to messaging's hooks.
//
// Every operation works on the grid's selected rows or, with none selected,
// on the current row.

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "security/Messaging.Recipients.h"

class TDbTable;
class TLigGrid;
class TfrmRegList;
class IMessageHandling;

// The selected rows of the list (the current row when none is selected)
// with the key and further fields; null, after the message, when the read
// failed.
std::unique_ptr<TDbTable> RegSelection(TLigGrid* AGrid, const QString& AKeys, const QString& AFields,
                                       const QString& AOrder, bool ADistinct = false);

// One flag of the group marking.
struct TRegMarkKind {
  const char* Item;
  const char* Table;
  const char* Key;
  const char* Column;
  const char* Option1;
  const char* Option2;
};
const TRegMarkKind* RegMarkKind(const QString& AItem);
// Sets the flag to AValue on the rows of the keys in one transaction; for
// the verification and documents flags the candidates' IS_VERIFIED and
// IS_FORM_RECEIVED follow in a second one. False, with the problem
// reported, when either failed.
bool RegGroupMark(const TRegMarkKind& AKind, const QStringList& AKeys, const QStringList& ARegNos, bool AValue,
                  const QString& AOperation);
// The menu item: the selection, the choice, for verification the question
// about missing payments and documents, the marking and its message.
void RegGroupMarkClick(TLigGrid* AGrid, const QString& AItem, const QString& AOperation);

// EXAM_TIME of the selected preferences (school variant 2) or of every
// preference of the selected candidates.
bool RegSetExamTimes(const QStringList& APrefIDs, const QStringList& ARegNos, bool APerPreference, const QString& ATime);
void RegExamTimesClick(TLigGrid* AGrid);

// ENR_RECR of the preferences; any number of them, in IN groups.
bool RegChangeRecruitment(const QStringList& APrefIDs, int ARecruitment);
void RegRecruitmentChangeClick(TLigGrid* AGrid, const QString& AOperation);

// The photo status of the candidates that have a photo.
bool RegSetPhotoStatus(const QStringList& ARegNos, int AStatus);
void RegPhotoStatusClick(TLigGrid* AGrid, const QString& AOperation);

// CEM numbers from AFirst for the selected candidates without one (all
// with AOverwrite), in name order; the count given, -1 when the read failed.
int RegGiveCemNumbers(const QStringList& ARegNos, int AFirst, bool AOverwrite);
void RegCemNumbersClick(TLigGrid* AGrid);

// The move of the selected preferences into recruitment.
void RegMoveClick(TLigGrid* AGrid);

// The recipients of the selected rows: a registration number each, once;
// rows without a name are left out. Null when the selection is too big for
// a portal message (more than ALimit) and the warning was shown.
std::unique_ptr<Messaging::TRecipientList> RegRecipients(TDbTable& ATable, int ALimit);
constexpr int RegPortalMessageLimit = 300;
// Messaging's windows: the portal message for a recipient list, the SMS
// window over the table of phones, the mail manager for the list's message
// handling over the address table (names, address column, key). Null until
// messaging installs them.
inline std::function<void(const Messaging::TRecipientList&)> RegPortalMessageHook;
inline std::function<void(TDbTable&)> RegSmsHook;
inline std::function<void(IMessageHandling*, TDbTable&, const QString& ANames, const QString& AAddress,
                          const QString& AKey)>
    RegMailManagerHook;
void RegPortalMessageClick(TLigGrid* AGrid);
// The SMS table of the selection: the candidates once each, key WHO_ID (the
// registration number), EMAIL, MOBILE (the mobile phone), IDFIELD, NAME,
// FORENAME and WHO, by registration number.
std::unique_ptr<TDbTable> RegSmsTable(TLigGrid* AGrid);
void RegSmsClick(TLigGrid* AGrid);
void RegEMailClick(TfrmRegList* AList);

// The portal-password recipients of a table of REGNO, NAME, FORENAME,
// PESEL and EMAIL: the registration number as the user, the address as the
// login and e-mail, the PESEL as the number; each once.
std::unique_ptr<Messaging::TRecipientList> RegPasswordRecipients(TDbTable& ATable);
// "Grupowe nadawanie haseł": the password window for the selection.
void RegRenewPasswordsClick(TLigGrid* AGrid);
// The one registered candidate of the current recruitment semester with
// that address (its quotes doubled); null, warned, unless exactly one.
std::unique_ptr<Messaging::TRecipientList> RegPasswordRecipientOfEmail(const QString& AEmail);
// "Nadawanie hasła osobie bez podania": the address asked, then the window.
void RegPasswordFromEmailClick();

// "Eksport numerów PESEL": the PESELs of the selected preferences (once a
// preference: a candidate of two is written twice), one a line.
QStringList RegSelectedPesels(TLigGrid* AGrid);
bool RegExportPesels(TLigGrid* AGrid, const QString& AFileName);

// "Ilości kandydatów składających podania na 1 i więcej kierunków": for the
// candidates of the grid's table under ACondition (under the user's data
// rights), how many have 1, 2, ... preferences not deleted, by that count.
std::vector<std::pair<int, int>> RegPrefCountStatistic(const QString& ATable, const QString& ACondition);
void RegPrefCountStatisticClick(TLigGrid* AGrid);

// Wires the list's menu items and buttons.
void AttachRegOperations(TfrmRegList* AList);
