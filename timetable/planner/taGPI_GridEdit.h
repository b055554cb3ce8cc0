#pragma once
// What the planner's editing operations need of later windows, as hooks
// they install: the unit editor in planner mode (didactics) and the room
// pick list showing the free rooms of a term (the places window). Also the
// free-room condition of a term and the installing of the grid's hooks.

#include <QString>
#include <functional>

class TGPIGrid;

// The unit editor opened for a unit of the planner: an existing one by its
// ID, a new one by its temporary (hidden) code.
struct TUnitEditorRequest {
  QString Semester, UnitID, HiddenCode, ProposedCode;
  bool CheckConflicts = false;
};
// Ok or RelationsChanged: the unit is read again by its final code
// (HiddenCode). A cancelled editor deletes a new unit's temporary row.
struct TUnitEditorResult {
  bool Ok = false, RelationsChanged = false;
  QString HiddenCode;
};
std::function<TUnitEditorResult(TGPIGrid&, const TUnitEditorRequest&)>& UnitEditorHook();
// Without the editor: a new unit gets its code by the code prompt and the
// key change "07" (the temporary row is deleted when the prompt is
// cancelled); an existing unit is left as it is.
TUnitEditorResult DefaultUnitEditor(TGPIGrid& AGrid, const TUnitEditorRequest& ARequest);

// The term whose free rooms are searched.
struct TFreePlacesRequest {
  QString Semester, Parity, Dow, Date, From, To;
};
std::function<void(TGPIGrid&, const TFreePlacesRequest&)>& FreePlacesHook();
// The condition over D_PLACES P leaving out every room with a meeting of
// the term's day that overlaps it (touching does not count); empty when
// the term has no parity or times, or (after the warning "Data zajęć nie
// jest określona.", AWarned) no usable weekday or date.
QString FreePlacesCondition(const TFreePlacesRequest& ATerm, bool& AWarned);

// The grid engine's hooks (drag commit, served move, copy and free-room
// targets, the editor on a double click) set to the editing operations.
void InstallPlannerEditHooks();
void RemovePlannerEditHooks();
