/*
 * Connects the didactic windows to the rest of the program through hooks and window kinds, so that
 * the folders built earlier can open them without including them. InstallDidacticsUnitHooks hands
 * the shell two functions: one fills the hooks and registers a maker for each window kind, the
 * other sets the hooks back to empty. The hooks are program-wide variables, so the code that calls
 * them sees the didactics only between those two runs. A new hook therefore needs a line in both
 * functions.
 */
#include "didactics/Didactics.Units.h"

#include "didactics/DidPickHooks.h"

#include "didactics/courses/taDidCoursesAE.h"
#include "didactics/courses/taDidCoursesList.h"
#include "didactics/frames/taFrameFrmHeadsList.h"
#include "didactics/groups/taDidGroupSetsAE.h"
#include "didactics/groups/taDidGroupSetsList.h"
#include "didactics/groups/taDidGroupsAE.h"
#include "didactics/groups/taDidGroupsList.h"
#include "didactics/majors/taDidMajorSetsAE.h"
#include "didactics/majors/taDidMajorSetsList.h"
#include "didactics/majors/taDidMajorsList.h"
#include "didactics/offer/taDidBlocksAE.h"
#include "didactics/offer/taDidBlocksList.h"
#include "didactics/offer/taDidOfferAE.h"
#include "didactics/offer/taDidOfferList.h"
#include "didactics/permits/taDidPermitsList.h"
#include "didactics/students/taDidRecError.h"
#include "didactics/students/taDidStdSemAE.h"
#include "didactics/students/taDidStudentsList.h"
#include "didactics/units/taDidUnitPages.h"
#include "didactics/units/taDidUnitsAE.h"
#include "didactics/units/taDidUnitsList.h"
#include "shell/main/taMain.h"
#include "shell/tools/taTools.h"
#include "shell/tools/taTools_Didactic.h"
#include "shell/startup/Units.h"
#include "students/editwindow/taEwdStudentsAE.h"
#include "students/lists/taFrameEwdStudentsList.h"

// Nothing is opened here: the calls only store functions, and a window is built when its hook or
// its kind is first asked for.
void InitializeDidacticsUnit() {
  // The printout windows pick blocks, courses, groups, major sets and
  // students through these.
  InstallDidPickHooks();
  // The four editors installed here have their hooks cleared by name in FinalizeDidacticsUnit.
  InstallBlockEditor();
  InstallGroupEditor();
  InstallGroupSetEditor();
  InstallMajorSetEditor();
  // The student list's group operations pick and enter through this unit.
  PickStudentGroupsHook = [](TComponent*, QStringList& ACodes) { return PickGroupCodes(ACodes); };
  AddStudentToGroupHook = [](int AUnv, int AAlbum, int ADegno, bool AWarn, const QString& AIdent, int ASem,
                             const QString& AGroup) {
    // The hook and the function take their arguments in a different order: the group moves ahead
    // of the semester, and the identifier goes behind it. The numbers become text, so album 9 in
    // semester 3 arrives as "9" and "3". AWarn fills both of the last two flags. As several
    // neighbours are strings, a swapped pair would still compile.
    return AddStudentToGroup(QString::number(AUnv), QString::number(AAlbum), QString::number(ADegno), AGroup,
                             QString::number(ASem), AIdent, AWarn, AWarn);
  };
  InstallOfferEditor();
  InstallUnitEditor();
  InstallUnitEditorPages();
  // The registration runner asks the user about refusals through this unit.
  InstallRegistrationErrorHandling();
  // A student's course entries: the editor's pick lists and window kind 22.
  InstallCoursesEditorPicks();
  RegisterCoursesListWindow();
  // The semester header editor of the student windows and the list's pane.
  InstallSemesterHeaderEditor();
  // The didactic list is window kind 1 (F2).
  RegisterDidStudentsListWindow();
  // From here on each kind gets a maker that builds its list as an MDI child of the owner it is
  // given. The integer the shell passes along is not used by these lists.
  RegisterFormKind(DidOfferListFormKind, [](TComponent* AOwner, int) -> TLigForm* {
    return Make<TfrmDidOfferList>(AOwner, false, fsMDIChild);
  });
  RegisterFormKind(DidGroupsListFormKind, [](TComponent* AOwner, int) -> TLigForm* {
    return Make<TfrmDidGroupsList>(AOwner, false, fsMDIChild);
  });
  RegisterFormKind(DidGroupSetsListFormKind, [](TComponent* AOwner, int) -> TLigForm* {
    return Make<TfrmDidGroupSetsList>(AOwner, false, fsMDIChild);
  });
  RegisterFormKind(DidMajorsListFormKind, [](TComponent* AOwner, int) -> TLigForm* {
    return Make<TfrmDidMajorsList>(AOwner, false, fsMDIChild);
  });
  RegisterFormKind(DidMajorsSetListFormKind, [](TComponent* AOwner, int) -> TLigForm* {
    return Make<TfrmDidMajorsSetList>(AOwner, false, fsMDIChild);
  });
  RegisterFormKind(DidUnitsListFormKind, [](TComponent* AOwner, int) -> TLigForm* {
    return Make<TfrmDidUnitsList>(AOwner, false, fsMDIChild);
  });
  RegisterFormKind(DidBlocksListFormKind, [](TComponent* AOwner, int) -> TLigForm* {
    return Make<TfrmDidBlocksList>(AOwner, false, fsMDIChild);
  });
  RegisterFormKind(DidFrmHeadsListFormKind, [](TComponent* AOwner, int) -> TLigForm* {
    return Make<TfrmDidFrmHeadsList>(AOwner, false, fsMDIChild);
  });
  RegisterFormKind(DidPermitsListFormKind, [](TComponent* AOwner, int) -> TLigForm* {
    return Make<TfrmDidPermitsList>(AOwner, false, fsMDIChild);
  });
}

// Hooks of plain function type are set to null, while the grouped ones are replaced by an empty
// value, which clears all their members at once.
void FinalizeDidacticsUnit() {
  UninstallDidPickHooks();
  BlockEditorHook = nullptr;
  GroupEditorHook = nullptr;
  GroupSetEditorHook = nullptr;
  MajorSetEditorHook = nullptr;
  PickStudentGroupsHook = nullptr;
  AddStudentToGroupHook = nullptr;
  OfferEditorHook = nullptr;
  UnitEditorHook = nullptr;
  UnitEditorPageHooks = {};
  SetDidRecErrorHook(nullptr);
  // The function returns a reference to the shared set of picks, so assigning to the call empties
  // that set itself.
  CoursesAEPicks() = {};
  AddSemesterHeaderHook = nullptr;
  EditSemesterHeaderHook = nullptr;
  SynchronizeSemesterHeaderHook = nullptr;
  SetSemesterNameHook(nullptr);
}

// Only the two addresses are stored. This has to run before the shell works through its units at
// start, or the didactics would be passed over.
void InstallDidacticsUnitHooks() {
  DidacticsUnitInitialize = InitializeDidacticsUnit;
  DidacticsUnitFinalize = FinalizeDidacticsUnit;
}
