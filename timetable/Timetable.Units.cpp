#include "timetable/Timetable.Units.h"

#include "shell/startup/Units.h"
#include "timetable/planner/taGPI_GetGroupSet.h"
#include "timetable/planner/taGPI_GridEdit.h"

void InitializeTimetableUnit() {
  InstallGroupSetHooks();
  InstallPlannerEditHooks();
}

void FinalizeTimetableUnit() {
  RemovePlannerEditHooks();
  RemoveGroupSetHooks();
}

void InstallTimetableUnitHooks() {
  TimetableUnitInitialize = InitializeTimetableUnit;
  TimetableUnitFinalize = FinalizeTimetableUnit;
}
