#pragma once
// The operations of the user-accounts list on G_USERS: the history check and
// deletion of an account, group activation, and the rule that every change
// of accounts leaves at least one administrator who can log in to the
// desktop program (USRTYPE 1, ACCOUNT_ACTIVE, not ARC, DESKTOP_ACCESS).
// All reads and writes here run with the data-rights filter off; the writes
// are the administrator's, which the server enforces.

#include <QList>
#include <QString>
#include <QStringList>

namespace UserAccounts {

// The tables whose audit columns record a user's work, in the order checked.
const QStringList& HistoryTables();

// The first table holding rows created or changed by the user (the user's
// own row of G_USERS does not count); Count is its number of rows, or -1 when
// a count failed (that table is named). Empty Table: no history.
struct THistory {
  QString Table;
  int Count = 0;
};
THistory FindHistory(int ACode);

// How the accounts ACodes change.
enum class TAccountChange { Delete, Deactivate, Archive, Demote };
// True when an administrator who can log in remains after the change, or the
// change takes away none of them; -1 answers a failed read (treated as no).
bool UsableAdminRemains(const QList<int>& ACodes);

// The message shown when a change would take away the last usable administrator.
QString LastAdminMessage(TAccountChange AChange);

// The whole deletion of one account as the list runs it: the history check
// (a failed count stops it), the administrator rule, then in one transaction
// the user's portal permissions, functions and the row itself. True when
// the account was deleted; every refusal and failure has been shown.
bool DeleteUser(int ACode);

// Group activation ("Odblokuj konto") or deactivation ("Zablokuj konto") of
// the accounts in one transaction, the codes sent in groups of at most 1300;
// ACaption is the menu caption for the messages. Deactivation keeps the
// administrator rule. True on commit.
bool SetAccountsActive(const QList<int>& ACodes, bool AActive, const QString& ACaption);

// Whether the account ACode may take the value AValue in the column AField
// (an in-place edit): USRTYPE, ARC, ACCOUNT_ACTIVE or DESKTOP_ACCESS that
// would leave no usable administrator is refused with its message.
bool CheckAccountEdit(int ACode, const QString& AField, const QString& AValue);

// Stores a corrected address of the account ACode (the mail manager's
// correction): AField must be EMAIL or PHONE, the address goes as a quoted
// text. False, with its message, otherwise or when the write fails.
bool UpdateUserAddress(int ACode, const QString& AField, const QString& AAddress);

// "FIELD IN (...)" conditions over AValues, at most AGroup values each.
QStringList InConditions(const QString& AField, const QList<int>& AValues, int AGroup = 1300);

}  // namespace UserAccounts
