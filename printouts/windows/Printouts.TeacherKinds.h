#pragma once
// Kinds of the didactics printout window over the study-plan frames and the
// teachers: the teaching-duty report, the commissions of the listed frames in the chosen semesters and
// the teachers' plan page (a semester choice only).

class TfrmMonitDid;

bool PrepareCommList(TfrmMonitDid& AWindow);
// The duty page: up to two semesters and the report's switches.
void PrepareDutyReportPage(TfrmMonitDid& AWindow);
// The duty report of the teachers of CODE into VARGRP_DIDTEACHERS; false,
// with the window kept open, for a wrong choice or no planned class.
bool PrepareDutyReport(TfrmMonitDid& AWindow);
void PrepareTeachersPlanPage(TfrmMonitDid& AWindow);
// OK of the teachers' plan page: a semester is chosen.
bool TeachersPlanChosen(const TfrmMonitDid& AWindow);

void InstallTeacherPrintoutKinds();
