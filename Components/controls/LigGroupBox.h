#pragma once
// The captioned frame that groups the fields of edit windows: a frame line
// below the caption, etched (classic skin) or a shaded box with a caption
// tab (modern skin), in the skin's page colours unless it keeps its own.

#include "Components/controls/LigPanel.h"

class TLigGroupBox : public TCustomLigPanel {
public:
  explicit TLigGroupBox(TComponent* AOwner);
  QString ClassName() const override { return QStringLiteral("TLigGroupBox"); }

  QString Caption() const override { return FCaption; }
  void SetCaption(const QString& AValue) override;
  bool Required() const { return FRequired; }
  void SetRequired(bool AValue);
  bool RequiredFrameVis() const { return FRequiredFrameVis; }
  void SetRequiredFrameVis(bool AValue);
  TColor RequiredFrameCol() const { return FRequiredFrameCol; }
  void SetRequiredFrameCol(TColor AValue);

  TColor GetColor() const override;
  TColor GetGradientColor() const override;
  void SetColor(TColor AValue) override;
  void SetGradientColor(TColor AValue) override;
  void SetSkinPaintMode(TSkinPaintMode AValue) override;
  bool IsFontStored() const override;

  // The frame line's distance below the top margin.
  int GetStartY() const;
  void AdjustClientRect(TRect& R) override;
  void Paint() override;
  void SetFocus() override;
  void Resize() override;

  bool IsPlain() const override { return false; }
  bool HasOwnBackground(bool) const override { return true; }
  bool LeavesStripsUnpainted() const override { return true; }
  void BackgroundOrigin(int& X, int& Y) const override;
  bool VerticalBackground(TColor& ATop, TColor& ABottom, int& AHeight) const override;

private:
  void PaintClassic();
  void PaintModern();
  QString FCaption;
  bool FRequired = false;
  bool FRequiredFrameVis = true;
  TColor FRequiredFrameCol = 0xFF0000;
};

// The library's default caption font: Trebuchet MS 10 bold, navy.
TFont LigDefaultCaptionFont();
