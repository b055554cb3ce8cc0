/*
 * Asks the installed source anew on each call and caches nothing, so a caller holds a snapshot.
 */
#include "security/taPasswordSettings.h"

std::function<TPasswordSettings()>& PasswordSettingsSource() {
  static std::function<TPasswordSettings()> source;
  return source;
}

TPasswordSettings PasswordSettings() {
  const auto& source = PasswordSettingsSource();
  return source ? source() : TPasswordSettings();
}
