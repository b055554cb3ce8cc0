// Arbitrary expressions through the node parser, the calculator (parse,
// calculate, reset, calculate) and the condition of IF and WHILE, over a
// store with a text, a list and a dictionary. Only the calculator's own
// fallbacks may answer; the wrong argument count of a text function is the
// one exception a translation may raise.

#include "foundation/sql/Core.DB.h"
#include "printouts/engine/MainScript.h"
#include "printouts/engine/VariableCUBE.h"
#include "tests/fuzz/QuietMessages.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  static TVariableCUBE& store = [] () -> TVariableCUBE& {
    InstallQuietMessages();
    TDatabase::SetDriver(CreateDriverForIniValue(0));
    TVariableCUBE& s = VariableCUBE();
    s.AddVariableString("A", "10");
    s.AddVariableString("T", "abc");
    s.AddVariableDBList("L", QStringLiteral("1\n2\n3"));
    s.AddVariableDictionary("D", "jeden|dwa", "j|d", "1|2");
    return s;
  }();
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(AData), qsizetype(ASize));

  TNodeParser parser(&store);
  try {
    (void)parser.Parse(text)->Translate();
  } catch (const Exception&) {
  }

  TONPCalculator calculator(&store);
  calculator.Parse(text);
  (void)calculator.Representation();
  QString result;
  for (int round = 0; round < 2; ++round) {
    try {
      calculator.Calculate(result);
    } catch (const Exception&) {
    }
    calculator.Reset();
  }

  TMainScript script;
  TExpresionLogical condition(&script);
  if (condition.Parse(text)) {
    (void)condition.CalcResult();
    (void)condition.DebugScript();
  }
  return 0;
}
