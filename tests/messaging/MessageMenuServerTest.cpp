// The message window opened from the main window's menu, offscreen against
// the stand-in server on both databases: each box and the compose window
// grabbed to PNGs, and the main window's counter lower after an unread
// message was opened.
#include "tests/support/LoggedInFixture.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>

#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigLabel.h"
#include "foundation/link/DbAP.h"
#include "messaging/InternalMessages.Message.h"
#include "messaging/InternalMessages.h"
#include "messaging/Messaging.Units.h"
#include "middletier/MiddleTier.Functions.h"
#include "platform/ui/UiTest.h"
#include "security/taUser.h"
#include "shell/main/taMain.h"

namespace {

using namespace Messaging;

class MessageMenuServerTest : public LoggedInTest {
protected:
  void SetUp() override {
    LoggedInTest::SetUp();
    Main = Make<TfrmMain>(nullptr);
    UiTest::ShowAndWait(Main);
    InitializeMessagingUnit();
    Msgs->Clear();
  }
  void TearDown() override {
    FinalizeMessagingUnit();
    UnregisterMainWindowEntries();
    if (Main) Main->Free();
    LoggedInTest::TearDown();
  }
  TfrmMain* Main = nullptr;
};

TEST_P(MessageMenuServerTest, TheMenuOpensTheWindowAndOpeningAnUnreadMessageLowersTheCounter) {
  // A new unread message of the user, the newest of the inbox.
  TInternalMessagesDB store;
  TMessage m;
  m.Title = "Pilne";
  m.Body = "Proszę o kontakt.";
  m.CreateTime = TFunctions::GetServerTime();
  m.Sender.FType = 1;
  m.Sender.FUserID = 1;
  m.Sender.FName = "Nowak";
  m.Sender.FForename = "Anna";
  Messaging::TRecipient me;
  me.FType = 4;
  me.FUserID = CurrentUser().UserCode();
  m.RecipientList.Add(me);
  ASSERT_TRUE(store.SetMessage(m));

  const QString dir = QDir::temp().filePath(QStringLiteral("tarvo-messaging-%1").arg(Postgres() ? "pg" : "fb"));
  QDir().mkpath(dir);
  QStringList grabbed;
  auto grab = [&](TControl* AControl, const QString& AName) {
    const QString file = dir + "/" + AName + ".png";
    UiTest::GrabToPng(AControl, file);
    if (QFileInfo(file).size() > 0) grabbed << AName;
  };
  bool open = false;
  UiTest::ModalResponder responder([&](TCustomForm& F) {
    if (auto* c = dynamic_cast<TfrmInternalMessagesMessage*>(&F)) {
      grab(c, "compose");
      F.SetModalResult(mrCancel);
      return;
    }
    auto* w = dynamic_cast<TfrmInternalMessages*>(&F);
    ASSERT_NE(w, nullptr);
    if (open) {
      EXPECT_EQ(w->Boxes().GetBox(btInbox).GetItem(0).Title, "Pilne");
      w->DisplayItem(0);
      grab(w, "inbox");
      w->ShowBox(btSendBox);
      grab(w, "sent");
      w->ShowBox(btTrash);
      grab(w, "trash");
      w->ShowBox(btAnnoucement);
      EXPECT_GT(w->Annoucements().Count(), 0) << "the demo's active announcements";
      grab(w, "announcements");
      w->NewMessage();
    }
    F.SetModalResult(mrCancel);
  });
  Main->acEwdMessagesExecute();
  const int before = NewMessageCount;
  EXPECT_GT(before, 0);
  open = true;
  Main->acEwdMessagesExecute();
  EXPECT_EQ(responder.Calls(), 3);
  EXPECT_EQ(NewMessageCount, before - 1);
  EXPECT_EQ(Main->labMsgCount->Caption(), QString::number(before - 1));
  EXPECT_EQ(grabbed, (QStringList{"inbox", "sent", "trash", "announcements", "compose"}));
}

// The main window's polling shows the installed alert; "Pokaż" opens the
// message window.
TEST_P(MessageMenuServerTest, ThePollingsAlertOfOneAndThree) {
  ASSERT_TRUE(NewMessageAlertHook);
  for (const int count : {1, 3}) {
    QStringList seen;
    UiTest::ModalResponder responder([&](TCustomForm& F) {
      if (auto* a = dynamic_cast<TfrmNewMessageAlert*>(&F)) {
        seen << a->labInfo->Caption();
        F.SetModalResult(a->btnShow->ModalResult);
        return;
      }
      seen << F.ClassName();
      F.SetModalResult(mrCancel);
    });
    NewMessageAlertHook(count, [this] { Main->acEwdMessagesExecute(); });
    EXPECT_EQ(seen, (QStringList{NewMessageAlertText(count), "TfrmInternalMessages"}));
  }
  EXPECT_EQ(NewMessageAlertText(1), "Masz 1 nową wiadomość!");
}

// The real polling on a manual clock: one message arriving shows the alert
// of one, two more that of three; "Pokaż" opens the message window, and
// reading a message there lowers the counter once the window is closed.
// The main window's timers on a manual clock, made before the window.
class MessagePollingServerTest : public MessageMenuServerTest {
protected:
  UiTest::ManualClock Clock;
};

TEST_P(MessagePollingServerTest, OnTheClockAlertsOfOneThenThreeAndTheCounterFollowsTheWindow) {
  UiTest::ManualClock& clock = Clock;
  TInternalMessagesDB store;
  // A message changed ASeconds before the server's time.
  const auto arrive = [&](const QString& ATitle, double ASeconds) {
    TMessage m;
    m.Title = ATitle;
    m.Body = "Treść";
    m.CreateTime = TDateTime(AP::Session().GetServerTime().Value() - ASeconds / 86400);
    m.Sender.FType = 1;
    m.Sender.FUserID = 1;
    m.Sender.FName = "Nowak";
    m.Sender.FForename = "Anna";
    Messaging::TRecipient me;
    me.FType = 4;
    me.FUserID = CurrentUser().UserCode();
    m.RecipientList.Add(me);
    ASSERT_TRUE(store.SetMessage(m));
  };
  const auto ordinary = [] {
    QString reply;
    AP::SQLSend("ID99000001", "02", AP::MakeRequestStream("SELECT COUNT(*) FROM E_STUDENTS"), "0", 0, 1, false,
                reply);
  };
  NewMessageCount = 0;
  QStringList seen;
  bool show = false;
  UiTest::ModalResponder responder([&](TCustomForm& F) {
    if (auto* a = dynamic_cast<TfrmNewMessageAlert*>(&F)) {
      seen << a->labInfo->Caption();
      F.SetModalResult(show ? a->btnShow->ModalResult : a->btnHide->ModalResult);
      return;
    }
    if (auto* w = dynamic_cast<TfrmInternalMessages*>(&F)) {
      seen << F.ClassName();
      // The newest message of the inbox is read.
      w->DisplayItem(0);
    }
    F.SetModalResult(mrCancel);
  });
  const double start = AP::Session().GetServerTime().Value();
  Main->FLastCheck = start - 60.0 / 86400;
  arrive("Poll1", 10);
  ordinary();
  clock.Advance(120000);
  EXPECT_EQ(seen, QStringList{NewMessageAlertText(1)});
  EXPECT_EQ(Main->labMsgCount->Caption(), "1");
  // The next check starts after the first message.
  Main->FLastCheck = start - 8.0 / 86400;
  arrive("Poll2", 4);
  arrive("Poll3", 4);
  show = true;
  seen.clear();
  ordinary();
  clock.Advance(120000);
  EXPECT_EQ(seen, (QStringList{NewMessageAlertText(3), "TfrmInternalMessages"}));
  const int unread = DirectValue(QStringLiteral("SELECT COUNT(*) FROM G_MESSAGE_STATUS WHERE USER_ID=%1 AND USER_TYPE=4 "
                                                "AND STATUS=%2")
                                     .arg(CurrentUser().UserCode())
                                     .arg(int(mtNewUnread)))
                         .toInt();
  EXPECT_EQ(NewMessageCount, unread);
  EXPECT_EQ(Main->labMsgCount->Caption(), QString::number(unread));
}

INSTANTIATE_TEST_SUITE_P(Db, MessageMenuServerTest, ::testing::Bool(), LoggedInTest::Name);
INSTANTIATE_TEST_SUITE_P(Db, MessagePollingServerTest, ::testing::Bool(), LoggedInTest::Name);

}  // namespace
