#pragma once
// The program's instance lock: a shared flock on one file in the user's
// runtime folder ($XDG_RUNTIME_DIR, the temporary folder when unset). It
// marks that a copy of the program runs; being shared, it never keeps a
// second copy from taking it too. Held from Acquire to Release or
// destruction.

#include <QString>

class TInstanceLock {
public:
  TInstanceLock() = default;
  ~TInstanceLock();
  TInstanceLock(const TInstanceLock&) = delete;
  TInstanceLock& operator=(const TInstanceLock&) = delete;

  // The file of the lock named AName ("Tarvo_Client" -> ".../Tarvo_Client.lock").
  static QString PathFor(const QString& AName);
  // Opens (creating) the file and takes the shared lock without waiting;
  // false when the file cannot be opened or locked.
  bool Acquire(const QString& AName);
  void Release();
  bool Held() const { return FFd >= 0; }
  const QString& Path() const { return FPath; }

private:
  int FFd = -1;
  QString FPath;
};
