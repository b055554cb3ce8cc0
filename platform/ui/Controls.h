#pragma once
// Controls: the graphic ones have no widget and are painted by their windowed
// parent, which also routes the mouse to them by hit test; the windowed ones
// own one QWidget each. Bounds, Align, anchors, margins and constraints are
// computed here, without Qt layouts.

#include <QChar>
#include <memory>
#include <vector>

#include "platform/ui/Classes.h"
#include "platform/ui/Graphics.h"

class QWidget;
class THostWidget;
class TWinControl;
class TCustomForm;
class TPopupMenu;
class TBasicAction;

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };
enum TAnchorKind : unsigned { akLeft = 1, akTop = 2, akRight = 4, akBottom = 8 };
using TAnchors = unsigned;
enum TMouseButton { mbLeft, mbRight, mbMiddle };

using TCursor = int;
constexpr TCursor crDefault = 0, crNone = -1, crArrow = -2, crCross = -3, crIBeam = -4, crSizeNESW = -6,
                  crSizeNS = -7, crSizeNWSE = -8, crSizeWE = -9, crUpArrow = -10, crHourGlass = -11,
                  crDrag = -12, crNoDrop = -13, crHSplit = -14, crVSplit = -15, crMultiDrag = -16,
                  crSQLWait = -17, crNo = -18, crAppStart = -19, crHelp = -20, crHandPoint = -21,
                  crSizeAll = -22;

// Virtual-key codes of the keyboard events.
enum : Word {
  VK_BACK = 8, VK_TAB = 9, VK_CLEAR = 12, VK_RETURN = 13, VK_SHIFT = 16, VK_CONTROL = 17, VK_MENU = 18,
  VK_PAUSE = 19, VK_CAPITAL = 20, VK_ESCAPE = 27, VK_SPACE = 32, VK_PRIOR = 33, VK_NEXT = 34, VK_END = 35,
  VK_HOME = 36, VK_LEFT = 37, VK_UP = 38, VK_RIGHT = 39, VK_DOWN = 40, VK_SNAPSHOT = 44, VK_INSERT = 45,
  VK_DELETE = 46, VK_HELP = 47, VK_LWIN = 91, VK_RWIN = 92, VK_APPS = 93, VK_NUMPAD0 = 96,
  VK_MULTIPLY = 106, VK_ADD = 107, VK_SEPARATOR = 108, VK_SUBTRACT = 109, VK_DECIMAL = 110,
  VK_DIVIDE = 111, VK_F1 = 112, VK_F12 = 123, VK_F24 = 135, VK_NUMLOCK = 144, VK_SCROLL = 145,
  VK_OEM_1 = 186, VK_OEM_PLUS = 187, VK_OEM_COMMA = 188, VK_OEM_MINUS = 189, VK_OEM_PERIOD = 190,
  VK_OEM_2 = 191, VK_OEM_3 = 192, VK_OEM_4 = 219, VK_OEM_5 = 220, VK_OEM_6 = 221, VK_OEM_7 = 222,
};

enum TControlStyleItem : unsigned {
  csCaptureMouse = 1u << 0,
  csClickEvents = 1u << 1,
  csDoubleClicks = 1u << 2,
  csOpaque = 1u << 3,
  csAcceptsControls = 1u << 4,
  csSetCaption = 1u << 5,
};

// Space kept around a control aligned with AlignWithMargins.
class TMargins {
public:
  explicit TMargins(int ADefault = 3) : FLeft(ADefault), FTop(ADefault), FRight(ADefault), FBottom(ADefault) {}
  int Left() const { return FLeft; }
  int Top() const { return FTop; }
  int Right() const { return FRight; }
  int Bottom() const { return FBottom; }
  void SetLeft(int A) { Set(FLeft, A); }
  void SetTop(int A) { Set(FTop, A); }
  void SetRight(int A) { Set(FRight, A); }
  void SetBottom(int A) { Set(FBottom, A); }
  void SetBounds(int L, int T, int R, int B) { FLeft = L; FTop = T; FRight = R; FBottom = B; Changed(); }
  TNotifyEvent OnChange;

private:
  void Set(int& F, int A) { if (F != A) { F = A; Changed(); } }
  void Changed() { if (OnChange) OnChange(nullptr); }
  int FLeft, FTop, FRight, FBottom;
};

// Least and greatest size of a control; 0 means no limit.
struct TSizeConstraints {
  int MinWidth = 0, MinHeight = 0, MaxWidth = 0, MaxHeight = 0;
};

using TMouseEvent = std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;
using TMouseWheelEvent =
    std::function<void(TObject* Sender, TShiftState Shift, int WheelDelta, TPoint MousePos, bool& Handled)>;
using TMouseWheelUpDownEvent = std::function<void(TObject* Sender, TShiftState Shift, TPoint MousePos, bool& Handled)>;
using TKeyEvent = std::function<void(TObject* Sender, Word& Key, TShiftState Shift)>;
using TKeyPressEvent = std::function<void(TObject* Sender, QChar& Key)>;

class TControl : public TComponent {
public:
  explicit TControl(TComponent* AOwner);
  ~TControl() override;
  QString ClassName() const override { return QStringLiteral("TControl"); }

  TWinControl* Parent() const { return FParent; }
  virtual void SetParent(TWinControl* AParent);
  bool HasParent() const { return FParent != nullptr; }

  int Left() const { return FLeft; }
  int Top() const { return FTop; }
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  void SetLeft(int A) { SetBounds(A, FTop, FWidth, FHeight); }
  void SetTop(int A) { SetBounds(FLeft, A, FWidth, FHeight); }
  void SetWidth(int A) { SetBounds(FLeft, FTop, A, FHeight); }
  void SetHeight(int A) { SetBounds(FLeft, FTop, FWidth, A); }
  virtual void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);
  TRect BoundsRect() const { return Bounds(FLeft, FTop, FWidth, FHeight); }
  void SetBoundsRect(const TRect& R) { SetBounds(R.Left, R.Top, R.Width(), R.Height()); }
  virtual int ClientWidth() const { return FWidth; }
  virtual int ClientHeight() const { return FHeight; }
  void SetClientWidth(int A) { SetWidth(FWidth - ClientWidth() + A); }
  void SetClientHeight(int A) { SetHeight(FHeight - ClientHeight() + A); }
  TRect ClientRect() const { return Rect(0, 0, ClientWidth(), ClientHeight()); }
  // Between this control's client coordinates and the screen, or the client
  // coordinates of an ancestor.
  TPoint ClientToScreen(TPoint P) const;
  TPoint ScreenToClient(TPoint P) const;
  TPoint ClientToParent(TPoint P, const TWinControl* AParent = nullptr) const;

  TAlign Align() const { return FAlign; }
  void SetAlign(TAlign AValue);
  TAnchors Anchors() const { return FAnchors; }
  void SetAnchors(TAnchors AValue);
  TMargins& Margins() { return FMargins; }
  bool AlignWithMargins() const { return FAlignWithMargins; }
  void SetAlignWithMargins(bool AValue);
  TSizeConstraints& Constraints() { return FConstraints; }

  virtual bool Enabled() const { return FEnabled; }
  virtual void SetEnabled(bool AValue);
  virtual bool Visible() const { return FVisible; }
  virtual void SetVisible(bool AValue);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  // Visible, and every parent up to a shown window visible too.
  virtual bool Showing() const;

  TFont& Font() { return FFont; }
  const TFont& Font() const { return FFont; }
  void SetFont(const TFont& AValue) { FFont.Assign(AValue); }
  bool ParentFont() const { return FParentFont; }
  void SetParentFont(bool AValue);
  TColor Color() const { return FColor; }
  virtual void SetColor(TColor AValue);
  bool ParentColor() const { return FParentColor; }
  void SetParentColor(bool AValue);

  // The control's text (the caption of labels, buttons and forms).
  const QString& Text() const { return FText; }
  void SetText(const QString& AValue);
  virtual QString Caption() const { return FText; }
  virtual void SetCaption(const QString& AValue) { SetText(AValue); }

  const QString& Hint() const { return FHint; }
  void SetHint(const QString& AValue) { FHint = AValue; }
  bool ShowHint() const;
  void SetShowHint(bool AValue) { FShowHint = AValue; FParentShowHint = false; }
  bool ParentShowHint() const { return FParentShowHint; }
  void SetParentShowHint(bool AValue) { FParentShowHint = AValue; }
  TPopupMenu* PopupMenu() const { return FPopupMenu; }
  void SetPopupMenu(TPopupMenu* AValue);
  TCursor Cursor() const { return FCursor; }
  void SetCursor(TCursor AValue);
  TBasicAction* Action() const { return FAction; }
  void SetAction(TBasicAction* AValue);
  // The action's state changed: caption, enabled, visible, hint follow it.
  virtual void ActionChanged();

  unsigned ControlStyle = csCaptureMouse | csClickEvents | csDoubleClicks | csSetCaption;

  // Painting is requested here and done in the next paint event.
  virtual void Invalidate();
  void InvalidateRect(const TRect& R);
  virtual void Repaint();
  void Update();
  void Refresh() { Repaint(); }
  void BringToFront();
  void SendToBack();
  // Paints the control on Canvas(); only called from a paint event.
  virtual void Paint() {}
  TCanvas& Canvas() { return *FCanvas; }

  // Mouse input, in this control's coordinates.
  bool MouseCapture() const;
  void SetMouseCapture(bool AValue);
  virtual void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
  virtual void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
  virtual void MouseMove(TShiftState Shift, int X, int Y);
  virtual void Click();
  virtual void DblClick();
  virtual void MouseEnter();
  virtual void MouseLeave();
  virtual bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos);
  virtual bool DoMouseWheelDown(TShiftState Shift, TPoint MousePos);
  virtual bool DoMouseWheelUp(TShiftState Shift, TPoint MousePos);
  // The mouse is over the control, as the layer last computed it.
  bool MouseInControl() const { return FMouseInControl; }

  // Keyboard input, delivered by the form to its active control.
  virtual void KeyDown(Word& Key, TShiftState Shift);
  virtual void KeyPress(QChar& Key);
  virtual void KeyUp(Word& Key, TShiftState Shift);
  virtual void DoEnter();
  virtual void DoExit();
  virtual bool TabStop() const { return FTabStop; }
  virtual void SetTabStop(bool AValue) { FTabStop = AValue; }
  virtual int TabOrder() const { return FTabOrder; }
  virtual void SetTabOrder(int AValue);
  virtual bool CanFocus() const;
  virtual void SetFocus();
  // This control is the active control of its form.
  virtual bool Focused() const;

  virtual void Resize();

  TNotifyEvent OnClick, OnDblClick, OnMouseEnter, OnMouseLeave, OnResize;
  TMouseEvent OnMouseDown, OnMouseUp;
  TMouseMoveEvent OnMouseMove;
  TMouseWheelEvent OnMouseWheel;
  TMouseWheelUpDownEvent OnMouseWheelDown, OnMouseWheelUp;
  TNotifyEvent OnEnter, OnExit;
  TKeyEvent OnKeyDown, OnKeyUp;
  TKeyPressEvent OnKeyPress;

  // For the layer: whether this control has a widget of its own.
  virtual bool IsWindowed() const { return false; }
  // The windowed control that paints this one and gets its input.
  TWinControl* Host() const;

protected:
  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation AOperation) override;
  virtual void FontChanged();
  virtual void ParentFontChanged();
  virtual void ParentColorChanged();
  void RequestAlign();
  void UpdateAnchorRules();
  // Bounds stored without any side effect (used by the alignment).
  void SetBoundsNoAlign(int ALeft, int ATop, int AWidth, int AHeight);

private:
  friend class TWinControl;
  friend class THostWidget;
  friend class TCustomForm;
  friend class TFormFrame;
  void ApplyBounds(int ALeft, int ATop, int AWidth, int AHeight, bool ARealignParent);
  TWinControl* FParent = nullptr;
  int FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
  TAlign FAlign = alNone;
  TAnchors FAnchors = akLeft | akTop;
  int FAnchorRight = 0, FAnchorBottom = 0;  // distances kept for akRight / akBottom
  TMargins FMargins{3};
  bool FAlignWithMargins = false;
  TSizeConstraints FConstraints;
  bool FEnabled = true;
  bool FVisible = true;
  TFont FFont;
  bool FParentFont = true;
  TColor FColor = clBtnFace;
  bool FParentColor = false;
  QString FText;
  QString FHint;
  bool FShowHint = false;
  bool FParentShowHint = true;
  TPopupMenu* FPopupMenu = nullptr;
  TCursor FCursor = crDefault;
  TBasicAction* FAction = nullptr;
  bool FTabStop = false;
  int FTabOrder = 0;
  bool FMouseInControl = false;
  std::unique_ptr<TCanvas> FCanvas;
};

class TGraphicControl : public TControl {
public:
  explicit TGraphicControl(TComponent* AOwner);
  QString ClassName() const override { return QStringLiteral("TGraphicControl"); }
};

// The layer's message for a key event, as a form's key routing sees it.
struct TKeyMessage {
  enum TKind { KeyDown, KeyUp, Char };
  TKind Kind = KeyDown;
  Word Key = 0;          // virtual-key code of KeyDown and KeyUp
  QChar CharCode;        // the character of Char
  TShiftState Shift;
  bool System = false;   // Alt held (and Ctrl not): the system key variant
};

class TWinControl : public TControl {
public:
  explicit TWinControl(TComponent* AOwner);
  ~TWinControl() override;
  QString ClassName() const override { return QStringLiteral("TWinControl"); }
  bool IsWindowed() const override { return true; }

  QWidget* Widget() const;
  void SetParent(TWinControl* AParent) override;
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  void SetVisible(bool AValue) override;
  void SetEnabled(bool AValue) override;
  bool Showing() const override;
  void SetTabOrder(int AValue) override;
  int TabOrder() const override;

  int ControlCount() const { return int(FControls.size()); }
  TControl* Controls(int AIndex) const;
  bool ContainsControl(const TControl* AControl) const;
  // The topmost visible child at a client position (graphic children only,
  // unless AAllowWinControls); disabled ones only with AAllowDisabled.
  TControl* ControlAtPos(TPoint P, bool AAllowDisabled, bool AAllowWinControls = false) const;

  TMargins& Padding() { return FPadding; }
  // The rectangle the aligned children share; panels take their frame off.
  virtual void AdjustClientRect(TRect& R);
  virtual void AlignControls(TControl* AControl, TRect& R);
  void Realign();
  void DisableAlign() { ++FAlignLevel; }
  void EnableAlign();
  bool Aligning() const { return FAligning; }

  void SetColor(TColor AValue) override;
  void Invalidate() override;
  void Repaint() override;
  void SetFocus() override;
  bool DoubleBuffered = true;
  bool ParentBackground = false;

protected:
  // Forms build their own top-level widget.
  TWinControl(TComponent* AOwner, THostWidget* AWidget);
  void Resize() override;
  void FontChanged() override;
  // What remains of the client area after alignment (the MDI client area).
  virtual void AlignedRemainder(const TRect&) {}
  // A child's bounds changed (scrolling controls recompute their range).
  virtual void ChildBoundsChanged(TControl*) {}
  // Puts the widget where the bounds say (forms with a menu bar differ).
  virtual void ApplyWidgetGeometry();
  void SetAligning(bool AValue) { FAligning = AValue; }
  // Paints the control itself, then its graphic children; from paint events.
  virtual void PaintWindow(QPainter& APainter, const TRect& AUpdate);
  virtual void DestroyWidget();

private:
  friend class TControl;
  friend class THostWidget;
  void InsertControl(TControl* AControl);
  void RemoveControl(TControl* AControl);
  void DoAlign(TRect R);
  THostWidget* FWidget = nullptr;
  std::vector<TControl*> FControls;  // z-order, bottom first
  std::vector<TWinControl*> FTabList;
  TMargins FPadding{0};
  int FAlignLevel = 0;
  bool FAlignPending = false;
  bool FAligning = false;
};

// A windowed control that paints itself with Paint().
class TCustomControl : public TWinControl {
public:
  explicit TCustomControl(TComponent* AOwner) : TWinControl(AOwner) {}
  QString ClassName() const override { return QStringLiteral("TCustomControl"); }
};

// The form that holds a control, or null.
TCustomForm* GetParentForm(const TControl* AControl);
// The outermost parent; null without a parent.
TWinControl* GetTopParent(const TControl* AControl);
// Qt cursor shape of a cursor number.
int CursorShape(TCursor ACursor);

// Wraps a handler so that no exception leaves it: everything but EAbort
// reaches Application->HandleException with the sender.
template <class F>
void Guarded(TObject* ASender, F&& AWork);
void HandleCurrentException(TObject* ASender);

template <class F>
void Guarded(TObject* ASender, F&& AWork) {
  try {
    AWork();
  } catch (...) {
    HandleCurrentException(ASender);
  }
}
