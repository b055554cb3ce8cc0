#include "printouts/windows/Printouts.Units.h"

#include "printouts/windows/taPrintoutLog.h"
#include "printouts/windows/taReports.h"
#include "printouts/windows/taReportsChooseTemplate.h"
#include "printouts/windows/taReportsMonitDid.h"
#include "printouts/windows/taReportsMonitEnr.h"
#include "shell/startup/Units.h"
#include "shell/tools/taReportWindows.h"
#include "shell/tools/taStatistics.h"

void InitializePrintoutsUnit() {
  InstallReportsWindow();
  InstallReportsChooser();
  InstallPluginParamValues();
  InstallMonitDidWindow();
  RegisterPrintoutLogWindow();
  InstallMonitEnrWindow();
}

void FinalizePrintoutsUnit() {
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
