#pragma once
// The interest plugin run of the payment details window: the parameters are
// the window's (a charge and a day), never asked of the user.

void InstallChargeInterestOnDayHook();
void UninstallChargeInterestOnDayHook();
