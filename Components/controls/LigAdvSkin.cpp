/*
 * Keeps one process-wide set of skin settings and computes most of its colours from a few base
 * ones. The component's setters write into that shared set, so several skin components would
 * overwrite each other's values. A main colour is spread into page, background, frame, tab and
 * edit colours, a second one into the grid's, and the shades are derived again whenever their base
 * changes. Setters that change several values hold the repaint back, so the windows are
 * invalidated once at the end.
 */
#include "Components/controls/LigAdvSkin.h"

#include "Components/colour/LibColorConv.h"
#include "Components/colour/LibColors.h"
#include "platform/ui/Forms.h"

namespace {

TSkinSettings& Shared() {
  static TSkinSettings settings;
  return settings;
}

TPrepareGlyphProc GPrepareGlyph = nullptr;

TColor WithSaturation(TColor AColor, int ASaturation) {
  int h, l, s, r, g, b;
  const TColor c = ColorToRGB(AColor);
  RGBToHLS(GetRValue(c), GetGValue(c), GetBValue(c), h, l, s);
  HLSToRGB(h, l, ASaturation, r, g, b);
  return MakeColor(r, g, b);
}

void DeriveSliderShades(TSkinSettings& S) {
  S.GridSliderShade1 = AdjustColorHLS(S.GridSlider, 0, -25, -20);
  S.GridSliderShade2 = AdjustColorHLS(S.GridSlider, 0, -100, -30);
  S.GridSliderShade3 = AdjustColorHLS(S.GridSlider, 0, -20, 0);
}

// The order matters: the warm shade is computed from the pale one, which must be set first.
void DeriveRowShades(TSkinSettings& S) {
  S.GridRowsLight = AdjustColorHLS(S.GridRows, 0, 11, 0);
  S.GridRowsPale = WithSaturation(S.GridRows, 30);
  S.GridRowsPaleWarm = AdjustColorRGB(S.GridRowsPale, 8, 6, 4);
}

void DeriveAll(TSkinSettings& S) {
  DeriveSliderShades(S);
  DeriveRowShades(S);
}

// Holds the repaint back while several values change; repaints at the end
// unless it was held back already.
class TRepaintHold {
public:
  // Holds may nest. An inner one finds the flag already set, puts it back as true and leaves the
  // repaint to the outermost.
  explicit TRepaintHold(TLigAdvSkin& ASkin) : FSkin(ASkin), FWas(ASkin.DisableInvalidate) {
    ASkin.DisableInvalidate = true;
  }
  ~TRepaintHold() {
    // The flag must be restored first, as RepaintAll returns at once while it is set.
    FSkin.DisableInvalidate = FWas;
    if (!FWas) FSkin.RepaintAll();
  }

private:
  TLigAdvSkin& FSkin;
  bool FWas;
};

}  // namespace

TSkinSettings& SkinSettings() {
  static bool derived = false;
  if (!derived) {
    derived = true;
    DeriveAll(Shared());
  }
  return Shared();
}

// Assigns in place, so references to the settings stay valid; the windows are not repainted.
void ResetSkinSettings() {
  Shared() = TSkinSettings();
  DeriveAll(Shared());
}

// Runs only when a glyph is assigned later; glyphs already stored are not prepared again.
void SetPrepareGlyphProc(TPrepareGlyphProc AProc) { GPrepareGlyph = AProc; }

TLigAdvSkin::TLigAdvSkin(TComponent* AOwner) : TComponent(AOwner) {}

void TLigAdvSkin::Loaded() {
  TComponent::Loaded();
  SkinSettings().SkinType = FSkinType;
}

void TLigAdvSkin::RepaintAll() {
  if (Loading() || DisableInvalidate || !Screen) return;
  for (int i = 0; i < Screen->FormCount(); ++i) {
    TCustomForm* f = Screen->Forms(i);
    if (!f->Parent()) f->Invalidate();
  }
}

void TLigAdvSkin::SetShared(TColor& AField, TColor AValue) {
  AField = AValue;
  RepaintAll();
}

void TLigAdvSkin::SetSkinType(TSkinType AValue) {
  TSkinSettings& s = SkinSettings();
  s.SkinType = AValue;
  // Must be set before ApplyMainColor, which does nothing unless this field says modern.
  FSkinType = AValue;
  if (AValue == skinModern) {
    TRepaintHold hold(*this);
    ApplyMainColor();
    ApplyMainColorGrid();
    s.CheckBoxSize = 18;
    s.BevelKind = bkModern;
  } else {
    s.ColorPageA = s.ColorPageB = s.ColorBg1 = s.ColorBg2 = clBtnFace;
    s.CheckBoxSize = 16;
    s.BevelKind = bkSoft;
    RepaintAll();
  }
}

void TLigAdvSkin::SetSkinBevelKind(TLigBevelKind AValue) {
  // The default kind is resolved here, so the shared settings receive a concrete one.
  if (AValue == bkDefault) AValue = FSkinType == skinModern ? bkModern : bkSoft;
  SkinSettings().BevelKind = AValue;
  RepaintAll();
}

void TLigAdvSkin::SetSkinColorMode(TSkinColorMode AValue) {
  FSkinColorMode = AValue;
  if (AValue == scmOneColor) {
    TRepaintHold hold(*this);
    ApplyMainColor();
    ApplyMainColorGrid();
  }
}

void TLigAdvSkin::SetMainColor(TColor AValue) {
  FMainColor = AValue;
  // Ensures a repaint even when ApplyMainColor returns early.
  TRepaintHold hold(*this);
  ApplyMainColor();
}

void TLigAdvSkin::ApplyMainColor() {
  if (FSkinType != skinModern || FSkinColorMode != scmOneColor) return;
  TRepaintHold hold(*this);
  TSkinSettings& s = SkinSettings();
  const TColor c = ColorToRGB(FMainColor);
  s.ColorPageB = c;
  s.ColorPageA = AdjustColorHLS(c, 0, 15, 0);
  s.ColorBg1 = AdjustColorHLS(c, 0, -35, 0);
  s.ColorBg2 = AdjustColorHLS(c, 0, 10, 0);
  s.ColorFrame = AdjustColorHLS(c, 0, -110, 0);
  s.ColorTab = AdjustColorHLS(c, 0, 35, 0);
  // The edit colour is about 15 + 13 = 28 lightness steps above the main colour, then kept within
  // 180 to 255.
  SetEditColor(ClampColorLightness(AdjustColorHLS(s.ColorPageA, 0, 13, 0), 180, 255));
}

void TLigAdvSkin::SetMainColorGrid(TColor AValue) {
  FMainColorGrid = AValue;
  ApplyMainColorGrid();
}

// Unlike ApplyMainColor, this works for every skin type and colour mode.
void TLigAdvSkin::ApplyMainColorGrid() {
  TRepaintHold hold(*this);
  TSkinSettings& s = SkinSettings();
  const TColor c = ColorToRGB(FMainColorGrid);
  SetGridRows(c);
  s.GridBase = AdjustColorHLS(c, 0, 38, 0);
  s.GridFixed = AdjustColorHLS(c, 0, -40, 0);
  SetGridSlider(AdjustColorHLS(c, 0, -30, 0));
}

void TLigAdvSkin::SetGridSlider(TColor AValue) {
  TSkinSettings& s = SkinSettings();
  // The stored colour is not the one given: passing it back in would shift it again. From
  // ApplyMainColorGrid the lightness changes by -30 + 10 = -20 in total.
  s.GridSlider = AdjustColorHLS(ColorToRGB(AValue), 0, 10, -25);
  DeriveSliderShades(s);
  RepaintAll();
}

void TLigAdvSkin::SetGridRows(TColor AValue) {
  TSkinSettings& s = SkinSettings();
  s.GridRows = ColorToRGB(AValue);
  DeriveRowShades(s);
  RepaintAll();
}

void TLigAdvSkin::SetEditColor(TColor AValue) {
  TSkinSettings& s = SkinSettings();
  s.EditColor = ColorToRGB(AValue);
  s.EditColor2 = AdjustColorHLS(s.EditColor, 0, -9, 0);
  s.EditColorDis = AdjustColorHLS(s.EditColor, 0, -10, -40);
  RepaintAll();
}

void TLigAdvSkin::SetGlyphOK(const TBitmap& AValue) {
  TBitmap& g = SkinSettings().GlyphOK;
  g.Assign(AValue);
  // An empty bitmap clears the glyph and skips the preparation.
  if (!g.Empty() && GPrepareGlyph) GPrepareGlyph(g);
}

void TLigAdvSkin::SetGlyphCancel(const TBitmap& AValue) {
  TBitmap& g = SkinSettings().GlyphCancel;
  g.Assign(AValue);
  if (!g.Empty() && GPrepareGlyph) GPrepareGlyph(g);
}
