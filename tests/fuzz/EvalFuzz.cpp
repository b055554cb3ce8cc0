// Arbitrary text through the expression evaluator: infix, postfix and back.
// Every failure must be an Exception with a message.

#include "foundation/tools/Tools.Eval.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  static TEval eval;
  const QString text = QString::fromLatin1(reinterpret_cast<const char*>(AData), qsizetype(ASize));
  try {
    eval.SetExpression(text);
    // A single result is a number whose text reads back as the same number.
    const QString result = eval.EvalResult();
    Eval::TFloat value = 0, back = 0;
    if (!result.isEmpty() && !result.contains(QLatin1Char(' '))) {
      if (!TEval::TextFloat(result, value)) std::abort();
      const QString text = TEval::FloatText(value);
      if (!TEval::TextFloat(text, back) || TEval::FloatText(back) != text) std::abort();
    }
  } catch (const Exception& e) {
    if (e.Message().isEmpty()) std::abort();
  }
  try {
    eval.SetPostfixExpression(text);
  } catch (const Exception& e) {
    if (e.Message().isEmpty()) std::abort();
  }
  return 0;
}
