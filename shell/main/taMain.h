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

#include <QString>
#include <QStringList>
#include <functional>

class TAction;
class TActionList;
class TMainMenu;
class TMenuItem;
class TStatusBar;
class TTimer;
class TfrmSplash;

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
bool ShowFormByKind(int AKind);
// Closes the first window of the kind.
void CloseFormByKind(int AKind);

// Modal windows of the menu by class name, and the menu's other operations
// by action name.
void RegisterModalWindow(const QString& AClassName, std::function<TLigForm*(TComponent* AOwner)> ACreate);
void RegisterMainOperation(const QString& AActionName, std::function<void()> AOperation);
void UnregisterMainWindowEntries();

// The program version the database's version is compared with; empty: the
// program's own (TOOL_GetVersionText).
inline std::function<QString()> ProgramVersionForCheck;
// The password change when it is due, after the main window is shown.
inline std::function<void()> PasswordChangeIfDueHook;

// Disables (true) or enables every child window of the main window.
void TOOL_DisableMDIChildren(bool ALock);

// ---------------------------------------------------------------- window

class TfrmMain : public TLigForm {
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
  TMenuItem* mniEwdAct = nullptr;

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

  TfrmSplash* FSplash = nullptr;
  bool FShownOnce = false;
  std::vector<std::pair<TMenuItem*, const TEntry*>> FItems;
  std::vector<std::pair<TAction*, const TEntry*>> FActions;
};

// The program's main window while it exists.
TfrmMain* MainWindow();

// The login and the main window: what the entry sequence runs after the
// initializations.
int RunLoginAndMainWindow();
