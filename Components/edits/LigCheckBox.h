#pragma once
// TLigCheckBox: a check box whose value reads and writes as the database's
// one-character flag. A read-only box warns on every release and never
// changes.

#include "Components/controls/LigControls.h"

enum TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };

class TLigCheckBox : public TLigFocusable {
public:
  explicit TLigCheckBox(TComponent* AOwner);
  QString ClassName() const override { return QStringLiteral("TLigCheckBox"); }

  bool Checked() const { return FChecked; }
  void SetChecked(bool AValue);
  bool AllowGrayed() const { return FAllowGrayed; }
  void SetAllowGrayed(bool AValue);
  TCheckBoxState State() const { return FState; }
  void SetState(TCheckBoxState AValue);
  // 5 or less: the skin's size; 6-10 give 10; above 21 gives 22.
  int BoxSize() const { return FBoxSize; }
  void SetBoxSize(int AValue);
  int EffectiveBoxSize() const;
  bool ReadOnly = false;

  // The SQL dialect's true character when checked, else its false one;
  // writing checks the box exactly when the value begins with the true one.
  QString IBBool() const { return FChecked ? GetCharTrue() : GetCharFalse(); }
  void SetIBBool(const QString& AValue);
  QString ValueDB() const { return IBBool(); }
  void SetValueDB(const QString& AValue) { SetIBBool(AValue); }
  // Toggles without a click.
  void Invert() { SetChecked(!FChecked); }

  void KeyPress(QChar& Key) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

protected:
  void DoCreate() override;
  void DoPaint() override;
  void PaintBox();

  bool FChecked = false;
  bool FAllowGrayed = false;
  TCheckBoxState FState = cbUnchecked;
  int FBoxSize = 0;
};
