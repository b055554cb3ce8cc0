#pragma once
// The check of a meeting's place typed as "MIEJSCE/SALA" (building code,
// "/", room code), for the unit editor's meetings and the planner's unit
// calendar: the building and the room must exist and the user must have the
// right to view the room.

class TLigEdit;

// True for an empty text or a place that passes; otherwise the warning and
// the edit emptied.
bool CheckPlaceEntry(TLigEdit* AEdit);
// The planner's name of the same check.
inline bool CheckPlaceEdit(TLigEdit* AEdit) { return CheckPlaceEntry(AEdit); }
