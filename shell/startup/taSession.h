#pragma once
// The link's session as the shell keeps it: the configuration time stamp and
// the time to restart live in the settings (TTASettings::TimeStamp and
// TimeToRestart). The login builds on it.

#include "foundation/link/DbAP_Hooks.h"

class TShellSession : public IAPSession {
public:
  QString TimeStamp() const override;
  void SetTimeStamp(const QString& AValue) override;
  QString TimeToRestart() const override;
  void SetTimeToRestart(const QString& AValue) override;
};
