// The program at a real display: logged in through its login window (the
// fixture types the password), its main window with its menu bar.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>

#include "platform/ui/Forms.h"
#include "tests/screen/ScreenProgram.h"

using namespace Desktop;

class ProgramScreenTest : public ScreenTest {};

TEST_F(ProgramScreenTest, MainWindowShowsItsMenuBarAtTheDisplay) {
  TCustomForm* main = MainForm();
  ASSERT_NE(main, nullptr);
  EXPECT_TRUE(Gui([&] { return main->Showing(); }));
  const QList<QStringList> paths = Gui([&] { return MenuPaths(main); });
  EXPECT_FALSE(paths.isEmpty());
  // The window manager made the main window the active one.
  EXPECT_TRUE(WaitFor([&] { return FocusedForm() == main; }));
  const QImage screen = GrabScreen();
  EXPECT_EQ(screen.size(), QSize(1024, 768));
  SaveScreen(QStringLiteral("main-window"));
}

TEST_F(ProgramScreenTest, MenuBarOpensItsMenusByMouseAndClosesThemByKey) {
  SCREEN_ONE_DATABASE_ONLY();
  TCustomForm* main = MainForm();
  const QList<QStringList> paths = Gui([&] { return MenuPaths(main); });
  ASSERT_FALSE(paths.isEmpty());
  const QString top = paths.first().first();
  Menu({top});
  EXPECT_TRUE(WaitFor([] { return QApplication::activePopupWidget() != nullptr; }))
      << "clicking " << top.toStdString() << " in the bar opened no menu";
  Key(QStringLiteral("Escape"));
  EXPECT_TRUE(WaitFor([] { return QApplication::activePopupWidget() == nullptr; }));
  EXPECT_TRUE(WaitFor([&] { return FocusedForm() == main; }));
}
