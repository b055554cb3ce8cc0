#pragma once
// The messaging unit row: what messaging installs at start (the compose
// window behind the list windows' "send to the chosen persons") and removes
// at exit.

void InitializeMessagingUnit();
void FinalizeMessagingUnit();
// Sets the row into the shell's unit list (the program calls it before the
// units run).
void InstallMessagingUnitHooks();
