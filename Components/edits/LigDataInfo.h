#pragma once
// TLigDataInfo: a read-only line of a detail panel: a description ending in
// " :", right-aligned to a margin, and a value after it in bold, with a text
// for a missing value.

#include "Components/controls/LigControls.h"

class TLigDataInfo : public TLigControl {
public:
  explicit TLigDataInfo(TComponent* AOwner);
  QString ClassName() const override { return QStringLiteral("TLigDataInfo"); }

  QString Caption() const override { return FCaption; }
  void SetCaption(const QString& AValue) override;
  const QString& Description() const { return FDescription; }
  void SetDescription(const QString& AValue);
  int DescrMargin() const { return FDescrMargin; }
  void SetDescrMargin(int AValue);
  const QString& CaptionNull() const { return FCaptionNull; }
  void SetCaptionNull(const QString& AValue);
  TFont& DescrFont() { return FFont; }
  TFont& FontCaption() { return FFontCaption; }
  int DescrWidth() const { return FDescrWidth; }
  bool HintOn() const { return FHintOn; }

  // The value as painted: the null text for an empty or "NULL" caption,
  // a cut text with "..." when it does not fit the parent.
  QString GetPaintCaption();
  void DataInfoAutoSize();

  void MouseMove(TShiftState Shift, int X, int Y) override;
  void Resize() override;

protected:
  void DoCreate() override;
  void DoPaint() override;
  void DoFirstPaint() override;

  bool FHintOn = false;
  bool FInvokedFromResize = false;
  TFont FFont;
  TFont FFontCaption;
  QString FCaption = QStringLiteral("Caption");
  QString FDescription = QStringLiteral("Description :");
  int FDescrWidth = 0;
  int FDescrMargin = 100;
  QString FCaptionNull = QStringLiteral("- - -");
};
