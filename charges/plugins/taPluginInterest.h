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

// The runs over many charges: every interest-earning charge of the payers
// (AWho empty: of everybody) paid in the period, mode "0" computed, mode
// "1" charged (each charge with its link in one transaction; what earlier
// charges added stays on a failure), or, mode "2", the arrears up to ADay;
// then the printout of type "2", subtype 7 or 8, of the lines collected.
// The result of the last charge processed.
class TComponent;
bool PluginInterestOverCharges(const QString& AMode, const QString& AWho, const QString& AWhoIDs, QDate AStart,
                               QDate AEnd, QDate ADay, const QString& ATable, TComponent* AOwner);

// Adds (or, with AExistingID positive, rewrites) the interest charge of the
// base charge and links the base charge to it, in one transaction. The new
// charge's ID, "-3" for a zero interest (nothing written, nothing linked),
// "-1" on a failure (nothing kept).
QString SaveInterestCharge(int AExistingID, int ABaseID, TChargeAmount AInterest);
