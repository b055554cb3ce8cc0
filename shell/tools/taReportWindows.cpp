/*
 * Supplies the template chooser and the report window to the printing helpers, either from an
 * installed factory or as the built-in defaults. The default chooser turns its filters into a
 * condition, reads G_TEMPLATES and keeps the first usable template. The default window runs each
 * template in PrepareReport onto a canvas of its own and collects the canvases in FRuns. ShowModal
 * then replays their pages in that order into one PDF job, so it must come after the last
 * PrepareReport.
 */
#include "shell/tools/taReportWindows.h"

#include "Components/controls/LigForm.h"
#include "platform/core/Messages.h"
#include "platform/ui/Printers.h"
#include "printouts/engine/LigReport.h"
#include "printouts/engine/RunTemplate.h"
#include "printouts/engine/VariableCUBE.h"
#include "shell/tools/taSelectRows.h"

#include <QDir>
#include <QRegularExpression>

namespace {

// The static is made on the first call, so a factory can be installed even while other globals are
// still being initialised.
TReportsChooserFactory& ChooserFactory() {
  static TReportsChooserFactory f;
  return f;
}
TReportsWindowFactory& WindowFactory() {
  static TReportsWindowFactory f;
  return f;
}

// Whole numbers separated by ",", each optionally in single quotes (the
// callers quote the items of their type lists).
bool IsNumberList(const QString& AText) {
  // Anchored at both ends, so the whole text must fit: "1, '2',-3" passes, while "1;2", "1," and
  // an empty text do not.
  static const QRegularExpression list(
      QStringLiteral("^\\s*('-?\\d+'|-?\\d+)\\s*(,\\s*('-?\\d+'|-?\\d+)\\s*)*$"));
  return list.match(AText).hasMatch();
}

}  // namespace

void SetReportsChooserFactory(TReportsChooserFactory AFactory) { ChooserFactory() = std::move(AFactory); }
void SetReportsWindowFactory(TReportsWindowFactory AFactory) { WindowFactory() = std::move(AFactory); }

std::unique_ptr<IReportsChooser> CreateReportsChooser(TComponent* AOwner, const QString& ATypeFilter,
                                                      const QString& ASubtypeFilter, bool AEnableMail) {
  // Looked up on each call, so a newly installed factory affects only choosers made after it.
  if (ChooserFactory()) return ChooserFactory()(AOwner, ATypeFilter, ASubtypeFilter, AEnableMail);
  return std::make_unique<TDefaultReportsChooser>(ATypeFilter, ASubtypeFilter);
}

std::unique_ptr<IReportsWindow> CreateReportsWindow(IReportsChooser& AOwner) {
  if (WindowFactory()) return WindowFactory()(AOwner);
  return std::make_unique<TDefaultReportsWindow>();
}

QString TemplatesCondition(const QString& ATypeFilter, const QString& ASubtypeFilter) {
  // The filters are the callers' own constants; anything but numbers is a
  // fault, never SQL. No subtype filter (empty, as "-1") takes every
  // template of the type.
  const bool anySubtype = ASubtypeFilter.trimmed().isEmpty();
  // IsNumberList refuses an empty text, so a missing subtype filter has to be let through
  // separately. The empty result tells the caller that the filter was refused.
  if (!IsNumberList(ATypeFilter) || (!anySubtype && !IsNumberList(ASubtypeFilter))) return QString();
  // A single code loses its own quotes before new ones are added, so 5 and '5' both give
  // (TYPE_CD='5'). A list keeps its items as the caller wrote them.
  QString where = ATypeFilter.contains(u',') ? QStringLiteral("(TYPE_CD in (%1))").arg(ATypeFilter.trimmed())
                                             : QStringLiteral("(TYPE_CD='%1')").arg(QString(ATypeFilter.trimmed()).remove(u'\''));
  // Type "5" with subtypes "1,2" gives "(TYPE_CD='5') and (SUBTYPE_CD in (1,2))"; a lone -1,
  // quoted or not, adds nothing.
  if (!anySubtype && QString(ASubtypeFilter.trimmed()).remove(u'\'') != QLatin1String("-1"))
    where += QStringLiteral(" and (SUBTYPE_CD in (%1))").arg(ASubtypeFilter.trimmed());
  return where;
}

// ------------------------------------------------------------ default chooser

TDefaultReportsChooser::TDefaultReportsChooser(const QString& ATypeFilter, const QString& ASubtypeFilter)
    : FTypeFilter(ATypeFilter), FSubtypeFilter(ASubtypeFilter) {}

int TDefaultReportsChooser::PrintWOQ() {
  // Cleared first, so a failed or repeated call leaves no template from an earlier one.
  FChosen.clear();
  const QString where = TemplatesCondition(FTypeFilter, FSubtypeFilter);
  TRows rows;
  // The empty check comes first, so a refused filter never reaches the server as a query without a
  // condition.
  if (where.isEmpty() || !TOOL_SelectRows(QStringLiteral("ID00081210"), QStringLiteral("ID, NAME, CONTENT"),
                                          QStringLiteral("G_TEMPLATES"), where, QStringLiteral("NAME, ID"), rows)) {
    MsgError(QStringLiteral("Błąd podczas pobierania szablonów wydruku z bazy danych."));
    return mrCancel;
  }
  for (const QStringList& row : rows) {
    // TOOL_SelectRows drops an empty last field, so a row can be shorter than the field list; the
    // indexes below need all three.
    if (row.size() < 3) continue;
    // Templates for CSV and XML export are recognised by their name, case included, and passed
    // over.
    if (row[1].contains(QLatin1String("Excel CSV")) || row[1].contains(QLatin1String("ExportXML"))) continue;
    FChosen.push_back({row[0].trimmed(), row[1], row[2]});
    return mrOk;
  }
  MsgWarning(QStringLiteral("Brak odpowiedniego szablonu wydruku!"));
  return mrCancel;
}

// ------------------------------------------------------ default report window

TDefaultReportsWindow::TDefaultReportsWindow() {
  FForm = Make<TLigForm>(nullptr);
  FForm->SetBounds(0, 0, 800, 600);
  FSettings = Make<TLigReport>(FForm);
  FSettings->SetParent(FForm);
}

// The form has no owner and is freed here; the reports were made with it as their owner.
TDefaultReportsWindow::~TDefaultReportsWindow() { FForm->Free(); }

// Returned by reference so that a caller can set another path, which then holds for every default
// window.
QString& TDefaultReportsWindow::PdfFileName() {
  static QString name = QDir::temp().filePath(QStringLiteral("wydruk.pdf"));
  return name;
}

// The flag has no effect: each PrepareReport begins the document of its own canvas.
void TDefaultReportsWindow::BeginReports(bool) { Printer()->SetPrinterIndex(0); }

void TDefaultReportsWindow::PrepareReport(const QString& ATemplate, const QString& ATemplateName) {
  auto* r = Make<TLigReport>(FForm);
  r->SetParent(FForm);
  // The switches are copied now, so changes made through ppReport() later do not reach this
  // canvas.
  r->GenerateHTML = FSettings->GenerateHTML;
  r->EnableSendMail = FSettings->EnableSendMail;
  r->CSV_ExportMode = FSettings->CSV_ExportMode;
  r->SetTitle(ATemplateName);
  FRuns.push_back(r);
  const TVariable* id = VariableCUBE().FindVariable(QStringLiteral("TEMPL_ID"));
  TMainScript script;
  r->BeginDoc();
  // The run records and frees its own variables; a caller's recording goes
  // on after it.
  const bool recording = VariableCUBE().Recording();
  RunTemplate(*r, script, {ATemplate, id ? id->sValue() : QString(), nullptr, true});
  if (recording) VariableCUBE().StartRecording();
  // The script is a local while the canvas lives on in FRuns, so the canvas must not keep a
  // pointer to it.
  r->Script = nullptr;
}

int TDefaultReportsWindow::PageCount() const {
  int n = 0;
  for (const TLigReport* r : FRuns) n += r->PageCount();
  return n;
}

int TDefaultReportsWindow::ShowModal() {
  // With no pages no print job is started and no file is written, yet the result is still mrOk.
  if (PageCount() == 0) return mrOk;
  TPrinter printer;
  printer.FileName = PdfFileName();
  printer.BeginDoc();
  try {
    bool first = true;
    for (TLigReport* r : FRuns)
      for (int i = 0; i < r->PageCount(); ++i) {
        // Called only between pages, also across templates: runs of 2 and 1 pages need two calls.
        if (!first) printer.NewPage();
        first = false;
        const TMetafile* page = r->Pages()->GetPage(i);
        page->PlayOn(printer.Canvas(), Rect(0, 0, page->Width, page->Height));
      }
  } catch (...) {
    // Drops the half-made job before the exception goes on to the caller; EndDoc is then not
    // reached.
    printer.Abort();
    throw;
  }
  printer.EndDoc();
  return mrOk;
}
