// The hooks the program's folders declare for the folders built after them,
// in one list: each with its folder, whether the program's start-up has
// installed it, and, for those it may leave empty, why. The start-up test
// goes through the list after the program has started.
#include "shell/program/ProgramHooks.h"

#include "Components/controls/FormBaseAE.h"
#include "Components/controls/LigForm.h"
#include "charges/bank/taChargesBankReportAE.h"
#include "charges/bank/taFrameBankAccount.h"
#include "charges/ledger/taChargesChargeAE.h"
#include "charges/ledger/taChargesGroupOpers.h"
#include "charges/ledger/taChargesMainList.h"
#include "charges/ledger/taChrgEditEntity.h"
#include "charges/ledger/taChrgPaymentsDetails.h"
#include "charges/reports/taMonitChrg.h"
#include "dictionaries/windows/DictionaryAE.h"
#include "didactics/courses/taDidCoursesList.h"
#include "didactics/groups/taDidGroupSetsList.h"
#include "didactics/groups/taDidGroupsList.h"
#include "didactics/majors/taDidMajorSetsList.h"
#include "didactics/offer/taDidBlocksList.h"
#include "didactics/offer/taDidOfferAE.h"
#include "didactics/offer/taDidOfferList.h"
#include "didactics/students/taDidPortal.h"
#include "didactics/students/taDidRegList.h"
#include "didactics/students/taDidSemBatch.h"
#include "didactics/students/taFrameDidStudentsList.h"
#include "didactics/units/taDidUnitStudents.h"
#include "didactics/units/taDidUnitsList.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/table/DbRecord.h"
#include "marks/taDidCountMeanMonit.h"
#include "middletier/DataModel.E.Dissertation.h"
#include "printouts/engine/ReportCommands.h"
#include "recruitment/operations/taEnrGroupOps.h"
#include "recruitment/registrations/taRegList.h"
#include "recruitment/registrations/taRegOpers.h"
#include "recruitment/statistics/taStatistics.h"
#include "recruitment/window/taEnrollment.h"
#include "security/DataShare.GUI.AE.h"
#include "security/DataShare.GUI.Frame.h"
#include "security/User.Accounts.GUI.h"
#include "security/taUserSetup.Form.h"
#include "security/taUserSetup.h"
#include "shell/login/taSplash.h"
#include "shell/main/taMain.h"
#include "shell/settings/taSettingsForm.h"
#include "shell/startup/Units.h"
#include "shell/startup/taProgram.h"
#include "shell/tools/LogViewer.h"
#include "shell/tools/taStatistics.h"
#include "shell/tools/taTools_Bank.h"
#include "shell/tools/taTools_Charges.h"
#include "shell/tools/taTools_DutyReport.h"
#include "shell/tools/taTools_ListMessaging.h"
#include "shell/tools/taTools_MonitChrg.h"
#include "students/dialogs/Student.GUI.ChangeMajor.h"
#include "students/editwindow/taEwdAddPractices.h"
#include "students/editwindow/taEwdStudentDiplomas.h"
#include "students/editwindow/taEwdStudentFrames.h"
#include "students/editwindow/taEwdStudentsAE.h"
#include "students/lists/taEwdSSchools.h"
#include "students/lists/taEwdStudentsList.h"
#include "students/lists/taEwdWku.h"
#include "students/lists/taFrameEwdStudentsList.h"
#include "students/numbering/taEwdThesisList.h"
#include "students/operations/taEwdMonits.h"
#include "students/operations/taEwdPractices.h"
#include "teachers/dissertations/taDissertationAE.h"
#include "teachers/register/taFrameTeachersList.h"

// The hooks whose headers cannot share this file's (ProgramHookChecks.cpp).
bool ReportBlobHookSet();
// False is an accepted answer from this check and from the picture one above: both rows in the
// list carry a reason for staying empty. The reason does not require emptiness either, so a
// start-up that did install one of them would simply be reported as installed.
bool ReportMailHookSet();
// The rows of the two choice dialogs carry no reason, unlike those of the two report checks. A
// false from either of them after the start-up therefore means that the hook was left out, not
// that it is optional.
bool ChooseStudentsHookSet();
// These declarations are written by hand and no header ties them to ProgramHookChecks.cpp. The
// list stores the functions by name as its Installed checks, so each must stay callable without
// arguments and give a bool. When one is renamed there, the declaration and the row here must
// change with it, or the program does not link.
bool ChooseTeachersHookSet();

namespace {

// A hook is installed when it holds a target.
template <class T>
bool Set(const T& AHook) {
  // The cast asks for the conversion explicitly because std::function has an explicit operator
  // bool: returning the hook directly as a bool would not compile. The same line also serves a
  // plain function pointer, where null gives false. The hook comes in by const reference, so the
  // look neither copies its target nor calls it. True therefore says only that something is stored
  // in the hook, not that calling it will succeed.
  return static_cast<bool>(AHook);
}

}  // namespace

// Hands out the list for a caller that compares two things in a row: what Installed() answers now,
// and whether MayStayEmpty gives a reason. False together with nullptr is a hook the start-up
// forgot; false together with a text is accepted. FuncRightsHook shows why the moment of asking
// counts: its reason says the login installs it, so it may answer false between
// InstallProgramHooks and the login and true afterwards, with the same row. Calling this function
// installs nothing, so InstallProgramHooks must have run before the answers mean anything.
const std::vector<TProgramHook>& ProgramHookList() {
  // Built once, on the first call, and const from then on. The rows keep checks, not results: the
  // lambdas capture nothing and name the global hooks directly, so each call of Installed() reads
  // the hook as it is at that moment, even if the list was built before the start-up. The name in
  // a row is plain text that the compiler does not compare with the hook inside the lambda, so a
  // renamed or copied row needs both changed. A new hook needs its header above and a row among
  // those of its folder; without a row nothing here reports it missing.
  static const std::vector<TProgramHook> hooks = {
      {"OperationGrantedHook", "Components/controls", [] { return Set(OperationGrantedHook); }, nullptr},
      {"TOOL_RefreshAfterInsertByID", "Components/controls", [] { return Set(TOOL_RefreshAfterInsertByID); }, nullptr},
      {"FuncRightsHook", "Components/controls", [] { return Set(FuncRightsHook); }, "installed by the login, once the user's function rights are read"},
      {"ResolveOrphanChargeHook", "charges/bank", [] { return Set(ResolveOrphanChargeHook); }, nullptr},
      {"AddBankHook", "charges/bank", [] { return Set(AddBankHook); }, nullptr},
      {"ChargeInterestPluginHook", "charges/ledger", [] { return Set(ChargeInterestPluginHook); }, nullptr},
      {"ChargePluginConfigHook", "charges/ledger", [] { return Set(ChargePluginConfigHook); }, nullptr},
      {"ChargePluginIDHook", "charges/ledger", [] { return Set(ChargePluginIDHook); }, nullptr},
      {"ChargeRunPluginHook", "charges/ledger", [] { return Set(ChargeRunPluginHook); }, nullptr},
      {"ChargesMonitExportHook", "charges/ledger", [] { return Set(ChargesMonitExportHook); }, nullptr},
      {"ChargePayMethInfoHook", "charges/ledger", [] { return Set(ChargePayMethInfoHook); }, nullptr},
      {"ChargePaymentsDetailsHook", "charges/ledger", [] { return Set(ChargePaymentsDetailsHook); }, nullptr},
      {"ChargesDetailedListHook", "charges/ledger", [] { return Set(ChargesDetailedListHook); }, nullptr},
      {"ChargesFirmsFrameHook", "charges/ledger", [] { return Set(ChargesFirmsFrameHook); }, nullptr},
      {"ChargesGusStatisticsHook", "charges/ledger", [] { return Set(ChargesGusStatisticsHook); }, nullptr},
      {"ChargesTeachersFrameHook", "charges/ledger", [] { return Set(ChargesTeachersFrameHook); }, nullptr},
      {"ChargeCountIncomeHook", "charges/ledger", [] { return Set(ChargeCountIncomeHook); }, nullptr},
      {"ChargeInterestOnDayHook", "charges/ledger", [] { return Set(ChargeInterestOnDayHook); }, nullptr},
      {"MonitChrgPluginParamsHook", "charges/reports", [] { return Set(MonitChrgPluginParamsHook); }, nullptr},
      {"DictionaryGridDataHook", "dictionaries/windows", [] { return Set(DictionaryGridDataHook); }, nullptr},
      {"DictionaryPrintHook", "dictionaries/windows", [] { return Set(DictionaryPrintHook); }, nullptr},
      {"CoursesQuickMarksHook", "didactics/courses", [] { return Set(CoursesQuickMarksHook); }, nullptr},
      {"GroupSetEditorHook", "didactics/groups", [] { return Set(GroupSetEditorHook); }, nullptr},
      {"GroupEditorHook", "didactics/groups", [] { return Set(GroupEditorHook); }, nullptr},
      {"MajorSetEditorHook", "didactics/majors", [] { return Set(MajorSetEditorHook); }, nullptr},
      {"BlockEditorHook", "didactics/offer", [] { return Set(BlockEditorHook); }, nullptr},
      {"PickTeacherHook", "didactics/offer", [] { return Set(PickTeacherHook); }, nullptr},
      {"PickTeachersByIdHook", "didactics/offer", [] { return Set(PickTeachersByIdHook); }, nullptr},
      {"OfferEditorHook", "didactics/offer", [] { return Set(OfferEditorHook); }, nullptr},
      {"OfferQuickMarksHook", "didactics/offer", [] { return Set(OfferQuickMarksHook); }, nullptr},
      {"DidStudentsGenerateEmailsHook", "didactics/students", [] { return Set(DidStudentsGenerateEmailsHook); }, nullptr},
      {"DidStudentsSmsHook", "didactics/students", [] { return Set(DidStudentsSmsHook); }, nullptr},
      {"GenRegTimeAndPlcHook", "didactics/students", [] { return Set(GenRegTimeAndPlcHook); }, nullptr},
      {"CopyMeansHook", "didactics/students", [] { return Set(CopyMeansHook); }, nullptr},
      {"CountMeanOptionsHook", "didactics/students", [] { return Set(CountMeanOptionsHook); }, nullptr},
      {"DidStudentsQuickMarksHook", "didactics/students", [] { return Set(DidStudentsQuickMarksHook); }, nullptr},
      {"PickExamTestsHook", "didactics/students", [] { return Set(PickExamTestsHook); }, nullptr},
      {"UnitMailManagerHook", "didactics/units", [] { return Set(UnitMailManagerHook); }, nullptr},
      {"UnitEditorHook", "didactics/units", [] { return Set(UnitEditorHook); }, nullptr},
      {"UnitQuickMarksHook", "didactics/units", [] { return Set(UnitQuickMarksHook); }, nullptr},
      {"SQLLocalHashIPHook", "foundation/sql", [] { return Set(SQLLocalHashIPHook); }, nullptr},
      {"SQLUserCodeHook", "foundation/sql", [] { return Set(SQLUserCodeHook); }, nullptr},
      {"DBAccessErrorHook", "foundation/table", [] { return Set(DBAccessErrorHook); }, nullptr},
      {"MeanOptionsWindowHook", "marks", [] { return Set(MeanOptionsWindowHook); }, nullptr},
      {"RegTimeAndPlcWindowHook", "marks", [] { return Set(RegTimeAndPlcWindowHook); }, nullptr},
      {"SchoolIsVariant2Hook", "middletier", [] { return Set(SchoolIsVariant2Hook); }, nullptr},
      {"REP_SQLSelectBLOB", "printouts/engine", ReportBlobHookSet, "the report engine reads no stored pictures or files here: a template that asks gets its error"},
      {"REP_SQLSendMail", "printouts/engine", ReportMailHookSet, "the report engine sends no mail here: the reports window's own mail road is used"},
      {"PrintoutLogHook", "printouts/engine", [] { return Set(PrintoutLogHook); }, nullptr},
      {"EnrInternalMessageHook", "recruitment/operations", [] { return Set(EnrInternalMessageHook); }, nullptr},
      {"EnrMailManagerHook", "recruitment/operations", [] { return Set(EnrMailManagerHook); }, nullptr},
      {"EnrSmsHook", "recruitment/operations", [] { return Set(EnrSmsHook); }, nullptr},
      {"RegListEditHook", "recruitment/registrations", [] { return Set(RegListEditHook); }, nullptr},
      {"RegListOperationsHook", "recruitment/registrations", [] { return Set(RegListOperationsHook); }, nullptr},
      {"RegMailManagerHook", "recruitment/registrations", [] { return Set(RegMailManagerHook); }, nullptr},
      {"RegPortalMessageHook", "recruitment/registrations", [] { return Set(RegPortalMessageHook); }, nullptr},
      {"RegSmsHook", "recruitment/registrations", [] { return Set(RegSmsHook); }, nullptr},
      {"BeforeShowHook", "recruitment/statistics", [] { return Set(taStatistics::BeforeShowHook); }, "a test's own look at the statistics window before it shows"},
      {"EnrAdmissionHook", "recruitment/window", [] { return Set(EnrAdmissionHook); }, nullptr},
      {"EnrCandidateEditHook", "recruitment/window", [] { return Set(EnrCandidateEditHook); }, nullptr},
      {"EnrExchangeHook", "recruitment/window", [] { return Set(EnrExchangeHook); }, nullptr},
      {"EnrOperationsHook", "recruitment/window", [] { return Set(EnrOperationsHook); }, nullptr},
      {"EditConfigDictionaryHook", "security", [] { return Set(EditConfigDictionaryHook); }, nullptr},
      {"DataSharePrintHook", "security", [] { return Set(DataSharePrintHook); }, nullptr},
      {"PickDataShareStudentHook", "security", [] { return Set(PickDataShareStudentHook); }, nullptr},
      {"RecordInfoHook", "security", [] { return Set(RecordInfoHook); }, nullptr},
      {"AdminUserPrintHook", "security", [] { return Set(AdminUserPrintHook); }, nullptr},
      {"ArrangeFilterPanelHook", "security", [] { return Set(ArrangeFilterPanelHook); }, nullptr},
      {"GroupPasswordsHook", "security", [] { return Set(GroupPasswordsHook); }, "the group password operation has no window of its own here"},
      {"MailManagerHook", "security", [] { return Set(MailManagerHook); }, nullptr},
      {"SMSSendHook", "security", [] { return Set(SMSSendHook); }, nullptr},
      {"SendToListHook", "security", [] { return Set(SendToListHook); }, nullptr},
      {"ChooseStudentsHook", "security", ChooseStudentsHookSet, nullptr},
      {"ChooseTeachersHook", "security", ChooseTeachersHookSet, nullptr},
      {"WorkstationIniHook", "security", [] { return Set(WorkstationIniHook); }, nullptr},
      {"AutoLockAppHook", "security", [] { return Set(AutoLockAppHook); }, nullptr},
      {"BankReportGatewaySetUpHook", "shell/login", [] { return Set(BankReportGatewaySetUpHook); }, nullptr},
      {"InterestChargeTypeHook", "shell/login", [] { return Set(InterestChargeTypeHook); }, nullptr},
      {"SelfUpdateHook", "shell/login", [] { return Set(SelfUpdateHook); }, nullptr},
      {"StudentFieldListsHook", "shell/login", [] { return Set(StudentFieldListsHook); }, nullptr},
      {"TeacherPickListHook", "shell/login", [] { return Set(TeacherPickListHook); }, nullptr},
      {"BeepHook", "shell/main", [] { return Set(BeepHook); }, "a test's own: without it the main window beeps through the platform"},
      {"NewMessageAlertHook", "shell/main", [] { return Set(NewMessageAlertHook); }, nullptr},
      {"PasswordChangeIfDueHook", "shell/main", [] { return Set(PasswordChangeIfDueHook); }, nullptr},
      {"PointerPositionHook", "shell/main", [] { return Set(PointerPositionHook); }, "a test's own: without it the pointer is read from the platform"},
      {"ProgramVersionForCheck", "shell/main", [] { return Set(ProgramVersionForCheck); }, "a test's own: without it the program's own version is checked"},
      {"RestartProgramHook", "shell/main", [] { return Set(RestartProgramHook); }, "a test's own: without it the program restarts itself"},
      {"TimetableInfoWindowHook", "shell/main", [] { return Set(TimetableInfoWindowHook); }, nullptr},
      {"SettingsSchoolIsVariant3Hook", "shell/settings", [] { return Set(SettingsSchoolIsVariant3Hook); }, nullptr},
      {"SettingsSchoolIsVariant7Hook", "shell/settings", [] { return Set(SettingsSchoolIsVariant7Hook); }, nullptr},
      {"ChargesUnitFinalize", "shell/startup", [] { return Set(ChargesUnitFinalize); }, nullptr},
      {"ChargesUnitInitialize", "shell/startup", [] { return Set(ChargesUnitInitialize); }, nullptr},
      {"DidacticsUnitFinalize", "shell/startup", [] { return Set(DidacticsUnitFinalize); }, nullptr},
      {"DidacticsUnitInitialize", "shell/startup", [] { return Set(DidacticsUnitInitialize); }, nullptr},
      {"MessagingUnitFinalize", "shell/startup", [] { return Set(MessagingUnitFinalize); }, nullptr},
      {"MessagingUnitInitialize", "shell/startup", [] { return Set(MessagingUnitInitialize); }, nullptr},
      {"PrintoutsUnitFinalize", "shell/startup", [] { return Set(PrintoutsUnitFinalize); }, nullptr},
      {"PrintoutsUnitInitialize", "shell/startup", [] { return Set(PrintoutsUnitInitialize); }, nullptr},
      {"RecruitmentUnitFinalize", "shell/startup", [] { return Set(RecruitmentUnitFinalize); }, nullptr},
      {"RecruitmentUnitInitialize", "shell/startup", [] { return Set(RecruitmentUnitInitialize); }, nullptr},
      {"StudentsUnitFinalize", "shell/startup", [] { return Set(StudentsUnitFinalize); }, nullptr},
      {"StudentsUnitInitialize", "shell/startup", [] { return Set(StudentsUnitInitialize); }, nullptr},
      {"TeachersUnitFinalize", "shell/startup", [] { return Set(TeachersUnitFinalize); }, nullptr},
      {"TeachersUnitInitialize", "shell/startup", [] { return Set(TeachersUnitInitialize); }, nullptr},
      {"TimetableUnitFinalize", "shell/startup", [] { return Set(TimetableUnitFinalize); }, nullptr},
      {"TimetableUnitInitialize", "shell/startup", [] { return Set(TimetableUnitInitialize); }, nullptr},
      {"OnLogin", "shell/startup", [] { return Set(OnLogin); }, nullptr},
      {"PrintoutVariableHook", "shell/startup", [] { return Set(PrintoutVariableHook); }, nullptr},
      {"ShowLogViewerHook", "shell/tools", [] { return Set(ShowLogViewerHook); }, "a test's own: without it the log viewer opens as a window"},
      {"GetPluginParamValues", "shell/tools", [] { return Set(GetPluginParamValues); }, nullptr},
      {"ShowStatistics", "shell/tools", [] { return Set(ShowStatistics); }, nullptr},
      {"BankReportGatewayHook", "shell/tools", [] { return Set(BankReportGatewayHook); }, nullptr},
      {"EditBankReportHook", "shell/tools", [] { return Set(EditBankReportHook); }, nullptr},
      {"ChargeHistorySaveByIDHook", "shell/tools", [] { return Set(ChargeHistorySaveByIDHook); }, nullptr},
      {"ChargeHistorySaveByRecordHook", "shell/tools", [] { return Set(ChargeHistorySaveByRecordHook); }, nullptr},
      {"ChargesListDateRangeHook", "shell/tools", [] { return Set(ChargesListDateRangeHook); }, nullptr},
      {"EditChargeEntityHook", "shell/tools", [] { return Set(EditChargeEntityHook); }, nullptr},
      {"EditChargeHook", "shell/tools", [] { return Set(EditChargeHook); }, nullptr},
      {"DutyReportHook", "shell/tools", [] { return Set(DutyReportHook); }, nullptr},
      {"DutySingleHook", "shell/tools", [] { return Set(DutySingleHook); }, nullptr},
      {"ChargesMailManagerHook", "shell/tools", [] { return Set(ChargesMailManagerHook); }, nullptr},
      {"ChargesSmsHook", "shell/tools", [] { return Set(ChargesSmsHook); }, nullptr},
      {"MonitChrgWindowHook", "shell/tools", [] { return Set(MonitChrgWindowHook); }, nullptr},
      {"PickStudyPlanFrameHook", "students/dialogs", [] { return Set(PickStudyPlanFrameHook); }, nullptr},
      {"AddFirmHook", "students/editwindow", [] { return Set(AddFirmHook); }, nullptr},
      {"PickFirmHook", "students/editwindow", [] { return Set(PickFirmHook); }, nullptr},
      {"AddDissertationPrintVariablesHook", "students/editwindow", [] { return Set(AddDissertationPrintVariablesHook); }, nullptr},
      {"ShowDissertationAddHook", "students/editwindow", [] { return Set(ShowDissertationAddHook); }, nullptr},
      {"ShowDissertationEditHook", "students/editwindow", [] { return Set(ShowDissertationEditHook); }, nullptr},
      {"StudentExamCardFrameHook", "students/editwindow", [] { return Set(StudentExamCardFrameHook); }, nullptr},
      {"StudentPersonalAccFrameHook", "students/editwindow", [] { return Set(StudentPersonalAccFrameHook); }, nullptr},
      {"StudentVAccFrameHook", "students/editwindow", [] { return Set(StudentVAccFrameHook); }, nullptr},
      {"AddSemesterHeaderHook", "students/editwindow", [] { return Set(AddSemesterHeaderHook); }, nullptr},
      {"EditSemesterHeaderHook", "students/editwindow", [] { return Set(EditSemesterHeaderHook); }, nullptr},
      {"ProgrammeFramePickHook", "students/editwindow", [] { return Set(ProgrammeFramePickHook); }, nullptr},
      {"StudentAlbumConflictHook", "students/editwindow", [] { return Set(StudentAlbumConflictHook); }, nullptr},
      {"SynchronizeSemesterHeaderHook", "students/editwindow", [] { return Set(SynchronizeSemesterHeaderHook); }, nullptr},
      {"EditSSchoolHook", "students/lists", [] { return Set(EditSSchoolHook); }, "the secondary-school editor is the list's own window when no other is given"},
      {"PickSSchoolHook", "students/lists", [] { return Set(PickSSchoolHook); }, "the secondary-school pick list is the list's own window when no other is given"},
      {"OpenMergeStudentsHook", "students/lists", [] { return Set(OpenMergeStudentsHook); }, nullptr},
      {"PickWkuHook", "students/lists", [] { return Set(PickWkuHook); }, "the military-office pick list is the list's own window when no other is given"},
      {"AddStudentToGroupHook", "students/lists", [] { return Set(AddStudentToGroupHook); }, nullptr},
      {"GroupVAccCreateHook", "students/lists", [] { return Set(GroupVAccCreateHook); }, nullptr},
      {"PickStudentGroupsHook", "students/lists", [] { return Set(PickStudentGroupsHook); }, nullptr},
      {"StudentDataExportHook", "students/lists", [] { return Set(StudentDataExportHook); }, nullptr},
      {"StudentEditHook", "students/lists", [] { return Set(StudentEditHook); }, nullptr},
      {"PickTeachersHook", "students/numbering", [] { return Set(PickTeachersHook); }, nullptr},
      {"OperationTeacherPickHook", "students/operations", [] { return Set(OperationTeacherPickHook); }, nullptr},
      {"EditFirmHook", "students/operations", [] { return Set(EditFirmHook); }, nullptr},
      {"PickDissertationThesisHook", "teachers/dissertations", [] { return Set(PickDissertationThesisHook); }, nullptr},
      {"TeacherEditHook", "teachers/register", [] { return Set(TeacherEditHook); }, nullptr},
      {"TeacherOperationHook", "teachers/register", [] { return Set(TeacherOperationHook); }, nullptr},
  };
  // The reference points to the function's own static list, so it stays valid after the return and
  // a caller may keep it while the program runs. The names, folders and reasons are string
  // literals, which live just as long and must not be freed.
  return hooks;
}
