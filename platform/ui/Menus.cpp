/*
 * Turns trees of menu items into Qt menus and runs the chosen entries. A change to an item climbs
 * to its root and from there to the menu's OnChange; RebuildBar then makes the whole bar anew,
 * while Popup builds a fresh menu each time it is shown. Both go through Build, which ties each
 * entry to its item by a weak reference, since items and Qt entries live and die separately.
 * Owner-drawn entries reach their item's handlers through a widget or through a style on the bar
 * or menu. Work started from a Qt entry passes through RunEntryWork, which holds back the deletion
 * of old drop-downs.
 */
#include "platform/ui/Menus.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>
#include <QTimer>
#include <QWidgetAction>
#include <algorithm>
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "platform/ui/ActnList.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"

namespace {

// A chosen entry's work runs inside the drop-down's own event handler. When
// that work passes through the events (a wait window, a server read) and the
// bar is built anew meanwhile (a new MDI child taking the bar), a deleteLater
// of the old drop-downs would be carried out by that inner pass, and the
// drop-down's handler would go on in freed memory. So while an entry's work
// runs, the old drop-downs wait, and go once the outermost work is over.
int GEntryWork = 0;
// QPointer turns null when a menu is destroyed by other means, such as along with its bar, so the
// list may hold dead entries but no dangling ones.
std::vector<QPointer<QMenu>>& RetiredMenus() {
  static std::vector<QPointer<QMenu>> menus;
  return menus;
}

// Deletes a drop-down later, or notes it down while an entry's work runs. A noted menu stays a
// child of its bar, so a second rebuild during the same work finds it again; the search keeps it
// from being listed twice.
void RetireMenu(QMenu* AMenu) {
  if (!GEntryWork) {
    AMenu->deleteLater();
    return;
  }
  auto& retired = RetiredMenus();
  if (std::find(retired.begin(), retired.end(), AMenu) == retired.end()) retired.emplace_back(AMenu);
}

// Runs the work with the counter raised. Calls may nest: if the work of one entry passes through
// the events and a second entry is chosen, the counter goes 1, 2, 1, 0, and the noted menus are
// let go at 0 only.
void RunEntryWork(const std::function<void()>& AWork) {
  ++GEntryWork;
  // A destructor does the counting down, so that it also happens when the work throws; a counter
  // left above 0 would keep old menus from ever being deleted.
  struct TLeave {
    ~TLeave() {
      if (--GEntryWork > 0) return;
      // Posted from the outermost handler: carried out once it has returned.
      for (const QPointer<QMenu>& m : std::exchange(RetiredMenus(), {}))
        if (m) m->deleteLater();
    }
  } leave;
  AWork();
}
}  // namespace

TShortCut ShortCut(Word AKey, TShiftState AShift) {
  // The key is cut to its low byte so that it cannot run into the modifier bits: Ctrl with 'S'
  // (0x53) gives 0x4053.
  TShortCut sc = AKey & 0xFF;
  if (AShift.Contains(ssShift)) sc |= scShift;
  if (AShift.Contains(ssCtrl)) sc |= scCtrl;
  if (AShift.Contains(ssAlt)) sc |= scAlt;
  return sc;
}

namespace {

// Read in both directions, by ShortCutToText and TextToShortCut, so a key added here is both
// written and understood.
const std::pair<Word, const char*> KeyNames[] = {
    {VK_BACK, "BkSp"},  {VK_TAB, "Tab"},     {VK_RETURN, "Enter"}, {VK_ESCAPE, "Esc"},  {VK_SPACE, "Space"},
    {VK_PRIOR, "PgUp"}, {VK_NEXT, "PgDn"},   {VK_END, "End"},      {VK_HOME, "Home"},   {VK_LEFT, "Left"},
    {VK_UP, "Up"},      {VK_RIGHT, "Right"}, {VK_DOWN, "Down"},    {VK_INSERT, "Ins"},  {VK_DELETE, "Del"}};

}  // namespace

QString ShortCutToText(TShortCut S) {
  const Word key = S & 0xFF;
  QString name;
  if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9'))
    name = QChar(key);
  else if (key >= VK_F1 && key <= VK_F24)
    name = QStringLiteral("F%1").arg(key - VK_F1 + 1);
  else
    for (auto& [k, n] : KeyNames)
      if (k == key) name = QString::fromLatin1(n);
  // A key without a name gives an empty text even when modifiers are set, never a bare "Ctrl+".
  if (name.isEmpty()) return QString();
  QString out;
  if (S & scShift) out += QStringLiteral("Shift+");
  if (S & scCtrl) out += QStringLiteral("Ctrl+");
  if (S & scAlt) out += QStringLiteral("Alt+");
  return out + name;
}

// Strips modifier prefixes in any order and case, then reads the rest as one key: "ctrl+shift+f5"
// collects 0x4000 and 0x2000 and, with F5 being 0x74, returns 0x6074. ShortCutToText writes that
// back in its fixed order as "Shift+Ctrl+F5".
TShortCut TextToShortCut(const QString& AText) {
  QString t = AText.trimmed();
  TShortCut mods = 0;
  while (true) {
    if (t.startsWith(QStringLiteral("Shift+"), Qt::CaseInsensitive)) { mods |= scShift; t = t.mid(6); }
    else if (t.startsWith(QStringLiteral("Ctrl+"), Qt::CaseInsensitive)) { mods |= scCtrl; t = t.mid(5); }
    else if (t.startsWith(QStringLiteral("Alt+"), Qt::CaseInsensitive)) { mods |= scAlt; t = t.mid(4); }
    else break;
  }
  // Tested before the function keys, so a lone "F" is the letter.
  if (t.size() == 1) {
    const QChar c = t[0].toUpper();
    if ((c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('0') && c <= QLatin1Char('9')))
      return mods | c.unicode();
  }
  // "F12" gives VK_F1 + 11. A number outside 1 to 24 falls through to the names, matches none and
  // ends as 0.
  if (t.size() >= 2 && (t[0] == QLatin1Char('F') || t[0] == QLatin1Char('f'))) {
    bool ok = false;
    const int n = t.mid(1).toInt(&ok);
    if (ok && n >= 1 && n <= 24) return mods | Word(VK_F1 + n - 1);
  }
  for (auto& [k, n] : KeyNames)
    if (t.compare(QString::fromLatin1(n), Qt::CaseInsensitive) == 0) return mods | k;
  // The modifiers are dropped as well: "Ctrl+" with an unknown key is no shortcut at all.
  return 0;
}

TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner) {}

// Cuts the links in both directions. The sub-items are not deleted here, as FItems does not own
// them; with FParent cleared, their own destructors will not call back into this item. The parent
// loses its entry for this item and announces the change.
TMenuItem::~TMenuItem() {
  for (TMenuItem* i : FItems) i->FParent = nullptr;
  if (FParent) FParent->Remove(this);
  if (FAction) FAction->RemoveFreeNotification(this);
}

void TMenuItem::Notification(TComponent* AComponent, TOperation AOperation) {
  TComponent::Notification(AComponent, AOperation);
  // Without this, Click and the destructor would use an action that is gone.
  if (AOperation == opRemove && AComponent == FAction) FAction = nullptr;
}

// Copies the action's caption, state, shortcut and hint at this moment, writing the fields
// directly, so that Changed is not called. Null only detaches the old action, and the values
// copied from it stay.
void TMenuItem::SetAction(TBasicAction* AAction) {
  if (FAction) FAction->RemoveFreeNotification(this);
  FAction = AAction;
  if (auto* a = dynamic_cast<TAction*>(AAction)) {
    FCaption = a->Caption();
    FEnabled = a->Enabled();
    FVisible = a->Visible();
    Checked = a->Checked();
    ShortCut = a->ShortCut;
    Hint = a->Hint();
    a->FreeNotification(this);
  }
}

void TMenuItem::Changed() {
  const TMenuItem* root = this;
  while (root->FParent) root = root->FParent;
  // TMenu sets FMenu on its own root item and clears it in its destructor. A change in a tree that
  // hangs under no menu therefore ends here without effect.
  if (root->FMenu && root->Owner() == root->FMenu) root->FMenu->Changed();
}

void TMenuItem::Add(TMenuItem* AItem) { Insert(Count(), AItem); }

void TMenuItem::Insert(int AIndex, TMenuItem* AItem) {
  if (!AItem) return;
  // An item has one parent at most: Remove it from the old one first. The index, in contrast, is
  // forgiving, as a negative one means the front and one too large the end.
  if (AItem->FParent) throw EInvalidOperation(QStringLiteral("Menu item already inserted"));
  AIndex = std::clamp(AIndex, 0, Count());
  FItems.insert(FItems.begin() + AIndex, AItem);
  AItem->FParent = this;
  Changed();
}

void TMenuItem::Remove(TMenuItem* AItem) {
  auto it = std::find(FItems.begin(), FItems.end(), AItem);
  if (it == FItems.end()) return;
  FItems.erase(it);
  AItem->FParent = nullptr;
  // An item on its way out does not ask for its menu to be shown anew.
  if (!Destroying()) Changed();
}

int TMenuItem::IndexOf(const TMenuItem* AItem) const {
  auto it = std::find(FItems.begin(), FItems.end(), AItem);
  return it == FItems.end() ? -1 : int(it - FItems.begin());
}

// OnClick wins over the action: when both are set, the action is not executed from here.
void TMenuItem::Click() {
  if (!Enabled()) return;
  if (OnClick)
    OnClick(this);
  else if (FAction)
    FAction->Execute();
}

// The root item is owned by the menu and is not shown itself; building, merging and searching
// start with its sub-items.
TMenu::TMenu(TComponent* AOwner) : TComponent(AOwner), FItems(new TMenuItem(this)) { FItems->FMenu = this; }

// The items go with the component part, once the menu's own members are gone:
// no change below reaches the menu from then on.
TMenu::~TMenu() { FItems->FMenu = nullptr; }

namespace {

// Searches depth first, an item before its sub-items, so the first match in menu order wins. A
// disabled or hidden item is passed over, but its sub-items are still searched.
TMenuItem* FindIn(TMenuItem* AItem, TShortCut S) {
  for (int i = 0; i < AItem->Count(); ++i) {
    TMenuItem* it = AItem->Items(i);
    if (it->ShortCut == S && it->Enabled() && it->Visible()) return it;
    if (TMenuItem* sub = FindIn(it, S)) return sub;
  }
  return nullptr;
}

}  // namespace

// Items without a shortcut hold 0, so a search for 0 would hit the first of them.
TMenuItem* TMenu::FindItem(TShortCut S) const { return S ? FindIn(FItems, S) : nullptr; }

bool TMenu::IsShortCut(TShortCut S) {
  TMenuItem* item = FindItem(S);
  if (!item) return false;
  item->Click();
  return true;
}

namespace {

// One owner-drawn menu entry: measured and painted by its item's handlers.
class TMenuItemWidget : public QWidget {
public:
  explicit TMenuItemWidget(TMenuItem* AItem) : FItem(AItem) {
    setMouseTracking(true);
    setAttribute(Qt::WA_Hover);
  }
  QSize sizeHint() const override {
    TMenuItem* item = FItem.Get();
    if (!item) return {0, 0};
    TCanvas c;
    c.Font().SetName(QStringLiteral("Tahoma"));
    int w = c.TextWidth(item->Caption()) + 24, h = c.TextHeight(item->Caption()) + 6;
    // The handler gets the plain text size as its starting values and may leave or change them;
    // negative results are raised to 0.
    if (item->OnMeasureItem) Guarded(item, [&] { item->OnMeasureItem(item, c, w, h); });
    return {std::max(w, 0), std::max(h, 0)};
  }

protected:
  void paintEvent(QPaintEvent*) override {
    TMenuItem* item = FItem.Get();
    if (!item) return;
    QPainter p(this);
    TCanvas c;
    c.BindPainter(&p);
    const TRect r = Rect(0, 0, width(), height());
    const bool selected = underMouse() && item->Enabled();
    // The handler comes before the test for a line, so an owner-drawn separator can have its own
    // look.
    if (item->OnDrawItem) {
      Guarded(item, [&] { item->OnDrawItem(item, c, r, selected); });
    } else if (item->IsLine()) {
      c.Brush().SetColor(clMenu);
      c.FillRect(r);
      c.Pen().SetColor(clBtnShadow);
      c.MoveTo(2, height() / 2);
      c.LineTo(width() - 2, height() / 2);
    } else {
      c.Brush().SetColor(selected ? clHighlight : clMenu);
      c.FillRect(r);
      c.Font().SetColor(!item->Enabled() ? clGrayText : selected ? clHighlightText : clMenuText);
      c.Brush().SetStyle(bsClear);
      TRect t = Rect(20, 0, width(), height());
      c.DrawText(item->Caption(), t, DT_SINGLELINE | DT_VCENTER);
    }
    c.UnbindPainter();
  }
  void enterEvent(QEnterEvent*) override { update(); }
  void leaveEvent(QEvent*) override { update(); }
  void mouseReleaseEvent(QMouseEvent* e) override {
    TMenuItem* item = FItem.Get();
    if (!item || !item->Enabled() || e->button() != Qt::LeftButton) return;
    // The menu closes first, as for any chosen item.
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
      if (auto* m = qobject_cast<QMenu*>(w)) m->close();
    // The drop-down holding this widget must outlive the click, as its event handler is still
    // running; RunEntryWork sees to that if the click rebuilds the bar.
    RunEntryWork([item] { Guarded(item, [item] { item->Click(); }); });
  }

private:
  TWeakRef<TMenuItem> FItem;
};

}  // namespace

// Bar items of an owner-drawn main menu, and items with sub-items in an
// owner-drawn drop-down, are measured and painted by their item's handlers
// through the style of the bar or menu. The style knows the items of the
// entries it serves.
class TOwnerDrawMenuStyle : public QProxyStyle {
public:
  explicit TOwnerDrawMenuStyle(QWidget* AOwner) : QProxyStyle() {
    // QWidget::setStyle takes no ownership; as a child of the widget, the style is deleted with
    // it.
    setParent(AOwner);
    AOwner->setStyle(this);
  }
  static TOwnerDrawMenuStyle* Of(QWidget* AWidget) {
    auto* style = dynamic_cast<TOwnerDrawMenuStyle*>(AWidget->style());
    // A widget without a style of its own reports the application's. The parent test makes sure
    // the style found was made for this very widget, so that entries are not registered with
    // another's.
    return style && style->parent() == AWidget ? style : new TOwnerDrawMenuStyle(AWidget);
  }
  void Serve(QAction* AAction, TMenuItem* AItem) { FItems[AAction] = TWeakRef<TMenuItem>(AItem); }
  // The map is keyed by action address. After a rebuild a new action may get the address of a
  // deleted one and would be taken for the old item.
  void Forget() { FItems.clear(); }

  QSize sizeFromContents(ContentsType AType, const QStyleOption* AOption, const QSize& ASize,
                         const QWidget* AWidget) const override {
    const QSize plain = QProxyStyle::sizeFromContents(AType, AOption, ASize, AWidget);
    if (AType != CT_MenuBarItem && AType != CT_MenuItem) return plain;
    const auto* opt = qstyleoption_cast<const QStyleOptionMenuItem*>(AOption);
    TMenuItem* item = opt && AWidget ? ItemByText(AWidget, opt->text) : nullptr;
    if (!item || !item->OnMeasureItem) return plain;
    TCanvas c;
    int w = plain.width(), h = plain.height();
    Guarded(item, [&] { item->OnMeasureItem(item, c, w, h); });
    return {std::max(w, 0), std::max(h, 0)};
  }

  void drawControl(ControlElement AElement, const QStyleOption* AOption, QPainter* APainter,
                   const QWidget* AWidget) const override {
    TMenuItem* item = nullptr;
    if (AElement == CE_MenuBarItem || AElement == CE_MenuItem) item = ItemAt(AWidget, AOption->rect);
    if (!item || !item->OnDrawItem) {
      QProxyStyle::drawControl(AElement, AOption, APainter, AWidget);
      return;
    }
    const QRect& q = AOption->rect;
    // QRect's right() lies inside the rectangle, while TRect takes the edge beyond it: left 10 and
    // width 50 give 60, not 59.
    const TRect r = Rect(q.left(), q.top(), q.left() + q.width(), q.top() + q.height());
    const bool selected = (AOption->state & State_Selected) && item->Enabled();
    TCanvas c;
    c.BindPainter(APainter);
    Guarded(item, [&] { item->OnDrawItem(item, c, r, selected); });
    c.UnbindPainter();
  }

private:
  TMenuItem* Served(const QAction* AAction) const {
    auto it = FItems.find(AAction);
    return it == FItems.end() ? nullptr : it->second.Get();
  }
  TMenuItem* ItemAt(const QWidget* AWidget, const QRect& ARect) const {
    QAction* a = nullptr;
    if (auto* bar = qobject_cast<const QMenuBar*>(AWidget))
      a = bar->actionAt(ARect.center());
    else if (auto* menu = qobject_cast<const QMenu*>(AWidget))
      a = menu->actionAt(ARect.center());
    return a ? Served(a) : nullptr;
  }
  // Sizes are asked before the entries have places: the entry goes by its
  // text (entries of equal text measure alike).
  TMenuItem* ItemByText(const QWidget* AWidget, const QString& AText) const {
    for (QAction* a : AWidget->actions())
      if (a->text() == AText)
        if (TMenuItem* item = Served(a)) return item;
    return nullptr;
  }
  std::map<const QAction*, TWeakRef<TMenuItem>> FItems;
};

namespace {
// Each Qt entry carries its item (as quintptr in the action's data), so that
// what is shown can be told apart whatever its text: owner-drawn entries have
// none (the screen tests find the items they click this way).
void TagAction(QAction* AAction, TMenuItem* AItem) { AAction->setData(QVariant::fromValue(quintptr(AItem))); }

}  // namespace

// Adds an entry for each visible sub-item, calling itself for those with sub-items of their own.
// Owner-drawn items without sub-items are handled before lines, so their separators become widgets
// too and reach the handlers.
void TMenu::Build(QMenu* AMenu, TMenuItem* AItem) const {
  for (int i = 0; i < AItem->Count(); ++i) {
    TMenuItem* it = AItem->Items(i);
    if (!it->Visible()) continue;
    if (OwnerDraw && it->Count() == 0) {
      auto* wa = new QWidgetAction(AMenu);
      wa->setDefaultWidget(new TMenuItemWidget(it));
      wa->setEnabled(it->Enabled());
      TagAction(wa, it);
      AMenu->addAction(wa);
      continue;
    }
    if (it->IsLine()) {
      AMenu->addSeparator();
      continue;
    }
    QString text = it->Caption();
    if (it->Count() > 0) {
      QMenu* sub = AMenu->addMenu(text);
      sub->setEnabled(it->Enabled());
      TagAction(sub->menuAction(), it);
      // The entry that opens a sub-menu is painted by the menu it stands in, hence the style of
      // AMenu and not of sub.
      if (OwnerDraw) TOwnerDrawMenuStyle::Of(AMenu)->Serve(sub->menuAction(), it);
      Build(sub, it);
      continue;
    }
    QAction* a = AMenu->addAction(text);
    a->setEnabled(it->Enabled());
    TagAction(a, it);
    a->setCheckable(it->Checked || it->RadioItem);
    a->setChecked(it->Checked);
    if (it->ShortCut) a->setShortcut(QKeySequence(ShortCutToText(it->ShortCut)));
    // This scope keeps Qt from taking the key for the whole window: the entry shows the shortcut's
    // text, while IsShortCut is what finds and clicks an item by its key.
    a->setShortcutContext(Qt::WidgetShortcut);
    // The item may be freed while the entry still exists; the reference is therefore resolved when
    // the entry is triggered.
    TWeakRef<TMenuItem> ref(it);
    QObject::connect(a, &QAction::triggered, a, [ref] {
      RunEntryWork([ref] {
        if (TMenuItem* m = ref.Get()) Guarded(m, [m] { m->Click(); });
      });
    });
  }
}

// Drops own items whose group occurs in the child, then inserts each child item before the first
// of a higher group. Own groups 0, 1, 9 and child groups 1, 1, 2 leave 0, 9 and end as 0, 1, 1, 2,
// 9, the child's equal groups keeping their order. Hidden child items count too, so one can
// displace an own item without being shown.
std::vector<TMenuItem*> TMainMenu::MergedItems(const TMainMenu* AChild) const {
  std::vector<TMenuItem*> items;
  TMenuItem* root = Items();
  for (int i = 0; i < root->Count(); ++i) items.push_back(root->Items(i));
  if (!AChild || AChild == this) return items;
  TMenuItem* childRoot = AChild->Items();
  std::vector<int> groups;
  for (int i = 0; i < childRoot->Count(); ++i) groups.push_back(childRoot->Items(i)->GroupIndex);
  std::erase_if(items, [&](TMenuItem* AItem) {
    return std::find(groups.begin(), groups.end(), AItem->GroupIndex) != groups.end();
  });
  for (int i = 0; i < childRoot->Count(); ++i) {
    TMenuItem* it = childRoot->Items(i);
    auto at = std::find_if(items.begin(), items.end(),
                           [it](TMenuItem* AItem) { return AItem->GroupIndex > it->GroupIndex; });
    items.insert(at, it);
  }
  return items;
}

void TMainMenu::RebuildBar(QMenuBar* ABar, const TMainMenu* AMerged) const {
  // The drop-downs of the last build go too (clearing the bar keeps them as
  // its children); later, as one of them may be running its loop now.
  for (QMenu* m : ABar->findChildren<QMenu*>(Qt::FindDirectChildrenOnly)) RetireMenu(m);
  ABar->clear();
  // Only the bar's own style holds entries of this bar.
  if (auto* style = dynamic_cast<TOwnerDrawMenuStyle*>(ABar->style()); style && style->parent() == ABar)
    style->Forget();
  const TMenuItem* childRoot = AMerged ? AMerged->Items() : nullptr;
  for (TMenuItem* it : MergedItems(AMerged)) {
    if (!it->Visible()) continue;
    // Each item is built by the menu it belongs to, in that menu's way.
    const TMainMenu* menu = it->Parent() == childRoot ? AMerged : this;
    QMenu* m = ABar->addMenu(it->Caption());
    m->setEnabled(it->Enabled());
    TagAction(m->menuAction(), it);
    if (menu->OwnerDraw) TOwnerDrawMenuStyle::Of(ABar)->Serve(m->menuAction(), it);
    menu->Build(m, it);
  }
}

namespace {
TPopupHook GPopupHook;
}  // namespace

void SetPopupHook(TPopupHook AHook) { GPopupHook = std::move(AHook); }
TPopupHook PopupHook() { return GPopupHook; }

void TPopupMenu::Popup(int X, int Y) {
  // Called before building, so that the handler can still change, hide or enable items for this
  // showing.
  if (OnPopup) OnPopup(this);
  QMenu menu;
  Build(&menu, Items());
  if (menu.isEmpty()) return;
  if (GPopupHook) {
    TPopupHook hook = GPopupHook;
    TWeakRef<TPopupMenu> self(this);
    // The timer fires once exec below runs its loop. With the menu as context the call is dropped
    // if the menu goes first, which keeps the captured reference valid.
    QTimer::singleShot(0, &menu, [&menu, hook, self] {
      if (TPopupMenu* popup = self.Get()) hook(menu, *popup);
      if (menu.isVisible()) menu.close();
    });
  }
  menu.exec(QPoint(X, Y));
}
