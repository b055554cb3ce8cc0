/*
 * GetNext joins the current parts into the code it returns, then advances the shared TFormatData
 * in place, so the pattern itself holds the position between calls.
 */
#include "foundation/tools/Tools.Generator.h"

#include "foundation/tools/Tools.Convert.h"
#include "platform/core/SysUtils.h"

namespace {
constexpr int PartCount = 6;
constexpr int DigitCount = 36;  // "0" to "9" and "A" to "Z"
}  // namespace

QString TUnitCodeGenerator::GetNext() {
  if (!FFormatData || FFormatData->values.size() < PartCount || FFormatData->params.size() < PartCount)
    throw EArgumentOutOfRangeException(
        QStringLiteral("Wzorzec kodu zajęć musi mieć %1 części.").arg(PartCount));
  QStringList& values = FFormatData->values;
  QString code;
  for (int i = 0; i < PartCount; ++i) code += values.at(i);
  if (FExhausted)
    throw EInvalidOperation(
        QStringLiteral("Wyczerpano kody zajęć wzorca \"%1\": licznik przekroczył \"Z\".").arg(code));

  // Parts count independently, with no carry into a neighbour. A part of value 35 gives next = 36,
  // which only sets FExhausted: the code joined above is still returned.
  for (int i = 0; i < PartCount; ++i) {
    if (FFormatData->params.at(i) != TFormatOptions::foAutoInc) continue;
    const int next = TConvert::AlphaToInt(values.at(i)) + 1;
    if (next >= DigitCount) {
      FExhausted = true;  // the part keeps its last digit
      continue;
    }
    values[i] = TConvert::IntToAlpha(next);
  }
  return code;
}
