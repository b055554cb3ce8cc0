#pragma once
// Kinds of the didactics printout window over the study-plan frames and the
// teachers: the commissions of the listed frames in the chosen semesters and
// the teachers' plan page (a semester choice only).

class TfrmMonitDid;

bool PrepareCommList(TfrmMonitDid& AWindow);
void PrepareTeachersPlanPage(TfrmMonitDid& AWindow);
// OK of the teachers' plan page: a semester is chosen.
bool TeachersPlanChosen(const TfrmMonitDid& AWindow);

void InstallTeacherPrintoutKinds();
