#pragma once
// The user working at this workstation: who logged in, the rights templates,
// the password dates, the layout string. One current user lives for the
// whole run; it is the server link's session (user id in every request
// head, the stored login for the re-login after a reconnect) and fills the
// audit columns' user code and the service tickets' owner.

#include <QByteArray>
#include <QList>
#include <QString>
#include <memory>

#include "foundation/link/DbAP_Hooks.h"
#include "middletier/DataModel.Generic.User.h"
#include "platform/core/DateTime.h"
#include "security/taUserFuncRights.h"

class TUser {
public:
  TUser();
  ~TUser();
  TUser(const TUser&) = delete;
  TUser& operator=(const TUser&) = delete;

  QString sUserCode;
  QString VerTempl_CD;
  QString HorTempl_CD;
  QString UsrType;
  QString Login;
  QString FirstName;
  QString SurName;
  QString Office;
  QString UserSetup;
  QString LocalIP;
  QString LocalHashIP;
  QString OuterHashIP;
  std::unique_ptr<TUserFuncRights> FuncRights;
  QString Password;
  TDateTime PassLastMdf;
  bool ForcePassChange = false;
  int LockScreenMins = 0;
  bool PhotoAutoShow = true;
  int SkinMainColor = 13296600;
  int SkinGridColor = 0;
  bool NoGradients = false;
  bool OldSkin = false;
  QString UserIDF = QStringLiteral("0");

  // CODE as a number, 0 when it is none.
  int UserCode() const;
  bool IsAdmin() const { return UsrType == QLatin1String("1"); }

  // Logs in with command "01" and reads the user's row and function rights.
  // True only when the server accepted the login, the row was read and the
  // rights were loaded whole; on false the typed password is forgotten.
  bool DoLogin(const QString& ALogin, const QString& APass);
  // The current user through the user gateway; null when it is not set up.
  std::unique_ptr<TGenericUser> GetUser() const;
  TUserKey GetUserKey() const { return {2, UserCode()}; }
  // Reads SETUP anew into UserSetup; true on an "OK" reply.
  bool ReadSetup();
  // Takes the in-memory layout string as UserSetup and stores it as SETUP.
  bool WriteSetup();

private:
  void ReadLocalAddress();
  bool ReadUserRow();
};

// The one current user.
TUser& CurrentUser();
// Starts anew with an empty user (program start; tests between logins).
void ResetCurrentUser();

// The program version text sent at login: the first three numbers of the
// program's version joined by "."; the shell sets it at start.
extern QString ProgramVersionText;

// The server link's session over the current user; the dialect's letters
// come from the SQL dialect driver.
class TUserSession : public IAPSession {
public:
  QString UserIDF() const override;
  QString Login() const override;
  QString Password() const override;
  bool DoLogin(const QString& ALogin, const QString& APassword) override;
  int VerTemplCD() const override;
  QString CharTrue() const override;
  QString CharFalse() const override;
  bool Char2Bool(const QString& AValue) const override;
  QString ZeroTimeString() const override;
};

// Installs the current user into the lower layers: the audit user code, the
// local address number, the service tickets' owner. RemoveUserHooks undoes it.
void InstallUserHooks();
void RemoveUserHooks();

// ---------------------------------------------------------------- fingerprint

// One row of the workstation's network interface table.
struct TNetAdapter {
  int OperStatus = 0;  // 5: operational
  QString Description;
  QByteArray Address;  // the physical address bytes
  int Type = 0;        // 6 Ethernet, 37 ATM, 71 IEEE 802.11, 144 IEEE 1394
};

// The adapters of this machine (getifaddrs): only those backed by a device,
// so virtual interfaces (docker0, veth, bridges, tun) never enter.
QList<TNetAdapter> ReadNetAdapters();
// The fingerprint of an adapter table, scrambled with AKey.
QString GetWorkstationFingerprint(const QList<TNetAdapter>& AAdapters, const QString& AKey);
// The fingerprint of this machine with the workstation's key.
QString GetWorkstationFingerprint();
// Each hex pair XOR the key's entry at its position mod 32; empty for an odd
// length (with an error box) or a character outside "0123456789ABCDEF".
QString FingX(const QString& ASource, const QString& AKey);
QString FingX(const QString& ASource);

// The scramble key: 32 characters whose even-numbered entries are below 256.
// The workstation's setting ([HOST] FP_KEY of the ini file) replaces the
// built-in key when it is such a key.
const QString& BuiltInFingerprintKey();
QString FingerprintKey();
void SetFingerprintKey(const QString& AKey);
void LoadFingerprintKey(const QString& AIniPath);
// The fingerprint computed once for the run (at first use).
const QString& WorkstationFingerprint();
void ClearWorkstationFingerprint();
