#pragma once
// What the password windows and the workstation lock read of the
// administrator's settings. The shell's settings (TTASettings) are built
// after this folder, so the shell installs the source at start; until then
// the defaults below stand (no strict rules, no automatic lock, no mail).

#include <QString>
#include <functional>

struct TPasswordSettings {
  bool StrictPasswords = false;  // STRICT_PASSWORDS
  bool PassNonSimilar = false;   // REQ_NON_SIM_PASS
  bool PassUseStrong = false;    // PASS_USE_STRONG
  QString PassPrdDays;           // PASS_PRD_DAYS, days
  QString PassPrdMon;            // PASS_PRD_MON, months
  bool AutoLockApp = false;      // AUTO_LOCK_APP
  QString MailUser, MailFrom, SchoolName;
};

std::function<TPasswordSettings()>& PasswordSettingsSource();
TPasswordSettings PasswordSettings();
