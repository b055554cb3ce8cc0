/*
 * Implements a push button that paints its own gradient face, caption, glyph and frames, and turns
 * mouse, keyboard and window key presses into clicks. The mouse handlers set the pressed state,
 * which the layout functions add to their positions and the painting uses to darken the face and
 * pick a glyph image. The setters change a field and invalidate, so the new look appears at the
 * next paint. Clicks from the handlers here go through Click, which refuses to run while an
 * earlier click is still in progress.
 */
#include "Components/edits/LigBitBtn.h"

#include "Components/colour/LibColors.h"
#include "Components/edits/LibGraph.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/Timers.h"

namespace {
// The skin prepares its shared glyphs through the buttons' routine.
struct TInstallPrepare {
  // Runs during static initialisation, so the routine is registered without a call from elsewhere.
  // The image count is dropped because the skin's callback passes only a bitmap.
  TInstallPrepare() {
    SetPrepareGlyphProc([](TBitmap& AGlyph) {
      int n = 0;
      PrepareGlyph(AGlyph, n);
    });
  }
} GInstallPrepare;
}  // namespace

TLigBitBtn::TLigBitBtn(TComponent* AOwner) : TLigCustomFocusable(AOwner) {}

void TLigBitBtn::DoCreate() {
  TLigCustomFocusable::DoCreate();
  EnterAsTab = false;
  // A button shows its hint as a tooltip whenever it has one.
  SetShowHint(true);
  // White doubles as the marker for "use the skin's colours" in PaintButton, so a new button
  // follows the skin until another colour is set.
  SetColor(TColor(0xFFFFFF));
  SetBounds(Left(), Top(), 120, 33);
  FCtWidth = 120;
  FCtHeight = 33;
}

void TLigBitBtn::SetDefault(bool AValue) {
  FDefault = AValue;
  Invalidate();
}

void TLigBitBtn::SetSpacing(int AValue) {
  FSpacing = AValue;
  Invalidate();
}

// The two shared kinds return the skin's own bitmap by reference; only the custom kind uses the
// button's FGlyph.
const TBitmap& TLigBitBtn::Glyph() const {
  if (FGlyphKind == gkOK) return SkinSettings().GlyphOK;
  if (FGlyphKind == gkCancel) return SkinSettings().GlyphCancel;
  return FGlyph;
}

void TLigBitBtn::SetGlyph(const TBitmap& AValue) {
  FGlyph.Assign(AValue);
  // While loading, or when the bitmap is empty, the kind and image count stay as they are.
  if (!Loading() && !FGlyph.Empty()) {
    FGlyphKind = gkCustom;
    GlyphChanged();
  }
  Invalidate();
}

void TLigBitBtn::GlyphChanged() { PrepareGlyph(FGlyph, FNumGlyphs); }

void TLigBitBtn::SetGlyphKind(TGlyphKind AValue) {
  FGlyphKind = AValue;
  if (AValue != gkCustom) {
    FGlyph = TBitmap();
    const TBitmap& shared = Glyph();
    int n = 0;
    // Images sit side by side and are taken to be about square. A strip 72 wide and 19 high gives
    // 72 / 18 = 4 images; a result outside 1 to 4 counts as a single image.
    if (!shared.Empty() && shared.Height() > 7) n = shared.Width() / (shared.Height() - 1);
    if (n <= 0 || n > 4) n = 1;
    FNumGlyphs = n;
  }
  Invalidate();
}

void TLigBitBtn::SetNumGlyphs(int AValue) {
  FNumGlyphs = AValue;
  Invalidate();
}

void TLigBitBtn::SetDown(bool AValue) {
  FDown = AValue;
  Invalidate();
}

void TLigBitBtn::SetButtonDown(bool AValue) {
  const int v = AValue ? 1 : 0;
  // MouseMove calls this for every move with the left button held, so an unchanged state must not
  // cause a repaint.
  if (v == FButtonDown) return;
  FButtonDown = v;
  Invalidate();
}

// Returns the upper-case character after the first single "&". A doubled "&&" is a literal sign
// and is skipped whole, so "A && B &Close" gives C. A trailing "&" is ignored, and 10000 lies
// above the virtual key codes, so it matches no key.
Word TLigBitBtn::GetShortcutKey() const {
  const QString c = Caption();
  for (int i = 0; i + 1 < c.size(); ++i) {
    if (c[i] != u'&') continue;
    if (c[i + 1] == u'&') {
      ++i;
      continue;
    }
    return Word(c[i + 1].toUpper().unicode());
  }
  return 10000;
}

// ---------------------------------------------------------------- layout

int TLigBitBtn::GetGlyphLeft(int W) const {
  // Glyph and caption are centred as one block. With a content width of 120, a glyph span of 20
  // and a caption of 51, the left edge is (120 - 70) / 2 = 25, or 26 while pressed; the caption
  // then starts at 45.
  if (W <= 0) W = TrueCaptionWidth();
  return (CtWidth() - (GlyphSpan() + W - 1)) / 2 + FButtonDown;
}

int TLigBitBtn::GetCaptionLeft(int W) const { return TLigBitBtn::GetGlyphLeft(W) + GlyphSpan(); }

int TLigBitBtn::GetCaptionTop() const { return (CtHeight() - GetLineHeight()) / 2 + FButtonDown + 1; }

int TLigBitBtn::GetGlyphTop() const { return (CtHeight() - Glyph().Height()) / 2 + FButtonDown; }

// ---------------------------------------------------------------- painting

bool TLigBitBtn::PointerOverContent() const { return MouseInControl() && CtMouseOver(); }

// Disabled wins over every other state. The hover image exists only in strips of exactly three,
// the pressed image only in longer ones; other cases use image 0.
int TLigBitBtn::GlyphIndex() const {
  if (!Enabled()) return 1;
  if (PointerOverContent() && FNumGlyphs == 3) return 2;
  if ((FDown || FButtonDown) && FNumGlyphs > 3) return 3;
  return 0;
}

void TLigBitBtn::DoPaint() {
  if (Visible()) PaintButton();
}

void TLigBitBtn::PaintButton() {
  TCanvas& c = Canvas();
  TColor top, bottom;
  if (Color() == TColor(0xFFFFFF)) {
    top = SkinSettings().ButtonColor1;
    bottom = SkinSettings().ButtonColor2;
  } else {
    top = ColorToRGB(Color());
    bottom = AdjustColorRGB(top, -19, -25, -28);
  }
  if (FDown || FButtonDown) {
    top = AdjustColor(top, -12);
    bottom = AdjustColor(bottom, -12);
  }
  const TRect face = Rect(CtLeft() + 1, CtTop() + 1, CtRight(), CtBottom());
  DrawGradientVertical(c, face, top, bottom);
  // Measured once and passed to both position functions, so caption and glyph are placed from the
  // same width.
  const int w = TrueCaptionWidth();
  DrawCaptionText(Rect(CtLeft() + GetCaptionLeft(w), CtTop() + GetCaptionTop(), CtRight() - 1,
                       CtTop() + GetCaptionTop() + GetLineHeight()),
                  top, true, nullptr);
  if (HasGlyph()) {
    // A failure while drawing the glyph is swallowed so that the frames below are still painted.
    try {
      DrawGlyphImage(&c, CtLeft() + GetGlyphLeft(w), CtTop() + GetGlyphTop(), &Glyph(), FNumGlyphs, GlyphIndex());
    } catch (...) {
    }
  }
  const bool hovered = PointerOverContent() && Enabled();
  if (Focused() || hovered || FDefault) {
    const TRect inner = Rect(face.Left, face.Top, face.Right - 1, face.Bottom - 1);
    // Hover colours take precedence over those for focus and default, but a focused button still
    // gets its focus rectangle.
    if (hovered)
      DrawGradientFrame(c, inner, 2, RGB(231, 150, 0), RGB(255, 243, 206));
    else
      DrawGradientFrame(c, inner, 2, RGB(109, 132, 239), RGB(206, 231, 255));
    if (Focused()) {
      c.Pen().SetColor(clBlack);
      c.Brush().SetColor(clWhite);
      c.DrawFocusRect(Rect(CtLeft() + 3, CtTop() + 3, CtRight() - 2, CtBottom() - 2));
    }
  }
  DrawRoundedFrame(c, Rect(CtLeft(), CtTop(), CtRight() + 1, CtBottom() + 1), RGB(0, 60, 115), RGB(123, 150, 173));
}

// ---------------------------------------------------------------- input

void TLigBitBtn::DoMouseEnter() {
  TLigCustomFocusable::DoMouseEnter();
  if (Enabled()) Invalidate();
}

void TLigBitBtn::DoMouseLeave() {
  TLigCustomFocusable::DoMouseLeave();
  if (Enabled()) Invalidate();
}

void TLigBitBtn::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TLigCustomFocusable::MouseDown(Button, Shift, X, Y);
  if (Button == mbLeft && Enabled() && CtMouseOver()) SetButtonDown(true);
}

void TLigBitBtn::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // The pressed look ends before the base class handles the release, wherever the pointer is.
  if (Button == mbLeft) SetButtonDown(false);
  TLigCustomFocusable::MouseUp(Button, Shift, X, Y);
}

void TLigBitBtn::MouseMove(TShiftState Shift, int X, int Y) {
  const bool was = CtMouseOver();
  TLigCustomFocusable::MouseMove(Shift, X, Y);
  // Dragging off the button with the left button held releases the look, and dragging back presses
  // it again.
  if (MouseBtnLeft() && Enabled()) SetButtonDown(CtMouseOver());
  if (was != CtMouseOver() && Enabled()) Invalidate();
}

void TLigBitBtn::KeyDown(Word& Key, TShiftState Shift) {
  if (Key == VK_RETURN || Key == VK_SPACE) {
    if (Enabled() && Visible()) Click();
    return;
  }
  if (Shift.Contains(ssAlt) && !Shift.Contains(ssCtrl) && Key == GetShortcutKey()) {
    if (Enabled() && Visible()) {
      // Marks this key press as already handled, so a PressButton that follows it does not click a
      // second time; KeyUp clears the mark.
      FAcceleratorClicked = true;
      Click();
    } else {
      TLigCustomFocusable::KeyDown(Key, Shift);
    }
  }
}

void TLigBitBtn::KeyUp(Word& Key, TShiftState Shift) {
  FAcceleratorClicked = false;
  TLigCustomFocusable::KeyUp(Key, Shift);
}

void TLigBitBtn::PressButton() {
  if (FAcceleratorClicked) {
    FAcceleratorClicked = false;
    return;
  }
  if (!Enabled() || !Visible()) return;
  // The window's key press shows the button pressed for a moment first.
  TWeakRef<TLigBitBtn> self(this);
  const bool wasDown = ButtonDown();
  SetButtonDown(true);
  // Paints at once, because Sleep blocks the thread and a merely invalidated button would not show
  // as pressed in time.
  Repaint();
  Sleep(PressedLookMs);
  if (!self) return;
  Click();
  // A tool button keeps its pressed look through Click; this one was the
  // window's, so it goes again (a mouse press in progress keeps its own).
  if (self && IsToolButton() && !wasDown) SetButtonDown(false);
}

void TLigBitBtn::Click() {
  // A click raised from inside the handler, for example by a nested message loop, is ignored.
  if (FBlockClick) return;
  if (!IsToolButton()) SetButtonDown(false);
  // The form gets its result before the base Click runs, so code run by that call can still change
  // it.
  if (ModalResult != mrNone)
    if (TCustomForm* form = GetParentForm(this)) form->SetModalResult(ModalResult);
  if (OnClick) SetCtMouseOver(false);
  // The guard is lifted whatever the handler does.
  FBlockClick = true;
  struct TClear {
    bool& F;
    ~TClear() { F = false; }
  } clear{FBlockClick};
  DoClickSound();
  TLigCustomFocusable::Click();
}
