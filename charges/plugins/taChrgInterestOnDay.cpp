/*
 * Lets the payment details window get interest for a day: the hook stores the window's parameters,
 * then runs the plugin with iteration 1, which skips the prompt. A failed run gives no value.
 */
#include "charges/plugins/taChrgInterestOnDay.h"

#include "charges/ledger/taChrgPaymentsDetails.h"
#include "charges/plugins/taPluginRunner.h"

void InstallChargeInterestOnDayHook() {
  ChargeInterestOnDayHook = [](int APluginID, const QString& AFixedPart,
                               const QString& AParams) -> std::optional<QString> {
    // A run past the first reuses the remembered parameters: these.
    LastPluginParams() = AParams;
    QString amount;
    if (!TOOL_RunPlugin(1, APluginID, 0, AFixedPart, QString(), -1, amount)) return std::nullopt;
    return amount;
  };
}

void UninstallChargeInterestOnDayHook() { ChargeInterestOnDayHook = nullptr; }
