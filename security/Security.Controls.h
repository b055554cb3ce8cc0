#pragma once
// Small helpers for the windows of this folder that are built in code.

#include <QString>

#include "Components/edits/LigLabel.h"
#include "platform/ui/Controls.h"

namespace SecurityControls {

// A control of class T named AName on AParent at the given bounds.
template <class T>
T* Place(TComponent* AOwner, TWinControl* AParent, const char* AName, int ALeft, int ATop, int AWidth, int AHeight) {
  T* c = Make<T>(AOwner);
  c->SetName(QLatin1String(AName));
  c->SetParent(AParent);
  c->SetBounds(ALeft, ATop, AWidth, AHeight);
  return c;
}

// A field of class T (an edit, a combo box, a date picker) whose caption is
// a label of its own left of it: the field takes its whole bounds, without
// the room a captioned field keeps for a caption of its own.
template <class T>
T* PlaceField(TComponent* AOwner, TWinControl* AParent, const char* AName, int ALeft, int ATop, int AWidth,
              int AHeight) {
  T* c = Place<T>(AOwner, AParent, AName, ALeft, ATop, AWidth, AHeight);
  c->SetCtPaneled(false);
  c->SetBounds(ALeft, ATop, AWidth, AHeight);
  return c;
}

// A caption before the control that starts at ATop.
inline TLigLabel* AddLabel(TComponent* AOwner, TWinControl* AParent, const QString& AText, int ALeft, int ATop,
                           int AWidth = 150) {
  auto* l = Make<TLigLabel>(AOwner);
  l->SetParent(AParent);
  l->SetBounds(ALeft, ATop + 3, AWidth, 18);
  l->SetCaption(AText);
  return l;
}

}  // namespace SecurityControls
