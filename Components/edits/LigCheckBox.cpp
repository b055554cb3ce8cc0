/*
 * Toggles a check mark on the blank key or on a mouse release over the control, and paints the
 * box, the mark and the caption in the skin's style. Both kinds of user input call SetChecked
 * first and Click after it, so a click handler already reads the new value. A value from the
 * database comes in through SetIBBool, which ends in SetChecked too but raises no click.
 */
#include "Components/edits/LigCheckBox.h"

#include "Components/colour/LibColorConv.h"
#include "Components/colour/LibColors.h"
#include "Components/controls/LigMessages.h"

TLigCheckBox::TLigCheckBox(TComponent* AOwner) : TLigFocusable(AOwner) {}

void TLigCheckBox::DoCreate() {
  TLigFocusable::DoCreate();
  ControlStyle = csCaptureMouse | csDoubleClicks;
  FCtWidth = 150;
  FCtHeight = 21;
  SetBounds(Left(), Top(), 150, 21);
}

void TLigCheckBox::SetChecked(bool AValue) {
  FChecked = AValue;
  FState = AValue ? cbChecked : cbUnchecked;
  Invalidate();
}

void TLigCheckBox::SetAllowGrayed(bool AValue) {
  FAllowGrayed = AValue;
  Invalidate();
}

void TLigCheckBox::SetState(TCheckBoxState AValue) {
  FState = AValue;
  Invalidate();
}

void TLigCheckBox::SetBoxSize(int AValue) {
  if (AValue <= 5)
    FBoxSize = 0;
  else if (AValue <= 10)
    FBoxSize = 10;
  else if (AValue > 21)
    FBoxSize = 22;
  else
    FBoxSize = AValue;
  Invalidate();
}

int TLigCheckBox::EffectiveBoxSize() const { return FBoxSize > 0 ? FBoxSize : SkinSettings().CheckBoxSize; }

void TLigCheckBox::SetIBBool(const QString& AValue) {
  const QString t = GetCharTrue();
  // Both emptiness tests come before the first characters are compared, since an empty text has no
  // character 0; an empty value or an empty true text unchecks the box.
  SetChecked(!AValue.isEmpty() && !t.isEmpty() && AValue[0] == t[0]);
}

void TLigCheckBox::KeyPress(QChar& Key) {
  if (Key == u' ' && !ReadOnly) {
    SetChecked(!FChecked);
    Click();
    // The blank is used up here; a read-only box hands it to the base class like the other keys.
    return;
  }
  TLigFocusable::KeyPress(Key);
}

void TLigCheckBox::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TLigFocusable::MouseUp(Button, Shift, X, Y);
  // The right button toggles just as the left one does.
  if (Button != mbLeft && Button != mbRight) return;
  if (ReadOnly) {
    MsgWarning(QStringLiteral("To pole jest tylko do odczytu."));
    return;
  }
  // A press that is dragged off the control and released elsewhere leaves the value alone.
  if (CtMouseOver() && Enabled()) {
    SetChecked(!FChecked);
    Click();
  }
}

void TLigCheckBox::DoPaint() {
  if (Creating()) return;
  // A failure while painting leaves the box as it is.
  try {
    PaintBox();
  } catch (...) {
  }
}

void TLigCheckBox::PaintBox() {
  TCanvas& c = Canvas();
  PaintBackground(true);
  const int b = EffectiveBoxSize();
  const int margin = (CtPaneled() || Align() != alNone) ? Margins().Left() : 0;
  // Centres the box: a height of 21 and a box of 13 put it 4 pixels below the top.
  const int top = CtTop() + (CtHeight() - b) / 2;
  if (SkinSettings().SkinType == skinModern) {
    const TRect box = Rect(CtLeft() + margin, top, CtLeft() + margin + b + 1, top + b + 1);
    if (Enabled())
      DrawGradientSkew(c, box, SkinSettings().EditColor, SkinSettings().EditColor2);
    else
      FillRectColor(c, SkinSettings().EditColorDis, box);
    const TColor light = GetBackgroundColorAt(this, Left() + CtLeft(), Top() + CtBottom());
    const TColor dark = GetBackgroundColorAt(this, Left() + CtRight(), Top() + CtTop());
    DrawBevel(c, box, RGB(255, 0, 0), false, light, dark, Color(), Enabled(), bkModern);
  } else {
    const TRect box = Rect(CtLeft() + 1, top, CtLeft() + b + 1, top + b - 1);
    const TColor window = ColorToRGB(clWindow);
    DrawGradientSkew(c, box, AdjustColorRGB(window, -36, -36, -8), window);
    c.Brush().SetColor(Enabled() ? clWindowFrame : cl3DDkShadow);
    c.FrameRect(box);
  }
  if (FChecked) DrawCheckGlyph(c, b, CtLeft() + margin + 1, top, true, Enabled());
  DrawCaptionText(Rect(CtLeft() + b + margin + 5, CtTop(), CtRight() - 1, CtBottom()), Color(), true, nullptr);
  DrawFocusFrame(CtLeft() + b + margin + 3, CtTop() + (CtHeight() - GetLineHeight()) / 2);
}
