#pragma once
// Timers, panels, paint boxes, images, shapes and bevels.

#include "platform/ui/Controls.h"
#include "platform/ui/StdCtrls.h"

class ITimerService;

// A repeating timer on the timer service; its ticks never let an exception
// escape (it goes to Application->HandleException).
class TTimer : public TComponent {
public:
  explicit TTimer(TComponent* AOwner);
  ~TTimer() override;
  QString ClassName() const override { return QStringLiteral("TTimer"); }
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool AValue);
  int Interval() const { return FInterval; }
  void SetInterval(int AValue);
  TNotifyEvent OnTimer;

protected:
  void Loaded() override;
  virtual void Timer();

private:
  void UpdateTimer();
  bool FEnabled = true;
  int FInterval = 1000;
  int FId = 0;
  ITimerService* FService = nullptr;
};

enum TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };

// A container that paints its bevels and a centred caption.
class TCustomPanel : public TCustomControl {
public:
  explicit TCustomPanel(TComponent* AOwner);
  QString ClassName() const override { return QStringLiteral("TCustomPanel"); }
  TBevelCut BevelOuter = bvRaised;
  TBevelCut BevelInner = bvNone;
  int BevelWidth = 1;
  int BorderWidth = 0;
  TAlignment Alignment = taCenter;
  bool FullRepaint = true;
  void AdjustClientRect(TRect& R) override;
  void Paint() override;
};

class TPanel : public TCustomPanel {
public:
  explicit TPanel(TComponent* AOwner) : TCustomPanel(AOwner) {}
  QString ClassName() const override { return QStringLiteral("TPanel"); }
};

using TPaintEvent = TNotifyEvent;

// A graphic control whose painting is its OnPaint handler.
class TPaintBox : public TGraphicControl {
public:
  explicit TPaintBox(TComponent* AOwner);
  QString ClassName() const override { return QStringLiteral("TPaintBox"); }
  void Paint() override;
  TNotifyEvent OnPaint;
};

class TImage : public TGraphicControl {
public:
  explicit TImage(TComponent* AOwner);
  QString ClassName() const override { return QStringLiteral("TImage"); }
  TBitmap& Picture() { return FPicture; }
  bool Stretch = false;
  bool Center = false;
  bool Proportional = false;
  bool Transparent = false;
  void Paint() override;

private:
  TBitmap FPicture;
};

enum TShapeType { stRectangle, stSquare, stRoundRect, stRoundSquare, stEllipse, stCircle };

class TShape : public TGraphicControl {
public:
  explicit TShape(TComponent* AOwner);
  QString ClassName() const override { return QStringLiteral("TShape"); }
  TShapeType Shape = stRectangle;
  TPen& Pen() { return FPen; }
  TBrush& Brush() { return FBrush; }
  void Paint() override;

private:
  TPen FPen;
  TBrush FBrush;
};

// Draws one 3-D bevel rectangle (raised or lowered) of a given width.
void Frame3D(TCanvas& ACanvas, TRect& ARect, TColor ATopColor, TColor ABottomColor, int AWidth);
