#pragma once
// Building windows in code: a control made, named, parented and placed in
// one call, and a control given a font of its own.

#include <QString>

#include "platform/ui/Controls.h"

template <class T>
T* PlaceControl(TComponent* AOwner, TWinControl* AParent, const char* AName, int ALeft, int ATop, int AWidth,
                int AHeight) {
  T* c = Make<T>(AOwner);
  c->SetName(QString::fromLatin1(AName));
  c->SetParent(AParent);
  c->SetBounds(ALeft, ATop, AWidth, AHeight);
  return c;
}

inline void SetOwnFont(TControl* AControl, const QString& AName, int AHeight, TFontStyles AStyle = 0) {
  AControl->SetParentFont(false);
  AControl->Font().SetName(AName);
  AControl->Font().SetHeight(AHeight);
  AControl->Font().SetStyle(AStyle);
}
