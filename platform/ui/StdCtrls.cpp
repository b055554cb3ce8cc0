/*
 * Two controls that draw themselves through their canvas: a push button that passes its
 * ModalResult to its form, and a label that can fit its size to its text. The label's setters lead
 * to AdjustSize, which measures with the same font and the same wrapping choice that Paint draws
 * with.
 */
#include "platform/ui/StdCtrls.h"

#include "platform/ui/Forms.h"

TButton::TButton(TComponent* AOwner) : TCustomControl(AOwner) {
  SetBounds(0, 0, 75, 25);
  SetTabStop(true);
}

void TButton::Click() {
  // The form gets the result before the inherited Click runs. A ModalResult of 0 leaves the form
  // alone.
  if (ModalResult != 0)
    if (TCustomForm* f = GetParentForm(this)) f->SetModalResult(ModalResult);
  TCustomControl::Click();
}

void TButton::KeyDown(Word& Key, TShiftState Shift) {
  TCustomControl::KeyDown(Key, Shift);
  if (Key == VK_SPACE) Click();
}

void TButton::Paint() {
  TCanvas& c = Canvas();
  const int w = Width(), h = Height();
  c.Brush().SetColor(clBtnFace);
  c.FillRect(Rect(0, 0, w, h));
  c.Pen().SetColor(Focused() || Default ? cl3DDkShadow : clBtnShadow);
  c.Brush().SetStyle(bsClear);
  c.Rectangle(0, 0, w, h);
  c.Font().Assign(Font());
  if (!Enabled()) c.Font().SetColor(clGrayText);
  TRect r = Rect(2, 2, w - 2, h - 2);
  c.DrawText(Caption(), r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  if (Focused()) c.DrawFocusRect(Rect(3, 3, w - 3, h - 3));
}

TLabel::TLabel(TComponent* AOwner) : TGraphicControl(AOwner) {
  SetBounds(0, 0, 65, 17);
  ControlStyle &= ~unsigned(csCaptureMouse);
  SetParentColor(true);
}

void TLabel::SetAutoSize(bool AValue) {
  FAutoSize = AValue;
  AdjustSize();
}

void TLabel::SetCaption(const QString& AValue) {
  TGraphicControl::SetCaption(AValue);
  AdjustSize();
}

void TLabel::AdjustSize() {
  if (!FAutoSize || Loading()) return;
  TCanvas& c = Canvas();
  c.Font().Assign(Font());
  // When wrapping, the present width is the limit and only the height follows the text; otherwise
  // both come from the measurement.
  TRect r = Rect(0, 0, WordWrap ? Width() : 0, 0);
  // An empty caption is measured as one blank, so the label keeps the height of a line.
  c.DrawText(Caption().isEmpty() ? QStringLiteral(" ") : Caption(), r,
             DT_CALCRECT | (WordWrap ? DT_WORDBREAK : DT_SINGLELINE));
  SetBounds(Left(), Top(), WordWrap ? Width() : r.Width(), r.Height());
}

void TLabel::Paint() {
  TCanvas& c = Canvas();
  if (!Transparent) {
    c.Brush().SetColor(Color());
    c.FillRect(ClientRect());
  }
  c.Brush().SetStyle(bsClear);
  c.Font().Assign(Font());
  if (!Enabled()) c.Font().SetColor(clGrayText);
  unsigned flags = WordWrap ? DT_WORDBREAK : DT_SINGLELINE;
  if (Alignment == taCenter) flags |= DT_CENTER;
  if (Alignment == taRightJustify) flags |= DT_RIGHT;
  // Vertical alignment flags work for single-line text only, so a wrapped label starts at the top
  // whatever its Layout.
  if (!WordWrap && Layout == tlCenter) flags |= DT_VCENTER;
  if (!WordWrap && Layout == tlBottom) flags |= DT_BOTTOM;
  TRect r = ClientRect();
  c.DrawText(Caption(), r, flags);
}
