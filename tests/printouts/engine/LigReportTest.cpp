// The report canvas on the virtual printer at 300 dpi: geometry, the page
// cycle and page numbering, and stored pages printed to a PDF.
#include <gtest/gtest.h>

#include "tests/printouts/engine/ReportFixture.h"
#include "tests/support/TestEnv.h"

namespace {

TEST_F(LigReportTest, GeometryAtThePrinterResolution) {
  TLigReport* r = NewReport();
  EXPECT_EQ(r->PrinterXDPI(), 300);
  // 25.4 mm is one inch, so 300 dpi gives exactly 300 pixels and the way back gives exactly 25.4.
  EXPECT_EQ(r->MM_ToPixelsH(25.4), 300);
  EXPECT_EQ(r->MM_ToPixelsV(25.4), 300);
  EXPECT_DOUBLE_EQ(r->PixelsToMM_H(300), 25.4);
  // A gutter is a whole number of pixels, and a pixel is 25.4/300, about 0.085 mm, so rounding can
  // shift it by half of that; 0.05 covers this.
  EXPECT_NEAR(r->GutterLeft(), 6, 0.05);
  EXPECT_NEAR(r->AvailablePageWidth(), 198, 0.2);  // the paper and both gutters in whole printer pixels
  // Saturating conversions.
  EXPECT_EQ(r->MM_ToPixelsH(1e300), std::numeric_limits<int>::max());

  // A margin below the gutter is stored as the gutter.
  r->SetMarginLeft(1);
  EXPECT_DOUBLE_EQ(r->MarginLeft(), r->GutterLeft());
  r->SetMarginLeft(20);
  r->SetMarginRight(10);
  r->SetMarginBinding(5);
  // Opening the document applies the binding margin. An odd page has it on the left, 20 + 5 = 25,
  // and the right margin stays 10.
  r->BeginDoc();  // page 1: odd
  EXPECT_DOUBLE_EQ(r->MarginLeft(), 25);
  EXPECT_DOUBLE_EQ(r->MarginRight(), 10);
  EXPECT_THROW(r->SetMarginTop(30), EPagePrinter);
  try {
    r->SetMarginLeft(30);
  } catch (const EPagePrinter& E) {
    EXPECT_STREQ(E.what(), "Unable to change left margin while printing");
  }
  // On an even page the binding changes sides: the left margin returns to 20 and the right one
  // becomes 10 + 5 = 15.
  r->NewPage();  // page 2: even
  EXPECT_DOUBLE_EQ(r->MarginLeft(), 20);
  EXPECT_DOUBLE_EQ(r->MarginRight(), 15);
  r->EndDoc(true);

  // Values out of range are clamped, not rejected: spacing 5 becomes 3 and zero copies become 1.
  r->SetLineSpacing(5);
  EXPECT_DOUBLE_EQ(r->LineSpacing(), 3);
  r->SetCopies(0);
  EXPECT_EQ(r->Copies(), 1);
  // The ends of the range push each other so that it never runs backwards. From 7 lifts the end
  // from 3 to 7, then an end of 2 pulls the start down to 2.
  r->SetPrintToPage(3);
  r->SetPrintFromPage(7);
  EXPECT_EQ(r->PrintToPage(), 7);
  r->SetPrintToPage(2);
  EXPECT_EQ(r->PrintFromPage(), 2);

  // Heights come as text in millimetres, with a decimal comma accepted. 10 is raised to 30, 9999
  // is cut to 5080, and text that is no number gives 284, not the height set just before it.
  struct {
    QString Text;
    double Want;
  } papers[] = {{"10", 30}, {"9999", 5080}, {"148,5", 148.5}, {"abc", 284}};
  for (const auto& p : papers) {
    r->SetPaperHeight(p.Text);
    EXPECT_DOUBLE_EQ(r->PhysicalPageHeight(), p.Want) << p.Text.toStdString();
  }
}

TEST_F(LigReportTest, WithoutPrintersTheScreenResolutionAndA4Hold) {
  // Declared before the report, so the report is already created without printers.
  UiTest::NoPrinters none;
  UiTest::MessageCapture capture;
  TLigReport* r = NewReport();
  EXPECT_TRUE(r->NoPrinter());
  EXPECT_EQ(r->PrinterXDPI(), 96);
  EXPECT_DOUBLE_EQ(r->PhysicalPageWidth(), 210);
  EXPECT_DOUBLE_EQ(r->GutterTop(), 6);
  // 297 mm of A4 height less a 6 mm gutter at the top and at the bottom.
  EXPECT_DOUBLE_EQ(r->AvailablePageHeight(), 285);
  EXPECT_EQ(r->Title(), QStringLiteral("<Bez nazwy>"));
}

TEST_F(LigReportTest, PageMapNumbersBlocks) {
  TLigReport* r = NewReport();
  // Each character stands for a page and "x" closes a block, so pages 1-3 form one block and 4-7
  // the next. Page 5 is therefore number 2 of 4.
  r->PageCountResetStr() = QStringLiteral("..x...x");
  struct {
    int Page;
    const char* No;
    const char* Count;
  } cases[] = {{1, "1", "3"}, {3, "3", "3"}, {4, "1", "4"}, {5, "2", "4"}, {7, "4", "4"}};
  for (const auto& c : cases) {
    r->BeginDoc();
    while (r->PageNumber() < c.Page) r->NewPage();
    r->PublishPageNumbers();
    EXPECT_EQ(Var("PAGE_NO"), c.No) << c.Page;
    EXPECT_EQ(Var("PAGE_COUNT"), c.Count) << c.Page;
    r->EndDoc(false);
  }
}

TEST_F(LigReportTest, SheetsLinesAndCountedFooterInThePdf) {
  TLigReport* r = NewReport();
  r->BeginDoc();
  // Called on page 1, NewSheet lands on page 3, and the skipped page 2 counts as a page of the
  // document.
  EXPECT_EQ(r->NewSheet(), 3);
  EXPECT_EQ(r->PageCount(), 3);
  r->EndDoc(false);

  r->BeginDoc();
  const int y0 = r->CursorY();
  r->NewLine(false);
  EXPECT_EQ(r->CursorY(), y0 + r->LineSpace());  // page 1 moves
  r->NewPage();
  const int y2 = r->CursorY();
  r->NewLine(false);
  EXPECT_EQ(r->CursorY(), y2);  // an empty page 2 does not
  r->EndDoc(false);

  const QString tmpl = QStringLiteral("stopka $PAGE_NO/$PAGE_COUNT");
  // Two page breaks make three pages, which is the total CountPages has to find.
  auto run = [&] {
    r->Footer(QString(), QStringLiteral("Strona $PAGE_NO/$PAGE_COUNT"), QString());
    r->NewPage();
    r->NewPage();
  };
  r->CountPages(tmpl, run);
  EXPECT_EQ(r->TotalPages(), 3);
  // The footer is not set again here. The one set inside the callback outlives the counting pass
  // and prints with the total known, hence "1/3" on the first page.
  r->BeginDoc();
  r->NewPage();
  r->NewPage();
  r->EndDoc(true);
  ASSERT_EQ(r->PageCount(), 3);
  EXPECT_EQ(r->Pages()->GetPage(0)->Ops.OfKind(TCanvasOp::TextOut).at(0).Text, QStringLiteral("Strona 1/3"));

  TempDir dir;
  const auto [pages, out] = PrintedPdf(*r, dir.File(QStringLiteral("pages.pdf")));
  EXPECT_EQ(pages, 3);
  EXPECT_TRUE(out.contains(QStringLiteral("Strona 1/3")) && out.contains(QStringLiteral("Strona 3/3"))) << out.toStdString();
}

}  // namespace
