#include "platform/ui/Printers.h"

#include <QFile>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

QString TPrinter::VirtualPdfName() { return QStringLiteral("PDF"); }

TPrinter::TPrinter() = default;

TPrinter::~TPrinter() {
  if (Printing()) Abort();
}

QStringList TPrinter::Printers() const {
  QStringList list{VirtualPdfName()};
  list << QPrinterInfo::availablePrinterNames();
  return list;
}

void TPrinter::SetPrinterIndex(int AIndex) {
  if (Printing()) throw EPrinter(QStringLiteral("Printing in progress"));
  if (AIndex < 0 || AIndex >= Printers().size()) throw EPrinter(QStringLiteral("Printer selected is not valid"));
  FPrinterIndex = AIndex;
}

QString TPrinter::PrinterName() const { return Printers().value(FPrinterIndex); }

void TPrinter::SetResolution(int ADpi) {
  if (ADpi < 72 || ADpi > 2400) throw EPrinter(QStringLiteral("Printer resolution %1 is not valid").arg(ADpi));
  FResolution = ADpi;
}

void TPrinter::Configure(QPrinter& P) const {
  P.setResolution(FResolution);
  P.setDocName(Title);
  P.setCopyCount(std::max(Copies, 1));
  P.setCollateCopies(Collate);
  P.setPageOrientation(Orientation == poLandscape ? QPageLayout::Landscape : QPageLayout::Portrait);
  if (PaperWidthMM > 0 && PaperHeightMM > 0)
    P.setPageSize(QPageSize(QSizeF(PaperWidthMM, PaperHeightMM), QPageSize::Millimeter));
  else
    P.setPageSize(QPageSize(QPageSize::A4));
  P.setFullPage(false);
}

void TPrinter::BeginDoc() {
  if (Printing()) throw EPrinter(QStringLiteral("Printing in progress"));
  FAborted = false;
  auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  if (IsVirtualPdf()) {
    if (FileName.isEmpty()) throw EPrinter(QStringLiteral("No output file given for the PDF printer"));
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(FileName);
  } else {
    printer->setPrinterName(PrinterName());
    if (!FileName.isEmpty()) printer->setOutputFileName(FileName);
  }
  Configure(*printer);
  auto painter = std::make_unique<QPainter>();
  if (!painter->begin(printer.get()))
    throw EPrinter(QStringLiteral("Cannot start printing on \"%1\"").arg(PrinterName()));
  FPrinter = std::move(printer);
  FPainter = std::move(painter);
  FPageNumber = 1;
  FCanvas.BindPainter(FPainter.get());
}

void TPrinter::NewPage() {
  if (!Printing()) throw EPrinter(QStringLiteral("Printer is not currently printing"));
  FCanvas.UnbindPainter();
  if (!FPrinter->newPage()) throw EPrinter(QStringLiteral("Cannot start a new page"));
  ++FPageNumber;
  FCanvas.BindPainter(FPainter.get());
}

void TPrinter::EndDoc() {
  if (!Printing()) throw EPrinter(QStringLiteral("Printer is not currently printing"));
  FCanvas.UnbindPainter();
  const bool ok = FPainter->end();
  FPainter.reset();
  FPrinter.reset();
  FPageNumber = 0;
  if (!ok) throw EPrinter(QStringLiteral("Printing on \"%1\" failed").arg(PrinterName()));
}

void TPrinter::Abort() {
  if (!Printing()) return;
  FCanvas.UnbindPainter();
  FPrinter->abort();
  FPainter->end();
  const QString file = FPrinter->outputFileName();
  FPainter.reset();
  FPrinter.reset();
  FPageNumber = 0;
  FAborted = true;
  if (!file.isEmpty()) QFile::remove(file);
}

TCanvas& TPrinter::Canvas() {
  if (!Printing()) throw EPrinter(QStringLiteral("Printer is not currently printing"));
  return FCanvas;
}

namespace {

// The page layout a job would get, for measuring before BeginDoc.
QPageLayout PlannedLayout(const TPrinter& P) {
  QPrinter q(QPrinter::HighResolution);
  q.setOutputFormat(QPrinter::PdfFormat);
  q.setResolution(P.Resolution());
  q.setPageOrientation(P.Orientation == poLandscape ? QPageLayout::Landscape : QPageLayout::Portrait);
  if (P.PaperWidthMM > 0 && P.PaperHeightMM > 0)
    q.setPageSize(QPageSize(QSizeF(P.PaperWidthMM, P.PaperHeightMM), QPageSize::Millimeter));
  else
    q.setPageSize(QPageSize(QPageSize::A4));
  return q.pageLayout();
}

}  // namespace

int TPrinter::PageWidth() const {
  return (FPrinter ? FPrinter->pageLayout() : PlannedLayout(*this)).paintRectPixels(FResolution).width();
}

int TPrinter::PageHeight() const {
  return (FPrinter ? FPrinter->pageLayout() : PlannedLayout(*this)).paintRectPixels(FResolution).height();
}

int TPrinter::PhysicalWidth() const {
  return (FPrinter ? FPrinter->pageLayout() : PlannedLayout(*this)).fullRectPixels(FResolution).width();
}

int TPrinter::PhysicalHeight() const {
  return (FPrinter ? FPrinter->pageLayout() : PlannedLayout(*this)).fullRectPixels(FResolution).height();
}

TPrinter* Printer() {
  static TPrinter printer;
  return &printer;
}

void TMetafile::PlayOn(TCanvas& ACanvas, const TRect& ADest) const {
  QPainter* p = ACanvas.Painter();
  if (!p || Width <= 0 || Height <= 0 || ADest.IsEmpty()) return;
  p->save();
  p->translate(ADest.Left, ADest.Top);
  p->scale(double(ADest.Width()) / Width, double(ADest.Height()) / Height);
  TCanvasRecording* keep = ACanvas.Recording();
  ACanvas.SetRecording(nullptr);
  Ops.PlayInto(ACanvas);
  ACanvas.SetRecording(keep);
  p->restore();
}
