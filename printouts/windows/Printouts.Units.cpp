#include "printouts/windows/Printouts.Units.h"

#include "printouts/windows/taReports.h"
#include "printouts/windows/taReportsChooseTemplate.h"
#include "shell/startup/Units.h"
#include "shell/tools/taReportWindows.h"

void InitializePrintoutsUnit() {
  InstallReportsWindow();
  InstallReportsChooser();
}

void FinalizePrintoutsUnit() {
  SetReportsChooserFactory(nullptr);
  SetReportsWindowFactory(nullptr);
}

void InstallPrintoutsUnitHooks() {
  PrintoutsUnitInitialize = InitializePrintoutsUnit;
  PrintoutsUnitFinalize = FinalizePrintoutsUnit;
}
