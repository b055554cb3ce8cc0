// Menus: shortcuts, actions, and owner-drawn popup items on real Qt menus.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QWidgetAction>

#include "platform/ui/ActnList.h"
#include "platform/ui/UiTest.h"

namespace {

// The table runs text to shortcut for each case and back again for the valid ones. Zero stands for
// no shortcut: empty text, a modifier without a key and an unknown modifier all give 0.
TEST(Menus, ShortcutTextsConvertBothWays) {
  struct {
    const char* Text;
    // Function keys count up from VK_F1, so F5 is VK_F1 + 4. Modifiers are flags or-ed onto the
    // key code, as in scCtrl | scAlt | VK_DELETE.
    TShortCut Want;
  } cases[] = {{"Ctrl+S", TShortCut(scCtrl | 'S')}, {"F5", TShortCut(VK_F1 + 4)},
               {"Shift+Ins", TShortCut(scShift | VK_INSERT)}, {"Ctrl+Alt+Del", TShortCut(scCtrl | scAlt | VK_DELETE)},
               {"", 0}, {"Ctrl+", 0}, {"Hyper+X", 0}};
  for (auto& c : cases) {
    EXPECT_EQ(TextToShortCut(QString::fromLatin1(c.Text)), c.Want) << c.Text;
    // Zero has no single text to go back to, since three different inputs produce it, so the way
    // back is checked for real shortcuts alone.
    if (c.Want) {
      EXPECT_EQ(ShortCutToText(c.Want), QString::fromLatin1(c.Text));
    }
  }
  // Parsing ignores case, and building a shortcut from a key and a shift set must give the same
  // value as parsing its text.
  EXPECT_EQ(ShortCut('S', {ssCtrl}), TextToShortCut(QStringLiteral("ctrl+s")));
}

// One item is linked to an action and then asked for its shortcut while usable, disabled and
// hidden. The item has neither caption nor OnClick of its own, so both must come from the action.
TEST(Menus, ShortcutsClickEnabledVisibleItemsAndActionsFillItems) {
  TForm* form = Make<TForm>(nullptr);
  auto* menu = Make<TMainMenu>(form);
  form->SetMenu(menu);
  auto* file = Make<TMenuItem>(form);
  file->SetCaption(QStringLiteral("&Plik"));
  menu->Items()->Add(file);
  auto* save = Make<TMenuItem>(form);
  file->Add(save);
  auto* act = Make<TAction>(form);
  act->SetCaption(QStringLiteral("Zapisz"));
  act->ShortCut = TextToShortCut(QStringLiteral("Ctrl+S"));
  int runs = 0;
  act->OnExecute = [&](TObject*) { ++runs; };
  // The action is already filled in when it is linked, so this call alone must carry its caption
  // over to the item.
  save->SetAction(act);
  EXPECT_EQ(save->Caption(), QStringLiteral("Zapisz"));
  // IsShortCut does more than look: it finds the item below the form's menu and runs it, which is
  // why runs becomes 1.
  EXPECT_TRUE(form->IsShortCut('S', {ssCtrl}));
  EXPECT_EQ(runs, 1);
  save->SetEnabled(false);
  EXPECT_FALSE(form->IsShortCut('S', {ssCtrl}));
  // Enabled again before hiding, so that the next refusal can come from visibility alone.
  save->SetEnabled(true);
  save->SetVisible(false);
  EXPECT_FALSE(form->IsShortCut('S', {ssCtrl}));
  EXPECT_THROW(file->Add(save), EInvalidOperation);  // already in a menu
  form->Free();
}

// The handlers are followed through a plain QMenu: the measured size becomes the widget's size
// hint, painting goes through OnDrawItem, and a mouse release becomes OnClick and closes the menu.
TEST(Menus, OwnerDrawnItemsAreMeasuredPaintedAndClicked) {
  TForm* form = Make<TForm>(nullptr);
  auto* popup = Make<TPopupMenu>(form);
  popup->OwnerDraw = true;
  QStringList log;
  auto* item = Make<TMenuItem>(form);
  item->SetCaption(QStringLiteral("Kopiuj"));
  // The size is handed back through the references W and H.
  item->OnMeasureItem = [](TObject*, TCanvas&, int& W, int& H) {
    W = 120;
    H = 30;
  };
  // The log entry holds the size of the rectangle given to the handler, for example "draw 120x30",
  // with " selected" added for a highlighted item.
  item->OnDrawItem = [&](TObject*, TCanvas& C, const TRect& R, bool Selected) {
    log << QStringLiteral("draw %1x%2%3").arg(R.Width()).arg(R.Height()).arg(Selected ? " selected" : "");
    C.Brush().SetColor(clTeal);
    C.FillRect(R);
  };
  item->OnClick = [&](TObject*) { log << QStringLiteral("click"); };
  popup->Items()->Add(item);

  QMenu menu;
  popup->BuildMenu(&menu);
  ASSERT_EQ(menu.actions().size(), 1);
  // An owner-drawn entry is built as a QWidgetAction whose default widget does the painting. The
  // cast gives null for an ordinary action, so the test stops before using it.
  auto* wa = qobject_cast<QWidgetAction*>(menu.actions().at(0));
  ASSERT_NE(wa, nullptr);
  QWidget* w = wa->defaultWidget();
  EXPECT_EQ(w->sizeHint(), QSize(120, 30));
  // popup() returns at once, unlike exec(), so the events must be processed before the entry has
  // its final size and can be rendered.
  menu.popup(QPoint(10, 10));
  UiTest::ProcessEvents();
  QImage img(w->size(), QImage::Format_RGB32);
  w->render(&img);
  EXPECT_EQ(UiTest::PixelAt(img, 5, 5), clTeal);
  // The widget's real size is used instead of 120x30, because the menu may lay an entry out wider
  // than its hint. The match is on a whole log entry, so an unselected draw is required.
  EXPECT_TRUE(log.contains(QStringLiteral("draw %1x%2").arg(w->width()).arg(w->height())));

  // The three points are the local, window and global positions; the global one is the popup point
  // (10, 10) plus (5, 5). The button set is empty because nothing is held down after a release.
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), QPointF(15, 15), Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(w, &release);
  EXPECT_EQ(log.last(), QStringLiteral("click"));
  EXPECT_FALSE(menu.isVisible());
  form->Free();
}

}  // namespace

#include <QMenuBar>

#include "platform/ui/ExtCtrls.h"

namespace {

// The form's bounds describe the client area, while the bar adds its height to an outer window.
// The test checks that split, then item changes, closing, and taking the menu off.
TEST(Menus, MainMenuBarSitsAboveTheClientAreaAndFollowsItsItems) {
  TForm* form = Make<TForm>(nullptr);
  form->SetCaption(QStringLiteral("Tarvo"));
  form->SetBounds(20, 30, 300, 200);
  auto* top = Make<TPanel>(form);
  top->BevelOuter = bvNone;
  top->SetColor(clNavy);
  top->SetParent(form);
  // The panel fills client rows 0 to 19 in navy, which gives the later pixel check a known colour
  // just under the bar.
  top->SetHeight(20);
  top->SetAlign(alTop);
  auto* menu = Make<TMainMenu>(form);
  auto* file = Make<TMenuItem>(form);
  file->SetCaption(QStringLiteral("&Plik"));
  menu->Items()->Add(file);
  auto* quit = Make<TMenuItem>(form);
  quit->SetCaption(QStringLiteral("&Zakończ"));
  int quits = 0;
  quit->OnClick = [&](TObject*) { ++quits; };
  file->Add(quit);
  auto* hidden = Make<TMenuItem>(form);
  hidden->SetCaption(QStringLiteral("Ukryte"));
  hidden->SetVisible(false);
  menu->Items()->Add(hidden);
  form->SetMenu(menu);
  UiTest::ShowAndWait(form);

  QMenuBar* bar = form->MenuBar();
  ASSERT_NE(bar, nullptr);
  const int bh = bar->height();
  EXPECT_GT(bh, 0);
  // The bounds stay those of the client area.
  EXPECT_EQ(form->BoundsRect(), Rect(20, 30, 320, 230));
  // The window keeps the form's left, top and width and grows by the bar: a bar 22 pixels high
  // would make it 222 high for a client area of 200.
  EXPECT_EQ(form->TopWidget()->geometry(), QRect(20, 30, 300, 200 + bh));
  EXPECT_EQ(form->TopWidget()->windowTitle(), QStringLiteral("Tarvo"));
  EXPECT_EQ(top->BoundsRect(), Rect(0, 0, 300, 20));
  QImage window(form->TopWidget()->size(), QImage::Format_RGB32);
  form->TopWidget()->render(&window);
  // Five pixels below the bar is row 5 of the client area, inside the navy panel. Were the bar to
  // cover the client area, the panel would not start at row bh.
  EXPECT_EQ(UiTest::PixelAt(window, 150, bh + 5), clNavy);

  // The menu has two top items, but the hidden one gets no action in the bar.
  ASSERT_EQ(bar->actions().size(), 1);
  EXPECT_EQ(bar->actions().at(0)->text(), QStringLiteral("&Plik"));
  QMenu* sub = bar->actions().at(0)->menu();
  ASSERT_NE(sub, nullptr);
  sub->actions().at(0)->trigger();
  EXPECT_EQ(quits, 1);

  // Changes of the items reach the bar once the events are handled.
  hidden->SetVisible(true);
  file->SetCaption(QStringLiteral("&Dane"));
  // The bar is refreshed from the event loop, not inside the setters, so its actions may be read
  // only after this call. The bar object itself stays the same.
  UiTest::ProcessEvents();
  ASSERT_EQ(bar->actions().size(), 2);
  EXPECT_EQ(bar->actions().at(0)->text(), QStringLiteral("&Dane"));

  // Closing the window closes the form.
  form->TopWidget()->close();
  EXPECT_FALSE(form->Showing());
  // Without the menu the client area is the window again.
  form->SetMenu(nullptr);
  EXPECT_EQ(form->MenuBar(), nullptr);
  // With a menu the form's widget sits inside the outer window; without one it must be a top-level
  // window itself.
  EXPECT_TRUE(form->Widget()->isWindow());
  form->Free();
}

// The form is shown first so that its outer window is among the top-level widgets counted. Freeing
// the form must lower that count, so the window around the form has to go too.
TEST(Menus, AFormFreedWithItsMenuBarLeavesNothingBehind) {
  TForm* form = Make<TForm>(nullptr);
  auto* menu = Make<TMainMenu>(form);
  auto* item = Make<TMenuItem>(form);
  item->SetCaption(QStringLiteral("Okno"));
  menu->Items()->Add(item);
  form->SetMenu(menu);
  UiTest::ShowAndWait(form);
  const int before = int(QApplication::topLevelWidgets().size());
  form->Free();
  UiTest::ProcessEvents();
  EXPECT_LT(int(QApplication::topLevelWidgets().size()), before);
}

// A change anywhere below a menu's items reaches that menu once; items of no
// menu tell nobody, and a menu on its way out hears nothing.
TEST(Menus, ChangesBelowTheItemsReachTheirMenuOnly) {
  // The running count is the point here: one step for each change below the menu's root, whatever
  // the depth, and none while the items hang outside it.
  TForm* form = Make<TForm>(nullptr);
  auto* menu = Make<TPopupMenu>(form);
  int changes = 0;
  // The sender is the menu itself, not the item that changed.
  menu->OnChange = [&changes, menu](TObject* ASender) {
    EXPECT_EQ(ASender, menu);
    ++changes;
  };
  auto* top = Make<TMenuItem>(form);
  auto* sub = Make<TMenuItem>(form);
  top->Add(sub);  // not yet under the menu
  EXPECT_EQ(changes, 0);
  // A subtree of two items arrives as one change, not one per item.
  menu->Items()->Add(top);
  EXPECT_EQ(changes, 1);
  sub->SetCaption(QStringLiteral("Zapisz"));
  sub->SetEnabled(false);
  // The caption and the enabled state each add one: 1 + 2 = 3, although sub lies two levels below
  // the root.
  EXPECT_EQ(changes, 3);
  auto* leaf = Make<TMenuItem>(form);
  sub->Add(leaf);
  EXPECT_EQ(changes, 4);
  // Taking sub out is itself the fifth change. From then on sub and leaf belong to no menu, so the
  // two edits that follow leave the count at 5.
  top->Remove(sub);
  EXPECT_EQ(changes, 5);
  sub->SetVisible(false);
  leaf->SetCaption(QStringLiteral("Drukuj"));
  EXPECT_EQ(changes, 5);

  // A second menu's items tell only their own menu.
  auto* other = Make<TPopupMenu>(form);
  int otherChanges = 0;
  other->OnChange = [&otherChanges](TObject*) { ++otherChanges; };
  // An item must have no parent before it is added elsewhere; sub qualifies since its removal from
  // top. Adding it counts one and the caption of leaf, one level deeper, counts the second.
  other->Items()->Add(sub);
  leaf->SetCaption(QStringLiteral("Podgląd"));
  EXPECT_EQ(otherChanges, 2);
  EXPECT_EQ(changes, 5);

  // Items the menu owns go with it, after its own parts: their leaving
  // reaches no menu.
  for (int i = 0; i < 3; ++i) other->Items()->Add(Make<TMenuItem>(other));
  // 2 from before plus three additions.
  EXPECT_EQ(otherChanges, 5);
  other->Free();
  EXPECT_EQ(otherChanges, 5);
  // sub belongs to the form, not to the freed menu, so it lives on and must have lost its parent
  // link.
  EXPECT_EQ(sub->Parent(), nullptr);
  form->Free();
}

}  // namespace

#include <QStyleOptionMenuItem>

namespace {

// The item comes back without a parent, so the caller still has to add it to a menu. AOwner
// decides its lifetime, and the group matters when menus are merged.
TMenuItem* NewItem(TComponent* AOwner, const QString& ACaption, int AGroup = 0) {
  auto* item = Make<TMenuItem>(AOwner);
  item->SetCaption(ACaption);
  item->GroupIndex = AGroup;
  return item;
}

// Reads the built actions in bar order, not the menu items, so it shows what the user would see.
// Ampersands stay in the texts.
QStringList BarTexts(QMenuBar* ABar) {
  QStringList texts;
  for (QAction* a : ABar->actions()) texts << a->text();
  return texts;
}

// Owner drawing is checked in two places that are not widget actions of a popup: the bar's own
// items and a drop-down entry that opens a further menu.
TEST(Menus, OwnerDrawnBarItemsAndSubMenuEntriesUseTheirHandlers) {
  TForm* form = Make<TForm>(nullptr);
  form->SetBounds(10, 10, 300, 150);
  auto* menu = Make<TMainMenu>(form);
  menu->OwnerDraw = true;
  QStringList log;
  // Makes a matching pair of measure and draw handlers. Size and colour are captured by value
  // because the handlers outlive this call; the log is shared by reference.
  auto drawn = [&](TColor AColor, int AW, int AH) {
    return std::pair<std::function<void(TObject*, TCanvas&, int&, int&)>,
                     std::function<void(TObject*, TCanvas&, const TRect&, bool)>>(
        [AW, AH](TObject*, TCanvas&, int& W, int& H) {
          W = AW;
          H = AH;
        },
        [&log, AColor](TObject* S, TCanvas& C, const TRect& R, bool Selected) {
          log << static_cast<TMenuItem*>(S)->Caption() + (Selected ? QStringLiteral(" selected") : QString());
          C.Brush().SetColor(AColor);
          C.FillRect(R);
        });
  };
  auto* file = NewItem(form, QStringLiteral("&Plik"));
  // std::tie assigns both handlers of the item from the one returned pair.
  std::tie(file->OnMeasureItem, file->OnDrawItem) = drawn(clTeal, 70, 24);
  auto* plain = NewItem(form, QStringLiteral("&Widok"));
  menu->Items()->Add(file);
  menu->Items()->Add(plain);
  auto* export_ = NewItem(form, QStringLiteral("Eksport"));
  std::tie(export_->OnMeasureItem, export_->OnDrawItem) = drawn(clMaroon, 110, 22);
  file->Add(export_);
  export_->Add(NewItem(form, QStringLiteral("PDF")));
  plain->Add(NewItem(form, QStringLiteral("Odśwież")));
  form->SetMenu(menu);
  UiTest::ShowAndWait(form);

  QMenuBar* bar = form->MenuBar();
  ASSERT_EQ(bar->actions().size(), 2);
  const QRect fileRect = bar->actionGeometry(bar->actions().at(0));
  // The measured size is taken exactly, with no margin added by the style.
  EXPECT_EQ(fileRect.size(), QSize(70, 24)) << "the bar item has the size its handler measured";
  QImage img(bar->size(), QImage::Format_RGB32);
  bar->render(&img);
  EXPECT_EQ(UiTest::PixelAt(img, fileRect.left() + 5, fileRect.top() + 5), clTeal);
  const QRect plainRect = bar->actionGeometry(bar->actions().at(1));
  EXPECT_NE(UiTest::PixelAt(img, plainRect.center().x(), plainRect.center().y()), clTeal)
      << "an item without handlers is drawn plainly";
  EXPECT_TRUE(log.contains(QStringLiteral("&Plik")));

  // The drop-down's entry with sub-items is drawn by its handler too.
  QMenu* drop = bar->actions().at(0)->menu();
  ASSERT_NE(drop, nullptr);
  drop->popup(QPoint(20, 40));
  UiTest::ProcessEvents();
  ASSERT_EQ(drop->actions().size(), 1);
  const QRect exportRect = drop->actionGeometry(drop->actions().at(0));
  // Height alone is compared, as the menu may give its entries more width than the 110 measured.
  EXPECT_EQ(exportRect.height(), 22);
  QImage dropImg(drop->size(), QImage::Format_RGB32);
  drop->render(&dropImg);
  EXPECT_EQ(UiTest::PixelAt(dropImg, exportRect.left() + 3, exportRect.top() + 3), clMaroon);
  drop->close();

  // The items going away leave the bar's painting safe.
  export_->Free();
  file->Free();
  UiTest::ProcessEvents();
  EXPECT_EQ(BarTexts(bar), QStringList{QStringLiteral("&Widok")});
  // Painting once more after the items are freed has no expectation of its own; it would fail by
  // touching handlers or items that no longer exist.
  bar->render(&img);
  form->Free();
}

// An entry's work that passes through the events (a wait window, a read)
// while the bar is built anew leaves the drop-down it was chosen in alive
// until the drop-down's own handling is over.
TEST(Menus, TheBarBuiltAnewWhileAnEntrysWorkPumpsKeepsItsDropDownUntilTheWorkEnds) {
  // The order matters: the entry's handler changes the menu, pumps events so the bar is rebuilt,
  // and only then looks whether the drop-down it was called from still exists.
  TForm* form = Make<TForm>(nullptr);
  form->SetBounds(10, 10, 300, 150);
  auto* menu = Make<TMainMenu>(form);
  auto* file = NewItem(form, QStringLiteral("&Plik"));
  menu->Items()->Add(file);
  auto* open = NewItem(form, QStringLiteral("Otwórz"));
  file->Add(open);
  form->SetMenu(menu);
  UiTest::ShowAndWait(form);
  QMenuBar* bar = form->MenuBar();
  // A QPointer turns null when its object is destroyed, so the drop-down's end can be seen without
  // touching freed memory.
  QPointer<QMenu> drop = bar->actions().at(0)->menu();
  ASSERT_TRUE(drop);
  bool aliveInWork = false;
  open->OnClick = [&](TObject*) {
    file->SetCaption(QStringLiteral("&Dane"));
    // The first pass lets the bar be rebuilt. The second gives a deletion queued by that rebuild a
    // chance to run too early, which the next line would notice.
    Application->ProcessMessages();
    Application->ProcessMessages();
    aliveInWork = !drop.isNull();
  };
  drop->popup(QPoint(20, 40));
  UiTest::ProcessEvents();
  const QPoint at = drop->actionGeometry(drop->actions().at(0)).center();
  QMouseEvent press(QEvent::MouseButtonPress, at, drop->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QMouseEvent release(QEvent::MouseButtonRelease, at, drop->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  // Real mouse events are sent instead of triggering the action, so the drop-down's own release
  // handling is still on the stack while OnClick runs. sendEvent returns after the work is done.
  QApplication::sendEvent(drop, &press);
  QApplication::sendEvent(drop, &release);
  EXPECT_TRUE(aliveInWork) << "the drop-down whose entry runs stays while the work runs";
  EXPECT_EQ(BarTexts(bar), QStringList{QStringLiteral("&Dane")}) << "the bar was built anew meanwhile";
  UiTest::ProcessEvents();
  EXPECT_TRUE(drop.isNull()) << "the old drop-down goes once its handling is over";
  form->Free();
}

// Merging is checked on the item lists alone, without forms or a bar. Results are ordered by
// group, and a child group takes the place of the main items with the same number.
TEST(Menus, MdiChildMenusMergeByGroupIndex) {
  struct Case {
    const char* Name;
    std::vector<std::pair<const char*, int>> Main, Child;
    QStringList Want;
  };
  // In the first case Dane (1) replaces Edycja (1), and Raport (5) falls between groups 1 and 9.
  // In the second, both items of group 3 keep their order between 0 and 10.
  const Case cases[] = {
      {"child groups replace and insert",
       {{"Plik", 0}, {"Edycja", 1}, {"Okno", 9}},
       {{"Dane", 1}, {"Raport", 5}},
       {"Plik", "Dane", "Raport", "Okno"}},
      {"equal groups go after the main items of lower ones",
       {{"Plik", 0}, {"Pomoc", 10}},
       {{"Student", 3}, {"Oceny", 3}},
       {"Plik", "Student", "Oceny", "Pomoc"}},
      {"child before every main group", {{"Okno", 9}}, {{"Start", 0}}, {"Start", "Okno"}},
      {"empty child", {{"Plik", 0}}, {}, {"Plik"}},
  };
  for (const Case& c : cases) {
    // An owner on the stack for each round, so the menus and items of one case are gone before the
    // next starts.
    TComponent owner(nullptr);
    auto* main = Make<TMainMenu>(&owner);
    auto* child = Make<TMainMenu>(&owner);
    for (auto& [name, group] : c.Main) main->Items()->Add(NewItem(&owner, QString::fromUtf8(name), group));
    for (auto& [name, group] : c.Child) child->Items()->Add(NewItem(&owner, QString::fromUtf8(name), group));
    QStringList got;
    for (TMenuItem* it : main->MergedItems(child)) got << it->Caption();
    EXPECT_EQ(got, c.Want) << c.Name;
    got.clear();
    for (TMenuItem* it : main->MergedItems(nullptr)) got << it->Caption();
    EXPECT_EQ(got.size(), int(c.Main.size())) << c.Name << ": without a child the main items stand";
  }
}

// The main bar is followed through the life of its children: one with a menu becomes active, one
// without takes over, the first returns, changes and closes.
TEST(Menus, TheActiveMdiChildsMenuShowsInTheMainBar) {
  TForm* main = Make<TForm>(nullptr);
  main->SetBounds(0, 0, 600, 400);
  main->SetFormStyle(fsMDIForm);
  auto* mainMenu = Make<TMainMenu>(main);
  mainMenu->Items()->Add(NewItem(main, QStringLiteral("Plik"), 0));
  mainMenu->Items()->Add(NewItem(main, QStringLiteral("Edycja"), 1));
  mainMenu->Items()->Add(NewItem(main, QStringLiteral("Okno"), 9));
  main->SetMenu(mainMenu);
  Application->SetMainForm(main);
  UiTest::ShowAndWait(main);
  QMenuBar* bar = main->MenuBar();
  const QStringList mainOnly{"Plik", "Edycja", "Okno"};
  EXPECT_EQ(BarTexts(bar), mainOnly);

  TForm* withMenu = Make<TForm>(nullptr);
  withMenu->SetBounds(10, 10, 200, 120);
  auto* childMenu = Make<TMainMenu>(withMenu);
  // Group 1 is also that of Edycja, so Dane replaces it while this child is active.
  auto* data = NewItem(withMenu, QStringLiteral("Dane"), 1);
  int clicks = 0;
  auto* refresh = NewItem(withMenu, QStringLiteral("Odśwież"));
  refresh->OnClick = [&](TObject*) { ++clicks; };
  data->Add(refresh);
  childMenu->Items()->Add(data);
  withMenu->SetMenu(childMenu);
  // Closing frees this child, so withMenu and its items must not be used after the Close call
  // below.
  withMenu->OnClose = [](TObject*, TCloseAction& A) { A = caFree; };
  withMenu->SetFormStyle(fsMDIChild);
  UiTest::ProcessEvents();
  EXPECT_EQ(main->ActiveMDIChild(), withMenu);
  EXPECT_EQ(BarTexts(bar), (QStringList{"Plik", "Dane", "Okno"}));
  EXPECT_EQ(withMenu->MenuBar(), nullptr) << "the child has no bar of its own";
  // Position 1 is the merged Dane; its entry in the main window's bar must still run the child's
  // own handler.
  bar->actions().at(1)->menu()->actions().at(0)->trigger();
  EXPECT_EQ(clicks, 1);

  // A child without a menu shows the main menu alone; back to the first
  // child, its menu again; changes of the child's items reach the bar.
  TForm* without = Make<TForm>(nullptr);
  without->SetBounds(30, 30, 200, 120);
  without->SetFormStyle(fsMDIChild);
  UiTest::ProcessEvents();
  EXPECT_EQ(BarTexts(bar), mainOnly);
  // Show on a child that is already open brings it to the front, which makes its menu the merged
  // one again.
  withMenu->Show();
  UiTest::ProcessEvents();
  EXPECT_EQ(BarTexts(bar), (QStringList{"Plik", "Dane", "Okno"}));
  data->SetCaption(QStringLiteral("Studenci"));
  UiTest::ProcessEvents();
  EXPECT_EQ(BarTexts(bar), (QStringList{"Plik", "Studenci", "Okno"}));

  // Closing the child takes its items out of the bar.
  withMenu->Close();
  UiTest::ProcessEvents();
  EXPECT_EQ(BarTexts(bar), mainOnly);
  // Deferred deletions are delivered by hand here, so that drop-downs replaced by earlier rebuilds
  // are gone before the children are counted.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // One QMenu per top item is expected, three in all, even though these items have no entries.
  EXPECT_EQ(bar->findChildren<QMenu*>(Qt::FindDirectChildrenOnly).size(), mainOnly.size())
      << "the drop-downs of earlier builds are gone";
  // Cleared before the form is freed, so the application does not keep a main form that no longer
  // exists.
  Application->SetMainForm(nullptr);
  main->Free();
}

// Popup blocks in Qt's menu loop, so the responder acts as the user from inside it. The shared log
// then shows OnPopup first, followed by the click if one happened.
TEST(Menus, PopupMenusInQtsLoopAreAnsweredByTheResponder) {
  TForm* form = Make<TForm>(nullptr);
  auto* popup = Make<TPopupMenu>(form);
  QStringList log;
  popup->OnPopup = [&](TObject*) { log << QStringLiteral("popup"); };
  auto* copy = NewItem(form, QStringLiteral("Kopiuj"));
  copy->OnClick = [&](TObject*) { log << QStringLiteral("copy"); };
  auto* paste = NewItem(form, QStringLiteral("Wklej"));
  paste->SetEnabled(false);
  popup->Items()->Add(copy);
  popup->Items()->Add(paste);

  struct Case {
    const char* Name;
    const char* Trigger;  // null: the responder only looks
    QStringList Want;
  };
  const Case cases[] = {{"an entry chosen", "Kopiuj", {"popup", "copy"}},
                        {"a disabled entry does nothing", "Wklej", {"popup"}},
                        {"looked at and left", nullptr, {"popup"}}};
  for (const Case& c : cases) {
    log.clear();
    QStringList seen;
    // The responder lives for one round and is handed both the shown QMenu and the TPopupMenu
    // behind it. It records the entries first, then triggers the wanted one if it is enabled.
    UiTest::PopupResponder responder([&](QMenu& M, TPopupMenu& P) {
      EXPECT_EQ(&P, popup);
      EXPECT_TRUE(M.isVisible());
      for (QAction* a : M.actions()) seen << a->text() + (a->isEnabled() ? "" : " (off)");
      if (!c.Trigger) return;
      for (QAction* a : M.actions())
        if (a->text() == QString::fromUtf8(c.Trigger) && a->isEnabled()) a->trigger();
    });
    popup->Popup(50, 50);  // returns: the responder closed the menu
    EXPECT_EQ(responder.Calls(), 1) << c.Name;
    EXPECT_EQ(seen, (QStringList{"Kopiuj", "Wklej (off)"})) << c.Name;
    // For Wklej the name matches but the action is disabled, so nothing is triggered and the log
    // holds "popup" alone.
    EXPECT_EQ(log, c.Want) << c.Name;
  }
  form->Free();
}

}  // namespace
