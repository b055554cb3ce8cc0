#pragma once
// The dictionaries the printout templates read, published into the printout
// variable store as dictionary variables (names, codes, shortcuts). The main
// window calls it once when it is shown.

#include <QString>
#include <QStringList>

void BuildVarDicForReports();

// The "talent" points of a school mark by its shortcut: 20 for a 3, 25 for
// a 4, 30 for a 5 or a 6, else 0.
QString SchoolMarkTalentPoints(const QString& AShortcut);
