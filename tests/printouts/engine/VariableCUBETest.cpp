/*
 * Checks the store in which templates keep their variables: texts, lists, dictionaries and arrays
 * are added under a name, and references in a text are replaced by what the store holds. Most
 * tests build a store of their own, so their order is free, but the shared instance, the
 * expression evaluator and the error logger belong to the whole process. Translating fills caches
 * and moves nothing else, so tests that change or free a variable afterwards check that no stale
 * value is read. Failures show up as exceptions or as recorded message boxes.
 */
#include "printouts/engine/VariableCUBE.h"

#include "foundation/utils/Logger.Appender.h"
#include "foundation/utils/Logger.Factory.h"
#include "tests/foundation/link/MessageRecorder.h"
#include "tests/printouts/engine/EngineTestSupport.h"
#include "tests/support/TestEnv.h"

#include <QFile>
#include <functional>

namespace {

// TranslateAll rewrites the text it is given, so it works on a copy and the caller's text can
// still be named in a failure.
QString Translated(TVariableCUBE& AStore, const QString& AText) {
  QString t = AText;
  AStore.TranslateAll(t);
  return t;
}

// Refills one list and hands it back for use inside a call. The fixture passes the same buffer
// several times, which works because the store keeps rows of its own: L still reads "r2" after the
// buffer was filled for other variables.
TStringList& Rows(TStringList& AList, const QStringList& ARows) {
  AList.Clear();
  AList.AddStrings(ARows);
  return AList;
}

// A small store: a single text, a list with its cursor on row 2, a
// dictionary with the codes 1, 2 and 5, an array and an "_" pointer.
class FixtureStore : public ::testing::Test {
protected:
  TVariableCUBE Store;
  TStringList Buffer;

  void SetUp() override {
    Store.AddVariableString("T", "tekst");
    Store.AddVariableDBList("L", Rows(Buffer, {"r0", "r1", "r2", "r3"}), "", false);
    // The cursor counts from 0, so a plain reference reads "r2", while POS counts from 1 and gives
    // 3.
    Store.FindVariable("L")->SetCursor(2);
    // Names, short names and codes are matched by place. An empty row with the code 0 goes in
    // front, so COUNT gives 4 for three items and a plain reference reads an empty text.
    Store.AddVariableDictionary("D", "jeden|dwa|pięć", "j|d|p", "1|2|5");
    Store.AddVariableArray("ARR", Rows(Buffer, {"x", "y"}));
    // Holds the name of another variable: COUNT asked of this one gives the 4 rows of L.
    Store.AddVariableString("_X", "L");
    Store.AddVariableString("K", "5");
    // Read in the table as "$A[SUM]B": the bracket may stand in the middle of a name, whose parts
    // A and B are joined, and the sum is 1 + 2 + 3 = 6.
    Store.AddVariableDBList("AB", Rows(Buffer, {"1", "2", "3"}), "", false);
    Store.AddVariableString("zażółć", "ok");
    Store.AddVariableString("V", "pre $T");
    Store.AddVariableString("REF", "$T");
  }
};

}  // namespace

TEST_F(FixtureStore, ReferencesTranslate) {
  const struct {
    QString Text;
    // A dictionary is read by code and not by row: 5 finds the third item, with or without NME or
    // NAZWA, and SHT gives its short name. The code may itself be a reference, as in "$D[NME^$K]"
    // where K holds 5. MAXIND gives the highest code, 5, and not the number of rows.
    QString Expected;
  } rows[] = {
      {"$$5", "$5"},
      {"koniec $", "koniec $"},
      {"$ i $-", "$ i $-"},
      {"$NIEMA x", "$NIEMA x"},
      {"$niema[SUM]", "$niema[SUM]"},
      {"$t, $T!", "tekst, tekst!"},
      {"$L", "r2"},
      {"$L[COUNT]", "4"},
      {"$L[POS]", "3"},
      {"$D", ""},
      {"$D[NME^5]", "pięć"},
      {"$D[NAZWA^5]", "pięć"},
      {"$D[5]", "pięć"},
      {"$D[SHT^5]", "p"},
      {"$D[COUNT]", "4"},
      {"$D[NME^$K]", "pięć"},
      {"$D[MAXIND]", "5"},
      {"$A[SUM]B", "6"},
      {"$_X[COUNT]", "4"},
      {"$ARR[1]", "y"},
      {"$ARR[COUNT]", "2"},
      {"$ZAŻÓŁĆ", "ok"},
      {"$V", "pre tekst"},      // values are scanned again
      {"$REF", "tekst"},        // a value that is a reference
      {"($T)", "(tekst)"},
      {"x @T y", "x = y"},
      {"@@T", "@T"},
      {"@NIEMA", "@NIEMA"},
      {"a@b.pl", "a@b.pl"},
      {"jan@t.pl", "jan=.pl"},
      {"@.T", "@.T"},
  };
  for (const auto& r : rows) EXPECT_EQ(Translated(Store, r.Text), r.Expected) << r.Text.toStdString();
}

TEST_F(FixtureStore, ReferencesSharingACacheKeyReadTheSameWhicheverComesFirst) {
  // A line break belongs to a name: such a reference stays as written.
  EXPECT_EQ(Store.Translate("T\r\n"), "$T\r\n");
  // Reads the plain name between two reads of the name with a line break. A cached answer for one
  // must not be returned for the other, in either order. A reference that is not resolved comes
  // back with its dollar sign.
  EXPECT_EQ(Store.Translate("T"), "tekst");
  EXPECT_EQ(Store.Translate("T\r\n"), "$T\r\n");
  EXPECT_EQ(Translated(Store, "$T\r\n"), "$T\r\n");
  EXPECT_EQ(Store.Translate("L[COUNT]"), "4");
  EXPECT_EQ(Store.Translate("\tL[COUNT]"), "$\tL[COUNT]");
}

TEST_F(FixtureStore, IndirectReferenceReadsTheCurrentTargetEachTime) {
  Store.AddVariableDBList("L2", Rows(Buffer, {"a"}), "", false);
  EXPECT_EQ(Translated(Store, "$_X[COUNT]"), "4");
  // Now points to a list of one row. An answer cached for the old target would still say 4.
  Store.AddVariableString("_X", "L2");
  EXPECT_EQ(Translated(Store, "$_X[COUNT]"), "1");
}

// A reference to a variable that is already being expanded is left in the text, which ends the
// cycle. "$X1" becomes "x $Y1", then "x y $X1", and stops there. Each reference of the original
// text starts afresh, so "$Y1 $X1" expands both.
TEST(VariableCUBE, ExpansionCyclesEndWithTheReferencesAsWritten) {
  TVariableCUBE store;
  store.AddVariableString("A1", "$A1");
  // Two values that are nothing but references to each other. Such a cycle gives back the
  // reference the text began with, "$C1", and not the "$c1" met on the way.
  store.AddVariableString("C1", "$C2");
  store.AddVariableString("C2", "$c1");
  store.AddVariableString("X1", "x $Y1");
  store.AddVariableString("Y1", "y $X1");
  store.AddVariableString("S", "a $S b");
  store.AddVariableString("P", "[$P]");
  const struct {
    QString Text;
    QString Expected;
  } rows[] = {
      {"$A1", "$A1"},
      {"$C1", "$C1"},
      {"$X1", "x y $X1"},
      {"$Y1 $X1", "y x $Y1 x y $X1"},
      {"$S", "a $S b"},
      {"$P", "[$P]"},
  };
  for (const auto& r : rows) EXPECT_EQ(Translated(store, r.Text), r.Expected) << r.Text.toStdString();
}

// A chain of references, each value the next one's reference, is followed
// 64 deep: a longer one stays as written, a shorter one reaches its end.
TEST(VariableCUBE, ReferenceChainsEndAt64Levels) {
  // A chain of this length passes through one variable more, the last holding "x". Length 60 makes
  // 61 and is followed to its end; 64 makes 65 and is already too deep, as is 70.
  for (const int length : {60, 64, 70}) {
    SCOPED_TRACE(length);
    TVariableCUBE store;
    for (int i = 0; i < length; ++i)
      store.AddVariableString(QStringLiteral("V%1").arg(i), QStringLiteral("$V%1").arg(i + 1));
    store.AddVariableString(QStringLiteral("V%1").arg(length), "x");
    EXPECT_EQ(Translated(store, "a $V0 b"), length < 64 ? "a x b" : "a $V0 b");
    // The store is whole afterwards: a reference near the end reaches it.
    EXPECT_EQ(Translated(store, QStringLiteral("$V%1").arg(length - 3)), "x");
  }
}

TEST(VariableCUBE, ValuesQuotingTheirOwnReferenceStayAsWritten) {
  TVariableCUBE store;
  store.AddVariableString("G", "$G$G");
  // The long value makes repeated insertion visible: each further round would add another 3000
  // letters.
  store.AddVariableString("H", QString(3000, u'h') + "$H");
  // Found by the fuzzer: each round inserted the value again, up to the bound.
  store.AddVariableString("B", "[$BB=$: $B$A $A$");
  EXPECT_EQ(Translated(store, "$G"), "$G$G");
  EXPECT_EQ(Translated(store, "$H"), QString(3000, u'h') + "$H");
  EXPECT_EQ(Translated(store, "x $B y"), "x [$BB=$: $B$A $A$ y");
}

TEST(VariableCUBE, TranslateAllIsBoundedInSubstitutionsAndLength) {
  TVariableCUBE store;
  // Fifteen levels that each double: 32768 x's take more substitutions than allowed.
  for (int i = 0; i < 15; ++i)
    store.AddVariableString(QStringLiteral("V%1").arg(i), QStringLiteral("$V%1$V%1").arg(i + 1));
  store.AddVariableString("V15", "x");
  QString t = "$V0";
  store.TranslateAll(t);
  // References left in the text show that translation stopped at the bound and did not drop the
  // part it had not reached.
  EXPECT_TRUE(t.contains("$V"));
  // Each x in the result cost at least one substitution, so their number cannot exceed the bound.
  // The lower limit below shows that the work went on for a good while before it stopped.
  EXPECT_LE(t.count(u'x'), TVariableCUBE::MaxSubstitutions);
  EXPECT_GT(t.count(u'x'), 1000);

  // Ten levels over 2000 characters: 2,048,000 characters, more than allowed.
  for (int i = 0; i < 10; ++i)
    store.AddVariableString(QStringLiteral("W%1").arg(i), QStringLiteral("$W%1$W%1").arg(i + 1));
  store.AddVariableString("W10", QString(2000, u'y'));
  t = "$W0";
  store.TranslateAll(t);
  EXPECT_LE(t.size(), TVariableCUBE::MaxTranslatedLength);
  // Stopping is not giving up early: the text must have grown past half of the allowed length,
  // with the rest still standing as references.
  EXPECT_GT(t.size(), TVariableCUBE::MaxTranslatedLength / 2);
  EXPECT_TRUE(t.contains("$W"));
}

TEST(VariableCUBE, Adding) {
  TVariableCUBE store;
  TStringList rows;
  // An empty text makes one empty row, not an empty list.
  store.AddVariableDBList("E", "");
  EXPECT_EQ(store.FindVariable("e")->SL->ToQStringList(), QStringList({""}));
  // CR LF, a lone LF and a lone CR each end a row, and the word NULL in either case becomes an
  // empty one, so this text makes four rows.
  store.AddVariableDBList("N", "a\r\nNULL\nnull\rb");
  EXPECT_EQ(store.FindVariable("N")->SL->ToQStringList(), QStringList({"a", "", "", "b"}));
  // The last argument says that the first row is a heading, which is dropped.
  store.AddVariableDBList("H", Rows(rows, {"header", "x"}), "", true);
  EXPECT_EQ(store.FindVariable("H")->SL->ToQStringList(), QStringList({"x"}));
  rows.Clear();
  store.AddVariableDBList("Z", rows, "", true);  // nothing to drop
  EXPECT_EQ(store.FindVariable("Z")->SL->Count(), 0);

  // The first value of a new array brings an empty row with the code 0 before it, so the codes
  // read 0 and k.
  store.AddArrayVar("AR", "v", "k");
  const TVariable* ar = store.FindVariable("AR");
  EXPECT_EQ(ar->SL_CD->ToQStringList(), QStringList({"0", "k"}));
  // Codes match in either case: K finds the row of k and replaces "v" by "w", while q is new and
  // goes to the end. The short texts follow the values.
  store.AddArrayVar("AR", "w", "K");
  store.AddArrayVar("AR", "z", "q");
  EXPECT_EQ(ar->SL->ToQStringList(), QStringList({"", "w", "z"}));
  EXPECT_EQ(ar->SL_SHT->ToQStringList(), QStringList({"", "w", "z"}));
  // The code 0 fills the leading row itself, so no second row is added.
  store.AddArrayVar("AR0", "v", "0");
  EXPECT_EQ(store.FindVariable("AR0")->SL_CD->ToQStringList(), QStringList({"0"}));

  // Re-adding reuses the object and changes its kind.
  TVariable* n = store.FindVariable("N");
  // The variable changes from a list to a text in the same object, so pointers taken earlier stay
  // good. Its cursor goes to -1.
  store.AddVariableString("n", "single");
  EXPECT_EQ(store.FindVariable("N"), n);
  EXPECT_EQ(n->Kind(), vtString);
  EXPECT_EQ(n->Cursor(), -1);
  EXPECT_EQ(store.Translate("N"), "single");
}

// A list published to be made later: its maker runs once, when the list is
// first handed out (found, altered, walked, sorted or serialised), never
// for a list removed or published again first; it is counted unmade.
TEST(VariableCUBE, ALaterListIsMadeOnceWhenFirstRead) {
  // Each case gets a fresh store with one unmade list. The makings are compared after the read,
  // and again after the list has been looked up and serialised once more.
  struct TCase {
    const char* what;
    std::function<void(TVariableCUBE&)> read;
    int made;   // makings after the read
    int after;  // after reading it again
  };
  const std::vector<TCase> cases = {
      {"found",
       [](TVariableCUBE& s) { EXPECT_EQ(s.FindVariable("l")->SL->ToQStringList(), QStringList({"a", "", "b"})); },
       1, 1},
      {"translated", [](TVariableCUBE& s) { EXPECT_EQ(s.Translate("L"), "a"); }, 1, 1},
      {"altered",
       [](TVariableCUBE& s) {
         s.ReplaceStrForVariable("L", "a", "x");
         EXPECT_EQ(s.Translate("L"), "x");
       },
       1, 1},
      {"walked",
       [](TVariableCUBE& s) {
         TStringList names;
         names.Add("L");
         QString message;
         EXPECT_TRUE(s.IterateDBListsFromSL(names, iaAdvanceCursor, message)) << message.toStdString();
         // The walk moved the cursor from "a" to the second row, whose NULL became an empty text
         // when the list was made.
         EXPECT_EQ(s.Translate("L"), "");
       },
       1, 1},
      {"sorted",
       [](TVariableCUBE& s) {
         s.MultiSort("L", "L", "STR");
         EXPECT_EQ(s.FindVariable("L")->SL->ToQStringList(), QStringList({"", "a", "b"}));
       },
       1, 1},
      {"serialised",
       [](TVariableCUBE& s) { EXPECT_EQ(s.SerializeToString("G"), "L;\r\na;\r\n;\r\nb;\r\n"); },
       1, 1},
      // YEAR, MONTH and DAY are texts of their own.
      {"counted",
       [](TVariableCUBE& s) { EXPECT_NE(s.StateLine().indexOf("Stringi:       6"), -1) << s.StateLine().toStdString(); },
       0, 1},
      {"removed",
       [](TVariableCUBE& s) {
         s.RemoveVariablesInGroup("G");
         EXPECT_EQ(s.FindVariable("L"), nullptr);
       },
       0, 0},
      {"published again",
       [](TVariableCUBE& s) {
         // The new text takes the name over, and the old maker is dropped without having run.
         s.AddVariableString("L", "t");
         EXPECT_EQ(s.Translate("L"), "t");
       },
       0, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    TVariableCUBE store;
    int made = 0;
    // The null text becomes empty unless the maker says it gives none.
    store.AddVariableDBLinesLater(
        "L",
        [&made] {
          ++made;
          return QStringList({"a", "NULL", "b"});
        },
        3, "G");
    // Publishing alone must not run the maker; that is the point of doing it later.
    EXPECT_EQ(made, 0);
    c.read(store);
    EXPECT_EQ(made, c.made);
    store.FindVariable("L");
    store.SerializeToString("G");
    EXPECT_EQ(made, c.after);
  }

  // A maker that fails leaves the list to be made at the next read.
  TVariableCUBE store;
  int tries = 0;
  // The last argument is true here, so the row NULL is kept as written.
  store.AddVariableDBLinesLater(
      "F",
      [&tries] {
        if (++tries == 1) throw EVariableException("nie teraz");
        return QStringList({"NULL"});
      },
      1, "G", true);
  // The maker's exception passes through the lookup to the reader. The list stays unmade, the next
  // lookup runs the maker again, and that makes two tries.
  EXPECT_THROW(store.FindVariable("F"), EVariableException);
  EXPECT_EQ(store.FindVariable("F")->SL->ToQStringList(), QStringList({"NULL"}));
  EXPECT_EQ(tries, 2);

  // A read while the maker runs (a box it shows pumps events) makes nothing
  // again: it finds the list not yet filled.
  int inner = -1;
  store.AddVariableDBLinesLater(
      "R",
      [&store, &inner, &tries] {
        ++tries;
        // Looks the list up from inside its own maker. Were it still counted as unmade, this would
        // start the maker again without end; instead it reads 0 rows, and the tries go from 2 to
        // 3.
        inner = store.FindVariable("R")->SL->Count();
        return QStringList({"x"});
      },
      1, "G");
  EXPECT_EQ(store.FindVariable("R")->SL->ToQStringList(), QStringList({"x"}));
  EXPECT_EQ(inner, 0);
  EXPECT_EQ(tries, 3);
}

TEST(VariableCUBE, DictionaryPublication) {
  TVariableCUBE store;
  store.AddVariableDictionary("pdic_x", "a|b", "sa|sb", "1|2");
  const TVariable* d = store.FindVariable("PDIC_X");
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->Kind(), vtDictionary);
  // The three lists run in step, with the empty row of code 0 in front, so a row number found
  // among the codes is good for names and short names too.
  EXPECT_EQ(d->SL->ToQStringList(), QStringList({"", "a", "b"}));
  EXPECT_EQ(d->SL_CD->ToQStringList(), QStringList({"0", "1", "2"}));
  EXPECT_EQ(d->SL_SHT->ToQStringList(), QStringList({"", "sa", "sb"}));

  // An item with the code 0 takes the place of the empty row.
  store.AddVariableDictionary("PDIC_Y", "brak|a", "-|sa", "0|1");
  EXPECT_EQ(store.FindVariable("PDIC_Y")->SL_CD->ToQStringList(), QStringList({"0", "1"}));

  // Publishing again replaces the rows.
  store.AddVariableDictionary("PDIC_X", "c", "sc", "3");
  EXPECT_EQ(store.FindVariable("PDIC_X"), d);
  EXPECT_EQ(d->SL->ToQStringList(), QStringList({"", "c"}));
  EXPECT_EQ(store.Translate("PDIC_X[NME^3]"), "c");
  // Code 1 went with the old rows. A code that is not there reads as an empty text, unlike an
  // unknown variable, whose reference stays as written.
  EXPECT_EQ(store.Translate("PDIC_X[NME^1]"), "");

  // The English twin is a variable of its own.
  store.AddVariableDictionary("PDIC_X_EN", "c-en", "sc", "3");
  EXPECT_NE(store.FindVariable("PDIC_X_EN"), d);
  EXPECT_EQ(store.Translate("PDIC_X_EN[3]"), "c-en");
  EXPECT_EQ(store.Translate("PDIC_X[3]"), "c");
}

TEST(VariableCUBE, GroupsAndRemoval) {
  TVariableCUBE store;
  store.AddVariableString("SHARED", "1", "G1");
  // Adding the name again moves it to the second group. Removing the first group below therefore
  // takes OWN and leaves SHARED.
  store.AddVariableString("SHARED", "2", "G2");
  store.AddVariableString("OWN", "3", "G1");
  EXPECT_EQ(store.FindVariable("SHARED")->GroupName(), "G2");

  store.RemoveVariablesInGroup("G1");
  EXPECT_FALSE(store.HasGroup("G1"));
  EXPECT_NE(store.FindVariable("SHARED"), nullptr);
  EXPECT_EQ(store.FindVariable("OWN"), nullptr);
  store.RemoveVariablesInGroup("G2");
  EXPECT_EQ(store.FindVariable("SHARED"), nullptr);

  store.AddVariableString("CASE", "x", "g");
  store.RemoveVariable("case");  // taken as stored: nothing removed
  EXPECT_NE(store.FindVariable("CASE"), nullptr);
  store.RemoveVariable("CASE");
  EXPECT_EQ(store.FindVariable("CASE"), nullptr);
  // The name stays listed: the group's transformation meets an undefined name.
  EXPECT_THROW(store.AlterVariablesInGroup("g", dbloCutTime, ""), EUndefinedVariable);
  // A group that does not exist is passed over without an exception.
  store.AlterVariablesInGroup("none", dbloCutTime, "");
}

TEST(VariableCUBE, AlterReportsAFailureAndKeepsTheRowsDone) {
  TRecordedMessages messages;
  TVariableCUBE store;
  TStringList rows;
  store.AddVariableDBList("T", Rows(rows, {"7:30", "730"}), "", false);
  // "7:30" becomes 7 * 60 + 30 = 450. "730" has no colon and fails, which shows one box; the row
  // already converted keeps its new value and the failing row its old one.
  store.AlterVariable("t", dbloTimeToMinuts, " ");
  EXPECT_EQ(messages->Boxes(),
            QStringList({"error: (TVariableCUBE.AlterVariable) Błąd podczas wykonywania operacji na zmiennej T"}));
  EXPECT_EQ(store.FindVariable("T")->SL->ToQStringList(), QStringList({"450", "730"}));
  // An unknown name is passed over: no exception here, and the box count below is still 1.
  store.AlterVariable("MISSING", dbloTimeToMinuts, "");
  // Replaces within a row, not whole rows: "450" turns into "x0".
  store.ReplaceStrForVariable("t", "45", "x");
  EXPECT_EQ(store.FindVariable("T")->SL->Get(0), "x0");
  EXPECT_EQ(messages->Boxes().size(), 1);

  // A list not made yet is altered as it is made, and fails then.
  int made = 0;
  store.AddVariableDBLinesLater(
      "LATER",
      [&made] {
        ++made;
        return QStringList({"7:30", "730", "8:00"});
      },
      3, "");
  // The change is put off together with the list: the maker does not run and no box appears yet.
  store.AlterVariable("later", dbloTimeToMinuts, " ");
  EXPECT_EQ(made, 0);
  EXPECT_EQ(messages->Boxes().size(), 1);
  // The lookup makes the list and then applies the change: the first row turns into 450, the
  // second fails, and "8:00" after it stays as it was. The box names the variable only now.
  EXPECT_EQ(store.FindVariable("LATER")->SL->ToQStringList(), QStringList({"450", "730", "8:00"}));
  EXPECT_EQ(made, 1);
  EXPECT_EQ(messages->Boxes().size(), 2);
  EXPECT_EQ(messages->Boxes().back(),
            "error: (TVariableCUBE.AlterVariable) Błąd podczas wykonywania operacji na zmiennej LATER");
}

TEST(VariableCUBE, IterateReportsAnUndefinedName) {
  TRecordedMessages messages;
  TVariableCUBE store;
  TStringList names;
  names.Add("nie");
  QString message;
  // The undefined name is reported in a box and as false, not as an exception.
  EXPECT_FALSE(store.IterateDBListsFromSL(names, iaCheckEOL, message));
  EXPECT_EQ(messages->Boxes(), QStringList({"error: Niezdefiniowana zmienna: \"nie\""}));
}

TEST(VariableCUBE, MultiSortSortsStablyAndWarnsOfShorterLists) {
  TRecordedMessages messages;
  TVariableCUBE store;
  TStringList rows;
  store.AddVariableDBList("A", Rows(rows, {"a3", "a1", "a2"}), "", false);
  store.AddVariableDBList("B", Rows(rows, {"3", "1", "3", "2"}), "", false);
  // Names and the type are taken in either case and with blanks around them. The shorter list sets
  // the number of rows sorted, so the pairs are a3/3, a1/1 and a2/3. By B, and then by A, they
  // come out as a1/1, a2/3 and a3/3.
  store.MultiSort(" A, B ", "b", "int");
  EXPECT_EQ(messages->Boxes(),
            QStringList({"warning: Zmienna A ma liczność 3.||Istnieje ryzyko niepoprawnego sortowania danych!"}));
  // Three rows sorted by B, ties by A; B's fourth row stays last.
  EXPECT_EQ(store.FindVariable("B")->SL->ToQStringList(), QStringList({"1", "3", "3", "2"}));
  EXPECT_EQ(store.FindVariable("A")->SL->ToQStringList(), QStringList({"a1", "a2", "a3"}));

  // Rows equal on every key keep their order: the array's codes show it.
  store.AddVariableArray("ARR", Rows(rows, {"b", "a", "b", "a"}));
  // With no key given, the rows of the listed variable decide. The codes travel with their rows,
  // so the two a's show 1 before 3 and the two b's 0 before 2.
  store.MultiSort("ARR", "", "STR");
  EXPECT_EQ(store.FindVariable("ARR")->SL->ToQStringList(), QStringList({"a", "a", "b", "b"}));
  EXPECT_EQ(store.FindVariable("ARR")->SL_CD->ToQStringList(), QStringList({"1", "3", "0", "2"}));

  // A bad type or name fails before anything moves.
  EXPECT_THROW(store.MultiSort("A", "A", "DATE"), EVariableException);
  // One of the two names exists, but the undefined one must stop the call before A is touched.
  EXPECT_THROW(store.MultiSort("A,NONE", "A", ""), EUndefinedVariable);
  EXPECT_EQ(store.FindVariable("A")->SL->ToQStringList(), QStringList({"a1", "a2", "a3"}));
  // Empty names are accepted and sort nothing.
  store.MultiSort("", "", "");
}

TEST(VariableCUBE, RecordingFreesOnlyTheNamesItCreated) {
  TVariableCUBE store;
  store.AddVariableString("OLD", "1");
  store.StartRecording();
  // OLD exists before recording starts, so giving it a new value does not record it, and freeing
  // leaves it in place.
  store.AddVariableString("old", "2");
  store.AddVariableString("new1", "x");
  store.AddVariableDBList("NEW2", "a");
  // The same name as "new1" above: it is recorded once, in upper case.
  store.AddVariableString("NEW1", "y");
  store.StopRecording();
  store.AddVariableString("AFTER", "z");
  EXPECT_EQ(store.RecordedNames(), QStringList({"NEW1", "NEW2"}));
  QString t = "$OLD $NEW1";
  // Fills the caches on purpose. Freeing has to empty them, or "$NEW1" could still be answered
  // from a variable that is gone.
  store.TranslateAll(t);
  EXPECT_GT(store.OperationsCacheCount(), 0);

  store.FreeRecordedVariables();
  EXPECT_EQ(store.FindVariable("NEW1"), nullptr);
  EXPECT_EQ(store.FindVariable("NEW2"), nullptr);
  EXPECT_NE(store.FindVariable("OLD"), nullptr);
  EXPECT_NE(store.FindVariable("AFTER"), nullptr);
  EXPECT_EQ(store.RecordedNames().size(), 0);
  EXPECT_EQ(store.OperationsCacheCount(), 0);
  EXPECT_EQ(store.NamesCacheCount(), 0);
}

TEST(VariableCUBE, LogStateWritesItsLineToTheErrorLogger) {
  TempDir dir;
  const QString path = dir.File("error.log");
  GetLogger("error").AddAppender(std::make_unique<TAppenderTxt>(path, AllLogLevels));

  TVariableCUBE store;  // YEAR, MONTH and DAY
  store.AddVariableDBList("L", "a\r\nb");
  store.AddVariableDictionary("D", "a|b", "x|y", "1|2");
  QString t = "$L";
  store.TranslateAll(t);
  // Five variables are the three date texts, L and D. The 14 strings are 3 date texts, 2 rows of L
  // and 9 of D, whose names, codes and short names hold 3 each with the empty row. Translating
  // "$L" left one entry in each cache.
  const QString line =
      "Zmiennych:       5, Single:       3, List:       1, Dict:       1, Stringi:      14, OpCache:       1, "
      "NameCache:       1, Recorded:       0";
  EXPECT_EQ(store.StateLine(), line);
  store.LogState();

  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QString text = QString::fromLatin1(f.readAll());
  EXPECT_TRUE(text.contains("[TVariableCUBE] " + line)) << text.toStdString();
}

TEST(VariableCUBE, DateAndAdditionalVariables) {
  TVariableCUBE store;
  EXPECT_EQ(store.Translate("YEAR"), FormatDateTime("yyyy", Date()));
  store.InitializeDateTimeVariables();
  // Until a document start is set, NOW reads as midnight.
  EXPECT_EQ(store.Translate("NOW"), "00:00:00");
  EXPECT_EQ(store.Translate("TODAY_PL"), FormatDateTime("dd-mm-yyyy", Date()));
  // The month names are held from index 0, while months count from 1.
  EXPECT_EQ(store.Translate("MONTH_LONG"), FormatSettings().LongMonthNames[size_t(MonthOf(Date()) - 1)]);
  store.SetDocumentStart(EncodeDateTime(2024, 1, 2, 13, 14, 15, 0));
  // Needed for the new start to show: NOW is a stored text that changes when the date variables
  // are stored again, not when the start is set.
  store.InitializeDateTimeVariables();
  EXPECT_EQ(store.Translate("NOW"), "13:14:15");
  store.InitializeAdditionalVariables();
  EXPECT_EQ(Translated(store, "$QUOTE$APSTR"), "\"'");
}

// Every block stores the date variables again, whatever happened to them in
// between: overwritten, moved to a group, removed alone or with their group.
TEST(VariableCUBE, DateVariablesAreStoredAgainAfterChangesAndRemovals) {
  const struct {
    const char* Name;
    std::function<void(TVariableCUBE&)> Change;
  } cases[] = {
      {"overwritten", [](TVariableCUBE& S) { S.AddVariableString("TODAY_PL", "x"); }},
      {"list", [](TVariableCUBE& S) { S.AddVariableDBList("TODAY_PL", "1\r\n2", QString()); }},
      {"grouped", [](TVariableCUBE& S) { S.AddVariableString("TODAY_PL", "x", "G"); }},
      {"removed", [](TVariableCUBE& S) { S.RemoveVariable("TODAY_PL"); }},
      {"group removed", [](TVariableCUBE& S) { S.RemoveVariablesInGroup(QString()); }},
      {"recorded and freed",
       [](TVariableCUBE& S) {
         // Removed first so that the storing below creates the name while recording is on; a name
         // that already existed would not be recorded or freed.
         S.RemoveVariable("TODAY_PL");
         S.StartRecording();
         S.InitializeDateTimeVariables();
         S.StopRecording();
         S.FreeRecordedVariables();
       }},
  };
  for (const auto& c : cases) {
    TVariableCUBE store;
    store.InitializeDateTimeVariables();
    c.Change(store);
    store.InitializeDateTimeVariables();
    EXPECT_EQ(store.Translate("TODAY_PL"), FormatDateTime("dd-mm-yyyy", Date())) << c.Name;
    TVariable* v = store.FindVariable("TODAY_PL");
    ASSERT_NE(v, nullptr) << c.Name;
    // The list case has changed the kind and the grouped case the group; storing again must put
    // both back, not just the value.
    EXPECT_EQ(v->Kind(), vtString) << c.Name;
    EXPECT_EQ(v->GroupName(), QString()) << c.Name;
    // The name must be listed in a group again, also after it was removed alone or with its group.
    EXPECT_GE(store.GroupsListing("TODAY_PL"), 1) << c.Name;
    EXPECT_EQ(store.Translate("NOW"), "00:00:00") << c.Name;
  }
}

TEST(VariableCUBE, SerializeToStringDumpsOneGroup) {
  TVariableCUBE store;
  store.AddVariableDBList("L", "1\r\n2", "G");
  store.AddVariableString("S", "x", "OTHER");
  // The first line holds the names, and each further line one row of the lists, with a semicolon
  // after each field. S belongs to the other group and is left out.
  EXPECT_EQ(store.SerializeToString("G"), "L;\r\n1;\r\n2;\r\n");
  store.AddVariableDBList("M", "7", "G");
  const QString dump = store.SerializeToString("G");
  // Either order of the two variables is accepted. The shorter list is filled up with the word
  // EMPTY so that the fields stay in their columns.
  EXPECT_TRUE(dump == "L;M;\r\n1;7;\r\n2;EMPTY;\r\n" || dump == "M;L;\r\n7;1;\r\nEMPTY;2;\r\n") << dump.toStdString();
  EXPECT_EQ(store.SerializeToString("NONE"), "");
}

TEST(VariableCUBE, EvaluateExprGoesThroughTheInstalledCalculator) {
  TVariableCUBE store;
  QString result;
  // The evaluator belongs to the class and not to one store. With none installed, evaluating
  // throws.
  TVariableCUBE::SetExprEvaluator(nullptr);
  EXPECT_THROW(store.EvaluateExpr("1+2", 0, result), Exception);
  TVariableCUBE::SetExprEvaluator([](TVariableCUBE&, const QString& AExpression) { return "=" + AExpression; });
  store.EvaluateExpr("1+2", 0, result);
  EXPECT_EQ(result, "=1+2");
  TVariableCUBE::SetExprEvaluator(nullptr);
}

TEST(VariableCUBE, TheSharedStoreIsOne) {
  // Compares addresses: the function and Instance hand out one object, not two with equal
  // contents.
  EXPECT_EQ(&VariableCUBE(), &TVariableCUBE::Instance());
  EXPECT_NE(VariableCUBE().FindVariable("YEAR"), nullptr);
}
