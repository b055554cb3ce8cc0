/*
 * Guards changes to user accounts and writes them to G_USERS. Two questions stand before the
 * writes: FindHistory asks whether other records still name the user, and UsableAdminRemains
 * whether someone could still log in as administrator. DeleteUser asks both, SetAccountsActive and
 * CheckAccountEdit only the second. A count that fails is taken as a refusal, never as zero.
 * Deleting and group activation run in a transaction and report their outcome in messages.
 * CheckAccountEdit only judges an edit; the caller writes it.
 */
#include "security/User.Accounts.h"

#include "foundation/sql/DbSQL.h"
#include "middletier/Gateway.RequestParams.h"
#include "platform/core/Messages.h"
#include "platform/core/SysUtils.h"

namespace UserAccounts {

namespace {

QString Flag(bool AValue) { return QuotedStr(Bool2Char(AValue)); }

// An administrator who can log in to the desktop program.
QString UsableAdmin() {
  // The two-argument arg fills both places of %1 with the true flag and %2 with the false one. All
  // four conditions must hold, so losing any of them makes an account stop counting as an
  // administrator.
  return QStringLiteral("USRTYPE=1 and ACCOUNT_ACTIVE=%1 and ARC=%2 and DESKTOP_ACCESS=%1").arg(Flag(true), Flag(false));
}

// The number of rows, -1 when the count failed.
int CountRows(const QString& ATable, const QString& AWhere) {
  if (!QUICK_Select(QStringLiteral("COUNT(*)"), ATable, AWhere) || !QUICK_OK) return -1;
  // The default of -1 makes an unreadable result look like a failed count rather than an empty
  // table.
  return QUICK_AsInteger(1, -1);
}

}  // namespace

const QStringList& HistoryTables() {
  // Each table listed must have CREATE_USER and CHANGE_USER, because FindHistory puts both into
  // its condition. The order decides which table the user is told about, as the search stops at
  // the first hit.
  static const QStringList tables = {
      "C_BANKREP_DET", "C_BANKREP_MAIN", "C_DETAILS",  "C_FINACC",   "C_FIRMS",        "C_MAIN",     "C_PK_DET",
      "C_PK_MAIN",     "C_USERSACC",     "D_BLOCKS",   "D_COURSES",  "D_CRSMRK",       "D_FRAMES",   "D_FRMHEAD",
      "D_GROUPS",      "D_GRPSET",       "D_GRPSETDEF", "D_IPLABS",  "D_LABS",         "D_MJRSET",   "D_MJRSETDEF",
      "D_OBJECTS",     "D_OFFER",        "D_OFRBLK",   "D_OFRFRM",   "D_PERMITS",      "D_PLACES",   "D_SEMCTRL",
      "D_STDGRP",      "D_STDSEM",       "D_UNITS",    "D_UTSDAY",   "D_UTSTCH",       "E_SSCHOOLS", "E_STUDENTS",
      "E_STUDY_COURSE", "E_TEACHERS",    "G_DB_ACCESS", "G_IPOFFICE", "G_OFFICE",      "G_USERS"};
  return tables;
}

QStringList InConditions(const QString& AField, const QList<int>& AValues, int AGroup) {
  QStringList out;
  // Splits the values so that no IN list is longer than AGroup. Codes 1 to 5 in groups of 2 give
  // "CODE IN (1,2)", "CODE IN (3,4)" and "CODE IN (5)"; mid cuts the last group to what is left.
  // No values give no conditions, and AGroup must be positive for the loop to advance.
  for (qsizetype at = 0; at < AValues.size(); at += AGroup) {
    QStringList values;
    for (int v : AValues.mid(at, AGroup)) values << QString::number(v);
    out << QStringLiteral("%1 IN (%2)").arg(AField, values.join(u','));
  }
  return out;
}

THistory FindHistory(int ACode) {
  TNoDataRightsScope noRights;
  const QString code = QString::number(ACode);
  for (const QString& table : HistoryTables()) {
    QString where = QStringLiteral("(CREATE_USER='%1' or CHANGE_USER='%1')").arg(code);
    // The user's own row goes with the user.
    if (table == QLatin1String("G_USERS")) where += QStringLiteral(" and CODE<>%1").arg(code);
    const int count = CountRows(table, where);
    // Also stops on -1, so a failed count comes back with its table and is not passed over as "no
    // history".
    if (count != 0) return {table, count};
  }
  return {};
}

// Compares all usable administrators with those among ACodes. With 3 in all and 2 affected one
// remains, so the answer is true; with 1 in all and that one affected it is false. The counts of
// the groups are added up, so ACodes should not repeat a code.
bool UsableAdminRemains(const QList<int>& ACodes) {
  TNoDataRightsScope noRights;
  const int all = CountRows(QStringLiteral("G_USERS"), UsableAdmin());
  if (all < 0) return false;
  int changed = 0;
  for (const QString& in : InConditions(QStringLiteral("CODE"), ACodes)) {
    const int n = CountRows(QStringLiteral("G_USERS"), UsableAdmin() + QStringLiteral(" and ") + in);
    if (n < 0) return false;
    changed += n;
  }
  // When no usable administrator is affected the change is allowed, even if there is none at all,
  // since it cannot make matters worse.
  return changed == 0 || all - changed > 0;
}

QString LastAdminMessage(TAccountChange AChange) {
  switch (AChange) {
    case TAccountChange::Delete:
      return QStringLiteral(
          "Nie można skasować ostatniego użytkownika o prawach administratora ponieważ nie został by nikt kto mógłby "
          "się zalogować do Tarvo-Administratora.");
    case TAccountChange::Deactivate:
      return QStringLiteral(
          "Nie można zablokować konta ostatniego aktywnego administratora ponieważ nie został by nikt kto mógłby się "
          "zalogować do Tarvo-Administratora.");
    case TAccountChange::Archive:
      return QStringLiteral(
          "Nie można oznaczyć jako nieaktualne konta ostatniego aktywnego administratora ponieważ nie został by nikt "
          "kto mógłby się zalogować do Tarvo-Administratora.");
    case TAccountChange::Demote:
      // Leaves the switch for the text below, which also satisfies the compiler that each path
      // returns a string.
      break;
  }
  return QStringLiteral(
      "Nie można odebrać praw ostatniemu aktywnemu administratorowi ponieważ nie został by nikt kto mógłby się "
      "zalogować do Tarvo-Administratora.");
}

bool DeleteUser(int ACode) {
  TNoDataRightsScope noRights;
  ShowWaitWindow(QStringLiteral("Sprawdzanie użytkownika..."));
  const THistory history = FindHistory(ACode);
  // Closed before any message appears, so the wait window does not stay up behind it.
  HideWaitWindow();
  if (history.Count < 0) {
    MsgError(QStringLiteral("Nie udało się sprawdzić historii użytkownika w tabeli %1. Użytkownik nie został skasowany.")
                 .arg(history.Table));
    return false;
  }
  if (history.Count > 0) {
    MsgWarning(QStringLiteral("Nie można skasować tego użytkownika ponieważ zmieniał i/lub dodał on w przeszłości %1 "
                              "rekord(ów) w tabeli %2")
                   .arg(history.Count)
                   .arg(history.Table));
    return false;
  }
  if (!UsableAdminRemains({ACode})) {
    MsgWarning(LastAdminMessage(TAccountChange::Delete));
    return false;
  }
  const QString code = QString::number(ACode);
  if (!SQL::BeginTransaction()) return false;
  try {
    // The user's portal permissions and functions go with the account.
    SQL::DeleteE(QStringLiteral("AUTH_USER_PERMS"), QStringLiteral("WHO=4 and WHO_ID=") + code, true);
    SQL::DeleteE(QStringLiteral("G_USERS_ASSIGNED_FUNCTION"), QStringLiteral("WHO=4 and WHO_ID=") + code, true);
    SQL::DeleteE(QStringLiteral("G_USERS"), QStringLiteral("CODE='") + code + u'\'', true);
    // A commit that returns false is turned into an exception, so it takes the same way out as a
    // failed delete: roll back, tell the user, return false.
    if (!SQL::Commit()) throw Exception(QStringLiteral("COMMIT"));
  } catch (const std::exception&) {
    SQL::RollBack();
    MsgError(QStringLiteral("Niepowodzenie podczas usuwania wybranego rekordu!"));
    return false;
  }
  return true;
}

bool SetAccountsActive(const QList<int>& ACodes, bool AActive, const QString& ACaption) {
  TNoDataRightsScope noRights;
  QString caption = ACaption;
  caption.remove(u'&');
  // Without this an empty list would run no update, commit nothing and still report success.
  if (ACodes.isEmpty()) return false;
  // Only switching off can cost the last administrator, so activation skips the count.
  if (!AActive && !UsableAdminRemains(ACodes)) {
    MsgWarning(LastAdminMessage(TAccountChange::Deactivate));
    return false;
  }
  if (!SQL::BeginTransaction()) return false;
  try {
    // All groups share one transaction: if a later one fails, the accounts changed by the earlier
    // ones go back too.
    for (const QString& in : InConditions(QStringLiteral("CODE"), ACodes)) {
      TUpdateInsertSQL b;
      b.Init();
      b.Put(QStringLiteral("ACCOUNT_ACTIVE"), AActive);
      // The two columns are written as opposites: activating sets ACCOUNT_ACTIVE and clears ARC,
      // deactivating does the reverse. This also means activation brings an archived account back.
      b.Put(QStringLiteral("ARC"), !AActive);
      b.UpdateE(QStringLiteral("G_USERS"), in, tfNoFooter);
    }
    if (!SQL::Commit()) throw Exception(QStringLiteral("COMMIT"));
  } catch (const std::exception&) {
    SQL::RollBack();
    MsgError(QStringLiteral("Wystąpił problem podczas wykonywania operacji [b]%1[/b]").arg(ACaption));
    return false;
  }
  MsgInfo(QStringLiteral("Operacja [b]%1[/b] zakończona powodzeniem.").arg(caption));
  return true;
}

// Must be asked before the value is written, because the count works on what the table holds now.
// Fields that play no part in the administrator condition pass without a query, and so do values
// that keep the condition met, such as USRTYPE "1" or ARC false.
bool CheckAccountEdit(int ACode, const QString& AField, const QString& AValue) {
  const QString field = AField.trimmed().toUpper();
  TAccountChange change = TAccountChange::Demote;
  if (field == QLatin1String("USRTYPE")) {
    if (AValue.trimmed() == QLatin1String("1")) return true;
    change = TAccountChange::Demote;
  } else if (field == QLatin1String("ARC")) {
    if (!Char2Bool(AValue)) return true;
    change = TAccountChange::Archive;
  } else if (field == QLatin1String("ACCOUNT_ACTIVE") || field == QLatin1String("DESKTOP_ACCESS")) {
    if (Char2Bool(AValue)) return true;
    change = TAccountChange::Deactivate;
  } else {
    return true;
  }
  if (UsableAdminRemains({ACode})) return true;
  MsgWarning(LastAdminMessage(change));
  return false;
}

bool UpdateUserAddress(int ACode, const QString& AField, const QString& AAddress) {
  const QString field = AField.trimmed().toUpper();
  // The field becomes a column name in the UPDATE, so only these two are let through. The
  // comparison is on the trimmed upper-case form: " phone" is accepted as PHONE.
  if (field != QLatin1String("EMAIL") && field != QLatin1String("PHONE")) {
    MsgError(QStringLiteral("(TframeAdminUser.AddressModification) Nieznane pole adresu: %1").arg(AField));
    return false;
  }
  // Enclosed whole (UPDATE_1 takes one enclosing pair as the quoting and
  // writes the rest as one text), so an address with apostrophes stays as typed.
  return UPDATE_1(QStringLiteral("G_USERS"), field, u'\'' + AAddress + u'\'', QStringLiteral("CODE=%1").arg(ACode));
}

}  // namespace UserAccounts
