#include "students/Students.Units.h"

#include "middletier/DataModel.E.Dissertation.h"
#include "shell/settings/taSettingsForm.h"
#include "shell/startup/Units.h"
#include "students/numbering/Tools.Common.h"

void InitializeStudentsUnit() {
  SchoolIsVariant2Hook = [] { return SchoolIsVariant2(); };
  SettingsSchoolIsVariant3Hook = [] { return SchoolIsVariant3(); };
  SettingsSchoolIsVariant7Hook = [] { return SchoolIsVariant7(); };
}

void FinalizeStudentsUnit() {
  SettingsSchoolIsVariant7Hook = nullptr;
  SettingsSchoolIsVariant3Hook = nullptr;
  SchoolIsVariant2Hook = nullptr;
}

void InstallStudentsUnitHooks() {
  StudentsUnitInitialize = InitializeStudentsUnit;
  StudentsUnitFinalize = FinalizeStudentsUnit;
}
