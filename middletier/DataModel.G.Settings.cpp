/*
 * Keeps the named settings in one map for the whole process and exchanges them with the settings
 * gateway. The typed readers go through Value(), which loads the map when needed; the typed
 * writers turn their value into text and hand it to the text form of SetValue(). An empty map
 * counts as not loaded, so a load that yields nothing is tried again on the next access.
 */
#include "middletier/DataModel.G.Settings.h"

#include "foundation/sql/DbSQL.h"
#include "foundation/utils/DbConvert.h"
#include "middletier/Gateway.G.Settings.Factory.h"
#include "middletier/MiddleTier.Functions.h"

int LoggedInUserCode() {
  if (!SQLUserCodeHook) return 0;
  bool ok = false;
  const int code = SQLUserCodeHook().trimmed().toInt(&ok);
  return ok ? code : 0;
}

TSettingsDictionary& TSettings::Cache() {
  static TSettingsDictionary cache;
  return cache;
}

void TSettings::LoadIfEmpty() {
  if (!Cache().isEmpty()) return;
  if (auto gateway = TSettingsGatewayFactory::GetGateway()) Cache() = gateway->GetSettings(LoggedInUserCode());
}

void TSettings::Refresh() {
  Cache().clear();
  LoadIfEmpty();
}

void TSettings::Clear() { Cache().clear(); }

bool TSettings::Value(const QString& AName, QString& AValue) {
  LoadIfEmpty();
  const auto it = Cache().constFind(AName);
  if (it == Cache().constEnd() || it->Value.isEmpty()) return false;
  AValue = it->Value;
  return true;
}

QString TSettings::StrDef(const QString& AName, const QString& ADefault) {
  QString v;
  return Value(AName, v) ? v : ADefault;
}

int TSettings::IntDef(const QString& AName, int ADefault) {
  QString v;
  if (!Value(AName, v)) return ADefault;
  bool ok = false;
  const int n = v.trimmed().toInt(&ok);
  // The default stands in only for a missing or empty value: a stored "abc" gives 0 whatever
  // ADefault is.
  return ok ? n : 0;
}

bool TSettings::BoolDef(const QString& AName, bool ADefault) {
  QString v;
  return Value(AName, v) ? Char2Bool(v) : ADefault;
}

double TSettings::FloatDef(const QString& AName, double ADefault) {
  QString v;
  if (!Value(AName, v)) return ADefault;
  bool ok = false;
  const double d = CommaToDot(v.trimmed()).toDouble(&ok);
  return ok ? d : -1;
}

TDateTime TSettings::DateTimeDef(const QString& AName, TDateTime ADefault) {
  const TDateTime now = TFunctions::GetServerTime();
  QString v;
  if (!Value(AName, v)) return ADefault.Value() < 0 ? now : ADefault;
  // The -1 given here as fallback marks a text that does not read as a date-time.
  const TDateTime read = DBStrToDateTimeDef(v, TDateTime(-1));
  return read.Value() == -1 ? now : read;
}

void TSettings::SetValue(const QString& AName, const QString& AValue, int AUserID) {
  // Has to come before the insert: a single entry in an unloaded map would make it look loaded and
  // keep the stored settings out.
  LoadIfEmpty();
  const QString name = AName.trimmed();
  int owner = AUserID;
  if (owner < 0) {
    const auto it = Cache().constFind(name);
    owner = it != Cache().constEnd() ? it->UserID : LoggedInUserCode();
  }
  const TSetting setting{owner, name, AValue.trimmed()};
  Cache().insert(name, setting);
  // Without a gateway the new value lives in memory only, until the cache is dropped.
  if (auto gateway = TSettingsGatewayFactory::GetGateway()) gateway->SaveSettings(setting);
}

void TSettings::SetValue(const QString& AName, int AValue, int AUserID) {
  SetValue(AName, QString::number(AValue), AUserID);
}

void TSettings::SetValue(const QString& AName, bool AValue, int AUserID) { SetValue(AName, Bool2Char(AValue), AUserID); }

void TSettings::SetValue(const QString& AName, TDateTime AValue, int AUserID) {
  SetValue(AName, SQLDateTime(AValue), AUserID);
}
