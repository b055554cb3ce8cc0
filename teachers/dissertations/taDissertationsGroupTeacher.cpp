// The group assignment's teacher choice, apart from the list: the dialogs'
// header and the dictionaries' cannot meet in one unit.
#include <memory>

#include "middletier/DataModel.E.Teacher.h"
#include "teachers/dialogs/Dialog.Custom.ChooseTeacher.h"

bool ChooseGroupTeacher(std::shared_ptr<TDissertationTeacher>& ATeacher, bool& AOverwrite) {
  const auto params = TDialogChooseTeacher::GetParams();
  if (!params || !params->isOK() || !ChosenTeacherOf(*params->Teacher)) return false;
  ATeacher = params->Teacher;
  AOverwrite = params->Overwrite;
  return true;
}
