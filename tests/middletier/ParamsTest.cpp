// The parameter objects of the server procedures and the shared helpers of
// the student records.
#include <gtest/gtest.h>

#include "foundation/utils/Core.Exceptions.h"
#include "middletier/MiddleTier.Functions.Params.h"
#include "middletier/Students.Shared.h"
#include "tests/foundation/sql/DriverScope.h"

namespace {

// A configuration of the messaging kind: "ą" and "€" force the 70-character
// alphabet, "€" costs two characters, Polish letters are replaced by plain ones.
class TFakeSMSConfig : public ISMSConfig {
public:
  int ID() const override { return 7; }
  // The double cost matters at the edge of the limit: after 69 plain characters "€" would make 71
  // of 70 and is skipped, after 68 it fills the 70 exactly.
  int CalculateChars(QChar AChar) const override { return AChar == u'€' ? 2 : 1; }
  bool IsExtendedChar(QChar AChar) const override { return AChar == u'ą' || AChar == u'€'; }
  // Only "ą" is changed; any other sign, "€" included, comes back as it is.
  QString ReplaceChar(QChar AChar) const override { return QString(AChar == u'ą' ? QChar(u'a') : AChar); }
  // A new object each time: the parameters own their clone, and the pointer checks at the end of
  // the SMS test rely on it.
  std::unique_ptr<ISMSConfig> Clone() const override { return std::make_unique<TFakeSMSConfig>(*this); }
};

}  // namespace

// Input is taken in the letters of both dialects, but the text read back is always in the letters
// of the active one.
TEST(APBooleanTest, TextAndFlagsInEitherDialect) {
  for (bool pg : {false, true}) {
    DriverScope driver(pg);
    const QString t = pg ? "t" : "T", f = pg ? "f" : "N";
    APBoolean b;
    // A fresh value is a third state, neither true nor false, and its text is empty.
    EXPECT_EQ(b.Text(), "");
    b.SetBool(true);
    EXPECT_EQ(b.Text(), t);
    b.SetBool(false);
    EXPECT_EQ(b.Text(), f);
    // The letters are converted, not just stored: "f" set while the dialect is T/N reads back as
    // "N". An empty text is accepted and means no value.
    struct TCase {
      const char* In;
      QString Out;
    } cases[] = {{"T", t}, {"t", t}, {"N", f}, {"n", f}, {"f", f}, {"", ""}};
    for (const TCase& c : cases) {
      b.SetText(c.In);
      EXPECT_EQ(b.Text(), c.Out) << c.In;
    }
    b.Clear();
    EXPECT_EQ(b.Text(), "");
    // Nothing is trimmed or interpreted: " T" fails for its space, and "1" and "yes" are not taken
    // for true.
    for (const char* bad : {"X", "1", " T", "yes"}) {
      try {
        b.SetText(bad);
        // Reached only when SetText did not throw; without it an accepted bad value would pass
        // unnoticed.
        ADD_FAILURE() << bad << " was taken";
      } catch (const EValidationError& e) {
        EXPECT_EQ(e.Message(), QString("Błędna wartość ") + bad);
      }
    }
  }
}

TEST(SMSParamsTest, MessageKeepsWithinTheLimitOfItsAlphabet) {
  TSMSParams p;
  p.SetMsg("bez konfiguracji");
  EXPECT_EQ(p.Msg(), "") << "no configuration, no message";
  TFakeSMSConfig config;
  p.SetConfig(&config);
  p.SetMsg("");
  EXPECT_EQ(p.SMSCharsLeft(), 160);

  // With no extended character the limit is 160, so the last 40 of the 200 characters are cut.
  p.SetMsg(QString(200, 'a'));
  EXPECT_EQ(p.Msg(), QString(160, 'a'));
  EXPECT_FALSE(p.SMSExtended());
  EXPECT_EQ(p.SMSCharsLeft(), 0);

  // The extended character counts at once: with 69 plain characters before
  // it, it is the 70th and the limit is 70 from then on.
  p.SetMsg(QString(69, 'a') + u'ą' + "bcd");
  EXPECT_EQ(p.Msg(), QString(69, 'a') + u'ą');
  EXPECT_TRUE(p.SMSExtended());
  EXPECT_EQ(p.SMSCharsLeft(), 0);

  // Past 70 plain characters an extended one no longer fits and is skipped;
  // the text stays in the 160 alphabet.
  p.SetMsg(QString(100, 'a') + u'ą' + "b");
  EXPECT_EQ(p.Msg(), QString(100, 'a') + "b");
  EXPECT_FALSE(p.SMSExtended());

  // A two-character sign that does not fit is skipped, the next one tried.
  p.SetMsg(QString(69, 'a') + u'€' + "z");
  EXPECT_EQ(p.Msg(), QString(69, 'a') + "z");
  p.SetMsg(QString(68, 'a') + u'€');
  EXPECT_EQ(p.SMSCharsLeft(), 0);

  p.SetMsg("ząb");
  EXPECT_EQ(p.SlugifyMsg(), "zab");
  // Three characters off the limit of 70: the count follows the message with its "ą", not the
  // plain text that SlugifyMsg returns.
  EXPECT_EQ(p.SMSCharsLeft(), 67);

  TSMSParams copy;
  copy.SetConfig(p.Config());
  // Checked first because a null pointer would also differ from p.Config() and satisfy the next
  // line.
  ASSERT_NE(copy.Config(), nullptr);
  EXPECT_NE(copy.Config(), p.Config()) << "the parameters keep a copy of their own";
  copy.SetConfig(nullptr);
  EXPECT_EQ(copy.Config(), nullptr);
}

// The base name is slugged while the extension keeps its case. Only the last dot starts an
// extension, so "(v2).tar.gz" becomes "v2tar.gz". A name without an extension keeps its
// underscore, and a directory that already ends in a slash gets no second one.
TEST(SendFileParamsTest, ServerNameAndPath) {
  struct TCase {
    const char* File;
    const char* Dir;
    const char* Name;
    const char* Path;
  } cases[] = {
      {"Plan Zajęć 2025.CSV", "mail/2025", "plan-zajec-2025.CSV", "mail/2025/plan-zajec-2025.CSV"},
      {"raport.txt", "docs/", "raport.txt", "docs/raport.txt"},
      {"Łódź - wyniki (v2).tar.gz", "x", "lodz-wyniki-v2tar.gz", "x/lodz-wyniki-v2tar.gz"},
      {"bez_rozszerzenia", "d", "bez_rozszerzenia", "d/bez_rozszerzenia"},
  };
  for (const TCase& c : cases) {
    TSendFileParams p{c.File, "", c.Dir, 0, {}};
    EXPECT_EQ(p.ServerFileName(), QString(c.Name)) << c.File;
    EXPECT_EQ(p.ServerPath(), QString(c.Path)) << c.File;
  }
}

TEST(StudentsShared, SlugsListsAndInConditions) {
  EXPECT_EQ(Slugify("  Zażółć GĘŚLĄ jaźń!  "), "zazolc-gesla-jazn");
  EXPECT_EQ(Slugify("a - b--c"), "a-b-c");
  EXPECT_EQ(Slugify("???"), "");

  // Separators inside quotes or brackets do not split; items are trimmed but keep their quotes and
  // brackets.
  EXPECT_EQ(SplitValueList("a, \"b, c\", (d, e), f"), (QStringList{"a", "\"b, c\"", "(d, e)", "f"}));
  EXPECT_EQ(SplitValueList(""), QStringList());
  EXPECT_EQ(SplitValueList("x;(y;z)", ';'), (QStringList{"x", "(y;z)"}));

  // With no earlier condition there is neither an "and" nor a bracket.
  EXPECT_EQ(SQLInCondition("", "ID", {1, 2, 3}), "ID in (1,2,3)");
  // The earlier condition is bracketed, so an "or" inside it cannot bind across the added "and".
  EXPECT_EQ(SQLInCondition("WHO = 1", "ID", {4}, true), "(WHO = 1) and ID not in (4)");
  // An empty list cannot be written as "in ()", which is not valid SQL, so a comparison with -999
  // stands in for it.
  EXPECT_EQ(SQLInCondition("WHO = 1", "ID", {}), "(WHO = 1) and ID = -999");
  EXPECT_EQ(SQLInCondition("WHO = 1", "ID", {}, true), "(WHO = 1) and not ID = -999");
  QList<int> many;
  // The values run from 0 to 1300, one more than a list may hold, so 1300 ends up alone in the
  // second list.
  for (int i = 0; i < 1301; ++i) many << i;
  const QString split = SQLInCondition("", "ID", many);
  EXPECT_EQ(split.count(" in ("), 2) << "no IN list above 1300 values";
  // The outer bracket keeps the two lists together when another condition is joined with "and".
  EXPECT_TRUE(split.startsWith("(ID in (0,") && split.endsWith(") or ID in (1300))")) << split.toStdString();
}

TEST(MailParamsTest, RecipientsEmails) {
  TMailParams m;
  for (const char* e : {"a@x.pl", "", "c@x.pl", "d@x.pl"}) {
    auto u = std::make_unique<TGenericUser>(1, 1);
    u->Descriptor.Email = e;
    // The list owns its users, so each one is moved in.
    m.Recipients.push_back(std::move(u));
  }
  EXPECT_EQ(m.GetRecipientsEmails(";", -1), "a@x.pl;c@x.pl;d@x.pl");
  // The limit counts recipients, not printed addresses: the blank second one uses up a place and
  // only the first address is left. A limit of -1 takes everybody.
  EXPECT_EQ(m.GetRecipientsEmails(";", 2), "a@x.pl");
  m.ClearRecipients();
  EXPECT_EQ(m.GetRecipientsEmails(";", -1), "");

  TMoveCoursesAPParams mc;
  mc.CoursesID = {7, 8, 12};
  EXPECT_EQ(mc.GetCourseIDSerialized(), "7,8,12");
  TPolonExportParams polon;
  polon.DateFrom = EncodeDate(2025, 3, 4);
  EXPECT_EQ(polon.PositiveDate(), "2025-03-04");
  polon.DateFrom = TDateTime(-1);
  // A negative date gives an empty text instead of a day before the calendar's zero.
  EXPECT_EQ(polon.PositiveDate(), "");
}
