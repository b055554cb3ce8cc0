#pragma once
// Menus: items with captions, shortcuts, checks and sub-items; the main menu
// of a form (a QMenuBar) and popup menus (a QMenu built when shown).

#include <QString>
#include <functional>
#include <vector>

#include "platform/ui/Classes.h"

class QMenu;
class QMenuBar;
class TBasicAction;
class TCanvas;
class TCustomForm;
class TCustomImageList;
class TMenu;
class TPopupMenu;
struct TRect;

// A key with its modifiers: the key code with 0x2000 for Shift, 0x4000 for
// Ctrl and 0x8000 for Alt.
using TShortCut = Word;
constexpr TShortCut scShift = 0x2000, scCtrl = 0x4000, scAlt = 0x8000;
TShortCut ShortCut(Word AKey, TShiftState AShift);
// "Ctrl+S", "F5", "Shift+Ins" and the like; 0 for an empty or unknown text.
TShortCut TextToShortCut(const QString& AText);
QString ShortCutToText(TShortCut AShortCut);

class TMenuItem : public TComponent {
public:
  explicit TMenuItem(TComponent* AOwner);
  ~TMenuItem() override;
  QString ClassName() const override { return QStringLiteral("TMenuItem"); }

  const QString& Caption() const { return FCaption; }
  virtual void SetCaption(const QString& AValue) { FCaption = AValue; Changed(); }
  virtual bool Enabled() const { return FEnabled; }
  virtual void SetEnabled(bool AValue) { FEnabled = AValue; Changed(); }
  virtual bool Visible() const { return FVisible; }
  virtual void SetVisible(bool AValue) { FVisible = AValue; Changed(); }
  // Tells the menu the item belongs to that it has to be shown anew.
  void Changed();
  bool Checked = false;
  bool RadioItem = false;
  bool Default = false;
  int GroupIndex = 0;
  int ImageIndex = -1;
  QString Hint;
  TShortCut ShortCut = 0;
  TBasicAction* Action() const { return FAction; }
  void SetAction(TBasicAction* AAction);

  int Count() const { return int(FItems.size()); }
  TMenuItem* Items(int AIndex) const { return FItems.at(AIndex); }
  TMenuItem* Parent() const { return FParent; }
  void Add(TMenuItem* AItem);
  void Insert(int AIndex, TMenuItem* AItem);
  void Remove(TMenuItem* AItem);
  int IndexOf(const TMenuItem* AItem) const;
  bool IsLine() const { return FCaption == QStringLiteral("-"); }

  // Fires OnClick, or the action.
  virtual void Click();
  TNotifyEvent OnClick;
  // Owner drawing (menus with OwnerDraw): the size the item needs, and its
  // painting; without handlers the item is measured and drawn plainly.
  std::function<void(TObject* Sender, TCanvas& ACanvas, int& AWidth, int& AHeight)> OnMeasureItem;
  std::function<void(TObject* Sender, TCanvas& ACanvas, const TRect& ARect, bool ASelected)> OnDrawItem;

protected:
  void Notification(TComponent* AComponent, TOperation AOperation) override;

private:
  friend class TMenu;
  TMenuItem* FParent = nullptr;
  // The menu whose root item this is, while that menu lives.
  TMenu* FMenu = nullptr;
  std::vector<TMenuItem*> FItems;
  QString FCaption;
  bool FEnabled = true;
  bool FVisible = true;
  TBasicAction* FAction = nullptr;
};

class TMenu : public TComponent {
public:
  explicit TMenu(TComponent* AOwner);
  ~TMenu() override;
  TMenuItem* Items() const { return FItems; }
  // Clicks the enabled, visible item with this shortcut; true when one did.
  bool IsShortCut(TShortCut AShortCut);
  TMenuItem* FindItem(TShortCut AShortCut) const;
  // Items are measured and painted by their OnMeasureItem and OnDrawItem
  // (the bar items of a main menu and items with sub-items too).
  bool OwnerDraw = false;
  // The images the items' owner drawing uses (not owned).
  TCustomImageList* Images = nullptr;
  // Builds the Qt menu entries of the items into a menu (popups do it when
  // shown; tests to look at them).
  void BuildMenu(QMenu* AMenu) const { Build(AMenu, Items()); }
  // An item below changed; the form showing the menu rebuilds it.
  TNotifyEvent OnChange;
  void Changed() {
    if (OnChange) OnChange(this);
  }

protected:
  // Builds the Qt menu entries of an item's sub-items.
  void Build(QMenu* AMenu, TMenuItem* AItem) const;

private:
  TMenuItem* FItems;
};

class TMainMenu : public TMenu {
public:
  explicit TMainMenu(TComponent* AOwner) : TMenu(AOwner) {}
  QString ClassName() const override { return QStringLiteral("TMainMenu"); }
  // Rebuilds the menu bar of the form from the items, with the bar items of
  // AMerged (the active MDI child's menu) merged in.
  void RebuildBar(QMenuBar* ABar, const TMainMenu* AMerged = nullptr) const;
  // The bar items with a child menu merged in: the child's items take the
  // place of the items of the same GroupIndex, and the others go in by
  // ascending GroupIndex (after the items of an equal or lower one).
  std::vector<TMenuItem*> MergedItems(const TMainMenu* AChild) const;
};

class TPopupMenu : public TMenu {
public:
  explicit TPopupMenu(TComponent* AOwner) : TMenu(AOwner) {}
  QString ClassName() const override { return QStringLiteral("TPopupMenu"); }
  // Shows the menu at a screen position (its own loop, like the original's).
  virtual void Popup(int X, int Y);
  TComponent* PopupComponent() const { return FPopupComponent; }
  void SetPopupComponent(TComponent* AValue) { FPopupComponent = AValue; }
  TNotifyEvent OnPopup;

private:
  TComponent* FPopupComponent = nullptr;
};

// Called with a popup menu's Qt menu once its loop runs (tests answer it:
// trigger an entry or close it); the menu closes when the hook returns.
using TPopupHook = std::function<void(QMenu& AMenu, TPopupMenu& APopup)>;
void SetPopupHook(TPopupHook AHook);
TPopupHook PopupHook();
