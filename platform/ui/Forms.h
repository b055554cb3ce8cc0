#pragma once
// Forms, frames, the application object and the screen. A form is a top-level
// window (or an MDI child inside the main form's client area); it holds the Qt
// focus and routes keys and wheel steps to its active control. ShowModal runs
// its own event loop.

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Messages.h"
#include "platform/ui/Controls.h"
#include "platform/ui/ScrollBox.h"

class QKeyEvent;
class QMdiArea;
class QEventLoop;
class QMenuBar;
class TActionList;
class TMainMenu;


enum TFormStyle { fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop };
enum TCloseAction { caNone, caHide, caFree, caMinimize };
enum TWindowState { wsNormal, wsMinimized, wsMaximized };
enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
enum TPosition { poDesigned, poDefault, poDefaultPosOnly, poDefaultSizeOnly, poScreenCenter, poMainFormCenter,
                 poOwnerFormCenter };

using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;
using TCloseQueryEvent = std::function<void(TObject* Sender, bool& CanClose)>;

class TCustomForm : public TWinControl {
public:
  explicit TCustomForm(TComponent* AOwner);
  ~TCustomForm() override;
  QString ClassName() const override { return QStringLiteral("TCustomForm"); }
  void AfterConstruction() override;
  void BeforeDestruction() override;

  // The window title.
  QString Caption() const override { return Text(); }
  void SetCaption(const QString& AValue) override;

  void SetVisible(bool AValue) override;
  bool Showing() const override;
  void Show();
  // Runs the form in its own event loop until ModalResult is set; returns it.
  virtual int ShowModal();
  TModalResult ModalResult() const { return FModalResult; }
  void SetModalResult(TModalResult AValue);
  bool InModal() const { return FModal; }
  // Closing: CloseQuery, then OnClose decides (hide, free, minimise, nothing).
  void Close();
  // Frees the form once the events being handled are done.
  void Release();
  virtual bool CloseQuery();

  TFormStyle FormStyle() const { return FFormStyle; }
  void SetFormStyle(TFormStyle AValue);
  TFormBorderStyle BorderStyle = bsSizeable;
  TPosition Position = poDesigned;
  TWindowState WindowState() const;
  void SetWindowState(TWindowState AValue);
  bool Active() const;

  // The control with the logical keyboard focus: any control, graphic or
  // windowed; the form itself keeps the Qt focus.
  TControl* ActiveControl() const { return FActiveControl; }
  virtual void SetActiveControl(TControl* AControl);
  // Moves the focus to the next (or previous) control in tab order.
  virtual void SelectNext(bool AForward);
  bool KeyPreview = false;
  // Key and wheel routing; forms override these to route differently.
  virtual void KeyMessage(TKeyMessage& AMessage);
  virtual void WheelMessage(TShiftState AShift, int AWheelDelta, TPoint AMousePos);
  // Shortcuts of the main menu and the form's action lists.
  virtual bool IsShortCut(Word AKey, TShiftState AShift);
  // A Qt key event as the layer's messages (KeyDown and Char, or KeyUp).
  void DispatchQtKey(QKeyEvent* AEvent, bool APress);

  virtual void Activate();
  virtual void Deactivate();
  // The form's own widget holds the Qt focus (keys reach the form there).
  bool HasWidgetFocus() const;
  // Gives the form's widget the Qt focus; with AActivateWindow its window is
  // made the active one first.
  void TakeWidgetFocus(bool AActivateWindow = false);
  // A control going away stops being the active control.
  void ForgetControl(TControl* AControl);

  TMainMenu* Menu() const { return FMenu; }
  // Shows the menu in a bar above the client area (the form's bounds stay
  // those of the client area).
  void SetMenu(TMainMenu* AMenu);
  QMenuBar* MenuBar() const { return FMenuBar; }
  // The top-level Qt window of the form.
  QWidget* TopWidget() const;

  // MDI: the main form's client area and its children.
  QMdiArea* MdiArea() const { return FMdiArea; }
  int MDIChildCount() const;
  TCustomForm* MDIChildren(int AIndex) const;
  TCustomForm* ActiveMDIChild() const;
  void Cascade();
  void Tile();
  void Next();
  void Previous();

  // --- window opacity (the login window fades out after the login) ---
  // With AlphaBlend on, the top-level window is drawn with the opacity
  // AlphaBlendValue (0 transparent .. 255 opaque).
  bool AlphaBlend() const { return FAlphaBlend; }
  void SetAlphaBlend(bool AValue);
  int AlphaBlendValue() const { return FAlphaBlendValue; }
  void SetAlphaBlendValue(int AValue);
  // --- end of window opacity ---

  TNotifyEvent OnCreate, OnDestroy, OnShow, OnHide, OnActivate, OnDeactivate;
  TCloseEvent OnClose;
  TCloseQueryEvent OnCloseQuery;

protected:
  virtual void DoCreate();
  virtual void DoDestroy();
  virtual void DoShow();
  virtual void DoHide();
  virtual void DoClose(TCloseAction& AAction);
  void Notification(TComponent* AComponent, TOperation AOperation) override;
  void AlignedRemainder(const TRect& R) override;
  void ApplyWidgetGeometry() override;

private:
  friend class TApplication;
  friend class TFormFrame;
  void RebuildMenuBar();
  void DropMenuBar();
  void AttachToMdiParent();
  void CollectTabStops(TWinControl* AContainer, std::vector<TControl*>& AList);
  TControl* FActiveControl = nullptr;
  TModalResult FModalResult = mrNone;
  bool FModal = false;
  bool FReleased = false;
  TFormStyle FFormStyle = fsNormal;
  QEventLoop* FModalLoop = nullptr;
  QMdiArea* FMdiArea = nullptr;
  TMainMenu* FMenu = nullptr;
  QWidget* FFrame = nullptr;  // the window around the client area and the menu bar
  QMenuBar* FMenuBar = nullptr;
  bool FMenuPending = false;
  bool FShown = false;
  bool FAlphaBlend = false;     // window opacity
  int FAlphaBlendValue = 255;   // window opacity
};

class TForm : public TCustomForm {
public:
  explicit TForm(TComponent* AOwner) : TCustomForm(AOwner) {}
  QString ClassName() const override { return QStringLiteral("TForm"); }
};

// A reusable panel of controls placed on forms; it owns its controls and
// scrolls them when they do not fit.
class TFrame : public TScrollingWinControl {
public:
  explicit TFrame(TComponent* AOwner) : TScrollingWinControl(AOwner) {}
  QString ClassName() const override { return QStringLiteral("TFrame"); }
};

using TExceptionEvent = std::function<void(TObject* Sender, const Exception& E)>;
using TIdleEvent = std::function<void(TObject* Sender, bool& Done)>;

// The system's alert sound.
void Beep();
// The pointer's position on the screen. On Wayland, where a program cannot
// read it, the position of the last mouse move the application saw.
TPoint MouseCursorPos();

class TApplication : public TComponent {
public:
  TApplication();
  ~TApplication() override;
  QString ClassName() const override { return QStringLiteral("TApplication"); }

  // Creates a form owned by the application; the first becomes the main form.
  template <class T>
  T* CreateForm() {
    T* form = Make<T>(this);
    if (!FMainForm) FMainForm = form;
    return form;
  }
  TCustomForm* MainForm() const { return FMainForm; }
  void SetMainForm(TCustomForm* AForm) { FMainForm = AForm; }
  // Shows the main form and runs the event loop until Terminate.
  void Run();
  void Terminate();
  bool Terminated() const { return FTerminated; }
  // Handles the pending events (input, timers, paints, posted work) and
  // returns; then the idle work.
  void ProcessMessages();
  // Updates the actions and fires OnIdle.
  void DoIdle();

  // Reports the exception being handled (call from a catch block): EAbort is
  // silent, anything else goes to OnException or the error dialog.
  void HandleException(TObject* ASender);
  void ShowException(const Exception& E);
  // As ShowException, for the exception of a given sender: raised while
  // painting, it is shown after the paint, once per sender.
  void ShowExceptionOf(TObject* ASender, const Exception& E);
  TExceptionEvent OnException;
  // The error dialog; the message functions install theirs at start-up.
  TExceptionEvent ExceptionDialog;
  TIdleEvent OnIdle;
  TNotifyEvent OnHint;
  // The application became the active one of the desktop, or stopped being
  // it (fired once the first is set; Qt's application state).
  TNotifyEvent OnActivate, OnDeactivate;

  QString Title;
  const QString& Hint() const { return FHint; }
  void SetHint(const QString& AValue);
  bool ShowHint = true;

  // Work to run from the event loop (never inside the current handler).
  void Post(std::function<void()> AWork);
  // Work that must not run inside painting (message boxes opened by paint
  // code): run at once outside painting, otherwise once per key after the
  // current paint is over.
  void PostAfterPaint(const void* AKey, std::function<void()> AWork);
  bool InPaint() const;
  void FlushAfterPaint();

  int ModalLevel() const { return FModalLevel; }

private:
  friend class TCustomForm;
  TCustomForm* FMainForm = nullptr;
  bool FTerminated = false;
  bool FRunning = false;
  QString FHint;
  int FModalLevel = 0;
  QEventLoop* FMainLoop = nullptr;
  std::vector<std::pair<const void*, std::function<void()>>> FAfterPaint;
  bool FAfterPaintPosted = false;
  std::unique_ptr<QObject> FStateContext;  // receives the application's state changes
};

extern TApplication* Application;

// The screen: its size (settable for tests), cursor, forms and fonts.
class TScreen {
public:
  int Width() const;
  int Height() const;
  TRect WorkAreaRect() const;
  int WorkAreaWidth() const { return WorkAreaRect().Width(); }
  int WorkAreaHeight() const { return WorkAreaRect().Height(); }
  int PixelsPerInch() const { return 96; }
  // Overrides the size the layer reports (0, 0 restores the real one).
  void SetMetrics(int AWidth, int AHeight);

  TCursor Cursor() const { return FCursor; }
  void SetCursor(TCursor AValue);

  int FormCount() const { return int(FForms.size()); }
  TCustomForm* Forms(int AIndex) const { return FForms.at(AIndex); }
  TCustomForm* ActiveForm() const;
  TControl* ActiveControl() const;
  QStringList Fonts() const;

private:
  friend class TCustomForm;
  std::vector<TCustomForm*> FForms;
  TCursor FCursor = crDefault;
  int FWidth = 0, FHeight = 0;
};

extern TScreen* Screen;

// Test support: runs from inside every modal loop once it has started, with
// the form being shown modally (see UiTest.h).
using TModalHook = std::function<void(TCustomForm& AForm)>;
void SetModalHook(TModalHook AHook);
TModalHook ModalHook();
