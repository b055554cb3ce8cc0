/*
 * Tests TVariable by itself, in its three kinds: a single text, a list of rows, and a dictionary
 * whose names, codes and shortcuts sit in three parallel lists. The helpers set the kind and write
 * straight into those lists, so a test can also build states such as lists of unequal length. The
 * cases cover cursor movement, reordering, comparing, replacing, row padding, in-place alteration
 * and text output, with the emphasis on what differs between the kinds.
 */
#include "printouts/engine/Variable.h"

#include "tests/printouts/engine/EngineTestSupport.h"

namespace {

void SetRows(TStringList& AList, const QStringList& ARows) {
  AList.Clear();
  AList.AddStrings(ARows);
}

std::unique_ptr<TVariable> List(const QStringList& ARows) {
  auto v = std::make_unique<TVariable>();
  v->SetKind(vtStringList);
  SetRows(*v->SL, ARows);
  return v;
}

// Takes names, codes, shortcuts, whereas AddVariableDictionary of the store takes the shortcuts
// before the codes. The lists are stored as given and are not evened out.
std::unique_ptr<TVariable> Dictionary(const QStringList& ANames, const QStringList& ACodes,
                                      const QStringList& AShortcuts) {
  auto v = std::make_unique<TVariable>();
  v->SetKind(vtDictionary);
  SetRows(*v->SL, ANames);
  SetRows(*v->SL_CD, ACodes);
  SetRows(*v->SL_SHT, AShortcuts);
  return v;
}

}  // namespace

TEST(Variable, CursorAndEndOfList) {
  // A single text: cursor -1, not at its end until advanced once.
  TVariable single;
  single.SetCursor(-1);
  single.SetsValue("x");
  EXPECT_FALSE(single.EOL());
  EXPECT_EQ(single.TextAtCursor(), "");
  // There is no further row, so the step reports false, yet it still moves the cursor and thereby
  // ends the text.
  EXPECT_FALSE(single.Iterate());
  EXPECT_TRUE(single.EOL());

  const struct {
    int Steps;
    // The result of the last Iterate call; with 0 steps it stays at its starting value, true.
    bool Iterated;
    bool EOL;
    QString Text;
  } rows[] = {
      {0, true, false, "a"},
      {1, true, false, "b"},
      {2, false, true, ""},
      {3, false, true, ""},
  };
  for (const auto& r : rows) {
    auto v = List({"a", "b"});
    bool iterated = true;
    for (int i = 0; i < r.Steps; ++i) iterated = v->Iterate();
    EXPECT_EQ(iterated, r.Iterated) << r.Steps;
    EXPECT_EQ(v->EOL(), r.EOL) << r.Steps;
    EXPECT_EQ(v->TextAtCursor(), r.Text) << r.Steps;
    // Must work from any of the tested positions, also from past the end.
    v->Reset();
    EXPECT_EQ(v->TextAtCursor(), "a");
  }
}

TEST(Variable, SetOrderMovesTheNamedRowsFirst) {
  auto v = List({"a", "b", "c", "d"});
  // Rows that are not named keep their order behind the named ones: c and d stay last.
  v->SetOrder({1, 0});
  EXPECT_EQ(v->SL->ToQStringList(), QStringList({"b", "a", "c", "d"}));

  auto d = Dictionary({"n0", "n1", "n2"}, {"0", "1", "2"}, {"s0", "s1", "s2"});
  // Setting the same kind again must keep the rows, as the expectations below still find them.
  d->SetKind(vtDictionary);
  // The three lists move together, otherwise a name would end up with another row's code and
  // shortcut.
  d->SetOrder({2, 0, 1});
  EXPECT_EQ(d->SL->ToQStringList(), QStringList({"n2", "n0", "n1"}));
  EXPECT_EQ(d->SL_CD->ToQStringList(), QStringList({"2", "0", "1"}));
  EXPECT_EQ(d->SL_SHT->ToQStringList(), QStringList({"s2", "s0", "s1"}));

  TVariable single;
  single.SetsValue("x");
  SetRows(*single.SL, {"p", "q"});
  // A single text ignores the order, even with rows in SL.
  single.SetOrder({1, 0});
  EXPECT_EQ(single.SL->ToQStringList(), QStringList({"p", "q"}));
}

TEST(Variable, CompareValues) {
  auto v = List({"10", "9", "abc", "5", "2147483647", "-5", "b", "B"});
  // The numbers are row indexes: 10 against 9 is greater as integers but smaller as text, where
  // "1" comes before "9".
  EXPECT_GT(v->CompareValues(vstInteger, 0, 1), 0);
  EXPECT_LT(v->CompareValues(vstString, 0, 1), 0);
  EXPECT_LT(v->CompareValues(vstInteger, 2, 3), 0);  // abc counts as 0
  // A comparison by 32-bit subtraction would fail here, as 2147483647 - (-5) does not fit and
  // would turn negative.
  EXPECT_GT(v->CompareValues(vstInteger, 4, 5), 0);  // no overflow
  EXPECT_LT(v->CompareValues(vstInteger, 5, 4), 0);
  EXPECT_EQ(v->CompareValues(vstInteger, 2, 2), 0);
  EXPECT_LT(v->CompareValues(vstString, 6, 7), 0);   // the Polish order: small before capital
  EXPECT_EQ(v->CompareValues(vstDateTime, 0, 1), 0);
}

TEST(Variable, ReplaceInEveryKind) {
  TVariable single;
  single.SetsValue("x");
  single.Replace("x", "y");
  EXPECT_EQ(single.sValue(), "y");
  single.SetsValue("aXa");
  single.Replace("x", "y");
  EXPECT_EQ(single.sValue(), "aya");
  // An empty search text changes nothing.
  single.Replace("", "z");
  EXPECT_EQ(single.sValue(), "aya");

  auto d = Dictionary({"ax", "x"}, {"1x", "2"}, {"X", "s"});
  // The codes are replaced too ("1x" becomes "1y"), and the capital "X" among the shortcuts
  // matches as well.
  d->Replace("x", "y");
  EXPECT_EQ(d->SL->ToQStringList(), QStringList({"ay", "y"}));
  EXPECT_EQ(d->SL_CD->ToQStringList(), QStringList({"1y", "2"}));
  EXPECT_EQ(d->SL_SHT->ToQStringList(), QStringList({"y", "s"}));
}

TEST(Variable, DictionaryRows) {
  auto withZero = Dictionary({"a", "b", "c"}, {"4", "7", "0"}, {"x", "y", "z"});
  // A code "0" in any row, here the last, means the empty row already exists and none is added.
  withZero->AddEmptyDictionaryRow();
  EXPECT_EQ(withZero->SL_CD->ToQStringList(), QStringList({"4", "7", "0"}));

  auto plain = Dictionary({"a"}, {"4"}, {"x"});
  plain->AddEmptyDictionaryRow();
  EXPECT_EQ(plain->SL->ToQStringList(), QStringList({"", "a"}));
  EXPECT_EQ(plain->SL_CD->ToQStringList(), QStringList({"0", "4"}));
  EXPECT_EQ(plain->SL_SHT->ToQStringList(), QStringList({"", "x"}));

  auto ragged = Dictionary({"a"}, {"1", "2", "3"}, {});
  // The shorter lists are padded with empty texts up to the longest, here the three codes.
  ragged->FillDictionaryLists();
  EXPECT_EQ(ragged->SL->ToQStringList(), QStringList({"a", "", ""}));
  EXPECT_EQ(ragged->SL_SHT->ToQStringList(), QStringList({"", "", ""}));
}

TEST(Variable, AlterStopsAtTheFirstFailureAndKeepsRowsDone) {
  auto v = List({"7:30", "730", "1:00"});
  v->SetName("T");
  // Rows are changed in place, one after another: 7:30 has become 450 when "730" throws, and 1:00
  // is not reached. Nothing is rolled back.
  EXPECT_THROW(v->Alter(dbloTimeToMinuts, ""), EWrongOperation);
  EXPECT_EQ(v->SL->ToQStringList(), QStringList({"450", "730", "1:00"}));
}

TEST(Variable, Serialize) {
  TVariable single;
  single.SetName("S");
  single.SetsValue("abc");
  EXPECT_EQ(single.Serialize(), "S: abc");
  auto l = List({"a", "b"});
  l->SetName("L");
  // Each row is followed by a space, the last one too; a single text gets none.
  EXPECT_EQ(l->Serialize(), "L: a b ");
  auto d = Dictionary({"n"}, {"1"}, {"s"});
  d->SetName("D");
  EXPECT_EQ(d->Serialize(), "D: (NME:n, CD:1, SHT:s) ");
}

// What readers of a variable's lines (the teacher codes of CODE) get: a list
// its rows as they stand, a text its lines, a dictionary its names.
TEST(Variable, LinesOfEveryKind) {
  TVariable text;
  text.SetsValue("T001");
  EXPECT_EQ(text.Lines(), QStringList{"T001"});
  // CR LF, a lone LF and a lone CR each end a line, and the final break leaves an empty fourth
  // line.
  text.SetsValue("T001\r\nT002\nT003\r");
  EXPECT_EQ(text.Lines(), (QStringList{"T001", "T002", "T003", ""}));
  EXPECT_EQ(List({" T001 ", ""})->Lines(), (QStringList{" T001 ", ""}));
  EXPECT_EQ(List({})->Lines(), QStringList());
  EXPECT_EQ(Dictionary({"Kowalski"}, {"1"}, {"K"})->Lines(), QStringList{"Kowalski"});
}
