#pragma once
// The clock behind timers, tick counts and sleeps. Normally Qt's timers and
// the monotonic clock; tests put a manual clock in its place and advance it.

#include <cstdint>
#include <functional>
#include <map>

class ITimerService {
public:
  virtual ~ITimerService() = default;
  // Starts a repeating timer; returns its id (never 0).
  virtual int Start(int AIntervalMs, std::function<void()> ATick) = 0;
  virtual void Stop(int AId) = 0;
  // Milliseconds since an arbitrary start.
  virtual std::uint64_t Now() = 0;
  virtual void Sleep(int AMs) = 0;
};

// The service in use; SetTimerService(nullptr) goes back to the real one.
ITimerService& TimerService();
void SetTimerService(ITimerService* AService);

std::uint32_t GetTickCount();
void Sleep(int AMs);

// A clock that moves only when told. Advance fires every timer that falls due
// on the way, in the order of their due times (then of their starting).
class TManualClock : public ITimerService {
public:
  int Start(int AIntervalMs, std::function<void()> ATick) override;
  void Stop(int AId) override;
  std::uint64_t Now() override { return FNow; }
  void Sleep(int AMs) override { Advance(AMs); }
  void Advance(int AMs);
  int ActiveTimers() const { return int(FTimers.size()); }

private:
  struct TEntry {
    int Interval;
    std::uint64_t Due;
    std::function<void()> Tick;
  };
  std::uint64_t FNow = 0;
  int FNextId = 1;
  std::map<int, TEntry> FTimers;
};
