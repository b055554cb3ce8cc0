// A student's record brought into line with a semester header at a real
// display: "Ewidencja" > "Lista studentów" lists the students; the header
// pane's edit button opens the header editor on Ewa Malinowska's header of
// the current semester (20251); its "Synchronizacja" opens the
// synchronisation window, where a click on 2024/2025 letni shows that
// header; the copy of the header into the student asks, is answered, and
// the student's semester of study (1, the header's) is read back from the
// database.
#include <gtest/gtest.h>

#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigEdit.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigStringGrid.h"
#include "didactics/students/taDidStdSemAE.h"
#include "didactics/students/taDidStudentsList.h"
#include "didactics/students/taFrameDidStudentsList.h"
#include "didactics/students/taStudSynchr.h"
#include "platform/ui/Forms.h"
#include "students/frames/taEwdFrameGeneral.h"
#include "tests/screen/ScreenProgram.h"

using namespace Desktop;

namespace {

class StudSynchrScreenTest : public ScreenTest {
protected:
  void TearDown() override {
    Value("UPDATE E_STUDENTS SET SEMNO = 2, SEMBEG_STATUS = NULL, SEM_STATUS = NULL, SEMEND_STATUS = NULL WHERE "
          "UNV = 1 AND ALBUM = 100411 AND DEGNO = 1");
  }
};

TEST_F(StudSynchrScreenTest, TheHeaderIsCopiedIntoTheStudentFromTheHeaderEditor) {
  ASSERT_EQ(Value("SELECT SEMNO FROM E_STUDENTS WHERE UNV = 1 AND ALBUM = 100411 AND DEGNO = 1"), "2");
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
  Gui([&] {
    frame->gStudentsCurrentRowChange(frame->gStudents);
    frame->ogSemHeaders->Refresh();
    frame->UpdateSemHeaderActions();
  });
  ASSERT_TRUE(WaitFor([&] {
    return Gui([&] { return frame->ogSemHeaders->GetCurrentRowCell(QStringLiteral("SEM")).trimmed(); }) == "20251";
  })) << "the newest header first";
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return frame->btnSemHdrEdit->Enabled(); }); }));

  Click(Gui([&] { return static_cast<TControl*>(frame->btnSemHdrEdit); }));
  auto* editor = dynamic_cast<TfrmDidStdSemAE*>(WaitForForm(QStringLiteral("TfrmDidStdSemAE")));
  ASSERT_NE(editor, nullptr);
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return editor->btnSynchr->Enabled(); }); }));
  Click(Gui([&] { return static_cast<TControl*>(editor->btnSynchr); }));
  auto* sync = dynamic_cast<TfrmStudSynchr*>(WaitForForm(QStringLiteral("TfrmStudSynchr")));
  ASSERT_NE(sync, nullptr);
  EXPECT_EQ(Gui([&] { return sync->FSemCD; }), "20251");
  EXPECT_EQ(Gui([&] { return sync->FslSEMCDs; }), (QStringList{"20251", "20242"}));

  // The older header by a click on its row.
  const TRect row = Gui([&] { return sync->sgSemesters->CellRect(0, 1); });
  Click(Gui([&] { return static_cast<TControl*>(sync->sgSemesters); }), (row.Left + row.Right) / 2,
        (row.Top + row.Bottom) / 2);
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return sync->FSemCD; }) == "20242"; }));
  EXPECT_EQ(Gui([&] { return sync->frameStdSemVector->eSemester->Text(); }), "1");
  SaveScreen(QStringLiteral("sync-window"));

  // The header into the student: the question, then the notice of the save.
  Click(Gui([&] { return static_cast<TControl*>(sync->btnSyncToStudent); }));
  ASSERT_NE(WaitForForm(QStringLiteral("TfrmMonit"), 5000), nullptr) << "no question";
  SaveScreen(QStringLiteral("sync-window-question"));
  // The notice of the save follows at once, so that a box is still up
  // when the question's closes.
  AnswerMessageBox(QStringLiteral("Tak"));
  ASSERT_TRUE(WaitFor([&] {
    return Gui([&] {
      auto* box = ShownForm(QStringLiteral("TfrmMonit"));
      return box && FindByCaption(box, QStringLiteral("OK")) != nullptr;
    });
  })) << "no notice of the save";
  SaveScreen(QStringLiteral("sync-window-saved"));
  ASSERT_TRUE(AnswerMessageBox(QStringLiteral("OK")));
  EXPECT_TRUE(WaitFor([&] {
    return Value("SELECT SEMNO FROM E_STUDENTS WHERE UNV = 1 AND ALBUM = 100411 AND DEGNO = 1") == "1";
  }));
  EXPECT_EQ(Gui([&] { return sync->frameStudentVector->eSemester->Text(); }), "1");

  Click(Gui([&] { return static_cast<TControl*>(sync->btnClose); }));
  EXPECT_TRUE(WaitForNoForm(QStringLiteral("TfrmStudSynchr")));
  Click(Gui([&] { return static_cast<TControl*>(editor->btnClose); }));
  EXPECT_TRUE(WaitForNoForm(QStringLiteral("TfrmDidStdSemAE")));
  Click(Gui([&] { return static_cast<TControl*>(frame->btnClose); }));
  EXPECT_TRUE(WaitForNoForm(QStringLiteral("TfrmDidStudentsList")));
}

}  // namespace
