// Arbitrary bytes through the result files' line readers: the CEM header
// and data lines, the KReM lines and codes, decoded as either file is.
// A CEM line read is a number above 0 with points of 0 or more; a KReM
// pair has a code and finite points; a code searched for holds no "%".

#include "recruitment/registrations/taRegImports.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  if (ASize == 0) return 0;
  const QString text = DecodeKremFile(QByteArray(reinterpret_cast<const char*>(AData) + 1, qsizetype(ASize - 1)));
  const QStringList lines = text.split(u'\n');
  TCemFormat format;
  if (CemFormat(lines.first(), format)) {
    for (const QString& l : lines.mid(1)) {
      TCemLine line;
      QString reason;
      const bool ok = ParseCemLine(l, format, line, reason);
      if (ok && !line.Empty && (line.Number <= 0 || !(line.Points >= 0) || !std::isfinite(line.Points))) std::abort();
      if (!ok && reason.isEmpty()) std::abort();
    }
  }
  for (const QString& l : lines) {
    const TKremLine line = ParseKremLine(l);
    for (const auto& [code, points] : line.Pairs) {
      if (code.isEmpty() || !std::isfinite(points)) std::abort();
      if (KremCode(code, AData[0] & 1).contains(u'%')) std::abort();
    }
    if (line.Skipped < 0) std::abort();
  }
  return 0;
}
