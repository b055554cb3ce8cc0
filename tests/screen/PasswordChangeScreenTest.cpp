// "Hasło użytkownika" at a real display: the change the user makes himself
// asks his current password first, checked as the workstation lock checks
// it; a wrong one is refused with the program's message and the stored key
// stays as it was.
#include <gtest/gtest.h>

#include "Components/edits/LigEdit.h"
#include "platform/ui/Forms.h"
#include "security/taPasswordChange.h"
#include "tests/screen/ScreenProgram.h"

using namespace Desktop;

namespace {

class PasswordChangeScreenTest : public ScreenTest {};

TEST_F(PasswordChangeScreenTest, AWrongCurrentPasswordChangesNothing) {
  const std::string login = Value("SELECT LOGIN FROM G_USERS WHERE LOGIN = 'ADMIN'");
  ASSERT_EQ(login, "ADMIN");
  const std::string key = Value("SELECT PASSKEY FROM G_USERS WHERE LOGIN = 'ADMIN'");
  Menu({QStringLiteral("Użytkownik"), QStringLiteral("Hasło użytkownika")});
  auto* form = static_cast<TfrmPasswordChange*>(WaitForForm(QStringLiteral("TfrmPasswordChange")));
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(Gui([&] { return form->ePassOld->Visible(); }));
  const QString fresh = QStringLiteral("Nowe-Haslo-135");
  for (const QString& current : {QString(), QString::fromStdString(Server().Password()) + QStringLiteral("x")}) {
    Click(Gui([&]() -> TControl* { return form->ePassOld; }));
    Key(QStringLiteral("ctrl+a BackSpace"));
    if (!current.isEmpty()) Type(current);
    for (TLigEdit* e : {form->ePass, form->ePass2}) {
      Click(Gui([&]() -> TControl* { return e; }));
      Key(QStringLiteral("ctrl+a BackSpace"));
      Type(fresh);
    }
    SaveScreen(QStringLiteral("password-change-filled"));
    Click(Gui([&]() -> TControl* { return form->btnOK; }));
    ASSERT_TRUE(AnswerMessageBox(QStringLiteral("OK"))) << "no message for a wrong current password";
    EXPECT_EQ(Value("SELECT PASSKEY FROM G_USERS WHERE LOGIN = 'ADMIN'"), key);
    EXPECT_TRUE(Gui([&] { return form->Showing(); })) << "the window closed on a wrong current password";
  }
  Key(QStringLiteral("Escape"));
  EXPECT_TRUE(WaitForNoForm(QStringLiteral("TfrmPasswordChange")));
  EXPECT_EQ(Value("SELECT PASSKEY FROM G_USERS WHERE LOGIN = 'ADMIN'"), key);
}

}  // namespace
