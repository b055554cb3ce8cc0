// Holding a window's repaints on real offscreen windows: nothing painted
// while held, one paint after the last hold of the window goes; another
// window paints meanwhile; a modal loop begun while held paints the held
// window too; a window freed while held; repeated asks without a hold.
#include <gtest/gtest.h>

#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/RepaintHold.h"
#include "platform/ui/UiTest.h"

namespace {

// A shown form with a box that counts its paints.
struct THeldWindow {
  TForm* Form = nullptr;
  TPaintBox* Box = nullptr;
  int Paints = 0;
  explicit THeldWindow(const QString& AName) {
    Form = Make<TForm>(nullptr);
    Form->SetName(AName);
    Form->SetBounds(0, 0, 200, 120);
    Box = Make<TPaintBox>(Form);
    Box->SetParent(Form);
    Box->SetBounds(10, 10, 50, 40);
    Box->OnPaint = [this](TObject*) { ++Paints; };
    UiTest::ShowAndWait(Form);
    UiTest::ProcessEvents();
    Paints = 0;
  }
  ~THeldWindow() {
    if (Form) Form->Free();
  }
  // Marks the box for painting and lets the events through.
  void Change() {
    Box->Invalidate();
    Application->ProcessMessages();
  }
};

TEST(RepaintHold, AHeldWindowPaintsOnceWhenItsLastHoldGoes) {
  THeldWindow held(QStringLiteral("frmHeld")), other(QStringLiteral("frmOther"));
  // The first one painted again as the second took the activation.
  held.Paints = 0;
  {
    TRepaintHold outer(held.Box);
    held.Change();
    {
      TRepaintHold inner(held.Form);
      held.Change();
    }
    held.Change();
    EXPECT_EQ(held.Paints, 0);
    other.Change();
    EXPECT_EQ(other.Paints, 1);
  }
  EXPECT_EQ(held.Paints, 0);
  Application->ProcessMessages();
  EXPECT_EQ(held.Paints, 1);
  // Not held any more.
  held.Change();
  EXPECT_EQ(held.Paints, 2);
}

TEST(RepaintHold, AModalLoopBegunWhileHeldPaintsTheHeldWindow) {
  THeldWindow held(QStringLiteral("frmHeld"));
  TForm* box = Make<TForm>(nullptr);
  box->SetName(QStringLiteral("frmBox"));
  box->SetBounds(0, 0, 120, 80);
  int inLoop = -1, afterChange = -1;
  UiTest::ModalResponder responder([&](TCustomForm& F) {
    UiTest::ProcessEvents();
    inLoop = held.Paints;
    held.Change();
    afterChange = held.Paints;
    F.SetModalResult(mrOk);
  });
  {
    TRepaintHold hold(held.Box);
    held.Change();
    EXPECT_EQ(box->ShowModal(), mrOk);
    // The repaint kept back before the loop, and one for the change in it.
    EXPECT_EQ(inLoop, 1);
    EXPECT_EQ(afterChange, 2);
    // Held again after the loop.
    held.Change();
    EXPECT_EQ(held.Paints, 2);
  }
  Application->ProcessMessages();
  EXPECT_EQ(held.Paints, 3);
  box->Free();
}

TEST(RepaintHold, AWindowFreedWhileHeld) {
  auto* held = new THeldWindow(QStringLiteral("frmHeld"));
  {
    TRepaintHold hold(held->Box);
    held->Change();
    delete held;
    TRepaintHold another(nullptr);
  }
  Application->ProcessMessages();
  THeldWindow next(QStringLiteral("frmNext"));
  {
    TRepaintHold hold(next.Form);
    next.Change();
  }
  Application->ProcessMessages();
  EXPECT_EQ(next.Paints, 1);
}

// Not held: a box asked to repaint many times before the window paints is
// painted once; asked after that paint, or again where it was moved to, it
// paints again.
TEST(RepaintHold, RepeatedAsksBeforeAPaintPaintOnceAndLaterOnesAgain) {
  THeldWindow w(QStringLiteral("frmAsked"));
  for (int i = 0; i < 5; ++i) w.Box->Invalidate();
  Application->ProcessMessages();
  EXPECT_EQ(w.Paints, 1);
  w.Change();
  EXPECT_EQ(w.Paints, 2);
  w.Change();
  EXPECT_EQ(w.Paints, 3);
  w.Box->Invalidate();
  w.Box->SetBounds(100, 10, 50, 40);
  w.Box->Invalidate();
  Application->ProcessMessages();
  EXPECT_EQ(w.Paints, 4);
  w.Form->Invalidate();
  w.Form->Invalidate();
  Application->ProcessMessages();
  EXPECT_EQ(w.Paints, 5);
  w.Form->Invalidate();
  Application->ProcessMessages();
  EXPECT_EQ(w.Paints, 6);
}

}  // namespace
