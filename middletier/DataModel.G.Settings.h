#pragma once
// The named settings of G_SETTINGS: global values (owner 0) and the logged-in
// user's own values, which override them. Loaded once on first use, kept in
// memory, written through at once.

#include "platform/core/DateTime.h"

#include <QMap>
#include <QString>

struct TSetting {
  int UserID = 0;  // 0 for a global value, else the owning user's code
  QString Name;
  QString Value;
};

using TSettingsDictionary = QMap<QString, TSetting>;

class TSettings {
public:
  TSettings() = delete;

  // Readers; a missing setting, or one whose value is empty, gives the default.
  static QString StrDef(const QString& AName, const QString& ADefault);
  static QString GetStr(const QString& AName) { return StrDef(AName, QString()); }
  // 0 when the value is no integer.
  static int IntDef(const QString& AName, int ADefault);
  static int GetInt(const QString& AName) { return IntDef(AName, -1); }
  // True when the value is the dialect's true character.
  static bool BoolDef(const QString& AName, bool ADefault);
  static bool GetBool(const QString& AName) { return BoolDef(AName, false); }
  // Either decimal separator; -1 when the value is no number.
  static double FloatDef(const QString& AName, double ADefault);
  static double GetFloat(const QString& AName) { return FloatDef(AName, -1); }
  // The server's current time when the value is no date-time, and in place of
  // a negative default. Asks the server for its time on every call.
  static TDateTime DateTimeDef(const QString& AName, TDateTime ADefault);
  static TDateTime GetDateTime(const QString& AName) { return DateTimeDef(AName, TDateTime(0)); }

  // Stores the value in the cache and in G_SETTINGS. A negative AUserID keeps
  // the owner of the setting already held, else the logged-in user owns it.
  static void SetValue(const QString& AName, const QString& AValue, int AUserID = -1);
  static void SetValue(const QString& AName, const char* AValue, int AUserID = -1) {
    SetValue(AName, QString::fromUtf8(AValue), AUserID);
  }
  static void SetValue(const QString& AName, int AValue, int AUserID = -1);
  static void SetValue(const QString& AName, bool AValue, int AUserID = -1);
  static void SetValue(const QString& AName, TDateTime AValue, int AUserID = -1);

  // Drops the cache and loads it again.
  static void Refresh();
  // Drops the cache (program end; a new login).
  static void Clear();

private:
  static TSettingsDictionary& Cache();
  static void LoadIfEmpty();
  // The non-empty value of a setting; false when there is none.
  static bool Value(const QString& AName, QString& AValue);
};

// The logged-in user's code as a number; 0 before the login.
int LoggedInUserCode();
