// The hooks of the list (ProgramHookList.cpp) whose headers clash with the
// other folders' there: the report engine's and the choice dialogs'.
#include "printouts/engine/LigReport.h"
#include "security/User.Dialogs.Choose.h"

bool ReportBlobHookSet() { return static_cast<bool>(REP_SQLSelectBLOB); }
bool ReportMailHookSet() { return static_cast<bool>(REP_SQLSendMail); }
bool ChooseStudentsHookSet() { return static_cast<bool>(ChooseStudentsHook); }
bool ChooseTeachersHookSet() { return static_cast<bool>(ChooseTeachersHook); }
