#pragma once
// Helpers of the editing windows: the question before leaving changed data
// and whether a window opened from a paged list can step further in it.

#include <QString>

class TLigGrid;

extern const QString SaveChangesQuestion;
extern const QString ScrollStartWarning;
extern const QString ScrollEndWarning;

// Asks SaveChangesQuestion. Yes: AMayClose true, result true (save, then
// close); No: AMayClose true, result false; Cancel: AMayClose false, result
// false; the box closed otherwise leaves AMayClose and gives false.
bool AskSaveChanges(bool& AMayClose);
// Whether the list's current row can move one row back (ABackward) or on
// without leaving the cached rows; warns at the ends of the cached rows
// that are not the ends of the list.
bool CanScrollRecord(TLigGrid* AGrid, bool ABackward);
