// The accounts list's options and message actions on the chosen accounts, a
// real offscreen frame against the stand-in server on both databases: group
// deactivation and activation through the real choice dialog, and what the
// password, message and printing windows are handed; an internal message
// goes to at most 300 users.
#include <QElapsedTimer>

#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigLabel.h"
#include "Components/edits/LigRadioButton.h"
#include "Components/grids/DialogMultiType.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/UniversalReader.h"
#include "foundation/table/DbTable.h"
#include "platform/ui/UiTest.h"
#include "security/User.Accounts.GUI.h"
#include "tests/support/LoggedInFixture.h"

namespace {

class AccountsOptionsTest : public LoggedInTest {
protected:
  void SetUp() override {
    LoggedInTest::SetUp();
    InstallUniversalGridHooks();
    for (const char* l : {"A", "B"})
      DirectOk(QStringLiteral("INSERT INTO G_USERS (LOGIN, NAME, FORENAME, USRTYPE, ACCOUNT_ACTIVE, ARC) "
                              "VALUES ('WOP_%1', 'opcje', 'konto', 2, %2, %3)")
                   .arg(QString::fromLatin1(l), Postgres() ? "TRUE" : "'T'", Postgres() ? "FALSE" : "'N'"));
    Form = Make<TLigForm>(nullptr);
    Form->SetBounds(0, 0, 900, 520);
    Frame = Make<TframeAdminUser>(Form);
    Frame->SetParent(Form);
    Frame->SetAlign(alClient);
    Frame->DoCreate();
    Frame->ogUsers->SQL_BaseFilter = "LOGIN LIKE 'WOP_%'";
    UiTest::ShowAndWait(Form);
  }
  void TearDown() override {
    if (Form) Form->Free();
    SendToListHook = nullptr;
    GroupPasswordsHook = nullptr;
    AdminUserPrintHook = nullptr;
    Direct("DELETE FROM G_USERS WHERE LOGIN LIKE 'WOP_%'");
    LoggedInTest::TearDown();
  }
  void ChooseAll() {
    Frame->ApplyFilter();
    QElapsedTimer t;
    t.start();
    do UiTest::ProcessEvents();
    while (Frame->ogUsers->RequestingRows() && t.elapsed() < 5000);
    Frame->ogUsers->DeselectAllRows();
    Frame->ogUsers->SelectAllRows();
  }
  QString Flags() {
    return Direct("SELECT ACCOUNT_ACTIVE, ARC FROM G_USERS WHERE LOGIN LIKE 'WOP_%' ORDER BY LOGIN");
  }
  QString Codes() { return Direct("SELECT CODE FROM G_USERS WHERE LOGIN LIKE 'WOP_%' ORDER BY CODE"); }
  TLigForm* Form = nullptr;
  TframeAdminUser* Frame = nullptr;
};

TEST_P(AccountsOptionsTest, GroupActivationSwitchesTheChosenAccounts) {
  const QString yes = True(), no = Postgres() ? "f" : "N";
  struct Case {
    const char* Radio;
    const char* Caption;
    QString Active, Arc;
  } cases[] = {{"LOCK", "Zablokuj konto", no, yes}, {"UNLOCK", "Odblokuj konto", yes, no}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Caption);
    Msgs->Clear();
    ChooseAll();
    QString header;
    UiTest::ModalResponder answer([&](TCustomForm& AForm) {
      auto* d = dynamic_cast<TfrmDialogMultiType*>(&AForm);
      if (!d) return AForm.SetModalResult(mrCancel);
      header = d->headerCaption->Caption();
      UiTest::Find<TLigRadioButton>(d, QStringLiteral("pMain.") + c.Radio)->SetChecked(true);
      d->bbOK->Click();
    });
    Frame->GroupActivation();
    EXPECT_EQ(header, "Zaznaczeni: [b]2[/b]. Wybierz operację:");
    for (const auto& row : BodyRows(Server->Sql(
             "SELECT ACCOUNT_ACTIVE, ARC FROM G_USERS WHERE LOGIN LIKE 'WOP_%' ORDER BY LOGIN"))) {
      EXPECT_EQ(QString::fromStdString(row.at(0)), c.Active);
      EXPECT_EQ(QString::fromStdString(row.at(1)), c.Arc);
    }
    EXPECT_EQ(Msgs->Boxes(), QStringList{QStringLiteral("info: Operacja [b]%1[/b] zakończona powodzeniem.")
                                             .arg(QString::fromLatin1(c.Caption))});
  }
}

TEST_P(AccountsOptionsTest, WindowsAreHandedTheChosenAccounts) {
  QStringList codes;
  for (const auto& row : BodyRows(Server->Sql("SELECT CODE FROM G_USERS WHERE LOGIN LIKE 'WOP_%' ORDER BY CODE")))
    codes << QString::fromStdString(row.at(0));
  QStringList handed;
  auto describe = [&](const char* AWhat, Messaging::TRecipientList& AList) {
    QStringList people;
    for (int i = 0; i < AList.Count(); ++i)
      people << QStringLiteral("%1:%2:%3 %4").arg(AList[i].FType).arg(AList[i].FUserID).arg(AList[i].FForename, AList[i].FName);
    people.sort();
    handed << QString::fromLatin1(AWhat) + u' ' + people.join(u',');
  };
  GroupPasswordsHook = [&](Messaging::TRecipientList& AList) { describe("passwords", AList); };
  SendToListHook = [&](Messaging::TRecipientList& AList) { describe("message", AList); };
  AdminUserPrintHook = [&](TComponent*, const QString& AGroup, TDbTable& ARows, const QStringList& AKinds) {
    handed << QStringLiteral("print %1 %2 rows, kinds %3").arg(AGroup).arg(ARows.Count()).arg(AKinds.join(u','));
  };
  const QString people = QStringLiteral("4:%1:Konto Opcje,4:%2:Konto Opcje").arg(codes.value(0), codes.value(1));
  struct Case {
    const char* Name;
    std::function<void()> Run;
    QString Handed;
  } cases[] = {
      {"group passwords", [&] { Frame->GroupPasswords(); }, "passwords " + people},
      {"internal message", [&] { Frame->InternalMessage(); }, "message " + people},
      {"printouts", [&] { Frame->DoPrint(0); }, "print VARGRP_G_USERS 2 rows, kinds 6,1"},
      {"message generator", [&] { Frame->MessagesGenerator(); }, "print VARGRP_G_USERS 2 rows, kinds 6,20"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    handed.clear();
    ChooseAll();
    c.Run();
    EXPECT_EQ(handed, QStringList{c.Handed});
  }
  EXPECT_EQ(Msgs->Boxes(), QStringList{});

  // 301 chosen users are refused, 300 taken.
  DirectOk(QStringLiteral("INSERT INTO G_USERS (LOGIN, NAME, FORENAME, USRTYPE) SELECT 'WOP_S' || ID, 'masowy', 'konto', 2 "
                          "FROM E_STUDENTS WHERE ID BETWEEN 1 AND 299"));
  ASSERT_EQ(DirectValue("SELECT COUNT(*) FROM G_USERS WHERE LOGIN LIKE 'WOP_%'").toInt(), 301);
  handed.clear();
  ChooseAll();
  Frame->InternalMessage();
  EXPECT_EQ(handed, QStringList{});
  EXPECT_EQ(Msgs->Boxes(), QStringList{"warning: Przkroczono maksymalną liczbę użytkowników: [b]300[/b]."});
  Frame->ogUsers->SQL_BaseFilter = "LOGIN LIKE 'WOP_%' AND LOGIN <> 'WOP_A'";
  ChooseAll();
  Frame->InternalMessage();
  ASSERT_EQ(handed.size(), 1);
  EXPECT_EQ(handed[0].count(u','), 299);
}

INSTANTIATE_TEST_SUITE_P(Db, AccountsOptionsTest, ::testing::Bool(), LoggedInTest::Name);

}  // namespace
