// The charges window at a real display: "Czesne i opłaty" > "Lista opłat"
// (F7) opens it maximized over the students; the navigator's search and an
// album typed with Enter make the student with an overdue fee current, his
// fee row shows what is due, and its C_MAIN row, brought up to date by
// the window, is read back from the database; a changed filter not applied
// holds the list's printout back with a message box; Shift+F7
// opens the liabilities window beside it; "Zamknij" closes it, and the
// student list's "Zamknij" closes the charges list. In the liabilities
// window "Dane szczegółowe" opens a student's payment details: "<" asks
// for an amount in its prompt, the amount typed is disposed of his
// statement money to his first instalment and read back from the database.
// The liabilities window's payer navigator opens a student's finance data: the
// current year's "Oblicz" opens the family income window, where a member
// added in its editor is stored and counted; its "Zamknij i wpisz dochód"
// puts the income per member into the field, and "Zapisz" stores it, read
// back from the database.
// The group button opens the menu of group operations: clearing this year's
// income of the selected student asks first and is read back; its
// "Kopiowanie świadczeń" copies the student's benefit of the type ticked in
// its window, the copy read back.
// The list's print button offers the charges printouts: the synthetic
// report chosen in the template chooser opens its parameter window, whose
// OK prints the sums into the preview, printed to a PDF and read back.
// The group menu's MultiCash export opens the scholarship list's window in
// its export mode: May 2026 typed, its OK asks for the file, whose transfer
// line is read back.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QScopeGuard>

#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigEdit.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigRangeFilter.h"
#include "Components/controls/LigPanel.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigNav.h"
#include "charges/ledger/taChargesMainList.h"
#include "charges/ledger/taChrgBenefits.h"
#include "charges/ledger/taChrgEditEntity.h"
#include "charges/ledger/taChrgPaymentsDetails.h"
#include "charges/plugins/taChrgCountIncome.h"
#include "Components/edits/LigLabel.h"
#include "charges/reports/taMonitChrg.h"
#include "middletier/DataModel.G.Settings.h"
#include "Components/filters/LigDatePicker.h"
#include "Components/grids/LigTree.h"
#include "platform/ui/TreeView.h"
#include "printouts/windows/taReports.h"
#include "printouts/windows/taReportsChooseTemplate.h"
#include "shell/tools/taReportWindows.h"
#include "platform/ui/Forms.h"
#include "students/lists/taFrameEwdStudentsList.h"
#include "tests/screen/ScreenProgram.h"
#include "tests/support/LayoutCheck.h"

using namespace Desktop;

namespace {

class ChargesListScreenTest : public ScreenTest {
protected:
  // "Lista opłat" opened, the student of ID 10 found and selected, and the
  // group button's menu opened over him.
  // AFromDay moves the start of the list's date filter first.
  void OpenGroupMenuOfStudent10(TfrmChargesMainList*& AList, const QDate& AFromDay = QDate()) {
    Menu({QStringLiteral("Czesne i opłaty"), QStringLiteral("Lista opłat")});
    AList = dynamic_cast<TfrmChargesMainList*>(WaitForForm(QStringLiteral("Lista opłat")));
    ASSERT_NE(AList, nullptr);
    TfrmChargesMainList* list = AList;
    TLigGrid* students = list->FrameEwdStudentsList->gStudents;
    ASSERT_TRUE(WaitFor([&] { return Gui([&] { return students->CachedRowsCurrent(); }) > 0; }));
    if (AFromDay.isValid()) {
      Gui([&] {
        list->orfDates->SetDateFrom(TDateTime::FromQDate(AFromDay));
        list->ApplyMainFilter();
      });
      Settle(300);
      ASSERT_TRUE(WaitFor([&] { return Gui([&] { return students->CachedRowsCurrent(); }) > 0; }));
    }
    FindAlbum(list, QString::fromStdString(Value("SELECT ALBUM FROM E_STUDENTS WHERE ID = 10")));
    ASSERT_TRUE(WaitFor([&] { return Gui([&] { return list->FWhoID; }) == 10; }));
    Gui([&] { students->AddSelectedRows(students->CurrentRow(), students->CurrentRow()); });
    ASSERT_TRUE(Gui([&] { return students->IsAnyRowSelected(); }));
    Click(Gui([&] { return static_cast<TControl*>(list->btnChrgOpers); }));
    Settle();
  }
  // The student of the album made current through the list's search bar.
  void FindAlbum(TfrmChargesMainList* AList, const QString& AAlbum) {
    TFrameEwdStudentsList* frame = AList->FrameEwdStudentsList;
    if (!Gui([&] { return frame->pSearching->Visible(); })) {
      Click(Gui([&] { return static_cast<TControl*>(frame->LigNav->Button(onbSearch)); }));
      ASSERT_TRUE(WaitFor([&] { return Gui([&] { return frame->pSearching->Visible(); }); }));
    }
    Click(Gui([&] { return static_cast<TControl*>(frame->eAlbum); }));
    // Ctrl+A is the main menu's "Plan zajęć", which a child window's keys
    // reach first: the album is selected with Shift+Home.
    Key(QStringLiteral("End shift+Home BackSpace"));
    Type(AAlbum);
    Key(QStringLiteral("Return"));
    ASSERT_TRUE(WaitFor([&] { return Gui([&] { return frame->gStudents->GetCurrentRowCell("ALBUM").trimmed(); }) == AAlbum; }));
  }
};

TEST_F(ChargesListScreenTest, F7ShowsAStudentsDueTuitionAndShiftF7TheLiabilities) {
  Server().Sql("UPDATE C_MAIN SET AUTODATE = NULL WHERE WHO = 1 AND WHO_ID = 10");
  Menu({QStringLiteral("Czesne i opłaty"), QStringLiteral("Lista opłat")});
  auto* list = dynamic_cast<TfrmChargesMainList*>(WaitForForm(QStringLiteral("Lista opłat")));
  ASSERT_NE(list, nullptr);
  TLigGrid* students = list->FrameEwdStudentsList->gStudents;
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return students->CachedRowsCurrent(); }) > 0; }));
  EXPECT_EQ(Gui([&] { return list->WindowState(); }), wsMaximized);

  FindAlbum(list, QString::fromStdString(Value("SELECT ALBUM FROM E_STUDENTS WHERE ID = 10")));
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return list->FWhoID; }) == 10; }));
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return list->ogCharges->CachedRowsCurrent(); }) == 1; }));
  EXPECT_EQ(Gui([&] { return list->ogCharges->GetCurrentRowCell("DIFF").trimmed(); }), "1800.00");
  EXPECT_EQ(Value("SELECT COUNT(*) FROM C_MAIN WHERE WHO = 1 AND WHO_ID = 10 AND CHRG_TYPE = 10 AND AUTODATE IS NOT NULL"),
            "1");
  Click(Gui([&] { return static_cast<TControl*>(list->btnLegend); }));
  EXPECT_TRUE(WaitFor([&] { return Gui([&] { return list->pLegend->Visible(); }); }));
  SaveScreen(QStringLiteral("charges-list"));

  // A changed filter not applied yet: the list's print button says so.
  Click(Gui([&] { return static_cast<TControl*>(list->ocbFilterPayed); }));
  Key(QStringLiteral("Down Return"));
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return list->FMainFilterModified; }); }));
  Click(Gui([&] { return static_cast<TControl*>(list->FrameEwdStudentsList->LigNav->Button(onbPrint)); }));
  TCustomForm* box = WaitForForm(QStringLiteral("TfrmMonit"), 5000);
  ASSERT_NE(box, nullptr);
  SaveScreen(QStringLiteral("charges-list-print-refused"));
  Key(QStringLiteral("Return"));
  EXPECT_TRUE(WaitForNoForm(QStringLiteral("TfrmMonit")));

  Key(QStringLiteral("shift+F7"));
  auto* liabilities = dynamic_cast<TfrmChargesMainList*>(WaitForForm(QStringLiteral("Zobowiązania studentów")));
  ASSERT_NE(liabilities, nullptr);
  EXPECT_TRUE(Gui([&] { return liabilities->pAdvPDetails->Visible(); }));
  SaveScreen(QStringLiteral("charges-liabilities"));
  Click(Gui([&] { return static_cast<TControl*>(liabilities->btnClose); }));
  EXPECT_TRUE(WaitForNoForm(QStringLiteral("Zobowiązania studentów")));
  Click(Gui([&] { return static_cast<TControl*>(list->btnClose); }));
  EXPECT_TRUE(WaitForNoForm(QStringLiteral("Zobowiązania studentów")));
}

TEST_F(ChargesListScreenTest, TheLiabilitiesDetailsDisposeATypedAmount) {
  Menu({QStringLiteral("Czesne i opłaty"), QStringLiteral("Zobowiązania studentów")});
  auto* liabilities = dynamic_cast<TfrmChargesMainList*>(WaitForForm(QStringLiteral("Zobowiązania studentów")));
  ASSERT_NE(liabilities, nullptr);
  ASSERT_TRUE(WaitFor([&] {
    return Gui([&] { return liabilities->FrameEwdStudentsList->gStudents->CachedRowsCurrent(); }) > 0;
  }));
  FindAlbum(liabilities, QString::fromStdString(Value("SELECT ALBUM FROM E_STUDENTS WHERE ID = 12")));
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return liabilities->FWhoID; }) == 12; }));
  Click(Gui([&] { return static_cast<TControl*>(liabilities->btnDetails); }));
  auto* details = dynamic_cast<TfrmChrgPaymentsDetails*>(WaitForForm(QStringLiteral("Płatnosci studenta")));
  ASSERT_NE(details, nullptr);
  ASSERT_TRUE(WaitFor([&] {
    return Gui([&] { return details->ogCharges->CachedRowsCurrent() == 2 && details->ogFunds->CachedRowsCurrent() == 1; });
  }));
  // The first instalment (300 left) is current, 100 of the position is left.
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return details->btnDispose->Enabled(); }); }));
  EXPECT_EQ(Gui([&] { return details->ogCharges->GetCurrentRowCell("DESCR").trimmed(); }), "Legitymacja, rata 1");
  SaveScreen(QStringLiteral("charges-payment-details"));
  Click(Gui([&] { return static_cast<TControl*>(details->btnDispose); }));
  TCustomForm* prompt = WaitForForm(QStringLiteral("TfrmMonit"), 5000);
  ASSERT_NE(prompt, nullptr);
  SaveScreen(QStringLiteral("charges-payment-details-prompt"));
  Key(QStringLiteral("End shift+Home BackSpace"));
  Type(QStringLiteral("40"));
  Key(QStringLiteral("Return"));
  EXPECT_TRUE(WaitForNoForm(QStringLiteral("TfrmMonit")));
  ASSERT_TRUE(WaitFor([&] {
    return Value("SELECT P.AMOUNT FROM C_PAYMENTS P JOIN C_DETAILS D ON P.C_CHRG_ID = D.ID WHERE D.WHO_ID = 12 AND "
                 "D.DESCR = 'Legitymacja, rata 1'").rfind("240", 0) == 0;
  }));
  EXPECT_EQ(Value("SELECT USED FROM C_BANKREP_DET WHERE WHO_ID = 12 AND POSNO = 1").substr(0, 3), "240");
  EXPECT_EQ(Value("SELECT AMOUNT_PAYED FROM C_DETAILS WHERE WHO_ID = 12 AND DESCR = 'Legitymacja, rata 1'").substr(0, 3),
            "240");
  Click(Gui([&] { return static_cast<TControl*>(details->btnClose); }));
  EXPECT_TRUE(WaitForNoForm(QStringLiteral("Płatnosci studenta")));
  Click(Gui([&] { return static_cast<TControl*>(liabilities->btnClose); }));
  EXPECT_TRUE(WaitForNoForm(QStringLiteral("Zobowiązania studentów")));
}

TEST_F(ChargesListScreenTest, TheFinanceDataTakeTheIncomeCountedInItsWindow) {
  // Student 12 is among the liabilities' payers.
  Menu({QStringLiteral("Czesne i opłaty"), QStringLiteral("Zobowiązania studentów")});
  auto* list = dynamic_cast<TfrmChargesMainList*>(WaitForForm(QStringLiteral("Zobowiązania studentów")));
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return list->FrameEwdStudentsList->gStudents->CachedRowsCurrent(); }) > 0; }));
  FindAlbum(list, QString::fromStdString(Value("SELECT ALBUM FROM E_STUDENTS WHERE ID = 12")));
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return list->FWhoID; }) == 12; }));
  Click(Gui([&] { return static_cast<TControl*>(list->FrameEwdStudentsList->LigNav->Button(onbEdit)); }));
  auto* data = dynamic_cast<TfrmChrgEditEntity*>(WaitForForm(QStringLiteral("Edycja danych finansowych studenta")));
  ASSERT_NE(data, nullptr);
  // The demo's application of student 12.
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return data->ogApplications->CachedRowsCurrent(); }) == 1; }));
  EXPECT_EQ(Gui([&] { return data->eStipPoints->Text(); }), "52.5");
  SaveScreen(QStringLiteral("charges-finance-data"));
  Click(Gui([&] { return static_cast<TControl*>(data->btnIncome); }));
  auto* income = dynamic_cast<TfrmChrgCountIncome*>(WaitForForm(QStringLiteral("Obliczanie wysokości dochodu")));
  ASSERT_NE(income, nullptr);
  // The father's 36000 a year for two persons.
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return income->lPerPerson->Caption(); }) == "1500,00 zł"; }));
  EXPECT_EQ(Gui([&] { return income->ogIncomes->CachedRowsCurrent(); }), 2);
  SaveScreen(QStringLiteral("charges-finance-data-income"));
  // A third member with 7200 taxed at a flat rate: (36000 + 7200) / 12 / 3.
  Click(Gui([&] { return static_cast<TControl*>(income->LigNav->Button(onbInsert)); }));
  auto* member = dynamic_cast<TfrmChrgIncomeAE*>(WaitForForm(QStringLiteral("Dodanie nowego dochodu")));
  ASSERT_NE(member, nullptr);
  Click(Gui([&] { return static_cast<TControl*>(member->eName); }));
  Type(QStringLiteral("Anna Matka"));
  Click(Gui([&] { return static_cast<TControl*>(member->eFlat); }));
  Key(QStringLiteral("End shift+Home BackSpace"));
  Type(QStringLiteral("7200"));
  SaveScreen(QStringLiteral("charges-finance-data-member"));
  Click(Gui([&] { return static_cast<TControl*>(member->btnOK); }));
  EXPECT_TRUE(WaitForNoForm(QStringLiteral("Dodanie nowego dochodu")));
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return income->lPerPerson->Caption(); }) == "1200,00 zł"; }));
  EXPECT_EQ(Value("SELECT TAX2 FROM C_INCOMES WHERE STUD_ID = 12 AND I_YEAR = 0 AND I_NAME = 'Anna Matka'").substr(0, 4),
            "7200");
  Click(Gui([&] { return static_cast<TControl*>(income->btnOK); }));
  EXPECT_TRUE(WaitForNoForm(QStringLiteral("Obliczanie wysokości dochodu")));
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return data->eIncome->Text(); }) == "1200,00"; }));
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return data->btnSave->Enabled(); }); }));
  Click(Gui([&] { return static_cast<TControl*>(data->btnSave); }));
  ASSERT_TRUE(WaitFor([&] { return Value("SELECT INCOME FROM E_STUDENTS WHERE ID = 12").rfind("1200", 0) == 0; }));
  Click(Gui([&] { return static_cast<TControl*>(data->btnClose); }));
  EXPECT_TRUE(WaitForNoForm(QStringLiteral("Edycja danych finansowych studenta")));
  Click(Gui([&] { return static_cast<TControl*>(list->btnClose); }));
  EXPECT_TRUE(WaitForNoForm(QStringLiteral("Zobowiązania studentów")));
}

TEST_F(ChargesListScreenTest, TheGroupMenuClearsTheIncomeOfTheSelectedStudent) {
  Server().Sql("UPDATE E_STUDENTS SET INCOME = 1234, INCOME2 = 99 WHERE ID IN (10, 11)");
  TfrmChargesMainList* list = nullptr;
  ASSERT_NO_FATAL_FAILURE(OpenGroupMenuOfStudent10(list));
  SaveScreen(QStringLiteral("charges-group-menu"));
  PopupMenu({QStringLiteral("Wnioski stypendialne"), QStringLiteral("Wyczyść dochód"), QStringLiteral("Z roku bieżącego")});
  // The question answered; the outcome's box follows it at once.
  TCustomForm* question = WaitForForm(QStringLiteral("TfrmMonit"), 5000);
  ASSERT_NE(question, nullptr);
  Click(Gui([&] { return FindByCaption(question, QStringLiteral("Tak")); }));
  ASSERT_TRUE(WaitFor([&] { return Value("SELECT INCOME FROM E_STUDENTS WHERE ID = 10").rfind("0", 0) == 0; }));
  ASSERT_TRUE(AnswerMessageBox(QStringLiteral("OK")));
  EXPECT_EQ(Value("SELECT INCOME2 FROM E_STUDENTS WHERE ID = 10").substr(0, 2), "99");
  EXPECT_EQ(Value("SELECT INCOME FROM E_STUDENTS WHERE ID = 11").substr(0, 4), "1234") << "not selected";
  Click(Gui([&] { return static_cast<TControl*>(list->FrameEwdStudentsList->btnClose); }));
  EXPECT_TRUE(WaitForNoForm(QStringLiteral("Lista opłat")));
}

TEST_F(ChargesListScreenTest, TheGroupMenuCopiesTheTickedBenefitOfTheSelectedStudent) {
  const std::string no = Postgres() ? "f" : "N";
  const std::string mine = " FROM C_DETAILS WHERE WHO = 1 AND WHO_ID = 10 AND CHRG_TYPE = 12";
  const auto cleanUp = qScopeGuard([&] {
    Server().Sql("DELETE" + mine);
    Server().Sql("DELETE FROM C_MAIN WHERE WHO = 1 AND WHO_ID = 10 AND CHRG_TYPE = 12");
  });
  Server().Sql("INSERT INTO C_DETAILS (WHO, WHO_ID, CHRG_TYPE, UNV, FAC, MJR, SEMNO, SEM, AMOUNT, AMOUNT_TOTAL, "
               "AMOUNT_PAYED, AMOUNT_UNPAID, PAYED, DELETED, STATE, DATE_TO, DESCR, CREATE_TIME) SELECT 1, ID, 12, UNV, "
               "FAC, MJR, SEMNO, SEM, 450, 450, 0, 0, '" + no + "', '" + no + "', 1, '2026-11-20', "
               "'Stypendium za listopad', '2026-11-01 10:00:00' FROM E_STUDENTS WHERE ID = 10");
  TfrmChargesMainList* list = nullptr;
  ASSERT_NO_FATAL_FAILURE(OpenGroupMenuOfStudent10(list));
  PopupMenu({QStringLiteral("Kopiowanie świadczeń")});
  auto* copy = dynamic_cast<TfrmChrgCopyBenefits*>(WaitForForm(QStringLiteral("TfrmChrgCopyBenefits")));
  ASSERT_NE(copy, nullptr);
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return copy->eFinObjName->Text(); }) == QStringLiteral("1 studenta"); }));
  EXPECT_FALSE(Gui([&] { return copy->btnRun->Enabled(); })) << "no type ticked";
  // The benefit's type ticked with a right click on its row.
  const int row = Gui([&] { return int(copy->slChrgTypeCDs.indexOf(QStringLiteral("12"))); });
  ASSERT_GE(row, 0);
  const int height = Gui([&] { return copy->tvChargeTypes->ItemHeight(); });
  const int x = 40, y = row * height + height / 2;
  ASSERT_EQ(Gui([&] { return copy->tvChargeTypes->GetNodeAt(x, y); }),
            Gui([&] { return copy->tvChargeTypes->Items()->Item(row); }));
  Click(static_cast<TControl*>(copy->tvChargeTypes), x, y, 3);
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return copy->btnRun->Enabled(); }); }));
  Click(static_cast<TControl*>(copy->eDescr));
  Type(QStringLiteral("Stypendium za grudzień"));
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return copy->eDescr->Text(); }) == QStringLiteral("Stypendium za grudzień"); }));
  SaveScreen(QStringLiteral("charges-copy-benefits"));
  EXPECT_EQ(Gui([&] { return LayoutCheck::ClippedTexts(copy); }).join(u'\n').toStdString(), "");
  Click(Gui([&] { return static_cast<TControl*>(copy->btnRun); }));
  ASSERT_TRUE(AnswerMessageBox(QStringLiteral("Tak")));
  // The copy's report chooser: nothing printed.
  if (auto* chooser = dynamic_cast<TfrmReportsChooseTemplate*>(WaitForForm(QStringLiteral("TfrmReportsChooseTemplate"), 15000))) {
    Click(Gui([&] { return static_cast<TControl*>(chooser->btnOK); }));
    WaitForNoForm(QStringLiteral("TfrmReportsChooseTemplate"));
  }
  EXPECT_TRUE(WaitForNoForm(QStringLiteral("TfrmChrgCopyBenefits")));
  ASSERT_TRUE(WaitFor([&] { return Value("SELECT COUNT(*)" + mine + " AND DESCR = 'Stypendium za grudzień'") == "1"; }));
  EXPECT_EQ(Value("SELECT AMOUNT_TOTAL" + mine + " AND DESCR = 'Stypendium za grudzień'").substr(0, 3), "450");
  EXPECT_EQ(Value("SELECT COUNT(*)" + mine + " AND DESCR = 'Stypendium za listopad'"), "1") << "the source stays";
  Click(Gui([&] { return static_cast<TControl*>(list->FrameEwdStudentsList->btnClose); }));
  EXPECT_TRUE(WaitForNoForm(QStringLiteral("Lista opłat")));
}

TEST_F(ChargesListScreenTest, TheGroupMenusMultiCashExportWritesTheMonthsTransfers) {
  Server().Sql("INSERT INTO G_SETTINGS (USER_CD, SETT_NAME, SETT_VALUE) VALUES (0, 'SCHOOL_BANKACC_NO', "
               "'12/10201026/00001234')");
  // Student 10's account in the bank's "prefix/bank/number" form.
  Server().Sql("INSERT INTO C_USERSACC (WHO, WHO_ID, BANK_ID, NUMBER) VALUES (1, 10, 1, "
               "'61/10201026/0000712198128741')");
  const auto cleanUp = qScopeGuard([&] {
    Server().Sql("DELETE FROM G_SETTINGS WHERE SETT_NAME = 'SCHOOL_BANKACC_NO'");
    Server().Sql("DELETE FROM C_USERSACC WHERE NUMBER = '61/10201026/0000712198128741'");
    Gui([] { TSettings::Clear(); });
  });
  Gui([] { TSettings::Clear(); });
  const QString pli = PictureFolder() + QStringLiteral("/2026-05.PLI");
  QFile::remove(pli);
  TfrmChargesMainList* list = nullptr;
  // The list's dates filter the charges' due dates: May's scholarships in.
  ASSERT_NO_FATAL_FAILURE(OpenGroupMenuOfStudent10(list, QDate(2026, 5, 1)));
  PopupMenu({QStringLiteral("VQZ - export do pliku listy przelewow ROR (MultiCash)")});
  auto* monit = dynamic_cast<TfrmMonitChrg*>(WaitForForm(QStringLiteral("TfrmMonitChrg"), 15000));
  ASSERT_NE(monit, nullptr);
  Settle(300);
  EXPECT_EQ(Gui([&] { return monit->Caption(); }), QStringLiteral("Generuj przelewy świadczeń (MultiCash)"));
  // May 2026, the demo's scholarships: the year typed, the month chosen.
  Click(static_cast<TControl*>(monit->eYear));
  Key(QStringLiteral("End shift+Home BackSpace"));
  Type(QStringLiteral("2026"));
  Key(QStringLiteral("Tab"));
  Gui([&] {
    monit->ocbMonth->SetItemIndexCh(4);
    monit->CheckAll(monit->tvChargeTypes, true);
  });
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return monit->eTransferTitle->Text(); }).endsWith(QStringLiteral("2026")); }));
  SaveScreen(QStringLiteral("charges-multicash-export"));
  ASSERT_TRUE(Gui([&] { return monit->btnOK->Enabled(); }));
  Click(Gui([&] { return static_cast<TControl*>(monit->btnOK); }));
  ASSERT_TRUE(ChooseFile(pli));
  ASSERT_TRUE(AnswerMessageBox(QStringLiteral("OK")));
  EXPECT_TRUE(WaitForNoForm(QStringLiteral("TfrmMonitChrg")));
  ASSERT_TRUE(WaitFor([&] { return QFile::exists(pli); }, 5000));
  QFile f(pli);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray bytes = f.readAll();
  // Student 10's 600 less the 12 % tax and the 120 deducted for the dormitory.
  EXPECT_TRUE(bytes.startsWith("110," + QDate::currentDate().toString("yyyyMMdd").toLatin1() + ",40800,10201026,0,"))
      << bytes.toStdString();
  EXPECT_EQ(bytes.count("\r\n"), 1) << bytes.toStdString();
  Click(Gui([&] { return static_cast<TControl*>(list->FrameEwdStudentsList->btnClose); }));
  EXPECT_TRUE(WaitForNoForm(QStringLiteral("Lista opłat")));
}

}  // namespace

TEST_F(ChargesListScreenTest, TheSyntheticReportIsAskedForAndPrintedFromTheList) {
  Menu({QStringLiteral("Czesne i opłaty"), QStringLiteral("Lista opłat")});
  auto* list = dynamic_cast<TfrmChargesMainList*>(WaitForForm(QStringLiteral("Lista opłat")));
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(WaitFor([&] {
    return Gui([&] { return list->FrameEwdStudentsList->gStudents->CachedRowsCurrent(); }) > 0;
  }));
  Settle(300);
  const QString pdf = PictureFolder() + QStringLiteral("/syntetyczny.pdf");
  QFile::remove(pdf);
  Gui([&] { TDefaultReportsWindow::PdfFileName() = pdf; });
  Click(Gui([&] { return static_cast<TControl*>(list->FrameEwdStudentsList->LigNav->Button(onbPrint)); }));
  auto* chooser = dynamic_cast<TfrmReportsChooseTemplate*>(WaitForForm(QStringLiteral("TfrmReportsChooseTemplate"), 15000));
  ASSERT_NE(chooser, nullptr);
  Settle(300);
  const int row = Gui([&] {
    for (int r = 0; r < chooser->ReportList->RowCount(); ++r)
      if (!chooser->ReportList->IsHeader(r) &&
          chooser->ReportList->Cells(2, r).trimmed() == QStringLiteral("Raport syntetyczny opłat (demo)"))
        return r;
    return -1;
  });
  ASSERT_GE(row, 0);
  const TRect cell = Gui([&] { return chooser->ReportList->CellRect(0, row); });
  Click(chooser->ReportList, (cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2);
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return chooser->MarkedIDs().size() == 1; }); }, 5000));
  SaveScreen(QStringLiteral("charges-printouts-chooser"));
  Click(Gui([&] { return static_cast<TControl*>(chooser->btnPrint); }));

  auto* monit = dynamic_cast<TfrmMonitChrg*>(WaitForForm(QStringLiteral("TfrmMonitChrg"), 15000));
  ASSERT_NE(monit, nullptr);
  Settle(300);
  EXPECT_EQ(Gui([&] { return monit->eSyntTitle->Text(); }), QStringLiteral("Raport syntetyczny"));
  // The period of the demo's charges, typed into the pickers.
  for (auto [picker, date] : {std::pair{monit->dpSyntFrom, "2026-07-01"}, std::pair{monit->dpSyntTo, "2027-03-31"}}) {
    Click(static_cast<TControl*>(picker));
    Key(QStringLiteral("End shift+Home BackSpace"));
    Type(QString::fromLatin1(date));
    Key(QStringLiteral("Tab"));
  }
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return monit->dpSyntTo->IBDate(); }) == QStringLiteral("2027-03-31"); }));
  SaveScreen(QStringLiteral("charges-printouts-synthetic"));
  Click(Gui([&] { return static_cast<TControl*>(monit->btnOK); }));

  auto* preview = dynamic_cast<TfrmReports*>(WaitForForm(QStringLiteral("TfrmReports"), 30000));
  ASSERT_NE(preview, nullptr);
  Settle(300);
  SaveScreen(QStringLiteral("charges-printouts-preview"));
  Gui([&] { preview->PrintToFile(pdf); });
  Click(Gui([&] { return static_cast<TControl*>(preview->btnClose); }));
  ASSERT_TRUE(WaitForNoForm(QStringLiteral("TfrmReports")));
  ASSERT_TRUE(WaitFor([&] { return QFile::exists(pdf); }, 15000)) << "nothing printed";
  Settle(500);
  QProcess text;
  text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
  ASSERT_TRUE(text.waitForFinished(30000));
  const QString printed = QString::fromUtf8(text.readAllStandardOutput());
  EXPECT_TRUE(printed.contains(QStringLiteral("Raport syntetyczny"))) << printed.toStdString();
  EXPECT_TRUE(printed.contains(QStringLiteral("2026-07-01"))) << printed.toStdString();
  EXPECT_TRUE(printed.contains(QStringLiteral("2027-03-31"))) << printed.toStdString();
  Click(Gui([&] { return static_cast<TControl*>(list->FrameEwdStudentsList->btnClose); }));
  EXPECT_TRUE(WaitForNoForm(QStringLiteral("Lista opłat")));
}
