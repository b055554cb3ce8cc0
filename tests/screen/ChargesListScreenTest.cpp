// The charges window at a real display: "Czesne i opłaty" > "Lista opłat"
// (F7) opens it maximized over the students; the navigator's search and an
// album typed with Enter make the student with an overdue fee current, his
// fee row shows what is due, and its C_MAIN row, brought up to date by
// the window, is read back from the database; a changed filter not applied
// holds the list's printout back with a message box; Shift+F7
// opens the liabilities window beside it; "Zamknij" closes it, and the
// student list's "Zamknij" closes the charges list.
#include <gtest/gtest.h>

#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigEdit.h"
#include "Components/filters/LigComboBox.h"
#include "Components/controls/LigPanel.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigNav.h"
#include "charges/ledger/taChargesMainList.h"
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

}  // namespace
