#pragma once
// Windowed controls whose content can be larger than they are: scroll bars
// move the children (as the original does), the range follows the children
// when AutoScroll is on. Also the hint window.

#include "platform/ui/Controls.h"

class QScrollBar;
class TScrollingWinControl;

enum TScrollBarKind { sbHorizontal, sbVertical };

class TControlScrollBar {
public:
  TControlScrollBar(TScrollingWinControl* AOwner, TScrollBarKind AKind) : FOwner(AOwner), FKind(AKind) {}
  int Range() const { return FRange; }
  void SetRange(int AValue);
  int Position() const { return FPosition; }
  // Kept inside 0..Range - the visible size; the children move by the change.
  void SetPosition(int AValue);
  bool Visible() const { return FVisible; }
  void SetVisible(bool AValue);
  // The bar is shown (the range exceeds the visible size).
  bool IsScrollBarVisible() const;
  int Increment = 8;

private:
  friend class TScrollingWinControl;
  TScrollingWinControl* FOwner;
  TScrollBarKind FKind;
  int FRange = 0;
  int FPosition = 0;
  bool FVisible = true;
};

class TScrollingWinControl : public TWinControl {
public:
  explicit TScrollingWinControl(TComponent* AOwner);
  QString ClassName() const override { return QStringLiteral("TScrollingWinControl"); }
  TControlScrollBar& HorzScrollBar() { return FHorz; }
  TControlScrollBar& VertScrollBar() { return FVert; }
  bool AutoScroll() const { return FAutoScroll; }
  void SetAutoScroll(bool AValue);
  int ClientWidth() const override;
  int ClientHeight() const override;
  // Moves every child by (DX, DY).
  void ScrollBy(int DX, int DY);
  // Scrolls so that the control is wholly visible.
  void ScrollInView(TControl* AControl);
  void UpdateScrollBars();
  static constexpr int ScrollBarSize = 17;

protected:
  void AlignControls(TControl* AControl, TRect& R) override;
  void ChildBoundsChanged(TControl* AControl) override;
  void Resize() override;

private:
  friend class TControlScrollBar;
  TControlScrollBar FHorz{this, sbHorizontal};
  TControlScrollBar FVert{this, sbVertical};
  bool FAutoScroll = true;
  bool FUpdating = false;
  QScrollBar* FHorzBar = nullptr;
  QScrollBar* FVertBar = nullptr;
};

class TScrollBox : public TScrollingWinControl {
public:
  explicit TScrollBox(TComponent* AOwner);
  QString ClassName() const override { return QStringLiteral("TScrollBox"); }
};

// A borderless top-level window showing a hint at a screen position.
class THintWindow : public TCustomControl {
public:
  explicit THintWindow(TComponent* AOwner);
  QString ClassName() const override { return QStringLiteral("THintWindow"); }
  // The size the text needs, wrapped at AMaxWidth.
  virtual TRect CalcHintRect(int AMaxWidth, const QString& AHint);
  // Shows the window over the screen rectangle with the text.
  virtual void ActivateHint(const TRect& ARect, const QString& AHint);
  void ReleaseHandle() { Hide(); }
  void Paint() override;
};
