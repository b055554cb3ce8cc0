#pragma once
// LibHints: the small hint window of the library (a coloured box with an
// optional glyph and one line of text) that hides itself after a while. It
// lies on top of the window it belongs to as a child of its own, so showing
// it never takes the activation (and with it the keyboard focus) away from
// that window.

#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"

class TLigHintWindow : public TCustomControl {
public:
  explicit TLigHintWindow(TComponent* AOwner);
  ~TLigHintWindow() override;
  QString ClassName() const override { return QStringLiteral("TLigHintWindow"); }
  void AfterConstruction() override;
  void Paint() override;

  // Shows the window with its top-left corner at the point of its parent
  // and starts the hide timer (none for a HideInterval of 0 or less).
  void ActivateHint(int X, int Y);
  // Hides the window; it is freed once the events being handled are done.
  void CloseHint();
  void StartHideTimer();

  bool GlyphEmpty = true;
  TColor FontColor = clBlack;
  bool FontBold = false;
  QString FontName = QStringLiteral("Tahoma");
  int FontSize = 8;
  TColor BorderColor = clNone;
  int HideInterval = 2000;
  TTimer* HideTimer = nullptr;
  int TextX = 0, TextY = 0;
  TBitmap Glyph;
  int GlyphX = 0, GlyphY = 0;
};

struct THintParams {
  QString Text;
  TColor BackColor = RGB(255, 255, 160);
  const TBitmap* Glyph = nullptr;
  int GlyphX = 0, GlyphY = 0;
  int TextX = 0, TextY = 0;
  int Width = 0, Height = 0;
  QString FontName = QStringLiteral("Tahoma");
  int FontSize = 8;
  TColor FontColor = clBlack;
  bool FontBold = false;
  TColor BorderColor = clBlack;
  int HideInterval = 2000;
};

// A new hint window with these settings on the control's window, its
// top-left corner at the centre of the control; it is shown and its hide
// timer started. Nothing is shown for a control outside any window.
// A negative TextX with a glyph becomes glyph width + 2 x GlyphX - 1; a
// negative Width with a glyph becomes text width + TextX + 8; Width 0 or
// less gives text width + 10, Height 0 or less text height + 2. The window
// goes when it hides, or with the next hint.
TLigHintWindow* ShowHintAt(TControl* AControl, const THintParams& AParams);
// The window of the last ShowHintAt while it is still shown, or null.
TLigHintWindow* CurrentHintWindow();
