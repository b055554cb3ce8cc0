#pragma once
// A list of observers told about server-side changes, in the order in which
// they registered. Observers are not owned: one unregisters itself before it
// is destroyed (the main window does so when it closes).

#include "foundation/utils/taIObserver.h"

#include <vector>

class TObservable {
public:
  TObservable() = default;
  ~TObservable();
  TObservable(const TObservable&) = delete;
  TObservable& operator=(const TObservable&) = delete;

  // Adds the observer unless it is registered already.
  void RegisterObserver(IObserver* Observer);
  // Removes the observer; nothing when it is not registered.
  void UnregisterObserver(IObserver* Observer);
  // Tells every observer registered when the call starts. An observer that
  // unregisters itself (or another) meanwhile is not called once removed;
  // one registered meanwhile waits for the next notice.
  void Notify(TUpdateType UpdateType);

  int Count() const { return static_cast<int>(FObservers.size()); }

private:
  std::vector<IObserver*> FObservers;
};
