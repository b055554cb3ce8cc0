#pragma once
// Kinds of the didactics printout window over the students' registry: the
// students with a registry event or operation of a kind chosen on the page
// pEwdEvents, and the short study history of every semester record.

#include <QString>

class TfrmMonitDid;

// The student columns the registry reads take, each under "S.".
const QString& RegistryStudentColumns();
// The page: the kind of E_ACTIONS_DEF and the printout heading.
void PrepareEwdEventsPage(TfrmMonitDid& AWindow);
bool PrepareEwdEvents(TfrmMonitDid& AWindow);
bool PrepareEwdActions(TfrmMonitDid& AWindow);
bool PrepareSemHeaders(TfrmMonitDid& AWindow);
// The list's condition without its semester term SEM.SEM='code' (put as
// "1=1"), so that every semester record of the listed students is read.
QString WithoutSemesterTerm(const QString& AWhere);

void InstallRegistryPrintoutKinds();
