// Taking a large reply apart: the envelope (with inflation) and the readers
// that cut it row by row and field by field.

#include "foundation/link/DbAP.h"
#include "foundation/link/DbAP_Frame.h"
#include "platform/core/CodePages.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

namespace {

// Builds an uncompressed reply body: a status, ARows rows, then an end marker. Each row holds six
// fields, each closed by {#}, and ends with {|}; the single arg(r) fills all three %1 places, so
// row 7 starts 7{#}1{#}A7{#}.
QString Rows(int ARows) {
  QString body = QStringLiteral("OK{#}");
  for (int r = 0; r < ARows; ++r)
    body += QStringLiteral("%1{#}1{#}A%1{#}Kowalska{#}Zofia{#}z%1@uczelnia.pl{#}{|}").arg(r);
  return body + QStringLiteral("NONEXT{#}");
}

QByteArray Packed(const QByteArray& AData) {
  // Worst-case size, so compress2 has room for any input; the call then overwrites it with the
  // length actually written.
  uLongf size = compressBound(uLong(AData.size()));
  QByteArray out(qsizetype(size), '\0');
  compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(AData.constData()),
            uLong(AData.size()), Z_DEFAULT_COMPRESSION);
  // Drops the unused zero bytes, which would otherwise trail the compressed stream.
  out.resize(qsizetype(size));
  return out;
}

void BM_SplitCompressedReply(benchmark::State& AState) {
  // Built before the loop, so generating and compressing the rows stays out of the measured time.
  const QByteArray raw = "1{#}2026-12-15 10:00:00{#}{#}" + Packed(ToAnsi(Rows(int(AState.range(0)))));
  for (auto _ : AState) benchmark::DoNotOptimize(APFrame::SplitReply(raw, true, true));
}
BENCHMARK(BM_SplitCompressedReply)->Arg(150)->Arg(5000);

void BM_CutRowsAndFields(benchmark::State& AState) {
  const QString reply = Rows(int(AState.range(0)));
  for (auto _ : AState) {
    // Cutting consumes the text, so each iteration starts from the full reply.
    QString text = reply, row, field;
    AP::IsResultOK(text);
    for (;;) {
      AP::CutToSeparator(text, row, QStringLiteral("{|}"));
      // The only way out of the loop: an empty row merely skips the field loop and the next row is
      // cut.
      if (row == QLatin1String("{|}")) break;
      while (!row.isEmpty()) {
        AP::CutFirstField(row, field);
        if (field == QLatin1String("{#}")) break;
      }
    }
    benchmark::DoNotOptimize(field);
  }
}
BENCHMARK(BM_CutRowsAndFields)->Arg(150)->Arg(5000);

}  // namespace
