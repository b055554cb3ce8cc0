#include "platform/ui/Classes.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

TRect IntersectRect(const TRect& A, const TRect& B) {
  TRect r{std::max(A.Left, B.Left), std::max(A.Top, B.Top), std::min(A.Right, B.Right),
          std::min(A.Bottom, B.Bottom)};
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
    if (!letter && !(digit && i > 0)) return false;
  }
  return true;
}

TComponent::TComponent(TComponent* AOwner) {
  if (AOwner) AOwner->InsertComponent(this);
}

TComponent::~TComponent() {
  Destroying_();
  // Tell those who asked; they drop their references.
  auto notifies = std::move(FFreeNotifies);
  for (TComponent* c : notifies) {
    c->RemoveFreeNotification(this);
    c->Notification(this, opRemove);
  }
  DestroyComponents();
  if (FOwner) FOwner->RemoveComponent(this);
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
    if (other && other != this)
      throw EComponentError(QStringLiteral("A component named %1 already exists").arg(AName));
  }
  FName = AName;
}

void TComponent::InsertComponent(TComponent* AComponent) {
  if (!AComponent || AComponent->FOwner == this) return;
  if (!AComponent->FName.isEmpty() && FindComponent(AComponent->FName))
    throw EComponentError(QStringLiteral("A component named %1 already exists").arg(AComponent->FName));
  if (AComponent->FOwner) AComponent->FOwner->RemoveComponent(AComponent);
  FComponents.push_back(AComponent);
  AComponent->FOwner = this;
  if (Loading()) AComponent->FState |= csLoading;
  for (TComponent* c : FComponents)
    if (c != AComponent) c->Notification(AComponent, opInsert);
  Notification(AComponent, opInsert);
}

void TComponent::RemoveComponent(TComponent* AComponent) {
  auto it = std::find(FComponents.begin(), FComponents.end(), AComponent);
  if (it == FComponents.end()) return;
  FComponents.erase(it);
  AComponent->FOwner = nullptr;
  if (!Destroying()) {
    for (TComponent* c : std::vector<TComponent*>(FComponents)) c->Notification(AComponent, opRemove);
    Notification(AComponent, opRemove);
  }
}

void TComponent::Free() {
  Destroying_();
  BeforeDestruction();
  delete this;
}

void TComponent::DestroyComponents() {
  while (!FComponents.empty()) {
    // The child removes itself from our list in its destructor.
    FComponents.back()->Free();
  }
}

void TComponent::FreeNotification(TComponent* AComponent) {
  if (!AComponent || AComponent == this) return;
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
  if (AOperation == opRemove) RemoveFreeNotification(AComponent);
}

void TComponent::Destroying_() {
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
  if (FState & csLoading) AList.push_back(this);
  for (TComponent* c : FComponents) c->CollectLoaded(AList);
}

void TComponent::EndLoading() {
  std::vector<TComponent*> list;
  CollectLoaded(list);
  for (TComponent* c : list) c->FState &= ~unsigned(csLoading);
  // A Loaded hook may free components; only those still alive are called.
  std::vector<std::weak_ptr<bool>> alive;
  for (TComponent* c : list) alive.push_back(c->FAlive);
  for (size_t i = 0; i < list.size(); ++i)
    if (!alive[i].expired() && *alive[i].lock()) list[i]->Loaded();
}

void TComponent::ForgetComponents() {
  for (TComponent* c : FComponents) c->FOwner = nullptr;
  FComponents.clear();
}
