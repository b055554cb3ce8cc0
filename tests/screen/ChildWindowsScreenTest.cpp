// The main window's child windows and the workstation lock at a real
// display: every way of closing a child window closes it (its layout kept),
// the two tilings give two usable windows, and while the workstation is
// locked neither the menu nor a shortcut nor a window button does anything.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <functional>

#include "Components/controls/LigForm.h"
#include "Components/edits/LigEdit.h"
#include "platform/ui/Forms.h"
#include "platform/ui/MdiFrames.h"
#include "security/taPasswordLockApp.h"
#include "tests/screen/ScreenProgram.h"

using namespace Desktop;

namespace {

// Drives the main window with menus, mouse clicks and keys, and reads the resulting state back
// through Gui. Open walks a menu path and waits for the form of the given class; the tests act on
// that form and then compare the main form's MDIChildCount with what should be left. The counts
// are absolute, so a test relies on finding no child window open at its start, and a run that
// passes brings the count back to 0 at its end.
const QStringList ShareMenu{QStringLiteral("Ewidencja"), QStringLiteral("Rejestr udostępniania danych osobowych")};
const QStringList FunctionsMenu{QStringLiteral("Portal"), QStringLiteral("Funkcje użytkowników")};

// The form's widget sits directly inside its QMdiSubWindow. The cast yields null for a form with
// another parent or none, and TitleButton uses the result unchecked, so pass it MDI children only.
QMdiSubWindow* SubOf(TCustomForm* AChild) { return qobject_cast<QMdiSubWindow*>(AChild->Widget()->parentWidget()); }

// A button of a child window's title bar (or of its minimized tile), as the
// style lays it out, in screen coordinates.
TPoint TitleButton(TCustomForm* AChild, QStyle::SubControl AButton) {
  // The title bar's buttons are painted by the sub-window and are not widgets that could be looked
  // up, so the option is filled in by hand and the style is asked where it puts the button.
  return Gui([&] {
    QMdiSubWindow* sub = SubOf(AChild);
    QStyleOptionTitleBar opt;
    opt.initFrom(sub);
    opt.subControls = QStyle::SC_All;
    // The flags decide which buttons the bar has, and the state tells the style whether the window
    // is minimized. That is why one function serves both the normal bar and the tile.
    opt.titleBarFlags = sub->windowFlags();
    opt.titleBarState = int(sub->windowState());
    if (sub->mdiArea() && sub->mdiArea()->activeSubWindow() == sub) {
      opt.state |= QStyle::State_Active;
      opt.titleBarState |= QStyle::State_Active;
    }
    const int height = sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, &opt, sub);
    // The bar starts at the sub-window's own origin, so the rectangle the style returns is in
    // sub-window coordinates and its centre can go straight to mapToGlobal.
    opt.rect = QRect(0, 0, sub->width(), height);
    const QRect r = sub->style()->subControlRect(QStyle::CC_TitleBar, &opt, AButton, sub);
    const QPoint g = sub->mapToGlobal(r.center());
    return TPoint{g.x(), g.y()};
  });
}

class ChildWindowsScreenTest : public ScreenTest {
protected:
  TCustomForm* Open(const QStringList& AMenu, const QString& AClass) {
    Menu(AMenu);
    return WaitForForm(AClass);
  }
  TControl* MainButton(const char* AName) {
    TCustomForm* main = MainForm();
    return Gui([&] { return FindControl(main, QString::fromLatin1(AName)); });
  }
  int Children() {
    TCustomForm* main = MainForm();
    return Gui([&] { return main->MDIChildCount(); });
  }
};

TEST_F(ChildWindowsScreenTest, EveryWayOfClosingAChildWindowClosesItWithItsLayoutKept) {
  SCREEN_ONE_DATABASE_ONLY();
  // Each entry pairs a name for the failure trace with the action. "Zamknij aktywne okno" ignores
  // the form it is given and closes whichever child is active, which is the right one only because
  // a single child is open.
  const struct {
    const char* Name;
    std::function<void(TCustomForm*)> Close;
  } ways[] = {
      {"its \"Zamknij\"",
       [](TCustomForm* F) { Click(Gui([&] { return FindByCaption(F, QStringLiteral("Zamknij")); })); }},
      {"the title bar's X", [](TCustomForm* F) {
         const TPoint p = TitleButton(F, QStyle::SC_TitleBarCloseButton);
         ClickAt(p.X, p.Y);
       }},
      {"\"Zamknij aktywne okno\"", [this](TCustomForm*) { Click(MainButton("btnCloseActiveWnd")); }},
      {"the X of its minimized tile",
       [](TCustomForm* F) {
         const TPoint min = TitleButton(F, QStyle::SC_TitleBarMinButton);
         ClickAt(min.X, min.Y);
         // A failed ASSERT here leaves just this lambda, not the test. The loop goes on to its own
         // checks, and HasFailure ends the test there.
         ASSERT_TRUE(WaitFor([&] { return F->WindowState() == wsMinimized; })) << "the minimize button";
         Settle(300);
         SaveScreen(QStringLiteral("minimized-tile"));
         // The position is computed again because minimizing changed the sub-window's size and
         // state; a point taken before it would miss the tile's button.
         const TPoint p = TitleButton(F, QStyle::SC_TitleBarCloseButton);
         ClickAt(p.X, p.Y);
       }},
  };
  TCustomForm* main = MainForm();
  for (const auto& w : ways) {
    SCOPED_TRACE(w.Name);
    TCustomForm* f = Open(ShareMenu, QStringLiteral("TfrmDataShare"));
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(WaitFor([&] { return main->MDIChildCount() == 1; }));
    // Cleared after the window has opened and before it is closed, so a "DataShare." entry found
    // afterwards must have been written in between, not left by an earlier round.
    Gui([] { UserLayout.clear(); });
    Settle(300);
    w.Close(f);
    EXPECT_TRUE(WaitForNoForm(QStringLiteral("TfrmDataShare"))) << "still there (minimized?)";
    EXPECT_TRUE(WaitFor([&] { return main->MDIChildCount() == 0; }));
    EXPECT_TRUE(Gui([] { return UserLayout.contains(QStringLiteral("DataShare.")); })) << "the layout kept";
    // A window left open would spoil the count of 1 expected by the next round and the later
    // tests, so it is released before leaving. It may already be gone, hence the null check.
    if (HasFailure()) {
      SaveScreen(QStringLiteral("FAILED-close"));
      Gui([&] {
        if (TCustomForm* left = ShownForm(QStringLiteral("TfrmDataShare"))) left->Release();
      });
      WaitForNoForm(QStringLiteral("TfrmDataShare"));
      return;
    }
  }
}

TEST_F(ChildWindowsScreenTest, TheTwoTilingsGiveTwoUsableWindows) {
  SCREEN_ONE_DATABASE_ONLY();
  TCustomForm* first = Open(ShareMenu, QStringLiteral("TfrmDataShare"));
  TCustomForm* second = Open(FunctionsMenu, QStringLiteral("TfrmUserFunctions"));
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  TCustomForm* main = MainForm();
  // The viewport's size placed at the origin, to be compared with the frame bounds of the
  // children.
  const QRect area = Gui([&] { return QRect(QPoint(0, 0), main->MdiArea()->viewport()->size()); });
  const struct {
    const char* Button;
    bool Above;  // one above the other, else side by side
  } tilings[] = {{"btnTileHor", true}, {"btnTileVert", false}};
  for (const auto& t : tilings) {
    SCOPED_TRACE(t.Button);
    TControl* button = MainButton(t.Button);
    ASSERT_TRUE(WaitFor([&] { return button->Visible(); })) << "the tiling button shows with two windows";
    Click(button);
    Settle(500);
    SaveScreen(QStringLiteral("tiled-") + QString::fromLatin1(t.Button));
    const auto frame = [](TCustomForm* F) {
      const TRect r = MDIChildFrameBounds(F);
      return QRect(r.Left, r.Top, r.Width(), r.Height());
    };
    // The children are taken by index, whichever of the two forms that is; the checks below treat
    // both alike, so their order does not matter.
    const QRect a = Gui([&] { return frame(main->MDIChildren(0)); });
    const QRect b = Gui([&] { return frame(main->MDIChildren(1)); });
    for (const QRect& r : {a, b}) {
      // The 8 pixels of slack apply to the right and bottom only: in an area of 1000 x 600 a frame
      // may reach 1008 x 608, but may not start left of or above 0.
      EXPECT_TRUE(area.adjusted(0, 0, 8, 8).contains(r)) << "inside the area";
      // For an area of 1000 x 600, btnTileHor needs each frame higher than 280 and wider than 980,
      // btnTileVert higher than 580 and wider than 480.
      EXPECT_GT(r.height(), t.Above ? area.height() / 2 - 20 : area.height() - 20) << "not a title bar";
      EXPECT_GT(r.width(), t.Above ? area.width() - 20 : area.width() / 2 - 20);
    }
    // Frames that merely touch pass: one covering columns 0 to 499 does not intersect one that
    // starts at 500.
    EXPECT_FALSE(a.intersects(b)) << "side by side, not over each other";
    // The client areas show their windows' controls.
    for (TCustomForm* f : {first, second})
      EXPECT_TRUE(Gui([&] { return f->Widget()->isVisible() && f->Widget()->height() > 100; }));
  }
  for (TCustomForm* f : {first, second}) Gui([&] { f->Close(); });
  EXPECT_TRUE(WaitFor([&] { return main->MDIChildCount() == 0; }));
}

// Użytkownik → Blokada stanowiska: until the password is typed no menu
// entry, no shortcut and no window button opens or closes a window.
TEST_F(ChildWindowsScreenTest, WhileLockedNothingOpensAWindowAndAfterwardsTheMenuWorks) {
  SCREEN_ONE_DATABASE_ONLY();
  TCustomForm* main = MainForm();
  TCustomForm* child = Open(ShareMenu, QStringLiteral("TfrmDataShare"));
  ASSERT_NE(child, nullptr);
  Menu({QStringLiteral("Użytkownik"), QStringLiteral("Blokada stanowiska")});
  auto* lock = static_cast<TfrmPasswordLock*>(WaitForForm(QStringLiteral("TfrmPasswordLock")));
  ASSERT_NE(lock, nullptr);
  Settle(500);
  SaveScreen(QStringLiteral("locked"));
  EXPECT_FALSE(Gui([&] { return main->MenuBar()->isEnabled(); }));
  // The menu bar's "Portal" ("Zamówione podania" lies under it).
  const QPoint portal = Gui([&] {
    QMenuBar* bar = main->MenuBar();
    // The ampersand marking the mnemonic is removed before comparing. Without a match the null
    // point comes back, and the assertion below stops the test before it clicks at the screen's
    // corner.
    for (QAction* a : bar->actions())
      if (a->text().remove(u'&') == QStringLiteral("Portal")) return bar->mapToGlobal(bar->actionGeometry(a).center());
    return QPoint();
  });
  ASSERT_FALSE(portal.isNull());
  ClickAt(portal.x(), portal.y());
  Settle(500);
  EXPECT_EQ(Gui([] { return QApplication::activePopupWidget(); }), nullptr) << "a menu opened under the lock";
  // Menu shortcuts and the window buttons.
  Key(QStringLiteral("F2 F4 F9 ctrl+r ctrl+n"));
  Click(MainButton("btnCloseActiveWnd"));
  Settle(500);
  // The one child is the window opened before the lock: 0 would mean the button closed it, 2 that
  // a key opened another.
  EXPECT_EQ(Children(), 1) << "a window opened or closed under the lock";
  for (TCustomForm* f : Gui([] { return ShownForms(); }))
    EXPECT_FALSE(Gui([&] { return f->InModal() && f != lock; })) << "a window opened over the lock";
  // Fails only when the child is neither showing nor in a state other than normal.
  EXPECT_TRUE(Gui([&] { return child->Showing() || child->WindowState() != wsNormal; }));
  // The password opens it.
  Click(Gui([&]() -> TControl* { return lock->ePassword; }));
  // The text goes to the focused control, so the click into the password field has to come first.
  Type(QString::fromStdString(Server().Password()));
  Key(QStringLiteral("Return"));
  // An assertion, since nothing after it can work while the lock is still up.
  ASSERT_TRUE(WaitForNoForm(QStringLiteral("TfrmPasswordLock"))) << "the password did not open the lock";
  EXPECT_TRUE(Gui([&] { return main->MenuBar()->isEnabled(); }));
  TCustomForm* functions = Open(FunctionsMenu, QStringLiteral("TfrmUserFunctions"));
  EXPECT_NE(functions, nullptr) << "the menu works after the unlock";
  // The child that outlived the lock plus the one just opened.
  EXPECT_EQ(Children(), 2);
  // The check for functions above does not stop the test, so it can still be null here.
  for (TCustomForm* f : {child, functions})
    if (f) Gui([&] { f->Close(); });
  EXPECT_TRUE(WaitFor([&] { return main->MDIChildCount() == 0; }));
}

}  // namespace
