// Ownership, names, loading and free notification of components.
#include <gtest/gtest.h>

#include <QStringList>
#include <vector>

#include "platform/ui/Classes.h"

namespace {

// Logs its life into a shared list.
class TLogged : public TComponent {
public:
  // SetName runs in the constructor, so the "created" entry written later by AfterConstruction
  // already has the name. ALog must outlive the component, because the destructor still appends to
  // it.
  TLogged(TComponent* AOwner, QStringList* ALog, const QString& AName) : TComponent(AOwner), FLog(ALog) {
    SetName(AName);
  }
  // Name() can still be read here because the TComponent part is destroyed after this body.
  ~TLogged() override { FLog->append(QStringLiteral("free ") + Name()); }
  // Kind() is virtual. A call from the TLogged constructor would log "base" even for a TDerived,
  // so the logged kind shows that this hook runs once the object is complete.
  void AfterConstruction() override { FLog->append(QStringLiteral("created ") + Name() + QStringLiteral(" ") + Kind()); }
  void BeforeDestruction() override { FLog->append(QStringLiteral("before ") + Name()); }
  virtual QString Kind() const { return QStringLiteral("base"); }
  TComponent* Seen = nullptr;

protected:
  // The suffix exposes the order inside EndLoading. The expected lists hold no " still", so the
  // loading flag has to be cleared before this is called.
  void Loaded() override { FLog->append(QStringLiteral("loaded ") + Name() + (Loading() ? " still" : "")); }
  void Notification(TComponent* AComponent, TOperation AOperation) override {
    TComponent::Notification(AComponent, AOperation);
    // Seen is a plain pointer that this class doesn't own, so it must be dropped when its target
    // goes. The target's name is read here, which requires the notice to come while its TComponent
    // part is still alive.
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
  // The count is 3 and not 4 because a1 belongs to a, not to root.
  ASSERT_EQ(root->ComponentCount(), 3);
  EXPECT_EQ(c->ComponentIndex(), 2);

  // Freeing an owned component directly must take it off root's list, or root->Free() would free
  // it a second time.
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
  // The kind reads "derived", which a virtual call made during base construction could not give.
  EXPECT_EQ(log, QStringList{"created d derived"});
  d->Free();
}

TEST(Component, NamesAreIdentifiersAndUniquePerOwnerIgnoringCase) {
  QStringList log;
  auto* root = Make<TLogged>(nullptr, &log, QStringLiteral("root"));
  auto* x = Make<TLogged>(root, &log, QStringLiteral("edtName"));
  EXPECT_EQ(root->FindComponent(QStringLiteral("EDTNAME")), x);
  EXPECT_EQ(root->FindComponent(QStringLiteral("missing")), nullptr);

  // With "edtName" already owned by root, "edtname" clashes by case folding, "1abc" starts with a
  // digit and "a b" holds a space. "ab_1" is a valid identifier, and an empty name is allowed.
  struct TCase {
    const char* Name;
    bool Valid;
  } cases[] = {{"edtname", false}, {"1abc", false}, {"a b", false}, {"ab_1", true}, {"", true}};
  for (const auto& tc : cases) {
    // The name "other" is used again on each pass, so y must be freed at the end of the loop.
    // Otherwise the next construction would itself raise a name clash.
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

// An owner of many components finds them as a walk of its list would, through
// renames, frees and moves to another owner.
TEST(Component, ManyOwnedAreFoundByNameAsTheListWalkFindsThem) {
  QStringList log;
  auto* root = Make<TLogged>(nullptr, &log, QStringLiteral("root"));
  auto* other = Make<TLogged>(nullptr, &log, QStringLiteral("other"));
  std::vector<TLogged*> owned;
  // Indexes 3, 10, 17, 24, 31 and 38 get no name, so the list mixes named and unnamed components.
  // The index in owned matches the number in the name: owned[5] is edt5.
  for (int i = 0; i < 40; ++i)
    owned.push_back(Make<TLogged>(root, &log, i % 7 == 3 ? QString() : QStringLiteral("edt%1").arg(i)));
  owned.push_back(Make<TLogged>(root, &log, QStringLiteral("Key")));
  owned.push_back(Make<TLogged>(root, &log, QStringLiteral("s_mall")));
  // The plain reference for FindComponent: the first match in list order, ignoring case. An empty
  // name finds nothing, although root does own unnamed components.
  const auto walk = [](const TComponent* AOwner, const QString& AName) -> TComponent* {
    if (AName.isEmpty()) return nullptr;
    for (int i = 0; i < AOwner->ComponentCount(); ++i)
      if (AOwner->Components(i)->Name().compare(AName, Qt::CaseInsensitive) == 0) return AOwner->Components(i);
    return nullptr;
  };
  // Compares FindComponent with the walk on both owners, so a stale entry left behind by a rename,
  // free or move shows up as a difference. AStep tells in the failure message which stage broke.
  const auto check = [&](const char* AStep) {
    // Other cases, names never given, and letters outside ASCII that fold
    // onto ASCII ones (the Kelvin sign, the long s).
    const QStringList names = {"edt0",   "EDT1",     "Edt39",   "edt3",   "edt40", "edt",         "KEY",
                               "\u212Aey", "\u017F_mall", "S_MALL", "renamed", "RENAMED2", "",       "edt0 "};
    for (const QString& name : names) {
      EXPECT_EQ(root->FindComponent(name), walk(root, name)) << AStep << ": " << qPrintable(name);
      EXPECT_EQ(other->FindComponent(name), walk(other, name)) << AStep << ": " << qPrintable(name);
    }
  };
  check("made");
  EXPECT_EQ(root->FindComponent(QStringLiteral("EDT1")), owned[1]);
  EXPECT_EQ(root->FindComponent(QStringLiteral("key")), owned[40]);

  // The old name edt0 must stop matching and the new one must match. The next line names a
  // component that had no name before.
  owned[0]->SetName(QStringLiteral("renamed"));
  owned[3]->SetName(QStringLiteral("Renamed2"));
  // Changing just the case of its own name must not count as a clash with itself.
  owned[1]->SetName(QStringLiteral("EDT1"));
  // A refused rename must leave the old name in force, which the next line confirms.
  EXPECT_THROW(owned[2]->SetName(QStringLiteral("RENAMED")), EComponentError);
  EXPECT_EQ(owned[2]->Name(), QStringLiteral("edt2"));
  check("renamed");
  EXPECT_EQ(root->FindComponent(QStringLiteral("edt0")), nullptr);
  EXPECT_EQ(root->FindComponent(QStringLiteral("renamed")), owned[0]);

  // owned[5] dangles from here on and isn't used again. Its name becomes free, as does edt6 once
  // owned[6] loses its name, so both can be given to new components below.
  owned[5]->Free();
  owned[6]->SetName(QString());
  check("freed");
  EXPECT_NO_THROW(Make<TLogged>(root, &log, QStringLiteral("edt5")));
  EXPECT_NO_THROW(Make<TLogged>(root, &log, QStringLiteral("EDT6")));

  // Moves owned[7] from root to other, so its name has to leave one lookup and enter the other.
  // The twenty components added next make other a large owner too.
  other->InsertComponent(owned[7]);
  for (int i = 0; i < 20; ++i) Make<TLogged>(other, &log, QStringLiteral("o%1").arg(i));
  check("moved");
  EXPECT_EQ(other->FindComponent(QStringLiteral("EDT7")), owned[7]);
  EXPECT_EQ(root->FindComponent(QStringLiteral("edt7")), nullptr);
  // "O3" clashes with o3 when case is ignored. The refused insert must leave loose without an
  // owner, which is why it is freed by hand.
  auto* loose = Make<TLogged>(nullptr, &log, QStringLiteral("O3"));
  EXPECT_THROW(other->InsertComponent(loose), EComponentError);
  EXPECT_EQ(loose->Owner(), nullptr);
  loose->Free();
  EXPECT_NO_THROW(Make<TLogged>(root, &log, QStringLiteral("edt7")));
  check("back");
  other->Free();
  root->Free();
}

TEST(Component, EndLoadingCallsLoadedOnceTheWholeTreeIsBuilt) {
  QStringList log;
  auto* form = Make<TLogged>(nullptr, &log, QStringLiteral("form"));
  // Loading must begin before the children are made: panel takes the state from its owner, and
  // edit takes it from panel.
  form->BeginLoading();
  auto* panel = Make<TLogged>(form, &log, QStringLiteral("panel"));
  Make<TLogged>(panel, &log, QStringLiteral("edit"));
  EXPECT_TRUE(panel->Loading());
  log.clear();
  form->EndLoading();
  // Owners come before what they own, and each component is told once.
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
  // Seen alone registers nothing. The FreeNotification call is what makes menu tell watcher, as
  // neither owns the other.
  watcher->Seen = menu;
  menu->FreeNotification(watcher);
  TWeakRef<TLogged> ref(menu);
  EXPECT_EQ(ref.Get(), menu);
  log.clear();
  menu->Free();
  // The watcher hears of it after the destructor body of menu has run, and one time only.
  EXPECT_EQ(log, (QStringList{"before menu", "free menu", "watcher saw menu go"}));
  EXPECT_EQ(watcher->Seen, nullptr);
  EXPECT_EQ(ref.Get(), nullptr);
  // The watcher going first must not leave the other with a dangling entry.
  auto* m2 = Make<TLogged>(nullptr, &log, QStringLiteral("m2"));
  // There is no assertion on this part: it holds if m2 can be freed without notifying the watcher
  // that went before it.
  m2->FreeNotification(watcher);
  watcher->Free();
  m2->Free();
}

TEST(Component, ComponentsIndexOutOfRangeRaises) {
  QStringList log;
  auto* root = Make<TLogged>(nullptr, &log, QStringLiteral("root"));
  // Without components even index 0 is out of range.
  EXPECT_THROW(root->Components(0), EComponentError);
  root->Free();
}

TEST(Geometry, RectanglesIntersectAndMove) {
  EXPECT_EQ(IntersectRect(Rect(0, 0, 10, 10), Rect(5, 5, 20, 20)), Rect(5, 5, 10, 10));
  // The rectangles touch at x = 10. The right edge is exclusive, so they share no pixel and the
  // result is empty.
  EXPECT_TRUE(IntersectRect(Rect(0, 0, 10, 10), Rect(10, 0, 20, 10)).IsEmpty());
  EXPECT_EQ(OffsetRect(Rect(1, 2, 3, 4), 10, -2), Rect(11, 0, 13, 2));
  EXPECT_TRUE(Rect(0, 0, 5, 5).Contains(Point(4, 4)));
  // With an exclusive right edge the columns inside are 0 to 4, so x = 5 is outside.
  EXPECT_FALSE(Rect(0, 0, 5, 5).Contains(Point(5, 4)));
}

}  // namespace
