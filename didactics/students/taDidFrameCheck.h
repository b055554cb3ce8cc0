#pragma once
// "Sprawdzanie zgodności wpisu z ramówką": the selected students' course
// entries of one semester against their study-plan frames, checked by the
// server student by student, into a CSV report: the entries above the
// programme, the missing entries and the students the server refused.

#include <QString>

class TLigGrid;
class TTableCSV;

// The report's row of one finding (the first six columns from the student
// and the semester; the code and the title from an item "code: title").
void AddFrameCheckRow(TTableCSV& ATable, const QString& AUnv, const QString& AAlbum, const QString& ADegno,
                      const QString& AForename, const QString& AName, const QString& ASem, const QString& AStatus,
                      const QString& AItem);

void RunFrameCoursesCheck(TLigGrid* AStudents);
