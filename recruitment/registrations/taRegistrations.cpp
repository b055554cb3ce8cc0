#include "recruitment/registrations/taRegistrations.h"

#include "recruitment/registrations/taRegFormE.h"
#include "recruitment/registrations/taRegList.h"

void InstallRegistrations() {
  RegisterRegListWindow();
  RegListEditHook = ShowRegFormE;
}
