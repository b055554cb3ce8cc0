/*
 * Joins the timetable windows to the rest of the program through hooks and form factories.
 * InstallTimetableUnitHooks only stores the two functions below; the hooks themselves are set when
 * the initializer runs and cleared by the finalizer.
 */
#include "timetable/Timetable.Units.h"

#include "shell/main/taMain.h"
#include "shell/startup/Units.h"
#include "timetable/calendar/taCalendarHosts.h"
#include "timetable/calendar/taDidMoveTime.h"
#include "timetable/places/taDidPlacesList.h"
#include "timetable/schemes/taGPI_TGSchemes.h"
#include "timetable/planner/taGPI.h"
#include "timetable/planner/taGPI_GetGroupSet.h"
#include "timetable/planner/taGPI_GridEdit.h"

void InitializeTimetableUnit() {
  InstallGroupSetHooks();
  InstallPlannerEditHooks();
  FreePlacesHook() = ShowFreePlacesPickList;
  InstallPlacePicks();
  InstallCalendarHosts();
  RegisterPlannerWindow();
  RegisterSchemesWindow();
  // The factory builds the window as an MDI child of the given owner; the int argument is not
  // used.
  RegisterFormKind(DidMoveTimeFormKind, [](TComponent* AOwner, int) -> TLigForm* {
    return Make<TfrmDidMoveTime>(AOwner, fsMDIChild);
  });
  RegisterFormKind(DidPlacesListFormKind, [](TComponent* AOwner, int) -> TLigForm* {
    return Make<TfrmDidPlacesList>(AOwner, false, fsMDIChild);
  });
}

// The group-set hooks are installed first and removed last, with the planner's edit hooks next to
// them.
void FinalizeTimetableUnit() {
  FreePlacesHook() = nullptr;
  RemovePlacePicks();
  RemoveCalendarHosts();
  RemovePlannerWindow();
  RemovePlannerEditHooks();
  RemoveGroupSetHooks();
}

void InstallTimetableUnitHooks() {
  TimetableUnitInitialize = InitializeTimetableUnit;
  TimetableUnitFinalize = FinalizeTimetableUnit;
}
