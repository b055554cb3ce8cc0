/*
 * Links actions to the controls that show them and to the lists that group them. A changed
 * property runs through Changed to every registered control, while execution asks the list's
 * OnExecute before the action's own. Lists enter a program-wide registry when constructed, which
 * UpdateAll walks.
 */
#include "platform/ui/ActnList.h"

#include <algorithm>

#include "platform/ui/Controls.h"

namespace {
std::vector<TActionList*>& AllLists() {
  static std::vector<TActionList*> lists;
  return lists;
}
}  // namespace

TBasicAction::~TBasicAction() {
  // Moved out first, so that an UnregisterClient call during the loop edits the emptied member and
  // not the vector being walked.
  auto clients = std::move(FClients);
  for (TControl* c : clients)
    if (c->Action() == this) c->SetAction(nullptr);
}

bool TBasicAction::Execute() {
  if (OnExecute) {
    OnExecute(this);
    return true;
  }
  return false;
}

bool TBasicAction::Update() {
  if (OnUpdate) {
    OnUpdate(this);
    return true;
  }
  return false;
}

void TBasicAction::RegisterClient(TControl* AClient) {
  if (std::find(FClients.begin(), FClients.end(), AClient) == FClients.end()) FClients.push_back(AClient);
}

void TBasicAction::UnregisterClient(TControl* AClient) {
  FClients.erase(std::remove(FClients.begin(), FClients.end(), AClient), FClients.end());
}

void TBasicAction::Changed() {
  // Walks a copy, as a client may register or unregister while it reacts.
  for (TControl* c : std::vector<TControl*>(FClients)) c->ActionChanged();
}

bool TAction::Execute() {
  // A disabled action returns before the list's handler is asked.
  if (!FEnabled) return false;
  if (FActionList && FActionList->OnExecute) {
    bool handled = false;
    FActionList->OnExecute(this, handled);
    if (handled) return true;
  }
  return TBasicAction::Execute();
}

void TAction::SetActionList(TActionList* AList) {
  if (AList == FActionList) return;
  if (FActionList) {
    auto& v = FActionList->FActions;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
  }
  FActionList = AList;
  if (AList) AList->FActions.push_back(this);
}

TActionList::TActionList(TComponent* AOwner) : TComponent(AOwner) { AllLists().push_back(this); }

TActionList::~TActionList() {
  // Actions may outlive their list; without this, their destructor would reach into the freed
  // FActions.
  for (TAction* a : FActions) a->FActionList = nullptr;
  auto& all = AllLists();
  all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

bool TActionList::IsShortCut(TShortCut S) {
  if (!S) return false;
  for (TAction* a : std::vector<TAction*>(FActions))
    if (a->ShortCut == S && a->Enabled() && a->Visible()) {
      // The first match ends the search, and its Execute result is not looked at.
      a->Execute();
      return true;
    }
  return false;
}

void TActionList::UpdateActions() {
  for (TAction* a : std::vector<TAction*>(FActions)) {
    if (OnUpdate) {
      bool handled = false;
      OnUpdate(a, handled);
      if (handled) continue;
    }
    a->Update();
  }
}

void TActionList::UpdateAll() {
  for (TActionList* l : std::vector<TActionList*>(AllLists())) Guarded(l, [l] { l->UpdateActions(); });
}
