#pragma once
// Granting and revoking portal permissions (AUTH_USER_PERMS) for a list of
// persons of one kind: a dialog of the permissions meant for that kind,
// "Dodaj" or "Usuń", then one row per permission and person.

#include <QList>
#include <QPair>
#include <QString>

class TPermission {
public:
  TPermission() = delete;

  // "student" 1, "teacher" 2, "recruit" 3, "admin" 4 (letter case ignored);
  // any other text 0. WhoToUserType maps back (empty for another value).
  static int UserTypeToWho(const QString& AUserType);
  static QString WhoToUserType(int AWho);
  // The permissions of the permission dictionary meant for AUserType (letter
  // case ignored): ID and name, in the dictionary's order.
  static QList<QPair<int, QString>> Choices(const QString& AUserType);

  // The dialog and the writes for the persons AIDs of kind AUserType; the
  // counter is shown at the end. Nothing happens on Cancel.
  static void ChangePermission(const QString& AUserType, const QList<int>& AIDs);
  static void ChangePermission(const QString& AUserType, int AID);

  // The writes alone: APermissions granted (AAdd) or revoked for every person
  // of AIDs of kind AWho. A permission a person holds already (also one that
  // another connection granted meanwhile) is not granted again, one the
  // person does not hold is not revoked; neither is counted. Errors are
  // reported and the next permission is tried. The number of changes.
  static int Apply(int AWho, const QList<int>& AIDs, const QList<int>& APermissions, bool AAdd);
};
