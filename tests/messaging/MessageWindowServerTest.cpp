// The message window against the stand-in server on both databases, for a
// user of its own: deleting, restoring and marking read by the selection,
// pages read on demand, the announcements' status filter, answering on a
// later page, opening an unread message, and the new-message alert.
#include "tests/support/LoggedInFixture.h"

#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigCheckBox.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/filters/LigComboBox.h"
#include "Components/grids/LigGrid.h"
#include "messaging/InternalMessages.Message.h"
#include "messaging/InternalMessages.h"
#include "platform/ui/UiTest.h"
#include "security/taUser.h"

namespace {

using namespace Messaging;
using TRecipient = Messaging::TRecipient;

// Each test signs in as usual and then takes on a user code of its own, so the window starts
// without messages from other tests.
class MessageWindowServerTest : public LoggedInTest {
protected:
  void SetUp() override {
    LoggedInTest::SetUp();
    // The real code must be saved before it is replaced, because TearDown puts it back before the
    // base class finishes the login.
    Saved = CurrentUser().sUserCode;
    User += 1000;
    CurrentUser().sUserCode = QString::number(User);
  }
  void TearDown() override {
    // The window goes first, while its user is still the current one. Form is null in a test that
    // opened none, which delete accepts.
    delete Form;
    CurrentUser().sUserCode = Saved;
    LoggedInTest::TearDown();
  }
  // Messages "<prefix>1" .. "<prefix>N" to the user, the last one newest.
  void Arrive(const QString& APrefix, int ACount) {
    for (int i = 1; i <= ACount; ++i) {
      TMessage m;
      m.Title = APrefix + QString::number(i);
      // Message i is dated i minutes after 8:00, a minute being 1/1440 of a day.
      m.CreateTime = EncodeDateTime(2026, 4, 1, 8, 0, 0, 0) + TDateTime(i / 1440.0);
      m.Sender.FType = 1;
      m.Sender.FUserID = 55;
      m.Sender.FName = "Nowak";
      m.Sender.FForename = "Anna";
      TRecipient r;
      r.FType = 4;
      r.FUserID = User;
      m.RecipientList.Add(r);
      // A failed ASSERT leaves only this helper; the calling test goes on.
      ASSERT_TRUE(Store.SetMessage(m));
    }
  }
  // The window fills its inbox while it is made, so messages must arrive before this call.
  void Open() { Form = Make<TfrmInternalMessages>(nullptr); }
  // Titles() reads the window's boxes in memory, Shown() the rows of the grid and Status() the
  // database. The tests compare them because an action has to change all three.
  QStringList Titles(TBoxType ABox) {
    QStringList l;
    TMessageBox& b = Form->Boxes().GetBox(ABox);
    for (int i = 0; i < b.Count(); ++i) l << b.GetItem(i).Title;
    return l;
  }
  QStringList Shown() {
    QStringList l;
    for (int i = 0; i < Form->ogMBox->CachedRowsCurrent(); ++i)
      l << Form->ogMBox->GetCell("TITLE", Form->ogMBox->FixedRows() + i);
    return l;
  }
  int Status(const QString& ATitle) {
    return DirectValue(QStringLiteral("SELECT S.STATUS FROM G_MESSAGE_STATUS S, G_MESSAGES M WHERE S.MESSAGE_ID=M.ID "
                                      "AND M.TITLE='%1' AND S.USER_TYPE=4 AND S.USER_ID=%2")
                           .arg(ATitle)
                           .arg(User))
        .toInt();
  }
  void Select(std::initializer_list<int> APositions) {
    // Positions count from 0 over the whole box, not within the page shown.
    for (int p : APositions) Form->ogMBox->SelectedRows->Add(QString::number(p));
  }

  TInternalMessagesDB Store;
  TfrmInternalMessages* Form = nullptr;
  QString Saved;
  static inline int User = 7700000;
};

TEST_P(MessageWindowServerTest, TrashDeletesExactlyTheSelectedAndInboxDeletesGoToTheTrashFront) {
  Arrive("T", 5);
  Open();
  EXPECT_EQ(Titles(btInbox), (QStringList{"T5", "T4", "T3", "T2", "T1"}));
  EXPECT_EQ(Shown(), Titles(btInbox));
  EXPECT_EQ(Form->ogMBox->GetCellAsBool("MARKED", Form->ogMBox->FixedRows()), true);
  // These are T5, T3 and T1. Rows move up as messages leave: once T5 is gone, position 2 holds T2,
  // so the deletion has to allow for the shift.
  Select({0, 2, 4});
  Form->DeleteMessage();
  // Handled in ascending order, each put at the trash's front.
  EXPECT_EQ(Titles(btTrash), (QStringList{"T1", "T3", "T5"}));
  EXPECT_EQ(Titles(btInbox), (QStringList{"T4", "T2"}));
  EXPECT_EQ(Status("T3"), int(mtNewDeleted));
  Form->ShowBox(btInbox);
  Select({0, 1});
  Form->DeleteMessage();
  ASSERT_EQ(Titles(btTrash), (QStringList{"T2", "T4", "T1", "T3", "T5"}));
  Form->ShowBox(btTrash);
  EXPECT_TRUE(Form->btnRestore->Visible());
  EXPECT_FALSE(Form->btnMarkRead->Visible());
  Select({1, 3});
  // Deleting from the trash is final and asks first, so the answer is queued beforehand. Deleting
  // from the inbox above needed none. Positions 1 and 3 are T4 and T3.
  Msgs->Answers = {true};
  Form->DeleteMessage();
  EXPECT_EQ(Titles(btTrash), (QStringList{"T2", "T1", "T5"}));
  EXPECT_EQ(Shown(), (QStringList{"T2", "T1", "T5"}));
  EXPECT_EQ(Status("T4"), int(mtNewRemoved));
  EXPECT_EQ(Status("T3"), int(mtNewRemoved));
  // Restored messages go back to the inbox, read.
  Select({0});
  // T2 was still unread when it was deleted, yet it comes back as read.
  Form->RestoreMessage();
  EXPECT_EQ(Titles(btInbox), QStringList{"T2"});
  EXPECT_EQ(Status("T2"), int(mtNewRead));
  Msgs->Answers = {true};
  Form->EmptyTrash();
  EXPECT_TRUE(Titles(btTrash).isEmpty());
  EXPECT_EQ(Status("T5"), int(mtNewRemoved));
}

TEST_P(MessageWindowServerTest, PagesReadOnDemandAndTheSelectionOfAWholePage) {
  // Forty-five messages make two full pages and a last one of 5.
  Arrive("P", 45);
  Open();
  EXPECT_EQ(Form->Boxes().GetBox(btInbox).Count(), 20);
  Form->Older();
  EXPECT_EQ(Form->ActivePage(), 1);
  EXPECT_EQ(Form->Boxes().GetBox(btInbox).Count(), 40);
  // The second page starts at position 20, and P45 stands at 0, so P25 comes first.
  EXPECT_EQ(Shown().value(0), "P25");
  // All of page 2 but one marked read.
  Form->ogMBox->SelectAllRows();
  // After SelectAllRows() an added position is an exception to the selection. Position 23 is P22,
  // which therefore stays at status 1 while the rest of the page goes to 3.
  Form->ogMBox->SelectedRows->Add("23");
  Form->MarkRead();
  for (int i = 6; i <= 25; ++i) EXPECT_EQ(Status(QStringLiteral("P%1").arg(i)), i == 22 ? 1 : 3) << i;
  EXPECT_EQ(Status("P26"), 1) << "page 1 untouched";
  Form->Older();
  EXPECT_EQ(Form->ActivePage(), 2);
  EXPECT_EQ(Shown(), (QStringList{"P5", "P4", "P3", "P2", "P1"}));
  ClearLog();
  Form->Older();
  EXPECT_EQ(Form->ActivePage(), 2) << "an empty page is the end";
  EXPECT_EQ(Shown().size(), 5);
  // Two steps lead from page 2 back to page 0, and the third must leave it there.
  Form->Newer();
  Form->Newer();
  Form->Newer();
  EXPECT_EQ(Form->ActivePage(), 0);
}

TEST_P(MessageWindowServerTest, OpeningAnUnreadMessageReadsItAndAReplyOnPage2AnswersItsRow) {
  Arrive("R", 25);
  Open();
  // Opening the message has to change its status in the database and in the box already loaded.
  Form->DisplayItem(0);
  EXPECT_EQ(Status("R25"), int(mtNewRead));
  EXPECT_EQ(Form->Boxes().GetBox(btInbox).GetItem(0).Status(), mtNewRead);
  EXPECT_TRUE(Form->btnReply->Visible());
  Form->Older();
  ASSERT_EQ(Form->ActivePage(), 1);
  // The third row of the second page is position 20 + 2 = 22, which is R3. Taking the row without
  // the page would answer R23.
  Form->ogMBox->SetCurrentRowOnGrid(Form->ogMBox->FixedRows() + 2);
  ASSERT_EQ(Form->CurrentPosition(), 22);
  QString title;
  int recipients = -1;
  // The hook receives the compose window in place of showing it, so its fields can be read without
  // a modal window.
  Form->ShowCompose = [&](TCustomForm& F) {
    auto& c = dynamic_cast<TfrmInternalMessagesMessage&>(F);
    title = c.eTitle->Text();
    recipients = c.RecipientList().Count();
  };
  Form->Answer(true);
  EXPECT_EQ(title, "Re: R3");
  EXPECT_EQ(recipients, 1);
}

TEST_P(MessageWindowServerTest, AnnouncementsByTheFilterFromPage0) {
  DirectOk("DELETE FROM G_MESSAGES_GLOBAL");
  for (int i = 1; i <= 23; ++i) {
    TAnnoucement a;
    a.Title = QStringLiteral("A%1").arg(i);
    a.CreateTime = EncodeDateTime(2026, 4, 2, 8, 0, 0, 0) + TDateTime(i / 1440.0);
    // A1 to A21 have no expiry, and the two newest, A22 and A23, expired two days ago. The active
    // list therefore starts with A21 and leaves A1 for its second page.
    a.SetExpireTime(i <= 21 ? TDateTime(-1.0) : IncDay(Date(), -2));
    ASSERT_TRUE(Store.SetAnnoucement(a));
  }
  Open();
  EXPECT_EQ(Form->Annoucements().Count(), 20) << "the active ones";
  Form->ShowBox(btAnnoucement);
  EXPECT_TRUE(Form->cbStatus->Visible());
  EXPECT_EQ(Shown().value(0), "A21");
  Form->Older();
  EXPECT_EQ(Form->ActivePage(), 1);
  EXPECT_EQ(Shown(), QStringList{"A1"});
  Form->cbStatus->SelectItemByKey(int(asExpired));
  Form->StatusChange();
  // The new filter lists only two announcements, so staying on page 1 would show nothing.
  EXPECT_EQ(Form->ActivePage(), 0);
  EXPECT_EQ(Shown(), (QStringList{"A23", "A22"}));
  // Deleted by "Usuń": the zero date-time, then listed under "Skasowane".
  Select({1});
  // Position 1 of the filtered list is A22.
  Form->ChangeExpiry(true);
  Form->cbStatus->SelectItemByKey(int(asDeleted));
  Form->StatusChange();
  EXPECT_EQ(Shown(), QStringList{"A22"});
  EXPECT_FALSE(Form->btnDelete->Visible());
  // The date column shows a word in place of the zero date-time.
  EXPECT_EQ(Form->ogMBox->GetCell("DATE", Form->ogMBox->FixedRows()), "Skasowane");
  // "Uaktualnij" stores the read-required flag too.
  Form->DisplayItem(0);
  EXPECT_FALSE(Form->btnReply->Visible());
  Form->eTitle->SetText("A22 nowy");
  Form->chbReadRequired->SetChecked(true);
  Form->UpdateAnnoucement();
  // Only the first title field was filled in, and its text is stored as the English title too.
  EXPECT_EQ(DirectValue("SELECT TITLE_EN FROM G_MESSAGES_GLOBAL WHERE TITLE='A22 nowy'"), "A22 nowy");
  // The flag is a boolean on Postgres and the letter 'T' on the other database, so the condition
  // is written for each.
  EXPECT_EQ(DirectValue("SELECT COUNT(*) FROM G_MESSAGES_GLOBAL WHERE TITLE='A22 nowy' AND READ_REQUIRED=" +
                        (Postgres() ? QString("true") : QString("'T'"))),
            "1");
}

TEST_P(MessageWindowServerTest, TheAlertNamesTheCountAndShowsOnRequest) {
  EXPECT_EQ(NewMessageAlertText(1), "Masz 1 nową wiadomość!");
  EXPECT_EQ(NewMessageAlertText(3), "Masz 3 nowe wiadomości!");
  for (const bool show : {true, false}) {
    QString text;
    UiTest::ModalResponder responder([&](TCustomForm& F) {
      auto& a = dynamic_cast<TfrmNewMessageAlert&>(F);
      text = a.labInfo->Caption();
      // The result is taken from the button itself, so the test follows what a click on it would
      // return.
      F.SetModalResult(show ? a.btnShow->ModalResult : a.btnHide->ModalResult);
    });
    int runs = 0;
    // The call returns whether showing was chosen, and the callback runs once in that case and not
    // at all otherwise.
    EXPECT_EQ(ShowNewMessageAlert(3, [&] { ++runs; }), show);
    EXPECT_EQ(text, "Masz 3 nowe wiadomości!");
    EXPECT_EQ(runs, show ? 1 : 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Db, MessageWindowServerTest, ::testing::Bool(), LoggedInTest::Name);

}  // namespace
