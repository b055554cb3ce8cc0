#pragma once
// The login window: reads the workstation ini file, opens the logs, checks
// the TLS set-up, connects to the application server, reads the server
// configuration and the versions list, runs the self-update, logs the user
// in and prepares the session (function rights, printout variables, gateway
// factories, settings, data rights, dictionaries). Shown modally before the
// main window exists; it closes with mrOk when the session is ready. After
// the login it is shown once more (Mode 1) while the main window fades it.

#include "Components/controls/LigForm.h"
#include "platform/core/DateTime.h"

#include <QString>
#include <QStringList>
#include <functional>

class TLigLabel;
class TLigEdit;
class TLigBitBtn;
class TLigPanel;
class TLigComboBox;
class TTimer;

// Seams of the parts built beside the login window. Each is empty until its
// part installs it; an empty one is skipped.
//   SelfUpdateHook: runs the self-update over the "00" configuration text,
//     showing the update caption through the switch it is given; true when
//     an update was started (the program is then ending).
//   StudentFieldListsHook: reads the student table's field lists.
//   InterestChargeTypeHook: reads the interest charge type.
//   TeacherPickListHook: creates and registers the teacher pick list.
inline std::function<bool(const QString& AConfig, std::function<void(bool)> AShowCaption)> SelfUpdateHook;
inline std::function<void()> StudentFieldListsHook;
inline std::function<void()> InterestChargeTypeHook;
// The statement gateway's factory, set up once at login.
inline std::function<void()> BankReportGatewaySetUpHook;
inline std::function<void()> TeacherPickListHook;

// The service access code: the hex MD5 (lower case) of the service text
// the build was given (CMake TARVO_SERVICE_TEXT); empty, and no service
// mode, without one.
QString ServiceAccessCode();

// Reads an ini "yes/no" value ("yes", "tak", "true", "1" / "no", "nie",
// "false", "0"); anything else gives ADefault.
bool ReadIniYesNo(const QString& AValue, bool ADefault);

// Deletes the oldest session logs "tarvo_*.log" of AFolder so that at most
// AMaxLogs of them stay besides AKeep (the open log), which is never
// deleted. Error logs are not touched. Returns the names deleted.
QStringList DeleteOldSessionLogs(const QString& AFolder, int AMaxLogs, const QString& AKeep);

class TfrmSplash : public TLigForm {
public:
  explicit TfrmSplash(TComponent* AOwner);
  ~TfrmSplash() override;
  QString ClassName() const override { return QStringLiteral("TfrmSplash"); }
  void AfterConstruction() override;
  void BeforeDestruction() override;

  int Mode = 0;
  TModalResult SplashResult = mrOk;
  bool FFirstActivate = true;
  int CurrentStep = 0;
  // The session log file opened by LoadIni (empty with logging off).
  QString SessionLogFile;
  // Called once the login fields are shown (the scripted run fills them),
  // and when a connection error waits for the user's "&Ponów" or "Zamknij".
  std::function<void()> OnLoginFieldsShown;
  std::function<void()> OnConnectError;

  void LoadIni();
  void DeleteOldLogs(int AMaxLogs);
  void LoadMultipleIniFiles();
  void ConnectToServer();
  void ShowConnectError(TLigLabel* ALabel);
  void ShowConnectionProgress(int ACount);
  void LoadAccountDictionaries();
  void RegisterTeacherPickList();
  bool LoadSSLLibraries();

  void FormShowHandler();
  void FormActivateHandler();
  void TimerStartTimer();
  void bLoginClick();
  void bAnulujClick();
  void bOKClick();
  void cbIniSelectChange();

  bool ServiceMode() const { return FServiceMode; }
  // The ini files offered in service mode (full paths).
  const QStringList& IniFiles() const { return FIniFiles; }

  TLigPanel *pnlPicture = nullptr, *pnlLogin = nullptr;
  TLigLabel *labConnecting = nullptr, *labConnection = nullptr, *lDBConnection = nullptr, *labTestBazyOK = nullptr,
            *labError = nullptr, *lLogowanie = nullptr, *labLoginOK = nullptr, *lLoadDic = nullptr,
            *labLoadDicOK = nullptr, *labLoadDicErr = nullptr, *lUser = nullptr, *lPass = nullptr,
            *labNoConnection = nullptr, *labOverload = nullptr, *labNoDLL = nullptr, *lIniSelect = nullptr,
            *lUpdateInProgress = nullptr, *labSSL = nullptr, *labApplication = nullptr, *labVersion = nullptr,
            *labAPVersion = nullptr;
  TLigEdit *eUser = nullptr, *ePass = nullptr;
  TLigBitBtn *btnLogin = nullptr, *btnAbort = nullptr, *btnOK = nullptr;
  TLigComboBox* cbIniSelect = nullptr;
  TTimer* TimerStart = nullptr;

protected:
  void DoShow() override;
  void Activate() override;

private:
  bool FServiceMode = false;
  QStringList FIniFiles;
  int FRetryDots = 0;
};

// Opens the session and error logs in ALogFolder as the login window does:
// the session log (all categories) on "TarvoLog", the error log (errors and
// service lines) on "error". Gives the session log's path.
QString OpenProgramLogs(const QString& ALogFolder, TDateTime AStart);
