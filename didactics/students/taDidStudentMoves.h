#pragma once
// The student list's operations on the current student's study records:
// the course entries moved to another record of the album ("Przenoszenie
// kursów") or copied with their marks ("Przepisywanie dorobku"), a record
// closed with its finishing date ("Zamknięcie kierunku"), and a new record
// for another major ("Zmiana kierunku").

#include <QList>
#include <QString>

class TFrameDidStudentsList;
struct TMoveCoursesAPParams;
struct TMoveCoursesParams;

// The request of a course move from the move dialog's answers: the user's
// template, the source record's DEGNO, the target's key and semester, the
// mode, and the chosen course IDs (mode 2).
TMoveCoursesAPParams BuildMoveCoursesParams(const TMoveCoursesParams& AAnswer, const QList<int>& AChosen);

// AMove: the chosen entries moved; else copied. ACaption names the
// operation in its messages.
void RunMoveCourses(TFrameDidStudentsList* AFrame, const QString& ACaption, bool AMove);
void RunCloseMajor(TFrameDidStudentsList* AFrame, const QString& ACaption);
// A new study record of the album with the change dialog's study data, the
// old record's courses carried over by the dialog's mode, the old record
// closed when the dialog asks it.
void RunChangeMajor(TFrameDidStudentsList* AFrame, const QString& ACaption);
