// The user pick list as a real offscreen modal window against the stand-in
// server on both databases: what "&Wybierz" hands back for a multiple and a
// single choice, "select all" under paging, and a cancel that keeps the codes
// chosen before. The window is grabbed to a PNG after load.
#include <QDir>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <algorithm>

#include "Components/edits/LigBitBtn.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/UniversalReader.h"
#include "platform/ui/UiTest.h"
#include "Components/controls/LigPanel.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigFilter.h"
#include "security/User.PickList.h"
#include "security/taUserFuncRights.h"
#include "tests/support/LoggedInFixture.h"

namespace {

// Drives the user pick list through its real modal loop. A test creates the window, calls DoCreate
// on its frame and narrows the grid to the WPK_ logins; a responder then acts inside ShowModal,
// because that call does not return until a modal result is set. The responder waits for rows and
// makes its choice, and a scope guard sets a result if none came. The outcome is read afterwards
// from the return value, Choosen and UserPickListChosenCodes. The accounts are inserted straight
// into G_USERS, and their shared prefix is what TearDown deletes by.
class UserPickListTest : public LoggedInTest {
protected:
  void SetUp() override {
    LoggedInTest::SetUp();
    InstallUniversalGridHooks();
  }
  void TearDown() override {
    // Deleting by prefix rather than by code means a test that stopped halfway leaves no accounts
    // for the next one to count.
    Direct(QStringLiteral("DELETE FROM G_USERS WHERE LOGIN LIKE 'WPK_%'"));
    LoggedInTest::TearDown();
  }
  // The INSERT gives no key back, so the code is looked up by login; the login therefore has to be
  // unique within a test. "A" becomes WPK_A.
  int MakeUser(const QString& ALogin) {
    const QString login = "WPK_" + ALogin;
    DirectOk(QStringLiteral("INSERT INTO G_USERS (LOGIN, NAME, FORENAME, USRTYPE) VALUES ('%1', 'Wybor', 'Konto', 2)")
                 .arg(login));
    return DirectValue(QStringLiteral("SELECT CODE FROM G_USERS WHERE LOGIN = '%1'").arg(login)).toInt();
  }
  // Rows arrive through the event loop, so it is pumped until the first one is cached or five
  // seconds pass. A timeout is not reported here: callers see it as a wrong row count or a missing
  // choice.
  static void WaitForRows(TLigGrid* AGrid) {
    QElapsedTimer t;
    t.start();
    while (AGrid->CachedRowsCurrent() == 0 && t.elapsed() < 5000) UiTest::ProcessEvents();
  }
  // Makes the comparison independent of the order of choosing: 10,9 and 9,10 both give "9,10". The
  // sort works on numbers, before they become text.
  static QString Codes(QList<int> ACodes) {
    std::sort(ACodes.begin(), ACodes.end());
    QStringList out;
    for (int c : ACodes) out << QString::number(c);
    return out.join(u',');
  }
};

TEST_P(UserPickListTest, ChooseHandsBackTheChosenCodes) {
  QList<int> codes;
  for (const char* l : {"A", "B", "C", "D"}) codes << MakeUser(QString::fromLatin1(l));
  enum TPick { pkRows, pkAll, pkCurrent, pkCancel };
  // The order of the cases matters. The cancel case expects codes[1] because the single choice
  // just before it left that code behind.
  struct Case {
    const char* Name;
    bool Multi;
    TPick Pick;
    bool Choosen;
    QList<int> Expected;
  } cases[] = {
      {"first and third row", true, pkRows, true, {codes[0], codes[2]}},
      {"select all", true, pkAll, true, codes},
      {"single choice takes the current row", false, pkCurrent, true, {codes[1]}},
      {"cancel keeps the codes before", true, pkCancel, false, {codes[1]}},
  };
  bool grabbed = false;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    auto* pick = Make<TfrmUserPickList>(nullptr);
    pick->frameAdminUser->DoCreate();
    // Has to be set before the first read, so that the grid shows only the four accounts made
    // above and row positions can be matched to codes.
    pick->frameAdminUser->ogUsers->SQL_BaseFilter = "LOGIN LIKE 'WPK_%'";
    QString caption;
    UiTest::MessageCapture errors;
    UiTest::ModalResponder answer([&](TCustomForm& AForm) {
      if (&AForm != pick) return;
      // Whatever fails below, the window does not stay open.
      auto close = qScopeGuard([&] {
        // A failed ASSERT leaves only this lambda, not the test, so the guard ends the modal loop.
        // A result already set by ChooseClick or by the cancel case is left alone.
        if (pick->ModalResult() == mrNone) pick->SetModalResult(mrCancel);
      });
      caption = pick->Caption();
      TLigGrid* grid = pick->frameAdminUser->ogUsers;
      pick->frameAdminUser->ApplyFilter();
      WaitForRows(grid);
      ASSERT_EQ(grid->CachedRowsCurrent(), 4);
      if (!grabbed) {
        const QImage shot = UiTest::Grab(pick);
        EXPECT_FALSE(shot.isNull());
        if (const QByteArray dir = qgetenv("TARVO_GRAB_DIR"); !dir.isEmpty())
          shot.save(QDir(QString::fromLocal8Bit(dir)).filePath(QStringLiteral("frmUserPickList.png")));
        grabbed = true;
      }
      switch (c.Pick) {
        case pkRows:
          // FixedRows() is the index of the first data row, below the headings. Equal bounds
          // select a single row, so these two calls pick rows one and three and skip the second.
          grid->AddSelectedRows(grid->FixedRows(), grid->FixedRows());
          grid->AddSelectedRows(grid->FixedRows() + 2, grid->FixedRows() + 2);
          break;
        case pkAll:
          grid->SelectAllRows();
          break;
        case pkCurrent:
          // Only moves the current cell to the second data row and selects nothing: with a single
          // choice the current row is what counts.
          grid->SelectCell(1, grid->FixedRows() + 1);
          break;
        case pkCancel:
          // Everything is selected before the cancel, so the test would notice if an abandoned
          // selection replaced the earlier codes.
          grid->SelectAllRows();
          pick->SetModalResult(mrCancel);
          return;
      }
      pick->ChooseClick();
    });
    const int result = pick->ShowModal(c.Multi);
    EXPECT_EQ(result, c.Choosen ? mrOk : mrCancel);
    EXPECT_EQ(pick->Choosen, c.Choosen);
    EXPECT_EQ(caption, c.Multi ? QStringLiteral("Lista wyboru użytkowników") : QStringLiteral("Lista wyboru użytkownika"));
    QList<int> chosen;
    // Without SkipEmptyParts an empty result would split into one empty part and be read as code
    // 0.
    for (const QString& s : UserPickListChosenCodes().split(u',', Qt::SkipEmptyParts)) chosen << s.toInt();
    EXPECT_EQ(Codes(chosen), Codes(c.Expected));
    EXPECT_EQ(errors.Errors(), std::vector<QString>{});
    for (const TMessageCall& m : errors.Calls()) ADD_FAILURE() << m.Text.toStdString();
    pick->Free();
  }
  EXPECT_EQ(Msgs->Boxes(), QStringList{});
}

// "Select all" past the rows the grid holds: every account under the filter.
TEST_P(UserPickListTest, SelectAllHoldsPastTheCachedRows) {
  // One statement makes the accounts from the student table. How many there are depends on the
  // students present, so the count is read back instead of assumed.
  DirectOk("INSERT INTO G_USERS (LOGIN, NAME, FORENAME, USRTYPE) SELECT 'WPK_M' || ID, 'Wybor', 'Konto', 2 FROM "
           "E_STUDENTS WHERE ID BETWEEN 1 AND 400");
  const int all = DirectValue("SELECT COUNT(*) FROM G_USERS WHERE LOGIN LIKE 'WPK_%'").toInt();
  ASSERT_GT(all, 200);
  auto* pick = Make<TfrmUserPickList>(nullptr);
  pick->frameAdminUser->DoCreate();
  pick->frameAdminUser->ogUsers->SQL_BaseFilter = "LOGIN LIKE 'WPK_%'";
  int cached = 0;
  UiTest::ModalResponder answer([&](TCustomForm& AForm) {
    if (&AForm != pick) return;
    auto close = qScopeGuard([&] {
      if (pick->ModalResult() == mrNone) pick->SetModalResult(mrCancel);
    });
    pick->frameAdminUser->ApplyFilter();
    WaitForRows(pick->frameAdminUser->ogUsers);
    // Taken before SelectAllRows, to record what the grid held by itself. Fewer cached rows than
    // accounts, with as many codes as accounts, shows that the selection reaches rows never
    // loaded.
    cached = pick->frameAdminUser->ogUsers->CachedRowsCurrent();
    pick->frameAdminUser->ogUsers->SelectAllRows();
    pick->ChooseClick();
  });
  EXPECT_EQ(pick->ShowModal(true), mrOk);
  EXPECT_LT(cached, all);
  EXPECT_EQ(UserPickListChosenCodes().split(u',', Qt::SkipEmptyParts).size(), all);
  EXPECT_EQ(Msgs->Boxes(), QStringList{});
  pick->Free();
}

// Esc closes the search bar while it is shown and leaves the window open;
// with the bar closed Esc cancels the window.
TEST_P(UserPickListTest, EscClosesTheSearchBarBeforeTheWindow) {
  MakeUser("A");
  auto* pick = Make<TfrmUserPickList>(nullptr);
  auto free = qScopeGuard([pick] { pick->Free(); });
  pick->frameAdminUser->DoCreate();
  pick->frameAdminUser->ogUsers->SQL_BaseFilter = "LOGIN LIKE 'WPK_%'";
  QStringList steps;
  UiTest::ModalResponder answer([&](TCustomForm& AForm) {
    if (&AForm != pick) return;
    auto close = qScopeGuard([&] {
      // mrAbort rather than mrCancel, so a window that the keys failed to close cannot pass for
      // one cancelled by Esc.
      if (pick->ModalResult() == mrNone) pick->SetModalResult(mrAbort);
    });
    TframeAdminUser* frame = pick->frameAdminUser;
    frame->ApplyFilter();
    WaitForRows(frame->ogUsers);
    // Events are processed first, so each recorded step shows the state after the key has taken
    // effect.
    auto state = [&](const char* AAfter) {
      UiTest::ProcessEvents();
      steps << QStringLiteral("%1: bar %2, result %3")
                   .arg(QString::fromLatin1(AAfter))
                   .arg(frame->pSearch->Visible() ? "shown" : "hidden")
                   .arg(pick->ModalResult());
    };
    UiTest::KeyClick(pick, Qt::Key_2, Qt::ControlModifier);
    state("Ctrl+2");
    // Adds an extra step only when the focus is wrong, which makes the comparison of the whole
    // list fail.
    if (pick->FocusedControl != frame->edName) steps << "focus elsewhere";
    UiTest::KeyClick(pick, Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b"));
    state("Esc");
    UiTest::KeyClick(pick, Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b"));
    state("Esc again");
  });
  EXPECT_EQ(pick->ShowModal(true), mrCancel);
  EXPECT_EQ(steps, (QStringList{QStringLiteral("Ctrl+2: bar shown, result %1").arg(mrNone),
                                QStringLiteral("Esc: bar hidden, result %1").arg(mrNone),
                                QStringLiteral("Esc again: bar hidden, result %1").arg(mrCancel)}));
  EXPECT_FALSE(pick->Choosen);
  EXPECT_EQ(Msgs->Boxes(), QStringList{});
}

// The window keeps its filters and sort scheme in the user's layout: a
// second pick list opens with them and reads under them. The function rights
// of the window reach the frame's controls when it is created.
TEST_P(UserPickListTest, StoredLayoutAndFunctionRights) {
  const int admin = MakeUser("ADM");
  MakeUser("USR");
  DirectOk(QStringLiteral("UPDATE G_USERS SET USRTYPE = 1 WHERE CODE = %1").arg(admin));
  const QString layoutBefore = UserLayout;
  UserLayout.clear();
  // The layout and the installed rights outlive the test, and the rights point to a local object,
  // so both are put back however the test ends.
  auto restore = qScopeGuard([&] {
    UserLayout = layoutBefore;
    InstallFuncRights(nullptr);
  });
  // Opens a pick list, runs AWhile in it, cancels it.
  auto open = [&](const std::function<void(TframeAdminUser*)>& AWhile) {
    auto* pick = Make<TfrmUserPickList>(nullptr);
    auto free = qScopeGuard([pick] { pick->Free(); });
    pick->frameAdminUser->DoCreate();
    pick->frameAdminUser->ogUsers->SQL_BaseFilter = "LOGIN LIKE 'WPK_%'";
    UiTest::ModalResponder answer([&](TCustomForm& AForm) {
      if (&AForm != pick) return;
      auto close = qScopeGuard([&] { pick->SetModalResult(mrCancel); });
      // No ApplyFilter here: the window must read by itself, so the second pick list shows whether
      // the stored filter was in force from the start.
      UiTest::ProcessEvents();
      WaitForRows(pick->frameAdminUser->ogUsers);
      AWhile(pick->frameAdminUser);
    });
    EXPECT_EQ(pick->ShowModal(true), mrCancel);
  };
  open([](TframeAdminUser* AFrame) {
    AFrame->ocbType->SetItemIndexCh(1);
    AFrame->ApplyFilter();
    AFrame->ogUsers->QuietChangeSortScheme(1);
  });
  EXPECT_FALSE(UserLayout.isEmpty());
  open([&](TframeAdminUser* AFrame) {
    EXPECT_EQ(AFrame->ocbType->ItemIndex(), 1);
    // The restored filter must count as already applied, not as an edit still waiting for
    // ApplyFilter.
    EXPECT_FALSE(AFrame->FilterModified());
    EXPECT_EQ(AFrame->ogUsers->CurrentSortSchemeIndex(), 1);
    EXPECT_EQ(AFrame->ogUsers->CachedRowsCurrent(), 1);
    // Filter index 1 keeps the account changed to USRTYPE 1 and drops the other, which stayed at
    // 2.
    EXPECT_EQ(AFrame->ogUsers->GetCurrentRowCellAsInt("CODE"), admin);
  });

  TUserFuncRights rights;
  // The dotted name leads to a control inside the frame. As the checks below show, a last argument
  // of 2 hides the control and 1 only disables it.
  rights.Add(std::make_unique<TUserFuncRight>("frmUserPickList", "frameAdminUser.lfPermissions", 0, 2));
  rights.Add(std::make_unique<TUserFuncRight>("frmUserPickList", "frameAdminUser.btnClearAll", 0, 1));
  InstallFuncRights(&rights);
  // Created after InstallFuncRights and never shown: the rights must already hold at this point,
  // and a control without an entry stays visible.
  auto* pick = Make<TfrmUserPickList>(nullptr);
  EXPECT_FALSE(pick->frameAdminUser->lfPermissions->Visible());
  EXPECT_FALSE(pick->frameAdminUser->btnClearAll->Enabled());
  EXPECT_TRUE(pick->frameAdminUser->ocbType->Visible());
  pick->Free();
  EXPECT_EQ(Msgs->Boxes(), QStringList{});
}

INSTANTIATE_TEST_SUITE_P(Db, UserPickListTest, ::testing::Bool(), LoggedInTest::Name);

}  // namespace
