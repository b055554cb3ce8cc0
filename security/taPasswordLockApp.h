#pragma once
// The workstation lock "Blokada stanowiska" and the idle count that starts
// it. The lock is a child window laid over the main window's client area
// (a separate top-level window can neither be placed over the main window on
// Wayland nor kept there on X11); while it is shown every other top-level
// window is hidden. It closes only on the current password.

#include "Components/controls/LigForm.h"
#include "platform/ui/Classes.h"

#include <functional>
#include <memory>

class TLigLabel;
class TLigPanel;
class TLigEdit;
class TLigBitBtn;
class TTimer;

class TfrmPasswordLock : public TLigForm {
public:
  // AClient: the control the lock covers (the main window's client area).
  TfrmPasswordLock(TComponent* AOwner, TWinControl* AClient);
  QString ClassName() const override { return QStringLiteral("TfrmPasswordLock"); }
  void AfterConstruction() override;
  // Shows the lock over the client area until the password is typed; the
  // other top-level windows come back afterwards.
  int ShowModal() override;
  // Enter in the edit or "&OK": closes on the current password, otherwise
  // the warning "Niepoprawne hasło odblokowujące!". The edit is emptied and
  // keeps the focus either way.
  bool TryUnlock();

  TLigPanel* pMain = nullptr;
  TLigLabel *labInfo = nullptr, *labUser = nullptr, *lUser = nullptr;
  TLigEdit* ePassword = nullptr;
  TLigBitBtn* btnOK = nullptr;

private:
  void CenterPanel();
  TWinControl* FClient = nullptr;
};

// The main window's idle lock: a timer ticking once a second compares the
// cursor position with the last tick's and counts the seconds without a
// movement. With AUTO_LOCK_APP on and the user's LockScreenMins above 0, a
// count above LockScreenMins x 60 runs Lock. The main window owns it.
class TIdleLock {
public:
  using TCursorSource = std::function<TPoint()>;
  // AOwner owns the lock windows; AClient is the area they cover.
  TIdleLock(TComponent* AOwner, TWinControl* AClient, TCursorSource ACursor);
  ~TIdleLock();
  TIdleLock(const TIdleLock&) = delete;
  TIdleLock& operator=(const TIdleLock&) = delete;

  // One tick of the timer (also called by the timer itself).
  void Tick();
  // The command "Blokada stanowiska": stops the timer, shows the lock
  // modally, frees it and starts counting anew.
  void Lock();
  int IdleSeconds() const { return FIdle; }
  bool TimerRunning() const;
  // Seconds of idleness that lock, 0 when the automatic lock is off.
  int LockAfterSeconds() const;

private:
  TComponent* FOwner;
  TWinControl* FClient;
  TCursorSource FCursor;
  std::unique_ptr<TTimer> FTimer;
  TPoint FLast{};
  bool FHaveLast = false;
  int FIdle = 0;
  bool FLocking = false;
};
