// One day of the timetable planner.
//
// BM_PlannerDay: the planner's grid engine on a shown host form reads Monday
// of the demo's building C (12 rooms, 6 blocks: the row limit of 126 units
// out of 127) through "15", lays the units out in their cells and layers and
// paints the grid into a bitmap; against BM_PlainDay: the bare "15" request
// with the same parameters and a plain painter filling the same rectangles
// with the same texts into the same bitmap. The goal: at most 2 times.
//
// At the end the program prints the ratio of the medians.

#include <benchmark/benchmark.h>

#include <QStringList>
#include <cstdio>
#include <memory>
#include <string>

#include "bench/BenchLink.h"
#include "bench/BenchLogin.h"
#include "bench/BenchRatios.h"
#include "foundation/table/DbTable.h"
#include "middletier/DataModel.D.Unit.h"
#include "middletier/MiddleTier.Functions.h"
#include "middletier/MiddleTier.Functions.Params.h"
#include "platform/ui/AppHost.h"
#include "platform/ui/UiTest.h"
#include "tests/foundation/link/MessageRecorder.h"
#include "tests/support/TestEnv.h"
#include "tests/timetable/GridHost.h"

namespace {

// Times one planner day read and painted by the grid engine against the same request with a plain
// painter. Activate logs in, picks the scheme, reads the day once and keeps its rectangles, texts
// and request parameters. BM_PlannerDay then repeats the read and the painting through the engine,
// while BM_PlainDay sends the kept parameters and draws the kept rectangles. Both size their
// bitmap from the engine's paint box and skip unless exactly 126 units arrive.
class TWorld {
public:
  bool Ready() const { return FProblem.empty(); }
  const std::string& Problem() const { return FProblem; }
  TGridHost* Host() const { return FHost.get(); }
  // Rects and Texts run in parallel: entry i of both describes the same laid-out item, so they
  // must be filled together.
  std::vector<TRect> Rects;
  QStringList Texts;
  TUnitsParams Params;

private:
  friend class TBenchWorlds<TWorld>;
  explicit TWorld(bool) {
    try {
      FServer = &TServerFixture::Get(TServerFixture::TDialect::PostgreSQL);
    } catch (const std::exception& e) {
      FProblem = e.what();
    }
  }
  void Activate() {
    if (!FProblem.empty()) return;
    try {
      FSession = LogInBenchLink(*FServer, true);
      // A refused login comes back as a null session; throwing here sends it down the same path as
      // the other setup failures.
      if (!FSession) throw std::runtime_error("the demo user did not log in");
      FHost = std::make_unique<TGridHost>(true);
      TGPIGrid& g = *FHost->Engine;
      // Must name the same semester as Params.Semester below, or the bare request would read
      // another day's units.
      g.F15Sem = QStringLiteral("20291");
      const TDbTable& t = *g.TimeGrid->FDBTabTGSchemes;
      // The scheme is looked up by its name, and the ID found in that row is what selects it.
      for (int i = 0; i < t.Count(); ++i)
        if (t.GetField(i, QStringLiteral("NAME")).trimmed() == QStringLiteral("Budynek C"))
          g.SchemeComboChange(t.GetField(i, QStringLiteral("ID")).trimmed(), false);
      g.ReadUnits();
      if (g.Columns() != 12 || g.GPIUnits.size() != 126u)
        throw std::runtime_error("the demo day was not read: " + std::to_string(g.Columns()) + " columns, " +
                                 std::to_string(g.GPIUnits.size()) + " units");
      UiTest::ShowAndWait(FHost->Form);
      for (const auto& u : g.ListOfUDI.Items) {
        Rects.push_back(Rect(u->X1, u->Y1, u->X2, u->Y2));
        const TGPIUnit& unit = *u->UD->GPIUnit;
        // Six fields joined by line breaks, which BM_PlainDay splits again into lines; 20 students
        // of at most 30 read as 20/30.
        Texts << unit.FORM_CODE + u'\n' + unit.OFR_FULL + u'\n' + unit.OFR_TITLE + u'\n' + unit.TEACHERS + u'\n' +
                     QString::number(unit.NSTUD) + u'/' + QString::number(unit.NMAX) + u'\n' + u->UD->PLACE;
      }
      // The row limit and the day condition come from the engine itself, so the bare request asks
      // for what the planner asks for.
      Params.RowsLimit = g.RowsLimit();
      Params.Semester = 20291;
      Params.UnitDay = g.DayCondition();
    } catch (const std::exception& e) {
      FProblem = e.what();
    }
  }
  std::string FProblem;
  TServerFixture* FServer = nullptr;
  std::shared_ptr<TLoggedInSession> FSession;
  // Declared after FSession and so destroyed before it: the host form goes while the session still
  // exists.
  std::unique_ptr<TGridHost> FHost;
};

using TWorlds = TBenchWorlds<TWorld>;

// Null means the benchmark is already marked as skipped with the setup's error text.
TWorld* World(benchmark::State& AState) {
  TWorld& w = TWorlds::Get(true);
  if (w.Ready()) return &w;
  AState.SkipWithError(w.Problem().c_str());
  return nullptr;
}

void BM_PlannerDay(benchmark::State& AState) {
  TWorld* w = World(AState);
  if (!w) return;
  TGPIGrid& g = *w->Host()->Engine;
  // Made once outside the loop, so its allocation is not timed; BM_PlainDay does the same.
  TBitmap bitmap(g.PaintBox->Width(), g.PaintBox->Height());
  for (auto _ : AState) {
    // The reset comes before each read, so every round starts from the same state.
    g.ResetLoadedDays();
    g.ReadUnits();
    g.DrawOn(bitmap.Canvas(), -1, -1, -1);
    if (g.GPIUnits.size() != 126u) {
      AState.SkipWithError("the day was not read");
      return;
    }
    // Reading a pixel back gives the compiler a result of the painting that it must keep.
    benchmark::DoNotOptimize(bitmap.Pixel(1, 1));
  }
}

void BM_PlainDay(benchmark::State& AState) {
  TWorld* w = World(AState);
  if (!w) return;
  TGPIGrid& g = *w->Host()->Engine;
  TBitmap bitmap(g.PaintBox->Width(), g.PaintBox->Height());
  for (auto _ : AState) {
    // A fresh copy each round, so nothing done to p can carry over into the next request.
    TUnitsParams p = w->Params;
    const std::unique_ptr<TUnitList> units = TFunctions::GetUnits(p, QString(), false);
    if (units->Count() != 126) {
      AState.SkipWithError("the bare read");
      return;
    }
    TCanvas& c = bitmap.Canvas();
    // Clears the whole bitmap, so each round paints over white and not over the last round's
    // texts.
    c.Brush().SetColor(clWhite);
    c.FillRect(Rect(0, 0, bitmap.Width(), bitmap.Height()));
    for (size_t i = 0; i < w->Rects.size(); ++i) {
      const TRect& r = w->Rects[i];
      // The style has to be set again for each rectangle, because drawing the previous one's texts
      // left the brush clear.
      c.Brush().SetStyle(bsSolid);
      c.Brush().SetColor(RGB(175, 225, 255));
      c.FillRect(r);
      c.Brush().SetStyle(bsClear);
      // Lines stand 13 pixels apart: in a rectangle with Top 100 they start at 101, 114, 127 and
      // so on.
      int y = r.Top + 1;
      for (const QString& line : w->Texts[int(i)].split(u'\n')) {
        c.TextOut(r.Left + 3, y, line);
        y += 13;
      }
    }
    benchmark::DoNotOptimize(bitmap.Pixel(1, 1));
  }
}

}  // namespace

int main(int argc, char** argv) {
  TestEnv::Prepare();
  return RunQtApplication(argc, argv, [&] {
    SetMessages(std::make_shared<TMessageRecorder>());
    RegisterMedianBench("BM_PlannerDay", BM_PlannerDay);
    RegisterMedianBench("BM_PlainDay", BM_PlainDay);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    TMedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nOne planner day of 12 rooms and 126 units over the bare read and a plain painter (goal <= 2):\n");
    // The ratio is looked up by these names, which must equal the registered ones.
    reporter.PrintRatio("PostgreSQL", "BM_PlannerDay", "BM_PlainDay");
    SetMessages(nullptr);
    TWorlds::EndAll();
    benchmark::Shutdown();
    return 0;
  });
}
