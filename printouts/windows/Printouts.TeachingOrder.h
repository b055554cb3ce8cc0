#pragma once
// The teaching-hours order of the didactics printout window: for each
// teacher of CODE and each chosen semester every class the teacher teaches,
// with the teacher's data of the semester, the hours assigned, the
// commission covering the class and the programmes the class is meant for.

#include <QString>
#include <QStringList>

class TfrmMonitDid;

bool InitZlecenieGodz(TfrmMonitDid& AWindow);
// "Wybierz opcję dla zlecenia godzin": 1 to 10 semesters (sorted) and the
// recount; false when cancelled.
bool AskTeachingOrderOptions(QStringList& ASemesters, bool& ARecount);

// "SEMNO" of a programme: the low value when both are equal (0 empty),
// else low "-" high with a 0 given as empty.
QString ProgrammeSemesters(int ALow, int AHigh);
// "JXQ_MODE": the study type's short name in lower case, or " USM" for
// "USM", after "STS" (system 1), "STN" (2), "Wiecz. " (3) or nothing.
QString StudyModeText(int AStudySystem, const QString& AStudyTypeShort);
// The teacher code as the assignments key it: padded with blanks to 8,
// cut to 8.
QString PaddedTeacherCode(const QString& ACode);

void InstallTeachingOrderKind();
