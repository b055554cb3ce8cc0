#pragma once
// Skin settings: the library-wide colours and looks every owner-drawn
// control takes, and TLigAdvSkin, the component whose properties edit them
// (changing any of them repaints every window).

#include "Components/controls/LibGeneral.h"
#include "platform/ui/Classes.h"
#include "platform/ui/Graphics.h"

enum TSkinType { skinXP, skinModern };
enum TSkinColorMode { scmOneColor, scmCustom };
// A panel, group box or scrolling control takes its colours from the skin
// at every paint, or keeps its own.
enum TSkinPaintMode { vadSkin, vadIndependent };

struct TSkinSettings {
  TSkinType SkinType = skinXP;
  TLigBevelKind BevelKind = bkSoft;
  int CheckBoxSize = 16;
  bool EnterAsTab = true;
  TColor RequiredColor = RGB(255, 0, 0);
  TColor CaretColor = RGB(255, 0, 0);
  int DisabledTextStep = 110;
  TColor ColorPageA = clBtnFace;
  TColor ColorPageB = clBtnFace;
  TColor ColorBg1 = clBtnFace;
  TColor ColorBg2 = clBtnFace;
  TColor ColorFrame = RGB(122, 156, 203);
  TColor ColorTab = RGB(232, 242, 254);
  TColor GridBase = RGB(244, 244, 255);
  TColor GridSlider = RGB(205, 208, 233);
  TColor GridFixed = RGB(176, 180, 225);
  TColor GridRows = RGB(228, 228, 251);
  TColor GridCursor = RGB(255, 255, 128);
  // Shades derived from GridSlider and GridRows for the grid.
  TColor GridSliderShade1 = 0, GridSliderShade2 = 0, GridSliderShade3 = 0;
  TColor GridRowsLight = 0, GridRowsPale = 0, GridRowsPaleWarm = 0;
  TColor EditColor = RGB(234, 240, 246);
  TColor EditColor2 = RGB(230, 234, 240);
  TColor EditColorDis = RGB(226, 228, 232);
  TColor ButtonColor1 = RGB(247, 251, 217);
  TColor ButtonColor2 = RGB(208, 187, 149);
  TBitmap GlyphOK;
  TBitmap GlyphCancel;
};

// The one set of values of the program.
TSkinSettings& SkinSettings();
// Back to the defaults (tests, and the settings reset).
void ResetSkinSettings();

// Prepares a button glyph after it was assigned (installed by the buttons).
using TPrepareGlyphProc = void (*)(TBitmap& AGlyph);
void SetPrepareGlyphProc(TPrepareGlyphProc AProc);

class TLigAdvSkin : public TComponent {
public:
  explicit TLigAdvSkin(TComponent* AOwner);
  QString ClassName() const override { return QStringLiteral("TLigAdvSkin"); }

  TSkinType SkinType() const { return FSkinType; }
  void SetSkinType(TSkinType AValue);
  TLigBevelKind SkinBevelKind() const { return SkinSettings().BevelKind; }
  void SetSkinBevelKind(TLigBevelKind AValue);
  TSkinColorMode SkinColorMode() const { return FSkinColorMode; }
  void SetSkinColorMode(TSkinColorMode AValue);
  bool EnterAsTab() const { return SkinSettings().EnterAsTab; }
  void SetEnterAsTab(bool AValue) { SkinSettings().EnterAsTab = AValue; }
  TColor MainColor() const { return FMainColor; }
  void SetMainColor(TColor AValue);
  TColor MainColorGrid() const { return FMainColorGrid; }
  void SetMainColorGrid(TColor AValue);

  TColor ColorBg1() const { return SkinSettings().ColorBg1; }
  void SetColorBg1(TColor A) { SetShared(SkinSettings().ColorBg1, A); }
  TColor ColorBg2() const { return SkinSettings().ColorBg2; }
  void SetColorBg2(TColor A) { SetShared(SkinSettings().ColorBg2, A); }
  TColor ColorFrame() const { return SkinSettings().ColorFrame; }
  void SetColorFrame(TColor A) { SetShared(SkinSettings().ColorFrame, A); }
  TColor ColorPageA() const { return SkinSettings().ColorPageA; }
  void SetColorPageA(TColor A) { SetShared(SkinSettings().ColorPageA, A); }
  TColor ColorPageB() const { return SkinSettings().ColorPageB; }
  void SetColorPageB(TColor A) { SetShared(SkinSettings().ColorPageB, A); }
  TColor ColorTab() const { return SkinSettings().ColorTab; }
  void SetColorTab(TColor A) { SetShared(SkinSettings().ColorTab, A); }
  TColor GridBase() const { return SkinSettings().GridBase; }
  void SetGridBase(TColor A) { SetShared(SkinSettings().GridBase, A); }
  TColor GridSlider() const { return SkinSettings().GridSlider; }
  void SetGridSlider(TColor AValue);
  TColor GridFixed() const { return SkinSettings().GridFixed; }
  void SetGridFixed(TColor A) { SetShared(SkinSettings().GridFixed, A); }
  TColor GridRows() const { return SkinSettings().GridRows; }
  void SetGridRows(TColor AValue);
  TColor GridCursor() const { return SkinSettings().GridCursor; }
  void SetGridCursor(TColor A) { SetShared(SkinSettings().GridCursor, A); }
  TColor EditColor() const { return SkinSettings().EditColor; }
  void SetEditColor(TColor AValue);
  TColor EditColor2() const { return SkinSettings().EditColor2; }
  void SetEditColor2(TColor A) { SetShared(SkinSettings().EditColor2, A); }
  TColor EditColorDis() const { return SkinSettings().EditColorDis; }
  void SetEditColorDis(TColor A) { SetShared(SkinSettings().EditColorDis, A); }
  TColor RequiredColor() const { return SkinSettings().RequiredColor; }
  void SetRequiredColor(TColor A) { SetShared(SkinSettings().RequiredColor, A); }
  TColor ButtonColor1() const { return SkinSettings().ButtonColor1; }
  void SetButtonColor1(TColor A) { SetShared(SkinSettings().ButtonColor1, A); }
  TColor ButtonColor2() const { return SkinSettings().ButtonColor2; }
  void SetButtonColor2(TColor A) { SetShared(SkinSettings().ButtonColor2, A); }
  const TBitmap& GlyphOK() const { return SkinSettings().GlyphOK; }
  void SetGlyphOK(const TBitmap& AValue);
  const TBitmap& GlyphCancel() const { return SkinSettings().GlyphCancel; }
  void SetGlyphCancel(const TBitmap& AValue);

  // Suppresses the repaint while several values change.
  bool DisableInvalidate = false;
  // The colour properties go with the form only in scmCustom.
  bool ColorsStored() const { return FSkinColorMode == scmCustom; }

  // Repaints every top-level window of the program.
  void RepaintAll();

protected:
  void Loaded() override;

private:
  void SetShared(TColor& AField, TColor AValue);
  void ApplyMainColor();
  void ApplyMainColorGrid();
  TColor FMainColor = clBtnFace;
  TSkinColorMode FSkinColorMode = scmOneColor;
  TSkinType FSkinType = skinXP;
  TColor FMainColorGrid = RGB(228, 228, 251);
};
