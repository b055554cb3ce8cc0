#pragma once
// Plain controls of the platform: a push button and a label.

#include "platform/ui/Controls.h"

// A push button painted by the layer; clicking sets the form's modal result.
class TButton : public TCustomControl {
public:
  explicit TButton(TComponent* AOwner);
  QString ClassName() const override { return QStringLiteral("TButton"); }
  int ModalResult = 0;
  // Enter and Esc press the form's default and cancel buttons.
  bool Default = false;
  bool Cancel = false;
  void Click() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void Paint() override;
};

enum TAlignment { taLeftJustify, taRightJustify, taCenter };
enum TTextLayout { tlTop, tlCenter, tlBottom };

class TLabel : public TGraphicControl {
public:
  explicit TLabel(TComponent* AOwner);
  QString ClassName() const override { return QStringLiteral("TLabel"); }
  TAlignment Alignment = taLeftJustify;
  TTextLayout Layout = tlTop;
  bool WordWrap = false;
  bool Transparent = true;
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool AValue);
  void SetCaption(const QString& AValue) override;
  void Paint() override;

private:
  void AdjustSize();
  bool FAutoSize = true;
};
