// Duplicate removal of the unit day manager: N candidate meetings, every one
// offered twice, go into the keyed store. The time per candidate should stay
// flat from 10 000 to 100 000 (the complexity line reports the fit to N).
#include <benchmark/benchmark.h>

#include "middletier/Gateway.D.UnitDay.h"

#include <vector>

namespace {

std::vector<std::unique_ptr<TUnitDay>> Candidates(int ACount) {
  std::vector<std::unique_ptr<TUnitDay>> out;
  out.reserve(size_t(ACount));
  auto teacher = std::make_shared<TTeacher>();
  teacher->Code = "T001";
  for (int i = 0; i < ACount; ++i) {
    auto d = std::make_unique<TUnitDay>();
    d->UnitCode = QStringLiteral("U%1").arg(i % 500);
    d->Semester = 20251;
    d->Teacher = teacher;
    d->Date = EncodeDate(2025, 10, 1) + double(i / 500 % 140);
    d->TimeFrom = EncodeTime(8 + i / 70000, 0, 0, 0);
    d->TimeTo = d->TimeFrom;
    out.push_back(std::move(d));
  }
  return out;
}

void BM_DuplicateRemoval(benchmark::State& AState) {
  const int n = int(AState.range(0));
  const auto candidates = Candidates(n);
  for (auto _ : AState) {
    TUnitDayManager manager;
    for (int pass = 0; pass < 2; ++pass)
      for (const auto& c : candidates) manager.Add(*c);
    if (manager.GetCount() != n) AState.SkipWithError("duplicates were kept");
    benchmark::DoNotOptimize(manager.GetCount());
  }
  AState.SetComplexityN(n);
  AState.SetItemsProcessed(AState.iterations() * int64_t(n) * 2);
}

}  // namespace

BENCHMARK(BM_DuplicateRemoval)->Arg(10000)->Arg(100000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);
