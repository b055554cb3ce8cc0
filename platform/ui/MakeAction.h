#pragma once
// An action of a window's action list built in code: its name, shortcut
// text ("Ctrl+1", "Esc"), hint (UTF-8) and what it runs.

#include <functional>

#include "platform/ui/ActnList.h"
#include "platform/ui/Classes.h"

inline TAction* MakeAction(TComponent* AOwner, TActionList* AList, const char* AName, const char* AShortCut,
                           const char* AHint, std::function<void()> ARun) {
  auto* a = Make<TAction>(AOwner);
  a->SetName(QString::fromLatin1(AName));
  a->SetHint(QString::fromUtf8(AHint));
  a->ShortCut = TextToShortCut(QString::fromLatin1(AShortCut));
  a->SetActionList(AList);
  a->OnExecute = [ARun = std::move(ARun)](TObject*) { ARun(); };
  return a;
}
