/*
 * Paints a description right-aligned to FDescrMargin and a bold value 5 pixels after it, and sizes
 * the control to fit. A new caption, margin or font leads to DataInfoAutoSize, which measures what
 * GetPaintCaption returns. DoPaint draws that same result for a caption that has been set, and
 * GetPaintCaption leaves in FHintOn whether the text was cut, which MouseMove reads to offer the
 * whole value as a hint.
 */
#include "Components/edits/LigDataInfo.h"

#include "Components/colour/LibColors.h"
#include "Components/controls/LibGeneral.h"
#include "Components/edits/LigLabel.h"
#include "Components/controls/LigMessages.h"
#include "foundation/text/LibStrings.h"
#include "platform/ui/Forms.h"

TLigDataInfo::TLigDataInfo(TComponent* AOwner) : TLigControl(AOwner) {}

void TLigDataInfo::DoCreate() {
  TLigControl::DoCreate();
  FFont.SetName(QStringLiteral("Tahoma"));
  FFont.SetSize(10);
  FFont.SetCharset(238);
  FFontCaption.SetName(QStringLiteral("Trebuchet MS"));
  FFontCaption.SetSize(10);
  FFontCaption.SetStyle(fsBold);
  FFontCaption.SetCharset(238);
  TWeakRef<TLigDataInfo> self(this);
  // The handlers hold a weak reference, so a font change after the control is gone does nothing.
  auto changed = [self](TObject*) {
    if (TLigDataInfo* d = self.Get()) {
      d->DataInfoAutoSize();
      d->Invalidate();
    }
  };
  FFont.OnChange = changed;
  FFontCaption.OnChange = changed;
  FCtWidth = 230;
  SetBounds(Left(), Top(), 230, 21);
  SetShowHint(true);
}

void TLigDataInfo::SetDescription(const QString& AValue) {
  QString s = AValue;
  // "Name", "Name:" and "Name :" all become "Name :", so setting the stored text again, as
  // DoFirstPaint does, does not add a second colon. An empty text stays empty.
  if (s.endsWith(u':')) s.chop(1);
  s = TrimRight(s);
  if (!s.isEmpty()) s += QStringLiteral(" :");
  FDescription = s;
  FDescrWidth = GetTextWidth(FFont, FDescription);
  DataInfoAutoSize();
  Invalidate();
}

void TLigDataInfo::SetCaption(const QString& AValue) {
  FCaption = TrimRight(RemoveZeroTime(TrimRight(AValue)));
  Invalidate();
  DataInfoAutoSize();
}

void TLigDataInfo::SetDescrMargin(int AValue) {
  FDescrMargin = AValue;
  DataInfoAutoSize();
  Invalidate();
}

void TLigDataInfo::SetCaptionNull(const QString& AValue) {
  FCaptionNull = AValue;
  Invalidate();
}

QString TLigDataInfo::GetPaintCaption() {
  if (Designing()) return Name();
  // Cleared first, so a null text or one that fits leaves no hint behind from an earlier cut.
  FHintOn = false;
  const QString t = Trim(FCaption);
  if (t.isEmpty() || t.compare(QStringLiteral("NULL"), Qt::CaseInsensitive) == 0) return FCaptionNull;
  QString s = FCaption;
  TWinControl* p = Parent();
  if (p && p->Visible() && p->Width() >= Left()) {
    try {
      // A parent 400 wide, a left of 20 and a margin of 100 leave 273 pixels for the value.
      const int room = p->Width() - Left() - FDescrMargin - 7;
      bool cut = false;
      s = CutTextToWidth(FFontCaption, s, room, cut, true);
      FHintOn = cut;
    } catch (const std::exception&) {
      MsgError(QStringLiteral("(TLigDataInfo.GetPaintCaption) Unknown clipping text error!"));
    }
  }
  return s;
}

void TLigDataInfo::DataInfoAutoSize() {
  if (Creating()) return;
  TBitmap scratch(1, 1);
  scratch.Canvas().SetFont(FFont);
  const int h = scratch.Canvas().TextHeight(QStringLiteral("|j")) + 4;
  const int w = FDescrMargin + 5 + std::max(GetTextWidth(FFontCaption, GetPaintCaption()), 0);
  if (w == Width() && h == Height()) return;
  // SetBounds can lead to Resize, which would start the sizing again; the flag stops that, and the
  // local struct clears it even when an exception passes.
  FInvokedFromResize = true;
  struct TClear {
    bool& F;
    ~TClear() { F = false; }
  } clear{FInvokedFromResize};
  SetBounds(Left(), Top(), w, h);
}

void TLigDataInfo::Resize() {
  TLigControl::Resize();
  if (!FInvokedFromResize && !Loading()) DataInfoAutoSize();
}

void TLigDataInfo::DoFirstPaint() {
  TLigControl::DoFirstPaint();
  // DataInfoAutoSize does nothing during creation, so the texts are set again here to be measured.
  SetDescription(FDescription);
  SetCaption(FCaption);
}

void TLigDataInfo::DoPaint() {
  TCanvas& c = Canvas();
  PaintBackground(true);
  const bool dark = IsDarkColor(ColorToRGB(GetParentColor(this)));
  // Only the default text colour gives way on a dark background; a colour set on the font stays.
  auto colour = [dark](const TFont& F) { return dark && F.Color() == clWindowText ? RGB(255, 255, 146) : F.Color(); };
  c.Brush().SetStyle(bsClear);
  c.Font().Assign(FFont);
  c.Font().SetColor(colour(FFont));
  const bool defaultDescr = FDescription == QStringLiteral("Description :");
  const QString descr = defaultDescr ? QStringLiteral("- - - :") : FDescription;
  c.TextOut(FDescrMargin - c.TextWidth(descr), 0, descr);
  c.Font().Assign(FFontCaption);
  c.Font().SetColor(colour(FFontCaption));
  c.TextOut(FDescrMargin + 5, 0, FCaption == QStringLiteral("Caption") ? QStringLiteral("- - -") : GetPaintCaption());
}

void TLigDataInfo::MouseMove(TShiftState Shift, int X, int Y) {
  TLigControl::MouseMove(Shift, X, Y);
  if (FHintOn && Application) {
    SetHint(FCaption);
    Application->SetHint(FCaption);
  }
}
