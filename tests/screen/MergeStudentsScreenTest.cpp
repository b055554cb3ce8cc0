// The comparative edit of two student records at a real display: the
// student list of "Ewidencja" with the demo's pair selected, "Porównawcza
// edycja 2 osób" opens the window maximized with both records; "Indeks"
// shows their courses line against line; a click on B's physics course and
// its "Rekord", answered "Tak", moves it to A, read back from the database;
// "Z&amknij" closes the window.
#include <gtest/gtest.h>

#include "Components/edits/LigBitBtn.h"
#include "Components/grids/LigGrid.h"
#include "Components/controls/LigPanel.h"
#include "platform/ui/Forms.h"
#include "didactics/students/taDidStudentsList.h"
#include "didactics/students/taFrameDidStudentsList.h"
#include "students/merge/taEwdMergeStudents.h"
#include "tests/screen/ScreenProgram.h"

using namespace Desktop;

namespace {

class MergeStudentsScreenTest : public ScreenTest {
protected:
  QString Read(const QString& ASql) const { return QString::fromStdString(Value(ASql.toStdString())).trimmed(); }
  // Answers the message box with the button of the caption.
  // The box is found by its title; with AThenNone no box may follow.
  static void Answer(const QString& ATitle, const QString& ACaption, bool AThenNone = true) {
    TCustomForm* box = WaitForForm(ATitle, 5000);
    ASSERT_NE(box, nullptr);
    TControl* button = Gui([&] { return FindByCaption(box, ACaption); });
    if (button) Click(button);
    else Key(QStringLiteral("Return"));
    if (AThenNone) EXPECT_TRUE(WaitForNoForm(QStringLiteral("TfrmMonit")));
  }
};

TEST_F(MergeStudentsScreenTest, TheListsPairMovesACourse) {
  const QString a = Read("SELECT ID FROM E_STUDENTS WHERE UNV = 1 AND ALBUM = 100401 AND DEGNO = 1");
  const QString b = Read("SELECT ID FROM E_STUDENTS WHERE UNV = 1 AND ALBUM = 100402 AND DEGNO = 1");
  const QString fiz = Read("SELECT ID FROM D_COURSES WHERE ALBUM = 100402 AND OFR_CD = 'FIZ01'");
  ASSERT_FALSE(fiz.isEmpty());
  Menu({QStringLiteral("Ewidencja"), QStringLiteral("Lista studentów")});
  auto* list = dynamic_cast<TfrmDidStudentsList*>(WaitForForm(QStringLiteral("TfrmDidStudentsList")));
  ASSERT_NE(list, nullptr);
  TFrameDidStudentsList* frame = list->FrameDidStudentsList;
  TLigGrid* g = frame->gStudents;
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return g->CachedRowsCurrent(); }) > 0; }));
  Gui([&] {
    g->SelectedRows->Add(a);
    g->SelectedRows->Add(b);
    g->Invalidate();
  });
  Click(Gui([&] { return static_cast<TControl*>(frame->btnStudentFunctions); }));
  PopupMenu({QStringLiteral("Funkcje narzędziowe"), QStringLiteral("Porównawcza edycja 2 osób")});
  auto* merge = dynamic_cast<TfrmMergeStudents*>(WaitForForm(QStringLiteral("TfrmMergeStudents")));
  ASSERT_NE(merge, nullptr);
  EXPECT_EQ(Gui([&] { return merge->WindowState(); }), wsMaximized);
  EXPECT_EQ(Gui([&] { return merge->pHeadRight->Caption(); }), "B: Anna Kowalczyk (100402/1)");
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return merge->ogLeft->CachedRowsCurrent(); }) == 1; }));
  SaveScreen(QStringLiteral("merge-students"));

  // The index: A's course twice is shown once, with a warning; three
  // lines, physics on the second, only in B.
  Click(Gui([&] { return static_cast<TControl*>(merge->btnCategory[mcCourses]); }));
  Answer(QStringLiteral("Ostrzeżenie"), QStringLiteral("OK"));
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return merge->ogRight->CachedRowsCurrent(); }) == 3; }));
  TLigGrid* right = Gui([&] { return merge->ogRight; });
  // Physics' line under its semester's spacer row.
  const TRect cell = Gui([&] { return right->CellRect(2, right->GridRowOfDataRow(2)); });
  Click(right, (cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2);
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return right->GetCurrentRowCell("OFR_CD").trimmed(); }) == "FIZ01"; }));
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return merge->btnRecordRight->Enabled(); }); }));
  SaveScreen(QStringLiteral("merge-students-courses"));
  Click(Gui([&] { return static_cast<TControl*>(merge->btnRecordRight); }));
  Answer(QStringLiteral("Pytanie"), QStringLiteral("Tak"), false);
  // The view is read again: the warning of A's course twice once more.
  Answer(QStringLiteral("Ostrzeżenie"), QStringLiteral("OK"));
  EXPECT_TRUE(WaitFor([&] { return Read("SELECT ALBUM FROM D_COURSES WHERE ID = " + fiz) == "100401"; }));
  EXPECT_TRUE(WaitFor([&] {
    return Gui([&] { return merge->ogLeft->GetCell("OFR_CD", 2).trimmed(); }) == "FIZ01";
  }));

  Click(Gui([&] { return static_cast<TControl*>(merge->btnClose); }));
  EXPECT_TRUE(WaitForNoForm(QStringLiteral("TfrmMergeStudents")));
}

}  // namespace
