#include "Components/edits/LigMenuItem.h"

TLigMenuItem::TLigMenuItem(TComponent* AOwner) : TMenuItem(AOwner) {}

void TLigMenuItem::SetBlocked(bool AValue) {
  FBlocked = AValue;
  SetEnabled(FEnabled);
}

void TLigMenuItem::SetBlockVis(bool AValue) {
  FBlockVis = AValue;
  SetVisible(FVisible);
}

void TLigMenuItem::SetEnabled(bool AValue) {
  const bool was = Usable();
  FEnabled = AValue && !FBlocked;
  TMenuItem::SetEnabled(FEnabled);
  UsableChanged(was);
}

void TLigMenuItem::SetVisible(bool AValue) {
  if (FBlockRecurse) return;
  FBlockRecurse = true;
  const bool was = Usable();
  FVisible = AValue && !FBlockVis;
  TMenuItem::SetVisible(FVisible);
  UsableChanged(was);
  FBlockRecurse = false;
}

void TLigMenuItem::UsableChanged(bool AWasUsable) {
  // The state is recorded only when the item goes from usable to unusable:
  // disabling twice, or disabling and then hiding, must not record the
  // disabled state that this item itself forced on its sub-items.
  const bool now = Usable();
  if (now == AWasUsable) return;
  for (int i = 0; i < Count(); ++i) {
    TMenuItem* sub = Items(i);
    auto* lig = dynamic_cast<TLigMenuItem*>(sub);
    if (now) {
      if (lig) {
        lig->SetEnabled(lig->FOldEnabled);
      } else {
        auto it = FPlainOld.find(sub);
        sub->SetEnabled(it == FPlainOld.end() ? true : it->second);
      }
    } else {
      if (lig)
        lig->FOldEnabled = lig->TMenuItem::Enabled();
      else
        FPlainOld[sub] = sub->Enabled();
      sub->SetEnabled(false);
    }
  }
  if (now) FPlainOld.clear();
}
