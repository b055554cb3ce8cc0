#pragma once
// Function 2 of the plugins: interest and contractual penalties of one base
// charge or one amount, computed day by day over the rate table of the
// interest type's plugin, and, in mode "1", added as an interest charge
// linked to its base charge in one transaction.

#include "charges/plugins/Plugin.Interest.h"

#include <QString>

// The rate rows of ATable and the payments of the base charge (when its ID
// is positive) as the timeline of principal AP; false (after the message)
// when the table has no rows or a read failed.
bool LoadInterestTimeline(const QString& ATable, TChargeAmount AP, int ABaseID, std::vector<TInterestEntry>& ATimeline);

// Fields: amount or "all", mode, base charge ID, existing interest charge
// ID, payer kind, payer IDs, start, end. Mode "0" gives the interest of the
// amount over the period (4 decimals, "."); mode "1" adds the amount as the
// interest charge of the base charge and links it.
bool PluginInterest(const QString& AParams, QString& AAmount);

// Adds (or, with AExistingID positive, rewrites) the interest charge of the
// base charge and links the base charge to it, in one transaction. The new
// charge's ID, "-3" for a zero interest (nothing written, nothing linked),
// "-1" on a failure (nothing kept).
QString SaveInterestCharge(int AExistingID, int ABaseID, TChargeAmount AInterest);
