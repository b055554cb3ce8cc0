#include "recruitment/Recruitment.Units.h"

#include "recruitment/window/taEnrollment.h"
#include "shell/startup/Units.h"

void InitializeRecruitmentUnit() { RegisterEnrollmentWindow(); }

void FinalizeRecruitmentUnit() {}

void InstallRecruitmentUnitHooks() {
  RecruitmentUnitInitialize = InitializeRecruitmentUnit;
  RecruitmentUnitFinalize = FinalizeRecruitmentUnit;
}
