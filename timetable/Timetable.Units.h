#pragma once
// The timetable planner's unit row: what the planner installs at start and
// removes at exit.

void InitializeTimetableUnit();
void FinalizeTimetableUnit();
// Sets the row into the shell's unit list (the program calls it before the
// units run).
void InstallTimetableUnitHooks();
