// The main window logged in to the stand-in server on both databases: its
// window buttons and the two tilings, the legal-acts submenu, the layouts'
// saving and reset, the help file and what the show publishes.

#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigEdit.h"
#include "Components/controls/LigPanel.h"
#include "dictionaries/DataModel.DicLibrary.h"
#include "dictionaries/DataModel.Dictionaries.h"
#include "foundation/link/DbAP.h"
#include "middletier/DataModel.G.Settings.h"
#include "platform/sys/Shell.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/HelpViewer.h"
#include "platform/ui/MdiFrames.h"
#include "platform/ui/Menus.h"
#include "platform/ui/UiTest.h"
#include "printouts/engine/VariableCUBE.h"
#include "security/taDBAccess.h"
#include "security/taPasswordLockApp.h"
#include "security/taPasswordVerifier.h"
#include "security/DataShare.GUI.Frame.h"
#include "security/User.Functions.List.h"
#include "shell/main/taMain.h"
#include "shell/tools/taWebApplications.h"
#include "tests/support/LoggedInFixture.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QWidget>
#include <functional>

namespace {

class TChildWindow : public TLigForm {
public:
  // The class name comes in as a parameter, so this one type can play several list windows. The
  // style fsMDIChild makes it count in the main window's MDIChildCount.
  TChildWindow(TComponent* AOwner, QString AClass, int AMode)
      : TLigForm(AOwner, fsMDIChild), Mode(AMode), FClass(std::move(AClass)) {}
  QString ClassName() const override { return FClass; }
  // Keeps the mode the menu entry passed to the creator, so a test can read it back. The second
  // legal act, for example, is expected to arrive as 2.
  int Mode;

protected:
  // The domain lists free themselves when closed.
  void DoClose(TCloseAction& AAction) override {
    TLigForm::DoClose(AAction);
    // Set after the base call, so that caFree has the last word whatever action the base class
    // chose.
    AAction = caFree;
  }

private:
  QString FClass;
};

// A window that counts its configuration reloads, or fails them.
class TReloadWindow : public TLigForm {
public:
  TReloadWindow(TComponent* AOwner, bool AFails) : TLigForm(AOwner), Fails(AFails) {}
  void ReloadConfig() override {
    // Counted before the possible throw, so a failed reload still shows as one call.
    ++Reloads;
    // The cursor has to be noted during the call, because the main window's ReloadConfig has put
    // it back to crDefault by the time the test can look.
    CursorSeen = Cursor();
    // The exception leaves through the main window's ReloadConfig, which reports it and does not
    // go on to the next window.
    if (Fails) throw Exception("konfiguracja nieczytelna");
  }
  bool Fails;
  int Reloads = 0;
  TCursor CursorSeen = crDefault;
};

// Builds a creator for one class name. The name is captured by value because the creator is stored
// and called long after the argument has gone, while the mode is supplied at each opening.
TFormCreator ChildWindow(const QString& AClass) {
  return [AClass](TComponent* AOwner, int AMode) -> TLigForm* { return Make<TChildWindow>(AOwner, AClass, AMode); };
}

class MainWindowChildrenTest : public LoggedInTest {
protected:
  void SetUp() override {
    LoggedInTest::SetUp();
    // These four kinds serve the entries used below: 1 the students list, 3 the teachers list, 8
    // the legal acts and 296 the study plan frames. Tests that need further kinds register them on
    // their own.
    RegisterFormKind(1, ChildWindow("TfrmDidStudentsList"));
    RegisterFormKind(3, ChildWindow("TfrmEwdTeachersList"));
    RegisterFormKind(8, ChildWindow("TfrmActList"));
    RegisterFormKind(296, ChildWindow("TfrmDidFrmHeadsList"));
  }
  // Undoes the set-up from the outside in. The main window goes first, and the check for null
  // covers tests that freed it themselves or stopped before making it. The base class comes last,
  // since the window belongs to the session it set up.
  void TearDown() override {
    if (Main) {
      // Application must let go of the window before it is freed, or it would keep a pointer to a
      // destroyed form.
      Application->SetMainForm(nullptr);
      Main->Free();
    }
    Main = nullptr;
    UnregisterMainWindowEntries();
    SetOpenerHook(nullptr);
    // The legal-acts test puts an empty dictionary under this name, which must not reach the next
    // test.
    TDicLibrary::Instance().Remove("ACT");
    LoggedInTest::TearDown();
  }
  // Makes the window the program's main form before showing it, because child windows are placed
  // in that form. ActionUpdate then sets which entries are enabled, and it depends on the kinds
  // registered so far. Messages raised during the show are dropped, so a test counts just those it
  // causes itself.
  void ShowMain() {
    Main = Make<TfrmMain>(nullptr);
    Application->SetMainForm(Main);
    UiTest::ShowAndWait(Main);
    Main->ActionUpdate();
    Msgs->Clear();
  }
  // Reads the current user's row with SQL instead of through TSettings, so the test sees what
  // really reached the database.
  QString UserSetting(const QString& AName) {
    return DirectValue("SELECT SETT_VALUE FROM G_SETTINGS WHERE SETT_NAME='" + AName +
                       "' AND USER_CD=" + Session->FUserCode);
  }
  // Counts the rows with user code 0, the ones shared by everybody. Tests take the count before
  // and after an action and compare the two texts to prove that no shared row was added or
  // removed.
  QString GlobalSettingRows(const QString& APrefix) {
    return DirectValue("SELECT COUNT(*) FROM G_SETTINGS WHERE USER_CD=0 AND SETT_NAME LIKE '" + APrefix + "%'");
  }

  // Timers move on when a test calls Advance, so nothing here waits for real time.
  UiTest::ManualClock Clock;
  // Null whenever no main window exists. A test that frees the window must set this back to null,
  // since TearDown frees whatever it finds here.
  TfrmMain* Main = nullptr;
};

// The first half grows the number of children from 0 to 2 and checks the buttons at each step. The
// second half uses the two windows left open to check the arithmetic of both tilings.
TEST_P(MainWindowChildrenTest, WindowButtonsAndTheTwoTilings) {
  ShowMain();
  const struct {
    // Windows are added from row to row and not closed in between, so the rows must stay in
    // ascending order.
    int Children;
    bool Close, Tiles;
  } buttons[] = {{0, false, false}, {1, true, false}, {2, true, true}};
  for (const auto& c : buttons) {
    SCOPED_TRACE(c.Children);
    // Two different entries are needed: running the students entry again would bring the open list
    // to the front and the count would stay at 1, so the loop would not end.
    while (Main->MDIChildCount() < c.Children)
      Main->FindAction(Main->MDIChildCount() == 0 ? "acEwdStudentsList" : "acEwdTeachersList")->Execute();
    // The buttons are read after half a second of manual time, not straight after the window
    // opens.
    Clock.Advance(500);
    EXPECT_EQ(Main->pWindowButtons->Visible(), c.Children > 0);
    EXPECT_EQ(Main->btnCloseActiveWnd->Visible(), c.Close);
    EXPECT_EQ(Main->btnTileHor->Visible(), c.Tiles);
    EXPECT_EQ(Main->btnTileVert->Visible(), c.Tiles);
    if (c.Children != 1) continue;
    // One child: the tilings change nothing.
    TCustomForm* only = Main->MDIChildren(0);
    // The bounds are taken before both clicks, so one comparison covers the two tilings together.
    const TRect before = only->BoundsRect();
    Main->btnTileHorClick();
    Main->btnTileVertClick();
    EXPECT_EQ(only->BoundsRect(), before);
    EXPECT_EQ(only->WindowState(), wsMaximized);
  }

  TCustomForm* first = Main->MDIChildren(0);
  TCustomForm* second = Main->MDIChildren(1);
  // A minimum far above the tile's height. The tiling has to lower it, or the window could not
  // shrink to its half.
  first->Constraints().MinHeight = 5000;
  const int bars = Main->MenuBarHeight() + Main->StatusBar->Height();
  // Half of what is left under the bars after a margin of 8. With a client height of 700 and bars
  // of 50 this is (700 - 50 - 8) / 2 = 321, so the frames span 0 to 321 and 321 to 642.
  const int h = (Main->ClientHeight() - bars - 8) / 2;
  // The sizes are those of the windows' frames; the client areas inside
  // them are what the windows lay their controls out in.
  Main->btnTileHorClick();
  UiTest::ProcessEvents();
  EXPECT_EQ(first->WindowState(), wsNormal);
  EXPECT_EQ(MDIChildFrameBounds(first), Rect(0, 0, Main->ClientWidth() - 8, h));
  EXPECT_EQ(MDIChildFrameBounds(second), Rect(0, h, Main->ClientWidth() - 8, 2 * h));
  // The frame is h high and the form reports its inner height, so the difference is what the title
  // and borders take.
  const int titleAndBorders = h - first->Height();
  EXPECT_GT(titleAndBorders, 0);
  EXPECT_GT(first->Height(), h / 2) << "a usable window, not a title bar";
  // The minimum is lowered to the inner height, not to the frame's height h. With h = 321 and 30
  // for title and borders it would be 291.
  EXPECT_EQ(first->Constraints().MinHeight, h - titleAndBorders);
  // The form's own size and that of its Qt widget must agree, or controls would be laid out for a
  // size that is not on the screen.
  for (TCustomForm* f : {first, second})
    EXPECT_EQ(f->Widget()->size(), QSize(f->Width(), f->Height())) << f->Name().toStdString();

  // The same trial for the width, now on the second window.
  second->Constraints().MinWidth = 5000;
  // With a client width of 1000, w is (1000 - 8) / 2 = 496. The first frame spans 0 to 496 and the
  // second 497 to 993, so both are 496 wide with one pixel between them.
  const int w = (Main->ClientWidth() - 8) / 2;
  // The margin is 9 here and not 8 as in the other tiling, so a client height of 700 with bars of
  // 50 gives 641.
  const int vh = Main->ClientHeight() - bars - 9;
  Main->btnTileVertClick();
  UiTest::ProcessEvents();
  EXPECT_EQ(MDIChildFrameBounds(first), Rect(0, 0, w, vh));
  EXPECT_EQ(MDIChildFrameBounds(second), Rect(w + 1, 0, 2 * w + 1, vh));
  // As with the height, the minimum becomes the tile's width less what the frame adds around the
  // window.
  EXPECT_EQ(second->Constraints().MinWidth, w - (MDIChildFrameBounds(second).Width() - second->Width()));
  for (TCustomForm* f : {first, second})
    EXPECT_EQ(f->Widget()->size(), QSize(f->Width(), f->Height())) << f->Name().toStdString();

  // "Zamknij aktywne okno".
  TCustomForm* active = Main->ActiveMDIChild();
  ASSERT_NE(active, nullptr);
  Main->btnCloseActiveWndClick();
  // Closing is completed in the event loop, so the count is read after the events have run.
  UiTest::ProcessEvents();
  EXPECT_EQ(Main->MDIChildCount(), 1);
}

// Runs six entries one after another without closing anything. The order of the rows is part of
// the test, because the state of a new window depends on the windows already open.
TEST_P(MainWindowChildrenTest, OpeningModesOfTheMenu) {
  const struct {
    const char* Action;
    int Kind;
    const char* Class;
    // False means that visibility is not checked for the row, not that the window is expected to
    // be hidden.
    bool Visible;
    TWindowState State;
  } cases[] = {
      // First the normal ones: beside a maximized child window a new one
      // opens maximized too.
      {"acChrgBanks", 32, "TfrmBanks", true, wsNormal},                        // list, not maximized
      {"acDid_GPI", 21, "TfrmGPI", true, wsNormal},                            // shown
      {"acEwdStudentsList", 1, "TfrmDidStudentsList", true, wsMaximized},     // list
      {"acRejestrWydrukow", 6, "TfrmPrintoutLog", true, wsMaximized},         // list, no icons
      {"acChrgBankReports", 36, "TfrmChargesBankReports", false, wsMaximized}, // maximized only
      {"acChrgPayments", 39, "TfrmChargesMainList", false, wsMaximized},      // fresh list
  };
  // Kind 1 replaces the fixture's entry with an equal one; the other five are new. This has to
  // happen before ShowMain refreshes the actions.
  for (const auto& c : cases) RegisterFormKind(c.Kind, ChildWindow(c.Class));
  ShowMain();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Action);
    Main->FindAction(c.Action)->Execute();
    TCustomForm* f = TOOL_FindOpenFormByKind(c.Kind);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->WindowState(), c.State);
    if (c.Visible) EXPECT_TRUE(f->Visible());
  }
  // The six rows use six different classes, so no opening replaces an earlier window and all six
  // remain.
  EXPECT_EQ(Main->MDIChildCount(), int(std::size(cases)));
}

// The real list windows of the accounts and the portal, registered as the
// program registers them.
void RegisterListWindows() {
  // Registered by class name, whereas the fixture registers by kind number. The mode is ignored,
  // as these windows take none.
  RegisterFormClass("TfrmUserFunctions", [](TComponent* AOwner, int) -> TLigForm* {
    return Make<TfrmUserFunctions>(AOwner, fsMDIChild);
  });
  RegisterFormClass("TfrmDataShare", [](TComponent* AOwner, int) -> TLigForm* {
    return Make<TfrmDataShare>(AOwner, fsMDIChild);
  });
  RegisterWebApplicationsWindow();
}

// The real list windows of the accounts and the portal open from the menu as
// children of the main window, registered as the program registers them.
TEST_P(MainWindowChildrenTest, RealListWindowsOpenAsChildren) {
  RegisterListWindows();
  ShowMain();
  const struct {
    const char* Action;
    int Kind;
  } cases[] = {{"mniUserFunctions", 64}, {"mniDataShare", 101}, {"acWebApplications", 60}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Action);
    // An entry may be an action or a plain menu item. The action is looked up first, and a null
    // result leads to the menu item of the same name.
    if (TAction* action = Main->FindAction(c.Action)) {
      action->Execute();
    } else {
      TMenuItem* item = Main->FindItem(c.Action);
      ASSERT_NE(item, nullptr);
      item->Click();
    }
    UiTest::ProcessEvents();
    TCustomForm* f = TOOL_FindOpenFormByKind(c.Kind);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->FormStyle(), fsMDIChild);
    EXPECT_TRUE(f->Visible());
  }
  EXPECT_EQ(Main->MDIChildCount(), int(std::size(cases)));
  // The windows are closed one by one through their kinds, and the events then let the closing
  // finish while the main window still exists.
  for (const auto& c : cases) CloseFormByKind(c.Kind);
  UiTest::ProcessEvents();
}

// The window's own close button ("Zamknij", "Wyjdź").
TControl* CloseButtonOf(TWinControl* AWindow) {
  // Searches depth first and returns the first match, so a button nested in an early panel wins
  // over a later one directly on the window.
  for (int i = 0; i < AWindow->ControlCount(); ++i) {
    TControl* c = AWindow->Controls(i);
    // The caption decides, since the windows share no common component name here. A hidden button
    // is passed over, but the visibility of its parents is not looked at.
    if (auto* b = dynamic_cast<ILigButton*>(c);
        b && c->Visible() && (b->ButtonCaption() == "Zamknij" || b->ButtonCaption() == "Wyjdź"))
      return c;
    // Only windowed controls can hold others, which is also what makes the cast valid.
    if (c->IsWindowed())
      if (TControl* found = CloseButtonOf(static_cast<TWinControl*>(c))) return found;
  }
  return nullptr;
}

// Each real list window opens inside the MDI area and goes away, its layout
// saved, whichever way it is closed.
TEST_P(MainWindowChildrenTest, RealListWindowsCloseEveryWayWithTheirLayoutSaved) {
  RegisterListWindows();
  ShowMain();
  const struct {
    const char* Name;
    std::function<void(TCustomForm*)> Close;
  } ways[] = {
      {"its own close button",
       [this](TCustomForm* F) {
         TControl* b = CloseButtonOf(F);
         // A failed assertion leaves just this lambda. The checks after way.Close still run and
         // report the window as not closed.
         ASSERT_NE(b, nullptr);
         dynamic_cast<ILigButton*>(b)->PressButton();
         Clock.Advance(500);  // the button shows pressed for a moment
       }},
      {"the title bar's X", [](TCustomForm* F) { qobject_cast<QMdiSubWindow*>(F->Widget()->parentWidget())->close(); }},
      {"\"Zamknij aktywne okno\"", [this](TCustomForm*) { Main->btnCloseActiveWndClick(); }},
      {"the X of the minimized tile",
       [](TCustomForm* F) {
         // Minimizing needs a pass through the event loop before the close, so that the close
         // meets the tile and not the full window.
         F->SetWindowState(wsMinimized);
         UiTest::ProcessEvents();
         qobject_cast<QMdiSubWindow*>(F->Widget()->parentWidget())->close();
       }},
  };
  const struct {
    const char* Entry;
    int Kind;
  } windows[] = {{"mniUserFunctions", 64}, {"mniDataShare", 101}, {"acWebApplications", 60}};
  for (const auto& w : windows) {
    for (const auto& way : ways) {
      SCOPED_TRACE(std::string(w.Entry) + ", " + way.Name);
      if (TAction* action = Main->FindAction(w.Entry))
        action->Execute();
      else
        Main->FindItem(w.Entry)->Click();
      UiTest::ProcessEvents();
      TCustomForm* f = TOOL_FindOpenFormByKind(w.Kind);
      ASSERT_NE(f, nullptr);
      // Maximized explicitly, so the width check does not depend on the state in which the window
      // happened to open.
      f->SetWindowState(wsMaximized);
      UiTest::ProcessEvents();
      EXPECT_LE(f->Width(), Main->MdiArea()->width()) << "maximized, it fits the area";
      EXPECT_EQ(f->Widget()->size(), QSize(f->Width(), f->Height()));
      // Taken while the window still exists, as f must not be used after way.Close. The first
      // three letters are cut off, so "frmAbc" would be looked for as "Abc".
      const QString name = f->Name().mid(3);  // the layout names windows without "frm"
      // Emptied right before closing, so a name found afterwards was written by this close and not
      // by an earlier round.
      UserLayout.clear();
      // Becomes empty when the window is destroyed, which tells a real close from a window that
      // was merely hidden or minimized.
      TWeakRef<TCustomForm> ref(f);
      way.Close(f);
      UiTest::ProcessEvents();
      EXPECT_FALSE(ref) << "closed, not minimized";
      EXPECT_EQ(Main->MDIChildCount(), 0);
      EXPECT_TRUE(UserLayout.contains(name)) << UserLayout.toStdString();
    }
  }
}

// The workstation lock over the main window: no menu entry and no shortcut
// opens a window while it is shown; afterwards the menu works again.
TEST_P(MainWindowChildrenTest, WhileLockedNoMenuItemOrShortcutOpensAWindow) {
  ShowMain();
  const QString password = CurrentUser().Password;
  RememberUserPassword(password);  // this run's password (the server of each database has its own)
  int locks = 0;
  // The lock runs as a modal window, so acConfPasswordLockAppExecute does not return until it
  // closes. The checks made while locked must therefore happen inside this responder.
  UiTest::ModalResponder responder([&](TCustomForm& F) {
    auto* lock = dynamic_cast<TfrmPasswordLock*>(&F);
    if (!lock) return;
    ++locks;
    EXPECT_FALSE(Main->MenuBar()->isEnabled());
    // The keys go to the main window, not to the lock, as if the shortcut had got past it.
    UiTest::KeyClick(Main, Qt::Key_F2);                       // "Lista &studentów"
    UiTest::KeyClick(Main, Qt::Key_N, Qt::ControlModifier);   // the second shortcut of "Lista &prowadzących"
    UiTest::ProcessEvents();
    EXPECT_EQ(Main->MDIChildCount(), 0);
    // The password typed into the lock opens it.
    for (QChar ch : password) UiTest::KeyClick(Main, 0, Qt::NoModifier, QString(ch));
    // Return confirms the typed password, and the lock is expected to have set its modal result by
    // the next line.
    UiTest::KeyClick(Main, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    // If the password was not accepted, the failure is recorded and the lock is closed by force.
    // Otherwise the modal loop would go on and the test would hang.
    if (lock->ModalResult() == mrNone) {
      ADD_FAILURE() << "the typed password did not open the lock";
      lock->SetModalResult(mrOk);
    }
  });
  Main->acConfPasswordLockAppExecute();
  EXPECT_EQ(locks, 1);
  EXPECT_TRUE(Main->MenuBar()->isEnabled());
  // The same key as during the lock. That it opens the list now shows that the lock, and not a
  // dead shortcut, kept the count at 0 before.
  UiTest::KeyClick(Main, Qt::Key_F2);
  UiTest::ProcessEvents();
  EXPECT_EQ(Main->MDIChildCount(), 1);
  EXPECT_NE(TOOL_FindOpenFormByKind(1), nullptr);
}

TEST_P(MainWindowChildrenTest, HintsReachTheNoticePanel) {
  ShowMain();
  Application->SetHint("Okno pomocy");
  EXPECT_EQ(Main->StatusBar->Panels(3)->Text(), "Okno pomocy");
  // Application is shared by the tests, so the hint is taken back.
  Application->SetHint(QString());
}

TEST_P(MainWindowChildrenTest, LegalActsSubmenu) {
  // The demo dictionary: one item for each act, opening the list for its type.
  ShowMain();
  // The submenu is filled from the ACT dictionary, so its items follow the dictionary's entries
  // and not a fixed list.
  TMenuItem* acts = Main->mniEwdAct;
  ASSERT_EQ(acts->Count(), 2);
  EXPECT_EQ(acts->Items(0)->Caption(), "Opcja \"Zarządzenie\"");
  EXPECT_EQ(acts->Items(1)->Caption(), "Opcja \"Uchwała\"");
  EXPECT_TRUE(acts->Enabled());
  acts->Items(1)->Click();
  auto* list = dynamic_cast<TChildWindow*>(TOOL_FindOpenFormByKind(8));
  ASSERT_NE(list, nullptr);
  // The item passes the act's type as the window's mode. It must be read here, while a single acts
  // list is open and the lookup by kind has one candidate.
  EXPECT_EQ(list->Mode, 2);
  acts->Items(1)->Click();
  EXPECT_EQ(Main->MDIChildCount(), 1) << "an open acts list comes to the front";
  // The other type: a list of its own beside the first.
  acts->Items(0)->Click();
  EXPECT_EQ(Main->MDIChildCount(), 2) << "each act type has its own list";
  // With both lists open, the second item must find its own list again and not open a third
  // window.
  acts->Items(1)->Click();
  EXPECT_EQ(Main->MDIChildCount(), 2);
  // The submenu is checked on a new main window, so the first one is detached and freed by hand
  // before the dictionary is changed.
  Application->SetMainForm(nullptr);
  Main->Free();
  Main = nullptr;

  // No acts: the submenu is disabled.
  TDicLibrary::Instance().Remove("ACT");
  // The dictionary is replaced by an empty one instead of being left out, so the case tested is a
  // dictionary without entries.
  TDicLibrary::Instance().Add(std::make_shared<TCustomDictionary>(QStringLiteral("ACT")));
  ShowMain();
  EXPECT_EQ(Main->mniEwdAct->Count(), 0);
  EXPECT_FALSE(Main->mniEwdAct->Enabled());
}

TEST_P(MainWindowChildrenTest, StudyPlanFramesWindowIsRemembered) {
  ShowMain();
  Main->FindAction("acDidFramesList")->Execute();
  TCustomForm* frames = TOOL_FindOpenFormByKind(296);
  ASSERT_NE(frames, nullptr);
  // The main window keeps a pointer to this list. The second run of the entry must leave the same
  // pointer and the same count, so the list is reused.
  EXPECT_EQ(Main->frmDidFrmHeads, frames);
  Main->FindAction("acDidFramesList")->Execute();
  EXPECT_EQ(Main->MDIChildCount(), 1);
  EXPECT_EQ(Main->frmDidFrmHeads, frames);
}

TEST_P(MainWindowChildrenTest, ShowPublishesVariablesAndKeepsTheUsersOwnLayoutCopies) {
  // Written before ShowMain, because showing the window is what copies these values to the names
  // ending in _TMP.
  TSettings::SetValue("STUD_LAYOUT_ALL", QString("kolumny-wszystkie"), LoggedInUserCode());
  TSettings::SetValue("STUD_LAYOUT_ONE", QString("kolumny-jeden"), LoggedInUserCode());
  const QString globalBefore = GlobalSettingRows("STUD_LAYOUT");
  ShowMain();
  EXPECT_EQ(UserSetting("STUD_LAYOUT_ALL_TMP"), "kolumny-wszystkie");
  EXPECT_EQ(UserSetting("STUD_LAYOUT_ONE_TMP"), "kolumny-jeden");
  EXPECT_EQ(GlobalSettingRows("STUD_LAYOUT"), globalBefore) << "no global row is written";

  const struct {
    const char* Name;
    const char* Codes;
  } dictionaries[] = {{"MONTHS", "01|02|03|04|05|06|07|08|09|10|11|12"}, {"MONTHS1", "1|2|3|4|5|6|7|8|9|10|11|12"}};
  for (const auto& d : dictionaries) {
    const TVariable* v = VariableCUBE().FindVariable(d.Name);
    ASSERT_NE(v, nullptr) << d.Name;
  }
  // Variables for the legal acts are published by the show as well; this is the one of the order.
  const TVariable* order = VariableCUBE().FindVariable("OPEWD_ZARZADZENIE");
  ASSERT_NE(order, nullptr);
  // The interval is in milliseconds, so messages are checked every two minutes.
  EXPECT_EQ(Main->TimerCheckMessages->Interval(), 120000);
  EXPECT_TRUE(Main->TimerCheckMessages->Enabled());
  ASSERT_NE(Main->IdleLock(), nullptr);
  EXPECT_TRUE(Main->IdleLock()->TimerRunning());
}

// Saving does two things: it copies the _TMP settings to their lasting names and stores UserLayout
// in the user's row. The message depends on the second step alone.
TEST_P(MainWindowChildrenTest, SavingLayoutsInformsOnlyWhenStored) {
  ShowMain();
  const struct {
    bool Refused;
    int Infos;
  } cases[] = {{false, 1}, {true, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Refused);
    Msgs->Clear();
    // The working copy gets a new value, which the save must carry over to STUD_LAYOUT_ALL.
    TSettings::SetValue("STUD_LAYOUT_ALL_TMP", QString("nowy-uklad"), LoggedInUserCode());
    // Makes the server answer the matching update with an error, so the layout text is not stored.
    if (c.Refused) Script("02", "*UPDATE G_USERS SET SETUP*", "ERROR{#}zapis odrzucony{#}", true);
    UserLayout = "okno=1";
    Main->FindAction("acConfSaveSettings")->Execute();
    EXPECT_EQ(Msgs->Of("info").size(), c.Infos) << Msgs->Boxes().join("\n").toStdString();
    if (c.Infos) EXPECT_EQ(Msgs->Of("info").value(0), "Ustawienia zostały zapisane");
    // Checked in both rounds: the column settings are copied even when the update of the user's
    // row is refused.
    EXPECT_EQ(UserSetting("STUD_LAYOUT_ALL"), "nowy-uklad");
  }
  EXPECT_EQ(DirectValue("SELECT SETUP FROM G_USERS WHERE CODE=" + Session->FUserCode), "okno=1");
}

// Plays the reset three times: declined, accepted, and accepted with the server refusing the
// update. Another user's row and the shared rows serve as the control group.
TEST_P(MainWindowChildrenTest, ResetEmptiesTheUsersOwnLayoutsOnly) {
  ShowMain();
  // Any other user will do; the smallest code makes the choice repeatable.
  const QString other = DirectValue("SELECT MIN(CODE) FROM G_USERS WHERE CODE<>" + Session->FUserCode);
  DirectOk("UPDATE G_USERS SET SETUP='inny' WHERE CODE=" + other);
  DirectOk("UPDATE G_USERS SET SETUP='moj' WHERE CODE=" + Session->FUserCode);
  TSettings::SetValue("STUD_LAYOUT_ONE", QString("kolumny"), LoggedInUserCode());
  UserLayout = "okno=2";
  const QString globalBefore = GlobalSettingRows("STUD_LAYOUT");

  // "Nie": nothing changes.
  Msgs->Answers = {false};
  Main->FindAction("acConfResetSettings")->Execute();
  EXPECT_EQ(UserLayout, "okno=2");

  Msgs->Answers = {true};
  // Emptied so that the statement found below can only come from this reset.
  ClearLog();
  Main->FindAction("acConfResetSettings")->Execute();
  EXPECT_EQ(Msgs->Of("question").last(), "Na pewno chcesz przywrócić domyślne ustawienia dla wszystkich okien?");
  bool sent = false;
  for (const TLogged& l : Log("02"))
    if (l.Body.contains("UPDATE G_USERS SET SETUP=' ' WHERE CODE=" + Session->FUserCode)) sent = true;
  EXPECT_TRUE(sent);
  // The reset stores a single space, not an empty text or NULL, and the comparison is exact.
  EXPECT_EQ(DirectValue("SELECT SETUP FROM G_USERS WHERE CODE=" + Session->FUserCode), " ");
  EXPECT_EQ(DirectValue("SELECT SETUP FROM G_USERS WHERE CODE=" + other), "inny");
  EXPECT_EQ(UserSetting("STUD_LAYOUT_ONE"), "");
  EXPECT_EQ(GlobalSettingRows("STUD_LAYOUT"), globalBefore);
  EXPECT_TRUE(UserLayout.isEmpty());
  EXPECT_TRUE(Msgs->Of("warning").isEmpty());

  // A refused update: the warning, and the local layouts are emptied anyway.
  UserLayout = "okno=3";
  Msgs->Answers = {true};
  Script("02", "*UPDATE G_USERS SET SETUP*", "ERROR{#}odrzucone{#}", true);
  Main->FindAction("acConfResetSettings")->Execute();
  EXPECT_EQ(Msgs->Of("warning"), QStringList{"Błąd podczas przywracania domyślnych ustawień!"});
  EXPECT_TRUE(UserLayout.isEmpty());
  // Takes the marker text out of the other user's row again.
  DirectOk("UPDATE G_USERS SET SETUP=NULL WHERE CODE=" + other);
}

TEST_P(MainWindowChildrenTest, HelpShowsTheGuideInTheViewerOrWarns) {
  ShowMain();
  const QString folder = QCoreApplication::applicationDirPath() + "/";
  const QString file = folder + "Help/index.html";
  // A guide left by an earlier run would hide the missing-file case, so it is removed first.
  QFile::remove(file);
  Main->FindAction("acHelpIndex")->Execute();
  EXPECT_TRUE(HelpViewerTitle().isEmpty());
  EXPECT_EQ(Msgs->Of("warning").value(0), "Twoja instalacja nie posiada pliku pomocy: ||" + folder +
                                              "Help/index.html||Skontaktuj się z administratorem, aby dołączył plik "
                                              "pomocy do programu.");
  Msgs->Clear();
  QDir().mkpath(folder + "Help");
  {
    // The inner block closes the file, which writes its content out before the viewer reads it.
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The page's title matters: the viewer is expected to put it after "Pomoc programu Tarvo - ".
    f.write("<html><head><meta charset=\"utf-8\"><title>Spis treści</title></head><body>Tarvo</body></html>");
  }
  Main->FindAction("acHelpIndex")->Execute();
  EXPECT_EQ(HelpViewerPage(), file);
  EXPECT_EQ(HelpViewerTitle(), "Pomoc programu Tarvo - Spis treści");
  EXPECT_TRUE(Msgs->Of("warning").isEmpty());
  // The viewer goes with the main window.
  Application->SetMainForm(nullptr);
  Main->Free();
  Main = nullptr;
  UiTest::ProcessEvents();
  EXPECT_TRUE(HelpViewerTitle().isEmpty());
  QFile::remove(file);
  // Removes the folder only if it is empty, so other help files would stay.
  QDir().rmdir(folder + "Help");
}

TEST_P(MainWindowChildrenTest, ReloadingTheConfigurationAsksEveryOtherWindowAndTheRights) {
  ShowMain();
  const struct {
    bool FirstFails;
    // In the second row the first window throws, and the second is then not asked at all: 0
    // reloads and one error message.
    int SecondReloads;
    int Errors;
  } cases[] = {{false, 1, 0}, {true, 0, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.FirstFails);
    Msgs->Clear();
    // Created before the second window, because the test relies on the windows being asked in this
    // order.
    auto* first = Make<TReloadWindow>(nullptr, c.FirstFails);
    auto* second = Make<TReloadWindow>(nullptr, false);
    // Cleared beforehand, so that Loaded proves a new reading. It must hold in the failing round
    // too, so a window's error does not prevent it.
    DBAccessCUBE().Clear();
    Main->ReloadConfig();
    EXPECT_EQ(first->Reloads, 1);
    EXPECT_EQ(first->CursorSeen, crHourGlass);
    EXPECT_EQ(first->Cursor(), crDefault);
    EXPECT_EQ(second->Reloads, c.SecondReloads);
    EXPECT_EQ(Msgs->Of("error").size(), c.Errors);
    if (c.Errors)
      EXPECT_EQ(Msgs->Of("error").value(0),
                "(TfrmMain.ReloadConfig) Błąd podczas ponownego odczytu konfiguracji Tarvo !");
    EXPECT_TRUE(DBAccessCUBE().Loaded()) << "the data rights are read again";
    EXPECT_EQ(Main->Cursor(), crDefault);
    // Both windows go at the end of the round, or the next ReloadConfig would ask them as well.
    first->Free();
    second->Free();
  }
}

// Bool yields false and true, so each test above runs twice, once for each database.
INSTANTIATE_TEST_SUITE_P(Db, MainWindowChildrenTest, ::testing::Bool(), LoggedInTest::Name);

}  // namespace
