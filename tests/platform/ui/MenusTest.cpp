// Menus: shortcuts, actions, and owner-drawn popup items on real Qt menus.
#include <gtest/gtest.h>

#include <QCoreApplication>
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
    if (c.Want) EXPECT_EQ(ShortCutToText(c.Want), QString::fromLatin1(c.Text));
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
