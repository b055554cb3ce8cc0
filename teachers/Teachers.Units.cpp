#include "teachers/Teachers.Units.h"

#include "shell/startup/Units.h"
#include "teachers/register/taEwdTeachersList.h"
#include "teachers/register/taPickListTeacher.h"

void InitializeTeachersUnit() {
  RegisterEwdTeachersListWindow();
  InstallTeacherPickHooks();
}

void FinalizeTeachersUnit() { RemoveTeacherPickHooks(); }

void InstallTeachersUnitHooks() {
  TeachersUnitInitialize = InitializeTeachersUnit;
  TeachersUnitFinalize = FinalizeTeachersUnit;
}
