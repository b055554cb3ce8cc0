// The tarvo program.
#include "dictionaries/windows/DicEditor.h"
#include "foundation/table/Heap.h"
#include "platform/ui/AppHost.h"
#include "printouts/engine/VariableCUBE.h"
#include "security/DataShare.GUI.AE.h"
#include "shell/main/taMain.h"
#include "shell/startup/taProgram.h"
#include "shell/tools/taTools.h"
#include "charges/Charges.Units.h"
#include "charges/plugins/taChrgInterestOnDay.h"
#include "charges/plugins/taPluginRunner.h"
#include "printouts/windows/Printouts.Units.h"
#include "didactics/Didactics.Units.h"
#include "marks/Marks.Units.h"
#include "recruitment/Recruitment.Units.h"
#include "recruitment/admission/taEnrQuickEdit.h"
#include "recruitment/config/taEnrConfig.h"
#include "recruitment/operations/taEnrOperations.h"
#include "recruitment/exchange/taEnrDataExchange.h"
#include "recruitment/registrations/taRegistrations.h"
#include "students/Students.Units.h"
#include "teachers/Teachers.Units.h"
#include "timetable/Timetable.Units.h"
#include "messaging/Messaging.Units.h"

#include <QStringList>
#include <functional>

// The program's whole run: its Qt application, the hooks from the folders
// built after the shell into the shell, then the start-up, login and main
// window. AAround runs the program inside itself once the Qt application
// exists (the screen tests drive it from a thread of their own).
int RunTarvo(int& argc, char** argv, const std::function<int(const std::function<int()>&)>& AAround) {
  // Before the first table is read: a list read twice reuses its memory.
  KeepHeapForTables();
  return RunQtApplication(argc, argv, [&] {
    // Qt has taken its own options out of argv by now.
    // The global variables the shell sets go to the printouts' store.
    PrintoutVariableHook = [](const QString& AName, const QString& AValue) {
      TVariableCUBE::Instance().AddVariableString(AName, AValue);
    };
    // The register's recipients are edited in the configurable dictionaries'
    // editor, which is built after the shell.
    EditConfigDictionaryHook = [](const QString& AName, int ACurrentCD) {
      EditConfigurableDictionary(AName, ACurrentCD);
    };
    // Semester names shown by the shared tools come from DIC_SEM.
    InstallSemesterNames();
    // The student register's unit row.
    InstallStudentsUnitHooks();
    // The didactics' unit row.
    InstallDidacticsUnitHooks();
    // The quick marks behind the didactic windows' buttons.
    InstallMarksUnitHooks();
    // Recruitment's unit row.
    InstallRecruitmentUnitHooks();
    // The admission's operations in the recruitment window.
    InstallEnrAdmission();
    // The group operations of the recruitment window.
    InstallEnrOperations();
    InstallEnrExchange();
    // The recruitment configuration of the main menu.
    InstallEnrConfig();
    // The online registrations' list, record form and operations.
    InstallRegistrations();
    // The fees side's unit row.
    InstallChargesUnitHooks();
    // The charge plugins behind the charge editor's "Oblicz".
    InstallChargePluginHooks();
    // The interest on a day of the payment details.
    InstallChargeInterestOnDayHook();
    // The report windows' unit row.
    InstallPrintoutsUnitHooks();
    // The teachers' unit row.
    InstallTeachersUnitHooks();
    // The timetable planner's unit row.
    InstallTimetableUnitHooks();
    // Messaging's unit row.
    InstallMessagingUnitHooks();
    OnLogin = [] { return TExitCode(RunLoginAndMainWindow()); };
    QStringList args;
    for (int i = 1; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
    const std::function<int()> run = [args] { return RunProgram(args); };
    return AAround ? AAround(run) : run();
  });
}

#ifndef TARVO_NO_MAIN
int main(int argc, char** argv) { return RunTarvo(argc, argv, nullptr); }
#endif
