#pragma once
// TLigBitBtn: the library's push button, an owner-drawn focusable control
// with a gradient face, an optional glyph of up to four images (normal,
// disabled, hot, down), a hover and focus frame and a pressed look.

#include "Components/controls/LigControls.h"
#include "Components/controls/LigForm.h"
#include "platform/ui/Forms.h"

enum TGlyphKind { gkCustom, gkOK, gkCancel };

class TLigBitBtn : public TLigCustomFocusable, public ILigButton {
public:
  explicit TLigBitBtn(TComponent* AOwner);
  QString ClassName() const override { return QStringLiteral("TLigBitBtn"); }

  bool Default() const { return FDefault; }
  void SetDefault(bool AValue);
  bool Cancel = false;
  // The gap between glyph and caption; 0 without a caption.
  int Spacing() const { return Caption().isEmpty() ? 0 : FSpacing; }
  void SetSpacing(int AValue);
  TModalResult ModalResult = mrNone;
  // The skin's shared glyph for gkOK and gkCancel, else the own one.
  const TBitmap& Glyph() const;
  // Copies the bitmap; unless loading, counts its images and makes the
  // button's glyph its own (gkCustom).
  void SetGlyph(const TBitmap& AValue);
  TGlyphKind GlyphKind() const { return FGlyphKind; }
  void SetGlyphKind(TGlyphKind AValue);
  int NumGlyphs() const { return FNumGlyphs; }
  void SetNumGlyphs(int AValue);
  bool Down() const { return FDown; }
  virtual void SetDown(bool AValue);
  bool ButtonDown() const { return FButtonDown == 1; }
  void SetButtonDown(bool AValue);
  // The character after "&" in the caption, upper-cased; 10000 for none.
  Word GetShortcutKey() const;
  // True for the tool buttons, which keep their pressed look to themselves.
  virtual bool IsToolButton() const { return false; }

  void Click() override;

  // How long a button pressed by the window shows pressed before it clicks.
  static constexpr int PressedLookMs = 100;

  // What the window's Enter, Esc and accelerator handling presses.
  bool IsDefaultButton() const override { return FDefault; }
  bool IsCancelButton() const override { return Cancel; }
  QString ButtonCaption() const override { return Caption(); }
  void PressButton() override;
  void KeyUp(Word& Key, TShiftState Shift) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;

  virtual int GetCaptionLeft(int W) const;
  virtual int GetCaptionTop() const;
  virtual int GetGlyphLeft(int W) const;
  virtual int GetGlyphTop() const;
  // The index of the glyph image the button shows now.
  int GlyphIndex() const;

protected:
  void DoCreate() override;
  void DoPaint() override;
  void DoMouseEnter() override;
  void DoMouseLeave() override;
  virtual void GlyphChanged();
  // The library plays no click sound.
  virtual void DoClickSound() {}
  void PaintButton();
  bool HasGlyph() const { return FNumGlyphs > 0 && !Glyph().Empty(); }
  int GlyphImageWidth() const { return HasGlyph() ? Glyph().Width() / FNumGlyphs : 0; }
  int GlyphSpan() const { return HasGlyph() ? GlyphImageWidth() + Spacing() : 0; }
  bool PointerOverContent() const;

  int FNumGlyphs = 0;
  TBitmap FGlyph;
  bool FDefault = false;
  int FSpacing = 6;
  int FButtonDown = 0;
  bool FBlockClick = false;
  bool FDown = false;
  TGlyphKind FGlyphKind = gkCustom;
  // The accelerator's key-down clicked this focused button; the window's
  // accelerator handling of the same key press must not click it again.
  bool FAcceleratorClicked = false;
};
