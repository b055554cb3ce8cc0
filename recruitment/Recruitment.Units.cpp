/*
 * Connects recruitment to the shell: InstallRecruitmentUnitHooks hands the shell the two functions
 * above it, which put up the recruitment window, candidate form, statistics hook and birth-year
 * operation, and later withdraw the form and hook.
 */
#include "recruitment/Recruitment.Units.h"

#include "recruitment/candidate/taEnrCandidateAE.h"
#include "recruitment/statistics/taStatistics.h"
#include "recruitment/window/taEnrollment.h"
#include "shell/main/taMain.h"
#include "shell/startup/Units.h"

void InitializeRecruitmentUnit() {
  RegisterEnrollmentWindow();
  InstallEnrCandidateForm();
  InstallStatisticsHook();
  RegisterMainOperation(QStringLiteral("acEnrStatBirthYear"), ShowCandidatesByBirthYear);
}

// Withdrawn in the reverse order of their installation.
void FinalizeRecruitmentUnit() {
  RemoveStatisticsHook();
  RemoveEnrCandidateForm();
}

void InstallRecruitmentUnitHooks() {
  RecruitmentUnitInitialize = InitializeRecruitmentUnit;
  RecruitmentUnitFinalize = FinalizeRecruitmentUnit;
}
