#pragma once
// Printing through QtPrintSupport, and recorded pages. A virtual PDF printer
// is always present (it writes FileName); other printers are the system's.
// A metafile is one recorded page that can be played, scaled, into any canvas.

#include <QString>
#include <QStringList>
#include <memory>

#include "platform/ui/Graphics.h"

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
  QStringList Printers() const;
  int PrinterIndex() const { return FPrinterIndex; }
  // Raises EPrinter for an index outside the list.
  void SetPrinterIndex(int AIndex);
  QString PrinterName() const;
  bool IsVirtualPdf() const { return FPrinterIndex == 0; }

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

  bool Printing() const { return FPainter != nullptr; }
  bool Aborted() const { return FAborted; }
  int PageNumber() const { return FPageNumber; }
  // The printable area and the paper, in printer pixels.
  int PageWidth() const;
  int PageHeight() const;
  int PhysicalWidth() const;
  int PhysicalHeight() const;

  void BeginDoc();
  void NewPage();
  void EndDoc();
  // Ends the job at once; a file being written is removed.
  void Abort();
  // The canvas of the current page (only between BeginDoc and EndDoc).
  TCanvas& Canvas();

private:
  void Configure(QPrinter& APrinter) const;
  int FPrinterIndex = 0;
  int FResolution = 300;
  bool FAborted = false;
  int FPageNumber = 0;
  std::unique_ptr<QPrinter> FPrinter;
  std::unique_ptr<QPainter> FPainter;
  TCanvas FCanvas;
};

TPrinter* Printer();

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
