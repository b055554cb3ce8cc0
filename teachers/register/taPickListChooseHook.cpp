/*
 * Lets the user chooser take teachers from the modal pick list by installing, and later clearing,
 * a hook. A cancelled window returns false and leaves the caller's vector as it was.
 */
#include <QScopeGuard>

#include "middletier/DataModel.E.Teacher.h"
#include "middletier/DataModel.Generic.User.h"
#include "security/User.Dialogs.Choose.h"
#include "teachers/register/taPickListTeacher.h"

void InstallChooseTeachersHook() {
  // Several teachers, as persons of the chooser's kind 2.
  ChooseTeachersHook = [](TComponent* AOwner, std::vector<std::unique_ptr<TGenericUser>>& AUsers) {
    auto* pick = Make<TfrmPickListTeacher>(AOwner);
    auto free = qScopeGuard([pick] { pick->Free(); });
    pick->ShowModal(true, false);
    // The list belongs to the form, so its fields must be taken over before the guard frees the
    // form.
    const auto* list = pick->Choosen ? pick->SelectedTeachers() : nullptr;
    if (!list) return false;
    for (const auto& t : *list) {
      auto u = std::make_unique<TGenericUser>(2, t->ID);
      u->Descriptor.Name = t->Name;
      u->Descriptor.Forename = t->Forename;
      u->Descriptor.IDFiled = t->Code;
      AUsers.push_back(std::move(u));
    }
    return !AUsers.empty();
  };
}

void RemoveChooseTeachersHook() { ChooseTeachersHook = nullptr; }
