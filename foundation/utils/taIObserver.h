#pragma once
// The receiver of the server notices that the link passes on.

enum class TUpdateType { utNotify, utSystemUpdate, utTimestampChange };

class IObserver {
public:
  virtual ~IObserver() = default;
  virtual void Notify(TUpdateType UpdateType) = 0;
};
