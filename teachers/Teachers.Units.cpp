/*
 * Sets up and tears down what the teacher windows offer the rest of the program: list windows are
 * registered, then pick, form, report and calendar hooks are installed. InstallTeachersUnitHooks
 * only stores the two functions in the shell's pointers, so nothing is registered until they are
 * called.
 */
#include "teachers/Teachers.Units.h"

#include "shell/startup/Units.h"
#include "teachers/dissertations/taDissertationAE.h"
#include "teachers/dissertations/taDissertations.h"
#include "teachers/dissertations/taThesis.h"
#include "teachers/duty/Duty.Calculator.h"
#include "teachers/duty/Duty.GUI.DutyDay.List.h"
#include "teachers/exams/taExamCard.h"
#include "teachers/exams/taExamTerms.h"
#include "teachers/register/taEwdTeachersList.h"
#include "teachers/register/taPickListTeacher.h"
#include "teachers/register/taFrameTeachersList.h"
#include "teachers/register/taTchEwdEvent.h"
#include "teachers/register/taTeachersAE.h"

void InitializeTeachersUnit() {
  RegisterEwdTeachersListWindow();
  RegisterDutyDayListWindow();
  RegisterExamTermsListWindow();
  RegisterExamCardListWindow();
  RegisterDissertationsWindow();
  RegisterDissertationThesisListWindow();
  InstallThesisPickHook();
  InstallDissertationFormHooks();
  InstallTeacherPickHooks();
  InstallExamPickHooks();
  InstallDutyReportHook();
  InstallUnitCalendarActions();
  TeacherEditHook = ShowTeacherEdit;
}

// Each Install call above has its Remove call here, so a hook added there needs one too; the
// window registrations have no counterpart.
void FinalizeTeachersUnit() {
  RemoveExamPickHooks();
  RemoveDissertationFormHooks();
  RemoveThesisPickHook();
  DissertationCache().clear();
  RemoveDutyReportHook();
  RemoveTeacherPickHooks();
  RemoveUnitCalendarActions();
  TeacherEditHook = nullptr;
}

void InstallTeachersUnitHooks() {
  TeachersUnitInitialize = InitializeTeachersUnit;
  TeachersUnitFinalize = FinalizeTeachersUnit;
}
