#pragma once
// A control with its caption on its left, placed at its bounds: a caption
// wider than its room would move the control left, so the bounds are given
// again once the caption and its width are set.

#include "Components/controls/LigPlace.h"

template <typename T>
T* PlaceCaptioned(TComponent* AOwner, TWinControl* AParent, const char* AName, const QString& ACaption, int ALeft,
                  int ATop, int AWidth, int ACtX) {
  auto* c = PlaceControl<T>(AOwner, AParent, AName, ALeft, ATop, AWidth, 22);
  c->SetCaption(ACaption);
  c->SetCtX(ACtX);
  c->SetBounds(ALeft, ATop, AWidth, 22);
  c->SetCtX(ACtX);
  return c;
}
