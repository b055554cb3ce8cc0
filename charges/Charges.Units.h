#pragma once
// What the fees side installs into the folders built before it, at start,
// and takes back at exit: the history hooks of the shell's charge routines
// and the facade's charge-details factory.

void InitializeChargesUnit();
void FinalizeChargesUnit();
// Sets the shell's hooks of the fees side's unit row to the two above.
void InstallChargesUnitHooks();
