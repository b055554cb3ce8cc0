#pragma once
// The base classes of the owner-drawn control library. Every control is a
// graphic control painted by its windowed parent:
//   TLigControl           content rectangle, painting hooks, mouse state,
//                         the rights overlay Blocked / BlockVis, the
//                         database true/false characters;
//   TLigCustomFocusable   logical focus (the window holds the real one),
//                         tab order among siblings, Enter as Tab, keys, wheel;
//   TLigFocusable         the same, for check boxes and radio buttons;
//   TLigCaptionable       a caption left of the content, ending in a colon;
//   TLigEditable          read-only, required and validation.
// Creation hooks run in this order: DoCreate, AfterCreate, Loaded,
// DoFirstPaint (once), DoPaint and DoAfterPaint (each paint), DoDestroy.

#include <QString>
#include <functional>
#include <memory>

#include "Components/controls/LigAdvSkin.h"
#include "platform/ui/Controls.h"

class TLigForm;
class TLigCustomFocusable;

using TGetBoolFunction = std::function<QString()>;
enum TDirection { diForward, diBackward };

// The pair every control created afterwards copies (installed at start from
// the SQL dialect).
void SetLigCharFunctions(TGetBoolFunction ATrue, TGetBoolFunction AFalse);

// Errors of painting go to the session and error logs besides the one box
// per control.
void LigLogError(const QString& AText, const QString& AClass);

class TLigControl : public TGraphicControl {
public:
  explicit TLigControl(TComponent* AOwner);
  ~TLigControl() override;
  QString ClassName() const override { return QStringLiteral("TLigControl"); }
  void AfterConstruction() override;
  void BeforeDestruction() override;

  // The rights overlay.
  bool Blocked() const { return FBlocked; }
  virtual void SetBlocked(bool AValue);
  bool BlockVis() const { return FBlockVis; }
  virtual void SetBlockVis(bool AValue);
  bool Enabled() const override;
  void SetEnabled(bool AValue) override;
  bool Visible() const override;
  void SetVisible(bool AValue) override;
  void Enable() { SetEnabled(true); }
  void Disable() { SetEnabled(false); }

  // The content rectangle (right and bottom inclusive).
  const TRect& CtRect() const { return FCtRect; }
  void SetCtRect(const TRect& AValue);
  int CtLeft() const { return FCtLeft; }
  int CtTop() const { return FCtTop; }
  int CtRight() const { return FCtRight; }
  int CtBottom() const { return FCtBottom; }
  int CtX() const { return FCtX; }
  virtual void SetCtX(int AValue);
  int CtY() const { return FCtY; }
  virtual void SetCtY(int AValue);
  int CtWidth() const { return FCtWidth; }
  virtual void SetCtWidth(int AValue);
  int CtHeight() const { return FCtHeight; }
  virtual void SetCtHeight(int AValue);
  bool CtPaneled() const { return FCtPaneled; }
  virtual void SetCtPaneled(bool AValue);
  TColor CtPanelColor() const { return FCtPanelColor; }
  void SetCtPanelColor(TColor AValue);
  void SnapRight();

  const TRect& FirstRect() const { return FFirstRect; }
  void UpdateFirstRect();
  void SingleUpdateFirstRect();

  // Mouse state.
  bool CtMouseOver() const { return FCtMouseOver; }
  void SetCtMouseOver(bool AValue) { FCtMouseOver = AValue; }
  int CtMouseX() const { return FCtMouseX; }
  int CtMouseY() const { return FCtMouseY; }
  int MouseX() const { return FMouseX; }
  int MouseY() const { return FMouseY; }
  int MouseDownX() const { return FMouseDownX; }
  int MouseDownY() const { return FMouseDownY; }
  bool MouseBtnLeft() const { return FMouseBtnLeft; }
  bool MouseBtnRight() const { return FMouseBtnRight; }
  bool MouseDragging() const { return FMouseDragging; }
  bool AutoMouseCapture = false;

  TGetBoolFunction OnCharTrue, OnCharFalse;
  QString GetCharTrue() const;
  QString GetCharFalse() const;

  int HelpContext = 0;
  QString HelpKeyword;

  int GetLineHeight() const;
  // The window around is still being built (or there is none).
  bool IsFormCreating() const;
  bool Creating() const { return FbCreating; }
  bool IsFontStored() const;
  bool IsCtWidthStored() const { return FCtPaneled; }
  // The text without its accelerator sign, measured with the control font.
  virtual int TrueCaptionWidth() const;

  void Paint() override;
  void SetParent(TWinControl* AParent) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseEnter() override;
  void MouseLeave() override;
  void Resize() override;

protected:
  virtual void DoCreate();
  virtual void DoDestroy() {}
  virtual void DoPaint() {}
  virtual void DoAfterPaint() {}
  virtual void DoFirstPaint();
  virtual void AfterCreate();
  virtual void DoAfterSetParent() {}
  virtual void DoMouseEnter();
  virtual void DoMouseLeave();
  virtual void UpdateMouseDown(TMouseButton Button, int X, int Y);
  virtual void UpdateMouseUp(TMouseButton Button, int X, int Y);
  virtual void UpdateCtRect();
  // Called once when the effective enabled or visible state changed.
  virtual void EnabledChanged() {}
  virtual void VisibleChanged() {}
  void Loaded() override;
  void FontChanged() override;
  void PaintBackground(bool ATransparent);
  void DrawCaptionText(const TRect& R, TColor ABackColor, bool ADisabledLook, const TFont* AFont);
  void UpdateMousePos(int X, int Y);
  // The text drawn by DrawCaptionText.
  virtual QString CaptionText() const { return Text(); }

  bool FbCreating = false;
  bool FBlocked = false;
  bool FBlockRecurse = false;
  bool FBlockVis = false;
  int FCtBottom = 0, FCtHeight = 24, FCtLeft = 0;
  int FCtMouseDownX = 0, FCtMouseDownY = 0;
  bool FCtMouseOver = false;
  int FCtMouseX = 0, FCtMouseY = 0;
  TColor FCtPanelColor = clBtnFace;
  bool FCtPaneled = false;
  TRect FCtRect;
  int FCtRight = 0, FCtTop = 0;
  int FCtWidth = 150;
  int FCtX = 0, FCtY = 0;
  bool FEnabled = true;
  bool FFirstPaint = true;
  TRect FFirstRect;
  bool FMouseBtnLeft = false, FMouseBtnRight = false;
  int FMouseDownX = 0, FMouseDownY = 0;
  bool FMouseDragging = false;
  int FMouseX = 0, FMouseY = 0;
  int FPrevHeight = 0, FPrevWidth = 0, FPrevX = 0, FPrevY = 0;
  bool FResizing = false;
  bool FSingleUpdateFR = false;
  bool FVisible = true;
  // CtX and CtWidth were given while the window was loading (a window that
  // gives them keeps them; one that does not has them worked out at Loaded).
  bool FCtXLoaded = false, FCtWidthLoaded = false;
  // An error of painting has been reported; cleared by a good paint.
  bool FPaintErrorShown = false;
};

class TLigCustomFocusable : public TLigControl {
public:
  explicit TLigCustomFocusable(TComponent* AOwner);
  QString ClassName() const override { return QStringLiteral("TLigCustomFocusable"); }

  bool Focused() const override { return FFocused; }
  virtual void SetFocused(bool AValue);
  bool TabStop() const override { return FTabStop; }
  void SetTabStop(bool AValue) override;
  int TabOrder() const override { return FTabOrder; }
  void SetTabOrder(int AValue) override;
  bool BlockFocus() const { return FBlockFocus; }
  void SetBlockFocus(bool AValue);
  bool TabInParent = false;
  bool EnterAsTab = true;
  bool Entering() const { return FEntering; }
  bool WheelEvent() const { return FWheelEvent; }
  // Color, darkened by 12 on each component while disabled or blocked.
  TColor ColorEn() const;

  bool CanFocus() const override;
  void SetFocus() override;
  // The window's traversal from this control; the focused control after it.
  TLigCustomFocusable* FocusNextControl(TDirection ADirection);

  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(QChar& Key) override;
  void KeyUp(Word& Key, TShiftState Shift) override;
  bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;
  bool DoMouseWheelDown(TShiftState Shift, TPoint MousePos) override;
  bool DoMouseWheelUp(TShiftState Shift, TPoint MousePos) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void SetName(const QString& AName) override;
  // Ctrl+Enter is a line break in the memo, not a step back.
  virtual bool IsMemo() const { return false; }

  // Draws the dotted focus frame around a caption at (X, Y).
  void DrawFocusFrame(int X, int Y);

protected:
  void DoCreate() override;
  void DoDestroy() override;
  void Loaded() override;
  void EnabledChanged() override;
  void VisibleChanged() override;
  void DoEnter() override;
  void DoExit() override;
  void RenumberTabOrders(bool AShiftFollowing);
  void FixDuplicateTabOrder();
  int GetMaxTabOrder() const;
  void DefocusOthers();
  void PassFocusOn();

  bool FTabStop = true;
  bool FFocused = false;
  int FTabOrder = 0;
  int FWheelAccumulator = 0;
  bool FBlockFocus = false;
  bool FWheelEvent = false;
  bool FEntering = false;
};

class TLigFocusable : public TLigCustomFocusable {
public:
  explicit TLigFocusable(TComponent* AOwner) : TLigCustomFocusable(AOwner) {}
  QString ClassName() const override { return QStringLiteral("TLigFocusable"); }
};

class TLigCaptionable : public TLigFocusable {
public:
  explicit TLigCaptionable(TComponent* AOwner);
  QString ClassName() const override { return QStringLiteral("TLigCaptionable"); }

  QString Caption() const override { return FCaption; }
  void SetCaption(const QString& AValue) override;
  TFont& CaptionFont() { return FCaptionFont; }
  void SetCaptionFont(const TFont& AValue);
  bool EnableCaption() const { return FEnableCaption; }
  void SetEnableCaption(bool AValue);
  bool CaptionSpace = true;
  int DefCapFontSize = 10;
  TFontStyles DefCapFontStyle = fsBold;

  // The caption without colons, trimmed: the field name of the messages.
  virtual QString GetFieldName() const;
  // The upper-cased character after the first "&"; 10000 when there is none.
  Word GetShortcutKey() const;
  int TrueCaptionWidth() const override;
  // The caption's room as SetCaption makes it: CtX grows to the caption's
  // width and the control to the left, the content staying where it is.
  // Outside a window the caption can only be guessed at (6 pixels a
  // character): a frame built before it is placed fits its captions again.
  void FitCaption();

  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  void SetCtPaneled(bool AValue) override;
  void SetCtY(int AValue) override;
  void SetCtWidth(int AValue) override;

protected:
  void DoCreate() override;
  void AfterCreate() override;
  void DoPaint() override;
  // A window built between BeginLoading and EndLoading that gave no CtX or
  // CtWidth of its own gets them as the caption and the bounds need: the
  // content reaches the right edge, and a caption wider than CtX takes its
  // room as SetCaption does after loading.
  void Loaded() override;
  QString CaptionText() const override { return FCaption; }

  QString FCaption;
  bool FEnableCaption = false;
  TFont FCaptionFont;
};

using TValidateEvent = std::function<void(TObject* Sender, bool& Correct, QString& ErrorMsg)>;

class TLigEditable : public TLigCaptionable {
public:
  explicit TLigEditable(TComponent* AOwner);
  QString ClassName() const override { return QStringLiteral("TLigEditable"); }

  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool AValue);
  bool Required() const { return FRequired; }
  void SetRequired(bool AValue);
  bool RequiredDrawing() const { return FRequiredDrawing; }
  void SetRequiredDrawing(bool AValue);
  TColor RequiredColor() const { return FRequiredColor; }
  void SetRequiredColor(TColor AValue);
  bool ValidationDefMsg = true;
  bool BlockOnChange = false;
  TValidateEvent OnValidate;

  // Required value and the OnValidate check, with the standard warnings.
  virtual bool Validate(bool AFocus);

protected:
  void DoCreate() override;

  bool FReadOnly = false;
  bool FRequired = false;
  bool FRequiredDrawing = true;
  TColor FRequiredColor = RGB(255, 0, 0);
};

// The validation texts.
extern const QString MsgFieldEmpty;    // "<B>Uwaga:</B> Pole <BB>%s</BB> nie może być puste!"
extern const QString MsgFieldInvalid;  // "<B>Uwaga:</B> Pole <BB>%s</BB> ma niepoprawną wartość : <b>%s</b>"

// The focusable control taking the focus at this moment (during a click's
// focus change and while SetFocused(true) runs), or null.
TLigCustomFocusable* FocusTarget();
void SetFocusTarget(TLigCustomFocusable* AControl);

// ---------------------------------------------------------------- helpers

extern const QString GreyPrefix;   // "_"
constexpr TColor GreyTextColor = 0x808080;
bool HasGreyPrefix(const QString& AText);
QString RemoveGreyPrefix(const QString& AText);

// The developer diagnostics (boxes for swallowed errors); off in the program.
bool IsDevEnvironmentRunning();
void SetDevEnvironmentRunning(bool AValue);

void SetHourglass(TControl* AControl = nullptr);
void RestoreCursor(TControl* AControl = nullptr);

// "7:05" gives 425; a text without its ":" at the 2nd or 3rd character, 0.
int TimeTextToMinutes(const QString& AText);
QString IntToIPText(std::uint32_t AValue);
// Hexadecimal digits in either case, accumulated in 32 unsigned bits; 0 for
// any other character.
std::uint32_t HexTextToInt(const QString& AText);
QString FileNameWithoutExt(const QString& APath);
QString AddFileNameSuffix(const QString& APath, const QString& ASuffix);
// Places a drop-down list of AWidth x AHeight below or above the control's
// content rectangle, whose top-left corner is APos on the screen.
void FitDropDownToScreen(const TLigControl* AControl, TPoint& APos, int& AWidth, int& AHeight);
