/*
 * Picks the integral value in floating point first and only then checks its range and casts.
 * Round, Trunc, Floor and Ceil differ in that first step alone and share ToInt64. RoundTo and
 * SimpleRoundTo scale by a power of ten, round and scale back, while MulDiv stays in integers.
 */
#include "platform/core/RtlMath.h"

#include "platform/core/SysUtils.h"

#include <cmath>

namespace {

// 2^63: the first double outside the 64-bit range.
constexpr double kInt64Limit = 9223372036854775808.0;

qint64 ToInt64(double AIntegral, double AOriginal) {
  // Written as a negation so that NaN, which fails both comparisons, is refused too. The check
  // must come before the cast, which is undefined outside the range.
  if (!(AIntegral >= -kInt64Limit && AIntegral < kInt64Limit))
    throw EInvalidOp(QStringLiteral("Invalid floating point operation: %1 is out of the integer range")
                         .arg(FloatToStr(AOriginal)));
  return static_cast<qint64>(AIntegral);
}

double RoundHalfEven(double AValue) {
  const double f = std::floor(AValue);
  const double diff = AValue - f;
  if (diff > 0.5) return f + 1;
  if (diff < 0.5) return f;
  // A tie: -2.5 has floor -3, which is odd, so the result is -2.
  return std::fmod(f, 2.0) == 0 ? f : f + 1;
}

double PowerOfTen(int ADigit) {
  if (ADigit < -37 || ADigit > 37)
    throw EArgumentOutOfRangeException(QStringLiteral("Rounding digit %1 out of range -37..37").arg(ADigit));
  // The factor is at least 1; the callers multiply or divide by it according to the sign of
  // ADigit.
  return std::pow(10.0, std::abs(ADigit));
}

}  // namespace

qint64 Round(double AValue) { return ToInt64(RoundHalfEven(AValue), AValue); }
qint64 Trunc(double AValue) { return ToInt64(std::trunc(AValue), AValue); }
qint64 Floor(double AValue) { return ToInt64(std::floor(AValue), AValue); }
qint64 Ceil(double AValue) { return ToInt64(std::ceil(AValue), AValue); }

double Int(double AValue) { return std::trunc(AValue); }
double Frac(double AValue) { return AValue - std::trunc(AValue); }

double RoundTo(double AValue, int ADigit) {
  const double factor = PowerOfTen(ADigit);
  if (ADigit < 0) return RoundHalfEven(AValue * factor) / factor;
  return RoundHalfEven(AValue / factor) * factor;
}

double SimpleRoundTo(double AValue, int ADigit) {
  const double factor = PowerOfTen(ADigit);
  // Adding a half before floor sends ties upward; 25 at digit 1 gives 30 here but 20 in RoundTo.
  if (ADigit < 0) return std::floor(AValue * factor + 0.5) / factor;
  return std::floor(AValue / factor + 0.5) * factor;
}

int MulDiv(int ANumber, int ANumerator, int ADenominator) {
  if (ADenominator == 0) return -1;
  const qint64 product = qint64(ANumber) * qint64(ANumerator);
  const bool negative = (product < 0) != (ADenominator < 0);
  const quint64 p = product < 0 ? quint64(0) - quint64(product) : quint64(product);
  const quint64 d = ADenominator < 0 ? quint64(0) - quint64(qint64(ADenominator)) : quint64(ADenominator);
  // Half the divisor is added to the magnitude: 7 * 1 / 2 becomes (7 + 1) / 2 = 4, and -7 gives
  // -4.
  const quint64 q = (p + d / 2) / d;
  if (q > (negative ? quint64(2147483648u) : quint64(2147483647u))) return -1;
  return negative ? int(-qint64(q)) : int(q);
}

bool SameValue(double A, double B, double AEpsilon) {
  if (AEpsilon == 0) AEpsilon = std::max(std::min(std::fabs(A), std::fabs(B)) * 1e-12, 1e-12);
  return A > B ? (A - B) <= AEpsilon : (B - A) <= AEpsilon;
}

bool IsZero(double AValue, double AEpsilon) { return std::fabs(AValue) <= (AEpsilon == 0 ? 1e-12 : AEpsilon); }
