/*
 * Takes the program from an ini file to a logged-in session inside one modal window. Showing the
 * window loads the ini file, the first activation starts a one-shot timer, the timer connects to
 * the server, and the login button then prepares the session. In service mode with several ini
 * files the choice in the list does the loading and starts the timer instead. The ini file has to
 * be read before the timer fires, because the connection uses the host, port, timeout and
 * certificate settings it leaves in AP. SplashResult carries the outcome between the steps:
 * failures set it to mrAbort and a finished login sets it back to mrOk before the window closes.
 */
#include "shell/login/taSplash.h"

#include "Components/controls/LigPanel.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/filters/LigComboBox.h"
#include "dictionaries/DataModel.DicLibrary.h"
#include "dictionaries/Gateway.Dictionary.h"
#include "foundation/link/DbAP.h"
#include "foundation/link/DbAP_Functions.h"
#include "foundation/sql/Core.DB.h"
#include "foundation/tools/Tools.Debug.h"
#include "foundation/tools/Tools.Security.h"
#include "foundation/utils/Logger.Factory.h"
#include "security/taPasswordVerifier.h"
#include "foundation/utils/taExceptions.h"
#include "middletier/Gateway.D.DutyDiff.Factory.h"
#include "middletier/Gateway.D.GroupSet.Factory.h"
#include "middletier/Gateway.D.UnitDay.Factory.h"
#include "middletier/Gateway.D.Units.Factory.h"
#include "middletier/Gateway.E.Dissertation.Factory.h"
#include "middletier/Gateway.E.Student.Factory.h"
#include "middletier/Gateway.E.Teacher.Factory.h"
#include "middletier/Gateway.EL.Exam.Factory.h"
#include "middletier/Gateway.G.MarkConfig.Factory.h"
#include "middletier/Gateway.G.Settings.Factory.h"
#include "middletier/Gateway.G.User.Factory.h"
#include "middletier/Gateway.G.UserFunctions.Factory.h"
#include "middletier/Gateway.SELS.Legitimation.Factory.h"
#include "platform/core/IniFiles.h"
#include "platform/core/Messages.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Timers.h"
#include "security/taUser.h"
#include "shell/settings/taSettings.h"
#include "shell/settings/taVersions.h"
#include "shell/startup/Core.Initialize.h"
#include "shell/startup/taProgram.h"
#include "shell/tools/taTools.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <openssl/ssl.h>


namespace {

// The login panel starts at y = 120, below the picture, and the client area becomes 552 + 4 wide
// and 120 + 210 = 330 high.
constexpr int PanelWidth = 552;
constexpr int PictureHeight = 120;
constexpr int LoginHeight = 210;

// A width above 0 gives a fixed box 16 high. With W = 0 the size is left to the label itself, and
// PlaceAfter reads the width of such labels to put a mark behind their text.
TLigLabel* MakeLabel(TWinControl* AParent, TComponent* AOwner, const QString& AName, const QString& ACaption, int X,
                     int Y, int W = 0) {
  auto* l = Make<TLigLabel>(AOwner);
  l->SetName(AName);
  l->SetParent(AParent);
  l->SetCaption(ACaption);
  if (W > 0) {
    l->SetAutoSize(false);
    l->SetBounds(X, Y, W, 16);
  } else {
    l->SetLeft(X);
    l->SetTop(Y);
  }
  return l;
}

// Makes a bold coloured mark that stays hidden until its step ends. X and Y matter only for a mark
// shown where it was made, such as lUpdateInProgress; PlaceAfter overwrites them for the others.
TLigLabel* MakeMark(TWinControl* AParent, TComponent* AOwner, const QString& AName, const QString& ACaption,
                    TColor AColor, int X, int Y) {
  TLigLabel* l = MakeLabel(AParent, AOwner, AName, ACaption, X, Y);
  l->Font().SetColor(AColor);
  l->Font().SetStyle(fsBold);
  l->Hide();
  return l;
}

TLigBitBtn* MakeButton(TWinControl* AParent, TComponent* AOwner, const QString& AName, const QString& ACaption, int X,
                       int Y) {
  auto* b = Make<TLigBitBtn>(AOwner);
  b->SetName(AName);
  b->SetParent(AParent);
  b->SetBounds(X, Y, 93, 27);
  b->SetCaption(ACaption);
  return b;
}

// The field starts hidden; ConnectToServer shows it once the server has answered, so nothing can
// be typed before a login is possible.
TLigEdit* MakeEdit(TWinControl* AParent, TComponent* AOwner, const QString& AName, int Y, int AMaxLength) {
  auto* e = Make<TLigEdit>(AOwner);
  e->SetName(AName);
  e->SetParent(AParent);
  e->SetBounds(220, Y, 180, 22);
  e->SetMaxLength(AMaxLength);
  e->Hide();
  return e;
}

// Places ALabel right after AAfter on its line and shows it.
void PlaceAfter(TLigLabel* ALabel, TControl* AAfter) {
  // Computed at the moment of showing, as captions change while the window runs: a label at 16
  // that is 100 wide puts the mark at 16 + 100 + 4 = 120.
  ALabel->SetLeft(AAfter->Left() + AAfter->Width() + 4);
  ALabel->SetTop(AAfter->Top());
  ALabel->Show();
}

// Waits AMs with the window repainting meanwhile.
void WaitProcessing(int AMs) {
  const std::uint32_t end = GetTickCount() + std::uint32_t(AMs);
  // Events are handled during the wait, so button and timer handlers can run before this returns.
  // Callers must be ready for that. Sleeping at most 10 ms at a time keeps the window responsive.
  while (GetTickCount() < end) {
    if (Application) Application->ProcessMessages();
    Sleep(qMin(AMs, 10));
  }
}

// OpenProgramLogs adds the session file to the logger of this same name, so the two names must
// stay equal for these lines to reach the file.
TLogger& SessionLog() { return GetLogger(QStringLiteral("TarvoLog")); }

}  // namespace

QString ServiceAccessCode() {
#ifdef TARVO_SERVICE_TEXT
  // Lower case matters because AfterConstruction compares the "-service" option with this text
  // case-sensitively.
  return MD5Hex(QStringLiteral(TARVO_SERVICE_TEXT)).toLower();
#else
  // A build without its service text has no service mode.
  return {};
#endif
}

// Blanks around the word and its case do not count, so " Tak " is true. An empty value, as LoadIni
// passes for a missing key, and an unknown word such as "2" both end at ADefault.
bool ReadIniYesNo(const QString& AValue, bool ADefault) {
  const QString v = AValue.trimmed().toLower();
  if (v == QLatin1String("yes") || v == QLatin1String("tak") || v == QLatin1String("true") || v == QLatin1String("1"))
    return true;
  if (v == QLatin1String("no") || v == QLatin1String("nie") || v == QLatin1String("false") || v == QLatin1String("0"))
    return false;
  return ADefault;
}

// The files are taken in name order and deleted from the front, so "oldest" holds as long as
// SessionLogFileName gives names that sort by time. AKeep may be a full path, since only its file
// name is compared.
QStringList DeleteOldSessionLogs(const QString& AFolder, int AMaxLogs, const QString& AKeep) {
  QDir dir(AFolder);
  QStringList logs = dir.entryList({QStringLiteral("tarvo_*.log")}, QDir::Files, QDir::Name);
  // The open log is not one of the old ones and always stays, whatever the
  // limit says.
  logs.removeAll(QFileInfo(AKeep).fileName());
  QStringList deleted;
  // With 14 logs including the open one and a limit of 10, 13 remain in the list and 13 - 10 = 3
  // are deleted. A negative limit counts as 0, which leaves just the open log; a negative excess
  // skips the loop.
  const int excess = int(logs.size()) - qMax(AMaxLogs, 0);
  // A file that cannot be removed is left out of the result, and no newer log is deleted in its
  // place.
  for (int i = 0; i < excess; ++i)
    if (dir.remove(logs[i])) deleted << logs[i];
  return deleted;
}

// The file names are appended directly, so ALogFolder must end with a path separator. The path
// comes back even when opening failed, because a log that cannot be opened is only a warning and
// must not stop the start.
QString OpenProgramLogs(const QString& ALogFolder, TDateTime AStart) {
  QDir().mkpath(ALogFolder);
  const QString session = ALogFolder + SessionLogFileName(AStart);
  try {
    // Both appenders share one try block: when the session log cannot be opened, the error log is
    // not tried either.
    SessionLog().AddAppender(std::make_unique<TAppenderTxt>(session, AllLogLevels));
    GetLogger(QStringLiteral("error"))
        .AddAppender(std::make_unique<TAppenderTxt>(ALogFolder + ErrorLogFileName(AStart), ErrorLogLevels));
  } catch (const Exception& E) {
    MsgWarning(QStringLiteral("Nie można otworzyć pliku logu: ") + E.Message());
  }
  return session;
}

// ------------------------------------------------------------------ window

TfrmSplash::TfrmSplash(TComponent* AOwner) : TLigForm(AOwner) {}

TfrmSplash::~TfrmSplash() = default;

// Builds the controls in code, most of them hidden, since the later steps show each line when they
// reach it. Service mode is decided last because LoadMultipleIniFiles fills the combo box made
// here.
void TfrmSplash::AfterConstruction() {
  TLigForm::AfterConstruction();
  SetName(QStringLiteral("frmSplash"));
  SetCaption(QStringLiteral("Tarvo Klient"));
  BorderStyle = bsNone;
  Position = poScreenCenter;
  Font().SetName(QStringLiteral("Tahoma"));
  Font().SetHeight(-11);

  // 1. State and the link's hooks.
  FFirstActivate = true;
  Mode = 0;
  AP::OnConnectProgress = [this](int ACount) { ShowConnectionProgress(ACount); };

  // 2. The picture above the login panel.
  pnlPicture = Make<TLigPanel>(this);
  pnlPicture->SetName(QStringLiteral("pnlPicture"));
  pnlPicture->SetParent(this);
  pnlPicture->SetBounds(0, 0, PanelWidth, PictureHeight);
  // The picture keeps its own colour whatever the skin says.
  pnlPicture->SetSkinPaintMode(vadIndependent);
  pnlPicture->SetColor(clNavy);
  labApplication = MakeLabel(pnlPicture, this, QStringLiteral("labApplication"), QString(), 16, 16, 300);
  labApplication->Font().SetColor(clWhite);
  labApplication->Font().SetStyle(fsBold);
  labApplication->Font().SetHeight(-19);
  // As high as its large font.
  labApplication->SetAutoSize(true);
  labVersion = MakeLabel(pnlPicture, this, QStringLiteral("labVersion"), QString(), 16, 72, 260);
  labVersion->Font().SetColor(clWhite);
  labAPVersion = MakeLabel(pnlPicture, this, QStringLiteral("labAPVersion"), QString(), 16, 92, 260);
  labAPVersion->Font().SetColor(clWhite);
  labSSL = MakeLabel(pnlPicture, this, QStringLiteral("labSSL"), QStringLiteral("połączenie szyfrowane"), 400, 92);
  labSSL->Font().SetColor(clWhite);
  labSSL->Hide();
  for (TLigLabel* l : {labApplication, labVersion, labAPVersion, labSSL}) l->SetTransparent(true);

  pnlLogin = Make<TLigPanel>(this);
  pnlLogin->SetName(QStringLiteral("pnlLogin"));
  pnlLogin->SetParent(this);
  pnlLogin->SetBounds(0, PictureHeight, PanelWidth, LoginHeight);

  labConnecting = MakeLabel(pnlLogin, this, QStringLiteral("labConnecting"), QStringLiteral("Wczytywanie DLL: "), 16, 12);
  // The four marks of this line exclude one another: an attempt to connect ends with one of them,
  // and bAnulujClick hides the three error marks before the next attempt.
  labConnection = MakeMark(pnlLogin, this, QStringLiteral("labConnection"), QStringLiteral("OK"), clBlue, 200, 12);
  labNoConnection =
      MakeMark(pnlLogin, this, QStringLiteral("labNoConnection"), QStringLiteral("Brak połączenia!"), clRed, 200, 12);
  labOverload = MakeMark(pnlLogin, this, QStringLiteral("labOverload"),
                         QStringLiteral("Brak wolnych połączeń / awaria serwera (AP) / AP za firewallem!"), clRed, 200, 12);
  labNoDLL =
      MakeMark(pnlLogin, this, QStringLiteral("labNoDLL"), QStringLiteral("Problem z odczytem plików DLL!"), clRed, 200, 12);
  lDBConnection = MakeLabel(pnlLogin, this, QStringLiteral("lDBConnection"),
                            QStringLiteral("Testowanie połączenia z bazą: "), 16, 32);
  lDBConnection->Hide();
  labTestBazyOK = MakeMark(pnlLogin, this, QStringLiteral("labTestBazyOK"), QStringLiteral("OK"), clBlue, 200, 32);
  labError = MakeMark(pnlLogin, this, QStringLiteral("labError"), QStringLiteral("Błąd!"), clRed, 200, 32);
  lLogowanie = MakeLabel(pnlLogin, this, QStringLiteral("lLogowanie"), QStringLiteral("Logowanie: "), 16, 52);
  lLogowanie->Hide();
  labLoginOK = MakeMark(pnlLogin, this, QStringLiteral("labLoginOK"), QStringLiteral("OK"), clBlue, 200, 52);
  lLoadDic = MakeLabel(pnlLogin, this, QStringLiteral("lLoadDic"), QStringLiteral("Ładowanie słowników: "), 16, 72);
  lLoadDic->Hide();
  labLoadDicOK = MakeMark(pnlLogin, this, QStringLiteral("labLoadDicOK"), QStringLiteral("OK"), clBlue, 200, 72);
  labLoadDicErr = MakeMark(pnlLogin, this, QStringLiteral("labLoadDicErr"), QStringLiteral("Błąd!"), clRed, 200, 72);

  lUser = MakeLabel(pnlLogin, this, QStringLiteral("lUser"), QStringLiteral("Użytkownik :"), 130, 100);
  lUser->Hide();
  eUser = MakeEdit(pnlLogin, this, QStringLiteral("eUser"), 96, 20);
  eUser->SetCharCase(ecUpperCase);
  lPass = MakeLabel(pnlLogin, this, QStringLiteral("lPass"), QStringLiteral("Hasło :"), 130, 128);
  lPass->Hide();
  ePass = MakeEdit(pnlLogin, this, QStringLiteral("ePass"), 124, 25);
  ePass->SetPasswordChar(u'*');

  lIniSelect = MakeLabel(pnlLogin, this, QStringLiteral("lIniSelect"), QStringLiteral("Wybierz plik ini :"), 16, 100);
  lIniSelect->Hide();
  cbIniSelect = Make<TLigComboBox>(this);
  cbIniSelect->SetName(QStringLiteral("cbIniSelect"));
  cbIniSelect->SetParent(pnlLogin);
  cbIniSelect->SetBounds(130, 96, 280, 22);
  cbIniSelect->Hide();
  cbIniSelect->OnChange = [this](TObject*) { cbIniSelectChange(); };
  lUpdateInProgress = MakeMark(pnlLogin, this, QStringLiteral("lUpdateInProgress"),
                               QStringLiteral("Aktualizacja Tarvo - proszę czekać!"), clRed, 16, 150);

  btnLogin = MakeButton(pnlLogin, this, QStringLiteral("btnLogin"), QStringLiteral("&Loguj"), 220, 168);
  // As the default button it answers Enter in the login and password fields.
  btnLogin->SetDefault(true);
  btnLogin->Hide();
  btnLogin->OnClick = [this](TObject*) { bLoginClick(); };
  // Shares its place with btnOK, at 552 - 93 - 18 = 441. When a failed connection needs both
  // buttons, ConnectToServer moves this one to the left of btnOK.
  btnAbort = MakeButton(pnlLogin, this, QStringLiteral("btnAbort"), QStringLiteral("&Anuluj"), PanelWidth - 93 - 18, 168);
  btnAbort->Hide();
  btnAbort->OnClick = [this](TObject*) { bAnulujClick(); };
  btnOK = MakeButton(pnlLogin, this, QStringLiteral("btnOK"), QStringLiteral("OK"), PanelWidth - 93 - 18, 168);
  btnOK->Hide();
  btnOK->OnClick = [this](TObject*) { bOKClick(); };

  TimerStart = Make<TTimer>(this);
  TimerStart->SetName(QStringLiteral("TimerStart"));
  // Stays off until the window is first activated or an ini file is chosen. The connection then
  // starts 300 ms later from the message loop, not inside the show or activate event.
  TimerStart->SetEnabled(false);
  TimerStart->SetInterval(300);
  TimerStart->OnTimer = [this](TObject*) { TimerStartTimer(); };

  SetClientWidth(PanelWidth + 4);
  SetClientHeight(PictureHeight + LoginHeight);

  // 3. Service mode: the "-service" option carries the access code.
  const QString service = TASettings() && TASettings()->Params ? TASettings()->Params->Values(QStringLiteral("-service"))
                                                               : QString();
  // The test for an empty option comes first because ServiceAccessCode is empty in a build without
  // its text, and two empty strings would otherwise match and switch service mode on.
  FServiceMode = !service.isEmpty() && service == ServiceAccessCode();
  TDebug::Instance().SetService(FServiceMode);
  if (FServiceMode) LoadMultipleIniFiles();
}

void TfrmSplash::BeforeDestruction() {
  // The hook holds a pointer to this window; left set, a later connection attempt would call into
  // a destroyed object.
  AP::OnConnectProgress = {};
  TLigForm::BeforeDestruction();
}

// The pattern also matches names that go on after ".ini", such as "tarvo.ini.old". The full path
// is stored as the key of each entry, and cbIniSelectChange takes it from there as the new
// IniPath.
void TfrmSplash::LoadMultipleIniFiles() {
  FIniFiles.clear();
  cbIniSelect->Clear();
  const QDir dir(ProgramFolder);
  for (const QString& name : dir.entryList({QStringLiteral("*.ini*")}, QDir::Files, QDir::Name)) {
    FIniFiles << dir.absoluteFilePath(name);
    cbIniSelect->AddItem(name, dir.absoluteFilePath(name));
  }
}

void TfrmSplash::DoShow() {
  TLigForm::DoShow();
  FormShowHandler();
}

void TfrmSplash::FormShowHandler() {
  // In the later show with another Mode the session is already running, so the ini file must not
  // be read again and the connection settings must stay as they are.
  if (Mode != 0) return;
  TOOL_ReadProgramVersion();
  QString version;
  labVersion->SetCaption(QStringLiteral("Wersja aplikacji: ") + TOOL_GetVersionText(version));
  labAPVersion->SetCaption(QStringLiteral("Wersja AP: ----"));
  labApplication->SetCaption(Application ? Application->Title : Caption());
  SplashResult = mrOk;
  // With several files nothing is loaded yet: FormActivateHandler tests the same condition and
  // leaves the timer off, and cbIniSelectChange does both steps after the choice. The two
  // conditions must be changed together.
  if (FServiceMode && FIniFiles.size() > 1) {
    labConnecting->SetCaption(QString());
    lIniSelect->Show();
    cbIniSelect->Show();
    btnAbort->Show();
    return;
  }
  // A single ini file in the program folder needs no question and replaces IniPath; with none
  // found, IniPath stays as it was.
  if (FServiceMode && FIniFiles.size() == 1) IniPath = FIniFiles.first();
  LoadIni();
}

void TfrmSplash::Activate() {
  TLigForm::Activate();
  FormActivateHandler();
}

void TfrmSplash::FormActivateHandler() {
  // The window is activated again whenever it regains the focus, for example after a message box,
  // and without the flag each time would start another connection.
  if (!FFirstActivate || Mode != 0) return;
  FFirstActivate = false;
  if (!(FServiceMode && FIniFiles.size() > 1)) TimerStart->SetEnabled(true);
}

// The order counts: IniPath is set first because LoadIni reads it, and the timer starts last
// because ConnectToServer uses what LoadIni has set.
void TfrmSplash::cbIniSelectChange() {
  if (cbIniSelect->ItemIndex() < 0) return;
  lIniSelect->Hide();
  cbIniSelect->Hide();
  btnAbort->Hide();
  IniPath = cbIniSelect->SelectedKey();
  LoadIni();
  TimerStart->SetEnabled(true);
}

void TfrmSplash::TimerStartTimer() {
  // Switched off before connecting, because ConnectToServer handles messages while it waits and a
  // timer still running would start a second connection inside the first.
  TimerStart->SetEnabled(false);
  ConnectToServer();
}

void TfrmSplash::LoadIni() {
  if (!QFileInfo::exists(IniPath))
    MsgWarning(QStringLiteral("Brak pliku INI:") + IniPath + QStringLiteral("||Zostaną użyte wartości domyślne."));
  const TIniFile ini(IniPath);
  // The empty default given to ReadString lets a missing key and an unreadable word take the same
  // path to ADefault.
  const auto yesNo = [&](const QString& ASection, const QString& AKey, bool ADefault) {
    return ReadIniYesNo(ini.ReadString(ASection, AKey, QString()), ADefault);
  };
  AP::Host = ini.ReadString(QStringLiteral("HOST"), QStringLiteral("NAME"), QStringLiteral("127.0.0.1"));
  AP::Port = ini.ReadString(QStringLiteral("HOST"), QStringLiteral("PORT"), QStringLiteral("1100"));
  AP::Timeout = ini.ReadInteger(QStringLiteral("HOST"), QStringLiteral("TIMEOUT"), 6000);
  AP::ReadCAFileSetting(ini);
  AP::LogQueries = yesNo(QStringLiteral("LOG_FILE"), QStringLiteral("QUERIES"), false);
  AP::LogResponses = yesNo(QStringLiteral("LOG_FILE"), QStringLiteral("RESPONSES"), false);
  const int maxLogs = ini.ReadInteger(QStringLiteral("LOG_FILE"), QStringLiteral("MAX_LOGS"), 10);
  const bool logEnabled = yesNo(QStringLiteral("LOG_FILE"), QStringLiteral("LOG_ENABLED"), true);
  // The dialect before any request: it gives the flag characters of "00".
  TDatabase::ClearDriver();
  TDatabase::SetDriver(CreateDriverForIniValue(ini.ReadInteger(QStringLiteral("HOST"), QStringLiteral("DRIVER"), 0)));

  SetLoggingEnabled(logEnabled);
  SessionLogFile.clear();
  if (logEnabled) SessionLogFile = OpenProgramLogs(LogFolder, Now());

  // A login already in the field is kept; the ini file only fills an empty one.
  if (eUser->Text().isEmpty())
    eUser->SetText(ini.ReadString(QStringLiteral("USER"), QStringLiteral("LOGIN"), QString()).trimmed());
  if (FServiceMode) {
    ePass->SetText(ini.ReadString(QStringLiteral("DEBUG"), QStringLiteral("PASS"), QString()).trimmed());
    TDebug::Instance().NoRestartNeeded = yesNo(QStringLiteral("DEBUG"), QStringLiteral("NO_RESTART"), false);
  }
  // Runs after the new log is opened, since SessionLogFile names the file to keep. With the
  // default limit of 10 up to 10 older logs and the open one remain. With logging off nothing is
  // deleted.
  if (logEnabled) DeleteOldLogs(maxLogs);
}

void TfrmSplash::DeleteOldLogs(int AMaxLogs) {
  for (const QString& name : DeleteOldSessionLogs(LogFolder, AMaxLogs, SessionLogFile))
    SessionLog().Info(QStringLiteral("Usunięto stary log: ") + name, QStringLiteral("TfrmSplash"));
}

// Builds a trial client context up to 35 times, 350 ms apart, so a lasting failure is reported
// after about 12 seconds (35 x 350 ms = 12.25 s). ConnectToServer then shows labNoDLL without
// trying the server.
bool TfrmSplash::LoadSSLLibraries() {
  // The TLS library is linked in; what can fail is a client context that
  // does not take the trusted certificates.
  for (int attempt = 0; attempt < 35; ++attempt) {
    SSL_CTX* ctx = SSL_CTX_new(TLS_client_method());
    bool ok = ctx != nullptr;
    if (ok) {
      const QByteArray ca = QFile::encodeName(AP::CAFile);
      // An empty CAFile means OpenSSL's own default locations. That call succeeds even when no
      // certificates are found there, so this check says little about them; a named file has to
      // load.
      ok = AP::CAFile.isEmpty() ? SSL_CTX_set_default_verify_paths(ctx) == 1
                                : SSL_CTX_load_verify_locations(ctx, ca.constData(), nullptr) == 1;
      // The context serves the test only and is freed on each pass, whether the certificates were
      // accepted or not.
      SSL_CTX_free(ctx);
    }
    if (ok) return true;
    WaitProcessing(350);
  }
  SessionLog().Error(QStringLiteral("Nie można wczytać zaufanych certyfikatów: ") + AP::CAFile,
                     QStringLiteral("TfrmSplash"));
  return false;
}

void TfrmSplash::ShowConnectionProgress(int ACount) {
  // The line becomes visible only after the first connection succeeds, so progress reported before
  // that is ignored.
  if (!lDBConnection->Visible()) return;
  FRetryDots = ACount;
  // Two dots for each count: 3 gives six dots. The text is rebuilt from the start each time, so
  // the dots do not pile up.
  lDBConnection->SetCaption(QStringLiteral("Testowanie połączenia z bazą: ") + QString(2 * ACount, u'.'));
  if (Application) Application->ProcessMessages();
}

// The caption of labConnecting must be final before the call, as the mark is placed by its width.
// SplashResult becomes mrAbort so that btnOK, now "Zamknij", ends the start.
void TfrmSplash::ShowConnectError(TLigLabel* ALabel) {
  PlaceAfter(ALabel, labConnecting);
  btnOK->SetCaption(QStringLiteral("Zamknij"));
  btnOK->SetGlyphKind(gkCancel);
  btnOK->SetLeft(Width() - btnOK->Width() - 18);
  btnOK->Show();
  SplashResult = mrAbort;
}

void TfrmSplash::ConnectToServer() {
  labConnecting->SetCaption(QStringLiteral("Wczytywanie DLL: "));
  // The codes are 4 for a failed certificate check, 1 for connected, 2 for no free connection and
  // 0 for another failure. The start value 4 stays when the server is never tried, and the log
  // line below records the number.
  int result = 4;
  if (LoadSSLLibraries()) {
    labConnecting->SetCaption(QStringLiteral("Łączenie z serwerem: "));
    // Gives the new caption time to be painted before Connect takes over.
    WaitProcessing(150);
    // A retry comes through here again and uses the existing socket object.
    if (!AP::SocketAP()) AP::CreateSocket();
    const TConnectionStatus status = AP::Connect();
    result = status == TConnectionStatus::csConnected ? 1 : status == TConnectionStatus::csOverload ? 2 : 0;
  }
  SessionLog().Info(QStringLiteral("Połączenie z %1:%2, wynik %3").arg(AP::Host, AP::Port).arg(result),
                    QStringLiteral("TfrmSplash"));
  if (result == 1) {
    PlaceAfter(labConnection, labConnecting);
    lDBConnection->Show();
    labSSL->Show();
    QString config;
    SQLGetServerConfig(config);
    // The link is up but the configuration did not arrive, which counts as a failed database test.
    // Only closing is offered here, with no retry.
    if (config.isEmpty()) {
      PlaceAfter(labError, lDBConnection);
      btnOK->SetCaption(QStringLiteral("Zamknij"));
      btnOK->SetLeft(btnAbort->Left());
      btnOK->Show();
      SplashResult = mrAbort;
      if (OnConnectError) OnConnectError();
      return;
    }
    // The check works on a copy, so ShowServerError and LoadConfig get the text as the server sent
    // it.
    QString check = config;
    if (!AP::IsResultOK(check)) {
      AP::ShowServerError(config);
      SplashResult = mrAbort;
      SetModalResult(mrAbort);
      TOOL_ExitProgram();
    }
    if (TASettings()) TASettings()->LoadConfig(config);
    QString versions;
    SQLGetVersions(versions);
    if (TAVersions()) TAVersions()->Load(versions);
    labAPVersion->SetCaption(QStringLiteral("Wersja AP: ") + (TASettings() ? TASettings()->WorkingAP : QString()));

    // Comes before the login fields are shown, so nobody can log in while an update is starting.
    // ProgramEndRequested also covers a hook that returned false while the program is already
    // ending.
    if (SelfUpdateHook) {
      const bool started = SelfUpdateHook(config, [this](bool AShow) { lUpdateInProgress->SetVisible(AShow); });
      if (started || ProgramEndRequested()) {
        SplashResult = mrAbort;
        SetModalResult(mrAbort);
        return;
      }
    }

    PlaceAfter(labTestBazyOK, lDBConnection);
    for (TControl* c : std::initializer_list<TControl*>{lLogowanie, lUser, eUser, lPass, ePass, btnLogin, btnAbort})
      c->Show();
    btnOK->Hide();
    // With a login filled in from the ini file only the password is missing, so the cursor goes
    // there. The fields have to be visible before one can take the focus.
    if (!eUser->Text().isEmpty())
      SetActiveControl(ePass);
    else
      SetActiveControl(eUser);
    if (OnLoginFieldsShown) OnLoginFieldsShown();
  } else {
    ShowConnectError(result == 2 ? labOverload : result == 4 ? labNoDLL : labNoConnection);
    // The cancel button turns into the retry button. In a window 556 wide btnOK stands at 556 - 93
    // - 18 = 445 and this one at 445 - 93 - 8 = 344.
    btnAbort->SetCaption(QStringLiteral("&Ponów"));
    btnAbort->SetGlyphKind(gkCustom);
    btnAbort->SetDefault(false);
    btnAbort->SetLeft(btnOK->Left() - btnAbort->Width() - 8);
    btnAbort->Show();
    if (OnConnectError) OnConnectError();
  }
  pnlLogin->Invalidate();
}

void TfrmSplash::bAnulujClick() {
  // One button has two meanings, told apart by the error marks: with none visible it cancels the
  // login, otherwise it tries the connection again. A new connection error mark must be added here
  // and to the list hidden below.
  if (!labOverload->Visible() && !labNoDLL->Visible() && !labNoConnection->Visible()) {
    SplashResult = mrAbort;
    SetModalResult(mrAbort);
    AP::FatalNoConnection(false);
    return;
  }
  // The marks must be gone before the new attempt; one left visible would make a later "Anuluj"
  // connect again instead of closing.
  for (TControl* c : std::initializer_list<TControl*>{labOverload, labNoDLL, labNoConnection, btnAbort, btnOK})
    c->Hide();
  btnAbort->SetCaption(QStringLiteral("&Anuluj"));
  btnAbort->SetGlyphKind(gkCancel);
  btnAbort->SetLeft(Width() - btnAbort->Width() - 18);
  ConnectToServer();
}

// The two places that show this button also set SplashResult to mrAbort, so pressing it closes the
// window as a failed start.
void TfrmSplash::bOKClick() { SetModalResult(SplashResult); }

// A dictionary that cannot be read is logged and marked, but bLoginClick goes on and the session
// still opens. Exceptions other than EReadDicFailure are not caught here.
void TfrmSplash::LoadAccountDictionaries() {
  CurrentStep = 0;
  try {
    TDictManager::LoadAccDics();
    PlaceAfter(labLoadDicOK, lLoadDic);
  } catch (const EReadDicFailure& E) {
    SessionLog().Error(QStringLiteral("Błąd ładowania słowników: ") + E.Message(), QStringLiteral("TfrmSplash"));
    PlaceAfter(labLoadDicErr, lLoadDic);
  }
}

void TfrmSplash::RegisterTeacherPickList() {
  if (TeacherPickListHook) TeacherPickListHook();
}

// Prepares the session step by step after an accepted login. A refused login leaves the window
// open for another try, while a missing system configuration closes it with mrAbort although the
// user was accepted.
void TfrmSplash::bLoginClick() {
  TUser& user = CurrentUser();
  // 1. The login ("01"); a refusal has shown its own message.
  if (!user.DoLogin(eUser->Text().trimmed(), ePass->Text())) {
    SessionLog().Warning(QStringLiteral("Logowanie odrzucone: ") + eUser->Text().trimmed(), QStringLiteral("TfrmSplash"));
    // Only the password is cleared; the login stays for the next try.
    ePass->SetText(QString());
    return;
  }
  // The lock and the password change compare with a verifier of it.
  RememberUserPassword(ePass->Text());
  ePass->SetText(QString());
  SessionLog().Info(QStringLiteral("Zalogowano: ") + user.Login, QStringLiteral("TfrmSplash"));
  // 2. The layout string and the function rights of every window.
  UserLayout = user.UserSetup;
  // This is a plain pointer into an object the current user holds, so it is valid only as long as
  // that user keeps the same FuncRights.
  UserFuncRights = user.FuncRights.get();
  FuncRightsHook = [](TUserFuncRights* ARights, TComponent* AWindow) {
    // Without rights the window is left as it is.
    if (ARights) ARights->ApplyFuncRights(AWindow);
  };
  // 3. The session's printout variables.
  if (PrintoutVariableHook) {
    PrintoutVariableHook(QStringLiteral("USER_LOGIN"), user.Login);
    PrintoutVariableHook(QStringLiteral("USER_NAME"), user.FirstName);
    PrintoutVariableHook(QStringLiteral("USER_SURNAME"), user.SurName);
  }
  // 4.
  for (TControl* c : std::initializer_list<TControl*>{lUser, eUser, lPass, ePass, btnLogin}) c->Hide();
  PlaceAfter(labLoginOK, lLogowanie);
  // 5. The tables the data rights name came with the data rights the login
  // itself loaded; reading them again here would only repeat the request.
  // 6.
  lLoadDic->Show();
  if (Application) Application->ProcessMessages();
  // 7. The gateway factories; each takes only its own class name.
  TDictionaryGatewayFactory::SetUp(QStringLiteral("TDictionaryGateway"));
  TUnitsGatewayFactory::SetUp(QStringLiteral("TUnitsGateway"));
  TGroupSetGatewayFactory::SetUp(QStringLiteral("TGroupSetGateway"));
  TSettingsGatewayFactory::SetUp(QStringLiteral("TSettingsGateway"));
  TMarkConfigGatewayFactory::SetUp(QStringLiteral("TMarkConfigGateway"));
  TDissertationGatewayFactory::SetUp(QStringLiteral("TDissertationGateway"));
  TTeacherGatewayFactory::SetUp(QStringLiteral("TTeacherGateway"));
  TLegitimationGatewayFactory::SetUp(QStringLiteral("TLegitimationGateway"));
  TUnitDayGatewayFactory::SetUp(QStringLiteral("TUnitDayGateway"));
  TDutyDiffGatewayFactory::SetUp(QStringLiteral("TDutyDiffGateway"));
  TUserFunctionsGatewayFactory::SetUp(QStringLiteral("TUserFunctionsGateway"));
  TUserGatewayFactory::SetUp(QStringLiteral("TUserGateway"));
  TDutyCloseGatewayFactory::SetUp(QStringLiteral("TDutyCloseGateway"));
  TStudentGatewayFactory::SetUp(QStringLiteral("TStudentGateway"));
  // 8. The administrator's settings. Without the G_CONFIG row the data
  // rights would filter by empty semesters: no login. A missing mark range
  // only warns.
  if (TASettings()) {
    // The named settings of this user over the global ones.
    TASettings()->SetStore(std::make_shared<TSettingsTableStore>([] { return CurrentUser().UserCode(); }));
    // Set to -1 so that a failed Load can be told apart: an ID still below 0 means the G_CONFIG
    // row was not read and the login stops, while any other value means only the mark range is
    // missing.
    TASettings()->ConfigID = -1;
    if (!TASettings()->Load()) {
      if (TASettings()->ConfigID < 0) {
        MsgError(QStringLiteral("Błąd podczas odczytu konfiguracji systemu (G_CONFIG)!||Logowanie przerwane."));
        SessionLog().Error(QStringLiteral("Logowanie przerwane: brak konfiguracji G_CONFIG"),
                           QStringLiteral("TfrmSplash"));
        SplashResult = mrAbort;
        SetModalResult(mrAbort);
        return;
      }
      MsgWarning(QStringLiteral("Błąd podczas odczytu zakresu ocen (DIC_MARK)!"));
    }
  }
  // 9.
  TExamGatewayFactory::SetUp(QStringLiteral("TExamGateway"));
  // 10. The data rights were loaded by the login itself (the user's
  // template, the empty charge-type limits filled by an administrator's
  // session only, the cube read past the rights).
  if (!user.IsAdmin())
    SessionLog().Info(QStringLiteral("Uzupełnienie CHRG_TYPES pominięte: sesja bez uprawnień administratora"),
                      QStringLiteral("TfrmSplash"));
  // 11.
  LoadAccountDictionaries();
  // 12.
  if (StudentFieldListsHook) StudentFieldListsHook();
  if (InterestChargeTypeHook) InterestChargeTypeHook();
  if (BankReportGatewaySetUpHook) BankReportGatewaySetUpHook();
  // 13.
  RegisterTeacherPickList();
  // 14.
  btnOK->Hide();
  btnAbort->Hide();
  // Needed after a retry: the earlier connection error left mrAbort here, and a successful
  // connection does not reset it.
  SplashResult = mrOk;
  SetModalResult(mrOk);
}
