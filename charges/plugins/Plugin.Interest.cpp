/*
 * Builds a dated sequence of rate, minimum and remaining principal, then adds up the interest of a
 * period by walking that sequence backwards from the end date. BuildInterestTimeline has to run
 * first, since ComputeInterest relies on its date order. Sums stay exact in wide integers over one
 * common denominator and are rounded once at the end.
 */
#include "charges/plugins/Plugin.Interest.h"

#include <algorithm>

namespace {

using TWide = __int128;

// The sums are kept as numerators over 365 × 100 × 10^8: a yearly percent
// term n × rate × principal (both in 1/10000) is then exact.
constexpr TWide KDenominator = TWide(365) * 100 * 100000000;

// 30 days at 7.3 percent on 1000.00 give 30 × 73000 × 10^7 = 2.19 × 10^13, which over KDenominator
// is 6.00. An overpaid principal below zero earns nothing; a negative rate is charged per day
// whatever the principal is.
TWide Term(const TInterestEntry& AEntry, qint64 ADays) {
  const qint64 rate = AEntry.Rate.Units();
  if (rate >= 0) {
    const qint64 principal = std::max<qint64>(AEntry.Principal.Units(), 0);
    return TWide(ADays) * rate * principal;
  }
  return TWide(ADays) * (-TWide(rate)) * (KDenominator / 10000);
}

}  // namespace

std::vector<TInterestEntry> BuildInterestTimeline(std::vector<TInterestRate> ARates, TChargeAmount APrincipal,
                                                  const std::vector<TInterestPayment>& APayments) {
  std::vector<TInterestEntry> timeline;
  if (ARates.empty()) return timeline;
  std::stable_sort(ARates.begin(), ARates.end(),
                   [](const TInterestRate& A, const TInterestRate& B) { return A.Date < B.Date; });
  struct TEvent {
    QDate Date;
    bool Payment;
    std::size_t Index;
  };
  std::vector<TEvent> events;
  for (std::size_t i = 0; i < ARates.size(); ++i) events.push_back({ARates[i].Date, false, i});
  for (std::size_t i = 0; i < APayments.size(); ++i) events.push_back({APayments[i].Date, true, i});
  std::stable_sort(events.begin(), events.end(), [](const TEvent& A, const TEvent& B) {
    if (A.Date != B.Date) return A.Date < B.Date;
    // A new rate comes before a payment of the same day, so the payment's entry already carries
    // it.
    return !A.Payment && B.Payment;
  });
  TChargeAmount rate = ARates.front().Rate, minimum = ARates.front().Minimum, principal = APrincipal;
  // A payment without a date lowers the principal from the next dated
  // payment on: no period can be said to follow it.
  TChargeAmount undated;
  for (const TEvent& e : events) {
    if (e.Payment && !e.Date.isValid()) {
      undated += APayments[e.Index].Amount;
      continue;
    }
    if (e.Payment) {
      // With 1000 due, an undated 100 and a dated 200, the principal is 700 from the dated payment
      // on.
      principal -= APayments[e.Index].Amount + undated;
      undated = TChargeAmount();
    } else {
      rate = ARates[e.Index].Rate;
      minimum = ARates[e.Index].Minimum;
    }
    timeline.push_back({e.Date, rate, minimum, principal});
  }
  return timeline;
}

TInterestResult ComputeInterest(const std::vector<TInterestEntry>& ATimeline, QDate AStart, QDate AEnd) {
  TInterestResult result;
  if (!AStart.isValid() || !AEnd.isValid() || AEnd <= AStart || ATimeline.empty()) return result;
  int i = int(ATimeline.size()) - 1;
  while (i >= 0 && ATimeline[i].Date.isValid() && ATimeline[i].Date > AEnd) --i;
  if (i < 0) return result;
  QDate cursor = AEnd;
  TWide sum = 0;
  qint64 days = 0;
  while (i >= 0 && ATimeline[i].Date.isValid() && ATimeline[i].Date > AStart) {
    // Of several entries on one date the last one takes the days; the others get n = 0.
    const qint64 n = ATimeline[i].Date.daysTo(cursor);
    days += n;
    sum += Term(ATimeline[i], n);
    cursor = ATimeline[i].Date;
    --i;
  }
  // When the first entry lies after AStart, i is -1: that entry's minimum still applies, but the
  // days before it are not added.
  const TInterestEntry& inForce = ATimeline[std::max(i, 0)];
  if (i >= 0) {
    const qint64 n = AStart.daysTo(cursor);
    days += n;
    sum += Term(ATimeline[i], n);
  }
  result.Days = int(days);
  const TWide minimum = TWide(inForce.Minimum.Units()) * (KDenominator / 10000);
  // Days stays filled although the amount is 0.
  if (sum < minimum) return result;
  // To the cent, halves to even.
  const TWide scaled = sum * 100;
  // No term is negative, so rounding only has to go up: 0.125 gives 12 cents, 0.135 gives 14.
  TWide cents = scaled / KDenominator;
  const TWide rest = scaled % KDenominator;
  if (2 * rest > KDenominator || (2 * rest == KDenominator && (cents % 2) != 0)) ++cents;
  result.Amount = TChargeAmount::FromUnits(qint64(cents) * 100);
  return result;
}
