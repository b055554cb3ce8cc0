#pragma once
// The bases of the program's windows and frames: the user's layout loaded at
// the first show and saved at every close, filters applied once the layout
// is in, function rights applied on ReloadConfig, the Blocked / BlockVis
// overlay, and the keyboard: the window holds the real focus and routes keys
// to its focused library control, moves the focus in tab order through
// nested containers, presses the default and cancel buttons and handles
// accelerators. Grids, buttons, page controls and filters meet the window
// through the small interfaces below.

#include <QString>
#include <functional>

#include "Components/controls/LigControls.h"
#include "platform/ui/Forms.h"

class TUserFuncRights;
class TLigFrame;

// ---------------------------------------------------------------- seams

// A component that keeps entries in the user's layout string (grids,
// panels, combo boxes, filters).
class ILayoutParticipant {
public:
  virtual ~ILayoutParticipant() = default;
  virtual void LoadLayout(const QString& ALayout) = 0;
  virtual void SaveLayout(QString& ALayout) = 0;
};

// What the window needs of a list grid.
class ILigFormGrid {
public:
  virtual ~ILigFormGrid() = default;
  virtual bool CreatedAndShowed() const = 0;
  // Inserting or editing a row (not browsing).
  virtual bool EditingRow() const = 0;
  virtual void RefreshRows() = 0;
  virtual void PostRow() = 0;
  virtual void FocusGrid() = 0;
};

// A button the window presses on Enter, Esc and its accelerator.
class ILigButton {
public:
  virtual ~ILigButton() = default;
  virtual bool IsDefaultButton() const = 0;
  virtual bool IsCancelButton() const = 0;
  virtual QString ButtonCaption() const = 0;
  // Shown pressed for a moment, then clicked.
  virtual void PressButton() = 0;
};

// A page control whose pages Ctrl+Tab switches.
class ILigPageControl {
public:
  virtual ~ILigPageControl() = default;
  virtual int PageCount() const = 0;
  virtual int ActivePageIndex() const = 0;
  virtual void SetActivePageIndex(int AIndex) = 0;
};

// ---------------------------------------------------------------- shared state

// The logged-in user's layout string; windows read it when their layout is
// loaded and write into it when it is saved.
extern QString UserLayout;
// The user's function rights and the operation that applies them to a
// window or frame; both set at login, empty before.
using TFuncRightsHook = std::function<void(TUserFuncRights* ARights, TComponent* AWindowOrFrame)>;
extern TUserFuncRights* UserFuncRights;
extern TFuncRightsHook FuncRightsHook;

// The owner text of a control's layout entry: its form's name and the
// outermost frame's ("frmDidStudentsList.FrameDidStudentsList").
QString LayoutOwnerText(const TControl* AControl);

class TLigForm : public TForm {
public:
  explicit TLigForm(TComponent* AOwner);
  // As the plain constructor, with a form style applied (an MDI child) and
  // double buffering left off.
  TLigForm(TComponent* AOwner, TFormStyle AStyle);
  ~TLigForm() override;
  QString ClassName() const override { return QStringLiteral("TLigForm"); }
  void AfterConstruction() override;
  void BeforeDestruction() override;

  virtual void ReloadConfig();
  virtual void LoadLayout();
  virtual void SaveLayout();
  virtual void AfterLoadFilters();

  // Refuses, with EInvalidOperation, what the platform cannot show modally.
  int ShowModal() override;
  void FocusNextControl(TDirection ADirection);
  bool StillCreating() const { return FbCreating; }
  bool CanFocus() const override;
  // Gives the window the real keyboard focus.
  void TakeFocus();

  bool Enabled() const override;
  void SetEnabled(bool AValue) override;
  bool Visible() const override;
  void SetVisible(bool AValue) override;
  bool Blocked() const { return FBlocked; }
  void SetBlocked(bool AValue);
  bool BlockVis() const { return FBlockVis; }
  void SetBlockVis(bool AValue);
  bool LayoutLoaded() const { return FLayoutLoaded; }

  int MaxBoundTop = 0;
  int TickCount = 0;
  bool FDestroyed = false;
  TLigCustomFocusable* FocusedControl = nullptr;
  bool FAfterLoadFilters = false;

  void KeyMessage(TKeyMessage& AMessage) override;
  void WheelMessage(TShiftState AShift, int AWheelDelta, TPoint AMousePos) override;
  void Activate() override;
  void Deactivate() override;

protected:
  void DoShow() override;
  void DoClose(TCloseAction& AAction) override;
  bool FbCreating = true;

private:
  void PressDefaultOrCancel(bool ADefault, bool& AFound);
  bool HandleAccelerator(QChar AChar);
  void SwitchPage(bool AForward);
  bool FBlocked = false;
  bool FBlockVis = false;
  bool FOwnEnabled = true;
  bool FOwnVisible = true;
  bool FLayoutLoaded = false;
  TFormStyle FCreateStyle = fsNormal;
  bool FWithStyle = false;
  TCursor FSavedCursor = crDefault;
};

class TLigFrame : public TFrame, public ILigBlockable {
public:
  explicit TLigFrame(TComponent* AOwner);
  ~TLigFrame() override;
  QString ClassName() const override { return QStringLiteral("TLigFrame"); }
  void BeforeDestruction() override;

  virtual void ReloadConfig();
  virtual void LoadLayout();
  virtual void SaveLayout();
  virtual void AfterLoadFilters() {}

  bool Enabled() const override;
  void SetEnabled(bool AValue) override;
  bool Visible() const override;
  void SetVisible(bool AValue) override;
  bool Blocked() const { return FBlocked; }
  void SetBlocked(bool AValue);
  bool BlockVis() const { return FBlockVis; }
  void SetBlockVis(bool AValue);
  void SetBlockedState(bool AValue) override { SetBlocked(AValue); }
  // Placed into a window, the frame's captioned controls fit their captions
  // (measured now that there is a window to measure them in).
  void SetParent(TWinControl* AParent) override;

  bool FDestroyed = false;

protected:
  void Resize() override;
  bool FBlocked = false;
  bool FBlockVis = false;
  bool FEnabled = true;
  bool FVisible = true;

private:
  bool FGrowing = false;
};

// Visits the components AOwner owns and hands each layout participant the
// user's layout string (frames visit their own components).
void LoadOwnedLayouts(TComponent* AOwner);
void SaveOwnedLayouts(TComponent* AOwner);
