/*
 * Checks the functions that cut, search, replace, trim, split and join text, and those that fill a
 * format from a list of arguments or write a file. Plain calls are rows of a name, a lambda and an
 * expected result, which RunCases goes through. Functions that change an argument are called
 * directly, so that the returned value and the changed variable can both be compared. Positions
 * count from 1, and 0 means not found. The format test collects message boxes in a
 * TRecordedMessages, and the file tests write below a TempDir.
 */
#include "foundation/text/LibStrings.h"
#include "tests/foundation/text/QStringPrint.h"

#include "platform/core/Classes.h"
#include "platform/core/SysUtils.h"
#include "tests/foundation/link/MessageRecorder.h"
#include "tests/support/TestEnv.h"

#include <QFile>

#include <gtest/gtest.h>

#include <functional>

namespace {

using S = QString;

// One call and the result it must give.
template <typename T>
struct CallCase {
  const char* what;
  // Held as a function, so the call runs inside the loop, under the trace of its own row, and not
  // while the table is being built.
  std::function<T()> call;
  T expected;
};

template <typename T>
void RunCases(const std::vector<CallCase<T>>& ACases) {
  for (const CallCase<T>& c : ACases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.call(), c.expected);
  }
}

// A braced list gives the template nothing to deduce T from, so these two wrappers fix the type
// and let a test pass its rows directly.
void RunTextCases(const std::vector<CallCase<QString>>& ACases) { RunCases(ACases); }
void RunIntCases(const std::vector<CallCase<int>>& ACases) { RunCases(ACases); }

}  // namespace

TEST(LibStringsSubstrings, CutAndChoose) {
  // A negative count for StrLeft or StrRight says how many characters to drop from the far end, so
  // -1 on abc gives ab or bc. MidStrOrAll first clamps the index to the text, then returns the
  // whole text if the count is negative or the part would run past the end: three characters from
  // position 5 of abcdef do not fit, so abcdef comes back. Abbreviate keeps one character less
  // than its limit and adds three dots, so limit 4 gives abc..., which is longer than the limit.
  RunTextCases({
      {"StrLeft 2", [] { return StrLeft("abc", 2); }, "ab"},
      {"StrLeft past the end", [] { return StrLeft("abc", 9); }, "abc"},
      {"StrLeft -1 drops the last", [] { return StrLeft("abc", -1); }, "ab"},
      {"StrLeft -5 drops everything", [] { return StrLeft("abc", -5); }, ""},
      {"StrRight 5 is the whole text", [] { return StrRight("abc", 5); }, "abc"},
      {"StrRight 2", [] { return StrRight("abc", 2); }, "bc"},
      {"StrRight -1 drops the first", [] { return StrRight("abc", -1); }, "bc"},
      {"StrRight -3 drops everything", [] { return StrRight("abc", -3); }, ""},
      {"MidStrOrAll inside", [] { return MidStrOrAll("abcdef", 2, 3); }, "bcd"},
      {"MidStrOrAll running past the end", [] { return MidStrOrAll("abcdef", 5, 3); }, "abcdef"},
      {"MidStrOrAll negative count", [] { return MidStrOrAll("abcdef", 2, -1); }, "abcdef"},
      {"MidStrOrAll index clamped to 1", [] { return MidStrOrAll("abcdef", -4, 2); }, "ab"},
      {"MidStrOrAll index clamped to the end", [] { return MidStrOrAll("abcdef", 99, 1); }, "f"},
      {"DropRight", [] { return DropRight("abcdef", 2); }, "abcd"},
      {"DropRight more than the length", [] { return DropRight("ab", 5); }, ""},
      {"Abbreviate long", [] { return Abbreviate("abcdef", 4); }, "abc..."},
      {"Abbreviate short", [] { return Abbreviate("abcd", 4); }, "abcd"},
      {"ShortenWith suffix", [] { return ShortenWith("abcdefghij", 8, " ~ "); }, "abcdef~"},
      {"ShortenWith short text loses one character", [] { return ShortenWith("abcd", 4); }, "abc"},
      {"ShortenWith 3 and no suffix", [] { return ShortenWith("abcdef", 3); }, "ab"},
      {"IfThenStr", [] { return IfThenStr(false, "a", "b"); }, "b"},
      {"TrimOrDefault blank", [] { return TrimOrDefault(" \t ", "x"); }, "x"},
      {"TrimOrDefault trims", [] { return TrimOrDefault(" a ", "x"); }, "a"},
  });
  QString target;
  EXPECT_EQ(TrimInto("  q \r\n", target), "q");
  EXPECT_EQ(target, "q");
}

TEST(LibStringsSearch, PositionsAndCounts) {
  // Occurrences do not overlap: aa is found in aaaa at 1 and 3, so a third one gives 0, and
  // PosNthBack counts the same two from the end. CountStrOutsideQuotes counts the parts and not
  // the separators: a;b gives 2, while an empty text gives 0. Quotes protect a separator of one
  // character, but {#} splits inside them too, hence 3.
  RunIntCases({
      {"PosFrom below 1 starts at 1", [] { return PosFrom("abab", "b", -3); }, 2},
      {"PosFrom after the first", [] { return PosFrom("abab", "b", 3); }, 4},
      {"PosFrom past the end", [] { return PosFrom("abab", "b", 9); }, 0},
      {"PosNth without overlap", [] { return PosNth("aaaa", "aa", 2); }, 3},
      {"PosNth fewer occurrences", [] { return PosNth("aaaa", "aa", 3); }, 0},
      {"PosNth 0", [] { return PosNth("aaaa", "a", 0); }, 0},
      {"PosNthBack last", [] { return PosNthBack("aaaa", "aa", 1); }, 3},
      {"PosNthBack second from the end", [] { return PosNthBack("aaaa", "aa", 2); }, 1},
      {"PosNthBack too many", [] { return PosNthBack("aaaa", "aa", 3); }, 0},
      {"PosNthBack of x,y,z", [] { return PosNthBack("x,y,z", ",", 2); }, 2},
      {"CountStr", [] { return CountStr("abcabcab", "ab"); }, 3},
      {"CountStr case significant", [] { return CountStr("ABab", "ab"); }, 1},
      {"CountStr empty pattern", [] { return CountStr("abc", ""); }, 0},
      {"CountStrOutsideQuotes empty", [] { return CountStrOutsideQuotes("", ";"); }, 0},
      {"CountStrOutsideQuotes plain", [] { return CountStrOutsideQuotes("a;b", ";"); }, 2},
      {"CountStrOutsideQuotes quoted", [] { return CountStrOutsideQuotes("a;\"b;c\"", ";"); }, 2},
      {"CountStrOutsideQuotes long separator ignores quotes",
       [] { return CountStrOutsideQuotes("a{#}\"b{#}\"", "{#}"); }, 3},
  });
  // Neither call can give -1, so the comparisons below prove that the variables were written.
  int p = -1, l = -1;
  EXPECT_EQ(PosStore("c", "abc", p), 3);
  EXPECT_EQ(p, 3);
  EXPECT_EQ(LengthStore("żółw", l), 4);
  EXPECT_EQ(l, 4);
}

TEST(LibStringsSearch, Comparisons) {
  EXPECT_TRUE(ContainsTextNoCase("Zażółć Gęślą", "GĘŚL"));
  EXPECT_FALSE(ContainsTextCase("Zażółć", "ŻÓŁ"));
  EXPECT_FALSE(ContainsTextNoCase("abc", ""));
  // The prefix comes first here, while ContainsTextNoCase above takes the text first. Swapping the
  // two arguments compiles and gives wrong answers.
  EXPECT_TRUE(StartsTextNoCase("łó", "ŁÓDŹ"));
  EXPECT_FALSE(StartsTextNoCase("abcd", "abc"));
  EXPECT_TRUE(EqualNoCase("Abc-1", "aBC-1"));
  // ContainsTextNoCase and StartsTextNoCase do fold Polish letters, so EqualNoCase cannot simply
  // be exchanged for them.
  EXPECT_FALSE(EqualNoCase("ą", "Ą")) << "only ASCII letters are folded";
  EXPECT_TRUE(AllCharsIn("", "x"));
  EXPECT_TRUE(AllCharsIn("1201", "012"));
  EXPECT_FALSE(AllCharsIn("123", "012"));
  EXPECT_TRUE(IsIdentText("a-b.c_9Z"));
  EXPECT_FALSE(IsIdentText("a b"));
  EXPECT_FALSE(IsIdentText("ą"));
  // Items match as a whole, ignoring case and the quotes around them, even two layers of quotes as
  // in the next line; ab therefore does not match a or b.
  EXPECT_TRUE(ListsIntersect("a,'B',c", "x,\"b\"", ","));
  EXPECT_TRUE(ListsIntersect("\"'q'\"", "Q", ","));
  EXPECT_FALSE(ListsIntersect("a,b", "c,ab", ","));
}

TEST(LibStringsReplace, ReplacingAndRemoving) {
  // Argument order varies: ReplaceAll and ReplaceChar take old, new, text, but ReplaceExact takes
  // the text first. Inserted text is not searched again, so replacing a by aa in aaa ends after
  // six letters. PadLeftText adds whole copies while they fit: 7 padded with ab to 4 stops at ab7,
  // since another copy would make five characters. A text longer than the width is cut to it,
  // unless the pad is empty. RemoveControlChars keeps the line breaks when it removes, and with
  // false puts a blank for each character it replaces.
  RunTextCases({
      {"ReplaceAll NULL case significant", [] { return ReplaceAll("null", "", "NULL", false); }, "NULL"},
      {"ReplaceAll whole text", [] { return ReplaceAll("null", "", "null", false); }, ""},
      {"ReplaceAll ignoring case", [] { return ReplaceAll("ab", "x", "aBcAB", true); }, "xcx"},
      {"ReplaceAll Polish letters ignoring case", [] { return ReplaceAll("ż", "z", "Żaba żuk", true); }, "zaba zuk"},
      {"ReplaceAll empty old", [] { return ReplaceAll("", "x", "abc", true); }, "abc"},
      {"ReplaceExact one pass", [] { return ReplaceExact("aaa", "a", "aa"); }, "aaaaaa"},
      {"ReplaceChar", [] { return ReplaceChar(u',', u'.', "1,5,6"); }, "1.5.6"},
      {"ReplaceIfEqual equal", [] { return ReplaceIfEqual(" NULL ", "null", "-"); }, "-"},
      {"ReplaceIfEqual other", [] { return ReplaceIfEqual(" x ", "null", "-"); }, "x"},
      {"RemoveChars", [] { return RemoveChars("a-b_c", "-_"); }, "abc"},
      {"RemoveChar", [] { return RemoveChar("a.b.c", u'.'); }, "abc"},
      {"RemoveLineBreaks", [] { return RemoveLineBreaks("a\r\nb\nc\r"); }, "abc"},
      {"RemoveControlChars removes", [] { return RemoveControlChars(S("a\tb\r\n\x01"), true); }, "ab\r\n"},
      {"RemoveControlChars blanks", [] { return RemoveControlChars(S("a\tb\x1f"), false); }, "a b "},
      {"KeepLowerAlnumDash", [] { return KeepLowerAlnumDash("Ab-c 9_ż"); }, "b-c9"},
      {"RemoveTextNoCase", [] { return RemoveTextNoCase(" Pan ŁUKASZ ", "łukasz", true); }, "Pan"},
      {"RemoveTextNoCase absent", [] { return RemoveTextNoCase(" a ", "b", true); }, " a "},
      {"RemoveLeadingText all", [] { return RemoveLeadingText("ababx", "ab"); }, "x"},
      {"RemoveLeadingText once", [] { return RemoveLeadingText("ababx", "ab", 1); }, "abx"},
      {"RemoveLeadingText empty prefix", [] { return RemoveLeadingText("abc", ""); }, "abc"},
      {"RemoveTrailingText case significant", [] { return RemoveTrailingText("x,,", ","); }, "x"},
      {"RemoveTrailingText other case", [] { return RemoveTrailingText("xAB", "ab"); }, "xAB"},
      {"PadLeftText whole copies only", [] { return PadLeftText("7", "ab", 4); }, "ab7"},
      {"PadLeftText zeros", [] { return PadLeftText("7", "0", 3); }, "007"},
      {"PadLeftText longer text is cut", [] { return PadLeftText("12345", "0", 3); }, "123"},
      {"PadLeftText empty pad", [] { return PadLeftText("12345", "", 3); }, "12345"},
      {"PrependTimes", [] { return PrependTimes("x", "ab", 2); }, "ababx"},
      {"EnsureSuffix adds", [] { return EnsureSuffix("C:\\dir", "\\"); }, "C:\\dir\\"},
      {"EnsureSuffix ignoring case", [] { return EnsureSuffix("plik.TXT", ".txt"); }, "plik.TXT"},
      {"RemoveZeroTime", [] { return RemoveZeroTime("2024-01-05 00:00:00.0"); }, "2024-01-05 "},
  });
  QString v = "null";
  AssignIfEqual(v, "NULL", "");
  EXPECT_EQ(v, "");
  // The result is the same zero time that RemoveZeroTime cuts off in the last row above.
  EXPECT_EQ(MakeZeroTimeText("hh:nn:ss"), "00:00:00.0");
}

TEST(LibStringsTrimming, AtACharacter) {
  // TrimLeftChar takes the character off both ends, TrimRightChar off the right end only.
  // StripEnclosingChar removes one pair per call, and a lone character is no pair. With its flag
  // false the blanks stay, so the quotes in " 'a' " are not at the ends and nothing is removed.
  // RemoveTrailingChar drops one character unless told to drop all, and then it also passes over
  // the blanks between them.
  RunTextCases({
      {"TrimLeftChar both ends with blanks", [] { return TrimLeftChar(" ,a,b , ", u','); }, "a,b"},
      {"TrimLeftChar without blanks", [] { return TrimLeftChar(",,a,", u',', false); }, "a"},
      {"TrimRightChar", [] { return TrimRightChar(",a, ,", u','); }, ",a"},
      {"StripEnclosingChar one pair", [] { return StripEnclosingChar(" ''a'' ", u'\''); }, "'a'"},
      {"StripEnclosingChar lone char", [] { return StripEnclosingChar("'", u'\''); }, "'"},
      {"StripEnclosingChar untrimmed", [] { return StripEnclosingChar(" 'a' ", u'\'', false); }, " 'a' "},
      {"RemoveTrailingChar one", [] { return RemoveTrailingChar("a;;", u';'); }, "a;"},
      {"RemoveTrailingChar all", [] { return RemoveTrailingChar("a; ; ", u';', true); }, "a"},
      {"TrimLeftLineBreaks", [] { return TrimLeftLineBreaks("\r\n a \n"); }, "a"},
      {"TrimRightLineBreaks only breaks", [] { return TrimRightLineBreaks(" a \r\n\n", false); }, " a "},
      {"TrimRightLineBreaks with blanks", [] { return TrimRightLineBreaks(" a \r\n \n", true); }, " a"},
      {"DeleteToChar", [] { return DeleteToChar(" k = v ", u'='); }, "v"},
      {"DeleteToChar absent", [] { return DeleteToChar(" kv ", u'=', false); }, " kv "},
      {"DeleteFromChar", [] { return DeleteFromChar(" k = v ", u'='); }, "k"},
      {"DeleteFromLastChar", [] { return DeleteFromLastChar("a.b.c", u'.'); }, "a.b"},
      {"DeleteFromLastChar absent", [] { return DeleteFromLastChar("abc", u'.'); }, "abc"},
  });
  QString s = "  ab ; cd ; ";
  // The returned piece loses its leading blanks but keeps the trailing one, while the rest left in
  // s is trimmed at both ends.
  EXPECT_EQ(CutToChar(s, u';'), "ab ");
  EXPECT_EQ(s, "cd ;");
  // When the character is absent, CutToChar returns nothing and leaves the text as it was, whereas
  // CutToken below returns the whole text and empties it. A loop that runs until the text is empty
  // therefore ends with CutToken but not with CutToChar.
  EXPECT_EQ(CutToChar(s, u'#'), "");
  EXPECT_EQ(s, "cd ;");

  QString t = "a{#}b{#}";
  EXPECT_EQ(CutToken(t, "{#}"), "a");
  EXPECT_EQ(t, "b{#}");
  EXPECT_EQ(CutToken(t, "|"), "b{#}");
  EXPECT_EQ(t, "");

  QString d = " abcdef ";
  // The text is trimmed before the deletion, so position 2 is b: abcdef loses bcd and leaves aef.
  // Deleting first would have left def.
  EXPECT_EQ(DeleteTrim(d, 2, 3), "aef");
  EXPECT_EQ(d, "aef");
  QString e = "abc";
  EXPECT_EQ(DeleteTrim(e, 9, 3), "abc");
}

TEST(LibStringsItems, TokensFromBothEnds) {
  // Token numbers start at 1, and a number outside the text gives an empty string, which a caller
  // cannot tell from an empty token. A separator at the end makes one more empty token, so
  // TokenFromRight finds b of "a,b," at 2. In GetTokenOutsideQuotes the kind of quote that opened
  // must also close, so the apostrophe in "d,'e" is plain text, and the quotes stay in the result.
  // AppendDelimited adds the delimiter to a text that is not empty, even if it already ends with
  // one.
  RunTextCases({
      {"GetToken 3 empty", [] { return GetToken("a,b,,c", ",", 3); }, ""},
      {"GetToken 4", [] { return GetToken("a,b,,c", ",", 4); }, "c"},
      {"GetToken 5 past the end", [] { return GetToken("a,b,,c", ",", 5); }, ""},
      {"GetToken without separator", [] { return GetToken("abc", ",", 1); }, "abc"},
      {"GetToken 0", [] { return GetToken("abc", ",", 0); }, ""},
      {"GetToken long separator", [] { return GetToken("a{#}bb{#}c", "{#}", 2); }, "bb"},
      {"TokenFromRight 1", [] { return TokenFromRight("a{#}b{#}c", "{#}", 1); }, "c"},
      {"TokenFromRight 2", [] { return TokenFromRight("a{#}b{#}c", "{#}", 2); }, "b"},
      {"TokenFromRight 3", [] { return TokenFromRight("a{#}b{#}c", "{#}", 3); }, "a"},
      {"TokenFromRight 4", [] { return TokenFromRight("a{#}b{#}c", "{#}", 4); }, ""},
      {"TokenFromRight trailing separator", [] { return TokenFromRight("a,b,", ",", 1); }, ""},
      {"TokenFromRight before trailing separator", [] { return TokenFromRight("a,b,", ",", 2); }, "b"},
      {"GetTokenOutsideQuotes", [] { return GetTokenOutsideQuotes("a,'b,c',\"d,'e\",f", u',', 3); }, "\"d,'e\""},
      {"GetTokenOutsideQuotes last", [] { return GetTokenOutsideQuotes("a,'b,c',\"d,'e\",f", u',', 4); }, "f"},
      {"GetTokenOutsideQuotes too few", [] { return GetTokenOutsideQuotes("a,b", u',', 3); }, ""},
      {"ReplaceToken last", [] { return ReplaceToken("a{#}b{#}c", "***", "{#}", 3); }, "a{#}b{#}***"},
      {"ReplaceToken middle", [] { return ReplaceToken("a{#}b{#}c", "***", "{#}", 2); }, "a{#}***{#}c"},
      {"ReplaceToken first", [] { return ReplaceToken("a{#}b", "", "{#}", 1); }, "{#}b"},
      {"ReplaceToken too few", [] { return ReplaceToken("a{#}b{#}c", "***", "{#}", 4); }, "a{#}b{#}c"},
      {"AppendDelimited to empty", [] { return AppendDelimited("", "x", ","); }, "x"},
      {"AppendDelimited empty item", [] { return AppendDelimited("a", "", ","); }, "a,"},
      {"AppendDelimited after a delimiter", [] { return AppendDelimited("a,", "b", ","); }, "a,,b"},
      {"AppendDelimited plain", [] { return AppendDelimited("a;b", "c", ";"); }, "a;b;c"},
  });
  EXPECT_EQ(TokenAsInt("10,x,30", 3), 30);
  EXPECT_EQ(TokenAsInt("10,x,30", 2, -1), -1);
}

TEST(LibStringsItems, DistinctItems) {
  struct Case {
    const char* what;
    QString text;
    bool trim, aggregates;
    QString sep, expected;
  } cases[] = {
      {"repeats dropped", "A, B, A", true, true, ",", "A,B"},
      {"case ignored", "a;A;b", true, false, ";", "a;b"},
      {"aggregates kept", "SUM (X),SUM(X),max(y),MAX (y)", true, true, ",", "SUM (X),SUM(X),max(y),MAX (y)"},
      {"aggregates not kept", "SUM(X),sum(x)", true, false, ",", "SUM(X)"},
      {"line breaks cut", "a\r\nb,a", true, false, ",", "a,b"},
      {"separator any case", "xANDyandx", false, false, "and", "xandy"},
      {"untrimmed items differ", " a,a", false, false, ",", " a,a"},
      {"empty separator leaves the text", "a,a", true, false, "", "a,a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QString s = c.text;
    // The text is rewritten in place. The first spelling and the order of first appearance are
    // kept, so a;A;b becomes a;b. A line break divides items too, and the result is joined with
    // the separator as passed: xANDyandx comes out as xandy.
    DistinctItems(s, c.trim, c.aggregates, c.sep);
    EXPECT_EQ(s, c.expected);
  }
}

TEST(LibStringsItems, SplitToArray) {
  struct Case {
    QString sep, text;
    // 0 means no limit. A positive limit ends the split and drops what remains, so 2 gives a and b
    // without c, and a negative one gives an empty list.
    int max;
    QStringList expected;
  } cases[] = {
      {",", "a,b,c", 0, {"a", "b", "c"}},
      {",", "a,b,c", 2, {"a", "b"}},
      {",", "a,b,", 0, {"a", "b", ""}},
      {"{#}", "{#}x", 0, {"", "x"}},
      {",", "", 0, {}},
      {",", "a,b", -1, {}},
      {"", "a,b", 0, {"a,b"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE((c.text + " / " + c.sep).toStdString());
    EXPECT_EQ(SplitToArray(c.sep, c.text, c.max), c.expected);
  }
  EXPECT_EQ(JoinStrings({"a", "b"}, ", "), "a, b");
  EXPECT_EQ(JoinStrings({}, ", "), "");
}

TEST(LibStringsFormat, FormatStrArrayPlaceholders) {
  struct Case {
    const char* what;
    // Arguments are numbered from 0, and a plain %s takes the one after the last used: in "%1:s
    // %s" the second placeholder takes argument 2. Bad input does not raise; it gives an empty
    // text and one error box.
    QString format;
    QStringList args;
    QString expected;
    QStringList boxes;
  } cases[] = {
      {"in order", "%s and %s", {"a", "b"}, "a and b", {}},
      {"numbered", "%1:s before %0:s", {"a", "b"}, "b before a", {}},
      {"after a number the count goes on", "%1:s %s", {"a", "b", "c"}, "b c", {}},
      {"two digits", "<%10:s>", {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "ten"}, "<ten>", {}},
      {"percent inside an argument stays", "%s|%s", {"%s", "x"}, "%s|x", {}},
      {"no placeholder", "plain", {}, "plain", {}},
      {"wrong character", "x %d", {"a"}, "",
       {"(FormatStrArray) Błędny format. Po znaku \"%\" jest błędny znak: d"}},
      {"percent at the end", "x %", {"a"}, "", {"(FormatStrArray) Błędny format. Po znaku \"%\" jest błędny znak: "}},
      {"too few arguments", "%s %s", {"a"}, "", {"(FormatStrArray) Numer argumentu przekracza długość tablicy !"}},
      {"number out of range", "%3:s", {"a"}, "", {"(FormatStrArray) Numer argumentu przekracza długość tablicy !"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Made anew for each row, so that only the boxes of this call are compared.
    TRecordedMessages boxes;
    EXPECT_EQ(FormatStrArray(c.format, c.args), c.expected);
    EXPECT_EQ(boxes->Of("error"), c.boxes);
    // The total is compared as well, so a box of any other kind also fails the row.
    EXPECT_EQ(boxes->Boxes().size(), c.boxes.size());
  }
}

TEST(LibStringsFormat, Copy1) {
  EXPECT_EQ(Copy_1("12:s rest", 1, "s"), "12:");
  // The copy stops before whichever finish character comes first in the text, here the semicolon,
  // although the comma is listed first. Without a match it runs to the end.
  EXPECT_EQ(Copy_1("abc;def,ghi", 2, ",;"), "bc");
  EXPECT_EQ(Copy_1("abc", 2, "x"), "bc");
  EXPECT_EQ(Copy_1("abc", 9, "x"), "");
  try {
    Copy_1("abc", 1, "");
    FAIL() << "no error for an empty finish list";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "(Copy_1) Podaj co najmniej 1 znak w tablicy finishChars !");
  }
}

TEST(LibStringsItems, SplitIntoLists) {
  TStringList list;
  // Separators inside parentheses or quotes do not split, and the parts keep their blanks and
  // quotes.
  SplitOutsideQuotes("a, f(b,c), 'd,e'", u',', list);
  EXPECT_EQ(list.ToQStringList(), QStringList({"a", " f(b,c)", " 'd,e'"}));
  // With 4 the list is filled with empty lines until index 4 exists, so three parts become five
  // lines.
  SplitOutsideQuotes("a, f(b,c), 'd,e'", u',', list, 4);
  EXPECT_EQ(list.ToQStringList(), QStringList({"a", " f(b,c)", " 'd,e'", "", ""}));
  SplitOutsideQuotes("f(a,(b,c)),')',d", u',', list);
  EXPECT_EQ(list.ToQStringList(), QStringList({"f(a,(b,c))", "')'", "d"}));
  SplitOutsideQuotes("f(')'),x", u',', list);
  EXPECT_EQ(list.ToQStringList(), QStringList({"f(')'),x"}))
      << "inside parentheses a quote is plain text, so the quote after ')' opens";
  // A closing parenthesis without an opening one must not upset the nesting count, or the comma
  // after a would no longer split. The empty part after the last comma is dropped, unlike in
  // SplitToArray and SplitByText.
  SplitOutsideQuotes(")a,b,", u',', list);
  EXPECT_EQ(list.ToQStringList(), QStringList({")a", "b"}));
  SplitOutsideQuotes("'open,quote", u',', list);
  EXPECT_EQ(list.ToQStringList(), QStringList({"'open,quote"}));

  struct Case {
    QString text, sep;
    QStringList expected;
  } cases[] = {
      {"{#}a{#}{#}b{#}", "{#}", {"", "a", "", "b", ""}},
      {"abc", "{#}", {"abc"}},
      {"", "{#}", {}},
      {"a,b", "", {"a,b"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    // The list still holds the lines of the step before, so each row also requires SplitByText to
    // clear it, even for an empty text.
    SplitByText(c.text, c.sep, list);
    EXPECT_EQ(list.ToQStringList(), c.expected);
  }
}

TEST(LibStringsItems, FindDuplicates) {
  TStringList list;
  list.SetText("b\r\nNowak Jan\r\nA\r\nnowak jan\r\na\r\nc\r\nA\r\nb");
  QString text = "old";
  EXPECT_TRUE(FindDuplicates(list, text));
  // Each repeated line is named once, ignoring case, in sorted order: A, a and A give one A, and c
  // occurs once and is left out. Nowak Jan is quoted because it contains a blank.
  EXPECT_EQ(text, "A,b,\"Nowak Jan\"");

  list.SetText("x\r\ny");
  EXPECT_FALSE(FindDuplicates(list, text));
  // The earlier result has to be cleared when nothing repeats, or the caller would read stale
  // names.
  EXPECT_EQ(text, "");
}

TEST(LibStringsFiles, SaveTextToFileWritesAnsiLines) {
  TempDir dir;
  const QString long90 = QString(45, u'a') + u' ' + QString(44, u'b');  // 90 characters, a blank at 46
  const QString noBlank = QString(170, u'x');
  struct Case {
    const char* what;
    // A wrapped line holds at most 80 characters here. In long90 the break goes before the blank
    // at 46, which then starts the second line; the 170 letters without a blank become lines of
    // 80, 80 and 10. The last line gets its CR LF as well, but a text that already ends with one
    // does not get a second.
    QString text;
    bool wrap;
    QString sep;
    QByteArray expected;
  } cases[] = {
      {"separator marks lines", "zażółć|gęślą", false, "|", "za\xBF\xF3\xB3\xE6\r\ng\xEA\x9Cl\xB9\r\n"},
      {"line breaks kept", "a\nb\r\n", false, "", "a\r\nb\r\n"},
      {"break at the last blank", long90, true, "",
       QByteArray(45, 'a') + "\r\n " + QByteArray(44, 'b') + "\r\n"},
      {"break after 80 without a blank", noBlank, true, "",
       QByteArray(80, 'x') + "\r\n" + QByteArray(80, 'x') + "\r\n" + QByteArray(10, 'x') + "\r\n"},
      {"no wrap", noBlank, false, "", QByteArray(170, 'x') + "\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // All rows write to the same name, so each also requires the old content to be replaced: the
    // last row writes 172 bytes over 176, and a leftover tail would show.
    const QString name = dir.File("out.txt");
    SaveTextToFile(c.text, name, c.wrap, c.sep);
    QFile file(name);
    // Opened without the text flag, so the CR LF pairs are read just as they were written. ASSERT
    // ends the test here, since reading a file that did not open would only add a misleading
    // failure.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), c.expected);
  }
}

TEST(LibStringsFiles, SaveTextToFileReportsFailure) {
  TempDir dir;
  // Missing folders are not created on the way; the caller has to make them first.
  EXPECT_THROW(SaveTextToFile("x", dir.File("missing/folder/out.txt")), EFCreateError);
  EXPECT_THROW(SaveTextToFile("x", dir.Path()), EFCreateError) << "a folder is not a file";
}
