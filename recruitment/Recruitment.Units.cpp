#include "recruitment/Recruitment.Units.h"

#include "recruitment/statistics/taStatistics.h"
#include "recruitment/window/taEnrollment.h"
#include "shell/main/taMain.h"
#include "shell/startup/Units.h"

void InitializeRecruitmentUnit() {
  RegisterEnrollmentWindow();
  InstallStatisticsHook();
  RegisterMainOperation(QStringLiteral("acEnrStatBirthYear"), ShowCandidatesByBirthYear);
}

void FinalizeRecruitmentUnit() { RemoveStatisticsHook(); }

void InstallRecruitmentUnitHooks() {
  RecruitmentUnitInitialize = InitializeRecruitmentUnit;
  RecruitmentUnitFinalize = FinalizeRecruitmentUnit;
}
