/*
 * Connects the report windows to the shell. InstallPrintoutsUnitHooks only stores the start and
 * exit routines in the shell's hooks; the work happens when the shell calls them. The start
 * routine installs the window factories, the parameter hook and the window registrations, and the
 * exit routine clears the factories and the hook and removes the MONIT windows.
 */
#include "printouts/windows/Printouts.Units.h"

#include "platform/core/Messages.h"
#include "printouts/windows/taPrintoutLog.h"
#include "printouts/windows/taReports.h"
#include "printouts/windows/taReportsChooseTemplate.h"
#include "printouts/windows/taReportsMonitDid.h"
#include "printouts/windows/taReportsMonitEnr.h"
#include "shell/startup/Units.h"
#include "shell/tools/taReportWindows.h"
#include "shell/tools/taTools_MonitChrg.h"
#include "shell/tools/taStatistics.h"

namespace {

// The charges printouts' window comes from the charges library; without it
// the printout is not made.
void InstallMonitChrgTag() {
  RegisterMonitWindow(QStringLiteral("MONIT_CHRG"), [](TComponent* AOwner, const QStringList& AParams) {
    // The hook is looked up at each call, not at registration, so it may be set after this runs.
    if (!MonitChrgWindowHook) {
      MsgError(QStringLiteral("(TfrmReports.ShowMonitWindows) Brak okna parametrów dla znacznika <MONIT_CHRG> !"));
      return false;
    }
    // Exactly 1 counts as success; any other result gives false.
    return MonitChrgWindowHook(AOwner, 0, AParams) == 1;
  });
}

}  // namespace

void InitializePrintoutsUnit() {
  InstallReportsWindow();
  InstallReportsChooser();
  InstallPluginParamValues();
  InstallMonitDidWindow();
  RegisterPrintoutLogWindow();
  InstallMonitEnrWindow();
  InstallMonitChrgTag();
}

void FinalizePrintoutsUnit() {
  UnregisterMonitWindow(QStringLiteral("MONIT_CHRG"));
  UninstallMonitEnrWindow();
  UninstallMonitDidWindow();
  GetPluginParamValues = nullptr;
  SetReportsChooserFactory(nullptr);
  SetReportsWindowFactory(nullptr);
}

void InstallPrintoutsUnitHooks() {
  PrintoutsUnitInitialize = InitializePrintoutsUnit;
  PrintoutsUnitFinalize = FinalizePrintoutsUnit;
}
