#pragma once
// Entering course entries into the selected students' index from the
// didactic student list: by classes of the timetable, by courses of the
// offer and by the students' study-plan frames. Each registration goes
// through the shared registration runner; its answer 3 skips the rest of a
// student, 4 ends the run.

class TLigGrid;
class TComponent;

void RegisterStudentsByUnits(TComponent* AOwner, TLigGrid* AStudents);
void RegisterStudentsByOffer(TComponent* AOwner, TLigGrid* AStudents);
void RegisterStudentsByFrames(TComponent* AOwner, TLigGrid* AStudents);
// "Wpis na kursy skojarzone z praktyką": each selected student's practices
// not yet copied whose kind names a course, entered into that course of
// the chosen semester; a practice with a mark gives the entry that mark
// and the practice's end date, and the practice is marked copied.
void RegisterStudentsByPracticeOffer(TComponent* AOwner, TLigGrid* AStudents);
