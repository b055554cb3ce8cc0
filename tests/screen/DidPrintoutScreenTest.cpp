// The didactic pass record at a real display, by mouse, on both databases:
// "Ewidencja" > "Rejestr udostępniania danych osobowych", its print button,
// the chooser with the demo pass record marked, the didactics printout
// window with "Wszystkie" of the course blocks unchecked and block FAK taken
// from the block pick list that pops up inside it, "OK", and the preview
// printed to a file through the virtual PDF printer: only the course of the
// block is printed. The two-semester means and the frame details the same
// road, their pages answered by mouse.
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
#include "Components/controls/LigPanel.h"
#include "Components/edits/LigEdit.h"
#include "printouts/windows/taPrintoutLog.h"
#include "printouts/windows/taReportsMonitEnr.h"
#include "recruitment/window/taEnrollment.h"
#include "Components/filters/LigComboBox.h"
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
  // The register from the menu, its print button and the chooser with the
  // named demo template marked (null, with the failure, when any step
  // fails); the preview's PDF goes to APdf.
  TfrmReportsChooseTemplate* ChooserWith(const QString& ATemplate, const QString& APdf) {
    Menu({QStringLiteral("Ewidencja"), QStringLiteral("Rejestr udostępniania danych osobowych")});
    Register = dynamic_cast<TfrmDataShare*>(WaitForForm(QStringLiteral("TfrmDataShare")));
    if (!Register) return ADD_FAILURE() << "no register", nullptr;
    TLigGrid* grid = Gui([&] { return Register->frameDataShare->gDataShare; });
    if (!WaitFor([&] { return grid->CachedRowsCurrent() > 0; })) return ADD_FAILURE() << "no register rows", nullptr;
    Settle(300);
    QFile::remove(APdf);
    Gui([&] { TDefaultReportsWindow::PdfFileName() = APdf; });
    Click(Gui([&] { return static_cast<TControl*>(Register->frameDataShare->navDataShare->Button(onbPrint)); }));
    auto* chooser = dynamic_cast<TfrmReportsChooseTemplate*>(WaitForForm(QStringLiteral("TfrmReportsChooseTemplate"), 15000));
    if (!chooser) return ADD_FAILURE() << "no chooser", nullptr;
    Settle(300);
    const int row = Gui([&] {
      for (int r = 0; r < chooser->ReportList->RowCount(); ++r)
        if (!chooser->ReportList->IsHeader(r) && chooser->ReportList->Cells(2, r).trimmed() == ATemplate) return r;
      return -1;
    });
    if (row < 0) return ADD_FAILURE() << "no template " << ATemplate.toStdString(), nullptr;
    const TRect cell = Gui([&] { return chooser->ReportList->CellRect(0, row); });
    Click(chooser->ReportList, (cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2);
    if (!WaitFor([&] { return Gui([&] { return chooser->MarkedIDs().size() == 1; }); }, 5000))
      return ADD_FAILURE() << "not marked", nullptr;
    return chooser;
  }
  // The preview shown, printed to APdf and closed: the PDF's text.
  QString PrintedPreview(const QString& APdf, const QString& AShot) {
    auto* preview = dynamic_cast<TfrmReports*>(WaitForForm(QStringLiteral("TfrmReports"), 30000));
    if (!preview) return ADD_FAILURE() << "no preview", QString();
    Settle(300);
    SaveScreen(AShot);
    Gui([&] { preview->PrintToFile(APdf); });
    Click(Gui([&] { return static_cast<TControl*>(preview->btnClose); }));
    EXPECT_TRUE(WaitForNoForm(QStringLiteral("TfrmReports")));
    if (!WaitFor([&] { return QFile::exists(APdf); }, 15000)) return ADD_FAILURE() << "nothing printed", QString();
    Settle(500);
    return PdfText(APdf);
  }
  TfrmDataShare* Register = nullptr;
};

TEST_F(DidPrintoutScreenTest, ThePassRecordOfOnePickedBlockIsPrinted) {
  const QString pdf = PictureFolder() + QStringLiteral("/protokol.pdf");
  auto* chooser = ChooserWith(QStringLiteral("Wydruk dydaktyczny - protokół zaliczeń (demo)"), pdf);
  ASSERT_NE(chooser, nullptr);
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
  const QString printed = PrintedPreview(pdf, QStringLiteral("did-preview"));
  EXPECT_TRUE(printed.contains(QStringLiteral("Protokół zaliczeń"))) << printed.toStdString();
  EXPECT_TRUE(printed.contains(QStringLiteral("fakultet - Historia sztuki"))) << printed.toStdString();
  EXPECT_FALSE(printed.contains(QStringLiteral("Analiza matematyczna"))) << printed.toStdString();
  EXPECT_FALSE(printed.contains(QStringLiteral("Fizyka"))) << printed.toStdString();
}

// The two-semester means: the chooser's demo template, the means page of the
// didactics window with the second mean taken from its drop-down by mouse,
// "OK", and the preview printed to a file.
TEST_F(DidPrintoutScreenTest, TheMeansOfTwoSemestersArePrintedFromTheirPage) {
  const QString pdf = PictureFolder() + QStringLiteral("/srednie.pdf");
  auto* chooser = ChooserWith(QStringLiteral("Wydruk dydaktyczny - średnie dwóch semestrów (demo)"), pdf);
  ASSERT_NE(chooser, nullptr);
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

  const QString printed = PrintedPreview(pdf, QStringLiteral("did-means-preview"));
  EXPECT_TRUE(printed.contains(QStringLiteral("Średnie semestrów 20242 i 20251"))) << printed.toStdString();
  EXPECT_TRUE(printed.contains(QStringLiteral("100901 Alicja | 4.5 | 4.5"))) << printed.toStdString();
  EXPECT_TRUE(printed.contains(QStringLiteral("100902 Barbara | | 3"))) << printed.toStdString();
}


// The course list: the chooser's demo template, the course list page of
// the didactics window with "Skrócona" and "Uwagi do kursu" clicked, "OK",
// and the preview printed to a file with the course's remark.
TEST_F(DidPrintoutScreenTest, TheCourseListIsPrintedWithTheRemarksClickedOnItsPage) {
  const QString pdf = PictureFolder() + QStringLiteral("/kursy.pdf");
  auto* chooser = ChooserWith(QStringLiteral("Wydruk dydaktyczny - lista kursów (demo)"), pdf);
  ASSERT_NE(chooser, nullptr);
  Click(Gui([&] { return static_cast<TControl*>(chooser->btnPrint); }));
  auto* did = dynamic_cast<TfrmMonitDid*>(WaitForForm(QStringLiteral("TfrmMonitDid"), 15000));
  ASSERT_NE(did, nullptr);
  Settle(300);
  const auto control = [&](const char* AName) {
    return Gui([&] { return dynamic_cast<TControl*>(did->FindComponent(QString::fromLatin1(AName))); });
  };
  TControl *shortName = control("rbShortname"), *remarks = control("chbCoursesREM");
  ASSERT_TRUE(shortName && remarks);
  Click(shortName, 8, Gui([&] { return shortName->Height() / 2; }));
  Click(remarks, 8, Gui([&] { return remarks->Height() / 2; }));
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return dynamic_cast<TLigCheckBox*>(remarks)->Checked(); }); }, 3000));
  SaveScreen(QStringLiteral("did-course-list"));
  Click(Gui([&] { return static_cast<TControl*>(did->btnOK); }));
  const QString printed = PrintedPreview(pdf, QStringLiteral("did-course-list-preview"));
  EXPECT_TRUE(printed.contains(QStringLiteral("Lista kursów"))) << printed.toStdString();
  EXPECT_TRUE(printed.contains(QStringLiteral("Zajęcia w sali <A>"))) << printed.toStdString();
  // (The PDF's text spaces the words its own way.)
  EXPECT_TRUE(printed.contains(QStringLiteral("W:30h:4pk,"))) << printed.toStdString();
  EXPECT_TRUE(printed.contains(QStringLiteral("C:15h:2pk"))) << printed.toStdString();
}
// The frame details: the chooser's demo template, the page's semester taken
// from its drop-down by mouse, "OK", and the preview printed to a file: the
// frame's courses with their forms' hours and points, the block's line.
TEST_F(DidPrintoutScreenTest, TheFrameDetailsArePrintedFromTheirPage) {
  const QString pdf = PictureFolder() + QStringLiteral("/ramowka.pdf");
  auto* chooser = ChooserWith(QStringLiteral("Wydruk dydaktyczny - szczegóły ramówki (demo)"), pdf);
  ASSERT_NE(chooser, nullptr);
  Click(Gui([&] { return static_cast<TControl*>(chooser->btnPrint); }));

  auto* did = dynamic_cast<TfrmMonitDid*>(WaitForForm(QStringLiteral("TfrmMonitDid"), 15000));
  ASSERT_NE(did, nullptr);
  Settle(300);
  auto* sem = Gui([&] { return dynamic_cast<TLigComboBox*>(did->FindComponent(QStringLiteral("cbFrameBlockSems"))); });
  ASSERT_NE(sem, nullptr);
  const TPoint drop = Gui([&] { return TPoint{sem->Width() - 8, sem->Height() / 2}; });
  Click(sem, drop.X, drop.Y);
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return sem->DroppedDown(); }); }, 3000));
  Settle(200);
  // The list opens on the current semester; Home brings the first one into view.
  Key(QStringLiteral("Home"));
  Settle(200);
  const TRect r = Gui([&] { return sem->ListBox()->ItemRect(0); });
  const TPoint p = ScreenPoint(Gui([&]() -> TControl* { return sem->ListBox(); }), r.Left + 10, (r.Top + r.Bottom) / 2);
  MoveTo(p.X, p.Y);
  ClickAt(p.X, p.Y);
  ASSERT_TRUE(WaitFor([&] { return !Gui([&] { return sem->DroppedDown(); }); }, 3000));
  EXPECT_EQ(Gui([&] { return sem->ItemIndex(); }), 0);
  SaveScreen(QStringLiteral("did-frame-details"));
  Click(Gui([&] { return static_cast<TControl*>(did->btnOK); }));

  const QString printed = PrintedPreview(pdf, QStringLiteral("did-frame-details-preview"));
  EXPECT_TRUE(printed.contains(QStringLiteral("Ramówka"))) << printed.toStdString();
  EXPECT_TRUE(printed.contains(QStringLiteral("RAM01 | MAT01 | | Analiza matematyczna | W 30,00/3,00 | C 30,00/2,00")))
      << printed.toStdString();
  EXPECT_TRUE(printed.contains(QStringLiteral("| Lektoraty języków obcych | W | C |"))) << printed.toStdString();
}

}  // namespace

namespace {

// The printout log from the main menu: the surname search typed into its
// panel positions the list, a row is clicked and deleted after the question.
class PrintoutLogScreenTest : public ScreenTest {
protected:
  void TearDown() override {
    if (!Log) return;
    TfrmPrintoutLog* form = Log;
    Gui([&] {
      if (ShownForms().contains(form)) form->Release();
    });
    WaitForNoForm(QStringLiteral("TfrmPrintoutLog"));
  }
  TfrmPrintoutLog* Log = nullptr;
};

TEST_F(PrintoutLogScreenTest, ASearchedRowIsDeletedAfterTheQuestion) {
  Value("INSERT INTO G_PRINTOUT_LOG (STUD_ID, TEMPLATE_ID, DESCRIPTION, DATETIME, PUSER) SELECT MIN(ID), NULL, "
        "'Wydruk do usunięcia', '2026-05-04 11:00:00', NULL FROM E_STUDENTS WHERE ALBUM = 100481");
  Menu({QStringLiteral("Ewidencja"), QStringLiteral("Rejestr wydruków")});
  Log = dynamic_cast<TfrmPrintoutLog*>(WaitForForm(QStringLiteral("TfrmPrintoutLog")));
  ASSERT_NE(Log, nullptr);
  TLigGrid* grid = Gui([&] { return Log->gLog; });
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return grid->CachedRowsCurrent() > 0 && !grid->RequestingRows(); }); }));
  Settle(300);
  Click(Gui([&] { return static_cast<TControl*>(Log->navLog->Button(onbSearch)); }));
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return Log->pSearching->Visible(); }); }));
  Click(Gui([&] { return static_cast<TControl*>(Log->eName); }));
  Type(QStringLiteral("dwukier"));
  Key(QStringLiteral("Return"));
  ASSERT_TRUE(WaitFor([&] {
    return Gui([&] { return grid->GetCurrentRowCell(QStringLiteral("S_NAME")).trimmed() == QStringLiteral("Dwukierunkowa"); });
  }));
  SaveScreen(QStringLiteral("printout-log-search"));
  // The row to delete, clicked.
  const QString id = QString::fromStdString(
      Value("SELECT MIN(ID) FROM G_PRINTOUT_LOG WHERE DESCRIPTION = 'Wydruk do usunięcia'"));
  const int row = Gui([&] { return grid->FindRowWithKeyValues(id); });
  ASSERT_GE(row, 0);
  const TRect cell = Gui([&] { return grid->CellRect(1, grid->GridRowOfDataRow(row)); });
  Click(grid, (cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2);
  ASSERT_TRUE(WaitFor([&] {
    return Gui([&] { return grid->GetCurrentRowCell(QStringLiteral("DESCRIPTION")).trimmed() == QStringLiteral("Wydruk do usunięcia"); });
  }));
  Click(Gui([&] { return static_cast<TControl*>(Log->navLog->Button(onbDelete)); }));
  ASSERT_TRUE(AnswerMessageBox(QStringLiteral("Tak")));
  ASSERT_TRUE(WaitFor([&] { return Value("SELECT COUNT(*) FROM G_PRINTOUT_LOG WHERE DESCRIPTION = 'Wydruk do usunięcia'") == "0"; }));
  SaveScreen(QStringLiteral("printout-log-deleted"));
}

}  // namespace

namespace {

// The recruitment list's print with the demo template of virtual accounts:
// the chooser, the charge-type page of MONIT_ENR with its first type
// taken by "OK", and the preview printed to a
// file holding the candidate's account of that type.
class MonitEnrScreenTest : public ScreenTest {
protected:
  void TearDown() override {
    if (!List) return;
    TfrmEnrollment* form = List;
    Gui([&] {
      if (ShownForms().contains(form)) form->Release();
    });
    WaitForNoForm(QStringLiteral("TfrmEnrollment"));
  }
  TfrmEnrollment* List = nullptr;
};

TEST_F(MonitEnrScreenTest, TheCandidatesAccountsOfTheChosenChargeTypeArePrinted) {
  Menu({QStringLiteral("Rekrutacja"), QStringLiteral("Lista rekrutacyjna")});
  List = dynamic_cast<TfrmEnrollment*>(WaitForForm(QStringLiteral("TfrmEnrollment")));
  ASSERT_NE(List, nullptr);
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return List->gCandidates->CachedRowsCurrent(); }) > 0; }));
  Settle(300);
  // The printout takes the current candidate: an account of type 10 (the
  // first of the students' charge types) of his.
  const QString id = Gui([&] { return List->gCandidates->GetCurrentRowCell(QStringLiteral("ID")).trimmed(); });
  ASSERT_FALSE(id.isEmpty());
  Value("INSERT INTO C_VIRTUAL_ACC (OWNER, FAC, ACCTYPE, STUDCODE, ACCOUNT_ACTIVE, CK, BANKNO, SCHOOLNO, CREATE_TIME) "
        "VALUES (" + id.toStdString() + ", '03', '10', '00000777', " + (Postgres() ? "true" : "'T'") +
        ", '77', '10203040', '0099', '2026-08-01 08:00:00')");
  const QString pdf = PictureFolder() + QStringLiteral("/konta.pdf");
  QFile::remove(pdf);
  Gui([&] { TDefaultReportsWindow::PdfFileName() = pdf; });
  Click(Gui([&] { return static_cast<TControl*>(List->LigNav->Button(onbPrint)); }));
  auto* chooser = dynamic_cast<TfrmReportsChooseTemplate*>(WaitForForm(QStringLiteral("TfrmReportsChooseTemplate"), 15000));
  ASSERT_NE(chooser, nullptr);
  Settle(300);
  const int row = Gui([&] {
    for (int r = 0; r < chooser->ReportList->RowCount(); ++r)
      if (!chooser->ReportList->IsHeader(r) &&
          chooser->ReportList->Cells(2, r).trimmed() == QStringLiteral("Konta wirtualne kandydatów (demo)"))
        return r;
    return -1;
  });
  ASSERT_GE(row, 0);
  const TRect cell = Gui([&] { return chooser->ReportList->CellRect(0, row); });
  Click(chooser->ReportList, (cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2);
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return chooser->MarkedIDs().size() == 1; }); }, 5000));
  Click(Gui([&] { return static_cast<TControl*>(chooser->btnPrint); }));

  auto* enr = dynamic_cast<TfrmMonitEnr*>(WaitForForm(QStringLiteral("TfrmMonitEnr"), 15000));
  ASSERT_NE(enr, nullptr);
  Settle(300);
  EXPECT_EQ(Gui([&] { return enr->Caption(); }), QStringLiteral("Konta wirtualne kandydatów"));
  EXPECT_EQ(Gui([&] { return enr->ocbChargeTypes->SelectedKey().trimmed(); }), QStringLiteral("10"));
  SaveScreen(QStringLiteral("monit-enr-charge-type"));
  Click(Gui([&] { return static_cast<TControl*>(enr->btnOK); }));

  auto* preview = dynamic_cast<TfrmReports*>(WaitForForm(QStringLiteral("TfrmReports"), 30000));
  ASSERT_NE(preview, nullptr);
  Settle(300);
  SaveScreen(QStringLiteral("monit-enr-preview"));
  Gui([&] { preview->PrintToFile(pdf); });
  Click(Gui([&] { return static_cast<TControl*>(preview->btnClose); }));
  ASSERT_TRUE(WaitForNoForm(QStringLiteral("TfrmReports")));
  ASSERT_TRUE(WaitFor([&] { return QFile::exists(pdf); }, 15000)) << "nothing printed";
  Settle(500);
  QProcess text;
  text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
  ASSERT_TRUE(text.waitForFinished(30000));
  const QString printed = QString::fromUtf8(text.readAllStandardOutput());
  EXPECT_TRUE(printed.contains(QStringLiteral("Konta wirtualne kandydatów"))) << printed.toStdString();
  EXPECT_TRUE(printed.contains(id + QStringLiteral(" 77 10203040 0099031000000777"))) << printed.toStdString();
}

}  // namespace
