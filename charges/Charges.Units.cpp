/*
 * Connects the fees code to the rest of the program through function pointers and registration
 * calls. InstallChargesUnitHooks only stores the two entry points; when the shell calls the first,
 * InitializeChargesUnit fills the hooks and registers windows, editors and gateways.
 * FinalizeChargesUnit clears hooks and uninstalls, largely in the opposite order, with the history
 * hooks last.
 */
#include "charges/Charges.Units.h"

#include "charges/bank/taChrgOrphanChargeResolve.h"
#include "charges/reports/taChargesGeneratePK.h"
#include "charges/reports/taChargesPKList.h"
#include "charges/reports/taMonitChrg.h"
#include "charges/bank/Gateway.C.BankReport.h"
#include "charges/bank/taBanks.h"
#include "charges/bank/taChargesBankReportAE.h"
#include "charges/bank/taChargesBankReports.h"
#include "charges/bank/taChargesBankReportsView.h"
#include "charges/bank/taFinAccounts.h"
#include "charges/bank/taFrameBankAccount.h"
#include "charges/bank/taPersonalAccounts.h"
#include "charges/bank/taStudentAccountFrames.h"
#include "charges/ledger/Charge.Details.h"
#include "charges/ledger/Charge.History.h"
#include "charges/ledger/taChargesChargeAE.h"
#include "charges/ledger/taChargesDetailedList.h"
#include "charges/ledger/taChrgEditEntity.h"
#include "charges/ledger/taChrgPayMethInfo.h"
#include "charges/ledger/taChrgPaymentsDetails.h"
#include "charges/ledger/taChargesMainList.h"
#include "charges/reports/taStatsCustom.h"
#include "charges/ledger/taFirms.h"
#include "middletier/MiddleTier.Functions.h"
#include "shell/startup/Units.h"
#include "shell/tools/taTools_Charges.h"

namespace {

// The shell's routines learn a failure from false; a history insert that
// failed has been reported by the link already.
template <typename F>
bool Kept(F AKeep) {
  // Only Exception and what derives from it becomes false; anything else thrown passes on to the
  // shell.
  try {
    return AKeep();
  } catch (const Exception&) {
    return false;
  }
}

}  // namespace

void InitializeChargesUnit() {
  ChargeHistorySaveByIDHook = [](int AChargeID) {
    // GetInstance() is called when the hook runs, not when it is installed, so the installation
    // itself doesn't touch the history object.
    return Kept([&] { return TChargeHistory::GetInstance().SaveByID(AChargeID); });
  };
  ChargeHistorySaveByRecordHook = [](TDbRecord& ARecord) {
    return Kept([&] { return TChargeHistory::GetInstance().SaveByRecord(ARecord); });
  };
  TFunctions::ChargeDetailsFactory = MakeChargeDetails;
  ChargesListDateRangeHook = ChargesListDateRange;
  ChargesGusStatisticsHook = ShowGusStatistics;
  RegisterChargesMainListWindow();
  RegisterBanksWindow();
  RegisterBankReportsWindow();
  RegisterBankRepViewWindow();
  RegisterPKListWindow();
  RegisterGeneratePKWindow();
  RegisterFirmsWindows();
  RegisterFinAccountsWindow();
  RegisterPersonalAccountsWindows();
  InstallStudentAccountFrames();
  InstallChargeEditor();
  InstallChargesDetailedList();
  InstallChrgPaymentsDetails();
  InstallChrgPayMethInfo();
  InstallChrgEditEntity();
  InstallBankReportGateway();
  InstallBankReportEditors();
  InstallOrphanChargeResolve();
  InstallMonitChrgWindow();
}

void FinalizeChargesUnit() {
  // Cleared before the uninstall calls, so a call through this hook can't start a report while its
  // side is being taken down.
  ChargesGusStatisticsHook = nullptr;
  UninstallMonitChrgWindow();
  UninstallOrphanChargeResolve();
  UninstallBankReportEditors();
  UninstallBankReportGateway();
  UninstallChrgEditEntity();
  UninstallChrgPayMethInfo();
  UninstallChrgPaymentsDetails();
  UninstallChargesDetailedList();
  UninstallChargeEditor();
  // InitializeChargesUnit doesn't set this hook by name, but it has to be cleared here with the
  // others.
  AddBankHook = nullptr;
  UnregisterFirmsWindows();
  UnregisterPersonalAccountsWindows();
  UninstallStudentAccountFrames();
  ChargesListDateRangeHook = nullptr;
  TFunctions::ChargeDetailsFactory = nullptr;
  ChargeHistorySaveByRecordHook = nullptr;
  ChargeHistorySaveByIDHook = nullptr;
}

// Has to run before the shell uses the two pointers; nothing is registered until then.
void InstallChargesUnitHooks() {
  ChargesUnitInitialize = InitializeChargesUnit;
  ChargesUnitFinalize = FinalizeChargesUnit;
}
