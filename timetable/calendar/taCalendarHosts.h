#pragma once
// What the calendar windows give the class editor: its "Kalendarz" page (the
// semester calendar frame over the class's meetings, read-only) and its
// "Wpis wg kalendarza" button (the month window of dated meetings).

#include <QString>
#include <functional>

class TComponent;
class TFrameSemCalendar;
class TWinControl;
class TfrmDidUnitsAE;

// What a later library puts beside the editor's calendar: called after
// each refill with the page's "Funkcje narzędziowe" group, the frame and
// the class's semester. While it is unset the page has no such group.
using TUnitCalendarToolsHook =
    std::function<void(TfrmDidUnitsAE& AEditor, TWinControl* ATools, TFrameSemCalendar* AFrame, const QString& ASem)>;
TUnitCalendarToolsHook& UnitCalendarToolsHook();

// The frame on the editor's calendar page; null before the first load.
TFrameSemCalendar* UnitEditorCalendar(TfrmDidUnitsAE& AEditor);
// Refills the page for the editor's record: its semester, its meetings.
void RefreshUnitEditorCalendar(TfrmDidUnitsAE& AEditor);
// Runs the month window for the class; true after a save.
bool ShowUnitCalendarWindow(const QString& ASem, const QString& AUnitCode);

void InstallCalendarHosts();
void RemoveCalendarHosts();
