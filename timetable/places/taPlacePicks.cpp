// The room pick list behind the didactic windows' room pick buttons (apart
// from the list: the units list's header names a unit editor hook of its
// own, which the planner's editing header names too).
#include "didactics/units/taDidUnitPages.h"
#include "didactics/units/taDidUnitsList.h"
#include "timetable/places/taDidPlacesList.h"

#include "platform/ui/Forms.h"

void InstallPlacePicks() {
  UnitsListPicks().Room = [](QStringList& ACodes) {
    ACodes = PickPlaceKeys(nullptr);
    return !ACodes.isEmpty();
  };
  // The class editor's meetings: a single room; with a weekday or a date the
  // list plans for the meeting (its panel shows, set to the meeting's term).
  UnitPlacePickHook() = [](const TPlacePickTerm& ATerm, QString& AKey) {
    auto* pick = Make<TfrmPickListPlace>(nullptr);
    if (!ATerm.Dow.isEmpty() || !ATerm.Date.isEmpty()) {
      TFramePlacesList* f = pick->FramePlacesList;
      f->SEM = ATerm.Semester;
      f->PARITY = ATerm.Parity;
      f->DOW = ATerm.Dow;
      f->UDATE = ATerm.Date;
      f->TMFROM = ATerm.From;
      f->TMTO = ATerm.To;
      f->SetPanelGPI(true);
    }
    pick->ShowModal(false);
    const bool chosen = pick->Choosen && pick->PlaceID != QLatin1String("-1") && !pick->PlaceID.isEmpty();
    if (chosen) AKey = pick->PlaceID;
    pick->Free();
    return chosen;
  };
}

void RemovePlacePicks() {
  UnitsListPicks().Room = nullptr;
  UnitPlacePickHook() = nullptr;
}
