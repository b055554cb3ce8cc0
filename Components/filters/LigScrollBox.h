#pragma once
// TCustomLigScrollBox: the owner-drawn scrolling area under the list box,
// the memo, the string grid and the data grid. It keeps a horizontal and a
// vertical slider of its own inside the content rectangle (bands of 18
// pixels, buttons of 16 x 16), the two scroll positions, turns presses,
// drags and held buttons on the sliders into position changes and tells the
// deriving control when a position changed. It paints no content itself.

#include <functional>

#include "Components/controls/LigControls.h"
#include "platform/ui/Forms.h"

class TTimer;

enum TVerScrollMode { vsmCursor, vsmFirstVisible };
// Single draws a black frame around the content; none draws nothing.
using TBorderStyle = TFormBorderStyle;

using TSliderPosChangedEvent = std::function<void(TObject* Sender, int Position)>;

class TCustomLigScrollBox : public TLigCustomFocusable {
public:
  explicit TCustomLigScrollBox(TComponent* AOwner);
  QString ClassName() const override { return QStringLiteral("TCustomLigScrollBox"); }

  // Stores the four values as given, decides the sliders, cuts both
  // positions back into range and repaints.
  void SetAll(int ARangeX, int ARangeY, int ACountHor, int ACountVer);
  void SetVer(int ARangeY, int ACountVer);

  int PosHor() const { return FPosHor; }
  void SetPosHor(int AValue);
  int PosVer() const { return FPosVer; }
  void SetPosVer(int AValue);
  int RangeX() const { return FRangeX; }
  void SetRangeX(int AValue);
  int RangeY() const { return FRangeY; }
  void SetRangeY(int AValue);
  int CountHor() const { return FCountHor; }
  void SetCountHor(int AValue);
  int CountVer() const { return FCountVer; }
  void SetCountVer(int AValue);
  void SetMarginTop(int AValue) { FMarginTop = AValue; }
  void SetMarginLeft(int AValue) { FMarginLeft = AValue; }

  int StepHor = 1, StepVer = 1;
  int LongStepHor = 20, LongStepVer = 20;
  int HorVisibleItems = 20, VerVisibleItems = 20;
  bool SmoothScrollHor = true, SmoothScrollVer = false;
  bool TrackScrollHor = true, TrackScrollVer = true;
  TVerScrollMode VerScrollMode = vsmCursor;

  TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle AValue);
  int iBorder() const { return FiBorder; }
  int WidthReal() const;
  int HeightReal() const;
  bool HorSliderShown() const { return FbHorSlider; }
  bool VerSliderShown() const { return FbVerSlider; }
  int LastButton() const { return FLastButton; }
  bool ThumbDragged() const { return FHorThumbDragged || FVerThumbDragged; }
  bool RepeatRunning() const;

  // Slider geometry, for the deriving controls and tests.
  int HorThumbX() const { return FHorThumbX; }
  int VerThumbY() const { return FVerThumbY; }
  int HorThumbSize() const { return FHorThumbSize; }
  int VerThumbSize() const { return FVerThumbSize; }
  int VerBtnX() const { return FVerBtnX; }
  int VerBtnY1() const { return FVerBtnY1; }
  int VerBtnY2() const { return FVerBtnY2; }
  int HorBtnY() const { return FHorBtnY; }
  int HorBtnX1() const { return FHorBtnX1; }
  int HorBtnX2() const { return FHorBtnX2; }
  int VerRampY() const { return FVerRampY; }
  int VerRampLen() const { return FVerRampLen; }

  TSkinPaintMode SkinPaintMode() const { return FSkinPaintMode; }
  virtual void SetSkinPaintMode(TSkinPaintMode AValue);
  TColor ColorBase() const;
  TColor ColorSlider() const;
  TColor ColorButtons() const;
  TColor ColorBtnFrame() const;
  TColor ColorThumb() const;
  TColor ColorThumbFrame() const;
  void SetColorBase(TColor AValue);
  void SetColorSlider(TColor AValue);
  void SetColorButtons(TColor AValue);
  void SetColorBtnFrame(TColor AValue);
  void SetColorThumb(TColor AValue);
  void SetColorThumbFrame(TColor AValue);

  TSliderPosChangedEvent OnPosHorChanged, OnPosVerChanged;

  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void Resize() override;

protected:
  virtual void PaintHorSlider();
  virtual void PaintVerSlider();
  virtual void UpdateSliders();
  virtual void DoPosHorChanged();
  virtual void DoPosVerChanged();
  virtual void ClampThumbs(bool ASnap);
  virtual void RepeatTimerTick();

  void DoCreate() override;
  void DoDestroy() override;
  void DoPaint() override;
  void DoAfterPaint() override;

  bool HorNeeded(int AReserve) const;
  bool VerNeeded(int AReserve) const;
  int PageHor() const;
  int PageVer() const;
  void CutPositions();
  void HitTest(int X, int Y);
  void Step();
  void PosFromHorThumb();
  void PosFromVerThumb();

  int FLastButton = -1;
  int FRangeX = 400, FRangeY = 300;
  int FMarginTop = 0, FMarginLeft = 0;
  int FCountHor = 200, FCountVer = 150;
  int FPosVer = 0, FPosHor = 0;
  bool SliderChanging = false;
  bool FbCreated = false;
  bool FbDestroyed = false;
  int FHorThumbSize = 0, FVerThumbSize = 0;
  bool FbHorSlider = false, FbVerSlider = false;
  int FHorBtnX1 = 0, FHorBtnX2 = 0, FHorBtnY = 0;
  int FVerBtnY1 = 0, FVerBtnY2 = 0, FVerBtnX = 0;
  int FHorThumbX = 0, FVerThumbY = 0;
  int FHorRampX = 0, FVerRampY = 0;
  int FHorRampLen = 0, FVerRampLen = 0;
  bool FHorThumbDragged = false, FVerThumbDragged = false;
  int FHorThumbDiff = 0, FVerThumbDiff = 0;
  TTimer* FRepeatTimer = nullptr;
  TBorderStyle FBorderStyle = bsSingle;
  int FiBorder = 1;
  TColor FColorBase = 0xFFFFFF, FColorSlider = 0xFFFFFF, FColorButtons = clBtnFace, FColorBtnFrame = clBtnShadow,
         FColorThumb = 0xD2AAAA, FColorThumbFrame = 0x966E6E;
  TSkinPaintMode FSkinPaintMode = vadSkin;
  bool FInUpdateSliders = false;
};
