#include "platform/ui/Printers.h"

#include <QFile>
#include <QFontMetrics>
#include <QPageSetupDialog>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <optional>
#include <QPrinterInfo>
#include <QTimer>

#include "platform/ui/Forms.h"
#include "platform/ui/RepaintHold.h"

namespace {
TPrinterDialogHook GPrinterDialogHook;
bool GPrintersHidden = false;

void CheckPrinterPresent() {
  if (GPrintersHidden) throw EPrinter(QStringLiteral("There is no default printer currently selected"));
}
}  // namespace

void TPrinter::SetPrintersHidden(bool AHidden) { GPrintersHidden = AHidden; }
bool TPrinter::PrintersHidden() { return GPrintersHidden; }

void SetPrinterDialogHook(TPrinterDialogHook AHook) { GPrinterDialogHook = std::move(AHook); }
TPrinterDialogHook PrinterDialogHook() { return GPrinterDialogHook; }

QString TPrinter::VirtualPdfName() { return QStringLiteral("PDF"); }

TPrinter::TPrinter() = default;

TPrinter::~TPrinter() {
  if (Printing()) Abort();
}

QStringList TPrinter::Printers() const {
  if (GPrintersHidden) return {};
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

namespace {
// The virtual printer's paper keeps its gutter; a system printer keeps the
// margins its driver reports.
void SetVirtualGutter(QPrinter& P) {
  const double g = TPrinter::VirtualPdfGutterMM;
  P.setPageMargins(QMarginsF(g, g, g, g), QPageLayout::Millimeter);
}
}  // namespace

QString TPrinter::DeviceName() const {
  if (IsVirtualPdf()) return VirtualPdfName();
  return QPrinterInfo::printerInfo(PrinterName()).makeAndModel();
}

QString TPrinter::Port() const {
  if (IsVirtualPdf()) return FileName;
  return QPrinterInfo::printerInfo(PrinterName()).location();
}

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

void TPrinter::Prepare(QPrinter& P) const {
  if (IsVirtualPdf()) {
    P.setOutputFormat(QPrinter::PdfFormat);
    if (!FileName.isEmpty()) P.setOutputFileName(FileName);
  } else {
    P.setPrinterName(PrinterName());
    if (!FileName.isEmpty()) P.setOutputFileName(FileName);
  }
  Configure(P);
  if (IsVirtualPdf()) SetVirtualGutter(P);
}

void TPrinter::BeginDoc() {
  if (Printing()) throw EPrinter(QStringLiteral("Printing in progress"));
  CheckPrinterPresent();
  FAborted = false;
  if (FRecordingMode) {
    FJobs.emplace_back();
    FJobs.back().Steps << QStringLiteral("BeginDoc");
    FJobs.back().CopiesAtStart = Copies;
    FJobs.back().Sheets.emplace_back();
    FCanvas.SetRecording(&FJobs.back().Sheets.back());
    FRecordingJob = true;
    FPageNumber = 1;
    return;
  }
  if (IsVirtualPdf() && FileName.isEmpty())
    throw EPrinter(QStringLiteral("No output file given for the PDF printer"));
  auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  Prepare(*printer);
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
  if (FRecordingJob) {
    FJobs.back().Steps << QStringLiteral("NewPage");
    FJobs.back().Sheets.emplace_back();
    FCanvas.SetRecording(&FJobs.back().Sheets.back());
    ++FPageNumber;
    return;
  }
  FCanvas.UnbindPainter();
  if (!FPrinter->newPage()) throw EPrinter(QStringLiteral("Cannot start a new page"));
  ++FPageNumber;
  FCanvas.BindPainter(FPainter.get());
}

void TPrinter::EndDoc() {
  if (!Printing()) throw EPrinter(QStringLiteral("Printer is not currently printing"));
  if (FRecordingJob) {
    FJobs.back().Steps << QStringLiteral("EndDoc");
    FCanvas.SetRecording(nullptr);
    FRecordingJob = false;
    FPageNumber = 0;
    return;
  }
  FCanvas.UnbindPainter();
  const bool ok = FPainter->end();
  FPainter.reset();
  FPrinter.reset();
  FPageNumber = 0;
  if (!ok) throw EPrinter(QStringLiteral("Printing on \"%1\" failed").arg(PrinterName()));
}

void TPrinter::Abort() {
  if (!Printing()) return;
  if (FRecordingJob) {
    FJobs.back().Steps << QStringLiteral("Abort");
    FCanvas.SetRecording(nullptr);
    FRecordingJob = false;
    FPageNumber = 0;
    FAborted = true;
    return;
  }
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

void TPrinter::SetRecordingMode(bool AOn) {
  if (Printing()) throw EPrinter(QStringLiteral("Printing in progress"));
  FRecordingMode = AOn;
  FJobs.clear();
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
  if (P.IsVirtualPdf()) {
    SetVirtualGutter(q);
  } else {
    QPrinter system(QPrinter::HighResolution);
    system.setPrinterName(P.PrinterName());
    q.setPageMargins(system.pageLayout().margins(QPageLayout::Millimeter), QPageLayout::Millimeter);
  }
  return q.pageLayout();
}

// The planned layout of the last settings asked for: making a QPrinter asks
// the print system for its printers, far too slow for every measurement of
// a page.
QPageLayout CachedPlannedLayout(const TPrinter& P) {
  struct TKey {
    QString Printer;
    int Resolution = 0;
    bool Landscape = false;
    double WidthMM = 0, HeightMM = 0;
    bool operator==(const TKey&) const = default;
  };
  static std::optional<std::pair<TKey, QPageLayout>> last;
  const TKey key{P.IsVirtualPdf() ? QString() : P.PrinterName(), P.Resolution(), P.Orientation == poLandscape,
                 double(P.PaperWidthMM), double(P.PaperHeightMM)};
  if (!last || !(last->first == key)) last.emplace(key, PlannedLayout(P));
  return last->second;
}

QPageLayout CurrentLayout(const TPrinter& P, const QPrinter* AJob) {
  CheckPrinterPresent();
  return AJob ? AJob->pageLayout() : CachedPlannedLayout(P);
}

}  // namespace

int TPrinter::PageWidth() const { return CurrentLayout(*this, FPrinter.get()).paintRectPixels(FResolution).width(); }

int TPrinter::PageHeight() const { return CurrentLayout(*this, FPrinter.get()).paintRectPixels(FResolution).height(); }

int TPrinter::PhysicalWidth() const { return CurrentLayout(*this, FPrinter.get()).fullRectPixels(FResolution).width(); }

int TPrinter::PhysicalHeight() const { return CurrentLayout(*this, FPrinter.get()).fullRectPixels(FResolution).height(); }

int TPrinter::PhysicalOffsetX() const { return CurrentLayout(*this, FPrinter.get()).paintRectPixels(FResolution).left(); }

int TPrinter::PhysicalOffsetY() const { return CurrentLayout(*this, FPrinter.get()).paintRectPixels(FResolution).top(); }

TPrinter* Printer() {
  static TPrinter printer;
  return &printer;
}

namespace {

// Plays a page onto a printer's painter. The straight texts, most of a
// printout's operations, are drawn here as the canvas's TextOut draws them,
// but the painter keeps the font and pen between them (the canvas sets them,
// and saves, moves and restores its painter, for every text); the other
// operations are played by the canvas, in runs between the texts.
class TPrinterPagePlayer {
public:
  TPrinterPagePlayer(TCanvas& ACanvas, QPainter& APainter) : FCanvas(ACanvas), FPainter(APainter) {}

  void Play(const std::vector<TCanvasOp>& AOps) {
    size_t run = 0;
    for (size_t i = 0; i < AOps.size(); ++i) {
      const TCanvasOp& op = AOps[i];
      if (op.Kind != TCanvasOp::TextOut || op.FontOrientation != 0) continue;
      PlayRun(AOps, run, i);
      Text(op);
      run = i + 1;
    }
    PlayRun(AOps, run, AOps.size());
  }

private:
  void PlayRun(const std::vector<TCanvasOp>& AOps, size_t AFrom, size_t ATo) {
    if (AFrom == ATo) return;
    // Played where they lie: copying them (texts, point lists, images) first
    // cost as much as drawing them.
    TCanvasRecording::PlayRange(AOps.data() + AFrom, AOps.data() + ATo, FCanvas);
    // The canvas set its own fonts on the painter.
    FFontSet = false;
  }

  void Text(const TCanvasOp& op) {
    TCanvas& c = FCanvas;
    c.Pen().SetColor(op.PenColor);
    c.Pen().SetWidth(op.PenWidth);
    c.Pen().SetStyle(op.PenStyle);
    c.Brush().SetColor(op.BrushColor);
    c.Brush().SetStyle(op.BrushStyle);
    TFont& f = c.Font();
    f.SetName(op.FontName);
    f.SetHeight(op.FontHeight);
    f.SetColor(op.FontColor);
    f.SetStyle(op.FontStyle);
    f.SetOrientation(0);
    if (!FFontSet || FFontHeight != op.FontHeight || FFontStyle != op.FontStyle || FFontName != op.FontName) {
      const QFont& painted = c.PaintFont();
      FPainter.setFont(painted);
      FMetrics.emplace(painted);
      FAscent = c.CellAscent();
      FCellHeight = c.TextHeight(op.Text);
      FFontName = op.FontName;
      FFontHeight = op.FontHeight;
      FFontStyle = op.FontStyle;
      FFontSet = true;
    }
    const int x = op.R.Left, y = op.R.Top;
    FPainter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    // Only a text on a filled box is measured (shaping it costs as much as
    // drawing it). The pen position after a text is not kept: every line of
    // a recording carries its own start.
    if (op.BrushStyle != bsClear) {
      const int w = FMetrics->horizontalAdvance(op.Text);
      FPainter.fillRect(QRect(x, y, w, FCellHeight), ToQColor(op.BrushColor));
    }
    // A text is filled with its pen's colour, whatever the pen's width, caps
    // or dashes: a line pen of the text's colour draws it as the text pen
    // would, and keeping it spares the PDF a pen change on every row.
    // Underlines and strike-outs are drawn with the pen, so they get the
    // text pen.
    const QColor color = ToQColor(op.FontColor);
    const QPen& pen = FPainter.pen();
    if ((op.FontStyle & (fsUnderline | fsStrikeOut)) || pen.style() == Qt::NoPen ||
        pen.brush().style() != Qt::SolidPattern || pen.color() != color)
      FPainter.setPen(color);
    FPainter.drawText(x, y + FAscent, op.Text);
  }

  TCanvas& FCanvas;
  QPainter& FPainter;
  bool FFontSet = false;
  QString FFontName;
  int FFontHeight = 0;
  TFontStyles FFontStyle = 0;
  std::optional<QFontMetrics> FMetrics;
  int FAscent = 0, FCellHeight = 0;
};

}  // namespace

void TMetafile::PlayOn(TCanvas& ACanvas, const TRect& ADest) const {
  QPainter* p = ACanvas.Painter();
  // A recording canvas keeps the page's operations as they are.
  if (!p && ACanvas.Recording()) {
    Ops.PlayInto(ACanvas);
    return;
  }
  if (!p || Width <= 0 || Height <= 0 || ADest.IsEmpty()) return;
  p->save();
  p->translate(ADest.Left, ADest.Top);
  p->scale(double(ADest.Width()) / Width, double(ADest.Height()) / Height);
  TCanvasRecording* keep = ACanvas.Recording();
  ACanvas.SetRecording(nullptr);
  // A page going to a printer at its own size takes the printer's player;
  // screens and bitmaps (previews) are played by the canvas.
  const bool printer = p->device() && p->device()->devType() == QInternal::Printer &&
                       ADest.Width() == Width && ADest.Height() == Height;
  if (printer)
    TPrinterPagePlayer(ACanvas, *p).Play(Ops.Ops);
  else
    Ops.PlayInto(ACanvas);
  ACanvas.SetRecording(keep);
  p->restore();
}

bool TPrinterSetupDialog::Execute() {
  TPrinter* printer = Printer();
  if (printer->Printing()) throw EPrinter(QStringLiteral("Printing in progress"));
  QPrinter q(QPrinter::HighResolution);
  printer->Prepare(q);
  TCustomForm* active = Screen->ActiveForm();
  QPageSetupDialog dialog(&q, active ? active->TopWidget() : nullptr);
  if (GPrinterDialogHook) {
    TPrinterDialogHook hook = GPrinterDialogHook;
    QTimer::singleShot(0, &dialog, [&dialog, hook] {
      hook(dialog);
      if (dialog.isVisible()) dialog.reject();
    });
  }
  RepaintHeldWindows();
  if (dialog.exec() != QDialog::Accepted) return false;
  const QPageLayout layout = q.pageLayout();
  printer->Orientation = layout.orientation() == QPageLayout::Landscape ? poLandscape : poPortrait;
  // The paper as it stands upright; the orientation turns it.
  const QSizeF mm = layout.pageSize().size(QPageSize::Millimeter);
  if (mm.width() > 0 && mm.height() > 0) {
    printer->PaperWidthMM = mm.width();
    printer->PaperHeightMM = mm.height();
  }
  return true;
}
