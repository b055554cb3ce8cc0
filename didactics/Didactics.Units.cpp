#include "didactics/Didactics.Units.h"

#include "didactics/offer/taDidBlocksAE.h"
#include "didactics/offer/taDidBlocksList.h"
#include "didactics/offer/taDidOfferAE.h"
#include "didactics/offer/taDidOfferList.h"
#include "didactics/students/taDidStudentsList.h"
#include "shell/main/taMain.h"
#include "shell/startup/Units.h"

void InitializeDidacticsUnit() {
  InstallBlockEditor();
  InstallOfferEditor();
  // After the student register's unit: the didactic list is window kind 1.
  RegisterDidStudentsListWindow();
  RegisterFormKind(DidOfferListFormKind, [](TComponent* AOwner, int) -> TLigForm* {
    return Make<TfrmDidOfferList>(AOwner, false, fsMDIChild);
  });
  RegisterFormKind(DidBlocksListFormKind, [](TComponent* AOwner, int) -> TLigForm* {
    return Make<TfrmDidBlocksList>(AOwner, false, fsMDIChild);
  });
}

void FinalizeDidacticsUnit() {
  BlockEditorHook = nullptr;
  OfferEditorHook = nullptr;
}

void InstallDidacticsUnitHooks() {
  DidacticsUnitInitialize = InitializeDidacticsUnit;
  DidacticsUnitFinalize = FinalizeDidacticsUnit;
}
