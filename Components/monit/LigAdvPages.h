#pragma once
// The owner-drawn page control: a bar of rounded tabs in the skin colours
// along its top, and its pages, child panels filling the area below, one of
// them in front. A page's tab can be hidden, and locked hidden by the
// user's rights (BlockTabVis).

#include <functional>

#include "Components/controls/LigPanel.h"

class TLigAdvPage;
class TLigAdvPages;

using TLigPageChangingEvent = std::function<void(TObject* Sender, bool& AllowChange)>;
using TLigPagesChangePageEvent = std::function<void(TObject* Sender, TLigAdvPage* Page)>;

class TLigAdvPages : public TCustomLigPanel, public ILigPageControl {
public:
  explicit TLigAdvPages(TComponent* AOwner);
  QString ClassName() const override { return QStringLiteral("TLigAdvPages"); }

  TColor ColorBg1() const { return Pick(FColorBg1, SkinSettings().ColorBg1); }
  TColor ColorBg2() const { return Pick(FColorBg2, SkinSettings().ColorBg2); }
  TColor ColorFrame() const { return Pick(FColorFrame, SkinSettings().ColorFrame); }
  TColor ColorPageA() const { return Pick(FColorPageA, SkinSettings().ColorPageA); }
  TColor ColorPageB() const { return Pick(FColorPageB, SkinSettings().ColorPageB); }
  TColor ColorTab() const { return Pick(FColorTab, SkinSettings().ColorTab); }
  void SetColorBg1(TColor A) { SetOwn(FColorBg1, A); }
  void SetColorBg2(TColor A) { SetOwn(FColorBg2, A); }
  void SetColorFrame(TColor A) { SetOwn(FColorFrame, A); }
  void SetColorPageA(TColor A) { SetOwn(FColorPageA, A); }
  void SetColorPageB(TColor A) { SetOwn(FColorPageB, A); }
  void SetColorTab(TColor A) { SetOwn(FColorTab, A); }
  void SetSkinPaintMode(TSkinPaintMode AValue) override;

  int TabBarHeight() const;
  int PageCount() const override;
  // The page with that index; null without children; raises for an index
  // no page has.
  TLigAdvPage* GetPage(int AIndex) const;
  TLigAdvPage* ActivePage() const;
  void SetActivePage(TLigAdvPage* APage);
  int ActivePageIndex() const override { return FActivePageIndex; }
  void SetActivePageIndex(int AValue) override;
  // A new page, named "TabSheet" + the next free number, in front.
  TLigAdvPage* AddNewPage();

  int GetTabLeft(int AIndex) const;
  int GetTabRight(int AIndex) const;
  TRect GetTabRect(int AIndex) const;
  // The page whose tab holds the point, or null (the right one on a shared edge).
  TLigAdvPage* PageAtTab(int X, int Y) const;
  virtual void UpdatePagesBounds();

  TNotifyEvent OnChangePage;
  TLigPageChangingEvent OnChanging;

  void AdjustClientRect(TRect& R) override;
  void Paint() override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void Resize() override;
  bool IsPlain() const override { return false; }
  bool HasOwnBackground(bool) const override { return false; }

  // A page leaves the control (reparented or freed).
  void PageRemoved(TLigAdvPage* APage);

protected:
  void FirstPaint() override;
  void FontChanged() override;

private:
  TColor Pick(TColor AOwn, TColor ASkin) const { return FSkinPaintMode == vadIndependent ? AOwn : ASkin; }
  void SetOwn(TColor& AField, TColor AValue) {
    AField = AValue;
    Invalidate();
  }
  int CaptionWidth(const TLigAdvPage* APage) const;
  void TakeSkinColors();
  bool FbCreating = false;
  TColor FColorBg1, FColorBg2, FColorFrame, FColorPageA, FColorPageB, FColorTab;
  int FActivePageIndex = 0;
};

class TLigAdvPage : public TCustomLigPanel, public ILigTabPage {
public:
  explicit TLigAdvPage(TComponent* AOwner);
  QString ClassName() const override { return QStringLiteral("TLigAdvPage"); }
  void BeforeDestruction() override;

  TLigAdvPages* AdvPages() const { return FAdvPages; }
  void SetAdvPages(TLigAdvPages* AValue);
  int PageIndex() const { return TabOrder(); }
  bool TabVisible() const override { return FTabVisible && !FBlockTabVis; }
  void SetTabVisible(bool AValue);
  bool BlockTabVis() const { return FBlockTabVis; }
  void SetBlockTabVis(bool AValue);
  QString Caption() const override { return Text(); }
  void SetCaption(const QString& AValue) override;

  virtual void DoExitPage(TLigAdvPage* APage);
  virtual void DoEnterPage(TLigAdvPage* APage);
  TLigPagesChangePageEvent OnEnterPage, OnExitPage;

  void SetParent(TWinControl* AParent) override;
  void Paint() override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  bool IsPlain() const override { return false; }
  bool HasOwnBackground(bool) const override { return true; }
  bool VerticalBackground(TColor& ATop, TColor& ABottom, int& AHeight) const override;

private:
  bool FTabVisible = true;
  bool FBlockTabVis = false;
  TLigAdvPages* FAdvPages = nullptr;
};
