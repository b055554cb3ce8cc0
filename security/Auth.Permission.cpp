/*
 * Grants and revokes permissions as rows of AUTH_USER_PERMS and runs the dialog in which they are
 * chosen. ChangePermission turns the kind of person into its number, collects the permissions and
 * the add or remove choice, and hands them to Apply, which handles one person and one permission
 * at a time. Apply counts the rows of a pair before it writes, so a repeated call finds nothing
 * left to do and the result covers real changes only.
 */
#include "security/Auth.Permission.h"

#include "Components/grids/DialogMultiType.h"
#include "foundation/sql/DbSQL.h"
#include "platform/core/Messages.h"

namespace {

const QString kTable = QStringLiteral("AUTH_USER_PERMS");

// For permission 7, person 120 and kind 1 this gives "PERMISSION_ID = 7 and WHO_ID = 120 and WHO =
// 1". The arguments are integers, so nothing needs quoting. The count, the delete and the error
// texts share it and so mean the same rows.
QString Held(int APermission, int AID, int AWho) {
  return QStringLiteral("PERMISSION_ID = %1 and WHO_ID = %2 and WHO = %3").arg(APermission).arg(AID).arg(AWho);
}

// The rows of one permission and person; -1 when the count failed.
int CountHeld(int APermission, int AID, int AWho) {
  // A failed count must not look like 0, because Apply would take 0 as "not held" and insert.
  if (!QUICK_Select(QStringLiteral("COUNT(*)"), kTable, Held(APermission, AID, AWho)) || !QUICK_OK) return -1;
  return QUICK_AsInteger(1, -1);
}

}  // namespace

int TPermission::UserTypeToWho(const QString& AUserType) {
  static const QStringList kinds = {QStringLiteral("student"), QStringLiteral("teacher"), QStringLiteral("recruit"),
                                    QStringLiteral("admin")};
  // The code is the position in the list plus one: " Teacher " is trimmed and lowered, found at 1
  // and gives 2. Reordering the list would change the meaning of stored WHO values; WhoToUserType
  // must match it.
  const qsizetype at = kinds.indexOf(AUserType.trimmed().toLower());
  return at < 0 ? 0 : int(at) + 1;
}

QString TPermission::WhoToUserType(int AWho) {
  switch (AWho) {
    case 1: return QStringLiteral("student");
    case 2: return QStringLiteral("teacher");
    case 3: return QStringLiteral("recruit");
    case 4: return QStringLiteral("admin");
  }
  return QString();
}

int TPermission::Apply(int AWho, const QList<int>& AIDs, const QList<int>& APermissions, bool AAdd) {
  int counter = 0;
  for (int id : AIDs) {
    for (int permission : APermissions) {
      // Counted afresh for each pair, so an ID listed twice finds the result of its first turn and
      // is not counted again.
      const int held = CountHeld(permission, id, AWho);
      if (held < 0) {
        MsgError(QStringLiteral("Nie udało się odczytać uprawnień osoby (%1)").arg(Held(permission, id, AWho)));
        continue;
      }
      if (AAdd && held == 0) {
        TUpdateInsertSQL b;
        b.Init();
        b.Put(QStringLiteral("PERMISSION_ID"), permission);
        b.Put(QStringLiteral("WHO_ID"), id);
        b.Put(QStringLiteral("WHO"), AWho);
        bool inserted = true;
        try {
          b.InsertE(kTable, tfNoFooter, false);  // a duplicate key is no error here
        } catch (const std::exception&) {
          // The exception does not tell a duplicate from another failure; the second count below
          // decides that.
          inserted = false;
        }
        if (inserted) {
          ++counter;
        } else if (CountHeld(permission, id, AWho) != 1) {
          // Not a row that another connection granted meanwhile: a real failure.
          MsgError(QStringLiteral("Nie udało się nadać uprawnienia (%1)").arg(Held(permission, id, AWho)));
        }
      } else if (!AAdd && held > 0) {
        // The condition covers all rows of the pair, yet the pair counts as one change.
        if (SQL::Delete(kTable, Held(permission, id, AWho))) ++counter;
      }
    }
  }
  return counter;
}

void TPermission::ChangePermission(const QString& AUserType, const QList<int>& AIDs) {
  const int who = UserTypeToWho(AUserType);
  auto choices = std::make_unique<TFilterChoices>();
  for (const auto& [id, name] : Choices(AUserType)) choices->push_back({QString::number(id), name, QString()});

  TFilterDialogComponent perm(QStringLiteral("PERM"));
  perm.Caption = QStringLiteral("Uprawnienia");
  perm.MinChoices = 1;
  perm.SetChoices(std::move(choices));
  TRadioDialogComponent add(QStringLiteral("ADD"));
  add.Caption = QStringLiteral("Dodaj");
  add.State = true;
  TRadioDialogComponent del(QStringLiteral("DEL"));
  del.Caption = QStringLiteral("Usuń");
  auto answers = TDialogMultiType::GetParams(QStringLiteral("Proszę wybrać uprawnienia"), {&perm, &add, &del},
                                             QStringLiteral("OK"), QStringLiteral("Anuluj"));
  if (!answers || !answers->isOK) return;

  QList<int> permissions;
  for (const QString& key : answers->GetFilterParams(QStringLiteral("PERM")).SelectedKeys) {
    bool ok = false;
    const int id = key.toInt(&ok);
    // A key that is not a number is dropped; toInt would otherwise deliver it as permission 0.
    if (ok) permissions << id;
  }
  // The "ADD" answer alone decides: not checked means remove.
  const bool adding = answers->GetRadioParams(QStringLiteral("ADD")).Checked;
  const int counter = Apply(who, AIDs, permissions, adding);
  MsgInfo(QStringLiteral("%1 poprawnie uprawnień: %2")
              .arg(adding ? QStringLiteral("Dodanych") : QStringLiteral("Usuniętych"))
              .arg(counter));
}

void TPermission::ChangePermission(const QString& AUserType, int AID) { ChangePermission(AUserType, QList<int>{AID}); }
