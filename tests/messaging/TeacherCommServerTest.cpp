// The teacher list's communication panel against the stand-in server on
// both databases: SMS to the chosen teachers' private phones, the mail
// manager over their addresses and the address generation, each window
// opened from the list's own operations.
#include "tests/support/LoggedInFixture.h"

#include <QScopeGuard>

#include "Components/grids/LigGrid.h"
#include "Components/grids/UniversalReader.h"
#include "messaging/Emails.Generate.h"
#include "messaging/Mail.Manager.h"
#include "messaging/Messaging.Teachers.h"
#include "messaging/SMS.Config.h"
#include "messaging/SMS.Send.h"
#include "platform/ui/Forms.h"
#include "platform/ui/UiTest.h"
#include "teachers/register/taEwdTeachersList.h"
#include "teachers/register/taFrameTeachersList.h"
#include "tests/security/SearchBarCheck.h"

namespace {

using namespace Messaging;

class TeacherCommServerTest : public LoggedInTest {
protected:
  void SetUp() override {
    LoggedInTest::SetUp();
    InstallUniversalGridHooks();
    InstallTeacherMessaging();
    TSMSConfig::ClearCache();
    DirectOk("DELETE FROM E_TEACHERS WHERE ID BETWEEN 88811 AND 88812");
    DirectOk("INSERT INTO E_TEACHERS (ID, CODE, NAME, FORENAME, PHONE_PRIV, EMAIL, REC_KIND) VALUES "
             "(88811, 'KOM1', 'Żak', 'Ewa', '600111222', 'ewa.zak@uczelnia.example', 1)");
    DirectOk("INSERT INTO E_TEACHERS (ID, CODE, NAME, FORENAME, REC_KIND) VALUES (88812, 'KOM2', 'Bez', 'Ala', 1)");
  }
  void TearDown() override {
    if (List) List->Free();
    RemoveTeacherMessaging();
    GlobalReadCachedRows = nullptr;
    GlobalFillCachedRows = nullptr;
    DirectOk("DELETE FROM E_TEACHERS WHERE ID BETWEEN 88811 AND 88812");
    TSMSConfig::ClearCache();
    LoggedInTest::TearDown();
  }
  TFrameTeachersList* Shown() {
    List = Make<TfrmEwdTeachersList>(nullptr);
    UiTest::ShowAndWait(List);
    TFrameTeachersList* f = List->FrameTeachersList;
    SettleGrid(f->gTeachers);
    f->gTeachers->SelectedRows->Add("KOM1");
    f->gTeachers->SelectedRows->Add("KOM2");
    return f;
  }
  TfrmEwdTeachersList* List = nullptr;
};

TEST_P(TeacherCommServerTest, TheCommunicationPanelOpensSmsMailAndGeneration) {
  TFrameTeachersList* f = Shown();
  QStringList seen;
  UiTest::ModalResponder responder([&](TCustomForm& AForm) {
    if (auto* sms = dynamic_cast<TfrmSMSSend*>(&AForm)) {
      for (const auto& [key, user] : sms->Recipients())
        seen << key + " " + user->Descriptor.Name + " " + user->Descriptor.Mobile;
      seen << "valid " + QString::number(sms->ValidRecipients());
    } else if (auto* mail = dynamic_cast<TfrmMailManager*>(&AForm)) {
      for (int i = 0; i < mail->gRecivers->CachedRowsCurrent(); ++i) {
        const int r = mail->gRecivers->FixedRows() + i;
        seen << mail->gRecivers->GetCell("NAME", r) + " " + mail->gRecivers->GetCell("VALIDITY", r);
      }
    } else if (auto* gen = dynamic_cast<TfrmGenerateEmails*>(&AForm)) {
      seen << "generate " + gen->GetSelectSQL().section(" FROM ", 1).section(" WHERE ", 0, 0);
    }
    AForm.SetModalResult(mrCancel);
  });
  f->RunOperation("btnSMSPrivateClick");
  EXPECT_EQ(seen, (QStringList{"4_88811 Żak 600111222", "4_88812 Bez ", "valid 1"}));
  seen.clear();
  f->RunOperation("btnEmailsClick");
  seen.sort();
  // The default name columns: surname, forename and code.
  EXPECT_EQ(seen, (QStringList{"Bez Ala Kom2 3", "Żak Ewa Kom1 1"}));
  seen.clear();
  f->RunOperation("mniEmailAddressGenerateClick");
  ASSERT_EQ(seen.size(), 1);
  EXPECT_TRUE(seen[0].startsWith("generate E_TEACHERS")) << seen[0].toStdString();
}

// The generation run from the list: a teacher without a usable name fails,
// the report is fetched and, asked, restricts the list to him.
TEST_P(TeacherCommServerTest, AGenerationWithFailuresLoadsItsReport) {
  DirectOk("DELETE FROM E_TEACHERS WHERE ID = 88813");
  DirectOk("INSERT INTO E_TEACHERS (ID, CODE, NAME, FORENAME, REC_KIND) VALUES (88813, 'KOM3', '???', '', 1)");
  const auto cleanup = qScopeGuard([this] { DirectOk("DELETE FROM E_TEACHERS WHERE ID = 88813"); });
  TFrameTeachersList* f = Shown();
  f->gTeachers->SelectedRows->Add("KOM3");
  UiTest::ModalResponder responder([&](TCustomForm& AForm) {
    if (auto* gen = dynamic_cast<TfrmGenerateEmails*>(&AForm)) gen->Generate();
    else AForm.SetModalResult(mrCancel);
  });
  Msgs->Answers = {true};
  f->RunOperation("mniEmailAddressGenerateClick");
  EXPECT_EQ(Msgs->Of("question"), QStringList{"Wystąpiły błędy: [b]1[/b]. Załadowac raport błędów?"});
  EXPECT_EQ(Msgs->Of("error"), QStringList{});
  ASSERT_NE(f->ErrorMap(), nullptr);
  EXPECT_EQ(DirectValue("SELECT EMAIL FROM E_TEACHERS WHERE ID = 88812"), "a.bez@uczelnia.edu.pl");
}

INSTANTIATE_TEST_SUITE_P(Db, TeacherCommServerTest, ::testing::Bool(), LoggedInTest::Name);

}  // namespace
