// The room pick list behind the didactic windows' room pick buttons (apart
// from the list: the units list's header names a unit editor hook of its
// own, which the planner's editing header names too).
#include "didactics/units/taDidUnitsList.h"
#include "timetable/places/taDidPlacesList.h"

void InstallPlacePicks() {
  UnitsListPicks().Room = [](QStringList& ACodes) {
    ACodes = PickPlaceKeys(nullptr);
    return !ACodes.isEmpty();
  };
}

void RemovePlacePicks() { UnitsListPicks().Room = nullptr; }
