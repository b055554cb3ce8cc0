// Menus: shortcuts, actions, and owner-drawn popup items on real Qt menus.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QWidgetAction>

#include "platform/ui/ActnList.h"
#include "platform/ui/UiTest.h"

namespace {

TEST(Menus, ShortcutTextsConvertBothWays) {
  struct {
    const char* Text;
    TShortCut Want;
  } cases[] = {{"Ctrl+S", TShortCut(scCtrl | 'S')}, {"F5", TShortCut(VK_F1 + 4)},
               {"Shift+Ins", TShortCut(scShift | VK_INSERT)}, {"Ctrl+Alt+Del", TShortCut(scCtrl | scAlt | VK_DELETE)},
               {"", 0}, {"Ctrl+", 0}, {"Hyper+X", 0}};
  for (auto& c : cases) {
    EXPECT_EQ(TextToShortCut(QString::fromLatin1(c.Text)), c.Want) << c.Text;
    if (c.Want) {
      EXPECT_EQ(ShortCutToText(c.Want), QString::fromLatin1(c.Text));
    }
  }
  EXPECT_EQ(ShortCut('S', {ssCtrl}), TextToShortCut(QStringLiteral("ctrl+s")));
}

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
  save->SetAction(act);
  EXPECT_EQ(save->Caption(), QStringLiteral("Zapisz"));
  EXPECT_TRUE(form->IsShortCut('S', {ssCtrl}));
  EXPECT_EQ(runs, 1);
  save->SetEnabled(false);
  EXPECT_FALSE(form->IsShortCut('S', {ssCtrl}));
  save->SetEnabled(true);
  save->SetVisible(false);
  EXPECT_FALSE(form->IsShortCut('S', {ssCtrl}));
  EXPECT_THROW(file->Add(save), EInvalidOperation);  // already in a menu
  form->Free();
}

TEST(Menus, OwnerDrawnItemsAreMeasuredPaintedAndClicked) {
  TForm* form = Make<TForm>(nullptr);
  auto* popup = Make<TPopupMenu>(form);
  popup->OwnerDraw = true;
  QStringList log;
  auto* item = Make<TMenuItem>(form);
  item->SetCaption(QStringLiteral("Kopiuj"));
  item->OnMeasureItem = [](TObject*, TCanvas&, int& W, int& H) {
    W = 120;
    H = 30;
  };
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
  auto* wa = qobject_cast<QWidgetAction*>(menu.actions().at(0));
  ASSERT_NE(wa, nullptr);
  QWidget* w = wa->defaultWidget();
  EXPECT_EQ(w->sizeHint(), QSize(120, 30));
  menu.popup(QPoint(10, 10));
  UiTest::ProcessEvents();
  QImage img(w->size(), QImage::Format_RGB32);
  w->render(&img);
  EXPECT_EQ(UiTest::PixelAt(img, 5, 5), clTeal);
  EXPECT_TRUE(log.contains(QStringLiteral("draw %1x%2").arg(w->width()).arg(w->height())));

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

TEST(Menus, MainMenuBarSitsAboveTheClientAreaAndFollowsItsItems) {
  TForm* form = Make<TForm>(nullptr);
  form->SetCaption(QStringLiteral("Tarvo"));
  form->SetBounds(20, 30, 300, 200);
  auto* top = Make<TPanel>(form);
  top->BevelOuter = bvNone;
  top->SetColor(clNavy);
  top->SetParent(form);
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
  EXPECT_EQ(form->TopWidget()->geometry(), QRect(20, 30, 300, 200 + bh));
  EXPECT_EQ(form->TopWidget()->windowTitle(), QStringLiteral("Tarvo"));
  EXPECT_EQ(top->BoundsRect(), Rect(0, 0, 300, 20));
  QImage window(form->TopWidget()->size(), QImage::Format_RGB32);
  form->TopWidget()->render(&window);
  EXPECT_EQ(UiTest::PixelAt(window, 150, bh + 5), clNavy);

  ASSERT_EQ(bar->actions().size(), 1);
  EXPECT_EQ(bar->actions().at(0)->text(), QStringLiteral("&Plik"));
  QMenu* sub = bar->actions().at(0)->menu();
  ASSERT_NE(sub, nullptr);
  sub->actions().at(0)->trigger();
  EXPECT_EQ(quits, 1);

  // Changes of the items reach the bar once the events are handled.
  hidden->SetVisible(true);
  file->SetCaption(QStringLiteral("&Dane"));
  UiTest::ProcessEvents();
  ASSERT_EQ(bar->actions().size(), 2);
  EXPECT_EQ(bar->actions().at(0)->text(), QStringLiteral("&Dane"));

  // Closing the window closes the form.
  form->TopWidget()->close();
  EXPECT_FALSE(form->Showing());
  // Without the menu the client area is the window again.
  form->SetMenu(nullptr);
  EXPECT_EQ(form->MenuBar(), nullptr);
  EXPECT_TRUE(form->Widget()->isWindow());
  form->Free();
}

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

}  // namespace
