// The compose window against the stand-in server on both databases: the
// search, the recipient list, sending (also to a ready list of a list
// window), replies and forwards, the signature as the sender and a failed
// send that keeps the window.
#include "tests/support/LoggedInFixture.h"

#include "Components/edits/LigCheckBox.h"
#include "Components/edits/LigEdit.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigFilter.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigMemo.h"
#include "foundation/link/DbAP.h"
#include "messaging/InternalMessages.Message.h"
#include "messaging/Messaging.Units.h"
#include "messaging/MsgSignature.h"
#include "platform/ui/UiTest.h"
#include "security/User.Accounts.GUI.h"
#include "security/taUser.h"

namespace {

using Messaging::TfrmInternalMessagesMessage;
using TRecipient = Messaging::TRecipient;
using TRecipientList = Messaging::TRecipientList;

// The surname goes into FName and the forename is always Anna, so a person reads "Anna
// Wiśniewska". The number repeats the ID as text.
TRecipient Person(int AKind, int AID, const QString& ASurname) {
  TRecipient r;
  r.FType = AKind;
  r.FUserID = AID;
  r.FName = ASurname;
  r.FForename = QStringLiteral("Anna");
  r.FNumber = QString::number(AID);
  return r;
}

class ComposeServerTest : public LoggedInTest {
protected:
  void SetUp() override {
    LoggedInTest::SetUp();
    // Signatures and the album range 9872000 to 9872999 are emptied first, so rows of earlier
    // tests neither break the inserts nor change the number of hits.
    DirectOk("DELETE FROM G_MESSAGES_SIGNATURE");
    DirectOk("DELETE FROM E_STUDENTS WHERE ALBUM >= 9872000 AND ALBUM < 9873000");
    // Gives the albums 9872001 to 9872003 with the forenames Ola1 to Ola3, so the text 987200
    // finds all three.
    for (int i = 1; i <= 3; ++i)
      DirectOk(QStringLiteral("INSERT INTO E_STUDENTS (UNV, ALBUM, DEGNO, NAME, FORENAME, SEX, REC_KIND) VALUES "
                              "(1, %1, 1, 'Wierzbicka', 'Ola%2', 'K', 1)")
                   .arg(9872000 + i)
                   .arg(i));
    Boxes = std::make_unique<Messaging::TMessageBoxes>();
    Form = Make<TfrmInternalMessagesMessage>(nullptr);
    Form->LoadBoxes(Boxes.get(), &Store);
  }
  void TearDown() override {
    // The window works on Boxes and Store, which are members and therefore still alive here.
    delete Form;
    LoggedInTest::TearDown();
  }
  // The kind comes first and its change handler is called directly, so the window is set up for
  // students before the search runs.
  void SearchStudents(const QString& AText) {
    Form->cbKind->SelectItemByKey(1);
    Form->cbKindChange();
    Form->eSearch->SetText(AText);
    Form->Search();
  }
  // Counts the status rows of all messages with this title. A sent message has one row more than
  // it has recipients: two recipients give 3 rows, three hundred give 301.
  int StatusRows(const QString& ATitle) {
    return DirectValue(QStringLiteral("SELECT COUNT(*) FROM G_MESSAGE_STATUS S, G_MESSAGES M WHERE S.MESSAGE_ID=M.ID "
                                      "AND M.TITLE='%1'")
                           .arg(ATitle))
        .toInt();
  }

  Messaging::TInternalMessagesDB Store;
  std::unique_ptr<Messaging::TMessageBoxes> Boxes;
  TfrmInternalMessagesMessage* Form = nullptr;
};

TEST_P(ComposeServerTest, ShortTextsWarnAndStudentsAreAddedOnce) {
  EXPECT_EQ(Form->cbKind->iKey(), 4);
  EXPECT_FALSE(Form->chbReadRequired->Visible());
  // Empties the log, so that a statement found in it can only come from the search that follows.
  ClearLog();
  SearchStudents("98");
  EXPECT_TRUE(Log("02").isEmpty()) << "nothing searched";
  ASSERT_EQ(Msgs->Boxes().size(), 1);
  EXPECT_TRUE(Msgs->Boxes()[0].contains("Zbyt krótka fraza wyszukania")) << Msgs->Boxes()[0].toStdString();
  SearchStudents("987200");
  EXPECT_TRUE(Form->chbReadRequired->Visible());
  ASSERT_EQ(Form->SearchResult().Count(), 3);
  EXPECT_EQ(Form->ogHits->CachedRowsCurrent(), 3);
  // Hits are marked by their position counted from 0, so "1" is the second student, 9872002.
  Form->ogHits->SelectedRows->Add("1");
  Form->AddSelected();
  EXPECT_EQ(Form->RecipientList().Count(), 1);
  EXPECT_EQ(Form->RecipientList()[0].FNumber, "9872002");
  // Again with all rows selected: the one already there stays one.
  SearchStudents("987200");
  Form->ogHits->SelectAllRows();
  Form->AddSelected();
  // One recipient was there and three are added, but 9872002 is among them, so the list ends at
  // three and not four.
  ASSERT_EQ(Form->RecipientList().Count(), 3);
  EXPECT_EQ(Form->lfRecipients->Items().Count(), 3);
  EXPECT_EQ(Form->ogHits->SelectedRows->Count(), 0);
}

TEST_P(ComposeServerTest, AnUntickedRecipientIsDroppedAndTheSignatureIsTheSender) {
  DirectOk("INSERT INTO G_MESSAGES_SIGNATURE (USER_CD, SIGNATURE) VALUES (0, 'Dziekanat WZ')");
  // The signature was inserted after the window had been set up, so the list has to be loaded
  // again before it can be chosen.
  Form->frameSignature->LoadSignatures();
  Form->frameSignature->cbSignature->SetItemIndex(1);
  SearchStudents("987200");
  Form->ogHits->SelectAllRows();
  Form->AddSelected();
  // Unticking leaves the entry in the list on screen; the sent message then has two recipients and
  // three status rows.
  Form->lfRecipients->SetItemChecked(1, false);
  Form->eTitle->SetText("Dwoje z trojga");
  Form->mBody->SetText("Pierwsza linia\r\nDruga linia");
  ASSERT_TRUE(Form->Send());
  EXPECT_EQ(Form->ModalResult(), mrOk);
  EXPECT_EQ(StatusRows("Dwoje z trojga"), 3);
  ASSERT_EQ(Boxes->GetBox(Messaging::btSendBox).Count(), 1);
  const auto& sent = Boxes->GetBox(Messaging::btSendBox).GetItem(0);
  EXPECT_EQ(sent.RecipientList.Count(), 2);
  // The signature replaces only the name: it stands in the forename with an empty surname, while
  // kind and user code remain those of the logged-in user. The header below starts with a colon
  // because of that empty surname.
  EXPECT_EQ(sent.Sender.FForename, "Dziekanat WZ");
  EXPECT_EQ(sent.Sender.FName, "");
  EXPECT_EQ(sent.Sender.FType, 4);
  EXPECT_EQ(QString::number(sent.Sender.FUserID), Session->FUserCode);
  const QString header =
      DirectValue("SELECT HEADER FROM G_MESSAGES WHERE TITLE='Dwoje z trojga'");
  EXPECT_TRUE(header.startsWith(":Dziekanat WZ:4:" + Session->FUserCode + ":")) << header.toStdString();
  // The line break of the memo is stored as the {@} marker.
  EXPECT_EQ(Store.GetMessageBody(sent.MessageID()), "Pierwsza linia{@}Druga linia");
}

TEST_P(ComposeServerTest, ThreeHundredGoAndThreeHundredAndOneWarn) {
  TRecipientList list;
  // One more than the limit, so that removing a single recipient is enough to let the message go.
  for (int i = 0; i < 301; ++i) list.Add(Person(4, 8800000 + i, "Masowa"));
  Form->SendToList(list);
  Form->eTitle->SetText("Trzysta");
  EXPECT_FALSE(Form->Send());
  ASSERT_EQ(Msgs->Boxes().size(), 1);
  EXPECT_EQ(Msgs->Boxes()[0], "warning: " + Messaging::TooManyRecipientsText());
  EXPECT_EQ(Form->ModalResult(), mrNone);
  // Removes the last entry from the caller's own list. The window uses that same list, so it only
  // needs to show it again.
  list.Delete(300);
  Form->ShowRecipients();
  ASSERT_TRUE(Form->Send());
  EXPECT_EQ(StatusRows("Trzysta"), 301);
  EXPECT_EQ(Boxes->GetBox(Messaging::btSendBox).Count(), 0) << "a list's message leaves the boxes alone";
}

TEST_P(ComposeServerTest, SendToListOfTeachersShowsTheirKind) {
  TRecipientList list;
  list.Add(Person(2, 8810001, "Kowal"));
  list.Add(Person(2, 8810002, "Nowak"));
  TRecipientList* shown = nullptr;
  // The responder has to exist before the hook is called, because the hook shows the window
  // modally and the checks run in there.
  UiTest::ModalResponder responder([&](TCustomForm& F) {
    auto& f = dynamic_cast<TfrmInternalMessagesMessage&>(F);
    EXPECT_EQ(f.cbKind->Text(), "Prowadzący");
    EXPECT_TRUE(f.FromList());
    shown = &f.RecipientList();
    EXPECT_EQ(f.lfRecipients->Items().Count(), 2);
    f.eTitle->SetText("Do prowadzących");
    EXPECT_TRUE(f.Send());
  });
  // Sets up the hook through which a list window reaches the compose window; the matching call
  // below takes it down again.
  InitializeMessagingUnit();
  ASSERT_TRUE(SendToListHook);
  SendToListHook(list);
  FinalizeMessagingUnit();
  EXPECT_EQ(responder.Calls(), 1);
  // The addresses are compared: the window works on the caller's list itself and not on a copy.
  EXPECT_EQ(shown, &list);
  EXPECT_EQ(StatusRows("Do prowadzących"), 3);
}

TEST_P(ComposeServerTest, AReplyQuotesTheMessageAndAFailedSendKeepsTheWindow) {
  // The message is built in memory and put straight into the inbox, so nothing has to be read from
  // the database for the reply.
  auto m = std::make_unique<Messaging::TMessage>();
  m->Title = "Pytanie";
  m->Body = "Linia jeden{@}Linia dwa";
  m->CreateTime = EncodeDateTime(2026, 2, 3, 14, 5, 6, 0);
  m->ReadReqiured = true;
  m->Sender = Person(1, 4242, "Wiśniewska");
  m->Sender.FTitle = 2;
  Boxes->GetBox(Messaging::btInbox).Add(std::move(m));
  Form->CloneMessage(0, Messaging::maReply, Messaging::btInbox);
  EXPECT_EQ(Form->eTitle->Text(), "Re: Pytanie");
  ASSERT_EQ(Form->RecipientList().Count(), 1);
  EXPECT_EQ(Form->RecipientList()[0].FUserID, 4242);
  EXPECT_EQ(Form->RecipientList()[0].FType, 1);
  EXPECT_EQ(Form->RecipientList()[0].FTitle, 2);
  EXPECT_EQ(Form->cbKind->iKey(), 1);
  EXPECT_TRUE(Form->chbReadRequired->Checked());
  // Two empty lines for the answer, the line naming date and sender, another empty line, and the
  // body split at its marker into two quoted lines.
  EXPECT_EQ(Form->mBody->Lines().Count(), 6);
  EXPECT_EQ(Form->mBody->Lines()[0], "");
  EXPECT_EQ(Form->mBody->Lines()[1], "");
  EXPECT_EQ(Form->mBody->Lines()[2],
            "Dnia 2026-02-03 o 14:05:06 Anna Wiśniewska <4242> napisał(a):");
  EXPECT_EQ(Form->mBody->Lines()[3], "");
  EXPECT_EQ(Form->mBody->Lines()[4], "> Linia jeden");
  EXPECT_EQ(Form->mBody->Lines()[5], "> Linia dwa");
  Form->CloneMessage(0, Messaging::maForward, Messaging::btInbox);
  EXPECT_EQ(Form->eTitle->Text(), "Fwd: Pytanie");

  Form->eTitle->SetText("Odpowiedź nieudana");
  // Makes the server refuse statements on the message table. The name is matched in lower or upper
  // case, depending on the database.
  Script("02", Postgres() ? "*g_messages*" : "*G_MESSAGES*", "ERROR{#}B021:odmowa{#}", true);
  EXPECT_FALSE(Form->Send());
  EXPECT_EQ(Form->ModalResult(), mrNone) << "the window stays open";
  EXPECT_EQ(Form->eTitle->Text(), "Odpowiedź nieudana");
  EXPECT_EQ(Form->RecipientList().Count(), 1);
  EXPECT_EQ(Boxes->GetBox(Messaging::btSendBox).Count(), 0);
  // A transaction left open by the failed send would swallow whatever the program does next.
  EXPECT_FALSE(AP::InTransaction);
  EXPECT_EQ(StatusRows("Odpowiedź nieudana"), 0);
}

INSTANTIATE_TEST_SUITE_P(Db, ComposeServerTest, ::testing::Bool(), LoggedInTest::Name);

}  // namespace
