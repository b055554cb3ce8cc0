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
// The dictionary, teacher and duty gateways as the program's start sets
// them up.
void SetUpTeacherGateways();
// The dictionaries held by the program read again at their next use.
void RefreshDictionaries();
