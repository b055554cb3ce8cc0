/*
 * Sets and clears the user chooser's student hook, and calls through it, answering false without
 * touching the list while none is set.
 */
#include "middletier/DataModel.Generic.User.h"
#include "security/User.Dialogs.Choose.h"
#include "students/lists/taPickListEwdStudent.h"

void InstallChooseStudentsHook() { ChooseStudentsHook = PickStudentsAsUsers; }

void RemoveChooseStudentsHook() { ChooseStudentsHook = nullptr; }

bool ChooseStudentsThroughHook(TComponent* AOwner, std::vector<std::unique_ptr<TGenericUser>>& AUsers) {
  return ChooseStudentsHook && ChooseStudentsHook(AOwner, AUsers);
}
