#pragma once
// What the server link needs of the layers built after it. Each layer installs
// its implementation at start (AP::SetApplication, AP::SetSession); until then
// the defaults below stand: no user, configuration timestamp "0", the Firebird
// flag characters. The link reports to the user through the message seam of
// platform/core/Messages.h.

#include "platform/core/DateTime.h"

#include <QString>

// The application and its main window.
class IAPApplication {
public:
  virtual ~IAPApplication() = default;
  // Handles pending events (the default pumps Qt's event loop).
  virtual void ProcessMessages();
  // Asks the application to end; Terminated tells whether it was asked.
  virtual void Terminate() { FTerminated = true; }
  virtual bool Terminated() const { return FTerminated; }
  // Disables (true) or enables every MDI child window.
  virtual void LockMDIChildren(bool ALock) {}
  virtual void RepaintMainWindow() {}

private:
  bool FTerminated = false;
};

// The logged-in user, the settings, the dialect and the transactions.
class IAPSession {
public:
  virtual ~IAPSession() = default;
  // User: id sent in every request head ("0" before login), login data kept
  // for the re-login after a reconnect, the data-access template.
  virtual QString UserIDF() const { return QStringLiteral("0"); }
  virtual QString Login() const { return {}; }
  virtual QString Password() const { return {}; }
  virtual bool DoLogin(const QString& ALogin, const QString& APassword) { return false; }
  virtual int VerTemplCD() const { return 0; }
  // Settings: configuration timestamp (sent in every head) and time to restart.
  virtual QString TimeStamp() const { return FTimeStamp; }
  virtual void SetTimeStamp(const QString& AValue) { FTimeStamp = AValue; }
  virtual QString TimeToRestart() const { return FTimeToRestart; }
  virtual void SetTimeToRestart(const QString& AValue) { FTimeToRestart = AValue; }
  // Dialect flag characters.
  virtual QString CharTrue() const { return QStringLiteral("T"); }
  virtual QString CharFalse() const { return QStringLiteral("N"); }
  virtual bool ValidBool(const QString& AValue) const;
  virtual bool Char2Bool(const QString& AValue) const;
  // The dialect's text of midnight, put after a date.
  virtual QString ZeroTimeString() const { return QStringLiteral("00:00:00"); }
  // Rolls the open server transaction back (command "05") and clears
  // AP::InTransaction.
  virtual void RollBack();
  // The server's current time (command "42"); -1 when the reply is no "OK".
  virtual TDateTime GetServerTime();

private:
  QString FTimeStamp = QStringLiteral("0");
  QString FTimeToRestart;
};
