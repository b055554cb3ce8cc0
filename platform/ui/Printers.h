#pragma once
// Printing through QtPrintSupport, and recorded pages. A virtual PDF printer
// is always present (it writes FileName); other printers are the system's.
// A metafile is one recorded page that can be played, scaled, into any canvas.

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "platform/ui/Graphics.h"

#include <functional>

#include "platform/ui/Classes.h"

class QDialog;
class QPrinter;
class QPainter;

TARVO_DECLARE_EXCEPTION(EPrinter, Exception);

enum TPrinterOrientation { poPortrait, poLandscape };

class TPrinter {
public:
  TPrinter();
  ~TPrinter();
  // The name of the virtual PDF printer, the first of the list.
  static QString VirtualPdfName();
  // The virtual printer prints on A4 (unless a paper is set) at 300 dpi and
  // keeps this gutter on every side, as a real printer's unprintable edge.
  static constexpr double VirtualPdfGutterMM = 6.0;
  // For tests of the path without any printer: while hidden, the list is
  // empty and every question about the printer raises EPrinter.
  static void SetPrintersHidden(bool AHidden);
  static bool PrintersHidden();
  QStringList Printers() const;
  int PrinterIndex() const { return FPrinterIndex; }
  // Raises EPrinter for an index outside the list.
  void SetPrinterIndex(int AIndex);
  QString PrinterName() const;
  bool IsVirtualPdf() const { return FPrinterIndex == 0; }
  // What the printer dialogs show of the current printer: its device (make
  // and model) and where it prints (its location; the file for the virtual
  // PDF printer). Empty when the system does not tell.
  QString DeviceName() const;
  QString Port() const;

  QString Title;
  // Where the virtual printer (or any printer printing to a file) writes.
  QString FileName;
  int Copies = 1;
  bool Collate = true;
  TPrinterOrientation Orientation = poPortrait;
  // Paper size in millimetres; 0 keeps A4.
  double PaperWidthMM = 0, PaperHeightMM = 0;
  int Resolution() const { return FResolution; }
  void SetResolution(int ADpi);

  bool Printing() const { return FPainter != nullptr || FRecordingJob; }
  bool Aborted() const { return FAborted; }
  int PageNumber() const { return FPageNumber; }
  // The printable area and the paper, in printer pixels.
  int PageWidth() const;
  int PageHeight() const;
  int PhysicalWidth() const;
  int PhysicalHeight() const;
  // Where the printable area starts on the paper, in printer pixels.
  int PhysicalOffsetX() const;
  int PhysicalOffsetY() const;

  void BeginDoc();
  void NewPage();
  void EndDoc();
  // Ends the job at once; a file being written is removed.
  void Abort();
  // The canvas of the current page (only between BeginDoc and EndDoc).
  TCanvas& Canvas();

  // ---- recording mode (tests): no device; each job keeps its sheets'
  // operations and its steps ("BeginDoc", "NewPage", "EndDoc", "Abort") in
  // order. The page geometry stays that of the current printer.
  struct TRecordedJob {
    std::vector<TCanvasRecording> Sheets;
    QStringList Steps;
    int CopiesAtStart = 0;  // the printer's copy count when the job began
  };
  void SetRecordingMode(bool AOn);
  bool RecordingMode() const { return FRecordingMode; }
  // The jobs recorded since recording was switched on, oldest first.
  const std::vector<TRecordedJob>& RecordedJobs() const { return FJobs; }
  // ---- end recording mode

private:
  friend class TPrinterSetupDialog;
  // A Qt printer for the current printer with the job's settings.
  void Prepare(QPrinter& APrinter) const;
  void Configure(QPrinter& APrinter) const;
  int FPrinterIndex = 0;
  int FResolution = 300;
  bool FAborted = false;
  int FPageNumber = 0;
  std::unique_ptr<QPrinter> FPrinter;
  std::unique_ptr<QPainter> FPainter;
  TCanvas FCanvas;
  bool FRecordingMode = false, FRecordingJob = false;
  std::vector<TRecordedJob> FJobs;
};

TPrinter* Printer();

// The setup of the current printer (paper and orientation) in the system's
// page setup dialog. Execute shows it modally; when the user accepts, the
// choice goes into the printer and the result is true.
class TPrinterSetupDialog : public TComponent {
public:
  explicit TPrinterSetupDialog(TComponent* AOwner) : TComponent(AOwner) {}
  QString ClassName() const override { return QStringLiteral("TPrinterSetupDialog"); }
  // Raises EPrinter while the printer is printing.
  bool Execute();
};

// Called with a printer dialog once its loop runs (tests answer it: set its
// fields, accept or reject); the dialog is rejected when the hook returns
// with it still open.
using TPrinterDialogHook = std::function<void(QDialog& ADialog)>;
void SetPrinterDialogHook(TPrinterDialogHook AHook);
TPrinterDialogHook PrinterDialogHook();

// One recorded page, of a size in its own pixels.
class TMetafile {
public:
  int Width = 0;
  int Height = 0;
  TCanvasRecording Ops;
  void Clear() { Ops.Clear(); }
  bool Empty() const { return Ops.Ops.empty(); }
  // Plays the page into ADest of a canvas bound to a painter, scaled to fit.
  void PlayOn(TCanvas& ACanvas, const TRect& ADest) const;
};

// A canvas that records into a metafile.
class TMetafileCanvas : public TCanvas {
public:
  explicit TMetafileCanvas(TMetafile& AMetafile) { SetRecording(&AMetafile.Ops); }
};
