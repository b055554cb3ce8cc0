// Arbitrary template texts prepared, parsed and executed on the report
// canvas in its page-counting pass (nothing drawn, every page recorded),
// with the header tags handled as the printing windows do. Every question
// is answered No and ends the run as a cancelled printout would; each input
// must return, leave no variable behind and neither crash nor hang.

#include <QApplication>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "Components/controls/LigForm.h"
#include "printouts/engine/LigReport.h"
#include "printouts/engine/MainScript.h"
#include "printouts/engine/ONPCalculator.h"
#include "printouts/engine/ReportCommands.h"
#include "printouts/engine/VariableCUBE.h"
#include "tests/fuzz/QuietMessages.h"

// fontconfig keeps what it allocates for the life of the process (its
// configuration, read when the canvas first measures a text); that
// library's allocations alone are not leaks of ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace {

TMainScript* GRunning = nullptr;

TLigForm& Host() {
  static TLigForm* form = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "tarvo_fuzz_template_run";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
    InstallQuietMessages();
    SetMessageInterceptor([](const TMessageCall& ACall, int& AResult) {
      AResult = mrNo;
      if (GRunning && ACall.Function.contains(QStringLiteral("Question"))) GRunning->ExecutionAborted = true;
      return true;
    });
    InstallExpressionCalculator();
    TReportCommandRegistry::GetInstance();
    Printer()->SetPrinterIndex(0);
    return Make<TLigForm>(nullptr);
  }();
  return *form;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  TLigForm& form = Host();
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(AData), qsizetype(ASize));
  auto* report = Make<TLigReport>(&form);
  report->SetParent(&form);
  {
    TMainScript script;
    script.Report = report;
    report->Script = &script;
    script.OnParseInstruction = [](TInstruction& I, bool& ARecognized) { ARecognized = TTagParser::CheckTag(I); };
    script.OnExecute = [](TInstruction& I, bool& AOk) { AOk = !I.KindName.startsWith(u'/'); };
    TVariableCUBE& store = VariableCUBE();
    store.StartRecording();
    if (script.PrepareForParsing(text) && script.Parse()) {
      report->BeginDoc();
      report->CountingPages = true;
      GRunning = &script;
      script.Execute(false);
      GRunning = nullptr;
      report->CountingPages = false;
      report->EndDoc(false);
    }
    store.StopRecording();
    store.FreeRecordedVariables();
    report->Script = nullptr;
  }
  report->Free();
  return 0;
}
