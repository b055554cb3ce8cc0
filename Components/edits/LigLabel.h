#pragma once
// TLigLabel: a label that cuts a caption too wide for its place, ends it
// with "...", and then shows the whole caption as the hint. An auto-sized
// label takes the size of its text when its caption or font changes; while
// its window is loading, only once it has been painted.

#include "Components/controls/LigControls.h"
#include "platform/ui/StdCtrls.h"

class TLigLabel : public TLigControl {
public:
  explicit TLigLabel(TComponent* AOwner);
  QString ClassName() const override { return QStringLiteral("TLigLabel"); }

  QString Caption() const override { return FCaption; }
  void SetCaption(const QString& AValue) override;
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment AValue);
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool AValue);
  TTextLayout Layout() const { return FLayout; }
  void SetLayout(TTextLayout AValue);
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool AValue);
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool AValue);
  // The caption was cut to fit.
  bool HintOn() const { return FHintOn; }
  // The caption's pixel width in the label's font.
  int CaptionWidth() const;

  void MouseMove(TShiftState Shift, int X, int Y) override;

protected:
  void DoCreate() override;
  void DoPaint() override;
  void DoFirstPaint() override;
  void FontChanged() override;
  void LabelAutoSize(int AOldWidth, int AOldHeight);
  // The caption cut to its place and the label sized to it, unpainted.
  void ApplyCaption(const QString& AValue);
  // The caption applied again and the label repainted (a property of its
  // painting changed).
  void RecaptionAndRepaint();

  TAlignment FAlignment = taLeftJustify;
  bool FAutoSize = true;
  QString FCaption;
  bool FHintOn = false;
  TTextLayout FLayout = tlTop;
  bool FTransparent = false;
  bool FWordWrap = false;
  bool FAllowAutoSize = false;
};

// The longest prefix of AText no wider than AWidth in the font (measured
// with its "..." when AMeasureEllipsis), followed by "..." when anything was
// cut; AText itself when it fits. A binary search over the prefix length.
QString CutTextToWidth(const TFont& AFont, const QString& AText, int AWidth, bool& ACut,
                       bool AMeasureEllipsis = false);
