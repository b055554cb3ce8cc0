/*
 * Parses one template text with the given root script, runs the parsed tree under the page count
 * and then for real, and finishes the document. RunTemplate wraps this in a recording on the
 * shared variable store, so the variables a run adds can be dropped again. Report and script are
 * linked to each other first, because executing reads the canvas through the script.
 */
#include "printouts/engine/RunTemplate.h"

#include "platform/core/Messages.h"
#include "printouts/engine/LigReport.h"
#include "printouts/engine/ReportCommands.h"
#include "printouts/engine/ScriptExecute.h"
#include "printouts/engine/VariableCUBE.h"

namespace {

bool RunParsed(TLigReport& R, TMainScript& S, const QString& AText, bool ALastOne) {
  S.Report = &R;
  R.Script = &S;
  S.OnParseInstruction = [](TInstruction& I, bool& ARecognized) { ARecognized = TTagParser::CheckTag(I); };
  // The commands are bound while parsing.
  TReportCommandRegistry::GetInstance();
  if (!S.PrepareForParsing(AText) || !S.Parse()) return false;
  if (!R.Printing()) R.BeginDoc();
  R.CountPages(AText, [&] { S.Execute(false); });
  S.Execute(false);
  R.EndDoc(ALastOne);
  R.PageCountResetStr().clear();
  R.ResetHeaderAndFooter();
  return true;
}

}  // namespace

bool RunTemplate(TLigReport& AReport, TMainScript& AScript, const TTemplateRun& ARun) {
  if (ARun.Text.trimmed().isEmpty()) {
    MsgError(QStringLiteral("(TfrmReports.PrepareReport) Problem z szablonem !"));
    return false;
  }
  TVariableCUBE& store = VariableCUBE();
  AScript.OnExecute = ARun.OnExecute;
  store.LogState();
  store.StartRecording();
  bool ok = false;
  try {
    store.ResetAllDBLists();
    store.AddVariableString(QStringLiteral("TEMPL_ID"), ARun.TemplateID);
    ok = RunParsed(AReport, AScript, ARun.Text, ARun.LastOne);
  } catch (const std::exception& E) {
    MsgError(QStringLiteral("(TOOL_ChooseTemplAndPrint) Błąd ogólny podczas generowania wydruków !||") +
             QString::fromUtf8(E.what()));
  }
  // Reached after a caught exception too, so a failed run also drops its recorded variables.
  store.StopRecording();
  store.LogState();
  store.FreeRecordedVariables();
  store.LogState();
  return ok;
}
