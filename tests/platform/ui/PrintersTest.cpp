// Recorded pages and printing to the virtual PDF printer, on real files.
#include <gtest/gtest.h>

#include <QDialog>
#include <QFile>
#include <QRadioButton>

#include "platform/ui/Printers.h"
#include "platform/ui/UiTest.h"
#include "tests/support/TestEnv.h"

namespace {

// Checks that recorded drawing scales onto other canvases and that a print job keeps its rules on
// order, page size and errors. Page records a filled box and a text, which the tests replay into a
// bitmap and onto printer pages, and PdfPages counts the pages in the finished file. A job runs
// from BeginDoc through Canvas and NewPage to EndDoc or Abort, and needs FileName set first. The
// setup dialog test works on the printer that Printer() returns, while the others make their own,
// so only that one has shared state to put back.
TMetafile Page(TColor AColor) {
  TMetafile page;
  page.Width = 100;
  page.Height = 50;
  TMetafileCanvas c(page);
  c.Brush().SetColor(AColor);
  c.FillRect(Rect(10, 10, 30, 20));
  c.Brush().SetStyle(bsClear);
  c.TextOut(40, 5, QStringLiteral("Strona"));
  return page;
}

// Counts page objects by the character after "/Page", so the "/Type /Pages" tree node is not taken
// for a page. Gives -1 when the file can't be opened or doesn't start as a PDF, which no real
// count can equal.
int PdfPages(const QString& AFile) {
  QFile f(AFile);
  if (!f.open(QIODevice::ReadOnly)) return -1;
  const QByteArray data = f.readAll();
  if (!data.startsWith("%PDF")) return -1;
  return int(data.count("/Type /Page\n") + data.count("/Type /Page\r") + data.count("/Type /Page>>") +
             data.count("/Type /Page "));
}

TEST(Metafile, RecordedPagePlaysScaledIntoACanvas) {
  const TMetafile page = Page(clRed);
  // The fill and the text count as operations; the brush changes between them do not.
  EXPECT_EQ(page.Ops.Ops.size(), 2u);
  TBitmap b(200, 100);
  b.Canvas().Brush().SetColor(clWhite);
  b.Canvas().FillRect(Rect(0, 0, 200, 100));
  page.PlayOn(b.Canvas(), Rect(0, 0, 200, 100));
  // The 100 x 50 page doubles in size here, so the box 10,10 to 30,20 covers 20,20 to 60,40. Right
  // and bottom edges are exclusive: 59,39 is still red and 60,40 is white.
  EXPECT_EQ(b.Pixel(20, 20), clRed);
  EXPECT_EQ(b.Pixel(59, 39), clRed);
  EXPECT_EQ(b.Pixel(60, 40), clWhite);
  EXPECT_EQ(b.Pixel(19, 19), clWhite);
}

TEST(Printer, VirtualPdfPrinterWritesEveryPage) {
  TempDir dir;
  TPrinter printer;
  EXPECT_EQ(printer.Printers().at(0), TPrinter::VirtualPdfName());
  EXPECT_TRUE(printer.IsVirtualPdf());
  printer.FileName = dir.File(QStringLiteral("out.pdf"));
  printer.Title = QStringLiteral("Wydruk próbny");
  EXPECT_GT(printer.PageHeight(), printer.PageWidth());
  EXPECT_NEAR(printer.PhysicalWidth(), 2480, 2);  // A4 at 300 dpi
  printer.BeginDoc();
  EXPECT_TRUE(printer.Printing());
  for (TColor c : {clRed, clBlue, clGreen}) {
    // BeginDoc has already opened page 1, so red draws there without NewPage; blue then opens page
    // 2 and green page 3.
    if (printer.PageNumber() > 1 || c != clRed) printer.NewPage();
    Page(c).PlayOn(printer.Canvas(), Rect(0, 0, printer.PageWidth(), printer.PageHeight() / 2));
  }
  EXPECT_EQ(printer.PageNumber(), 3);
  printer.EndDoc();
  EXPECT_FALSE(printer.Printing());
  // Read only after EndDoc, when the job has finished writing the file.
  EXPECT_EQ(PdfPages(printer.FileName), 3);
}

TEST(Printer, MisuseAndAbortAreReported) {
  TempDir dir;
  TPrinter printer;
  EXPECT_THROW(printer.BeginDoc(), EPrinter);  // no file for the PDF printer
  EXPECT_THROW(printer.NewPage(), EPrinter);
  EXPECT_THROW(printer.EndDoc(), EPrinter);
  EXPECT_THROW(printer.Canvas(), EPrinter);
  // The list's size is one past its last valid index.
  EXPECT_THROW(printer.SetPrinterIndex(printer.Printers().size()), EPrinter);
  EXPECT_THROW(printer.SetResolution(5), EPrinter);
  printer.FileName = dir.File(QStringLiteral("no/such/dir/x.pdf"));
  // A start that fails must not leave the printer in a job, or the BeginDoc on a good path below
  // would throw too.
  EXPECT_THROW(printer.BeginDoc(), EPrinter);

  printer.FileName = dir.File(QStringLiteral("aborted.pdf"));
  printer.BeginDoc();
  // The refused second start leaves the running job usable, as the drawing that follows shows.
  EXPECT_THROW(printer.BeginDoc(), EPrinter);
  printer.Canvas().FillRect(Rect(0, 0, 10, 10));
  printer.Abort();
  EXPECT_TRUE(printer.Aborted());
  EXPECT_FALSE(QFile::exists(printer.FileName));
}

}  // namespace

namespace {

TEST(PrinterSetupDialog, TheChoiceGoesIntoThePrinterOnlyWhenAccepted) {
  TPrinter* printer = Printer();
  printer->SetPrinterIndex(0);
  printer->FileName = QStringLiteral("/tmp/tarvo-setup.pdf");
  EXPECT_EQ(printer->DeviceName(), TPrinter::VirtualPdfName());
  EXPECT_EQ(printer->Port(), printer->FileName);

  struct Case {
    const char* Name;
    bool Landscape;  // the radio button the user picks
    bool Accept;
    bool WantResult;
    TPrinterOrientation Want;
  };
  // The order matters, as each case starts from the orientation the one before left. The cancelled
  // case picks portrait while landscape is set, so a choice leaking through would show.
  const Case cases[] = {{"landscape accepted", true, true, true, poLandscape},
                        {"portrait picked but cancelled", false, false, false, poLandscape},
                        {"portrait accepted", false, true, true, poPortrait}};
  printer->Orientation = poPortrait;
  TPrinterSetupDialog dialog(nullptr);
  for (const Case& c : cases) {
    UiTest::PrinterDialogResponder responder([&](QDialog& D) {
      EXPECT_TRUE(D.isVisible()) << c.Name;
      auto* radio = D.findChild<QRadioButton*>(c.Landscape ? QStringLiteral("landscape") : QStringLiteral("portrait"));
      // Inside the lambda a failed ASSERT leaves only the responder, not the whole test.
      ASSERT_NE(radio, nullptr) << c.Name;
      radio->click();
      if (c.Accept) D.accept();
    });
    EXPECT_EQ(dialog.Execute(), c.WantResult) << c.Name;
    EXPECT_EQ(responder.Calls(), 1) << c.Name;
    EXPECT_EQ(printer->Orientation, c.Want) << c.Name;
  }
  // The paper came back upright (A4), whatever the orientation.
  EXPECT_NEAR(printer->PaperWidthMM, 210, 0.5);
  EXPECT_NEAR(printer->PaperHeightMM, 297, 0.5);

  // Not while a job runs.
  printer->BeginDoc();
  EXPECT_THROW(dialog.Execute(), EPrinter);
  // Ends the job and then clears the file name, so that later users of this printer don't inherit
  // them.
  printer->Abort();
  printer->FileName.clear();
}

}  // namespace

namespace {

TEST(Printer, VirtualPrinterIsA4At300DpiWithSixMillimetreGutters) {
  TPrinter printer;
  ASSERT_TRUE(printer.IsVirtualPdf());
  EXPECT_EQ(printer.Resolution(), 300);
  // 210 x 297 mm at 300 dpi; 6 mm = 70.87 px on each side.
  EXPECT_NEAR(printer.PhysicalWidth(), 2480, 1);
  EXPECT_NEAR(printer.PhysicalHeight(), 3508, 1);
  EXPECT_NEAR(printer.PhysicalOffsetX(), 71, 1);
  EXPECT_NEAR(printer.PhysicalOffsetY(), 71, 1);
  // The printable page is the paper less a gutter on both sides: 2480 - 2 * 71 = 2338 across and
  // 3508 - 2 * 71 = 3366 down.
  EXPECT_NEAR(printer.PageWidth(), printer.PhysicalWidth() - 2 * printer.PhysicalOffsetX(), 1);
  EXPECT_NEAR(printer.PageHeight(), printer.PhysicalHeight() - 2 * printer.PhysicalOffsetY(), 1);
}

TEST(Printer, HiddenPrintersAnswerWithPrinterErrors) {
  TPrinter printer;
  TempDir dir;
  printer.FileName = dir.File(QStringLiteral("hidden.pdf"));
  {
    // Printers stay hidden for the life of this object. The printer was made before it, so the
    // errors below show that the calls look at the current state, not at what was found on
    // construction.
    UiTest::NoPrinters none;
    EXPECT_TRUE(printer.Printers().isEmpty());
    EXPECT_THROW(printer.PageWidth(), EPrinter);
    EXPECT_THROW(printer.PhysicalHeight(), EPrinter);
    EXPECT_THROW(printer.PhysicalOffsetX(), EPrinter);
    EXPECT_THROW(printer.BeginDoc(), EPrinter);
  }
  EXPECT_FALSE(TPrinter::PrintersHidden());
  EXPECT_EQ(printer.Printers().at(0), TPrinter::VirtualPdfName());
  EXPECT_GT(printer.PageWidth(), 0);
}

}  // namespace
