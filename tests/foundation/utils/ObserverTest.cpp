/*
 * Checks that an observable calls its observers in order of registration and copes with changes to
 * its list, and that the exception classes report their own names and texts. The observer tests
 * share one log: each Recorder appends its number and the update type, so the vector shows who was
 * called and in what order. The exception test throws each class and catches it by the common
 * base.
 */
#include "foundation/utils/Core.Exceptions.h"
#include "foundation/utils/taObserver.h"

#include <gtest/gtest.h>

#include "tests/platform/sql/QStringPrint.h"

#include <functional>
#include <vector>

namespace {

// Keeps a reference to the log, so the vector must outlive the recorder. The entry is written
// before OnNotify runs, and a recorder that unregisters itself there is still logged.
struct Recorder : IObserver {
  Recorder(std::vector<std::pair<int, TUpdateType>>& ALog, int AId) : Log(ALog), Id(AId) {}
  void Notify(TUpdateType UpdateType) override {
    Log.emplace_back(Id, UpdateType);
    // Calling an empty std::function throws, hence the test for a callback first.
    if (OnNotify) OnNotify();
  }
  std::vector<std::pair<int, TUpdateType>>& Log;
  int Id;
  std::function<void()> OnNotify;
};

TEST(Observable, NotifiesOnceEachInRegistrationOrder) {
  std::vector<std::pair<int, TUpdateType>> log;
  Recorder a(log, 1), b(log, 2);
  TObservable obs;
  obs.RegisterObserver(&b);
  obs.RegisterObserver(&a);
  obs.RegisterObserver(&b);  // twice: still one entry
  obs.UnregisterObserver(nullptr);
  Recorder stranger(log, 3);
  obs.UnregisterObserver(&stranger);  // not registered: nothing changes
  EXPECT_EQ(obs.Count(), 2);

  // b was registered first, so 2 comes before 1. Its second registration neither adds a call nor
  // moves it behind a.
  obs.Notify(TUpdateType::utSystemUpdate);
  const std::vector<std::pair<int, TUpdateType>> expected{{2, TUpdateType::utSystemUpdate},
                                                          {1, TUpdateType::utSystemUpdate}};
  EXPECT_EQ(log, expected);

  log.clear();
  obs.UnregisterObserver(&b);
  obs.Notify(TUpdateType::utTimestampChange);
  EXPECT_EQ(log, (std::vector<std::pair<int, TUpdateType>>{{1, TUpdateType::utTimestampChange}}));
}

TEST(Observable, ObserversMayChangeTheListWhileNotified) {
  std::vector<std::pair<int, TUpdateType>> log;
  Recorder a(log, 1), b(log, 2), c(log, 3);
  TObservable obs;
  obs.RegisterObserver(&a);
  obs.RegisterObserver(&b);
  // The first one removes itself and the second, and adds a third.
  a.OnNotify = [&] {
    obs.UnregisterObserver(&a);
    obs.UnregisterObserver(&b);
    obs.RegisterObserver(&c);
  };
  obs.Notify(TUpdateType::utNotify);
  // b was removed before its turn and c joined during the round, so neither is called. The list as
  // changed counts from the next Notify on, where c alone is left.
  EXPECT_EQ(log, (std::vector<std::pair<int, TUpdateType>>{{1, TUpdateType::utNotify}}));
  log.clear();
  obs.Notify(TUpdateType::utNotify);
  EXPECT_EQ(log, (std::vector<std::pair<int, TUpdateType>>{{3, TUpdateType::utNotify}}));
}

TEST(Exceptions, ClassNamesMessagesAndBase) {
  auto check = [](auto&& raise, const char* name) {
    try {
      raise();
      ADD_FAILURE() << name;
    } catch (const Exception& e) {
      // The catch is by reference, so the object keeps its real class and ClassName can tell it
      // from the base.
      EXPECT_EQ(e.ClassName(), QString::fromLatin1(name));
      EXPECT_EQ(e.Message(), QStringLiteral("treść błędu"));
    }
  };
  check([] { throw EAPTransmissionError(QStringLiteral("treść błędu")); }, "EAPTransmissionError");
  check([] { throw EValidationError(QStringLiteral("treść błędu")); }, "EValidationError");
  check([] { throw EWarningException(QStringLiteral("treść błędu")); }, "EWarningException");
  check([] { throw EPermissionError(QStringLiteral("treść błędu")); }, "EPermissionError");
  EXPECT_EQ(PermissionErrorText("E_STUDENTS"), QStringLiteral("Brak uprawnień do modyfikacji tabeli E_STUDENTS"));
}

}  // namespace
