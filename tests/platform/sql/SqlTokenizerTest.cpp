/*
 * Checks the SQL tokenizer and the helpers built on its view of a text, mostly for both Firebird
 * and PostgreSQL. A table compares token kinds, texts and bracket depths, written out as one line
 * by Describe. The remaining tests cover strict and lenient reading of broken text, changing text
 * outside quotes and comments, splitting a list at its top-level commas, and joining tokens back
 * into text without their comments.
 */
#include <gtest/gtest.h>

#include <vector>

#include "tests/platform/sql/QStringPrint.h"

#include "platform/sql/SqlTokenizer.h"

namespace {

constexpr auto FB = TSqlDialect::sdFirebird;
constexpr auto PG = TSqlDialect::sdPostgreSQL;

// The token texts with a kind letter: W word, N quoted name, S string, # number,
// P parameter, Y symbol, C comment; words followed by their depth.
QString Describe(const QString& AText, TSqlDialect ADialect) {
  QStringList out;
  for (const TSqlToken& t : TSqlTokenizer::Tokenize(AText, ADialect)) {
    // The token kind is the index into this string, so its letters must follow the order of the
    // TSqlTokenKind values; a kind added or moved there needs the same change here.
    static const char kinds[] = "WNS#PYC";
    out << QStringLiteral("%1:%2%3")
               .arg(QChar(kinds[int(t.Kind)]))
               .arg(AText.mid(t.Pos, t.Len))
               .arg(t.Kind == TSqlTokenKind::tkWord ? QStringLiteral("@%1").arg(t.Depth) : QString());
  }
  return out.join(u' ');
}

// Name is used as the test name, so it must be unique in the table and made of letters and digits.
struct TokenCase {
  const char* Name;
  TSqlDialect Dialect;
  const char* Text;
  const char* Expected;
};

class TokenizerTable : public ::testing::TestWithParam<TokenCase> {};

TEST_P(TokenizerTable, Tokens) {
  const TokenCase& c = GetParam();
  EXPECT_EQ(Describe(QString::fromUtf8(c.Text), c.Dialect), QString::fromUtf8(c.Expected));
}

INSTANTIATE_TEST_SUITE_P(
    Lexing, TokenizerTable,
    ::testing::Values(
        TokenCase{"DoubledApostrophe", FB, "a='O''Neil' b", "W:a@0 Y:= S:'O''Neil' W:b@0"},
        TokenCase{"QuotedNameWithQuote", FB, "\"My \"\"x\"\" col\" , y", "N:\"My \"\"x\"\" col\" Y:, W:y@0"},
        TokenCase{"LineAndBlockComments", FB, "a -- from\n/* where */ b", "W:a@0 C:-- from C:/* where */ W:b@0"},
        TokenCase{"DepthOfWords", FB, "f(a, (b)) c", "W:f@0 Y:( W:a@1 Y:, Y:( W:b@2 Y:) Y:) W:c@0"},
        TokenCase{"FirebirdSystemNames", FB, "RDB$FIELDS.RDB$FIELD_NAME", "W:RDB$FIELDS@0 Y:. W:RDB$FIELD_NAME@0"},
        TokenCase{"FirebirdQQuote", FB, "q'{it's}' x", "S:q'{it's}' W:x@0"},
        TokenCase{"PostgresEscapeString", PG, "E'a\\'b' x", "S:E'a\\'b' W:x@0"},
        TokenCase{"PostgresDollarQuote", PG, "$q$ it's $q$ $$x$$ $1", "S:$q$ it's $q$ S:$$x$$ P:$1"},
        TokenCase{"PostgresNestedComment", PG, "/* a /* b */ c */ d", "C:/* a /* b */ c */ W:d@0"},
        TokenCase{"FirebirdCommentsDoNotNest", FB, "/* a /* b */ c", "C:/* a /* b */ W:c@0"},
        TokenCase{"CastAndParams", PG, "x::text = :name and y = ?", "W:x@0 Y:: Y:: W:text@0 Y:= P::name W:and@0 W:y@0 Y:= P:?"},
        TokenCase{"SquareBrackets", PG, "array[a, b] c", "W:array@0 Y:[ W:a@1 Y:, W:b@1 Y:] W:c@0"},
        TokenCase{"Numbers", FB, "1.5e3 .5 10", "#:1.5e3 #:.5 #:10"},
        TokenCase{"PolishLetters", FB, "zażółć='Łódź'", "W:zażółć@0 Y:= S:'Łódź'"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(SqlTokenizer, StrictModeRefusesBrokenText) {
  // One text for each way to be broken: a literal, a quoted name, a comment and a dollar quote
  // left open, and a bracket missing on either side.
  const char* broken[] = {"a = 'open", "\"name", "/* open", "f(a", "a)", "$x$ open"};
  for (const char* text : broken)
    EXPECT_THROW(TSqlTokenizer::Tokenize(QString::fromUtf8(text), PG, true), ESqlSplitError) << text;
  // The lenient mode lets the last piece run to the end.
  const auto tokens = TSqlTokenizer::Tokenize(QStringLiteral("a = 'open"), FB, false);
  ASSERT_EQ(tokens.size(), 3);
  EXPECT_EQ(tokens[2].Kind, TSqlTokenKind::tkString);
  // The text is 9 characters long, so the open literal reaches exactly to its end and not beyond.
  EXPECT_EQ(tokens[2].End(), 9);
}

TEST(SqlTokenizer, TransformOutsideQuotesKeepsLiteralsAndNames) {
  // Upper-casing makes it visible which parts were passed to the function and which were left as
  // they stood.
  auto upper = [](const QString& s) { return s.toUpper(); };
  EXPECT_EQ(SqlTransformOutsideQuotes(QStringLiteral("name = 'O''Neil' and \"Mixed\" -- note\n or ż"), FB, upper),
            QStringLiteral("NAME = 'O''Neil' AND \"Mixed\" -- note\n OR Ż"));
  EXPECT_EQ(SqlTransformOutsideQuotes(QStringLiteral("a = 'open"), FB, upper), QStringLiteral("A = 'open"));
  EXPECT_EQ(SqlTransformOutsideQuotes(QString(), FB, upper), QString());
  // Texts with nothing quoted (a minus, a slash, a star alone), and the
  // first character of each kind that opens something, on both dialects.
  const struct {
    // A lone minus, slash or star must not be taken for the start of a comment: "a - -b" has two
    // minus signs but no "--", so its b is still changed.
    const char* Text;
    const char* Expected;
  } cases[] = {
      {"a.id, b-c / d * e", "A.ID, B-C / D * E"},
      {"a - -b", "A - -B"},
      {"a --b\nc", "A --b\nC"},
      {"a /*b*/ c", "A /*b*/ C"},
      {"x = \"Mixed\" y", "X = \"Mixed\" Y"},
      {"x = 'a' y", "X = 'a' Y"},
  };
  for (const auto& c : cases)
    for (TSqlDialect d : {FB, PG})
      EXPECT_EQ(SqlTransformOutsideQuotes(QString::fromUtf8(c.Text), d, upper), QString::fromUtf8(c.Expected))
          << c.Text;
  // The dollar-quoted literal keeps its lower-case x, while the parameter $1 opens no quote and
  // the text around it is still changed.
  EXPECT_EQ(SqlTransformOutsideQuotes(QStringLiteral("a = $t$x$t$ or b = $1"), PG, upper),
            QStringLiteral("A = $t$x$t$ OR B = $1"));
}

// Plain lists split at every comma; a comma inside brackets, a literal, a
// quoted name or a comment belongs to its item.
TEST(SqlTokenizer, SplitTopLevelByCommas) {
  // Empty items are kept, so "a,,b," gives four items with the last one empty, but a text of
  // blanks gives none. Items are trimmed, and a stray closing bracket as in "a), b" does not stop
  // later commas from splitting.
  const struct {
    const char* Text;
    std::vector<const char*> Items;
  } cases[] = {
      {"ID, NAME ,CODE", {"ID", "NAME", "CODE"}},
      {"a,,b,", {"a", "", "b", ""}},
      {",a", {"", "a"}},
      {"   ", {}},
      {"MAX(a, b), c", {"MAX(a, b)", "c"}},
      {"'x,y', b", {"'x,y'", "b"}},
      {"\"A,B\", c", {"\"A,B\"", "c"}},
      {"a -- x, y\n, b", {"a -- x, y", "b"}},
      {"a /* x, y */, b", {"a /* x, y */", "b"}},
      {"a), b", {"a)", "b"}},
  };
  for (const auto& c : cases)
    for (TSqlDialect d : {FB, PG}) {
      QStringList expected;
      for (const char* item : c.Items) expected << QString::fromUtf8(item);
      EXPECT_EQ(SqlSplitTopLevel(QString::fromUtf8(c.Text), d, u','), expected) << c.Text;
    }
}

TEST(SqlTokenizer, TokensTextBlanksComments) {
  const QString sql = QStringLiteral("a -- hide\n, b /* x */ c");
  const auto tokens = TSqlTokenizer::Tokenize(sql, FB);
  EXPECT_EQ(SqlTokensText(sql, tokens, 0, tokens.size()), QStringLiteral("a  \n, b   c"));
}

}  // namespace
