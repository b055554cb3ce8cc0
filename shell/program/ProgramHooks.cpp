#include "shell/program/ProgramHooks.h"

#include <QScopeGuard>
#include <memory>

#include "Components/grids/LigGrid.h"
#include "didactics/units/taPickListFrame.h"
#include "students/dialogs/Student.GUI.ChangeMajor.h"
#include "foundation/table/DbTable.h"
#include "students/editwindow/taEwdStudentDiplomas.h"
#include "students/editwindow/taEwdStudentFrames.h"
#include "teachers/dissertations/taDissertationVariables.h"
#include "students/editwindow/taEwdStudentsAE.h"
#include "teachers/exams/taExamCard.h"

#include "dictionaries/windows/DicEditor.h"
#include "printouts/engine/VariableCUBE.h"
#include "security/DataShare.GUI.AE.h"
#include "shell/main/taMain.h"
#include "shell/startup/taProgram.h"
#include "shell/tools/taTools.h"
#include "charges/Charges.Units.h"
#include "charges/plugins/taChrgInterestOnDay.h"
#include "charges/plugins/taPluginRunner.h"
#include "printouts/windows/Printouts.Units.h"
#include "didactics/Didactics.Units.h"
#include "marks/Marks.Units.h"
#include "recruitment/Recruitment.Units.h"
#include "recruitment/admission/taEnrQuickEdit.h"
#include "recruitment/config/taEnrConfig.h"
#include "recruitment/operations/taEnrOperations.h"
#include "recruitment/exchange/taEnrDataExchange.h"
#include "recruitment/registrations/taRegistrations.h"
#include "students/Students.Units.h"
#include "teachers/Teachers.Units.h"
#include "timetable/Timetable.Units.h"
#include "messaging/Messaging.Units.h"

namespace {

// The study-plan frames' pick list of the didactics, one frame chosen: its
// code; false when nothing was chosen.
bool PickOneStudyPlanFrame(TComponent* AOwner, QString& ACode) {
  auto* pick = Make<TfrmPickListFrame>(AOwner);
  auto free = qScopeGuard([pick] { pick->Free(); });
  if (pick->ShowModal(false) != mrOk || !pick->Choosen) return false;
  ACode = pick->SimpleCode.trimmed();
  return !ACode.isEmpty() && ACode != QLatin1String("NULL");
}

// The test cards' list of the teachers' folder in its embedded form, as the
// student window's "Testy" sub-tab.
class TStudentExamCards : public IStudentExamCardFrame {
public:
  TStudentExamCards(TComponent* AOwner, TWinControl* AParent) : FFrame(Make<TframeExamCard>(AOwner)) {
    FFrame->SetName(QStringLiteral("frameExamCard"));
    FFrame->SetParent(AParent);
    FFrame->SetAlign(alClient);
    FFrame->DoCreateEmbedded();
  }
  void ReloadConfig() override { FFrame->ReloadConfig(); }
  void SetBaseFilter(const QString& AFilter) override { FFrame->gExamCard->SQL_BaseFilter = AFilter; }
  void RefreshGrid() override { FFrame->gExamCard->Refresh(); }
  void DoDestroy() override { FFrame->DoDestroy(); }

private:
  // Owned by the window, as its other frames.
  TframeExamCard* FFrame;
};

// The seams between the register and the folders built after it whose
// other side is a window of its own there.
void InstallStudentWindowSeams() {
  // "Ramówka" of the student window and of the change of major.
  ProgrammeFramePickHook = PickOneStudyPlanFrame;
  PickStudyPlanFrameHook = PickOneStudyPlanFrame;
  StudentExamCardFrameHook = [](TComponent* AOwner, TWinControl* AParent) -> std::unique_ptr<IStudentExamCardFrame> {
    return std::make_unique<TStudentExamCards>(AOwner, AParent);
  };
  // The diploma printout's student and dissertation variables, under the
  // names of the dissertations list's printout.
  AddDissertationPrintVariablesHook = [](TDbTable* ATable, const QString& AGroup) {
    if (ATable) RegisterDissertationVariables(*ATable, VariableCUBE(), AGroup);
  };
}

}  // namespace

void InstallProgramHooks() {
  // The global variables the shell sets go to the printouts' store.
  PrintoutVariableHook = [](const QString& AName, const QString& AValue) {
    TVariableCUBE::Instance().AddVariableString(AName, AValue);
  };
  // The register's recipients are edited in the configurable dictionaries'
  // editor, which is built after the shell.
  EditConfigDictionaryHook = [](const QString& AName, int ACurrentCD) {
    EditConfigurableDictionary(AName, ACurrentCD);
  };
  // Semester names shown by the shared tools come from DIC_SEM.
  InstallSemesterNames();
  // The student register's unit row.
  InstallStudentsUnitHooks();
  // The didactics' unit row.
  InstallDidacticsUnitHooks();
  // The quick marks behind the didactic windows' buttons.
  InstallMarksUnitHooks();
  // Recruitment's unit row.
  InstallRecruitmentUnitHooks();
  // The admission's operations in the recruitment window.
  InstallEnrAdmission();
  // The group operations of the recruitment window.
  InstallEnrOperations();
  InstallEnrExchange();
  // The recruitment configuration of the main menu.
  InstallEnrConfig();
  // The online registrations' list, record form and operations.
  InstallRegistrations();
  // The fees side's unit row.
  InstallChargesUnitHooks();
  // The charge plugins behind the charge editor's "Oblicz".
  InstallChargePluginHooks();
  // The interest on a day of the payment details.
  InstallChargeInterestOnDayHook();
  // The report windows' unit row.
  InstallPrintoutsUnitHooks();
  // The teachers' unit row.
  InstallTeachersUnitHooks();
  // The timetable planner's unit row.
  InstallTimetableUnitHooks();
  // Messaging's unit row.
  InstallMessagingUnitHooks();
  // The student window's study-plan frame pick lists and its test cards.
  InstallStudentWindowSeams();
  // The login and the main window behind the start-up.
  OnLogin = [] { return TExitCode(RunLoginAndMainWindow()); };
}
