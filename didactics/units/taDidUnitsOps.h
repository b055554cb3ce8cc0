#pragma once
// The operations of the units list's menu that carry the selected classes
// into another semester: the copy of their definitions (the class, its
// teachers and meetings, no students) and the move with students, entries
// and marks through the server, with its counters and its log.

#include <QString>
#include <QStringList>

class TFrameUnitsList;
class TMenuItem;

// Gives the built operations of the frame's operations menu their actions
// and enables them; the others stay disabled.
void InstallUnitsListOperations(TFrameUnitsList* AFrame);

// "Kopiowanie zajęć do innego semestru".
void CopyUnitsToSemester(TFrameUnitsList* AFrame);
// "Przenieś zajęcia ze studentami do innego semestru".
void MoveUnitsWithStudents(TFrameUnitsList* AFrame);

// "Zajęcia powiązane - wpis / wypis studentów": command "11" for each
// selected class; the classes the server refused are named at the end.
void EnrollLinkedUnits(TFrameUnitsList* AFrame);
// "Grupowe usuwanie prowadzących z zajęć": all teachers, or the one picked,
// from the selected classes the user may delete by his data rights; the
// others are named.
void RemoveUnitTeachers(TFrameUnitsList* AFrame);
// "Wyszukiwanie konfliktów w planie zajęć".
void SearchUnitConflicts(TFrameUnitsList* AFrame);
// "Znajdź zajęcia bez ocen".
void FindUnitsWithoutMarks(TFrameUnitsList* AFrame);

// The counters and the log of one run of the move.
struct TUnitMoveRun {
  int MovedUnits = 0, MovedStudents = 0, CopiedUnits = 0, NotMovedStudents = 0, SkippedUnits = 0,
      DifferingUnits = 0, EmptyUnits = 0;
  QStringList Log;
  // One class in mode "0" (move) or "1" (add the students to the existing
  // target): the server's outcome acted on, the user asked when the target
  // exists. ACode and ATarget in the stored form.
  void MoveUnitWithStudents(const QString& AMode, int ASemester, const QString& ACode, int ATargetSemester,
                            const QString& ATarget, const QString& APrefix);
  // The closing question's text with the counters.
  QString SummaryText() const;
};

// The log prefix of one class: "2025.Z, ABC-1 -> 2026.L, ABC-1  :  ".
QString UnitMoveLogPrefix(int ASemester, const QString& ACode, int ATargetSemester, const QString& ATarget);
// The lines as the log file holds them: without "<bb>" and "</bb>", each
// "||" a blank.
QStringList UnitMoveLogFileLines(const QStringList& ALog);
// The name of the move's log in the program folder.
QString UnitMoveLogFileName();
