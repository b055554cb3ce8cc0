#pragma once
// Running a kind of the didactics printout window in the tests.
#include <QString>
#include <QStringList>

class TControl;
// The window run with the tag's parameters as a template runs it; true when
// the kind stored its variables.
bool RunMonitDidKind(const QStringList& AParams);
// The control as a PNG into TARVO_GRAB_DIR when it is set, named after the
// database ("-pg.png", "-fb.png").
void GrabPage(TControl* AControl, const QString& AName, bool APostgres);
