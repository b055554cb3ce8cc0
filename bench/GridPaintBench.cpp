// Painting a full list window's grid: 1280 x 800 pixels, 35 columns of about
// 20 rows, two anchored columns, texts too wide for their cells, title and
// current-row gradients, drawn through TCanvas into an offscreen image; and
// the repaint after the current row moves one row down at the bottom edge
// (the view scrolls by a row). Beside them, the same cell rectangles and
// texts drawn straight with QPainter and QFontMetrics::elidedText.
//
// Goals: a full paint within twice the direct drawing, under 16 ms a frame.
// Each benchmark reports ms per frame (its time) and the grid's text width
// measurements per frame; compare BM_GridFullPaint with BM_DirectPaint for
// the ratio. Run with --benchmark_repetitions=100
// --benchmark_report_aggregates_only=true for the median of 100.

#include <benchmark/benchmark.h>

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QStringList>
#include <vector>

#include "Components/controls/LigForm.h"
#include "Components/grids/LigGrid.h"
#include "platform/ui/AppHost.h"
#include "platform/ui/UiTest.h"
#include "tests/support/TestEnv.h"

namespace {

constexpr int GridWidth = 1280, GridHeight = 800, Columns = 35, RowHeight = 38, CachedRows = 400;

QString CellText(int ACol, int ARow) {
  static const QStringList words = {"Kowalska", "Nowak-Wiśniewski", "Informatyka stosowana", "Łódź",
                                    "Zażółć gęślą jaźń", "12,50", "Studia stacjonarne pierwszego stopnia"};
  return words[(ACol * 7 + ARow) % words.size()];
}

// A shown window with the grid filled.
struct TGridWindow {
  TLigForm* Form = nullptr;
  TLigGrid* Grid = nullptr;
  TGridWindow() {
    Form = Make<TLigForm>(nullptr);
    Form->SetName(QStringLiteral("frmBench"));
    Form->SetBounds(0, 0, GridWidth, GridHeight);
    Grid = Make<TLigGrid>(Form);
    Grid->SetName(QStringLiteral("gBench"));
    Grid->SetParent(Form);
    Grid->SetBounds(0, 0, GridWidth, GridHeight);
    Grid->SortSchemesEnabled = false;
    QStringList names;
    for (int c = 0; c < Columns; ++c) names << QStringLiteral("C%1").arg(c);
    Grid->SetGridColumns(names.join(QLatin1Char(',')), QString(), QString());
    Grid->SetSimpleMode(true);
    Grid->SetDefaultRowHeight(RowHeight);
    Grid->SetRowCount(Grid->FixedRows() + CachedRows);
    Grid->SetCachedRowsCurrent(CachedRows);
    for (int c = 0; c < Columns; ++c) {
      Grid->SetColWidth(names[c], 30 + (c % 3) * 4);
      for (int r = 0; r < CachedRows; ++r) Grid->SetCell(names[c], Grid->FixedRows() + r, CellText(c, r));
    }
    UiTest::ShowAndWait(Form);
    Grid->AnchorColumn(names[3]);
    Grid->AnchorColumn(names[5]);
    Grid->SetFocus();
    UiTest::Grab(Form);
  }
  ~TGridWindow() { Form->Free(); }
};

void Report(benchmark::State& AState, long long AMeasurements) {
  AState.counters["widths/frame"] =
      benchmark::Counter(double(AMeasurements), benchmark::Counter::kAvgIterations);
}

void BM_GridFullPaint(benchmark::State& AState) {
  TGridWindow w;
  const long long before = GridTextMeasurements;
  for (auto _ : AState) {
    QImage image = UiTest::Grab(w.Grid);
    benchmark::DoNotOptimize(image.constBits());
  }
  Report(AState, GridTextMeasurements - before);
}

void BM_GridRepaintAfterNext(benchmark::State& AState) {
  TGridWindow w;
  TLigGrid* g = w.Grid;
  const int bottom = g->TopGridRow() + g->VisibleRowCount() - 1;
  g->SelectCell(6, bottom);
  const long long before = GridTextMeasurements;
  for (auto _ : AState) {
    if (g->CurrentRow() >= g->FixedRows() + CachedRows - 1) {
      AState.PauseTiming();
      g->SelectCell(6, g->FixedRows());
      g->SelectCell(6, g->TopGridRow() + g->VisibleRowCount() - 1);
      AState.ResumeTiming();
    }
    g->SelectCell(6, g->CurrentRow() + 1);
    QImage image = UiTest::Grab(g);
    benchmark::DoNotOptimize(image.constBits());
  }
  Report(AState, GridTextMeasurements - before);
}

// The same rectangles and texts, no grid: fill, elide, draw.
void BM_DirectPaint(benchmark::State& AState) {
  TGridWindow w;
  TLigGrid* g = w.Grid;
  std::vector<TRect> cells;
  std::vector<QString> texts;
  for (int c = 0; c < g->ColCount(); ++c)
    for (int r = 0; r < g->TopGridRow() + g->VisibleRowCount(); ++r) {
      if (r > 0 && r < g->TopGridRow()) continue;
      cells.push_back(g->CellRect(c, r));
      texts.push_back(c == 0 ? QString() : CellText(c, r));
    }
  QFont font(g->Font().Name());
  font.setPixelSize(std::abs(g->Font().Height()));
  long long measurements = 0;
  for (auto _ : AState) {
    QImage image(GridWidth, GridHeight, QImage::Format_RGB32);
    QPainter p(&image);
    p.setFont(font);
    const QFontMetrics fm(font);
    for (size_t i = 0; i < cells.size(); ++i) {
      const TRect& r = cells[i];
      const QRect q(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
      p.fillRect(q, QColor(0xF5, 0xF8, 0xED));
      p.setPen(Qt::black);
      p.drawText(q.adjusted(3, 0, -3, 0), Qt::AlignLeft | Qt::AlignVCenter,
                 fm.elidedText(texts[i], Qt::ElideRight, q.width() - 6));
      ++measurements;
    }
    p.end();
    benchmark::DoNotOptimize(image.constBits());
  }
  Report(AState, measurements);
}

BENCHMARK(BM_GridFullPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridRepaintAfterNext)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DirectPaint)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  TestEnv::Prepare();
  return RunQtApplication(argc, argv, [&] {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
  });
}
