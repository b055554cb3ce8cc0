/*
 * Exercises TStringList in memory and through files: lookup and name=value access, sorting with
 * duplicates, conversion to and from separated text, attached objects, change events and
 * encodings. Tests fill a list through ListOf, act on it and compare its contents through Items,
 * which copies them into a QStringList. Two helper types make hidden behaviour visible: TCounted
 * counts destructions, and TUpperList marks the items that pass through the virtual Add and
 * Insert. Each list is local to its test, so no state passes from one test to the next, and the
 * file tests write to a temporary folder.
 */
#include "platform/core/Classes.h"

#include <gtest/gtest.h>

#include "tests/platform/core/FileBytes.h"
#include "tests/support/TestEnv.h"

namespace {

QStringList Items(const TStrings& AList) { return AList.ToQStringList(); }

// Replaces the items but leaves the list's settings alone. Fill before calling SetSorted when the
// given order matters. The pointer returned is the list passed in, not a new one to be freed.
TStringList* ListOf(TStringList& AList, const QStringList& AItems) {
  AList.Clear();
  AList.AddStrings(AItems);
  return &AList;
}

// Counts its destructions.
struct TCounted : TObject {
  // The counter is held by reference, so it must outlive each object, including those a list frees
  // in its own destructor.
  explicit TCounted(int& ACounter) : FCounter(ACounter) {}
  ~TCounted() override { ++FCounter; }
  int& FCounter;
};

// A descendant that sees every item through Add and Insert.
class TUpperList : public TStringList {
public:
  // Marks the route an item took: a text still in lower case did not come through Add or Insert.
  int Add(const QString& S) override { return TStringList::Add(S.toUpper()); }
  void Insert(int AIndex, const QString& S) override { TStringList::Insert(AIndex, S.toUpper()); }
};

}  // namespace

TEST(StringList, SearchIgnoresCaseInPolish) {
  TStringList l;
  ListOf(l, {"Żółw", "abc", "ŁÓDŹ=miasto", "x=1", "x=2", "noname"});
  EXPECT_EQ(l.IndexOf("ŻÓŁW"), 0);
  EXPECT_EQ(l.IndexOf("ABC"), 1);
  // Case is ignored but accents are not, so the plain letters do not find the accented word.
  EXPECT_EQ(l.IndexOf("zolw"), -1);
  // Neither a beginning of an item nor a longer text counts as a match.
  EXPECT_EQ(l.IndexOf("AB"), -1);
  EXPECT_EQ(l.IndexOf("ABCD"), -1);
  l.SetCaseSensitive(true);
  EXPECT_EQ(l.IndexOf("abc"), 1);
  EXPECT_EQ(l.IndexOf("ABC"), -1);
  l.SetCaseSensitive(false);
  EXPECT_EQ(l.IndexOfName("łódź"), 2);
  // An item without a separator has no name, not even its whole text.
  EXPECT_EQ(l.IndexOfName("noname"), -1);
  EXPECT_EQ(l.Values("ŁóDź"), QStringLiteral("miasto"));
  EXPECT_EQ(l.Values("X"), QStringLiteral("1"));  // the first of two
  EXPECT_EQ(l.Values("missing"), QString());
  EXPECT_EQ(l.Names(2), QStringLiteral("ŁÓDŹ"));
  EXPECT_EQ(l.Names(5), QString());
  EXPECT_EQ(l.ValueFromIndex(3), QStringLiteral("1"));
  EXPECT_EQ(l.ValueFromIndex(5), QString());
  // An index out of range gives an empty text here, while Get raises for one.
  EXPECT_EQ(l.ValueFromIndex(-1), QString());
  // Switched once more after lookups of both kinds: the answer has to follow the current setting,
  // not what an earlier lookup left behind.
  l.SetCaseSensitive(true);
  EXPECT_EQ(l.IndexOf("ABC"), -1);
  EXPECT_EQ(l.IndexOf("abc"), 1);
}

TEST(StringList, SettingValues) {
  TStringList l;
  ListOf(l, {"a=1", "b=2=3", "c"});
  // The name is found without regard to case, but the item is rewritten with the caller's
  // spelling, so a=1 becomes A=10. A name that is not there is added at the end.
  l.SetValues("A", "10");
  l.SetValues("new", "x");
  EXPECT_EQ(Items(l), QStringList({"A=10", "b=2=3", "c", "new=x"}));
  // Only the first separator splits an item; later ones belong to the value.
  EXPECT_EQ(l.Values("b"), QStringLiteral("2=3"));
  // Setting an empty value removes the item, so the ones after it move up: index 1 below is c.
  l.SetValues("b", "");
  EXPECT_EQ(Items(l), QStringList({"A=10", "c", "new=x"}));
  l.SetValueFromIndex(0, "11");
  l.SetValueFromIndex(1, "v");  // no name: "=v"
  EXPECT_EQ(Items(l), QStringList({"A=11", "=v", "new=x"}));
  l.SetValueFromIndex(2, "");
  EXPECT_EQ(Items(l), QStringList({"A=11", "=v"}));
  l.SetNameValueSeparator(u':');
  l.Add("k:v=w");
  // With the colon as separator the equals sign is ordinary text of the value.
  EXPECT_EQ(l.Values("K"), QStringLiteral("v=w"));
}

// PutText gives what Put of the text's copy gives, in the item's own buffer
// or not: a copy taken before keeps its value, every put is one change.
TEST(StringList, PutTextIsPutOfTheTextsCopy) {
  TStringList l;
  ListOf(l, {"a long first value", "", "x"});
  int changes = 0, changing = 0;
  l.OnChange = [&](TObject*) { ++changes; };
  l.OnChanging = [&](TObject*) { ++changing; };
  // QString copies share their buffer until one is written to. Writing in place while this copy
  // exists would change it too, so the first PutText must leave the old buffer alone.
  const QString kept = l[0];  // shares the item's buffer
  const QString text = QStringLiteral("[short]");
  // The view covers the five characters between the brackets and has no terminator after them, so
  // the text has to be taken by its length.
  l.PutText(0, QStringView(text).mid(1, 5));
  EXPECT_EQ(l[0], QStringLiteral("short"));
  EXPECT_EQ(kept, QStringLiteral("a long first value"));
  l.PutText(0, u"tiny");  // now the item's buffer alone
  EXPECT_EQ(l[0], QStringLiteral("tiny"));
  l.PutText(0, u"a value longer than any the item held before");
  EXPECT_EQ(l[0], QStringLiteral("a value longer than any the item held before"));
  l.PutText(1, u"");
  EXPECT_TRUE(l[1].isEmpty());
  EXPECT_FALSE(l[1].isNull());
  l.PutText(2, QStringView());
  EXPECT_TRUE(l[2].isEmpty());
  // Three puts to item 0 and one each to items 1 and 2. Filling the list is not counted, as the
  // handlers were attached later.
  EXPECT_EQ(changes, 5);
  EXPECT_EQ(changing, 5);
  EXPECT_THROW(l.PutText(3, u"out"), EStringListError);
  l.SetSorted(true);
  // In a sorted list the text decides the position, so overwriting an item in place is refused.
  EXPECT_THROW(l.PutText(0, u"z"), EStringListError);
}

TEST(StringList, SortedAndDuplicates) {
  struct {
    TDuplicates Dup;
    QStringList Expected;
    bool Raises;
  } cases[] = {
      {TDuplicates::dupIgnore, {"a", "B", "ć", "d", "Ż"}, false},
      {TDuplicates::dupAccept, {"a", "b", "B", "ć", "d", "Ż"}, false},
      {TDuplicates::dupError, {"a", "B", "ć", "d", "Ż"}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.Dup));
    TStringList l;
    l.SetDuplicates(c.Dup);
    l.SetSorted(true);
    for (const char* s : {"d", "Ż", "B", "a", "ć"}) l.Add(QString::fromUtf8(s));
    if (c.Raises) EXPECT_THROW(l.Add("b"), EStringListError);
    else EXPECT_EQ(l.Add("b"), 1);
    EXPECT_EQ(Items(l), c.Expected);
    int index = -1;
    EXPECT_TRUE(l.Find("C", index) == false);
    // When nothing is found, index is where the text would have to be inserted: after a and B that
    // is 2, after a, b and B it is 3.
    EXPECT_EQ(index, c.Dup == TDuplicates::dupAccept ? 3 : 2);
    EXPECT_TRUE(l.Find("ż", index));
    EXPECT_EQ(l.IndexOf("ż"), l.Count() - 1);
    // A position chosen by the caller could break the sorted order, so Insert and SetStrings raise
    // until sorting is switched off.
    EXPECT_THROW(l.Insert(0, "x"), EStringListError);
    EXPECT_THROW(l.SetStrings(0, "x"), EStringListError);
  }
  // Sorting a filled list, then case sensitivity re-sorts it.
  TStringList l;
  ListOf(l, {"b", "B", "a", "A"});
  l.SetSorted(true);
  EXPECT_EQ(Items(l), QStringList({"a", "A", "b", "B"}));  // equal ignoring case: order kept
  l.SetCaseSensitive(true);
  EXPECT_EQ(Items(l), QStringList({"a", "A", "b", "B"}));
  EXPECT_EQ(l.IndexOf("B"), 3);
  l.SetSorted(false);
  l.Insert(0, "z");
  EXPECT_EQ(l[0], QStringLiteral("z"));
}

TEST(StringList, SortAndCustomSort) {
  TStringList l;
  ListOf(l, {"żaba", "Zenon", "10", "9", "ćma", "czas", "_x", "Ala"});
  l.Sort();
  // The order is that of text, not of numbers, so 10 precedes 9, and ć comes right after c instead
  // of after z.
  EXPECT_EQ(Items(l), QStringList({"_x", "10", "9", "Ala", "czas", "ćma", "Zenon", "żaba"}));
  // The callback receives two indexes, not texts. Items of equal length keep the order of the
  // previous sort: _x stays before 10, and czas before żaba.
  l.CustomSort([](const TStringList& AList, int A, int B) {
    return int(AList[A].size()) - int(AList[B].size());
  });
  EXPECT_EQ(Items(l), QStringList({"9", "_x", "10", "Ala", "ćma", "czas", "żaba", "Zenon"}));
}

TEST(StringList, CommaAndDelimitedTextOut) {
  // A blank, a control character, the delimiter or a quote makes an item quoted, and inner quotes
  // are doubled. In strict mode a blank no longer does, so a b stays bare while c;d is quoted. A
  // single empty item is written as two quotes, since an empty text already means an empty list.
  // CommaText ignores both settings.
  struct {
    QStringList Items;
    QChar Delimiter;
    bool Strict;
    QString Delimited, Comma;
  } cases[] = {
      {{"a", "b"}, u',', false, "a,b", "a,b"},
      {{"a b", "c\"d", "", "e,f", "ż"}, u',', false, "\"a b\",\"c\"\"d\",,\"e,f\",ż", "\"a b\",\"c\"\"d\",,\"e,f\",ż"},
      {{""}, u',', false, "\"\"", "\"\""},
      {{}, u',', false, "", ""},
      {{" lead", "tab\t"}, u';', false, "\" lead\";\"tab\t\"", "\" lead\",\"tab\t\""},
      {{"a b", "c;d", "e,f"}, u';', true, "a b;\"c;d\";e,f", "\"a b\",c;d,\"e,f\""},
  };
  for (const auto& c : cases) {
    TStringList l;
    ListOf(l, c.Items);
    l.SetDelimiter(c.Delimiter);
    l.SetStrictDelimiter(c.Strict);
    EXPECT_EQ(l.DelimitedText(), c.Delimited) << c.Delimited.toStdString();
    EXPECT_EQ(l.CommaText(), c.Comma) << c.Comma.toStdString();
  }
}

TEST(StringList, CommaAndDelimitedTextIn) {
  // Outside strict mode blanks and the zero character separate items too, and a closing quote ends
  // its item, so "ab"cd gives ab and cd. A separator at the end adds an empty item, and an
  // unclosed quote runs to the end of the text. In strict mode only the delimiter separates, and
  // blanks around an item are kept.
  struct {
    QString Text;
    QChar Delimiter;
    bool Strict;
    QStringList Expected;
  } cases[] = {
      {"a,b", u',', false, {"a", "b"}},
      {"a b,c", u',', false, {"a", "b", "c"}},  // blanks separate too
      {"  \"a b\" , c  ", u',', false, {"a b", "c"}},
      {"a,,b", u',', false, {"a", "", "b"}},
      {"a,", u',', false, {"a", ""}},
      {",a", u',', false, {"", "a"}},
      {"\"a\"\"b\",\"c,d\"", u',', false, {"a\"b", "c,d"}},
      {"\"ab\"cd,e", u',', false, {"ab", "cd", "e"}},
      {"\"open", u',', false, {"open"}},
      {"\"\"", u',', false, {""}},
      {"", u',', false, {}},
      {"   ", u',', false, {}},
      {QString("a") + QChar(0) + "b", u',', false, {"a", "b"}},
      {"a b;c", u';', true, {"a b", "c"}},
      {" a ; b ", u';', true, {" a ", " b "}},
      {"a;;", u';', true, {"a", "", ""}},
      {"\"x;y\";z", u';', true, {"x;y", "z"}},
      {"a;b c", u';', false, {"a", "b", "c"}},
  };
  for (const auto& c : cases) {
    TStringList l;
    l.SetDelimiter(c.Delimiter);
    l.SetStrictDelimiter(c.Strict);
    // The text is split with the settings in force at the call, so the delimiter and the strict
    // flag are set first.
    l.SetDelimitedText(c.Text);
    EXPECT_EQ(Items(l), c.Expected) << c.Text.toStdString();
    if (c.Delimiter == u',' && !c.Strict) {
      TStringList m;
      m.SetCommaText(c.Text);
      EXPECT_EQ(Items(m), c.Expected) << c.Text.toStdString();
    }
  }
  // Whatever the items, the comma text reads back the same.
  TStringList l, back;
  // These items hold each character that needs care: outer blanks, a quote, a comma, a line break
  // and an empty text.
  ListOf(l, {" x ", "a\"b", "", "c,d", "e\r\nf", "'q'", "ż ó"});
  back.SetCommaText(l.CommaText());
  EXPECT_EQ(Items(back), Items(l));
}

TEST(StringList, LineText) {
  // A break ends a line and does not open a new one, so a final break adds no empty item. CR LF is
  // one break, but LF CR is two and gives two empty lines.
  struct {
    QString Text;
    QStringList Expected;
  } cases[] = {
      {"a\r\nb\nc\rd", {"a", "b", "c", "d"}},
      {"a\r\n", {"a"}},
      {"a\r\n\r\n", {"a", ""}},
      {"\r\n", {""}},
      {"\n\r", {"", ""}},
      {"", {}},
      {"last", {"last"}},
  };
  for (const auto& c : cases) {
    TStringList l;
    l.SetText(c.Text);
    EXPECT_EQ(Items(l), c.Expected) << c.Text.toStdString();
  }
  TStringList l;
  ListOf(l, {"a", "", "b"});
  // Each item is followed by a break, the last one too, which is why reading the text back gives
  // the same number of items.
  EXPECT_EQ(l.Text(), QStringLiteral("a\r\n\r\nb\r\n"));
  l.SetLineBreak("{|}");
  EXPECT_EQ(l.Text(), QStringLiteral("a{|}{|}b{|}"));
  l.SetText("x{|}y{|}z");
  // The line break set above is used for reading as well as for writing.
  EXPECT_EQ(Items(l), QStringList({"x", "y", "z"}));
}

TEST(StringList, ObjectsMovesAndOwnership) {
  int freed = 0;
  {
    // The list is created as owner of its objects. The block makes its destructor run before the
    // last count of freed is checked.
    TStringList l(true);
    auto* a = new TCounted(freed);
    auto* b = new TCounted(freed);
    l.AddObject("a", a);
    l.AddObject("b", b);
    l.AddObject("c", nullptr);
    // Exchange and Move carry the object along with its text and free nothing: a, b, c becomes c,
    // b, a and then a, c, b.
    l.Exchange(0, 2);
    EXPECT_EQ(Items(l), QStringList({"c", "b", "a"}));
    EXPECT_EQ(l.Objects(2), a);
    l.Move(2, 0);
    EXPECT_EQ(Items(l), QStringList({"a", "c", "b"}));
    EXPECT_EQ(l.Objects(0), a);
    EXPECT_EQ(l.IndexOfObject(b), 2);
    EXPECT_EQ(freed, 0);
    l.Delete(0);
    // Only the object of the deleted item is gone; b follows when the list ends, and the null
    // object of c is not counted.
    EXPECT_EQ(freed, 1);
  }
  EXPECT_EQ(freed, 2);

  // A dropped duplicate does not overwrite the present item's object.
  TStringList s;
  s.SetSorted(true);
  // IntToObject stores a number in the object slot. It is no real object, so a list holding one
  // must not own its objects.
  s.AddObject("k", IntToObject(7));
  EXPECT_EQ(s.AddObject("K", IntToObject(8)), 0);
  EXPECT_EQ(ObjectToInt(s.Objects(0)), 7);
  EXPECT_EQ(s.Count(), 1);

  TStringList e;
  ListOf(e, {"x"});
  EXPECT_THROW(e.Get(1), EStringListError);
  EXPECT_THROW(e.Delete(-1), EStringListError);
  EXPECT_THROW(e.Insert(2, "y"), EStringListError);
  EXPECT_THROW(e.Exchange(0, 1), EStringListError);
  EXPECT_THROW(e.Objects(3), EStringListError);
}

TEST(StringList, ChangeEventsWaitForEndUpdate) {
  TStringList l;
  int changes = 0, changing = 0;
  l.OnChange = [&](TObject* ASender) {
    EXPECT_EQ(ASender, &l);
    ++changes;
  };
  l.OnChanging = [&](TObject*) { ++changing; };
  l.Add("a");
  EXPECT_EQ(changes, 1);
  l.BeginUpdate();
  // Nested updates are counted. The inner EndUpdate reports nothing, and the outer one reports the
  // Add and the SetText together as a single change.
  l.BeginUpdate();
  l.Add("b");
  l.SetText("x\r\ny");
  l.EndUpdate();
  EXPECT_EQ(changes, 1);
  l.EndUpdate();
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(changing, 2);
  l.SetCommaText("p,q,r");  // one change for the whole text
  EXPECT_EQ(changes, 3);
  // The count stays at 0 instead of going negative, so a later BeginUpdate still holds events
  // back.
  l.EndUpdate();  // unbalanced: ignored
  EXPECT_EQ(l.UpdateCount(), 0);
}

TEST(StringList, EveryItemGoesThroughAddOrInsert) {
  TempDir dir;
  const QString file = dir.File("items.txt");
  WriteBytes(file, "file\r\n");
  TStringList source;
  ListOf(source, {"src"});

  TUpperList l;
  l.SetText("text");
  l.AddStrings(QStringList({"qlist"}));
  l.AddStrings(source);
  l.SetValues("val", "v");
  // The first three come from different methods and are all in upper case, which shows that each
  // of them calls the virtual Add.
  EXPECT_EQ(Items(l), QStringList({"TEXT", "QLIST", "SRC", "val=v"}));  // Put does not normalise
  l.SetCommaText("comma,\"two words\"");
  EXPECT_EQ(Items(l), QStringList({"COMMA", "TWO WORDS"}));
  l.LoadFromFile(file);
  EXPECT_EQ(Items(l), QStringList({"FILE"}));
  l.Assign(source);
  EXPECT_EQ(Items(l), QStringList({"SRC"}));
  l.InsertObject(0, "ins", nullptr);
  EXPECT_EQ(l[0], QStringLiteral("INS"));
}

TEST(StringList, AssignCopiesItemsAndSettings) {
  TStringList a, b;
  ListOf(a, {"z", "y"});
  a.AddObject("x", IntToObject(3));
  a.SetDelimiter(u';');
  a.SetQuoteChar(u'\'');
  a.SetNameValueSeparator(u':');
  a.SetCaseSensitive(true);
  // Sorting z, y, x moves x to the front, and its object has to move with it: the 3 is expected at
  // index 0 of the copy.
  a.SetSorted(true);
  b.Add("old");
  b.Assign(a);
  EXPECT_EQ(Items(b), QStringList({"x", "y", "z"}));
  EXPECT_EQ(ObjectToInt(b.Objects(0)), 3);
  EXPECT_TRUE(b.Sorted());
  EXPECT_TRUE(b.CaseSensitive());
  EXPECT_EQ(b.Delimiter(), u';');
  EXPECT_EQ(b.QuoteChar(), u'\'');
  EXPECT_EQ(b.NameValueSeparator(), u':');
  EXPECT_TRUE(b.Equals(a));
  // Assigning a list to itself must not clear the items it is about to copy.
  b.Assign(b);
  EXPECT_EQ(b.Count(), 3);
}

TEST(StringList, AssignTextsIsAssignFromANewListOfThem) {
  // A sorted, case-sensitive list with objects and its own separators
  // becomes what Assign from a new list of the texts makes of it.
  const auto shaped = [](TStringList& L) {
    // The number attached below is not an object that could be deleted when the list is refilled.
    L.SetOwnsObjects(false);
    ListOf(L, {"b", "a"});
    L.AddObject("c", IntToObject(7));
    L.SetDelimiter(u';');
    L.SetQuoteChar(u'\'');
    L.SetNameValueSeparator(u':');
    L.SetCaseSensitive(true);
    L.SetSorted(true);
  };
  TStringList viaAssign, viaTexts, fresh;
  shaped(viaAssign);
  shaped(viaTexts);
  const QStringList texts = {"z", "", "y", "z"};
  ListOf(fresh, {"z", "", "y", "z"});
  viaAssign.Assign(fresh);
  viaTexts.AssignTexts(texts);
  for (const TStringList* l : {&viaAssign, &viaTexts}) {
    // The texts are unsorted and hold z twice, so they survive only if sorting is reset before
    // they are added; a list still sorted would reorder them and drop the second z.
    EXPECT_EQ(Items(*l), texts);
    EXPECT_EQ(l->Objects(0), nullptr);
    EXPECT_FALSE(l->Sorted());
    EXPECT_FALSE(l->CaseSensitive());
    EXPECT_EQ(l->Duplicates(), TDuplicates::dupIgnore);
    EXPECT_EQ(l->Delimiter(), u',');
    EXPECT_EQ(l->QuoteChar(), u'"');
    EXPECT_EQ(l->NameValueSeparator(), u'=');
  }
  viaTexts.AssignTexts({});
  EXPECT_EQ(viaTexts.Count(), 0);
}

TEST(StringList, FilesInTheAnsiCodePage) {
  TempDir dir;
  const QString file = dir.File("lista.txt");
  TStringList l;
  ListOf(l, {"Zażółć gęślą jaźń", "€ i 中"});
  l.SaveToFile(file);
  // Each Polish letter takes one byte and € is 80, but 中 has no place in the code page and is
  // written as a question mark, which loading cannot undo.
  EXPECT_EQ(ReadBytes(file), QByteArray("Za\xBF\xF3\xB3\xE6 g\xEA\x9Cl\xB9 ja\x9F\xF1\r\n\x80 i ?\r\n"));

  TStringList back;
  back.LoadFromFile(file);
  EXPECT_EQ(Items(back), QStringList({"Zażółć gęślą jaźń", "€ i ?"}));
  EXPECT_EQ(back.Encoding(), TTextEncoding::Ansi);

  // A UTF-8 file with its byte order mark is read as UTF-8 and saved back so.
  WriteBytes(file, QByteArray("\xEF\xBB\xBF") + QStringLiteral("ż中\nb").toUtf8());
  back.LoadFromFile(file);
  EXPECT_EQ(Items(back), QStringList({"ż中", "b"}));
  // The list remembers the encoding it was loaded in, so a plain save writes UTF-8 with the mark
  // again, and the LF becomes CR LF.
  back.SaveToFile(file);
  EXPECT_EQ(ReadBytes(file), QByteArray("\xEF\xBB\xBF") + QStringLiteral("ż中\r\nb\r\n").toUtf8());
  // Drops the mark alone; the text is still written as UTF-8.
  back.SetWriteBOM(false);
  back.SaveToFile(file);
  EXPECT_EQ(ReadBytes(file), QStringLiteral("ż中\r\nb\r\n").toUtf8());

  // UTF-16 with a byte order mark.
  WriteBytes(file, QByteArray("\xFF\xFE" "a\0\x7C\x01", 6));
  // After the mark FF FE the low byte comes first: 61 00 is a, and 7C 01 is U+017C, ż.
  back.LoadFromFile(file);
  EXPECT_EQ(Items(back), QStringList({"aż"}));

  // Explicit encodings.
  ListOf(l, {"Ąą Śś Źź"});
  l.SaveToFile(file, TTextEncoding::Iso8859_2);
  EXPECT_EQ(ReadBytes(file), QByteArray("\xA1\xB1 \xA6\xB6 \xAC\xBC\r\n"));
  back.LoadFromFile(file, TTextEncoding::Iso8859_2);
  EXPECT_EQ(Items(back), QStringList({"Ąą Śś Źź"}));
  // The file has no mark to tell its encoding, so the caller has to name ISO 8859-2 when loading
  // it.
  back.LoadFromFile(file);  // read as ANSI the same bytes mean other letters
  EXPECT_EQ(Items(back), QStringList({"ˇ± ¦¶ ¬Ľ"}));

  // Every byte but the line ends survives a save and a load.
  QByteArray all;
  // Starts at 1, so zero is not among the bytes tried; CR and LF are skipped because they would
  // split the item into lines.
  for (int b = 1; b < 256; ++b)
    if (b != '\r' && b != '\n') all.append(char(b));
  WriteBytes(file, all + "\r\n");
  back.LoadFromFile(file);
  back.SaveToFile(file);
  EXPECT_EQ(ReadBytes(file), all + "\r\n");
}

TEST(StringList, FileErrorsRaise) {
  TempDir dir;
  TStringList l;
  l.Add("x");
  EXPECT_THROW(l.LoadFromFile(dir.File("missing.txt")), EFOpenError);
  EXPECT_EQ(l.Count(), 1);  // the list stays as it was
  // Missing folders are not created on the way; the save fails with its own exception type.
  EXPECT_THROW(l.SaveToFile(dir.File("no/such/folder/x.txt")), EFCreateError);
  EXPECT_THROW(l.LoadFromFile(dir.Path()), EFOpenError);  // a folder
  // The exception type is checked above; this one is caught to see that its message names the
  // file.
  try {
    l.LoadFromFile(dir.File("missing.txt"));
  } catch (const EFOpenError& e) {
    EXPECT_TRUE(e.Message().contains("missing.txt"));
  }
}
