#pragma once
// The audit columns of one row (CREATE_USER, CREATE_TIME, CHANGE_USER,
// CHANGE_TIME) as a domain object carries them.

#include "platform/core/DateTime.h"

#include <QString>

class TFooter {
public:
  int CreateUser = 0;  // CODE of G_USERS
  TDateTime CreateTime;
  int ChangeUser = 0;
  TDateTime ChangeTime;

  // "forename name" of the user, "---" when there is none.
  QString GetCreateUserRep() const { return UserRep(CreateUser); }
  QString GetChangeUserRep() const { return UserRep(ChangeUser); }
  // The time in the default date-time form, "---" for 0.
  QString GetCreateTimeRep() const { return TimeRep(CreateTime); }
  QString GetChangeTimeRep() const { return TimeRep(ChangeTime); }
  bool WasChanged() const { return ChangeTime.Value() != CreateTime.Value(); }

private:
  static QString UserRep(int ACode);
  static QString TimeRep(TDateTime AValue);
};
