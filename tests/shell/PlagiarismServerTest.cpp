// The plagiarism-check login on both databases: the portal address with
// its login path and a ticket stored for the user reaches the opener.

#include "platform/sys/Shell.h"
#include "shell/tools/taPlagiarism.h"
#include "tests/support/LoggedInFixture.h"

namespace {

// Runs the plagiarism login inside a logged-in session while a hook takes the place of the
// document opener, so an address lands in Opened instead of being launched. SetUp clears the
// NIMBA_URL setting for all users, which makes the missing portal the starting state; a test that
// needs the portal inserts its own row before the call.
class PlagiarismServerTest : public LoggedInTest {
protected:
  void SetUp() override {
    LoggedInTest::SetUp();
    if (HasFatalFailure()) return;
    DirectOk("DELETE FROM G_SETTINGS WHERE SETT_NAME='NIMBA_URL'");
    SetOpenerHook([this](const QString& ADocument) {
      Opened << ADocument;
      return true;
    });
  }
  void TearDown() override {
    SetOpenerHook(nullptr);
    LoggedInTest::TearDown();
  }
  QStringList Opened;
};

TEST_P(PlagiarismServerTest, TheTicketAddressReachesTheOpener) {
  // The value is stored with a blank on both sides, yet the expected address starts right at
  // "https", so the login has to trim it.
  DirectOk("INSERT INTO G_SETTINGS (USER_CD, SETT_NAME, SETT_VALUE) VALUES (0, 'NIMBA_URL', ' https://nimba.example ')");
  PlagiarismServiceLogin();
  EXPECT_EQ(Msgs->Boxes(), QStringList());
  ASSERT_EQ(Opened.size(), 1);
  const QString prefix = "https://nimba.example/plagiat/auto/";
  ASSERT_TRUE(Opened[0].startsWith(prefix + "ST-")) << Opened[0].toStdString();
  ASSERT_TRUE(Opened[0].endsWith("/"));
  // What follows the prefix is "ST-.../"; chopped(1) drops the closing slash, leaving the bare
  // ticket for the lookup.
  const QString ticket = Opened[0].mid(prefix.size()).chopped(1);
  EXPECT_EQ(DirectValue("SELECT WHO_ID FROM AUTH_CAS_TICKET_SERVICE WHERE TICKET='" + ticket + "'"), Session->FUserCode);
}

TEST_P(PlagiarismServerTest, WithoutThePortalNothingOpens) {
  PlagiarismServiceLogin();
  EXPECT_EQ(Msgs->Boxes(), QStringList({"error: Błędny adres portalu Nimba"}));
  EXPECT_TRUE(Opened.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Db, PlagiarismServerTest, ::testing::Bool(), LoggedInTest::Name);

}  // namespace
