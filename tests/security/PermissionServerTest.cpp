// Portal permissions granted and revoked through the real dialog against the
// stand-in server on both databases: the counter of what changed, a
// permission held already, and a grant that another connection made between
// the count and the insert.
#include "tests/support/LoggedInFixture.h"

#include "Components/edits/LigRadioButton.h"
#include "Components/filters/LigFilter.h"
#include "Components/grids/DialogMultiType.h"
#include "Components/edits/LigBitBtn.h"
#include "platform/ui/UiTest.h"
#include "security/Auth.Permission.h"

namespace {

// Runs the permission dialog and the code behind it, then compares the messages shown with the
// rows left in AUTH_USER_PERMS. SetUp picks the students and permissions the tests share. Change
// answers the dialog through a modal responder, and Held reads the result straight from the
// database, so the window's own report is never the only evidence. One test calls
// TPermission::Apply without the dialog, because it has to script the server's reply to the count.
// The mapping of user type texts at the end uses no fixture.
class PermissionTest : public LoggedInTest {
protected:
  void SetUp() override {
    LoggedInTest::SetUp();
    // The tests take fixed slices of this list, so it has to hold exactly five IDs in ascending
    // order. All are above 100, the range that TearDown cleans.
    for (const auto& row : BodyRows(Server->Sql("SELECT ID FROM E_STUDENTS WHERE ID > 100 ORDER BY ID")))
      if (Students.size() < 5) Students << std::stoi(row.at(0));
    ASSERT_EQ(Students.size(), 5);
    // Perms follows the order of the codes: 0 is MARKS_VIEW and 1 is APP_ADD. The tests use the
    // same indexes for the dialog's items.
    for (const QString& code : {QStringLiteral("MARKS_VIEW"), QStringLiteral("APP_ADD")})
      Perms << DirectValue("SELECT ID FROM AUTH_PERM WHERE CODE = '" + code + "'").toInt();
  }
  void TearDown() override {
    DirectOk("DELETE FROM AUTH_USER_PERMS WHERE WHO = 1 AND WHO_ID > 100");
    LoggedInTest::TearDown();
  }
  // Counts rows instead of testing for one, so an expected 1 also rules out a duplicate grant.
  int Held(int AStudent, int APerm) {
    return DirectValue(QStringLiteral("SELECT COUNT(*) FROM AUTH_USER_PERMS WHERE WHO = 1 AND WHO_ID = %1 AND PERMISSION_ID = %2")
                           .arg(AStudent)
                           .arg(APerm))
        .toInt();
  }
  // Runs the dialog for the students, choosing the permission items AItems
  // and "Dodaj" or "Usuń"; the choices it offered.
  QStringList Change(const QList<int>& AStudents, const QList<int>& AItems, bool AAdd) {
    QStringList offered;
    // The responder has to exist before ChangePermission opens the modal dialog. An ASSERT in the
    // lambda leaves only the lambda, not the test.
    UiTest::ModalResponder responder([&](TCustomForm& F) {
      auto* f = dynamic_cast<TfrmDialogMultiType*>(&F);
      ASSERT_NE(f, nullptr);
      auto* filter = UiTest::Find<TLigFilter>(f, "pMain.PERM");
      ASSERT_NE(filter, nullptr);
      for (int i = 0; i < filter->Items().Count(); ++i) {
        offered << filter->Items().Strings(i);
        filter->SetItemChecked(i, AItems.contains(i));
      }
      UiTest::Find<TLigRadioButton>(f, AAdd ? "pMain.ADD" : "pMain.DEL")->SetChecked(true);
      f->bbOK->Click();
    });
    // Cleared for each run, so that Of("info") afterwards holds this run's message alone.
    Msgs->Clear();
    TPermission::ChangePermission("student", AStudents);
    return offered;
  }
  QList<int> Students, Perms;
};

TEST_P(PermissionTest, CountersTellWhatChanged) {
  DirectOk(QStringLiteral("INSERT INTO AUTH_USER_PERMS (PERMISSION_ID, WHO, WHO_ID) VALUES (%1, 1, %2)").arg(Perms[0]).arg(Students[0]));
  const QStringList offered = Change(Students.mid(0, 3), {0, 1}, true);
  // Both permissions meant for students, whatever the letter case of their type.
  EXPECT_EQ(offered, (QStringList{"Przeglądanie ocen", "Składanie wniosków"}));
  // Three students times two permissions make 6, less the one inserted above: 5.
  EXPECT_EQ(Msgs->Of("info"), QStringList{"Dodanych poprawnie uprawnień: 5"});
  for (int s : Students.mid(0, 3))
    for (int p : Perms) EXPECT_EQ(Held(s, p), 1) << s << " " << p;

  // The last two students were never granted anything, so the removal counts 0.
  Change(Students.mid(3), {0}, false);
  EXPECT_EQ(Msgs->Of("info"), QStringList{"Usuniętych poprawnie uprawnień: 0"});
  // Two students lose item 1, which both hold, so the count is 2. The third keeps it, as the last
  // check shows.
  Change(Students.mid(0, 2), {1}, false);
  EXPECT_EQ(Msgs->Of("info"), QStringList{"Usuniętych poprawnie uprawnień: 2"});
  EXPECT_EQ(Held(Students[0], Perms[1]), 0);
  EXPECT_EQ(Held(Students[2], Perms[1]), 1);
}

TEST_P(PermissionTest, AGrantMadeMeanwhileByAnotherConnectionIsHeldNotCounted) {
  // The other connection granted it after this one counted none.
  DirectOk(QStringLiteral("INSERT INTO AUTH_USER_PERMS (PERMISSION_ID, WHO, WHO_ID) VALUES (%1, 1, %2)").arg(Perms[0]).arg(Students[0]));
  // The scripted reply says 0 although the row is there, so Apply goes on to an insert that meets
  // it. The pattern follows the letter case each database's statement uses for the table.
  Script("02", Postgres() ? "*FROM auth_user_perms*" : "*FROM AUTH_USER_PERMS*", "OK{#}0{#}{|}NONEXT{#}", true);
  Msgs->Clear();
  EXPECT_EQ(TPermission::Apply(1, {Students[0]}, {Perms[0]}, true), 0);
  EXPECT_TRUE(Msgs->Boxes().isEmpty()) << Msgs->Boxes().join("\n").toStdString();
  EXPECT_EQ(Held(Students[0], Perms[0]), 1);
}

TEST_P(PermissionTest, CancelChangesNothing) {
  UiTest::ModalResponder responder([&](TCustomForm& F) { static_cast<TfrmDialogMultiType&>(F).bbCancel->Click(); });
  Msgs->Clear();
  TPermission::ChangePermission("student", Students);
  EXPECT_TRUE(Msgs->Boxes().isEmpty());
  for (int s : Students) EXPECT_EQ(Held(s, Perms[0]), 0);
}

TEST(PermissionKinds, UserTypeTextsMapToKindsAndBack) {
  // The text is matched without regard to case. Unknown and empty texts give 0, which has no way
  // back and is left out of the return check.
  const std::vector<std::pair<QString, int>> cases = {
      {"student", 1}, {"Teacher", 2}, {"RECRUIT", 3}, {"admin", 4}, {"kandydat", 0}, {"", 0}};
  for (const auto& [text, who] : cases) {
    EXPECT_EQ(TPermission::UserTypeToWho(text), who) << text.toStdString();
    if (who) EXPECT_EQ(TPermission::WhoToUserType(who), text.toLower());
  }
  EXPECT_TRUE(TPermission::WhoToUserType(5).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Db, PermissionTest, ::testing::Bool(), LoggedInTest::Name);

}  // namespace
