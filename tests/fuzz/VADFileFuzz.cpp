// Arbitrary bytes as a mass-payment file of a window dialect (the first
// byte picks the configured one): the file reads or is refused whole, and
// what it reads holds days that exist and positions numbered from 1.

#include "charges/bank/Gateway.C.VAD.h"

#include <QDate>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  if (ASize == 0) return 0;
  static const char* const modes[] = {"", "xr", "oq", "bq", "vx", "dq", "yb", "tz"};
  const QString mode = QString::fromLatin1(modes[AData[0] % 8]);
  const QStringList lines = VADFileLines(QByteArray(reinterpret_cast<const char*>(AData) + 1, qsizetype(ASize - 1)));
  const TVADFile f = ReadVADFile(lines, {mode, QStringLiteral("1234"), QStringLiteral("1235"),
                                         QStringLiteral("/tmp/1234_fuzz.txt")});
  if (!f.Error.isEmpty()) {
    if (!f.Positions.isEmpty() || f.ErrorLine < 0 || f.ErrorLine > lines.size()) std::abort();
    return 0;
  }
  int n = 0;
  for (const TVADPosition& p : f.Positions) {
    if (p.PosNo != ++n || p.LineNo < 1 || p.LineNo > lines.size()) std::abort();
    if (!QDate::fromString(p.PosDate, QStringLiteral("yyyy-MM-dd")).isValid()) std::abort();
    if (p.FromName.size() > 150 || p.Descr.size() > 150 || p.FromAcc.size() > 40 || p.ToAcc.size() > 40) std::abort();
    if (!TChargeAmount::Parse(p.Amount.SQL4())) std::abort();
  }
  return 0;
}
