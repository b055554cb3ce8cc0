#pragma once
// The program's help viewer: the HTML guide shipped in the program's help
// folder, shown in a window of its own with its links, back and forward.

#include <QString>

// Shows the page AFile of the guide (opening the viewer, or bringing it to
// the front with that page). False when the page cannot be read.
bool ShowHelpViewer(const QString& AFile);
void CloseHelpViewer();

// What the viewer shows: its window's title and the page's file (both empty
// while it is closed).
QString HelpViewerTitle();
QString HelpViewerPage();
