#pragma once
// What the didactics install into the folders built before them, at start,
// and take back at exit: their windows of the main menu.

void InitializeDidacticsUnit();
void FinalizeDidacticsUnit();
// Sets the shell's hooks of the didactics' unit row to the two above.
void InstallDidacticsUnitHooks();
