#pragma once
// Small pieces the dictionary windows share: a named child control made in
// one step, and scope guards that run their work or free a window however
// the scope is left.

#include <QString>
#include <exception>
#include <utility>

#include "platform/core/Messages.h"
#include "platform/ui/Controls.h"

// A control owned by AOwner, named and placed in AParent with an alignment.
template <class T>
T* MakeChild(TComponent* AOwner, TWinControl* AParent, const char* AName, TAlign AAlign = alNone) {
  T* c = Make<T>(AOwner);
  c->SetName(QLatin1String(AName));
  c->SetParent(AParent);
  if (AAlign != alNone) c->SetAlign(AAlign);
  return c;
}

// Runs its work when the scope ends; a failure of the work is shown, never thrown.
template <class F>
class TScopeExit {
public:
  explicit TScopeExit(F AWork) : FWork(std::move(AWork)) {}
  ~TScopeExit() {
    try {
      FWork();
    } catch (const std::exception& e) {
      MsgError(QString::fromUtf8(e.what()));
    }
  }
  TScopeExit(const TScopeExit&) = delete;
  TScopeExit& operator=(const TScopeExit&) = delete;

private:
  F FWork;
};

// Frees the window (when there is one) however the scope ends.
template <class T>
struct TFreeOnExit {
  T* Form = nullptr;
  explicit TFreeOnExit(T* AForm = nullptr) : Form(AForm) {}
  ~TFreeOnExit() {
    if (Form) Form->Free();
  }
  TFreeOnExit(const TFreeOnExit&) = delete;
  TFreeOnExit& operator=(const TFreeOnExit&) = delete;
};
