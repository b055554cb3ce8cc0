#pragma once
// The link's session as the shell keeps it: the configuration time stamp and
// the time to restart live in the settings (TTASettings::TimeStamp and
// TimeToRestart); the user, the login data and the dialect's letters are
// the current user's (TUserSession).

#include "security/taUser.h"

class TShellSession : public TUserSession {
public:
  QString TimeStamp() const override;
  void SetTimeStamp(const QString& AValue) override;
  QString TimeToRestart() const override;
  void SetTimeToRestart(const QString& AValue) override;
};
