// The teacher edit window at a real display: "Ewidencja" > "Lista
// prowadzących", a teacher chosen in the list and the navigator's edit
// button opening the window; the key-unlock question answered inside it;
// "Pop. Nazwisko :" typed and saved with Ctrl+Enter, read back from the
// database; Esc closing the window.
#include <gtest/gtest.h>

#include <QScopeGuard>

#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigEdit.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigNav.h"
#include "platform/ui/Forms.h"
#include "teachers/register/taEwdTeachersList.h"
#include "teachers/register/taFrameTeachersList.h"
#include "teachers/register/taTeachersAE.h"
#include "tests/screen/ScreenProgram.h"

using namespace Desktop;

namespace {

class TeacherEditScreenTest : public ScreenTest {};

TEST_F(TeacherEditScreenTest, TheListOpensTheWindowThatSavesAnEdit) {
  const std::string before = Value("SELECT PREVNAME FROM E_TEACHERS WHERE CODE = 'T001'");
  // The demo's PESEL fails its check digit; the save checks every field.
  const std::string pesel = Value("SELECT PESEL FROM E_TEACHERS WHERE CODE = 'T001'");
  Rows("UPDATE E_TEACHERS SET PESEL = NULL WHERE CODE = 'T001'");
  auto restore = qScopeGuard([&] {
    Rows("UPDATE E_TEACHERS SET PESEL = '" + pesel + "' WHERE CODE = 'T001'");
    Rows(before.empty() || before == "null" ? std::string("UPDATE E_TEACHERS SET PREVNAME = NULL WHERE CODE = 'T001'")
                                            : "UPDATE E_TEACHERS SET PREVNAME = '" + before + "' WHERE CODE = 'T001'");
  });
  Menu({QStringLiteral("Ewidencja"), QStringLiteral("Lista prowadzących")});
  auto* form = dynamic_cast<TfrmEwdTeachersList*>(WaitForForm(QStringLiteral("TfrmEwdTeachersList")));
  ASSERT_NE(form, nullptr);
  auto close = qScopeGuard([form] {
    Gui([&] {
      if (ShownForms().contains(form)) form->Release();
    });
    WaitForNoForm(QStringLiteral("TfrmEwdTeachersList"));
  });
  TFrameTeachersList* frame = Gui([&] { return form->FrameTeachersList; });
  TLigGrid* grid = Gui([&] { return frame->gTeachers; });
  ASSERT_TRUE(WaitFor([&] { return grid->FindRowWithKeyValues(QStringLiteral("T001")) >= 0; }));
  Gui([&] { grid->SelectCell(1, grid->FindRowWithKeyValues(QStringLiteral("T001"))); });
  Click(Gui([&] { return static_cast<TControl*>(frame->LigNav->Button(onbEdit)); }));
  auto* edit = dynamic_cast<TfrmTeachersAE*>(WaitForForm(QStringLiteral("TfrmTeachersAE")));
  ASSERT_NE(edit, nullptr);
  ASSERT_TRUE(WaitFor([&] { return edit->edtCode->Text() == QStringLiteral("T001"); }, 5000));
  EXPECT_FALSE(Gui([&] { return edit->edtCode->Enabled(); }));
  SaveScreen(QStringLiteral("teacher-edit"));

  // The unlock question, a message box over the window.
  Click(Gui([&] { return static_cast<TControl*>(edit->btnUnlock); }));
  ASSERT_TRUE(AnswerMessageBox(QStringLiteral("Tak")));
  EXPECT_TRUE(WaitFor([&] { return edit->edtCode->Enabled(); }, 3000));

  Click(Gui([&] { return static_cast<TControl*>(edit->edtPrevName); }));
  Key(QStringLiteral("ctrl+a"));
  Type(QStringLiteral("Ekranowa"));
  ASSERT_TRUE(WaitFor([&] { return edit->Modified(); }, 3000));
  Key(QStringLiteral("ctrl+Return"));
  const bool saved = WaitFor([&] { return !edit->Modified(); }, 5000);
  if (!saved) SaveScreen(QStringLiteral("teacher-edit-not-saved"));
  ASSERT_TRUE(saved);
  EXPECT_EQ(Value("SELECT PREVNAME FROM E_TEACHERS WHERE CODE = 'T001'"), "Ekranowa");
  SaveScreen(QStringLiteral("teacher-edit-saved"));
  Key(QStringLiteral("Escape"));
  EXPECT_TRUE(WaitForNoForm(QStringLiteral("TfrmTeachersAE")));
}

}  // namespace
