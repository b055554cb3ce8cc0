#include "recruitment/registrations/taRegistrations.h"

#include "recruitment/registrations/taRegFormE.h"
#include "recruitment/registrations/taRegList.h"
#include "recruitment/registrations/taRegOpers.h"

void InstallRegistrations() {
  RegisterRegListWindow();
  RegListEditHook = ShowRegFormE;
  RegListOperationsHook = AttachRegOperations;
}
