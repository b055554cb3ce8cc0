// The cost of masking secrets in log lines: every line a logger writes goes
// through MaskLogSecrets, replies of a few hundred kilobytes included.
#include "foundation/utils/Logger.Logger.h"
#include "foundation/tools/Tools.Security.h"

#include <benchmark/benchmark.h>

namespace {

// Times MaskLogSecrets on texts built before the timed loop. The plain and the keyed reply come
// from the same builder with the same row counts, so they differ only in the key fields; the third
// case masks one short UPDATE statement holding a single key.
QString Reply(int ARows, bool AWithKeys) {
  QString reply = QStringLiteral("OK{#}");
  for (int i = 0; i < ARows; ++i) {
    // The day stays one digit: row 8 gives 2024-01-09 and row 9 starts again at 2024-01-01.
    reply += QStringLiteral("%1{#}Kowalski{#}Jan{#}2024-01-0%2{#}").arg(i).arg(i % 9 + 1);
    if (AWithKeys) reply += MakePasswordKey(QStringLiteral("x")) + QStringLiteral("{#}");
    reply += QStringLiteral("{|}");
  }
  return reply + QStringLiteral("NONEXT{#}");
}

void BM_PlainReply(benchmark::State& state) {
  const QString reply = Reply(static_cast<int>(state.range(0)), false);
  for (auto _ : state) benchmark::DoNotOptimize(MaskLogSecrets(reply));
  // QString::size counts UTF-16 units of two bytes each, hence the doubling.
  state.SetBytesProcessed(state.iterations() * reply.size() * 2);
}
BENCHMARK(BM_PlainReply)->Arg(10)->Arg(10000);

void BM_ReplyWithKeys(benchmark::State& state) {
  const QString reply = Reply(static_cast<int>(state.range(0)), true);
  for (auto _ : state) benchmark::DoNotOptimize(MaskLogSecrets(reply));
  state.SetBytesProcessed(state.iterations() * reply.size() * 2);
}
BENCHMARK(BM_ReplyWithKeys)->Arg(10)->Arg(10000);

void BM_UpdateStatement(benchmark::State& state) {
  const QString sql = QStringLiteral("02{#}UPDATE G_USERS SET PASSKEY='%1', PASS_LAST_MODIF='now' WHERE CODE='5'")
                          .arg(MakePasswordKey(QStringLiteral("x")));
  for (auto _ : state) benchmark::DoNotOptimize(MaskLogSecrets(sql));
}
BENCHMARK(BM_UpdateStatement);

}  // namespace
