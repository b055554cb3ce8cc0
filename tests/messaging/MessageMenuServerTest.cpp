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

INSTANTIATE_TEST_SUITE_P(Db, MessageMenuServerTest, ::testing::Bool(), LoggedInTest::Name);

}  // namespace
