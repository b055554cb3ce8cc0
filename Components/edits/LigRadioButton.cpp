/*
 * Draws a radio button and keeps the check exclusive among the radio buttons on one parent. Space
 * and a left-button release both toggle through SetChecked and then call Click, so Click runs with
 * the new state already set. SetChecked writes the siblings' FChecked directly and repaints them,
 * without calling Click for them.
 */
#include "Components/edits/LigRadioButton.h"

#include "Components/edits/LibGraph.h"

TLigRadioButton::TLigRadioButton(TComponent* AOwner) : TLigFocusable(AOwner) {}

void TLigRadioButton::DoCreate() {
  TLigFocusable::DoCreate();
  ControlStyle = csCaptureMouse | csDoubleClicks;
  FCtWidth = 150;
  FCtHeight = 21;
  SetBounds(Left(), Top(), 150, 21);
}

void TLigRadioButton::SetChecked(bool AValue) {
  // Unchecking a button that is not checked moves nothing: writing "not
  // checked" into one button must not take the check from another.
  if (!AValue && !FChecked) {
    Invalidate();
    return;
  }
  bool value = AValue;
  if (TWinControl* p = Parent()) {
    if (AValue) {
      for (int i = 0; i < p->ControlCount(); ++i)
        if (auto* r = dynamic_cast<TLigRadioButton*>(p->Controls(i)); r && r != this && r->FChecked) {
          r->FChecked = false;
          r->Invalidate();
        }
    } else if (!Designing()) {
      // Stays true when the parent holds no other radio button, so a lone checked button cannot be
      // unchecked outside design mode.
      value = true;
      // The first other button in the parent's control order takes the check: of A, B and C,
      // unchecking C checks A, and unchecking A checks B.
      for (int i = 0; i < p->ControlCount(); ++i)
        if (auto* r = dynamic_cast<TLigRadioButton*>(p->Controls(i)); r && r != this) {
          for (int j = 0; j < p->ControlCount(); ++j)
            if (auto* o = dynamic_cast<TLigRadioButton*>(p->Controls(j)); o && o != r && o->FChecked) {
              o->FChecked = false;
              o->Invalidate();
            }
          r->FChecked = true;
          r->Invalidate();
          value = false;
          break;
        }
    }
  }
  FChecked = value;
  Invalidate();
}

void TLigRadioButton::SetButtonSize(TRadioButtonSize AValue) {
  FButtonSize = AValue;
  Invalidate();
}

void TLigRadioButton::SetIBBool(const QString& AValue) {
  const QString t = GetCharTrue();
  // Only the first character counts, and an empty value reads as false. False on a checked button
  // can hand the check to a sibling, as in SetChecked.
  SetChecked(!AValue.isEmpty() && !t.isEmpty() && AValue[0] == t[0]);
}

void TLigRadioButton::KeyPress(QChar& Key) {
  if (Key == u' ') {
    SetChecked(!FChecked);
    Click();
    return;
  }
  TLigFocusable::KeyPress(Key);
}

void TLigRadioButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TLigFocusable::MouseUp(Button, Shift, X, Y);
  if (Button == mbLeft && CtMouseOver() && Enabled()) {
    SetChecked(!FChecked);
    Click();
  }
}

void TLigRadioButton::DoPaint() {
  try {
    PaintButton();
  } catch (...) {
  }
}

void TLigRadioButton::PaintButton() {
  TCanvas& c = Canvas();
  PaintBackground(true);
  const int size = FaceSize();
  const TBitmap face = RadioFaceBitmap(FChecked, FButtonSize == rbsLarge);
  DrawGlyphImage(&c, CtLeft(), CtTop() + (CtHeight() - size) / 2, &face, 1, 0);
  const TColor back = GetBackgroundColorAt(this, Left() + CtLeft(), Top() + CtBottom());
  DrawCaptionText(Rect(CtLeft() + size + 5, CtTop(), CtRight() - 1, CtBottom()), back, true, nullptr);
  // The frame starts two pixels left of the caption, which begins at size + 5.
  DrawFocusFrame(CtLeft() + size + 3, CtTop() + (CtHeight() - GetLineHeight()) / 2);
}
