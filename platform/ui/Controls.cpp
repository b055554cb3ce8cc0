/*
 * Implements a tree of controls on top of Qt: windowed controls own a host widget each, while
 * graphic ones are drawn and hit-tested by their parent. Qt events enter at the host widget, which
 * picks the target control, converts positions to that control's coordinates and calls its
 * handlers through Guarded. Bounds travel the other way: ApplyBounds stores them, the parent
 * realigns its children, and TWinControl copies the result to its widget. A paint event draws the
 * window first and then its graphic children in list order. Mouse capture, paint and event depth
 * and the last asked updates are globals without locks, so everything here belongs to the GUI
 * thread.
 */
#include "platform/ui/Controls.h"

#include <QApplication>
#include <QCursor>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <algorithm>
#include <unordered_map>

#include "platform/ui/ActnList.h"
#include "platform/ui/Forms.h"
#include "platform/ui/HostWidget.h"
#include "platform/ui/Menus.h"

namespace {

// Above zero while a PaintWindow call is on the stack. It is a counter, not a flag, so the end of
// a nested paint does not look like the end of the outer one.
int GPaintDepth = 0;
// Host widgets handling an event right now; a widget freed meanwhile is
// deleted later, once Qt is out of its handler.
int GEventDepth = 0;
// Not owned here. While it is set, PaintWindow hands it to each canvas it binds and no longer
// leaves out children beyond the exposed region.
TCanvasRecording* GPaintRecording = nullptr;
// The control that receives its host's mouse events wherever the pointer is. Hiding or destroying
// that control clears it, so it does not outlive its target.
TControl* GCapture = nullptr;

// Counts in the constructor and destructor so that the depth is right again even when an exception
// leaves the paint.
struct TPaintScope {
  TPaintScope() { ++GPaintDepth; }
  ~TPaintScope() { --GPaintDepth; }
};

// The region a host widget's paint event paints, while its window paints:
// Qt clips the painting to it, so a graphic child wholly outside it (inside
// the region's bounding rectangle only) would draw nothing that shows.
const TWinControl* GRegionWindow = nullptr;
// Points into the paint event being handled, so it is valid only until that paintEvent returns;
// TRegionScope then puts the former value back.
const QRegion* GPaintRegion = nullptr;

// The area each control last asked its host widget to repaint, since a host
// last began to paint. Qt merges every asked rectangle into the widget's
// update region, at a cost that grows with the rectangles it holds; a
// control that changes many times before the next paint asks once.
struct TAskedUpdate {
  // Part of the comparison, so a graphic control that moves to another parent asks again even when
  // its rectangle is the same.
  const QWidget* Widget;
  // When true, Rect keeps its default value, and two whole-widget asks compare equal.
  bool Whole;
  QRect Rect;
  bool operator==(const TAskedUpdate&) const = default;
};
// Keyed by address, so the destructor of a control must erase its entry: a new control at the same
// address would otherwise inherit an old ask and might not get painted.
std::unordered_map<const TControl*, TAskedUpdate> GAskedUpdates;

// Asks AWidget to repaint ARect (AWhole: all of it) unless AControl has
// asked for just that since the last paint began.
void AskUpdate(const TControl* AControl, QWidget* AWidget, bool AWhole, const QRect& ARect = QRect()) {
  // Qt drops an ask of a hidden widget, or one whose updates are off: shown
  // or switched on again, it paints whole.
  if (!AWidget->isVisible() || !AWidget->updatesEnabled()) return;
  const TAskedUpdate asked{AWidget, AWhole, ARect};
  // Only the latest ask of a control is kept. Rectangles A, A, B, A lead to three updates: the
  // second A is dropped, the last one is not, because B has replaced the entry by then.
  auto [it, added] = GAskedUpdates.try_emplace(AControl, asked);
  if (!added) {
    if (it->second == asked) return;
    it->second = asked;
  }
  if (AWhole)
    AWidget->update();
  else
    AWidget->update(ARect);
}

TMouseButton ButtonFromQt(Qt::MouseButton B) {
  switch (B) {
    case Qt::RightButton: return mbRight;
    case Qt::MiddleButton: return mbMiddle;
    default: return mbLeft;
  }
}

}  // namespace

bool InPaintEvent() { return GPaintDepth > 0; }
// Only the pointer is stored, so the recording has to stay alive until null or another recording
// is set.
void SetPaintRecording(TCanvasRecording* ARecording) { GPaintRecording = ARecording; }

// Qt leaves the button that caused a release out of its buttons, so on MouseUp of the left button
// the result has no ssLeft, while on MouseDown it has.
TShiftState ShiftFromQt(Qt::KeyboardModifiers M, Qt::MouseButtons B) {
  TShiftState s;
  if (M & Qt::ShiftModifier) s.Include(ssShift);
  if (M & Qt::ControlModifier) s.Include(ssCtrl);
  if (M & Qt::AltModifier) s.Include(ssAlt);
  if (B & Qt::LeftButton) s.Include(ssLeft);
  if (B & Qt::RightButton) s.Include(ssRight);
  if (B & Qt::MiddleButton) s.Include(ssMiddle);
  return s;
}

// Returns a virtual key code, or 0 for a key without a mapping. For digits and letters Qt's values
// equal the virtual key codes and pass through: Key_5 stays 0x35, but with the keypad modifier it
// becomes VK_NUMPAD0 + 5.
Word KeyCodeFromQt(int K, Qt::KeyboardModifiers M) {
  const bool keypad = M & Qt::KeypadModifier;
  if (K >= Qt::Key_0 && K <= Qt::Key_9) return Word(keypad ? VK_NUMPAD0 + (K - Qt::Key_0) : K);
  if (K >= Qt::Key_A && K <= Qt::Key_Z) return Word(K);
  // Both ranges run without gaps, so an offset is enough: Key_F5 gives VK_F1 + 4.
  if (K >= Qt::Key_F1 && K <= Qt::Key_F24) return Word(VK_F1 + (K - Qt::Key_F1));
  switch (K) {
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Tab: case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Clear: return VK_CLEAR;
    case Qt::Key_Return: case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt: return VK_MENU;
    case Qt::Key_Pause: return VK_PAUSE;
    case Qt::Key_CapsLock: return VK_CAPITAL;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Print: return VK_SNAPSHOT;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return keypad ? VK_DECIMAL : VK_DELETE;
    case Qt::Key_Help: return VK_HELP;
    case Qt::Key_Meta: return VK_LWIN;
    case Qt::Key_Menu: return VK_APPS;
    case Qt::Key_NumLock: return VK_NUMLOCK;
    case Qt::Key_ScrollLock: return VK_SCROLL;
    case Qt::Key_Asterisk: return VK_MULTIPLY;
    case Qt::Key_Plus: return keypad ? VK_ADD : VK_OEM_PLUS;
    case Qt::Key_Minus: return keypad ? VK_SUBTRACT : VK_OEM_MINUS;
    case Qt::Key_Period: return keypad ? VK_DECIMAL : VK_OEM_PERIOD;
    case Qt::Key_Slash: return keypad ? VK_DIVIDE : VK_OEM_2;
    // Qt names a key by the character it types, so the plain and the shifted character of one
    // US-layout key must lead to the same code.
    case Qt::Key_Semicolon: case Qt::Key_Colon: return VK_OEM_1;
    case Qt::Key_Equal: return VK_OEM_PLUS;
    case Qt::Key_Comma: case Qt::Key_Less: return VK_OEM_COMMA;
    case Qt::Key_Underscore: return VK_OEM_MINUS;
    case Qt::Key_Greater: return VK_OEM_PERIOD;
    case Qt::Key_Question: return VK_OEM_2;
    case Qt::Key_QuoteLeft: case Qt::Key_AsciiTilde: return VK_OEM_3;
    case Qt::Key_BracketLeft: case Qt::Key_BraceLeft: return VK_OEM_4;
    case Qt::Key_Backslash: case Qt::Key_Bar: return VK_OEM_5;
    case Qt::Key_BracketRight: case Qt::Key_BraceRight: return VK_OEM_6;
    case Qt::Key_Apostrophe: case Qt::Key_QuoteDbl: return VK_OEM_7;
    // Shifted digits of the US layout.
    case Qt::Key_Exclam: return '1';
    case Qt::Key_At: return '2';
    case Qt::Key_NumberSign: return '3';
    case Qt::Key_Dollar: return '4';
    case Qt::Key_Percent: return '5';
    case Qt::Key_AsciiCircum: return '6';
    case Qt::Key_Ampersand: return '7';
    case Qt::Key_ParenLeft: return '9';
    case Qt::Key_ParenRight: return '0';
    default: return 0;
  }
}

void HandleCurrentException(TObject* ASender) {
  if (Application) Application->HandleException(ASender);
}

// Returns an int that callers cast back to Qt::CursorShape. Values not listed, crDefault among
// them, become the arrow, so a caller that wants an inherited cursor must resolve crDefault first,
// as mouseMoveEvent does.
int CursorShape(TCursor C) {
  switch (C) {
    case crNone: return Qt::BlankCursor;
    case crCross: return Qt::CrossCursor;
    case crIBeam: return Qt::IBeamCursor;
    case crSizeNESW: return Qt::SizeBDiagCursor;
    case crSizeNS: return Qt::SizeVerCursor;
    case crSizeNWSE: return Qt::SizeFDiagCursor;
    case crSizeWE: return Qt::SizeHorCursor;
    case crUpArrow: return Qt::UpArrowCursor;
    case crHourGlass: case crSQLWait: return Qt::WaitCursor;
    case crDrag: case crMultiDrag: return Qt::DragCopyCursor;
    case crNoDrop: case crNo: return Qt::ForbiddenCursor;
    case crHSplit: return Qt::SplitHCursor;
    case crVSplit: return Qt::SplitVCursor;
    case crAppStart: return Qt::BusyCursor;
    case crHelp: return Qt::WhatsThisCursor;
    case crHandPoint: return Qt::PointingHandCursor;
    case crSizeAll: return Qt::SizeAllCursor;
    default: return Qt::ArrowCursor;
  }
}

// A form without a parent is its own result. The answer is null when the topmost control is not a
// form, for instance while a panel has not been placed on one yet, so callers have to test it.
TCustomForm* GetParentForm(const TControl* AControl) {
  if (!AControl) return nullptr;
  // The top of the parent chain, when it is a form: an embedded form belongs
  // to the form around it.
  const TControl* c = AControl;
  while (c->Parent()) c = c->Parent();
  return const_cast<TCustomForm*>(dynamic_cast<const TCustomForm*>(c));
}

// Never returns the control itself: a control without a parent gives null, even when it is a form.
TWinControl* GetTopParent(const TControl* AControl) {
  if (!AControl || !AControl->Parent()) return nullptr;
  TWinControl* p = AControl->Parent();
  while (p->Parent()) p = p->Parent();
  return p;
}

// ---------------------------------------------------------------- TControl

TControl::TControl(TComponent* AOwner) : TComponent(AOwner), FCanvas(std::make_unique<TCanvas>()) {
  // A direct change to the font means the control no longer follows its parent's.
  // ParentFontChanged takes this handler off while it copies, or the copy itself would end the
  // following.
  FFont.OnChange = [this](TObject*) {
    if (!Destroying()) {
      FParentFont = false;
      FontChanged();
    }
  };
  // Margins take part in DoAlign only when FAlignWithMargins is set, so otherwise a change needs
  // no new layout.
  FMargins.OnChange = [this](TObject*) {
    if (FAlignWithMargins) RequestAlign();
  };
}

// Removes the pointers to this control that others hold: capture, asked updates, the forms, the
// action's client list and the parent's lists. A windowed control has already lost its widget in
// ~TWinControl when this runs.
TControl::~TControl() {
  if (GCapture == this) GCapture = nullptr;
  GAskedUpdates.erase(this);
  for (int i = 0; Screen && i < Screen->FormCount(); ++i) Screen->Forms(i)->ForgetControl(this);
  if (FAction) {
    FAction->UnregisterClient(this);
    FAction = nullptr;
  }
  if (FParent) FParent->RemoveControl(this);
}

// RequestAlign does nothing while the control is loading, so this makes up for the requests
// skipped until now.
void TControl::Loaded() { RequestAlign(); }

// Drops pointers to a menu or action that is being freed. This works together with the
// FreeNotification calls in SetPopupMenu and SetAction, which ask for the message.
void TControl::Notification(TComponent* AComponent, TOperation AOperation) {
  TComponent::Notification(AComponent, AOperation);
  if (AOperation == opRemove) {
    if (AComponent == FPopupMenu) FPopupMenu = nullptr;
    if (AComponent == FAction) FAction = nullptr;
  }
}

// The windowed control whose widget shows this one: itself, or its direct parent, since a parent
// is always windowed. Null for a graphic control without a parent.
TWinControl* TControl::Host() const {
  if (IsWindowed()) return static_cast<TWinControl*>(const_cast<TControl*>(this));
  return FParent;
}

// Null just takes the control out of its parent. RemoveControl and InsertControl set FParent
// themselves, so the steps between them must not rely on the old value.
void TControl::SetParent(TWinControl* AParent) {
  if (AParent == FParent) return;
  if (AParent == this) throw EInvalidOperation(QStringLiteral("A control cannot have itself as its parent"));
  if (FParent) {
    // Has to come before the removal: a graphic control finds the widget to repaint through
    // FParent, which RemoveControl clears.
    Invalidate();
    FParent->RemoveControl(this);
  }
  if (AParent) {
    AParent->InsertControl(this);
    if (FParentFont) ParentFontChanged();
    if (FParentColor) ParentColorChanged();
    // The anchor distances must be measured against the new parent before the layout below uses
    // them.
    UpdateAnchorRules();
    Invalidate();
    RequestAlign();
  }
}

// A limit of 0 means no limit. The maximum is applied after the minimum and wins when they
// conflict: MinWidth 100, MaxWidth 80 and W 50 give 100 and then 80. Negative sizes end as 0.
void TControl::ApplyBounds(int L, int T, int W, int H, bool ARealignParent) {
  if (FConstraints.MinWidth > 0) W = std::max(W, FConstraints.MinWidth);
  if (FConstraints.MaxWidth > 0) W = std::min(W, FConstraints.MaxWidth);
  if (FConstraints.MinHeight > 0) H = std::max(H, FConstraints.MinHeight);
  if (FConstraints.MaxHeight > 0) H = std::min(H, FConstraints.MaxHeight);
  W = std::max(W, 0);
  H = std::max(H, 0);
  // Unchanged bounds stop here without a repaint, a layout or a Resize. This also ends the round
  // trips between the control, its parent's alignment and the widget once they agree.
  if (L == FLeft && T == FTop && W == FWidth && H == FHeight) return;
  const bool resized = W != FWidth || H != FHeight;
  // A graphic control has no widget that Qt could move, so both its old place, here, and its new
  // one, after the fields change, must be repainted.
  if (!IsWindowed()) Invalidate();
  FLeft = L;
  FTop = T;
  FWidth = W;
  FHeight = H;
  if (!IsWindowed()) Invalidate();
  if (ARealignParent) {
    // Records the new distances before the parent is told, since a layout that still used the old
    // ones would move the control back.
    UpdateAnchorRules();
    if (FAlign != alNone) RequestAlign();
    if (FParent) FParent->ChildBoundsChanged(this);
  }
  // Comes last, so that handlers see the final bounds. A mere move does not count as a resize.
  if (resized && !Loading()) Resize();
}

void TControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  ApplyBounds(ALeft, ATop, AWidth, AHeight, true);
}

// Takes a size that Qt has already given the widget. It bypasses the virtual SetBounds, so the
// widget's geometry is not set again and the parent is not realigned.
void TControl::SetBoundsNoAlign(int ALeft, int ATop, int AWidth, int AHeight) {
  ApplyBounds(ALeft, ATop, AWidth, AHeight, false);
}

// Stores the distance to the parent's right and bottom edges for DoAlign. With a client width of
// 200, left 10 and width 50, FAnchorRight is 140. While the parent is aligning nothing is stored,
// or sizes clamped in a small window would replace the distances to be kept.
void TControl::UpdateAnchorRules() {
  if (!FParent || FParent->Aligning()) return;
  FAnchorRight = FParent->ClientWidth() - (FLeft + FWidth);
  FAnchorBottom = FParent->ClientHeight() - (FTop + FHeight);
}

// Adds up offsets until AParent is reached. When AParent is null or no ancestor, the walk goes
// past the topmost control and adds that one's position as well.
TPoint TControl::ClientToParent(TPoint P, const TWinControl* AParent) const {
  const TControl* c = this;
  while (c && c != AParent) {
    P.X += c->FLeft;
    P.Y += c->FTop;
    c = c->FParent;
  }
  return P;
}

// A graphic control's point is first moved into the coordinates of its parent, whose widget does
// the mapping. Without a widget the point comes back in host coordinates.
TPoint TControl::ClientToScreen(TPoint P) const {
  const TWinControl* host = Host();
  if (!IsWindowed()) {
    P.X += FLeft;
    P.Y += FTop;
  }
  if (!host || !host->Widget()) return P;
  const QPoint g = host->Widget()->mapToGlobal(QPoint(P.X, P.Y));
  return {g.x(), g.y()};
}

// The reverse of ClientToScreen, with the steps in reverse order: widget mapping first, then the
// offset of a graphic control.
TPoint TControl::ScreenToClient(TPoint P) const {
  const TWinControl* host = Host();
  if (host && host->Widget()) {
    const QPoint l = host->Widget()->mapFromGlobal(QPoint(P.X, P.Y));
    P = {l.x(), l.y()};
  }
  if (!IsWindowed()) {
    P.X -= FLeft;
    P.Y -= FTop;
  }
  return P;
}

void TControl::RequestAlign() {
  if (FParent && !Loading()) FParent->Realign();
}

void TControl::SetAlign(TAlign AValue) {
  if (AValue == FAlign) return;
  FAlign = AValue;
  if (AValue == alLeft || AValue == alRight || AValue == alClient || AValue == alTop || AValue == alBottom) {
    // An aligned control follows its parent's edges.
    FAnchors = akLeft | akTop;
  }
  RequestAlign();
}

// The distances are taken from where the control stands now, so set the bounds before the anchors
// or let SetBounds record them again.
void TControl::SetAnchors(TAnchors AValue) {
  FAnchors = AValue;
  UpdateAnchorRules();
}

void TControl::SetAlignWithMargins(bool AValue) {
  if (AValue == FAlignWithMargins) return;
  FAlignWithMargins = AValue;
  RequestAlign();
}

void TControl::SetEnabled(bool AValue) {
  if (AValue == FEnabled) return;
  FEnabled = AValue;
  Invalidate();
}

void TControl::SetVisible(bool AValue) {
  if (AValue == FVisible) return;
  // A hidden control that kept the capture would go on receiving the mouse events of its host.
  if (!AValue && GCapture == this) GCapture = nullptr;
  Invalidate();
  FVisible = AValue;
  Invalidate();
  if (FAlign != alNone || (FParent && !FParent->Aligning())) RequestAlign();
}

// Each graphic control depends on the parent's answer; TWinControl overrides this and asks Qt.
bool TControl::Showing() const { return Visible() && FParent && FParent->Showing(); }

void TControl::SetParentFont(bool AValue) {
  FParentFont = AValue;
  if (AValue) ParentFontChanged();
}

// The change handler is taken off during Assign because it would clear FParentFont. FontChanged is
// therefore called by hand, once, and in a windowed control it passes the font on to its children.
void TControl::ParentFontChanged() {
  if (!FParentFont || !FParent) return;
  const auto keep = FFont.OnChange;
  FFont.OnChange = nullptr;
  FFont.Assign(FParent->Font());
  FFont.OnChange = keep;
  FontChanged();
}

void TControl::FontChanged() { Invalidate(); }

void TControl::SetColor(TColor AValue) {
  if (AValue == FColor) return;
  FColor = AValue;
  FParentColor = false;
  Invalidate();
}

void TControl::SetParentColor(bool AValue) {
  FParentColor = AValue;
  if (AValue) ParentColorChanged();
}

// Writes FColor directly, since SetColor would clear FParentColor and stop the control from
// following later changes.
void TControl::ParentColorChanged() {
  if (!FParentColor || !FParent) return;
  FColor = FParent->Color();
  Invalidate();
}

void TControl::SetText(const QString& AValue) {
  if (AValue == FText) return;
  FText = AValue;
  Invalidate();
}

// While FParentShowHint is set the question goes up the parents; the control's own flag counts
// only when the chain stops at it.
bool TControl::ShowHint() const {
  if (FParentShowHint && FParent) return FParent->ShowHint();
  return FShowHint;
}

// FreeNotification makes the menu report its end to Notification, which then clears the pointer.
void TControl::SetPopupMenu(TPopupMenu* AValue) {
  FPopupMenu = AValue;
  if (AValue) AValue->FreeNotification(this);
}

// Only a windowed control can set the cursor on a widget at once. That of a graphic control is
// picked up by the host's next mouseMoveEvent.
void TControl::SetCursor(TCursor AValue) {
  FCursor = AValue;
  if (IsWindowed() && static_cast<TWinControl*>(this)->Widget())
    static_cast<TWinControl*>(this)->Widget()->setCursor(QCursor(Qt::CursorShape(CursorShape(AValue))));
}

// The old action must let go of this control before the pointer changes. The new one is asked to
// report its end, and its properties are copied at once.
void TControl::SetAction(TBasicAction* AValue) {
  if (AValue == FAction) return;
  if (FAction) FAction->UnregisterClient(this);
  FAction = AValue;
  if (FAction) {
    FAction->RegisterClient(this);
    FAction->FreeNotification(this);
    ActionChanged();
  }
}

// Only a TAction supplies a caption, state and hint to copy; another kind of TBasicAction still
// runs from Click.
void TControl::ActionChanged() {
  auto* a = dynamic_cast<TAction*>(FAction);
  if (!a) return;
  SetCaption(a->Caption());
  SetEnabled(a->Enabled());
  SetVisible(a->Visible());
  SetHint(a->Hint());
}

void TControl::Invalidate() {
  TWinControl* host = Host();
  if (!host || !host->Widget()) return;
  if (IsWindowed())
    AskUpdate(this, host->Widget(), true);
  else if (FParent)
    AskUpdate(this, host->Widget(), false, QRect(FLeft, FTop, FWidth, FHeight));
}

// R is in the control's own coordinates. The request goes straight to Qt and is not recorded in
// GAskedUpdates, so repeated calls are left for Qt to merge.
void TControl::InvalidateRect(const TRect& R) {
  TWinControl* host = Host();
  if (!host || !host->Widget()) return;
  const TRect r = IsWindowed() ? R : OffsetRect(R, FLeft, FTop);
  host->Widget()->update(QRect(r.Left, r.Top, r.Width(), r.Height()));
}

void TControl::Repaint() {
  TWinControl* host = Host();
  // Inside a paint event a repaint can only be asked for, not done.
  if (!host || !host->Widget() || !host->Widget()->isVisible() || InPaintEvent()) {
    Invalidate();
    return;
  }
  if (IsWindowed())
    host->Widget()->repaint();
  else
    host->Widget()->repaint(QRect(FLeft, FTop, FWidth, FHeight));
}

void TControl::Update() {
  TWinControl* host = Host();
  if (host && host->Widget()) QApplication::sendPostedEvents(host->Widget(), QEvent::UpdateRequest);
}

// The list order is the stacking order: the last entry is drawn last and found first by
// ControlAtPos. The tab order has a list of its own and stays as it was.
void TControl::BringToFront() {
  if (!FParent) return;
  auto& list = FParent->FControls;
  list.erase(std::find(list.begin(), list.end(), this));
  list.push_back(this);
  if (IsWindowed() && static_cast<TWinControl*>(this)->Widget()) static_cast<TWinControl*>(this)->Widget()->raise();
  Invalidate();
}

void TControl::SendToBack() {
  if (!FParent) return;
  auto& list = FParent->FControls;
  list.erase(std::find(list.begin(), list.end(), this));
  list.insert(list.begin(), this);
  if (IsWindowed() && static_cast<TWinControl*>(this)->Widget()) static_cast<TWinControl*>(this)->Widget()->lower();
  Invalidate();
}

bool TControl::MouseCapture() const { return GCapture == this; }

// A new capture replaces one held by another control, but a release affects only the control's
// own, so a late release cannot take the mouse from the next holder.
void TControl::SetMouseCapture(bool AValue) {
  if (AValue)
    GCapture = this;
  else if (GCapture == this)
    GCapture = nullptr;
}

void TControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (OnMouseDown) OnMouseDown(this, Button, Shift, X, Y);
}

void TControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (OnMouseUp) OnMouseUp(this, Button, Shift, X, Y);
}

void TControl::MouseMove(TShiftState Shift, int X, int Y) {
  if (OnMouseMove) OnMouseMove(this, Shift, X, Y);
}

// An OnClick handler takes precedence: the action runs only when none is set.
void TControl::Click() {
  if (FAction && OnClick == nullptr) {
    FAction->Execute();
    return;
  }
  if (OnClick) OnClick(this);
}

void TControl::DblClick() {
  if (OnDblClick) OnDblClick(this);
}

void TControl::MouseEnter() {
  if (OnMouseEnter) OnMouseEnter(this);
}

void TControl::MouseLeave() {
  if (OnMouseLeave) OnMouseLeave(this);
}

// The general handler comes first; only when it leaves the event unhandled does the sign of the
// delta choose the down or up handler. A delta of 0 reaches neither. The result tells the caller
// whether anyone handled it.
bool TControl::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  bool handled = false;
  if (OnMouseWheel) OnMouseWheel(this, Shift, WheelDelta, MousePos, handled);
  if (!handled) {
    if (WheelDelta < 0)
      handled = DoMouseWheelDown(Shift, MousePos);
    else if (WheelDelta > 0)
      handled = DoMouseWheelUp(Shift, MousePos);
  }
  return handled;
}

bool TControl::DoMouseWheelDown(TShiftState Shift, TPoint MousePos) {
  bool handled = false;
  if (OnMouseWheelDown) OnMouseWheelDown(this, Shift, MousePos, handled);
  return handled;
}

bool TControl::DoMouseWheelUp(TShiftState Shift, TPoint MousePos) {
  bool handled = false;
  if (OnMouseWheelUp) OnMouseWheelUp(this, Shift, MousePos, handled);
  return handled;
}

// Key is a reference, so what a handler writes to it reaches the caller; KeyPress and KeyUp work
// the same way.
void TControl::KeyDown(Word& Key, TShiftState Shift) {
  if (OnKeyDown) OnKeyDown(this, Key, Shift);
}

void TControl::KeyPress(QChar& Key) {
  if (OnKeyPress) OnKeyPress(this, Key);
}

void TControl::KeyUp(Word& Key, TShiftState Shift) {
  if (OnKeyUp) OnKeyUp(this, Key, Shift);
}

void TControl::DoEnter() {
  if (OnEnter) OnEnter(this);
}

void TControl::DoExit() {
  if (OnExit) OnExit(this);
}

void TControl::SetTabOrder(int AValue) { FTabOrder = std::max(AValue, 0); }

// One hidden or disabled ancestor is enough to refuse the focus.
bool TControl::CanFocus() const {
  if (!Visible() || !Enabled()) return false;
  for (const TWinControl* p = FParent; p; p = p->Parent())
    if (!p->Visible() || !p->Enabled()) return false;
  return true;
}

// Focus here means the form's active control, not Qt's focus, which the host widgets refuse. The
// request is dropped silently when there is no form or the control cannot take focus.
void TControl::SetFocus() {
  TCustomForm* form = GetParentForm(this);
  if (!form || !CanFocus()) return;
  form->SetActiveControl(this);
}

bool TControl::Focused() const {
  const TCustomForm* form = GetParentForm(this);
  return form && form->ActiveControl() == this;
}

void TControl::Resize() {
  if (OnResize) OnResize(this);
}

TGraphicControl::TGraphicControl(TComponent* AOwner) : TControl(AOwner) {}

// ---------------------------------------------------------------- TWinControl

TWinControl::TWinControl(TComponent* AOwner) : TWinControl(AOwner, nullptr) {}

// A derived class can pass its own host widget; the control owns it from then on and deletes it in
// DestroyWidget. Null creates a plain one.
TWinControl::TWinControl(TComponent* AOwner, THostWidget* AWidget) : TControl(AOwner) {
  FWidget = AWidget ? AWidget : new THostWidget(this);
  // Tells Qt not to clear the background, so PaintWindow or a csOpaque control has to cover the
  // whole update area itself.
  FWidget->setAttribute(Qt::WA_OpaquePaintEvent);
  FWidget->setFocusPolicy(Qt::NoFocus);
  // The widget has no parent yet and would appear as a separate window; InsertControl or
  // SetVisible shows it.
  FWidget->hide();
  FPadding.OnChange = [this](TObject*) { Realign(); };
  ControlStyle |= csAcceptsControls;
}

TWinControl::~TWinControl() {
  // Children go first, the widget last.
  while (!FControls.empty()) {
    // Freeing a child calls RemoveControl on this object from ~TControl. That shortens the list,
    // and the loop relies on it to end.
    TControl* c = FControls.back();
    c->Free();
  }
  DestroyWidget();
}

// Detach comes first because the event handlers test FOwner, and Qt may still deliver events to a
// widget that waits for deletion. FWidget is cleared before the deletion, so code that runs
// meanwhile sees no widget.
void TWinControl::DestroyWidget() {
  if (!FWidget) return;
  FWidget->Detach();
  QWidget* w = FWidget;
  FWidget = nullptr;
  const bool later = GEventDepth > 0;
  // An MDI child's widget sits in a sub-window that goes with it.
  if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget())) {
    // Takes the widget out of the sub-window, which would otherwise delete its content along with
    // itself and make the separate deletion a second one.
    sub->setWidget(nullptr);
    if (later) {
      sub->hide();
      w->hide();
      sub->deleteLater();
      w->deleteLater();
    } else {
      delete w;
      delete sub;
    }
    return;
  }
  if (later) {
    w->hide();
    // Without a parent the widget cannot be deleted together with the parent's widget before its
    // own deferred deletion comes up.
    w->setParent(nullptr);
    w->deleteLater();
  } else {
    delete w;
  }
}

QWidget* TWinControl::Widget() const { return FWidget; }

TControl* TWinControl::Controls(int AIndex) const {
  if (AIndex < 0 || AIndex >= int(FControls.size()))
    throw EComponentError(QStringLiteral("Control index out of bounds (%1)").arg(AIndex));
  return FControls[AIndex];
}

// A control contains itself; null gives false.
bool TWinControl::ContainsControl(const TControl* AControl) const {
  for (const TControl* c = AControl; c; c = c->Parent())
    if (c == this) return true;
  return false;
}

void TWinControl::InsertControl(TControl* AControl) {
  if (AControl->IsWindowed()) {
    // Windowed children lie above the graphic ones.
    FControls.push_back(AControl);
    auto* w = static_cast<TWinControl*>(AControl);
    FTabList.push_back(w);
  } else {
    // Graphic children go in before the first windowed one: adding g2 to [g1, w1] gives [g1, g2,
    // w1]. Among graphic children the newest is therefore on top.
    auto firstWin = std::find_if(FControls.begin(), FControls.end(), [](TControl* c) { return c->IsWindowed(); });
    FControls.insert(firstWin, AControl);
  }
  AControl->FParent = this;
  if (AControl->IsWindowed()) {
    auto* w = static_cast<TWinControl*>(AControl);
    if (w->FWidget && FWidget) {
      // QWidget::setParent hides the widget, so its visibility has to be set again afterwards,
      // once the geometry is in place.
      w->FWidget->setParent(FWidget);
      w->FWidget->setGeometry(w->Left(), w->Top(), w->Width(), w->Height());
      w->FWidget->setVisible(w->FVisible);
    }
  }
}

// Undoes InsertControl and ignores a control that is not in the list. The host widget must also
// forget it as hovered or pressed, or the next mouse event would use a stale pointer.
void TWinControl::RemoveControl(TControl* AControl) {
  auto it = std::find(FControls.begin(), FControls.end(), AControl);
  if (it == FControls.end()) return;
  FControls.erase(it);
  auto t = std::find(FTabList.begin(), FTabList.end(), AControl);
  if (t != FTabList.end()) FTabList.erase(t);
  if (FWidget) FWidget->ForgetControl(AControl);
  if (AControl->IsWindowed()) {
    auto* w = static_cast<TWinControl*>(AControl);
    if (w->FWidget) {
      w->FWidget->hide();
      // Cut loose from this widget, so that deleting this one does not delete the child's, which
      // its own control still owns.
      w->FWidget->setParent(nullptr);
    }
  }
  AControl->FParent = nullptr;
  // The remaining aligned children close the gap. During destruction the layout would be wasted
  // work, as they are about to go too.
  if (!Destroying()) Realign();
}

void TWinControl::SetParent(TWinControl* AParent) { TControl::SetParent(AParent); }

void TWinControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  TControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  if (FWidget) ApplyWidgetGeometry();
}

// Copies the control's bounds to whichever widget carries them. For an MDI child the frame grows
// by the sub-window's margins: a 200 by 100 client area with margins of 4 left, right and below
// and 24 above makes a 208 by 128 frame.
void TWinControl::ApplyWidgetGeometry() {
  const QRect want(Left(), Top(), Width(), Height());
  if (FWidget->isWindow()) {
    // A window's bounds are those of its client area; the frame lies around.
    if (FWidget->geometry() != want) FWidget->setGeometry(want);
  } else if (auto* sub = qobject_cast<QMdiSubWindow*>(FWidget->parentWidget())) {
    // An MDI child's bounds are those of its client area: the sub-window's
    // title bar and borders lie around it. A maximized or minimized child
    // keeps the size the MDI area gives it and takes the bounds asked for
    // when it returns to normal.
    const QRect frame(want.topLeft(), want.size().grownBy(sub->contentsMargins()));
    if (sub->isMaximized() || sub->isMinimized()) {
      sub->setProperty(MdiNormalGeometry, frame);
      const QSize now = FWidget->size();
      // The stored size goes back to what the maximized widget really has, so that children are
      // laid out in the visible area and not in the normal size.
      if (sub->isMaximized() && now != want.size()) SetBoundsNoAlign(Left(), Top(), now.width(), now.height());
      return;
    }
    // An invalid QVariant removes the property, so no old geometry is left waiting once the child
    // has its normal size.
    sub->setProperty(MdiNormalGeometry, QVariant());
    if (sub->geometry() != frame) sub->setGeometry(frame);
  } else if (FWidget->geometry() != want) {
    FWidget->setGeometry(want);
  }
}

void TWinControl::SetVisible(bool AValue) {
  // Has to be read before the base class overwrites FVisible.
  const bool changed = AValue != FVisible;
  TControl::SetVisible(AValue);
  if (!FWidget) return;
  // The frame is a widget of its own, so it must be shown and hidden together with its content.
  if (auto* sub = qobject_cast<QMdiSubWindow*>(FWidget->parentWidget())) {
    FWidget->setVisible(AValue);
    sub->setVisible(AValue);
  } else if (FParent || AValue != FWidget->isVisible() || changed) {
    FWidget->setVisible(AValue);
  }
}

// Qt passes the disabled state down to child widgets; graphic children have no widget, and
// ControlAtPos tests their own flag.
void TWinControl::SetEnabled(bool AValue) {
  TControl::SetEnabled(AValue);
  if (FWidget) FWidget->setEnabled(AValue);
}

// Qt's isVisible takes all ancestor widgets into account, so no walk up the parents is needed.
bool TWinControl::Showing() const { return FWidget && FWidget->isVisible(); }

// The position in the parent's tab list, worked out on each call: 0 without a parent, -1 if the
// list does not hold the control.
int TWinControl::TabOrder() const {
  if (!Parent()) return 0;
  auto& list = Parent()->FTabList;
  auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? -1 : int(it - list.begin());
}

void TWinControl::SetTabOrder(int AValue) {
  if (!Parent()) return;
  auto& list = Parent()->FTabList;
  auto it = std::find(list.begin(), list.end(), this);
  if (it == list.end()) return;
  list.erase(it);
  // Clamped against the list without this control, so that the end is a valid place: moving a in
  // [a, b, c] to 5 clamps to 2 and gives [b, c, a].
  AValue = std::clamp(AValue, 0, int(list.size()));
  list.insert(list.begin() + AValue, this);
}

// Searches the direct children from the top of the stack down, with P in this control's client
// coordinates. A child that is skipped as hidden or disabled does not block the search, so one
// lying beneath it can be found.
TControl* TWinControl::ControlAtPos(TPoint P, bool AAllowDisabled, bool AAllowWinControls) const {
  for (auto it = FControls.rbegin(); it != FControls.rend(); ++it) {
    TControl* c = *it;
    if (c->IsWindowed() && !AAllowWinControls) continue;
    if (!c->Visible() || (!AAllowDisabled && !c->Enabled())) continue;
    if (c->BoundsRect().Contains(P)) return c;
  }
  return nullptr;
}

void TWinControl::AdjustClientRect(TRect& R) {
  R.Left += FPadding.Left();
  R.Top += FPadding.Top();
  R.Right -= FPadding.Right();
  R.Bottom -= FPadding.Bottom();
}

// While the align level is above 0 the request is only noted, and EnableAlign makes up for any
// number of them with one layout.
void TWinControl::Realign() {
  if (Loading() || Destroying()) return;
  if (FAlignLevel > 0) {
    FAlignPending = true;
    return;
  }
  TRect r = ClientRect();
  AdjustClientRect(r);
  AlignControls(nullptr, r);
}

// Only the call that brings the level to 0 realigns, and only if a request came in meanwhile. A
// surplus call leaves the level at 0, so later locks still count correctly.
void TWinControl::EnableAlign() {
  if (--FAlignLevel <= 0) {
    FAlignLevel = 0;
    if (FAlignPending) {
      FAlignPending = false;
      Realign();
    }
  }
}

void TWinControl::AlignControls(TControl* AControl, TRect& R) { DoAlign(R); }

// Hands out R edge by edge. With R 300 by 200, a top bar 20 high gets 300 by 20, a left panel 50
// wide gets 50 by 180 below it, and a client control gets the remaining 250 by 180. Moving a child
// can ask this control to align again; FAligning turns such nested calls away.
void TWinControl::DoAlign(TRect R) {
  if (FAligning) return;
  FAligning = true;
  // Resets the flag even when a handler called from SetBounds throws; a flag left set would block
  // each later layout.
  struct TGuard {
    bool& F;
    ~TGuard() { F = false; }
  } guard{FAligning};
  // Top and bottom come before left and right and so span the full width, with the side panels
  // fitted between them.
  const TAlign order[] = {alTop, alBottom, alLeft, alRight, alClient};
  for (TAlign a : order) {
    // Sorting needs a separate list, because the order of FControls is the stacking order. Hidden
    // children are left out and take no space.
    std::vector<TControl*> list;
    for (TControl* c : FControls)
      if (c->FAlign == a && c->Visible()) list.push_back(c);
    // Controls nearest the edge they stick to come first.
    std::stable_sort(list.begin(), list.end(), [a](TControl* x, TControl* y) {
      // Equal positions compare as false both ways, so the stable sort keeps such controls in list
      // order.
      switch (a) {
        case alTop: return x->FTop < y->FTop;
        case alBottom: return x->FTop + x->FHeight > y->FTop + y->FHeight;
        case alLeft: return x->FLeft < y->FLeft;
        case alRight: return x->FLeft + x->FWidth > y->FLeft + y->FWidth;
        default: return false;
      }
    });
    for (TControl* c : list) {
      const bool m = c->FAlignWithMargins;
      const int ml = m ? c->FMargins.Left() : 0, mt = m ? c->FMargins.Top() : 0;
      const int mr = m ? c->FMargins.Right() : 0, mb = m ? c->FMargins.Bottom() : 0;
      int l = c->FLeft, t = c->FTop, w = c->FWidth, h = c->FHeight;
      switch (a) {
        case alTop:
          l = R.Left + ml; t = R.Top + mt; w = R.Width() - ml - mr;
          break;
        case alBottom:
          l = R.Left + ml; t = R.Bottom - mb - h; w = R.Width() - ml - mr;
          break;
        case alLeft:
          l = R.Left + ml; t = R.Top + mt; h = R.Height() - mt - mb;
          break;
        case alRight:
          l = R.Right - mr - w; t = R.Top + mt; h = R.Height() - mt - mb;
          break;
        case alClient:
          l = R.Left + ml; t = R.Top + mt; w = R.Width() - ml - mr; h = R.Height() - mt - mb;
          break;
        default: break;
      }
      // Once the earlier controls have used up R, the width or height can come out negative, hence
      // the lower limit of 0.
      c->SetBounds(l, t, std::max(w, 0), std::max(h, 0));
      // Constraints may have kept a different size: the rest follows what it took.
      switch (a) {
        case alTop: R.Top = c->FTop + c->FHeight + mb; break;
        case alBottom: R.Bottom = c->FTop - mt; break;
        case alLeft: R.Left = c->FLeft + c->FWidth + mr; break;
        case alRight: R.Right = c->FLeft - ml; break;
        // alClient leaves R alone, so several client-aligned controls all get the same rectangle
        // and lie on top of each other.
        default: break;
      }
    }
  }
  // Anchored controls keep their distances to the right and bottom edges.
  for (TControl* c : FControls) {
    if (c->FAlign != alNone) continue;
    int l = c->FLeft, t = c->FTop, w = c->FWidth, h = c->FHeight;
    // With both left and right anchored the control stretches, with right alone it moves. Left 10,
    // width 170 and a distance of 20 in a 200 wide parent become width 270 when the parent grows
    // to 300. The full client width counts here, not what the aligned controls left over.
    if (c->FAnchors & akRight) {
      if (c->FAnchors & akLeft)
        w = ClientWidth() - c->FAnchorRight - l;
      else
        l = ClientWidth() - c->FAnchorRight - w;
    }
    if (c->FAnchors & akBottom) {
      if (c->FAnchors & akTop)
        h = ClientHeight() - c->FAnchorBottom - t;
      else
        t = ClientHeight() - c->FAnchorBottom - h;
    }
    if (l != c->FLeft || t != c->FTop || w != c->FWidth || h != c->FHeight) c->SetBounds(l, t, w, h);
  }
  AlignedRemainder(R);
}

void TWinControl::Resize() {
  // The children are laid out first, so that an OnResize handler finds them in their new places.
  Realign();
  TControl::Resize();
}

// Each child that follows the font calls its own FontChanged in turn, which carries the change
// down the whole branch.
void TWinControl::FontChanged() {
  TControl::FontChanged();
  for (TControl* c : FControls)
    if (c->ParentFont()) c->ParentFontChanged();
}

void TWinControl::SetColor(TColor AValue) {
  TControl::SetColor(AValue);
  for (TControl* c : FControls)
    if (c->ParentColor()) c->ParentColorChanged();
}

void TWinControl::Invalidate() {
  if (FWidget) AskUpdate(this, FWidget, true);
}

void TWinControl::Repaint() {
  if (FWidget && FWidget->isVisible() && !InPaintEvent())
    FWidget->repaint();
  else
    Invalidate();
}

void TWinControl::SetFocus() { TControl::SetFocus(); }

// Draws this control and then its graphic children from the bottom of the stack up; windowed
// children get paint events of their own from Qt. AUpdate is in client coordinates.
void TWinControl::PaintWindow(QPainter& P, const TRect& AUpdate) {
  TPaintScope scope;
  {
    TCanvas& c = Canvas();
    // The canvas lives on between paints, so font and brush are set again each time; otherwise
    // whatever the last Paint left would carry over.
    c.Font().Assign(Font());
    c.Brush().SetColor(Color());
    c.Brush().SetStyle(bsSolid);
    // The update rectangle is the canvas's clip, so that a painter of
    // lines one at a time (backgrounds, gradients) can leave out those that
    // would not show.
    c.BindPainter(&P, {}, AUpdate);
    c.SetRecording(GPaintRecording, Name());
    if (!(ControlStyle & csOpaque)) c.FillRect(AUpdate);
    // Paint can run user code. An exception that got out here would skip the unbinding below and
    // leave the canvas tied to a painter that soon ends.
    Guarded(this, [this] { Paint(); });
    c.SetRecording(nullptr);
    c.UnbindPainter();
  }
  // A recorded paint keeps every child's drawing.
  const QRegion* region = GRegionWindow == this && !GPaintRecording ? GPaintRegion : nullptr;
  // Goes by index and reads the size on each round, because a child's Paint may change the list.
  for (size_t i = 0; i < FControls.size(); ++i) {
    TControl* child = FControls[i];
    if (child->IsWindowed() || !child->Visible()) continue;
    const TRect b = child->BoundsRect();
    const TRect shown = IntersectRect(b, AUpdate);
    if (shown.IsEmpty()) continue;
    if (region && !region->intersects(QRect(shown.Left, shown.Top, shown.Width(), shown.Height()))) continue;
    TCanvas& c = child->Canvas();
    c.Font().Assign(child->Font());
    c.Brush().SetColor(child->Color());
    c.Brush().SetStyle(bsSolid);
    // Moves the origin to the child and converts the clip to its coordinates: a child at (100, 50)
    // of 40 by 20 and an update from (110, 0) to (200, 60) give a clip from (10, 0) to (40, 10).
    c.BindPainter(&P, b.TopLeft(), Rect(shown.Left - b.Left, shown.Top - b.Top, shown.Right - b.Left, shown.Bottom - b.Top));
    c.SetRecording(GPaintRecording, child->Name());
    // The canvas belongs to the child, so if the child is freed during Paint, c is gone too and
    // must not be reset or unbound.
    TWeakRef<TControl> alive(child);
    Guarded(child, [child] { child->Paint(); });
    if (!alive) break;  // a handler freed it; the list changed under us
    c.SetRecording(nullptr);
    c.UnbindPainter();
  }
}

// ---------------------------------------------------------------- THostWidget

THostWidget::THostWidget(TWinControl* AOwner) : FOwner(AOwner) {
  // Without tracking Qt sends moves only while a button is held, and neither the hover state nor
  // the cursor would follow the pointer.
  setMouseTracking(true);
  setAutoFillBackground(false);
}

THostWidget::~THostWidget() = default;

void THostWidget::ForgetControl(TControl* AControl) {
  if (FHover == AControl) FHover = nullptr;
  if (FPressed == AControl) FPressed = nullptr;
}

void THostWidget::paintEvent(QPaintEvent* e) {
  // What was asked before is painted now or stays in Qt's update region:
  // a change from here on asks again.
  GAskedUpdates.clear();
  if (!FOwner) return;
  QPainter p(this);
  const QRect r = e->rect();
  // Keeps the values of an outer paint event, so that a paint nested in it does not leave the
  // outer one with the wrong region.
  struct TRegionScope {
    const TWinControl* Window = GRegionWindow;
    const QRegion* Region = GPaintRegion;
    ~TRegionScope() {
      GRegionWindow = Window;
      GPaintRegion = Region;
    }
  } keep;
  GRegionWindow = FOwner;
  GPaintRegion = &e->region();
  // QRect::right() is left + width - 1 while TRect excludes its right edge, so the edges are
  // computed from the size: left 0 and width 100 give 100, not 99.
  FOwner->PaintWindow(p, Rect(r.left(), r.top(), r.left() + r.width(), r.top() + r.height()));
}

// Capture counts only when the capturing control is shown by this widget. Otherwise the topmost
// enabled child under the pointer gets the event, or the owner when there is none.
TControl* THostWidget::Target(QPoint APos) const {
  if (GCapture && GCapture->Host() == FOwner) return GCapture;
  TControl* c = FOwner->ControlAtPos(TPoint{APos.x(), APos.y()}, false);
  return c ? c : FOwner;
}

void THostWidget::UpdateHover(QPoint APos) {
  if (!FOwner) return;
  TControl* c = FOwner->ControlAtPos(TPoint{APos.x(), APos.y()}, false);
  if (c == FHover) return;
  TControl* old = FHover;
  // Set before any handler runs, so that a nested call compares against the new state and does not
  // report the same change twice.
  FHover = c;
  if (old) {
    old->FMouseInControl = false;
    Guarded(old, [old] { old->MouseLeave(); });
  }
  // The MouseLeave handler may have freed c; ForgetControl has then cleared FHover, and this test
  // keeps the old pointer from being used.
  if (c && FHover == c) {
    c->FMouseInControl = true;
    Guarded(c, [c] { c->MouseEnter(); });
    if (Application) Application->SetHint(c->Hint());
  } else if (!c && Application) {
    Application->SetHint(FOwner->Hint());
  }
}

void THostWidget::LeaveHover() {
  if (!FHover) return;
  TControl* old = FHover;
  // Cleared before the handler runs, so a nested event does not send a second MouseLeave.
  FHover = nullptr;
  old->FMouseInControl = false;
  Guarded(old, [old] { old->MouseLeave(); });
}

namespace {

// The owner shares the widget's coordinates; a graphic child is offset by its position.
TPoint Local(TControl* ATarget, TWinControl* AHost, QPoint APos) {
  if (ATarget == AHost) return {APos.x(), APos.y()};
  return {APos.x() - ATarget->Left(), APos.y() - ATarget->Top()};
}

}  // namespace

void THostWidget::mousePressEvent(QMouseEvent* e) {
  if (!FOwner) return;
  const QPoint pos = e->position().toPoint();
  UpdateHover(pos);
  TControl* t = Target(pos);
  const TMouseButton b = ButtonFromQt(e->button());
  const TShiftState s = ShiftFromQt(e->modifiers(), e->buttons());
  // Captured before MouseDown, so that the handler can still give the capture up. It keeps moves
  // and the release coming to this control when the pointer leaves it.
  if (b == mbLeft && (t->ControlStyle & csCaptureMouse)) t->SetMouseCapture(true);
  // Only a left press is remembered as the start of a click; pressing another button meanwhile
  // does not cancel it.
  FPressed = b == mbLeft ? t : FPressed;
  const TPoint lp = Local(t, FOwner, pos);
  Guarded(t, [&] { t->MouseDown(b, s, lp.X, lp.Y); });
}

void THostWidget::mouseReleaseEvent(QMouseEvent* e) {
  if (!FOwner) return;
  const QPoint pos = e->position().toPoint();
  TControl* t = Target(pos);
  const TMouseButton b = ButtonFromQt(e->button());
  const TShiftState s = ShiftFromQt(e->modifiers(), e->buttons());
  const TPoint lp = Local(t, FOwner, pos);
  // Click and MouseUp handlers may free the control, so each later step first checks that it still
  // exists.
  TWeakRef<TControl> alive(t);
  // A click needs press and release on the same control, and the release inside its bounds. The
  // last test matters with capture: after dragging off a button, the button is still the target,
  // but letting go there is no click.
  const bool click = b == mbLeft && t == FPressed && (t->ControlStyle & csClickEvents) &&
                     Rect(0, 0, t->Width(), t->Height()).Contains(lp);
  if (b == mbLeft) FPressed = nullptr;
  // Released before Click, so that a handler that opens another window does not run with the mouse
  // still captured.
  if (b == mbLeft && t->MouseCapture()) t->SetMouseCapture(false);
  if (click) Guarded(t, [t] { t->Click(); });
  if (alive) Guarded(t, [&] { t->MouseUp(b, s, lp.X, lp.Y); });
  if (b == mbRight && alive && t->PopupMenu()) {
    TPopupMenu* menu = t->PopupMenu();
    const QPoint g = mapToGlobal(pos);
    Guarded(t, [&] { menu->SetPopupComponent(t); menu->Popup(g.x(), g.y()); });
  }
}

void THostWidget::mouseMoveEvent(QMouseEvent* e) {
  if (!FOwner) return;
  const QPoint pos = e->position().toPoint();
  UpdateHover(pos);
  TControl* t = Target(pos);
  const TShiftState s = ShiftFromQt(e->modifiers(), e->buttons());
  const TPoint lp = Local(t, FOwner, pos);
  // crDefault on a graphic child means the owner's cursor. It is set on each move because all
  // children of this widget share the one widget cursor.
  const TCursor cur = t->Cursor() != crDefault ? t->Cursor() : FOwner->Cursor();
  setCursor(QCursor(Qt::CursorShape(CursorShape(cur))));
  Guarded(t, [&] { t->MouseMove(s, lp.X, lp.Y); });
}

void THostWidget::mouseDoubleClickEvent(QMouseEvent* e) {
  // Qt has already delivered the second press; the release that follows
  // is no click.
  if (!FOwner) return;
  TControl* t = Target(e->position().toPoint());
  if (e->button() != Qt::LeftButton) return;
  FPressed = nullptr;
  if (t->ControlStyle & csDoubleClicks) Guarded(t, [t] { t->DblClick(); });
}

// The form gets the event with a screen position and chooses the receiver itself. Accepting it
// keeps Qt from passing it on to the parent widget, which would bring it to the same form again.
void THostWidget::wheelEvent(QWheelEvent* e) {
  if (!FOwner) return;
  TCustomForm* form = GetParentForm(FOwner);
  if (!form) return;
  const QPoint g = e->globalPosition().toPoint();
  const TShiftState s = ShiftFromQt(e->modifiers(), e->buttons());
  const int delta = e->angleDelta().y();
  Guarded(form, [&] { form->WheelMessage(s, delta, TPoint{g.x(), g.y()}); });
  e->accept();
}

// Keys go to the form, which routes them; accepting stops Qt from offering them to the parent
// widgets as well. Without a form Qt's own handling applies.
void THostWidget::keyPressEvent(QKeyEvent* e) {
  TCustomForm* form = FOwner ? GetParentForm(FOwner) : nullptr;
  if (!form) return QWidget::keyPressEvent(e);
  form->DispatchQtKey(e, true);
  e->accept();
}

void THostWidget::keyReleaseEvent(QKeyEvent* e) {
  TCustomForm* form = FOwner ? GetParentForm(FOwner) : nullptr;
  if (!form) return QWidget::keyReleaseEvent(e);
  form->DispatchQtKey(e, false);
  e->accept();
}

void THostWidget::enterEvent(QEnterEvent* e) {
  if (!FOwner) return;
  FOwner->FMouseInControl = true;
  TWinControl* o = FOwner;
  Guarded(o, [o] { o->MouseEnter(); });
  // The handler may have destroyed the owner; UpdateHover tests FOwner again, and the widget
  // itself survives until Qt has left the event.
  UpdateHover(e->position().toPoint());
}

void THostWidget::leaveEvent(QEvent*) {
  if (!FOwner) return;
  // The child hears MouseLeave before its owner, the reverse of the order in enterEvent.
  LeaveHover();
  FOwner->FMouseInControl = false;
  TWinControl* o = FOwner;
  Guarded(o, [o] { o->MouseLeave(); });
}

// Equal sizes mean the change came from the control. Otherwise Qt made it, through the user or the
// MDI area, and the control takes the size over without setting the widget again; its Resize still
// lays out the children.
void THostWidget::resizeEvent(QResizeEvent*) {
  if (!FOwner) return;
  if (width() != FOwner->Width() || height() != FOwner->Height()) {
    TWinControl* o = FOwner;
    const int w = width(), h = height();
    Guarded(o, [&] { o->SetBoundsNoAlign(o->Left(), o->Top(), w, h); });
  }
}

// Only for top-level windows, whose position the user can change. The fields are written directly
// because a move needs no layout, and geometry() leaves out the frame, just as the control's
// bounds do.
void THostWidget::moveEvent(QMoveEvent*) {
  if (!FOwner || !isWindow()) return;
  const QPoint p = geometry().topLeft();
  if (p.x() != FOwner->Left() || p.y() != FOwner->Top()) {
    FOwner->FLeft = p.x();
    FOwner->FTop = p.y();
  }
}

// The Qt event is always refused, so Qt neither hides nor closes the window by itself; what
// happens is up to the form's Close.
void THostWidget::closeEvent(QCloseEvent* e) {
  e->ignore();
  auto* form = dynamic_cast<TCustomForm*>(FOwner);
  if (!form) return;
  Guarded(form, [form] { form->Close(); });
}

void THostWidget::changeEvent(QEvent* e) {
  QWidget::changeEvent(e);
  if (e->type() != QEvent::ActivationChange || !FOwner || !isWindow()) return;
  auto* form = dynamic_cast<TCustomForm*>(FOwner);
  if (!form) return;
  // Qt may report one change more than once; the form hears each once.
  const bool active = QApplication::activeWindow() == this;
  if (active == FActive) return;
  FActive = active;
  Guarded(form, [form, active] { active ? form->Activate() : form->Deactivate(); });
}

void THostWidget::focusOutEvent(QFocusEvent* e) { QWidget::focusOutEvent(e); }

bool THostWidget::focusNextPrevChild(bool) {
  // Tab belongs to the form's own key routing.
  return false;
}

bool THostWidget::event(QEvent* e) {
  // Qt calls the handlers above from within this method, so counting here covers them all, and the
  // destructor keeps the count right on each way out.
  struct TDepth {
    TDepth() { ++GEventDepth; }
    ~TDepth() { --GEventDepth; }
  } depth;
  if (e->type() == QEvent::ToolTip && FOwner) {
    auto* he = static_cast<QHelpEvent*>(e);
    // Disabled controls are included, so their hints show too.
    TControl* c = FOwner->ControlAtPos(TPoint{he->pos().x(), he->pos().y()}, true);
    if (!c) c = FOwner;
    // The tooltip takes only the part before the first bar: "Save|Writes the document" shows
    // "Save". UpdateHover gives the whole text to the application.
    QString hint = c->Hint().section(QLatin1Char('|'), 0, 0);
    if (c->ShowHint() && !hint.isEmpty() && (!Application || Application->ShowHint))
      QToolTip::showText(he->globalPos(), hint, this);
    else
      QToolTip::hideText();
    return true;
  }
  if (e->type() == QEvent::ShortcutOverride) {
    // Keys are ours; Qt shortcuts never take them away from the form.
    e->accept();
    return true;
  }
  return QWidget::event(e);
}
