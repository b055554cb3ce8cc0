// The didactic student pick list on both databases: cancel leaves nothing
// chosen; a single choice takes the current row with its keys; several
// chosen rows give their names, IDs and keys; all rows give "Wiele
// wartości" and read the students in one query; a second opening starts at
// the student chosen last.

#include <QDir>
#include <QScopeGuard>

#include "Components/edits/LigEdit.h"
#include "Components/filters/LigComboBox.h"
#include "Components/grids/LigGrid.h"
#include "didactics/students/taFrameDidStudentsList.h"
#include "didactics/students/taPickListDidStudent.h"
#include "platform/ui/UiTest.h"
#include "tests/didactics/DidListFixture.h"

namespace {

// Exercises the student pick list through its modal loop on both databases. Show opens a window,
// waits for the grid and hands control to the test's callback, which filters, selects and presses
// a button; the answers are read from the window after the loop has ended. The last picked student
// is kept in static fields, which the fixture clears before and after each test so that no test
// starts from another's choice.
class PickListDidStudentServerTest : public DidListTest {
protected:
  void SetUp() override {
    DidListTest::SetUp();
    TfrmPickListDidStudent::LastPickedAlbum.clear();
    TfrmPickListDidStudent::LastPickedKeys.clear();
  }
  void TearDown() override {
    TfrmPickListDidStudent::LastPickedAlbum.clear();
    TfrmPickListDidStudent::LastPickedKeys.clear();
    DidListTest::TearDown();
  }
  // Shows a new pick list; ARespond runs inside its modal loop once the grid
  // has read its rows (in the all-semesters mode of university 1).
  TfrmPickListDidStudent* Show(bool AMulti, const std::function<void(TfrmPickListDidStudent&)>& ARespond) {
    // The window is returned still allocated so that its answers can be read; the caller must free
    // it.
    auto* pick = Make<TfrmPickListDidStudent>(nullptr);
    UiTest::ModalResponder respond([&](TCustomForm& AForm) {
      auto* p = dynamic_cast<TfrmPickListDidStudent*>(&AForm);
      // Another modal form is left alone, as the callback works only on the pick list.
      if (!p) return;
      TFrameDidStudentsList* f = p->FrameDidStudentsList;
      SettleGrid(f->gStudents);
      // A picture is saved only when the environment variable names a directory.
      if (const QByteArray dir = qgetenv("TARVO_GRAB_DIR"); !dir.isEmpty())
        UiTest::Grab(p).save(QDir(QString::fromLocal8Bit(dir)).filePath("frmPickListDidStudent.png"));
      ARespond(*p);
    });
    // Blocks until the callback closes the window, so each callback must end with choose or
    // cancel.
    pick->ShowModal(AMulti);
    return pick;
  }
  // Types the album and calls the key handler with 13, the Enter key, to start the search. The
  // grid must settle before anyone reads the current row.
  static void Album(TFrameDidStudentsList* AFrame, const char* AAlbum) {
    AFrame->eAlbum->SetText(AAlbum);
    Word enter = 13;
    AFrame->eAlbum->OnKeyUp(AFrame->eAlbum, enter, TShiftState());
    SettleGrid(AFrame->gStudents);
  }
  // Key 1 is the university and key 0 means all semesters. The filter is run explicitly after both
  // are set.
  static void AllSemesters(TFrameDidStudentsList* AFrame) {
    AFrame->ocbUnv->SelectItemByKey("1");
    AFrame->ocbSem->SelectItemByKey("0");
    AFrame->acApplyFilterExecute();
    SettleGrid(AFrame->gStudents);
  }
};

TEST_P(PickListDidStudentServerTest, CancelLeavesNothingChosen) {
  TfrmPickListDidStudent* pick = Show(false, [](TfrmPickListDidStudent& P) {
    EXPECT_EQ(P.Caption(), "Lista wyboru studenta (Dydaktyka)");
    EXPECT_FALSE(P.FrameDidStudentsList->pOperations->Visible());
    EXPECT_FALSE(P.FrameDidStudentsList->PanelDetails());
    P.btnCancelClick();
  });
  // The guard frees the window even when a fatal assertion leaves the test early.
  auto free = qScopeGuard([pick] { pick->Free(); });
  EXPECT_FALSE(pick->Choosen);
  // A condition that is never true, so a query built from an answer without a choice returns no
  // rows.
  EXPECT_EQ(pick->SelectionWhere, "1=-1");
  EXPECT_EQ(pick->SimpleCode, "-1");
  EXPECT_EQ(pick->SelectedStudents(), nullptr);
  EXPECT_TRUE(TfrmPickListDidStudent::LastPickedAlbum.isEmpty());
}

TEST_P(PickListDidStudentServerTest, ASingleChoiceTakesTheCurrentRowAndTheNextOpeningStartsThere) {
  // The ID is read from the database so that the test does not depend on a fixed number.
  const QString id = DirectValue("SELECT ID FROM E_STUDENTS WHERE UNV = 1 AND ALBUM = 100402 AND DEGNO = 1");
  TfrmPickListDidStudent* pick = Show(false, [](TfrmPickListDidStudent& P) {
    AllSemesters(P.FrameDidStudentsList);
    Album(P.FrameDidStudentsList, "100402");
    P.btnChooseClick();
  });
  auto free = qScopeGuard([pick] { pick->Free(); });
  ASSERT_TRUE(pick->Choosen);
  EXPECT_EQ(pick->SimpleCode, id);
  EXPECT_TRUE(pick->SelectionWhere.contains(id)) << pick->SelectionWhere.toStdString();
  const std::vector<TStudentBasicData>* s = pick->SelectedStudents();
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(s->size(), 1u) << "no marked row: the current one";
  EXPECT_EQ((*s)[0].Album, 100402);
  // The same pointer comes back, so the second call did not build the list again.
  EXPECT_EQ(pick->SelectedStudents(), s) << "built once";
  QString text;
  pick->GetStudentKeys(text);
  // The key is university, album and degree number, each followed by the {#} separator: 1, 100402,
  // 1.
  EXPECT_EQ(text, "1{#}100402{#}1{#}");
  pick->GetIDs(text);
  EXPECT_EQ(text, id);
  pick->GetNames(text);
  // A name is given as the initial of the forename, a dot and the surname.
  EXPECT_EQ(text, QStringLiteral("%1. %2").arg((*s)[0].Forename.left(1), (*s)[0].Name));
  EXPECT_EQ(TfrmPickListDidStudent::LastPickedAlbum, "100402");
  EXPECT_EQ(TfrmPickListDidStudent::LastPickedKeys, id);

  // Opened again: on the student chosen last.
  QString current;
  TfrmPickListDidStudent* again = Show(false, [&](TfrmPickListDidStudent& P) {
    current = P.FrameDidStudentsList->gStudents->GetCurrentRowCell("ALBUM").trimmed();
    P.btnCancelClick();
  });
  again->Free();
  EXPECT_EQ(current, "100402");
}

TEST_P(PickListDidStudentServerTest, SeveralAndAllRows) {
  const QString a = DirectValue("SELECT ID FROM E_STUDENTS WHERE UNV = 1 AND ALBUM = 100401 AND DEGNO = 1");
  const QString b = DirectValue("SELECT ID FROM E_STUDENTS WHERE UNV = 1 AND ALBUM = 100402 AND DEGNO = 1");
  TfrmPickListDidStudent* pick = Show(true, [&](TfrmPickListDidStudent& P) {
    EXPECT_EQ(P.Caption(), "Lista wyboru studentów (Dydaktyka)");
    AllSemesters(P.FrameDidStudentsList);
    Album(P.FrameDidStudentsList, "100401");
    // Rows are marked by their key, the student ID. The answers below are expected in the order of
    // adding, first a, then b.
    P.FrameDidStudentsList->gStudents->SelectedRows->Add(a);
    P.FrameDidStudentsList->gStudents->SelectedRows->Add(b);
    P.btnChooseClick();
  });
  auto free = qScopeGuard([pick] { pick->Free(); });
  ASSERT_TRUE(pick->Choosen);
  // There is no single code for several students, so the answer is the same -1 as for no choice;
  // Choosen tells the two apart.
  EXPECT_EQ(pick->SimpleCode, "-1");
  QString text;
  pick->GetIDs(text);
  EXPECT_EQ(text, a + "," + b);
  pick->GetStudentKeys(text);
  EXPECT_EQ(text, "1{#}100401{#}1{#},1{#}100402{#}1{#}");

  // All rows: one query, "Wiele wartości" whatever the count.
  TfrmPickListDidStudent* all = Show(true, [](TfrmPickListDidStudent& P) {
    TFrameDidStudentsList* f = P.FrameDidStudentsList;
    AllSemesters(f);
    // Sets a flag instead of adding keys, so the students have to be read by a query.
    f->gStudents->AllRowsSelected = true;
    P.btnChooseClick();
  });
  auto freeAll = qScopeGuard([all] { all->Free(); });
  all->GetNames(text);
  EXPECT_EQ(text, "Wiele wartości");
  const std::vector<TStudentBasicData>* s = all->SelectedStudents();
  ASSERT_NE(s, nullptr);
  // The count repeats the conditions of the list in this mode, university 1 without record kinds 3
  // and 103. If the list's filter changes, this query must change with it.
  EXPECT_EQ(int(s->size()),
            DirectValue("SELECT COUNT(*) FROM E_STUDENTS WHERE UNV = 1 AND REC_KIND NOT IN (3, 103)").toInt());
}

INSTANTIATE_TEST_SUITE_P(Db, PickListDidStudentServerTest, ::testing::Bool(), LoggedInTest::Name);

}  // namespace
