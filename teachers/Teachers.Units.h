#pragma once
// The teachers' unit row: what the teacher register installs at start and
// removes at exit.

void InitializeTeachersUnit();
void FinalizeTeachersUnit();
// Sets the row into the shell's unit list (the program calls it before the
// units run).
void InstallTeachersUnitHooks();
