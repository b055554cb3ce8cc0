#pragma once
// The container panel of the owner-drawn library: its own background (a
// colour or one of eight gradients), bevels or a frame line, a centred
// caption, outer margins kept outside the painted body and paddings that
// only push the children in. A plain panel continues the background of the
// panel, group box or tab page behind it. Blocked and BlockVis force the
// panel disabled or hidden over its own Enabled and Visible.

#include <QString>

#include "Components/controls/LibGeneral.h"
#include "Components/controls/LigAdvSkin.h"
#include "Components/controls/LigForm.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"

class TCustomLigPanel;

enum TFrameStyle { fsNone, fsLine, fsThickLine };
enum TGradientKind { gkNone, gkVertical, gkVertical2, gkVertical3, gkHorizontal, gkHorizontal2, gkSkew, gkOval,
                     gkRadial };

// The panel's margins and paddings (the platform's TMargins is the space of
// AlignWithMargins, a different thing).
class TLigMargins {
public:
  explicit TLigMargins(TCustomLigPanel* APanel) : FPanel(APanel) {}
  TCustomLigPanel* Panel() const { return FPanel; }
  int Top() const { return FTop; }
  int Bottom() const { return FBottom; }
  int Right() const { return FRight; }
  int Left() const { return FLeft; }
  void SetTop(int AValue) { Set(FTop, AValue); }
  void SetBottom(int AValue) { Set(FBottom, AValue); }
  void SetRight(int AValue) { Set(FRight, AValue); }
  void SetLeft(int AValue) { Set(FLeft, AValue); }
  void AssignTo(TLigMargins& ADest) const;

private:
  void Set(int& AField, int AValue);
  TCustomLigPanel* FPanel;
  int FTop = 0, FBottom = 0, FRight = 0, FLeft = 0;
};

class TCustomLigPanel : public TCustomPanel,
                        public ILigBackgroundHost,
                        public ILigBlockable,
                        public ILayoutParticipant {
public:
  explicit TCustomLigPanel(TComponent* AOwner);
  QString ClassName() const override { return QStringLiteral("TCustomLigPanel"); }

  bool Blocked() const { return FBlocked; }
  bool BlockVis() const { return FBlockVis; }
  virtual bool GetEnabled() const { return FEnabled && !FBlocked; }
  virtual bool GetVisible() const { return FVisible && !FBlockVis; }
  virtual void SetBlocked(bool AValue);
  virtual void SetBlockVis(bool AValue);
  bool Enabled() const override { return GetEnabled(); }
  void SetEnabled(bool AValue) override;
  bool Visible() const override { return GetVisible(); }
  void SetVisible(bool AValue) override;
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  void Toggle() { SetVisible(!GetVisible()); }
  void SetBlockedState(bool AValue) override { SetBlocked(AValue); }

  virtual void SetGradientColor(TColor AValue);
  virtual TColor GetGradientColor() const;
  TColor GradientColor() const { return GetGradientColor(); }
  void SetColor(TColor AValue) override;
  virtual TColor GetColor() const;
  TColor Color() const { return GetColor(); }

  TLigMargins& Margins() { return FMargins; }
  const TLigMargins& Margins() const { return FMargins; }
  TLigMargins& Padding() { return FPadding; }
  const TLigMargins& Padding() const { return FPadding; }
  virtual void SetMargins(const TLigMargins& AValue);
  void SetPadding(const TLigMargins& AValue);
  virtual void MarginsChanged() {}

  TSkinPaintMode SkinPaintMode() const { return FSkinPaintMode; }
  virtual void SetSkinPaintMode(TSkinPaintMode AValue);
  TColor FrameColor() const { return FFrameColor; }
  void SetFrameColor(TColor AValue);
  TFrameStyle FrameStyle() const { return FFrameStyle; }
  void SetFrameStyle(TFrameStyle AValue);
  TGradientKind GradientKind() const { return FGradientKind; }
  TFormBorderStyle BorderStyle = bsNone;

  const TRect& FirstRect() const { return FFirstRect; }
  void UpdateFirstRect();
  void SingleUpdateFirstRect();
  bool FirstDraw() const { return FFirstDraw; }
  bool MouseOver = false;

  virtual bool IsFontStored() const;
  void SaveLayout(QString& ALayout) override;
  void LoadLayout(const QString& ALayout) override;

  void AdjustClientRect(TRect& R) override;
  void Paint() override;
  void MouseEnter() override;
  void MouseLeave() override;

  // Plain: no look of its own (skin colours, no bevels, no gradient), so it
  // shows the background of what lies behind it.
  virtual bool IsPlain() const;
  bool HasOwnBackground(bool ADeep) const override;
  TColor BackgroundColorAt(int X, int Y) const override;
  bool LeavesStripsUnpainted() const override { return FGradientKind != gkNone; }

  // For the background search: the offset of the painted area inside the
  // panel (its margins; a group box adds its caption line).
  virtual void BackgroundOrigin(int& X, int& Y) const;
  // A vertical two-colour background (pages, group boxes): its colours and
  // the height it spans.
  virtual bool VerticalBackground(TColor& ATop, TColor& ABottom, int& AHeight) const;

protected:
  void Loaded() override;
  virtual void FirstPaint();
  virtual void DoMouseEnter();
  virtual void DoMouseLeave();
  // The frame width the client rectangle loses (BorderWidth, bevels, frame).
  int FrameWidth() const;
  void PaintMarginStrips(const TRect& ATop, const TRect& ABottom, const TRect& ALeft, const TRect& ARight);
  void SetGradientKindValue(TGradientKind AValue);
  // A navigator bar never counts as plain.
  virtual bool IsNavigator() const { return false; }

  bool FFirstDraw = true;
  bool FBlocked = false;
  bool FBlockVis = false;
  bool FEnabled = true;
  bool FVisible = true;
  TColor FColor = clBtnFace;
  TColor FGradientColor = clBtnFace;
  TLigMargins FMargins{this};
  TLigMargins FPadding{this};
  TColor FFrameColor = clBlack;
  TFrameStyle FFrameStyle = fsNone;
  bool FBlockRecurse = false;
  TGradientKind FGradientKind = gkNone;
  TRect FFirstRect;
  bool FSingleUpdateFR = false;
  TSkinPaintMode FSkinPaintMode = vadSkin;
};

class TLigPanel : public TCustomLigPanel {
public:
  explicit TLigPanel(TComponent* AOwner) : TCustomLigPanel(AOwner) {}
  QString ClassName() const override { return QStringLiteral("TLigPanel"); }
  void SetGradientKind(TGradientKind AValue) { SetGradientKindValue(AValue); }
};

// The library's default control font: Tahoma 10, East European.
TFont LigDefaultControlFont();

// Paints into ARect of ACanvas the background lying behind a child placed
// at (X, Y) of AControl: the gradient of the tab page, group box or panel
// found by walking up through frames and plain panels.
void PaintParentBackground(TCanvas* ACanvas, const TControl* AControl, int X, const TRect& ARect, int Y);
// The horizontal gradient of a panel (a solid Color for any other kind)
// behind a child at (X, Y).
void PaintPanelBackground(TCanvas* ACanvas, const TCustomLigPanel* APanel, int X, const TRect& ARect, int Y);
