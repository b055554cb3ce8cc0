/*
 * Shows one small hint box over a control and takes it away again after a set time. ShowHintAt
 * closes the previous box, copies the settings into a new TLigHintWindow, works out the sizes left
 * open and hands over to ActivateHint, which shows the box and starts the timer. The timer ends in
 * CloseHint, which hides at once but frees later. GCurrent links successive calls.
 */
#include "Components/edits/LibHints.h"

#include "Components/colour/LibColors.h"

namespace {
// Weak, because the hint frees itself when its time is up; the reference then reads as null and
// does not dangle.
TWeakRef<TLigHintWindow> GCurrent;
}

TLigHintWindow::TLigHintWindow(TComponent* AOwner) : TCustomControl(AOwner) { SetColor(RGB(255, 255, 160)); }

TLigHintWindow::~TLigHintWindow() = default;

void TLigHintWindow::AfterConstruction() {
  TCustomControl::AfterConstruction();
  HideTimer = Make<TTimer>(this);
  HideTimer->SetEnabled(false);
  TWeakRef<TLigHintWindow> self(this);
  HideTimer->OnTimer = [self](TObject*) {
    TLigHintWindow* w = self.Get();
    if (!w) return;
    w->CloseHint();
  };
}

void TLigHintWindow::CloseHint() {
  HideTimer->SetEnabled(false);
  Hide();
  TWeakRef<TLigHintWindow> self(this);
  // Freed from a posted call because CloseHint may be running inside the window's own timer event.
  // After two calls in a row, the second posted call finds the reference empty and does nothing.
  Application->Post([self] {
    if (TLigHintWindow* w = self.Get()) w->Free();
  });
}

void TLigHintWindow::Paint() {
  TCanvas& c = Canvas();
  c.Font().SetName(FontName);
  c.Font().SetSize(FontSize);
  c.Font().SetColor(FontColor);
  c.Font().SetStyle(FontBold ? TFontStyles(fsBold) : TFontStyles(0));
  c.Brush().SetStyle(bsSolid);
  c.Brush().SetColor(Color());
  c.FillRect(ClientRect());
  if (BorderColor != clNone) {
    c.Brush().SetColor(BorderColor);
    c.FrameRect(ClientRect());
  }
  c.Brush().SetStyle(bsClear);
  c.TextOut(TextX, TextY, Text());
  if (!GlyphEmpty) c.Draw(GlyphX, GlyphY, Glyph);
}

void TLigHintWindow::ActivateHint(int X, int Y) {
  SetBounds(X, Y, Width(), Height());
  Show();
  BringToFront();
  StartHideTimer();
}

void TLigHintWindow::StartHideTimer() {
  if (HideInterval <= 0) return;
  HideTimer->SetInterval(HideInterval);
  HideTimer->SetEnabled(true);
}

TLigHintWindow* ShowHintAt(TControl* AControl, const THintParams& P) {
  if (TLigHintWindow* old = GCurrent.Get()) old->CloseHint();
  TCustomForm* form = AControl ? GetParentForm(AControl) : nullptr;
  if (!form) return nullptr;
  auto* w = Make<TLigHintWindow>(form);
  w->SetVisible(false);
  w->SetParent(form);
  w->SetText(P.Text);
  w->SetColor(P.BackColor);
  w->FontName = P.FontName;
  w->FontSize = P.FontSize;
  w->FontColor = P.FontColor;
  w->FontBold = P.FontBold;
  w->BorderColor = P.BorderColor;
  w->HideInterval = P.HideInterval;
  w->GlyphX = P.GlyphX;
  w->GlyphY = P.GlyphY;
  w->TextY = P.TextY;
  int textX = P.TextX;
  int width = P.Width;
  int height = P.Height;
  const bool glyph = P.Glyph && !P.Glyph->Empty();
  if (glyph) {
    w->Glyph.Assign(*P.Glyph);
    w->Glyph.Transparent = true;
    w->GlyphEmpty = false;
  }
  TFont f;
  f.SetName(P.FontName);
  f.SetSize(P.FontSize);
  f.SetStyle(P.FontBold ? TFontStyles(fsBold) : TFontStyles(0));
  const int tw = GetTextWidth(f, P.Text);
  // A glyph 16 wide at GlyphX 4 puts the text at 16 + 8 - 1 = 23, and a text 50 wide then gives a
  // window of 50 + 23 + 8 = 81. This must precede the width, which uses the resolved textX.
  if (textX < 0 && glyph) textX = P.Glyph->Width() + 2 * P.GlyphX - 1;
  if (width < 0 && glyph) width = tw + textX + 8;
  if (width <= 0) width = tw + 10;
  if (height <= 0) {
    TBitmap scratch(1, 1);
    scratch.Canvas().SetFont(f);
    height = scratch.Canvas().TextHeight(P.Text) + 2;
  }
  w->TextX = textX;
  w->SetBounds(0, 0, width, height);
  // The centre has to be converted to the form's coordinates, as the form is the hint's parent.
  const TPoint at = AControl->ClientToParent(Point(AControl->Width() / 2, AControl->Height() / 2), form);
  w->ActivateHint(at.X, at.Y);
  GCurrent = TWeakRef<TLigHintWindow>(w);
  return w;
}

TLigHintWindow* CurrentHintWindow() {
  TLigHintWindow* w = GCurrent.Get();
  return w && w->Showing() ? w : nullptr;
}
