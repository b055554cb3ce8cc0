// Arbitrary text as a field-mapping text: the parser gives items or its
// error, never a comment line's item, a "?" column or a length past a byte.

#include "recruitment/exchange/taEasyExport.h"
#include "tests/fuzz/QuietMessages.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  InstallQuietMessages();
  const QStringList lines =
      QString::fromUtf8(reinterpret_cast<const char*>(AData), qsizetype(ASize)).split(u'\n');
  TtaExportFormater f;
  f.MsCategoriesRead = true;
  if (!f.Load(lines)) {
    if (!f.Items.empty()) std::abort();
    return 0;
  }
  for (const TFormaterItem& it : f.Items) {
    if (it.DBF.isEmpty() || it.Tarvo.isEmpty() || it.DBF.startsWith(u'?') || it.Tarvo.startsWith(u'?')) std::abort();
    if (it.DBF.contains(u' ') || it.Tarvo.contains(u' ')) std::abort();
    if (it.FieldType == fftFloat && it.LenDec == 0) std::abort();
  }
  return 0;
}
