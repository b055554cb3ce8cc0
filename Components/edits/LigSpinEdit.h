#pragma once
// TLigSpinEdit: a number edit with two small spin buttons at the right end
// of its content; each click adds or takes off one.

#include "Components/edits/LigEdit.h"
#include "Components/edits/LigSpeedButton.h"

enum TSpinDir { sdUp, sdDown };

class TLigSpinButton : public TLigSpeedButton {
public:
  explicit TLigSpinButton(TComponent* AOwner) : TLigSpeedButton(AOwner) {}
  QString ClassName() const override { return QStringLiteral("TLigSpinButton"); }
  TLigEdit* OwnerEdit = nullptr;
  TSpinDir SpinDir = sdUp;

protected:
  void DoPaint() override;
};

class TLigSpinEdit : public TLigEdit {
public:
  explicit TLigSpinEdit(TComponent* AOwner);
  QString ClassName() const override { return QStringLiteral("TLigSpinEdit"); }

  virtual void SpinUp();
  virtual void SpinDown();
  TLigSpinButton* ButtonUp() const { return FButtonUp; }
  TLigSpinButton* ButtonDown() const { return FButtonDown; }

  void SetEnabled(bool AValue) override;
  void SetVisible(bool AValue) override;
  void SetParent(TWinControl* AParent) override;
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  void SetBevelKind(TLigBevelKind AValue) override;

protected:
  void DoCreate() override;
  void DoDestroy() override;
  void DoFirstPaint() override;
  // Places the buttons after the bounds or the content changed.
  void PlaceButtons();
  void UpdateCtRect() override;

  TLigSpinButton* FButtonUp = nullptr;
  TLigSpinButton* FButtonDown = nullptr;
};
