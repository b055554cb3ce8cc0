/*
 * Gives a control its own horizontal and vertical scroll bars, drawn and hit-tested by hand inside
 * its area. Ranges, counts and positions feed UpdateSliders, which decides which bars are needed
 * and computes the button, ramp and thumb coordinates that both painting and mouse code read.
 * Input runs the other way: HitTest turns a point into a code in FLastButton or a thumb drag, Step
 * or the PosFrom methods turn that into a position, and SetPosHor and SetPosVer clamp it, raise
 * the event and lay the bars out again. Each axis scrolls either smoothly, in pixels, or by items,
 * and its count field changes meaning with that mode.
 */
#include "Components/filters/LigScrollBox.h"

#include <algorithm>

#include "Components/colour/LibColors.h"
#include "platform/ui/ExtCtrls.h"

namespace {
// Thickness taken from the content by a bar: one separator line, the 16-pixel button and a
// one-pixel border. With a height of 200 the content ends at 182, the line is drawn at 182 and the
// buttons start at 183.
constexpr int SliderBand = 18;
constexpr int ButtonSize = 16;
}  // namespace

TCustomLigScrollBox::TCustomLigScrollBox(TComponent* AOwner) : TLigCustomFocusable(AOwner) {}

void TCustomLigScrollBox::DoCreate() {
  TLigCustomFocusable::DoCreate();
  FbHorSlider = FbVerSlider = false;
  SmoothScrollHor = true;
  SmoothScrollVer = false;
  TrackScrollHor = TrackScrollVer = true;
  VerScrollMode = vsmCursor;
  EnterAsTab = false;
  FCountHor = 200;
  FCountVer = 150;
  FRangeX = 400;
  FRangeY = 300;
  StepHor = StepVer = 1;
  LongStepHor = LongStepVer = 20;
  HorVisibleItems = VerVisibleItems = 20;
  FPosHor = FPosVer = 0;
  FMarginTop = FMarginLeft = 0;
  FBorderStyle = bsSingle;
  FiBorder = 1;
  FSkinPaintMode = vadSkin;
  FColorBase = 0xFFFFFF;
  FColorSlider = 0xFFFFFF;
  FColorButtons = clBtnFace;
  FColorBtnFrame = clBtnShadow;
  FColorThumb = 0xD2AAAA;
  FColorThumbFrame = 0x966E6E;
  FRepeatTimer = Make<TTimer>(this);
  FRepeatTimer->SetEnabled(false);
  FRepeatTimer->SetInterval(500);
  FRepeatTimer->OnTimer = [this](TObject*) { RepeatTimerTick(); };
  SetBounds(Left(), Top(), 300, 200);
  SetColor(clBtnFace);
  // Set last: Resize and the paint methods return early until then, so a Resize during this set-up
  // does no layout on half-filled fields.
  FbCreated = true;
}

void TCustomLigScrollBox::DoDestroy() {
  // Raised before the base teardown, because SetPosHor, SetPosVer and the PosFrom methods test it
  // and then leave the control alone.
  FbDestroyed = true;
  if (FRepeatTimer) FRepeatTimer->SetEnabled(false);
  TLigCustomFocusable::DoDestroy();
}

bool TCustomLigScrollBox::RepeatRunning() const { return FRepeatTimer && FRepeatTimer->Enabled(); }

int TCustomLigScrollBox::WidthReal() const { return CtWidth() - (FbVerSlider ? SliderBand : 0); }
int TCustomLigScrollBox::HeightReal() const { return CtHeight() - (FbHorSlider ? SliderBand : 0); }

// In smooth mode FCountHor is the visible length in pixels, so a vertical bar shortens the page:
// 200 becomes 182. In item mode it is the number of items, which a bar doesn't change.
int TCustomLigScrollBox::PageHor() const {
  return SmoothScrollHor ? FCountHor - (FbVerSlider ? SliderBand : 0) : FCountHor;
}
int TCustomLigScrollBox::PageVer() const {
  return SmoothScrollVer ? FCountVer - (FbHorSlider ? SliderBand : 0) : FCountVer;
}

// AReserve is the space lost to the other bar. Smooth mode compares the content length with the
// visible length in FCountHor; item mode ignores the count and compares the content's pixel extent
// with the control's own width.
bool TCustomLigScrollBox::HorNeeded(int AReserve) const {
  if (SmoothScrollHor) return FRangeX >= FCountHor - AReserve;
  return FRangeX > Width() - FMarginLeft - 2 * FiBorder - AReserve;
}

bool TCustomLigScrollBox::VerNeeded(int AReserve) const {
  if (SmoothScrollVer) return FRangeY >= FCountVer - AReserve;
  return FRangeY > Height() - FMarginTop - 2 * FiBorder - AReserve;
}

// Recomputes bar visibility and all slider coordinates from the ranges, counts, positions and
// size. It must run after a change to these and before anything paints or hit-tests the bars.
void TCustomLigScrollBox::UpdateSliders() {
  if (FInUpdateSliders) return;
  FInUpdateSliders = true;
  const bool wasHor = FbHorSlider, wasVer = FbVerSlider;
  FbVerSlider = VerNeeded(0);
  FbHorSlider = HorNeeded(0);
  // One bar can force the other by taking 18 pixels. In item mode with height 200 and border 1, a
  // FRangeY of 190 fits into 198 but not into 180, so a horizontal bar brings in the vertical one.
  // A reserve only makes a bar more likely, so one recheck of each axis is enough.
  if (FbVerSlider || FbHorSlider) {
    if (FbHorSlider) FbVerSlider = VerNeeded(SliderBand);
    if (FbVerSlider) FbHorSlider = HorNeeded(SliderBand);
  }
  FHorThumbSize = FVerThumbSize = 0;
  FHorThumbX = FVerThumbY = 0;
  const int L = CtLeft(), T = CtTop(), W = CtWidth(), H = CtHeight(), B = FiBorder;
  FHorBtnX1 = L + 1;
  FHorBtnX2 = L + WidthReal() - B - (FbVerSlider ? 14 : 16);
  FHorBtnY = T + H - B - 16;
  FVerBtnY1 = T + 1;
  FVerBtnY2 = HeightReal() - B - (FbHorSlider ? 14 : 17);
  FVerBtnX = L + W - B - 16;
  // The ramp starts one pixel after the 16-pixel button and ends one pixel before the far button.
  // With CtLeft 0, CtWidth 300, border 1 and both bars shown, the buttons stand at 1 and 267, the
  // ramp starts at 18 and is 248 long.
  FHorRampX = FHorBtnX1 + 17;
  FVerRampY = FVerBtnY1 + 17;
  if (FbHorSlider) {
    FHorRampLen = FHorBtnX2 - FHorBtnX1 - 18;
    // The thumb is to the ramp as the page is to the whole: ramp 248, page 182 and range 400 give
    // 112. The product is taken in 64 bits because a long range times the ramp can exceed an int.
    if (SmoothScrollHor)
      FHorThumbSize = FRangeX > 0 ? int(qint64(FHorRampLen) * PageHor() / FRangeX) : FHorRampLen;
    else
      FHorThumbSize = FCountHor > 0 ? int(qint64(FHorRampLen) * HorVisibleItems / FCountHor) : FHorRampLen;
    // Keeps the thumb large enough to grab when the content is very long.
    FHorThumbSize = std::max(FHorThumbSize, 10);
    // Smooth mode scales the position over the whole ramp, as the thumb's length already stands
    // for the page: position 100 of 400 on a ramp of 248 gives 62 past the start. Item mode scales
    // over the free travel, ramp minus thumb.
    if (SmoothScrollHor)
      FHorThumbX = FRangeX > 0 ? int(qint64(FPosHor) * FHorRampLen / FRangeX) + FHorRampX : FHorRampX;
    else
      FHorThumbX = FCountHor > 0 ? int(qint64(FHorRampLen - FHorThumbSize) * FPosHor / FCountHor) + FHorRampX
                                 : FHorRampX;
    FHorThumbX = std::max(FHorThumbX, 0);
  }
  if (FbVerSlider) {
    FVerRampLen = FVerBtnY2 - FVerBtnY1 - 18;
    if (SmoothScrollVer)
      FVerThumbSize = FRangeY > 0 ? int(qint64(FVerRampLen) * PageVer() / FRangeY) : FVerRampLen;
    else
      FVerThumbSize = FCountVer > 0 ? int(qint64(FVerRampLen) * VerVisibleItems / FCountVer) : FVerRampLen;
    FVerThumbSize = std::max(FVerThumbSize, 10);
    if (SmoothScrollVer) {
      FVerThumbY = FRangeY > 0 ? int(qint64(FPosVer) * FVerRampLen / FRangeY) + FVerRampY : FVerRampY;
    } else {
      // In cursor mode the position may be any item, so it is scaled by the full count. Otherwise
      // it is the first visible row, whose last value is count minus visible: with 150 items and
      // 20 visible, position 130 puts the thumb exactly at the end.
      const int div = VerScrollMode == vsmCursor ? FCountVer : FCountVer - VerVisibleItems;
      FVerThumbY = div != 0 ? int(qint64(FVerRampLen - FVerThumbSize) * FPosVer / div) + FVerRampY : FVerRampY;
    }
    FVerThumbY = std::max(FVerThumbY, 0);
  }
  ClampThumbs(true);
  // Cleared before Resize, which calls back into this method; that inner run must do the layout
  // for the new size. It ends there once the flags no longer change.
  FInUpdateSliders = false;
  if (wasHor != FbHorSlider || wasVer != FbVerSlider) {
    Resize();
    Invalidate();
  }
}

// Keeps both thumbs on their ramps. ASnap also pushes an item-mode thumb to the very end at the
// last item, since the scaling falls just short: a travel of 129 at position 149 of 150 gives 128.
// Dragging passes false, or a thumb pulled away from the last item would jump back while the
// position is still the old one.
void TCustomLigScrollBox::ClampThumbs(bool ASnap) {
  if (FHorThumbX < FHorRampX) FHorThumbX = FHorRampX;
  // The far end is checked after the near one and wins, so a thumb longer than its ramp sticks out
  // at the near end.
  if (FHorThumbX + FHorThumbSize > FHorRampX + FHorRampLen ||
      (ASnap && !SmoothScrollHor && FPosHor + 1 >= PageHor()))
    FHorThumbX = FHorRampX + FHorRampLen - FHorThumbSize;
  if (FVerThumbY < FVerRampY) FVerThumbY = FVerRampY;
  if (FVerThumbY + FVerThumbSize > FVerRampY + FVerRampLen ||
      (ASnap && !SmoothScrollVer && FPosVer + 1 >= PageVer()))
    FVerThumbY = FVerRampY + FVerRampLen - FVerThumbSize;
}

// Brings both positions into range by writing the fields directly, so no position event is raised
// here. Smooth mode allows one pixel past the last full page: range 400 and page 182 give at most
// 219.
void TCustomLigScrollBox::CutPositions() {
  if (SmoothScrollHor) {
    FPosHor = std::max(0, std::min(FPosHor, FRangeX - PageHor() + 1));
  } else if (FbHorSlider && FPosHor >= FCountHor) {
    FPosHor = FCountHor - 1;
  }
  if (SmoothScrollVer) {
    FPosVer = std::max(0, std::min(FPosVer, FRangeY - PageVer() + 1));
  } else if (FbVerSlider) {
    if (VerScrollMode == vsmCursor) {
      if (FPosVer > FCountVer) FPosVer = FCountVer - 1;
    } else {
      // Negative when fewer items exist than fit, such as 15 with 20 visible; the final max turns
      // that -5 into 0.
      FPosVer = std::min(FPosVer, FCountVer - VerVisibleItems);
    }
  }
  FPosHor = std::max(FPosHor, 0);
  FPosVer = std::max(FPosVer, 0);
}

void TCustomLigScrollBox::SetAll(int ARangeX, int ARangeY, int ACountHor, int ACountVer) {
  FRangeX = ARangeX;
  FRangeY = ARangeY;
  FCountHor = ACountHor;
  FCountVer = ACountVer;
  // Goes before CutPositions, which reads the bar flags both directly and through PageHor and
  // PageVer.
  UpdateSliders();
  CutPositions();
  Invalidate();
}

void TCustomLigScrollBox::SetVer(int ARangeY, int ACountVer) {
  FRangeY = ARangeY;
  FCountVer = ACountVer;
  UpdateSliders();
  CutPositions();
  Invalidate();
}

void TCustomLigScrollBox::SetPosHor(int AValue) {
  if (FbDestroyed || Destroying()) return;
  AValue = std::max(AValue, 0);
  // Compares the value before it is cut to the range. Asking for 300 while already at the last
  // position 219 therefore still raises the event, with 219.
  if (AValue == FPosHor) return;
  FPosHor = AValue;
  CutPositions();
  DoPosHorChanged();
  // The event handler may have started tearing the control down, so the state is tested again
  // before the layout is touched.
  if (FbDestroyed || Destroying()) return;
  UpdateSliders();
  Invalidate();
}

void TCustomLigScrollBox::SetPosVer(int AValue) {
  if (FbDestroyed || Destroying()) return;
  AValue = std::max(AValue, 0);
  if (AValue == FPosVer) return;
  FPosVer = AValue;
  CutPositions();
  DoPosVerChanged();
  if (FbDestroyed || Destroying()) return;
  UpdateSliders();
  Invalidate();
}

void TCustomLigScrollBox::SetRangeX(int AValue) {
  AValue = std::max(AValue, 1);
  if (AValue == FRangeX) return;
  FRangeX = AValue;
  UpdateSliders();
  Invalidate();
}

void TCustomLigScrollBox::SetRangeY(int AValue) {
  AValue = std::max(AValue, 1);
  if (AValue == FRangeY) return;
  FRangeY = AValue;
  UpdateSliders();
  Invalidate();
}

void TCustomLigScrollBox::SetCountHor(int AValue) {
  AValue = std::max(AValue, 1);
  if (AValue == FCountHor) return;
  FCountHor = AValue;
  // Moves the position to the new last item before the layout, so the thumb is computed from a
  // valid index. No event is raised for this change.
  if (FPosHor >= FCountHor) FPosHor = FCountHor - 1;
  UpdateSliders();
  Invalidate();
}

void TCustomLigScrollBox::SetCountVer(int AValue) {
  AValue = std::max(AValue, 1);
  if (AValue == FCountVer) return;
  FCountVer = AValue;
  if (FPosVer >= FCountVer) FPosVer = FCountVer - 1;
  UpdateSliders();
  Invalidate();
}

void TCustomLigScrollBox::SetBorderStyle(TBorderStyle AValue) {
  if (AValue == FBorderStyle) return;
  FBorderStyle = AValue;
  FiBorder = AValue == bsSingle ? 1 : 0;
  if (FbCreated) Invalidate();
}

void TCustomLigScrollBox::DoPosHorChanged() {
  if (OnPosHorChanged) OnPosHorChanged(this, FPosHor);
}

void TCustomLigScrollBox::DoPosVerChanged() {
  if (OnPosVerChanged) OnPosVerChanged(this, FPosVer);
}

// ---------------------------------------------------------------- mouse

void TCustomLigScrollBox::HitTest(int X, int Y) {
  auto inSquare = [&](int AX, int AY) { return X >= AX && X < AX + ButtonSize && Y >= AY && Y < AY + ButtonSize; };
  if (FbHorSlider) {
    if (inSquare(FHorBtnX1, FHorBtnY)) FLastButton = 0;
    if (inSquare(FHorBtnX2, FHorBtnY)) FLastButton = 1;
  }
  if (FbVerSlider) {
    if (inSquare(FVerBtnX, FVerBtnY1)) FLastButton = 2;
    if (inSquare(FVerBtnX, FVerBtnY2)) FLastButton = 3;
  }
  // While the repeat timer runs, a thumb that arrives under the pointer isn't grabbed. It just
  // yields -1, which makes the next tick stop the repeat instead of turning it into a drag.
  const bool timer = RepeatRunning();
  if (FbHorSlider && Y >= FHorBtnY && Y < FHorBtnY + ButtonSize && X >= FHorThumbX &&
      X < FHorThumbX + FHorThumbSize) {
    if (!timer) {
      // Remembers where inside the thumb it was caught, so that its edge doesn't jump to the
      // pointer on the first move.
      FHorThumbDiff = X - FHorThumbX;
      FHorThumbDragged = true;
    }
    FLastButton = -1;
    return;
  }
  if (FbVerSlider && X >= FVerBtnX && X < FVerBtnX + ButtonSize && Y >= FVerThumbY &&
      Y < FVerThumbY + FVerThumbSize) {
    if (!timer) {
      FVerThumbDiff = Y - FVerThumbY;
      FVerThumbDragged = true;
    }
    FLastButton = -1;
    return;
  }
  const int bottom = Height() - FiBorder, right = Width() - FiBorder;
  if (FbHorSlider && Y >= FHorBtnY && Y < bottom) {
    if (X >= FHorRampX && X <= FHorThumbX - 1) FLastButton = 10;
    if (X >= FHorThumbX + FHorThumbSize + 1 && X <= FHorBtnX2 - 1) FLastButton = 11;
  }
  if (FbVerSlider && X >= FVerBtnX && X < right) {
    if (Y >= FVerRampY && Y <= FVerThumbY - 1) FLastButton = 12;
    if (Y >= FVerThumbY + FVerThumbSize + 1 && Y <= FVerBtnY2 - 1) FLastButton = 13;
  }
  // Starts the auto-repeat but makes no step itself; MouseDown steps at once and the timer
  // continues.
  if (FLastButton >= 0 && FRepeatTimer && !FRepeatTimer->Enabled()) FRepeatTimer->SetEnabled(true);
}

// The last digit of the code gives the direction and the tens give the step size. Code 12 means up
// by LongStepVer, so position 50 with a long step of 20 goes to 30. SliderChanging is true while
// the position event runs.
void TCustomLigScrollBox::Step() {
  if (FLastButton < 0) return;
  const bool longStep = FLastButton >= 10;
  SliderChanging = true;
  switch (FLastButton % 10) {
    case 0: SetPosHor(FPosHor - (longStep ? LongStepHor : StepHor)); break;
    case 1: SetPosHor(FPosHor + (longStep ? LongStepHor : StepHor)); break;
    case 2: SetPosVer(FPosVer - (longStep ? LongStepVer : StepVer)); break;
    case 3: SetPosVer(FPosVer + (longStep ? LongStepVer : StepVer)); break;
    default: break;
  }
  SliderChanging = false;
}

void TCustomLigScrollBox::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // Points on the bars don't reach the base handler, so a click on a slider isn't taken for a
  // click on the content; MouseMove and MouseUp split the same way.
  if (X < WidthReal() && Y < HeightReal())
    TLigCustomFocusable::MouseDown(Button, Shift, X, Y);
  else
    UpdateMouseDown(Button, X, Y);
  FLastButton = -1;
  if (Button != mbLeft) return;
  // Restores the longer first delay, as the ticks of an earlier repeat left the interval at 100.
  if (FRepeatTimer) FRepeatTimer->SetInterval(500);
  HitTest(X, Y);
  Step();
}

void TCustomLigScrollBox::RepeatTimerTick() {
  if (!FRepeatTimer) return;
  FRepeatTimer->SetInterval(100);
  FLastButton = -1;
  // Tests the current pointer position afresh on each tick, so paging stops when the thumb reaches
  // the pointer or the pointer leaves the bar.
  HitTest(MouseX(), MouseY());
  if (FLastButton < 0) {
    FRepeatTimer->SetEnabled(false);
    return;
  }
  Step();
}

// Reverses the thumb formula of UpdateSliders: in smooth mode a thumb 62 pixels along a ramp of
// 248 with range 400 gives 100. A zero ramp or zero free travel would divide by zero, so it gives
// position 0.
void TCustomLigScrollBox::PosFromHorThumb() {
  if (FbDestroyed || Destroying()) return;
  int pos = 0;
  if (SmoothScrollHor) {
    pos = FHorRampLen != 0 ? int(qint64(FRangeX) * (FHorThumbX - FHorRampX) / FHorRampLen) : 0;
  } else {
    pos = FHorRampLen != FHorThumbSize
              ? int(qint64(FHorThumbX - FHorRampX) * FCountHor / (FHorRampLen - FHorThumbSize))
              : 0;
  }
  SliderChanging = true;
  SetPosHor(pos);
  SliderChanging = false;
}

void TCustomLigScrollBox::PosFromVerThumb() {
  if (FbDestroyed || Destroying()) return;
  int pos = 0;
  if (SmoothScrollVer) {
    pos = FVerRampLen != 0 ? int(qint64(FRangeY) * (FVerThumbY - FVerRampY) / FVerRampLen) : 0;
  } else if (FVerRampLen != FVerThumbSize) {
    // Must use the same divisor as UpdateSliders for each mode, or the thumb and the position
    // would drift apart. Both ways truncate, so a round trip may lose an item: with ramp 148,
    // thumb 19 and 150 items, position 75 is drawn 64 pixels along and reads back as 74.
    const int count = VerScrollMode == vsmFirstVisible ? FCountVer - VerVisibleItems : FCountVer;
    pos = int(qint64(FVerThumbY - FVerRampY) * count / (FVerRampLen - FVerThumbSize));
  }
  SliderChanging = true;
  SetPosVer(pos);
  SliderChanging = false;
}

void TCustomLigScrollBox::MouseMove(TShiftState Shift, int X, int Y) {
  if (X < WidthReal() && Y < HeightReal())
    TLigCustomFocusable::MouseMove(Shift, X, Y);
  else
    UpdateMousePos(X, Y);
  if (FHorThumbDragged) {
    const int old = FHorThumbX;
    FHorThumbX = X - FHorThumbDiff;
    ClampThumbs(false);
    if (FHorThumbX != old) {
      if (TrackScrollHor) {
        // SetPosHor recomputes the thumb from the rounded position, so the dragged place is put
        // back afterwards to keep the thumb under the pointer.
        const int thumb = FHorThumbX;
        PosFromHorThumb();
        FHorThumbX = thumb;
      }
      Invalidate();
    }
  } else if (FVerThumbDragged) {
    const int old = FVerThumbY;
    FVerThumbY = Y - FVerThumbDiff;
    ClampThumbs(false);
    if (FVerThumbY != old) {
      if (TrackScrollVer) {
        const int thumb = FVerThumbY;
        PosFromVerThumb();
        FVerThumbY = thumb;
      }
      Invalidate();
    }
  } else if (Shift.Contains(ssLeft)) {
    // With the button held outside a drag, moving back onto a button or ramp restarts a repeat
    // that a tick had stopped.
    FLastButton = -1;
    HitTest(X, Y);
  }
}

void TCustomLigScrollBox::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (FRepeatTimer) FRepeatTimer->SetEnabled(false);
  if (X < WidthReal() && Y < HeightReal())
    TLigCustomFocusable::MouseUp(Button, Shift, X, Y);
  else
    UpdateMouseUp(Button, X, Y);
  // Applies the final thumb place; with TrackScrollHor off, this is where a drag first changes the
  // position. The thumb then stays where it was dropped until the next layout.
  if (FHorThumbDragged) {
    const int thumb = FHorThumbX;
    FHorThumbDragged = false;
    PosFromHorThumb();
    FHorThumbX = thumb;
  }
  if (FVerThumbDragged) {
    const int thumb = FVerThumbY;
    FVerThumbDragged = false;
    PosFromVerThumb();
    FVerThumbY = thumb;
  }
  FHorThumbDragged = FVerThumbDragged = false;
  FLastButton = -1;
}

void TCustomLigScrollBox::Resize() {
  TLigCustomFocusable::Resize();
  if (!FbCreated) return;
  UpdateSliders();
  Invalidate();
}

// ---------------------------------------------------------------- colours

TColor TCustomLigScrollBox::ColorBase() const {
  return FSkinPaintMode == vadIndependent ? FColorBase : SkinSettings().GridBase;
}
TColor TCustomLigScrollBox::ColorSlider() const {
  return FSkinPaintMode == vadIndependent ? FColorSlider : SkinSettings().GridSlider;
}
TColor TCustomLigScrollBox::ColorButtons() const {
  return FSkinPaintMode == vadIndependent ? FColorButtons : SkinSettings().GridSliderShade1;
}
TColor TCustomLigScrollBox::ColorBtnFrame() const {
  return FSkinPaintMode == vadIndependent ? FColorBtnFrame : SkinSettings().GridSliderShade2;
}
TColor TCustomLigScrollBox::ColorThumb() const {
  return FSkinPaintMode == vadIndependent ? FColorThumb : SkinSettings().GridSliderShade3;
}
TColor TCustomLigScrollBox::ColorThumbFrame() const {
  return FSkinPaintMode == vadIndependent ? FColorThumbFrame : AdjustColor(SkinSettings().GridSliderShade3, -50);
}

namespace {
// Repaints only on a real change. In the skin modes the stored colour isn't shown, and choosing
// vadSkin overwrites most of these fields.
void SetColorField(TCustomLigScrollBox* ABox, TColor& AField, TColor AValue) {
  if (AField == AValue) return;
  AField = AValue;
  ABox->Invalidate();
}
}  // namespace

void TCustomLigScrollBox::SetColorBase(TColor A) { SetColorField(this, FColorBase, A); }
void TCustomLigScrollBox::SetColorSlider(TColor A) { SetColorField(this, FColorSlider, A); }
void TCustomLigScrollBox::SetColorButtons(TColor A) { SetColorField(this, FColorButtons, A); }
void TCustomLigScrollBox::SetColorBtnFrame(TColor A) { SetColorField(this, FColorBtnFrame, A); }
void TCustomLigScrollBox::SetColorThumb(TColor A) { SetColorField(this, FColorThumb, A); }
void TCustomLigScrollBox::SetColorThumbFrame(TColor A) { SetColorField(this, FColorThumbFrame, A); }

void TCustomLigScrollBox::SetSkinPaintMode(TSkinPaintMode AValue) {
  FSkinPaintMode = AValue;
  // Copies the skin colours into the fields, so a later switch to vadIndependent starts from them.
  if (AValue == vadSkin) {
    const TSkinSettings& s = SkinSettings();
    FColorBase = s.GridBase;
    FColorSlider = s.GridSlider;
    FColorButtons = s.GridSliderShade1;
    FColorBtnFrame = s.GridSliderShade2;
    FColorThumb = s.GridSliderShade3;
  }
  Invalidate();
}

// ---------------------------------------------------------------- painting

void TCustomLigScrollBox::DoPaint() {
  if (Loading() || !FbCreated || IsFormCreating()) return;
  TCanvas& c = Canvas();
  c.Brush().SetStyle(bsSolid);
  c.Brush().SetColor(ColorBase());
  // Neither slider paints the corner where the two bars meet, so it is filled here. The brush is
  // then put back to the base colour.
  if (FbHorSlider && FbVerSlider) {
    c.Brush().SetColor(ColorSlider());
    c.FillRect(Rect(CtLeft() + CtWidth() - 16, CtTop() + CtHeight() - 16, CtLeft() + CtWidth() - FiBorder,
                    CtTop() + CtHeight() - FiBorder));
    c.Brush().SetColor(ColorBase());
  }
}

namespace {
// The square matches ButtonSize, which HitTest uses; change both together, or clicks and drawing
// will disagree.
void DrawButton(TCanvas& c, int X, int Y, TColor AFace, TColor AFrame) {
  c.Brush().SetColor(AFace);
  c.FillRect(Rect(X, Y, X + 16, Y + 16));
  c.Brush().SetColor(AFrame);
  c.FrameRect(Rect(X, Y, X + 16, Y + 16));
}
}  // namespace

void TCustomLigScrollBox::PaintHorSlider() {
  if (!FbHorSlider) return;
  TCanvas& c = Canvas();
  c.Pen().SetWidth(1);
  c.Brush().SetStyle(bsSolid);
  const TColor slider = ColorSlider();
  c.Pen().SetColor(AdjustColor(slider, -25));
  c.MoveTo(CtLeft(), FHorBtnY - 1);
  c.LineTo(CtLeft() + WidthReal(), FHorBtnY - 1);
  c.Brush().SetColor(AdjustColor(slider, 20));
  c.FillRect(Rect(FHorRampX, FHorBtnY, FHorRampX + FHorRampLen, FHorBtnY + 16));
  DrawButton(c, FHorBtnX1, FHorBtnY, ColorButtons(), ColorBtnFrame());
  DrawButton(c, FHorBtnX2, FHorBtnY, ColorButtons(), ColorBtnFrame());
  c.Pen().SetColor(clBlack);
  // Each arrow is four lines growing from the tip: the first spans 8 to 9 and the last 5 to 12.
  // The left one widens to the right, the right one to the left.
  for (int i = 0; i < 4; ++i) {
    c.MoveTo(FHorBtnX1 + 6 + i, FHorBtnY + 8 - i);
    c.LineTo(FHorBtnX1 + 6 + i, FHorBtnY + 9 + i);
    c.MoveTo(FHorBtnX2 + 9 - i, FHorBtnY + 8 - i);
    c.LineTo(FHorBtnX2 + 9 - i, FHorBtnY + 9 + i);
  }
  const TColor thumb = ColorThumb();
  c.Brush().SetColor(thumb);
  c.FillRect(Rect(FHorThumbX, FHorBtnY, FHorThumbX + FHorThumbSize, FHorBtnY + 16));
  const int mid = FHorThumbX + FHorThumbSize / 2;
  // Grip marks: lines of one shade at odd offsets and of the other at even ones, filling eight
  // columns from mid-3 to mid+4. On the smallest thumb of 10 the last column falls on the edge,
  // where the frame drawn afterwards covers it.
  for (int d : {-3, -1, 1, 3}) {
    c.Pen().SetColor(AdjustColor(thumb, 80));
    c.MoveTo(mid + d, FHorBtnY + 4);
    c.LineTo(mid + d, FHorBtnY + 12);
  }
  for (int d : {-2, 0, 2, 4}) {
    c.Pen().SetColor(AdjustColor(thumb, -80));
    c.MoveTo(mid + d, FHorBtnY + 4);
    c.LineTo(mid + d, FHorBtnY + 12);
  }
  c.Brush().SetColor(AdjustColor(thumb, -80));
  c.FrameRect(Rect(FHorThumbX, FHorBtnY, FHorThumbX + FHorThumbSize, FHorBtnY + 16));
}

// The horizontal slider turned by 90 degrees. The thumb is painted after the ramp it lies on, and
// its frame last, over the grip marks.
void TCustomLigScrollBox::PaintVerSlider() {
  if (!FbVerSlider) return;
  TCanvas& c = Canvas();
  c.Pen().SetWidth(1);
  c.Brush().SetStyle(bsSolid);
  const TColor slider = ColorSlider();
  c.Pen().SetColor(AdjustColor(slider, -25));
  c.MoveTo(FVerBtnX - 1, CtTop());
  c.LineTo(FVerBtnX - 1, CtTop() + HeightReal());
  c.Brush().SetColor(AdjustColor(slider, 20));
  c.FillRect(Rect(FVerBtnX, FVerRampY, FVerBtnX + 16, FVerRampY + FVerRampLen));
  DrawButton(c, FVerBtnX, FVerBtnY1, ColorButtons(), ColorBtnFrame());
  DrawButton(c, FVerBtnX, FVerBtnY2, ColorButtons(), ColorBtnFrame());
  c.Pen().SetColor(clBlack);
  for (int i = 0; i < 4; ++i) {
    c.MoveTo(FVerBtnX + 8 - i, FVerBtnY1 + 6 + i);
    c.LineTo(FVerBtnX + 9 + i, FVerBtnY1 + 6 + i);
    c.MoveTo(FVerBtnX + 8 - i, FVerBtnY2 + 9 - i);
    c.LineTo(FVerBtnX + 9 + i, FVerBtnY2 + 9 - i);
  }
  const TColor thumb = ColorThumb();
  c.Brush().SetColor(thumb);
  c.FillRect(Rect(FVerBtnX, FVerThumbY, FVerBtnX + 16, FVerThumbY + FVerThumbSize));
  const int mid = FVerThumbY + FVerThumbSize / 2;
  for (int d : {-3, -1, 1, 3}) {
    c.Pen().SetColor(AdjustColor(thumb, 80));
    c.MoveTo(FVerBtnX + 4, mid + d);
    c.LineTo(FVerBtnX + 12, mid + d);
  }
  for (int d : {-2, 0, 2, 4}) {
    c.Pen().SetColor(AdjustColor(thumb, -80));
    c.MoveTo(FVerBtnX + 4, mid + d);
    c.LineTo(FVerBtnX + 12, mid + d);
  }
  c.Brush().SetColor(AdjustColor(thumb, -80));
  c.FrameRect(Rect(FVerBtnX, FVerThumbY, FVerBtnX + 16, FVerThumbY + FVerThumbSize));
}

void TCustomLigScrollBox::DoAfterPaint() {
  if (Loading() || !FbCreated) return;
  PaintHorSlider();
  PaintVerSlider();
  // Drawn after the sliders, so that the border stays unbroken where they touch the edge.
  if (FBorderStyle == bsSingle) {
    TCanvas& c = Canvas();
    c.Brush().SetColor(clBlack);
    c.FrameRect(Rect(CtLeft(), CtTop(), CtRight() + 1, CtBottom() + 1));
  }
  TLigCustomFocusable::DoAfterPaint();
}
