// The dissertation teacher of the choice dialog's answer.
#include <memory>

#include "middletier/DataModel.E.Dissertation.h"
#include "middletier/DataModel.E.Teacher.h"

class TTeacher;
std::shared_ptr<TDissertationTeacher> NewDissertationTeacher() { return std::make_shared<TDissertationTeacher>(); }

void SetDissertationTeacher(TDissertationTeacher& ATeacher, std::unique_ptr<TTeacher> AChosen, int AType) {
  // Without a choice the teacher it was created with stays.
  if (AChosen) ATeacher.Teacher = TTeacherPtr(AChosen.release());
  ATeacher.TeacherType = quint8(AType);
}

const TTeacher* ChosenTeacherOf(const TDissertationTeacher& ATeacher) {
  return IsNullTeacher(ATeacher.Teacher) ? nullptr : ATeacher.Teacher.get();
}

int TeacherTypeOf(const TDissertationTeacher& ATeacher) { return ATeacher.TeacherType; }
