/*
 * Renders a template on a throwaway form and sends the pages to a PDF, then lets a test read that
 * PDF back as plain text.
 */
#include "tests/dictionaries/TemplatePrinting.h"

#include <QProcess>

#include "Components/controls/LigForm.h"
#include "platform/ui/Printers.h"
#include "printouts/engine/LigReport.h"
#include "printouts/engine/RunTemplate.h"

bool PrintTemplateToPdf(const QString& AText, const QString& ATemplateID, const QString& APdfFile) {
  TLigForm* form = Make<TLigForm>(nullptr);
  form->SetBounds(0, 0, 640, 480);
  auto* report = Make<TLigReport>(form);
  report->SetParent(form);
  report->BeginDoc();
  const bool ran = RunTemplate(*report, report->ScriptRoot(), {AText, ATemplateID});
  TPrinter printer;
  printer.FileName = APdfFile;
  report->PrintPagesTo(printer);
  // The report was made with the form as its owner, so this comes only after its pages are
  // printed.
  form->Free();
  return ran;
}

QString PdfText(const QString& AFile) {
  QProcess text;
  text.start(QStringLiteral("pdftotext"), {AFile, QStringLiteral("-")});
  // The message is returned as the text, so a caller's search fails and prints the reason.
  if (!text.waitForFinished(30000)) return QStringLiteral("pdftotext did not finish");
  return QString::fromUtf8(text.readAllStandardOutput());
}
