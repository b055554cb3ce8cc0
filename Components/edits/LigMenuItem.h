#pragma once
// TLigMenuItem: a menu item with the rights overlay. Blocked disables and
// BlockVis hides the item whatever the window asks; an item that stops being
// usable (disabled or hidden) disables its sub-items and remembers their
// state, which they get back when it becomes usable again.

#include <map>

#include "Components/controls/LibGeneral.h"
#include "platform/ui/Menus.h"

class TLigMenuItem : public TMenuItem, public ILigBlockable {
public:
  explicit TLigMenuItem(TComponent* AOwner);
  QString ClassName() const override { return QStringLiteral("TLigMenuItem"); }

  bool Blocked() const { return FBlocked; }
  void SetBlocked(bool AValue);
  bool BlockVis() const { return FBlockVis; }
  void SetBlockVis(bool AValue);
  bool Enabled() const override { return FEnabled && !FBlocked; }
  void SetEnabled(bool AValue) override;
  bool Visible() const override { return FVisible && !FBlockVis; }
  void SetVisible(bool AValue) override;
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  // The window's function rights block the item like any control.
  void SetBlockedState(bool AValue) override { SetBlocked(AValue); }
  // The enabled state remembered while this item's parent held it disabled.
  bool OldEnabled() const { return FOldEnabled; }

private:
  bool Usable() const { return TMenuItem::Enabled() && TMenuItem::Visible(); }
  // Disables the sub-items (remembering their state) when the item stopped
  // being usable, gives it back when it became usable again.
  void UsableChanged(bool AWasUsable);

  bool FBlocked = false;
  bool FBlockVis = false;
  bool FEnabled = true;
  bool FVisible = true;
  bool FOldEnabled = true;
  bool FBlockRecurse = false;
  // Remembered states of sub-items of the platform's own item class.
  std::map<const TMenuItem*, bool> FPlainOld;
};
