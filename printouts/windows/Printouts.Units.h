#pragma once
// What the report windows install into the shell at start and take back at
// exit: the report window and the template chooser behind the shell's
// factories.

void InitializePrintoutsUnit();
void FinalizePrintoutsUnit();
// Sets the shell's hooks of the report windows' unit row to the two above.
void InstallPrintoutsUnitHooks();
