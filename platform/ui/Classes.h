#pragma once
// Component model of the UI layer: objects with an owner that frees them,
// names unique per owner, loading and destroying states, free notification,
// and the small value types (points, rectangles, shift states) that every
// control and canvas uses.

#include <QString>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

#include "platform/core/Classes.h"
#include "platform/core/RtlMath.h"
#include "platform/core/SysUtils.h"

using Word = std::uint16_t;

struct TPoint {
  int X = 0;
  int Y = 0;
  bool operator==(const TPoint&) const = default;
};

// A rectangle as the program knows it: right and bottom are the first column
// and row outside it (the canvas rules decide what is painted).
struct TRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
  int Width() const { return Right - Left; }
  int Height() const { return Bottom - Top; }
  bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
  bool Contains(TPoint P) const { return P.X >= Left && P.X < Right && P.Y >= Top && P.Y < Bottom; }
  TPoint TopLeft() const { return {Left, Top}; }
  bool operator==(const TRect&) const = default;
};

inline TPoint Point(int X, int Y) { return {X, Y}; }
inline TRect Rect(int ALeft, int ATop, int ARight, int ABottom) { return {ALeft, ATop, ARight, ABottom}; }
inline TRect Bounds(int ALeft, int ATop, int AWidth, int AHeight) {
  return {ALeft, ATop, ALeft + AWidth, ATop + AHeight};
}
// Intersection; empty (all zero) when the two do not overlap.
TRect IntersectRect(const TRect& A, const TRect& B);
TRect OffsetRect(const TRect& R, int DX, int DY);

enum TShiftStateItem : unsigned {
  ssShift = 1u << 0,
  ssAlt = 1u << 1,
  ssCtrl = 1u << 2,
  ssLeft = 1u << 3,
  ssRight = 1u << 4,
  ssMiddle = 1u << 5,
  ssDouble = 1u << 6,
};

// Set of modifier keys and mouse buttons held during an input event.
class TShiftState {
public:
  TShiftState() = default;
  TShiftState(std::initializer_list<TShiftStateItem> AItems) {
    for (auto i : AItems) FBits |= i;
  }
  static TShiftState FromBits(unsigned ABits) {
    TShiftState s;
    s.FBits = ABits;
    return s;
  }
  bool Contains(TShiftStateItem AItem) const { return (FBits & AItem) != 0; }
  void Include(TShiftStateItem AItem) { FBits |= AItem; }
  void Exclude(TShiftStateItem AItem) { FBits &= ~unsigned(AItem); }
  unsigned Bits() const { return FBits; }
  bool Empty() const { return FBits == 0; }
  bool operator==(const TShiftState&) const = default;
  QString ToString() const;  // "[ssShift,ssCtrl]", for test messages

private:
  unsigned FBits = 0;
};

TARVO_DECLARE_EXCEPTION(EComponentError, Exception);

enum TComponentStateItem : unsigned {
  csLoading = 1u << 0,
  csDestroying = 1u << 1,
  csDesigning = 1u << 2,
};

enum TOperation { opInsert, opRemove };

class TComponent;

// A weak reference to a component: it reads null once the component is gone.
// Posted work (deferred frees, boxes after painting) holds these.
template <class T>
class TWeakRef {
public:
  TWeakRef() = default;
  explicit TWeakRef(T* AObject);
  T* Get() const { return FAlive.expired() ? nullptr : FObject; }
  explicit operator bool() const { return Get() != nullptr; }

private:
  T* FObject = nullptr;
  std::weak_ptr<bool> FAlive;
};

// The base of everything on a form. An owner frees what it owns, in reverse
// order of insertion; a component leaves its owner's list when it is freed.
// Not a QObject: controls that need Qt own a widget instead.
class TComponent : public TObject {
public:
  explicit TComponent(TComponent* AOwner);
  ~TComponent() override;
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  TComponent* Owner() const { return FOwner; }
  int ComponentCount() const { return int(FComponents.size()); }
  TComponent* Components(int AIndex) const;
  int ComponentIndex() const;
  // Case-insensitive search among the owned components; null when absent.
  TComponent* FindComponent(const QString& AName) const;

  const QString& Name() const { return FName; }
  // Raises EComponentError for a name that is not an identifier or that
  // another component of the same owner already has (case-insensitive).
  virtual void SetName(const QString& AName);

  // Free slot for the program's own use.
  std::intptr_t Tag = 0;

  unsigned ComponentState() const { return FState; }
  bool Loading() const { return (FState & csLoading) != 0; }
  bool Destroying() const { return (FState & csDestroying) != 0; }
  bool Designing() const { return (FState & csDesigning) != 0; }

  // A window built in code: components created in between are in the loading
  // state; EndLoading clears it and calls Loaded on this component and then on
  // every component it owns (depth first, in creation order).
  void BeginLoading();
  void EndLoading();

  // AComponent is told (Notification opRemove) when this component is freed.
  void FreeNotification(TComponent* AComponent);
  void RemoveFreeNotification(TComponent* AComponent);

  void InsertComponent(TComponent* AComponent);
  void RemoveComponent(TComponent* AComponent);
  // Frees the owned components, last first.
  void DestroyComponents();

  // Called by Make<T> once the object is fully constructed: the place for
  // creation hooks that must dispatch virtually.
  virtual void AfterConstruction() {}
  // Called by Free (and by owners and parents freeing their components) while
  // the object is still whole: the place for destruction hooks.
  virtual void BeforeDestruction() {}
  // Marks the component as being destroyed, runs BeforeDestruction, deletes it.
  void Free();

  // The class name for messages and paths; classes override it.
  virtual QString ClassName() const { return QStringLiteral("TComponent"); }

  std::weak_ptr<bool> AliveToken() const { return FAlive; }

protected:
  virtual void Loaded() {}
  virtual void Notification(TComponent* AComponent, TOperation AOperation);
  void SetLoadingState(bool ALoading);
  // Drops the owned components without freeing them (when freeing them is no
  // longer possible, at the very end of the process).
  void ForgetComponents();

public:
  // Marks this component and those it owns as being destroyed.
  void Destroying_();

protected:

private:
  void CollectLoaded(std::vector<TComponent*>& AList);
  TComponent* FOwner = nullptr;
  std::vector<TComponent*> FComponents;
  std::vector<TComponent*> FFreeNotifies;
  QString FName;
  unsigned FState = 0;
  std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};

template <class T>
TWeakRef<T>::TWeakRef(T* AObject) : FObject(AObject) {
  if (AObject) FAlive = static_cast<const TComponent*>(AObject)->AliveToken();
}

// Two-phase construction: the constructor, then the virtual creation hooks.
template <class T, class... Args>
T* Make(TComponent* AOwner, Args&&... AArgs) {
  T* obj = new T(AOwner, std::forward<Args>(AArgs)...);
  try {
    obj->AfterConstruction();
  } catch (...) {
    delete obj;
    throw;
  }
  return obj;
}

bool IsValidIdent(const QString& AName);
