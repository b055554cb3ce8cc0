#include "foundation/utils/taObserver.h"

#include <algorithm>

TObservable::~TObservable() { FObservers.clear(); }

void TObservable::RegisterObserver(IObserver* Observer) {
  if (!Observer) return;
  if (std::find(FObservers.begin(), FObservers.end(), Observer) == FObservers.end()) FObservers.push_back(Observer);
}

void TObservable::UnregisterObserver(IObserver* Observer) {
  auto it = std::find(FObservers.begin(), FObservers.end(), Observer);
  if (it != FObservers.end()) FObservers.erase(it);
}

void TObservable::Notify(TUpdateType UpdateType) {
  // A copy taken at the start: observers may change the list from inside
  // their Notify without invalidating this loop.
  const auto snapshot = FObservers;
  for (const auto& observer : snapshot) {
    if (std::find(FObservers.begin(), FObservers.end(), observer) != FObservers.end()) observer->Notify(UpdateType);
  }
}
