// Printing the stored pages: on the recording printer (each sheet's
// operations and the page breaks in order), on the virtual PDF printer when
// a job is cancelled, and the printer dialog answered through the modal
// responder.
#include <QFile>
#include <QTimer>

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
    Printer()->SetRecordingMode(true);
    Report = NewReport();
  }
  void TearDown() override {
    Printer()->SetRecordingMode(false);
    LigReportTest::TearDown();
  }
  // A document of APages pages, each saying which it is.
  void Document(int APages) {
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
      int page = 0;
      for (const TCanvasOp& op : sheet.OfKind(TCanvasOp::TextOut))
        if (op.Text.startsWith(QStringLiteral("Strona "))) page = op.Text.mid(7).toInt();
      pages.push_back(page);
    }
    return pages;
  }
  TLigReport* Report = nullptr;
};

struct RangeCase {
  const char* Name;
  int From, To, Copies;
  bool Collate;
  std::vector<int> Sheets;
};

TEST_F(PrintingTest, RangesCopiesAndCollation) {
  const RangeCase cases[] = {
      {"pages 2-3, 2 copies collated", 2, 3, 2, true, {2, 3, 2, 3}},
      {"pages 2-3, 2 copies not collated", 2, 3, 2, false, {2, 2, 3, 3}},
      {"from page 9 of 5", 9, 0, 1, true, {5}},
      {"all pages", 0, 0, 1, true, {1, 2, 3, 4, 5}},
      {"to page 7 of 5 from 4", 4, 7, 1, false, {4, 5}},
  };
  Document(5);
  for (const RangeCase& c : cases) {
    SCOPED_TRACE(c.Name);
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
    for (size_t i = 1; i < c.Sheets.size(); ++i) steps << QStringLiteral("NewPage");
    steps << QStringLiteral("EndDoc");
    EXPECT_EQ(job.Steps, steps);
    // The printer's own copy count is 1 during the job and comes back.
    EXPECT_EQ(job.CopiesAtStart, 1);
    EXPECT_EQ(Printer()->Copies, 3);
    EXPECT_EQ(Report->PrintProgressWindow(), nullptr);
  }
  Printer()->Copies = 1;
}

TEST_F(PrintingTest, SheetsArePagesAsStored) {
  Document(2);
  ASSERT_TRUE(Report->Print());
  const auto& job = Printer()->RecordedJobs().back();
  ASSERT_EQ(job.Sheets.size(), 2u);
  for (int i = 0; i < 2; ++i) EXPECT_EQ(job.Sheets[size_t(i)].ToText(), Report->Pages()->GetPage(i)->Ops.ToText());
}

struct LabelCase {
  int Page, First, Last, Copies;
  const char* Label;
};

TEST_F(PrintingTest, ProgressLabels) {
  const LabelCase cases[] = {
      {3, 1, 4, 2, "Page 3 of 4 x 2 Copies"},
      {3, 2, 4, 1, "Page 3"},
      {1, 1, 1, 1, "Page 1 of 1"},
      {4, 2, 5, 3, "Page 4 x 3 Copies"},
  };
  for (const LabelCase& c : cases) {
    Report->SetCopies(c.Copies);
    Report->ShowPrintProgress(QString(), c.Page, c.First, c.Last);
    ASSERT_NE(Report->PrintProgressWindow(), nullptr);
    EXPECT_EQ(Report->PrintProgressWindow()->lblPageNumber->Caption(), QString::fromUtf8(c.Label));
    EXPECT_EQ(Report->PrintProgressWindow()->lblStatus->Caption(), QStringLiteral("Wysyłanie stron do drukarki"));
    EXPECT_EQ(Report->PrintProgressWindow()->ProgBar->Max, c.Copies * (c.Last - c.First + 1));
    Report->ShowPrintProgress(QStringLiteral("<KONIEC>"), 0, 0, 0);
    EXPECT_EQ(Report->PrintProgressWindow(), nullptr);
  }
}

TEST_F(PrintingTest, NoPrinterRaises) {
  Document(1);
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
  Printer()->SetRecordingMode(false);
  Document(5);
  for (const bool abort : {true, false}) {
    SCOPED_TRACE(abort ? "abort" : "end");
    TempDir dir;
    TPrinter* printer = Printer();
    printer->FileName = dir.File(QStringLiteral("wydruk.pdf"));
    Report->AbortOnCancel = abort;
    Report->SetPrintFromPage(0);
    Report->SetPrintToPage(0);
    Report->SetCopies(1);
    bool pressed = false, closeRefused = false;
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
      TfrmPrintProgress* w = Report->PrintProgressWindow();
      if (pressed || !w || w->lblPageNumber->Caption() != QStringLiteral("Page 1 of 5")) return;
      closeRefused = !Form->CloseQuery();
      w->btnCancel->Click();
      pressed = true;
    });
    watcher.start(0);
    EXPECT_FALSE(Report->Print());
    watcher.stop();
    EXPECT_TRUE(pressed);
    EXPECT_TRUE(closeRefused);
    EXPECT_TRUE(Form->CloseQuery());
    EXPECT_FALSE(printer->Printing());
    EXPECT_EQ(printer->Aborted(), abort);
    EXPECT_EQ(QFile::exists(printer->FileName), !abort);
    if (!abort) {
      QProcess info;
      info.start(QStringLiteral("pdfinfo"), {printer->FileName});
      ASSERT_TRUE(info.waitForFinished(30000));
      const QString out = QString::fromUtf8(info.readAllStandardOutput());
      EXPECT_TRUE(out.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n")))) << out.toStdString();
    }
    printer->FileName.clear();
  }
}

// The printer dialog answered through the modal responder.
TEST_F(PrintingTest, PrinterDialogRules) {
  struct Seen {
    QString CopiesShown;
    bool SortEnabledForOne = true, OkEnabledReversed = true, WrongShown = false, OkEnabledAfter = false;
    bool PageEditsEnabledForAll = true;
    QString HiClamped;
  } seen;
  UiTest::ModalResponder responder([&](TCustomForm& F) {
    auto& d = dynamic_cast<TfrmPickPrinter&>(F);
    seen.PageEditsEnabledForAll = d.ePageLo->Enabled() || d.ePageHi->Enabled();
    d.eCopies->SetText(QStringLiteral("0"));
    seen.CopiesShown = d.eCopies->Text();
    seen.SortEnabledForOne = d.chbSort->Enabled();
    d.rbtnPrintPages->SetChecked(true);
    d.rbtnPrintPages->Click();
    d.ePageHi->SetText(QStringLiteral("99"));
    seen.HiClamped = d.ePageHi->Text();
    d.ePageLo->SetText(QStringLiteral("4"));
    d.ePageHi->SetText(QStringLiteral("2"));
    seen.OkEnabledReversed = d.btnOK->Enabled();
    seen.WrongShown = d.LWronPrintPages->Visible();
    d.ePageHi->SetText(QStringLiteral("5"));
    seen.OkEnabledAfter = d.btnOK->Enabled() && !d.LWronPrintPages->Visible();
    d.btnCopyUp->Click();
    d.btnCopyUp->Click();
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
  const TPrinterDialogChoice& choice = LastPrinterDialogChoice();
  EXPECT_EQ(choice.Copies, 3);
  EXPECT_FALSE(choice.Collate);
  EXPECT_EQ(choice.FromPage, 4);
  EXPECT_EQ(choice.ToPage, 5);

  // "Wszystko" hands back the whole document; a cancel hands back nothing.
  {
    UiTest::ModalResponder all([](TCustomForm& F) { F.SetModalResult(mrOk); });
    ASSERT_TRUE(ShowPrinterDialog(Form, 6));
    EXPECT_EQ(LastPrinterDialogChoice().FromPage, 1);
    EXPECT_EQ(LastPrinterDialogChoice().ToPage, 6);
    EXPECT_EQ(LastPrinterDialogChoice().Copies, 1);
    EXPECT_TRUE(LastPrinterDialogChoice().Collate);
  }
  UiTest::ModalResponder cancel([](TCustomForm& F) { F.SetModalResult(mrCancel); });
  EXPECT_FALSE(ShowPrinterDialog(Form, 6));
}

}  // namespace
