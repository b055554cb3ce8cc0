#pragma once
// Interest on late payments and contractual penalties, day by day: the
// timeline of one base charge (the rate rows with the principal left after
// each payment) and the interest over a period, in exact decimals rounded
// once to the cent.

#include "shell/tools/taTools_Charges.h"

#include <QDate>
#include <optional>
#include <vector>

// A row of the rate table: PROCENT (a yearly rate in percent, or, negative,
// an amount per day), DATA, MIN_AMOUNT.
struct TInterestRate {
  QDate Date;
  TChargeAmount Rate, Minimum;
};

// A payment of the base charge on the date of its statement position (a
// null date when it has none).
struct TInterestPayment {
  QDate Date;
  TChargeAmount Amount;
};

// One date of the timeline: what is in force from it on.
struct TInterestEntry {
  QDate Date;
  TChargeAmount Rate, Minimum, Principal;
};

// The rate rows (any order) and the payments (in their order) as one
// timeline sorted by date; at an equal date rate rows come first, then the
// payments in their order. A payment takes the rate and minimum in force,
// a rate row the principal left; a payment without a date lowers it from
// the next dated payment on. Empty without rate rows.
std::vector<TInterestEntry> BuildInterestTimeline(std::vector<TInterestRate> ARates, TChargeAmount APrincipal,
                                                  const std::vector<TInterestPayment>& APayments);

struct TInterestResult {
  TChargeAmount Amount;  // whole cents
  int Days = 0;
};

// The interest from AStart to AEnd: each day at the entry in force, days
// before the first entry earn nothing; 0 when it stays below the minimum in
// force at the start, else the sum to the cent, halves to even.
TInterestResult ComputeInterest(const std::vector<TInterestEntry>& ATimeline, QDate AStart, QDate AEnd);
