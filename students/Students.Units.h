#pragma once
// What the student register installs into the folders built before it, at
// start, and takes back at exit: the school switches the dissertations and
// the settings window ask, and the register's windows of the main menu.

void InitializeStudentsUnit();
void FinalizeStudentsUnit();
// Sets the shell's hooks of the register's unit row to the two above.
void InstallStudentsUnitHooks();
