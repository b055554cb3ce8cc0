// The didactic and recruitment windows' seams, installed by the messaging
// unit, against the stand-in server on both databases: each opens its
// messaging window over the recipients the caller reads, and the unit's
// finalisation takes them away again.
#include "tests/support/LoggedInFixture.h"

#include <QScopeGuard>

#include "Components/grids/LigGrid.h"
#include "Components/grids/UniversalReader.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigRadioButton.h"
#include "didactics/students/taDidPortal.h"
#include "didactics/units/taDidUnitStudents.h"
#include "foundation/table/DbTable.h"
#include "messaging/Emails.Generate.h"
#include "messaging/InternalMessages.Message.h"
#include "messaging/Mail.Manager.h"
#include "messaging/Messaging.Units.h"
#include "messaging/SMS.Config.h"
#include "messaging/SMS.Send.h"
#include "platform/ui/Forms.h"
#include "platform/ui/UiTest.h"
#include "recruitment/operations/taEnrGroupOps.h"
#include "recruitment/registrations/taRegOpers.h"
#include "security/Messaging.Recipients.h"

namespace {

using namespace Messaging;

// A caller window as the mail manager sees it.
class TWindowHandler : public IMessageHandling {
public:
  // The tests cancel the manager without correcting an address, so this stub only has to exist; it
  // keeps no record.
  bool AddressModification(int, const QString&, const QString&) override { return false; }
  void MessagesGenerator() override {}
  void MessagePreparation(TObject*) override {}
};

// Each test starts with the seams installed over two students: Kalina with an address and two
// phone numbers, Borowa with neither. So every recipient list holds one usable and one incomplete
// person, and a count of 1 shows which of them was accepted.
class ListMessagingServerTest : public LoggedInTest {
protected:
  void SetUp() override {
    LoggedInTest::SetUp();
    InstallUniversalGridHooks();
    TSMSConfig::ClearCache();
    // Rows left by an interrupted run would make the lookup by album ambiguous and double the
    // expected lists, so they go before the inserts.
    Clean();
    DirectOk("INSERT INTO E_STUDENTS (UNV, ALBUM, DEGNO, NAME, FORENAME, SEX, REC_KIND, EMAIL, MOBILE_PHONE_NO, "
             "CA_PHONE_NO, ENR_CAND_NO) VALUES (1, 9874001, 1, 'Kalina', 'Ewa', 'K', 1, 'ewa.kalina@uczelnia.example', "
             "'600100200', '500100200', '87401')");
    DirectOk("INSERT INTO E_STUDENTS (UNV, ALBUM, DEGNO, NAME, FORENAME, SEX, REC_KIND, ENR_CAND_NO) VALUES "
             "(1, 9874002, 1, 'Borowa', 'Ala', 'K', 1, '87402')");
    InitializeMessagingUnit();
  }
  void TearDown() override {
    // The seams are taken out before the rows and the login go. A test that finalises the unit
    // itself has to install it again first, so that this call finds the usual state.
    FinalizeMessagingUnit();
    GlobalReadCachedRows = nullptr;
    GlobalFillCachedRows = nullptr;
    Clean();
    TSMSConfig::ClearCache();
    LoggedInTest::TearDown();
  }
  // The range covers exactly the two inserted albums and is repeated in kOurs and in the generator
  // test's count; another student needs all three widened.
  void Clean() { DirectOk("DELETE FROM E_STUDENTS WHERE ALBUM BETWEEN 9874001 AND 9874002"); }
  // The condition names the alias S, so it only fits a selection whose table is given as
  // "E_STUDENTS S".
  static constexpr const char* kOurs = "S.ALBUM BETWEEN 9874001 AND 9874002";
  // The rows of our two students with the caller's columns.
  static std::unique_ptr<TDbTable> Rows(const QString& AFields) {
    auto t = std::make_unique<TDbTable>(QStringLiteral("E_STUDENTS S"), AFields, QStringLiteral("S.ID"),
                                        QString::fromLatin1(kOurs), QStringLiteral("S.ALBUM"));
    // A failed read is recorded as a test failure but the table is still returned, because a fatal
    // assertion cannot be used in a function that returns a value.
    EXPECT_TRUE(t->ReadFromTable(QString(), drmNormal));
    return t;
  }
  // The inserts give no ID, so the tests look it up by album to build the keys they expect.
  QString Id(int AAlbum) { return DirectValue(QString("SELECT ID FROM E_STUDENTS WHERE ALBUM = %1").arg(AAlbum)); }
};

// The SMS window over the student list's and the candidate list's phone
// tables: every recipient, valid only with a number of the chosen column.
TEST_P(ListMessagingServerTest, TheSmsSeamsShowTheChosenPhones) {
  ASSERT_TRUE(DidStudentsSmsHook && EnrSmsHook);
  QStringList seen;
  // Runs while the seam's window is open: it notes what the window shows, and mrCancel then ends
  // the window, so the hook returns without anything being sent.
  UiTest::ModalResponder responder([&](TCustomForm& AForm) {
    auto* sms = dynamic_cast<TfrmSMSSend*>(&AForm);
    ASSERT_NE(sms, nullptr) << AForm.ClassName().toStdString();
    for (const auto& [key, user] : sms->Recipients())
      seen << key + " " + user->Descriptor.Name + " " + user->Descriptor.Mobile + " " + user->Descriptor.IDFiled;
    seen << "valid " + QString::number(sms->ValidRecipients());
    AForm.SetModalResult(mrCancel);
  });
  const QString a = Id(9874001), b = Id(9874002);
  // The column aliases are what the window reads: WHO and WHO_ID form the recipient's key, so WHO
  // 1 and ID 17 give "1_17", and MOBILE decides whether the recipient is valid.
  auto rows = Rows("S.ID as WHO_ID, S.EMAIL as EMAIL, S.MOBILE_PHONE_NO as MOBILE, S.ALBUM as IDFIELD,S.NAME as NAME, "
                   "S.FORENAME as FORENAME , 1 as WHO");
  DidStudentsSmsHook(nullptr, *rows);
  seen.sort();
  // Borowa is listed although she has no number; the two spaces after her name enclose the empty
  // one. Only Kalina counts as valid.
  EXPECT_EQ(seen, (QStringList{"1_" + a + " Kalina 600100200 9874001", "1_" + b + " Borowa  9874002", "valid 1"}));
  seen.clear();
  // The same aliases over other columns: the number now comes from CA_PHONE_NO, the identifier
  // from ENR_CAND_NO and the key prefix from WHO 6. A window that read fixed student columns would
  // still show 600100200.
  rows = Rows("S.ID as WHO_ID, S.EMAIL as EMAIL, S.CA_PHONE_NO as MOBILE, S.ENR_CAND_NO as IDFIELD,S.NAME as NAME, "
              "S.FORENAME as FORENAME , 6 as WHO");
  EnrSmsHook(*rows);
  seen.sort();
  EXPECT_EQ(seen, (QStringList{"6_" + a + " Kalina 500100200 87401", "6_" + b + " Borowa  87402", "valid 1"}));
  EXPECT_EQ(responder.Calls(), 2);
}

// The mail manager over the class's students and the candidates: their
// names by the caller's fields, the missing address marked, the template
// only for a window that generates messages.
TEST_P(ListMessagingServerTest, TheMailSeamsShowTheRecipientsAndTheirAddresses) {
  ASSERT_TRUE(UnitMailManagerHook && EnrMailManagerHook);
  QStringList seen;
  UiTest::ModalResponder responder([&](TCustomForm& AForm) {
    auto* mail = dynamic_cast<TfrmMailManager*>(&AForm);
    ASSERT_NE(mail, nullptr) << AForm.ClassName().toStdString();
    for (int i = 0; i < mail->gRecivers->CachedRowsCurrent(); ++i) {
      // The grid's own rows begin after its fixed ones, so cached row 0 is found at FixedRows().
      const int r = mail->gRecivers->FixedRows() + i;
      seen << mail->gRecivers->GetCell("NAME", r) + " " + mail->gRecivers->GetCell("VALIDITY", r);
    }
    seen << QString("template %1").arg(mail->btnTemplate->Enabled());
    AForm.SetModalResult(mrCancel);
  });
  TWindowHandler handler;
  auto rows = Rows("S.ID, 1 as WHO, S.NAME,S.FORENAME,S.EMAIL,S.EMAIL1,S.ALBUM");
  // The name cell joins the listed fields in order, so ALBUM appears in it here and not in the
  // candidates' call. Validity 1 is a usable address and 3 a missing one.
  UnitMailManagerHook(&handler, *rows, "NAME, FORENAME, ALBUM", "EMAIL", 0, "ID");
  seen.sort();
  EXPECT_EQ(seen, (QStringList{"Borowa Ala 9874002 3", "Kalina Ewa 9874001 1", "template 0"}));
  seen.clear();
  rows = Rows("S.ID, 6 as WHO, S.NAME, S.FORENAME, S.EMAIL");
  // The handler is the same object as before, so the template button, 0 above and 1 here, follows
  // from the seam and its arguments and not from the caller's window.
  EnrMailManagerHook(&handler, *rows, "NAME, FORENAME", "EMAIL", "ID");
  seen.sort();
  EXPECT_EQ(seen, (QStringList{"Borowa Ala 3", "Kalina Ewa 1", "template 1"}));
  EXPECT_EQ(responder.Calls(), 2);
}

// The address generator over the student list's selection: student mode,
// and its outcome handed back after a run on the server.
TEST_P(ListMessagingServerTest, TheGeneratorSeamRunsOverTheSelectionAndReportsBack) {
  ASSERT_TRUE(DidStudentsGenerateEmailsHook);
  QString table;
  UiTest::ModalResponder responder([&](TCustomForm& AForm) {
    auto* gen = dynamic_cast<TfrmGenerateEmails*>(&AForm);
    ASSERT_NE(gen, nullptr) << AForm.ClassName().toStdString();
    // Cuts the table out of the statement: "SELECT ... FROM E_STUDENTS S WHERE ..." leaves
    // "E_STUDENTS S".
    table = gen->GetSelectSQL().section(" FROM ", 1).section(" WHERE ", 0, 0);
    EXPECT_TRUE(gen->rbEmail2->Enabled()) << "student mode";
    // No reply is scripted, so the run really writes to the database, which the last check reads.
    gen->Generate();
  });
  TGenerateEmailsResult r;
  DidStudentsGenerateEmailsHook(nullptr, QString::fromLatin1(kOurs), "E_STUDENTS S", "E_STUDENTS", "ID", r);
  EXPECT_EQ(responder.Calls(), 1);
  EXPECT_TRUE(table.startsWith("E_STUDENTS")) << table.toStdString();
  EXPECT_EQ(r.Failed, 0);
  // Kalina's address is already filled and overwriting is off, so only Borowa is generated; the
  // count of 2 below takes in both.
  EXPECT_EQ(r.Generated, 1) << "the student without an address";
  EXPECT_EQ(DirectValue("SELECT COUNT(*) FROM E_STUDENTS WHERE ALBUM BETWEEN 9874001 AND 9874002 AND EMAIL LIKE '%@%'"),
            "2");
}

// The compose window over the candidates' recipient list, and nothing left
// installed after the unit's finalisation.
TEST_P(ListMessagingServerTest, TheInternalMessageSeamComposesToTheListAndFinalisationRemovesAll) {
  ASSERT_TRUE(EnrInternalMessageHook);
  TRecipientList list;
  for (const auto& [id, name] : {std::pair{8740001, "Kalina"}, std::pair{8740002, "Borowa"}}) {
    Messaging::TRecipient r;
    r.FType = 3;
    r.FUserID = id;
    r.FName = name;
    r.FForename = "Ewa";
    r.FNumber = QString::number(id);
    list.Add(r);
  }
  QStringList seen;
  UiTest::ModalResponder responder([&](TCustomForm& AForm) {
    auto* f = dynamic_cast<TfrmInternalMessagesMessage*>(&AForm);
    ASSERT_NE(f, nullptr) << AForm.ClassName().toStdString();
    EXPECT_TRUE(f->FromList());
    // The names are compared unsorted, so the window must also keep the order of the list.
    for (int i = 0; i < f->RecipientList().Count(); ++i) seen << f->RecipientList()[i].FName;
    AForm.SetModalResult(mrCancel);
  });
  EnrInternalMessageHook(list);
  EXPECT_EQ(responder.Calls(), 1);
  EXPECT_EQ(seen, (QStringList{"Kalina", "Borowa"}));
  EXPECT_EQ(list.Count(), 2) << "the caller's list is left as it was";
  // Finalised by hand here, because the check has to run before TearDown. The hooks are joined
  // with "or", so a single one left installed fails it.
  FinalizeMessagingUnit();
  EXPECT_FALSE(DidStudentsSmsHook || DidStudentsGenerateEmailsHook || UnitMailManagerHook || EnrMailManagerHook ||
               EnrSmsHook || EnrInternalMessageHook || RegMailManagerHook || RegSmsHook || RegPortalMessageHook);
  // Puts the seams back, so that TearDown's finalisation again has an installation to undo.
  InitializeMessagingUnit();
}

INSTANTIATE_TEST_SUITE_P(Db, ListMessagingServerTest, ::testing::Bool(), LoggedInTest::Name);

}  // namespace
