/*
 * One replaceable source of time: the free functions go through TimerService, which picks the
 * installed service or else the Qt one. Qt timers tick from the event loop, while the manual clock
 * runs its ticks inside Advance.
 */
#include "platform/ui/Timers.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>
#include <memory>

namespace {

class TRealTimers : public ITimerService {
public:
  int Start(int AIntervalMs, std::function<void()> ATick) override {
    auto t = std::make_unique<QTimer>();
    t->setInterval(AIntervalMs);
    QObject::connect(t.get(), &QTimer::timeout, t.get(), std::move(ATick));
    t->start();
    const int id = FNextId++;
    FTimers[id] = std::move(t);
    return id;
  }
  void Stop(int AId) override {
    auto it = FTimers.find(AId);
    if (it == FTimers.end()) return;
    it->second->stop();
    // A timer may be stopped from its own tick: delete it later.
    it->second.release()->deleteLater();
    FTimers.erase(it);
  }
  std::uint64_t Now() override {
    // Counting starts at the first call, so the first result is about 0.
    static QElapsedTimer clock = [] {
      QElapsedTimer c;
      c.start();
      return c;
    }();
    return std::uint64_t(clock.elapsed());
  }
  void Sleep(int AMs) override {
    if (AMs > 0) QThread::msleep(AMs);
  }

private:
  int FNextId = 1;
  std::map<int, std::unique_ptr<QTimer>> FTimers;
};

TRealTimers& Real() {
  static TRealTimers real;
  return real;
}

// Not owned: an installed service must stay alive until it is replaced.
ITimerService* GService = nullptr;

}  // namespace

ITimerService& TimerService() { return GService ? *GService : Real(); }
void SetTimerService(ITimerService* AService) { GService = AService; }

// The cut to 32 bits wraps around after about 49.7 days.
std::uint32_t GetTickCount() { return std::uint32_t(TimerService().Now()); }
void Sleep(int AMs) { TimerService().Sleep(AMs); }

int TManualClock::Start(int AIntervalMs, std::function<void()> ATick) {
  const int id = FNextId++;
  // An interval below 1 becomes 1; with 0 the due time would not move and Advance would loop
  // forever.
  FTimers[id] = TEntry{AIntervalMs > 0 ? AIntervalMs : 1, FNow + std::uint64_t(AIntervalMs > 0 ? AIntervalMs : 1),
                       std::move(ATick)};
  return id;
}

void TManualClock::Stop(int AId) { FTimers.erase(AId); }

// Timers of 10 and 15 ms started at 0 fire at 10, 15, 20, 30 and 30 during Advance(30); at the tie
// the lower id goes first.
void TManualClock::Advance(int AMs) {
  const std::uint64_t target = FNow + std::uint64_t(AMs > 0 ? AMs : 0);
  while (true) {
    int next = 0;
    std::uint64_t due = 0;
    for (auto& [id, e] : FTimers)
      if (e.Due <= target && (next == 0 || e.Due < due)) {
        next = id;
        due = e.Due;
      }
    if (next == 0) break;
    FNow = due;
    TEntry& e = FTimers[next];
    // Moved on before the tick, because e may be gone afterwards.
    e.Due += std::uint64_t(e.Interval);
    auto tick = e.Tick;  // the tick may stop (erase) its own timer
    tick();
  }
  FNow = target;
}
