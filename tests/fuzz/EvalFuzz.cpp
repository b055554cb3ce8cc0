// Arbitrary text through the expression evaluator: infix, postfix and back.
// Every failure must be an Exception with a message.

#include "foundation/Tools.Eval.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  static TEval eval;
  const QString text = QString::fromLatin1(reinterpret_cast<const char*>(AData), qsizetype(ASize));
  try {
    eval.SetExpression(text);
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
