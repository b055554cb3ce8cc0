/*
 * Shows the login window modally and, once it ends with mrOk, creates the main window and runs the
 * message loop; the result is the process exit code. The same login window is then shown again in
 * Mode 1 and handed to the main window. In a scripted run, callbacks on both windows post the
 * login, the pictures and the final close to the application's queue. The service methods pass the
 * server link's calls on to Application and the main window, and skip them while these are null.
 */
#include "shell/main/taMainRun.h"

#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigEdit.h"
#include "platform/core/Messages.h"
#include "platform/ui/Forms.h"
#include "platform/ui/UiTest.h"
#include "shell/login/taSplash.h"
#include "shell/main/taMain.h"
#include "shell/startup/taProgram.h"

#include <QDir>
#include <QFile>
#include <cstdio>

void TShellApplication::ProcessMessages() {
  if (Application) Application->ProcessMessages();
}

// Both the base class and Application are told, and Terminated() accepts either, so an end
// requested while Application is null still counts.
void TShellApplication::Terminate() {
  IAPApplication::Terminate();
  if (Application) Application->Terminate();
}

bool TShellApplication::Terminated() const {
  return IAPApplication::Terminated() || (Application && Application->Terminated());
}

void TShellApplication::LockMDIChildren(bool ALock) { TOOL_DisableMDIChildren(ALock); }

void TShellApplication::RepaintMainWindow() {
  if (MainWindow()) MainWindow()->Invalidate();
}

namespace {

void PrintLine(const QString& AText) {
  const QByteArray line = (AText + u'\n').toUtf8();
  std::fwrite(line.constData(), 1, std::size_t(line.size()), stdout);
  // Flushed line by line, so a process reading the output through a pipe gets the line at once.
  std::fflush(stdout);
}

QString ScriptedPicture(const QString& AName) {
  QString folder = qEnvironmentVariable(ScriptedOutputVariable);
  if (folder.isEmpty()) folder = QDir::currentPath();
  QDir().mkpath(folder);
  return QDir(folder).absoluteFilePath(AName);
}

void Grab(TControl* AControl, const QString& AName, const QString& AWhat) {
  const QString path = ScriptedPicture(AName);
  try {
    UiTest::GrabToPng(AControl, path);
    PrintLine(AWhat + QStringLiteral(": ") + path);
  } catch (const Exception& E) {
    MsgError(E.Message());
  }
}

// The scripted run: nobody clicks, so a connection error closes the login
// window; with a login file the fields are filled from it and "&Loguj" is
// pressed once, without one the run ends at the login fields.
void AttachScriptedLogin(TfrmSplash* ASplash) {
  ASplash->OnActivate = [ASplash](TObject*) {
    if (ASplash->Mode != 0 || !ASplash->FFirstActivate) return;
    PrintLine(QStringLiteral("login window exposed"));
  };
  ASplash->OnConnectError = [ASplash] {
    Application->Post([ASplash] { ASplash->bOKClick(); });
  };
  ASplash->OnLoginFieldsShown = [ASplash] {
    Application->Post([ASplash] {
      const QString name = qEnvironmentVariable(ScriptedLoginFileVariable);
      QFile file(name);
      QString login, password;
      if (!name.isEmpty() && file.open(QIODevice::ReadOnly)) {
        // simplified() turns line breaks and runs of blanks into single spaces, so the two words
        // may stand on one line or two; neither can contain a blank. A missing word gives an empty
        // string.
        const QStringList parts = QString::fromUtf8(file.readAll()).simplified().split(u' ');
        login = parts.value(0);
        password = parts.value(1);
      }
      if (login.isEmpty()) {
        if (!name.isEmpty()) MsgError(QStringLiteral("Brak pliku logowania: ") + name);
        ASplash->SetModalResult(mrAbort);
        return;
      }
      ASplash->eUser->SetText(login);
      ASplash->ePass->SetText(password);
      Grab(ASplash, QStringLiteral("login-window.png"), QStringLiteral("login window"));
      ASplash->btnLogin->Click();
      // A refused login ends the scripted run.
      if (ASplash->ModalResult() == mrNone) ASplash->SetModalResult(mrAbort);
    });
  };
}

}  // namespace

int RunLoginAndMainWindow() {
  const bool scripted = ScriptedRun();
  TfrmSplash* splash = Make<TfrmSplash>(nullptr);
  if (scripted) AttachScriptedLogin(splash);
  // The window has no owner, so it is freed by hand when ShowModal throws and when the login does
  // not lead on to the main window.
  const int result = [&] {
    try {
      return splash->ShowModal();
    } catch (...) {
      splash->Free();
      throw;
    }
  }();
  // An end may be requested while the login is open, so mrOk alone is not enough; a requested exit
  // code takes precedence over NoLogin.
  if (result != mrOk || ProgramEndRequested() || Application->Terminated()) {
    splash->Free();
    return int(ProgramEndRequested() ? RequestedExitCode() : TExitCode::NoLogin);
  }
  auto* main = Make<TfrmMain>(Application);
  Application->SetMainForm(main);
  // The window is about to be shown again, and the scripted login must not start a second time.
  splash->OnLoginFieldsShown = nullptr;
  splash->OnConnectError = nullptr;
  splash->Mode = 1;
  splash->Show();
  main->SetSplash(splash);
  if (scripted)
    main->OnShown = [main] {
      Application->Post([main] {
        PrintLine(QStringLiteral("main window exposed"));
        Grab(main, QStringLiteral("main-window.png"), QStringLiteral("main window"));
        main->Close();
      });
    };
  Application->Run();
  return int(ProgramEndRequested() ? RequestedExitCode() : TExitCode::Normal);
}
