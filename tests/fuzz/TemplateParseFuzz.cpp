// Arbitrary template texts through the whole front end: preparation, the
// parse with the header-tag recogniser, the text form of the tree and the
// variable list. Each must return; nothing may overflow the stack or hang.

#include "printouts/engine/MainScript.h"
#include "tests/fuzz/QuietMessages.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  InstallQuietMessages();
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(AData), qsizetype(ASize));
  for (const bool warnings : {true, false}) {
    TMainScript script;
    script.ShowWarnings = warnings;
    script.OnParseInstruction = [](TInstruction& AInstruction, bool& ARecognized) {
      ARecognized = TTagParser::CheckTag(AInstruction);
    };
    if (script.PrepareForParsing(text)) script.Parse();
    (void)script.DebugScript();
    QStringList names;
    script.FindVariables(names);
  }
  return 0;
}
