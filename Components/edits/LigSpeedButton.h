#pragma once
// TLigSpeedButton: the tool button. It never takes the focus, clicks itself
// on release, and in a group (GroupIndex > 0) of the same parent stays down
// until another button of the group goes down (or, with AllowAllUp, toggles).

#include <algorithm>

#include "Components/edits/LigBitBtn.h"

enum TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };

class TLigSpeedButton : public TLigBitBtn {
public:
  explicit TLigSpeedButton(TComponent* AOwner);
  QString ClassName() const override { return QStringLiteral("TLigSpeedButton"); }
  bool IsToolButton() const override { return true; }

  bool AllowAllUp() const { return FAllowAllUp; }
  void SetAllowAllUp(bool AValue);
  bool Flat = false;
  int GroupIndex() const { return FGroupIndex; }
  void SetGroupIndex(int AValue) { FGroupIndex = std::max(AValue, 0); }
  TButtonLayout Layout() const { return FLayout; }
  void SetLayout(TButtonLayout AValue);
  bool Dragging() const { return FDragging; }

  void SetDown(bool AValue) override;
  // True without a group; false without a parent; otherwise whether another
  // tool button of the same parent and group is being pressed.
  bool IsAnotherGroupButtonPressed() const;

  int GetCaptionLeft(int W) const override;
  int GetCaptionTop() const override;
  int GetGlyphLeft(int W) const override;
  int GetGlyphTop() const override;

  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;

protected:
  void DoCreate() override;
  void DoAfterPaint() override;
  template <class F>
  void ForGroup(F&& AWork) const;

  bool FAllowAllUp = false;
  int FGroupIndex = 0;
  TButtonLayout FLayout = blGlyphLeft;
  bool FMovingMouse = false;
  bool FDragging = false;
};
