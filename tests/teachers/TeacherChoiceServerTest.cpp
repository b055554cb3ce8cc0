// "Wybór promotora" on both databases: cancelled it holds no teacher;
// confirmed, the teacher of the pick list, its kind and the overwrite flag.
// Apart from the list's tests: the dialogs' header and the dictionaries'
// cannot meet in one unit.

#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigCheckBox.h"
#include "Components/filters/LigComboBox.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/UniversalReader.h"
#include "middletier/DataModel.E.Teacher.h"
#include "platform/ui/UiTest.h"
#include "teachers/dialogs/Dialog.Custom.ChooseTeacher.h"
#include "teachers/register/taPickListTeacher.h"
#include "tests/security/SearchBarCheck.h"
#include "tests/support/LoggedInFixture.h"
#include "tests/teachers/TeacherPick.h"

namespace {

// Needs only the grid hooks on top of the login, for the teacher pick list that the dialog opens.
class TeacherChoiceServerTest : public LoggedInTest {
protected:
  void SetUp() override {
    LoggedInTest::SetUp();
    if (HasFatalFailure()) return;
    InstallUniversalGridHooks();
  }
  void TearDown() override {
    GlobalReadCachedRows = nullptr;
    GlobalFillCachedRows = nullptr;
    LoggedInTest::TearDown();
  }
};

TEST_P(TeacherChoiceServerTest, TheDissertationTeacherChoice) {
  for (bool confirm : {false, true}) {
    SCOPED_TRACE(confirm ? "confirmed" : "cancelled");
    bool okEnabledAfterPick = false;
    // One responder serves two nested windows: PickTeacher, called from the dialog's branch, opens
    // the pick list, for which this same function runs again and takes the first branch.
    UiTest::ModalResponder r([&](TCustomForm& AForm) {
      if (auto* p = dynamic_cast<TfrmPickListTeacher*>(&AForm)) {
        ChooseInTeacherPick(p, "T002");
        return;
      }
      auto* d = dynamic_cast<TfrmDialogChooseTeacher*>(&AForm);
      if (!d) return;
      EXPECT_EQ(d->Caption(), "Wybór promotora");
      EXPECT_FALSE(d->bbOK->Enabled());
      EXPECT_EQ(d->cbType->Items().Count(), 5);
      // Set in both runs: index 1 comes back as type 2 below, even after a cancel.
      d->cbType->SetItemIndex(1);
      if (confirm) {
        QString text, keys;
        d->PickTeacher(text, keys);
        EXPECT_EQ(keys, "T002");
        // Kept in a variable of the test because the dialog's button can't be asked once GetParams
        // has returned.
        okEnabledAfterPick = d->bbOK->Enabled();
        d->cbOverwrite->SetChecked(true);
        d->SetModalResult(mrOk);
      } else {
        d->SetModalResult(mrCancel);
      }
    });
    // Blocks until the responder closes the dialog. A cancel still gives an object, told apart by
    // isOK and by its missing teacher.
    const auto params = TDialogChooseTeacher::GetParams();
    ASSERT_NE(params, nullptr);
    EXPECT_EQ(params->isOK(), confirm);
    EXPECT_EQ(TeacherTypeOf(*params->Teacher), 2);
    const TTeacher* chosen = ChosenTeacherOf(*params->Teacher);
    if (confirm) {
      EXPECT_TRUE(okEnabledAfterPick);
      ASSERT_NE(chosen, nullptr);
      EXPECT_EQ(chosen->Code, "T002");
      EXPECT_TRUE(params->Overwrite);
    } else {
      EXPECT_EQ(chosen, nullptr);
    }
  }
}

// Runs the test once for each value of the parameter, that is, on both databases.
INSTANTIATE_TEST_SUITE_P(Db, TeacherChoiceServerTest, ::testing::Bool(), LoggedInTest::Name);

}  // namespace
