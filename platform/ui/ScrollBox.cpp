/*
 * Scrolls a container by moving its child controls, and sizes and paints a small text popup. A
 * scroll position is an offset already applied to the children's Left and Top, so content
 * coordinates are the child's coordinates plus the position. A drag of a Qt bar goes through
 * SetPosition, which moves the children with ScrollBy and then has UpdateScrollBars write range,
 * page and value back to both bars. FUpdating, shared by these steps, stops that write-back from
 * starting another scroll.
 */
#include "platform/ui/ScrollBox.h"

#include <QScrollBar>
#include <QWidget>
#include <algorithm>

void TControlScrollBar::SetRange(int AValue) {
  FRange = std::max(AValue, 0);
  FOwner->UpdateScrollBars();
}

void TControlScrollBar::SetVisible(bool AValue) {
  FVisible = AValue;
  FOwner->UpdateScrollBars();
}

// Compares with the full Width or Height, not the client size: ClientWidth and ClientHeight
// themselves ask whether the other bar is visible, so using them here would recurse without end.
bool TControlScrollBar::IsScrollBarVisible() const {
  if (!FVisible) return false;
  const int size = FKind == sbHorizontal ? FOwner->Width() : FOwner->Height();
  return FRange > size;
}

void TControlScrollBar::SetPosition(int AValue) {
  const int visible = FKind == sbHorizontal ? FOwner->ClientWidth() : FOwner->ClientHeight();
  // The last position shows the end of the content: range 500 with 200 visible allows 0 to 300,
  // and content that fits allows only 0.
  AValue = std::clamp(AValue, 0, std::max(FRange - visible, 0));
  if (AValue == FPosition) return;
  // Old minus new, as the children move against the bar: going from 0 to 50 shifts them by -50.
  const int delta = FPosition - AValue;
  FPosition = AValue;
  if (FKind == sbHorizontal)
    FOwner->ScrollBy(delta, 0);
  else
    FOwner->ScrollBy(0, delta);
  FOwner->UpdateScrollBars();
}

TScrollingWinControl::TScrollingWinControl(TComponent* AOwner) : TWinControl(AOwner) {
  FHorzBar = new QScrollBar(Qt::Horizontal, Widget());
  FVertBar = new QScrollBar(Qt::Vertical, Widget());
  FHorzBar->hide();
  FVertBar->hide();
  // The form keeps the keyboard.
  FHorzBar->setFocusPolicy(Qt::NoFocus);
  FVertBar->setFocusPolicy(Qt::NoFocus);
  auto sync = [this](TControlScrollBar& ABar) {
    return [this, &ABar](int AValue) {
      // Values set by UpdateScrollBars also emit valueChanged; only changes made outside it may
      // scroll.
      if (!FUpdating) Guarded(this, [&] { ABar.SetPosition(AValue); });
    };
  };
  QObject::connect(FHorzBar, &QScrollBar::valueChanged, FHorzBar, sync(FHorz));
  QObject::connect(FVertBar, &QScrollBar::valueChanged, FVertBar, sync(FVert));
}

void TScrollingWinControl::SetAutoScroll(bool AValue) {
  FAutoScroll = AValue;
  UpdateScrollBars();
}

int TScrollingWinControl::ClientWidth() const {
  return Width() - (FVert.IsScrollBarVisible() ? ScrollBarSize : 0);
}

int TScrollingWinControl::ClientHeight() const {
  return Height() - (FHorz.IsScrollBarVisible() ? ScrollBarSize : 0);
}

void TScrollingWinControl::ScrollBy(int DX, int DY) {
  if (DX == 0 && DY == 0) return;
  const bool wasAligning = Aligning();
  SetAligning(true);  // the anchors keep their distances
  const bool wasUpdating = FUpdating;
  // Keeps ChildBoundsChanged from recomputing the ranges while only some of the children have
  // moved.
  FUpdating = true;
  for (int i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    c->SetBounds(c->Left() + DX, c->Top() + DY, c->Width(), c->Height());
  }
  FUpdating = wasUpdating;
  SetAligning(wasAligning);
  Invalidate();
}

// Handles direct children only. With position 0 and client height 200, a child at Top 180 and 40
// high scrolls to 0 + 180 + 40 - 200 = 20, just enough to show its bottom edge.
void TScrollingWinControl::ScrollInView(TControl* AControl) {
  if (!AControl || AControl->Parent() != this) return;
  if (AControl->Left() < 0)
    FHorz.SetPosition(FHorz.Position() + AControl->Left());
  else if (AControl->Left() + AControl->Width() > ClientWidth())
    FHorz.SetPosition(FHorz.Position() + AControl->Left() + AControl->Width() - ClientWidth());
  if (AControl->Top() < 0)
    FVert.SetPosition(FVert.Position() + AControl->Top());
  else if (AControl->Top() + AControl->Height() > ClientHeight())
    FVert.SetPosition(FVert.Position() + AControl->Top() + AControl->Height() - ClientHeight());
}

void TScrollingWinControl::UpdateScrollBars() {
  if (FUpdating || Destroying()) return;
  FUpdating = true;
  if (FAutoScroll) {
    int right = 0, bottom = 0;
    for (int i = 0; i < ControlCount(); ++i) {
      TControl* c = Controls(i);
      if (!c->Visible() || c->Align() != alNone) continue;
      // Adding the position back makes the range independent of the current scroll. Hidden and
      // aligned children do not extend it.
      right = std::max(right, c->Left() + c->Width() + FHorz.FPosition);
      bottom = std::max(bottom, c->Top() + c->Height() + FVert.FPosition);
    }
    FHorz.FRange = right;
    FVert.FRange = bottom;
  }
  const bool h = FHorz.IsScrollBarVisible(), v = FVert.IsScrollBarVisible();
  if (FHorzBar) {
    FHorzBar->setVisible(h);
    FHorzBar->setGeometry(0, Height() - ScrollBarSize, Width() - (v ? ScrollBarSize : 0), ScrollBarSize);
    FHorzBar->setRange(0, std::max(FHorz.FRange - ClientWidth(), 0));
    FHorzBar->setPageStep(std::max(ClientWidth(), 1));
    FHorzBar->setSingleStep(FHorz.Increment);
    FHorzBar->setValue(FHorz.FPosition);
    FHorzBar->raise();
  }
  if (FVertBar) {
    FVertBar->setVisible(v);
    FVertBar->setGeometry(Width() - ScrollBarSize, 0, ScrollBarSize, Height() - (h ? ScrollBarSize : 0));
    FVertBar->setRange(0, std::max(FVert.FRange - ClientHeight(), 0));
    FVertBar->setPageStep(std::max(ClientHeight(), 1));
    FVertBar->setSingleStep(FVert.Increment);
    FVertBar->setValue(FVert.FPosition);
    FVertBar->raise();
  }
  // Cleared before the positions are clamped, because a clamp that moves the content calls back
  // here and that nested pass must refresh the bars. It settles since the new position is then in
  // range.
  FUpdating = false;
  // A smaller range can leave the content scrolled too far.
  FHorz.SetPosition(FHorz.FPosition);
  FVert.SetPosition(FVert.FPosition);
}

void TScrollingWinControl::AlignControls(TControl* AControl, TRect& R) {
  TWinControl::AlignControls(AControl, R);
  UpdateScrollBars();
}

void TScrollingWinControl::ChildBoundsChanged(TControl*) { UpdateScrollBars(); }

void TScrollingWinControl::Resize() {
  TWinControl::Resize();
  UpdateScrollBars();
}

TScrollBox::TScrollBox(TComponent* AOwner) : TScrollingWinControl(AOwner) { SetBounds(0, 0, 185, 41); }

THintWindow::THintWindow(TComponent* AOwner) : TCustomControl(AOwner) {
  Widget()->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint);
  Widget()->setAttribute(Qt::WA_ShowWithoutActivating);
  SetColor(clInfoBk);
  Font().SetColor(clInfoText);
  SetVisible(false);
}

TRect THintWindow::CalcHintRect(int AMaxWidth, const QString& AHint) {
  TCanvas& c = Canvas();
  c.Font().Assign(Font());
  TRect r = Rect(0, 0, AMaxWidth, 0);
  c.DrawText(AHint, r, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
  // The extra 6 and 4 are the insets Paint takes off, 3 at each side and 2 above and below, so the
  // text wraps there as measured here.
  return Rect(0, 0, r.Right + 6, r.Bottom + 4);
}

void THintWindow::ActivateHint(const TRect& ARect, const QString& AHint) {
  SetCaption(AHint);
  SetBounds(ARect.Left, ARect.Top, ARect.Width(), ARect.Height());
  Show();
  Invalidate();
}

void THintWindow::Paint() {
  TCanvas& c = Canvas();
  c.Brush().SetColor(Color());
  c.FillRect(ClientRect());
  c.Brush().SetColor(clBlack);
  c.FrameRect(ClientRect());
  c.Brush().SetStyle(bsClear);
  c.Font().Assign(Font());
  TRect r = Rect(3, 2, Width() - 3, Height() - 2);
  c.DrawText(Caption(), r, DT_WORDBREAK | DT_NOPREFIX);
}
