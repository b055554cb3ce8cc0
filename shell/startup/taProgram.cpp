#include "shell/startup/taProgram.h"

#include "foundation/link/DbAP.h"
#include "platform/core/Messages.h"
#include "platform/sys/InstanceLock.h"
#include "platform/ui/Forms.h"
#include "shell/settings/taSettings.h"
#include "shell/startup/Core.Initialize.h"
#include "shell/startup/Units.h"
#include "shell/tools/taTools.h"

#include <QByteArray>
#include <cstdio>

namespace {

bool GEndRequested = false;
TExitCode GExitCode = TExitCode::Normal;

// The answer a box gives when nobody clicks: OK, or Yes to a question.
int DefaultAnswer(const TMessageCall& ACall) {
  if (ACall.Function == QLatin1String("MsgError") || ACall.Function == QLatin1String("MsgWarning") ||
      ACall.Function == QLatin1String("MsgInfo") || ACall.Function == QLatin1String("MsgMonit"))
    return mrOk;
  return mrYes;
}

// While alive, the scripted-run answers stand in front of the interceptor
// that was there before (which still answers first when it does).
class TScriptedRun {
public:
  TScriptedRun() {
    if (!ScriptedRun()) return;
    FActive = true;
    FOld = MessageInterceptor();
    const TMessageInterceptor old = FOld;
    SetMessageInterceptor([old](const TMessageCall& ACall, int& AResult) {
      const QByteArray line = (ACall.Function + QStringLiteral(": ") + ACall.Text + u'\n').toUtf8();
      std::fwrite(line.constData(), 1, std::size_t(line.size()), stderr);
      std::fflush(stderr);
      if (old && old(ACall, AResult)) return true;
      AResult = DefaultAnswer(ACall);
      return true;
    });
  }
  ~TScriptedRun() {
    if (FActive) SetMessageInterceptor(FOld);
  }

private:
  bool FActive = false;
  TMessageInterceptor FOld;
};

// Finalizes the units however the run ends.
struct TUnitsGuard {
  ~TUnitsGuard() { FinalizeUnits(); }
};

}  // namespace

void RequestProgramEnd(TExitCode ACode) {
  if (GEndRequested) return;
  GEndRequested = true;
  GExitCode = ACode;
  AP::Terminating = true;
}
bool ProgramEndRequested() { return GEndRequested; }
TExitCode RequestedExitCode() { return GExitCode; }
void ClearProgramEndRequest() {
  GEndRequested = false;
  GExitCode = TExitCode::Normal;
}

bool ScriptedRun() { return qEnvironmentVariable(ScriptedRunVariable) == QLatin1String("1"); }

int RunProgram(const QStringList& AArguments) {
  ClearProgramEndRequest();
  const TScriptedRun scripted;
  InitializeUnits();
  const TUnitsGuard units;

  TASettings()->Params = TOOL_ReadCommandLine(AArguments);
  try {
    InitializeCore();
  } catch (const EInitializationException& E) {
    MsgError(E.Message());
    return int(TExitCode::InitFailure);
  }

  // Marks that a copy runs; a copy already running does not stop this one.
  TInstanceLock lock;
  lock.Acquire(QStringLiteral("Tarvo_Client"));
  if (Application) Application->Title = QStringLiteral("Tarvo Klient");

  TExitCode code = TExitCode::NoLogin;
  try {
    if (OnLogin) code = OnLogin();
  } catch (const EAbort&) {
    code = TExitCode::Fatal;
  } catch (const Exception&) {
    MsgError(QStringLiteral("Błąd krytyczny podczas inicjacji programu!"));
    code = TExitCode::Fatal;
  }
  if (ProgramEndRequested()) code = RequestedExitCode();

  AP::FreeSocket();
  lock.Release();
  return int(code);
}
