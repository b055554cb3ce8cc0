// A list of 40,000 students (a five-column table with a title row, about
// forty rows a page, a PAGE_NO/PAGE_COUNT footer) run through the template
// engine onto the virtual PDF printer at 300 dpi, timed in its three steps:
// the page-counting pass, the layout into recorded pages, and their replay
// into the PDF. In the same run a bare program draws the same strings, fonts
// and lines at the same places straight onto QPdfWriter.
//
// Counters: pages_s_counting, pages_s_layout, pages_s_replay, pages_s_total
// (pages per second of each step and of the whole; goal for the total at
// least 1,000 in Release), and x_qpdfwriter, our total speed as a fraction
// of the bare program's (goal at least 0.5); x_qpdfwriter_replay compares
// the replay alone.

#include <benchmark/benchmark.h>

#include <QFont>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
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
#include "tests/printouts/engine/StudentListTemplate.h"
#include "tests/support/TestEnv.h"

namespace {

constexpr int Students = 40000;

const QString& Template = StudentListTemplate();

// The students, made once before any timing and published as lists.
struct TStudents {
  TStudents() {
    const char* const surnames[] = {"Nowak", "Kowalska", "Wiśniewski", "Wójcik", "Kamińska", "Lewandowski"};
    const char* const names[] = {"Anna", "Łukasz", "Zofia", "Piotr", "Małgorzata", "Jan"};
    TStringList albums, surnameList, nameList, majors, years;
    for (int i = 1; i <= Students; ++i) {
      albums.Add(QString::number(300000 + i));
      surnameList.Add(QString::fromUtf8(surnames[i % 6]) + QStringLiteral("-%1").arg(i % 911));
      nameList.Add(QString::fromUtf8(names[(i / 6) % 6]));
      majors.Add(QStringLiteral("Kierunek %1").arg(i % 17));
      years.Add(QString::number(1 + i % 5));
    }
    VariableCUBE().AddVariableDBList(QStringLiteral("S_ALBUM"), albums, QString(), false);
    VariableCUBE().AddVariableDBList(QStringLiteral("S_NAZWISKO"), surnameList, QString(), false);
    VariableCUBE().AddVariableDBList(QStringLiteral("S_IMIE"), nameList, QString(), false);
    VariableCUBE().AddVariableDBList(QStringLiteral("S_KIERUNEK"), majors, QString(), false);
    VariableCUBE().AddVariableDBList(QStringLiteral("S_ROK"), years, QString(), false);
  }
};

double Seconds(const std::chrono::steady_clock::time_point& AFrom) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - AFrom).count();
}

// The bare program: every text and line of the recorded pages drawn
// straight onto a QPdfWriter, page by page, at the same places.
void BarePdf(const TLigReport& R, const QString& AFile) {
  QPdfWriter writer(AFile);
  writer.setResolution(300);
  const double g = TPrinter::VirtualPdfGutterMM;
  writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(g, g, g, g),
                                   QPageLayout::Millimeter));
  QPainter p(&writer);
  QFont font;
  QPen pen;
  QPoint at;
  for (int i = 0; i < R.PageCount(); ++i) {
    if (i > 0) writer.newPage();
    for (const TCanvasOp& op : R.Pages()->GetPage(i)->Ops.Ops) {
      switch (op.Kind) {
        case TCanvasOp::TextOut:
          if (font.family() != op.FontName || font.pixelSize() != std::abs(op.FontHeight) ||
              font.bold() != bool(op.FontStyle & fsBold)) {
            font.setFamily(op.FontName);
            font.setPixelSize(std::max(1, std::abs(op.FontHeight)));
            font.setBold(op.FontStyle & fsBold);
            p.setFont(font);
          }
          p.drawText(op.R.Left, op.R.Top + p.fontMetrics().ascent(), op.Text);
          break;
        case TCanvasOp::MoveTo:
          at = QPoint(op.R.Left, op.R.Top);
          break;
        case TCanvasOp::LineTo:
          if (pen.width() != op.PenWidth) {
            pen.setWidth(op.PenWidth);
            p.setPen(pen);
          }
          p.drawLine(QPoint(op.R.Left, op.R.Top), QPoint(op.R.Right, op.R.Bottom));
          at = QPoint(op.R.Right, op.R.Bottom);
          break;
        default:
          break;
      }
    }
  }
  p.end();
}

void BM_PdfPrint(benchmark::State& AState) {
  static TStudents students;
  QTemporaryDir dir;
  TLigForm* form = Make<TLigForm>(nullptr);
  // The loop asks whether to go on every 10,000 rounds: Yes.
  SetMessageInterceptor([](const TMessageCall&, int& AResult) {
    AResult = mrYes;
    return true;
  });
  double counting = 0, layout = 0, replay = 0, bare = 0;
  int pages = 0;
  for (auto _ : AState) {
    auto* report = Make<TLigReport>(form);
    report->SetParent(form);
    report->ShowProgress = false;
    TMainScript script;
    script.Report = report;
    report->Script = &script;
    if (!script.PrepareForParsing(Template) || !script.Parse()) AState.SkipWithError("template did not parse");
    report->BeginDoc();
    auto start = std::chrono::steady_clock::now();
    report->CountPages(Template, [&] { script.Execute(false); });
    counting += Seconds(start);
    start = std::chrono::steady_clock::now();
    script.Execute(false);
    report->EndDoc(false);
    layout += Seconds(start);
    pages = report->PageCount();
    Printer()->FileName = dir.filePath(QStringLiteral("wydruk.pdf"));
    start = std::chrono::steady_clock::now();
    if (!report->Print()) AState.SkipWithError("printing was cancelled");
    replay += Seconds(start);
    start = std::chrono::steady_clock::now();
    BarePdf(*report, dir.filePath(QStringLiteral("bare.pdf")));
    bare += Seconds(start);
    Printer()->FileName.clear();
    report->Script = nullptr;
    report->Free();
  }
  SetMessageInterceptor(nullptr);
  form->Free();
  const double n = double(AState.iterations()) * pages;
  const double total = counting + layout + replay;
  AState.counters["pages"] = pages;
  AState.counters["pages_s_counting"] = counting > 0 ? n / counting : 0;
  AState.counters["pages_s_layout"] = layout > 0 ? n / layout : 0;
  AState.counters["pages_s_replay"] = replay > 0 ? n / replay : 0;
  AState.counters["pages_s_total"] = total > 0 ? n / total : 0;
  AState.counters["x_qpdfwriter"] = total > 0 ? bare / total : 0;
  AState.counters["x_qpdfwriter_replay"] = replay > 0 ? bare / replay : 0;
}

BENCHMARK(BM_PdfPrint)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  TestEnv::Prepare();
  return RunQtApplication(argc, argv, [&] {
    InstallExpressionCalculator();
    TReportCommandRegistry::GetInstance();
    Printer()->SetPrinterIndex(0);
    Printer()->SetResolution(300);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
  });
}
