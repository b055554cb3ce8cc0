// Building a typed dictionary from a read table against appending the same
// entries to a plain vector: the dictionary's build must grow linearly with
// the rows (one code test per row, no map rebuilt per added entry). Compare
// the per-row times of the two sizes and the ratio of the two benchmarks.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "dictionaries/DataModel.Dictionaries.h"
#include "dictionaries/Gateway.Dictionary.Rows.h"
#include "foundation/sql/Core.DB.h"

namespace {

// A read table of ARows standard dictionary rows, as a reply fills it.
std::unique_ptr<TDbTable> ReadTable(int ARows) {
  static bool driver = [] {
    TDatabase::SetDriver(CreateDriverForIniValue(1));
    return true;
  }();
  (void)driver;
  QString body;
  for (int i = 1; i <= ARows; ++i)
    body += QStringLiteral("%1{#}%1{#}Nazwa %1{#}Name %1{#}S%1{#}%2{#}{|}").arg(i).arg(i % 7 ? u'f' : u't');
  body += QStringLiteral("NONEXT");
  auto t = std::make_unique<TDbTable>(QStringLiteral("DIC_BENCH"), QStringLiteral("IDX,CD,NME,NME_EN,SHT,ARC"),
                                      QStringLiteral("CD"), QString(), QString());
  bool noNext = false;
  t->AddRowsFromReply(body, 0, noNext);
  t->FinishRead();
  return t;
}

void BM_BuildDictionary(benchmark::State& AState) {
  auto table = ReadTable(int(AState.range(0)));
  for (auto _ : AState) {
    auto d = FillDictionary<TCustomDictionary>(
        *table, QStringLiteral("DIC_BENCH"),
        [](const TDbTable& t, TBaseDictionaryEntry& e, int) { DictionaryRows::Standard(t, e); });
    benchmark::DoNotOptimize(d->Count());
  }
  AState.SetItemsProcessed(AState.iterations() * AState.range(0));
  AState.SetComplexityN(AState.range(0));
}

void BM_AppendToVector(benchmark::State& AState) {
  auto table = ReadTable(int(AState.range(0)));
  for (auto _ : AState) {
    std::vector<std::unique_ptr<TBaseDictionaryEntry>> entries;
    table->First();
    for (int row = 0; row < table->Count(); ++row, table->NextRow()) {
      auto e = std::make_unique<TBaseDictionaryEntry>();
      DictionaryRows::Standard(*table, *e);
      entries.push_back(std::move(e));
    }
    benchmark::DoNotOptimize(entries.size());
  }
  AState.SetItemsProcessed(AState.iterations() * AState.range(0));
  AState.SetComplexityN(AState.range(0));
}

BENCHMARK(BM_BuildDictionary)->Arg(5000)->Arg(20000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AppendToVector)->Arg(5000)->Arg(20000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

}  // namespace
