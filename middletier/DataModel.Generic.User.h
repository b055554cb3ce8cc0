#pragma once
// A person of any kind addressed by kind and ID: the common view of students,
// teachers and system users that messages and portal functions use.

#include "foundation/tools/Tools.Convert.h"
#include "foundation/utils/StudyVector.h"

#include <QList>
#include <QString>
#include <compare>

struct TUserKey {
  int Who = -1;    // the kind: 1 student, 2 system user, 4 teacher, 6 candidate
  int WhoID = -1;  // ID of E_STUDENTS or E_TEACHERS, CODE of G_USERS

  // Who, "_", WhoID.
  QString AsString() const { return QString::number(Who) + QLatin1Char('_') + QString::number(WhoID); }
  auto operator<=>(const TUserKey&) const = default;
};

struct TUserDescriptor {
  QString Name;  // surname
  QString Forename;
  QString CardID;
  QString Email;
  QString Mobile;
  QString IDFiled;  // album number, teacher code or login
  bool Archival = false;
};

class TGenericUser {
public:
  TGenericUser() = default;
  TGenericUser(int AWho, int AWhoID) : UserKey{AWho, AWhoID} {}
  explicit TGenericUser(const TUserKey& AKey) : UserKey(AKey) {}
  TGenericUser(const TGenericUser&) = default;
  TGenericUser& operator=(const TGenericUser&) = default;
  virtual ~TGenericUser() = default;

  TUserKey UserKey;
  TUserDescriptor Descriptor;

  // A real person that can be written to: a key and every text but the card.
  bool Valid() const;
  // The recipient view of the messaging converters (TConvert.UserToAPMailUser).
  TRecipient ToRecipient() const;
};

struct TUserFunction {
  int ID = 0;                  // the portal function
  TStudyVector DidUnitVector;  // university, faculty and institute are used
  bool OwnStatsOnly = false;
};

class TGenericFunctionalUser : public TGenericUser {
public:
  using TGenericUser::TGenericUser;
  explicit TGenericFunctionalUser(const TGenericUser& AUser) : TGenericUser(AUser) {}
  QList<TUserFunction> AssignedFunction;
};
