// A student's course entries at a real display: "Ewidencja" > "Lista
// studentów" lists the students; the "Zalicz." button opens the entries of
// the current student (Ewa Malinowska of the demo); the navigator's edit
// opens the entry editor on her manual entry of 20242, where posting a mark
// without its number brings up the warning, which is answered; the credit
// points typed over are saved through the server and read back.
#include <gtest/gtest.h>

#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigEdit.h"
#include "Components/filters/LigComboBox.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigNav.h"
#include "didactics/courses/taDidCoursesAE.h"
#include "didactics/courses/taDidCoursesList.h"
#include "didactics/students/taDidStudentsList.h"
#include "didactics/students/taFrameDidStudentsList.h"
#include "platform/ui/Forms.h"
#include "platform/ui/PageControl.h"
#include "tests/screen/ScreenProgram.h"

using namespace Desktop;

namespace {

class CourseEntriesScreenTest : public ScreenTest {
protected:
  void TearDown() override {
    Value("UPDATE D_COURSES SET CP = 2.5 WHERE ALBUM = 100411 AND SEM = 20242 AND OFR_CD = 'MAT01'");
  }
};

TEST_F(CourseEntriesScreenTest, AnEntryIsOpenedFromTheStudentListAndSaved) {
  const std::string id = Value("SELECT ID FROM D_COURSES WHERE ALBUM = 100411 AND SEM = 20242 AND OFR_CD = 'MAT01'");
  ASSERT_FALSE(id.empty());
  Menu({QStringLiteral("Ewidencja"), QStringLiteral("Lista studentów")});
  auto* list = dynamic_cast<TfrmDidStudentsList*>(WaitForForm(QStringLiteral("TfrmDidStudentsList")));
  ASSERT_NE(list, nullptr);
  TFrameDidStudentsList* frame = list->FrameDidStudentsList;
  Gui([&] {
    frame->gStudents->SetSQL_Filter(QStringLiteral("(S.ALBUM=100411)"));
    frame->gStudents->Refresh();
  });
  ASSERT_TRUE(WaitFor([&] {
    return Gui([&] { return frame->gStudents->GetCurrentRowCell(QStringLiteral("ALBUM")).trimmed(); }) == "100411";
  }));
  Gui([&] { frame->gStudentsCurrentRowChange(frame->gStudents); });
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return frame->bCourses->Enabled(); }); }));
  Click(Gui([&] { return static_cast<TControl*>(frame->bCourses); }));
  auto* entries = dynamic_cast<TfrmDidCoursesList*>(WaitForForm(QStringLiteral("TfrmDidCoursesList")));
  ASSERT_NE(entries, nullptr);
  TLigGrid* g = entries->FrameCoursesList->gCourses;
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return g->FindRowWithKeyValues(QString::fromStdString(id)); }) >= 0; }));
  Gui([&] { g->SelectCell(1, g->FindRowWithKeyValues(QString::fromStdString(id))); });
  SaveScreen(QStringLiteral("course-entries"));

  Click(Gui([&] { return static_cast<TControl*>(entries->FrameCoursesList->LigNav->Button(onbEdit)); }));
  auto* editor = dynamic_cast<TfrmDidCoursesAE*>(WaitForForm(QStringLiteral("TfrmDidCoursesAE")));
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(Gui([&] { return editor->Mode(); }), wmEditManual);
  SaveScreen(QStringLiteral("course-entry-editor"));

  // The marks page: a new mark posted without its number is refused.
  Gui([&] { editor->pcMain->SetActivePage(editor->tsMarks); });
  Click(Gui([&] { return static_cast<TControl*>(editor->navMarks->Button(onbInsert)); }));
  Gui([&] { editor->ocbMarkNo->SetItemIndex(-1); });
  Click(Gui([&] { return static_cast<TControl*>(editor->navMarks->Button(onbPost)); }));
  ASSERT_NE(WaitForForm(QStringLiteral("TfrmMonit"), 5000), nullptr) << "no warning";
  SaveScreen(QStringLiteral("course-entry-mark-warning"));
  Key(QStringLiteral("Return"));
  EXPECT_TRUE(WaitForNoForm(QStringLiteral("TfrmMonit")));
  Click(Gui([&] { return static_cast<TControl*>(editor->navMarks->Button(onbAbort)); }));

  // The credit points typed over and saved.
  Gui([&] { editor->pcMain->SetActivePage(editor->tsCourse); });
  Click(Gui([&] { return static_cast<TControl*>(editor->eCP); }));
  Key(QStringLiteral("ctrl+a"));
  Type(QStringLiteral("3,5"));
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return editor->btnSave->Enabled(); }); }));
  Click(Gui([&] { return static_cast<TControl*>(editor->btnSave); }));
  EXPECT_TRUE(WaitForNoForm(QStringLiteral("TfrmDidCoursesAE")));
  EXPECT_TRUE(WaitFor([&] { return Value("SELECT CAST(CP * 10 AS INTEGER) FROM D_COURSES WHERE ID = " + id) == "35"; }));

  Click(Gui([&] { return static_cast<TControl*>(entries->FrameCoursesList->btnClose); }));
  EXPECT_TRUE(WaitForNoForm(QStringLiteral("TfrmDidCoursesList")));
  Click(Gui([&] { return static_cast<TControl*>(frame->btnClose); }));
  EXPECT_TRUE(WaitForNoForm(QStringLiteral("TfrmDidStudentsList")));
}

}  // namespace
