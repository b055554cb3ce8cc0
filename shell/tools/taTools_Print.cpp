/*
 * Lets the user choose printout templates and runs them into one report window.
 * TOOL_ChooseTemplAndPrint does both in one call. TOOL_ChooseTemplate and TOOL_PrintTemplate split
 * the work, so that a caller can learn which variables the templates use and publish them in
 * between. Both ways meet in RunChosenTemplates, run inside WithRecordedVariables, and share the
 * global variable store. A flag that outlives the single steps records whether the wait text is
 * up.
 */
#include "shell/tools/taTools_Print.h"

#include "Components/monit/LibProgressBar.h"
#include "platform/core/Messages.h"
#include "printouts/engine/LigReport.h"
#include "printouts/engine/MainScript.h"
#include "printouts/engine/ReportCommands.h"
#include "printouts/engine/ScriptParser.h"
#include "printouts/engine/VariableCUBE.h"
#include "shell/tools/taReportWindows.h"

namespace {

QString ErrorText(const std::exception& E) { return QString::fromUtf8(E.what()); }

// Shows the wait text once and closes it on request.
struct TWait {
  // A reference to the caller's flag: a wait text started while templates are scanned can be
  // closed by the later run, and TTemplateChoice::Reset then knows that nothing is left to close.
  bool& Shown;
  void Start() {
    WaitStart(QStringLiteral("Generowanie wydruku..."));
    Shown = true;
  }
  void End() {
    if (Shown) WaitEnd();
    Shown = false;
  }
};

// Steps 3 to 6 of a printout on a chosen set of templates: the report
// window, its output switches, each template in turn, the finish and the
// preview. The window is freed on the way out, however it ends.
void RunChosenTemplates(IReportsChooser& AChooser, int APrintMode, bool& AWaitShown) {
  std::unique_ptr<IReportsWindow> window = CreateReportsWindow(AChooser);
  window->BeginReports(true);
  TLigReport& canvas = window->ppReport();
  canvas.GenerateHTML = AChooser.SaveToHTML();
  // Mailing needs the HTML output, so it is switched on even if the user did not ask to save it.
  if (AChooser.MailFlag()) {
    canvas.GenerateHTML = true;
    canvas.EnableSendMail = true;
  }
  canvas.CSV_ExportMode = APrintMode == 1;
  TWait wait{AWaitShown};
  try {
    const int n = AChooser.SelectedReportsCount();
    for (int i = 0; i < n; ++i) {
      wait.Start();
      // The templates share the published lists, so these are reset before each one. TEMPL_ID must
      // be set before PrepareReport, because TOOL_WritePrintoutLog reads it while the template
      // runs.
      VariableCUBE().ResetAllDBLists();
      VariableCUBE().AddVariableString(QStringLiteral("TEMPL_ID"), AChooser.SelTemplID(i));
      window->PrepareReport(AChooser.Template(i), AChooser.SelTemplName(i));
      // Page breaks go only between templates: three templates get two.
      if (i != n - 1) window->NewPage();
      if (window->PrintingCanceled()) break;
    }
  } catch (...) {
    // Closed before the error travels on, so that the caller's message does not appear with the
    // wait text still up.
    wait.End();
    throw;
  }
  wait.End();
  // A cancelled run is neither finished nor previewed; the window is simply freed.
  if (window->PrintingCanceled()) return;
  window->FinishReports(true);
  if (APrintMode != 1) window->ShowModal();
}

// The variables a run makes live until after its preview (the export
// siblings read them), then go.
template <class F>
void WithRecordedVariables(F ARun) {
  TVariableCUBE& store = VariableCUBE();
  store.LogState();
  store.StartRecording();
  // ARun has to handle its own errors, as both callers do: an exception leaving it would skip the
  // end of recording and the freeing of the recorded variables. The preview must also end inside
  // it, since the variables go right afterwards.
  ARun();
  store.StopRecording();
  store.LogState();
  store.FreeRecordedVariables();
  store.LogState();
}

// Takes a leading "!" off the subtype filter; true when it was there.
bool TakeWithoutAsking(QString& ASubtypeFilter) {
  // "!12" becomes "12" with true; "12" stays as it is with false.
  if (!ASubtypeFilter.startsWith(u'!')) return false;
  ASubtypeFilter.remove(0, 1);
  return true;
}

}  // namespace

// ------------------------------------------------------------ printing

void TOOL_ChooseTemplAndPrint(TComponent* AOwner, const QString& ATypeFilter, const QString& ASubtypeFilter,
                              int APrintMode) {
  std::unique_ptr<IReportsChooser> chooser;
  try {
    QString subtypes = ASubtypeFilter;
    const bool silent = TakeWithoutAsking(subtypes);
    chooser = CreateReportsChooser(AOwner, ATypeFilter, subtypes, APrintMode != 0);
    // Any answer but mrOk ends the call without a message and before recording starts.
    if ((silent ? chooser->PrintWOQ() : chooser->ShowModal()) != mrOk) return;
  } catch (const std::exception& E) {
    MsgError(QStringLiteral("Błąd ogólny: ") + ErrorText(E) + QStringLiteral("||(TOOL_ChooseTemplAndPrint)"));
    return;
  }
  bool waitShown = false;
  WithRecordedVariables([&] {
    try {
      RunChosenTemplates(*chooser, APrintMode, waitShown);
    } catch (const std::exception&) {
      MsgError(QStringLiteral("(TOOL_ChooseTemplAndPrint) Błąd ogólny podczas generowania wydruków !"));
    }
  });
}

// The guard is set up before the lists are added, so its destructor also clears a group that was
// only partly filled. A kinds list with a type alone gets "-1" as its subtype.
void TOOL_PrintChosenRows(TComponent* AWindow, const QString& AGroup, TDbTable& ARows, const QStringList& AKinds) {
  TVariableCUBE& store = VariableCUBE();
  struct TRemoveGroup {
    TVariableCUBE& Store;
    const QString& Group;
    ~TRemoveGroup() { Store.RemoveVariablesInGroup(Group); }
  } remove{store, AGroup};
  AddDBListsFromDBTable(&ARows, QString(), AGroup, QStringLiteral("---"), QString());
  TOOL_ChooseTemplAndPrint(AWindow, AKinds.value(0), AKinds.value(1, QStringLiteral("-1")), 0);
}

TTemplateChoice::TTemplateChoice(TTemplateChoice&& AOther) noexcept
    : FChooser(std::move(AOther.FChooser)), FPrintMode(AOther.FPrintMode), FWaitShown(AOther.FWaitShown) {
  // The duty to close the wait text moves with the chooser; were the flag left set, both objects
  // would close it.
  AOther.FWaitShown = false;
}

TTemplateChoice& TTemplateChoice::operator=(TTemplateChoice&& AOther) noexcept {
  if (this != &AOther) {
    // What this object held is released first. The self-assignment test matters because Reset
    // would otherwise destroy the very chooser to be moved.
    Reset();
    FChooser = std::move(AOther.FChooser);
    FPrintMode = AOther.FPrintMode;
    FWaitShown = AOther.FWaitShown;
    AOther.FWaitShown = false;
  }
  return *this;
}

TTemplateChoice::~TTemplateChoice() { Reset(); }

// May be called repeatedly: the cleared flag and the empty pointer make a second call do nothing.
void TTemplateChoice::Reset() {
  if (FWaitShown) WaitEnd();
  FWaitShown = false;
  FChooser.reset();
}

TTemplateChoice TOOL_ChooseTemplate(TComponent* AOwner, const QString& ATypeFilter, const QString& ASubtypeFilter,
                                    int APrintMode, QStringList* ANames) {
  TTemplateChoice choice;
  choice.FPrintMode = APrintMode;
  if (!ANames) return choice;
  try {
    QString subtypes = ASubtypeFilter;
    const bool silent = TakeWithoutAsking(subtypes);
    choice.FChooser = CreateReportsChooser(AOwner, ATypeFilter, subtypes, APrintMode != 0);
    if ((silent ? choice.FChooser->PrintWOQ() : choice.FChooser->ShowModal()) != mrOk) {
      choice.Reset();
      return choice;
    }
    for (int i = 0; i < choice.FChooser->SelectedReportsCount(); ++i) {
      TWait{choice.FWaitShown}.Start();
      // The template is parsed only to collect its variable names; nothing is printed. The parser
      // is captured by reference and lives as long as the script in this pass. A template that
      // cannot be prepared or parsed adds no names.
      TMainScript script;
      TMyParse parser;
      script.OnParseInstruction = [&parser](TInstruction& I, bool& ARecognized) { parser.DoParseTag(I, ARecognized); };
      TReportCommandRegistry::GetInstance();
      if (script.PrepareForParsing(choice.FChooser->Template(i)) && script.Parse()) script.FindVariables(*ANames);
    }
  } catch (const std::exception& E) {
    // The wait text is closed before the message appears, and the choice returned tests as false.
    choice.Reset();
    MsgError(QStringLiteral("Błąd ogólny: ") + ErrorText(E) + QStringLiteral("||(TOOL_ChooseTemplate)"));
  }
  return choice;
}

void TOOL_PrintTemplate(TTemplateChoice& AChoice) {
  if (!AChoice.FChooser) return;
  WithRecordedVariables([&] {
    try {
      RunChosenTemplates(*AChoice.FChooser, AChoice.FPrintMode, AChoice.FWaitShown);
    } catch (const std::exception&) {
      MsgError(QStringLiteral("(TOOL_PrintTemplate) Błąd ogólny podczas generowania wydruków !"));
    }
  });
  // Comes after the run because the report window was created from this chooser. The choice is
  // emptied after a failed run too, so it cannot be printed twice.
  AChoice.Reset();
}

void TMyParse::DoParseTag(TInstruction& AInstruction, bool& ARecognized) {
  // Overwrites whatever the flag held with the result of the tag check.
  ARecognized = TTagParser::CheckTag(AInstruction);
}

