#pragma once
// What an edited student's save sends to the server besides its UPDATE:
// the key text of the key change ("07", SQLChangeCode) and the parameters
// of the critical study data change ("27",
// TFunctions::StudentGroupDataChange), built from the window's records.

#include <QString>

#include "middletier/MiddleTier.Functions.Params.h"

class TDbRecord;

// UNV{$}ALBUM{$}DEGNO of the student record, each trimmed: the values as
// read (AStart) or the current ones.
QString StudentKeyText(const TDbRecord& AStudent, bool AStart);

// The critical-data change of the student record AStudent and the
// study-data record AStudyData (the semester header's record in the header
// view, else AStudent itself): each field marked modified in its record is
// sent, every other one as -1 or empty (the server leaves it); the five
// vector elements from the university to the specialization go together
// when any of them changed. AVerTemplCD: the user's vertical rights
// template (0 when not a number); AModifiedLevel and ASemester as the
// window decides them (1 the student, 2 the header of ASemester, 3 both;
// ASemester 0 at level 1 or without headers).
TStudentDataChgParams MakeStudentDataChgParams(const TDbRecord& AStudent, const TDbRecord& AStudyData,
                                               const QString& AVerTemplCD, int AModifiedLevel, int ASemester);
