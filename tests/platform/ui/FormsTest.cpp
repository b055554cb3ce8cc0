// Forms on real offscreen windows: key routing with the original codes, Tab
// moved by the form, modal loops, exceptions at the dispatch boundary,
// timers on the manual clock and MDI children.
#include <gtest/gtest.h>

#include <QApplication>
#include <QStringList>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QWidget>
#include <QWindow>
#include <functional>

#include "platform/ui/ActnList.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/MdiFrames.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/UiTest.h"
#include "tests/support/TestEnv.h"

namespace {

// A focusable graphic control that logs the keys it is given.
class TKeyBox : public TGraphicControl {
public:
  // As a tab stop the box takes part when Tab moves the focus. A test that wants it passed over
  // turns this off again.
  explicit TKeyBox(TComponent* AOwner) : TGraphicControl(AOwner) { SetTabStop(true); }
  QStringList Log;
  // Key comes by reference, so a handler could change it. This one leaves it alone, and the rest
  // of the key handling goes on as usual.
  void KeyDown(Word& Key, TShiftState Shift) override {
    Log << QStringLiteral("down %1 %2").arg(Key).arg(Shift.ToString());
  }
  void KeyPress(QChar& Key) override { Log << QStringLiteral("press #%1").arg(Key.unicode()); }
  void KeyUp(Word& Key, TShiftState Shift) override { Log << QStringLiteral("up %1").arg(Key); }
  // Returning true reports the wheel step as handled.
  bool DoMouseWheel(TShiftState Shift, int Delta, TPoint) override {
    Log << QStringLiteral("wheel %1").arg(Delta);
    return true;
  }
  void DoEnter() override { Log << QStringLiteral("enter"); }
  void DoExit() override { Log << QStringLiteral("exit"); }
};

TForm* NewForm(const QString& AName, int W = 240, int H = 160) {
  TForm* f = Make<TForm>(nullptr);
  f->SetName(AName);
  f->SetBounds(0, 0, W, H);
  return f;
}

// F becomes the owner and AParent the place on screen, and the two can differ. The left edge
// follows from the tab order: orders 0, 1 and 2 start at 10, 40 and 70, and a width of 25 keeps
// neighbours apart.
TKeyBox* AddBox(TForm* F, TWinControl* AParent, const QString& AName, int ATabOrder) {
  auto* b = Make<TKeyBox>(F);
  b->SetName(AName);
  b->SetParent(AParent);
  b->SetBounds(10 + 30 * ATabOrder, 10, 25, 20);
  b->SetTabOrder(ATabOrder);
  return b;
}

// A control's form is the top of its parent chain when that is a form: a
// form embedded in another belongs to the outer one.
TEST(Forms, TheParentFormIsTheTopOfTheParentChain) {
  TForm* outer = NewForm(QStringLiteral("outer"));
  auto* panel = Make<TPanel>(outer);
  panel->SetParent(outer);
  TForm* inner = NewForm(QStringLiteral("inner"));
  // Embeds a form in a control of another one. The inner form stays without an owner, so the test
  // frees it itself at the end.
  inner->SetParent(panel);
  auto* box = AddBox(inner, inner, QStringLiteral("box"), 0);
  // A parent chain that ends in a panel has no form at its top, so the answer for both loose
  // controls is null.
  auto* loosePanel = Make<TPanel>(nullptr);
  auto* looseBox = Make<TKeyBox>(nullptr);
  looseBox->SetParent(loosePanel);
  EXPECT_EQ(GetParentForm(box), outer);
  EXPECT_EQ(GetParentForm(inner), outer);
  EXPECT_EQ(GetParentForm(panel), outer);
  EXPECT_EQ(GetParentForm(outer), outer);
  EXPECT_EQ(GetParentForm(looseBox), nullptr);
  EXPECT_EQ(GetParentForm(loosePanel), nullptr);
  EXPECT_EQ(GetParentForm(nullptr), nullptr);
  // Taken out again, inner is the top of its own chain, and the answer for box changes with it.
  inner->SetParent(nullptr);
  EXPECT_EQ(GetParentForm(box), inner);
  looseBox->Free();
  loosePanel->Free();
  inner->Free();
  outer->Free();
}

TEST(Keys, QtKeyEventsArriveWithTheOriginalCodesAtTheActiveGraphicControl) {
  TForm* form = NewForm(QStringLiteral("frmKeys"));
  TKeyBox* box = AddBox(form, form, QStringLiteral("box"), 0);
  UiTest::ShowAndWait(form);
  // Key events go to the form's widget, and the form passes them on to its active control. Without
  // this call the box might not be the one that gets them.
  form->SetActiveControl(box);
  // Drops the "enter" entry made by activation.
  box->Log.clear();
  // Key, Mods and Text describe the Qt event, and Want lists what the control sees. Ctrl+V gives
  // code 86 and character 22 whether or not Qt supplies the text. Keypad 5 has its own code, 101,
  // but types the usual character 53. Keys without a character, such as F5, give no press.
  struct TCase {
    int Key;
    Qt::KeyboardModifiers Mods;
    const char* Text;
    QStringList Want;
  } cases[] = {
      {Qt::Key_V, Qt::ControlModifier, "\x16", {"down 86 [ssCtrl]", "press #22", "up 86"}},
      {Qt::Key_V, Qt::ControlModifier, "", {"down 86 [ssCtrl]", "press #22", "up 86"}},
      {Qt::Key_A, Qt::ShiftModifier, "A", {"down 65 [ssShift]", "press #65", "up 65"}},
      {Qt::Key_Return, Qt::NoModifier, "\r", {"down 13 []", "press #13", "up 13"}},
      {Qt::Key_Escape, Qt::NoModifier, "\x1b", {"down 27 []", "press #27", "up 27"}},
      {Qt::Key_F5, Qt::NoModifier, "", {"down 116 []", "up 116"}},
      {Qt::Key_Left, Qt::NoModifier, "", {"down 37 []", "up 37"}},
      {Qt::Key_Delete, Qt::NoModifier, "", {"down 46 []", "up 46"}},
      {Qt::Key_X, Qt::AltModifier, "x", {"down 88 [ssAlt]", "press #120", "up 88"}},
      {Qt::Key_5, Qt::KeypadModifier, "5", {"down 101 []", "press #53", "up 101"}},
      {Qt::Key_Aacute, Qt::NoModifier, "\xc3\xb3", {"press #243"}},
      // Ctrl+Tab types nothing and moves no focus: the form's owner decides.
      {Qt::Key_Tab, Qt::ControlModifier, "\t", {"down 9 [ssCtrl]", "up 9"}},
  };
  for (auto& tc : cases) {
    box->Log.clear();
    // The text is UTF-8: the two bytes c3 b3 form the single character 243. That row expects a
    // press without down or up.
    UiTest::KeyClick(form, tc.Key, tc.Mods, QString::fromUtf8(tc.Text));
    EXPECT_EQ(box->Log, tc.Want) << tc.Key;
  }
  form->Free();
}

TEST(Keys, TabAndShiftTabMoveTheLogicalFocusAndQtFocusStaysOnTheForm) {
  TForm* form = NewForm(QStringLiteral("frmTab"));
  auto* panel = Make<TPanel>(form);
  panel->SetName(QStringLiteral("pnl"));
  panel->SetParent(form);
  panel->SetBounds(0, 60, 240, 60);
  // The owner of b is the form but its parent is panel, so its tab order of 0 counts within the
  // panel and doesn't clash with that of a.
  TKeyBox* a = AddBox(form, form, QStringLiteral("a"), 0);
  TKeyBox* c = AddBox(form, form, QStringLiteral("c"), 1);
  TKeyBox* b = AddBox(form, panel, QStringLiteral("b"), 0);
  TKeyBox* skipped = AddBox(form, form, QStringLiteral("skipped"), 2);
  // This box and the hidden one must both be passed over, so c leads straight back to a.
  skipped->SetTabStop(false);
  TKeyBox* hidden = AddBox(form, form, QStringLiteral("hidden"), 3);
  hidden->Hide();
  // The panel (its container's first windowed child) comes right after a.
  UiTest::ShowAndWait(form);
  form->SetActiveControl(a);
  QWidget* qtFocus = QApplication::focusWidget();
  // Graphic controls have no widget that could hold the Qt focus, so the form's widget holds it
  // and the form keeps track of the active control.
  EXPECT_EQ(qtFocus, form->Widget());

  // Forward from a the order is b, c and then a again. Backwards from a it wraps to c and goes on
  // to b.
  const struct {
    int Key;
    Qt::KeyboardModifiers Mods;
    TControl* Want;
  } steps[] = {
      {Qt::Key_Tab, Qt::NoModifier, b},         {Qt::Key_Tab, Qt::NoModifier, c},
      {Qt::Key_Tab, Qt::NoModifier, a},         {Qt::Key_Backtab, Qt::ShiftModifier, c},
      {Qt::Key_Backtab, Qt::ShiftModifier, b},
  };
  for (auto& s : steps) {
    // The event carries a tab character as text, so its absence from the log of a shows that it
    // was held back.
    UiTest::KeyClick(form, s.Key, s.Mods, QStringLiteral("\t"));
    EXPECT_EQ(form->ActiveControl(), s.Want) << s.Want->Name().toStdString();
    EXPECT_EQ(QApplication::focusWidget(), form->Widget());
  }
  // The controls saw their focus come and go and the Tab keys themselves,
  // but never a Tab character.
  EXPECT_EQ(a->Log, (QStringList{"enter", "down 9 []", "exit", "enter", "up 9", "down 9 [ssShift]", "exit"}));
  form->Free();
}

TEST(Keys, WheelStepsGoToTheActiveControl) {
  TForm* form = NewForm(QStringLiteral("frmWheel"));
  TKeyBox* a = AddBox(form, form, QStringLiteral("a"), 0);
  AddBox(form, form, QStringLiteral("b"), 1);
  UiTest::ShowAndWait(form);
  form->SetActiveControl(a);
  a->Log.clear();
  // The pointer is over neither box, so the step can reach a only because it is the active
  // control. The delta of -240 arrives in one piece.
  UiTest::Wheel(form, Point(200, 100), -240);
  EXPECT_EQ(a->Log, QStringList{"wheel -240"});
  form->Free();
}

TEST(Keys, ShortcutsOfActionsRunBeforeTheControlSeesTheKey) {
  TForm* form = NewForm(QStringLiteral("frmShort"));
  TKeyBox* a = AddBox(form, form, QStringLiteral("a"), 0);
  auto* list = Make<TActionList>(form);
  auto* save = Make<TAction>(form);
  save->SetActionList(list);
  // The shortcut belongs to the action and not to a control. It works because the action list is
  // owned by the form that gets the key.
  save->ShortCut = TextToShortCut(QStringLiteral("Ctrl+S"));
  int runs = 0;
  save->OnExecute = [&](TObject*) { ++runs; };
  UiTest::ShowAndWait(form);
  form->SetActiveControl(a);
  a->Log.clear();
  UiTest::KeyClick(form, Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(runs, 1);
  // The shortcut uses up the key down, so neither "down" nor "press" reaches the control. The
  // release still does.
  EXPECT_EQ(a->Log, (QStringList{"up 83"}));
  // A disabled action keeps its shortcut but must not run.
  save->SetEnabled(false);
  UiTest::KeyClick(form, Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(ShortCutToText(save->ShortCut), QStringLiteral("Ctrl+S"));
  form->Free();
}

TEST(Modal, ResponderClosesTheFormAndShowModalReturnsItsResult) {
  TForm* dlg = NewForm(QStringLiteral("dlg"));
  QStringList seen;
  // The responder is called while the form's modal loop runs. It has to set a result, or ShowModal
  // would not return.
  UiTest::ModalResponder responder([&](TCustomForm& F) {
    seen << F.Name() + (F.Showing() ? " shown" : " hidden") + (F.InModal() ? " modal" : "");
    F.SetModalResult(mrOk);
  });
  EXPECT_EQ(dlg->ShowModal(), mrOk);
  EXPECT_EQ(seen, QStringList{"dlg shown modal"});
  // ShowModal hides the form but doesn't free it, so it can be used again and must be freed by the
  // test.
  EXPECT_FALSE(dlg->Showing());
  EXPECT_FALSE(dlg->InModal());
  // The same form can be shown modally again.
  EXPECT_EQ(dlg->ShowModal(), mrOk);
  dlg->Free();
}

TEST(Modal, NestedModalBoxInsideAModalForm) {
  TForm* outer = NewForm(QStringLiteral("outer"));
  TForm* inner = NewForm(QStringLiteral("inner"));
  QStringList order;
  // Starts with a value that no modal result used here has, so a nested call that never ran would
  // show.
  int innerResult = -1;
  UiTest::ModalResponder responder([&](TCustomForm& F) {
    order << F.Name();
    // The same responder answers both forms. The call for inner happens while the one for outer is
    // still waiting in ShowModal, which is why it has to look at which form it got.
    if (&F == outer) {
      innerResult = inner->ShowModal();
      order << QStringLiteral("inner returned");
      // Ending the inner loop must not end the modal state of the outer form.
      EXPECT_TRUE(outer->InModal());
      F.SetModalResult(mrNo);
    } else {
      F.SetModalResult(mrYes);
    }
  });
  EXPECT_EQ(outer->ShowModal(), mrNo);
  EXPECT_EQ(innerResult, mrYes);
  EXPECT_EQ(order, (QStringList{"outer", "inner", "inner returned"}));
  inner->Free();
  outer->Free();
}

TEST(Modal, ButtonsCloseTheFormThroughRealClicksAndKeys) {
  TForm* dlg = NewForm(QStringLiteral("dlgButtons"));
  auto* ok = Make<TButton>(dlg);
  ok->SetName(QStringLiteral("btnOK"));
  ok->SetParent(dlg);
  ok->SetBounds(10, 100, 75, 25);
  ok->ModalResult = mrOk;
  // Default makes Enter press this button, and Cancel on the other makes Escape press that one,
  // wherever the focus is.
  ok->Default = true;
  auto* cancel = Make<TButton>(dlg);
  cancel->SetName(QStringLiteral("btnCancel"));
  cancel->SetParent(dlg);
  cancel->SetBounds(100, 100, 75, 25);
  cancel->ModalResult = mrCancel;
  cancel->Cancel = true;
  // Each case answers the same dialog in another way. No case sets the modal result itself; it has
  // to come from the ModalResult of the button that was pressed.
  struct {
    std::function<void(TCustomForm&)> Answer;
    int Want;
  } cases[] = {
      {[&](TCustomForm&) { UiTest::MouseClick(UiTest::Find<TButton>(dlg, "btnCancel"), Point(5, 5)); }, mrCancel},
      {[&](TCustomForm&) { UiTest::MouseClick(ok, Point(5, 5)); }, mrOk},
      {[&](TCustomForm& F) { UiTest::KeyClick(&F, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r")); }, mrOk},
      {[&](TCustomForm& F) { UiTest::KeyClick(&F, Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b")); },
       mrCancel},
  };
  for (auto& c : cases) {
    // Lives for one pass, so each ShowModal is answered by its own case.
    UiTest::ModalResponder responder(c.Answer);
    EXPECT_EQ(dlg->ShowModal(), c.Want);
  }
  dlg->Free();
}

TEST(Modal, ShowModalRefusesWhatCannotBeShownModally) {
  TForm* visible = NewForm(QStringLiteral("visibleForm"));
  // A form that is already shown can't be shown modally, and neither can a disabled one, which
  // could take no input to end its loop.
  visible->Show();
  TForm* disabled = NewForm(QStringLiteral("disabledForm"));
  disabled->SetEnabled(false);
  for (TForm* f : {visible, disabled}) {
    // Caught by hand rather than with EXPECT_THROW, because the message is checked as well.
    try {
      f->ShowModal();
      ADD_FAILURE() << "no error for " << f->Name().toStdString();
    } catch (const EInvalidOperation& e) {
      EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Cannot make"))) << e.Message().toStdString();
    }
  }
  visible->Free();
  disabled->Free();
}

TEST(Modal, CloseQueryCanKeepTheModalFormOpen) {
  TForm* dlg = NewForm(QStringLiteral("dlgQuery"));
  int asked = 0;
  // Refuses the first request, when asked becomes 1, and allows the second, when it becomes 2.
  dlg->OnCloseQuery = [&](TObject*, bool& CanClose) { CanClose = ++asked > 1; };
  UiTest::ModalResponder responder([&](TCustomForm& F) {
    F.SetModalResult(mrOk);
    // Refused once: the loop goes on; the second answer closes it.
    Application->Post([&F] { F.SetModalResult(mrRetry); });
  });
  // The refused mrOk must not survive: the result is the one set by the close that went through.
  EXPECT_EQ(dlg->ShowModal(), mrRetry);
  EXPECT_EQ(asked, 2);
  dlg->Free();
}

TEST(Errors, ExceptionInAClickHandlerReachesHandleExceptionAndTheProgramGoesOn) {
  TForm* form = NewForm(QStringLiteral("frmErrors"));
  auto* btn = Make<TButton>(form);
  btn->SetParent(form);
  btn->SetBounds(10, 10, 75, 25);
  UiTest::ShowAndWait(form);
  UiTest::MessageCapture capture;
  int clicks = 0;
  // Exceptions of the library and of the standard library are both reported with their text.
  // Abort() ends the handler without a report. The last case throws nothing and shows that clicks
  // still work after the failures.
  struct {
    std::function<void()> Handler;
    std::vector<QString> Errors;
  } cases[] = {
      {[] { throw Exception(QStringLiteral("Błąd zapisu")); }, {"Błąd zapisu"}},
      {[] { Abort(); }, {}},
      {[] { throw std::runtime_error("low level"); }, {"low level"}},
      {[&] { ++clicks; }, {}},
  };
  for (auto& c : cases) {
    btn->OnClick = [&c](TObject*) { c.Handler(); };
    // The capture collects over the whole test, so each case compares just the entries added after
    // this point.
    const size_t before = capture.Errors().size();
    UiTest::MouseClick(btn, Point(5, 5));
    std::vector<QString> got(capture.Errors().begin() + long(before), capture.Errors().end());
    EXPECT_EQ(got, c.Errors);
  }
  EXPECT_EQ(clicks, 1);
  form->Free();
}

TEST(Errors, ABoxOpenedWhilePaintingRunsAfterThePaintOncePerControl) {
  class TFaulty : public TGraphicControl {
  public:
    using TGraphicControl::TGraphicControl;
    // The name in the message tells which control the report came from.
    void Paint() override { throw Exception(QStringLiteral("paint of ") + Name()); }
  };
  TForm* form = NewForm(QStringLiteral("frmPaint"));
  for (const char* n : {"one", "two"}) {
    auto* f = Make<TFaulty>(form);
    f->SetName(QString::fromLatin1(n));
    f->SetParent(form);
    // "one" goes to the left edge and "two" to column 50, so they don't overlap and both get
    // painted.
    f->SetBounds(n[0] == 'o' ? 0 : 50, 0, 40, 40);
  }
  UiTest::MessageCapture capture;
  std::vector<bool> shownInPaint;
  // Stands in for the dialog and notes whether painting is still going on at that moment. Opening
  // a window from inside a paint is what must not happen.
  Application->ExceptionDialog = [&](TObject*, const Exception& E) {
    shownInPaint.push_back(Application->InPaint());
    const_cast<std::vector<QString>&>(capture.Errors()).push_back(E.Message());
  };
  // Two grabs make both controls fail twice. The errors wait until events are processed, and then
  // two remain out of four: one per control.
  UiTest::Grab(form);
  UiTest::Grab(form);
  EXPECT_TRUE(capture.Errors().empty());
  UiTest::ProcessEvents();
  ASSERT_EQ(capture.Errors().size(), 2u);
  EXPECT_EQ(capture.Errors()[0], QStringLiteral("paint of one"));
  EXPECT_EQ(capture.Errors()[1], QStringLiteral("paint of two"));
  // The reports must have run after the paint was over.
  for (bool b : shownInPaint) EXPECT_FALSE(b);
  form->Free();
}

TEST(Errors, MessageDlgGoesThroughTheCaptureOrRunsModally) {
  {
    // Lives in its own block, so that the second half of the test runs without a capture and gets
    // the real dialog.
    UiTest::MessageCapture capture;
    capture.Answer = mrNo;
    EXPECT_EQ(MessageDlg(QStringLiteral("Usunąć?"), mtConfirmation, {mbYes, mbNo}), mrNo);
    ASSERT_EQ(capture.Calls().size(), 1u);
    EXPECT_EQ(capture.Calls()[0].Text, QStringLiteral("Usunąć?"));
    EXPECT_EQ(capture.Calls()[0].Kind, int(mtConfirmation));
  }
  // Uncaptured, the box is a real modal form: the responder presses its
  // default button with Enter and looks at its text.
  QString text;
  UiTest::ModalResponder responder([&](TCustomForm& F) {
    // The text is read before Enter is sent, because that key ends the dialog.
    if (auto* l = UiTest::Find<TLabel>(&F, "Message")) text = l->Caption();
    UiTest::KeyClick(&F, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
  });
  // mbOK comes back as mrOk, which shows that Enter pressed that button and not mbCancel.
  EXPECT_EQ(MessageDlg(QStringLiteral("Zapisano."), mtInformation, {mbOK, mbCancel}), mrOk);
  EXPECT_EQ(text, QStringLiteral("Zapisano."));
}

TEST(Errors, ThePlainDialogSpeaksForTheMessageSeamUntilTheProgramInstallsItsOwn) {
  // Clears whatever message handler is installed, so the calls below fall back to the plain
  // dialog.
  SetMessages(nullptr);
  struct TSeen {
    QString Caption, Text;
    // Lets the vectors below be compared directly.
    bool operator==(const TSeen&) const = default;
  };
  std::vector<TSeen> seen;
  // The responder captures this by reference, so changing it between the calls changes the next
  // answer.
  TModalResult answer = mrYes;
  UiTest::ModalResponder responder([&](TCustomForm& F) {
    auto* l = UiTest::Find<TLabel>(&F, "Message");
    seen.push_back({F.Caption(), l ? l->Caption() : QString()});
    F.SetModalResult(answer);
  });
  // MsgQuestion turns the modal result into a bool: mrYes gives true, mrNo gives false.
  EXPECT_TRUE(MsgQuestion(QStringLiteral("Usunąć?")));
  answer = mrNo;
  EXPECT_FALSE(MsgQuestion(QStringLiteral("Zapisać?")));
  answer = mrOk;
  MsgError(QStringLiteral("Błąd"));
  MsgWarning(QStringLiteral("Uwaga"));
  MsgInfo(QStringLiteral("Gotowe"));
  // The first argument doesn't appear in the dialog; the expected entry holds the second one and
  // the caption "Error".
  ErrorIgn(QStringLiteral("K"), QStringLiteral("Znowu"));
  EXPECT_EQ(seen, (std::vector<TSeen>{{"Confirm", "Usunąć?"},
                                      {"Confirm", "Zapisać?"},
                                      {"Error", "Błąd"},
                                      {"Warning", "Uwaga"},
                                      {"Information", "Gotowe"},
                                      {"Error", "Znowu"}}));
  // A capture on the seam answers before the dialog is made.
  UiTest::MessageCapture capture;
  capture.Answer = mrYes;
  EXPECT_TRUE(MsgQuestion(QStringLiteral("Usunąć?")));
  // Still six entries: the seventh message didn't open a dialog.
  EXPECT_EQ(seen.size(), 6u);
  ASSERT_EQ(capture.Calls().size(), 1u);
  EXPECT_EQ(capture.Calls()[0].Function, QStringLiteral("MsgQuestion"));
}

TEST(Timers, ManualClockFiresDueTimersInOrder) {
  // Comes before the timers, so that they run on this clock. Time then moves only when the test
  // says so, and the exact tick values can be checked.
  UiTest::ManualClock clock;
  TForm* owner = NewForm(QStringLiteral("frmTimers"));
  QStringList log;
  auto* fast = Make<TTimer>(owner);
  fast->SetInterval(100);
  fast->OnTimer = [&](TObject*) { log << QStringLiteral("fast@%1").arg(GetTickCount()); };
  auto* slow = Make<TTimer>(owner);
  slow->SetInterval(250);
  slow->OnTimer = [&](TObject*) { log << QStringLiteral("slow@%1").arg(GetTickCount()); };
  auto* once = Make<TTimer>(owner);
  once->SetInterval(150);
  // The timer turns itself off from inside its own handler, so it fires at 150 and not again at
  // 300 or 450.
  once->OnTimer = [&](TObject*) {
    log << QStringLiteral("once@%1").arg(GetTickCount());
    once->SetEnabled(false);
  };
  // Steps through the due times in order instead of jumping to the end: during a tick
  // GetTickCount() shows the time at which that timer was due. At 500 two are due, and fast, made
  // first, comes first.
  clock.Advance(500);
  EXPECT_EQ(log, (QStringList{"fast@100", "once@150", "fast@200", "slow@250", "fast@300", "fast@400", "fast@500",
                              "slow@500"}));
  EXPECT_EQ(GetTickCount(), 500u);

  // A failing tick is reported; the timer keeps running.
  UiTest::MessageCapture capture;
  log.clear();
  // Turned off so that the log below holds the failing timer alone.
  slow->SetEnabled(false);
  fast->OnTimer = [&](TObject*) {
    log << QStringLiteral("tick");
    throw Exception(QStringLiteral("tick failed"));
  };
  // Under the manual clock Sleep moves the time on and lets timers fire. 200 at an interval of 100
  // gives two ticks.
  Sleep(200);
  EXPECT_EQ(log, (QStringList{"tick", "tick"}));
  EXPECT_EQ(capture.Errors(), (std::vector<QString>{"tick failed", "tick failed"}));
  owner->Free();
  // Timers freed with their owner must also leave the clock, or it would go on to call freed
  // objects.
  EXPECT_EQ(clock.ActiveTimers(), 0);
}

TEST(Mdi, ChildrenOpenActivateAndCloseInsideTheMainForm) {
  TForm* main = NewForm(QStringLiteral("frmMain"), 600, 400);
  main->SetFormStyle(fsMDIForm);
  auto* bar = Make<TPanel>(main);
  bar->SetParent(main);
  bar->SetHeight(30);
  bar->SetAlign(alTop);
  // Has to come before the children are made: a form can become an MDI child only when there is an
  // MDI main form to hold it.
  Application->SetMainForm(main);
  UiTest::ShowAndWait(main);
  // The MDI area fills what the aligned panel leaves: 400 - 30 = 370 in height.
  EXPECT_EQ(main->MdiArea()->geometry(), QRect(0, 30, 600, 370));

  QStringList log;
  // Makes a child with its handlers set before SetFormStyle, the call that opens it in the main
  // form. No Show() is needed, so an activation during opening already finds OnActivate in place.
  auto child = [&](const QString& AName) {
    TForm* c = NewForm(AName, 200, 120);
    c->OnActivate = [&log, c](TObject*) { log << c->Name() + QStringLiteral(" active"); };
    c->OnClose = [](TObject*, TCloseAction& A) { A = caFree; };
    c->SetFormStyle(fsMDIChild);
    return c;
  };
  TForm* first = child(QStringLiteral("first"));
  TForm* second = child(QStringLiteral("second"));
  UiTest::ProcessEvents();
  EXPECT_EQ(main->MDIChildCount(), 2);
  EXPECT_EQ(main->ActiveMDIChild(), second);
  EXPECT_TRUE(first->Showing());

  // The child is already visible, so here Show() brings it to the front and activates it.
  first->Show();
  UiTest::ProcessEvents();
  EXPECT_EQ(main->ActiveMDIChild(), first);
  EXPECT_TRUE(log.contains(QStringLiteral("first active")));
  // An MDI child lives inside the main form and can't run a modal loop of its own.
  EXPECT_THROW(first->ShowModal(), EInvalidOperation);

  TWeakRef<TForm> firstRef(first);
  first->Close();
  // The child may go only when events are processed, so the reference is checked after this.
  UiTest::ProcessEvents();
  EXPECT_FALSE(firstRef);
  EXPECT_EQ(main->MDIChildCount(), 1);
  EXPECT_EQ(main->MDIChildren(0), second);

  // Freeing the main form takes its children with it.
  TWeakRef<TForm> secondRef(second);
  // Application must let go of the form before it is freed, or it would keep a pointer to a form
  // that is gone.
  Application->SetMainForm(nullptr);
  main->Free();
  EXPECT_FALSE(secondRef);
}

TEST(Mdi, ChildWithoutAnMdiMainFormIsRefused) {
  TForm* child = NewForm(QStringLiteral("orphan"));
  // The refused change leaves an ordinary form behind, which the test still has to free.
  EXPECT_THROW(child->SetFormStyle(fsMDIChild), EInvalidOperation);
  child->Free();
}

TEST(Screen, MetricsCanBeSetForTests) {
  {
    // The made-up screen size holds within this block; after it the real one applies again.
    UiTest::ScreenMetrics metrics(1280, 1024);
    EXPECT_EQ(Screen->Width(), 1280);
    EXPECT_EQ(Screen->Height(), 1024);
    TForm* f = NewForm(QStringLiteral("frmCentre"), 200, 100);
    f->Position = poScreenCenter;
    f->Show();
    // Centred on the made-up screen: (1280 - 200) / 2 = 540, and (1024 - 100) / 2 = 462 for the
    // top.
    EXPECT_EQ(f->Left(), 540);
    EXPECT_EQ(f->Top(), 462);
    f->Free();
  }
  EXPECT_GT(Screen->Width(), 0);
  Screen->SetCursor(crHourGlass);
  EXPECT_EQ(Screen->Cursor(), crHourGlass);
  Screen->SetCursor(crDefault);
  // The default cursor must remove Qt's override altogether, not put a default-shaped one in its
  // place.
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(Lookup, ControlsAreFoundByPath) {
  TForm* form = NewForm(QStringLiteral("frmPath"));
  auto* frame = Make<TFrame>(form);
  frame->SetName(QStringLiteral("frameList"));
  frame->SetParent(form);
  // Owned by the frame and not by the form, so the path needs the frame's name first: one name for
  // each owner on the way down.
  auto* inner = Make<TButton>(frame);
  inner->SetName(QStringLiteral("btnGo"));
  inner->SetParent(frame);
  EXPECT_EQ(UiTest::Find<TButton>(form, "frameList.btnGo"), inner);
  // A path that fails gives null, whether its last or its first name is the unknown one.
  EXPECT_EQ(UiTest::FindByPath(form, "frameList.missing"), nullptr);
  EXPECT_EQ(UiTest::FindByPath(form, "nothing.btnGo"), nullptr);
  form->Free();
}

}  // namespace

namespace {

// A form that logs the key messages its routing receives.
class TLoggingForm : public TForm {
public:
  using TForm::TForm;
  QStringList Messages;
  // Logs the message before passing it on, so the entry shows it as it arrived. Characters are
  // logged by their code and keys by their key code.
  void KeyMessage(TKeyMessage& M) override {
    Messages << QStringLiteral("%1 %2%3")
                    .arg(M.Kind == TKeyMessage::Char ? QStringLiteral("char") : M.Kind == TKeyMessage::KeyDown
                                                                                    ? QStringLiteral("down")
                                                                                    : QStringLiteral("up"))
                    .arg(M.Kind == TKeyMessage::Char ? int(M.CharCode.unicode()) : int(M.Key))
                    .arg(M.System ? QStringLiteral(" system") : QString());
    // Without this call the form would log the messages but no longer route them.
    TForm::KeyMessage(M);
  }
};

TEST(Keys, AltMakesTheSystemVariantOfTheKeyMessages) {
  auto* form = Make<TLoggingForm>(nullptr);
  form->SetBounds(0, 0, 100, 100);
  UiTest::ShowAndWait(form);
  UiTest::KeyClick(form, Qt::Key_W, Qt::AltModifier, QStringLiteral("w"));
  UiTest::KeyClick(form, Qt::Key_W, Qt::AltModifier | Qt::ControlModifier);
  UiTest::KeyClick(form, Qt::Key_W, Qt::NoModifier, QStringLiteral("w"));
  // Alt alone marks all three messages as system ones. With Ctrl held as well they are ordinary,
  // and no character follows. The last three entries are the plain key.
  EXPECT_EQ(form->Messages, (QStringList{"down 87 system", "char 119 system", "up 87 system", "down 87", "up 87",
                                         "down 87", "char 119", "up 87"}));
  form->Free();
}

TEST(Application, IdleUpdatesActionsAndHoverSetsTheHint) {
  TForm* form = NewForm(QStringLiteral("frmIdle"));
  auto* list = Make<TActionList>(form);
  auto* act = Make<TAction>(form);
  act->SetActionList(list);
  act->SetCaption(QStringLiteral("&Zapisz"));
  bool canSave = false;
  // Runs from DoIdle(), so a change of canSave shows in the button after the next idle round and
  // not at once.
  act->OnUpdate = [&](TObject*) { act->SetEnabled(canSave); };
  auto* btn = Make<TButton>(form);
  btn->SetParent(form);
  btn->SetAction(act);
  // The linked button takes over the action's caption and later its enabled state, although the
  // test sets neither on the button.
  EXPECT_EQ(btn->Caption(), QStringLiteral("&Zapisz"));
  Application->DoIdle();
  EXPECT_FALSE(btn->Enabled());
  canSave = true;
  Application->DoIdle();
  EXPECT_TRUE(btn->Enabled());
  int executed = 0;
  act->OnExecute = [&](TObject*) { ++executed; };

  auto* box = Make<TKeyBox>(form);
  box->SetParent(form);
  box->SetBounds(100, 10, 40, 40);
  // The hint has two parts split by a bar. Application->Hint() is expected to return the text
  // whole.
  box->SetHint(QStringLiteral("Pole wyboru|Wybierz pozycję z listy"));
  QStringList hints;
  Application->OnHint = [&](TObject*) { hints << Application->Hint(); };
  UiTest::ShowAndWait(form);
  // The button has no OnClick of its own; the click runs the action it is linked to.
  UiTest::MouseClick(btn, Point(5, 5));
  EXPECT_EQ(executed, 1);
  UiTest::MouseMove(form, Point(110, 20));
  EXPECT_EQ(Application->Hint(), QStringLiteral("Pole wyboru|Wybierz pozycję z listy"));
  EXPECT_FALSE(hints.isEmpty());
  // The handler refers to the local hints list, so it must be removed before the test ends.
  Application->OnHint = nullptr;
  form->Free();
}

TEST(Application, AFormFreedInsideItsOwnClickHandlerIsSafe) {
  TForm* form = NewForm(QStringLiteral("frmSelfFree"));
  auto* btn = Make<TButton>(form);
  btn->SetParent(form);
  btn->SetBounds(0, 0, 50, 20);
  TWeakRef<TForm> ref(form);
  // Frees the form, and with it the clicked button and this handler, while the click is still
  // being delivered. Nothing may touch the form or the button after that.
  btn->OnClick = [form](TObject*) { form->Free(); };
  UiTest::ShowAndWait(form);
  UiTest::MouseClick(btn, Point(5, 5));
  // The object is gone as soon as the click returns, before its widget goes.
  EXPECT_FALSE(ref);
  UiTest::ProcessEvents();  // the widget goes now that Qt is out of its handler
}

TEST(Grab, ControlsAreSavedAsPngFiles) {
  TempDir dir;
  TForm* form = NewForm(QStringLiteral("frmGrab"), 60, 40);
  form->SetColor(clYellow);
  UiTest::ShowAndWait(form);
  const QString file = dir.File(QStringLiteral("form.png"));
  UiTest::GrabToPng(form, file);
  QImage back(file);
  ASSERT_FALSE(back.isNull());
  // The file must have the form's size, so the grab holds the form without a window frame.
  EXPECT_EQ(back.size(), QSize(60, 40));
  EXPECT_EQ(UiTest::PixelAt(back, 30, 20), clYellow);
  // The folder doesn't exist. A failed save has to raise, or a test would go on without its
  // picture.
  EXPECT_THROW(UiTest::GrabToPng(form, dir.File(QStringLiteral("no/dir/x.png"))), Exception);
  form->Free();
}

}  // namespace

namespace {

TEST(Errors, OnExceptionGetsTheSenderAndTheExceptionInsteadOfTheDialog) {
  TForm* form = NewForm(QStringLiteral("frmOnException"));
  auto* btn = Make<TButton>(form);
  btn->SetName(QStringLiteral("btnFail"));
  btn->SetParent(form);
  btn->SetBounds(0, 0, 50, 20);
  btn->OnClick = [](TObject*) { throw EInvalidOperation(QStringLiteral("nie wolno")); };
  UiTest::ShowAndWait(form);
  UiTest::MessageCapture capture;
  QString seen;
  // Takes the place of the dialog, which is why the capture below stays empty. The sender must be
  // the button whose handler failed, and the class name must be that of the exception thrown.
  Application->OnException = [&](TObject* Sender, const Exception& E) {
    seen = dynamic_cast<TComponent*>(Sender)->Name() + QLatin1Char(' ') + E.ClassName() + QLatin1Char(' ') +
           E.Message();
  };
  UiTest::MouseClick(btn, Point(5, 5));
  // The handler writes to the local seen, so it must not outlive this test.
  Application->OnException = nullptr;
  EXPECT_EQ(seen, QStringLiteral("btnFail EInvalidOperation nie wolno"));
  EXPECT_TRUE(capture.Errors().empty());
  form->Free();
}

TEST(Modal, AFormFreedWhileShownModallyEndsItsLoop) {
  TForm* dlg = NewForm(QStringLiteral("dlgFreed"));
  // The level before the call is the one to return to, whatever it was.
  const int level = Application->ModalLevel();
  // Frees the form while its own ShowModal is still running. The loop has to notice and end
  // without using the form again, and the caller gets mrCancel. The test doesn't free dlg after
  // this.
  UiTest::ModalResponder responder([](TCustomForm& F) { F.Free(); });
  EXPECT_EQ(dlg->ShowModal(), mrCancel);
  EXPECT_EQ(Application->ModalLevel(), level);
  UiTest::ProcessEvents();
}

TEST(Modal, InnerRespondersTakeOverAndHandBack) {
  TForm* dlg = NewForm(QStringLiteral("dlgStack"));
  UiTest::ModalResponder outer([](TCustomForm& F) { F.SetModalResult(mrYes); });
  {
    UiTest::ModalResponder inner([](TCustomForm& F) { F.SetModalResult(mrNo); });
    // The responder made last answers. When its block ends, the one before it takes over again.
    EXPECT_EQ(dlg->ShowModal(), mrNo);
  }
  EXPECT_EQ(dlg->ShowModal(), mrYes);
  // One call: outer was not asked while inner was in place.
  EXPECT_EQ(outer.Calls(), 1);
  dlg->Free();
}

}  // namespace

namespace {

// Qt gives a null handle until the native window exists, so the form should have been shown before
// this is used.
QWindow* WindowOf(TCustomForm* AForm) { return AForm->TopWidget()->windowHandle(); }

// AWindow lies under AAncestor, through its transient parents.
bool IsWithin(const QWindow* AWindow, const QWindow* AAncestor) {
  // The walk starts at the window itself, so a window counts as within itself. A null window is
  // within nothing.
  for (const QWindow* w = AWindow; w; w = w->transientParent())
    if (w == AAncestor) return true;
  return false;
}

// AParent is both owner and parent, so the button goes with it. AClicks may be null; otherwise it
// must stay valid for as long as the button can be clicked.
TButton* AddButton(TWinControl* AParent, const QString& AName, int ALeft, int ATop, int* AClicks = nullptr) {
  auto* b = Make<TButton>(AParent);
  b->SetName(AName);
  b->SetParent(AParent);
  b->SetBounds(ALeft, ATop, 60, 22);
  if (AClicks) b->OnClick = [AClicks](TObject*) { ++*AClicks; };
  return b;
}

// The border style and the window's part decide its kind: borderless windows
// have no frame, one owned by a control of another window (a drop-down) is a
// tool window above that window; dialogs and modal windows are dialogs above
// the window they were opened from.
TEST(Windows, BorderStylesAndModalitySetTheWindowKind) {
  TForm* main = NewForm(QStringLiteral("frmMainKinds"), 400, 300);
  UiTest::ShowAndWait(main);
  // Serves as the owner of the drop-down case. Owning a form through this control, rather than
  // through the form itself, is what makes it a tool window.
  TButton* owner = AddButton(main, QStringLiteral("btnOwner"), 10, 10);
  // Type and Frameless are read from Qt's window flags. UnderMain tells whether the main form's
  // window is expected as the transient parent or none at all.
  const struct {
    const char* Name;
    TFormBorderStyle Border;
    TComponent* Owner;
    bool Modal;
    Qt::WindowType Type;
    bool Frameless;
    bool UnderMain;
  } cases[] = {
      {"a window of its own", bsSizeable, nullptr, false, Qt::Window, false, false},
      {"a dialog", bsDialog, nullptr, false, Qt::Dialog, false, false},
      {"a tool window", bsToolWindow, nullptr, false, Qt::Tool, false, false},
      {"a resizable tool window", bsSizeToolWin, nullptr, false, Qt::Tool, false, false},
      {"a borderless window", bsNone, nullptr, false, Qt::Window, true, false},
      {"a drop-down of a control", bsNone, owner, false, Qt::Tool, true, true},
      {"a window owned by the main form", bsSizeable, main, false, Qt::Window, false, true},
      {"a modal window", bsSizeable, nullptr, true, Qt::Dialog, false, true},
      {"a borderless modal box", bsNone, nullptr, true, Qt::Dialog, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TForm* f = Make<TForm>(c.Owner);
    f->BorderStyle = c.Border;
    f->SetBounds(50, 50, 120, 80);
    // Shared by both ways of showing the form. The result set at the end is what lets the modal
    // cases leave their loop.
    auto check = [&](TCustomForm& F) {
      EXPECT_EQ(F.TopWidget()->windowType(), c.Type);
      EXPECT_EQ(bool(F.TopWidget()->windowFlags() & Qt::FramelessWindowHint), c.Frameless);
      EXPECT_EQ(WindowOf(&F)->transientParent(), c.UnderMain ? WindowOf(main) : nullptr);
      F.SetModalResult(mrOk);
    };
    if (c.Modal) {
      UiTest::ShowAndWait(main);  // opened from the main form
      UiTest::ModalResponder responder(check);
      EXPECT_EQ(f->ShowModal(), mrOk);
    } else {
      UiTest::ShowAndWait(f);
      check(*f);
    }
    f->Free();
  }
  // Stay-on-top stays; a window shown modally and then on its own is a window again.
  TForm* top = NewForm(QStringLiteral("frmOnTop"));
  top->SetFormStyle(fsStayOnTop);
  {
    UiTest::ModalResponder responder([](TCustomForm& F) { F.SetModalResult(mrOk); });
    // Turns the window into a dialog for a while. Shown on its own afterwards, it must have lost
    // both the dialog type and the transient parent, and kept its stay-on-top flag.
    top->ShowModal();
  }
  UiTest::ShowAndWait(top);
  EXPECT_EQ(top->TopWidget()->windowType(), Qt::Window);
  EXPECT_TRUE(top->TopWidget()->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_EQ(WindowOf(top)->transientParent(), nullptr);
  top->Free();
  main->Free();
}

// Qt's modality lets through only the modal window and its transient
// children: every window shown while a modal form runs, a drop-down of it,
// a window of its own, or a drop-down of that, takes clicks and keys; the
// modal form's buttons answer after it has gone.
TEST(Modal, WindowsShownFromInsideAModalFormTakeInput) {
  TForm* main = NewForm(QStringLiteral("frmMainModal"), 400, 300);
  UiTest::ShowAndWait(main);
  TForm* dlg = NewForm(QStringLiteral("dlgHost"), 300, 200);
  TButton* ok = AddButton(dlg, QStringLiteral("btnOK"), 10, 150);
  ok->ModalResult = mrOk;
  TButton* opener = AddButton(dlg, QStringLiteral("btnOpener"), 10, 10);
  const struct {
    const char* Name;
    // Builds the window to be tested. If it needs another window in between, that one is handed
    // back through AInner so that the caller can free it.
    std::function<TForm*(TForm*& AInner)> Make;
  } cases[] = {
      {"a drop-down of a control of the modal form",
       [&](TForm*&) {
         auto* f = Make<TForm>(opener);
         f->BorderStyle = bsNone;
         return f;
       }},
      {"a window of its own, owned by nobody",
       [&](TForm*&) { return Make<TForm>(nullptr); }},
      {"a drop-down of the drop-down",
       [&](TForm*& AInner) {
         // The chain is opener, AInner, deeper and then the returned form, each the owner of the
         // next.
         AInner = Make<TForm>(opener);
         AInner->BorderStyle = bsNone;
         AInner->SetBounds(20, 20, 150, 100);
         AInner->Show();
         TButton* deeper = AddButton(AInner, QStringLiteral("btnDeeper"), 5, 5);
         auto* f = Make<TForm>(deeper);
         f->BorderStyle = bsNone;
         return f;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    int clicks = 0;
    QStringList keys;
    UiTest::ModalResponder responder([&](TCustomForm& F) {
      // The responder may also be called for other forms; only the dialog is to be answered.
      if (&F != dlg) return;
      TForm* inner = nullptr;
      TForm* popup = c.Make(inner);
      popup->SetBounds(40, 40, 160, 100);
      TButton* b = AddButton(popup, QStringLiteral("btnInside"), 5, 5, &clicks);
      TKeyBox* box = AddBox(popup, popup, QStringLiteral("boxInside"), 1);
      UiTest::ShowAndWait(popup);
      // This link under the dialog is what makes Qt let input through to the popup while the
      // dialog is modal.
      EXPECT_TRUE(IsWithin(WindowOf(popup), WindowOf(dlg)));
      UiTest::MouseClick(b, Point(5, 5));
      popup->SetActiveControl(box);
      UiTest::KeyClick(popup, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
      // Copied out now, because the next step frees the popup and the box with it.
      keys = box->Log;
      popup->Free();
      // The popup has to go first. In the last case inner owns it through the button, so freeing
      // inner first would free the popup as well and leave its pointer dangling.
      if (inner) inner->Free();
      UiTest::ProcessEvents();
      // With the popups gone the dialog must take clicks again; this one ends its loop with mrOk.
      UiTest::MouseClick(ok, Point(5, 5));
    });
    EXPECT_EQ(dlg->ShowModal(), mrOk);
    EXPECT_EQ(clicks, 1);
    // 97 is the code of "a", so the key got through as a typed character and not just as a key
    // down.
    EXPECT_TRUE(keys.contains(QStringLiteral("press #97"))) << keys.join(", ").toStdString();
  }
  dlg->Free();
  main->Free();
}

// A form laid into another one (the workstation lock over the main window)
// and shown modally: the rest of the window takes no clicks, its menu bar is
// off and its shortcuts do nothing, the modal form's own ones work; all of
// it comes back afterwards.
TEST(Modal, AFormLaidIntoAnotherRunsModallyOverIt) {
  TForm* main = NewForm(QStringLiteral("frmMainLocked"), 500, 400);
  auto* menu = Make<TMainMenu>(main);
  auto* top = Make<TMenuItem>(menu);
  top->SetCaption(QStringLiteral("&Ewidencja"));
  menu->Items()->Add(top);
  auto* item = Make<TMenuItem>(menu);
  item->SetCaption(QStringLiteral("Lista &studentów"));
  // VK_F1 + 1 is F2. The lock's own action further down uses VK_F1 + 2, which is F3.
  item->ShortCut = ShortCut(VK_F1 + 1, TShiftState());
  int opened = 0, mainClicks = 0, ownKeys = 0;
  item->OnClick = [&](TObject*) { ++opened; };
  top->Add(item);
  main->SetMenu(menu);
  TButton* mainButton = AddButton(main, QStringLiteral("btnMain"), 10, 10, &mainClicks);
  UiTest::ShowAndWait(main);

  TForm* lock = Make<TForm>(main);
  // With a parent the form becomes a control inside the main window. Its modality therefore can't
  // come from a window of its own and has to hold within that one window.
  lock->SetParent(main);
  lock->SetBounds(0, 40, 500, 300);
  TButton* unlock = AddButton(lock, QStringLiteral("btnUnlock"), 200, 100);
  unlock->OnClick = [lock](TObject*) { lock->SetModalResult(mrOk); };
  auto* actions = Make<TActionList>(lock);
  auto* own = Make<TAction>(lock);
  own->SetActionList(actions);
  own->ShortCut = ShortCut(VK_F1 + 2, TShiftState());
  own->OnExecute = [&](TObject*) { ++ownKeys; };

  UiTest::ModalResponder responder([&](TCustomForm& F) {
    if (&F != lock) return;
    EXPECT_FALSE(main->MenuBar()->isEnabled());
    UiTest::MouseClick(mainButton, Point(5, 5));
    // Both keys are sent to the main form. F2 belongs to its menu and must do nothing; F3 belongs
    // to the lock's action and must run.
    UiTest::KeyClick(main, Qt::Key_F2);
    UiTest::KeyClick(main, Qt::Key_F3);
    EXPECT_EQ(mainClicks, 0) << "the window around the lock takes no clicks";
    EXPECT_EQ(opened, 0) << "no shortcut of its menu";
    EXPECT_EQ(ownKeys, 1) << "the lock's own shortcut";
    // Clicks inside the lock still work, and this one ends the loop through the button's handler.
    UiTest::MouseClick(unlock, Point(5, 5));
  });
  EXPECT_EQ(lock->ShowModal(), mrOk);
  // The menu bar, the button and the menu shortcut must be back once ShowModal has returned, so
  // both counters go from 0 to 1.
  EXPECT_TRUE(main->MenuBar()->isEnabled());
  UiTest::MouseClick(mainButton, Point(5, 5));
  UiTest::KeyClick(main, Qt::Key_F2);
  EXPECT_EQ(mainClicks, 1);
  EXPECT_EQ(opened, 1);
  lock->Free();
  main->Free();
}

// Qt wraps an MDI child's widget in a subwindow that carries the title bar. The result is null
// when the widget's parent is something else.
QMdiSubWindow* SubOf(TCustomForm* AChild) { return qobject_cast<QMdiSubWindow*>(AChild->Widget()->parentWidget()); }

// An MDI child's bounds are those of its client area; its frame lies
// around. It opens at its own size, maximized it fits the area, and bounds
// set meanwhile are the ones it returns to.
TEST(Mdi, ChildrenOpenAtTheirSizeAndFitTheAreaWhenMaximized) {
  TForm* main = NewForm(QStringLiteral("frmMainMdi"), 800, 600);
  main->SetFormStyle(fsMDIForm);
  Application->SetMainForm(main);
  UiTest::ShowAndWait(main);
  const QSize area = main->MdiArea()->viewport()->size();
  // The second size is larger than the 800 by 600 main form. Such a child must still open at its
  // own size and shrink only when maximized.
  for (const QSize designed : {QSize(300, 200), QSize(1000, 700)}) {
    SCOPED_TRACE(designed.width());
    TForm* c = NewForm(QStringLiteral("frmChild"), designed.width(), designed.height());
    c->SetFormStyle(fsMDIChild);
    UiTest::ProcessEvents();
    EXPECT_EQ(c->Widget()->size(), designed) << "not a title bar only";
    // The frame rectangle includes title bar and borders, so it is larger than the client size and
    // must match the geometry of Qt's subwindow.
    const TRect frame = MDIChildFrameBounds(c);
    EXPECT_GT(frame.Width(), designed.width());
    EXPECT_GT(frame.Height(), designed.height());
    EXPECT_EQ(SubOf(c)->geometry(), QRect(frame.Left, frame.Top, frame.Width(), frame.Height()));

    c->SetWindowState(wsMaximized);
    UiTest::ProcessEvents();
    EXPECT_LE(SubOf(c)->width(), area.width());
    EXPECT_LE(c->Width(), area.width());
    EXPECT_EQ(c->Widget()->size(), QSize(c->Width(), c->Height()));
    // While maximized the new bounds are only remembered: the child stays maximized and within the
    // area. Back to normal it takes them, and 10,20 with 250 by 150 gives 10,20,260,170.
    c->SetBounds(10, 20, 250, 150);
    UiTest::ProcessEvents();
    EXPECT_EQ(c->WindowState(), wsMaximized);
    EXPECT_LE(c->Width(), area.width());
    EXPECT_EQ(c->Widget()->size(), QSize(c->Width(), c->Height()));
    c->SetWindowState(wsNormal);
    UiTest::ProcessEvents();
    EXPECT_EQ(c->BoundsRect(), Rect(10, 20, 260, 170));
    EXPECT_EQ(c->Widget()->size(), QSize(250, 150));

    // Here 400 by 300 is the outer size, so the client area comes out smaller and the widget must
    // follow it.
    SetMDIChildFrameBounds(c, Bounds(0, 0, 400, 300));
    EXPECT_EQ(MDIChildFrameBounds(c), Bounds(0, 0, 400, 300));
    EXPECT_EQ(c->Widget()->size(), QSize(c->Width(), c->Height()));
    c->Free();
  }
  Application->SetMainForm(nullptr);
  main->Free();
}

// Closing a child frees it, whichever way it is closed; its OnClose can
// still keep it.
TEST(Mdi, EveryWayOfClosingAChildFreesIt) {
  TForm* main = NewForm(QStringLiteral("frmMainClose"), 800, 600);
  main->SetFormStyle(fsMDIForm);
  Application->SetMainForm(main);
  UiTest::ShowAndWait(main);
  // Two ways go through the form and two through Qt's subwindow, as the user's click on the X
  // does. They must all end up in the same OnClose.
  const struct {
    const char* Name;
    std::function<void(TForm*)> Close;
  } ways[] = {
      {"Close", [](TForm* F) { F->Close(); }},
      {"the title bar's X", [](TForm* F) { SubOf(F)->close(); }},
      {"the X of the minimized tile",
       [](TForm* F) {
         // Once minimized, the child's widget is hidden and only the tile remains. The check makes
         // sure that state was reached before the tile is closed.
         F->SetWindowState(wsMinimized);
         UiTest::ProcessEvents();
         ASSERT_FALSE(F->Widget()->isVisible());
         SubOf(F)->close();
       }},
      {"closing the active child", [main](TForm*) { main->ActiveMDIChild()->Close(); }},
  };
  for (const auto& w : ways) {
    SCOPED_TRACE(w.Name);
    for (bool keep : {false, true}) {
      TForm* c = NewForm(QStringLiteral("frmChild"), 300, 200);
      c->SetFormStyle(fsMDIChild);
      int closes = 0;
      // When keep is false the action is left as passed in, and the child must still be freed.
      // caNone is what keeps it open.
      c->OnClose = [&closes, keep](TObject*, TCloseAction& A) {
        ++closes;
        if (keep) A = caNone;
      };
      UiTest::ProcessEvents();
      TWeakRef<TForm> ref(c);
      w.Close(c);
      UiTest::ProcessEvents();
      // However it was closed, the child must be asked once and not a second time by the subwindow
      // closing behind it.
      EXPECT_EQ(closes, 1);
      EXPECT_EQ(bool(ref), keep);
      EXPECT_EQ(main->MDIChildCount(), keep ? 1 : 0);
      // A kept child is freed here, so that the next pass starts with no children and its count
      // can be checked against 0 or 1.
      if (ref) c->Free();
      UiTest::ProcessEvents();
    }
  }
  // As in the other MDI tests, the application lets go of the main form before it is freed.
  Application->SetMainForm(nullptr);
  main->Free();
}

}  // namespace
