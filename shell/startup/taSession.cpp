/*
 * Each accessor uses the settings object while TASettings() gives one and otherwise falls back to
 * the IAPSession base, so a value set before then goes to the base setter and is not carried over
 * here.
 */
#include "shell/startup/taSession.h"

#include "shell/settings/taSettings.h"

QString TShellSession::TimeStamp() const {
  return TASettings() ? TASettings()->TimeStamp : IAPSession::TimeStamp();
}
void TShellSession::SetTimeStamp(const QString& AValue) {
  if (TASettings()) TASettings()->TimeStamp = AValue;
  else IAPSession::SetTimeStamp(AValue);
}
QString TShellSession::TimeToRestart() const {
  return TASettings() ? TASettings()->TimeToRestart : IAPSession::TimeToRestart();
}
void TShellSession::SetTimeToRestart(const QString& AValue) {
  if (TASettings()) TASettings()->TimeToRestart = AValue;
  else IAPSession::SetTimeToRestart(AValue);
}
