/*
 * Implements ownership, naming and teardown of components, plus a few value helpers. An owner
 * keeps raw pointers to its children, and each child takes itself off that list in its destructor.
 * Larger owners also get a name index in a global table, which insertion, removal and renaming
 * must keep in step with the list. Destruction marks the whole subtree first, then tells the
 * free-notification partners, then frees the children and finally leaves the owner.
 */
#include "platform/ui/Classes.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <unordered_map>

TRect IntersectRect(const TRect& A, const TRect& B) {
  TRect r{std::max(A.Left, B.Left), std::max(A.Top, B.Top), std::min(A.Right, B.Right),
          std::min(A.Bottom, B.Bottom)};
  // Touching edges count as empty: {0,0,10,10} and {10,0,20,10} give Left 10 and Right 10, so the
  // result is all zero.
  if (r.IsEmpty()) return {};
  return r;
}

TRect OffsetRect(const TRect& R, int DX, int DY) {
  return {R.Left + DX, R.Top + DY, R.Right + DX, R.Bottom + DY};
}

QString TShiftState::ToString() const {
  static const std::pair<TShiftStateItem, const char*> names[] = {
      {ssShift, "ssShift"}, {ssAlt, "ssAlt"},       {ssCtrl, "ssCtrl"},     {ssLeft, "ssLeft"},
      {ssRight, "ssRight"}, {ssMiddle, "ssMiddle"}, {ssDouble, "ssDouble"}};
  QStringList parts;
  // The order comes from the table, not from how the set was built: {ssCtrl, ssAlt} gives
  // "[ssAlt,ssCtrl]", and an empty set gives "[]".
  for (auto& [bit, name] : names)
    if (Contains(bit)) parts << QString::fromLatin1(name);
  return QLatin1Char('[') + parts.join(QLatin1Char(',')) + QLatin1Char(']');
}

bool IsValidIdent(const QString& AName) {
  if (AName.isEmpty()) return false;
  for (int i = 0; i < AName.size(); ++i) {
    const QChar c = AName[i];
    const bool letter = (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
                        (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || c == QLatin1Char('_');
    const bool digit = c >= QLatin1Char('0') && c <= QLatin1Char('9');
    // A digit is refused only in first place: "Edit1" passes, "1Edit" does not.
    if (!letter && !(digit && i > 0)) return false;
  }
  return true;
}

namespace {

// Names compare as FindComponent compares them: QString's case-insensitive
// comparison. A component's name is an identifier (ASCII letters, digits,
// underscores); an ASCII name's case folds as ASCII does, so the hash lowers
// ASCII letters only. A name asked for that is not ASCII is searched in the
// list (Unicode folding can map other letters onto ASCII ones).
struct TNameHash {
  // Must give equal hashes for names that TNameEqual calls equal, so "Edit1" and "EDIT1" are
  // folded to the same units before mixing.
  std::size_t operator()(const QString& AName) const {
    std::size_t h = 1469598103934665603ull;
    for (const QChar c : AName) {
      char16_t u = c.unicode();
      if (u >= u'A' && u <= u'Z') u = char16_t(u + (u'a' - u'A'));
      h = (h ^ u) * 1099511628211ull;
    }
    return h;
  }
};
struct TNameEqual {
  bool operator()(const QString& A, const QString& B) const { return A.compare(B, Qt::CaseInsensitive) == 0; }
};
using TNameIndex = std::unordered_map<QString, TComponent*, TNameHash, TNameEqual>;

// The named components of each owner that has many, by name. An owner's
// index is made at its first search among kIndexFrom components or more, kept
// from then on by insertion, removal and renaming until the owner goes.
// Components live on the program's main thread, as this table does; it is
// never freed, as components may go after the program's statics.
using TNameIndexes = std::unordered_map<const TComponent*, TNameIndex>;
TNameIndexes& NameIndexes() {
  static TNameIndexes* const indexes = new TNameIndexes;
  return *indexes;
}
constexpr std::size_t kIndexFrom = 16;

bool IsAscii(const QString& AName) {
  for (const QChar c : AName)
    if (c.unicode() >= 0x80) return false;
  return true;
}

// Null means that the owner has no index yet, not that it has no named components.
TNameIndex* NameIndexOf(const TComponent* AOwner) {
  if (NameIndexes().empty()) return nullptr;
  const auto it = NameIndexes().find(AOwner);
  return it == NameIndexes().end() ? nullptr : &it->second;
}

}  // namespace

TComponent::TComponent(TComponent* AOwner) {
  if (AOwner) AOwner->InsertComponent(this);
}

// Also covers a plain delete: the subtree is marked here if Free has not done so, but
// BeforeDestruction does not run then.
TComponent::~TComponent() {
  Destroying_();
  // Tell those who asked; they drop their references.
  auto notifies = std::move(FFreeNotifies);
  for (TComponent* c : notifies) {
    // Unlinks the partner's side before it is told. The call back into this object finds the
    // emptied FFreeNotifies and stops there.
    c->RemoveFreeNotification(this);
    c->Notification(this, opRemove);
  }
  DestroyComponents();
  if (FOwner) FOwner->RemoveComponent(this);
  // The table is keyed by address, so a leftover entry could be taken for that of a later
  // component at the same place.
  if (!NameIndexes().empty()) NameIndexes().erase(this);
  *FAlive = false;
}

TComponent* TComponent::Components(int AIndex) const {
  if (AIndex < 0 || AIndex >= int(FComponents.size()))
    throw EComponentError(QStringLiteral("List index out of bounds (%1)").arg(AIndex));
  return FComponents[AIndex];
}

int TComponent::ComponentIndex() const {
  if (!FOwner) return -1;
  auto& list = FOwner->FComponents;
  auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? -1 : int(it - list.begin());
}

TComponent* TComponent::FindComponent(const QString& AName) const {
  if (AName.isEmpty()) return nullptr;
  if (IsAscii(AName)) {
    TNameIndex* index = NameIndexOf(this);
    // Only the building of an index depends on the count; once made, it serves the owner even
    // after the list shrinks below kIndexFrom.
    if (!index && FComponents.size() >= kIndexFrom) {
      index = &NameIndexes()[this];
      for (TComponent* c : FComponents)
        if (!c->FName.isEmpty()) index->emplace(c->FName, c);
    }
    if (index) {
      const auto it = index->find(AName);
      return it == index->end() ? nullptr : it->second;
    }
  }
  for (TComponent* c : FComponents)
    if (c->FName.compare(AName, Qt::CaseInsensitive) == 0) return c;
  return nullptr;
}

void TComponent::SetName(const QString& AName) {
  if (AName == FName) return;
  if (!AName.isEmpty() && !IsValidIdent(AName))
    throw EComponentError(QStringLiteral("\"%1\" is not a valid component name").arg(AName));
  if (FOwner && !AName.isEmpty()) {
    TComponent* other = FOwner->FindComponent(AName);
    // Finding itself is allowed, so "edit1" can be renamed to "Edit1".
    if (other && other != this)
      throw EComponentError(QStringLiteral("A component named %1 already exists").arg(AName));
  }
  // Fetched after FindComponent, which may just have built the index with the old name in it. That
  // entry has to go while FName still holds its key.
  TNameIndex* index = FOwner ? NameIndexOf(FOwner) : nullptr;
  if (index && !FName.isEmpty()) index->erase(FName);
  FName = AName;
  if (index && !FName.isEmpty()) index->insert_or_assign(FName, this);
}

void TComponent::InsertComponent(TComponent* AComponent) {
  if (!AComponent || AComponent->FOwner == this) return;
  // Checked before the old owner is touched, so a name clash throws with the ownership unchanged.
  if (!AComponent->FName.isEmpty() && FindComponent(AComponent->FName))
    throw EComponentError(QStringLiteral("A component named %1 already exists").arg(AComponent->FName));
  if (AComponent->FOwner) AComponent->FOwner->RemoveComponent(AComponent);
  FComponents.push_back(AComponent);
  AComponent->FOwner = this;
  // Adds to an existing index only; an owner without one gets its entries when FindComponent
  // builds it from the list.
  if (TNameIndex* index = AComponent->FName.isEmpty() ? nullptr : NameIndexOf(this))
    index->emplace(AComponent->FName, AComponent);
  if (Loading()) AComponent->FState |= csLoading;
  // Siblings hear of the newcomer first, then the owner. When the call comes from the TComponent
  // constructor, the derived parts of AComponent do not exist yet, so handlers may use it only as
  // a plain TComponent.
  for (TComponent* c : FComponents)
    if (c != AComponent) c->Notification(AComponent, opInsert);
  Notification(AComponent, opInsert);
}

void TComponent::RemoveComponent(TComponent* AComponent) {
  auto it = std::find(FComponents.begin(), FComponents.end(), AComponent);
  if (it == FComponents.end()) return;
  FComponents.erase(it);
  AComponent->FOwner = nullptr;
  if (TNameIndex* index = AComponent->FName.isEmpty() ? nullptr : NameIndexOf(this)) index->erase(AComponent->FName);
  // An owner that is being destroyed sends no removal notices; its children are going as well, and
  // only free-notification partners are told.
  if (!Destroying()) {
    // Iterates over a copy, since a handler may insert or remove components.
    for (TComponent* c : std::vector<TComponent*>(FComponents)) c->Notification(AComponent, opRemove);
    Notification(AComponent, opRemove);
  }
}

void TComponent::Free() {
  // Marking comes first, so that BeforeDestruction hooks already see Destroying() as true.
  Destroying_();
  BeforeDestruction();
  delete this;
}

void TComponent::DestroyComponents() {
  // The list is read afresh on each turn, because freeing one child may take others with it.
  while (!FComponents.empty()) {
    // The child removes itself from our list in its destructor.
    FComponents.back()->Free();
  }
}

void TComponent::FreeNotification(TComponent* AComponent) {
  if (!AComponent || AComponent == this) return;
  // The link is mutual, so whichever side dies first tells the other. The nested call comes back
  // here once, finds the entry and ends the recursion.
  if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent) == FFreeNotifies.end()) {
    FFreeNotifies.push_back(AComponent);
    AComponent->FreeNotification(this);
  }
}

void TComponent::RemoveFreeNotification(TComponent* AComponent) {
  auto it = std::find(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent);
  if (it == FFreeNotifies.end()) return;
  FFreeNotifies.erase(it);
  AComponent->RemoveFreeNotification(this);
}

void TComponent::Notification(TComponent* AComponent, TOperation AOperation) {
  // Overrides should call this base version, which drops the link to the component that goes.
  if (AOperation == opRemove) RemoveFreeNotification(AComponent);
}

void TComponent::Destroying_() {
  // An already marked component is taken to have a marked subtree, so repeated calls cost nothing.
  if (FState & csDestroying) return;
  FState |= csDestroying;
  for (TComponent* c : FComponents) c->Destroying_();
}

void TComponent::SetLoadingState(bool ALoading) {
  if (ALoading)
    FState |= csLoading;
  else
    FState &= ~unsigned(csLoading);
}

void TComponent::BeginLoading() { FState |= csLoading; }

void TComponent::CollectLoaded(std::vector<TComponent*>& AList) {
  // Parents are listed before their children, and the walk goes on below a component that is not
  // loading itself.
  if (FState & csLoading) AList.push_back(this);
  for (TComponent* c : FComponents) c->CollectLoaded(AList);
}

void TComponent::EndLoading() {
  std::vector<TComponent*> list;
  CollectLoaded(list);
  // All flags are cleared before the first Loaded call, so no hook sees a sibling still in the
  // loading state.
  for (TComponent* c : list) c->FState &= ~unsigned(csLoading);
  // A Loaded hook may free components; only those still alive are called.
  std::vector<std::weak_ptr<bool>> alive;
  // The tokens are gathered before any hook runs; afterwards a pointer in the list may already
  // dangle and could not be asked.
  for (TComponent* c : list) alive.push_back(c->FAlive);
  for (size_t i = 0; i < list.size(); ++i)
    if (!alive[i].expired() && *alive[i].lock()) list[i]->Loaded();
}

void TComponent::ForgetComponents() {
  // Clearing FOwner keeps a child that is destroyed later from calling back into this object.
  for (TComponent* c : FComponents) c->FOwner = nullptr;
  FComponents.clear();
  if (!NameIndexes().empty()) NameIndexes().erase(this);
}
