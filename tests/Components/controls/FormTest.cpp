// The window and frame bases: focus traversal, key routing, layouts, rights,
// modal rules.
#include <gtest/gtest.h>

#include <set>

#include "Components/colour/LibColorConv.h"
#include "Components/colour/LibColors.h"
#include "Components/controls/LigGroupBox.h"
#include "Components/controls/LigPanel.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/UiTest.h"
#include "tests/Components/controls/Fixtures.h"

namespace {

// e1 e2 [e3 disabled] [eh hidden] [ens no tab stop] directly on the window;
// panel pA (a1 a2, nested panel pB with b1); panel pC (c1, c2 and c3 wrap
// inside pC); page pg (g1 g2).
class TFocusForm : public TLigForm {
public:
  // Tab orders restart in each parent, and panels are numbered apart from edits, so e1 and pA both
  // have 0. The expected walk takes a parent's own edits first and its panels after them: e2 leads
  // to a1, and a2 to b1, although pB has order 0 inside pA.
  explicit TFocusForm(TComponent* AOwner) : TLigForm(AOwner) {
    SetName(QStringLiteral("frmFocus"));
    SetBounds(0, 0, 800, 600);
    e1 = Add<TTestEdit>(this, this, "e1", 0);
    e2 = Add<TTestEdit>(this, this, "e2", 1);
    e3 = Add<TTestEdit>(this, this, "e3", 2);
    e3->SetEnabled(false);
    eh = Add<TTestEdit>(this, this, "eh", 3);
    eh->SetVisible(false);
    ens = Add<TTestEdit>(this, this, "ens", 4);
    // ens is visible and enabled, so the missing tab stop is the only reason to skip it.
    ens->SetTabStop(false);
    pA = Add<TPanel>(this, this, "pA", 0);
    a1 = Add<TTestEdit>(this, pA, "a1", 0);
    a2 = Add<TTestEdit>(this, pA, "a2", 1);
    pB = Add<TPanel>(this, pA, "pB", 0);
    b1 = Add<TTestEdit>(this, pB, "b1", 0);
    pC = Add<TPanel>(this, this, "pC", 1);
    c1 = Add<TTestEdit>(this, pC, "c1", 0);
    c2 = Add<TTestEdit>(this, pC, "c2", 1);
    c3 = Add<TTestEdit>(this, pC, "c3", 2);
    // c1 is left without the flag. Tab from c3 still wraps to c1, while Shift+Tab from c1 leaves
    // the panel for b1.
    c2->TabInParent = c3->TabInParent = true;
    pHidden = Add<TPanel>(this, this, "pHidden", 2);
    // x1 is itself visible and enabled; only its panel is hidden.
    Add<TTestEdit>(this, pHidden, "x1", 0);
    pHidden->SetVisible(false);
    pg = Add<TTestPage>(this, this, "pg", 3);
    g1 = Add<TTestEdit>(this, pg, "g1", 0);
    g2 = Add<TTestEdit>(this, pg, "g2", 1);
  }
  TTestEdit *e1, *e2, *e3, *eh, *ens, *a1, *a2, *b1, *c1, *c2, *c3, *g1, *g2;
  TPanel *pA, *pB, *pC, *pHidden;
  TTestPage* pg;
};

TEST(LigForm, FocusTraversalTable) {
  auto* form = Make<TFocusForm>(nullptr);
  TFormGuard guard{form};
  UiTest::ShowAndWait(form);
  // One key press: the control that starts with the focus, the direction, and the control that
  // must have the focus afterwards.
  struct TCase {
    const char* Start;
    bool Back;
    const char* Expected;
  };
  const std::vector<TCase> cases = {
      {"e1", false, "e2"}, {"e2", false, "a1"},  // disabled, hidden and no-tab-stop controls skipped
      {"a1", false, "a2"}, {"a2", false, "b1"},  // into the nested panel
      {"b1", false, "c1"},                       // out of two panels to the next one
      {"c1", false, "c2"}, {"c2", false, "c3"}, {"c3", false, "c1"},  // TabInParent wraps
      {"g1", false, "g2"}, {"g2", false, "g1"},  // a page wraps
      {"e2", true, "e1"},  {"e1", true, "g2"},   // back from the first goes to the last
      {"a1", true, "e2"},  {"b1", true, "a2"},   {"c1", true, "b1"},
      {"a2", true, "a1"},  {"g1", true, "g2"},
  };
  for (const auto& c : cases) {
    auto* start = UiTest::Find<TTestEdit>(form, QString::fromLatin1(c.Start));
    ASSERT_NE(start, nullptr) << c.Start;
    // Each row sets its own starting focus, so the rows do not depend on each other or on their
    // order.
    start->SetFocus();
    ASSERT_EQ(form->FocusedControl, start) << c.Start;
    // Qt reports Shift+Tab as Key_Backtab with the Shift modifier, so going back needs both the
    // other key and the modifier.
    UiTest::KeyClick(form, c.Back ? Qt::Key_Backtab : Qt::Key_Tab, c.Back ? Qt::ShiftModifier : Qt::NoModifier);
    ASSERT_NE(form->FocusedControl, nullptr) << c.Start;
    EXPECT_EQ(form->FocusedControl->Name(), QString::fromLatin1(c.Expected))
        << c.Start << (c.Back ? " Shift+Tab" : " Tab");
    // No row expects the focus to stay where it was, so the starting control must have lost it.
    EXPECT_FALSE(start->Focused()) << c.Start;
  }
  // With nothing focused Tab starts at the first control.
  form->FocusedControl->SetFocused(false);
  ASSERT_EQ(form->FocusedControl, nullptr);
  UiTest::KeyClick(form, Qt::Key_Tab);
  EXPECT_EQ(form->FocusedControl, form->e1);
}

// A window where three buttons share the accelerator Z and two captions share M. The unusable ones
// come earlier in the tab order than the usable one, so a search that took the first match without
// looking at its state would pick the wrong control.
class TButtonForm : public TLigForm {
public:
  explicit TButtonForm(TComponent* AOwner) : TLigForm(AOwner) {
    SetName(QStringLiteral("frmButtons"));
    SetBounds(0, 0, 400, 300);
    edName = Add<TTestEdit>(this, this, "edName", 0);
    edName->SetCaption(QStringLiteral("&Nazwisko"));
    edHidden = Add<TTestEdit>(this, this, "edHidden", 1);
    edHidden->SetCaption(QStringLiteral("&Miasto"));
    edHidden->SetVisible(false);
    edCity = Add<TTestEdit>(this, this, "edCity", 2);
    edCity->SetCaption(QStringLiteral("&Miejscowość"));
    auto* panel = Add<TPanel>(this, this, "pButtons", 0);
    btnHidden = Add<TTestButton>(this, panel, "btnHidden", 0);
    btnHidden->SetText(QStringLiteral("&Zapisz"));
    btnHidden->SetVisible(false);
    btnDisabled = Add<TTestButton>(this, panel, "btnDisabled", 1);
    btnDisabled->SetText(QStringLiteral("&Zapisz"));
    btnDisabled->SetEnabled(false);
    btnSave = Add<TTestButton>(this, panel, "btnSave", 2);
    btnSave->SetText(QStringLiteral("&Zapisz"));
    btnOK = Add<TTestButton>(this, panel, "btnOK", 3);
    btnOK->SetText(QStringLiteral("OK"));
    // Default makes this the button for Enter and Cancel below the one for Esc. Neither has an
    // accelerator in its text.
    btnOK->Default = true;
    btnCancel = Add<TTestButton>(this, panel, "btnCancel", 4);
    btnCancel->SetText(QStringLiteral("Anuluj"));
    btnCancel->Cancel = true;
  }
  TTestEdit *edName, *edHidden, *edCity;
  TTestButton *btnHidden, *btnDisabled, *btnSave, *btnOK, *btnCancel;
};

TEST(LigForm, EnterEscAndAccelerators) {
  auto* form = Make<TButtonForm>(nullptr);
  TFormGuard guard{form};
  UiTest::ShowAndWait(form);

  // Enter presses the default button even when another button has the focus.
  form->btnSave->SetFocus();
  UiTest::KeyClick(form, Qt::Key_Return);
  EXPECT_EQ(form->btnOK->Presses, 1);
  EXPECT_EQ(form->btnSave->Presses, 0);
  // ... and from an edit, instead of moving the focus.
  form->edName->SetFocus();
  UiTest::KeyClick(form, Qt::Key_Return);
  // Presses adds up over the whole test: one press came from the Enter on btnSave and one from
  // this Enter.
  EXPECT_EQ(form->btnOK->Presses, 2);
  EXPECT_EQ(form->FocusedControl, form->edName);
  UiTest::KeyClick(form, Qt::Key_Escape);
  EXPECT_EQ(form->btnCancel->Presses, 1);

  // Alt+letter skips hidden and disabled buttons and captioned controls.
  UiTest::KeyClick(form, Qt::Key_Z, Qt::AltModifier, QStringLiteral("z"));
  EXPECT_EQ(form->btnHidden->Presses, 0);
  EXPECT_EQ(form->btnDisabled->Presses, 0);
  EXPECT_EQ(form->btnSave->Presses, 1);
  // edHidden has M as well and comes before edCity, but it is hidden, so the focus must pass it
  // by.
  UiTest::KeyClick(form, Qt::Key_M, Qt::AltModifier, QStringLiteral("m"));
  EXPECT_EQ(form->FocusedControl, form->edCity);
  // This also puts the focus back on edName, which the unknown accelerator below needs as its
  // target.
  UiTest::KeyClick(form, Qt::Key_N, Qt::AltModifier, QStringLiteral("n"));
  EXPECT_EQ(form->FocusedControl, form->edName);
  // An unknown accelerator reaches the focused control as a character.
  form->edName->Caret = 0;
  UiTest::KeyClick(form, Qt::Key_Q, Qt::AltModifier, QStringLiteral("q"));
  EXPECT_EQ(form->edName->Text(), QStringLiteral("q"));

  // Without a visible default button Enter goes to the control (Enter as Tab).
  form->btnOK->SetVisible(false);
  form->edName->SetFocus();
  UiTest::KeyClick(form, Qt::Key_Return);
  // Still 2 from the earlier presses: a hidden default button is not pressed. The focus then moves
  // past the hidden edit to edCity.
  EXPECT_EQ(form->btnOK->Presses, 2);
  EXPECT_EQ(form->FocusedControl, form->edCity);
}

// The page control inside the panel is created before the one placed directly on the window. Only
// the nested one may react to the keys.
TEST(LigForm, CtrlTabSwitchesPagesOfTheFirstPageControl) {
  auto* form = Make<TLigForm>(nullptr);
  TFormGuard guard{form};
  form->SetName(QStringLiteral("frmPages"));
  auto* panel = Add<TPanel>(form, form, "pnl");
  auto* pages = Add<TTestPages>(form, panel, "pages");
  auto* second = Add<TTestPages>(form, form, "second", 1);
  UiTest::ShowAndWait(form);
  // Starting on page 2 tests the wrap in both directions: forward goes from 2 to 0, and back from
  // 0 to 2.
  pages->Active = 2;
  UiTest::KeyClick(form, Qt::Key_Tab, Qt::ControlModifier);
  EXPECT_EQ(pages->Active, 0);
  UiTest::KeyClick(form, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(pages->Active, 2);
  // Untouched by both key presses, so just one page control took them.
  EXPECT_EQ(second->Active, 0);
}

// A window with a frame, participants and filter actions.
class TLayoutForm : public TLigForm {
public:
  // The frame and the window each own an action called acApplyFilter. The names do not clash
  // because the owners differ, and each handler stores its sender apart so that the test can tell
  // which of them ran. One participant sits in the frame and one directly on the window, which
  // gives saved paths of two depths.
  explicit TLayoutForm(TComponent* AOwner) : TLigForm(AOwner) {
    SetName(QStringLiteral("frmDidStudentsList"));
    frame = Add<TLigFrame>(this, this, "FrameDidStudentsList");
    grid = Add<TTestParticipant>(frame, frame, "gStudents");
    own = Add<TTestParticipant>(this, this, "cbMode");
    auto* action = Make<TAction>(this);
    action->SetName(QStringLiteral("acApplyFilter"));
    action->OnExecute = [this](TObject* Sender) {
      ++FiltersApplied;
      Sender_ = Sender;
    };
    auto* frameAction = Make<TAction>(frame);
    frameAction->SetName(QStringLiteral("acApplyFilter"));
    frameAction->OnExecute = [this](TObject* Sender) { FrameSender = Sender; };
  }
  TLigFrame* frame;
  TTestParticipant *grid, *own;
  int FiltersApplied = 0;
  TObject* Sender_ = nullptr;
  TObject* FrameSender = nullptr;
};

// UserLayout is a global that outlives the windows, and it carries the saved values from the first
// window to the second. The test sets it at the start and clears it at the end so that other tests
// do not meet these entries.
TEST(LigForm, LayoutIsLoadedOnceAndSavedAtEveryClose) {
  UserLayout = QStringLiteral("null");
  auto* form = Make<TLayoutForm>(nullptr);
  TFormGuard guard{form};
  EXPECT_FALSE(form->LayoutLoaded());
  // Show, Hide and Show again: the second Show must neither load the layout nor apply the filters
  // again, so each counter below stays at 1.
  form->Show();
  form->Hide();
  form->Show();
  EXPECT_EQ(form->grid->Loads, 1);
  EXPECT_EQ(form->own->Loads, 1);
  EXPECT_TRUE(form->LayoutLoaded());
  EXPECT_TRUE(form->FAfterLoadFilters);
  EXPECT_EQ(form->FiltersApplied, 1);
  // Both actions, the window's and the frame's, get the window as their sender.
  EXPECT_EQ(form->Sender_, form);
  EXPECT_EQ(form->FrameSender, form);

  form->grid->Value = QStringLiteral("NAME,120");
  form->own->Value = QStringLiteral("2");
  form->Close();
  EXPECT_EQ(form->grid->Saves, 1);
  // Each entry is a path, a colon and the value, and a single backslash separates the entries.
  // Names are shortened in the path: frmDidStudentsList and FrameDidStudentsList both become
  // DStudentsL, so the grid in the frame has that part twice and cbMode, directly on the window,
  // once. Changing the shortening would orphan layouts saved under the old paths.
  EXPECT_EQ(UserLayout, QStringLiteral("DStudentsL.DStudentsL.gStudents:NAME,120\\DStudentsL.cbMode:2"));
  form->grid->Value = QStringLiteral("NAME,80");
  // The window is already closed, yet a second Close saves again. The new value replaces the old
  // one: the entry reads NAME,80 and NAME,120 is gone.
  form->Close();
  EXPECT_EQ(form->grid->Saves, 2);
  EXPECT_EQ(UserLayout, QStringLiteral("DStudentsL.DStudentsL.gStudents:NAME,80\\DStudentsL.cbMode:2"));

  // A new window of the same kind reads the saved values.
  auto* again = Make<TLayoutForm>(nullptr);
  TFormGuard guard2{again};
  again->Show();
  EXPECT_EQ(again->grid->Value, QStringLiteral("NAME,80"));
  EXPECT_EQ(again->own->Value, QStringLiteral("2"));
  UserLayout.clear();
}

TEST(LigForm, WindowWithoutFilterActionStillMarksFiltersApplied) {
  auto* form = Make<TLigForm>(nullptr);
  TFormGuard guard{form};
  form->SetName(QStringLiteral("frmPlain"));
  form->Show();
  // The flag tells that the filter step is over, not that an action was found.
  EXPECT_TRUE(form->FAfterLoadFilters);
}

TEST(LigForm, ReloadConfigAppliesRightsOnlyAfterLogin) {
  auto* form = Make<TLayoutForm>(nullptr);
  TFormGuard guard{form};
  FuncRightsHook = nullptr;
  // With no hook set, reloading the configuration must leave the grid unblocked.
  form->ReloadConfig();
  EXPECT_FALSE(form->grid->Blocked());

  std::vector<QString> applied;
  // Serves only as a recognisable pointer. It holds the address of a vector, so the hook compares
  // it and must not read through it.
  auto* rights = reinterpret_cast<TUserFuncRights*>(&applied);
  UserFuncRights = rights;
  FuncRightsHook = [&](TUserFuncRights* R, TComponent* W) {
    EXPECT_EQ(R, rights);
    applied.push_back(W->Name());
    // Blocks frames only. The window is passed to the hook as well, but it fails the cast and
    // stays unblocked.
    if (auto* f = dynamic_cast<TLigFrame*>(W)) f->SetBlocked(true);
  };
  form->ReloadConfig();
  // The hook refers to locals of this test and both variables are global, so they are reset right
  // after the call, before the checks.
  FuncRightsHook = nullptr;
  UserFuncRights = nullptr;
  // The order matters here: the frame gets its rights before the window that owns it.
  EXPECT_EQ(applied, (std::vector<QString>{"FrameDidStudentsList", "frmDidStudentsList"}));
  // A blocked frame blocks the library controls inside it.
  EXPECT_TRUE(form->grid->Blocked());
  EXPECT_FALSE(form->grid->Enabled());
  // Blocking spreads from the frame to its controls but unblocking does not: the grid stays
  // blocked after the frame is released. The control placed directly on the window was never
  // touched.
  form->frame->SetBlocked(false);
  EXPECT_TRUE(form->grid->Blocked());
  EXPECT_FALSE(form->own->Blocked());
}

TEST(LigForm, BlockedAndBlockVisOverTheWindowsOwnState) {
  auto* form = Make<TLigForm>(nullptr);
  TFormGuard guard{form};
  form->SetName(QStringLiteral("frmState"));
  form->SetBlocked(true);
  // Enabling a blocked window has no effect, and the request is not kept for later: after the
  // block is lifted the window stays disabled until SetEnabled is called again.
  form->SetEnabled(true);
  EXPECT_FALSE(form->Enabled());
  form->SetBlocked(false);
  EXPECT_FALSE(form->Enabled());  // the wish written while blocked was false
  form->SetEnabled(true);
  EXPECT_TRUE(form->Enabled());
  // Disabling and enabling the window must not change its height.
  const int height = form->Height();
  form->SetEnabled(false);
  form->SetEnabled(true);
  EXPECT_EQ(form->Height(), height);

  // Show on a window with this block does nothing and raises no error, unlike ShowModal in the
  // next test.
  form->SetBlockVis(true);
  form->Show();
  EXPECT_FALSE(form->Visible());
  EXPECT_FALSE(form->Showing());
  form->SetBlockVis(false);
  form->Show();
  EXPECT_TRUE(form->Visible());
}

TEST(LigForm, ShowModalRefusesWhatThePlatformCannotShow) {
  auto* form = Make<TLigForm>(nullptr);
  TFormGuard guard{form};
  form->SetName(QStringLiteral("frmModal"));
  form->Show();
  ASSERT_TRUE(form->Visible());
  form->SetEnabled(false);
  // A visible, disabled window is hidden and enabled first, then shown modally.
  bool wasModal = false;
  // Runs while the window is modal, the only time when InModal and Showing can be seen true, so it
  // stores them for the checks after the call. Setting the modal result then ends ShowModal. It
  // has to exist before ShowModal is called, since that call does not return until a result is
  // set.
  UiTest::ModalResponder responder([&](TCustomForm& F) {
    wasModal = F.InModal() && F.Showing();
    F.SetModalResult(mrOk);
  });
  EXPECT_EQ(form->ShowModal(), mrOk);
  EXPECT_TRUE(wasModal);
  EXPECT_FALSE(form->Showing());

  form->SetBlockVis(true);
  // Unlike the visible or disabled state, blocked visibility is not put right silently: the call
  // throws and the window stays hidden.
  EXPECT_THROW(form->ShowModal(), EInvalidOperation);
  EXPECT_FALSE(form->Showing());
  form->SetBlockVis(false);

  auto* main = Make<TForm>(nullptr);
  TFormGuard mainGuard{main};
  main->SetName(QStringLiteral("frmMain"));
  // An MDI child needs an MDI main window, so one is installed for the rest of the test and the
  // former main window is put back at the end.
  main->SetFormStyle(fsMDIForm);
  TCustomForm* oldMain = Application->MainForm();
  Application->SetMainForm(main);
  main->Show();
  auto* child = Make<TLigForm>(nullptr, fsMDIChild);
  child->SetName(QStringLiteral("frmChild"));
  // Hidden first, so that the MDI child style is what remains to be refused.
  child->Hide();
  try {
    child->ShowModal();
    // ADD_FAILURE records the failure without leaving the test, so the child is still freed and
    // the old main window restored.
    ADD_FAILURE() << "no error";
  } catch (const EInvalidOperation& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Cannot make a MDIChild window modal!"));
  }
  // The child has no guard and is freed by hand, before the guard frees the main window at the end
  // of the test.
  child->Free();
  Application->SetMainForm(oldMain);
}

TEST(LigFrame, GrowsToItsChildrenOnResize) {
  auto* form = Make<TLigForm>(nullptr);
  TFormGuard guard{form};
  form->SetName(QStringLiteral("frmFrame"));
  auto* frame = Add<TLigFrame>(form, form, "FrameX");
  frame->SetBounds(0, 0, 400, 300);
  auto* e = Add<TTestEdit>(frame, frame, "edWide");
  e->SetBounds(10, 10, 300, 24);
  // Asks for less than the edit needs. The frame stops at the edit's far edges: 10 + 300 = 310
  // wide and 10 + 24 = 34 high.
  frame->SetBounds(0, 0, 100, 20);
  EXPECT_EQ(frame->Width(), 310);
  EXPECT_EQ(frame->Height(), 34);
  frame->SetBounds(0, 0, 500, 400);
  // A size larger than the children need is kept, so the frame does not shrink to fit them.
  EXPECT_EQ(frame->Width(), 500);

  frame->SetBlockVis(true);
  frame->SetVisible(true);
  EXPECT_FALSE(frame->Visible());
  frame->SetBlockVis(false);
  // Visibility is asked for again once the block is lifted; the request made during the block had
  // no effect.
  frame->SetVisible(true);
  EXPECT_TRUE(frame->Visible());
}

}  // namespace

namespace {

// A list window that reloads its configuration while it is being built, as
// windows do from their creation handler.
class TGridForm : public TLigForm {
public:
  explicit TGridForm(TComponent* AOwner) : TLigForm(AOwner) {
    SetName(QStringLiteral("frmGrid"));
    SetBounds(0, 0, 400, 300);
    edFind = Add<TTestEdit>(this, this, "edFind", 0);
    grid = Add<TTestGrid>(this, this, "gList", 1);
    frame = Add<TLigFrame>(this, this, "FrameDetail");
    frameGrid = Add<TTestGrid>(frame, frame, "gDetail");
    // Called last, when the controls already exist, but still inside the constructor. This is the
    // reload that must not refresh the grids.
    ReloadConfig();
  }
  TTestEdit* edFind;
  TTestGrid *grid, *frameGrid;
  TLigFrame* frame;
};

TEST(LigForm, GridsAreRefreshedOnlyOnceTheWindowIsBuilt) {
  auto* form = Make<TGridForm>(nullptr);
  TFormGuard guard{form};
  // Zero although the constructor has already called ReloadConfig. The same call on the finished
  // window, just below, refreshes the grid once.
  EXPECT_EQ(form->grid->Refreshes, 0);
  form->ReloadConfig();
  EXPECT_EQ(form->grid->Refreshes, 1);
  form->grid->Shown = false;
  form->ReloadConfig();
  // Still 1: a grid that is not shown is left out of the refresh.
  EXPECT_EQ(form->grid->Refreshes, 1);
}

TEST(LigForm, AltWPostsTheEditedRow) {
  auto* form = Make<TGridForm>(nullptr);
  TFormGuard guard{form};
  UiTest::ShowAndWait(form);
  form->edFind->SetFocus();
  // No grid is editing: the key reaches the focused control.
  UiTest::KeyClick(form, Qt::Key_W, Qt::AltModifier, QStringLiteral("w"));
  EXPECT_EQ(form->edFind->Text(), QStringLiteral("w"));
  // The first editing grid, also one in a frame the window owns, posts.
  form->frameGrid->Editing = true;
  UiTest::KeyClick(form, Qt::Key_W, Qt::AltModifier, QStringLiteral("w"));
  EXPECT_EQ(form->frameGrid->Posts, 1);
  // Posting also moves the focus from the edit to the grid that was being edited.
  EXPECT_EQ(form->FocusedControl, form->frameGrid);
  // The text still holds the one w from the first key press, so the second was used up by the grid
  // and not typed as well.
  EXPECT_EQ(form->edFind->Text(), QStringLiteral("w"));
}

TEST(LigForm, CaptionsAndStripsArePainted) {
  // Several expected colours are computed from the global skin, so the test starts from its
  // default values.
  ResetSkinSettings();
  auto* form = Make<TLigForm>(nullptr);
  TFormGuard guard{form};
  form->SetName(QStringLiteral("frmPaint"));
  form->SetBounds(0, 0, 400, 200);
  auto* e = Add<TTestEdit>(form, form, "edName");
  e->SetBounds(10, 10, 180, 24);
  e->SetCaption(QStringLiteral("Nazwisko"));
  e->SetCtPanelColor(RGB(1, 2, 3));
  UiTest::ShowAndWait(form);
  {
    UiTest::PaintRecorder rec;
    UiTest::Grab(form);
    const auto fills = rec.OfKind(TCanvasOp::FillRect, QStringLiteral("edName"));
    // One fill for each strip round the content, all in the colour set above. The first is the top
    // strip, one pixel high over the full width. ASSERT is used because the list is indexed below.
    ASSERT_EQ(fills.size(), 4u);
    for (const auto& f : fills) EXPECT_EQ(f.BrushColor, RGB(1, 2, 3));
    EXPECT_EQ(fills[0].R, Rect(0, 0, e->Width(), 1));
    const auto texts = rec.OfKind(TCanvasOp::DrawText, QStringLiteral("edName"));
    ASSERT_EQ(texts.size(), 1u);
    // The painted caption is the text that was set with a space and a colon added.
    EXPECT_EQ(texts[0].Text, QStringLiteral("Nazwisko :"));
    EXPECT_EQ(texts[0].FontName, QStringLiteral("Trebuchet MS"));
    EXPECT_EQ(texts[0].FontStyle, TFontStyles(fsBold));
    EXPECT_EQ(texts[0].R.Right, e->CtLeft() - 1);
    // The text box ends one pixel before the content and is 3 pixels wider than the caption. For
    // example, with CtLeft at 70 and a caption width of 50 it runs from 16 to 69.
    EXPECT_EQ(texts[0].R.Left, e->CtLeft() - e->TrueCaptionWidth() - 4);
  }
  // A disabled caption with the disabled look: an embossed shadow first.
  e->SetEnableCaption(true);
  e->SetEnabled(false);
  {
    UiTest::PaintRecorder rec;
    UiTest::Grab(form);
    const auto texts = rec.OfKind(TCanvasOp::DrawText, QStringLiteral("edName"));
    // The same text is drawn twice. The shadow comes first, one pixel to the right, so that the
    // caption itself covers it.
    ASSERT_EQ(texts.size(), 2u);
    const TColor back = ColorToRGB(SkinSettings().ColorPageA);
    EXPECT_EQ(texts[0].FontColor, AdjustColor(back, 32));
    EXPECT_EQ(texts[0].R.Left, texts[1].R.Left + 1);
    // On a dark panel the caption turns pale yellow.
    EXPECT_EQ(texts[1].FontColor, BlendColors(TColor(0x0092FFFF), back));
  }
}

// On a container with a background of its own the strips round a captioned
// control show that background point for point: a group box's vertical
// blend seen through a plain panel (its offset added), a panel's horizontal
// gradient; and the strips go on seamlessly from what the container paints
// beside the control.
TEST(LigForm, StripsShowTheBackgroundBehindThem) {
  ResetSkinSettings();
  auto* form = Make<TLigForm>(nullptr);
  TFormGuard guard{form};
  form->SetName(QStringLiteral("frmStrips"));
  form->SetBounds(0, 0, 440, 320);
  auto* box = Make<TLigGroupBox>(form);
  box->SetName(QStringLiteral("gbBox"));
  box->SetParent(form);
  box->SetBounds(5, 5, 420, 150);
  box->SetSkinPaintMode(vadIndependent);
  box->SetColor(RGB(250, 250, 250));
  // The end colours lie far apart, so the blend changes quickly from row to row and a wrong offset
  // shows up as a wrong colour.
  box->SetGradientColor(RGB(10, 40, 160));
  auto* plain = Make<TLigPanel>(form);
  plain->SetName(QStringLiteral("pPlain"));
  plain->SetParent(box);
  // The panel starts 20 pixels down inside the group box, so a row y of the panel has to show the
  // blend at row y + 20 of the box.
  plain->SetBounds(12, 20, 380, 110);
  plain->BevelOuter = bvNone;
  plain->BevelInner = bvNone;
  // The panel counts as plain once both bevels are gone. If it did not, the group box would not be
  // seen through it and the comparison below would test something else.
  ASSERT_TRUE(plain->IsPlain());
  auto* gradient = Make<TLigPanel>(form);
  gradient->SetName(QStringLiteral("pGradient"));
  gradient->SetParent(form);
  gradient->SetBounds(5, 170, 420, 120);
  gradient->SetGradientKind(gkHorizontal);
  gradient->SetSkinPaintMode(vadIndependent);
  gradient->SetColor(RGB(240, 200, 20));
  gradient->SetGradientColor(RGB(20, 120, 220));
  auto* onBox = Add<TTestEdit>(form, plain, "edOnBox");
  auto* onGradient = Add<TTestEdit>(form, gradient, "edOnGradient");
  for (TTestEdit* e : {onBox, onGradient}) {
    // The control is 44 high with content of 20 at offset 10, which leaves strips above and below
    // it to compare.
    e->SetBounds(30, 4, 300, 44);
    e->SetCaption(QStringLiteral("Nazwisko"));
    e->SetCtY(10);
    e->SetCtHeight(20);
  }
  UiTest::ShowAndWait(form);
  const QImage image = UiTest::Grab(form);
  for (TTestEdit* e : {onBox, onGradient}) {
    SCOPED_TRACE(e->Name().toStdString());
    // The image covers the whole window while x and y count from the control's corner, so the
    // corner is first converted to window coordinates.
    const TPoint o = e->ClientToParent(TPoint{0, 0}, form);
    std::set<TColor> seen;
    // The rows above and below the content: no caption text there.
    for (int y = 0; y < e->Height(); ++y) {
      // Skips the content and one row on either side of it. With CtTop at 10 and CtBottom at 30,
      // rows 9 to 31 are left out and rows 0 to 8 and 32 to 43 are compared.
      if (y >= e->CtTop() - 1 && y <= e->CtBottom() + 1) continue;
      for (int x = 0; x < e->Width(); ++x) {
        // The background is asked for in the parent's coordinates, hence Left and Top are added
        // here and not the window offset used for the pixel.
        const TColor want = GetBackgroundColorAt(e, e->Left() + x, e->Top() + y);
        ASSERT_EQ(UiTest::PixelAt(image, o.X + x, o.Y + y), want) << x << "," << y;
        seen.insert(want);
      }
      // Compares the control's first column with the pixel just outside it. This holds only for
      // the vertical blend, where a row has one colour; on the horizontal gradient neighbouring
      // columns may differ.
      if (e == onBox) EXPECT_EQ(UiTest::PixelAt(image, o.X, o.Y + y), UiTest::PixelAt(image, o.X - 1, o.Y + y)) << y;
    }
    // Guards against an empty success: on a flat background every comparison above could pass
    // without any gradient being drawn.
    EXPECT_GT(seen.size(), 3u);
  }
}

TEST(LibGeneralFigures, DropButtonColoursFollowTheSkin) {
  ResetSkinSettings();
  TColor frame, face, arrow;
  // No control is given in any of these calls. With bkSoft the result is false and the colours are
  // fixed; with bkModern it is true and the face is derived from the skin's ColorPageA.
  EXPECT_FALSE(GetEditButtonColors(nullptr, bkSoft, frame, face, arrow));
  EXPECT_EQ(frame, cl3DDkShadow);
  EXPECT_EQ(face, RGB(160, 160, 164));
  EXPECT_EQ(arrow, RGB(0, 0, 128));
  EXPECT_TRUE(GetEditButtonColors(nullptr, bkModern, frame, face, arrow));
  EXPECT_EQ(face, AdjustColorHLS(ColorToRGB(SkinSettings().ColorPageA), 0, -28, -40));
  // The scroll box is a blend of the skin's two edit colours, not of ColorPageA as the button face
  // is.
  EXPECT_EQ(GetScrollBoxColor(nullptr, bkModern), BlendColors(SkinSettings().EditColor, SkinSettings().EditColor2));
}

}  // namespace

namespace {

TEST(LigForm, KeyRoutingSwallowsErrorsAndLosesFocusWithTheWindow) {
  UiTest::MessageCapture capture;
  auto* form = Make<TButtonForm>(nullptr);
  TFormGuard guard{form};
  UiTest::ShowAndWait(form);
  form->btnOK->Throws = true;
  form->edName->SetFocus();
  UiTest::KeyClick(form, Qt::Key_Return);
  // The press is counted although it throws, which proves that Enter reached the button and that
  // the error was swallowed on the way back.
  EXPECT_EQ(form->btnOK->Presses, 1);
  EXPECT_TRUE(capture.Calls().empty());
  EXPECT_TRUE(capture.Errors().empty());
  // With the developer diagnostics on, the error is shown in a box the user
  // can silence.
  SetDevEnvironmentRunning(true);
  UiTest::KeyClick(form, Qt::Key_Return);
  // Switched off straight after the key press, because a failing ASSERT below would leave the test
  // with the global switch still on.
  SetDevEnvironmentRunning(false);
  ASSERT_EQ(capture.Calls().size(), 1u);
  EXPECT_EQ(capture.Calls()[0].Function, QStringLiteral("ErrorIgn"));
  EXPECT_EQ(capture.Calls()[0].Caption, QStringLiteral("WNDPROC_EX_3"));
  // The text names the window by its Name, and two bars separate that part from the message of the
  // exception itself.
  EXPECT_EQ(capture.Calls()[0].Text, QStringLiteral("Exception in <b>TLigForm.WndProc</b> for: frmButtons||press failed"));

  // Losing the focus to another window takes it from the library control.
  ASSERT_EQ(form->FocusedControl, form->edName);
  // Both sides must let go: the window forgets its focused control, and the control no longer
  // reports itself as focused.
  form->Deactivate();
  EXPECT_EQ(form->FocusedControl, nullptr);
  EXPECT_FALSE(form->edName->Focused());
}

}  // namespace
