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
