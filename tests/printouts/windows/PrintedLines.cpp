// The text of a report window's pages, line by line (kept apart: the report
// engine and the table reader name one table mode each).
#include "tests/printouts/windows/PrintedLines.h"

#include "platform/ui/Printers.h"
#include "printouts/engine/LigReport.h"
#include "printouts/engine/VariableCUBE.h"
#include "printouts/windows/taReports.h"

// Turns what a report window has drawn, and what the variable store holds, back into plain string
// lists that tests can compare. Text pieces of one page are joined while their R.Top stays the
// same, and a new top starts a new entry. PrintedTemplate runs a template and passes its window to
// PrintedLines.
QStringList PrintedLines(TfrmReports* AWindow) {
  QStringList out;
  for (int p = 0; p < AWindow->ppReport->PageCount(); ++p) {
    QString line;
    int top = -1;
    for (const auto& op : AWindow->ppReport->Pages()->GetPage(p)->Ops.OfKind(TCanvasOp::TextOut)) {
      // top is -1 before a page's first text, so no empty entry comes first: tops 10, 10, 25 give
      // two entries.
      if (top >= 0 && op.R.Top != top) {
        out << line;
        line.clear();
      }
      line += op.Text;
      top = op.R.Top;
    }
    // A line is pushed only when the next one starts, so the page's last line has to be added
    // here.
    if (!line.isEmpty()) out << line;
  }
  return out;
}

QStringList StoreLines(const char* AName) {
  const TVariable* v = VariableCUBE().FindVariable(QString::fromLatin1(AName));
  QStringList out;
  if (v && v->SL)
    for (int i = 0; i < v->SL->Count(); ++i) out << (*v->SL)[i];
  return out;
}

QStringList PrintedTemplate(const QString& AContent, const QString& ACode) {
  auto* w = Make<TfrmReports>(nullptr);
  w->BeginReports(true);
  VariableCUBE().AddVariableString(QStringLiteral("TEMPL_ID"), QStringLiteral("0"));
  w->PrepareReport(AContent.split(u'\n'), ACode);
  QStringList lines;
  if (!w->PrintingCanceled) {
    w->FinishReports(true);
    lines = PrintedLines(w);
  }
  w->Free();
  VariableCUBE().RemoveVariable(QStringLiteral("TEMPL_ID"));
  return lines;
}
