#pragma once
// Rounding and small arithmetic helpers with the runtime's rules: Round goes
// to the nearest integer with halves to the even neighbour, Trunc toward zero.
// Use these instead of ad-hoc casts.

#include <QtGlobal>

// Nearest integer, halves to the even neighbour (2.5 -> 2, 3.5 -> 4,
// -2.5 -> -2). NaN, infinities and values outside the 64-bit range raise
// EInvalidOp.
qint64 Round(double AValue);
// Toward zero; the same range rule.
qint64 Trunc(double AValue);
// Toward minus and plus infinity; the same range rule.
qint64 Floor(double AValue);
qint64 Ceil(double AValue);
// The integer part as a double (toward zero) and the rest with the sign of AValue.
double Int(double AValue);
double Frac(double AValue);

// AValue rounded to the power of ten 10^ADigit (ADigit -2 keeps two
// decimals, 3 rounds to thousands), halves to the even neighbour.
// ADigit outside -37..37 raises EArgumentOutOfRangeException.
double RoundTo(double AValue, int ADigit);
// The same with halves rounded up (toward plus infinity): 1.235 -> 1.24,
// -1.235 -> -1.23.
double SimpleRoundTo(double AValue, int ADigit = -2);

// ANumber * ANumerator / ADenominator with a 64-bit product, rounded half
// away from zero; -1 when ADenominator is 0 or the result leaves the 32-bit range.
int MulDiv(int ANumber, int ANumerator, int ADenominator);

// Equal within AEpsilon; an AEpsilon of 0 means 1E-12 scaled by the smaller magnitude (at least 1E-12).
bool SameValue(double A, double B, double AEpsilon = 0);
bool IsZero(double AValue, double AEpsilon = 0);
