#include "timetable/Timetable.Units.h"

#include "shell/startup/Units.h"
#include "timetable/planner/taGPI_GetGroupSet.h"

void InitializeTimetableUnit() { InstallGroupSetHooks(); }

void FinalizeTimetableUnit() { RemoveGroupSetHooks(); }

void InstallTimetableUnitHooks() {
  TimetableUnitInitialize = InitializeTimetableUnit;
  TimetableUnitFinalize = FinalizeTimetableUnit;
}
