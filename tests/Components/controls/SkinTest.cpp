// Skin settings edited through TLigAdvSkin.
#include <gtest/gtest.h>

#include "Components/colour/LibColorConv.h"
#include "Components/colour/LibColors.h"
#include "Components/controls/LigAdvSkin.h"
#include "tests/Components/controls/Fixtures.h"

namespace {

// Checks that changes made through a TLigAdvSkin object arrive in the global settings that
// SkinSettings() returns. Colours are judged either by their lightness, which this helper takes
// from the HLS form, or by repeating the expected adjustment with AdjustColorHLS or
// AdjustColorRGB. The settings are shared by the whole process, so the fixture resets them before
// and after each test, and no test sees the colours of another.
int Lightness(TColor C) {
  int h, l, s;
  // A system colour such as clBtnFace holds no channels of its own, so it is resolved before it is
  // split.
  const TColor rgb = ColorToRGB(C);
  RGBToHLS(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb), h, l, s);
  return l;
}

class SkinTest : public ::testing::Test {
protected:
  void SetUp() override { ResetSkinSettings(); }
  void TearDown() override { ResetSkinSettings(); }
};

TEST_F(SkinTest, ModernSkinDerivesColoursFromTheMainColour) {
  TLigAdvSkin skin(nullptr);
  skin.SetMainColor(clBtnFace);
  skin.SetSkinType(skinModern);
  // A reference and not a copy: the checks after the switch to skinXP read the new values through
  // it.
  const TSkinSettings& s = SkinSettings();
  const int base = Lightness(clBtnFace);
  EXPECT_EQ(s.ColorPageB, ColorToRGB(clBtnFace));
  EXPECT_GT(Lightness(s.ColorPageA), base);
  EXPECT_GT(Lightness(s.ColorBg2), base);
  EXPECT_LT(Lightness(s.ColorBg1), base);
  EXPECT_LT(Lightness(s.ColorFrame), base - 90);
  EXPECT_GE(Lightness(s.EditColor), 180);
  EXPECT_EQ(s.CheckBoxSize, 18);
  EXPECT_EQ(s.BevelKind, bkModern);
  // bkDefault does not come back as such: it stands for the bevel of the current skin type,
  // bkModern here and bkSoft under skinXP.
  skin.SetSkinBevelKind(bkDefault);
  EXPECT_EQ(skin.SkinBevelKind(), bkModern);

  skin.SetSkinType(skinXP);
  // Under skinXP the settings hold the system constant itself, so it is compared without
  // ColorToRGB, unlike ColorPageB above.
  EXPECT_EQ(s.ColorPageA, clBtnFace);
  EXPECT_EQ(s.ColorPageB, clBtnFace);
  EXPECT_EQ(s.ColorBg1, clBtnFace);
  EXPECT_EQ(s.ColorBg2, clBtnFace);
  EXPECT_EQ(s.BevelKind, bkSoft);
  EXPECT_EQ(s.CheckBoxSize, 16);
  skin.SetSkinBevelKind(bkDefault);
  EXPECT_EQ(skin.SkinBevelKind(), bkSoft);
}

TEST_F(SkinTest, CustomModeKeepsTheColours) {
  TLigAdvSkin skin(nullptr);
  skin.SetSkinType(skinModern);
  skin.SetSkinColorMode(scmCustom);
  EXPECT_TRUE(skin.ColorsStored());
  const TColor pageA = SkinSettings().ColorPageA, frame = SkinSettings().ColorFrame;
  skin.SetMainColor(RGB(40, 90, 160));
  EXPECT_EQ(SkinSettings().ColorPageA, pageA);
  EXPECT_EQ(SkinSettings().ColorFrame, frame);
  // Back to one colour re-derives them.
  skin.SetSkinColorMode(scmOneColor);
  // The main colour set in custom mode was kept, though it changed nothing then, and takes effect
  // now.
  EXPECT_EQ(SkinSettings().ColorPageB, RGB(40, 90, 160));
  EXPECT_NE(SkinSettings().ColorFrame, frame);
}

TEST_F(SkinTest, DerivedShades) {
  TLigAdvSkin skin(nullptr);
  skin.SetEditColor(RGB(200, 220, 240));
  EXPECT_EQ(SkinSettings().EditColor, RGB(200, 220, 240));
  EXPECT_EQ(SkinSettings().EditColor2, AdjustColorHLS(RGB(200, 220, 240), 0, -9, 0));
  EXPECT_EQ(SkinSettings().EditColorDis, AdjustColorHLS(RGB(200, 220, 240), 0, -10, -40));
  skin.SetGridSlider(RGB(100, 120, 200));
  EXPECT_EQ(SkinSettings().GridSlider, AdjustColorHLS(RGB(100, 120, 200), 0, 10, -25));
  // The shade builds on the slider colour already adjusted, not on the colour passed in.
  EXPECT_EQ(SkinSettings().GridSliderShade3, AdjustColorHLS(SkinSettings().GridSlider, 0, -20, 0));
  skin.SetMainColorGrid(RGB(228, 228, 251));
  EXPECT_EQ(SkinSettings().GridRows, RGB(228, 228, 251));
  EXPECT_EQ(SkinSettings().GridBase, AdjustColorHLS(RGB(228, 228, 251), 0, 38, 0));
  EXPECT_EQ(SkinSettings().GridRowsPaleWarm, AdjustColorRGB(SkinSettings().GridRowsPale, 8, 6, 4));
}

TEST_F(SkinTest, ControlsTakeTheSkinDefaults) {
  TLigAdvSkin skin(nullptr);
  skin.SetEnterAsTab(false);
  skin.SetRequiredColor(RGB(200, 0, 100));
  skin.SetColorBg2(RGB(10, 20, 30));
  auto* form = Make<TLigForm>(nullptr);
  TFormGuard guard{form};
  form->SetName(QStringLiteral("frmSkin"));
  auto* e = Add<TTestEdit>(form, form, QStringLiteral("edSkin"));
  EXPECT_FALSE(e->EnterAsTab);
  EXPECT_EQ(e->RequiredColor(), RGB(200, 0, 100));
  EXPECT_EQ(e->Color(), RGB(10, 20, 30));
  EXPECT_EQ(e->CtPanelColor(), RGB(10, 20, 30));
}

}  // namespace
