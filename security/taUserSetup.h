#pragma once
// What the user settings window ("Ustawienia użytkownika") stores: the look
// of the application as the user's own settings, the e-mail address
// separator, the idle time before the workstation lock in G_USERS and the
// default login in the workstation's ini file.

#include <QString>
#include <functional>

// The administrator's "lock the workstation when idle" switch; the shell
// installs it at start. Unset: off.
inline std::function<bool()> AutoLockAppHook;

struct TUserSetupValues {
  bool PhotoAutoShow = true;
  QString LayoutColor;  // the colour keys as offered, "$00CAE3D8"
  QString LayoutGrid;
  bool NoGradients = false;
  bool OldSkin = false;
  QString MailSeparator;
  QString LockScreenMins;  // as typed; blank leaves it unchanged
  QString Login;           // as typed
  QString ShownLogin;      // as shown when the window opened
};

// The 17 colour names and their keys, in the order the two lists offer them.
struct TSkinColour {
  QString Name, Key;
};
const QList<TSkinColour>& SkinColours();
// The Polish plural of "minuta" for ACount.
QString MinutesWord(int ACount);

// Checks and stores the values for the logged-in user; AIniPath is the
// workstation's ini file. False, with its message, when the window must stay
// open (a lock time the administrator's switch does not allow, a lock time
// that is no number); a failed ini write is a warning and still true.
bool SaveUserSetup(const TUserSetupValues& AValues, const QString& AIniPath);
