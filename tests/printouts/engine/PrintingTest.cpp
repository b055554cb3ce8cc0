// Printing the stored pages: on the recording printer (each sheet's
// operations and the page breaks in order), on the virtual PDF printer when
// a job is cancelled, and the printer dialog answered through the modal
// responder.
#include <QFile>
#include <QTimer>
#include <functional>

#include "Components/edits/LigCheckBox.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigRadioButton.h"
#include "printouts/engine/PrintDialogs.h"
#include "tests/printouts/engine/ReportFixture.h"
#include "tests/support/TestEnv.h"

namespace {

class PrintingTest : public LigReportTest {
protected:
  void SetUp() override {
    LigReportTest::SetUp();
    // The printer is shared by the whole program, so the mode set here stays on until TearDown
    // turns it off.
    Printer()->SetRecordingMode(true);
    Report = NewReport();
  }
  void TearDown() override {
    Printer()->SetRecordingMode(false);
    LigReportTest::TearDown();
  }
  // A document of APages pages, each saying which it is.
  void Document(int APages) {
    // The text "Strona n" is what SheetPages later looks for to tell which page a sheet carries.
    Report->BeginDoc();
    for (int i = 1; i <= APages; ++i) {
      Report->WriteLine(QStringLiteral("Strona %1").arg(i), woBreakLine);
      if (i < APages) Report->NewPage();
    }
    Report->EndDoc(false);
  }
  // The page number each recorded sheet of the last job shows.
  static std::vector<int> SheetPages() {
    std::vector<int> pages;
    const auto& jobs = Printer()->RecordedJobs();
    if (jobs.empty()) return pages;
    for (const TCanvasRecording& sheet : jobs.back().Sheets) {
      // Stays 0 when a sheet has no such text, so a blank sheet shows up as a mismatch instead of
      // being skipped.
      int page = 0;
      // "Strona " has seven characters; the rest of the text is the page number.
      for (const TCanvasOp& op : sheet.OfKind(TCanvasOp::TextOut))
        if (op.Text.startsWith(QStringLiteral("Strona "))) page = op.Text.mid(7).toInt();
      pages.push_back(page);
    }
    return pages;
  }
  TLigReport* Report = nullptr;
};

// A zero in From or To leaves that end of the range open. Sheets lists the page expected on each
// printed sheet, in order.
struct RangeCase {
  const char* Name;
  int From, To, Copies;
  bool Collate;
  std::vector<int> Sheets;
};

TEST_F(PrintingTest, RangesCopiesAndCollation) {
  // Collated copies repeat the whole range, 2 3 2 3, and uncollated ones repeat each page, 2 2 3
  // 3. Limits beyond the document are brought back to its last page, so starting at 9 of 5 prints
  // page 5 alone.
  const RangeCase cases[] = {
      {"pages 2-3, 2 copies collated", 2, 3, 2, true, {2, 3, 2, 3}},
      {"pages 2-3, 2 copies not collated", 2, 3, 2, false, {2, 2, 3, 3}},
      {"from page 9 of 5", 9, 0, 1, true, {5}},
      {"all pages", 0, 0, 1, true, {1, 2, 3, 4, 5}},
      {"to page 7 of 5 from 4", 4, 7, 1, false, {4, 5}},
  };
  // One document serves all the cases, which works because printing leaves the stored pages in
  // place.
  Document(5);
  for (const RangeCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Differs from 1 and from the copy counts of the cases, so both the change during the job and
    // the restoring after it can be seen.
    Printer()->Copies = 3;
    // The first page pushes the last one up, as the properties do.
    Report->SetPrintToPage(c.To);
    Report->SetPrintFromPage(c.From);
    Report->SetCopies(c.Copies);
    Report->Collate = c.Collate;
    ASSERT_TRUE(Report->Print());
    EXPECT_EQ(SheetPages(), c.Sheets);
    const auto& job = Printer()->RecordedJobs().back();
    // A break after every sheet but the last.
    QStringList steps{QStringLiteral("BeginDoc")};
    // Starts at 1 because n sheets have n - 1 breaks between them.
    for (size_t i = 1; i < c.Sheets.size(); ++i) steps << QStringLiteral("NewPage");
    steps << QStringLiteral("EndDoc");
    EXPECT_EQ(job.Steps, steps);
    // The printer's own copy count is 1 during the job and comes back.
    EXPECT_EQ(job.CopiesAtStart, 1);
    EXPECT_EQ(Printer()->Copies, 3);
    // The progress window is gone by the time Print returns.
    EXPECT_EQ(Report->PrintProgressWindow(), nullptr);
  }
  // Puts the shared printer back to a single copy for the tests that follow.
  Printer()->Copies = 1;
}

TEST_F(PrintingTest, SheetsArePagesAsStored) {
  Document(2);
  ASSERT_TRUE(Report->Print());
  const auto& job = Printer()->RecordedJobs().back();
  // Has to stop the test on a mismatch, since the loop below indexes both sheets.
  ASSERT_EQ(job.Sheets.size(), 2u);
  // Comparing the text form of the operations shows that printing adds, drops and moves nothing.
  for (int i = 0; i < 2; ++i) EXPECT_EQ(job.Sheets[size_t(i)].ToText(), Report->Pages()->GetPage(i)->Ops.ToText());
}

struct LabelCase {
  int Page, First, Last, Copies;
  const char* Label;
};

TEST_F(PrintingTest, ProgressLabels) {
  // "of N" appears only when the range starts at page 1, and the copies only when there is more
  // than one. Pages 2-4 therefore give plain "Page 3".
  const LabelCase cases[] = {
      {3, 1, 4, 2, "Page 3 of 4 x 2 Copies"},
      {3, 2, 4, 1, "Page 3"},
      {1, 1, 1, 1, "Page 1 of 1"},
      {4, 2, 5, 3, "Page 4 x 3 Copies"},
  };
  for (const LabelCase& c : cases) {
    // The number of copies is taken from the report, not passed to ShowPrintProgress.
    Report->SetCopies(c.Copies);
    Report->ShowPrintProgress(QString(), c.Page, c.First, c.Last);
    ASSERT_NE(Report->PrintProgressWindow(), nullptr);
    EXPECT_EQ(Report->PrintProgressWindow()->lblPageNumber->Caption(), QString::fromUtf8(c.Label));
    EXPECT_EQ(Report->PrintProgressWindow()->lblStatus->Caption(), QStringLiteral("Wysyłanie stron do drukarki"));
    // The bar counts sheets over all copies: pages 1-4 in two copies give 2 * (4 - 1 + 1) = 8.
    EXPECT_EQ(Report->PrintProgressWindow()->ProgBar->Max, c.Copies * (c.Last - c.First + 1));
    // This status text closes the window, and the page numbers passed with it do not matter.
    Report->ShowPrintProgress(QStringLiteral("<KONIEC>"), 0, 0, 0);
    EXPECT_EQ(Report->PrintProgressWindow(), nullptr);
  }
}

TEST_F(PrintingTest, NoPrinterRaises) {
  Document(1);
  // The flag is static and outlives the test, so it is cleared again after the exception has been
  // caught.
  TPrinter::SetPrintersHidden(true);
  try {
    Report->Print();
    ADD_FAILURE() << "no exception";
  } catch (const ECancelPrinting& E) {
    EXPECT_EQ(QString::fromUtf8(E.what()), QStringLiteral("Brak drukarki w systemie. Nie można drukować !"));
  }
  TPrinter::SetPrintersHidden(false);
}

// "&Przerwij" pressed while the second page is sent, on the virtual PDF
// printer: the job is aborted (its file removed) or ended (the pages sent
// so far stay), and the window owning the canvas refuses to close meanwhile.
TEST_F(PrintingTest, CancelOnTheSecondPage) {
  // Cancelling is judged by the file left on disk, which takes a real PDF job instead of a
  // recorded one.
  Printer()->SetRecordingMode(false);
  Document(5);
  for (const bool abort : {true, false}) {
    SCOPED_TRACE(abort ? "abort" : "end");
    TempDir dir;
    TPrinter* printer = Printer();
    printer->FileName = dir.File(QStringLiteral("wydruk.pdf"));
    Report->AbortOnCancel = abort;
    // Zeros select the whole document, so the caption the watcher waits for is "Page 1 of 5".
    Report->SetPrintFromPage(0);
    Report->SetPrintToPage(0);
    Report->SetCopies(1);
    bool pressed = false, closeRefused = false;
    QTimer watcher;
    // Print does not return until the job is over, so the button has to be pressed from inside it.
    // A timer of zero interval fires whenever the job lets events through.
    QObject::connect(&watcher, &QTimer::timeout, [&] {
      TfrmPrintProgress* w = Report->PrintProgressWindow();
      // Waits until the first page is announced, and acts once even though the timer keeps firing.
      if (pressed || !w || w->lblPageNumber->Caption() != QStringLiteral("Page 1 of 5")) return;
      // Asked before the click, while the job is certainly still running.
      closeRefused = !Form->CloseQuery();
      w->btnCancel->Click();
      pressed = true;
    });
    watcher.start(0);
    // A cancelled job returns false, whether it was aborted or ended.
    EXPECT_FALSE(Report->Print());
    watcher.stop();
    EXPECT_TRUE(pressed);
    EXPECT_TRUE(closeRefused);
    // Closing is refused only during the job; afterwards the form agrees again.
    EXPECT_TRUE(Form->CloseQuery());
    EXPECT_FALSE(printer->Printing());
    EXPECT_EQ(printer->Aborted(), abort);
    // An aborted job leaves no file, and an ended one keeps what was already sent.
    EXPECT_EQ(QFile::exists(printer->FileName), !abort);
    if (!abort) {
      QProcess info;
      info.start(QStringLiteral("pdfinfo"), {printer->FileName});
      ASSERT_TRUE(info.waitForFinished(30000));
      const QString out = QString::fromUtf8(info.readAllStandardOutput());
      // Exactly one page: the first was sent, and the cancel took effect before the second.
      EXPECT_TRUE(out.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n")))) << out.toStdString();
    }
    // The path lies in this round's temporary directory, so the shared printer must not keep it.
    printer->FileName.clear();
  }
}

// A page played onto the virtual PDF printer by the printer's player looks
// exactly as the same page played by the canvas: both files rendered by
// poppler give the same pixels and the same text. Each case is one way of
// drawing a page, texts with the painter's font and pen kept between them
// and the other operations played by the canvas in between.
TEST_F(PrintingTest, PrinterPlayerDrawsAsTheCanvas) {
  // The comparison needs real PDF files, which recording mode would not give.
  Printer()->SetRecordingMode(false);
  const struct {
    const char* Name;
    std::function<void(TCanvas&)> Draw;
  } cases[] = {
      {"fonts, styles and colours",
       [](TCanvas& C) {
         // A clear brush draws text without a filled box behind it.
         C.Brush().SetStyle(bsClear);
         // The first two rows are equal, so the font can be kept between them, and later rows
         // change size, style, face or colour. A negative height measures the characters and a
         // positive one the whole cell, so both kinds are covered.
         const struct {
           const char* Font;
           int Height;
           TFontStyles Style;
           TColor Color;
         } texts[] = {{"DejaVu Sans", -40, 0, clBlack},         {"DejaVu Sans", -40, 0, clBlack},
                      {"DejaVu Sans", -60, fsBold, clBlack},    {"DejaVu Serif", -40, fsItalic, clRed},
                      {"DejaVu Sans", -40, fsUnderline, clBlue}, {"DejaVu Sans", 50, 0, clBlack}};
         int y = 100;
         for (const auto& t : texts) {
           C.Font().SetName(QString::fromUtf8(t.Font));
           C.Font().SetHeight(t.Height);
           C.Font().SetStyle(t.Style);
           C.Font().SetColor(t.Color);
           C.TextOut(100, y, QStringLiteral("Zażółć gęślą jaźń %1").arg(y));
           y += 90;
         }
       }},
      {"filled boxes over a rule",
       [](TCanvas& C) {
         // The rule at y = 130 runs behind texts that start at y = 100. The filled boxes must hide
         // it and the clear one must let it show, so a wrong drawing order changes the pixels.
         C.Pen().SetWidth(6);
         C.MoveTo(80, 130);
         C.LineTo(1500, 130);
         C.Brush().SetColor(clWhite);
         C.TextOut(200, 100, QStringLiteral("1/1000"));
         C.Brush().SetColor(clYellow);
         C.TextOut(700, 100, QStringLiteral("Strona 7 z 9"));
         C.Brush().SetStyle(bsClear);
         C.TextOut(1200, 100, QStringLiteral("przezroczysty"));
       }},
      {"a table's rows and lines",
       [](TCanvas& C) {
         C.Brush().SetStyle(bsClear);
         C.Font().SetHeight(-42);
         for (int row = 0; row < 6; ++row) {
           const int y = 100 + row * 60;
           // The pen width alternates between 3 and 1, so a pen kept from the previous row would
           // show as a wrong line.
           C.Pen().SetWidth(row % 2 ? 1 : 3);
           C.MoveTo(100, y);
           C.LineTo(1900, y);
           for (int col = 0; col < 4; ++col) C.TextOut(110 + col * 450, y + 5, QStringLiteral("r%1 k%2").arg(row).arg(col));
         }
       }},
      {"texts after wide, dashed and coloured pens",
       [](TCanvas& C) {
         C.Brush().SetStyle(bsClear);
         C.Font().SetHeight(-42);
         // The rows pair the line's pen with the text that follows: same or different colour, a
         // dotted line before underlined text, and a psClear pen that draws no line while the text
         // must still appear.
         const struct {
           int Width;
           TPenStyle Style;
           TColor Line, Text;
           TFontStyles Font;
         } rows[] = {{5, psDash, clBlack, clBlack, 0},   {4, psSolid, clBlue, clBlue, 0},
                     {4, psSolid, clBlue, clRed, 0},     {6, psDot, clBlack, clBlack, fsUnderline},
                     {3, psClear, clBlack, clBlack, 0}};
         int y = 100;
         for (const auto& r : rows) {
           C.Pen().SetWidth(r.Width);
           C.Pen().SetStyle(r.Style);
           C.Pen().SetColor(r.Line);
           C.MoveTo(100, y);
           C.LineTo(1900, y);
           C.Font().SetColor(r.Text);
           C.Font().SetStyle(r.Font);
           C.TextOut(110, y + 5, QStringLiteral("wiersz %1").arg(y));
           // A second text straight after the first, with nothing changed between them, uses the
           // kept font and pen.
           C.TextOut(900, y + 5, QStringLiteral("dalej"));
           y += 80;
         }
       }},
      {"turned text, shapes and a drawn text between",
       [](TCanvas& C) {
         C.Brush().SetStyle(bsClear);
         C.TextOut(100, 100, QStringLiteral("przed"));
         // The angle is in tenths of a degree, so 900 is a quarter turn. It is set back to 0
         // before the shapes so that later texts lie flat.
         C.Font().SetOrientation(900);
         C.TextOut(300, 600, QStringLiteral("obrócony"));
         C.Font().SetOrientation(0);
         C.Rectangle(400, 200, 900, 500);
         TRect r = Rect(1000, 200, 1600, 400);
         // The face changes for the DrawText alone and then returns, so the TextOut after it fails
         // the comparison if the player trusts a font that is no longer current.
         C.Font().SetName(QStringLiteral("DejaVu Serif"));
         C.DrawText(QStringLiteral("w prostokącie"), r, DT_CENTER);
         C.Font().SetName(QStringLiteral("DejaVu Sans"));
         C.TextOut(100, 700, QStringLiteral("po"));
         C.Ellipse(1000, 500, 1400, 800);
         C.TextOut(100, 800, QStringLiteral("na końcu"));
       }},
  };
  // Runs a program and returns its standard output. The checks are EXPECT because gtest's ASSERT
  // cannot be used in a function that returns a value.
  auto run = [](const QString& AProgram, const QStringList& AArgs) {
    QProcess p;
    p.start(AProgram, AArgs);
    EXPECT_TRUE(p.waitForFinished(60000)) << AProgram.toStdString();
    EXPECT_EQ(p.exitCode(), 0) << AProgram.toStdString() << p.readAllStandardError().toStdString();
    return p.readAllStandardOutput();
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TMetafile page;
    {
      // Lives in an inner scope so that recording has ended before the page is given its size and
      // played.
      TMetafileCanvas canvas(page);
      canvas.Font().SetName(QStringLiteral("DejaVu Sans"));
      canvas.Font().SetHeight(-40);
      c.Draw(canvas);
    }
    // With the page as large as the printer's, the rectangle given to PlayOn causes no scaling,
    // and the result can be compared with PlayInto pixel by pixel.
    page.Width = Printer()->PageWidth();
    page.Height = Printer()->PageHeight();
    TempDir dir;
    QByteArray pixels[2], text[2];
    // The first pass plays the page through the canvas and serves as the reference; the second
    // uses the printer's own player.
    for (int way = 0; way < 2; ++way) {
      const QString pdf = dir.File(QStringLiteral("strona%1.pdf").arg(way));
      Printer()->FileName = pdf;
      Printer()->BeginDoc();
      if (way == 0)
        page.Ops.PlayInto(Printer()->Canvas());
      else
        page.PlayOn(Printer()->Canvas(), Rect(0, 0, page.Width, page.Height));
      Printer()->EndDoc();
      const QString image = dir.File(QStringLiteral("strona%1").arg(way));
      // With -singlefile pdftoppm adds no page number to the name, so the result is the image path
      // plus ".ppm".
      run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("150"), QStringLiteral("-singlefile"), pdf, image});
      QFile f(image + QStringLiteral(".ppm"));
      ASSERT_TRUE(f.open(QIODevice::ReadOnly));
      pixels[way] = f.readAll();
      // The final "-" sends the text to standard output, which run returns.
      text[way] = run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    }
    Printer()->FileName.clear();
    // Two empty files would compare as equal, so the reference must hold something.
    EXPECT_FALSE(pixels[0].isEmpty());
    // Compared inside EXPECT_TRUE so that a failure does not print the raw image data.
    EXPECT_TRUE(pixels[0] == pixels[1]);
    EXPECT_EQ(text[0], text[1]);
  }
}

// The printer dialog answered through the modal responder.
TEST_F(PrintingTest, PrinterDialogRules) {
  // Filled in while the dialog is open and checked after it closes. The flags start at the
  // opposite of what is expected, so a step that never ran fails the test.
  struct Seen {
    QString CopiesShown;
    bool SortEnabledForOne = true, OkEnabledReversed = true, WrongShown = false, OkEnabledAfter = false;
    bool PageEditsEnabledForAll = true;
    QString HiClamped;
  } seen;
  // Called with the form when ShowPrinterDialog goes modal, and plays the user until it sets a
  // modal result.
  UiTest::ModalResponder responder([&](TCustomForm& F) {
    // The cast is to a reference, so a form of another type throws instead of giving a null
    // pointer.
    auto& d = dynamic_cast<TfrmPickPrinter&>(F);
    // Read before the page range option is chosen, while the dialog still stands on the whole
    // document.
    seen.PageEditsEnabledForAll = d.ePageLo->Enabled() || d.ePageHi->Enabled();
    // The zero is corrected to 1 as soon as it is set. With a single copy there is nothing to
    // collate, so the sort box is disabled.
    d.eCopies->SetText(QStringLiteral("0"));
    seen.CopiesShown = d.eCopies->Text();
    seen.SortEnabledForOne = d.chbSort->Enabled();
    d.rbtnPrintPages->SetChecked(true);
    d.rbtnPrintPages->Click();
    // The upper limit is cut to 6, the page count passed to ShowPrinterDialog.
    d.ePageHi->SetText(QStringLiteral("99"));
    seen.HiClamped = d.ePageHi->Text();
    // 4 to 2 is a reversed range. It is not swapped: the warning appears and OK is disabled until
    // the upper page becomes 5.
    d.ePageLo->SetText(QStringLiteral("4"));
    d.ePageHi->SetText(QStringLiteral("2"));
    seen.OkEnabledReversed = d.btnOK->Enabled();
    seen.WrongShown = d.LWronPrintPages->Visible();
    d.ePageHi->SetText(QStringLiteral("5"));
    seen.OkEnabledAfter = d.btnOK->Enabled() && !d.LWronPrintPages->Visible();
    // Two clicks take the copies from 1 to 3, which also enables the sort box used next.
    d.btnCopyUp->Click();
    d.btnCopyUp->Click();
    // Turning collation off swaps the two pictures as well.
    d.chbSort->SetChecked(false);
    d.chbSort->Click();
    EXPECT_TRUE(d.chbSort->Enabled());
    EXPECT_TRUE(d.imgDontSort->Visible());
    EXPECT_FALSE(d.imgSort->Visible());
    EXPECT_EQ(d.labState->Caption(), QStringLiteral("Gotowe"));
    EXPECT_EQ(d.labType->Caption(), Printer()->DeviceName());
    F.SetModalResult(mrOk);
  });
  ASSERT_TRUE(ShowPrinterDialog(Form, 6));
  EXPECT_FALSE(seen.PageEditsEnabledForAll);
  EXPECT_EQ(seen.CopiesShown, QStringLiteral("1"));
  EXPECT_FALSE(seen.SortEnabledForOne);
  EXPECT_EQ(seen.HiClamped, QStringLiteral("6"));
  EXPECT_FALSE(seen.OkEnabledReversed);
  EXPECT_TRUE(seen.WrongShown);
  EXPECT_TRUE(seen.OkEnabledAfter);
  // Holds what was accepted with OK: three uncollated copies of pages 4-5.
  const TPrinterDialogChoice& choice = LastPrinterDialogChoice();
  EXPECT_EQ(choice.Copies, 3);
  EXPECT_FALSE(choice.Collate);
  EXPECT_EQ(choice.FromPage, 4);
  EXPECT_EQ(choice.ToPage, 5);

  // "Wszystko" hands back the whole document; a cancel hands back nothing.
  {
    // Confirms a fresh dialog untouched. It starts from its defaults, one collated copy of pages
    // 1-6, and not from the previous answer.
    UiTest::ModalResponder all([](TCustomForm& F) { F.SetModalResult(mrOk); });
    ASSERT_TRUE(ShowPrinterDialog(Form, 6));
    EXPECT_EQ(LastPrinterDialogChoice().FromPage, 1);
    EXPECT_EQ(LastPrinterDialogChoice().ToPage, 6);
    EXPECT_EQ(LastPrinterDialogChoice().Copies, 1);
    EXPECT_TRUE(LastPrinterDialogChoice().Collate);
  }
  UiTest::ModalResponder cancel([](TCustomForm& F) { F.SetModalResult(mrCancel); });
  // A cancel is told by the return value alone.
  EXPECT_FALSE(ShowPrinterDialog(Form, 6));
}

}  // namespace
