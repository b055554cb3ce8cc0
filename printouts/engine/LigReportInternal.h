#pragma once
// Small helpers shared by the canvas's source files.

#include <QString>
#include <cmath>
#include <limits>

#include "platform/core/RtlMath.h"

namespace ligreport {

// A number from template text with "." or "," as the separator.
inline bool ReadNumber(const QString& AText, double& AValue) {
  QString t = AText.trimmed();
  t.replace(QLatin1Char(','), QLatin1Char('.'));
  bool ok = false;
  const double v = t.toDouble(&ok);
  if (ok && std::isfinite(v)) AValue = v;
  return ok && std::isfinite(v);
}

// Rounded to whole pixels, saturated at the integer range.
inline int RoundSat(double AValue) {
  if (std::isnan(AValue)) return 0;
  if (AValue >= double(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  if (AValue <= double(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  return int(Round(AValue));
}

}  // namespace ligreport
