/*
 * Checks the password and service-ticket helpers: hashes, salted keys, random passwords, policy
 * verdicts, error texts and the issuing of tickets. Pure functions are compared with fixed
 * answers, random ones by their form and distribution. The functions that show messages or ask for
 * a policy, a session or the logged-in user get these through global hooks. A test that installs
 * such hooks puts them back at its end, because the next test in the process would otherwise
 * inherit them.
 */
#include "foundation/link/DbAP.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/tools/Tools.Security.h"
#include "platform/core/SysUtils.h"
#include "tests/foundation/link/MessageRecorder.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

#include "tests/platform/sql/QStringPrint.h"

#include <map>

namespace {

TEST(Security, HexDigestsUseTheAnsiCodePage) {
  // Polish letters have different bytes in different encodings, so these two hashes pin down the
  // conversion as well as the algorithm. Plain ASCII such as "abc" would not reveal a change of
  // encoding.
  EXPECT_EQ(SHA1Hex(QStringLiteral("zażółć")), "7ee6003d69a03da5ceaba10dd061b10623d1efe0");
  EXPECT_EQ(MD5Hex(QStringLiteral("zażółć")), "9cea8c9328255b093805b4313d1c543d");
  EXPECT_EQ(MD5Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(SHA1Hex("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
}

TEST(Security, SaltedHashAndKeyFormat) {
  EXPECT_EQ(SaltedPasswordHash("abcdefgh", QStringLiteral("Hasło1")), "f61d87030ca4e35d643d94a75555bdf09e1ca2db");

  // A key is 8 salt characters, a dollar sign and 40 hex digits, 49 characters in all. The
  // alphabet goes into the character class unescaped, so adding a "]" or a backslash to it would
  // change the pattern.
  const QRegularExpression form(QStringLiteral("^[%1]{8}\\$[0-9a-f]{40}$").arg(PasswordAlphabet));
  const QString a = MakePasswordKey(QStringLiteral("Hasło1"));
  const QString b = MakePasswordKey(QStringLiteral("Hasło1"));
  for (const QString& key : {a, b}) {
    // This stops the test on a wrong length, because at(8) needs a ninth character to exist.
    ASSERT_EQ(key.size(), 49);
    EXPECT_EQ(key.at(8), QLatin1Char('$'));
    EXPECT_TRUE(form.match(key).hasMatch()) << key.toStdString();
    // The tail is the salted hash of the key's own salt.
    EXPECT_EQ(key.mid(9), SaltedPasswordHash(key.left(8), QStringLiteral("Hasło1")));
  }
  // The same password must get a new salt each time, and with it a different hash, so equal
  // passwords cannot be told from their keys.
  EXPECT_NE(a.left(8), b.left(8));
  // "?" would stand for these characters and open the same key.
  EXPECT_THROW(MakePasswordKey(QStringLiteral("hasło😀")), EConvertError);
  EXPECT_THROW(MakePasswordKey(QStringLiteral("пароль")), EConvertError);
  EXPECT_NE(a.mid(9), b.mid(9));
}

TEST(Security, RandomPasswordIsUniformOverTheAlphabet) {
  EXPECT_EQ(PasswordAlphabet.size(), 57);
  for (const QChar banned : {u'0', u'1', u'I', u'O', u'l'}) EXPECT_FALSE(PasswordAlphabet.contains(banned));
  // A length of zero or less gives an empty text and does not raise.
  EXPECT_EQ(RandomPassword(0), "");
  EXPECT_EQ(RandomPassword(-3), "");
  EXPECT_EQ(RandomPassword(1).size(), 1);

  // 57 * 2000 draws: a modulo bias would give the first 28 characters a
  // quarter more than the rest, far beyond these bounds.
  const int perChar = 2000;
  // 114000 characters, about 2000 of each. The spread to expect is roughly 44, so the limits of
  // 1700 and 2300 lie almost seven deviations away and chance alone will hardly ever break them.
  const QString s = RandomPassword(57 * perChar);
  ASSERT_EQ(s.size(), 57 * perChar);
  std::map<QChar, int> counts;
  for (QChar c : s) ++counts[c];
  // A character that is never drawn has no entry in the map, so the loop below could not notice
  // it. This count does.
  EXPECT_EQ(counts.size(), 57u);
  for (const auto& [c, n] : counts) {
    EXPECT_TRUE(PasswordAlphabet.contains(c));
    EXPECT_GT(n, perChar * 85 / 100) << QString(c).toStdString();
    EXPECT_LT(n, perChar * 115 / 100) << QString(c).toStdString();
  }
}

TEST(Security, PolicyRulesInOrder) {
  // The number is the least length. The character rules need both flags: "abcdefgh" passes under
  // halfStrict, where just the first is set, although it has no capital and no digit.
  const TPasswordPolicy lax{3, false, false};
  const TPasswordPolicy strict{8, true, true};
  const TPasswordPolicy halfStrict{8, true, false};
  const QString mismatch = QStringLiteral("Hasło i potwierdzenie nie są zgodne!");
  const QString tooShort8 = QStringLiteral("<b>UWAGA: </b>Hasło musi mieć co najmniej 8 znaków długości");
  const QString noSmall =
      QStringLiteral("<b>UWAGA: </b>Hasło musi zawierać co najmniej JEDNĄ małą literę \"a\" - \"z\".");
  const QString noCapital =
      QStringLiteral("<b>UWAGA: </b>Hasło musi zawierać co najmniej JEDNĄ wielką literę \"A\" - \"Z\".");
  const QString noOther =
      QStringLiteral("<b>UWAGA: </b>Hasło musi zawierać co najmniej JEDEN znak nie będący literą (np. cyfrę).");
  // Builds the expected text from the refused characters, listed in the order they appear in the
  // password and joined by a comma and a blank.
  auto invalid = [](const QString& chars) {
    return QStringLiteral("<b>UWAGA: </b>Hasło zawiera nieprawidłowe znaki: <b>%1</b>").arg(chars);
  };
  struct Row {
    QString Password, Confirmation;
    TPasswordPolicy Policy;
    TPolicyBox Box;
    QString Text;
  };
  // Each row pins one rule or the order of two. A password made up of Polish letters also lacks
  // "a" to "z", yet it is refused for its characters, so that check precedes the ones for missing
  // kinds. A character outside the basic plane takes two QChars but is reported as one. A tab is
  // refused under the strict policy, while a blank and the character 7F pass and count as
  // non-letters.
  const Row rows[] = {
      {"abc", "abd", lax, TPolicyBox::Error, mismatch},
      {"ab", "abc", lax, TPolicyBox::Error, mismatch},  // mismatch is decided before the length
      {" abc", "abc ", lax, TPolicyBox::None, ""},      // blanks around do not matter to the comparison
      {"ab ",
       "ab",
       {4, false, false},
       TPolicyBox::Warning,  // ... but count in the length
       QStringLiteral("<b>UWAGA: </b>Hasło musi mieć co najmniej 4 znaków długości")},
      {"ab ", "ab", {3, false, false}, TPolicyBox::None, ""},
      {"abcdefgh", "abcdefgh", lax, TPolicyBox::None, ""},  // lax: small letters only are fine
      {"abcdefgh", "abcdefgh", halfStrict, TPolicyBox::None, ""},
      {"Abc1defg", "Abc1defg", strict, TPolicyBox::None, ""},
      {"Ab1", "Ab1", strict, TPolicyBox::Warning, tooShort8},
      {"Ab'cżd1x", "Ab'cżd1x", strict, TPolicyBox::Warning, invalid("', ż")},
      {"Abżc'd1x", "Abżc'd1x", strict, TPolicyBox::Warning, invalid("ż, '")},
      {"A\"b1cdef\t", "A\"b1cdef\t", strict, TPolicyBox::Warning, invalid("\", \t")},
      {QStringLiteral("ąęśćżźół"), QStringLiteral("ąęśćżźół"), strict, TPolicyBox::Warning,
       invalid(QStringLiteral("ą, ę, ś, ć, ż, ź, ó, ł"))},
      {QStringLiteral("Abc1defg😀"), QStringLiteral("Abc1defg😀"), strict, TPolicyBox::Warning,
       invalid(QStringLiteral("😀"))},
      {"ABCDEF12", "ABCDEF12", strict, TPolicyBox::Warning, noSmall},
      {"abcdef12", "abcdef12", strict, TPolicyBox::Warning, noCapital},
      {"abcDEFgh", "abcDEFgh", strict, TPolicyBox::Warning, noOther},
      {"abcDEF g", "abcDEF g", strict, TPolicyBox::None, ""},  // a blank is a non-letter
      {"abcDEF\x7Fg", "abcDEF\x7Fg", strict, TPolicyBox::None, ""},
  };
  for (const Row& r : rows) {
    const TPolicyVerdict v = PasswordPolicyVerdict(r.Password, r.Confirmation, r.Policy);
    EXPECT_EQ(v.Box, r.Box) << r.Password.toStdString();
    EXPECT_EQ(v.Text, r.Text) << r.Password.toStdString();
  }
}

TEST(Security, CheckPasswordPolicyShowsTheRefusal) {
  auto boxes = std::make_shared<TMessageRecorder>();
  SetMessages(boxes);
  // Without a policy source the defaults stand: three characters, not strict.
  EXPECT_TRUE(CheckPasswordPolicy("abc", "abc"));
  EXPECT_FALSE(CheckPasswordPolicy("ab", "ab"));
  // The source is asked when a password is checked, so a new policy holds from the next call on.
  PasswordPolicySource() = [] { return TPasswordPolicy{8, true, true}; };
  EXPECT_TRUE(CheckPasswordPolicy("Abc1defg", "Abc1defg"));
  EXPECT_FALSE(CheckPasswordPolicy("Abc1defg", "Abc1defh"));
  EXPECT_FALSE(CheckPasswordPolicy("abc1defg", "abc1defg"));
  // Three refusals give three boxes in call order, and accepted passwords show none. The word in
  // front comes from the kind of box: a mismatch is an error, the other refusals here are
  // warnings.
  EXPECT_EQ(
      boxes->Boxes(),
      (QStringList{"warning: <b>UWAGA: </b>Hasło musi mieć co najmniej 3 znaków długości",
                   "error: Hasło i potwierdzenie nie są zgodne!",
                   "warning: <b>UWAGA: </b>Hasło musi zawierać co najmniej JEDNĄ wielką literę \"A\" - \"Z\"."}));
  // Without this reset the strict policy would stay in force for later tests.
  PasswordPolicySource() = nullptr;
  SetMessages(nullptr);
}

TEST(Security, PasswordErrorTexts) {
  EXPECT_EQ(PasswordErrorMessage(TPasswordError::peNone), "");
  EXPECT_EQ(PasswordErrorMessage(TPasswordError::peSimilar),
            QStringLiteral("Nowe hasło musi różnić się od poprzedniego"));
  EXPECT_EQ(PasswordErrorMessage(TPasswordError::peWrongDigit), QStringLiteral("Hasło zawiera niedozwolone znaki"));
  EXPECT_EQ(PasswordErrorMessage(TPasswordError::peTooShort), QStringLiteral("Hasło zbyt krótkie"));
  EXPECT_EQ(PasswordErrorMessage(TPasswordError::peNoInfo), QStringLiteral("Błąd wysyłania powiadomienia o haśle"));
  EXPECT_EQ(PasswordErrorMessage(TPasswordError::peSaveError), QStringLiteral("Błąd zapisu hasła do bazy"));
  // The six values checked above are the whole table, so an added text makes this fail until it is
  // covered here.
  EXPECT_EQ(PasswordErrorMessages().size(), 6u);
}

TEST(Security, ServiceTicketForm) {
  const QRegularExpression form(QStringLiteral("^ST-(\\d+)-([%1]{32})$").arg(PasswordAlphabet));
  const QString a = MakeServiceTicket(1700000000);
  const auto m = form.match(a);
  ASSERT_TRUE(m.hasMatch()) << a.toStdString();
  EXPECT_EQ(m.captured(1), "1700000000");
  // Two tickets made for the same second must still differ, and the 32 random characters are what
  // sets them apart.
  EXPECT_NE(MakeServiceTicket(1700000000), a);
}

}  // namespace

namespace {

// A session with a fixed clock, so that code asking for the server time needs no server.
class ClockSession : public IAPSession {
 public:
  TDateTime Now = EncodeDateTime(2024, 5, 6, 10, 11, 12, 600);
  TDateTime GetServerTime() override { return Now; }
};

TEST(Security, TicketSecondsAndStatement) {
  EXPECT_EQ(TicketSeconds(EncodeDateTime(1970, 1, 1, 0, 0, 0, 0)), 0);
  EXPECT_EQ(TicketSeconds(EncodeDateTime(2023, 11, 14, 22, 13, 20, 0)), 1700000000);
  // Milliseconds are rounded, not cut off: 20.6 seconds count as 21, one more than in the line
  // above.
  EXPECT_EQ(TicketSeconds(EncodeDateTime(2023, 11, 14, 22, 13, 20, 600)), 1700000001);
  EXPECT_TRUE(MakeServiceTicket(EncodeDateTime(2023, 11, 14, 22, 13, 20, 0)).startsWith("ST-1700000000-"));

  TServiceTicketRow row;
  // The quote inside the value must come out doubled, which keeps the rest of the text within the
  // SQL literal.
  row.Service = "plagiat'; --";
  row.IsPrimary = 1;
  row.Created = EncodeDateTime(2024, 5, 6, 10, 11, 12, 5);
  row.Who = 4;
  row.WhoID = 77;
  row.Ticket = "ST-1-abc";
  TUpdateInsertSQL statement;
  PutServiceTicketRow(statement, row);
  EXPECT_EQ(statement.GetInsertSQL("AUTH_CAS_TICKET_SERVICE"),
            "INSERT INTO AUTH_CAS_TICKET_SERVICE (SERVICE, IS_PRIMARY, CREATED, WHO, WHO_ID, TICKET) "
            "VALUES ('plagiat''; --', '1', '2024-05-06 10:11:12.5', '4', '77', 'ST-1-abc')");
}

TEST(Security, TicketIsRefusedForAnyoneButTheLoggedInUser) {
  auto boxes = std::make_shared<TMessageRecorder>();
  SetMessages(boxes);
  AP::SetSession(std::make_shared<ClockSession>());
  const auto sentBefore = AP::BytesSent;
  struct Row {
    std::optional<TTicketOwner> Owner;
    int Who, WhoID;
  };
  // The rows stand for nobody logged in, the right kind of user with another number, and the right
  // number with another kind. Both parts of the owner must match.
  const Row rows[] = {{std::nullopt, 4, 77}, {TTicketOwner{4, 77}, 4, 78}, {TTicketOwner{4, 77}, 1, 77}};
  for (const Row& r : rows) {
    // The lambda refers to the row of this pass, so it must be replaced or cleared before it is
    // called after the loop.
    TicketOwnerSource() = [&] { return r.Owner; };
    // Starts non-empty to prove that a refusal clears the caller's variable and does not leave an
    // old ticket in it.
    QString ticket = "stale";
    CreateServiceTicket("tarvo", r.Who, r.WhoID, ticket, 1);
    EXPECT_EQ(ticket, "");
  }
  EXPECT_EQ(boxes->Of("error").size(), 3);
  EXPECT_EQ(boxes->Of("error").value(0),
            QStringLiteral("Bilet usługi można wystawić tylko dla zalogowanego użytkownika."));
  // The counter is compared with its value before the calls, since earlier tests may have sent
  // data.
  EXPECT_EQ(AP::BytesSent, sentBefore);
  TicketOwnerSource() = nullptr;
  AP::SetSession(nullptr);
  SetMessages(nullptr);
}

}  // namespace
