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
// The group button opens the menu of group operations: clearing this year's
// income of the selected student asks first and is read back.
#include <gtest/gtest.h>

#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigEdit.h"
#include "Components/filters/LigComboBox.h"
#include "Components/controls/LigPanel.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigNav.h"
#include "charges/ledger/taChargesMainList.h"
#include "charges/ledger/taChrgPaymentsDetails.h"
#include "platform/ui/Forms.h"
#include "students/lists/taFrameEwdStudentsList.h"
#include "tests/screen/ScreenProgram.h"

using namespace Desktop;

namespace {

class ChargesListScreenTest : public ScreenTest {
protected:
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
  Click(Gui([&] { return static_cast<TControl*>(list->FrameEwdStudentsList->btnClose); }));
  EXPECT_TRUE(WaitForNoForm(QStringLiteral("Lista opłat")));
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

TEST_F(ChargesListScreenTest, TheGroupMenuClearsTheIncomeOfTheSelectedStudent) {
  Server().Sql("UPDATE E_STUDENTS SET INCOME = 1234, INCOME2 = 99 WHERE ID IN (10, 11)");
  Menu({QStringLiteral("Czesne i opłaty"), QStringLiteral("Lista opłat")});
  auto* list = dynamic_cast<TfrmChargesMainList*>(WaitForForm(QStringLiteral("Lista opłat")));
  ASSERT_NE(list, nullptr);
  TLigGrid* students = list->FrameEwdStudentsList->gStudents;
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return students->CachedRowsCurrent(); }) > 0; }));
  FindAlbum(list, QString::fromStdString(Value("SELECT ALBUM FROM E_STUDENTS WHERE ID = 10")));
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return list->FWhoID; }) == 10; }));
  Gui([&] { students->AddSelectedRows(students->CurrentRow(), students->CurrentRow()); });
  ASSERT_TRUE(Gui([&] { return students->IsAnyRowSelected(); }));
  Click(Gui([&] { return static_cast<TControl*>(list->btnChrgOpers); }));
  Settle();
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

}  // namespace
