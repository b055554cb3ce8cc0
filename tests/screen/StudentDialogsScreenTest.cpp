// The group prize at a real display: "Ewidencja" > "Lista studentów" (F2),
// a student found and selected, the functions menu > "Studenci" >
// "Operacje grupowe" > "Dodawanie nagród", the description typed,
// "&Zapisz", the message of the operation, and the prize read back from the
// database.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>

#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigEdit.h"
#include "Components/filters/LigDatePicker.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigMemo.h"
#include "Components/grids/LigNav.h"
#include "Components/controls/LigPanel.h"
#include "platform/ui/Forms.h"
#include "shell/main/taMain.h"
#include "students/editwindow/taEwdPrizesAdd.h"
#include "didactics/students/taDidStudentsList.h"
#include "didactics/students/taFrameDidStudentsList.h"
#include "tests/screen/ScreenProgram.h"

using namespace Desktop;

namespace {

// Drives one group prize through the program's own windows and checks the row it leaves in the
// database. The student is inserted directly before the list opens, so the rest of the run depends
// on his album and ID. Widgets are read or set inside Gui, user input goes through Click, Type and
// Key, and WaitFor bridges the gap until the effect of that input shows. An ASSERT stops the run
// where later steps need the result; an EXPECT lets it go on to close the windows.
class StudentDialogsScreenTest : public ScreenTest {};

TEST_F(StudentDialogsScreenTest, AGroupPrizeFromTheStudentList) {
  Server().Sql("INSERT INTO E_STUDENTS (UNV, ALBUM, DEGNO, NAME, FORENAME, SEX, FAC, MJR, SPC, SPZ, BRANCH, STYP, SSYS, "
               "SEMNO, SEM, REC_KIND, STATUS) VALUES (1, 100996, 1, 'Nagradzany', 'Jan', 'M', 1, 1, 0, 0, 0, 1, 1, 1, "
               "20251, 1, 2)");
  // The insert names no ID, so the one the database gave is read back; it serves both as the
  // selection key and as STUD_ID in the last query.
  const std::string id = Value("SELECT ID FROM E_STUDENTS WHERE ALBUM = 100996");
  Menu({QStringLiteral("Ewidencja"), QStringLiteral("Lista studentów")});
  auto* list = dynamic_cast<TfrmDidStudentsList*>(WaitForForm(QStringLiteral("TfrmDidStudentsList")));
  ASSERT_NE(list, nullptr);
  TFrameDidStudentsList* frame = list->FrameDidStudentsList;
  TLigGrid* g = frame->gStudents;
  // The window can show before its rows are there, and the search needs a filled grid.
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return g->CachedRowsCurrent(); }) > 0; }));

  // The student found by his album and selected alone.
  Click(Gui([&] { return static_cast<TControl*>(frame->LigNav->Button(onbSearch)); }));
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return frame->pSearching->Visible(); }); }));
  Click(Gui([&] { return static_cast<TControl*>(frame->eAlbum); }));
  Type(QStringLiteral("100996"));
  Key(QStringLiteral("Return"));
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return g->GetCurrentRowCell("ALBUM").trimmed(); }) == "100996"; }));
  // Selected rows are kept by ID as text. Clearing first leaves exactly one, which the final count
  // of 1 relies on.
  Gui([&] {
    g->SelectedRows->Clear();
    g->SelectedRows->Add(QString::fromStdString(id));
  });

  // The functions button's menu, its items clicked where they show.
  Click(Gui([&] { return static_cast<TControl*>(frame->btnStudentFunctions); }));
  ASSERT_TRUE(WaitFor([] { return QApplication::activePopupWidget() != nullptr; })) << "the functions menu";
  SaveScreen(QStringLiteral("student-operations-menu"));
  PopupMenu({QStringLiteral("Studenci"), QStringLiteral("Operacje grupowe"), QStringLiteral("Dodawanie nagród")});
  auto* prize = dynamic_cast<TfrmAddPrize*>(WaitForForm(QStringLiteral("TfrmAddPrize")));
  ASSERT_NE(prize, nullptr);
  // The test types no date, so the prefilled one is what later satisfies DATE1 IS NOT NULL.
  EXPECT_FALSE(Gui([&] { return prize->dtpDate->Text().isEmpty(); })) << "the server's date";
  Click(Gui([&] { return static_cast<TControl*>(prize->mDescr); }));
  Type(QStringLiteral("Nagroda ekranowa"));
  Click(Gui([&] { return static_cast<TControl*>(prize->mDescrEng); }));
  Type(QStringLiteral("Screen award"));
  SaveScreen(QStringLiteral("student-prize"));
  Click(Gui([&] { return static_cast<TControl*>(prize->btnSave); }));
  EXPECT_TRUE(WaitForNoForm(QStringLiteral("TfrmAddPrize")));
  // The operation's message.
  ASSERT_NE(WaitForForm(QStringLiteral("TfrmMonit"), 5000), nullptr) << "no message of the operation";
  Key(QStringLiteral("Return"));
  EXPECT_TRUE(WaitForNoForm(QStringLiteral("TfrmMonit")));
  EXPECT_TRUE(WaitFor([&] {
    // Both descriptions, the date and the owner must match in a single row; a missing row gives 0
    // and a doubled one 2, and neither passes.
    return Value("SELECT COUNT(*) FROM E_STUDENT_INFO WHERE KIND = 1 AND STUD_ID = " + id +
                 " AND DESCR1 = 'Nagroda ekranowa' AND DESCR2 = 'Screen award' AND DATE1 IS NOT NULL") == "1";
  }));
  // Only the selected student got it.
  EXPECT_EQ(Value("SELECT COUNT(*) FROM E_STUDENT_INFO WHERE DESCR1 = 'Nagroda ekranowa'"), "1");

  Click(Gui([&] { return static_cast<TControl*>(frame->btnClose); }));
  EXPECT_TRUE(WaitForNoForm(QStringLiteral("TfrmDidStudentsList")));
}

}  // namespace
