// Push and tool buttons on real offscreen windows: keys, groups, modal
// results and the glyph images as painted.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>

#include "Components/colour/LibColors.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigSpeedButton.h"
#include "tests/Components/edits/EditFixture.h"

namespace {

// Sends real key and mouse events to push and tool buttons and compares click counters, button
// states and pixels grabbed from the window. Most tests place their controls on the fixture's
// Form, show it and then send input; the layout test at the end needs no window and checks
// computed places only. Where time matters, the manual clock is started before the keys are sent,
// because the pressed look has to run on it.
class ButtonTest : public WindowFixture {};

// A glyph of AImages 16 x 16 images in red, green, blue and yellow, each on
// a magenta see-through corner.
TBitmap ColourGlyph(int AImages) {
  TBitmap b(16 * AImages, 16);
  // Four colours, indexed by i without a check, so AImages may be 4 at most.
  const TColor colours[] = {clRed, clGreen, clBlue, clYellow};
  for (int i = 0; i < AImages; ++i) {
    b.Canvas().Brush().SetColor(colours[i]);
    // Image i takes the columns from 16 * i up to, but not including, 16 * i + 16: the blue one, i
    // = 2, covers 32 to 47.
    b.Canvas().FillRect(Rect(16 * i, 0, 16 * i + 16, 16));
  }
  // Set after the fills, which would paint over it.
  b.SetPixel(0, 15, clFuchsia);
  return b;
}

TEST_F(ButtonTest, SpaceEnterAndAcceleratorOnEnabledAndDisabledButtons) {
  auto* save = AddControl<TLigBitBtn>(Form, Form, QStringLiteral("btnSave"), 10, 10, 120, 33);
  auto* cancel = AddControl<TLigBitBtn>(Form, Form, QStringLiteral("btnCancel"), 140, 10, 120, 33);
  save->SetCaption(QStringLiteral("&Zapisz"));
  cancel->SetCaption(QStringLiteral("&Anuluj"));
  cancel->SetTabOrder(1);
  int saves = 0, cancels = 0;
  save->OnClick = [&](TObject*) { ++saves; };
  cancel->OnClick = [&](TObject*) { ++cancels; };
  Show();
  save->SetFocus();
  ASSERT_TRUE(save->Focused());
  struct TCase {
    int Key;
    Qt::KeyboardModifiers Mods;
    const char* Text;
    // Running totals after the key, not the effect of that key alone: the rows build on each
    // other, so a row put in between shifts the numbers of those after it.
    int Saves, Cancels;
  } cases[] = {
      {Qt::Key_Space, Qt::NoModifier, " ", 1, 0},
      {Qt::Key_Return, Qt::NoModifier, "\r", 2, 0},
      {Qt::Key_Z, Qt::AltModifier, "z", 3, 0},      // one click, though both the button and the window see it
      {Qt::Key_A, Qt::AltModifier, "a", 3, 1},      // the other button's accelerator
      {Qt::Key_X, Qt::NoModifier, "x", 3, 1},       // other keys do nothing
  };
  for (const auto& c : cases) {
    Key(c.Key, c.Mods, QString::fromLatin1(c.Text));
    EXPECT_EQ(saves, c.Saves) << c.Key;
    EXPECT_EQ(cancels, c.Cancels) << c.Key;
  }
  // Disabled buttons click neither by key nor by accelerator.
  cancel->SetEnabled(false);
  Key(Qt::Key_A, Qt::AltModifier, "a");
  EXPECT_EQ(cancels, 1);
  save->SetEnabled(false);
  // Disabling the focused button takes its focus away, so the keys sent to the form next no longer
  // reach it through the focus.
  EXPECT_FALSE(save->Focused());
  Key(Qt::Key_Space, Qt::NoModifier, " ");
  Key(Qt::Key_Z, Qt::AltModifier, "z");
  // Goes past the window's routing straight to the button, which has to refuse the key by itself.
  // The total stays at 3 through Space, the accelerator and this call.
  Word space = VK_SPACE;
  save->KeyDown(space, TShiftState());
  EXPECT_EQ(saves, 3);
  // The mouse: a release inside clicks, a disabled button never.
  save->SetEnabled(true);
  UiTest::MouseClick(save, Point(20, 10));
  EXPECT_EQ(saves, 4);
  // Only save was enabled again; cancel is still disabled here.
  UiTest::MouseClick(cancel, Point(20, 10));
  EXPECT_EQ(cancels, 1);
}

// Enter, Esc and an accelerator handled by the window show the button
// pressed (darker face) for 100 ms on the manual clock, then click it once
// and let it up again; the focus stays in the edit.
TEST_F(ButtonTest, WindowPressShowsThePressedLookBeforeTheClick) {
  auto* edit = AddControl<TLigEdit>(Form, Form, QStringLiteral("edName"), 10, 60, 150, 24);
  auto* ok = AddControl<TLigBitBtn>(Form, Form, QStringLiteral("btnOK"), 10, 10, 120, 33);
  ok->SetCaption(QStringLiteral("OK"));
  ok->SetDefault(true);
  auto* cancel = AddControl<TLigBitBtn>(Form, Form, QStringLiteral("btnCancel"), 140, 10, 120, 33);
  cancel->SetCaption(QStringLiteral("Anuluj"));
  cancel->Cancel = true;
  auto* find = AddControl<TLigSpeedButton>(Form, Form, QStringLiteral("sbFind"), 270, 10, 90, 28);
  find->SetCaption(QStringLiteral("&Szukaj"));
  std::map<TLigBitBtn*, int> clicks;
  // find is a tool button, so it is cast to the base type to give the list one element type. Each
  // handler copies its own b, since the loop variable is gone by the time of the click.
  for (TLigBitBtn* b : {static_cast<TLigBitBtn*>(ok), cancel, static_cast<TLigBitBtn*>(find)})
    b->OnClick = [&clicks, b](TObject*) { ++clicks[b]; };
  // From here on timers run on this clock, so the pressed look and the probe below share one time.
  ManualClock();
  Show();
  edit->SetFocus();
  ASSERT_TRUE(edit->Focused());
  // For ok, at 10, 10 and 33 high, this is the pixel at 16, 36. The same spot is read before,
  // during and after the press, so the readings can be compared.
  auto face = [&](TLigBitBtn* B) { return UiTest::PixelAt(UiTest::Grab(Form), B->Left() + 6, B->Top() + B->Height() - 7); };
  struct TCase {
    TLigBitBtn* Button;
    int Key;
    Qt::KeyboardModifiers Mods;
    const char* Text;
  } cases[] = {
      {ok, Qt::Key_Return, Qt::NoModifier, "\r"},
      {cancel, Qt::Key_Escape, Qt::NoModifier, "\x1b"},
      {find, Qt::Key_S, Qt::AltModifier, "s"},
  };
  for (const auto& c : cases) {
    const TColor upFace = face(c.Button);
    const int before = clicks[c.Button];
    bool seen = false, downMidway = false;
    // No counter can be -1, so a reading that was never taken cannot pass for "no click yet".
    int clicksMidway = -1;
    TColor midFace = clNone;
    const std::uint64_t start = Clock->Now();
    // Key returns only when the click is done, so the state in between has to be read by a timer.
    // At 50 ms it falls in the middle of the 100 ms during which the button shows pressed.
    const int probe = Clock->Start(50, [&] {
      // Should the timer fire again at 100 ms, the first reading stands.
      if (seen) return;
      seen = true;
      downMidway = c.Button->ButtonDown();
      clicksMidway = clicks[c.Button];
      midFace = face(c.Button);
    });
    Key(c.Key, c.Mods, QString::fromLatin1(c.Text));
    // The callback refers to locals of this round, so it has to be stopped before they go out of
    // scope.
    Clock->Stop(probe);
    const std::string what = c.Button->Name().toStdString();
    ASSERT_TRUE(seen) << what;
    EXPECT_TRUE(downMidway) << what;
    EXPECT_EQ(clicksMidway, before) << what << ": no click while it shows pressed";
    EXPECT_NE(midFace, upFace) << what;
    EXPECT_EQ(Clock->Now() - start, std::uint64_t(TLigBitBtn::PressedLookMs)) << what;
    EXPECT_EQ(clicks[c.Button], before + 1) << what;
    EXPECT_FALSE(c.Button->ButtonDown()) << what;
    EXPECT_EQ(face(c.Button), upFace) << what;
    EXPECT_TRUE(edit->Focused()) << what;
  }
  // A disabled default button is neither pressed nor waited for.
  ok->SetEnabled(false);
  const std::uint64_t start = Clock->Now();
  Key(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
  // A clock that has not moved shows that no pressed look was waited for.
  EXPECT_EQ(Clock->Now(), start);
  // The one click dates from the first row of the table.
  EXPECT_EQ(clicks[ok], 1);
}

TEST_F(ButtonTest, ClickGuardSurvivesAnExceptionInTheHandler) {
  auto* b = AddControl<TLigBitBtn>(Form, Form, QStringLiteral("btnFail"), 10, 10, 120, 33);
  int calls = 0;
  // The first call throws, the second tries to click again from inside itself. The count going to
  // 1 and then to 2, and no further, shows that the guard holds during a handler and is released
  // after it, even by an exception.
  b->OnClick = [&](TObject*) {
    ++calls;
    if (calls == 1) throw Exception(QStringLiteral("handler failed"));
    b->Click();  // re-entering is ignored
  };
  Show();
  // The exception does not leave MouseClick; it ends as one error message, collected here.
  UiTest::MessageCapture capture;
  UiTest::MouseClick(b, Point(20, 10));
  EXPECT_EQ(calls, 1);
  ASSERT_EQ(capture.Errors().size(), 1u);
  UiTest::MouseClick(b, Point(20, 10));
  EXPECT_EQ(calls, 2) << "the guard is lifted after the failure";
}

TEST_F(ButtonTest, ModalResultEndsTheModalWindow) {
  auto* dialog = Make<TLigForm>(nullptr);
  // The dialog has no owner that would free it, so the guard does when the test ends, in whatever
  // way.
  struct TFree {
    TCustomForm* F;
    ~TFree() { F->Free(); }
  } guard{dialog};
  dialog->SetName(QStringLiteral("frmAsk"));
  dialog->SetBounds(0, 0, 300, 120);
  auto* ok = AddControl<TLigBitBtn>(dialog, dialog, QStringLiteral("btnOK"), 10, 10, 120, 33);
  ok->ModalResult = mrOk;
  auto* no = AddControl<TLigBitBtn>(dialog, dialog, QStringLiteral("btnNo"), 140, 10, 120, 33);
  no->ModalResult = mrNo;
  for (auto [button, want] : {std::pair{ok, mrOk}, std::pair{no, mrNo}}) {
    // ShowModal returns only when the dialog is closed, so the click must come from a responder
    // that runs meanwhile. The capture copies button into a variable of its own because a
    // structured binding cannot be captured by name before C++20.
    UiTest::ModalResponder responder([button = button](TCustomForm&) { UiTest::MouseClick(button, Point(30, 15)); });
    EXPECT_EQ(dialog->ShowModal(), want);
    // The dialog is only hidden, so the second round can show it again.
    EXPECT_FALSE(dialog->Showing());
  }
}

TEST_F(ButtonTest, GlyphImageFollowsHoverPressAndEnabled) {
  auto* b3 = AddControl<TLigBitBtn>(Form, Form, QStringLiteral("btnThree"), 10, 10, 60, 30);
  b3->SetGlyph(ColourGlyph(3));
  ASSERT_EQ(b3->NumGlyphs(), 3);
  auto* b4 = AddControl<TLigBitBtn>(Form, Form, QStringLiteral("btnFour"), 100, 10, 60, 30);
  b4->SetGlyph(ColourGlyph(4));
  ASSERT_EQ(b4->NumGlyphs(), 4);
  Show();
  // Reads the middle of the 16 x 16 image, 8 pixels in from its corner. The 0 is the caption
  // width, as these buttons have no caption.
  auto glyphColour = [&](TLigBitBtn* B) {
    const QImage img = UiTest::Grab(Form);
    return UiTest::PixelAt(img, B->Left() + B->GetGlyphLeft(0) + 8, B->Top() + B->GetGlyphTop() + 8);
  };
  // The colour tells which image was painted: red is 0, the normal one, and green is 1, the
  // disabled one. Blue is 2, the hot image of a three-image glyph, and yellow is 3, the down image
  // of a four-image glyph.
  EXPECT_EQ(glyphColour(b3), clRed);
  UiTest::MouseMove(b3, Point(5, 5));
  EXPECT_EQ(glyphColour(b3), clBlue) << "a three-image glyph shows its hot image while hovered";
  UiTest::MouseMove(b4, Point(5, 5));
  EXPECT_EQ(glyphColour(b3), clRed);
  EXPECT_EQ(glyphColour(b4), clRed) << "four images: no hot image";
  UiTest::MousePress(b4, Point(5, 5));
  EXPECT_TRUE(b4->ButtonDown());
  EXPECT_EQ(glyphColour(b4), clYellow) << "the down image while pressed";
  // x = 70 lies outside the 60 wide button while the mouse button is still held. The press is
  // suspended, not ended: moving back in shows it again.
  UiTest::MouseMove(b4, Point(70, 5), Qt::LeftButton);
  EXPECT_FALSE(b4->ButtonDown()) << "moving out drops the pressed look";
  UiTest::MouseMove(b4, Point(5, 5), Qt::LeftButton);
  EXPECT_TRUE(b4->ButtonDown());
  UiTest::MouseRelease(b4, Point(5, 5));
  EXPECT_FALSE(b4->ButtonDown());
  // No mouse is involved here: the lasting Down state picks the same image as a press.
  b4->SetDown(true);
  EXPECT_EQ(glyphColour(b4), clYellow);
  b3->SetEnabled(false);
  EXPECT_EQ(glyphColour(b3), clGreen);
}

TEST_F(ButtonTest, SharedGlyphsOfTheSkin) {
  auto* skin = Make<TLigAdvSkin>(Form);
  skin->SetGlyphOK(ColourGlyph(1));
  EXPECT_EQ(SkinSettings().GlyphOK.Width(), 32) << "prepared: widened by its disabled copy";
  auto* ok = AddControl<TLigBitBtn>(Form, Form, QStringLiteral("btnOK"), 10, 10, 120, 33);
  ok->SetGlyph(ColourGlyph(3));
  // The kind has to be set after the glyph, because SetGlyph turns the button back to gkCustom, as
  // the end of this test shows.
  ok->SetGlyphKind(gkOK);
  // The addresses are compared: the button uses the shared bitmap itself, so it counts 2 images
  // and not the 3 of the glyph it was given before.
  EXPECT_EQ(&ok->Glyph(), &SkinSettings().GlyphOK);
  EXPECT_EQ(ok->NumGlyphs(), 2);
  EXPECT_EQ(ok->GlyphKind(), gkOK);
  // Giving the button a glyph of its own makes it custom again.
  ok->SetGlyph(ColourGlyph(4));
  EXPECT_EQ(ok->GlyphKind(), gkCustom);
  EXPECT_EQ(ok->NumGlyphs(), 4);
}

TEST_F(ButtonTest, FaceColoursComeFromTheSkinOrTheButtonColour) {
  auto* skin = AddControl<TLigBitBtn>(Form, Form, QStringLiteral("btnSkin"), 10, 10, 120, 33);
  auto* own = AddControl<TLigBitBtn>(Form, Form, QStringLiteral("btnOwn"), 150, 10, 120, 33);
  own->SetColor(RGB(200, 220, 240));
  Show();
  const QImage img = UiTest::Grab(Form);
  // x = 60 is the middle of the 120 wide face. Row 1 still has the unchanged start colour of the
  // gradient; row 31 of 33, read below, is near its end.
  EXPECT_EQ(UiTest::PixelAt(img, skin->Left() + 60, skin->Top() + 1), SkinSettings().ButtonColor1);
  EXPECT_EQ(UiTest::PixelAt(img, own->Left() + 60, own->Top() + 1), RGB(200, 220, 240));
  const TColor bottom = UiTest::PixelAt(img, own->Left() + 60, own->Top() + 31);
  // A TColor keeps red in its lowest byte, so the red channel is compared with the 200 it has at
  // the top.
  EXPECT_LT(bottom & 0xFF, 200) << "the gradient darkens towards the bottom";
}

TEST_F(ButtonTest, SpeedButtonGroups) {
  auto* a = AddControl<TLigSpeedButton>(Form, Form, QStringLiteral("sbA"), 10, 10, 28, 28);
  auto* b = AddControl<TLigSpeedButton>(Form, Form, QStringLiteral("sbB"), 40, 10, 28, 28);
  auto* lone = AddControl<TLigSpeedButton>(Form, Form, QStringLiteral("sbLone"), 70, 10, 28, 28);
  a->SetGroupIndex(1);
  b->SetGroupIndex(1);
  int clicks = 0;
  for (auto* s : {a, b, lone}) s->OnClick = [&](TObject*) { ++clicks; };
  Show();
  EXPECT_FALSE(a->CanFocus()) << "a tool button never takes the focus";
  // Two letters, a before b: "Du" means a is down and b is up.
  auto state = [&] { return QStringLiteral("%1%2").arg(a->Down() ? 'D' : 'u').arg(b->Down() ? 'D' : 'u'); };
  struct TStep {
    TLigSpeedButton* Press;
    QString Want;
  };
  // Both start up. The third step presses b while it is down already, and it stays down.
  const TStep without[] = {{a, "Du"}, {b, "uD"}, {b, "uD"}, {a, "Du"}};
  for (const auto& s : without) {
    UiTest::MouseClick(s.Press, Point(10, 10));
    EXPECT_EQ(state(), s.Want) << "without AllowAllUp";
  }
  // Each press counts as a click, even the third, which changed no state.
  EXPECT_EQ(clicks, 4);
  a->SetAllowAllUp(true);
  b->SetAllowAllUp(true);
  const TStep with[] = {{b, "uu"}, {b, "uD"}, {a, "Du"}, {a, "uu"}};
  for (const auto& s : with) {
    UiTest::MouseClick(s.Press, Point(10, 10));
    EXPECT_EQ(state(), s.Want) << "with AllowAllUp";
  }
  // A release outside the button is no click.
  UiTest::MousePress(a, Point(10, 10));
  UiTest::MouseRelease(a, Point(60, 10));
  EXPECT_EQ(clicks, 8);
  // Outside a group a press lifts the button.
  lone->SetDown(true);
  UiTest::MouseClick(lone, Point(10, 10));
  EXPECT_FALSE(lone->Down());
  EXPECT_EQ(clicks, 9);
}

TEST(SpeedButtonLayout, GlyphAndCaptionPlaces) {
  TComponent owner(nullptr);
  // The owner on the stack frees the button at the end of the test.
  auto* b = Make<TLigSpeedButton>(&owner);
  b->SetBounds(0, 0, 100, 60);
  b->SetCaption(QStringLiteral("Tekst"));
  b->SetGlyph(ColourGlyph(2));
  // The caption width is given and not measured, which keeps the horizontal places independent of
  // the font.
  const int W = 40;
  // One image 16 wide and a gap of 6: the glyph has two images, but one is painted at a time.
  const int G = 16 + 6;
  // With a content 100 wide this gives (100 - 61) / 2 = 19, and the caption starts 22 further on,
  // at 41.
  const int baseGlyphLeft = (b->CtWidth() - (G + W - 1)) / 2;
  const int baseCaptionTop = (b->CtHeight() - b->GetLineHeight()) / 2 + 1;
  const int baseGlyphTop = (b->CtHeight() - 16) / 2;
  struct TCase {
    TButtonLayout Layout;
    // The halves are integer divisions. With the glyph on top, (16 + 3) / 2 is 9, so the caption
    // moves down by 10 and the glyph up by 7; with the glyph at the bottom both move by 11, in
    // opposite directions.
    int CaptionLeft, GlyphLeft, CaptionTop, GlyphTop;
  } cases[] = {
      {blGlyphLeft, baseGlyphLeft + G, baseGlyphLeft, baseCaptionTop, baseGlyphTop},
      {blGlyphTop, (b->CtWidth() - W) / 2, (b->CtWidth() - 16) / 2, baseCaptionTop + (16 + 3) / 2 + 1,
       baseGlyphTop - (16 + 3) / 2 + 2},
      {blGlyphBottom, (b->CtWidth() - W) / 2, (b->CtWidth() - 16) / 2, baseCaptionTop - (16 + 6) / 2,
       baseGlyphTop + (16 + 6) / 2},
      {blGlyphRight, -1, (b->CtWidth() + W + 12 - G) / 2, baseCaptionTop, baseGlyphTop},
  };
  for (const auto& c : cases) {
    b->SetLayout(c.Layout);
    // -1 in the table marks a caption place that is not checked, as for blGlyphRight.
    if (c.CaptionLeft >= 0) {
      EXPECT_EQ(b->GetCaptionLeft(W), c.CaptionLeft) << c.Layout;
    }
    EXPECT_EQ(b->GetGlyphLeft(W), c.GlyphLeft) << c.Layout;
    EXPECT_EQ(b->GetCaptionTop(), c.CaptionTop) << c.Layout;
    EXPECT_EQ(b->GetGlyphTop(), c.GlyphTop) << c.Layout;
  }
  // Pressed: one pixel right and down.
  b->SetLayout(blGlyphLeft);
  b->SetButtonDown(true);
  EXPECT_EQ(b->GetGlyphLeft(W), baseGlyphLeft + 1);
  EXPECT_EQ(b->GetCaptionTop(), baseCaptionTop + 1);
}

}  // namespace
