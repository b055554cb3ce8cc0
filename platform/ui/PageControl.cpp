/*
 * Shows one of several pages at a time under a row of tabs. A sheet joins or leaves through
 * SetPageControl, which keeps its parent, its link to the control and the control's page list in
 * step. Page changes meet in SetActivePage, where OnChanging may refuse and OnChange reports. Tab
 * places are not stored: TabRect works them out anew for both painting and mouse hits.
 */
#include "platform/ui/PageControl.h"

#include <algorithm>

#include "platform/ui/ExtCtrls.h"

TTabSheet::TTabSheet(TComponent* AOwner) : TWinControl(AOwner) { SetVisible(false); }

TTabSheet::~TTabSheet() {
  if (FPageControl) FPageControl->RemovePage(this);
}

void TTabSheet::SetPageControl(TPageControl* AValue) {
  if (AValue == FPageControl) return;
  if (FPageControl) FPageControl->RemovePage(this);
  // Set before InsertPage, as SetActivePage turns away a page that does not name this control as
  // its own.
  FPageControl = AValue;
  if (AValue) {
    SetParent(AValue);
    SetAlign(alClient);
    AValue->InsertPage(this);
  } else {
    SetParent(nullptr);
  }
}

int TTabSheet::PageIndex() const {
  if (!FPageControl) return -1;
  auto& pages = FPageControl->FPages;
  return int(std::find(pages.begin(), pages.end(), this) - pages.begin());
}

void TTabSheet::SetTabVisible(bool AValue) {
  FTabVisible = AValue;
  if (!FPageControl) return;
  // If no other tab is visible, this page stays the active one.
  if (!AValue && FPageControl->FActivePage == this) FPageControl->SelectNextPage(true);
  FPageControl->Invalidate();
}

void TTabSheet::SetCaption(const QString& AValue) {
  TWinControl::SetCaption(AValue);
  if (FPageControl) FPageControl->Invalidate();
}

TPageControl::TPageControl(TComponent* AOwner) : TCustomControl(AOwner) {
  SetBounds(0, 0, 289, 193);
  ControlStyle |= csOpaque;
}

// The links are cut first because a sheet's destructor would otherwise call RemovePage on a
// control whose members are already gone.
TPageControl::~TPageControl() {
  // The pages go with the control as its children; they need not leave it.
  for (TTabSheet* p : FPages) p->FPageControl = nullptr;
  FPages.clear();
  FActivePage = nullptr;
}

TTabSheet* TPageControl::Pages(int AIndex) const {
  if (AIndex < 0 || AIndex >= PageCount()) throw EInvalidOperation(QStringLiteral("Page index out of bounds (%1)").arg(AIndex));
  return FPages[size_t(AIndex)];
}

void TPageControl::InsertPage(TTabSheet* APage) {
  FPages.push_back(APage);
  // The first page becomes active by itself; it is already in the list, so ShowActive reaches it.
  if (!FActivePage) SetActivePage(APage);
  Invalidate();
}

void TPageControl::RemovePage(TTabSheet* APage) {
  auto it = std::find(FPages.begin(), FPages.end(), APage);
  if (it == FPages.end()) return;
  const bool wasActive = FActivePage == APage;
  FPages.erase(it);
  if (wasActive) {
    // Cleared first so that SetActivePage skips OnChanging: the page is leaving and this cannot be
    // refused. The first page with a visible tab follows, not the nearest; with none left, no page
    // is active.
    FActivePage = nullptr;
    for (TTabSheet* p : FPages)
      if (p->TabVisible()) {
        SetActivePage(p);
        break;
      }
  }
  Invalidate();
}

void TPageControl::SetActivePage(TTabSheet* APage) {
  if (APage == FActivePage) return;
  if (APage && APage->PageControl() != this) return;
  if (FActivePage && OnChanging) {
    bool allow = true;
    OnChanging(this, allow);
    if (!allow) return;
  }
  FActivePage = APage;
  ShowActive();
  if (OnChange) OnChange(this);
}

void TPageControl::ShowActive() {
  for (TTabSheet* p : FPages) p->SetVisible(p == FActivePage);
  if (FActivePage) FActivePage->BringToFront();
  Invalidate();
}

void TPageControl::SetActivePageIndex(int AIndex) {
  // An index out of range means no active page, where Pages would throw.
  SetActivePage(AIndex >= 0 && AIndex < PageCount() ? FPages[size_t(AIndex)] : nullptr);
}

void TPageControl::SelectNextPage(bool AForward) {
  const int n = PageCount();
  if (n == 0) return;
  int i = ActivePageIndex();
  for (int step = 0; step < n; ++step) {
    // Goes round the ends: of 3 pages, forward from 2 gives 0 and backward from 0 gives 2. From
    // -1, forward gives 0 and backward (-1 + 2 + 1) % 3 = 2, the last.
    i = (i + (AForward ? 1 : n - 1) + (i < 0 && !AForward ? 1 : 0)) % n;
    if (FPages[size_t(i)]->TabVisible() && FPages[size_t(i)] != FActivePage) {
      SetActivePage(FPages[size_t(i)]);
      return;
    }
  }
}

// Adds up the tabs before it: captions 30 and 40 wide give 2 to 48 and 48 to 104. Hidden tabs take
// no room and get an empty rectangle, as do bad indexes.
TRect TPageControl::TabRect(int AIndex) const {
  int x = 2;
  for (int i = 0; i < PageCount(); ++i) {
    TTabSheet* p = FPages[size_t(i)];
    if (!p->TabVisible()) {
      if (i == AIndex) return {};
      continue;
    }
    TCanvas measure;
    measure.Font().Assign(Font());
    const int w = measure.TextWidth(p->Caption()) + 16;
    if (i == AIndex) return Rect(x, 0, x + w, TabHeight);
    x += w;
  }
  return {};
}

void TPageControl::AdjustClientRect(TRect& R) {
  TCustomControl::AdjustClientRect(R);
  R = Rect(R.Left + 2, R.Top + TabHeight + 2, R.Right - 2, R.Bottom - 2);
}

void TPageControl::Paint() {
  TCanvas& c = Canvas();
  c.Brush().SetColor(Color());
  c.FillRect(ClientRect());
  TRect body = Rect(0, TabHeight, Width(), Height());
  Frame3D(c, body, clBtnHighlight, clBtnShadow, 1);
  c.Font().Assign(Font());
  for (int i = 0; i < PageCount(); ++i) {
    TRect r = TabRect(i);
    if (r.IsEmpty()) continue;
    const bool active = FPages[size_t(i)] == FActivePage;
    if (!active) r.Top += 2;
    c.Brush().SetColor(active ? Color() : clBtnFace);
    c.FillRect(r);
    // The active tab's frame reaches one pixel down into the body's edge, joining the two.
    TRect frame = Rect(r.Left, r.Top, r.Right, r.Bottom + (active ? 1 : 0));
    Frame3D(c, frame, clBtnHighlight, clBtnShadow, 1);
    c.Brush().SetStyle(bsClear);
    c.DrawText(FPages[size_t(i)]->Caption(), r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
}

void TPageControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  for (int i = 0; i < PageCount(); ++i)
    if (TabRect(i).Contains(Point(X, Y))) {
      SetActivePage(FPages[size_t(i)]);
      return;
    }
}
