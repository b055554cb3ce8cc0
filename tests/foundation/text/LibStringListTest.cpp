/*
 * Checks how TStringListEx cleans items as they enter, splits and joins delimited text, finds SQL
 * fields and counts references, and how three free routines read field and delimited lists.
 * Cleaning depends on two switches held by the list, AutoTrim and AutoCutNull, so a test that
 * needs raw items turns them off before it fills the list. The table tests build a fresh list for
 * each row, while the others reuse one list, where contents and switches carry over from step to
 * step. Results are compared as whole QStringLists.
 */
#include "foundation/text/LibStringList.h"
#include "foundation/text/LibStrings.h"
#include "tests/foundation/text/QStringPrint.h"

#include "tests/foundation/link/MessageRecorder.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <QFile>

namespace {

QStringList Items(const TStrings& AList) { return AList.ToQStringList(); }

}  // namespace

// The switches work together. With AutoTrim on, only an item that is wholly null, in either case
// and quoted or not, becomes empty. With it off, the four letters are cut out wherever they stand,
// so "Annullment" turns into "Anment" and " null " leaves its two blanks.
TEST(TStringListEx, NormalisesWhatEnters) {
  struct Case {
    const char* what;
    bool trim, cutNull;
    QString item, stored;
  } cases[] = {
      {"quoted with blanks", true, true, "  'abc'  ", "abc"},
      {"blanks inside quotes trimmed", true, true, "' abc '", "abc"},
      {"lone quote", true, true, "'", "'"},
      {"NULL", true, true, "NULL", ""},
      {"null in quotes", true, true, " 'null' ", ""},
      {"word containing null kept under AutoTrim", true, true, "Annullment", "Annullment"},
      {"null cut out without AutoTrim", false, true, "Annullment", "Anment"},
      {"blanks around null stay without AutoTrim", false, true, " null ", "  "},
      {"no switches", false, false, " 'null' ", " 'null' "},
      {"only one pair of quotes", true, false, "''x''", "'x'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TStringListEx list;
    list.SetAutoTrim(c.trim);
    list.SetAutoCutNull(c.cutNull);
    // The same text goes in by three routes, which must all store the same result; the switches
    // come first because cleaning happens on entry.
    list.Add(c.item);
    list.Insert(0, c.item);
    list.AddObject(c.item, nullptr);
    EXPECT_EQ(Items(list), QStringList({c.stored, c.stored, c.stored}));
  }
}

TEST(TStringListEx, EveryBaseRouteNormalises) {
  TStringListEx list;
  list.SetText(" 'a' \r\nNULL\r\n b ");
  EXPECT_EQ(Items(list), QStringList({"a", "", "b"}));
  list.SetCommaText("'x',null");
  EXPECT_EQ(Items(list), QStringList({"x", ""}));

  TempDir dir;
  QFile file(dir.File("in.txt"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // Byte B3 is the Polish letter ł in Windows-1250 and is not valid UTF-8 by itself, so a wrong
  // decoding shows up at once.
  file.write(" '\xB3' \r\nnull\r\n");
  file.close();
  list.LoadFromFile(file.fileName());
  EXPECT_EQ(Items(list), QStringList({"\u0142", ""})) << "the file is read in Windows-1250";

  TStringList plain;
  plain.Add(" 'q' ");
  list.AddStrings(plain);
  EXPECT_EQ(list.Last(), "q");
  list.SetStrings(0, " raw ");
  EXPECT_EQ(list.First(), " raw ") << "writing in place does not normalise";
}

TEST(TStringListEx, SwitchingOnAppliesToPresentItems) {
  TStringListEx list;
  list.SetAutoTrim(false);
  list.SetAutoCutNull(false);
  list.Add(" a ");
  list.Add(" NULL ");
  list.Add(" annul ");
  // Switching on rewrites the items already stored, and switching off again does not bring the
  // blanks back. AutoCutNull then empties "NULL" but leaves "annul", which has no "null" in it.
  list.SetAutoTrim(true);
  EXPECT_EQ(Items(list), QStringList({"a", "NULL", "annul"}));
  list.SetAutoTrim(false);
  list.SetAutoCutNull(true);
  EXPECT_EQ(Items(list), QStringList({"a", "", "annul"}));
}

// Both kinds of quote shield a comma, but only the outer apostrophes are removed; double quotes
// stay in the item. A blank rest after the last separator adds nothing, while an empty middle item
// is kept. An apostrophe inside double quotes opens nothing, so "O'Brien, J" stays whole.
TEST(TStringListEx, CommaTexts) {
  struct Case {
    const char* what;
    QString text;
    QChar comma;
    QStringList expected;
  } cases[] = {
      {"quotes of both kinds", "a, 'b,c' ,\"d,e\",", u',', {"a", "b,c", "\"d,e\""}},
      {"empty middle item", "a,,b", u',', {"a", "", "b"}},
      {"empty text", "", u',', {}},
      {"blank rest", "a, ", u',', {"a"}},
      {"other separator", "x;'y;z';", u';', {"x", "y;z"}},
      {"apostrophe inside double quotes", "\"O'Brien, J\",k", u',', {"\"O'Brien, J\"", "k"}},
      {"doubled quote toggles twice", "'a''b,c',d", u',', {"a''b,c", "d"}},
      {"unbalanced quote keeps the rest", "a,'b,c", u',', {"a", "'b,c"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TStringListEx list;
    // Filling replaces the contents, so this item must be gone from each result, even for an empty
    // text.
    list.Add("old");
    list.FillFromCommaText(c.text, c.comma);
    EXPECT_EQ(Items(list), c.expected);
  }
  // The false turns AutoCutNull off before the text is split, which is why "null" survives;
  // AutoTrim stays on. The new list starts with no references counted.
  auto made = TStringListEx::CreateFromCommaText("a,null", false);
  EXPECT_EQ(Items(*made), QStringList({"a", "null"}));
  EXPECT_TRUE(made->AutoTrim());
  EXPECT_FALSE(made->AutoCutNull());
  EXPECT_EQ(made->RefCount(), 0);

  TStringListEx two;
  two.Add("a");
  two.Add("b");
  EXPECT_EQ(two.CommaTextQuoted(), "\"a\",\"b\"");
  two.SetQuoteChar(u'\'');
  two.Add("it\"s");
  EXPECT_EQ(two.CommaTextQuoted(), "'a','b','it\"s'");
  EXPECT_EQ(TStringListEx().CommaTextQuoted(), "");
}

// A comma splits only outside brackets and quotes. In "A),B" the closing bracket without a partner
// must not stop the split at the comma after it.
TEST(TStringListEx, SQLFields) {
  struct Case {
    QString text;
    QStringList expected;
  } cases[] = {
      {"F(A,B),C", {"F(A,B)", "C"}},
      {"A),B", {"A)", "B"}},
      {" S.ID , COALESCE(S.NAME, '-') AS N", {"S.ID", "COALESCE(S.NAME, '-') AS N"}},
      {"'a,b' AS LIT, X", {"'a,b' AS LIT", "X"}},
      {"\"Odd,Name\", Y", {"\"Odd,Name\"", "Y"}},
      {"CAST(')' AS VARCHAR(5)),Z", {"CAST(')' AS VARCHAR(5))", "Z"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    TStringListEx list;
    list.FillFromSQLFields(c.text);
    EXPECT_EQ(Items(list), c.expected);
  }
}

// The first matching item wins, compared without regard to case and after the order suffix is
// dropped. An item with AS answers to its expression and to its alias, so "T.CITY" and "TOWN" both
// give 6.
TEST(TStringListEx, SQLFieldIndexOf) {
  TStringListEx list;
  list.SetText("ID\r\nNAME\r\nS.NAME\r\nX AS NAME\r\nCOUNT(*)\r\nCNT\r\nT.CITY AS TOWN");
  struct Case {
    QString field, alias;
    int expected;
  } cases[] = {
      {"NAME", "", 1},
      {"S.NAME DESC", "S.", 1},
      {"name nulls first", "", 1},
      {"COUNT(*) AS CNT", "", 4},
      {"CNT", "", 5},
      {"TOWN", "", 6},
      {"T.CITY", "", 6},
      {"MISSING", "", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field.toStdString());
    EXPECT_EQ(list.SQLFieldIndexOf(c.field, c.alias), c.expected);
  }
  // In the list above, "S.NAME DESC" stops at the plain NAME in position 1. Here the aliased and
  // the prefixed item each stand alone, to show that they match too.
  TStringListEx one;
  one.Add("X AS NAME");
  EXPECT_EQ(one.SQLFieldIndexOf("S.NAME DESC", "S."), 0);
  one.Clear();
  one.Add("S.NAME");
  EXPECT_EQ(one.SQLFieldIndexOf("S.NAME DESC", "S."), 0);
}

TEST(TStringListEx, Builders) {
  TStringListEx list;
  list.SetText("a=1\r\nb\r\nc=3=x");
  EXPECT_EQ(list.NamesDelimited(";"), "a;b;c");
  // An item without "=" counts as its own value, and only the first "=" separates, so "c=3=x"
  // gives "3=x". The token call splits at each "=" instead and gives "3", with an empty place for
  // "b".
  EXPECT_EQ(list.ValuesDelimited(";"), "1;b;3=x");
  EXPECT_EQ(list.TokenListDelimited("=", 2, ","), "1,,3");
  EXPECT_EQ(list.IndexesFrom(5, ","), "5,6,7");
  EXPECT_EQ(TStringListEx().IndexesFrom(5, ","), "");
  EXPECT_EQ(TStringListEx().NamesDelimited(","), "");
  EXPECT_EQ(list.PartialMatch("  B"), 1);
  EXPECT_EQ(list.PartialMatch(""), 0);
  EXPECT_EQ(list.PartialMatch("z"), -1);
}

TEST(TStringListEx, DeleteName) {
  struct Case {
    QString name;
    int deleted;
    QStringList left;
  } cases[] = {
      {"a", 2, {"", "=x", "  =y", "b=2", " "}},
      {" A ", 2, {"", "=x", "  =y", "b=2", " "}},
      {"", 2, {"A = 1", "a=3", "  =y", "b=2", " "}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name.toStdString());
    TStringListEx list;
    // Needed so that "  =y" and " " keep their blanks. An empty name deletes "" and "=x" but not
    // these two, although blanks around a name that has letters are ignored: "a" deletes "A = 1".
    list.SetAutoTrim(false);
    for (const char* item : {"A = 1", "", "a=3", "=x", "  =y", "b=2", " "}) list.Add(item);
    EXPECT_EQ(list.DeleteName(c.name), c.deleted);
    EXPECT_EQ(Items(list), c.left);
  }
}

TEST(TStringListEx, ItemEditors) {
  TStringListEx list;
  EXPECT_EQ(list.AddNamesAndValues("A, B ,C", "1,'x,y'"), 0);
  // A name left without a value still gets its "=", and the quotes that shield the comma in 'x,y'
  // stay in the value.
  EXPECT_EQ(Items(list), QStringList({"A=1", "B ='x,y'", "C="}));

  list.Clear();
  list.SetText("k = 'v' \r\nplain\r\nq=  ");
  // An item without "=" is taken as a value with an empty name, so "plain" becomes "=plain".
  list.SymTrimValues(u'\'');
  EXPECT_EQ(Items(list), QStringList({"k =v", "=plain", "q="}));

  list.Clear();
  list.SetAutoTrim(false);
  list.SetText("a=it''s\r\nb=''\r\nc= ''''");
  // Each doubled apostrophe becomes one, so four become two, but a value of just two is left as it
  // is.
  list.FixDoubleQuote();
  EXPECT_EQ(Items(list), QStringList({"a=it's", "b=''", "c=''"}));

  list.Clear();
  list.SetText("a,b\r\n\"c,d\"\r\ne\r\n\"");
  list.AddQuoteWhenComma();
  EXPECT_EQ(Items(list), QStringList({"\"a,b\"", "\"c,d\"", "e", "\""}));

  list.Clear();
  // AutoTrim is still off here, so AutoCutNull would cut "Null" out of both items on entry and
  // leave StrReplace nothing to find.
  list.SetAutoCutNull(false);
  list.SetText("Null value\r\nNULLABLE");
  list.StrReplace("null", "-");
  EXPECT_EQ(Items(list), QStringList({"- value", "-ABLE"}));

  EXPECT_TRUE(list.DeleteFirst());
  EXPECT_TRUE(list.DeleteLast());
  // On an empty list the deletes return false, First gives empty text, and SetFirst and SetLast
  // add no item.
  EXPECT_FALSE(list.DeleteFirst());
  EXPECT_FALSE(list.DeleteLast());
  EXPECT_EQ(list.First(), "");
  list.SetFirst("x");
  list.SetLast("x");
  EXPECT_TRUE(list.IsEmpty());
}

TEST(TStringListEx, ReferenceCounting) {
  TRecordedMessages boxes;
  {
    TStringListExRef first(new TStringListEx);
    EXPECT_EQ(first->RefCount(), 1);
    {
      TStringListExRef second = first;
      EXPECT_EQ(second->RefCount(), 2);
      second->Add("a");
    }
    EXPECT_EQ(first->RefCount(), 1);
    EXPECT_EQ(first->First(), "a");
  }  // freed with its last reference (the leak checker sees the rest)
  EXPECT_TRUE(boxes->Calls.empty());
  {
    TStringListEx owned;
    // This reference is never released, so the list leaves its scope with a count of 1 and its
    // destruction must report the error.
    owned._AddRef();
  }
  EXPECT_EQ(boxes->Boxes(), QStringList({"error: TStringListEx.BeforeDestruction -> Invalid pointer"}));
}

TEST(StringListRoutines, IndexOfFieldName) {
  TStringList list;
  // Set only to show a side effect: the search leaves the caller's list case-insensitive.
  list.SetCaseSensitive(true);
  list.SetText("ID\r\n NAME \r\nT.CITY\r\nzip");
  struct Case {
    QString name;
    int expected;
  } cases[] = {
      {"id", 0}, {" ID ", 0}, {"S.NAME", 1}, {"city", 2}, {"X.ZIP", 3}, {"T.MISSING", -1}, {"", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name.toStdString());
    EXPECT_EQ(IndexOfFieldName(list, c.name), c.expected);
  }
  EXPECT_FALSE(list.CaseSensitive());
}

// By default blanks around items and letter case are ignored, Polish letters included. The third
// argument controls the trimming and the fourth the case, and the separator may be longer than one
// character.
TEST(StringListRoutines, InDelimitedListAndOrderSuffixes) {
  EXPECT_TRUE(InDelimitedList("a, Łódź ,c", "łÓDŹ"));
  EXPECT_FALSE(InDelimitedList("a, b", "b", false));
  EXPECT_TRUE(InDelimitedList("a{$}b", "B", true, false, "{$}"));
  EXPECT_FALSE(InDelimitedList("", "x"));

  // Suffixes go from each comma-separated part, and only as whole words: DESCRIPTION and LASTNAME
  // stay intact, and "first" without "nulls" before it is no suffix.
  struct Case {
    QString text, expected;
  } cases[] = {
      {"NAME DESC NULLS FIRST", "NAME"}, {"a asc, b desc nulls last", "a, b"}, {"X NULLS LAST", "X"},
      {"DESCRIPTION", "DESCRIPTION"},    {"T.LASTNAME ASC", "T.LASTNAME"},     {"x first", "x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    EXPECT_EQ(RemoveOrderSuffixes(c.text), c.expected);
  }
}
