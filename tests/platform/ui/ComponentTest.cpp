// Ownership, names, loading and free notification of components.
#include <gtest/gtest.h>

#include <QStringList>

#include "platform/ui/Classes.h"

namespace {

// Logs its life into a shared list.
class TLogged : public TComponent {
public:
  TLogged(TComponent* AOwner, QStringList* ALog, const QString& AName) : TComponent(AOwner), FLog(ALog) {
    SetName(AName);
  }
  ~TLogged() override { FLog->append(QStringLiteral("free ") + Name()); }
  void AfterConstruction() override { FLog->append(QStringLiteral("created ") + Name() + QStringLiteral(" ") + Kind()); }
  void BeforeDestruction() override { FLog->append(QStringLiteral("before ") + Name()); }
  virtual QString Kind() const { return QStringLiteral("base"); }
  TComponent* Seen = nullptr;

protected:
  void Loaded() override { FLog->append(QStringLiteral("loaded ") + Name() + (Loading() ? " still" : "")); }
  void Notification(TComponent* AComponent, TOperation AOperation) override {
    TComponent::Notification(AComponent, AOperation);
    if (AOperation == opRemove && AComponent == Seen) {
      FLog->append(Name() + QStringLiteral(" saw ") + AComponent->Name() + QStringLiteral(" go"));
      Seen = nullptr;
    }
  }

private:
  QStringList* FLog;
};

class TDerived : public TLogged {
public:
  using TLogged::TLogged;
  QString Kind() const override { return QStringLiteral("derived"); }
};

TEST(Component, OwnerFreesOwnedInReverseOrderAndChildrenLeaveTheirOwner) {
  QStringList log;
  auto* root = Make<TLogged>(nullptr, &log, QStringLiteral("root"));
  auto* a = Make<TLogged>(root, &log, QStringLiteral("a"));
  Make<TLogged>(root, &log, QStringLiteral("b"));
  Make<TLogged>(a, &log, QStringLiteral("a1"));
  auto* c = Make<TLogged>(root, &log, QStringLiteral("c"));
  ASSERT_EQ(root->ComponentCount(), 3);
  EXPECT_EQ(c->ComponentIndex(), 2);

  c->Free();
  EXPECT_EQ(root->ComponentCount(), 2);
  log.clear();
  root->Free();
  // The owner's own destructor runs first, then its components go, last first.
  EXPECT_EQ(log, (QStringList{"before root", "free root", "before b", "free b", "before a", "free a", "before a1",
                              "free a1"}));
}

TEST(Component, TwoPhaseCreationDispatchesToTheMostDerivedClass) {
  QStringList log;
  auto* d = Make<TDerived>(nullptr, &log, QStringLiteral("d"));
  EXPECT_EQ(log, QStringList{"created d derived"});
  d->Free();
}

TEST(Component, NamesAreIdentifiersAndUniquePerOwnerIgnoringCase) {
  QStringList log;
  auto* root = Make<TLogged>(nullptr, &log, QStringLiteral("root"));
  auto* x = Make<TLogged>(root, &log, QStringLiteral("edtName"));
  EXPECT_EQ(root->FindComponent(QStringLiteral("EDTNAME")), x);
  EXPECT_EQ(root->FindComponent(QStringLiteral("missing")), nullptr);

  struct TCase {
    const char* Name;
    bool Valid;
  } cases[] = {{"edtname", false}, {"1abc", false}, {"a b", false}, {"ab_1", true}, {"", true}};
  for (const auto& tc : cases) {
    auto* y = Make<TLogged>(root, &log, QStringLiteral("other"));
    if (tc.Valid)
      EXPECT_NO_THROW(y->SetName(QString::fromLatin1(tc.Name))) << tc.Name;
    else
      EXPECT_THROW(y->SetName(QString::fromLatin1(tc.Name)), EComponentError) << tc.Name;
    y->Free();
  }
  // Other owners may use the same name.
  auto* other = Make<TLogged>(nullptr, &log, QStringLiteral("root2"));
  EXPECT_NO_THROW(Make<TLogged>(other, &log, QStringLiteral("edtName")));
  other->Free();
  root->Free();
}

TEST(Component, EndLoadingCallsLoadedOnceTheWholeTreeIsBuilt) {
  QStringList log;
  auto* form = Make<TLogged>(nullptr, &log, QStringLiteral("form"));
  form->BeginLoading();
  auto* panel = Make<TLogged>(form, &log, QStringLiteral("panel"));
  Make<TLogged>(panel, &log, QStringLiteral("edit"));
  EXPECT_TRUE(panel->Loading());
  log.clear();
  form->EndLoading();
  EXPECT_EQ(log, (QStringList{"loaded form", "loaded panel", "loaded edit"}));
  EXPECT_FALSE(panel->Loading());
  // Components made later are not loading.
  auto* late = Make<TLogged>(form, &log, QStringLiteral("late"));
  EXPECT_FALSE(late->Loading());
  form->Free();
}

TEST(Component, FreeNotificationReachesTheWatcherOnceAndTheWeakRefClears) {
  QStringList log;
  auto* watcher = Make<TLogged>(nullptr, &log, QStringLiteral("watcher"));
  auto* menu = Make<TLogged>(nullptr, &log, QStringLiteral("menu"));
  watcher->Seen = menu;
  menu->FreeNotification(watcher);
  TWeakRef<TLogged> ref(menu);
  EXPECT_EQ(ref.Get(), menu);
  log.clear();
  menu->Free();
  EXPECT_EQ(log, (QStringList{"before menu", "free menu", "watcher saw menu go"}));
  EXPECT_EQ(watcher->Seen, nullptr);
  EXPECT_EQ(ref.Get(), nullptr);
  // The watcher going first must not leave the other with a dangling entry.
  auto* m2 = Make<TLogged>(nullptr, &log, QStringLiteral("m2"));
  m2->FreeNotification(watcher);
  watcher->Free();
  m2->Free();
}

TEST(Component, ComponentsIndexOutOfRangeRaises) {
  QStringList log;
  auto* root = Make<TLogged>(nullptr, &log, QStringLiteral("root"));
  EXPECT_THROW(root->Components(0), EComponentError);
  root->Free();
}

TEST(Geometry, RectanglesIntersectAndMove) {
  EXPECT_EQ(IntersectRect(Rect(0, 0, 10, 10), Rect(5, 5, 20, 20)), Rect(5, 5, 10, 10));
  EXPECT_TRUE(IntersectRect(Rect(0, 0, 10, 10), Rect(10, 0, 20, 10)).IsEmpty());
  EXPECT_EQ(OffsetRect(Rect(1, 2, 3, 4), 10, -2), Rect(11, 0, 13, 2));
  EXPECT_TRUE(Rect(0, 0, 5, 5).Contains(Point(4, 4)));
  EXPECT_FALSE(Rect(0, 0, 5, 5).Contains(Point(5, 4)));
}

}  // namespace
