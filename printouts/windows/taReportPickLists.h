#pragma once
// The pick lists a printout header can open (MONIT_PICKLIST) by kind; the
// shell fills the registry after login.

#include <map>
#include <memory>

#include "Components/controls/Picklist.h"

enum TPickListType { ptNull, ptTeacher };
std::map<TPickListType, std::shared_ptr<IPicklist>>& PickLists();
