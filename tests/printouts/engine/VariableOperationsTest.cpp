/*
 * Checks the calculations and text changes of the print engine along two paths. One fills a
 * TVariableCUBE store and asks it for references such as M[MAX], so reference parsing, variable
 * lookup and calculation run together. The other takes an operation object from the factory and
 * runs it on plain text without a store. The parameterised tests write decimal separators as "~"
 * and let WithSep put in the real one. The loop test moves two lists of one store in step, so each
 * call there depends on where the earlier ones left the cursors.
 */
#include "printouts/engine/VariableOperations.h"

#include "foundation/text/LibStrings.h"
#include "printouts/engine/VariableCUBE.h"
#include "tests/printouts/engine/EngineTestSupport.h"

namespace {

class VariableOperations : public BothSeparators {};

QString Altered(TDBListOperation AOperation, const QString& AValue, const QString& AArgument = QString()) {
  QString r;
  TAlterVariableOperationFactory::GetOperation(AOperation)->Execute(AValue, AArgument, r);
  return r;
}

}  // namespace

// "~" stands for the system decimal separator.
TEST_P(VariableOperations, ReadOperations) {
  TVariableCUBE store;
  TStringList rows;
  // The one rows list is refilled for each variable, so the expected values hold only if the store
  // keeps its own copy.
  const auto list = [&](const QString& AName, const QStringList& ARows) {
    rows.Clear();
    for (const QString& r : ARows) rows.Add(WithSep(r));
    store.AddVariableDBList(AName, rows, QString(), false);
  };
  list("MIXED", {"1,5", "2.5"});
  list("SYS", {"1~5", "1~2"});
  // An empty row makes the whole sum empty instead of counting as 0.
  list("GAP", {"1", ""});
  list("AVG", {"1", "2", "4"});
  // As text, "7" would be the largest and "10" the smallest; the expected 10 and 5 need a numeric
  // comparison.
  list("M", {"5", "10", "7"});
  list("TXT", {"a"});
  list("EMPTYLIST", {});
  store.AddVariableString("S", "7");
  // The arguments are names, shortcuts, codes. COUNT gives 3 for these two entries, which matches
  // the empty code 0 row that AddEmptyDictionaryRow puts in front.
  store.AddVariableDictionary("D", "a|b", "x|y", "1|2");
  store.AddVariableDictionary("D5", "jeden|pięć", "j|p", "1|5");
  // A shortcut on row 0: never found by the shortcut lookup.
  store.AddVariableDictionary("D0", "zero|one", "sz|so", "0|1");

  const struct {
    QString Reference;
    QString Expected;
  } table[] = {
      {"MIXED[SUM]", "4"},
      {"SYS[SUM]", "2~7"},
      {"GAP[SUM]", ""},
      {"TXT[SUM]", ""},
      {"EMPTYLIST[SUM]", ""},
      {"AVG[AVG]", "2~33333333333333"},
      {"M[MAX]", "10"},
      {"M[MIN]", "5"},
      {"S[MAX]", ""},
      {"S[MIN]", ""},
      {"S[COUNT]", "1"},
      {"S[POS]", "1"},
      {"D[COUNT]", "3"},
      {"M[POS]", "1"},
      {"D5[NME^5 ]", "pięć"},
      {"D5[SHT^5]", "p"},
      {"D5[SKRÓT^5]", "p"},
      {"D5[SHT^7]", ""},
      {"D0[SHT^0]", ""},
      {"D0[SHT^1]", "so"},
      {"D0[NME^0]", "zero"},
      {"D5[MAXIND]", "5"},
      {"M[MAXIND]", ""},
      {"S[NME^1]", ""},
  };
  for (const auto& r : table) EXPECT_EQ(store.Translate(r.Reference), WithSep(r.Expected)) << r.Reference.toStdString();

  EXPECT_EQ(store.FindVariable("D5")->GetOperationResult(7, "5 "), "pięć");  // the trimmed key
  // An unknown operation number gives "?" rather than an exception or an empty text.
  EXPECT_EQ(store.FindVariable("M")->GetOperationResult(42, ""), "?");
  EXPECT_EQ(store.FindVariable("M")->SL_Calculation(1), "22");
}

TEST_P(VariableOperations, Transformations) {
  // FloatAdd counts "abc" as 0, so adding 2 gives 2, while "null" leaves the result empty. Times
  // drop their seconds: 12:00:30 is 12 * 60 = 720.
  const struct {
    TDBListOperation Operation;
    QString Value;
    // Passed on without WithSep, so "1.5" keeps its dot under both separators.
    QString Argument;
    QString Expected;
  } table[] = {
      {dbloCutZeroTimeStr, "2024-01-01 " + ZeroTimeText, "", "2024-01-01 "},
      {dbloCutTime, " 2024-01-01 10:00:00 ", "", "2024-01-01"},
      {dbloCutTimeSafe, "2024-01-01 10:00:00", "", "2024-01-01"},
      {dbloCutTimeSafe, "ab cd", "", "ab cd"},
      {dbloCutMilisecSafe, "2024-01-01 10:11:12", "", "2024-01-01 10:11"},
      {dbloCutMilisecSafe, "nie data", "", "nie data"},
      {dbloDotsToDecimSep, "1.5.2", "", "1~5~2"},
      {dbloReplaceNullStr, "NuLL", "pusto", "pusto"},
      {dbloReplaceNullStr, "x", "pusto", "x"},
      {dbloSubTagsToCRLF, " {$}a{$}b{$} ", "", "a{@}b"},
      {dbloTimeToMinuts, "7:30", "", "450"},
      {dbloTimeToMinuts, "10:05", "", "605"},
      {dbloTimeToMinuts, "12:00:30", "", "720"},
      {dbloTimeToMinuts, "", "", ""},
      {dbloTimeToMinuts, "null", "", ""},
      {dbloFloatAdd, "2,5", "1.5", "4"},
      {dbloFloatAdd, "abc", "2", "2"},
      {dbloFloatAdd, "null", "2", ""},
      {dbloFloatAdd, "0.1", "0.2", "0~3"},
      {dbloFloatMult, "2~5", "2", "5"},
      {dbloFloatMult, " ", "2", ""},
      {dbloReplaceDblCRLF, "a\r\n\r\nb{@}{@}c", "", "a\r\nb{@}c"},
  };
  for (const auto& r : table)
    EXPECT_EQ(Altered(r.Operation, WithSep(r.Value), r.Argument), WithSep(r.Expected)) << r.Value.toStdString();
}
TARVO_BOTH_SEPARATORS(VariableOperations);

TEST(VariableOperations, TimeToMinutesFailureNamesTheValue) {
  try {
    Altered(dbloTimeToMinuts, " 730 ");
    FAIL() << "no exception";
  } catch (const EWrongOperation& e) {
    EXPECT_EQ(e.Message(), "Łańcuch \"730\" nie jest poprawną godziną (hh:mm lub hh:mm:ss)");
  }
}

TEST(VariableOperations, LoopSteps) {
  TVariableCUBE store;
  store.AddVariableDBList("A", "1\r\n2");
  store.AddVariableDBList("B", "1");
  TStringList names;
  names.Add("A");
  // Lower case on purpose: the lookup ignores case, and the message still reports the list as "B".
  names.Add("b");
  QString message;

  EXPECT_TRUE(store.IterateDBListsFromSL(names, iaCheckEOL, message));
  EXPECT_EQ(message, "");
  // Advancing returns true even though B has just run past its single row; the end shows only in
  // the next iaCheckEOL.
  EXPECT_TRUE(store.IterateDBListsFromSL(names, iaAdvanceCursor, message));
  EXPECT_FALSE(store.IterateDBListsFromSL(names, iaCheckEOL, message));
  EXPECT_EQ(message, "B");
  EXPECT_TRUE(store.IterateDBListsFromSL(names, iaAdvanceCursor, message));
  EXPECT_FALSE(store.IterateDBListsFromSL(names, iaCheckEOL, message));
  EXPECT_EQ(message, "A, B");
  EXPECT_TRUE(store.IterateDBListsFromSL(names, iaResetCursor, message));
  EXPECT_EQ(message, "1");  // the row count of the last list
  EXPECT_EQ(store.Translate("A"), "1");
}
