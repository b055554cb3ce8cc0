#pragma once
// LibMenu2007: the painter of owner-drawn menus in the library's look (light
// items with bold captions, an image column with a gradient, a rounded
// gradient highlight, hint lines under the captions, shortcut boxes, and a
// vertical side band with a rotated title), and the popup window of our own
// that shows a menu painted by it.

#include <QString>
#include <vector>

#include "platform/ui/Forms.h"
#include "platform/ui/ImgList.h"
#include "platform/ui/Menus.h"

// The measure and draw handlers an attached item uses.
enum class TMenu2007Handler { None, Item, Separator };

struct TMenu2007Colors {
  TColor Text = RGB(0, 21, 94);
  TColor ImageStart = 0;  // set from the defaults below
  TColor ImageEnd = 0;
  TColor Selection = RGB(228, 232, 239);
  TColor SeparatorBand = RGB(221, 231, 238);
  TColor SideBand = RGB(175, 189, 216);
};

constexpr TColor Menu2007Background = RGB(250, 250, 250);
constexpr TColor Menu2007Lines = RGB(165, 165, 165);
constexpr TColor Menu2007DisabledText = RGB(216, 197, 222);
constexpr TColor Menu2007SideBandFrame = RGB(0, 0, 128);
constexpr int Menu2007BandWidth = 32;

class TMenu2007 {
public:
  bool DrawHints = false;

  // The item's size; 0 high for an invisible item and a band title item.
  void MeasureMenuItem2007(TMenuItem* AItem, TCanvas& ACanvas, int& AWidth, int& AHeight) const;
  void DrawMenuItem2007(TMenuItem* AItem, TCanvas& ACanvas, const TRect& ARect, bool ASelected) const;
  void MeasureSeparator2007(TMenuItem* AItem, TCanvas& ACanvas, int& AWidth, int& AHeight) const;
  void DrawSeparator2007(TMenuItem* AItem, TCanvas& ACanvas, const TRect& ARect, bool ASelected) const;
  // Through the handler attached to the item (the item handler when none).
  void Measure(TMenuItem* AItem, TCanvas& ACanvas, int& AWidth, int& AHeight) const;
  void Draw(TMenuItem* AItem, TCanvas& ACanvas, const TRect& ARect, bool ASelected) const;
};

// The painter of the program; created by the Apply routines.
TMenu2007* Menu2007();
void FreeMenu2007();

// Creates the painter when needed, sets its DrawHints, makes the menu
// owner-drawn and attaches the painter to every item. AImages, when given,
// becomes the menu's image list.
void ApplyMenu2007(TMenu* AMenu, bool ADrawHints, TCustomImageList* AImages = nullptr);
// Creates the painter when needed (an existing one keeps its DrawHints) and
// attaches it to the item and its sub-items.
void ApplyMenu2007Item(TMenuItem* AItem, bool ADrawHints);
// "-" items get the separator handlers, every other item the item handlers,
// as their OnMeasureItem and OnDrawItem; recursively.
void AttachMenu2007(TMenuItem* AItem);
TMenu2007Handler Menu2007HandlerOf(const TMenuItem* AItem);
// The image list of the menu an item belongs to, or null.
TCustomImageList* Menu2007Images(const TMenuItem* AItem);

// Each colour that is not 0 replaces the current one.
void SetMenu2007Colors(TColor AText, TColor AImageStart, TColor AImageEnd, TColor ASelection,
                       TColor ASeparatorBand, TColor ASideBand);
const TMenu2007Colors& Menu2007Colors();
void ResetMenu2007Colors();

// The caption without its accelerator signs.
QString Menu2007StripAmp(const QString& ACaption);
// The caption (without "&") begins with "CUT," at its first or second
// character: the item only carries the side band title.
bool IsBandTitleItem(const TMenuItem* AItem);
// The item sits directly under a menu's root item (the items of a popup, the
// bar items of a main menu): it is drawn right of the side band.
bool InBandedList(const TMenuItem* AItem);
// The region of the highlight: the rectangle with its corners rounded by an
// ellipse ACorner pixels across, in whole pixels.
TRegion Menu2007RoundRegion(const TRect& R, int ACorner);

class TTimer;

// A borderless window that shows the sub-items of one item painted by the
// painter: moving the mouse selects, a click on an enabled item closes the
// window and clicks the item, an item with sub-items opens them to its right.
// Resting the mouse on an item with sub-items opens them after
// SubMenuDelay, and on a plain item closes an open sub-menu.
// Up, Down, Enter and Esc work as in a menu.
class TMenu2007Popup : public TForm {
public:
  static constexpr int SubMenuDelay = 400;
  TMenu2007Popup(TComponent* AOwner, TMenuItem* ARoot);
  QString ClassName() const override { return QStringLiteral("TMenu2007Popup"); }
  void AfterConstruction() override;

  // Measures the items, places the window at the screen point and shows it.
  void PopupAt(int X, int Y);
  void CloseUp();
  TMenuItem* Root() const { return FRoot; }
  // The item rectangles, in the window's coordinates (0 high items too).
  const std::vector<TRect>& ItemRects() const { return FRects; }
  int Selected() const { return FSelected; }
  void SetSelected(int AIndex);
  // The index of the item at a point, -1 for none.
  int ItemAt(int X, int Y) const;
  void ClickItem(int AIndex);
  // The mouse rests on an item (-1: on none): the sub-menu timer starts.
  void HoverItem(int AIndex);
  TMenu2007Popup* SubPopup() const { return FSub; }
  // The window the menu was opened from: its focused library control keeps
  // the focus while the menu is shown (showing the menu activates the menu's
  // own window), and the window is active again once the menu closes.
  void KeepFocusOf(TCustomForm* AForm);

  void Deactivate() override;
  void KeyMessage(TKeyMessage& AMessage) override;

private:
  friend class TMenu2007View;
  void Layout();
  void OpenSub(int AIndex);
  void CloseSub();
  void HoverElapsed();
  TMenuItem* FRoot;
  TTimer* FHoverTimer = nullptr;
  int FHoverIndex = -1;
  TControl* FView = nullptr;
  std::vector<TRect> FRects;
  int FSelected = -1;
  TMenu2007Popup* FSub = nullptr;
  TWeakRef<TCustomForm> FOrigin;
  TWeakRef<TComponent> FOriginFocus;
};

// A popup menu shown in our own window in the painter's look.
class TPopupMenu2007 : public TPopupMenu {
public:
  explicit TPopupMenu2007(TComponent* AOwner) : TPopupMenu(AOwner) {}
  QString ClassName() const override { return QStringLiteral("TPopupMenu2007"); }
  void Popup(int X, int Y) override;
  // The window of the last Popup (kept until the next one or the menu goes).
  TMenu2007Popup* PopupWindow() const { return FWindow.Get(); }
  bool DrawHints = false;

private:
  TWeakRef<TMenu2007Popup> FWindow;
};
