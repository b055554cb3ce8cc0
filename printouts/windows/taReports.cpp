/*
 * Runs printout templates through the script engine and shows the resulting pages in a preview
 * window. A caller starts with BeginReports, calls PrepareReport once per template and ends with
 * FinishReports, after which the window can be shown. PrepareReport notes the name and first page
 * of each template, and from the page on view TemplateOfPage finds the template whose CSV and XML
 * siblings the export buttons offer. An export runs the sibling through the same steps in a
 * second, hidden window. The shell reaches all this through the adapter that InstallReportsWindow
 * registers.
 */
#include "printouts/windows/taReports.h"

#include <algorithm>

#include "Components/controls/LigPanel.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/edits/LigSpeedButton.h"
#include "Components/filters/LigComboBox.h"
#include "Components/monit/Monit.h"
#include "platform/core/Messages.h"
#include "platform/core/SysUtils.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Printers.h"
#include "printouts/engine/LigReport.h"
#include "printouts/engine/MainScript.h"
#include "printouts/engine/PrintDialogs.h"
#include "printouts/engine/ReportCommands.h"
#include "printouts/engine/ScriptParser.h"
#include "printouts/engine/VariableCUBE.h"
#include "shell/tools/taReportWindows.h"
#include "shell/tools/taSelectRows.h"

namespace {

// The texts and ZoomPercents go together by index, and ApplyZoomItem relies on the last two
// places, 9 and 10, being the page fit and the width fit. Their percentages of 0 are not used.
const char* const ZoomItems[] = {"Skala 300 %", "Skala 200 %", "Skala 175 %", "Skala 150 %",
                                 "Skala 125 %", "Skala 100 %", "Skala 75 %",  "Skala 50 %",
                                 "Skala 25 %",  "Cała strona", "Szerokość strony"};
const int ZoomPercents[] = {300, 200, 175, 150, 125, 100, 76, 50, 25, 0, 0};

TLigSpeedButton* Button(TfrmReports* F, TWinControl* AParent, const char* AName, const QString& ACaption,
                        const QString& AHint, int ALeft, int AWidth, std::function<void()> AClick) {
  auto* b = PlaceControl<TLigSpeedButton>(F, AParent, AName);
  b->SetCaption(ACaption);
  b->SetHint(AHint);
  b->SetShowHint(true);
  b->SetBounds(ALeft, 4, AWidth, 26);
  b->OnClick = [AClick](TObject*) { AClick(); };
  return b;
}

// The sibling's lines: the select reply carries the template's line
// breaks as "{@}".
QStringList SiblingLines(const QString& AContent) {
  // Both forms of line break are brought to one, so the content splits the same way whichever it
  // carries.
  QString text = AContent;
  text.replace(QLatin1String("{@}"), QLatin1String("\r\n"));
  return text.split(QStringLiteral("\r\n"));
}

}  // namespace

// ---------------------------------------------------------- export siblings

bool ReadCSVSibling(const QString& ATemplateName, QString& AName, QStringList& ALines, bool& AFound) {
  // The result tells whether the read worked, and AFound whether there is a sibling. A template
  // without one therefore gives true with AFound false, and AName and ALines are left alone. For a
  // template "Lista" the name looked for is "Excel CSV - Lista".
  AFound = false;
  TRows rows;
  if (!TOOL_SelectRows(QStringLiteral("ID00030001"), QStringLiteral("NAME, CONTENT"), QStringLiteral("G_TEMPLATES"),
                       QStringLiteral("NAME = ") + QuotedStr(QStringLiteral("Excel CSV - ") + ATemplateName),
                       QString(), rows))
    return false;
  if (rows.isEmpty() || rows[0].size() < 2) return true;
  AFound = true;
  AName = rows[0][0];
  ALines = SiblingLines(rows[0][1]);
  return true;
}

// Reads every template that starts with "(ExportXML)" and takes the first by name that ends with
// ATemplateName, so other text may stand between the two. The result and AFound mean the same as
// in ReadCSVSibling.
bool ReadXMLSibling(const QString& ATemplateName, QString& AName, QStringList& ALines, bool& AFound) {
  AFound = false;
  // The template's name is matched at the sibling name's end as it is
  // written: "%" and "_" in it are plain characters.
  TRows rows;
  if (!TOOL_SelectRows(QStringLiteral("ID00030002"), QStringLiteral("NAME, CONTENT"), QStringLiteral("G_TEMPLATES"),
                       QStringLiteral("NAME LIKE '(ExportXML)%'"), QStringLiteral("NAME"), rows))
    return false;
  for (const QStringList& row : rows) {
    if (row.size() < 2 || !row[0].endsWith(ATemplateName)) continue;
    // The prefix and the template's name must not overlap. For a template called "XML)" the row
    // "(ExportXML)" does end with it, but its 11 characters are fewer than 11 + 4, so it is
    // skipped.
    if (row[0].size() < int(QStringLiteral("(ExportXML)").size()) + ATemplateName.size()) continue;
    AFound = true;
    AName = row[0];
    ALines = SiblingLines(row[1]);
    return true;
  }
  return true;
}

// ------------------------------------------------------------------ window

TfrmReports::TfrmReports(TComponent* AOwner) : TLigForm(AOwner) {
  SetCaption(QStringLiteral("Tarvo - Moduł wydruków"));
  SetBounds(0, 0, 1000, 720);
  pTop = PlaceControl<TLigPanel>(this, this, "pTop");
  pTop->SetAlign(alTop);
  pTop->SetHeight(34);
  btnPrint = Button(this, pTop, "btnPrint", QStringLiteral("Drukuj"), QStringLiteral("Drukuj zawartość"), 4, 70,
                    [this] { btnPrintClick(); });
  btnPrevPage = Button(this, pTop, "btnPrevPage", QStringLiteral("<"), QStringLiteral("Poprzednia strona wydruku"), 80,
                       30, [this] { ShowPage(ppReport->PageNumber() - 1); });
  btnNextPage = Button(this, pTop, "btnNextPage", QStringLiteral(">"), QStringLiteral("Następna strona wydruku"), 112,
                       30, [this] { ShowPage(ppReport->PageNumber() + 1); });
  auto* l1 = PlaceControl<TLigLabel>(this, pTop, "lPage");
  l1->SetCaption(QStringLiteral("Strona:"));
  l1->SetBounds(150, 10, 45, 16);
  labPage = PlaceControl<TLigLabel>(this, pTop, "labPage");
  labPage->SetBounds(198, 10, 70, 16);
  cbPreviewZoom = PlaceControl<TLigComboBox>(this, pTop, "cbPreviewZoom");
  cbPreviewZoom->SetCaption(QStringLiteral("Powiększenie :"));
  cbPreviewZoom->SetStyle(csDropDownList);
  cbPreviewZoom->SetBounds(270, 5, 240, 22);
  for (int i = 0; i < int(std::size(ZoomItems)); ++i)
    cbPreviewZoom->AddItem(QString::fromUtf8(ZoomItems[i]), QString::number(i));
  // Index 5 is the 100 % entry, matching the "100" written to the zoom boxes.
  cbPreviewZoom->SetItemIndex(5);
  cbPreviewZoom->OnChange = [this](TObject*) { ApplyZoomItem(cbPreviewZoom->ItemIndex()); };
  eZoom = PlaceControl<TLigEdit>(this, pTop, "eZoom");
  eZoom->SetDataType(edtCardinal);
  eZoom->SetMaxLength(4);
  eZoom->SetBounds(515, 5, 50, 22);
  eZoom->SetText(QStringLiteral("100"));
  btnExportCSV = Button(this, pTop, "btnExportCSV", QStringLiteral("CSV"), QStringLiteral("Export do Excela (CSV)"),
                        600, 50, [this] { btnExportCSVClick(); });
  btnExportXML = Button(this, pTop, "btnExportXML", QStringLiteral("XML"), QStringLiteral("Export do pliku XML"), 652,
                        50, [this] { btnExportXMLClick(); });
  // Hidden until LoadXMLTemplate finds a sibling for the template of the page on view.
  btnExportXML->SetVisible(false);
  btnPrintToFile = Button(this, pTop, "btnPrintToFile", QStringLiteral("Do pliku"), QStringLiteral("Drukuj do pliku"),
                          704, 70, [this] { btnPrintToFileClick(); });
  btnFullScreen = Button(this, pTop, "btnFullScreen", QStringLiteral("Pełny ekran"), QStringLiteral("Pełny ekran"),
                         776, 80, [this] { SetFullScreen(true); });
  btnClose = Button(this, pTop, "btnClose", QStringLiteral("Zamknij"), QStringLiteral("Zamknij okno"), 858, 70,
                    [this] { SetModalResult(mrCancel); Close(); });

  ppReport = PlaceControl<TLigReport>(this, this, "ppReport");
  ppReport->SetAlign(alClient);
  ppReport->SetTitle(QStringLiteral("Wydruk Tarvo"));
  ppReport->SetZoomPercent(90);
  ppReport->SetMarginTop(13);
  ppReport->SetMarginBottom(17);
  ppReport->SetMarginLeft(12);
  ppReport->SetMarginRight(12);
  ppReport->SetLineSpacing(1);

  pFullScreen = PlaceControl<TLigPanel>(this, this, "pFullScreen");
  pFullScreen->SetBounds(20, 20, 460, 34);
  // This panel takes the place of pTop in full-screen mode and repeats its paging, zoom and close
  // controls; SetFullScreen swaps the two.
  pFullScreen->SetVisible(false);
  btnRestore = Button(this, pFullScreen, "btnRestore", QStringLiteral("Pasek"),
                      QStringLiteral("Przywróć pasek narzędzi"), 4, 50, [this] { SetFullScreen(false); });
  btnPrevPage2 = Button(this, pFullScreen, "btnPrevPage2", QStringLiteral("<"),
                        QStringLiteral("Poprzednia strona wydruku"), 56, 30,
                        [this] { ShowPage(ppReport->PageNumber() - 1); });
  btnNextPage2 = Button(this, pFullScreen, "btnNextPage2", QStringLiteral(">"),
                        QStringLiteral("Następna strona wydruku"), 88, 30,
                        [this] { ShowPage(ppReport->PageNumber() + 1); });
  auto* l2 = PlaceControl<TLigLabel>(this, pFullScreen, "lPage2");
  l2->SetCaption(QStringLiteral("Strona :"));
  l2->SetBounds(122, 10, 45, 16);
  labPage2 = PlaceControl<TLigLabel>(this, pFullScreen, "labPage2");
  labPage2->SetBounds(170, 10, 60, 16);
  auto* l3 = PlaceControl<TLigLabel>(this, pFullScreen, "lZoom2");
  l3->SetCaption(QStringLiteral("Powiększenie:"));
  l3->SetBounds(232, 10, 80, 16);
  eZoom2 = PlaceControl<TLigEdit>(this, pFullScreen, "eZoom2");
  eZoom2->SetDataType(edtCardinal);
  eZoom2->SetMaxLength(4);
  eZoom2->SetBounds(314, 5, 50, 22);
  eZoom2->SetText(QStringLiteral("100"));
  btnClose2 = Button(this, pFullScreen, "btnClose2", QStringLiteral("Zamknij"), QStringLiteral("Zamknij okno"), 370,
                     80, [this] { SetModalResult(mrCancel); Close(); });
  // The two zoom boxes mirror each other; Enter applies the number.
  for (auto [from, to] : {std::pair{eZoom, eZoom2}, std::pair{eZoom2, eZoom}}) {
    from->OnChange = [this, from, to](TObject*) {
      // Writing to the other box can raise that box's own OnChange, which would write back here.
      // The flag stops the echo.
      if (FMirroring) return;
      FMirroring = true;
      to->SetText(from->Text());
      FMirroring = false;
    };
    from->OnKeyDown = [this, from](TObject*, Word& AKey, TShiftState) {
      if (AKey == VK_RETURN) ApplyZoomText(from->Text());
    };
  }
  btnPrevPage->SetEnabled(false);
  btnPrevPage2->SetEnabled(false);
  SetWindowState(wsMaximized);
  ReloadConfig();
}

TfrmReports::~TfrmReports() = default;

// The siblings are read when the window is shown. The hidden window of an export is not shown, so
// it does not look for siblings of its own.
void TfrmReports::DoShow() {
  TLigForm::DoShow();
  BringToFront();
  LoadCSVTemplate();
  LoadXMLTemplate();
}

// Comes before the first PrepareReport. With ABeginDoc false the document is left unopened, and
// PrepareReport opens it if needed.
void TfrmReports::BeginReports(bool ABeginDoc) {
  FSectionVariables = false;
  FStarted = true;
  if (ABeginDoc) ppReport->BeginDoc();
}

// Parses one template and adds its pages to the report. An empty template is refused with a
// message before anything is recorded, and one that does not parse prints nothing.
void TfrmReports::PrepareReport(const QStringList& ATemplate, const QString& ATemplateName) {
  const QString text = ATemplate.join(QStringLiteral("\r\n"));
  if (text.trimmed().isEmpty()) {
    MsgError(QStringLiteral("(TfrmReports.PrepareReport) Problem z szablonem !"));
    return;
  }
  FTemplateNames << ATemplateName;
  // Records where this template starts, for TemplateOfPage. The page count is at least 1 here
  // because the first template begins before any page exists.
  FTemplatePages << QString::number(std::max(1, ppReport->PageCount()));
  FScript = std::make_unique<TMainScript>();
  TMainScript& S = *FScript;
  S.Report = ppReport;
  ppReport->Script = &S;
  // The script engine knows no tags itself: one callback tells whether a tag is recognised, the
  // other carries out the header tags with this window's state.
  S.OnParseInstruction = [](TInstruction& I, bool& ARecognized) { ARecognized = TTagParser::CheckTag(I); };
  S.OnExecute = [this](TInstruction& I, bool& AOk) { ExecuteHeaderTag(I, AOk); };
  TReportCommandRegistry::GetInstance();
  // Takes the script off the report again on each way out, including the early return after a
  // failed parse and an exception.
  struct TDetach {
    TLigReport* R;
    ~TDetach() { R->Script = nullptr; }
  } detach{ppReport};
  if (!S.PrepareForParsing(text) || !S.Parse()) return;
  // The document is opened only after a successful parse, and only if BeginReports or an earlier
  // template has not opened it.
  if (!ppReport->Printing()) ppReport->BeginDoc();
  FAfterCount = false;
  // The script is handed over as a callback so that the report can run it to count the pages. The
  // run that makes the final pages follows below.
  ppReport->CountPages(text, [&] { S.Execute(false); });
  FAfterCount = ppReport->AfterCountPages;
  if (!PrintingCanceled) {
    // An abort left over from the counting run must not stop the real one. A cancelled printout
    // skips the real run, but the page is still finished and the state reset.
    S.ExecutionAborted = false;
    S.Execute(false);
  }
  FAfterCount = false;
  ppReport->FinishPrintPage();
  // The page count marker, header and footer belong to this template; cleared here, they do not
  // carry over into the next one.
  ppReport->PageCountResetStr().clear();
  ppReport->ResetHeaderAndFooter();
}

// Ends the document only if BeginReports was called since the last finish, so a second call does
// not end it twice.
void TfrmReports::FinishReports(bool AEndDoc) {
  if (AEndDoc && FStarted) ppReport->EndDoc(true);
  FStarted = false;
  // If the current page lies outside the report, the preview goes to page 1, so that navigation
  // and the sibling lookup start from a real page.
  if (ppReport->PageCount() > 0 && (ppReport->PageNumber() < 1 || ppReport->PageNumber() > ppReport->PageCount()))
    ppReport->SetPageNumber(1);
  SetNavigation();
}

// Brings both toolbars in line with the report. With no pages it shows "0 / 0" and all four
// buttons are disabled; on page 1 of 3 only the next buttons work.
void TfrmReports::SetNavigation() {
  const int page = ppReport->PageCount() > 0 ? ppReport->PageNumber() : 0;
  const int count = ppReport->PageCount();
  for (TLigSpeedButton* b : {btnNextPage, btnNextPage2}) b->SetEnabled(page < count);
  for (TLigSpeedButton* b : {btnPrevPage, btnPrevPage2}) b->SetEnabled(page > 1);
  const QString text = QStringLiteral("%1 / %2").arg(page).arg(count);
  labPage->SetCaption(text);
  labPage2->SetCaption(text);
}

// The buttons pass the current page plus or minus one without checking, so pages out of range are
// ignored here. The siblings are loaded again because the new page may come from another template.
void TfrmReports::ShowPage(int APage) {
  if (APage < 1 || APage > ppReport->PageCount()) return;
  ppReport->SetPageNumber(APage);
  SetNavigation();
  LoadCSVTemplate();
  LoadXMLTemplate();
}

// Finds the last template that starts on or before the page. With starts 1 and 4, page 3 gives 0
// and page 5 gives 1; if two start on the same page, the later one wins. The first template is the
// fallback for a smaller page number, and -1 means that no template was prepared.
int TfrmReports::TemplateOfPage(int APage) const {
  int found = -1;
  for (int i = 0; i < FTemplatePages.size(); ++i)
    if (FTemplatePages[i].toInt() <= APage || i == 0) found = i;
  return found;
}

namespace {

// The sibling of the page's template behind one export button.
void LoadSibling(TfrmReports& W, TLigSpeedButton* AButton, QString& AName, QStringList& ALines,
                 bool (*ARead)(const QString&, QString&, QStringList&, bool&)) {
  // An empty report has no current page, so page 1 is asked for, which leads to the first template
  // if there is one.
  const int t = W.TemplateOfPage(W.ppReport->PageCount() > 0 ? W.ppReport->PageNumber() : 1);
  if (t < 0) {
    AButton->SetVisible(false);
    return;
  }
  QString name;
  QStringList lines;
  bool found = false;
  if (!ARead(W.FTemplateNames[t], name, lines, found)) return;
  // Without a sibling the old name and lines are cleared too, so the export handlers find nothing
  // to run.
  AName = found ? name : QString();
  ALines = found ? lines : QStringList();
  AButton->SetVisible(found);
}

}  // namespace

void TfrmReports::LoadCSVTemplate() { LoadSibling(*this, btnExportCSV, CSVTemplName, CSVTemplCont, ReadCSVSibling); }

void TfrmReports::LoadXMLTemplate() { LoadSibling(*this, btnExportXML, XMLTemplName, XMLTemplCont, ReadXMLSibling); }

void TfrmReports::ApplyZoomItem(int AIndex) {
  if (AIndex < 0 || AIndex >= int(std::size(ZoomItems))) return;
  if (AIndex == 9)
    ppReport->ZoomToFit();
  else if (AIndex == 10)
    ppReport->ZoomToWidth();
  else
    ppReport->SetZoomPercent(ZoomPercents[AIndex]);
  // The percentage is read back from the report because the two fit modes work out their own. The
  // mirror handler passes the text on to the other box.
  eZoom->SetText(QString::number(ppReport->ZoomPercent()));
  ppReport->SetFocus();
}

// Text that is not a number, and 0 or less, leaves the zoom as it is.
void TfrmReports::ApplyZoomText(const QString& AText) {
  bool ok = false;
  const int percent = AText.trimmed().toInt(&ok);
  if (ok && percent > 0) ppReport->SetZoomPercent(percent);
}

// Exactly one of the two toolbars is visible at a time. Switching on also maximises the window;
// switching off gives back the border and leaves the window state alone.
void TfrmReports::SetFullScreen(bool AOn) {
  BorderStyle = AOn ? bsNone : bsSizeable;
  if (AOn) SetWindowState(wsMaximized);
  btnFullScreen->SetDown(AOn);
  pTop->SetVisible(!AOn);
  pFullScreen->SetVisible(AOn);
}

void TfrmReports::btnPrintClick() {
  const int pages = ppReport->PageCount();
  if (pages == 0) {
    MsgWarning(QStringLiteral("Brak stron do wydrukowania."));
    return;
  }
  if (!ShowPrinterDialog(this, pages)) return;
  const TPrinterDialogChoice& choice = LastPrinterDialogChoice();
  // The dialog's numbers are brought into range before use: at least one copy, and a first page of
  // at least 1.
  ppReport->SetCopies(std::max(1, choice.Copies));
  Printer()->Collate = choice.Collate;
  ppReport->SetPrintFromPage(std::max(1, choice.FromPage));
  // A last page below 1 means up to the end. With 12 pages, 0 and 20 both give 12, and 5 stays 5.
  ppReport->SetPrintToPage(choice.ToPage < 1 ? pages : std::min(pages, choice.ToPage));
  try {
    ppReport->Print();
  } catch (const std::exception&) {
    MsgError(QStringLiteral("Drukarka jest zajęta, nie można teraz drukować."));
  }
}

void TfrmReports::btnPrintToFileClick() {
  const int pages = ppReport->PageCount();
  if (pages == 0) {
    MsgWarning(QStringLiteral("Brak stron do wydrukowania."));
    return;
  }
  // The workstation's file printer is the virtual PDF printer.
  TSaveDialog dialog(this);
  dialog.Title = QStringLiteral("Drukuj do pliku");
  dialog.DefaultExt = QStringLiteral("pdf");
  dialog.Filter = QStringLiteral("Dokument PDF (*.pdf)|*.pdf");
  dialog.FileName = QStringLiteral("wydruk.pdf");
  if (!dialog.Execute()) return;
  PrintToFile(dialog.FileName);
}

// Prints the whole report once to AFileName by switching the shared printer object to the file
// printer for a moment. The printer and file name in use before are put back whether the printing
// worked or failed.
void TfrmReports::PrintToFile(const QString& AFileName) {
  const int pages = ppReport->PageCount();
  TPrinter* printer = Printer();
  const int index = printer->PrinterIndex();
  const QString file = printer->FileName;
  try {
    // The file printer is expected at index 0 of the printer list.
    printer->SetPrinterIndex(0);
    printer->FileName = AFileName;
    ppReport->SetCopies(1);
    ppReport->SetPrintFromPage(1);
    ppReport->SetPrintToPage(pages);
    ppReport->Print();
  } catch (const std::exception&) {
    MsgError(QStringLiteral("Drukarka jest zajęta, nie można teraz drukować."));
  }
  // The file name is restored first and outside the try, so it is put back even when selecting the
  // old printer fails.
  printer->FileName = file;
  try {
    printer->SetPrinterIndex(index);
  } catch (const std::exception&) {
  }
}

namespace {

// Runs an export template in a second report window that is never shown; the pages on view stay
// untouched because the hidden window has its own report.
void RunSibling(TfrmReports* AOwner, TComponent* AHiddenOwner, const QStringList& ALines, const QString& AName) {
  // The sibling's script may change the orientation of the shared printer, so it is noted here and
  // put back after the run. Portrait is assumed when the printer cannot be asked.
  const TPrinterOrientation orientation = [] {
    try {
      return Printer()->Orientation;
    } catch (const std::exception&) {
      return poPortrait;
    }
  }();
  auto* hidden = Make<TfrmReports>(AHiddenOwner);
  // Must be set before the script runs, as the code called from there can only then tell an export
  // from a preview.
  hidden->GeneratingCSV_XML = true;
  try {
    // With false here and in FinishReports, neither of the two opens or ends a document for the
    // export.
    hidden->BeginReports(false);
    hidden->PrepareReport(ALines, AName);
    hidden->FinishReports(false);
  } catch (const std::exception& E) {
    MsgError(QStringLiteral("(TfrmReports.Export) Błąd ogólny: ") + QString::fromUtf8(E.what()));
  }
  try {
    Printer()->Orientation = orientation;
  } catch (const std::exception&) {
  }
  // Reached after a failed run too, since the exceptions are caught above; the hidden window is
  // freed either way.
  hidden->Free();
  AOwner->ppReport->Invalidate();
}

}  // namespace

void TfrmReports::btnExportCSVClick() {
  // The lines are empty when the page's template has no sibling, and then there is nothing to run.
  if (CSVTemplCont.isEmpty()) return;
  RunSibling(this, nullptr, CSVTemplCont, CSVTemplName);
}

void TfrmReports::btnExportXMLClick() {
  if (XMLTemplCont.isEmpty()) return;
  RunSibling(this, this, XMLTemplCont, XMLTemplName);
}

// ------------------------------------------------ the shell's factory

namespace {

// Gives the shell the report window through its interface, so that the shell needs no knowledge of
// TfrmReports. The adapter creates the form and frees it in its destructor, so the reference from
// ppReport is valid only as long as the adapter lives.
class TReportsWindow : public IReportsWindow {
public:
  explicit TReportsWindow(TComponent* AOwner) : FForm(Make<TfrmReports>(AOwner)) {}
  ~TReportsWindow() override { FForm->Free(); }
  void BeginReports(bool ABeginDoc) override { FForm->BeginReports(ABeginDoc); }
  void PrepareReport(const QString& ATemplate, const QString& ATemplateName) override {
    // The shell passes the template as one text, while the form takes lines. Reducing the line
    // breaks to "\n" first keeps a stray "\r" from staying at the line ends.
    QString text = ATemplate;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    FForm->PrepareReport(text.split(u'\n'), ATemplateName);
  }
  void NewPage() override { FForm->ppReport->NewPage(); }
  void FinishReports(bool AEndDoc) override { FForm->FinishReports(AEndDoc); }
  bool PrintingCanceled() const override { return FForm->PrintingCanceled; }
  TLigReport& ppReport() override { return *FForm->ppReport; }
  int ShowModal() override { return FForm->ShowModal(); }

private:
  TfrmReports* FForm;
};

}  // namespace

void InstallReportsWindow() {
  SetReportsWindowFactory([](IReportsChooser& AOwner) -> std::unique_ptr<IReportsWindow> {
    // The chooser is known only by its interface. If it is not a component as well, the cast gives
    // null and the form is created without an owner.
    auto* owner = dynamic_cast<TComponent*>(&AOwner);
    return std::make_unique<TReportsWindow>(owner);
  });
}
