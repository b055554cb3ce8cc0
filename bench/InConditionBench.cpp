// IN conditions over 10k and 100k IDs against a plain join of the same
// values: the builder should stay linear and within a small factor of it.

#include "shell/tools/taTools_Grid.h"

#include <benchmark/benchmark.h>

namespace {

QStringList Ids(int ACount) {
  QStringList ids;
  ids.reserve(ACount);
  for (int i = 0; i < ACount; ++i) ids << QString::number(1000000 + i);
  return ids;
}

void BM_MakeInCondition(benchmark::State& AState) {
  const QStringList ids = Ids(int(AState.range(0)));
  QString result;
  for (auto _ : AState) {
    TOOL_MakeInCondition(QStringLiteral("S.ID"), ids, QStringLiteral("'"), result);
    benchmark::DoNotOptimize(result.data());
  }
  AState.SetComplexityN(AState.range(0));
}

void BM_Join(benchmark::State& AState) {
  const QStringList ids = Ids(int(AState.range(0)));
  for (auto _ : AState) {
    QString joined = QStringLiteral("(S.ID IN ('") + ids.join(QStringLiteral("','")) + QStringLiteral("'))");
    benchmark::DoNotOptimize(joined.data());
  }
  AState.SetComplexityN(AState.range(0));
}

}  // namespace

BENCHMARK(BM_MakeInCondition)->Arg(10000)->Arg(100000)->Complexity(benchmark::oN);
BENCHMARK(BM_Join)->Arg(10000)->Arg(100000)->Complexity(benchmark::oN);
