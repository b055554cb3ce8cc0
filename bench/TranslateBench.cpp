// The cost of translating a template row: a printout translates the same
// references once per row of its lists, thousands of times, through the
// store's two caches.
#include "printouts/engine/VariableCUBE.h"

#include <benchmark/benchmark.h>

namespace {

void BM_TranslateRowOverList(benchmark::State& state) {
  TVariableCUBE store;
  const int rows = static_cast<int>(state.range(0));
  QString names, marks;
  for (int i = 0; i < rows; ++i) {
    names += QStringLiteral("Kowalski %1\r\n").arg(i);
    marks += QStringLiteral("%1,5\r\n").arg(i % 5 + 1);
  }
  store.AddVariableDBList(QStringLiteral("NAZWISKO"), names);
  store.AddVariableDBList(QStringLiteral("OCENA"), marks);
  store.AddVariableDictionary(QStringLiteral("PDIC_OCENY"), QStringLiteral("dst|db|bdb"), QStringLiteral("3|4|5"),
                              QStringLiteral("3|4|5"));
  store.AddVariableString(QStringLiteral("TYTUL"), QStringLiteral("Lista ocen"));
  const QString row = QStringLiteral("$TYTUL: $NAZWISKO ($OCENA) $PDIC_OCENY[NME^4] @TYTUL");
  for (auto _ : state) {
    TVariable* a = store.FindVariable(QStringLiteral("NAZWISKO"));
    TVariable* b = store.FindVariable(QStringLiteral("OCENA"));
    a->Reset();
    b->Reset();
    do {
      QString text = row;
      store.TranslateAll(text);
      benchmark::DoNotOptimize(text);
      b->Iterate();
    } while (a->Iterate());
  }
  state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(BM_TranslateRowOverList)->Arg(100)->Arg(2000);

}  // namespace
