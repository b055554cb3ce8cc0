// The didactic pass record at a real display, by mouse, on both databases:
// "Ewidencja" > "Rejestr udostępniania danych osobowych", its print button,
// the chooser with the demo pass record marked, the didactics printout
// window with "Wszystkie" of the course blocks unchecked and block FAK taken
// from the block pick list that pops up inside it, "OK", and the preview
// printed to a file through the virtual PDF printer: only the course of the
// block is printed.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>

#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigCheckBox.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigListBox.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigNav.h"
#include "Components/grids/LigTree.h"
#include "didactics/offer/taDidBlocksList.h"
#include "platform/ui/Forms.h"
#include "printouts/windows/taReports.h"
#include "printouts/windows/taReportsChooseTemplate.h"
#include "printouts/windows/taReportsMonitDid.h"
#include "security/DataShare.GUI.Frame.h"
#include "shell/tools/taReportWindows.h"
#include "tests/screen/ScreenProgram.h"

using namespace Desktop;

namespace {

class DidPrintoutScreenTest : public ScreenTest {
protected:
  void TearDown() override {
    if (!Register) return;
    TfrmDataShare* form = Register;
    Gui([&] {
      if (ShownForms().contains(form)) form->Release();
    });
    WaitForNoForm(QStringLiteral("TfrmDataShare"));
  }
  TfrmDataShare* Register = nullptr;
};

TEST_F(DidPrintoutScreenTest, ThePassRecordOfOnePickedBlockIsPrinted) {
  Menu({QStringLiteral("Ewidencja"), QStringLiteral("Rejestr udostępniania danych osobowych")});
  Register = dynamic_cast<TfrmDataShare*>(WaitForForm(QStringLiteral("TfrmDataShare")));
  ASSERT_NE(Register, nullptr);
  TLigGrid* grid = Gui([&] { return Register->frameDataShare->gDataShare; });
  ASSERT_TRUE(WaitFor([&] { return grid->CachedRowsCurrent() > 0; }));
  Settle(300);
  const QString pdf = PictureFolder() + QStringLiteral("/protokol.pdf");
  QFile::remove(pdf);
  Gui([&] { TDefaultReportsWindow::PdfFileName() = pdf; });

  Click(Gui([&] { return static_cast<TControl*>(Register->frameDataShare->navDataShare->Button(onbPrint)); }));
  auto* chooser = dynamic_cast<TfrmReportsChooseTemplate*>(WaitForForm(QStringLiteral("TfrmReportsChooseTemplate"), 15000));
  ASSERT_NE(chooser, nullptr);
  Settle(300);
  const int row = Gui([&] {
    for (int r = 0; r < chooser->ReportList->RowCount(); ++r)
      if (!chooser->ReportList->IsHeader(r) && chooser->ReportList->Cells(2, r).trimmed() == QStringLiteral("Wydruk dydaktyczny - protokół zaliczeń (demo)"))
        return r;
    return -1;
  });
  ASSERT_GE(row, 0);
  const TRect cell = Gui([&] { return chooser->ReportList->CellRect(0, row); });
  Click(chooser->ReportList, (cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2);
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return chooser->MarkedIDs().size() == 1; }); }, 5000));
  SaveScreen(QStringLiteral("did-chooser"));
  Click(Gui([&] { return static_cast<TControl*>(chooser->btnPrint); }));

  // The didactics printout window: the blocks narrowed to FAK.
  auto* did = dynamic_cast<TfrmMonitDid*>(WaitForForm(QStringLiteral("TfrmMonitDid"), 15000));
  ASSERT_NE(did, nullptr);
  Settle(300);
  Click(Gui([&] { return static_cast<TControl*>(did->ocbPZOfrAll); }));
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return did->btnPZBlockAdd->Enabled(); }); }, 5000));
  EXPECT_FALSE(Gui([&] { return did->btnOK->Enabled(); }));
  Click(Gui([&] { return static_cast<TControl*>(did->btnPZBlockAdd); }));
  auto* pick = dynamic_cast<TfrmPickListBlock*>(WaitForForm(QStringLiteral("TfrmPickListBlock")));
  ASSERT_NE(pick, nullptr);
  TLigGrid* blocks = Gui([&] { return pick->FrameBlocksList->gDidBlocks; });
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return blocks->FindRowWithKeyValues(QStringLiteral("FAK")); }) >= 0; }));
  Gui([&] { blocks->SelectCell(1, blocks->GridRowOfDataRow(blocks->FindRowWithKeyValues(QStringLiteral("FAK")))); });
  SaveScreen(QStringLiteral("did-block-pick"));
  Click(Gui([&] { return static_cast<TControl*>(pick->btnChoose); }));
  ASSERT_TRUE(WaitForNoForm(QStringLiteral("TfrmPickListBlock")));
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return did->lbPZBlocks->Count() == 1; }); }, 5000));
  EXPECT_TRUE(Gui([&] { return did->lbPZBlocks->Items()[0].startsWith(QStringLiteral("FAK")); }));
  SaveScreen(QStringLiteral("did-window"));
  Click(Gui([&] { return static_cast<TControl*>(did->btnOK); }));

  // The preview, printed to the file.
  auto* preview = dynamic_cast<TfrmReports*>(WaitForForm(QStringLiteral("TfrmReports"), 30000));
  ASSERT_NE(preview, nullptr);
  Settle(300);
  SaveScreen(QStringLiteral("did-preview"));
  Gui([&] { preview->PrintToFile(pdf); });
  Click(Gui([&] { return static_cast<TControl*>(preview->btnClose); }));
  ASSERT_TRUE(WaitForNoForm(QStringLiteral("TfrmReports")));
  ASSERT_TRUE(WaitFor([&] { return QFile::exists(pdf); }, 15000)) << "nothing printed";
  Settle(500);
  QProcess text;
  text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
  ASSERT_TRUE(text.waitForFinished(30000));
  const QString printed = QString::fromUtf8(text.readAllStandardOutput());
  EXPECT_TRUE(printed.contains(QStringLiteral("Protokół zaliczeń"))) << printed.toStdString();
  EXPECT_TRUE(printed.contains(QStringLiteral("fakultet - Historia sztuki"))) << printed.toStdString();
  EXPECT_FALSE(printed.contains(QStringLiteral("Analiza matematyczna"))) << printed.toStdString();
  EXPECT_FALSE(printed.contains(QStringLiteral("Fizyka"))) << printed.toStdString();
}

// The two-semester means: the chooser's demo template, the means page of the
// didactics window with the second mean taken from its drop-down by mouse,
// "OK", and the preview printed to a file.
TEST_F(DidPrintoutScreenTest, TheMeansOfTwoSemestersArePrintedFromTheirPage) {
  Menu({QStringLiteral("Ewidencja"), QStringLiteral("Rejestr udostępniania danych osobowych")});
  Register = dynamic_cast<TfrmDataShare*>(WaitForForm(QStringLiteral("TfrmDataShare")));
  ASSERT_NE(Register, nullptr);
  TLigGrid* grid = Gui([&] { return Register->frameDataShare->gDataShare; });
  ASSERT_TRUE(WaitFor([&] { return grid->CachedRowsCurrent() > 0; }));
  Settle(300);
  const QString pdf = PictureFolder() + QStringLiteral("/srednie.pdf");
  QFile::remove(pdf);
  Gui([&] { TDefaultReportsWindow::PdfFileName() = pdf; });
  Click(Gui([&] { return static_cast<TControl*>(Register->frameDataShare->navDataShare->Button(onbPrint)); }));
  auto* chooser = dynamic_cast<TfrmReportsChooseTemplate*>(WaitForForm(QStringLiteral("TfrmReportsChooseTemplate"), 15000));
  ASSERT_NE(chooser, nullptr);
  Settle(300);
  const int row = Gui([&] {
    for (int r = 0; r < chooser->ReportList->RowCount(); ++r)
      if (!chooser->ReportList->IsHeader(r) &&
          chooser->ReportList->Cells(2, r).trimmed() == QStringLiteral("Wydruk dydaktyczny - średnie dwóch semestrów (demo)"))
        return r;
    return -1;
  });
  ASSERT_GE(row, 0);
  const TRect cell = Gui([&] { return chooser->ReportList->CellRect(0, row); });
  Click(chooser->ReportList, (cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2);
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return chooser->MarkedIDs().size() == 1; }); }, 5000));
  Click(Gui([&] { return static_cast<TControl*>(chooser->btnPrint); }));

  auto* did = dynamic_cast<TfrmMonitDid*>(WaitForForm(QStringLiteral("TfrmMonitDid"), 15000));
  ASSERT_NE(did, nullptr);
  Settle(300);
  const auto combo = [&](const char* AName) {
    return Gui([&] { return dynamic_cast<TLigComboBox*>(did->FindComponent(QString::fromLatin1(AName))); });
  };
  TLigComboBox *sem1 = combo("ocbSem1"), *sem2 = combo("ocbSem2"), *mean2 = combo("ocbMean2");
  ASSERT_TRUE(sem1 && sem2 && mean2);
  Gui([&] {
    sem1->SelectItemByKey(QStringLiteral("20242"));
    sem2->SelectItemByKey(QStringLiteral("20251"));
  });
  // Its drop button, at the right end.
  const TPoint drop = Gui([&] { return TPoint{mean2->Width() - 8, mean2->Height() / 2}; });
  Click(mean2, drop.X, drop.Y);
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return mean2->DroppedDown(); }); }, 3000));
  Settle(200);
  const TRect r = Gui([&] { return mean2->ListBox()->ItemRect(1); });
  const TPoint p = ScreenPoint(Gui([&]() -> TControl* { return mean2->ListBox(); }), r.Left + 10, (r.Top + r.Bottom) / 2);
  MoveTo(p.X, p.Y);
  ClickAt(p.X, p.Y);
  ASSERT_TRUE(WaitFor([&] { return !Gui([&] { return mean2->DroppedDown(); }); }, 3000));
  EXPECT_EQ(Gui([&] { return mean2->SelectedKey().trimmed(); }), QStringLiteral("MEAN2"));
  SaveScreen(QStringLiteral("did-multi-sem-mean"));
  Click(Gui([&] { return static_cast<TControl*>(did->btnOK); }));

  auto* preview = dynamic_cast<TfrmReports*>(WaitForForm(QStringLiteral("TfrmReports"), 30000));
  ASSERT_NE(preview, nullptr);
  Settle(300);
  SaveScreen(QStringLiteral("did-means-preview"));
  Gui([&] { preview->PrintToFile(pdf); });
  Click(Gui([&] { return static_cast<TControl*>(preview->btnClose); }));
  ASSERT_TRUE(WaitForNoForm(QStringLiteral("TfrmReports")));
  ASSERT_TRUE(WaitFor([&] { return QFile::exists(pdf); }, 15000)) << "nothing printed";
  Settle(500);
  QProcess text;
  text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
  ASSERT_TRUE(text.waitForFinished(30000));
  const QString printed = QString::fromUtf8(text.readAllStandardOutput());
  EXPECT_TRUE(printed.contains(QStringLiteral("Średnie semestrów 20242 i 20251"))) << printed.toStdString();
  EXPECT_TRUE(printed.contains(QStringLiteral("100901 Alicja | 4.5 | 4.5"))) << printed.toStdString();
  EXPECT_TRUE(printed.contains(QStringLiteral("100902 Barbara | | 3"))) << printed.toStdString();
}

}  // namespace
