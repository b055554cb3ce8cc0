// A template walking 100,000 rows of three lists with a six-statement body
// (cells written from references, a $ASFLOAT, an IF, a summing assignment,
// a counter), run on the report canvas in its counting pass and on a canvas
// that records its pages; in the same run, a hand-written C++ loop makes the
// same canvas calls with the same formatting. Counter x_handwritten: the
// template's time over the loop's. Goal: at most 3.

#include <benchmark/benchmark.h>

#include <chrono>

#include "Components/controls/LigForm.h"
#include "foundation/text/LibStrings.h"
#include "platform/core/Messages.h"
#include "platform/ui/AppHost.h"
#include "platform/ui/Printers.h"
#include "printouts/engine/LigReport.h"
#include "printouts/engine/MainScript.h"
#include "printouts/engine/ONPCalculator.h"
#include "printouts/engine/ReportCommands.h"
#include "printouts/engine/VariableCUBE.h"
#include "tests/support/TestEnv.h"

namespace {

constexpr int Rows = 100000;

const QString Template = QStringLiteral(
    "$S = 0; $N = 0;\r\n"
    "<TABLE COLUMNS=3 WIDTHS=\"60,40,40\">\r\n"
    "LOOPTAGS(\"NAZWISKO,KWOTA,RODZAJ\");\r\n"
    "  PRINTTD($NAZWISKO);\r\n"
    "  $V = $ASFLOAT($KWOTA);\r\n"
    "  IF $RODZAJ = \"x\" THEN $S = $S + $V;\r\n"
    "  PRINTTD($V);\r\n"
    "  PRINTTR($RODZAJ);\r\n"
    "  $N = $N + 1;\r\n"
    "LOOPTAGSEND;\r\n"
    "</TABLE>\r\n");

struct TLists {
  TStringList Names, Amounts, Kinds;
  TLists() {
    for (int i = 0; i < Rows; ++i) {
      Names.Add(QStringLiteral("Kowalska-Nowak %1").arg(i));
      Amounts.Add(QStringLiteral("%1.%2").arg(i % 997).arg(i % 100));
      Kinds.Add(i % 3 == 0 ? QStringLiteral("x") : QStringLiteral("y"));
    }
    VariableCUBE().AddVariableDBList(QStringLiteral("NAZWISKO"), Names, QString(), false);
    VariableCUBE().AddVariableDBList(QStringLiteral("KWOTA"), Amounts, QString(), false);
    VariableCUBE().AddVariableDBList(QStringLiteral("RODZAJ"), Kinds, QString(), false);
  }
};

// The same canvas calls written by hand.
void HandWritten(TLigReport& R, const TLists& L) {
  double sum = 0;
  int n = 0;
  R.HandleNewTableTag_STR(QStringLiteral("COLUMNS=3 WIDTHS=60,40,40"));
  for (int i = 0; i < Rows; ++i) {
    R.WriteNextCol(L.Names.Get(i), false);
    const QString v = FormatDecimalStr(L.Amounts.Get(i), 2);
    if (L.Kinds.Get(i) == u"x") sum += v.toDouble();
    R.WriteNextCol(v, false);
    R.WriteNextRow(L.Kinds.Get(i));
    ++n;
  }
  R.TableEnd();
  benchmark::DoNotOptimize(sum);
  benchmark::DoNotOptimize(n);
}

double Seconds(const std::chrono::steady_clock::time_point& AFrom) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - AFrom).count();
}

void RunBoth(benchmark::State& AState, bool ACounting) {
  static TLists lists;
  TLigForm* form = Make<TLigForm>(nullptr);
  // The loop asks whether to go on every 10,000 rounds: Yes.
  SetMessageInterceptor([](const TMessageCall&, int& AResult) {
    AResult = mrYes;
    return true;
  });
  double templ = 0, hand = 0;
  for (auto _ : AState) {
    auto* report = Make<TLigReport>(form);
    report->SetParent(form);
    TMainScript script;
    script.Report = report;
    report->Script = &script;
    if (!script.PrepareForParsing(Template) || !script.Parse()) AState.SkipWithError("template did not parse");
    report->BeginDoc();
    report->CountingPages = ACounting;
    auto start = std::chrono::steady_clock::now();
    script.Execute(false);
    templ += Seconds(start);
    report->CountingPages = false;
    report->EndDoc(false);
    report->Script = nullptr;
    report->Free();

    AState.PauseTiming();
    auto* direct = Make<TLigReport>(form);
    direct->SetParent(form);
    direct->BeginDoc();
    direct->CountingPages = ACounting;
    start = std::chrono::steady_clock::now();
    HandWritten(*direct, lists);
    hand += Seconds(start);
    direct->CountingPages = false;
    direct->EndDoc(false);
    direct->Free();
    AState.ResumeTiming();
  }
  SetMessageInterceptor(nullptr);
  form->Free();
  AState.counters["x_handwritten"] = hand > 0 ? templ / hand : 0;
}

void BM_TemplateCountingPass(benchmark::State& AState) { RunBoth(AState, true); }
void BM_TemplateRecordedPages(benchmark::State& AState) { RunBoth(AState, false); }

BENCHMARK(BM_TemplateCountingPass)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TemplateRecordedPages)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  TestEnv::Prepare();
  return RunQtApplication(argc, argv, [&] {
    InstallExpressionCalculator();
    TReportCommandRegistry::GetInstance();
    Printer()->SetPrinterIndex(0);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
  });
}
