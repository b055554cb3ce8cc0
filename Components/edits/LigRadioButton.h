#pragma once
// TLigRadioButton: the radio buttons of one parent form a group; exactly
// one of them is checked once any is.

#include "Components/controls/LigControls.h"

enum TRadioButtonSize { rbsStandard, rbsLarge };

class TLigRadioButton : public TLigFocusable {
public:
  explicit TLigRadioButton(TComponent* AOwner);
  QString ClassName() const override { return QStringLiteral("TLigRadioButton"); }

  bool Checked() const { return FChecked; }
  // Checking unchecks the other radio buttons of the parent; unchecking
  // checks the first other one (a lone button stays checked).
  void SetChecked(bool AValue);
  TRadioButtonSize ButtonSize() const { return FButtonSize; }
  void SetButtonSize(TRadioButtonSize AValue);
  int FaceSize() const { return FButtonSize == rbsLarge ? 15 : 13; }

  QString IBBool() const { return FChecked ? GetCharTrue() : GetCharFalse(); }
  void SetIBBool(const QString& AValue);
  QString ValueDB() const { return IBBool(); }
  void SetValueDB(const QString& AValue) { SetIBBool(AValue); }

  void KeyPress(QChar& Key) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

protected:
  void DoCreate() override;
  void DoPaint() override;
  void PaintButton();

  bool FChecked = false;
  TRadioButtonSize FButtonSize = rbsStandard;
};
