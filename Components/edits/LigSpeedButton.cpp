/*
 * Drives a tool button that latches within a group and clicks itself on release. A group has no
 * object of its own: buttons with the same FGroupIndex find each other by scanning the parent's
 * controls. MouseDown settles the latched state through SetDown and arms FDragging; MouseUp then
 * calls Click if the pointer is still inside. The layout getters shift the inherited caption and
 * glyph positions to suit FLayout.
 */
#include "Components/edits/LigSpeedButton.h"

TLigSpeedButton::TLigSpeedButton(TComponent* AOwner) : TLigBitBtn(AOwner) {}

void TLigSpeedButton::DoCreate() {
  TLigBitBtn::DoCreate();
  ControlStyle = csCaptureMouse | csDoubleClicks;
  FTabStop = false;
  FBlockFocus = true;
  SetCaption(QString());
  FCtWidth = 28;
  FCtHeight = 28;
  SetBounds(Left(), Top(), 28, 28);
}

template <class F>
void TLigSpeedButton::ForGroup(F&& AWork) const {
  TWinControl* p = Parent();
  // Without a parent there are no siblings, so AWork is not called. Index 0 would match other
  // ungrouped buttons too; the callers rule it out first.
  if (!p) return;
  for (int i = 0; i < p->ControlCount(); ++i) {
    auto* b = dynamic_cast<TLigSpeedButton*>(p->Controls(i));
    if (b && b != this && b->FGroupIndex == FGroupIndex) AWork(b);
  }
}

bool TLigSpeedButton::IsAnotherGroupButtonPressed() const {
  if (FGroupIndex == 0) return true;
  if (!Parent()) return false;
  bool pressed = false;
  ForGroup([&pressed](TLigSpeedButton* b) { pressed = pressed || b->ButtonDown(); });
  return pressed;
}

void TLigSpeedButton::SetAllowAllUp(bool AValue) {
  FAllowAllUp = AValue;
  if (!IsAnotherGroupButtonPressed()) SetDown(true);
}

void TLigSpeedButton::SetLayout(TButtonLayout AValue) {
  FLayout = AValue;
  Invalidate();
}

void TLigSpeedButton::SetDown(bool AValue) {
  if (AValue == FDown || FMovingMouse) return;
  if (AValue && FGroupIndex > 0 && Parent())
    ForGroup([](TLigSpeedButton* b) {
      // Written straight to the field, so a sibling's own FMovingMouse check cannot refuse the
      // change.
      if (b->FDown) {
        b->FDown = false;
        b->Invalidate();
      }
    });
  FDown = AValue;
  Invalidate();
}

// ---------------------------------------------------------------- layout

int TLigSpeedButton::GetCaptionLeft(int W) const {
  switch (FLayout) {
    case blGlyphRight: return TLigBitBtn::GetCaptionLeft(-1) - GlyphSpan();
    case blGlyphTop:
    case blGlyphBottom: {
      if (W <= 0) W = TrueCaptionWidth();
      return (CtWidth() - W) / 2 + FButtonDown;
    }
    default: return TLigBitBtn::GetCaptionLeft(W);
  }
}

int TLigSpeedButton::GetGlyphLeft(int W) const {
  switch (FLayout) {
    case blGlyphRight: {
      if (W <= 0) W = TrueCaptionWidth();
      // With CtWidth 100, W 40, Spacing 4 and GlyphSpan 20 this gives (100 + 40 + 8 - 20) / 2 =
      // 64.
      return (CtWidth() + W + 2 * Spacing() - GlyphSpan()) / 2 + FButtonDown;
    }
    case blGlyphTop:
    case blGlyphBottom:
      return HasGlyph() ? (CtWidth() - GlyphImageWidth()) / 2 + FButtonDown : CtWidth() / 2 + FButtonDown;
    default: return TLigBitBtn::GetGlyphLeft(W);
  }
}

int TLigSpeedButton::GetCaptionTop() const {
  const int base = TLigBitBtn::GetCaptionTop();
  if (!HasGlyph()) return base;
  const int gh = Glyph().Height();
  // For a glyph 16 high and Spacing 4 the caption moves down by 18 / 2 + 1 = 10, while GetGlyphTop
  // moves the glyph up by 9 - 2 = 7.
  if (FLayout == blGlyphTop) return base + (gh + Spacing() / 2) / 2 + 1;
  if (FLayout == blGlyphBottom) return base - (gh + Spacing()) / 2;
  return base;
}

int TLigSpeedButton::GetGlyphTop() const {
  const int base = TLigBitBtn::GetGlyphTop();
  if (!HasGlyph()) return base;
  const int gh = Glyph().Height();
  if (FLayout == blGlyphTop) return base - (gh + Spacing() / 2) / 2 + 2;
  if (FLayout == blGlyphBottom) return base + (gh + Spacing()) / 2;
  return base;
}

// ---------------------------------------------------------------- input

void TLigSpeedButton::DoAfterPaint() {
  TLigBitBtn::DoAfterPaint();
  // A button disabled while held loses its pending click at the next paint.
  if (!Enabled()) FDragging = false;
}

void TLigSpeedButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TLigBitBtn::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft || !Enabled()) return;
  FDragging = true;
  if (FGroupIndex > 0) {
    if (!CtMouseOver()) return;
    if (FAllowAllUp) {
      SetDown(!FDown);
    } else if (!FDown) {
      if (!IsAnotherGroupButtonPressed()) SetDown(true);
    } else if (IsAnotherGroupButtonPressed()) {
      SetDown(false);
    }
  } else {
    SetDown(false);
  }
}

void TLigSpeedButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TLigBitBtn::MouseUp(Button, Shift, X, Y);
  if (!FDragging || Button != mbLeft) return;
  // Cleared before Click, so a click handler already sees Dragging() as false.
  FDragging = false;
  if (ClientRect().Contains(Point(X, Y))) Click();
}

void TLigSpeedButton::MouseMove(TShiftState Shift, int X, int Y) {
  // SetDown ignores calls while this is set. The destructor of clear resets it on every way out,
  // an exception included.
  FMovingMouse = true;
  struct TClear {
    bool& F;
    ~TClear() { F = false; }
  } clear{FMovingMouse};
  TLigBitBtn::MouseMove(Shift, X, Y);
}
