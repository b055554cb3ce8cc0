#pragma once
// The main window: an MDI frame whose menu reaches every module, whose
// status bar shows the link's state and versions, and which finds, opens
// and closes its child windows by window-kind number.
//
// The domain windows register here as they are built: a window kind with
// the function that creates its window (RegisterFormKind), a modal window
// by class name (RegisterModalWindow), or a menu operation by action name
// (RegisterMainOperation). A menu entry with nothing registered stays
// disabled.

#include "Components/controls/LigForm.h"
#include "foundation/utils/taIObserver.h"
#include "platform/core/DateTime.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>
#include <memory>

class TAction;
class TActionList;
class TMainMenu;
class TMenuItem;
class TStatusBar;
class TTimer;
class TfrmSplash;
class QObject;
class TIdleLock;
class TLigBitBtn;
class TLigLabel;
class TLigPanel;

// ---------------------------------------------------------------- kinds

// Creates a window of a kind with its owner and the opening mode (0, or
// the mode a menu entry gives, e.g. 1 for the students' obligations).
using TFormCreator = std::function<TLigForm*(TComponent* AOwner, int AMode)>;
// Whether a window is of a class (or a class derived from it).
using TFormKindTest = std::function<bool(const TCustomForm* AForm)>;

// The class name that a kind number stands for; empty for other numbers.
QString FormKindClassName(int AKind);
// Every kind number of the table, ascending.
QList<int> FormKinds();
// Registers the window of a kind. Without ATest a window is of the kind
// when its ClassName is the kind's class name.
void RegisterFormKind(int AKind, TFormCreator ACreate, TFormKindTest ATest = {});
// Registers by class name: every kind standing for the class.
void RegisterFormClass(const QString& AClassName, TFormCreator ACreate, TFormKindTest ATest = {});
void UnregisterFormKinds();
bool FormKindRegistered(int AKind);

bool IsFormOfKind(const TCustomForm* AForm, int AKind);
// The first open window of the kind (all the application's windows, the
// main window's children among them); null when none.
TCustomForm* TOOL_FindOpenFormByKind(int AKind);
// Brings a window of the kind to the front, maximized; false when none.
// With ATag only a window of the kind whose Tag is ATag (the act lists: one
// window per act type).
bool ShowFormByKind(int AKind, std::optional<std::intptr_t> ATag = std::nullopt);
// Closes the first window of the kind.
void CloseFormByKind(int AKind);

// Modal windows of the menu by class name, and the menu's other operations
// by action name.
void RegisterModalWindow(const QString& AClassName, std::function<TCustomForm*(TComponent* AOwner)> ACreate);
void RegisterMainOperation(const QString& AActionName, std::function<void()> AOperation);
void UnregisterMainWindowEntries();

// The program version the database's version is compared with; empty: the
// program's own (TOOL_GetVersionText).
inline std::function<QString()> ProgramVersionForCheck;
// The password change when it is due, after the main window is shown.
inline std::function<void()> PasswordChangeIfDueHook;

// Disables (true) or enables every child window of the main window.
void TOOL_DisableMDIChildren(bool ALock);

// What the main window hands to the machine and to other subsystems; null
// takes the default given.
// The beeps of the restart countdown (frequency in Hz, length in ms); null:
// the system beep.
inline std::function<void(int AFrequency, int AMs)> BeepHook;
// Starts the program anew after a changed server configuration; null:
// StartProgram.
inline std::function<void(const QString& AProgram, const QStringList& AArguments)> RestartProgramHook;
// The new-message alert with the count and the action of its "Pokaż"
// button; null: the alert's text in an information box.
inline std::function<void(int ACount, std::function<void()> AShow)> NewMessageAlertHook;
// The timetable planner's floating info window: true when the application
// is activated (the window goes topmost), false when it is deactivated or
// minimized (the window goes behind the one above the main window).
inline std::function<void(bool AActive)> TimetableInfoWindowHook;
// The pointer position the workstation lock watches; null: QCursor::pos()
// on X11, the last mouse move seen by the application on Wayland.
inline std::function<TPoint()> PointerPositionHook;
// The mean rounding policy of the text functions (setting
// "MEAN_ROUND_POLICY"), set when the main window is shown.
inline int MeanRoundPolicy = 0;
// The user's unread messages as counted by the main window.
inline int NewMessageCount = 0;
// The album of the student last made current in any student list (the
// register's, the didactic one, the charges windows); each list opens at it.
inline QString CurrentStudentAlbum;

// A time to restart as the server announces it: whole seconds, or h:m or
// h:m:s; false for anything else.
bool ParseTimeToRestart(const QString& AText, int& ASeconds);
// Seconds as "hh:mm:ss" (hours beyond 23 kept).
QString RestartTimeText(int ASeconds);

// ---------------------------------------------------------------- window

class TfrmMain : public TLigForm, public IObserver {
public:
  explicit TfrmMain(TComponent* AOwner);
  ~TfrmMain() override;
  QString ClassName() const override { return QStringLiteral("TfrmMain"); }
  void AfterConstruction() override;
  void BeforeDestruction() override;

  // The login window that the main window fades out once shown.
  void SetSplash(TfrmSplash* ASplash);
  TfrmSplash* Splash() const { return FSplash; }

  void ActionUpdate();
  void TimerCloseSplashTimer();
  // The menu as lines: path, caption, shortcut, action, enabled.
  QStringList MenuDump() const;
  // The menu entry (action or item) of a name; null when none.
  TAction* FindAction(const QString& AName) const;
  TMenuItem* FindItem(const QString& AName) const;

  bool IsShortCut(Word AKey, TShiftState AShift) override;

  // The server's notices.
  void Notify(TUpdateType AUpdateType) override;
  void TimerCountBPSTimer();
  void TimerCheckMessagesTimer();
  void TimerCloseAppTimer();
  void TimerCloseBtnTimer();
  // The unread messages of AUser changed in (ASince, AUntil]; -1 on failure.
  int CheckNewMessages(const QString& AUser, TDateTime ASince, TDateTime AUntil);
  // The counter's texts, without the alert.
  void UpdateMessageCounter();
  void acConfPasswordLockAppExecute();
  void acEwdMessagesExecute();
  void acConfSaveSettings();
  void acConfResetSettings();
  void acHelpIndexExecute();
  void btnCloseActiveWndClick();
  void btnTileHorClick();
  void btnTileVertClick();
  void ShowDidFrmHeads();
  // Status panel 3 shows the application's current hint.
  void StatusBarHint();
  void ApplicationEventsActivate();
  void ApplicationEventsDeactivate();
  void ReloadConfig() override;
  // The height of the bar above the child windows (menu, messages, window
  // buttons).
  int MenuBarHeight() const;
  TIdleLock* IdleLock() const { return FIdleLock.get(); }

  int FSplashX = 0;
  QString MessageCheckInfo;
  double FLastCheck = -1.0;
  int NewMessageFlash = 0;
  int AutoLockApp_MouseX = 0, AutoLockApp_MouseY = 0, AutoLockApp_IdleTime = 0;
  // Set by the show steps: the database is older than the program.
  bool VersionBlocked = false;

  TMainMenu* MainMenu = nullptr;
  TActionList* ActionList = nullptr;
  TStatusBar* StatusBar = nullptr;
  TTimer* TimerCloseSplash = nullptr;
  TTimer* TimerCountBPS = nullptr;
  TTimer* TimerCheckMessages = nullptr;
  TTimer* TimerCloseApp = nullptr;
  TTimer* TimerCloseBtn = nullptr;
  TMenuItem* mniEwdAct = nullptr;
  TLigPanel* pMenuBar = nullptr;
  TLigPanel* pMessages = nullptr;
  TLigPanel* pWindowButtons = nullptr;
  TLigLabel* labMsgCount = nullptr;
  TLigLabel* labCloseAppCaption = nullptr;
  TLigLabel* labCloseAppTime = nullptr;
  TLigBitBtn* btnCheckMsg = nullptr;
  TLigBitBtn* btnCloseActiveWnd = nullptr;
  TLigBitBtn* btnTileHor = nullptr;
  TLigBitBtn* btnTileVert = nullptr;
  // The study-plan frames window opened last.
  TCustomForm* frmDidFrmHeads = nullptr;
  // The sound flag of the notices (setting "SYSTEM_SOUND_NOTIFY").
  bool SoundNotify = false;

  // Called after the show steps have run (the scripted run grabs the window).
  std::function<void()> OnShown;
  // One menu entry (defined with the menu).
  struct TEntry;

protected:
  void DoShow() override;

private:
  void BuildMenu();
  void FormShowSteps();
  void Execute(const TEntry& AEntry, int ATag);
  bool Available(const TEntry& AEntry) const;
  void OpenList(const TEntry& AEntry);
  void SyncItems(TMenuItem* AItem);
  void BuildPanels();
  void BuildActsMenu();
  void PublishShowVariables();
  void Beep(int AMs);
  void TwoChildren(TCustomForm*& AFirst, TCustomForm*& ASecond) const;

  TfrmSplash* FSplash = nullptr;
  bool FShownOnce = false;
  std::unique_ptr<TIdleLock> FIdleLock;
  qint64 FLastBytes = 0;
  int FCloseAppTicks = 0;
  // The countdown's remaining seconds, kept while a reply brings no time.
  int FRestartLeft = 0;
  std::vector<std::pair<TMenuItem*, const TEntry*>> FItems;
  std::vector<std::pair<TAction*, const TEntry*>> FActions;
};

// The program's main window while it exists.
TfrmMain* MainWindow();

// The login and the main window: what the entry sequence runs after the
// initializations.
int RunLoginAndMainWindow();
