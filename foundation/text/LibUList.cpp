/*
 * Appends numbers to a list in two forms at once, so an item can be read as a 32-bit integer or as
 * a double whichever way it was added.
 */
#include "foundation/text/LibUList.h"

#include <cmath>
#include <limits>

namespace {

qint32 TruncClamped(double AValue) {
  if (std::isnan(AValue)) return 0;
  constexpr double lo = std::numeric_limits<qint32>::min(), hi = std::numeric_limits<qint32>::max();
  // The limits are tested before the cast, because converting a double outside the qint32 range is
  // undefined behaviour.
  if (AValue <= lo) return std::numeric_limits<qint32>::min();
  if (AValue >= hi) return std::numeric_limits<qint32>::max();
  return qint32(std::trunc(AValue));
}

}  // namespace

void TUList::Add(int AValue) { FItems.push_back({AValue, double(AValue), TUItemKind::ikInteger}); }

void TUList::Add(double AValue) { FItems.push_back({TruncClamped(AValue), AValue, TUItemKind::ikDouble}); }

void TUList::AddDate(TDateTime AValue) {
  FItems.push_back({TruncClamped(AValue.Value()), AValue.Value(), TUItemKind::ikDateTime});
}

void TUList::AddDT(TDateTime AValue) { AddDate(AValue); }
