// SMS sending against the stand-in server on both databases: the character
// rules of a configuration, the configuration cache and balance (which never
// read the gateway's credential), and the sending window: number checks and
// edits, deleting recipients, the balance against the valid recipients, and
// the message queued as it is sent.
#include "tests/support/LoggedInFixture.h"

#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/controls/LigPanel.h"
#include "Components/filters/LigComboBox.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigMemo.h"
#include "foundation/sql/DbSQL.h"
#include "messaging/SMS.Config.h"
#include "messaging/SMS.Send.h"
#include "platform/ui/UiTest.h"

namespace {

using namespace Messaging;

// Checks the SMS rules from the inside out: character costs and message length on bare
// configurations, then the cache of configurations and balances, then the sending window down to
// the queued rows. Rules makes a configuration that no server has filled, with only Slugify
// chosen. The window tests build recipients with User, hand them to Open, and call handlers such
// as PhoneChanged, Type and ConfigChanged themselves before they read the grid and labels. The
// cache and the SMS_CONFIG rows outlive a test, so the cache is cleared around each server test
// and changed balances are put back.
TSMSConfig Rules(bool ASlugify) {
  TSMSConfig c;
  c.Slugify = ASlugify;
  return c;
}

TEST(SmsCharacterRules, CostsExtensionAndTransliteration) {
  const TSMSConfig off = Rules(false), on = Rules(true);
  struct Case {
    QChar c;
    bool extendedOff;
    int costOff, costOn;
    QString sentOn;
  } cases[] = {
      {u'a', false, 1, 1, "a"},      {u'ą', true, 1, 1, "a"},  {u'Ł', true, 1, 1, "L"},
      {u'é', false, 1, 1, "e"},      {u'|', false, 2, 2, "|"}, {u'\\', false, 2, 2, "\\"},
      {u'ß', false, 2, 2, "Ss"},     {u'Đ', true, 2, 2, "Dj"}, {u'đ', true, 2, 2, "dj"},
      {u' ', false, 1, 1, " "},      {u'€', false, 1, 1, "€"}, {u'ż', true, 1, 1, "z"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(QString(k.c).toStdString());
    EXPECT_EQ(off.IsExtendedChar(k.c), k.extendedOff);
    EXPECT_FALSE(on.IsExtendedChar(k.c));
    EXPECT_EQ(off.CalculateChars(k.c), k.costOff);
    EXPECT_EQ(on.CalculateChars(k.c), k.costOn);
    EXPECT_EQ(on.ReplaceChar(k.c), k.sentOn);
    EXPECT_EQ(off.ReplaceChar(k.c), QString(k.c));
  }
  // A text costs by its first special character.
  EXPECT_EQ(off.CalculateChars(QStringLiteral("abc")), 1);
  // Here | comes first and gives 2, and the ą after it changes nothing; in the next text ą comes
  // first and gives 1.
  EXPECT_EQ(off.CalculateChars(QStringLiteral("a|ą")), 2);
  EXPECT_EQ(off.CalculateChars(QStringLiteral("aą|")), 1);
  EXPECT_EQ(SMSBasicChars.size(), 121);
  EXPECT_EQ(SMSNationalChars.size(), 85);
  EXPECT_EQ(SMSExtensionChars.size(), 9);
}

TEST(SmsCharacterRules, TheAllowanceOfAMessage) {
  const TSMSConfig off = Rules(false), on = Rules(true);
  TSMSParams p;
  // The configuration comes before the text, because SetMsg measures and cuts by its rules.
  p.SetConfig(&off);
  p.SetMsg(QStringLiteral("Zajęcia"));
  EXPECT_TRUE(p.SMSExtended());
  EXPECT_EQ(p.SMSCharsLeft(), 70 - 7);
  p.SetMsg(QString(100, u'ą'));
  EXPECT_EQ(p.Msg().size(), 70);
  EXPECT_EQ(p.SMSCharsLeft(), 0);
  // Each | costs 2, so 90 of them would need 180 units; a message that is not extended has 160,
  // which 80 fill.
  p.SetMsg(QString(90, u'|'));
  EXPECT_EQ(p.Msg(), QString(80, u'|'));
  EXPECT_EQ(p.SMSCharsLeft(), 0);
  EXPECT_FALSE(p.SMSExtended());
  // Without transliteration Đ makes the message extended and costs two
  // units of its 70: 35 of them fill it.
  p.SetMsg(QString(50, u'Đ'));
  EXPECT_TRUE(p.SMSExtended());
  EXPECT_EQ(p.Msg(), QString(35, u'Đ'));
  EXPECT_EQ(p.SMSCharsLeft(), 0);
  p.SetMsg(QStringLiteral("Đak"));
  EXPECT_EQ(p.SMSCharsLeft(), 70 - 4);
  p.SetConfig(&on);
  p.SetMsg(QStringLiteral("Zażółć gęślą jaźń"));
  EXPECT_FALSE(p.SMSExtended());
  EXPECT_EQ(p.SMSCharsLeft(), 160 - 17);
  EXPECT_EQ(p.SlugifyMsg(), "Zazolc gesla jazn");
}

class SmsServerTest : public LoggedInTest {
protected:
  void SetUp() override {
    LoggedInTest::SetUp();
    TSMSConfig::ClearCache();
  }
  void TearDown() override {
    delete Form;
    // The tests that lower this balance to 10 rely on this line to give 250 back for the next one.
    DirectOk("UPDATE SMS_CONFIG SET PRO_COUNT = 250 WHERE ID = 1");
    DirectOk("DELETE FROM G_SETTINGS WHERE SETT_NAME = 'SMS_CLIENT_DEFAULT_CFG'");
    TSMSConfig::ClearCache();
    LoggedInTest::TearDown();
  }
  // Makes one recipient; the tests file it under AWho and AID joined by an underscore, so User(1,
  // 3) goes in as 1_3, the same key the grid has in its KEY column.
  static std::unique_ptr<TGenericUser> User(int AWho, int AID, const QString& AName, const QString& AMobile) {
    auto u = std::make_unique<TGenericUser>(AWho, AID);
    u->Descriptor.Name = AName;
    u->Descriptor.Forename = QStringLiteral("Jan");
    u->Descriptor.Mobile = AMobile;
    return u;
  }
  // The dictionary holds its users through unique_ptr, so it cannot be copied: a caller with a
  // named one moves it in and must not read it afterwards.
  void Open(TGenericUserDict AUsers) {
    Form = Make<TfrmSMSSend>(nullptr, std::move(AUsers));
    // The grid's set-up names only columns it has.
    EXPECT_EQ(Msgs->Of("error"), QStringList());
  }
  // Turns a recipient's key into a grid row number, fixed rows included, or -1 when no cached row
  // has it. Tests look the number up anew each time because deleting moves the rows.
  int Row(const QString& AKey) {
    for (int i = 0; i < Form->gRecivers->CachedRowsCurrent(); ++i)
      if (Form->gRecivers->GetCell("KEY", Form->gRecivers->FixedRows() + i) == AKey)
        return Form->gRecivers->FixedRows() + i;
    return -1;
  }
  QString Cell(const QString& AKey, const QString& ACol) { return Form->gRecivers->GetCell(ACol, Row(AKey)); }
  QStringList Names() {
    QStringList l;
    for (int i = 0; i < Form->gRecivers->CachedRowsCurrent(); ++i)
      l << Form->gRecivers->GetCell("NAME", Form->gRecivers->FixedRows() + i);
    return l;
  }
  // Sets the text and then runs the change handler itself, which cuts or transliterates the text
  // in the box and refreshes the counters.
  void Type(const QString& AText) { Form->mText->SetText(AText), Form->TextChanged(); }

  TfrmSMSSend* Form = nullptr;
};

TEST_P(SmsServerTest, ConfigurationsAreCachedWithTheirBalanceAndNeverReadTheKey) {
  // Everything logged from here on is searched for PRODUCT_KEY below, so the log must start before
  // the first configuration is loaded.
  ClearLog();
  const auto choices = TSMSConfig::GetConfigChoices();
  ASSERT_EQ(choices.size(), 2);
  EXPECT_EQ(choices[0].second, "Bramka SMS");
  EXPECT_EQ(choices[1].second, "Bramka SMS ECO");
  TSMSConfig* pro = TSMSConfig::GetConfig(1);
  EXPECT_EQ(pro->ID(), 1);
  EXPECT_FALSE(pro->Eco);
  EXPECT_FALSE(pro->Slugify);
  EXPECT_EQ(pro->ProName, "UCZELNIA");
  EXPECT_EQ(pro->Limit(), 250);
  TSMSConfig* eco = TSMSConfig::GetConfig(2);
  EXPECT_TRUE(eco->Eco);
  EXPECT_TRUE(eco->Slugify);
  EXPECT_EQ(eco->Limit(), 80);
  // An inactive or unknown configuration keeps the defaults and no balance.
  for (int id : {3, 999}) {
    TSMSConfig* none = TSMSConfig::GetConfig(id);
    EXPECT_EQ(none->ID(), -1) << id;
    EXPECT_TRUE(none->Eco && none->Slugify);
    EXPECT_EQ(none->Limit(), 0);
  }
  for (const TLogged& l : Log()) EXPECT_FALSE(l.Body.contains("PRODUCT_KEY", Qt::CaseInsensitive)) << l.Body.toStdString();
  // The cache answers without the server until the balance is 3 minutes old.
  UiTest::ManualClock clock;
  // Cleared again so that the balance is loaded under the manual clock and its age counts from
  // zero.
  TSMSConfig::ClearCache();
  TSMSConfig::GetConfig(1);
  ClearLog();
  DirectOk("UPDATE SMS_CONFIG SET PRO_COUNT = 10 WHERE ID = 1");
  // 170 s is under the limit of 180 s, so the old 250 is answered although the row already says
  // 10; 11 s more make 181 and force one new read.
  clock.Advance(170 * 1000);
  EXPECT_EQ(TSMSConfig::GetConfig(1)->Limit(), 250);
  EXPECT_TRUE(Log().isEmpty());
  clock.Advance(11 * 1000);
  EXPECT_EQ(TSMSConfig::GetConfig(1)->Limit(), 10);
  EXPECT_EQ(Log("62").size(), 1);
}

TEST_P(SmsServerTest, NumbersAreCheckedEditedAndDeleted) {
  TGenericUserDict users;
  users.emplace("1_3", User(1, 3, "Żak", "600100300"));
  users.emplace("1_1", User(1, 1, "Zając", ""));
  users.emplace("4_2", User(4, 2, "Adamek", "12"));
  users.emplace("1_4", User(1, 4, "Łuk", "600100400"));
  users.emplace("2_9", User(2, 9, "Lis", "600100900"));
  Open(std::move(users));
  // The Polish alphabet: Ł after L, Ż after Z.
  EXPECT_EQ(Names(), (QStringList{"Adamek", "Lis", "Łuk", "Zając", "Żak"}));
  // STATUS is 0 for a usable number, 1 for one that is wrong and 2 for none at all; only rows with
  // 0 count as valid recipients.
  EXPECT_EQ(Cell("1_3", "STATUS"), "0");
  EXPECT_EQ(Cell("1_3", "STATUS_MSG"), "Poprawny numeru telefonu");
  EXPECT_EQ(Cell("1_1", "STATUS"), "2");
  EXPECT_EQ(Cell("4_2", "STATUS"), "1");
  EXPECT_EQ(Cell("4_2", "VALID"), Bool2Char(false));
  EXPECT_TRUE(Form->gRecivers->IsDisabledRow(Row("4_2")));
  EXPECT_FALSE(Form->gRecivers->IsDisabledRow(Row("1_3")));
  EXPECT_EQ(Form->lRecipients->Caption(), "3");
  // A typed number turns the row valid; erased it is missing again.
  Form->PhoneChanged(Row("1_1"), "+48 601 222 333");
  EXPECT_EQ(Cell("1_1", "STATUS"), "0");
  // The country prefix and the spaces are taken off before the number is stored.
  EXPECT_EQ(Cell("1_1", "PHONE"), "601222333");
  EXPECT_FALSE(Form->gRecivers->IsDisabledRow(Row("1_1")));
  EXPECT_EQ(Form->Recipients().at("1_1")->Descriptor.Mobile, "601222333");
  EXPECT_EQ(Form->lRecipients->Caption(), "4");
  Form->PhoneChanged(Row("1_1"), "");
  EXPECT_EQ(Cell("1_1", "STATUS"), "2");
  Form->PhoneChanged(Row("1_1"), "601");
  EXPECT_EQ(Cell("1_1", "STATUS"), "1");
  // A wrong number is not kept on the recipient: the status says 1 while Mobile stays empty.
  EXPECT_TRUE(Form->Recipients().at("1_1")->Descriptor.Mobile.isEmpty());
  Form->PhoneChanged(Row("1_1"), "601222333");
  EXPECT_EQ(Cell("1_1", "STATUS"), "0");
  // A selection deletes its rows; all selected but two leaves those two.
  Form->gRecivers->SelectedRows->Add("2_9");
  Form->DeleteSelected();
  EXPECT_EQ(Names(), (QStringList{"Adamek", "Łuk", "Zając", "Żak"}));
  Form->gRecivers->SelectAllRows();
  // After SelectAllRows the list works the other way round: a key added to it is an exception, so
  // these two stay and the rest go.
  Form->gRecivers->SelectedRows->Add("1_3");
  Form->gRecivers->SelectedRows->Add("4_2");
  Form->DeleteSelected();
  EXPECT_EQ(Names(), (QStringList{"Adamek", "Żak"}));
  EXPECT_EQ(Form->Recipients().size(), 2u);
  EXPECT_FALSE(Form->gRecivers->AllRowsSelected);
  Form->gRecivers->SelectAllRows();
  Form->DeleteSelected();
  EXPECT_TRUE(Form->Recipients().empty());
  EXPECT_FALSE(Form->CanSend());
}

TEST_P(SmsServerTest, TheTextFollowsTheConfigurationsRules) {
  TGenericUserDict users;
  users.emplace("1_3", User(1, 3, "Żak", "600100300"));
  Open(std::move(users));
  ASSERT_EQ(Form->cbConfig->iKey(), 1);
  EXPECT_EQ(Form->eSender->Text(), "UCZELNIA");
  EXPECT_EQ(Form->lSlugify->Caption(), "Nie");
  Type("Zajęcia");
  EXPECT_EQ(Form->lExtended->Caption(), "Tak");
  EXPECT_EQ(Form->lCharsLeft->Caption(), "63");
  EXPECT_EQ(Form->mText->Text(), "Zajęcia");
  Type(QString(90, u'~'));
  EXPECT_EQ(Form->mText->Text(), QString(80, u'~'));
  EXPECT_EQ(Form->lCharsLeft->Caption(), "0");
  EXPECT_EQ(Form->lExtended->Caption(), "Nie");
  // The ECO configuration transliterates: the text shows its plain letters.
  Form->cbConfig->SelectItemByKey(2);
  Form->ConfigChanged();
  EXPECT_EQ(Form->eSender->Text(), "DZIEKANAT");
  EXPECT_EQ(Form->lSlugify->Caption(), "Tak");
  EXPECT_EQ(Form->lLimit->Caption(), "80");
  Type("Zażółć gęślą jaźń");
  EXPECT_EQ(Form->mText->Text(), "Zazolc gesla jazn");
  EXPECT_EQ(Form->lExtended->Caption(), "Nie");
  EXPECT_EQ(Form->lCharsLeft->Caption(), "143");
}

TEST_P(SmsServerTest, TheBalanceLimitsSendingAndTheQueueHoldsTheSentText) {
  DirectOk("UPDATE SMS_CONFIG SET PRO_COUNT = 10 WHERE ID = 1");
  TGenericUserDict users;
  // Twelve usable numbers stand against a balance of 10; the thirteenth person has no number and
  // is not counted in the message's 12.
  for (int i = 1; i <= 12; ++i)
    users.emplace("1_" + QString::number(i), User(1, i, "Nowak" + QString::number(i), QString::number(600200000 + i)));
  users.emplace("1_50", User(1, 50, "Bez", ""));
  Open(std::move(users));
  Type("Odwołane");
  EXPECT_FALSE(Form->CanSend());
  EXPECT_FALSE(Form->btnSend->Enabled());
  EXPECT_TRUE(Form->pError->Visible());
  EXPECT_TRUE(Form->lError->Caption().contains("Ilość odbiorców (12) ")) << Form->lError->Caption().toStdString();
  EXPECT_TRUE(Form->lError->Caption().contains("limit wykupionych wiadomości SMS (10)"));
  EXPECT_EQ(Form->lLimit->Font().Color(), clRed);
  // Two fewer valid numbers do fit; the text goes out transliterated by the
  // ECO configuration.
  Form->PhoneChanged(Row("1_1"), "");
  Form->PhoneChanged(Row("1_2"), "");
  // Configuration 2 takes its balance from ECO_COUNT, where configuration 1 uses PRO_COUNT.
  DirectOk("UPDATE SMS_CONFIG SET ECO_COUNT = 10 WHERE ID = 2");
  Form->cbConfig->SelectItemByKey(2);
  Form->ConfigChanged();
  Type("Zajęcia odwołane");
  Form->CheckLimit(true);
  EXPECT_TRUE(Form->CanSend());
  EXPECT_FALSE(Form->pError->Visible());
  ClearLog();
  ASSERT_TRUE(Form->Send());
  EXPECT_EQ(Msgs->Of("info"), QStringList{"Wiadomości SMS zostały przekazane do wysłania"});
  const auto sent = Log("60");
  ASSERT_EQ(sent.size(), 1);
  // The request's first field is the id. When it is 0 the database has given the id, so the newest
  // row is looked up; otherwise the field itself names the row.
  const QString id = sent[0].Body.section("{#}", 0, 0) == "0" ? DirectValue("SELECT MAX(ID) FROM AP_SMS_QUEUE")
                                                               : sent[0].Body.section("{#}", 0, 0);
  EXPECT_EQ(DirectValue("SELECT MESSAGE FROM AP_SMS_QUEUE WHERE ID = " + id), "Zajecia odwolane");
  EXPECT_EQ(DirectValue("SELECT SMS_CONFIG_ID FROM AP_SMS_QUEUE WHERE ID = " + id), "2");
  // The window holds 13 people, and the three without a number are left out.
  EXPECT_EQ(DirectValue("SELECT COUNT(*) FROM AP_SMS_RCPT WHERE SMS_ID = " + id), "10");
  // TearDown restores only the balance of configuration 1, so this one is put back here; the cache
  // test expects 80.
  DirectOk("UPDATE SMS_CONFIG SET ECO_COUNT = 80 WHERE ID = 2");
}

TEST_P(SmsServerTest, TheDefaultConfigurationComesFromTheSetting) {
  // The row has to be there before the window opens, since opening is what picks the
  // configuration; TearDown deletes it.
  DirectOk("INSERT INTO G_SETTINGS (USER_CD, SETT_NAME, SETT_VALUE) VALUES (0, 'SMS_CLIENT_DEFAULT_CFG', '2')");
  Open({});
  EXPECT_EQ(Form->cbConfig->iKey(), 2);
  EXPECT_EQ(Form->eSender->Text(), "DZIEKANAT");
  EXPECT_FALSE(Form->CanSend());
}

INSTANTIATE_TEST_SUITE_P(Db, SmsServerTest, ::testing::Bool(), LoggedInTest::Name);

}  // namespace
