#include "printouts/windows/Printouts.Units.h"

#include "printouts/windows/taReports.h"
#include "shell/startup/Units.h"
#include "shell/tools/taReportWindows.h"

void InitializePrintoutsUnit() { InstallReportsWindow(); }

void FinalizePrintoutsUnit() { SetReportsWindowFactory(nullptr); }

void InstallPrintoutsUnitHooks() {
  PrintoutsUnitInitialize = InitializePrintoutsUnit;
  PrintoutsUnitFinalize = FinalizePrintoutsUnit;
}
