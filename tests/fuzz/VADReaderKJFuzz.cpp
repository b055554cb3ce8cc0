// Arbitrary bytes through the "zuh" dialect's reader: it reads the file or
// raises with nothing kept, and every position it keeps has a day that
// exists and an amount that reads back.

#include "charges/bank/Gateway.C.VAD.h"
#include "platform/core/SysUtils.h"

#include <QDate>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  const QStringList lines = VADFileLines(QByteArray(reinterpret_cast<const char*>(AData), qsizetype(ASize)));
  TSPMReaderKJ reader(QStringLiteral("1234"));
  try {
    reader.Read(lines);
  } catch (const Exception&) {
    if (reader.Count() != 0) std::abort();
    return 0;
  }
  if (reader.Count() != lines.size() - 1) std::abort();
  while (reader.HasNext()) {
    const TSPMData* d = reader.Next();
    if (!d || !QDate::fromString(d->PositionDate, QStringLiteral("yyyy-MM-dd")).isValid()) std::abort();
    if (!TChargeAmount::Parse(d->Amount) || d->FromName.size() > 150 || d->FKSource.size() > 20) std::abort();
    (void)d->GetDecodedChargeType();
    (void)d->GetAccountID();
  }
  if (reader.Next() != nullptr) std::abort();
  return 0;
}
