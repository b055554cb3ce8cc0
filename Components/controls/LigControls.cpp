/*
 * Implements the shared behaviour of the library's owner-drawn controls, from a plain graphic
 * control up to a captioned, validated input field, plus small text, file name and screen helpers.
 * AfterConstruction runs DoCreate and then AfterCreate under FbCreating, and Paint draws the
 * strips around the content before it calls DoPaint. FCtX, FCtY, FCtWidth and FCtHeight describe
 * the content inside the control, and UpdateCtRect turns them into the rectangle that painting and
 * mouse handling read. Focus goes through SetFocused, which keeps FFocused in step with the
 * FocusedControl of a TLigForm or the ActiveControl of a plain form. Caption changes and resizing
 * both move the content rectangle, so the order in which its fields change matters.
 */
#include "Components/controls/LigControls.h"

#include <QFileInfo>
#include <algorithm>
#include <vector>

#include "Components/colour/LibColorConv.h"
#include "Components/colour/LibColors.h"
#include "Components/controls/LibGeneral.h"
#include "Components/controls/LigBackground.h"
#include "Components/controls/LigForm.h"
#include "Components/controls/LigMarkup.h"
#include "Components/controls/LigMessages.h"
#include "foundation/text/LibStrings.h"
#include "foundation/utils/Logger.Factory.h"
#include "platform/core/RtlMath.h"
#include "platform/ui/Forms.h"
#include "platform/ui/TextMeasure.h"

const QString MsgFieldEmpty = QStringLiteral("<B>Uwaga:</B> Pole <BB>%s</BB> nie może być puste!");
const QString MsgFieldInvalid =
    QStringLiteral("<B>Uwaga:</B> Pole <BB>%s</BB> ma niepoprawną wartość : <b>%s</b>");
const QString GreyPrefix = QStringLiteral("_");

namespace {

// Copied into each control by DoCreate, so a later change does not reach controls that already
// exist.
TGetBoolFunction GCharTrue, GCharFalse;
TLigCustomFocusable* GFocusTarget = nullptr;
bool GDevEnvironment = false;

// "%s" placeholders filled in order.
QString FormatS(QString AFormat, const QStringList& AArgs) {
  // Spare arguments are dropped once no placeholder is left, and spare placeholders stay in the
  // text.
  for (const QString& a : AArgs) {
    const qsizetype p = AFormat.indexOf(QLatin1String("%s"));
    if (p < 0) break;
    AFormat.replace(p, 2, a);
  }
  return AFormat;
}

TLigForm* LigFormOf(const TControl* AControl) { return dynamic_cast<TLigForm*>(GetParentForm(AControl)); }

// Gives the text as it appears on screen, for measuring. A lone '&' at the very end has nothing to
// mark and is kept.
QString WithoutAccelerator(const QString& AText) {
  QString out;
  for (int i = 0; i < AText.size(); ++i) {
    if (AText[i] == QLatin1Char('&') && i + 1 < AText.size()) {
      ++i;
      out += AText[i];  // "&&" gives "&", "&x" gives "x"
      continue;
    }
    out += AText[i];
  }
  return out;
}

}  // namespace

// Has to run before the controls are created, because DoCreate takes the two functions over at
// that moment. Without them GetCharTrue and GetCharFalse fall back to "T" and "N".
void SetLigCharFunctions(TGetBoolFunction ATrue, TGetBoolFunction AFalse) {
  GCharTrue = std::move(ATrue);
  GCharFalse = std::move(AFalse);
}

void LigLogError(const QString& AText, const QString& AClass) {
  GetLogger(QStringLiteral("TarvoLog")).Error(AText, AClass);
  GetLogger(QStringLiteral("error")).Error(AText, AClass);
}

TLigCustomFocusable* FocusTarget() { return GFocusTarget; }
void SetFocusTarget(TLigCustomFocusable* AControl) { GFocusTarget = AControl; }

// ---------------------------------------------------------------- TLigControl

TLigControl::TLigControl(TComponent* AOwner) : TGraphicControl(AOwner) {}

TLigControl::~TLigControl() = default;

// FbCreating stays set until this method returns, also when DoCreate throws. Meanwhile Paint and
// FontChanged do nothing, and the captioned SetBounds leaves the content size alone.
void TLigControl::AfterConstruction() {
  TGraphicControl::AfterConstruction();
  FbCreating = true;
  struct TClear {
    bool& F;
    ~TClear() { F = false; }
  } clear{FbCreating};
  DoCreate();
  AfterCreate();
  if (!Loading()) UpdateCtRect();
}

void TLigControl::BeforeDestruction() {
  Guarded(this, [this] { DoDestroy(); });
  TGraphicControl::BeforeDestruction();
}

// Subclasses call this first and then overwrite the defaults. The font set here must match the one
// IsFontStored compares with, otherwise untouched controls would count as having a font of their
// own.
void TLigControl::DoCreate() {
  OnClick = nullptr;
  FBlocked = false;
  FBlockVis = false;
  FEnabled = true;
  FVisible = true;
  FFirstPaint = true;
  AutoMouseCapture = false;
  FCtX = FCtY = 0;
  FCtPaneled = false;
  FCtPanelColor = SkinSettings().ColorBg2;
  SetColor(SkinSettings().ColorBg2);
  FCtWidth = 150;
  FCtHeight = 24;
  SetBounds(Left(), Top(), 150, 24);
  SetParentColor(false);
  TFont f;
  f.SetName(QStringLiteral("Tahoma"));
  f.SetSize(10);
  f.SetCharset(238);
  f.SetStyle(0);
  Font().Assign(f);
  OnCharTrue = GCharTrue;
  OnCharFalse = GCharFalse;
  UpdateCtRect();
}

// Makes the control wide enough for the content sizes a subclass chose in DoCreate: 80 of caption
// room and 100 of content give 180.
void TLigControl::AfterCreate() { SetWidth(FCtWidth + FCtX); }

// Without a panel area the content fills the control, so loaded content values are replaced by the
// control's own size.
void TLigControl::Loaded() {
  TGraphicControl::Loaded();
  if (!FCtPaneled) {
    FCtX = FCtY = 0;
    FCtWidth = Width();
    FCtHeight = Height();
  }
  UpdateCtRect();
  UpdateFirstRect();
}

void TLigControl::FontChanged() {
  if (FbCreating || Loading()) return;
  Invalidate();
}

// Tells whether the font differs from the default of DoCreate. clWindowText and clBlack both count
// as the default colour, and a font taken from the parent is not stored.
bool TLigControl::IsFontStored() const {
  if (ParentFont()) return false;
  const TFont& f = Font();
  const bool isDefault = f.Charset() == 238 && std::abs(f.Size()) == 10 &&
                         f.Name().compare(QLatin1String("Tahoma"), Qt::CaseInsensitive) == 0 && f.Style() == 0 &&
                         (f.Color() == clWindowText || f.Color() == clBlack);
  return !isDefault;
}

QString TLigControl::GetCharTrue() const { return OnCharTrue ? OnCharTrue() : QStringLiteral("T"); }
QString TLigControl::GetCharFalse() const { return OnCharFalse ? OnCharFalse() : QStringLiteral("N"); }

// The font height may be negative, hence the absolute value. A height of -13 gives 13 * 1.33 + 1 =
// 18.29, rounded to 18.
int TLigControl::GetLineHeight() const { return int(Round(std::abs(Font().Height()) * 1.33 + 1)); }

// A control without a form, or one whose form cannot be queried, counts as still being created.
bool TLigControl::IsFormCreating() const {
  try {
    TCustomForm* f = GetParentForm(this);
    if (!f) return true;
    if (auto* lf = dynamic_cast<TLigForm*>(f)) return lf->StillCreating();
    return false;
  } catch (...) {
    return true;
  }
}

// Without a form the width is estimated at 6 pixels a character, so "&Name" gives 24. A failed
// measurement gives 0.
int TLigControl::TrueCaptionWidth() const {
  try {
    const QString t = WithoutAccelerator(Text());
    if (!GetParentForm(this)) return 6 * int(t.size());
    return MeasureTextWidth(Font(), t);
  } catch (...) {
    return 0;
  }
}

// Rights overlay -------------------------------------------------------------

bool TLigControl::Enabled() const { return FEnabled && !FBlocked; }

// FBlockRecurse stays set while EnabledChanged runs, so a handler that calls SetEnabled or
// SetVisible on this control again is ignored. FEnabled is already updated by then, which lets
// EnabledChanged see the new state and pass the focus on.
void TLigControl::SetEnabled(bool AValue) {
  if (FBlockRecurse) return;
  const bool eff = AValue && !FBlocked;
  if (eff == FEnabled) return;
  FBlockRecurse = true;
  struct TClear {
    bool& F;
    ~TClear() { F = false; }
  } clear{FBlockRecurse};
  FEnabled = eff;
  EnabledChanged();
  Invalidate();
}

// FBlocked must be set before SetEnabled is called. Lifting the block does not enable the control
// again; that takes a separate SetEnabled(true).
void TLigControl::SetBlocked(bool AValue) {
  FBlocked = AValue;
  const bool was = FEnabled;
  // The stored flag is the effective one: blocking clears it for good.
  if (AValue && was) {
    SetEnabled(false);
  }
  Invalidate();
}

bool TLigControl::Visible() const { return FVisible && !FBlockVis && !Loading(); }

// The flag here and the one of the base class can differ, so the early return needs both to match.
// Unlike in SetEnabled, the recursion guard is released before VisibleChanged, so that hook may
// change the visibility again.
void TLigControl::SetVisible(bool AValue) {
  if (FBlockRecurse) return;
  const bool eff = AValue && !FBlockVis;
  if (eff == FVisible && eff == TGraphicControl::Visible()) return;
  FBlockRecurse = true;
  bool changed = eff != FVisible;
  {
    struct TClear {
      bool& F;
      ~TClear() { F = false; }
    } clear{FBlockRecurse};
    FVisible = eff;
    TGraphicControl::SetVisible(eff);
  }
  if (changed) VisibleChanged();
}

// Hiding through the block clears FVisible as well, so removing the block leaves the control
// hidden until SetVisible(true).
void TLigControl::SetBlockVis(bool AValue) {
  FBlockVis = AValue;
  if (AValue && FVisible) SetVisible(false);
  Invalidate();
}

// Content rectangle ----------------------------------------------------------

void TLigControl::UpdateCtRect() {
  if (Loading()) return;
  if (FCtPaneled) {
    // Right and Bottom are the last pixels inside the content, not one past it: FCtX 80, FCtWidth
    // 100, FCtY 0 and FCtHeight 24 give (80, 0, 179, 23).
    FCtRect = Rect(FCtX, FCtY, FCtX + FCtWidth - 1, FCtY + FCtHeight - 1);
  } else {
    FCtWidth = Width();
    FCtHeight = Height();
    FCtRect = Rect(0, 0, Width() - 1, Height() - 1);
    // Remembers the largest size seen without a panel area; SetCtPaneled(true) goes back to it.
    FPrevWidth = std::max(FPrevWidth, Width());
    FPrevHeight = std::max(FPrevHeight, Height());
  }
  FCtLeft = FCtRect.Left;
  FCtTop = FCtRect.Top;
  FCtRight = FCtRect.Right;
  FCtBottom = FCtRect.Bottom;
  // The mouse position relative to the content must follow whenever the content's origin moves,
  // even if the mouse itself stays still.
  FCtMouseX = FMouseX - FCtLeft;
  FCtMouseY = FMouseY - FCtTop;
}

// Sets the content from inclusive corners, so (80, 0, 179, 23) gives a width of 100 and a height
// of 24. Negative edges are clamped to 0 in the separate fields, while FCtRect keeps the rectangle
// as passed.
void TLigControl::SetCtRect(const TRect& AValue) {
  FCtRect = AValue;
  FCtLeft = std::max(AValue.Left, 0);
  FCtTop = std::max(AValue.Top, 0);
  FCtRight = std::max(AValue.Right, 0);
  FCtBottom = std::max(AValue.Bottom, 0);
  FCtX = FCtLeft;
  FCtY = FCtTop;
  FCtWidth = std::max(AValue.Right - AValue.Left + 1, 0);
  FCtHeight = std::max(AValue.Bottom - AValue.Top + 1, 0);
  Invalidate();
  FCtMouseX = FMouseX - FCtLeft;
  FCtMouseY = FMouseY - FCtTop;
}

// Switching the panel area off shrinks the control to its content and remembers the old geometry;
// switching it on restores that. A control 180 wide with content 100 wide at 80 becomes 100 wide
// and later returns to 180 with FCtX 80. During loading just the flag changes, because the sizes
// are still arriving.
void TLigControl::SetCtPaneled(bool AValue) {
  if (AValue == FCtPaneled) return;
  FCtPaneled = AValue;
  if (Loading()) return;
  if (!AValue) {
    FPrevX = FCtX;
    FPrevY = FCtY;
    FPrevWidth = Width();
    FPrevHeight = Height();
    // FCtX goes to 0 before the resize because the captioned SetBounds does not let the width fall
    // below FCtX.
    FCtX = FCtY = 0;
    SetBounds(Left(), Top(), FCtWidth, FCtHeight);
  } else {
    FCtX = FPrevX;
    FCtY = FPrevY;
    if (FPrevWidth > 0 && FPrevHeight > 0) SetBounds(Left(), Top(), FPrevWidth, FPrevHeight);
  }
  UpdateCtRect();
  Invalidate();
}

void TLigControl::SetCtWidth(int AValue) {
  // Records that the width came from the stored form, so that TLigCaptionable::Loaded does not
  // compute it from the control's width.
  if (Loading() && !FbCreating) FCtWidthLoaded = true;
  FCtWidth = std::max(AValue, 0);
  UpdateCtRect();
  Invalidate();
}

void TLigControl::SetCtHeight(int AValue) {
  FCtHeight = AValue;
  UpdateCtRect();
  Invalidate();
}

// Content that touches the right edge keeps its width, and the control grows or shrinks instead:
// with FCtX 80, FCtWidth 100 and Width 180, a new FCtX of 90 makes the control 190 wide. Otherwise
// just the content moves. Calls made during a captioned resize are ignored, since SetBounds is
// then working with FCtX.
void TLigControl::SetCtX(int AValue) {
  if (FResizing) return;
  if (Loading() && !FbCreating) FCtXLoaded = true;
  const int v = std::max(AValue, 0);
  if (FCtX + FCtWidth == Width()) {
    FCtX = v;
    if (!Loading()) {
      SetWidth(v + FCtWidth);
      UpdateCtRect();
    }
  } else {
    FCtX = v;
    if (!Loading()) {
      UpdateCtRect();
      Invalidate();
    }
  }
}

void TLigControl::SetCtY(int AValue) {
  FCtY = std::max(AValue, 0);
  UpdateCtRect();
  Invalidate();
}

void TLigControl::SetCtPanelColor(TColor AValue) {
  FCtPanelColor = AValue;
  Invalidate();
}

// Stretches the content to the right edge; FCtX stays where it is.
void TLigControl::SnapRight() {
  if (FCtPaneled) SetCtWidth(Width() - FCtX);
}

void TLigControl::UpdateFirstRect() { FFirstRect = Rect(Left(), Top(), Left() + Width(), Top() + Height()); }

void TLigControl::SingleUpdateFirstRect() {
  if (FSingleUpdateFR) return;
  FSingleUpdateFR = true;
  UpdateFirstRect();
}

void TLigControl::Resize() {
  TGraphicControl::Resize();
  if (!Loading()) UpdateCtRect();
}

// The hook waits for a parent and a name, so setting the parent of a still unnamed control does
// not run it. An exception from the hook is shown to the user and goes no further.
void TLigControl::SetParent(TWinControl* AParent) {
  TGraphicControl::SetParent(AParent);
  if (Parent() && !Name().isEmpty()) {
    try {
      DoAfterSetParent();
    } catch (const std::exception& e) {
      MsgError(QStringLiteral("Error in TLigControl.SetParent or in DoAfterSetParent||") + QString::fromUtf8(e.what()));
    }
  }
}

// Painting --------------------------------------------------------------------

void TLigControl::DoFirstPaint() {
  UpdateFirstRect();
  FPrevWidth = Width();
  FPrevHeight = Height();
  UpdateCtRect();
}

void TLigControl::Paint() {
  if (FbCreating) return;
  // Each failure is logged, but the message box is limited by FPaintErrorShown. The text is
  // captured by value because the posted call runs after this paint has returned.
  auto report = [this](const char* AHook, const QString& AMessage) {
    const QString text =
        QStringLiteral("Exception in <b>%1</b> for: ").arg(QLatin1String(AHook)) + Name() + QStringLiteral("||") + AMessage;
    LigLogError(StripMessageMarkup(MarkupLineBreaks(text)), ClassName());
    // One box per control until it paints without an error again; the box
    // waits until the paint is over.
    if (FPaintErrorShown) return;
    FPaintErrorShown = true;
    if (Application)
      Application->PostAfterPaint(this, [text] { MsgError(text); });
    else
      MsgError(text);
  };
  if (FFirstPaint) {
    try {
      DoFirstPaint();
      // Cleared after success, so a DoFirstPaint that throws is tried again at the next paint.
      FFirstPaint = false;
    } catch (const std::exception& e) {
      report("DoFirstPaint", QString::fromUtf8(e.what()));
    }
  }
  TCanvas& c = Canvas();
  c.Pen().SetWidth(1);
  c.Pen().SetStyle(psSolid);
  c.Brush().SetStyle(bsSolid);
  if (FCtPaneled) {
    // The strips reach one pixel into the content on each side, so DoPaint has to run after them.
    // For content (80, 0, 179, 23) in a 180 by 24 control, the left strip ends before x = 81 and
    // the right one starts at x = 179.
    const TRect strips[4] = {
        Rect(0, 0, Width(), FCtY + 1),
        Rect(0, FCtY + FCtHeight - 1, Width(), Height()),
        Rect(0, FCtY, FCtX + 1, FCtY + FCtHeight),
        Rect(FCtX + FCtWidth - 1, FCtY, Width(), FCtY + FCtHeight),
    };
    auto* host = dynamic_cast<const ILigBackgroundHost*>(Parent());
    const bool captioned = dynamic_cast<const TLigCaptionable*>(this) != nullptr;
    // A captioned control shows its parent's background around the content when the parent has
    // one, and leaves the strips alone when the host asks for that. In the remaining cases they
    // are filled with FCtPanelColor.
    if (captioned && HasOwnBackground(Parent(), false)) {
      for (const TRect& r : strips) PaintBackgroundPoints(c, this, r);
    } else if (!(captioned && host && host->LeavesStripsUnpainted())) {
      c.Brush().SetColor(FCtPanelColor);
      for (const TRect& r : strips) c.FillRect(r);
    }
  }
  bool ok = true;
  try {
    DoPaint();
    DoAfterPaint();
  } catch (const std::exception& e) {
    ok = false;
    report("DoPaint", QString::fromUtf8(e.what()));
  }
  // Requires a finished first paint too; otherwise a DoFirstPaint that keeps failing would bring
  // up a new box at each repaint.
  if (ok && !FFirstPaint) FPaintErrorShown = false;
}

// The opaque fill returns with a solid brush in the control's colour. The other paths end with
// bsClear, so that what is drawn next does not fill over the background.
void TLigControl::PaintBackground(bool ATransparent) {
  TCanvas& c = Canvas();
  const auto* host = dynamic_cast<const ILigBackgroundHost*>(Parent());
  if (ATransparent && HasOwnBackground(Parent(), true)) {
    PaintBackgroundPoints(c, this, Rect(0, 0, Width() - 1, Height() - 1));
  } else if (!ATransparent && !(host && host->LeavesStripsUnpainted())) {
    c.Brush().SetColor(Color());
    // FCtRight and FCtBottom lie inside the content while FillRect stops before its right and
    // bottom edges, hence the + 1.
    c.FillRect(Rect(FCtLeft, FCtTop, FCtRight + 1, FCtBottom + 1));
    return;
  }
  c.Brush().SetStyle(bsClear);
}

// Takes AFont, or the control's own font when it is null. For the disabled look the shadow is
// drawn first, one pixel right and down, and the text blended with the background goes on top of
// it.
void TLigControl::DrawCaptionText(const TRect& R, TColor ABackColor, bool ADisabledLook, const TFont* AFont) {
  TCanvas& c = Canvas();
  c.Font().Assign(AFont ? *AFont : Font());
  if (FCtPaneled && c.Font().Color() == clWindowText && IsDarkColor(FCtPanelColor))
    c.Font().SetColor(TColor(0x0092FFFF));
  c.Brush().SetStyle(bsClear);
  const QString text = CaptionText();
  TRect r = R;
  const unsigned flags = DT_SINGLELINE | DT_LEFT | DT_VCENTER;
  if (ADisabledLook && !Enabled()) {
    const TColor fontColor = c.Font().Color();
    TRect shadow = OffsetRect(R, 1, 1);
    c.Font().SetColor(AdjustColor(ColorToRGB(ABackColor), 32));
    c.DrawText(text, shadow, flags);
    c.Font().SetColor(BlendColors(ColorToRGB(fontColor), ColorToRGB(ABackColor)));
  }
  c.DrawText(text, r, flags);
}

// Mouse ------------------------------------------------------------------------

void TLigControl::UpdateMousePos(int X, int Y) {
  FMouseX = X;
  FMouseY = Y;
  FCtMouseX = X - FCtLeft;
  FCtMouseY = Y - FCtTop;
  // Both ends are included because FCtRect holds the last pixels inside the content.
  FCtMouseOver = X >= FCtRect.Left && X <= FCtRect.Right && Y >= FCtRect.Top && Y <= FCtRect.Bottom;
}

void TLigControl::UpdateMouseDown(TMouseButton Button, int X, int Y) {
  UpdateMousePos(X, Y);
  // While the left button is held, pressing another one must not move the point from which
  // MouseMove measures a drag.
  if (!FMouseBtnLeft) {
    FMouseDownX = X;
    FMouseDownY = Y;
    FCtMouseDownX = FCtMouseX;
    FCtMouseDownY = FCtMouseY;
  }
  if (Button == mbLeft) FMouseBtnLeft = true;
  if (Button == mbRight) FMouseBtnRight = true;
}

void TLigControl::UpdateMouseUp(TMouseButton Button, int X, int Y) {
  UpdateMousePos(X, Y);
  FMouseDragging = false;
  if (Button == mbLeft) FMouseBtnLeft = false;
  if (Button == mbRight) FMouseBtnRight = false;
}

void TLigControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  UpdateMouseDown(Button, X, Y);
  TGraphicControl::MouseDown(Button, Shift, X, Y);
}

void TLigControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  UpdateMouseUp(Button, X, Y);
  TGraphicControl::MouseUp(Button, Shift, X, Y);
  // Released after the handlers of the base class have run, so they still have the capture.
  if (AutoMouseCapture) SetMouseCapture(false);
}

void TLigControl::MouseMove(TShiftState Shift, int X, int Y) {
  UpdateMousePos(X, Y);
  // A drag needs the left button and more than one pixel of combined movement: one pixel right is
  // not enough, one right and one down is.
  FMouseDragging = FMouseBtnLeft && std::abs(X - FMouseDownX) + std::abs(Y - FMouseDownY) > 1;
  TGraphicControl::MouseMove(Shift, X, Y);
}

void TLigControl::DoMouseEnter() {
  if (AutoMouseCapture) SetMouseCapture(true);
  if (OnMouseEnter) OnMouseEnter(this);
}

void TLigControl::DoMouseLeave() {
  // With a button still down the capture is kept, so the control gets the release; MouseUp then
  // gives the capture up.
  if (AutoMouseCapture && !FMouseBtnLeft && !FMouseBtnRight) SetMouseCapture(false);
  if (OnMouseLeave) OnMouseLeave(this);
}

void TLigControl::MouseEnter() {
  FCtMouseOver = true;
  DoMouseEnter();
}

void TLigControl::MouseLeave() {
  FCtMouseOver = false;
  DoMouseLeave();
}

// ---------------------------------------------------------------- TLigCustomFocusable

TLigCustomFocusable::TLigCustomFocusable(TComponent* AOwner) : TLigControl(AOwner) {}

void TLigCustomFocusable::DoCreate() {
  TLigControl::DoCreate();
  FTabStop = true;
  FFocused = false;
  FTabOrder = 0;
  EnterAsTab = SkinSettings().EnterAsTab;
  FWheelAccumulator = 0;
  FBlockFocus = false;
  TabInParent = false;
}

void TLigCustomFocusable::Loaded() {
  TLigControl::Loaded();
  FixDuplicateTabOrder();
  // Enter searches in the search panels instead of moving on.
  if (TWinControl* p = Parent();
      p && p->ClassName() == QLatin1String("TLigPanel") && p->Name().contains(QLatin1String("pSearch"), Qt::CaseInsensitive))
    EnterAsTab = false;
}

void TLigCustomFocusable::SetName(const QString& AName) {
  TLigControl::SetName(AName);
  Invalidate();
}

// Disabled controls get their colour shifted by -12; ColorToRGB comes first because a system
// colour is not an RGB value to calculate with.
TColor TLigCustomFocusable::ColorEn() const {
  if (!Enabled()) return AdjustColor(ColorToRGB(Color()), -12);
  return Color();
}

// The walk stops at the form, so a form that is hidden or disabled does not by itself prevent the
// focus.
bool TLigCustomFocusable::CanFocus() const {
  if (FBlockFocus || !Enabled() || !Visible()) return false;
  // A control inside a hidden or disabled container cannot take the keys.
  for (const TWinControl* p = Parent(); p && !dynamic_cast<const TCustomForm*>(p); p = p->Parent())
    if (!p->Visible() || !p->Enabled()) return false;
  return true;
}

void TLigCustomFocusable::SetFocus() {
  if (CanFocus()) SetFocused(true);
}

void TLigCustomFocusable::SetBlockFocus(bool AValue) {
  FBlockFocus = AValue;
  if (AValue && FFocused) SetFocused(false);
}

// Walks the whole control tree of the form with a stack of its own and takes the focus from the
// other library controls that hold it. Their exit handlers run here, before the new control is
// entered.
void TLigCustomFocusable::DefocusOthers() {
  TCustomForm* form = GetParentForm(this);
  if (!form) return;
  if (form->ActiveControl()) form->SetActiveControl(nullptr);
  std::vector<TControl*> stack{form};
  while (!stack.empty()) {
    TControl* c = stack.back();
    stack.pop_back();
    if (auto* f = dynamic_cast<TLigCustomFocusable*>(c); f && f != this && f->FFocused) f->SetFocused(false);
    if (c->IsWindowed()) {
      auto* w = static_cast<TWinControl*>(c);
      for (int i = 0; i < w->ControlCount(); ++i) stack.push_back(w->Controls(i));
    }
  }
}

// Central point for gaining and losing the focus; other methods should come here instead of
// writing FFocused. Gaining runs in this order: the others lose the focus, the enter handler runs,
// then the form records the control. While loading or being destroyed just the flag changes,
// without handlers or form updates. CanFocus is not checked here but in SetFocus.
void TLigCustomFocusable::SetFocused(bool AValue) {
  if (AValue == FFocused) return;
  if (Designing()) return;
  if (Loading() || Destroying()) {
    FFocused = AValue;
    return;
  }
  if (AValue) {
    GFocusTarget = this;
    FEntering = true;
    struct TClear {
      bool& F;
      ~TClear() { F = false; }
    } clear{FEntering};
    DefocusOthers();
    TLigForm* form = LigFormOf(this);
    TCustomForm* plain = form ? nullptr : GetParentForm(this);
    if (plain) {
      // A plain form (a drop-down window) routes its keys to its active
      // control; taking that place also runs DoEnter.
      FFocused = true;
      plain->SetActiveControl(this);
    } else {
      DoEnter();
    }
    if (form) {
      if (!form->Active() && form->CanFocus()) form->TakeFocus();
      try {
        // Catches a control that the form still records although DefocusOthers did not clear it,
        // for example one focused by the enter handler that has just run.
        if (form->FocusedControl && form->FocusedControl != this) form->FocusedControl->SetFocused(false);
        form->FocusedControl = nullptr;
      } catch (...) {
        return;
      }
      form->FocusedControl = this;
      // A windowed control must not stay active beside the focused library control, or two
      // controls would lay claim to the keys.
      if (form->ActiveControl()) form->SetActiveControl(nullptr);
    }
  }
  // Focusing may have been blocked, for instance by the enter handler. The flag then stays false
  // and the block below undoes the registration and runs the exit handler.
  FFocused = AValue && !FBlockFocus;
  if (!FFocused) {
    if (TLigForm* form = LigFormOf(this); form && form->FocusedControl == this) form->FocusedControl = nullptr;
    TCustomForm* plain = LigFormOf(this) ? nullptr : GetParentForm(this);
    if (plain && plain->ActiveControl() == this)
      plain->SetActiveControl(nullptr);  // runs DoExit
    else
      DoExit();
  }
  Invalidate();
}

void TLigCustomFocusable::DoEnter() {
  if (OnEnter) OnEnter(this);
}

void TLigCustomFocusable::DoExit() {
  if (OnExit) OnExit(this);
}

// Called when the control has just been disabled or hidden.
void TLigCustomFocusable::PassFocusOn() {
  if (!FFocused || Destroying()) return;
  FocusNextControl(diForward);
  // With nowhere to go the control still gives the focus up: keys must not
  // reach a control that cannot take them.
  if (FFocused && !CanFocus()) SetFocused(false);
}

void TLigCustomFocusable::EnabledChanged() {
  if (!Enabled()) PassFocusOn();
}

void TLigCustomFocusable::VisibleChanged() {
  if (!Visible()) PassFocusOn();
}

// Works on a TLigForm; on other forms nothing moves and the result is null. Otherwise the result
// is whichever control the form records after the move, which may still be this one.
TLigCustomFocusable* TLigCustomFocusable::FocusNextControl(TDirection ADirection) {
  TLigForm* form = LigFormOf(this);
  if (!form) return nullptr;
  form->FocusNextControl(ADirection);
  return form->FocusedControl;
}

void TLigCustomFocusable::SetTabStop(bool AValue) {
  FTabStop = AValue;
  Invalidate();
}

// Inserts the control at the given place: with A 0, B 1 and C 2, setting C to 1 pushes B to 2 and
// the order becomes A, C, B. During loading the value is just stored, and Loaded settles
// duplicates.
void TLigCustomFocusable::SetTabOrder(int AValue) {
  FTabOrder = std::max(AValue, 0);
  if (!Loading()) RenumberTabOrders(true);
  Invalidate();
}

namespace {

struct TTabOrderDuet {
  int TabOrder;
  TControl* Control;
  char Kind;  // 'L' library control, 'W' windowed control
};

// A negative tab order takes a library control out of the sequence; DoDestroy relies on this.
bool TakesPartInTabOrder(const TControl* C) {
  if (auto* f = dynamic_cast<const TLigCustomFocusable*>(C)) return f->TabStop() && f->TabOrder() >= 0;
  return C->IsWindowed() && C->TabStop();
}

}  // namespace

// Closes gaps so that the taking-part siblings are numbered from 0 upwards. With AShiftFollowing,
// library siblings at or after this control's place first move up by one to make room.
void TLigCustomFocusable::RenumberTabOrders(bool AShiftFollowing) {
  TWinControl* p = Parent();
  if (!p) return;
  try {
    if (AShiftFollowing) {
      for (int i = 0; i < p->ControlCount(); ++i) {
        auto* f = dynamic_cast<TLigCustomFocusable*>(p->Controls(i));
        if (f && f != this && f->FTabStop && f->FTabOrder >= FTabOrder) ++f->FTabOrder;
      }
    }
    std::vector<TTabOrderDuet> list;
    for (int i = 0; i < p->ControlCount(); ++i) {
      TControl* c = p->Controls(i);
      if (!TakesPartInTabOrder(c)) continue;
      list.push_back({c->TabOrder(), c, dynamic_cast<TLigCustomFocusable*>(c) ? 'L' : 'W'});
    }
    // Has to be stable: siblings with equal numbers keep the order in which the parent lists them.
    std::stable_sort(list.begin(), list.end(),
                     [](const TTabOrderDuet& a, const TTabOrderDuet& b) { return a.TabOrder < b.TabOrder; });
    for (size_t i = 0; i < list.size(); ++i) {
      // Writes the field directly, because SetTabOrder of a library control would start another
      // renumbering from within this one.
      if (list[i].Kind == 'L')
        static_cast<TLigCustomFocusable*>(list[i].Control)->FTabOrder = int(i);
      else
        list[i].Control->SetTabOrder(int(i));
      list[i].Control->Invalidate();
    }
  } catch (...) {
  }
}

// Gives -1 when no other control takes part, so that adding one yields 0.
int TLigCustomFocusable::GetMaxTabOrder() const {
  int m = -1;
  if (TWinControl* p = Parent())
    for (int i = 0; i < p->ControlCount(); ++i) {
      TControl* c = p->Controls(i);
      if (c != this && TakesPartInTabOrder(c)) m = std::max(m, c->TabOrder());
    }
  return m;
}

void TLigCustomFocusable::FixDuplicateTabOrder() {
  TWinControl* p = Parent();
  if (!p || !TakesPartInTabOrder(this)) return;
  // Only the siblings loaded before this one count: the later of two
  // duplicates moves to the end.
  for (int i = 0; i < p->ControlCount(); ++i) {
    TControl* c = p->Controls(i);
    if (c == this) break;
    if (TakesPartInTabOrder(c) && c->TabOrder() == FTabOrder) {
      // The maximum covers later siblings as well, so the new number cannot collide with theirs.
      // Orders 0, 1, 1 become 0, 1, 2.
      FTabOrder = GetMaxTabOrder() + 1;
      return;
    }
  }
}

// The order of -1 removes the control from the numbering before the siblings close the gap.
// Afterwards the references to it are cleared, because the focus target and the form would
// otherwise point at a destroyed control.
void TLigCustomFocusable::DoDestroy() {
  FTabOrder = -1;
  RenumberTabOrders(false);
  if (GFocusTarget == this) GFocusTarget = nullptr;
  TLigForm* form = LigFormOf(this);
  // A control that no longer has a TLigForm above it may still be recorded in the main form.
  if (!form && Application) form = dynamic_cast<TLigForm*>(Application->MainForm());
  if (form && form->FocusedControl == this) form->FocusedControl = nullptr;
  TLigControl::DoDestroy();
}

void TLigCustomFocusable::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TLigControl::MouseDown(Button, Shift, X, Y);
  // FocusTarget() names this control while the focus changes, so exit handlers of the old control
  // can ask where the focus is going. It is null again once the press has been handled.
  GFocusTarget = this;
  SetFocus();
  GFocusTarget = nullptr;
}

// A handler swallows the key by setting it to 0, and an exception in it also ends the handling.
// Enter then moves forward and Shift+Enter backward; Ctrl+Enter goes backward too, except in a
// memo, where it goes forward.
void TLigCustomFocusable::KeyDown(Word& Key, TShiftState Shift) {
  if (OnKeyDown) {
    try {
      OnKeyDown(this, Key, Shift);
    } catch (...) {
      return;
    }
  }
  if (Key == 0) return;
  if (EnterAsTab && Key == VK_RETURN) {
    const bool back = Shift.Contains(ssShift) || (Shift.Contains(ssCtrl) && !IsMemo());
    FocusNextControl(back ? diBackward : diForward);
  }
}

void TLigCustomFocusable::KeyPress(QChar& Key) {
  if (!OnKeyPress) return;
  try {
    OnKeyPress(this, Key);
  } catch (...) {
  }
}

void TLigCustomFocusable::KeyUp(Word& Key, TShiftState Shift) {
  if (!OnKeyUp) return;
  try {
    OnKeyUp(this, Key, Shift);
  } catch (...) {
  }
}

// Collects wheel movement until it makes full notches of 120, so small steps add up. A total of
// -300 gives two notches down and leaves -60 for the next event. An event handled by OnMouseWheel
// does not enter the sum.
bool TLigCustomFocusable::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  bool handled = false;
  if (OnMouseWheel) OnMouseWheel(this, Shift, WheelDelta, MousePos, handled);
  if (handled) return true;
  FWheelAccumulator += WheelDelta;
  bool result = false;
  while (std::abs(FWheelAccumulator) >= 120) {
    const bool down = FWheelAccumulator < 0;
    FWheelAccumulator += down ? 120 : -120;
    result = down ? DoMouseWheelDown(Shift, MousePos) : DoMouseWheelUp(Shift, MousePos);
  }
  return result;
}

// A notch acts as a press of the down arrow, so OnKeyDown sees it too. FWheelEvent is set during
// the call, which lets a KeyDown override tell the wheel from the keyboard.
bool TLigCustomFocusable::DoMouseWheelDown(TShiftState Shift, TPoint) {
  FWheelEvent = true;
  Word key = VK_DOWN;
  KeyDown(key, Shift);
  FWheelEvent = false;
  return true;
}

bool TLigCustomFocusable::DoMouseWheelUp(TShiftState Shift, TPoint) {
  FWheelEvent = true;
  Word key = VK_UP;
  KeyDown(key, Shift);
  FWheelEvent = false;
  return true;
}

void TLigCustomFocusable::DrawFocusFrame(int X, int Y) {
  if (!FFocused) return;
  TCanvas& c = Canvas();
  c.Pen().SetColor(clBlack);
  c.Brush().SetColor(clWhite);
  c.DrawFocusRect(Rect(X, Y, X + TrueCaptionWidth() + 4, Y + GetLineHeight() + 1));
}

// ---------------------------------------------------------------- TLigCaptionable

TLigCaptionable::TLigCaptionable(TComponent* AOwner) : TLigFocusable(AOwner) {}

void TLigCaptionable::DoCreate() {
  TLigFocusable::DoCreate();
  FEnableCaption = false;
  CaptionSpace = true;
  DefCapFontSize = 10;
  DefCapFontStyle = fsBold;
  FCaptionFont.SetName(QStringLiteral("Trebuchet MS"));
  FCaptionFont.SetCharset(238);
  FCaptionFont.SetSize(DefCapFontSize);
  FCaptionFont.SetStyle(DefCapFontStyle);
  // Written to the fields directly since SetCtWidth ignores calls during creation. Caption room of
  // 80 and content of 100 add up to the width of 180 set below.
  FCtPaneled = true;
  FCtX = 80;
  FCtY = 0;
  FCtWidth = 100;
  FCtHeight = 24;
  SetBounds(Left(), Top(), 180, 24);
}

// Applies the default size and style again, because a subclass may have changed them in its
// DoCreate after the font was set up.
void TLigCaptionable::AfterCreate() {
  TLigFocusable::AfterCreate();
  FCaptionFont.SetSize(DefCapFontSize);
  FCaptionFont.SetStyle(DefCapFontStyle);
}

void TLigCaptionable::SetCaptionFont(const TFont& AValue) {
  FCaptionFont.Assign(AValue);
  // Setting the same caption again measures it in the new font and widens the caption room if
  // needed.
  SetCaption(FCaption);
  Invalidate();
}

void TLigCaptionable::SetEnableCaption(bool AValue) {
  FEnableCaption = AValue;
  if (!Enabled()) Invalidate();
}

QString TLigCaptionable::GetFieldName() const { return QString(FCaption).remove(QLatin1Char(':')).trimmed(); }

// Gives the upper-case character after the first '&', or 10000 when there is no '&' or nothing
// follows it.
Word TLigCaptionable::GetShortcutKey() const {
  const qsizetype p = FCaption.indexOf(QLatin1Char('&'));
  if (p < 0 || p == FCaption.size() - 1) return 10000;
  return UpperCaseCharPL(FCaption[p + 1]).unicode();
}

int TLigCaptionable::TrueCaptionWidth() const {
  try {
    const QString t = WithoutAccelerator(FCaption);
    if (!GetParentForm(this)) return 6 * int(t.size());
    return MeasureTextWidth(FCaptionFont, t);
  } catch (...) {
    return 0;
  }
}

// Brings the caption to one form with a closing colon. With CaptionSpace, "Name" and "Name:" both
// become "Name :"; without it, "Name :" becomes "Name:". Captions of a single character are left
// as they are.
void TLigCaptionable::SetCaption(const QString& AValue) {
  QString s = AValue.trimmed();
  if (s.size() > 1) {
    if (s.endsWith(QLatin1Char(':'))) {
      const QChar before = s[s.size() - 2];
      if (CaptionSpace && before != QLatin1Char(' '))
        s.insert(s.size() - 1, QLatin1Char(' '));
      else if (!CaptionSpace) {
        s.chop(1);
        s = s.trimmed() + QLatin1Char(':');
      }
    } else {
      s += CaptionSpace ? QStringLiteral(" :") : QStringLiteral(":");
    }
  }
  FCaption = s;
  FitCaption();
  Invalidate();
}

// Widens the caption room to the text plus 5 pixels but does not narrow it. The control grows to
// the left so that the content stays put: Left 200, Width 180 and FCtX 80 with a need of 100
// become Left 180, Width 200 and FCtX 100. While loading with a room already set, the fitting is
// left to Loaded.
void TLigCaptionable::FitCaption() {
  if (Loading() && FCtX != 0) return;
  if (!FCaption.isEmpty() && !FCtPaneled) SetCtPaneled(true);
  const int need = FCaption.isEmpty() ? 0 : TrueCaptionWidth() + 4 + 1;
  if (FCtX < need) {
    const int old = FCtX;
    // Must come before SetBounds. With the old 80, the content of 100 would seem to touch the old
    // right edge at 180 and be stretched to 120.
    FCtX = need;
    SetBounds(Left() + old - need, Top(), Width() + need - old, Height());
    UpdateCtRect();
  }
}

void TLigCaptionable::Loaded() {
  TLigFocusable::Loaded();
  if (!FCtPaneled) return;
  // Without a stored content width, the content takes what the caption room leaves of the control.
  if (!FCtWidthLoaded) FCtWidth = std::max(Width() - FCtX, 0);
  // A stored FCtX is respected even if the caption is wider, so the room is fitted just for
  // controls without one.
  const int need = FCaption.isEmpty() || FCtXLoaded ? 0 : TrueCaptionWidth() + 4 + 1;
  if (FCtX < need) {
    const int old = FCtX;
    FCtX = need;
    // Calls the inherited version on purpose, because the override below would work out the
    // content width again.
    TLigFocusable::SetBounds(Left() + old - need, Top(), Width() + need - old, Height());
  }
  UpdateCtRect();
}

void TLigCaptionable::SetCtPaneled(bool AValue) {
  // A captioned control always keeps its caption room.
  if (!AValue && !FCaption.isEmpty()) return;
  TLigFocusable::SetCtPaneled(AValue);
}

void TLigCaptionable::SetCtY(int AValue) {
  TLigFocusable::SetCtY(AValue);
  // Cuts the content at the bottom edge: in a control 24 high, content 24 high moved to FCtY 4 is
  // reduced to 20.
  if (Height() < FCtY + FCtHeight) {
    FCtHeight = Height() - FCtY;
    UpdateCtRect();
  }
}

void TLigCaptionable::SetCtWidth(int AValue) {
  if (FbCreating) return;
  TLigFocusable::SetCtWidth(AValue);
}

// Keeps the content attached to the edges it touched before the resize and keeps the control at
// least as large as FCtX and FCtY. With FCtX 80 and content 100 wide, growing from 180 to 220
// makes the content 140 wide. During loading the bounds go straight through, since the content
// values are still incomplete.
void TLigCaptionable::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  if (Loading()) {
    TLigFocusable::SetBounds(ALeft, ATop, AWidth, AHeight);
    return;
  }
  if (ALeft == Left() && ATop == Top() && AWidth == Width() && AHeight == Height()) return;
  // While this is set, SetCtX is ignored and DoPaint draws nothing, so neither works with
  // half-updated sizes.
  FResizing = true;
  struct TClear {
    bool& F;
    ~TClear() { F = false; }
  } clear{FResizing};
  // Content that filled the full height follows the new one. This is done before the inherited
  // call, because Resize already computes the content rectangle from FCtHeight.
  if (!FbCreating && FCtY == 0 && Height() == FCtHeight) FCtHeight = AHeight;
  // The old values are taken before the inherited call, after which Width() no longer tells
  // whether the content touched the right edge.
  const int oldCtWidth = FCtWidth, oldWidth = Width(), oldCtX = FCtX;
  TLigFocusable::SetBounds(ALeft, ATop, std::max(AWidth, FCtX), std::max(AHeight, FCtY));
  if (!FbCreating && Height() < FCtY + FCtHeight) FCtHeight = Height() - FCtY;
  if (oldCtX + oldCtWidth == oldWidth && !FbCreating) {
    FCtWidth = Width() - FCtX;
    UpdateCtRect();
  }
}

void TLigCaptionable::DoPaint() {
  if (FResizing || !Visible()) return;
  const int w = TrueCaptionWidth();
  // The caption ends just before the content: with FCtLeft 80 and a text width of 60 it starts at
  // 16. FitCaption reserves one pixel more than the 4 subtracted here.
  DrawCaptionText(Rect(FCtLeft - w - 4, FCtTop, FCtLeft - 1, FCtBottom), SkinSettings().ColorPageA, FEnableCaption,
                  &FCaptionFont);
}

// ---------------------------------------------------------------- TLigEditable

TLigEditable::TLigEditable(TComponent* AOwner) : TLigCaptionable(AOwner) {}

void TLigEditable::DoCreate() {
  TLigCaptionable::DoCreate();
  FReadOnly = false;
  FRequired = false;
  FRequiredDrawing = true;
  FRequiredColor = SkinSettings().RequiredColor;
  ValidationDefMsg = true;
  BlockOnChange = false;
}

void TLigEditable::SetReadOnly(bool AValue) {
  FReadOnly = AValue;
  Invalidate();
}

void TLigEditable::SetRequired(bool AValue) {
  if (AValue == FRequired) return;
  FRequired = AValue;
  Invalidate();
}

void TLigEditable::SetRequiredDrawing(bool AValue) {
  FRequiredDrawing = AValue;
  Invalidate();
}

void TLigEditable::SetRequiredColor(TColor AValue) {
  FRequiredColor = AValue;
  Invalidate();
}

// Returns true when the value may be accepted. Hidden and disabled fields pass unchecked, and the
// check for a required value comes before OnValidate, which does not run for an empty required
// field.
bool TLigEditable::Validate(bool AFocus) {
  if (!Visible() || !Enabled()) return true;
  const QString value = Text().trimmed();
  if (FRequired && value.isEmpty()) {
    MsgWarning(FormatS(MsgFieldEmpty, {GetFieldName()}));
    // An empty required field takes the focus whatever AFocus says; that parameter matters just
    // for a value rejected by OnValidate.
    SetFocus();
    return false;
  }
  if (!OnValidate) return true;
  bool correct = true;
  QString error;
  try {
    OnValidate(this, correct, error);
  } catch (...) {
    MsgError(QStringLiteral("Obsługa zdarzenia OnValidate dla komponentu <b>") + Name() +
             QStringLiteral("</b> spowodowała wyjątek!"));
    // A handler that throws does not block the user: the error is shown and the value passes.
    return true;
  }
  if (correct) return true;
  // With ValidationDefMsg off no message appears here, not even the handler's error text, so the
  // handler has to inform the user itself.
  if (ValidationDefMsg) {
    if (!error.trimmed().isEmpty()) error = QStringLiteral("||") + error;
    MsgWarning(FormatS(MsgFieldInvalid, {GetFieldName(), value}) + error);
  }
  if (AFocus) SetFocus();
  return false;
}

// ---------------------------------------------------------------- helpers

bool HasGreyPrefix(const QString& AText) { return AText.startsWith(GreyPrefix); }

// Removes one prefix at most, so "__a" becomes "_a".
QString RemoveGreyPrefix(const QString& AText) {
  return HasGreyPrefix(AText) ? AText.mid(GreyPrefix.size()) : AText;
}

bool IsDevEnvironmentRunning() { return GDevEnvironment; }
void SetDevEnvironmentRunning(bool AValue) { GDevEnvironment = AValue; }

// Pair this with RestoreCursor, which sets crDefault and not the cursor that was shown before.
void SetHourglass(TControl* AControl) {
  if (Screen) Screen->SetCursor(crHourGlass);
  if (AControl) AControl->SetCursor(crHourGlass);
}

void RestoreCursor(TControl* AControl) {
  if (Screen) Screen->SetCursor(crDefault);
  if (AControl) AControl->SetCursor(crDefault);
}

// Needs one or two characters before the colon, otherwise the result is 0. "7:05" gives 7 * 60 + 5
// = 425, and "123:00" gives 0. Minutes are not limited to 59.
int TimeTextToMinutes(const QString& AText) {
  const QString t = AText.trimmed();
  const qsizetype p = t.indexOf(QLatin1Char(':'));
  if (p != 1 && p != 2) return 0;
  return StrAsIntDef(t.left(p), 0) * 60 + StrAsIntDef(t.mid(p + 1, 2), 0);
}

// The highest byte comes first, whatever the byte order of the machine.
QString IntToIPText(std::uint32_t AValue) {
  return QStringLiteral("%1.%2.%3.%4")
      .arg((AValue >> 24) & 0xFF)
      .arg((AValue >> 16) & 0xFF)
      .arg((AValue >> 8) & 0xFF)
      .arg(AValue & 0xFF);
}

// Adds the digits from the right: "1F" gives 15 * 1 + 1 * 16 = 31. Empty text and text with a
// character that is not a hex digit give 0. After eight digits the weight wraps to 0, so further
// digits on the left add nothing.
std::uint32_t HexTextToInt(const QString& AText) {
  static const QString digits = QStringLiteral("0123456789ABCDEF");
  const QString t = AText.toUpper();
  std::uint32_t result = 0, weight = 1;
  for (qsizetype i = t.size() - 1; i >= 0; --i) {
    const qsizetype d = digits.indexOf(t[i]);
    if (d < 0) return 0;
    result += std::uint32_t(d) * weight;
    weight *= 16u;
  }
  return result;
}

// Accepts both kinds of slash and removes the last extension only, so "a/b.tar.gz" gives "b.tar".
// With no slash, lastIndexOf gives -1 and the name starts at 0.
QString FileNameWithoutExt(const QString& APath) {
  QString name = APath.mid(std::max(APath.lastIndexOf(QLatin1Char('/')), APath.lastIndexOf(QLatin1Char('\\'))) + 1);
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  return dot < 0 ? name : name.left(dot);
}

// Puts the suffix before the last extension: "out/report.txt" with "_1" gives "out/report_1.txt".
// The dot is searched for after the last slash, so a dot in a folder name does no harm.
QString AddFileNameSuffix(const QString& APath, const QString& ASuffix) {
  const qsizetype slash = std::max(APath.lastIndexOf(QLatin1Char('/')), APath.lastIndexOf(QLatin1Char('\\')));
  const QString dir = APath.left(slash + 1);
  const QString name = APath.mid(slash + 1);
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  const QString ext = dot < 0 ? QString() : name.mid(dot);
  return dir + FileNameWithoutExt(APath) + ASuffix + ext;
}

// APos comes in as the control's top left corner on the screen and goes out as the drop-down's;
// AWidth and AHeight may be reduced. A null AControl counts as having no size. Screen must exist.
void FitDropDownToScreen(const TLigControl* AControl, TPoint& APos, int& AWidth, int& AHeight) {
  const int X = APos.X, Y = APos.Y;
  const int h = AControl ? AControl->CtHeight() : 0;
  const int H = Screen->Height(), W = Screen->Width();
  // Below is preferred, then above, and if neither is high enough the larger side is used with a
  // reduced height. On a screen 600 high, a control 24 high at Y 400 leaves 173 below, so a list
  // of 450 goes above, cut to 392 with its top at 7.
  const int below = H - Y - h - 3;
  int top;
  if (below >= AHeight) {
    top = Y + h + 1;
  } else if (Y - 3 >= AHeight) {
    top = Y - AHeight - 1;
  } else if (below < Y - 3) {
    AHeight = Y - 8;
    top = Y - AHeight - 1;
  } else {
    AHeight = H - Y - h - 8;
    top = Y + h + 1;
  }
  int left = X;
  // A list too wide for the space on the right is aligned with the control's right edge: X 700,
  // control width 100 and list width 200 on a screen of 800 give a left of 600. If that would
  // start left of 1, the list stays at X and is narrowed.
  if (W - X - 5 < AWidth) {
    const int aligned = X + (AControl ? AControl->CtWidth() : 0) - AWidth;
    if (aligned >= 1)
      left = aligned;
    else
      AWidth = W - X - 7;
  }
  APos = {left, top};
}
