#pragma once
// A plain page control: tabs along the top, one windowed page shown at a time.

#include <vector>

#include "platform/ui/Controls.h"

class TPageControl;

class TTabSheet : public TWinControl {
public:
  explicit TTabSheet(TComponent* AOwner);
  ~TTabSheet() override;
  QString ClassName() const override { return QStringLiteral("TTabSheet"); }
  TPageControl* PageControl() const { return FPageControl; }
  // Moves the page into a page control (null takes it out).
  void SetPageControl(TPageControl* AValue);
  int PageIndex() const;
  bool TabVisible() const { return FTabVisible; }
  void SetTabVisible(bool AValue);
  void SetCaption(const QString& AValue) override;

private:
  friend class TPageControl;
  TPageControl* FPageControl = nullptr;
  bool FTabVisible = true;
};

using TTabChangingEvent = std::function<void(TObject* Sender, bool& AllowChange)>;

class TPageControl : public TCustomControl {
public:
  explicit TPageControl(TComponent* AOwner);
  ~TPageControl() override;
  QString ClassName() const override { return QStringLiteral("TPageControl"); }
  int PageCount() const { return int(FPages.size()); }
  TTabSheet* Pages(int AIndex) const;
  TTabSheet* ActivePage() const { return FActivePage; }
  void SetActivePage(TTabSheet* APage);
  int ActivePageIndex() const { return FActivePage ? FActivePage->PageIndex() : -1; }
  void SetActivePageIndex(int AIndex);
  // The next (or previous) page with a visible tab, wrapping around.
  void SelectNextPage(bool AForward);
  // The tab of a page, in this control's coordinates; empty when hidden.
  TRect TabRect(int AIndex) const;
  int TabHeight = 20;
  TNotifyEvent OnChange;
  TTabChangingEvent OnChanging;

  void AdjustClientRect(TRect& R) override;
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;

private:
  friend class TTabSheet;
  void InsertPage(TTabSheet* APage);
  void RemovePage(TTabSheet* APage);
  void ShowActive();
  std::vector<TTabSheet*> FPages;
  TTabSheet* FActivePage = nullptr;
};
