// The e-mail helpers: the address check, the mailto link as the desktop's
// opener gets it, and mass mail in batches through the mail program and
// through the composition window's seam.

#include "foundation/table/DbTable.h"
#include "middletier/DataModel.Generic.User.h"
#include "middletier/MiddleTier.Functions.Params.h"
#include "platform/sys/Shell.h"
#include "platform/ui/UiTest.h"
#include "shell/settings/taSettings.h"
#include "shell/tools/taTools_Mail.h"
#include "tests/platform/sql/QStringPrint.h"

#include <gtest/gtest.h>

namespace {

// Exercises the e-mail helpers without starting a mail program: hooks stand in for the desktop's
// opener and the composition window and record what they are given. The clock is manual, so waits
// can be read off it, and message boxes are captured. Settings are created for each test, since
// the school name and the batch size come from them. Recipient tables are built in memory from
// comma-separated rows, and the mass mail tests compare the batches and addresses that reach
// either hook.
class MailTest : public ::testing::Test {
protected:
  void SetUp() override {
    CreateTASettings();
    TASettings()->SchoolName = "Uczelnia Testowa";
    SetOpenerHook([this](const QString& ADocument) {
      Opened << ADocument;
      // The time is taken at the moment of opening, so a wait made after the mail program was
      // called would not count.
      SleptBefore << Clock.Now();
      return true;
    });
  }
  void TearDown() override {
    SetOpenerHook(nullptr);
    // Tests install lambdas that refer to their local variables, so the hook must not survive into
    // the next test.
    SetMailWindowHook({});
    FreeTASettings();
  }
  QStringList Warnings() const {
    QStringList out;
    for (const TMessageCall& c : Messages.Calls()) out << c.Text;
    return out;
  }
  // A recipient table with ID, WHO, NAME, FORENAME, ALBUM, EMAIL, EMAIL1.
  static std::unique_ptr<TDbTable> People(const QStringList& ARows) {
    // Each row gives its values in this column order, so an address missing from EMAIL still needs
    // its place, either as NULL or left empty.
    auto table = std::make_unique<TDbTable>("E_STUDENTS", "ID,WHO,NAME,FORENAME,ALBUM,EMAIL,EMAIL1", "ID", "", "ID");
    for (const QString& row : ARows) table->AddRec(row, QString(), true);
    return table;
  }
  UiTest::ManualClock Clock;
  UiTest::MessageCapture Messages;
  QStringList Opened;
  QList<std::uint64_t> SleptBefore;
};

TEST_F(MailTest, AddressForms) {
  const struct {
    const char* Address;
    bool Ok;
  } cases[] = {
      {"", true},
      {"a@b.pl", true},         // six characters, four-character domain, two after its dot
      {"@bc.pl", true},         // nothing before the at sign, the rest passes
      {"jan.kowalski@uczelnia.example", true},
      {"a@bcdpl", false},       // no dot in the domain
      {"a@bcd.p", false},       // one character after the dot
      {"a@.bcpl", false},       // the dot first in the domain
      {"a@b.p", false},         // five characters
      {"abcd.pl", false},       // no at sign
      {"abcdef@b.pl", true},
      {"abcdef@pl", false},     // domain too short
  };
  for (const auto& c : cases) {
    // A capture per case keeps the count at 0 or 1; a shared one would add up the messages of all
    // failed addresses.
    UiTest::MessageCapture capture;
    EXPECT_EQ(TOOL_CheckEmailAddress(c.Address), c.Ok) << c.Address;
    ASSERT_EQ(capture.Calls().size(), c.Ok ? 0u : 1u) << c.Address;
    if (!c.Ok) EXPECT_EQ(capture.Calls()[0].Text, "[big]Nieprawidłowa postać adresu e-mail![/big]");
  }
}

TEST_F(MailTest, MailtoLinkEncodesSubjectAndBody) {
  TOOL_OpenMailClient(nullptr, "  jan@uczelnia.example ", "Opłaty & zaległości #2 (100%)",
                      "Dzień dobry||Kwota: 5 & 10% #1||");
  ASSERT_EQ(Opened.size(), 1);
  // The address is trimmed and its at sign stays as it is, while subject and body are
  // percent-encoded as UTF-8: "ł" becomes %C5%82. Each "||" in the body turns into one %0A%0D, the
  // one at the end included.
  EXPECT_EQ(Opened[0], "mailto:jan@uczelnia.example?subject=Op%C5%82aty%20%26%20zaleg%C5%82o%C5%9Bci%20%232%20%28100%25%29"
                       "&body=Dzie%C5%84%20dobry%0A%0DKwota%3A%205%20%26%2010%25%20%231%0A%0D");
  EXPECT_EQ(SleptBefore[0], 1000u) << "a second's wait before the mail program";
  TOOL_OpenMailClient(nullptr, "jan@uczelnia.example", "", "");
  // An empty subject is sent as one encoded space, while an empty body stays empty.
  EXPECT_EQ(Opened.value(1), "mailto:jan@uczelnia.example?subject=%20&body=");
  TOOL_OpenMailClient(nullptr, "   ", "Temat", "Treść");
  EXPECT_EQ(Opened.size(), 2) << "nothing for an empty address";
  // Two links were opened with a second's wait each; the blank address returned before waiting.
  EXPECT_EQ(Clock.Now(), 2000u);
}

TEST_F(MailTest, BatchSizeSetting) {
  // Empty, zero, negative and non-numeric settings all fall back to 50, which also keeps a batch
  // from having no size. Spaces around a number are ignored.
  for (const auto& [value, size] : std::vector<std::pair<QString, int>>{{"", 50}, {"0", 50}, {"abc", 50}, {" 7 ", 7}, {"-3", 50}}) {
    TASettings()->MailMaxBCC = value;
    EXPECT_EQ(TOOL_MailBatchSize(), size) << value.toStdString();
  }
}

TEST_F(MailTest, HundredTwentyPeopleGoInBatchesOfFifty) {
  QStringList rows;
  // The number i fills three places in the row, and the album is 100000 + i, so person 101 has
  // osoba101 and album 100101.
  for (int i = 1; i <= 120; ++i) rows << QString("%1,1,Nazwisko%1,Imię%1,%2,osoba%1@uczelnia.example,NULL").arg(i).arg(100000 + i);
  // Through the composition window.
  QList<int> sizes;
  QStringList subjects;
  SetMailWindowHook([&](TWinControl*, TMailParams& AParams) {
    sizes << int(AParams.Recipients.size());
    // Thirteen characters cover the greeting and its line break: 11 for "Dzień dobry" and 2 for
    // "||".
    subjects << AParams.Subject + "|" + AParams.BodyTxt.left(13);
    EXPECT_EQ(AParams.Recipients.front()->UserKey.Who, 1);
  });
  TOOL_SendMassMail(nullptr, People(rows), true, true, false);
  // 120 people at the default limit make two full batches and a rest of 20; nobody is dropped and
  // no empty batch follows.
  EXPECT_EQ(sizes, QList<int>({50, 50, 20}));
  EXPECT_EQ(subjects.value(0), "Uczelnia Testowa: Informacja|Dzień dobry||");
  // The fourth argument chooses the composition window, so the opener must not have been called.
  EXPECT_TRUE(Opened.isEmpty());
  // Through the mail program: the addresses joined by ",".
  TOOL_SendMassMail(nullptr, People(rows), true, false, false);
  ASSERT_EQ(Opened.size(), 3);
  // Only the part before the question mark is counted, since commas in the text would spoil the
  // number. Addresses are one more than commas: 49 commas mean 50 people.
  const QList<int> counts = {int(Opened[0].section('?', 0, 0).count(',')) + 1,
                             int(Opened[1].section('?', 0, 0).count(',')) + 1,
                             int(Opened[2].section('?', 0, 0).count(',')) + 1};
  EXPECT_EQ(counts, QList<int>({50, 50, 20}));
  EXPECT_TRUE(Opened[0].startsWith("mailto:osoba1@uczelnia.example,osoba2@uczelnia.example,"));
  EXPECT_TRUE(Opened[2].startsWith("mailto:osoba101@uczelnia.example,"));
  EXPECT_TRUE(Warnings().isEmpty());
}

TEST_F(MailTest, WhichAddressesAreUsed) {
  const QStringList rows = {
      "1,1,Nowak,Anna,100001,anna@uczelnia.example,anna.prywatna@poczta.example",
      "2,1,Lis,Piotr,100002,NULL,piotr@poczta.example",  // only EMAIL1
      "3,4,Kot,Ewa,100003,NULL,",                         // no address
      "4,1,Mak,Jan,100004,,NULL",                          // no address
  };
  struct Case {
    // Email and Email1 say which of the two address columns the call may use.
    bool Email, Email1;
    QStringList Addresses;
  } cases[] = {
      {true, false, {"anna@uczelnia.example"}},
      {false, true, {"anna.prywatna@poczta.example", "piotr@poczta.example"}},
      {true, true, {"anna@uczelnia.example", "anna.prywatna@poczta.example", "piotr@poczta.example"}},
  };
  for (const Case& c : cases) {
    UiTest::MessageCapture capture;
    QStringList got;
    // The hook is set again for each case because it writes to variables that live for one pass of
    // the loop.
    SetMailWindowHook([&](TWinControl*, TMailParams& AParams) {
      for (const auto& r : AParams.Recipients) got << r->Descriptor.Email;
    });
    TOOL_SendMassMail(nullptr, People(rows), c.Email, true, c.Email1);
    // With both columns in use, a person who has two addresses gets two entries, EMAIL before
    // EMAIL1.
    EXPECT_EQ(got, c.Addresses);
    ASSERT_EQ(capture.Calls().size(), 1u);
    // The text is the same in all three cases. Piotr Lis has only EMAIL1 and is not listed even
    // when just EMAIL is used, so the warning is about people with neither address.
    EXPECT_EQ(capture.Calls()[0].Text,
              "Poniższe osoby nie mają wpisanego e-maila:||||Ewa Kot (100003)||Jan Mak (100004)||");
  }
  TOOL_SendMassMail(nullptr, nullptr, true, true, true);  // no table: nothing
}

}  // namespace
