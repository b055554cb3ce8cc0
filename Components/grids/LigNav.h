#pragma once
// TLigNav: the button bar of a list grid. Eighteen buttons move through the
// list, open and close record editing, refresh, print, count and toggle the
// window's panels; an information panel right of them shows the record
// number, the record count and the selected rows. The bar is bound to one
// grid, which tells it of every change of state, position and selection;
// the window adds its own behaviour through OnButtonClick.

#include <QString>
#include <array>
#include <functional>

#include "Components/controls/LigPanel.h"
#include "Components/edits/LigSpeedButton.h"
#include "Components/grids/LigGrid.h"

enum TLigNavBtn {
  onbFirst, onbJumpUp, onbPrior, onbNext, onbJumpDown, onbLast, onbInsert, onbDelete, onbEdit, onbPost, onbAbort,
  onbRefresh, onbPrint, onbSearch, onbFilters, onbDetails, onbTool, onbCount
};
constexpr int NavButtonCount = 18;
// A set of buttons: bit n for the n-th button.
using TLigButtonSet = unsigned;
constexpr TLigButtonSet AllNavButtons = 0x3FFFF;
constexpr TLigButtonSet NavBit(TLigNavBtn AButton) { return 1u << unsigned(AButton); }
// What ReadOnlyButtons blocks: Insert, Delete, Edit, Post, Abort and Tool.
constexpr TLigButtonSet ReadOnlyNavButtons = 0x107C0;

using TButtonClickEvent = std::function<void(TObject* Sender, TLigNavBtn ANavBtn)>;

// The 16-pixel glyph of a button ("NAV_FIRST" ... "NAV_COUNT"): the icon
// theme's image, or the bar's own drawing where the theme has none; empty
// for another name. (The bar draws its glyphs at the size of its buttons.)
TBitmap NavGlyph(const QString& AName);
// The button's resource name, hint and caption.
QString NavGlyphName(TLigNavBtn AButton);
QString NavHint(TLigNavBtn AButton);
QString NavCaption(TLigNavBtn AButton);
// "onbFirst" ... "onbCount".
QString NavButtonName(TLigNavBtn AButton);

class TNavButton : public TLigSpeedButton {
public:
  explicit TNavButton(TComponent* AOwner) : TLigSpeedButton(AOwner) {}
  QString ClassName() const override { return QStringLiteral("TNavButton"); }
};

class TLigNav : public TCustomLigPanel, public ILigGridNavigator {
public:
  explicit TLigNav(TComponent* AOwner);
  ~TLigNav() override;
  QString ClassName() const override { return QStringLiteral("TLigNav"); }
  void AfterConstruction() override;

  // The bar's virtual operations, in slot order.
  virtual void NavButtonClick(TObject* Sender);
  virtual void NavButtonMouseDown(TObject* Sender);
  virtual void ButtonMouseDown(TLigNavBtn ANavBtn) {}
  virtual void FocusGrid();
  virtual void PrepareLayout();
  virtual void ButtonClick(TObject* Sender, TLigNavBtn ANavBtn);

  void UpdateButtonsEnabled();
  TNavButton* Button(TLigNavBtn AButton) const { return FNavBtn[size_t(AButton)]; }

  TLigGrid* LigGrid() const { return FLigGrid; }
  void SetLigGrid(TLigGrid* AValue);
  TLigButtonSet EnabledButtons() const { return FEnabledButtons; }
  void SetEnabledButtons(TLigButtonSet AValue);
  TLigButtonSet BlockedButtons() const { return FBlockedButtons; }
  void SetBlockedButtons(TLigButtonSet AValue);
  TLigButtonSet VisibleButtons() const { return FVisibleButtons; }
  void SetVisibleButtons(TLigButtonSet AValue);
  TLigButtonSet BlockVisButtons() const { return FBlockVisButtons; }
  void SetBlockVisButtons(TLigButtonSet AValue);
  // Blocked disables every button: a blocked bar neither moves nor writes.
  void SetBlocked(bool AValue) override;
  void SetEnabled(bool AValue) override;
  bool ReadOnlyButtons() const { return FReadOnly; }
  void SetReadOnlyButtons(bool AValue);
  bool Refreshable() const { return FRefreshable; }
  void SetRefreshable(bool AValue);
  int LastRowCount() const { return FLastRowCount; }
  void SetLastRowCount(int AValue);
  int PanelsWidth() const { return FPanelsWidth; }
  void SetPanelsWidth(int AValue);
  bool PanelsVisible() const { return FPanelsVisible; }
  void SetPanelsVisible(bool AValue);
  int BtnWidth() const { return FBtnWidth; }
  void SetBtnWidth(int AValue);
  int BtnHeight() const { return FBtnHeight; }
  void SetBtnHeight(int AValue);
  TColor ColorBtnA() const { return FColorBtnA; }
  TColor ColorBtnB() const { return FColorBtnB; }
  TColor ColorBtnC() const { return FColorBtnC; }
  void SetColorBtnA(TColor AValue);
  void SetColorBtnB(TColor AValue);
  void SetColorBtnC(TColor AValue);
  bool Captions() const { return FCaptions; }
  void SetCaptions(bool AValue);
  const TFont& CaptionsFont() const { return FCaptionFont; }
  void SetCaptionsFont(const TFont& AValue);
  int VisibleBtnCount() const;
  // The text of the information panel.
  QString InfoText() const;

  bool DefaultActionPost = false;
  bool DefaultActionAbort = false;
  bool DefaultActionEdit = false;
  bool DefaultActionInsert = false;
  bool DefaultActionDelete = false;
  TButtonClickEvent OnButtonClick;
  // Set by OnButtonClick when the window has done the button's action itself
  // (a refresh that applied its filter and read the rows): the bar's default
  // action is not run again for that click. Cleared as each click starts.
  bool ActionDone = false;

  // The grid's side.
  void GridStateChanged(TLigGrid* AGrid) override;
  void GridGone(TLigGrid* AGrid) override;

  void Paint() override;
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;

protected:
  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation AOperation) override;
  bool IsNavigator() const override { return true; }
  void ApplyButtonColors();
  void ApplyButtonSizes();
  // Where the info panel is drawn; empty when hidden or without room.
  TRect InfoPanelRect() const;
  void PaintInfoPanel();
  // Asks for the information panel alone to be painted again.
  void InvalidateInfoPanel();
  int ButtonsAndPanelWidth() const;
  // The default action of a button on the grid; the box's text on failure.
  void RunDefaultAction(TLigNavBtn ANavBtn);

  bool FbCreating = true;
  std::array<TNavButton*, NavButtonCount> FNavBtn{};
  int FBtnWidth = 26, FBtnHeight = 26;
  TLigButtonSet FBlockedButtons = 0, FBlockVisButtons = 0, FEnabledButtons = AllNavButtons,
                FVisibleButtons = AllNavButtons;
  bool FReadOnly = false;
  int FPanelsWidth = 120;
  bool FPanelsVisible = true;
  TLigGrid* FLigGrid = nullptr;
  int FLastRowCount = -1;
  bool FRefreshable = true;
  TColor FColorBtnC = 0xBBE7FB, FColorBtnA = 0xFEFFFF, FColorBtnB = 0xFFE1E1;
  bool FCaptions = false;
  TFont FCaptionFont;
  bool FSettingEnabled = false;
  bool FEnabledWanted = true;  // Enabled as asked, before Blocked
};
